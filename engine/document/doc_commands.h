// Small commands of the document that the window's menus and panels forward
// to: the selection's text and question settings, the page view's reset,
// the timers' reset and the immediate placement of a media object.
#pragma once

#include <cstdint>

struct DocRecord;
struct Figure;

// Sets the numeric mode (on when flag is non-zero) of every selected text
// zone as one modification, raising 0x1. 1; 0 for a null document or a
// document without figure (nothing changes).
int doc_set_text_numeric(DocRecord* doc, int32_t flag);
// 1 when the first selected text is a text zone in numeric mode; 0
// otherwise and for null.
int doc_is_text_numeric(DocRecord* doc);

// Marks answer (from 1) correct on the selected one-answer question, as
// one modification raising 0x1. 1, also when no question is selected; 0
// for null, a document without figure or an answer below 1.
int doc_set_mcq_correct_response(DocRecord* doc, int32_t answer);
// Flips the correct flag of answer (from 1) of the selected several-answer
// question, as one modification raising 0x1. Answers as the setter.
int doc_toggle_mcq_correct_response(DocRecord* doc, int32_t answer);
// The correct answer (from 1) of the selected one-answer question, its
// answer count in *out_count (0 first); 0 when none is selected or marked,
// and for a missing argument.
int32_t doc_get_mcq_correct_response(DocRecord* doc, int32_t* out_count);

// Stops a running view turn and puts the current page's angles back to its
// reset (opening) angles at once, raising 0x11 when they moved. 1; 0 for
// null or without a current page.
int page_reset_view(DocRecord* doc);

// 1 when a timer on the current page shows a value other than 0; 0
// otherwise and for null.
int fig_timers_can_reset(Figure* fig);
// Gives every timer on the current page the value. 1; 0 for null or a
// value that is not a number.
int fig_timers_reset(Figure* fig, double value);

// Places a free image (kind 1) or 3D model (kind 2) of the media name at
// the centre of the page, width × height figure units large (a model as
// deep as it is wide), on the active layer, as one modification raising
// 0x241; the new object becomes the selection when select is set. 1 when
// placed; 0 for a missing argument, another kind, a size that is not a
// positive finite number, a document without figure or active layer, or
// when memory runs out (nothing is left behind then).
int doc_insert_media_object(DocRecord* doc, int32_t kind, const char* name, double width, double height,
                            int32_t select);

// The width, height and depth of the 3D model entry of that name (its
// scene's bounding box; 0 for a scene without objects). 1; 0 (outputs 0)
// for a missing argument or a name that is no model.
int media_get_model_extents(DocRecord* doc, const char* name, double extents[3]);
// The preview image bytes (encoded, owned by the entry) of the 3D model
// entry of that name. 1 with them; 0 (outputs cleared) for a missing
// argument, a name that is no model or a model without preview.
int media_get_model_preview(DocRecord* doc, const char* name, int32_t* out_length, const unsigned char** out_bytes);

// Puts the markup in at the cursor of the text being edited in place
// (through the text host's editor). 1 when inserted; 0 for a missing
// document, a null or malformed markup, nothing being edited or a host
// that cannot insert. Clearing (null markup with clear set) is the
// editor's own command and is not done here: 0.
int doc_edit_text_insert_markup(DocRecord* doc, const char* markup, int32_t clear);

// The figure's pixels per unit (37.8 by default: a unit is a centimetre at
// zoom 1), whatever the zoom. 1 with both; 0 (outputs 0) for a missing
// argument or figure, or values that are not positive numbers.
int doc_get_pixels_per_unit(DocRecord* doc, double* out_x, double* out_y);
