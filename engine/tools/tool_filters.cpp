/*
 * Finds the point or segment a construction tool takes from the candidates under the pointer, and
 * creates one when the filter bits allow it. tool_pick_point runs its finders in a fixed order and
 * stops at the first result. Constructors may hand back an object already in the list, so build
 * compares the list count before and after, and the resulting is_new flag decides whether a
 * rejected object may be deleted. Trial points on or in an object are moved to the pointer,
 * recomputed, and kept only when defined and within reach.
 */
#include "tools/tool_filters.h"

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "tools/tool_engine.h"
#include "tools/tool_family_table.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// Hit parts that name a vertex or an edge, as the families report them.
enum : int32_t {
    HIT_LINE_END = 1,
    HIT_POLYGON_VERTEX = 4,
    HIT_POLYGON_EDGE = 5,
    HIT_ARC_END = 9,
    HIT_SECTOR_VERTEX = 11,
};

// Half the side of the hit square: a pointer at (3, 5) tests the rectangle from (2.8, 4.8) to
// (3.2, 5.2).
constexpr double kVertexHalfSide = 0.2;

// What a constructor call gave: the object and whether the list grew.
struct Built {
    FigObject* obj;
    bool is_new;
};

// make should do nothing to this list beyond its one creation: if the count rose for another
// reason, an existing object would pass for a new one and drop could delete it. A null result
// counts as not new.
template <typename Make>
Built build(ObjectList* list, Make make)
{
    const int32_t before = list->count;
    FigObject* obj = make();
    return {obj, obj && list->count > before};
}

WorldRect square_around(const Vec2& p)
{
    return {p.x - kVertexHalfSide, p.y - kVertexHalfSide, p.x + kVertexHalfSide, p.y + kVertexHalfSide};
}

// Candidate entries may be null, so the finders ask this before they read one.
bool usable(FigObject* obj)
{
    return obj && !tool_object_is_held(obj);
}

bool is_input(ToolRecord* record, FigObject* obj)
{
    return tool_role_contains(record, TOOL_ROLE_INPUTS, obj);
}

// An empty Built has is_new false, so callers may drop a result without checking whether it holds
// an object.
void drop(ToolRecord* record, const Built& b)
{
    if (b.is_new)
        tool_delete_unheld(record, b.obj);
}

// Sub-rounds of the existing points: points on objects, then free points,
// then any point.
bool existing_fits(FigObject* obj, int sub_round)
{
    switch (sub_round) {
    case 0: return obj_is_point_on(obj);
    case 1: return obj_is_free_point(obj);
    default: return obj_is_point(obj);
    }
}

// The rounds outrank the sub-rounds. Round 0 skips points that are already inputs of the tool, so
// a free point that is no input beats a point on an object that is one. Round 1 admits the inputs
// as a last resort.
FigObject* existing_point(ToolRecord* record, PointerInput* input)
{
    for (int round = 0; round < 2; ++round)
        for (int sub_round = 0; sub_round < 3; ++sub_round)
            for (int32_t i = 0; i < input->candidate_count; ++i) {
                FigObject* c = input->candidates[i];
                if (usable(c) && existing_fits(c, sub_round) && (round == 1 || !is_input(record, c)))
                    return c;
            }
    return nullptr;
}

Built vertex_point(ToolRecord* record, PointerInput* input)
{
    for (int32_t i = 0; i < input->candidate_count; ++i) {
        FigObject* c = input->candidates[i];
        if (!usable(c))
            continue;
        Built b = build(record->objects, [&] { return tool_vertex_under_pointer(&input->position, c, record->objects); });
        if (b.obj)
            return b;
    }
    return {};
}

// The recompute has to come first, because both the defined flag and the distance test read its
// result.
bool crossing_reached(FigObject* point, const PointerInput* input)
{
    obj_recompute(point);
    return point->defined && obj_within_distance(point, &input->position, kToolPickReach);
}

// Holds a polygon edge that a crossing was rebuilt on, once.
void hold_companion(ToolRecord* record, const Built& edge)
{
    // The role check keeps an edge that is already held from being pushed a second time.
    if (edge.obj && !tool_role_contains(record, TOOL_ROLE_COMPANIONS, edge.obj))
        tool_push_role(record, TOOL_ROLE_COMPANIONS, edge.obj, edge.is_new ? 1 : 0);
}

// A new crossing near a polygon edge stands on that edge rather than on the
// whole polygon, so that it keeps to the side the user pointed at.
Built crossing_on_edges(ToolRecord* record, PointerInput* input, FigObject* a, FigObject* b, Built first)
{
    ObjectList* list = record->objects;
    // For an operand that is no polygon the result stays empty, and the object itself is used in
    // the rebuilt crossing.
    Built ea = build(list, [&] { return obj_is_polygon(a) ? tool_edge_under_pointer(input, a, list) : nullptr; });
    Built eb = build(list, [&] { return obj_is_polygon(b) ? tool_edge_under_pointer(input, b, list) : nullptr; });
    if (!ea.obj && !eb.obj)
        return first;
    // From here on first may be deleted and must not be returned. If the rebuild fails, the caller
    // gets an empty result and goes on to the next pair.
    drop(record, first);
    Built again = build(list, [&] {
        return obj_create_pointinter(list, ea.obj ? ea.obj : a, eb.obj ? eb.obj : b, &input->position);
    });
    if (again.obj && crossing_reached(again.obj, input)) {
        hold_companion(record, ea);
        hold_companion(record, eb);
        return again;
    }
    // The point goes before the edges it was built on. Edges that existed before this call have
    // is_new false and stay.
    drop(record, again);
    drop(record, eb);
    drop(record, ea);
    return {};
}

// Each pair is tried once because j starts after i: candidates A, B, C give AB, AC, BC. An
// unusable a ends its inner loop at once.
Built crossing_point(ToolRecord* record, PointerInput* input, int32_t bits)
{
    ObjectList* list = record->objects;
    for (int32_t i = 0; i < input->candidate_count; ++i) {
        FigObject* a = input->candidates[i];
        for (int32_t j = i + 1; usable(a) && j < input->candidate_count; ++j) {
            FigObject* b = input->candidates[j];
            if (!usable(b))
                continue;
            Built p = build(list, [&] { return obj_create_pointinter(list, a, b, &input->position); });
            if (!p.obj)
                continue;
            if (!crossing_reached(p.obj, input)) {
                drop(record, p);
                continue;
            }
            // Only a new crossing is rebuilt on polygon edges; an existing one is returned with
            // the parents it has.
            if (!p.is_new || (bits & PICK_POINT_NO_EDGES))
                return p;
            Built kept = crossing_on_edges(record, input, a, b, p);
            if (kept.obj)
                return kept;
        }
    }
    return {};
}

bool bounded_carrier(FigObject* obj)
{
    return !obj_is_edge(obj) && (obj_is_segment_shaped(obj) || obj_is_arc(obj));
}

// A new point made by make(c) for a candidate, moved to the pointer and
// kept when it lands within reach; an existing point that the constructor
// hands back is never moved.
template <typename Make>
Built placed_point(ToolRecord* record, PointerInput* input, FigObject* c, int32_t snap_flags, bool check_first,
                   Make make)
{
    Built p = build(record->objects, [&] { return make(c); });
    // This covers a null result as well as an existing point that the constructor returned; in
    // both cases the caller tries its next candidate.
    if (!p.is_new)
        return {};
    // The move with flags 0 judges the carrier by the pointer position alone. The second test,
    // after the move with the snap flags, rejects a point that snapping carried out of reach.
    if (check_first) {
        obj_move_point(p.obj, &input->position, 0);
        if (!crossing_reached(p.obj, input)) {
            drop(record, p);
            return {};
        }
    }
    obj_move_point(p.obj, &input->position, snap_flags);
    if (crossing_reached(p.obj, input))
        return p;
    drop(record, p);
    return {};
}

Built point_on_object(ToolRecord* record, PointerInput* input, int32_t snap_flags)
{
    // Round 0 offers only bounded carriers, so a segment late in the candidates is preferred to an
    // unbounded line before it. Round 1 takes the usable candidates in their order.
    ObjectList* list = record->objects;
    for (int round = 0; round < 2; ++round)
        for (int32_t i = 0; i < input->candidate_count; ++i) {
            FigObject* c = input->candidates[i];
            if (!usable(c) || (round == 0 && !bounded_carrier(c)))
                continue;
            Built p = placed_point(record, input, c, snap_flags, true,
                                   [&](FigObject* carrier) { return obj_create_pointon(list, carrier); });
            if (p.obj)
                return p;
        }
    return {};
}

Built point_in(ToolRecord* record, PointerInput* input, int32_t snap_flags, bool grids)
{
    ObjectList* list = record->objects;
    // grids splits the candidates by TRAIT_STANDS_FOR_SYSTEM, so the region step and the grid step
    // of tool_pick_point do not try the same object. Only the snapped position has to lie within
    // reach.
    for (int32_t i = 0; i < input->candidate_count; ++i) {
        FigObject* c = input->candidates[i];
        if (!usable(c) || obj_kind_has(c, TRAIT_STANDS_FOR_SYSTEM) != grids)
            continue;
        Built p = placed_point(record, input, c, snap_flags, false,
                               [&](FigObject* region) { return obj_create_pointin(list, region); });
        if (p.obj)
            return p;
    }
    return {};
}

// The free point at the pointer. While the pointer wanders over empty page
// the candidate stays the same provisional point, moved along, rather than
// a new point for every move.
Built free_point(ToolRecord* record, PointerInput* input, int32_t snap_flags)
{
    FigObject* held = record->candidate;
    if (obj_is_free_point(held) && obj_pick_count(held) == 1 && !is_input(record, held) &&
        obj_move_point(held, &input->position, snap_flags)) {
        obj_recompute(held);
        if (held->defined)
            return {held, false};
    }
    ObjectList* list = record->objects;
    Built p = build(list, [&] { return obj_create_freepoint(list, input->position.x, input->position.y); });
    if (!p.obj)
        return {};
    // There is no reach test here: a snapped free point may lie away from the pointer and is kept
    // as long as it is defined.
    obj_move_point(p.obj, &input->position, snap_flags);
    obj_recompute(p.obj);
    if (p.obj->defined)
        return p;
    drop(record, p);
    return {};
}

}  // namespace

FigObject* tool_pick_point(ToolRecord* record, PointerInput* input, int32_t bits, int32_t snap_flags, int* is_new)
{
    if (is_new)
        *is_new = 0;
    // An empty candidate list is accepted, since a free point needs no candidate; a positive count
    // without an array is not.
    if (!record || !input || !is_new || !record->objects || (input->candidate_count > 0 && !input->candidates))
        return nullptr;
    Built found = {};
    if (bits & PICK_POINT_EXISTING)
        found.obj = existing_point(record, input);
    if (!found.obj && (bits & PICK_POINT_VERTEX))
        found = vertex_point(record, input);
    if (!found.obj && (bits & PICK_POINT_CROSSING))
        found = crossing_point(record, input, bits);
    if (!found.obj && (bits & PICK_POINT_ON_OBJECT))
        found = point_on_object(record, input, snap_flags);
    if (!found.obj && (bits & PICK_POINT_IN_REGION))
        found = point_in(record, input, snap_flags, false);
    // PICK_POINT_FREE drives two steps, so bits 0x12 try a vertex, then a grid point, then a free
    // point.
    if (!found.obj && (bits & PICK_POINT_FREE))
        found = point_in(record, input, snap_flags, true);
    if (!found.obj && (bits & PICK_POINT_FREE))
        found = free_point(record, input, snap_flags);
    *is_new = found.is_new ? 1 : 0;
    return found.obj;
}

FigObject* tool_pick_segment(ObjectList* list, PointerInput* input, int32_t bits, int* is_new)
{
    if (is_new)
        *is_new = 0;
    if (!list || !input || !is_new || (input->candidate_count > 0 && !input->candidates))
        return nullptr;
    // The two filters are separate sweeps, so an existing segment anywhere in the candidates goes
    // before an edge of an earlier polygon.
    if (bits & PICK_SEGMENT_EXISTING)
        for (int32_t i = 0; i < input->candidate_count; ++i)
            if (usable(input->candidates[i]) && obj_is_segment_shaped(input->candidates[i]))
                return input->candidates[i];
    if (bits & PICK_SEGMENT_EDGE)
        for (int32_t i = 0; i < input->candidate_count; ++i) {
            FigObject* c = input->candidates[i];
            if (!usable(c) || !obj_is_polygon(c))
                continue;
            Built edge = build(list, [&] { return tool_edge_under_pointer(input, c, list); });
            if (edge.obj) {
                *is_new = edge.is_new ? 1 : 0;
                return edge.obj;
            }
        }
    return nullptr;
}

FigObject* tool_edge_under_pointer(PointerInput* input, FigObject* polygon, ObjectList* list)
{
    if (!input || !polygon || !list)
        return nullptr;
    const WorldRect rect = square_around(input->position);
    HitPart hit = {};
    // When the hit test reports another part, such as HIT_POLYGON_VERTEX, there is no edge to
    // take, even though the polygon was hit.
    if (!obj_hit_part(&rect, polygon, &hit) || hit.part != HIT_POLYGON_EDGE)
        return nullptr;
    return obj_create_edge_polygon(list, polygon, hit.index1);
}

FigObject* tool_vertex_under_pointer(const Vec2* point, FigObject* candidate, ObjectList* list)
{
    if (!point || !candidate || !list)
        return nullptr;
    const WorldRect rect = square_around(*point);
    HitPart hit = {};
    if (!obj_hit_part(&rect, candidate, &hit))
        return nullptr;
    const int32_t before = list->count;
    FigObject* vertex = nullptr;
    switch (hit.part) {
    case HIT_LINE_END: vertex = obj_create_vertex_line(list, candidate, hit.index1); break;
    case HIT_POLYGON_VERTEX: vertex = obj_create_vertex_polygon(list, candidate, hit.index1); break;
    case HIT_ARC_END: vertex = obj_create_vertex_circle(list, candidate, hit.index1); break;
    case HIT_SECTOR_VERTEX: vertex = obj_create_vertex_circlesector(list, candidate, hit.index1); break;
    default: return nullptr;
    }
    // An unchanged count means the vertex was already in the list. It is returned without the
    // defined check and must not be deleted here.
    if (!vertex || list->count == before)
        return vertex;
    obj_recompute(vertex);
    if (vertex->defined)
        return vertex;
    obj_delete(list, &vertex, nullptr, nullptr);
    return nullptr;
}
