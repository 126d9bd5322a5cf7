// The engine tools that build straight objects: lines, rays, segments and
// vectors through two points (lines and rays also towards the pointer),
// circles by centre and point (or radius), sums of vectors, perpendiculars, parallels and bisectors.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// The filters are bit sets: 15 holds the four lowest bits, 47 is 63 without bit 16. VECTOR_TOOL
// has no case of its own in the switches below and is handled by their defaults.
enum : int32_t {
    LINE_TOOL = 7,
    RAY_TOOL = 8,
    SEGMENT_TOOL = 9,
    VECTOR_TOOL = 10,
    CIRCLE_TOOL = 16,
    PARALLEL_TOOL = 13,
    FILTER_EXISTING = 1,
    FILTER_NOTHING_NEW = 7,
    FILTER_NOTHING_NEW_OR_ON = 15,
    FILTER_GRID_OR_FREE = 16,
    FILTER_NO_FREE_POINT = 47,
    FILTER_ANY_POINT = 63,
};

// Lower bound for half the drawn length of a parallel, and the value used when the reference
// cannot be measured.
constexpr double kLeastHalfLength = 0.5;

// Vectors have a line too, but are left out here, so the pass over existing objects in the
// perpendicular and parallel tools does not offer them.
bool is_line(FigObject* obj)
{
    return obj_has_line(obj) && !obj_is_vector(obj);
}

bool is_vector(FigObject* obj)
{
    return obj_is_vector(obj);
}

// Looks at direct parents only. A null parent matches nothing, which is how the perpendicular
// tool, passing no line, has no point refused.
bool built_on(FigObject* obj, FigObject* parent)
{
    for (int32_t i = 0; parent && i < obj->parent_count; ++i)
        if (obj->parents[i] == parent)
            return true;
    return false;
}

// A point for a parallel to the picked line: a point built on that line is
// refused (the parallel through it is the line itself), and the filter is
// tried again without its lowest kind of existing or dependent point.
FigObject* pick_point_off(ToolStep& s, int32_t bits, FigObject* line, int* is_new)
{
    // The bits are removed one at a time from the lowest, so another point near the pointer can
    // still be found. Starting from 63 the passes use 63, 62, 60, 56 and 48; a point on the line
    // in that last pass ends the search with null. Bits 16 and 32 are not stripped, so the loop
    // ends after five passes at most.
    static const int32_t kStripped[] = {1, 2, 4, 8};
    for (;;) {
        FigObject* p = body_pick_new_input(s, bits, is_new);
        if (!p || !built_on(p, line))
            return p;
        body_drop_new(s, p, *is_new);
        *is_new = 0;
        int32_t strip = 0;
        for (int32_t bit : kStripped)
            if (bits & bit) {
                strip = bit;
                break;
            }
        if (strip == 0)
            return nullptr;
        bits &= ~strip;
    }
}

FigObject* two_point_result(ToolStep& s, FigObject* a, FigObject* b)
{
    // a is the first pick, so for the circle it is the centre and for ray and vector the start.
    switch (s.record->engine_tool) {
    case LINE_TOOL: return obj_create_line2pts(s.list, a, b);
    case RAY_TOOL: return obj_create_ray2pts(s.list, a, b);
    case SEGMENT_TOOL: return obj_create_segment(s.list, a, b);
    case CIRCLE_TOOL: return obj_create_circle2pts(s.list, a, b);
    default: return obj_create_vector2pts(s.list, a, b);
    }
}

// The line keeps its direction in the axes of its coordinate system, so the
// way from the point to the pointer is taken in that frame (oblique axes
// would turn it otherwise) and normalised there. Unchanged when the pointer
// is on the point or the frame cannot take the vector.
void pointer_direction(const ToolStep& s, FigObject* first, FigObject* line, Vec2* direction)
{
    Vec2 at = {};
    if (!obj_get_point(first, &at))
        return;
    Vec2 way = {s.input->position.x - at.x, s.input->position.y - at.y};
    // The frame is taken from the line, not from the point, since the direction will be stored on
    // the line. It must stay in force during the conversion below.
    CoordFrameScope frame(line);
    if (frame.pushed) {
        Vec2 local = {};
        if (geo_vector_to_frame(&way, &local) != 1)
            return;
        way = local;
    }
    // A way of (3, 4) has length 5 and gives (0.6, 0.8). Zero or infinite lengths are left out,
    // since dividing by them would give no usable direction.
    const double length = std::hypot(way.x, way.y);
    if (length > 0.0 && std::isfinite(length))
        *direction = {way.x / length, way.y / length};
}

// The line or ray through the picked point towards the pointer.
void build_towards_pointer(ToolStep& s, FigObject* first)
{
    const int32_t before = s.list->count;
    FigObject* line = s.record->engine_tool == LINE_TOOL ? obj_create_line1pt(s.list, first)
                                                         : obj_create_ray1pt(s.list, first);
    // Only a line that made the list longer is turned towards the pointer. Another one returned by
    // the constructor belongs to the figure already and keeps its direction.
    if (line && s.list->count > before) {
        // Starting value for the case where pointer_direction leaves its output unchanged, for
        // instance with the pointer exactly on the point.
        Vec2 direction = {1.0, 0.0};
        pointer_direction(s, first, line, &direction);
        obj_set_line_direction(line, &direction, s.move_mode & TOOL_MOVE_SNAP);
        // Shows whether the chosen direction gives a defined line. If not, the line falls back to
        // the direction (1, 0), set without the snap flag.
        obj_recompute(line);
        if (!line->defined) {
            const Vec2 across = {1.0, 0.0};
            obj_set_line_direction(line, &across, 0);
        }
    }
    body_add_result(s, line, before);
}

const char* first_pick_hint(int32_t engine)
{
    switch (engine) {
    case LINE_TOOL: return "line_line_by_x";
    case RAY_TOOL: return "line_ray_by_x";
    case SEGMENT_TOOL: return "line_segment_by_x";
    case CIRCLE_TOOL: return "circle_circle_centered_at_x";
    default: return "vector_vector_by_x";
    }
}

// Half the drawn length of the line a parallel is drawn beside.
double half_length_of(FigObject* reference)
{
    // Shape 2 is measured between its two points, shape 1 from its first point to its second drawn
    // end, other shapes between both drawn ends. Points (0, 0) and (6, 8) give 5; a length of 0.6
    // gives 0.3, which is raised to 0.5.
    Vec2 a = {}, b = {};
    int32_t shape = 0;
    obj_get_line_shape(reference, &shape);
    bool known = false;
    if (shape == 2)
        known = obj_get_line_points(reference, &a, &b);
    else if (shape == 1)
        known = obj_get_line_points(reference, &a, &b) && obj_get_line_drawn_end(reference, 2, &b);
    else
        known = obj_get_line_drawn_end(reference, 1, &a) && obj_get_line_drawn_end(reference, 2, &b);
    const double h = known ? std::hypot(b.x - a.x, b.y - a.y) / 2.0 : 0.0;
    return std::isfinite(h) && h > kLeastHalfLength ? h : kLeastHalfLength;
}

void draw_beside(FigObject* parallel, FigObject* point, FigObject* reference)
{
    // Centres the drawn part on the point. With the point at (2, 3), direction (1, 0) and a half
    // length of 5 the ends are (-3, 3) and (7, 3). If the point or the direction cannot be read,
    // the parallel stays as it was built.
    Vec2 at = {}, origin = {}, direction = {};
    if (!obj_get_point(point, &at) || !obj_get_line_point_and_direction(parallel, &origin, &direction))
        return;
    const double h = half_length_of(reference);
    const Vec2 back = {at.x - h * direction.x, at.y - h * direction.y};
    const Vec2 ahead = {at.x + h * direction.x, at.y + h * direction.y};
    obj_extend_line_end(parallel, &back, 1);
    obj_extend_line_end(parallel, &ahead, 2);
}

// Any input that is not a point counts as a line, and line is the last of these, null when there
// is none.
struct PointAndLine {
    int32_t points, lines;
    FigObject* line;
};

PointAndLine count_points_and_lines(const ToolStep& s)
{
    PointAndLine c = {};
    for (int32_t i = 0; i < body_input_count(s); ++i) {
        FigObject* in = body_input(s, i);
        if (obj_is_point(in)) {
            ++c.points;
        } else {
            ++c.lines;
            c.line = in;
        }
    }
    return c;
}

}  // namespace

int32_t body_two_points(ToolStep& s)
{
    const int32_t engine = s.record->engine_tool;
    const bool line_like = engine == LINE_TOOL || engine == RAY_TOOL;
    const bool circle = engine == CIRCLE_TOOL;
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = nullptr;
    if (picked == 0) {
        candidate = body_pick_point(s, FILTER_ANY_POINT, &is_new);
    } else {
        // The second point is sought among the other filter bits before bit 16. With control held,
        // line, ray and circle skip that second pass, so empty space yields no point and the
        // pointer gives the direction or radius instead. Segment and vector have no such form and
        // ignore control.
        candidate = body_pick_new_input(s, FILTER_NO_FREE_POINT, &is_new);
        if (!candidate && !(s.input->control && (line_like || circle)))
            candidate = body_pick_new_input(s, FILTER_GRID_OR_FREE, &is_new);
    }
    tool_set_candidate(s.record, candidate, is_new);
    bool built = false;
    if (picked == 1 && candidate) {
        const int32_t before = s.list->count;
        built = body_add_result(s, two_point_result(s, body_input(s, 0), candidate), before);
        // The candidate is withdrawn when no object came of it. The direction or radius form below
        // then takes over, and the hint no longer names a point that has no part in the result.
        if (!built)
            tool_set_candidate(s.record, nullptr, 0);
    }
    if (picked == 1 && !built && line_like)
        build_towards_pointer(s, body_input(s, 0));
    else if (picked == 1 && !built && circle)
        body_circle_by_radius(s, body_input(s, 0));
    // The hints read the candidate from the record, not the local variable, because it may have
    // been withdrawn above.
    if (picked == 0)
        body_hint(s, first_pick_hint(engine), s.record->candidate);
    else if (s.record->candidate)
        body_hint(s, engine == VECTOR_TOOL ? "vector_and_x" : circle ? "circle_and_x" : "line_and_x",
                  s.record->candidate);
    else if (line_like)
        body_hint_key(s, "line_and_direction");
    else if (circle)
        body_hint_key(s, "circle_and_radius");
    return s.record->step;
}

int32_t body_vector_sum(ToolStep& s)
{
    // The point and the two vectors may be picked in any order, so the inputs are counted by kind,
    // and a kind that is complete is not offered again.
    int32_t points = 0, vectors = 0;
    for (int32_t i = 0; i < body_input_count(s); ++i)
        (obj_is_point(body_input(s, i)) ? points : vectors)++;
    int is_new = 0;
    FigObject* candidate = nullptr;
    // Without control only the lowest filter bit is tried at first, so a vector under the pointer
    // wins over other kinds of point. Those get their turn below, after the vectors. Control tries
    // all points before any vector.
    if (points == 0)
        candidate = body_pick_point(s, s.input->control ? FILTER_ANY_POINT : FILTER_EXISTING, &is_new);
    if (!candidate && vectors < 2) {
        FigObject* vector = body_first_candidate(s, is_vector, true);
        // A vector already picked gives way to another one under the pointer, but is taken again
        // when there is no other, so a vector can be added to itself.
        if (vector && body_is_input(s, vector)) {
            FigObject* other = body_first_candidate(s, is_vector, false);
            vector = other ? other : vector;
        }
        candidate = vector;
        is_new = 0;
    }
    if (!candidate && points == 0)
        candidate = body_pick_point(s, FILTER_ANY_POINT, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (body_input_count(s) == 2 && candidate) {
        FigObject* ordered[] = {body_input(s, 0), body_input(s, 1), candidate};
        FigObject* point = nullptr;
        FigObject* u = nullptr;
        FigObject* v = nullptr;
        // Sorts the three objects by kind while keeping the vectors in picking order. They are not
        // compared with each other: the picks a, P and a again give point P, u = a and v = a.
        for (FigObject* obj : ordered) {
            if (obj_is_point(obj) && !point)
                point = obj;
            else if (obj_is_vector(obj) && !u)
                u = obj;
            else if (obj_is_vector(obj) && !v)
                v = obj;
        }
        const int32_t before = s.list->count;
        if (point && u && v)
            body_add_result(s, obj_create_vector_sum(s.list, point, u, v), before);
    }
    const bool point_candidate = obj_is_point(candidate);
    const char* key = nullptr;
    switch (body_input_count(s)) {
    case 0: key = point_candidate ? "vector_sum_sum_with_origin_x" : "vector_sum_sum_of_x"; break;
    case 1:
        key = point_candidate                   ? "vector_sum_with_origin_x"
              : obj_is_point(body_input(s, 0)) ? "vector_sum_of_x"
                                                : "vector_sum_and_x";
        break;
    default: key = point_candidate ? "vector_sum_with_origin_x" : "vector_sum_and_x"; break;
    }
    body_hint(s, key, candidate);
    return s.record->step;
}

int32_t body_perpendicular_parallel(ToolStep& s)
{
    const bool parallel = s.record->engine_tool == PARALLEL_TOOL;
    // The tool takes one point and one line in either order. The counts close each pass below once
    // its kind has been picked.
    const PointAndLine picked = count_points_and_lines(s);
    FigObject* line = parallel ? picked.line : nullptr;
    int is_new = 0;
    FigObject* candidate = nullptr;
    // Points under the narrow filter come first, then lines, and points under the full filter
    // last. Were the full filter tried first, a new point at the pointer could be taken in place
    // of the line there.
    if (picked.points == 0)
        candidate = pick_point_off(s, s.input->control ? FILTER_NOTHING_NEW_OR_ON : FILTER_NOTHING_NEW, line, &is_new);
    if (!candidate && picked.lines == 0) {
        candidate = body_first_candidate(s, is_line, false);
        is_new = 0;
        if (!candidate)
            candidate = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EXISTING | PICK_SEGMENT_EDGE, &is_new);
    }
    if (!candidate && picked.points == 0)
        candidate = pick_point_off(s, FILTER_ANY_POINT, line, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (body_input_count(s) == 1 && candidate) {
        FigObject* input = body_input(s, 0);
        // Sorts the two by kind, so the constructors get line and point the right way round
        // whichever was picked first.
        FigObject* point = obj_is_point(candidate) ? candidate : input;
        FigObject* reference = point == candidate ? input : candidate;
        const int32_t before = s.list->count;
        FigObject* result = parallel ? obj_create_ln_parall(s.list, reference, point)
                                     : obj_create_ln_perpen(s.list, reference, point);
        // Only a newly made parallel has its ends adjusted; one that was in the list before keeps
        // the extent it is drawn with.
        const bool fresh = result && s.list->count > before;
        if (body_add_result(s, result, before) && parallel && fresh)
            draw_beside(result, point, reference);
    }
    const bool point_candidate = obj_is_point(candidate);
    const char* key = nullptr;
    if (body_input_count(s) == 0)
        key = parallel ? (point_candidate ? "parallel_line_parallel_by_x" : "parallel_line_parallel_of_x")
                       : (point_candidate ? "perpendicular_line_perpendicular_by_x"
                                          : "perpendicular_line_perpendicular_to_x");
    else
        key = parallel ? (point_candidate ? "parallel_line_by_x" : "parallel_line_of_x")
                       : (point_candidate ? "perpendicular_line_by_x" : "perpendicular_line_of_x");
    body_hint(s, key, candidate);
    return s.record->step;
}

int32_t body_perpendicular_bisector(ToolStep& s)
{
    // The shared body does the picking; this tool supplies one constructor for a segment, one for
    // two points, and the two hint keys.
    return body_segment_or_two_points(s, obj_create_ln_perpbis_sg, obj_create_ln_perpbis_2p,
                                      "perpendicular_bisector_bisector_of_x", "perpendicular_bisector_and_x");
}

int32_t body_angle_bisector(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    if (picked == 2 && candidate) {
        const int32_t before = s.list->count;
        // The picks are passed in their own order, so the second one stands in the middle, unlike
        // the protractor tool, where the first pick does.
        body_add_result(s, obj_create_ln_anglebis(s.list, body_input(s, 0), body_input(s, 1), candidate), before);
    }
    static const char* const kHints[] = {"angle_bisector_bisector_by_x", "angle_bisector_in_x",
                                         "angle_bisector_and_x"};
    // The index is held at 2 so that three or more picks do not read past the table.
    body_hint(s, kHints[picked < 3 ? picked : 2], candidate);
    return s.record->step;
}
