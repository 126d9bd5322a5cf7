/*
 * Decides by reading a button's script, without running it, whether a click on the button would
 * switch tools.
 */
#include "tools/seq_tool_click.h"

#include <cstring>

#include "kernel/kind_table.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "objects/event_script.h"

bool seq_click_chooses_tool(FigObject* obj)
{
    if (obj_is_macro_button(obj))
        return true;
    char* text = nullptr;
    if (!obj_is_button(obj) || !obj_get_button_script(obj, &text) || !text) {
        // Also reached with text still null, when the object is no button.
        mem_free(text);
        return false;
    }
    EventScript script = {};
    const bool parsed = act_script_set_text(&script, text) == 1;
    mem_free(text);
    bool chooses = false;
    if (parsed && script.event && std::strcmp(script.event, "onClick") == 0)
        for (int32_t i = 0; i < act_script_command_count(&script) && !chooses; ++i) {
            const char* name = act_script_command_name(&script, i);
            // A select_tool without an argument does not count, and the search goes on to later
            // commands.
            chooses = name && std::strcmp(name, "select_tool") == 0 && act_script_arg_count(&script, i) >= 1;
        }
    // Runs after a failed parse too.
    act_script_clear(&script);
    return chooses;
}
