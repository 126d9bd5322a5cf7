// The question record that questions and question groups hand to their
// slot.
#pragma once

struct Figure;
struct FigObject;
struct DrawStyle;

// Builds the record from the frame and the areas, with the hovered and held
// areas and their marks, and hands it to the question slot (a question) or
// the question frame slot (a group); nothing without the slot or areas.
void render_question(Figure* fig, FigObject* question, DrawStyle* style, bool group);
