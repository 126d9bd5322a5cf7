// The geometry callback of the render pass: which objects are drawn, with
// which style and clipping; each family's own drawing is reached through
// its render row (render_family_table.h). Also the drawing routines that
// the families, the widget drawing and the grid drawing share.
#include "render/render_emit.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/object_kinds.h"
#include "kernel/object_roles.h"
#include "kernel/object_style.h"
#include "kernel/screen.h"
#include "kernel/style.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/equation_labels.h"
#include "objects/rich_text.h"
#include "objects/text_layout.h"
#include "render/draw_slots.h"
#include "render/render_arc.h"
#include "render/render_family_table.h"
#include "render/text_draw.h"
#include "render/render_heap.h"
#include "render/render_pass.h"

namespace {

// Interior part codes of obj_hit_part that cover the whole area.
enum : int32_t { PART_POLYGON_INSIDE = 6, PART_DISC_INSIDE = 8, PART_MEDIA_INSIDE = 16 };

constexpr int32_t kSolidPeriod = 20;

struct ViewRect {
    double x, y, w, h;
};

// Kinds that have no drawn form of their own.
bool never_drawn(FigObject* obj)
{
    if (obj_is_macro(obj) || obj_is_sequence(obj) || obj_is_expression(obj) || obj_is_action(obj) ||
        obj_is_polyhedron(obj) || obj_is_net(obj) || obj_is_coordsystem(obj))
        return true;
    return obj_is_label_number_like(obj) && !obj_is_text(obj);
}

// The style of an object has no interactive switch of its own: a filled
// shape is what may cover the area, with buttons and calculators.
bool is_interactive(FigObject* obj)
{
    return obj_is_button(obj) || obj_is_calculator(obj) || (obj->details->style && obj->details->style->filled);
}

bool may_cover_area(FigObject* obj)
{
    return (is_interactive(obj) || obj_is_media(obj) || obj_is_3d(obj)) && !obj_is_composite(obj);
}

void take_depth(RenderContext* ctx, FigObject* obj, DrawStyle* style)
{
    if (!render_solid_takes_depth(obj, ctx->figure))
        return;
    style->depth_offset = ctx->depth;
    const int32_t period = ctx->period > 0 ? ctx->period : kSolidPeriod;
    ctx->solid_counter = (ctx->solid_counter + 1) % period;
    ctx->depth = ctx->solid_counter == 0 ? 0.0 : ctx->depth + ctx->depth_step;
}

ViewRect view_rect(Figure* fig, const double* r)
{
    const double x0 = fig_view_x(fig, r[0]), x1 = fig_view_x(fig, r[2]);
    const double y0 = fig_view_y(fig, r[1]), y1 = fig_view_y(fig, r[3]);
    return ViewRect{std::fmin(x0, x1), std::fmin(y0, y1), std::fabs(x1 - x0), std::fabs(y1 - y0)};
}

// The rectangle (figure units) where the object's coordinate system clips it.
bool clip_rect(Figure* fig, FigObject* obj, double* r)
{
    return obj_coordsystem_clip_rect(obj, fig, &r[0], &r[1], &r[2], &r[3]);
}

// ---- Objects without geometry ----------------------------------------------------------

// The area (or the part of it the object's coordinate system lets show) as
// two triangles: the object's interior covers it, and none of its edges are
// in view, so no edge is flagged.
void fill_area(RenderContext* ctx, FigObject* obj, const DrawStyle* style)
{
    double r[4] = {ctx->area[0], ctx->area[1], ctx->area[2], ctx->area[3]};
    double clip[4];
    if (clip_rect(ctx->figure, obj, clip))
        for (int i = 0; i < 4; ++i)
            r[i] = clip[i];
    const double outline[8] = {r[0], r[1], r[2], r[1], r[2], r[3], r[0], r[3]};
    const double triangles[12] = {r[0], r[1], r[2], r[1], r[2], r[3], r[0], r[1], r[2], r[3], r[0], r[3]};
    const int32_t flags[6] = {0, 0, 0, 0, 0, 0};
    if (ctx->flags[RF_INNER])
        render_filled_polygon(4, ctx->figure, outline, 2, triangles, flags, style);
    else
        render_filled_polygon(4, ctx->figure, outline, 0, nullptr, nullptr, style);
}

}  // namespace

// ---- Drawing that the families share ------------------------------------------------------

bool render_is_box_object(Figure* fig, FigObject* obj)
{
    return fig_object_on_screen_layer(fig, obj);
}

void render_flatten(const Vec2* points, int32_t count, double* out)
{
    for (int32_t i = 0; i < count; ++i) {
        out[2 * i] = points[i].x;
        out[2 * i + 1] = points[i].y;
    }
}

bool render_normalise(Vec2* v)
{
    const double length = std::hypot(v->x, v->y);
    if (!(length > 0.0))
        return false;
    v->x /= length;
    v->y /= length;
    return true;
}

void render_visible_arcs(Figure* fig, const GeoCrossings* arcs, const Vec2* centre, double radius,
                         const DrawStyle* style)
{
    for (int32_t i = 0; i + 1 < arcs->count; i += 2)
        render_arc(&arcs->points[i + 1], fig, centre, &arcs->points[i], 0, 0, style, radius, arcs->params[i],
                   arcs->params[i + 1]);
}

void render_emitted_pieces(RenderContext* ctx, const ObjGeometry* geom, const DrawStyle* style)
{
    if (geom->points && geom->point_count > 1)
        render_polyline_pieces(ctx->figure, geom->point_count, geom->points, style);
}

void render_fill_when_inside(RenderContext* ctx, FigObject* obj, DrawStyle* style)
{
    WorldRect area{};
    rect_assign(&area, ctx->area[0], ctx->area[1], ctx->area[2], ctx->area[3]);
    HitPart hit{};
    if (!obj_hit_part(&area, obj, &hit))
        return;
    if (hit.part == PART_POLYGON_INSIDE || hit.part == PART_DISC_INSIDE)
        fill_area(ctx, obj, style);
    else if (hit.part == PART_MEDIA_INSIDE && obj_is_media(obj))
        render_media(ctx->figure, obj, style);
}

int render_emit_with_style(RenderContext* ctx, FigObject* obj, int32_t phase, const ObjGeometry* geom,
                           DrawStyle* style)
{
    if (!ctx || !ctx->figure || !obj || !style || (phase == GEOM_EMIT && !geom))
        return 0;
    if (phase == GEOM_FAILED) {
        if (may_cover_area(obj)) {
            take_depth(ctx, obj, style);
            const RenderFamilyOps* row = render_family_ops(obj->kind);
            if (row && row->draw_covering)
                row->draw_covering(ctx, obj, style);
        }
        return 1;
    }
    if (phase != GEOM_EMIT)
        return 1;
    take_depth(ctx, obj, style);
    Figure* fig = ctx->figure;
    double clip[4];
    const bool clipped = clip_rect(fig, obj, clip);
    const ViewRect v = clipped ? view_rect(fig, clip) : ViewRect{};
    if (clipped)
        fig_clip_rect_begin(fig, v.x, v.y, v.w, v.h, style);
    const RenderFamilyOps* row = render_family_ops(obj->kind);
    if (row && row->draw)
        row->draw(ctx, obj, geom, style);
    if (clipped)
        fig_clip_rect_inner(fig, v.x, v.y, v.w, v.h, style);
    return 1;
}

int render_emit_object(FigObject* obj, int32_t phase, const ObjGeometry* geom, void* user_data)
{
    RenderContext* ctx = static_cast<RenderContext*>(user_data);
    if (!obj || !ctx || !ctx->figure)
        return phase == GEOM_BEGIN ? 0 : 1;
    Figure* fig = ctx->figure;
    if (phase == GEOM_BEGIN) {
        if (never_drawn(obj))
            return 0;
        const RenderFamilyOps* row = render_family_ops(obj->kind);
        return row && row->shows ? row->shows(fig, obj) : 1;
    }
    if (phase != GEOM_EMIT && phase != GEOM_FAILED)
        return 1;
    if (phase == GEOM_FAILED && !may_cover_area(obj))
        return 1;
    DrawStyle style;
    if (!fig_get_object_style(&style, fig, obj) || !render_adjust_style(fig, obj, &style))
        return 1;
    render_emit_with_style(ctx, obj, phase, geom, &style);
    return 1;
}

// ---- Texts ---------------------------------------------------------------------------------

namespace {

bool text_anchor(Figure* fig, FigObject* text, Vec2* anchor)
{
    if (!obj_get_text_position(text, anchor))
        return false;
    return render_is_box_object(fig, text) || fig_project_point(anchor, fig);
}

// A pen other than opaque black colours a text that sets no colour of its
// own; the cached tree is left as its markup made it.
bool pen_colours_text(const TextTree* tree, const DrawStyle* style)
{
    const double* pen = style->pencolor;
    return !rtf_find_run(tree, rtf_tags[RTF_FC]) && !(pen[0] == 0 && pen[1] == 0 && pen[2] == 0 && pen[3] == 1);
}

// A text whose reference is highlighted shows the reference, not itself.
bool reference_highlighted(const TextTree* tree)
{
    for (const TextRun* run = tree->runs; run; run = run->next) {
        const RtfReference* ref = run->tag == rtf_tags[RTF_REF] ? static_cast<const RtfReference*>(rtf_run_data(run))
                                                                 : nullptr;
        if (ref && ref->highlighted)
            return true;
    }
    return false;
}

// The text's cached tree in its box, the anchor being the box's
// bottom-left corner; the text being edited is the editor's to show.
void draw_text_tree(Figure* fig, FigObject* text, const DrawStyle* style)
{
    if (!fig_has_draw_slot(fig, DRAW_TEXT) || fig->edit_text == text)
        return;
    // Laid out again when a value it shows changed, which also refreshes
    // the values its references show.
    if (obj_reference_count(text) > 0)
        txt_layout(text, fig);
    Vec2 anchor{};
    double width = 0.0, height = 0.0;
    TextTree* tree = txt_get_tree(fig, text);
    if (!tree || !obj_is_defined(text) || !text_anchor(fig, text, &anchor) ||
        !obj_get_text_size(text, &width, &height))
        return;
    DrawStyle drawn = *style;
    if (reference_highlighted(tree))
        drawn.flags &= ~(STYLE_FLAG_SELECTED | STYLE_FLAG_INVOLVED | STYLE_FLAG_PROVISIONAL | STYLE_FLAG_HIGHLIGHT);
    TextTree* coloured = nullptr;
    if (pen_colours_text(tree, style)) {
        coloured = rtf_clone(tree);
        int32_t rgba[4];
        for (int i = 0; i < 4; ++i)
            rgba[i] = static_cast<int32_t>(style->pencolor[i] * 255.0);
        if (!coloured || !rtf_add_text_color(coloured, 0, txt_char_count(coloured), rgba)) {
            rtf_free(coloured);
            return;
        }
        tree = coloured;
    }
    txt_fill_layout(text, tree, fig, &drawn);
    const double h = fig_view_length(fig, height);
    fig_draw_text(fig, tree, fig_view_x(fig, anchor.x), fig_view_y(fig, anchor.y) - h, fig_view_length(fig, width), h,
                  &drawn);
    txt_free_layout(tree);
    rtf_free(coloured);
}

}  // namespace

void render_text(FigObject* text, Figure* fig, int inner, DrawStyle* style)
{
    (void)inner;
    if (!text || !fig || !style)
        return;
    if (obj_is_cell_text(text) && !(obj_is_defined(text) && obj_cell_text_flag(text)))
        return;
    if (obj_is_axis_text(text) && !(obj_is_defined(text) && obj_axis_text_is_shown(text)))
        return;
    // A point's coordinates show only where a clipping system shows the point.
    if (obj_label_is_coordinates(text) && obj_text_is_fixed(text) && !obj_label_point_in_clip(text))
        return;
    if (obj_is_mcq_answer(text))
        return;
    if (obj_is_fraction_member(text))
        render_fraction_member(fig, text, style);
    draw_text_tree(fig, text, style);
    if (style->boxframe != 0)
        render_text_frame(fig, text, style);
}

namespace {

constexpr int32_t kPlayerPermissions = 0x40;

// The "N" beside a zone's box, in a pale red.
void draw_link_marker(Figure* fig, const Vec2& anchor, double width)
{
    constexpr double kSize = 12.0;
    double w = 0.0, h = 0.0;
    if (!txt_measure(fig, "N", "Arial", "", kSize, &w, &h))
        return;
    DrawStyle pen;
    drawstyle_init(&pen);
    const double red[4] = {0.8, 0.5, 0.5, 1.0};
    for (int i = 0; i < 4; ++i)
        pen.pencolor[i] = red[i];
    txt_draw_markup_at("N", kSize, &pen, anchor.x + width, anchor.y + h, fig);
}

}  // namespace

void render_answer(Figure* fig, FigObject* answer, DrawStyle* style)
{
    if (!fig || !answer || !style)
        return;
    render_mcq_answer(style, fig, answer);
    draw_text_tree(fig, answer, style);
}

void render_text_frame(Figure* fig, FigObject* text, const DrawStyle* style)
{
    if (!fig || !text || !style || !fig_has_draw_slot(fig, DRAW_TEXT_NOTE))
        return;
    Vec2 anchor{};
    double width = 0.0, height = 0.0;
    if (!text_anchor(fig, text, &anchor) || !obj_get_text_size(text, &width, &height))
        return;
    fig_draw_text_note(fig, fig_view_x(fig, anchor.x), fig_view_y(fig, anchor.y), fig_view_length(fig, width),
                       fig_view_length(fig, height), style);
    // A zone that shows other objects' values tells the author so; the
    // player's pupils are not shown it.
    if (obj_is_text_zone(text) && obj_reference_count(text) > 0 && !(fig->permissions & kPlayerPermissions))
        draw_link_marker(fig, anchor, width);
}

// ---- Fractions and questions ---------------------------------------------------------------

namespace {

bool bounds_of(const Vec2* corners, int32_t count, double* r)
{
    if (count < 1)
        return false;
    r[0] = r[2] = corners[0].x;
    r[1] = r[3] = corners[0].y;
    for (int32_t i = 1; i < count; ++i) {
        r[0] = std::fmin(r[0], corners[i].x);
        r[1] = std::fmin(r[1], corners[i].y);
        r[2] = std::fmax(r[2], corners[i].x);
        r[3] = std::fmax(r[3], corners[i].y);
    }
    return true;
}

// The figure rectangle of a text with its top-left anchor.
bool text_bounds(Figure* fig, FigObject* text, double* r)
{
    Vec2 anchor{};
    double width = 0.0, height = 0.0;
    if (!text_anchor(fig, text, &anchor) || !obj_get_text_size(text, &width, &height))
        return false;
    const Vec2 corners[2] = {anchor, Vec2{anchor.x + width, anchor.y - height}};
    return bounds_of(corners, 2, r);
}

// Moves a bit from a member's style to its composite's.
void carry(DrawStyle* member, uint32_t bit, uint32_t* carried)
{
    member->flags &= ~bit;
    *carried |= bit;
}

// A member's move or edit lock shows on the whole composite, as an object
// shown although hidden.
void carry_locks_as_revealed(DrawStyle* member, uint32_t* carried)
{
    if (member->flags & (STYLE_FLAG_MOVE_LOCK | STYLE_FLAG_EDIT_LOCK)) {
        member->flags &= ~(STYLE_FLAG_MOVE_LOCK | STYLE_FLAG_EDIT_LOCK);
        member->flags |= STYLE_FLAG_REVEALED;
        *carried |= STYLE_FLAG_REVEALED;
    }
}

// A member does not repeat what its whole shows: its selection, and its
// designation once the whole is valued.
void drop_marks_of_whole(DrawStyle* member, const FigObject* whole, bool whole_selected)
{
    if (whole_selected)
        member->flags &= ~STYLE_FLAG_SELECTED;
    if (whole->state & STATE_VALUED)
        member->flags &= ~STYLE_FLAG_VALUED;
}

// A member selected or designated on its own shows it on its whole.
void carry_own_marks(DrawStyle* member_style, const FigObject* member, const FigObject* whole, bool whole_selected,
                     uint32_t* carried)
{
    if ((member_style->flags & STYLE_FLAG_SELECTED) && !whole_selected)
        carry(member_style, STYLE_FLAG_SELECTED, carried);
    if ((member->state & STATE_DESIGNATED) && !(whole->state & STATE_DESIGNATED))
        carry(member_style, STYLE_FLAG_DESIGNATED, carried);
}

}  // namespace

void render_fraction_halo(FigObject* fraction, Figure* fig, const DrawStyle* style)
{
    if (!fraction || !fig || !style || !fig_has_draw_slot(fig, DRAW_RECT_HALO))
        return;
    FigObject* zone_text = obj_is_fraction_zone(fraction) ? obj_get_fraction_zone_text(fraction) : nullptr;
    double r[4];
    if (!zone_text || !obj_is_selected(fig, zone_text)) {
        FractionFrame frame{};
        if (!obj_get_fraction_frame(&frame, fraction) || !bounds_of(frame.corners, 4, r))
            return;
    } else if (style->flags & STYLE_FLAG_SELECTED || !text_bounds(fig, zone_text, r)) {
        return;
    }
    const ViewRect v = view_rect(fig, r);
    fig_draw_rect_halo(fig, v.x, v.y, v.w, v.h, style);
}

void render_fraction_member(Figure* fig, FigObject* member, DrawStyle* style)
{
    if (!fig || !member || !style)
        return;
    FigObject* fraction = obj_owning_fraction(member);
    DrawStyle whole;
    if (!fraction || !fig_get_object_style(&whole, fig, fraction))
        return;
    const bool selected = whole.flags & STYLE_FLAG_SELECTED;
    if (obj_is_fraction_unit_text(member)) {
        if (selected && (obj_is_editlocked(fig, member) || fig_object_is_layer_locked(fig, member)))
            style->flags &= ~STYLE_FLAG_HIGHLIGHT;
        return;
    }
    FigObject* numerator = obj_get_fraction_numerator(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    uint32_t carried = 0;
    drop_marks_of_whole(style, fraction, selected);
    if (fig->edit_text && (fig->edit_text == numerator || fig->edit_text == denominator))
        carried |= STYLE_FLAG_SELECTED;
    carry_locks_as_revealed(style, &carried);
    if (obj_is_fraction_bar(member)) {
        style->filled = 0;
        carry_own_marks(style, member, fraction, selected, &carried);
        if (style->flags & STYLE_FLAG_INVOLVED)
            carry(style, STYLE_FLAG_INVOLVED, &carried);
        if (style->flags & STYLE_FLAG_VALUED)
            carry(style, STYLE_FLAG_VALUED, &carried);
    }
    if (!carried)
        return;
    whole.flags |= carried;
    fig_set_object_style(fig, &whole, fraction);
    render_fraction_halo(fraction, fig, &whole);
}

void render_mcq_answer(DrawStyle* style, Figure* fig, FigObject* answer)
{
    if (!style || !fig || !answer)
        return;
    FigObject* group = obj_get_composite(answer);
    DrawStyle whole;
    if (!group || !fig_get_object_style(&whole, fig, group))
        return;
    const bool selected = whole.flags & STYLE_FLAG_SELECTED;
    uint32_t carried = 0;
    drop_marks_of_whole(style, group, selected);
    style->filled = 0;
    if (fig->edit_text == answer)
        carried |= STYLE_FLAG_SELECTED;
    carry_locks_as_revealed(style, &carried);
    carry_own_marks(style, answer, group, selected, &carried);
    // No boolean tool can be active while the tools are not built.
    if ((style->flags & STYLE_FLAG_INVOLVED) && !(style->flags & STYLE_FLAG_PROVISIONAL))
        carry(style, STYLE_FLAG_INVOLVED, &carried);
    if (style->flags & STYLE_FLAG_VALUED)
        carry(style, STYLE_FLAG_VALUED, &carried);
    if (!carried)
        return;
    // The group shows the carried bits the next time the question drawing
    // draws it.
    whole.flags |= carried;
    fig_set_object_style(fig, &whole, group);
}

// ---- Buttons ------------------------------------------------------------------

void render_button_highlight(Figure* fig, FigObject* button, DrawStyle* style)
{
    if (!fig || !button || !style || !fig->document_hooks.button_selects_tool)
        return;
    if (fig->document_hooks.button_selects_tool(fig, button) == 1)
        style->flags ^= STYLE_FLAG_PRESSED;
}

void render_button(const char* icon, int projection, const DrawStyle* style, int32_t option, double x, double y,
                   double width, double height, Figure* fig)
{
    if (!fig || !style || !fig_has_draw_slot(fig, DRAW_BUTTON))
        return;
    Vec2 centre{x, y};
    if (projection && !fig_project_point(&centre, fig))
        return;
    const double w = fig_view_length(fig, width), h = fig_view_length(fig, height);
    fig_draw_button(fig, icon, fig_view_x(fig, centre.x) - w / 2.0, fig_view_y(fig, centre.y) - h / 2.0, w, h, style,
                    option);
}

// ---- Solids and facets -------------------------------------------------------------------

void render_cylinder_or_cone(FigObject* obj, Figure* fig, const DrawStyle* style)
{
    Vec2 centre{};
    double radius = 0.0, height = 0.0;
    if (!obj || !fig || !style || !obj_get_round_solid(obj, &centre, &radius, &height) || !(radius > 0.0))
        return;
    const double x = fig_view_x(fig, centre.x), y = fig_view_y(fig, centre.y);
    const double r = fig_view_length(fig, radius), h = fig_view_length(fig, height);
    if (obj_cylinder_data(obj))
        fig_draw_cylinder(fig, x, y, r, h, style);
    else if (obj_cone_data(obj))
        fig_draw_cone(fig, x, y, r, h, style);
}

void render_sphere(Figure* fig, FigObject* obj, const DrawStyle* style)
{
    Vec2 centre{};
    double radius = 0.0, height = 0.0;
    if (!fig || !obj || !style || !obj_sphere_data(obj) || !obj_get_round_solid(obj, &centre, &radius, &height))
        return;
    fig_draw_sphere(fig, fig_view_x(fig, centre.x), fig_view_y(fig, centre.y), fig_view_length(fig, radius), style);
}

namespace {

// A facet in view pixels: its outline and, when asked, its triangles with
// their edge flags.
struct FacetView {
    HeapArray<double> outline;
    HeapArray<double> triangles;
    HeapArray<int32_t> flags;
    int32_t corner_count;
    int32_t triangle_count;
};

void view_point(Figure* fig, const Vec3& p, const Vec3& shift, double* out)
{
    out[0] = fig_view_x(fig, p.x) + shift.x;
    out[1] = fig_view_y(fig, p.y) + shift.y;
    out[2] = fig_view_length(fig, p.z) + shift.z;
}

// Fills the view moved by `shift` view pixels; a reversed face runs the
// other way round, outline and triangles alike, so that it faces the other
// side. Triangle (a, b, c) becomes (c, b, a): its sides b-c, a-b and c-a
// come in that order, and their flags with them.
void facet_face(Figure* fig, const Vec3* corners, const FacetTriangle* triangles, const Vec3& shift, bool reversed,
                FacetView* view)
{
    const int32_t n = view->corner_count;
    for (int32_t i = 0; i < n; ++i)
        view_point(fig, corners[reversed ? n - 1 - i : i], shift, view->outline.data + 3 * i);
    for (int32_t t = 0; t < view->triangle_count; ++t) {
        const FacetTriangle& tri = triangles[t];
        static const int kForward[3] = {0, 1, 2}, kBackward[3] = {2, 1, 0};
        static const int kForwardSides[3] = {0, 1, 2}, kBackwardSides[3] = {1, 0, 2};
        const int* order = reversed ? kBackward : kForward;
        const int* sides = reversed ? kBackwardSides : kForwardSides;
        for (int k = 0; k < 3; ++k) {
            view_point(fig, tri.corners[order[k]], shift, view->triangles.data + 9 * t + 3 * k);
            view->flags.data[3 * t + k] = tri.boundary[sides[k]];
        }
    }
}

void draw_facet_view(Figure* fig, const FacetView& view, const DrawStyle* style)
{
    fig_draw_3d_triangles(fig, 3 * view.corner_count, view.outline.data, 9 * view.triangle_count,
                          view.triangle_count ? view.triangles.data : nullptr, 3 * view.triangle_count,
                          view.triangle_count ? view.flags.data : nullptr, style);
}

}  // namespace

void render_facet(FigObject* facet, Figure* fig, int inner, const DrawStyle* style)
{
    if (!facet || !fig || !style || !fig_has_draw_slot(fig, DRAW_3D_TRIANGLES))
        return;
    Vec3* corners = nullptr;
    int32_t count = 0;
    Vec3 normal{};
    void* extra = nullptr;
    FacetTriangle* triangles = nullptr;
    int32_t triangle_count = 0;
    if (!obj_get_facet_vertices(facet, &corners, &count, &normal, &extra) || count < 3) {
        mem_free(corners);
        return;
    }
    // A face that does not triangulate still shows its outline.
    if (inner && !obj_get_facet_triangles(facet, &triangles, &triangle_count))
        triangle_count = 0;
    FacetView view{HeapArray<double>(3 * int64_t(count)), HeapArray<double>(9 * int64_t(triangle_count)),
                   HeapArray<int32_t>(3 * int64_t(triangle_count)), count, triangle_count};
    if (view.outline.ok && view.triangles.ok && view.flags.ok) {
        if ((style->flags & STYLE_FLAG_ANIMATION) || style->fillcolor[3] <= 0.95) {
            facet_face(fig, corners, triangles, Vec3{}, false, &view);
            draw_facet_view(fig, view, style);
        } else {
            // An opaque facet is two faces a little apart, each facing out,
            // so that either side shows its own colour. The view's y runs
            // against the figure's when the figure's y points up.
            constexpr double kHalfThickness = 0.1;
            const Vec3 out{kHalfThickness * normal.x, kHalfThickness * (fig->y_down ? -normal.y : normal.y),
                           kHalfThickness * normal.z};
            facet_face(fig, corners, triangles, out, false, &view);
            draw_facet_view(fig, view, style);
            facet_face(fig, corners, triangles, Vec3{-out.x, -out.y, -out.z}, true, &view);
            draw_facet_view(fig, view, style);
        }
    }
    mem_free(corners);
    mem_free(triangles);
}

// ---- Dispenser hint ------------------------------------------------------------------------

namespace {

// How far under a model's top the hint stands, in figure units.
constexpr double kModelHintDrop = 0.4356;

// The reference corner of the hint and the part of the square that lies
// left of and below it; *lift is the height above the page it stands at
// (a model's top), else 0.
bool dispenser_anchor(FigObject* obj, Vec2* point, double* fraction, double* lift)
{
    *lift = 0.0;
    int32_t count = 0;
    const Vec2* vertices = obj_is_polygon(obj) ? obj_get_polygon_points(obj, &count) : nullptr;
    double r[4];
    if (vertices && bounds_of(vertices, count, r)) {
        const Vec2 corner{r[2], r[3]};
        double best = -1.0;
        for (int32_t i = 0; i < count; ++i) {
            const double d = std::hypot(vertices[i].x - corner.x, vertices[i].y - corner.y);
            if (best >= 0.0 && std::fabs(d - best) < 0.1) {
                if (vertices[i].y > point->y)
                    *point = vertices[i];
            } else if (best < 0.0 || d < best) {
                best = d;
                *point = vertices[i];
            }
        }
        *fraction = (r[2] - r[0] < 0.33 || r[3] - r[1] < 0.33) ? 0.33 : 0.5;
        return true;
    }
    Vec2 centre{};
    double radius = 0.0;
    *fraction = 0.66;
    if (obj_is_circle(obj) && obj_get_circle_center_radius(obj, &centre, &radius)) {
        *point = Vec2{centre.x + radius, centre.y + radius};
        return true;
    }
    Vec2 quad[4];
    double depth = 0.0;
    const bool model = obj_get_model3_corners(obj, quad, &depth);
    if (model || obj_get_media_corners(obj, quad)) {
        bounds_of(quad, 4, r);
        *point = Vec2{r[2], r[3]};
        *lift = model ? depth - kModelHintDrop : 0.0;
        return true;
    }
    // Other kinds give no bounding box yet; a point is its own box.
    return obj_is_point(obj) && obj_get_point(obj, point);
}

}  // namespace

void render_dispenser_hint(Figure* fig, FigObject* obj, const DrawStyle* style)
{
    if (!fig || !obj || !style || !fig_has_draw_slot(fig, DRAW_DISPENSER_HINT))
        return;
    Vec2 point{};
    double f = 0.66, lift = 0.0;
    if (!dispenser_anchor(obj, &point, &f, &lift))
        return;
    const int box = render_is_box_object(fig, obj) ? 1 : 0;
    if (obj_is_model3(obj)) {
        if (!fig_project_point3(point.x, point.y, lift, &point, fig))
            return;
    } else if (!box && !fig_project_point(&point, fig)) {
        return;
    }
    const double s = fig_view_length(fig, 0.66);
    fig_draw_dispenser_hint(fig, fig_view_x(fig, point.x) - s * f, fig_view_y(fig, point.y) - s * (1.0 - f), s, s,
                            style, box);
}
