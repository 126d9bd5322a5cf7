#include "kernel/walk_scratch.h"

#include <new>

#include "kernel/object_list.h"

WalkScratch* walk_scratch_of(ObjectList* list)
{
    if (list && !list->walk_scratch) {
        // Made by the first invalidation of a drag, whose later steps may
        // be the first to walk an extent.
        list->walk_scratch = new (std::nothrow) WalkScratch();
        if (list->walk_scratch)
            list->walk_scratch->seen.reserve_first();
    }
    return list ? list->walk_scratch : nullptr;
}

WalkScratchLease::WalkScratchLease(ObjectList* list)
{
    walk_scratch_of(list);
    if (list && list->walk_scratch && !list->walk_scratch->busy)
        scratch_ = list->walk_scratch;
    else
        scratch_ = &own_.emplace();
    scratch_->busy = true;
    scratch_->stack.clear();
    scratch_->found.clear();
    scratch_->seen.clear();
}

WalkScratchLease::~WalkScratchLease()
{
    scratch_->busy = false;
}

void walk_scratch_release(ObjectList* list)
{
    if (!list)
        return;
    delete list->walk_scratch;
    list->walk_scratch = nullptr;
}
