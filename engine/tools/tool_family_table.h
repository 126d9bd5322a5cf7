// The tools row of a kind family: what the pointer tools need to know of a
// family's kinds (its tool traits) and what a family does when a drag
// moves, limits or counts one of its objects. Each row lives in the
// family's own file under tools/families/; one sorted constant table finds
// it by the object's kind, so asking costs one array load.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"

struct MoveStep;
struct MoveCounts;

// What a kind is to the tools. A family answers the bits that hold for the
// object; an object of a family without a row has none.
// ---- Dragging
constexpr uint64_t TOOL_DRAG_POINT = 1ull << 0;  // moved as a point: free, on an object, in a region, polygon vertex
constexpr uint64_t TOOL_SLIDES = 1ull << 1;  // a point on an object or in a region, which the drag slides
constexpr uint64_t TOOL_MOVES_ALONE = 1ull << 2;  // moves itself whatever it is built on
constexpr uint64_t TOOL_MOVES_WITH_GROUP = 1ull << 3;  // moves itself after the members of its group
constexpr uint64_t TOOL_REGULAR_VERTEX = 1ull << 4;  // a vertex of a regular polygon (its first parent)
constexpr uint64_t TOOL_IGNORES_MOVE_LOCK = 1ull << 5;  // a move lock does not refuse its drag
constexpr uint64_t TOOL_CARRIES_OTHERS = 1ull << 6;  // carries the listed objects built on it (with dependents)
constexpr uint64_t TOOL_MAY_BE_CARRIED = 1ull << 7;  // left out of the drag when a listed object carries it
constexpr uint64_t TOOL_MOVES_SYSTEM = 1ull << 8;  // moving alone, brings its three-point system (its first parent)
constexpr uint64_t TOOL_TAKES_DROPPED_TEXT = 1ull << 9;  // a text dragged onto it is dropped into it
constexpr uint64_t TOOL_CELL_TEXT = 1ull << 10;  // a table cell: the drag and the choice go to its table
constexpr uint64_t TOOL_FREE_POINT = 1ull << 11;  // a free point
constexpr uint64_t TOOL_PLAIN_TEXT = 1ull << 12;  // a text of the figure's own (not of a macro instance)

// A family's tools row. Every hook may be absent; the dispatchers below
// state the answer an absent hook gives.
struct ToolFamilyOps {
    // The ToolTrait bits of the object. Absent: none.
    uint64_t (*traits)(const FigObject* obj);
    // Adds the moved object to the counts of the step. Absent: not counted.
    void (*count_moved)(MoveCounts* counts, const FigObject* obj);
    // Cuts the step's displacement to what the moved object can follow:
    // true when limiting ends for the whole step. Absent: false.
    bool (*limit_step)(MoveStep& s, FigObject* obj);
    // Applies the step to the moved object: true when it changed. Absent:
    // false, nothing changes.
    bool (*drag_step)(MoveStep& s, FigObject* obj);
    // The object whose move lock freezes a step that moves obj. Absent:
    // obj itself.
    FigObject* (*lock_owner)(FigObject* obj);
    // The position that keeping on the page clamps: 1 and *out. Absent: 0.
    int (*page_position)(FigObject* obj, Vec2* out);
    // Whether the parent at index i carries the move of the built object:
    // 1 or 0, or -1 when the family has no rule of its own for it. Absent:
    // -1.
    int (*parent_moves)(FigObject* obj, int32_t i);
};

// The rows by kind code, filled from the sorted table: null where the
// family has no tools row.
struct ToolOpsTable {
    const ToolFamilyOps* ops[KIND_LAST + 1];
};
extern const ToolOpsTable kToolOps;

// The tools row of a kind; null for a family without one or a code that
// names no engine kind.
inline const ToolFamilyOps* tool_ops(int32_t kind)
{
    return static_cast<uint32_t>(kind) <= static_cast<uint32_t>(KIND_LAST) ? kToolOps.ops[kind] : nullptr;
}

// The tool traits of an object; 0 for a missing object or a family without
// the hook.
inline uint64_t tool_traits(const FigObject* obj)
{
    const ToolFamilyOps* row = obj ? tool_ops(obj->kind) : nullptr;
    return row && row->traits ? row->traits(obj) : 0;
}

// True when the object has any of the trait bits; false for a missing one.
inline bool tool_is(const FigObject* obj, uint64_t traits)
{
    return (tool_traits(obj) & traits) != 0;
}
