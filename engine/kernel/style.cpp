#include "kernel/style.h"

#include <cstddef>

// A DrawStyle starts with exactly the fields of an ObjectStyle, so that one
// can stand for the other where only the object style part is read.
static_assert(offsetof(DrawStyle, hasgridlines) == offsetof(ObjectStyle, hasgridlines),
              "DrawStyle must begin with the ObjectStyle fields");
static_assert(offsetof(DrawStyle, fillcolor) == offsetof(ObjectStyle, fillcolor),
              "DrawStyle must begin with the ObjectStyle fields");

void objstyle_init(ObjectStyle* style)
{
    if (!style)
        return;
    *style = ObjectStyle{};
    style->pointshape = 3;
    style->pencolor[3] = 1.0;
    style->pensize = 1.0;
    style->fillcolor[3] = 1.0;
}

void objstyle_copy(ObjectStyle* dst, const ObjectStyle* src)
{
    if (!dst || !src || dst == src)
        return;
    *dst = *src;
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
    drawstyle_init(dst);
    drawstyle_copy(dst, src);
}
