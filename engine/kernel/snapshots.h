// The figure's saved object states: the label states recorded when objects
// are copied (position, screen-box flag, style and markup of each copied
// text and of the labels of each copied number), read back by the paste to
// recreate the labels of pasted measures, and kept across a history
// restore.
#pragma once

#include <cstdint>

#include "kernel/style.h"

struct Figure;

struct ObjectSnapshot {
    int32_t object_id;
    double x, y;
    int32_t box;             // 1: drawn as a screen box, position used as it is
    DrawStyle style;
    char* text;              // owned rich-text markup
    int32_t slot;            // the number's reference in the text (1 for a copied text)
};

struct SnapshotList {
    int32_t count;
    ObjectSnapshot* items;   // owned, count entries
};

// Frees the texts and empties the list; nothing for null.
void tool_clear_snapshots(SnapshotList* list);
// Frees the held list and clears the holder; nothing for null.
void fig_snapshots_free(SnapshotList** holder);
// Appends a deep copy (the text duplicated). True; false for a missing
// argument or when memory runs out (the list unchanged).
bool fig_snapshots_append(SnapshotList* list, const ObjectSnapshot* snapshot);
// A new deep copy of the figure's list (an empty list when it has none),
// owned by the caller; null for a missing figure or when memory runs out.
SnapshotList* fig_snapshots_copy(Figure* fig);
// Replaces the figure's list by the saved one. True when every saved
// object id names an object of the figure; otherwise the figure's list is
// emptied and false answered. The saved list is taken (or freed) and the
// holder cleared in every case; false also for a missing argument.
bool fig_snapshots_restore(Figure* fig, SnapshotList** holder);
// Removes the entries of an object id (an object that leaves the figure).
void fig_snapshots_forget(Figure* fig, int32_t object_id);
// Appends a deep copy to the figure's own list, made on first use. True;
// false for a missing argument or when memory runs out.
bool fig_snapshots_add(Figure* fig, const ObjectSnapshot* snapshot);
// How many states the figure holds; 0 for none or a missing figure.
int32_t fig_snapshot_count(const Figure* fig);
