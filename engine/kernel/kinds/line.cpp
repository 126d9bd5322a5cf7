// Lines, rays, segments, polygon edges, built lines and coordinate-system
// axes: their computation, their drawn extent, clipping, picking and the
// kernel services on line data.

#include "kernel/kinds/line.h"

#include <cfloat>
#include <cmath>
#include <utility>

#include "kernel/accessor_util.h"
#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/delete_selection.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/walk_scratch.h"
#include "kernel/work_stack.h"

using namespace geo_vec;

// obj_line_overhang for a line with line data, its outputs already 0.
static int line_overhang_of(FigObject* line, const LineData* data, double* out_before, double* out_beyond);

namespace {

// Shortest piece drawn around p0 and past the objects that lie on a line.
constexpr double EXTENT_MARGIN = 0.5;
// How far an axis reaches past the edge of its grid (its arrow).
constexpr double GRID_OVERSHOOT = 0.25;


// The unit vector of v; false for a zero or non-finite vector.
bool unit_of(const Vec2& v, Vec2* out)
{
    double n = length(v);
    if (!(n > 0.0) || !std::isfinite(n))
        return false;
    *out = scale(v, 1.0 / n);
    return true;
}

bool in_rect(const Vec2& p, const WorldRect& r)
{
    return p.x >= r.x_min && p.x <= r.x_max && p.y >= r.y_min && p.y <= r.y_max;
}

// Kinds whose drawn end is measured from their second point.
bool end_measured_from_p1(int32_t kind)
{
    return kind == KIND_LINE_2P || kind == KIND_RAY_2P;
}

int32_t natural_mode(int32_t kind)
{
    switch (kind) {
    case KIND_RAY_POINT_DIR:
    case KIND_RAY_2P: return GEO_RAY;
    case KIND_SEGMENT: return GEO_SEGMENT;
    default: return GEO_LINE;
    }
}

// The origin and unit vector of an axis from its coordinate system's stored data.
bool axis_data(FigObject* axis, const LineData* line, Vec2* origin, Vec2* vector)
{
    if (axis->parent_count != 1 || line->axis_index < 0 || line->axis_index > 1)
        return false;
    FigObject* cs = axis->parents[0];
    Vec2 a1, a2;
    if (!obj_coordsystem_data(cs) || !obj_coordsystem_origin_data(cs, origin) ||
        !obj_coordsystem_axes_data(cs, &a1, &a2))
        return false;
    *vector = line->axis_index == 0 ? a1 : a2;
    return true;
}

// The grid of an axis when that grid is shown (the figure reports it not masked).
FigObject* axis_visible_grid(FigObject* line)
{
    if (!obj_is_coordsystem_axis(line))
        return nullptr;
    FigObject* grid = obj_find_grid(line);
    int masked = 1;
    if (!grid || fig_cb_object_masked(line->list, grid, &masked) != 1 || masked)
        return nullptr;
    return grid;
}

void ensure_extent(FigObject* line, LineData* data)
{
    if (data->extent.enabled && !data->extent.valid)
        line_extent_update(line);
}

// E1 and E2 of the drawn piece of a line with an extent.
bool extent_ends(const FigObject* line, const LineData* data, Vec2* e1, Vec2* e2)
{
    Vec2 d;
    if (!unit_of(sub(data->p1, data->p0), &d))
        return false;
    *e1 = data->mode == GEO_RAY ? data->p0 : sub(data->p0, scale(d, data->extent.start_length));
    const Vec2& base = end_measured_from_p1(line->kind) ? data->p1 : data->p0;
    *e2 = add(base, scale(d, data->extent.end_length));
    return true;
}

// Which part of a line is drawn: the line with its own mode, a finite piece
// (a segment), a single point, or nothing.
enum PieceKind { PIECE_NONE, PIECE_OWN_MODE, PIECE_SEGMENT, PIECE_POINT };
struct Piece {
    PieceKind kind;
    Vec2 a;
    Vec2 b;
};

Piece drawn_piece(FigObject* line, LineData* data, bool overshoot_grid)
{
    ensure_extent(line, data);
    bool unbounded_mode = data->mode == GEO_LINE || data->mode == GEO_RAY;
    FigObject* grid = unbounded_mode ? axis_visible_grid(line) : nullptr;
    if (grid) {
        Vec2 c[4];
        if (!obj_get_grid_corners(grid, c))
            return Piece{PIECE_NONE, {}, {}};
        Vec2 lo = c[0], hi = c[0];
        for (const Vec2& p : c) {
            lo = Vec2{std::fmin(lo.x, p.x), std::fmin(lo.y, p.y)};
            hi = Vec2{std::fmax(hi.x, p.x), std::fmax(hi.y, p.y)};
        }
        // A grid of size 0 x 0 covers the whole plane, so the axis crosses
        // the whole rectangle.
        if (lo.x == hi.x && lo.y == hi.y)
            return Piece{PIECE_OWN_MODE, {}, {}};
        lo = Vec2{lo.x - GEO_EPSILON, lo.y - GEO_EPSILON};
        hi = Vec2{hi.x + GEO_EPSILON, hi.y + GEO_EPSILON};
        GeoCrossings inside;
        if (geo_clip_line_to_rect(data->mode, &data->p0, &lo, &data->p1, &hi, &inside) != 1)
            return Piece{PIECE_NONE, {}, {}};
        if (inside.count == 1)
            return Piece{PIECE_POINT, inside.points[0], inside.points[0]};
        Vec2 a = inside.points[0], b = inside.points[1];
        if (overshoot_grid) {
            Vec2 far;
            if (geo_point_along(length(sub(b, a)) + GRID_OVERSHOOT, &b, &far, &a) == 1)
                b = far;
        }
        return Piece{PIECE_SEGMENT, a, b};
    }
    if (data->extent.enabled && unbounded_mode) {
        Piece piece{PIECE_SEGMENT, {}, {}};
        if (!extent_ends(line, data, &piece.a, &piece.b))
            return Piece{PIECE_NONE, {}, {}};
        return piece;
    }
    return Piece{PIECE_OWN_MODE, {}, {}};
}

bool carries_point(const FigObject* obj)
{
    uint16_t role = line_extent_role(obj);
    return role == LINE_EXTENT_POINT_ON_LINE ||
           (role == LINE_EXTENT_BUILT_POINT && line_extent_built_point_on_line(obj));
}

bool is_perpendicular(FigObject* obj)
{
    return obj->kind == KIND_BUILT_LINE && obj_line_geometry(obj)->subtype == LN_PERPENDICULAR;
}

// Running bounds of the parameters found on a line.
struct CoverRange {
    double lowest = 0.0;
    double highest = 0.0;
    void add(double t)
    {
        if (!std::isfinite(t))
            return;
        // Plain comparisons: both sides are finite, and the bounds are read
        // only through their signs against zero and their products, where
        // the zero of either sign that a tie may keep gives the same.
        lowest = t < lowest ? t : lowest;
        highest = t > highest ? t : highest;
    }
};

// The solver's way, out of line: most lines are measured outside every frame.
[[gnu::noinline]] bool foot_parameter_in_frame(const LineData* data, const Vec2* q, double* t)
{
    return geo_project_point_on_line(&data->p0, &data->p1, data->mode, q, nullptr, t, nullptr) == 1;
}

// The parameter along the line of the foot of Q, what
// geo_project_point_on_line hands back (its foot and distance unused):
// true with it, false where that answers otherwise. Outside every frame it
// is found in place; an extent's update asks it of every point on a line.
inline bool foot_parameter(const LineData* data, const Vec2* q, double* t)
{
    if (!obj_fast_paths_on() || geo_frame_active() || !geo_line_mode_valid(data->mode))
        return foot_parameter_in_frame(data, q, t);
    Vec2 d = sub(data->p1, data->p0);
    double m = dot(d, d);
    if (m == 0.0)
        return false;
    double along = dot(sub(*q, data->p0), d) / m;
    if (data->mode == GEO_SEGMENT && along > 1.0)
        along = 1.0;
    else if (data->mode != GEO_LINE && along < 0.0)
        along = 0.0;
    *t = along;
    return true;
}

void cover_own_construction(FigObject* line, const LineData* data, CoverRange* range)
{
    if (line->kind != KIND_BUILT_LINE)
        return;
    double t = 0.0;
    if (data->subtype == LN_PERPENDICULAR && line->parent_count == 2) {
        const LineData* source = obj_line_geometry(line->parents[0]);
        if (source && geo_intersect_lines(&data->p0, &data->p1, data->mode, &source->p0, &source->p1,
                                          source->mode, nullptr, &t, nullptr) == 1)
            range->add(t);
    } else if (data->subtype == LN_ANGLE_BISECTOR && line->parent_count == 3) {
        const Vec2* a = obj_point_coords(line->parents[0]);
        const Vec2* c = obj_point_coords(line->parents[2]);
        if (a && c &&
            geo_intersect_lines(&data->p0, &data->p1, data->mode, a, c, GEO_SEGMENT, nullptr, &t, nullptr) == 1)
            range->add(t);
    }
}

void cover_dependents(FigObject* line, const LineData* data, CoverRange* range)
{
    for (int32_t i = 0; i < line->dependent_count; ++i) {
        FigObject* d = line->dependents[i];
        double t = 0.0;
        if (carries_point(d)) {
            if (obj_value_source(d) || !obj_is_defined(d))
                continue;
            const Vec2* pos = obj_point_coords(d);
            if (pos && foot_parameter(data, pos, &t))
                range->add(t);
        } else if (is_perpendicular(d) && d->parent_count > 0 && d->parents[0] == line && obj_is_defined(d)) {
            const LineData* perp = obj_line_geometry(d);
            if (perp && geo_intersect_lines(&data->p0, &data->p1, data->mode, &perp->p0, &perp->p1, perp->mode,
                                            nullptr, &t, nullptr) == 1)
                range->add(t);
        }
    }
}

// A line in a coordinate system is drawn finite only while the system
// does not clip it. Out of line: most lines lie in no system.
[[gnu::noinline]] void extent_follows_clip(FigObject* line, LineData* data)
{
    LineExtent& e = data->extent;
    if (obj_is_coordsystem_axis(line))
        return;
    FigObject* cs = line->cs_cache_valid ? line->cs_cache_first : obj_get_first_coordsystem(line);
    if (cs) {
        int clip = obj_get_coordsystem_clip(cs);
        e.enabled = clip ? 0 : 1;
        if (!clip && (e.start_length == 0.0 || e.end_length == 0.0))
            line_extent_reset(line);
    }
}

// Steps of the extent update that come before the parents: follow the
// coordinate system's clip flag, then decide whether the lengths are due.
// The line is marked valid here, which also ends the walk over a line that
// is reached twice.
inline bool extent_update_begins(FigObject* line, LineData* data)
{
    LineExtent& e = data->extent;
    // A cached empty list of coordinate systems spares the lookup, and a
    // cached list answers it at once.
    bool outside_systems = line->cs_cache_valid && line->cs_cache_count <= 0;
    if (data->mode != GEO_SEGMENT && !outside_systems)
        extent_follows_clip(line, data);
    if (e.frozen || e.valid)
        return false;
    e.valid = 1;
    return e.enabled != 0;
}

// std::fmax's answer where the covered length is neither a NaN nor a zero,
// as an extent's always is (at least its margin): a user minimum that is
// a NaN gives way to it, and equal lengths have equal bits. Inline, where
// fmax is a library call on every update.
double longer_of(double user_minimum, double covered)
{
    return user_minimum > covered ? user_minimum : covered;
}

void extent_lengths_from_cover(LineData* data, double before, double beyond)
{
    data->extent.start_length = longer_of(data->extent.min_start, before + EXTENT_MARGIN);
    data->extent.end_length = longer_of(data->extent.min_end, beyond + EXTENT_MARGIN);
}

// Whether anything can cover a part of the line: an object on it (a point
// or a perpendicular, as the dependent marks tell) or its own construction.
bool extent_is_stretched(const FigObject* line, const LineData* data)
{
    if (line->dependent_marks & DEP_MARK_STRETCHER)
        return true;
    return line->kind == KIND_BUILT_LINE && (data->subtype == LN_PERPENDICULAR || data->subtype == LN_ANGLE_BISECTOR);
}

// A line that nothing stretches keeps its minimum lengths, whatever its
// position: no cover to measure.
void extent_update_finishes(FigObject* line, LineData* data)
{
    double before = 0.0, beyond = 0.0;
    if (extent_is_stretched(line, data))
        line_overhang_of(line, data, &before, &beyond);
    extent_lengths_from_cover(data, before, beyond);
}

// The length of a vector: the plain square root unless the squares could
// overflow or vanish, where hypot keeps its precision.
[[gnu::noinline]] double extent_length_at_the_edges(const Vec2& v)
{
    return std::hypot(v.x, v.y);
}

inline double extent_length(const Vec2& v)
{
    double ax = std::fabs(v.x), ay = std::fabs(v.y);
    if (ax < 1e150 && ay < 1e150 && (ax > 1e-150 || ay > 1e-150 || (ax == 0.0 && ay == 0.0)))
        return std::sqrt(v.x * v.x + v.y * v.y);
    return extent_length_at_the_edges(v);
}

// A non-negative finite length, 0 otherwise.
double length_or_zero(double v)
{
    return (v > 0.0 && std::isfinite(v)) ? v : 0.0;
}

// What the cover found on an enabled extent reaches past either end, into
// outputs that are 0 first.
inline void overhang_from_cover(const FigObject* line, const LineData* data, const CoverRange& range,
                                double* out_before, double* out_beyond)
{
    const LineExtent& e = data->extent;
    double unit = extent_length(sub(data->p1, data->p0));
    if (!std::isfinite(unit))
        return;
    if (e.auto_start && range.lowest < 0.0)
        *out_before = -range.lowest * unit;
    if (e.auto_end && range.highest > 0.0) {
        double beyond = range.highest * unit;
        if (end_measured_from_p1(line->kind))
            beyond -= unit;
        *out_beyond = beyond > 0.0 ? beyond : 0.0;
    }
}

// The built lines' points: perpendicular, parallel and bisectors are full
// lines; the images of a line keep the source's mode.
bool built_line_points(FigObject* const* p, int32_t subtype, Vec2* p0, Vec2* p1, int32_t* mode)
{
    *mode = GEO_LINE;
    switch (subtype) {
    case LN_PERPENDICULAR:
    case LN_PARALLEL: {
        const LineData* src = obj_line_geometry(p[0]);
        const Vec2* at = obj_point_coords(p[1]);
        Vec2 d, dir;
        if (!src || !at || !unit_of(sub(src->p1, src->p0), &d))
            return false;
        dir = d;
        if (subtype == LN_PERPENDICULAR && geo_quarter_turn(&d, &dir) != 1)
            return false;
        *p0 = *at;
        *p1 = add(*at, dir);
        return true;
    }
    case LN_PERP_BISECTOR_2P:
    case LN_PERP_BISECTOR_SEGMENT: {
        Vec2 a, b;
        if (subtype == LN_PERP_BISECTOR_2P) {
            const Vec2* pa = obj_point_coords(p[0]);
            const Vec2* pb = obj_point_coords(p[1]);
            if (!pa || !pb)
                return false;
            a = *pa;
            b = *pb;
        } else {
            const LineData* seg = obj_line_geometry(p[0]);
            if (!seg)
                return false;
            a = seg->p0;
            b = seg->p1;
        }
        Vec2 d, normal;
        if (!unit_of(sub(b, a), &d) || geo_quarter_turn(&d, &normal) != 1)
            return false;
        *p0 = add(a, scale(sub(b, a), 0.5));
        *p1 = add(*p0, normal);
        return true;
    }
    case LN_ANGLE_BISECTOR: {
        const Vec2* a = obj_point_coords(p[0]);
        const Vec2* o = obj_point_coords(p[1]);
        const Vec2* c = obj_point_coords(p[2]);
        Vec2 b;
        if (!a || !o || !c || geo_bisector_direction(a, o, c, &b) != 1)
            return false;
        *p0 = *o;
        *p1 = add(*o, b);
        return true;
    }
    default:
        break;
    }

    const LineData* src = obj_line_geometry(p[0]);
    if (!src)
        return false;
    Vec2 pts[2] = {src->p0, src->p1};
    int ok = 0;
    double value = 0.0;
    switch (subtype) {
    case LN_CENTRAL_SYMMETRY: {
        const Vec2* c = obj_point_coords(p[1]);
        ok = c ? geo_central_symmetry(c, 2, pts) : 0;
        break;
    }
    case LN_AXIAL_SYMMETRY: {
        const LineData* axis = obj_line_geometry(p[1]);
        ok = axis ? geo_reflect_points(&axis->p1, &axis->p0, 2, pts) : 0;
        break;
    }
    case LN_TRANSLATE_VECTOR: {
        const LineData* v = obj_line_geometry(p[1]);
        ok = v ? geo_translate_by_points(&v->p1, &v->p0, 2, pts) : 0;
        break;
    }
    case LN_TRANSLATE_2P: {
        const Vec2* start = obj_point_coords(p[1]);
        const Vec2* end = obj_point_coords(p[2]);
        ok = start && end ? geo_translate_by_points(end, start, 2, pts) : 0;
        break;
    }
    case LN_ROTATE:
    case LN_DILATE: {
        const Vec2* c = obj_point_coords(p[1]);
        if (!c || !obj_number_parameter(p[2], subtype == LN_ROTATE, &value))
            return false;
        ok = subtype == LN_ROTATE ? geo_rotate_points(c, 2, pts, value) : geo_dilate_points(value, 2, c, pts);
        break;
    }
    default:
        return false;
    }
    if (ok != 1)
        return false;
    *p0 = pts[0];
    *p1 = pts[1];
    *mode = src->mode;
    return true;
}

bool built_line_parents_fit(FigObject* const* p, int32_t n, int32_t subtype)
{
    switch (subtype) {
    case LN_PERPENDICULAR:
    case LN_PARALLEL:
    case LN_CENTRAL_SYMMETRY:
        return n == 2 && obj_has_line(p[0]) && obj_is_point(p[1]);
    case LN_PERP_BISECTOR_2P:
        return n == 2 && obj_is_point(p[0]) && obj_is_point(p[1]) && obj_parents_distinct(p, n);
    case LN_PERP_BISECTOR_SEGMENT:
        return n == 1 && obj_is_segment(p[0]);
    case LN_ANGLE_BISECTOR:
        return n == 3 && obj_is_point(p[0]) && obj_is_point(p[1]) && obj_is_point(p[2]) && obj_parents_distinct(p, n);
    case LN_AXIAL_SYMMETRY:
        return n == 2 && obj_has_line(p[0]) && obj_has_line(p[1]) && obj_parents_distinct(p, n);
    case LN_TRANSLATE_VECTOR:
        return n == 2 && obj_has_line(p[0]) && obj_is_vector(p[1]);
    case LN_TRANSLATE_2P:
        return n == 3 && obj_has_line(p[0]) && obj_is_point(p[1]) && obj_is_point(p[2]);
    case LN_ROTATE:
    case LN_DILATE:
        return n == 3 && obj_has_line(p[0]) && obj_is_point(p[1]) && obj_is_number(p[2]);
    default:
        return false;
    }
}

// The first graduation mark of an axis (kind 57 system) inside the box, as
// its index value / step.
bool axis_graduation_hit(FigObject* axis, const LineData* data, const WorldRect& box, int32_t* out_index)
{
    double first = 0.0, last = 0.0;
    Vec2 origin, a, steps{1.0, 1.0};
    if (!obj_axis_graduation_range(axis, &first, &last) || !obj_get_coordsystem_origin(axis, &origin) ||
        !obj_axis_vector(axis, &a))
        return false;
    obj_get_coordsystem_grad_steps(axis, &steps);
    double step = data->axis_index == 0 ? steps.x : steps.y;
    double a_len = length(a);
    if (!(step > 0.0) || !(a_len > 0.0))
        return false;
    // Only the marks whose values fall where the axis crosses the box can
    // lie in it, so the walk from the first mark starts there.
    Vec2 lo{box.x_min, box.y_min}, hi{box.x_max, box.y_max};
    GeoCrossings crossing;
    if (geo_clip_line_to_rect(GEO_LINE, &data->p0, &lo, &data->p1, &hi, &crossing) != 1)
        return false;
    double v_low = crossing.params[0] / a_len;
    double v_high = crossing.params[crossing.count - 1] / a_len;
    double k_first = std::fmax(std::round(first / step), std::floor(v_low / step) - 1.0);
    double k_last = std::fmin(std::round(last / step), std::ceil(v_high / step) + 1.0);
    if (!std::isfinite(k_first) || !std::isfinite(k_last) || std::fabs(k_first) > 2e9 || std::fabs(k_last) > 2e9)
        return false;
    for (double k = k_first; k <= k_last; k += 1.0) {
        if (k == 0.0)
            continue;
        double g = k * step;
        if (in_rect(add(origin, scale(a, g)), box)) {
            *out_index = static_cast<int32_t>(std::floor(g / step + 0.5));
            return true;
        }
    }
    return false;
}

}  // namespace

// ---- Data ---------------------------------------------------------------------------------

int obj_line_get_index(int32_t* out, FigObject* obj)
{
    if (out)
        *out = 0;
    LineData* data = obj_line_geometry(obj);
    if (!out || !data)
        return 0;
    switch (obj->kind) {
    case KIND_EDGE: *out = data->edge_index; break;
    case KIND_BUILT_LINE: *out = data->subtype; break;
    case KIND_AXIS: *out = data->axis_index; break;
    case KIND_MACRO_LINE: *out = data->edge_index; break;  // the template's index, whatever its kind
    default: break;                                        // kinds without an index, and directions
    }
    return 1;
}

int obj_edge_index(int32_t* out, FigObject* obj)
{
    if (!out)
        return 0;
    *out = -1;
    if (!obj || obj->kind != KIND_EDGE)
        return 0;
    *out = obj_line_geometry(obj)->edge_index;
    return 1;
}

// The endpoints and mode of `src` onto `dst`: the record written, or null
// when either object has no line geometry.
static LineData* copy_line_shape(const FigObject* src, FigObject* dst)
{
    const LineData* from = obj_line_geometry(src);
    LineData* to = obj_line_geometry(dst);
    if (!from || !to)
        return nullptr;
    to->p0 = from->p0;
    to->p1 = from->p1;
    to->mode = from->mode;
    return to;
}

int obj_set_line_data(const FigObject* src, FigObject* dst)
{
    return copy_line_shape(src, dst) ? line_extent_copy(src, dst) : 0;
}

int line_extent_copy(const FigObject* src, FigObject* dst)
{
    const LineData* from = obj_line_geometry(src);
    LineData* to = obj_line_geometry(dst);
    if (!from || !to)
        return 0;
    to->extent = from->extent;
    return 1;
}

// ---- Computations ---------------------------------------------------------------------------

int obj_compute_line_by_direction(FigObject* line)
{
    if (!line || line->parent_count != 1 || !line->parents[0])
        return 0;
    LineData* data = obj_line_geometry(line);
    int32_t kind = line->kind;
    Vec2 p0, w;
    if (kind == KIND_AXIS) {
        if (!axis_data(line, data, &p0, &w))
            return 0;
    } else if (kind == KIND_LINE_POINT_DIR || kind == KIND_RAY_POINT_DIR) {
        const Vec2* at = obj_point_coords(line->parents[0]);
        if (!at)
            return 0;
        p0 = *at;
        w = data->direction;
    } else {
        return 0;
    }
    Vec2 u;
    if (!unit_of(w, &u))
        return 0;
    if (kind != KIND_AXIS) {
        // The stored direction is in the coordinates of the line's system.
        CoordFrameScope frame(line);
        Vec2 world;
        if (frame.pushed && geo_vector_from_frame(&u, &world, 0) == 1)
            u = world;
    }
    data->p0 = p0;
    data->p1 = add(p0, u);
    data->mode = natural_mode(kind);
    return 1;
}

namespace {

// A line, ray or segment of the given mode through points at a and b.
inline __attribute__((always_inline)) int line_through_coords(FigObject* line, const Vec2& a, const Vec2& b,
                                                              int32_t mode)
{
    if (mode != GEO_SEGMENT && same_point(a, b))
        return 0;
    // The three kinds are no macro instances: their record is the kind data
    // itself, so that the family look-up of obj_line_geometry is spared on
    // the commonest compute of a figure.
    static_assert(KIND_LINE_2P < KIND_MACRO_POINT && KIND_RAY_2P < KIND_MACRO_POINT &&
                      KIND_SEGMENT < KIND_MACRO_POINT,
                  "lines through two points lie before the macro instances");
    LineData* data = static_cast<LineData*>(obj_kind_data_in_place(line));
    data->p0 = a;
    data->p1 = b;
    data->mode = mode;
    return 1;
}

// A line, ray or segment of the given mode through its two parents; with
// Two, for an object known to have two parents that are both objects.
template <bool Two = false>
inline __attribute__((always_inline)) int line_through_points(FigObject* line, int32_t mode)
{
    if (!Two && line->parent_count != 2)
        return 0;
    const Vec2* a = Two ? obj_point_coords_of_object(line->parents[0]) : obj_point_coords(line->parents[0]);
    const Vec2* b = Two ? obj_point_coords_of_object(line->parents[1]) : obj_point_coords(line->parents[1]);
    if (!a || !b)
        return 0;
    return line_through_coords(line, *a, *b, mode);
}

}  // namespace

int obj_compute_line_by_points(FigObject* line)
{
    if (!line)
        return 0;
    switch (line->kind) {
    case KIND_SEGMENT: return line_through_points(line, GEO_SEGMENT);
    case KIND_LINE_2P: return line_through_points(line, GEO_LINE);
    case KIND_RAY_2P: return line_through_points(line, GEO_RAY);
    default: return 0;
    }
}

int obj_compute_segment_of_kind(FigObject* line)
{
    return line_through_points(line, GEO_SEGMENT);
}

int obj_compute_segment_of_two(FigObject* line)
{
    return line_through_points<true>(line, GEO_SEGMENT);
}

int obj_compute_line_2p_of_two(FigObject* line)
{
    return line_through_points<true>(line, GEO_LINE);
}

int obj_compute_ray_2p_of_two(FigObject* line)
{
    return line_through_points<true>(line, GEO_RAY);
}

int obj_compute_segment_at(FigObject* line, const Vec2* const* at, int32_t count)
{
    return count == 2 ? line_through_coords(line, *at[0], *at[1], GEO_SEGMENT) : -1;
}

int obj_compute_line_2p_at(FigObject* line, const Vec2* const* at, int32_t count)
{
    return count == 2 ? line_through_coords(line, *at[0], *at[1], GEO_LINE) : -1;
}

int obj_compute_ray_2p_at(FigObject* line, const Vec2* const* at, int32_t count)
{
    return count == 2 ? line_through_coords(line, *at[0], *at[1], GEO_RAY) : -1;
}

int obj_compute_line_2p_of_kind(FigObject* line)
{
    return line_through_points(line, GEO_LINE);
}

int obj_compute_ray_2p_of_kind(FigObject* line)
{
    return line_through_points(line, GEO_RAY);
}

int obj_compute_edge(FigObject* line)
{
    if (!line || line->kind != KIND_EDGE || line->parent_count != 1)
        return 0;
    const PolygonData* polygon = obj_polygon_data(line->parents[0]);
    LineData* data = obj_line_geometry(line);
    int32_t i = data->edge_index;
    if (!polygon || !polygon->vertices || polygon->count < 3 || i < 0 || i >= polygon->count)
        return 0;
    data->p0 = polygon->vertices[i];
    data->p1 = polygon->vertices[(i + 1) % polygon->count];
    data->mode = GEO_SEGMENT;
    return 1;
}

namespace {

// A full line through p0 and p1 as the general path stores it: refused when
// the two points meet (the direction vanished beside a far point) or one of
// them is not a number.
int store_full_line(LineData* data, const Vec2& p0, const Vec2& p1)
{
    if (same_point(p0, p1) || !std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) ||
        !std::isfinite(p1.y))
        return 0;
    data->p0 = p0;
    data->p1 = p1;
    data->mode = GEO_LINE;
    return 1;
}

// A perpendicular or a parallel through a point outside every frame, found
// without the subtype's parent rule, frame or quarter-turn calls: reading
// the line and the point is the rule. What the general path answers: a
// unit direction is finite, and so is its sum with a finite point, so that
// only the point itself is left to test.
template <bool Perpendicular>
__attribute__((noinline)) int compute_perpendicular_or_parallel(FigObject* const* p, LineData* data)
{
    const LineData* src = obj_line_geometry(p[0]);
    const Vec2* at = obj_point_coords(p[1]);
    Vec2 d;
    if (!src || !at || !unit_of(sub(src->p1, src->p0), &d) || !std::isfinite(at->x) || !std::isfinite(at->y))
        return 0;
    const Vec2 p1 = add(*at, Perpendicular ? Vec2{-d.y, d.x} : d);
    if (same_point(*at, p1))
        return 0;
    data->p0 = *at;
    data->p1 = p1;
    data->mode = GEO_LINE;
    return 1;
}

// The perpendicular bisector of a and b outside every frame, in the general
// path's arithmetic. Two parents that are one object, or two points that
// meet, leave no length to divide by: the refusal is the distinct-parents
// rule's. With a finite length both ends are finite and the middle lies
// between them, so only the meeting of the two points is left to refuse.
int perp_bisector_closed(const Vec2& a, const Vec2& b, LineData* data)
{
    const Vec2 v = sub(b, a);
    const double n = length(v);
    // Positive and finite in one test: a length is never negative.
    if (!(n > 0.0 && n <= DBL_MAX))
        return 0;
    const Vec2 d = scale(v, 1.0 / n);
    const Vec2 p0 = add(a, scale(v, 0.5));
    const Vec2 p1 = add(p0, Vec2{-d.y, d.x});
    if (same_point(p0, p1))
        return 0;
    data->p0 = p0;
    data->p1 = p1;
    data->mode = GEO_LINE;
    return 1;
}

// The closed forms below are reached by a tail call from the built line's
// compute, which then keeps no frame of its own; each reads the parents its
// subtype has (a missing one reads as no point or line), so that reading
// them is the parent rule.

// The perpendicular bisector of two points outside every frame.
template <bool Two = false>
__attribute__((noinline)) int compute_perp_bisector_2p(FigObject* const* p, LineData* data)
{
    const Vec2* a = Two ? obj_point_coords_of_object(p[0]) : obj_point_coords(p[0]);
    const Vec2* b = Two ? obj_point_coords_of_object(p[1]) : obj_point_coords(p[1]);
    return a && b ? perp_bisector_closed(*a, *b, data) : 0;
}

// The perpendicular bisector of a segment outside every frame.
__attribute__((noinline)) int compute_perp_bisector_segment(FigObject* const* p, LineData* data)
{
    const LineData* segment = obj_line_geometry(p[0]);
    return segment && segment->mode == GEO_SEGMENT ? perp_bisector_closed(segment->p0, segment->p1, data) : 0;
}

// The bisector of the angle A O C outside every frame: the three points
// must be three objects, as the parent rule asks (two missing ones are
// refused there as here).
__attribute__((noinline)) int compute_angle_bisector(FigObject* const* p, LineData* data)
{
    if (p[0] == p[1] || p[0] == p[2] || p[1] == p[2])
        return 0;
    const Vec2* a = obj_point_coords(p[0]);
    const Vec2* o = obj_point_coords(p[1]);
    const Vec2* c = obj_point_coords(p[2]);
    Vec2 b;
    if (!a || !o || !c || geo_bisector_direction(a, o, c, &b) != 1)
        return 0;
    return store_full_line(data, *o, add(*o, b));
}

// The source's two points through a transform of the plane in closed form:
// the one-point arithmetic the transforms share, with their refusals.
bool line_image_points(FigObject* const* p, int32_t subtype, Vec2* a, Vec2* b)
{
    switch (subtype) {
    case LN_CENTRAL_SYMMETRY: {
        const Vec2* c = obj_point_coords(p[1]);
        if (!c)
            return false;
        *a = geo_central_image(*c, *a);
        *b = geo_central_image(*c, *b);
        return true;
    }
    case LN_AXIAL_SYMMETRY: {
        // A line is no axis for itself, as the parent rule says; an axis
        // whose points meet leaves no square of a length to divide by.
        const LineData* axis = p[0] != p[1] ? obj_line_geometry(p[1]) : nullptr;
        if (!axis)
            return false;
        const double dx = axis->p1.x - axis->p0.x, dy = axis->p1.y - axis->p0.y;
        const double m = dx * dx + dy * dy;
        if (m == 0.0)
            return false;
        *a = geo_reflected_image(axis->p0, dx, dy, m, *a);
        *b = geo_reflected_image(axis->p0, dx, dy, m, *b);
        return true;
    }
    case LN_TRANSLATE_VECTOR:
    case LN_TRANSLATE_2P: {
        Vec2 start, end;
        if (subtype == LN_TRANSLATE_VECTOR) {
            const LineData* v = obj_is_vector(p[1]) ? obj_line_geometry(p[1]) : nullptr;
            if (!v)
                return false;
            start = v->p0;
            end = v->p1;
        } else if (!obj_point_position(p[1], &start) || !obj_point_position(p[2], &end)) {
            return false;
        }
        *a = geo_translated_image(*a, start, end);
        *b = geo_translated_image(*b, start, end);
        return true;
    }
    case LN_ROTATE: {
        const Vec2* c = obj_point_coords(p[1]);
        double angle = 0.0;
        Vec2 pts[2] = {*a, *b};
        if (!c || !obj_number_parameter(p[2], 1, &angle) || geo_rotate_points(c, 2, pts, angle) != 1)
            return false;
        *a = pts[0];
        *b = pts[1];
        return true;
    }
    case LN_DILATE: {
        const Vec2* c = obj_point_coords(p[1]);
        double ratio = 0.0;
        if (!c || !obj_number_parameter(p[2], 0, &ratio))
            return false;
        if (ratio != 1.0) {
            *a = geo_dilated_image(ratio, *c, *a);
            *b = geo_dilated_image(ratio, *c, *b);
        }
        return true;
    }
    default: return false;
    }
}

// The image of a line outside every frame, without the parent rule's or
// the frame's calls: reading the parents is the rule. It keeps the
// source's mode; a line or ray needs two different points (a dilation by 0
// collapses them), and a segment loses its drawn extent, as on the general
// path.
__attribute__((noinline)) int compute_line_image(FigObject* const* p, int32_t subtype, LineData* data)
{
    const LineData* src = obj_line_geometry(p[0]);
    if (!src)
        return 0;
    Vec2 a = src->p0, b = src->p1;
    const int32_t mode = src->mode;
    if (!line_image_points(p, subtype, &a, &b) || (mode != GEO_SEGMENT && same_point(a, b)) ||
        !std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y))
        return 0;
    data->p0 = a;
    data->p1 = b;
    if (mode == GEO_SEGMENT)
        data->extent = LineExtent{};
    data->mode = mode;
    return 1;
}

// Every other built line, and these in a frame; out of line, so that the
// closed form pays for none of its frame and registers.
__attribute__((noinline)) int compute_built_line_by_subtype(FigObject* line, LineData* data)
{
    if (!obj_check_line_parents(line->parents, line->parent_count, KIND_BUILT_LINE, data->subtype))
        return 0;
    CoordFrameScope frame(line);
    Vec2 p0, p1;
    int32_t mode = GEO_LINE;
    if (!built_line_points(line->parents, data->subtype, &p0, &p1, &mode))
        return 0;
    // A line or ray needs two different points (a dilation by 0 collapses them).
    if (mode != GEO_SEGMENT && same_point(p0, p1))
        return 0;
    if (!std::isfinite(p0.x) || !std::isfinite(p0.y) || !std::isfinite(p1.x) || !std::isfinite(p1.y))
        return 0;
    data->p0 = p0;
    data->p1 = p1;
    if (mode == GEO_SEGMENT)
        data->extent = LineExtent{};
    data->mode = mode;
    return 1;
}

}  // namespace

int obj_compute_built_line(FigObject* line)
{
    if (!line || line->kind != KIND_BUILT_LINE)
        return 0;
    return obj_compute_built_line_of_kind(line);
}

int obj_compute_built_line_of_two(FigObject* line)
{
    LineData* data = static_cast<LineData*>(obj_kind_data_in_place(line));
    if (data->subtype == LN_PERP_BISECTOR_2P && obj_fast_outside_every_frame(line))
        return compute_perp_bisector_2p<true>(line->parents, data);
    return obj_compute_built_line_of_kind(line);
}

int obj_compute_built_line_at(FigObject* line, const Vec2* const* at, int32_t count)
{
    LineData* data = static_cast<LineData*>(obj_kind_data_in_place(line));
    if (count == 2 && data->subtype == LN_PERP_BISECTOR_2P && obj_fast_outside_every_frame(line))
        return perp_bisector_closed(*at[0], *at[1], data);
    return -1;
}

int obj_compute_built_line_of_kind(FigObject* line)
{
    // Kind 16 is no macro instance: its record is the kind data itself.
    static_assert(KIND_BUILT_LINE < KIND_MACRO_POINT, "built lines lie before the macro instances");
    LineData* data = static_cast<LineData*>(obj_kind_data_in_place(line));
    FigObject* const* p = line->parents;
    if (p && obj_fast_outside_every_frame(line)) {
        // Any other count of parents goes the general way to be refused.
        const int32_t n = line->parent_count;
        // The commonest built line of a figure, ahead of the jump table.
        if (data->subtype == LN_PERP_BISECTOR_2P && n == 2)
            return compute_perp_bisector_2p(p, data);
        switch (data->subtype) {
        case LN_PERPENDICULAR:
            if (n == 2)
                return compute_perpendicular_or_parallel<true>(p, data);
            break;
        case LN_PARALLEL:
            if (n == 2)
                return compute_perpendicular_or_parallel<false>(p, data);
            break;
        case LN_PERP_BISECTOR_2P:
            if (n == 2)
                return compute_perp_bisector_2p(p, data);
            break;
        case LN_PERP_BISECTOR_SEGMENT:
            if (n == 1)
                return compute_perp_bisector_segment(p, data);
            break;
        case LN_ANGLE_BISECTOR:
            if (n == 3)
                return compute_angle_bisector(p, data);
            break;
        case LN_CENTRAL_SYMMETRY:
        case LN_AXIAL_SYMMETRY:
        case LN_TRANSLATE_VECTOR:
            if (n == 2)
                return compute_line_image(p, data->subtype, data);
            break;
        case LN_TRANSLATE_2P:
        case LN_ROTATE:
        case LN_DILATE:
            if (n == 3)
                return compute_line_image(p, data->subtype, data);
            break;
        default: break;
        }
    }
    return compute_built_line_by_subtype(line, data);
}

int obj_built_line_init_mode(FigObject* line)
{
    if (!line || line->kind != KIND_BUILT_LINE || line->parent_count < 1)
        return 0;
    LineData* data = obj_line_geometry(line);
    if (data->subtype >= LN_PERPENDICULAR && data->subtype <= LN_ANGLE_BISECTOR) {
        data->mode = GEO_LINE;
        return 1;
    }
    const LineData* source = obj_line_geometry(line->parents[0]);
    if (data->subtype < LN_CENTRAL_SYMMETRY || data->subtype > LN_DILATE || !source)
        return 0;
    data->mode = source->mode;
    return 1;
}

int obj_check_line_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    if (!parents || count < 1)
        return 0;
    if (kind == KIND_MACRO_LINE)
        return obj_macro_instance_parents_fit(parents, count);
    for (int32_t i = 0; i < count; ++i)
        if (!parents[i])
            return 0;
    FigObject* const* p = parents;
    switch (kind) {
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: return count == 1 && obj_is_point(p[0]);
    case KIND_LINE_2P:
    case KIND_RAY_2P:
    case KIND_SEGMENT: return count == 2 && obj_is_point(p[0]) && obj_is_point(p[1]) && p[0] != p[1];
    case KIND_EDGE: return count == 1 && obj_is_polygon(p[0]);
    case KIND_BUILT_LINE: return built_line_parents_fit(p, count, subtype) ? 1 : 0;
    case KIND_AXIS: return count == 1 && obj_is_coordsystem(p[0]);
    default: return 0;
    }
}

// ---- Axes -------------------------------------------------------------------------------------

int obj_axis_vector(FigObject* axis, Vec2* out)
{
    if (!out)
        return 0;
    *out = Vec2{0.0, 0.0};
    if (!axis || axis->kind != KIND_AXIS || !obj_is_defined(axis))
        return 0;
    Vec2 a1, a2;
    if (!obj_get_coordsystem_axes(axis, &a1, &a2))
        return 0;
    *out = obj_line_geometry(axis)->axis_index == 0 ? a1 : a2;
    return 1;
}

int obj_set_axis_direction(const Vec2* direction, FigObject* axis)
{
    Vec2 present, a1, a2, d;
    if (!direction || !obj_axis_vector(axis, &present) || !unit_of(*direction, &d) ||
        !obj_get_coordsystem_axes(axis, &a1, &a2))
        return 0;
    Vec2 turned = scale(d, length(present));
    if (obj_line_geometry(axis)->axis_index == 0)
        a1 = turned;
    else
        a2 = turned;
    return obj_set_coordsystem_axes(axis, &a2, &a1);
}

int obj_axis_graduation_range(FigObject* axis, double* out_first, double* out_last)
{
    if (out_first)
        *out_first = 0.0;
    if (out_last)
        *out_last = 0.0;
    Vec2 origin, a, steps{1.0, 1.0};
    double page[4];
    if (!out_first || !out_last || !obj_axis_vector(axis, &a) || !obj_get_coordsystem_origin(axis, &origin) ||
        fig_cb_page_rect(axis->list, page) != 1)
        return 0;
    obj_get_coordsystem_grad_steps(axis, &steps);
    double step = obj_line_geometry(axis)->axis_index == 0 ? steps.x : steps.y;
    WorldRect rect{page[0], page[1], page[2], page[3]};
    GeoCrossings visible;
    if (!(step > 0.0) || obj_line_clip(&rect, axis, 0, &visible) != 1 || visible.count != 2)
        return 0;
    // The value along the axis read from one coordinate; a vector too short
    // in x is read in y, and one short in both in its longer coordinate.
    bool use_x = std::fabs(a.x) > GEO_EPSILON || (std::fabs(a.y) <= GEO_EPSILON && std::fabs(a.x) >= std::fabs(a.y));
    if ((use_x ? a.x : a.y) == 0.0)
        return 0;
    auto value = [&](const Vec2& q) { return use_x ? (q.x - origin.x) / a.x : (q.y - origin.y) / a.y; };
    double first = std::ceil(value(visible.points[0]) / step) * step;
    double last = std::floor(value(visible.points[1]) / step) * step;
    double span = 0.0;
    if (geo_distance(&visible.points[0], &span, &visible.points[1]) != 1 || span < 0.1 || !std::isfinite(first) ||
        !std::isfinite(last))
        return 0;
    if (first > last)
        std::swap(first, last);
    *out_first = first;
    *out_last = last;
    return 1;
}

// ---- Drawing and picking ------------------------------------------------------------------------

int line_clip_piece(int mode, const Vec2* p0, const Vec2* p1, const WorldRect* rect, GeoCrossings* result)
{
    GeoCrossings local;
    GeoCrossings* r = result ? result : &local;
    *r = GeoCrossings{};
    if (!p0 || !p1 || !rect)
        return 0;
    Vec2 lo{rect->x_min, rect->y_min}, hi{rect->x_max, rect->y_max};
    int rc = geo_clip_line_to_rect(mode, p0, &lo, p1, &hi, r);
    if (rc == 1)
        return 1;
    *r = GeoCrossings{};
    if (rc == -5 && mode == GEO_SEGMENT && in_rect(*p0, *rect)) {
        r->count = 1;
        r->points[0] = *p0;
        return 1;
    }
    return 0;
}

int obj_line_clip(const WorldRect* rect, FigObject* line, int axis_margin, GeoCrossings* result)
{
    if (result)
        *result = GeoCrossings{};
    LineData* data = obj_line_geometry(line);
    if (!rect || !data)
        return 0;
    Piece piece = drawn_piece(line, data, axis_margin != 0);
    switch (piece.kind) {
    case PIECE_OWN_MODE: return line_clip_piece(data->mode, &data->p0, &data->p1, rect, result);
    case PIECE_SEGMENT: return line_clip_piece(GEO_SEGMENT, &piece.a, &piece.b, rect, result);
    case PIECE_POINT:
        // An axis that only touches its grid is visible where that point is.
        return line_clip_piece(GEO_SEGMENT, &piece.a, &piece.a, rect, result);
    default: return 0;
    }
}

int obj_line_meets_quad(FigObject* obj, const Vec2* quad, int axis_margin)
{
    LineData* data = obj_line_geometry(obj);
    if (!data || !quad)
        return 0;
    Piece piece = drawn_piece(obj, data, axis_margin != 0);
    switch (piece.kind) {
    case PIECE_OWN_MODE:
        return geo_line_meets_quad(&data->p0, &data->p1, data->mode, &quad[0], &quad[1], &quad[2], &quad[3]);
    case PIECE_SEGMENT:
        return geo_line_meets_quad(&piece.a, &piece.b, GEO_SEGMENT, &quad[0], &quad[1], &quad[2], &quad[3]);
    default: return 0;
    }
}

int obj_line_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    if (hit)
        *hit = HitPart{};
    LineData* data = obj_line_geometry(obj);
    if (!data || !rect || !hit)
        return 0;
    ensure_extent(obj, data);
    int32_t end_hit = 0;
    bool unbounded_mode = data->mode == GEO_LINE || data->mode == GEO_RAY;
    if (data->extent.enabled && unbounded_mode && !axis_visible_grid(obj)) {
        Vec2 e1, e2;
        if (extent_ends(obj, data, &e1, &e2)) {
            if (data->mode == GEO_LINE && in_rect(e1, *rect))
                end_hit = 1;
            else if (in_rect(e2, *rect))
                end_hit = 2;
        }
    }
    int32_t mark = 0;
    if (!end_hit && obj->kind == KIND_AXIS && obj->parent_count == 1 && obj->parents[0] &&
        obj->parents[0]->kind == KIND_COORDSYS_1P && axis_graduation_hit(obj, data, *rect, &mark)) {
        *hit = HitPart{LINE_HIT_GRADUATION, mark, 0};
        return 1;
    }
    if (end_hit)
        *hit = HitPart{LINE_HIT_EXTENT_END, end_hit, 0};
    else if (data->mode != GEO_LINE && in_rect(data->p0, *rect))
        *hit = HitPart{LINE_HIT_POINT, 0, 0};
    else if (data->mode == GEO_SEGMENT && in_rect(data->p1, *rect))
        *hit = HitPart{LINE_HIT_POINT, 1, 0};
    else if (obj_line_clip(rect, obj, 0, nullptr) == 1)
        *hit = HitPart{LINE_HIT_LINE, 0, 0};
    else
        return 0;
    return 1;
}

int obj_line_distance(FigObject* obj, Vec2 point, double* distance)
{
    if (!distance)
        return 0;
    *distance = 0.0;
    LineData* data = obj_line_geometry(obj);
    if (!data)
        return 0;
    double t = 0.0;
    int rc = geo_project_point_on_line(&data->p0, &data->p1, data->mode, &point, nullptr, &t, distance);
    if (rc == 1)
        return 1;
    if (rc == -5 && data->mode == GEO_SEGMENT)
        return geo_distance(&data->p0, distance, &point) == 1 ? 1 : 0;
    *distance = 0.0;
    return 0;
}

int obj_line_extended_end(FigObject* line, Vec2* out, int end)
{
    if (!out)
        return 0;
    *out = Vec2{0.0, 0.0};
    LineData* data = obj_line_geometry(line);
    if (!data || !data->extent.enabled)
        return 0;
    bool wanted = (end == 1 && data->mode == GEO_LINE) || (end == 2 && (data->mode == GEO_LINE || data->mode == GEO_RAY));
    if (!wanted)
        return 0;
    ensure_extent(line, data);
    Vec2 e1, e2;
    if (!extent_ends(line, data, &e1, &e2))
        return 0;
    *out = end == 1 ? e1 : e2;
    return 1;
}

int geo_point_along(double x, const Vec2* target, Vec2* out, const Vec2* origin)
{
    if (!out)
        return 0;
    *out = Vec2{0.0, 0.0};
    if (!origin || !target)
        return 0;
    *out = *origin;
    Vec2 d;
    if (!unit_of(sub(*target, *origin), &d))
        return 0;
    *out = add(*origin, scale(d, x));
    return 1;
}

// ---- Extent -----------------------------------------------------------------------------------

int line_extent_reset(FigObject* line)
{
    LineData* data = obj_line_geometry(line);
    if (!data)
        return 0;
    if (data->mode == GEO_SEGMENT) {
        data->extent = LineExtent{};
        return 1;
    }
    LineExtent& e = data->extent;
    e.enabled = 1;
    e.min_start = EXTENT_MARGIN;
    e.auto_start = 1;
    e.min_end = EXTENT_MARGIN;
    e.auto_end = 1;
    e.frozen = 0;
    e.start_length = 0.0;
    e.end_length = 0.0;
    line_extent_invalidate(line);
    e.valid = 0;
    return 1;
}

int line_extent_set(int enabled, double min_start, int auto_start, double min_end, int auto_end, FigObject* line)
{
    LineData* data = obj_line_geometry(line);
    if (!data)
        return 0;
    if (data->mode == GEO_SEGMENT) {
        data->extent = LineExtent{};
        return 1;
    }
    LineExtent& e = data->extent;
    e.enabled = enabled ? 1 : 0;
    e.min_start = length_or_zero(min_start);
    e.auto_start = auto_start ? 1 : 0;
    e.min_end = length_or_zero(min_end);
    e.auto_end = auto_end ? 1 : 0;
    e.valid = 1;
    e.frozen = 0;
    line_extent_invalidate(line);
    e.valid = 0;
    return 1;
}

int line_extent_enable(FigObject* line, int on)
{
    LineData* data = obj_line_geometry(line);
    if (!data || data->mode == GEO_SEGMENT)
        return 0;
    int32_t enabled = on ? 1 : 0;
    if (data->extent.enabled != enabled) {
        data->extent.enabled = enabled;
        line_extent_invalidate(line);
        data->extent.valid = 0;
    }
    return 1;
}

// One object of the extent walk: a live extent is cleared, and the walk
// goes on to what lies on the line (traces among them noted) and, from an
// object that reaches its parents, to them. The room takes them all.
template <class Room>
static inline void extent_walk_visit(FigObject* o, Room& room)
{
    LineData* data = line_extent_data(o);
    if (line_extent_is_live(data)) {
        data->extent.valid = 0;
        for (int32_t i = o->dependent_count - 1; i >= 0; --i) {
            FigObject* d = o->dependents[i];
            room.push(d);
            if (obj_is_trace(d))
                room.trace(d);
        }
    }
    if (line_extent_reaches_parents(o))
        for (int32_t i = o->parent_count - 1; i >= 0; --i)
            if (o->parents[i])
                room.push(o->parents[i]);
}

// The room of a walk that the list's scratch holds, for walks of any size.
struct ScratchWalkRoom {
    WorkStack<FigObject*>& stack;
    WorkStack<FigObject*>& traces;
    StampedPtrSet& seen;
    void push(FigObject* o) { stack.push(o); }
    void trace(FigObject* o) { traces.push(o); }
};

// The room of a short walk, kept in the walk's frame: a drag walks a few
// objects from each line that carries a point on every step, and a set
// this small is searched faster than a table is hashed.
struct SmallWalkRoom {
    enum { ROOM = 16 };
    FigObject* stack[ROOM];
    const FigObject* seen[ROOM];
    FigObject* traces[ROOM];
    int32_t depth = 0;
    int32_t seen_count = 0;
    int32_t trace_count = 0;

    void push(FigObject* o) { stack[depth++] = o; }
    void trace(FigObject* o) { traces[trace_count++] = o; }
    bool was_seen(const FigObject* o) const
    {
        for (int32_t i = 0; i < seen_count; ++i)
            if (seen[i] == o)
                return true;
        return false;
    }
    // Whether visiting o cannot overflow the room.
    bool fits(const FigObject* o) const
    {
        int32_t hands_on = o->dependent_count + o->parent_count;
        return seen_count < ROOM && hands_on <= ROOM - depth && o->dependent_count <= ROOM - trace_count;
    }
};

// The walk once it has outgrown its small room: it goes on with the
// list's scratch from where the small walk stopped, with all it held.
static void extent_walk_in_scratch(ObjectList* list, const SmallWalkRoom& small)
{
    WalkScratchLease scratch(list);
    ScratchWalkRoom room{scratch->stack, scratch->found, scratch->seen};
    for (int32_t i = 0; i < small.depth; ++i)
        room.stack.push(small.stack[i]);
    for (int32_t i = 0; i < small.seen_count; ++i)
        room.seen.insert(small.seen[i]);
    for (int32_t i = 0; i < small.trace_count; ++i)
        room.traces.push(small.traces[i]);
    while (!room.stack.empty()) {
        FigObject* o = room.stack.pop();
        if (room.seen.insert(o) == 0)
            continue;
        extent_walk_visit(o, room);
    }
    while (!room.traces.empty())
        obj_mark_changed(room.traces.pop());
}

// Whether the walk, reaching the object, goes no further and clears
// nothing: no line data, no way to the parents, no trace to mark.
static bool extent_walk_ends_at(const FigObject* o)
{
    uint16_t at = line_extent_role(o);
    if (at >= LINE_EXTENT_FIRST_OFFSET || line_extent_role_reaches_parents(o, at))
        return false;
    return !obj_is_trace(o);
}

// The walk from a line with a live extent in the figure a drag meets most:
// the line reaches no parents, and what lies on it is points (its
// intersections with other lines among them) or objects where the walk
// ends, and each other line such a point lies on carries nothing the walk
// would go on to. The walk then clears the line and those of the other
// lines that are live, and nothing else, in any order: the same as the
// walk below, without its sets.
enum { MEETING_ROOM = 8 };
// Whether the line's links have that shape: with `LiveOnly`, for the
// extents live now (those other lines are then gathered); without, for
// any extents that may be live, as a fact kept with the links.
template <bool LiveOnly>
static bool meeting_lines_shape(FigObject* line, LineData** others, int32_t* count)
{
    int32_t n = line->dependent_count;
    if (n > MEETING_ROOM || line_extent_reaches_parents(line))
        return false;
    FigObject* const* on_line = line->dependents;
    *count = 0;
    for (int32_t i = 0; i < n; ++i) {
        FigObject* d = on_line[i];
        uint16_t at = line_extent_role(d);
        if (at >= LINE_EXTENT_FIRST_OFFSET)
            return false;
        if (!line_extent_role_reaches_parents(d, at)) {
            if (obj_is_trace(d))
                return false;
            continue;
        }
        for (int32_t k = 0; k < d->parent_count; ++k) {
            FigObject* p = d->parents[k];
            if (!p || p == line)
                continue;
            uint16_t pat = line_extent_role(p);
            if (pat == LINE_EXTENT_NONE)
                continue;
            if (pat < LINE_EXTENT_FIRST_OFFSET || line_extent_role_reaches_parents(p, pat))
                return false;
            LineData* other = reinterpret_cast<LineData*>(reinterpret_cast<char*>(p) + pat);
            if (LiveOnly && !line_extent_is_live(other))
                continue;
            // Its own dependents: points the walk meets anyway, or ends.
            for (int32_t j = 0; j < p->dependent_count; ++j) {
                const FigObject* e = p->dependents[j];
                bool shared = false;
                for (int32_t m = 0; m < n && !shared; ++m)
                    shared = on_line[m] == e;
                if (!shared && !extent_walk_ends_at(e))
                    return false;
            }
            if (*count == MEETING_ROOM * 2)
                return false;
            if (LiveOnly)
                others[*count] = other;
            ++*count;
        }
    }
    return true;
}

// The walk in that figure; false, with nothing changed, in any other.
static bool extent_walk_of_meeting_lines(FigObject* line)
{
    LineData* own = line_extent_data(line);
    LineData* others[MEETING_ROOM * 2];
    int32_t count = 0;
    if (!line_extent_is_live(own) || !meeting_lines_shape<true>(line, others, &count))
        return false;
    own->extent.valid = 0;
    for (int32_t i = 0; i < count; ++i)
        others[i]->extent.valid = 0;
    return true;
}

// The same walk from a live line whose links are known to have the shape
// for whichever extents are live: the other lines' extents are cleared
// where they are live, as the walk would find them.
static void extent_walk_of_kept_meeting_lines(FigObject* line, LineData* own)
{
    own->extent.valid = 0;
    for (int32_t i = 0; i < line->dependent_count; ++i) {
        FigObject* d = line->dependents[i];
        if (!line_extent_reaches_parents(d))
            continue;
        for (int32_t k = 0; k < d->parent_count; ++k) {
            FigObject* p = d->parents[k];
            LineData* other = p && p != line ? line_extent_data(p) : nullptr;
            if (line_extent_is_live(other))
                other->extent.valid = 0;
        }
    }
}

// ---- Kept facts of a line's links --------------------------------------------------------------
//
// What the extent's update and invalidation would otherwise gather again
// on every step of a drag, kept in the line's record (extent_kept) beside
// the list's graph_edits they hold for: any change of a link of an object
// in the list raises it. The stamp keeps the count's low 30 bits, and the
// list forgets every kept fact each time those come round to zero, so
// that facts left unread for a full turn are never taken as current.
// Facts about objects of another list are never kept (their edits count
// there).
enum ExtentFact : uint32_t {
    // Nothing covers the line but the points on it: not an axis, no
    // construction of its own that covers (a perpendicular, an angle
    // bisector), no line among its parents, no perpendicular built on it.
    EXTENT_FACT_POINTS_COVER = 1,
    // The invalidation's walk from the line is that of meeting lines,
    // whichever extents are live.
    EXTENT_FACT_MEETING_LINES = 2,
    EXTENT_FACT_MASK = 3,
};
constexpr uint32_t EXTENT_FACT_SHIFT = 2;
static_assert((UINT32_MAX >> EXTENT_FACT_SHIFT) == LINE_EXTENT_KEPT_EDITS, "the stamp keeps the count's low bits");

// Whether a parent of the line has line data, whose extent is then
// settled first.
static bool has_line_parent(const FigObject* obj)
{
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj->parents[i] && (obj_kind_traits(obj->parents[i]->kind) & TRAIT_LINE))
            return true;
    return false;
}

static bool stays_in_list(FigObject* const* objects, int32_t count, const ObjectList* list)
{
    for (int32_t i = 0; i < count; ++i)
        if (objects[i] && objects[i]->list != list)
            return false;
    return true;
}

static bool covered_by_points_alone(FigObject* line, const LineData* data)
{
    if (line->kind == KIND_AXIS || has_line_parent(line) ||
        (line->kind == KIND_BUILT_LINE && (data->subtype == LN_PERPENDICULAR || data->subtype == LN_ANGLE_BISECTOR)))
        return false;
    for (int32_t i = 0; i < line->dependent_count; ++i) {
        FigObject* d = line->dependents[i];
        if (is_perpendicular(d) && d->parent_count > 0 && d->parents[0] == line)
            return false;
    }
    return true;
}

static uint32_t extent_facts_of_links(FigObject* line, const LineData* data)
{
    uint32_t facts = 0;
    const ObjectList* list = line->list;
    bool in_list = stays_in_list(line->dependents, line->dependent_count, list);
    for (int32_t i = 0; in_list && i < line->dependent_count; ++i)
        in_list = stays_in_list(line->dependents[i]->parents, line->dependents[i]->parent_count, list);
    if (in_list) {
        int32_t others = 0;
        if (covered_by_points_alone(line, data))
            facts |= EXTENT_FACT_POINTS_COVER;
        if (meeting_lines_shape<false>(line, nullptr, &others))
            facts |= EXTENT_FACT_MEETING_LINES;
    }
    return facts;
}

[[gnu::noinline]] static uint32_t extent_facts_gather(FigObject* line, LineData* data, uint32_t stamp)
{
    uint32_t facts = extent_facts_of_links(line, data);
    data->extent_kept = stamp | facts;
    return facts;
}

// The line's kept facts, gathered again after a graph edit; none for a
// line outside any list or while the fast paths are off.
static inline uint32_t extent_facts(FigObject* line, LineData* data)
{
    const ObjectList* list = line->list;
    if (!list || !obj_fast_paths_on())
        return 0;
    uint32_t stamp = list->graph_edits << EXTENT_FACT_SHIFT;
    uint32_t kept = data->extent_kept;
    if ((kept & ~uint32_t(EXTENT_FACT_MASK)) == stamp)
        return kept & EXTENT_FACT_MASK;
    return extent_facts_gather(line, data, stamp);
}

// At a count whose stamp is zero, a cleared record reads as holding no
// facts (the general path) until the next edit, then gathers anew.
void line_extent_forget_kept(ObjectList* list)
{
    for (FigObject* o = list ? list->first : nullptr; o; o = o->next)
        if (LineData* data = line_extent_data(o))
            data->extent_kept = 0;
}

uint32_t line_extent_kept_facts(FigObject* line)
{
    LineData* data = line ? line_extent_data(line) : nullptr;
    return data ? extent_facts(line, data) : 0;
}

uint32_t line_extent_fresh_facts(FigObject* line)
{
    LineData* data = line ? line_extent_data(line) : nullptr;
    return data && line->list && obj_fast_paths_on() ? extent_facts_of_links(line, data) : 0;
}

// The walk of line_extent_invalidate, once its first tests found work;
// out of line, so that the tests that end most calls pay for none of the
// walk's frame and registers. A figure can reach one object along many
// paths; each is visited once.
[[gnu::noinline]] static void extent_invalidate_walk(FigObject* obj)
{
    if (extent_walk_of_meeting_lines(obj))
        return;
    SmallWalkRoom room;
    room.push(obj);
    while (room.depth > 0) {
        FigObject* o = room.stack[--room.depth];
        if (room.was_seen(o))
            continue;
        if (!room.fits(o)) {
            room.push(o);
            extent_walk_in_scratch(obj->list, room);
            return;
        }
        room.seen[room.seen_count++] = o;
        extent_walk_visit(o, room);
    }
    // The last found first, as the scratch's stack gives them back.
    while (room.trace_count > 0)
        obj_mark_changed(room.traces[--room.trace_count]);
}

void line_extent_invalidate(FigObject* obj)
{
    if (!obj)
        return;
    LineData* own = line_extent_data(obj);
    if (line_extent_is_live(own)) {
        if (obj->dependent_count == 0 && !line_extent_reaches_parents(obj)) {
            // The common case of a line with nothing on it needs no walk;
            // when nothing can stretch it, its lengths are its minimums
            // wherever it lies, and the extent stays valid.
            if (extent_is_stretched(obj, own))
                own->extent.valid = 0;
            return;
        }
        if (extent_facts(obj, own) & EXTENT_FACT_MEETING_LINES) {
            extent_walk_of_kept_meeting_lines(obj, own);
            return;
        }
    } else if (!line_extent_reaches_parents(obj) || line_extent_parents_settled(obj)) {
        return;
    }
    extent_invalidate_walk(obj);
}

// The update of a line built on lines: their extents first, without
// recursion (a chain of lines built on lines can be as long as the
// figure). Out of line, so that the common update keeps a small frame.
[[gnu::noinline]] static void extent_update_after_parents(FigObject* obj)
{
    struct Frame {
        FigObject* obj;
        int32_t next;
    };
    WorkStack<Frame> stack;
    stack.push(Frame{obj, 0});
    while (!stack.empty()) {
        Frame& f = stack.top();
        if (f.next < f.obj->parent_count) {
            FigObject* parent = f.obj->parents[f.next++];
            if (!(obj_kind_traits(parent->kind) & TRAIT_LINE))
                continue;
            LineData* pdata = obj_line_geometry(parent);
            if (pdata && extent_update_begins(parent, pdata) && !stack.push(Frame{parent, 0}))
                extent_update_finishes(parent, pdata);
            continue;
        }
        FigObject* done = stack.pop().obj;
        extent_update_finishes(done, obj_line_geometry(done));
    }
}

static_assert(kPointCoordOffsets.at[KIND_POINT_ON] >= 0 && kPointCoordOffsets.at[KIND_POINT_INTER] >= 0 &&
                  kPointCoordOffsets.at[KIND_BUILT_POINT] >= 0,
              "the points that lie on lines have coordinates in the table");

// A point on a line that its cover counts, brought up to date first as the
// general path's cover does: its coordinates, read in place (every point
// kind that lies on a line has them in the offsets' table), or null.
static inline const Vec2* covering_point(FigObject* d)
{
    if (!carries_point(d) || obj_value_source(d))
        return nullptr;
    if (!(d->up_to_date || obj_recompute(d)) || !d->defined)
        return nullptr;
    return reinterpret_cast<const Vec2*>(static_cast<const char*>(obj_kind_data(d)) + kPointCoordOffsets.at[d->kind]);
}

// The update of a line that only the points on it cover, with a live
// extent just marked valid: what extent_update_finishes finds for it.
static void extent_update_by_points(FigObject* line, LineData* data)
{
    const LineExtent& e = data->extent;
    if (!(line->dependent_marks & DEP_MARK_STRETCHER) || !(e.auto_start || e.auto_end)) {
        extent_lengths_from_cover(data, 0.0, 0.0);
        return;
    }
    CoverRange range;
    for (int32_t i = 0; i < line->dependent_count; ++i) {
        const Vec2* pos = covering_point(line->dependents[i]);
        if (!pos)
            continue;
        double t = 0.0;
        if (foot_parameter(data, pos, &t))
            range.add(t);
    }
    double before = 0.0, beyond = 0.0;
    overhang_from_cover(line, data, range, &before, &beyond);
    extent_lengths_from_cover(data, before, beyond);
}

void line_extent_update(FigObject* obj)
{
    LineData* data = line_extent_data(obj);
    if (!data || !extent_update_begins(obj, data))
        return;
    // Most lines stand on points alone, and most of those carry nothing
    // but points.
    if (extent_facts(obj, data) & EXTENT_FACT_POINTS_COVER)
        extent_update_by_points(obj, data);
    else if (has_line_parent(obj))
        extent_update_after_parents(obj);
    else
        extent_update_finishes(obj, data);
}

int line_extent_drag_end(int end, const Vec2* position, FigObject* line)
{
    LineData* data = obj_line_geometry(line);
    if (!data || !position)
        return 0;
    if (!((end == 1 && data->mode == GEO_LINE) || (end == 2 && (data->mode == GEO_LINE || data->mode == GEO_RAY))))
        return 0;
    Vec2 foot;
    double t = 0.0;
    if (geo_project_point_on_line(&data->p0, &data->p1, data->mode, position, &foot, &t, nullptr) != 1)
        return 0;
    double before = 0.0, beyond = 0.0;
    obj_line_overhang(line, &before, &beyond);
    if (end == 1) {
        double c = t < 0.0 ? length(sub(foot, data->p0)) : before;
        data->extent.min_start = std::fmax(c, EXTENT_MARGIN);
    } else {
        double c = std::fmax(beyond, EXTENT_MARGIN);
        if (end_measured_from_p1(line->kind)) {
            if (t > 1.0)
                c = length(sub(foot, data->p1));
        } else if (t > 0.0) {
            c = length(sub(foot, data->p0));
        }
        data->extent.min_end = std::fmax(c, EXTENT_MARGIN);
    }
    line_extent_invalidate(line);
    data->extent.valid = 0;
    if (line->kind == KIND_AXIS && line->parent_count == 1 && line->parents[0] &&
        line->parents[0]->kind == KIND_COORDSYS_1P) {
        FigObject* grid = obj_find_grid(line);
        int masked = 0;
        if (grid && fig_cb_object_masked(line->list, grid, &masked) == 1 && masked) {
            obj_mark_changed(grid);
            obj_recompute(grid);
        }
    }
    return 1;
}

int obj_line_overhang(FigObject* line, double* out_before, double* out_beyond)
{
    if (out_before)
        *out_before = 0.0;
    if (out_beyond)
        *out_beyond = 0.0;
    LineData* data = obj_line_geometry(line);
    if (!data || !out_before || !out_beyond)
        return 0;
    return line_overhang_of(line, data, out_before, out_beyond);
}

static int line_overhang_of(FigObject* line, const LineData* data, double* out_before, double* out_beyond)
{
    const LineExtent& e = data->extent;
    if (line->kind == KIND_AXIS)
        return 1;
    if (!e.enabled)
        return 0;
    if (!e.auto_start && !e.auto_end)
        return 1;
    CoverRange range;
    cover_dependents(line, data, &range);
    cover_own_construction(line, data, &range);
    overhang_from_cover(line, data, range, out_before, out_beyond);
    return 1;
}

// ---- Family operations ------------------------------------------------------------------------

int obj_line_compute(FigObject* obj)
{
    if (!obj)
        return 0;
    switch (obj->kind) {
    case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR:
    case KIND_AXIS: return obj_compute_line_by_direction(obj);
    case KIND_LINE_2P:
    case KIND_RAY_2P:
    case KIND_SEGMENT: return obj_compute_line_by_points(obj);
    case KIND_EDGE: return obj_compute_edge(obj);
    case KIND_BUILT_LINE: return obj_compute_built_line(obj);
    default: return 0;
    }
}

int obj_line_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    LineData* data = obj_line_geometry(obj);
    if (!data || !rect || !geom)
        return 0;
    geom->shape = data->mode;
    geom->unbounded = data->mode != GEO_SEGMENT;
    geom->values[0] = data->p0.x;
    geom->values[1] = data->p0.y;
    geom->values[2] = data->p1.x;
    geom->values[3] = data->p1.y;
    geom->values[4] = obj_is_coordsystem_axis(obj) ? 1.0 : 0.0;
    return obj_line_clip(rect, obj, 1, &geom->crossings);
}

int obj_line_meets_rect(FigObject* obj, const WorldRect* rect, int axis_margin)
{
    return obj_line_clip(rect, obj, axis_margin, nullptr);
}

int obj_line_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    return obj_check_line_parents(parents, count, kind, subtype);
}

int obj_line_copy_data(FigObject* dst, const FigObject* src)
{
    // The extent goes with the content option of the copy, not here.
    LineData* to = copy_line_shape(src, dst);
    if (!to)
        return 0;
    if (to->mode == GEO_SEGMENT)
        to->extent = LineExtent{};
    return 1;
}

int32_t obj_line_build_subtype(FigObject* obj)
{
    return obj && obj->kind == KIND_BUILT_LINE ? obj_line_geometry(obj)->subtype : 0;
}

// ---- Kernel services ----------------------------------------------------------------------------

int32_t obj_line_mode(FigObject* obj)
{
    const LineData* data = obj_line_geometry(obj);
    return data ? data->mode : -1;
}

bool obj_line_extent_is_enabled(FigObject* obj)
{
    const LineData* data = obj_line_geometry(obj);
    return data && data->extent.enabled != 0;
}

int32_t obj_line_edge_index(FigObject* obj)
{
    return obj && obj->kind == KIND_EDGE ? obj_line_geometry(obj)->edge_index : 0;
}

// An axis deleted on purpose takes its coordinate system and the system's
// other axes.
static int32_t line_delete_rule(FigObject* line, DeleteScan* scan, int32_t fate)
{
    if (fate != DELETE_GOES || !obj_is_coordsystem_axis(line))
        return fate;
    FigObject* cs = line->parents[0];
    delete_scan_select(scan, cs);
    FigObject* axes[4] = {};
    int32_t n = obj_coordsystem_axes_of(cs, axes, 4);
    for (int32_t i = 0; i < n; ++i)
        if (axes[i] != line)
            delete_scan_select(scan, axes[i]);
    return fate;
}

static int line_delete_keeps_parents(FigObject* line)
{
    return line->kind == KIND_BUILT_LINE && obj_line_build_subtype(line) == LN_PERP_BISECTOR_2P;
}

// ---- The line family's row -----------------------------------------------------------------

constexpr FamilyOps line_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_line_compute;
    ops.emit = obj_line_emit;
    ops.meets_rect = obj_line_meets_rect;
    ops.meets_quad = obj_line_meets_quad;
    ops.hit_part = obj_line_hit_part;
    ops.distance = obj_line_distance;
    ops.parents_valid = obj_line_parents_valid;
    ops.copy_data = obj_line_copy_data;
    ops.build_subtype = obj_line_build_subtype;
    ops.construction_parameter = obj_line_edge_index;
    ops.delete_rule = line_delete_rule;
    ops.delete_keeps_parents = line_delete_keeps_parents;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

int obj_get_line_direction(FigObject* obj, Vec2* out)
{
    if (!out || !acc_current(obj))
        return acc_fail(out);
    const LineData* line = obj_line_geometry(obj);
    if (obj->kind == KIND_LINE_POINT_DIR || obj->kind == KIND_RAY_POINT_DIR) {
        *out = line->direction;
        return 1;
    }
    if (obj->kind != KIND_AXIS || obj->parent_count < 1)
        return acc_fail(out);
    Vec2 axes[2];
    if (!obj_get_coordsystem_axes(obj->parents[0], &axes[0], &axes[1]))
        return acc_fail(out);
    *out = axes[line->axis_index == 0 ? 0 : 1];
    return 1;
}

// The axis vector becomes v measured in units of the axis vector's current
// length, so a unit vector turns the axis and keeps its unit, and a longer
// one stretches it.
static int set_axis_direction(FigObject* axis, Vec2 v)
{
    const LineData* line = obj_line_geometry(axis);
    Vec2 axes[2];
    if (!line || axis->parent_count < 1 || !obj_get_coordsystem_axes(axis->parents[0], &axes[0], &axes[1]))
        return 0;
    int which = line->axis_index == 0 ? 0 : 1;
    double scale = std::hypot(axes[which].x, axes[which].y);
    Vec2 scaled{v.x * scale, v.y * scale};
    return which == 0 ? obj_set_coordsystem_axes(axis, nullptr, &scaled)
                      : obj_set_coordsystem_axes(axis, &scaled, nullptr);
}

int obj_set_line_direction(FigObject* obj, const Vec2* vector, int32_t flags)
{
    if (!obj || !acc_finite(vector) || (vector->x == 0 && vector->y == 0))
        return 0;
    if (obj->kind != KIND_LINE_POINT_DIR && obj->kind != KIND_RAY_POINT_DIR && obj->kind != KIND_AXIS)
        return 0;
    Vec2 v = *vector;
    if ((flags & SET_ROUND_HALF) && !geo_snap_polar(0, 15, &v))
        return 0;
    if (obj->kind == KIND_AXIS)
        return set_axis_direction(obj, v);
    obj_line_geometry(obj)->direction = v;
    return acc_changed(obj);
}

int obj_get_line_point_and_direction(FigObject* obj, Vec2* out_point, Vec2* out_direction)
{
    const LineData* line = out_point && out_direction && acc_current(obj) ? obj_line_geometry(obj) : nullptr;
    if (!line)
        return acc_fail(out_point, out_direction);
    double dx = line->p1.x - line->p0.x;
    double dy = line->p1.y - line->p0.y;
    double length = std::hypot(dx, dy);
    if (!(length > 0) || !std::isfinite(length))
        return acc_fail(out_point, out_direction);
    *out_point = line->p0;
    *out_direction = Vec2{dx / length, dy / length};
    return 1;
}

int obj_get_line_points(FigObject* obj, Vec2* out_p0, Vec2* out_p1)
{
    const LineData* line = out_p0 && out_p1 && acc_current(obj) ? obj_line_geometry(obj) : nullptr;
    if (!line)
        return acc_fail(out_p0, out_p1);
    *out_p0 = line->p0;
    *out_p1 = line->p1;
    return 1;
}

int obj_is_line_or_ray(FigObject* obj)
{
    const LineData* line = acc_current(obj) ? obj_line_geometry(obj) : nullptr;
    return line && line->mode < 2 ? 1 : 0;
}

int obj_get_line_drawn_end(FigObject* obj, int32_t end, Vec2* out)
{
    if (!out || (end != 1 && end != 2) || !acc_current(obj) || !obj_line_geometry(obj))
        return acc_fail(out);
    if (!obj_line_extended_end(obj, out, end))
        return acc_fail(out);
    return 1;
}

int obj_get_line_shape(FigObject* obj, int32_t* out)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line)
        return acc_fail(out);
    if (out)
        *out = line->mode;
    return 1;
}

int obj_set_line_extended(FigObject* obj, int on)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line || line->mode >= 2)
        return 0;
    return line_extent_enable(obj, on ? 1 : 0);
}

int obj_extend_line_end(FigObject* obj, const Vec2* point, int32_t end)
{
    if (!acc_finite(point) || (end != 1 && end != 2) || !acc_current(obj) || !obj_line_geometry(obj))
        return 0;
    return line_extent_drag_end(end, point, obj) ? acc_changed(obj) : 0;
}

// ---- What the constructors ask ----------------------------------------------------------

int line_params_match(FigObject* candidate, int32_t kind, const BuildParams* params)
{
    int32_t value = -1;
    switch (kind) {
    case KIND_EDGE:
        return obj_edge_index(&value, candidate) && value == params->edge_index;
    case KIND_AXIS:
        return obj_line_get_index(&value, candidate) && value == params->axis_index;
    default:
        return -1;
    }
}

FigObject* line_end_point_parent(FigObject* line, int32_t index)
{
    switch (line ? line->kind : 0) {
    case KIND_LINE_POINT_DIR:
    case KIND_LINE_2P:
    case KIND_RAY_POINT_DIR:
    case KIND_RAY_2P:
    case KIND_SEGMENT:
    case KIND_VECTOR_2P:
    case KIND_VECTOR_POINT_2V: {
        FigObject* p = obj_parent_at(line, index);
        return obj_is_point(p) ? p : nullptr;
    }
    default:
        return nullptr;
    }
}

int line_is_plain_segment(const FigObject* obj)
{
    return obj && obj->kind == KIND_SEGMENT ? 1 : 0;
}
