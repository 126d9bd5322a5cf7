// What the in-place editor asks the document about the text being typed.
// Each reads the engine through the document's record; the document's own
// members for them are still to come, and these then forward to them.
#pragma once

class Document;
class QString;

bool editedTextIsExpression(Document* doc, const QString& text);
bool editedTextOverflows(Document* doc, const QString& text);
bool editedNumberIsRefused(Document* doc, const QString& text);
// The typed fraction term goes into its fraction (leave: the term is left
// by Backspace on an empty denominator); the window hears the changes.
void insertEditedText(Document* doc, const QString& text, bool leave);
bool editedTextHasOneItem(Document* doc);
// Applies and ends the edit of the text being edited; nothing when none.
void endTextEditing(Document* doc);
void resetEditedTextZone(Document* doc);
// The question being edited: its answer mode (0 single, 1 multiple), one
// answer more, the edited answer less.
void setEditedQuestionMultiple(Document* doc, int multiple);
void addEditedQuestionAnswer(Document* doc);
void removeEditedQuestionAnswer(Document* doc);
