// The widget rows of the object drag (media, models, containers,
// calculators, sliders, questions, tables, charts, buttons, texts and
// solids) and the press targets that follow the pointer. Every change goes
// through the kernel's setters; a kind whose setter refuses simply stays.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kinds/container.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/text_services.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/pointer_handlers.h"

namespace {

constexpr double kMediaMinSize = 0.25;    // an image is never resized to this or less
constexpr double kSliderMinLength = 3.0;  // along the slider's long side
constexpr double kSliderReach = 1.5;      // a thumb pulled farther returns to its start value
constexpr double kTableMinSize = 0.15;
constexpr int32_t kHitCalculatorKey = 47;
constexpr int32_t kHitAnswer = 55;
constexpr int32_t kHitTableCell = 59;
constexpr int32_t kHitContainerBar = 42;  // 42, 43, 44 for the three bars

bool is_text_kind(const FigObject* obj)
{
    return obj->kind >= KIND_FREE_TEXT && obj->kind <= KIND_FRACTION_TEXT;
}

bool is_button_kind(const FigObject* obj)
{
    return obj->kind >= KIND_BUTTON_ICON && obj->kind <= KIND_BUTTON_SEQUENCE;
}

bool is_question_text(const FigObject* obj)
{
    return is_text_kind(obj) && obj->kind != KIND_ANSWER_TEXT && obj->composite &&
           obj->composite->kind == KIND_MCQ_GROUP;
}

// The part of the object under the point (5 view pixels around it).
bool hit_at(Figure* fig, FigObject* obj, Vec2 point, HitPart* hit)
{
    WorldRect rect{};
    *hit = HitPart{};
    return fig_pick_rect_around(&rect, fig, &point) && obj_hit_part(&rect, obj, hit);
}

// ---- Media and models -----------------------------------------------------------------------

int get_media(FigObject* obj, Vec2* out)
{
    return obj_get_media_position(obj, out);
}

int set_media(FigObject* obj, const Vec2* position)
{
    return obj_set_media_position(obj, position, 0);
}

// The image keeps its centre; without Control it keeps the aspect it had
// at the first move.
bool resize_image(MoveStep& s, FigObject* image)
{
    DragHandles& h = s.drag->handles;
    Vec2 quad[4];
    if (!obj_get_media_corners(image, quad))
        return false;
    const WorldRect r = drag_quad_bounds(quad);
    const Vec2 centre{(r.x_min + r.x_max) / 2, (r.y_min + r.y_max) / 2};
    if (!h.imageAspectKnown) {
        double width = r.x_max - r.x_min;
        h.imageAspect = width == 0.0 ? 1.0 : (r.y_max - r.y_min) / width;
        h.imageAspectKnown = 1;
    }
    Vec2 target = drag_target_of(s, image);
    double width = 2.0 * std::fabs(target.x - centre.x);
    double height = s.control ? 2.0 * std::fabs(target.y - centre.y) : h.imageAspect * width;
    bool sized = width > kMediaMinSize && height > kMediaMinSize && obj_set_media_size(image, width, height);
    fig_set_object_highlight(image, s.fig, 1);
    return sized;
}

bool move_model(MoveStep& s, FigObject* model)
{
    Vec2 position{};
    if (!obj_get_model3_position(model, &position))
        return false;
    position = vec_add(position, drag_delta_of(s, model));
    drag_clamp_to_page(s, model, &position);
    return obj_set_model3_position(model, &position, 0) != 0;
}

// ---- Containers -----------------------------------------------------------------------------

// The bottom-right corner follows the pointer from the box's position.
bool resize_box(MoveStep& s, FigObject* obj, DragPositionGet get, int (*set_size)(FigObject*, double, double))
{
    Vec2 position{};
    if (!get(obj, &position))
        return false;
    Vec2 target = drag_snapped(s, drag_target_of(s, obj));
    bool sized = set_size(obj, target.x - position.x, position.y - target.y) != 0;
    fig_set_object_highlight(obj, s.fig, 1);
    return sized;
}

// The held tokens are laid out again in the new size.
bool resize_container(MoveStep& s, FigObject* container)
{
    bool sized = resize_box(s, container, obj_get_container_position, obj_set_container_size);
    obj_container_arrange(container, nullptr, nullptr);
    return sized;
}

// The outline over a held bar: the bar itself, grown downwards by one bar
// height for the second bar and by two for the third; filled while the
// pointer stays on it.
void outline_container_bar(MoveStep& s, FigObject* container)
{
    const DragHandles& h = s.drag->handles;
    int32_t bar = h.containerBar[0] ? 0 : h.containerBar[1] ? 1 : h.containerBar[2] ? 2 : -1;
    if (bar < 0)
        return;
    Vec2 quad[4];
    int got = bar == 0   ? obj_get_container_button_quad(container, quad)
              : bar == 1 ? obj_get_container_second_button_quad(container, quad)
                         : obj_get_container_third_button_quad(container, quad);
    if (!got)
        return;
    WorldRect r = drag_quad_bounds(quad);
    r.y_min -= bar * (r.y_max - r.y_min);
    HitPart hit{};
    bool pressed = hit_at(s.fig, container, drag_target_of(s, container), &hit) && hit.part == kHitContainerBar + bar;
    FigFeedback& f = s.fig->feedback;
    f.quad_present = 1;
    f.quad_filled = pressed ? 1 : 0;
    f.quad[0] = Vec2{r.x_min, r.y_max};
    f.quad[1] = Vec2{r.x_min, r.y_min};
    f.quad[2] = Vec2{r.x_max, r.y_min};
    f.quad[3] = Vec2{r.x_max, r.y_max};
    s.fig->feedback_style.pensize = 1.0;
    fig_set_object_highlight(container, s.fig, 1);
}

bool drag_container(MoveStep& s, FigObject* container)
{
    DragHandles& h = s.drag->handles;
    if (h.containerResize)
        return resize_container(s, container);
    if (h.containerAnyBar) {
        outline_container_bar(s, container);
        return false;
    }
    return drag_grab_move(s, container, &h.container, s.counts.containers, obj_get_container_position, obj_set_container_position, false);
}

// ---- Calculators, sliders and questions -----------------------------------------------------

bool drag_calculator(MoveStep& s, FigObject* calculator)
{
    DragHandles& h = s.drag->handles;
    if (h.calculatorKeyObject == calculator)
        return false;
    if (!drag_grab_move(s, calculator, &h.calculator, s.counts.calculators, obj_get_calculator_position, obj_set_calculator_position, false))
        return false;
    Vec2 position{};
    if (obj_get_calculator_position(calculator, &position)) {
        s.fig->calculator_x = position.x;
        s.fig->calculator_y = position.y;
        s.fig->calculator_position_set = 1;
    }
    return true;
}

// The long side follows the pointer (at least 3.0); the other keeps the
// slider's thickness.
bool resize_slider(MoveStep& s, FigObject* slider)
{
    Vec2 position{};
    double width = 0.0, height = 0.0;
    int32_t flag = 0;
    if (!obj_get_slider_position(slider, &position) || !obj_get_slider_size(slider, &width, &height))
        return false;
    obj_get_slider_flag(slider, &flag);
    const double thickness = flag ? height : width;
    Vec2 target = drag_snapped(s, drag_target_of(s, slider));
    double first = target.x - position.x, second = position.y - target.y;
    if (second > first) {
        first = thickness;
        second = std::fmax(second, kSliderMinLength);
    } else {
        second = thickness;
        first = std::fmax(first, kSliderMinLength);
    }
    bool sized = obj_set_slider_size(slider, first, second) != 0;
    fig_set_object_highlight(slider, s.fig, 1);
    return sized;
}

// A thumb pulled away from its slider gives back the value it had at the
// press; near the slider it stays on it.
bool drag_slider_thumb(MoveStep& s, FigObject* slider)
{
    DragHandles& h = s.drag->handles;
    if (!h.sliderValueKnown) {
        if (!obj_get_slider_value(slider, &h.sliderStartValue))
            return false;
        h.sliderValueKnown = 1;
    }
    double distance = 0.0;
    bool near = obj_distance(slider, drag_target_of(s, slider), &distance) && distance <= kSliderReach;
    h.onSlider = near ? 1 : 0;
    if (near)
        return false;
    return obj_set_number_value(slider, h.sliderStartValue) != 0;
}

bool drag_slider(MoveStep& s, FigObject* slider)
{
    DragHandles& h = s.drag->handles;
    if (h.sliderResize)
        return resize_slider(s, slider);
    if (h.sliderThumb && h.sliderThumbObject == slider)
        return drag_slider_thumb(s, slider);
    return drag_grab_move(s, slider, &h.slider, s.counts.sliders, obj_get_slider_position, obj_set_slider_position, false);
}

// ---- Tables and charts ----------------------------------------------------------------------

// A row border sets the height of its row from the row's top edge, a
// column border the width of its column from its left edge.
bool drag_table_border(MoveStep& s, FigObject* table)
{
    const DragHandles& h = s.drag->handles;
    Vec2 target = drag_snapped(s, drag_target_of(s, table));
    CellBounds cell{};
    double width = -1.0, height = -1.0;
    if (h.borderRow >= 0) {
        if (!obj_get_cell_rect(table, 0, h.borderRow, &cell))
            return false;
        height = std::fmax(cell.y0 - target.y, kTableMinSize);
    } else {
        if (!obj_get_cell_rect(table, h.borderColumn, 0, &cell))
            return false;
        width = std::fmax(target.x - cell.x0, kTableMinSize);
    }
    bool sized = obj_set_cell_extent(table, h.borderRow, h.borderColumn, width, height) != 0;
    fig_set_object_highlight(table, s.fig, 1);
    return sized;
}

bool drag_table(MoveStep& s, FigObject* table)
{
    DragHandles& h = s.drag->handles;
    if (h.tableBorder)
        return drag_table_border(s, table);
    if (h.tableResize)
        return resize_box(s, table, obj_get_cellarray_position, obj_set_cellarray_size);
    if (h.tableSelection == table)
        return false;
    return drag_grab_move(s, table, &h.table, s.counts.tables, obj_get_cellarray_position, obj_set_cellarray_position, false);
}

bool drag_chart(MoveStep& s, FigObject* chart)
{
    DragHandles& h = s.drag->handles;
    if (h.chartResize)
        return resize_box(s, chart, obj_get_dataview_position, obj_set_dataview_size);
    return drag_grab_move(s, chart, &h.chart, s.counts.charts, obj_get_dataview_position, obj_set_dataview_position, false);
}

// ---- Buttons and texts ----------------------------------------------------------------------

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
    DragHandles& h = s.drag->handles;
    const bool zone = text->kind == KIND_TEXT_ZONE || text->kind == KIND_TEXT_NOTE;
    if (zone && (h.boxCorner || h.zoneEdge))
        return resize_zone(s, text);
    if (text->kind == KIND_FREE_TEXT && h.boxCorner)
        return resize_free_text(s, text);
    if (text->kind == KIND_AXIS_TEXT || (text->kind == KIND_LABEL && is_button_kind(obj_parent_at(text, 0))))
        return false;
    if (is_question_text(text))
        return drag_grab_move(s, text, &h.question, s.counts.questionTexts, obj_get_text_position, obj_set_text_position, false);
    bool moved = drag_grab_move(s, text, &h.text, s.counts.texts, obj_get_text_position, obj_set_text_position, false);
    if (s.counts.texts == 1)
        show_label_anchor(s, text);
    return moved;
}

// ---- Solids ---------------------------------------------------------------------------------

bool is_solid_kind(const FigObject* obj)
{
    switch (obj->kind) {
    case KIND_PRISM:
    case KIND_PYRAMID:
    case KIND_CYLINDER:
    case KIND_CONE:
    case KIND_SPHERE: return true;
    default: return false;
    }
}

// A solid's height number follows the box point's rise since the press.
bool drag_solid_height(MoveStep& s, FigObject* solid)
{
    DragHandles& h = s.drag->handles;
    FigObject* number = obj_parent_at(solid, 1);
    NumberValue record{};
    if (!obj_get_number_value(number, &record))
        return false;
    if (!h.solidStartKnown) {
        h.solidStart = record.value;
        h.solidStartKnown = 1;
    }
    double value = std::fmax(h.solidStart + (s.box.y - s.drag->pressBoxPoint.y), 0.0);
    record.value = drag_snapped(s, Vec2{0.0, value}).y;
    if (!obj_set_number_record(number, &record))
        return false;
    h.solidValue = record.value;
    h.solidHeight = 1;
    return true;
}

bool has_height_number(FigObject* solid)
{
    FigObject* number = obj_parent_at(solid, 1);
    return number && (number->kind == KIND_FREE_NUMBER || number->kind == KIND_SYMBOLIC_NUMBER);
}

// ---- Press targets --------------------------------------------------------------------------

bool takes_dropped_text(const FigObject* obj)
{
    return obj->kind == KIND_FREE_TEXT || obj->kind == KIND_ANSWER_TEXT || obj->kind == KIND_FRACTION_TEXT;
}

// The first object picked at the point that passes the test, or null.
template <class Test>
FigObject* first_picked(Figure* fig, Vec2 point, Test test)
{
    PickQuery query{};
    query.point = &point;
    query.mode = PICK_OUTLINES | PICK_INTERIORS;
    query.keep_going = 1;
    int32_t count = 0;
    FigObject** picked = nullptr;
    FigObject* found = nullptr;
    if (fig_pick_objects(fig, &query, &count, &picked, 0))
        for (int32_t i = 0; i < count && !found; ++i)
            if (test(picked[i]))
                found = picked[i];
    mem_free(picked);
    return found;
}

void refresh_text_drop_target(MoveStep& s)
{
    DragHandles& h = s.drag->handles;
    FigObject* dragged = s.drag->moved.count == 1 ? s.drag->moved.items[0] : nullptr;
    if (s.fig->current_tool != TOOL_CMD_POINTER || !dragged || !is_text_kind(dragged))
        return;
    FigObject* target = first_picked(s.fig, s.world, [&](FigObject* o) { return o != dragged && takes_dropped_text(o); });
    if (target != h.textDropTarget && fig_text_is_editing(s.fig))
        txt_end_edit(s.fig);
    h.textDropTarget = target;
}

void refresh_drop_container(MoveStep& s)
{
    DragHandles& h = s.drag->handles;
    if (!h.tokenDrag)
        return;
    Vec2 at = s.world;
    for (int32_t i = 0; i < s.drag->moved.count; ++i)
        if (obj_get_point(s.drag->moved.items[i], &at))
            break;
    const DragList& moved = s.drag->moved;
    h.dropContainer = first_picked(s.fig, at, [&](FigObject* o) {
        return (o->kind == KIND_CONTAINER || o->kind == KIND_ATTACHED_CONTAINER) && !drag_list_contains(&moved, o);
    });
    if (h.dropContainer)
        fig_set_object_highlight(h.dropContainer, s.fig, 1);
}

// The table's selection runs from the cell taken at the press to the cell
// under the pointer.
void extend_table_selection(MoveStep& s)
{
    DragHandles& h = s.drag->handles;
    HitPart hit{};
    FigObject* table = h.tableSelection;
    if (!table || !hit_at(s.fig, table, drag_target_of(s, table), &hit) || hit.part != kHitTableCell)
        return;
    if (obj_set_cellarray_selection(table, h.tableColumn, h.tableRow, hit.index2, hit.index1))
        obj_invalidate(table);
}

}  // namespace

void drag_count_widget(MoveCounts* counts, FigObject* obj)
{
    if (is_button_kind(obj))
        ++counts->buttons;
    else if (is_question_text(obj))
        ++counts->questionTexts;
    else if (is_text_kind(obj))
        ++counts->texts;
    switch (obj->kind) {
    case KIND_FREE_MEDIA: ++counts->images; break;
    case KIND_FREE_MODEL3D: ++counts->models; break;
    case KIND_CONTAINER:
    case KIND_ATTACHED_CONTAINER: ++counts->containers; break;
    case KIND_CALCULATOR: ++counts->calculators; break;
    case KIND_SLIDER: ++counts->sliders; break;
    case KIND_MCQ:
    case KIND_MCQ_GROUP: ++counts->questions; break;
    case KIND_CELL_ARRAY: ++counts->tables; break;
    case KIND_DATA_VIEW:
    case KIND_MACRO_DATA_VIEW: ++counts->charts; break;
    case KIND_GRID: ++counts->grids; break;
    default: break;
    }
}

bool drag_move_widget(MoveStep& s, FigObject* obj, bool* handled)
{
    DragHandles& h = s.drag->handles;
    *handled = true;
    switch (obj->kind) {
    case KIND_FREE_MEDIA:
        if (h.imageResize)
            return resize_image(s, obj);
        return drag_grab_move(s, obj, &h.image, s.counts.images, get_media, set_media, true);
    case KIND_FREE_MODEL3D: return move_model(s, obj);
    case KIND_CONTAINER:
    case KIND_ATTACHED_CONTAINER: return drag_container(s, obj);
    case KIND_CALCULATOR: return drag_calculator(s, obj);
    case KIND_SLIDER: return drag_slider(s, obj);
    case KIND_MCQ:
        if (h.answerPressed && h.answerObject == obj)
            return false;
        return drag_grab_move(s, obj, &h.question, s.counts.questions, obj_get_mcq_position, obj_set_mcq_position, false);
    case KIND_CELL_ARRAY: return drag_table(s, obj);
    case KIND_DATA_VIEW:
    case KIND_MACRO_DATA_VIEW: return drag_chart(s, obj);
    default: break;
    }
    if (is_button_kind(obj)) {
        if (!(s.fig->pointer.pressModifiers & POINTER_CONTROL) && !(obj->state & STATE_SELECTED))
            return false;
        return drag_grab_move(s, obj, &h.button, s.counts.buttons, obj_get_button_position, obj_set_button_position, false);
    }
    if (is_text_kind(obj))
        return drag_text(s, obj);
    if (is_solid_kind(obj) && has_height_number(obj))
        return drag_solid_height(s, obj);
    *handled = false;
    return false;
}

void drag_refresh_press_targets(MoveStep& s)
{
    DragHandles& h = s.drag->handles;
    HitPart hit{};
    refresh_text_drop_target(s);
    if (FigObject* button = h.pressedButton)
        h.buttonPressed = hit_at(s.fig, button, drag_target_of(s, button), &hit) && !s.drag->buttonDragged;
    refresh_drop_container(s);
    if (FigObject* calculator = h.calculatorKeyObject)
        h.calculatorKeyPressed = hit_at(s.fig, calculator, drag_target_of(s, calculator), &hit) &&
                                 hit.part == kHitCalculatorKey && hit.index1 == h.calculatorKey;
    if (FigObject* question = h.answerObject)
        h.answerPressed = hit_at(s.fig, question, drag_target_of(s, question), &hit) && hit.part == kHitAnswer &&
                          hit.index1 == h.answerPart && hit.index2 == h.answerIndex;
    extend_table_selection(s);
}
