// Label and axis-text records of the figure text: an attached label keeps
// its box centre beside its anchor through a write and a read, older and
// damaged records read to a sound figure.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/io_figure_text.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/glue_kind.h"
#include "objects/text_kind.h"

namespace {

// Turns figures into text and text into figures, and checks where labels and axis texts stand
// afterwards. One test builds a figure, writes it and reads it back; the others read records
// written by hand between an opening tag and the closing one. The built figure is fig and the read
// one is back, which each read() replaces, so objects taken from it last only until the next read.
// Both directions recompute the figure, so positions can be compared at once.
const std::string kOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
// Goes with the label records of six values; those of eight values are read under kOpen.
const std::string kOldOpen = "<rn_figure version=\"1.0.1.200\" format=\"1.0\">";
const std::string kClose = "</rn_figure>";

class LabelRecords : public ::testing::Test {
protected:
    void SetUp() override { fig = fig_new(); }
    void TearDown() override
    {
        fig_free(&fig);
        fig_free(&back);
    }
    static std::string write(Figure* f)
    {
        obj_list_recompute_all(f->objects, nullptr);
        FigureWriteOptions options = {};
        int32_t length = 0;
        char* text = nullptr;
        // A failed write gives an empty string, which the tests catch by looking for a record in
        // the text or by asking that it is not empty.
        if (!io_write_figure(nullptr, &options, f, &length, &text))
            return "";
        // Copied by the length the writer reports, after which its buffer has to be released here.
        std::string out(text, static_cast<size_t>(length));
        mem_free(text);
        return out;
    }
    // Reads the text into a new figure: the reader's answer.
    int read(const std::string& text)
    {
        // Drops the figure of the read before; on a test's first read back is still null.
        fig_free(&back);
        back = fig_new();
        FigureReadOptions options = {};
        const int ok = io_read_figure(back, static_cast<int32_t>(text.size()), text.data(), &options);
        // The reader may hand out a name through the options. No test uses it, so it is released
        // whether or not the read succeeded.
        mem_free(options.name_out);
        obj_list_recompute_all(back->objects, nullptr);
        return ok;
    }
    FigObject* nth(Figure* f, int32_t index)
    {
        // Counts from 0 in list order, which for a read figure is the order of its records: the
        // record with identifier 4 is at index 3. Past the end the answer is null.
        FigObject* obj = f->objects->first;
        for (int32_t i = 0; obj && i < index; ++i)
            obj = obj->next;
        return obj;
    }
    static Vec2 corner(FigObject* text)
    {
        Vec2 at{};
        EXPECT_EQ(obj_get_text_position(text, &at), 1);
        return at;
    }
    static Vec2 centre_from_anchor(FigObject* label)
    {
        Vec2 rel{};
        EXPECT_EQ(obj_get_glue_relative_position(label, &rel), 1);
        return rel;
    }

    Figure* fig = nullptr;
    Figure* back = nullptr;
};

TEST_F(LabelRecords, AnAttachedLabelKeepsItsBoxCentreBesideItsAnchor)
{
    ObjectList* list = fig->objects;
    FigObject* a = obj_create_freepoint(list, -2, 0);
    FigObject* b = obj_create_freepoint(list, 2, 1);
    FigObject* segment = obj_create_segment(list, a, b);
    FigObject* label = obj_create_gluetext(list, 1, &segment);
    ASSERT_EQ(obj_set_text_content(label, "s"), 1);
    ASSERT_EQ(obj_set_text_size(label, 0.7, 0.45), 1);
    const Vec2 asked{0.9, 1.1};
    ASSERT_EQ(obj_set_text_position(label, &asked), 1);
    obj_list_recompute_all(list, nullptr);
    const Vec2 rel = centre_from_anchor(label);
    const Vec2 at = corner(label);
    // Taken before the write, as the place along the segment is stored in the record beside the
    // box centre and has to come back too.
    const double parameter = obj_glue_data(label)->parameter;

    const std::string text = write(fig);
    ASSERT_NE(text.find("create_gluetext("), std::string::npos) << text;
    ASSERT_EQ(read(text), 1);
    FigObject* read_label = nth(back, 3);
    ASSERT_NE(obj_glue_data(read_label), nullptr);
    EXPECT_EQ(obj_text_is_fixed(read_label), 1);
    EXPECT_NEAR(obj_glue_data(read_label)->parameter, parameter, 1e-15);
    const Vec2 read_rel = centre_from_anchor(read_label);
    EXPECT_NEAR(read_rel.x, rel.x, 1e-12);
    EXPECT_NEAR(read_rel.y, rel.y, 1e-12);
    EXPECT_NEAR(corner(read_label).x, at.x, 1e-12);
    EXPECT_NEAR(corner(read_label).y, at.y, 1e-12);
    EXPECT_EQ(write(back), text) << "the read figure writes the same text";

    // Read back, the label still follows its segment.
    const Vec2 moved{-1, 0};
    ASSERT_EQ(obj_move_point(nth(back, 0), &moved, 0), 1);
    obj_list_recompute_all(back->objects, nullptr);
    // The anchor lies at a + parameter * (b - a), so moving a by 1 carries it by 1 - parameter:
    // the full step at a, none at b, and 0.25 for a parameter of 0.75. The label moves with its
    // anchor.
    EXPECT_NEAR(corner(read_label).x, at.x + (1 - parameter), 1e-12);
    EXPECT_NEAR(corner(read_label).y, at.y, 1e-12);
}

TEST_F(LabelRecords, OlderAndFreedRecordsReadTheirPositions)
{
    // With six values the first two are the box corner, kept even when it is far from the point.
    // With eight values an attached label gives its box centre from the anchor instead: (1, 1)
    // plus (0.5, 0.5) is the centre (1.5, 1.5), and less half of 0.6 by 0.4 the corner is (1.2,
    // 1.3). A freed label of eight values still gives its corner.
    struct Case {
        const char* name;
        std::string text;
        Vec2 corner;
        int fixed;
    } const cases[] = {
        {"six values, attached, far from its point", kOldOpen + "k00(1,1,1);k36(2,1,3,4,0.6,0.4,1,\"A\");" + kClose,
         {3, 4}, 1},
        {"six values, freed", kOldOpen + "k00(1,1,1);k36(2,1,-3,4,0.6,0.4,0,\"A\");" + kClose, {-3, 4}, 0},
        {"eight values, freed: parameter and thumb ignored",
         kOpen + "k00(1,1,1);k36(2,1,5,-4,0.6,0.4,0,7,1,\"A\");" + kClose, {5, -4}, 0},
        {"eight values, attached: the centre from the anchor",
         kOpen + "k00(1,1,1);k36(2,1,0.5,0.5,0.6,0.4,1,0,0,\"A\");" + kClose, {1.2, 1.3}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(read(c.text), 1);
        FigObject* label = nth(back, 1);
        EXPECT_EQ(obj_text_is_fixed(label), c.fixed);
        EXPECT_NEAR(corner(label).x, c.corner.x, 1e-12);
        EXPECT_NEAR(corner(label).y, c.corner.y, 1e-12);
        if (!c.fixed) {
            EXPECT_EQ(obj_glue_data(label)->on_thumb, 0);
        }
        // Moved with its point, an attached label keeps its distance; a
        // freed one stays.
        const Vec2 moved{2, 1};
        ASSERT_EQ(obj_move_point(nth(back, 0), &moved, 0), 1);
        obj_list_recompute_all(back->objects, nullptr);
        // The point goes from (1, 1) to (2, 1), so fixed, being 1 or 0, is also the expected shift
        // across.
        EXPECT_NEAR(corner(label).x, c.corner.x + c.fixed, 1e-12);
        EXPECT_NEAR(corner(label).y, c.corner.y, 1e-12);
    }
}

TEST_F(LabelRecords, AParameterOffItsSegmentOrRayLeavesTheLabelUndefined)
{
    // The points are (0, 0) and (2, 0), so 1.5 would put the anchor at x 3 and -0.25 at x -0.5,
    // both off the segment. The ray ends only at its start: -1 is off it, while 7, at x 14, is on
    // it. In the last case the label is freed, so its huge parameter does not count. A defined of
    // -1 means that the read itself must fail.
    struct Case {
        const char* records;
        int defined;
    } const cases[] = {
        {"k00(1,0,0);k00(2,2,0);k14(3,1,2);k36(4,3,0,1,0.6,0.4,1,1.5,0,\"A\");", 0},
        {"k00(1,0,0);k00(2,2,0);k14(3,1,2);k36(4,3,0,1,0.6,0.4,1,-0.25,0,\"A\");", 0},
        {"k00(1,0,0);k00(2,2,0);k13(3,1,2);k36(4,3,0,1,0.6,0.4,1,-1,0,\"A\");", 0},
        {"k00(1,0,0);k00(2,2,0);k13(3,1,2);k36(4,3,0,1,0.6,0.4,1,7,0,\"A\");", 1},
        {"k00(1,0,0);k00(2,2,0);k14(3,1,2);k36(4,3,0,1,0.6,0.4,1,nan,0,\"A\");", -1},
        {"k00(1,0,0);k00(2,2,0);k14(3,1,2);k36(4,3,0,1,0.6,0.4,0,1e308,0,\"A\");", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.records);
        const int ok = read(kOpen + c.records + kClose);
        if (c.defined < 0) {
            EXPECT_EQ(ok, 0) << "a parameter that is no number is refused";
            continue;
        }
        ASSERT_EQ(ok, 1);
        EXPECT_EQ(obj_is_defined(nth(back, 3)), c.defined);
        // An undefined label is still part of the figure and must not stop it from being written.
        EXPECT_FALSE(write(back).empty());
    }
}

TEST_F(LabelRecords, AxisTextsOfRolesOutsideTheTableReadAndStayUndefined)
{
    // 0 and 11 lie just outside the roles 1 to 10, and the last is the largest 32-bit integer.
    // Unlike a parameter that is no number, such a role does not make the read fail; only the text
    // stays undefined and hidden.
    for (const char* role : {"0", "11", "-4", "2147483647"}) {
        SCOPED_TRACE(role);
        const std::string text = kOpen + "k00(1,0,0);k63(2,1,0,0,1,0,0,1);k16(3,2,0);k64(4,2,-5,5,10,10);k36c(5,3,4,1,1,0.5,0.5," +
                                 role + ",\"x\");" + kClose;
        ASSERT_EQ(read(text), 1);
        // Index 4 is the axis text, the fifth record, which names the axis 3 and the grid 4 as its
        // parents.
        EXPECT_EQ(obj_is_defined(nth(back, 4)), 0);
        EXPECT_EQ(obj_axis_text_is_shown(nth(back, 4)), 0);
        EXPECT_FALSE(write(back).empty());
    }
}

}  // namespace
