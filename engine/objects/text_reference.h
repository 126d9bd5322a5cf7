// The object that a text shows at a point of the text.
#pragma once

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// The object referenced by the run of the text under the point: for a label
// of an expression the expression; otherwise, until texts are laid out into
// runs, the text's only reference when it has exactly one. Null for a
// missing argument, an object that is no text, a question answer, a text
// that the pointer may not take (fig_object_pick_blocked) or a text whose
// run cannot be told.
FigObject* txt_reference_at_point(const Vec2* point, Figure* fig, FigObject* text);
