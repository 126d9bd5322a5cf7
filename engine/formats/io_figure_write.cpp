// The figure writer: every object after what it is built on, so that a
// reader rebuilds the figure in one pass; objects whose parents stay out of
// the text are written free where their kind allows it.
#include <cstring>

#include "formats/io_envelope.h"
#include "formats/io_family_table.h"
#include "formats/io_figure_text.h"
#include "formats/io_view.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container_access.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/snapshots.h"
#include "kernel/util.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"
#include "objects/text_services.h"

// The flag only permits a free record. Whether one is used in a given write is decided by
// written_free, from the filter and the writer's options.
bool io_can_write_free(FigObject* obj)
{
    return obj && (io_family_write_rules(obj) & IO_WRITE_FREE);
}

// ---- Filter ------------------------------------------------------------------------------------

// Selected, or an object that goes with its first parent (a vertex) whose
// first parent passes the same test.
static bool selected_or_owned(Figure* fig, FigObject* obj, int depth)
{
    // The depth limit ends the climb if first parents form a ring or an overlong chain; the object
    // then counts as not selected.
    if (!obj || depth > 64)
        return false;
    if (obj_is_selected(fig, obj))
        return true;
    // Only parents[0] is followed, so a vertex goes along when its polygon is selected, but not
    // when merely a later parent is.
    bool owned = (io_family_write_rules(obj) & IO_WRITE_WITH_FIRST_PARENT) != 0;
    return owned && obj->parent_count > 0 && selected_or_owned(fig, obj->parents[0], depth + 1);
}

// A text emptied in the editor goes when the edit ends, and a cell with
// nothing in it (no text, no name, no script) is no more than its table's
// empty cell: neither is written.
static bool empty_text_left_out(Figure* fig, FigObject* obj)
{
    const TextData* t = obj_text_data(obj);
    if (!t)
        return false;
    if (const CellTextData* c = obj_cell_text_data(obj)) {
        // A cell text shows its table's cell, which it reads only when
        // computed: the cell decides whether there is anything to keep.
        const bool named = obj->details->name && *obj->details->name;
        const bool scripted = obj_action_script(obj) && *obj_action_script(obj);
        // The table is looked up only when it is the single parent; with any other parent count
        // there is no cell markup to judge by.
        FigObject* table = obj->parent_count == 1 ? obj->parents[0] : nullptr;
        const char* cell = obj_is_cellarray(table) ? table_get_cell(table, c->row, c->column) : nullptr;
        return !named && !scripted && txt_markup_is_empty(cell);
    }
    // Outside cells, only the text now open in the editor can be left out. An empty text that is
    // not being edited is still written.
    return fig && fig->edit_text == obj && txt_markup_is_empty(t->content);
}

// The tests are independent and the first that applies rejects, so an object must pass them all. A
// rejected object can still reach the text: io_write_object_tree writes parents, references and
// members without asking the filter about them.
int io_write_filter(FigObject* obj, void* data)
{
    const FigureWriteFilterData* f = static_cast<const FigureWriteFilterData*>(data);
    if (!obj || !f)
        return 0;
    Figure* fig = f->fig;
    // A ghost still tied to a parent or a dependent gets past this test, since other objects may
    // need it; one without ties is dropped.
    if ((obj->state & STATE_GHOST) && obj->parent_count == 0 && obj->dependent_count == 0)
        return 0;
    if (f->exclude_calculator && obj_is_calculator(obj))
        return 0;
    if (f->exclude_provisional && fig && fig->services && fig->services->object_is_provisional &&
        fig->services->object_is_provisional(fig, obj))
        return 0;
    if (obj->state & STATE_TRANSIENT)
        return 0;
    if (empty_text_left_out(fig, obj))
        return 0;
    if (f->only_marked && obj_written_mark(obj) != 1)
        return 0;
    if (f->state_mask != 0 && ((f->state_mask & 0xFFFFF) != 0 || (obj->state & static_cast<uint32_t>(f->state_mask)) == 0))
        return 0;
    if (f->selection_only && !selected_or_owned(fig, obj, 0))
        return 0;
    if (f->exclude_paste_sources) {
        for (int32_t i = 0; i < f->paste_source_count; ++i) {
            FigObject* source = f->paste_sources[i];
            if (source == obj)
                return 0;
        }
    }
    return 1;
}

// ---- Objects -------------------------------------------------------------------------------------

static bool filter_rejects(const FigureWriter* writer, FigObject* obj)
{
    // A null object counts as not rejected, so written_free tests for missing parents and targets
    // itself before it calls this. Without a filter nothing is rejected.
    return obj && writer->filter && writer->filter->fn && !writer->filter->fn(obj, writer->filter->data);
}

static int send_record(FigureWriter* writer)
{
    // An empty record counts as success and never reaches the sink, so optional records leave no
    // trace in the text.
    if (writer->record.length == 0)
        return 1;
    return writer->sink(writer->record.data, writer->sink_data) ? 1 : 0;
}

// Whether the object is written as a free record.
static bool written_free(FigureWriter* writer, FigObject* obj)
{
    // With build_from_parents set no object is written free, so parents are always written before
    // their objects, even those the filter leaves out.
    if (writer->build_from_parents || !io_can_write_free(obj))
        return false;
    // A rejected object gets here when something else needs it. Written free, it does not pull its
    // own parents into the text.
    if (filter_rejects(writer, obj))
        return true;
    uint32_t rules = io_family_write_rules(obj);
    // One missing or rejected parent is enough. With two parents of which the filter drops one,
    // the object is written free and does not bring in the other parent either.
    if (rules & IO_WRITE_FREE_WITHOUT_PARENT) {
        for (int32_t i = 0; i < obj->parent_count; ++i)
            if (!obj->parents[i] || filter_rejects(writer, obj->parents[i]))
                return true;
    }
    if (rules & IO_WRITE_FREE_WITHOUT_REFERENCE) {
        for (int32_t i = 0; i < obj_reference_count(obj); ++i)
            if (!obj_references(obj)[i].target || filter_rejects(writer, obj_references(obj)[i].target))
                return true;
    }
    return false;
}

// The records that follow the creation record, each only when not empty.
static int write_records(FigureWriter* writer, FigObject* obj, int free_flag)
{
    // All records share writer->record, so each must be sent before the next is built. A record
    // that cannot be built gives the same -4 as a refused chunk.
    int short_codes = writer->short_codes;
    if (!io_write_links(&writer->record, obj, short_codes) || !send_record(writer))
        return -4;
    if (!io_write_numeric_info(&writer->record, obj, short_codes) || !send_record(writer))
        return -4;
    if (!io_write_attributes(&writer->record, obj, free_flag, short_codes) || !send_record(writer))
        return -4;
    if (!io_write_properties(&writer->record, obj, 0, short_codes) || !send_record(writer))
        return -4;
    if (!io_write_properties(&writer->record, obj, 1, short_codes) || !send_record(writer))
        return -4;
    return 1;
}

// A composite names its members, and a container its tokens, by their
// serials: they are written first, whenever they were made. A point token
// brings the pictures and models it carries along.
static int write_held(FigObject* obj, int32_t* counter, FigureWriter* writer)
{
    int32_t count = 0;
    FigObject** members = obj_get_members(obj, &count);
    for (int32_t i = 0; i < count; ++i) {
        // A result of 0 means the member was already written and is fine here; only negative
        // results stop the write.
        int result = io_write_object_tree(members[i], counter, writer);
        if (result < 0)
            return result;
    }
    FigObject** tokens = nullptr;
    if (!obj_get_container_contents(obj, &tokens, &count))
        return 1;
    int result = 1;
    // The loop ends through its condition and not by a return, because the token array belongs to
    // this function and must reach mem_free on failure too. The member array above is not freed
    // here.
    for (int32_t i = 0; i < count && result >= 0; ++i) {
        FigObject* token = tokens[i];
        result = io_write_object_tree(token, counter, writer);
        for (int32_t k = 0; result >= 0 && obj_is_point(token) && k < token->dependent_count; ++k)
            if (obj_kind_has(token->dependents[k], TRAIT_ON_POINT))
                result = io_write_object_tree(token->dependents[k], counter, writer);
    }
    mem_free(tokens);
    return result < 0 ? result : 1;
}

// Works depth first: parents, references, held objects, then the object itself, then its
// followers. A positive text_number marks an object as written and is also its serial. With the
// counter at 1 and two unwritten parents that need nothing else, the parents become 1 and 2 and
// the object 3.
int io_write_object_tree(FigObject* obj, int32_t* counter, FigureWriter* writer)
{
    if (!obj)
        return -1;
    if (!counter || !writer || !writer->sink)
        return -1;
    if (obj->details->text_number > 0)
        return 0;
    bool free_flag = written_free(writer, obj);
    if (!free_flag) {
        for (int32_t i = 0; i < obj->parent_count; ++i) {
            int result = io_write_object_tree(obj->parents[i], counter, writer);
            if (result < 0)
                return result;
        }
        // A cycle through the parents wrote the object meanwhile.
        if (obj->details->text_number > 0)
            return 0;
    }
    // Objects whose kind has IO_WRITE_FREE_ALONE skip their references when written free; other
    // free records still need the referenced objects in the text before them.
    if (!(free_flag && (io_family_write_rules(obj) & IO_WRITE_FREE_ALONE))) {
        for (int32_t i = 0; i < obj_reference_count(obj); ++i) {
            FigObject* target = obj_references(obj)[i].target;
            if (!target)
                continue;
            int result = io_write_object_tree(target, counter, writer);
            if (result < 0)
                return result;
        }
        if (obj->details->text_number > 0)
            return 0;
    }
    int held = write_held(obj, counter, writer);
    if (held < 0)
        return held;
    // Checked again after each recursive stage, since those calls may have written this very
    // object; going on would give it a second record and serial.
    if (obj->details->text_number > 0)
        return 0;
    // An id the object already has is kept. New ones come from the shared allocator, and
    // obj_assign_id steps in when there is no allocator or it returned 0.
    if (writer->assign_identifiers && obj->id == 0)
        obj->id = writer->ids ? id_allocator_next(writer->ids) : 0;
    if (writer->assign_identifiers && obj->id == 0)
        obj_assign_id(obj->list, obj);
    // The serial is set before the creation record is built and taken back if that fails, so that
    // the object does not pass for written.
    obj->details->text_number = *counter;
    if (!io_write_creation(&writer->record, obj, free_flag ? 1 : 0, writer->short_codes)) {
        obj->details->text_number = 0;
        return -3;
    }
    if (!writer->sink(writer->record.data, writer->sink_data))
        return -4;
    int result = write_records(writer, obj, free_flag ? 1 : 0);
    if (result < 0)
        return result;
    // The counter moves on only after all records of the object are out, and before the followers,
    // which take the next serials.
    ++*counter;
    return io_family_write_followers(obj, counter, writer);
}

int io_write_objects(const ObjectFilter* filter, IoTextSink sink, ObjectList* list, void* sink_data)
{
    if (!sink || !list)
        return 0;
    // Serials left from an earlier write would make io_write_object_tree skip their objects as
    // already written, so the whole list is cleared, including objects the filter drops.
    for (FigObject* obj = list->first; obj; obj = obj->next)
        obj->details->text_number = 0;
    if (!sink(IO_FIGURE_OPEN_TAG, sink_data))
        return 0;
    FigureWriter writer = {};
    writer.filter = filter;
    writer.short_codes = list->write_mode ? 1 : 0;
    writer.build_from_parents = list->write_flag_b ? 1 : 0;
    writer.assign_identifiers = list->write_flag_a ? 1 : 0;
    writer.sink = sink;
    writer.sink_data = sink_data;
    buf_init(256, &writer.record);
    // Objects that get ids take them from one snapshot of the ids in use.
    IdAllocator ids = {};
    // If the allocator cannot be set up, writer.ids stays null and the write goes on with
    // obj_assign_id for each object.
    if (writer.assign_identifiers && id_allocator_init(&ids, list))
        writer.ids = &ids;
    int32_t counter = 1;
    bool ok = true;
    for (FigObject* obj = list->first; obj && ok; obj = obj->next) {
        if (filter && filter->fn && !filter->fn(obj, filter->data))
            continue;
        buf_set(&writer.record, "");
        // A 0 is normal here: the object was already written as a parent, reference or member of
        // an earlier one.
        ok = io_write_object_tree(obj, &counter, &writer) >= 0;
    }
    buf_free(&writer.record);
    id_allocator_free(&ids);
    return ok && sink(IO_FIGURE_CLOSE_TAG, sink_data) ? 1 : 0;
}

// The size hint of the mode: the last text of the same kind.
static int32_t* size_hint(Figure* fig, const FigureWriteOptions* options)
{
    // The selection hint takes precedence, whether codes are short or long.
    if (options->selection_only)
        return &fig->text_size_selection;
    return options->short_codes ? &fig->text_size_short : &fig->text_size_long;
}

int io_write_figure(ObjectList* list, const FigureWriteOptions* options, Figure* fig, int32_t* out_length,
                    char** out_text)
{
    if (out_length)
        *out_length = 0;
    if (out_text)
        *out_text = nullptr;
    // Checked after the outputs are cleared, so a caller sees no text and length 0 on every
    // failure path.
    if (!options || !fig || !out_length || !out_text)
        return 0;
    if (!list)
        list = fig->objects;
    if (!list)
        return 0;

    FigureOutput out = {};
    out.line_breaks = options->short_codes == 0 && !options->raw;
    out.mask_off_layer = options->mask_off_layer;
    int32_t* hint = size_hint(fig, options);
    // Starting from the last length saves regrowing: a hint of 5000 gives 5128 bytes, no hint
    // gives 128. The upper bound keeps the addition within int32_t.
    int32_t capacity = *hint > 0 && *hint < 0x7FFFFF00 ? *hint + 128 : 128;
    out.data = static_cast<char*>(mem_alloc_zeroed(static_cast<size_t>(capacity)));
    if (!out.data)
        return 0;
    out.capacity = capacity;

    FigureWriteFilterData filter_data = {};
    filter_data.fig = fig;
    filter_data.selection_only = options->selection_only;
    // Provisional objects are looked for only while a tool is active; calculator objects are left
    // out of every text written here.
    filter_data.exclude_provisional = fig->tool != nullptr;
    filter_data.exclude_calculator = 1;
    filter_data.exclude_paste_sources = options->exclude_paste_sources;
    // The paste records name their sources by id: look each up once, not
    // once per object written.
    FigObject** sources = nullptr;
    if (options->exclude_paste_sources && fig_snapshot_count(fig) > 0) {
        sources = static_cast<FigObject**>(
            mem_alloc_zeroed(sizeof(FigObject*) * static_cast<size_t>(fig_snapshot_count(fig))));
        if (!sources) {
            mem_free(out.data);
            return 0;
        }
        // Ids that match no object are skipped, so paste_source_count may end up below the
        // snapshot count that sized the array.
        for (int32_t i = 0; i < fig_snapshot_count(fig); ++i)
            if (FigObject* source = obj_list_find_by_id(list, fig->snapshots->items[i].object_id))
                sources[filter_data.paste_source_count++] = source;
        filter_data.paste_sources = sources;
    }
    filter_data.only_marked = options->only_marked;
    filter_data.state_mask = options->state_mask;
    ObjectFilter filter = {io_write_filter, &filter_data};

    // io_write_objects takes its modes from the list, so the caller's values are saved here. No
    // return may come between this and the restore below, or the list would keep this write's
    // modes.
    int32_t saved[5] = {list->write_mode, list->write_flag_a, list->write_flag_b, list->write_flag_c,
                        list->write_flag_d};
    list->write_mode = options->short_codes ? 1 : 0;
    list->write_flag_a = options->assign_identifiers ? 1 : 0;
    list->write_flag_b = options->build_from_parents ? 1 : 0;
    list->write_flag_c = options->write_timer_values ? 1 : 0;
    list->write_flag_d = options->write_user_change_values ? 1 : 0;
    int ok = io_write_objects(&filter, io_out_append, list, &out);
    mem_free(sources);
    filter_data.paste_sources = nullptr;
    list->write_mode = saved[0];
    list->write_flag_a = saved[1];
    list->write_flag_b = saved[2];
    list->write_flag_c = saved[3];
    list->write_flag_d = saved[4];

    // The view text is appended to the same output after the list has its own modes back; this
    // write's modes reach io_write_view through the options.
    if (ok)
        ok = io_write_view(&out, fig, options, list);
    if (!ok) {
        mem_free(out.data);
        return 0;
    }
    // If shrinking fails, the larger block is handed out as it is; the length is right either way.
    if (!options->raw && out.length < out.capacity) {
        if (char* trimmed = static_cast<char*>(mem_realloc(static_cast<size_t>(out.length), out.data)))
            out.data = trimmed;
    }
    *out_text = out.data;
    *out_length = out.length;
    *hint = out.length;
    // One more than the text length, though the block itself holds no terminator: a text of 1200
    // bytes stores 1201.
    list->last_text_size = out.length + 1;
    return 1;
}
