// Turning and flipping whole shapes with the pointer.

#include "kernel/figure_rotation.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_traverse.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

// Tested in fig_polygon_vertices_free alone: a polygon with this bit set is refused before any of
// its vertices is looked at.
constexpr uint32_t kStateTopBit = 0x80000000u;
constexpr int32_t kLineShapeSegment = 2;

// The objects that turn together: the leaf members of the object's
// outermost group, or the object alone. Owned by the caller (mem_free);
// false when memory runs out.
bool turning_set(FigObject* obj, FigObject*** out, int32_t* out_count)
{
    *out = nullptr;
    *out_count = 0;
    // Holds the composites still to be opened. An object without an outermost owner leaves the
    // stack empty, so the walk is skipped and the object alone is returned at the end.
    WorkStack<FigObject*> pending;
    FigObject* owner = obj_get_outermost_owner(obj);
    if (owner && !pending.push(owner))
        return false;
    while (!pending.empty()) {
        FigObject* composite = pending.pop();
        int32_t count = 0;
        FigObject** members = obj_get_members(composite, &count);
        // Members are pushed last first, so that leaves come out in order.
        for (int32_t i = count - 1; i >= 0; --i) {
            FigObject* m = members[i];
            // A composite with members waits on the stack for its turn, while one without members
            // falls through and is kept as a leaf.
            if (obj_is_composite(m) && obj_get_member_count(m) > 0) {
                if (!pending.push(m)) {
                    mem_free_and_null(out);
                    return false;
                }
                continue;
            }
            // The result goes into its own variable because *out must still name the old block
            // when growing fails and that block has to be freed.
            void* larger = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(*out_count + 1), *out);
            if (!larger) {
                mem_free_and_null(out);
                *out_count = 0;
                return false;
            }
            *out = static_cast<FigObject**>(larger);
            (*out)[(*out_count)++] = m;
        }
    }
    // With no leaf gathered, for want of a group or of members in it, the object itself becomes a
    // set of one. It is copied to the heap so that the caller frees either result in the same way.
    if (*out_count > 0)
        return true;
    *out = static_cast<FigObject**>(mem_dup(&obj, sizeof(obj)));
    *out_count = *out ? 1 : 0;
    return *out != nullptr;
}

bool is_segment_like(FigObject* obj)
{
    int32_t shape = -1;
    return obj_has_line(obj) && obj_get_line_shape(obj, &shape) && shape == kLineShapeSegment;
}

// The point one element of the turning set contributes: 1 and the point,
// 0 when it contributes none, -1 when the whole centre fails.
int contribution(FigObject* obj, Vec2* out)
{
    if (obj_is_polygon(obj)) {
        // The vertex mean stands in where the centroid call fails. The -1 makes
        // fig_rotation_center give up rather than average the remaining shapes.
        if (obj_get_polygon_centroid(obj, out) || obj_get_polygon_vertex_mean(obj, out))
            return 1;
        return -1;
    }
    if (!is_segment_like(obj))
        return 0;
    Vec2 a = {}, b = {};
    // The first point goes straight to out and b is dropped, so a vector counts by its tail. This
    // test must stay ahead of the line case below, which would take the midpoint instead.
    if (obj_is_vector(obj))
        return obj_get_vector_points(obj, out, &b) ? 1 : 0;
    // A segment counts by its midpoint: ends (0, 0) and (4, 2) give (2, 1).
    if (!obj_get_line_points(obj, &a, &b))
        return 0;
    *out = Vec2{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
    return 1;
}

// Whether the pointer may turn the object: free rotation on, the object
// neither move-locked in force nor a template, and its defining points
// free.
bool rotatable(Figure* fig, FigObject* obj)
{
    if (!fig->free_rotation_mode || fig_is_move_locked(fig, obj) || (obj->state & STATE_TEMPLATE))
        return false;
    if (obj_is_polygon(obj))
        return fig_polygon_vertices_free(fig, obj) == 1;
    if (!is_segment_like(obj) || obj->parent_count != 2)
        return false;
    // Both ends must be free points, because turning a segment means moving the two points it is
    // built on.
    for (int32_t i = 0; i < 2; ++i)
        if (!obj_is_free_point(obj->parents[i]))
            return false;
    return true;
}

double distance(const Vec2& a, const Vec2& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

Vec2 unit_towards(const Vec2& from, const Vec2& to)
{
    double d = distance(from, to);
    // Coinciding points give the zero vector instead of a division by zero. In straight_vertex the
    // dot product is then 0, so such a vertex still passes for a corner.
    return d > 0.0 ? Vec2{(to.x - from.x) / d, (to.y - from.y) / d} : Vec2{0.0, 0.0};
}

// A vertex where the outline goes straight on is no corner to turn by.
bool straight_vertex(const Vec2* v, int32_t count, int32_t i)
{
    // The outline is closed, so the neighbours wrap round: with 4 vertices, vertex 0 looks at 3
    // and 1. Adding count before the modulo keeps the index from going negative.
    Vec2 u = unit_towards(v[i], v[(i + count - 1) % count]);
    Vec2 w = unit_towards(v[i], v[(i + 1) % count]);
    double dot = u.x * w.x + u.y * w.y;
    double cross = u.x * w.y - u.y * w.x;
    // Opposite unit directions have dot -1 and cross 0. The dot test is needed because a spike
    // that folds back on itself also has cross 0, but dot 1, and stays a corner.
    return dot < 0.0 && std::fabs(cross) < 1e-8;
}

}  // namespace

int fig_polygon_vertices_free(Figure* fig, FigObject* polygon)
{
    if (!fig || !polygon)
        return 0;
    int32_t first = obj_polygon_first_vertex_parent(polygon);
    if (first < 0)
        return 0;
    if (polygon->state & kStateTopBit)
        return 0;
    for (int32_t i = first; i < polygon->parent_count; ++i) {
        FigObject* vertex = polygon->parents[i];
        if (!obj_is_free_point(vertex))
            return 0;
        if (fig_move_locks_in_force(fig, vertex) && fig_walk_finds_move_lock(fig, vertex))
            return 0;
    }
    FigObject* uniform = nullptr;
    for (int32_t i = 0; i < polygon->dependent_count; ++i)
        if (fig_find_uniform_descendant(polygon->dependents[i], fig, &uniform))
            return 0;
    return 1;
}

int fig_flip_polygon(Figure* fig, FigObject* obj, int vertical)
{
    if (!fig || !obj)
        return 0;
    FigObject** set = nullptr;
    int32_t count = 0;
    if (!turning_set(obj, &set, &count))
        return 0;
    Vec2 c = {};
    // The checks finish before the first point moves: the centre must exist and each member must
    // pass as a polygon with free vertices, so a group that also holds a segment is not flipped at
    // all.
    bool ready = fig_rotation_center(obj, fig, &c) == 1;
    for (int32_t i = 0; ready && i < count; ++i)
        ready = fig_polygon_vertices_free(fig, set[i]) == 1;
    int moved = 0;
    if (ready) {
        // Two points fix the mirror line. With centre (3, 2) and vertical set, the line runs
        // through (3, 2) and (3, 3), and a point at (5, 2) lands on (1, 2).
        Vec2 other = vertical ? Vec2{c.x, c.y + 1.0} : Vec2{c.x + 1.0, c.y};
        bool failed = false;
        for (int32_t i = 0; i < count && !failed; ++i) {
            // The parents are walked from index 0, not from the first vertex; one that yields no
            // point is skipped without failing the flip.
            for (int32_t j = 0; j < set[i]->parent_count && !failed; ++j) {
                Vec2 p = {};
                if (!obj_get_point(set[i]->parents[j], &p))
                    continue;
                failed = geo_reflect_points(&other, &c, 1, &p) != 1 || obj_move_point(set[i]->parents[j], &p, 0) != 1;
                // Once raised, moved stays raised, so the answer can be 1 although a later vertex
                // stopped both loops.
                moved |= failed ? 0 : 1;
            }
        }
    }
    mem_free(set);
    return moved;
}

int fig_rotation_center(FigObject* obj, Figure* fig, Vec2* centre)
{
    if (centre)
        *centre = Vec2{0.0, 0.0};
    if (!obj || !fig || !centre)
        return 0;
    FigObject** set = nullptr;
    int32_t count = 0;
    if (!turning_set(obj, &set, &count))
        return 0;
    double sx = 0.0, sy = 0.0;
    int32_t contributed = 0;
    bool failed = false;
    for (int32_t i = 0; i < count && !failed; ++i) {
        Vec2 p = {};
        int answer = contribution(set[i], &p);
        failed = answer < 0;
        // Contributions weigh the same whatever the size of the shape: centroids (0, 0) and (4, 2)
        // average to (2, 1).
        if (answer == 1) {
            sx += p.x;
            sy += p.y;
            ++contributed;
        }
    }
    mem_free(set);
    if (failed || contributed == 0)
        return 0;
    *centre = Vec2{sx / contributed, sy / contributed};
    return 1;
}

int fig_rotation_angle(Figure* fig, FigObject* obj, double* angle)
{
    if (angle)
        *angle = 0.0;
    if (!fig || !obj || !angle || !rotatable(fig, obj))
        return 0;
    Vec2 c = {}, p = {};
    if (!fig_rotation_center(obj, fig, &c))
        return 0;
    // A polygon turns about its first vertex, a segment about its second end.
    FigObject* reference = obj_parent_at(obj, obj_polygon_first_vertex_parent(obj) == 0 ? 0 : 1);
    if (!obj_is_point(reference) || !obj_get_point(reference, &p))
        return 0;
    // A point level with the centre and to its right marks the zero direction; its distance of 2
    // has no influence on the angle.
    Vec2 along = {c.x + 2.0, c.y};
    double a = 0.0;
    if (geo_oriented_angle(&along, &a, &c, &p) < 0)
        return 0;
    *angle = a;
    return 1;
}

int fig_in_rotation_zone(FigObject* obj, Figure* fig, const Vec2* pointer, const Vec2* centre)
{
    if (!obj || !fig || !pointer || !centre)
        return 0;
    Vec2 ends[2] = {};
    const Vec2* vertices = nullptr;
    int32_t count = 0;
    bool closed = obj_is_polygon(obj);
    if (closed) {
        vertices = obj_get_polygon_points(obj, &count);
    } else if (is_segment_like(obj) && obj_get_line_points(obj, &ends[0], &ends[1])) {
        vertices = ends;
        count = 2;
    }
    if (!vertices || count < 1)
        return 0;
    bool piece = closed && (obj->state & (STATE_TANGRAM | STATE_BLOCK_PATTERN));
    // Close to the centre a small pointer step would mean a large change of angle.
    if (distance(*pointer, *centre) <= 0.5)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        double d = distance(*pointer, vertices[i]);
        // On a plain shape's vertex itself the drag moves the vertex.
        if (!piece && d <= 0.1)
            continue;
        // A vertex 1.6 from the centre gets a radius of 0.4. One at 0.8 would get 0.2 and is
        // raised to 0.25; one at 6 would get 1.5 and is cut to 0.5, or to 1.0 for a piece.
        double r = std::fmax(0.25, std::fmin(piece ? 1.0 : 0.5, 0.25 * distance(*centre, vertices[i])));
        if (d > r)
            continue;
        // A straight vertex does not end the search, since the pointer may also lie in the zone of
        // a later one. The ends of a segment need no corner test.
        if (!closed || !straight_vertex(vertices, count, i))
            return 1;
    }
    return 0;
}
