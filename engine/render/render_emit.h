// Drawing of figure objects by kind: the callback that the kernel's geometry
// emission calls for each object the render pass lets through, and the
// small drawing routines that it shares with the widget and grid drawing.
// Every routine converts figure units to view pixels and calls a slot of
// the figure's drawing table (render/draw_slots.h); none draws when its slot
// is empty or an argument is missing.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DrawStyle;
struct Figure;
struct FigObject;
struct ObjGeometry;
struct RenderContext;

// The geometry callback (phases of GeometryPhase, kernel/dispatch.h): in
// phase 0 answers 0 to skip the object; 1 otherwise. user_data is the
// pass's RenderContext.
int render_emit_object(FigObject* obj, int32_t phase, const ObjGeometry* geom, void* user_data);

void render_point(Figure* fig, const Vec2* point, const DrawStyle* style);
// draw_segment, else a two-point polyline.
void render_segment(Figure* fig, const Vec2* p1, const Vec2* p2, const DrawStyle* style);
// draw_arrow_segment, else the shaft and two barbs through draw_segment.
void render_arrow(const DrawStyle* style, Figure* fig, const Vec2* from, const Vec2* to);
// A dashed axis: period in figure units, marks 0.15 units wide, anchored.
void render_axis(const DrawStyle* style, double period, const Vec2* p1, Figure* fig, const Vec2* p2,
                 const Vec2* anchor);
// count points (x, y pairs) in figure units.
void render_polyline(Figure* fig, int32_t count, const double* points, const DrawStyle* style);
// Splits a list of point pairs into connected pieces and draws each.
void render_polyline_pieces(Figure* fig, int32_t count, const double* pairs, const DrawStyle* style);
// A filled polygon of count points, with triangle_count triangles (6
// doubles each) and three edge flags per triangle (1 boundary, 0 inner).
void render_filled_polygon(int32_t count, Figure* fig, const double* points, int32_t triangle_count,
                           const double* triangles, const int32_t* edge_flags, const DrawStyle* style);
void render_disc(Figure* fig, const Vec2* centre, const DrawStyle* style, double radius);
void render_image(Figure* fig, const double* corners, const char* media, const DrawStyle* style, int32_t box);
void render_model(const char* model, const DrawStyle* style, double depth, Figure* fig, const double* corners);
void render_dispenser_hint(Figure* fig, FigObject* obj, const DrawStyle* style);
