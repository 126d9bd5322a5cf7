// A sequence overlay of the document: one of the on-page controls of
// sequence recording and playback, drawn on top of the figure after the
// render passes.
#pragma once

#include <cstdint>

struct KmtArea {
    // The first code given to the overlay's constructor; 1 and 2 (the root
    // area of the recording overlay) dim the view around the overlay.
    int32_t kind;
    // Rectangle in view pixels.
    int32_t x, y, width, height;
};
