// Recorded sequences as text: the steps an author recorded for a student to
// replay, each with the figure as it was, the view's orientation and the
// inputs performed, kept in a sequence object as a small XML dialect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Slots of a step's calculator variable and auxiliary lists.
enum { SEQ_CALC_IDS = 32 };

enum SequenceStepType : int32_t {
    SEQ_NONE = 0,
    SEQ_CLICK = 1,
    SEQ_MOVE = 2,
    SEQ_DROP = 3,
    SEQ_ROTATE = 4,
    SEQ_RESIZE = 5,
    SEQ_DESTROY = 6,
    SEQ_OBJECT_VALUE = 7,
    SEQ_OBJECT_HEIGHT = 8,
    SEQ_FACET_ANGLE = 9,
    SEQ_TEXT = 10,
    SEQ_MCQ_CHECK = 11,
    SEQ_CALC = 12,
};

// One input event of a recorded step (element "input").
struct SequenceStep {
    int32_t type;
    int32_t id;      // the object acted on; -1 in a fresh record
    int32_t id_aux;  // a second object
    int32_t id_drop; // the object dropped on; negative for none
    uint8_t calc;    // the input goes to the calculator
    int32_t calc_var_count; // 0..SEQ_CALC_IDS
    int32_t calc_vars[SEQ_CALC_IDS];
    int32_t calc_aux_count; // 0..SEQ_CALC_IDS
    int32_t calc_auxs[SEQ_CALC_IDS];
    uint8_t fraction; // the value is a fraction
    double x, y, z, dx, dy, dz, angle, dangle, w, h, t, number_value, den_value;
    std::string number_type;
    std::string den_type;
    std::string text_def;
    std::string key;
    int32_t index;  // an answer of a multiple-choice question
    uint8_t state;  // whether that answer is ticked
    std::string calc_expr;
    int32_t calc_prec;
    int32_t modifiers; // keyboard modifiers held during the input
};

// One step of a sequence (element "step").
struct RecordedStep {
    std::string figure; // the figure command text of the step
    std::vector<SequenceStep> inputs;
    uint8_t has_orientation;
    double azimuth;   // degrees
    double elevation; // degrees
};

typedef std::vector<RecordedStep> RecordedSequence;

// A fresh input: every number 0, every text empty, both id counts 0, id -1.
// Nothing for a null record.
void seq_step_init(SequenceStep* step);
// Copies the source field by field into the target. Nothing when either is
// null.
void seq_step_copy(const SequenceStep* source, SequenceStep* target);

// The name of a step type ("none" … "calc"); "none" for a code outside the
// table.
const char* seq_step_type_name(int32_t type);
// The code of the whole name. 1 with *out set; 0 for a null or unlisted name
// (*out left as it was).
int seq_step_type_from_name(const char* name, int32_t* out);

// The sequence as XML (no declaration, no indentation, no line breaks); an
// empty text for a sequence without steps or a null one.
std::string seq_write_xml(const RecordedSequence* sequence);
// Empties the sequence and fills it with one step per "step" element of the
// text's first "sequence" element. 1 when the text parsed (an empty text, a
// text without a "sequence" element or without steps gives 1 and no step);
// 0 with the sequence empty for a null argument, a text that is not XML, or a step
// whose calculator lists hold more than SEQ_CALC_IDS identifiers.
int seq_read_xml(RecordedSequence* sequence, const char* text);
