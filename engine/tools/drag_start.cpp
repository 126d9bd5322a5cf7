// The drag start: once per press it decides what the following moves drag
// and writes that decision into the figure's drag record.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/box_objects.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/drag_queries.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_rotation.h"
#include "kernel/figure_state.h"
#include "kernel/figure_traverse.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/screen.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"
#include "tools/seq_capture.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_family_table.h"
#include "tools/tool_hover.h"
#include "objects/button_kind.h"

namespace {

// Half the side of the hit square: hit_box() reaches this far to each side of the pointer.
constexpr double kHitBoxPixels = 5.0;
// A bit of the figure's permissions; when set, a pressed button cannot turn into a drag.
constexpr uint32_t kProfileNoButtonMove = 0x80;
// A longer gap between two pointer events keeps a pressed button from turning into a drag.
constexpr double kButtonMoveDelayMs = 1000.0;

// Hit parts as the kinds report them.
enum DragHitPart : int32_t {
    // The lowest code here and HIT_AXIS_GRADUATION, the highest, bound the range check in
    // takes_handle(). A handle code outside them would be refused there.
    HIT_LINE_END = 3,
    HIT_IMAGE_RESIZE = 14,
    HIT_TEXT_CORNER = 36,
    HIT_ZONE_EDGE = 37,
    HIT_LABEL_TEXT = 38,
    HIT_CALCULATOR_KEY = 47,
    HIT_SLIDER_THUMB = 51,
    HIT_QUESTION_FRAME = 52,
    HIT_QUESTION_ANSWER = 55,
    HIT_TABLE_FRAME = 56,
    HIT_TABLE_CELL = 59,
    HIT_TABLE_COLUMN_BORDER = 60,
    HIT_TABLE_ROW_BORDER = 61,
    HIT_CHART_FRAME = 62,
    HIT_AXIS_GRADUATION = 69,
};


// Part codes a solid pick reports for the dimension handles of each kind.
struct SolidHandle {
    int32_t part;
    bool (*is_kind)(const FigObject*);
    // When set, the pick must also report part_index 1; other sub-parts of the same solid are no
    // handle.
    bool needs_first_sub_part;
};
const SolidHandle kSolidHandles[] = {
    {17, obj_is_cylinder, true}, {20, obj_is_cone, false}, {24, obj_is_prism, true},
    {26, obj_is_pyramid, false}, {28, obj_is_sphere, true}, {30, obj_is_net, false},
};

// One press: the candidates under the pointer and what was chosen.
struct Press {
    Figure* fig;
    DragState* drag;
    // Owned by the press and freed at the end of fig_drag_start(). gather_selection() may swap in
    // another list in between.
    DragList cands;
    // Null means that no single object won, and the candidates decide together.
    FigObject* chosen;
    // Kept after the pick because later steps read its part code, part index and hit point.
    PickQuery query;
    // True when the outline pass hit something. Objects hit through their interior skip the choice
    // of a single object.
    bool first_mode_found;
};

bool is_template(const FigObject* obj)
{
    return obj && (obj->state & STATE_TEMPLATE);
}

bool is_selected(const FigObject* obj)
{
    return obj && (obj->state & STATE_SELECTED);
}

void list_clear(DragList* list)
{
    // Drops the entries without releasing the list, which can be filled again; drag_list_free() is
    // for lists that are done with.
    list->count = 0;
}

void list_remove_if(DragList* list, bool (*drop)(const FigObject*))
{
    // Packs the kept entries towards the front in place, so their order does not change.
    int32_t kept = 0;
    for (int32_t i = 0; i < list->count; ++i)
        if (!drop(list->items[i]))
            list->items[kept++] = list->items[i];
    list->count = kept;
}

// The leaves of the object's outermost composite, or the object itself.
void add_leaves(FigObject* obj, DragList* out)
{
    FigObject* owner = obj_get_outermost_owner(obj);
    if (!owner) {
        drag_list_add(out, obj);
        return;
    }
    // An explicit stack takes the place of recursion for nested composites. If it cannot grow, the
    // walk ends and the leaves found so far stay in the list.
    WorkStack<FigObject*> pending;
    if (!pending.push(owner))
        return;
    while (!pending.empty()) {
        int32_t count = 0;
        FigObject** members = obj_get_members(pending.pop(), &count);
        // Pushed last first, so that the leaves come out in member order.
        for (int32_t i = count - 1; i >= 0; --i) {
            // A composite without members has nothing to descend into, so it counts as a leaf
            // itself.
            if (obj_is_composite(members[i]) && obj_get_member_count(members[i]) > 0) {
                if (!pending.push(members[i]))
                    return;
            } else {
                drag_list_add(out, members[i]);
            }
        }
    }
}

bool pick_candidates(Press& p, const Vec2* world)
{
    FigObject** found = nullptr;
    int32_t count = 0;
    p.query = PickQuery{};
    p.query.point = world;
    p.query.mode = PICK_OUTLINES;
    p.query.ignore_provisional = 1;
    p.query.respect_visibility = 1;
    int picked = fig_pick_objects(p.fig, &p.query, &count, &found, 0);
    p.first_mode_found = picked && count > 0;
    // Interiors are searched when the outline pass worked but found nothing, so an outline under
    // the pointer wins over a filled shape. A failed first pick is not tried again.
    if (picked && count == 0) {
        // The first result is released before the second pick writes to the same pointer.
        mem_free_and_null(&found);
        p.query.mode = PICK_INTERIORS;
        picked = fig_pick_objects(p.fig, &p.query, &count, &found, 0);
    }
    if (!picked || !found) {
        mem_free(found);
        return false;
    }
    // Merging shortens the array in place, so the count must be read again afterwards. The array
    // itself is freed once its entries are in the candidate list.
    fig_drag_merge_coincident(found, &count);
    for (int32_t i = 0; i < count; ++i)
        drag_list_add(&p.cands, found[i]);
    mem_free(found);
    return p.cands.count > 0;
}

// A press on a template's point, or on a point built on a template, pulls
// out a copy of the template instead.
FigObject* template_of_candidates(const DragList& cands)
{
    for (int32_t i = 0; i < cands.count; ++i) {
        FigObject* c = cands.items[i];
        if (!obj_is_point(c))
            continue;
        // Parents are tried before dependents, and the first candidate point with a template on
        // either side decides.
        for (int32_t k = 0; k < c->parent_count; ++k)
            if (is_template(c->parents[k]))
                return c->parents[k];
        for (int32_t k = 0; k < c->dependent_count; ++k)
            if (is_template(c->dependents[k]))
                return c->dependents[k];
    }
    return nullptr;
}

bool is_three_point_axis(const FigObject* obj)
{
    return tool_is(obj, TT_THREE_POINT_AXIS);
}

// The free points of the uniform constructions the candidates belong to
// join them; the walk goes on over the points it adds, so it ends when no
// construction brings a new point.
void add_uniform_partners(Press& p)
{
    for (int32_t i = 0; i < p.cands.count; ++i) {
        FigObject* uniform = nullptr;
        if (!fig_find_uniform_descendant(p.cands.items[i], p.fig, &uniform) &&
            !fig_find_uniform_ancestor(p.cands.items[i], p.fig, &uniform))
            continue;
        for (int32_t k = 0; k < uniform->parent_count; ++k) {
            FigObject* parent = uniform->parents[k];
            // The membership test is what ends the outer loop: without it, the parents of one
            // construction would be appended again on each round.
            if (obj_point_coords(parent) && !drag_list_contains(&p.cands, parent))
                drag_list_add(&p.cands, parent);
        }
    }
}

bool is_text(const FigObject* obj)
{
    return obj_is_text(obj);
}

bool shares_press_with_texts(const FigObject* obj)
{
    return obj_is_text(obj) || obj_is_arc(obj) ||
           tool_is(obj, TT_SEGMENT | TT_TWO_POINT_VECTOR | TT_INTERSECTION_POINT);
}

bool is_fraction_zone_unit(FigObject* obj)
{
    FigObject* zone = obj_get_composite(obj);
    int32_t count = 0;
    FigObject** members = tool_is(zone, TT_FRACTION_ZONE) ? obj_get_members(zone, &count) : nullptr;
    // The count is checked before the index is used, so a zone with too few members gives false.
    return members && count > FRACTION_UNIT && members[FRACTION_UNIT] == obj;
}

void choose_solid_handle(Press& p)
{
    for (const SolidHandle& h : kSolidHandles) {
        if (p.query.part_code != h.part)
            continue;
        for (int32_t i = 0; i < p.cands.count; ++i) {
            FigObject* c = p.cands.items[i];
            if (!h.is_kind(c))
                continue;
            FigObject* size = obj_parent_at(c, 1);
            bool number = tool_is(size, TT_UNBUILT_NUMBER);
            // The parent at index 1 must be an unbuilt number, except for part 30, where this is
            // waived. A cylinder hit with part 17 and part_index 2 leaves the choice as it was.
            if ((h.part == 30 || number) && (!h.needs_first_sub_part || p.query.part_index == 1))
                p.chosen = c;
            // The first candidate of the matching kind settles the matter, even when its handle is
            // refused.
            return;
        }
    }
}

// The refinements of the chosen object; false when the press drags nothing.
bool refine_choice(Press& p)
{
    FigObject* chosen = p.chosen;
    // The press ends here for such an axis: run_press() returns with the lists still empty, so
    // later moves have nothing to drag.
    if (is_three_point_axis(chosen))
        return false;
    if (tool_is(chosen, TT_FREE_POINT))
        add_uniform_partners(p);
    bool text_rule = false;
    if (chosen && obj_is_text(chosen) && !is_selected(chosen)) {
        bool all_share = true, any_other = false;
        for (int32_t i = 0; i < p.cands.count; ++i) {
            all_share = all_share && shares_press_with_texts(p.cands.items[i]);
            any_other = any_other || !obj_is_text(p.cands.items[i]);
        }
        // An unselected text gives way to what lies under it. For a text over a segment, both
        // kinds share the press and one is no text, so the segment remains; with nothing but
        // texts, the text stays chosen.
        text_rule = all_share && any_other;
        if (text_rule) {
            list_remove_if(&p.cands, is_text);
            p.chosen = nullptr;
        }
    }
    // A chosen member stands for its outermost composite: candidates of other owners go, and the
    // choice is cleared so that the rest is handled as a group. The unit of a fraction zone is
    // exempt and stays chosen by itself.
    if (!text_rule && p.chosen && obj_get_composite(p.chosen) && !is_fraction_zone_unit(p.chosen)) {
        FigObject* outer = obj_get_outermost_owner(p.chosen);
        int32_t kept = 0;
        for (int32_t i = 0; i < p.cands.count; ++i)
            if (obj_get_outermost_owner(p.cands.items[i]) == outer)
                p.cands.items[kept++] = p.cands.items[i];
        p.cands.count = kept;
        p.chosen = nullptr;
    }
    // Comes last because it may choose an object again after the rules above have cleared the
    // choice.
    choose_solid_handle(p);
    return true;
}

bool group_drag_applies(const Press& p)
{
    if (fig_selected_count(p.fig) < 2)
        return false;
    // A selected choice is enough, whatever else lies under the pointer. Without one, the loop
    // below asks that no candidate be unselected or a template.
    if (p.chosen && is_selected(p.chosen) && !is_template(p.chosen))
        return true;
    // Needed because the loop below would accept an empty list.
    if (p.cands.count == 0)
        return false;
    for (int32_t i = 0; i < p.cands.count; ++i)
        if (!is_selected(p.cands.items[i]) || is_template(p.cands.items[i]))
            return false;
    return true;
}

void gather_selection(Press& p)
{
    DragList group = {};
    FigObject* chosen = p.chosen;
    for (FigObject* obj = p.fig->objects->first; obj; obj = obj->next) {
        if (!is_selected(obj))
            continue;
        FigObject* unit = obj;
        // A selected vertex that was not pressed stands for its polygon, so the whole shape moves
        // instead of one corner.
        if (tool_is(obj, TT_POLYGON_VERTEX) && obj != chosen && obj_parent_at(obj, 0))
            unit = obj->parents[0];
        add_leaves(unit, &group);
    }
    if (tool_is(chosen, TT_POLYGON_VERTEX) && is_selected(chosen)) {
        // With something already gathered, the polygon of the pressed vertex joins the group;
        // otherwise the vertex goes in alone.
        FigObject* polygon = obj_parent_at(chosen, 0);
        add_leaves(group.count > 0 && polygon ? polygon : chosen, &group);
    }
    drag_list_free(&p.cands);
    // The group's storage passes to the press, which is why the old list is freed first and the
    // local one is not.
    p.cands = group;
    if (p.cands.count == 1 && tool_is(chosen, TT_SLIDES)) {
        drag_list_add(&p.drag->moved, chosen);
        p.drag->dragChosen = 1;
        // The object is already in the moved list. With the candidates empty, run_press() will not
        // collect moved objects again.
        list_clear(&p.cands);
    }
}

// ---- Handles -------------------------------------------------------------------------------

bool shows_handles(Figure* fig, FigObject* obj)
{
    if (obj_has_line(obj) && obj_line_extent_enabled(obj))
        return true;
    if (tool_is(obj, TT_HAS_HANDLES | TT_AXIS))
        return true;
    return obj_is_text(obj) && obj_text_edit_allowed(-1, obj, fig);
}

// The square of 5 screen pixels around the pointer, or around the box
// point for a screen box in a 3D view.
WorldRect hit_box(const Press& p, FigObject* obj, bool* out_box_point)
{
    const bool box = p.fig->view_3d && obj_is_box_object(obj);
    const Vec2 at = box ? p.drag->pressBoxPoint : p.drag->pressPoint;
    // Pixels become world units: at 50 pixels per unit and zoom 2, 5 pixels are 0.05 units. The
    // horizontal scale serves both directions.
    const double half = kHitBoxPixels / (p.fig->px_per_unit_x * p.fig->zoom);
    if (out_box_point)
        *out_box_point = box;
    return WorldRect{at.x - half, at.y - half, at.x + half, at.y + half};
}

bool is_zone_or_note(const FigObject* obj)
{
    return tool_is(obj, TT_TEXT_BOX);
}

double axis_unit(FigObject* axis)
{
    // The steps start at 1, so an axis whose steps cannot be read still gets a usable unit.
    Vec2 steps = {1.0, 1.0};
    obj_get_coordsystem_grad_steps(axis, &steps);
    return obj_get_axis_index(axis) == 0 ? steps.x : steps.y;
}

// Sets the handle the hit part names; true when the handle takes the
// object. resize reports a handle that sequence recording refuses.
bool apply_handle(Press& p, FigObject* obj, const HitPart& hit, bool* resize)
{
    DragHandles& h = p.drag->handles;
    const bool edit_locked = fig_is_edit_locked(p.fig, obj) != 0;
    *resize = true;
    // The kind's own table row is asked first and can fill the handle record itself; the cases
    // below apply when it declines. Each case checks the kind as well as the part, since false
    // lets the search go on to the next candidate.
    const ToolFamilyOps* row = tool_ops(obj->kind);
    if (row && row->take_handle && row->take_handle(obj, hit, edit_locked, h, resize))
        return true;
    switch (hit.part) {
    case HIT_LINE_END:
        if (!obj_has_line(obj))
            return false;
        *resize = false;
        h.lineEnd = 1;
        h.lineEndIndex = hit.index1;
        return true;
    case HIT_IMAGE_RESIZE:
        if (!obj_is_media(obj))
            return false;
        h.imageResize = 1;
        h.imageHandle = hit.index1;
        return true;
    case HIT_TEXT_CORNER:
        // Only the start side of a free-flowing text carries the corner
        // handle; bars and answers keep the size their owner gives them.
        if (!is_zone_or_note(obj) &&
            (!obj_is_text(obj) || obj_is_fraction_member(obj) || obj_is_mcq_answer(obj) || hit.index1 != 1))
            return false;
        h.boxCorner = 1;
        h.boxCornerIndex = hit.index1;
        return true;
    case HIT_ZONE_EDGE:
        if (!is_zone_or_note(obj))
            return false;
        h.zoneEdge = 1;
        h.zoneEdgeIndex = hit.index1;
        return true;
    case HIT_CHART_FRAME:
        if (!obj_is_dataview(obj) || hit.index1 != kDragResizeCorner)
            return false;
        h.chartResize = 1;
        return true;
    case HIT_QUESTION_FRAME: {
        // The corner that resizes depends on the group's flag; a hit on another corner is no
        // handle.
        const int32_t corner = obj_get_mcq_flag(obj) ? 3 : kDragResizeCorner;
        if (!obj_is_mcq_group(obj) || hit.index1 != corner)
            return false;
        h.questionResize = 1;
        return true;
    }
    case HIT_TABLE_FRAME:
        if (!obj_is_cellarray(obj) || hit.index1 != kDragResizeCorner)
            return false;
        h.tableResize = 1;
        return true;
    case HIT_TABLE_COLUMN_BORDER:
    case HIT_TABLE_ROW_BORDER: {
        const bool column = hit.part == HIT_TABLE_COLUMN_BORDER;
        // The index that does not count must be zero. A column border hit at (0, 2) stores row -1
        // and column 2; a row border hit at (3, 0) stores row 3 and column -1.
        if (!obj_is_cellarray(obj) || (column ? hit.index1 != 0 || hit.index2 < 0 : hit.index2 != 0 || hit.index1 < 0))
            return false;
        h.tableBorder = 1;
        h.borderRow = column ? -1 : hit.index1;
        h.borderColumn = column ? hit.index2 : -1;
        return true;
    }
    case HIT_AXIS_GRADUATION:
        // Graduation 0 would give a start value of zero, so it cannot serve as a grip for scaling.
        if (!tool_is(obj, TT_AXIS) || hit.index1 == 0)
            return false;
        *resize = false;
        // A locked axis still takes the press, but no scale is set.
        if (!edit_locked) {
            h.axisScale = 1;
            // The grip's value on the axis: graduation 3 with a step of 0.5 starts at 1.5.
            h.axisStart = hit.index1 * axis_unit(obj);
        }
        return true;
    default:
        break;
    }
    return false;
}

// Sequence recording replays moves, not resizes: a recorded press never
// takes a resize handle.
void clear_resize_handles(DragHandles& h)
{
    // Line ends and axis scaling are absent because apply_handle() reports them as no resize. A
    // new resize handle needs its flag cleared here too.
    h.imageResize = 0;
    h.sliderResize = 0;
    h.questionResize = 0;
    h.tableResize = 0;
    h.chartResize = 0;
    h.gridEdge = 0;
    h.gridCorner = 0;
    h.boxCorner = 0;
    h.zoneEdge = 0;
    h.containerResize = 0;
    h.tableBorder = 0;
    h.borderRow = h.borderColumn = 0;
}

bool takes_handle(Press& p, FigObject* obj)
{
    if (!obj || !shows_handles(p.fig, obj) || fig_is_move_locked(p.fig, obj))
        return false;
    bool box_point = false;
    WorldRect box = hit_box(p, obj, &box_point);
    // An object with point coordinates has no handle of its own here, unless it is a box object
    // tested at the box point in a 3D view.
    if (!box_point && obj_point_coords(obj))
        return false;
    HitPart hit = {};
    if (!obj_hit_part(&box, obj, &hit) || hit.part < HIT_LINE_END || hit.part > HIT_AXIS_GRADUATION)
        return false;
    bool resize = false;
    if (!apply_handle(p, obj, hit, &resize))
        return false;
    if (resize && p.fig->sequence_recording) {
        // apply_handle() has already written the flags, so they are taken back. Returning false
        // lets the object be dragged as a whole.
        clear_resize_handles(p.drag->handles);
        return false;
    }
    return true;
}

// A facet of a net other than the net's current one is the handle that
// folds its face: the net is taken with the fold recorded.
FigObject* takes_net_fold(Press& p, FigObject* obj)
{
    FigObject* net = obj_is_facet(obj) && obj->parent_count == 1 ? obj->parents[0] : nullptr;
    const int32_t face = obj_facet_index(obj);
    int32_t leaf = 0;
    // The lock is read from the pressed facet, not from the net. The net's current facet is
    // refused because the fold is meant for another face.
    if (!obj_is_net(net) || fig_is_move_locked(p.fig, obj) || !obj_net_leaf_value(net, &leaf) || face == leaf)
        return nullptr;
    DragHandles& h = p.drag->handles;
    h.netFold = 1;
    h.netFacet = face;
    // Keeps the 3D point where the face was grabbed, taken from the pick that found it.
    for (int k = 0; k < 3; ++k)
        h.netGrab[k] = p.query.hit_point[k];
    return net;
}

FigObject* takes_any_handle(Press& p, FigObject* obj)
{
    // Folding comes before the ordinary handles, and the net is returned in place of the pressed
    // facet, so the net is what enters the moved list.
    if (FigObject* net = takes_net_fold(p, obj))
        return net;
    return takes_handle(p, obj) ? obj : nullptr;
}

bool search_handles(Press& p)
{
    // The chosen object gets the first try, then the others in list order without asking it twice.
    // The search stops at the first handle taken, so one object at most is added.
    FigObject* taken = p.chosen ? takes_any_handle(p, p.chosen) : nullptr;
    for (int32_t i = 0; !taken && i < p.cands.count; ++i)
        if (p.cands.items[i] != p.chosen)
            taken = takes_any_handle(p, p.cands.items[i]);
    if (taken)
        drag_list_add(&p.drag->moved, taken);
    return taken != nullptr;
}

// ---- Templates, pieces and rotation ---------------------------------------------------------

bool is_free_unlocked_point(Figure* fig, FigObject* obj)
{
    return tool_is(obj, TT_FREE_POINT) && !fig_is_move_locked(fig, obj);
}

bool is_piece(Figure* fig, FigObject* obj)
{
    if (!obj || is_template(obj) || fig_is_move_locked(fig, obj))
        return false;
    if (!(obj->state & (STATE_TANGRAM | STATE_BLOCK_PATTERN)) || obj->parent_count < 1)
        return false;
    // One corner that is locked or not free would stay behind and distort the shape, so a single
    // such parent rules the piece out.
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (!is_free_unlocked_point(fig, obj->parents[i]))
            return false;
    return true;
}

void choose_piece(Press& p)
{
    for (int32_t i = 0; i < p.cands.count; ++i) {
        FigObject* c = p.cands.items[i];
        // A prism stands for the shape at its parent index 0, and that shape is what gets dragged
        // as the piece.
        FigObject* shape = obj_is_prism(c) ? obj_parent_at(c, 0) : c;
        if (is_piece(p.fig, shape)) {
            drag_list_add(&p.drag->pieces, shape);
            return;
        }
    }
}

// Segments are tried first, then shapes whose handle is under the pointer,
// then the others.
bool rotation_pass_accepts(int pass, Press& p, FigObject* obj, const Vec2& centre)
{
    const bool segment = tool_is(obj, TT_SEGMENT);
    if (pass == 0)
        return segment;
    if (segment)
        return false;
    return pass == 2 || fig_rotation_handle_hit(obj, p.fig, &p.drag->pressPoint, &centre);
}

void choose_rotation(Press& p)
{
    // The passes form the outer loop, so a segment late in the list still wins over a shape before
    // it. The first match ends the search.
    for (int pass = 0; pass < 3; ++pass) {
        for (int32_t i = 0; i < p.cands.count; ++i) {
            FigObject* c = p.cands.items[i];
            Vec2 centre = {};
            if (!tool_object_rotatable(p.fig, c) || !fig_rotation_center(c, p.fig, &centre))
                continue;
            if (!rotation_pass_accepts(pass, p, c, centre))
                continue;
            DragList leaves = {};
            add_leaves(c, &leaves);
            // The parents are listed without regard to their kind; fig_drag_rotate() skips those
            // that are not free points.
            for (int32_t k = 0; k < leaves.count; ++k)
                for (int32_t j = 0; j < leaves.items[k]->parent_count; ++j)
                    drag_list_add(&p.drag->rotated, leaves.items[k]->parents[j]);
            drag_list_free(&leaves);
            p.drag->rotationCentre = centre;
            // Mode 1 records that the press was on the rotation handle. It is tested again here
            // because a segment is accepted without that test.
            p.drag->rotationMode = fig_rotation_handle_hit(c, p.fig, &p.drag->pressPoint, &centre) ? 1 : 0;
            return;
        }
    }
}

void settle_unchosen(Press& p)
{
    for (int32_t i = 0; i < p.cands.count; ++i) {
        if (is_template(p.cands.items[i])) {
            drag_list_add(&p.drag->templates, p.cands.items[i]);
            // A template is copied, not moved: with no candidates left, nothing is collected as
            // moved, and fig_drag_copy_template() later uses the templates list.
            list_clear(&p.cands);
            return;
        }
    }
    // Piece and rotation are settled independently, so one shape can be in both lists. The
    // candidates stay, and what moves is collected from them afterwards.
    choose_piece(p);
    choose_rotation(p);
}

void collect_moved(Press& p, bool line_check)
{
    DragList& moved = p.drag->moved;
    DragLineInfo info = {};
    // The first try passes a line record and the second passes null. A failed try may leave
    // entries behind, so the list is emptied before the second and again if that fails too.
    if (line_check && fig_drag_collect_moved(p.fig, 0, p.cands.count, p.cands.items, &moved, &info))
        return;
    list_clear(&moved);
    if (!fig_drag_collect_moved(p.fig, 0, p.cands.count, p.cands.items, &moved, nullptr))
        list_clear(&moved);
}

// ---- Press targets ---------------------------------------------------------------------------

FigObject* number_shown_by_label(FigObject* label)
{
    FigObject* number = nullptr;
    // The three lookups are tried in turn, and the first number found is used.
    if (!obj_label_number(label, &number) && !obj_macro_text_number(label, &number) &&
        !obj_label_last_number(label, &number))
        return nullptr;
    // A label with several references does not stand for one number, and a timer's number is left
    // out.
    if (obj_reference_count(label) != 1 || obj_is_timer_number(number))
        return nullptr;
    return number;
}

void press_button(Press& p, FigObject* button)
{
    Figure* fig = p.fig;
    if (!fig_button_clickable(button, fig))
        return;
    // With the pointer tool a selected button is dragged instead of pressed.
    // fig_drag_restart_on_button() relies on this: it selects the button first, so the restarted
    // drag does not press it again.
    if (fig->current_tool == TOOL_CMD_POINTER && is_selected(button))
        return;
    p.drag->handles.pressedButton = button;
    p.drag->handles.buttonPressed = 1;
    // A push button goes down with the press: its "onDown" runs now, its
    // "onUp" at the release.
    fig_fire_push_button(button, fig);
}

// Shift alone extends the table's selection from the corner that lies
// away from the pressed cell.
void press_table_cell(Press& p, FigObject* table, int32_t row, int32_t column)
{
    int32_t anchor_row = row, anchor_column = column;
    int32_t bounds[4] = {};
    if (p.fig->pointer.pressModifiers == POINTER_SHIFT && !obj_cellarray_selection_empty(table) &&
        obj_get_cellarray_selection(table, bounds)) {
        // With columns 2 to 4 selected, a press in column 1 anchors at 4 and one in column 5
        // anchors at 2. A press inside the selection also anchors at 2; rows follow the same rule.
        anchor_column = column < bounds[0] ? bounds[2] : bounds[0];
        anchor_row = row < bounds[1] ? bounds[3] : bounds[1];
    }
    // Column comes before row here, in both the anchor and the pressed cell.
    obj_set_cellarray_selection(table, anchor_column, anchor_row, column, row);
    obj_invalidate(table);
    DragHandles& h = p.drag->handles;
    h.tableSelection = table;
    // The anchor is stored and not the pressed cell, so later moves can extend the selection from
    // the same corner.
    h.tableRow = anchor_row;
    h.tableColumn = anchor_column;
}

bool answer_press_allowed(Press& p, FigObject* obj, const HitPart& hit)
{
    // Only answer parts 2 and 3 react to a press. A group must also be unlocked for editing, and
    // the two choosing tools must be off.
    if (hit.index1 != 2 && hit.index1 != 3)
        return false;
    if (obj_is_mcq(obj))
        return true;
    const int32_t tool = p.fig->current_tool;
    return obj_is_mcq_group(obj) && !fig_is_edit_locked(p.fig, obj) && tool != TOOL_CMD_VALUABLE_CHOOSE &&
           tool != TOOL_CMD_RESETABLE_CHOOSE;
}

void press_widget(Press& p, FigObject* obj)
{
    DragHandles& h = p.drag->handles;
    WorldRect box = hit_box(p, obj, nullptr);
    HitPart hit = {};
    // The hit is looked up again with this object's own box, because handles or the choice may
    // have been settled from another candidate.
    if (!obj_hit_part(&box, obj, &hit))
        return;
    switch (hit.part) {
    case HIT_ZONE_EDGE:
    case HIT_LABEL_TEXT:
        if (FigObject* number = obj_is_text(obj) ? number_shown_by_label(obj) : nullptr)
            h.numberByLabel = number;
        break;
    case HIT_CALCULATOR_KEY:
        if (obj_is_calculator(obj)) {
            h.calculatorKeyObject = obj;
            h.calculatorKey = hit.index1;
            h.calculatorKeyPressed = 1;
        }
        break;
    case HIT_SLIDER_THUMB:
        if (obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET) && hit.index1 == 1) {
            h.sliderThumbObject = obj;
            h.sliderThumb = 1;
            h.onSlider = 1;
        }
        break;
    case HIT_QUESTION_ANSWER:
        if (answer_press_allowed(p, obj, hit)) {
            h.answerObject = obj;
            h.answerPart = hit.index1;
            h.answerIndex = hit.index2;
            h.answerPressed = 1;
        }
        break;
    case HIT_TABLE_CELL:
        // Cell (0, 0) is refused, while (0, 2) and (3, 0) pass. Other tools than the pointer leave
        // the table's selection alone.
        if (obj_is_cellarray(obj) && p.fig->current_tool == TOOL_CMD_POINTER && hit.index1 >= 0 &&
            hit.index2 >= 0 && (hit.index1 != 0 || hit.index2 != 0))
            press_table_cell(p, obj, hit.index1, hit.index2);
        break;
    default:
        break;
    }
}

bool is_press_widget(const FigObject* obj)
{
    return obj_is_calculator(obj) || obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET) || obj_is_mcq(obj) || obj_is_mcq_group(obj) ||
           obj_is_cellarray(obj) || (obj_is_text(obj) && !tool_is(obj, TT_PLAIN_TEXT)) ||
           tool_is(obj, TT_CELL_TEXT | TT_LABEL);
}

// The three members of one fraction drag as the number it shows.
void press_fraction(Press& p)
{
    const DragList& moved = p.drag->moved;
    FigObject* fraction = moved.count == 3 ? obj_get_composite(moved.items[0]) : nullptr;
    int32_t count = 0;
    const bool single = obj_is_fraction(fraction) && !tool_is(fraction, TT_FRACTION_ZONE);
    FigObject** members = single ? obj_get_members(fraction, &count) : nullptr;
    if (!members || count != 3)
        return;
    // Membership is what counts, not order, so the three parts may come in a different order in
    // the moved list.
    for (int32_t i = 0; i < count; ++i)
        if (!drag_list_contains(&moved, members[i]))
            return;
    p.drag->handles.numberByLabel = members[FRACTION_BAR];
}

void find_press_targets(Press& p)
{
    const PointerState& ptr = p.fig->pointer;
    // Without a pressed button, with Control held or during a button drag, the press moves things
    // but triggers no widget.
    if (!ptr.button || (ptr.pressModifiers & POINTER_CONTROL) || p.drag->buttonDragged)
        return;
    DragList& moved = p.drag->moved;
    if (moved.count == 1) {
        FigObject* obj = moved.items[0];
        if (obj_is_button(obj))
            press_button(p, obj);
        if (tool_is(obj, TT_CELL_TEXT) && obj_parent_at(obj, 0)) {
            obj = obj->parents[0];
            // A cell text hands the press to its table, and the moved list is changed with it so
            // that both name the same object.
            moved.items[0] = obj;
        }
        if (is_press_widget(obj))
            press_widget(p, obj);
    }
    press_fraction(p);
}

void run_press(Press& p, const Vec2* world)
{
    if (!pick_candidates(p, world))
        return;
    p.drag->objectDrag = 1;
    if (FigObject* tmpl = template_of_candidates(p.cands)) {
        // The template replaces the other candidates, so nothing else under the pointer can win
        // against it.
        list_clear(&p.cands);
        drag_list_add(&p.cands, tmpl);
    }
    seq_note_moved_objects(p.fig, p.cands.items, p.cands.count);
    if (p.first_mode_found) {
        p.chosen = fig_drag_choose_object(p.fig, p.cands.items, p.cands.count);
        if (!refine_choice(p))
            return;
    }
    bool group = group_drag_applies(p);
    if (group) {
        // A group drag skips the handles, so a press on a selected object's handle moves the whole
        // selection.
        gather_selection(p);
    } else if (!search_handles(p)) {
        if (p.chosen) {
            drag_list_add(&p.drag->moved, p.chosen);
            p.drag->dragChosen = 1;
            // The notes taken above listed the candidates; now that one object has won, they are
            // rewritten to name it alone.
            seq_clear_moved_objects(p.fig);
            seq_note_moved_objects(p.fig, &p.chosen, 1);
        } else if (p.cands.count > 0) {
            settle_unchosen(p);
        }
    }
    // Runs when no handle or choice has filled the list. A group skips the line check.
    if (p.drag->moved.count == 0 && p.cands.count > 0)
        collect_moved(p, !group);
    // Comes last because it reads the finished moved list, and may replace its entry.
    find_press_targets(p);
}

}  // namespace

int fig_drag_reset(Figure* fig)
{
    DragState* drag = fig_drag_state(fig);
    if (!drag)
        return 0;
    // The lists and the piece cache are released before the record is overwritten, since the fresh
    // record would lose their pointers.
    drag_list_free(&drag->moved);
    drag_list_free(&drag->rotated);
    drag_list_free(&drag->templates);
    drag_list_free(&drag->pieces);
    fig_drag_release_piece_cache(fig);
    fig_drag_clear_feedback(fig);
    *drag = DragState{};
    return 1;
}

int fig_drag_start(Figure* fig, const Vec2* world)
{
    // The reset comes first, so a call without a point still ends the previous drag before it
    // returns 0.
    if (!fig_drag_reset(fig) || !world || !fig->objects)
        return 0;
    Press p = {};
    p.fig = fig;
    p.drag = fig->drag;
    DragState& d = *p.drag;
    // The press point is also the reference for rotation angles and the base for piece moves.
    d.pressPoint = d.lastPoint = d.pieceBase = d.rotationRef = *world;
    Vec2 box = *world;
    // In a 3D view screen boxes are measured in their own coordinates, so the press is kept in
    // both forms.
    if (fig->view_3d)
        fig_project_point(&box, fig);
    d.pressBoxPoint = d.lastBoxPoint = box;
    run_press(p, world);
    drag_list_free(&p.cands);
    fig_drag_normalize_lists(fig);
    // A press on empty ground also returns 1; the empty lists show that nothing is dragged.
    return 1;
}

int fig_drag_clear_feedback(Figure* fig)
{
    if (!fig_clear_feedback(fig))
        return 0;
    // The same values as in reset_feedback_style() in drag_rotate.cpp; a change here belongs there
    // too.
    DrawStyle& s = fig->feedback_style;
    s = DrawStyle{};
    s.pointshape = 1;
    s.arrowshape = 2;
    s.pencolor[0] = s.pencolor[1] = s.pencolor[2] = 0.5;
    s.pencolor[3] = 1.0;
    s.pensize = 1.0;
    s.fillcolor[0] = s.fillcolor[1] = s.fillcolor[2] = 0.7;
    s.fillcolor[3] = 1.0;
    return 1;
}

int fig_drag_add_segment(const FeedbackSegment* segment, Figure* fig)
{
    return fig_add_feedback_segment(segment, fig);
}

int fig_drag_add_label(const FeedbackLabel* label, Figure* fig)
{
    if (!label || !fig || fig->feedback.label_count >= FEEDBACK_MAX_LABELS)
        return 0;
    char* text = nullptr;
    // The text is copied before the slot is claimed, so a failed copy leaves the label list as it
    // was.
    if (label->text && !(text = str_dup(label->text)))
        return 0;
    FeedbackLabel& slot = fig->feedback.labels[fig->feedback.label_count++];
    slot = *label;
    // The assignment above took over the caller's pointer; this puts the slot's own copy in its
    // place, or null if there was no text.
    slot.text = text;
    return 1;
}

int fig_drag_animation_arrow(Figure* fig, int32_t modifiers, const Vec2* world)
{
    DragState* drag = fig && world ? fig->drag : nullptr;
    if (!drag || drag->moved.count != 1)
        return 0;
    FigObject* obj = drag->moved.items[0];
    Vec2 from = {};
    // Nothing is drawn when the tool refuses the object or it has no point to start from.
    if (!tool_pick_accepts(fig, obj, modifiers) || !obj_get_point(obj, &from))
        return 0;
    // The segment's second end carries the style's arrow head.
    FeedbackSegment arrow = {from, *world, 0, 1};
    if (!fig_add_feedback_segment(&arrow, fig))
        return 0;
    FigFeedback& f = fig->feedback;
    // A dot marks the pointer end if there is room; without it the arrow still stands.
    if (f.point_count < FEEDBACK_MAX_POINTS)
        f.points[f.point_count++] = FeedbackPoint{world->x, world->y, 0};
    fig->feedback_style.pensize = 2.0;
    fig->feedback_style.pencolor[0] = 0.5;
    fig->feedback_style.pencolor[1] = 0.75;
    fig->feedback_style.pencolor[2] = 1.0;
    fig->feedback_style.pencolor[3] = 1.0;
    fig_set_object_highlight(obj, fig, 1);
    return 1;
}

int fig_drag_restart_on_button(Figure* fig, FigObject* button, Vec2* world)
{
    if (!fig || !world)
        return 0;
    Vec2 point = *world;
    if (obj_is_box_object(button) && fig->view_3d)
        fig_project_point(&point, fig);
    Vec2 centre = {};
    double width = 0.0, height = 0.0, scale = 1.0;
    if (!obj_get_button_position(button, &centre) || !obj_get_button_size(button, &width, &height) ||
        !obj_get_button_scale(button, &scale))
        return 0;
    const double half_w = width * scale / 2.0, half_h = height * scale / 2.0;
    // The pointer may have left the button already, so the point is pulled back onto it before
    // picking. With centre 4, width 2 and scale 1.5 the range is 2.5 to 5.5, and x = 7 becomes
    // 5.5. The caller gets the new point as well.
    point.x = std::fmin(std::fmax(point.x, centre.x - half_w), centre.x + half_w);
    point.y = std::fmin(std::fmax(point.y, centre.y - half_h), centre.y + half_h);
    fig_select_all(fig, 0, 0);
    // Once selected, the button is dragged by the new press instead of being pressed again.
    fig_select_object(fig, button, 1);
    *world = point;
    return fig_drag_start(fig, &point);
}

int fig_drag_pressed_button(Figure* fig, Vec2* world)
{
    DragState* drag = fig && world ? fig->drag : nullptr;
    if (!drag)
        return 0;
    const PointerState& p = fig->pointer;
    FigObject* button = drag->handles.pressedButton;
    // Applies while the pointer is down on a pressed button and before the drag has moved
    // anything; a locked button stays a plain press.
    if (fig->current_tool != TOOL_CMD_POINTER || !p.down || !button || !drag->handles.buttonPressed ||
        !drag->objectDrag || drag->dragMoved || fig_is_move_locked(fig, button))
        return 0;
    // The pointer must have moved, and soon enough: a gap of 300 ms between events lets the drag
    // begin, one of 1200 ms does not.
    if ((fig->permissions & kProfileNoButtonMove) || fig->sequence_recording || !p.moved ||
        p.eventTime - p.previousEventTime > kButtonMoveDelayMs)
        return 0;
    if (!fig_drag_restart_on_button(fig, button, world))
        return 0;
    // The restarted drag moves the button; its press no longer triggers it.
    drag = fig->drag;
    // These fields are set after the restart because fig_drag_start() resets the whole record and
    // would wipe them.
    drag->handles.pressedButton = nullptr;
    drag->handles.buttonPressed = 0;
    drag->handles.buttonDragObject = button;
    drag->buttonDragged = 1;
    fig_fire_push_button(button, fig);
    return 1;
}

bool fig_drag_moves_edited_text(Figure* fig)
{
    FigObject* edited = fig ? fig->edit_text : nullptr;
    DragState* drag = fig ? fig->drag : nullptr;
    if (!edited || !drag)
        return false;
    const DragList& moved = drag->moved;
    // Pulling the corner of a lone free text, or resizing a question, changes the size and does
    // not count as moving the text.
    const bool free_text_corner =
        drag->handles.boxCorner && moved.count == 1 && tool_is(moved.items[0], TT_FREE_TEXT);
    if (free_text_corner || drag->handles.questionResize)
        return false;
    for (int32_t i = 0; i < moved.count; ++i)
        if (moved.items[i] == edited || obj_composite_holds(moved.items[i], edited))
            return true;
    return false;
}
