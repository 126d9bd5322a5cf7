/*
 * Forwards each question to an optional callback in the figure's services, answering false when a
 * pointer on the way is null. All but the provisional test depend on the running test.
 */
#include "kernel/figure_tool_questions.h"

#include "kernel/figure.h"

bool fig_tool_is_running(Figure* fig)
{
    return fig && fig->services && fig->services->tool_running && fig->services->tool_running(fig);
}

bool fig_tool_involves(Figure* fig, FigObject* obj, int strict)
{
    // The running test also proves fig and its services non-null, which the dereferences after it
    // rely on.
    return obj && fig_tool_is_running(fig) && fig->services->object_is_involved &&
           fig->services->object_is_involved(fig, obj, strict);
}

bool fig_tool_holds_provisional(Figure* fig, FigObject* obj)
{
    return fig && obj && fig->services && fig->services->object_is_provisional &&
           fig->services->object_is_provisional(fig, obj);
}

bool fig_tool_chooses_in_space(Figure* fig)
{
    return fig_tool_is_running(fig) && fig->services->tool_chooses_in_space &&
           fig->services->tool_chooses_in_space(fig);
}

bool fig_tool_pending_candidate(Figure* fig, FigObject* obj)
{
    return obj && fig_tool_is_running(fig) && fig->services->object_is_pending_candidate &&
           fig->services->object_is_pending_candidate(fig, obj);
}
