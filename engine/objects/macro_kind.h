// Macros (kind 89) and their instances (kinds 90 to 113). A macro records
// the figure text of a construction from its input objects to its result
// objects, and reads that text back into a private figure in which one
// template object stands for each input and each result. An instance is one
// result of the macro applied to particular inputs: its parents are the
// macro and the inputs, and computing it copies the inputs onto the input
// templates, recomputes its result template and copies the outcome back.
// An instance's kind data is its result index (MacroInstanceHead) followed
// by its family's own record, which the family's row draws, picks and
// measures as for any object of the family.
#pragma once

#include <cstddef>
#include <cstdint>

struct FamilyOps;
struct FigObject;
struct ObjectList;

// The kind data of kind 89. The macro has no parents.
struct MacroData {
    int32_t text_length;      // length of `text`, > 0 when valid
    char* text;               // owned, zero-terminated: the figure text of the recorded objects
    int32_t input_count;      // ≥ 1
    int32_t* input_indexes;   // owned: the text serial of each input (≥ 1)
    int32_t result_count;     // ≥ 1
    int32_t* result_indexes;  // owned: the text serial of each result (≥ 1)
    ObjectList* figure;       // owned: the text read back; rebuilt by every recomputation
    FigObject** inputs;       // owned array of input_count objects of `figure`
    FigObject** results;      // owned array of result_count objects of `figure`
    char* description;        // owned or null: a text kept and copied with the macro
};

// The macro data of a kind 89 object; null for any other object.
MacroData* obj_macro_data(FigObject* obj);

// ---- The record ----------------------------------------------------------------------------

// Records the construction that leads from the inputs to the results into
// the empty record of `macro`, as figure text with the inputs' and results'
// serials in it. The objects must all be given, none repeated among the
// inputs or among the results and none both input and result, and every
// result must derive from the inputs, from what they are built on, and
// from free numbers, expressions and macros. 1; 0 otherwise, with the
// record emptied (also for a record that was not empty).
int macro_init_from_objects(FigObject* macro, int32_t input_count, ObjectList* list, FigObject* const* inputs,
                            int32_t result_count, FigObject* const* results);
// Reads the text back into a new private figure and finds every template:
// 1; 0 with the private figure and template arrays freed when the record
// lacks its text or lists, the text does not read, a serial names no read
// object, or the templates are not distinct.
int macro_build_templates(MacroData* data);
// 1 when the text, both index lists, the private figure and both template
// arrays are present; with check_distinct, also no template repeated
// among the inputs or among the results, and no input that is a result.
// 0 otherwise and for null.
int macro_data_valid(const MacroData* data, int check_distinct);
// Copies the text, the counts, the index lists and the description onto
// the emptied destination and rebuilds its own templates: 1; 0 with the
// destination emptied on any failure.
int macro_data_copy(MacroData* dst, const MacroData* src);
// Frees everything the record owns and zeroes it; nothing for null.
void macro_data_free(MacroData* data);
// 1 when the two macros are the same object, or when both are valid with
// equal counts, identical texts and identical index lists; 0 otherwise.
int macro_equal(FigObject* a, FigObject* b);
// The first other macro of the list, in creation order, equal to the
// given one; null when none or for a missing argument.
FigObject* macro_find_equal(ObjectList* list, FigObject* macro);
// The template of input or result `index`; null outside the counts or for
// a macro without templates.
FigObject* macro_input_template(FigObject* macro, int32_t index);
FigObject* macro_result_template(FigObject* macro, int32_t index);
// 1 and the input count; 0 with *out 0 for a non-macro or an empty record.
int macro_input_count(FigObject* macro, int32_t* out);
// 1 when input template `index` exists and the candidate may stand for it.
int macro_input_accepts(FigObject* macro, int32_t index, FigObject* candidate);
// Replaces the description with a copy (null clears): 1; 0 for a
// non-macro or no memory (the old text stays).
int macro_set_description(FigObject* macro, const char* text);

// The derivation test of recording. `marks` collects the objects found
// derivable: an object already marked counts; one of the inputs is marked
// and counts; an object with parents counts, and is marked, when all of
// them do (the first that does not ends the test); one without parents
// counts, and is marked, when accept_free is set or it is a number with a
// value, an expression or a macro. 1 derivable, 0 not, -1 for a missing
// argument or when memory runs out. The walk keeps its own stack, so a
// chain of any length is tested.
struct MacroMarks;
MacroMarks* macro_marks_new(void);
void macro_marks_free(MacroMarks* marks);
bool macro_marked(const MacroMarks* marks, const FigObject* obj);
int macro_mark_derivable(MacroMarks* marks, FigObject* obj, int32_t input_count, FigObject* const* inputs,
                         int accept_free);

// ---- Instances -----------------------------------------------------------------------------

// The result index of a macro instance; -1 for any other object.
int32_t obj_macro_instance_index(FigObject* obj);
// Stores the index when the first parent is a macro and 0 ≤ index < its
// result count: 1; 0 otherwise.
int obj_set_macro_result_index(FigObject* obj, int32_t index);
// The result template that the instance stands for; null when none.
FigObject* obj_macro_instance_template(FigObject* obj);
// The parents of an instance: at least two, none missing or repeated, the
// first a macro with templates whose input count is the count less one,
// and parent i + 1 of the family of input template i. 1 fits, 0 not.
int obj_check_macro_instance_parents(FigObject* const* parents, int32_t count);
// Replays the macro for the instance: 1 defined, 0 undefined.
int obj_compute_macro_instance(FigObject* obj);
// The family matcher: 1 with the instance kind (89 for two macros, 43 for
// expressions, 55 for tables) and the size of the family's record when
// `other` belongs to the first family of `object`; 0 with kind 0 and size
// 0 otherwise. The line family takes anything with line data for `other`.
int obj_instance_kind_for(FigObject* object, FigObject* other, int32_t* out_kind, size_t* out_size);
// obj_instance_kind_for(candidate, template) == 1.
int macro_template_accepts(FigObject* templ, FigObject* candidate);

// ---- Constructors --------------------------------------------------------------------------

// A macro recorded from objects of the list; an equal macro of the list
// comes back instead (the new one deleted) unless the list keeps
// duplicates. None when the objects cannot be recorded.
FigObject* obj_create_macro_from_objects(ObjectList* list, int32_t input_count, FigObject* const* inputs,
                                         int32_t result_count, FigObject* const* results);
// A macro from its stored form (create_macro): never searched for. None
// for a missing list or text, an empty text, counts below 1, a missing
// index list, an index below 1, or a text whose templates cannot be built.
FigObject* obj_create_macro(ObjectList* list, const char* text, int32_t input_count, const int32_t* input_indexes,
                            int32_t result_count, const int32_t* result_indexes);
// Finds or makes the instance of result `index` of parents[0], the macro,
// applied to parents[1..count-1]. With `copy`, the instance takes its
// template's name, script, parameters and own style. None when the parents
// do not fit, the index lies outside the results, or the template has no
// instance kind.
FigObject* obj_create_macroinst(ObjectList* list, int32_t count, FigObject* const* parents, int32_t index,
                                int copy);

// Where obj_apply_macro hands each instance (is_new 1 for one it made) and
// then each new action; a null `place` registers nothing.
struct MacroPlacement {
    int (*place)(FigObject* obj, int is_new, void* data);
    void* data;
};

// Applies the macro to the inputs, all or nothing: 1 when every result
// instance exists afterwards; 0 otherwise, with every instance this call
// made deleted again (instances that existed before stay). A missing
// placement is accepted.
int obj_apply_macro(ObjectList* list, FigObject* macro, int32_t input_count, FigObject* const* inputs,
                    const MacroPlacement* placement);

// ---- Text services -------------------------------------------------------------------------

// The figure-text writer and reader that recording and rebuilding use,
// filled by the formats layer (macro_io.cpp).
struct MacroTextServices {
    // Writes, as one figure text, the objects the marks hold and the action
    // objects whose first parent they hold; every written object keeps its
    // serial as text_number. 1 with a new zero-terminated text and its
    // length; 0 with both cleared.
    int (*write_marked)(ObjectList* list, const MacroMarks* marks, char** out_text, int32_t* out_length);
    // Reads the figure text into the (empty) list; every read object keeps
    // its serial as text_number. 1 when read whole; 0 otherwise.
    int (*read)(ObjectList* list, const char* text, int32_t length);
};
extern const MacroTextServices macro_text_services;

// The macro family's row (kind 89).
extern const FamilyOps macro_family_ops;
