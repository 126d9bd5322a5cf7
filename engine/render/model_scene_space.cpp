// A scene placed on the page: its frame, the box of its selection halo,
// coordinates in a frame and picking with a segment.
#include <cmath>
#include <initializer_list>

#include "render/instrument_models.h"
#include "render/model_scene.h"

namespace {

// Places a scene on the page and finds what a segment hits in it. A placement's corners become an
// origin and three axis vectors, so that a page point is the origin plus each model coordinate
// times its axis. Picking builds that frame, inverts it to carry both segment ends into model
// coordinates, and tests the triangles there while narrowing the nearest parameter found so far.
Vec3 v_sub(const Vec3& a, const Vec3& b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 v_add(const Vec3& a, const Vec3& b) { return Vec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 v_scale(const Vec3& a, double k) { return Vec3{a.x * k, a.y * k, a.z * k}; }
double v_dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 v_cross(const Vec3& a, const Vec3& b)
{
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double v_det(const Vec3& a, const Vec3& b, const Vec3& c) { return v_dot(a, v_cross(b, c)); }

// The functions here read corner 3 as the base, corner 2 as the end of the x side and corner 0 as
// the end of the y side.
Vec3 corner(const ModelPlacement* placement, int i)
{
    return Vec3{placement->corners[i][0], placement->corners[i][1], 0.0};
}

// A flat model has no extent across its plane, and a scene without vertices
// keeps inverted bounds: both are framed as if the extent were 1, so that
// the frame stays finite.
double usable_extent(double minimum, double maximum)
{
    const double extent = maximum - minimum;
    return extent > 0.0 && std::isfinite(extent) ? extent : 1.0;
}

// Does no range check; picking calls triangle_inside first.
Vec3 vertex(const ModelObject& object, int32_t i)
{
    const double* v = object.vertices + 3 * static_cast<size_t>(i);
    return Vec3{v[0], v[1], v[2]};
}

bool triangle_inside(const ModelObject& object, const int32_t* t)
{
    for (int k = 0; k < 3; ++k)
        if (t[k] < 0 || static_cast<uint32_t>(t[k]) >= object.vertex_count)
            return false;
    return true;
}

// The parameter of the segment p0 + t·d on the front of the triangle, or a
// value ≥ best when it misses.
double triangle_hit(const Vec3& p0, const Vec3& d, const Vec3& v0, const Vec3& v1, const Vec3& v2, double best)
{
    const Vec3 a = v_sub(v0, v1);
    const Vec3 b = v_sub(v2, v1);
    // Both edges start at v1, so n points to the side from which v0, v1, v2 run counterclockwise.
    const Vec3 n = v_cross(b, a);
    const double facing = v_dot(n, d);
    // The segment must travel the same way as n. Opposite and parallel directions, triangles
    // without area and NaN are all turned away, which also keeps the division below from meeting
    // zero.
    if (!(facing > 0.0))
        return best;
    const double t = v_dot(n, v_sub(v1, p0)) / facing;
    // Both bounds are strict: a segment starting on the plane does not hit it, and of two equally
    // near triangles the first one tested wins.
    if (!(t > 0.0 && t < best))
        return best;
    const Vec3 h = v_sub(v_add(p0, v_scale(d, t)), v1);
    double c, w, x;
    // The test is done in the plane that drops the largest component of n, where the projected
    // triangle has the most area. There w / c is the weight of edge a and x / c that of edge b.
    if (std::fabs(n.y) < std::fabs(n.x) && std::fabs(n.x) > std::fabs(n.z)) {
        c = n.x;
        w = h.z * b.y - h.y * b.z;
        x = h.y * a.z - h.z * a.y;
    } else if (std::fabs(n.z) < std::fabs(n.y)) {
        c = n.y;
        w = h.x * b.z - h.z * b.x;
        x = h.z * a.x - h.x * a.z;
    } else {
        c = n.z;
        w = h.y * b.x - h.x * b.y;
        x = h.x * a.y - h.y * a.x;
    }
    // Compared without dividing, so the signs flip when c is negative. Edges count as inside. With
    // a = (0,2,0), b = (2,0,0) and h = (0.5,1,0), c is 4, w is 2 and x is 1; 3 ≤ 4, so it is a
    // hit.
    const bool inside = c > 0.0 ? (w >= 0.0 && x >= 0.0 && w + x <= c) : (w <= 0.0 && x <= 0.0 && w + x >= c);
    return inside ? t : best;
}

} // namespace

void scene_frame(const ModelPlacement* placement, Vec3* origin, double depth, Vec3* axis_x, Vec3* axis_y,
                 Vec3* axis_z, const ModelScene* scene)
{
    if (!placement || !origin || !axis_x || !axis_y || !axis_z)
        return;
    static const double kUnitBounds[6] = {0, 1, 0, 1, 0, 1};
    const double* bounds = scene ? scene->bounds : kUnitBounds;
    const Vec3 c0 = corner(placement, 0);
    const Vec3 c3 = corner(placement, 3);
    // Each axis is page length per model unit: a side of 200 over bounds 10 to 14 gives 50.
    Vec3 x = v_scale(v_sub(corner(placement, 2), c3), 1.0 / usable_extent(bounds[0], bounds[1]));
    Vec3 y = v_scale(v_sub(c0, c3), 1.0 / usable_extent(bounds[2], bounds[3]));
    const Vec3 z{0.0, 0.0, depth / usable_extent(bounds[4], bounds[5])};
    Vec3 o = c3;
    // A negative cross product means the corners are mirrored. Reversing y and starting from
    // corner 0 covers the same area without the frame reversing the triangles' winding.
    if (x.x * y.y - x.y * y.x < 0.0) {
        y = v_scale(y, -1.0);
        o = c0;
    }
    // Bounds of an empty scene are the float range: its frame has no use,
    // but stays finite.
    Vec3 low{0, 0, 0};
    if (bounds[0] <= bounds[1] && bounds[2] <= bounds[3] && bounds[4] <= bounds[5])
        low = Vec3{bounds[0], bounds[2], bounds[4]};
    // Shifts the origin so that the lowest model corner lands on the chosen page corner. With an x
    // axis of 50, a minimum of 10 and a corner at 100, the origin is -400, and model x 10 returns
    // to 100.
    o = v_sub(o, v_add(v_add(v_scale(x, low.x), v_scale(y, low.y)), v_scale(z, low.z)));
    *origin = o;
    *axis_x = x;
    *axis_y = y;
    *axis_z = z;
}

// Gives half axes around a centre, so the box spans -1 to 1 along each. The axes are passed z, y,
// x, the reverse of scene_frame, and the compiler cannot catch a swap.
void scene_halo_frame(const ModelPlacement* placement, double depth, Vec3* centre, Vec3* axis_z, Vec3* axis_y,
                      Vec3* axis_x)
{
    if (!placement || !centre || !axis_z || !axis_y || !axis_x)
        return;
    const Vec3 c0 = corner(placement, 0);
    const Vec3 c3 = corner(placement, 3);
    Vec3 x = v_scale(v_sub(corner(placement, 2), c3), 0.5);
    Vec3 y = v_scale(v_sub(c0, c3), 0.5);
    Vec3 o = c3;
    if (x.x * y.y - x.y * y.x < 0.0) {
        y = v_scale(y, -1.0);
        o = c0;
    }
    *centre = v_add(v_add(o, x), y);
    // Runs after the centre is taken, since longer halves would move it. A half side of 50 becomes
    // 55; one of zero length has no direction to grow in and is left.
    for (Vec3* half : {&x, &y}) {
        const double length = std::sqrt(v_dot(*half, *half));
        if (length > 0.0)
            *half = v_scale(*half, (length + 5.0) / length);
    }
    *axis_x = x;
    *axis_y = y;
    *axis_z = Vec3{0.0, 0.0, depth / 2.0 + 2.5};
}

// Cramer's rule, in place. The point must already be relative to the frame's origin.
void frame_solve(Vec3* point, const Vec3* axis_z, const Vec3* axis_y, const Vec3* axis_x)
{
    if (!point || !axis_z || !axis_y || !axis_x)
        return;
    const double d = v_det(*axis_x, *axis_y, *axis_z);
    // Flat axes, such as a zero z axis from depth 0, have no inverse; the point is left as given.
    if (d == 0.0)
        return;
    const Vec3 p = *point;
    *point = Vec3{v_det(p, *axis_y, *axis_z) / d, v_det(*axis_x, p, *axis_z) / d, v_det(*axis_x, *axis_y, p) / d};
}

int scene_pick(const ModelScene* scene, const Vec3* first, double* parameter, double depth, const Vec3* second,
               const ModelPlacement* placement)
{
    if (!first || !second || !placement)
        return 0;
    if (!scene)
        scene = instruments_scene(INSTRUMENT_MODEL_NOT_FOUND);
    if (!scene || !scene->objects)
        return 0;
    Vec3 origin, x, y, z;
    scene_frame(placement, &origin, depth, &x, &y, &z, scene);
    Vec3 p0 = v_sub(*first, origin);
    Vec3 p1 = v_sub(*second, origin);
    frame_solve(&p0, &z, &y, &x);
    frame_solve(&p1, &z, &y, &x);
    const Vec3 d = v_sub(p1, p0);
    // Parameters run from 0 at first to 1 at second, so starting at 1 confines hits to the
    // segment. The frame change is affine, so the parameter found in model coordinates holds on
    // the page segment too.
    double best = 1.0;
    for (uint32_t i = 0; i < scene->object_count; ++i) {
        const ModelObject& object = scene->objects[i];
        if (!object.vertices || !object.triangles)
            continue;
        for (uint32_t t = 0; t < object.triangle_count; ++t) {
            const int32_t* corners = object.triangles + 3 * static_cast<size_t>(t);
            if (triangle_inside(object, corners))
                best = triangle_hit(p0, d, vertex(object, corners[0]), vertex(object, corners[1]),
                                    vertex(object, corners[2]), best);
        }
    }
    // Still 1 means nothing was hit, and the caller's parameter is not written.
    if (!(best < 1.0))
        return 0;
    if (parameter)
        *parameter = best;
    return 1;
}
