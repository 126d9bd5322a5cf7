// A tab-shaped picture button: it takes the exact shape and size of the
// picture of its state, so it can hang on the edge of the window.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QWidget>

class TabButton : public QWidget {
    Q_OBJECT
public:
    // A tab showing the icon's Off picture (inactive); the icon's On
    // picture stands for the active state.
    TabButton(QWidget* parent, const QIcon& icon);

    // Shows the pressed (active) or released picture and takes its shape;
    // a null picture leaves a tab of size 0.
    void setActive(bool active);
    // Whether the tab shows its active picture.
    bool isActive() const;
    // The size of the picture shown now.
    QSize sizeHint() const override;

Q_SIGNALS:
    // A mouse button, whichever, was released over the tab.
    void buttonPressed();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
    QPixmap m_pixmap;
    bool m_active = false;
};
