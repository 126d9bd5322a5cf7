// What the host's layer tabs do to the current page's layers: change a
// layer's flags on the page, mark it shared, add a new or an existing
// document layer, rename, remove and move one, and the two repairs run after
// loading a document (layers no page shows, layers objects name but the
// document lacks). A document layer lives as long as some page shows it:
// removing it from its last page deletes it with its objects. Every entry
// point takes the document first and answers 0 or false for a missing one,
// without a current page or for a position out of range, changing nothing.
#pragma once

#include <cstdint>

#include "document/doc_record.h"

struct Figure;

// ---- Flags of a layer on the page ---------------------------------------------------------

// Gives the layer at the position of the current page the page flags
// (PageLayerFlags), inside one modification when with_bracket is set;
// hands the current-layer role on when the layer is current, re-applies the
// page's layers and, when the layer was just masked with the pointer tool
// current, deselects its objects. Marks the document modified and raises
// 0x40. True when the flags changed; false when they were already these.
bool page_set_layer_flags(DocRecord* doc, int32_t position, uint32_t flags, int32_t with_bracket);
// Sets (set non-zero) or clears the bits through page_set_layer_flags. True
// without change when setting and any of the bits is already set, or when
// clearing and none is; otherwise what page_set_layer_flags answers.
bool page_change_layer_flags(DocRecord* doc, int32_t position, uint32_t bits, int32_t set, int32_t with_bracket);
// Writes the shared mark (any non-zero value as 1) of the layer at the
// position when it differs, as one modification that marks the document
// modified and raises 0x40. True when it changed.
bool page_set_layer_shared(DocRecord* doc, int32_t position, int32_t value);

// ---- Adding, renaming, removing and moving ------------------------------------------------

// Adds a new document layer with its default name to the current page as
// one modification: a screen layer (on_screen set) first and locked, any
// other last; the new layer is then searched for as the current layer.
// Marks modified and raises 0x40. 1, or 0 without a current page or when
// no id is free or memory runs out (nothing added then).
int doc_add_page_layer(DocRecord* doc, int32_t on_screen);
// Shows the document layer at doc_position on the current page after
// page_position (0 first, the count last) with flags 0, marks it shared and
// searches for the current layer from page_position, as one modification
// that marks modified and raises 0x40. True, or false for either position
// out of range or when memory runs out (nothing changes).
bool doc_add_existing_layer(DocRecord* doc, int32_t doc_position, int32_t page_position);
// Gives the document layer shown at the page position a copy of the text
// as its name, as one modification that marks modified and raises 0x40.
// True; false for a missing text, a position out of range or when the copy
// fails (the old name stays).
bool doc_rename_layer(DocRecord* doc, int32_t page_position, const char* text);
// Removes the layer at the position from the current page as one
// modification. A layer no other page shows leaves the document with its
// objects, and the objects' scripts stop naming it. The current layer
// role passes on when it was current, and the figure's table follows the
// page. Marks modified and raises 0x41. 1, or 0 for a position out of range
// (nothing changes).
int doc_remove_page_layer(DocRecord* doc, int32_t position);
// Takes the layer at the position off the current page without a bracket;
// a layer no other entry of any page shows is deleted with its objects and
// freed. The page's current layer becomes 0 when it was this one. True, or
// false for a position out of range.
bool page_remove_layer(DocRecord* doc, int32_t position);
// Selects exactly the objects of the document layer (locks suspended) with
// the pointer tool made current and, unless a sequence is captured or
// loaded, deletes them with everything built on them, locked or not; the
// locks are enforced again afterwards. True, or false when no document
// layer has the id.
bool doc_delete_layer_objects(DocRecord* doc, int32_t layer_id);
// Moves the current page's layer at from to the position to, re-applies the
// page's layers and raises 0x41; no bracket (the host holds one around the
// drag). 1, or 0 unless both positions lie in 1..count and differ.
int page_move_layer(DocRecord* doc, int32_t from, int32_t to);

// ---- Repairs after loading ----------------------------------------------------------------

// The document layers no page shows: those without objects are freed;
// those with objects are deleted with them when delete_them is set, else
// moved, masked and unshared, onto one new translucent red last page,
// which becomes current. The number of such layers that held objects; 0
// for a missing document.
int32_t doc_collect_orphan_layers(DocRecord* doc, int32_t delete_them);
// Recreates, in ascending order, every layer id of 1 or more that objects
// name and the document lacks, as a document layer named "Missing_" and the
// id, shown unmasked on one new translucent red last page, which becomes
// current. The number of layers recreated; 0 for a missing document or
// figure, or when memory runs out before any was made.
int32_t doc_recover_missing_layers(DocRecord* doc);
// The layer ids the figure's objects name, each once, ascending, in a new
// array (mem_free) in *out_ids with its length in *out_count (null and 0
// when there are none). 1; 0 for a missing argument or when memory runs out
// (outputs null and 0).
int fig_layer_ids_in_use(Figure* fig, int32_t** out_ids, int32_t* out_count);
