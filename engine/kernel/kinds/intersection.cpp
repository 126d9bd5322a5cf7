// Intersection points: the pairs that can meet, the solution table and the
// choice and recomputation of a point's solution.

#include "kernel/kinds/intersection.h"

#include <cstdlib>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "kernel/walk_scratch.h"

namespace {

// Distance within which a solution is the existing point it meets.
constexpr double INTERS_CLAIM_DISTANCE = 1e-5;

enum CurveFamily { CURVE_NONE, CURVE_STRAIGHT, CURVE_CIRCLE, CURVE_POLYGON, CURVE_CONIC, CURVE_LOCUS, CURVE_GRAPH };

CurveFamily curve_family(FigObject* obj)
{
    if (obj_line_geometry(obj))
        return CURVE_STRAIGHT;
    if (obj_circle_data(obj))
        return CURVE_CIRCLE;
    if (obj_is_polygon(obj))
        return CURVE_POLYGON;
    if (obj_is_conic(obj))
        return CURVE_CONIC;
    if (obj_is_locus(obj))
        return CURVE_LOCUS;
    if (obj_is_graph(obj))
        return CURVE_GRAPH;
    return CURVE_NONE;
}

// The vertex count of a polygon (0 without vertex data) and its convex flag.
int32_t polygon_vertex_count(FigObject* polygon, bool* convex)
{
    const PolygonData* data = obj_polygon_data(polygon);
    *convex = data && data->convex;
    return data && data->vertices ? data->count : 0;
}

// Count of a pair already ordered so that fa ≤ fb in the family order.
int32_t ordered_count(FigObject* a, CurveFamily fa, FigObject* b, CurveFamily fb)
{
    bool convex = false;
    switch (fa) {
    case CURVE_STRAIGHT:
        switch (fb) {
        case CURVE_STRAIGHT: return 1;
        case CURVE_CIRCLE:
        case CURVE_CONIC: return 2;
        case CURVE_POLYGON: {
            int32_t n = polygon_vertex_count(b, &convex);
            return n < 3 ? 0 : convex ? 2 : n;
        }
        case CURVE_LOCUS:
        case CURVE_GRAPH: return 20;
        default: return -1;
        }
    case CURVE_CIRCLE:
        switch (fb) {
        case CURVE_CIRCLE: return 2;
        case CURVE_CONIC: return 4;
        case CURVE_POLYGON: {
            int32_t n = polygon_vertex_count(b, &convex);
            return n < 3 ? 0 : 2 * n;
        }
        case CURVE_LOCUS:
        case CURVE_GRAPH: return 20;
        default: return -1;
        }
    case CURVE_POLYGON: {
        int32_t n = polygon_vertex_count(a, &convex);
        switch (fb) {
        case CURVE_POLYGON: {
            int32_t m = polygon_vertex_count(b, &convex);
            return n < 3 || m < 3 ? 0 : m * n;
        }
        case CURVE_CONIC: return n < 3 ? 0 : 2 * n;
        case CURVE_LOCUS:
        case CURVE_GRAPH: return n < 3 ? 0 : 3 * n;
        default: return -1;
        }
    }
    case CURVE_CONIC:
        switch (fb) {
        case CURVE_CONIC: return 4;
        case CURVE_LOCUS:
        case CURVE_GRAPH: return 20;
        default: return -1;
        }
    case CURVE_LOCUS: return fb == CURVE_LOCUS ? 20 : -1;
    case CURVE_GRAPH: return fb == CURVE_GRAPH ? 20 : -1;
    default: return -1;
    }
}

// The rank that puts each pair in the order its count is looked up in.
int family_rank(CurveFamily f)
{
    switch (f) {
    case CURVE_STRAIGHT: return 0;
    case CURVE_CIRCLE: return 1;
    case CURVE_POLYGON: return 2;
    case CURVE_CONIC: return 3;
    case CURVE_LOCUS: return 4;
    case CURVE_GRAPH: return 5;
    default: return 6;
    }
}

bool edge_of(FigObject* edge, FigObject* polygon)
{
    return edge->kind == KIND_EDGE && edge->parent_count > 0 && edge->parents[0] == polygon;
}

InterPointData* inter_data(FigObject* point)
{
    return point && point->kind == KIND_POINT_INTER ? static_cast<InterPointData*>(obj_family_data(point))
                                                     : nullptr;
}

// The list-mark and layer conditions that existing and common points share.
bool counts_as_existing(FigObject* candidate)
{
    ObjectList* list = candidate->list;
    if (list && list->keep_duplicates && !candidate->keepdup_mark)
        return false;
    int drawable = 0;
    return !(fig_cb_object_drawable(list, candidate, &drawable) == 1 && !drawable);
}

// A solution table in automatic storage when small, else on the heap.
struct SlotTable {
    IntersectionSlot local[INTERS_LOCAL_SLOTS];
    IntersectionSlot* slots = nullptr;
    explicit SlotTable(int32_t count)
    {
        slots = count <= INTERS_LOCAL_SLOTS
                    ? local
                    : static_cast<IntersectionSlot*>(mem_alloc_zeroed(sizeof(IntersectionSlot) * size_t(count)));
        if (slots)
            inters_table_init(count, slots);
    }
    ~SlotTable()
    {
        if (slots && slots != local)
            mem_free(slots);
    }
    SlotTable(const SlotTable&) = delete;
    SlotTable& operator=(const SlotTable&) = delete;
};

// The parents of an intersection point: exactly two, non-null, distinct.
bool two_parents(FigObject* point, FigObject** a, FigObject** b)
{
    if (!point || point->parent_count != 2 || !point->parents[0] || !point->parents[1] ||
        point->parents[0] == point->parents[1])
        return false;
    *a = point->parents[0];
    *b = point->parents[1];
    return true;
}

// The used slot nearest to the position. Undefined existing intersection
// points sit at (0, 0) only as a placeholder, so they take no part (their
// index stays reserved all the same). −1 when no slot qualifies.
int32_t nearest_slot(const IntersectionSlot* table, int32_t count, const Vec2* position)
{
    int32_t best = -1;
    double best_d2 = 0.0;
    for (int32_t i = 0; i < count && table[i].role != INTERS_EMPTY; ++i) {
        if (table[i].role == INTERS_EXISTING && !table[i].defined)
            continue;
        double d2 = 0.0;
        geo_distance_squared(&table[i].point, &d2, position);
        if (best < 0 || d2 < best_d2) {
            best = i;
            best_d2 = d2;
        }
    }
    return best;
}

// The smallest index no existing or common point holds; −1 when all are.
int32_t free_index(const IntersectionSlot* table, int32_t count)
{
    for (int32_t n = 0; n < count; ++n) {
        bool held = false;
        for (int32_t i = 0; i < count && table[i].role != INTERS_EMPTY && !held; ++i)
            held = table[i].role != INTERS_SOLUTION && table[i].index == n;
        if (!held)
            return n;
    }
    return -1;
}

// The solution slot for a stored index: that index exactly, or with common
// points about, the nearest index (first on ties). −1 none.
int32_t solution_for_index(const IntersectionSlot* table, int32_t count, int32_t index, bool nearest)
{
    int32_t best = -1;
    int32_t best_gap = 0;
    for (int32_t i = 0; i < count && table[i].role != INTERS_EMPTY; ++i) {
        if (table[i].role != INTERS_SOLUTION)
            continue;
        int32_t gap = std::abs(table[i].index - index);
        if (!nearest && gap != 0)
            continue;
        if (best < 0 || gap < best_gap) {
            best = i;
            best_gap = gap;
        }
    }
    return best;
}

}  // namespace

// ---- Pairs ------------------------------------------------------------------------------

int32_t obj_inters_solution_count(FigObject* a, FigObject* b)
{
    if (!a || !b || a == b)
        return 0;
    CurveFamily fa = curve_family(a), fb = curve_family(b);
    if (family_rank(fb) < family_rank(fa))
        return ordered_count(b, fb, a, fa);
    return ordered_count(a, fa, b, fb);
}

int obj_inters_pair_valid(FigObject* a, FigObject* b)
{
    if (obj_inters_solution_count(a, b) <= 0)
        return 0;
    return edge_of(a, b) || edge_of(b, a) ? 0 : 1;
}

int obj_inters_order_parents(FigObject* point, FigObject** out_first, FigObject** out_second, int reorder)
{
    if (out_first)
        *out_first = nullptr;
    if (out_second)
        *out_second = nullptr;
    FigObject *a = nullptr, *b = nullptr;
    if (!two_parents(point, &a, &b))
        return 0;
    if (reorder) {
        FigObject* walk = a;
        while (walk && walk != b)
            walk = walk->next;
        if (!walk) {
            point->parents[0] = b;
            point->parents[1] = a;
            obj_note_graph_edit(point);
        }
    }
    if (out_first)
        *out_first = point->parents[0];
    if (out_second)
        *out_second = point->parents[1];
    return 1;
}

int obj_is_inters_of_pair(FigObject* obj, FigObject* a, FigObject* b)
{
    FigObject *p = nullptr, *q = nullptr;
    if (!inter_data(obj) || !two_parents(obj, &p, &q))
        return 0;
    return (p == a && q == b) || (p == b && q == a) ? 1 : 0;
}

int obj_line_points(FigObject* obj, Vec2* out_p0, Vec2* out_p1, int32_t* out_mode)
{
    const LineData* line = obj_line_geometry(obj);
    if (!line || !acc_current(obj))
        return acc_fail(out_p0, out_p1, out_mode);
    if (out_p0)
        *out_p0 = line->p0;
    if (out_p1)
        *out_p1 = line->p1;
    if (out_mode)
        *out_mode = line->mode;
    return 1;
}

// ---- The solution table -----------------------------------------------------------------

void inters_table_init(int32_t count, IntersectionSlot* table)
{
    if (!table)
        return;
    for (int32_t i = 0; i < count; ++i)
        table[i] = IntersectionSlot{INTERS_EMPTY, nullptr, 0, Vec2{0.0, 0.0}, -1};
}

int inters_table_add(int32_t count, IntersectionSlot* table, int32_t role, int defined, const Vec2* point,
                     int32_t index, FigObject* object)
{
    if (!table || !point)
        return 0;
    for (int32_t i = 0; i < count; ++i) {
        IntersectionSlot& slot = table[i];
        if (slot.role == INTERS_EMPTY) {
            slot = IntersectionSlot{role, object, uint8_t(defined ? 1 : 0), *point, index};
            return 1;
        }
        if (role != INTERS_SOLUTION || (slot.role != INTERS_EXISTING && slot.role != INTERS_COMMON))
            continue;
        if (slot.defined) {
            double d = 0.0;
            if (geo_distance(point, &d, &slot.point) != 1)
                return 0;
            if (d <= INTERS_CLAIM_DISTANCE) {
                slot.index = index;
                return 1;
            }
        } else if (slot.role == INTERS_EXISTING && slot.index == index) {
            return 1;
        }
    }
    return 0;
}

int obj_inters_collect_existing(FigObject* a, FigObject* b, FigObject* new_point, int32_t count,
                                IntersectionSlot* table)
{
    if (!a || !b)
        return -1;
    if (!table || count <= 0)
        return -2;
    int added = 0;
    for (int32_t i = 0; i < a->dependent_count; ++i) {
        FigObject* dep = a->dependents[i];
        if (!dep || dep == new_point || !obj_is_inters_of_pair(dep, a, b) || !counts_as_existing(dep))
            continue;
        int32_t index = inter_data(dep)->index;
        if (index < 0 || index >= count)
            return -3;
        Vec2 p{0.0, 0.0};
        int defined = obj_get_point(dep, &p) ? 1 : 0;
        if (!defined)
            p = Vec2{0.0, 0.0};
        if (!inters_table_add(count, table, INTERS_EXISTING, defined, &p, index, dep))
            return -4;
        ++added;
    }
    return added;
}

namespace {

// One candidate of the common-point walk: 1 counted, 0 not, or the
// collection's negative failure.
int consider_common(FigObject* candidate, FigObject* a, FigObject* b, int strict, int32_t count,
                    IntersectionSlot* table, int found)
{
    if (!candidate || !obj_point_lies_on(candidate, a) || !obj_point_lies_on(candidate, b) ||
        !counts_as_existing(candidate))
        return 0;
    if (found < count) {
        Vec2 p{0.0, 0.0};
        if (!obj_get_point(candidate, &p)) {
            if (strict)
                return -3;
            p = Vec2{0.0, 0.0};
        }
        if (!inters_table_add(count, table, INTERS_COMMON, 1, &p, -1, candidate))
            return -4;
    }
    return 1;
}

// Below this many dependents the walk over all of them costs less than
// keeping their candidates.
constexpr int32_t COMMON_CANDIDATES_FROM = 24;

// The dependents of the curve that the common-point walk must look at for
// some partner, in order, kept with the list while its links stay as they
// are: every intersection point on the curve with nothing built on it lies
// only on its own two parents, so it is a common point of no pair but the
// one it was made from (which the walk skips anyway). With them left out,
// each point on a shared circle costs what its own partners cost, not what
// the circle's other points do. Null when the plain walk serves (few
// dependents, no list, no memory).
const WorkStack<FigObject*>* common_candidates(FigObject* a)
{
    if (a->dependent_count < COMMON_CANDIDATES_FROM || !a->list)
        return nullptr;
    WalkScratch* scratch = walk_scratch_of(a->list);
    if (!scratch)
        return nullptr;
    uint64_t h = reinterpret_cast<uintptr_t>(a) * 0x9E3779B97F4A7C15ull;
    CommonCandidates& kept = scratch->common[(h >> 32) % WalkScratch::COMMON_CURVES];
    uint32_t edits = a->list->graph_edits;
    if (kept.curve == a && kept.graph_edits == edits && kept.dependent_count == a->dependent_count)
        return &kept.items;
    kept.curve = nullptr;
    kept.items.clear();
    for (int32_t i = 0; i < a->dependent_count; ++i) {
        FigObject* dep = a->dependents[i];
        if (!dep || obj_point_lies_only_on_parents(dep))
            continue;
        if (!kept.items.push(dep))
            return nullptr;
    }
    kept.curve = a;
    kept.graph_edits = edits;
    kept.dependent_count = a->dependent_count;
    return &kept.items;
}

}  // namespace

int obj_inters_collect_common(FigObject* a, FigObject* b, int strict, int32_t count, IntersectionSlot* table)
{
    if (!a || !b)
        return -1;
    if (!table || count <= 0)
        return -2;
    int found = 0;
    auto visit = [&](FigObject* candidate) {
        int r = consider_common(candidate, a, b, strict, count, table, found);
        if (r > 0)
            found += r;
        return r;
    };
    for (int32_t i = 0; i < a->parent_count; ++i)
        if (int r = visit(a->parents[i]); r < 0)
            return r;
    const WorkStack<FigObject*>* candidates = obj_point_on_holds_unrelated(b) ? nullptr : common_candidates(a);
    FigObject* const* deps = candidates ? candidates->items : a->dependents;
    int32_t dep_count = candidates ? candidates->count : a->dependent_count;
    for (int32_t i = 0; i < dep_count; ++i) {
        FigObject* dep = deps[i];
        if (!dep || obj_is_inters_of_pair(dep, a, b))
            continue;
        if (dep->kind != KIND_EDGE) {
            if (int r = visit(dep); r < 0)
                return r;
            continue;
        }
        for (int32_t j = 0; j < dep->dependent_count; ++j)
            if (int r = visit(dep->dependents[j]); r < 0)
                return r;
    }
    return found;
}

int geo_sort_by_parameter(int32_t count, Vec2* points, double* params)
{
    if (!params)
        return 0;
    bool swapped = true;
    while (swapped) {
        swapped = false;
        for (int32_t i = 0; i + 1 < count; ++i) {
            if (!(params[i + 1] < params[i]))
                continue;
            double t = params[i];
            params[i] = params[i + 1];
            params[i + 1] = t;
            if (points) {
                Vec2 p = points[i];
                points[i] = points[i + 1];
                points[i + 1] = p;
            }
            swapped = true;
        }
    }
    return 1;
}

// ---- Intersection points -------------------------------------------------------------------

int obj_inters_choose_index(FigObject* point, const Vec2* position, FigObject** out_existing)
{
    if (out_existing)
        *out_existing = nullptr;
    InterPointData* data = inter_data(point);
    FigObject *a = nullptr, *b = nullptr;
    if ((position && !out_existing) || !data || !obj_inters_order_parents(point, &a, &b, 1))
        return 0;
    int32_t count = obj_inters_solution_count(a, b);
    if (count <= 0)
        return 0;
    SlotTable table(count);
    if (!table.slots)
        return 0;
    int c = obj_inters_collect_common(a, b, 0, count, table.slots);
    if (c < 0)
        return 0;
    int d = obj_inters_collect_existing(a, b, point, count, table.slots);
    if (d < 0 || (position ? c + d > count : c + d >= count))
        return 0;
    int r = obj_intersect_objects(a, b, 0, count, table.slots);
    if (r < 0 || r > count)
        return 0;
    int32_t chosen = position && r > 0 ? nearest_slot(table.slots, count, position) : -1;
    if (chosen >= 0 && table.slots[chosen].object) {
        *out_existing = table.slots[chosen].object;
        data->index = -1;
        return 1;
    }
    int32_t index = chosen >= 0 ? table.slots[chosen].index : free_index(table.slots, count);
    if (index < 0)
        return 0;
    data->index = index;
    if (point->list && point->list->keep_duplicates)
        point->keepdup_mark = 1;
    // Bringing the parents up to date may have computed the point already,
    // with the index it was made with.
    obj_mark_changed(point);
    return 1;
}

int obj_compute_pointinter(FigObject* point)
{
    InterPointData* data = inter_data(point);
    FigObject *a = nullptr, *b = nullptr;
    if (!data || !two_parents(point, &a, &b))
        return 0;
    int32_t count = obj_inters_solution_count(a, b);
    if (count <= 0 || data->index < 0 || data->index >= count)
        return 0;
    SlotTable table(count);
    if (!table.slots)
        return 0;
    int c = obj_inters_collect_common(a, b, 1, count, table.slots);
    if (c < 0 || obj_intersect_objects(a, b, 1, count, table.slots) <= 0)
        return 0;
    int32_t slot = solution_for_index(table.slots, count, data->index, c > 0);
    if (slot < 0)
        return 0;
    data->position = table.slots[slot].point;
    return 1;
}
