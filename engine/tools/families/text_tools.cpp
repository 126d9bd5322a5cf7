// The tools row of texts: how a text moves with its group, which text a
// listed object carries, and the drag of texts: zones and notes resized
// by their corners and edges, a free text's box by its corner, a question
// text moving its group, a fixed label showing where it is tied.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

// The texts a drag moves as texts (not the texts of macro instances).
bool is_text_kind(const FigObject* obj)
{
    return obj->kind >= KIND_FREE_TEXT && obj->kind <= KIND_FRACTION_TEXT;
}

bool is_question_text(const FigObject* obj)
{
    return is_text_kind(obj) && obj->kind != KIND_ANSWER_TEXT && obj->composite &&
           obj->composite->kind == KIND_MCQ_GROUP;
}

// A glued label follows its object unless it was released from it; only a
// label that follows can be carried.
bool label_follows(const FigObject* obj)
{
    Vec2 offset;
    return obj_get_glue_offset(const_cast<FigObject*>(obj), &offset) == 1;
}

uint64_t text_traits(const FigObject* obj)
{
    uint64_t traits = is_text_kind(obj) ? TT_PLAIN_TEXT : 0;
    switch (obj->kind) {
    case KIND_CELL_TEXT: return traits | TT_CELL_TEXT | TT_MAY_BE_CARRIED;
    case KIND_FREE_TEXT: traits |= TT_FREE_TEXT | TT_TAKES_DROPPED_TEXT; break;
    case KIND_ANSWER_TEXT: traits |= TT_ANSWER_TEXT | TT_TAKES_DROPPED_TEXT | TT_PLAYER_HIDDEN; break;
    case KIND_FRACTION_TEXT: traits |= TT_FRACTION_BAR | TT_TAKES_DROPPED_TEXT; break;
    case KIND_AXIS_TEXT: traits |= TT_AXIS_TEXT; break;
    case KIND_TEXT_NOTE: traits |= TT_TEXT_NOTE | TT_TEXT_BOX | TT_PLAYER_HIDDEN | TT_RESETABLE; break;
    case KIND_TEXT_ZONE: traits |= TT_TEXT_BOX | TT_SHOWS_REFERENCE | TT_PLAYER_HIDDEN | TT_RESETABLE; break;
    case KIND_LABEL:
        traits |= TT_LABEL | TT_SHOWS_REFERENCE;
        if (label_follows(obj))
            traits |= TT_MAY_BE_CARRIED;
        break;
    default: break;
    }
    return traits | TT_MOVES_WITH_GROUP;
}

// A zone's corner or edge handle moves its sides; the left and bottom
// sides stop where the box would become smaller than its minimum.
bool resize_zone(MoveStep& s, FigObject* zone)
{
    const DragHandles& h = s.drag->handles;
    Vec2 p{};
    double w = 0.0, hgt = 0.0, mw = 0.0, mh = 0.0;
    if (!obj_get_text_position(zone, &p) || !obj_get_text_size(zone, &w, &hgt) ||
        !obj_get_text_box_size(zone, &mw, &mh))
        return false;
    const bool corner = h.boxCorner != 0;
    const int32_t c = corner ? h.boxCornerIndex : h.zoneEdgeIndex;
    Vec2 t = drag_snapped(s, drag_target_of(s, zone));
    Vec2 q = p;
    double w2 = w, h2 = hgt;
    auto move_left = [&] {
        q.x = std::fmin(t.x, p.x + w - mw);
        w2 = w + p.x - q.x;
    };
    auto move_bottom = [&] {
        q.y = std::fmin(t.y, p.y + hgt - mh);
        h2 = hgt + p.y - q.y;
    };
    switch (c) {
    case 0:
        if (corner)
            move_left();
        move_bottom();
        break;
    case 1:
        if (corner)
            move_bottom();
        w2 = t.x - p.x;
        break;
    case 2:
        if (corner)
            w2 = t.x - p.x;
        h2 = t.y - p.y;
        break;
    case 3:
        move_left();
        if (corner)
            h2 = t.y - p.y;
        break;
    default: return false;
    }
    bool moved = obj_set_text_position(zone, &q) != 0;
    bool sized = obj_set_text_size(zone, std::fmax(w2, 0.0), std::fmax(h2, 0.0)) != 0;
    fig_set_object_highlight(zone, s.fig, 1);
    return moved || sized;
}

// A free text's box corner sets the box from its anchor; the anchor then
// moves so that the top of the box stays where it was.
bool resize_free_text(MoveStep& s, FigObject* text)
{
    Vec2 p{};
    double w = 0.0, hgt = 0.0;
    if (!obj_get_text_position(text, &p) || !obj_get_text_box_size(text, &w, &hgt))
        return false;
    Vec2 t = drag_snapped(s, drag_target_of(s, text));
    const double top = p.y + hgt;
    double w2 = std::fmax(t.x - p.x, 0.0), h2 = std::fmax(top - t.y, 0.0);
    if (!obj_set_text_box_size(text, w2, h2))
        return false;
    Vec2 q{p.x, top - h2};
    obj_set_text_position(text, &q);
    return true;
}

// A fixed label dragged alone shows where it is tied to.
void show_label_anchor(MoveStep& s, FigObject* label)
{
    Vec2 at{}, anchor{};
    if (!obj_text_is_fixed(label) || !obj_get_text_position(label, &at) ||
        !obj_get_point(obj_parent_at(label, 0), &anchor))
        return;
    FeedbackSegment segment{at, anchor, 0, 0};
    fig_add_feedback_segment(&segment, s.fig);
    FigFeedback& f = s.fig->feedback;
    if (f.point_count < FEEDBACK_MAX_POINTS)
        f.points[f.point_count++] = FeedbackPoint{anchor.x, anchor.y, 0};
    s.fig->feedback_style.pencolor[0] = 0.32;
    s.fig->feedback_style.pencolor[1] = 0.64;
    s.fig->feedback_style.pencolor[2] = 0.9;
    s.fig->feedback_style.pencolor[3] = 0.8;
}

bool drag_text(MoveStep& s, FigObject* text)
{
    if (!is_text_kind(text))
        return false;
    DragHandles& h = s.drag->handles;
    const bool zone = text->kind == KIND_TEXT_ZONE || text->kind == KIND_TEXT_NOTE;
    if (zone && (h.boxCorner || h.zoneEdge))
        return resize_zone(s, text);
    if (text->kind == KIND_FREE_TEXT && h.boxCorner)
        return resize_free_text(s, text);
    if (text->kind == KIND_AXIS_TEXT || (text->kind == KIND_LABEL && obj_is_button(obj_parent_at(text, 0))))
        return false;
    if (is_question_text(text))
        return drag_grab_move(s, text, &h.question, s.counts.questionTexts, obj_get_text_position,
                              obj_set_text_position, false);
    bool moved = drag_grab_move(s, text, &h.text, s.counts.texts, obj_get_text_position, obj_set_text_position, false);
    if (s.counts.texts == 1)
        show_label_anchor(s, text);
    return moved;
}

void count_text(MoveCounts* counts, const FigObject* obj)
{
    if (is_question_text(obj))
        ++counts->questionTexts;
    else if (is_text_kind(obj))
        ++counts->texts;
}

// No text here says it runs right to left, so a free text's box corner
// always shows the other diagonal.
bool text_alt_cursor(FigObject* obj, const DragState*)
{
    return obj->kind == KIND_FREE_TEXT;
}

}  // namespace

extern const ToolFamilyOps text_tool_ops;
constexpr ToolFamilyOps text_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = text_traits;
    ops.count_moved = count_text;
    ops.drag_step = drag_text;
    ops.alt_cursor = text_alt_cursor;
    return ops;
}();
