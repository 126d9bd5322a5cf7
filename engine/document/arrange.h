// Arranging the selection: aligning on a common edge or centre,
// distributing evenly, nudging by a step, mirroring across an axis, and
// scattering overlapping widgets round a circle with the unscatter that puts
// them back. Each operation has a test form (would anything move?) that
// enables its menu entry and an applying form.
//
// The selection is first turned into units, each moved as one piece: an
// object's outermost group, a shape on free points as a whole, never a
// token by itself, never a piece twice. A move-locked unit blocks them all.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// Align and nudge requests. apply 0 is the test form; would_move tells
// whether something moves (or would). step is the nudge distance.
struct ArrangeRequest {
    int32_t apply;
    int32_t would_move;
    double step;
};

// Scatter requests: the test form unless apply; unscatter puts the
// scattered objects back; animate glides them instead of moving at once.
struct ScatterRequest {
    int32_t would_move;
    int32_t apply;
    int32_t unscatter;
    int32_t animate;
};

// A unit's box in figure units.
struct ArrangeBox {
    double x_min;
    double y_min;
    double x_max;
    double y_max;
};

enum ArrangeAlignMode : int32_t {
    ARRANGE_TOP = 1,
    ARRANGE_BOTTOM = 2,
    ARRANGE_LEFT = 3,
    ARRANGE_RIGHT = 4,
    ARRANGE_CENTRE_X = 5,
    ARRANGE_CENTRE_Y = 6,
    ARRANGE_DISTRIBUTE_X = 7,
    ARRANGE_DISTRIBUTE_Y = 8,
};

enum ArrangeNudgeType : int32_t {
    ARRANGE_UP = 1,
    ARRANGE_DOWN = 2,
    ARRANGE_LEFTWARDS = 3,
    ARRANGE_RIGHTWARDS = 4,
    ARRANGE_MIRROR_X_AXIS = 5,  // reflects each unit's box centre across the x axis
    ARRANGE_MIRROR_Y_AXIS = 6,  // across the y axis
};

// Aligns (modes 1-6) or distributes (7, 8) the selection, or only tells
// whether it would move (apply 0). 1 when handled, also when too few units
// leave nothing to do; 0 for a null figure or request or a mode outside
// 1-8, nothing moved.
int arrange_align(int32_t mode, Figure* fig, ArrangeRequest* request);
// 1 when aligning in the mode would move something; 0 while the figure
// captures the pointer, for a null figure or a bad mode.
int arrange_can_align(Figure* fig, int32_t mode);

// Types 1-4 move every unit by the request's step (1 +y, 2 −y, 3 −x,
// 4 +x); 5 and 6 mirror. 1 when the selection could be listed; 0 for a null
// figure or request, another type, or a step not above 0 for types 1-4.
int arrange_nudge(Figure* fig, int32_t type, ArrangeRequest* request);
// 1 when a nudge of 0.1 (or the mirror) of the type would move something.
int arrange_can_nudge(int32_t type, Figure* fig);
// Applies the nudge with the step: 1 when something moved, else 0.
int arrange_nudge_by(Figure* fig, int32_t type, double step);
// Applies mirror 5 or 6: 1 when something moved; 0 for another type.
int arrange_mirror(int32_t type, Figure* fig);

// What the arrangement menu shows: whether aligning in each mode
// (align[mode - 1]) and mirroring across the x axis (mirror[0]) or the y
// axis (mirror[1]) would move something. One walk of the selection finds
// them, mostly stopping within its first objects; the whole selection is
// walked only for an answer that is no, or when units stand for other
// objects.
struct ArrangeAnswers {
    int32_t align[8];
    int32_t mirror[2];
};
// Fills out with the answers arrange_can_align and arrange_can_nudge give
// one by one: 1; every answer 0 while the figure captures the pointer. 0
// (answers zeroed when out is given) for a null figure or out.
int arrange_answers(Figure* fig, ArrangeAnswers* out);

// Scatters or unscatters as the request says. 1 when handled; 0 for a null
// figure or request.
int arrange_scatter_run(Figure* fig, ScatterRequest* request);
// 1 when scattering would move something; 0 while something is scattered.
int arrange_can_scatter(Figure* fig);
// Puts back what an earlier scatter moved, then scatters the selection's
// overlapping widgets. 1 when something moved.
int arrange_scatter(Figure* fig, int animate);
// Moves every scattered object back to where it stood and empties the
// scatter list. 1 when something moved (or glides back); 0 when nothing did.
int arrange_unscatter(Figure* fig, int animate);

// Moves the units by v, each piece once; *moved (when given) tells whether
// anything moved. 1; 0 for a null figure or a count above 0 without units.
int arrange_move_units(Figure* fig, int32_t count, FigObject** units, Vec2 v, int32_t* moved);
// The smallest box holding the boxes of the units that have one: 1, or 0
// (box zeroed) when none has. fixed_glue gives fixed glued labels a box.
int arrange_units_box(int32_t count, FigObject** units, ArrangeBox* out, int fixed_glue);
// The box of one unit: 1, or 0 when it has none.
int arrange_unit_box(FigObject* unit, ArrangeBox* out, int fixed_glue);
// Sorts the units by ascending box centre x (by_x) or y; units without a
// box go last. Stable.
void arrange_sort_units(int32_t count, FigObject** units, int by_x);
