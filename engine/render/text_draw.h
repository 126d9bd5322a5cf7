// Short texts the renderer draws that are no figure objects: the labels of
// the pointer feedback and the marker of a linked zone, given as plain
// content and drawn through the text slot like any text.
#pragma once

struct Figure;
struct DrawStyle;

// Draws the plain text in "Arial" at the size with no style words, in the
// style's pen colour (and on its fill colour when the style is filled),
// with (x, y) in figure units as the bottom-left corner of its measured
// box. 1 when the text slot was called; 0 for a missing argument, a figure
// without the text slot, a size that is not positive or no memory.
int txt_draw_markup_at(const char* text, double size, const DrawStyle* style, double x, double y, Figure* fig);
