// The small figure that the drawing tests draw: a coordinate system with its
// grid and axes, points of all eight shapes, a selected segment, a line, a
// ray, a vector, circles (one with a translucent pen, one filled), an arc,
// a hidden point, and the feedback of a tool at work (points, a wavy
// segment, a rubber band and a hint under the pointer). The recording host
// compares its calls with golden logs; the OpenGL host paints it.
#pragma once

#include <cstdint>

#include "kernel/style.h"

struct DocRecord;
struct FigObject;

struct SampleFigure {
    FigObject* segment = nullptr;  // selected
    FigObject* hidden = nullptr;   // masked
    FigObject* centre = nullptr;   // a point drawn alone over a filled circle's inside
};

// A plain style: point shape, pen colour (RGBA), pen size, and a translucent
// orange fill when filled is set.
ObjectStyle sample_style(int32_t shape, double r, double g, double b, double a, double pen, int32_t filled = 0);

// Sets the document's figure up for a view of 800 × 600 pixels with the
// origin at its centre and builds the figure on the document's current
// layer. True when every step worked.
bool sample_figure_build(DocRecord* doc, SampleFigure* out);

// Puts an object on the document's current layer with the style, and
// registers it in the figure. The object, or null for none.
FigObject* sample_figure_place(DocRecord* doc, FigObject* obj, const ObjectStyle& style);
