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

struct DragHandles;
struct DragState;
struct HitPart;
struct MoveStep;
struct MoveCounts;

// Tool traits: what a kind is to the tools. A family answers the bits that
// hold for the object; an object of a family without a row has none.
// ---- Dragging
constexpr uint64_t TT_DRAG_POINT = 1ull << 0;           // moved as a point: free, on or in an object, vertex
constexpr uint64_t TT_SLIDES = 1ull << 1;               // a point on an object or in a region, which the drag slides
constexpr uint64_t TT_MOVES_ALONE = 1ull << 2;          // moves itself whatever it is built on
constexpr uint64_t TT_MOVES_WITH_GROUP = 1ull << 3;     // moves itself after the members of its group
constexpr uint64_t TT_REGULAR_VERTEX = 1ull << 4;       // a vertex of a regular polygon (its first parent)
constexpr uint64_t TT_IGNORES_MOVE_LOCK = 1ull << 5;    // a move lock does not refuse its drag
constexpr uint64_t TT_CARRIES_OTHERS = 1ull << 6;       // carries the listed objects built on it (with dependents)
constexpr uint64_t TT_MAY_BE_CARRIED = 1ull << 7;       // left out of the drag when a listed object carries it
constexpr uint64_t TT_MOVES_SYSTEM = 1ull << 8;         // moving alone, brings its three-point system (first parent)
constexpr uint64_t TT_TAKES_DROPPED_TEXT = 1ull << 9;   // a text dragged onto it is dropped into it
constexpr uint64_t TT_CARRIES_SYSTEM = 1ull << 10;      // carries what is built on its system (first parent)
constexpr uint64_t TT_HAS_HANDLES = 1ull << 11;         // shows resize or move handles to the pointer tool
// ---- Points, lines and shapes
constexpr uint64_t TT_FREE_POINT = 1ull << 12;
constexpr uint64_t TT_ON_CARRIER = 1ull << 13;          // a point on an object
constexpr uint64_t TT_IN_REGION = 1ull << 14;           // a point in a region
constexpr uint64_t TT_INTERSECTION_POINT = 1ull << 15;
constexpr uint64_t TT_POLYGON_VERTEX = 1ull << 16;
constexpr uint64_t TT_POLYGON_EDGE = 1ull << 17;        // the tools take its polygon instead
constexpr uint64_t TT_SEGMENT = 1ull << 18;             // a segment between two points
constexpr uint64_t TT_TWO_POINT_VECTOR = 1ull << 19;
constexpr uint64_t TT_AXIS = 1ull << 20;
constexpr uint64_t TT_THREE_POINT_AXIS = 1ull << 21;    // an axis of a system given by three points
constexpr uint64_t TT_LINE_BY_DIRECTION = 1ull << 22;   // a line or ray given by a point and a direction
constexpr uint64_t TT_RADIUS_CIRCLE = 1ull << 23;       // a circle given by its centre and radius
constexpr uint64_t TT_PIECE_SHAPE = 1ull << 24;         // a polygon or regular polygon, a piece of a puzzle
constexpr uint64_t TT_REGULAR_POLYGON = 1ull << 25;
constexpr uint64_t TT_TEMPLATE_SHAPE = 1ull << 26;      // copied out of a template: pieces, media and models on points
// ---- Numbers and fractions
constexpr uint64_t TT_FREE_NUMBER = 1ull << 27;
constexpr uint64_t TT_NUMBER_COPY = 1ull << 28;         // a number built as the copy of another
constexpr uint64_t TT_UNBUILT_NUMBER = 1ull << 29;      // a free or symbolic number, which a drag may set
constexpr uint64_t TT_FRACTION_BAR = 1ull << 30;        // the text drawn as the bar of a fraction
constexpr uint64_t TT_FRACTION_ZONE = 1ull << 31;       // a fraction zone (not a single fraction)
// ---- Texts and widgets
constexpr uint64_t TT_PLAIN_TEXT = 1ull << 32;          // a text of the figure's own (not of a macro instance)
constexpr uint64_t TT_FREE_TEXT = 1ull << 33;
constexpr uint64_t TT_LABEL = 1ull << 34;
constexpr uint64_t TT_CELL_TEXT = 1ull << 35;           // a table cell: the drag and the choice go to its table
constexpr uint64_t TT_ANSWER_TEXT = 1ull << 36;         // an answer of a question
constexpr uint64_t TT_AXIS_TEXT = 1ull << 37;           // the graduation text of an axis, never edited
constexpr uint64_t TT_TEXT_NOTE = 1ull << 38;
constexpr uint64_t TT_TEXT_BOX = 1ull << 39;            // a text zone or note, resized by its sides
constexpr uint64_t TT_SHOWS_REFERENCE = 1ull << 40;     // a label or zone whose one reference names it
constexpr uint64_t TT_PLAYER_HIDDEN = 1ull << 41;       // a player profile offers it to no tool
constexpr uint64_t TT_RESETABLE = 1ull << 42;           // its value can be reset to its start
constexpr uint64_t TT_ICON_BUTTON = 1ull << 43;         // a button that shows an icon
constexpr uint64_t TT_MARKS_NEED_UNLOCK = 1ull << 44;   // its corners, sides and bars show only while it is unlocked
constexpr uint64_t TT_SCATTERS = 1ull << 45;           // a widget that the scatter command spreads out (besides texts)

// A family's tools row. Every hook may be absent; each says what its
// dispatcher answers then.
struct ToolFamilyOps {
    // The tool traits (TT_ bits) of the object. Absent: none.
    uint64_t (*traits)(const FigObject* obj);
    // Adds the moved object to the counts of the step. Absent: not counted.
    void (*count_moved)(MoveCounts* counts, const FigObject* obj);
    // Cuts the step's displacement to what the moved object can follow:
    // true when limiting ends for the whole step. Absent: false.
    bool (*limit_step)(MoveStep& s, FigObject* obj);
    // Applies the step to the moved object: true when it changed. Absent:
    // false, nothing changes.
    bool (*drag_step)(MoveStep& s, FigObject* obj);
    // The object whose move lock freezes a step that moves obj, given the
    // drag in progress. Absent: obj itself.
    FigObject* (*lock_owner)(FigObject* obj, const DragState* drag);
    // The position that keeping on the page clamps: 1 and *out. Absent: 0.
    int (*page_position)(FigObject* obj, Vec2* out);
    // Whether the parent at index i carries the move of the built object:
    // 1 or 0, or -1 when the family has no rule of its own for it. Absent:
    // -1.
    int (*parent_moves)(FigObject* obj, int32_t i);
    // The class code a hover hint gives the kind. Absent: the kind's style
    // class.
    int32_t (*hint_class)(int32_t kind);
    // Whether the resize handle of the object shows the other diagonal
    // cursor, given the drag in progress (null for none). Absent: false.
    bool (*alt_cursor)(FigObject* obj, const DragState* drag);
    // Takes the handle that the pressed part names on the object: true when
    // the press takes it. *resize starts true and is cleared for a handle
    // that moves rather than resizes (sequence recording refuses resizes).
    // Absent: false, the family has no handles of its own.
    bool (*take_handle)(FigObject* obj, const HitPart& hit, bool edit_locked, DragHandles& h, bool* resize);
    // The box the arrangement commands (align, distribute, mirror,
    // scatter) give the object as a unit of its own: 1 and *out, or 0 when
    // it reports none. fixed_glue also asks for the box of a fixed glue
    // text. Absent: 0, the family's objects have no box of their own.
    int (*arrange_box)(FigObject* obj, int fixed_glue, WorldRect* out);
    // Moves the object, a unit of the arrangement commands, by v with the
    // family's own position setter: 1 when it moved. Absent: 0, nothing
    // moves.
    int (*arrange_move)(FigObject* obj, Vec2 v);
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

// The arrangement box of an object by its family's row: 1 and *out, or 0
// with *out zeroed for a missing object or a family without the hook.
inline int tool_arrange_box(FigObject* obj, int fixed_glue, WorldRect* out)
{
    const ToolFamilyOps* row = obj ? tool_ops(obj->kind) : nullptr;
    *out = {};
    return row && row->arrange_box ? row->arrange_box(obj, fixed_glue, out) : 0;
}

// Moves an arrangement unit by its family's row: 1 when it moved, 0 for a
// missing object or a family without the hook.
inline int tool_arrange_move(FigObject* obj, Vec2 v)
{
    const ToolFamilyOps* row = obj ? tool_ops(obj->kind) : nullptr;
    return row && row->arrange_move ? row->arrange_move(obj, v) : 0;
}
