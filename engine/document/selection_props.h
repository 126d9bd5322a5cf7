// Properties of the selected objects that are no style attributes: the
// decimals numbers show, the clipping of coordinate systems, the numeric
// mode of text zones and the correct answers of questions. Each function
// first refills the figure's object index with the selection (the selected
// objects without polygon edges, answer texts and actions) and works on it.
#pragma once

#include <cstdint>

struct Figure;

// Gives every indexed object that holds a number value n decimals and has a
// zone showing its number laid out again. 1; 0 for a missing figure, n
// below 0 or a failed indexing (nothing changes).
int fig_set_number_decimals(Figure* fig, int32_t n);
// The decimals of the first indexed object with a number value; 0 when
// there is none or for a missing figure.
int32_t fig_get_number_decimals(Figure* fig);
// Sets the clip flag (flag != 0) of the coordinate system of every indexed
// grid, and of every indexed axis built on the system alone. 1; 0 for a
// missing figure or a failed indexing.
int fig_set_coordsystem_clipping(Figure* fig, int flag);
// The clip flag of the first indexed grid or such axis; 0 when there is
// none or for a missing figure.
int fig_is_coordsystem_clipping(Figure* fig);
// Sets the numeric flag (flag != 0) of every indexed text zone; every
// indexed text is computed again. 1; 0 for a missing figure or a failed
// indexing.
int fig_set_text_numeric(Figure* fig, int flag);
// 1 when the first indexed text is a text zone whose numeric flag is set;
// 0 otherwise and for a missing figure.
int fig_is_text_numeric(Figure* fig);

// Marks answer (from 1) correct on the first indexed single-answer
// question group. 1, also when no group is indexed or the group has no such
// answer; 0 for a missing figure, answer below 1 or a failed indexing.
int fig_set_mcq_correct_response(Figure* fig, int32_t answer);
// Over the indexed single-answer groups in order: *out_count the group's
// answer count, the result the number (from 1) of its first correct answer;
// a group without one passes to the next. 0 when none is found (then
// *out_count holds the last such group's count, 0 without one) and for a
// missing argument.
int32_t fig_get_mcq_correct_response(Figure* fig, int32_t* out_count);
// Flips the correct flag of answer (from 1) on the first indexed
// multiple-answer group. 1, also when no group matched; 0 for a missing
// figure, answer below 1 or a failed indexing.
int fig_toggle_mcq_correct_response(Figure* fig, int32_t answer);
// For each indexed multiple-answer group, a later one overwriting an
// earlier one: its answer count (at most capacity) in *out_count and one
// flag (0 or 1) per answer in out_flags. *out_count is 0 first. 1; 0 for a
// missing argument or a failed indexing.
int fig_get_mcq_correct_responses(Figure* fig, int32_t* out_count, int32_t* out_flags, int32_t capacity);

// The question editing of the text being edited, the question (member 0)
// or an answer of a question group.
// Sets the group's answer mode: 1; 0 for a missing figure or when no
// question or answer is edited.
int fig_set_mcq_multiple(Figure* fig, int32_t mode);
// Applies the edit and adds an answer right after the edited member: a
// text of 15 blanks in its font and style, at its place, drawn just
// before the member that follows it, with an unticked, not correct answer
// state at the same place among the states (the other answers keep
// theirs), and opens it for editing. 1; 0 for a missing figure, when no
// question or answer is edited, or when the text cannot be made (nothing
// new is left).
int fig_add_mcq_response(Figure* fig);
// Applies the edit and removes the edited answer with its state, then
// opens the member now at its position (the last one when it was last).
// 1; 0 for a missing figure, when no answer is edited or when the group
// keeps a single answer.
int fig_remove_mcq_response(Figure* fig);

// Sets the figure's level flag (fig_set_level) and, while the virtual
// calculator tool is current, gives the figure's calculator that level as
// its keyboard, evaluating it again when the keyboard changed. 1; 0 for a
// missing figure or a level other than 0 and 1 (nothing changes).
int fig_set_level_and_calculator(Figure* fig, int32_t level);
