/*
 * Makes, finds and frees the binding block that hangs off a figure's sequence block. The first
 * seq_binding call allocates it, so callers that must not create one use seq_binding_if_any. Its
 * maps point at live objects without owning them.
 */
#include "tools/seq_binding.h"

#include <new>

#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "tools/seq_capture.h"

namespace {

void erase_value(std::map<int32_t, FigObject*>& map, const FigObject* obj)
{
    // Erasing returns the next iterator, so the walk survives removals and drops duplicates too.
    for (auto it = map.begin(); it != map.end();)
        it = it->second == obj ? map.erase(it) : std::next(it);
}

}  // namespace

SeqBinding* seq_binding(Figure* fig)
{
    if (!fig || !fig->sequence)
        return nullptr;
    if (!fig->sequence->binding)
        fig->sequence->binding = new (std::nothrow) SeqBinding();
    return fig->sequence->binding;
}

SeqBinding* seq_binding_if_any(const Figure* fig)
{
    return fig && fig->sequence ? fig->sequence->binding : nullptr;
}

void seq_binding_free_parsed(SeqBinding* b)
{
    if (!b)
        return;
    // The array points into the parsed objects, so it is emptied first.
    b->number_array.clear();
    if (b->parsed)
        obj_list_free(&b->parsed);
}

void seq_binding_free(SeqBinding** holder)
{
    if (!holder || !*holder)
        return;
    SeqBinding* b = *holder;
    seq_binding_free_parsed(b);
    for (ObjectList*& snapshot : b->snapshots)
        if (snapshot)
            obj_list_free(&snapshot);
    delete b;
    *holder = nullptr;
}

void seq_binding_forget(SeqBinding* b, const FigObject* obj)
{
    if (!b || !obj)
        return;
    erase_value(b->numbers, obj);
    erase_value(b->identifiers, obj);
}
