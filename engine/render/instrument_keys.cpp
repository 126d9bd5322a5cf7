#include "render/instrument_keys.h"

#include <cstring>

namespace {

// Codes are the positions in this list, from 1; hosts store them, so new
// keys go at the end.
const char* const kInstrumentKeys[] = {
    "virtual_compass_pick_center",       "virtual_compass_pick_circle",      "virtual_ruler_pick_startpoint",
    "virtual_ruler_pick_endpoint",       "virtual_ruler_pick_direction",     "virtual_protractor_pick_X_point",
    "virtual_protractor_pick_A_point",   "virtual_protractor_pick_B_point",  "virtual_triangle_draft_pick_line",
    "virtual_triangle_draft_pick_point", "virtual_triangle_draft_no_line",
};
constexpr int32_t kKeyCount = int32_t(sizeof kInstrumentKeys / sizeof kInstrumentKeys[0]);

}  // namespace

int32_t render_instrument_key_code(const char* key)
{
    for (int32_t i = 0; key && i < kKeyCount; ++i)
        if (std::strcmp(kInstrumentKeys[i], key) == 0)
            return i + 1;
    return 0;
}

const char* render_instrument_key_name(int32_t code)
{
    return code >= 1 && code <= kKeyCount ? kInstrumentKeys[code - 1] : nullptr;
}
