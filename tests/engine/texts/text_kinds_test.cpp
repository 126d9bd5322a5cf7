// The text kinds: their boxes and floors, the number a zone reads from its
// text, cell texts kept in their cell, and which objects a label accepts.
#include <gtest/gtest.h>

#include <string>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/setters.h"
#include "formats/io_figure_text.h"
#include "kernel/figure.h"
#include "kernel/util.h"
#include "objects/mcqgroup_kind.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"
#include "objects/text_values.h"
#include "support/kernel_fixture.h"

namespace {

using TextKinds = KernelTest;

// An ASSERT in a void helper returns from the helper only, so a failed size read does not stop the
// test that called it.
void expect_size(FigObject* text, double w, double h)
{
    // No expected size is negative, so a getter that reports success without writing cannot pass,
    // not even where 0 by 0 is expected.
    double gw = -1, gh = -1;
    ASSERT_EQ(obj_get_text_size(text, &gw, &gh), 1);
    EXPECT_DOUBLE_EQ(gw, w);
    EXPECT_DOUBLE_EQ(gh, h);
}

// A note raises a too small size to 0.25 by 0.45 and still answers 1, while a negative side is
// refused with 0 and leaves the stored size alone. A free text has no such floor in
// obj_set_text_size, only in obj_set_text_box_size.
TEST_F(TextKinds, BoxesKeepTheirFloors)
{
    FigObject* note = obj_create_freetext_note(list);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(obj_set_text_size(note, 0.1, 0.1), 1);
    expect_size(note, 0.25, 0.45);
    EXPECT_EQ(obj_set_text_size(note, -1, 2), 0) << "a negative size is refused";
    expect_size(note, 0.25, 0.45);

    FigObject* text = obj_create_freetext(list);
    EXPECT_EQ(obj_set_text_size(text, 0.1, 0.05), 1);
    expect_size(text, 0.1, 0.05);
    // Each side is raised on its own: 0.2 becomes 0.25 and 0.3 becomes 0.45. The plain size getter
    // must then report the same box.
    EXPECT_EQ(obj_set_text_box_size(text, 0.2, 0.3), 1);
    double fw = 0, fh = 0;
    ASSERT_EQ(obj_get_text_box_size(text, &fw, &fh), 1);
    EXPECT_EQ(fw, 0.25);
    EXPECT_EQ(fh, 0.45);
    expect_size(text, 0.25, 0.45);
}

// One zone takes all the texts in turn, so the rows also cover the way back: "2+3" follows "-5"
// and must drop the number read before. "pi" is expected as value 1 with type NUMBER_PI, not as
// 3.14159.
TEST_F(TextKinds, AZoneIsANumberWhileItsTextReadsAsOne)
{
    FigObject* zone = obj_create_freetext_zone(list);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(obj_text_zone_is_number(zone), 0) << "an empty zone";
    struct Case {
        const char* text;
        int is_number;
        double value;
        int32_t value_type;
    } const cases[] = {
        {"12", 1, 12, NUMBER_PLAIN},
        {"pi", 1, 1, NUMBER_PI},
        {"-5", 1, -5, NUMBER_PLAIN},
        {"2+3", 0, 0, NUMBER_PLAIN},
        {"word", 0, 0, NUMBER_PLAIN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_EQ(obj_set_text_content(zone, c.text), 1);
        EXPECT_EQ(obj_text_zone_is_number(zone), c.is_number);
        const ZoneTextData* z = obj_zone_data(zone);
        EXPECT_EQ(z->value.decimals, 2) << "the decimals survive every reading";
        // For a text that is no number only the status is checked; the value and type in those
        // rows are fillers.
        if (c.is_number) {
            EXPECT_EQ(z->value.status, NUMBER_ORDINARY);
            EXPECT_DOUBLE_EQ(z->value.value, c.value);
            EXPECT_EQ(z->value.value_type, c.value_type);
        } else {
            EXPECT_EQ(z->value.status, NUMBER_UNDEFINED);
        }
    }
}

// The table, row and column identify a cell text: asking for row 1, column 2 again returns the
// same object, row 2, column 1 gives another, and a negative row gives null.
TEST_F(TextKinds, ACellTextStaysInItsCellAndIsOneTextPerCell)
{
    FigObject* table = obj_create_freecellarray(list);
    FigObject* cell = obj_create_celltext(list, table, 1, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(obj_create_celltext(list, table, 1, 2), cell);
    EXPECT_NE(obj_create_celltext(list, table, 2, 1), cell);
    EXPECT_EQ(obj_create_celltext(list, table, -1, 0), nullptr);
    const Vec2 to{5, 5};
    // The move is answered with 1 although it has no lasting effect, so the return value does not
    // tell whether the text went to the point.
    EXPECT_EQ(obj_set_text_position(cell, &to), 1);
    // A table whose font nobody measures has bands of no size: the cell
    // sits at its corner, whatever it was moved to.
    EXPECT_EQ(obj_text_data(cell)->x, 0.0);
    EXPECT_EQ(obj_text_data(cell)->y, 0.0);
    int32_t column = 0, row = 0;
    // The getter hands out the column first, while obj_create_celltext takes the row first; 1, 2
    // at creation comes back as column 2, row 1.
    ASSERT_EQ(obj_get_cell_text_location(cell, &column, &row), 1);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(row, 1);
    EXPECT_EQ(obj_text_is_fixed(cell), 1);
    EXPECT_EQ(obj_cell_text_flag(cell), 0) << "a cell of no size is not shown";
    // The pick surrounds the origin, where the cell sits, so position alone cannot explain the
    // miss.
    WorldRect pick{-0.1, -0.1, 0.1, 0.1};
    HitPart hit{};
    EXPECT_EQ(obj_hit_part(&pick, cell, &hit), 0) << "a cell not shown is never hit";
}

// A label is accepted or refused on its whole parent list: a group alone is refused, but the same
// group together with a point is accepted.
TEST_F(TextKinds, LabelsAcceptTheObjectsTheyCanLabel)
{
    FigObject* point = obj_create_freepoint(list, 0, 0);
    FigObject* zone = obj_create_freetext_zone(list);
    FigObject* mcq_group = object(KIND_MCQ_GROUP, sizeof(McqGroupData));
    FigObject* group = obj_create_group(list);
    struct Case {
        const char* what;
        // The arrays behind these lists live as long as cases because the struct is an aggregate
        // initialised with braces. With a constructor taking the list, they would be gone before
        // the loop reads them.
        std::initializer_list<FigObject*> parents;
        bool accepted;
    } const cases[] = {
        {"a point", {point}, true},
        {"a text zone", {zone}, false},
        {"a question group alone", {mcq_group}, true},
        {"a group alone", {group}, false},
        {"a group and a point", {group, point}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigObject* label = obj_create_gluetext(list, static_cast<int32_t>(c.parents.size()), c.parents.begin());
        EXPECT_EQ(label != nullptr, c.accepted);
    }
    EXPECT_EQ(obj_create_gluetext(list, 0, nullptr), nullptr);
    // Without the figure's drawable service an equal label is reused.
    ObjectList* bare = obj_list_new();
    FigObject* p = obj_create_freepoint(bare, 0, 0);
    FigObject* first = obj_create_gluetext(bare, 1, &p);
    EXPECT_EQ(obj_create_gluetext(bare, 1, &p), first);
    // This list was made here and not by the fixture, so it is released here, after the last
    // comparison of its objects.
    obj_list_free(&bare);
}

// The role is part of what identifies an axis text: role 3 asked twice gives one object, role 4
// another. Two points in place of the axis and the grid give null.
TEST_F(TextKinds, AxisTextsNeedAnAxisOrAGridAndKeepOneTextPerRole)
{
    FigObject* axis = object(KIND_AXIS, 1024);
    FigObject* grid = object(KIND_GRID, 1024);
    FigObject* point = obj_create_freepoint(list, 0, 0);
    FigObject* text = obj_create_axistext(list, axis, grid, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(obj_create_axistext(list, axis, grid, 3), text);
    EXPECT_NE(obj_create_axistext(list, axis, grid, 4), text);
    EXPECT_EQ(obj_create_axistext(list, point, point, 1), nullptr);
    // Without a real grid the text cannot be placed, so it stays undefined
    // and only its stored role tells it apart.
    int32_t role = 0;
    EXPECT_EQ(obj_get_axis_text_role(text, &role), 0);
    // The role is read straight from the kind data, because the getter answers 0 for an undefined
    // text.
    EXPECT_EQ(static_cast<AxisTextData*>(obj_kind_data(text))->role, 3);
}

// The box spans 0 to 4 across and 0 to 2 up, so corner 2 is (4, 2), edge 0 the side y = 0 and edge
// 3 the side x = 0.
TEST_F(TextKinds, TheBoxIsHitByCornerEdgeAndInside)
{
    FigObject* text = obj_create_freetext(list);
    const Vec2 at{0, 0};
    obj_set_text_position(text, &at);
    obj_set_text_size(text, 4, 2);
    struct Case {
        double x, y;
        int32_t part, index;
    } const cases[] = {
        {4, 2, TEXT_HIT_CORNER, 2},
        {2, 0, TEXT_HIT_EDGE, 0},
        {0, 1, TEXT_HIT_EDGE, 3},
        {2, 1, TEXT_HIT_INSIDE, 0},
        {5, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // The pick reaches 0.05 to each side, so at (4, 2) it also touches two edges and the
        // inside, and the corner must win; at (2, 0) the edge must win over the inside. At (5, 1)
        // it starts at x = 4.95 and misses the box.
        WorldRect pick{c.x - 0.05, c.y - 0.05, c.x + 0.05, c.y + 0.05};
        HitPart hit{};
        EXPECT_EQ(obj_hit_part(&pick, text, &hit), c.part ? 1 : 0);
        EXPECT_EQ(hit.part, c.part);
        EXPECT_EQ(hit.index1, c.index);
    }
}

// The expected anchors are the lower left corner of a 2 by 1 box. A zero offset centres that axis:
// 10 - 1 = 9 and 10 - 0.5 = 9.5. Offset (0, -1) puts the top at 9, so y is 8; offset (-1, 0) puts
// the right side at 9, so x is 7.
TEST_F(TextKinds, AlignedPlacementPutsTheFacingSideAtTheOffset)
{
    FigObject* text = obj_create_freetext(list);
    obj_set_text_size(text, 2, 1);
    const Vec2 point{10, 10};
    struct Case {
        Vec2 offset;
        Vec2 anchor;
    } const cases[] = {
        {{0, 0}, {9, 9.5}},
        {{0, -1}, {9, 8}},
        {{0, 1}, {9, 11}},
        {{-1, 0}, {7, 9.5}},
        {{1, 0}, {11, 9.5}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(txt_set_position_aligned(text, &c.offset, &point), 1);
        Vec2 at{};
        obj_get_text_position(text, &at);
        EXPECT_DOUBLE_EQ(at.x, c.anchor.x);
        EXPECT_DOUBLE_EQ(at.y, c.anchor.y);
    }
}

TEST_F(TextKinds, CopiesOwnTheirMarkupAndFreeingEmptiesTheBox)
{
    FigObject* a = obj_create_freetext_note(list);
    FigObject* b = obj_create_freetext_note(list);
    obj_set_text_content(a, "<B>x</B>");
    obj_set_text_size(a, 3, 2);
    ASSERT_EQ(obj_copy_data_by_kind(b, a), 1);
    EXPECT_STREQ(obj_peek_text_content(b), "<B>x</B>");
    // Equal characters at different addresses show that the copy has its own markup; with a shared
    // pointer, freeing one text would leave the other with a dangling one.
    EXPECT_NE(obj_peek_text_content(b), obj_peek_text_content(a));
    expect_size(b, 3, 2);
    ASSERT_EQ(obj_free_kind_data(b), 1);
    EXPECT_EQ(obj_peek_text_content(b), nullptr);
    // Freeing bypasses the note's floor: the box is 0 by 0, not 0.25 by 0.45.
    expect_size(b, 0, 0);
}

TEST_F(TextKinds, TheWriterLeavesOutATextEmptiedInTheEditorAndEmptyCells)
{
    FigObject* table = obj_create_freecellarray(list);
    const char* words = "<FONT face=\"Arial\" size=\"18\">a</FONT>";
    const char* nothing = "<FONT face=\"Arial\" size=\"18\"></FONT>";
    FigObject* empty_free = obj_create_freetext(list);
    FigObject* edited_empty = obj_create_freetext(list);
    FigObject* edited_full = obj_create_freetext(list);
    FigObject* cell = obj_create_celltext(list, table, 0, 0);
    FigObject* named_cell = obj_create_celltext(list, table, 0, 1);
    FigObject* scripted_cell = obj_create_celltext(list, table, 0, 2);
    FigObject* full_cell = obj_create_celltext(list, table, 0, 3);
    // Both texts hold the same empty markup, so only being the edited text can explain why one is
    // written and the other is not.
    for (FigObject* t : {empty_free, edited_empty})
        ASSERT_EQ(txt_set_markup(t, nothing), 1);
    ASSERT_EQ(txt_set_markup(edited_full, words), 1);
    // A cell text shows what its table holds in its cell, even before it
    // is computed.
    ASSERT_EQ(txt_set_markup(cell, words), 1);
    // Columns 0 to 2 are emptied in the table and column 3 gets words. The text of column 3
    // receives no markup of its own, so it counts as full through the table alone.
    for (int32_t column = 0; column < 3; ++column)
        ASSERT_EQ(table_set_cell(table, 0, column, nothing), 1);
    ASSERT_EQ(table_set_cell(table, 0, 3, words), 1);
    // A name or a script is enough to have an empty cell written, so these two cells differ from
    // the first in one thing each.
    ASSERT_EQ(obj_set_name(named_cell, "B1"), 1);
    *obj_action_script_holder(scripted_cell) = str_dup("onClick();");

    FigureWriteFilterData filter = {};
    filter.fig = fig;
    const struct {
        const char* what;
        FigObject* obj;
        FigObject* edited;
        int written;
    } rows[] = {
        {"an empty free text", empty_free, nullptr, 1},
        {"an empty text being edited", edited_empty, edited_empty, 0},
        {"a text being edited", edited_full, edited_full, 1},
        {"an empty cell", cell, nullptr, 0},
        {"an empty cell with a name", named_cell, nullptr, 1},
        {"an empty cell with a script", scripted_cell, nullptr, 1},
        {"a cell with text", full_cell, nullptr, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        // The edited text is set on the figure before the call, since the filter record carries
        // only the figure.
        fig->edit_text = r.edited;
        EXPECT_EQ(io_write_filter(r.obj, &filter), r.written);
    }
    // Leaves the figure with no edited text even if a row added at the end names one.
    fig->edit_text = nullptr;
}

}  // namespace
