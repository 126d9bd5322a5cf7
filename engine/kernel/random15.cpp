#include "random15.h"

namespace {

uint32_t g_random15_state = 1;

}  // namespace

void random15_seed(uint32_t seed)
{
    g_random15_state = seed;
}

int32_t random15_next()
{
    // The classic portable linear congruence: its high bits are the good ones.
    g_random15_state = g_random15_state * 1103515245u + 12345u;
    return static_cast<int32_t>((g_random15_state / 65536u) % 32768u);
}
