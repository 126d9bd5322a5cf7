// Arranging the selection in depth and in layers, and grouping it: bringing
// objects to the front or sending them back within their draw class,
// moving them to another layer with what belongs to them, and making or
// dissolving groups.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

enum ZOrderDirection : int32_t {
    ZORDER_FRONT = 1,
    ZORDER_BACK = 2,
};

// What fig_change_z_order is asked and answers.
struct ZOrderRequest {
    int32_t apply;     // 1 moves the units; 0 only asks whether a move is possible
    int32_t possible;  // out: some unit of the selection can move that way
};

// ---- Layer membership ----------------------------------------------------------------------

// A new array of the object's layer ids (the caller frees it; null for an
// object on no layer) and its count. 1; 0 with null and 0 for a missing
// argument or no memory.
int obj_copy_layer_ids(FigObject* obj, int32_t* out_count, int32_t** out_ids);
// True when some selected object lies on the layer; false for a missing
// figure.
bool fig_selection_on_layer(Figure* fig, int32_t layer_id);
// Makes the layer the only layer of the object and of what belongs to it:
// a fraction's bar stands for its fraction; its actions; a fraction's or
// fraction zone's terms, bar and zone text; a table's cells; a question
// group's members. 1; 0 for a missing object, a layer id not above 0 or no
// memory (what was moved so far stays moved).
int obj_move_to_layer(FigObject* obj, int32_t layer_id);
// Moves every selected object to the layer (obj_move_to_layer) when some
// selected object lies on another layer; then the draw order is made stale
// and the figure's changed hook runs. 1 when the objects moved, and 1 with
// nothing changed when every selected object lies on that layer alone (or
// on none). 0 for a missing figure, a layer id not above 0, a layer not in
// the table, or a failed move (what moved so far stays moved, and the
// changed hook still runs).
int fig_move_selection_to_layer(Figure* fig, int32_t layer_id);

// ---- Z-order -------------------------------------------------------------------------------

// Brings the selection's units to the front (1) or sends them to the back
// (2) of their draw class on their layers, each with its parents and its
// dependents. With apply 0 only `possible` is set. With apply 1 the units
// move through the object list; when anything moved the draw order is
// made stale and the changed hook runs. 1 when handled (also when nothing
// could move); 0 for a missing figure or request, another direction, or a
// failed move (what moved so far stays moved and is reported).
int fig_change_z_order(Figure* fig, int32_t direction, ZOrderRequest* request);
// Both questions of fig_change_z_order's test form in one walk of the draw
// order that mostly stops within its first selected objects: *front and
// *back are 1 when some unit can move that way. 1; 0 (answers 0) for a
// missing argument, no object list or no memory.
int fig_z_order_possible(Figure* fig, int32_t* front, int32_t* back);

// ---- Groups --------------------------------------------------------------------------------

// True when the object may join a group without a composite of its own:
// not a template, and either a kind that groups alone or one built on
// free points only, itself and those points not move-locked. False for a
// missing figure or object.
bool group_is_loose_member(Figure* fig, FigObject* obj);
// Each answers false or 0 unless the pointer tool is current.

// True when the selection covers more than one unit (distinct composites
// and loose members together) and no fraction or fraction zone among them.
bool fig_can_group(Figure* fig);
// True when the selection covers a composite and no fraction or fraction
// zone.
bool fig_can_ungroup(Figure* fig);
// Gathers the selection's composites, then its loose members, into a new
// group on the active layer when they are more than one unit. 1 when the
// selection was listed (also when too small to group); 0 for a missing
// figure, another tool, an empty selection, or when the group cannot be
// made (nothing changed then).
int fig_group_selection(Figure* fig);
// Deletes every composite that the selection covers; its members stay. 1;
// 0 for a missing figure, another tool or no memory.
int fig_ungroup_selection(Figure* fig);
