// What the solid families share in the tools layer.
#pragma once

struct MoveStep;
struct FigObject;

// A solid's height number (its second parent, a free or symbolic number)
// follows the box point's rise since the press: true when the number took
// the new height; false, nothing changed, for a solid without such a number.
bool drag_solid_height(MoveStep& s, FigObject* solid);
