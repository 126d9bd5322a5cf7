/*
 * Finds an editable text under a point while another text or object is being edited. The hits are
 * tried in the order the pick gives them, and the first that passes is the answer; a hit inside a
 * fraction stands for the fraction's zone text.
 */
#include "kernel/text_pick.h"

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/fraction.h"
#include "kernel/object.h"
#include "kernel/object_roles.h"
#include "kernel/util.h"

namespace {

// The profile bit under which only hidden objects that show text are
// offered.
constexpr int32_t kRevealTextsOnly = 0x2;

bool skipped(Figure* fig, FigObject* obj)
{
    if ((obj->state & STATE_GHOST) || fig_is_edit_locked(fig, obj) || fig_object_is_layer_locked(fig, obj))
        return true;
    if (!fig_object_is_drawable(fig, obj))
        return true;
    if (!fig_object_is_hidden(fig, obj))
        return false;
    // A hidden object can pass only while the figure is revealed, and with the profile bit set
    // only if it shows text.
    return !fig->revealed || ((fig->permissions & kRevealTextsOnly) && !obj_shows_text(fig, obj));
}

// Texts are reached only while the sequence player is stopped or paused:
// a playing sequence owns the page.
bool player_allows(Figure* fig)
{
    constexpr int32_t kStopped = 0, kPaused = 2;
    // A figure without this hook counts as stopped.
    const int32_t state = fig->document_hooks.play_state ? fig->document_hooks.play_state(fig) : kStopped;
    return state == kStopped || state == kPaused;
}

bool editable_kind(const FigObject* obj)
{
    return obj_is_free_text(obj) || obj_is_text_note(obj) || obj_is_text_zone(obj) || obj_is_cell_text(obj) ||
           obj_is_answer_text(obj);
}

}  // namespace

int fig_pick_text_at(FigObject** out, const Vec2* point, Figure* fig)
{
    if (out)
        *out = nullptr;
    if (!out || !point || !fig)
        return 0;
    FigObject* edited = fig->edit_text ? fig->edit_text : fig->edit_target;
    if (!edited || !player_allows(fig))
        return 0;
    PickQuery query = {};
    query.point = point;
    query.mode = PICK_OUTLINES;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** items = nullptr;
    fig_pick_objects(fig, &query, &count, &items, 0);
    for (int32_t i = 0; i < count && !*out; ++i) {
        FigObject* obj = items[i];
        if (!obj || skipped(fig, obj))
            continue;
        // The exchange comes after skipped, so locks and visibility are judged on the member that
        // was hit, while the kind is judged on the zone text.
        if (obj_is_fraction_member(obj))
            if (FigObject* zone_text = obj_get_fraction_zone_text(obj_get_fraction(obj)))
                obj = zone_text;
        if (!editable_kind(obj) || (obj_is_text_zone(obj) && obj_depends_on(edited, obj)))
            continue;
        *out = obj;
    }
    // Only the list is released; the answer points to the object itself.
    mem_free(items);
    return *out ? 1 : 0;
}
