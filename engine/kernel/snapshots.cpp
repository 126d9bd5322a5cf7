/*
 * Keeps lists of saved object states, where a list owns its entry array and each entry owns its
 * text. Both adding to a figure and copying its list go through one append that duplicates the
 * text, so a copy shares no memory with its source. Restoring works the other way: it moves the
 * saved list into the figure without copying, once its object ids have been checked against the
 * figure's objects.
 */
#include "kernel/snapshots.h"

#include <cstring>

#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

void tool_clear_snapshots(SnapshotList* list)
{
    if (!list)
        return;
    for (int32_t i = 0; i < list->count; ++i)
        mem_free(list->items[i].text);
    mem_free(list->items);
    list->items = nullptr;
    list->count = 0;
}

void fig_snapshots_free(SnapshotList** holder)
{
    if (!holder || !*holder)
        return;
    tool_clear_snapshots(*holder);
    mem_free(*holder);
    *holder = nullptr;
}

bool fig_snapshots_append(SnapshotList* list, const ObjectSnapshot* snapshot)
{
    if (!list || !snapshot || list->count < 0 || list->count == INT32_MAX)
        return false;
    // The text is duplicated before the array grows, so a failure of either step leaves the
    // entries and the count as they were.
    char* text = nullptr;
    if (snapshot->text && !(text = str_dup(snapshot->text)))
        return false;
    const size_t bytes = (static_cast<size_t>(list->count) + 1) * sizeof(ObjectSnapshot);
    auto* grown = static_cast<ObjectSnapshot*>(mem_realloc(bytes, list->items));
    if (!grown) {
        mem_free(text);
        return false;
    }
    list->items = grown;
    ObjectSnapshot& added = list->items[list->count++];
    added = *snapshot;
    // The assignment above also copied the caller's text pointer; without this line two owners
    // would free the same text.
    added.text = text;
    return true;
}

SnapshotList* fig_snapshots_copy(Figure* fig)
{
    if (!fig)
        return nullptr;
    auto* copy = static_cast<SnapshotList*>(mem_alloc_zeroed(sizeof(SnapshotList)));
    if (!copy)
        return nullptr;
    const SnapshotList* own = fig->snapshots;
    for (int32_t i = 0; own && i < own->count; ++i)
        if (!fig_snapshots_append(copy, &own->items[i])) {
            fig_snapshots_free(&copy);
            return nullptr;
        }
    return copy;
}

bool fig_snapshots_restore(Figure* fig, SnapshotList** holder)
{
    if (!holder)
        return false;
    // The list leaves the holder first, so each exit below must either free it or give it to the
    // figure.
    SnapshotList* saved = *holder;
    *holder = nullptr;
    if (!fig) {
        fig_snapshots_free(&saved);
        return false;
    }
    fig_snapshots_free(&fig->snapshots);
    if (!saved)
        return false;
    // One unknown id rejects the whole list, and the figure's former list is already gone by then.
    // An empty saved list passes.
    for (int32_t i = 0; i < saved->count; ++i)
        if (!fig->objects || !obj_list_find_by_id(fig->objects, saved->items[i].object_id)) {
            fig_snapshots_free(&saved);
            return false;
        }
    fig->snapshots = saved;
    return true;
}

bool fig_snapshots_add(Figure* fig, const ObjectSnapshot* snapshot)
{
    if (!fig || !snapshot)
        return false;
    if (!fig->snapshots && !(fig->snapshots = static_cast<SnapshotList*>(mem_alloc_zeroed(sizeof(SnapshotList)))))
        return false;
    return fig_snapshots_append(fig->snapshots, snapshot);
}

int32_t fig_snapshot_count(const Figure* fig)
{
    return fig && fig->snapshots ? fig->snapshots->count : 0;
}

void fig_snapshots_forget(Figure* fig, int32_t object_id)
{
    SnapshotList* list = fig ? fig->snapshots : nullptr;
    if (!list)
        return;
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; ++i) {
        if (list->items[i].object_id == object_id) {
            mem_free(list->items[i].text);
            continue;
        }
        // Closes the gaps in place: forgetting 5 in ids 5, 7, 5, 8 moves 7 and 8 to the front and
        // leaves count 2. The texts move with their entries, so the leftover slots past count must
        // not be freed.
        list->items[kept++] = list->items[i];
    }
    list->count = kept;
}
