// Hover picking runs on every pointer move, so each pass picks once (twice
// when the outline pick finds nothing) and then only walks the candidates.

#include "tools/tool_hover.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_gestures.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/object.h"
#include "kernel/object_roles.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/style_classes.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/axis_text_kind.h"
#include "objects/equation_labels.h"
#include "objects/mcq_kind.h"
#include "objects/text_reference.h"
#include "tools/families/solid_tools.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_family_table.h"
#include "tools/text_tools.h"

namespace {

// Hit parts that mark a handle or a part of an object under the pointer.
constexpr int32_t kPartLineEnd = 3;
constexpr int32_t kPartMediaResize = 14;
constexpr int32_t kPartTextWidth = 36;
constexpr int32_t kPartZoneHeight = 37;
constexpr int32_t kPartContainerResize = 39;
constexpr int32_t kPartContainerRestore = 42;
constexpr int32_t kPartContainerOpacity = 44;
constexpr int32_t kPartCalculatorKey = 47;
constexpr int32_t kPartSliderResize = 48;
constexpr int32_t kPartSliderThumb = 51;
// Compared with the index1 of a kPartSliderThumb hit, and stored as hover_widget_part when the
// thumb is hovered.
constexpr int32_t kSliderThumbId = 1;
constexpr int32_t kPartQuestionCorner = 52;
constexpr int32_t kPartTableResize = 56;
constexpr int32_t kPartTableColumn = 60;
constexpr int32_t kPartTableRow = 61;
constexpr int32_t kPartChartResize = 62;
constexpr int32_t kPartGridOrigin = 68;

// Kinds that no choose, lock or mask tool offers.
bool is_never_chosen(const FigObject* obj)
{
    return tool_is(obj, TT_POLYGON_EDGE | TT_CELL_TEXT) || obj_is_macro(obj) || obj_is_sequence(obj);
}

// ---- Hint classification -----------------------------------------------------------------

void clear_roles(HoverHint* hint)
{
    // The empty value is -1 because 0 is a real code in several of these fields, such as pointRole
    // for an ordinary point. Of polygonInfo only the first entry is marked, and it speaks for the
    // whole array.
    int32_t* roles[] = {&hint->numberRole,     &hint->pointRole,       &hint->lineShape,    &hint->conicKind,
                        &hint->polygonInfo[0], &hint->polyhedronFaces, &hint->axisTextKind, &hint->equationKind};
    for (int32_t* role : roles)
        *role = -1;
}

// The class code a hint gives a kind: the family's own, or else the kind's
// style class.
int32_t hint_class_of_kind(int32_t kind)
{
    // Both a kind without a family row and a row without hint_class fall back to the style class.
    const ToolFamilyOps* row = tool_ops(kind);
    return row && row->hint_class ? row->hint_class(kind) : style_class_of_kind(kind);
}

// Looks through the dependents for a coordinate system that has this point as its first parent. A
// point that is only a later parent of the system is not its origin.
bool is_coordsys_origin(const FigObject* point)
{
    for (int32_t i = 0; i < point->dependent_count; ++i) {
        const FigObject* d = point->dependents[i];
        if (d && obj_is_coordsystem(d) && d->parent_count > 0 && d->parents[0] == point)
            return true;
    }
    return false;
}

// Gives 1 for a timer, 3 for a fraction bar and 0 for other numbers. The timer test comes first
// and settles the answer.
int32_t number_role(FigObject* obj)
{
    if (obj_is_timer_number(obj))
        return 1;
    if (tool_is(obj, TT_FRACTION_BAR))
        return 3;
    return 0;
}

int32_t conic_kind(FigObject* obj)
{
    // Types 1 to 6 index this table, so type 2 gives 101 and type 6 gives 5. The range check
    // protects the index, and a failed query gives -1, the same mark clear_roles uses.
    static const int32_t codes[] = {1, 101, 2, 3, 4, 5};
    int32_t type = 0;
    return obj_get_conic_type(obj, &type) && type >= 1 && type <= 6 ? codes[type - 1] : -1;
}

// A zone that the running construction tool picked, or any zone under the
// valuable-choose and resetable-choose tools, is named by its class alone.
bool zone_named_by_class(Figure* fig, FigObject* obj)
{
    if (!obj_is_text_zone(obj))
        return false;
    return fig->current_tool == TOOL_CMD_VALUABLE_CHOOSE || fig->current_tool == TOOL_CMD_RESETABLE_CHOOSE ||
           fig_tool_holds_provisional(fig, obj);
}

void classify_roles(HoverHint* hint, FigObject* obj)
{
    // The first matching branch wins, so an object fills at most one group of role fields. A
    // number with its own value widget stops here too, without a role, and is not tested as a
    // point or line.
    if (obj_is_label_number_like(obj) || obj_is_fraction(obj)) {
        if (!obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET))
            hint->numberRole = number_role(obj);
    } else if (obj_is_point(obj)) {
        hint->pointRole = is_coordsys_origin(obj) ? 1 : 0;
    } else if (obj_has_line(obj) && !obj_is_vector(obj) && hint->objectClass != 15 && hint->objectClass != 95) {
        // Vectors and objects of class 15 or 95 do not enter this branch but are still tested by
        // the ones below. objectClass must therefore be set before this function runs, as classify
        // does.
        hint->lineShape = obj_line_mode(obj);
    } else if (obj_is_conic(obj)) {
        hint->conicKind = conic_kind(obj);
    } else if (obj_is_polygon(obj)) {
        int32_t* v = hint->polygonInfo;
        // A failed query marks the array as empty through its first entry, whatever the other four
        // hold.
        if (!obj_get_polygon_info(obj, &v[0], &v[1], &v[2], &v[3], &v[4]))
            v[0] = -1;
    } else if (obj_is_axis_text(obj)) {
        const int32_t role = axis_text_role(obj);
        // This relies on the order of the axis text roles: those up to AXIS_TEXT_SECOND_NAME give
        // 0, AXIS_TEXT_SCALE gives 2, and those in between give 1.
        if (role >= AXIS_TEXT_FIRST_NAME && role <= AXIS_TEXT_SCALE)
            hint->axisTextKind = role <= AXIS_TEXT_SECOND_NAME ? 0 : role == AXIS_TEXT_SCALE ? 2 : 1;
    } else if (obj_label_is_coordinates(obj)) {
        hint->equationKind = 0;
    } else if (obj_label_is_line_equation(obj)) {
        hint->equationKind = 1;
    } else if (obj_label_is_circle_equation(obj)) {
        hint->equationKind = 2;
    }
}

// The class and roles of the object the hint names (obj), and the texts of
// the object passed in (given). 0 when memory runs out for the parameter
// text.
int classify(Figure* fig, HoverHint* hint, FigObject* given, FigObject* obj)
{
    hint->objectClass = hint_class_of_kind(obj->kind);
    // Overwrites the value that fig_hint_set stored just before the call, so the assignment there
    // has to stay ahead of classify.
    if (hint->objectClass == 15)
        hint->value = 0;
    if (!zone_named_by_class(fig, obj))
        classify_roles(hint, obj);
    // A media object or model without a file name keeps none.
    if (obj_is_media(given) && !obj_get_media_file(given, &hint->mediaFile))
        hint->mediaFile = nullptr;
    if (obj_is_model3(given) && !obj_get_model3_file(given, &hint->modelFile))
        hint->modelFile = nullptr;
    // The hint gets its own copy of the text. A failed copy returns 0, and fig_hint_set then
    // clears the whole hint rather than show it without its parameters.
    if (obj_action_value_text(given) && !(hint->params = str_dup(obj_action_value_text(given))))
        return 0;
    return 1;
}

// ---- Pick predicates ---------------------------------------------------------------------

bool layer_locked(Figure* fig, FigObject* obj)
{
    return fig_object_is_layer_locked(fig, obj);
}

// Not edit-locked in force, and in a player profile no text zone, note,
// question group or answer.
bool unlocked_rule(Figure* fig, FigObject* obj)
{
    // The state bit alone does not lock an object; the figure must also have edit locks in force.
    // A locked layer refuses the object either way.
    bool locked = (obj->state & STATE_EDIT_LOCK) && fig_edit_lock_active(fig);
    if (locked || layer_locked(fig, obj))
        return false;
    if (!(fig->permissions & 0x20))
        return true;
    return !tool_is(obj, TT_PLAYER_HIDDEN);
}

bool label_of_timer(FigObject* obj)
{
    FigObject* number = nullptr;
    return obj_label_number(obj, &number) && obj_is_timer_number(number);
}

bool label_of_free_number(FigObject* obj)
{
    FigObject* number = nullptr;
    return obj_label_number(obj, &number) && tool_is(number, TT_FREE_NUMBER);
}

bool fraction_term(const FigObject* obj)
{
    return obj->composite && obj_is_fraction(obj->composite);
}

bool parents_free_points(const FigObject* obj)
{
    // An object without parents passes, because the loop finds nothing to refuse.
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (!tool_is(obj->parents[i], TT_FREE_POINT))
            return false;
    return true;
}

// The style an object shows to the style tools: none for an edit-locked one.
uint32_t style_mask(Figure* fig, FigObject* obj)
{
    // A mask of 0 makes the style predicates refuse the object, since each of them tests its
    // attribute bit before it reads the style. Polygon edges are shut out in the same way as
    // locked objects.
    if (tool_is(obj, TT_POLYGON_EDGE) || fig_is_edit_locked(fig, obj))
        return 0;
    return obj_style_attribute_mask(obj);
}

bool colour_differs(Figure* fig, const double* colour)
{
    // The two colour words switch the comparisons on separately. With only color_words[1] set, a
    // different red is ignored and a different alpha counts; with neither set, no colour differs.
    const FigToolSettings& s = fig->tool_settings;
    bool rgb = s.color_words[0] &&
               (colour[0] != s.color[0] || colour[1] != s.color[1] || colour[2] != s.color[2]);
    bool alpha = s.color_words[1] && colour[3] != s.color[3];
    return rgb || alpha;
}

bool always(Figure*, FigObject*, int32_t)
{
    return true;
}

bool pick_animanipulation(Figure* fig, FigObject* obj, int32_t)
{
    return tool_is(obj, TT_ON_CARRIER) && obj_is_animatable(obj, fig);
}

bool pick_delete_unlocked(Figure* fig, FigObject* obj, int32_t)
{
    return unlocked_rule(fig, obj);
}

bool pick_choose(Figure*, FigObject* obj, int32_t)
{
    return !is_never_chosen(obj);
}

bool pick_animated(Figure* fig, FigObject* obj, int32_t)
{
    // Asks obj_is_animatable, whereas pick_animate asks fig_object_can_animate. Both accept an
    // object that is already animated without a further question.
    return (obj->state & STATE_ANIMATED) || obj_is_animatable(obj, fig);
}

// The animate tool offers what it may start, and what it may stop.
bool pick_animate(Figure* fig, FigObject* obj, int32_t)
{
    return (obj->state & STATE_ANIMATED) || fig_object_can_animate(obj, fig);
}

bool pick_timer_label(Figure*, FigObject* obj, int32_t)
{
    return label_of_timer(obj);
}

bool pick_button(Figure*, FigObject* obj, int32_t)
{
    return obj_is_button(obj);
}

bool pick_lock(Figure* fig, FigObject* obj, int32_t)
{
    return !is_never_chosen(obj) && !layer_locked(fig, obj);
}

bool pick_movable(Figure*, FigObject* obj, int32_t)
{
    return obj->parent_count == 0 && !fraction_term(obj);
}

bool pick_valuable(Figure* fig, FigObject* obj, int32_t)
{
    // chosen_valuable splits the tool into two stages. Until it is set, only the kinds tested in
    // the middle of this function are accepted. Afterwards the chosen object stays acceptable, and
    // sliders and other objects that carry a number join them.
    FigObject* valued = fig->chosen_valuable;
    if (valued && valued == obj)
        return true;
    // Once a term of a fraction is chosen, the other terms of that fraction are refused. The
    // equality test above must stay first, or the chosen term would be refused along with them.
    if (valued && fraction_term(obj) && obj->composite == valued->composite)
        return false;
    if (label_of_free_number(obj) || obj_label_expression(obj, nullptr) || tool_is(obj, TT_CELL_TEXT) ||
        obj_is_text_zone(obj))
        return true;
    if (!valued)
        return false;
    FigObject* number = nullptr;
    return obj_label_slider(obj, nullptr) || obj_label_number(obj, nullptr) || obj_macro_text_number(obj, &number) ||
           obj_label_last_number(obj, &number);
}

bool pick_resetable(Figure*, FigObject* obj, int32_t)
{
    if (tool_is(obj->composite, TT_FRACTION_ZONE))
        return false;
    FigObject* number = nullptr;
    // An object that has a number is judged by that number alone, and does not go on to the slider
    // and TT_RESETABLE tests.
    if (obj_label_number(obj, &number))
        return tool_is(number, TT_FREE_NUMBER) || obj_is_timer_number(number);
    return obj_label_slider(obj, nullptr) || tool_is(obj, TT_RESETABLE);
}

bool pick_increment(Figure*, FigObject* obj, int32_t)
{
    return label_of_free_number(obj);
}

bool pick_pulse(Figure*, FigObject* obj, int32_t)
{
    if (tool_is(obj, TT_CELL_TEXT))
        return false;
    // Number-like labels are refused unless they carry their value in place or are a fraction bar;
    // other objects pass once the cell text test is behind them.
    return !obj_is_label_number_like(obj) || obj_kind_has(obj, TRAIT_VALUE_IN_PLACE) ||
           tool_is(obj, TT_FRACTION_BAR);
}

bool pick_container(Figure*, FigObject* obj, int32_t)
{
    return obj_kind_has(obj, TRAIT_HOLDER);
}

bool pick_mask(Figure*, FigObject* obj, int32_t)
{
    return !is_never_chosen(obj) && !(obj->state & STATE_GHOST);
}

bool pick_mask_unlocked(Figure* fig, FigObject* obj, int32_t modifiers)
{
    return pick_mask(fig, obj, modifiers) && unlocked_rule(fig, obj);
}

bool pick_piece(Figure*, FigObject* obj, int32_t)
{
    return tool_is(obj, TT_PIECE_SHAPE) && parents_free_points(obj);
}

bool pick_template(Figure*, FigObject* obj, int32_t)
{
    return tool_is(obj, TT_TEMPLATE_SHAPE) && parents_free_points(obj);
}

bool pick_score(Figure*, FigObject* obj, int32_t)
{
    FigObject* number = nullptr;
    return obj_is_label_number_like(obj) || obj_label_number(obj, &number) || obj_label_last_number(obj, &number);
}

// Accepts an object only when its shape differs from the tool's setting, so the tool does not
// offer a click that would change nothing. pick_pen_size and pick_pen_colour follow the same
// pattern with their own attribute.
bool pick_point_shape(Figure* fig, FigObject* obj, int32_t)
{
    ObjectStyle s;
    return (style_mask(fig, obj) & STYLE_ATTR_POINTSHAPE) && obj_get_style(obj, &s) &&
           s.pointshape != fig->tool_settings.point_shape;
}

bool pick_pen_size(Figure* fig, FigObject* obj, int32_t)
{
    ObjectStyle s;
    return (style_mask(fig, obj) & STYLE_ATTR_PENSIZE) && obj_get_style(obj, &s) &&
           s.pensize != fig->tool_settings.pen_size;
}

bool pick_pen_colour(Figure* fig, FigObject* obj, int32_t)
{
    ObjectStyle s;
    return (style_mask(fig, obj) & STYLE_ATTR_PENCOLOR) && obj_get_style(obj, &s) && colour_differs(fig, s.pencolor);
}

bool pick_fill_colour(Figure* fig, FigObject* obj, int32_t modifiers)
{
    ObjectStyle s;
    uint32_t mask = style_mask(fig, obj);
    if (!(mask & STYLE_ATTR_FILLED) || !obj_get_style(obj, &s))
        return false;
    // An unfilled object is accepted even when its stored fill colour equals the tool's, because
    // the comparison below concerns filled objects only. With Control held, a filled object of the
    // same colour is accepted as well.
    if (!s.filled)
        return true;
    return (modifiers & POINTER_CONTROL) || colour_differs(fig, s.fillcolor);
}

bool pick_pen_fill_colour(Figure* fig, FigObject* obj, int32_t modifiers)
{
    return pick_pen_colour(fig, obj, modifiers) || pick_fill_colour(fig, obj, modifiers);
}

// By command id, 1 to 36.
constexpr ToolPickPredicate kPredicates[] = {
    always,               // 1 pointer
    pick_animanipulation, // 2
    always,               // 3 delete
    pick_delete_unlocked, // 4
    pick_choose,          // 5
    pick_animated,        // 6
    pick_timer_label,     // 7
    pick_button,          // 8 trigger action
    pick_lock,            // 9 edit lock choose
    pick_lock,            // 10 move lock choose
    pick_movable,         // 11
    pick_valuable,        // 12
    pick_resetable,       // 13
    pick_increment,       // 14
    pick_pulse,           // 15
    pick_container,       // 16
    pick_mask,            // 17
    pick_mask_unlocked,   // 18
    pick_lock,            // 19 lock move
    pick_lock,            // 20 lock edit
    pick_animate,         // 21 animate
    pick_piece,           // 22 block pattern
    pick_piece,           // 23 tangram
    pick_template,        // 24
    pick_timer_label,     // 25 freeze timer
    pick_score,           // 26
    always,               // 27 text
    always,               // 28 free number
    always,               // 29 free fraction
    always,               // 30 free timer
    always,               // 31 expression
    pick_point_shape,     // 32
    pick_pen_size,        // 33
    pick_pen_colour,      // 34
    pick_fill_colour,     // 35
    pick_pen_fill_colour, // 36
};
// tool_pick_predicate reads entry command_id - 1, so position is the only link between a tool and
// its predicate. The count check catches a missing row but not two rows in the wrong order.
static_assert(sizeof kPredicates / sizeof kPredicates[0] == 36, "one predicate per tool 1 to 36");

// ---- Picking -----------------------------------------------------------------------------

struct Candidates {
    // The destructor frees the array on each return path of the passes. The struct must not be
    // copied, since both copies would free the same array.
    FigObject** items = nullptr;
    int32_t count = 0;
    ~Candidates() { mem_free(items); }
};

bool is_mask_tool(int32_t tool)
{
    return tool == TOOL_CMD_MASK || tool == TOOL_CMD_MASK_UNLOCKED;
}

// Outlines first; interiors when the outlines give nothing.
void pick_under(Figure* fig, const Vec2* world, int32_t first_mode, bool interiors_after, Candidates* out)
{
    // The output stays empty while picking is suspended, so the callers go on as if nothing lay
    // under the pointer.
    if (fig_hover_pick_suspended(fig))
        return;
    PickQuery query = {};
    query.point = world;
    query.mode = first_mode;
    query.respect_visibility = 1;
    fig_pick_objects(fig, &query, &out->count, &out->items, 0);
    // A single outline hit is enough to keep interiors out, even if the caller later refuses that
    // object. Interiors do not serve as a fallback for refused candidates.
    if (out->count == 0 && interiors_after) {
        query.mode = PICK_INTERIORS;
        fig_pick_objects(fig, &query, &out->count, &out->items, 0);
    }
}

bool shows_for_hover(Figure* fig, FigObject* obj)
{
    if (!fig_object_is_drawable(fig, obj))
        return false;
    // The mask tools skip fig_visible_for_hover, which would hide masked objects from them while
    // the figure does not reveal these. Ghosts stay out on both paths.
    if (is_mask_tool(fig->current_tool))
        return !(obj->state & STATE_GHOST);
    return fig_visible_for_hover(fig, obj);
}

bool button_usable(Figure* fig, FigObject* obj)
{
    return obj_is_button(obj) && !fig_object_pick_blocked(obj, fig);
}

// ---- Pointer family pass -----------------------------------------------------------------

// Objects whose handles and marks the pointer tool reads.
bool has_handles(const FigObject* obj)
{
    return obj_has_line(obj) || tool_is(obj, TT_HAS_HANDLES) || obj_is_text(obj);
}

// Decides which hit parts read_mark reports. Others, such as the slider thumb (51) or a calculator
// key (47), are treated as no mark.
bool mark_part(int32_t part)
{
    switch (part) {
    case kPartLineEnd: case kPartMediaResize: case kPartTextWidth: case kPartZoneHeight: case kPartContainerResize:
    case 42: case 43: case 44: case kPartSliderResize: case kPartQuestionCorner: case kPartTableResize:
    case kPartTableColumn: case kPartTableRow: case kPartChartResize: case GRID_HIT_CORNER: case GRID_HIT_SIDE:
    case kPartGridOrigin: case LINE_HIT_GRADUATION:
        return true;
    default: return false;
    }
}

bool mark_needs_unlocked(const FigObject* obj, int32_t part)
{
    return tool_is(obj, TT_MARKS_NEED_UNLOCK) || part == kPartMediaResize ||
           part == kPartContainerResize;
}

// The mark under the pointer on the object, or no part.
HitPart read_mark(Figure* fig, FigObject* obj, const Vec2* world)
{
    HitPart none = {};
    // Marks stand for things a press could drag, so a move-locked object shows none, and neither
    // does any object while a sequence is being recorded.
    if (fig->sequence_recording || fig_is_move_locked(fig, obj) || !has_handles(obj))
        return none;
    // A selected object loses its marks once two or more objects are selected. A single selected
    // object keeps them, and so does an unselected one beside a larger selection.
    if ((obj->state & STATE_SELECTED) && fig_selected_count(fig) >= 2)
        return none;
    WorldRect rect;
    HitPart part = {};
    if (!fig_pick_rect_around(&rect, fig, world) || obj_hit_part(&rect, obj, &part) != 1 || !mark_part(part.part))
        return none;
    // Only the marks named by mark_needs_unlocked disappear under an edit lock; the others depend
    // on the move lock tested above.
    if (mark_needs_unlocked(obj, part.part) && fig_is_edit_locked(fig, obj))
        return none;
    return part;
}

// Ranks the candidates: points, then marks, segments and arcs, then composites, then tangram and
// block pattern pieces, then whatever is left. Pass 2 accepts nothing. The last pass accepts
// everything, so an object that meets the caller's other conditions is found there at the latest.
bool accepted_in_pass(int pass, FigObject* obj, const HitPart& mark)
{
    switch (pass) {
    case 0: return obj_is_point(obj);
    case 1: return mark.part != 0 || obj_is_segment(obj) || obj_is_arc(obj);
    case 2: return false;  // turning objects needs a rotation centre, which no press records yet
    case 3: return obj_is_composite(obj);
    case 4: return (obj->state & (STATE_TANGRAM | STATE_BLOCK_PATTERN)) != 0;
    default: return true;
    }
}

// The key of the hint for the accepted object, and the object it names.
const char* hint_key_for(Figure* fig, FigObject* obj, const HitPart& mark, const Vec2* world, FigObject** named)
{
    *named = obj;
    // The mark keys come first because they describe a part of the object. They arise only for the
    // pointer tool, as the caller passes an empty mark for the others.
    if (mark.part == kPartLineEnd)
        return "this_extremity";
    if (mark.part == kPartGridOrigin)
        return "this_grid_origin";
    if (mark.part == LINE_HIT_GRADUATION)
        return "this_graduation_on_axis";
    // This test stands before the fraction test, so the valuable tool names a single term and not
    // its whole fraction.
    if (fig->current_tool == TOOL_CMD_VALUABLE_CHOOSE)
        return fig->chosen_valuable ? "this_x" : "object_valuate_to_x";
    if (fraction_term(obj)) {
        // A term is named itself when its fraction is selected or the resetable tool runs;
        // otherwise the hint names the fraction. The caller still highlights the term.
        if ((obj->composite->state & STATE_SELECTED) || fig->current_tool == TOOL_CMD_RESETABLE_CHOOSE)
            return "this_x";
        *named = obj->composite;
        return "this_fraction";
    }
    if (obj_is_text(obj) && !obj_is_button(obj)) {
        // A text with a reference under the pointer names the object referred to, while the
        // highlight stays on the text.
        if (FigObject* shown = txt_reference_at_point(world, fig, obj))
            *named = shown;
    }
    return "this_x";
}

bool text_is_editable(Figure* fig, FigObject* obj)
{
    return obj_is_text(obj) && !tool_is(obj, TT_AXIS_TEXT) && !fig_is_edit_locked(fig, obj);
}

int32_t mark_cursor(FigObject* obj, const HitPart& mark, int32_t cursor)
{
    // Parity of index1 chooses between two cursors: a GRID_HIT_SIDE with index 2 gives 16, with
    // index 1 gives 17. In the first group below, only a text box with an index other than 1 or 3
    // gets 17. A part not listed, including no part, keeps the cursor passed in.
    bool even = mark.index1 == 0 || mark.index1 == 2;
    bool odd = mark.index1 == 1 || mark.index1 == 3;
    bool zone = tool_is(obj, TT_TEXT_BOX);
    switch (mark.part) {
    case kPartSliderResize: case kPartTableResize: case kPartChartResize: case kPartContainerResize:
    case kPartTextWidth: case kPartQuestionCorner:
        return !zone || odd ? 16 : 17;
    case kPartZoneHeight: return odd ? 18 : 19;
    case kPartMediaResize: return even ? 17 : 16;
    case GRID_HIT_SIDE: return even ? 16 : 17;
    case GRID_HIT_CORNER: return even ? 18 : 19;
    case kPartTableColumn: return 15;
    case kPartTableRow: return 14;
    default: return cursor;
    }
}

// The marker at the drawn end of a line under the pointer.
void show_line_end(Figure* fig, FigObject* line, const HitPart& mark)
{
    Vec2 end;
    // When the feedback array is full the marker is dropped, which keeps the write below inside
    // the array.
    if (!obj_line_extended_end(line, &end, mark.index1) || fig->feedback.point_count >= FEEDBACK_MAX_POINTS)
        return;
    fig->feedback.points[fig->feedback.point_count++] = FeedbackPoint{end.x, end.y, 0};
}

// The thumb of a slider under the pointer, which a press would take hold of.
bool thumb_under(FigObject* obj, const Vec2* world)
{
    if (!obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET))
        return false;
    // The square is only 2e-6 wide, in effect the pointer position itself, so a thumb counts only
    // when the pointer is right on it and not merely near.
    constexpr double kSpot = 1e-6;
    const WorldRect at = {world->x - kSpot, world->y - kSpot, world->x + kSpot, world->y + kSpot};
    HitPart hit = {};
    return obj_hit_part(&at, obj, &hit) && hit.part == kPartSliderThumb && hit.index1 == kSliderThumbId;
}

// The answer box or text of a question under the pointer, which a press
// would tick: 1 with the area kind and answer index; question groups only
// outside the resetting choose tool.
bool answer_under(Figure* fig, FigObject* obj, const Vec2* world, HitPart* hit)
{
    if (!obj_is_mcq(obj) && !obj_is_mcq_group(obj))
        return false;
    if (obj_is_mcq_group(obj) && fig->current_tool == TOOL_CMD_RESETABLE_CHOOSE)
        return false;
    constexpr double kSpot = 1e-6;
    const WorldRect at = {world->x - kSpot, world->y - kSpot, world->x + kSpot, world->y + kSpot};
    // index1 tells the answer area from the box, and hover_widget later stores it together with
    // index2. The caller reads hit only when this returns true.
    return obj_hit_part(&at, obj, hit) && hit->part == MCQ_HIT_AREA &&
           (hit->index1 == MCQ_AREA_ANSWER || hit->index1 == MCQ_AREA_BOX);
}

// A button the tool may use, or a slider thumb or question answer under the
// pointer, ends the scan before the passes; the thumb or answer is recorded
// as hovered.
bool hover_widget(Figure* fig, const Candidates& c, const Vec2* world, int32_t* cursor)
{
    for (int32_t i = 0; i < c.count; ++i) {
        FigObject* obj = c.items[i];
        if (!shows_for_hover(fig, obj))
            continue;
        HitPart answer = {};
        // The thumb and the answers are tested before the button rule, so they need neither
        // button_usable nor the tool's predicate to agree.
        if (thumb_under(obj, world)) {
            fig->hover_widget = obj;
            fig->hover_widget_part = kSliderThumbId;
        } else if (answer_under(fig, obj, world, &answer)) {
            fig->hover_widget = obj;
            fig->hover_widget_part = answer.index1;
            fig->hover_widget_index = answer.index2;
        } else if (!button_usable(fig, obj) || !tool_pick_accepts(fig, obj, 0)) {
            continue;
        } else if (!(fig->current_tool == TOOL_CMD_POINTER && (obj->state & STATE_SELECTED))) {
            // A selected button under the pointer tool gets no hover highlight, but it still ends
            // the scan and gives cursor 7.
            fig_set_object_highlight(obj, fig, 1);
        }
        // The three accepted cases meet here: the hint is removed and only the cursor tells that a
        // press will act.
        fig_hint_clear(fig);
        *cursor = 7;
        return true;
    }
    return false;
}

int32_t hover_pointer_family(Figure* fig, int32_t modifiers, const Vec2* world)
{
    int32_t cursor = 1;
    Candidates c;
    // Reset before the early returns below, so a widget recorded by an earlier move does not stay
    // hovered after the pointer has left it.
    fig->hover_widget = nullptr;
    fig->hover_widget_part = 0;
    fig->hover_widget_index = 0;
    pick_under(fig, world, PICK_OUTLINES, true, &c);
    if (c.count == 0 || hover_widget(fig, c, world, &cursor))
        return cursor;
    const bool pointer = fig->current_tool == TOOL_CMD_POINTER;
    // The passes form the outer loop, so rank beats candidate order: with a polygon first and a
    // point second, pass 0 already returns the point.
    for (int pass = 0; pass < 6; ++pass) {
        for (int32_t i = 0; i < c.count; ++i) {
            FigObject* obj = c.items[i];
            if (tool_is(obj, TT_POLYGON_EDGE) || !shows_for_hover(fig, obj) || !tool_pick_accepts(fig, obj, modifiers))
                continue;
            // Marks are read only in pass 1 of the pointer tool. Elsewhere the empty mark leaves
            // the mark keys, the mark cursors and the line end marker out of play.
            HitPart mark = pointer && pass == 1 ? read_mark(fig, obj, world) : HitPart{};
            if (!accepted_in_pass(pass, obj, mark))
                continue;
            FigObject* named = nullptr;
            const char* key = hint_key_for(fig, obj, mark, world, &named);
            fig_hint_set(fig, key, named, 0);
            fig_set_object_highlight(obj, fig, 1);
            // A blocked object is still highlighted but keeps cursor 1. fig_hint_set makes the
            // same check on the named object and leaves the hint empty when that one is blocked.
            if (!fig_object_pick_blocked(obj, fig)) {
                cursor = 6;
                if (obj_is_text(obj) && !obj_is_button(obj) && (obj->state & STATE_SELECTED))
                    cursor = text_is_editable(fig, obj) ? 11 : 6;
                // Runs last so that a mark overrides the text cursor: on a selected editable text,
                // a width mark replaces 11 with 16 or 17.
                cursor = mark_cursor(obj, mark, cursor);
            }
            if (mark.part == kPartLineEnd)
                show_line_end(fig, obj, mark);
            if (pointer)
                net_facet_hover_feedback(fig, obj);
            return cursor;
        }
    }
    return cursor;
}

// ---- Calculator pass ---------------------------------------------------------------------

const char* calculator_key_hint(Figure* fig, int32_t key, bool down)
{
    // A null result leaves the hint as it is. Keys 33, 35 and 36 have a hint only while the
    // pointer is up; key 34 has one in both states, and its wording follows calculator_mode.
    switch (key) {
    case 33: return down ? nullptr : "calculator_close";
    case 34:
        return fig->calculator_mode ? "calculator_select_display_algebraic" : "calculator_select_display_numerical";
    case 35: return down ? nullptr : "calculator_precision_minus";
    case 36: return down ? nullptr : "calculator_precision_plus";
    default: return nullptr;
    }
}

int32_t hover_calculator(Figure* fig, const Vec2* world, const Vec2* box)
{
    int32_t cursor = 1;
    Candidates c;
    // Outlines and interiors are asked for in one pick, so the inside of a calculator is found
    // without a second one.
    pick_under(fig, world, PICK_OUTLINES | PICK_INTERIORS, false, &c);
    for (int32_t i = 0; i < c.count; ++i) {
        // Buttons get a loop of their own before the calculators, so a button wins even when a
        // calculator precedes it in the candidates.
        if (button_usable(fig, c.items[i]) && shows_for_hover(fig, c.items[i])) {
            fig_set_object_highlight(c.items[i], fig, 1);
            return 7;
        }
    }
    for (int32_t i = 0; i < c.count; ++i) {
        FigObject* calc = c.items[i];
        if (!obj_is_calculator(calc))
            continue;
        WorldRect rect;
        HitPart part = {};
        // The key is looked up around box, while the candidates were picked at world. The key is
        // stored in the pointer state, which the cursor and hint choices below read.
        if (fig_pick_rect_around(&rect, fig, box) && obj_hit_part(&rect, calc, &part) == 1 &&
            part.part == kPartCalculatorKey)
            fig->pointer.calculatorKey = part.index1;
        fig_set_object_highlight(calc, fig, 1);
        cursor = 6;
        // Key 32 sets its hint whether or not the pointer is down; only the cursor changes, 13
        // when pressed and 12 when not. Other keys keep cursor 6.
        if (fig->pointer.calculatorKey == 32) {
            cursor = fig->pointer.down ? 13 : 12;
            fig_hint_set_kind(fig, "calculator_dragdrop_ready", calc->kind, 0);
        } else if (const char* key = calculator_key_hint(fig, fig->pointer.calculatorKey, fig->pointer.down)) {
            fig_hint_set_kind(fig, key, calc->kind, 0);
        }
        return cursor;
    }
    return cursor;
}

// ---- Text creation pass ------------------------------------------------------------------

// The kind each text creation tool makes (tools 27 to 31).
constexpr int32_t kTextToolKinds[] = {KIND_FREE_TEXT, KIND_FREE_NUMBER, KIND_FRACTION, KIND_SYMBOLIC_NUMBER,
                                      KIND_EXPRESSION};

// The label a click of the text tool would give the object under the
// pointer: a trial label tells whether it would be new (then it goes again
// at once) or is one that exists.
void hover_trial_label(Figure* fig, FigObject* const* items, int32_t count)
{
    FigObject* target = text_tool_label_target(fig, items, count);
    int is_new = 0;
    FigObject* label = target ? text_tool_label_of(fig, target, &is_new) : nullptr;
    if (!label)
        return;
    // The trial label has to go at once, or each pointer move over the target would leave another
    // label in the figure. The test before the last highlight relies on label being null after
    // this call.
    if (is_new)
        fig_delete_object(&label, fig);
    // The hint is set by kind, not by object, because the label it describes may just have been
    // deleted.
    fig_hint_set_kind(fig, "edit_x", KIND_LABEL, is_new ? 1 : 0);
    fig_set_object_highlight(target, fig, 1);
    if (label)
        fig_set_object_highlight(label, fig, 1);
}

int32_t hover_text_tool(Figure* fig, const Vec2* world)
{
    // Tool 27 takes entry 0 and tool 31 entry 4. The index is not checked here, so this function
    // may be called only for tools 27 to 31. The hint is a default that the branches below clear
    // or replace.
    fig_hint_set_kind(fig, "edit_x", kTextToolKinds[fig->current_tool - 27], 1);
    Candidates c;
    pick_under(fig, world, PICK_OUTLINES, false, &c);
    for (int32_t i = 0; i < c.count; ++i) {
        if (button_usable(fig, c.items[i]) && shows_for_hover(fig, c.items[i])) {
            fig_hint_clear(fig);
            return 7;
        }
    }
    // While a text is being edited, each path through this block returns, so other texts are not
    // offered for editing. Over the edited text itself the cursor is 11, over a number that can be
    // included 6, and elsewhere 1.
    if (fig_text_is_editing(fig)) {
        for (int32_t i = 0; i < c.count; ++i) {
            if (c.items[i] == fig->edit_text) {
                fig_hint_clear(fig);
                return 11;
            }
        }
        if (FigObject* number = text_tool_number_to_include(fig, world, c.items, c.count)) {
            fig_hint_set(fig, text_tool_include_key(fig), number, 0);
            fig_set_object_highlight(number, fig, 1);
            return 6;
        }
        fig_hint_clear(fig);
        return 1;
    }
    for (int32_t i = 0; i < c.count; ++i) {
        FigObject* text = c.items[i];
        if (!shows_for_hover(fig, text) || !text_is_editable(fig, text))
            continue;
        // The hint names the subject but the highlight goes to the text under the pointer. A text
        // without a subject is passed over, and the search goes on.
        FigObject* subject = text_tool_subject(fig, text);
        if (!subject)
            continue;
        fig_hint_set(fig, "edit_x", subject, 1);
        fig_set_object_highlight(text, fig, 1);
        return 11;
    }
    // Only the plain text tool tries a label; the number and expression tools keep the creation
    // hint set at the top.
    if (fig->current_tool == TOOL_CMD_TEXT)
        hover_trial_label(fig, c.items, c.count);
    return 10;
}

}  // namespace

// ---- Hint record -------------------------------------------------------------------------

int fig_hint_clear(Figure* fig)
{
    return fig_set_hint(fig, nullptr, nullptr);
}

int fig_hint_set_kind(Figure* fig, const char* key, int32_t kind, int32_t value)
{
    // Describes a kind where no object is at hand, so only the class and the value are filled in.
    // A missing key clears the current hint and reports failure.
    if (!fig || !key) {
        fig_hint_clear(fig);
        return 0;
    }
    if (!fig_set_hint(fig, key, nullptr))
        return 0;
    fig->hint->objectClass = hint_class_of_kind(kind);
    fig->hint->value = value;
    return 1;
}

int fig_hint_set(Figure* fig, const char* key, FigObject* obj, int32_t value)
{
    // The old hint goes first, so a call that fails or meets a blocked object does not leave the
    // hint of an earlier object on show.
    if (!fig_hint_clear(fig) || !key || !obj)
        return 0;
    // A blocked object is not an error: the call succeeds with an empty hint.
    if (fig_object_pick_blocked(obj, fig))
        return 1;
    FigObject* subject = obj;
    // Exactly one reference with a target lets the target stand in for the object. With two or
    // more there is no single object to name, so the hint describes the given object itself.
    if (tool_is(obj, TT_SHOWS_REFERENCE) && obj_reference_count(obj) == 1 &&
        obj_references(obj)[0].target)
        subject = obj_references(obj)[0].target;
    if (!fig_set_hint(fig, key, nullptr))
        return 0;
    fig->hint->value = value;
    if (!classify(fig, fig->hint, obj, subject)) {
        // classify may have filled in part of the record before it failed, so the hint is cleared
        // as a whole.
        fig_hint_clear(fig);
        return 0;
    }
    return 1;
}

int fig_hint_set_text(Figure* fig, const char* text)
{
    if (!fig || !fig->hint)
        return 0;
    // The copy is made before the old text is freed. A failed copy thus leaves the hint unchanged,
    // and the caller may even pass the present extraText. A null text removes it.
    char* copy = nullptr;
    if (text && !(copy = str_dup(text)))
        return 0;
    mem_free(fig->hint->extraText);
    fig->hint->extraText = copy;
    return 1;
}

int fig_hint_copy(Figure* fig, HoverHint* out)
{
    if (!fig || !out)
        return 0;
    if (fig->hint) {
        *out = *fig->hint;
        return 1;
    }
    *out = HoverHint{};
    // Without a hint the call still succeeds, and the roles must be set to -1 so that the empty
    // record does not read as role 0.
    clear_roles(out);
    return 1;
}

// ---- Predicates --------------------------------------------------------------------------

ToolPickPredicate tool_pick_predicate(int32_t command_id)
{
    // The range matches the predicate table. For a tool outside it, such as one without an entry,
    // tool_pick_accepts sees null and refuses each object.
    if (command_id < 1 || command_id > 36)
        return nullptr;
    return kPredicates[command_id - 1];
}

bool tool_pick_accepts(Figure* fig, FigObject* obj, int32_t modifiers)
{
    if (!fig || !obj)
        return false;
    ToolPickPredicate predicate = tool_pick_predicate(fig->current_tool);
    return predicate && predicate(fig, obj, modifiers);
}

bool fig_visible_for_hover(Figure* fig, FigObject* obj)
{
    if (!fig || !obj || (obj->state & STATE_GHOST))
        return false;
    if (!(obj->state & STATE_MASKED))
        return true;
    // From here on the object is masked. It counts only while the figure reveals masked objects,
    // and when permission bit 0x2 is set it must also pass obj_shows_text.
    if (!fig->revealed)
        return false;
    return !(fig->permissions & 0x2) || obj_shows_text(fig, obj);
}

// ---- Passes ------------------------------------------------------------------------------

int32_t tool_hover_pass(Figure* fig, int32_t modifiers, const Vec2* world, const Vec2* box)
{
    if (!fig || !world || !box)
        return 1;
    // The reference under the pointer is found again below.
    txt_clear_reference_marks(fig);
    // The tools are told apart by comparing command ids, so those of one group must stay next to
    // each other: a new id placed inside a range is sent to that range's pass.
    int32_t tool = fig->current_tool;
    if (tool == TOOL_CMD_CALCULATOR)
        return hover_calculator(fig, world, box);
    if (tool >= TOOL_CMD_TEXT && tool <= TOOL_CMD_FREE_VALUE_LAST)
        return hover_text_tool(fig, world);
    if ((tool >= TOOL_CMD_POINTER && tool <= TOOL_CMD_SELECT_SCORE)
        || (tool >= TOOL_CMD_SET_POINT_SHAPE && tool <= TOOL_CMD_SET_PEN_FILL_COLOR))
        return hover_pointer_family(fig, modifiers, world);
    // Other tools have no hover pass here and get cursor 1, the same value the passes start from
    // or give when nothing is found.
    return 1;
}

bool fig_hover_pick_suspended(Figure* fig)
{
    // pick_under asks this before each pick, so during a fast move the passes run without
    // candidates.
    return fig && fig->pointer.fastMove != 0;
}

int tool_refresh_hover(Figure* fig, int32_t modifiers)
{
    // With the pointer outside the view there is no position to replay, and the answer is 0.
    if (!fig || !fig->pointer.inView)
        return 0;
    PointerState& p = fig->pointer;
    // Replays the stored position through fig_pointer_move, so that hover follows a change in the
    // figure without a real move. The flag is raised for this one call only and must be lowered
    // afterwards. Negative modifiers mean the stored ones: -1 reuses p.modifiers, while 0 means no
    // modifier.
    p.refresh = 1;
    const int answer = fig_pointer_move(fig, modifiers < 0 ? p.modifiers : modifiers, p.x, p.y);
    p.refresh = 0;
    return answer;
}
