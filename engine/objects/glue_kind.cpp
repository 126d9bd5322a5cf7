// Glued labels: where the anchor lies on each family of labelled object,
// how a drag slides it and holds the box within reach, and the kernel's
// accessors of the glue fields.

#include "objects/glue_kind.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/sector.h"
#include "kernel/locus_samples.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "objects/button_kind.h"
#include "objects/slider_kind.h"
#include "objects/text_kind.h"

using namespace geo_vec;

namespace {

// A slider-value label takes the thumb when the thumb's nearest point is
// no farther than the frame's by this much.
constexpr double kThumbPreference = 0.07;
// The distance from the vertex at which an angle label hangs.
constexpr double kAngleLabelReach = 0.5;

// The class is worked out again from the parents at each use and never stored, so it cannot
// disagree with them. It decides how the anchor is found, what a drag may do and how far the label
// may stray.
enum class Special { None, Angle, Distance, Length, SliderValue };

// The count is tested before the slot is read, so asking for a parent the label lacks answers
// false.
bool parent_has_subtype(FigObject* label, int32_t index, int32_t subtype)
{
    return label->parent_count > index && obj_get_build_subtype(label->parents[index]) == subtype;
}

// A measuring label is recognised by the number standing behind the measured objects: in slot 3
// after the two arm points and the vertex of an angle, in slot 2 after the two objects of a
// distance, in slot 1 for a length. The first three accept further parents behind that number,
// while the slider case asks for exactly two.
Special special_of(FigObject* label)
{
    if (label->parent_count >= 4 && parent_has_subtype(label, 3, SUB_ANGLE_3P))
        return Special::Angle;
    if (label->parent_count >= 3 && parent_has_subtype(label, 2, SUB_DISTANCE))
        return Special::Distance;
    if (label->parent_count >= 2 && parent_has_subtype(label, 1, SUB_LENGTH))
        return Special::Length;
    if (label->parent_count == 2 && obj_is_slider(label->parents[0]) &&
        parent_has_subtype(label, 1, SUB_SLIDER_VALUE))
        return Special::SliderValue;
    return Special::None;
}

// Objects whose label keeps an absolute place: the anchor is the origin.
bool anchored_at_origin(FigObject* obj)
{
    // Some callers must test for a frame first: anchor_on tries box_outline and glue_move_to asks
    // is_box_family before coming here, so an object that passes both tests, such as a slider
    // counted as a number, keeps its frame as the place to hang on.
    return obj_is_number(obj) || obj_is_expression(obj) || obj_is_3d(obj) || obj_is_composite(obj);
}

// An object followed by further parents does not count, so a label that also carries a measured
// number never takes the treatment of a lone object.
bool lone_parent_is(FigObject* label, bool (*test)(const FigObject*))
{
    return label->parent_count == 1 && test(label->parents[0]);
}

// ---- Outlines of box objects ------------------------------------------------------------------

// The four corners the label runs around: a slider's thumb when asked,
// else the object's frame. False for objects without such a frame.
bool box_outline(FigObject* obj, bool thumb, Vec2* corners)
{
    // The thumb request matters for sliders alone; the other families give their frame whatever is
    // asked, so a caller wanting a thumb has to make sure of the slider itself.
    if (obj_is_slider(obj))
        return thumb ? slider_thumb_rect(obj, corners) == 1 : slider_frame(obj, corners) == 1;
    if (obj_is_button(obj))
        return btn_corners(corners, obj) == 1;
    if (obj_is_container(obj))
        return obj_container_rect_data(obj, corners) == 1;
    if (obj_is_mcq(obj) || obj_is_mcq_group(obj))
        return obj_get_mcq_frame(obj, corners) == 1;
    if (obj_is_cellarray(obj))
        return obj_get_cellarray_frame(obj, corners) == 1;
    if (obj_is_dataview(obj))
        return obj_get_dataview_frame(obj, corners) == 1;
    return false;
}

// Unlike box_outline this asks for the family only, without reading a frame, so a box object whose
// frame cannot be had right now is still kept out of the origin case in glue_move_to.
bool is_box_family(FigObject* obj)
{
    return obj_is_slider(obj) || obj_is_button(obj) || obj_is_container(obj) || obj_is_mcq(obj) ||
           obj_is_mcq_group(obj) || obj_is_cellarray(obj) || obj_is_dataview(obj);
}

bool outline_point_at(const Vec2* corners, double t, Vec2* out)
{
    return geo_polygon_point_at(t, out, corners, 4) == 1;
}

// The t found here is stored and later handed to outline_point_at, so both must be given the same
// four corners in the same order, or the label would jump at the next recomputation.
bool outline_nearest(const Vec2* corners, const Vec2& c, Vec2* foot, double* t, double* distance)
{
    return geo_polygon_project_point(4, corners, &c, foot, t, distance) == 1;
}

// ---- Arcs and circles --------------------------------------------------------------------------

// The arc of an angle mark or sector, or of an arc of a circle; null for a
// full circle and every other object.
const ArcData* arc_of(FigObject* obj)
{
    // Angle marks and sectors are asked through their own accessors before the general arc
    // accessor gets its turn.
    if (obj_is_anglemark(obj))
        return obj_get_anglemark_arc(obj);
    if (obj_is_circle_sector(obj))
        return obj_get_circle_sector_arc(obj);
    return obj_arc_data(obj);
}

bool is_round(FigObject* obj)
{
    return obj_is_anglemark(obj) || obj_is_circle_sector(obj) || obj_circle_data(obj) != nullptr;
}

bool arc_point_at(const ArcData* arc, double t, Vec2* out)
{
    // The two ends return the stored points instead of going through sine and cosine, so a label
    // at an end sits exactly on the end point. In between the angle is start plus t times sweep:
    // start 1, sweep 2 and t 0.5 give angle 2, and a negative sweep runs the other way.
    if (t == 0.0) {
        *out = arc->start_point;
        return true;
    }
    if (t == 1.0) {
        *out = arc->end_point;
        return true;
    }
    return geo_point_at_polar(arc->radius, arc->start_angle + t * arc->sweep, &arc->center, out) == 1;
}

// The parameter has two meanings: on an arc it is the fraction of the sweep, on a full circle the
// polar angle itself. round_nearest writes it with the same distinction, so the two have to change
// together.
bool round_point_at(FigObject* obj, double t, Vec2* out)
{
    if (const ArcData* arc = arc_of(obj))
        return arc_point_at(arc, t, out);
    const CircleData* circle = obj_circle_data(obj);
    return circle && geo_point_at_polar(circle->radius, t, &circle->center, out) == 1;
}

// The point of the circle or arc towards c and its parameter; the centre
// and the current parameter when there is no direction to go by.
bool round_nearest(FigObject* obj, const Vec2& c, Vec2* anchor, double* t)
{
    const ArcData* arc = arc_of(obj);
    const CircleData* circle = obj_circle_data(obj);
    // An arc goes before the circle it may lie on. The zero fallbacks merely fill the constants
    // until the test below turns away an object that has neither.
    const Vec2 centre = arc ? arc->center : circle ? circle->center : Vec2{};
    const double radius = arc ? arc->radius : circle ? circle->radius : 0.0;
    if (!arc && !circle)
        return false;
    double angle = 0.0;
    const int code = geo_project_point_on_circle(&centre, &c, nullptr, &angle, nullptr, radius);
    // The point lies on the centre or the circle has shrunk to its centre. The parameter is left
    // alone, so the label returns to its former direction once there is one again.
    if (code == 0 || (code == -1 && radius == 0.0)) {
        *anchor = centre;
        return true;
    }
    if (code != 1)
        return false;
    if (!arc) {
        *t = angle;
        return round_point_at(obj, angle, anchor);
    }
    // The polar angle goes in through param and the arc's own parameter comes back. It is copied
    // out after success alone, so a failed conversion does not disturb the caller's value.
    double param = angle;
    if (geo_arc_parameter(&c, nullptr, arc->start_angle, arc->sweep, &arc->start_point, nullptr, &param,
                          &arc->end_point) != 1)
        return false;
    *t = param;
    return arc_point_at(arc, param, anchor);
}

// ---- Special labels ---------------------------------------------------------------------------

bool angle_anchor(FigObject* label, Vec2* out)
{
    // Parents 0 and 1 are the arms and parent 2 the vertex. The place depends on nothing but these
    // three points, so such a label has no parameter to slide along; without a bisector there is
    // no anchor at all.
    Vec2 a{}, b{}, o{}, dir{};
    if (!obj_get_point(label->parents[0], &a) || !obj_get_point(label->parents[1], &b) ||
        !obj_get_point(label->parents[2], &o) || geo_bisector_direction(&a, &o, &b, &dir) != 1)
        return false;
    *out = add(o, scale(dir, kAngleLabelReach));
    return true;
}

// The segment a distance label hangs on: from its point to the other
// parent's point, foot or nearest circle point.
bool distance_ends(FigObject* label, Vec2* first, Vec2* second)
{
    FigObject* a = label->parents[0];
    FigObject* b = label->parents[1];
    // The point is brought to the front whichever way round the parents came, so parameter 0
    // always means the point's end of the segment. Two parents of which neither is a point have no
    // such segment.
    if (!obj_is_point(a)) {
        if (!obj_is_point(b))
            return false;
        FigObject* swap = a;
        a = b;
        b = swap;
    }
    if (!obj_get_point(a, first))
        return false;
    if (obj_is_point(b))
        return obj_get_point(b, second) != 0;
    // The foot is sought on the endless line, whatever the mode of the object, so it may lie
    // beyond the ends of a segment or ray.
    if (const LineData* line = obj_line_geometry(b))
        return geo_project_point_on_line(&line->p0, &line->p1, GEO_LINE, first, second, nullptr, nullptr) == 1;
    const CircleData* circle = obj_circle_data(b);
    if (!circle)
        return false;
    if (circle->radius == 0.0) {
        *second = circle->center;
        return true;
    }
    const int code = geo_project_point_on_circle(&circle->center, first, second, nullptr, nullptr, circle->radius);
    // From the centre every point of the circle is equally near, so the one at angle 0 is taken:
    // centre (2, 1) with radius 3 gives (5, 1).
    if (code == 0)
        *second = Vec2{circle->center.x + circle->radius, circle->center.y};
    return code == 0 || code == 1;
}

// ---- Anchors ------------------------------------------------------------------------------------

// The anchor at t on the first parent, frames aside: false when there is
// none.
bool anchor_on(FigObject* label, Special special, double t, Vec2* out)
{
    // The order of the cases has to match nearest_anchor, because a parameter found there for one
    // kind of outline is read back here for the same kind.
    switch (special) {
    case Special::Angle: return angle_anchor(label, out);
    case Special::Distance: {
        Vec2 e1{}, e2{};
        if (t < 0.0 || t > 1.0 || !distance_ends(label, &e1, &e2))
            return false;
        *out = add(e1, scale(sub(e2, e1), t));
        return true;
    }
    default: break;
    }
    FigObject* obj = label->parents[0];
    if (obj_is_point(obj))
        return obj_get_point(obj, out) != 0;
    if (const LineData* line = obj_line_geometry(obj))
        return geo_line_point_at(t, line->mode, out, &line->p0, &line->p1) == 1;
    if (is_round(obj))
        return round_point_at(obj, t, out);
    if (const PolygonData* polygon = obj_polygon_data(obj))
        return polygon->vertices && geo_polygon_point_at(t, out, polygon->vertices, polygon->count) == 1;
    if (obj_is_conic(obj)) {
        Vec2 tangent{};
        return obj_conic_point_at(obj, t, out, &tangent) == 1;
    }
    if (const SampledCurveServices* curve = obj_sampled_curve(obj)) {
        Vec2 direction{};
        return locus_chain_point_at(curve->sample_chain(obj), t, &direction, out) == 1;
    }
    // The stored flag picks the outline the parameter was measured on. Reading a thumb parameter
    // against the frame would put the anchor somewhere else on the slider.
    GlueTextData* g = obj_glue_data(label);
    Vec2 corners[4];
    if (box_outline(obj, g->on_thumb != 0, corners))
        return outline_point_at(corners, t, out);
    if (anchored_at_origin(obj)) {
        *out = Vec2{0.0, 0.0};
        return true;
    }
    return false;
}

// Circles and polygons are worked in the frame of the label's coordinate
// system.
bool needs_frame(FigObject* label, Special special)
{
    // Special labels are excluded because their anchor comes from the measured points, even when
    // the first parent is itself a circle or polygon.
    FigObject* obj = label->parents[0];
    return special == Special::None && (is_round(obj) || obj_is_polygon(obj));
}

// Coordinates that overflowed or are not numbers are refused here, before they can enter the
// stored offset and the box corner.
bool finite(const Vec2& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Where a drag puts the anchor: the object's point nearest c and its
// parameter (t comes in as the current parameter). False when the object
// has no such point.
bool nearest_anchor(FigObject* label, Special special, const Vec2& c, Vec2* anchor, double* t, int32_t* on_thumb)
{
    FigObject* obj = label->parents[0];
    switch (special) {
    case Special::Angle:
        *t = 0.0;
        return angle_anchor(label, anchor);
    case Special::Distance: {
        Vec2 e1{}, e2{};
        if (!distance_ends(label, &e1, &e2))
            return false;
        // With both ends in one place any parameter gives the same point, so the current one is
        // kept and counts again when the ends part.
        if (same_point(e1, e2)) {
            *anchor = e1;
            return true;
        }
        return geo_project_point_on_line(&e1, &e2, GEO_SEGMENT, &c, anchor, t, nullptr) == 1;
    }
    default: break;
    }
    if (obj_is_point(obj)) {
        *t = 0.0;
        return obj_get_point(obj, anchor) != 0;
    }
    if (const LineData* line = obj_line_geometry(obj)) {
        const int code = geo_project_point_on_line(&line->p0, &line->p1, line->mode, &c, anchor, t, nullptr);
        // The two defining points coincide and leave no direction to project on. The first one
        // serves as the anchor and the parameter stays as it was.
        if (code == -5) {
            *anchor = line->p0;
            return true;
        }
        return code == 1;
    }
    if (is_round(obj))
        return round_nearest(obj, c, anchor, t);
    if (const PolygonData* polygon = obj_polygon_data(obj))
        return polygon->vertices &&
               geo_polygon_project_point(polygon->count, polygon->vertices, &c, anchor, t, nullptr) == 1;
    if (obj_is_conic(obj)) {
        // Without a nearest conic point the anchor keeps its parameter.
        obj_conic_parameter_near(obj, &c, t);
        Vec2 tangent{};
        return obj_conic_point_at(obj, *t, anchor, &tangent) == 1;
    }
    if (const SampledCurveServices* curve = obj_sampled_curve(obj))
        return locus_chain_project(curve->sample_chain(obj), &c, anchor, t, nullptr) == 1;
    // What reaches this point has to own a frame. Both outlines are measured, the frame first, and
    // the thumb replaces it further down if it is near enough.
    Vec2 frame[4];
    if (!box_outline(obj, false, frame))
        return false;
    double frame_distance = 0.0;
    if (!outline_nearest(frame, c, anchor, t, &frame_distance))
        return false;
    *on_thumb = 0;
    Vec2 thumb[4], thumb_foot{};
    double thumb_t = 0.0, thumb_distance = 0.0;
    // With the frame 0.30 away, a thumb at 0.36 wins because 0.36 is within 0.37, while one at
    // 0.38 loses. All three results change together, since t means nothing without knowing its
    // outline.
    if (special == Special::SliderValue && box_outline(obj, true, thumb) &&
        outline_nearest(thumb, c, &thumb_foot, &thumb_t, &thumb_distance) &&
        thumb_distance <= frame_distance + kThumbPreference) {
        *anchor = thumb_foot;
        *t = thumb_t;
        *on_thumb = 1;
    }
    return true;
}

// The offset that keeps the box's nearest point within the near limit, or
// releases a detachable label beyond the far limit.
void limit_offset(FigObject* label, GlueTextData* g, const Vec2& requested, const Vec2& anchor)
{
    // The stored offset runs from the anchor to the box corner, but the limits apply to the gap
    // between the anchor and the nearest point of the box outline, so the one has to be converted
    // into the other.
    const TextData& box = g->text;
    const Vec2 d = sub(requested, anchor);
    g->detached = 0;
    // A box that has not been measured yet has no nearest point, so the requested offset is taken
    // without any limit. The negated test also catches sizes that are not numbers.
    if (!(box.width > 0.0 && box.height > 0.0)) {
        g->offset_x = d.x;
        g->offset_y = d.y;
        return;
    }
    // The box point nearest the anchor, as glue_attach_point finds it, for
    // the box placed at the requested corner.
    const Vec2 rel = sub(anchor, requested);
    const Vec2 corners[4] = {{0, 0}, {box.width, 0}, {box.width, box.height}, {0, box.height}};
    Vec2 on_outline{};
    geo_polygon_project_point(4, corners, &rel, &on_outline, nullptr, nullptr);
    // The nearest outline point is relative to the box corner; adding the corner's offset turns it
    // into the vector from the anchor to that point.
    const Vec2 j = add(on_outline, d);
    const double l = length(j);
    const GlueLimits limits = glue_limits(label);
    if (l <= limits.near_limit) {
        g->offset_x = d.x;
        g->offset_y = d.y;
    } else if (l > limits.far_limit && g->detachable) {
        g->text.x = requested.x;
        g->text.y = requested.y;
        g->offset_x = g->offset_y = 0.0;
        g->detached = 1;
    } else {
        // The gap is shortened to the near limit along its own direction and turned back into a
        // corner offset. With limit 1, anchor (0, 0) and a 2 by 1 box asked to (1.6, -0.5), the
        // nearest point is (0, 0.5) in the box and the gap (1.6, 0); it becomes (1, 0), so the
        // offset is (1, -0.5).
        const Vec2 pulled = sub(scale(j, limits.near_limit / l), on_outline);
        g->offset_x = pulled.x;
        g->offset_y = pulled.y;
    }
}

bool parent_defined(FigObject* label)
{
    return label->parent_count > 0 && label->parents[0] && obj_is_defined(label->parents[0]);
}

}  // namespace

GlueLimits glue_limits(FigObject* label)
{
    // The guard comes before special_of, which reads the parents as those of a label.
    if (!obj_is_label(label))
        return {1.0, 2.0};
    switch (special_of(label)) {
    case Special::Angle: return {1.0, 1.5};
    case Special::Distance: case Special::Length: return {1.5, 2.5};
    default: return {1.0, 2.0};
    }
}

int glue_init(FigObject* label)
{
    GlueTextData* g = obj_glue_data(label);
    if (!g || label->parent_count < 1)
        return 0;
    g->parameter = g->offset_x = g->offset_y = 0.0;
    // This is the general rule; the two blocks further down overrule it, so their order matters.
    g->detachable = label->parent_count > 1 ? 1 : 0;
    g->detached = 0;
    g->on_thumb = 0;
    g->free_placement = 0;
    if (special_of(label) == Special::Distance)
        g->parameter = 0.5;
    FigObject* first = label->parents[0];
    // A slider is taken out of the number case, because its label hangs on the slider's frame and
    // should follow it.
    const bool lone_number = label->parent_count == 1 && obj_is_number(first) && !obj_is_slider(first);
    if (lone_number || lone_parent_is(label, obj_is_expression) || obj_is_3d(first) || obj_is_composite(first)) {
        g->detachable = 1;
        g->detached = 1;
    }
    // This block stands last so that a question's label ends up attached whatever was decided
    // above.
    if (lone_parent_is(label, obj_is_mcq) || lone_parent_is(label, obj_is_mcq_group)) {
        g->detachable = 0;
        g->detached = 0;
    }
    return 1;
}

int glue_anchor_at(FigObject* label, double parameter, Vec2* out, int* pushed)
{
    // Both outputs are set before anything can fail, so a caller may look at them after a 0 and
    // will not pop a frame that was never pushed.
    if (pushed)
        *pushed = 0;
    if (out)
        *out = Vec2{};
    GlueTextData* g = obj_glue_data(label);
    if (!g || !out || label->parent_count < 1 || !label->parents[0] || !std::isfinite(parameter))
        return 0;
    const Special special = special_of(label);
    // The frame has to be active while the anchor is computed. It is handed on only to a caller
    // that asked through pushed; otherwise it is popped again before returning.
    const int frame = needs_frame(label, special) && obj_push_coordsystem_frame(label) == 1 ? 1 : 0;
    Vec2 at{};
    if (!anchor_on(label, special, parameter, &at) || !finite(at)) {
        if (frame)
            geo_pop_frame();
        return 0;
    }
    *out = at;
    if (pushed)
        *pushed = frame;
    else if (frame)
        geo_pop_frame();
    return 1;
}

int glue_recompute(FigObject* label)
{
    GlueTextData* g = obj_glue_data(label);
    if (!g || label->parent_count < 1)
        return 0;
    // A lone button's label is not placed by dragging: parameter and offset are set afresh at each
    // recomputation, which overwrites what a move stored as long as the label is attached.
    const bool on_button = lone_parent_is(label, obj_is_button);
    if (on_button)
        g->parameter = 0.5;
    Vec2 anchor{};
    if (!glue_anchor_at(label, g->parameter, &anchor, nullptr))
        return g->detached ? 1 : 0;
    // For a detached label the dependence is reversed: the box stays and the offset follows, so
    // the two still agree should the label be attached again.
    if (g->detached) {
        g->offset_x = g->text.x - anchor.x;
        g->offset_y = g->text.y - anchor.y;
        return 1;
    }
    // The box is centred across the anchor with its far edge in y on it: anchor (3, 1) and a 2 by
    // 0.5 box give the corner (2, 0.5).
    if (on_button) {
        g->offset_x = -0.5 * g->text.width;
        g->offset_y = -g->text.height;
    }
    g->text.x = anchor.x + g->offset_x;
    g->text.y = anchor.y + g->offset_y;
    return 1;
}

int glue_move_to(FigObject* label, const Vec2* point)
{
    GlueTextData* g = obj_glue_data(label);
    if (!g || !acc_finite(point) || label->parent_count < 1 || !label->parents[0])
        return 0;
    const Vec2 r = *point;
    // Without a defined object there is nothing to slide along. An attached label refuses the
    // move, while a detached one needs no anchor and simply goes there.
    if (!parent_defined(label)) {
        if (!g->detached)
            return 0;
        g->text.x = r.x;
        g->text.y = r.y;
        return 1;
    }
    FigObject* obj = label->parents[0];
    const Special special = special_of(label);
    // With the anchor at (0, 0) the offset equals the corner itself. Returning here also skips the
    // limits, so these labels may be dragged any distance.
    if (special == Special::None && !is_box_family(obj) && anchored_at_origin(obj)) {
        g->parameter = 0.0;
        g->offset_x = r.x;
        g->offset_y = r.y;
        g->text.x = r.x;
        g->text.y = r.y;
        return 1;
    }
    const Vec2 c{r.x + 0.5 * g->text.width, r.y + 0.5 * g->text.height};
    const int frame = needs_frame(label, special) && obj_push_coordsystem_frame(label) == 1 ? 1 : 0;
    Vec2 anchor{};
    // The search works on copies. The stored parameter and thumb flag change after success alone,
    // which is what keeps the glue intact when no anchor is found.
    double t = g->parameter;
    int32_t on_thumb = g->on_thumb;
    const bool found =
        nearest_anchor(label, special, c, &anchor, &t, &on_thumb) && finite(anchor) && std::isfinite(t);
    // The pop belongs before the first return below, or a failed search would leave the frame
    // active for later geometry.
    if (frame)
        geo_pop_frame();
    if (!found) {
        // No anchor to hang on now (an angle of one arm): the box stands
        // where it was put, keeping its glue for when the anchor comes back.
        g->text.x = r.x;
        g->text.y = r.y;
        return 1;
    }
    if (g->free_placement) {
        g->offset_x = r.x - anchor.x;
        g->offset_y = r.y - anchor.y;
        g->text.x = r.x;
        g->text.y = r.y;
    } else {
        limit_offset(label, g, r, anchor);
    }
    g->parameter = t;
    g->on_thumb = on_thumb;
    // The box stands where the next recomputation would put it, so that
    // what reads it before then sees the move.
    if (!g->detached) {
        g->text.x = anchor.x + g->offset_x;
        g->text.y = anchor.y + g->offset_y;
    }
    return 1;
}

int glue_set_glued(FigObject* label, int glued)
{
    GlueTextData* g = obj_glue_data(label);
    if (!g || !g->detachable)
        return 0;
    // The old placement flag must be read before it is overwritten. Gluing a label that was not
    // placed freely therefore changes nothing, and a second call with glued 1 has no further
    // effect.
    if (glued && g->free_placement)
        g->detached = 1;
    g->free_placement = glued ? 0 : 1;
    return 1;
}

int glue_get_anchor(FigObject* label, Vec2* out)
{
    // The anchor is worked back from the stored corner and offset without asking the object, so it
    // shows the state of the last placement.
    const GlueTextData* g = obj_glue_data(label);
    if (!g || !out || g->detached)
        return acc_fail(out);
    *out = Vec2{g->text.x - g->offset_x, g->text.y - g->offset_y};
    return 1;
}

int glue_attach_point(FigObject* label, Vec2* out)
{
    const GlueTextData* g = obj_glue_data(label);
    Vec2 anchor{};
    // The sizes are required to be positive because the result is divided by them.
    if (!g || !out || !(g->text.width > 0.0 && g->text.height > 0.0) || !glue_get_anchor(label, &anchor))
        return acc_fail(out);
    const double w = g->text.width, h = g->text.height;
    const Vec2 rel = sub(anchor, Vec2{g->text.x, g->text.y});
    const Vec2 corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    Vec2 foot{};
    if (geo_polygon_project_point(4, corners, &rel, &foot, nullptr, nullptr) != 1)
        return acc_fail(out);
    *out = Vec2{foot.x / w, foot.y / h};
    return 1;
}

// ---- Accessors declared by the kernel ----------------------------------------------------------

int obj_get_glue_offset(FigObject* obj, Vec2* out)
{
    // For a detached label the offset is mere bookkeeping, so none is reported; the same goes for
    // a label that acc_current does not accept.
    const GlueTextData* g = obj_glue_data(obj);
    if (!g || !out || g->detached || !acc_current(obj))
        return acc_fail(out);
    *out = {g->offset_x, g->offset_y};
    return 1;
}

// This measures to the middle of the box, not its corner, and finds the anchor anew from the
// parameter. With anchor (0, 0), a corner at (1, 1) and a 2 by 1 box it gives (2, 1.5).
int obj_get_glue_relative_position(FigObject* obj, Vec2* out)
{
    const GlueTextData* g = obj_glue_data(obj);
    Vec2 anchor{};
    if (!g || !out || g->detached || !acc_current(obj) || !glue_anchor_at(obj, g->parameter, &anchor, nullptr))
        return acc_fail(out);
    *out = Vec2{g->text.x + 0.5 * g->text.width - anchor.x, g->text.y + 0.5 * g->text.height - anchor.y};
    return 1;
}

bool obj_label_is_released(FigObject* label)
{
    const GlueTextData* g = obj_glue_data(label);
    return g && g->detached;
}

int obj_set_glue_text_flag(FigObject* obj, int on)
{
    return glue_set_glued(obj, on);
}

// The permission alone is changed: a label that has already come away stays detached when it is
// withdrawn, and glue_set_glued then refuses to act on it.
int obj_set_glue_text_mode(FigObject* obj, int32_t value)
{
    GlueTextData* g = obj_glue_data(obj);
    if (!g)
        return 0;
    g->detachable = value ? 1 : 0;
    return 1;
}
