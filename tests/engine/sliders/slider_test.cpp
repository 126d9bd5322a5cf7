// Sliders: value clamping and snapping, orientation and dragging, layout
// and hit parts, the descriptor's slider group, the figure text and the
// widget record that reaches the host's slider slot.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/dispatch.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/number_value.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/object_describe.h"
#include "objects/slider_kind.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_pass.h"
#include "render/render_widgets.h"
#include "support/test_lcg.h"
#include "../figtext/figtext_fixture.h"

namespace {

// Owns one figure for the length of a scope, so the figure is also freed when a failed ASSERT
// leaves the test early.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

// The framework builds a new fixture for each test, so each one starts with a default slider in a
// figure of its own.
class Sliders : public ::testing::Test {
protected:
    FigureHolder h;
    // Made in the figure's object list and not freed here; valid only while the holder above keeps
    // its figure.
    FigObject* slider = nullptr;
    void SetUp() override
    {
        slider = obj_create_freeslider(h.fig->objects);
        ASSERT_NE(slider, nullptr);
    }
    double value() const { return obj_slider_data(slider)->value.value; }
    // A failed ASSERT returns from this helper only, so the test that called it goes on.
    void set(double v) { ASSERT_EQ(obj_set_slider_value(slider, v), 1); }
};

TEST_F(Sliders, StartWithTheirDefaults)
{
    const SliderData* d = obj_slider_data(slider);
    EXPECT_EQ(d->horizontal, 1);
    EXPECT_EQ(d->minimum, -5.0);
    EXPECT_EQ(d->maximum, 5.0);
    EXPECT_EQ(d->stepped, 1);
    // Steps count the positions, both ends included: 11 of them from -5 to 5 lie 1 apart.
    EXPECT_EQ(d->steps, 11);
    EXPECT_EQ(d->value.value, 0.0);
    EXPECT_EQ(obj_parents_valid_by_kind(slider), 1);
}

TEST_F(Sliders, ClampAndSnapTheirValue)
{
    // With steps 1 apart, a value halfway between two goes to the lower one: 2.5 becomes 2 and
    // -2.5 becomes -3. Unstepped values are only clamped.
    struct Case {
        int stepped;
        double in, out;
    } cases[] = {
        {1, 2.4, 2}, {1, 2.5, 2}, {1, 2.6, 3}, {1, -7, -5}, {1, 9, 5}, {1, -2.5, -3}, {1, 4.6, 5},
        {0, 2.4, 2.4}, {0, -7, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        // Stepping is chosen before the value is set, because the value is snapped as it is set.
        ASSERT_EQ(obj_set_slider_constraint(slider, c.stepped), 1);
        set(c.in);
        EXPECT_EQ(value(), c.out);
    }
    // Not a number and infinity are refused; the value stays.
    EXPECT_EQ(obj_set_slider_value(slider, std::nan("")), 0);
    EXPECT_EQ(obj_set_slider_value(slider, INFINITY), 0);
    // This is the result of the last case in the table, which the two refused calls must not
    // disturb.
    EXPECT_EQ(value(), -5.0);
    // Through the number services too, as any number is set.
    ASSERT_EQ(obj_set_number_value(slider, 1.7), 1);
    // Stays at 1.7 instead of going to 2, since the last case left stepping off.
    EXPECT_EQ(value(), 1.7);
}

TEST_F(Sliders, SnapAgainWhenRangeOrStepsChange)
{
    set(2.0);
    EXPECT_EQ(obj_set_slider_range(slider, 3, 3), 0) << "an empty range is refused";
    EXPECT_EQ(obj_set_slider_range(slider, 3, 1), 0);
    EXPECT_EQ(value(), 2.0);
    ASSERT_EQ(obj_set_slider_tick_count(slider, 3), 1);  // steps -5, 0, 5
    // On steps of 5 from -5, the old 2.0 lies 1.4 steps up, so it goes to step 1, which is 0.
    EXPECT_EQ(value(), 0.0);
    ASSERT_EQ(obj_set_slider_range(slider, 1, 2), 1);
    // The old 0 lies below the new range and is moved up to its minimum.
    EXPECT_EQ(value(), 1.0);
    // Counts below 2 are accepted but raised to 2, which also keeps the step width from being
    // divided by zero.
    for (int32_t asked : {1, 0, -4}) {
        ASSERT_EQ(obj_set_slider_tick_count(slider, asked), 1);
        EXPECT_EQ(obj_slider_data(slider)->steps, 2) << "only minimum and maximum";
    }
}

// What the value should be: clamped, and on the nearest step with ties
// going to the lower one.
double expected(double lo, double hi, int32_t steps, double v)
{
    if (v <= lo)
        return lo;
    if (v >= hi)
        return hi;
    // There is one gap fewer than there are steps, so the count must be at least 2.
    const double step = (hi - lo) / (steps - 1);
    // Taking off a half and rounding up sends ties down. For 3 on steps of 2 from 0, 1.5 - 0.5
    // gives exactly 1, so the result is 2.
    const double k = std::ceil((v - lo) / step - 0.5);
    const double c = lo + k * step;
    // Rounding in the multiplication can carry the last step slightly past the maximum, so the
    // result is clamped once more.
    return c <= lo ? lo : c > hi ? hi : c;
}

TEST_F(Sliders, SnapToTheNearestStepWhateverTheStepCount)
{
    // A fixed seed makes a failing round repeatable.
    Lcg rng{20261215};
    const int32_t counts[] = {2, 3, 7, 10, 1000, 65537, 1000000, 1000000000, INT32_MAX};
    SliderData* d = obj_slider_data(slider);
    for (int round = 0; round < 2000; ++round) {
        const double lo = (rng.below(20001) - 10000) / 7.0;
        // The added 0.001 keeps the range from being empty, which would be refused.
        const double hi = lo + 0.001 + rng.below(100000) / 13.0;
        const int32_t steps = counts[rng.below(9)];
        ASSERT_EQ(slider_set_range(slider, lo, hi), 1);
        ASSERT_EQ(slider_set_steps(slider, steps), 1);
        // Spreads the values from a tenth of the range below the minimum to a tenth above the
        // maximum, so both clamps are tried along with the steps between.
        const double v = lo - (hi - lo) * 0.1 + (hi - lo) * 1.2 * (rng.next() / 4294967295.0);
        ASSERT_EQ(slider_set_value(v, d), 1);
        // The comparison is exact, with no tolerance. Reordering the arithmetic in expected(),
        // even in a way that is equal on paper, can change the last bit and fail here.
        ASSERT_EQ(d->value.value, expected(lo, hi, steps, v)) << lo << " " << hi << " " << steps << " " << v;
    }
    // Exactly half a step between two steps goes to the lower.
    ASSERT_EQ(slider_set_range(slider, 0, 10), 1);
    // Six steps from 0 to 10 lie 2 apart, which puts 3.0 exactly halfway between 2 and 4.
    ASSERT_EQ(slider_set_steps(slider, 6), 1);
    ASSERT_EQ(slider_set_value(3.0, d), 1);
    EXPECT_EQ(d->value.value, 2.0);
}

TEST_F(Sliders, TallOnesAreVerticalAndFollowTheDraggedThumb)
{
    const Vec2 corner = {2, 3};
    ASSERT_EQ(obj_set_slider_position(slider, &corner), 1);
    // A height greater than the width makes the slider vertical. The corner is its top left, so it
    // runs from y 3 down to y -1.
    ASSERT_EQ(obj_set_slider_size(slider, 1, 4), 1);
    // Stepping is off so that the drag results are exact; with steps on, -2.5 would become -3.
    ASSERT_EQ(obj_set_slider_constraint(slider, 0), 1);
    int32_t horizontal = -1;
    ASSERT_EQ(obj_get_slider_flag(slider, &horizontal), 1);
    EXPECT_EQ(horizontal, 0);
    // The minimum is at the top.
    const Vec2 middle = {2.5, 1}, top = {2.5, 3.5}, quarter = {9, 2};
    // Only the height counts here. y 1 is halfway down and gives 0, y 3.5 is above the slider and
    // is clamped to the minimum, and y 2 is a quarter of the way: -5 + 0.25 * 10 = -2.5, although
    // x 9 is far to the side.
    ASSERT_EQ(slider_drag_to(slider, &middle), 1);
    EXPECT_EQ(value(), 0.0);
    ASSERT_EQ(slider_drag_to(slider, &top), 1);
    EXPECT_EQ(value(), -5.0);
    ASSERT_EQ(slider_drag_to(slider, &quarter), 1);
    EXPECT_EQ(value(), -2.5);
    EXPECT_EQ(obj_set_slider_size(slider, 0, 4), 0);
}

TEST_F(Sliders, LayOutFrameThumbAndBarAndNameTheirParts)
{
    const Vec2 corner = {0, 1};
    ASSERT_EQ(obj_set_slider_position(slider, &corner), 1);
    set(5.0);
    Vec2 frame[4];
    ASSERT_EQ(obj_get_slider_layout(slider, frame), 1);
    // Track from 0 to 5 at height 1 to 0.65, the frame 0.15 longer each side.
    EXPECT_DOUBLE_EQ(frame[0].x, -0.15);
    EXPECT_DOUBLE_EQ(frame[0].y, 1.0);
    EXPECT_DOUBLE_EQ(frame[2].x, 5.15);
    EXPECT_DOUBLE_EQ(frame[2].y, 0.65);
    int32_t count = 0;
    const SliderPart* parts = obj_get_slider_parts(slider, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(parts[0].id, SLIDER_PART_THUMB);
    // At the maximum the thumb is centred on the right end of the track, x 5, and reaches 0.15 to
    // each side.
    EXPECT_DOUBLE_EQ(parts[0].left, 4.85);
    EXPECT_DOUBLE_EQ(parts[0].right, 5.15);
    EXPECT_DOUBLE_EQ(parts[0].top, 1.0);
    EXPECT_EQ(parts[1].id, SLIDER_PART_BAR);
    EXPECT_DOUBLE_EQ(parts[1].top, 1.0 - (0.35 - 0.18) * 0.3);

    // Corners are counted from the top left through the lower left, so corner 1 is at (-0.15,
    // 0.65), and edge 1 is the bottom one that starts there. The point at x -0.1 is within the
    // frame but beside both parts.
    struct Case {
        Vec2 at;
        int32_t part, index;
    } cases[] = {
        {{5.0, 0.9}, SLIDER_HIT_PART, SLIDER_PART_THUMB},
        {{2.0, 0.9}, SLIDER_HIT_PART, SLIDER_PART_BAR},
        {{-0.15, 0.65}, SLIDER_HIT_CORNER, 1},
        {{2.0, 0.652}, SLIDER_HIT_EDGE, 1},
        {{-0.1, 0.8}, SLIDER_HIT_INSIDE, 0},
        {{2.0, 3.0}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.part);
        // The hit test takes a box, not a point. Its half width of 0.005 lets the point at height
        // 0.652 still touch the edge at 0.65.
        const WorldRect box = {c.at.x - 0.005, c.at.y - 0.005, c.at.x + 0.005, c.at.y + 0.005};
        HitPart hit = {};
        EXPECT_EQ(obj_hit_part(&box, slider, &hit), c.part ? 1 : 0);
        EXPECT_EQ(hit.part, c.part);
        EXPECT_EQ(hit.index1, c.index);
    }
    // The thumb rectangle asked for by itself must agree with the thumb among the parts above.
    Vec2 band[4];
    ASSERT_EQ(slider_thumb_rect(slider, band), 1);
    EXPECT_DOUBLE_EQ(band[0].x, 4.85);
    EXPECT_DOUBLE_EQ(band[0].y, 1.0);
    EXPECT_DOUBLE_EQ(band[2].y, 0.65);
}

TEST_F(Sliders, TakeTheDescriptorsSliderGroup)
{
    ObjectDescriptor d = {};
    // The mask names the group to fill in, and it is still set when the changed descriptor is
    // applied below.
    d.mask = DESC_SLIDER;
    ASSERT_EQ(fig_describe_object(h.fig, slider, &d), 1);
    EXPECT_EQ(d.slider_editable, 1);
    EXPECT_EQ(d.slider_min, -5.0);
    EXPECT_EQ(d.slider_max, 5.0);
    EXPECT_EQ(d.slider_constraint, 1);
    EXPECT_EQ(d.slider_nticks, 11);
    set(4.0);
    d.slider_min = 0;
    d.slider_max = 1;
    // One tick is too few and becomes 2, the same rule as in the tick count setter.
    d.slider_nticks = 1;
    ASSERT_EQ(fig_apply_description(h.fig, &d, slider), 1);
    EXPECT_EQ(obj_slider_data(slider)->steps, 2);
    EXPECT_EQ(value(), 1.0) << "clamped into the new range";
    objdesc_reset(&d, 0);
}

TEST_F(Sliders, ComeBackFromTheFigureText)
{
    const Vec2 corner = {1.5, -2};
    ASSERT_EQ(obj_set_slider_position(slider, &corner), 1);
    ASSERT_EQ(obj_set_slider_size(slider, 6, 0.5), 1);
    ASSERT_EQ(obj_set_slider_range(slider, 0, 12), 1);
    ASSERT_EQ(obj_set_slider_tick_count(slider, 5), 1);
    set(8.0);
    // Five ticks over 0 to 12 lie 3 apart, so the 8.0 just set was snapped to 9 before writing.
    const std::string text = figure_text(h.fig, 1);
    FigureHolder again;
    ASSERT_EQ(read_into(again.fig, text), 1) << text;
    ASSERT_EQ(object_count(again.fig), 1);
    const SliderData* d = obj_slider_data(again.fig->objects->first);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->x, 1.5);
    EXPECT_EQ(d->y, -2.0);
    EXPECT_EQ(d->width, 6.0);
    EXPECT_EQ(d->maximum, 12.0);
    EXPECT_EQ(d->steps, 5);
    EXPECT_EQ(d->stepped, 1);
    EXPECT_EQ(d->value.value, 9.0);
    // Text written from a figure that was itself read must come out unchanged after another
    // reading.
    const std::string read_text = figure_text(again.fig, 1);
    FigureHolder third;
    ASSERT_EQ(read_into(third.fig, read_text), 1);
    EXPECT_EQ(figure_text(third.fig, 1), read_text);

    // A hand-written record: no attributes leaves it unstepped; a damaged
    // range is refused.
    FigureHolder plain;
    const std::string open = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">", close = "</rn_figure>";
    // The range is -1 to 1 and the last number is the value. Had the slider been stepped, 0.123
    // would have been moved to a step; the refused record below has 1 for both ends of the range.
    ASSERT_EQ(read_into(plain.fig, open + "k58(1,0,0,4,0.3,-1,1,0.123);" + close), 1);
    EXPECT_EQ(obj_slider_data(plain.fig->objects->first)->value.value, 0.123);
    FigureHolder bad;
    EXPECT_NE(read_into(bad.fig, open + "k58(1,0,0,4,0.3,1,1,0);" + close), 1);
}

// The host's slider slot, kept by the test.
struct SeenSlider {
    int calls = 0;
    SliderDrawRecord record{};
};

// The parameters must match what the slot is called with: the cast at registration hides any
// difference from the compiler.
void see_slider(void* user, const SliderDrawRecord* record, const DrawStyle*)
{
    auto* seen = static_cast<SeenSlider*>(user);
    ++seen->calls;
    // Copies the record, so the test can look at it after the drawing call has returned.
    seen->record = *record;
}

TEST_F(Sliders, ReachTheSliderSlotWithThumbAndBar)
{
    SeenSlider seen;
    h.fig->draw_table.user_data = &seen;
    ASSERT_EQ(fig_set_draw_entry(h.fig, DRAW_SLIDER, reinterpret_cast<FigDrawEntry>(&see_slider)), 1);
    RenderContext ctx{};
    ctx.figure = h.fig;
    const WorldRect area = {-10, -10, 10, 10};
    // The figure holds the hover state as a widget and one of its parts. Only the thumb is marked,
    // so its state is 1 and the bar's stays 0.
    h.fig->hover_widget = slider;
    h.fig->hover_widget_part = SLIDER_PART_THUMB;
    ASSERT_EQ(obj_emit_geometry(slider, &area, render_emit_object, &ctx), 1);
    ASSERT_EQ(seen.calls, 1);
    const SliderDrawRecord& r = seen.record;
    EXPECT_EQ(r.horizontal, 1);
    EXPECT_EQ(r.steps, 11);
    ASSERT_EQ(r.area_count, 2);
    EXPECT_STREQ(r.areas[0].name, "THUMB");
    EXPECT_EQ(r.areas[0].state, 1) << "hovered";
    EXPECT_STREQ(r.areas[1].name, "BAR");
    EXPECT_EQ(r.areas[1].state, 0);
    EXPECT_DOUBLE_EQ(r.frame[0], fig_view_x(h.fig, -0.15)) << "in view pixels";
    // The figure outlives this test body, while the local record does not, so the pointer to it is
    // cleared first.
    h.fig->draw_table.user_data = nullptr;
}

}  // namespace
