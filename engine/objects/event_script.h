// Event scripts: one event of a script with its commands, each command with
// its list of argument strings. The document keeps the commands that the
// figure's object commands leave alone (page navigation, tool selection,
// documents, sounds...) in this form, and walks multi-event script texts
// one event at a time through it.
//
// Text: event(command(arg,arg);command(arg)) — commands may also follow
// each other without ";", arguments are split at commas outside double
// quotes, and nothing is trimmed.
#pragma once

#include <cstdint>

struct PtrArray;

struct ScriptCommand {
    char* name;           // owned; the text before its "(", verbatim
    PtrArray* arguments;  // owned strings, verbatim; null without an argument list
};

enum EventScriptResult : int32_t {
    EVENT_SCRIPT_PARSED = 0,
    EVENT_SCRIPT_BAD = -1,      // the text did not parse
    EVENT_SCRIPT_NOTHING = -2,  // the navigation runner found nothing it could do
};

struct EventScript {
    char* text;          // owned; cut right after the ")" that closes the event
    char* event;         // owned; the text before the first "("
    PtrArray* commands;  // owned ScriptCommand records
    int32_t result;      // EventScriptResult
};

// A new zeroed script; null when memory runs out.
EventScript* act_script_new(void);
// Clears and frees the script; nothing for null.
void act_script_free(EventScript* script);
// Frees the text, the event and the commands and zeroes the record; nothing
// for null.
void act_script_clear(EventScript* script);
// Frees one command and its arguments; nothing for null.
void act_script_free_command(ScriptCommand* command);

// Clears the script, takes a copy of the text and parses it: 1 when it
// parses, 0 when not (or when memory runs out), -1 for a null script.
int act_script_set_text(EventScript* script, const char* text);
// Reads the text into the event and its commands, cutting the text after
// the event's closing ")". 1 and result 0; 0 and result -1 on a syntax
// error or when memory runs out (the commands read so far stay), also for a
// missing text; 0 for a null script.
int act_script_parse(EventScript* script);
// Builds the text event(command(arguments)) and parses it; the arguments
// piece is taken as written, so a comma in it makes two arguments. 1 when
// the event and command are non-empty and the text parses; 0 otherwise.
int act_script_build(const char* event, EventScript* script, const char* command, const char* arguments);
// Rebuilds the text from the event and the commands: event(c1(a,b);c2()),
// commands without a name left out. 1; 0 without an event or when memory
// runs out (the old text then stays).
int act_script_format(EventScript* script);

// The text; null for a null script or none.
const char* act_script_text(const EventScript* script);
// The number of commands; 0 for null.
int32_t act_script_command_count(const EventScript* script);
// The name of command i; null out of range.
const char* act_script_command_name(const EventScript* script, int32_t i);
// The number of arguments of command i; 0 out of range or without a list.
int32_t act_script_arg_count(const EventScript* script, int32_t i);
// Argument j of command i; null out of range.
const char* act_script_arg(const EventScript* script, int32_t i, int32_t j);
// Replaces argument 0 of command i with a copy of the text and rewrites the
// script's text. 1; 0 for a null script or text, a command out of range or
// without an argument, or when memory runs out (the script unchanged).
int act_script_set_first_arg(int32_t i, EventScript* script, const char* text);
