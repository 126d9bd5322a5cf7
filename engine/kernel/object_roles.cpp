/*
 * Tells what role an object plays by combining kind tests with its parents and references. The
 * label tests share one path: the out pointer is cleared, a parent or reference is picked and
 * checked, and answer stores it and yields the result, so a test that fails leaves null behind.
 * Broader questions, such as whether text shows or whose script answers a click, are put together
 * from these tests, often with a null out pointer. Dissolving fractions is the part that changes
 * the figure: it walks from a number to the numbers built on it and marks the fractions that show
 * them.
 */
#include "kernel/object_roles.h"

#include "kernel/dispatch.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

// Null stands for a missing object as well as for none or several parents, and callers pass it
// straight on to the kind tests.
FigObject* sole_parent(const FigObject* obj)
{
    return obj && obj->parent_count == 1 ? obj->parents[0] : nullptr;
}

// Returning whether found is set lets a test end in this call, so that storing and succeeding
// happen together; a null out just asks yes or no.
bool answer(FigObject** out, FigObject* found)
{
    if (out)
        *out = found;
    return found != nullptr;
}

void clear_out(FigObject** out)
{
    if (out)
        *out = nullptr;
}

}  // namespace

bool obj_is_label_number_like(FigObject* obj)
{
    return obj_is_number(obj) && !obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET);
}

bool obj_label_number(FigObject* label, FigObject** out_number)
{
    clear_out(out_number);
    FigObject* parent = obj_is_label(label) ? sole_parent(label) : nullptr;
    return obj_is_free_number(parent) && answer(out_number, parent);
}

bool obj_macro_text_number(FigObject* text, FigObject** out_number)
{
    clear_out(out_number);
    // The count is tested first because the first reference is read below without another check.
    if (!obj_is_macro_text(text) || obj_reference_count(text) != 1 || !obj_references(text))
        return false;
    FigObject* target = obj_references(text)[0].target;
    return obj_is_macro_number(target) && answer(out_number, target);
}

bool obj_label_last_number(FigObject* label, FigObject** out_number)
{
    clear_out(out_number);
    if (!obj_is_label(label) || label->parent_count < 1)
        return false;
    FigObject* last = label->parents[label->parent_count - 1];
    // A sole parent that is number-like but no free number passes too, so this test alone does not
    // mean several parents; obj_label_shows_value checks the count again.
    if (!obj_is_label_number_like(last) || obj_label_number(label, nullptr))
        return false;
    return answer(out_number, last);
}

bool obj_label_expression(FigObject* label, FigObject** out_expression)
{
    clear_out(out_expression);
    FigObject* parent = obj_is_label(label) ? sole_parent(label) : nullptr;
    return obj_is_expression(parent) && answer(out_expression, parent);
}

bool obj_label_target(FigObject* label, FigObject** out_target)
{
    clear_out(out_target);
    FigObject* parent = obj_is_label(label) ? sole_parent(label) : nullptr;
    // A slider is not number-like, so a label glued to one slider alone gets that slider as its
    // target.
    if (!parent || obj_is_expression(parent) || obj_is_label_number_like(parent))
        return false;
    return answer(out_target, parent);
}

bool obj_label_slider(FigObject* label, FigObject** out_slider)
{
    clear_out(out_slider);
    if (!obj_is_label(label) || label->parent_count != 2 || !obj_kind_has(label->parents[0], TRAIT_OWN_VALUE_WIDGET))
        return false;
    return answer(out_slider, label->parents[0]);
}

bool obj_label_button(FigObject* label, FigObject** out_button)
{
    clear_out(out_button);
    FigObject* parent = obj_is_label(label) ? sole_parent(label) : nullptr;
    return obj_is_button(parent) && answer(out_button, parent);
}

bool obj_label_number_copy(FigObject* label, FigObject** out_copy)
{
    clear_out(out_copy);
    FigObject* parent = obj_is_label(label) ? sole_parent(label) : nullptr;
    if (!obj_is_label_number_like(parent) || obj_reference_count(label) < 1)
        return false;
    // What is handed out is the target of the first reference, not the parent tested above.
    FigObject* first = obj_references(label)[0].target;
    if (!obj_is_built_number(first) || obj_number_build_subtype(first) != SUB_NUMBER_COPY)
        return false;
    return answer(out_copy, first);
}

bool obj_label_shows_value(FigObject* label)
{
    // A label that names one object (a point's name) shows no value: only
    // a label of several objects ending in a number does.
    return obj_label_last_number(label, nullptr) && label->parent_count > 1 && !obj_label_button(label, nullptr);
}

bool obj_composite_has_number_copy(FigObject* composite)
{
    int32_t count = 0;
    FigObject** members = obj_is_composite(composite) ? obj_get_members(composite, &count) : nullptr;
    // The lower bound also keeps the read of members[2] inside the array.
    if (!members || count < 3 || count > 4)
        return false;
    return obj_label_number_copy(members[0], nullptr) || obj_label_number_copy(members[2], nullptr);
}

bool obj_is_static_text(FigObject* obj)
{
    if (!obj)
        return false;
    if (obj_is_free_text(obj) || obj_is_text_note(obj))
        return true;
    return obj_label_target(obj, nullptr);
}

bool obj_text_is_only_references(Figure* /*fig*/, FigObject* obj)
{
    if (!obj || obj_reference_count(obj) <= 0)
        return false;
    char* plain = nullptr;
    // A failed call counts as no text of its own, so an object with references then reads as
    // references only.
    bool has_own_text = fig_cb_plain_text(obj->list, obj, &plain) == 1 && plain && plain[0];
    str_free(&plain);
    return !has_own_text;
}

bool obj_shows_text(Figure* fig, FigObject* obj)
{
    if (!obj)
        return false;
    if (obj_is_label(obj)) {
        if (obj_label_target(obj, nullptr) || obj_label_expression(obj, nullptr))
            return true;
        // A value label needs words beside its references; a bare value does not count as text
        // here.
        return obj_label_last_number(obj, nullptr) && !obj_text_is_only_references(fig, obj);
    }
    if (obj_is_cell_text(obj) || obj_is_macro_text(obj))
        return !obj_text_is_only_references(fig, obj);
    if (obj_is_cellarray(obj)) {
        // The recursion goes one level deep, since a cell text is settled by the branch above.
        for (int32_t i = 0; i < obj->dependent_count; ++i) {
            FigObject* cell = obj->dependents[i];
            if (obj_is_cell_text(cell) && obj_shows_text(fig, cell))
                return true;
        }
        return false;
    }
    // Every other text shows, apart from a fraction's bar.
    return (obj_is_text(obj) && !obj_is_fraction_bar_text(obj)) || obj_is_mcq(obj);
}

bool obj_delete_takes_parents(FigObject* obj)
{
    if (!obj)
        return false;
    if (obj_kind_has(obj, TRAIT_KEEPS_PARENTS))
        return false;
    if (obj_is_label(obj)) {
        // A label without parents answers true here, just like one with two or more.
        if (obj->parent_count != 1)
            return true;
        FigObject* parent = obj->parents[0];
        return obj_is_label_number_like(parent) || obj_is_expression(parent);
    }
    // A macro instance skips its family's hook and a family may have none; both cases answer true.
    const FamilyOps* ops = obj_is_macro_instance(obj) ? nullptr : kind_ops(obj->kind);
    return !(ops && ops->delete_keeps_parents && ops->delete_keeps_parents(obj));
}

// The text module dissolves the fraction where it is installed; without it
// dissolving only marks the pieces that go, and the numerator of a fraction
// left through its denominator stays as the number's text.
static void mark_dissolved_fraction(Figure* fig, FigObject* term)
{
    if (fig->services && fig->services->dissolve_fraction) {
        fig->services->dissolve_fraction(term, fig, 0);
        return;
    }
    FigObject* fraction = obj_owning_fraction(term);
    if (!fraction)
        return;
    bool whole = obj_is_fraction_numerator(term) == 1;
    // Reached through the denominator, the list is null, text, denominator, fraction, and the
    // numerator survives; reached through the numerator, the four pieces are marked.
    FigObject* pieces[] = {whole ? obj_get_fraction_numerator(fraction) : nullptr, obj_get_fraction_text(fraction),
                           obj_get_fraction_denominator(fraction), fraction};
    for (FigObject* piece : pieces)
        if (piece)
            fig_set_object_flags(fig, piece, 1, STATE_DELETE_MARK_A);
}

int obj_dissolve_dependent_fractions(Figure* fig, FigObject* number)
{
    if (!fig || !number)
        return 0;
    WorkStack<FigObject*> pending;
    PtrSet seen;
    // The start number goes into the set too, so a path leading back to it does not queue it
    // again.
    if (seen.insert(number) < 0 || !pending.push(number))
        return 1;
    while (!pending.empty()) {
        FigObject* n = pending.pop();
        for (int32_t i = 0; i < obj_referrer_count(n); ++i) {
            FigObject* text = obj_referrer_at(i, n);
            if (obj_is_fraction_numerator(text) || obj_is_fraction_denominator(text))
                mark_dissolved_fraction(fig, text);
        }
        // Pushing from last to first makes the stack hand the dependents back in list order. If
        // two numbers built on n share a third, the set lets that one in once.
        for (int32_t i = n->dependent_count - 1; i >= 0; --i) {
            FigObject* dependent = n->dependents[i];
            if (obj_is_number(dependent) && seen.insert(dependent) == 1 && !pending.push(dependent))
                return 1;
        }
    }
    return 1;
}

bool obj_is_timer_number(FigObject* obj)
{
    if (!obj_is_symbolic_number(obj))
        return false;
    // Null at the start gives the free below a defined pointer even when nothing is stored; the
    // text belongs to this function.
    char* source = nullptr;
    bool timer = obj_get_symbol_source(obj, &source) && str_equal(source, "timer");
    mem_free(source);
    return timer;
}

bool obj_is_plain_geometry(FigObject* obj)
{
    return obj && !obj_kind_has(obj, TRAIT_SCRIPT_ELSEWHERE) && !obj_is_boolean(obj);
}

static bool carries_script(FigObject* obj)
{
    return obj && obj_action_script(obj) && *obj_action_script(obj);
}

FigObject* obj_click_script_target(FigObject* obj)
{
    if (!obj_is_plain_geometry(obj))
        return nullptr;
    if (carries_script(obj))
        return obj;
    FigObject* shown = nullptr;
    // The first test that succeeds ends the pair, so the expression test cannot clear a number
    // already found in shown.
    if ((obj_label_number(obj, &shown) || obj_label_expression(obj, &shown)) && carries_script(shown))
        return shown;
    if (!obj_is_label(obj))
        return nullptr;
    // Parent order decides: with a point, a number without a script and a number with one, the
    // last is returned. A script on the point is not looked at.
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (obj_is_label_number_like(obj->parents[i]) && carries_script(obj->parents[i]))
            return obj->parents[i];
    return nullptr;
}
