/*
 * Turns pointer movement, presses and releases into steps and commits of the construction engine.
 * A hover picks what lies under the pointer, gives clickable buttons the first claim, replaces
 * texts by the objects they show, and runs one engine step whose candidate and previews stay in
 * the figure's tool record. Press and release then commit what that record holds, so they depend
 * on the step run before them. A first corner taken at the press is marked in the figure's pointer
 * state, which keeps the release of an unmoved click from committing a second time. Picked arrays
 * belong to the caller and are freed once the step has run.
 */
#include "tools/tool_engine_pointer.h"

#include <vector>

#include "kernel/figure.h"
#include "kernel/dispatch.h"
#include "kernel/drag_queries.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/util.h"
#include "objects/script_animations.h"
#include "objects/text_reference.h"
#include "tools/drag.h"
#include "tools/release_tools.h"
#include "tools/tool_engine.h"
#include "tools/tool_hover.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// The two move modes differ in the TOOL_MOVE_SNAP bit: 3 & 1 is 1, so a step with Shift held
// snaps, while 4 & 1 is 0 and leaves positions as they are.
enum : int32_t {
    MOVE_MODE_SHIFT = 3,
    MOVE_MODE_PLAIN = 4,
    VOLUME_TOOL = 47,
    INSIDE_COUNTER_TOOL = 48,
    NET_ONE_CLICK_TOOL = 72,
    CONTAINER_TOOL = 73,
    CELL_ARRAY_TOOL = 76,
    DATA_VIEW_TOOL = 77,
    GRID_TOOL = 78,
    MACRO_INSTANTIATION_TOOL = 84,
};

// The tools whose next pick is the first of two corners dragged out on the
// page.
bool picks_first_corner(const ToolRecord* record)
{
    // The range 73 to 76 and tool 78 need an empty input list. Tool 77 lies between them and is
    // tested first, because its corner comes second: with no inputs it answers false, with one it
    // answers true.
    const int32_t engine = record->engine_tool;
    const int32_t inputs = record->inputs.count;
    if (engine == DATA_VIEW_TOOL)
        return inputs == 1;
    return inputs == 0 && ((engine >= CONTAINER_TOOL && engine <= CELL_ARRAY_TOOL) || engine == GRID_TOOL);
}

// The engine tools that build from values the creation flag lets through.
bool creates_from_values(int32_t engine)
{
    return engine == 36 || engine == 49 || engine == 50 || engine == 51 || engine == 55;
}

// Tools whose pick keeps out their own previews.
bool excludes_previews(int32_t engine)
{
    return engine == 57 || (engine >= 59 && engine <= 62) || (engine >= 65 && engine <= 72) || engine == 76 ||
           engine == 77 || engine == 83 || engine == 89;
}

// Tools that look inside shapes even with Control held. For the others Control narrows the pick to
// outlines, at least on the first try.
bool interiors_always(int32_t engine)
{
    return engine == 46 || (engine >= 65 && engine <= 69) || engine == 71 || engine == 72 || engine == 79 ||
           engine == 80;
}

// Tools that look inside shapes with Control held only when the outlines
// give nothing.
bool interiors_as_fallback(int32_t engine)
{
    return engine == 3 || (engine >= 28 && engine <= 34) || engine == 57 || engine == 64 || engine == 81 ||
           engine == 82;
}

// While a button, a slider thumb or an answer is held down, the hover stops before the engine
// runs, so the record keeps what it had. Without a drag state nothing is held.
bool press_keeps_pointer(Figure* fig)
{
    const DragState* d = fig_drag_state(fig);
    return d && (d->handles.buttonPressed || d->handles.sliderThumb || d->handles.answerPressed);
}

// Copies the figure's tool settings into an input that the caller has already zeroed and given its
// position and candidates. The strings are borrowed from the figure, so the input must not outlive
// them. Fields that depend on the current tool, such as the macro and the net faces, are left for
// the caller to set.
void fill_settings(const Figure* fig, PointerInput* input)
{
    const FigToolSettings& t = fig->tool_settings;
    input->regular_vertices = t.polygon_sides;
    input->regular_step = t.polygon_step;
    input->media_option = t.media_flag;
    input->media_width = t.media_width;
    input->media_height = t.media_height;
    input->media_file = t.media_name;
    input->model_option = t.model_flag;
    input->model_width = t.model_width;
    input->model_height = t.model_height;
    input->model_depth = t.model_depth;
    input->model_file = t.model_name;
    // The engine's styles start one higher than the stored kinds: kind 0 is passed as style 1.
    input->button_style = t.button_kind + 1;
    input->button_flag = 1;
    input->button_icon = t.button_texts[0];
    input->button_script = t.button_texts[1];
    input->button_text = t.button_texts[2];
    input->trace_capacity = t.trace_length;
    input->polyhedron_type = t.polyhedron_code;
    input->solid_height = t.solid_count;
    input->ruler_option = 1;
    input->comparison = t.comparison;
    input->slider_length = t.slider_length;
    input->slider_thickness = t.slider_ratio;
    input->slider_minimum = t.slider_min;
    input->slider_maximum = t.slider_max;
    input->slider_value = t.slider_value;
    input->slider_flag = t.slider_flag;
    input->slider_steps = t.slider_steps;
    input->question_text = t.question_text;
    input->text_content = t.zone_text;
    input->text_width = t.zone_width;
    input->text_height = t.zone_height;
    input->sequence_name = t.sequence_text;
    input->recorded_sequence = t.sequence_text;
    for (int i = 0; i < 4; ++i)
        input->sequence_area[i] = t.sequence_rect[i];
}

// One pick at a point, respecting visibility. On true the caller owns the array in *items and
// releases it with mem_free.
bool pick(Figure* fig, const Vec2* world, int32_t mode, bool no_previews, int32_t* count, FigObject*** items)
{
    PickQuery query = {};
    query.point = world;
    query.mode = mode;
    query.respect_visibility = 1;
    query.segment_flag = 1;
    query.ignore_provisional = no_previews ? 1 : 0;
    return fig_pick_objects(fig, &query, count, items, 0) == 1;
}

// Chooses how deep to look. Without Control, or for a tool that needs interiors, outlines and
// interiors are picked together; with Control most tools get outlines alone, and the fallback
// tools get interiors only after an empty outline pick.
bool pick_candidates(Figure* fig, const Vec2* world, bool control, int32_t* count, FigObject*** items)
{
    const int32_t engine = fig->tool->engine_tool;
    const bool no_previews = excludes_previews(engine);
    if (interiors_always(engine) || !control)
        return pick(fig, world, PICK_OUTLINES | PICK_INTERIORS, no_previews, count, items);
    if (!interiors_as_fallback(engine))
        return pick(fig, world, PICK_OUTLINES, no_previews, count, items);
    // This pass ignores previews whatever the tool, since a preview's own outline under the
    // pointer would count as a hit and keep the interiors from being tried.
    if (!pick(fig, world, PICK_OUTLINES, true, count, items))
        return false;
    if (*count > 0)
        return true;
    // The empty result is released before the second pick overwrites the pointer, which would
    // otherwise leak it.
    mem_free(*items);
    *items = nullptr;
    return pick(fig, world, PICK_OUTLINES | PICK_INTERIORS, no_previews, count, items);
}

// Engine tools that build from numbers with no determinate value, and those
// that take boolean numbers.
bool takes_indeterminate_numbers(int32_t engine)
{
    return engine == 36 || engine == 49 || engine == 50 || engine == 51 || engine == 55 || engine == 81 ||
           engine == 82 || engine == 84;
}

// This set is not the same as the one above: 36 accepts an indeterminate number but no boolean,
// and 80 the reverse, so a number has to pass both tests.
bool takes_boolean_numbers(int32_t engine)
{
    return (engine >= 49 && engine <= 51) || engine == 55 || engine == 80 || engine == 81 || engine == 82 ||
           engine == 84;
}

// The object a text stands for: the reference under the pointer, else what
// it labels; null when the tool cannot build from that number.
FigObject* text_stands_for(Figure* fig, FigObject* text, const Vec2* world, int32_t engine)
{
    // The sources are tried in order and the first that answers wins. The last number in the label
    // is consulted only when the number, expression and target lookups all give nothing.
    FigObject* shown = txt_reference_at_point(world, fig, text);
    if (!shown && !obj_label_number(text, &shown) && !obj_label_expression(text, &shown) &&
        !obj_label_target(text, &shown))
        obj_label_last_number(text, &shown);
    // The filters below concern numbers alone; a point or a line named by a text is returned as it
    // is.
    if (!shown || !obj_is_label_number_like(shown))
        return shown;
    double value = 0.0;
    // A failed read means the number has no determinate value now. Tool 36 continues past this
    // test, then still loses the number below if it is boolean.
    if (!obj_number_parameter(shown, 0, &value) && !takes_indeterminate_numbers(engine))
        return nullptr;
    return obj_is_boolean(shown) && !takes_boolean_numbers(engine) ? nullptr : shown;
}

bool listed(FigObject* const* items, int32_t count, const FigObject* obj)
{
    for (int32_t i = 0; i < count; ++i)
        if (items[i] == obj)
            return true;
    return false;
}

// The volume tool measures the solid whose face is under the pointer.
void solids_for_facets(int32_t count, FigObject** items)
{
    // Entries are replaced in place, so the solid takes its facet's rank and the count stays the
    // same. A facet whose first parent is not a polyhedron remains itself.
    for (int32_t i = 0; i < count; ++i) {
        FigObject* solid = obj_is_facet(items[i]) ? obj_parent_at(items[i], 0) : nullptr;
        if (obj_is_polyhedron(solid))
            items[i] = solid;
    }
}

// The polygons the one-click net may join: every polygon the user could
// hover, not a template, on a drawable and pickable layer. The net keeps
// those that connect by their edges to the one under the pointer.
std::vector<FigObject*> net_face_polygons(Figure* fig)
{
    std::vector<FigObject*> faces;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_polygon(obj) && !(obj->state & STATE_TEMPLATE) && !tool_object_is_provisional(obj) &&
            fig_object_is_drawable(fig, obj) && fig_object_is_pickable(fig, obj) && fig_visible_for_hover(fig, obj))
            faces.push_back(obj);
    return faces;
}

// The points of the rectangle dragged with the inside counter tool are
// handed to the engine as one area selection, which picks them (or, with
// Control, takes them back).
void select_area(ReleaseWork* work)
{
    // The rectangle replaces the point in this query. A failed pick returns without a step, and
    // the release goes on to its commit with the record unchanged.
    Figure* fig = work->fig;
    double rect[4];
    release_rect(work, rect);
    PickQuery query = {};
    query.rect = rect;
    query.mode = PICK_OUTLINES;
    query.respect_visibility = 1;
    query.no_media = 1;
    query.ignore_provisional = 1;
    int32_t count = 0;
    FigObject** items = nullptr;
    if (fig_pick_objects(fig, &query, &count, &items, 0) != 1)
        return;
    PointerInput input = {};
    input.position = work->releaseWorld;
    input.box_point = work->releaseWorld;
    input.candidate_count = count;
    input.candidates = items;
    input.control = (work->modifiers & 0x2) ? 1 : 0;
    input.area_selection = 1;
    fill_settings(fig, &input);
    // Move mode 0 has no snap bit. The step must finish before the array is freed, and before the
    // caller commits.
    tool_engine_step(fig->objects, fig->tool, &input, 0);
    mem_free(items);
}

}  // namespace

void fig_tool_engine_candidates(Figure* fig, const Vec2* world, int32_t* count, FigObject*** items)
{
    if (!fig || !fig->tool || !world || !count || !items || (*count > 0 && !*items))
        return;
    const int32_t n = *count;
    FigObject** in = *items;
    // Each candidate adds at most one entry in the first loop and each text one more in the
    // second, so twice the count is enough. Three candidates with two texts fill at most 3 + 2 = 5
    // of 6 places.
    const size_t room = sizeof(FigObject*) * size_t(2 * n);
    FigObject** out = n > 0 ? static_cast<FigObject**>(mem_alloc_zeroed(room)) : nullptr;
    if (!out) {
        tool_candidates_last(n, in, obj_is_text);
        return;
    }
    // For a text T that labels A, picked in the order T, A, S, the first loop places A at T's
    // rank, skips the second A and places S. The second loop appends T, giving A, S, T.
    int32_t placed = 0;
    for (int32_t i = 0; i < n; ++i) {
        FigObject* obj = in[i];
        if (!obj_is_text(obj)) {
            if (!listed(out, placed, obj))
                out[placed++] = obj;
            continue;
        }
        FigObject* shown = text_stands_for(fig, obj, world, fig->tool->engine_tool);
        if (shown && !listed(out, placed, shown))
            out[placed++] = shown;
    }
    for (int32_t i = 0; i < n; ++i)
        if (obj_is_text(in[i]))
            out[placed++] = in[i];
    // The incoming array is consumed here, so it must come from the mem_ allocator and the caller
    // must not keep another pointer to it.
    mem_free(in);
    *items = out;
    *count = placed;
}

bool fig_tool_engine_widget(Figure* fig, int32_t count, FigObject* const* items)
{
    if (!fig || !fig->tool || (count > 0 && !items))
        return false;
    for (int32_t i = 0; i < count; ++i) {
        if (!fig_button_clickable(items[i], fig))
            continue;
        fig_set_object_highlight(items[i], fig, 1);
        fig->pointer.cursor = 6;
        tool_drop_hover(fig->tool);
        return true;
    }
    return false;
}

int fig_tool_engine_hover(Figure* fig, int32_t modifiers, const Vec2* world, const Vec2* box)
{
    if (!fig || !world || !box || !fig->tool || fig->tool->engine_tool == 0 || press_keeps_pointer(fig))
        return 0;
    ToolRecord* record = fig->tool;
    PointerState& p = fig->pointer;
    const DragState* d = fig_drag_state(fig);
    // A moving pointer with no object drag means a selection rectangle with this tool. The hover
    // is dropped and areaSelect set instead of running a step; the points are picked as a group at
    // the release.
    if (record->engine_tool == INSIDE_COUNTER_TOOL && p.moved && !(d && d->objectDrag)) {
        tool_cancel_hover(fig->objects, record);
        p.areaSelect = 1;
        return 0;
    }
    const bool control = (modifiers & 0x2) != 0;
    int32_t count = 0;
    FigObject** items = nullptr;
    // An empty figure has nothing under the pointer, which the pick calls
    // a failure; the tools still build on empty page there.
    if (fig->objects->count > 0 && !pick_candidates(fig, world, control, &count, &items))
        return 0;
    // Buttons are looked for in the raw pick order, before texts are exchanged for what they show
    // and moved to the end.
    if (fig_tool_engine_widget(fig, count, items)) {
        mem_free(items);
        return 0;
    }
    fig_tool_engine_candidates(fig, world, &count, &items);
    // Done after the text exchange, so a facet that a text stands for also becomes its solid.
    if (record->engine_tool == VOLUME_TOOL)
        solids_for_facets(count, items);
    PointerInput input = {};
    input.position = *world;
    input.box_point = *box;
    input.candidate_count = count;
    input.candidates = items;
    input.control = control ? 1 : 0;
    input.shift = (modifiers & 0x1) ? 1 : 0;
    fill_settings(fig, &input);
    if (record->engine_tool == 63)
        input.symbolic_source = "object_user_change";
    // Declared outside the branch because the input borrows its storage, which must live until the
    // step has run.
    std::vector<FigObject*> net_faces;
    if (record->engine_tool == NET_ONE_CLICK_TOOL) {
        net_faces = net_face_polygons(fig);
        input.net_faces = net_faces.data();
        input.net_face_count = int32_t(net_faces.size());
    }
    // A macro button pressed to start the tool hands in its macro.
    if (record->engine_tool == MACRO_INSTANTIATION_TOOL && record->inputs.count == 0)
        input.macro = fig->chosen_macro;
    ObjectList* list = fig->objects;
    // The flag is raised for this one step and then put back to its former value, so later work on
    // the list does not see it.
    const int32_t constructing = list->constructing;
    if (creates_from_values(record->engine_tool))
        list->constructing = 1;
    tool_engine_step(list, record, &input, input.shift ? MOVE_MODE_SHIFT : MOVE_MODE_PLAIN);
    list->constructing = constructing;
    mem_free(items);
    return 1;
}

// At step 2 the previews are complete and committing would finish the construction, so that is
// left to the release.
int fig_tool_engine_press(Figure* fig, const DragState* drag)
{
    if (!fig || !fig->tool || !fig->tool->candidate || fig->tool->step == 2 || !picks_first_corner(fig->tool) ||
        (drag && drag->objectDrag))
        return 0;
    FigObject* obj = nullptr;
    tool_commit(&obj, fig->objects, fig->tool);
    if (!obj)
        return 0;
    // Set only when the commit handed out an object. An unmoved release then skips its own commit,
    // while a dragged one goes on to commit the opposite corner.
    fig->pointer.pickedAtPress = 1;
    return 1;
}

int fig_tool_engine_release(ReleaseWork* work, const DragState* drag)
{
    if (!work || !work->fig || !work->fig->tool)
        return 0;
    Figure* fig = work->fig;
    const bool area = fig->tool->engine_tool == INSIDE_COUNTER_TOOL && work->rectangle;
    // An area selection runs its step here and still reaches the commit below. The other two
    // branches leave early: one for a drag that moved an object or the view, one for a click whose
    // pick the press already took.
    if (area)
        select_area(work);
    else if (work->moved && drag && (drag->objectDrag || drag->viewPanned))
        return 0;
    else if (!work->moved && fig->pointer.pickedAtPress)
        return 0;
    FigObject* obj = nullptr;
    const int result = tool_commit(&obj, fig->objects, fig->tool);
    if (result == 1 && fig->tool_settings.one_shot)
        work->returnToPointer = true;
    // A click the tool took without building flashes what it holds.
    if (result == 0 && obj && tool_object_is_provisional(obj)) {
        // Only a pick that is still provisional flashes, such as a point newly made by this click;
        // an object already in the figure does not.
        AnimationEntry flash = {};
        flash.kind = ANIM_APPEAR;
        flash.object = obj;
        act_start_animation(fig, &flash);
    }
    return result;
}
