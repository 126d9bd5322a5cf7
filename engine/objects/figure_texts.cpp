#include "objects/figure_texts.h"

#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"

namespace {

// Lays the text out anew; true when its box changed size.
bool relayout(Figure* fig, FigObject* obj)
{
    const TextData* t = obj_text_data(obj);
    const double width = t->width, height = t->height;
    txt_mark_dirty(fig, obj);
    txt_layout(obj, fig);
    return t->width != width || t->height != height;
}

}  // namespace

int fig_set_texts_rtl(Figure* fig, int flag)
{
    if (!fig || !fig->objects)
        return 0;
    int all = 1;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!obj_is_text(obj) || !obj_text_data(obj))
            continue;
        if (!txt_set_right_to_left(fig, obj, flag ? 1 : 0, 1))
            all = 0;
        relayout(fig, obj);
    }
    return all;
}

int fig_relayout_texts(Figure* fig, int* out_changed)
{
    if (out_changed)
        *out_changed = 0;
    if (!fig || !fig->objects || !out_changed)
        return 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_text(obj) && obj_text_data(obj) && relayout(fig, obj))
            *out_changed = 1;
    return 1;
}
