#include "ui/view/edited_text_pending.h"

#include <QString>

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

bool editedTextIsExpression(Document* doc, const QString& text)
{
    return doc_is_valid_expression(recordOf(doc), text.toUtf8().constData());
}

bool editedTextOverflows(Document* doc, const QString& text)
{
    return doc_edit_text_overflows(recordOf(doc), text.toUtf8().constData());
}

bool editedNumberIsRefused(Document* doc, const QString& text)
{
    return doc_edit_number_out_of_range(recordOf(doc), text.toUtf8().constData());
}

void insertEditedText(Document* doc, const QString& text, bool leave)
{
    if (doc_edit_fraction_update(recordOf(doc), text.toUtf8().constData(), leave ? 1 : 0))
        doc->dispatchChanges();
}

void endTextEditing(Document* doc)
{
    if (doc_stop_text_editing(recordOf(doc)))
        doc->dispatchChanges();
}

bool editedTextHasOneItem(Document* doc)
{
    return doc_edit_text_has_single_reference(recordOf(doc));
}

void resetEditedTextZone(Document* doc)
{
    doc_edit_text_clear_mark(recordOf(doc));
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
