// What the host's paste and edit commands ask about the text being edited
// in place: whether the clipboard holds an expression, whether a typed
// number fits the edited number text, whether the typed text overflows its
// zone; and the fraction term being typed into.
#pragma once

#include <cstdint>

struct DocRecord;

// Applies and ends the edit of the text being edited: 1; 0 when nothing is
// edited or for null.
int doc_stop_text_editing(DocRecord* doc);
// True when the text parses as an expression without variables that
// evaluates to a value. False for null arguments and for any other text,
// whatever its bytes or length.
bool doc_is_valid_expression(DocRecord* doc, const char* text);
// While a text tool (27 to 31) edits a number label or a text zone: true
// when the typed number does not fit it: its whole part beyond ±1,000,000
// without a separator ("." or ","), beyond ±10,000,000 with one, too large
// to hold at all, or its part from the first "," (else ".") on, separator
// included, longer than the zone's decimals (7 for a label). False
// otherwise, for text that is no number and for null arguments.
bool doc_edit_number_out_of_range(DocRecord* doc, const char* text);
// While a text tool edits a text zone, or a term of a fraction zone: true
// when the text's width plus one space (two for a term, measured against
// the zone's text) in the edited object's font reaches the zone's width.
// False otherwise and for null arguments.
bool doc_edit_text_overflows(DocRecord* doc, const char* text);
// Whether the text zone being edited holds, as its editor now shows it,
// exactly one reference (txt_edited_zone_is_single_reference). False for
// a null document, nothing edited or an edited object that is no zone.
bool doc_edit_text_has_single_reference(DocRecord* doc);
// Clears the number display of the edited text zone; always 0.
int doc_edit_text_clear_mark(DocRecord* doc);
// frac_edit_update on the document's figure: its answer, 0 for null.
int doc_edit_fraction_update(DocRecord* doc, const char* text, int leave);
