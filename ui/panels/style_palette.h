// The style palette that takes the place of the status bar at the bottom
// of the window. It holds no buttons yet: the colours and tool buttons come
// with the palette's own work; leaving it already hands the bottom back.
#pragma once

#include <QDockWidget>

class Document;
class MainWindow;

class StylePalette : public QDockWidget {
    Q_OBJECT
public:
    // A hidden palette of document (not owned), docked at the bottom of
    // window without title bar or dock features.
    StylePalette(Document* document, MainWindow* window);

    // Shows which tool is current on the buttons (none yet).
    void updateButtons();

protected:
    // The pointer leaving the palette gives the bottom back to the status bar.
    bool event(QEvent* event) override;

private:
    Document* m_document = nullptr;
    MainWindow* m_window = nullptr;
};
