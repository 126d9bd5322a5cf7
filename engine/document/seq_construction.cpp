#include "document/seq_construction.h"

#include <vector>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/object_values.h"
#include "tools/seq_capture.h"
#include "tools/tool_activation_table.h"

namespace {

constexpr int32_t kClick = 1;
constexpr int32_t kDestroy = 6;
constexpr int32_t kText = 10;
constexpr double kTwoPi = 6.283185307179586;

bool in(int32_t tool, int32_t first, int32_t last)
{
    return tool >= first && tool <= last;
}

StepRecord click_on(FigObject* obj)
{
    StepRecord r{};
    r.type = kClick;
    r.object = obj;
    r.id = obj ? obj->text_number : 0;
    return r;
}

StepRecord displaced(double dx, double dy)
{
    StepRecord r{};
    r.type = kClick;
    r.dx = dx;
    r.dy = dy;
    return r;
}

// The parents to click, in order (-1: the object itself); an index past the
// parents ends the list.
std::vector<StepRecord> parent_clicks(FigObject* obj, const std::vector<int32_t>& order)
{
    std::vector<StepRecord> out;
    for (int32_t index : order) {
        if (index < -1 || index >= obj->parent_count)
            break;
        out.push_back(click_on(index == -1 ? obj : obj->parents[index]));
    }
    return out;
}

std::vector<int32_t> every_parent(FigObject* obj)
{
    std::vector<int32_t> order;
    for (int32_t i = 0; i < obj->parent_count; ++i)
        order.push_back(i);
    if (order.empty())
        order.push_back(-1);
    return order;
}

bool all_points(FigObject* obj)
{
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (!obj_is_point(obj->parents[i]))
            return false;
    return obj->parent_count >= 3;
}

// A text zone or note: its corner (raised by its height, as the tool is
// dragged from the top-left), then the drag by its size.
bool box_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    Vec2 at{};
    double w = 0, h = 0;
    if (!obj_get_text_position(obj, &at) || !obj_get_text_box_size(obj, &w, &h))
        return false;
    StepRecord corner{};
    corner.type = kClick;
    corner.x = at.x;
    corner.y = at.y + h;
    out->push_back(corner);
    out->push_back(displaced(w, -h));
    return true;
}

// The virtual compass: a circle drawn around its centre with the radius
// taken from a segment or a number records the source, the centre, the
// pencil and one full turn.
bool compass_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    const CircleData* c = obj_circle_data(obj);
    if (!c || obj->parent_count < 1)
        return false;
    const bool from_source = obj->parent_count >= 2 && (c->subtype == 30 || c->subtype == 32);
    if (from_source)
        out->push_back(click_on(obj->parents[0]));
    out->push_back(click_on(obj->parents[from_source ? 1 : 0]));
    out->push_back(displaced(c->radius, 0));
    StepRecord turn{};
    turn.type = kClick;
    turn.dangle = kTwoPi;
    out->push_back(turn);
    return true;
}

// A result is shown by its label: the replay clicks where the label lies.
bool label_click(FigObject* result, StepRecord* out)
{
    FigObject* label = nullptr;
    Vec2 at{};
    if (!obj_number_label(result, &label) || !obj_get_text_position(label, &at))
        return false;
    *out = StepRecord{};
    out->type = kClick;
    out->x = at.x;
    out->y = at.y;
    return true;
}

std::vector<int32_t> order_for(Figure* fig, FigObject* obj, int32_t tool, bool* ok)
{
    const bool picked_first = fig->sequence->pick_order != 0;
    *ok = true;
    switch (tool) {
    case 38: return {-1};
    case 62:
        if (!all_points(obj)) {
            *ok = false;
            return {};
        } else {
            std::vector<int32_t> order = every_parent(obj);
            order.push_back(obj->parent_count - 1);
            return order;
        }
    case 69:
    case 70: return picked_first ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{1, 0};
    case 71:
        if (obj->parent_count == 2)
            return {1, 0};
        if (obj->parent_count == 3)
            return picked_first ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{1, 2, 0};
        *ok = false;
        return {};
    case 72:
    case 73: return picked_first ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{1, 0, 2};
    case 140: return {1, 0, 2};
    default: {
        std::vector<int32_t> order = every_parent(obj);
        if (in(tool, 88, 102) && tool != 90 && obj->parent_count > 0)
            order.push_back(-1);
        return order;
    }
    }
}

// Modifier bits carry over from the pending inputs the recipe replaces,
// position by position from the end.
void take_modifiers(const SequenceState* s, std::vector<StepRecord>* built)
{
    const int32_t n = int32_t(built->size());
    if (s->pending_count < n)
        return;
    for (int32_t i = 0; i < n; ++i) {
        const StepRecord& old = s->pending[s->pending_count - n + i];
        if (old.type == kClick)
            (*built)[size_t(i)].modifiers |= old.modifiers;
    }
}

}  // namespace

bool seq_tool_accepts(int32_t tool, FigObject* obj)
{
    if (!obj)
        return false;
    if (tool == 27)
        return obj_is_text(obj);
    if (tool == 28)
        return obj_is_fraction(obj) || obj_kind_has(obj, TRAIT_NUMBER_COPY);
    if (tool == 29)
        return obj_is_fraction(obj);
    if (in(tool, 38, 43) || tool == 57)
        return obj_is_point(obj);
    if (in(tool, 44, 46) || in(tool, 49, 52) || tool == 139 || tool == 141)
        return obj_is_line(obj);
    if (tool == 47 || tool == 48)
        return obj_is_vector(obj);
    if (in(tool, 53, 56))
        return obj_is_circle(obj);
    if (tool == 58)
        return obj_is_arc(obj);
    if (tool == 59)
        return obj_is_circle_sector(obj);
    if (in(tool, 60, 68))
        return obj_is_polygon(obj);
    if (in(tool, 69, 73))
        return obj_kind_has(obj, TRAIT_BUILT);
    if (tool == 74)
        return obj_is_locus(obj);
    if (tool == 75)
        return obj_is_graph(obj);
    if (in(tool, 76, 79))
        return obj_is_conic(obj);
    if (tool == 80 || in(tool, 82, 102))
        return obj_is_built_number(obj);
    if (tool == 81 || tool == 140)
        return obj_is_anglemark(obj);
    if (tool == 103)
        return obj_is_symbolic_number(obj);
    if (tool == 112)
        return obj_is_mcq(obj) || obj_is_mcq_group(obj);
    if (tool == 113)
        return obj_is_trace(obj);
    if (tool == 127)
        return obj_is_text_zone(obj);
    if (tool == 128)
        return obj_is_text_note(obj);
    if (tool == 137)
        return obj_is_macro_instance(obj);
    if (tool == TOOL_CMD_VIRTUAL_COMPASS)
        return obj_is_circle(obj) || obj_kind_has(obj, TRAIT_COMPUTE_DEFINES);
    return false;
}

int seq_capture_object_inputs(Figure* fig, FigObject* obj, int32_t tool)
{
    if (!fig || !fig->sequence || !obj)
        return 0;
    SequenceState* s = fig->sequence;
    std::vector<StepRecord> built;
    if (tool == TOOL_CMD_TEXT) {
        char* content = nullptr;
        if (!obj_get_text_content(obj, &content))
            return 0;
        StepRecord typed = click_on(obj);
        typed.type = kText;
        typed.text_def = content;
        built.push_back(typed);
    } else if (tool == 127 || tool == 128) {
        if (!box_inputs(obj, &built))
            return 0;
    } else if (tool == TOOL_CMD_VIRTUAL_COMPASS) {
        if (!compass_inputs(obj, &built))
            return 0;
    } else {
        bool ok = true;
        const std::vector<int32_t> order = order_for(fig, obj, tool, &ok);
        if (!ok)
            return 0;
        built = parent_clicks(obj, order);
        if (in(tool, 88, 102) && tool != 90 && !built.empty() && !label_click(obj, &built.back()))
            return 0;
    }
    if (built.empty())
        return 0;
    take_modifiers(s, &built);
    seq_reset_pending(fig, 1, tool, 0);
    int appended = 1;
    for (const StepRecord& r : built)
        appended = appended && seq_append_input(&s->pending, &s->pending_count, &r);
    // The text a recipe typed was its own copy.
    for (StepRecord& r : built)
        mem_free(r.text_def);
    return appended;
}

int seq_capture_construction(Figure* fig, const char* area_text)
{
    if (!fig || !fig->sequence || !area_text)
        return 0;
    SequenceState* s = fig->sequence;
    const int32_t tool = s->tool_override ? s->tool_override
                         : s->release_tool ? s->release_tool
                                           : fig->current_tool;
    if (tool == TOOL_CMD_POINTER || in(tool, 17, 26) || tool == TOOL_CMD_CALCULATOR)
        return 1;
    if (in(tool, TOOL_CMD_TEXT, TOOL_CMD_EXPRESSION)) {
        FigObject* text = s->text_object;
        int taken = 0;
        if (s->deleted_id > 0) {
            StepRecord gone{};
            gone.type = kDestroy;
            gone.id = s->deleted_id;
            seq_clear_pending(fig);
            taken = seq_append_input(&s->pending, &s->pending_count, &gone);
        } else if (text && seq_tool_accepts(tool, text)) {
            taken = seq_capture_object_inputs(fig, text, tool);
        }
        s->text_object = nullptr;
        s->text_target = nullptr;
        s->deleted_id = 0;
        return taken;
    }
    const ToolActivationRow* row = tool_activation_row(tool);
    if (row && row->engine_tool != 0) {
        if (ptr_array_count(s->new_objects) == 0) {
            seq_reset_pending(fig, 1, tool, 1);
            return s->pending_count > 0 ? 1 : 0;
        }
        int taken = 0;
        for (int32_t i = 0; i < s->new_objects->count && !taken; ++i) {
            FigObject* obj = static_cast<FigObject*>(s->new_objects->items[i]);
            taken = seq_tool_accepts(tool, obj) && seq_capture_object_inputs(fig, obj, tool);
        }
        s->new_objects->count = 0;
        return taken;
    }
    // Tools without a construction engine: the newest written object the
    // tool makes stands for the modification.
    std::vector<FigObject*> written;
    for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o; o = o->next)
        if (o->text_number > 0)
            written.push_back(o);
    for (auto it = written.rbegin(); it != written.rend(); ++it)
        if (seq_tool_accepts(tool, *it) && seq_capture_object_inputs(fig, *it, tool))
            return 1;
    return 0;
}
