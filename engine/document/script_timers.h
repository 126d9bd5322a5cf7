// Timers: symbolic numbers whose symbol is "timer" count whole seconds
// while the document plays. The figure keeps a registry of them; the
// document tick hands it the clock in milliseconds. A timer off the current
// page or frozen keeps its value and counts on from it when it runs again.
// The registry's state is kept as a short text across undo and redo.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

enum TimerMode : int32_t {
    TIMER_STOP = 0,
    TIMER_START = 1,  // the next tick takes a new time base for every timer
    TIMER_RUN = 2,
};

// True for a timer.
bool timer_is_timer_number(FigObject* obj);
// Registers a timer (giving it an id when it has none): 1; 0 for a
// non-timer or no memory. Registering twice is harmless.
int timer_register(FigObject* timer, Figure* fig);
// Forgets the object's registration: true when it had one.
bool timer_unregister(Figure* fig, FigObject* obj);
// Registers every timer of the list on first use and drops forgotten
// registrations: 1; 0 for a null figure.
int timers_refresh(Figure* fig);
// True when a registered timer lies on the current page; the others are
// told to restart when they run again.
bool timers_any_active(Figure* fig);
// Gives every timer on the current page the value and a restart: 1; 0 for
// a null figure or a value that is no finite number.
int timers_set_all(Figure* fig, double value);
// True when a timer on the current page shows another value than value;
// false otherwise and for a null figure.
bool timers_any_away_from(Figure* fig, double value);
// Gives the timer the value, defined, counting on from it at the next
// tick: 1; 0 for a non-timer or a value that is no finite number.
int timer_set_value(double value, FigObject* timer, Figure* fig);
// Steps the timers to now: 1 when a value changed, 0 when none did or the
// mode is stop, -1 for a null figure.
int timers_tick(Figure* fig, double now);
// The state text "timerMode=MODE" and ",(ID,VALUE)" per registered timer
// with an id: 1 and a heap text, or 1 and null for a figure without
// timers; 0 for a missing argument or no memory.
int timers_write_state(char** out, Figure* fig);
// Reads a state text: the mode, then the groups up to the first one that
// does not read (ids and values read by checked readers). 1; 0 for a null
// figure.
int timers_read_state(const char* text, Figure* fig);
// Frees the registry.
void timers_clear(Figure* fig);
