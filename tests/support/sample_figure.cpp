/*
 * Fills a document's figure with one fixed set of objects, then with the state of an interface in
 * use. Each object passes through sample_figure_place, which gives it layer, style and
 * registration, and parents are placed before the objects built on them. One recomputation follows
 * when all objects exist; selection, masking and arrows come after it. Feedback, hint, strings and
 * pointer are written last. A checked step that fails returns false at once and leaves in the
 * document what was built so far.
 */
#include "support/sample_figure.h"

#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_properties.h"
#include "document/page_layers.h"
#include "formats/res_catalog.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"

// objstyle_init has to come first, since it would overwrite the values set here. With filled at 0
// the fill colour stays as objstyle_init left it.
ObjectStyle sample_style(int32_t shape, double r, double g, double b, double a, double pen, int32_t filled)
{
    ObjectStyle s;
    objstyle_init(&s);
    s.pointshape = shape;
    s.pencolor[0] = r;
    s.pencolor[1] = g;
    s.pencolor[2] = b;
    s.pencolor[3] = a;
    s.pensize = pen;
    s.filled = filled;
    if (filled) {
        s.fillcolor[0] = 1.0;
        s.fillcolor[1] = 0.8;
        s.fillcolor[2] = 0.2;
        s.fillcolor[3] = 0.6;
    }
    return s;
}

// A null object comes back as null, so a constructor's result can be passed in directly and tested
// afterwards.
FigObject* sample_figure_place(DocRecord* doc, FigObject* obj, const ObjectStyle& style)
{
    if (!doc || !obj)
        return nullptr;
    obj_add_layer(obj, doc_current_layer(doc));
    obj_set_style(obj, &style);
    fig_register_object(obj, doc->figure);
    return obj;
}

bool sample_figure_build(DocRecord* doc, SampleFigure* out)
{
    if (!doc || !doc->figure || !out || doc_current_layer(doc) <= 0)
        return false;
    Figure* fig = doc->figure;
    // The origin is half the view size: 800 / 2 = 400 and 600 / 2 = 300.
    fig->screen_origin_x = 400;
    fig->screen_origin_y = 300;
    fig->view_width = 800;
    fig->view_height = 600;
    auto placed = [doc](FigObject* obj, const ObjectStyle& style) { return sample_figure_place(doc, obj, style); };
    auto point = [&](double x, double y, int32_t shape) {
        return placed(obj_create_freepoint(fig->objects, x, y), sample_style(shape, 0.1, 0.1, 0.6, 1, 1));
    };

    ObjectList* list = fig->objects;
    const ObjectStyle black = sample_style(3, 0, 0, 0, 1, 1);
    // A coordinate system with its grid and both axes.
    FigObject* origin = point(-6, -4, 1);
    FigObject* cs = placed(obj_create_coordsystem_1pt(list, origin), black);
    FigObject* grid = placed(obj_create_grid(list, cs), black);
    Vec2 top_left{-8, -1};
    obj_set_grid_position_data(grid, &top_left);
    obj_set_grid_size_data(grid, 5, 4, 0);
    // Replaces the black style the grid was placed with, because hasgridlines is not among
    // sample_style's parameters.
    ObjectStyle grid_style = sample_style(0, 0.7, 0.7, 0.7, 1, 1);
    grid_style.hasgridlines = 1;
    obj_set_style(grid, &grid_style);
    // Kept in a variable, unlike the second axis, because the point below is built on it.
    FigObject* x_axis = placed(obj_create_axis(list, cs, 0), black);
    placed(obj_create_axis(list, cs, 1), black);
    // A point on an axis lies in the system, which clips it to its grid.
    placed(obj_create_pointon(list, x_axis), sample_style(2, 0.5, 0, 0.5, 1, 1));

    // Points of several shapes, a segment, a line and a ray.
    FigObject* a = point(-2, 2, 2);
    // Shapes 4 to 8 each occur on a single point of this figure, so changing one of those
    // arguments drops a shape from the drawing.
    FigObject* b = point(1, 3, 5);
    FigObject* c = point(2, -1, 7);
    FigObject* d = point(4, 0, 8);
    out->segment = placed(obj_create_segment(list, a, b), sample_style(0, 0.8, 0.1, 0.1, 1, 2));
    placed(obj_create_line2pts(list, b, c), sample_style(0, 0, 0.5, 0, 1, 1));
    placed(obj_create_ray2pts(list, c, d), sample_style(0, 0, 0, 0.8, 1, 3));
    // A vector, a circle with a translucent pen, an arc and a filled circle.
    FigObject* e = point(5, 3, 4);
    placed(obj_create_vector2pts(list, d, e), black);
    FigObject* centre = point(-3, -1, 6);
    placed(obj_create_circle2pts(list, centre, a), sample_style(0, 0.2, 0.2, 0.9, 0.4, 2));
    FigObject* f = point(6, -2, 3);
    FigObject* g = point(7, -3, 3);
    placed(obj_create_arccircle(list, e, f, g), black);
    FigObject* h = out->centre = point(-7, 5, 3);
    FigObject* k = point(-6, 5, 3);
    // The last argument makes this the one filled object: an opaque black outline around a fill of
    // alpha 0.6.
    placed(obj_create_circle2pts(list, h, k), sample_style(0, 0, 0, 0, 1, 1, 1));
    // One object hidden.
    out->hidden = point(3, 5, 1);
    obj_list_recompute_all(list, nullptr);
    fig_select_object(fig, out->segment, 1);
    fig_set_object_masked(fig, out->hidden, 1);
    if (doc_set_arrows_on_lines(doc, 1) != 1)
        return false;

    // The pointer feedback of a tool at work, a rubber band and a hint.
    fig->feedback.points[0] = {2.5, 2.5, 1};
    fig->feedback.points[1] = {-1, -2, 0};
    // The counts are kept by hand: two entries of points are filled, so 2. An added entry needs a
    // higher count.
    fig->feedback.point_count = 2;
    fig->feedback.wavy[0] = {0, 0, 1, 1, 1};
    fig->feedback.wavy_count = 1;
    // Joins the two feedback points set above, (-1, -2) and (2.5, 2.5).
    FeedbackSegment band_edge = {{-1, -2}, {2.5, 2.5}, 1, 0};
    if (fig_add_feedback_segment(&band_edge, fig) != 1)
        return false;
    fig->feedback.band_on = 1;
    fig->feedback.band_a = {-9, 7};
    fig->feedback.band_b = {-5, 4};
    if (fig_set_hint(fig, "hint_point_free", nullptr) != 1)
        return false;
    // fig->hint is read only after fig_set_hint has answered 1.
    fig->hint->objectClass = 1;
    // The first id repeats the key given to fig_set_hint; the two must stay the same.
    const std::string strings = "<r><string><id>hint_point_free</id><value>Move ${0}</value></string>"
                                "<string><id>this_point</id><value>point A</value></string></r>";
    // Resources the document already has are kept, and the strings are loaded into them.
    if (!doc->resources)
        doc->resources = res_new(nullptr, 4);
    if (!doc->resources ||
        !res_load(doc->resources, strings.data(), static_cast<int32_t>(strings.size()), RES_KIND_STRING))
        return false;
    fig->feedback_style.pencolor[0] = 0.9;
    fig->feedback_style.pencolor[3] = 1.0;
    doc_set_displaytooltip_mode(doc, 1);
    // The pointer stands 20 pixels across and 10 down from the origin at (400, 300).
    fig->pointer.x = 420;
    fig->pointer.y = 310;
    fig->pointer.inView = 1;
    return out->segment && out->hidden;
}
