/*
 * Keeps a table from the capture numbers of one parsed stage text to live objects, and saves or
 * restores the whole figure as text. Parsing a stage builds the parsed list and its number index
 * and sizes the table; binding by identifier or matching by construction then fills it, and a last
 * check tells whether a number is still unbound. Listing the identifiers turns the objects bound
 * at that moment into the set whose state a restore brings back, so it has to run while the
 * bindings stand and before the restore. The state lives in the figure's sequence block.
 */
#include "document/seq_bind_pending.h"

#include <cstring>
#include <set>

#include "document/fig_text.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "tools/seq_capture.h"

namespace {

// State bits a restore takes from the saved object; the live object's other bits stay as they are.
constexpr uint32_t kRestoredBits = STATE_MASKED | STATE_GHOST | 0x400u | 0x200u | 0x80u;

// The number index points into the parsed list, so the two are dropped together; the bindings
// point to live objects and are left alone.
void clear_parsed(SequenceState* s)
{
    obj_list_free(&s->parsed);
    mem_free(s->numbers);
    s->numbers = nullptr;
}

// Keeps the bindings of the numbers both counts share.
bool resize_bound(SequenceState* s, int32_t count)
{
    // The spare entry keeps the request above zero bytes for a stage without objects.
    FigObject** grown = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * size_t(count + 1)));
    if (!grown)
        return false;
    // number_count must still hold the old count here, so the caller updates it afterwards. Going
    // from 5 to 3 keeps the first three bindings; going from 3 to 5 leaves the last two null.
    for (int32_t i = 0; s->bound && i < count && i < s->number_count; ++i)
        grown[i] = s->bound[i];
    mem_free(s->bound);
    s->bound = grown;
    return true;
}

// Parents are compared by kind and position, not by pointer, because the parsed object and the
// live one belong to different lists. A missing parent on either side is a mismatch.
bool same_construction(FigObject* parsed, FigObject* live)
{
    if (parsed->kind != live->kind || parsed->parent_count != live->parent_count)
        return false;
    for (int32_t i = 0; i < parsed->parent_count; ++i)
        if (!parsed->parents[i] || !live->parents[i] || parsed->parents[i]->kind != live->parents[i]->kind)
            return false;
    return true;
}

bool is_bound(const SequenceState* s, const FigObject* obj)
{
    for (int32_t i = 0; i < s->number_count; ++i)
        if (s->bound[i] == obj)
            return true;
    return false;
}

// A slot's objects, read into a list of their own.
ObjectList* read_slot(Figure* fig, const char* text)
{
    ObjectList* list = obj_list_new();
    if (list && !io_read_figure_list(text, int32_t(std::strlen(text)), list, fig, 0))
        obj_list_free(&list);
    return list;
}

}  // namespace

int seq_parse_stage_text(Figure* fig, int32_t index)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || index < 0 || index >= s->stage_count)
        return 0;
    clear_parsed(s);
    const char* text = s->stages[index].text ? s->stages[index].text : "";
    s->parsed = obj_list_new();
    if (!s->parsed || !io_read_figure_list(text, int32_t(std::strlen(text)), s->parsed, fig, 0)) {
        clear_parsed(s);
        return 0;
    }
    int32_t count = 0;
    for (FigObject* o = s->parsed->first; o; o = o->next)
        ++count;
    s->numbers = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * size_t(count + 1)));
    bool ok = s->numbers != nullptr;
    for (FigObject* o = ok ? s->parsed->first : nullptr; o; o = o->next) {
        // With count objects, numbers in range and none repeated, each number of 1..count must be
        // present. For three objects, 1, 2, 4 fails on the 4 and 1, 2, 2 fails on the second 2.
        if (o->text_number < 1 || o->text_number > count || s->numbers[o->text_number - 1]) {
            ok = false;
            break;
        }
        s->numbers[o->text_number - 1] = o;
    }
    // Bad numbering empties the binding table as well, while a text that cannot be read, above,
    // leaves the table and its count as they were.
    if (!ok || !resize_bound(s, count)) {
        clear_parsed(s);
        resize_bound(s, 0);
        s->number_count = 0;
        return 0;
    }
    s->number_count = count;
    return 1;
}

FigObject* seq_bound_object(Figure* fig, int32_t number)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || !s->bound || number < 1 || number > s->number_count)
        return nullptr;
    return s->bound[number - 1];
}

FigObject* seq_find_object(Figure* fig, int32_t number, uint8_t* parsed)
{
    if (parsed)
        *parsed = 0;
    if (FigObject* live = seq_bound_object(fig, number))
        return live;
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || !s->numbers || number < 1 || number > s->number_count)
        return nullptr;
    if (parsed)
        *parsed = 1;
    return s->numbers[number - 1];
}

int seq_bind_number(Figure* fig, int32_t number, FigObject* live)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || !s->bound || !live || number < 1 || number > s->number_count)
        return 0;
    s->bound[number - 1] = live;
    return 1;
}

void seq_reset_maps(Figure* fig, int)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    for (int32_t i = 0; s && s->bound && i < s->number_count; ++i)
        s->bound[i] = nullptr;
}

int seq_bind_first_stage(Figure* fig)
{
    if (!seq_parse_stage_text(fig, 0))
        return 0;
    SequenceState* s = fig->sequence;
    for (int32_t n = 1; n <= s->number_count; ++n) {
        // An object without a positive identifier, or whose identifier is not in the figure, keeps
        // whatever binding its number had; the function still answers 1.
        const int32_t id = s->numbers[n - 1]->id;
        if (FigObject* live = id > 0 ? obj_list_find_by_id(fig->objects, id) : nullptr)
            seq_bind_number(fig, n, live);
    }
    return 1;
}

int seq_list_identifier_objects(Figure* fig)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s)
        return 0;
    // The set drops duplicates, as two numbers may be bound to one object. The old list is freed
    // only once the new one is allocated, so a failure keeps it.
    std::set<int32_t> ids;
    for (int32_t i = 0; s->bound && i < s->number_count; ++i)
        if (s->bound[i] && s->bound[i]->id > 0)
            ids.insert(s->bound[i]->id);
    int32_t* list = static_cast<int32_t*>(mem_alloc_zeroed(sizeof(int32_t) * (ids.size() + 1)));
    if (!list)
        return 0;
    int32_t n = 0;
    for (int32_t id : ids)
        list[n++] = id;
    mem_free(s->identifiers);
    s->identifiers = list;
    s->identifier_count = n;
    return 1;
}

int seq_apply_stage_text(Figure* fig)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    // A successful parse leaves the number index and the binding table with the same length, so
    // testing the index is enough. A stage with no objects counts as complete.
    if (!s || !s->numbers)
        return 0;
    for (int32_t n = 1; n <= s->number_count; ++n)
        if (!s->bound[n - 1])
            return 0;
    return 1;
}

int seq_match_stage(Figure* fig)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || !s->numbers || !fig->objects)
        return 0;
    seq_reset_maps(fig, 0);
    // Identifiers the stage text names are reserved: the search by construction skips live objects
    // carrying one, so that an earlier number cannot take the object a later number would find by
    // identifier.
    std::set<int32_t> stage_ids;
    for (int32_t n = 1; n <= s->number_count; ++n)
        if (s->numbers[n - 1]->id > 0)
            stage_ids.insert(s->numbers[n - 1]->id);
    for (int32_t n = 1; n <= s->number_count; ++n) {
        FigObject* parsed = s->numbers[n - 1];
        FigObject* live = parsed->id > 0 ? obj_list_find_by_id(fig->objects, parsed->id) : nullptr;
        if (live && live->kind == parsed->kind && !is_bound(s, live)) {
            s->bound[n - 1] = live;
            continue;
        }
        // Reached when the identifier finds nothing usable. Numbers are served in rising order and
        // each takes the first free object of equal construction, so two like objects pair up in
        // list order.
        for (FigObject* o = fig->objects->first; o; o = o->next) {
            if ((o->id > 0 && stage_ids.count(o->id)) || is_bound(s, o) || !same_construction(parsed, o))
                continue;
            s->bound[n - 1] = o;
            break;
        }
    }
    for (int32_t n = 1; n <= s->number_count; ++n)
        if (!s->bound[n - 1])
            return 0;
    return 1;
}

int seq_snapshot_objects(Figure* fig, int32_t slot)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || slot < 0 || slot > 2)
        return 0;
    FigureWriteOptions options = {};
    // A restore pairs saved and live objects by identifier, so the text must carry one for each
    // object.
    options.assign_identifiers = 1;
    int32_t length = 0;
    char* text = nullptr;
    if (!fig_write_text(&options, fig, &length, &text))
        return 0;
    // The slot is read back with strlen, so the text is copied with a terminating zero. The old
    // slot text is replaced only after the copy exists.
    char* terminated = static_cast<char*>(mem_alloc_zeroed(size_t(length) + 1));
    if (terminated)
        std::memcpy(terminated, text, size_t(length));
    mem_free(text);
    if (!terminated)
        return 0;
    mem_free(s->snapshot_texts[slot]);
    s->snapshot_texts[slot] = terminated;
    return 1;
}

int seq_restore_snapshot(Figure* fig, int32_t slot)
{
    SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || slot < 0 || slot > 2 || !s->snapshot_texts[slot] || !fig->objects)
        return 0;
    ObjectList* saved = read_slot(fig, s->snapshot_texts[slot]);
    if (!saved)
        return 0;
    std::set<int32_t> ids;
    for (FigObject* o = saved->first; o; o = o->next)
        ids.insert(o->id);
    // A deletion invalidates the object the walk stands on and may take others with it, so the
    // walk starts again from the head after each success. A refused deletion just moves on, which
    // lets the loop end.
    for (bool deleted = true; deleted;) {
        deleted = false;
        for (FigObject* o = fig->objects->first; o && !deleted; o = o->next) {
            if (o->id > 0 && ids.count(o->id))
                continue;
            FigObject* holder = o;
            deleted = fig_delete_object(&holder, fig) != 0;
        }
    }
    const std::set<int32_t> own(s->identifiers, s->identifiers + s->identifier_count);
    for (FigObject* o = saved->first; o; o = o->next) {
        FigObject* live = own.count(o->id) ? obj_list_find_by_id(fig->objects, o->id) : nullptr;
        if (!live || live->kind != o->kind)
            continue;
        // The saved object is recomputed first so that the data copied to the live one is up to
        // date.
        obj_recompute(o);
        obj_copy_data_by_kind(live, o);
        live->state = (live->state & ~kRestoredBits) | (o->state & kRestoredBits);
        obj_mark_changed(live);
    }
    obj_list_free(&saved);
    // Done last, once all the data is back, so that objects built on restored ones follow them.
    obj_list_recompute_all(fig->objects, nullptr);
    return 1;
}
