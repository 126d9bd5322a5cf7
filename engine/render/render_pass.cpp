#include "render/render_pass.h"

uint32_t render_pass_mask(int32_t, int, int)
{
    return 0;
}

int fig_render_pass(Figure*, const uint8_t*, const double*, const double*)
{
    return 1;
}

bool render_object_visible(Figure*, FigObject*, const uint8_t*)
{
    return false;
}

int render_adjust_style(Figure*, FigObject*, DrawStyle*)
{
    return 0;
}

bool render_solid_takes_depth(FigObject*, Figure*)
{
    return false;
}
