// What the in-place editor asks of the document that the document has no
// member for yet: ending the edit of the text being edited, and the
// commands of the question being edited. Each reads the engine through the
// document's record and raises the window's signals.
#pragma once

class Document;

// Applies and ends the edit of the text being edited; nothing when none.
void endTextEditing(Document* doc);
// The question being edited: its answer mode (0 single, 1 multiple), one
// answer more, the edited answer less.
int editedQuestionIsMultiple(Document* doc);
void setEditedQuestionMultiple(Document* doc, int multiple);
void addEditedQuestionAnswer(Document* doc);
void removeEditedQuestionAnswer(Document* doc);
