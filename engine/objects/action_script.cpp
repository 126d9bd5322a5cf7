// Action scripts: reading and writing the script text, and rewriting the
// object references inside it.

#include "objects/action_script.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/button_kind.h"

namespace {

// ---- Reading -------------------------------------------------------------------

// The ")" that closes a run opened just before p; null when there is none.
const char* matching_close(const char* p)
{
    int32_t depth = 1;
    return txt_first_unquoted(p, [&depth](char c) {
        if (c == '(')
            ++depth;
        return c == ')' && --depth == 0;
    });
}

// One "name(inner)" piece of an event list or of an event body.
struct Piece {
    const char* name;
    const char* open;  // its "("
    const char* close; // the matching ")"
};

// Reads the piece at *cursor and moves the cursor past the first ";" after
// its ")", or to the end of the text when there is none. The name runs to
// the first "(" whatever the quotes, so a name never holds one. False on a
// syntax error.
bool next_piece(const char** cursor, Piece* out)
{
    const char* open = std::strchr(*cursor, '(');
    if (!open || !open[1])
        return false;
    const char* close = matching_close(open + 1);
    if (!close)
        return false;
    *out = Piece{*cursor, open, close};
    const char* semicolon = std::strchr(close + 1, ';');
    *cursor = semicolon ? semicolon + 1 : close + std::strlen(close);
    return true;
}

// True when the character before end is escaped by a backslash: an odd run
// of backslashes stands before it.
bool escaped_at_end(const char* begin, const char* end)
{
    size_t run = 0;
    for (const char* p = end - 1; p > begin && p[-1] == '\\'; --p)
        ++run;
    return run % 2 == 1;
}

// A new copy of [begin, end) without leading and trailing spaces; a space
// that a backslash escapes stays, so that the text written back reads the
// same. Null when memory runs out.
char* trimmed_copy(const char* begin, const char* end)
{
    while (begin < end && *begin == ' ')
        ++begin;
    while (end > begin && end[-1] == ' ' && !escaped_at_end(begin, end))
        --end;
    size_t length = static_cast<size_t>(end - begin);
    char* copy = static_cast<char*>(mem_alloc_zeroed(length + 1));
    if (copy)
        mem_copy(copy, begin, length);
    return copy;
}

// Reads an event body into entries. Memory shortages drop what they hit and
// are counted in *short_of_memory, so that a rewriter never stores a text
// that lost a command. False on a syntax error.
bool parse_body(ActionTable* table, const char* event, const char* body, bool* short_of_memory)
{
    const char* cursor = body;
    while (*cursor) {
        Piece piece;
        if (!next_piece(&cursor, &piece))
            return false;
        // A quote, backslash or ")" in a command name would unbalance the
        // text written back, which could then no longer be read.
        if (std::find_if(piece.name, piece.open, [](char c) { return c == '"' || c == '\\' || c == ')'; }) !=
            piece.open)
            return false;
        char* command = trimmed_copy(piece.name, piece.open);
        char* arguments = trimmed_copy(piece.open + 1, piece.close);
        if (!command || !arguments)
            *short_of_memory = true;
        else if (*command && !act_table_add(event, table, command, arguments))
            *short_of_memory = true;
        mem_free(command);
        mem_free(arguments);
    }
    return true;
}

bool parse_events(ActionTable* table, bool* short_of_memory)
{
    const char* cursor = table->text;
    while (*cursor) {
        Piece piece;
        if (!next_piece(&cursor, &piece))
            return false;
        char* event = trimmed_copy(piece.name, piece.open);
        char* body = trimmed_copy(piece.open + 1, piece.close);
        bool read = true;
        if (!event || !body)
            *short_of_memory = true;
        else if (*event && *body)
            read = parse_body(table, event, body, short_of_memory);
        mem_free(event);
        mem_free(body);
        if (!read)
            return false;
    }
    return true;
}

void free_entries(ActionTable* table)
{
    for (int32_t i = 0; i < table->count; ++i) {
        str_free(&table->entries[i].event);
        str_free(&table->entries[i].command);
        str_free(&table->entries[i].arguments);
    }
    mem_free_and_null(&table->entries);
    table->count = 0;
}

// act_table_parse that also tells whether memory ran out on the way.
int parse_table(ActionTable* table, bool* short_of_memory)
{
    *short_of_memory = false;
    if (!table)
        return 0;
    free_entries(table);
    str_free(&table->last_event);
    table->fire_counter = 0;
    if (!table->text)
        return 1;
    return parse_events(table, short_of_memory) ? 1 : 0;
}

// ---- References ------------------------------------------------------------------

// Where the n-th reference of a text sits: the offset of its sign and the
// number of digits after it.
struct RefSpot {
    size_t sign;
    size_t digits;
};

bool find_reference(const char* text, int32_t n, RefSpot* out)
{
    if (!text || n < 0)
        return false;
    int32_t seen = 0;
    const char* sign = txt_first_unquoted(text, [&seen, n](char c) { return (c == '$' || c == '@') && seen++ == n; });
    if (!sign)
        return false;
    size_t digits = 0;
    while (sign[1 + digits] >= '0' && sign[1 + digits] <= '9')
        ++digits;
    *out = RefSpot{static_cast<size_t>(sign - text), digits};
    return true;
}

// The id the digits name; 0 for none, for 0 and for ids past the 32-bit range
// (no object can carry them).
int32_t reference_id(const char* digits, size_t length)
{
    int32_t id = 0;
    auto [end, error] = std::from_chars(digits, digits + length, id);
    return error == std::errc() && end == digits + length ? id : 0;
}

// Stores in *holder a new text with the digits at the spot replaced by the id.
bool rewrite_reference(char** holder, const RefSpot& spot, int32_t id)
{
    char digits[16];
    auto written = std::to_chars(digits, digits + sizeof digits, id);
    size_t id_length = static_cast<size_t>(written.ptr - digits);
    const char* old_text = *holder;
    size_t head = spot.sign + 1;
    size_t tail = std::strlen(old_text + head + spot.digits);
    char* text = static_cast<char*>(mem_alloc_zeroed(head + id_length + tail + 1));
    if (!text)
        return false;
    mem_copy(text, old_text, head);
    mem_copy(text + head, digits, id_length);
    mem_copy(text + head + id_length, old_text + head + spot.digits, tail);
    mem_free(*holder);
    *holder = text;
    return true;
}

// How a rewriter answers for one referenced id.
enum class Verdict { keep, rewrite, out_of_memory };
typedef Verdict (*RetargetFn)(int32_t id, int32_t* out_id, void* context);

// Offers every reference of every entry to the rewriter, in table order,
// and rewrites the ones it moves. False when memory runs out.
bool retarget_references(ActionTable* table, RetargetFn retarget, void* context, bool* changed)
{
    for (int32_t i = 0; i < table->count; ++i) {
        char** arguments = &table->entries[i].arguments;
        RefSpot spot;
        for (int32_t k = 0; find_reference(*arguments, k, &spot); ++k) {
            int32_t id = reference_id(*arguments + spot.sign + 1, spot.digits);
            if (id == 0)
                continue;
            int32_t target = id;
            Verdict verdict = retarget(id, &target, context);
            if (verdict == Verdict::out_of_memory)
                return false;
            if (verdict == Verdict::keep || target == id)
                continue;
            if (!rewrite_reference(arguments, spot, target))
                return false;
            *changed = true;
        }
    }
    return true;
}

// ---- Where a script lives --------------------------------------------------------

enum class Home { action, button, header };

bool is_button(const FigObject* obj)
{
    return obj_is_button(obj);
}

enum class Load { loaded, no_script, bad_syntax, out_of_memory };

// Parses a copy of the object's script into the table (which must be empty).
Load load_script(FigObject* obj, ActionTable* table, Home* home)
{
    char* text = nullptr;
    if (obj_is_action(obj)) {
        *home = Home::action;
        ActionTable* own = obj_action_data(obj);
        if (own && own->text && !(text = str_dup(own->text)))
            return Load::out_of_memory;
    } else if (is_button(obj)) {
        // A button family that cannot answer has no script to rewrite.
        *home = Home::button;
        if (!obj_get_button_script(obj, &text))
            text = nullptr;
    } else {
        *home = Home::header;
        if (obj_action_script(obj) && !obj_get_script_text(obj, &text))
            return Load::out_of_memory;
    }
    if (!text || !*text) {
        mem_free(text);
        return Load::no_script;
    }
    table->text = text;
    bool short_of_memory = false;
    if (!parse_table(table, &short_of_memory))
        return Load::bad_syntax;
    return short_of_memory ? Load::out_of_memory : Load::loaded;
}

// A rewritten script of an action object: renumbering is no new script, so
// the recorded last event and the fire counter stay.
bool act_store_parsed_script(ActionTable* table, const char* text)
{
    char* last_event = table->last_event;
    int32_t counter = table->fire_counter;
    table->last_event = nullptr;
    bool stored = str_assign(&table->text, text) && act_table_parse(table);
    str_free(&table->last_event);
    table->last_event = last_event;
    table->fire_counter = counter;
    return stored;
}

bool store_script(FigObject* obj, Home home, const char* text)
{
    switch (home) {
    case Home::action:
        return act_store_parsed_script(obj_action_data(obj), text);
    case Home::button:
        return obj_set_button_script(obj, text) != 0;
    case Home::header:
        return obj_set_script_text(obj, text) != 0;
    }
    return false;
}

// ---- Renumbering after a read ------------------------------------------------------

struct Renumbered {
    int32_t old_id;
    FigObject* obj;
};

struct RemapPass {
    ObjectList* list;  // the list of the object whose script is rewritten
    int32_t count;
    Renumbered* items; // grown by one per object renumbered
};

// The list's object with the id that is new (read now) or old (there before).
FigObject* find_by_id(ObjectList* list, int32_t id, bool read_now)
{
    for (FigObject* o = list->first; o; o = o->next)
        if (o->id == id && (o->details->text_number >= 1) == read_now)
            return o;
    return nullptr;
}

Verdict remap_retarget(int32_t id, int32_t* out_id, void* context)
{
    RemapPass* pass = static_cast<RemapPass*>(context);
    FigObject* old_obj = find_by_id(pass->list, id, false);
    if (!old_obj)
        return Verdict::keep;
    FigObject* new_obj = find_by_id(pass->list, id, true);
    if (!new_obj) {
        for (int32_t i = 0; i < pass->count; ++i) {
            if (pass->items[i].old_id == id && pass->items[i].obj->list == pass->list) {
                *out_id = pass->items[i].obj->id;
                return Verdict::rewrite;
            }
        }
        return Verdict::keep;
    }
    void* grown = mem_realloc(sizeof(Renumbered) * (pass->count + 1), pass->items);
    if (!grown)
        return Verdict::out_of_memory;
    pass->items = static_cast<Renumbered*>(grown);
    new_obj->id = 0;
    obj_assign_id(pass->list, new_obj);
    if (!obj_list_add_id_remap(pass->list, id, new_obj->id)) {
        // Unrecorded, the fresh id would orphan every other reference.
        new_obj->id = id;
        return Verdict::out_of_memory;
    }
    pass->items[pass->count++] = Renumbered{id, new_obj};
    *out_id = new_obj->id;
    return Verdict::rewrite;
}

// Rewrites one object's script for the pass; false when memory runs out.
bool remap_object(FigObject* obj, RemapPass* pass)
{
    ActionTable table = {};
    Home home;
    Load load = load_script(obj, &table, &home);
    bool done = load != Load::out_of_memory;
    if (load == Load::loaded) {
        bool changed = false;
        done = retarget_references(&table, remap_retarget, pass, &changed);
        if (done && changed)
            done = act_table_format(&table) && store_script(obj, home, table.text);
    }
    act_table_clear(&table);
    return done;
}

Verdict map_retarget(int32_t id, int32_t* out_id, void* context)
{
    const IdRemap* map = static_cast<const IdRemap*>(context);
    for (int32_t i = 0; i < map->count; ++i) {
        if (map->entries[i].old_id != id)
            continue;
        if (map->entries[i].new_id == 0)
            return Verdict::keep;
        *out_id = map->entries[i].new_id;
        return Verdict::rewrite;
    }
    return Verdict::keep;
}

bool map_is_empty(const IdRemap* map)
{
    return !map || map->count <= 0 || !map->entries;
}

} // namespace

// ---- Tables ----------------------------------------------------------------------

int act_table_parse(ActionTable* table)
{
    bool short_of_memory;
    return parse_table(table, &short_of_memory);
}

int act_table_format(ActionTable* table)
{
    if (!table)
        return 0;
    for (int32_t i = 0; i < table->count; ++i)
        table->entries[i].written_mark = 0;
    TextBuf out = {};
    bool done = true;
    for (int32_t i = 0; i < table->count && done; ++i) {
        const char* event = table->entries[i].event;
        if (table->entries[i].written_mark)
            continue;
        done = buf_append(event, &out) && buf_append_char('(', &out);
        for (int32_t j = i; j < table->count && done; ++j) {
            ActionEntry& entry = table->entries[j];
            if (entry.written_mark || !str_equal(entry.event, event))
                continue;
            entry.written_mark = 1;
            done = buf_append(entry.command, &out) && buf_append_char('(', &out) &&
                   buf_append(entry.arguments, &out) && buf_append(");", &out);
        }
        done = done && buf_append(");", &out);
    }
    if (!done) {
        buf_free(&out);
        return 0;
    }
    mem_free(table->text);
    table->text = buf_detach(&out);
    return 1;
}

int act_table_add(const char* event, ActionTable* table, const char* command, const char* arguments)
{
    if (!table || !event || !*event || !command || !*command)
        return 0;
    ActionEntry entry = {str_dup(event), str_dup(command), str_dup(arguments ? arguments : ""), 0};
    void* grown = nullptr;
    if (entry.event && entry.command && entry.arguments)
        grown = mem_realloc(sizeof(ActionEntry) * (table->count + 1), table->entries);
    if (!grown) {
        str_free(&entry.event);
        str_free(&entry.command);
        str_free(&entry.arguments);
        return 0;
    }
    table->entries = static_cast<ActionEntry*>(grown);
    table->entries[table->count++] = entry;
    return 1;
}

int act_table_clear(ActionTable* table)
{
    if (!table)
        return 0;
    free_entries(table);
    str_free(&table->text);
    str_free(&table->last_event);
    table->fire_counter = 0;
    return 1;
}

// ---- References ------------------------------------------------------------------

int act_split_at_reference(const char* text, int32_t n, TextBuf* before, TextBuf* reference, TextBuf* after)
{
    RefSpot spot;
    if (!before || !reference || !after || !find_reference(text, n, &spot))
        return 0;
    TextBuf pieces[3] = {};
    const char* cuts[4] = {text, text + spot.sign + 1, text + spot.sign + 1 + spot.digits,
                           text + std::strlen(text)};
    for (int i = 0; i < 3; ++i) {
        for (const char* p = cuts[i]; p < cuts[i + 1]; ++p) {
            if (!buf_append_char(*p, &pieces[i])) {
                for (TextBuf& piece : pieces)
                    buf_free(&piece);
                return 0;
            }
        }
    }
    TextBuf* outs[3] = {before, reference, after};
    for (int i = 0; i < 3; ++i) {
        buf_free(outs[i]);
        *outs[i] = pieces[i];
    }
    return 1;
}

int act_remap_script_ids(FigObject* const* objects, int32_t count)
{
    if (!objects)
        return 1;
    // One memory of renumbered objects for the whole array: a later script
    // naming an id that an earlier script's collision moved follows it.
    RemapPass pass = {nullptr, 0, nullptr};
    for (int32_t i = 0; i < count; ++i) {
        FigObject* obj = objects[i];
        ObjectList* list = obj_get_list(obj);
        if (!list)
            continue;
        pass.list = list;
        if (!remap_object(obj, &pass)) {
            mem_free(pass.items);
            return 0;
        }
    }
    mem_free(pass.items);
    return 1;
}

int act_apply_id_map_to_object(FigObject* obj, const IdRemap* map)
{
    if (!obj)
        return 0;
    if (map_is_empty(map))
        return 1;
    ActionTable table = {};
    Home home;
    Load load = load_script(obj, &table, &home);
    int done = load == Load::loaded || load == Load::no_script;
    if (load == Load::loaded) {
        bool changed = false;
        done = retarget_references(&table, map_retarget, const_cast<IdRemap*>(map), &changed);
        if (done && changed)
            done = act_table_format(&table);
        if (done && (changed || home != Home::action))
            done = store_script(obj, home, table.text);
    }
    act_table_clear(&table);
    return done ? 1 : 0;
}

int act_table_apply_id_map(const IdRemap* map, ActionTable* table)
{
    if (!table)
        return 0;
    if (map_is_empty(map))
        return 1;
    bool changed = false;
    if (!retarget_references(table, map_retarget, const_cast<IdRemap*>(map), &changed))
        return 0;
    return changed ? act_table_format(table) : 1;
}

int act_set_action_script(FigObject* obj, const char* text)
{
    ActionTable* table = obj_action_data(obj);
    if (!table)
        return 0;
    char* copy = nullptr;
    if (text && *text && !(copy = str_dup(text)))
        return 0;
    str_free(&table->text);
    table->text = copy;
    if (act_table_parse(table))
        return 1;
    act_table_clear(table);
    return 0;
}

int act_get_action_script(FigObject* obj, char** out)
{
    if (out)
        *out = nullptr;
    ActionTable* table = obj_action_data(obj);
    if (!table || !out)
        return 0;
    if (!table->text)
        return 1;
    *out = str_dup(table->text);
    return *out ? 1 : 0;
}
