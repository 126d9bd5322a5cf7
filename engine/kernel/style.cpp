/*
 * Gives style records their starting values and copies them, with small helpers for colours and
 * rectangle corners. Object styles start with visible defaults, while draw styles start cleared
 * and wait to be filled. Records are copied by whole assignment, so added fields come along
 * without changes here.
 */
#include "kernel/style.h"

#include <cstddef>

#include "kernel/geometry/geo_types.h"

// A DrawStyle starts with exactly the fields of an ObjectStyle, so that one
// can stand for the other where only the object style part is read.
static_assert(offsetof(DrawStyle, hasgridlines) == offsetof(ObjectStyle, hasgridlines),
              "DrawStyle must begin with the ObjectStyle fields");
// fillcolor follows the pen fields, so a size change among those on one side only shows up here.
static_assert(offsetof(DrawStyle, fillcolor) == offsetof(ObjectStyle, fillcolor),
              "DrawStyle must begin with the ObjectStyle fields");

void objstyle_init(ObjectStyle* style)
{
    if (!style)
        return;
    *style = ObjectStyle{};
    style->pointshape = 3;
    // Index 3 is alpha; the zeroed red, green and blue make the colour black.
    style->pencolor[3] = 1.0;
    style->pensize = 1.0;
    style->fillcolor[3] = 1.0;
}

int objstyle_reset(ObjectStyle* style)
{
    objstyle_init(style);
    return 0;
}

ObjectStyle* objstyle_copy(ObjectStyle* dst, const ObjectStyle* src)
{
    if (!dst || !src)
        return nullptr;
    if (dst != src)
        *dst = *src;
    return dst;
}

int color_copy(const double* src, double* dst)
{
    if (!src || !dst)
        return 0;
    for (int i = 0; i < 4; ++i)
        dst[i] = src[i];
    return 1;
}

void drawstyle_init(DrawStyle* style)
{
    drawstyle_reset(style);
}

void drawstyle_reset(DrawStyle* style)
{
    if (style)
        *style = DrawStyle{};
}

void drawstyle_copy(DrawStyle* dst, const DrawStyle* src)
{
    if (!dst || !src || dst == src)
        return;
    *dst = *src;
}

void drawstyle_init_copy(DrawStyle* dst, const DrawStyle* src)
{
    if (!dst)
        return;
    // A null source still leaves dst defined, unlike drawstyle_copy, which would not touch it.
    if (!src)
        *dst = DrawStyle{};
    else if (dst != src)
        *dst = *src;
}

int rect_assign(WorldRect* rect, double x0, double y0, double x1, double y1)
{
    if (!rect)
        return 0;
    // Compared before the corners are overwritten. A NaN corner reports a change on each call,
    // because NaN never equals itself.
    bool changed = rect->x_min != x0 || rect->y_min != y0 || rect->x_max != x1 || rect->y_max != y1;
    rect->x_min = x0;
    rect->y_min = y0;
    rect->x_max = x1;
    rect->y_max = y1;
    return changed ? 1 : 0;
}
