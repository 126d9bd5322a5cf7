// What the solid families share in the tools layer.
#pragma once

#include <cstdint>

struct Figure;
struct MoveStep;
struct FigObject;

// A solid's height number (its second parent, a free or symbolic number)
// follows the box point's rise since the press: true when the number took
// the new height; false, nothing changed, for a solid without such a number.
bool drag_solid_height(MoveStep& s, FigObject* solid);
// A solid on a base with its height moves only its base.
int solid_parent_moves(FigObject* obj, int32_t i);
// The pointer over a facet of a net shows what a drag there would do: the
// facet's outline when it is the net's current face or the net is
// selected (the drag moves the net), else the hinge the face folds about,
// lengthened at both ends. True when the object is such a facet.
bool net_facet_hover_feedback(Figure* fig, FigObject* obj);
