#include "kernel/object_style.h"

#include "kernel/style.h"

int fig_get_object_style(DrawStyle* out, Figure* fig, FigObject* obj)
{
    drawstyle_reset(out);
    return out && fig && obj ? 0 : 0;
}

int fig_set_object_style(Figure*, const DrawStyle*, FigObject*)
{
    return 0;
}

bool fig_style_attribute_mask(Figure* fig, uint32_t* out_mask, FigObject* obj)
{
    if (out_mask)
        *out_mask = 0;
    return fig && out_mask && obj;
}
