// The page view of a document window. For now it paints an empty page in
// the window's background colour; the drawing of the figure, input and
// zoom come with the view's own work.
#pragma once

#include <QGLWidget>

class Document;
class QWidget;

class GraphicView : public QGLWidget {
    Q_OBJECT
public:
    // A view of document (not owned) with an OpenGL context of format.
    GraphicView(Document* document, const QGLFormat& format, QWidget* parent = nullptr);

    // Whether new documents start from the 3D template.
    void setTemplate3d(bool on);
    bool template3d() const;
    // The in-place text editor's widget; null while no text is edited
    // (always, until text editing is built).
    QWidget* textEditWidget() const;
    // Forgets the textures drawn from that media image (none kept yet).
    void invalidateImage(const QString& mediaName);
    // Once set, the view asks for its size again after its next paint.
    void requestResize();

public Q_SLOTS:
    // A sequence started or ended capturing: the view repaints.
    void onSequenceStateChanged();

Q_SIGNALS:
    // The view painted after requestResize(): its scroll area may size it.
    void resizeRequested();
    // Frame rates measured while painting: the rate and the second value
    // (−1 when unknown).
    void fpsComputed(int rate, int second);

protected:
    void paintGL() override;

private:
    Document* m_document = nullptr;
    bool m_template3d = false;
    bool m_resizeRequested = false;
};
