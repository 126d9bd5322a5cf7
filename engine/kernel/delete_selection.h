// Deleting the selected objects together with what makes no sense without
// them, keeping what the locks protect.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

// Deletes the selection with the pointer tool or a delete tool: selected
// objects that are not edit-locked in force go with their dependents, the
// free parents only they used, the edges, groups, symbolic numbers and
// shown numbers that would be left without purpose, and the macros,
// sequences and empty cells that serve nothing; axis texts and grids whose
// coordinate system still shows are hidden instead. A single selected
// table with a cell selection loses the selected cells and stays. Texts
// that showed a deleted object and are left empty go too. 1 when the run
// took place, also when nothing was deleted; 0, with nothing changed, for
// a missing figure, another current tool, or the translator's permissions.
int fig_delete_selection(Figure* fig);
// 1 for an object that is not a table cell, and for a cell whose stored
// text, shown text and name are all empty; 0 for a cell with content or
// whose text cannot be read, and for a missing argument.
int fig_cell_deletable(Figure* fig, FigObject* obj);

// ---- The scan as a family's deletion rule sees it ----------------------------------------

struct DeleteScan;

// What becomes of an object the scan processes.
enum DeleteFate : int32_t {
    DELETE_STAYS = 0,   // left as it is
    DELETE_GOES = 1,    // deleted with its dependents
    DELETE_HIDDEN = 2,  // hidden and unselected instead
};

// Notes that the object goes in this run too; nothing for a null object.
void delete_scan_take(DeleteScan* scan, FigObject* obj);
// Whether the object is noted to go in this run.
bool delete_scan_taken(const DeleteScan* scan, const FigObject* obj);
// Whether the object is hidden in the figure; whether it is noted to be
// hidden in this run.
bool delete_scan_hidden(DeleteScan* scan, FigObject* obj);
bool delete_scan_to_hide(const DeleteScan* scan, const FigObject* obj);
// Selects the object, so that the scan takes it as the user's choice.
void delete_scan_select(DeleteScan* scan, FigObject* obj);
