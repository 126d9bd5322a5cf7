// Fractions and fraction zones (kinds 33 and 34): member roles, the frame
// around their texts and their value.

#include "kernel/kinds/fraction.h"

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/graph.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// Both the role getters and the role tests reach the member list through here. need_min is 3 for
// the numerator, bar and denominator and 4 for the unit, so it always exceeds the position asked
// for and the index stays inside the list.
FigObject* member_at(FigObject* fraction, int32_t position, int32_t need_min)
{
    FractionData* d = obj_fraction_data(fraction);
    if (!d)
        return nullptr;
    int32_t n = d->members.member_count;
    // A list of 2 or of 5 members has no roles at all: the answer is null even for a position that
    // is filled.
    if (n < need_min || n > 4)
        return nullptr;
    return d->members.members[position];
}

int holds_in_role(FigObject* obj, int32_t position, int32_t need_min)
{
    FigObject* fraction = obj_owning_fraction(obj);
    // The fraction is found from the object and then asked for its member in that position, so the
    // link has to agree from both ends. A null slot cannot match, because obj is tested first.
    return obj && fraction && member_at(fraction, position, need_min) == obj ? 1 : 0;
}

void text_box(FigObject* text, Vec2* at, double* w, double* h)
{
    obj_get_text_position(text, at);
    obj_get_text_size(text, w, h);
}

}  // namespace

FractionData* obj_fraction_data(FigObject* obj)
{
    return obj_is_fraction(obj) ? static_cast<FractionData*>(obj_family_data(obj)) : nullptr;
}

int obj_init_fraction(FigObject* obj)
{
    // The assignment below replaces the member list without releasing what it holds;
    // obj_free_fraction_data does the releasing.
    FractionData* d = obj_fraction_data(obj);
    if (!d)
        return 0;
    *d = FractionData{};
    return 1;
}

int obj_free_fraction_data(FigObject* obj)
{
    FractionData* d = obj_fraction_data(obj);
    if (!d)
        return 0;
    obj_free_composite_data(&d->members);
    d->frame = FractionFrame{};
    return 1;
}

// ---- Roles -----------------------------------------------------------------------------------

FigObject* obj_get_fraction_numerator(FigObject* fraction)
{
    return member_at(fraction, FRACTION_NUMERATOR, 3);
}

FigObject* obj_get_fraction_text(FigObject* fraction)
{
    return member_at(fraction, FRACTION_BAR, 3);
}

FigObject* obj_get_fraction_denominator(FigObject* fraction)
{
    return member_at(fraction, FRACTION_DENOMINATOR, 3);
}

FigObject* obj_get_fraction_zone_text(FigObject* fraction)
{
    return member_at(fraction, FRACTION_UNIT, 4);
}

FigObject* obj_owning_fraction(FigObject* obj)
{
    FigObject* owner = obj_get_composite(obj);
    return obj_is_fraction(owner) ? owner : nullptr;
}

FigObject* obj_get_fraction(FigObject* obj)
{
    return obj_is_fraction(obj) ? obj : obj_owning_fraction(obj);
}

int obj_is_fraction_numerator(FigObject* obj)
{
    return holds_in_role(obj, FRACTION_NUMERATOR, 3);
}

int obj_is_fraction_bar(FigObject* obj)
{
    return obj && obj->kind == KIND_FRACTION_TEXT ? holds_in_role(obj, FRACTION_BAR, 3) : 0;
}

int obj_is_fraction_denominator(FigObject* obj)
{
    return holds_in_role(obj, FRACTION_DENOMINATOR, 3);
}

int obj_is_fraction_unit_text(FigObject* obj)
{
    return obj && obj->kind == KIND_TEXT_ZONE ? holds_in_role(obj, FRACTION_UNIT, 4) : 0;
}

// ---- Frame and value -------------------------------------------------------------------------

int obj_compute_fraction(FigObject* fraction)
{
    FractionData* d = obj_fraction_data(fraction);
    FigObject* num = obj_get_fraction_numerator(fraction);
    FigObject* bar = obj_get_fraction_text(fraction);
    FigObject* den = obj_get_fraction_denominator(fraction);
    if (!d || !num || !bar || !den)
        return 0;
    Vec2 pn, pb, pd;
    double wn, hn, wb, hb, wd, hd;
    text_box(num, &pn, &wn, &hn);
    text_box(bar, &pb, &wb, &hb);
    text_box(den, &pd, &wd, &hd);
    // The bar alone sets the width. A bar at x 2 with width 30 gives sides at 2 and 32, however
    // wide the terms are.
    double left = pb.x, right = pb.x + wb;
    // The top edge lies above the numerator's position by 1.2 times its height: position 10 and
    // height 5 give 16.
    double top = pn.y + 1.2 * hn;
    // A denominator without a box yet sits one numerator height below the bar.
    double bottom = hd == 0.0 ? pb.y - hn : pd.y;
    // The corners run round the outline in order, because obj_fraction_clip_to_rect joins each one
    // to the next to get the sides.
    d->frame.corners[0] = {left, top};
    d->frame.corners[1] = {left, bottom};
    d->frame.corners[2] = {right, bottom};
    d->frame.corners[3] = {right, top};
    return 1;
}

int obj_get_fraction_frame(FractionFrame* out, FigObject* fraction)
{
    if (out)
        *out = FractionFrame{};
    FractionData* d = obj_fraction_data(fraction);
    if (!out || !d || !obj_is_defined(fraction))
        return 0;
    *out = d->frame;
    return 1;
}

int obj_text_reference_value(FigObject* text, NumberValue* out)
{
    if (out)
        *out = NumberValue{};
    if (!text || !out)
        return 0;
    FigObject* target = obj_reference_at(0, text);
    return target ? obj_get_number_value(target, out) : 0;
}

// A zone whose denominator text shows nothing reads a denominator of 0 as
// "no denominator": the value is the numerator's.
static bool denominator_text_empty(FigObject* fraction, FigObject* den)
{
    // A plain fraction answers no at once, so its denominator of 0 stays undefined in
    // obj_fraction_value.
    if (fraction->kind != KIND_FRACTION_ZONE)
        return false;
    char* plain = nullptr;
    int has = fig_cb_plain_text(den->list, den, &plain);
    // Worked out before str_free, which gets the address of plain and can change it.
    bool empty = !has || !plain;
    str_free(&plain);
    return empty;
}

NumberValue* obj_fraction_value(FigObject* obj)
{
    NumberValue* result = static_cast<NumberValue*>(mem_alloc_zeroed(sizeof(NumberValue)));
    if (!result)
        return nullptr;
    result->status = NUMBER_UNDEFINED;
    FigObject* fraction = obj_get_fraction(obj);
    FigObject* num = obj_get_fraction_numerator(fraction);
    FigObject* den = obj_get_fraction_denominator(fraction);
    NumberValue n, d;
    // A term without a referenced value ends here, ahead of the empty-text rule. A zone with a
    // blank denominator text takes its numerator's value only if that text still references an
    // object whose value is 0.
    if (!num || !den || !obj_text_reference_value(num, &n) || !obj_text_reference_value(den, &d))
        return result;
    *result = NumberValue{};
    result->value_type = NUMBER_FRACTION;
    result->status = NUMBER_UNDEFINED;
    if (n.status == NUMBER_UNDEFINED || d.status == NUMBER_UNDEFINED)
        return result;
    // 3 over 4 gives 0.75 as a fraction. 3 over 0 gives 3 with the numerator's own value type in a
    // zone whose denominator text is blank, and stays undefined otherwise.
    if (d.value != 0.0) {
        result->value = n.value / d.value;
        result->status = NUMBER_ORDINARY;
    } else if (denominator_text_empty(fraction, den)) {
        result->value = n.value;
        result->status = NUMBER_ORDINARY;
        result->value_type = n.value_type;
    }
    return result;
}

int obj_fraction_clip_to_rect(const WorldRect* rect, SegmentList* list, FigObject* fraction)
{
    FractionData* d = obj_fraction_data(fraction);
    if (!rect || !d) {
        geo_segment_list_free(list);
        return 0;
    }
    const Vec2* c = d->frame.corners;
    // Without a list a yes or no is enough, so one corner inside the rectangle settles it before
    // any side is clipped. This also covers a frame lying wholly inside the rectangle.
    if (!list) {
        Vec2 lo = {rect->x_min, rect->y_min};
        Vec2 hi = {rect->x_max, rect->y_max};
        for (int i = 0; i < 4; ++i)
            if (geo_point_in_box(&c[i], &lo, &hi) == 1)
                return 1;
    }
    CompositeSegment sides[4];
    // The modulus closes the outline: side 3 runs from corner 3 back to corner 0.
    for (int i = 0; i < 4; ++i)
        sides[i] = {c[i], c[(i + 1) % 4]};
    return composite_clip_segments(rect, 4, sides, list);
}

// ---- The fraction family's row ----------------------------------------------------------------

static int fraction_meets_rect_op(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return obj_fraction_clip_to_rect(rect, nullptr, obj);
}

static int fraction_parents_valid(FigObject* const* parents, int32_t count, int32_t /*kind*/, int32_t /*subtype*/)
{
    // The texts of a fraction are its members, not its parents, so a parent list is refused.
    return count == 0 && !parents ? 1 : 0;
}

static int fraction_remove_member(FigObject* holder, FigObject* member)
{
    FractionData* d = obj_fraction_data(holder);
    if (!d || obj_get_composite(member) != holder)
        return 0;
    return obj_unlink_member(member, holder);
}

int32_t obj_fraction_member_role(FigObject* obj)
{
    FigObject* composite = obj ? obj->composite : nullptr;
    if (!obj_fraction_data(composite))
        return 0;
    // Both getters answer null when the list has fewer than 3 or more than 4 members. A term then
    // falls through to the membership test and can get 2 instead of 1.
    if (obj_get_fraction_numerator(composite) == obj || obj_get_fraction_denominator(composite) == obj)
        return 1;
    return obj_is_member_of(composite, obj) ? 2 : 0;
}

// Operations not set here keep the value of the empty initializer. The extern declaration in
// fraction.h gives this constexpr object external linkage.
constexpr FamilyOps fraction_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_compute_fraction;
    ops.meets_rect = fraction_meets_rect_op;
    ops.parents_valid = fraction_parents_valid;
    ops.free_data = obj_free_fraction_data;
    ops.remove_member = fraction_remove_member;
    return ops;
}();
