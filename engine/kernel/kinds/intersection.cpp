// Intersection points: the pairs that can meet, the solution table and the
// choice and recomputation of a point's solution.

#include "kernel/kinds/intersection.h"

#include <cstdlib>
#include <cstring>

#include "kernel/accessor_util.h"
#include "kernel/accessors.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/intersection_closed.h"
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
// collection's negative failure. `on_both` counts the candidates that lie
// on both curves, whether they count or not.
int consider_common(FigObject* candidate, FigObject* a, FigObject* b, int strict, int32_t count,
                    IntersectionSlot* table, int found, int* on_both)
{
    if (!candidate || !obj_point_lies_on(candidate, a) || !obj_point_lies_on(candidate, b))
        return 0;
    ++*on_both;
    if (!counts_as_existing(candidate))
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

// Look-ups go through the partner index unless a test or a benchmark asks
// for the walk it stands for.
bool g_common_index = true;

// The dependents of the curve that the common-point walk must look at for
// some partner, in order, kept with the list while its links stay as they
// are: every intersection point on the curve with nothing built on it lies
// only on its own two parents, so it is a common point of no pair but the
// one it was made from (which the walk skips anyway). With them left out,
// each point on a shared circle costs what its own partners cost, not what
// the circle's other points do. Null when the plain walk serves (few
// dependents, no list, no memory).
CommonCandidates* common_candidates(FigObject* a)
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
        return &kept;
    kept.curve = nullptr;
    kept.indexed = false;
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
    return &kept;
}

// ---- The partner index ----

struct PartnerPair {
    const FigObject* partner;
    int32_t pos;
};

struct PairCollector {
    WorkStack<PartnerPair>* pairs;
    int32_t pos;
    bool ok;
};

void collect_partner(FigObject* q, void* user)
{
    auto* c = static_cast<PairCollector*>(user);
    if (q && !c->pairs->push(PartnerPair{q, c->pos}))
        c->ok = false;
}

CommonCandidates::PartnerRange* find_range(const CommonCandidates& kept, const FigObject* partner)
{
    if (kept.range_capacity == 0)
        return nullptr;
    uint32_t mask = uint32_t(kept.range_capacity - 1);
    for (uint32_t i = work_ptr_slot(partner, kept.range_capacity); kept.ranges[i].partner; i = (i + 1) & mask)
        if (kept.ranges[i].partner == partner)
            return &kept.ranges[i];
    return nullptr;
}

CommonCandidates::PartnerRange* add_range(CommonCandidates& kept, const FigObject* partner)
{
    uint32_t mask = uint32_t(kept.range_capacity - 1);
    uint32_t i = work_ptr_slot(partner, kept.range_capacity);
    while (kept.ranges[i].partner && kept.ranges[i].partner != partner)
        i = (i + 1) & mask;
    kept.ranges[i].partner = partner;
    return &kept.ranges[i];
}

// The candidates' points in the walk's order, an edge's own points in the
// edge's place (the walk does not pass those over as the pair's points).
bool index_points(CommonCandidates& kept)
{
    kept.points.clear();
    kept.pair_checked.clear();
    for (int32_t i = 0; i < kept.items.count; ++i) {
        FigObject* dep = kept.items.items[i];
        if (dep->kind != KIND_EDGE) {
            // Objects that are no point lie on nothing: the walk counts none.
            if (obj_is_point(dep) && (!kept.points.push(dep) || !kept.pair_checked.push(1)))
                return false;
            continue;
        }
        for (int32_t j = 0; j < dep->dependent_count; ++j) {
            FigObject* point = dep->dependents[j];
            if (point && obj_is_point(point) && (!kept.points.push(point) || !kept.pair_checked.push(0)))
                return false;
        }
    }
    return true;
}

// Groups the points by the objects each can lie on, keeping their order
// within each group; a point that can lie on anything goes to `always`.
bool build_partner_index(CommonCandidates& kept)
{
    kept.indexed = false;
    kept.always.clear();
    kept.positions.clear();
    if (!index_points(kept))
        return false;
    WorkStack<PartnerPair> pairs;
    for (int32_t pos = 0; pos < kept.points.count; ++pos) {
        PairCollector collector{&pairs, pos, true};
        if (!obj_point_on_candidates(kept.points.items[pos], collect_partner, &collector)) {
            if (!kept.always.push(pos))
                return false;
        } else if (!collector.ok) {
            return false;
        }
    }
    int32_t capacity = 16;
    while (capacity < 2 * pairs.count)
        capacity *= 2;
    if (capacity > kept.range_capacity) {
        auto* grown = static_cast<CommonCandidates::PartnerRange*>(
            std::calloc(size_t(capacity), sizeof(CommonCandidates::PartnerRange)));
        if (!grown)
            return false;
        std::free(kept.ranges);
        kept.ranges = grown;
        kept.range_capacity = capacity;
    } else {
        std::memset(kept.ranges, 0, sizeof(CommonCandidates::PartnerRange) * size_t(kept.range_capacity));
    }
    for (int32_t i = 0; i < pairs.count; ++i)
        ++add_range(kept, pairs.items[i].partner)->count;
    int32_t next = 0;
    for (int32_t i = 0; i < kept.range_capacity; ++i) {
        kept.ranges[i].first = next;
        next += kept.ranges[i].count;
        kept.ranges[i].count = 0;
    }
    for (int32_t i = 0; i < pairs.count; ++i)
        if (!kept.positions.push(0))
            return false;
    for (int32_t i = 0; i < pairs.count; ++i) {
        CommonCandidates::PartnerRange* range = find_range(kept, pairs.items[i].partner);
        int32_t* at = kept.positions.items + range->first;
        // A partner reached twice from one point holds it once.
        if (range->count > 0 && at[range->count - 1] == pairs.items[i].pos)
            continue;
        at[range->count++] = pairs.items[i].pos;
    }
    kept.indexed = true;
    return true;
}

// Visits, in the walk's order, the points of the curve's candidates that
// can lie on b; the walk's answer for the others is "not common". The
// visitor's first negative answer, else 0.
template <class Visit>
int visit_partner_points(const CommonCandidates& kept, FigObject* a, FigObject* b, Visit visit)
{
    const CommonCandidates::PartnerRange* range = find_range(kept, b);
    const int32_t* mine = range ? kept.positions.items + range->first : nullptr;
    int32_t n = range ? range->count : 0;
    int32_t i = 0, j = 0;
    while (i < n || j < kept.always.count) {
        int32_t pos = j >= kept.always.count || (i < n && mine[i] < kept.always.items[j]) ? mine[i++]
                                                                                           : kept.always.items[j++];
        FigObject* point = kept.points.items[pos];
        if (kept.pair_checked.items[pos] && obj_is_inters_of_pair(point, a, b))
            continue;
        if (int r = visit(point); r < 0)
            return r;
    }
    return 0;
}

}  // namespace

void inters_use_partner_index(int on)
{
    g_common_index = on != 0;
}

namespace {

// obj_inters_collect_common, also telling how many candidates lie on both
// curves (counted or not).
int collect_common(FigObject* a, FigObject* b, int strict, int32_t count, IntersectionSlot* table, int* on_both)
{
    if (!a || !b)
        return -1;
    if (!table || count <= 0)
        return -2;
    int found = 0;
    auto visit = [&](FigObject* candidate) {
        int r = consider_common(candidate, a, b, strict, count, table, found, on_both);
        if (r > 0)
            found += r;
        return r;
    };
    for (int32_t i = 0; i < a->parent_count; ++i)
        if (int r = visit(a->parents[i]); r < 0)
            return r;
    CommonCandidates* candidates = obj_point_on_holds_unrelated(b) ? nullptr : common_candidates(a);
    if (candidates && g_common_index && (candidates->indexed || build_partner_index(*candidates))) {
        int r = visit_partner_points(*candidates, a, b, visit);
        return r < 0 ? r : found;
    }
    FigObject* const* deps = candidates ? candidates->items.items : a->dependents;
    int32_t dep_count = candidates ? candidates->items.count : a->dependent_count;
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

}  // namespace

int obj_inters_collect_common(FigObject* a, FigObject* b, int strict, int32_t count, IntersectionSlot* table)
{
    int on_both = 0;
    return collect_common(a, b, strict, count, table, &on_both);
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

namespace {

// Nothing common to the pair was found since its links last changed. Any
// change of the point's own parents counts in its own list only, and the
// pair's class (which says where the parents' data lies) rests on them: the
// finding holds only for a point in its first parent's list, where every
// figure keeps it.
bool known_without_common(const InterPointData* data, const FigObject* point, FigObject* a)
{
    return a->list && a->list == point->list && data->no_common_curve == a &&
           data->no_common_edits == a->list->graph_edits;
}

// The kind classes of a pair that have a closed form; a pair's class
// follows from its kinds alone.
enum InterPairClass : int32_t {
    PAIR_UNKNOWN = 0,
    PAIR_STRAIGHT,       // two straight objects
    PAIR_LINE_CIRCLE,    // a straight object, then a circle
    PAIR_CIRCLE_LINE,    // a circle, then a straight object
    PAIR_CIRCLES,        // two circles
    PAIR_GENERAL,        // anything else: through the table
    // The classes above whose objects hold their line or circle data as
    // their kind data itself (lines, rays, segments, built lines, full
    // circles; not vectors, arcs or macro instances). An object's kind never
    // changes, so that the data is then found without looking up the kind.
    PAIR_LINES,
    PAIR_LINE_ROUND,
    PAIR_ROUND_LINE,
    PAIR_ROUNDS,
};

bool line_data_in_place(FigObject* obj)
{
    return obj_line_geometry(obj) == obj_kind_data(obj);
}

bool circle_data_in_place(FigObject* obj)
{
    return obj_circle_data(obj) == obj_kind_data(obj) && !obj_arc_data(obj);
}

int32_t pair_class_of(FigObject* a, FigObject* b)
{
    bool line_a = obj_line_geometry(a) != nullptr, line_b = obj_line_geometry(b) != nullptr;
    if (line_a && line_b)
        return line_data_in_place(a) && line_data_in_place(b) ? PAIR_LINES : PAIR_STRAIGHT;
    bool round_a = !line_a && obj_circle_data(a), round_b = !line_b && obj_circle_data(b);
    if (!(line_a || round_a) || !(line_b || round_b))
        return PAIR_GENERAL;
    const bool in_place_a = line_a ? line_data_in_place(a) : circle_data_in_place(a);
    const bool in_place_b = line_b ? line_data_in_place(b) : circle_data_in_place(b);
    const bool in_place = in_place_a && in_place_b;
    if (round_a && round_b)
        return in_place ? PAIR_ROUNDS : PAIR_CIRCLES;
    if (line_a)
        return in_place ? PAIR_LINE_ROUND : PAIR_LINE_CIRCLE;
    return in_place ? PAIR_ROUND_LINE : PAIR_CIRCLE_LINE;
}

// The straight pair's checks in their order, out of line: the commonest
// case reaches them only when a parent is stale or a segment is a point.
__attribute__((noinline)) int straight_closed_checked(FigObject* first, FigObject* second, Vec2* out)
{
    return inters_closed::straight_pair_checked(first, second, out);
}

// The straight pair's closed form, out of line so that the checks before it
// jump to it and save no registers.
__attribute__((noinline)) int straight_closed_known(FigObject* a, FigObject* b, Vec2* out)
{
    return inters_closed::straight_pair_of(a, b, out, straight_closed_checked);
}

// The straight pair as the compute reaches it most often.
inline __attribute__((always_inline)) int straight_closed(InterPointData* data, FigObject* a, FigObject* b)
{
    return data->index == 0 ? straight_closed_known(a, b, &data->position) : 0;
}

// The line or circle data of a parent of the in-place classes, which is
// never null.
template <class Data>
inline const Data* data_at(const FigObject* obj)
{
    return reinterpret_cast<const Data*>(reinterpret_cast<const char*>(obj) + OBJ_HEADER_SIZE);
}

// Two straight objects of the class PAIR_LINES.
__attribute__((noinline)) int lines_closed_known(FigObject* a, FigObject* b, Vec2* out)
{
    return inters_closed::straight_pair_in_place(a, data_at<LineData>(a), b, data_at<LineData>(b), out,
                                                 straight_closed_checked);
}

// The round pairs' checks in their order, out of line.
__attribute__((noinline)) int line_circle_checked(FigObject* line, FigObject* circle, int32_t index, Vec2* out)
{
    return inters_closed::line_circle_of(line, circle, index, out);
}

__attribute__((noinline)) int circles_checked(FigObject* first, FigObject* second, int32_t index, Vec2* out)
{
    return inters_closed::circles_of(first, second, index, out);
}

// The round pairs out of line, so that the straight pair, the commonest and
// cheapest, pays for none of their registers. Hot: the compiler would
// otherwise take them for rare and call the library for their square roots.
__attribute__((noinline, hot)) int line_circle_closed(FigObject* line, FigObject* circle, int32_t index, Vec2* out)
{
    return inters_closed::line_circle_fast(line, circle, index, out, line_circle_checked);
}

__attribute__((noinline, hot)) int circles_closed(FigObject* first, FigObject* second, int32_t index, Vec2* out)
{
    return inters_closed::circles_fast(first, second, index, out, circles_checked);
}

// The round pairs of the in-place classes.
__attribute__((noinline, hot)) int line_round_known(FigObject* line, FigObject* circle, int32_t index, Vec2* out)
{
    return inters_closed::line_circle_in_place(line, data_at<LineData>(line), circle, data_at<CircleData>(circle),
                                               index, out, line_circle_checked);
}

__attribute__((noinline, hot)) int rounds_known(FigObject* first, FigObject* second, int32_t index, Vec2* out)
{
    return inters_closed::circles_in_place(first, data_at<CircleData>(first), second, data_at<CircleData>(second),
                                           index, out, circles_checked);
}

int compute_through_table(InterPointData* data, FigObject* a, FigObject* b);

// The closed form of a pair by its class; `other` answers for the classes
// without one (unknown or general). Inline, so that each caller jumps to
// the closed form at once.
template <class Other>
inline __attribute__((always_inline)) int compute_by_class(InterPointData* data, FigObject* a, FigObject* b,
                                                           Other other)
{
    // Two straight objects have one solution, index 0: it is the point, and
    // the table would only hold it. The commonest class goes ahead of the
    // jump table.
    if (data->pair_class == PAIR_LINES)
        return data->index == 0 ? lines_closed_known(a, b, &data->position) : 0;
    switch (data->pair_class) {
    case PAIR_STRAIGHT: return straight_closed(data, a, b);
    case PAIR_LINE_CIRCLE: return line_circle_closed(a, b, data->index, &data->position);
    case PAIR_CIRCLE_LINE: return line_circle_closed(b, a, data->index, &data->position);
    case PAIR_CIRCLES: return circles_closed(a, b, data->index, &data->position);
    case PAIR_LINE_ROUND: return line_round_known(a, b, data->index, &data->position);
    case PAIR_ROUND_LINE: return line_round_known(b, a, data->index, &data->position);
    case PAIR_ROUNDS: return rounds_known(a, b, data->index, &data->position);
    default: return other();
    }
}

// The pairs of straight objects and circles with no common point about,
// solved without looking up the pair or filling a table: what the general
// path answers. The other pairs go through the table. The pair's class is
// kept with the finding that lets the point come here, and is as current as
// it.
__attribute__((noinline)) int compute_without_common(InterPointData* data, FigObject* a, FigObject* b)
{
    if (data->pair_class == PAIR_UNKNOWN)
        data->pair_class = pair_class_of(a, b);
    return compute_by_class(data, a, b, [=] { return compute_through_table(data, a, b); });
}

}  // namespace

int obj_fast_paths_switch = 1;

void obj_use_fast_paths(int on)
{
    obj_fast_paths_switch = on != 0 ? 1 : 0;
    geo_frame_allow_fast(obj_fast_paths_switch);
}

namespace {

// The computation through the pair's solution table; out of line, so that
// the closed forms pay for none of its table and registers.
__attribute__((noinline)) int compute_through_table(InterPointData* data, FigObject* a, FigObject* b)
{
    int32_t count = obj_inters_solution_count(a, b);
    if (count <= 0 || data->index < 0 || data->index >= count)
        return 0;
    SlotTable table(count);
    if (!table.slots)
        return 0;
    // Most pairs have no common point by construction, and none appears
    // while the links stay as they are: the walk is skipped until then.
    int c = 0;
    uint32_t edits = a->list ? a->list->graph_edits : 0;
    if (!a->list || data->no_common_curve != a || data->no_common_edits != edits) {
        int on_both = 0;
        c = collect_common(a, b, 1, count, table.slots, &on_both);
        if (c < 0)
            return 0;
        data->no_common_curve = on_both == 0 && a->list ? a : nullptr;
        data->no_common_edits = edits;
        data->pair_class = PAIR_UNKNOWN;
    }
    if (obj_intersect_objects(a, b, 1, count, table.slots) <= 0)
        return 0;
    int32_t slot = solution_for_index(table.slots, count, data->index, c > 0);
    if (slot < 0)
        return 0;
    data->position = table.slots[slot].point;
    return 1;
}

}  // namespace

int obj_compute_pointinter(FigObject* point)
{
    if (!inter_data(point))
        return 0;
    return obj_compute_pointinter_of_kind(point);
}

int obj_compute_pointinter_of_kind(FigObject* point)
{
    // Kind 4 is no macro instance: its record is the kind data itself.
    static_assert(KIND_POINT_INTER < KIND_MACRO_POINT, "intersection points lie before the macro instances");
    InterPointData* data = static_cast<InterPointData*>(obj_kind_data_in_place(point));
    FigObject *a = nullptr, *b = nullptr;
    if (!two_parents(point, &a, &b))
        return 0;
    if (obj_fast_paths_switch && known_without_common(data, point, a)) {
        return compute_by_class(data, a, b, [=] { return compute_without_common(data, a, b); });
    }
    return compute_through_table(data, a, b);
}
