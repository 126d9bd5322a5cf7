// The figure's object index: the host never holds object pointers, so it
// asks for the objects under the pointer, the selection, objects named by
// identifier or an object with its parts to be indexed, and then reads and
// writes them by position. The engine's selection-wide operations fill the
// same index.
//
// Every fill replaces the index (the previous array is freed first), so a
// caller reads the indexed objects before the next call that fills it.
// Positions are 0-based; a position outside the index is refused and
// changes nothing.
#pragma once

#include <cstdint>

struct DocRecord;
struct Figure;
struct FigObject;
struct ObjectDescriptor;

// A filter of the index: 1 when the object is taken.
typedef int (*IndexFilter)(Figure* fig, FigObject* obj);

// ---- Filters --------------------------------------------------------------------------------

// Selected (state 0x1), and no edge (15), question answer (49) or action (85).
int index_filter_selected(Figure* fig, FigObject* obj);
// A macro (89).
int index_filter_macro(Figure* fig, FigObject* obj);
// A sequence (114).
int index_filter_sequence(Figure* fig, FigObject* obj);
// A button (52 to 54) or a medium (60 to 62, and the macro-instance medium 100).
int index_filter_button_or_media(Figure* fig, FigObject* obj);
// An object that can be animated (obj_is_animatable).
int index_filter_animatable(Figure* fig, FigObject* obj);
// State bit 0x800 (valued).
int index_filter_valued(Figure* fig, FigObject* obj);
// State bit 0x4000 (designated).
int index_filter_designated(Figure* fig, FigObject* obj);

// ---- Filling the index ----------------------------------------------------------------------

// Indexes the objects under the point (figure units): those that pick mode 1
// finds, else those that mode 2 finds, each text among them followed by the
// object its text shows there. When keep_selection is set and one of the
// picked objects is selected, the index becomes the whole selection and the
// selection stays; otherwise every object is deselected and the index holds
// what was picked (nothing on an empty spot). 1; 0 for a missing figure or
// when picking fails (the index and the selection untouched).
int fig_index_at_point(Figure* fig, double x, double y, int keep_selection);
// fig_index_at_point at the figure position under a pointer position
// (pixels), mapped as the pointer handlers map it (fig_pointer_to_ground);
// the pointer's recorded position does not change. 0 as there, and for a
// figure without scale.
int fig_index_at_view_point(Figure* fig, double view_x, double view_y, int keep_selection);
// Indexes the objects that pass the filter in creation order, macros (89)
// and sequences (114) moved behind all others. With the selected, valued,
// designated or macro filter the index is empty at once when the figure
// counts no such object. 1; 0 with an empty index for a missing filter or
// when memory runs out; 0 for a missing figure.
int fig_index_filtered(Figure* fig, IndexFilter filter);
// fig_index_filtered with the selected filter.
int fig_index_selection(Figure* fig);
// Indexes, for each identifier in order, the first object of the object
// list that carries it; identifiers without an object are skipped. 1; 0
// with an empty index for no identifiers or when memory runs out; 0 for a
// missing figure.
int fig_index_by_ids(Figure* fig, int32_t count, const int32_t* ids);
// Indexes the object at the position followed by its parents in parent
// order. A coordinate system (57, 58) among them stands for what the user
// sees of it: for an axis or grid of the system its own parents that are
// no ghosts, for any other object the system's grid (the system stays when
// it has none). 1; 0 for a missing figure, an invalid position (the index
// untouched) or when memory runs out (the index empty).
int fig_index_object_parts(Figure* fig, int32_t position);
// Indexes the buttons (52 to 54) and action objects (85) in creation order.
// 1; 0 for a missing figure or when memory runs out (the index empty).
int fig_index_buttons_and_actions(Figure* fig);
// The number of indexed objects in *out: 1; 0 (and *out 0 when given) for a
// missing argument.
int fig_index_count(Figure* fig, int32_t* out);
// Empties the index: 1; 0 for a missing figure.
int fig_index_clear(Figure* fig);
// Takes every occurrence of the object out of the index, freeing the array
// when it becomes empty. 1 when something was removed; 0 otherwise and for
// a missing argument.
int fig_index_remove(Figure* fig, FigObject* obj);
// The indexed object at the position; null for a missing figure or an
// invalid position.
FigObject* fig_indexed_object(Figure* fig, int32_t position);
// A new array of the layer ids of the indexed object at the position (the
// caller frees it; null for an object on no layer) and its count. 1; 0
// with null and 0 for a missing argument, an invalid position or no memory.
int fig_indexed_object_layers(int32_t* out_count, Figure* fig, int32_t position, int32_t** out_ids);

// ---- Reading and writing indexed objects ----------------------------------------------------

// Clears the descriptor keeping its mask and fills the groups it requests
// from the object at the position. 1; 0 for a missing argument, an invalid
// position or a failed read, with the descriptor cleared but for its mask
// (untouched when it is missing).
int fig_get_object_info(Figure* fig, int32_t position, ObjectDescriptor* desc);
// Applies the descriptor's groups to the object at the position. 1 when
// every group applied; 0 for a missing argument, an invalid position or a
// failed group.
int fig_set_object_info(Figure* fig, int32_t position, const ObjectDescriptor* desc);
// Selects the object at the position: 1 when it is selected afterwards; 0
// when the figure refuses it, for a missing figure or an invalid position.
int fig_select_indexed(Figure* fig, int32_t position);
// Applies the double-click operation to the indexed objects in order until
// one takes it, then reports the change through the figure's change hook.
// 1 when one took it; 0 otherwise and for a missing figure.
int fig_index_double_click(Figure* fig, int variant);
// The position of the index's main object, the one that stands for the
// whole index (a number rather than its label, a fraction's text among its
// parts, ...), or -1 when there is none or for a missing figure.
int32_t fig_index_main_position(Figure* fig);
// Runs the script of the indexed object for the event: a button (52 to
// 54), an action object (85) or a plain geometric object; for a number its
// first action object. A hover refresh follows. 1 when the script ran; 0
// for a missing figure, an invalid position, a missing or empty event,
// another kind of object or a script that did not run.
int fig_trigger_indexed_object(int32_t position, Figure* fig, const char* event);

// ---- Document entry points ------------------------------------------------------------------

// The number of objects indexed under the view point with the selection
// kept when one of them is selected (fig_index_at_view_point); 0 for a
// missing document or when picking fails.
int32_t doc_index_objects_at(DocRecord* doc, double view_x, double view_y);
// The number of selected objects indexed (fig_index_selection); 0 for a
// missing document or a failed fill.
int32_t doc_index_selected_objects(DocRecord* doc);
// The number of objects indexed by identifier (fig_index_by_ids); 0 for a
// missing document, no identifiers or a failed fill.
int32_t doc_index_objects_by_ids(DocRecord* doc, int32_t count, const int32_t* ids);
// The number of objects indexed as the object at the position and its
// parts (fig_index_object_parts); 0 for a missing document, an invalid
// position or a failed fill.
int32_t doc_index_object_parts(DocRecord* doc, int32_t position);
// fig_index_main_position of the document's figure; -1 for a missing
// document.
int32_t doc_index_main_position(DocRecord* doc);

// State bits of the two entry points below.
enum IndexedObjectState : uint32_t {
    INDEXED_MASKED = 0x1,
    INDEXED_ANIMATED = 0x2,
    INDEXED_EDIT_LOCKED = 0x4,
    INDEXED_MOVE_LOCKED = 0x8,
    INDEXED_HIGHLIGHTED = 0x10,
    INDEXED_SELECTED = 0x20,
    INDEXED_DESIGNATED = 0x40,
};

// The states the object at the position can take (*out_can) and has
// (*out_is), as IndexedObjectState bits. 1; 0 with both outputs 0 for a
// missing argument, an invalid position or a failed read.
int doc_get_indexed_object_states(DocRecord* doc, int32_t position, uint32_t* out_can, uint32_t* out_is);
// Gives the object at the position the states of `values` that `mask`
// selects; the others stay, and a state the object cannot take is left
// alone. 1 at once for mask 0 (any position); otherwise 1 when the states
// were read and written. Masked, animated and the locks (0xF) make one undo step; the
// other states are not recorded. Raises 0x401. 0 for a missing document,
// an invalid position or a failed read or write.
int doc_set_indexed_object_states(DocRecord* doc, int32_t position, uint32_t mask, uint32_t values);
// The name of the object at the position: *out_has_name 1 and a copy in
// *out_name (mem_free) when it has one, else 0 and null. 1; 0 with both
// outputs cleared for a missing argument, an invalid position or a failed
// read or copy.
int doc_get_indexed_object_name(DocRecord* doc, int32_t position, int32_t* out_has_name, char** out_name);
// Names the object at the position (null or "" removes the name), as one
// undo step. 1 when written; 0 for a missing
// document, an invalid position or a failed write.
int doc_set_indexed_object_name(DocRecord* doc, int32_t position, const char* name);
// The class code of the object at the position; 0 for a missing document,
// an invalid position or a failed read.
int32_t doc_get_indexed_object_kind(DocRecord* doc, int32_t position);
// The identifier of the object at the position (given one when it has
// none) and the identifier of the text related to it (0 when none). 1; 0
// with both outputs 0 for a missing argument, an invalid position or a
// failed read.
int doc_get_indexed_object_ids(DocRecord* doc, int32_t position, int32_t* out_id, int32_t* out_related_id);
// A copy (mem_free) of the script of the object at the position; null when
// it has none, for a missing document, an invalid position or a failed read.
char* doc_get_indexed_object_actions(DocRecord* doc, int32_t position);
// A copy (mem_free) of the construction key of the object at the position
// (a translation key such as "relation_point_free"); null when it has none,
// for a missing document, an invalid position or a failed read.
char* doc_get_indexed_relation_key(DocRecord* doc, int32_t position);
// A copy (mem_free) of the icon text of the button at the position when
// the button is editable; null otherwise.
char* doc_get_indexed_button_content(DocRecord* doc, int32_t position);
// Writes the script of the object at the position and, for a button, the
// icon text when one is given and the toggle state when button_state is 0
// or more and the button has one, as one undo step. 1 when the
// object carries a script; 0 for objects without one (nothing written), a
// missing document, an invalid position or a failed read or write.
int doc_set_indexed_object_actions(DocRecord* doc, int32_t position, const char* script, const char* icon_text,
                                   int32_t button_state);
// Runs the indexed object's script for the event (fig_trigger_indexed_object)
// as one undo step, then deselects everything and lifts the lock suspension;
// raises 0x201. 1 when the script ran; 0 for a missing document and as
// fig_trigger_indexed_object.
int doc_trigger_indexed_object(DocRecord* doc, int32_t position, const char* event);
// Selects the object at the position and raises 0x200: 1 when it is
// selected; 0 for a missing document, an invalid position or a refusal.
int doc_select_indexed_object(DocRecord* doc, int32_t position);
// A copy (mem_free) of the configuration text of the question at the
// position when it is editable; null otherwise.
char* doc_get_indexed_mcq_config(DocRecord* doc, int32_t position);
// Writes the configuration text of the question at the position, as one
// undo step, when the question is editable: 1 when written; 0 for a
// question that is not editable, another object, a missing document, an
// invalid position or a failed write.
int doc_set_indexed_mcq_config(DocRecord* doc, int32_t position, const char* text);
// The distinct layer identifiers of the indexed objects in order of first
// appearance: a new array (mem_free; null when there is none) and its
// count. 1; 0 with both outputs cleared for a missing argument or when
// memory runs out.
int doc_collect_index_layers(DocRecord* doc, int32_t* out_count, int32_t** out_ids);
