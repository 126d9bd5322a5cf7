// Keys: the host's key presses and releases as engine key codes, the key
// bracket that makes what a run of held keys changes one undo step, and what
// each key does to the figure.
#pragma once

#include <cstdint>

struct DocRecord;
struct Figure;

// Engine key codes; the host maps its own keys to them.
enum EngineKey : int32_t {
    ENGINE_KEY_ESCAPE = 1,
    ENGINE_KEY_RETURN = 2,
    ENGINE_KEY_SPACE = 3,
    ENGINE_KEY_BACKSPACE = 4,
    ENGINE_KEY_DELETE = 5,
    ENGINE_KEY_CONTROL = 6,
    ENGINE_KEY_SHIFT = 7,
    ENGINE_KEY_UP = 8,
    ENGINE_KEY_DOWN = 9,
    ENGINE_KEY_LEFT = 10,
    ENGINE_KEY_RIGHT = 11,
    ENGINE_KEY_PLUS = 12,
    ENGINE_KEY_MINUS = 13,
    ENGINE_KEY_TIMES = 14,
    ENGINE_KEY_DIVIDE = 15,
    ENGINE_KEY_POINT = 16,
    ENGINE_KEY_POWER = 17,
    ENGINE_KEY_OPEN = 18,
    ENGINE_KEY_CLOSE = 19,
    ENGINE_KEY_DEGREE = 20,
    ENGINE_KEY_R = 21,
    ENGINE_KEY_S = 22,
    ENGINE_KEY_C = 23,
    ENGINE_KEY_T = 24,
    ENGINE_KEY_F = 25,
    ENGINE_KEY_P = 26,
    ENGINE_KEY_DIGIT0 = 27,
    ENGINE_KEY_DIGIT9 = 36,
};

// ---- Host entry points ----------------------------------------------------------------------

// A key press (repeated set for auto-repeat). The first press of a run of
// held keys, and any press while no modification is open, opens one; Escape,
// Return, Backspace, Delete, Control, Shift and the calculator's keys act
// on the figure. True when the figure handled the key (0x5 raised, with
// 0x207 for a key that is not Control, Shift or a navigation key); false
// for a null document, while the view animation runs, while a sequence
// plays, and for a key the figure did not handle.
bool doc_key_press(DocRecord* doc, int32_t code, int32_t repeated);
// Ends the step that held keys opened, so that what they changed stays an
// undo step of its own when a pointer press opens the next one. Nothing
// for a missing document or when no key opened the step.
void doc_end_key_step(DocRecord* doc);
// A key release (repeated set for auto-repeat, which changes nothing).
// Every other release counts one held key off, never below none, even when
// it is refused; the release that leaves no key held closes the
// modification its run opened. True when the figure handled the release
// (0x5 raised, with 0x7 for a key that is not Control, Shift or a
// navigation key); false for a null document, a repeated release, while the
// view animation runs or a sequence plays, for a release of a key other
// than Up, Down and "/" while no key is held, and for a key the figure did
// not handle.
bool doc_key_release(DocRecord* doc, int32_t code, int32_t repeated);

// ---- Figure keys ----------------------------------------------------------------------------

// What a key press does to the figure: Escape takes back the tool's last
// step and resets the pointer (keeping its position); Return enters the
// calculator; Backspace takes back a pick (or the calculator's last key) or
// else deletes the selection like Delete, which deletes it unless a sequence
// is captured or loaded, and lets the locks hold again; Control and Shift
// refresh the hover as if the bit were held, without storing it; with the
// calculator tool the keys "+" to digit 9 press calculator keys unless
// Control is held. After a handled key other than Control and Shift the
// hover is refreshed. 1 when handled; 0 otherwise and for a missing figure.
int fig_key_press(Figure* fig, int32_t code);
// What a key release does to the figure: Control and Shift refresh the
// hover without their bit; "+" and "-" give the selected numbers one
// decimal more or fewer (kept in 0..7) unless a sequence is captured or a
// calculator is attached; while a text tool edits, Up and Down move the
// edit to a fraction's other term, or from a question's answer to the
// member before or after it (round the question, an edit-locked member
// opened all the same), and "/" makes the edited number a fraction. 1 when
// handled; 0 otherwise and for a missing figure.
int fig_key_release(Figure* fig, int32_t code);
// The calculator key that an engine key code presses: 1 to 10 for the
// digits, 11 to 28 for the operators, letters and signs; 0 for any code
// outside "+" to digit 9.
int32_t fig_calculator_key(int32_t code);
