/*
 * Ties the REF runs in a text's tree to the objects the text refers to. A run names its object by
 * a slot, which the text object's reference list turns into a target; a slot without a target is
 * dangling. Values go from the target into the runs, and resolving a tree later formats what the
 * runs hold without asking the targets, so a refresh has to come first. The pointer's marks also
 * live in the runs of the cached tree, where one function sets them, another reads them and a
 * third clears them.
 */
#include "objects/text_reference.h"

#include <cstring>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/graph.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/text_host.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/value_text.h"

namespace {

// Filters the runs for the loops below: null for a run of another tag, without data, or whose
// reference is detached, so callers skip all three with one test.
RtfReference* live_reference(const TextRun* run)
{
    if (run->tag != rtf_tags[RTF_REF])
        return nullptr;
    RtfReference* ref = static_cast<RtfReference*>(rtf_run_data(run));
    return ref && !ref->detached ? ref : nullptr;
}

// Searches by the slot number, not by position in the list, so an entry's index must not be used
// as its slot. Null means that the slot is not listed or that its entry has no target.
FigObject* target_of_slot(const FigObject* obj, int32_t slot)
{
    for (int32_t i = 0; i < obj_reference_count(obj); ++i)
        if (obj_references(obj)[i].slot == slot)
            return obj_references(obj)[i].target;
    return nullptr;
}

// The REF runs of the tree, last start first (equal starts keep their
// order); null when there are none.
RunList* references_from_last(const TextTree* tree)
{
    RunList* runs = rtf_find_runs(tree, rtf_tags[RTF_REF]);
    if (runs)
        rtf_sort_runs(runs, 0);
    return runs;
}

// Builds the record that a REF run stores. A zone's own number goes before the object's number
// value; when neither can be read, or no decimals are known, the kind stays undefined, while the
// boolean, localisation and unit flags are still filled in.
ValueText value_of(FigObject* obj, FigObject* target)
{
    ValueText v{};
    v.kind = VALUE_TEXT_UNDEFINED;
    NumberValue n{};
    int32_t decimals = 0;
    const NumberValue* zone = obj_zone_number(target);
    const bool read = zone ? (n = *zone, true) : obj_get_number_value(target, &n) == 1;
    if (read && txt_reference_decimals(&decimals, target)) {
        // Only ordinary and infinite numbers keep their status as the kind; every other status is
        // shown as undefined, though value, dimension and unit are copied all the same.
        v.kind = n.status == NUMBER_ORDINARY || n.status == NUMBER_INFINITE ? n.status : VALUE_TEXT_UNDEFINED;
        v.value = n.value;
        v.dimension = n.dimension;
        v.decimals = decimals;
        v.unit = n.value_type == NUMBER_DEGREES ? VALUE_UNIT_DEGREES
                 : n.value_type == NUMBER_RADIANS ? VALUE_UNIT_RADIANS
                 : n.value_type == NUMBER_PI      ? VALUE_UNIT_PI
                                                  : VALUE_UNIT_LENGTH;
    }
    v.boolean = obj_is_boolean(target) ? 1 : 0;
    // The composite is read only for a fraction term. A term of a fraction zone is formatted
    // without localisation, every other text with it.
    FigObject* fraction = obj_is_fraction_term(obj) ? obj->composite : nullptr;
    v.localize = fraction && obj_is_fraction_zone(fraction) ? 0 : 1;
    v.show_unit = 1;
    return v;
}

// The tools under which the reference under the pointer is marked: the
// pointer, the text and value tools, the calculator and a construction
// under way.
bool marks_hovered_references(Figure* fig)
{
    const int32_t tool = fig->current_tool;
    return tool == TOOL_CMD_POINTER || (tool >= TOOL_CMD_TEXT && tool <= TOOL_CMD_FREE_VALUE_LAST) ||
           tool == TOOL_CMD_CALCULATOR || fig_tool_is_running(fig);
}

}  // namespace

// Turns the point into pixels relative to the text's box, asks the host for the character there
// and looks for the live REF run covering it. The output is cleared before the checks, so callers
// may ignore the answer and test the pointer alone.
int txt_reference_at(Figure* fig, FigObject* obj, const Vec2* point, FigObject** out)
{
    if (out)
        *out = nullptr;
    TextData* t = obj_text_data(obj);
    if (!fig || !t || !point || !out)
        return 0;
    if (obj_reference_count(obj) == 0)
        return 1;
    // The box is read from the laid-out text, so the layout must come before txt_screen_box.
    txt_layout(obj, fig);
    double box[4];
    if (!txt_screen_box(fig, obj, box))
        return 0;
    double at[2];
    if (!fig_world_to_screen(fig, &at[0], 'x', point->x) || !fig_world_to_screen(fig, &at[1], 'y', point->y))
        return 0;
    at[0] -= box[0];
    at[1] -= box[1];
    if (obj_is_text_zone(obj))
        return 1;
    const TextEditHost* host = fig->text_host;
    TextTree* tree = txt_get_tree(fig, obj);
    if (!tree)
        return 0;
    if (!host || !host->index_at) {
        // Without the host's character positions only a text of one
        // reference can tell which it shows.
        *out = obj_reference_count(obj) == 1 ? obj_references(obj)[0].target : nullptr;
        return 1;
    }
    // The layout block is needed only while the host looks up the position; it is filled just
    // before the call and freed right after, so it does not stay on the cached tree.
    txt_fill_layout(obj, tree, fig, nullptr);
    int32_t index = host->index_at(host->user, box, tree, at);
    txt_free_layout(tree);
    // A negative answer counts as the first character, so it finds a reference that starts the
    // text.
    if (index < 0)
        index = 0;
    for (TextRun* run = tree->runs; run; run = run->next) {
        RtfReference* ref = live_reference(run);
        // The end is exclusive: a run with start 4 and length 1 is hit by index 4 but not by 5.
        if (!ref || index < run->start || index >= run->start + run->length)
            continue;
        *out = target_of_slot(obj, ref->slot);
        // The marks are set in the cached tree and nothing here removes earlier ones;
        // txt_clear_reference_marks does that. A run whose slot has no target is not marked.
        if (*out && marks_hovered_references(fig)) {
            ref->hovered = 1;
            ref->highlighted = 1;
        }
        return 1;
    }
    return 1;
}

FigObject* txt_reference_at_point(const Vec2* point, Figure* fig, FigObject* text)
{
    if (!point || !fig || !text || !obj_is_text(text) || obj_is_mcq_answer(text) ||
        fig_object_pick_blocked(text, fig))
        return nullptr;
    // A label of an expression answers at once, without looking at where the point lies in the
    // text.
    FigObject* expression = nullptr;
    if (obj_label_expression(text, &expression))
        return expression;
    FigObject* shown = nullptr;
    txt_reference_at(fig, text, point, &shown);
    return shown;
}

// Several runs may show the same slot, so the scan goes on after a match and each run gets its own
// copy of the record.
int32_t rtf_update_reference_values(TextTree* tree, int32_t slot, const ValueText* value)
{
    if (!tree || !value)
        return 0;
    int32_t written = 0;
    for (TextRun* run = tree->runs; run; run = run->next) {
        RtfReference* ref = live_reference(run);
        if (ref && ref->slot == slot) {
            ref->value = *value;
            ++written;
        }
    }
    return written;
}

// Works on a clone, so the given tree keeps its placeholders. One value that cannot be formatted
// or inserted ends the loop, and the whole copy is freed rather than returned half resolved.
TextTree* rtf_clone_resolved(const TextTree* tree)
{
    TextTree* copy = tree ? rtf_clone(tree) : nullptr;
    RunList* runs = copy ? references_from_last(copy) : nullptr;
    bool ok = copy != nullptr;
    for (int32_t i = runs ? runs->count - 1 : -1; ok && i >= 0; --i) {
        TextRun* run = rtf_run_list_at(runs, i);
        const RtfReference* ref = live_reference(run);
        if (!ref || run->length < 0)
            continue;
        // Localisation is switched off in a local copy, which leaves the value stored in the run
        // as it was.
        ValueText value = ref->value;
        value.localize = 0;
        char* text = val_format_text(&value);
        const int32_t inserted = text ? rtf_replace_range(copy, run->start, run->length, text) : -1;
        ok = inserted >= 0;
        if (ok)
            run->length = inserted;
        // The run is stretched over the inserted text before this: a placeholder of length 1
        // replaced by "12.5" gives a run of length 4.
        mem_free(text);
    }
    rtf_free_run_list(runs);
    if (!ok)
        rtf_free(copy);
    return ok ? copy : nullptr;
}

int txt_reference_decimals(int32_t* out, FigObject* obj)
{
    if (!out)
        return 0;
    *out = 0;
    // The order of the cases matters, since the first that fits decides. A zone without a number
    // answers 7, and the text of a fraction bar succeeds with the 0 already stored.
    if (obj_is_text_zone(obj)) {
        const NumberValue* n = obj_zone_number(obj);
        *out = n ? n->decimals : 7;
        return 1;
    }
    if (obj_is_fraction_bar_text(obj))
        return 1;
    // A slider shows its value itself, at full precision.
    if (obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET)) {
        *out = 7;
        return 1;
    }
    NumberValue* n = obj_number_value(obj);
    if (!n)
        return 0;
    const int32_t subtype = obj_get_build_subtype(obj);
    // For built numbers the stored count is used only for subtypes in this range, which relies on
    // the order of the constants: 3 stays 3 and a negative count becomes 7. Other built numbers
    // show 1 decimal whatever is stored.
    if (obj_is_built_number(obj))
        *out = subtype >= SUB_X_COORDINATE && subtype <= SUB_NUMBER_COPY ? (n->decimals >= 0 ? n->decimals : 7) : 1;
    else
        *out = n->decimals;
    return 1;
}

int txt_refresh_reference_values(FigObject* obj, TextTree* tree)
{
    if (!obj || !tree)
        return 0;
    for (int32_t i = 0; i < obj_reference_count(obj); ++i) {
        FigObject* target = obj_references(obj)[i].target;
        // Skipped entries leave their runs with the value they already had, and the function still
        // answers 1.
        if (!target || obj_is_expression(target) || (!obj_number_value(target) && !obj_is_text_zone(target)))
            continue;
        const ValueText value = value_of(obj, target);
        rtf_update_reference_values(tree, obj_references(obj)[i].slot, &value);
    }
    return 1;
}

// Takes out one dangling reference at a time and then searches again, because each removal frees
// runs and changes the text. The markup is written once, after the last removal.
int txt_drop_dangling_references(TextTree* tree, FigObject* obj)
{
    if (!tree || !obj)
        return 0;
    RunList* runs = references_from_last(tree);
    bool removed = false;
    for (int32_t i = runs ? runs->count - 1 : -1; i >= 0; --i) {
        TextRun* run = rtf_run_list_at(runs, i);
        const RtfReference* ref = live_reference(run);
        if (!ref || target_of_slot(obj, ref->slot))
            continue;
        // Start and length are copied out first because the run is freed by the next calls. A run
        // without length still gives up one character, its placeholder.
        const int32_t start = run->start;
        const int32_t length = run->length > 0 ? run->length : 1;
        rtf_remove_runs_at(tree, rtf_tags[RTF_REF], start);
        rtf_delete_range(tree, start, length);
        // A denominator gone leaves its numerator without the slash.
        const char* text = tree->text ? tree->text : "";
        // Example: in "-/-" the denominator at 2 is removed, which leaves "-/"; the two characters
        // before 2 match, so the slash at 1 goes too and "-" remains. The length test keeps the
        // comparison inside the text.
        if (start >= 2 && static_cast<int32_t>(std::strlen(text)) >= start && std::strncmp(text + start - 2, "-/", 2) == 0)
            rtf_delete_range(tree, start - 1, 1);
        removed = true;
        // The list held runs that are freed now: find the rest afresh.
        rtf_free_run_list(runs);
        runs = references_from_last(tree);
        // The loop's decrement follows, so the search resumes at the last entry of the new list,
        // or ends when no runs are left.
        i = runs ? runs->count : 0;
    }
    rtf_free_run_list(runs);
    if (removed && obj_is_answer_text(obj) && (!tree->text || !*tree->text))
        rtf_set_text(tree, "               ");
    // The tree already is what the new markup reads as: it stays the cache.
    TextData* t = obj_text_data(obj);
    char* markup = nullptr;
    // The markup is assigned directly because txt_store_tree would mark the text dirty and have
    // its tree read again.
    if (removed && t && rtf_write(tree, &markup) && str_assign(&t->content, markup))
        obj_mark_changed(obj);
    mem_free(markup);
    return removed ? 1 : 0;
}

FigObject* txt_hovered_reference(Figure* fig, FigObject* obj)
{
    const TextData* t = obj_text_data(obj);
    // Marks exist only in a parsed tree, so a text without one is not parsed here; it has nothing
    // hovered.
    if (!fig || !t || !t->tree)
        return nullptr;
    for (TextRun* run = t->tree->runs; run; run = run->next) {
        const RtfReference* ref = live_reference(run);
        if (ref && ref->hovered)
            return target_of_slot(obj, ref->slot);
    }
    return nullptr;
}

void txt_clear_reference_marks(Figure* fig)
{
    if (!fig || !fig->objects)
        return;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        const TextData* t = obj_reference_count(obj) > 0 ? obj_text_data(obj) : nullptr;
        for (TextRun* run = t && t->tree ? t->tree->runs : nullptr; run; run = run->next) {
            if (RtfReference* ref = live_reference(run))
                ref->hovered = ref->highlighted = 0;
        }
    }
}

namespace {

// The number shown by the denominator of the fraction whose numerator
// shows the number; null when there is none.
FigObject* denominator_number_of(FigObject* numerator_number)
{
    // The first referrer that is a numerator decides, and later ones are not looked at. The number
    // labelled by the denominator is preferred to the denominator's first reference.
    for (int32_t i = 0; i < obj_referrer_count(numerator_number); ++i) {
        FigObject* text = obj_referrer_at(i, numerator_number);
        if (obj_is_fraction_numerator(text) != 1)
            continue;
        FigObject* denominator = obj_get_fraction_denominator(obj_get_fraction(text));
        FigObject* number = nullptr;
        if (denominator && obj_label_number(denominator, &number) && number)
            return number;
        return obj_reference_at(0, denominator);
    }
    return nullptr;
}

// With a run at 0 of length 1, the text needs at least 3 characters and a live reference to the
// target starting at 2, as in "-/-".
bool followed_by_reference(const TextTree* tree, const TextRun* run, const FigObject* obj, const FigObject* target)
{
    const int32_t at = run->start + run->length;
    if (!tree->text || txt_char_count(tree) < at + 2)
        return false;
    for (TextRun* other = tree->runs; other; other = other->next) {
        const RtfReference* ref = live_reference(other);
        if (ref && other->start == at + 1 && target_of_slot(obj, ref->slot) == target)
            return true;
    }
    return false;
}

// For a run starting at 4, "/-" goes in at 5 and the new reference starts at 6, on the inserted
// dash.
bool add_denominator_after(TextTree* tree, TextRun* run, int32_t slot)
{
    const int32_t at = run->start + 1;
    if (rtf_replace_range(tree, at, 0, "/-") != 2)
        return false;
    run->length = 1;  // the inserted characters are no part of the placeholder
    return rtf_add_reference(tree, at + 1, slot) != nullptr;
}

}  // namespace

int txt_replace_reference_target(FigObject* obj, Figure* fig, FigObject* old_target, FigObject* new_target,
                                 int add_denominator)
{
    if (!obj || !fig || !old_target || !new_target || !obj_text_data(obj))
        return 0;
    // All edits go to a clone, so a failure part-way leaves the cached tree and the markup as they
    // were.
    TextTree* tree = txt_tree_clone(txt_get_tree(fig, obj));
    RunList* runs = tree ? rtf_find_runs(tree, rtf_tags[RTF_REF]) : nullptr;
    if (!runs) {
        rtf_free(tree);
        return 0;
    }
    rtf_sort_runs(runs, 0);
    FigObject* denominator = add_denominator ? denominator_number_of(new_target) : nullptr;
    int32_t denominator_slot = -1;
    const int added = denominator ? obj_add_reference(denominator, obj, &denominator_slot) : REF_INVALID;
    const bool adding = added <= REF_ADDED && denominator_slot > 0;
    int result = 1;
    bool matched = false;
    // When a denominator was asked for but cannot be referred to, the loop does not run at all:
    // nothing matches, nothing is stored and the answer stays 1.
    for (int32_t i = runs->count - 1; i >= 0 && !(add_denominator && !adding); --i) {
        TextRun* run = rtf_run_list_at(runs, i);
        const RtfReference* ref = live_reference(run);
        if (!ref || target_of_slot(obj, ref->slot) != old_target)
            continue;
        // The slot keeps its number and only its target changes, so the run itself needs no edit.
        // With equal targets there is nothing to redirect and only the denominator may be added.
        if (old_target != new_target && !obj_retarget_reference(new_target, ref->slot, obj)) {
            result = 0;
            break;
        }
        matched = true;
        if (adding && !followed_by_reference(tree, run, obj, denominator) &&
            !add_denominator_after(tree, run, denominator_slot)) {
            result = 0;
            break;
        }
    }
    rtf_free_run_list(runs);
    // A denominator reference added above that no run came to use is taken back; one that existed
    // before is kept.
    if (added == REF_ADDED && !matched)
        obj_remove_reference(obj, denominator);
    if (result && matched) {
        // The runs of the clone do not hold the new target's value yet, so they are refreshed
        // before the tree is written back and laid out.
        txt_refresh_reference_values(obj, tree);
        result = txt_store_tree(fig, obj, tree);
        if (result)
            txt_layout(obj, fig);
    }
    rtf_free(tree);
    return result;
}
