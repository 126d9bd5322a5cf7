// Which objects are drawn as screen boxes: widgets, and the texts that
// travel with them. In a 3D view such objects stay flat on the screen, so
// the pointer reaches them through the box point rather than the ground.
#pragma once

struct FigObject;

// True for a widget (not a label, cell or axis text); for a cell whose
// table is a box object; for a label whose first parent is a box object or
// whose one parent is a free or symbolic number, a fraction, an
// expression, a table, a data view, a slider or a question, or a built
// number of subtype 104 to 107 or 112; a macro instance as the object it
// stands for. False for an axis text and for null.
bool obj_is_box_object(FigObject* obj);
