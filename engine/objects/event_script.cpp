// Event scripts: reading one event of a script into commands and argument
// lists, and writing it back.

#include "objects/event_script.h"

#include <cstring>

#include "kernel/ptr_array.h"
#include "kernel/text_buf.h"
#include "kernel/util.h"

namespace {

// An empty span gives an empty string rather than null, so null can only mean that memory ran out.
// The extra zeroed byte is the terminator.
char* copy_span(const char* begin, const char* end)
{
    size_t length = static_cast<size_t>(end - begin);
    char* copy = static_cast<char*>(mem_alloc_zeroed(length + 1));
    if (copy)
        mem_copy(copy, begin, length);
    return copy;
}

// The accessors below leave their range check to this function: a null script, a missing list and
// an index outside it all end as null.
ScriptCommand* command_at(const EventScript* script, int32_t i)
{
    if (!script || !script->commands || i < 0 || i >= script->commands->count)
        return nullptr;
    return static_cast<ScriptCommand*>(script->commands->items[i]);
}

// Appends the argument [begin, end) to the command; false when memory runs
// out.
bool add_argument(ScriptCommand* command, const char* begin, const char* end)
{
    // The list is made with the first argument, so a command whose text ends right after its "("
    // keeps a null list, while "c()" gets a list holding one empty argument.
    if (!command->arguments && !(command->arguments = ptr_array_new(2)))
        return false;
    char* argument = copy_span(begin, end);
    if (argument && ptr_array_push(command->arguments, argument) == 0)
        return true;
    // When either step failed the list does not hold the copy, so it is freed here.
    mem_free(argument);
    return false;
}

// Reads the arguments after a command's "(" up to its ")" or the end of
// the text; *cursor ends after the ")" (or at the end). False when memory
// runs out.
bool read_arguments(ScriptCommand* command, const char** cursor)
{
    const char* p = *cursor;
    const char* start = p;
    bool quoted = false;
    for (; *p; ++p) {
        // A backslash takes the next character with it, so \" does not switch quoting and \, does
        // not split; both characters stay in the argument. A lone backslash at the end stops the
        // loop, because stepping over it would run past the terminator.
        if (*p == '\\') {
            if (!p[1])
                break;
            ++p;
        } else if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && (*p == ',' || *p == ')')) {
            // For `a,"b,c")` this stores a at the first comma and "b,c", quotes included, at the
            // ")"; the comma inside the quotes never gets here.
            if (!add_argument(command, start, p))
                return false;
            if (*p == ')') {
                *cursor = p + 1;
                return true;
            }
            start = p + 1;
        }
    }
    *cursor = p + std::strlen(p);
    // Running out of text before a ")" still counts as read; the piece after the last separator is
    // not stored.
    return true;
}

bool parse_commands(EventScript* script, const char* body)
{
    const char* p = body;
    while (*p) {
        // A ")" where a name would start closes the event. The body points into script->text, so
        // the difference is an index into it, and when nothing follows the ")" the write only
        // lands on the existing terminator.
        if (*p == ')') {
            script->text[p + 1 - script->text] = '\0';
            return true;
        }
        const char* open = std::strchr(p, '(');
        if (!open)
            return false;
        ScriptCommand* command = static_cast<ScriptCommand*>(mem_alloc_zeroed(sizeof(ScriptCommand)));
        if (!command)
            return false;
        command->name = copy_span(p, open);
        if (!command->name || ptr_array_push(script->commands, command) != 0) {
            // Until the push succeeds no list holds the command, so it is freed here. Afterwards
            // the script owns it, even when reading its arguments fails.
            act_script_free_command(command);
            return false;
        }
        p = open + 1;
        if (!read_arguments(command, &p))
            return false;
        // Just one ";" is skipped; a second one would become the first character of the next
        // command's name.
        if (*p == ';')
            ++p;
    }
    return true;
}

// The flag says that no command has been written yet. Nameless commands return before touching it,
// so leaving out the first one does not put a ";" after the event's "(".
bool append_command(TextBuf* out, const ScriptCommand* command, bool* first)
{
    if (!command->name || !*command->name)
        return true;
    bool ok = (*first || buf_append_char(';', out)) && buf_append(command->name, out) && buf_append_char('(', out);
    *first = false;
    int32_t count = ptr_array_count(command->arguments);
    // Arguments go out verbatim. Their quotes and backslashes were kept on reading, so a new parse
    // splits them at the same commas.
    for (int32_t j = 0; j < count && ok; ++j)
        ok = (j == 0 || buf_append_char(',', out)) &&
             buf_append(static_cast<const char*>(command->arguments->items[j]), out);
    return ok && buf_append_char(')', out);
}

}  // namespace

EventScript* act_script_new(void)
{
    return static_cast<EventScript*>(mem_alloc_zeroed(sizeof(EventScript)));
}

// parse_commands also passes commands that are only half built, with no name or no argument list
// yet.
void act_script_free_command(ScriptCommand* command)
{
    if (!command)
        return;
    for (int32_t j = 0; j < ptr_array_count(command->arguments); ++j)
        mem_free(command->arguments->items[j]);
    ptr_array_free(command->arguments);
    mem_free(command->name);
    mem_free(command);
}

static void free_commands(EventScript* script)
{
    for (int32_t i = 0; i < ptr_array_count(script->commands); ++i)
        act_script_free_command(static_cast<ScriptCommand*>(script->commands->items[i]));
    ptr_array_free(script->commands);
    // act_script_parse goes on using the script after this call and can return before it makes a
    // new list, so the old pointer must not remain.
    script->commands = nullptr;
}

void act_script_clear(EventScript* script)
{
    if (!script)
        return;
    free_commands(script);
    str_free(&script->text);
    str_free(&script->event);
    script->result = EVENT_SCRIPT_PARSED;
}

void act_script_free(EventScript* script)
{
    act_script_clear(script);
    mem_free(script);
}

int act_script_parse(EventScript* script)
{
    if (!script)
        return 0;
    free_commands(script);
    str_free(&script->event);
    // Set before the first step that can fail, so each early return below leaves the script marked
    // bad.
    script->result = EVENT_SCRIPT_BAD;
    const char* open = script->text ? std::strchr(script->text, '(') : nullptr;
    if (!open || !(script->event = copy_span(script->text, open)) || !(script->commands = ptr_array_new(4)))
        return 0;
    if (!parse_commands(script, open + 1))
        return 0;
    script->result = EVENT_SCRIPT_PARSED;
    return 1;
}

int act_script_set_text(EventScript* script, const char* text)
{
    if (!script)
        return -1;
    // The old text is freed before the new one is copied, so the argument must not point into this
    // script's own text.
    act_script_clear(script);
    script->result = EVENT_SCRIPT_BAD;
    if (!text || !(script->text = str_dup(text)))
        return 0;
    return act_script_parse(script);
}

int act_script_build(const char* event, EventScript* script, const char* command, const char* arguments)
{
    if (!script || !event || !*event || !command || !*command)
        return 0;
    TextBuf text = {};
    bool ok = buf_append(event, &text) && buf_append_char('(', &text) && buf_append(command, &text) &&
              buf_append_char('(', &text) && buf_append(arguments ? arguments : "", &text) &&
              buf_append("))", &text);
    int parsed = ok ? act_script_set_text(script, text.data) : 0;
    buf_free(&text);
    return parsed == 1 ? 1 : 0;
}

int act_script_format(EventScript* script)
{
    if (!script || !script->event)
        return 0;
    TextBuf out = {};
    bool ok = buf_append(script->event, &out) && buf_append_char('(', &out);
    bool first = true;
    for (int32_t i = 0; i < act_script_command_count(script) && ok; ++i)
        ok = append_command(&out, command_at(script, i), &first);
    if (!ok || !buf_append_char(')', &out)) {
        buf_free(&out);
        return 0;
    }
    // The old text is given up only once the new one is complete; a failure above has already
    // returned with it in place.
    mem_free(script->text);
    script->text = buf_detach(&out);
    return 1;
}

const char* act_script_text(const EventScript* script)
{
    return script ? script->text : nullptr;
}

int32_t act_script_command_count(const EventScript* script)
{
    return script ? ptr_array_count(script->commands) : 0;
}

const char* act_script_command_name(const EventScript* script, int32_t i)
{
    ScriptCommand* command = command_at(script, i);
    return command ? command->name : nullptr;
}

int32_t act_script_arg_count(const EventScript* script, int32_t i)
{
    ScriptCommand* command = command_at(script, i);
    return command ? ptr_array_count(command->arguments) : 0;
}

const char* act_script_arg(const EventScript* script, int32_t i, int32_t j)
{
    // The count is 0 for a missing command, so this test also covers a bad i, and the lookup below
    // cannot give null.
    if (j < 0 || j >= act_script_arg_count(script, i))
        return nullptr;
    return static_cast<const char*>(command_at(script, i)->arguments->items[j]);
}

int act_script_set_first_arg(int32_t i, EventScript* script, const char* text)
{
    if (!text || act_script_arg_count(script, i) < 1)
        return 0;
    // Copied before the old argument is freed, so the text may be that argument itself. It is
    // stored without quoting: an unquoted "a,b" would become two arguments at the next parse.
    char* copy = str_dup(text);
    if (!copy)
        return 0;
    void** slot = &command_at(script, i)->arguments->items[0];
    char* old = static_cast<char*>(*slot);
    *slot = copy;
    // The new argument has to be in the list while the text is rebuilt. The old one is kept until
    // that succeeds, so it can be put back.
    if (act_script_format(script)) {
        mem_free(old);
        return 1;
    }
    *slot = old;
    mem_free(copy);
    return 0;
}
