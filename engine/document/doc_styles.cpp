/*
 * Turns class codes, style panel families and XML keywords into numbers of the 32 default style
 * slots, and copies a slot out of a document. The constant tables hold the mappings, and the slot
 * number links them: it indexes both the keyword list and the record's default_styles. The lookups
 * answer -1 or null for what they do not know, while the copy accepts such a -1 and falls back to
 * the line slot.
 */
#include "document/doc_styles.h"

#include <algorithm>

#include <cstddef>
#include <cstring>

#include "document/doc_record.h"

namespace {

struct ClassSlot {
    int32_t class_code;
    int32_t slot;  // -1: the class keeps the built-in style
};

// One row per class that has a say, sorted by class.
constexpr ClassSlot kClassSlots[] = {
    {1, 0},   {2, 0},   {3, 0},   {5, 0},   {6, 0},   {7, 0},   {8, 0},   {9, 0},   {10, 1},  {11, 1},
    {12, 1},  {13, 1},  {14, 1},  {15, 5},  {16, 1},  {17, 2},  {18, 2},  {19, 2},  {20, 3},  {21, 3},
    {22, 3},  {23, 4},  {24, 3},  {25, 4},  {26, 5},  {27, 5},  {28, 5},  {29, 6},  {30, 6},  {31, 7},
    {32, 8},  {33, 8},  {34, 8},  {35, 8},  {37, -1}, {38, -1}, {39, -1}, {40, -1}, {41, -1}, {42, 9},
    {43, 9},  {44, 11}, {45, 10}, {46, 9},  {47, 9},  {48, 9},  {49, 9},  {50, 12}, {51, 21}, {52, 13},
    {53, 13}, {54, 14}, {55, 14}, {56, 15}, {57, 15}, {58, 17}, {59, 17}, {60, 18}, {61, 18}, {62, 19},
    {63, 19}, {64, 29}, {65, 16}, {66, 16}, {67, 27}, {68, 27}, {69, 27}, {70, -1}, {71, -1}, {72, -1},
    {73, 28}, {74, 28}, {75, 28}, {76, 30}, {77, 30}, {78, 3},  {79, 3},  {80, 3},  {81, 3},  {82, 3},
    {83, 20}, {84, 20}, {85, 20}, {86, 31}, {87, -1}, {88, -1}, {89, 22}, {90, 22}, {91, 23}, {92, 24},
    {93, -1}, {94, 25}, {95, 26},
};
constexpr size_t kClassSlotCount = sizeof kClassSlots / sizeof kClassSlots[0];
static_assert(kClassSlotCount == 93, "one row per listed class");

constexpr bool sorted_by_class()
{
    // The test is strict, so a class listed twice stops the build just as a misplaced row does.
    for (size_t i = 1; i < kClassSlotCount; ++i)
        if (kClassSlots[i - 1].class_code >= kClassSlots[i].class_code)
            return false;
    return true;
}
static_assert(sorted_by_class(), "the bisection needs the rows sorted by class");

struct FamilySlot {
    int32_t family;
    int32_t slot;
};

// Searched from front to back, so the order of the rows is free. Family 4 gives slot 0, whose
// keyword is "point".
constexpr FamilySlot kFamilySlots[] = {
    {1, 4}, {2, 1}, {3, 5}, {4, 0}, {5, 2}, {6, 3}, {16, 7}, {17, 8}, {18, 9}, {19, 10}, {20, 11}, {21, 12},
};

// In slot order; the document XML names the slots by these words.
constexpr const char* kSlotKeywords[DOC_STYLE_SLOT_COUNT] = {
    "point",  "line",     "vector",   "circle",  "arccircle", "polygon",   "locus",  "graph",
    "conic",  "text",     "textzone", "textnote", "button",   "prism",     "pyramid", "regularpolyhedron",
    "net",    "cylinder", "cone",     "sphere",  "model3",    "slider",    "qcm",    "cellarray",
    "dataview", "grid",   "axis",     "facet",   "media",     "group",     "trace",  "container",
};

// Must stay the index of "line" in kSlotKeywords.
enum { LINE_SLOT = 1 };

} // namespace

int32_t doc_style_slot_of_class(int32_t class_code)
{
    const auto* end = kClassSlots + kClassSlotCount;
    // Finds the first row whose class is not below the code, which need not be a match: 36 has no
    // row and lands on the row of 37.
    const auto* row =
        std::lower_bound(kClassSlots, end, class_code, [](const auto& r, int32_t c) { return r.class_code < c; });
    // The end test comes first because a code above 95 leaves no row to read.
    return row != end && row->class_code == class_code ? row->slot : -1;
}

int32_t doc_style_slot_of_family(int32_t family)
{
    for (const FamilySlot& row : kFamilySlots)
        if (row.family == family)
            return row.slot;
    return -1;
}

const char* doc_style_slot_keyword(int32_t slot)
{
    return slot >= 0 && slot < DOC_STYLE_SLOT_COUNT ? kSlotKeywords[slot] : nullptr;
}

int32_t doc_style_slot_of_keyword(const char* keyword)
{
    if (!keyword)
        return -1;
    // strcmp needs a text in every entry. A keyword list that is too short would still compile and
    // leave null pointers at its end.
    for (int32_t slot = 0; slot < DOC_STYLE_SLOT_COUNT; ++slot)
        if (std::strcmp(kSlotKeywords[slot], keyword) == 0)
            return slot;
    return -1;
}

int doc_get_kind_style(DocStyleSlot* dst, const DocRecord* doc, int32_t slot)
{
    if (!dst || !doc)
        return 0;
    // Callers hand on the -1 of a class without a slot; they get the line
    // style rather than nothing.
    if (slot < 0 || slot >= DOC_STYLE_SLOT_COUNT)
        slot = LINE_SLOT;
    *dst = doc->default_styles[slot];
    // The slot holds plain numbers only, so the copy shares nothing with the document.
    return 1;
}
