#include "document/script_refs.h"

#include <charconv>
#include <cstring>

#include "document/doc_record.h"
#include "document/pages.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/event_script.h"
#include "objects/object_describe.h"

namespace {

const int32_t kCapturing = 2;

// What a rewrite does to one command: the new value of its first argument.
struct Rewrite {
    // True when the command takes part; the name filter of the rewrite.
    bool (*takes_part)(const char* command);
    // True with *out when the first argument g becomes *out.
    bool (*new_value)(const Rewrite* self, int32_t g, int32_t* out);
    const char* marker;  // a script without it is never parsed
    int32_t low, high, shift, moved, moved_to, layer;
};

bool is_goto_page(const char* command)
{
    return std::strcmp(command, "goto_page") == 0;
}

bool names_layers(const char* command)
{
    return std::strstr(command, "layers") != nullptr;
}

bool renumbered_page(const Rewrite* r, int32_t g, int32_t* out)
{
    if (g == 0)
        return false;
    if (g == r->moved) {
        *out = r->moved_to;
        return true;
    }
    if (g < r->low || g > r->high)
        return false;
    *out = g + r->shift;
    return true;
}

bool cleared_layer(const Rewrite* r, int32_t g, int32_t* out)
{
    if (r->layer <= 0 || g != r->layer)
        return false;
    *out = 0;
    return true;
}

// An argument read as a decimal number the way scripts read it: its
// leading digits after spaces and a sign; 0 when it starts with none.
int32_t argument_value(const char* argument)
{
    const char* p = argument ? argument : "";
    while (*p == ' ')
        ++p;
    if (*p == '+')
        ++p;
    int32_t value = 0;
    std::from_chars(p, p + std::strlen(p), value);
    return value;
}

enum class EventResult { kept, rewritten, malformed, out_of_memory };

// Rewrites the first arguments that the rule moves in the parsed event.
EventResult rewrite_event(EventScript* event, const Rewrite& rule)
{
    EventResult result = EventResult::kept;
    for (int32_t i = 0; i < act_script_command_count(event); ++i) {
        int32_t value = 0;
        if (act_script_arg_count(event, i) < 1 || !rule.takes_part(act_script_command_name(event, i)) ||
            !rule.new_value(&rule, argument_value(act_script_arg(event, i, 0)), &value))
            continue;
        char digits[16];
        *std::to_chars(digits, digits + sizeof digits - 1, value).ptr = '\0';
        if (!act_script_set_first_arg(i, event, digits))
            return EventResult::out_of_memory;
        result = EventResult::rewritten;
    }
    return result;
}

// Walks the script event by event, each read as an event script; the whole
// text is replaced only when every event read and one of them changed.
bool rewrite_script(char** text, const Rewrite& rule)
{
    if (!text || !*text || !std::strstr(*text, rule.marker))
        return false;
    TextBuf out = {};
    bool changed = false;
    EventResult result = EventResult::kept;
    EventScript event = {};
    for (const char* p = *text; *p && result != EventResult::malformed && result != EventResult::out_of_memory;) {
        size_t length = 0;
        if (act_script_set_text(&event, p) != 1 || (length = std::strlen(act_script_text(&event))) == 0) {
            result = EventResult::malformed;
            break;
        }
        result = rewrite_event(&event, rule);
        if (result != EventResult::out_of_memory &&
            ((out.length > 0 && !buf_append_char(';', &out)) || !buf_append(act_script_text(&event), &out)))
            result = EventResult::out_of_memory;
        changed = changed || result == EventResult::rewritten;
        p += length;
        if (*p == ';')
            ++p;
    }
    act_script_clear(&event);
    if (result == EventResult::malformed || result == EventResult::out_of_memory || !changed) {
        buf_free(&out);
        return false;
    }
    char* rewritten = buf_detach(&out);
    if (!rewritten)
        return false;
    mem_free(*text);
    *text = rewritten;
    return true;
}

// An object whose script the walks visit: not the edges, answers and action
// objects, whose scripts belong to the object that owns them.
bool owns_its_script(const FigObject* obj)
{
    return !obj_is_edge(obj) && !obj_is_answer_text(obj) && !obj_is_action(obj);
}

// The objects of the figure in list order, gathered first because writing a
// script back may replace the action objects of a number.
FigObject** gather_objects(Figure* fig, int32_t* out_count)
{
    *out_count = 0;
    if (!fig->objects || fig->objects->count <= 0)
        return nullptr;
    FigObject** items =
        static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * static_cast<size_t>(fig->objects->count)));
    if (!items)
        return nullptr;
    for (FigObject* obj = fig->objects->first; obj && *out_count < fig->objects->count; obj = obj->next)
        if (owns_its_script(obj))
            items[(*out_count)++] = obj;
    return items;
}

// Rewrites the script of every object of the figure. An object whose
// script cannot be read is passed over, so one unreadable object never
// keeps the others from following the change.
void rewrite_object_scripts(Figure* fig, const Rewrite& rule)
{
    int32_t count = 0;
    FigObject** objects = gather_objects(fig, &count);
    for (int32_t i = 0; i < count; ++i) {
        ObjectDescriptor desc;
        objdesc_init(&desc, DESC_SCRIPT);
        if (fig_describe_object(fig, objects[i], &desc) && desc.has_script && desc.script &&
            rewrite_script(&desc.script, rule))
            fig_apply_description(fig, &desc, objects[i]);
        objdesc_free(&desc);
    }
    mem_free(objects);
}

void deselect_all(DocRecord* doc)
{
    fig_select_all(doc->figure, 0, 0);
    doc->figure->locks_suspended = 0;
    doc->dirty |= DIRTY_SELECTION | DIRTY_CONTENT;
}

Rewrite page_rule(int32_t low, int32_t high, int32_t shift, int32_t moved_page, int32_t new_number)
{
    return Rewrite{is_goto_page, renumbered_page, "goto_page", low, high, shift, moved_page, new_number, 0};
}

Rewrite layer_rule(int32_t layer_id)
{
    return Rewrite{names_layers, cleared_layer, "layers", 0, 0, 0, 0, 0, layer_id};
}

}  // namespace

bool script_renumber_page_references(char** text, int32_t low, int32_t high, int32_t shift, int32_t moved_page,
                                     int32_t new_number)
{
    return rewrite_script(text, page_rule(low, high, shift, moved_page, new_number));
}

void doc_renumber_page_references(DocRecord* doc, int32_t low, int32_t high, int32_t shift, int32_t moved_page,
                                  int32_t new_number)
{
    if (!doc)
        return;
    Rewrite rule = page_rule(low, high, shift, moved_page, new_number);
    for (int32_t i = 0; i < ptr_array_count(doc->pages); ++i)
        rewrite_script(&static_cast<PageRecord*>(doc->pages->items[i])->action_script, rule);
    if (!doc->figure)
        return;
    rewrite_object_scripts(doc->figure, rule);
    deselect_all(doc);
}

bool script_clear_layer_reference(char** text, int32_t layer_id)
{
    return rewrite_script(text, layer_rule(layer_id));
}

void doc_clear_layer_references(DocRecord* doc, int32_t layer_id)
{
    if (!doc || !doc->figure)
        return;
    // A captured sequence step replays its own objects; their scripts are
    // not the document's to rewrite.
    if (doc->record_state != kCapturing && !doc->figure->sequence_recording)
        rewrite_object_scripts(doc->figure, layer_rule(layer_id));
    deselect_all(doc);
}
