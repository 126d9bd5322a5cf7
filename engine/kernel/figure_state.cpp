/*
 * Keeps the state word of objects, with its bits for selection, hiding, locks, highlight and other
 * marks, in step with the figure's counts, the list of animated objects and the states of related
 * objects. Changes meet in fig_set_object_flags, which writes the bits, counts the difference and
 * then runs spreading steps that call it again for parts, owners, labels and parents; the guards
 * in those steps are what ends the recursion. Figure-wide changes mostly go through set_all, one
 * object at a time. View states and ids are made by a walk that is begun, stepped in list order
 * and ended, the end finishing what the steps left undone.
 */
#include "kernel/figure_state.h"

#include <initializer_list>

#include "kernel/figure_layers.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/graph.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_pool.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

constexpr uint32_t kSelectionBits = STATE_SELECTED | STATE_DESIGNATED;
constexpr uint32_t kLockBits = STATE_MOVE_LOCK | STATE_EDIT_LOCK;
// Both bits hide and spread together to parts and labels, but only STATE_MASKED has a count and is
// passed up to an owner.
constexpr uint32_t kHideBits = STATE_MASKED | STATE_GHOST;


// Bits of Figure::permissions that are tested here. Under the first, a fresh selection is taken
// back from an object that shows no text. Under the second, an answer text is selected without its
// group, while text zones, text notes and move-locked question groups are refused.
enum : int32_t {
    PERMIT_TEXT_ONLY = 0x1,
    PERMIT_ANSWERS_ALONE = 0x20,
};

// ---- Counts --------------------------------------------------------------------------------

int32_t* count_of_bit(Figure* fig, uint32_t bit)
{
    // Expects a single bit; a combination matches no case and gives null. count_bits uses the
    // answer without a test, so a bit added to kCountedBits needs a case here as well.
    switch (bit) {
    case STATE_SELECTED: return &fig->count_selected;
    case STATE_MASKED: return &fig->count_hidden;
    case STATE_ANIMATED: return &fig->count_animated;
    case STATE_MOVE_LOCK: return &fig->count_movelocked;
    case STATE_EDIT_LOCK: return &fig->count_editlocked;
    case STATE_HIGHLIGHT: return &fig->count_highlighted;
    case STATE_TEMPLATE: return &fig->count_template;
    case STATE_VALUED: return &fig->count_valued;
    case STATE_TRANSIENT: return &fig->count_transient;
    case STATE_DESIGNATED: return &fig->count_designated;
    default: return nullptr;
    }
}

// Bits outside this mask, such as STATE_TANGRAM, STATE_BLOCK_PATTERN and STATE_SCORE, live in the
// state word without a count. Their set-all walks therefore pass a null count and run through the
// whole list.
constexpr uint32_t kCountedBits = STATE_SELECTED | STATE_MASKED | STATE_ANIMATED | STATE_MOVE_LOCK |
                                  STATE_EDIT_LOCK | STATE_HIGHLIGHT | STATE_TEMPLATE | STATE_VALUED |
                                  STATE_TRANSIENT | STATE_DESIGNATED;

// ---- Membership of fractions and question groups ------------------------------------------
// A member's `composite` header field names the composite that holds it;
// the members of a composite are the objects of its list that name it.

FigObject* owning_fraction(FigObject* obj)
{
    FigObject* owner = obj ? obj->composite : nullptr;
    return obj_is_fraction(owner) ? owner : nullptr;
}

FigObject* fraction_of(FigObject* obj)
{
    // Unlike owning_fraction, this answers a fraction with itself, so it serves for the whole and
    // for its members alike.
    return obj_is_fraction(obj) ? obj : owning_fraction(obj);
}

FigObject* owning_group(FigObject* obj)
{
    FigObject* owner = obj ? obj->composite : nullptr;
    return obj_is_mcq_group(owner) ? owner : nullptr;
}

// Walks the composite's whole list, because members are known only by the owner named in their
// header. The next link is read after fn returns, so fn must not free the object or take it off
// the list.
template <class Fn>
void for_each_member(FigObject* composite, Fn fn)
{
    if (!composite || !composite->list)
        return;
    for (FigObject* m = composite->list->first; m; m = m->next)
        if (m->composite == composite && m != composite)
            fn(m);
}

// The question is the group's first member in creation order.
bool is_mcq_question(FigObject* obj)
{
    FigObject* group = owning_group(obj);
    if (!group)
        return false;
    for (FigObject* m = group->list ? group->list->first : nullptr; m; m = m->next)
        if (m->composite == group && m != group)
            return m == obj;
    return false;
}

bool is_mcq_answer(FigObject* obj)
{
    if (!obj)
        return false;
    // Any member of a question group but the first counts as an answer: of members A, B and C, the
    // last two pass. An answer text passes even without a group.
    return obj_is_answer_text(obj) || (owning_group(obj) && !is_mcq_question(obj));
}

bool is_fraction_term(FigObject* obj)
{
    return owning_fraction(obj) && obj_is_fraction_term(obj);
}

bool is_fraction_bar(FigObject* obj)
{
    return obj_is_fraction_bar_text(obj) && owning_fraction(obj);
}

bool is_fraction_unit_text(FigObject* obj)
{
    if (!obj_is_text_zone(obj))
        return false;
    // Such a unit text is left out when selection or highlight is handed to the members of a
    // fraction, and its own selection is tallied among the fraction parts.
    FigObject* fraction = owning_fraction(obj);
    return fraction && obj_is_fraction_zone(fraction) &&
           obj_fraction_member_role(obj) == 2;
}

// ---- Small predicates ------------------------------------------------------------------------

bool is_timer_number(FigObject* obj)
{
    if (!obj_is_symbolic_number(obj))
        return false;
    // The cast is valid only after the kind test above, since the kind data of other objects has
    // another layout.
    const SymbolicNumberData* data = static_cast<SymbolicNumberData*>(obj_kind_data(obj));
    return str_equal(data->source, "timer");
}

bool has_text_data(const FigObject* obj)
{
    return obj_is_text(obj);
}

// A number-like parent that follows the edit lock of what is built on it.
bool is_value_parent(FigObject* obj)
{
    if (obj_is_expression(obj))
        return true;
    return obj_is_number(obj) && !obj_kind_has(obj, TRAIT_VALUE_IN_PLACE);
}

bool lock_modes_on(const Figure* fig, int32_t mode)
{
    // Suspending the locks switches off the figure's two lock modes at once. It does not touch
    // layer locks, which move_locks_in_force and edit_locks_in_force test on their own.
    return mode && !fig->locks_suspended;
}

bool move_locks_in_force(Figure* fig, FigObject* obj)
{
    // Tells whether a lock would hold, not whether the object has one: fig_is_move_locked tests
    // the object's own bit first. A locked layer holds its objects even while the figure's mode is
    // off.
    return lock_modes_on(fig, fig->movelock_mode) || fig_object_is_layer_locked(fig, obj);
}

bool edit_locks_in_force(Figure* fig, FigObject* obj)
{
    return lock_modes_on(fig, fig->editlock_mode) || fig_object_is_layer_locked(fig, obj);
}

FigObject* first_dependent_with(FigObject* obj, uint64_t trait)
{
    for (int32_t i = 0; obj && i < obj->dependent_count; ++i)
        if (obj_kind_has(obj->dependents[i], trait))
            return obj->dependents[i];
    return nullptr;
}

bool selects(const FigObject* obj)
{
    return (obj->state & STATE_SELECTED) != 0;
}

// ---- Applying to related objects ------------------------------------------------------------

void apply(Figure* fig, FigObject* obj, int set, uint32_t bits)
{
    // Goes back through the full setter, so the related object spreads the bits further by itself.
    // Null objects and empty masks are dropped here, which lets callers pass a lookup result or a
    // filtered mask without testing it.
    if (obj && bits)
        fig_set_object_flags(fig, obj, set, bits);
}

void apply_to_dependents(Figure* fig, FigObject* obj, int set, uint32_t bits, int32_t kind_a, int32_t kind_b = -1,
                         int32_t kind_c = -1)
{
    if (!bits)
        return;
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* dep = obj->dependents[i];
        if (dep->kind == kind_a || dep->kind == kind_b || dep->kind == kind_c)
            apply(fig, dep, set, bits);
    }
}

void apply_to_members(Figure* fig, FigObject* composite, int set, uint32_t bits)
{
    for_each_member(composite, [&](FigObject* m) { apply(fig, m, set, bits); });
}

// The object whose selection is being taken back. Its macro or sequence
// buttons must not select it again: the refusal would answer the
// re-selection, and the two would call each other without end.
FigObject* g_refused = nullptr;

void refuse_selection_of(Figure* fig, FigObject* obj)
{
    // The earlier value is restored afterwards because one refusal can set off another inside the
    // same call; resetting to null would leave the outer object open to being selected again.
    FigObject* outer = g_refused;
    g_refused = obj;
    apply(fig, obj, 0, STATE_SELECTED);
    g_refused = outer;
}

// ---- The steps of fig_set_object_flags --------------------------------------------------------

void count_selection_by_kind(Figure* fig, FigObject* obj, int32_t step)
{
    // These tallies let fig_selected_count leave out what is selected only as part of something
    // else. The first three tests exclude one another, while fractions and their unit texts are
    // tested on their own below.
    if (obj_is_edge(obj))
        fig->count_selected_edges += step;
    else if (obj_is_cell_text(obj))
        fig->count_selected_cells += step;
    else if (obj_is_answer_text(obj))
        fig->count_selected_answers += step;
    if (obj_is_fraction(obj) || is_fraction_unit_text(obj))
        fig->count_selected_fraction_parts += step;
}

void count_bits(Figure* fig, FigObject* obj, uint32_t bits, int32_t step)
{
    // Only the bits that are set are visited: most changes touch one bit.
    for (uint32_t rest = bits & kCountedBits; rest; rest &= rest - 1)
        *count_of_bit(fig, rest & (~rest + 1)) += step;
    if (bits & STATE_SELECTED)
        count_selection_by_kind(fig, obj, step);
}

// Counts the bits that changed; the animated-object list follows the count.
void count_change(Figure* fig, FigObject* obj, uint32_t old_state)
{
    // Only differences are counted. Going from binary 0110 to 0011, the raised bit is 0001 and the
    // lowered one 0100; the bit 0010, present in both, is not counted again.
    uint32_t raised = obj->state & ~old_state;
    uint32_t lowered = old_state & ~obj->state;
    if ((raised & STATE_ANIMATED) && !fig_add_animated_object(obj, fig)) {
        // An animated object missing from the list would never run: keep
        // the bit off rather than count an animation that cannot happen.
        obj->state &= ~STATE_ANIMATED;
        // The local mask has to lose the bit as well, or count_animated would go up for an object
        // that the list does not hold.
        raised &= ~STATE_ANIMATED;
    }
    if (lowered & STATE_ANIMATED)
        fig_remove_animated_object(fig, obj);
    count_bits(fig, obj, raised, 1);
    count_bits(fig, obj, lowered, -1);
}

void spread_grid_hiding(Figure* fig, FigObject* grid, int set)
{
    FigObject* cs = obj_get_coordsystem(grid);
    if (!cs)
        return;
    // When the mask bit is being cleared, the grid can still read as hidden because its style
    // draws no lines. Neither branch below runs then, and the axes stay as they are.
    bool hidden = fig_object_is_hidden(fig, grid) != 0;
    if (set && hidden) {
        Vec2 corners[4];
        if (!obj_get_grid_corners(grid, corners))
            return;
        // The corners are reduced to their extremes, so their order does not matter: (1, 5), (4,
        // 5), (4, 2), (1, 2) give the box from (1, 2) to (4, 5).
        Vec2 box_min = corners[0], box_max = corners[0];
        for (const Vec2& c : corners) {
            box_min.x = c.x < box_min.x ? c.x : box_min.x;
            box_min.y = c.y < box_min.y ? c.y : box_min.y;
            box_max.x = c.x > box_max.x ? c.x : box_max.x;
            box_max.y = c.y > box_max.y ? c.y : box_max.y;
        }
        for (int32_t index = 0; index < 2; ++index) {
            FigObject* axis = obj_find_axis(cs, index, nullptr);
            Vec2 p0, p1;
            int32_t mode = 0;
            if (!axis || !obj_get_line_points(axis, &p0, &p1) || !obj_get_line_shape(axis, &mode))
                continue;
            // The axis gets new ends only when it crosses the grid's box at exactly two points.
            // With fewer crossings the ends are left alone, but the axis is marked as extended in
            // either case.
            GeoCrossings cut = {};
            if (geo_clip_line_to_rect(mode, &p0, &box_min, &p1, &box_max, &cut) == 1 && cut.count == 2) {
                obj_extend_line_end(axis, &cut.points[0], 1);
                obj_extend_line_end(axis, &cut.points[1], 2);
            }
            obj_set_line_extended(axis, 1);
        }
    } else if (!set && !hidden) {
        for (int32_t index = 0; index < 2; ++index)
            obj_set_line_extended(obj_find_axis(cs, index, nullptr), 0);
        // Axis texts built on the grid are marked as changed on this way back only, not when the
        // grid is hidden.
        for (int32_t i = 0; i < grid->dependent_count; ++i)
            if (obj_is_axis_text(grid->dependents[i]))
                obj_mark_changed(grid->dependents[i]);
    }
}

void spread_to_parts(Figure* fig, FigObject* obj, int set, uint32_t bits)
{
    // Each whole hands down its own choice of bits. Edges take selection, hiding and locks, and
    // facets take the highlight too. Cells and the members of fractions and question groups take
    // hiding and locks only, so selecting such a composite does not by itself select what it
    // holds.
    if (obj_is_polygon(obj))
        apply_to_dependents(fig, obj, set, bits & (STATE_SELECTED | kHideBits | kLockBits), KIND_EDGE);
    if (obj_is_polyhedron(obj) || obj_is_net(obj))
        apply_to_dependents(fig, obj, set, bits & (STATE_SELECTED | kHideBits | kLockBits | STATE_HIGHLIGHT),
                            KIND_POLYHEDRON_FACET, KIND_NET_FACET, KIND_MACRO_FACET);
    uint32_t member_bits = bits & (kHideBits | kLockBits);
    if (obj_is_cellarray(obj))
        apply_to_dependents(fig, obj, set, member_bits, KIND_CELL_TEXT);
    else if (obj_is_fraction(obj) || obj_is_mcq_group(obj))
        apply_to_members(fig, obj, set, member_bits);
}

void spread_to_owner(Figure* fig, FigObject* obj, int set, uint32_t bits, uint32_t old_state)
{
    uint32_t owner_bits = bits & (STATE_MASKED | kLockBits);
    // True when the object already held at least one of these bits. Setting goes up only if none
    // was there, and clearing only if one was. Without this, hiding a member would hide its
    // fraction, which hides the member again, and so on without end.
    bool had = (old_state & owner_bits) != 0;
    if (!owner_bits || (set && had) || (!set && !had))
        return;
    // A fraction is its own owner: the bits are on it already.
    if (FigObject* fraction = owning_fraction(obj))
        apply(fig, fraction, set, owner_bits);
    else if (!obj_is_fraction(obj))
        apply(fig, owning_group(obj), set, owner_bits);
}

// The owner takes the bits, then its other members. Each member reached
// comes back here, so only an owner still lacking a bit passes it on, and an
// owner that refuses it (a locked question group under the pointer) keeps
// its members out too; otherwise the members would hand the bits back and
// forth without end.
void spread_through_owner(Figure* fig, FigObject* obj, FigObject* owner, uint32_t bits)
{
    uint32_t missing = bits & ~owner->state;
    if (!missing)
        return;
    apply(fig, owner, 1, missing);
    // Read back after the call because the owner may have refused the bit. If its selection was
    // taken back, taken is 0 and apply drops the empty mask for each member.
    uint32_t taken = missing & owner->state;
    for_each_member(owner, [&](FigObject* m) {
        if (m != obj && !is_fraction_unit_text(m))
            apply(fig, m, 1, taken);
    });
}

void spread_selection(Figure* fig, FigObject* obj, uint32_t bits)
{
    uint32_t chosen = bits & kSelectionBits;
    if (!chosen)
        return;
    if (obj_is_cell_text(obj)) {
        // A cell is chosen through its table.
        apply(fig, obj->parent_count > 0 ? obj->parents[0] : nullptr, 1, chosen);
        // The table has taken the bits by now and the cell gives them up, so choosing a cell
        // leaves the table selected and the cell not. A cell without a parent simply loses them.
        apply(fig, obj, 0, chosen);
    } else if (obj_is_answer_text(obj) && !(fig->permissions & PERMIT_ANSWERS_ALONE)) {
        // An answer text may stand outside a group; it then keeps its own bits and nothing is
        // spread.
        FigObject* group = owning_group(obj);
        for (uint32_t bit : {STATE_SELECTED, STATE_DESIGNATED})
            if (group && (chosen & bit))
                spread_through_owner(fig, obj, group, bit);
    } else if (is_fraction_term(obj)) {
        spread_through_owner(fig, obj, fraction_of(obj), chosen);
    }
}

bool has_selected_dependent(FigObject* obj, int32_t kind)
{
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (obj->dependents[i]->kind == kind && selects(obj->dependents[i]))
            return true;
    return false;
}

void spread_select(Figure* fig, FigObject* obj, int set, uint32_t old_state)
{
    // A label that has a target does not count here, so selecting the name of a shape leaves the
    // numbers in its text alone. References to anything but numbers and expressions are passed
    // over.
    bool shows_values = (obj_is_label(obj) && !obj_label_target(obj, nullptr)) || obj_is_macro_text(obj);
    if (shows_values) {
        for (int32_t i = 0; i < obj_reference_count(obj); ++i) {
            FigObject* target = obj_references(obj)[i].target;
            if (obj_is_number(target) || obj_is_expression(target))
                apply(fig, target, set, STATE_SELECTED);
        }
    }
    if (obj_is_number(obj))
        apply_to_dependents(fig, obj, set, STATE_SELECTED, KIND_ACTION);
    // A button passes its selection to the macro or sequence that is its first parent, and passes
    // on the clearing as well; the step below then decides whether the parent may really lose it.
    FigObject* first = obj->parent_count > 0 ? obj->parents[0] : nullptr;
    if ((obj_is_macro_button(obj) && obj_is_macro(first)) ||
        (obj_is_sequence_button(obj) && obj_is_sequence(first)))
        apply(fig, first, set, STATE_SELECTED);
    // A macro stays selected while one of its buttons is.
    if (!set && (old_state & STATE_SELECTED) && obj != g_refused) {
        // The object's own bit is already off and is set again through the whole setter. With two
        // selected buttons on one macro, deselecting the first clears the macro, finds the second
        // still selected and selects the macro again.
        if ((obj_is_macro(obj) && has_selected_dependent(obj, KIND_BUTTON_MACRO)) ||
            (obj_is_sequence(obj) && has_selected_dependent(obj, KIND_BUTTON_SEQUENCE)))
            apply(fig, obj, 1, STATE_SELECTED);
    }
}

void exclude_states(Figure* fig, FigObject* obj, uint32_t bits)
{
    // It is the parents, not the object, that stop moving: a template or uniform shape would
    // otherwise be pulled about by an animated point it is built on.
    if (bits & (STATE_TEMPLATE | STATE_UNIFORM))
        for (int32_t i = 0; i < obj->parent_count; ++i)
            apply(fig, obj->parents[i], 0, STATE_ANIMATED);
    // Move lock and animation exclude each other, and the one set last wins. If both come in one
    // call, the lock wins because it is tested first. The nested calls clear bits, so they do not
    // come back to this step.
    if (bits & STATE_MOVE_LOCK)
        apply(fig, obj, 0, STATE_ANIMATED);
    else if (bits & STATE_ANIMATED)
        apply(fig, obj, 0, STATE_MOVE_LOCK);
    // What is hidden must not stay selected. Going through refuse_selection_of keeps a hidden
    // macro from being selected again by a button that is still selected.
    if (bits & kHideBits)
        refuse_selection_of(fig, obj);
}

void spread_to_labels(Figure* fig, FigObject* obj, int set, uint32_t bits)
{
    uint32_t hide = bits & kHideBits;
    if (!hide)
        return;
    // The label follows in both directions, so showing the object also shows a label that had been
    // hidden separately.
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* dep = obj->dependents[i];
        if (obj_label_target(dep, nullptr))
            apply(fig, dep, set, hide);
    }
}

void spread_piece_marks(Figure* fig, FigObject* obj, int set, uint32_t bits)
{
    uint32_t piece = bits & (STATE_TANGRAM | STATE_BLOCK_PATTERN);
    if (!piece)
        return;
    // Setting one mark takes the other off; when both come in one call, neither is removed. This
    // must happen before the steps below, because clearing the old mark also clears the ghost bits
    // and STATE_UNIFORM, which the new mark then sets again.
    if (set && piece != (STATE_TANGRAM | STATE_BLOCK_PATTERN))
        apply(fig, obj, 0, piece ^ (STATE_TANGRAM | STATE_BLOCK_PATTERN));
    if (obj_is_polygon(obj)) {
        // The vertices built on the polygon and the points it is built from turn into ghosts with
        // the mark and come back when it is taken off.
        apply_to_dependents(fig, obj, set, STATE_GHOST, KIND_POLYGON_VERTEX);
        for (int32_t i = 0; i < obj->parent_count; ++i)
            if (obj_is_point(obj->parents[i]))
                apply(fig, obj->parents[i], set, STATE_GHOST);
    }
    // Setting STATE_UNIFORM leads on to exclude_states, which stops any animation of the object's
    // parents.
    apply(fig, obj, set, STATE_UNIFORM);
}

bool passes_designation_to_text(FigObject* obj)
{
    if (obj_is_expression(obj))
        return true;
    // A text zone with text of its own is left out, since it is itself the text that bears the
    // mark.
    return obj_is_number(obj) && !(obj_is_text_zone(obj) && has_text_data(obj));
}

void spread_designation(Figure* fig, FigObject* obj, int set, uint32_t bits)
{
    if (!(bits & STATE_DESIGNATED))
        return;
    if (passes_designation_to_text(obj)) {
        // Only the first fitting text takes the mark, and then the loop ends. With referrers cell
        // text, text A and text B in that order, A alone is marked.
        for (int32_t i = 0; i < obj_referrer_count(obj); ++i) {
            FigObject* text = obj_referrers(obj)[i];
            if (has_text_data(text) && !obj_is_cell_text(text)) {
                apply(fig, text, set, STATE_DESIGNATED);
                break;
            }
        }
    }
    if (obj_is_macro(obj))
        apply_to_dependents(fig, obj, set, STATE_DESIGNATED, KIND_BUTTON_MACRO);
    if (obj_is_sequence(obj))
        apply_to_dependents(fig, obj, set, STATE_DESIGNATED, KIND_BUTTON_SEQUENCE);
    if (obj_is_polyhedron(obj) || obj_is_net(obj) || obj_is_model3(obj))
        apply_to_dependents(fig, obj, set, STATE_DESIGNATED, KIND_POLYHEDRON_FACET, KIND_NET_FACET, KIND_MACRO_FACET);
}

// A free number or expression with a label of its own is edited through
// that label, not locked with what is built on it.
bool parent_keeps_own_lock(FigObject* obj, FigObject* parent)
{
    bool free_value = obj_is_free_number(parent) || obj_is_expression(parent);
    if (free_value) {
        for (int32_t i = 0; i < parent->dependent_count; ++i) {
            // The label must be built on this value and on nothing else. The object being locked
            // is left out, because a label would otherwise excuse its own parent from the lock.
            FigObject* dep = parent->dependents[i];
            if (dep != obj && obj_is_label(dep) && dep->parent_count == 1 && dep->parents[0] == parent)
                return true;
        }
    }
    // A built number also leaves the lock of two kinds of parent alone: a calculator's result, and
    // the question or an answer of a question group, whose locks belong to the calculator or
    // group.
    if (obj_is_built_number(obj)) {
        if (obj_is_built_number(parent) && obj_get_build_subtype(parent) == SUB_CALCULATOR_RESULT)
            return true;
        if (is_mcq_question(parent) || is_mcq_answer(parent))
            return true;
    }
    return false;
}

void spread_edit_lock(Figure* fig, FigObject* obj, int set, uint32_t bits)
{
    if (!(bits & STATE_EDIT_LOCK))
        return;
    // The edit lock travels towards the parents, both on and off. Each parent reached runs this
    // step again, so the lock passes down a whole chain of values until a parent keeps its own.
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        FigObject* parent = obj->parents[i];
        if (is_value_parent(parent) && !parent_keeps_own_lock(obj, parent))
            apply(fig, parent, set, STATE_EDIT_LOCK);
    }
}

void refuse_selection(Figure* fig, FigObject* obj)
{
    // An earlier step may already have taken the selection off, and then there is nothing to
    // refuse. Fractions are exempt, so a selected fraction stays selected even where its pick is
    // blocked.
    if (!selects(obj) || obj_is_fraction(obj))
        return;
    if (fig_object_pick_blocked(obj, fig)) {
        refuse_selection_of(fig, obj);
        return;
    }
    if (!(fig->permissions & PERMIT_ANSWERS_ALONE))
        return;
    // Left with this permission are the answers themselves: text zones and notes are refused
    // outright, a question group only while it carries the move-lock bit.
    bool refused = obj_is_text_zone(obj) || obj_is_text_note(obj) ||
                   (obj_is_mcq_group(obj) && (obj->state & STATE_MOVE_LOCK));
    if (refused)
        refuse_selection_of(fig, obj);
}

void forget_recorded_id(Figure* fig, FigObject* obj)
{
    if (!fig->sequence_recording || !fig->recorded_ids || obj->id == 0)
        return;
    // Closes the gaps in place and keeps the order: recorded ids 4, 7, 4, 9 without object 4
    // become 7, 9 with a count of 2. The array keeps its size. The setter calls this when the mask
    // bit is cleared, not when it is set.
    int32_t kept = 0;
    for (int32_t i = 0; i < fig->recorded_id_count; ++i)
        if (fig->recorded_ids[i] != obj->id)
            fig->recorded_ids[kept++] = fig->recorded_ids[i];
    fig->recorded_id_count = kept;
}

// ---- Set-all walks ---------------------------------------------------------------------------

typedef int (*SetOneFn)(Figure* fig, FigObject* obj, int set);

// Walks the objects in creation order. `count` (may be null) ends a
// clearing walk as soon as nothing holds the bit any more.
int set_all(Figure* fig, int set, int only_drawable, SetOneFn set_one, const int32_t* count)
{
    if (!fig || !fig->objects)
        return 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        // The count is a live field of the figure and is read again on each pass. Clearing a
        // polygon also clears its edges, so the count may reach 0 and end the walk long before the
        // end of the list.
        if (!set && count && *count <= 0)
            break;
        if (only_drawable && !fig_object_is_drawable(fig, obj))
            continue;
        set_one(fig, obj, set);
        // Should set_one leave the list empty, the walk stops here, before it reads the next link
        // of an object that may be gone.
        if (fig->objects->count == 0)
            break;
    }
    return 1;
}

int set_bit(Figure* fig, FigObject* obj, int set, uint32_t bit)
{
    return fig_set_object_flags(fig, obj, set, bit);
}

uint32_t test_bit(FigObject* obj, uint32_t bit)
{
    return obj ? obj->state & bit : 0;
}

int highlight_one(Figure* fig, FigObject* obj, int set)
{
    return fig_set_object_highlight(obj, fig, set);
}

int designate_one(Figure* fig, FigObject* obj, int set)
{
    return set_bit(fig, obj, set, STATE_DESIGNATED);
}

int clear_transient_one(Figure* fig, FigObject* obj, int /*set*/)
{
    // The set argument is there only to fit SetOneFn; this clears whatever is passed.
    // score_clear_one does the same for the score.
    return set_bit(fig, obj, 0, STATE_TRANSIENT);
}

int score_clear_one(Figure* fig, FigObject* obj, int /*set*/)
{
    return set_bit(fig, obj, 0, STATE_SCORE);
}

// ---- Default locks ---------------------------------------------------------------------------

enum LockRule { LOCK_BOTH, LOCK_MOVE, LOCK_EDIT, LOCK_NONE, LOCK_UNCHANGED };

LockRule default_lock_rule(FigObject* obj)
{
    // The order of the tests matters because the kinds overlap. Labels with a target, text zones
    // and text notes must be settled before the general obj_is_text test further down, which would
    // lock them both ways.
    if (obj_is_free_media(obj) || obj_label_button(obj, nullptr))
        return LOCK_BOTH;
    if (obj_label_target(obj, nullptr))
        return LOCK_EDIT;
    if (is_mcq_answer(obj) || obj_is_text_zone(obj) || obj_is_text_note(obj) || obj_is_mcq_group(obj))
        return LOCK_MOVE;
    if (obj_kind_has(obj, TRAIT_LOCKED) || obj_is_text(obj))
        return LOCK_BOTH;
    if (obj_is_point(obj) || obj_has_line(obj) || obj_is_circle(obj) || obj_is_polygon(obj) || obj_is_conic(obj) ||
        obj_is_locus(obj) || obj_is_trace(obj) || obj_is_anglemark(obj) || obj_is_circle_sector(obj) ||
        obj_is_media(obj))
        return LOCK_EDIT;
    if (obj_is_3d(obj))
        return LOCK_EDIT;
    // These kinds keep whatever lock bits they have, unlike the LOCK_NONE below, which clears
    // both.
    if (obj_is_number(obj) || obj_is_expression(obj) || obj_is_calculator(obj) || obj_is_action(obj) ||
        obj_is_macro(obj) || obj_is_sequence(obj) || obj_is_coordsystem(obj) || obj_is_composite(obj))
        return LOCK_UNCHANGED;
    return LOCK_NONE;
}

}  // namespace

// ---- View state and registration ----------------------------------------------------------------

void anim_record_default(AnimationRecord* out)
{
    if (!out)
        return;
    *out = AnimationRecord{};
    // A default record is therefore not the same as a zeroed block. fig_set_object_animation,
    // which starts from a zeroed block, fills it by copying before it is read.
    out->word_c = 1;
}

int anim_record_copy(const AnimationRecord* source, AnimationRecord* out)
{
    if (!source || !out)
        return 0;
    out->value_a = source->value_a;
    out->word_a = source->word_a;
    out->value_b = source->value_b;
    out->word_b = source->word_b;
    out->word_c = source->word_c;
    return 1;
}

DragBuffers* obj_state_drag_buffers(ObjectState* state)
{
    if (!state)
        return nullptr;
    // Made on first use and kept until obj_state_free_drag_buffers. When memory runs out the field
    // stays null, the answer is null, and a later call tries again.
    if (!state->drag)
        state->drag = static_cast<DragBuffers*>(mem_alloc_zeroed(sizeof(DragBuffers)));
    return state->drag;
}

void obj_state_free_drag_buffers(ObjectState* state)
{
    if (!state || !state->drag)
        return;
    // The three arrays belong to the record, so they are freed before it. The field ends as null,
    // which lets the next drag start with a new record.
    mem_free(state->drag->drag_vertices);
    mem_free(state->drag->drag_parent_positions);
    mem_free(state->drag->drag_segments);
    mem_free_and_null(&state->drag);
}

int fig_get_object_animation(AnimationRecord* out, FigObject* obj, Figure* fig)
{
    if (!out || !fig)
        return 0;
    // An object without a view state or a record, and a null object too, gets the default below
    // and an answer of 1. Asking allocates nothing.
    if (obj && obj->details->view_state && obj->details->view_state->animation)
        return anim_record_copy(obj->details->view_state->animation, out);
    anim_record_default(out);
    return 1;
}

int fig_set_object_animation(Figure* fig, const AnimationRecord* record, FigObject* obj)
{
    if (!fig || !record || !obj)
        return 0;
    // Registering makes the missing view state and also gives an id to a number or text zone that
    // has none, so storing an animation can change the object in that way too.
    if (!obj->details->view_state && !fig_register_object(obj, fig))
        return 0;
    ObjectState* state = obj->details->view_state;
    if (!state->animation) {
        state->animation = static_cast<AnimationRecord*>(mem_alloc_zeroed(sizeof(AnimationRecord)));
        if (!state->animation)
            return 0;
    }
    return anim_record_copy(record, state->animation);
}

namespace {

// The view state and the per-kind count of an object without one, leaving
// its id alone.
int make_object_state(FigObject* obj, Figure* fig)
{
    // In the side part of its list's pool when it has one: no heap block
    // of its own, gone with the list, and not among the records a drag
    // walks along.
    if (obj->pool)
        obj->details->view_state = static_cast<ObjectState*>(obj_pool_alloc_side(&obj->pool, sizeof(ObjectState)));
    else
        obj->details->view_state = static_cast<ObjectState*>(mem_alloc_zeroed(sizeof(ObjectState)));
    if (!obj->details->view_state)
        return 0;
    if (fig) {
        // The first matching test wins, so an object adds to one count at most. Both callers come
        // here only for an object without a view state, which keeps it from being counted twice.
        // The table and chart counts later limit the search in single_selected_of.
        if (obj_kind_has(obj, TRAIT_HOLDER))
            fig->count_holders++;
        else if (obj_is_cellarray(obj))
            fig->count_cellarrays++;
        else if (obj_is_dataview(obj))
            fig->count_dataviews++;
        else if (obj_is_macro(obj))
            fig->count_macros++;
    }
    if (has_text_data(obj))
        obj->details->refs_current = 1;
    return 1;
}

bool needs_id(FigObject* obj)
{
    // An id of 0 stands for none. Other kinds are left without one here.
    return obj->id == 0 && (obj_is_number(obj) || obj_is_text_zone(obj));
}

}  // namespace

int fig_init_object_state(FigObject* obj, Figure* fig)
{
    // Done before the tests, so the draw order is dropped even when the object is null or already
    // has its state.
    fig_invalidate_draw_order(fig);
    if (!obj)
        return 0;
    // Makes a repeated call harmless: the per-kind counts do not go up again and the id stays.
    if (obj->details->view_state)
        return 1;
    if (!make_object_state(obj, fig))
        return 0;
    // The id comes from the list that the object is in, or from the figure's own list while it is
    // in none.
    if (fig && needs_id(obj))
        obj_assign_id(obj->list ? obj->list : fig->objects, obj);
    return 1;
}

int fig_register_object(FigObject* obj, Figure* fig)
{
    if (!obj || !fig)
        return 0;
    return fig_init_object_state(obj, fig);
}

int fig_init_all_object_states(Figure* fig)
{
    return fig_init_all_object_states_visiting(fig, nullptr, nullptr);
}

int fig_init_all_object_states_visiting(Figure* fig, int (*visit)(FigObject* obj, void* user_value),
                                        void* user_value)
{
    if (!fig || !fig->objects)
        return 0;
    // Runs begin, steps and end in one go. If a step halts for want of memory, the loop stops and
    // the end carries on from the first object not yet done. Nothing changes ids or refs in
    // between, hence the two false arguments.
    FigStateWalk walk;
    fig_state_walk_begin(&walk, fig, visit, user_value);
    for (FigObject* obj = fig->objects->first; obj && walk.ok && !walk.halted; obj = obj->next) {
        obj_prefetch_ahead(obj);
        fig_state_walk_step(&walk, obj);
    }
    return fig_state_walk_end(&walk, false, false);
}

namespace {

void walk_note_id(FigStateWalk* walk, int32_t id)
{
    // After one failure the snapshot is incomplete, so nothing more is noted and the end looks the
    // ids up one by one.
    if (walk->used_failed)
        return;
    if (walk->used_count == walk->used_capacity) {
        // The room doubles from 64, so 100 ids take two allocations, the second for 128. The old
        // block stays in walk->used when growing fails and is freed at the end.
        int32_t grown = walk->used_capacity < 64 ? 64 : walk->used_capacity * 2;
        void* larger = grown > walk->used_capacity ? mem_realloc(sizeof(int32_t) * size_t(grown), walk->used) : nullptr;
        if (!larger) {
            walk->used_failed = true;
            return;
        }
        walk->used = static_cast<int32_t*>(larger);
        walk->used_capacity = grown;
    }
    walk->used[walk->used_count++] = id;
}

// One object's share of the walk. While the caller's walk goes on (`in_step`),
// an object that would need memory the walk cannot get halts the walk
// before anything of it is done, so that the end does it once the ids and
// refs are settled; at the end, such a number takes its id at once.
void walk_object(FigStateWalk* walk, FigObject* obj, bool in_step)
{
    Figure* fig = walk->fig;
    if (!obj->details->view_state) {
        bool wants_id = needs_id(obj);
        bool text = in_step && has_text_data(obj);
        // Remembers the texts whose refs_current is set during the steps, since the end may have
        // to set it again.
        if (text && !walk->texts.push(obj)) {
            walk->halted = true;
            return;
        }
        if (in_step && wants_id && !walk->waiting.push(obj)) {
            // Takes back the push made just above, so that the end finds the object untouched and
            // does not have it listed twice.
            if (text)
                walk->texts.pop();
            walk->halted = true;
            return;
        }
        if (obj->id != 0)
            walk_note_id(walk, obj->id);
        if (!in_step && wants_id && !walk->waiting.push(obj)) {
            obj_assign_id(fig->objects, obj);
            walk_note_id(walk, obj->id);
        }
        // A failure here leaves ok false, and no further object is handled. The text entry goes
        // again below because refs_current was not set for it.
        walk->ok = make_object_state(obj, fig);
        if (!walk->ok && text)
            walk->texts.pop();
    } else if (obj->id != 0) {
        // An object that already has its state still adds its id to the snapshot; otherwise a
        // waiting number could be given an id that is in use.
        walk_note_id(walk, obj->id);
    }
    // The visitor sees an object only once its state exists, and what it returns is not looked at.
    if (walk->ok && walk->visit)
        walk->visit(obj, walk->user_value);
}

}  // namespace

void fig_state_walk_begin(FigStateWalk* walk, Figure* fig, int (*visit)(FigObject* obj, void* user_value),
                          void* user_value)
{
    if (!walk)
        return;
    // The walk must be fresh: last, ok, halted and the gathered lists are not reset here.
    walk->fig = fig;
    walk->visit = visit;
    walk->user_value = user_value;
    if (fig)
        fig_invalidate_draw_order(fig);
}

void fig_state_walk_step(FigStateWalk* walk, FigObject* obj)
{
    if (!walk || !walk->fig || !walk->fig->objects || !obj || !walk->ok || walk->halted)
        return;
    // Objects must be handed over in list order without gaps. In a list A, B, C with A done, only
    // B is accepted; handing over C halts the walk, and the end then does B and C itself.
    FigObject* expected = walk->last ? walk->last->next : walk->fig->objects->first;
    if (obj != expected) {
        walk->halted = true;
        return;
    }
    walk_object(walk, obj, true);
    // A halted object does not become last, so the end begins with it.
    if (!walk->halted)
        walk->last = obj;
}

int fig_state_walk_end(FigStateWalk* walk, bool ids_changed, bool refs_cleared)
{
    if (!walk)
        return 0;
    Figure* fig = walk->fig;
    // A failed walk does not return here: the numbers already waiting still get their ids and the
    // gathered lists are still emptied below.
    int ok = walk->ok && fig && fig->objects;
    // A state made before a later object was brought out of date would
    // have had its refs_current set after that, had the states been made
    // in a walk of their own.
    if (refs_cleared)
        for (int32_t i = 0; i < walk->texts.count; ++i)
            walk->texts.items[i]->details->refs_current = 1;
    if (ok) {
        // Goes on after the last finished object, or from the start when there was none. If the
        // steps covered the whole list, the loop does nothing.
        FigObject* obj = walk->last ? walk->last->next : fig->objects->first;
        for (; obj && walk->ok; obj = obj->next) {
            obj_prefetch_ahead(obj);
            walk_object(walk, obj, false);
        }
        ok = walk->ok;
    }
    // Ids noted during the steps may be out of date when the caller changed some since, so the
    // list is read again. Running out of memory here raises used_failed and leads to the slower
    // way below.
    if (ok && ids_changed && !walk->used_failed) {
        // The snapshot is of the ids as they stand now.
        walk->used_count = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (obj->id != 0)
                walk_note_id(walk, obj->id);
    }
    // The numbers that get ids here take them, in list order, from one
    // snapshot of the ids in use: no id changed since it was taken.
    if (walk->used_failed) {
        // Short of memory for the snapshot, each one looks the ids up.
        mem_free(walk->used);
        for (int32_t i = 0; i < walk->waiting.count; ++i)
            obj_assign_id(fig->objects, walk->waiting.items[i]);
    } else {
        IdAllocator ids;
        // The allocator takes over the block of ids and releases it in id_allocator_free. That is
        // why walk->used is set to null further down without being freed, while the other branch
        // frees it itself.
        id_allocator_adopt(&ids, walk->used, walk->used_count);
        for (int32_t i = 0; i < walk->waiting.count; ++i)
            walk->waiting.items[i]->id = id_allocator_next(&ids);
        id_allocator_free(&ids);
    }
    walk->used = nullptr;
    walk->used_count = walk->used_capacity = 0;
    walk->waiting.count = 0;
    walk->texts.count = 0;
    return ok;
}

int fig_recompute_actions(Figure* fig)
{
    if (!fig || !fig->objects)
        return 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_action(obj))
            obj_recompute(obj);
    return 1;
}

int fig_apply_default_locks(FigObject* obj, Figure* fig)
{
    // With default locks switched off in the figure, no lock bit is touched and the answer is 0.
    if (!obj || !fig || !fig->default_locks)
        return 0;
    switch (default_lock_rule(obj)) {
    case LOCK_BOTH:
        fig_set_object_flags(fig, obj, 1, kLockBits);
        break;
    case LOCK_MOVE:
        // Two calls are needed because one call moves all its bits in the same direction. The
        // other lock is cleared on purpose, so the object ends with just the move lock, whatever
        // it had before.
        fig_set_object_flags(fig, obj, 1, STATE_MOVE_LOCK);
        fig_set_object_flags(fig, obj, 0, STATE_EDIT_LOCK);
        break;
    case LOCK_EDIT:
        fig_set_object_flags(fig, obj, 0, STATE_MOVE_LOCK);
        fig_set_object_flags(fig, obj, 1, STATE_EDIT_LOCK);
        break;
    case LOCK_NONE:
        fig_set_object_flags(fig, obj, 0, kLockBits);
        break;
    case LOCK_UNCHANGED:
        break;
    }
    // Comes after the switch so that it overrides a rule that has just cleared the move lock. It
    // applies to an axis whose system has a dependent that stands for the system.
    if (obj_is_coordsystem_axis(obj) && first_dependent_with(obj->parents[0], TRAIT_STANDS_FOR_SYSTEM))
        fig_set_object_flags(fig, obj, 1, STATE_MOVE_LOCK);
    return 1;
}

// ---- The setter -------------------------------------------------------------------------------

int fig_set_object_flags(Figure* fig, FigObject* obj, int set, uint32_t bits)
{
    if (!fig || !obj)
        return 0;
    // The word from before the change is kept, because the counting, owner and selection steps
    // below need to know what was already set.
    const uint32_t old_state = obj->state;
    obj->state = set ? old_state | bits : old_state & ~bits;
    if (!fig->counting_suspended && obj->state != old_state)
        count_change(fig, obj, old_state);
    // With spreading suspended, the call ends after the bits and the counts; related objects keep
    // their states.
    if (fig->propagation_suspended)
        return 1;

    if ((bits & STATE_MASKED) && obj_kind_has(obj, TRAIT_HIDES_LINES))
        spread_grid_hiding(fig, obj, set);
    spread_to_parts(fig, obj, set, bits);
    spread_to_owner(fig, obj, set, bits, old_state);
    // Selection climbs to an owner only when it is set. Clearing it on an answer or a fraction
    // term leaves the owner selected.
    if (set)
        spread_selection(fig, obj, bits);
    if (bits & STATE_SELECTED)
        spread_select(fig, obj, set, old_state);
    // The last test is needed because the steps above may already have taken the bit off, as they
    // do for a cell. An object that was selected before this call is not examined again.
    bool just_selected = set && (bits & STATE_SELECTED) && !(old_state & STATE_SELECTED) && selects(obj);
    if (just_selected && (fig->permissions & PERMIT_TEXT_ONLY) && !obj_shows_text(fig, obj))
        refuse_selection_of(fig, obj);
    if (set)
        exclude_states(fig, obj, bits);
    spread_to_labels(fig, obj, set, bits);
    spread_piece_marks(fig, obj, set, bits);
    spread_designation(fig, obj, set, bits);
    spread_edit_lock(fig, obj, set, bits);
    // Comes after the spreading, so an object under a blocking lock may be selected for a moment
    // and is then cleared, together with the parts that follow it.
    if (set && (bits & STATE_SELECTED))
        refuse_selection(fig, obj);
    if (!set && (bits & STATE_MASKED))
        forget_recorded_id(fig, obj);
    return 1;
}

// Suspended counting only keeps the state words of objects outside the
// figure's list off the counts while they are set; an object of the figure
// that leaves it or takes another's state had its bits counted, so they come
// off (and on) whether or not counting is suspended.
void fig_forget_object_flags(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return;
    // The counts come off without any spreading, so parts, labels and owners keep their own bits.
    // The state word is cleared last, since both steps before that read it.
    count_bits(fig, obj, obj->state, -1);
    if (obj->state & STATE_ANIMATED)
        fig_remove_animated_object(fig, obj);
    obj->state = 0;
}

int fig_copy_object_flags(FigObject* source, Figure* fig, FigObject* target)
{
    if (!source || !fig || !target)
        return 0;
    // Without this test, forgetting the target's flags would wipe the source before it is copied.
    if (source == target)
        return 1;
    fig_forget_object_flags(fig, target);
    target->state = source->state;
    // An old state of 0 makes each bit of the copy count as raised. A copied animated bit is
    // dropped again if the object cannot join the animated list.
    count_change(fig, target, 0);
    return 1;
}

// ---- Per-bit operations ------------------------------------------------------------------------

int fig_select_object(Figure* fig, FigObject* obj, int set)
{
    return set_bit(fig, obj, set, STATE_SELECTED);
}

uint32_t obj_is_selected(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_SELECTED);
}

int fig_select_all(Figure* fig, int set, int only_drawable)
{
    return set_all(fig, set, only_drawable, fig_select_object, fig ? &fig->count_selected : nullptr);
}

int fig_set_object_masked(Figure* fig, FigObject* obj, int set)
{
    if (!fig || !obj)
        return 0;
    // Objects with this trait are hidden through the style flag. Their state bit and count_hidden
    // stay as they were, and the setter with its spreading is not reached. Without a style there
    // is nothing to switch, and the answer is 0.
    if (obj_kind_has(obj, TRAIT_HIDES_LINES)) {
        if (!obj->details->style)
            return 0;
        obj->details->style->hasgridlines = set ? 0 : 1;
        return 1;
    }
    // The setter has no step that hides axis texts with their axis, so a caller that sets
    // STATE_MASKED directly does not get this.
    if (obj_is_coordsystem_axis(obj))
        apply_to_dependents(fig, obj, set, STATE_MASKED, KIND_AXIS_TEXT);
    return set_bit(fig, obj, set, STATE_MASKED);
}

uint32_t fig_object_is_hidden(Figure* /*fig*/, FigObject* obj)
{
    if (!obj)
        return 0;
    // A missing style counts as drawing no lines and therefore as hidden. The answer is the mask
    // bit or 0, so test it against zero and not against 1.
    if (obj_kind_has(obj, TRAIT_HIDES_LINES) && (!obj->details->style || !obj->details->style->hasgridlines))
        return STATE_MASKED;
    return obj->state & STATE_MASKED;
}

uint32_t obj_is_masked(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_MASKED);
}

int fig_set_masked_all(Figure* fig, int set, int only_drawable)
{
    return set_all(fig, set, only_drawable, fig_set_object_masked, fig ? &fig->count_hidden : nullptr);
}

uint32_t obj_is_ghost(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_GHOST);
}

int fig_set_object_animated(Figure* fig, FigObject* obj, int set)
{
    if (!fig || !obj)
        return 0;
    if (set) {
        // Only a point that can move by itself has something to animate.
        if (!obj_is_point(obj) || obj_point_jitter(nullptr, obj) != 1)
            return 0;
        // Starting one object turns mode 2 into mode 1; the other modes are left alone, and
        // clearing an animation does not change the mode.
        if (fig->animation_mode == 2)
            fig->animation_mode = 1;
    }
    return set_bit(fig, obj, set, STATE_ANIMATED);
}

uint32_t obj_is_animated(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_ANIMATED);
}

int fig_set_object_movelock(Figure* fig, FigObject* obj, int set)
{
    return set_bit(fig, obj, set, STATE_MOVE_LOCK);
}

uint32_t obj_is_movelocked(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_MOVE_LOCK);
}

int fig_set_movelock_all(Figure* fig, int set, int only_drawable)
{
    return set_all(fig, set, only_drawable, fig_set_object_movelock, fig ? &fig->count_movelocked : nullptr);
}

int fig_set_object_editlock(Figure* fig, FigObject* obj, int set)
{
    return set_bit(fig, obj, set, STATE_EDIT_LOCK);
}

uint32_t obj_is_editlocked(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_EDIT_LOCK);
}

int fig_set_editlock_all(Figure* fig, int set, int only_drawable)
{
    return set_all(fig, set, only_drawable, fig_set_object_editlock, fig ? &fig->count_editlocked : nullptr);
}

int fig_set_object_highlight(FigObject* obj, Figure* fig, int set)
{
    if (!obj || !fig)
        return 0;
    // The request is turned round rather than ignored, so a highlight left from earlier goes too.
    // Buttons are exempt and light up even when they cannot be picked.
    if (set && fig_object_pick_blocked(obj, fig) && !obj_is_button(obj))
        set = 0;
    bool value_choose = fig->current_tool == TOOL_CMD_VALUABLE_CHOOSE || fig->current_tool == TOOL_CMD_RESETABLE_CHOOSE;
    // The highlight belongs to the fraction as a whole: its members lose theirs first, then the
    // fraction takes it. Under the two choose tools a term is treated on its own, but the bar
    // still stands for the fraction.
    if (is_fraction_bar(obj) || (is_fraction_term(obj) && !value_choose)) {
        FigObject* fraction = fraction_of(obj);
        for_each_member(fraction, [&](FigObject* m) {
            if (!is_fraction_unit_text(m))
                apply(fig, m, 0, STATE_HIGHLIGHT);
        });
        return set_bit(fig, fraction, set, STATE_HIGHLIGHT);
    }
    FigObject* group = obj_is_mcq_group(obj) ? obj : nullptr;
    if (!group && (is_mcq_question(obj) || is_mcq_answer(obj)))
        group = owning_group(obj);
    if (group) {
        int32_t tool = fig->current_tool;
        // With one of these tools, or while a text is being edited, the part under the pointer is
        // highlighted by itself; otherwise the whole question group lights up in its place.
        bool value_tool = (tool >= TOOL_CMD_TEXT && tool <= TOOL_CMD_FREE_VALUE_LAST) || tool == TOOL_CMD_CALCULATOR;
        // A selected group takes no further highlight. With set now 0, control falls through to
        // the last line, which clears the highlight of the object itself.
        if (selects(group)) {
            set = 0;
        } else if (!value_tool && !fig_text_is_editing(fig)) {
            apply_to_members(fig, group, 0, STATE_HIGHLIGHT);
            return set_bit(fig, group, set, STATE_HIGHLIGHT);
        }
    }
    return set_bit(fig, obj, set, STATE_HIGHLIGHT);
}

uint32_t obj_is_highlighted(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_HIGHLIGHT);
}

int fig_set_hot_all(int set, Figure* fig)
{
    return set_all(fig, set, 0, highlight_one, fig ? &fig->count_highlighted : nullptr);
}

int fig_set_object_template(Figure* fig, FigObject* obj, int set)
{
    return set_bit(fig, obj, set, STATE_TEMPLATE);
}

uint32_t obj_is_template(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_TEMPLATE);
}

int fig_set_template_all(Figure* fig, int set, int only_drawable)
{
    return set_all(fig, set, only_drawable, fig_set_object_template, fig ? &fig->count_template : nullptr);
}

int fig_set_object_tangram(Figure* fig, FigObject* obj, int set)
{
    return set_bit(fig, obj, set, STATE_TANGRAM);
}

uint32_t obj_is_tangram(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_TANGRAM);
}

int fig_set_tangram_all(Figure* fig, int set, int only_drawable)
{
    return set_all(fig, set, only_drawable, fig_set_object_tangram, nullptr);
}

int fig_set_object_blockpattern(Figure* fig, FigObject* obj, int set)
{
    return set_bit(fig, obj, set, STATE_BLOCK_PATTERN);
}

uint32_t obj_is_blockpattern(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_BLOCK_PATTERN);
}

int fig_set_blockpattern_all(Figure* fig, int set, int only_drawable)
{
    return set_all(fig, set, only_drawable, fig_set_object_blockpattern, nullptr);
}

int fig_set_object_valued(Figure* fig, FigObject* obj, int set)
{
    return set_bit(fig, obj, set, STATE_VALUED);
}

uint32_t obj_is_valued(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_VALUED);
}

int fig_set_valued_all(Figure* fig, int set, int only_drawable)
{
    return set_all(fig, set, only_drawable, fig_set_object_valued, fig ? &fig->count_valued : nullptr);
}

int fig_set_object_freeze_timer(Figure* fig, FigObject* obj, int set)
{
    // Only setting is limited to the timer number; the bit can be cleared on any object.
    if (set && !is_timer_number(obj))
        return 0;
    return set_bit(fig, obj, set, STATE_FREEZE_TIMER);
}

uint32_t obj_is_timer_frozen(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_FREEZE_TIMER);
}

int fig_clear_transient_marks(Figure* fig)
{
    return set_all(fig, 0, 0, clear_transient_one, fig ? &fig->count_transient : nullptr);
}

uint32_t obj_is_designated(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_DESIGNATED);
}

int fig_set_designation_all(int set, Figure* fig)
{
    return set_all(fig, set, 0, designate_one, fig ? &fig->count_designated : nullptr);
}

int fig_set_object_score(Figure* fig, FigObject* obj, int set)
{
    if (!fig || !obj)
        return 0;
    // Clearing comes first so that one object at a time holds the score. In the other order, the
    // new holder would lose the bit again at once.
    if (set)
        fig_clear_score_all(fig, 0, 0);
    return set_bit(fig, obj, set, STATE_SCORE);
}

uint32_t obj_is_score(Figure* /*fig*/, FigObject* obj)
{
    return test_bit(obj, STATE_SCORE);
}

int fig_clear_score_all(Figure* fig, int set, int only_drawable)
{
    // Setting is refused because the score belongs to a single object; the parameter matters only
    // for this test.
    if (set)
        return 0;
    return set_all(fig, 0, only_drawable, score_clear_one, nullptr);
}

// ---- Other operations ---------------------------------------------------------------------------

int fig_select_layer(int set, Figure* fig, int32_t layer_id, int clear_first)
{
    if (!fig || !fig->objects)
        return 0;
    // Clears the selection of the whole figure, including objects that are not drawable, before
    // the layer is gone through.
    if (clear_first)
        fig_select_all(fig, 0, 0);
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_in_layer(obj, layer_id))
            fig_select_object(fig, obj, set);
    return 1;
}

int fig_clear_marks_all(uint32_t bits, Figure* fig)
{
    if (!fig || !fig->objects)
        return 0;
    // Only the working marks may be swept wholesale; user-visible states
    // change through their own operations.
    if (bits & 0xFFFFFu)
        return 1;
    // Reached only when the low 20 bits of the mask are zero. A mask such as 0x100001 still has
    // bit 0 set, so it has already returned 1 with nothing cleared.
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        fig_set_object_flags(fig, obj, 0, bits);
    return 1;
}

int32_t fig_selected_count(Figure* fig)
{
    if (!fig)
        return 0;
    // Parts that are selected along with their whole are taken off again. A selected square with
    // its four selected edges gives 5 - 4 = 1, and a fraction selected alone gives 1 - 1 = 0.
    int32_t chosen = fig->count_selected - fig->count_selected_edges - fig->count_selected_cells -
                     fig->count_selected_fraction_parts - fig->count_selected_answers;
    return chosen > 0 ? chosen : 0;
}

static FigObject* single_selected_of(Figure* fig, int32_t kind, int32_t other_kind, int32_t limit)
{
    // The selection is counted over the whole figure, so a selected table next to any other
    // selected object gives null.
    if (!fig || !fig->objects || fig_selected_count(fig) != 1)
        return nullptr;
    int32_t seen = 0;
    for (FigObject* obj = fig->objects->first; obj && seen < limit; obj = obj->next) {
        // An object of the other kind counts towards the limit but is not returned, because the
        // figure's count covers both kinds. The walk ends once as many objects as the count says
        // have been seen.
        if (obj->kind != kind && obj->kind != other_kind)
            continue;
        ++seen;
        if (obj->kind == kind && selects(obj) && !fig_is_edit_locked(fig, obj))
            return obj;
    }
    return nullptr;
}

FigObject* fig_single_selected_table(Figure* fig)
{
    return single_selected_of(fig, KIND_CELL_ARRAY, KIND_CELL_ARRAY, fig ? fig->count_cellarrays : 0);
}

FigObject* fig_single_selected_chart(Figure* fig)
{
    return single_selected_of(fig, KIND_DATA_VIEW, KIND_MACRO_DATA_VIEW, fig ? fig->count_dataviews : 0);
}

int fig_adopt_table_selection(FigObject* table, Figure* fig, int* out_adopted)
{
    if (out_adopted)
        *out_adopted = 0;
    if (!table || !fig || !out_adopted || !obj_is_cellarray(table))
        return 0;
    // Answers 1 with *out_adopted still 0: there is nothing to take over when the table is
    // selected itself or when the selection is not exactly one object.
    if (selects(table) || fig_selected_count(fig) != 1)
        return 1;
    for (int32_t i = 0; i < table->dependent_count; ++i) {
        FigObject* chart = table->dependents[i];
        if (!obj_is_free_dataview(chart) || !selects(chart))
            continue;
        // Only the first selected free chart built on the table is tried. If either step fails,
        // *out_adopted stays 0 and no other chart is looked at.
        if (obj_dataview_take_selection(chart) && obj_dataview_show_selection(chart))
            *out_adopted = 1;
        break;
    }
    return 1;
}

// ---- Lock tests -----------------------------------------------------------------------------------

int fig_is_move_locked(Figure* fig, FigObject* obj)
{
    if (!fig || !obj || !(obj->state & STATE_MOVE_LOCK))
        return 0;
    return move_locks_in_force(fig, obj) ? 1 : 0;
}

int fig_is_edit_locked(Figure* fig, FigObject* obj)
{
    if (!fig || !obj || !(obj->state & STATE_EDIT_LOCK))
        return 0;
    return edit_locks_in_force(fig, obj) ? 1 : 0;
}

int fig_edit_lock_active(Figure* fig)
{
    // Asks for the figure's mode alone. Without an object there is no layer to test, so an edit
    // lock can still hold on a locked layer when this gives 0.
    return fig && lock_modes_on(fig, fig->editlock_mode) ? 1 : 0;
}

int fig_object_pick_blocked(FigObject* obj, Figure* fig)
{
    if (!obj || !fig)
        return 0;
    if (fig->current_tool == TOOL_CMD_POINTER) {
        // One lock still leaves the object something to do under the pointer tool, either moving
        // or editing; only both in force block the pick.
        if (fig_is_move_locked(fig, obj) && fig_is_edit_locked(fig, obj))
            return 1;
        // Question groups and answers are blocked more easily: the move-lock bit is enough while
        // edit locks are in force, even if the object has no edit lock and move locks are not in
        // force.
        bool question_part = obj_is_mcq_group(obj) || is_mcq_answer(obj);
        if (question_part && (obj->state & STATE_MOVE_LOCK) && edit_locks_in_force(fig, obj))
            return 1;
    }
    // Axis texts outside the visible graduation are not drawn, so they
    // cannot be picked either.
    if (obj_is_axis_text(obj) && !obj_axis_text_is_shown(obj))
        return 1;
    return 0;
}

int fig_keeps_in_page(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return 0;
    // The object's own move-lock bit plays no part here: what counts is that move locks are in
    // force for it, by the figure's mode or by a locked layer.
    return fig->page_confinement && move_locks_in_force(fig, obj) ? 1 : 0;
}

static bool carries_media(FigObject* point)
{
    auto is_carried = [](const FigObject* o) { return (obj_traits(o) & TRAIT_ON_POINT) != 0; };
    // Looks for something carried by the point directly. Failing that, one more step is tried:
    // when the point's sole dependent is a segment, the first dependent of that segment is tested.
    for (int32_t i = 0; i < point->dependent_count; ++i)
        if (is_carried(point->dependents[i]))
            return true;
    if (point->dependent_count != 1)
        return false;
    FigObject* segment = point->dependents[0];
    return obj_is_segment(segment) && segment->dependent_count > 0 && is_carried(segment->dependents[0]);
}

int fig_drag_unconfined(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return 0;
    // An object that is not kept in the page may be dragged anywhere. Of those that are, only
    // kinds with TRAIT_KEPT_IN_PAGE and free points that carry media are really confined; the
    // remaining ones still get 1.
    if (!fig_keeps_in_page(fig, obj))
        return 1;
    if (obj_traits(obj) & TRAIT_KEPT_IN_PAGE)
        return 0;
    return obj_is_free_point(obj) && carries_media(obj) ? 0 : 1;
}
