// The pointer-speed filter run by the document's tick: it smooths the
// pointer's speed in figure units per second over the last four ticks, keeps
// the fast-move flag that pauses hover picking while the pointer moves fast,
// and refreshes the hover once the pointer comes to rest.
#pragma once

struct Figure;

// One step of the filter at the tick time now (milliseconds). The flag
// turns on above 3.75 and off below 1.25 (speed times the view scale). 1
// when the pointer came to rest after moving (the pointer move is then
// replayed while the pointer is in the view); 0 otherwise or for a missing
// figure.
int fig_pointer_speed_tick(Figure* fig, double now);
