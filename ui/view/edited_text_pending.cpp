#include "ui/view/edited_text_pending.h"

#include "document/doc_record.h"
#include "document/doc_text_entry.h"
#include "document/selection_props.h"
#include "ui/window/document.h"

namespace {

DocRecord* recordOf(Document* doc)
{
    return doc ? doc->record() : nullptr;
}

Figure* figureOf(Document* doc)
{
    DocRecord* record = recordOf(doc);
    return record ? record->figure : nullptr;
}

}  // namespace

void endTextEditing(Document* doc)
{
    if (doc_stop_text_editing(recordOf(doc)))
        doc->dispatchChanges();
}

void setEditedQuestionMultiple(Document* doc, int multiple)
{
    if (fig_set_mcq_multiple(figureOf(doc), multiple))
        doc->dispatchChanges();
}

void addEditedQuestionAnswer(Document* doc)
{
    if (fig_add_mcq_response(figureOf(doc)))
        doc->dispatchChanges();
}

void removeEditedQuestionAnswer(Document* doc)
{
    if (fig_remove_mcq_response(figureOf(doc)))
        doc->dispatchChanges();
}
