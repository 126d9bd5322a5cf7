// The engine tools that put objects on the page rather than construct them
// from geometry: pictures and sounds, 3D models, action buttons, sliders,
// multiple-choice questions, containers, text zones, notes, cell arrays and
// data views. Their sizes, files and texts come from the new-object
// settings the pointer input carries.

#include <cmath>
#include <cstring>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/util.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/button_kind.h"
#include "objects/chart_kind.h"
#include "objects/mcq_kind.h"
#include "objects/mcqgroup_kind.h"
#include "objects/slider_kind.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_labels.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// The filters are bit sets handed to the picking calls. 63 sets the six lowest bits, and 47 is 63
// without the 16 bit (63 - 16), so it accepts what FILTER_ANY_POINT accepts except a free or grid
// point.
enum : int32_t {
    MEDIA_TOOL = 57,
    TEXT_ZONE_TOOL = 74,
    TEXT_NOTE_TOOL = 75,
    CELLARRAY_TOOL = 76,
    FILTER_EXISTING = 1,
    FILTER_GRID_OR_FREE = 16,
    FILTER_NO_FREE_POINT = 47,
    FILTER_ANY_POINT = 63,
};

constexpr double kReplaceReach = 0.5;       // an existing picture takes the file within this of the pointer
constexpr double kSliderLabelRise = 0.4;    // the value label sits this far above the slider
constexpr double kAnswerIndent = 0.826;     // answers, in heights of "1", right of the question
constexpr double kAnswerSpacing = 1.064;    // and below one another
constexpr double kUnmeasuredLine = 0.5;     // the height of "1" when the host cannot measure it
const char* const kGhostName = "ghost";      // the helper point that stands for empty page

// ---- Shared ----------------------------------------------------------------------------------

int32_t snap_flags(const ToolStep& s)
{
    return s.move_mode & TOOL_MOVE_SNAP;
}

// Page objects that the host lays out in page units sit at the box point:
// those of a screen layer, which stays put when the view moves.
Vec2 page_place(const ToolStep& s)
{
    // Starts at 0, so the pointer's position on the page is used unless the callback reports a
    // screen layer.
    int page_units = 0;
    fig_cb_active_layer_is_screen(s.list, &page_units);
    return page_units ? s.input->box_point : s.input->position;
}

// The getters are tried in turn and the first that succeeds fills the place; false means that none
// of the four could give one.
bool position_of(FigObject* obj, Vec2* at)
{
    return obj_get_point(obj, at) || obj_get_media_position(obj, at) || obj_get_button_position(obj, at) ||
           obj_get_model3_position(obj, at);
}

// Adds a made object as a preview, new when the list grew past before.
FigObject* preview(ToolStep& s, FigObject* obj, int32_t before)
{
    if (!obj)
        return nullptr;
    // A constructor can hand back an object that was in the list already. The count then stays at
    // its earlier value and the object is recorded as not new.
    return tool_add_preview(obj, s.record, s.list->count > before ? 1 : 0) ? obj : nullptr;
}

FigObject* first_preview(const ToolStep& s)
{
    return s.record->previews.count > 0 ? s.record->previews.items[0] : nullptr;
}

void hint_on_preview(ToolStep& s, const char* key)
{
    body_hint(s, key, first_preview(s));
}

// ---- Media and models --------------------------------------------------------------------------

bool holds_media(FigObject* obj)
{
    // A polygon carries a picture or model only with a count of 3 or 4, so one of 5 is refused.
    // When its data cannot be read, the general tests below decide.
    int32_t count = 0;
    if (obj_is_polygon(obj) && obj_get_polygon_info(obj, &count, nullptr, nullptr, nullptr, nullptr))
        return count == 3 || count == 4;
    return obj_is_point(obj) || obj_is_segment_shaped(obj) || obj_kind_has(obj, TRAIT_HOLDER);
}

// Finds the object a picture or model is to be attached to, and null means that it goes on the
// page by itself. An existing point comes first. Without control a segment edge is next, then the
// candidates. With control a point of any sort goes before both, so that the user can pin the
// object to a fresh point even close to an edge.
FigObject* media_anchor(ToolStep& s, int* is_new)
{
    const bool control = s.input->control != 0;
    *is_new = 0;
    FigObject* anchor = body_pick_point(s, FILTER_EXISTING, is_new);
    if (!anchor && !control)
        anchor = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EDGE, is_new);
    if (!anchor && control)
        anchor = body_pick_point(s, FILTER_ANY_POINT, is_new);
    if (!anchor)
        anchor = body_first_candidate(s, holds_media, true);
    if (!anchor)
        anchor = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EDGE, is_new);
    // An object that is already an input cannot serve a second time. A point made by this pick is
    // dropped, and the flag goes back to 0 so that the caller does not record a null candidate as
    // new.
    if (anchor && body_is_input(s, anchor)) {
        body_drop_new(s, anchor, *is_new);
        *is_new = 0;
        return nullptr;
    }
    return anchor;
}

bool replaceable_media(FigObject* obj)
{
    return obj_is_free_media(obj) || obj_is_button(obj);
}

bool free_model(FigObject* obj)
{
    return obj_is_model3(obj) && obj->parent_count == 0;
}

// Returns the first match in candidate order, not the nearest one. Objects the tool holds are
// passed over, so its own preview under the pointer is not taken for a picture of the figure.
// Buttons are measured from the box point, where body_button places them. An offset of (0.3, 0.4)
// has length 0.5 and still counts; (0.4, 0.4), about 0.57, does not.
FigObject* existing_media(ToolStep& s)
{
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (!replaceable_media(c) || tool_object_is_held(c))
            continue;
        Vec2 at = {};
        const Vec2 from = obj_is_button(c) ? s.input->box_point : s.input->position;
        if (position_of(c, &at) && std::hypot(at.x - from.x, at.y - from.y) <= kReplaceReach)
            return c;
    }
    return nullptr;
}

// What the object has now, kept so that the pointer leaving it gives it
// back (tool_restore_media).
void save_media_settings(ToolRecord* r, FigObject* obj)
{
    // The record owns the file name of the last save, so it is freed before a getter puts another
    // pointer there. The sizes go to 0 as well, because a button fills none of them and old values
    // would otherwise stay.
    mem_free_and_null(&r->replaced_media_file);
    double* size = r->replaced_media_size;
    size[0] = size[1] = size[2] = 0.0;
    if (obj_is_button(obj)) {
        obj_get_button_icon(obj, &r->replaced_media_file);
        r->replaced_button_option = obj_get_button_option(obj);
    } else if (obj_is_model3(obj)) {
        obj_get_model3_size(obj, &size[0], &size[1]);
        obj_get_model3_depth(obj, &size[2]);
        obj_get_model3_file(obj, &r->replaced_media_file);
    } else {
        obj_get_media_size(obj, &size[0], &size[1]);
        obj_get_media_file(obj, &r->replaced_media_file);
    }
    // Set after everything else, so that the flag stands only over a finished save.
    r->replaced_media_valid = 1;
}

// Branches on the same kinds as save_media_settings, so that each setting overwritten here is one
// that was saved there. A new kind or setting has to be added to both.
void give_media_settings(const ToolStep& s, FigObject* obj)
{
    const PointerInput* in = s.input;
    if (obj_is_button(obj)) {
        obj_set_button_icon(obj, in->media_file);
        obj_set_button_option(obj, in->shift);
    } else if (obj_is_model3(obj)) {
        obj_set_model3_size(obj, in->model_width, in->model_height);
        obj_set_model3_depth(obj, in->model_depth);
        obj_set_model3_file(obj, in->model_file);
    } else {
        obj_set_media_size(obj, in->media_width, in->media_height);
        obj_set_media_file(obj, in->media_file);
    }
    obj_mark_changed(obj);
}

}  // namespace

// The name is the only mark of a ghost: body_pick_corner gives it to a new corner point, and the
// comparison is exact. An object without a readable name is not a ghost.
bool body_is_ghost(FigObject* obj)
{
    char* name = nullptr;
    if (!obj || !obj_get_name(obj, &name))
        return false;
    // The name is a copy to be freed here, so the answer is worked out before the string goes.
    const bool ghost = name && std::strcmp(name, kGhostName) == 0;
    mem_free(name);
    return ghost;
}

// Picks a corner of a box, on a grid or free point. Only a point made by this pick is named and
// shown as a ghost; an existing one keeps its name and so still counts as a real anchor for
// body_container. Tools that never ask body_is_ghost pass false for the name.
FigObject* body_pick_corner(ToolStep& s, int* is_new, bool named)
{
    FigObject* p = body_pick_new_input(s, FILTER_GRID_OR_FREE, is_new);
    if (p && *is_new) {
        if (named)
            obj_set_name(p, kGhostName);
        body_show_ghost(s, p);
    }
    return p;
}

// Tells whether the tool may change an object that a constructor returned. It may when the list
// grew, or when the object is one the tool already holds from an earlier hover step, which then
// follows the pointer. Another object of the figure is left as it is. The count must be read just
// before the constructor runs.
bool body_made_here(const ToolStep& s, FigObject* obj, int32_t before)
{
    return obj && (s.list->count > before || tool_object_is_held(obj));
}

// Three outcomes share this path: attached to an anchor, given to an existing object, or made free
// on the page. The anchor wins, and an existing object is looked for only when there is no anchor
// and the option is on. The tool number chooses between the picture and the model calls
// throughout.
int32_t body_media(ToolStep& s)
{
    const bool media = s.record->engine_tool == MEDIA_TOOL;
    const bool option = (media ? s.input->media_option : s.input->model_option) != 0;
    int is_new = 0;
    FigObject* anchor = media_anchor(s, &is_new);
    tool_set_candidate(s.record, anchor, is_new);
    FigObject* existing = nullptr;
    if (!anchor && option)
        existing = media ? existing_media(s) : body_first_candidate(s, free_model, true);
    // Read after the anchor is picked, so that a point made by that pick is not counted as the
    // picture or model.
    const int32_t before = s.list->count;
    FigObject* obj = existing;
    if (anchor)
        obj = media ? obj_create_attachedmedia(s.list, anchor) : obj_create_attachedmodel3(s.list, anchor);
    else if (!existing)
        obj = media ? obj_create_freemedia(s.list) : obj_create_freemodel3(s.list);
    const bool is_new_obj = body_made_here(s, obj, before);
    // An attached object takes its place from its anchor, and an existing one stays where it is.
    // Only a free object of the tool's own moves with the pointer.
    if (obj && !anchor && is_new_obj) {
        const Vec2 at = page_place(s);
        media ? obj_set_media_position(obj, &at, snap_flags(s)) : obj_set_model3_position(obj, &at, snap_flags(s));
    }
    // The save has to come before the new settings are given, or it would record those and the old
    // ones would be lost. Objects made by the tool have nothing to give back.
    if (obj && !is_new_obj && option)
        save_media_settings(s.record, obj);
    if (obj && (is_new_obj || option))
        give_media_settings(s, obj);
    if (obj && body_add_result(s, obj, before))
        s.record->step = 2;
    if (anchor)
        body_hint(s, media ? "media_media_attached_to_x" : "model3_model3_attached_to_x", anchor);
    else
        hint_on_preview(s, media ? "media_x" : "model3_x");
    return s.record->step;
}

// A button takes no input, so one hover step makes the whole result. When the result is not
// accepted, the step stays as it was and no caption or hint follows.
int32_t body_button(ToolStep& s)
{
    const PointerInput* in = s.input;
    const int32_t before = s.list->count;
    FigObject* button = obj_create_button_icon(s.list);
    if (body_made_here(s, button, before)) {
        const Vec2 at = in->box_point;
        obj_set_button_position(button, &at);
        obj_set_button_icon(button, in->button_icon);
        obj_set_button_script(button, in->button_script);
        obj_set_button_type(button, in->button_style);
        obj_set_button_option(button, in->button_flag);
    }
    if (!body_add_result(s, button, before))
        return s.record->step;
    // A script that only fires the click needs no caption.
    const char* script = in->button_script;
    // The comparison is exact, so the same calls written with an extra space count as a real
    // script and get a caption. A null or empty script gets none.
    if (script && *script && std::strcmp(script, "onClick();") != 0 && std::strcmp(script, "onDown();onUp();") != 0)
        tool_label_measure(button, in->button_text, s.record, s.list);
    hint_on_preview(s, "button_icon_x");
    return s.record->step;
}

// Builds a chain of slider, value and label, each link only when the one before it was accepted as
// a preview, since the value is made from the slider and the label from both.
int32_t body_slider(ToolStep& s)
{
    const PointerInput* in = s.input;
    const int32_t before = s.list->count;
    FigObject* slider = obj_create_freeslider(s.list);
    if (body_made_here(s, slider, before)) {
        obj_set_slider_position(slider, &in->position);
        obj_set_slider_size(slider, in->slider_length, in->slider_thickness);
        obj_set_slider_range(slider, in->slider_minimum, in->slider_maximum);
        obj_set_slider_constraint(slider, in->slider_flag);
        obj_set_slider_tick_count(slider, in->slider_steps);
        obj_set_slider_value(slider, in->slider_value);
    }
    if (!body_add_result(s, slider, before))
        return s.record->step;
    // Counted afresh, so that the slider made above does not make the value look new.
    const int32_t before_value = s.list->count;
    FigObject* value = obj_create_nb_slider_value(s.list, slider);
    if (preview(s, value, before_value)) {
        FigObject* parents[] = {slider, value};
        // With the pointer at (2, 1) the label goes to (2, 1.4).
        const Vec2 above = {in->position.x, in->position.y + kSliderLabelRise};
        int label_new = 0;
        if (FigObject* label = tool_new_label(s.list, 2, parents, &above, &label_new))
            tool_add_preview(label, s.record, label_new);
    }
    hint_on_preview(s, "free_slider_x");
    return s.record->step;
}

int32_t body_free_question(ToolStep& s)
{
    const char* text = s.input->question_text;
    const int32_t before = s.list->count;
    FigObject* question = obj_create_freemcq(s.list);
    if (body_made_here(s, question, before)) {
        obj_set_mcq_position(question, &s.input->position);
        // A null or empty text leaves the question as the constructor made it.
        if (text && *text)
            obj_set_mcq_from_text(question, text);
        // Comes after the text is loaded, so that the clearing also covers what the text brought
        // in.
        obj_mcq_clear_answers(question);
    }
    body_add_result(s, question, before);
    hint_on_preview(s, "free_mcq_x");
    return s.record->step;
}

namespace {

// The height of "1" in the document's default font: the unit of the
// question tool's offsets.
double line_unit(ObjectList* list)
{
    // Both strings start as null because either callback may fail before they are filled, and both
    // are freed whether or not the measure succeeded. A height of 0 counts as unmeasured: as a
    // unit it would put the three answers on the same spot.
    char* face = nullptr;
    char* style = nullptr;
    double size = 0.0, w = 0.0, h = 0.0;
    const bool measured = fig_cb_default_font(list, &face, &style, &size) &&
                          fig_cb_measure_text(list, "1", face, style, size, &w, &h) && h > 0.0;
    mem_free(face);
    mem_free(style);
    return measured ? h : kUnmeasuredLine;
}

}  // namespace

// Makes four texts, the question and three answers, and a group that links them. It is all or
// nothing: the loop stops at the first text that cannot be made, no group is then created, and the
// last branch drops whatever was new.
int32_t body_question(ToolStep& s)
{
    const PointerInput* in = s.input;
    const double h = line_unit(s.list);
    FigObject* texts[4] = {};
    int texts_new[4] = {};
    bool made = true;
    for (int32_t k = 0; k < 4 && made; ++k) {
        const int32_t before = s.list->count;
        texts[k] = obj_create_dynamicmcq_text(s.list);
        // Kept for each text, because the clean-up below must drop only those made in this step.
        texts_new[k] = s.list->count > before ? 1 : 0;
        made = texts[k] != nullptr;
        if (body_made_here(s, texts[k], before)) {
            // With h at 0.5 and the pointer at (0, 0), the answers all start at x = 0.413 and lie
            // at y = -0.532, -1.064 and -1.596. The question itself, k = 0, sits at the box point.
            const Vec2 at = k == 0 ? in->box_point
                                   : Vec2{in->position.x + kAnswerIndent * h, in->position.y - kAnswerSpacing * h * k};
            obj_set_text_position(texts[k], &at);
        }
    }
    const int32_t before = s.list->count;
    FigObject* group = made ? obj_create_dynamic_mcq(s.list) : nullptr;
    const bool group_new = s.list->count > before;
    if (body_made_here(s, group, before)) {
        // The question is linked first and the answers follow in order, so that the group is
        // complete before its text is read and its checks are cleared.
        for (FigObject* text : texts)
            obj_link_member(group, text);
        if (in->question_text && *in->question_text)
            mcq_group_from_text(group, in->question_text);
        mcq_group_clear_checks(group);
    }
    // The question first: it is what the hint names and the click hands out.
    if (group && tool_add_preview(group, s.record, group_new ? 1 : 0)) {
        s.record->step = 2;
        for (int32_t k = 0; k < 4; ++k)
            tool_add_preview(texts[k], s.record, texts_new[k]);
    } else {
        // The group goes before the texts it links. Texts the loop did not reach are still null
        // with a flag of 0.
        body_drop_new(s, group, group_new ? 1 : 0);
        for (int32_t k = 0; k < 4; ++k)
            body_drop_new(s, texts[k], texts_new[k]);
    }
    hint_on_preview(s, "free_mcq_x");
    return s.record->step;
}

// Works in two clicks: the first fixes the top left corner, the second the opposite one. The first
// corner is either a real object, to which the container is attached, or a ghost on empty page,
// which gives a free container.
int32_t body_container(ToolStep& s)
{
    const int32_t inputs = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = nullptr;
    // Real points are tried before the ghost. What this pick returns is not named here, so with
    // control held a point made by it becomes an anchor rather than a mere place.
    if (inputs == 0)
        candidate = body_pick_new_input(s, s.input->control ? FILTER_ANY_POINT : FILTER_NO_FREE_POINT, &is_new);
    if (!candidate)
        candidate = body_pick_corner(s, &is_new, true);
    tool_set_candidate(s.record, candidate, is_new);
    FigObject* anchor = inputs > 0 ? body_input(s, 0) : candidate;
    // Only the second click has a corner to measure to. Until then the container is shown with a
    // size of 0 by 0.
    FigObject* corner = inputs == 1 ? candidate : nullptr;
    Vec2 at = {}, to = {};
    if (!anchor || !obj_get_point(anchor, &at))
        return s.record->step;
    const bool free = body_is_ghost(anchor);
    const int32_t before = s.list->count;
    FigObject* container = free ? obj_create_freecontainer(s.list) : obj_create_container_1pt(s.list, anchor);
    if (body_made_here(s, container, before)) {
        if (free)
            obj_set_container_position(container, &at);
        double w = 0.0, h = 0.0;
        if (corner && obj_get_point(corner, &to)) {
            // The size grows to the right and downwards from the anchor. From (1, 5) to (4, 3) it
            // is 3 by 2; a pointer to the left of the anchor or above it gives 0 on that side
            // instead of a negative size.
            w = std::fmax(to.x - at.x, 0.0);
            h = std::fmax(at.y - to.y, 0.0);
        }
        obj_set_container_size(container, w, h);
    }
    // A container exists from the first hover on, before its size is chosen. The step is therefore
    // put back to 1 unless exactly one input is held, in which case the step from body_add_result
    // stands.
    if (body_add_result(s, container, before) && inputs != 1)
        s.record->step = 1;
    if (free)
        hint_on_preview(s, "container_x");
    else
        body_hint(s, "container_attached_to_x", candidate);
    return s.record->step;
}

namespace {

bool cell_array(FigObject* obj)
{
    return obj_is_cellarray(obj);
}

// The rectangle dragged from the recorded corner to the box point, each
// side at least 0.
void dragged_size(const ToolStep& s, double* w, double* h)
{
    *w = std::fmax(s.input->box_point.x - s.record->rect_corner_x, 0.0);
    *h = std::fmax(s.record->rect_corner_y - s.input->box_point.y, 0.0);
}

// Called on each hover while the first corner still follows the pointer, so the last call holds
// the place of the click. It keeps the box point and not the place of the picked point, because
// dragged_size subtracts it from another box point.
void record_corner(ToolStep& s)
{
    s.record->rect_corner_x = s.input->box_point.x;
    s.record->rect_corner_y = s.input->box_point.y;
}

FigObject* make_text_box(ToolStep& s, int32_t engine)
{
    const PointerInput* in = s.input;
    if (engine == CELLARRAY_TOOL) {
        // The first rows and columns start at their least extent, so that
        // the dragged size is what the table takes.
        FigObject* table = obj_create_freecellarray(s.list);
        // The two passes reach the cells (0, 0), (0, 1) and (1, 0), which is enough to cover the
        // first two rows and the first two columns.
        if (table)
            for (int32_t i = 0; i < 2; ++i) {
                obj_set_cell_extent(table, 0, i, 0.0, 0.0);
                obj_set_cell_extent(table, i, 0, 0.0, 0.0);
            }
        return table;
    }
    FigObject* text = engine == TEXT_NOTE_TOOL ? obj_create_freetext_note(s.list) : obj_create_freetext_zone(s.list);
    if (text) {
        obj_set_text_box_size(text, in->text_width, in->text_height);
        // Only a null text is skipped; an empty one is still set as the content.
        if (in->text_content)
            obj_set_text_content(text, in->text_content);
    }
    return text;
}

void place_text_box(FigObject* obj, const Vec2& at, double w, double h)
{
    if (obj_is_cellarray(obj)) {
        obj_set_cellarray_position(obj, &at);
        obj_set_cellarray_size(obj, w, h);
    } else if (obj_is_dataview(obj)) {
        obj_set_dataview_position(obj, &at);
        obj_set_dataview_size(obj, w, h);
    } else {
        obj_set_text_position(obj, &at);
        obj_set_text_size(obj, w, h);
    }
}

// Takes three inputs in order: the cell array, the first corner and the opposite corner. While the
// array is being chosen only the hint is shown, since there is nothing yet to make a view from.
int32_t data_view(ToolStep& s)
{
    const int32_t inputs = body_input_count(s);
    int is_new = 0;
    FigObject* candidate =
        inputs == 0 ? body_first_candidate(s, cell_array, false) : body_pick_corner(s, &is_new, false);
    tool_set_candidate(s.record, candidate, is_new);
    if (inputs == 0) {
        body_hint(s, "dataview_attached_to_x", candidate);
        return s.record->step;
    }
    Vec2 at = {};
    // With two inputs held, the first corner is input 1 and the candidate is the opposite corner.
    // Before that the candidate is itself the first corner. A candidate is needed in both cases.
    FigObject* corner = inputs >= 2 ? body_input(s, 1) : candidate;
    if (!candidate || !obj_get_point(corner, &at))
        return s.record->step;
    const int32_t before = s.list->count;
    FigObject* view = obj_create_dataview_cellarray(s.list, body_input(s, 0));
    if (body_made_here(s, view, before)) {
        double w = 0.0, h = 0.0;
        if (inputs >= 2)
            dragged_size(s, &w, &h);
        else
            record_corner(s);
        place_text_box(view, at, w, h);
    }
    // The view is already previewed while the first corner is being chosen, so the step is held at
    // 1 until both the array and that corner are inputs.
    if (body_add_result(s, view, before) && inputs < 2)
        s.record->step = 1;
    hint_on_preview(s, "dataview_x");
    return s.record->step;
}

// The default stands for the cell array alone, because body_text_box sends every other tool number
// to data_view before asking for a hint.
const char* text_box_hint(int32_t engine)
{
    switch (engine) {
    case TEXT_ZONE_TOOL: return "freetext_zone_x";
    case TEXT_NOTE_TOOL: return "freetext_note_x";
    default: return "freecellarray_x";
    }
}

}  // namespace

// Draws a text zone, a note or a cell array between two corners, and passes all other tools on to
// data_view. The box stays anchored at the first corner while the candidate follows the pointer as
// the second.
int32_t body_text_box(ToolStep& s)
{
    const int32_t engine = s.record->engine_tool;
    if (engine != TEXT_ZONE_TOOL && engine != TEXT_NOTE_TOOL && engine != CELLARRAY_TOOL)
        return data_view(s);
    const int32_t inputs = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = body_pick_corner(s, &is_new, false);
    tool_set_candidate(s.record, candidate, is_new);
    FigObject* first = inputs > 0 ? body_input(s, 0) : candidate;
    Vec2 at = {};
    if (!first || !obj_get_point(first, &at))
        return s.record->step;
    const int32_t before = s.list->count;
    FigObject* box = make_text_box(s, engine);
    if (body_made_here(s, box, before)) {
        double w = 0.0, h = 0.0;
        // With the corner recorded at (2, 6) and the box point at (5, 4), the size is 3 by 2.
        if (inputs > 0)
            dragged_size(s, &w, &h);
        else
            record_corner(s);
        place_text_box(box, at, w, h);
    }
    if (body_add_result(s, box, before) && inputs != 1)
        s.record->step = 1;
    hint_on_preview(s, text_box_hint(engine));
    return s.record->step;
}

// ---- Finishing a click ---------------------------------------------------------------------------

void finish_container(ToolRecord* record)
{
    FigObject* made = record->previews.count > 0 ? record->previews.items[0] : nullptr;
    // An attached container rests on its anchor, which stays; a free one
    // only took its place from the ghost, which goes.
    if (obj_kind_has(made, TRAIT_HOLDER) && made->parent_count == 0)
        tool_clear_role(TOOL_ROLE_INPUTS, record, 1);
    // The previews are not cleared, so the finished container is still in the record afterwards.
    tool_clear_role(TOOL_ROLE_CANDIDATE, record, 1);
    tool_clear_role(TOOL_ROLE_COMPANIONS, record, 1);
}

// The box has a position and size of its own, so the corner points have done their work once it is
// made. The previews, which hold the box, are left alone.
void finish_text_box(ToolRecord* record)
{
    for (int32_t role : {TOOL_ROLE_INPUTS, TOOL_ROLE_CANDIDATE, TOOL_ROLE_COMPANIONS})
        tool_clear_role(role, record, 1);
}
