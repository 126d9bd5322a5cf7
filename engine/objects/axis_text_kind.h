// Axis texts (kind 50): the labels of a coordinate grid. Each has a role:
// the name of an axis at its far visible end, the origin, the numbers at
// one unit and at the first and last visible graduations, or the scale.
// Its parents are an axis and a grid; the grid's coordinate system gives
// the origin, the axis vectors and the units.
#pragma once

#include <cstdint>

struct FigObject;

enum AxisTextRole : int32_t {
    AXIS_TEXT_FIRST_NAME = 1,
    AXIS_TEXT_SECOND_NAME = 2,
    AXIS_TEXT_ORIGIN = 3,
    AXIS_TEXT_FIRST_UNIT = 4,
    AXIS_TEXT_SECOND_UNIT = 5,
    AXIS_TEXT_FIRST_LOW = 6,
    AXIS_TEXT_SECOND_LOW = 7,
    AXIS_TEXT_FIRST_HIGH = 8,
    AXIS_TEXT_SECOND_HIGH = 9,
    AXIS_TEXT_SCALE = 10,
};

// How far a number stands from its graduation, the origin's label from the
// origin, and an axis name beyond the axis's far visible end.
constexpr double AXIS_TEXT_NUMBER_GAP = 0.08;
constexpr double AXIS_TEXT_NAME_GAP = 0.4;

// Stored: the role the text was made with, defined or not; 0 for any other
// object.
int32_t axis_text_role(FigObject* text);

// The recomputation of kind 50: places the text by its role, and rewrites
// the text of a number label. 1 placed; 0 for a role outside 1 to 10, a
// missing grid or coordinate system, a failed hidden-state answer or an
// axis too short on the page.
int axis_text_recompute(FigObject* text);

// 1 when a defined axis text is to be drawn: its grid meets the page, and
// its axis (names), its point (origin and unit numbers) or its graduation
// (first and last numbers, which never repeat 0 or the unit) shows there;
// the scale always. 0 otherwise, also for any other object.
int axis_text_is_shown(FigObject* text);

// The kernel's obj_get_axis_text_role, obj_axis_text_is_shown and
// obj_get_coordsystem_x_label are defined with these.
