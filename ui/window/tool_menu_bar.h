// A tool menu bar of the construction tool bar. It holds no tools yet: the
// tool buttons and their menus come with the bar's own work.
#pragma once

#include <QToolBar>

class Document;
struct ToolLayout;

class VeznaToolbar : public QToolBar {
    Q_OBJECT
public:
    // An empty bar for document (not owned).
    VeznaToolbar(Document* document, QWidget* parent);

    // Keeps layout (not owned; null empties the bar) and builds the bar.
    void setToolLayout(const ToolLayout* layout);
    const ToolLayout* toolLayout() const;

public Q_SLOTS:
    // Builds the bar from the layout (no buttons yet).
    void constructToolbar();

private:
    Document* m_document = nullptr;
    const ToolLayout* m_layout = nullptr;
};
