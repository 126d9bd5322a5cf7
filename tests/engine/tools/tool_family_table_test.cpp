// The tools rows found by kind: one row per family for every kind of it,
// none outside the engine's kinds, and the tool traits that tell apart
// kinds of one family.
#include <gtest/gtest.h>

#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "tools/tool_family_table.h"

namespace {

// Rows are compared by address, so kinds of one family must share the very same row, not merely
// equal ones.
TEST(ToolFamilyTable, EveryKindOfAFamilyFindsTheFamilysRow)
{
    // Starting b at a + 1 visits each pair once. Two kinds that both have no row give null twice
    // and pass here, which is why the list below separately demands a row that is not null.
    for (int32_t a = KIND_FIRST; a <= KIND_LAST; ++a) {
        for (int32_t b = a + 1; b <= KIND_LAST; ++b) {
            if (kKindTable.family[a] == kKindTable.family[b]) {
                EXPECT_EQ(tool_ops(a), tool_ops(b)) << a << " " << b;
            }
        }
    }
    const int32_t built[] = {KIND_FREE_POINT, KIND_MACRO_POINT, KIND_GRID, KIND_CONTAINER, KIND_SLIDER};
    for (int32_t kind : built)
        EXPECT_NE(tool_ops(kind), nullptr) << kind;
    // Numbers just outside the range on either side must come back as null, and so must kinds that
    // no tool family serves.
    const int32_t without[] = {0, -1, KIND_LAST + 1, KIND_HOST_FIRST, KIND_ACTION, KIND_SEQUENCE, KIND_MACRO};
    for (int32_t kind : without)
        EXPECT_EQ(tool_ops(kind), nullptr) << kind;
    EXPECT_EQ(tool_traits(nullptr), 0u);
}

TEST(ToolFamilyTable, TraitsTellApartTheKindsOfOneFamily)
{
    Figure* fig = fig_new();
    ASSERT_NE(fig, nullptr);
    auto plain = [&](int32_t kind) { return obj_new(obj_record_size(1024, kind), fig->objects, kind, 0, nullptr); };
    struct Case {
        int32_t kind;
        uint64_t has;
        uint64_t lacks;
    };
    const Case cases[] = {
        {KIND_FREE_POINT, TT_DRAG_POINT | TT_FREE_POINT | TT_MOVES_WITH_GROUP, TT_SLIDES},
        {KIND_POINT_INTER, TT_INTERSECTION_POINT, TT_DRAG_POINT | TT_MOVES_ALONE},
        {KIND_MACRO_TEXT, TT_MOVES_WITH_GROUP, TT_PLAIN_TEXT},
        {KIND_CELL_TEXT, TT_CELL_TEXT | TT_PLAIN_TEXT | TT_MAY_BE_CARRIED, TT_MOVES_WITH_GROUP},
        {KIND_CONTAINER, TT_MOVES_ALONE | TT_CARRIES_OTHERS, 0},
        {KIND_ATTACHED_CONTAINER, TT_CARRIES_OTHERS, TT_MOVES_ALONE},
        {KIND_DATA_VIEW, TT_MOVES_ALONE | TT_CARRIES_OTHERS, 0},
        {KIND_MACRO_DATA_VIEW, 0, TT_MOVES_ALONE | TT_CARRIES_OTHERS},
        {KIND_FREE_MEDIA, TT_MOVES_WITH_GROUP, TT_TEMPLATE_SHAPE},
        {KIND_MEDIA_ON_POINT, TT_TEMPLATE_SHAPE, TT_MOVES_WITH_GROUP},
    };
    // The first mask is compared with itself, so all its bits must be set; the second must leave
    // none. A zero in either column makes that half pass trivially, as for KIND_MACRO_DATA_VIEW,
    // where only the absent bits matter.
    for (const Case& c : cases) {
        FigObject* obj = plain(c.kind);
        ASSERT_NE(obj, nullptr) << c.kind;
        EXPECT_EQ(tool_traits(obj) & c.has, c.has) << c.kind;
        EXPECT_EQ(tool_traits(obj) & c.lacks, 0u) << c.kind;
    }
    fig_free(&fig);
}

}  // namespace
