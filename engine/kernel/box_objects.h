// Which objects are drawn as screen boxes: widgets, and the texts that
// travel with them. In a 3D view such objects stay flat on the screen, so
// the pointer reaches them through the box point rather than the ground.
#pragma once

struct Figure;
struct FigObject;

// True for a widget (not a label, cell or axis text); for a cell whose
// table is a box object; for a label whose first parent is a box object or
// whose one parent is a free or symbolic number, a fraction, an
// expression, a table, a data view, a slider or a question, or a built
// number of subtype 104 to 107 or 112; a macro instance as the object it
// stands for. False for an axis text and for null.
bool obj_is_box_object(FigObject* obj);
// Whether the box object (obj_is_box_object) lies off the page: the centre
// of its box (a text's from its lower-left corner, a button's, slider's or
// question's from its upper-left corner) outside the page rectangle widened
// by 0.1 on every side. False for any other object, a figure without a page
// rectangle and a missing argument. Defined with the figure's texts
// (objects/figure_texts.cpp), which know the boxes of every kind.
bool fig_text_outside_page(Figure* fig, FigObject* obj);
