// Figures written as text and read back: the same text again, byte for
// byte, in both name forms; damaged texts refused without leaving anything
// behind.
#include "figtext_fixture.h"

#include <cstring>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/snapshots.h"
#include "kernel/figure_state.h"
#include "kernel/object_kinds.h"
#include "kernel/setters.h"

namespace {

// Owns one figure for the length of a scope, so it is freed even when an ASSERT leaves the test
// early. Don't copy a holder: both copies would free the same figure.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

// The search goes on after the inserted text, so a replacement that contains the searched string
// is not replaced again. The searched string must not be empty, as it would match at each position
// and the loop would not end.
std::string replace_all(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Carries no state of its own; the parameter is one sample figure, whose build function each test
// runs on a new figure.
class FigureRoundTrip : public ::testing::TestWithParam<SampleFigure> {};

TEST_P(FigureRoundTrip, WrittenReadAndWrittenAgainIsTheSameText)
{
    for (int short_codes : {0, 1}) {
        SCOPED_TRACE(short_codes ? "short codes" : "long names");
        FigureHolder original;
        GetParam().build(original.fig);
        // The last argument assigns identifiers before writing. The copies below are written
        // without it, so their identifiers have to come from the text they read.
        std::string first = figure_text(original.fig, short_codes, 1);
        ASSERT_FALSE(first.empty());

        FigureHolder copy;
        ASSERT_EQ(read_into(copy.fig, first), 1) << first;
        EXPECT_EQ(object_count(copy.fig), object_count(original.fig));
        EXPECT_EQ(figure_text(copy.fig, short_codes), first);

        // The older tag name reads the same.
        FigureHolder older;
        // The replacement changes the opening and the closing tag alike. The result is compared
        // with the first text, so a figure read under the older name is written under the current
        // one.
        ASSERT_EQ(read_into(older.fig, replace_all(first, "rn_figure", "tz_figure")), 1);
        EXPECT_EQ(figure_text(older.fig, short_codes), first);
    }
}

// The first write assigns the identifiers and the second relies on their staying on the objects,
// so keep the long form first. The copy, read from the long form, is then written short and has to
// give the same identifiers, numbers and order.
TEST_P(FigureRoundTrip, LongAndShortFormsReadAlike)
{
    FigureHolder original;
    GetParam().build(original.fig);
    std::string long_form = figure_text(original.fig, 0, 1);
    std::string short_form = figure_text(original.fig, 1);
    FigureHolder copy;
    ASSERT_EQ(read_into(copy.fig, long_form), 1);
    EXPECT_EQ(figure_text(copy.fig, 1), short_form);
}

// The sample's name becomes part of the test's name, so names in the table must be unique and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Samples, FigureRoundTrip, ::testing::ValuesIn(kSampleFigures),
                         [](const ::testing::TestParamInfo<SampleFigure>& info) { return info.param.name; });

TEST(FigureText, LongNamesBreakLinesAndShortCodesDoNot)
{
    // Searching backwards from position 0 can match at the very start alone, which makes these
    // checks "begins with" tests.
    FigureHolder h;
    build_points_and_lines(h.fig);
    std::string long_form = figure_text(h.fig, 0);
    std::string short_form = figure_text(h.fig, 1);
    EXPECT_EQ(long_form.rfind("<rn_figure version=\"1.0.1.240\" format=\"1.0\">\r\ncreate_freepoint(1,", 0), 0u)
        << long_form.substr(0, 80);
    EXPECT_NE(long_form.find(");\r\ncreate_"), std::string::npos);
    EXPECT_NE(long_form.find("</rn_figure>\r\n"), std::string::npos);
    // The search covers the whole text, including the settings written along with the figure, so
    // those may not hold a line break either.
    EXPECT_EQ(short_form.find('\n'), std::string::npos);
    EXPECT_EQ(short_form.rfind("<rn_figure version=\"1.0.1.240\" format=\"1.0\">k00(1,", 0), 0u);
}

TEST(FigureText, EveryObjectComesAfterWhatItIsBuiltOn)
{
    // Built objects moved ahead of their parents in the list still come
    // after them in the text.
    FigureHolder h;
    ObjectList* l = h.fig->objects;
    FigObject* a = obj_create_freepoint(l, 0, 0);
    FigObject* b = obj_create_freepoint(l, 2, 0);
    FigObject* s = obj_create_segment(l, a, b);
    // The list order no longer fits the dependencies. The numbers in the text are given as records
    // are written, so the ends get 1 and 2 and the segment gets 3 wherever it stands in the list.
    obj_list_move_before(a, s, l);
    std::string text = figure_text(h.fig, 1);
    EXPECT_NE(text.find("k00(1,0,0);k00(2,2,0);k14(3,1,2);"), std::string::npos) << text;
    FigureHolder copy;
    ASSERT_EQ(read_into(copy.fig, text), 1);
}

// The midpoint of (0,0) and (2,1) is (1,0.5). With the segment alone selected, the text holds that
// position as free point 1, the other end as free point 2 and the segment as 3; the point at (0,0)
// is not needed.
TEST(FigureText, SelectionWritesUnselectedEndPointsAsFreePoints)
{
    FigureHolder h;
    ObjectList* l = h.fig->objects;
    FigObject* a = obj_create_freepoint(l, 0, 0);
    FigObject* b = obj_create_freepoint(l, 2, 1);
    FigObject* m = obj_create_pt_mid2pts(l, a, b);
    FigObject* s = obj_create_segment(l, m, b);
    fig_init_all_object_states(h.fig);
    fig_select_object(h.fig, s, 1);
    obj_list_recompute_all(l, nullptr);

    FigureWriteOptions options = {};
    options.short_codes = 1;
    options.selection_only = 1;
    int32_t length = 0;
    char* text = nullptr;
    ASSERT_EQ(io_write_figure(nullptr, &options, h.fig, &length, &text), 1);
    std::string written(text, static_cast<size_t>(length));
    mem_free(text);
    // The midpoint cannot stand without its parents but a point can be
    // written free: both ends become free points.
    EXPECT_NE(written.find("k00(1,1,0.5);k00(2,2,1);k14(3,1,2);"), std::string::npos) << written;

    // Now the midpoint is kept as a construction: its parents are written as 1 and 2, and it
    // follows as record 3 built on them.
    options.build_from_parents = 1;
    ASSERT_EQ(io_write_figure(nullptr, &options, h.fig, &length, &text), 1);
    written.assign(text, static_cast<size_t>(length));
    // Each successful write hands back a new buffer that the caller must free; the first was
    // released before the pointer was reused.
    mem_free(text);
    EXPECT_NE(written.find("kpt00(3,1,2);"), std::string::npos) << written;
}

// An answer of 1 means that nothing was wrong, not that objects were read: a text without an
// opening tag succeeds and adds nothing.
TEST(FigureText, TextWithoutFigureReadsAsEmpty)
{
    FigureHolder h;
    EXPECT_EQ(read_into(h.fig, ""), 1);
    EXPECT_EQ(read_into(h.fig, "no tag here"), 1);
    EXPECT_EQ(object_count(h.fig), 0);
}

// A damaged text fails and leaves the figure exactly as it was.
TEST(FigureText, DamagedTextsFailAndLeaveTheFigureAsItWas)
{
    const std::string open = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
    // The cases with a damaged view start from this readable text, so the failure comes after the
    // figure part, and the objects in it must still not remain.
    const std::string good = open + "k00(1,0,0);k00(2,1,1);k14(3,1,2);</rn_figure>";
    // The long record is closed properly, so the refusal has to come from its contents and not
    // from a missing end.
    std::string huge_graph = open + "k00(1,0,0);k65(2";
    for (int i = 0; i < 5000; ++i)
        huge_graph += ",1";
    huge_graph += ");</rn_figure>";
    // The cases fail at different stages: in the structure of the text, in looking up a command or
    // serial, or in building the object. In "wrong parents" all serials named exist, but object 3
    // is not of a kind that can end a segment.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"no closing tag", open + "k00(1,0,0);"},
        {"unknown serial", open + "k00(1,0,0);k14(2,1,9);</rn_figure>"},
        {"serial zero", open + "k00(1,0,0);k14(2,1,0);</rn_figure>"},
        {"unbalanced quote", open + "k00(1,0,0);k29(2,\"a+b);</rn_figure>"},
        {"unbalanced parenthesis", open + "k00(1,0,0));</rn_figure>"},
        {"unknown command", open + "k00(1,0,0);create_nothing(2);</rn_figure>"},
        {"missing value", open + "k00(1,0);</rn_figure>"},
        {"attributes of nothing", open + "k00(1,0,0);kat(7,a17=\"5\");</rn_figure>"},
        {"links to nothing", open + "k00(1,0,0);klk(1,1,9);</rn_figure>"},
        {"huge parent count", huge_graph},
        {"wrong parents", open + "k00(1,0,0);k00(2,1,1);k21(3,1,2);k14(4,1,3);</rn_figure>"},
        {"damaged view", good + "<tz_view version=\"1.0.1\" format=\"1.0\">s00(1));</tz_view>"},
        {"view without end", good + "<tz_view version=\"1.0.1\" format=\"1.0\">s00(1);"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FigureHolder h;
        ObjectList* l = h.fig->objects;
        // The figure starts with two objects of its own, so a failed read has to take back what it
        // added and may not simply empty the figure.
        FigObject* p = obj_create_freepoint(l, 5, 5);
        obj_create_line1pt(l, p);
        // Taken after both objects exist. The helper brings the figure up to date before writing,
        // so the two texts compared are in the same state.
        std::string before = figure_text(h.fig, 0);
        EXPECT_EQ(read_into(h.fig, c.text), 0);
        EXPECT_EQ(object_count(h.fig), 2);
        EXPECT_EQ(figure_text(h.fig, 0), before);
    }
}

TEST(FigureText, CollidingIdentifiersAreRenumberedAndScriptsFollow)
{
    // The pasted text holds objects 5, 6 and 7 and a script naming them; the
    // figure already has objects 5 and 6.
    FigureHolder source;
    ObjectList* s = source.fig->objects;
    FigObject* p5 = obj_create_freepoint(s, 0, 0);
    FigObject* p6 = obj_create_freepoint(s, 1, 0);
    FigObject* p7 = obj_create_freepoint(s, 2, 0);
    FigObject* holder = obj_create_freepoint(s, 3, 0);
    // These identifiers are what the script's $5, $6 and $7 refer to. They are separate from the
    // serials in the text, which number the four records from 1 to 4.
    p5->id = 5;
    p6->id = 6;
    p7->id = 7;
    holder->id = 8;
    obj_set_script_text(holder, "onClick(hide_objects($5,$6);show_objects($7););");
    std::string text = figure_text(source.fig, 1);

    FigureHolder target;
    ObjectList* t = target.fig->objects;
    obj_create_freepoint(t, 9, 9)->id = 5;
    obj_create_freepoint(t, 9, 8)->id = 6;
    ASSERT_EQ(read_into(target.fig, text), 1);
    // Two objects were there and four are read: a collision renumbers the incoming object and does
    // not merge it with the one present.
    ASSERT_EQ(object_count(target.fig), 6);
    FigObject* read[4];
    int32_t n = 0;
    // Objects that came from the text carry their serial here, while the two made directly are
    // skipped. List order follows record order, so read[0] to read[2] were objects 5, 6 and 7, and
    // read[3] holds the script.
    for (FigObject* o = t->first; o; o = o->next)
        if (o->details->text_number > 0)
            read[n++] = o;
    ASSERT_EQ(n, 4);
    // The new identifiers are left open; they must differ from the taken ones and from each other.
    // The third object meets no collision and keeps 7.
    EXPECT_NE(read[0]->id, 5);
    EXPECT_NE(read[1]->id, 6);
    EXPECT_NE(read[0]->id, read[1]->id);
    EXPECT_EQ(read[2]->id, 7);
    // The expected script is built from the identifiers actually given. Were 5 and 6 to become 9
    // and 10, it would name $9, $10 and still $7.
    std::string expected = "onClick(hide_objects($" + std::to_string(read[0]->id) + ",$" +
                           std::to_string(read[1]->id) + ");show_objects($7););";
    ASSERT_NE(obj_action_script(read[3]), nullptr);
    EXPECT_STREQ(obj_action_script(read[3]), expected.c_str());
}

}  // namespace

namespace {

TEST(FigureText, PasteSourcesAreLeftOutWhenAsked)
{
    FigureHolder h;
    ObjectList* l = h.fig->objects;
    obj_create_freepoint(l, 1, 1)->id = 4;
    obj_create_freepoint(l, 2, 2)->id = 5;
    ObjectSnapshot noted = {};
    // The snapshot refers to the second point by identifier, which is what marks that point as a
    // paste source.
    noted.object_id = 5;
    ASSERT_TRUE(fig_snapshots_add(h.fig, &noted));
    FigureWriteOptions options = {};
    options.short_codes = 1;
    // The first pass shows that the marked point is normally written, so its absence in the second
    // is due to the option. The other point must appear both times.
    for (uint8_t exclude : {0, 1}) {
        options.exclude_paste_sources = exclude;
        int32_t length = 0;
        char* text = nullptr;
        ASSERT_EQ(io_write_figure(nullptr, &options, h.fig, &length, &text), 1);
        std::string written(text, static_cast<size_t>(length));
        mem_free(text);
        EXPECT_EQ(written.find("k00(2,2,2)") != std::string::npos, exclude == 0) << written;
        EXPECT_NE(written.find("k00(1,1,1)"), std::string::npos);
    }
}

}  // namespace

namespace {

// Grids of no cells and of some, a number with a length and a time unit, and
// the two crossings of a line with a circle come back as they were written.
TEST(FigureText, GridsUnitsAndCrossingsComeBackAsWritten)
{
    FigureHolder original;
    ObjectList* l = original.fig->objects;
    FigObject* o = obj_create_freepoint(l, 0, 0);
    // The size of this grid is left as created, which gives the case without cells; the second
    // grid is set to 3 by 2.
    FigObject* empty_grid = obj_create_grid(l, obj_create_coordsystem_1pt(l, o));
    FigObject* grid = obj_create_grid(l, obj_create_coordsystem_1pt(l, obj_create_freepoint(l, 5, 5)));
    ASSERT_TRUE(empty_grid && grid);
    ASSERT_EQ(obj_set_grid_size(grid, 3, 2, 0), 1);
    FigObject* speed = obj_create_freenumber(l, 2.5);
    // Starts from the number's present record so that 2.5 and the other fields survive; the whole
    // record is put back afterwards. Length exponent 1 and time exponent -1 give the unit text
    // "cm[1],sec[-1]".
    NumberValue v = *obj_number_value(speed);
    v.dimension = 1;
    v.time_exponent = -1;
    ASSERT_EQ(obj_set_number_record(speed, &v), 1);
    // C++ does not fix which of the two nested points is made first, so their order in the list
    // may vary. The test compares the text with its own copy and does not rely on that order.
    FigObject* line = obj_create_line2pts(l, obj_create_freepoint(l, -3, 1), obj_create_freepoint(l, 3, 1.5));
    FigObject* circle = obj_create_circle2pts(l, o, obj_create_freepoint(l, 2, 0));
    // Neither point lies on the line; each picks the crossing nearer to it. The line y = 1.25 +
    // x/12 meets the circle of radius 2 at about (1.46,1.37) and (-1.66,1.11).
    const Vec2 near = {2, 1}, far = {-2, 1};
    FigObject* crossings[] = {obj_create_pointinter(l, line, circle, &near),
                              obj_create_pointinter(l, line, circle, &far)};
    ASSERT_TRUE(crossings[0] && crossings[1]);
    const std::string first = figure_text(original.fig, 0, 1);
    EXPECT_NE(first.find("cm[1],sec[-1]"), std::string::npos) << first;

    FigureHolder copy;
    ASSERT_EQ(read_into(copy.fig, first), 1);
    // This write also computes the copy, so the positions collected below are up to date.
    EXPECT_EQ(figure_text(copy.fig, 0), first);
    // The crossings: each read point stands where the written one stood.
    std::vector<Vec2> where;
    // Crossings are collected in list order, which matches the order in which the originals were
    // created, so index i means the same crossing in both figures.
    for (FigObject* obj = copy.fig->objects->first; obj; obj = obj->next)
        if (obj->kind == KIND_POINT_INTER) {
            Vec2 at{};
            obj_get_point(obj, &at);
            where.push_back(at);
        }
    ASSERT_EQ(where.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        Vec2 at{};
        ASSERT_EQ(obj_get_point(crossings[i], &at), 1);
        EXPECT_DOUBLE_EQ(where[size_t(i)].x, at.x);
        EXPECT_DOUBLE_EQ(where[size_t(i)].y, at.y);
    }
    // The comparison above would also pass if both originals had landed on the same crossing. The
    // opposite signs of x show that they are two different ones.
    EXPECT_GT(where[0].x, 0);
    EXPECT_LT(where[1].x, 0);
}

} // namespace
