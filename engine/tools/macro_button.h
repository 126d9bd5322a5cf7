// A macro button starts the instantiation of its macro: the pointer's
// release over the button and the buttons that scripts trigger both come
// here.
#pragma once

struct Figure;
struct FigObject;

// A macro button (53) on its macro: when the macro instantiation tool is
// current with that macro chosen, the pointer tool comes back; otherwise
// the instantiation tool becomes current with the macro chosen. 1; 0 for a
// missing figure, another kind, a button without its macro, or when the
// tool could not be made current. The pointer position (view pixels) is
// where the instantiation starts: it becomes the last pointer position.
int fig_press_macro_button(double x, double y, FigObject* button, Figure* fig);
// True when the button is the macro button of the macro that the
// instantiation tool already holds: pressing it again only ends the tool,
// so its script does not fire. False otherwise and for a missing argument.
bool fig_macro_button_armed(const Figure* fig, const FigObject* button);
