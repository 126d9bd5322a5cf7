// Which objects lie under a pointer position or inside a selection
// rectangle: the request record of a pick and the pick itself.
//
// The search walks the figure's draw order from the topmost layer and the
// last drawn object down. Mode bit 1 tests the drawn outlines and points
// with each family's rectangle test; mode bit 2 takes the parts that the
// families' part tests report as picked by their inside or as handles
// (filled shapes, grids, containers, interactive parts). In a tilted view a
// point query with mode bit 1 first meets the solids along the figure's
// last pointer ray (the nearest on the topmost layer that has one); a hit
// above the page or on a solid's height handle keeps the plane search to
// widgets and solids. A rectangle query with the area test takes solids by
// what the view shows of them.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

enum PickMode : int32_t {
    PICK_OUTLINES = 0x1,   // near outlines and points
    PICK_INTERIORS = 0x2,  // inside filled shapes, and handles
};

struct PickQuery {
    const Vec2* point;          // pointer position in figure units, or null for a rectangle query
    const double* rect;         // x0, y0, x1, y1 in any order; used when point is null
    int32_t mode;               // PickMode bits
    uint8_t ignore_provisional; // the construction tool's provisional picks are no candidates
    uint8_t respect_visibility; // hidden objects only for the masking tools
    uint8_t no_media;
    uint8_t no_3d;
    uint8_t no_calculators;
    uint8_t segment_flag;       // handed to the families' rectangle test
    uint8_t skip_check;         // no pick while the pointer moves fast or picking is suspended
    uint8_t keep_going;         // clear: an opaque widget under the point ends the search
    uint8_t held_list;          // the figure's held objects may replace the result
    // Answers, cleared by every pick.
    int32_t part_code;
    int32_t part_index;
    FigObject* part_object;
    double hit_point[3];
};

// The square of half side 5 view pixels around the point, in figure units.
// 1; 0 with the rectangle zeroed for a missing argument or a view scale of
// 0.
int fig_pick_rect_around(WorldRect* rect, Figure* fig, const Vec2* point);
// 1 when the object may be picked by the query: no ghost or edge, no solid
// picked through its facets, no nested composite, no question answer that
// the figure's permissions or edit locks keep out, on a pickable layer, not
// excluded by the query's options, visible (or revealed, or offered to the
// masking tools), showing text where the permissions ask for it, not an
// inside-only query on a plain shape while the figure does not pick hollow
// shapes, inside the clip box of its clipped coordinate system, and held by
// no closed, iconized, opaque or out-of-date container (itself or an
// ancestor). 0 otherwise and for a missing argument.
int fig_is_pick_candidate(FigObject* obj, Figure* fig, const PickQuery* query);
// True for the kinds whose parts the pointer takes as handles: grids,
// containers and question groups; false otherwise and for null.
bool obj_has_pick_handles(const FigObject* obj);
// Picks the objects under the query's point (within 5 view pixels) or
// inside its rectangle, frontmost first, and hands out their count and a
// new array of them (mem_free; null when none). A part that asks to stop
// the search, or an opaque widget under the point, ends it. The figure's
// held objects replace the result when the query allows it; with the
// pointer tool, box objects locked in place give way to what lies under
// them; a choose tool does not get a fraction's bar together with its
// term. 1 when a pick was made, also an empty one (an inside-only query
// while the figure does not pick interiors, or while picking is
// suspended, makes an empty one); 0 for a missing argument, an empty
// figure or when memory runs out, with count 0 and no array. The query's
// answers are cleared first; the part code, index and object of the solid
// hit along the ray, with its hit point, or else of the first hit with a
// part are kept. With the area test flag a rectangle query takes solids by
// what the view shows of them and, in a tilted view, other objects by the
// rectangle carried onto the page (fig_pick_quad_in_view).
int fig_pick_objects(Figure* fig, PickQuery* query, int32_t* out_count, FigObject*** out_objects, int area_test);

// Whether a prism, pyramid or regular polyhedron as the tilted view shows
// it meets the rectangle (figure units of the page): 1 as soon as one of its
// faces, carried onto the view by the host's projection, crosses it; 0
// otherwise, for an undefined solid, another object or a point the host
// cannot project.
int fig_mesh_meets_rect(Figure* fig, FigObject* obj, const WorldRect* rect);
// The same for a cylinder, cone or sphere, by chords through points of its
// outline: the base circle (a sphere's equator), a cylinder's top circle,
// and four lines through the axis (to the apex, up the side, over the pole).
int fig_round_solid_meets_rect(Figure* fig, FigObject* obj, const WorldRect* rect);
// The rectangle carried onto the ground of a tilted view: each corner goes
// to the screen, is raised to at least the highest screen row the page
// reaches, and is taken back along the pointer ray to the page. 1 with the
// four corners in order; 0 with them zeroed without a host projection or
// when a corner does not come back.
int fig_pick_quad_in_view(Figure* fig, const WorldRect* rect, Vec2* quad);
