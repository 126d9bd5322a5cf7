/*
 * Empties, reloads and rewrites whole figures while carrying over the state that must outlive the
 * change. A reset sets the tool state and a fixed list of integer settings aside, clears the
 * contents and puts both back; a reload is that reset followed by a read of the text. Resource
 * names are gathered by a recursion from lists to objects to sequences and back to lists, which
 * ends because visited names are remembered. Sequences pass through the host's hooks: the loader
 * leaves the step texts on the figure, so they must be read or copied before
 * fig_release_loaded_sequence runs.
 */
#include "document/figure_reload.h"

#include <cstring>

#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "formats/io_sequence_fix.h"
#include "formats/io_values.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "tools/tool_activate.h"
#include "tools/tool_settings.h"

namespace {

// The settings that outlive a reset of the figure's contents.
constexpr int32_t Figure::*kKeptSettings[] = {
    &Figure::pick_interior_mode, &Figure::pick_hollow_mode,  &Figure::free_rotation_mode,
    &Figure::block_magnetization_mode, &Figure::tooltip_mode, &Figure::selection_rect_mode,
    &Figure::drag_figure_mode,   &Figure::edit_text_one_click, &Figure::uncheck_mcq_button_mode,
    &Figure::blink_phase,        &Figure::movelock_mode,     &Figure::editlock_mode,
    &Figure::page_confinement,   &Figure::authoring_display, &Figure::revealed,
    &Figure::permissions,        &Figure::level,             &Figure::default_locks,
    &Figure::calculator_mode,    &Figure::calculator_settable_mode, &Figure::calculator_precision,
};
constexpr int32_t kKeptCount = sizeof kKeptSettings / sizeof kKeptSettings[0];

// The tool state hands out no texts; the tool takes back the ones the
// figure holds. (The text of a new text zone is kept as markup, which the
// tool would wrap again, so it is not among them.)
struct ToolTexts {
    // Slots 0 to 5 follow the order of the settings in fill_tool_texts and slot 6 is the sequence
    // name. A slot stays null when the tool state already had that text, so only texts copied here
    // are freed.
    char* copies[7] = {};
};

void fill_tool_texts(ToolSettings* state, const FigToolSettings& kept, ToolTexts* texts)
{
    // This array and values below run in parallel: entry i of one belongs to entry i of the other,
    // so a new text needs a place in both, a higher loop bound and a slot in ToolTexts.
    const char* ToolSettings::*settings[] = {&ToolSettings::media_file,    &ToolSettings::model_file,
                                             &ToolSettings::button_icon,   &ToolSettings::button_script,
                                             &ToolSettings::button_text,   &ToolSettings::question_text};
    char* values[] = {kept.media_name,     kept.model_name,     kept.button_texts[0],
                      kept.button_texts[1], kept.button_texts[2], kept.question_text};
    for (int32_t i = 0; i < 6; ++i)
        if (!(state->*settings[i]) && values[i])
            state->*settings[i] = texts->copies[i] = str_dup(values[i]);
    // The figure keeps the sequence's name escaped for its text.
    if (!state->sequence_name && kept.sequence_text)
        state->sequence_name = texts->copies[6] = str_xml_unescape(kept.sequence_text);
}

void free_tool_texts(ToolTexts* texts)
{
    for (char*& copy : texts->copies)
        str_free(&copy);
}

// Takes over the name in every case: it ends up in the list or is freed here. A null or empty name
// counts as success, because an object without a resource must not stop the collection; false
// means memory ran out.
bool append_name(StrList* names, char* name)
{
    if (!name || !*name) {
        mem_free(name);
        return true;
    }
    // The result goes into a separate pointer first, so that a failed growth leaves the list with
    // its old items and count.
    void* grown = mem_realloc(sizeof(char*) * static_cast<size_t>(names->count + 1), names->items);
    if (!grown) {
        mem_free(name);
        return false;
    }
    names->items = static_cast<char**>(grown);
    names->items[names->count++] = name;
    return true;
}

// One collection of resource names: the sequences visited so far, by name,
// so that a sequence whose steps name it again (directly or through
// others) is loaded once.
struct Collection {
    Figure* fig;
    StrList visited;
};

// Declared ahead because collect_sequence calls it for a loaded step while it reaches
// collect_sequence again through collect_object.
bool collect_list(Collection& c, ObjectList* list, StrList* names);

// A new object list of the figure holding the first step of the sequence,
// read through the host's loader; null when it cannot be had.
ObjectList* load_first_step(Figure* fig, const char* name)
{
    if (!fig->document_hooks.load_sequence || fig->document_hooks.load_sequence(fig, name) != 1)
        return nullptr;
    ObjectList* list = fig->loaded_step_count > 0 && fig->loaded_steps[0] ? obj_list_new() : nullptr;
    if (list) {
        const char* text = fig->loaded_steps[0];
        // The callbacks go on the list before the read, so they are in place when the objects are
        // created.
        fig_install_callbacks(fig, list);
        if (!io_read_figure_list(text, static_cast<int32_t>(std::strlen(text)), list, fig, 0))
            obj_list_free(&list);
    }
    // Released only after the read, since text points into the loaded steps, and before the caller
    // walks the list, since a sequence nested in it loads its own steps into the same fields of
    // the figure.
    fig_release_loaded_sequence(fig);
    return list;
}

// A sequence whose name or first step cannot be had is skipped with true, so the rest of the list
// is still collected. False comes from a name that could not be appended, here or deeper down.
bool collect_sequence(Collection& c, FigObject* sequence, StrList* names)
{
    char* stored = nullptr;
    char* name = nullptr;
    bool ok = obj_get_sequence_name(sequence, &stored) && stored && io_unescape_string(stored, &name) && name;
    str_free(&stored);
    if (!ok) {
        str_free(&name);
        return true;
    }
    // This check ends cycles. If A's first step holds B and B's first step holds A, the visited
    // list is A, B when A is met again, and the walk turns back without a load.
    for (int32_t i = 0; i < c.visited.count; ++i)
        if (str_equal(c.visited.items[i], name)) {
            str_free(&name);
            return true;
        }
    if (!append_name(&c.visited, name))
        return false;
    ObjectList* step = load_first_step(c.fig, c.visited.items[c.visited.count - 1]);
    if (!step)
        return true;
    ok = collect_list(c, step, names);
    obj_list_free(&step);
    return ok;
}

// An object of any other kind leaves name null, which append_name accepts as nothing to add.
// Sequences contribute the names found inside them, not their own name.
bool collect_object(Collection& c, FigObject* obj, StrList* names)
{
    char* name = nullptr;
    if (obj_is_media(obj))
        obj_get_media_file(obj, &name);
    else if (obj_is_model3(obj))
        obj_get_model3_file(obj, &name);
    else if (obj_is_button(obj))
        obj_get_button_icon(obj, &name);
    else if (obj_is_sequence(obj))
        return collect_sequence(c, obj, names);
    return append_name(names, name);
}

bool collect_list(Collection& c, ObjectList* list, StrList* names)
{
    for (FigObject* obj = list->first; obj; obj = obj->next)
        if (!collect_object(c, obj, names))
            return false;
    return true;
}

// The step texts of a remapped sequence, each owned (an empty text for a
// step that cannot be read or written).
struct StepTexts {
    // Counts the slots filled so far, not the slots allocated; the destructor frees that many
    // texts and then the array, whichever way the function is left.
    int32_t count = 0;
    char** texts = nullptr;
    ~StepTexts()
    {
        for (int32_t i = 0; i < count; ++i)
            mem_free(texts[i]);
        mem_free(texts);
    }
};

// A step that cannot be remapped becomes an empty text, so the later steps keep their positions.
// Null is left to mean that even the empty copy could not be made.
char* remapped_step(Figure* fig, const char* text, const IdRemap* remap)
{
    char* written = io_remap_figure_text(fig, text, remap);
    return written ? written : str_dup("");
}

}  // namespace

int fig_reset_keeping_settings(Figure* fig)
{
    if (!fig)
        return 0;
    ToolSettings state = {};
    int32_t tool = TOOL_CMD_POINTER;
    // The tool and its texts are taken before the clearing. The texts are copies, so state does
    // not depend on the strings held in the figure while its contents go.
    fig_get_tool_state(&state, fig, &tool);
    ToolTexts texts;
    fill_tool_texts(&state, fig->tool_settings, &texts);
    int32_t kept[kKeptCount];
    for (int32_t i = 0; i < kKeptCount; ++i)
        kept[i] = fig->*kKeptSettings[i];
    // The result is only kept for the return value: settings and tool are restored whether or not
    // the clearing succeeded.
    int cleared = fig_clear_contents(fig);
    for (int32_t i = 0; i < kKeptCount; ++i)
        fig->*kKeptSettings[i] = kept[i];
    if (tool == TOOL_CMD_MACRO_INSTANTIATION)
        fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    else
        fig_activate_tool(&state, fig, tool);
    // The copies must live until here, because state points to them during fig_activate_tool.
    free_tool_texts(&texts);
    return cleared;
}

int fig_reload_from_text(Figure* fig, const char* text, int32_t length)
{
    if (!fig || !text || length < 0)
        return 0;
    // The result is not tested: the text is read even when an object refused its deletion.
    fig_reset_keeping_settings(fig);
    FigureReadOptions options = {};
    int read = io_read_figure(fig, length, text, &options);
    mem_free(options.name_out);
    return read ? 1 : 0;
}

int fig_collect_resource_names(Figure* fig, ObjectList* list, StrList* names)
{
    if (!fig || !list || !names)
        return 0;
    Collection c = {fig, {}};
    collect_list(c, list, names);
    str_list_clear(&c.visited);
    return 1;
}

int fig_collect_resource_names_of(Figure* fig, FigObject* obj, StrList* names)
{
    if (!names)
        return 0;
    // Emptied before the other arguments are looked at, so a missing figure or an object that is
    // no sequence gives success with an empty list, not with old names.
    str_list_clear(names);
    if (!fig || !obj_is_sequence(obj))
        return 1;
    Collection c = {fig, {}};
    // A partial result is dropped here, whereas fig_collect_resource_names keeps the names found
    // before a failure.
    if (!collect_sequence(c, obj, names))
        str_list_clear(names);
    str_list_clear(&c.visited);
    return 1;
}

int fig_remap_sequence(Figure* fig, FigObject* sequence, const IdRemap* remap)
{
    // Tested before the other arguments, so an empty remap succeeds even without a figure or a
    // sequence.
    if (remap && remap->count <= 0)
        return 1;
    char* stored = nullptr;
    char* name = nullptr;
    if (!fig || !remap || !obj_get_sequence_name(sequence, &stored) || !stored ||
        !io_unescape_string(stored, &name) || !name || !fig->document_hooks.load_sequence ||
        fig->document_hooks.load_sequence(fig, name) != 1) {
        str_free(&stored);
        str_free(&name);
        return 0;
    }
    str_free(&stored);
    StepTexts steps;
    // One slot more than there are steps, so the request is not for zero bytes when the sequence
    // has no steps.
    steps.texts = static_cast<char**>(mem_alloc_zeroed(sizeof(char*) * static_cast<size_t>(fig->loaded_step_count + 1)));
    bool ok = steps.texts != nullptr;
    // The slot is counted before its text is tested. A null text therefore ends the loop with the
    // count including it, and no saver is called.
    for (int32_t i = 0; ok && i < fig->loaded_step_count; ++i)
        ok = (steps.texts[steps.count++] = remapped_step(fig, fig->loaded_steps[i], remap)) != nullptr;
    // The remapped steps are owned copies by now, so the loaded ones can go before the saver runs.
    fig_release_loaded_sequence(fig);
    char* renamed = ok && fig->document_hooks.save_sequence
                        ? fig->document_hooks.save_sequence(name, steps.texts, steps.count)
                        : nullptr;
    str_free(&name);
    char* escaped = nullptr;
    // The saver returns a plain name while the object stores an escaped one. Setting it is the
    // last condition, so an earlier failure leaves the sequence with its old name.
    ok = renamed && *renamed && io_escape_string(renamed, &escaped) && escaped &&
         obj_set_sequence_name(sequence, escaped);
    mem_free(renamed);
    mem_free(escaped);
    return ok ? 1 : 0;
}

int fig_remap_script_ids(ObjectList* list, IdRemap** remap, int apply)
{
    IdRemap* map = remap ? *remap : nullptr;
    bool done = list != nullptr;
    // Without apply, or without a list, the walk starts at null and no script is touched.
    for (FigObject* obj = apply && list ? list->first : nullptr; obj; obj = obj->next)
        act_apply_id_map_to_object(obj, map);
    id_remap_free(remap);
    return done ? 1 : 0;
}

int obj_get_action_script(FigObject* obj, char** out)
{
    // Cleared before any test, so a caller finds null after a failure with a valid output.
    if (out)
        *out = nullptr;
    if (!obj || !out)
        return 0;
    if (obj_is_plain_geometry(obj))
        return obj_get_script_text(obj, out);
    if (obj_is_action(obj))
        return obj_get_action_object_script(out, obj);
    if (obj_is_button(obj))
        return obj_get_button_script(obj, out);
    return 0;
}
