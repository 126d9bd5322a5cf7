// The walk mark that the construction tools put on the objects a walk has
// visited (state bit STATE_WALK_MARK), so that a later walk can skip them.
#pragma once

struct Figure;
struct FigObject;

// Sets the walk mark of one object. 1; 0 for a missing argument.
int obj_set_walk_mark(Figure* fig, FigObject* obj);
// Clears the walk mark on every object of the figure's list, in list order.
// 1; 0 without a figure.
int fig_clear_walk_marks(Figure* fig);
