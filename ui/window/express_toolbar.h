// The quick-access tool bar above the construction tools. It holds no
// buttons yet; it already keeps the full-screen state its button will show.
#pragma once

#include <QToolBar>

class Document;
class MenuHandler;

class ExpressToolbar : public QToolBar {
    Q_OBJECT
public:
    // The bar of document and menus (neither owned); the full-screen state
    // starts as the per-user setting "fullScreen" (true when unset).
    ExpressToolbar(Document* document, MenuHandler* menus, QWidget* parent);

    // The full-screen state the bar shows.
    bool fullScreenShown() const;

public Q_SLOTS:
    void updateFullScreenButton(bool fullScreen);

private:
    Document* m_document = nullptr;
    MenuHandler* m_menus = nullptr;
    bool m_fullScreen = true;
};
