// Media: free, attached and built images over four corners.
#include "kernel/kinds/media.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/constructors.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/graph.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

// The first test needs the kinds from KIND_FREE_MEDIA to KIND_BUILT_MEDIA to stay consecutive. A
// kind inserted between them would pass as a medium, and obj_media_data would read its family data
// as a MediaData.
bool media_kind(int32_t kind)
{
    return (kind >= KIND_FREE_MEDIA && kind <= KIND_BUILT_MEDIA) || kind == KIND_MACRO_MEDIA;
}

// Doubles as the kind test: null for a missing object or another kind, so callers check only the
// result before they touch position.
FreeMediaData* free_media(FigObject* obj)
{
    return obj && obj->kind == KIND_FREE_MEDIA ? static_cast<FreeMediaData*>(obj_family_data(obj)) : nullptr;
}

BuiltMediaData* built_media(FigObject* obj)
{
    return obj && obj->kind == KIND_BUILT_MEDIA ? static_cast<BuiltMediaData*>(obj_family_data(obj)) : nullptr;
}

// Ends a failed computation: the corners go to zero, while width, height and name stay for the
// next attempt. Returning 0 lets callers write it as their return value.
int fail(MediaData* d)
{
    for (Vec2& c : d->corners)
        c = Vec2{};
    return 0;
}

// The segment runs through the middle of the rectangle from its left side
// to its right side; the height keeps the aspect of w by h.
bool segment_corners(const LineData* line, double w, double h, Vec2* c, double* stretch)
{
    // Example: the segment (0,0)-(4,0) with w = 2, h = 1 has length 4, unit normal s = (0,1) and
    // scaled height u = 1 × 4 / 2 = 2. The corners are (0,-1), (4,-1), (4,1), (0,1) and the
    // stretch is 4 / 2 = 2.
    const Vec2 d{line->p1.x - line->p0.x, line->p1.y - line->p0.y};
    const double length = std::hypot(d.x, d.y);
    // Written as a negation so that a NaN length is refused along with zero. The length and w are
    // both divisors below.
    if (!(length > 0.0) || !std::isfinite(length) || w == 0.0)
        return false;
    const Vec2 s{-d.y / length, d.x / length};
    const double u = h * length / w;
    c[0] = Vec2{line->p0.x - s.x * u / 2, line->p0.y - s.y * u / 2};
    c[1] = Vec2{c[0].x + d.x, c[0].y + d.y};
    c[2] = Vec2{c[1].x + s.x * u, c[1].y + s.y * u};
    c[3] = Vec2{c[0].x + s.x * u, c[0].y + s.y * u};
    *stretch = length / w;
    return true;
}

// Four vertices are taken as they stand. Three are completed to a parallelogram, with the third
// vertex as the last corner: (0,0), (4,0), (1,2) give (0,0), (4,0), (5,2), (1,2).
bool polygon_corners(FigObject* holder, Vec2* c)
{
    const PolygonData* p = obj_polygon_data(holder);
    if (!p || !p->vertices)
        return false;
    if (p->count == 4) {
        for (int i = 0; i < 4; ++i)
            c[i] = p->vertices[i];
        return true;
    }
    if (p->count != 3)
        return false;
    const Vec2* v = p->vertices;
    c[0] = v[0];
    c[1] = v[1];
    c[2] = Vec2{v[1].x + v[2].x - v[0].x, v[1].y + v[2].y - v[0].y};
    c[3] = v[2];
    return true;
}

bool container_corners(FigObject* holder, bool from_top, Vec2* c)
{
    Vec2 p[4];
    if (!obj_container_rect_data(holder, p))
        return false;
    // The container lists its corners from the top left; a medium starts
    // from the bottom left.
    const int first = from_top ? 0 : 1;
    // Wrapping modulo 4 changes only the starting corner and keeps the order around the rectangle:
    // starting at 1 gives p[1], p[2], p[3], p[0].
    for (int i = 0; i < 4; ++i)
        c[i] = p[(first + i) % 4];
    return true;
}

bool image_parents(FigObject* const* p, int32_t count, int32_t subtype)
{
    // The parent test comes first, so p[0] is examined only after the list has been accepted for
    // this subtype.
    return obj_image_parents_fit(p, count, BLOCK_MEDIA, subtype) && obj_is_media(p[0]);
}

// The inside of a medium is known to be convex when its corners come from
// nothing, a point, a line or a triangle.
bool convex_outline(FigObject* obj)
{
    if (obj->parent_count == 0)
        return true;
    // Only the first parent decides. For a built medium that is its source medium, not the point,
    // line or polygon that the source itself may rest on.
    FigObject* first = obj->parents[0];
    return obj_is_point(first) || obj_line_geometry(first) ||
           (obj_polygon_data(first) && first->parent_count <= 3);
}

}  // namespace

// ---- Records --------------------------------------------------------------------------------

MediaData* obj_media_data(FigObject* obj)
{
    // The free and built records are read through the same cast, so their MediaData member must
    // stay at the very start of those structs.
    return obj && media_kind(obj->kind) ? static_cast<MediaData*>(obj_family_data(obj)) : nullptr;
}

int media_data_copy(MediaData* dst, const MediaData* src)
{
    if (!dst || !src)
        return 0;
    if (dst == src)
        return 1;
    // The name is duplicated before anything in dst is touched, so a failed allocation returns 0
    // with dst unchanged.
    char* name = nullptr;
    if (!str_dup_to(src->name, &name))
        return 0;
    mem_free(dst->name);
    *dst = *src;
    // The struct assignment has just put src's name pointer into dst. Without this line both
    // records would own one string and it would be freed twice.
    dst->name = name;
    return 1;
}

void media_data_free(MediaData* data)
{
    if (!data)
        return;
    str_free(&data->name);
    // Clears just the MediaData part. The position of a free medium and the subtype of a built one
    // lie beyond it and keep their values.
    mem_zero(data, sizeof *data);
}

// Accepts the holders that media_holder_corners has a branch for, so the two must change together.
// A polygon needs 3 or 4 vertices because polygon_corners handles no other count.
bool media_holder_fits(FigObject* holder)
{
    if (obj_is_point(holder) || obj_is_segment(holder) || obj_is_container(holder))
        return true;
    const PolygonData* p = obj_polygon_data(holder);
    return p && (p->count == 3 || p->count == 4);
}

// Picks the placing rule by the holder: w and h give the size on a point and only the proportions
// on a segment, while polygons and containers impose their own corners. The stretch differs from 1
// only on a segment.
int media_holder_corners(FigObject* holder, double w, double h, bool container_from_top, Vec2* corners,
                         double* stretch)
{
    double k = 1.0;
    Vec2 c[4];
    Vec2 centre{};
    bool placed = false;
    if (!holder || !corners)
        return 0;
    if (obj_point_finite_position(holder, &centre)) {
        media_centred_corners(centre, w, h, c);
        placed = true;
    } else if (obj_is_segment(holder)) {
        placed = segment_corners(obj_line_geometry(holder), w, h, c, &k);
    } else if (obj_is_polygon(holder)) {
        placed = polygon_corners(holder, c);
    } else if (obj_is_container(holder)) {
        placed = container_corners(holder, container_from_top, c);
    }
    // The work is done in the local c, so on failure the caller's corners and stretch keep their
    // old values.
    if (!placed || !media_corners_finite(c))
        return 0;
    for (int i = 0; i < 4; ++i)
        corners[i] = c[i];
    if (stretch)
        *stretch = k;
    return 1;
}

int obj_compute_media_free(FigObject* obj)
{
    FreeMediaData* d = free_media(obj);
    if (!d)
        return 0;
    media_centred_corners(d->position, d->media.width, d->media.height, d->media.corners);
    return media_corners_finite(d->media.corners) ? 1 : fail(&d->media);
}

// The kind is tested here because obj_media_data also accepts free, built and macro media. The
// stretch is not wanted, so the stored width and height stay as set even when a segment scales the
// picture.
int obj_compute_media_attached(FigObject* obj)
{
    MediaData* d = obj && obj->kind == KIND_MEDIA_ON_POINT ? obj_media_data(obj) : nullptr;
    if (!d)
        return 0;
    if (obj->parent_count != 1 || !media_holder_corners(obj->parents[0], d->width, d->height, false, d->corners,
                                                        nullptr))
        return fail(d);
    return 1;
}

// Each computation copies name, size and corners afresh from the source medium and then moves the
// corners in place. The source must therefore be up to date first, and a later change to its size
// or file reaches the image through this copy.
int obj_compute_media_built(FigObject* obj)
{
    BuiltMediaData* d = built_media(obj);
    if (!d)
        return 0;
    if (!image_parents(obj->parents, obj->parent_count, d->subtype) ||
        !media_data_copy(&d->media, obj_media_data(obj->parents[0])))
        return fail(&d->media);
    // Subtypes are the transformation's number plus BLOCK_MEDIA, so the subtraction gives back the
    // step that obj_image_points expects.
    const TransformStep step = static_cast<TransformStep>(d->subtype - BLOCK_MEDIA);
    if (!obj_image_points(obj->parents, obj->parent_count, step, 4, d->media.corners, nullptr))
        return fail(&d->media);
    return 1;
}

int obj_check_media_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    // With a count of 0 the array is never read, so parents may be null for a free medium.
    if (count < 0 || (count > 0 && !obj_parents_present(parents, count)))
        return 0;
    switch (kind) {
    case KIND_FREE_MEDIA: return count == 0 ? 1 : 0;
    case KIND_MEDIA_ON_POINT: return count == 1 && media_holder_fits(parents[0]) ? 1 : 0;
    case KIND_BUILT_MEDIA: return image_parents(parents, count, subtype) ? 1 : 0;
    default: return 0;
    }
}

// ---- Geometry over four corners -------------------------------------------------------------

void media_centred_corners(Vec2 centre, double w, double h, Vec2* c)
{
    // The corners run from the lowest x and y along the width first. Centre (1,1) with w = 4, h =
    // 2 gives (-1,0), (3,0), (3,2), (-1,2). The edge numbers in hit results follow this order.
    c[0] = Vec2{centre.x - w / 2, centre.y - h / 2};
    c[1] = Vec2{c[0].x + w, c[0].y};
    c[2] = Vec2{c[0].x + w, c[0].y + h};
    c[3] = Vec2{c[0].x, c[0].y + h};
}

bool media_corners_finite(const Vec2* corners)
{
    for (int i = 0; i < 4; ++i)
        if (!acc_finite(&corners[i]))
            return false;
    return true;
}

Vec2 media_stored_position(Vec2 p, int32_t flags)
{
    // Rounds each coordinate to the nearest half, ties upward: 1.3 becomes floor(3.1) / 2 = 1.5,
    // 1.2 becomes floor(2.9) / 2 = 1, and -0.25 becomes 0.
    if (flags & MEDIA_POSITION_HALF_UNITS) {
        p.x = std::floor(2 * p.x + 0.5) / 2;
        p.y = std::floor(2 * p.y + 0.5) / 2;
    }
    return p;
}

// Works on the outline alone, so a rectangle lying wholly inside the medium, clear of its edges,
// gives 0. Without geom it is a plain test that stops at the first edge met; with geom it goes
// through all four edges to collect the visible pieces.
int media_quad_clip(const Vec2* corners, const WorldRect* rect, ObjGeometry* geom)
{
    if (!corners || !rect)
        return 0;
    const Vec2 lo{rect->x_min, rect->y_min}, hi{rect->x_max, rect->y_max};
    int met = 0;
    for (int i = 0; i < 4; ++i) {
        GeoCrossings clipped{};
        const Vec2& a = corners[i];
        const Vec2& b = corners[(i + 1) % 4];
        // An edge of zero length has no direction to clip along, so it is tested as a point,
        // borders included, and emitted as a segment with equal ends.
        if (a.x == b.x && a.y == b.y) {
            if (a.x < lo.x || a.x > hi.x || a.y < lo.y || a.y > hi.y)
                continue;
            clipped.count = 2;
            clipped.points[0] = clipped.points[1] = a;
        } else if (geo_clip_line_to_rect(GEO_SEGMENT, &a, &lo, &b, &hi, geom ? &clipped : nullptr) != 1) {
            continue;
        }
        met = 1;
        if (!geom)
            return 1;
        // An edge that yields fewer than two points still counts as met but adds nothing to geom.
        // When appending fails the result is 0, though pieces of earlier edges may already be in
        // geom.
        if (clipped.count == 2 && !obj_geometry_append_segment(geom, clipped.points[0], clipped.points[1], nullptr))
            return 0;
    }
    return met;
}

// The order of the tests is the priority: corner, then edge, then inside. A rectangle over a
// corner also touches two edges, and it must report the corner. Edge i runs from corner i to
// corner i + 1, with edge 3 closing back to corner 0.
int media_quad_hit(const Vec2* corners, const WorldRect* rect, bool convex, HitPart* hit)
{
    if (!hit)
        return 0;
    *hit = HitPart{};
    if (!corners || !rect)
        return 0;
    for (int32_t i = 0; i < 4; ++i) {
        const Vec2& c = corners[i];
        if (c.x >= rect->x_min && c.x <= rect->x_max && c.y >= rect->y_min && c.y <= rect->y_max) {
            *hit = HitPart{MEDIA_HIT_CORNER, i, 0};
            return 1;
        }
    }
    const Vec2 lo{rect->x_min, rect->y_min}, hi{rect->x_max, rect->y_max};
    for (int32_t i = 0; i < 4; ++i) {
        const Vec2& a = corners[i];
        const Vec2& b = corners[(i + 1) % 4];
        if (geo_clip_line_to_rect(GEO_SEGMENT, &a, &lo, &b, &hi, nullptr) == 1) {
            *hit = HitPart{MEDIA_HIT_EDGE, i, 0};
            return 1;
        }
    }
    // No edge meets the rectangle at this point, so it lies wholly inside or wholly outside the
    // medium and its centre can answer for all of it.
    const Vec2 centre{(rect->x_min + rect->x_max) / 2, (rect->y_min + rect->y_max) / 2};
    int inside = 0;
    if (geo_point_in_polygon(&centre, corners, 4, convex ? 1 : 0, &inside) == 1 && inside) {
        *hit = HitPart{MEDIA_HIT_INSIDE, 0, 0};
        return 1;
    }
    return 0;
}

int media_quad_meets_quad(const Vec2* corners, const Vec2* quad)
{
    if (!corners || !quad)
        return 0;
    // Catches a medium that lies entirely within the quad, where no edges need cross. The quad is
    // passed as convex, so callers must supply a convex one.
    for (int i = 0; i < 4; ++i) {
        int inside = 0;
        if (geo_point_in_polygon(&corners[i], quad, 4, 1, &inside) == 1 && inside)
            return 1;
    }
    for (int i = 0; i < 4; ++i)
        if (geo_line_meets_quad(&corners[i], &corners[(i + 1) % 4], GEO_SEGMENT, &quad[0], &quad[1], &quad[2],
                                &quad[3]))
            return 1;
    return 0;
}

int obj_media_hit_part(const WorldRect* rect, FigObject* obj, HitPart* hit)
{
    const MediaData* d = obj_media_data(obj);
    if (!d) {
        // media_quad_hit clears the result itself, but it is not reached for an object that is no
        // medium, so the clearing is done here too.
        if (hit)
            *hit = HitPart{};
        return 0;
    }
    return media_quad_hit(d->corners, rect, convex_outline(obj), hit);
}

int obj_media_distance(FigObject* obj, double* distance, Vec2 point)
{
    const MediaData* d = obj_media_data(obj);
    if (distance)
        *distance = 0.0;
    if (!d || !distance)
        return 0;
    return geo_polygon_project_point(4, d->corners, &point, nullptr, nullptr, distance) == 1 ? 1 : 0;
}

int obj_media_meets_quad(FigObject* obj, const Vec2* quad)
{
    const MediaData* d = obj_media_data(obj);
    return d ? media_quad_meets_quad(d->corners, quad) : 0;
}

// ---- Typed accessors ------------------------------------------------------------------------

int obj_get_media_position(FigObject* obj, Vec2* out)
{
    const FreeMediaData* d = free_media(obj);
    if (!d || !out || !acc_current(obj))
        return acc_fail(out);
    *out = d->position;
    return 1;
}

// Unlike position and corners, the size is read without acc_current, so it can be had even from an
// object that fails that test.
int obj_get_media_size(FigObject* obj, double* out_width, double* out_height)
{
    const MediaData* d = obj_media_data(obj);
    if (!d || !out_width || !out_height)
        return acc_fail(out_width, out_height);
    *out_width = d->width;
    *out_height = d->height;
    return 1;
}

int obj_get_media_corners(FigObject* obj, Vec2* out_quad)
{
    const MediaData* d = obj_media_data(obj);
    if (!d || !out_quad || !acc_current(obj))
        return acc_fail_quad(out_quad);
    for (int i = 0; i < 4; ++i)
        out_quad[i] = d->corners[i];
    return 1;
}

int obj_get_media_file(FigObject* obj, char** out)
{
    const MediaData* d = obj_media_data(obj);
    if (!d || !out)
        return acc_fail(out);
    return acc_copy_text(d->name, out);
}

int obj_set_media_position(FigObject* obj, const Vec2* position, int32_t flags)
{
    FreeMediaData* d = free_media(obj);
    if (!d || !acc_finite(position))
        return 0;
    // The corners still show the old place after this store. They follow only when
    // obj_compute_media_free derives them from the position again.
    d->position = media_stored_position(*position, flags);
    return acc_changed(obj);
}

// On a built medium the values last only until its next computation, which takes the size from the
// source again.
int obj_set_media_size(FigObject* obj, double width, double height)
{
    MediaData* d = obj_media_data(obj);
    if (!d || !acc_size_ok(width, height))
        return 0;
    d->width = width;
    d->height = height;
    return acc_changed(obj);
}

int obj_set_media_file(FigObject* obj, const char* name)
{
    MediaData* d = obj_media_data(obj);
    if (!d || !str_assign(&d->name, name))
        return 0;
    return acc_changed(obj);
}

// ---- The family row -------------------------------------------------------------------------

namespace {

int media_compute(FigObject* obj)
{
    switch (obj->kind) {
    case KIND_FREE_MEDIA: return obj_compute_media_free(obj);
    case KIND_MEDIA_ON_POINT: return obj_compute_media_attached(obj);
    // Every other kind lands here, and obj_compute_media_built answers 0 unless the object is a
    // built medium.
    default: return obj_compute_media_built(obj);
    }
}

int media_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    const MediaData* d = obj_media_data(obj);
    return d ? media_quad_clip(d->corners, rect, geom) : 0;
}

int media_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    const MediaData* d = obj_media_data(obj);
    // The null geom makes media_quad_clip stop at the first edge that meets the rectangle and
    // build nothing.
    return d ? media_quad_clip(d->corners, rect, nullptr) : 0;
}

int media_meets_quad(FigObject* obj, const Vec2* quad, int)
{
    return obj_media_meets_quad(obj, quad);
}

int media_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    return obj_media_hit_part(rect, obj, hit);
}

int media_distance(FigObject* obj, Vec2 point, double* distance)
{
    return obj_media_distance(obj, distance, point);
}

int media_copy(FigObject* dst, const FigObject* src)
{
    // The const_cast is needed only because obj_media_data takes a mutable object; src is just
    // read.
    return media_data_copy(obj_media_data(dst), obj_media_data(const_cast<FigObject*>(src)));
}

int media_free(FigObject* obj)
{
    media_data_free(obj_media_data(obj));
    return 1;
}

int32_t media_build_subtype(FigObject* obj)
{
    const BuiltMediaData* d = built_media(obj);
    return d ? d->subtype : 0;
}

}  // namespace

// A constexpr variable at namespace scope has internal linkage by default. This earlier extern
// declaration gives the table external linkage, so other units can refer to it.
extern const FamilyOps media_family_ops;
constexpr FamilyOps media_family_ops = [] {
    // Starts with every entry null, so an operation not assigned below stays null in the table.
    FamilyOps ops = {};
    ops.compute = media_compute;
    ops.emit = media_emit;
    ops.meets_rect = media_meets_rect;
    ops.meets_quad = media_meets_quad;
    ops.hit_part = media_hit_part;
    ops.distance = media_distance;
    ops.parents_valid = obj_check_media_parents;
    ops.copy_data = media_copy;
    ops.free_data = media_free;
    ops.build_subtype = media_build_subtype;
    return ops;
}();

// ---- Constructors ---------------------------------------------------------------------------

FigObject* obj_create_freemedia(ObjectList* list)
{
    // Search is 0 because free media have no parents to tell them apart; a search could hand back
    // an existing medium instead of a new one.
    return obj_find_or_new(list, 0, obj_check_media_parents, KIND_FREE_MEDIA, sizeof(FreeMediaData), 0, nullptr, 0,
                           nullptr);
}

FigObject* obj_create_attachedmedia(ObjectList* list, FigObject* holder)
{
    // With search 1, a second request for the same holder can return the medium already attached
    // to it. The address of the parameter serves as a parent array of one.
    return obj_find_or_new(list, 1, obj_check_media_parents, KIND_MEDIA_ON_POINT, sizeof(MediaData), 1, &holder, 0,
                           nullptr);
}

FigObject* obj_create_built_media(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype)
{
    bool created = false;
    FigObject* obj = obj_find_or_new(list, search, obj_check_media_parents, KIND_BUILT_MEDIA,
                                     sizeof(BuiltMediaData), count, parents, subtype, &created);
    // An equal medium that was found already has its subtype and is returned untouched. A new one
    // must get the subtype before obj_recompute, since obj_compute_media_built reads it to check
    // the parents and choose the transformation.
    if (created) {
        built_media(obj)->subtype = subtype;
        obj_recompute(obj);
    }
    return obj;
}
