// Typed setters of points, lines, circles, numbers, coordinate systems and
// grids, and the header services: layers, style copy, script text and
// composite membership.

#include "kernel/setters.h"

#include <cmath>

#include "kernel/accessor_util.h"
#include "kernel/coordsys_access.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/object_list.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/style.h"

// Marks a stored change and answers 1.

// ---- Points, lines and circles ----------------------------------------------

// ---- Numbers ----------------------------------------------------------------

// ---- Coordinate systems and grids --------------------------------------------

// ---- Layers ----------------------------------------------------------------------

int obj_in_layer(FigObject* obj, int32_t layer)
{
    if (!obj)
        return 0;
    for (int32_t i = 0; i < obj->details->layer_count; ++i)
        if (obj->details->layers[i] == layer)
            return 1;
    return 0;
}

int obj_add_layer(FigObject* obj, int32_t layer)
{
    if (!obj || layer == 0)
        return 0;
    // A layer already present counts as success, but leaves the list and its edit counter
    // untouched.
    if (obj_in_layer(obj, layer))
        return 1;
    // One more layer would overflow the 32-bit count.
    if (obj->details->layer_count == INT32_MAX)
        return 0;
    // The first layer lives in the record: a walk over the layers of every
    // object then reads no other block.
    if (obj->details->layer_count == 0 && !obj->details->layers) {
        obj->details->layer_first = layer;
        obj->details->layers = &obj->details->layer_first;
        obj->details->layer_count = 1;
        // Counts real additions, here and in the growing path below. An object outside a list has
        // no counter to raise.
        if (obj->list)
            ++obj->list->layer_edits;
        return 1;
    }
    size_t size = (static_cast<size_t>(obj->details->layer_count) + 1) * sizeof(int32_t);
    bool inside = obj->details->layers == &obj->details->layer_first;
    // The in-record slot is not a heap block and must not be reallocated, so null is passed to get
    // a fresh block, and the first layer is then copied by hand. Adding 7 to a list holding only 3
    // asks for 8 bytes and stores 3, then 7.
    int32_t* grown = static_cast<int32_t*>(mem_realloc(size, inside ? nullptr : obj->details->layers));
    // The object's pointer and count are still unchanged here, so a failed growth keeps the old
    // list in use.
    if (!grown)
        return 0;
    if (inside)
        grown[0] = obj->details->layer_first;
    grown[obj->details->layer_count++] = layer;
    obj->details->layers = grown;
    if (obj->list)
        ++obj->list->layer_edits;
    return 1;
}

int obj_copy_layers(FigObject* target, FigObject* source)
{
    if (!target || !source)
        return 0;
    // Adding to a list while walking it: the source may be the target.
    int32_t count = source->details->layer_count;
    // Layers are added to those the target already has, with duplicates skipped. A failure part
    // way leaves the ones added so far in place.
    for (int32_t i = 0; i < count; ++i)
        if (!obj_add_layer(target, source->details->layers[i]))
            return 0;
    return 1;
}

int obj_clear_layers(FigObject* obj)
{
    if (!obj)
        return 0;
    obj_free_layers(obj);
    return 1;
}

int32_t obj_get_layer_count(FigObject* obj)
{
    return obj ? obj->details->layer_count : 0;
}

int obj_get_layer_at(FigObject* obj, int32_t index, int32_t* out)
{
    // Valid indexes run from 0 to layer_count - 1, so an empty list refuses every index.
    if (!obj || !out || index < 0 || index >= obj->details->layer_count)
        return acc_fail(out);
    *out = obj->details->layers[index];
    return 1;
}

// ---- Style, script and membership ------------------------------------------------

int obj_set_style(FigObject* obj, const ObjectStyle* style)
{
    if (!obj || !style)
        return 0;
    // The style record is created on first use, zeroed so that the copy starts from a defined
    // state. Later calls reuse it, and the object is not marked changed.
    if (!obj->details->style) {
        obj->details->style = static_cast<ObjectStyle*>(mem_alloc_zeroed(sizeof(ObjectStyle)));
        if (!obj->details->style)
            return 0;
    }
    objstyle_copy(obj->details->style, style);
    return 1;
}

int obj_set_script_text(FigObject* obj, const char* text)
{
    return obj ? str_assign(obj_action_script_holder(obj), text) : 0;
}

int obj_add_member(FigObject* composite, FigObject* obj)
{
    if (!composite)
        return 0;
    // The link's answer is kept aside, because the composite is marked changed even when linking
    // is refused.
    int linked = obj_link_member(composite, obj);
    obj_mark_changed(composite);
    return linked;
}

int obj_remove_member(FigObject* obj, FigObject* composite)
{
    if (!obj)
        return 0;
    // Given something that is not a composite, the object still loses its membership pointer and
    // the edit is noted, although the answer is 0.
    if (!obj_is_composite(composite)) {
        obj->composite = nullptr;
        obj_note_graph_edit(obj);
        return 0;
    }
    obj_holder_remove(composite, obj);
    // The pointer is cleared only when it names this composite, so membership of another one
    // survives the call.
    if (obj->composite == composite)
        obj->composite = nullptr;
    obj_note_graph_edit(obj);
    obj_mark_changed(composite);
    return 1;
}

// ---- Calculators ------------------------------------------------------------------

int obj_set_calculator_position(FigObject* obj, const Vec2* position)
{
    // The calculator family is reached through a service table whose entry may be null, and the
    // call then answers 0.
    const CalculatorServices* calculator = kFamilyServices.calculator;
    return obj && position && calculator ? calculator->set_position(obj, position) : 0;
}

int obj_calculator_press_key(FigObject* obj, int32_t key)
{
    // Codes outside 1 to 37 stop here and never reach the object's key handler, whose answer is
    // otherwise passed back as it is.
    if (key < 1 || key > 37)
        return 0;
    return obj_handle_key(obj, key, nullptr);
}

// ---- Macros -----------------------------------------------------------------------

int obj_set_macro_description(FigObject* obj, const char* text)
{
    // Object and text go to the macro family unchecked; without that family the answer is 0.
    return kFamilyServices.macro ? kFamilyServices.macro->set_description(obj, text) : 0;
}
