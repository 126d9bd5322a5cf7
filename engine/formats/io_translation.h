// The translation texts of a figure: the item list that a translator edits,
// written from the figure's visible texts and read back into them.
//
// Each item is "@original L@", the text, "@traduction L@", the text again
// and two empty lines; L numbers the objects from 1 ("N.S" for the parts of
// a question). References are written "@N@" with their slot.
#pragma once

#include <cstdint>

struct Figure;

// The export text of the figure (freed with mem_free): the byte-order mark
// and one item per text the figure shows on its page, by page (the page
// whose current layer the object lies on; objects on several layers or
// none first), top to bottom, then left to right (right to left with rtl).
// Objects without identifier get one (*out_assigned 1). *out_ids gets a new
// list (mem_free) of the object identifier of each item number, with
// *out_id_count; the word count (when given) counts the words worth
// translating. Null for a missing figure or output (those outputs are
// cleared when given), or when memory runs out.
char* fig_export_texts(int32_t* out_word_count, Figure* fig, int32_t page_count, const int32_t* page_layer_ids,
                       int32_t rtl, int32_t** out_ids, int32_t* out_id_count, int32_t* out_assigned);
// Applies the translations of an edited export text to the objects that
// the identifier list (id_count entries, by item number) names. A gap in
// the numbering is reported and followed; an item number outside the list,
// an identifier 0 or an object that is gone is reported and that item
// skipped; a tag without its number stops the import. *out_changed is 1
// when any text changed. The report (mem_free), or null when there is
// nothing to report or for a missing text or figure.
char* fig_import_texts(const char* text, Figure* fig, const int32_t* ids, int32_t id_count, int32_t* out_changed);
