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
// A member text of a question group, drawn by its group: its marks go to
// the group, then its text is drawn.
void render_answer(Figure* fig, FigObject* answer, DrawStyle* style);
// Marks a button pressed (style bit 0x40 toggled) while the tool that its
// script selects is the current one, as the document reports it.
void render_button_highlight(Figure* fig, FigObject* button, DrawStyle* style);
// draw_button centred on (x, y), projected through the 3D view when
// projection is set; width and height in figure units. Nothing without
// slot 13 or when the projection fails.
void render_button(const char* icon, int projection, const DrawStyle* style, int32_t option, double x, double y,
                   double width, double height, Figure* fig);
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

// ---- Drawing that the families share ----------------------------------------------------
// Called by the family rows (render_family_table.h) with non-null arguments.

// Whether the object lies on a screen layer (drawn in view units, not
// projected through the 3D view).
bool render_is_box_object(Figure* fig, FigObject* obj);
// The points as count (x, y) pairs into out.
void render_flatten(const Vec2* points, int32_t count, double* out);
// Scales v to length 1: true, or false (v unchanged) for a zero vector.
bool render_normalise(Vec2* v);
// Each pair of crossings is a visible arc, counterclockwise from its first
// point to its second, with their angles.
void render_visible_arcs(Figure* fig, const GeoCrossings* arcs, const Vec2* centre, double radius,
                         const DrawStyle* style);
// The emitted points as connected pieces of polyline, when there are two or
// more.
void render_emitted_pieces(RenderContext* ctx, const ObjGeometry* geom, const DrawStyle* style);
// The object covers the whole area when the area's rectangle lies inside
// it: the area filled (clipped by its coordinate system), or a picture
// drawn whole.
void render_fill_when_inside(RenderContext* ctx, FigObject* obj, DrawStyle* style);
// A picture over its four corners; nothing when they cannot be read.
void render_media(Figure* fig, FigObject* media, const DrawStyle* style);
// A circle, an arc or an angle mark: the disc of a filled circle, then the
// visible arcs, in the frame of the object's coordinate system.
void render_round_outline(RenderContext* ctx, FigObject* obj, const ObjGeometry* geom, DrawStyle* style);

