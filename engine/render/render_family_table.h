// The render layer's family rows: the drawing of each kind family beyond
// the geometry its kernel row emits. One constant row per family with
// drawing, in the family's own file (render/families/<family>_render.cpp),
// listed in the sorted table of render_family_table.cpp; the render pass
// finds an object's row by its kind code in one lookup.
#pragma once

#include <cstdint>

#include "kernel/object_kinds.h"

struct DrawStyle;
struct Figure;
struct FigObject;
struct ObjGeometry;
struct RenderContext;

// Every member may be null: the pass then gives the answer stated beside it.
// Hooks are called only for objects of the family's own kinds, with non-null
// arguments.
struct RenderFamilyOps {
    // 0 to leave the object out before its geometry is worked out (an edge
    // nobody points at, a cell that its table draws). Absent: 1, drawn.
    int (*shows)(Figure* fig, FigObject* obj);
    // Draws the object from the geometry its family emitted (style may be
    // changed). Absent: nothing drawn.
    void (*draw)(RenderContext* ctx, FigObject* obj, const ObjGeometry* geom, DrawStyle* style);
    // Draws an object whose geometry could not be worked out because it
    // covers the whole area. Absent: nothing drawn.
    void (*draw_covering)(RenderContext* ctx, FigObject* obj, DrawStyle* style);
    // 1 when the holder hides the objects it holds. Absent: 0.
    int (*hides_members)(FigObject* holder);
};

// The rows by kind code, filled from the sorted table: null where the
// family draws nothing of its own.
struct RenderOpsTable {
    const RenderFamilyOps* ops[KIND_LAST + 1];
};
extern const RenderOpsTable kRenderOps;

// The render row of a kind; null for a family without one, the host's kinds
// and codes that name no kind.
inline const RenderFamilyOps* render_family_ops(int32_t kind)
{
    return static_cast<uint32_t>(kind) <= static_cast<uint32_t>(KIND_LAST) ? kRenderOps.ops[kind] : nullptr;
}
