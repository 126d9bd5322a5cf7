#include "render/render_emit.h"

int render_emit_object(FigObject*, int32_t, const ObjGeometry*, void*)
{
    return 1;
}

void render_dispenser_hint(Figure*, FigObject*, const DrawStyle*) {}
