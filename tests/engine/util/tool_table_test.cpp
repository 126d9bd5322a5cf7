/*
 * Checks the static table that links tool names to command numbers and to a few properties.
 * Structural rules are tested over the whole table, a sample of rows is compared field by field,
 * and tool_id_from_name is tested for known and unknown names. A row added to the table must keep
 * the byte order of names and needs an unused number.
 */
#include "document/tool_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ToolTable, SortedByNameBytesWithUniqueIds)
{
    EXPECT_EQ(kToolTableCount, 144);
    // Comparing neighbours is enough: a strictly rising order also rules out two equal names
    // anywhere in the table.
    for (int32_t i = 1; i < kToolTableCount; ++i)
        EXPECT_LT(std::strcmp(kToolTable[i - 1].name, kToolTable[i].name), 0) << kToolTable[i].name;
    // Numbers do not follow the name order, so each pair has to be compared.
    for (int32_t i = 0; i < kToolTableCount; ++i)
        for (int32_t j = i + 1; j < kToolTableCount; ++j)
            EXPECT_NE(kToolTable[i].command_id, kToolTable[j].command_id) << kToolTable[i].name;
}

TEST(ToolTable, RowsAsTranscribed)
{
    const struct {
        const char* name;
        int32_t id;
        int32_t style_class;
        int32_t offered;
        int32_t one_shot;
    } rows[] = {
        { "pointer_tool", 1, -1, 0, 0 },
        { "text_tool", 27, 9, 1, 0 },
        { "set_point_shape_tool", 32, -1, 1, 0 },
        { "text_zone_tool", 127, 10, 1, 0 },
        { "virtual_calculator_tool", 37, -1, 0, 0 },
        { "free_net_oneclic_tool", 125, 16, 1, 1 },
        { "media_tool", 104, 28, 1, 0 },
        { "sequence_creation_tool", 142, -1, 1, 0 },
        { "next_page_action", -2, -1, 1, 1 },
        { "sequence_recording_action", -13, -1, 1, 1 },
        { "angle_bisector_tool", 52, 1, 1, 0 },
        { "virtual_triangle_draft_tool", 141, -1, 1, 0 },
    };
    for (const auto& r : rows) {
        EXPECT_EQ(tool_id_from_name(r.name), r.id) << r.name;
        const ToolTableRow* row = nullptr;
        // A plain scan finds the row without relying on the lookup under test, which returns only
        // the number.
        for (int32_t i = 0; i < kToolTableCount; ++i)
            if (std::strcmp(kToolTable[i].name, r.name) == 0)
                row = &kToolTable[i];
        ASSERT_NE(row, nullptr) << r.name;
        EXPECT_EQ(row->style_class, r.style_class) << r.name;
        EXPECT_EQ(row->offered, r.offered) << r.name;
        EXPECT_EQ(row->one_shot, r.one_shot) << r.name;
    }
}

TEST(ToolTable, UnknownNamesAreNoTool)
{
    // Matching is exact: a capital letter or a trailing blank makes a name unknown. Both palette
    // marks give 0 as well, which the tool layouts rely on for separators.
    for (const char* name : { "-", "--", "", "Pointer_tool", "pointer_tool ", "zzz", static_cast<const char*>(nullptr) })
        EXPECT_EQ(tool_id_from_name(name), 0) << (name ? name : "<null>");
    // Every row is found by its own name.
    for (int32_t i = 0; i < kToolTableCount; ++i)
        EXPECT_EQ(tool_id_from_name(kToolTable[i].name), kToolTable[i].command_id);
}

} // namespace
