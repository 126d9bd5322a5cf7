// Traces: the successive positions of another object kept in a ring of
// samples. A trace of an object (65) records one sample each time the
// object it follows is recomputed; a built trace (66) is the image of
// another trace under one of the six plane transformations; a macro
// instance's trace (101) keeps the same record after its result index.
//
// A sample is a detached copy of the traced object's record: a header
// carrying the template's kind and the kind data that the family's copy
// operation fills, so that any family with a copy operation can be traced.
// Drawing and hit-testing load each sample into one template object that
// lives in the trace's private list (never in the figure's), so a trace of
// a thousand points draws through one object, not a thousand.
#pragma once

#include <cstdint>

#include "kernel/kinds/image_points.h"
#include "kernel/object.h"

struct ObjectList;
struct WorldRect;
struct Vec2;

// What a sample is a copy of; decided once from the traced object.
enum TraceShape : int32_t {
    TRACE_NONE = 0,
    TRACE_POINT = 1,
    TRACE_VECTOR = 2,
    TRACE_LINE = 3,
    TRACE_ARC = 4,
    TRACE_CIRCLE = 5,
    TRACE_POLYGON = 6,
    TRACE_CONIC = 7,
    TRACE_LOCUS = 8,
    TRACE_MEDIA = 9,
    TRACE_ANGLE_MARK = 10,
    TRACE_SECTOR = 11,
};

// The largest ring a trace may hold. The ring's slot array is allocated
// whole when the capacity is set, so a capacity read from a figure text is
// bounded before anything is allocated.
constexpr int32_t TRACE_CAPACITY_MAX = 100000;

// The kind data of kinds 65 and 66 (and of 101 after the result index).
struct TraceData {
    int32_t shape;       // TraceShape; TRACE_NONE until initialised
    int32_t capacity;    // slots of the ring, 0 ≤ capacity ≤ TRACE_CAPACITY_MAX
    int32_t next;        // slot of the next sample, 0 ≤ next < capacity (0 when capacity is 0)
    int32_t subtype;     // built traces: 69 to 74; 0 otherwise
    FigObject** samples; // capacity slots, null when empty; filled in ring order; null when capacity is 0
    ObjectList* templates;  // owned private list: the base object, its image, their placeholder parents
    FigObject* base;     // the object of the traced shape built in `templates`, which a sample is
                         // loaded into to be drawn or tested
    FigObject* image;    // 66: the base's image, through which the samples are rebuilt; else the base
    FigObject* params[2];  // built traces: the placeholder parents of the image, set from the real ones
};

// The TraceData of a trace (kinds 65, 66, 101); null for anything else.
TraceData* obj_get_trace_data(FigObject* obj);
// The shape a trace of the object would have (tested in the order point,
// vector, line, circle sector, arc, circle, polygon, conic, locus, media,
// angle mark); TRACE_NONE for an object that cannot be traced or null.
int32_t trace_shape_of(FigObject* obj);

// 1 when the parents fit: 65 a traceable object and optionally a number
// (the recording control); 66 a trace, then the transformation's parents
// for the subtype (69-74). 0 otherwise, and for other kinds.
int obj_check_trace_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);

// Sets up a new trace of kind 65 from its first parent: shape, empty ring,
// template. 1; 0 (the data left empty) when the first parent is missing or
// cannot be traced or the template cannot be built.
int obj_init_trace(FigObject* trace);
// Sets up a new built trace (66, subtype already stored) from its source
// trace: copies of its samples and the image template. 1; 0 (empty data)
// otherwise.
int obj_init_built_trace(FigObject* trace);
// Sets up a new macro-instance trace (101) from the trace its result
// template is: the same shape and capacity, its own template and an empty
// ring, so that it records only what its own inputs do. 1; 0 (empty data)
// when the result is no trace of a shape or memory runs out.
int obj_init_macro_trace(FigObject* trace, FigObject* result);

// The recomputation of kind 65: stores a copy of the traced object's data
// in the next slot. 1 when stored, and also when the control number (second
// parent) is not an ordinary value or exceeds 0.075 in absolute value (no
// sample then); 0 when the control has no value, the ring has no slot, or
// memory runs out (the ring unchanged).
int obj_trace_record(FigObject* trace);
// The same step for an object and control (or null) given apart: a macro
// instance records what its template's traced object became.
int obj_trace_record_of(FigObject* trace, FigObject* traced, FigObject* control);
// The recomputation of kind 66: every sample rebuilt as the image of the
// source's sample in the same slot. 1; 0 when the source or a parameter
// cannot be read or an image cannot be computed.
int obj_trace_transform(FigObject* trace);

// Copies the ring of `source` onto `target` (shape, capacity, next and a
// copy of each sample; the target keeps its own template). 1; 0 when the
// shapes differ and memory runs out, and then the target's ring is freed.
int obj_trace_copy_samples(FigObject* source, FigObject* target);

// 1 when one sample, loaded into the template, meets the rectangle or
// quadrilateral; 0 for a trace without samples or template, or null.
int obj_trace_meets_rect(FigObject* trace, const WorldRect* rect);
int obj_trace_meets_quad(FigObject* trace, const Vec2* quad);

// The number of filled slots; 0 for a non-trace.
int32_t obj_trace_sample_count(FigObject* trace);
// The object a sample is loaded into (owned by the trace); null for a
// non-trace or a trace without template.
FigObject* obj_trace_template(FigObject* trace);
// Loads the sample at ring position `age_index` (0 the oldest) into the
// template: 1; 0 when there is no such sample or the copy fails.
int obj_trace_load(FigObject* trace, int32_t age_index);

// ---- Typed accessors and setters ------------------------------------------------------------

// 1 and the capacity; 0 and 0 for a non-trace (0 without touching anything
// when out is null).
int obj_get_trace_capacity(FigObject* obj, int32_t* out);
// Sets the ring to n slots (no marking): growing keeps the samples and the
// next slot; shrinking keeps the newest n, oldest first from slot 0; 0
// frees every sample and the ring. 1; 0 for a non-trace, n < 0 or
// n > TRACE_CAPACITY_MAX or when memory runs out (the ring unchanged).
int obj_set_trace_capacity(FigObject* obj, int32_t n);
// Frees every sample (no marking); next becomes 0, the capacity stays. 1;
// 0 for a non-trace.
int obj_clear_trace(FigObject* obj);

// ---- Constructors ---------------------------------------------------------------------------
// Find-or-create, as the other constructors: none (null) when the parents do
// not fit, the trace cannot be set up or memory runs out; the list owns
// every result.

// The trace of an object, recorded while the control number (or null) is
// near 0. Capacity 0: set it with obj_set_trace_capacity.
FigObject* obj_create_trace(ObjectList* list, FigObject* traced, FigObject* control);
// The image of a trace (subtype 69-74, the trace first), recomputed at once;
// search 0 when the list keeps duplicates.
FigObject* obj_create_built_trace(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype);
// Its six images, the source first, then the parents of the transformation.
using TraceImages = ImageEntries<obj_create_built_trace, BLOCK_TRACE>;
inline constexpr auto& obj_create_tr_ctrsym = TraceImages::central_symmetry;
inline constexpr auto& obj_create_tr_axisym = TraceImages::axial_symmetry;
inline constexpr auto& obj_create_tr_transl_v = TraceImages::translate_vector;
inline constexpr auto& obj_create_tr_transl_2p = TraceImages::translate_2p;
inline constexpr auto& obj_create_tr_rotate = TraceImages::rotate;
inline constexpr auto& obj_create_tr_dilate = TraceImages::dilate;
