// The engine tools of the four virtual instruments: the compass that sweeps
// arcs and circles, the ruler that draws segments, the protractor that
// measures angles and the set square that draws perpendiculars. What the
// view shows of each instrument is worked out from the same record in
// instrument_hints.cpp.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_family_table.h"
#include "tools/tool_filters.h"
#include "tools/tool_labels.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// The four engine tools have consecutive ids because body_instrument turns the id into an index by
// subtracting COMPASS_TOOL. The filters are bit sets: 47 and 16 share no bit and add up to 63, so
// a pass with 47 followed by one with 16 covers the same bits as a single pass with 63, with bit
// 16 left to the end.
enum : int32_t {
    COMPASS_TOOL = 85,
    SET_SQUARE_TOOL = 88,
    FILTER_NOTHING_NEW = 7,
    FILTER_GRID_OR_FREE = 16,
    FILTER_NO_FREE_POINT = 47,
    FILTER_ANY_POINT = 63,
};

constexpr double kTwoPi = 6.283185307179586;
// The arc a restarted compass shows: 5 degrees either side of the
// reference direction.
constexpr double kStartCcwLimit = 0.08726646259971647;
constexpr double kStartCwLimit = 6.19591884457987;
// A pointer step longer than this is a jump, which never extends the arc.
constexpr double kLongestSweepStep = 2.356194490192345;
// The sweep counts as complete at 99.5 % of the circumference, a gap of less than 1.8 degrees,
// because the pointer can hardly be stopped at exactly 360.
constexpr double kFullCircleShare = 0.995;
// At this radius or below compass_previews builds nothing.
constexpr double kLeastRadius = 0.1;
// Between 0.1 and this radius the circle and its starting arc are shown, but pointer movement does
// not extend the arc: so near the centre a small movement changes the angle a great deal.
constexpr double kLeastSweepRadius = 0.2;

// ---- Shared tests ----------------------------------------------------------------------------

bool in_any_system(FigObject* obj)
{
    FigObject* systems[CS_LIST_CAPACITY] = {};
    int32_t count = 0;
    // A failed collection gives false too, so refuse_if then lets the candidate through.
    return obj_collect_coordsystems(obj, systems, &count, CS_LIST_CAPACITY) && count > 0;
}

// Angles are read in the metric of the system: only an orthonormal one
// keeps them.
bool in_oblique_system(FigObject* obj)
{
    FigObject* systems[CS_LIST_CAPACITY] = {};
    int32_t count = 0;
    if (!obj_collect_coordsystems(obj, systems, &count, CS_LIST_CAPACITY))
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (!obj_coordsystem_is_orthonormal(systems[i]))
            return true;
    return false;
}

// The candidate, or null when the test refuses it (deleted when new).
FigObject* refuse_if(ToolStep& s, FigObject* c, int* is_new, bool (*refused)(FigObject*))
{
    if (c && refused(c)) {
        // Dropping and clearing is_new go together: the callers hand both on to
        // tool_set_candidate, which must not be told that a null candidate is new.
        body_drop_new(s, c, *is_new);
        *is_new = 0;
        return nullptr;
    }
    return c;
}

bool is_number(FigObject* obj)
{
    return obj_is_number(obj);
}

bool is_line_like(FigObject* obj)
{
    return obj_has_line(obj);
}

// The kinds of first pick that carry a radius themselves. This test alone puts the compass in
// RADIUS_OBJECT mode.
bool is_radius_object(FigObject* obj)
{
    return obj_is_number(obj) || obj_is_segment_shaped(obj);
}

double distance(Vec2 a, Vec2 b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// The 0 returned when either object has no point lies below kLeastRadius, so a distance that
// cannot be measured ends in no preview.
double distance_of(FigObject* a, FigObject* b)
{
    Vec2 pa = {}, pb = {};
    if (!obj_get_point(a, &pa) || !obj_get_point(b, &pb))
        return 0.0;
    return distance(pa, pb);
}

// Maps an angle to the range from 0 up to a full turn. fmod keeps the sign of its argument, hence
// the added turn: a pointer at -3.0 seen from a reference at 3.0 gives -6.0, which becomes 0.283.
double angle_in_turn(double a)
{
    a = std::fmod(a, kTwoPi);
    return a < 0.0 ? a + kTwoPi : a;
}

// ---- Compass ---------------------------------------------------------------------------------

enum CompassMode { RADIUS_OBJECT, SPACING, BY_POINTS };

// Where each pick of a mode stands: the centre, the reference point and
// the end point.
struct CompassRoles {
    // Indices into CompassPlan::picks, where the candidate stands right after the picks already
    // made. The end index is also the highest number of picks with which compass_body still
    // builds.
    int32_t centre, reference, end;
};
// One row per CompassMode, in the order of that enum. In BY_POINTS the point that sets the radius
// is also the reference, so its roles begin at 0 and no pick comes before the centre.
const CompassRoles kRoles[] = {{1, 2, 3}, {2, 3, 4}, {0, 1, 2}};

CompassMode compass_mode(const ToolStep& s, FigObject* first)
{
    // A number or segment as first pick wins over the spacing flag, which matters only for another
    // first pick. The object may be null: compass_plan passes picks[0] even when there is neither
    // a pick nor a candidate.
    if (is_radius_object(first))
        return RADIUS_OBJECT;
    return s.record->compass.spacing ? SPACING : BY_POINTS;
}

// While the compass is being opened (its centre or radius still to come)
// any point may be taken, and the sweep starts afresh at each event.
bool opening(CompassMode mode, int32_t picked)
{
    // The number of picks that fix centre and radius, in CompassMode order: the object and the
    // centre, two points and the centre, or the centre and a point of the circle.
    static const int32_t kPickedBelow[] = {2, 3, 2};
    return picked < kPickedBelow[mode];
}

// Puts the sweep back to its starting arc and forgets the pointer history and a completed circle.
// The spacing flag is read before the state is overwritten, since it has to outlive the restarts
// that follow the first pick.
void compass_restart(ToolRecord* r, bool clear_spacing)
{
    const int32_t spacing = clear_spacing ? 0 : r->compass.spacing;
    r->compass = ToolCompassState{};
    r->compass.spacing = spacing;
    r->compass.ccw_limit = kStartCcwLimit;
    r->compass.cw_limit = kStartCwLimit;
}

FigObject* compass_candidate(ToolStep& s, int* is_new)
{
    const int32_t picked = body_input_count(s);
    const bool control = s.input->control != 0;
    FigObject* c = nullptr;
    *is_new = 0;
    // The first pick decides the mode, so the passes run in order of preference: a point under the
    // narrow filter, a number, a segment, and last any point. With control held the number and
    // segment passes are skipped, since control asks for the first of two spacing points.
    if (picked == 0) {
        c = body_pick_point(s, FILTER_NOTHING_NEW, is_new);
        if (!c && !control)
            c = body_first_candidate(s, is_number, false);
        if (!c && !control)
            c = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EXISTING | PICK_SEGMENT_EDGE, is_new);
    }
    const CompassMode mode = compass_mode(s, body_input(s, 0));
    // Once centre and radius are fixed the narrower filter applies, so a reference or end point
    // comes from the grid or is free and does not latch on to other objects near the arc.
    if (!c)
        c = body_pick_point(s, picked == 0 || opening(mode, picked) ? FILTER_ANY_POINT : FILTER_GRID_OR_FREE,
                            is_new);
    // In spacing mode the centre may be one of the two points.
    if (c && body_is_input(s, c) && !(mode == SPACING && picked == 2)) {
        body_drop_new(s, c, *is_new);
        *is_new = 0;
        c = nullptr;
    }
    return refuse_if(s, c, is_new, in_any_system);
}

// What the compass would be if the candidate were picked now. A role whose pick has not come yet
// is null, and a radius that cannot be measured is 0.
struct CompassPlan {
    CompassMode mode;
    FigObject* picks[5];
    int32_t count;
    double radius;
    bool radius_known;  // the picks say the radius, however small
    FigObject* centre;
    FigObject* reference;
    FigObject* end;
};

FigObject* pick_at(const CompassPlan& p, int32_t i)
{
    return i < p.count ? p.picks[i] : nullptr;
}

double radius_of_object(FigObject* obj)
{
    // A number that is not finite gives 0. A negative value is returned as it is and fails the
    // least radius test in compass_previews.
    NumberValue value = {};
    if (obj_is_number(obj))
        return obj_get_number_value(obj, &value) && std::isfinite(value.value) ? value.value : 0.0;
    Vec2 a = {}, b = {};
    return obj_get_line_points(obj, &a, &b) ? distance(a, b) : 0.0;
}

CompassPlan compass_plan(const ToolStep& s, FigObject* candidate)
{
    CompassPlan p = {};
    // At most four inputs are copied, which leaves the fifth entry of picks free for the
    // candidate.
    for (int32_t i = 0; i < body_input_count(s) && p.count < 4; ++i)
        p.picks[p.count++] = body_input(s, i);
    if (candidate)
        p.picks[p.count++] = candidate;
    // The mode is worked out again with the candidate included, so a number under the pointer
    // already counts as RADIUS_OBJECT before it is picked. With one point picked and a second as
    // candidate, BY_POINTS gives centre 0, reference 1, no end, and their distance as radius.
    p.mode = compass_mode(s, p.picks[0]);
    const CompassRoles& roles = kRoles[p.mode];
    p.centre = pick_at(p, roles.centre);
    p.reference = pick_at(p, roles.reference);
    p.end = pick_at(p, roles.end);
    p.radius_known = p.mode == RADIUS_OBJECT || p.count >= 2;
    if (p.mode == RADIUS_OBJECT)
        p.radius = radius_of_object(p.picks[0]);
    else if (p.mode == SPACING)
        p.radius = p.count >= 2 ? distance_of(p.picks[0], p.picks[1]) : 0.0;
    else
        p.radius = p.count >= 2 ? distance_of(p.centre, p.picks[1]) : 0.0;
    return p;
}

// A radius point the tool made itself would only drag the circle about:
// the circle keeps the radius instead.
FigObject* circle_by_radius(ToolStep& s, FigObject* centre, double radius)
{
    // The list is counted before the constructor runs, to tell a new circle from one that was
    // there already. Only a new or held circle gets the radius; setting it on another one would
    // resize a circle of the figure.
    const int32_t before = s.list->count;
    FigObject* circle = obj_create_circle1pt(s.list, centre);
    if (circle && (s.list->count > before || tool_object_is_held(circle)))
        obj_set_circle_radius(circle, s.move_mode & TOOL_MOVE_SNAP, radius);
    return circle;
}

// Needs the checks made in compass_previews: a centre and a radius above the least one imply that
// the picks read here are present, as the radius stays 0 until both points of its mode are there.
FigObject* compass_circle(ToolStep& s, const CompassPlan& p)
{
    FigObject* first = p.picks[0];
    switch (p.mode) {
    case RADIUS_OBJECT:
        return obj_is_number(first) ? obj_create_cc_compass_nb(s.list, first, p.centre)
                                    : obj_create_cc_compass_seg(s.list, first, p.centre);
    case SPACING:
        return obj_create_cc_compass_2p(s.list, p.picks[0], p.picks[1], p.centre);
    case BY_POINTS:
        break;
    }
    FigObject* through = p.picks[1];
    if (tool_is(through, TT_FREE_POINT) && tool_object_is_held(through))
        return circle_by_radius(s, p.centre, p.radius);
    return obj_create_circle2pts(s.list, p.centre, through);
}

// The angle of the point seen from the centre, 0 when it has none.
double angle_about(Vec2 centre, FigObject* point)
{
    Vec2 at = {};
    if (!point || !obj_get_point(point, &at) || (at.x == centre.x && at.y == centre.y))
        return 0.0;
    return std::atan2(at.y - centre.y, at.x - centre.x);
}

// Extends the arc while the pointer moves steadily away from one of its
// ends; a jump of the pointer extends nothing.
void compass_sweep(ToolStep& s, double a, double radius)
{
    // The history holds the last three differing angles, oldest first, relative to the reference.
    // A limit moves when these and the new angle run one way and the movement began inside the
    // arc. With ccw_limit 0.087 and history 0.05, 0.10, 0.20, an angle of 0.30 moves the limit to
    // 0.30. With history 1.0, 1.1, 1.2 nothing moves, unless a sequence is being played.
    ToolCompassState& c = s.record->compass;
    const double* h = c.history;
    const bool played = s.input->played_sequence_option != 0;
    bool extended = false;
    // Crossing the reference direction makes the angle leap between about 0 and about 6.28. That
    // exceeds the longest step, so the wrap is not taken for a sweep round the other way.
    const bool rising = h[0] < h[1] && h[1] < h[2] && h[1] - h[0] <= kLongestSweepStep &&
                        h[2] - h[1] <= kLongestSweepStep;
    const bool falling = h[0] > h[1] && h[1] > h[2] && h[0] - h[1] <= kLongestSweepStep &&
                         h[1] - h[2] <= kLongestSweepStep;
    if (rising && a > h[2] && a - h[2] < kLongestSweepStep && a > c.ccw_limit && (c.ccw_limit > h[0] || played)) {
        c.ccw_limit = a;
        extended = true;
    } else if (falling && a < h[2] && h[2] - a < kLongestSweepStep && a < c.cw_limit &&
               (c.cw_limit < h[0] || played)) {
        c.cw_limit = a;
        extended = true;
    }
    // With ccw_limit 3.10 and cw_limit 3.12 the arc is 6.263 of 6.283 radians, a share of 0.997,
    // and the circle is complete. Limits that have passed each other give more than a full turn
    // and qualify as well.
    const double arc_length = radius * (kTwoPi + c.ccw_limit - c.cw_limit);
    const double circumference = kTwoPi * radius;
    if (extended && arc_length > 0.0 && circumference > 0.0 && arc_length > kFullCircleShare * circumference)
        c.full_circle = 1;
    // A repeated angle is not recorded, as equal entries would break the strict rise or fall
    // tested above. h points into this same array, so the entries must move up from the oldest.
    if (a != h[2]) {
        c.history[0] = h[1];
        c.history[1] = h[2];
        c.history[2] = a;
    }
}

// An object that is not held joins the previews but is not drawn as a ghost.
void preview_as_ghost(ToolStep& s, FigObject* obj, int is_new)
{
    if (!tool_add_preview(obj, s.record, is_new))
        return;
    if (tool_object_is_held(obj))
        body_show_ghost(s, obj);
}

// The arc from the clockwise limit through the reference direction to the
// counter-clockwise limit, on three ghost points of the circle.
bool compass_arc(ToolStep& s, FigObject* circle, Vec2 centre, double radius, double reference)
{
    const ToolCompassState& c = s.record->compass;
    // The middle angle settles which of the two arcs between the limits is meant. With reference 0
    // the first arc runs from 355 degrees through 0 to 5.
    const double angles[3] = {c.cw_limit, 0.0, c.ccw_limit};
    FigObject* ends[3] = {};
    for (int32_t i = 0; i < 3; ++i) {
        ends[i] = obj_create_pointon(s.list, circle);
        if (!ends[i])
            return false;
        const double t = reference + angles[i];
        const Vec2 at = {centre.x + radius * std::cos(t), centre.y + radius * std::sin(t)};
        obj_move_point(ends[i], &at, s.move_mode);
        preview_as_ghost(s, ends[i], 1);
    }
    const int32_t before = s.list->count;
    FigObject* arc = obj_create_arccircle(s.list, ends[0], ends[1], ends[2]);
    return arc && tool_add_preview(arc, s.record, s.list->count > before ? 1 : 0);
}

// Builds the circle and its arc; false when no circle could be built.
bool compass_previews(ToolStep& s, const CompassPlan& p)
{
    // Written as a negated comparison so that a radius that is not a number is refused too.
    if (!p.centre || !(p.radius > kLeastRadius))
        return false;
    const int32_t before = s.list->count;
    FigObject* circle = compass_circle(s, p);
    if (!circle)
        return false;
    const bool is_new = s.list->count > before;
    // The defined flag and the geometry read below are valid only after the recomputation. Until
    // the circle is a preview nobody else disposes of it, so both failure exits delete it, but
    // only if it was made here.
    obj_recompute(circle);
    if (!circle->defined) {
        if (is_new)
            tool_delete_unheld(s.record, circle);
        return false;
    }
    Vec2 centre = {};
    double radius = 0.0;
    if (!obj_get_circle_center_radius(circle, &centre, &radius)) {
        if (is_new)
            tool_delete_unheld(s.record, circle);
        return false;
    }
    // Without a reference point the arc opens about the direction of the positive x axis. The
    // sweep measures from this same angle, so limits and drawn points agree.
    const double reference = p.reference ? angle_about(centre, p.reference) : 0.0;
    ToolCompassState& c = s.record->compass;
    if (!c.full_circle && radius > kLeastSweepRadius)
        compass_sweep(s, angle_in_turn(std::atan2(s.input->position.y - centre.y, s.input->position.x - centre.x) -
                                       reference),
                      radius);
    for (FigObject* helper : {p.reference, p.end})
        if (helper && tool_object_is_held(helper))
            body_show_ghost(s, helper);
    // A completed circle is offered itself, without arc or ghost points. The flag holds until
    // compass_restart, so moving the pointer back does not open the circle again.
    if (c.full_circle) {
        if (tool_add_preview(circle, s.record, is_new ? 1 : 0))
            s.record->step = 2;
        return true;
    }
    preview_as_ghost(s, circle, is_new ? 1 : 0);
    compass_arc(s, circle, centre, radius, reference);
    s.record->step = p.end ? 2 : 1;
    return true;
}

const char* compass_hint(const CompassPlan& p, FigObject* candidate, int32_t picked)
{
    // Returns null once centre and radius are picked, and the caller then clears the hint. With
    // nothing picked the mode comes from the candidate, so the radius object has to be tested
    // before the centre.
    const char* centre = tool_object_is_held(candidate) ? "virtual_compass_center_new" : "virtual_compass_center_x";
    if (picked == 0 && p.mode == RADIUS_OBJECT)
        return "virtual_compass_radius_new";
    if (picked == 0)
        return p.mode == SPACING ? "virtual_compass_radius_spacing_of" : centre;
    if (picked == 1 && p.mode == SPACING)
        return "virtual_compass_radius_spacing_to";
    if (picked == 1 && p.mode == BY_POINTS)
        return "virtual_compass_radius_new";
    if ((picked == 1 && p.mode == RADIUS_OBJECT) || (picked == 2 && p.mode == SPACING))
        return centre;
    return nullptr;
}

int32_t compass_body(ToolStep& s)
{
    ToolRecord* r = s.record;
    const int32_t picked = body_input_count(s);
    // Runs before the candidate is sought, so the mode rests on the picks alone. With nothing
    // picked the spacing flag is cleared at each event and set again below if control is held;
    // after the first pick it stays as it was.
    if (picked == 0)
        compass_restart(r, true);
    else if (opening(compass_mode(s, body_input(s, 0)), picked))
        compass_restart(r, false);
    int is_new = 0;
    FigObject* candidate = compass_candidate(s, &is_new);
    // Has to come before compass_plan, which reads the flag to choose between SPACING and
    // BY_POINTS.
    if (picked == 0 && obj_is_point(candidate) && s.input->control)
        r->compass.spacing = 1;
    tool_set_candidate(r, candidate, is_new);
    const CompassPlan plan = compass_plan(s, candidate);
    // Beyond the end point the compass has nothing more to build.
    const bool built = picked <= kRoles[plan.mode].end && compass_previews(s, plan);
    // Two spacing points far enough apart keep the candidate even if no circle could be built. A
    // lone centre candidate is kept as well, because its radius is not known yet.
    const bool keeps = plan.mode == SPACING && picked < 4 && plan.radius > kLeastRadius;
    // A compass too small to draw with takes nothing.
    if (!built && plan.centre && plan.radius_known && !keeps) {
        tool_set_candidate(r, nullptr, 0);
        candidate = nullptr;
    }
    // plan still points to a candidate withdrawn above, so the hint is asked for only while the
    // candidate stands.
    const char* key = candidate ? compass_hint(plan, candidate, picked) : nullptr;
    if (key)
        body_hint(s, key, candidate);
    else
        tool_clear_hint(r);
    return r->step;
}

// ---- Ruler, protractor and set square ---------------------------------------------------------

int32_t ruler_body(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = nullptr;
    if (picked == 0) {
        candidate = body_pick_point(s, FILTER_ANY_POINT, &is_new);
    } else {
        // Points found under the other filter bits win over bit 16, so the segment ends on an
        // object near the pointer before a grid or free point is considered.
        candidate = body_pick_new_input(s, FILTER_NO_FREE_POINT, &is_new);
        if (!candidate)
            candidate = body_pick_new_input(s, FILTER_GRID_OR_FREE, &is_new);
    }
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 1 && candidate) {
        const int32_t before = s.list->count;
        body_add_result(s, obj_create_segment(s.list, body_input(s, 0), candidate), before);
    }
    body_hint(s, picked == 0 ? "virtual_ruler_segment_by_x" : "virtual_ruler_and_x", candidate);
    return s.record->step;
}

int32_t protractor_body(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = nullptr;
    if (picked < 3) {
        candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
        candidate = refuse_if(s, candidate, &is_new, in_oblique_system);
    }
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 2 && candidate) {
        FigObject* vertex = body_input(s, 0);
        FigObject* arm = body_input(s, 1);
        const int32_t before = s.list->count;
        // The vertex is picked first but goes in the middle of the constructor's arguments. The
        // label depends on the angle as well as the points, so it is made only after the angle has
        // been accepted.
        FigObject* angle = obj_create_nb_angle_3pts(s.list, arm, vertex, candidate);
        if (body_add_result(s, angle, before)) {
            FigObject* parents[] = {arm, vertex, candidate, angle};
            int label_is_new = 0;
            if (FigObject* label = tool_new_label(s.list, 4, parents, nullptr, &label_is_new))
                tool_add_preview(label, s.record, label_is_new);
        }
    }
    static const char* const kHints[] = {"virtual_protractor_defined_in_x", "virtual_protractor_by_x",
                                         "virtual_protractor_and_by_x"};
    // With three picks the index stays at 2 and the candidate is null.
    body_hint(s, kHints[picked < 2 ? picked : 2], candidate);
    return s.record->step;
}

int32_t set_square_body(ToolStep& s)
{
    FigObject* line = body_input(s, 0);
    int is_new = 0;
    FigObject* candidate = nullptr;
    // The line comes first, then the point. For the line existing objects are tried before
    // tool_pick_segment, the one pass here that can set is_new.
    if (line)
        candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
    else {
        candidate = body_first_candidate(s, is_line_like, false);
        if (!candidate)
            candidate = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EXISTING | PICK_SEGMENT_EDGE, &is_new);
    }
    candidate = refuse_if(s, candidate, &is_new, in_any_system);
    tool_set_candidate(s.record, candidate, is_new);
    if (line && candidate) {
        const int32_t before = s.list->count;
        body_add_result(s, obj_create_ln_perpen(s.list, line, candidate), before);
    }
    body_hint(s, line ? "virtual_triangle_line_by_x" : "virtual_triangle_line_perpendicular_to_x", candidate);
    return s.record->step;
}

// In the order of the engine tool ids 85 to 88; a new body must keep id and position in step.
const ToolBody kInstrumentBodies[] = {compass_body, ruler_body, protractor_body, set_square_body};

}  // namespace

int32_t body_instrument(ToolStep& s)
{
    // The range check guards the table index; an id outside it leaves the record as it is.
    const int32_t engine = s.record->engine_tool;
    if (engine < COMPASS_TOOL || engine > SET_SQUARE_TOOL)
        return s.record->step;
    return kInstrumentBodies[engine - COMPASS_TOOL](s);
}
