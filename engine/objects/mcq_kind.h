// Multiple-choice questions (kind 87): a box with a question line, then one
// line per answer behind a round or square check box. The student ticks
// answers by the answer rule; a result number turns the ticks into a score.
// Question, answers and their states travel as one configuration text.
// The answer states, the rule, the score and the laid-out areas are shared
// with the question groups (kind 88, objects/mcqgroup_kind.h).
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FamilyOps;
struct FigObject;
struct HitPart;
struct ObjectList;
struct WorldRect;
struct GeoCrossings;

// Kinds of laid-out areas.
enum McqAreaKind : int32_t {
    MCQ_AREA_QUESTION = 1,
    MCQ_AREA_ANSWER = 2,
    MCQ_AREA_BOX = 3,
};

// Hit parts of questions and question groups.
enum McqHitPart : int32_t {
    MCQ_HIT_CORNER = 52,  // groups only; index1: the corner 0-3
    MCQ_HIT_EDGE = 53,    // index1: the edge 0-3, from corner i to corner i + 1
    MCQ_HIT_INSIDE = 54,
    MCQ_HIT_AREA = 55,    // index1: the McqAreaKind, index2: the answer index
};

// Answer rules.
enum McqType : int32_t {
    MCQ_ONE_ANSWER = 0,
    MCQ_SEVERAL_ANSWERS = 1,
};

// The state of one answer, of questions and groups alike.
struct McqAnswer {
    int32_t checked;  // 0 or 1: the student's current choice
    int32_t correct;  // 0 or 1
    double value;     // carried with the answer; no part of the score
};

// One laid-out rectangle (y grows upwards: top > bottom).
struct McqArea {
    int32_t kind;          // McqAreaKind
    int32_t answer_index;  // from 0; -1 for a question's line (0 in a group)
    int32_t checked;       // the answer's state when laid out
    int32_t round;         // 1: a radio-style box
    char* text;            // owned copies; null when not set (always in a group)
    char* font_name;
    char* font_style;
    int32_t font_size;
    double left, bottom, right, top;
};

// The text and font of one answer of a question.
struct McqResponse {
    char* text;  // owned; null reads as empty
    char* font_name;
    int32_t font_size;
    char* font_style;
};

// The kind data of kind 87.
struct McqData {
    double x, y;                 // top-left corner of the box
    int32_t type;                // McqType
    int32_t button;              // 0 round boxes, 1 square boxes
    char* question;              // owned plain text; null reads as empty
    char* font_name;             // owned; the question's font
    char* font_style;            // owned style words; "righttoleft" mirrors the layout
    int32_t font_size;
    int32_t answer_count;        // the length of both arrays below
    McqResponse* responses;      // owned, in display order
    McqAnswer* answers;          // owned, one per response
    double margin_x, margin_y;   // around and between the lines
    double box_width, box_height;
    double width, height;        // at least 0.5 each once laid out
    Vec2 corners[4];             // (x, y), (x, y - h), (x + w, y - h), (x + w, y)
    int32_t area_count;
    McqArea* areas;              // owned; the last layout
};

// The question data of kind 87; null for any other object.
McqData* obj_mcq_data(FigObject* obj);

// ---- Shared by questions and groups -------------------------------------------------------
// A click on answer index (from 0): several answers invert it; one answer
// ticks it and unticks every other, and a click on the ticked one changes
// nothing. 1 with *changed; 0 (changed 0) for an index out of range, no
// answers or another type.
int mcq_rule_toggle(int32_t type, int32_t count, McqAnswer* answers, int32_t index, int32_t* changed);
// One answer: 1 when a ticked answer is correct, else 0. Several: the
// number of ticked answers when all of them are correct, else 0. 1 with
// the score; 0 with 0 for another type.
int mcq_rule_score(int32_t type, int32_t count, const McqAnswer* answers, double* out);
// 1 when some answer is ticked.
int mcq_rule_any_checked(int32_t count, const McqAnswer* answers);
// Unticks every answer.
void mcq_rule_clear(int32_t count, McqAnswer* answers);
// Frees the areas with their texts and empties the holder.
void mcq_areas_free(McqArea** areas, int32_t* count);
// A deep copy of count areas into *out: 1, or 0 (nothing made) when memory
// runs out.
int mcq_areas_copy(const McqArea* areas, int32_t count, McqArea** out);
// The area part under the centre of the rectangle, then an edge of the
// corner quad across it, then the centre inside it (part codes above);
// answer texts reach mx to the left and my down towards their box. 1 with
// *out, 0 with *out cleared for no hit.
int mcq_hit_areas(const McqArea* areas, int32_t count, const Vec2* corners, double mx, double my,
                  const WorldRect* rect, HitPart* out);

// ---- Questions ------------------------------------------------------------------------------
// The defaults: font "Arial" 18, one answer, round boxes, margins 0.1, boxes
// 0.6 × 0.6, the question text UiDefaults gives (else "Question...") and
// three answers "Choice 1..." (correct, value 1), "Choice 2..." and
// "Choice 3...". 1; 0 for a non-question or no memory.
int mcq_init(FigObject* obj);
// Lays the question out with the figure's text measuring: areas, size and
// corners. 1; 0 (no areas) when a measure fails or memory runs out.
int mcq_layout(FigObject* obj);
// The answer rule on answer index (from 0).
int mcq_toggle_answer(FigObject* obj, int32_t index, int32_t* changed);
int mcq_clear_checks(FigObject* obj);
int mcq_any_checked(FigObject* obj);
int mcq_score(FigObject* obj, double* out);
// Replace the question text, or the text of answer index (from 0): 1; 0
// for an index out of range or no memory.
int mcq_set_question_text(FigObject* obj, const char* text);
int mcq_set_answer_text(FigObject* obj, int32_t index, const char* text);
// The question's font (null name "Arial", size ≤ 0 gives 18), copied to
// every answer.
int mcq_set_font(FigObject* obj, const char* name, int32_t size, const char* style);
// Removes every answer with its texts.
void mcq_remove_answers(FigObject* obj);
// Appends an unticked answer in "Arial" 18 (null text: empty).
int mcq_add_answer(FigObject* obj, const char* text, int correct, double value);

// ---- Configuration text -------------------------------------------------------------------
// The question as its configuration text: config(type,button);
// question(text,font_name,font_style,font_size); then one response(text,
// font_name,font_style,font_size,check,correct,value); per answer. A new
// text (mem_free), or null for a non-question or no memory.
char* mcq_to_text(FigObject* obj);
// Replaces question, font, type, button and answers from the text; what a
// section or attribute leaves out takes its default, and a one-answer
// question keeps only its first ticked answer. 1; 0 for a non-question, a
// null text or no memory (the question then reads "Err", without answers).
int mcq_from_text(FigObject* obj, const char* text);

// ---- Typed accessors of questions and groups ----------------------------------------------
// The areas of the last layout (borrowed) with their count, once the
// question or group is up to date and defined; null and 0 otherwise.
const McqArea* obj_get_mcq_areas(FigObject* obj, int32_t* out_count);
// Setters of questions (87), marking the question changed: 1, or 0 for
// another object or a refused value.
int obj_set_mcq_question_text(FigObject* obj, const char* text);
int obj_set_mcq_answer_text(FigObject* obj, int32_t index, const char* text);
int obj_set_mcq_font(FigObject* obj, const char* name, int32_t size, const char* style);
// Reads a configuration text into a question (87) or a group (88).
int obj_set_mcq_from_text(FigObject* obj, const char* text);

// ---- Constructors -------------------------------------------------------------------------
// A new question with the defaults at the origin; null for a missing list
// or no memory.
FigObject* obj_create_freemcq(ObjectList* list);

extern const FamilyOps mcq_family_ops;
