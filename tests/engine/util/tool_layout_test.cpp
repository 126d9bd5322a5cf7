/*
 * Checks tool palettes, which are ordered groups of named entries built from a flat list of names.
 * The name "--" starts a new group, while "-" is an ordinary entry that acts as a separator. Each
 * entry name can be turned into a tool number, with 0 standing for no tool. Layouts built by a
 * test are freed by it; the two built-in palettes are shared and are left alone.
 */
#include "document/tool_layout.h"
#include "kernel/util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Copies a layout into nested vectors through the query functions, so one comparison covers group
// order, entry order and empty groups. Building a string from null is undefined, so this relies on
// each counted entry having a name.
std::vector<std::vector<std::string>> groups_of(const ToolLayout* layout)
{
    std::vector<std::vector<std::string>> groups;
    for (int32_t g = 0; g < tool_layout_group_count(layout); ++g) {
        groups.emplace_back();
        for (int32_t e = 0; e < tool_layout_entry_count(layout, g); ++e)
            groups.back().push_back(tool_layout_entry_name(layout, g, e));
    }
    return groups;
}

using Groups = std::vector<std::vector<std::string>>;

TEST(ToolLayout, BuildSplitsGroupsAtDoubleDash)
{
    const struct {
        std::vector<const char*> names;
        Groups groups;
    } cases[] = {
        { { "a", "--", "--", "b" }, { { "a" }, {}, { "b" } } },
        { { "a", "-", "b", "--", "c" }, { { "a", "-", "b" }, { "c" } } },
        { { "--", "a" }, { {}, { "a" } } },
        { { "a", "", nullptr, "b" }, { { "a", "b" } } }, // nameless entries are skipped
        { {}, { {} } },
    };
    for (const auto& c : cases) {
        // Each "--" opens a group even when nothing precedes or follows it, so n of them give n +
        // 1 groups and an empty list gives one empty group. An empty vector may hand over a null
        // array, so null with count 0 has to be accepted, while null with count 2 is refused
        // below.
        ToolLayout* layout = tool_layout_build(c.names.data(), int32_t(c.names.size()));
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(groups_of(layout), c.groups);
        tool_layout_free(&layout);
        EXPECT_EQ(layout, nullptr);
    }
    EXPECT_EQ(tool_layout_build(nullptr, 2), nullptr);
    const char* one[] = { "a" };
    EXPECT_EQ(tool_layout_build(one, -1), nullptr);
}

TEST(ToolLayout, QueriesOutOfRange)
{
    const char* names[] = { "a", "--", "b" };
    // This gives two groups of one entry each, so group 2 and entry 1 of group 1 are the first
    // positions out of range.
    ToolLayout* layout = tool_layout_build(names, 3);
    EXPECT_EQ(tool_layout_entry_count(layout, 2), 0);
    EXPECT_EQ(tool_layout_entry_count(layout, -1), 0);
    EXPECT_EQ(tool_layout_entry_name(layout, 1, 1), nullptr);
    EXPECT_EQ(tool_layout_entry_name(layout, 2, 0), nullptr);
    EXPECT_EQ(tool_layout_entry_tool(layout, 0, 5), 0);
    EXPECT_EQ(tool_layout_group_count(nullptr), 0);
    EXPECT_EQ(tool_layout_add_to_last_group(layout, ""), 0);
    EXPECT_EQ(tool_layout_add_to_last_group(nullptr, "x"), 0);
    EXPECT_EQ(tool_layout_add_group(nullptr), 0);
    ASSERT_EQ(tool_layout_add_to_last_group(layout, "c"), 1);
    // "c" lands at index 1, directly behind "b", which also shows that the refused empty name left
    // no entry.
    EXPECT_STREQ(tool_layout_entry_name(layout, 1, 1), "c");
    tool_layout_free(&layout);
}

TEST(ToolLayout, GroupGrowsPastItsFirstCapacity)
{
    ToolLayoutGroup* group = tool_layout_new_group();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->entries->capacity, 8);
    // The ninth push is the first that does not fit in 8 slots, and it doubles the array to 16.
    for (int i = 0; i < 9; ++i)
        ASSERT_EQ(ptr_array_push(group->entries, tool_layout_new_entry("x")), 0);
    EXPECT_EQ(group->entries->capacity, 16);
    tool_layout_free_group(&group);
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(tool_layout_new_entry(""), nullptr);
    EXPECT_EQ(tool_layout_new_entry(nullptr), nullptr);
}

TEST(ToolLayout, BuiltInToolPalette)
{
    const ToolLayout* tools = tool_layout_tools();
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(tools, tool_layout_tools()) << "built once and kept";
    // These sizes count separators as entries. They add up to 116, and the 10 breaks between 11
    // groups bring the list to the 126 names checked below.
    const int32_t sizes[] = { 11, 15, 18, 13, 11, 7, 9, 11, 9, 7, 5 };
    const char* first[] = { "pointer_tool", "point_tool", "circle_and_compass_tool",
                            "prism_by_polygon_and_number_tool", "text_tool", "grid_tool",
                            "axial_symetry_tool", "length_tool", "expression_instantiation_tool",
                            "virtual_calculator_tool", "sequence_recording_action" };
    // A hard stop, because the loop below reads exactly 11 groups and would hand null names to
    // std::string if some were absent.
    ASSERT_EQ(tool_layout_group_count(tools), 11);
    int32_t names = 0;
    for (int32_t g = 0; g < 11; ++g) {
        EXPECT_EQ(tool_layout_entry_count(tools, g), sizes[g]) << "group " << g;
        EXPECT_STREQ(tool_layout_entry_name(tools, g, 0), first[g]);
        for (int32_t e = 0; e < tool_layout_entry_count(tools, g); ++e, ++names) {
            const char* name = tool_layout_entry_name(tools, g, e);
            // Every entry but a separator names a tool of the tool table.
            if (std::string(name) == "-")
                EXPECT_EQ(tool_layout_entry_tool(tools, g, e), 0);
            else
                EXPECT_NE(tool_layout_entry_tool(tools, g, e), 0) << name;
        }
    }
    EXPECT_EQ(names + 10, 126) << "the 126 names hold 10 group breaks";
    EXPECT_EQ(tool_layout_entry_tool(tools, 0, 0), 1);
    // Actions have negative numbers and share the lookup with the tools, so a valid entry is
    // recognised by being nonzero, not by being positive.
    EXPECT_EQ(tool_layout_entry_tool(tools, 10, 0), -13);
    EXPECT_STREQ(tool_layout_entry_name(tools, 10, 4), "macro_creation_tool");
    EXPECT_EQ(tool_layout_entry_tool(tools, 10, 4), 136);
}

TEST(ToolLayout, BuiltInActionPalette)
{
    const ToolLayout* actions = tool_layout_actions();
    ASSERT_NE(actions, nullptr);
    const Groups expected = {
        { "next_page_action", "previous_page_action", "goto_page_action", "-", "open_url_action",
          "open_document_action", "-", "print_page_action" },
        { "hideshow_action", "animation_action", "timers_action" },
        { "generic_push_action", "generic_toggle_action" },
    };
    EXPECT_EQ(groups_of(actions), expected);
    // Separators take up an index too: in group 0 the entry at index 3 is "-", not an action.
    EXPECT_EQ(tool_layout_entry_tool(actions, 0, 0), -2);
    EXPECT_EQ(tool_layout_entry_tool(actions, 2, 1), -11);
}

// Gives -1, 0 or 1 by name, and a shorter name precedes a longer one that it begins: "b" before
// "bb". A null entry, name or text answers 1 on either side, so it does not count as a match, but
// the result is then no true ordering.
TEST(ToolLayout, NameCompare)
{
    ToolLayoutEntry* b = tool_layout_new_entry("b");
    ToolLayoutEntry nameless = { nullptr };
    EXPECT_EQ(tool_name_compare(b, "a"), 1);
    EXPECT_EQ(tool_name_compare(b, "b"), 0);
    EXPECT_EQ(tool_name_compare(b, "c"), -1);
    EXPECT_EQ(tool_name_compare(b, "bb"), -1);
    EXPECT_EQ(tool_name_compare(b, nullptr), 1);
    EXPECT_EQ(tool_name_compare(nullptr, "b"), 1);
    EXPECT_EQ(tool_name_compare(&nameless, "b"), 1);
    // The name is a separate block reached through the entry, so it has to be freed first.
    mem_free(b->name);
    mem_free(b);
}

} // namespace
