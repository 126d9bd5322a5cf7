// Making a tool current in a figure, the settings it keeps, the callbacks
// the figure gives the construction engine, and what Escape, Return and
// Backspace do to the current tool.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;
struct ToolCallbacks;
struct ToolSettings;

// Makes the command current on the figure: copies the settings it uses
// (settings may be null), installs the figure's callbacks in its tool record
// and sets the engine tool. 1; 0 for a missing figure or a command without an
// activation row (nothing changes then), and 0 for a command that needs
// settings and got none (its previous settings are freed then and the
// previous command stays current).
int fig_activate_tool(const ToolSettings* settings, Figure* fig, int32_t command_id);
// Applies the text being edited and ends the edit (the figure's text
// services), or only forgets the edited text without them. 1; 0 for a
// missing figure.
int fig_apply_and_end_text_edit(Figure* fig);
// Zeroes the settings and copies back the numbers (never the texts) that the
// current command keeps; *out_command_id is the current command. 1; 0 for a
// missing settings or id output, and 0 for a missing figure (settings zeroed,
// command id 1).
int fig_get_tool_state(ToolSettings* out, Figure* fig, int32_t* out_command_id);

// Escape: takes back the construction's last pick (and resets it), or clears
// what the current tool shows; returns to the pointer tool when nothing was
// taken back or the tool is one-shot. 1; 0 for a missing figure or object
// list.
int fig_tool_escape(Figure* fig);
// Return: the calculator's Enter key with the calculator tool. 1; 0 for a
// missing figure.
int fig_tool_enter(Figure* fig);
// Backspace: takes back the construction's last pick, or presses the
// calculator's backspace key. 1; 0 for a missing figure.
int fig_tool_backspace(Figure* fig);
// Takes back every pick of the construction (before an undo or a page
// change), or puts the calculator back on the active layer alone. 1; 0 for
// a missing figure or object list.
int fig_abandon_tool_input(Figure* fig);

// Gives the figure its tool record when it has none, with the figure's
// callbacks and the engine tool of the current command. The figure's
// services must be able to free it (FigureServices::free_tool), since
// fig_free frees it through them. 1 when the figure has a record; 0 for a
// missing figure, services that cannot free it, or no memory.
int fig_ensure_tool_record(Figure* fig);
// Fills the block with the figure's seven tool callbacks and the figure as
// user data: 1, or 0 for a missing argument.
int fig_tool_callbacks(Figure* fig, ToolCallbacks* out);
// True when the figure's tool holds the object as a provisional pick; false
// for missing arguments.
bool fig_tool_object_is_provisional(Figure* fig, FigObject* obj);
// True while the figure's tool record has a construction tool's engine;
// false for a missing figure or record.
bool fig_tool_running(Figure* fig);
// True when the object is the running tool's candidate, one of its picked
// inputs (previews too when strict is 0) or a parent of the candidate;
// false for missing arguments or record.
bool fig_tool_object_is_involved(Figure* fig, FigObject* obj, int strict);
// True when the object is the candidate that the redefinition tool is about
// to put in the place of its one picked input; false for missing arguments
// or record.
bool fig_tool_object_is_pending_candidate(Figure* fig, FigObject* obj);
// True while the figure's construction tool builds solids or nets and so
// chooses for itself between a solid under the pointer and what lies on the
// page beneath it; false for a missing figure or record.
bool fig_tool_engine_chooses_in_space(Figure* fig);

// The callbacks (user data: the figure). Each does nothing for a missing
// object or figure.
// The tool has just created the object: gives it its place in the figure,
// and its default style when it has no style yet.
void fig_tool_object_held(FigObject* obj, void* figure);
// The tool deletes the object: the figure forgets it.
void fig_tool_object_deleted(FigObject* obj, void* figure);
// Ghost state bit (0x4) on or off.
void fig_tool_set_ghost(FigObject* obj, void* figure, int on);
// Hidden state bit (0x2) on or off.
void fig_tool_set_hidden(FigObject* obj, void* figure, int on);
// The grid-lines flag of the object's own style, when it has one.
void fig_tool_set_grid_lines(FigObject* obj, void* figure, int value);
// A preview became permanent.
void fig_tool_object_finalised(FigObject* obj, void* figure);
// The new object takes the old one's place: style, animation and state bits follow.
void fig_tool_object_replaced(FigObject* new_obj, FigObject* old_obj, void* figure);
// A pick was taken back: the figure reports its tool as changed through the
// tool-activated event hook, with the current tool's command id.
void fig_tool_changed(void* figure);
