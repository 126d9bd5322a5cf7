// Questions the drag start asks of the figure about one object: whether the
// pointer is on its rotation handle, whether a button reacts to a press,
// and whether a text may show its editing handles.
#pragma once

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// True when the pointer lies on the rotation handle of a segment or polygon
// turning about the centre (the zone of fig_in_rotation_zone: beyond 0.5
// units from the centre, near one of its vertices); false otherwise and for
// a missing argument.
bool fig_rotation_handle_hit(FigObject* obj, Figure* fig, const Vec2* pointer, const Vec2* centre);
// True when the button (kinds 52 to 54) reacts to a press with the current
// tool, as the press handler asks it:
// - the unlocked mask and delete tools only on a button edit-locked in
//   force; never the mask tool; the lock tools only on a locked layer; the
//   media tool not while media are pending; the macro instantiation tool
//   not on a macro button while no macro is chosen;
// - then never the choose tools; always the pointer, delete and state tools
//   (17 to 26), the style tools, the animated manipulation and the
//   calculator, and a construction tool while its engine runs; the
//   free-value tools when the permission word has 0x80, a text is being
//   edited, or the tool is not the text tool.
// False otherwise and for a missing argument or a non-button.
bool fig_button_clickable(FigObject* button, Figure* fig);
// True when the press lasted at most a second: from its press time to its
// release time, or to now while it is held. False for a missing figure.
bool fig_press_is_short(const Figure* fig);
// Whether the text's box may be handled for editing (its handles show, the
// editor may resize it). The state is whether the text is the one being
// edited, or -1 to ask the figure. Free texts and answers: while edited, or
// with the pointer tool; notes and zones: while not edited; question groups:
// always. False for every other object and a missing argument.
bool obj_text_edit_allowed(int32_t state, FigObject* obj, Figure* fig);
