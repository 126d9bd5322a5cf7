// A document's descriptive properties, profile, page format, default font,
// settings and the figure modes set through the document, with what each
// change marks: a change the user would want saved sets the forced-modified
// flag, a change the host must redraw or reload for raises dirty bits.
//
// Every entry point takes the record first and checks it (and its figure
// where it needs one) before anything else: getters then answer the default
// they name, setters answer 0 and change nothing.
#pragma once

#include <cstdint>

#include "document/doc_record.h"

// ---- Properties ----------------------------------------------------------------------------

// The document's property block (owned by the document), or null for null.
DocProperties* doc_get_properties(DocRecord* doc);
// Replaces the five texts, the two generation flags and the four lists by
// copies of props's; score, elapsed time and clock stay. A block equal to
// the stored one (texts by content, a null text differing from any other)
// changes nothing. Sets forced modified when anything differed. 1; 0 for a
// missing argument or when a copy fails (the stored block then stays).
int doc_set_properties(DocRecord* doc, const DocProperties* props);
// Frees every text of the block and clears the two generation flags; score,
// elapsed time and clock stay. Nothing for null.
void docprops_free(DocProperties* props);
// The score, -1 meaning none; 0 for null.
int32_t doc_get_score(DocRecord* doc);
// Stores the score, setting forced modified when it changes: 1, or 0 for
// null.
int doc_set_score(DocRecord* doc, int32_t score);
// The figure's score object, the first in creation order that carries the
// score state: 1 with *out_value its number value and *out_defined 1 when
// that value is defined (0 and 0 otherwise). 0 with both outputs 0 when no
// object carries it, for a missing document, figure or output.
int doc_get_score_source(DocRecord* doc, double* out_value, int32_t* out_defined);

// ---- Edit clock ----------------------------------------------------------------------------

// on = 1 starts the clock at the engine clock's current second; any other
// value stops it. 1, or 0 for null.
int doc_start_edit_clock(DocRecord* doc, int32_t on);
// A running clock adds the seconds since its start (never a negative amount
// when the clock was set back) to the elapsed time and restarts at now; a
// stopped clock sets the elapsed time to 0. 1, or 0 for null.
int doc_flush_edit_clock(DocRecord* doc);

// ---- Default font and markup ---------------------------------------------------------------

// Replaces the default face by a copy (null clears it); never marks the
// document. 1; 0 for null or when the copy fails (the old face stays).
int doc_set_default_font_face(DocRecord* doc, const char* face);
// The stored face (borrowed), or null.
const char* doc_get_default_font_face(DocRecord* doc);
// Stores the default size; never marks the document. 1, or 0 for null.
int doc_set_default_font_size(DocRecord* doc, int32_t size);
// The stored default size; 0 for null.
int32_t doc_get_default_font_size(DocRecord* doc);
// Replaces the markup that new texts take by a copy (null clears it);
// never marks the document. 1; 0 for null or when the copy fails.
int doc_set_default_text_markup(DocRecord* doc, const char* markup);
// The stored default markup (borrowed), or null.
const char* doc_get_default_text_markup(DocRecord* doc);

// ---- Page size -----------------------------------------------------------------------------

// Sets the page size in centimetres. When either value differs from the
// stored one: stores both, fits the figure to the page
// (doc_update_figure_size) and sets forced modified. Raises dirty bits
// 0x4008 in every accepted case. 1; 0 for null or a size that is not a
// finite number (nothing changes).
int doc_set_page_size(DocRecord* doc, double width, double height);
// 1 with the stored size in centimetres; 0 with zeroed outputs when any
// argument is missing.
int doc_get_page_size(DocRecord* doc, double* out_width, double* out_height);
// The page size in the figure's pixels (centimetres times its pixels per
// unit, each truncated toward zero): 1 with both. 0 with zeroed outputs for
// a missing argument or figure, or when either pixel value is not a finite
// number inside the 32-bit range.
int doc_get_page_size_pixels(DocRecord* doc, int32_t* out_width, int32_t* out_height);
// Gives the figure the page's pixel size as its view size and puts its
// screen origin at the page centre (half of each, truncated). 1; 0 when
// doc_get_page_size_pixels refuses (the figure then stays as it was).
int doc_update_figure_size(DocRecord* doc);

// ---- Profile -------------------------------------------------------------------------------

// The profile; 3 (player) for null.
int32_t doc_get_profile(DocRecord* doc);
// Stores the profile and gives the figure its permission mask (creator 0,
// editor 512, translator 159, player 480; other values 0) and event filter
// ("onEnter" for the translator, none otherwise). 1, or 0 for a missing
// document or figure, or when memory runs out (nothing changes then).
int doc_set_profile(DocRecord* doc, int32_t profile);
// The keyword of the document's profile: "creator", "editor", "traductor" or
// "player" (constant texts); null for another profile or a null document.
const char* doc_profile_name(DocRecord* doc);
// The profile that a keyword names (exact bytes); -1 for null or any other
// text.
int32_t doc_profile_from_name(const char* name);

// ---- Lock and figure modes -----------------------------------------------------------------

// 1 with *out_locked 1 when both lock modes of the figure are set, else 1
// with 0. 0 (with *out_locked 0 when given) for a missing document, figure
// or output.
int doc_is_locked(DocRecord* doc, int32_t* out_locked);
// Sets the figure's move-lock and edit-lock modes to the value, sets forced
// modified when the locked state changes, reapplies the current page's layer
// flags and raises dirty bit 0x1. 1, or 0 for a missing document or figure.
int doc_set_locked(DocRecord* doc, int32_t locked);
// Texts edit on one click (any non-zero value is 1); raises 0x1. 1, or 0
// for a missing document or figure.
int doc_set_edittext_oneclick(DocRecord* doc, int32_t on);
// Shows masked objects (any non-zero value is 1), refreshes the hover state
// and raises 0x2001. 1, or 0 for a missing document or figure.
int doc_set_revealed(DocRecord* doc, int32_t on);
// 1 while masked objects are shown; 0 otherwise or for a missing document or
// figure.
int doc_is_revealed(DocRecord* doc);
// A click on a checked quiz button unchecks it (any non-zero value is 1).
// 1, or 0 for a missing document or figure.
int doc_set_uncheck_mcq_on_click(DocRecord* doc, int32_t on);
// The figure draws its authoring aids (any non-zero value is 1). 1, or 0
// for a missing document or figure.
int doc_set_authoring_display(DocRecord* doc, int32_t on);
// The figure shows tooltips (any non-zero value is 1); raises 0x1. 1, or 0
// for a missing document or figure.
int doc_set_displaytooltip_mode(DocRecord* doc, int32_t on);
// 1 while the figure shows tooltips; 0 otherwise or for a missing document
// or figure.
int doc_get_displaytooltip_mode(DocRecord* doc);

// ---- Settings ------------------------------------------------------------------------------
// Each setter stores the value as given (any non-zero value stays as it is),
// sets forced modified when it differs from the stored one and answers 1, or
// 0 for null. Each getter answers the stored value, 0 for null.

int doc_set_blocks_realistic(DocRecord* doc, int32_t on);
int32_t doc_get_blocks_realistic(DocRecord* doc);
int doc_set_tooltips_enabled(DocRecord* doc, int32_t on);
int32_t doc_get_tooltips_enabled(DocRecord* doc);
int doc_set_undoredo_enabled(DocRecord* doc, int32_t on);
int32_t doc_get_undoredo_enabled(DocRecord* doc);
int doc_set_pagesbrowser_enabled(DocRecord* doc, int32_t on);
int32_t doc_get_pagesbrowser_enabled(DocRecord* doc);
int doc_set_autosave_enabled(DocRecord* doc, int32_t on);
int32_t doc_get_autosave_enabled(DocRecord* doc);
// Also sets turnpage active to the same value.
int doc_set_turnpage_enabled(DocRecord* doc, int32_t on);
int32_t doc_get_turnpage_enabled(DocRecord* doc);
// The page-turn commands switch this one; it never marks the document.
int doc_set_turnpage_active(DocRecord* doc, int32_t on);
int32_t doc_get_turnpage_active(DocRecord* doc);
int doc_set_rtl_orientation(DocRecord* doc, int32_t on);
int32_t doc_get_rtl_orientation(DocRecord* doc);
int doc_set_arrows_on_lines(DocRecord* doc, int32_t on);
int32_t doc_get_arrows_on_lines(DocRecord* doc);
// The animated setting (any non-zero value is 1). A new value raises 0x1
// and sets forced modified; in every case the figure's animation and timer
// modes become the setting. 1, or 0 for null.
int doc_set_animated(DocRecord* doc, int32_t on);
// The animated setting (0 or 1); 0 for null.
int32_t doc_is_animated(DocRecord* doc);

// Stores a level of 0 or more (forced modified when it changes) and passes
// it to the figure: the figure's answer, 1 for levels 0 and 1, 0 for higher
// levels, which the figure refuses while the document keeps them. 0 and
// nothing changes for a negative level or a missing document or figure.
int doc_set_level(DocRecord* doc, int32_t level);
// The stored level; -1 for null.
int32_t doc_get_level(DocRecord* doc);

// The document's own resource catalogue (chained in front of the
// process-wide ones), or null.
ResourceCatalog* doc_get_resource_catalog(DocRecord* doc);
// The token class names used in the figure, joined with ",": a new text
// freed with mem_free; null when there is none, for a missing document or
// figure, or when memory runs out.
char* doc_get_token_classes(DocRecord* doc);
// The object property names used in the figure, joined with ",": a new
// text freed with mem_free; null when there is none, for a missing document
// or figure, or when memory runs out.
char* doc_get_property_names(DocRecord* doc);
