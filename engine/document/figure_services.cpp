/*
 * Binds the text, action and tool modules to figures through one constant table of function
 * pointers. Installing it stores the table's address in the figure and then creates the figure's
 * tool record. Most entries point straight at a module's function; three small adapters cover the
 * calls that need a fixed argument, several modules or a choice.
 */
#include "document/figure_services.h"

#include "document/action_commands.h"
#include "document/script_timers.h"
#include "kernel/figure.h"
#include "objects/fraction_edit.h"
#include "objects/script_animations.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"
#include "tools/seq_capture.h"
#include "tools/object_removal.h"
#include "tools/instrument_hints.h"
#include "tools/tool_activate.h"
#include "tools/tool_hover.h"
#include "tools/tool_record.h"
#include "tools/transfer_direction.h"

namespace {

// Fixes the second argument at -1, so that the function fits the table's one-argument slot.
int refresh_hover(Figure* fig)
{
    return tool_refresh_hover(fig, -1);
}

// A deleted object stops its timer and its animations too.
void forget_object(Figure* fig, FigObject* obj)
{
    tool_forget_leaving_object(fig, obj);
    timer_unregister(fig, obj);
    act_stop_object_animations(fig, obj);
    seq_forget_object(fig, obj);
}

// A drop that failed leaves nothing for the release to record.
void note_number_drop(Figure* fig, FigObject* text, FigObject* number)
{
    // Both objects are needed for a note. If either is null, the earlier note is dropped, so the
    // release cannot pick up a stale one.
    if (text && number)
        seq_note_number_drop(fig, text, number);
    else
        seq_forget_number_drop(fig);
}

// Built at compile time, so the table is ready before any other static initialiser could ask for
// it.
constexpr FigureServices kServices = [] {
    // Value-initialised, so a service added to the struct but not assigned below is a null
    // pointer, not garbage.
    FigureServices s = {};
    s.get_text = txt_get_text;
    s.plain_text = txt_get_plain_text;
    s.stored_text = txt_get_stored_text;
    s.set_plain_text = txt_set_plain_text;
    s.font_style = txt_get_font_style;
    s.measure_text = txt_measure_text;
    s.make_markup = txt_make_markup;
    s.markup_is_empty = txt_markup_is_empty;
    s.shown_value = txt_shown_value;
    s.end_text_edit = txt_end_edit;
    s.apply_text_edit = txt_apply_edit;
    s.execute_command = act_execute_command;
    s.activate_tool = fig_activate_tool;
    s.object_is_provisional = fig_tool_object_is_provisional;
    s.tool_running = fig_tool_running;
    s.object_is_involved = fig_tool_object_is_involved;
    s.object_is_pending_candidate = fig_tool_object_is_pending_candidate;
    s.free_tool = tool_free;
    s.refresh_hover = refresh_hover;
    s.forget_object = forget_object;
    s.transfer_direction = fig_tool_transfer_direction;
    s.instrument_hint = fig_tool_instrument_hint;
    s.update_text_layout = txt_update_layout;
    s.tool_chooses_in_space = fig_tool_engine_chooses_in_space;
    s.dissolve_fraction = frac_dissolve;
    s.note_number_drop = note_number_drop;
    return s;
}();

}  // namespace

const FigureServices* doc_figure_services(void)
{
    return &kServices;
}

int doc_install_figure_services(Figure* fig)
{
    if (!fig)
        return 0;
    // The figure borrows the shared table and must not free it. It is set first, so it stays
    // installed if the tool record cannot be made.
    fig->services = &kServices;
    return fig_ensure_tool_record(fig);
}
