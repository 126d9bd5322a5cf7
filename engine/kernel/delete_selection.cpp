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
#include "kernel/kinds/container.h"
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

enum class Action { None, Delete, Hide };

struct Run {
    Figure* fig;
    FigObject* kept;
    PtrSet refused;  // objects whose deletion failed: the scan passes them over
    bool deleted;
    bool relayout;
};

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

bool is_text_box_kind(int32_t kind)
{
    return kind == KIND_FREE_TEXT || kind == KIND_TEXT_NOTE || kind == KIND_TEXT_ZONE || kind == KIND_ANSWER_TEXT ||
           kind == KIND_FRACTION_TEXT;
}

bool is_container_kind(const FigObject* obj)
{
    return obj && (obj->kind == KIND_CONTAINER || obj->kind == KIND_ATTACHED_CONTAINER);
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
    if (obj->kind == KIND_MACRO || obj->kind == KIND_SEQUENCE)
        return obj->dependent_count == 0 || marked(obj, kDeleteMark);
    if (obj->kind == KIND_CELL_TEXT && fig_cell_deletable(run->fig, obj)) {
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

// The axes of a coordinate system: the axes built on it alone.
int32_t axes_of(FigObject* cs, FigObject** out, int32_t capacity)
{
    int32_t n = 0;
    for (int32_t i = 0; cs && i < cs->dependent_count; ++i) {
        FigObject* d = cs->dependents[i];
        if (obj_is_coordsystem_axis(d) && n < capacity) {
            bool listed = false;
            for (int32_t k = 0; k < n; ++k)
                listed = listed || out[k] == d;
            if (!listed)
                out[n++] = d;
        }
    }
    return n;
}

void delete_axis_with_system(Run* run, FigObject* axis)
{
    FigObject* cs = axis->parents[0];
    fig_select_object(run->fig, cs, 1);
    FigObject* axes[4] = {};
    int32_t n = axes_of(cs, axes, 4);
    for (int32_t i = 0; i < n; ++i)
        if (axes[i] != axis)
            fig_select_object(run->fig, axes[i], 1);
}

// An arc drawn on a ghost circle through three points of its own takes the
// circle along.
void arc_takes_ghost_circle(Run* run, FigObject* arc)
{
    if (arc->parent_count != 3)
        return;
    FigObject* circle = nullptr;
    for (int32_t i = 0; i < 3; ++i) {
        FigObject* p = arc->parents[i];
        if (!p || p->kind != KIND_POINT_ON || p->parent_count < 1 || !only_dependent_is(p, arc))
            return;
        if (circle && p->parents[0] != circle)
            return;
        circle = p->parents[0];
    }
    if (obj_is_circle(circle) && (circle->state & STATE_GHOST))
        mark(run, circle, kDeleteMark);
}

// A text takes along the free objects that only it shows.
bool shown_only_by_text(FigObject* target)
{
    return !obj_is_slider(target) && target->kind != KIND_TEXT_ZONE && !obj_is_fraction_bar(target) &&
           !obj_is_mcq_answer(target) && obj_referrer_count(target) <= 1 && target->parent_count == 0 &&
           target->dependent_count == 0;
}

Action text_box_rule(Run* run, FigObject* text, Action action)
{
    Figure* fig = run->fig;
    if (fig->edit_text == text && fig->edit_text_target) {
        run->kept = text;
        if (shown_only_by_text(fig->edit_text_target))
            mark(run, fig->edit_text_target, kDeleteMark);
        return Action::None;
    }
    for (int32_t i = 0; i < obj_reference_count(text); ++i) {
        FigObject* target = obj_reference_at(i, text);
        if (target && shown_only_by_text(target))
            mark(run, target, kDeleteMark);
    }
    return action;
}

void label_rule(Run* run, FigObject* label)
{
    FigObject* target = nullptr;
    if (label->kind == KIND_LABEL && obj_label_target(label, &target))
        return;
    for (int32_t i = 0; i < obj_reference_count(label); ++i) {
        FigObject* shown = obj_reference_at(i, label);
        if (shown && !obj_is_slider(shown) && shown->kind != KIND_TEXT_ZONE)
            mark(run, shown, kDeleteMark);
    }
}

bool axis_gone_or_hidden(Run* run, FigObject* axis)
{
    return fig_object_is_hidden(run->fig, axis) || marked(axis, kHideMark);
}

// A grid is hidden while its coordinate system still shows an axis; with
// none left showing, the system goes and the grid with it.
Action grid_rule(Run* run, FigObject* grid)
{
    FigObject* cs = obj_parent_at(grid, 0);
    FigObject* axes[4] = {};
    int32_t n = axes_of(cs, axes, 4);
    for (int32_t i = 0; i < n; ++i)
        if (!axis_gone_or_hidden(run, axes[i]))
            return Action::Hide;
    if (!obj_is_coordsystem(cs))
        return Action::Hide;
    mark(run, cs, kDeleteMark);
    return Action::Delete;
}

void container_rule(Run* run, FigObject* container)
{
    ContainerData* data = obj_container_data(container);
    for (int32_t i = 0; data && i < data->member_count; ++i)
        mark(run, data->members[i], kDeleteMark);
}

Action apply_kind_rules(Run* run, FigObject* obj, Action action)
{
    int32_t kind = obj->kind;
    if ((kind >= KIND_LINE_VERTEX && kind <= KIND_SECTOR_VERTEX) || kind == KIND_POLYHEDRON_FACET ||
        kind == KIND_NET_FACET) {
        mark(run, obj_parent_at(obj, 0), kDeleteMark);
    } else if (kind == KIND_AXIS && obj_is_coordsystem_axis(obj)) {
        if (action == Action::Delete)
            delete_axis_with_system(run, obj);
    } else if (kind == KIND_ARC_3P) {
        arc_takes_ghost_circle(run, obj);
    } else if (is_text_box_kind(kind)) {
        action = text_box_rule(run, obj, action);
    } else if (kind == KIND_LABEL || kind == KIND_MACRO_TEXT) {
        label_rule(run, obj);
    } else if (kind == KIND_AXIS_TEXT) {
        if (!marked(obj, kDeleteMark))
            action = Action::Hide;
    } else if (kind == KIND_GRID) {
        if (!marked(obj, kDeleteMark))
            action = grid_rule(run, obj);
    } else if (is_container_kind(obj)) {
        container_rule(run, obj);
    }
    return action;
}

// ---- Step C: free parents that only the deleted object used -------------------------------

bool system_left_bare(Run* run, FigObject* cs)
{
    FigObject* grid = obj_find_grid(cs);
    if (grid && !marked(grid, kDeleteMark) && !fig_object_is_hidden(run->fig, grid))
        return false;
    FigObject* axes[4] = {};
    int32_t n = axes_of(cs, axes, 4);
    for (int32_t i = 0; i < n; ++i)
        if (!marked(axes[i], kDeleteMark))
            return false;
    return true;
}

void take_free_parents(Run* run, FigObject* obj)
{
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        FigObject* p = obj->parents[i];
        if (!p || obj_is_slider(p) || p->kind == KIND_TEXT_ZONE || p->kind == KIND_TEXT_NOTE || is_container_kind(p) ||
            obj_is_mcq_answer(p))
            continue;
        bool free_kind = p->kind == KIND_POINT_ON || p->kind == KIND_POINT_IN || p->parent_count == 0;
        if (free_kind && only_dependent_is(p, obj)) {
            mark(run, p, kDeleteMark);
            // A number built on a fraction's bar leaves the fraction whole.
            if (obj->kind == KIND_BUILT_NUMBER && obj_is_fraction_bar(p))
                unmark(run, p, kDeleteMark);
        }
        if (obj_is_coordsystem(p) && system_left_bare(run, p))
            mark(run, p, kDeleteMark);
    }
}

// ---- Step B: what every processed object drags along -----------------------------------------

bool is_calculator_result(FigObject* obj)
{
    return obj && obj->kind == KIND_BUILT_NUMBER && obj_get_build_subtype(obj) == kSubtypeCalculatorResult;
}

void take_calculator_results(Run* run, FigObject* holder)
{
    for (int32_t i = 0; i < obj_reference_count(holder); ++i) {
        FigObject* target = obj_reference_at(i, holder);
        if (is_calculator_result(target) && obj_referrer_count(target) == 1)
            mark(run, target, kDeleteMark);
    }
}

void drag_along(Run* run, FigObject* obj)
{
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        FigObject* p = obj->parents[i];
        if (p && p->kind == KIND_EDGE && only_dependent_is(p, obj))
            mark(run, p, kDeleteMark);
    }
    for (int32_t i = 0; i < obj_referrer_count(obj); ++i) {
        FigObject* r = obj_referrer_at(i, obj);
        if (r && r->kind == KIND_SYMBOLIC_NUMBER)
            mark(run, r, kDeleteMark);
    }
    if (obj->kind == KIND_FREE_TEXT || obj->kind == KIND_CELL_TEXT)
        take_calculator_results(run, obj);
    if (obj->kind == KIND_CELL_ARRAY)
        for (int32_t i = 0; i < obj->dependent_count; ++i)
            if (obj->dependents[i]->kind == KIND_CELL_TEXT)
                take_calculator_results(run, obj->dependents[i]);
    FigObject* owner = obj->composite;
    bool owning_kind = owner && (obj_is_fraction(owner) || owner->kind == KIND_GROUP || owner->kind == KIND_MCQ_GROUP);
    if (owning_kind && !obj_is_fraction(obj) && obj_is_member_of(owner, obj) && obj_get_member_count(owner) <= 2)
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
    Action action = marked(obj, kDeleteMark) || !marked(obj, kHideMark) ? Action::Delete : Action::Hide;
    action = apply_kind_rules(run, obj, action);
    if (action == Action::Delete && obj_delete_takes_parents(obj))
        take_free_parents(run, obj);
    drag_along(run, obj);
    if (action == Action::Delete)
        delete_one(run, obj);
    else if (action == Action::Hide)
        hide_one(run, obj);
}

// ---- Texts that showed a deleted object -----------------------------------------------------

// A text left without content goes, except the boxes that stay as frames.
bool text_left_empty(Run* run, FigObject* obj)
{
    if (!obj_is_text(obj) || obj->kind == KIND_TEXT_ZONE || obj->kind == KIND_TEXT_NOTE)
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
        if (table->dependents[i]->kind == KIND_CELL_TEXT) {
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
    if (obj->kind != KIND_CELL_TEXT)
        return 1;
    if (obj->name && *obj->name)
        return 0;
    if (text_is_empty(fig, obj) != 1)
        return 0;
    char* shown = nullptr;
    int read = fig->services && fig->services->get_text ? fig->services->get_text(fig, &shown, obj, 0) : 0;
    bool empty = read && (!shown || !*shown);
    mem_free(shown);
    return empty ? 1 : 0;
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
