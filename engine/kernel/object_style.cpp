/*
 * Works out the style an object is drawn with and stores a changed style back. Reading starts from
 * the stored style, then a chain of helpers sets and clears bits in one shared flags word, using
 * the figure's tool, pointer and per-object state. The order of the chain matters, because later
 * helpers read or remove what earlier ones set. Writing stores the style on the object and then
 * calls itself for a polygon's edges and a composite's members, so that one change reaches the
 * parts drawn with it.
 */
#include "kernel/figure_tool_questions.h"
#include "kernel/object_style.h"

#include "kernel/accessors.h"
#include "kernel/family_services.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"

namespace {

// Tools whose rules decide which state marks are drawn.
enum StyleTool : int32_t {
    TOOL_DELETE = 3,
    TOOL_DELETE_UNLOCKED = 4,
    TOOL_MASK = 17,
    TOOL_MASK_UNLOCKED = 18,
    TOOL_LOCK_MOVE = 19,
    TOOL_LOCK_EDIT = 20,
    TOOL_ANIMATE = 21,
    TOOL_BLOCK_PATTERN = 22,
    TOOL_TANGRAM = 23,
    TOOL_TEMPLATE = 24,
    TOOL_FREEZE_TIMER = 25,
    TOOL_SELECT_SCORE = 26,
    TOOL_MACRO_INSTANTIATION = 137,
};

// Values of boxframe; an object that is neither note nor text zone keeps what the reset left
// there.
enum { BOXFRAME_NOTE = 1, BOXFRAME_TEXT_ZONE = 2 };

// Composites nest; a damaged figure could make membership loop.
enum { LEAF_DEPTH_LIMIT = 32 };

// A false condition leaves the bit as it is, so one bit can be given from several sources without
// a later one undoing an earlier.
void flag_if(DrawStyle* out, bool on, uint32_t bit)
{
    if (on)
        out->flags |= bit;
}

// The object's own style (the defaults while it has none); a table cell
// draws with its table's, unfilled.
void copy_own_style(FigObject* obj, DrawStyle* out)
{
    // This is the stored part of out itself, so writing through it fills the result directly.
    ObjectStyle* style = drawstyle_object_style(out);
    FigObject* table = obj_is_cell_text(obj) ? obj_parent_at(obj, 0) : nullptr;
    // A cell text without a parent falls back to its own style and then keeps its fill.
    obj_get_style(table ? table : obj, style);
    if (table)
        style->filled = 0;
}

void add_state_bits(Figure* fig, FigObject* obj, DrawStyle* out)
{
    flag_if(out, obj_is_selected(fig, obj), STYLE_FLAG_SELECTED);
    flag_if(out, fig_object_is_hidden(fig, obj), STYLE_FLAG_HIDDEN);
    flag_if(out, obj_is_animated(fig, obj), STYLE_FLAG_ANIMATED);
    flag_if(out, obj_is_movelocked(fig, obj), STYLE_FLAG_MOVE_LOCK);
    flag_if(out, obj_is_editlocked(fig, obj), STYLE_FLAG_EDIT_LOCK);
    flag_if(out, obj_is_highlighted(fig, obj), STYLE_FLAG_HIGHLIGHT);
    flag_if(out, obj_is_template(fig, obj), STYLE_FLAG_TEMPLATE);
    flag_if(out, obj_is_tangram(fig, obj), STYLE_FLAG_TANGRAM);
    flag_if(out, obj_is_blockpattern(fig, obj), STYLE_FLAG_BLOCK_PATTERN);
    flag_if(out, obj_is_valued(fig, obj), STYLE_FLAG_VALUED);
    flag_if(out, obj_is_designated(fig, obj), STYLE_FLAG_DESIGNATED);
    flag_if(out, obj_is_score(fig, obj), STYLE_FLAG_SCORE);
    // An object may have no view state yet. The two values are written together with their flags,
    // so a reader has to test the flag before using the value.
    const ObjectState* view = obj->details->view_state;
    if (view && view->draw_value1_on) {
        out->flags |= STYLE_FLAG_PULSE;
        out->pulse_value = view->draw_value1;
    }
    if (view && view->draw_value2_on) {
        out->flags |= STYLE_FLAG_ANIMATION;
        out->animation_value = view->draw_value2;
    }
}

void add_timer_label_bits(Figure* fig, FigObject* obj, DrawStyle* out)
{
    FigObject* number = nullptr;
    // The bits go on the label, but the frozen state is asked of the number it shows.
    if (!obj_label_number(obj, &number) || !obj_is_timer_number(number))
        return;
    out->flags |= STYLE_FLAG_TIMER_LABEL;
    flag_if(out, obj_is_timer_frozen(fig, number), STYLE_FLAG_TIMER_FROZEN);
}

// The mark that the state tools 22 to 25 edit is shown as the highlight.
void add_tool_highlight(Figure* fig, DrawStyle* out)
{
    if (out->flags & STYLE_FLAG_HIGHLIGHT)
        return;
    // One bit is picked by tool and compared with what is already in flags, so this has to run
    // after the state and timer bits. With tool 23 an object marked as tangram gains the highlight
    // and keeps the tangram bit. Bits that add_kind_bits takes from a prism's base come later and
    // do not count here.
    uint32_t shown = 0;
    switch (fig->current_tool) {
    case TOOL_BLOCK_PATTERN: shown = STYLE_FLAG_BLOCK_PATTERN; break;
    case TOOL_TANGRAM: shown = STYLE_FLAG_TANGRAM; break;
    case TOOL_TEMPLATE: shown = STYLE_FLAG_TEMPLATE; break;
    case TOOL_FREEZE_TIMER: shown = STYLE_FLAG_TIMER_FROZEN; break;
    default: return;
    }
    flag_if(out, (out->flags & shown) != 0, STYLE_FLAG_HIGHLIGHT);
}

void add_kind_bits(Figure* fig, FigObject* obj, DrawStyle* out)
{
    // A prism also shows the marks of the object it stands on, its first parent, in addition to
    // its own.
    if (obj_is_prism(obj) && !obj_is_macro_instance(obj)) {
        FigObject* base = obj_parent_at(obj, 0);
        flag_if(out, base && obj_is_tangram(fig, base), STYLE_FLAG_TANGRAM);
        flag_if(out, base && obj_is_blockpattern(fig, base), STYLE_FLAG_BLOCK_PATTERN);
    }
    flag_if(out, obj_is_text(obj) && obj_text_is_fixed(obj), STYLE_FLAG_FIXED_TEXT);
    if (obj_is_text_zone(obj)) {
        out->flags |= STYLE_FLAG_TEXT_ZONE;
        out->boxframe = BOXFRAME_TEXT_ZONE;
    } else if (obj_is_text_note(obj)) {
        out->boxframe = BOXFRAME_NOTE;
    } else if (obj_is_cell_text(obj)) {
        out->flags |= STYLE_FLAG_CELL;
        // Takes back bits set earlier, the selected one by add_state_bits and the fixed one just
        // above, so this must follow both.
        out->flags &= ~(STYLE_FLAG_FIXED_TEXT | STYLE_FLAG_SELECTED);
    }
}

// A button shows pressed in its own pressed state, and so do the buttons of
// the macro being instantiated and of the sequence being played.
void add_pressed_bit(Figure* fig, FigObject* obj, DrawStyle* out)
{
    // The service may be absent; then the state below decides alone.
    if (kFamilyServices.button && kFamilyServices.button->pressed(obj)) {
        out->flags |= STYLE_FLAG_PRESSED;
        return;
    }
    FigObject* owner = obj_parent_at(obj, 0);
    if (!owner)
        return;
    // The chosen macro is not enough by itself: the instantiation tool must be current as well.
    if (obj_is_macro_button(obj))
        flag_if(out, fig->current_tool == TOOL_MACRO_INSTANTIATION && owner == fig->chosen_macro, STYLE_FLAG_PRESSED);
    else if (obj_is_sequence_button(obj))
        flag_if(out, owner == fig->active_sequence, STYLE_FLAG_PRESSED);
}

// A vertex is dragged through its polygon, which must be free to move.
bool kind_takes_drag_hint(FigObject* obj)
{
    if (obj_kind_has(obj, TRAIT_DRAGGED))
        return true;
    if (!obj_is_polygon_vertex(obj))
        return false;
    FigObject* polygon = obj_parent_at(obj, 0);
    // A vertex of a polygon that is itself built from other objects gets no hint.
    return obj_is_polygon(polygon) && !obj_kind_has(polygon, TRAIT_BUILT);
}

// Only while the pointer rests in the view: no press and no drag under way.
bool pointer_allows_drag_hint(const Figure* fig)
{
    return fig->pointer.inView && !fig->pointer.down && !fig->pointer.moved;
}

void add_drag_hint(Figure* fig, FigObject* obj, DrawStyle* out)
{
    // The figure-wide conditions come first, so outside the pointer tool no lock or kind is looked
    // up. The bit must be set before reveal_hidden, which reads it.
    if (fig->drag_hints && fig->current_tool == TOOL_CMD_POINTER && pointer_allows_drag_hint(fig) &&
        !fig_is_move_locked(fig, obj) && kind_takes_drag_hint(obj))
        out->flags |= STYLE_FLAG_DRAGGABLE;
}

void add_construction_bits(Figure* fig, FigObject* obj, DrawStyle* out)
{
    if (!fig_tool_is_running(fig))
        return;
    bool involved = fig_tool_involves(fig, obj, 0);
    // An object that stands for a system counts as involved when the tool uses the system, its
    // first parent.
    if (!involved && obj_kind_has(obj, TRAIT_STANDS_FOR_SYSTEM)) {
        FigObject* system = obj_parent_at(obj, 0);
        involved = system && fig_tool_involves(fig, system, 0);
    }
    flag_if(out, involved, STYLE_FLAG_INVOLVED);
    flag_if(out, fig_tool_holds_provisional(fig, obj), STYLE_FLAG_PROVISIONAL);
}

// A hidden object the figure reveals is drawn as such, or as visible when
// the pointer could drag it; the lock tools show it plainly.
void reveal_hidden(Figure* fig, DrawStyle* out)
{
    if (!fig->revealed || !(out->flags & STYLE_FLAG_HIDDEN))
        return;
    // The mask tools leave the hidden bit alone. Otherwise an object that cannot be dragged ends
    // with both the hidden and the revealed bit, so drawing code may meet the two together. The
    // draggable case arises with the pointer tool, since no other tool gets that hint.
    int32_t tool = fig->current_tool;
    if (tool == TOOL_LOCK_MOVE || tool == TOOL_LOCK_EDIT)
        out->flags &= ~STYLE_FLAG_HIDDEN;
    else if (tool == TOOL_MASK || tool == TOOL_MASK_UNLOCKED)
        return;
    else if (out->flags & STYLE_FLAG_DRAGGABLE)
        out->flags &= ~(STYLE_FLAG_HIDDEN | STYLE_FLAG_REVEALED);
    else
        out->flags |= STYLE_FLAG_REVEALED;
}

// Each mark shows only while the tool that edits it is current.
void filter_by_tool(Figure* fig, FigObject* obj, DrawStyle* out)
{
    int32_t tool = fig->current_tool;
    // Selection is asked of the figure again rather than read from flags, because a cell text has
    // already lost its selected bit.
    flag_if(out, tool_is_choose_command(tool) && obj_is_selected(fig, obj), STYLE_FLAG_PROVISIONAL);
    // Bits are gathered and removed in one step at the end. With tool 19, for example, the move
    // lock stays while the selected, designated, edit lock, animated and score bits go. Bits not
    // named here, such as the highlight, pass through.
    uint32_t cleared = 0;
    if (tool != TOOL_CMD_POINTER && tool != TOOL_DELETE && tool != TOOL_DELETE_UNLOCKED)
        cleared |= STYLE_FLAG_SELECTED | STYLE_FLAG_DESIGNATED;
    if (tool != TOOL_LOCK_MOVE)
        cleared |= STYLE_FLAG_MOVE_LOCK;
    if (tool != TOOL_LOCK_EDIT)
        cleared |= STYLE_FLAG_EDIT_LOCK;
    if (tool != TOOL_ANIMATE)
        cleared |= STYLE_FLAG_ANIMATED;
    if (tool != TOOL_SELECT_SCORE)
        cleared |= STYLE_FLAG_SCORE;
    // For these kinds the hidden mark survives under tool 17 but not under its unlocked partner
    // 18.
    if (obj_kind_has(obj, TRAIT_HIDES_LINES) && tool != TOOL_MASK)
        cleared |= STYLE_FLAG_HIDDEN;
    out->flags &= ~cleared;
}

// Calls visit on each member of the composite that is no composite itself,
// members of nested composites included.
template <typename Visit>
void for_each_leaf(FigObject* composite, int depth, Visit&& visit)
{
    // Zero at the start makes the loop empty when no members are reported.
    int32_t count = 0;
    FigObject** members = obj_get_members(composite, &count);
    for (int32_t i = 0; i < count; ++i) {
        FigObject* member = members[i];
        if (!member || member == composite)
            continue;
        // The first call has depth 0, so composites are opened down to depth 32 and one found
        // there is passed over. A longer loop of membership therefore ends too, though its leaves
        // may be visited more than once.
        if (!obj_is_composite(member))
            visit(member);
        else if (depth < LEAF_DEPTH_LIMIT)
            for_each_leaf(member, depth + 1, visit);
    }
}

const uint32_t kFillBits = STYLE_ATTR_FILLED | STYLE_ATTR_FILLCOLOR;

// A composite that switches its fill hands it to the members whose kinds
// take one: the colour to those with a fill colour, the switch to those
// that can be filled.
void spread_to_members(Figure* fig, const DrawStyle* style, FigObject* composite)
{
    // The composite's own style is already stored at this point. Without a fill switch, or with an
    // edit lock on the composite, the members stay as they are.
    uint32_t mask = obj_style_attribute_mask(composite);
    if (!(mask & STYLE_ATTR_FILLED) || fig_is_edit_locked(fig, composite))
        return;
    for_each_leaf(composite, 0, [&](FigObject* leaf) {
        uint32_t own = obj_style_attribute_mask(leaf);
        if (!(own & kFillBits))
            return;
        // Starting from the leaf's stored style keeps its pen and other attributes. A leaf that
        // takes a fill colour but no switch gets the new colour and keeps its own filled value.
        DrawStyle member;
        drawstyle_init(&member);
        obj_get_style(leaf, drawstyle_object_style(&member));
        if (own & STYLE_ATTR_FILLCOLOR)
            color_copy(style->fillcolor, member.fillcolor);
        if (own & STYLE_ATTR_FILLED)
            member.filled = style->filled;
        // Going through the figure's setter lets a polygon among the leaves pass the style on to
        // its edges.
        fig_set_object_style(fig, &member, leaf);
    });
}

// A polygon's edges draw with its pen, never filled.
void spread_to_edges(Figure* fig, const DrawStyle* style, FigObject* polygon)
{
    // A copy is changed because the caller's style is still in use.
    DrawStyle edge_style;
    drawstyle_init_copy(&edge_style, style);
    edge_style.filled = 0;
    for (int32_t i = 0; i < polygon->dependent_count; ++i) {
        // Other objects can depend on the polygon as well, so each dependent is tested before it
        // is restyled.
        FigObject* dependent = polygon->dependents[i];
        if (obj_is_edge(dependent))
            fig_set_object_style(fig, &edge_style, dependent);
    }
}

}  // namespace

int fig_get_object_style(DrawStyle* out, Figure* fig, FigObject* obj)
{
    // Resetting before the checks means that a call that fails for want of a figure or object
    // still leaves a reset style in out.
    drawstyle_reset(out);
    if (!out || !fig || !obj)
        return 0;
    copy_own_style(obj, out);
    add_state_bits(fig, obj, out);
    add_timer_label_bits(fig, obj, out);
    add_tool_highlight(fig, out);
    add_kind_bits(fig, obj, out);
    add_pressed_bit(fig, obj, out);
    add_drag_hint(fig, obj, out);
    add_construction_bits(fig, obj, out);
    // Runs once the hidden and draggable bits are known and before the filter, which may drop the
    // hidden bit.
    reveal_hidden(fig, out);
    filter_by_tool(fig, obj, out);
    return 1;
}

int fig_set_object_style(Figure* fig, const DrawStyle* style, FigObject* obj)
{
    if (!fig || !style || !obj)
        return 0;
    // Nothing is spread unless the object itself took the style. The results for edges and members
    // are not passed back, so 1 speaks for this object alone.
    if (obj_set_style(obj, drawstyle_object_style(style)) != 1)
        return 0;
    if (obj_is_polygon(obj))
        spread_to_edges(fig, style, obj);
    if (obj_is_composite(obj))
        spread_to_members(fig, style, obj);
    return 1;
}

bool fig_style_attribute_mask(Figure* fig, uint32_t* out_mask, FigObject* obj)
{
    if (out_mask)
        *out_mask = 0;
    if (!fig || !out_mask || !obj)
        return false;
    // A locked object gives true with a mask of 0, meaning that nothing may be changed, while
    // false means that an argument was missing.
    if (!fig_is_edit_locked(fig, obj))
        *out_mask = obj_style_attribute_mask(obj);
    return true;
}
