/*
 * Ties the objects described by a sequence stage's text to live objects of the figure. Parsing
 * fills number_array with the text's objects. Binding then records live objects under the parsed
 * object's number in numbers, which belongs to one stage, and under its identifier in identifiers,
 * which can outlast the stage. Binding therefore needs a parsed text first, and the list of
 * outside objects needs the numbers bound. Later stages are matched by identifier, then by
 * construction. Marks holding the played sequence's number decide which objects are deleted, and
 * snapshots copy object data out of the figure and back through identifiers.
 */
#include "document/seq_bind.h"

#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "objects/fraction_edit.h"
#include "objects/text_layout.h"
#include "tools/seq_binding.h"
#include "tools/seq_capture.h"
#include "tools/tool_activate.h"

namespace {

// The state bits a snapshot carries over, and those a strict match
// compares besides the ones every match compares.
constexpr uint32_t kRestoredBits = STATE_MASKED | STATE_GHOST | STATE_BLOCK_PATTERN | STATE_TANGRAM | STATE_TEMPLATE;
// Compared in pass 0 of the matching only, so a live object whose masked or ghost bit differs from
// the parsed one's can still bind in a later pass.
constexpr uint32_t kStrictBits = STATE_MASKED | STATE_GHOST;
constexpr uint32_t kMatchedBits = STATE_TEMPLATE | STATE_TANGRAM | STATE_BLOCK_PATTERN;

// The number of the sequence being played; 0 when none is.
int32_t played_number(const Figure* fig)
{
    const SequenceData* data = fig ? obj_sequence_data(fig->active_sequence) : nullptr;
    return data ? data->number : 0;
}

// A missing binding counts as no parsed objects, so loops over the numbers do nothing and
// valid_number refuses every number.
int32_t parsed_count(const SeqBinding* b)
{
    return b ? static_cast<int32_t>(b->number_array.size()) : 0;
}

bool valid_number(const SeqBinding* b, int32_t n)
{
    return n >= 1 && n <= parsed_count(b);
}

bool listed(const std::vector<int32_t>& ids, int32_t id)
{
    for (int32_t v : ids)
        if (v == id)
            return true;
    return false;
}

bool has_positive_layer(const FigObject* obj)
{
    for (int32_t i = 0; i < obj->details->layer_count; ++i)
        if (obj->details->layers && obj->details->layers[i] > 0)
            return true;
    return false;
}

// Walks the list from its start, so among objects with the same identifier the earliest in the
// list is returned.
FigObject* first_with_id(Figure* fig, int32_t id)
{
    for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o; o = o->next)
        if (o->id == id)
            return o;
    return nullptr;
}

// Texts compare equal when both are missing or both hold the same bytes.
bool same_text(char* a, char* b)
{
    bool same = (!a && !b) || (a && b && std::strcmp(a, b) == 0);
    // Both strings belong to this function and are freed whatever the result, so a caller must not
    // use them afterwards.
    mem_free(a);
    mem_free(b);
    return same;
}

template <class Getter>
bool same_stored_text(FigObject* parsed, FigObject* live, Getter get)
{
    // Both start as null, so a getter that stores nothing counts as a missing text, and two
    // missing texts are equal.
    char* a = nullptr;
    char* b = nullptr;
    get(parsed, &a);
    get(live, &b);
    return same_text(a, b);
}

// What tells two linked texts apart besides their kind: what their parents
// are. Each answer is one bit of a signature.
uint32_t label_signature(FigObject* label)
{
    // Receives the object a label test reports; just the yes or no of the test goes into the
    // signature.
    FigObject* other = nullptr;
    FigObject* single = label->parent_count == 1 ? label->parents[0] : nullptr;
    uint32_t bits = 0;
    bits |= single && obj_is_free_number(single) ? 0x1u : 0;
    bits |= obj_label_last_number(label, &other) ? 0x2u : 0;
    bits |= obj_label_expression(label, &other) ? 0x4u : 0;
    // Expressions are kept out of this bit, so a label on a single expression never sets it, even
    // if that parent also passes as a number.
    bits |= single && !obj_is_expression(single) && (obj_is_number(single) || obj_kind_has(single, TRAIT_OWN_VALUE_WIDGET)) ? 0x8u : 0;
    bits |= obj_label_slider(label, &other) ? 0x10u : 0;
    bits |= obj_label_button(label, &other) ? 0x20u : 0;
    return bits;
}

bool same_kind_data(FigObject* parsed, FigObject* live, int strict)
{
    // Labels need equal signatures and first parents that match by the same rules. The recursion
    // through seq_objects_match thus climbs a chain of labels until it reaches a parent that is no
    // label. A label without a parent matches nothing.
    if (obj_is_label(parsed)) {
        if (label_signature(parsed) != label_signature(live))
            return false;
        FigObject* a = parsed->parent_count > 0 ? parsed->parents[0] : nullptr;
        FigObject* b = live->parent_count > 0 ? live->parents[0] : nullptr;
        return a && b && seq_objects_match(a, b, strict);
    }
    // Sequence and macro buttons skip the script comparison and go on to the tests below.
    if (obj_is_button(parsed) && !obj_is_sequence_button(parsed) && !obj_is_macro_button(parsed))
        return same_stored_text(parsed, live, obj_get_button_script);
    if (obj_is_media(parsed))
        return same_stored_text(parsed, live, obj_get_media_file);
    if (obj_is_model3(parsed))
        return same_stored_text(parsed, live, obj_get_model3_file);
    if (obj_is_group(parsed))
        return obj_get_member_count(parsed) == obj_get_member_count(live);
    // Nothing more to compare for the other kinds: seq_objects_match has already checked state
    // bits, kind and parents before calling this.
    return true;
}

// The live objects by kind, in creation order, each list with the index of
// its first object that no pass has used yet: numbers of identical
// objects then bind in one step each, not in one walk of the figure each.
struct Candidates {
    std::vector<FigObject*> objects;
    // Moves forward only. That is sound because an object once used stays used for the whole
    // matching.
    size_t first_free = 0;
};

// The working state of one seq_match_stage call, passed by reference through its three passes.
struct MatchPass {
    Figure* fig;
    SeqBinding* b;
    // Starts with the objects outside the sequence and grows by each live object that gets bound,
    // so neither sort is offered to another number by construction.
    std::unordered_set<const FigObject*> used;  // the matching marks
    std::unordered_map<int32_t, Candidates> by_kind;
    std::vector<uint8_t> bound;                 // by number - 1: bound in this matching
    int32_t bound_count = 0;
};

// The identifiers the area's snapshot set aside: tried last, in their
// order, for numbers nothing else binds.
bool id_set_aside(const MatchPass& m, const FigObject* obj)
{
    const SequenceState* s = m.fig->sequence;
    // Identifier 0 means the object has none, so such an object is never set aside.
    for (int32_t i = 0; obj->id != 0 && i < s->area_identifier_count; ++i)
        if (s->area_identifiers[i] == obj->id)
            return true;
    return false;
}

void mark_used(MatchPass& m, FigObject* obj)
{
    m.used.insert(obj);
}

bool bind_by_construction(MatchPass& m, FigObject* parsed, int strict)
{
    // Binds the first free live object of the same kind, in creation order, that matches and is
    // not set aside. Creation order decides between identical objects.
    auto found = m.by_kind.find(parsed->kind);
    if (found == m.by_kind.end())
        return false;
    Candidates& c = found->second;
    // Passes over used objects at the front for good. Objects that merely fail to match stay ahead
    // of the index, since another number may want them: with A used, B not matching and C
    // matching, first_free stops at B and the loop below finds C.
    while (c.first_free < c.objects.size() && m.used.count(c.objects[c.first_free]))
        ++c.first_free;
    for (size_t i = c.first_free; i < c.objects.size(); ++i) {
        FigObject* live = c.objects[i];
        if (m.used.count(live) || id_set_aside(m, live) || !seq_objects_match(parsed, live, strict))
            continue;
        if (!seq_bind(m.fig, live, parsed, 1))
            return false;
        mark_used(m, live);
        return true;
    }
    return false;
}

bool bind_set_aside(MatchPass& m, FigObject* parsed)
{
    // Tries the identifiers in the order of the area's list and compares without the strict bits,
    // as this is the last chance for the number.
    const SequenceState* s = m.fig->sequence;
    for (int32_t i = 0; i < s->area_identifier_count; ++i) {
        FigObject* live = first_with_id(m.fig, s->area_identifiers[i]);
        if (!live || m.used.count(live) || !seq_objects_match(parsed, live, 0))
            continue;
        if (!seq_bind(m.fig, live, parsed, 1))
            return false;
        mark_used(m, live);
        return true;
    }
    return false;
}

// Binds the number unless this matching bound it already: by identifier,
// else by construction (pass 0 strictly, pass 1 not) or, in pass 2, among
// the identifiers set aside.
void match_number(MatchPass& m, int32_t n, int pass)
{
    if (m.bound[size_t(n - 1)])
        return;
    // Needs no null test: a successful parse leaves an object in every slot of number_array.
    FigObject* parsed = m.b->number_array[size_t(n - 1)];
    bool done = false;
    // An identifier bound earlier, for instance at a previous stage, brings back the same live
    // object without comparing its construction and without marking it as created.
    if (FigObject* live = seq_bind_known(m.fig, parsed)) {
        mark_used(m, live);
        done = true;
    } else {
        // Pass 0 compares strictly, pass 1 loosely, and pass 2 looks only among the identifiers
        // set aside.
        done = pass < 2 ? bind_by_construction(m, parsed, pass == 0) : bind_set_aside(m, parsed);
    }
    if (done) {
        m.bound[size_t(n - 1)] = 1;
        ++m.bound_count;
    }
}

bool all_bound(const SeqBinding* b)
{
    for (int32_t n = 1; n <= parsed_count(b); ++n)
        if (!b->numbers.count(n))
            return false;
    return true;
}

// The figure reads the first stage's text with the bound objects standing
// for their numbers: records of those numbers are skipped.
bool install_serial_map(Figure* fig, const SeqBinding* b)
{
    // Any map left on the figure is freed first, because the figure owns the array.
    mem_free(fig->serial_map);
    fig->serial_map = nullptr;
    fig->serial_map_count = 0;
    if (!b->numbers.empty()) {
        fig->serial_map = static_cast<SerialMapEntry*>(mem_alloc_zeroed(sizeof(SerialMapEntry) * b->numbers.size()));
        if (!fig->serial_map)
            return false;
        for (const auto& entry : b->numbers)
            fig->serial_map[fig->serial_map_count++] = {entry.first, entry.second};
    }
    // The mode is set even when no number is bound; the array is then null with a count of 0.
    fig->serial_map_mode = 1;
    return true;
}

void remove_serial_map(Figure* fig)
{
    mem_free(fig->serial_map);
    fig->serial_map = nullptr;
    fig->serial_map_count = 0;
    fig->serial_map_mode = 0;
}

void deselect_all(Figure* fig)
{
    fig_select_all(fig, 0, 0);
}

// Gives the live object the snapshot's references whose targets are bound.
void restore_references(SeqBinding* b, FigObject* live, FigObject* snapshot)
{
    // The old references go first, so one that the snapshot does not hold is gone after the
    // restore.
    obj_remove_references(live);
    for (int32_t i = 0; i < obj_reference_count(snapshot); ++i) {
        const ReferenceEntry& entry = obj_references(snapshot)[i];
        auto target = entry.target ? b->identifiers.find(entry.target->id) : b->identifiers.end();
        // Targets are looked up by identifier because the snapshot's entries point at the
        // snapshot's own objects. An entry without a target, with an unbound target or leading
        // back to the object itself is left out.
        if (target == b->identifiers.end() || target->second == live)
            continue;
        // A local copy, since obj_add_reference takes a pointer to the slot and the snapshot's
        // entry is const.
        int32_t slot = entry.slot;
        obj_add_reference(target->second, live, &slot);
    }
}

void refresh_layout(Figure* fig, FigObject* live)
{
    if (obj_is_text(live)) {
        txt_mark_dirty(fig, live);
        txt_update_layout(live, fig, 1);
    }
    // Asks the composite the object belongs to, so restoring a member also lays out the fraction
    // around it.
    if (live->composite && obj_is_fraction(live->composite))
        frac_layout(fig, live, 1);
}

FigObject* first_marked(Figure* fig, int32_t (*mark)(const FigObject*), int32_t number)
{
    for (FigObject* o = fig->objects->first; o; o = o->next)
        if (mark(o) == number)
            return o;
    return nullptr;
}

// A composite lets its members go, so that deleting it leaves them as
// objects of their own, deleted by their own marks.
void release_members(FigObject* composite)
{
    int32_t count = 0;
    // The loop runs over a copy of the member array, as unlinking changes the composite's
    // membership. The copy is freed below.
    FigObject** members = nullptr;
    if (!obj_copy_members(composite, &count, &members))
        return;
    for (int32_t i = 0; i < count; ++i)
        obj_unlink_member(members[i], composite);
    mem_free(members);
    obj_invalidate_cells(composite, 0);
    obj_invalidate(composite);
}

int delete_marked(Figure* fig, int32_t (*mark)(const FigObject*))
{
    // Only marks equal to the played sequence's number count, so objects marked by another
    // sequence stay, and nothing is deleted when none is played.
    const int32_t number = played_number(fig);
    if (!number || !fig->objects)
        return 0;
    // The maps hold plain pointers, so every object about to go is forgotten before the first
    // deletion.
    SeqBinding* b = seq_binding_if_any(fig);
    for (FigObject* o = fig->objects->first; o && b; o = o->next)
        if (mark(o) == number)
            seq_binding_forget(b, o);
    // Cleared up front, since either pointer could name an object deleted below.
    fig->pressed_object = nullptr;
    fig->hover_object = nullptr;
    // The search starts again from the head after each deletion, so no pointer into the list is
    // kept across obj_delete.
    while (FigObject* obj = first_marked(fig, mark, number)) {
        if (obj_is_composite(obj))
            release_members(obj);
        // Stopping on a failure is needed for the loop to end: the object would still carry its
        // mark and be found again. Objects deleted so far stay deleted.
        if (!obj_delete(fig->objects, &obj, fig_forget_object, fig))
            return 0;
    }
    return 1;
}

// The mark set by seq_bind when asked to, by seq_mark_created, and by seq_match_stage on objects
// it could not use.
int32_t created_mark(const FigObject* obj)
{
    return obj_sequence_mark(obj);
}

// The mark seq_apply_stage_text sets on the objects it read from the stage text.
int32_t brought_mark(const FigObject* obj)
{
    return obj_sequence_brought(obj);
}

}  // namespace

// ---- Parsed stage text ---------------------------------------------------------------------

int seq_parse_stage_text(Figure* fig, const char* text)
{
    SeqBinding* b = seq_binding(fig);
    if (!b || !text)
        return 0;
    // Pointers to parsed objects obtained before this call must not be used after it. A null text
    // returns above and leaves the previous parse alone.
    seq_binding_free_parsed(b);
    b->parsed = obj_list_new();
    if (!b->parsed)
        return 0;
    fig_install_callbacks(fig, b->parsed);
    bool ok = io_read_figure_list(text, static_cast<int32_t>(std::strlen(text)), b->parsed, fig, 0) != 0;
    const int32_t count = ok ? b->parsed->count : 0;
    b->number_array.assign(static_cast<size_t>(count), nullptr);
    for (FigObject* o = ok ? b->parsed->first : nullptr; o; o = o->next) {
        int32_t n = o->details->text_number;
        // Each number must lie in 1 to count and be new. As there are exactly count objects,
        // passing this test for all of them fills every slot: with three objects, 2, 3, 1 passes,
        // 1, 1, 3 stops at the repeated 1, and 1, 2, 4 stops at 4.
        ok = n >= 1 && n <= count && !b->number_array[static_cast<size_t>(n - 1)];
        if (!ok)
            break;
        b->number_array[static_cast<size_t>(n - 1)] = o;
    }
    if (!ok)
        seq_binding_free_parsed(b);
    return ok ? 1 : 0;
}

int32_t seq_parsed_count(const Figure* fig)
{
    return parsed_count(seq_binding_if_any(fig));
}

FigObject* seq_parsed_object(const Figure* fig, int32_t number)
{
    const SeqBinding* b = seq_binding_if_any(fig);
    return valid_number(b, number) ? b->number_array[static_cast<size_t>(number - 1)] : nullptr;
}

// ---- Maps ------------------------------------------------------------------------------------

FigObject* seq_find_object(Figure* fig, int32_t number, int* parsed_out)
{
    if (parsed_out)
        *parsed_out = 0;
    SeqBinding* b = seq_binding_if_any(fig);
    if (!b || number <= 0)
        return nullptr;
    // A bound live object comes before the parsed one. parsed_out is 1 only for the fallback,
    // which tells the caller that the object is not in the figure.
    auto bound = b->numbers.find(number);
    if (bound != b->numbers.end())
        return bound->second;
    FigObject* parsed = seq_parsed_object(fig, number);
    if (parsed && parsed_out)
        *parsed_out = 1;
    return parsed;
}

int seq_bind(Figure* fig, FigObject* live, FigObject* parsed, int mark)
{
    SeqBinding* b = seq_binding_if_any(fig);
    if (!b || !live || !parsed || !valid_number(b, parsed->details->text_number))
        return 0;
    // Binding a number or identifier again replaces the earlier live object.
    b->numbers[parsed->details->text_number] = live;
    // Identifier 0 stands for none and would make unrelated objects share one entry.
    if (parsed->id != 0)
        b->identifiers[parsed->id] = live;
    const int32_t number = played_number(fig);
    // Objects flagged as bound keep no created mark from here, so seq_delete_created does not
    // remove what was there when the sequence was prepared.
    if (mark && number && !seq_is_bound(live) && !obj_set_sequence_mark(live, number))
        return 0;
    return 1;
}

FigObject* seq_bind_known(Figure* fig, FigObject* parsed)
{
    SeqBinding* b = seq_binding_if_any(fig);
    if (!b || !parsed || parsed->id == 0 || !valid_number(b, parsed->details->text_number))
        return nullptr;
    auto known = b->identifiers.find(parsed->id);
    if (known == b->identifiers.end())
        return nullptr;
    FigObject* live = known->second;
    // Binds with mark 0: the object was met before, and finding it again does not make it newly
    // created.
    return seq_bind(fig, live, parsed, 0) ? live : nullptr;
}

int seq_reset_maps(Figure* fig, int both)
{
    SeqBinding* b = seq_binding(fig);
    if (!b)
        return 0;
    // With both at 0 the identifiers survive, which is how the next stage finds the same live
    // objects again through seq_bind_known.
    b->numbers.clear();
    if (both) {
        b->identifiers.clear();
        b->identifier_list.clear();
        // A new sequence binds its own objects.
        for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o; o = o->next)
            obj_set_sequence_bound(o, 0);
    }
    return 1;
}

int seq_bind_by_identifier(Figure* fig)
{
    SeqBinding* b = seq_binding_if_any(fig);
    if (!b)
        return 0;
    // The first live object of each identifier, found in one walk.
    std::unordered_map<int32_t, FigObject*> first_by_id;
    // emplace leaves an existing entry alone, so of two objects with identifier 7 the earlier in
    // the list is kept.
    for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o; o = o->next)
        if (o->id != 0)
            first_by_id.emplace(o->id, o);
    for (int32_t n = 1; n <= parsed_count(b); ++n) {
        FigObject* parsed = b->number_array[static_cast<size_t>(n - 1)];
        auto found = parsed->id != 0 ? first_by_id.find(parsed->id) : first_by_id.end();
        FigObject* live = found != first_by_id.end() ? found->second : nullptr;
        // A macro binds regardless of layers, as does an object without a positive layer; any
        // other must pass the layer test. Numbers failing this stay unbound, and the function
        // still returns 1.
        if (live && (obj_is_macro(live) || !has_positive_layer(live) || fig_object_on_layer_with_flags(fig, live, 0)))
            seq_bind(fig, live, parsed, 0);
    }
    return 1;
}

int seq_bind_first_stage(Figure* fig)
{
    const SequenceState* s = fig ? fig->sequence : nullptr;
    if (!s || s->stage_count < 1 || !s->stages[0].text)
        return 0;
    // The order matters: binding needs the parsed numbers, and listing the outside objects needs
    // the bound ones. The first step that fails stops the rest.
    return seq_parse_stage_text(fig, s->stages[0].text) && seq_bind_by_identifier(fig) &&
                   seq_list_outside_objects(fig)
               ? 1
               : 0;
}

int seq_list_identifier_objects(Figure* fig)
{
    SeqBinding* b = seq_binding_if_any(fig);
    if (!b)
        return 0;
    // A copy of the identifiers known at this moment. Those bound later do not enter it, so
    // seq_apply_stage_text can tell objects known beforehand from those the text brings.
    b->identifier_list.clear();
    for (const auto& entry : b->identifiers)
        b->identifier_list.push_back(entry.first);
    return 1;
}

int seq_list_outside_objects(Figure* fig)
{
    SeqBinding* b = seq_binding_if_any(fig);
    if (!b || !fig->sequence->area_objects || !fig->objects)
        return 0;
    // Marks left by an earlier preparation name no object of this one.
    for (FigObject* o = fig->objects->first; o; o = o->next)
        obj_set_sequence_bound(o, 0);
    for (const auto& entry : b->numbers)
        if (!obj_set_sequence_bound(entry.second, 1))
            return 0;
    PtrArray* outside = fig->sequence->area_objects;
    // Empties the array but keeps its storage; it merely refers to the objects.
    outside->count = 0;
    // Whatever is not bound lies outside the sequence; seq_match_stage marks these objects used,
    // so they are not candidates by construction.
    for (FigObject* o = fig->objects->first; o; o = o->next)
        if (!seq_is_bound(o) && ptr_array_push(outside, o) != 0)
            return 0;
    return 1;
}

int seq_apply_stage_text(Figure* fig)
{
    SeqBinding* b = seq_binding_if_any(fig);
    const SequenceState* s = fig ? fig->sequence : nullptr;
    if (!b || !s || s->stage_count < 1 || !s->stages[0].text || !b->parsed || !fig->objects)
        return 0;
    fig_activate_tool(nullptr, fig, TOOL_CMD_POINTER);
    const char* text = s->stages[0].text;
    FigureReadOptions options = {};
    // The map must be in place before the read, or the records of numbers already bound would be
    // read as new objects.
    bool ok = install_serial_map(fig, b) &&
              io_read_figure(fig, static_cast<int32_t>(std::strlen(text)), text, &options) != 0;
    // The name and the serial map are released before the result is tested, so a failed read does
    // not leave the map active for later reads.
    mem_free(options.name_out);
    remove_serial_map(fig);
    if (!ok)
        return 0;
    deselect_all(fig);
    // Flagging the objects bound beforehand lets the loop below recognise the newly read ones:
    // they have a text number and no bound flag.
    for (const auto& entry : b->numbers)
        obj_set_sequence_bound(entry.second, 1);
    const int32_t number = played_number(fig);
    for (FigObject* o = fig->objects->first; o; o = o->next) {
        const int32_t n = o->details->text_number;
        if (n <= 0 || seq_is_bound(o))
            continue;
        obj_set_sequence_bound(o, 1);
        FigObject* parsed = seq_parsed_object(fig, n);
        if (!parsed)
            continue;
        // Binds without the created mark; the brought mark below is the one that leads to deletion
        // by seq_delete_stage_objects.
        seq_bind(fig, o, parsed, 0);
        // Read now, so brought in by the text: one without an identifier
        // too, or stopping would leave it behind.
        if (parsed->id == 0 || !listed(b->identifier_list, parsed->id))
            obj_set_sequence_brought(o, number);
    }
    // 0 here means a number is still without a live object; the objects already read stay in the
    // figure.
    return all_bound(b) ? 1 : 0;
}

// ---- Matching --------------------------------------------------------------------------------

int seq_match_stage(Figure* fig)
{
    SeqBinding* b = seq_binding_if_any(fig);
    if (!b || !b->parsed || !fig->objects)
        return 0;
    MatchPass m{fig, b, {}, {}, std::vector<uint8_t>(size_t(parsed_count(b)), 0)};
    m.used.reserve(size_t(fig->objects->count));
    const PtrArray* outside = fig->sequence->area_objects;
    for (int32_t i = 0; i < ptr_array_count(outside); ++i)
        mark_used(m, static_cast<FigObject*>(outside->items[i]));
    // Only the numbers start afresh. The identifiers are kept, so objects met at earlier stages
    // are recognised first.
    b->numbers.clear();
    for (FigObject* o = fig->objects->first; o; o = o->next)
        if (!m.used.count(o))
            m.by_kind[o->kind].objects.push_back(o);
    // Each pass covers all numbers before the next begins, so strict matches choose first. If one
    // live object fits number 2 strictly and number 1 only loosely, pass 0 gives it to 2, and 1
    // looks for another in pass 1.
    for (int pass = 0; pass < 3; ++pass)
        for (int32_t n = 1; n <= parsed_count(b); ++n)
            match_number(m, n, pass);
    if (m.bound_count == parsed_count(b))
        return 1;
    // When a number stays unbound, the live objects that were neither used nor flagged as bound
    // get the created mark, so seq_delete_created removes them too.
    const int32_t number = played_number(fig);
    for (FigObject* o = fig->objects->first; o && number; o = o->next)
        if (!m.used.count(o) && !seq_is_bound(o))
            obj_set_sequence_mark(o, number);
    return 0;
}

bool seq_objects_match(FigObject* parsed, FigObject* live, int strict)
{
    if (!parsed || !live)
        return false;
    if (strict && (parsed->state & kStrictBits) != (live->state & kStrictBits))
        return false;
    if ((parsed->state & kMatchedBits) != (live->state & kMatchedBits) || parsed->kind != live->kind)
        return false;
    // Parents are compared by position and by kind only, not by identity. A parsed object without
    // parents sets no condition on the live one's parents.
    if (parsed->parent_count > 0) {
        if (parsed->parent_count != live->parent_count)
            return false;
        for (int32_t i = 0; i < parsed->parent_count; ++i)
            if (!parsed->parents[i] || !live->parents[i] || parsed->parents[i]->kind != live->parents[i]->kind)
                return false;
    }
    return same_kind_data(parsed, live, strict);
}

// Reads the flag kept on the object, not the maps. seq_bind does not set it, so an object bound
// while matching a stage can still answer false here.
bool seq_is_bound(const FigObject* obj)
{
    return obj_sequence_bound(obj) == 1;
}

int seq_mark_created(Figure* fig, FigObject* obj)
{
    const int32_t number = played_number(fig);
    return obj && number && obj_set_sequence_mark(obj, number) ? 1 : 0;
}

// ---- Snapshots -------------------------------------------------------------------------------

ObjectList* seq_snapshot_objects(Figure* fig)
{
    SeqBinding* b = seq_binding_if_any(fig);
    const SequenceState* s = fig ? fig->sequence : nullptr;
    if (!b || !s || s->stage_count < 1 || !s->stages[0].text)
        return nullptr;
    // The text is read into a list of its own, independent of the binding's parsed list. On
    // success the caller owns it.
    ObjectList* list = obj_list_new();
    if (!list)
        return nullptr;
    fig_install_callbacks(fig, list);
    const char* text = s->stages[0].text;
    bool ok = io_read_figure_list(text, static_cast<int32_t>(std::strlen(text)), list, fig, 0) != 0;
    for (FigObject* o = ok ? list->first : nullptr; o && ok; o = o->next) {
        auto live = o->id != 0 ? b->identifiers.find(o->id) : b->identifiers.end();
        // An object whose identifier is not bound keeps the data the text gave it.
        if (live == b->identifiers.end())
            continue;
        // The arguments are swapped on purpose: the snapshot object is the one written and the
        // live object the source, so data flows from the figure into the snapshot.
        ok = seq_restore_object(fig, o, live->second) != 0;
    }
    if (!ok)
        obj_list_free(&list);
    return list;
}

int seq_restore_object(Figure* fig, FigObject* live, FigObject* snapshot)
{
    if (!fig || !live || !snapshot || live->kind != snapshot->kind)
        return 0;
    // The source is computed first, so that the copy takes up-to-date data.
    obj_recompute(snapshot);
    if (!obj_copy_data(live, snapshot, 1, 0, 0, 0))
        return 0;
    const uint32_t wanted = snapshot->state & kRestoredBits;
    // Objects in the figure's own list change their flags through the figure, first setting the
    // wanted bits and then clearing the other restorable ones. With only the masked bit wanted,
    // the first call sets it and the second clears the remaining four. Objects in other lists,
    // such as a snapshot being filled, have the bits written directly.
    if (live->list == fig->objects) {
        fig_set_object_flags(fig, live, 1, wanted);
        fig_set_object_flags(fig, live, 0, kRestoredBits & ~wanted);
        obj_invalidate(live);
    } else {
        live->state = (live->state & ~kRestoredBits) | wanted;
    }
    return 1;
}

int seq_restore_snapshot(Figure* fig, ObjectList* snapshot)
{
    SeqBinding* b = seq_binding_if_any(fig);
    if (!b || !snapshot || !played_number(fig))
        return 0;
    bool all = true;
    std::vector<FigObject*> restored;
    for (FigObject* o = snapshot->first; o; o = o->next) {
        auto live = o->id != 0 ? b->identifiers.find(o->id) : b->identifiers.end();
        if (live == b->identifiers.end())
            continue;
        if (!seq_restore_object(fig, live->second, o)) {
            // One failure does not stop the others; it only makes the final result 0.
            all = false;
            continue;
        }
        restore_references(b, live->second, o);
        restored.push_back(live->second);
    }
    // Layout waits until every object has its data and references back, so no text is laid out
    // from values still to be restored. The snapshot itself is left to the caller.
    for (FigObject* live : restored)
        refresh_layout(fig, live);
    return all ? 1 : 0;
}

// ---- Deleting --------------------------------------------------------------------------------

int seq_delete_created(Figure* fig)
{
    return fig ? delete_marked(fig, created_mark) : 0;
}

int seq_delete_stage_objects(Figure* fig)
{
    return fig ? delete_marked(fig, brought_mark) : 0;
}

// ---- Area ------------------------------------------------------------------------------------

int seq_select_area_objects(Figure* fig, int32_t option)
{
    if (!fig || !fig->sequence)
        return 0;
    deselect_all(fig);
    PickQuery query = {};
    query.rect = fig->sequence->area;
    query.mode = option;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** picked = nullptr;
    if (!fig_pick_objects(fig, &query, &count, &picked, 0))
        return 0;
    for (int32_t i = 0; i < count; ++i)
        fig_select_object(fig, picked[i], 1);
    mem_free(picked);
    if (count > 0)
        return 1;
    // An empty area is a success except during a capture, where at least one object must have been
    // selected.
    return seq_is_capturing(fig) ? 0 : 1;
}

// ---- Reading ---------------------------------------------------------------------------------

void seq_hook_tie_sequence_marks(Figure* fig, FigObject* const* objects, int32_t count)
{
    // The figure is only tested for being present; the renumbering works on the objects just read.
    if (fig && objects)
        seq_renumber_after_read(objects, count);
}
