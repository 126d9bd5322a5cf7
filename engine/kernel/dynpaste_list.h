// The records of number displays noted by a copy, which a dynamic paste
// rebuilds as live copies of the numbers. The figure keeps them in its
// list of saved label states (kernel/snapshots.h).
#pragma once

#include <cstdint>

#include "kernel/snapshots.h"

// Empties the record: identifier 0, position (0, 0), box flag 0, no text,
// slot 0 and every style field 0. The record; null for null.
ObjectSnapshot* dynpaste_record_init(ObjectSnapshot* record);
// Copies identifier, position, box flag, style and slot, and replaces the
// target's text by a copy of the source's. 1; 0 for a missing argument or
// when the copy cannot be made (the target's text is then null).
int dynpaste_record_copy(ObjectSnapshot* to, const ObjectSnapshot* from);
// Frees the record's text. Nothing for null.
void dynpaste_record_clear(ObjectSnapshot* record);
