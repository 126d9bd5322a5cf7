// The labels the construction tools make: a measure's grey preview label,
// a label referring to what it labels, and the nine texts of new axes.
#include <gtest/gtest.h>

#include <string>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/grid.h"
#include "kernel/graph.h"
#include "kernel/object_list.h"
#include "kernel/style_access.h"
#include "kernel/style.h"
#include "objects/text_kind.h"
#include "tools/tool_labels.h"
#include "tools/tool_record.h"

namespace {

// The tools hand over their preview labels through the record, so the tests look for results in
// record->previews and take the objects themselves from the figure's list.
class ToolLabels : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        list = fig->objects;
        record = tool_new(list);
    }
    void TearDown() override
    {
        // The record goes first, as it was made for the figure's list and its previews name
        // objects of that figure.
        tool_free(&record);
        fig_free(&fig);
    }
    Figure* fig = nullptr;
    ObjectList* list = nullptr;
    ToolRecord* record = nullptr;
};

TEST_F(ToolLabels, AMeasureShowsAGreyLabelAsPreview)
{
    FigObject* point = obj_create_freepoint(list, 1, 2);
    ASSERT_EQ(tool_label_measure(point, "AB = 3 cm", record, list), 1);
    ASSERT_EQ(record->previews.count, 1);
    FigObject* label = record->previews.items[0];
    // Having glue data shows that the preview is a label attached to the point and not a free
    // text.
    EXPECT_EQ(obj_glue_data(label) != nullptr, true);
    EXPECT_STREQ(obj_peek_text_content(label), "<FONT face=\"Arial\" size=\"9\">AB = 3 cm</FONT>");
    ObjectStyle style;
    obj_get_style(label, &style);
    EXPECT_EQ(style.pencolor[0], 0.65);
    EXPECT_EQ(style.fillcolor[1], 1.0);
    // A missing object is reported as -1, with no label to place.
    EXPECT_EQ(tool_label_measure(nullptr, "x", record, list), -1);
}

TEST_F(ToolLabels, ANewLabelIsPlacedAndRefersToItsObjects)
{
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 3, 0);
    FigObject* parents[2] = {a, b};
    const Vec2 at{1.5, 1};
    int is_new = 0;
    FigObject* label = tool_new_label(list, 2, parents, &at, &is_new);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(is_new, 1);
    EXPECT_EQ(obj_text_data(label)->x, 1.5);
    // The references follow the order of the parents and are counted from 0.
    ASSERT_EQ(obj_reference_count(label), 2);
    EXPECT_EQ(obj_reference_at(0, label), a);
    EXPECT_EQ(obj_reference_at(1, label), b);
    // With nothing to label, the call returns null and also resets is_new, which still held 1 from
    // the call before.
    EXPECT_EQ(tool_new_label(list, 0, nullptr, &at, &is_new), nullptr);
    EXPECT_EQ(is_new, 0);
}

TEST_F(ToolLabels, NewAxesGetNineTexts)
{
    FigObject* origin = obj_create_freepoint(list, 0, 0);
    FigObject* cs = obj_create_coordsystem_1pt(list, origin);
    ASSERT_NE(cs, nullptr);
    FigObject* x = obj_create_axis(list, cs, 0);
    FigObject* y = obj_create_axis(list, cs, 1);
    ASSERT_EQ(tool_label_axes(record, list, cs, x, y), 1);
    ASSERT_EQ(record->previews.count, 9);
    // The order of the previews is fixed: the x axis's name comes first, in italics, and the text
    // glued to the y axis second.
    EXPECT_STREQ(obj_peek_text_content(record->previews.items[0]),
                 "<FONT face=\"Times New Roman\" size=\"14\"><I>x</I></FONT>");
    EXPECT_EQ(record->previews.items[1]->parents[0], y);
    EXPECT_STREQ(obj_peek_text_content(record->previews.items[5]), "<FONT face=\"Arial\" size=\"9\"></FONT>");
}

}  // namespace

namespace {

TEST_F(ToolLabels, TheTextsOfNewAxesStandAroundTheSystemsGrid)
{
    FigObject* cs = obj_create_coordsystem_1pt(list, obj_create_freepoint(list, 0, 0));
    // tool_label_axes is not given the grid. It has to find it through the coordinate system, so
    // the grid must exist before the call.
    FigObject* grid = obj_create_grid(list, cs);
    const Vec2 corner{-5, 4};
    ASSERT_EQ(obj_set_grid_position(grid, &corner), 1);
    ASSERT_EQ(obj_set_grid_size(grid, 10, 8, 0), 1);
    FigObject* x = obj_create_axis(list, cs, 0);
    FigObject* y = obj_create_axis(list, cs, 1);
    ASSERT_EQ(tool_label_axes(record, list, cs, x, y), 1);
    ASSERT_EQ(record->previews.count, 9);
    FigObject* origin_text = record->previews.items[2];
    // The third text belongs to the origin; its second parent being the grid shows that the grid
    // was found.
    EXPECT_EQ(origin_text->parents[1], grid);
    // Having the right parents is not enough: the text must also get a valid position from them.
    EXPECT_EQ(obj_is_defined(origin_text), 1) << "placed at the origin";
}

}  // namespace
