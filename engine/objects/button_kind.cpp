// The button family (kinds 52 to 54): data, firing style and press state,
// outline, hit parts, and the short tool-selection forms of their scripts.

#include "objects/button_kind.h"

#include <cstring>

#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/text_buf.h"
#include "kernel/ui_defaults.h"
#include "kernel/util.h"
#include "objects/action_script.h"
#include "objects/action_trigger.h"

namespace {

// Buttons do not count refirings: a fire counter of -1 marks a table that
// its button let go of during a firing.
constexpr int32_t kLetGo = -1;

// Frees at once, whatever the firing count, so it is only for tables that no firing is using.
void free_table(ActionTable* table)
{
    act_table_clear(table);
    mem_free(table);
}

// Forgets the table read from the old text.
void drop_parsed(ButtonData* d)
{
    // The button is cut loose from the table first. With parsed_read back at 0, the next
    // btn_parsed_script reads the current text.
    ActionTable* table = d->parsed;
    d->parsed = nullptr;
    d->parsed_read = 0;
    if (!table)
        return;
    // A running firing still walks the entries. The mark hands the table over to btn_end_firing,
    // which frees it when the last firing ends; freeing it here would pull the entries from under
    // the loop.
    if (table->firing > 0)
        table->fire_counter = kLetGo;
    else
        free_table(table);
}

// Makes the object with one parent or none; checking the parent's kind is up to the callers.
FigObject* new_button(ObjectList* list, int32_t kind, FigObject* parent)
{
    if (!list)
        return nullptr;
    FigObject* obj = obj_new(obj_record_size(sizeof(ButtonData), kind), list, kind, parent ? 1 : 0,
                             parent ? &parent : nullptr);
    ButtonData* d = obj_button_data(obj);
    // Without button data there is nothing to preset, so the result of obj_new is passed on as it
    // is.
    if (!d)
        return obj;
    d->scale = 1.0;
    d->width = ui_defaults()->button_width;
    d->height = ui_defaults()->button_height;
    d->style = BUTTON_CLICK;
    d->pressed = BUTTON_RELEASED;
    return obj;
}

// Goes round from the low corner, so c[0] and c[2] are opposite and serve elsewhere as the box's
// minimum and maximum. Centre (5, 5), size 4 by 2 and scale 1.5 give (2, 3.5) and (8, 6.5).
void corners_of(const ButtonData* d, Vec2* c)
{
    double hw = d->scale * d->width / 2.0, hh = d->scale * d->height / 2.0;
    c[0] = {d->x - hw, d->y - hh};
    c[1] = {d->x + hw, d->y - hh};
    c[2] = {d->x + hw, d->y + hh};
    c[3] = {d->x - hw, d->y + hh};
}

// The centre meant is that of the query rectangle, tested against the button's box, not the other
// way round.
bool centre_inside(const ButtonData* d, const WorldRect* rect)
{
    Vec2 c[4];
    corners_of(d, c);
    Vec2 centre = {(rect->x_min + rect->x_max) / 2.0, (rect->y_min + rect->y_max) / 2.0};
    return geo_point_in_box(&centre, &c[0], &c[2]) == 1;
}

// A click button's script given as a tool name alone: "item_NAME" or
// "set_tool NAME". Null when the text is no short form.
const char* short_form_tool(const char* text)
{
    // This form keeps its prefix as part of the tool name, while "set_tool " is cut off. Both
    // results point into text, so they last only as long as it does.
    if (std::strncmp(text, "item_", 5) == 0)
        return text;
    if (std::strncmp(text, "set_tool ", 9) != 0)
        return nullptr;
    // The prefix just matched ends in a space, so the search cannot come back null.
    const char* rest = std::strchr(text, ' ') + 1;
    // "set_tool " with no name after it is no short form, and btn_script_set stores it as written.
    return *rest ? rest : nullptr;
}

int button_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t /*subtype*/)
{
    return btn_parents_valid(kind, parents, count) ? 1 : 0;
}

int button_emit(FigObject* obj, const WorldRect* /*rect*/, ObjGeometry* geom)
{
    ButtonData* d = obj_button_data(obj);
    if (!d)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    return obj_geometry_take_corners(geom, c);
}

// Passes no collector, as only the yes or no is wanted here.
int button_meets_rect(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return btn_emit_geometry(rect, nullptr, obj);
}

int button_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit)
{
    return btn_hit_part(obj, rect, hit);
}

int button_distance(FigObject* obj, Vec2 point, double* distance)
{
    ButtonData* d = obj_button_data(obj);
    if (!d)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    return geo_frame_distance(c, point, distance);
}

int button_copy_data(FigObject* dst, const FigObject* src)
{
    ButtonData* to = obj_button_data(dst);
    const ButtonData* from = obj_button_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    // Both strings are duplicated before the target is touched, so running out of memory leaves
    // the target as it was.
    char* icon = str_dup(from->icon);
    char* script = str_dup(from->action_text);
    // A null duplicate is a failure only when the source had a string; a button without icon or
    // script copies normally.
    if ((from->icon && !icon) || (from->action_text && !script)) {
        mem_free(icon);
        mem_free(script);
        return 0;
    }
    // Must come before the assignment, which overwrites the pointers to the target's old strings
    // and table and would leak them.
    btn_free_data(dst);
    *to = *from;
    // The assignment brought over the source's pointers; they are replaced so that the two buttons
    // never free the same memory.
    to->icon = icon;
    to->action_text = script;
    // The table stays with the source. The copy reads its own from its text when it is first
    // fired.
    to->parsed = nullptr;
    to->parsed_read = 0;
    return 1;
}

}  // namespace

// The type check of the whole family: null for an object that is no button, which the functions
// below turn into a failure.
ButtonData* obj_button_data(FigObject* obj)
{
    return obj_is_button(obj) ? static_cast<ButtonData*>(obj_kind_data(obj)) : nullptr;
}

FigObject* obj_create_button_icon(ObjectList* list)
{
    return new_button(list, KIND_BUTTON_ICON, nullptr);
}

// The parent is checked before anything is created, so a wrong one leaves no object behind in the
// list.
FigObject* obj_create_button_of_macro(ObjectList* list, FigObject* macro)
{
    return obj_is_macro(macro) ? new_button(list, KIND_BUTTON_MACRO, macro) : nullptr;
}

FigObject* obj_create_button_of_sequence(ObjectList* list, FigObject* sequence)
{
    return obj_is_sequence(sequence) ? new_button(list, KIND_BUTTON_SEQUENCE, sequence) : nullptr;
}

// ---- Data ------------------------------------------------------------------------------

int btn_icon_get(FigObject* button, char** out)
{
    if (out)
        *out = nullptr;
    ButtonData* d = obj_button_data(button);
    if (!d || !out)
        return 0;
    return str_dup_to(d->icon, out);
}

int btn_icon_set(FigObject* button, const char* name)
{
    ButtonData* d = obj_button_data(button);
    return d ? str_assign(&d->icon, name) : 0;
}

// Hands over the text only, replacing what the table held; parsing it is left to the caller.
int btn_script_get(FigObject* button, ActionTable* table)
{
    ButtonData* d = obj_button_data(button);
    if (!d || !table)
        return 0;
    return str_assign(&table->text, d->action_text);
}

// For a click button "set_tool circle" is stored as onClick(select_tool(circle)), and "item_point"
// as onClick(select_tool(item_point)). Other text is stored unchanged.
int btn_script_set(const char* text, FigObject* button)
{
    ButtonData* d = obj_button_data(button);
    if (!d)
        return 0;
    // The style at this moment decides, and btn_set_style does not rewrite a stored script, so the
    // style has to be set before a short form is.
    const char* tool = d->style == BUTTON_CLICK && text && *text ? short_form_tool(text) : nullptr;
    if (!tool) {
        // The parsed table is dropped only after the text has changed; on failure the old text and
        // its table still belong together.
        if (!str_assign(&d->action_text, text))
            return 0;
        drop_parsed(d);
        return 1;
    }
    TextBuf script = {};
    // Built apart from the button, so a failed append leaves the old script in force.
    if (!buf_append("onClick(select_tool(", &script) || !buf_append(tool, &script) || !buf_append("))", &script)) {
        buf_free(&script);
        return 0;
    }
    // Freed only after the new script is complete, since text, and so tool, may point into this
    // very string.
    mem_free(d->action_text);
    d->action_text = buf_detach(&script);
    drop_parsed(d);
    return 1;
}

// The table stays the button's. A caller that runs it must raise firing first and finish with
// btn_end_firing, because a command may change the script or delete the button in the meantime.
ActionTable* btn_parsed_script(FigObject* button)
{
    ButtonData* d = obj_button_data(button);
    if (!d)
        return nullptr;
    // Read with a null table means there is no script or it does not parse; remembering that
    // avoids parsing the same text at each firing.
    if (d->parsed_read)
        return d->parsed;
    ActionTable* table = nullptr;
    if (d->action_text && *d->action_text) {
        table = static_cast<ActionTable*>(mem_alloc_zeroed(sizeof(ActionTable)));
        // When memory runs out parsed_read stays 0, so a later call tries again. Only the bare
        // record needs freeing here, as no text was attached.
        if (!table || !(table->text = str_dup(d->action_text))) {
            mem_free(table);
            return nullptr;
        }
        // Unlike a failed allocation above, a failed parse is recorded below and not repeated
        // until the text changes.
        if (!act_table_parse(table)) {
            free_table(table);
            table = nullptr;
        }
    }
    d->parsed = table;
    d->parsed_read = 1;
    return table;
}

// Works on the table alone, as the button may be gone by now.
void btn_end_firing(ActionTable* table)
{
    if (!table || table->firing <= 0)
        return;
    // Firings can nest: if an inner one replaces the script, the count goes from 2 to 1 and the
    // table stays for the outer one, then from 1 to 0 and it is freed. An unmarked table remains
    // with its button.
    if (--table->firing == 0 && table->fire_counter == kLetGo)
        free_table(table);
}

int btn_set_style(FigObject* button, int32_t style)
{
    ButtonData* d = obj_button_data(button);
    if (!d)
        return 0;
    // Forced before the range check, so macro and sequence buttons accept any requested style and
    // become click buttons.
    if (button->kind != KIND_BUTTON_ICON)
        style = BUTTON_CLICK;
    if (style < BUTTON_CLICK || style > BUTTON_PUSH)
        return 0;
    d->style = style;
    // Only a toggle keeps its press state when the style is set again; the other styles start
    // released.
    if (style != BUTTON_TOGGLE)
        d->pressed = BUTTON_RELEASED;
    return 1;
}

int btn_get_style(FigObject* button, int32_t* out)
{
    ButtonData* d = obj_button_data(button);
    if (out)
        *out = d ? d->style : 0;
    return d && out ? 1 : 0;
}

int btn_set_pressed(FigObject* button, int32_t state)
{
    ButtonData* d = obj_button_data(button);
    if (!d || (state != BUTTON_RELEASED && state != BUTTON_PRESSED))
        return 0;
    // Click and push buttons accept either state but are stored as released. A push button gets
    // its pressed state by being fired, not through here.
    d->pressed = d->style == BUTTON_TOGGLE ? state : BUTTON_RELEASED;
    return 1;
}

int btn_get_pressed(FigObject* button, int32_t* out)
{
    ButtonData* d = obj_button_data(button);
    if (out)
        *out = d ? d->pressed : 0;
    return d && out ? 1 : 0;
}

int btn_set_position(FigObject* button, const Vec2* centre)
{
    ButtonData* d = obj_button_data(button);
    if (!d || !centre)
        return 0;
    d->x = centre->x;
    d->y = centre->y;
    return 1;
}

int btn_set_scale(double scale, FigObject* button)
{
    ButtonData* d = obj_button_data(button);
    if (!d)
        return 0;
    d->scale = scale;
    return 1;
}

int btn_set_size(double width, double height, FigObject* button)
{
    ButtonData* d = obj_button_data(button);
    if (!d)
        return 0;
    d->width = width;
    d->height = height;
    return 1;
}

int btn_corners(Vec2* out, FigObject* button)
{
    ButtonData* d = obj_button_data(button);
    if (!d || !out)
        return 0;
    corners_of(d, out);
    return 1;
}

// The count is checked before the first parent is read, and an icon button's parents are not
// looked at since it has none.
bool btn_parents_valid(int32_t kind, FigObject* const* parents, int32_t count)
{
    switch (kind) {
    case KIND_BUTTON_ICON: return count == 0;
    case KIND_BUTTON_MACRO: return count == 1 && parents && obj_is_macro(parents[0]);
    case KIND_BUTTON_SEQUENCE: return count == 1 && parents && obj_is_sequence(parents[0]);
    default: return false;
    }
}

int btn_project_point(FigObject* button, const Vec2* point, double* out_t)
{
    ButtonData* d = obj_button_data(button);
    if (!d || !point || !out_t)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    return geo_polygon_project_point(4, c, point, nullptr, out_t, nullptr) == 1 ? 1 : 0;
}

// The collector may be null, as button_meets_rect passes it; c[0] and c[2] give the helper the
// outline's bounding box.
int btn_emit_geometry(const WorldRect* rect, GeoCrossings* collector, FigObject* button)
{
    ButtonData* d = obj_button_data(button);
    if (!d || !rect)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    return geo_frame_meets_rect(c, &c[0], &c[2], rect, collector);
}

int btn_hit_part(FigObject* button, const WorldRect* rect, HitPart* out)
{
    if (out)
        *out = HitPart{};
    ButtonData* d = obj_button_data(button);
    if (!d || !rect || !out)
        return 0;
    Vec2 c[4];
    corners_of(d, c);
    Vec2 lo = {rect->x_min, rect->y_min}, hi = {rect->x_max, rect->y_max};
    int32_t index = 0;
    // The outline is tried before the inside, so a rectangle that catches both reports the corner
    // or edge. A result of 1 means a corner, any other non-zero result an edge, and index tells
    // which one.
    if (int caught = geo_quad_outline_in_box(c, &lo, &hi, &index)) {
        out->part = caught == 1 ? BUTTON_HIT_CORNER : BUTTON_HIT_EDGE;
        out->index1 = index;
        return 1;
    }
    // Reached when no outline is caught, as for a small rectangle well within the button: one
    // around (5, 5) in a button from (2, 3.5) to (8, 6.5) is a hit inside.
    if (centre_inside(d, rect)) {
        out->part = BUTTON_HIT_INSIDE;
        return 1;
    }
    return 0;
}

// Also the first step of overwriting a button in button_copy_data. Size, scale, style and press
// state are left standing; only the owned data and the position are cleared.
int btn_free_data(FigObject* button)
{
    ButtonData* d = obj_button_data(button);
    if (!d)
        return 0;
    str_free(&d->icon);
    str_free(&d->action_text);
    // If the button is being deleted by its own script, the table outlives it until that firing
    // ends.
    drop_parsed(d);
    d->x = d->y = 0.0;
    return 1;
}

// ---- Typed accessors -------------------------------------------------------------------

int obj_get_button_position(FigObject* obj, Vec2* out)
{
    ButtonData* d = obj_button_data(obj);
    if (out)
        *out = d ? Vec2{d->x, d->y} : Vec2{0, 0};
    return d && out ? 1 : 0;
}

int obj_get_button_scale(FigObject* obj, double* out)
{
    ButtonData* d = obj_button_data(obj);
    if (out)
        *out = d ? d->scale : 0.0;
    return d && out ? 1 : 0;
}

// The two outputs are filled independently, yet the result is 1 only when both were asked for.
int obj_get_button_size(FigObject* obj, double* out_width, double* out_height)
{
    ButtonData* d = obj_button_data(obj);
    if (out_width)
        *out_width = d ? d->width : 0.0;
    if (out_height)
        *out_height = d ? d->height : 0.0;
    return d && out_width && out_height ? 1 : 0;
}

int obj_get_button_type(FigObject* obj, int32_t* out)
{
    return btn_get_style(obj, out);
}

int obj_get_button_icon(FigObject* obj, char** out)
{
    return btn_icon_get(obj, out);
}

// Macro and sequence buttons read as 0 whatever their record holds, matching the setter, which
// refuses them.
int32_t obj_get_button_option(FigObject* obj)
{
    ButtonData* d = obj_button_data(obj);
    return d && obj->kind == KIND_BUTTON_ICON ? d->icon_background : 0;
}

int obj_get_button_script(FigObject* obj, char** out)
{
    if (out)
        *out = nullptr;
    ButtonData* d = obj_button_data(obj);
    return d && out ? str_dup_to(d->action_text, out) : 0;
}

int obj_set_button_position(FigObject* obj, const Vec2* position)
{
    return btn_set_position(obj, position);
}

int obj_set_button_type(FigObject* obj, int32_t type)
{
    return btn_set_style(obj, type);
}

int obj_set_button_icon(FigObject* obj, const char* name)
{
    return btn_icon_set(obj, name);
}

int obj_set_button_option(FigObject* obj, int32_t value)
{
    ButtonData* d = obj_button_data(obj);
    if (!d || obj->kind != KIND_BUTTON_ICON)
        return 0;
    // Any non-zero value is stored as 1.
    d->icon_background = value ? 1 : 0;
    return 1;
}

int obj_set_button_script(FigObject* obj, const char* text)
{
    return btn_script_set(text, obj);
}

// Passing no event lets the style choose it, which also turns the press state of toggle and push
// buttons.
int obj_trigger_button(FigObject* obj)
{
    return obj_is_button(obj) ? act_trigger_object(nullptr, obj) : 0;
}

// One call is half a press: from the released state the first fires "onDown" and the second
// "onUp". A result of 1 says that this was a push button with a figure, not that a script ran.
int fig_fire_push_button(FigObject* button, Figure* fig)
{
    ButtonData* d = obj_button_data(button);
    if (!d || !fig || d->style != BUTTON_PUSH)
        return 0;
    // The outcome is not looked at, so the actions are recomputed even for a button without a
    // script. Neither button nor d is used afterwards, as the script may have deleted the button.
    obj_trigger_button(button);
    fig_recompute_actions(fig);
    return 1;
}

namespace {

// Opposite corners make the box; the four outputs are written without a null check, so callers
// must supply them, and on failure they stay unset.
int services_box(FigObject* obj, double* x0, double* y0, double* x1, double* y1)
{
    Vec2 c[4];
    if (!btn_corners(c, obj))
        return 0;
    *x0 = c[0].x;
    *y0 = c[0].y;
    *x1 = c[2].x;
    *y1 = c[2].y;
    return 1;
}

// The state starts out defined, and an object that is no button answers 0, the same as a released
// one.
int services_pressed(FigObject* obj)
{
    int32_t state = 0;
    return btn_get_pressed(obj, &state) && state == BUTTON_PRESSED ? 1 : 0;
}

}  // namespace

// A constant at namespace scope is private to its source file by default; this declaration gives
// it external linkage so that other files can link to it.
extern const ButtonServices button_services;
constexpr ButtonServices button_services = {services_box, services_pressed};

// Filled by a lambda run at compile time, so the table is ready before any start-up code.
// Operations not named here keep the default from the empty initializer.
constexpr FamilyOps button_family_ops = [] {
    FamilyOps ops = {};
    ops.emit = button_emit;
    ops.meets_rect = button_meets_rect;
    ops.hit_part = button_hit_part;
    ops.distance = button_distance;
    ops.parents_valid = button_parents_valid;
    ops.copy_data = button_copy_data;
    ops.free_data = btn_free_data;
    return ops;
}();
