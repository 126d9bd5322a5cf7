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
// pass's RenderContext. In phases 1 and 2 the object is drawn with its own
// style adjusted for the current tool, and not at all when either fails.
int render_emit_object(FigObject* obj, int32_t phase, const ObjGeometry* geom, void* user_data);
// Phases 1 and 2 of render_emit_object for a style the caller has already
// taken: the depth offset of solids, the clipping by the object's
// coordinate system and the kind's drawing (style may be changed). 1; 0
// for a missing argument or phase 1 without geometry.
int render_emit_with_style(RenderContext* ctx, FigObject* obj, int32_t phase, const ObjGeometry* geom,
                           DrawStyle* style);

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

// A text at its place with its markup (cell texts only when shown, axis
// texts only when their label shows; answers of a question are drawn by
// their question), then its frame when the style asks for one. Fraction
// members first exchange their marks with their fraction. Nothing for a
// missing argument.
void render_text(FigObject* text, Figure* fig, int inner, DrawStyle* style);
// draw_text_note over the text's box; nothing without the slot.
void render_text_frame(Figure* fig, FigObject* text, const DrawStyle* style);
// draw_rect_halo around a fraction (or a zone's text while it is
// selected, unless the style is selected itself); nothing without slot 12.
void render_fraction_halo(FigObject* fraction, Figure* fig, const DrawStyle* style);
// Moves the marks of a fraction's member to the fraction, so that the
// fraction shows them as one, and draws the fraction's halo when any moved.
void render_fraction_member(Figure* fig, FigObject* member, DrawStyle* style);
// The same exchange between an answer and its question group.
void render_mcq_answer(DrawStyle* style, Figure* fig, FigObject* answer);
// Marks a button pressed (style bit 0x40 toggled) while the tool that its
// script selects is the current one, as the document reports it.
void render_button_highlight(Figure* fig, FigObject* button, DrawStyle* style);
// draw_button centred on (x, y), projected through the 3D view when
// projection is set; width and height in figure units. Nothing without
// slot 13 or when the projection fails.
void render_button(const char* icon, int projection, const DrawStyle* style, int32_t option, double x, double y,
                   double width, double height, Figure* fig);
// The container's rectangle (filled when the style says so, with its two
// triangles when inner is set) and its outline; its three bars too unless
// it is move- or edit-locked.
void render_container(Figure* fig, FigObject* container, int inner, const DrawStyle* style);
// A facet through draw_3d_triangles: once when translucent, else as two
// faces 0.1 pixel apart along its normal with opposite windings.
void render_facet(FigObject* facet, Figure* fig, int inner, const DrawStyle* style);
// Slots 24 and 25, and 26; nothing until the round solids give their
// measures.
void render_cylinder_or_cone(FigObject* obj, Figure* fig, const DrawStyle* style);
void render_sphere(Figure* fig, FigObject* obj, const DrawStyle* style);
// The square hint beside the top-right corner of the object's box
// (polygons: the vertex nearest to it); nothing without slot 36 or for a
// kind whose box is not known.
void render_dispenser_hint(Figure* fig, FigObject* obj, const DrawStyle* style);
