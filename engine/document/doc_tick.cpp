/*
 * Advances the document's moving parts to the host's time and decides when a drawing is due and
 * how soon the host should tick again. doc_tick first moves stored times after a backward clock,
 * then goes through animations, timers, pointer speed, view animation or playback and overlays,
 * and turns their answers into a pace and dirty bits. The view timers and the animated setting act
 * on the figure between ticks. The figure steps report back to doc_tick and refresh the hover when
 * something moved near the pointer.
 */
#include "document/doc_tick.h"

#include <cmath>

#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/kmt_area.h"
#include "document/pages.h"
#include "document/pointer_speed.h"
#include "document/script_timers.h"
#include "document/seq_play.h"
#include "kernel/figure.h"
#include "kernel/figure_settings.h"
#include "kernel/tool_commands.h"
#include "objects/script_animations.h"
#include "tools/animated_objects.h"
#include "tools/drag.h"
#include "tools/tool_hover.h"

namespace {

// The mask and lock tools draw their marks blinking, so their figure
// always asks for the fast pace.
bool tool_blinks(const Figure* fig)
{
    return fig->current_tool >= TOOL_CMD_MASK && fig->current_tool <= TOOL_CMD_LOCK_EDIT;
}

// Everything that keeps a clock value moves back with a clock that was set
// back, so that the intervals measured from them stay as they were.
void shift_clocks(DocRecord* doc, double offset)
{
    // The offset is negative. With a last tick at 5000 and a new time of 2000 it is -3000, so a
    // drawing at 4950 moves to 1950 and still lies 50 ms before the tick.
    doc->last_drawing += offset;
    doc->view_anim_start += offset;
    PointerState* p = &doc->figure->pointer;
    // Zero marks a filter that has not taken its first sample.
    if (p->eventTime != 0.0)
        p->eventTime += offset;
    fig_shift_animation_clock(doc->figure, offset);
}

// The hover follows what moved under a still pointer.
void follow_with_hover(Figure* fig)
{
    if (fig->pointer.inView)
        tool_refresh_hover(fig, fig->pointer.modifiers);
}

// A long press acts on the object that the press took for dragging.
bool holds_object_drag(const Figure* fig)
{
    return fig->current_tool == TOOL_CMD_POINTER && fig->pointer.down && !fig->pointer.dragConsumed && fig->drag &&
           fig->drag->objectDrag;
}

}  // namespace

// ---- Host entry points ----------------------------------------------------------------------

bool doc_tick(DocRecord* doc, double now, int32_t* fast)
{
    if (fast)
        *fast = 0;
    if (!doc || !doc->figure || !std::isfinite(now))
        return false;
    Figure* fig = doc->figure;
    // This must come before last_tick is overwritten, since the offset is measured from the old
    // value.
    if (now < doc->last_tick)
        shift_clocks(doc, now - doc->last_tick);
    doc->last_tick = now;
    // From here on a and d stand for movement that asks for the fast pace, b and e for a change
    // that asks for a drawing. A changed timer sets b alone: it is drawn, but the pace stays idle.
    bool a = fig->animation_state != ANIMATION_STOPPED && fig->count_animated > 0 && fig_tick_animations(fig, now) == 1;
    bool b = a || (fig->timer_mode && fig_has_running_timers(fig) && fig_tick_timers(now, fig));
    if (fig->script_animation_count > 0 && fig_tick_script_animations(now, fig))
        a = b = true;
    bool d = a, e = b;
    if (fig_pointer_speed_tick(fig, now))
        d = e = true;
    if (doc->view_animating && doc_advance_view_animation(now, doc))
        d = e = true;
    // Playback waits while a view animation runs. The flag is read again after the step above, so
    // playback goes on in the same tick that ends the animation.
    if (!doc->view_animating) {
        int32_t playing = 0;
        if (doc_tick_playback(doc, now, &playing)) {
            d = playing != 0;
            e = true;
        }
    }
    if (overlays_tick(doc->overlays, now, nullptr)) {
        doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
        d = true;
    } else {
        // Revealed objects and blinking marks quicken the pace without raising a dirty bit here;
        // their drawings come from the interval below.
        if (!d && (fig->revealed || tool_blinks(fig)))
            d = true;
        if (e)
            doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    }
    double interval = d ? doc->animation_redraw_interval : doc->idle_redraw_interval;
    // The comparison is strict: with an interval of 100 and a drawing at 1000, a tick at 1100 is
    // not yet due and one at 1101 is. last_drawing is not advanced here, so the bit is raised at
    // each tick until it moves on.
    if (now - doc->last_drawing > interval) {
        // This test has to precede the raising of DIRTY_CONTENT, or the drawing would look as if
        // something else had asked for it.
        if (!d && !e && !(doc->dirty & DIRTY_CONTENT))
            doc->idle_redraw_only = 1;
        doc->dirty |= DIRTY_CONTENT;
    }
    if (fast)
        *fast = d ? 1 : 0;
    return true;
}

bool doc_take_idle_redraw(DocRecord* doc)
{
    if (!doc)
        return false;
    // Reading clears the flag, so one idle drawing is answered with true once.
    bool idle = doc->idle_redraw_only != 0;
    doc->idle_redraw_only = 0;
    return idle;
}

double doc_get_tick_time(DocRecord* doc)
{
    return doc ? doc->last_tick : 0.0;
}

int doc_view_timer1_elapsed(DocRecord* doc, int32_t phase)
{
    if (!doc || !doc->figure)
        return 0;
    if (doc->figure->blink_phase != phase) {
        doc->figure->blink_phase = phase;
        doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    }
    return 1;
}

int doc_view_timer2_elapsed(DocRecord* doc)
{
    if (!doc || !doc->figure)
        return 0;
    fig_long_press_detach(doc->figure);
    doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    return 1;
}

int doc_view_timer3_elapsed(DocRecord* doc)
{
    if (!doc || !doc->figure)
        return 0;
    fig_long_press(doc->figure);
    doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    return 1;
}

int doc_apply_animated(DocRecord* doc)
{
    if (!doc || !doc->figure)
        return 0;
    int32_t value = doc->settings.animated ? 1 : 0;
    doc->figure->animation_state = value;
    fig_set_timer_mode(doc->figure, value);
    return 1;
}

int32_t doc_is_editing_text(DocRecord* doc)
{
    return doc && fig_text_is_editing(doc->figure) ? 1 : 0;
}

bool doc_advance_view_animation(double now, DocRecord* doc)
{
    if (!doc)
        return false;
    PageRecord* page = doc_current_page_record(doc);
    if (!page) {
        // Ending the animation here also lets doc_tick go on to playback, which it holds back
        // while the flag is set.
        doc->view_animating = 0;
        return false;
    }
    // The fraction of time still to go, from 1 at the start to 0 at the end: started at 1000 with
    // a duration of 400, a tick at 1100 gives 0.75. A duration of 0 gives 0/0 at the start time,
    // which the finite test below treats as finished.
    double a = 1.0 - (now - doc->view_anim_start) / doc->view_anim_duration;
    double e;
    if (a > 1.0)
        e = 1.0;
    else if (a < 0.0001 || !std::isfinite(a)) {
        doc->view_animating = 0;
        e = 0.0;
    } else
        e = seq_ease_in_out(a);
    // The stored angles are the end of the movement and the spans the way to it. With e at 1 the
    // page stands at end minus span, and with e at 0 exactly at the end, without rounding left
    // over.
    page->azimuth = doc->view_anim_azimuth - e * doc->view_anim_azimuth_span;
    page->elevation = doc->view_anim_elevation - e * doc->view_anim_elevation_span;
    return true;
}

// ---- Figure steps of the tick -------------------------------------------------------------

int fig_tick_animations(Figure* fig, double now)
{
    int result = fig_animate_step(fig, now);
    if (result == 1 && !fig->pointer.button)
        follow_with_hover(fig);
    return result;
}

int fig_tick_script_animations(double now, Figure* fig)
{
    int32_t moved = 0;
    if (!fig || anim_tick(fig, &moved, now) < 0)
        return 0;
    // The hover runs again only for a real move under a held pointer, while the answer below is 1
    // even when nothing moved.
    if (moved && fig->pointer.down && fig->services && fig->services->refresh_hover)
        fig->services->refresh_hover(fig);
    // The last step of an entry changes the drawing too.
    return 1;
}

bool fig_has_running_timers(Figure* fig)
{
    return fig && timers_any_active(fig);
}

int fig_tick_timers(double now, Figure* fig)
{
    const int changed = fig ? timers_tick(fig, now) : 0;
    if (changed == 1 && fig->pointer.down && fig->services && fig->services->refresh_hover)
        fig->services->refresh_hover(fig);
    return changed == 1 ? 1 : 0;
}

int fig_set_running_timers(Figure* fig, double value)
{
    return timers_set_all(fig, value);
}

// Only a dragged tangram or block-pattern piece detaches, and presses drag
// no pieces yet.
int fig_long_press_detach(Figure* /*fig*/)
{
    return 0;
}

int fig_long_press(Figure* fig)
{
    if (!fig || !holds_object_drag(fig))
        return 0;
    PointerState* p = &fig->pointer;
    // The three flags make the press count as a drag that has begun, and must be set before the
    // hover refresh that acts on them. dragConsumed also makes holds_object_drag refuse a second
    // long press during the same drag.
    p->inView = 1;
    p->moved = 1;
    p->dragConsumed = 1;
    tool_refresh_hover(fig, p->modifiers);
    return 1;
}
