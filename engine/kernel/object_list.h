// The list of a figure's objects in creation order (also draw and write
// order), with the host services that the kernel reaches through it.
#pragma once

#include <cstdint>

#include "kernel/number_value.h"
#include "kernel/object.h"

struct FigObject;
struct ObjectList;
struct Figure;
struct ObjectPool;
struct WalkScratch;

// The host services. Each receives the list first and the figure (user
// data) last; 1 means success.
struct FigureCallbacks {
    void* user_data;
    void (*free_fn)(void* block);
    int (*fire_action)(ObjectList* list, const char* event, const char* command, const char* args, void* ud);
    int (*object_text)(ObjectList* list, FigObject* obj, int localized, char** out, void* ud);
    int (*measure_text)(ObjectList* list, const char* sample, const char* face, const char* style,
                        double size, double* out_w, double* out_h, void* ud);
    int (*object_font)(ObjectList* list, FigObject* obj, char** face, char** style, double* size, void* ud);
    int (*default_font)(ObjectList* list, char** face, char** style, double* size, void* ud);
    int (*plain_text)(ObjectList* list, FigObject* obj, char** out, void* ud);
    int (*stored_text)(ObjectList* list, FigObject* obj, char** out, void* ud);
    int (*set_text)(ObjectList* list, FigObject* obj, const char* plain, void* ud);
    int (*make_markup)(ObjectList* list, const char* plain, const char* face, const char* style,
                       double size, char** out, void* ud);
    int (*markup_is_empty)(ObjectList* list, const char* markup, int* out_empty, void* ud);
    int (*shown_value)(ObjectList* list, FigObject* obj, NumberValue* out, void* ud);
    int (*number_format)(ObjectList* list, char** out, void* ud);
    int (*page_rect)(ObjectList* list, double* out4, void* ud);
    int (*current_coordsystem)(ObjectList* list, FigObject** out, void* ud);
    int (*object_masked)(ObjectList* list, FigObject* obj, int* out_flag, void* ud);
    int (*object_drawable)(ObjectList* list, FigObject* obj, int any_layer, int* out_flag, void* ud);
    int (*object_pickable)(ObjectList* list, FigObject* obj, int* out_flag, void* ud);
    int (*object_on_screen_layer)(ObjectList* list, FigObject* obj, int* out_flag, void* ud);
    int (*active_layer_is_screen)(ObjectList* list, int* out_flag, void* ud);
    int (*active_layer)(ObjectList* list, int32_t* out_id, void* ud);
    int (*report_nonfree_parent)(ObjectList* list, int rests_on_nonfree_point, void* ud);
    int (*default_coordsystem)(ObjectList* list, FigObject** out, void* ud);
};

struct IdRemapEntry {
    int32_t old_id;
    int32_t new_id;
};

struct IdRemap {
    int32_t count;
    int32_t capacity;
    IdRemapEntry* entries;
};

struct ObjectList {
    FigObject* first;
    FigObject* last;
    int32_t count;
    int32_t last_text_size;
    int32_t write_mode;
    int32_t write_flag_a;
    int32_t write_flag_b;
    int32_t write_flag_c;
    int32_t write_flag_d;
    int32_t hold;
    uint8_t keep_duplicates;
    int32_t constructing;      // set while a figure text record or a tool builds an object
    IdRemap* id_remap;
    FigureCallbacks callbacks;
    // The objects that may be out of date, so that bringing the list up to
    // date visits only them. Every linked object whose `up_to_date` is 0 is
    // queued; entries can be holes (null) or objects up to date again.
    FigObject** queue;
    int32_t queue_length;    // used entries, holes included
    int32_t queue_capacity;
    int32_t queue_live;      // queued objects (entries that are not holes)
    uint32_t next_order_key; // the key of the last object appended
    uint8_t order_stale;     // a move broke the rising order of the keys
    uint8_t queue_pass;      // set while a pass walks the queue (no compaction then)
    uint8_t queue_lost;      // an object could not be queued: scan the whole list
    ObjectPool* pool;        // the blocks of the records; made by the first obj_new
    // Rises whenever an object of the list gains or loses a layer or
    // leaves the list, so that what was gathered about the layers in use
    // can tell whether it still holds.
    uint32_t layer_edits;
    // The layer ids in use, sorted, each once, as a reader gathered them
    // while it walked the list anyway (owned); they hold while layer_edits
    // is still layer_ids_at.
    int32_t* layer_ids;
    int32_t layer_id_count;
    int32_t layer_id_capacity;
    uint32_t layer_ids_at;
    uint8_t layer_ids_held;     // gathered in full, sorted
    uint8_t layer_ids_failed;   // memory ran out while gathering
    // The room of the walks a drag step makes (owned, made on first use).
    WalkScratch* walk_scratch;
    // Rises whenever an object of the list gains, loses or reorders parents
    // or dependents, joins or leaves a composite, or leaves the list, so
    // that what was gathered from the links (the common point candidates of
    // a curve, the invalidation's records) can tell whether it still holds.
    uint32_t graph_edits;
};

typedef void (*ObjCleanupFn)(FigObject* obj, void* user_data);
typedef int (*ObjVisitFn)(FigObject* obj, void* user_value);

struct ObjFilter {
    ObjVisitFn fn;
    void* user_value;
};

// List management.

// A new empty list, every field zero; null when memory runs out.
ObjectList* obj_list_new(void);
// Clears the callbacks (no service runs during the teardown), deletes every
// object, frees the identifier remap, the queue and the record, and clears
// the holder. 1, or 0 for a null holder or list.
int obj_list_free(ObjectList** holder);
// Deletes the first object (obj_delete, cascading) until the list is
// empty; the clean-up callback (optional) sees every object. 1, or 0 for a
// null list or a failed deletion.
int obj_list_delete_all(ObjCleanupFn cleanup, ObjectList* list, void* user_data);
// The layer ids in use, gathered on a walk that visits every object anyway.
// Begin drops what an earlier gathering held; note adds the object's
// layers; end sorts them and marks them as holding until a layer of the
// list changes. Each does nothing for a null list (or object).
void obj_list_layer_ids_begin(ObjectList* list);
void obj_list_layer_ids_note(ObjectList* list, const FigObject* obj);
void obj_list_layer_ids_end(ObjectList* list);
// A copy of the gathered layer ids (mem_alloc'd, sorted, each once; null
// when there are none) with their count, when a gathering ended, had
// memory, and no layer of the list has changed since. 1 then; 0 otherwise
// or for a missing argument (the outputs are then null and 0).
int obj_list_layer_ids_copy(const ObjectList* list, int32_t** out_ids, int32_t* out_count);
// Calls fn on each object in creation order until it answers anything but
// 1 (the object may delete itself). 1, or 0 for a null list or function.
int obj_list_for_each(ObjectList* list, void* user_value, ObjVisitFn fn);
// obj_recompute on each object in creation order that the filter accepts
// (answers 1); without a filter or filter function, on every object. Without
// one only the queued out-of-date objects are visited, in list order, which
// gives the computations, their order and the callbacks of the full scan.
// 1, or 0 for a null list.
int obj_list_recompute_all(ObjectList* list, const ObjFilter* filter);
// The first object with the id in creation order; null when none or for a
// null list.
FigObject* obj_list_find_by_id(ObjectList* list, int32_t id);
// The object's owning list; null for null or an unlinked object.
ObjectList* obj_get_list(const FigObject* obj);
// Copy the writer option into *out (the flags as 0 or 1). 1, or 0 for a
// null argument, *out then cleared when out is given.
int obj_list_get_write_mode(int32_t* out, const ObjectList* list);
int obj_list_get_write_flag_a(int32_t* out, const ObjectList* list);
int obj_list_get_write_flag_b(int32_t* out, const ObjectList* list);
// Sets the hold flag to the value given; 1, or 0 for a null list.
int obj_list_set_hold(ObjectList* list, int32_t hold);
// Copies the hold flag into *out; 1, or 0 for a null argument (*out then
// cleared when given).
int obj_list_get_hold(int32_t* out, const ObjectList* list);
// True when constructors may reuse an equal object: keep_duplicates clear.
// False for a null list.
bool obj_list_reuse_allowed(const ObjectList* list);
// Appends (old id, new id) to the remap, creating it on first use. 1, or 0
// for a null list, a zero id or no memory (the remap then stays as it was).
int obj_list_add_id_remap(ObjectList* list, int32_t old_id, int32_t new_id);
// An independent copy of the remap, empty when the list has none or for a
// null list; null when memory runs out.
IdRemap* obj_list_copy_id_remap(const ObjectList* list);
// An independent copy of the remap, empty for a null or empty one; null
// when memory runs out.
IdRemap* id_remap_copy(const IdRemap* remap);
// Frees the held remap and clears the holder; does nothing for null.
void id_remap_free(IdRemap** holder);
// Frees the list's remap and clears the field; 1, or 0 for a null list.
int obj_list_free_id_remap(ObjectList* list);

// Out-of-date queue (kept by the kernel's graph).

// Queues a linked object once; does nothing for a null, an unlinked or an
// already queued object. 1 when the object is queued afterwards, 0 when not
// (null, unlinked, or no memory: the list then scans itself whole until its
// queue is rebuilt).
int obj_list_queue_object(FigObject* obj);
// Takes the object out of its list's queue in constant time; 1 when it was
// queued, 0 otherwise (null included). Inline: a drag's scan takes every
// object it brings up to date out of the queue.
inline int obj_list_dequeue_object(FigObject* obj)
{
    if (!obj || !obj->queue_slot)
        return 0;
    if (obj->list && obj->queue_slot <= obj->list->queue_length) {
        obj->list->queue[obj->queue_slot - 1] = nullptr;
        obj->list->queue_live--;
    }
    obj->queue_slot = 0;
    return 1;
}
// Marks the order keys of the list stale after a move, so that the next
// pass renumbers them; 1, or 0 for a null list.
int obj_list_order_changed(ObjectList* list);

// Callbacks. Each wrapper checks its arguments, clears its outputs, calls
// its slot only when set and succeeds only when the service answers 1;
// otherwise it gives the empty answer stated.

// Fills the whole callback block with the figure as user data, mem_free as
// free function and the default services. 1, or 0 for a null argument.
int fig_install_callbacks(Figure* fig, ObjectList* list);
// 1 when the action service handled the event; 0 for a null list, an empty
// event or command, an empty slot or a failing service.
int fig_cb_fire_action(ObjectList* list, const char* event, const char* command, const char* args);
// 1 and a new copy of the object's display text (localized when asked) in
// *out; 0 and null otherwise (0 also for a null out).
int fig_cb_object_text(ObjectList* list, FigObject* obj, int localized, char** out);
// 1 and the width and height of the sample in the font; 0 and both 0 for an
// empty sample, an empty slot or a failing service (0 for null outs).
int fig_cb_measure_text(ObjectList* list, const char* sample, const char* face, const char* style,
                        double size, double* out_w, double* out_h);
// 1 and the object's font (new face and style texts, size); 0 with null
// texts and size 0 otherwise (0 for null outs).
int fig_cb_object_font(ObjectList* list, FigObject* obj, char** face, char** style, double* size);
// 1 and the document's default font, as fig_cb_object_font.
int fig_cb_default_font(ObjectList* list, char** face, char** style, double* size);
// 1 and a new copy of the text object's plain text; 0 and null otherwise.
int fig_cb_plain_text(ObjectList* list, FigObject* obj, char** out);
// 1 when the service stored the plain text in the text object; 0 for a null
// argument, an empty slot or a failing service.
int fig_cb_set_text(ObjectList* list, FigObject* obj, const char* plain);
// 1 and a new markup text of the plain text in the font; 0 and null
// otherwise (0 for a null out).
int fig_cb_make_markup(ObjectList* list, const char* plain, const char* face, const char* style,
                       double size, char** out);
// 1 and whether the markup's plain text is empty; a null or empty markup is
// empty without asking the service. 0, with "empty" set, for an empty slot
// or a failing service (0 for a null out).
int fig_cb_markup_is_empty(ObjectList* list, const char* markup, int* out_empty);
// 1 and the value record of the single object a text shows; 0 and a
// zeroed, indeterminate record otherwise (0 for a null out).
int fig_cb_shown_value(ObjectList* list, FigObject* obj, NumberValue* out);
// 1 and a new copy of the decimal separator that number texts use; 0 and
// null when none is set (0 for a null out).
int fig_cb_number_format(ObjectList* list, char** out);
// 1 and the page rectangle (x min, y min, x max, y max); 0 and zeros
// otherwise (0 for a null out).
int fig_cb_page_rect(ObjectList* list, double* out4);
// 1 and the coordinate system new constructions use (null when none); 0
// and null otherwise (0 for a null out).
int fig_cb_current_coordsystem(ObjectList* list, FigObject** out);
// The yes/no services: 1 and the answer in *out_flag, or 0 and flag 0 for
// a null argument, an empty slot or a failing service (0 for a null out).
// Hidden (state bit 0x2):
int fig_cb_object_masked(ObjectList* list, FigObject* obj, int* out_flag);
// On a drawable layer:
int fig_cb_object_drawable(ObjectList* list, FigObject* obj, int* out_flag);
// On a pickable layer:
int fig_cb_object_pickable(ObjectList* list, FigObject* obj, int* out_flag);
// On a layer with the screen flag:
int fig_cb_object_on_screen_layer(ObjectList* list, FigObject* obj, int* out_flag);
// The active layer has the screen flag:
int fig_cb_active_layer_is_screen(ObjectList* list, int* out_flag);
// Tells the figure whether the object just built rests on a point that is
// not free; 1 when the service noted it, 0 for a null list, an empty slot
// or a service that did not.
int fig_cb_report_nonfree_parent(ObjectList* list, int rests_on_nonfree_point);
// 1 and the figure's default coordinate system in *out: the only one of the
// active layer with both axes visible, null when there is none or more than
// one. 0 with *out untouched for a null argument, an empty slot or a
// failing service.
int fig_cb_default_coordsystem(ObjectList* list, FigObject** out);
