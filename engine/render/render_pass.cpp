/*
 * Draws one pass over a figure, with the flags of the pass choosing which objects, marks and hints
 * come out. The entry point copies flags and area into a RenderContext, walks the objects in draw
 * order, then adds pointer feedback, instrument marks and the replayed pointer on top. An object
 * not replayed from the render cache is tested for visibility, has its text laid out, and emits
 * its geometry to render_emit_object. A calculator is only noted in the context during the walk
 * and drawn after it. The style rules work on flag bits and must keep their order, since later
 * steps read or clear bits set earlier.
 */
#include "render/render_pass.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/grid.h"
#include "kernel/object.h"
#include "kernel/object_roles.h"
#include "kernel/object_style.h"
#include "kernel/style.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"
#include "render/draw_slots.h"
#include "render/instrument_keys.h"
#include "render/render_cache.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/text_draw.h"
#include "objects/button_kind.h"
#include "objects/figure_texts.h"
#include "objects/slider_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "objects/calculator_kind.h"

namespace {

// The size of a feedback label that gives none.
constexpr double kFeedbackLabelSize = 18.0;

// ---- Object tests --------------------------------------------------------------------------

// The appearing and blinking phases are what the animations drive in the
// view state; either one set means an animation is running on the object.
bool animation_active(FigObject* obj)
{
    // The details must exist, but the view state may be null, which counts as no animation.
    const ObjectState* state = obj->details->view_state;
    return state && (state->draw_value1_on || state->draw_value2_on);
}

bool is_hidden(Figure* fig, FigObject* obj)
{
    return fig_object_is_hidden(fig, obj) != 0;
}

bool shown_to_viewer(Figure* fig, FigObject* obj)
{
    // Only a hidden object needs the rest: it shows when the figure is revealed, and under
    // permission 0x2 only if it also shows text.
    if (!is_hidden(fig, obj))
        return true;
    // The translator profile (permission 0x2) reveals texts only.
    return fig->revealed && (!(fig->permissions & 0x2) || obj_shows_text(fig, obj));
}

// Exceptions that draw a hidden object although the viewer is not entitled to it by
// shown_to_viewer.
bool hidden_object_drawn(Figure* fig, FigObject* obj)
{
    // A designated or animated object has to stay on the page while that lasts, whatever the tool.
    if ((obj->state & STATE_DESIGNATED) || animation_active(obj))
        return true;
    if (fig->current_tool == TOOL_CMD_MASK)
        return true;
    // The unlocked variant of the mask tool brings back only objects that are not edit locked; the
    // plain one above brings back all of them.
    return fig->current_tool == TOOL_CMD_MASK_UNLOCKED && !fig_is_edit_locked(fig, obj);
}

bool hides_members(FigObject* holder)
{
    // Both the family row and its hook may be null, and either case means the members stay
    // visible.
    const RenderFamilyOps* row = render_family_ops(holder->kind);
    return row && row->hides_members && row->hides_members(holder);
}

// Searches upwards from the object through all its parents, so an object is also hidden when
// something it depends on lies in a hiding container.
bool inside_hiding_container(Figure* fig, FigObject* obj)
{
    // Without holders in the figure no container can hide anything, which spares most work for
    // every object of the pass.
    if (fig->count_holders <= 0)
        return false;
    WorkStack<FigObject*> pending;
    WorkStack<FigObject*> seen;
    // When memory runs out the answer is false, so the object is drawn rather than lost.
    if (!pending.push(obj))
        return false;
    while (!pending.empty()) {
        FigObject* item = pending.pop();
        bool visited = false;
        for (int32_t i = 0; i < seen.count && !visited; ++i)
            visited = seen.items[i] == item;
        // Ancestors can be shared: with A and B both built on P, P is reached twice but examined
        // once. An item that cannot be recorded as seen is skipped together with its ancestors.
        if (visited || !seen.push(item))
            continue;
        // The starting object is tested like its ancestors, so its own container counts too.
        if (obj_token_container(item) && hides_members(obj_token_container(item)))
            return true;
        for (int32_t i = 0; i < item->parent_count; ++i)
            if (!pending.push(item->parents[i]))
                return false;
    }
    return false;
}

// The first matching test settles which flag applies, and each object answers to exactly one. The
// order therefore matters wherever an object could satisfy two tests; what matches none belongs to
// the plane pass.
bool pass_takes(const uint8_t* flags, FigObject* obj)
{
    if (obj_is_text(obj))
        return flags[RF_TEXTS];
    if (obj_is_calculator(obj))
        return flags[RF_CALCULATOR];
    if (obj_is_widget(obj))
        return flags[RF_WIDGETS];
    if (obj_is_3d(obj))
        return flags[RF_SOLIDS];
    return flags[RF_PLANE];
}

// What a running tool decides alone: 1 drawn, 0 not drawn, -1 the general
// rules decide.
int tool_visibility(Figure* fig, FigObject* obj)
{
    if (!fig_tool_is_running(fig))
        return -1;
    // Tested before involvement, so a point still pending as a candidate stays out even if the
    // tool already works with it.
    if (obj_is_point(obj) && fig_tool_pending_candidate(fig, obj))
        return 0;
    bool provisional = fig_tool_holds_provisional(fig, obj);
    bool involved = fig_tool_involves(fig, obj, 0);
    // What the tool really works with is drawn even if hidden, so the user can see it. The two
    // cases inside are the exceptions, and provisional objects fall through to the rules below.
    if (involved && !provisional) {
        if (fig->current_tool == TOOL_CMD_VIRTUAL_COMPASS && obj_is_circle(obj) && obj_is_ghost(fig, obj))
            return 0;
        bool graph_tool = fig->current_tool == TOOL_CMD_GRAPH || fig->current_tool == TOOL_CMD_EXPRESSION_INSTANTIATION;
        // For the graph tools, a hidden object with this trait stays hidden unless the figure is
        // revealed.
        if (graph_tool && obj_kind_has(obj, TRAIT_HIDES_LINES) && is_hidden(fig, obj) && !fig->revealed)
            return 0;
        return 1;
    }
    // Provisional objects normally get -1; a hidden point the grid tool holds provisionally is the
    // one kind ruled out here.
    if (fig->current_tool == TOOL_CMD_GRID && obj_is_point(obj) && is_hidden(fig, obj) && provisional && involved)
        return 0;
    return -1;
}

// ---- Style rules -----------------------------------------------------------------------

bool is_value_in_place(FigObject* obj)
{
    return obj_kind_has(obj, TRAIT_VALUE_IN_PLACE);
}

// Plain function pointers suffice because the tests need nothing beyond the figure and the target.
typedef bool (*RefTest)(Figure* fig, FigObject* target);

// The first reference of a text whose target passes the test.
FigObject* text_reference_where(Figure* fig, FigObject* text, RefTest test)
{
    if (!obj_is_text(text))
        return nullptr;
    // A reference may have a null target, which is passed over before the test is called, so the
    // tests can rely on a real object.
    for (int32_t i = 0; i < obj_reference_count(text); ++i) {
        FigObject* target = obj_references(text)[i].target;
        if (target && test(fig, target))
            return target;
    }
    return nullptr;
}

bool ref_involved(Figure* fig, FigObject* target)
{
    return fig_tool_involves(fig, target, 0);
}

// A variable of a calculator; the result number that follows it records
// the calculator too, and is no variable.
bool ref_in_calculator(Figure*, FigObject* target)
{
    const CalculatorData* d = calc_data(obj_linked_calculator(target));
    // An object without calculator data gives false, and so does the calculator's own result
    // number.
    return d && d->linked_number != target;
}

bool ref_valued(Figure* fig, FigObject* target)
{
    // Objects showing their value in place are excluded, since they stand for themselves rather
    // than for a mention in the text.
    return !is_value_in_place(target) && obj_is_valued(fig, target);
}

bool ref_scored(Figure* fig, FigObject* target)
{
    return !is_value_in_place(target) && obj_is_score(fig, target);
}

FigObject* first_parent(FigObject* obj)
{
    // Null for an object without parents.
    return obj->parent_count > 0 ? obj->parents[0] : nullptr;
}

// Emphasis of the construction: what the running tool works with. The
// referenced run itself is emphasised by the text layer, which keeps no
// per-run marks yet.
void emphasise_construction(Figure* fig, FigObject* obj, DrawStyle* style)
{
    // Bit 0x8 is the emphasis mark; once it is set there is nothing to add, so the reference
    // search is skipped.
    if (!fig_tool_is_running(fig) || (style->flags & 0x8))
        return;
    // A text is emphasised through what it refers to, a facet through its first parent.
    if (text_reference_where(fig, obj, ref_involved))
        style->flags |= 0x8;
    else if (obj_is_facet(obj) && fig_tool_involves(fig, first_parent(obj), 0))
        style->flags |= 0x8;
}

// The objects inserted into the calculator are those it holds as its
// variables. Whether an editable text lies under the pointer is not known
// to the render layer yet, so it never cancels the emphasis.
void emphasise_calculator(Figure* fig, FigObject* obj, DrawStyle* style)
{
    if (fig->current_tool != TOOL_CMD_CALCULATOR)
        return;
    // A text counts when one of its references is a calculator variable, while an object with its
    // value in place is tested directly as the variable.
    if (text_reference_where(fig, obj, ref_in_calculator) || (is_value_in_place(obj) && ref_in_calculator(fig, obj)))
        style->flags |= 0x8;
}

void emphasise_tool_marks(Figure* fig, FigObject* obj, DrawStyle* style)
{
    int32_t tool = fig->current_tool;
    if (tool_is_choose_command(tool)) {
        // The parent matters for facets only and stays null for other objects, so that they can
        // qualify by their references alone.
        FigObject* parent = obj_is_facet(obj) ? first_parent(obj) : nullptr;
        if (text_reference_where(fig, obj, ref_valued) || (parent && obj_is_valued(fig, parent)))
            style->flags |= 0x4000;
    }
    if (tool == TOOL_CMD_SELECT_SCORE && text_reference_where(fig, obj, ref_scored))
        style->flags |= 0x100000;
    // Reads the 0x8 bit, so the emphasis steps must already have run. For an object the grid or
    // axis tool works with, 0x10 is then added and 0x2 removed.
    if ((tool == TOOL_CMD_GRID || tool == TOOL_CMD_AXIS) && (style->flags & 0x8) && fig_tool_involves(fig, obj, 0)) {
        style->flags &= ~0x2u;
        style->flags |= 0x10;
    }
    if (tool == TOOL_CMD_GRAPH || tool == TOOL_CMD_EXPRESSION_INSTANTIATION) {
        // An axis is emphasised on behalf of its grid when the tool uses a grid that is hidden and
        // not revealed, as the grid itself gives the user nothing to see.
        FigObject* grid = obj_is_coordsystem_axis(obj) ? obj_find_grid(obj->parents[0]) : nullptr;
        if (grid && fig_tool_involves(fig, grid, 0) && is_hidden(fig, grid) && !fig->revealed)
            style->flags |= 0x8;
    }
}

// A text whose reference the pointer highlights is marked, so that the
// reference shows; a slider or zone shows its own value, and only the
// calculator emphasises it within a text.
void emphasise_hovered_reference(Figure* fig, FigObject* obj, DrawStyle* style)
{
    // Only a text can have a hovered reference; for other objects the target stays null and the
    // style is untouched.
    FigObject* target = obj_is_text(obj) ? txt_hovered_reference(fig, obj) : nullptr;
    if (target && (!is_value_in_place(target) || fig->current_tool == TOOL_CMD_CALCULATOR))
        style->flags |= 0x200;
}

// Runs last, because it clears bits the earlier steps may have set.
void apply_state_marks(Figure* fig, FigObject* obj, DrawStyle* style)
{
    if (animation_active(obj))
        style->flags &= ~0x2u;
    // Bit 0x80000 implies 0x1, so whoever sets the first need not set the second.
    if (style->flags & 0x80000)
        style->flags |= 0x1;
    // This toggles the bit instead of setting it: a hovered object that already carried 0x40 loses
    // it. Adjusting the same style twice would undo the effect.
    if (fig->hover_object == obj)
        style->flags ^= 0x40;
    // Edges never keep 0x10, even when the grid or axis tool has just set it.
    if (obj_is_edge(obj))
        style->flags &= ~0x10u;
}

// ---- The walk --------------------------------------------------------------------------

void set_area(double* out, const double* area)
{
    for (int i = 0; i < 4; ++i)
        out[i] = area[i];
}

WorldRect world_rect(const double* area)
{
    return WorldRect{area[0], area[1], area[2], area[3]};
}

// Widgets outside the player profile are laid out against an area that
// nothing on the page can leave, so the visible area never clips them.
WorldRect unbounded_rect(const double* area)
{
    // Centring on the area keeps the reach equal on all sides. For the area 0, 0, 10, 6 the centre
    // is 5, 3 and x runs from -99999995 to 100000005.
    double cx = (area[0] + area[2]) / 2;
    double cy = (area[1] + area[3]) / 2;
    const double reach = 100000000.0;
    return WorldRect{cx - reach, cy - reach, cx + reach, cy + reach};
}

// A fraction's frame is made of its terms' boxes: met through any of its
// texts, all of them are laid out and the frame follows their sizes.
void lay_out_fraction(Figure* fig, FigObject* member)
{
    FigObject* fraction = obj_owning_fraction(member);
    int32_t count = 0;
    // Without an owning fraction the list stays null and the loop does not run.
    FigObject** members = fraction ? obj_get_members(fraction, &count) : nullptr;
    bool resized = false;
    for (int32_t i = 0; members && i < count; ++i) {
        double w0 = 0, h0 = 0, w1 = 0, h1 = 0;
        // A member without a text size is not laid out and cannot trigger a new frame.
        if (!obj_get_text_size(members[i], &w0, &h0))
            continue;
        txt_update_layout(members[i], fig, 0);
        obj_get_text_size(members[i], &w1, &h1);
        // Sizes before and after layout are compared exactly, so any change counts. The flag stays
        // set once one member has changed.
        resized = resized || w1 != w0 || h1 != h0;
    }
    // The frame is recomputed once after all terms are laid out, since computing it inside the
    // loop would use stale sizes of later terms.
    if (resized)
        obj_compute_fraction(fraction);
}

// A text is laid out before it is drawn; the terms of a fraction with the
// frame they make.
void draw_object(RenderContext* ctx, FigObject* obj, const WorldRect* area, const WorldRect* unbounded)
{
    Figure* fig = ctx->figure;
    if (obj_is_text(obj)) {
        if (obj_is_fraction_member(obj))
            lay_out_fraction(fig, obj);
        else
            txt_update_layout(obj, fig, 0);
        // Asked again after the layout, because the layout may decide whether the text can be
        // drawn.
        if (!fig_object_is_drawable(fig, obj))
            return;
    }
    // Only noted here, so that fig_render_pass can draw it above everything else. If several are
    // met, the last one in draw order is kept.
    if (obj_is_calculator(obj)) {
        ctx->calculator = obj;
        return;
    }
    // Under the player flag widgets get the real area like other objects; otherwise they get the
    // unbounded one.
    bool free_widget = obj_is_widget(obj) && !ctx->flags[RF_PLAYER];
    obj_emit_geometry(obj, free_widget ? unbounded : area, render_emit_object, ctx);
}

void draw_dispenser(Figure* fig, FigObject* obj, const uint8_t* flags)
{
    // The hint belongs to the widget pass and to templates only, whatever kind of object the
    // template is.
    if (!flags[RF_WIDGETS] || !obj_is_template(fig, obj))
        return;
    // The visibility test gets a reduced set of flags. With texts and calculator left at 0,
    // pass_takes refuses templates of those kinds, while plane objects and solids count only if
    // this pass draws them.
    uint8_t own[RF_COUNT] = {};
    own[RF_WIDGETS] = flags[RF_WIDGETS];
    own[RF_PLANE] = flags[RF_PLANE];
    own[RF_SOLIDS] = flags[RF_SOLIDS];
    if (!render_object_visible(fig, obj, own))
        return;
    DrawStyle style;
    // No hint is drawn when the style cannot be obtained.
    if (fig_get_object_style(&style, fig, obj))
        render_dispenser_hint(fig, obj, &style);
}

// Packs the arguments of draw_object behind the single pointer a cache callback receives. It owns
// nothing, and its rectangles are locals of walk_order, so a job must not outlive the call it is
// passed to.
struct DrawJob {
    RenderContext* ctx;
    FigObject* obj;
    const WorldRect* area;
    const WorldRect* unbounded;
};

void run_draw_job(void* user)
{
    const DrawJob* job = static_cast<const DrawJob*>(user);
    draw_object(job->ctx, job->obj, job->area, job->unbounded);
}

void walk_order(RenderContext* ctx, const DrawOrder* order)
{
    Figure* fig = ctx->figure;
    WorldRect area = world_rect(ctx->area);
    WorldRect unbounded = unbounded_rect(ctx->area);
    for (int32_t layer = 0; layer < order->order_layer_count; ++layer) {
        // The arrays of the order may be null; a layer without objects or without a count is
        // simply passed over.
        FigObject** objects = order->order_objects ? order->order_objects[layer] : nullptr;
        int32_t count = order->order_counts ? order->order_counts[layer] : 0;
        for (int32_t i = 0; objects && i < count; ++i) {
            FigObject* obj = objects[i];
            // A successful replay skips both the visibility test and the drawing.
            if (!render_cache_replay(fig, obj, ctx->flags) && render_object_visible(fig, obj, ctx->flags)) {
                DrawJob job{ctx, obj, &area, &unbounded};
                // When the cache does not take the object, it is drawn directly, so caching never
                // decides whether a visible object appears.
                if (!render_cache_record(fig, obj, ctx->flags, run_draw_job, &job))
                    draw_object(ctx, obj, &area, &unbounded);
            }
            // Stands outside the condition above, so a template's hint is considered even if the
            // object was replayed or is not visible in this pass.
            draw_dispenser(fig, obj, ctx->flags);
        }
    }
}

// ---- Pointer feedback ------------------------------------------------------------------

struct FeedbackPen {
    // Figure and flags are borrowed from the pass; the style is a private copy that may be altered
    // freely.
    Figure* fig;
    const uint8_t* flags;
    DrawStyle style;
};

bool feedback_entry_drawn(const FeedbackPen& pen, int32_t overlay)
{
    // Every feedback entry belongs to either the overlay or the plane pass, so it is not drawn
    // twice when those flags are set in separate passes.
    return overlay ? pen.flags[RF_OVERLAY] : pen.flags[RF_PLANE];
}

void view_point(const Figure* fig, double x, double y, double* out)
{
    // Feedback is kept in figure coordinates, whereas the draw slots take view coordinates.
    out[0] = fig_view_x(fig, x);
    out[1] = fig_view_y(fig, y);
}

void draw_feedback_lines(FeedbackPen& pen)
{
    Figure* fig = pen.fig;
    const FigFeedback& fb = fig->feedback;
    // The count is bounded by the array size as well, so a larger count cannot read past the fixed
    // array.
    for (int32_t i = 0; i < fb.point_count && i < FEEDBACK_MAX_POINTS; ++i) {
        const FeedbackPoint& p = fb.points[i];
        if (feedback_entry_drawn(pen, p.overlay))
            fig_draw_point(fig, fig_view_x(fig, p.x), fig_view_y(fig, p.y), &pen.style, p.overlay);
    }
    for (int32_t i = 0; fig->feedback_segments && i < fig->feedback_count; ++i) {
        const FeedbackSegment& s = fig->feedback_segments[i];
        // In a segment end_b takes the overlay role that points and wavy lines keep in a field of
        // that name.
        if (!feedback_entry_drawn(pen, s.end_b))
            continue;
        double a[2], b[2];
        view_point(fig, s.a.x, s.a.y, a);
        view_point(fig, s.b.x, s.b.y, b);
        // A nonzero end_a selects the arrow form; end_b is handed on unchanged in both.
        if (s.end_a)
            fig_draw_arrow_segment(fig, a[0], a[1], b[0], b[1], &pen.style, s.end_b);
        else
            fig_draw_segment(fig, a[0], a[1], b[0], b[1], &pen.style, s.end_b);
    }
    for (int32_t i = 0; i < fb.wavy_count && i < FEEDBACK_MAX_WAVY; ++i) {
        const FeedbackWavy& w = fb.wavy[i];
        if (!feedback_entry_drawn(pen, w.overlay))
            continue;
        double a[2], b[2];
        view_point(fig, w.x1, w.y1, a);
        view_point(fig, w.x2, w.y2, b);
        fig_draw_wavy_segment(fig, a[0], a[1], b[0], b[1], &pen.style, w.overlay);
    }
}

// Only the diagonal of a filled quadrilateral is an inner edge.
void draw_feedback_quad(FeedbackPen& pen)
{
    Figure* fig = pen.fig;
    const FigFeedback& fb = fig->feedback;
    if (!pen.flags[RF_PLANE] || !fb.quad_present)
        return;
    double corners[8];
    for (int i = 0; i < 4; ++i)
        view_point(fig, fb.quad[i].x, fb.quad[i].y, corners + 2 * i);
    if (fb.quad_filled) {
        // Two triangles share the diagonal from corner 0 to corner 2, which splits the
        // quadrilateral into 0, 1, 2 and 0, 2, 3.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        double triangles[12];
        for (int i = 0; i < 6; ++i) {
            triangles[2 * i] = corners[2 * order[i]];
            triangles[2 * i + 1] = corners[2 * order[i] + 1];
        }
        // One mark per triangle side: 0-1 and 1-2 are outer, 2-0 is the diagonal; then 0-2 is the
        // diagonal, 2-3 and 3-0 are outer.
        const int32_t edges[6] = {1, 1, 0, 0, 1, 1};
        fig_draw_triangles(fig, 8, corners, 12, triangles, 6, edges, &pen.style);
    }
    double outline[10];
    // The index wraps at 8, so entries 8 and 9 repeat the first corner and close the outline.
    for (int i = 0; i < 10; ++i)
        outline[i] = corners[i % 8];
    fig_draw_polyline(fig, 10, outline, &pen.style);
}

void draw_feedback_hint(FeedbackPen& pen)
{
    Figure* fig = pen.fig;
    const FigFeedback& fb = fig->feedback;
    if (!pen.flags[RF_PLANE] || !fb.hint_key)
        return;
    // The hint is placed by its centre, so half of the size goes to each side.
    double hw = fb.hint_width / 2, hh = fb.hint_height / 2;
    double corners[8];
    view_point(fig, fb.hint_x - hw, fb.hint_y - hh, corners);
    view_point(fig, fb.hint_x + hw, fb.hint_y - hh, corners + 2);
    view_point(fig, fb.hint_x + hw, fb.hint_y + hh, corners + 4);
    view_point(fig, fb.hint_x - hw, fb.hint_y + hh, corners + 6);
    // Copied so that switching off the fill does not carry over to the feedback drawn afterwards.
    DrawStyle style = pen.style;
    style.filled = 0;
    fig_draw_hint(fig, fb.hint_key, 8, corners, &style);
}

void view_point3(const Figure* fig, const Vec3& p, double* out)
{
    view_point(fig, p.x, p.y, out);
    // Depth is converted as a length, with no origin shift as x and y have.
    out[2] = fig_view_length(fig, p.z);
}

DrawStyle pen_of(const DrawStyle& base, double grey)
{
    // Only the pen colour is replaced, as an opaque grey; sizes, shapes and flags come from the
    // base style.
    DrawStyle style = base;
    style.pencolor[0] = style.pencolor[1] = style.pencolor[2] = grey;
    style.pencolor[3] = 1.0;
    return style;
}

void draw_feedback_3d(FeedbackPen& pen)
{
    Figure* fig = pen.fig;
    const FigFeedback& fb = fig->feedback;
    if (!pen.flags[RF_SOLIDS])
        return;
    DrawStyle light = pen_of(pen.style, 0.8);
    DrawStyle white = pen_of(pen.style, 1.0);
    for (int32_t i = 0; i < fb.point3_count && i < FEEDBACK_MAX_3D; ++i) {
        double p[3];
        view_point3(fig, fb.points3[i], p);
        fig_draw_3d_point(fig, p, &light);
    }
    for (int32_t i = 0; i < fb.segment3_count && i < FEEDBACK_MAX_3D; ++i) {
        double a[3], b[3];
        // Segments lie as consecutive pairs: segment 2 uses entries 4 and 5, so the array must
        // hold twice the segment count.
        view_point3(fig, fb.segments3[2 * i], a);
        view_point3(fig, fb.segments3[2 * i + 1], b);
        fig_draw_3d_line(fig, a, b, &white);
    }
    if (fb.circle3_present) {
        double centre[3];
        view_point3(fig, fb.circle3_centre, centre);
        // The normal is a direction and goes out unscaled, unlike the centre and radius.
        const double normal[3] = {fb.circle3_normal.x, fb.circle3_normal.y, fb.circle3_normal.z};
        fig_draw_3d_circle(fig, centre, normal, fig_view_length(fig, fb.circle3_radius), &light);
    }
}

// Each label follows its object's text or slider position, drawn in the
// feedback pen without the marks of the feedback style.
void draw_feedback_labels(FeedbackPen& pen)
{
    Figure* fig = pen.fig;
    const FigFeedback& fb = fig->feedback;
    if (!pen.flags[RF_TEXTS] || !fig_has_draw_slot(fig, DRAW_TEXT))
        return;
    DrawStyle style = pen.style;
    style.flags = 0;
    for (int32_t i = 0; i < fb.label_count && i < FEEDBACK_MAX_LABELS; ++i) {
        const FeedbackLabel& label = fb.labels[i];
        Vec2 at{};
        // The text position is tried first and the slider position only if that fails; a label
        // whose anchor has neither is left out.
        if (!label.text || (!obj_get_text_position(label.anchor, &at) && !obj_get_slider_position(label.anchor, &at)))
            continue;
        // Offsets are added to the anchor before any view conversion. A size of 0 or less means
        // the default of 18.
        txt_draw_markup_at(label.text, label.size > 0 ? label.size : kFeedbackLabelSize, &style, at.x + label.dx,
                           at.y + label.dy, fig);
    }
}

void draw_feedback(Figure* fig, const uint8_t* flags)
{
    FeedbackPen pen{fig, flags, {}};
    // The shared feedback style is copied because the defaults below must not be written back to
    // the figure.
    drawstyle_init_copy(&pen.style, &fig->feedback_style);
    // Zero shapes and a pen thinner than 1 are replaced so that feedback stays visible whatever
    // the style holds.
    if (pen.style.pointshape == 0)
        pen.style.pointshape = 1;
    if (pen.style.arrowshape == 0)
        pen.style.arrowshape = 2;
    if (pen.style.pensize < 1.0)
        pen.style.pensize = 1.0;
    draw_feedback_lines(pen);
    draw_feedback_quad(pen);
    draw_feedback_hint(pen);
    draw_feedback_3d(pen);
    draw_feedback_labels(pen);
}

// ---- Marks above everything ------------------------------------------------------------

DrawStyle plain_pen(double grey, uint32_t flags)
{
    DrawStyle style;
    // Initialised first so that every field not set below has a defined value.
    drawstyle_init(&style);
    style.pencolor[0] = style.pencolor[1] = style.pencolor[2] = grey;
    style.pencolor[3] = 1.0;
    style.pensize = 1.0;
    style.flags = flags;
    return style;
}

// The hint follows the pointer, whose position the figure keeps in view
// pixels already.
void draw_tool_hint(Figure* fig, const uint8_t* flags)
{
    if (!flags[RF_TOOL_HINT] || !fig->tooltip_mode || !fig->hint || !fig_has_draw_slot(fig, DRAW_TOOLTIP))
        return;
    fig_draw_tooltip(fig, fig->hint, fig->pointer.x, fig->pointer.y);
}

// The way the measurement transfer would carry its length, in grey.
void draw_transfer_arrow(Figure* fig, const uint8_t* flags)
{
    Vec2 start = {}, end = {};
    // The order of the tests matters: the service is called last, only once it is known to exist,
    // and it fills both ends.
    if (!flags[RF_PLANE] || !fig->services || !fig->services->transfer_direction ||
        !fig->services->transfer_direction(fig, &start, &end))
        return;
    DrawStyle style = plain_pen(0.5, 0);
    style.pensize = 2.0;
    style.arrowshape = 1;
    render_arrow(&style, fig, &start, &end);
}

// Each instrument shows in its own pass (the compass with the 3D objects)
// through its own slot, with at most its own number of points.
struct InstrumentSlot {
    int32_t command;
    int32_t flag;
    int32_t slot;
    int32_t most_points;
};
// The limits must not exceed 3, the size of the point buffer in draw_instrument.
const InstrumentSlot kInstrumentSlots[] = {
    {TOOL_CMD_VIRTUAL_COMPASS, RF_COMPASS_HINT, DRAW_COMPASS_HINT, 2},
    {TOOL_CMD_VIRTUAL_RULER, RF_RULER_HINTS, DRAW_RULER_HINT, 2},
    {TOOL_CMD_VIRTUAL_PROTRACTOR, RF_RULER_HINTS, DRAW_PROTRACTOR_HINT, 3},
    {TOOL_CMD_VIRTUAL_SET_SQUARE, RF_RULER_HINTS, DRAW_INSTRUMENT_HINT, 2},
};

void draw_instrument(Figure* fig, const InstrumentSlot& row)
{
    char* key = nullptr;
    int32_t count = 0;
    Vec2 points[3] = {};
    // The key received here is owned by this function and is released at the end on every path,
    // also when nothing is drawn.
    const int shown = fig->services->instrument_hint(fig, &key, &count, points);
    const int32_t code[1] = {render_instrument_key_code(key)};
    // The count is checked against the row before the points are converted, which also keeps the
    // view array of six numbers within bounds.
    if (shown == 1 && key && count > 0 && count <= row.most_points) {
        double view[6];
        for (int32_t i = 0; i < count; ++i)
            view_point(fig, points[i].x, points[i].y, view + 2 * i);
        DrawStyle style = plain_pen(1.0, 0);
        style.fillcolor[0] = style.fillcolor[1] = style.fillcolor[2] = style.fillcolor[3] = 1.0;
        // The slot takes the number of coordinates, not of points: three points give 6.
        fig_draw_instrument_hint(fig, row.slot, code, 2 * count, view, &style);
    }
    mem_free(key);
}

void draw_instruments(Figure* fig, const uint8_t* flags)
{
    if (!fig->services || !fig->services->instrument_hint)
        return;
    for (const InstrumentSlot& row : kInstrumentSlots)
        if (fig->current_tool == row.command && flags[row.flag] && fig_has_draw_slot(fig, row.slot))
            draw_instrument(fig, row);
}

// A black band would vanish on a dark page.
void draw_rubber_band(Figure* fig, const uint8_t* flags)
{
    const FigFeedback& fb = fig->feedback;
    if (!flags[RF_WIDGETS] || !fb.band_on)
        return;
    double a[2], b[2];
    view_point(fig, fb.band_a.x, fb.band_a.y, a);
    view_point(fig, fb.band_b.x, fb.band_b.y, b);
    // Adds up the three colour channels. A background of 0.2 in each gives 0.6 and a white band;
    // 1.0 in each gives 3.0 and a black one.
    double away_from_black = std::fabs(fig->back_color[0]) + std::fabs(fig->back_color[1]) + std::fabs(fig->back_color[2]);
    DrawStyle style = plain_pen(away_from_black <= 1.5 ? 1.0 : 0.0, 0x1);
    // The rectangle is given as corner and extent, so dragging left or towards smaller y yields a
    // negative width or height.
    fig_draw_highlight_rect(fig, a[0], a[1], b[0] - a[0], b[1] - a[1], &style);
}

// The sequence player's virtual pointer, once per frame: in the flat
// overlay pass, over everything the figure draws.
void draw_replayed_pointer(Figure* fig, const uint8_t* flags)
{
    double at[2] = {};
    // The hook is called only after its pointer is tested, and positions that are not finite are
    // dropped before conversion.
    if (!flags[RF_OVERLAY] || !fig->document_hooks.replayed_pointer || !fig_has_draw_slot(fig, DRAW_CURSOR) ||
        !fig->document_hooks.replayed_pointer(fig, at) || !std::isfinite(at[0]) || !std::isfinite(at[1]))
        return;
    DrawStyle style = plain_pen(0.2, 0);
    style.pencolor[2] = 0.5;
    style.pencolor[3] = 0.6;
    style.pensize = 3.0;
    double view[2];
    view_point(fig, at[0], at[1], view);
    fig_draw_cursor(fig, view[0], view[1], &style);
}

}  // namespace

uint32_t render_pass_mask(int32_t pass, int player, int arrows_on_lines)
{
    static const uint32_t kPassMasks[5] = {0x1050, 0x00B0, 0x0030, 0x0030, 0x200F};
    // A pass outside 0 to 4 yields an empty mask, even with player or arrows set.
    if (pass < 0 || pass > 4)
        return 0;
    uint32_t mask = kPassMasks[pass];
    // Passes with either 0x10 or 0x20 also get 0x100. Pass 0 goes from 0x1050 to 0x1150, while
    // pass 4 keeps 0x200F.
    if (mask & 0x30)
        mask |= 0x100;
    if (player)
        mask |= 0x200;
    if (arrows_on_lines)
        mask |= 0x400;
    return mask;
}

int fig_render_pass(Figure* fig, const uint8_t* flags, const double* area, const double* visible)
{
    // Returns 0 without drawing when an argument or the object list is null.
    if (!fig || !flags || !area || !visible || !fig->objects)
        return 0;
    // Must come before the order is fetched below, otherwise the walk would use the outdated one.
    if (flags[RF_REBUILD_ORDER]) {
        fig_invalidate_draw_order(fig);
        set_area(fig->render_area, area);
        set_area(fig->render_visible, visible);
    }
    RenderContext ctx{};
    ctx.figure = fig;
    set_area(ctx.area, area);
    // The flags are copied, so the context does not depend on the caller's array.
    for (int i = 0; i < RF_COUNT; ++i)
        ctx.flags[i] = flags[i];
    ctx.period = 20;
    // Scales with the view: at 50 pixels per unit and zoom 2 the step is 0.1.
    ctx.depth_step = 0.001 * fig->px_per_unit_x * fig->zoom;
    // The cache has to be rewound before the walk, which replays and records in draw order.
    render_cache_rewind(fig);

    // Without memory for the order the objects are left out; the marks of
    // the pointer still show.
    DrawOrder order{};
    if (fig_get_draw_order(fig, &order)) {
        walk_order(&ctx, &order);
        fig_free_draw_order(&order);
    }
    // The overlay pass also releases the order kept in the figure itself, after the local one is
    // done with.
    if (flags[RF_OVERLAY])
        fig_free_draw_order(&fig->draw_order);

    // What is drawn later covers what came before, so the order of these calls is part of the
    // result.
    draw_feedback(fig, flags);
    draw_transfer_arrow(fig, flags);
    draw_instruments(fig, flags);
    draw_tool_hint(fig, flags);
    draw_rubber_band(fig, flags);
    // The calculator stands over everything else.
    if (FigObject* calculator = ctx.calculator) {
        // The unbounded area keeps the visible area from clipping the calculator.
        const WorldRect reach = unbounded_rect(ctx.area);
        obj_emit_geometry(calculator, &reach, render_emit_object, &ctx);
    }
    draw_replayed_pointer(fig, flags);
    return 1;
}

bool render_object_visible(Figure* fig, FigObject* obj, const uint8_t* flags)
{
    if (!fig || !obj || !flags || !pass_takes(flags, obj))
        return false;
    // A composite with its composite data set is not drawn as an object of its own.
    if (obj_is_composite(obj) && obj->composite)
        return false;
    int decided = tool_visibility(fig, obj);
    // A tool's decision is final and bypasses every rule below, including ghosts, hiding and
    // containers.
    if (decided >= 0)
        return decided == 1;
    if (obj_is_ghost(fig, obj))
        return false;
    // The view state carries no visibility word yet, so no animation holds
    // a shown object invisible: fades only change its alpha.
    if (!shown_to_viewer(fig, obj) && !hidden_object_drawn(fig, obj))
        return false;
    if (obj_is_calculator(obj) && fig->current_tool != TOOL_CMD_CALCULATOR)
        return false;
    if ((fig->permissions & 0x40) && fig_text_outside_page(fig, obj))
        return false;
    // Left to the end because it may have to walk all ancestors, while the tests above are
    // cheaper.
    return !inside_hiding_container(fig, obj);
}

int render_adjust_style(Figure* fig, FigObject* obj, DrawStyle* style)
{
    if (!fig || !obj || !style)
        return 0;
    // The order is binding: the tool marks read the emphasis bit set by the first two steps, and
    // the state marks may clear what the tool marks set. It should run once per style, as the
    // hover mark toggles.
    emphasise_construction(fig, obj, style);
    emphasise_calculator(fig, obj, style);
    emphasise_hovered_reference(fig, obj, style);
    emphasise_tool_marks(fig, obj, style);
    apply_state_marks(fig, obj, style);
    return 1;
}

bool render_solid_takes_depth(FigObject* obj, Figure* fig)
{
    // Models are excluded before the kind tests, and without a 3D view nothing takes depth.
    if (!obj || !fig || !fig->view_3d || obj_is_model3(obj))
        return false;
    if (obj_is_polyhedron(obj) || obj_is_net(obj) || obj_is_facet(obj) || obj_is_cylinder(obj))
        return true;
    // Tangrams and block patterns are recognised with the help of the figure, after the tests that
    // need only the object.
    return obj_is_tangram(fig, obj) || obj_is_blockpattern(fig, obj);
}
