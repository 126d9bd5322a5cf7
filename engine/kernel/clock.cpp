#include "kernel/clock.h"

#include <ctime>

static ClockSourceFn g_clock_source = nullptr;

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
