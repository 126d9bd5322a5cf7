// Points moved as the image of a figure under one of the six plane
// transformations of the construction menus: the families whose images keep
// a copy of their source's points (loci, angle marks, sectors) move that
// copy through here.
#pragma once

#include <cstdint>

#include "kernel/constructors.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"

struct FigObject;

// Moves the points as the transformation `step` does, its parents being
// parents[1..] (the source is parents[0]): the centre, the axis (any object
// with line data), the vector, the start and end points, or the centre and
// the number (an angle, in degrees unless the number is in radians, or a
// ratio). Frame-aware where the point transforms are. A rotation by 0, a
// dilation by 1 and a translation by a zero displacement leave the points
// exactly as they were. *ratio (may be null) gets the dilation's ratio, 1
// for the other steps. 1 when moved; 0 for a parent count or parent that
// does not fit, a number that is not an ordinary finite value, a failed
// transform or a point that is no longer finite.
int obj_image_points(FigObject* const* parents, int32_t parent_count, TransformStep step, int32_t count,
                     Vec2* points, double* ratio);

// True when parents[1..count-1] are the transformation's own parents for
// the subtype of a family's block: the centre point, the axis (any object
// with line data), the vector, the start and end points, or the centre point
// and the number. The source, parents[0], is the family's to check. False
// for a count that does not fit the step or a subtype outside the block.
bool obj_image_parents_fit(FigObject* const* parents, int32_t count, TransformBlock block, int32_t subtype);

struct ObjectList;

// A family's worker that finds or creates the image of a figure: (list,
// search, parent count, parents, subtype).
typedef FigObject* (*ImageWorker)(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype);
// The thin entries of the six images: the worker asked with the source and
// the transformation's parents, the subtype of the step in the family's
// block, and search on while the list reuses objects. None for a missing
// list or parent.
FigObject* obj_create_image(ObjectList* list, ImageWorker worker, TransformBlock block, TransformStep step,
                            FigObject* source, FigObject* p1, FigObject* p2 = nullptr);

// The six images of a family under its own names: each entry asks
// obj_create_image with the family's worker and block. A family header names
// them, e.g. inline constexpr auto& obj_create_xx_ctrsym =
// ImageEntries<obj_create_built_xx, BLOCK_XX>::central_symmetry.
template <ImageWorker Worker, TransformBlock Block>
struct ImageEntries {
    static FigObject* central_symmetry(ObjectList* list, FigObject* source, FigObject* centre)
    {
        return obj_create_image(list, Worker, Block, TRANSFORM_CENTRAL_SYMMETRY, source, centre);
    }
    static FigObject* axial_symmetry(ObjectList* list, FigObject* source, FigObject* axis)
    {
        return obj_create_image(list, Worker, Block, TRANSFORM_AXIAL_SYMMETRY, source, axis);
    }
    static FigObject* translate_vector(ObjectList* list, FigObject* source, FigObject* vector)
    {
        return obj_create_image(list, Worker, Block, TRANSFORM_TRANSLATE_VECTOR, source, vector);
    }
    static FigObject* translate_2p(ObjectList* list, FigObject* source, FigObject* start, FigObject* end)
    {
        return obj_create_image(list, Worker, Block, TRANSFORM_TRANSLATE_2P, source, start, end);
    }
    static FigObject* rotate(ObjectList* list, FigObject* source, FigObject* centre, FigObject* angle)
    {
        return obj_create_image(list, Worker, Block, TRANSFORM_ROTATE, source, centre, angle);
    }
    static FigObject* dilate(ObjectList* list, FigObject* source, FigObject* centre, FigObject* ratio)
    {
        return obj_create_image(list, Worker, Block, TRANSFORM_DILATE, source, centre, ratio);
    }
};

// The worker of a family whose built kind keeps its subtype in the `subtype`
// field of its record Data: obj_find_or_new with the family's check, the
// subtype written into a new object only. An ImageWorker.
template <typename Data, ParentsCheck Check, int32_t Kind>
FigObject* obj_create_built_image(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype)
{
    bool created = false;
    FigObject* obj = obj_find_or_new(list, search, Check, Kind, sizeof(Data), count, parents, subtype, &created);
    if (created)
        static_cast<Data*>(obj_family_data(obj))->subtype = subtype;
    return obj;
}
