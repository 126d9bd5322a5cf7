// The figure reader: records are applied one at a time through the
// kernel's constructors and setters; what needs every object (equal macros,
// scripts, unique identifiers) is finished once the closing tag is read.
#include <cstring>

#include "formats/io_family_table.h"
#include "formats/io_figure_text.h"
#include "formats/io_sequence_fix.h"
#include "formats/io_values.h"
#include "formats/io_view.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/action_script.h"

namespace {

// A growable array of objects collected during a read.
struct ObjectBag {
    int32_t count;
    int32_t capacity;
    FigObject** items;
};

bool bag_add(ObjectBag* bag, FigObject* obj)
{
    if (bag->count == bag->capacity) {
        int32_t capacity = bag->capacity ? bag->capacity * 2 : 16;
        FigObject** grown =
            static_cast<FigObject**>(mem_realloc(sizeof(FigObject*) * static_cast<size_t>(capacity), bag->items));
        if (!grown)
            return false;
        bag->items = grown;
        bag->capacity = capacity;
    }
    bag->items[bag->count++] = obj;
    return true;
}

void bag_free(ObjectBag* bag)
{
    mem_free(bag->items);
    *bag = {};
}

// The objects that the finishing steps need.
struct ReadLists {
    ObjectBag scripts;
    ObjectBag sequence_marks;
    ObjectBag macros;
    ObjectBag finish_after_all;
};

void read_lists_free(ReadLists* lists)
{
    bag_free(&lists->scripts);
    bag_free(&lists->sequence_marks);
    bag_free(&lists->macros);
    bag_free(&lists->finish_after_all);
}

// Objects by serial, so that a record finds its parents at once however far
// back they were read. Serials come from outside: one far beyond the records
// read so far is left to the list walk instead of growing the index.
struct SerialIndex {
    FigObject** items;
    int32_t capacity;
    int32_t records;
};

bool index_note(SerialIndex* index, FigureReadContext* context, FigObject* obj)
{
    int32_t serial = obj->details->text_number;
    if (serial < 1 || serial > 2 * index->records + 1024)
        return true;
    if (serial >= index->capacity) {
        int32_t capacity = index->capacity ? index->capacity : 256;
        while (capacity <= serial)
            capacity *= 2;
        FigObject** grown =
            static_cast<FigObject**>(mem_realloc(sizeof(FigObject*) * static_cast<size_t>(capacity), index->items));
        if (!grown)
            return false;
        memset(grown + index->capacity, 0, sizeof(FigObject*) * static_cast<size_t>(capacity - index->capacity));
        index->items = grown;
        index->capacity = capacity;
    }
    index->items[serial] = obj;
    context->cache.index = index->items;
    context->cache.index_count = index->capacity;
    return true;
}

bool map_holds(const SerialMapEntry* map, int32_t count, int32_t serial)
{
    for (int32_t i = 0; i < count; ++i)
        if (map[i].serial == serial)
            return true;
    return false;
}

// Offers the record to every reader in turn. 1 taken, -1 refused or taken
// by none.
int offer_record(FigureReadContext* context, const char* record, ReadLists* lists, SerialIndex* index)
{
    FigObject* obj = nullptr;
    int result = io_read_attributes(context, record, &obj);
    if (result == 1) {
        if (obj && obj_action_script(obj) && obj_action_script(obj)[0])
            return bag_add(&lists->scripts, obj) ? 1 : -1;
        if (obj && obj_sequence_mark(obj) != 0)
            return bag_add(&lists->sequence_marks, obj) ? 1 : -1;
        return 1;
    }
    if (result < 0)
        return -1;
    result = io_read_creation(context, record, &obj);
    if (result == 1) {
        bool ok = index_note(index, context, obj);
        if (obj_is_macro(obj))
            ok = bag_add(&lists->macros, obj);
        else if (io_family_has_script(obj))
            ok = bag_add(&lists->scripts, obj);
        else if (io_family_has_finish_after_all(obj))
            ok = bag_add(&lists->finish_after_all, obj);
        return ok ? 1 : -1;
    }
    if (result < 0)
        return -1;
    if ((result = io_read_links(context, record)) != 0)
        return result;
    if ((result = io_read_numeric_info(context, record)) != 0)
        return result;
    if ((result = io_read_properties(context, record, 0)) != 0)
        return result;
    if ((result = io_read_properties(context, record, 1)) != 0)
        return result;
    return -1;
}

// Applies one record of the text.
int apply_record(FigureReadContext* context, const char* record, ReadLists* lists, SerialIndex* index)
{
    ++index->records;
    // Every reader checks the record's command: it is looked up once here.
    context->command_record = record;
    context->command = io_record_command(record);
    int result = offer_record(context, record, lists, index);
    context->command_record = nullptr;
    return result;
}

// Equal macros read from a text (or already in the list) become one: the
// other macro keeps the dependents of both.
void merge_equal_macros(ObjectList* list, ObjectBag* macros, const SerialMapEntry* map, int32_t map_count,
                        Figure* fig)
{
    for (int32_t i = 0; i < macros->count; ++i) {
        FigObject* macro = macros->items[i];
        if (!macro)
            continue;
        FigObject* other = obj_list_find_equal_macro(list, macro);
        if (!other)
            continue;
        if (map && map_count > 0)
            other->details->text_number = macro->details->text_number;
        if (!obj_merge_into(other, macro, nullptr, fig ? fig_forget_object : nullptr, fig, nullptr))
            continue;
        for (int32_t j = i + 1; j < macros->count; ++j)
            if (macros->items[j] == macro)
                macros->items[j] = nullptr;
        obj_delete(list, &macro, fig ? fig_forget_object : nullptr, fig);
    }
}

// The last step of each object read: its family's own (a measure's draws
// recorded but not yet replayed become the draws to replay), then an object
// up to date is brought out of date with everything built on it. Neither
// looks at ids.
int finish_object(FigObject* obj, void*)
{
    io_family_finish_read(obj);
    if (obj->up_to_date)
        obj_invalidate(obj);
    return 1;
}

// The views of the objects read, made in the walk that finishes them when
// the read is into a figure: a large figure does not fit in the cache, and
// each walk over it costs a miss per object.
struct ReadStates {
    FigStateWalk walk;
    int (*visit)(FigObject* obj, void* user_value) = nullptr;
    void* user_value = nullptr;
    bool begun = false;
    bool invalidated = false;  // refs_current may have been cleared
    int ids_changed = 0;
};

void begin_states(ReadStates* states, Figure* fig)
{
    obj_list_layer_ids_begin(fig->objects);
    fig_state_walk_begin(&states->walk, fig, states->visit, states->user_value);
    states->begun = true;
}

// Bringing an out-of-date object's dependents out of date clears
// refs_current on what refers to them, which may be a text whose state the
// walk made already: the end of the walk then sets it again.
int finish_object_and_state(FigObject* obj, void* user_value)
{
    ReadStates* states = static_cast<ReadStates*>(user_value);
    if (obj->up_to_date)
        states->invalidated = true;
    finish_object(obj, nullptr);
    fig_state_walk_step(&states->walk, obj);
    return 1;
}

// The closing steps of a read.
bool finish_read(ObjectList* list, ReadLists* lists, const SerialMapEntry* map, int32_t map_count, Figure* fig,
                 ReadStates* states)
{
    merge_equal_macros(list, &lists->macros, map, map_count, fig && fig->objects == list ? fig : nullptr);
    if (lists->scripts.count > 0 && !act_remap_script_ids(lists->scripts.items, lists->scripts.count))
        return false;
    if (fig && fig->document_hooks.tie_sequence_marks && lists->sequence_marks.count > 0)
        fig->document_hooks.tie_sequence_marks(fig, lists->sequence_marks.items, lists->sequence_marks.count);
    for (int32_t i = 0; i < lists->finish_after_all.count; ++i)
        io_family_finish_after_all(lists->finish_after_all.items[i]);
    // One walk for the repairs of repeated ids and sequence numbers and the
    // last step of each object: a large figure does not fit in the cache,
    // and every walk over it costs a miss per object. Without memory for
    // the repairs, the objects still take their last step.
    if (states) {
        begin_states(states, fig);
        if (!obj_list_fix_duplicates_visiting(list, finish_object_and_state, states, &states->ids_changed))
            for (FigObject* obj = list->first; obj; obj = obj->next) {
                if (obj->up_to_date)
                    states->invalidated = true;
                finish_object(obj, nullptr);
            }
        return true;
    }
    if (!obj_list_fix_duplicates_visiting(list, finish_object, nullptr, nullptr))
        for (FigObject* obj = list->first; obj; obj = obj->next)
            finish_object(obj, nullptr);
    return true;
}

// Deletes every object that follows the mark (all objects when it is
// null): what a failed read created, so that the list is as it was.
void drop_objects_after(ObjectList* list, FigObject* mark, Figure* fig)
{
    for (;;) {
        FigObject* obj = mark ? mark->next : list->first;
        if (!obj)
            break;
        if (!obj_delete(list, &obj, fig ? fig_forget_object : nullptr, fig))
            break;
    }
}

}  // namespace

namespace {

// io_read_objects that, given `states` (only for a read into the figure's
// own list), also makes the views of the objects in its last walk.
int read_objects(ObjectList* list, IoByteSource source, void* source_data, const SerialMapEntry* map,
                 int32_t map_count, Figure* fig, ReadStates* states)
{
    if (!list || !source)
        return 0;
    for (FigObject* obj = list->first; obj; obj = obj->next)
        obj->details->text_number = 0;
    for (int32_t i = 0; map && i < map_count; ++i)
        if (map[i].object)
            map[i].object->details->text_number = map[i].serial;

    FigureTextScanner scanner;
    if (!io_scanner_init(&scanner, source, source_data))
        return 0;
    // A damaged text must not leave half a figure behind.
    FigObject* mark = list->last;
    int opened = io_scan_open(&scanner);
    if (opened <= 0) {
        io_scanner_free(&scanner);
        return opened == 0 ? 1 : 0;
    }
    FigureReadContext context = {};
    context.list = list;
    context.version = scanner.version;
    ReadLists lists = {};
    SerialIndex index = {};
    index.records = map_count;
    // A mapped object that does not get into the index is still found by
    // the list walk.
    for (int32_t i = 0; map && i < map_count; ++i)
        if (map[i].object)
            index_note(&index, &context, map[i].object);
    int ok = 0;
    for (;;) {
        int scanned = io_scan_record(&scanner);
        if (scanned < 0)
            break;
        if (scanned == 0) {
            ok = 1;
            break;
        }
        if (map && map_count > 0) {
            const char* cursor = scanner.record;
            int32_t serial = io_parse_serial(1, &cursor);
            if (serial > 0 && map_holds(map, map_count, serial))
                continue;
        }
        if (apply_record(&context, scanner.record, &lists, &index) != 1)
            break;
    }
    io_scanner_free(&scanner);
    mem_free(index.items);
    context.cache.index = nullptr;
    if (ok)
        ok = finish_read(list, &lists, map, map_count, fig, states) ? 1 : 0;
    read_lists_free(&lists);
    if (!ok)
        drop_objects_after(list, mark, fig && fig->objects == list ? fig : nullptr);
    return ok;
}

}  // namespace

int io_read_objects(ObjectList* list, IoByteSource source, void* source_data, const SerialMapEntry* map,
                    int32_t map_count, Figure* fig)
{
    return read_objects(list, source, source_data, map, map_count, fig, nullptr);
}

namespace {

// The layers that the options give an object just read.
void adjust_read_layers(Figure* fig, FigObject* obj, const FigureReadOptions* options)
{
    if (obj->details->text_number <= 0)
        return;
    bool remapped = false;
    if (options->layer_remap) {
        for (const int32_t* pair = options->layer_remap; pair[0] != 0; pair += 2) {
            if (obj_in_layer(obj, pair[0])) {
                obj_clear_layers(obj);
                obj_add_layer(obj, pair[1]);
                remapped = true;
                break;
            }
        }
    }
    if (!remapped && !options->layer_remap && options->put_on_active_layer) {
        int32_t active = 0;
        bool mapped =
            fig->serial_map_mode && map_holds(fig->serial_map, fig->serial_map_count, obj->details->text_number);
        if (!mapped && fig_get_active_layer(fig, &active)) {
            obj_clear_layers(obj);
            obj_add_layer(obj, active);
        }
    }
    if (options->inherit_owner_layers) {
        if (!obj_is_text(obj) && obj_referrer_count(obj) == 1 && obj_referrers(obj)[0])
            obj_copy_layers(obj, obj_referrers(obj)[0]);
    }
}

struct LayerAdjustment {
    Figure* fig;
    const FigureReadOptions* options;
    bool layered;
};

// Gives the object its layers when the options ask for it, then notes the
// layers it lies on: whoever checks the layers in use after the read needs
// no walk of its own while no layer changes.
int adjust_layers_visit(FigObject* obj, void* user_value)
{
    const LayerAdjustment* adjustment = static_cast<const LayerAdjustment*>(user_value);
    if (adjustment->layered)
        adjust_read_layers(adjustment->fig, obj, adjustment->options);
    obj_list_layer_ids_note(adjustment->fig->objects, obj);
    return 1;
}

// The name given to a read is a page's action script that came with the
// objects: its references follow the objects the read gave new ids. A text
// that does not read as a script names no object and comes back as it went.
bool renumber_name(const char* name, const IdRemap* remap, char** out)
{
    ActionTable table = {};
    table.text = str_dup(name);
    if (!table.text)
        return false;
    bool done = true;
    if (act_table_parse(&table))
        done = act_table_apply_id_map(remap, &table) == 1;
    *out = table.text;
    table.text = nullptr;
    act_table_clear(&table);
    if (!done || !*out) {
        mem_free(*out);
        *out = nullptr;
        return false;
    }
    return true;
}

}  // namespace

int io_read_figure(Figure* fig, int32_t length, const char* text, FigureReadOptions* options)
{
    if (!fig || !text || !options || length < 0 || !fig->objects)
        return 0;
    ObjectList* list = fig->objects;
    uint8_t kept = list->keep_duplicates;
    list->keep_duplicates = 1;
    obj_list_free_id_remap(list);

    FigObject* mark = list->last;
    CharSource source = {};
    source.length = length;
    source.data = text;
    // The layers are given in the walk that makes the states: neither
    // looks at what the other changes. Moving points may recompute what
    // is built on them, which needs every state made first.
    bool layered = options->layer_remap || options->put_on_active_layer || options->inherit_owner_layers;
    LayerAdjustment adjustment = {fig, options, layered};
    ReadStates states;
    states.visit = adjust_layers_visit;
    states.user_value = &adjustment;
    int ok = read_objects(list, io_char_source_next, &source, fig->serial_map_mode ? fig->serial_map : nullptr,
                          fig->serial_map_mode ? fig->serial_map_count : 0, fig, &states);
    if (ok) {
        // A text without records ends the read before its last walk.
        if (!states.begun)
            begin_states(&states, fig);
        ok = fig_state_walk_end(&states.walk, states.ids_changed != 0, states.invalidated);
        if (ok)
            obj_list_layer_ids_end(list);
    }
    if (ok && options->offset_present) {
        double dy_sign = fig->y_down ? -1.0 : 1.0;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (obj->details->text_number > 0)
                io_family_offset(obj, options->offset_x, options->offset_y * dy_sign);
    }
    char* renamed = nullptr;
    if (ok && options->name_in)
        ok = renumber_name(options->name_in, list->id_remap, &renamed);
    if (ok) {
        // The sequences read follow the identifiers that the read changed.
        // One that cannot is left as it was: it still reads, and only its
        // replay will miss the renumbered objects.
        io_fix_read_sequences(fig, list, list->id_remap);
        obj_list_free_id_remap(list);
        source.hide_by_layer = options->hide_by_layer;
        ok = io_read_view(fig, &source, nullptr);
    }
    if (ok) {
        mem_free(options->name_out);
        options->name_out = renamed;
        renamed = nullptr;
    }
    mem_free(renamed);
    if (!ok)
        drop_objects_after(list, mark, fig);
    list->keep_duplicates = kept;
    return ok;
}

int io_read_figure_list(const char* text, int32_t length, ObjectList* list, Figure* fig, uint8_t keep_layer_mark)
{
    if (!text || length < 0 || !list || !fig)
        return 0;
    uint8_t kept = list->keep_duplicates;
    list->keep_duplicates = 1;
    CharSource source = {};
    source.length = length;
    source.data = text;
    source.keep_layer_mark = keep_layer_mark;
    FigObject* mark = list->last;
    int ok = io_read_objects(list, io_char_source_next, &source, nullptr, 0, fig);
    if (ok)
        ok = io_read_view(fig, &source, list);
    if (!ok)
        drop_objects_after(list, mark, fig == nullptr || list != fig->objects ? nullptr : fig);
    list->keep_duplicates = kept;
    return ok;
}
