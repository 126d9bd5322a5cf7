/*
 * Turns an object kind into its class code by bisecting a constant table. The row count and the
 * order of the rows are checked while compiling, because the search would miss rows in an unsorted
 * table. A kind that has no row gives 0.
 */
#include "kernel/style_classes.h"

#include <algorithm>

#include <cstddef>

namespace {

struct KindClass {
    int32_t kind;
    int32_t class_code;
};

// One row per kind, sorted by kind. Macro instances (90-113) share the
// class of the kind they stand for or have one of their own.
constexpr KindClass kKindClasses[] = {
    {0, 0},    {1, 1},    {2, 6},    {3, 7},    {4, 8},    {5, 2},    {6, 5},    {7, 3},
    {8, 4},    {9, 9},    {10, 10},  {11, 11},  {12, 12},  {13, 13},  {14, 14},  {15, 15},
    {16, 16},  {17, 95},  {18, 17},  {19, 18},  {20, 19},  {21, 20},  {22, 21},  {23, 22},
    {24, 23},  {25, 24},  {26, 25},  {27, 26},  {28, 27},  {29, 28},  {30, 37},  {31, 38},
    {32, 39},  {33, 40},  {34, 41},  {35, 29},  {36, 30},  {37, 31},  {38, 32},  {39, 33},
    {40, 34},  {41, 35},  {42, 36},  {43, 70},  {44, 43},  {45, 44},  {46, 45},  {47, 46},
    {48, 47},  {49, 48},  {50, 49},  {51, 42},  {52, 50},  {53, 50},  {54, 50},  {55, 91},
    {56, 92},  {57, 93},  {58, 93},  {59, 94},  {60, 73},  {61, 74},  {62, 75},  {63, 83},
    {64, 84},  {65, 76},  {66, 77},  {67, 52},  {68, 54},  {69, 56},  {70, 58},  {71, 60},
    {72, 62},  {73, 67},  {74, 68},  {75, 78},  {76, 79},  {77, 80},  {78, 81},  {79, 82},
    {80, 86},  {81, 86},  {82, 64},  {83, 65},  {84, 87},  {85, 88},  {86, 51},  {87, 89},
    {88, 90},  {89, 71},  {90, 9},   {91, 16},  {92, 19},  {93, 24},  {94, 25},  {95, 39},
    {96, 28},  {97, 30},  {98, 36},  {99, 46},  {100, 75}, {101, 77}, {102, 53}, {103, 55},
    {104, 57}, {105, 59}, {106, 61}, {107, 63}, {108, 66}, {109, 69}, {110, 79}, {111, 82},
    {112, 85}, {113, 92}, {114, 72},
};
constexpr size_t kKindClassCount = sizeof kKindClasses / sizeof kKindClasses[0];
// A row added for a new kind needs this count raised with it.
static_assert(kKindClassCount == 115, "one row per kind 0-114");

// The comparison is strict, so a kind entered twice stops the build just as a misplaced one does.
constexpr bool sorted_by_kind()
{
    for (size_t i = 1; i < kKindClassCount; ++i)
        if (kKindClasses[i - 1].kind >= kKindClasses[i].kind)
            return false;
    return true;
}
static_assert(sorted_by_kind(), "the bisection needs the rows sorted by kind");

} // namespace

int32_t style_class_of_kind(int32_t kind)
{
    const auto* end = kKindClasses + kKindClassCount;
    // The search stops at the first row whose kind is not below the one asked for, so the row
    // found must still be compared. Kind 115 reaches the end and kind -1 lands on the row of kind
    // 0; both answer 0. Kind 17 meets its own row and answers 95.
    const auto* row = std::lower_bound(kKindClasses, end, kind, [](const auto& r, int32_t k) { return r.kind < k; });
    return row != end && row->kind == kind ? row->class_code : 0;
}
