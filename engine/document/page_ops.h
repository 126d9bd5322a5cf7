// Turning pages and changing the page list: go to a page, insert, duplicate,
// remove and move pages, and the set-up of a new document. Changes of the
// page list are one undo step each and keep the page numbers written in
// action scripts pointing at the same pages.
#pragma once

#include <cstdint>

#include "document/doc_record.h"

struct ObjectList;
struct PageRecord;
struct PtrArray;

// What doc_apply_setup gives a document.
struct DocSetup {
    int32_t animated;
    double page_width, page_height;   // centimetres
    int32_t view_locks;               // both view-angle locks of every new page
    const char* font_face;
    int32_t font_size;
    const char* text_markup;
    int32_t page_count;
    uint8_t mask_first_layer;
    const DocStyleSlot* styles;       // 32 slots, or null to keep the document's
};

// Makes page n (from 1) current: hands its layers to the figure, drops the
// construction in progress, places the calculator and, when run_script is
// set, runs the page's "onEnter" script. Sequences stop when n differs from
// the current page, even when n is invalid. True when the page became
// current; false for a null document, n of 0 or past the last page.
bool doc_goto_page(DocRecord* doc, int32_t n, int32_t run_script);
// Turn to the next, previous or last page with its script run, after
// deselecting everything. False when there is no such page.
bool doc_goto_next_page(DocRecord* doc);
bool doc_goto_previous_page(DocRecord* doc);
bool doc_goto_last_page(DocRecord* doc);
// Inserts an empty page with one new layer after the current page, as one
// undo step. True; false for a null document or when memory runs out.
bool doc_insert_page(DocRecord* doc);
// Inserts a page with one new layer after the current page and makes it
// current, without a bracket or renumbering. True; false when memory runs
// out (nothing changes).
bool doc_insert_new_page(DocRecord* doc);
// Inserts a copy of the current page (its settings, copies of its layers
// and objects) after it and makes it current, as one undo step. True when
// the copy became current; false when there is no current page, a layer of
// the page is missing from the document, its objects cannot be written or
// memory runs out: then nothing changed and no undo step was recorded.
bool doc_duplicate_page(DocRecord* doc);
// The figure text of every object on the current page's layers, freed by
// the caller with mem_free; the objects stay selected. True with it; false
// with 0 and null.
bool doc_current_page_objects_text(DocRecord* doc, int32_t* out_length, char** out_text);
// Merges the text into the figure with the layer map: pairs of source and
// new layer ids, each id stored in an item as an intptr_t (null sends the
// objects to the active layer). A page script that the merge hands back
// rewritten becomes the current page's. Always true for a document; false
// for null.
bool doc_paste_page_objects(DocRecord* doc, const char* text, int32_t length, const char* page_script,
                            const PtrArray* layer_map);
// Removes the current page and the layers no other page shows, as one undo
// step. True when it was removed; false without a current page.
bool doc_remove_page(DocRecord* doc);
// Moves the current page to the position, as one undo step; it stays
// current. False when it is already there or the position is out of range.
bool doc_move_page(DocRecord* doc, int32_t position);
// Applies the set-up: styles, page size, fonts, the pages, the animated
// setting; the document ends unmodified with nothing to undo. True; false
// for null arguments.
bool doc_apply_setup(DocRecord* doc, const DocSetup* setup);

// Runs an action script text's "onEnter" event once through a temporary
// icon button of the list, deleted again afterwards. 1 when the event ran;
// 0 for a missing argument, a script that does not read or no memory.
int fig_run_script_as_button(const char* script, ObjectList* list);
// Runs the page's script for "onEnter", leaving the document's modified
// flags as they were. 1 when it ran; 0 for a missing document, figure or
// page, a page without script, or a script that does not read.
int page_run_action_script(DocRecord* doc, const PageRecord* page);
