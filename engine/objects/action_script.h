// Action scripts: the text an object carries that lists, per event, the
// commands to run, read into a table of (event, command, arguments) entries
// and written back; and the rewriting of the object references ("$" or "@"
// followed by an id) inside scripts when objects get new ids.
//
// Script text: event(command(arguments);command(arguments););event(...);
#pragma once

#include <cstdint>

struct FigObject;
struct IdRemap;
struct TextBuf;

struct ActionEntry {
    char* event;          // owned, non-empty
    char* command;        // owned, non-empty
    char* arguments;      // owned, trimmed, may be empty; kept verbatim
    int32_t written_mark; // used only while the text is rebuilt
};

// Owns its text, its entries and every entry string.
struct ActionTable {
    char* text;           // owned script text; may be null
    int32_t count;
    ActionEntry* entries; // owned, exactly count elements
    char* last_event;     // owned; the event an action object last computed
    int32_t fire_counter; // consecutive firings that invalidated the watched number
    int32_t firing;       // 1 while an action object runs this table's script
};

// Reads the table's text into entries, after freeing the old entries and
// the last event and zeroing the fire counter (the text stays). A null text
// gives an empty table. An event or command with an empty name, and an
// event with an empty body, are skipped; a command name holding a double
// quote, a backslash or a ")" is a syntax error; an entry that cannot be allocated
// is dropped and reading goes on. 1 on success; 0 for a null table or a
// syntax error, the entries read before the fault then staying.
int act_table_parse(ActionTable* table);
// Rebuilds the text from the entries, one group per distinct event in order
// of first appearance; no entries give a null text. 1 when done; 0 for a
// null table or when memory runs out (the old text then stays).
int act_table_format(ActionTable* table);
// Appends an entry with copies of the three strings (null arguments count as
// empty). 1 when done; 0 for a null table, a null or empty event or command,
// or when memory runs out (the table then stays as it was).
int act_table_add(const char* event, ActionTable* table, const char* command, const char* arguments);
// Frees everything the table owns and zeroes the record. 1, or 0 for null.
int act_table_clear(ActionTable* table);

// Finds the n-th (from 0) reference sign of the text: a "$" or "@" outside
// double quotes, a backslash making the next character inert. 1 with before
// = the text up to and including the sign, reference = the decimal digits
// right after it (possibly none) and after = the rest; an empty piece leaves
// its buffer with length 0 (its data may be null). 0, with the buffers
// untouched, when there is no n-th sign, a backslash ends the text before
// it, for a null argument or a negative n, or when memory runs out.
int act_split_at_reference(const char* text, int32_t n, TextBuf* before, TextBuf* reference, TextBuf* after);

// Gives the objects just read (write serial 1 or more) that share an id with
// an object that was already in their list (write serial 0) a fresh id
// whenever a script of the array names that id, records each (old, fresh)
// pair in the list's id remap, and rewrites the references of the array's
// scripts to the objects renumbered. Objects without a list or a script, or
// whose script does not parse, are skipped. 1, also for a null array; 0
// only when memory runs out (the rewrites already made stay).
int act_remap_script_ids(FigObject* const* objects, int32_t count);
// Rewrites every reference of the object's script whose id is the old id of
// a pair of the map (the first such pair counts) to that pair's new id,
// unless the new id is 0. 1 when done, also for a null or empty map and an
// object without script; 0 for a null object, a script that does not parse
// (the object is then unchanged) or when memory runs out.
int act_apply_id_map_to_object(FigObject* obj, const IdRemap* map);
// The same on a table's entries; when a reference changed, the answer of
// rebuilding the text. 1 otherwise, also for a null or empty map; 0 for a
// null table or when memory runs out.
int act_table_apply_id_map(const IdRemap* map, ActionTable* table);

// Stores a copy of the text as the script of an action object (85) when it
// reads as a script; its last event is forgotten, so the next evaluation
// only records the state. A text that does not read clears the script. 1
// when stored (also for a null or empty text, which leaves no script); 0
// for another kind, a text that does not read, or no memory.
int act_set_action_script(FigObject* obj, const char* text);
// A copy of an action object's script in *out (null for none). 1; 0 with
// *out null for another kind, a missing out or no memory.
int act_get_action_script(FigObject* obj, char** out);
