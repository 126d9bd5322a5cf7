// What the figure keeps while a sequence is recorded: the inputs captured
// from the pointer since the last stage, the objects the inputs act on, and
// the stages committed so far. The document turns the pending inputs into
// stages (document/seq_record.h); the pointer, drag and tool code report
// here as they work.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;
struct PtrArray;

enum { SEQ_STEP_IDS = 32 };

// One recorded input in the flat form the figure captures and replays.
// Texts are owned (null for empty); object and companion are live objects
// while capturing and are never stored.
struct StepRecord {
    int32_t type;       // SequenceStepType
    int32_t id;         // capture number of the object acted on (0 empty space)
    int32_t id_aux;
    int32_t id_drop;
    uint8_t calc;
    uint8_t fraction;
    int32_t calc_vars[SEQ_STEP_IDS];
    int32_t calc_var_count;
    int32_t calc_auxs[SEQ_STEP_IDS];
    int32_t calc_aux_count;
    double x, y, z;
    double dx, dy, dz;
    double angle, dangle;
    double w, h, t;
    double number_value;
    char* number_type;
    double den_value;
    char* den_type;
    char* text_def;
    char* key;
    char* calc_expr;
    int32_t calc_prec;
    int32_t index;
    uint8_t state;
    int32_t modifiers;
    int32_t line_end;
    FigObject* object;
    FigObject* companion;
};

// A committed stage: the area's figure text and its inputs, all owned.
struct StageRecord {
    char* text;
    int32_t count;
    StepRecord* inputs;
};

// The sequence block of the figure (Figure::sequence).
struct SequenceState {
    uint8_t capturing;
    double area[4];              // x0, y0, x1, y1 in figure units, y0 <= y1
    StepRecord* pending;         // owned
    int32_t pending_count;
    int32_t tool_override;       // 0 none
    int32_t release_tool;        // the tool current at the last captured release; 0 none
    PtrArray* moved_objects;     // not owned objects
    PtrArray* new_objects;
    PtrArray* area_objects;      // objects left out of the area text
    PtrArray* committed;         // owned StageRecord records
    FigObject* text_object;
    FigObject* text_target;
    int32_t deleted_id;
    int32_t dropped_number, drop_target;
    uint8_t pick_order;
    struct SeqBinding* binding;  // owned (tools/seq_binding.h); null until the player binds
    // The stages handed to the player; owned.
    StageRecord* stages;
    int32_t stage_count;
    // ---- Added after the layout above, which the player shares.
    // Capture numbers of the calculator's variables (0) and of the labels
    // they were taken from (1), for the stage that entered them.
    int32_t calc_points[2][SEQ_STEP_IDS];
    int32_t calc_point_count[2];
    FigObject* calc_drop;          // the number the last release entered into the calculator
    uint8_t answer_noted;          // a multiple-choice check waits for its release
    int32_t answer_index;
    FigObject* answer_question;
    uint8_t answer_state;
    // Identifiers of the objects that the first selection of the area
    // writes and the second, made with the outline option alone, leaves
    // out (owned; binding sets them apart when it matches).
    int32_t* area_identifiers;
    int32_t area_identifier_count;

    // ---- Playback (document/seq_play.h) ----
    uint8_t loaded;
    FigObject* played;           // the sequence object being played
    int32_t play_state;          // 0 stopped, 1 ready, 2 playing, 3 paused, 4 finished
    int32_t sub_state;           // 0 not started, 1 not begun, 2 running, 3 paused, 4 ended
    int32_t stage_index, input_index;
    StepRecord* sub_inputs;      // owned; replace the current input while sub_index < sub_count
    int32_t sub_count, sub_index;
    int32_t phase;               // 0..7 of the current input
    double phase_start, last_tick;  // ms
    uint8_t stepping;
    double pointer[2], pointer_start[2], pointer_target[2];  // world units
    uint8_t arrived;
    double rotation_start;
    uint8_t compass_saved;
    double compass[4];
    FigObject* drop_object;      // the calculator drop object seen at a release
    PtrArray* hints;             // not owned objects
    int32_t hint_end;
    double hint_value;
    uint8_t hint_rotation, hint_height, hint_value_set;
    int32_t calc_key;
    PtrArray* calc_objects;      // not owned objects
    FigObject* target_object;    // the object a variable key resolved to; not owned
    int32_t saved_calculator[3]; // the figure's calculator mode, settable mode and precision at loading
    // Identifiers the area snapshot gave, at loading, to objects that had
    // none (owned); stop takes them back so the figure is as it was.
    int32_t* lent_identifiers;
    int32_t lent_identifier_count;
};

// ---- Records -----------------------------------------------------------------------------

// Zeroes the record (its texts are not freed).
void seq_step_record_clear(StepRecord* record);
// Frees the record's texts and zeroes it. Nothing for null.
void seq_step_record_free(StepRecord* record);
// Copies the source into the target with fresh copies of its texts: 1, or
// 0 for a null argument or no memory (the target then zeroed).
int seq_step_record_copy(StepRecord* target, const StepRecord* source);
// Appends a copy of the record to the array, grown by one: 1, or 0 for a
// null argument or no memory (array and count unchanged).
int seq_append_input(StepRecord** array, int32_t* count, const StepRecord* record);
// Frees every stage text, input and array; zeroes the record. Nothing for null.
void seq_stage_record_free(StageRecord* stage);

// ---- The block ---------------------------------------------------------------------------

// Frees the old lists and makes empty ones; the tool override becomes 1.
// 1, or 0 for a null figure or no memory.
int seq_init_state(Figure* fig);
// Frees every list and the block itself; the figure is left without block.
// Nothing for null.
void seq_free_state(Figure* fig);
// True while inputs are captured (the block exists and captures).
bool seq_is_capturing(const Figure* fig);

// ---- Notes from the pointer, drag and tool code (nothing unless capturing) ----------------

// A tool made the object during the capture; while a sequence is played,
// the object takes the played sequence's number as its sequence mark.
void seq_note_new_object(Figure* fig, FigObject* obj);
// A drag starts with these objects: calculators are skipped; an object is
// kept unless another moved object is an ancestor of one of its parents
// (points are always kept).
void seq_note_moved_objects(Figure* fig, FigObject* const* objects, int32_t count);
void seq_clear_moved_objects(Figure* fig);
// An object of the figure goes: the notes forget it. The text being
// edited going while capturing (its edit emptied it) is noted as deleted
// when it was written before the stage, else the stage's inputs go too.
void seq_forget_object(Figure* fig, FigObject* obj);
// The pointer was released: the release becomes a pending input when it
// did something a replay must repeat. 1 when an input was appended or the
// release needs none, 0 when nothing was recorded (not capturing, or the
// object lies outside the area).
int seq_capture_release(Figure* fig);
// Keeps of the pending inputs the CLOSE key of the calculator and the
// click on an in-page button that selected the tool (keep_close) and the
// moves on objects (keep_moves), in that order; drops the rest. The pick
// order is cleared.
void seq_reset_pending(Figure* fig, int keep_close, int32_t tool, int keep_moves);
void seq_drop_last_pending(Figure* fig);
// The first pending click on an in-page button that selected the tool (a
// macro button for the macro tool), as a click record on that object;
// type 0 when there is none or for a null figure. Nothing for a null out.
void seq_find_pending_match(Figure* fig, StepRecord* out, int32_t tool);
// The index of the first pending input whose companion is the object; -1
// when none or for a null argument.
int32_t seq_pending_index(Figure* fig, FigObject* obj);
void seq_clear_pending(Figure* fig);
// Empties the moved objects and clears the text, drop and answer notes.
void seq_reset_edit_notes(Figure* fig);
// A replayed text is typed, not clicked open: while a text edit is noted,
// removes the last placeholder text input and the one or two clicks just
// before it on the edited text, its number or a member of its fraction.
// Nothing for null, without a noted text or without a placeholder.
void seq_drop_edit_clicks(Figure* fig);
// A text is opened for editing in place: the stage that ends the edit is
// the typing of that text (tool override 27), or, for the label of a
// number or a term of a fraction, the value typed into that number or
// fraction (28, or 29 with the fraction tool). When the figure's text
// switch is set (the edit moved on from the other term or member), a
// number's text is only noted: the stage already holds its edit. Nothing
// for null or while a number dropped into a text is noted.
void seq_note_text_edit(Figure* fig, FigObject* text);
// The tool engine reports whether the transformed object was picked before
// the transformation's other inputs.
void seq_note_pick_order(Figure* fig, int object_first);
// A number is dropped into a text: the capture numbers of the dropped
// number (the fraction of a fraction text, else the number's label) and of
// the text are noted, and every pending input takes its object's number
// again. The release that follows records the drop. Nothing for null or
// unless capturing.
void seq_note_number_drop(Figure* fig, FigObject* target, FigObject* number);
// The noted drop did not happen: the drop notes are cleared. Nothing for
// null or without a block.
void seq_forget_number_drop(Figure* fig);
// A multiple-choice answer (0-based index) of a question or question group
// was clicked: the index, the question and the answer's checked state
// after the click are noted for the release. Nothing for another object,
// an index outside the answers, or unless capturing.
void seq_note_mcq_check(Figure* fig, int32_t index, FigObject* question);
// The release entered the number into the calculator: the release records
// the calculator's new expression with the capture numbers of its
// variables. Nothing for null or unless capturing.
void seq_note_calc_drop(Figure* fig, FigObject* number);
// Empties the calculator's variable lists of the stage. Nothing for null.
void seq_clear_calc_points(Figure* fig);
// Empties the identifiers the second selection of the area set aside.
// Nothing for null.
void seq_clear_area_identifiers(Figure* fig);
