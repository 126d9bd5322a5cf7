// Sequence objects (kind 114): a recorded sequence placed in the figure.
#pragma once

#include <cstdint>

struct FigObject;
struct ObjectList;

// The kind data of a sequence object. The stored text is the sequence XML,
// escaped as the figure text keeps it.
struct SequenceData {
    int32_t number;    // positive, unique among the figure's sequences once read
    char* name;        // owned text; a sequence is defined when it has one
    double rect[4];    // the recording area: x0, x1, y0, y1 in world units
};

// The sequence data of a sequence object, or null.
SequenceData* obj_sequence_data(FigObject* obj);
// 0 at once for a null object or text or the number 0. Otherwise zeroes
// the kind data and, for a sequence object, stores the number, a copy of
// the text and the area (given as two corners, kept as x0, x1, y0, y1) and
// answers 1; any other kind, or no memory, leaves the data freed and zeroed
// and answers 0.
int obj_sequence_init(FigObject* obj, double x0, double y0, double x1, double y1, const char* text,
                      int32_t number);
// Stores the area of a sequence object (two corners, kept as x0, x1, y0,
// y1): 1, or 0 for an object that is no sequence.
int obj_sequence_set_area(FigObject* obj, double x0, double y0, double x1, double y1);
// *out = a copy of the text: 1, or 0 with *out null for an object that is
// no sequence, a missing out or no memory.
int obj_sequence_get_text(FigObject* obj, char** out);
int obj_sequence_data_clear(SequenceData* data);
int obj_copy_sequence_data(SequenceData* dst, const SequenceData* src);
// A new sequence object (114) holding the number, a copy of the text and
// the four values as obj_sequence_init keeps them; sequences are
// never found again. None for a missing list or text, the number 0, or a
// sequence that cannot be brought up to date (nothing is left in the list).
FigObject* obj_create_sequence(ObjectList* list, int32_t number, const char* text, double a, double b, double c,
                               double d);
// The smallest sequence number from 1 up that no sequence of the list uses.
int32_t seq_next_number(ObjectList* list);

// ---- Family operations ------------------------------------------------------------------
// The name as a new copy (null when none): 1, or 0 with *out null for an
// object that is no sequence.
int obj_get_sequence_name(FigObject* obj, char** out);
// The four stored doubles, handed out as the first, third, second, fourth:
// 1, or 0 with the four cleared for an object that is no sequence.
int obj_get_sequence_rect(FigObject* obj, double* out_values);
// Replaces the name with a copy, without marking: 1, or 0 for an object
// that is no sequence or no memory.
int obj_set_sequence_name(FigObject* obj, const char* text);

// The sequence family's row of operations (kind 114), and its entries.
struct FamilyOps;
extern const FamilyOps sequence_family_ops;
// A sequence is defined when it has its name: 1, else 0.
int obj_sequence_compute(FigObject* obj);
// A sequence has no parents: 1 for none, 0 otherwise.
int obj_sequence_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Copies number, name and rectangle: 1, or 0.
int obj_sequence_copy_data(FigObject* dst, const FigObject* src);
// Frees the text and zeroes the data: 1, or 0 for an object that is not a
// sequence.
int obj_free_sequence_data(FigObject* obj);
