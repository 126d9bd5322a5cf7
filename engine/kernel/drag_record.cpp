/*
 * Creates the figure's drag record on demand, manages its growable object lists, and removes an
 * object from all of it. The lists hold plain pointers and do not own the objects, so
 * fig_drag_forget_object has to run when an object leaves the figure, or the record would keep
 * naming it.
 */
#include "kernel/drag_record.h"

#include <initializer_list>

#include "kernel/figure.h"
#include "kernel/util.h"

DragState* fig_drag_state(Figure* fig)
{
    if (!fig)
        return nullptr;
    // When the allocation fails the field stays null, so a later call tries again.
    if (!fig->drag)
        fig->drag = static_cast<DragState*>(mem_alloc_zeroed(sizeof(DragState)));
    return fig->drag;
}

int drag_list_add(DragList* list, FigObject* obj)
{
    if (!list || !obj)
        return 0;
    // A zeroed list has count and capacity both 0, so its first add allocates 8 slots; the ninth
    // object grows it to 16. The fields change only once the larger array exists. Duplicates are
    // not filtered out.
    if (list->count == list->capacity) {
        int32_t grown = list->capacity ? list->capacity * 2 : 8;
        void* larger = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(grown), list->items);
        if (!larger)
            return 0;
        list->items = static_cast<FigObject**>(larger);
        list->capacity = grown;
    }
    list->items[list->count++] = obj;
    return 1;
}

bool drag_list_contains(const DragList* list, const FigObject* obj)
{
    if (!list)
        return false;
    for (int32_t i = 0; i < list->count; ++i)
        if (list->items[i] == obj)
            return true;
    return false;
}

void drag_list_free(DragList* list)
{
    if (!list)
        return;
    mem_free(list->items);
    *list = DragList{};
}

static void clear_if(FigObject** slot, const FigObject* obj)
{
    if (*slot == obj)
        *slot = nullptr;
}

void fig_drag_forget_object(Figure* fig, FigObject* obj)
{
    // Reads the field directly instead of calling fig_drag_state, so forgetting an object never
    // creates a record.
    if (!fig || !fig->drag || !obj)
        return;
    DragState& d = *fig->drag;
    for (DragList* list : {&d.moved, &d.rotated, &d.templates, &d.pieces, &d.pieceLeaves})
        if (drag_list_contains(list, obj))
            list->count = 0;
    if (d.snapSource == obj || d.snapTarget == obj)
        d.snapSource = d.snapTarget = nullptr;
    DragHandles& h = d.handles;
    if (h.calculatorResult == obj) {
        h.calculatorResult = nullptr;
        h.calculatorResultCreated = 1;
    }
    if (h.answerObject == obj) {
        h.answerObject = nullptr;
        h.answerPressed = 0;
    }
    if (h.pressedButton == obj) {
        h.pressedButton = nullptr;
        h.buttonPressed = 0;
    }
    if (h.sliderThumbObject == obj) {
        h.sliderThumbObject = nullptr;
        h.sliderThumb = 0;
    }
    if (h.calculatorKeyObject == obj) {
        h.calculatorKeyObject = nullptr;
        h.calculatorKeyPressed = 0;
    }
    for (FigObject** slot : {&h.textDropTarget, &h.numberByLabel, &h.buttonDragObject, &h.tableSelection,
                             &h.dropContainer, &h.templateCopy})
        clear_if(slot, obj);
}
