// Turning a document to one of its pages.
#pragma once

#include <cstdint>

struct DocRecord;

// Makes page number (from 1) current: players and editors land on the
// page's first selectable layer, the figure takes the page's layers, its
// calculator placement and move-on-page constraint, and the construction
// in progress is dropped; raises 0x2e, with 0x800 when the number is past
// the previous page and 0x1000 when before it. The page's action script is
// not run yet, whatever run_script asks. 1 when the page became current; 0
// for null, a number of 0 or past the page count (nothing changes).
int doc_goto_page(DocRecord* doc, int32_t number, int32_t run_script);
