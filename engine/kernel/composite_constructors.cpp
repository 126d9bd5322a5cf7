/*
 * Creates composites and containers through one path: new_prepared allocates a record sized for
 * the family, attaches it to the list and parents, and runs an initialisation before handing the
 * object out. Only the container on a point looks for an existing object first.
 */
#include "kernel/composite_constructors.h"

#include "kernel/constructors.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/group.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"

// Groups need nothing beyond allocation; the 1 tells new_prepared to keep the object.
static int init_nothing(FigObject* /*obj*/)
{
    return 1;
}

// A new object over the parents, prepared by its initialisation; one that
// cannot be prepared is taken away again.
static FigObject* new_prepared(ObjectList* list, int32_t kind, size_t family_size, int32_t count,
                               FigObject* const* parents, int (*init)(FigObject*))
{
    if (!list)
        return nullptr;
    FigObject* obj = obj_new(obj_record_size(family_size, kind), list, kind, count, parents);
    // An init result of 0 means failure. obj_delete takes the address of obj, so a failed object
    // also comes back as null.
    if (obj && !init(obj))
        obj_delete(list, &obj, nullptr, nullptr);
    return obj;
}

FigObject* obj_create_fraction(ObjectList* list)
{
    return new_prepared(list, KIND_FRACTION, sizeof(FractionData), 0, nullptr, obj_init_fraction);
}

FigObject* obj_create_fraction_zone(ObjectList* list)
{
    return new_prepared(list, KIND_FRACTION_ZONE, sizeof(FractionData), 0, nullptr, obj_init_fraction);
}

FigObject* obj_create_group(ObjectList* list)
{
    return new_prepared(list, KIND_GROUP, sizeof(CompositeData), 0, nullptr, init_nothing);
}

FigObject* obj_create_freecontainer(ObjectList* list)
{
    return new_prepared(list, KIND_CONTAINER, sizeof(ContainerData), 0, nullptr, obj_init_container);
}

FigObject* obj_create_container_1pt(ObjectList* list, FigObject* point)
{
    if (!list || !obj_is_point(point))
        return nullptr;
    if (FigObject* found = obj_find_reusable(list, 1, &point, KIND_ATTACHED_CONTAINER, 0, nullptr))
        return found;
    return new_prepared(list, KIND_ATTACHED_CONTAINER, sizeof(ContainerData), 1, &point, obj_init_container);
}
