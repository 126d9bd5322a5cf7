// Angle marks: drawn as the circles are, in the frame of their system.
#include "render/render_emit.h"
#include "render/render_family_table.h"

extern const RenderFamilyOps anglemark_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = render_round_outline;
    return ops;
}();
