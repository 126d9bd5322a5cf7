// Closed polygons as plain vertex arrays.
#include "kernel/geometry/geo_polygon.h"

#include <cmath>
#include <cstdlib>

#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_plane_util.h"

using namespace geo_detail;
using namespace geo_vec;

namespace {

// Within this distance of a vertex, per coordinate, a point is on it.
constexpr double kOnVertex = 1e-7;
// The square of kOnVertex as the nearest double: a point whose cross product
// with an edge is below it lies on that edge.
constexpr double kOnEdge = 9.999999999999998e-15;

// Reads the array as a closed ring, for a positive count. The remainder keeps the sign of i, so
// count is added before the second reduction: with five vertices, −1 stays −1, becomes 4 and names
// the last one.
const Vec2& vertex(const Vec2* v, int32_t count, int32_t i)
{
    return v[((i % count) + count) % count];
}

bool near_vertex(const Vec2& p, const Vec2& q)
{
    return std::fabs(p.x - q.x) < kOnVertex && std::fabs(p.y - q.y) < kOnVertex;
}

// Splits t into an edge index and a fraction: 1 when they name a boundary
// point.
int split_param(double t, int32_t count, int32_t* index, double* fraction)
{
    // The range is tested before the cast, since converting a double that does not fit an int32_t
    // is undefined. The cast truncates toward zero: 2.25 splits into 2 and 0.25, while −0.5 gives
    // 0 and −0.5, which the validity test then refuses.
    if (!std::isfinite(t) || std::fabs(t) > 2147483647.0)
        return 0;
    *index = static_cast<int32_t>(t);
    *fraction = t - *index;
    return geo_polygon_param_valid(*index, count, *fraction);
}

// Brings a share into [0, 1]. Values beyond the tolerance are clamped as well, so −0.3 gives 0 and
// 1.4 gives 1; a NaN passes through.
double snap_unit(double x)
{
    if (x >= -GEO_EPSILON && x < 0.0)
        return 0.0;
    if (x > 1.0 && x <= GEO_UPPER_SNAP)
        return 1.0;
    return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
}

// P' − G as shares along G→A and G→B; both 0 for a flat pair.
void decompose(const Vec2& g, const Vec2& a, const Vec2& b, const Vec2& p, double* u, double* v)
{
    Vec2 da = sub(a, g), db = sub(b, g), dp = sub(p, g);
    if (geo_frame_active()) {
        geo_vector_to_frame(&da, &da);
        geo_vector_to_frame(&db, &db);
        geo_vector_to_frame(&dp, &dp);
    }
    // Cramer's rule for dp = u·da + v·db. With da = (2, 0), db = (0, 4) and dp = (1, 1), det is 8,
    // u is 4 / 8 = 0.5 and v is 2 / 8 = 0.25. The threshold on det keeps the divisions away from
    // zero.
    double det = cross(da, db);
    *u = *v = 0.0;
    if (std::fabs(det) <= GEO_EPSILON)
        return;
    *u = snap_unit(cross(dp, db) / det);
    *v = snap_unit(cross(da, dp) / det);
}

// Clips one edge to the box; an edge of zero length is its point twice when
// that lies in the box. 1 with the piece, 0 when it misses, -1 on an error.
int clip_edge(const Vec2& a, const Vec2& b, const Vec2& lo, const Vec2& hi, Vec2* first, Vec2* second)
{
    if (same_point(a, b)) {
        if (geo_point_in_box(&a, &lo, &hi) != 1)
            return 0;
        *first = *second = a;
        return 1;
    }
    GeoCrossings c;
    c.count = 0;
    int r = geo_clip_line_to_rect(GEO_SEGMENT, &a, &lo, &b, &hi, &c);
    if (r < 0)
        return -1;
    // A single crossing serves as both ends below, so a touched corner still comes out as a pair
    // of points.
    if (r == 0 || c.count < 1)
        return 0;
    *first = c.points[0];
    *second = c.points[c.count - 1];
    return 1;
}

}  // namespace

// ---- Records ---------------------------------------------------------------

int polygon_data_reserve(PolygonData* data, int32_t n)
{
    if (!data || n <= 2)
        return 0;
    polygon_data_changed(data);
    // A triangle array and its capacity must be both present or both absent; a record where they
    // disagree is refused.
    if ((data->triangles == nullptr) != (data->triangle_capacity == 0))
        return 0;
    // An existing array is kept with its count, whatever n is, so another size needs
    // polygon_data_free first.
    if (data->vertices)
        return 1;
    // The new vertices start at zero. The count follows the allocation, so a failure leaves an
    // empty polygon rather than a count without an array.
    data->vertices = static_cast<Vec2*>(std::calloc(static_cast<size_t>(n), sizeof(Vec2)));
    data->count = data->vertices ? n : 0;
    return data->vertices ? 1 : 0;
}

int polygon_data_free(PolygonData* data)
{
    if (!data)
        return 0;
    std::free(data->vertices);
    std::free(data->triangles);
    *data = PolygonData{};
    return 1;
}

// Adds one segment as two consecutive points, first and then second, although the parameters come
// in another order. Read back, segment k is points[2k] and points[2k + 1].
int geo_segment_list_append(const Vec2* second, SegmentList* list, const Vec2* first)
{
    if (!second || !list || !first || list->count < 0)
        return -1;
    // The result is held apart because a failed realloc leaves the old block alive: the list still
    // owns it, unchanged, and the caller can go on or free it. An empty list with a null array
    // gets its first block here.
    void* grown = std::realloc(list->points, (static_cast<size_t>(list->count) + 2) * sizeof(Vec2));
    if (!grown)
        return 0;
    list->points = static_cast<Vec2*>(grown);
    list->points[list->count] = *first;
    list->points[list->count + 1] = *second;
    list->count += 2;
    return 1;
}

// Accepts a null list, which geo_polygon_clip_to_rect relies on when it is called without one.
void geo_segment_list_free(SegmentList* list)
{
    if (!list)
        return;
    std::free(list->points);
    *list = SegmentList{};
}

// ---- Boundary --------------------------------------------------------------

int geo_polygon_orientation(int32_t count, const Vec2* vertices, double* turn)
{
    zero(turn);
    if (!vertices || !turn || count < 3)
        return 0;
    // Stops at the first vertex whose next two are not nearly in line with it. The cross product
    // there is positive for a counterclockwise turn and describes those three vertices alone. When
    // all triples are flat, the answer is -1 and turn stays 0.
    for (int32_t i = 0; i < count; ++i) {
        const Vec2& a = vertices[i];
        double c = cross(sub(vertex(vertices, count, i + 1), a), sub(vertex(vertices, count, i + 2), a));
        if (std::fabs(c) > GEO_EPSILON) {
            *turn = c;
            return 1;
        }
    }
    return -1;
}

// The fraction stops short of 1, so the end of an edge is named only as the start of the next, and
// a NaN fails the comparisons.
int geo_polygon_param_valid(int32_t index, int32_t count, double fraction)
{
    return index >= 0 && index < count && fraction >= 0.0 && fraction < 1.0 ? 1 : 0;
}

// The whole part of t picks an edge and the rest a place along it. On the square (0,0), (1,0),
// (1,1), (0,1), t = 1.25 is (1, 0.25), while t = 4 is refused with -2, the first vertex being t =
// 0.
int geo_polygon_point_at(double t, Vec2* point, const Vec2* vertices, int32_t count)
{
    zero(point);
    if (!point || !vertices || count < 3)
        return -1;
    int32_t i = 0;
    double f = 0.0;
    if (!split_param(t, count, &i, &f))
        return -2;
    *point = f == 0.0 ? vertices[i] : point_at(vertices[i], vertex(vertices, count, i + 1), f);
    return 1;
}

// The vector is the whole edge, not a unit one. At a vertex it is the edge that leaves it, and two
// coincident vertices give a zero vector.
int geo_polygon_direction_at(double t, int32_t count, Vec2* vector, const Vec2* vertices)
{
    zero(vector);
    if (!vector || !vertices || count < 3)
        return -1;
    int32_t i = 0;
    double f = 0.0;
    if (!split_param(t, count, &i, &f))
        return -2;
    *vector = sub(vertex(vertices, count, i + 1), vertices[i]);
    return 1;
}

// Clamps the foot of the perpendicular to each edge in turn and keeps the nearest. With a frame,
// both the choice and the distance are measured in frame coordinates, while the foot is rebuilt
// from the original vertices with the fraction found. Any of the three outputs may be null.
int geo_polygon_project_point(int32_t count, const Vec2* vertices, const Vec2* point, Vec2* foot, double* t,
                              double* distance)
{
    zero(foot);
    zero(t);
    zero(distance);
    if (!vertices || !point || count < 3)
        return -1;
    const bool framed = geo_frame_active();
    int32_t best = -1;
    double best_s = 0.0, best_d = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        Vec2 a = vertices[i], b = vertex(vertices, count, i + 1), p = *point;
        if (framed && (geo_to_frame_in_place(&a) != 1 || geo_to_frame_in_place(&b) != 1 ||
                       geo_to_frame_in_place(&p) != 1))
            return -1;
        Vec2 e = sub(b, a);
        double len2 = dot(e, e);
        double s = 0.0;
        // An edge of zero length keeps s = 0 and stands for its single point, which avoids
        // dividing by zero.
        if (len2 > 0.0) {
            s = dot(sub(p, a), e) / len2;
            s = s < 0.0 ? 0.0 : (s > 1.0 ? 1.0 : s);
        }
        // An edge whose nearest place is its far end is passed over: the next edge begins there
        // with s = 0 and offers that point or a nearer one. The fraction thus stays below 1, as
        // the edge parameters require.
        if (!(s < 1.0))
            continue;
        double d = length(sub(p, point_at(a, b, s)));
        // The strict comparison keeps the earliest edge on a tie: the centre of a square, with
        // exact arithmetic, falls on edge 0.
        if (best < 0 || d < best_d) {
            best = i;
            best_s = s;
            best_d = d;
        }
    }
    if (best < 0)
        return -2;
    if (t)
        *t = best + best_s;
    if (distance)
        *distance = best_d;
    if (foot)
        geo_polygon_point_at(best + best_s, foot, vertices, count);
    return 1;
}

int geo_polygon_perimeter(const Vec2* vertices, int32_t count, double* length)
{
    zero(length);
    if (!vertices || !length || count < 3)
        return -1;
    double sum = 0.0;
    // The edge taken at i runs from vertex i − 1 to vertex i, so the first pass measures the
    // closing edge. The sum is stored only at the end, and a failed distance leaves the output at
    // 0.
    for (int32_t i = 0; i < count; ++i) {
        double d = 0.0;
        if (geo_distance(&vertex(vertices, count, i - 1), &d, &vertices[i]) != 1)
            return -1;
        sum += d;
    }
    *length = sum;
    return 1;
}

int geo_polygon_signed_area(int32_t count, double* area, const Vec2* vertices)
{
    zero(area);
    if (!area || !vertices || count < 3)
        return -1;
    // Adds the doubled signed areas of a fan of triangles from vertex 0, where those outside a
    // concave outline cancel. The unit square gives 1 + 1, halved to 1. Offsets from vertex 0 save
    // digits when the polygon is far from the origin, and a clockwise outline gives a negative
    // area.
    double sum = 0.0;
    for (int32_t k = 2; k < count; ++k)
        sum += cross(sub(vertices[k - 1], vertices[0]), sub(vertices[k], vertices[0]));
    *area = 0.5 * sum;
    return 1;
}

// Counts by parity the edges crossed by a ray from the point toward larger x. Points on the
// boundary, within the tolerances, are inside and return before the parity matters.
int geo_point_in_polygon(const Vec2* point, const Vec2* vertices, int32_t count, int convex, int* inside)
{
    if (inside)
        *inside = 0;
    if (!point || !vertices || !inside || count <= 2)
        return 0;
    const Vec2 P = *point;
    int flag = 0, straddling = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Vec2& p = vertex(vertices, count, i - 1);
        const Vec2& q = vertices[i];
        if (near_vertex(P, p) || near_vertex(P, q)) {
            *inside = 1;
            return 1;
        }
        Vec2 e = sub(q, p);
        // The cross product is the edge's length times the distance from its line, so the distance
        // allowed shrinks as the edge grows. The two dot products confine the point between the
        // ends.
        if (std::fabs(cross(e, sub(P, p))) < kOnEdge && dot(e, sub(P, p)) > 0.0 && dot(sub(p, q), sub(P, q)) > 0.0) {
            *inside = 1;
            return 1;
        }
        // An edge counts only when exactly one end lies below the point's height, an end level
        // with the point being taken as above. A vertex on the ray is therefore not counted twice
        // where the outline passes through it, and horizontal edges are skipped, which keeps p.y −
        // q.y from being zero.
        if ((P.y <= p.y) == (P.y <= q.y))
            continue;
        // The division is needed only when the ends lie on different sides in x. For p = (4, 2), q
        // = (0, 0) and the point (1, 1), the edge is at x = 2 on that height, so it is crossed.
        // With both ends to the right it is crossed anyway, and with both to the left it is not.
        if ((P.x <= p.x) != (P.x <= q.x)) {
            if (P.x <= q.x + (p.x - q.x) * (P.y - q.y) / (p.y - q.y))
                flag ^= 1;
        } else if (P.x <= p.x) {
            flag ^= 1;
        }
        // A horizontal line passes through at most two such edges of a convex outline, so the
        // second ends the search. The caller must not set convex for a concave polygon, where
        // later edges could still change the parity.
        if (convex && ++straddling == 2)
            break;
    }
    *inside = flag;
    return 1;
}

// Tests the polygon's outline against the quad, which must be convex with its corners in order
// around it. A quad wholly inside the polygon and clear of its edges gives 0.
int geo_polygon_meets_quad(const Vec2* quad, int32_t count, const Vec2* vertices)
{
    if (!quad || !vertices || count < 3)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        int inside = 0;
        if (geo_point_in_polygon(&vertices[i], quad, 4, 1, &inside) == 1 && inside)
            return 1;
    }
    for (int32_t i = 0; i < count; ++i) {
        const Vec2& a = vertices[i];
        const Vec2& b = vertex(vertices, count, i + 1);
        int inside = 0;
        if (geo_point_in_polygon(&b, quad, 4, 1, &inside) == 1 && inside)
            return 1;
        // An edge can cut through the quad with both ends outside, so it is also crossed with each
        // of the four sides.
        for (int k = 0; k < 4; ++k) {
            Vec2 x;
            if (geo_intersect_lines(&a, &b, GEO_SEGMENT, &quad[k], &quad[(k + 1) % 4], GEO_SEGMENT, &x, nullptr,
                                    nullptr) == 1)
                return 1;
        }
    }
    return 0;
}

int geo_polygon_centroid(const Vec2* vertices, int32_t count, Vec2* point)
{
    zero(point);
    if (!vertices || !point || count < 3)
        return -1;
    // Each edge weighs the sum of its ends by its cross product; a2 is twice the signed area, so
    // the sign of the orientation cancels in the quotient. For (0,0), (3,0), (0,3) only one edge
    // contributes: a2 = 9 and sx = sy = 27, giving (1, 1).
    double a2 = 0.0, sx = 0.0, sy = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        const Vec2& p = vertex(vertices, count, i - 1);
        const Vec2& q = vertices[i];
        double c = cross(p, q);
        a2 += c;
        sx += c * (p.x + q.x);
        sy += c * (p.y + q.y);
    }
    // Besides flat polygons, crossed ones whose lobes cancel have a zero area and no centroid
    // here.
    if (a2 == 0.0)
        return -2;
    *point = Vec2{sx / (3.0 * a2), sy / (3.0 * a2)};
    return 1;
}

int geo_polygon_is_convex(int32_t count, const Vec2* vertices)
{
    if (!vertices || count < 3)
        return -1;
    if (count == 3)
        return 1;
    // The first pass requires all corners that are not flat to turn the same way. The previous
    // vertex comes first in the product, so a counterclockwise outline has sign −1, and the second
    // pass uses the same order to match.
    int sign = 0;
    for (int32_t i = 0; i < count; ++i) {
        const Vec2& o = vertex(vertices, count, i - 1);
        double turn = cross(sub(vertex(vertices, count, i - 2), o), sub(vertices[i], o));
        if (std::fabs(turn) <= GEO_EPSILON)
            continue;
        int s = turn > 0.0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return 0;
        sign = s;
    }
    if (sign == 0)
        return 1;
    // Equal turns are not enough: a five-pointed star drawn in one stroke turns the same way at
    // each vertex. Hence no vertex may lie beyond the line of any edge by more than the tolerance.
    for (int32_t j = 0; j < count; ++j) {
        const Vec2& a = vertices[j];
        const Vec2& b = vertex(vertices, count, j + 1);
        for (int32_t k = 0; k < count; ++k) {
            if (k == j || k == (j + 1) % count)
                continue;
            if (sign * cross(sub(a, b), sub(vertices[k], b)) < -GEO_EPSILON)
                return 0;
        }
    }
    return 1;
}

int geo_polygon_drop_collinear(int32_t* count, Vec2* vertices)
{
    if (!count || !vertices || *count <= 3)
        return -1;
    int32_t n = *count;
    int32_t j = 0;
    while (n >= 3 && j + 2 < n) {
        // When the middle one of three vertices is nearly in line it is removed and j stays, so
        // the same start is tried with the next pair. From (0,0), (1,0), (2,0), (2,2), (0,2), the
        // vertex (1,0) goes and four remain.
        if (std::fabs(cross(sub(vertices[j], vertices[j + 1]), sub(vertices[j + 2], vertices[j + 1]))) <=
            GEO_EPSILON) {
            for (int32_t k = j + 1; k + 1 < n; ++k)
                vertices[k] = vertices[k + 1];
            --n;
            if (n == 3)
                break;
        } else {
            ++j;
        }
    }
    *count = n;
    return 1;
}

int geo_polygon_regularity(int32_t count, const Vec2* vertices, Vec2* centre, int32_t* n, int32_t* step)
{
    zero(centre);
    if (n)
        *n = 0;
    if (step)
        *step = 0;
    if (!vertices || !centre || !n || !step || count < 3)
        return -1;
    double side = 0.0;
    for (int32_t i = 0; i < count; ++i) {
        double d = 0.0;
        if (geo_distance(&vertex(vertices, count, i - 1), &d, &vertices[i]) != 1)
            return -2;
        if (i == 0)
            side = d;
        // Each side is compared with the first one, not with its neighbour, so small differences
        // cannot add up around the polygon.
        if (d == 0.0 || std::fabs(d - side) > GEO_EPSILON)
            return 0;
    }
    double first = 0.0;
    for (int32_t k = 0; k < count; ++k) {
        int32_t i = (k + count - 1) % count;
        double g = 0.0;
        if (geo_oriented_angle(&vertex(vertices, count, i - 1), &g, &vertices[i], &vertex(vertices, count, i + 1)) <
            0)
            return -3;
        if (k == 0)
            first = g;
        if (std::fabs(g - first) > GEO_EPSILON)
            return 0;
    }
    double radius = 0.0;
    Vec2 c;
    if (geo_circle_through_points(&vertices[1], &vertices[0], &vertices[2], &c, &radius, nullptr, nullptr) != 1)
        return -3;
    // The law of cosines turns the side into the angle it spans at the centre, and the step is
    // that angle in units of a full turn over count. Five vertices at 72° apart give step 1, and a
    // five-pointed star at 144° gives 2. The arccosine has no sign, so both orientations agree.
    double angle = geo_acos_clamped(1.0 - side * side / (2.0 * radius * radius));
    *centre = c;
    *n = count;
    *step = static_cast<int32_t>(std::floor(angle * count / GEO_TWO_PI + 0.5));
    return 1;
}

// This is the mean of the vertices, not the centroid of the area. The inner parameters are
// measured from it in both directions, so geo_polygon_inner_params and geo_polygon_inner_point
// must keep using the same point.
int geo_points_average(Vec2* point, const Vec2* vertices, int32_t count)
{
    zero(point);
    if (!point || !vertices || count < 3)
        return 0;
    Vec2 sum{0.0, 0.0};
    for (int32_t i = 0; i < count; ++i)
        sum = add(sum, vertices[i]);
    *point = scale(sum, 1.0 / count);
    return 1;
}

// Describes a point by the triangle it lies in, among those joining the mean G to each edge AB: u
// is the edge index plus the share along G→A, and v is the share along G→B. The point G itself
// keeps u = v = 0.
int geo_polygon_inner_params(int32_t count, const Vec2* vertices, const Vec2* point, double* u, double* v)
{
    zero(u);
    zero(v);
    if (!vertices || !point || !u || !v || count < 3)
        return -1;
    Vec2 g;
    if (geo_points_average(&g, vertices, count) != 1)
        return -2;
    Vec2 p = *point;
    if (same_point(p, g))
        return 1;
    for (int32_t i = 0; i < count; ++i) {
        const Vec2& a = vertices[i];
        const Vec2& b = vertex(vertices, count, i + 1);
        Vec2 x;
        // The ray from G through the point selects the edge, and the first edge met in index order
        // is used.
        int r = geo_intersect_lines(&g, &p, GEO_RAY, &a, &b, GEO_SEGMENT, &x, nullptr, nullptr);
        if (r < 0)
            return -3;
        if (r == 0)
            continue;
        double to_p = 0.0, to_x = 0.0;
        if (geo_distance(&g, &to_p, &p) != 1 || geo_distance(&g, &to_x, &x) != 1)
            return -3;
        // A point farther from G than the outline is first brought onto the edge, so the
        // parameters describe a boundary point.
        if (to_p > to_x) {
            Vec2 onto;
            double s = 0.0;
            if (geo_project_point_on_line(&a, &b, GEO_SEGMENT, &p, &onto, &s, nullptr) != 1)
                return -3;
            p = onto;
        }
        double fu = 0.0, fv = 0.0;
        decompose(g, a, b, p, &fu, &fv);
        // A full share along G→A would make u = i + 1 and read as the next edge. The vertex is
        // named as the far end of the previous edge instead: with i = 2, u = 1 and v = 1 lead
        // geo_polygon_inner_point back to vertex 2.
        if (fu == 1.0) {
            *u = i == 0 ? count - 1 : i - 1;
            *v = 1.0;
        } else {
            *u = i + fu;
            *v = fv;
        }
        return 1;
    }
    return 0;
}

// Rebuilds G + f·(A − G) + v·(B − G), with f the fraction of u. On the square with corners (0,0),
// (2,0), (2,2), (0,2), G is (1, 1), and u = 0.5, v = 0.5 give (1, 0), the middle of the first
// edge.
int geo_polygon_inner_point(int32_t count, double u, double v, const Vec2* vertices, Vec2* point)
{
    zero(point);
    if (!vertices || !point || count < 3)
        return -1;
    if (!std::isfinite(u) || u < 0.0 || u >= count)
        return -2;
    int32_t index = static_cast<int32_t>(u);
    double f = u - index;
    // Written as a negation so that a NaN v is refused too.
    if (!(f >= 0.0 && f <= 1.0 && v >= 0.0 && v <= 1.0))
        return -3;
    Vec2 g;
    if (geo_points_average(&g, vertices, count) != 1)
        return -1;
    Vec2 a = sub(vertices[index], g), b = sub(vertex(vertices, count, index + 1), g);
    *point = add(g, add(scale(a, f), scale(b, v)));
    return 1;
}

// ---- Clipping --------------------------------------------------------------

int geo_polygon_clip_to_rect(const WorldRect* rect, const PolygonData* polygon, SegmentList* list)
{
    if (!rect || !polygon || !polygon->vertices || polygon->count < 3)
        return 0;
    const Vec2 lo{rect->x_min, rect->y_min}, hi{rect->x_max, rect->y_max};
    const int32_t n = polygon->count;
    const Vec2* v = polygon->vertices;
    bool appended = false;
    for (int32_t k = 0; k < n; ++k) {
        Vec2 first, second;
        int r = clip_edge(vertex(v, n, k - 1), v[k], lo, hi, &first, &second);
        if (r == 0)
            continue;
        // Without a list the call is a plain yes or no, settled by the first edge that reaches the
        // rectangle.
        if (r > 0 && !list)
            return 1;
        // An error empties the whole list, including segments it held before the call, so the
        // caller never sees a partial outline.
        if (r < 0 || (list && geo_segment_list_append(&second, list, &first) != 1)) {
            geo_segment_list_free(list);
            return 0;
        }
        appended = true;
    }
    if (appended)
        return 1;
    // When no edge reaches the rectangle, the list is emptied as well, with whatever it held on
    // entry.
    geo_segment_list_free(list);
    return 0;
}

// Takes the four corners as a closed outline and measures to its nearest side, so a point inside
// has a positive distance too. The separate error codes of the projection all become 0.
int geo_frame_distance(const Vec2* corners, Vec2 point, double* distance)
{
    return geo_polygon_project_point(4, corners, &point, nullptr, nullptr, distance) == 1 ? 1 : 0;
}
