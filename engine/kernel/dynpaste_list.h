// The figure's list of number displays noted by the last copy, which a
// dynamic paste rebuilds as live copies of the numbers.
#pragma once

#include <cstdint>

struct DynPasteRecord;
struct FigObject;
struct Figure;

// Empties the record: identifier 0, position (0, 0), box flag 0, no text,
// slot 0 and every style field 0. The record; null for null.
DynPasteRecord* dynpaste_record_init(DynPasteRecord* record);
// Copies identifier, position, box flag, style and slot, and replaces the
// target's text by a copy of the source's. 1; 0 for a missing argument or
// when the copy cannot be made (the target's text is then null).
int dynpaste_record_copy(DynPasteRecord* to, const DynPasteRecord* from);
// Frees the record's text. Nothing for null.
void dynpaste_record_clear(DynPasteRecord* record);
// Appends a copy of the record to the figure's list: 1; 0 for a missing
// argument or when memory runs out (the list unchanged).
int dynpaste_append(Figure* fig, const DynPasteRecord* record);
// Frees every record and the list. Nothing for null.
void dynpaste_clear(Figure* fig);
// Removes the record of the object's identifier, the records behind it
// moving down one place. 1, also when there is none; 0 for a missing
// argument.
int dynpaste_forget_object(Figure* fig, FigObject* obj);
