#include "kernel/box_objects.h"

#include "kernel/dispatch.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"

namespace {

bool label_parent_is_box(FigObject* parent)
{
    switch (parent->kind) {
    case KIND_FREE_NUMBER:
    case KIND_SYMBOLIC_NUMBER:
    case KIND_FRACTION:
    case KIND_FRACTION_ZONE:
    case KIND_EXPRESSION:
    case KIND_CELL_ARRAY:
    case KIND_DATA_VIEW:
    case KIND_SLIDER:
    case KIND_MCQ:
        return true;
    case KIND_BUILT_NUMBER: {
        int32_t sub = obj_number_build_subtype(parent);
        return (sub >= 104 && sub <= 107) || sub == 112;
    }
    default:
        return false;
    }
}

bool is_box(FigObject* obj, int depth)
{
    if (!obj || depth > 64)
        return false;
    if (obj->kind >= KIND_MACRO_POINT && obj->kind <= KIND_MACRO_DATA_VIEW) {
        FigObject* source = obj_macro_template_object(obj);
        return source && source != obj && is_box(source, depth + 1);
    }
    switch (obj->kind) {
    case KIND_AXIS_TEXT:
        return false;
    case KIND_CELL_TEXT:
        return obj->parent_count > 0 && is_box(obj->parents[0], depth + 1);
    case KIND_LABEL:
        if (obj->parent_count > 0 && is_box(obj->parents[0], depth + 1))
            return true;
        return obj->parent_count == 1 && label_parent_is_box(obj->parents[0]);
    default:
        return obj_is_widget(obj);
    }
}

}  // namespace

bool obj_is_box_object(FigObject* obj)
{
    return is_box(obj, 0);
}
