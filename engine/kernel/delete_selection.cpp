// Deleting the selection. Each deletion may take any number of other
// objects with it, so the scan starts again from the first object after
// every one; what a processed object drags along is noted with working marks
// in the state word, which the scan then picks up.

#include "kernel/delete_selection.h"

#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/fraction.h"
#include "kernel/accessors.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

constexpr uint32_t kDeleteMark = STATE_DELETE_MARK_A;
constexpr uint32_t kLayoutMark = STATE_DELETE_MARK_B;
constexpr uint32_t kHideMark = STATE_DELETE_MARK_C;

constexpr int32_t kPermitTranslator = 0x8;
constexpr int32_t kSubtypeCalculatorResult = 105;

}  // namespace

struct DeleteScan {
    Figure* fig;
    FigObject* kept;
    PtrSet refused;  // objects whose deletion failed: the scan passes them over
    bool deleted;
    bool relayout;
};

namespace {

using Run = DeleteScan;

bool marked(const FigObject* obj, uint32_t mark)
{
    return obj && (obj->state & mark);
}

void mark(Run* run, FigObject* obj, uint32_t bits)
{
    if (obj)
        fig_set_object_flags(run->fig, obj, 1, bits);
}

void unmark(Run* run, FigObject* obj, uint32_t bits)
{
    if (obj)
        fig_set_object_flags(run->fig, obj, 0, bits);
}

bool only_dependent_is(const FigObject* parent, const FigObject* obj)
{
    return parent->dependent_count == 1 && parent->dependents[0] == obj;
}

// The stored text of an object with text data, through the text module:
// 1 and a new copy (null for none), 0 when it cannot be read.
int stored_text(Figure* fig, FigObject* obj, char** out)
{
    *out = nullptr;
    return fig->services && fig->services->stored_text ? fig->services->stored_text(fig, obj, out) : 0;
}

bool markup_empty(Figure* fig, const char* markup)
{
    if (!markup || !*markup)
        return true;
    return fig->services && fig->services->markup_is_empty && fig->services->markup_is_empty(markup) == 1;
}

// 1 empty, 0 not empty, -1 unknown.
int text_is_empty(Figure* fig, FigObject* obj)
{
    char* text = nullptr;
    if (!stored_text(fig, obj, &text))
        return -1;
    bool empty = markup_empty(fig, text);
    mem_free(text);
    return empty ? 1 : 0;
}

bool edit_locked_in_force(Figure* fig, FigObject* obj)
{
    return fig_is_edit_locked(fig, obj) != 0;
}

// ---- Taking objects -------------------------------------------------------------------------

bool takes(Run* run, FigObject* obj)
{
    if (obj == run->kept || run->refused.contains(obj))
        return false;
    if (obj_is_macro(obj) || obj_is_sequence(obj))
        return obj->dependent_count == 0 || marked(obj, kDeleteMark);
    if (obj_is_cell_text(obj) && fig_cell_deletable(run->fig, obj)) {
        mark(run, obj, kDeleteMark);
        return true;
    }
    if ((obj->state & STATE_SELECTED) && !edit_locked_in_force(run->fig, obj))
        return true;
    return marked(obj, kDeleteMark | kHideMark);
}

FigObject* next_taken(Run* run)
{
    for (FigObject* obj = run->fig->objects->first; obj; obj = obj->next)
        if (takes(run, obj))
            return obj;
    return nullptr;
}

// ---- Kind rules ---------------------------------------------------------------------------

// A text takes along the free objects that only it shows.
bool shown_only_by_text(FigObject* target)
{
    return !obj_kind_has(target, TRAIT_VALUE_IN_PLACE) && !obj_is_fraction_bar(target) &&
           !obj_is_mcq_answer(target) && obj_referrer_count(target) <= 1 && target->parent_count == 0 &&
           target->dependent_count == 0;
}

int32_t text_box_rule(Run* run, FigObject* text, int32_t fate)
{
    Figure* fig = run->fig;
    if (fig->edit_text == text && fig->edit_text_target) {
        run->kept = text;
        if (shown_only_by_text(fig->edit_text_target))
            mark(run, fig->edit_text_target, kDeleteMark);
        return DELETE_STAYS;
    }
    for (int32_t i = 0; i < obj_reference_count(text); ++i) {
        FigObject* target = obj_reference_at(i, text);
        if (target && shown_only_by_text(target))
            mark(run, target, kDeleteMark);
    }
    return fate;
}

void label_rule(Run* run, FigObject* label)
{
    FigObject* target = nullptr;
    if (obj_is_label(label) && obj_label_target(label, &target))
        return;
    for (int32_t i = 0; i < obj_reference_count(label); ++i) {
        FigObject* shown = obj_reference_at(i, label);
        if (shown && !obj_kind_has(shown, TRAIT_VALUE_IN_PLACE))
            mark(run, shown, kDeleteMark);
    }
}

// The texts have no family row in the kernel yet: their rules are kept here.
int32_t text_rules(Run* run, FigObject* obj, int32_t fate)
{
    if (obj_kind_has(obj, TRAIT_TEXT_BOX))
        return text_box_rule(run, obj, fate);
    if (obj_is_label(obj) || obj_is_macro_text(obj))
        label_rule(run, obj);
    else if (obj_is_axis_text(obj) && !marked(obj, kDeleteMark))
        return DELETE_HIDDEN;
    return fate;
}

int32_t apply_kind_rules(Run* run, FigObject* obj, int32_t fate)
{
    if (obj_kind_has(obj, TRAIT_PIECE)) {
        mark(run, obj_parent_at(obj, 0), kDeleteMark);
        return fate;
    }
    if (obj_is_text(obj))
        return text_rules(run, obj, fate);
    const FamilyOps* ops = obj_is_macro_instance(obj) ? nullptr : kind_ops(obj->kind);
    return ops && ops->delete_rule ? ops->delete_rule(obj, run, fate) : fate;
}

// ---- Step C: free parents that only the deleted object used -------------------------------

void take_free_parents(Run* run, FigObject* obj)
{
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        FigObject* p = obj->parents[i];
        if (!p || obj_kind_has(p, TRAIT_KEPT_PARENT) || obj_is_mcq_answer(p))
            continue;
        bool free_kind = obj_is_point_on(p) || obj_is_point_in(p) || p->parent_count == 0;
        if (free_kind && only_dependent_is(p, obj)) {
            mark(run, p, kDeleteMark);
            // A number built on a fraction's bar leaves the fraction whole.
            if (obj_is_built_number(obj) && obj_is_fraction_bar(p))
                unmark(run, p, kDeleteMark);
        }
        if (obj_is_coordsystem(p) && coordsys_left_bare(p, run))
            mark(run, p, kDeleteMark);
    }
}

// ---- Step B: what every processed object drags along -----------------------------------------

bool is_calculator_result(FigObject* obj)
{
    return obj_is_built_number(obj) && obj_get_build_subtype(obj) == kSubtypeCalculatorResult;
}

void take_calculator_results(Run* run, FigObject* holder)
{
    for (int32_t i = 0; i < obj_reference_count(holder); ++i) {
        FigObject* target = obj_reference_at(i, holder);
        if (is_calculator_result(target) && obj_referrer_count(target) == 1)
            mark(run, target, kDeleteMark);
    }
}

// Deleting the button of the sequence being played stops it first, as
// pressing the button does, with the figure brought back.
void stop_played_sequence(Run* run, FigObject* obj)
{
    Figure* fig = run->fig;
    if (fig->active_sequence && obj_is_sequence_button(obj) && obj->parent_count > 0 &&
        obj->parents[0] == fig->active_sequence && fig->document_hooks.press_sequence_button)
        fig->document_hooks.press_sequence_button(fig, obj);
}

void drag_along(Run* run, FigObject* obj)
{
    stop_played_sequence(run, obj);
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        FigObject* p = obj->parents[i];
        if (obj_is_edge(p) && only_dependent_is(p, obj))
            mark(run, p, kDeleteMark);
    }
    for (int32_t i = 0; i < obj_referrer_count(obj); ++i) {
        FigObject* r = obj_referrer_at(i, obj);
        if (obj_is_symbolic_number(r))
            mark(run, r, kDeleteMark);
    }
    if (obj_is_free_text(obj) || obj_is_cell_text(obj))
        take_calculator_results(run, obj);
    // A fraction cannot show a number that is gone: it is dissolved, and
    // its pieces join this run through their delete marks.
    if (obj_is_number(obj))
        obj_dissolve_dependent_fractions(run->fig, obj);
    if (obj_is_cellarray(obj))
        for (int32_t i = 0; i < obj->dependent_count; ++i)
            if (obj_is_cell_text(obj->dependents[i]))
                take_calculator_results(run, obj->dependents[i]);
    FigObject* owner = obj->composite;
    if (obj_is_composite(owner) && !obj_is_fraction(obj) && obj_is_member_of(owner, obj) && obj_get_member_count(owner) <= 2)
        mark(run, owner, kDeleteMark);
    for (int32_t i = 0; i < obj_referrer_count(obj); ++i) {
        FigObject* r = obj_referrer_at(i, obj);
        if (obj_is_text(r)) {
            mark(run, r, kLayoutMark);
            run->relayout = true;
        }
    }
}

// Deletes the object and what is built on it. A refused deletion is not
// reported; the object is passed over by the rest of the run.
void delete_one(Run* run, FigObject* obj)
{
    Figure* fig = run->fig;
    if (fig->chosen_valuable == obj)
        fig->chosen_valuable = nullptr;
    if (fig->chosen_second == obj)
        fig->chosen_second = nullptr;
    FigObject* holder = obj;
    if (obj_delete(fig->objects, &holder, fig_forget_object, fig)) {
        run->deleted = true;
        return;
    }
    unmark(run, obj, kDeleteMark | kHideMark);
    run->refused.insert(obj);
}

void hide_one(Run* run, FigObject* obj)
{
    fig_set_object_masked(run->fig, obj, 1);
    fig_select_object(run->fig, obj, 0);
    unmark(run, obj, kHideMark);
}

void process(Run* run, FigObject* obj)
{
    int32_t fate = marked(obj, kDeleteMark) || !marked(obj, kHideMark) ? DELETE_GOES : DELETE_HIDDEN;
    fate = apply_kind_rules(run, obj, fate);
    if (fate == DELETE_GOES && obj_delete_takes_parents(obj))
        take_free_parents(run, obj);
    drag_along(run, obj);
    if (fate == DELETE_GOES)
        delete_one(run, obj);
    else if (fate == DELETE_HIDDEN)
        hide_one(run, obj);
}

// ---- Texts that showed a deleted object -----------------------------------------------------

// A text left without content goes, except the boxes that stay as frames.
bool text_left_empty(Run* run, FigObject* obj)
{
    if (!obj_is_text(obj) || obj_kind_has(obj, TRAIT_FRAME_TEXT))
        return false;
    return text_is_empty(run->fig, obj) == 1;
}

void clear_empty_texts(Run* run)
{
    for (FigObject* obj = run->fig->objects->first; obj;) {
        if (!marked(obj, kLayoutMark)) {
            obj = obj->next;
            continue;
        }
        unmark(run, obj, kLayoutMark);
        // Laid out again, the text loses what showed a deleted object.
        if (run->fig->services && run->fig->services->update_text_layout)
            run->fig->services->update_text_layout(obj, run->fig, 1);
        if (text_left_empty(run, obj) && !run->refused.contains(obj)) {
            delete_one(run, obj);
            obj = run->fig->objects->first;
            continue;
        }
        obj = obj->next;
    }
}

// A single selected table with a cell selection loses the selected cells
// and stays.
void clear_table_cells(Run* run)
{
    FigObject* table = fig_single_selected_table(run->fig);
    if (!obj_is_cellarray(table) || obj_cellarray_selection_empty(table))
        return;
    if (!obj_cellarray_selection_clearable(table))
        obj_clear_cellarray_selection_cells(table);
    obj_clear_cellarray_selection(table);
    for (int32_t i = 0; i < table->dependent_count; ++i)
        if (obj_is_cell_text(table->dependents[i])) {
            mark(run, table->dependents[i], kLayoutMark);
            run->relayout = true;
        }
    run->kept = table;
}

bool refused(Figure* fig)
{
    int32_t tool = fig->current_tool;
    if (tool != TOOL_CMD_POINTER && tool != TOOL_CMD_DELETE && tool != TOOL_CMD_DELETE_UNLOCKED)
        return true;
    return (fig->permissions & kPermitTranslator) != 0;
}

}  // namespace

int fig_cell_deletable(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return 0;
    if (!obj_is_cell_text(obj))
        return 1;
    if (obj->details->name && *obj->details->name)
        return 0;
    if (text_is_empty(fig, obj) != 1)
        return 0;
    char* shown = nullptr;
    int read = fig->services && fig->services->get_text ? fig->services->get_text(fig, &shown, obj, 0) : 0;
    bool empty = read && (!shown || !*shown);
    mem_free(shown);
    return empty ? 1 : 0;
}

void delete_scan_take(DeleteScan* scan, FigObject* obj)
{
    if (scan)
        mark(scan, obj, kDeleteMark);
}

bool delete_scan_taken(const DeleteScan* scan, const FigObject* obj)
{
    return scan && marked(obj, kDeleteMark);
}

bool delete_scan_hidden(DeleteScan* scan, FigObject* obj)
{
    return scan && obj && fig_object_is_hidden(scan->fig, obj);
}

bool delete_scan_to_hide(const DeleteScan* scan, const FigObject* obj)
{
    return scan && marked(obj, kHideMark);
}

void delete_scan_select(DeleteScan* scan, FigObject* obj)
{
    if (scan && obj)
        fig_select_object(scan->fig, obj, 1);
}

int fig_delete_selection(Figure* fig)
{
    if (!fig || !fig->objects || refused(fig))
        return 0;
    Run run;
    run.fig = fig;
    run.kept = nullptr;
    run.deleted = false;
    run.relayout = false;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj->state & (kDeleteMark | kLayoutMark))
            unmark(&run, obj, kDeleteMark | kLayoutMark);
    clear_table_cells(&run);
    while (FigObject* obj = next_taken(&run))
        process(&run, obj);
    if (run.relayout)
        clear_empty_texts(&run);
    if (run.deleted) {
        if (fig->services && fig->services->refresh_hover)
            fig->services->refresh_hover(fig);
        if (fig->event_hooks.changed)
            fig->event_hooks.changed(fig);
    }
    return 1;
}
