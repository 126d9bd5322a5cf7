// What the fraction builders and the fraction editor share: the bar's
// character, where the bar and the denominator stand under the numerator,
// the zone's proportions and the font a fraction's parts are written in.
#pragma once

#include "kernel/util.h"

constexpr const char* kFracBarCharacter = "\xE2\x94\x80"; // U+2500
// Bottom edges below the numerator's, in heights of the denominator.
constexpr double kFracBarDrop = 0.714;
constexpr double kFracDenominatorDrop = 1.36;
// A zone is a space and three tenths wider than its bar and at least 2.6
// part heights high.
constexpr double kFracZoneWidthInSpaces = 1.3;
constexpr double kFracZoneHeightInParts = 2.6;

// A part's face and style (owned) and size.
struct FracFont {
    char* face = nullptr;
    char* style = nullptr;
    double size = 0;
    FracFont() = default;
    FracFont(const FracFont&) = delete;
    FracFont& operator=(const FracFont&) = delete;
    ~FracFont()
    {
        mem_free(face);
        mem_free(style);
    }
};
