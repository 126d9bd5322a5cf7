// What the object menu asks about the indexed number.
#pragma once

#include <stdint.h>

struct DocRecord;

// Whether the object at the index position is a number built from a
// point's coordinate or from a line's or circle's equation coefficient:
// such numbers are never shown without decimals. 1 when it is; 0 for any
// other object, a missing document or figure and an invalid position.
int doc_indexed_number_needs_decimals(DocRecord* doc, int32_t position);
