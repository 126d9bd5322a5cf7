#include "tools/active_layer.h"

#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/tool_commands.h"
#include "tools/drag.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_activate.h"

namespace {

// Those two tools pick across layers on purpose: a layer change must not
// take them from the user.
bool tool_survives_layer_change(int32_t tool)
{
    return tool == TOOL_CMD_SELECT_SCORE || tool == TOOL_CMD_NUMBER_COPY;
}

// A drag holds objects from its press to its release. An idle drag record
// is left alone: resetting it would only replace the feedback style that
// the tools set up.
bool drag_under_way(Figure* fig)
{
    const DragState* drag = fig->drag;
    return drag && (drag->moved.count > 0 || drag->rotated.count > 0 || drag->templates.count > 0 ||
                    drag->pieces.count > 0);
}

}  // namespace

int fig_end_layer_work(Figure* fig)
{
    if (!fig)
        return 0;
    fig_apply_and_end_text_edit(fig);
    fig_pointer_reset(fig, 1, 0);
    if (drag_under_way(fig))
        fig_drag_reset(fig);
    return 1;
}

int fig_set_active_layer(Figure* fig, int32_t layer_id)
{
    if (!fig)
        return 0;
    int32_t changed = 0;
    int known = fig_mark_active_layer(fig, layer_id, &changed);
    if (known && !changed)
        return 1;
    // A gesture or an edit begun on the old layer would go on acting on
    // objects that may no longer be pickable.
    fig_end_layer_work(fig);
    // The media tool's pending placement belonged to the old layer: left
    // set, it would keep the new layer's buttons from being clicked.
    fig->pending_media = 0;
    if (fig->tool && fig->current_tool != TOOL_CMD_POINTER && !tool_survives_layer_change(fig->current_tool))
        fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    return known;
}
