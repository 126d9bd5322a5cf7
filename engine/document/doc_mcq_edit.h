// The multiple-choice question whose question or answer is being edited in
// place, as the editor's tool bar changes it: its answer mode, an answer
// more after the edited one, the edited answer less.
#pragma once

#include <cstdint>

struct DocRecord;

// 1 when the question being edited takes several answers; 0 when it takes
// one, when no question is edited, or for null.
int doc_is_mcq_multiple(DocRecord* doc);
// Sets the edited question's answer mode (0 single, 1 multiple): 1; 0 for
// null or when no question is edited.
int doc_set_mcq_multiple(DocRecord* doc, int32_t multiple);
// Adds an answer after the edited member and opens it: 1; 0 for null, when
// no question is edited or the answer cannot be made.
int doc_add_mcq_response(DocRecord* doc);
// Removes the edited answer and opens the member at its place: 1; 0 for
// null, when no answer is edited or the question keeps a single answer.
int doc_remove_mcq_response(DocRecord* doc);
