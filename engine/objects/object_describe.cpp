// The property groups of an object as the host reads and edits them. Each
// group has a reader, which answers 1 also when the group does not apply to
// the object (its fields then stay cleared) and 0 only when a read fails,
// and a writer, which answers 0 only when a setter fails.

#include "objects/object_describe.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_gestures.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/graph.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_descriptor.h"
#include "kernel/relation_keys.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/params.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/style_defaults.h"
#include "kernel/style_classes.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"

namespace {

// What one application did, so that the caller knows whether to mark the
// object changed and whether to notify.
struct ApplyState {
    // Both pointers are borrowed; fig_apply_description rejects null for either before it fills
    // the struct, so the writers use them without a test.
    Figure* fig;
    FigObject* obj;
    bool changed;       // anything at all
    // Set together with `changed` wherever a writer here sets it. fig_apply_description then marks
    // the object changed, while `changed` alone only leads to the host notice.
    bool data_changed;  // what the object computes from
};

// ---- Object tests --------------------------------------------------------------------------

bool edit_locked(Figure* fig, FigObject* obj)
{
    return fig_is_edit_locked(fig, obj) != 0;
}

// Edges, cells, macros and sequences follow their owners' states.
bool follows_owner(const FigObject* obj)
{
    return obj_is_edge(obj) || obj_is_cell_text(obj) || obj_is_macro(obj) || obj_is_sequence(obj);
}

// Gates both sides: read_states reports the answer as the "can" half of the masked state, and
// write_states skips the setter when it is false.
bool can_hide(Figure* fig, FigObject* obj)
{
    return !follows_owner(obj) && !obj_is_ghost(fig, obj);
}

// Differs from can_hide in its second test: an object held by its layer's lock offers no move or
// edit lock of its own to change.
bool can_lock(Figure* fig, FigObject* obj)
{
    return !follows_owner(obj) && !fig_object_is_layer_locked(fig, obj);
}

// A point whose dependents carry a move lock or a uniform mark is held in
// place by them, so it offers no animation either.
bool can_animate(Figure* fig, FigObject* obj)
{
    return fig_object_can_animate(obj, fig);
}

bool is_plain_number(FigObject* obj)
{
    return obj_is_number(obj) && !obj_is_boolean(obj);
}

// The free point whose parameters the object shows: itself or its first parent.
FigObject* params_point(FigObject* obj)
{
    // The second test is needed because a first parent may be any kind of object. The result can
    // therefore be another object than the one described, so callers must test locks and mark
    // changes on the point, not on `obj`.
    FigObject* point = obj_is_free_point(obj) ? obj : obj_parent_at(obj, 0);
    return obj_is_free_point(point) ? point : nullptr;
}

// Takes the first action in dependent order, or null. read_script and write_number_script both go
// through here, so the script shown is the one a later write replaces, even when a number has
// several actions.
FigObject* first_action_of(FigObject* number)
{
    for (int32_t i = 0; i < number->dependent_count; ++i)
        if (obj_is_action(number->dependents[i]))
            return number->dependents[i];
    return nullptr;
}

// read_script and write_script must share this test; if they differed, a script read from a
// number's action would be written back by another branch.
bool has_number_action(FigObject* obj)
{
    return obj_is_label_number_like(obj);
}

// Lets write_style skip an unchanged style. A field added to ObjectStyle has to be compared here
// too, or a change to that field alone would be dropped.
bool same_style(const ObjectStyle& a, const ObjectStyle& b)
{
    for (int i = 0; i < 4; ++i)
        if (a.pencolor[i] != b.pencolor[i] || a.fillcolor[i] != b.fillcolor[i])
            return false;
    return a.pointshape == b.pointshape && a.arrowshape == b.arrowshape && a.pensize == b.pensize &&
           a.filled == b.filled && a.alphavariant == b.alphavariant && a.hasgridlines == b.hasgridlines;
}

// Texts compare equal when both are empty, null or not.
bool same_text(const char* a, const char* b)
{
    return str_equal(a ? a : "", b ? b : "");
}

// Folds the empty text into null, so that the writers have one value for "nothing": for a number's
// script it means deleting the action.
const char* text_or_null(const char* text)
{
    return text && *text ? text : nullptr;
}

// ---- Readers -------------------------------------------------------------------------------

int32_t conic_code_of(int32_t type)
{
    // Indexed by type minus 1: type 2 gives 101, type 3 gives 2 and type 6 gives 5. A type outside
    // 1 to 6 gives 0.
    static const int32_t codes[] = {1, 101, 2, 3, 4, 5};
    return type >= 1 && type <= 6 ? codes[type - 1] : 0;
}

// The tests run in order and the first match decides, so a label with a target answers 0 whatever
// else it shows. The null out-pointers ask only whether there is a target or an expression.
int32_t label_kind_of(FigObject* label)
{
    FigObject* number = nullptr;
    if (obj_label_target(label, nullptr))
        return 0;
    if (obj_label_expression(label, nullptr))
        return 1;
    if (obj_label_number(label, &number))
        return obj_is_timer_number(number) ? 6 : 2;
    // Reached when the label has no current number, but a last one is still known. That number's
    // build subtype then picks 4 or 5, and any other subtype gives 3.
    if (obj_label_last_number(label, &number)) {
        int32_t subtype = obj_get_build_subtype(number);
        return subtype == SUB_EXPRESSION_RESULT ? 4 : subtype == SUB_CALCULATOR_RESULT ? 5 : 3;
    }
    // The fallback when none of the four lookups succeeds.
    return 8;
}

int read_identity(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    d->class_code = style_class_of_kind(obj->kind);
    d->edit_locked = edit_locked(fig, obj);
    d->transient = (obj->state & STATE_TRANSIENT) || fig_tool_holds_provisional(fig, obj);
    // Depends on edit_locked, which must be filled first: an edit-locked object offers no style
    // attribute at all.
    d->style_attributes = d->edit_locked ? 0 : static_cast<int32_t>(obj_style_attribute_mask(obj));
    d->text_free = obj_is_text(obj) && obj_text_is_movable(obj);
    if (obj_is_line(obj)) {
        d->line_shape = obj_line_mode(obj);
    } else if (obj_is_conic(obj)) {
        int32_t type = 0;
        if (!obj_get_conic_type(obj, &type))
            return 0;
        d->conic_code = conic_code_of(type);
    } else if (obj_is_polygon(obj)) {
        int32_t count = 0;
        // Only a defined polygon has vertices to count.
        if (obj_get_polygon_info(obj, &count, nullptr, nullptr, nullptr, nullptr))
            d->polygon_count = count;
    } else if (obj_is_button(obj)) {
        int32_t type = 0;
        if (!obj_get_button_type(obj, &type))
            return 0;
        // Types 1 to 3 become modes 0 to 2. Any other type also gives 0, so mode 0 alone does not
        // prove type 1; read_button_type keeps the two cases apart with has_button_state.
        d->button_mode = type >= 1 && type <= 3 ? type - 1 : 0;
    }
    if (d->class_code == 46)
        d->label_kind = label_kind_of(obj);
    return 1;
}

// Reads straight into the descriptor's own style block, the same memory that write_style later
// views as an ObjectStyle.
int read_style(FigObject* obj, ObjectDescriptor* d)
{
    return obj_get_style(obj, drawstyle_object_style(&d->style));
}

int read_text(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    if (!obj_is_text(obj))
        return 1;
    d->text_editable = !edit_locked(fig, obj);
    d->is_text_zone = obj_is_text_zone(obj);
    return obj_get_text_content(obj, &d->text);
}

int read_button_icon(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    if (!obj_is_button(obj))
        return 1;
    d->button_editable = !edit_locked(fig, obj);
    return obj_get_button_icon(obj, &d->button_text);
}

int read_animation(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    if (!can_animate(fig, obj))
        return 1;
    // The record supplies only the value; whether the animation runs is asked of the figure
    // separately. write_animation splits its work the same way, into a record setter and a
    // running-state setter.
    AnimationRecord record = {};
    if (!fig_get_object_animation(&record, obj, fig))
        return 0;
    d->animated = 1;
    d->animation_running = obj_is_animated(fig, obj) ? 1 : 0;
    d->animation_value = record.value_a;
    return 1;
}

int read_media(FigObject* obj, ObjectDescriptor* d)
{
    if (!obj_is_media(obj))
        return 1;
    // The size is read only once the file name has been read. A failure of either makes the whole
    // description fail, and fig_describe_object then clears what was already filled.
    return obj_get_media_file(obj, &d->media_file) &&
           obj_get_media_size(obj, &d->media_width, &d->media_height);
}

int read_model(FigObject* obj, ObjectDescriptor* d)
{
    if (!obj_is_model3(obj))
        return 1;
    return obj_get_model3_file(obj, &d->model_file) && obj_get_model3_size(obj, &d->model_x, &d->model_y) &&
           obj_get_model3_depth(obj, &d->model_z);
}

int read_point_params(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    FigObject* point = params_point(obj);
    if (!point)
        return 1;
    d->props_present = 1;
    // The lock that counts is the point's, not the described object's, and write_point_params
    // applies the same test before it writes.
    d->props_writable = !edit_locked(fig, point);
    return obj_get_params_text(point, &d->properties);
}

// The sections that the object's family describes itself.
int read_family(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    // A macro instance is treated as having no family operations, whatever its kind offers. Having
    // none, or none that describes, counts as success with nothing added.
    const FamilyOps* ops = obj_is_macro_instance(obj) ? nullptr : kind_ops(obj->kind);
    return ops && ops->describe ? ops->describe(fig, obj, d) : 1;
}

int read_line_clip(FigObject* obj, ObjectDescriptor* d)
{
    // The mode is fetched before the line test, but is used only when the object is a line. Lines
    // of a mode other than 0 or 1 leave smartline_present cleared, and write_line_clip ignores
    // them by the same condition.
    int32_t mode = obj_line_mode(obj);
    if (!obj_is_line(obj) || (mode != 0 && mode != 1))
        return 1;
    d->smartline_present = 1;
    d->smartline = obj_line_extent_is_enabled(obj) ? 1 : 0;
    return 1;
}

// The branches are tried in order and the first that fits answers. has_script tells that the
// object can carry a script, not that it has one.
int read_script(FigObject* obj, ObjectDescriptor* d)
{
    if (has_number_action(obj)) {
        d->has_script = 1;
        FigObject* action = first_action_of(obj);
        // A number without an action is no failure: it answers 1 with has_script set and the
        // script still cleared. write_number_script creates the action when a script is first
        // given.
        return !action || act_get_action_script(action, &d->script);
    }
    if (obj_is_action(obj)) {
        d->has_script = 1;
        return act_get_action_script(obj, &d->script);
    }
    if (obj_is_button(obj)) {
        d->has_script = 1;
        return obj_get_button_script(obj, &d->script);
    }
    if (obj_is_plain_geometry(obj)) {
        d->has_script = 1;
        return obj_get_script_text(obj, &d->script);
    }
    return 1;
}

bool first_referrer_is_text(FigObject* obj)
{
    return obj_is_text(obj_referrer_at(0, obj));
}

int read_number(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    if (!obj_is_number(obj))
        return 1;
    // A number that serves as a multiple-choice answer is not presented as a number or a boolean,
    // yet the other fields below are still filled for it.
    bool answer = obj_is_mcq_answer(obj) != 0;
    int32_t subtype = obj_get_build_subtype(obj);
    d->number_present = !answer;
    d->number_free = obj_is_free_number(obj);
    d->number_shown_by_text = first_referrer_is_text(obj);
    // The operand order matters: `composite` is looked at only once the object is known to be a
    // fraction bar text.
    d->number_fraction_bar = obj_is_fraction_bar_text(obj) && obj_is_fraction(obj->composite);
    d->number_boolean = !answer && obj_is_boolean(obj);
    d->number_symbolic = obj_is_symbolic_number(obj);
    d->number_timer = obj_is_timer_number(obj);
    d->number_timer_frozen = obj_is_timer_frozen(fig, obj) ? 1 : 0;
    d->number_slider_value = obj_is_slider_value_number(obj);
    // The subtype means something here only for a built number, hence the leading test.
    d->number_count_result =
        obj_is_built_number(obj) &&
        (subtype == SUB_INSIDE_COUNTER || subtype == SUB_CARDINAL || subtype == SUB_MCQ_RESULT);
    d->number_coordinate = obj_is_coordinate_number(obj);
    d->number_equation_coefficient = obj_is_equation_number(obj);
    // The value is read only when it is proper. Otherwise number_value_valid stays cleared, which
    // tells the host not to use number_value, and the read still succeeds.
    if (obj_number_is_proper(obj)) {
        d->number_value_valid = 1;
        return obj_get_value(obj, &d->number_value);
    }
    return 1;
}

int read_name(FigObject* obj, ObjectDescriptor* d)
{
    // Set for every object, even one whose name is empty.
    d->has_name = 1;
    return obj_get_name(obj, &d->name);
}

// Each state is a pair: whether the host may change it, then whether it is set. write_states must
// use the same conditions, or the host would be offered a change that is silently ignored.
void read_states(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    d->selected = {1, obj_is_selected(fig, obj) ? 1 : 0};
    d->highlighted = {1, obj_is_highlighted(fig, obj) ? 1 : 0};
    // A ghost reads as masked although can_hide refuses it, so it gives the pair 0, 1: shown as
    // hidden, with no way to change it.
    d->masked = {can_hide(fig, obj), (obj_is_masked(fig, obj) || obj_is_ghost(fig, obj)) ? 1 : 0};
    d->animated_state = {can_animate(fig, obj), obj_is_animated(fig, obj) ? 1 : 0};
    d->move_locked = {can_lock(fig, obj), obj_is_movelocked(fig, obj) ? 1 : 0};
    d->edit_locked_state = {can_lock(fig, obj), obj_is_editlocked(fig, obj) ? 1 : 0};
    d->designated = {1, obj_is_designated(fig, obj) ? 1 : 0};
    d->score = {is_plain_number(obj), obj_is_score(fig, obj) ? 1 : 0};
}

int read_button_type(FigObject* obj, ObjectDescriptor* d)
{
    if (!obj_is_button(obj))
        return 1;
    int32_t type = 0;
    if (!obj_get_button_type(obj, &type))
        return 0;
    if (type >= 1 && type <= 3) {
        d->has_button_state = 1;
        // Types 1, 2 and 3 become states 0, 1 and 2; write_button_type adds the one back.
        d->button_state = type - 1;
    }
    return 1;
}

// The label glued to the object, else the first text that shows its value.
FigObject* related_text(FigObject* obj)
{
    // Dependents are searched to the end before any referrer, so a glued label wins over a text
    // that merely shows the value.
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (obj_is_label(obj->dependents[i]))
            return obj->dependents[i];
    for (int32_t i = 0; i < obj_referrer_count(obj); ++i)
        if (obj_is_text(obj_referrer_at(i, obj)))
            return obj_referrer_at(i, obj);
    return nullptr;
}

int read_identifiers(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    // Reading has a side effect here: the object is asked to get an identifier in the figure's
    // list, and a refusal fails the whole description.
    if (!obj_assign_id(fig->objects, obj))
        return 0;
    d->object_id = obj->id;
    bool shown_by_text =
        (obj_is_number(obj) && !obj_kind_has(obj, TRAIT_VALUE_IN_PLACE)) || obj_is_expression(obj);
    FigObject* text = shown_by_text ? related_text(obj) : nullptr;
    // Unlike the object's own identifier, a missing one for the text is tolerated: related_id
    // simply stays cleared.
    if (text && obj_assign_id(fig->objects, text))
        d->related_id = text->id;
    return 1;
}

int read_data_view(FigObject* obj, ObjectDescriptor* d)
{
    if (!obj_is_dataview(obj))
        return 1;
    // Mirrors the guard in write_data_view, which leaves a macro instance alone.
    d->dataview_writable = !obj_is_macro_instance(obj);
    return obj_get_dataview_free(obj, &d->dataview_free) &&
           obj_get_dataview_range(obj, &d->dataview_min, &d->dataview_max);
}

void read_system_part(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    if (obj_is_coordsystem_part(obj))
        d->axis_editable = !edit_locked(fig, obj);
}

// Runs the readers for the groups named in the mask and stops at the first failure, leaving the
// descriptor half filled; fig_describe_object clears it then. Readers that return nothing cannot
// fail.
int read_groups(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    uint32_t m = d->mask;
    if ((m & DESC_IDENTITY) && !read_identity(fig, obj, d))
        return 0;
    if ((m & DESC_STYLE) && !read_style(obj, d))
        return 0;
    if ((m & DESC_TEXT) && !read_text(fig, obj, d))
        return 0;
    if ((m & DESC_BUTTON_ICON) && !read_button_icon(fig, obj, d))
        return 0;
    if ((m & DESC_ANIMATION) && !read_animation(fig, obj, d))
        return 0;
    if ((m & DESC_MEDIA) && !read_media(obj, d))
        return 0;
    if ((m & DESC_MODEL) && !read_model(obj, d))
        return 0;
    if ((m & DESC_POINT_PARAMS) && !read_point_params(fig, obj, d))
        return 0;
    // Called whatever the mask says. The family receives the whole descriptor, mask included.
    if (!read_family(fig, obj, d))
        return 0;
    if ((m & DESC_LINE_CLIP) && !read_line_clip(obj, d))
        return 0;
    if ((m & DESC_SCRIPT) && !read_script(obj, d))
        return 0;
    if ((m & DESC_NUMBER) && !read_number(fig, obj, d))
        return 0;
    if ((m & DESC_NAME) && !read_name(obj, d))
        return 0;
    if (m & DESC_STATES)
        read_states(fig, obj, d);
    if ((m & DESC_BUTTON_TYPE) && !read_button_type(obj, d))
        return 0;
    if ((m & DESC_IDENTIFIERS) && !read_identifiers(fig, obj, d))
        return 0;
    if ((m & DESC_DATA_VIEW) && !read_data_view(obj, d))
        return 0;
    if (m & DESC_GRID_AXIS)
        read_system_part(fig, obj, d);
    if (m & DESC_RELATION_KEY)
        d->relation_key = obj_relation_key(obj);
    return 1;
}

// ---- Writers -------------------------------------------------------------------------------

int write_style(ApplyState& s, const ObjectDescriptor* d)
{
    ObjectStyle current = {};
    obj_get_style(s.obj, &current);
    // The cast relies on the descriptor's style block having the same memory layout as
    // ObjectStyle; changing one of the two types means changing the other.
    const ObjectStyle* wanted = reinterpret_cast<const ObjectStyle*>(&d->style);
    // Returning before the setter leaves `changed` false, so writing back an unedited style causes
    // no notice.
    if (same_style(current, *wanted))
        return 1;
    if (!obj_set_style(s.obj, wanted))
        return 0;
    s.changed = true;
    return 1;
}

// A zone keeps its box, but grows downward when what was written needs
// more room at its width: its top edge stays.
void grow_zone(Figure* fig, FigObject* zone)
{
    TextData* t = obj_text_data(zone);
    if (!fig->text_host || !t)
        return;
    // A copy, not a reference: the reflow works on the zone itself, and the box must be put back
    // from values it cannot touch.
    const TextData before = *t;
    // Must come before the reflow, so that the measurement is made from the text just written and
    // not from an earlier layout.
    txt_mark_tree_stale(zone);
    const bool measured = txt_reflow(fig, zone, before.width, before.height) == 1;
    // Has to be taken before the old box is restored, since the line that restores the height
    // overwrites the measured one.
    const double needed = t->height;
    t->x = before.x;
    t->width = before.width;
    t->height = before.height;
    t->y = before.y;
    if (measured && needed > before.height) {
        t->height = needed;
        // y is the bottom edge and grows upward, so the bottom goes down by the added height. With
        // y = 10, height 4 and 6 needed, y becomes 8 and the top stays at 14. If only 3 were
        // needed, the box would remain as it was.
        t->y = before.y - (needed - before.height);
    }
}

int write_text(ApplyState& s, const ObjectDescriptor* d)
{
    // Null and empty content count as equal, so clearing a text that is already empty changes
    // nothing.
    if (!obj_is_text(s.obj) || same_text(obj_peek_text_content(s.obj), d->text))
        return 1;
    if (!obj_set_text_content(s.obj, d->text))
        return 0;
    // The zone is fitted only after the new content has been accepted, because its height is
    // measured from that content.
    if (obj_is_text_zone(s.obj))
        grow_zone(s.fig, s.obj);
    s.changed = s.data_changed = true;
    return 1;
}

// Sets the icon without comparing it first, so a button reports a change even when the icon is the
// same.
int write_button_icon(ApplyState& s, const ObjectDescriptor* d)
{
    if (!obj_is_button(s.obj))
        return 1;
    if (!obj_set_button_icon(s.obj, d->button_text))
        return 0;
    s.changed = true;
    return 1;
}

int write_animation(ApplyState& s, const ObjectDescriptor* d)
{
    if (!can_animate(s.fig, s.obj))
        return 1;
    // The whole record is read first and only value_a is replaced, so the animation's other
    // settings go back to the setter as they were.
    AnimationRecord record = {};
    if (!fig_get_object_animation(&record, s.obj, s.fig))
        return 0;
    if (record.value_a != d->animation_value) {
        record.value_a = d->animation_value;
        if (!fig_set_object_animation(s.fig, &record, s.obj))
            return 0;
        s.changed = true;
    }
    int running = d->animation_running ? 1 : 0;
    // Both sides are brought to 0 or 1 before the comparison. The running state is handled apart
    // from the value, so a stopped animation can get a new value without starting.
    if ((obj_is_animated(s.fig, s.obj) ? 1 : 0) != running) {
        if (!fig_set_object_animated(s.fig, s.obj, running))
            return 0;
        s.changed = true;
    }
    return 1;
}

int write_media(ApplyState& s, const ObjectDescriptor* d)
{
    if (!obj_is_media(s.obj))
        return 1;
    if (!obj_set_media_file(s.obj, d->media_file))
        return 0;
    // The size is written only when media_resize is exactly 1; otherwise the width and height in
    // the descriptor are ignored.
    if (d->media_resize == 1 && !obj_set_media_size(s.obj, d->media_width, d->media_height))
        return 0;
    s.changed = s.data_changed = true;
    return 1;
}

int write_model(ApplyState& s, const ObjectDescriptor* d)
{
    if (!obj_is_model3(s.obj))
        return 1;
    if (!obj_set_model3_file(s.obj, d->model_file))
        return 0;
    // A requested resize covers all three dimensions, and the depth is tried only after the width
    // and height were accepted.
    if (d->model_resize == 1 && (!obj_set_model3_size(s.obj, d->model_x, d->model_y) ||
                                 !obj_set_model3_depth(s.obj, d->model_z)))
        return 0;
    s.changed = s.data_changed = true;
    return 1;
}

int write_point_params(ApplyState& s, const ObjectDescriptor* d)
{
    FigObject* point = params_point(s.obj);
    if (!point || edit_locked(s.fig, point))
        return 1;
    char* current = nullptr;
    if (!obj_get_params_text(point, &current))
        return 0;
    bool same = same_text(current, d->properties);
    // The current text was handed over to this function, so it is freed here, on both paths, and
    // only after the comparison that needs it.
    mem_free(current);
    if (same)
        return 1;
    if (!obj_set_params(d->properties, point))
        return 0;
    // The parameters belong to the point; what is built on it reads them.
    obj_mark_changed(point);
    // data_changed stays unset on purpose of scope: it would mark the described object, while the
    // parameters belong to the point, which has just been marked.
    s.changed = true;
    return 1;
}

int write_family(ApplyState& s, const ObjectDescriptor* d)
{
    const FamilyOps* ops = obj_is_macro_instance(s.obj) ? nullptr : kind_ops(s.obj->kind);
    int changed = 0;
    int ok = ops && ops->apply_description ? ops->apply_description(s.fig, s.obj, d, &changed) : 1;
    // Taken over even when the family reports failure, so that an edit it made before failing
    // still gets the object marked changed.
    if (changed)
        s.changed = s.data_changed = true;
    return ok;
}

int write_line_clip(ApplyState& s, const ObjectDescriptor* d)
{
    int32_t mode = obj_line_mode(s.obj);
    if (!obj_is_line(s.obj) || (mode != 0 && mode != 1))
        return 1;
    int on = d->smartline ? 1 : 0;
    // Compared as 0 or 1, so any non-zero smartline equals an enabled extent and leaves the line
    // untouched.
    if ((obj_line_extent_is_enabled(s.obj) ? 1 : 0) == on)
        return 1;
    if (!obj_set_line_extended(s.obj, on))
        return 0;
    s.changed = s.data_changed = true;
    return 1;
}

// A new action object for the number, placed as a new object of the figure.
FigObject* make_number_action(Figure* fig, FigObject* number)
{
    FigObject* action = obj_create_action(fig->objects, number);
    if (!action || action->details->view_state)
        return action;
    // Only a non-zero active layer replaces the layers the action was created with; with no active
    // layer, or layer 0, they stay.
    int32_t layer = 0;
    if (fig_get_active_layer(fig, &layer) && layer) {
        obj_clear_layers(action);
        obj_add_layer(action, layer);
    }
    fig_apply_default_style(fig, action);
    if (!fig_register_object(action, fig)) {
        // An action the figure refuses must not linger, so it is deleted at once. The null result
        // makes write_number_script fail.
        fig_delete_object(&action, fig);
        return nullptr;
    }
    // Reached only after registration succeeded; the hook is optional.
    if (fig->event_hooks.objects_changed_after_build)
        fig->event_hooks.objects_changed_after_build(fig);
    return action;
}

int write_number_script(ApplyState& s, const char* script)
{
    // Four cases follow: no script and no action does nothing; no script with an action deletes
    // it; a script with an action replaces a differing text; a script without an action creates
    // one first.
    FigObject* action = first_action_of(s.obj);
    if (!script) {
        if (!action)
            return 1;
        if (!fig_delete_object(&action, s.fig))
            return 0;
        if (s.fig->event_hooks.changed)
            s.fig->event_hooks.changed(s.fig);
        s.changed = true;
        return 1;
    }
    if (action) {
        // A copy that must be freed before either return. An equal script ends here, while a newly
        // made action skips the comparison and goes straight to the setter.
        char* current = nullptr;
        if (!act_get_action_script(action, &current))
            return 0;
        bool same = same_text(current, script);
        mem_free(current);
        if (same)
            return 1;
    } else if (!(action = make_number_action(s.fig, s.obj))) {
        return 0;
    }
    if (!act_set_action_script(action, script))
        return 0;
    s.changed = true;
    return 1;
}

int write_script(ApplyState& s, const ObjectDescriptor* d)
{
    // An empty script and a null one are the same from here on, and both clear the script.
    const char* script = text_or_null(d->script);
    if (has_number_action(s.obj))
        return write_number_script(s, script);
    if (obj_is_button(s.obj)) {
        if (!obj_set_button_script(s.obj, script))
            return 0;
        s.changed = true;
        return 1;
    }
    if (!obj_is_plain_geometry(s.obj))
        return 1;
    // Plain geometry is compared first and left alone when equal, unlike a button, whose script is
    // set each time.
    if (same_text(obj_action_script(s.obj), script))
        return 1;
    if (!obj_set_script_text(s.obj, script))
        return 0;
    s.changed = true;
    return 1;
}

int write_number(ApplyState& s, const ObjectDescriptor* d)
{
    // Both the descriptor and the object must say "timer", so a descriptor whose timer flag is
    // clear cannot freeze or release one.
    if (!obj_is_label_number_like(s.obj) || !d->number_timer || !obj_is_timer_number(s.obj))
        return 1;
    int frozen = d->number_timer_frozen ? 1 : 0;
    if ((obj_is_timer_frozen(s.fig, s.obj) ? 1 : 0) == frozen)
        return 1;
    if (!fig_set_object_freeze_timer(s.fig, s.obj, frozen))
        return 0;
    s.changed = s.data_changed = true;
    return 1;
}

int write_name(ApplyState& s, const ObjectDescriptor* d)
{
    // An empty name becomes null, so it removes the name instead of storing an empty one.
    const char* name = text_or_null(d->name);
    if (same_text(s.obj->details->name, name))
        return 1;
    if (!obj_set_name(s.obj, name))
        return 0;
    s.changed = true;
    return 1;
}

int write_button_type(ApplyState& s, const ObjectDescriptor* d)
{
    if (!obj_is_button(s.obj))
        return 1;
    int32_t type = 0;
    if (!obj_get_button_type(s.obj, &type))
        return 0;
    // Only the two toggle types trade places.
    if ((type != 2 && type != 3) || (d->button_state != 1 && d->button_state != 2) ||
        type == d->button_state + 1)
        return 1;
    // With type 2, state 2 asks for type 3 and sets it, while state 1 asks for type 2 and has
    // already returned. State 0 would mean type 1 and is refused above.
    if (!obj_set_button_type(s.obj, d->button_state + 1))
        return 0;
    s.changed = true;
    return 1;
}

// Sets the state through its setter when the wanted value differs and the
// object may take it.
int write_state(ApplyState& s, bool can, uint32_t current, int32_t wanted, int (*set)(Figure*, FigObject*, int))
{
    // Both values are reduced to 0 or 1 because a test may answer with any non-zero flag value: a
    // current 8 and a wanted 1 are the same state and need no setter call.
    int want = wanted ? 1 : 0;
    if (!can || (current ? 1 : 0) == want)
        return 1;
    if (!set(s.fig, s.obj, want))
        return 0;
    s.changed = true;
    return 1;
}

// Adapts the argument order of the figure's setter to the function type that write_state expects.
int set_highlight(Figure* fig, FigObject* obj, int set)
{
    return fig_set_object_highlight(obj, fig, set);
}

int set_designation(Figure* fig, FigObject* obj, int set)
{
    return fig_set_object_flags(fig, obj, set, STATE_DESIGNATED);
}

int write_states(ApplyState& s, const ObjectDescriptor* d)
{
    Figure* fig = s.fig;
    FigObject* obj = s.obj;
    // Evaluated once, before anything is written, so the move lock and the edit lock are both
    // judged by the same answer. The current states, by contrast, are read just before each write,
    // after the earlier ones have taken effect.
    bool lockable = can_lock(fig, obj);
    return write_state(s, true, obj_is_selected(fig, obj), d->selected.is, fig_select_object) &&
           write_state(s, true, obj_is_highlighted(fig, obj), d->highlighted.is, set_highlight) &&
           write_state(s, can_hide(fig, obj), obj_is_masked(fig, obj), d->masked.is, fig_set_object_masked) &&
           write_state(s, can_animate(fig, obj), obj_is_animated(fig, obj), d->animated_state.is,
                       fig_set_object_animated) &&
           write_state(s, lockable, obj_is_movelocked(fig, obj), d->move_locked.is, fig_set_object_movelock) &&
           write_state(s, lockable, obj_is_editlocked(fig, obj), d->edit_locked_state.is,
                       fig_set_object_editlock) &&
           write_state(s, true, obj_is_designated(fig, obj), d->designated.is, set_designation) &&
           write_state(s, is_plain_number(obj), obj_is_score(fig, obj), d->score.is, fig_set_object_score);
}

int write_data_view(ApplyState& s, const ObjectDescriptor* d)
{
    if (!obj_is_dataview(s.obj) || obj_is_macro_instance(s.obj))
        return 1;
    // A maximum below the minimum is raised to it, so the range is never reversed: minimum 5 and
    // maximum 2 are stored as 5 to 5.
    double maximum = d->dataview_max < d->dataview_min ? d->dataview_min : d->dataview_max;
    if (!obj_set_dataview_free(s.obj, d->dataview_free ? 1 : 0) ||
        !obj_set_dataview_range(s.obj, d->dataview_min, maximum))
        return 0;
    s.changed = s.data_changed = true;
    return 1;
}

int write_groups(ApplyState& s, const ObjectDescriptor* d)
{
    // The writers run in this order and the first failure stops the rest; earlier groups stay
    // written. States come after the point parameters, whose writer tests the edit lock, so a lock
    // set by the same description does not block them, and one it removes still does. Identity,
    // identifiers, grid axis and relation key have no writer.
    uint32_t m = d->mask;
    return (!(m & DESC_STYLE) || write_style(s, d)) && (!(m & DESC_TEXT) || write_text(s, d)) &&
           (!(m & DESC_BUTTON_ICON) || write_button_icon(s, d)) &&
           (!(m & DESC_ANIMATION) || write_animation(s, d)) && (!(m & DESC_MEDIA) || write_media(s, d)) &&
           (!(m & DESC_MODEL) || write_model(s, d)) && (!(m & DESC_POINT_PARAMS) || write_point_params(s, d)) &&
           write_family(s, d) &&
           (!(m & DESC_LINE_CLIP) || write_line_clip(s, d)) && (!(m & DESC_SCRIPT) || write_script(s, d)) &&
           (!(m & DESC_NUMBER) || write_number(s, d)) &&
           (!(m & DESC_NAME) || write_name(s, d)) && (!(m & DESC_BUTTON_TYPE) || write_button_type(s, d)) &&
           (!(m & DESC_STATES) || write_states(s, d)) && (!(m & DESC_DATA_VIEW) || write_data_view(s, d));
}

}  // namespace

int fig_describe_object(Figure* fig, FigObject* obj, ObjectDescriptor* desc)
{
    if (!fig || !obj || !desc)
        return 0;
    // read_groups takes the mask from the descriptor after this reset, so the reset must leave the
    // caller's mask in place.
    objdesc_reset(desc, 1);
    if (read_groups(fig, obj, desc))
        return 1;
    // Clears the groups read before the failure, so the host is not left with a partial
    // description.
    objdesc_reset(desc, 1);
    return 0;
}

int fig_apply_description(Figure* fig, const ObjectDescriptor* desc, FigObject* obj)
{
    if (!fig || !desc || !obj)
        return 0;
    ApplyState s = {fig, obj, false, false};
    int done = write_groups(s, desc);
    // Comes before the failure test because writers ahead of the failing one may already have
    // altered the data, and whatever depends on the object must still learn of it.
    if (s.data_changed)
        obj_mark_changed(obj);
    if (!done)
        return 0;
    // The host is told only after full success. A description that includes the data view group
    // gives notice even when no writer reported a change.
    if ((s.changed || (desc->mask & DESC_DATA_VIEW)) && fig->event_hooks.changed)
        fig->event_hooks.changed(fig);
    return 1;
}
