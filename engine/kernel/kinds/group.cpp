// Groups (kind 82): their polygons, their outline and parent rule.

#include "kernel/kinds/group.h"

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/geometry/geo_triangulate.h"
#include "kernel/graph.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/util.h"

namespace {

// State that the edge walk carries through its user pointer. It starts zeroed, and
// group_outline_of either hands the array on to its caller or frees it.
struct OutlineCollector {
    CompositeSegment* segments;
    int32_t count;
    int32_t capacity;
    int32_t seen;
    int error;
};

// Keeps the edges between the union's inside and its outside; the edges of
// one member that run inside another are not part of the outline.
int group_outline_collect(const TriEdgeRecord* edge, void* user)
{
    OutlineCollector* c = static_cast<OutlineCollector*>(user);
    ++c->seen;
    if (!edge->border)
        return 1;
    if (c->count == c->capacity) {
        int32_t grown = c->capacity + 32;
        // The result goes to a temporary first: after a failed growth c->segments still names the
        // old array, which group_outline_of then frees.
        void* more = mem_realloc(sizeof(CompositeSegment) * grown, c->segments);
        if (!more) {
            c->error = 1;
            return 0;
        }
        c->segments = static_cast<CompositeSegment*>(more);
        c->capacity = grown;
    }
    c->segments[c->count++] = {edge->ends[0], edge->ends[1]};
    return 1;
}

bool append_polygon(PolygonSet* set, const PolygonData* polygon)
{
    if (set->count == set->capacity) {
        int32_t grown = set->count + 8;
        void* more = mem_realloc(sizeof(PolygonData) * grown, set->polygons);
        if (!more)
            return false;
        set->polygons = static_cast<PolygonData*>(more);
        set->capacity = grown;
    }
    // The set owns its vertex arrays, so the polygon is copied. The copy is built aside and count
    // moves only on success, so empty_set never meets a half-made entry.
    PolygonData copy = {};
    if (!obj_copy_polygon_data(&copy, polygon))
        return false;
    set->polygons[set->count++] = copy;
    return true;
}

// Drops the polygons but keeps the array and its capacity, so the next collection can refill it
// without growing it at once.
void empty_set(PolygonSet* set)
{
    for (int32_t i = 0; i < set->count; ++i)
        polygon_data_free(&set->polygons[i]);
    set->count = 0;
}

// A member's polygons: its own, or those a group among the members
// collected; other members bring none.
bool collect_member(PolygonSet* set, FigObject* member)
{
    if (const PolygonData* own = obj_polygon_data(member))
        return append_polygon(set, own);
    CompositeData* d = obj_get_composite_data(member);
    if (!d || !d->polygon_set)
        return true;
    // A nested group passes on the polygons it collected, not its outline, so the outer union is
    // made from the same parts.
    for (int32_t i = 0; i < d->polygon_set->count; ++i)
        if (!append_polygon(set, &d->polygon_set->polygons[i]))
            return false;
    return true;
}

void clear_outline(CompositeData* d)
{
    mem_free_and_null(&d->outline);
    d->outline_count = 0;
}

}  // namespace

void polygon_set_free(PolygonSet** holder)
{
    if (!holder || !*holder)
        return;
    // The vertex arrays go first, since they are reached through the array that is freed next.
    empty_set(*holder);
    mem_free((*holder)->polygons);
    mem_free_and_null(holder);
}

int obj_check_group_parents(int32_t count, FigObject* const* parents, int32_t kind)
{
    return kind == KIND_GROUP && count == 0 && !parents ? 1 : 0;
}

int group_outline_of(int32_t count, const PolygonData* polygons, CompositeSegment** out_segments,
                     int32_t* out_count)
{
    if (out_segments)
        *out_segments = nullptr;
    if (out_count)
        *out_count = 0;
    if (!polygons || !out_segments || !out_count)
        return 0;
    // Until any is set, the first vertex replaces the zero box, so the origin does not stretch it.
    // Vertices (2, 3) and (-1, 5) give x from -1 to 2 and y from 3 to 5, and the rectangle (-2, 2)
    // to (3, 6). The margin keeps the polygons off the hull and gives even a single point a
    // rectangle with area.
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (int32_t i = 0; i < count; ++i)
        for (int32_t j = 0; j < polygons[i].count; ++j) {
            const Vec2& v = polygons[i].vertices[j];
            x0 = any && x0 < v.x ? x0 : v.x;
            y0 = any && y0 < v.y ? y0 : v.y;
            x1 = any && x1 > v.x ? x1 : v.x;
            y1 = any && y1 > v.y ? y1 : v.y;
            any = true;
        }
    if (!any)
        return 0;
    Triangulation* t = tri_new();
    bool ok = t && tri_init_rect(t, x0 - 1, y0 - 1, x1 + 1, y1 + 1) == 1;
    for (int32_t i = 0; ok && i < count; ++i) {
        const PolygonData& p = polygons[i];
        // A lone vertex has no edge: the wrap below would join it to itself.
        if (p.count < 2)
            continue;
        for (int32_t j = 0; ok && j < p.count; ++j) {
            const Vec2& a = p.vertices[j];
            // The remainder closes the polygon: with 4 vertices, j = 3 joins the last to vertex 0.
            const Vec2& b = p.vertices[(j + 1) % p.count];
            ok = tri_insert_segment(a.x, a.y, b.x, b.y, t) == 1;
        }
    }
    // Classification waits for the last segment, because a face is inside only by the segments
    // that shut it off from the hull.
    ok = ok && tri_classify_enclosed(t) == 1;
    OutlineCollector c = {};
    ok = ok && tri_walk_edges(t, group_outline_collect, &c) >= 0 && !c.error;
    // The collector copied the end points, so the outline outlives the triangulation.
    tri_free(t);
    if (!ok) {
        mem_free(c.segments);
        return 0;
    }
    *out_segments = c.segments;
    *out_count = c.count;
    return 1;
}

int obj_compute_group(FigObject* group)
{
    CompositeData* d = obj_get_composite_data(group);
    if (!d || group->kind != KIND_GROUP)
        return 0;
    // The old outline goes before the first check, so that a failure further down leaves the group
    // with none.
    clear_outline(d);
    if (d->member_count <= 0 || !d->members) {
        d->member_count = 0;
        return 0;
    }
    for (int32_t i = 0; i < d->member_count; ++i)
        if (!d->members[i] || !obj_is_defined(d->members[i]))
            return 0;
    // The set is made on the first computation and reused later. Zeroed memory gives it count and
    // capacity 0, which makes the first append allocate the array.
    if (!d->polygon_set && !(d->polygon_set = static_cast<PolygonSet*>(mem_alloc_zeroed(sizeof(PolygonSet)))))
        return 0;
    // Without this, the polygons of the previous computation would stay in the union.
    empty_set(d->polygon_set);
    for (int32_t i = 0; i < d->member_count; ++i)
        if (!collect_member(d->polygon_set, d->members[i]))
            return 0;
    if (d->polygon_set->count == 0)
        return 0;
    // The record's fields are written directly; clear_outline has already released the array whose
    // pointer is overwritten here.
    return group_outline_of(d->polygon_set->count, d->polygon_set->polygons, &d->outline, &d->outline_count);
}

int obj_group_clip_to_rect(const WorldRect* rect, const CompositeData* record, SegmentList* list)
{
    if (!record) {
        geo_segment_list_free(list);
        return 0;
    }
    return composite_clip_segments(rect, record->outline_count, record->outline, list);
}

// ---- The group family's row -----------------------------------------------------------------

static int group_meets_rect_op(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return obj_group_clip_to_rect(rect, obj_get_composite_data(obj), nullptr);
}

static int group_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t /*subtype*/)
{
    return obj_check_group_parents(count, parents, kind);
}

static int group_free_data(FigObject* obj)
{
    return obj_free_composite_data(obj_get_composite_data(obj));
}

static int group_remove_member(FigObject* holder, FigObject* member)
{
    // A member held by another composite, or by none, is refused before any link is touched.
    if (obj_get_composite(member) != holder)
        return 0;
    return obj_unlink_member(member, holder);
}

// Operations not named here stay zero from the empty initialiser. The extern declaration in the
// header gives this constexpr object external linkage.
constexpr FamilyOps group_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_compute_group;
    ops.meets_rect = group_meets_rect_op;
    ops.parents_valid = group_parents_valid;
    ops.free_data = group_free_data;
    ops.remove_member = group_remove_member;
    return ops;
}();
