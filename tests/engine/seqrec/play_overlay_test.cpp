// The play overlay: its layout over the sequence's area, the progress of
// its track, what its areas answer and draw in each play state, and what
// the play-state reports change in the document.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/doc_view.h"
#include "document/kmt_area.h"
#include "document/pages.h"
#include "document/seq_overlay.h"
#include "document/seq_record.h"
#include "formats/seq_xml.h"
#include "kernel/figure.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/clock.h"
#include "kernel/constructors.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "support/figure_text.h"
#include "support/sample_figure.h"

namespace {

// Both deleters let a test return early from a failed ASSERT without leaking. unique_ptr skips its
// deleter when it holds null, so a failed create ends in a plain assertion failure.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

struct AreaDeleter {
    // area_free wants the address of a pointer. It gets the address of this parameter, so anything
    // it writes there reaches the local copy and not the unique_ptr.
    void operator()(KmtArea* a) const { area_free(&a); }
};
using AreaPtr = std::unique_ptr<KmtArea, AreaDeleter>;

// The sequence's area in view pixels: 300 × 200 at (100, 50).
constexpr int32_t kLeft = 100, kTop = 50, kRight = 400, kBottom = 250;
// Passed in as the sequence's number and expected back in the kind field of the overlay's root.
constexpr int32_t kNumber = 7;

// What an overlay draws, one line per call.
struct CanvasLog {
    // One entry per canvas call, in drawing order. Entries pile up until a caller clears them.
    std::vector<std::string> lines;
    static CanvasLog* of(void* user) { return static_cast<CanvasLog*>(user); }
    // The cast cuts the fraction off towards zero, so 243.9 logs as 243. Expected strings must
    // hold truncated coordinates, not rounded ones.
    static std::string num(double v) { return std::to_string(int(v)); }
    KmtCanvas canvas()
    {
        // The lambdas capture nothing and reach the log only through user, so the canvas must not
        // outlive this CanvasLog and the log must not move while a canvas is in use. Colours are
        // dropped from the lines.
        KmtCanvas c{};
        c.user = this;
        c.fill_rect = [](void* u, double x, double y, double w, double h, const double*) {
            of(u)->lines.push_back("rect " + num(x) + " " + num(y) + " " + num(w) + " " + num(h));
        };
        c.fill_triangle = [](void* u, const double*, const double* xy) {
            // Only the first corner is logged, which is enough to tell the triangles in these
            // tests apart.
            of(u)->lines.push_back("triangle " + num(xy[0]) + " " + num(xy[1]));
        };
        c.fill_disc = [](void* u, const double*, double x, double y, double r) {
            of(u)->lines.push_back("disc " + num(x) + " " + num(y) + " " + num(r));
        };
        return c;
    }
    bool has(const std::string& line) const
    {
        // Compares whole lines, so one differing coordinate is a miss. Order and repeats do not
        // matter, and extra lines from other areas are ignored.
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
};

KmtArea* child_with_id(KmtArea* root, int32_t id)
{
    return area_find(root, id);
}

// The track is the fill's parent; it has no id of its own.
KmtArea* track_of(KmtArea* root)
{
    // Going up from the fill means a tree without one yields null rather than a crash.
    KmtArea* fill = area_find(root, KMT_PROGRESS_FILL);
    return fill ? fill->parent : nullptr;
}

TEST(PlayOverlay, LaysOutOverTheSequenceArea)
{
    // The order here is left, top, right, bottom. The play-state hook takes left, right, top,
    // bottom instead, so the two argument lists cannot be swapped for each other.
    AreaPtr root(seq_build_play_overlay(kNumber, kLeft, kTop, kRight, kBottom));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, kNumber);
    EXPECT_EQ(root->state, 3) << "built ready";
    KmtArea* big = child_with_id(root.get(), KMT_BIG_PLAY_BUTTON);
    KmtArea* bar = child_with_id(root.get(), KMT_PLAY_BAR);
    ASSERT_NE(big, nullptr);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(area_child_count(big), 1);
    // Expected boxes in view pixels, worked out from the 300 × 200 area. The bar is its lowest 20
    // pixels, so y is 250 − 20 = 230. The track's y is 230 + (20 − 6) / 2 = 237. The big play
    // button is centred on (250, 150), so its 40-pixel box starts at (230, 130), and the 30-pixel
    // triangle sits 5 further in.
    const struct {
        const char* name;
        KmtArea* area;
        int32_t x, y, w, h;
    } cases[] = {
        {"bottom bar", bar, 100, 230, 300, 20},
        {"play/pause", child_with_id(root.get(), KMT_PLAY_PAUSE_BUTTON), 100, 230, 20, 20},
        {"close", child_with_id(root.get(), KMT_CLOSE_BUTTON), 380, 230, 20, 20},
        // 300 − 20 − 20 − 20 wide, 10 right of the play/pause button,
        // centred in the bar's height.
        {"track", track_of(root.get()), 130, 237, 240, 6},
        {"fill", child_with_id(root.get(), KMT_PROGRESS_FILL), 130, 237, 0, 6},
        {"big play", big, 230, 130, 40, 40},
        {"triangle", area_child(big, 0), 235, 135, 30, 30},
    };
    // Each check carries the row's name, since a failure inside the loop would otherwise not say
    // which area is misplaced.
    for (const auto& c : cases) {
        ASSERT_NE(c.area, nullptr) << c.name;
        EXPECT_EQ(c.area->x, c.x) << c.name;
        EXPECT_EQ(c.area->y, c.y) << c.name;
        EXPECT_EQ(c.area->width, c.w) << c.name;
        EXPECT_EQ(c.area->height, c.h) << c.name;
    }
    // A sequence narrower than its buttons gets an empty track, not a
    // negative one.
    AreaPtr narrow(seq_build_play_overlay(1, 0, 0, 50, 80));
    ASSERT_NE(narrow, nullptr);
    // The track's formula gives 50 − 20 − 20 − 20 = −10 here, which has to be clamped to 0.
    EXPECT_EQ(track_of(narrow.get())->width, 0);
}

TEST(PlayOverlay, ProgressIsTheStageShareOfTheTrack)
{
    AreaPtr root(seq_build_play_overlay(kNumber, kLeft, kTop, kRight, kBottom));
    ASSERT_NE(root, nullptr);
    KmtArea* fill = area_find(root.get(), KMT_PROGRESS_FILL);
    // The width is 240 × index / count, cut to whole pixels: 1 of 7 is 34.28, so 34. In the last
    // row 240 × INT32_MAX does not fit 32 bits, so the product needs a wider type.
    const struct {
        int32_t index, count, width;
    } cases[] = {
        {2, 3, 160}, {1, 3, 80}, {3, 3, 240}, {1, 7, 34}, {0, 5, 0},
        // Never a divisor of 0, never past the track, never negative.
        {2, 0, 0},   {1, -2, 0}, {9, 3, 240}, {-4, 3, 0}, {INT32_MAX, INT32_MAX, 240},
    };
    // All rows share one overlay, so a wide row followed by a narrow one also shows that the width
    // is set afresh and not accumulated. Out-of-range input still answers 1, because the fill was
    // found and set.
    for (const auto& c : cases) {
        EXPECT_EQ(seq_overlay_set_progress(root.get(), c.index, c.count), 1);
        EXPECT_EQ(fill->width, c.width) << c.index << " of " << c.count;
    }
    EXPECT_EQ(seq_overlay_set_progress(nullptr, 1, 2), 0);
    // A play area with no progress fill below it: with nothing to set, the answer is 0, as for a
    // null root.
    AreaPtr bare(kmt_play_area_new(0, 0, 10, 10, 1));
    EXPECT_EQ(seq_overlay_set_progress(bare.get(), 1, 2), 0);
}

// ---- Through the document's play-state hook ---------------------------------------------------

struct PlayStates : ::testing::Test {
    // Members initialise in declaration order, so doc must stay above d and fig, which only borrow
    // from it.
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    DocRecord* d = doc.get();
    Figure* fig = d ? d->figure : nullptr;

    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use d and fig
        // unchecked.
        ASSERT_NE(d, nullptr);
        ASSERT_NE(fig, nullptr);
    }
    int report(int32_t state, int32_t index = 0, int32_t count = 3, const char* key = nullptr)
    {
        // Mind the order of the bounds: left, right, top, bottom. Swapping the middle two still
        // compiles, since all four are int32_t.
        return seq_play_state_hook(fig, kNumber, state, index, count, kLeft, kRight, kTop, kBottom, key);
    }
    // Looked up on each call because report(1) replaces the overlay and report(0) removes it. An
    // area pointer kept across either of those is stale; after report(0) this answers null.
    KmtArea* root() { return overlays_root_with_id(d->overlays, KMT_PLAY_ROOT); }
    KmtArea* find(int32_t id) { return area_find(root(), id); }
    // Returns nothing because ASSERT_NE needs a void function. If the area is missing, only this
    // helper ends and x and y keep their earlier values.
    void centre_of(int32_t id, int32_t* x, int32_t* y)
    {
        KmtArea* a = find(id);
        ASSERT_NE(a, nullptr);
        *x = a->x + a->width / 2;
        *y = a->y + a->height / 2;
    }
    // Ticks the fades through (300 ms and some).
    void settle()
    {
        // 30 ticks of 16 ms make 480 ms. The first tick may only give a new fade its start time,
        // which still leaves 464 ms for a 300 ms fade.
        for (int i = 0; i < 30; ++i) {
            // now belongs to the fixture, so time keeps running forward over several calls in one
            // test.
            now += 16.0;
            int32_t fast = 0;
            doc_tick(d, now, &fast);
        }
    }
    std::vector<std::string> draw()
    {
        // Without the clear, a line from an earlier draw would satisfy has() and hide that an area
        // is gone.
        log.lines.clear();
        const KmtCanvas canvas = log.canvas();
        area_draw(root(), &canvas);
        return log.lines;
    }
    double now = 1000.0;
    CanvasLog log;
};

TEST_F(PlayStates, ReadyShowsTheOverlayPausedWithThePointerTool)
{
    // The first stage was recorded at another view angle.
    RecordedStep first;
    // Only the first step gets an orientation; the second stays at its defaults, so the angles
    // expected below can come from nowhere else.
    first.has_orientation = 1;
    first.azimuth = 30.0;
    first.elevation = 60.0;
    d->steps = new RecordedSequence{first, RecordedStep{}};
    // revealed and undo_active start at the opposite of what is expected, so the checks fail
    // unless the report really changes them.
    fig->revealed = 1;
    d->settings.undo_active = 1;
    // Taking the flags also clears them, so the next take shows only what the report raised.
    doc_take_all_dirty_flags(d);

    EXPECT_EQ(report(1), 1);
    ASSERT_NE(root(), nullptr);
    EXPECT_EQ(ptr_array_count(d->overlays), 1);
    EXPECT_EQ(root()->kind, kNumber);
    EXPECT_EQ(d->play_state, 1);
    EXPECT_EQ(fig->current_tool, TOOL_CMD_POINTER);
    EXPECT_EQ(d->settings.undo_active, 0);
    EXPECT_EQ(fig->revealed, 0);
    EXPECT_TRUE(d->view_animating) << "the view turns to the first stage";
    EXPECT_DOUBLE_EQ(d->view_anim_azimuth, 30.0);
    EXPECT_DOUBLE_EQ(d->view_anim_elevation, 60.0);
    const uint32_t bits = doc_take_all_dirty_flags(d);
    // Each bit is tested by itself, because a single test against the combined mask would pass
    // with just one of them set. Other bits may be set too.
    for (uint32_t bit : {0x1u, 0x2u, 0x2000u, 0x10000u})
        EXPECT_NE(bits & bit, 0u) << std::hex << bit;

    // A second load replaces the overlay rather than stacking another.
    EXPECT_EQ(report(1), 1);
    EXPECT_EQ(ptr_array_count(d->overlays), 1);
    // play_state was already 1, so this bit marks a change of state and not each report.
    EXPECT_EQ(doc_take_all_dirty_flags(d) & 0x10000u, 0u) << "the state did not change";
}

TEST_F(PlayStates, ButtonsAnswerHitsAndDrawByState)
{
    ASSERT_EQ(report(1), 1);
    // Follows the player's own order: 1 when the sequence loads, then 3 once it is prepared and
    // paused.
    ASSERT_EQ(report(3), 1);
    settle();
    int32_t x = 0, y = 0;
    centre_of(KMT_BIG_PLAY_BUTTON, &x, &y);
    EXPECT_EQ(area_hit(root(), x, y), find(KMT_BIG_PLAY_BUTTON)) << "the triangle answers no hit itself";
    const struct {
        int32_t id;
    } buttons[] = {{KMT_PLAY_PAUSE_BUTTON}, {KMT_CLOSE_BUTTON}};
    for (const auto& b : buttons) {
        centre_of(b.id, &x, &y);
        EXPECT_EQ(area_hit(root(), x, y), find(b.id)) << b.id;
    }
    KmtArea* track = track_of(root());
    EXPECT_EQ(area_hit(root(), track->x + 5, track->y + 3), nullptr) << "the track is no button";
    EXPECT_FALSE(overlays_take_input(d->overlays, 5, 5)) << "paused before the first play: the figure is free";

    // Paused: the big play button's disc and triangle and the whole bar show.
    std::vector<std::string> lines = draw();
    // Centre and radius of the 40-pixel box at (230, 130): 230 + 20, 130 + 20, 20.
    EXPECT_TRUE(log.has("disc 250 150 20"));
    EXPECT_TRUE(log.has("triangle 243 141")) << "play triangle in the 30-pixel square at (235, 135)";
    EXPECT_TRUE(log.has("rect 100 230 300 20")) << "the bar";
    EXPECT_TRUE(log.has("rect 130 237 240 6")) << "the track";
    EXPECT_TRUE(log.has("triangle 105 234")) << "the play icon of play/pause";

    // Playing: the big play button is gone for good, the bar waits for the
    // pointer, and the overlay takes every input.
    ASSERT_EQ(report(2, 0, 3), 1);
    EXPECT_EQ(d->play_state, 2);
    // (5, 5) lies outside the sequence's area, so while playing the overlay claims input beyond
    // its own bounds as well.
    EXPECT_TRUE(overlays_take_input(d->overlays, 5, 5));
    // View point (250, 110): inside the sequence's area but above the bar, which starts at y 230.
    doc_pointer_move(d, 0, 0, kLeft + 150, kTop + 60);
    settle();
    lines = draw();
    EXPECT_FALSE(log.has("disc 250 150 20"));
    EXPECT_FALSE(log.has("rect 100 230 300 20")) << "no bar away from the pointer";
    centre_of(KMT_BIG_PLAY_BUTTON, &x, &y);
    EXPECT_EQ(area_hit(root(), x, y), nullptr);

    // The pointer over the bar fades it in, with the pause icon.
    doc_pointer_move(d, 0, 0, kLeft + 200, kBottom - 5);
    settle();
    lines = draw();
    EXPECT_TRUE(log.has("rect 100 230 300 20"));
    EXPECT_TRUE(log.has("rect 104 234 5 12")) << "the pause bars";
    doc_pointer_move(d, 0, 0, kLeft + 200, kTop + 10);
    settle();
    draw();
    EXPECT_FALSE(log.has("rect 100 230 300 20")) << "and out again";

    // Paused and finished show the bar without the pointer; the big play
    // button stays gone.
    for (int32_t state : {3, 4}) {
        ASSERT_EQ(report(state, 3, 3), 1);
        settle();
        draw();
        EXPECT_TRUE(log.has("rect 100 230 300 20")) << state;
        EXPECT_FALSE(log.has("disc 250 150 20")) << state;
        EXPECT_TRUE(log.has("triangle 105 234")) << "play icon in state " << state;
    }
}

// The tick runs the overlay's fades: while one moves the tick asks for
// the fast pace and a redraw; once all are done it calms down.
TEST_F(PlayStates, TicksRunTheFadesFastThenCalm)
{
    ASSERT_EQ(report(1), 1);
    KmtGraphicArea* big = kmt_graphic(find(KMT_BIG_PLAY_BUTTON));
    ASSERT_NE(big, nullptr);
    int32_t fast = 0;
    doc_tick(d, now, &fast);  // the fades take their first time
    // Drops the flags from the report and the first tick, so the check below sees only the tick in
    // mid-fade.
    doc_take_all_dirty_flags(d);
    now += 100.0;
    ASSERT_TRUE(doc_tick(d, now, &fast));
    EXPECT_EQ(fast, 1);
    // Comparing with the whole mask demands both bits, whereas a test for non-zero would accept
    // either.
    EXPECT_EQ(doc_take_all_dirty_flags(d) & 0x5u, 0x5u);
    EXPECT_NEAR(big->fade, 1.0 / 3.0, 1e-9) << "100 of 300 ms";
    settle();
    // Exact equality holds only if the fade is clamped at its end: 100 + 480 ms is well past 300.
    EXPECT_DOUBLE_EQ(big->fade, 1.0);
    doc_take_all_dirty_flags(d);
    now += 16.0;
    ASSERT_TRUE(doc_tick(d, now, &fast));
    // fast still holds 1 from the earlier tick, so reading 0 shows that doc_tick writes the value
    // even when nothing moves.
    EXPECT_EQ(fast, 0) << "nothing moves any more";
    EXPECT_EQ(doc_take_all_dirty_flags(d) & 0x4u, 0u);
}

TEST_F(PlayStates, ProgressFollowsTheReportsOfAPlayback)
{
    ASSERT_EQ(report(1, 0, 3), 1);
    // Kept across the reports below, which works because states 2, 3 and 4 update the existing
    // overlay and do not build a new one.
    KmtArea* fill = find(KMT_PROGRESS_FILL);
    ASSERT_NE(fill, nullptr);
    ASSERT_EQ(report(3, 0, 3), 1);
    ASSERT_EQ(report(2, 0, 3), 1);
    EXPECT_EQ(fill->width, 0);
    ASSERT_EQ(report(2, 2, 3), 1);
    EXPECT_EQ(fill->width, 160) << "two stages of three: two thirds of the 240-pixel track";
    // The fill stood at 160, so 0 shows that a zero count resets the width and does not leave the
    // old one.
    ASSERT_EQ(report(2, 1, 0), 1);
    EXPECT_EQ(fill->width, 0) << "a count of 0 divides nothing";
    ASSERT_EQ(report(4, 3, 3), 1);
    EXPECT_EQ(fill->width, 240);
}

TEST_F(PlayStates, StopTakesTheOverlayDownAndGivesUndoBack)
{
    ASSERT_EQ(report(1), 1);
    ASSERT_EQ(report(2), 1);
    doc_take_all_dirty_flags(d);
    ASSERT_EQ(report(0), 1);
    EXPECT_EQ(root(), nullptr);
    EXPECT_EQ(ptr_array_count(d->overlays), 0);
    // Must be cleared along with the overlay, or later pointer handling could follow a pointer to
    // a removed area.
    EXPECT_EQ(d->active_overlay, nullptr);
    EXPECT_EQ(d->play_state, 0);
    EXPECT_EQ(d->settings.undo_active, 1);
    EXPECT_NE(doc_take_all_dirty_flags(d) & 0x10000u, 0u);
    EXPECT_FALSE(overlays_take_input(d->overlays, 5, 5));
}

TEST_F(PlayStates, MessageKeyBecomesThePendingMessage)
{
    ASSERT_EQ(report(1), 1);
    doc_take_all_dirty_flags(d);
    ASSERT_EQ(report(4, 1, 3, "sequence_play_error_not_in_the_catalogue"), 1);
    EXPECT_NE(doc_take_all_dirty_flags(d) & 0x20000u, 0u);
    char* text = nullptr;
    // The call answers 1 although the text is empty: a pending message exists and the caller owns
    // the string, to be released with mem_free.
    ASSERT_EQ(doc_get_pending_message(&text, d), 1);
    EXPECT_STREQ(text, "") << "a key the catalogue lacks gives an empty message";
    mem_free(text);
}

TEST_F(PlayStates, TheCloseButtonStopsPlayback)
{
    ASSERT_EQ(report(1), 1);
    ASSERT_EQ(report(3), 1);
    int32_t x = 0, y = 0;
    centre_of(KMT_CLOSE_BUTTON, &x, &y);
    // Drives the close button through the document's pointer input and not through report(0), so
    // hit test, command and teardown are covered together.
    doc_pointer_move(d, 0, 0, x, y);
    doc_pointer_press(d, 1, 0, x, y);
    doc_pointer_release(d, 1, 0, x, y);
    EXPECT_EQ(d->play_state, 0);
    EXPECT_EQ(root(), nullptr);
}

TEST_F(PlayStates, WithoutFigureOrDocumentTheHookAnswersZero)
{
    EXPECT_EQ(seq_play_state_hook(nullptr, 1, 1, 0, 1, 0, 10, 0, 10, nullptr), 0);
    Figure* lone = fig;
    // The figure itself stays alive but no document refers to it any more, which the hook has to
    // answer with 0 just like a null figure.
    d->figure = nullptr;
    EXPECT_EQ(seq_play_state_hook(lone, 1, 1, 0, 1, 0, 10, 0, 10, nullptr), 0);
    // Put back before the document is used again and before the fixture deletes it.
    d->figure = lone;
    EXPECT_EQ(root(), nullptr);
}

// ---- A recorded sequence played from its overlay ---------------------------------------------

// A free point dragged from (0, 0) to (2, 1) while recording, made into a
// sequence and its button; then everything goes through clicks.
struct OverlayPlayback : ::testing::Test {
    DocPtr doc{doc_create(DOC_PROFILE_CREATOR)};
    DocRecord* d = doc.get();
    FigObject* point = nullptr;
    FigObject* button = nullptr;
    std::string before;
    double now = 1000.0;

    // A constant time keeps anything stamped from the clock identical from run to run.
    static int64_t fixed_clock() { return 1700000000; }
    void SetUp() override
    {
        clock_set_source(fixed_clock);
        ASSERT_NE(d, nullptr);
        // Puts the figure's origin in the middle of the 800 × 600 view, so that the drag lands on
        // visible pixels.
        d->figure->screen_origin_x = 400;
        d->figure->screen_origin_y = 300;
        d->figure->view_width = 800;
        d->figure->view_height = 600;
        doc_set_locked(d, 0);
        point = sample_figure_place(d, obj_create_freepoint(d->figure->objects, 0, 0), sample_style(1, 0, 0, 0, 1, 1));
        ASSERT_NE(point, nullptr);
        settle();
        ASSERT_EQ(doc_toggle_sequence_recording(d), 1);
        press_area(KMT_RECORD_ROOT, KMT_RECORD_BUTTON);
        // press_area's own ASSERT ends only press_area, so the state is checked here before the
        // setup goes on.
        ASSERT_EQ(d->record_state, 2);
        int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The drag is planned in figure units and converted, so it does not depend on the view's
        // scale. Rounding to whole pixels is why the final position is later compared with a
        // tolerance of 0.05.
        ASSERT_EQ(doc_figure_to_view(d, 0, 0, &x0, &y0), 1);
        ASSERT_EQ(doc_figure_to_view(d, 2, 1, &x1, &y1), 1);
        doc_pointer_move(d, 0, 0, x0, y0);
        doc_pointer_press(d, 1, 0, x0, y0);
        // Four moves at quarter distances. Multiplying before dividing makes the last one land
        // exactly on (x1, y1).
        for (int i = 1; i <= 4; ++i)
            doc_pointer_move(d, 1, 0, x0 + (x1 - x0) * i / 4, y0 + (y1 - y0) * i / 4);
        doc_pointer_release(d, 1, 0, x1, y1);
        KmtArea* record = overlays_root_with_id(d->overlays, KMT_RECORD_ROOT);
        ASSERT_NE(record, nullptr);
        // Copied out first, because the next press ends the recording and record should not be
        // read after that.
        const int32_t left = record->x, top = record->y;
        press_area(KMT_RECORD_ROOT, KMT_RECORD_BUTTON);
        // Ending the recording leaves this tool active; the click that follows uses it to place
        // the sequence's button.
        ASSERT_EQ(d->figure->current_tool, 142);
        click(left + 5, top + 5);
        // The walk does not stop at a match, so the last sequence button in the list would win.
        for (FigObject* o = d->figure->objects->first; o; o = o->next)
            if (obj_is_sequence_button(o))
                button = o;
        ASSERT_NE(button, nullptr);
        settle();
        // Baseline for the tests: closing or stopping playback must give back exactly this text.
        // It is taken after settle() so that no recompute is outstanding.
        before = figure_text(d);
    }
    // The clock source is not tied to a document, so it would leak into later tests. gtest runs
    // TearDown even when SetUp failed.
    void TearDown() override { clock_set_source(nullptr); }

    void settle()
    {
        // Unlike the settle() of PlayStates this runs no time: it recomputes the objects and
        // closes an empty modification.
        obj_list_recompute_all(d->figure->objects, nullptr);
        doc_begin_modification(d, 0);
        doc_end_modification(d);
    }
    void click(int32_t x, int32_t y)
    {
        // The move comes first so that the pointer is already over the target when the button goes
        // down.
        doc_pointer_move(d, 0, 0, x, y);
        doc_pointer_press(d, 1, 0, x, y);
        doc_pointer_release(d, 1, 0, x, y);
    }
    void press_area(int32_t root_id, int32_t id)
    {
        // Finds the overlay anew for each press, since earlier clicks may have replaced or removed
        // it.
        KmtArea* a = area_find(overlays_root_with_id(d->overlays, root_id), id);
        ASSERT_NE(a, nullptr) << id;
        click(a->x + a->width / 2, a->y + a->height / 2);
    }
    void click_button()
    {
        Vec2 centre = {};
        ASSERT_EQ(obj_get_button_position(button, &centre), 1);
        int32_t x = 0, y = 0;
        // The button's position is in figure units, while clicks are in view pixels.
        ASSERT_EQ(doc_figure_to_view(d, centre.x, centre.y, &x, &y), 1);
        click(x, y);
    }
    void tick(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            now += 16.0;
            doc_tick(d, now, nullptr);
        }
    }
    bool pointer(double* xy) { return seq_hook_replayed_pointer(d->figure, xy) == 1; }
};

TEST_F(OverlayPlayback, TheButtonsOfTheOverlayDriveThePlayer)
{
    click_button();
    EXPECT_EQ(d->play_state, 1) << "the sequence button loads its sequence";
    // Held for the whole playback: pausing, resuming and replaying change this root's state but
    // keep the object. Only the close at the end removes it.
    KmtArea* root = overlays_root_with_id(d->overlays, KMT_PLAY_ROOT);
    ASSERT_NE(root, nullptr);
    tick();
    EXPECT_EQ(d->play_state, 3) << "prepared, paused";
    double xy[2] = {};
    EXPECT_FALSE(pointer(xy)) << "no virtual pointer before play";

    press_area(KMT_PLAY_ROOT, KMT_BIG_PLAY_BUTTON);
    EXPECT_EQ(d->play_state, 2);
    // The overlay's state runs two ahead of the document's play_state: 2 gives 4, 3 gives 5 and 4
    // gives 6.
    EXPECT_EQ(root->state, 4);
    ASSERT_TRUE(pointer(xy));
    const double x0 = xy[0], y0 = xy[1];
    double farthest = 0;
    // At most 200 ticks, 3.2 s of playback. The loop stops in mid-drag once the pointer is 1.0
    // away, so the pause below interrupts a stage that is still running.
    for (int i = 0; i < 200 && farthest < 1.0; ++i) {
        tick();
        ASSERT_TRUE(pointer(xy));
        farthest = std::max(farthest, std::hypot(xy[0] - x0, xy[1] - y0));
    }
    EXPECT_GE(farthest, 1.0) << "the virtual pointer moves with the drag";

    // Play/pause pauses at once, and plays on.
    press_area(KMT_PLAY_ROOT, KMT_PLAY_PAUSE_BUTTON);
    EXPECT_EQ(d->play_state, 3);
    EXPECT_EQ(root->state, 5);
    EXPECT_FALSE(pointer(xy));
    press_area(KMT_PLAY_ROOT, KMT_PLAY_PAUSE_BUTTON);
    EXPECT_EQ(d->play_state, 2);
    // The limit of 2000 ticks, 32 s, turns a player that stalls into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 2000 && d->play_state == 2; ++i)
        tick();
    EXPECT_EQ(d->play_state, 4);
    EXPECT_EQ(root->state, 6);
    KmtArea* fill = area_find(root, KMT_PROGRESS_FILL);
    // Compared with the track and not with a fixed number, because here the recorded sequence sets
    // the overlay's size.
    EXPECT_EQ(fill->width, fill->parent->width) << "every stage played";
    const Vec2 at = *obj_point_coords(point);
    EXPECT_NEAR(at.x, 2.0, 0.05);
    EXPECT_NEAR(at.y, 1.0, 0.05);

    // Play after the end starts again from the first stage.
    press_area(KMT_PLAY_ROOT, KMT_PLAY_PAUSE_BUTTON);
    EXPECT_EQ(d->play_state, 2);
    // No tick runs between the click and this check, so the reset to the start has to happen
    // within the press itself.
    EXPECT_NEAR(obj_point_coords(point)->x, 0.0, 1e-9) << "the figure is back where the sequence starts";

    // Close stops and gives the figure back.
    press_area(KMT_PLAY_ROOT, KMT_CLOSE_BUTTON);
    EXPECT_EQ(d->play_state, 0);
    EXPECT_EQ(overlays_root_with_id(d->overlays, KMT_PLAY_ROOT), nullptr);
    EXPECT_EQ(figure_text(d), before);
}

TEST_F(OverlayPlayback, TheSequenceButtonAgainStopsBeforeTheFirstPlay)
{
    click_button();
    tick();
    ASSERT_EQ(d->play_state, 3);
    // This is what lets the second click through: an overlay that took all input would keep it
    // from the sequence button.
    EXPECT_FALSE(overlays_take_input(d->overlays, 1, 1)) << "the figure still takes the pointer";
    click_button();
    EXPECT_EQ(d->play_state, 0);
    EXPECT_EQ(overlays_root_with_id(d->overlays, KMT_PLAY_ROOT), nullptr);
    // Loading and preparing had already touched the figure, so stopping before any play must
    // restore it too.
    EXPECT_EQ(figure_text(d), before);
}

}  // namespace
