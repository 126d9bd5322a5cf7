// Polygons: the filled interior (triangulated when the pass asks for inner
// edges), then the emitted outline.
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "render/render_emit.h"
#include "render/render_family_table.h"
#include "render/render_heap.h"
#include "render/render_pass.h"

namespace {

// The polygon's vertices as the outline and, with inner, its triangulation
// with the edges that lie on the outline flagged.
void fill_polygon(Figure* fig, FigObject* polygon, int inner, const DrawStyle* style)
{
    int32_t count = 0;
    const Vec2* vertices = obj_get_polygon_points(polygon, &count);
    // Fewer than three vertices enclose nothing; polygon_draw still goes on to the outline.
    if (!vertices || count < 3)
        return;
    // Two doubles per vertex, widened to 64 bits before multiplying so that a large count cannot
    // overflow.
    HeapArray<double> outline(2 * static_cast<int64_t>(count));
    if (!outline.ok)
        return;
    render_flatten(vertices, count, outline.data);
    PolygonTriangle* triangles = nullptr;
    int32_t triangle_count = 0;
    // Without inner edges, or when the triangulation fails, the polygon is still filled, from its
    // outline alone with zero triangles.
    if (!inner || !obj_get_polygon_triangles(polygon, &triangles, &triangle_count)) {
        render_filled_polygon(count, fig, outline.data, 0, nullptr, nullptr, style);
        return;
    }
    // Each triangle takes six doubles and three flags: triangle 2 starts at corners 12 and flags
    // 6.
    HeapArray<double> corners(6 * static_cast<int64_t>(triangle_count));
    HeapArray<int32_t> flags(3 * static_cast<int64_t>(triangle_count));
    // If either array is missing the fill is skipped, but control still reaches the release of the
    // triangles.
    if (corners.ok && flags.ok) {
        for (int32_t t = 0; t < triangle_count; ++t) {
            render_flatten(triangles[t].corners, 3, corners.data + 6 * t);
            for (int k = 0; k < 3; ++k)
                flags.data[3 * t + k] = triangles[t].on_edge[k] ? 1 : 0;
        }
        render_filled_polygon(count, fig, outline.data, triangle_count, corners.data, flags.data, style);
    }
    mem_free(triangles);
}

void polygon_draw(RenderContext* ctx, FigObject* obj, const ObjGeometry* geom, DrawStyle* style)
{
    if (style->filled)
        fill_polygon(ctx->figure, obj, ctx->flags[RF_INNER], style);
    // Comes after the fill so that the outline lies on top of it, and runs for unfilled polygons
    // too.
    render_emitted_pieces(ctx, geom, style);
}

}  // namespace

extern const RenderFamilyOps polygon_render_ops = [] {
    RenderFamilyOps ops = {};
    ops.draw = polygon_draw;
    ops.draw_covering = render_fill_when_inside;
    return ops;
}();
