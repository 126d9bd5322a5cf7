// Services on a whole figure that reach its text, its tools and its host:
// emptying or reloading it while its settings and tool survive, listing the
// resource files it uses, carrying an identifier renumbering into recorded
// sequences, and the script that answers an object's events.
#pragma once

#include <cstdint>

struct FigObject;
struct Figure;
struct IdRemap;
struct ObjectList;
struct StrList;

// Empties the figure (fig_clear_contents) keeping its interaction and
// calculator settings and its current tool with that tool's settings; the
// macro instantiation tool gives way to the pointer tool, without settings.
// 1; 0 for a missing figure or when an object refused its deletion (the
// settings and tool are back all the same).
int fig_reset_keeping_settings(Figure* fig);

// fig_reset_keeping_settings, then reads the figure text (with its view
// text) into the figure with plain read options: how an undo step brings a
// figure back. 1 when the text was read; 0 for missing arguments, a
// negative length or a text that does not read (the objects read before
// the fault stay).
int fig_reload_from_text(Figure* fig, const char* text, int32_t length);

// Appends to *names, in list order, every non-empty resource name the
// objects use: a medium's file, a 3D model's file, a button's icon, and
// what fig_collect_resource_names_of finds for a macro or a sequence.
// Duplicates stay. 1; 0 for missing arguments (names found so far stay
// when memory runs out).
int fig_collect_resource_names(Figure* fig, ObjectList* list, StrList* names);

// The resource names used inside a macro or a recorded sequence, into
// *names (emptied first): a sequence is loaded through the host's sequence
// loader and the names of its first step's objects are collected; a
// sequence met again inside it (by name, however deep) is not loaded again.
// Another object, a missing loader or any failure gives an empty list. 1;
// 0 for a missing output.
int fig_collect_resource_names_of(Figure* fig, FigObject* obj, StrList* names);

// Carries an identifier renumbering into the recorded sequence: each step
// loaded through the host's loader is read, renumbered (identifiers and
// action scripts) and written back, and the host's saver stores the steps
// and names the result, which becomes the sequence's name. 1 for an empty
// remap (nothing done) or when the sequence was renamed; 0 for missing
// arguments, a missing or refusing loader or saver, or an empty name from
// the saver (the sequence unchanged).
int fig_remap_sequence(Figure* fig, FigObject* sequence, const IdRemap* remap);

// With apply set, rewrites the identifiers in every object's action script
// by the remap. The held remap is freed and the holder cleared in every
// case. 1; 0 for a null list.
int fig_remap_script_ids(ObjectList* list, IdRemap** remap, int apply);

// A new copy of the script that answers the object's events: a plane
// figure's own script, an action object's script, a button's command
// text. 1 with *out (null when it has none); 0 with *out null for any other
// object, a missing output or no memory.
int obj_get_action_script(FigObject* obj, char** out);
