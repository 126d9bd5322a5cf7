// What the release of the main button does besides finishing the drag:
// the style tools applied to one object, which edited texts take numbers,
// and moving a token to its slot in a container. fig_pointer_release itself
// is declared with the other pointer handlers (tools/pointer_handlers.h).
#pragma once

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// Applies the current style tool (point shape 32, pen size 33, pen colour
// 34, fill colour 35, pen-and-fill colour 36) to the object from the figure's
// tool settings; shift asks the pen-and-fill tool to colour the fill of a
// plain object. 1 when the style was written back; 0 for missing arguments,
// another current tool, an object without style or a refused write.
int fig_apply_style_tool(int shift, FigObject* obj, Figure* fig);
// True when, outside sequence recording, the text edited in place may
// receive a dragged or clicked number: free texts, cells and question
// answers, labels that name one object, fraction terms, and labels of a free
// number or number copy while they hold no formatted content. False for
// missing arguments and every other object.
bool fig_text_accepts_numbers(FigObject* obj, Figure* fig);
// Starts the animation that glides a token to its slot (a place in figure
// units) in the container, kept relative to the container's position while
// it runs: 1 when started; 0 for a missing argument or a refused start (the
// container's layout then places the token itself).
int fig_container_move_token(FigObject* token, FigObject* container, const Vec2* slot, Figure* fig);
