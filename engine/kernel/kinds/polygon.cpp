// Polygons by points, regular polygons and stars, and images of polygons.
#include "kernel/kinds/polygon.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/construct_match.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/geometry/geo_triangulate.h"
#include "kernel/kinds/image_points.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

// Gates the cast in obj_polygon_data. The records of regular and built polygons both start with
// their PolygonData, so one cast serves them all; a new kind may be added here only if its record
// does the same.
bool polygon_kind(int32_t kind)
{
    return kind == KIND_POLYGON || kind == KIND_REGULAR_POLYGON || kind == KIND_BUILT_POLYGON ||
           kind == KIND_MACRO_POLYGON;
}

// The record of a polygon with more than two vertices, else null.
PolygonData* usable(FigObject* obj)
{
    PolygonData* d = obj_polygon_data(obj);
    // Looks at the stored vertices alone. Whether the object is currently defined is not asked
    // here; current_polygon adds that test for the typed accessors.
    return d && d->vertices && d->count > 2 ? d : nullptr;
}

bool image_parents_fit(FigObject* const* p, int32_t count, int32_t subtype)
{
    return obj_image_parents_fit(p, count, BLOCK_POLYGON, subtype) && obj_is_polygon(p[0]);
}

// Moves the copied vertices as the image's transform says.
bool transform_vertices(FigObject* const* p, int32_t subtype, PolygonData* d)
{
    // Works in place, so d must already hold a private copy of the source's vertices. A failure
    // can leave them partly prepared; the caller then reports the image as undefined.
    Vec2 a{}, b{};
    double value = 0.0;
    switch (subtype) {
    case SUB_POLYGON_CENTRAL_SYMMETRY:
        return obj_point_position(p[1], &a) && geo_central_symmetry(&a, d->count, d->vertices) == 1;
    case SUB_POLYGON_AXIAL_SYMMETRY: {
        const LineData* axis = obj_line_geometry(p[1]);
        // The two axis points may go in either order, since a reflection is the same whichever way
        // its line runs.
        return axis && geo_reflect_points(&axis->p1, &axis->p0, d->count, d->vertices) == 1;
    }
    case SUB_POLYGON_TRANSLATE_VECTOR: {
        const LineData* v = obj_line_geometry(p[1]);
        // The translation helper takes the end before the start, so the vector's p1 precedes its
        // p0, just as the two-point case passes b (to) before a (from). Swapping them would move
        // the polygon the opposite way.
        return v && geo_translate_by_points(&v->p1, &v->p0, d->count, d->vertices) == 1;
    }
    case SUB_POLYGON_TRANSLATE_2P:
        return obj_point_position(p[1], &a) && obj_point_position(p[2], &b) &&
               geo_translate_by_points(&b, &a, d->count, d->vertices) == 1;
    case SUB_POLYGON_ROTATE:
        // The number gives degrees unless its unit is radians.
        if (!obj_point_position(p[1], &a) || !obj_number_parameter(p[2], 1, &value))
            return false;
        // A zero angle skips the rotation, so the image keeps the source's coordinates bit for bit
        // instead of picking up rounding.
        return value == 0.0 || geo_rotate_points(&a, d->count, d->vertices, value) == 1;
    case SUB_POLYGON_DILATE:
        return obj_point_position(p[1], &a) && obj_number_parameter(p[2], 0, &value) &&
               geo_dilate_points(value, d->count, &a, d->vertices) == 1;
    default:
        return false;
    }
}

// One infinite or NaN coordinate rejects the whole polygon. Finite input can still overflow in a
// transform: a ratio of 1e200 on a coordinate of 1e200 gives infinity.
bool finite_vertices(const PolygonData* d)
{
    for (int32_t i = 0; i < d->count; ++i)
        if (!std::isfinite(d->vertices[i].x) || !std::isfinite(d->vertices[i].y))
            return false;
    return true;
}

}  // namespace

// ---- Records ---------------------------------------------------------------------

PolygonData* obj_polygon_data(FigObject* obj)
{
    return obj && polygon_kind(obj->kind) ? static_cast<PolygonData*>(obj_family_data(obj)) : nullptr;
}

int obj_check_polygon_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    // Runs before the switch because the cases below read the entries of the parent array.
    if (!obj_parents_present(parents, count))
        return 0;
    switch (kind) {
    case KIND_POLYGON: return count >= 3 && obj_distinct_points(parents, count);
    case KIND_REGULAR_POLYGON: return count == 2 && obj_distinct_points(parents, 2);
    case KIND_BUILT_POLYGON: return image_parents_fit(parents, count, subtype);
    case KIND_MACRO_POLYGON: return obj_macro_instance_parents_fit(parents, count);
    default: return 0;
    }
}

int obj_polygon_alloc_vertices(FigObject* obj)
{
    if (!obj)
        return 0;
    // The size comes from the construction: the parent count here, the record's own count for a
    // regular polygon, which must therefore be set beforehand. An image gets its array later, when
    // obj_copy_polygon_data copies its source.
    if (obj->kind == KIND_POLYGON)
        return polygon_data_reserve(obj_polygon_data(obj), obj->parent_count);
    if (obj->kind == KIND_REGULAR_POLYGON) {
        RegularPolygonData* r = static_cast<RegularPolygonData*>(obj_family_data(obj));
        return polygon_data_reserve(&r->polygon, r->count);
    }
    return 0;
}

int obj_copy_polygon_data(PolygonData* dst, const PolygonData* src)
{
    if (!dst || !src)
        return 0;
    // An array of another length is dropped first, so the reservation below starts from an empty
    // record instead of one whose count disagrees with the source.
    if (dst->count != src->count) {
        std::free(dst->vertices);
        dst->vertices = nullptr;
        dst->count = 0;
    }
    if (!src->vertices || polygon_data_reserve(dst, src->count) != 1 || dst->count != src->count) {
        polygon_data_free(dst);
        return 0;
    }
    std::memcpy(dst->vertices, src->vertices, static_cast<size_t>(src->count) * sizeof(Vec2));
    dst->convex = src->convex;
    dst->regular = src->regular;
    dst->regular_count = src->regular_count;
    dst->regular_step = src->regular_step;
    // The triangles still describe the old vertices, so they are marked stale and
    // obj_polygon_tessellate rebuilds them on the next request.
    polygon_data_changed(dst);
    return 1;
}

// ---- Computations ---------------------------------------------------------------

int obj_compute_polygon(FigObject* obj)
{
    if (!obj || obj->kind != KIND_POLYGON || obj->parent_count <= 2)
        return 0;
    PolygonData* d = obj_polygon_data(obj);
    if (polygon_data_reserve(d, obj->parent_count) != 1 || d->count != obj->parent_count)
        return 0;
    // Vertex i is the position of parent i, an order that polygon_edge_end_points relies on to
    // name the ends of an edge. A single parent without a position makes the whole polygon
    // undefined.
    for (int32_t i = 0; i < d->count; ++i)
        if (!obj_point_position(obj->parents[i], &d->vertices[i]))
            return 0;
    Vec2 centre;
    int32_t n = 0, step = 0;
    if (geo_polygon_regularity(d->count, d->vertices, &centre, &n, &step) == 1) {
        d->regular = 1;
        d->regular_count = n;
        d->regular_step = step;
        // Step n - 1 draws the same convex outline as step 1 in the other direction: with five
        // vertices, step 4 turns 288 degrees, which is 72 degrees backwards.
        d->convex = step == 1 || step == n - 1;
    } else {
        d->regular = d->regular_count = d->regular_step = 0;
        // Without regularity only a triangle is known to be convex. A convex but irregular
        // quadrilateral is marked 0 as well, so the flag means "known convex";
        // obj_polygon_centroid then takes the slower way through triangles.
        d->convex = d->count == 3;
    }
    return 1;
}

int obj_compute_regular_polygon(FigObject* obj)
{
    if (!obj || obj->kind != KIND_REGULAR_POLYGON || obj->parent_count != 2)
        return 0;
    RegularPolygonData* r = static_cast<RegularPolygonData*>(obj_family_data(obj));
    PolygonData* d = &r->polygon;
    const int32_t n = r->count, k = r->step;
    Vec2 c, v0;
    // Nothing is reserved here, unlike in obj_compute_polygon: obj_polygon_alloc_vertices must
    // have sized the array to n before, or the polygon stays undefined.
    if (n <= 2 || !d->vertices || d->count != n || !obj_point_position(obj->parents[0], &c) ||
        !obj_point_position(obj->parents[1], &v0))
        return 0;
    // Must be in place before the distance, angle and polar steps below, which are to be measured
    // in the polygon's own coordinate system. It lasts until the function returns, on the failing
    // paths too.
    CoordFrameScope frame(obj);
    double radius = 0.0, a = 0.0;
    if (geo_distance(&c, &radius, &v0) != 1)
        return 0;
    int at = geo_project_point_on_circle(&c, &v0, nullptr, &a, nullptr, radius);
    if (at == -1 || at == 0)  // the first vertex on the centre
        a = 0.0;
    else if (at != 1)
        return 0;
    // Comes before the first write, so that leaving the loop early cannot keep old triangles
    // marked as matching the half-written vertices.
    polygon_data_changed(d);
    // Copied rather than computed from the angle, so that it coincides exactly with its parent
    // point.
    d->vertices[0] = v0;
    // The angle between consecutive vertices is k full turns divided by n. For n = 5 and k = 2 it
    // is 144 degrees, so the vertices lie at 0, 144, 288, 72 and 216 degrees from the first one: a
    // pentagram. With k = 1 the angle is 72 degrees, a plain pentagon.
    const double delta = k * GEO_TWO_PI / n;
    for (int32_t i = 1; i < n; ++i) {
        a += delta;
        if (geo_point_at_polar(radius, a, &c, &d->vertices[i]) != 1)
            return 0;
    }
    d->convex = k == 1 || k + 1 == n;
    d->regular = 1;
    d->regular_count = n;
    d->regular_step = k;
    return 1;
}

int obj_compute_polygon_image(FigObject* obj)
{
    if (!obj || obj->kind != KIND_BUILT_POLYGON)
        return 0;
    BuiltPolygonData* b = static_cast<BuiltPolygonData*>(obj_family_data(obj));
    CoordFrameScope frame(obj);
    // The number of parents including the source polygon. Translation by two points, rotation and
    // dilation need two more; the symmetries and the translation by a vector need one.
    int32_t wanted = b->subtype == SUB_POLYGON_TRANSLATE_2P || b->subtype == SUB_POLYGON_ROTATE ||
                             b->subtype == SUB_POLYGON_DILATE
                         ? 3
                         : 2;
    // The count is compared first, so parents[0] is read only when the list has the expected
    // length.
    const PolygonData* source = obj->parent_count == wanted ? usable(obj->parents[0]) : nullptr;
    if (!source || !image_parents_fit(obj->parents, obj->parent_count, b->subtype))
        return 0;
    // The transform works on this copy, leaving the source untouched. The convex and regular flags
    // come along with the vertices and are not worked out again.
    if (obj_copy_polygon_data(&b->polygon, source) != 1)
        return 0;
    if (!transform_vertices(obj->parents, b->subtype, &b->polygon) || !finite_vertices(&b->polygon))
        return 0;
    polygon_data_changed(&b->polygon);
    return 1;
}

int32_t obj_polygon_first_vertex_parent(const FigObject* obj)
{
    if (!obj)
        return -1;
    if (obj->kind == KIND_POLYGON)
        return 0;
    return obj->kind == KIND_REGULAR_POLYGON ? 1 : -1;
}

int obj_get_regular_polygon_params(FigObject* obj, int32_t* out_step, int32_t* out_count)
{
    if (out_step)
        *out_step = 0;
    if (out_count)
        *out_count = 0;
    if (!obj || obj->kind != KIND_REGULAR_POLYGON || !out_step || !out_count)
        return 0;
    const RegularPolygonData* r = static_cast<RegularPolygonData*>(obj_family_data(obj));
    *out_step = r->step;
    *out_count = r->count;
    return 1;
}

// ---- Queries -------------------------------------------------------------------------

int obj_polygon_distance(FigObject* obj, Vec2 point, double* out_distance)
{
    if (out_distance)
        *out_distance = 0.0;
    PolygonData* d = usable(obj);
    if (!d || !out_distance)
        return 0;
    // Held in a local so that a failed projection leaves the caller's output at the 0 set above.
    double distance = 0.0;
    if (geo_polygon_project_point(d->count, d->vertices, &point, nullptr, nullptr, &distance) != 1)
        return 0;
    *out_distance = distance;
    return 1;
}

int obj_polygon_hit_part(FigObject* obj, const WorldRect* rect, HitPart* out)
{
    if (out)
        *out = HitPart{};
    PolygonData* d = usable(obj);
    if (!d || !rect || !out)
        return 0;
    const Vec2 lo{rect->x_min, rect->y_min}, hi{rect->x_max, rect->y_max};
    // The parts are tried from smallest to largest. A vertex also lies on two edges, so testing
    // edges first would make vertices impossible to pick.
    for (int32_t i = 0; i < d->count; ++i) {
        if (geo_point_in_box(&d->vertices[i], &lo, &hi) == 1) {
            *out = HitPart{4, i, 0};
            return 1;
        }
    }
    for (int32_t i = 0; i < d->count; ++i) {
        const Vec2& a = d->vertices[i];
        // Edge i runs from vertex i to the next one, wrapping at the end: in a pentagon, edge 4
        // joins vertices 4 and 0.
        const Vec2& b = d->vertices[(i + 1) % d->count];
        if (geo_clip_line_to_rect(GEO_SEGMENT, &a, &lo, &b, &hi, nullptr) == 1) {
            *out = HitPart{5, i, 0};
            return 1;
        }
    }
    // At this point no edge touches the rectangle, so it lies wholly inside or wholly outside the
    // polygon, and testing its centre answers for all of it.
    Vec2 centre{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0};
    int inside = 0;
    if (geo_point_in_polygon(&centre, d->vertices, d->count, d->convex, &inside) == 1 && inside) {
        *out = HitPart{6, 0, 0};
        return 1;
    }
    return 0;
}

int obj_polygon_clip_to_rect(const WorldRect* rect, FigObject* obj, SegmentList* list)
{
    PolygonData* d = usable(obj);
    return d ? geo_polygon_clip_to_rect(rect, d, list) : 0;
}

int obj_polygon_meets_quad(FigObject* obj, const Vec2* quad)
{
    PolygonData* d = usable(obj);
    return d && quad ? geo_polygon_meets_quad(quad, d->count, d->vertices) : 0;
}

int obj_polygon_centroid(FigObject* obj, Vec2* out)
{
    if (out)
        *out = Vec2{0.0, 0.0};
    PolygonData* d = usable(obj);
    if (!d || !out)
        return 0;
    // A known convex outline has a direct formula. Others may cross themselves, where signed areas
    // of opposite direction would cancel, so they are summed triangle by triangle with positive
    // weights.
    if (d->convex)
        return geo_polygon_centroid(d->vertices, d->count, out) == 1;
    if (obj_polygon_tessellate(d) != 1)
        return 0;
    // Each triangle adds its corner sum, three times its own centroid, weighted by t; hence the
    // division by 3w at the end. For the single triangle (0,0), (3,0), (0,3), t is 9 and sum.x is
    // 27, so x = 27 / 27 = 1.
    double w = 0.0;
    Vec2 sum{0.0, 0.0};
    for (int32_t i = 0; i < d->triangle_count; ++i) {
        const Vec2* c = d->triangles[i].corners;
        // This is twice the area of the triangle. The factor 2 stands in both the sums and w, so
        // it cancels out.
        double t = std::fabs((c[1].x - c[0].x) * (c[2].y - c[0].y) - (c[1].y - c[0].y) * (c[2].x - c[0].x));
        w += t;
        sum.x += t * (c[0].x + c[1].x + c[2].x);
        sum.y += t * (c[0].y + c[1].y + c[2].y);
    }
    // No area has no centroid: the caller falls back on the vertex mean, as
    // for a flat convex polygon, rather than turning about the origin.
    if (w == 0.0)
        return 0;
    *out = Vec2{sum.x / (3.0 * w), sum.y / (3.0 * w)};
    return 1;
}

int obj_polygon_vertex_average(FigObject* obj, Vec2* out)
{
    if (out)
        *out = Vec2{0.0, 0.0};
    PolygonData* d = usable(obj);
    return d && out ? geo_points_average(out, d->vertices, d->count) : 0;
}

int obj_polygon_copy_triangles(FigObject* obj, int32_t* out_count, PolygonTriangle** out)
{
    if (out_count)
        *out_count = 0;
    if (out)
        *out = nullptr;
    PolygonData* d = usable(obj);
    if (!d || !out_count || !out || obj_polygon_tessellate(d) != 1)
        return 0;
    // Answered before allocating, because malloc of zero bytes may return null and would then be
    // taken for a failure.
    if (d->triangle_count == 0)
        return 1;
    size_t bytes = static_cast<size_t>(d->triangle_count) * sizeof(PolygonTriangle);
    *out = static_cast<PolygonTriangle*>(std::malloc(bytes));
    if (!*out)
        return 0;
    std::memcpy(*out, d->triangles, bytes);
    *out_count = d->triangle_count;
    return 1;
}

// The triangles come from a fresh constrained triangulation of the edges,
// inside by the even-odd rule, so that stars and self-crossing outlines
// fill as they are drawn.
namespace {

// Passed through the walk's untyped user pointer. The failed flag lets obj_polygon_tessellate tell
// a list cut short by lack of memory from a complete one.
struct TriangleCollector {
    PolygonData* data;
    int failed;
};

int collect_triangle(const TriTriangleRecord* t, void* user)
{
    TriangleCollector* c = static_cast<TriangleCollector*>(user);
    PolygonData* d = c->data;
    if (d->triangle_count == d->triangle_capacity) {
        // Grows by a fixed 32 records. The capacity outlives a tessellation, so making the
        // triangles again for a polygon of similar size seldom allocates.
        int32_t capacity = d->triangle_capacity + 32;
        void* grown = std::realloc(d->triangles, static_cast<size_t>(capacity) * sizeof(PolygonTriangle));
        // After a failed realloc the old block is still valid and still held by d->triangles;
        // obj_polygon_tessellate frees it once the walk has ended.
        if (!grown) {
            c->failed = 1;
            return 0;
        }
        d->triangles = static_cast<PolygonTriangle*>(grown);
        d->triangle_capacity = capacity;
    }
    PolygonTriangle& out = d->triangles[d->triangle_count++];
    for (int i = 0; i < 3; ++i) {
        out.corners[i] = t->corners[i];
        // Edge classes other than 1 are stored as 0, so on_edge is a plain yes or no.
        out.on_edge[i] = t->edge_classes[i] == 1 ? 1 : 0;
    }
    return 1;
}

// Builds the triangulation of the polygon's edges, the closing edge first:
// 1, or 0 when a step fails.
int triangulate_edges(Triangulation* t, const PolygonData* d)
{
    double x_min = d->vertices[0].x, x_max = x_min, y_min = d->vertices[0].y, y_max = y_min;
    for (int32_t i = 1; i < d->count; ++i) {
        x_min = std::fmin(x_min, d->vertices[i].x);
        x_max = std::fmax(x_max, d->vertices[i].x);
        y_min = std::fmin(y_min, d->vertices[i].y);
        y_max = std::fmax(y_max, d->vertices[i].y);
    }
    // The margin of 1 keeps the vertices off the border and gives the rectangle an area even when
    // the polygon is flat: vertices that all have x = 2 yield the range 1 to 3.
    if (tri_init_rect(t, x_min - 1.0, y_min - 1.0, x_max + 1.0, y_max + 1.0) != 1)
        return 0;
    for (int32_t i = 0; i < d->count; ++i) {
        // Adding the count before the remainder avoids a negative index at i = 0. With four
        // vertices the segments are 3-0, 0-1, 1-2 and 2-3.
        const Vec2& a = d->vertices[(i + d->count - 1) % d->count];
        const Vec2& b = d->vertices[i];
        if (tri_insert_segment(a.x, a.y, b.x, b.y, t) != 1)
            return 0;
    }
    // Has to follow the last insertion: the even-odd rule counts crossings of the outline, so a
    // missing edge would turn inside and outside around.
    return tri_classify_even_odd(t) == 1;
}

}  // namespace

int obj_polygon_tessellate(PolygonData* data)
{
    if (!data || !data->vertices || data->count < 3)
        return 0;
    // The list is kept until the vertices change. Code that writes vertices must therefore call
    // polygon_data_changed, or the old triangles would go on being used.
    if (data->tessellated)
        return 1;
    Triangulation* t = tri_new();
    int ok = t && triangulate_edges(t, data);
    if (ok) {
        // Only the count is reset; the array and its capacity are used again by the collector.
        data->triangle_count = 0;
        TriangleCollector collector{data, 0};
        ok = tri_walk_triangles(t, collect_triangle, &collector) >= 0 && !collector.failed;
    }
    tri_free(t);
    // A partial list must not survive. The tessellated flag is still 0 here, so a later call tries
    // again from the start.
    if (!ok) {
        std::free(data->triangles);
        data->triangles = nullptr;
        data->triangle_count = data->triangle_capacity = 0;
        return 0;
    }
    data->tessellated = 1;
    return 1;
}

// ---- Family operations ------------------------------------------------------------------

static int polygon_compute(FigObject* obj)
{
    switch (obj->kind) {
    case KIND_POLYGON: return obj_compute_polygon(obj);
    case KIND_REGULAR_POLYGON: return obj_compute_regular_polygon(obj);
    case KIND_BUILT_POLYGON: return obj_compute_polygon_image(obj);
    // Macro-instance polygons land here: they have no computation of their own in this family.
    default: return 0;
    }
}

static int polygon_meets_rect(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    // The null list says that only the answer is wanted, not the pieces.
    return obj_polygon_clip_to_rect(rect, obj, nullptr);
}

static int polygon_meets_quad(FigObject* obj, const Vec2* quad, int /*axis_margin*/)
{
    return obj_polygon_meets_quad(obj, quad);
}

static int polygon_copy_data(FigObject* dst, const FigObject* src)
{
    // The cast is needed only because obj_polygon_data takes a mutable object; the source is read,
    // not changed.
    PolygonData* from = obj_polygon_data(const_cast<FigObject*>(src));
    PolygonData* to = obj_polygon_data(dst);
    // Covers the shared vertex record alone. The count and step of a regular polygon and the
    // subtype of an image lie outside it and are not copied here.
    return from && to ? obj_copy_polygon_data(to, from) : 0;
}

static int polygon_free_data(FigObject* obj)
{
    return polygon_data_free(obj_polygon_data(obj));
}

static int32_t polygon_build_subtype(FigObject* obj)
{
    return obj->kind == KIND_BUILT_POLYGON ? static_cast<BuiltPolygonData*>(obj_family_data(obj))->subtype : 0;
}

// Regular polygons on the same centre and first vertex differ by their
// vertex count and step; both go into one word (steps stay below 65536 for
// any polygon a figure can draw).
static int32_t polygon_construction_parameter(FigObject* obj)
{
    int32_t step = 0, count = 0;
    if (!obj_get_regular_polygon_params(obj, &step, &count))
        return 0;
    // A pentagram with count 5 and step 2 gives 5 * 65536 + 2 = 327682. With at most 1024 vertices
    // the word stays far below the limit of a signed 32-bit integer.
    return static_cast<int32_t>(static_cast<uint32_t>(count) * 65536u + static_cast<uint32_t>(step));
}

// The parts of the edges inside the rectangle, as pairs of points. 0 when
// no edge shows: the polygon may then still cover the whole rectangle.
static int polygon_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    SegmentList pieces{};
    // A clip that does not answer 1 may already have put pieces in the list, so it is freed here.
    // Otherwise the pieces are handed over to the geometry and must not be freed again.
    if (obj_polygon_clip_to_rect(rect, obj, &pieces) != 1) {
        geo_segment_list_free(&pieces);
        return 0;
    }
    return obj_geometry_take_pieces(geom, &pieces);
}

// Triangles, quadrangles and the usual regular polygons and stars have
// keys of their own.
constexpr const char* kPolygonRelationKeys[] = {
    "relation_polygon_by_n_points_triangle",
    "relation_polygon_by_n_points_quadrangle",
    "relation_polygon_regular_by_center_and_point_triangle",
    "relation_polygon_regular_by_center_and_point_square",
    "relation_polygon_regular_by_center_and_point_pentagon",
    "relation_polygon_regular_by_center_and_point_hexagon",
    "relation_polygon_regular_by_center_and_point_octagon",
    "relation_polygon_regular_by_center_and_point_pentagram",
    nullptr,
};

// The regular polygons of step 1 with a key: vertex count, entry above.
constexpr int32_t kRegularKeys[][2] = {{3, 2}, {4, 3}, {5, 4}, {6, 5}, {8, 6}};
// This and the second column of kRegularKeys are positions in kPolygonRelationKeys, so inserting
// or reordering keys there means renumbering them here.
constexpr int32_t kPentagramKey = 7;

static const char* polygon_relation_key(FigObject* obj)
{
    if (obj->kind == KIND_POLYGON)
        return obj->parent_count == 3 || obj->parent_count == 4 ? kPolygonRelationKeys[obj->parent_count - 3]
                                                                : nullptr;
    int32_t step = 0, count = 0;
    if (!obj_get_regular_polygon_params(obj, &step, &count))
        return nullptr;
    // Steps 2 and 3 of five vertices trace the same star in opposite directions, so both get the
    // pentagram's key.
    if (count == 5 && (step == 2 || step == 3))
        return kPolygonRelationKeys[kPentagramKey];
    for (const auto& row : kRegularKeys)
        if (step == 1 && count == row[0])
            return kPolygonRelationKeys[row[1]];
    return nullptr;
}

// Starting from an empty value leaves the operations not assigned here null. The extern
// declaration in the header gives this constant external linkage, which constexpr alone would not.
constexpr FamilyOps polygon_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = polygon_compute;
    ops.emit = polygon_emit;
    ops.meets_rect = polygon_meets_rect;
    ops.meets_quad = polygon_meets_quad;
    ops.hit_part = obj_polygon_hit_part;
    ops.distance = obj_polygon_distance;
    ops.parents_valid = obj_check_polygon_parents;
    ops.copy_data = polygon_copy_data;
    ops.free_data = polygon_free_data;
    ops.build_subtype = polygon_build_subtype;
    ops.construction_parameter = polygon_construction_parameter;
    ops.relation_key = polygon_relation_key;
    ops.relation_keys = kPolygonRelationKeys;
    return ops;
}();

// ---- What the constructors ask ----------------------------------------------------------

int polygon_params_match(FigObject* candidate, int32_t kind, const BuildParams* params)
{
    // Answers -1, distinct from a mismatch, for kinds that have no count and step to compare,
    // before params is read. For regular polygons both values must be equal, so pentagrams of step
    // 2 and step 3 do not match although they look the same.
    if (kind != KIND_REGULAR_POLYGON)
        return -1;
    int32_t step = 0;
    int32_t count = 0;
    return obj_get_regular_polygon_params(candidate, &step, &count) && count == params->vertex_count &&
                   step == params->step
               ? 1
               : 0;
}

int32_t polygon_vertex_count(FigObject* polygon)
{
    // Taken from the construction, not from computed vertices, so the count is available even
    // while the polygon is undefined.
    if (polygon->kind == KIND_POLYGON)
        return polygon->parent_count;
    int32_t step = 0;
    int32_t count = 0;
    if (obj_get_regular_polygon_params(polygon, &step, &count))
        return count;
    // An image has its source's count once it has been computed.
    const PolygonData* d = obj_polygon_data(polygon);
    return d && d->vertices ? d->count : 0;
}

static FigObject* point_parent(FigObject* obj, int32_t index)
{
    FigObject* p = obj_parent_at(obj, index);
    return obj_is_point(p) ? p : nullptr;
}

FigObject* polygon_vertex_point_parent(FigObject* polygon, int32_t index)
{
    if (polygon->kind == KIND_POLYGON)
        return point_parent(polygon, index);
    // Of a regular polygon's vertices only the first is a parent, and it sits at index 1 behind
    // the centre. The others are found, if they exist, by regular_vertex_object among the
    // dependents.
    if (polygon->kind == KIND_REGULAR_POLYGON && index == 0)
        return point_parent(polygon, 1);
    return nullptr;
}

// The object standing for vertex `index` of a regular polygon: its first
// vertex point for vertex 0, else a vertex point of that index built on it.
static FigObject* regular_vertex_object(FigObject* polygon, int32_t index)
{
    if (index == 0)
        if (FigObject* first = point_parent(polygon, 1))
            return first;
    // The first match wins when several points stand on the same vertex. Null means that no point
    // object has been built there.
    for (int32_t i = 0; i < polygon->dependent_count; ++i) {
        FigObject* d = polygon->dependents[i];
        int32_t vertex = -1;
        if (d->kind == KIND_POLYGON_VERTEX && obj_vertex_polygon_index(&vertex, d) && vertex == index)
            return d;
    }
    return nullptr;
}

int polygon_edge_end_points(FigObject* polygon, int32_t index, FigObject** out_a, FigObject** out_b)
{
    *out_a = *out_b = nullptr;
    int32_t n = polygon_vertex_count(polygon);
    // Also guards the remainder below against division by zero, as for an image not computed yet.
    if (n <= 0)
        return 0;
    int32_t next = (index + 1) % n;
    if (polygon->kind == KIND_POLYGON) {
        *out_a = point_parent(polygon, index);
        *out_b = point_parent(polygon, next);
        // When only one end has a point, that output stays set although the answer is 0, so
        // callers must go by the result and not by a single pointer.
        return *out_a && *out_b;
    }
    // No search is made for images and macro instances: neither has parents that are its vertices.
    if (polygon->kind != KIND_REGULAR_POLYGON)
        return 0;
    *out_a = regular_vertex_object(polygon, index);
    *out_b = regular_vertex_object(polygon, next);
    return *out_a && *out_b;
}

// ---- Typed accessors ----------------------------------------------------------------------

// A current polygon with more than two vertices, else null.
static PolygonData* current_polygon(FigObject* obj)
{
    PolygonData* d = obj_polygon_data(obj);
    if (!d || !obj_is_defined(obj) || !d->vertices || d->count < 3)
        return nullptr;
    return d;
}

const Vec2* obj_get_polygon_points(FigObject* obj, int32_t* out_count)
{
    acc_clear(out_count);
    PolygonData* d = current_polygon(obj);
    if (!d || !out_count)
        return nullptr;
    *out_count = d->count;
    // Points into the polygon's own record. It may dangle once the polygon is recomputed, copied
    // into or freed, so callers should not keep it.
    return d->vertices;
}

int obj_get_polygon_info(FigObject* obj, int32_t* out_count, int32_t* out_convex, int32_t* out_regular,
                         int32_t* out_regular_count, int32_t* out_regular_step)
{
    PolygonData* d = current_polygon(obj);
    if (!d)
        return acc_fail(out_count, out_convex, out_regular, out_regular_count, out_regular_step);
    if (out_count)
        *out_count = d->count;
    if (out_convex)
        *out_convex = d->convex ? 1 : 0;
    if (out_regular)
        *out_regular = d->regular ? 1 : 0;
    if (out_regular_count)
        *out_regular_count = d->regular_count;
    if (out_regular_step)
        *out_regular_step = d->regular_step;
    return 1;
}

int obj_get_polygon_centroid(FigObject* obj, Vec2* out)
{
    if (!out || !current_polygon(obj))
        return acc_fail(out);
    // A polygon without area fails here; the vertex mean is not put in its place, and a caller who
    // wants it asks obj_get_polygon_vertex_mean.
    return obj_polygon_centroid(obj, out) == 1 ? 1 : acc_fail(out);
}

int obj_get_polygon_vertex_mean(FigObject* obj, Vec2* out)
{
    if (!out || !current_polygon(obj))
        return acc_fail(out);
    return obj_polygon_vertex_average(obj, out) == 1 ? 1 : acc_fail(out);
}

int obj_get_polygon_triangles(FigObject* obj, PolygonTriangle** out, int32_t* out_count)
{
    if (!out || !out_count || !current_polygon(obj))
        return acc_fail(out, out_count);
    // The two outputs change places between this accessor and the function it calls, which takes
    // the count first.
    return obj_polygon_copy_triangles(obj, out_count, out) == 1 ? 1 : acc_fail(out, out_count);
}
