// Binding a played sequence to the live figure. Every object written in a
// stage text has a capture number (its position in the text); the inputs
// of a stage name objects by that number. The binding keeps which live
// object stands for each number, matches the objects a finished stage
// built to the objects of its recorded text, brings the sequence's objects
// back to a snapshot and deletes what a sequence added. The played
// sequence is the figure's active sequence object; without one, nothing is
// marked, restored or deleted.
//
// Marks on objects: the capture number is the object's text_number; the
// created-by mark is its sequence mark (kept in the figure text); the
// brought-by and bound marks are rare fields (kernel/object.h).
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;
struct ObjectList;

// ---- Parsed stage text ---------------------------------------------------------------------

// Reads the stage text into a new object list apart from the figure's and
// indexes it by capture number (the previous parsed stage is freed). 1; 0
// for a null argument, a text that cannot be read, or a number of 1..count
// missing or twice (the block then has no parsed stage).
int seq_parse_stage_text(Figure* fig, const char* text);
// The count of the number array: the objects of the last parsed stage; 0
// without one.
int32_t seq_parsed_count(const Figure* fig);
// The parsed object with that capture number; null outside 1..count.
FigObject* seq_parsed_object(const Figure* fig, int32_t number);

// ---- Maps ------------------------------------------------------------------------------------

// The live object bound to the number; when none is bound and the number
// lies in 1..count, the parsed object of that number with *parsed_out set
// to 1. Null (and *parsed_out 0) for a number below 1 or above the count
// with nothing bound, or without a figure. parsed_out may be null.
FigObject* seq_find_object(Figure* fig, int32_t number, int* parsed_out);
// Binds the parsed object's capture number to the live object, and its
// identifier (when it has one) too. With mark set and the live object not
// bound-marked, the live object's created-by mark becomes the played
// sequence's number. 1; 0 for a null argument, a capture number outside
// 1..count or no memory (nothing bound).
int seq_bind(Figure* fig, FigObject* live, FigObject* parsed, int mark);
// When the parsed object's identifier is in the identifier map and its
// capture number is valid: binds the number to that live object (no mark)
// and answers it. Null otherwise.
FigObject* seq_bind_known(Figure* fig, FigObject* parsed);
// Empties the number map; with both set, the identifier map and the
// identifier list too. 1; 0 without a figure or sequence block.
int seq_reset_maps(Figure* fig, int both);
// Binds every parsed number whose object has an identifier to the first
// live object with that identifier, when that one is a macro, has no
// positive layer identifier, or lies on some layer. 1; 0 without a block.
int seq_bind_by_identifier(Figure* fig);
// Parses the first stage's text, binds by identifier and lists the
// objects outside the sequence: 1 when all three succeed, else 0.
int seq_bind_first_stage(Figure* fig);
// The identifier list becomes the keys of the identifier map. 1; 0
// without a block.
int seq_list_identifier_objects(Figure* fig);
// Every object's bound mark is cleared, the objects of the number map are
// bound-marked, and the area-objects list becomes every other live object
// (they take no part in matching). 1; 0 without a block or no memory.
int seq_list_outside_objects(Figure* fig);
// Reads the first stage's text into the live figure, the objects already
// bound standing for their numbers, so that what the area misses is
// created; deselects everything; binds every live object the text numbered
// and bound-marks it; an object the text brought in (its identifier not
// among those found when the sequence was prepared) gets the played
// sequence's number as brought-by mark. 1 when every number 1..count is
// bound; 0 for no stages, no parsed stage, a failed read, or a number left
// unbound.
int seq_apply_stage_text(Figure* fig);

// ---- Matching --------------------------------------------------------------------------------

// Matches the live objects to the objects of the stage that just
// finished (the last parsed stage): first by identifier, then in creation
// order by construction (strictly, then not), then the area identifiers.
// Objects outside the area never match. When some number stays unbound,
// every live object neither matched nor bound-marked gets the played
// sequence's created-by mark (it goes when the sequence stops). 1 when
// every number is bound; 0 otherwise, without a parsed stage or a figure.
int seq_match_stage(Figure* fig);
// Whether the live object is the same construction as the parsed one:
// state bits (mask and ghost only when strict), kind, parent kinds, and per
// kind what tells two apart (a linked text also by the objects it labels).
// False for a null argument.
bool seq_objects_match(FigObject* parsed, FigObject* live, int strict);
// The object's bound mark is 1. False for null.
bool seq_is_bound(const FigObject* obj);
// While a sequence is played, the object's created-by mark becomes its
// number. 1 when marked; 0 otherwise.
int seq_mark_created(Figure* fig, FigObject* obj);

// ---- Snapshots -------------------------------------------------------------------------------

// A new object list holding the first stage's objects, each whose
// identifier is bound taking the live object's data and state bits. Null
// without a sequence, stages or memory, for an unreadable text, or when a
// stored object and its live object differ in kind (copying the data of
// one kind into another would corrupt it). The caller owns the list.
ObjectList* seq_snapshot_objects(Figure* fig);
// Copies the snapshot object's data and its mask, ghost, block-pattern,
// tangram and template bits onto the live object (the figure's counts
// kept). 1; 0 for a null argument, objects of different kinds (nothing
// copied) or a failed copy.
int seq_restore_object(Figure* fig, FigObject* live, FigObject* snapshot);
// While a sequence is played, restores every live object whose identifier
// is bound from the snapshot object of that identifier, gives it the
// snapshot's references to live objects, and lays texts and fractions out
// again. 1; 0 without a played sequence or a list, or when an object could
// not be restored (the others still are).
int seq_restore_snapshot(Figure* fig, ObjectList* snapshot);

// ---- Deleting --------------------------------------------------------------------------------

// While a sequence is played, deletes the objects its replay created
// (created-by mark) or its stage texts brought in (brought-by mark), with
// everything built on them; composites let their members go first. 1; 0
// without a played sequence.
int seq_delete_created(Figure* fig);
int seq_delete_stage_objects(Figure* fig);

// ---- Area ------------------------------------------------------------------------------------

// Deselects everything and selects the objects inside the sequence area
// (picked with the option's bits). 1 when some were selected, else 1 when
// not capturing and 0 when capturing; 0 without a block or when the pick
// fails.
int seq_select_area_objects(Figure* fig, int32_t option);
