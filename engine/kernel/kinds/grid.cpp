// Grids (kind 59): a rectangular region of one coordinate system, its
// record, its corners and its picking geometry.

#include "kernel/kinds/grid.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/coordsys_access.h"
#include "kernel/delete_selection.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/geo_vec.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/object.h"
#include "kernel/util.h"

using namespace geo_vec;

namespace {

// Position (2, 10), width 4 and height 3 give (2, 10), (2, 7), (6, 7), (6, 10). The callers join
// corner i to corner (i + 1) mod 4 to get the sides, so clipping, hit indexes and distance all
// depend on this order.
void grid_corners_of(const GridData* g, Vec2* c)
{
    c[0] = g->position;
    c[1] = {g->position.x, g->position.y - g->height};
    c[2] = {g->position.x + g->width, g->position.y - g->height};
    c[3] = {g->position.x + g->width, g->position.y};
}

// Both sizes have to be exactly 0. With just one of them 0 the grid is a bounded line, two of
// whose sides are single points.
bool grid_is_unbounded(const GridData* g)
{
    return g->width == 0.0 && g->height == 0.0;
}

// The grid of a degenerate coordinate system collapses to a segment.
bool grid_degenerate_segment(FigObject* grid, Vec2* a, Vec2* b)
{
    FigObject* cs = obj_get_coordsystem(grid);
    // The end points can be relied on after a true answer alone: the last call fills them, and it
    // is skipped when there is no system or the system is not degenerate.
    return cs && obj_coordsystem_is_degenerate(cs) && obj_coordsystem_degenerate_segment(cs, a, b);
}

// Clips one side of the grid to the rectangle as a segment. A side of zero
// length (a grid of zero width or height) is its point: it meets the
// rectangle when that point lies in it.
int clip_side(const Vec2* a, const Vec2* b, const WorldRect* rect, GeoCrossings* piece)
{
    Vec2 lo = {rect->x_min, rect->y_min};
    Vec2 hi = {rect->x_max, rect->y_max};
    if (a->x == b->x && a->y == b->y) {
        if (geo_point_in_box(a, &lo, &hi) != 1)
            return 0;
        if (piece) {
            *piece = GeoCrossings{};
            // The point is reported as a piece with two equal ends, because
            // obj_grid_meets_rect_clip stores a piece when its count is 2.
            piece->count = 2;
            piece->points[0] = *a;
            piece->points[1] = *a;
            piece->params[1] = 1.0;
        }
        return 1;
    }
    return geo_clip_line_to_rect(GEO_SEGMENT, a, &lo, b, &hi, piece);
}

int point_in_corners(const Vec2* p, const Vec2* corners)
{
    int inside = 0;
    return geo_point_in_polygon(p, corners, 4, 0, &inside) == 1 && inside;
}

// Nearest point of the closed outline of four corners: each side in turn,
// in frame coordinates while a frame is active; a foot at the end of a side
// is left to the start of the next one, and the first of equal distances
// wins. 1 with the distance; 0 when no side gives a candidate.
int outline_distance(const Vec2* corners, const Vec2* point, double* out)
{
    Vec2 v[4];
    Vec2 p = *point;
    // Corners and point go through the same conversion, so the distance is measured in one set of
    // coordinates. A failed conversion gives 0 and leaves the output as it was.
    bool framed = geo_frame_active();
    for (int i = 0; i < 4; ++i) {
        v[i] = corners[i];
        if (framed && !geo_to_frame_in_place(&v[i]))
            return 0;
    }
    if (framed && !geo_to_frame_in_place(&p))
        return 0;
    bool found = false;
    double best = 0.0;
    for (int i = 0; i < 4; ++i) {
        Vec2 a = v[i], b = v[(i + 1) % 4];
        Vec2 e = sub(b, a);
        double m = dot(e, e);
        double s = 0.0;
        double dist;
        // Dividing by the squared length of such a side would be a division by zero. s stays 0
        // here, so the single point still counts as a candidate.
        if (m == 0.0) {
            dist = length(sub(p, a));
        } else {
            // s is the foot's position along the side, held between 0 and 1. For corners (0, 4),
            // (0, 0), (4, 0), (4, 4) and the point (6, 2) with no frame active, side 0 gives s 0.5
            // and distance 6, side 1 gives 1.5 cut to 1 and is passed over, side 2 gives 0.5 and
            // distance 2, side 3 gives -0.5 raised to 0 and about 2.83. The result is 2.
            s = dot(sub(p, a), e) / m;
            s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
            dist = length(sub(p, add(a, scale(e, s))));
        }
        // Skipping a foot at the end loses nothing: the next side starts at that same corner, so
        // its own nearest point is at least as close.
        if (s < 1.0 && (!found || dist < best)) {
            best = dist;
            found = true;
        }
    }
    if (!found)
        return 0;
    *out = best;
    return 1;
}

}  // namespace

// ---- Grids -----------------------------------------------------------------------

GridData* obj_grid_data(FigObject* obj)
{
    return obj_is_grid(obj) ? static_cast<GridData*>(obj_family_data(obj)) : nullptr;
}

int obj_init_grid_data(FigObject* obj)
{
    // A zeroed record has width and height 0, so a newly initialized grid counts as unbounded
    // until it gets a size.
    GridData* data = obj_grid_data(obj);
    if (!data)
        return 0;
    *data = GridData{};
    return 1;
}

int obj_set_grid_position_data(FigObject* obj, const Vec2* position)
{
    // The position is stored here without a test that it is finite and without reporting a change;
    // obj_set_grid_position adds both.
    GridData* data = obj_grid_data(obj);
    if (!data || !position)
        return 0;
    data->position = *position;
    return 1;
}

int obj_grid_position_data(FigObject* obj, Vec2* out_position)
{
    if (out_position)
        *out_position = Vec2{};
    GridData* data = obj_grid_data(obj);
    if (!data || !out_position)
        return 0;
    *out_position = data->position;
    return 1;
}

int obj_set_grid_size_data(FigObject* obj, double width, double height, int at_least_one)
{
    GridData* data = obj_grid_data(obj);
    if (!data)
        return 0;
    if (at_least_one) {
        // A width of -3 becomes 1 and 7.5 stays 7.5. This form of the comparison also turns a NaN
        // into 1, since NaN > 1.0 is false.
        width = width > 1.0 ? width : 1.0;
        height = height > 1.0 ? height : 1.0;
    }
    data->width = width;
    data->height = height;
    return 1;
}

int obj_grid_size_data(FigObject* obj, double* out_width, double* out_height)
{
    if (out_width)
        *out_width = 0.0;
    if (out_height)
        *out_height = 0.0;
    GridData* data = obj_grid_data(obj);
    if (!data || !out_width || !out_height)
        return 0;
    *out_width = data->width;
    *out_height = data->height;
    return 1;
}

int obj_grid_corner_points(FigObject* obj, Vec2* out_corners)
{
    GridData* data = obj_grid_data(obj);
    if (!out_corners)
        return 0;
    if (!data) {
        for (int i = 0; i < 4; ++i)
            out_corners[i] = Vec2{};
        return 0;
    }
    grid_corners_of(data, out_corners);
    return 1;
}

int obj_grid_meets_rect_clip(FigObject* obj, const WorldRect* rect, GeoCrossings* clip)
{
    if (clip)
        *clip = GeoCrossings{};
    GridData* data = obj_grid_data(obj);
    if (!data || !rect)
        return 0;
    // Tested ahead of the corners, which all coincide when both sizes are 0 and would reduce the
    // grid to one point. The clip record stays empty.
    if (grid_is_unbounded(data))
        return 1;
    Vec2 a, b;
    if (grid_degenerate_segment(obj, &a, &b))
        return clip_side(&a, &b, rect, clip) == 1 ? 1 : 0;
    Vec2 c[4];
    grid_corners_of(data, c);
    int met = 0;
    for (int i = 0; i < 4; ++i) {
        GeoCrossings piece;
        int r = clip_side(&c[i], &c[(i + 1) % 4], rect, clip ? &piece : nullptr);
        // An error on a later side also discards a piece stored by an earlier one, so this 0 comes
        // with an empty record.
        if (r < 0) {
            if (clip)
                *clip = GeoCrossings{};
            return 0;
        }
        if (r != 1)
            continue;
        if (!clip)
            return 1;
        met = 1;
        // A side can meet the rectangle without giving a two-ended piece. It still counts as met,
        // but the record keeps what it had.
        if (piece.count == 2)
            *clip = piece;
    }
    // Past this line there is a record and no side met the rectangle, so the rectangle lies either
    // wholly inside the grid or wholly outside it. Without a record, a rectangle inside a bounded
    // grid has already answered 0 here.
    if (met || !clip)
        return met;
    const Vec2 rc[4] = {{rect->x_min, rect->y_min}, {rect->x_max, rect->y_min}, {rect->x_max, rect->y_max},
                        {rect->x_min, rect->y_max}};
    for (const Vec2& p : rc)
        if (!point_in_corners(&p, c))
            return 0;
    return 1;
}

int obj_grid_emit(FigObject* obj, const WorldRect* /*rect*/, ObjGeometry* geom)
{
    GridData* data = obj_grid_data(obj);
    if (!data || !geom)
        return 0;
    Vec2 c[4];
    grid_corners_of(data, c);
    if (!obj_geometry_take_corners(geom, c))
        return 0;
    // An unbounded grid still passes four corners, all equal to its position, so a reader has to
    // look at the shape before using them as an outline.
    geom->shape = grid_is_unbounded(data) ? 1 : 0;
    geom->unbounded = geom->shape;
    geom->values[0] = data->position.x;
    geom->values[1] = data->position.y;
    geom->values[2] = data->width;
    geom->values[3] = data->height;
    return 1;
}

int obj_grid_meets_rect(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return obj_grid_meets_rect_clip(obj, rect, nullptr);
}

int obj_grid_meets_quad(FigObject* obj, const Vec2* quad, int /*axis_margin*/)
{
    GridData* data = obj_grid_data(obj);
    if (!data || !quad)
        return 0;
    Vec2 c[4];
    grid_corners_of(data, c);
    for (int i = 0; i < 4; ++i)
        if (point_in_corners(&c[i], quad))
            return 1;
    for (int i = 0; i < 4; ++i)
        if (geo_line_meets_quad(&c[i], &c[(i + 1) % 4], GEO_SEGMENT, &quad[0], &quad[1], &quad[2], &quad[3]) == 1)
            return 1;
    return 0;
}

int obj_grid_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    if (hit)
        *hit = HitPart{};
    GridData* data = obj_grid_data(obj);
    if (!data || !rect || !hit)
        return 0;
    Vec2 a, b;
    if (grid_degenerate_segment(obj, &a, &b)) {
        if (clip_side(&a, &b, rect, nullptr) != 1)
            return 0;
        hit->part = GRID_HIT_INSIDE;
        return 1;
    }
    Vec2 lo = {rect->x_min, rect->y_min};
    Vec2 hi = {rect->x_max, rect->y_max};
    Vec2 c[4];
    grid_corners_of(data, c);
    int32_t index = 0;
    // The outline is asked first, so a rectangle over a corner or side reports that part even when
    // its centre lies inside the grid. An answer of 1 means a corner, another non-zero one a side.
    if (int caught = geo_quad_outline_in_box(c, &lo, &hi, &index)) {
        hit->part = caught == 1 ? GRID_HIT_CORNER : GRID_HIT_SIDE;
        hit->index1 = index;
        return 1;
    }
    // The outline missed the rectangle, so the whole rectangle is on one side of it and the centre
    // decides for all of it.
    Vec2 centre = {(rect->x_min + rect->x_max) / 2.0, (rect->y_min + rect->y_max) / 2.0};
    if (point_in_corners(&centre, c)) {
        hit->part = GRID_HIT_INSIDE;
        return 1;
    }
    return 0;
}

int obj_grid_distance(FigObject* obj, Vec2 point, double* distance)
{
    if (distance)
        *distance = 0.0;
    GridData* data = obj_grid_data(obj);
    if (!data || !distance)
        return 0;
    Vec2 c[4];
    grid_corners_of(data, c);
    // This measures to the outline even from inside: with no frame active, the middle of a 4 by 4
    // grid is at distance 2, not 0.
    return outline_distance(c, &point, distance);
}

int obj_grid_copy_data(FigObject* dst, const FigObject* src)
{
    GridData* to = obj_grid_data(dst);
    GridData* from = obj_grid_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    to->position = from->position;
    to->width = from->width;
    to->height = from->height;
    return 1;
}

int obj_grid_free_data(FigObject* obj)
{
    // GridData holds plain numbers and owns no memory, so freeing comes down to zeroing it.
    return obj_init_grid_data(obj);
}

// ---- The grid family's row ---------------------------------------------------------------

// A grid is hidden while its coordinate system still shows an axis; with
// none left showing, the system goes and the grid with it.
int32_t obj_grid_delete_rule(FigObject* grid, DeleteScan* scan, int32_t fate)
{
    if (delete_scan_taken(scan, grid))
        return fate;
    FigObject* cs = obj_parent_at(grid, 0);
    FigObject* axes[4] = {};
    int32_t n = obj_coordsystem_axes_of(cs, axes, 4);
    // An axis that is already hidden and one that this scan is going to hide count alike as not
    // showing. With one axis hidden and the other showing, the grid is hidden and the system
    // stays.
    for (int32_t i = 0; i < n; ++i)
        if (!delete_scan_hidden(scan, axes[i]) && !delete_scan_to_hide(scan, axes[i]))
            return DELETE_HIDDEN;
    // Also reached when no axes were found and the loop had nothing to look at. If the parent is
    // no coordinate system there is nothing to take along, so the grid is just hidden.
    if (!obj_is_coordsystem(cs))
        return DELETE_HIDDEN;
    delete_scan_take(scan, cs);
    return DELETE_GOES;
}

// A grid of a system by three points names its system's construction.
constexpr const char* kGridRelationKeys[] = {"relation_grid_by_three_points", nullptr};

static const char* grid_relation_key(FigObject* obj)
{
    bool three_points = obj->kind == KIND_GRID && obj->parent_count > 0 && obj->parents[0] &&
                        obj->parents[0]->kind == KIND_COORDSYS_3P;
    return three_points ? kGridRelationKeys[0] : nullptr;
}

constexpr FamilyOps grid_family_ops = [] {
    FamilyOps ops = {};
    ops.emit = obj_grid_emit;
    ops.meets_rect = obj_grid_meets_rect;
    ops.meets_quad = obj_grid_meets_quad;
    ops.hit_part = obj_grid_hit_part;
    ops.distance = obj_grid_distance;
    ops.copy_data = obj_grid_copy_data;
    ops.free_data = obj_grid_free_data;
    ops.delete_rule = obj_grid_delete_rule;
    ops.relation_key = grid_relation_key;
    // Lists what grid_relation_key can return, closed by a null entry.
    ops.relation_keys = kGridRelationKeys;
    return ops;
}();

// ---- Typed accessors ----------------------------------------------------------------------

int obj_set_grid_position(FigObject* obj, const Vec2* position)
{
    // The tests run left to right with the store last, so a refused position neither alters the
    // record nor reports a change.
    if (!obj_grid_data(obj) || !acc_finite(position) || !obj_set_grid_position_data(obj, position))
        return 0;
    return acc_changed(obj);
}

// A corner dragged past the opposite one asks for a negative size, which
// the raise to at least 1 turns into the smallest grid.
static bool grid_size_ok(double width, double height, int at_least_one)
{
    // Negative sizes pass because the raise to 1 follows. Infinity has to be refused here, since
    // that raise would keep it.
    if (at_least_one)
        return std::isfinite(width) && std::isfinite(height);
    return acc_size_ok(width, height);
}

int obj_set_grid_size(FigObject* obj, double width, double height, int at_least_one)
{
    if (!obj_grid_data(obj) || !grid_size_ok(width, height, at_least_one) ||
        !obj_set_grid_size_data(obj, width, height, at_least_one))
        return 0;
    return acc_changed(obj);
}

// ---- Typed accessors ----------------------------------------------------------------------

// An axis or a grid stands for its coordinate system here.
FigObject* obj_find_grid(FigObject* obj)
{
    FigObject* system = obj_get_coordsystem(obj);
    FigObject* holder = system ? system : obj;
    if (!holder)
        return nullptr;
    for (int32_t i = 0; i < holder->dependent_count; ++i)
        if (obj_is_grid(holder->dependents[i]))
            return holder->dependents[i];
    return nullptr;
}

int obj_get_grid_position(FigObject* grid, Vec2* out_position)
{
    if (out_position)
        *out_position = Vec2{};
    // Unlike obj_grid_position_data, this refuses a grid that is not defined, so a position left
    // in its record is not handed out.
    if (!out_position || !obj_is_grid(grid) || !obj_is_defined(grid))
        return 0;
    return obj_grid_position_data(grid, out_position);
}

int obj_get_grid_size(FigObject* grid, double* out_width, double* out_height)
{
    if (out_width)
        *out_width = 0.0;
    if (out_height)
        *out_height = 0.0;
    if (!out_width || !out_height || !obj_is_grid(grid) || !obj_is_defined(grid))
        return 0;
    return obj_grid_size_data(grid, out_width, out_height);
}

int obj_get_grid_corners(FigObject* grid, Vec2* out_corners)
{
    if (!out_corners)
        return 0;
    // The same test for a defined grid as in the getters above; the corners are zeroed so that the
    // array keeps no earlier contents.
    if (!obj_is_grid(grid) || !obj_is_defined(grid)) {
        for (int i = 0; i < 4; ++i)
            out_corners[i] = Vec2{};
        return 0;
    }
    return obj_grid_corner_points(grid, out_corners);
}
