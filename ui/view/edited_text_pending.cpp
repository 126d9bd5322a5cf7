/*
 * Passes commands for the text being edited to the engine functions, using the document's record,
 * and calls dispatchChanges only when the engine function returns non-zero; reading the answer
 * mode dispatches nothing.
 */
#include "ui/view/edited_text_pending.h"

#include "document/vkd_doc.h"
#include "ui/window/document.h"

namespace {

// A null document gives a null record, which the engine functions then receive.
DocRecord* recordOf(Document* doc)
{
    return doc ? doc->record() : nullptr;
}

}  // namespace

void endTextEditing(Document* doc)
{
    if (doc_stop_text_editing(recordOf(doc)))
        doc->dispatchChanges();
}

int editedQuestionIsMultiple(Document* doc)
{
    return doc_is_mcq_multiple(recordOf(doc));
}

void setEditedQuestionMultiple(Document* doc, int multiple)
{
    if (doc_set_mcq_multiple(recordOf(doc), multiple))
        doc->dispatchChanges();
}

void addEditedQuestionAnswer(Document* doc)
{
    if (doc_add_mcq_response(recordOf(doc)))
        doc->dispatchChanges();
}

void removeEditedQuestionAnswer(Document* doc)
{
    if (doc_remove_mcq_response(recordOf(doc)))
        doc->dispatchChanges();
}
