// The few states of a document that its window shows: whether there are
// pages to remove, whether the current page offers the style palette, and
// whether a sequence is being captured or played.
#pragma once

#include <cstdint>

struct DocRecord;

// True when the document has more than one page; false for null.
bool doc_has_several_pages(DocRecord* doc);
// The current page's style-palette flag (1 when the page offers the style
// palette); 0 without a page or for null.
int32_t doc_get_page_style_palette(DocRecord* doc);
// 0 idle, 1 armed, 2 while steps are being captured; 0 for null.
int32_t doc_get_sequence_record_state(DocRecord* doc);
// 2 while a sequence plays, else 0 (also for null).
int32_t doc_get_sequence_play_state(DocRecord* doc);
