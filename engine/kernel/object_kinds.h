// Kind codes of figure objects, the layout of the transformation subtypes
// of built kinds, and the state bits.
#pragma once

#include <cstdint>

enum ObjectKind : int32_t {
    KIND_FREE_POINT = 1,
    KIND_POINT_ON = 2,
    KIND_POINT_IN = 3,
    KIND_POINT_INTER = 4,
    KIND_LINE_VERTEX = 5,
    KIND_POLYGON_VERTEX = 6,
    KIND_ARC_VERTEX = 7,
    KIND_SECTOR_VERTEX = 8,
    KIND_BUILT_POINT = 9,
    KIND_LINE_POINT_DIR = 10,
    KIND_LINE_2P = 11,
    KIND_RAY_POINT_DIR = 12,
    KIND_RAY_2P = 13,
    KIND_SEGMENT = 14,
    KIND_EDGE = 15,
    KIND_BUILT_LINE = 16,
    KIND_AXIS = 17,
    KIND_VECTOR_2P = 18,
    KIND_VECTOR_POINT_2V = 19,
    KIND_BUILT_VECTOR = 20,
    KIND_CIRCLE_RADIUS = 21,
    KIND_CIRCLE_POINT = 22,
    KIND_CIRCLE_3P = 23,
    KIND_ARC_3P = 24,
    KIND_BUILT_CIRCLE = 25,
    KIND_BUILT_ARC = 26,
    KIND_POLYGON = 27,
    KIND_REGULAR_POLYGON = 28,
    KIND_BUILT_POLYGON = 29,
    KIND_FREE_NUMBER = 30,
    KIND_SYMBOLIC_NUMBER = 31,
    KIND_BUILT_NUMBER = 32,
    KIND_FRACTION = 33,
    KIND_FRACTION_ZONE = 34,
    KIND_LOCUS = 35,
    KIND_BUILT_LOCUS = 36,
    KIND_GRAPH = 37,
    KIND_CONIC_5P = 38,
    KIND_ELLIPSE = 39,
    KIND_HYPERBOLA = 40,
    KIND_PARABOLA = 41,
    KIND_BUILT_CONIC = 42,
    KIND_EXPRESSION = 43,
    KIND_FREE_TEXT = 44,
    KIND_TEXT_NOTE = 45,
    KIND_TEXT_ZONE = 46,
    KIND_LABEL = 47,
    KIND_CELL_TEXT = 48,
    KIND_ANSWER_TEXT = 49,
    KIND_AXIS_TEXT = 50,
    KIND_FRACTION_TEXT = 51,
    KIND_BUTTON_ICON = 52,
    KIND_BUTTON_MACRO = 53,
    KIND_BUTTON_SEQUENCE = 54,
    KIND_CELL_ARRAY = 55,
    KIND_DATA_VIEW = 56,
    KIND_COORDSYS_1P = 57,
    KIND_COORDSYS_3P = 58,
    KIND_GRID = 59,
    KIND_FREE_MEDIA = 60,
    KIND_MEDIA_ON_POINT = 61,
    KIND_BUILT_MEDIA = 62,
    KIND_FREE_MODEL3D = 63,
    KIND_MODEL3D_ON_POINT = 64,
    KIND_TRACE = 65,
    KIND_BUILT_TRACE = 66,
    KIND_PRISM = 67,
    KIND_PYRAMID = 68,
    KIND_REGULAR_POLYHEDRON = 69,
    KIND_CYLINDER = 70,
    KIND_CONE = 71,
    KIND_SPHERE = 72,
    KIND_POLYHEDRON_FACET = 73,
    KIND_NET_FACET = 74,
    KIND_ANGLE_MARK = 75,
    KIND_BUILT_ANGLE_MARK = 76,
    KIND_SECTOR_2P = 77,
    KIND_SECTOR_POINT_NUMBER = 78,
    KIND_BUILT_SECTOR = 79,
    KIND_CONTAINER = 80,
    KIND_ATTACHED_CONTAINER = 81,
    KIND_GROUP = 82,
    KIND_NET = 83,
    KIND_CALCULATOR = 84,
    KIND_ACTION = 85,
    KIND_SLIDER = 86,
    KIND_MCQ = 87,
    KIND_MCQ_GROUP = 88,
    KIND_MACRO = 89,
    KIND_MACRO_POINT = 90,
    KIND_MACRO_LINE = 91,
    KIND_MACRO_VECTOR = 92,
    KIND_MACRO_CIRCLE = 93,
    KIND_MACRO_ARC = 94,
    KIND_MACRO_NUMBER = 95,
    KIND_MACRO_POLYGON = 96,
    KIND_MACRO_LOCUS = 97,
    KIND_MACRO_CONIC = 98,
    KIND_MACRO_TEXT = 99,
    KIND_MACRO_MEDIA = 100,
    KIND_MACRO_TRACE = 101,
    KIND_MACRO_PRISM = 102,
    KIND_MACRO_PYRAMID = 103,
    KIND_MACRO_POLYHEDRON = 104,
    KIND_MACRO_CYLINDER = 105,
    KIND_MACRO_CONE = 106,
    KIND_MACRO_SPHERE = 107,
    KIND_MACRO_NET = 108,
    KIND_MACRO_FACET = 109,
    KIND_MACRO_ANGLE_MARK = 110,
    KIND_MACRO_SECTOR = 111,
    KIND_MACRO_MODEL3D = 112,
    KIND_MACRO_DATA_VIEW = 113,
    KIND_SEQUENCE = 114,

    KIND_FIRST = 1,
    KIND_LAST = 114,
    // Kinds from this code up are defined by the host, not by the engine
    // (see kind_register_host_family).
    KIND_HOST_FIRST = 1000,
};

// Build subtypes, the second code of built kinds, belong to their families:
// points in kinds/point.h, lines in kinds/line.h, vectors in kinds/vector.h,
// circles and arcs in kinds/circle.h, numbers in number_value.h. What is
// kernel-wide is how the images under the plane transformations are laid
// out: twelve built kinds each take a block of six consecutive subtypes, one
// per transformation in this order.
enum TransformStep : int32_t {
    TRANSFORM_CENTRAL_SYMMETRY = 0,  // X, the centre
    TRANSFORM_AXIAL_SYMMETRY = 1,    // X, the axis
    TRANSFORM_TRANSLATE_VECTOR = 2,  // X, the vector
    TRANSFORM_TRANSLATE_2P = 3,      // X, the start, the end
    TRANSFORM_ROTATE = 4,            // X, the centre, the angle
    TRANSFORM_DILATE = 5,            // X, the centre, the ratio
};

// The first subtype of each family's block.
enum TransformBlock : int32_t {
    BLOCK_POINT = 6,
    BLOCK_LINE = 17,
    BLOCK_VECTOR = 23,
    BLOCK_CIRCLE = 33,
    BLOCK_ARC = 39,
    BLOCK_POLYGON = 45,
    BLOCK_LOCUS = 51,
    BLOCK_CONIC = 57,
    BLOCK_MEDIA = 63,
    BLOCK_TRACE = 69,
    BLOCK_ANGLE_MARK = 75,
    BLOCK_SECTOR = 81,
};

// The subtype of one transformation in a family's block.
constexpr int32_t obj_transform_subtype(TransformBlock block, TransformStep step)
{
    return block + step;
}

// State bits of an object.
enum ObjectStateBits : uint32_t {
    STATE_SELECTED = 0x1,
    STATE_MASKED = 0x2,
    STATE_GHOST = 0x4,
    STATE_ANIMATED = 0x8,
    STATE_MOVE_LOCK = 0x10,
    STATE_EDIT_LOCK = 0x20,
    STATE_HIGHLIGHT = 0x40,
    STATE_TEMPLATE = 0x80,
    STATE_UNIFORM = 0x100,
    STATE_TANGRAM = 0x200,
    STATE_BLOCK_PATTERN = 0x400,
    STATE_VALUED = 0x800,
    STATE_FREEZE_TIMER = 0x1000,
    STATE_TRANSIENT = 0x2000,
    STATE_DESIGNATED = 0x4000,
    STATE_SCORE = 0x8000,
    STATE_MASKED_LAYER = 0x10000,
    STATE_WALK_MARK = 0x1000000,
    STATE_DELETE_MARK_A = 0x10000000,
    STATE_DELETE_MARK_B = 0x20000000,
    STATE_DELETE_MARK_C = 0x40000000,
};
