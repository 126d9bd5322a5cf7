// The document's 32 default style slots: which slot an object class or a
// style panel family uses, the keyword under which the document XML stores
// each slot, and a copy of one slot.
#pragma once

#include <cstdint>

struct DocRecord;
struct DocStyleSlot;

// The default style slot (0-31) of an object class code; -1 for a class
// without a slot (numbers, expressions, macros, sequences, calculators,
// actions, coordinate systems) and for codes that name no class, 0 among
// them.
int32_t doc_style_slot_of_class(int32_t class_code);

// The slot of a style panel family: 1 arc, 2 line, 3 polygon, 4 point,
// 5 vector, 6 circle, 16 graph, 17 conic, 18 text, 19 text zone, 20 note,
// 21 button; -1 for every other family.
int32_t doc_style_slot_of_family(int32_t family);

// The XML keyword of a slot ("point" for 0 ... "container" for 31); null
// outside 0-31.
const char* doc_style_slot_keyword(int32_t slot);
// The slot a keyword names (exact, case-sensitive); -1 for an unknown or
// null keyword.
int32_t doc_style_slot_of_keyword(const char* keyword);

// Copies the document's slot into dst; -1 (and any other slot outside
// 0-31) copies the "line" slot (1). 1; 0 when dst or doc is null (dst then
// untouched).
int doc_get_kind_style(DocStyleSlot* dst, const DocRecord* doc, int32_t slot);
