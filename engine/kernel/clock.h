// The engine's wall clock. Every read of the time of day goes through here,
// so that tests can set it.
#pragma once

#include <cstdint>

typedef int64_t (*ClockSourceFn)(void);

// Seconds since the epoch (UTC).
int64_t clock_epoch_seconds(void);
// Replaces the source; null restores the system clock.
void clock_set_source(ClockSourceFn source);

// Milliseconds of a steady clock, for how long a press lasts; only
// differences between two reads mean anything.
int64_t clock_millis(void);
// Replaces the millisecond source; null restores the steady clock.
void clock_set_millis_source(ClockSourceFn source);
