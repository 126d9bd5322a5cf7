/*
 * Keeps a growable table of running animations on the figure and advances it from a clock in
 * milliseconds. act_start_animation copies an entry into a free slot, anim_tick steps it, and an
 * entry that ends is first only marked free. compact moves entries and may release the table, so
 * the loops here clear entries in place and compact once they are done. Moves write object
 * positions, while the other kinds write phases into the object's view state, from which
 * anim_phases reads them back.
 */
#include "objects/script_animations.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_state.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "objects/slider_kind.h"

namespace {

constexpr double kArrived = 0.1;         // figure units: a move this close ends on its goal
constexpr double kSameInstant = 1e-8;    // ms
// An appearance counts ticks, not time: each tick adds 1/20, so the phase rises by 0.05.
constexpr int32_t kAppearSteps = 20;
// Measured from the first tick, so slow ticking ends an appearance before its steps are used up.
constexpr double kAppearLimit = 1000.0;  // ms

AnimationEntry* entries(Figure* fig)
{
    return static_cast<AnimationEntry*>(fig->script_animations);
}

double clamp_phase(double v)
{
    return v < 0 ? 0 : v > 1 ? 1 : v;
}

// An object has a single set of these fields, shared by its appearance, pulse and fades. An object
// without a view state is left alone.
void clear_phases(FigObject* obj)
{
    ObjectState* view = obj ? obj->details->view_state : nullptr;
    if (!view)
        return;
    view->draw_value1_on = view->draw_value2_on = 0;
    view->draw_value1 = view->draw_value2 = 0.0;
    for (int32_t& w : view->anim_words)
        w = 0;
    for (int32_t& c : view->anim_counters)
        c = 0;
}

void clear_entry(AnimationEntry& e)
{
    // A move never writes phases, so ending one must not wipe those of a pulse or fade running on
    // the same object. The object has to be read before the entry is reset.
    if (e.active && e.kind != ANIM_MOVE)
        clear_phases(e.object);
    e = AnimationEntry{};
}

// Slides the active entries down in their order: A, free, C becomes A, C with a count of 2. kept
// never passes i, so no unread entry is overwritten. Pointers into the table do not survive this
// call.
void compact(Figure* fig)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < fig->script_animation_count; ++i)
        if (entries(fig)[i].active)
            entries(fig)[kept++] = entries(fig)[i];
    fig->script_animation_count = kept;
    if (kept == 0)
        mem_free_and_null(&fig->script_animations);
}

// A negative speed passes: its step is never above 0, so step_move puts the object on its goal at
// the first step. The comparisons with 0 also refuse a NaN duration.
bool acceptable(const AnimationEntry* e)
{
    if (!e->object)
        return false;
    switch (e->kind) {
    case ANIM_MOVE: return e->speed != 0 && std::isfinite(e->speed);
    case ANIM_APPEAR: return true;
    case ANIM_PULSE: return e->duration > 0 && e->repetitions > 0;
    case ANIM_FADE_IN:
    case ANIM_FADE_OUT: return e->duration > 0;
    default: return false;
    }
}

// Reuses the first free entry before growing by one. The result holds only until the table next
// grows or is compacted.
AnimationEntry* free_slot(Figure* fig)
{
    for (int32_t i = 0; i < fig->script_animation_count; ++i)
        if (!entries(fig)[i].active)
            return &entries(fig)[i];
    auto* grown = static_cast<AnimationEntry*>(
        mem_realloc(sizeof(AnimationEntry) * size_t(fig->script_animation_count + 1), fig->script_animations));
    if (!grown)
        return nullptr;
    // Pointer and count change only once the allocation has succeeded, so they still describe the
    // old table after a failure.
    fig->script_animations = grown;
    AnimationEntry* slot = &grown[fig->script_animation_count++];
    *slot = AnimationEntry{};
    return slot;
}

// A fade is half a blink period: fading in covers the phases 0.5 to 1, fading out 0 to 0.5. Its
// duration is therefore doubled: a fade of 400 ms gets a period of 800 ms and reaches the half
// after 400 ms. This must run once per entry, on the copy in the table.
void prepare_view(AnimationEntry& e)
{
    clear_phases(e.object);
    ObjectState* view = e.object->details->view_state;
    if (e.kind == ANIM_PULSE || e.kind == ANIM_FADE_IN || e.kind == ANIM_FADE_OUT) {
        const bool fade = e.kind != ANIM_PULSE;
        if (fade) {
            e.repetitions = 1;
            e.duration *= 2;
        }
        if (view) {
            view->draw_value2_on = 1;
            // Set before any tick, so that a fade in already stands at its starting phase when it
            // is first drawn.
            view->draw_value2 = e.kind == ANIM_FADE_IN ? 0.5 : 0.0;
            view->anim_words[1] = fade ? 1 : 0;
        }
    }
}

// The reference is read anew at each call, so the goal follows a reference that moves: a target of
// (2, 1) with the reference at (5, 5) gives (7, 6). Without a reference, or when it has no
// position, the target counts as absolute.
Vec2 goal_of(const AnimationEntry& e)
{
    Vec2 goal = e.target;
    Vec2 base{};
    if (e.reference && anim_get_position(e.reference, &base)) {
        goal.x += base.x;
        goal.y += base.y;
    }
    return goal;
}

// Where a move starts from. A free point's stored place is its place: it is
// read without bringing the point up to date, which each step would
// otherwise do for the point the last step moved (the drawing does it once
// for all of them).
bool move_start(FigObject* obj, Vec2* at, bool* free_point)
{
    const Vec2* stored = obj_is_free_point(obj) ? obj_point_coords(obj) : nullptr;
    *free_point = stored != nullptr;
    if (stored)
        *at = *stored;
    return stored || anim_get_position(obj, at);
}

bool place(FigObject* obj, const Vec2& at, bool free_point)
{
    // A free point skips the probing of the kinds in anim_set_position.
    return free_point ? obj_move_point(obj, &at, 0) != 0 : anim_set_position(obj, &at) != 0;
}

// The direction and distance from the object to the goal. A glide that
// nothing disturbed since its last step keeps its heading: the square root
// and division of a new one cost more than the rest of a step.
void head_for(AnimationEntry& e, const Vec2& at)
{
    // The comparison is exact on purpose: any difference from the place the last step wrote means
    // something else moved the object, and the heading must be taken again.
    const bool kept = e.heading_known && at.x == e.placed.x && at.y == e.placed.y;
    // Without a reference the goal is the fixed target, so an undisturbed object needs no further
    // check.
    if (kept && !e.reference)
        return;
    const Vec2 goal = goal_of(e);
    if (kept && goal.x == e.heading_goal.x && goal.y == e.heading_goal.y)
        return;
    const double dx = goal.x - at.x, dy = goal.y - at.y;
    // The library's hypot guards against overflow, needed only for
    // distances beyond 1e154.
    const double squares = dx * dx + dy * dy;
    const double distance = std::isfinite(squares) ? std::sqrt(squares) : std::hypot(dx, dy);
    e.remaining = distance;
    // An object already on its goal gets a zero heading instead of a division by zero.
    e.heading = distance > 0 ? Vec2{dx / distance, dy / distance} : Vec2{};
    e.heading_goal = goal;
    e.placed = at;
    e.heading_known = 1;
}

// True when the move ended.
bool step_move(AnimationEntry& e, double now, int32_t* moved)
{
    Vec2 at{};
    bool free_point = false;
    // Milliseconds times units per second: 50 ms at speed 4 gives a step of 0.2 units.
    const double step = (now - e.time) * e.speed * 0.001;
    e.time = now;
    // With no position to start from there is nothing to glide: the goal is tried once and the
    // move ends.
    if (!move_start(e.object, &at, &free_point)) {
        const Vec2 goal = goal_of(e);
        anim_set_position(e.object, &goal);
        return true;
    }
    head_for(e, at);
    // Written with a negation so that a zero, negative or NaN step ends the move as well. A step
    // that would reach or pass the goal lands exactly on it: with 0.15 left, a step of 0.2 is not
    // taken in full.
    const bool ends = e.remaining <= kArrived || !(step > 0 && step < e.remaining);
    const Vec2 next = ends ? e.heading_goal : Vec2{at.x + e.heading.x * step, at.y + e.heading.y * step};
    // When the step is refused, the goal is tried once through the general setter and the move
    // ends either way.
    if (!place(e.object, next, free_point)) {
        anim_set_position(e.object, &e.heading_goal);
        return true;
    }
    // head_for compares the object's place with this at the next step to decide whether the
    // heading still holds.
    e.placed = next;
    e.remaining -= step;
    // Only ever set here, since all the moves of a tick share the flag.
    if (next.x != at.x || next.y != at.y)
        *moved = 1;
    return ends;
}

// e.time stays at the first tick, so the limit covers the whole appearance. Step 5 shows the phase
// 0.25, and the entry ends on the tick after step 20 was shown.
bool step_appear(AnimationEntry& e, double now)
{
    if (e.steps > kAppearSteps || now - e.time > kAppearLimit)
        return true;
    if (ObjectState* view = e.object->details->view_state) {
        view->draw_value1_on = 1;
        view->draw_value1 = clamp_phase(double(e.steps) / kAppearSteps);
    }
    ++e.steps;
    return false;
}

// The phase is the elapsed part of the current period; a pulse starts new periods until its
// repetitions are used up, a fade stops at the half.
bool step_blink(AnimationEntry& e, double now)
{
    ObjectState* view = e.object->details->view_state;
    double elapsed = now - e.time;
    if (elapsed > e.duration) {
        // Without a view state there is no counter, so the full number is assumed and a pulse ends
        // with its first period.
        const int32_t periods = view ? ++view->anim_counters[0] : e.repetitions;
        if (e.kind != ANIM_PULSE || periods >= e.repetitions)
            return true;
        // The new period starts at this tick and the overrun is dropped: a 500 ms period noticed
        // at 520 ms restarts from 520.
        e.time = now;
        elapsed = 0;
    }
    const double d = clamp_phase(elapsed / e.duration);
    double phase = d;
    if (e.kind != ANIM_PULSE) {
        // Half of the period doubled by prepare_view is the duration the caller asked for.
        if (d > 0.5)
            return true;
        phase = e.kind == ANIM_FADE_IN ? d + 0.5 : d;
    }
    if (view) {
        view->draw_value2_on = 1;
        view->draw_value2 = phase;
        view->anim_words[0] = 1;
    }
    return false;
}

// Clearing comes before the search for a slot, so a replaced entry leaves room for the new one and
// the allocation that can fail happens only when nothing was cleared. The entry passed in must not
// lie in the table, which may move.
int start_one(Figure* fig, const AnimationEntry* entry)
{
    for (int32_t i = 0; i < fig->script_animation_count; ++i) {
        AnimationEntry& e = entries(fig)[i];
        if (e.active && e.object == entry->object && e.kind == entry->kind)
            clear_entry(e);
    }
    AnimationEntry* slot = free_slot(fig);
    if (!slot)
        return 0;
    *slot = *entry;
    slot->heading_known = 0;
    slot->time = 0;
    slot->active = 1;
    // Makes the first tick record the clock; the time of 0 is never measured against.
    slot->first_tick = 1;
    prepare_view(*slot);
    return 1;
}

// The facets of a net or of a solid drawn as a mesh and the cells of a
// table draw it: they flash, pulse and fade with it.
bool is_piece_of(FigObject* obj, FigObject* whole)
{
    // Being a dependent is not enough: the whole must also be the first parent.
    return (obj_is_facet(obj) || obj_is_cell_text(obj)) && obj->parent_count > 0 && obj->parents[0] == whole;
}

void start_for_pieces(Figure* fig, const AnimationEntry* entry)
{
    FigObject* whole = entry->object;
    if (entry->kind == ANIM_MOVE || !obj_kind_has(whole, TRAIT_SHOWN_BY_PIECES))
        return;
    for (int32_t i = 0; i < whole->dependent_count; ++i) {
        FigObject* piece = whole->dependents[i];
        if (!is_piece_of(piece, whole))
            continue;
        // Copied from the caller's entry, not from the table, where a fade's duration is already
        // doubled. A piece that cannot start does not undo the others.
        AnimationEntry copy = *entry;
        copy.object = piece;
        start_one(fig, &copy);
    }
}

// Stops the entries of the object itself and of what it is the reference
// of; true when one was stopped.
bool stop_entries_of(Figure* fig, FigObject* obj)
{
    // Does not compact, so that the caller can stop an object and all its pieces first.
    bool stopped = false;
    for (int32_t i = 0; i < fig->script_animation_count; ++i) {
        AnimationEntry& e = entries(fig)[i];
        if (e.active && (e.object == obj || e.reference == obj)) {
            clear_entry(e);
            stopped = true;
        }
    }
    return stopped;
}

}  // namespace

int act_start_animation(Figure* fig, const AnimationEntry* entry)
{
    if (!fig || !entry || !acceptable(entry) || !start_one(fig, entry))
        return 0;
    start_for_pieces(fig, entry);
    return 1;
}

bool act_stop_object_animations(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return false;
    bool stopped = stop_entries_of(fig, obj);
    // In the loop the call stands before the ||, otherwise the first success would keep the
    // remaining pieces from being stopped.
    if (obj_kind_has(obj, TRAIT_SHOWN_BY_PIECES))
        for (int32_t i = 0; i < obj->dependent_count; ++i)
            if (is_piece_of(obj->dependents[i], obj))
                stopped = stop_entries_of(fig, obj->dependents[i]) || stopped;
    if (stopped)
        compact(fig);
    return stopped;
}

bool anim_object_is_animated(Figure* fig, FigObject* obj)
{
    for (int32_t i = 0; fig && obj && i < fig->script_animation_count; ++i) {
        const AnimationEntry& e = entries(fig)[i];
        if (e.active && (e.object == obj || e.reference == obj))
            return true;
    }
    return false;
}

bool anim_any_active(Figure* fig)
{
    for (int32_t i = 0; fig && i < fig->script_animation_count; ++i)
        if (entries(fig)[i].active)
            return true;
    return false;
}

int anim_tick(Figure* fig, int32_t* moved, double now)
{
    if (moved)
        *moved = 0;
    if (!fig)
        return -1;
    int32_t any_move = 0;
    bool ended = false;
    for (int32_t i = 0; i < fig->script_animation_count; ++i) {
        AnimationEntry& e = entries(fig)[i];
        if (!e.active || !e.object)
            continue;
        // The time between the start and the first tick does not count, so nothing jumps ahead
        // after a delay.
        if (e.first_tick) {
            e.first_tick = 0;
            e.time = now;
            continue;
        }
        // A second tick at the same instant must be skipped: its step of 0 would make step_move
        // jump to the goal, and an appearance would gain a step.
        if (now - e.time <= kSameInstant)
            continue;
        bool ends = false;
        switch (e.kind) {
        case ANIM_MOVE: ends = step_move(e, now, &any_move); break;
        case ANIM_APPEAR: ends = step_appear(e, now); break;
        default: ends = step_blink(e, now); break;
        }
        if (ends) {
            clear_entry(e);
            ended = true;
        }
    }
    if (ended)
        compact(fig);
    if (moved)
        *moved = any_move;
    return anim_any_active(fig) ? 1 : 0;
}

// Answers 1 even when the object had no move; its other animations go on.
int anim_finish_moves(FigObject* obj, Figure* fig)
{
    if (!obj || !fig)
        return 0;
    bool ended = false;
    for (int32_t i = 0; i < fig->script_animation_count; ++i) {
        AnimationEntry& e = entries(fig)[i];
        if (e.active && e.kind == ANIM_MOVE && e.object == obj) {
            // Taken before clear_entry, which wipes the target and the reference.
            const Vec2 goal = goal_of(e);
            anim_set_position(obj, &goal);
            clear_entry(e);
            ended = true;
        }
    }
    if (ended)
        compact(fig);
    return 1;
}

void anim_clear_all(Figure* fig)
{
    if (!fig)
        return;
    // Each entry is cleared before the table is freed, as this resets the phases of its object.
    for (int32_t i = 0; i < fig->script_animation_count; ++i)
        clear_entry(entries(fig)[i]);
    fig->script_animation_count = 0;
    mem_free_and_null(&fig->script_animations);
}

AnimationPhases anim_phases(const FigObject* obj)
{
    const ObjectState* view = obj ? obj->details->view_state : nullptr;
    if (!view)
        return AnimationPhases{};
    return AnimationPhases{view->draw_value1_on, view->draw_value1, view->draw_value2_on, view->draw_value2,
                           view->anim_counters[0], view->anim_words[0], view->anim_words[1]};
}

// The kinds are tried in turn and the first that answers gives the position.
int anim_get_position(FigObject* obj, Vec2* out)
{
    if (!obj || !out)
        return 0;
    return obj_get_point(obj, out) || obj_get_button_position(obj, out) || obj_get_text_position(obj, out) ||
           obj_get_mcq_position(obj, out) || obj_get_cellarray_position(obj, out) ||
           obj_get_dataview_position(obj, out) || obj_get_slider_position(obj, out) ||
           obj_get_container_position(obj, out);
}

int anim_set_position(FigObject* obj, const Vec2* at)
{
    if (!obj || !at)
        return 0;
    // Points and buttons are recognised by reading them first, so a refused move is reported as
    // such and not passed on to the other kinds.
    Vec2 probe{};
    if (obj_get_point(obj, &probe))
        return obj_move_point(obj, at, 0);
    // A button also has to be marked changed, and counts as placed only when both calls succeed.
    if (obj_get_button_position(obj, &probe))
        return obj_set_button_position(obj, at) && obj_mark_changed(obj);
    return obj_set_text_position(obj, at) || obj_set_mcq_position(obj, at) || obj_set_cellarray_position(obj, at) ||
           obj_set_dataview_position(obj, at) || obj_set_slider_position(obj, at) ||
           obj_set_container_position(obj, at);
}
