// The view's drawing table: which host function each of the figure's slots
// reaches, what the adapters change on the way (style flags, widget copies,
// the hint text) and how a repaint runs its passes.

#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "document/doc_record.h"
#include "document/draw_callbacks.h"
#include "document/hint_format.h"
#include "document/kmt_area.h"
#include "formats/res_catalog.h"
#include "kernel/figure.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "render/draw_slots.h"
#include "render/gl_pass.h"
#include "render/render_arc.h"
#include "render/render_emit.h"
#include "render/render_widgets.h"
#include "support/blank_document.h"
#include "support/recording_host.h"

namespace {

// An overlay rectangle with its role, as the drawing reads it.
KmtArea overlay_rect(int32_t id, int32_t x, int32_t y, int32_t width, int32_t height)
{
    // Value-initialising the record first leaves the fields that have no parameter here at zero or
    // null.
    KmtArea area{};
    area.id = id;
    area.x = x;
    area.y = y;
    area.width = width;
    area.height = height;
    return area;
}

// Mask with the bit of one slot set, for building the sets of missing slots: bit(2) is 4. The one
// is widened to 64 bits before the shift because slot numbers run up to 39, and shifting a 32-bit
// one that far is undefined.
constexpr uint64_t bit(int32_t slot)
{
    return uint64_t{1} << slot;
}

// A document whose figure draws through a drawing table filled with the
// recording host's functions, set up as during a render: the figure's user
// data is the table and the table's is the host.
class DrawTable : public ::testing::Test {
protected:
    // Created in SetUp and deleted in TearDown; the figure below belongs to it and is not freed on
    // its own.
    DocRecord* doc = nullptr;
    Figure* fig = nullptr;
    DrawCallbacks* table = nullptr;
    RecordingHost host;

    // A failed ASSERT in here makes gtest skip the test body, so the tests can use doc, fig and
    // table without checking them again.
    void SetUp() override
    {
        doc = doc_create_blank(DOC_PROFILE_CREATOR);
        ASSERT_NE(doc, nullptr);
        fig = doc->figure;
        table = draw_callbacks_new();
        ASSERT_NE(table, nullptr);
        attach_host(0);
    }
    // gtest runs this even when SetUp stopped at a failed assertion, so the table may still be
    // null here. draw_callbacks_free answers a null table with 0 and does nothing else.
    void TearDown() override
    {
        draw_callbacks_free(table);
        doc_delete(doc);
    }

    // Puts the recorder's functions into the table, leaving out the slots whose bit is set in
    // missing; 0 leaves out none. A test may call it again to change the set halfway through. The
    // array is local, so the table has to take over the entries during draw_callbacks_init and
    // cannot keep a pointer to it.
    void attach_host(uint64_t missing)
    {
        FigDrawEntry functions[DRAW_SLOT_COUNT];
        host.host_table(functions, missing);
        // The document comes first: init installs the adapters in the figure of the attached
        // document, and without one it installs nothing.
        ASSERT_EQ(draw_callbacks_set_document(table, doc), 1);
        ASSERT_EQ(draw_callbacks_init(table, functions), 1);
        // A render clears both pointers when it ends, so tests that call the kernel's drawing
        // functions directly depend on these two lines to link figure, table and host.
        fig->draw_table.user_data = table;
        table->user_data = &host;
    }

    // Adds string entries to the document's own catalogue. The length passed leaves out the
    // terminating zero. The ASSERT ends only this helper, not the test that called it.
    void load_strings(const char* xml)
    {
        ASSERT_TRUE(res_load(doc->resources, xml, static_cast<int32_t>(std::strlen(xml)), RES_KIND_STRING));
    }
};

// The shape 4 and the pen size 2.5 are the values that the test of the slots looks for on the
// host's side; a change here has to be made there too.
DrawStyle style_with_flags(uint32_t flags)
{
    DrawStyle s{};
    s.pointshape = 4;
    s.pensize = 2.5;
    s.pencolor[3] = 1.0;
    s.flags = flags;
    return s;
}

// ---- Every slot ------------------------------------------------------------------------------

struct SlotCase {
    // Index expected in the recorded call. It also labels the case in a failure message.
    int32_t slot;
    // Draws through the kernel function under test, with the figure and the shared style passed in
    // by the loop.
    std::function<void(Figure*, const DrawStyle*)> call;
    // The doubles the recorder should have kept, in argument order, with arrays flattened in
    // place.
    std::vector<double> values;
    // The integers in the same manner: counts, flags and the contents of integer arrays.
    std::vector<int32_t> ints;
    std::string text;
};

// Calls the kernel function behind each slot once and compares the single recorded call with the
// arguments that went in. Since the slot number is compared as well, two entries swapped in the
// table show up even when their signatures agree.
TEST_F(DrawTable, EverySlotReachesItsHostFunctionWithItsArguments)
{
    // The tooltip adapter does not hand on the key but the text found for it, so the key "tip"
    // needs an entry here for slot 0 to receive "Tip text".
    load_strings("<r><string><id>tip</id><value>Tip text</value></string></r>");
    HoverHint hint{};
    // The field is a plain char pointer, hence the cast; the literal behind it must not be written
    // to.
    hint.key = const_cast<char*>("tip");
    TextTree tree{};
    tree.text = const_cast<char*>("rich");
    // One array rises and the other falls, so swapped arrays or a wrong offset change the recorded
    // values. The counts passed with them count doubles, not points: a polyline of 4 takes 1, 2,
    // 3, 4 from here, which is two points.
    const double quad[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const double tri[6] = {9, 8, 7, 6, 5, 4};
    const int32_t edge_flags[3] = {1, 0, 1};
    const double p3[3] = {1, 2, 3}, q3[3] = {4, 5, 6};
    const int32_t hint_flags[1] = {7};

    CalculatorDrawRecord calc{};
    // The first frame number tells the records apart on the host's side.
    calc.frame[0] = 17;
    // The count must not be zero, because a calculator or slider without areas is not drawn and
    // its case would record no call.
    calc.area_count = 2;
    calc.result = const_cast<char*>("42");
    SliderDrawRecord slider{};
    slider.frame[0] = 18;
    slider.area_count = 1;
    // This record serves both question slots, which is why the case for slot 20 expects the frame
    // starting with 19.
    QuestionDrawRecord question{};
    question.frame[0] = 19;
    TableDrawRecord cells{};
    cells.frame[0] = 21;
    ChartDrawRecord chart{};
    chart.frame[0] = 22;
    chart.layout = "SCATTER_COLUMNS_BOTTOM2TOP";

    // Expected values for a widget record: its eight frame numbers, of which the test sets just
    // the first. frame(17) gives 17 followed by seven zeros.
    auto frame = [](double first) { return std::vector<double>{first, 0, 0, 0, 0, 0, 0, 0}; };
    // One case per slot, in slot order. For the triangles of slot 8, two doubles of the rising
    // array, six of the falling one and three edge flags go in, so the values are 1, 2, 9, 8, 7,
    // 6, 5, 4 and the integers are the counts 2, 6, 3 followed by the flags 1, 0, 1. The lambdas
    // capture the locals above by reference, so they must run inside this test.
    const std::vector<SlotCase> cases = {
        {0, [&](Figure* f, const DrawStyle*) { fig_draw_tooltip(f, &hint, 1, 2); }, {1, 2}, {}, "Tip text"},
        {1, [](Figure* f, const DrawStyle* s) { fig_draw_highlight_rect(f, 1, 2, -3, -4, s); }, {1, 2, -3, -4}, {}, ""},
        {2, [](Figure* f, const DrawStyle* s) { fig_draw_point(f, 5, 6, s, 1); }, {5, 6}, {1}, ""},
        {3, [](Figure* f, const DrawStyle* s) { fig_draw_segment(f, 1, 2, 3, 4, s, 0); }, {1, 2, 3, 4}, {0}, ""},
        {4, [](Figure* f, const DrawStyle* s) { fig_draw_arrow_segment(f, 4, 3, 2, 1, s, 1); }, {4, 3, 2, 1}, {1}, ""},
        {5, [](Figure* f, const DrawStyle* s) { fig_draw_dashed_segment(f, 1, 2, 3, 4, 5, 6, 7, 8, s, 1); },
         {1, 2, 3, 4, 5, 6, 7, 8}, {1}, ""},
        {6, [](Figure* f, const DrawStyle* s) { fig_draw_wavy_segment(f, 6, 7, 8, 9, s, 0); }, {6, 7, 8, 9}, {0}, ""},
        {7, [&](Figure* f, const DrawStyle* s) { fig_draw_polyline(f, 4, quad, s); }, {1, 2, 3, 4}, {4}, ""},
        {8, [&](Figure* f, const DrawStyle* s) { fig_draw_triangles(f, 2, quad, 6, tri, 3, edge_flags, s); },
         {1, 2, 9, 8, 7, 6, 5, 4}, {2, 6, 3, 1, 0, 1}, ""},
        {9, [](Figure* f, const DrawStyle* s) { fig_draw_circle(f, 9, 8, 7, s); }, {9, 8, 7}, {}, ""},
        {10, [](Figure* f, const DrawStyle* s) { fig_draw_disc(f, 10, 11, 12, s); }, {10, 11, 12}, {}, ""},
        {11, [&](Figure* f, const DrawStyle* s) { fig_draw_text(f, &tree, 1, 2, 3, 4, s); }, {1, 2, 3, 4}, {}, "rich"},
        {12, [](Figure* f, const DrawStyle* s) { fig_draw_rect_halo(f, 12, 13, 14, 15, s); }, {12, 13, 14, 15}, {}, ""},
        {13, [](Figure* f, const DrawStyle* s) { fig_draw_button(f, "icon", 1, 2, 3, 4, s, 9); }, {1, 2, 3, 4}, {9},
         "icon"},
        {14, [](Figure* f, const DrawStyle* s) { fig_button_image(f, "grid_tool", 4, 3, 2, 1, s); }, {4, 3, 2, 1}, {},
         "grid_tool"},
        {15, [&](Figure* f, const DrawStyle* s) { fig_draw_image(f, "photo", 8, quad, s, 1); },
         {1, 2, 3, 4, 5, 6, 7, 8}, {8, 1}, "photo"},
        {16, [&](Figure* f, const DrawStyle* s) { fig_draw_hint(f, "hint_key", 8, quad, s); },
         {1, 2, 3, 4, 5, 6, 7, 8}, {8}, "hint_key"},
        {17, [&](Figure* f, const DrawStyle* s) { fig_draw_calculator(f, &calc, s); }, frame(17), {2}, "42"},
        {18, [&](Figure* f, const DrawStyle* s) { fig_draw_slider(f, &slider, s); }, frame(18), {1}, ""},
        {19, [&](Figure* f, const DrawStyle* s) { fig_draw_mcq_text(f, &question, s); }, frame(19), {0}, ""},
        {20, [&](Figure* f, const DrawStyle* s) { fig_draw_mcq_frame(f, &question, s); }, frame(19), {0}, ""},
        {21, [&](Figure* f, const DrawStyle* s) { fig_draw_table(f, &cells, s); }, frame(21), {0}, ""},
        {22, [&](Figure* f, const DrawStyle* s) { fig_draw_chart(f, &chart, s); }, frame(22), {0},
         "SCATTER_COLUMNS_BOTTOM2TOP"},
        {23, [](Figure* f, const DrawStyle* s) { fig_draw_text_note(f, 23, 24, 25, 26, s); }, {23, 24, 25, 26}, {}, ""},
        {24, [](Figure* f, const DrawStyle* s) { fig_draw_cylinder(f, 1, 2, 3, 4, s); }, {1, 2, 3, 4}, {}, ""},
        {25, [](Figure* f, const DrawStyle* s) { fig_draw_cone(f, 4, 3, 2, 1, s); }, {4, 3, 2, 1}, {}, ""},
        {26, [](Figure* f, const DrawStyle* s) { fig_draw_sphere(f, 26, 27, 28, s); }, {26, 27, 28}, {}, ""},
        {27, [&](Figure* f, const DrawStyle* s) { fig_draw_3d_point(f, p3, s); }, {1, 2, 3}, {}, ""},
        {28, [&](Figure* f, const DrawStyle* s) { fig_draw_3d_line(f, p3, q3, s); }, {1, 2, 3, 4, 5, 6}, {}, ""},
        {29, [&](Figure* f, const DrawStyle* s) { fig_draw_3d_circle(f, q3, p3, 9, s); }, {4, 5, 6, 1, 2, 3, 9}, {},
         ""},
        {30, [&](Figure* f, const DrawStyle* s) { fig_draw_3d_triangles(f, 3, p3, 6, tri, 3, edge_flags, s); },
         {1, 2, 3, 9, 8, 7, 6, 5, 4}, {3, 6, 3, 1, 0, 1}, ""},
        {31, [&](Figure* f, const DrawStyle* s) { fig_draw_model3d(f, "model", 8, quad, 2.5, s); },
         {1, 2, 3, 4, 5, 6, 7, 8, 2.5}, {8}, "model"},
        {32, [&](Figure* f, const DrawStyle* s) { fig_draw_instrument_hint(f, 32, hint_flags, 2, quad, s); }, {1, 2},
         {7, 2}, ""},
        {33, [&](Figure* f, const DrawStyle* s) { fig_draw_instrument_hint(f, 33, hint_flags, 4, quad, s); },
         {1, 2, 3, 4}, {7, 4}, ""},
        {34, [&](Figure* f, const DrawStyle* s) { fig_draw_instrument_hint(f, 34, hint_flags, 6, quad, s); },
         {1, 2, 3, 4, 5, 6}, {7, 6}, ""},
        {35, [&](Figure* f, const DrawStyle* s) { fig_draw_instrument_hint(f, 35, hint_flags, 2, tri, s); }, {9, 8},
         {7, 2}, ""},
        {36, [](Figure* f, const DrawStyle* s) { fig_draw_dispenser_hint(f, 36, 37, 38, 39, s, 1); },
         {36, 37, 38, 39}, {1}, ""},
        {37, [](Figure* f, const DrawStyle* s) { fig_draw_cursor(f, 37, 38, s); }, {37, 38}, {}, ""},
        {38, [](Figure* f, const DrawStyle* s) { fig_clip_rect_begin(f, 1, 2, 3, 4, s); }, {1, 2, 3, 4}, {}, ""},
        {39, [](Figure* f, const DrawStyle* s) { fig_clip_rect_inner(f, 4, 3, 2, 1, s); }, {4, 3, 2, 1}, {}, ""},
    };
    // A slot added to the table without a case here stops the test at this line.
    ASSERT_EQ(cases.size(), static_cast<size_t>(DRAW_SLOT_COUNT));

    // Flag 0x1 is one that the adapters pass on whatever the document's settings are, so the host
    // should see it unchanged.
    const DrawStyle style = style_with_flags(0x1);
    for (const SlotCase& c : cases) {
        SCOPED_TRACE(recording_slot_name(c.slot));
        host.clear();
        c.call(fig, &style);
        // Has to be fatal, since the next line reads the first call and there may be none.
        ASSERT_EQ(host.calls.size(), 1u);
        const RecordedCall& call = host.calls[0];
        EXPECT_EQ(call.slot, c.slot);
        EXPECT_EQ(call.user, &host);
        EXPECT_EQ(call.values, c.values);
        EXPECT_EQ(call.ints, c.ints);
        EXPECT_EQ(call.text, c.text);
        // The tooltip function takes no style, so there is none to compare for that slot.
        if (c.slot != DRAW_TOOLTIP) {
            ASSERT_TRUE(call.has_style);
            EXPECT_EQ(call.style.pointshape, 4);
            EXPECT_EQ(call.style.pensize, 2.5);
            EXPECT_EQ(call.style.flags, 0x1u);
        }
    }
}

// Starts as a pointer that is not null. A null found after the draw was therefore written by the
// callback and is not just the initial value.
void* g_point_user = reinterpret_cast<void*>(1);
int g_point_calls = 0;

// Host entries are plain function pointers and cannot capture, so what they saw has to go through
// globals.
void capture_point_user(void* user, double, double, const DrawStyle*, int32_t)
{
    g_point_user = user;
    ++g_point_calls;
}

// The figure still leads to the table, which lets the adapter run, but the table has no host
// pointer to hand on. The point must be drawn all the same, with null as its user data.
TEST_F(DrawTable, OutsideARenderTheHostGetsNoUserData)
{
    FigDrawEntry functions[DRAW_SLOT_COUNT] = {};
    functions[DRAW_POINT] = reinterpret_cast<FigDrawEntry>(&capture_point_user);
    ASSERT_EQ(draw_callbacks_init(table, functions), 1);
    table->user_data = nullptr;
    fig->draw_table.user_data = table;
    g_point_calls = 0;
    DrawStyle s = style_with_flags(0);
    EXPECT_TRUE(fig_draw_point(fig, 1, 2, &s, 0));
    EXPECT_EQ(g_point_calls, 1);
    EXPECT_EQ(g_point_user, nullptr);
}

// Separates two kinds of slot. For the optional ones the figure's entry stays empty when the host
// has no function, and the kernel can test for that. The others get an adapter in any case, and it
// has to cope with the gap itself.
TEST_F(DrawTable, HostWithoutOptionalSlotsLeavesThoseEntriesEmpty)
{
    uint64_t optional = bit(CLIP_RECT_BEGIN) | bit(CLIP_RECT_INNER);
    for (int32_t slot = DRAW_POINT; slot <= BUTTON_IMAGE; ++slot)
        optional |= bit(slot);
    // Missing from the host as well, but not expected to show: the loop below looks at the
    // optional mask alone, so these four must still count as present in the figure.
    const uint64_t others = bit(DRAW_HIGHLIGHT_RECT) | bit(DRAW_IMAGE) | bit(DRAW_TEXT_NOTE) | bit(DRAW_RULER_HINT);
    attach_host(optional | others);

    for (int32_t slot = 0; slot < DRAW_SLOT_COUNT; ++slot)
        EXPECT_EQ(fig_has_draw_slot(fig, slot), !((optional >> slot) & 1u)) << recording_slot_name(slot);

    // The always-installed adapters find the host slot empty and draw nothing.
    DrawStyle s = style_with_flags(0);
    const double corners[8] = {};
    // The result says that the figure had an entry to call, not that something was drawn. That is
    // why these draws return true with nothing recorded, while the point further down, whose entry
    // is empty, returns false.
    EXPECT_TRUE(fig_draw_highlight_rect(fig, 0, 0, 1, 1, &s));
    EXPECT_TRUE(fig_draw_image(fig, "m", 8, corners, &s, 0));
    EXPECT_TRUE(fig_draw_text_note(fig, 0, 0, 1, 1, &s));
    EXPECT_TRUE(fig_draw_instrument_hint(fig, DRAW_RULER_HINT, nullptr, 0, nullptr, &s));
    EXPECT_FALSE(fig_draw_point(fig, 0, 0, &s, 0));
    EXPECT_TRUE(host.calls.empty());
}

// The kernel falls back on the empty entry: a segment becomes a two-point
// polyline.
TEST_F(DrawTable, WithoutTheSegmentSlotSegmentsArriveAsPolylines)
{
    // One unit apart in figure coordinates; the host receives view coordinates, so the last check
    // compares with the view length of one unit.
    const Vec2 a{0, 0}, b{1, 0};
    DrawStyle s = style_with_flags(0);
    render_segment(fig, &a, &b, &s);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].slot, DRAW_SEGMENT);

    // Attaching again must also empty the segment entry installed by SetUp. If the old adapter
    // stayed in place, the kernel would not fall back.
    attach_host(bit(DRAW_SEGMENT));
    host.clear();
    render_segment(fig, &a, &b, &s);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].slot, DRAW_POLYLINE);
    // Four doubles, that is two points of x and y.
    EXPECT_EQ(host.calls[0].ints, std::vector<int32_t>{4});
    EXPECT_DOUBLE_EQ(host.calls[0].values[2] - host.calls[0].values[0], fig_view_length(fig, 1));
}

// Without the polyline slot a polyline arrives as the segments between
// its consecutive points; without the circle slot too, a full circle is
// four quarter polylines, so it arrives as their segments.
TEST_F(DrawTable, WithoutThePolylineSlotPolylinesArriveAsSegments)
{
    DrawStyle s = style_with_flags(0);
    attach_host(bit(DRAW_POLYLINE));
    host.clear();
    // Three points make two segments, (0,0) to (1,0) and (1,0) to (1,1). The count given to
    // render_polyline is in points, unlike the count of doubles that the polyline slot gets.
    const double points[6] = {0, 0, 1, 0, 1, 1};
    render_polyline(fig, 3, points, &s);
    ASSERT_EQ(host.calls.size(), 2u);
    for (const RecordedCall& c : host.calls)
        EXPECT_EQ(c.slot, DRAW_SEGMENT);
    EXPECT_EQ(host.calls[0].values[2], host.calls[1].values[0]) << "the second segment starts where the first ends";
    EXPECT_EQ(host.calls[1].values[3], fig_view_y(fig, 1));

    attach_host(bit(DRAW_POLYLINE) | bit(DRAW_CIRCLE));
    host.clear();
    const Vec2 centre{0, 0};
    ASSERT_EQ(render_full_circle(1.0, &centre, fig, &s), 1);
    // At least one segment for each quarter; how finely a quarter is divided is left open.
    ASSERT_GE(host.calls.size(), 4u);
    // The radius of 1 in view units, against which the distance of each segment end from the
    // centre is measured.
    const double r = fig_view_length(fig, 1);
    for (const RecordedCall& c : host.calls) {
        // Fatal, because a call of another slot may hold fewer than the four values read below.
        ASSERT_EQ(c.slot, DRAW_SEGMENT);
        for (int end = 0; end < 2; ++end) {
            // A segment is recorded as x, y, x, y, so end 0 reads values 0 and 1, and end 1 reads
            // values 2 and 3.
            const double dx = c.values[2 * end] - fig_view_x(fig, 0);
            const double dy = c.values[2 * end + 1] - fig_view_y(fig, 0);
            // The tolerance is half a view unit plus a share that grows with the radius: at a
            // radius of 100 it is 0.53.
            EXPECT_NEAR(std::hypot(dx, dy), r, 0.5 + 0.0003 * r);
        }
    }
}

// ---- Style flags -----------------------------------------------------------------------------

TEST_F(DrawTable, AdaptersFixTheFlagsOfTheirOwnCopy)
{
    // The flags the caller passes, the document setting during the draw, and the flags the host
    // should see.
    struct Case {
        uint32_t flags;
        int32_t realistic;
        uint32_t expected;
    };
    // Two rules are covered. 0x1000 and 0x2000 get through only while realistic is set. 0x800000
    // removes 0x2 whatever the setting, and stays itself. In the fourth case both apply: 0x1000
    // goes because realistic is 0, 0x2 goes because of 0x800000, and 0x800000 is left. The fifth
    // shows that 0x2 stays when 0x800000 is absent.
    const Case cases[] = {
        {0x1000 | 0x2000 | 0x1, 0, 0x1},
        {0x1000 | 0x2000 | 0x1, 1, 0x1000 | 0x2000 | 0x1},
        {0x800000 | 0x2, 1, 0x800000},
        {0x800000 | 0x2 | 0x1000, 0, 0x800000},
        {0x2 | 0x20, 1, 0x2 | 0x20},
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        // Changed between draws without attaching again, so the adapter has to read the setting at
        // each draw.
        doc->settings.realistic = c.realistic;
        host.clear();
        DrawStyle s = style_with_flags(c.flags);
        fig_draw_point(fig, 0, 0, &s, 0);
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].style.flags, c.expected);
        EXPECT_EQ(s.flags, c.flags);  // the caller's style is not touched
    }

    // Without a document the flags are treated as if realistic were off, so 0x4 alone is left.
    DrawStyle s = style_with_flags(0x1000 | 0x2000 | 0x4);
    drawstyle_fix_flags(&s, nullptr);
    EXPECT_EQ(s.flags, 0x4u);
    // Nothing to compare here; the call just has to return when given no style.
    drawstyle_fix_flags(nullptr, doc);
}

// ---- Attaching ---------------------------------------------------------------------------------

TEST_F(DrawTable, ScaleRefusesValuesNotAboveZero)
{
    // Comparisons with NaN are false, so a check written as "refuse if not above zero" catches it
    // while "refuse if zero or less" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double refused[][2] = {{0, 37.8}, {37.8, 0}, {-1, 37.8}, {37.8, -0.5}, {nan, 37.8}};
    // Two different values that no case uses. In the cases where just one number is bad, they show
    // that the good one was not stored before the refusal.
    fig->px_per_unit_x = 11;
    fig->px_per_unit_y = 12;
    for (const auto& v : refused) {
        EXPECT_EQ(draw_callbacks_set_scale(table, v[0], v[1]), 0);
        EXPECT_EQ(fig->px_per_unit_x, 11);
        EXPECT_EQ(fig->px_per_unit_y, 12);
    }
    EXPECT_EQ(draw_callbacks_set_scale(table, 37.8, 20), 1);
    EXPECT_EQ(fig->px_per_unit_x, 37.8);
    EXPECT_EQ(fig->px_per_unit_y, 20);

    // A null document is accepted and detaches the table. After that there is no figure to scale,
    // so the same kind of call that just succeeded returns 0.
    EXPECT_EQ(draw_callbacks_set_document(table, nullptr), 1);
    EXPECT_EQ(draw_callbacks_set_scale(table, 10, 10), 0);
    EXPECT_EQ(draw_callbacks_figure(table), nullptr);
}

TEST_F(DrawTable, ASecondDocumentTakesTheAdaptersAndTheOldFigureKeepsItsTable)
{
    DocRecord* second = doc_create_blank(DOC_PROFILE_CREATOR);
    ASSERT_NE(second, nullptr);
    // A copy of the whole table, taken before the switch, to compare both figures with afterwards.
    const FigureDrawTable before = fig->draw_table;
    // Serves purely as a distinct address to compare; the test does not use it as a text host.
    TextEditHost* text_host = reinterpret_cast<TextEditHost*>(&host);

    // No second init follows, so the host functions given in SetUp have to outlast the change of
    // document and be installed in the new figure from what the table kept.
    ASSERT_EQ(draw_callbacks_set_document(table, second), 1);
    EXPECT_EQ(draw_callbacks_figure(table), second->figure);
    for (int32_t i = 0; i < FIGURE_DRAW_SLOTS; ++i) {
        EXPECT_EQ(second->figure->draw_table.entries[i], before.entries[i]) << i;
        EXPECT_EQ(fig->draw_table.entries[i], before.entries[i]) << i;
    }
    EXPECT_EQ(draw_callbacks_set_text_host(table, text_host), 1);
    EXPECT_EQ(table->text_host, text_host);
    // The text host goes to the figure attached at that moment. The first figure is no longer
    // attached and keeps its null.
    EXPECT_EQ(second->figure->text_host, text_host);
    EXPECT_EQ(fig->text_host, nullptr);

    // The new figure draws through the same host.
    second->figure->draw_table.user_data = table;
    DrawStyle s = style_with_flags(0);
    fig_draw_point(second->figure, 3, 4, &s, 0);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].values, (std::vector<double>{3, 4}));
    doc_delete(second);
}

// Runs without the fixture, so the table has no document at any point.
TEST(DrawTableArguments, MissingArgumentsAreRefused)
{
    FigDrawEntry functions[DRAW_SLOT_COUNT] = {};
    DrawCallbacks* table = draw_callbacks_new();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(draw_callbacks_init(nullptr, functions), 0);
    EXPECT_EQ(draw_callbacks_init(table, nullptr), 0);
    EXPECT_EQ(draw_callbacks_init(table, functions), 1);  // no document: nothing installed
    EXPECT_EQ(draw_callbacks_set_document(nullptr, nullptr), 0);
    EXPECT_EQ(draw_callbacks_set_text_host(nullptr, nullptr), 0);
    // Slots run from 0 to 39, so 40 is the first number out of range.
    EXPECT_EQ(draw_callbacks_host_slot(table, 40), nullptr);
    EXPECT_EQ(draw_callbacks_host_slot(nullptr, 0), nullptr);
    const int32_t area[4] = {0, 0, 10, 10};
    // The last argument is the host pointer and is deliberately not null. The null found in the
    // table afterwards then shows that a refused render leaves no user data behind.
    EXPECT_EQ(draw_callbacks_render(table, area, area, nullptr, table), 0);
    EXPECT_EQ(table->user_data, nullptr);
    EXPECT_EQ(draw_callbacks_free(table), 1);
    EXPECT_EQ(draw_callbacks_free(nullptr), 0);
}

// ---- Slot 0 ------------------------------------------------------------------------------------

TEST_F(DrawTable, TooltipShowsTheHintTextFromTheCatalogue)
{
    // Entries for the ways a hint text can turn out: a numbered placeholder, the noun that fills
    // it, a named placeholder beside a bare dollar sign, and a placeholder without its closing
    // brace.
    load_strings("<r>"
                 "<string><id>pick</id><value>Pick ${0} now</value></string>"
                 "<string><id>this_segment</id><value>this segment</value></string>"
                 "<string><id>plain</id><value>Keep ${varname} and $1</value></string>"
                 "<string><id>open</id><value>Broken ${0</value></string>"
                 "</r>");
    struct Case {
        const char* key;
        const char* extra;
        const char* text;  // null: nothing drawn
    };
    // For "pick", ${0} becomes the text of this_segment, giving "Pick this segment now". For
    // "plain", ${varname} becomes the extra text "x", while $1 has no braces and stays as it is.
    // The broken placeholder, the unknown key and the null key lead to no drawing at all.
    const Case cases[] = {
        {"pick", nullptr, "Pick this segment now"},
        {"plain", "x", "Keep x and $1"},
        {"open", nullptr, nullptr},
        {"absent", nullptr, nullptr},
        {nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key ? c.key : "(no key)");
        host.clear();
        HoverHint hint{};
        // The initialiser would leave 0 in these fields. Of the selectors set here, lineShape is
        // then the one that is not -1, and it leads to the noun "this segment".
        hint.numberRole = hint.pointRole = hint.conicKind = hint.polyhedronFaces = -1;
        hint.axisTextKind = hint.equationKind = -1;
        hint.lineShape = 2;
        hint.key = const_cast<char*>(c.key);
        hint.extraText = const_cast<char*>(c.extra);
        // True in the cases without a text too, since the figure's entry exists and was called.
        EXPECT_TRUE(fig_draw_tooltip(fig, &hint, 7, 8));
        if (!c.text) {
            EXPECT_TRUE(host.calls.empty());
            continue;
        }
        ASSERT_EQ(host.calls.size(), 1u);
        EXPECT_EQ(host.calls[0].text, c.text);
    }
    host.clear();
    fig_draw_tooltip(fig, nullptr, 0, 0);
    EXPECT_TRUE(host.calls.empty());
}

// ---- Widgets -----------------------------------------------------------------------------------

// What a widget slot saw: the record's address and its texts with their
// addresses, so that a test can tell a copy from the kernel's own record.
struct SeenText {
    // Compared, not followed: the host's copy may be gone once the call has returned. The text is
    // therefore taken into a string while the call runs.
    const void* address;
    std::string text;
};
struct SeenWidget {
    const void* record = nullptr;
    // In the order in which the callback walks the record; the expected lists in the tests have to
    // follow the same order.
    std::vector<SeenText> texts;
    std::vector<double> numbers;
    // Tells a widget that was not drawn from one that was drawn with nothing in it.
    int calls = 0;
};
// Texts and numbers pile up over several draws, so a test that compares them resets this before
// each widget.
SeenWidget g_seen;

// A null text is noted as "(null)" with a null address, because a std::string cannot be built from
// a null pointer.
void see_text(const char* text)
{
    g_seen.texts.push_back({text, text ? text : "(null)"});
}

void see_calculator(void*, const CalculatorDrawRecord* r, const DrawStyle*)
{
    ++g_seen.calls;
    g_seen.record = r;
    see_text(r->expression);
    see_text(r->result);
    see_text(r->areas[0].name);
    g_seen.numbers.push_back(r->area_count);
    // Taken from the second area, so a copy that stopped after the first one would be noticed.
    g_seen.numbers.push_back(r->areas[1].corners[7]);
}

void see_slider(void*, const SliderDrawRecord* r, const DrawStyle*)
{
    ++g_seen.calls;
    g_seen.record = r;
    g_seen.numbers.push_back(r->area_count);
}

// Stands in both question slots. The numbers are the area count and then one corner value per
// area.
void see_question(void*, const QuestionDrawRecord* r, const DrawStyle*)
{
    ++g_seen.calls;
    g_seen.record = r;
    g_seen.numbers.push_back(r->area_count);
    // The array goes on the list like a text, so that the address comparison covers the array as
    // well as the strings in it.
    g_seen.texts.push_back({r->areas, "(areas)"});
    for (int32_t i = 0; i < r->area_count; ++i) {
        see_text(r->areas[i].text);
        see_text(r->areas[i].font_name);
        see_text(r->areas[i].font_style);
        g_seen.numbers.push_back(r->areas[i].corners[2]);
    }
}

void see_table(void*, const TableDrawRecord* r, const DrawStyle*)
{
    ++g_seen.calls;
    g_seen.record = r;
    g_seen.numbers.push_back(r->area_count);
    for (int32_t i = 0; i < r->area_count; ++i) {
        see_text(r->areas[i].text);
        see_text(r->areas[i].font_name);
        g_seen.numbers.push_back(r->areas[i].selected);
    }
}

// For each series notes the label, the array of values and then one label per value. A series with
// no values adds two entries, its label and its array.
void see_chart(void*, const ChartDrawRecord* r, const DrawStyle*)
{
    ++g_seen.calls;
    g_seen.record = r;
    g_seen.numbers.push_back(r->series_count);
    for (int32_t i = 0; i < r->series_count; ++i) {
        const ChartDrawSeries& s = r->series[i];
        see_text(s.label);
        g_seen.texts.push_back({s.values, "(values)"});
        for (int32_t k = 0; k < s.value_count; ++k) {
            g_seen.numbers.push_back(s.values[k].value);
            // Keeps a series without a label array apart from one whose array holds a null label,
            // which see_text notes as "(null)".
            see_text(s.value_labels ? s.value_labels[k] : "(no labels)");
        }
    }
}

class WidgetCopies : public DrawTable {
protected:
    void SetUp() override
    {
        // The base comes first, because it creates the table whose recorder functions are then
        // replaced by the widget callbacks. The slots not named here become empty.
        DrawTable::SetUp();
        FigDrawEntry functions[DRAW_SLOT_COUNT] = {};
        functions[DRAW_CALCULATOR] = reinterpret_cast<FigDrawEntry>(&see_calculator);
        functions[DRAW_SLIDER] = reinterpret_cast<FigDrawEntry>(&see_slider);
        functions[DRAW_MCQ_TEXT] = reinterpret_cast<FigDrawEntry>(&see_question);
        functions[DRAW_MCQ_FRAME] = reinterpret_cast<FigDrawEntry>(&see_question);
        functions[DRAW_TABLE] = reinterpret_cast<FigDrawEntry>(&see_table);
        functions[DRAW_CHART] = reinterpret_cast<FigDrawEntry>(&see_chart);
        ASSERT_EQ(draw_callbacks_init(table, functions), 1);
        g_seen = SeenWidget{};
    }
    void TearDown() override
    {
        // Switches forced allocation failures off before anything else, so a test that ended with
        // them on cannot disturb the clean-up or the tests that follow.
        mem_fail_after(-1);
        DrawTable::TearDown();
    }

    // Every text the host saw equals the kernel's but lives elsewhere.
    static void expect_copied(const std::vector<SeenText>& kernel)
    {
        ASSERT_EQ(g_seen.texts.size(), kernel.size());
        for (size_t i = 0; i < kernel.size(); ++i) {
            EXPECT_EQ(g_seen.texts[i].text, kernel[i].text) << i;
            if (kernel[i].address) {
                EXPECT_NE(g_seen.texts[i].address, kernel[i].address) << kernel[i].text;
            }
        }
    }
};

TEST_F(WidgetCopies, TheHostSeesACopyWithEqualContent)
{
    DrawStyle s = style_with_flags(0);
    // Local arrays rather than literals: each has an address of its own, whereas equal literals
    // may share one and make the comparison of addresses meaningless.
    char expression[] = "1+2";
    char result[] = "3";
    CalculatorDrawRecord calc{};
    calc.expression = expression;
    calc.result = result;
    calc.area_count = 2;
    calc.areas[0].name = "KEY_ONE";
    calc.areas[1].corners[7] = 5.5;
    fig_draw_calculator(fig, &calc, &s);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_NE(g_seen.record, &calc);
    // The area name has no address in the list, so it is compared by content alone, and a copy may
    // point to the same string.
    expect_copied({{expression, "1+2"}, {result, "3"}, {nullptr, "KEY_ONE"}});
    EXPECT_EQ(g_seen.numbers, (std::vector<double>{2, 5.5}));

    g_seen = SeenWidget{};
    char text[] = "Question?", font[] = "Arial", face[] = "Bold";
    QuestionDrawArea areas[2] = {};
    areas[0].text = text;
    areas[0].font_name = font;
    areas[0].font_style = face;
    areas[0].corners[2] = 3;
    areas[1].corners[2] = 4;
    QuestionDrawRecord question{};
    question.areas = areas;
    question.area_count = 2;
    fig_draw_mcq_frame(fig, &question, &s);
    EXPECT_EQ(g_seen.calls, 1);
    EXPECT_NE(g_seen.record, &question);
    // Seven entries: the array itself and three texts for each of the two areas. The second area
    // has no texts, and its nulls must arrive as nulls and not as empty strings.
    expect_copied({{areas, "(areas)"},
                   {text, "Question?"},
                   {font, "Arial"},
                   {face, "Bold"},
                   {nullptr, "(null)"},
                   {nullptr, "(null)"},
                   {nullptr, "(null)"}});
    EXPECT_EQ(g_seen.numbers, (std::vector<double>{2, 3, 4}));

    g_seen = SeenWidget{};
    char header[] = "x";
    TableDrawArea cells[1] = {};
    cells[0].text = header;
    cells[0].font_name = font;
    cells[0].selected = 2;
    TableDrawRecord cell_table{};
    cell_table.areas = cells;
    cell_table.area_count = 1;
    fig_draw_table(fig, &cell_table, &s);
    EXPECT_EQ(g_seen.calls, 1);
    expect_copied({{header, "x"}, {font, "Arial"}});
    // The count of one cell, then the cell's selected value of 2, which shows that it is carried
    // over as a number and not reduced to a yes or no.
    EXPECT_EQ(g_seen.numbers, (std::vector<double>{1, 2}));

    g_seen = SeenWidget{};
    char label[] = "Series", first[] = "a";
    ChartDrawValue values[2] = {{1, 10.0}, {1, 20.0}};
    char* value_labels[2] = {first, nullptr};
    // The second series stays empty on purpose: its null label and null value array have to pass
    // through the copy.
    ChartDrawSeries series[2] = {};
    series[0].label = label;
    series[0].values = values;
    series[0].value_labels = value_labels;
    series[0].value_count = 2;
    ChartDrawRecord chart{};
    chart.series = series;
    chart.series_count = 2;
    fig_draw_chart(fig, &chart, &s);
    EXPECT_EQ(g_seen.calls, 1);
    expect_copied({{label, "Series"},
                   {values, "(values)"},
                   {first, "a"},
                   {nullptr, "(null)"},
                   {nullptr, "(null)"},
                   {nullptr, "(values)"}});
    // Two series, then the values 10 and 20 of the first; the second adds none.
    EXPECT_EQ(g_seen.numbers, (std::vector<double>{2, 10, 20}));
}

// A count of zero stops a calculator or slider before the host is reached. Questions, tables and
// charts are passed on with a count of zero, so their callbacks must accept an empty list.
TEST_F(WidgetCopies, EmptyCalculatorsAndSlidersAreNotDrawnButEmptyListsAre)
{
    DrawStyle s = style_with_flags(0);
    CalculatorDrawRecord calc{};
    SliderDrawRecord slider{};
    QuestionDrawRecord question{};
    TableDrawRecord cells{};
    ChartDrawRecord chart{};
    fig_draw_calculator(fig, &calc, &s);
    fig_draw_slider(fig, &slider, &s);
    EXPECT_EQ(g_seen.calls, 0);
    fig_draw_mcq_text(fig, &question, &s);
    fig_draw_table(fig, &cells, &s);
    fig_draw_chart(fig, &chart, &s);
    EXPECT_EQ(g_seen.calls, 3);

    // With one area the slider could be drawn, so in the next two calls it is the missing style
    // and the missing record that prevent it.
    slider.area_count = 1;
    fig_draw_slider(fig, &slider, nullptr);
    fig_draw_slider(fig, nullptr, &s);
    EXPECT_EQ(g_seen.calls, 3);
    // A count that no record can hold is not copied, nor drawn.
    slider.area_count = SLIDER_MAX_PARTS + 1;
    fig_draw_slider(fig, &slider, &s);
    // Three areas are announced while the pointer to them is still null, so there is nothing to
    // copy from.
    question.area_count = 3;
    fig_draw_mcq_text(fig, &question, &s);
    EXPECT_EQ(g_seen.calls, 3);
}

// Walks every allocation of the chart and question copies: a copy that
// runs out of memory draws nothing and leaves nothing behind (the leak
// checker of the sanitizer build watches the second half).
TEST_F(WidgetCopies, ACopyThatRunsOutOfMemoryDrawsNothing)
{
    DrawStyle s = style_with_flags(0);
    char label[] = "S", value_label[] = "v", text[] = "t", font[] = "f";
    ChartDrawValue values[1] = {{1, 1.0}};
    char* value_labels[1] = {value_label};
    ChartDrawSeries series[2] = {};
    // Both series point to the same label and values. A copy that gets part of the way has to
    // release its own pieces and leave these alone.
    for (ChartDrawSeries& one : series) {
        one.label = label;
        one.values = values;
        one.value_labels = value_labels;
        one.value_count = 1;
    }
    ChartDrawRecord chart{};
    chart.series = series;
    chart.series_count = 2;
    QuestionDrawArea areas[2] = {};
    for (QuestionDrawArea& area : areas) {
        area.text = text;
        area.font_name = font;
    }
    QuestionDrawRecord question{};
    question.areas = areas;
    question.area_count = 2;

    const std::function<void()> draws[] = {[&] { fig_draw_chart(fig, &chart, &s); },
                                           [&] { fig_draw_mcq_text(fig, &question, &s); }};
    for (const auto& draw : draws) {
        int64_t failures = 0;
        // Lets one more allocation succeed in each round until the widget is drawn. If a copy
        // needs n allocations, rounds 0 to n-1 draw nothing and round n draws, so failures ends at
        // n. The limit of 64 ends the loop if drawing does not succeed at all, and the check on
        // calls then fails.
        for (int64_t successes = 0; successes < 64; ++successes) {
            g_seen.calls = 0;
            mem_fail_after(successes);
            draw();
            // Switched off right after the draw, so that the failure is confined to the copy.
            mem_fail_after(-1);
            if (g_seen.calls == 1)
                break;
            ++failures;
        }
        // Guards against a loop that proves nothing because the first round already succeeds.
        // Counting one allocation per array and per text, the question needs 1 for its areas and 2
        // for each of the two, which is 5.
        EXPECT_GE(failures, 5);
        EXPECT_EQ(g_seen.calls, 1);
    }
}

// ---- Rendering ---------------------------------------------------------------------------------

struct SeenOverlay {
    void* user;
    // The id of the overlay's area, which is its role.
    int32_t kind;
    std::vector<int32_t> bands;
    // Kept as a pointer, to check that the caller's own array is handed through.
    const uint32_t* textures;
};
std::vector<SeenOverlay> g_overlays;

// Each band is four integers, so count bands take 4 * count of them; a count of zero gives an
// empty list. The bands are copied because they are read after the render has ended.
void see_overlay(void* user, const KmtArea* area, int32_t count, const int32_t* bands, const uint32_t* textures)
{
    g_overlays.push_back({user, area->id, std::vector<int32_t>(bands, bands + 4 * count), textures});
}

class Render : public DrawTable {
protected:
    // Three roles and positions: one inside the view, one in its corner with a role that gets no
    // bands, and one larger than the view. The parameters are x, y, width, height, so the first
    // covers top 10, left 20, bottom 50, right 50.
    KmtArea overlays[3] = {overlay_rect(2, 20, 10, 30, 40), overlay_rect(5, 0, 0, 10, 10),
                          overlay_rect(1, -10, -10, 200, 200)};
    const int32_t area[4] = {0, 0, 100, 80};  // top, left, bottom, right
    const uint32_t textures[2] = {7, 8};

    void SetUp() override
    {
        DrawTable::SetUp();
        for (KmtArea& overlay : overlays)
            ptr_array_push(doc->overlays, &overlay);
        draw_callbacks_set_overlay_drawer(table, see_overlay);
        g_overlays.clear();
        // Different from last_drawing, so that a render which copies the tick can be told from one
        // that does not.
        doc->last_tick = 1234.0;
        doc->last_drawing = 0;
    }
    // The list has to be emptied before the base class deletes the document, since its pointers
    // lead into this fixture.
    void TearDown() override
    {
        doc->overlays->count = 0;  // the overlays are the test's own
        DrawTable::TearDown();
    }

    // Shared by the renders that succeed and those that fail, because the overlays are due in
    // both. The drawer is called for each overlay, even with no bands. For the first one they lie
    // above, below, left and right: rows 0 to 10, rows 50 to 100, then columns 0 to 20 and 50 to
    // 80 of the rows between.
    void expect_overlays_drawn()
    {
        ASSERT_EQ(g_overlays.size(), 3u);
        EXPECT_EQ(g_overlays[0].bands, (std::vector<int32_t>{0, 0, 10, 80, 50, 0, 100, 80, 10, 0, 50, 20, 10, 50, 50, 80}));
        EXPECT_TRUE(g_overlays[1].bands.empty());  // other roles dim nothing
        EXPECT_TRUE(g_overlays[2].bands.empty());  // covers the whole view
        for (const SeenOverlay& o : g_overlays) {
            EXPECT_EQ(o.user, &host);
            EXPECT_EQ(o.textures, textures);
        }
    }
};

TEST_F(Render, FivePassesThenTheOverlaysAndTheUserDataIsCleared)
{
    gl_set_render_pass(0);
    EXPECT_EQ(draw_callbacks_render(table, area, area, textures, &host), 1);
    // The passes are numbered 0 to 4, and the last number stays set after the render.
    EXPECT_EQ(gl_get_render_pass(), 4);
    EXPECT_EQ(doc->last_drawing, 1234.0);
    expect_overlays_drawn();
    EXPECT_EQ(table->user_data, nullptr);
    EXPECT_EQ(fig->draw_table.user_data, nullptr);
}

TEST_F(Render, AFailingPassSkipsTheRestButTheOverlaysAreStillDrawn)
{
    // A figure that is already being drawn refuses another pass.
    fig->render_guard = 1;
    // A number the render would not leave behind here. The 0 read afterwards shows that the first
    // pass was numbered before the figure refused it.
    gl_set_render_pass(3);
    EXPECT_EQ(draw_callbacks_render(table, area, area, textures, &host), 0);
    // Taken back by hand, because the test set the guard and not the render.
    fig->render_guard = 0;
    EXPECT_EQ(gl_get_render_pass(), 0);
    expect_overlays_drawn();
    EXPECT_EQ(table->user_data, nullptr);
}

// Feedback that shows which pass draws what: a page-plane point (passes 0
// to 3), an overlay point and the rubber band (pass 4) and a 3D point
// (passes 1 to 3).
void set_feedback(Figure* fig)
{
    FigFeedback& fb = fig->feedback;
    fb.point_count = 2;
    // The third number is 0 for the point in the page plane and 1 for the overlay point; that
    // decides which passes let it through.
    fb.points[0] = {1, 1, 0};
    fb.points[1] = {2, 2, 1};
    fb.point3_count = 1;
    fb.points3[0] = {1, 2, 3};
    fb.band_on = 1;
    fb.band_a = {0, 0};
    fb.band_b = {1, 1};
}

// Turns the recorded calls into short lines such as "p1 draw_3d_point". A point also gets "plane"
// or "overlay" from its integer argument, since both kinds arrive in the same slot. The user data
// of each call is checked along the way.
std::vector<std::string> passes_and_slots(const RecordingHost& host)
{
    std::vector<std::string> out;
    for (const RecordedCall& c : host.calls) {
        std::string line = "p" + std::to_string(c.pass) + " " + recording_slot_name(c.slot);
        if (c.slot == DRAW_POINT)
            line += c.ints[0] ? " overlay" : " plane";
        out.push_back(line);
        EXPECT_EQ(c.user, &host) << line;
    }
    return out;
}

// The pass hook sees each pass once, in order, already numbered, before
// anything of it is drawn: it notes how many calls the host had by then.
struct SeenPass {
    // The number handed to the hook, kept beside the one the renderer reports at that moment, so
    // that a pass numbered too late shows up.
    int32_t pass;
    int32_t numbered;
    size_t calls_before;
};
std::vector<SeenPass> g_passes;

void see_pass(void* user, int32_t pass)
{
    // The user data is the recording host, which is how the hook can read the number of calls made
    // so far.
    g_passes.push_back({pass, gl_get_render_pass(), static_cast<RecordingHost*>(user)->calls.size()});
}

TEST_F(Render, PassHookRunsBeforeEachPassIsWalked)
{
    g_passes.clear();
    ASSERT_EQ(draw_callbacks_set_pass_hook(table, see_pass), 1);
    EXPECT_EQ(draw_callbacks_set_pass_hook(nullptr, see_pass), 0);
    set_feedback(fig);
    ASSERT_EQ(draw_callbacks_render(table, area, area, textures, &host), 1);
    ASSERT_EQ(g_passes.size(), 5u);
    for (int32_t pass = 0; pass < 5; ++pass) {
        const SeenPass& seen = g_passes[pass];
        EXPECT_EQ(seen.pass, pass);
        EXPECT_EQ(seen.numbered, pass);
        // A call belongs to an earlier pass exactly when it was recorded before this hook ran.
        // With this feedback the passes make 1, 2, 2, 2 and 2 calls, so the hooks find 0, 1, 3, 5
        // and 7 of them. A hook that ran after its pass had begun would break the match.
        for (size_t i = 0; i < host.calls.size(); ++i)
            EXPECT_EQ(host.calls[i].pass < pass, i < seen.calls_before) << "pass " << pass << " call " << i;
    }
    EXPECT_GT(host.calls.size(), g_passes[4].calls_before) << "the last pass draws the overlay feedback";
}

TEST_F(Render, EachPassDrawsWhatItsMaskLetsThrough)
{
    set_feedback(fig);
    EXPECT_EQ(draw_callbacks_render(table, area, area, textures, &host), 1);
    // The page-plane point appears four times and the 3D point three times, because several passes
    // walk the same content. The rubber band arrives as a highlight rectangle.
    const std::vector<std::string> expected = {
        "p0 draw_point plane",
        "p1 draw_point plane", "p1 draw_3d_point",
        "p2 draw_point plane", "p2 draw_3d_point",
        "p3 draw_point plane", "p3 draw_3d_point",
        "p4 draw_point overlay", "p4 draw_highlight_rect",
    };
    EXPECT_EQ(passes_and_slots(host), expected);
}

// Needed as a global because the callback's user data is the host and gives no way to the figure.
Figure* g_scale_figure = nullptr;

// Records the point, and in pass 1 takes the figure's scale away so that
// the next pass cannot run.
void point_then_break_scale(void* user, double x, double y, const DrawStyle* style, int32_t overlay)
{
    // Hands the call on to the usual recorder, so that the point still appears in the list of
    // calls.
    reinterpret_cast<DrawPointFn>(RecordingHost::recorder(DRAW_POINT))(user, x, y, style, overlay);
    if (gl_get_render_pass() == 1)
        g_scale_figure->px_per_unit_x = 0;
}

TEST_F(Render, APassThatFailsMidwayLeavesTheLaterPassesUndrawn)
{
    FigDrawEntry functions[DRAW_SLOT_COUNT];
    // Fills the other slots with recorders, so that the calls after the point are recorded too.
    host.host_table(functions);
    functions[DRAW_POINT] = reinterpret_cast<FigDrawEntry>(&point_then_break_scale);
    ASSERT_EQ(draw_callbacks_init(table, functions), 1);
    set_feedback(fig);
    g_scale_figure = fig;
    // Saved so that the figure can be put back in order after the callback has set the scale to 0.
    const double scale = fig->px_per_unit_x;

    EXPECT_EQ(draw_callbacks_render(table, area, area, textures, &host), 0);
    fig->px_per_unit_x = scale;
    // Pass 1 is finished although the scale is lost at its first point, so the 3D point still
    // arrives. Pass 2 then fails before it draws, and passes 3 and 4 are not walked.
    const std::vector<std::string> expected = {"p0 draw_point plane", "p1 draw_point plane", "p1 draw_3d_point"};
    EXPECT_EQ(passes_and_slots(host), expected);
    // Pass 2 had its number before it failed, and no later pass replaced it.
    EXPECT_EQ(gl_get_render_pass(), 2);
    expect_overlays_drawn();
    EXPECT_EQ(table->user_data, nullptr);
    // The guard must be released on failure as well, or the figure would refuse each later render.
    EXPECT_EQ(fig->render_guard, 0);
}

TEST(OverlayBands, BandsAroundTheOverlayInsideTheVisibleArea)
{
    const int32_t visible[4] = {0, 0, 100, 80};
    struct Case {
        KmtArea area;
        std::vector<int32_t> bands;
    };
    // Bands are top, left, bottom, right, and empty ones are left out. In the third case the
    // overlay runs from row 90 to 140 and is cut at 100, so the side bands are 90, 0, 100, 10 and
    // 90, 20, 100, 80. In the last case 10 + INT32_MAX does not fit in 32 bits; a wrapped,
    // negative edge would add bands below and to the right.
    const Case cases[] = {
        // Inside: above, below, left, right.
        {overlay_rect(1, 20, 10, 30, 40), {0, 0, 10, 80, 50, 0, 100, 80, 10, 0, 50, 20, 10, 50, 50, 80}},
        // Touching the top-left corner: below and right only.
        {overlay_rect(1, 0, 0, 30, 40), {40, 0, 100, 80, 0, 30, 40, 80}},
        // Reaching past the bottom: above, left and right, cut at the bottom.
        {overlay_rect(1, 10, 90, 10, 50), {0, 0, 90, 80, 90, 0, 100, 10, 90, 20, 100, 80}},
        // Wholly outside (below): one band, the whole area.
        {overlay_rect(1, 10, 200, 10, 10), {0, 0, 100, 80}},
        // Covering everything: nothing.
        {overlay_rect(1, -5, -5, 100, 200), {}},
        // Edges past the 32-bit range do not wrap round.
        {overlay_rect(1, 10, 10, INT32_MAX, INT32_MAX), {0, 0, 10, 80, 10, 0, 100, 10}},
    };
    for (const Case& c : cases) {
        // Room for the largest result, four bands of four numbers.
        int32_t out[16] = {};
        int32_t count = draw_callbacks_overlay_bands(visible, &c.area, out);
        EXPECT_EQ(std::vector<int32_t>(out, out + 4 * count), c.bands)
            << c.area.x << "," << c.area.y << " " << c.area.width << "x" << c.area.height;
    }
    int32_t out[16];
    // Without a visible area there is nothing to cut against, and the count is 0.
    EXPECT_EQ(draw_callbacks_overlay_bands(nullptr, &cases[0].area, out), 0);
}

}  // namespace
