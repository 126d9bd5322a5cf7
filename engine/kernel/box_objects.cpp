/*
 * Settles the box question by walking from an object to the one it depends on. A macro instance
 * defers to its template object, a cell to its first parent, and a label to its own value display
 * before its parents. The other objects count only as widgets.
 */
#include "kernel/box_objects.h"

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_roles.h"

namespace {

bool label_parent_is_box(FigObject* parent)
{
    if (obj_traits(parent) & TRAIT_BOXED_VALUE)
        return true;
    if (!obj_is_built_number(parent))
        return false;
    const int32_t sub = obj_number_build_subtype(parent);
    return (sub >= 104 && sub <= 107) || sub == 112;
}

bool is_box(FigObject* obj, int depth)
{
    // The depth limit also ends a chain of references that loops back on itself; past 64 steps the
    // answer is no.
    if (!obj || depth > 64)
        return false;
    if (obj->kind >= KIND_MACRO_POINT && obj->kind <= KIND_MACRO_DATA_VIEW) {
        FigObject* source = obj_macro_template_object(obj);
        return source && source != obj && is_box(source, depth + 1);
    }
    if (obj_is_axis_text(obj))
        return false;
    if (obj_is_cell_text(obj))
        return obj->parent_count > 0 && is_box(obj->parents[0], depth + 1);
    if (obj_is_label(obj)) {
        if (obj_label_shows_value(obj) && !obj_text_is_fixed(obj))
            return true;
        if (obj->parent_count > 0 && is_box(obj->parents[0], depth + 1))
            return true;
        return obj->parent_count == 1 && label_parent_is_box(obj->parents[0]);
    }
    return obj_is_widget(obj);
}

}  // namespace

bool obj_is_box_object(FigObject* obj)
{
    return is_box(obj, 0);
}
