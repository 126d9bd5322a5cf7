// The engine tools that build round objects: circles and arcs through three
// points, the two compasses that carry a radius to a centre, and circle
// sectors; also the radius-only circle that the circle tools preview while
// the pointer is on no point.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/sector.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// ARC_TOOL is compared with the record's engine_tool to tell the arc tool from the circle tool
// that shares its body. The other values are the filter arguments of body_pick_point and
// body_pick_new_input.
enum : int32_t {
    ARC_TOOL = 22,
    FILTER_NOTHING_NEW = 7,
    FILTER_ON_OBJECT = 8,
    FILTER_CROSSING_OR_ON = 12,
    FILTER_GRID_OR_FREE = 16,
    FILTER_EXISTING_OR_REGION = 39,
    FILTER_NO_FREE_POINT = 47,
    FILTER_ANY_POINT = 63,
};

// Lower limit of the radius that body_circle_by_radius sets, in the units of the circle's
// coordinate system when it has one.
constexpr double kLeastRadius = 0.1;
// The ghost point of a three-point circle sits this far from the first point.
constexpr double kGhostDistance = 0.2;
// A sector takes points under the pointer only this close to its circle.
constexpr double kSectorReach = 0.4;

bool is_number(FigObject* obj)
{
    return obj_is_number(obj);
}

bool is_full_circle(FigObject* obj)
{
    return obj_is_circle(obj) && !obj_is_arc(obj);
}

// Arcs are left out: classify_compass ignores an arc among the inputs, and compass_result has no
// branch for one.
bool is_radius_source(FigObject* obj)
{
    return obj_is_number(obj) || obj_is_segment_shaped(obj) || is_full_circle(obj);
}

double distance(Vec2 a, Vec2 b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The circle carrying the radius of the source to the centre, trying the
// sources the kernel knows in turn; a point source gives the circle through
// it when points are allowed.
FigObject* compass_result(ToolStep& s, FigObject* centre, FigObject* source, bool through_point)
{
    if (obj_is_segment_shaped(source))
        return obj_create_cc_compass_seg(s.list, source, centre);
    if (obj_is_number(source))
        return obj_create_cc_compass_nb(s.list, source, centre);
    if (is_full_circle(source))
        return obj_create_cc_compass_cc(s.list, source, centre);
    // body_circle_compass allows a point as the source, because there a second point lies on the
    // circle. body_compass does not: its first two points only span a radius, and the centre comes
    // as a third pick.
    return through_point && obj_is_point(source) ? obj_create_circle2pts(s.list, centre, source) : nullptr;
}

// ---- Three points ----------------------------------------------------------------------------

// The first point's ghost companion: placed once towards the candidate and
// kept while the pointer moves, so the preview turns about a fixed point.
void ghost_preview(ToolStep& s, FigObject* first, FigObject* candidate)
{
    ToolRecord* r = s.record;
    Vec2 a = {}, c = {};
    // The negated comparison also catches a distance that is not a number. It keeps d above 0.2
    // for the division below, and clearing aux_valid lets the ghost take a new direction once the
    // pointer moves away again.
    if (!obj_get_point(first, &a) || !obj_get_point(candidate, &c) || !(distance(a, c) > kGhostDistance)) {
        r->aux_valid = 0;
        return;
    }
    if (!r->aux_valid) {
        const double d = distance(a, c);
        // The ghost lies on the line from the first point to the candidate. With a = (0, 0) and c
        // = (3, 4), d is 5 and the ghost lands at (0.12, 0.16).
        r->aux_x = a.x + kGhostDistance * (c.x - a.x) / d;
        r->aux_y = a.y + kGhostDistance * (c.y - a.y) / d;
        r->aux_valid = 1;
    }
    // Taken before the ghost is created, so the count covers both the ghost and the round object
    // built on it.
    const int32_t before = s.list->count;
    FigObject* ghost = body_free_point_at(s, {r->aux_x, r->aux_y});
    if (!ghost)
        return;
    FigObject* round = s.record->engine_tool == ARC_TOOL ? obj_create_arccircle(s.list, first, ghost, candidate)
                                                         : obj_create_circle3pts(s.list, first, ghost, candidate);
    // Without a round object nothing needs the ghost, and each preview call makes a new one, so it
    // is removed here rather than left to pile up.
    if (!round) {
        tool_delete_unheld(r, ghost);
        return;
    }
    // The order matters: the ghost joins the preview only after the round object was accepted, and
    // it is shown only when both succeeded. Otherwise it is deleted, as above.
    if (body_add_result(s, round, before) && tool_add_preview(ghost, r, 1))
        body_show_ghost(s, ghost);
    else
        tool_delete_unheld(r, ghost);
    // A click takes the candidate as the second point, not the ghost.
    r->step = 1;
}

// ---- Compass with a radius object --------------------------------------------------------------

struct CompassInputs {
    FigObject* point;
    FigObject* source;
};

// Sorts the inputs by kind, so the centre and the radius object may be picked in either order. A
// later input of the same kind replaces an earlier one, and a kind that fits neither role is
// skipped.
CompassInputs classify_compass(const ToolStep& s)
{
    CompassInputs c = {};
    for (int32_t i = 0; i < body_input_count(s); ++i) {
        FigObject* in = body_input(s, i);
        if (obj_is_point(in))
            c.point = in;
        else if (is_radius_source(in))
            c.source = in;
    }
    return c;
}

// Tries the searches from the most specific to the most general and stops at the first hit. With a
// centre picked and control held, only the number search and the first point search run, so the
// answer may be null; body_circle_compass then draws a circle whose radius follows the pointer.
FigObject* circle_compass_candidate(ToolStep& s, const CompassInputs& in, int* is_new)
{
    const bool control = s.input->control != 0;
    FigObject* c = nullptr;
    *is_new = 0;
    if (!in.source)
        c = body_first_candidate(s, is_number, false);
    if (!c)
        c = body_pick_new_input(s, FILTER_NOTHING_NEW, is_new);
    // Control before any centre is picked asks for a point on an object ahead of the general
    // searches further down.
    if (!c && !in.point && control)
        c = body_pick_new_input(s, FILTER_ON_OBJECT, is_new);
    if (!c && in.source) {
        c = body_pick_new_input(s, FILTER_NO_FREE_POINT, is_new);
    } else if (!c && body_input_count(s) == 0 && !control) {
        // Segments and full circles are searched for only as the first input. After a centre has
        // been picked, the radius comes from a number, a second point or the pointer.
        c = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EXISTING | PICK_SEGMENT_EDGE, is_new);
        // The radius of a circle is carried as well as a segment's length.
        if (!c)
            c = body_first_candidate(s, is_full_circle, false);
    }
    if (!c && !control) {
        c = body_pick_new_input(s, FILTER_NO_FREE_POINT, is_new);
        if (!c)
            c = body_pick_new_input(s, FILTER_GRID_OR_FREE, is_new);
    }
    // Reached with control held as well: while no centre is known there is nothing to preview a
    // radius from, so a point is still offered.
    if (!c && !in.point)
        c = body_pick_new_input(s, FILTER_GRID_OR_FREE, is_new);
    return c;
}

// Chooses the wording by what is already picked and by the candidate's kind. The last return of
// each group is the full circle case, the one radius source left after numbers and segments.
const char* circle_compass_hint(FigObject* candidate, int32_t picked, bool point_picked)
{
    if (picked == 0) {
        if (obj_is_point(candidate))
            return "compass_circle_circle_centered_at_x";
        if (obj_is_number(candidate))
            return "compass_circle_circle_with_x_as_radius";
        return obj_is_segment_shaped(candidate) ? "compass_circle_circle_with_radius_the_length_of_x"
                                                : "compass_circle_circle_with_radius_the_radius_of_x";
    }
    // A point following a point lies on the circle; a point following a radius object is its
    // centre.
    if (obj_is_point(candidate))
        return point_picked ? "circle_and_x" : "compass_circle_centered_at_x";
    if (obj_is_number(candidate))
        return "compass_circle_with_x_as_radius";
    return obj_is_segment_shaped(candidate) ? "compass_circle_with_radius_the_length_of_x"
                                            : "compass_circle_with_radius_the_radius_of_x";
}

// ---- Compass -----------------------------------------------------------------------------------

struct CompassPicks {
    int32_t points;
    int32_t sources;
};

// Whatever is not a point counts as a radius source, so the two counts add up to the number of
// inputs.
CompassPicks count_compass_picks(const ToolStep& s)
{
    CompassPicks p = {};
    for (int32_t i = 0; i < body_input_count(s); ++i)
        (obj_is_point(body_input(s, i)) ? p.points : p.sources)++;
    return p;
}

// An object picked once already: the radius's first point may be taken
// again as the centre.
FigObject* picked_once_under_pointer(const ToolStep& s)
{
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        int32_t seen = 0;
        // Counts how often the candidate is among the inputs. With A and B picked and A under the
        // pointer, the count is 1 and A becomes the centre of a circle with radius AB; an object
        // picked twice is passed over.
        for (int32_t k = 0; k < body_input_count(s); ++k)
            seen += body_input(s, k) == c ? 1 : 0;
        if (c && seen == 1)
            return c;
    }
    return nullptr;
}

FigObject* compass_candidate(ToolStep& s, const CompassPicks& picked, int* is_new)
{
    *is_new = 0;
    FigObject* c = nullptr;
    // Runs before the ordinary point search and only while the radius is being given by points;
    // with a radius object picked, the centre comes from the searches below.
    if (picked.points > 0 && picked.sources == 0)
        c = picked_once_under_pointer(s);
    if (!c)
        c = body_pick_point(s, s.input->control ? FILTER_NO_FREE_POINT : FILTER_EXISTING_OR_REGION, is_new);
    // A radius object is of use only while no source and at most one point are picked, since two
    // points already fix the radius. With one point picked, that point becomes the centre.
    if (!c && picked.points <= 1 && picked.sources == 0) {
        c = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EXISTING | PICK_SEGMENT_EDGE, is_new);
        if (!c)
            c = body_first_candidate(s, is_full_circle, true);
        if (!c)
            c = body_first_candidate(s, is_number, true);
    }
    // The widest filter comes last, so points and radius objects found by the narrower searches
    // win over it.
    if (!c)
        c = body_pick_point(s, FILTER_ANY_POINT, is_new);
    return c;
}

const char* compass_hint(FigObject* candidate, int32_t picked, bool point_picked)
{
    if (picked >= 2)
        return "compass_circle_with_radius_the_distance_to_x";
    if (picked == 1 && obj_is_point(candidate))
        return point_picked ? "compass_circle_with_radius_the_distance_from_x" : "compass_circle_centered_at_x";
    // A point candidate gets here only as the first pick, because the lines above handle it for
    // one input or more. That is why point_picked can be passed as false.
    return circle_compass_hint(candidate, picked, false);
}

// ---- Sector ------------------------------------------------------------------------------------

struct SectorInputs {
    FigObject* circle;
    int32_t points;
    int32_t numbers;
};

// Takes any input that is neither a point nor a number as the circle. This relies on
// sector_candidate offering nothing but a full circle until one is picked.
SectorInputs classify_sector(const ToolStep& s)
{
    SectorInputs in = {};
    for (int32_t i = 0; i < body_input_count(s); ++i) {
        FigObject* obj = body_input(s, i);
        if (obj_is_point(obj))
            ++in.points;
        else if (obj_is_number(obj))
            ++in.numbers;
        else
            in.circle = obj;
    }
    return in;
}

bool pointer_near_circle(const ToolStep& s, FigObject* circle)
{
    Vec2 centre = {};
    double radius = 0.0;
    if (!obj_get_circle_center_radius(circle, &centre, &radius))
        return false;
    // The reach is a ring on both sides of the line: for a radius of 3 the pointer must be between
    // 2.6 and 3.4 from the centre. Being near the centre does not count.
    return std::fabs(distance(centre, s.input->position) - radius) <= kSectorReach;
}

bool is_point(FigObject* obj)
{
    return obj_is_point(obj);
}

// Looks at direct parents only, not at their own parents. A null object is built on nothing.
bool built_on(FigObject* obj, FigObject* parent)
{
    for (int32_t i = 0; obj && i < obj->parent_count; ++i)
        if (obj->parents[i] == parent)
            return true;
    return false;
}

// Sectors are measured in the metric of their system: one whose axes have
// unequal units or meet obliquely cannot carry them.
bool in_oblique_system(FigObject* obj)
{
    FigObject* systems[CS_LIST_CAPACITY] = {};
    int32_t count = 0;
    if (!obj_collect_coordsystems(obj, systems, &count, CS_LIST_CAPACITY))
        return false;
    // One unsuitable system is enough to refuse the object; an object with no system at all
    // passes.
    for (int32_t i = 0; i < count; ++i)
        if (!obj_coordsystem_is_orthonormal(systems[i]))
            return true;
    return false;
}

FigObject* sector_point(ToolStep& s, FigObject* circle, int* is_new)
{
    FigObject* c = nullptr;
    if (pointer_near_circle(s, circle)) {
        // An existing point under the pointer is taken even when it does not depend on the circle;
        // the parent check below applies only to what the point search returns.
        c = body_first_candidate(s, is_point, false);
        if (!c) {
            c = body_pick_point(s, FILTER_CROSSING_OR_ON, is_new);
            // Near the circle the search may also hit a crossing of two other objects. Such a
            // point is dropped, and is_new is cleared with it so that the flag does not outlive
            // the object.
            if (c && !built_on(c, circle)) {
                body_drop_new(s, c, *is_new);
                c = nullptr;
                *is_new = 0;
            }
        }
    }
    // Control lifts the tie to the circle and accepts a point anywhere. Without it, a pointer away
    // from the circle gives no candidate.
    if (!c && s.input->control)
        c = body_pick_point(s, FILTER_ANY_POINT, is_new);
    return c;
}

// Leads the picks through a fixed order: the circle, then a point, then a second point or a
// number. Any candidate must also pass the last check, which refuses objects already picked and
// those in an unsuitable system.
FigObject* sector_candidate(ToolStep& s, const SectorInputs& in, int* is_new)
{
    *is_new = 0;
    FigObject* c = nullptr;
    if (!in.circle)
        c = body_first_candidate(s, is_full_circle, true);
    else if (in.points < 2)
        c = sector_point(s, in.circle, is_new);
    // A number serves as the angle only after exactly one point, and only when no second point was
    // found under the pointer.
    if (!c && in.circle && in.points == 1 && in.numbers == 0) {
        c = body_first_candidate(s, is_number, true);
        *is_new = 0;
    }
    if (c && (body_is_input(s, c) || in_oblique_system(c))) {
        // The drop must come before the pointer and the flag are cleared, as it needs both to know
        // what to remove.
        body_drop_new(s, c, *is_new);
        c = nullptr;
        *is_new = 0;
    }
    return c;
}

}  // namespace

// Null when the point cannot be created. The caller must dispose of a point it ends up not using,
// as ghost_preview does.
FigObject* body_free_point_at(ToolStep& s, Vec2 at)
{
    FigObject* p = obj_create_freepoint(s.list, at.x, at.y);
    if (p)
        obj_move_point(p, &at, 0);
    return p;
}

// Does nothing for a null object or when the record has no set_ghost callback; user_data is handed
// back to the callback unchanged.
void body_show_ghost(ToolStep& s, FigObject* obj)
{
    if (obj && s.record->set_ghost)
        s.record->set_ghost(obj, s.record->user_data, 1);
}

// Builds a circle about the centre whose radius reaches to the pointer. False when the centre is
// not a point or has no position; otherwise the answer is that of body_add_result.
bool body_circle_by_radius(ToolStep& s, FigObject* centre)
{
    Vec2 at = {};
    if (!obj_is_point(centre) || !obj_get_point(centre, &at))
        return false;
    const int32_t before = s.list->count;
    FigObject* circle = obj_create_circle1pt(s.list, centre);
    // The radius is set only when the call made the list grow. A circle returned without a new
    // entry in the list keeps the radius it has.
    if (circle && s.list->count > before) {
        Vec2 way = {s.input->position.x - at.x, s.input->position.y - at.y};
        // A circle in a coordinate system keeps its radius in system units.
        CoordFrameScope frame(circle);
        Vec2 local = way;
        // When the conversion fails, the plain vector is put back, so the length is not measured
        // on a half-written result.
        if (frame.pushed && geo_vector_to_frame(&way, &local) != 1)
            local = way;
        const double length = std::hypot(local.x, local.y);
        // A pointer offset of (3, 4) gives radius 5. An offset of length 0.05, or one that is not
        // finite, gives 0.1, so the setter gets a positive finite radius.
        const double radius = std::isfinite(length) && length > kLeastRadius ? length : kLeastRadius;
        obj_set_circle_radius(circle, s.move_mode & TOOL_MOVE_SNAP, radius);
    }
    return body_add_result(s, circle, before);
}

int32_t body_circle_3p(ToolStep& s)
{
    const bool arc = s.record->engine_tool == ARC_TOOL;
    const int32_t picked = body_input_count(s);
    // A new construction must not inherit the ghost position of the one before it.
    if (picked == 0)
        s.record->aux_valid = 0;
    int is_new = 0;
    FigObject* candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 2 && candidate) {
        // Read after the candidate was picked, so a point created for the candidate is not counted
        // with the result. It needs its own statement, because the order in which call arguments
        // are evaluated is not fixed.
        const int32_t before = s.list->count;
        FigObject* a = body_input(s, 0);
        FigObject* b = body_input(s, 1);
        body_add_result(s, arc ? obj_create_arccircle(s.list, a, b, candidate)
                               : obj_create_circle3pts(s.list, a, b, candidate),
                        before);
    } else if (picked == 1) {
        // With one point picked, the ghost stands in for the missing third point. When the
        // candidate is lost the ghost position is forgotten, and the next candidate sets a new
        // direction.
        if (candidate)
            ghost_preview(s, body_input(s, 0), candidate);
        else
            s.record->aux_valid = 0;
    }
    static const char* const kCircleHints[] = {"circle_three_points_circle_by_x", "circle_three_points_x",
                                               "circle_three_points_and_x"};
    static const char* const kArcHints[] = {"arc_circle_three_points_arc_defined_by_x", "arc_circle_three_points_x",
                                            "arc_circle_three_points_and_x"};
    // Keeps the index inside the three-entry tables: two or more inputs share the last row.
    const int32_t row = picked < 2 ? picked : 2;
    body_hint(s, arc ? kArcHints[row] : kCircleHints[row], candidate);
    return s.record->step;
}

int32_t body_circle_compass(ToolStep& s)
{
    const CompassInputs in = classify_compass(s);
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = circle_compass_candidate(s, in, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 1 && candidate) {
        FigObject* input = body_input(s, 0);
        // The kind of the first input settles the roles. If it is a point it is the centre and the
        // candidate gives the radius, be it a number or a point on the circle; otherwise the
        // candidate becomes the centre.
        const bool centre_picked = obj_is_point(input);
        const int32_t before = s.list->count;
        body_add_result(s, compass_result(s, centre_picked ? input : candidate, centre_picked ? candidate : input, true),
                        before);
    } else if (picked == 1) {
        // No candidate after the first pick: the pointer itself gives the radius. If the input is
        // not a point, body_circle_by_radius refuses it and nothing is drawn.
        body_circle_by_radius(s, body_input(s, 0));
    }
    if (picked == 1 && !candidate)
        body_hint_key(s, "circle_and_radius");
    else
        body_hint(s, circle_compass_hint(candidate, picked, in.point != nullptr), candidate);
    return s.record->step;
}

// Completes in two ways: one radius object and a centre in either order, or two points that span
// the radius followed by a centre.
int32_t body_compass(ToolStep& s)
{
    const CompassPicks picked = count_compass_picks(s);
    const int32_t count = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = compass_candidate(s, picked, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    const int32_t before = s.list->count;
    if (count == 1 && candidate) {
        FigObject* input = body_input(s, 0);
        FigObject* centre = obj_is_point(input) ? input : candidate;
        FigObject* source = centre == input ? candidate : input;
        // Two points reach this call as well, but with points refused as a source the result is
        // null: the radius is then known and the centre still to be picked.
        body_add_result(s, compass_result(s, centre, source, false), before);
    } else if (count == 2 && candidate && picked.points == 2) {
        body_add_result(s, obj_create_cc_compass_2p(s.list, body_input(s, 0), body_input(s, 1), candidate), before);
    }
    body_hint(s, compass_hint(candidate, count, picked.points > 0), candidate);
    return s.record->step;
}

int32_t body_sector(ToolStep& s)
{
    const SectorInputs in = classify_sector(s);
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = sector_candidate(s, in, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 2 && candidate) {
        // The inputs come first and the candidate last, so points[0] is the point picked earlier,
        // matching the "from" and "to" hints below.
        FigObject* all[] = {body_input(s, 0), body_input(s, 1), candidate};
        FigObject* circle = nullptr;
        FigObject* points[2] = {};
        FigObject* number = nullptr;
        int32_t n = 0;
        for (FigObject* obj : all) {
            if (obj_is_point(obj) && n < 2)
                points[n++] = obj;
            else if (obj_is_number(obj))
                number = obj;
            else if (is_full_circle(obj))
                circle = obj;
        }
        const int32_t before = s.list->count;
        FigObject* sector = nullptr;
        if (circle && n == 2)
            sector = obj_create_circlesector_cc2pts(s.list, circle, points[0], points[1]);
        // Used when the third object is a number: the single point is where the sector starts and
        // the number gives its angle.
        if (!sector && circle && n >= 1 && number)
            sector = obj_create_circlesector_ccptnb(s.list, circle, points[0], number);
        body_add_result(s, sector, before);
    }
    const char* key = picked == 0   ? "circle_sector_of_x"
                      : picked == 1 ? "circle_sector_from_x"
                      : obj_is_point(candidate) ? "circle_sector_to_x"
                                                : "circle_sector_with_angle_x";
    body_hint(s, key, candidate);
    return s.record->step;
}
