// The engine's own seedable generator of 15-bit values. The C library's
// rand() range and sequence differ between platforms; documents that replay
// random draws and tests that sample must see the same values everywhere.
#pragma once

#include <cstdint>

// Restarts the sequence from seed; the same seed always gives the same values.
void random15_seed(uint32_t seed);
// The next value of the sequence, from 0 to 32767.
int32_t random15_next();
