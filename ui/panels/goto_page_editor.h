// The page of a goto_page command: previous, next, first, a page number,
// last, or the page shown last. The page numbers are those of the document
// when the editor is made.
#pragma once

#include "ui/panels/action_item_editor.h"

class Document;
class QComboBox;

class GotoPageEditor : public ActionItemEditor {
    Q_OBJECT
public:
    GotoPageEditor(Document* document, QWidget* parent);

    // Selects the row of the first parameter; a page number past the last
    // page, below 1 or any other text selects no row. A command without a
    // parameter changes nothing.
    void setCommand(ActionCommand command) override;
    // goto_page with the keyword or page number of the selected row.
    ActionCommand command() override;

private:
    QComboBox* m_pages = nullptr;
};
