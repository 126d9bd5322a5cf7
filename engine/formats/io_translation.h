// The translation texts of a figure: the item list that a translator edits,
// written from the figure's visible texts and read back into them.
//
// The item list is not built yet: the export lists no item and the import
// applies nothing.
#pragma once

#include <cstdint>

struct Figure;

// The export text of the figure: a new text (freed with mem_free) holding
// only the UTF-8 byte-order mark, since no item is listed yet. The word
// count (when given) is 0, *out_ids null, *out_id_count 0 and *out_assigned 0.
// Null for a missing figure or output (those outputs are cleared when
// given), or when memory runs out.
char* fig_export_texts(int32_t* out_word_count, Figure* fig, int32_t page_count, const int32_t* page_layer_ids,
                       int32_t rtl, int32_t** out_ids, int32_t* out_id_count, int32_t* out_assigned);
// Applies the translations of the text to the objects named by the
// identifier list (id_count entries). Nothing is applied yet: *out_changed 0
// and null (nothing to report). Null also for missing arguments.
char* fig_import_texts(const char* text, Figure* fig, const int32_t* ids, int32_t id_count, int32_t* out_changed);
