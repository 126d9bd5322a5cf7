// Which objects lie under a pointer position or inside a selection
// rectangle: the request record of a pick and the pick itself.
//
// This is the plane pick: the search walks the figure's draw order from the
// topmost layer and the last drawn object down, tests each candidate with
// its family's rectangle test (mode bit 1) or part test (mode bit 2), and
// hands out what it found, frontmost first. The 3D pass, the held-object
// list, the widget reordering, the fraction rule of the choose tools and
// the container and clipped-system rules are not part of it yet.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

enum PickMode : int32_t {
    PICK_OUTLINES = 0x1,   // near outlines and points
    PICK_INTERIORS = 0x2,  // inside the shapes that have a part there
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
    uint8_t skip_check;
    uint8_t keep_going;
    uint8_t held_list;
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
// 1 when the object may be picked by the query: no ghost or edge, on a
// pickable layer, not excluded by the query's options, visible (or offered
// to the masking tools, or revealed), and, for interiors, only when the
// figure picks interiors (media and widgets alone when it does not pick
// hollow shapes). 0 otherwise and for a missing argument.
int fig_is_pick_candidate(FigObject* obj, Figure* fig, const PickQuery* query);
// Picks the objects under the query's point (within 5 view pixels) or
// inside its rectangle, frontmost first, and hands out their count and a
// new array of them (mem_free; null when none). 1 when a pick was made,
// also an empty one (a query in interior mode while the figure does not
// pick interiors makes an empty one); 0 for a missing argument, an empty
// figure or when memory runs out, with count 0 and no array. The query's
// answers are cleared first; the part code and index of the first hit with
// a part are kept.
int fig_pick_objects(Figure* fig, PickQuery* query, int32_t* out_count, FigObject*** out_objects, int area_test);
