// The document's layer list, its page list with the current page number,
// and the current page's layer list. Positions count from 1; a position out
// of range is never an error: the operation answers 0, false or null and
// changes nothing. None of these opens a modification or raises dirty bits;
// the page and layer operations built on them do. Every entry point takes
// the document first (or, where said, second) and answers 0, false or null
// for a missing one.
#pragma once

#include <cstdint>

#include "document/doc_record.h"

struct LayerEntry;
struct PageRecord;

// ---- Document layers ----------------------------------------------------------------------------

// The number of document layers.
int32_t doc_layer_count(DocRecord* doc);
// The id of the document layer at the position; 0 out of range.
int32_t doc_layer_at(DocRecord* doc, int32_t position);
// The position of the layer with the id; 0 when none has it or for an id
// of 0 or less. Both argument orders are offered.
int32_t doc_layer_position(DocRecord* doc, int32_t id);
int32_t doc_layer_position(int32_t id, DocRecord* doc);
// The layer with the id, or null. Both argument orders are offered.
LayerEntry* doc_find_layer(DocRecord* doc, int32_t id);
LayerEntry* doc_find_layer(int32_t id, DocRecord* doc);
// Inserts a new unnamed layer with the next free id after the position (0
// puts it first, the count last) and sets its on-screen byte. 1, or 0 for a
// position out of 0..count, when no id is free or memory runs out.
int doc_add_layer(DocRecord* doc, int32_t position, int32_t on_screen);
// Appends a layer with this id, no name and both bytes clear (the document
// reader names the ids). 1, or 0 when memory runs out.
int doc_append_layer(DocRecord* doc, int32_t id);
// Takes the layer at the position out of the list without freeing it (the
// caller owns it then). 1, or 0 out of range.
int doc_remove_layer_at(DocRecord* doc, int32_t position);
// Frees every document layer, empties every page's layer list and current
// layer, and sets the current page number to 0. 1.
int doc_clear_layers(DocRecord* doc);
// The same under the name the document reader uses.
int doc_remove_all_layers(DocRecord* doc);
// The layer's name (borrowed). A layer without one is first given its
// default name: layer_default_name of the catalogue text "layer_new_page_name"
// (none when missing) and the current page number. Null out of range or when
// the name cannot be made.
const char* doc_layer_name(DocRecord* doc, int32_t position);
// A new text: base, the page number and a point, then one more than the
// greatest number that follows that prefix in the name of a document layer
// ("Layer 2.6" when "Layer 2.5" exists on page 2). A null base counts as
// empty. Null for a null document or when memory runs out.
char* layer_default_name(DocRecord* doc, const char* base, int32_t page_number);
// Gives the layer at the position a copy of the text (null removes the
// name). 1, or 0 out of range or when the copy fails (the old name stays).
int doc_set_layer_name(DocRecord* doc, int32_t position, const char* text);
// The shared or on-screen byte of the layer at the position; 0 out of range.
int32_t doc_layer_is_shared(DocRecord* doc, int32_t position);
int32_t doc_layer_is_on_screen(DocRecord* doc, int32_t position);
// Store the byte (any non-zero value as 1). 1, or 0 out of range.
int doc_set_layer_shared(DocRecord* doc, int32_t position, int32_t value);
int doc_set_layer_on_screen(DocRecord* doc, int32_t position, int32_t value);

// ---- Pages ----------------------------------------------------------------------------------

// The number of pages.
int32_t doc_page_count(DocRecord* doc);
// The current page number; 0 none.
int32_t doc_current_page(DocRecord* doc);
// Makes the page current when 1 <= number <= count, with no other effect.
// 1 when set, 0 out of range.
int doc_set_current_page_number(DocRecord* doc, int32_t number);
// The same under the name the document reader uses.
int doc_set_current_page(DocRecord* doc, int32_t number);
// True when the current page number is above 1.
bool doc_has_previous_page(DocRecord* doc);
// True when the current page number is below the count.
bool doc_has_next_page(DocRecord* doc);
// True when there are at least two pages.
bool doc_can_remove_page(DocRecord* doc);
// Frees every page record and sets the current page number to 0. 1.
int doc_clear_pages(DocRecord* doc);
// The same under the name the document reader uses.
int doc_remove_all_pages(DocRecord* doc);
// Appends a new default page (elevation 90, both view locks set, no layers)
// and makes it current. 1, or 0 when memory runs out (nothing changes).
int doc_append_page(DocRecord* doc);
// Inserts a copy of the page (sharing its layers) after the current page,
// first when there is none, and makes it current. 1, or 0 for a missing
// page or when memory runs out (nothing changes).
int doc_insert_page_after_current(DocRecord* doc, const PageRecord* page);
// Frees the current page and takes it out of the list; the current number
// stays (past the end when it was the last page) for the caller to set.
// 1, or 0 without a current page.
int doc_erase_current_page(DocRecord* doc);
// Moves the current page to the position and makes that position current.
// 1 (also when it is already there), or 0 without a current page or for a
// position out of range.
int doc_move_current_page(DocRecord* doc, int32_t position);
// The name of the page with that number (borrowed), or null.
const char* doc_page_name(DocRecord* doc, int32_t number);
// Gives the current page a copy of the text (null removes the name). 1, or
// 0 without a current page or when the copy fails (the old name stays).
int doc_set_current_page_name(DocRecord* doc, const char* text);
// The same under the name the document reader uses.
int page_set_name(DocRecord* doc, const char* text);
// A new text: the template with every "%1" replaced by the first number from
// 1 that gives a name no page has; the template itself when it holds no
// "%1". Null for a null document or template, or when memory runs out.
char* doc_unique_page_name(DocRecord* doc, const char* name_template);
// The current layer id of the page with that number in *out (0 first).
// True, or false for a bad number or a missing out.
bool doc_page_current_layer(DocRecord* doc, int32_t number, int32_t* out);
// True when the page with that number shows the layer with that id; false
// for page 0, id 0 or a bad number.
bool page_has_layer(DocRecord* doc, int32_t number, int32_t id);

// ---- Layers of the current page -------------------------------------------------------------

// The number of the current page's layers; 0 without a current page.
int32_t page_layer_count(DocRecord* doc);
// The id of the page's layer at the position; 0 out of range.
int32_t page_layer_at(DocRecord* doc, int32_t position);
// The position of the id on the page; 0 when absent or for an id of 0 or
// less. Both argument orders are offered.
int32_t page_layer_position(DocRecord* doc, int32_t id);
int32_t page_layer_position(int32_t id, DocRecord* doc);
// The page flags (PageLayerFlags) of the layer at the position; 0 out of range.
uint32_t page_get_layer_flags(DocRecord* doc, int32_t position);
// The layer's on-screen or shared byte; 0 out of range.
int32_t page_layer_is_on_screen(DocRecord* doc, int32_t position);
int32_t page_layer_is_shared(DocRecord* doc, int32_t position);
// True when the layer at the position is the page's current layer.
bool page_layer_is_current(DocRecord* doc, int32_t position);
// True when the id of the layer at the position occurs more than once over
// the layer lists of all pages together (twice on one page counts).
bool layer_used_by_several_pages(DocRecord* doc, int32_t position);
// doc_layer_name of that layer; null out of range.
const char* page_layer_name(DocRecord* doc, int32_t position);
// Appends to the current page an entry for the document layer with that id
// and those flags. True, or false without a current page, without such a
// layer or when memory runs out.
bool page_append_layer(DocRecord* doc, int32_t id, uint32_t flags);
// The same under the name the document reader uses.
bool page_add_layer(DocRecord* doc, int32_t id, uint32_t flags);
// Inserts an entry with flags 0 for the document layer at doc_position:
// before page_position when before is set (the new layer takes that
// position), else after it (0 puts it first, the count last). 1, or 0
// without a current page or document layer, for an insertion place outside
// the page's list or when memory runs out.
int page_insert_layer(DocRecord* doc, int32_t doc_position, int32_t page_position, int32_t before);
