// The list of a figure's objects in creation order (also draw and write
// order), with the host services that the kernel reaches through it.
#pragma once

#include <cstdint>

#include "kernel/number_value.h"

struct FigObject;
struct ObjectList;
struct Figure;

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
    IdRemap* id_remap;
    FigureCallbacks callbacks;
    // The objects that may be out of date, so that bringing the list up to
    // date visits only them. Every linked object whose `up_to_date` is 0 is
    // queued; entries can be holes (null) or objects up to date again.
    FigObject** queue;
    int32_t queue_length;    // used entries, holes included
    int32_t queue_capacity;
    uint32_t next_order_key; // the key of the last object appended
    uint8_t order_stale;     // a move broke the rising order of the keys
    uint8_t queue_pass;      // set while a pass walks the queue (no compaction then)
    uint8_t queue_lost;      // an object could not be queued: scan the whole list
};

typedef void (*ObjCleanupFn)(FigObject* obj, void* user_data);
typedef int (*ObjVisitFn)(FigObject* obj, void* user_value);

struct ObjFilter {
    ObjVisitFn fn;
    void* user_value;
};

// List management.
ObjectList* obj_list_new(void);
int obj_list_free(ObjectList** holder);
int obj_list_delete_all(ObjCleanupFn cleanup, ObjectList* list, void* user_data);
int obj_list_for_each(ObjectList* list, void* user_value, ObjVisitFn fn);
int obj_list_recompute_all(ObjectList* list, const ObjFilter* filter);
FigObject* obj_list_find_by_id(ObjectList* list, int32_t id);
ObjectList* obj_get_list(const FigObject* obj);
int obj_list_get_write_mode(int32_t* out, const ObjectList* list);
int obj_list_get_write_flag_a(int32_t* out, const ObjectList* list);
int obj_list_get_write_flag_b(int32_t* out, const ObjectList* list);
int obj_list_set_hold(ObjectList* list, int32_t hold);
int obj_list_get_hold(int32_t* out, const ObjectList* list);
bool obj_list_reuse_allowed(const ObjectList* list);
int obj_list_add_id_remap(ObjectList* list, int32_t old_id, int32_t new_id);
IdRemap* obj_list_copy_id_remap(const ObjectList* list);
void id_remap_free(IdRemap** holder);
int obj_list_free_id_remap(ObjectList* list);

// Out-of-date queue (kept by the kernel's graph).
// Queues a linked object once; does nothing for a null, an unlinked or an
// already queued object. 1 when the object is queued afterwards, 0 when not
// (null, unlinked, or no memory: the list then falls back to full scans).
int obj_list_queue_object(FigObject* obj);
// Takes the object out of its list's queue in constant time; 1 when it was
// queued, 0 otherwise (null included).
int obj_list_dequeue_object(FigObject* obj);
// Marks the order keys of the list stale after a move; 0 for a null list.
int obj_list_order_changed(ObjectList* list);

// Callbacks.
int fig_install_callbacks(Figure* fig, ObjectList* list);
int fig_cb_fire_action(ObjectList* list, const char* event, const char* command, const char* args);
int fig_cb_object_text(ObjectList* list, FigObject* obj, int localized, char** out);
int fig_cb_measure_text(ObjectList* list, const char* sample, const char* face, const char* style,
                        double size, double* out_w, double* out_h);
int fig_cb_object_font(ObjectList* list, FigObject* obj, char** face, char** style, double* size);
int fig_cb_default_font(ObjectList* list, char** face, char** style, double* size);
int fig_cb_plain_text(ObjectList* list, FigObject* obj, char** out);
int fig_cb_set_text(ObjectList* list, FigObject* obj, const char* plain);
int fig_cb_make_markup(ObjectList* list, const char* plain, const char* face, const char* style,
                       double size, char** out);
int fig_cb_markup_is_empty(ObjectList* list, const char* markup, int* out_empty);
int fig_cb_shown_value(ObjectList* list, FigObject* obj, NumberValue* out);
int fig_cb_page_rect(ObjectList* list, double* out4);
int fig_cb_current_coordsystem(ObjectList* list, FigObject** out);
int fig_cb_object_masked(ObjectList* list, FigObject* obj, int* out_flag);
int fig_cb_object_drawable(ObjectList* list, FigObject* obj, int* out_flag);
int fig_cb_object_pickable(ObjectList* list, FigObject* obj, int* out_flag);
int fig_cb_object_on_screen_layer(ObjectList* list, FigObject* obj, int* out_flag);
int fig_cb_active_layer_is_screen(ObjectList* list, int* out_flag);
int fig_cb_report_nonfree_parent(ObjectList* list, int rests_on_nonfree_point);
