#include "objects/seq_pick.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/box_objects.h"
#include "kernel/coordsys_access.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/trace.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/util.h"
#include "kernel/screen.h"
#include "objects/button_kind.h"
#include "objects/calculator_kind.h"
#include "objects/graph_kind.h"
#include "objects/mcq_kind.h"
#include "objects/mcqgroup_kind.h"
#include "objects/object_values.h"
#include "objects/seq_anchors.h"
#include "objects/seq_positions.h"
#include "objects/slider_kind.h"

namespace {

// Solids, labels and numbers hand the pick on to another object; a cycle
// of them ends here rather than in the stack.
constexpr int kDeepestHandOver = 8;
constexpr double kCurveParameter = 0.75;

struct Pick {
    Vec2 at{};
    bool projected = false;
    Vec2 in_space{};
};

bool pick(Figure* fig, FigObject* obj, Pick* out, int depth);

Vec2 middle(const Vec2& a, const Vec2& b)
{
    return Vec2{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

FigObject* parent(FigObject* obj, int32_t index)
{
    return index < obj->parent_count ? obj->parents[index] : nullptr;
}

// A box given by its upper-left corner: its middle.
bool box_middle(const Vec2& corner, double w, double h, Pick* out)
{
    out->at = Vec2{corner.x + w / 2, corner.y - h / 2};
    return true;
}

// Texts stand on their lower-left corner. One drawn in space is seen where
// the view projects it.
bool text_pick(Figure* fig, FigObject* text, Pick* out)
{
    Vec2 at{};
    double w = 0, h = 0;
    if (!obj_get_text_position(text, &at) || !(obj_get_text_box_size(text, &w, &h) || obj_get_text_size(text, &w, &h)))
        return false;
    if (fig->view_3d && !obj_is_box_object(text)) {
        out->in_space = Vec2{at.x + w / 2, at.y + h / 2};
        if (!fig_project_point(&at, fig))
            return false;
        out->projected = true;
    }
    out->at = Vec2{at.x + w / 2, at.y + h / 2};
    return true;
}

// A line takes the middle of its two points, each replaced by the end the
// view draws when it has one; a ray the middle of its origin and its
// drawn end.
bool line_pick(FigObject* line, Pick* out)
{
    int32_t shape = -1;
    Vec2 a{}, b{}, end{};
    if (!obj_get_line_shape(line, &shape) || !obj_get_line_points(line, &a, &b))
        return false;
    if (shape == 2) {
        out->at = middle(a, b);
        return true;
    }
    if (shape == 0 && obj_get_line_drawn_end(line, 1, &end))
        a = end;
    if ((shape == 0 || shape == 1) && obj_get_line_drawn_end(line, 2, &end))
        b = end;
    out->at = middle(a, b);
    return shape == 0 || shape == 1;
}

Vec2 on_arc(const ArcData& arc, double angle)
{
    return Vec2{arc.center.x + arc.radius * std::cos(angle), arc.center.y + arc.radius * std::sin(angle)};
}

bool arc_pick(FigObject* arc, Pick* out)
{
    const ArcData* a = obj_arc_data(arc);
    if (!a)
        return false;
    out->at = on_arc(*a, a->start_angle + a->sweep / 2);
    return true;
}

bool sector_pick(FigObject* sector, Pick* out)
{
    const ArcData* a = obj_get_circle_sector_arc(sector);
    if (!a)
        return false;
    double start = a->start_angle, stop = a->start_angle + a->sweep;
    if (stop < start)
        stop += 2 * M_PI;
    const Vec2 edge = on_arc(*a, (start + stop) / 2);
    out->at = obj_is_interactive(sector) ? middle(a->center, edge) : edge;
    return true;
}

bool curve_pick(FigObject* obj, Pick* out)
{
    if (obj_is_conic(obj)) {
        const ConicData* c = obj_conic_data(obj);
        return c && c->record && conic_point_at(c->record, &out->at, kCurveParameter);
    }
    if (obj_is_graph(obj))
        return graph_point_at(nullptr, obj, &out->at, kCurveParameter);
    const LocusData* l = obj_locus_data(obj);
    return l && locus_point_at(kCurveParameter, l, nullptr, &out->at);
}

// Whether the pointer could reach the referrer: drawn, not ghosted, and
// masked only while masked objects are shown.
bool referrer_seen(Figure* fig, FigObject* referrer)
{
    if (!fig_object_is_drawable(fig, referrer) || (referrer->state & STATE_GHOST))
        return false;
    return !(referrer->state & STATE_MASKED) || fig->show_hidden != 0;
}

// A number is picked where a text shows it: labels that show it first,
// then the free texts that mention it, whose box must lie on the page.
bool number_pick(Figure* fig, FigObject* number, Pick* out, int depth)
{
    FigObject* label = nullptr;
    if (obj_number_label(number, &label) && referrer_seen(fig, label) && pick(fig, label, out, depth + 1))
        return true;
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t i = 0; i < number->dependent_count; ++i) {
            FigObject* referrer = number->dependents[i];
            const bool static_text = obj_is_static_text(referrer);
            if (!obj_is_text(referrer) || static_text != (pass == 1) || !referrer_seen(fig, referrer))
                continue;
            Pick at{};
            if (!text_pick(fig, referrer, &at))
                continue;
            if (static_text && fig_text_outside_page(fig, referrer))
                continue;
            *out = at;
            return true;
        }
    }
    return false;
}

bool widget_pick(FigObject* obj, Pick* out)
{
    Vec2 at{};
    double w = 0, h = 0;
    if (obj_get_slider_position(obj, &at))
        return obj_get_slider_size(obj, &w, &h) && box_middle(at, w, h, out);
    if (obj_is_mcq(obj))
        return obj_get_mcq_position(obj, &at) && obj_get_mcq_size(obj, &w, &h) && box_middle(at, w, h, out);
    if (obj_is_dataview(obj))
        return obj_get_dataview_position(obj, &at) && obj_get_dataview_size(obj, &w, &h) && box_middle(at, w, h, out);
    if (obj_kind_has(obj, TRAIT_HOLDER))
        return obj_get_container_position(obj, &at) && obj_get_container_size(obj, &w, &h) &&
               box_middle(at, w, h, out);
    if (obj_get_grid_position(obj, &at))
        return obj_get_grid_size(obj, &w, &h) && box_middle(at, w, h, out);
    if (obj_is_calculator(obj)) {
        if (!obj_get_calculator_position(obj, &at) || !obj_get_calculator_size(obj, &w, &h))
            return false;
        out->at = Vec2{at.x + w / 2, at.y};
        return true;
    }
    if (obj_is_button(obj))
        return obj_get_button_position(obj, &out->at) != 0;
    if (obj_is_media(obj) && !obj_kind_has(obj, TRAIT_ON_POINT))
        return obj_get_media_position(obj, &out->at) != 0;
    if (obj_is_model3(obj) && !obj_kind_has(obj, TRAIT_ON_POINT))
        return obj_get_model3_position(obj, &out->at) != 0;
    return false;
}

// A table is taken by its first cell: a quarter of a sample number's width
// in, half its height down.
bool table_pick(Figure* fig, FigObject* table, Pick* out)
{
    Vec2 at{};
    char* face = nullptr;
    char* style = nullptr;
    double size = 0, w = 0, h = 0;
    const bool read = obj_get_cellarray_position(table, &at) && obj_get_cellarray_font(table, &face, &style, &size) &&
                      fig_cb_measure_text(fig->objects, "0,123456P", face, style, size, &w, &h);
    mem_free(face);
    mem_free(style);
    if (!read)
        return false;
    out->at = Vec2{at.x + w / 4, at.y - h / 2};
    return true;
}

bool solid_pick(Figure* fig, FigObject* obj, Pick* out, int depth)
{
    if (obj_is_polyhedron(obj) && !obj_is_prism(obj) && !obj_is_pyramid(obj)) {
        Pick a{}, b{};
        if (obj->parent_count < 2 || !pick(fig, obj->parents[0], &a, depth + 1) ||
            !pick(fig, obj->parents[1], &b, depth + 1))
            return false;
        out->at = middle(a.at, b.at);
        return true;
    }
    return obj->parent_count > 0 && pick(fig, obj->parents[0], out, depth + 1);
}

bool space_pick(Figure* fig, FigObject* obj, Pick* out)
{
    if (obj_is_net(obj))
        return seq_net_facet_position(fig, obj, &out->at) != 0;
    Vec3 centre{};
    if (!obj_get_facet_center(obj, &centre))
        return false;
    out->at = Vec2{centre.x, centre.y};
    out->in_space = out->at;
    return fig_project_point3(centre.x, centre.y, centre.z, &out->at, fig) != 0;
}

// A value no text shows on the page is picked in the box it is shown in.
bool value_box_pick(FigObject* obj, Pick* out)
{
    ValueBox box{};
    if (!obj_value_box(obj, nullptr, &box))
        return false;
    out->at = Vec2{(box.x1 + box.x2) / 2, (box.y1 + box.y2) / 2};
    return std::isfinite(out->at.x) && std::isfinite(out->at.y);
}

// A trace is aimed at where it began. Its first sample is loaded into the
// trace's own template, so the object it follows stays where it is; the
// template's parents are placeholders, so lines and polygons are aimed
// from the sample's own points.
bool trace_pick(Figure* fig, FigObject* trace, Pick* out, int depth)
{
    FigObject* t = obj_trace_load(trace, 0) ? obj_trace_template(trace) : nullptr;
    if (!t)
        return false;
    Vec2 a{}, b{};
    if ((obj_is_vector(t) || (obj_is_line(t) && !obj_is_line_or_ray(t))) && obj_get_line_points(t, &a, &b)) {
        out->at = middle(a, b);
        return true;
    }
    if (obj_is_polygon(t)) {
        int32_t n = 0;
        const Vec2* v = obj_get_polygon_points(t, &n);
        Vec2 centroid{};
        if (!v || n < 2)
            return false;
        const bool inside = obj_is_interactive(t) && obj_get_polygon_centroid(t, &centroid);
        out->at = middle(v[0], inside ? centroid : v[1]);
        return true;
    }
    return pick(fig, t, out, depth + 1);
}

bool pick(Figure* fig, FigObject* obj, Pick* out, int depth)
{
    if (!obj || depth > kDeepestHandOver)
        return false;
    if (!obj->up_to_date && !obj_recompute(obj))
        return false;
    if (obj_kind_has(obj, TRAIT_ON_POINT))
        return pick(fig, parent(obj, 0), out, depth + 1);
    if (obj_is_text(obj))
        return text_pick(fig, obj, out);
    if (obj_is_cellarray(obj))
        return table_pick(fig, obj, out);
    if (widget_pick(obj, out))
        return true;
    if (obj_is_point(obj) || (obj_is_circle(obj) && !obj_is_arc(obj)) || obj_is_vector(obj) || obj_is_polygon(obj) ||
        (obj_is_line(obj) && !obj_is_line_or_ray(obj)))
        return seq_object_anchor(fig, obj, &out->at) != 0;
    if (obj_is_line(obj))
        return line_pick(obj, out);
    if (obj_is_arc(obj))
        return arc_pick(obj, out);
    if (obj_is_circle_sector(obj))
        return sector_pick(obj, out);
    if (obj_is_conic(obj) || obj_is_locus(obj) || obj_is_graph(obj))
        return curve_pick(obj, out);
    if (obj_is_fraction(obj))
        return pick(fig, obj_get_fraction_numerator(obj), out, depth + 1);
    if (const McqGroupData* group = obj_mcq_group_data(obj))
        return group->members.member_count > 0 && pick(fig, group->members.members[0], out, depth + 1);
    if (obj_is_expression(obj)) {
        FigObject* label = nullptr;
        return obj_number_label(obj, &label) && pick(fig, label, out, depth + 1);
    }
    if (obj_is_trace(obj))
        return trace_pick(fig, obj, out, depth);
    if (obj_is_net(obj) || obj_is_facet(obj))
        return space_pick(fig, obj, out);
    if (obj_is_3d(obj))
        return solid_pick(fig, obj, out, depth);
    if (obj_number_value(obj) && number_pick(fig, obj, out, depth))
        return true;
    return value_box_pick(obj, out);
}

}  // namespace

int seq_pick_position(Figure* fig, FigObject* obj, Vec2* out, int* use_second, Vec2* second)
{
    if (use_second)
        *use_second = 0;
    if (second)
        *second = Vec2{};
    if (out)
        *out = Vec2{};
    Pick found{};
    // A position the geometry could not settle is no place to aim at.
    if (!fig || !obj || !out || !pick(fig, obj, &found, 0) || !std::isfinite(found.at.x) ||
        !std::isfinite(found.at.y))
        return 0;
    *out = found.at;
    if (use_second)
        *use_second = found.projected ? 1 : 0;
    if (second)
        *second = found.in_space;
    return 1;
}
