// Positions in the table of OpenGL texture names that the view builds once
// and hands to every OpenGL drawer. The order is fixed: drawers index the
// table with these names only.
#pragma once

#include <cstdint>

enum GlTextureIndex : int32_t {
    // Point sprites: three textures per shape, shapes in the order vcl, vct,
    // dcl, dct, dil, dit, sql, sqt.
    GLTEX_POINT_FIRST = 0,
    GLTEX_POINT_PER_SHAPE = 3,
    GLTEX_LINE_FULL = 24,
    GLTEX_LINE_CRAPO = 25,
    GLTEX_LINE_BACKGROUND_OUTLINE = 26,
    GLTEX_ARROW = 27,
    GLTEX_ARROW_BLURRED = 28,
    GLTEX_ARROW_CONCAVE_CIRCULAR = 29,
    GLTEX_ARROW_CONCAVE_STRAIGHT = 30,
    GLTEX_ARROW_CRAPO = 31,
    // Keys red, green, blue, orange, brown, grey; the pressed forms follow.
    GLTEX_KEY_UP_FIRST = 32,
    GLTEX_KEY_DOWN_FIRST = 38,
    GLTEX_BODY = 44,
    GLTEX_BODY_2ND = 45,
    GLTEX_FORM1 = 46,
    GLTEX_FORM2 = 47,
    GLTEX_FORM1_2ND = 48,
    GLTEX_FORM2_2ND = 49,
    GLTEX_CLOSE = 50,
    GLTEX_UNUSED_51 = 51,
    GLTEX_ADJUST_PRECISION = 52,
    GLTEX_ADJUST_PRECISION_DOWN = 53,
    GLTEX_THUMB_V = 54,
    GLTEX_THUMB_H = 55,
    GLTEX_THUMB_HILITED_V = 56,
    GLTEX_THUMB_HILITED_H = 57,
    GLTEX_BAR_LEFT = 58,
    GLTEX_BAR_TOP = 59,
    GLTEX_MCQ_BOX_CHECKED = 60,
    GLTEX_MCQ_BOX = 61,
    GLTEX_MCQ_RADIO_CHECKED = 62,
    GLTEX_MCQ_RADIO_CHECKED_2 = 63,
    GLTEX_MCQ_RADIO = 64,
    GLTEX_OBJECT_ROTATION_AXIS = 65,
    GLTEX_SPIRAL = 66,
    GLTEX_SHADOW_N = 67,
    GLTEX_SHADOW_S = 68,
    GLTEX_SHADOW_E = 69,
    GLTEX_SHADOW_NE = 70,
    GLTEX_SHADOW_NW = 71,
    GLTEX_SHADOW_SE = 72,
    GLTEX_SHADOW_SW = 73,
    GLTEX_NOISE = 74,
    GLTEX_COUNT = 75,
};
