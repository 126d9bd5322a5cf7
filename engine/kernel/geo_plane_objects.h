// The two plane computations that know object kinds: the hit test of a
// question group's frame, and the connector hint from a text box to the
// pointer.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;
struct HitPart;

// One cell of a question group's frame: its type and index, then its box.
struct QuestionCellBox {
    int32_t type;
    int32_t index;
    double x0, y0, x1, y1;
};

// Hit parts of a question group's frame.
enum QuestionHitPart : int32_t {
    QUESTION_HIT_CORNER = 52,  // index1: the corner 0-3
    QUESTION_HIT_EDGE = 53,    // index1: the edge 0-3, from corner i to corner i + 1
    QUESTION_HIT_INSIDE = 54,  // index1 0
    QUESTION_HIT_CELL = 55,    // index1, index2: the cell's type and index
};

// Hit test of a frame (four corners in order) with its cells against a pick
// box given by two opposite corners: (QUESTION_HIT_CELL, type, index) for the
// first cell containing the box's centre, else (QUESTION_HIT_CORNER, corner)
// for the first corner inside the box, else (QUESTION_HIT_EDGE, edge) for the
// first edge meeting it, else (QUESTION_HIT_INSIDE, 0) when the centre lies
// inside the frame; 1 for a hit. Otherwise (0, 0, 0) and 0. The unused second
// index of a hit is -1.
int geo_hit_question_frame(const Vec2* corners, const QuestionCellBox* cells, int32_t cell_count,
                           double x0, double y0, double x1, double y1, HitPart* out);
// The same for a question-group object (kind 88); (0, 0, 0) and 0 for other
// kinds or missing arguments.
int obj_hit_mcq_group(FigObject* group, double x0, double y0, double x1, double y1, HitPart* out);

// Appends to the figure's feedback segments the segment from P to where the
// segment from the text box's centre to P leaves the box (corner and
// opposite corner, in any order), and styles the feedback: pen width 2, red
// 0.8, arrow shape 1. (P inside the box gives a segment of length 0.) 1 when
// the segment was added; 0 when P is the box's centre, for a missing argument
// or when memory runs out.
int fig_add_text_box_connector(Figure* fig, const Vec2* corner, const Vec2* opposite, const Vec2* p);
// The connector hint for the object the current tool works on: the answer of
// its text-box query (0 when it has no text box).
int fig_add_text_connector_hint(Figure* fig, const Vec2* p);
