// The keys of the virtual instruments' picks as the drawing slots of the
// instruments carry them: the first word of the slot's flags array is the
// key's code, so that a host without string tables can tell the picks
// apart.
#pragma once

#include <cstdint>

// The code of an instrument key, 1 to 11; 0 for an unknown key or null.
int32_t render_instrument_key_code(const char* key);
// The key of a code; null outside 1 to 11.
const char* render_instrument_key_name(int32_t code);
