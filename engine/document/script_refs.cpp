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
#include "objects/action_script.h"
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

// The end of the first argument: the first comma outside quotes, else the end.
const char* first_argument_end(const char* arguments)
{
    const char* comma = txt_first_unquoted(arguments, [](char c) { return c == ','; });
    return comma ? comma : arguments + std::strlen(arguments);
}

// The first argument read as a decimal number the way scripts read it: its
// leading digits after spaces and a sign; 0 when it starts with none.
int32_t first_argument_value(const char* arguments)
{
    const char* p = arguments;
    while (*p == ' ')
        ++p;
    if (*p == '+')
        ++p;
    const char* end = first_argument_end(arguments);
    int32_t value = 0;
    std::from_chars(p, end, value);
    return value;
}

// Replaces the first argument by the number, keeping what follows it.
bool set_first_argument(char** arguments, int32_t value)
{
    char digits[16];
    auto written = std::to_chars(digits, digits + sizeof digits, value);
    *written.ptr = '\0';
    TextBuf out = {};
    if (!buf_append(digits, &out) || !buf_append(first_argument_end(*arguments), &out)) {
        buf_free(&out);
        return false;
    }
    // An argument list that shrinks to nothing leaves a detached null.
    char* text = buf_detach(&out);
    if (!text)
        return false;
    mem_free(*arguments);
    *arguments = text;
    return true;
}

// Where the event that starts at p ends (one past its closing parenthesis);
// null when it does not read as name(body).
const char* event_end(const char* p)
{
    const char* open = std::strchr(p, '(');
    if (!open || !open[1])
        return nullptr;
    int32_t depth = 1;
    const char* close = txt_first_unquoted(open + 1, [&depth](char c) {
        if (c == '(')
            ++depth;
        return c == ')' && --depth == 0;
    });
    return close ? close + 1 : nullptr;
}

enum class EventResult { kept, rewritten, malformed, out_of_memory };

// Reads one event's text and rewrites the first arguments the rewrite
// moves. A rewritten event is written back in the table's own form, without
// the separator that follows the last event of a table.
EventResult rewrite_event(const char* begin, const char* end, const Rewrite& rule, TextBuf* out)
{
    ActionTable table = {};
    size_t length = static_cast<size_t>(end - begin);
    table.text = static_cast<char*>(mem_alloc_zeroed(length + 1));
    if (!table.text)
        return EventResult::out_of_memory;
    mem_copy(table.text, begin, length);
    if (!act_table_parse(&table)) {
        act_table_clear(&table);
        return EventResult::malformed;
    }
    bool changed = false;
    bool failed = false;
    for (int32_t i = 0; i < table.count && !failed; ++i) {
        ActionEntry& entry = table.entries[i];
        int32_t value = 0;
        if (!rule.takes_part(entry.command) ||
            !rule.new_value(&rule, first_argument_value(entry.arguments), &value))
            continue;
        failed = !set_first_argument(&entry.arguments, value);
        changed = true;
    }
    EventResult result = EventResult::kept;
    if (failed || (changed && !act_table_format(&table))) {
        result = EventResult::out_of_memory;
    } else if (changed) {
        size_t written = std::strlen(table.text);
        if (written > 0 && table.text[written - 1] == ';')
            table.text[written - 1] = '\0';
        result = buf_append(table.text, out) ? EventResult::rewritten : EventResult::out_of_memory;
    } else {
        result = buf_append(table.text, out) ? EventResult::kept : EventResult::out_of_memory;
    }
    act_table_clear(&table);
    return result;
}

// Walks the script event by event; the whole text is replaced only when
// every event read and one of them changed.
bool rewrite_script(char** text, const Rewrite& rule)
{
    if (!text || !*text || !std::strstr(*text, rule.marker))
        return false;
    TextBuf out = {};
    bool changed = false;
    const char* p = *text;
    while (*p) {
        const char* end = event_end(p);
        EventResult result = end && end > p ? EventResult::kept : EventResult::malformed;
        if (result != EventResult::malformed && out.length > 0 && !buf_append_char(';', &out))
            result = EventResult::out_of_memory;
        if (result == EventResult::kept)
            result = rewrite_event(p, end, rule, &out);
        if (result == EventResult::malformed || result == EventResult::out_of_memory) {
            buf_free(&out);
            return false;
        }
        changed = changed || result == EventResult::rewritten;
        p = *end == ';' ? end + 1 : end;
    }
    if (!changed) {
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
