#include "kernel/frame_constructors.h"

#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/object.h"

// A new object of the frame kinds over the parents, prepared by its
// initialisation; one that cannot be prepared is taken away again.
static FigObject* new_prepared(ObjectList* list, int32_t kind, size_t family_size, int32_t count,
                               FigObject* const* parents, int (*init)(FigObject*))
{
    FigObject* obj = obj_new(obj_record_size(family_size, kind), list, kind, count, parents);
    if (obj && !init(obj))
        obj_delete(list, &obj, nullptr, nullptr);
    return obj;
}

// Systems and grids search without parameters: their parents alone tell
// them apart. The lists of systems cached below the points need no clearing
// here, as obj_new forgets them for every new system.
static FigObject* find_or_create(ObjectList* list, int32_t kind, size_t family_size, int32_t count,
                                 FigObject* const* parents, bool search, int (*init)(FigObject*))
{
    if (!list || !obj_check_coordsystem_parents(parents, count, kind))
        return nullptr;
    if (search)
        if (FigObject* found = obj_find_reusable(list, count, parents, kind, 0, nullptr))
            return found;
    return new_prepared(list, kind, family_size, count, parents, init);
}

// What is built on a system's points (the coordinates measured on them)
// reads its values in the system they now lie in, so it waits for the next
// recompute. The system, or null.
static FigObject* with_points_changed(FigObject* system)
{
    for (int32_t i = 0; system && i < system->parent_count; ++i)
        obj_mark_changed(system->parents[i]);
    return system;
}

FigObject* obj_create_coordsystem_1pt(ObjectList* list, FigObject* origin)
{
    if (!origin)
        return nullptr;
    return with_points_changed(find_or_create(list, KIND_COORDSYS_1P, sizeof(CoordSystemData), 1, &origin, false,
                                              obj_init_coordsystem_data));
}

FigObject* obj_create_coordsystem_3pts(ObjectList* list, FigObject* origin, FigObject* first, FigObject* second)
{
    if (!origin || !first || !second)
        return nullptr;
    FigObject* parents[] = {origin, first, second};
    return with_points_changed(find_or_create(list, KIND_COORDSYS_3P, sizeof(CoordSystemData), 3, parents, true,
                                              obj_init_coordsystem_data));
}

FigObject* obj_create_grid(ObjectList* list, FigObject* coordsystem)
{
    if (!coordsystem)
        return nullptr;
    return find_or_create(list, KIND_GRID, sizeof(GridData), 1, &coordsystem, true, obj_init_grid_data);
}
