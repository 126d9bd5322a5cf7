// The tools' half of the clean-up of an object that leaves the figure: the
// construction under way lets go of it before it is freed.
#pragma once

struct Figure;
struct FigObject;

// Takes an object that leaves the figure out of the figure's tool record.
// When the construction under way holds it (candidate, input, companion or
// preview), it and every other held object already out of the object list
// (leaving in the same deletion) leave the tool's lists and the construction
// is reset, which releases what it still holds; the hint forgets it, and it
// leaves the macro inputs and outputs. Nothing for a missing figure, tool
// record or object.
void tool_forget_leaving_object(Figure* fig, FigObject* obj);
