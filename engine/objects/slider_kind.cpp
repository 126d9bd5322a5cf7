// The slider family (kind 86): value clamping and snapping, the value from
// a pointer position, the layout of frame, thumb and track, the outline and
// its hit parts, and the slider group of the object descriptor.

#include "objects/slider_kind.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/object_descriptor.h"
#include "kernel/util.h"

namespace {

constexpr double kDefaultWidth = 5.0;
constexpr double kDefaultHeight = 0.35;
constexpr double kDefaultMinimum = -5.0;
constexpr double kDefaultMaximum = 5.0;
// Positions are counted with both ends: 11 of them over -5 to 5 leave 10 intervals of (5 + 5) / 10
// = 1.
constexpr int32_t kDefaultSteps = 11;
constexpr int32_t kLayoutParts = 2;

SliderData* data_of(FigObject* obj)
{
    return obj_slider_data(obj);
}

// The slider up to date and defined, for the getters.
SliderData* current_data(FigObject* obj)
{
    SliderData* d = obj_slider_data(obj);
    return d && acc_current(obj) ? d : nullptr;
}

// Must run after a change of range, step count or stepping. Only the snapped value is stored, so a
// value of 2 cut to 1 by a narrower range stays 1 when the range widens again.
void resnap(SliderData* d)
{
    slider_set_value(d->value.value, d);
}

// Edges count as inside, so a part catches a centre lying exactly on its border.
bool centre_in(const SliderPart& p, const Vec2& c)
{
    return c.x >= p.left && c.x <= p.right && c.y >= p.bottom && c.y <= p.top;
}

int slider_compute(FigObject* obj)
{
    return slider_layout(obj_slider_data(obj));
}

// Hands over the frame as the last slider_layout left it; the rectangle is ignored, so the whole
// outline goes out even when little of it is in view.
int slider_emit(FigObject* obj, const WorldRect*, ObjGeometry* geom)
{
    return obj_geometry_take_corners(geom, obj_slider_data(obj)->frame);
}

int slider_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    return slider_emit_geometry(rect, nullptr, obj);
}

int slider_hit(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    return slider_hit_part(obj, rect, hit);
}

int slider_distance(FigObject* obj, Vec2 point, double* distance)
{
    const SliderData* d = obj_slider_data(obj);
    return geo_frame_distance(d->frame, point, distance);
}

// A slider depends on no other object, so the only valid parent list is an empty one.
int slider_parents_valid(FigObject* const*, int32_t count, int32_t, int32_t)
{
    return count == 0 ? 1 : 0;
}

int slider_free_data(FigObject* obj)
{
    SliderData* d = obj_slider_data(obj);
    mem_free_and_null(&d->parts);
    // The count must drop to zero together with the pointer: slider_layout allocates only when the
    // count differs from kLayoutParts and would otherwise write through null.
    d->part_count = 0;
    return 1;
}

int slider_copy_data(FigObject* dst, const FigObject* src)
{
    SliderData* to = obj_slider_data(dst);
    const SliderData* from = obj_slider_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // The parts are duplicated before the destination is touched, so a failed allocation leaves it
    // as it was.
    SliderPart* parts = nullptr;
    if (from->part_count > 0) {
        parts = static_cast<SliderPart*>(mem_dup(from->parts, sizeof(SliderPart) * size_t(from->part_count)));
        if (!parts)
            return 0;
    }
    slider_free_data(dst);
    *to = *from;
    // The structure assignment also copied the source's pointer. Without this replacement two
    // sliders would own, and later free, one array.
    to->parts = parts;
    return 1;
}

int slider_describe(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    if (!(d->mask & DESC_SLIDER))
        return 1;
    d->slider_editable = fig_is_edit_locked(fig, obj) ? 0 : 1;
    return obj_get_slider_range(obj, &d->slider_min, &d->slider_max) &&
           obj_get_slider_constraint(obj, &d->slider_constraint) &&
           obj_get_slider_tick_count(obj, &d->slider_nticks);
}

// Range (when it is one), snapping and step count; the value follows them
// at once.
int slider_apply_description(Figure*, FigObject* obj, const ObjectDescriptor* d, int* changed)
{
    if (!(d->mask & DESC_SLIDER))
        return 1;
    // A range that is empty, reversed or holds a NaN fails the comparison and is skipped, while
    // stepping and step count still apply. The setters run in order and each snaps the value
    // again; a refusal ends the chain with 0 and leaves the changed flag alone.
    if ((d->slider_min < d->slider_max && !slider_set_range(obj, d->slider_min, d->slider_max)) ||
        !slider_set_stepped(obj, d->slider_constraint) || !slider_set_steps(obj, d->slider_nticks))
        return 0;
    *changed = 1;
    return 1;
}

NumberValue* services_value(FigObject* obj)
{
    return slider_value_record(obj);
}

int services_set_record(FigObject* obj, const NumberValue* record)
{
    return slider_set_number(obj, record);
}

}  // namespace

// Null and objects of another kind both give null here, which is what lets the setters and getters
// below test a single pointer.
SliderData* obj_slider_data(FigObject* obj)
{
    return obj && obj->kind == KIND_SLIDER ? static_cast<SliderData*>(obj_kind_data(obj)) : nullptr;
}

// ---- Constructors ---------------------------------------------------------------------------

int obj_init_slider(FigObject* slider)
{
    SliderData* d = obj_slider_data(slider);
    if (!d)
        return 0;
    d->width = kDefaultWidth;
    d->height = kDefaultHeight;
    d->minimum = kDefaultMinimum;
    d->maximum = kDefaultMaximum;
    d->stepped = 1;
    d->steps = kDefaultSteps;
    d->thumb_length = 0.3;
    d->thumb_thickness = 0.35;
    d->track_thickness = 0.18;
    d->margin = 0.15;
    d->centring = 0.3;
    d->horizontal = d->height <= d->width ? 1 : 0;
    // Range, stepping and step count have to be in place by now because snapping reads them. With
    // the defaults, 0 lies 5 steps above the minimum and is kept exactly; the layout then needs
    // that value to place the thumb.
    slider_set_value(0.0, d);
    return slider_layout(d);
}

FigObject* obj_create_freeslider(ObjectList* list)
{
    if (!list)
        return nullptr;
    // The kind's data lies in the same record as the object, hence the combined size; the slider
    // is created with no parents.
    FigObject* obj = obj_new(obj_record_size(sizeof(SliderData), KIND_SLIDER), list, KIND_SLIDER, 0, nullptr);
    if (obj && !obj_init_slider(obj)) {
        obj_delete(list, &obj, nullptr, nullptr);
        return nullptr;
    }
    return obj;
}

// ---- Value and range ------------------------------------------------------------------------

double slider_snapped(const SliderData* d, double v)
{
    if (v <= d->minimum)
        return d->minimum;
    if (v >= d->maximum)
        return d->maximum;
    // Fewer than two positions leave no interval to divide by, so such a slider moves freely
    // between its ends.
    if (!d->stepped || d->steps < 2)
        return v;
    const double step = (d->maximum - d->minimum) / (d->steps - 1);
    const double half = step / 2.0;
    const double last = double(d->steps - 1);
    // The first step within half a step of v, found directly: a damaged
    // step count must not cost a walk over every step.
    double k = std::ceil((v - d->minimum) / step - 0.5);
    // Ties go to the lower step. With -5 to 5 and 11 steps, 2.5 gives ceil(7.5 - 0.5) = 7 and so
    // 2, while 2.6 gives ceil(7.1) = 8 and so 3. The clamp keeps k between the first and last
    // position.
    k = k < 0 ? 0 : k > last ? last : k;
    // Rounding in the division may put k one off the walk's answer.
    if (k > 0 && std::fabs(v - (d->minimum + (k - 1) * step)) <= half)
        k -= 1;
    else if (k < last && std::fabs(v - (d->minimum + k * step)) > half)
        k += 1;
    // Multiplying back can round just past an end, so the candidate is held to the range once
    // more.
    const double candidate = d->minimum + k * step;
    if (candidate <= d->minimum)
        return d->minimum;
    return candidate > d->maximum ? d->maximum : candidate;
}

// Every setter that alters the value ends here, which keeps it within the range and on a step. NaN
// and infinities are refused and the old value stays. The thumb does not move until slider_layout
// runs.
int slider_set_value(double value, SliderData* d)
{
    if (!d || !std::isfinite(value))
        return 0;
    d->value.value = slider_snapped(d, value);
    d->value.status = NUMBER_ORDINARY;
    return 1;
}

int slider_set_range(FigObject* slider, double minimum, double maximum)
{
    SliderData* d = data_of(slider);
    if (!d || !std::isfinite(minimum) || !std::isfinite(maximum) || !(minimum < maximum))
        return 0;
    // Both bounds are stored before snapping so that the value is clamped to the new range, not
    // the old one.
    d->minimum = minimum;
    d->maximum = maximum;
    resnap(d);
    return 1;
}

int slider_set_steps(FigObject* slider, int32_t n)
{
    SliderData* d = data_of(slider);
    if (!d)
        return 0;
    // Two is the least count that leaves an interval: the step is the range divided by the count
    // less one, and two positions are just the ends.
    d->steps = n < 2 ? 2 : n;
    resnap(d);
    return 1;
}

int slider_set_stepped(FigObject* slider, int flag)
{
    SliderData* d = data_of(slider);
    if (!d)
        return 0;
    d->stepped = flag ? 1 : 0;
    resnap(d);
    return 1;
}

int slider_set_size(FigObject* slider, double width, double height)
{
    SliderData* d = data_of(slider);
    if (!d || !std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        return 0;
    d->width = width;
    d->height = height;
    // Orientation follows the shape: 5 by 0.35 is horizontal, 0.35 by 5 vertical, and a square
    // counts as horizontal. The frame and parts keep their old places until the next
    // slider_layout.
    d->horizontal = height <= width ? 1 : 0;
    return 1;
}

int slider_set_position(FigObject* slider, const Vec2* corner)
{
    SliderData* d = data_of(slider);
    if (!d || !acc_finite(corner))
        return 0;
    d->x = corner->x;
    d->y = corner->y;
    return 1;
}

// Takes over the record's type and value but not its status, which slider_set_value sets itself.
// Dimension and term word are kept for a plain number only and zeroed for other types, so none
// linger from an earlier record. The value is clamped and snapped like any other.
int slider_set_number(FigObject* slider, const NumberValue* record)
{
    SliderData* d = data_of(slider);
    if (!d || !record)
        return 0;
    d->value.value_type = record->value_type;
    const bool plain = record->value_type == NUMBER_PLAIN;
    d->value.dimension = plain ? record->dimension : 0;
    d->value.term_word = plain ? record->term_word : 0;
    return slider_set_value(record->value, d);
}

int slider_drag_to(FigObject* slider, const Vec2* point)
{
    SliderData* d = data_of(slider);
    if (!d || !acc_finite(point))
        return 0;
    // Only the coordinate along the track counts. With the defaults and the corner at x = 0, a
    // pointer at x = 3.6 gives t = 0.72, the value -5 + 7.2 = 2.2, and after snapping 2. A
    // vertical slider measures down from its top, so its minimum is at the top. A pointer beyond
    // an end gives t outside 0 to 1, which snapping clamps.
    const double t = d->horizontal ? (point->x - d->x) / d->width : (d->y - point->y) / d->height;
    return slider_set_value(d->minimum + t * (d->maximum - d->minimum), d);
}

// The pointer leads into the slider's own data, so a value written through it skips clamping and
// snapping; slider_set_number applies both.
NumberValue* slider_value_record(FigObject* slider)
{
    SliderData* d = data_of(slider);
    return d ? &d->value : nullptr;
}

// ---- Layout and outline ---------------------------------------------------------------------

int slider_layout(SliderData* d)
{
    if (!d)
        return 0;
    if (d->part_count != kLayoutParts) {
        auto* parts = static_cast<SliderPart*>(mem_alloc_zeroed(sizeof(SliderPart) * kLayoutParts));
        if (!parts)
            return 0;
        // The old array is released only once the new one exists, so a failed allocation leaves
        // the slider with its previous parts.
        mem_free(d->parts);
        d->parts = parts;
        d->part_count = kLayoutParts;
    }
    const double w = d->width, h = d->height, x = d->x, y = d->y;
    double t = (d->value.value - d->minimum) / (d->maximum - d->minimum);
    // A zero-width range makes the division non-finite; the thumb then rests at the minimum end.
    t = std::isfinite(t) ? (t < 0 ? 0 : t > 1 ? 1 : t) : 0;
    const double m = d->margin, f = d->centring;
    double left = x, right = x + w, top = y, bottom = y - h;
    // The margin lengthens the frame along the track only. At either end the thumb overhangs the
    // track by half its length, by default 0.3 / 2 = 0.15, which is exactly the default margin.
    if (d->horizontal) {
        left -= m;
        right += m;
    } else {
        top += m;
        bottom -= m;
    }
    // Corners run upper left, lower left, lower right, upper right. Box tests elsewhere take index
    // 1 as the lower and index 3 as the upper corner, so this order must hold.
    d->frame[0] = {left, top};
    d->frame[1] = {left, bottom};
    d->frame[2] = {right, bottom};
    d->frame[3] = {right, top};
    SliderPart& thumb = d->parts[0];
    SliderPart& bar = d->parts[1];
    thumb.id = SLIDER_PART_THUMB;
    bar.id = SLIDER_PART_BAR;
    if (d->horizontal) {
        // The thumb is centred on the value: with x = 0, width 5 and t = 0.7 its centre is 3.5 and
        // it spans 3.35 to 3.65.
        thumb.left = x + w * t - d->thumb_length / 2;
        thumb.right = thumb.left + d->thumb_length;
        thumb.top = y - (h - d->thumb_thickness) * f;
        thumb.bottom = thumb.top - d->thumb_thickness;
        bar.left = x;
        bar.right = x + w;
        // The centring factor is the share of the spare height left above the track: by default
        // (0.35 - 0.18) * 0.3 = 0.051.
        bar.top = y - (h - d->track_thickness) * f;
        bar.bottom = bar.top - d->track_thickness;
    } else {
        thumb.left = x + (w - d->thumb_thickness) * f;
        thumb.right = thumb.left + d->thumb_thickness;
        // A growing value moves the thumb down, matching the direction slider_drag_to reads.
        thumb.top = y - t * h + d->thumb_length / 2;
        thumb.bottom = thumb.top - d->thumb_length;
        bar.left = x + (w - d->track_thickness) * f;
        bar.right = bar.left + d->track_thickness;
        bar.top = y;
        bar.bottom = y - h;
    }
    return 1;
}

int slider_frame(FigObject* slider, Vec2* out)
{
    const SliderData* d = data_of(slider);
    if (!d || !out)
        return acc_fail_quad(out);
    for (int i = 0; i < 4; ++i)
        out[i] = d->frame[i];
    return 1;
}

// The rectangle has the thumb's extent along the track and the frame's across it, so it can be
// thicker than the thumb itself. The corner order depends on orientation: clockwise from the upper
// left when horizontal, counterclockwise from the lower left when vertical.
int slider_thumb_rect(FigObject* slider, Vec2* out)
{
    const SliderData* d = data_of(slider);
    if (!d || !out || d->part_count < 1 || d->parts[0].id != SLIDER_PART_THUMB)
        return acc_fail_quad(out);
    const SliderPart& p = d->parts[0];
    const double f_left = d->frame[0].x, f_right = d->frame[2].x;
    const double f_top = d->frame[0].y, f_bottom = d->frame[1].y;
    if (d->horizontal) {
        out[0] = {p.left, f_top};
        out[1] = {p.right, f_top};
        out[2] = {p.right, f_bottom};
        out[3] = {p.left, f_bottom};
    } else {
        out[0] = {f_left, p.bottom};
        out[1] = {f_right, p.bottom};
        out[2] = {f_right, p.top};
        out[3] = {f_left, p.top};
    }
    return 1;
}

int slider_project_point(FigObject* slider, const Vec2* point, double* out_t)
{
    const SliderData* d = data_of(slider);
    if (!d || !point || !out_t)
        return 0;
    return geo_polygon_project_point(4, d->frame, point, nullptr, out_t, nullptr) == 1 ? 1 : 0;
}

// Tests the stored frame against the rectangle; slider_meets_rect passes no collector because it
// needs the answer alone.
int slider_emit_geometry(const WorldRect* rect, GeoCrossings* collector, FigObject* slider)
{
    const SliderData* d = data_of(slider);
    if (!d || !rect)
        return 0;
    return geo_frame_meets_rect(d->frame, &d->frame[1], &d->frame[3], rect, collector);
}

int slider_hit_part(FigObject* slider, const WorldRect* rect, HitPart* out)
{
    if (out)
        *out = HitPart{};
    const SliderData* d = data_of(slider);
    if (!d || !rect || !out)
        return 0;
    const Vec2 centre = {(rect->x_min + rect->x_max) / 2.0, (rect->y_min + rect->y_max) / 2.0};
    // Parts are tried before the outline, and the thumb, at index 0, before the track it overlaps.
    // They are tested with the rectangle's centre, whereas the outline is tested with the whole
    // rectangle.
    for (int32_t i = 0; i < d->part_count; ++i)
        if (centre_in(d->parts[i], centre)) {
            *out = HitPart{SLIDER_HIT_PART, d->parts[i].id, 0};
            return 1;
        }
    Vec2 lo = {rect->x_min, rect->y_min}, hi = {rect->x_max, rect->y_max};
    int32_t index = 0;
    if (int caught = geo_quad_outline_in_box(d->frame, &lo, &hi, &index)) {
        *out = HitPart{caught == 1 ? SLIDER_HIT_CORNER : SLIDER_HIT_EDGE, index, 0};
        return 1;
    }
    // Reached when the centre misses both parts and the outline is out of range, as in the margin
    // beyond the track.
    const Vec2 frame_lo = d->frame[1], frame_hi = d->frame[3];
    if (geo_point_in_box(&centre, &frame_lo, &frame_hi) == 1) {
        out->part = SLIDER_HIT_INSIDE;
        return 1;
    }
    return 0;
}

// ---- Typed accessors ------------------------------------------------------------------------

int obj_get_slider_position(FigObject* obj, Vec2* out)
{
    const SliderData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = {d->x, d->y};
    return 1;
}

int obj_get_slider_size(FigObject* obj, double* out_width, double* out_height)
{
    const SliderData* d = current_data(obj);
    if (!d || !out_width || !out_height)
        return acc_fail(out_width, out_height);
    *out_width = d->width;
    *out_height = d->height;
    return 1;
}

int obj_get_slider_value(FigObject* obj, double* out)
{
    const SliderData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = d->value.value;
    return 1;
}

int obj_get_slider_range(FigObject* obj, double* out_min, double* out_max)
{
    const SliderData* d = current_data(obj);
    if (!d || !out_min || !out_max)
        return acc_fail(out_min, out_max);
    *out_min = d->minimum;
    *out_max = d->maximum;
    return 1;
}

// Counts positions including both ends, not the intervals between them.
int obj_get_slider_tick_count(FigObject* obj, int32_t* out)
{
    const SliderData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = d->steps;
    return 1;
}

int obj_get_slider_constraint(FigObject* obj, int32_t* out)
{
    const SliderData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = d->stepped;
    return 1;
}

// The flag is the orientation: 1 for horizontal, 0 for vertical.
int obj_get_slider_flag(FigObject* obj, int32_t* out)
{
    const SliderData* d = current_data(obj);
    if (!d || !out)
        return acc_fail(out);
    *out = d->horizontal;
    return 1;
}

int obj_get_slider_layout(FigObject* obj, Vec2* out_quad)
{
    // slider_frame copies whatever layout is stored, so the slider has to be brought up to date
    // first.
    if (!current_data(obj))
        return acc_fail_quad(out_quad);
    return slider_frame(obj, out_quad);
}

// The array still belongs to the slider: callers must not free it, and it is gone once the
// slider's data is freed or copied over.
const SliderPart* obj_get_slider_parts(FigObject* obj, int32_t* out_count)
{
    const SliderData* d = current_data(obj);
    if (!d || !out_count || d->part_count <= 0) {
        acc_clear(out_count);
        return nullptr;
    }
    *out_count = d->part_count;
    return d->parts;
}

// As in the setters below, acc_changed runs only when the new setting was accepted; a refused one
// returns 0 and reports no change.
int obj_set_slider_position(FigObject* obj, const Vec2* position)
{
    return slider_set_position(obj, position) ? acc_changed(obj) : 0;
}

int obj_set_slider_size(FigObject* obj, double width, double height)
{
    return slider_set_size(obj, width, height) ? acc_changed(obj) : 0;
}

int obj_set_slider_range(FigObject* obj, double minimum, double maximum)
{
    return slider_set_range(obj, minimum, maximum) ? acc_changed(obj) : 0;
}

int obj_set_slider_tick_count(FigObject* obj, int32_t n)
{
    return slider_set_steps(obj, n) ? acc_changed(obj) : 0;
}

int obj_set_slider_constraint(FigObject* obj, int on)
{
    return slider_set_stepped(obj, on) ? acc_changed(obj) : 0;
}

int obj_set_slider_value(FigObject* obj, double value)
{
    return slider_set_value(value, obj_slider_data(obj)) ? acc_changed(obj) : 0;
}

// ---- Family operations ----------------------------------------------------------------------

extern const OwnValueServices slider_value_services;
// The extern declaration before it gives this constant external linkage; constexpr alone would
// keep it local to this source.
constexpr OwnValueServices slider_value_services = {services_value, services_set_record};

constexpr FamilyOps slider_family_ops = [] {
    // Starting from an empty table leaves operations not assigned below null.
    FamilyOps ops = {};
    ops.compute = slider_compute;
    ops.emit = slider_emit;
    ops.meets_rect = slider_meets_rect;
    ops.hit_part = slider_hit;
    ops.distance = slider_distance;
    ops.parents_valid = slider_parents_valid;
    ops.copy_data = slider_copy_data;
    ops.free_data = slider_free_data;
    ops.describe = slider_describe;
    ops.apply_description = slider_apply_description;
    return ops;
}();
