// The selection's style as the attributes panel sees it: gathered into
// agreeing or mixed slots, written back into every selected object as one
// undo step, or into the current tool's default style.

#include "engine/objindex/objindex_fixture.h"

#include <cstring>
#include <functional>

#include "document/doc_tools.h"
#include "kernel/accessors.h"
#include "kernel/graph.h"
#include "kernel/figure_state.h"
#include "kernel/style_access.h"
#include "document/style_applier.h"
#include "kernel/object_descriptor.h"
#include "kernel/composite_constructors.h"
#include "kernel/kinds/container.h"
#include "kernel/number_constructors.h"
#include "kernel/params.h"
#include "objects/chart_kind.h"
#include "objects/mcq_kind.h"
#include "objects/mcqgroup_kind.h"
#include "objects/rich_text.h"
#include "objects/slider_kind.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"

namespace {

constexpr int32_t kSegmentTool = 46;
constexpr int32_t kTextTool = 27;

class StyleAttributesTest : public ObjIndexTest {
protected:
    void SetUp() override
    {
        ObjIndexTest::SetUp();
        doc_take_all_dirty_flags(doc.get());
    }

    FigObject* shaped_point(double x, double y, int32_t shape)
    {
        FigObject* p = point(x, y);
        ObjectStyle style = {};
        obj_get_style(p, &style);
        style.pointshape = shape;
        EXPECT_EQ(obj_set_style(p, &style), 1);
        return p;
    }
    FigObject* text(FigObject* obj, const char* markup)
    {
        add(obj);
        EXPECT_EQ(txt_set_markup(obj, markup), 1);
        return obj;
    }
    FigObject* free_text(const char* markup) { return text(obj_create_freetext(list), markup); }
    void select(std::initializer_list<FigObject*> objects)
    {
        for (FigObject* obj : objects)
            fig_select_object(fig, obj, 1);
    }
    StyleAttribute gathered(int32_t code)
    {
        EXPECT_EQ(doc_collect_selection_style(doc.get(), 1, 1), 1);
        StyleAttribute attr = {};
        attr.code = code;
        EXPECT_EQ(doc_get_style_attribute(doc.get(), &attr), 1);
        return attr;
    }
    int apply_integer(int32_t code, int32_t value, int with_undo = 1)
    {
        StyleAttribute attr = {};
        attr.code = code;
        attr.value_kind = STYLE_VALUE_INTEGER;
        attr.integer = value;
        return doc_apply_style_attribute(doc.get(), &attr, with_undo);
    }
    // The runs of a tag in the object's markup, as (start, length) pairs.
    std::vector<std::pair<int32_t, int32_t>> runs(FigObject* obj, int tag)
    {
        std::vector<std::pair<int32_t, int32_t>> result;
        TextTree* tree = rtf_new();
        EXPECT_EQ(rtf_parse(tree, obj_peek_text_content(obj)), 1);
        for (const TextRun* run = tree->runs; run; run = run->next)
            if (run->tag == rtf_tags[tag])
                result.emplace_back(run->start, run->length);
        rtf_free(tree);
        return result;
    }
};

// Each case builds its selection on a fresh document, then checks what the
// panel reads or what applying left.
struct StyleCase {
    const char* name;
    std::function<void()> run;
};

TEST_F(StyleAttributesTest, GatheringAndApplyingFollowTheSelection)
{
    const StyleCase cases[] = {
        {"two points of different shapes, then a segment",
         [this] {
             FigObject* p = shaped_point(0, 0, 1);
             FigObject* q = shaped_point(2, 0, 5);
             select({p, q});
             EXPECT_EQ(gathered(STYLE_CODE_POINT_SHAPE).state, 6u);
             EXPECT_EQ(gathered(STYLE_CODE_PEN_SIZE).state, 0u);
             FigObject* s = add(obj_create_segment(list, p, q));
             select({s});
             EXPECT_EQ(gathered(STYLE_CODE_POINT_SHAPE).state, 6u);
             const StyleAttribute pen = gathered(STYLE_CODE_PEN_SIZE);
             EXPECT_EQ(pen.state, 5u);
             ObjectStyle style = {};
             obj_get_style(s, &style);
             EXPECT_EQ(pen.integer, static_cast<int32_t>(style.pensize));
         }},
        {"a stored shape 0 reads 3",
         [this] {
             select({shaped_point(0, 0, 0)});
             const StyleAttribute shape = gathered(STYLE_CODE_POINT_SHAPE);
             EXPECT_EQ(shape.state, 5u);
             EXPECT_EQ(shape.integer, 3);
         }},
        {"a text red on its first half is mixed, opaque black",
         [this] {
             select({free_text("<FC color=\"255 0 0 255\">ab</FC>cd")});
             const StyleAttribute pen = gathered(STYLE_CODE_PEN_COLOR);
             EXPECT_EQ(pen.state, 6u);
             EXPECT_EQ(std::vector<double>(pen.color, pen.color + 4), (std::vector<double>{0, 0, 0, 1}));
         }},
        {"a text red all over reads red",
         [this] {
             select({free_text("<FC color=\"255 0 0 255\">abcd</FC>")});
             const StyleAttribute pen = gathered(STYLE_CODE_PEN_COLOR);
             EXPECT_EQ(pen.state, 5u);
             EXPECT_EQ(std::vector<double>(pen.color, pen.color + 4), (std::vector<double>{1, 0, 0, 1}));
         }},
        {"bold over a partial B run leaves one run over the whole text",
         [this] {
             FigObject* a = free_text("a<B>bc</B>d");
             select({a});
             EXPECT_EQ(gathered(STYLE_CODE_BOLD).state, 6u);
             EXPECT_EQ(apply_integer(STYLE_CODE_BOLD, 1), 1);
             EXPECT_EQ(runs(a, RTF_B), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}}));
             const StyleAttribute bold = gathered(STYLE_CODE_BOLD);
             EXPECT_EQ(bold.state, 5u);
             EXPECT_EQ(bold.integer, 1);
             EXPECT_EQ(apply_integer(STYLE_CODE_BOLD, 0), 1);
             EXPECT_TRUE(runs(a, RTF_B).empty());
         }},
        {"a cell array's style words",
         [this] {
             FigObject* table = add(obj_create_freecellarray(list));
             ASSERT_EQ(table_set_font(table, "Arial", "bold|alignment_right", 12), 1);
             select({table});
             const StyleAttribute align = gathered(STYLE_CODE_ALIGNMENT);
             EXPECT_EQ(align.state, 5u);
             EXPECT_EQ(align.integer, 2);
             EXPECT_EQ(apply_integer(STYLE_CODE_ALIGNMENT, 1), 1);
             EXPECT_STREQ(obj_table_data(table)->font_style, "bold|alignment_center");
             EXPECT_EQ(apply_integer(STYLE_CODE_ALIGNMENT, 0), 1);
             EXPECT_STREQ(obj_table_data(table)->font_style, "bold");
         }},
        {"fonts of texts differ by face, agree on size",
         [this] {
             FigObject* a = free_text("<FONT face=\"Arial\" size=\"12\">ab</FONT>");
             FigObject* b = free_text("<FONT face=\"Times New Roman\" size=\"12.5\">cd</FONT>");
             select({a, b});
             EXPECT_EQ(gathered(STYLE_CODE_FONT_FACE).state, 6u);
             const StyleAttribute size = gathered(STYLE_CODE_FONT_SIZE);
             EXPECT_EQ(size.state, 5u);
             EXPECT_EQ(size.integer, 12);
             StyleAttribute face = {};
             face.code = STYLE_CODE_FONT_FACE;
             face.text = const_cast<char*>("Verdana");
             EXPECT_EQ(doc_apply_style_attribute(doc.get(), &face, 1), 1);
             const StyleAttribute read = gathered(STYLE_CODE_FONT_FACE);
             EXPECT_EQ(read.state, 5u);
             EXPECT_STREQ(read.text, "Verdana");
             // A text without a font of its own takes one over all of it.
             FigObject* plain = free_text("ef");
             fig_select_object(fig, a, 0);
             fig_select_object(fig, b, 0);
             select({plain});
             EXPECT_EQ(gathered(STYLE_CODE_FONT_SIZE).state, 0u);
             EXPECT_EQ(apply_integer(STYLE_CODE_FONT_SIZE, 20), 1);
             EXPECT_EQ(runs(plain, RTF_FONT), (std::vector<std::pair<int32_t, int32_t>>{{0, 2}}));
             const StyleAttribute size_read = gathered(STYLE_CODE_FONT_SIZE);
             EXPECT_EQ(size_read.state, 5u);
             EXPECT_EQ(size_read.integer, 20);
         }},
        {"a pen size beyond the integers stops at their end",
         [this] {
             FigObject* s = add(obj_create_segment(list, point(0, 0), point(1, 0)));
             ObjectStyle style = {};
             obj_get_style(s, &style);
             style.pensize = 1e30;
             ASSERT_EQ(obj_set_style(s, &style), 1);
             select({s});
             const StyleAttribute pen = gathered(STYLE_CODE_PEN_SIZE);
             EXPECT_EQ(pen.state, 5u);
             EXPECT_EQ(pen.integer, INT32_MAX);
         }},
        {"a question's font and style words",
         [this] {
             FigObject* question = add(obj_create_freemcq(list));
             ASSERT_EQ(obj_set_mcq_font(question, "Arial", 18, "italic|righttoleft"), 1);
             select({question});
             EXPECT_STREQ(gathered(STYLE_CODE_FONT_FACE).text, "Arial");
             EXPECT_EQ(gathered(STYLE_CODE_RIGHT_TO_LEFT).integer, 1);
             EXPECT_EQ(apply_integer(STYLE_CODE_BOLD, 1), 1);
             EXPECT_STREQ(obj_mcq_data(question)->font_style, "bold|italic|righttoleft");
             EXPECT_EQ(apply_integer(STYLE_CODE_FONT_SIZE, 24), 1);
             EXPECT_EQ(obj_mcq_data(question)->font_size, 24);
         }},
        {"a question group's font reaches its member texts",
         [this] {
             FigObject* g = add(obj_create_dynamic_mcq(list));
             std::vector<FigObject*> texts;
             for (const char* plain : {"Which one?", "this one"}) {
                 FigObject* member = text(obj_create_dynamicmcq_text(list), "");
                 char* markup = rtf_make_markup("Arial", "", 18, plain);
                 ASSERT_EQ(txt_set_markup(member, markup), 1);
                 mem_free(markup);
                 ASSERT_EQ(obj_link_member(g, member), 1);
                 texts.push_back(member);
             }
             select({g});
             EXPECT_STREQ(gathered(STYLE_CODE_FONT_FACE).text, "Arial");
             EXPECT_EQ(gathered(STYLE_CODE_BOLD).integer, 0);
             EXPECT_EQ(apply_integer(STYLE_CODE_BOLD, 1), 1);
             EXPECT_EQ(runs(texts[0], RTF_B), (std::vector<std::pair<int32_t, int32_t>>{{0, 10}}));
             EXPECT_EQ(runs(texts[1], RTF_B), (std::vector<std::pair<int32_t, int32_t>>{{0, 8}}));
             const StyleAttribute bold = gathered(STYLE_CODE_BOLD);
             EXPECT_EQ(bold.state, 5u);
             EXPECT_EQ(bold.integer, 1);
         }},
        {"no right to left on glue or fraction texts",
         [this] {
             FigObject* p = point(0, 0);
             FigObject* glue = text(obj_create_gluetext(list, 1, &p), "A");
             FigObject* bar = text(obj_create_fractionbar(list), "1");
             select({glue, bar});
             EXPECT_EQ(gathered(STYLE_CODE_RIGHT_TO_LEFT).state, 0u);
             EXPECT_EQ(gathered(STYLE_CODE_BOLD).state, 5u);
             EXPECT_EQ(apply_integer(STYLE_CODE_RIGHT_TO_LEFT, 1), 1);
             EXPECT_TRUE(runs(glue, RTF_RTL).empty());
             EXPECT_TRUE(runs(bar, RTF_RTL).empty());
             FigObject* plain = free_text("abc");
             select({plain});
             EXPECT_EQ(gathered(STYLE_CODE_RIGHT_TO_LEFT).state, 5u);
             EXPECT_EQ(apply_integer(STYLE_CODE_RIGHT_TO_LEFT, 1), 1);
             EXPECT_EQ(runs(plain, RTF_RTL).size(), 1u);
             const StyleAttribute direction = gathered(STYLE_CODE_RIGHT_TO_LEFT);
             EXPECT_EQ(direction.state, 5u);
             EXPECT_EQ(direction.integer, 1);
         }},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.run();
    }
}

// Widget settings, token and container parameters: a container that holds
// a token shows its values but cannot take new ones.
TEST_F(StyleAttributesTest, WidgetAndContainerSettingsFollowTheSelection)
{
    const StyleCase cases[] = {
        {"containers, one holding a token",
         [this] {
             FigObject* empty = add(obj_create_freecontainer(list));
             FigObject* full = add(obj_create_freecontainer(list));
             for (FigObject* c : {empty, full})
                 ASSERT_EQ(obj_set_container_grid(c, 3, 2), 1);
             ASSERT_EQ(obj_set_params("accept=\"a\"", empty), 1);
             ASSERT_EQ(obj_set_params("accept=\"b\"", full), 1);
             obj_set_token_container(point(5, 5), full);
             select({empty, full});
             const StyleAttribute grid = gathered(STYLE_CODE_CONTAINER_GRID);
             EXPECT_EQ(grid.state, 1u);
             EXPECT_EQ(grid.integers[0], 2);
             EXPECT_EQ(grid.integers[1], 3);
             EXPECT_EQ(gathered(STYLE_CODE_CONTAINER_PARAMS).state, 2u);
             fig_select_object(fig, full, 0);
             const StyleAttribute params = gathered(STYLE_CODE_CONTAINER_PARAMS);
             EXPECT_EQ(params.state, 5u);
             EXPECT_STREQ(params.text, "accept=\"a\"");
             StyleAttribute wanted = {};
             wanted.code = STYLE_CODE_CONTAINER_GRID;
             wanted.integers[0] = 4;
             wanted.integers[1] = 5;
             EXPECT_EQ(doc_apply_style_attribute(doc.get(), &wanted, 1), 1);
             int32_t columns = 0, rows = 0;
             ASSERT_EQ(obj_get_container_grid(empty, &columns, &rows), 1);
             EXPECT_EQ(rows, 4);
             EXPECT_EQ(columns, 5);
             EXPECT_EQ(gathered(STYLE_CODE_POINT_SHAPE).state, 0u);
         }},
        {"token parameters of two free points",
         [this] {
             FigObject* p = point(0, 0);
             FigObject* q = point(1, 0);
             for (FigObject* obj : {p, q})
                 ASSERT_EQ(obj_set_params("class=\"a\"", obj), 1);
             select({p, q});
             EXPECT_EQ(doc_collect_selection_style(doc.get(), 1, 0), 1);
             StyleAttribute params = {};
             params.code = STYLE_CODE_TOKEN_PARAMS;
             EXPECT_EQ(doc_get_style_attribute(doc.get(), &params), 1);
             EXPECT_EQ(params.state, 0u);
             params = gathered(STYLE_CODE_TOKEN_PARAMS);
             EXPECT_EQ(params.state, 5u);
             EXPECT_STREQ(params.text, "class=\"a\"");
             StyleAttribute wanted = {};
             wanted.code = STYLE_CODE_TOKEN_PARAMS;
             wanted.text = const_cast<char*>("class=\"b\"");
             EXPECT_EQ(doc_apply_style_attribute(doc.get(), &wanted, 1), 1);
             EXPECT_STREQ(gathered(STYLE_CODE_TOKEN_PARAMS).text, "class=\"b\"");
         }},
        {"animation of free points",
         [this] {
             FigObject* a = point(0, 0);
             FigObject* b = point(1, 1);
             select({a, b});
             const StyleAttribute animated = gathered(STYLE_CODE_ANIMATED);
             ASSERT_EQ(animated.state, 5u);
             EXPECT_EQ(animated.integer, 0);
             EXPECT_EQ(gathered(STYLE_CODE_ANIMATION_VALUE).state, 5u);
             EXPECT_EQ(apply_integer(STYLE_CODE_ANIMATED, 1), 1);
             EXPECT_TRUE(obj_is_animated(fig, a) && obj_is_animated(fig, b));
             StyleAttribute speed = {};
             speed.code = STYLE_CODE_ANIMATION_VALUE;
             speed.reals[0] = 2.5;
             EXPECT_EQ(doc_apply_style_attribute(doc.get(), &speed, 1), 1);
             const StyleAttribute read = gathered(STYLE_CODE_ANIMATION_VALUE);
             EXPECT_EQ(read.state, 5u);
             EXPECT_EQ(read.reals[0], 2.5);
             EXPECT_EQ(gathered(STYLE_CODE_ANIMATED).integer, 1);
         }},
        {"a chart's range and free flag",
         [this] {
             FigObject* table = add(obj_create_freecellarray(list));
             FigObject* chart = add(obj_create_dataview_cellarray(list, table));
             ASSERT_EQ(obj_set_dataview_range(chart, 0, 10), 1);
             select({chart});
             const StyleAttribute range = gathered(STYLE_CODE_CHART_RANGE);
             EXPECT_EQ(range.state, 5u);
             EXPECT_EQ(range.reals[1], 10.0);
             StyleAttribute wanted = {};
             wanted.code = STYLE_CODE_CHART_RANGE;
             wanted.reals[0] = 2;
             wanted.reals[1] = 8;
             EXPECT_EQ(doc_apply_style_attribute(doc.get(), &wanted, 1), 1);
             const StyleAttribute read = gathered(STYLE_CODE_CHART_RANGE);
             EXPECT_EQ(read.reals[0], 2.0);
             EXPECT_EQ(read.reals[1], 8.0);
         }},
        {"a timer runs or stands still",
         [this] {
             FigObject* timer = add(obj_create_freesymbolicnumber(list, "timer"));
             select({timer});
             const StyleAttribute runs_now = gathered(STYLE_CODE_TIMER_RUNS);
             EXPECT_EQ(runs_now.state, 5u);
             EXPECT_EQ(runs_now.integer, 1);
             EXPECT_EQ(apply_integer(STYLE_CODE_TIMER_RUNS, 0), 1);
             EXPECT_TRUE(obj_is_timer_frozen(fig, timer));
             EXPECT_EQ(gathered(STYLE_CODE_TIMER_RUNS).integer, 0);
         }},
        {"a slider's range",
         [this] {
             FigObject* slider = add(obj_create_freeslider(list));
             select({slider});
             EXPECT_EQ(gathered(STYLE_CODE_SLIDER_RANGE).state, 5u);
             StyleAttribute wanted = {};
             wanted.code = STYLE_CODE_SLIDER_RANGE;
             wanted.reals[0] = -3;
             wanted.reals[1] = 12;
             EXPECT_EQ(doc_apply_style_attribute(doc.get(), &wanted, 1), 1);
             double low = 0, high = 0;
             ASSERT_EQ(obj_get_slider_range(slider, &low, &high), 1);
             EXPECT_EQ(low, -3.0);
             EXPECT_EQ(high, 12.0);
             fig_set_object_editlock(fig, slider, 1);
             ASSERT_EQ(doc_set_locked(doc.get(), 1), 1);
             EXPECT_EQ(gathered(STYLE_CODE_SLIDER_RANGE).state, 0u);
         }},
    };
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.run();
    }
}

// The whole change is one undo step, and undoing it gives back the figure
// exactly as it was.
TEST_F(StyleAttributesTest, ApplyingIsOneUndoStepRestoredByteForByte)
{
    FigObject* p = shaped_point(0, 0, 1);
    FigObject* q = shaped_point(2, 0, 2);
    FigObject* s = add(obj_create_segment(list, p, q));
    FigObject* a = free_text("a<B>bc</B>d");
    for (FigObject* obj : {p, q, s, a})
        obj_assign_id(list, obj);
    select({p, q, s, a});
    doc_clear_history(doc.get());
    const std::string before = figure_text();
    ASSERT_EQ(doc_collect_selection_style(doc.get(), 1, 0), 1);
    StyleAttribute red = {};
    red.code = STYLE_CODE_PEN_COLOR;
    red.value_kind = STYLE_VALUE_COLOR;
    red.color[0] = red.color[3] = 1;
    EXPECT_EQ(doc_apply_style_attribute(doc.get(), &red, 1), 1);
    EXPECT_EQ(doc_take_all_dirty_flags(doc.get()) & DIRTY_SELECTION_VALUES, uint32_t(DIRTY_SELECTION_VALUES));
    ObjectStyle style = {};
    obj_get_style(s, &style);
    EXPECT_EQ(style.pencolor[0], 1.0);
    EXPECT_EQ(runs(a, RTF_FC), (std::vector<std::pair<int32_t, int32_t>>{{0, 4}}));
    ASSERT_NE(figure_text(), before);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(), before);
    EXPECT_EQ(doc_can_undo(doc.get()), 0);
    // The undo rebuilt the objects: what was gathered before names none of them.
    EXPECT_EQ(doc_apply_style_attribute(doc.get(), &red, 1), 1);
    EXPECT_EQ(figure_text(), before);
}

TEST_F(StyleAttributesTest, ASegmentToolChangesTheLineDefaultStyleOnly)
{
    FigObject* p = shaped_point(0, 0, 1);
    select({p});
    ASSERT_EQ(doc_select_tool(doc.get(), kSegmentTool, -1, nullptr), 1);
    doc_clear_history(doc.get());
    doc_take_all_dirty_flags(doc.get());
    const std::string before = figure_text();
    DocStyleSlot lines = doc->default_styles[1];
    EXPECT_EQ(apply_integer(STYLE_CODE_PEN_SIZE, 7), 1);
    EXPECT_EQ(doc->default_styles[1].pensize, 7);
    lines.pensize = 7;
    EXPECT_EQ(std::memcmp(&doc->default_styles[1], &lines, sizeof lines), 0);
    EXPECT_EQ(figure_text(), before);
    EXPECT_EQ(doc_can_undo(doc.get()), 0);
    EXPECT_EQ(doc_take_all_dirty_flags(doc.get()), uint32_t(DIRTY_SELECTION_VALUES));

    StyleAttribute read = {};
    read.code = STYLE_CODE_PEN_SIZE;
    EXPECT_EQ(doc_get_style_attribute(doc.get(), &read), 1);
    EXPECT_EQ(read.state, 5u);
    EXPECT_EQ(read.integer, 7);

    // Lines take no bold: nothing changes, yet the call answers and signals.
    const std::string markup = doc->default_text_markup ? doc->default_text_markup : "";
    EXPECT_EQ(apply_integer(STYLE_CODE_BOLD, 1), 1);
    EXPECT_EQ(doc->default_text_markup ? doc->default_text_markup : "", markup);
    EXPECT_EQ(doc_take_all_dirty_flags(doc.get()), uint32_t(DIRTY_SELECTION_VALUES));
    read = {};
    read.code = STYLE_CODE_BOLD;
    EXPECT_EQ(doc_get_style_attribute(doc.get(), &read), 1);
    EXPECT_EQ(read.state, 0u);
}

// A few rows of the table of what each tool's default style takes.
TEST_F(StyleAttributesTest, EachToolShowsTheAttributesItsObjectsTake)
{
    const struct {
        int32_t tool;
        int32_t code;
        uint32_t state;
    } cases[] = {
        {38, STYLE_CODE_POINT_SHAPE, 5},  {38, STYLE_CODE_PEN_SIZE, 0},   {46, STYLE_CODE_ARROW_SHAPE, 5},
        {53, STYLE_CODE_FILLED, 5},       {53, STYLE_CODE_ARROW_SHAPE, 0}, {47, STYLE_CODE_FILL_COLOR, 0},
        {27, STYLE_CODE_FONT_SIZE, 5},    {27, STYLE_CODE_PEN_SIZE, 0},   {132, STYLE_CODE_ARROW_SHAPE, 5},
        {113, STYLE_CODE_POINT_SHAPE, 5}, {111, STYLE_CODE_PEN_SIZE, 0},  {111, STYLE_CODE_FILLED, 5},
        {27, STYLE_CODE_RIGHT_TO_LEFT, 0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(doc_select_tool(doc.get(), c.tool, -1, nullptr), 1) << c.tool;
        StyleAttribute attr = {};
        attr.code = c.code;
        attr.state = 0xFF;
        EXPECT_EQ(doc_get_style_attribute(doc.get(), &attr), 1) << c.tool << " " << c.code;
        EXPECT_EQ(attr.state, c.state) << c.tool << " " << c.code;
    }
}

TEST_F(StyleAttributesTest, ATextToolAppendsAndRemovesStyleWords)
{
    ASSERT_EQ(doc_select_tool(doc.get(), kTextTool, -1, nullptr), 1);
    ASSERT_EQ(doc_set_default_text_markup(doc.get(), "italic "), 1);
    EXPECT_EQ(apply_integer(STYLE_CODE_BOLD, 1), 1);
    EXPECT_EQ(apply_integer(STYLE_CODE_BOLD, 1), 1);
    EXPECT_STREQ(doc->default_text_markup, "italic bold bold ");
    StyleAttribute read = {};
    read.code = STYLE_CODE_BOLD;
    EXPECT_EQ(doc_get_style_attribute(doc.get(), &read), 1);
    EXPECT_EQ(read.state, 5u);
    EXPECT_EQ(read.integer, 1);
    EXPECT_EQ(apply_integer(STYLE_CODE_BOLD, 0), 1);
    EXPECT_STREQ(doc->default_text_markup, "italic   ");

    EXPECT_EQ(apply_integer(STYLE_CODE_ALIGNMENT, 2), 1);
    EXPECT_EQ(apply_integer(STYLE_CODE_ALIGNMENT, 1), 1);
    EXPECT_STREQ(doc->default_text_markup, "italic    alignment_center ");
    read = {};
    read.code = STYLE_CODE_ALIGNMENT;
    EXPECT_EQ(doc_get_style_attribute(doc.get(), &read), 1);
    EXPECT_EQ(read.integer, 1);
}

TEST_F(StyleAttributesTest, MissingArgumentsAndAnEmptySelection)
{
    StyleAttribute attr = {};
    attr.code = STYLE_CODE_POINT_SHAPE;
    EXPECT_EQ(doc_collect_selection_style(nullptr, 1, 1), 1);
    EXPECT_EQ(doc_get_style_attribute(nullptr, &attr), 0);
    EXPECT_EQ(doc_get_style_attribute(doc.get(), nullptr), 0);
    EXPECT_EQ(doc_apply_style_attribute(nullptr, &attr, 1), 0);
    EXPECT_EQ(style_applier_collect(nullptr, 1, 1), 0);
    EXPECT_EQ(style_applier_collect(doc->style_applier, 1, 1), 0);
    EXPECT_EQ(style_applier_apply(doc->style_applier, &attr), 0);
    attr.code = 25;
    EXPECT_EQ(doc_get_style_attribute(doc.get(), &attr), 0);
    attr.code = 0;
    EXPECT_EQ(doc_get_style_attribute(doc.get(), &attr), 0);
    // A tool that builds nothing styled has no default style to show.
    ASSERT_EQ(doc_select_tool(doc.get(), 17, -1, nullptr), 1);
    attr.code = STYLE_CODE_POINT_SHAPE;
    EXPECT_EQ(doc_get_style_attribute(doc.get(), &attr), 0);
    EXPECT_EQ(doc_apply_style_attribute(doc.get(), &attr, 1), 0);
}

TEST(StyleWords, ReadAndBuiltInTheirFixedOrder)
{
    EXPECT_EQ(style_words_alignment(nullptr), 0);
    EXPECT_EQ(style_words_alignment("alignment_left|alignment_right"), 0);
    EXPECT_EQ(style_words_alignment("alignment_right|alignment_center"), 2);
    EXPECT_EQ(style_words_alignment("alignment_justify"), 3);
    char* words = style_words_build(1, 0, 1, 1, 3);
    EXPECT_STREQ(words, "bold|underline|righttoleft|alignment_justify");
    mem_free(words);
    words = style_words_build(0, 0, 0, 0, 0);
    EXPECT_STREQ(words, "");
    mem_free(words);
}

}  // namespace
