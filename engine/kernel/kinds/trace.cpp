/*
 * Records past states of a traced object in a ring of samples and shows them through a template, a
 * private object of the same shape. Recording copies the traced object's data into slot next and
 * advances next, so a full ring overwrites its oldest sample. A built trace instead copies its
 * source's samples on each compute and passes them through the template's base and image, which
 * applies the transformation. Hit tests and emission load samples into that same base, so its data
 * changes with each load. Shape, template and capacity must be set before anything can be
 * recorded.
 */
#include "kernel/kinds/trace.h"

#include <cmath>
#include <cstring>

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/sector.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"

namespace {

// A control number further from 0 than this stops the recording.
constexpr double kControlLimit = 0.075;

// ---- Shapes -------------------------------------------------------------------------------

// The object of each shape that samples are loaded into, built in the
// trace's private list from free points, and the built kind whose image a
// built trace draws.
struct ShapeRow {
    int32_t shape;
    bool (*is)(const FigObject* obj);
    FigObject* (*build)(ObjectList* list);
    ImageWorker image;
    TransformBlock block;
};

FigObject* pt(ObjectList* list, double x, double y)
{
    return obj_create_freepoint(list, x, y);
}

// The builders below use fixed points chosen so that the object is defined, because build_template
// rejects an undefined one. The coordinates themselves do not show up in a trace: load replaces
// the object's data with a sample.
FigObject* build_point(ObjectList* l)
{
    return obj_create_pt_mid2pts(l, pt(l, 1, 0), pt(l, 0, 0));
}
FigObject* build_vector(ObjectList* l)
{
    return obj_create_vector2pts(l, pt(l, 1, 0), pt(l, 0, 0));
}
FigObject* build_line(ObjectList* l)
{
    return obj_create_line2pts(l, pt(l, 1, 0), pt(l, 0, 0));
}
FigObject* build_arc(ObjectList* l)
{
    return obj_create_arccircle(l, pt(l, 1, 1), pt(l, 0, 0), pt(l, 1, 0));
}
FigObject* build_circle(ObjectList* l)
{
    return obj_create_circle2pts(l, pt(l, 1, 0), pt(l, 0, 0));
}
FigObject* build_polygon(ObjectList* l)
{
    FigObject* corners[] = {pt(l, 0, 0), pt(l, 1, 0), pt(l, 1, 1)};
    return obj_create_polygon(l, 3, corners);
}
FigObject* build_conic(ObjectList* l)
{
    // Four points of the unit circle and a fifth almost on it, 0.707 being close to half the root
    // of 2, so the five determine a conic.
    FigObject* points[] = {pt(l, 1, 0), pt(l, 0, 1), pt(l, -1, 0), pt(l, 0, -1), pt(l, 0.707, 0.707)};
    return obj_create_conic5pts(l, points);
}
FigObject* build_locus(ObjectList* l)
{
    FigObject* a = pt(l, 1, 0);
    // The driver runs on a segment and the traced point is the midpoint of a and the driver, which
    // gives the locus a real dependence to follow.
    FigObject* driver = obj_create_pointon(l, obj_create_segment(l, a, pt(l, 0, 0)));
    return obj_create_locus(l, obj_create_pt_mid2pts(l, a, driver), driver);
}
FigObject* build_anglemark(ObjectList* l)
{
    return obj_create_anglemark_3pts(l, pt(l, 1, 1), pt(l, 0, 0), pt(l, 1, 0));
}
FigObject* build_sector(ObjectList* l)
{
    return obj_create_circlesector_cc2pts(l, obj_create_circle2pts(l, pt(l, 0, 0), pt(l, 1, 0)), pt(l, 0, 1),
                                          pt(l, 1, 1));
}

// Brings the point constructor, which takes one more argument, to the ImageWorker form the table
// needs.
FigObject* point_image(ObjectList* list, int search, int32_t count, FigObject* const* parents, int32_t subtype)
{
    return obj_create_built_point(list, search, count, parents, subtype, 0);
}

// These wrappers give the kind tests the one signature that ShapeRow::is requires.
bool is_line(const FigObject* obj)
{
    return obj_is_line(obj);
}
bool is_vector(const FigObject* obj)
{
    return obj_is_vector(obj);
}
bool is_point(const FigObject* obj)
{
    return obj_is_point(obj);
}
bool is_sector(const FigObject* obj)
{
    return obj_is_circle_sector(obj);
}
bool is_arc(const FigObject* obj)
{
    return obj_is_arc(obj);
}
bool is_circle(const FigObject* obj)
{
    return obj_is_circle(obj);
}
bool is_polygon(const FigObject* obj)
{
    return obj_is_polygon(obj);
}
bool is_conic(const FigObject* obj)
{
    return obj_is_conic(obj);
}
bool is_locus(const FigObject* obj)
{
    return obj_is_locus(obj);
}
bool is_anglemark(const FigObject* obj)
{
    return obj_is_anglemark(obj);
}

// In the order the shape is decided: a sector before an arc, an arc before
// a circle, since each also answers the next test. Media have no row until
// their family can be copied into a sample.
constexpr ShapeRow kShapes[] = {
    {TRACE_POINT, is_point, build_point, point_image, BLOCK_POINT},
    {TRACE_VECTOR, is_vector, build_vector, obj_create_built_vector, BLOCK_VECTOR},
    {TRACE_LINE, is_line, build_line, obj_create_built_line, BLOCK_LINE},
    {TRACE_SECTOR, is_sector, build_sector, obj_create_built_circlesector, BLOCK_SECTOR},
    {TRACE_ARC, is_arc, build_arc, obj_create_built_arc, BLOCK_ARC},
    {TRACE_CIRCLE, is_circle, build_circle, obj_create_built_circle, BLOCK_CIRCLE},
    {TRACE_POLYGON, is_polygon, build_polygon, obj_create_built_polygon, BLOCK_POLYGON},
    {TRACE_CONIC, is_conic, build_conic, obj_create_built_conic, BLOCK_CONIC},
    {TRACE_LOCUS, is_locus, build_locus, obj_create_built_locus, BLOCK_LOCUS},
    {TRACE_ANGLE_MARK, is_anglemark, build_anglemark, obj_create_built_anglemark, BLOCK_ANGLE_MARK},
};

const ShapeRow* shape_row(int32_t shape)
{
    for (const ShapeRow& row : kShapes)
        if (row.shape == shape)
            return &row;
    // TRACE_NONE has no row, so a trace without a shape ends here and gets no template.
    return nullptr;
}

bool is_built(const FigObject* trace)
{
    return obj_kind_has(trace, TRAIT_BUILT);
}

// ---- Samples ------------------------------------------------------------------------------

// A detached record of the template's kind and size: its header only names
// the kind, for the family's copy operation to find the data. Its empty
// details follow the data in the same block.
FigObject* sample_new(const TraceData* d)
{
    // The template decides the size of a sample, so it must exist before the first recording, and
    // its record must at least hold the header.
    if (!d->base || d->base->data_size < OBJ_HEADER_SIZE)
        return nullptr;
    const size_t details_at = obj_align_up(d->base->data_size);
    FigObject* s = static_cast<FigObject*>(mem_alloc_zeroed(details_at + sizeof(ObjectDetails)));
    if (!s)
        return nullptr;
    // Details live in the same allocation, so freeing the sample's block frees them too; they must
    // not be freed by themselves.
    s->details = reinterpret_cast<ObjectDetails*>(reinterpret_cast<char*>(s) + details_at);
    s->kind = d->base->kind;
    s->up_to_date = 1;
    s->defined = 1;
    return s;
}

void sample_free(FigObject** slot)
{
    if (!*slot)
        return;
    // The kind data may own memory of its own and is found through the header, so it is released
    // while the block still exists.
    obj_free_kind_data(*slot);
    mem_free(*slot);
    *slot = nullptr;
}

void ring_free(TraceData* d)
{
    // capacity must match the allocated array here, since it is the only bound on the slots that
    // are read.
    for (int32_t i = 0; d->samples && i < d->capacity; ++i)
        sample_free(&d->samples[i]);
    mem_free(d->samples);
    d->samples = nullptr;
    d->capacity = 0;
    d->next = 0;
}

void template_free(TraceData* d)
{
    // base, image and params belong to this list and are not freed one by one; they are cleared
    // because they would point at freed objects.
    obj_list_free(&d->templates);
    d->base = d->image = nullptr;
    d->params[0] = d->params[1] = nullptr;
}

// The filled slots, oldest first: from next to the end, then from the start
// up to next, each run ending at its first empty slot.
template <class Visit>
void for_each_in_age_order(const TraceData* d, Visit visit)
{
    if (!d->samples)
        return;
    // With capacity 4 and next 1, a full ring is visited as 1, 2, 3, 0. With two samples and next
    // 2, slot 2 is empty and the visit goes to 0, 1. A slot is tested just before its visit, so a
    // visitor may empty the slot it was given, as ring_shrink does.
    for (int32_t j = d->next; j < d->capacity && d->samples[j]; ++j)
        visit(j);
    for (int32_t j = 0; j < d->next && d->samples[j]; ++j)
        visit(j);
}

// The fading weight of the sample in slot j: 1 for the newest.
double age_fraction(const TraceData* d, int32_t j)
{
    // Doubles, so that the divisions below keep their fractions. In a ring of 4 with two samples
    // and next at 2, slot 0 gets 3/4 and slot 1 gets 1.
    const double n = d->capacity, o = d->next;
    double f = j >= d->next ? (j - o) / n : (n - o + j + 1) / n;
    return f < 0 ? 0 : f > 1 ? 1 : f;
}

// Loads a sample into the template and takes it as computed.
bool load(TraceData* d, const FigObject* sample)
{
    FigObject* into = d->base;
    if (obj_copy_data_by_kind(into, const_cast<FigObject*>(sample)) != 1)
        return false;
    // base still has the parents it was built from. Marking it current keeps a recompute from
    // replacing the sample with the values those parents give.
    into->up_to_date = 1;
    into->defined = 1;
    return true;
}

// ---- Template ----------------------------------------------------------------------------

// The placeholder parents of an image: the centre (2, 2), an axis through
// it, the vector from it to (3, 3), the two points, or the centre and a
// free number 0 (rotation) or 1 (dilation).
bool build_placeholders(ObjectList* l, TransformStep step, FigObject* out[2])
{
    // (2, 2) lies away from the points that the base objects are built from.
    FigObject* centre = pt(l, 2, 2);
    switch (step) {
    case TRANSFORM_CENTRAL_SYMMETRY: out[0] = centre; break;
    case TRANSFORM_AXIAL_SYMMETRY: {
        const Vec2 along = {1, 0};
        out[0] = obj_create_line1pt(l, centre);
        // Nulling out[0] reports the failure through the return test; the line itself stays in the
        // list and is freed with the template.
        if (out[0] && !obj_set_line_direction(out[0], &along, 0))
            out[0] = nullptr;
        break;
    }
    case TRANSFORM_TRANSLATE_VECTOR: out[0] = obj_create_vector2pts(l, centre, pt(l, 3, 3)); break;
    case TRANSFORM_TRANSLATE_2P:
        out[0] = centre;
        out[1] = pt(l, 3, 3);
        break;
    case TRANSFORM_ROTATE:
    case TRANSFORM_DILATE:
        out[0] = centre;
        out[1] = obj_create_freenumber(l, step == TRANSFORM_ROTATE ? 0.0 : 1.0);
        break;
    }
    // Relies on the order of the enum: steps before TRANSFORM_TRANSLATE_2P take one placeholder,
    // that one and the later ones take two. A step without a case leaves out[0] null and fails.
    return out[0] && (step < TRANSFORM_TRANSLATE_2P || out[1]);
}

// Builds the template of the trace's shape: the base object, and for a
// built trace its image under the subtype's transformation. 1; 0 with no
// template left when a constructor fails.
int build_template(TraceData* d, int32_t subtype)
{
    template_free(d);
    const ShapeRow* row = shape_row(d->shape);
    if (!row || !(d->templates = obj_list_new()))
        return 0;
    ObjectList* l = d->templates;
    d->base = row->build(l);
    // For a recorded trace, subtype 0, the image is the base itself, so the checks below and
    // any_sample need no special case.
    d->image = d->base;
    if (d->base && subtype) {
        TransformStep step = static_cast<TransformStep>(subtype - BLOCK_TRACE);
        FigObject* params[2] = {};
        d->image = build_placeholders(l, step, params)
                       ? obj_create_image(l, row->image, row->block, step, d->base, params[0], params[1])
                       : nullptr;
        d->params[0] = params[0];
        d->params[1] = params[1];
    }
    // Recomputing once here proves that the template works before any sample goes through it.
    if (!d->base || !d->image || !obj_recompute(d->image) || !d->image->defined) {
        template_free(d);
        return 0;
    }
    return 1;
}

// Gives the image's placeholder parents the values of the trace's real
// transformation parents, and takes them as computed.
bool set_placeholders(TraceData* d, FigObject* const* parents, int32_t count)
{
    TransformStep step = static_cast<TransformStep>(d->subtype - BLOCK_TRACE);
    // parents[0] is the source trace, so the count is one more than the number of placeholders: a
    // central symmetry needs 2, a rotation 3 for trace, centre and angle.
    const int32_t needed = step < TRANSFORM_TRANSLATE_2P ? 2 : 3;
    if (count != needed)
        return false;
    bool ok = true;
    if (step == TRANSFORM_ROTATE || step == TRANSFORM_DILATE) {
        // The number is copied as a number record, not by kind as the geometric parents are, so a
        // parent without a number value is refused.
        NumberValue* from = obj_number_value(parents[2]);
        ok = obj_copy_data_by_kind(d->params[0], parents[1]) == 1 && from &&
             num_copy_record(from, obj_number_value(d->params[1])) == 1;
    } else {
        for (int32_t i = 1; i < count && ok; ++i)
            ok = obj_copy_data_by_kind(d->params[i - 1], parents[i]) == 1;
    }
    // Marked as computed so that the image uses the copied values instead of those the
    // placeholders were built with.
    for (FigObject* p : d->params)
        if (p) {
            p->up_to_date = 1;
            p->defined = 1;
        }
    return ok;
}

// ---- Ring changes ------------------------------------------------------------------------

bool ring_grow(TraceData* d, int32_t n)
{
    // If this fails, the old ring is still in place with its old capacity. A trace without an
    // array must have capacity 0, because the clearing loop below starts at the old capacity.
    void* larger = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(n), d->samples);
    if (!larger)
        return false;
    d->samples = static_cast<FigObject**>(larger);
    // A null slot means empty, so the added ones must be cleared. next stays as it is and the age
    // order holds: C, A, B with next 1, grown to 5, is still read as A, B, C.
    for (int32_t i = d->capacity; i < n; ++i)
        d->samples[i] = nullptr;
    d->capacity = n;
    return true;
}

// The newest n samples survive: the old ones are written oldest first into
// the new ring, each overwriting (and freeing) what an earlier one left.
bool ring_shrink(TraceData* d, int32_t n)
{
    if (n == 0) {
        ring_free(d);
        return true;
    }
    FigObject** ring = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * static_cast<size_t>(n)));
    if (!ring)
        return false;
    int32_t w = 0;
    // Shrinking A to E to 2 slots writes A, B, then C over A, D over B and E over C. The ring is
    // then E, D with w = 1, which reads as D, E. If there are fewer samples than n, w ends on the
    // first empty slot.
    for_each_in_age_order(d, [&](int32_t j) {
        sample_free(&ring[w]);
        ring[w] = d->samples[j];
        // The sample has moved to the new ring; clearing the old slot keeps ring_free from freeing
        // it.
        d->samples[j] = nullptr;
        w = (w + 1) % n;
    });
    ring_free(d);
    d->samples = ring;
    d->capacity = n;
    d->next = w;
    return true;
}

// ---- Family operations ------------------------------------------------------------------

int trace_compute(FigObject* trace)
{
    // A macro instance records nothing when it is computed. Its samples can come through
    // obj_trace_record_of, which takes the traced object as an argument.
    if (obj_kind_is_macro_instance(trace->kind))
        return 1;
    return is_built(trace) ? obj_trace_transform(trace) : obj_trace_record(trace);
}

// The samples are emitted by obj_emit_trace_samples in place of the trace.
int trace_emit(FigObject*, const WorldRect*, ObjGeometry*)
{
    return 1;
}

int trace_meets_rect(FigObject* trace, const WorldRect* rect, int)
{
    return obj_trace_meets_rect(trace, rect);
}

int trace_meets_quad(FigObject* trace, const Vec2* quad, int)
{
    return obj_trace_meets_quad(trace, quad);
}

int trace_copy_data(FigObject* dst, const FigObject* src)
{
    return obj_trace_copy_samples(const_cast<FigObject*>(src), dst);
}

int trace_free_data(FigObject* trace)
{
    // Used without a check, so the object must be a trace. subtype is left alone here.
    TraceData* d = obj_get_trace_data(trace);
    ring_free(d);
    template_free(d);
    d->shape = TRACE_NONE;
    return 1;
}

int32_t trace_build_subtype(FigObject* trace)
{
    return is_built(trace) ? obj_get_trace_data(trace)->subtype : 0;
}

int trace_keeps_parents(FigObject*)
{
    return 1;
}

int trace_describe(Figure* fig, FigObject* trace, ObjectDescriptor* d)
{
    if (d->mask & DESC_TRACE) {
        d->trace_editable = fig_is_edit_locked(fig, trace) ? 0 : 1;
        d->trace_capacity = obj_get_trace_data(trace)->capacity;
    }
    return 1;
}

// A capacity of at least 1 is set; anything less empties the ring.
int trace_apply_description(Figure*, FigObject* trace, const ObjectDescriptor* d, int* changed)
{
    if (!(d->mask & DESC_TRACE))
        return 1;
    TraceData* data = obj_get_trace_data(trace);
    if (d->trace_capacity < 1)
        return obj_clear_trace(trace);
    if (d->trace_capacity == data->capacity)
        return 1;
    if (!obj_set_trace_capacity(trace, d->trace_capacity))
        return 0;
    *changed = 1;
    return 1;
}

}  // namespace

// A constexpr object is local to its source file unless it was declared extern before; this
// declaration lets other sources link to the table.
extern const FamilyOps trace_family_ops;
constexpr FamilyOps trace_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = trace_compute;
    ops.emit = trace_emit;
    ops.meets_rect = trace_meets_rect;
    ops.meets_quad = trace_meets_quad;
    ops.parents_valid = obj_check_trace_parents;
    ops.copy_data = trace_copy_data;
    ops.free_data = trace_free_data;
    ops.build_subtype = trace_build_subtype;
    ops.delete_keeps_parents = trace_keeps_parents;
    ops.describe = trace_describe;
    ops.apply_description = trace_apply_description;
    return ops;
}();

// ---- Data and shapes ------------------------------------------------------------------------

TraceData* obj_get_trace_data(FigObject* obj)
{
    return obj_is_trace(obj) ? static_cast<TraceData*>(obj_family_data(obj)) : nullptr;
}

int32_t trace_shape_of(FigObject* obj)
{
    // The first match wins, so the order of kShapes decides for an object that passes several
    // tests.
    for (const ShapeRow& row : kShapes)
        if (row.is(obj))
            return row.shape;
    return TRACE_NONE;
}

int obj_check_trace_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    if (!parents || count < 1 || !parents[0])
        return 0;
    // A plain trace has the traced object and, optionally, a control that holds a number. Objects
    // without a row in kShapes are refused here, before a trace is allocated for them.
    if (kind == KIND_TRACE)
        return (count == 1 || (count == 2 && obj_number_value(parents[1]))) && trace_shape_of(parents[0]) != 0;
    if (kind == KIND_BUILT_TRACE)
        return obj_is_trace(parents[0]) && obj_image_parents_fit(parents, count, BLOCK_TRACE, subtype);
    return 0;
}

// ---- Set-up ----------------------------------------------------------------------------------

int obj_init_trace(FigObject* trace)
{
    TraceData* d = obj_get_trace_data(trace);
    if (!d || trace->parent_count < 1)
        return 0;
    // Drops all earlier samples along with the template and leaves the capacity at 0. Until
    // obj_set_trace_capacity gives the ring slots, obj_trace_record_of answers 0.
    trace_free_data(trace);
    d->subtype = 0;
    d->shape = trace_shape_of(trace->parents[0]);
    if (d->shape == TRACE_NONE || !build_template(d, 0)) {
        d->shape = TRACE_NONE;
        return 0;
    }
    return 1;
}

int obj_init_built_trace(FigObject* trace)
{
    TraceData* d = obj_get_trace_data(trace);
    TraceData* source = trace && trace->parent_count > 0 ? obj_get_trace_data(trace->parents[0]) : nullptr;
    if (!d || !source || source->shape == TRACE_NONE)
        return 0;
    // The caller must have stored the subtype already, as obj_create_built_trace does; it selects
    // the transformation of the template.
    int32_t subtype = d->subtype;
    trace_free_data(trace);
    d->subtype = subtype;
    // Must be set before the copy below: with a template in place, obj_trace_copy_samples refuses
    // a source of another shape. The samples arrive untransformed, and the next compute turns them
    // into images.
    d->shape = source->shape;
    if (!build_template(d, subtype) || !obj_trace_copy_samples(trace->parents[0], trace)) {
        trace_free_data(trace);
        return 0;
    }
    return 1;
}

int obj_init_macro_trace(FigObject* trace, FigObject* result)
{
    TraceData* d = obj_get_trace_data(trace);
    TraceData* source = obj_get_trace_data(result);
    // A trace cannot be its own source, because the free below would destroy the shape and
    // capacity that are read next.
    if (!d || !source || d == source || source->shape == TRACE_NONE)
        return 0;
    trace_free_data(trace);
    d->subtype = 0;
    d->shape = source->shape;
    // Takes over the shape and the ring size but no samples: the slots start empty. A capacity of
    // 0 skips the allocation.
    if (!build_template(d, 0) || (source->capacity > 0 && !ring_grow(d, source->capacity))) {
        trace_free_data(trace);
        d->shape = TRACE_NONE;
        return 0;
    }
    d->capacity = source->capacity;
    d->next = 0;
    return 1;
}

// ---- Recording and images ------------------------------------------------------------------

int obj_trace_record(FigObject* trace)
{
    if (!trace || trace->parent_count < 1)
        return 0;
    return obj_trace_record_of(trace, trace->parents[0], trace->parent_count > 1 ? trace->parents[1] : nullptr);
}

int obj_trace_record_of(FigObject* trace, FigObject* traced, FigObject* control)
{
    TraceData* d = obj_get_trace_data(trace);
    if (!d || !traced)
        return 0;
    if (control) {
        const NumberValue* value = obj_number_value(control);
        if (!value)
            return 0;
        // Written as a negated comparison so that a value that is not a number also stops the
        // recording. 0.05 and -0.075 record, 0.1 does not. Not recording is no failure, hence 1.
        if (value->status != NUMBER_ORDINARY || !(std::fabs(value->value) <= kControlLimit))
            return 1;
    }
    if (!d->samples || d->capacity <= 0 || d->next < 0 || d->next >= d->capacity)
        return 0;
    FigObject** slot = &d->samples[d->next];
    // An occupied slot is reused in place, so a full ring no longer allocates sample records.
    FigObject* fresh = *slot ? nullptr : sample_new(d);
    if (!*slot && !fresh)
        return 0;
    // A new sample enters the ring only after its copy succeeded, and next moves last; a failed
    // copy into an empty slot therefore leaves the ring unchanged.
    if (obj_copy_data_by_kind(fresh ? fresh : *slot, traced) != 1) {
        if (fresh)
            sample_free(&fresh);
        return 0;
    }
    if (fresh)
        *slot = fresh;
    // With capacity 3, writing slot 2 brings next back to 0, where the oldest sample lies.
    d->next = (d->next + 1) % d->capacity;
    return 1;
}

int obj_trace_transform(FigObject* trace)
{
    TraceData* d = obj_get_trace_data(trace);
    if (!d || !is_built(trace) || !d->image || trace->parent_count < 2)
        return 0;
    // The samples are copied afresh from the source on each compute. Working on the ones left from
    // the last compute would apply the transformation twice, and a run that failed halfway is
    // repaired the same way.
    if (!set_placeholders(d, trace->parents, trace->parent_count) ||
        !obj_trace_copy_samples(trace->parents[0], trace))
        return 0;
    // Slots fill from 0 upwards, so the first empty one ends the filled part. Age does not matter
    // here, as each sample is transformed by itself.
    for (int32_t j = 0; d->samples && j < d->capacity && d->samples[j]; ++j) {
        if (!load(d, d->samples[j]))
            return 0;
        // The image must be marked or the recompute could keep the result of the previous sample.
        // base is then set current again, so that the loaded sample is what gets transformed.
        obj_mark_changed(d->image);
        d->base->up_to_date = 1;
        // The result replaces the sample it came from. Samples of a built trace are thus already
        // transformed, which is why drawing and hit tests load them into base and not into image.
        if (!obj_recompute(d->image) || !d->image->defined ||
            obj_copy_data_by_kind(d->samples[j], d->image) != 1)
            return 0;
    }
    return 1;
}

int obj_trace_copy_samples(FigObject* source, FigObject* target)
{
    TraceData* s = obj_get_trace_data(source);
    TraceData* t = obj_get_trace_data(target);
    if (!s || !t)
        return 0;
    if (s == t)
        return 1;
    // A ring of another shape or size cannot be reused slot by slot. When both match, existing
    // samples are overwritten in place.
    if (t->shape != s->shape || t->capacity != s->capacity)
        ring_free(t);
    if (t->shape != s->shape && t->base) {
        // Samples of another shape cannot be loaded into this template.
        return 0;
    }
    t->shape = s->shape;
    if (s->samples && !t->samples && !ring_grow(t, s->capacity))
        return 0;
    t->capacity = s->capacity;
    // Taken over with the slots, because the age order is read from next.
    t->next = s->next;
    for (int32_t i = 0; s->samples && i < s->capacity; ++i) {
        // Slots must match one to one: A, B, empty copied over X, Y, Z leaves A, B and frees Z.
        if (!s->samples[i]) {
            sample_free(&t->samples[i]);
            continue;
        }
        // A target that has no template yet borrows the source's to learn the kind and size of a
        // sample.
        if (!t->samples[i] && !(t->samples[i] = sample_new(t->base ? t : s))) {
            ring_free(t);
            return 0;
        }
        if (obj_copy_data_by_kind(t->samples[i], s->samples[i]) != 1) {
            ring_free(t);
            return 0;
        }
    }
    return 1;
}

// ---- Hit tests and emission ------------------------------------------------------------------

namespace {

template <class Test>
int any_sample(FigObject* trace, Test test)
{
    TraceData* d = obj_get_trace_data(trace);
    if (!d || !d->samples || !d->image)
        return 0;
    int hit = 0;
    for_each_in_age_order(d, [&](int32_t j) {
        // The walk cannot be stopped early, so samples after the first hit are skipped here
        // without being loaded. A sample that fails to load counts as a miss.
        if (!hit && load(d, d->samples[j]))
            hit = test(d->base);
    });
    return hit;
}

}  // namespace

int obj_trace_meets_rect(FigObject* trace, const WorldRect* rect)
{
    return any_sample(trace, [rect](FigObject* shown) { return obj_meets_rect(shown, rect, 1); });
}

int obj_trace_meets_quad(FigObject* trace, const Vec2* quad)
{
    return any_sample(trace, [quad](FigObject* shown) { return obj_meets_quad(shown, quad, 1); });
}

int obj_emit_trace_samples(FigObject* trace, const WorldRect* rect, GeometryFn callback, void* user_data)
{
    TraceData* d = obj_get_trace_data(trace);
    if (!d || !callback)
        return 0;
    if (!d->samples || d->capacity == 0)
        return 1;
    FigObject* shown = d->base;
    if (!shown || !rect)
        return 0;
    // The template is drawn as the trace: its style, view state and states.
    ObjectStyle* own_style = shown->details->style;
    ObjectState* own_view = shown->details->view_state;
    const uint32_t own_state = shown->state;
    shown->details->style = trace->details->style;
    shown->details->view_state = trace->details->view_state;
    shown->state = trace->state;
    ObjectStyle* style = trace->details->style;
    const FamilyOps* ops = kind_ops(shown->kind);
    for_each_in_age_order(d, [&](int32_t j) {
        ObjGeometry geom = {};
        // The family's own emit draws the loaded base. Points may have been allocated even when it
        // fails, so both ways out free them.
        if (!ops || !ops->emit || !load(d, d->samples[j]) || ops->emit(shown, rect, obj_query_clear(&geom)) != 1) {
            mem_free(geom.points);
            return;
        }
        // style is the trace's own object, not a copy. The alphas are scaled just for the callback
        // and put back right after, or the fading would multiply from sample to sample. A pen
        // alpha of 0.8 at age 0.5 is drawn with 0.4.
        const bool fade = style && style->alphavariant;
        const double pen = fade ? style->pencolor[3] : 0, fill = fade ? style->fillcolor[3] : 0;
        if (fade) {
            const double age = age_fraction(d, j);
            style->pencolor[3] = pen * age;
            style->fillcolor[3] = fill * age;
        }
        // The callback has to use or copy the geometry before it returns: the points are freed and
        // the next sample is loaded into the same object.
        callback(shown, GEOM_EMIT, &geom, user_data);
        if (fade) {
            style->pencolor[3] = pen;
            style->fillcolor[3] = fill;
        }
        mem_free(geom.points);
    });
    // The borrowed pointers belong to the trace; left in place, they would tie the template's
    // details to memory it does not own.
    shown->details->style = own_style;
    shown->details->view_state = own_view;
    shown->state = own_state;
    return 1;
}

int32_t obj_trace_sample_count(FigObject* trace)
{
    TraceData* d = obj_get_trace_data(trace);
    int32_t count = 0;
    for (int32_t i = 0; d && d->samples && i < d->capacity; ++i)
        count += d->samples[i] != nullptr;
    return count;
}

FigObject* obj_trace_template(FigObject* trace)
{
    TraceData* d = obj_get_trace_data(trace);
    return d ? d->base : nullptr;
}

int obj_trace_load(FigObject* trace, int32_t age_index)
{
    TraceData* d = obj_get_trace_data(trace);
    if (!d || !d->base || age_index < 0)
        return 0;
    int32_t at = 0, found = -1;
    for_each_in_age_order(d, [&](int32_t j) {
        // Index 0 is the oldest sample. In a full ring of 4 with next 2, index 0 is slot 2 and
        // index 3 is slot 1; an index past the samples finds none and answers 0.
        if (at++ == age_index)
            found = j;
    });
    return found >= 0 && load(d, d->samples[found]) ? 1 : 0;
}

// ---- Typed accessors and setters ------------------------------------------------------------

int obj_get_trace_capacity(FigObject* obj, int32_t* out)
{
    if (!out)
        return 0;
    TraceData* d = obj_get_trace_data(obj);
    *out = d ? d->capacity : 0;
    return d ? 1 : 0;
}

int obj_set_trace_capacity(FigObject* obj, int32_t n)
{
    TraceData* d = obj_get_trace_data(obj);
    if (!d || n < 0 || n > TRACE_CAPACITY_MAX)
        return 0;
    if (n == d->capacity)
        return 1;
    return (n > d->capacity ? ring_grow(d, n) : ring_shrink(d, n)) ? 1 : 0;
}

int obj_clear_trace(FigObject* obj)
{
    TraceData* d = obj_get_trace_data(obj);
    if (!d)
        return 0;
    // Only the samples go; the array and its capacity stay, so recording can continue from slot 0.
    for (int32_t i = 0; d->samples && i < d->capacity; ++i)
        sample_free(&d->samples[i]);
    d->next = 0;
    return 1;
}

// ---- Constructors ---------------------------------------------------------------------------

FigObject* obj_create_trace(ObjectList* list, FigObject* traced, FigObject* control)
{
    FigObject* parents[] = {traced, control};
    const int32_t count = control ? 2 : 1;
    bool created = false;
    FigObject* trace = obj_find_or_new(list, 1, obj_check_trace_parents, KIND_TRACE, sizeof(TraceData), count,
                                       parents, 0, &created);
    // An equal trace already in the list is returned untouched, since initialising it again would
    // wipe its samples. The delete clears trace, so a failure returns null.
    if (trace && created && !obj_init_trace(trace))
        obj_delete_and_clear(list, nullptr, nullptr, &trace);
    return trace;
}

FigObject* obj_create_built_trace(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype)
{
    bool created = false;
    FigObject* trace = obj_find_or_new(list, search, obj_check_trace_parents, KIND_BUILT_TRACE, sizeof(TraceData),
                                       count, parents, subtype, &created);
    if (!trace || !created)
        return trace;
    // Has to precede the init, which reads the subtype to build the image.
    obj_get_trace_data(trace)->subtype = subtype;
    if (!obj_init_built_trace(trace)) {
        obj_delete_and_clear(list, nullptr, nullptr, &trace);
        return nullptr;
    }
    // Init left plain copies of the source's samples; this applies the transformation. The result
    // is not checked, so the trace is returned even if the compute fails.
    obj_recompute(trace);
    return trace;
}
