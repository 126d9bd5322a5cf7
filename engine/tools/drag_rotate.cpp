// The drag routines around the object drag: turning the rotated points
// about their centre, pulling a copy out of a template, the choice of the
// diagonal resize cursor and the marker of valued objects.

#include "tools/drag.h"
#include "tools/tool_family_table.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_rotation.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/graph.h"
#include "kernel/keyvalue.h"
#include "kernel/kinds/container.h"
#include "kernel/object.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/polygon_constructors.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "tools/drag_move_step.h"
#include "tools/pointer_handlers.h"
#include "objects/button_kind.h"
#include "objects/calculator_kind.h"
#include "objects/slider_kind.h"

namespace {

// In world units, like the centre it is drawn around, so the disc grows and shrinks with the zoom.
constexpr double kDiscRadius = 0.8;
constexpr double kTick = 0.3;  // length of a valuation tick and the gap to its label
constexpr const char* kRotationHint = "hint_view_object_rotation_axis";

// The grey style that the drag feedback starts from.
void reset_feedback_style(DrawStyle* style)
{
    *style = DrawStyle{};
    style->pointshape = 1;
    style->arrowshape = 2;
    style->pencolor[0] = style->pencolor[1] = style->pencolor[2] = 0.5;
    style->pencolor[3] = 1.0;
    style->pensize = 1.0;
    style->fillcolor[0] = style->fillcolor[1] = style->fillcolor[2] = 0.7;
    style->fillcolor[3] = 1.0;
}

// Puts the hint, a point and a disc at the centre into the figure's feedback. The pen size is the
// one style value it sets; colours stay as they were.
void show_rotation_centre(Figure* fig, Vec2 centre)
{
    FigFeedback& f = fig->feedback;
    // The feedback record owns its key string, so the old copy goes before a new one replaces it;
    // a rotation calls this on each step that moves something.
    mem_free(f.hint_key);
    f.hint_key = str_dup(kRotationHint);
    f.hint_x = centre.x;
    f.hint_y = centre.y;
    f.hint_width = f.hint_height = 1.0;
    // With the point array full the dot is dropped, while the hint and the disc still appear.
    if (f.point_count < FEEDBACK_MAX_POINTS)
        f.points[f.point_count++] = FeedbackPoint{centre.x, centre.y, 0};
    // The light grey disc under the hint.
    f.circle3_present = 1;
    f.circle3_centre = Vec3{centre.x, centre.y, 0.0};
    f.circle3_normal = Vec3{0.0, 0.0, 1.0};
    f.circle3_radius = kDiscRadius;
    fig->feedback_style.pensize = 4.0;
}

// ---- Template copies ------------------------------------------------------------------------

// What every object of a copy gets: the template object's state and style,
// the default locks, no selection, locks or template mark, the active
// layer, and its place in the figure.
bool adopt_copy(Figure* fig, FigObject* copy, FigObject* model)
{
    // A failure here or below leaves the copy half set up. Callers pass it to remember() first, so
    // undo_copy() can still delete it.
    if (!fig_register_object(copy, fig))
        return false;
    fig_copy_object_flags(model, fig, copy);
    if (model->details->style && !obj_set_style(copy, model->details->style))
        return false;
    fig_apply_default_locks(copy, fig);
    // Runs after the model's flags and the default locks have been applied; done earlier, either
    // could put back a lock or the template mark that this call clears.
    fig_set_object_flags(fig, copy, 0, STATE_SELECTED | STATE_MOVE_LOCK | STATE_EDIT_LOCK | STATE_TEMPLATE);
    int32_t layer = 0;
    // Without an active layer the copy keeps the layers it already has.
    if (fig_get_active_layer(fig, &layer)) {
        obj_clear_layers(copy);
        obj_add_layer(copy, layer);
    }
    return true;
}

bool copy_parameters(FigObject* copy, FigObject* model)
{
    char* text = nullptr;
    // A model without properties counts as success, so callers can chain this call with the other
    // copy steps.
    if (!obj_properties(model))
        return true;
    if (!kv_get_text(obj_properties(model), &text))
        return false;
    // The properties travel as text. The text belongs to this function and is freed whether or not
    // the copy accepts it.
    bool ok = kv_replace_text(obj_properties_holder(copy), text) != 0;
    mem_free(text);
    return ok;
}

// The objects made so far, deleted together when the copy fails.
struct CopyWork {
    Figure* fig;
    int32_t count;
    // An ordinary polygon needs at most 33 entries, its 32 points and itself. A regular one adds
    // an entry for each vertex copied, and running out of room makes the copy fail.
    FigObject* made[64];
};

bool remember(CopyWork& w, FigObject* obj)
{
    // A null object fails too, so callers can check creation and recording in one test.
    if (!obj || w.count == static_cast<int32_t>(sizeof(w.made) / sizeof(w.made[0])))
        return false;
    w.made[w.count++] = obj;
    return true;
}

// Newest first, so that nothing made later still stands on what goes.
void undo_copy(CopyWork& w)
{
    // The count drops before each deletion and ends at zero, so a second call does nothing.
    while (w.count > 0) {
        FigObject* obj = w.made[--w.count];
        fig_delete_object(&obj, w.fig);
    }
}

FigObject* copy_point(CopyWork& w, FigObject* model)
{
    Vec2 at{};
    // Takes the model's present position, whatever kind of point it is; the copy is a free point
    // and can be dragged on its own.
    if (!obj_get_point(model, &at))
        return nullptr;
    FigObject* point = obj_create_freepoint(w.fig->objects, at.x, at.y);
    if (!remember(w, point) || !adopt_copy(w.fig, point, model))
        return nullptr;
    return point;
}

// The polygon and, for a regular polygon, the vertices the template shows.
FigObject* copy_polygon(CopyWork& w, FigObject* model)
{
    const int32_t n = model->parent_count;
    // 32 is the size of the array below, and two points are the least a regular polygon is built
    // from.
    if (n < 2 || n > 32)
        return nullptr;
    FigObject* points[32];
    for (int32_t i = 0; i < n; ++i)
        if (!(points[i] = copy_point(w, model->parents[i])))
            return nullptr;
    FigObject* polygon = nullptr;
    const bool regular = tool_is(model, TT_REGULAR_POLYGON);
    if (regular) {
        int32_t step = 0, count = 0;
        // The getter yields step before count, while the constructor below takes count before
        // step. Swapping them would build a different shape.
        if (!obj_get_regular_polygon_params(model, &step, &count))
            return nullptr;
        polygon = obj_create_regular_polygon(w.fig->objects, points[0], points[1], count, step);
    } else {
        polygon = obj_create_polygon(w.fig->objects, n, points);
    }
    if (!remember(w, polygon) || !adopt_copy(w.fig, polygon, model) || !copy_parameters(polygon, model))
        return nullptr;
    if (!regular)
        return polygon;
    // Other objects may depend on the template as well. Those that are not polygon vertices with a
    // readable index are passed over and get no copy.
    for (int32_t i = 0; i < model->dependent_count; ++i) {
        FigObject* vertex = model->dependents[i];
        int32_t index = -1;
        if (!tool_is(vertex, TT_POLYGON_VERTEX) || !obj_vertex_polygon_index(&index, vertex))
            continue;
        FigObject* copy = obj_create_vertex_polygon(w.fig->objects, polygon, index);
        if (!remember(w, copy) || !adopt_copy(w.fig, copy, vertex))
            return nullptr;
    }
    return polygon;
}

// An image or model on a point: a new free point where the template's
// point stands carries a new one with the template's file, size and depth.
FigObject* copy_on_point(CopyWork& w, FigObject* model)
{
    if (model->parent_count != 1 || !obj_is_point(model->parents[0]))
        return nullptr;
    FigObject* point = copy_point(w, model->parents[0]);
    if (!point)
        return nullptr;
    ObjectList* list = w.fig->objects;
    FigObject* copy = obj_is_media(model) ? obj_create_attachedmedia(list, point) : obj_create_attachedmodel3(list, point);
    // Recorded before its data is filled in, so a failure in one of the later steps still removes
    // both the object and its point.
    if (!remember(w, copy) || !obj_copy_data_by_kind(copy, model) || !adopt_copy(w.fig, copy, model) ||
        !copy_parameters(copy, model))
        return nullptr;
    obj_mark_changed(copy);
    return copy;
}

// The copy's free points become the moved list; a rotatable copy also
// turns about its centre, a piece is dragged as a piece.
bool take_copy(Figure* fig, FigObject* copy)
{
    DragState& d = *fig->drag;
    // Earlier entries are dropped, so that the drag acts on the copy's points and not on what the
    // press had gathered.
    drag_list_free(&d.moved);
    drag_list_free(&d.rotated);
    for (int32_t i = 0; i < copy->parent_count; ++i)
        if (tool_is(copy->parents[i], TT_FREE_POINT) && !drag_list_add(&d.moved, copy->parents[i]))
            return false;
    d.handles.templateCopy = copy;
    Vec2 centre{};
    // If the copy cannot turn or has no centre, the rotated list stays empty and fig_drag_rotate()
    // returns without doing anything.
    if (tool_object_rotatable(fig, copy) && fig_rotation_center(copy, fig, &centre)) {
        for (int32_t i = 0; i < copy->parent_count; ++i)
            if (tool_is(copy->parents[i], TT_FREE_POINT) && !drag_list_add(&d.rotated, copy->parents[i]))
                return false;
        d.rotationCentre = centre;
    }
    if (copy->state & (STATE_TANGRAM | STATE_BLOCK_PATTERN)) {
        drag_list_free(&d.pieces);
        if (!drag_list_add(&d.pieces, copy))
            return false;
    }
    return true;
}

// ---- Valuation markers ----------------------------------------------------------------------

// The rectangle an object occupies on the page, from what its kind tells.
bool box_of(FigObject* obj, WorldRect* box)
{
    Vec2 quad[4];
    // The chain stops at the first kind that answers, so later calls cannot overwrite the corners.
    // An object that no call recognises leaves the caller's box untouched.
    bool got = obj_get_container_rect(obj, quad) || obj_get_media_corners(obj, quad) ||
               obj_get_mcq_frame(obj, quad) || obj_get_cellarray_frame(obj, quad) ||
               obj_get_dataview_frame(obj, quad) || obj_get_calculator_frame(obj, quad) ||
               obj_get_slider_layout(obj, quad);
    if (!got) {
        Vec2 at{};
        double w = 0.0, h = 0.0;
        if (!(obj_get_text_position(obj, &at) && obj_get_text_size(obj, &w, &h)) &&
            !(obj_get_button_position(obj, &at) && obj_get_button_size(obj, &w, &h)))
            return false;
        quad[0] = at;
        quad[1] = Vec2{at.x + w, at.y};
        quad[2] = Vec2{at.x + w, at.y + h};
        quad[3] = Vec2{at.x, at.y + h};
    }
    *box = drag_quad_bounds(quad);
    return true;
}

bool add_segment(Figure* fig, Vec2 a, Vec2 b)
{
    // Both end flags are zero, which gives a plain line; fig_drag_animation_arrow() sets the
    // second one to get an arrow head.
    FeedbackSegment segment{a, b, 0, 0};
    return fig_add_feedback_segment(&segment, fig) != 0;
}

void outline_box(Figure* fig, const WorldRect& r)
{
    // The corners run around the box, and the modulo closes the ring: for i = 3 the side goes from
    // corner 3 back to corner 0.
    Vec2 c[4] = {{r.x_min, r.y_max}, {r.x_min, r.y_min}, {r.x_max, r.y_min}, {r.x_max, r.y_max}};
    for (int i = 0; i < 4; ++i)
        add_segment(fig, c[i], c[(i + 1) % 4]);
}

Vec2 centre_of(const WorldRect& r)
{
    return Vec2{(r.x_min + r.x_max) / 2, (r.y_min + r.y_max) / 2};
}

// The segment between the two boxes' centres, cut at both borders.
bool link_boxes(Figure* fig, const WorldRect& a, const WorldRect& b)
{
    Vec2 ca = centre_of(a), cb = centre_of(b);
    GeoCrossings in_a{}, in_b{};
    Vec2 a_min{a.x_min, a.y_min}, a_max{a.x_max, a.y_max}, b_min{b.x_min, b.y_min}, b_max{b.x_max, b.y_max};
    // Each clip must give two points: the first box's second point is where the link leaves it,
    // the second box's first point where it arrives. Boxes (0,0)-(2,2) and (6,0)-(8,2) have
    // centres (1,1) and (7,1), so the link runs from (2,1) to (6,1).
    if (geo_clip_line_to_rect(GEO_SEGMENT, &ca, &a_min, &cb, &a_max, &in_a) != 1 ||
        geo_clip_line_to_rect(GEO_SEGMENT, &ca, &b_min, &cb, &b_max, &in_b) != 1 || in_a.count != 2 ||
        in_b.count != 2)
        return false;
    return add_segment(fig, in_a.points[1], in_b.points[0]);
}

}  // namespace

// ---- Rotation ---------------------------------------------------------------------------------

bool fig_drag_rotate(Figure* fig, int32_t modifiers, const Vec2* world)
{
    if (!fig || !world || !fig->drag)
        return false;
    DragState& d = *fig->drag;
    // An unmoved pointer or a refresh event would turn nothing, so the step ends before it touches
    // points or feedback.
    if (d.rotated.count == 0 || fig->pointer.refresh || (world->x == d.lastPoint.x && world->y == d.lastPoint.y))
        return false;
    double angle = 0.0;
    // The angle runs from the press point, which fig_drag_start() stores as rotationRef, to the
    // pointer. It is the whole turn since the press, not the turn since the last move.
    if (geo_oriented_angle(&d.rotationRef, &angle, &d.rotationCentre, world) != 1)
        return false;
    fig_snap_angle_15(&angle, fig, modifiers & POINTER_SHIFT);
    // The points already carry the turn applied so far, so just the difference is added: with 0.5
    // applied and 0.8 measured they turn by 0.3. Snapping comes first, so it acts on the whole
    // angle and not on small steps.
    const double turn = angle - d.rotationAngle;
    bool moved = false;
    for (int32_t i = 0; i < d.rotated.count; ++i) {
        FigObject* point = d.rotated.items[i];
        Vec2 at{};
        if (!tool_is(point, TT_FREE_POINT) || !obj_get_point(point, &at) ||
            geo_rotate_points(&d.rotationCentre, 1, &at, turn) != 1)
            continue;
        // The move stands on the left of the || so that it runs for each point; the other way
        // round, the first success would skip the remaining points.
        moved = obj_move_point(point, &at, 0) || moved;
    }
    // Nothing moved, so the applied angle and the last point stay as they were and the next move
    // measures the full difference again.
    if (!moved)
        return false;
    d.rotationAngle += turn;
    show_rotation_centre(fig, d.rotationCentre);
    if (d.pieces.count > 0) {
        // The piece drag measures from the turned shape from now on.
        d.pieceBase = *world;
        fig_drag_release_piece_cache(fig);
    }
    d.lastPoint = *world;
    d.lastBoxPoint = fig->view_3d ? fig->box_point : *world;
    return true;
}

// ---- Template copy ----------------------------------------------------------------------------

int fig_drag_copy_template(Figure* fig)
{
    if (!fig || !fig->objects || !fig->drag || fig->drag->templates.count != 1)
        return 0;
    FigObject* model = fig->drag->templates.items[0];
    // Emptied before the kind is checked, so a press tries its copy once; a later move finds no
    // template and returns 0, even after a failure.
    drag_list_free(&fig->drag->templates);
    const bool piece = tool_is(model, TT_PIECE_SHAPE);
    const bool on_point = !piece && tool_is(model, TT_TEMPLATE_SHAPE) && (obj_is_media(model) || obj_is_model3(model));
    if (!piece && !on_point)
        return 0;
    CopyWork work{};
    work.fig = fig;
    FigObject* copy = piece ? copy_polygon(work, model) : copy_on_point(work, model);
    // The lists and the handle may already name the new objects, so they are cleared before
    // undo_copy() deletes those objects.
    if (!copy || !take_copy(fig, copy)) {
        drag_list_free(&fig->drag->moved);
        drag_list_free(&fig->drag->rotated);
        drag_list_free(&fig->drag->pieces);
        fig->drag->handles.templateCopy = nullptr;
        undo_copy(work);
        return 0;
    }
    // Called once the copy is complete and the drag record points to it.
    if (fig->event_hooks.objects_changed_after_build)
        fig->event_hooks.objects_changed_after_build(fig);
    return 1;
}

// ---- Cursor and valuation marker --------------------------------------------------------------

bool fig_drag_handle_alt_cursor(FigObject* obj, Figure* fig)
{
    // A null object, a kind without a table row and a row without this function all give false. A
    // null figure passes a null drag on to the row.
    const ToolFamilyOps* row = obj ? tool_ops(obj->kind) : nullptr;
    return row && row->alt_cursor && row->alt_cursor(obj, fig ? fig->drag : nullptr);
}

int fig_show_valuation_marker(Figure* fig, FigObject* obj)
{
    WorldRect box{};
    // The box is found before the style is reset, so a refused object leaves the feedback style
    // alone.
    if (!fig || !obj || tool_is(obj, TT_FRACTION_BAR) || !box_of(obj, &box))
        return 0;
    reset_feedback_style(&fig->feedback_style);
    fig->feedback_style.pensize = 2.0;
    fig->feedback_style.arrowshape = 1;
    fig->feedback_style.pencolor[0] = 0.8;
    bool shown = false;
    if (FigObject* value = obj_action_value_source(obj)) {
        WorldRect other{};
        // The source needs a box of its own. Once it has one the outline is drawn even if the link
        // between the boxes could not be.
        bool drawable = box_of(value, &other);
        if (drawable)
            link_boxes(fig, box, other);
        shown = drawable;
    } else {
        // An object without a value source gets a short slanted tick at its (x_min, y_max) corner.
        // For a corner at (2, 5) it runs from (1.7, 5.3) to (2, 5).
        Vec2 corner{box.x_min, box.y_max};
        add_segment(fig, Vec2{corner.x - kTick, corner.y + kTick}, corner);
    }
    if (shown)
        outline_box(fig, box);
    // Zero here means that a source exists but has no box; an object without a source has its tick
    // and reports 1.
    return shown || !obj_action_value_source(obj) ? 1 : 0;
}
