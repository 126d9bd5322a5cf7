/*
 * Shared steps from which the tool bodies are put together: they read the picks already made,
 * choose a candidate under the pointer, turn a constructor's result into a preview and set the
 * hint. All state sits in the ToolRecord reached through ToolStep, so the order of calls matters.
 * body_segment_or_two_points shows the full path: pick, set the candidate, note the list count,
 * construct, add the result, set the hint.
 */
#include "tools/tool_bodies.h"

#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// The three masks are nested: 15 adds bit 8 to 7, and 63 adds bits 16 and 32 to 15, so each later
// filter accepts whatever the earlier one does.
constexpr int32_t kFilterNothingNew = 7;
constexpr int32_t kFilterNothingNewOrOn = 15;
constexpr int32_t kFilterAnyPoint = 63;

}  // namespace

FigObject* body_pick_point(ToolStep& s, int32_t bits, int* is_new)
{
    return tool_pick_point(s.record, s.input, bits, s.move_mode, is_new);
}

void body_drop_new(ToolStep& s, FigObject* obj, int is_new)
{
    // A new point that a role already holds belongs to the tool by now and must not be deleted
    // here.
    if (is_new && obj && !tool_object_is_held(obj))
        tool_delete_unheld(s.record, obj);
}

int32_t body_input_count(const ToolStep& s)
{
    return s.record->inputs.count;
}

FigObject* body_input(const ToolStep& s, int32_t i)
{
    return i >= 0 && i < s.record->inputs.count ? s.record->inputs.items[i] : nullptr;
}

bool body_is_input(const ToolStep& s, FigObject* obj)
{
    return tool_role_contains(s.record, TOOL_ROLE_INPUTS, obj);
}

bool body_add_result(ToolStep& s, FigObject* result, int32_t before)
{
    if (!result)
        return false;
    // A constructor may answer with an object already in the list. With before at 10, a count of
    // 11 means a new object and 10 an existing one.
    const bool is_new = s.list->count > before;
    obj_recompute(result);
    // An undefined object that was there before is not the tool's to delete, so it goes on to the
    // preview as not new.
    if (is_new && !result->defined) {
        tool_delete_unheld(s.record, result);
        return false;
    }
    if (!tool_add_preview(result, s.record, is_new ? 1 : 0))
        return false;
    s.record->step = 2;
    return true;
}

void body_hint(ToolStep& s, const char* key, FigObject* obj)
{
    if (obj)
        tool_set_hint(s.record, key, obj, nullptr);
    else
        tool_clear_hint(s.record);
}

void body_hint_key(ToolStep& s, const char* key)
{
    tool_set_hint(s.record, key, nullptr, nullptr);
}

FigObject* body_first_candidate(ToolStep& s, bool (*fits)(FigObject*), bool inputs_allowed)
{
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (c && !tool_object_is_held(c) && fits(c) && (inputs_allowed || !body_is_input(s, c)))
            return c;
    }
    return nullptr;
}

// A point a filter found, or null when it is already an input (deleted
// when the filter made it).
FigObject* body_pick_new_input(ToolStep& s, int32_t bits, int* is_new)
{
    FigObject* p = body_pick_point(s, bits, is_new);
    if (p && body_is_input(s, p)) {
        body_drop_new(s, p, *is_new);
        *is_new = 0;
        // The flag is cleared along with the point, so the caller does not record a null candidate
        // as new.
        return nullptr;
    }
    return p;
}

// The candidate of the midpoint-like tools: with nothing picked a point
// that needs nothing new, else a segment, else any point; with one point
// picked any point. *segment is set when a segment was taken.
FigObject* body_point_or_segment(ToolStep& s, int* is_new, FigObject** segment)
{
    *segment = nullptr;
    if (body_input_count(s) > 0)
        return body_pick_new_input(s, kFilterAnyPoint, is_new);
    FigObject* c = body_pick_new_input(s, s.input->control ? kFilterNothingNewOrOn : kFilterNothingNew, is_new);
    if (!c) {
        *segment = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EXISTING | PICK_SEGMENT_EDGE, is_new);
        c = *segment;
    }
    return c ? c : body_pick_new_input(s, kFilterAnyPoint, is_new);
}

int32_t body_segment_or_two_points(ToolStep& s, FigObject* (*of_segment)(ObjectList*, FigObject*),
                                   FigObject* (*of_points)(ObjectList*, FigObject*, FigObject*),
                                   const char* first_hint, const char* second_hint)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* segment = nullptr;
    FigObject* candidate = body_point_or_segment(s, &is_new, &segment);
    tool_set_candidate(s.record, candidate, is_new);
    // Counted only after the pick, which may itself add a point. If that takes the list from 10 to
    // 11, before is 11 and just a twelfth object counts as the constructor's own.
    const int32_t before = s.list->count;
    if (picked == 0 && segment)
        body_add_result(s, of_segment(s.list, segment), before);
    else if (picked == 1 && candidate)
        body_add_result(s, of_points(s.list, body_input(s, 0), candidate), before);
    body_hint(s, picked == 0 ? first_hint : second_hint, candidate);
    return s.record->step;
}
