// The page the OpenGL benchmarks draw: circles (radius 10-80 px) and
// segments spread over the page, pens 1 to 3 wide in dark colours; the same
// page for the same size, count and seed.
#pragma once

#include <cstdint>

#include "document/doc_record.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "kernel/screen.h"
#include "support/sample_figure.h"

inline double bench_page_uniform(double lo, double hi)
{
    return lo + (hi - lo) * random15_next() / 32767.0;
}

// A free point at a page pixel, by the mapping the render walks its area
// with; not placed on a layer, so it is never drawn.
inline FigObject* bench_page_point(Figure* fig, double px, double py)
{
    Vec2 world{};
    fig_screen_point_to_world(px, py, fig, &world);
    return obj_create_freepoint(fig->objects, world.x, world.y);
}

inline ObjectStyle bench_page_pen()
{
    const double pen = static_cast<double>(1 + random15_next() % 3);
    return sample_style(0, bench_page_uniform(0, 0.5), bench_page_uniform(0, 0.5), bench_page_uniform(0, 0.5), 1,
                        pen);
}

// Puts `pairs` circles and `pairs` segments on the document's current layer
// over width × height page pixels, and brings the figure up to date. False
// when an object could not be made (what was made stays).
inline bool bench_page_fill(DocRecord* doc, double width, double height, int pairs, uint32_t seed)
{
    Figure* fig = doc->figure;
    random15_seed(seed);
    bool made = true;
    for (int i = 0; made && i < pairs; ++i) {
        const double r = bench_page_uniform(10, 80);
        const double cx = bench_page_uniform(r, width - r), cy = bench_page_uniform(r, height - r);
        FigObject* centre = bench_page_point(fig, cx, cy);
        FigObject* rim = bench_page_point(fig, cx + r, cy);
        made = sample_figure_place(doc, obj_create_circle2pts(fig->objects, centre, rim), bench_page_pen());
        if (!made)
            break;
        FigObject* a = bench_page_point(fig, bench_page_uniform(0, width), bench_page_uniform(0, height));
        FigObject* b = bench_page_point(fig, bench_page_uniform(0, width), bench_page_uniform(0, height));
        made = sample_figure_place(doc, obj_create_segment(fig->objects, a, b), bench_page_pen());
    }
    obj_list_recompute_all(fig->objects, nullptr);
    return made;
}
