/*
 * Answers both time reads from an installed source function when there is one, and from the
 * standard library's clocks otherwise. The two sources are separate, so replacing one leaves the
 * other as it was.
 */
#include "kernel/clock.h"

#include <chrono>
#include <ctime>

static ClockSourceFn g_clock_source = nullptr;
static ClockSourceFn g_millis_source = nullptr;

int64_t clock_epoch_seconds(void)
{
    if (g_clock_source)
        return g_clock_source();
    return static_cast<int64_t>(std::time(nullptr));
}

void clock_set_source(ClockSourceFn source)
{
    g_clock_source = source;
}

int64_t clock_millis(void)
{
    if (g_millis_source)
        return g_millis_source();
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void clock_set_millis_source(ClockSourceFn source)
{
    g_millis_source = source;
}
