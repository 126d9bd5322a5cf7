// The class code of each kind, until the style-class module brings its own
// table with the slot lookups; this file then goes.

#include "kernel/style_classes.h"

namespace {

struct KindClassRange {
    int32_t first;
    int32_t last;
    int32_t first_class;  // the class of `first`; the range counts up from it
    int32_t step;         // 1 when the classes count up with the kinds, 0 when shared
};

// Sorted by kind.
constexpr KindClassRange kKindClasses[] = {
    {0, 0, 0, 0},     {1, 1, 1, 0},     {2, 2, 6, 0},     {3, 3, 7, 0},     {4, 4, 8, 0},
    {5, 5, 2, 0},     {6, 6, 5, 0},     {7, 7, 3, 0},     {8, 8, 4, 0},     {9, 9, 9, 0},
    {10, 16, 10, 1},  {17, 17, 95, 0},  {18, 29, 17, 1},  {30, 34, 37, 1},  {35, 42, 29, 1},
    {43, 43, 70, 0},  {44, 50, 43, 1},  {51, 51, 42, 0},  {52, 54, 50, 0},  {55, 55, 91, 0},
    {56, 56, 92, 0},  {57, 58, 93, 0},  {59, 59, 94, 0},  {60, 62, 73, 1},  {63, 64, 83, 1},
    {65, 66, 76, 1},  {67, 67, 52, 0},  {68, 68, 54, 0},  {69, 69, 56, 0},  {70, 70, 58, 0},
    {71, 71, 60, 0},  {72, 72, 62, 0},  {73, 74, 67, 1},  {75, 79, 78, 1},  {80, 81, 86, 0},
    {82, 82, 64, 0},  {83, 83, 65, 0},  {84, 84, 87, 0},  {85, 85, 88, 0},  {86, 86, 51, 0},
    {87, 87, 89, 0},  {88, 88, 90, 0},  {89, 89, 71, 0},  {90, 90, 9, 0},   {91, 91, 16, 0},
    {92, 92, 19, 0},  {93, 93, 24, 0},  {94, 94, 25, 0},  {95, 95, 39, 0},  {96, 96, 28, 0},
    {97, 97, 30, 0},  {98, 98, 36, 0},  {99, 99, 46, 0},  {100, 100, 75, 0}, {101, 101, 77, 0},
    {102, 102, 53, 0}, {103, 103, 55, 0}, {104, 104, 57, 0}, {105, 105, 59, 0}, {106, 106, 61, 0},
    {107, 107, 63, 0}, {108, 108, 66, 0}, {109, 109, 69, 0}, {110, 110, 79, 0}, {111, 111, 82, 0},
    {112, 112, 85, 0}, {113, 113, 92, 0}, {114, 114, 72, 0},
};

}  // namespace

int32_t style_class_of_kind(int32_t kind)
{
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(sizeof(kKindClasses) / sizeof(kKindClasses[0])) - 1;
    while (lo <= hi) {
        int32_t mid = (lo + hi) / 2;
        const KindClassRange& r = kKindClasses[mid];
        if (kind < r.first)
            hi = mid - 1;
        else if (kind > r.last)
            lo = mid + 1;
        else
            return r.first_class + r.step * (kind - r.first);
    }
    return 0;
}
