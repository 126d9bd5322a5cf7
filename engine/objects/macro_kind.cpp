// The macro family: the record, its private figure, equality, the
// derivation test of recording, the family matcher and the replay of an
// instance.
#include "objects/macro_kind.h"

#include <cstring>
#include <new>

#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/kinds/sector.h"
#include "kernel/kinds/trace.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "kernel/object_descriptor.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"
#include "objects/chart_kind.h"
#include "objects/object_describe.h"
#include "objects/text_kind.h"

// Records a construction as text and replays it on other objects. Recording marks what the results
// are built on, writes the marked objects out as text and keeps the serials of inputs and results;
// the build step reads that text back into a private figure and looks the serials up there as
// templates. An instance has the macro as its first parent and the actual inputs after it: its
// values are placed in the input templates, the result template is recomputed and the outcome is
// copied back. Instances of one macro share that private figure, so the inputs must be placed
// again before each reading of a result.
MacroData* obj_macro_data(FigObject* obj)
{
    return obj_is_macro(obj) ? static_cast<MacroData*>(obj_kind_data(obj)) : nullptr;
}

// ---- The record ----------------------------------------------------------------------------

namespace {

// The two arrays belong to the record, but the objects they point to belong to the figure. They
// are released together, since arrays that outlived the figure would point at freed objects.
void free_templates(MacroData* data)
{
    mem_free(data->inputs);
    mem_free(data->results);
    data->inputs = nullptr;
    data->results = nullptr;
    obj_list_free(&data->figure);
}

int32_t* dup_indexes(const int32_t* indexes, int32_t count)
{
    return static_cast<int32_t*>(mem_dup(indexes, sizeof(int32_t) * static_cast<size_t>(count)));
}

// Serials count from 1, so a zero or negative entry means that an object has no usable serial: {3,
// 0} is refused as a whole, and so is an empty list.
bool indexes_valid(const int32_t* indexes, int32_t count)
{
    if (!indexes || count < 1)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (indexes[i] < 1)
            return false;
    return true;
}

// Compares identity, not value: two distinct points at the same place do not count as shared.
bool shares_any(FigObject* const* a, int32_t a_count, FigObject* const* b, int32_t b_count)
{
    for (int32_t i = 0; i < a_count; ++i)
        for (int32_t j = 0; j < b_count; ++j)
            if (a[i] == b[j])
                return true;
    return false;
}

// The objects of the private figure that the serials name, in order.
bool find_templates(ObjectList* figure, const int32_t* serials, int32_t count, FigObject*** out)
{
    *out = static_cast<FigObject**>(mem_alloc_zeroed(static_cast<size_t>(count) * sizeof(FigObject*)));
    if (!*out)
        return false;
    // The output follows the order of the serials, not of the figure: serials {5, 2} put the
    // object numbered 5 in slot 0 even if 2 comes first in the list. A serial given twice fills
    // both of its slots with the same object.
    for (FigObject* obj = figure->first; obj; obj = obj->next)
        for (int32_t i = 0; i < count; ++i)
            if (obj->details->text_number == serials[i])
                (*out)[i] = obj;
    // A slot still null means that the text has no object with that serial. The array stays with
    // the caller on this failure too, and macro_build_templates releases it.
    for (int32_t i = 0; i < count; ++i)
        if (!(*out)[i])
            return false;
    return true;
}

}  // namespace

// Asks for a fully built record: text and indexes alone do not pass until the private figure and
// both template arrays exist. The distinctness test compares the templates and also refuses an
// object that is both input and result.
int macro_data_valid(const MacroData* data, int check_distinct)
{
    if (!data || !data->text || data->text_length <= 0 || data->input_count < 1 || data->result_count < 1 ||
        !data->input_indexes || !data->result_indexes || !data->figure || !data->inputs || !data->results)
        return 0;
    if (!check_distinct)
        return 1;
    bool distinct = obj_parents_distinct(data->inputs, data->input_count) &&
                    obj_parents_distinct(data->results, data->result_count);
    return distinct && !shares_any(data->inputs, data->input_count, data->results, data->result_count) ? 1 : 0;
}

// Rebuilds the private figure and the template arrays from the text and the serials. A refused
// text or index list leaves the present templates alone; a later failure leaves none, while text
// and indexes survive either way.
int macro_build_templates(MacroData* data)
{
    if (!data || !data->text || data->text_length <= 0 || !indexes_valid(data->input_indexes, data->input_count) ||
        !indexes_valid(data->result_indexes, data->result_count))
        return 0;
    // From here on, template pointers obtained earlier from this record are invalid, so callers
    // must fetch them again after a rebuild.
    free_templates(data);
    data->figure = obj_list_new();
    bool ok = data->figure != nullptr;
    if (ok) {
        // The text is the construction as recorded: nothing in it may merge.
        data->figure->keep_duplicates = 1;
        ok = macro_text_services.read(data->figure, data->text, data->text_length) == 1;
    }
    // Each step runs only if the one before it succeeded; whatever was built by then is released
    // at the end by the single call to free_templates.
    ok = ok && find_templates(data->figure, data->input_indexes, data->input_count, &data->inputs);
    ok = ok && find_templates(data->figure, data->result_indexes, data->result_count, &data->results);
    // Repeated serials show up here: input serials {4, 4} are valid numbers and both are found,
    // but they name the same template, so the record is refused.
    ok = ok && macro_data_valid(data, 1);
    if (!ok)
        free_templates(data);
    return ok ? 1 : 0;
}

// Releases what the record owns but not the record itself, and resets it to its initial state, so
// that it can be filled or freed again.
void macro_data_free(MacroData* data)
{
    if (!data)
        return;
    free_templates(data);
    mem_free(data->text);
    mem_free(data->input_indexes);
    mem_free(data->result_indexes);
    mem_free(data->description);
    *data = MacroData{};
}

// Copies the text, the serials and the description, then builds templates anew. The source's
// template pointers are not taken over, because they lead into the source's own figure; the copy
// needs a figure of its own to place inputs in.
int macro_data_copy(MacroData* dst, const MacroData* src)
{
    // Copying a record onto itself has to be refused, since the next step empties the destination
    // and would destroy the source.
    if (!dst || !src || dst == src)
        return 0;
    // The destination is emptied before the source is looked at, so an incomplete source leaves it
    // empty rather than with its old contents.
    macro_data_free(dst);
    bool ok = src->text && src->text_length > 0 && src->input_indexes && src->result_indexes;
    if (ok) {
        // The buffer holds one byte more than text_length counts, the terminator, and the copy
        // must keep it: a length of 10 duplicates 11 bytes.
        dst->text = static_cast<char*>(mem_dup(src->text, static_cast<size_t>(src->text_length) + 1));
        dst->text_length = src->text_length;
        dst->input_count = src->input_count;
        dst->result_count = src->result_count;
        dst->input_indexes = dup_indexes(src->input_indexes, src->input_count);
        dst->result_indexes = dup_indexes(src->result_indexes, src->result_count);
        ok = dst->text && dst->input_indexes && dst->result_indexes;
    }
    if (ok && src->description)
        ok = str_assign(&dst->description, src->description) == 1;
    ok = ok && macro_build_templates(dst) == 1;
    if (!ok)
        macro_data_free(dst);
    return ok ? 1 : 0;
}

// Two macros are equal when text, input serials and result serials agree byte for byte. Order
// matters, so inputs {1, 2} and {2, 1} over the same text differ; the description is not compared.
int macro_equal(FigObject* a, FigObject* b)
{
    MacroData* x = obj_macro_data(a);
    MacroData* y = obj_macro_data(b);
    if (!macro_data_valid(x, 0) || !macro_data_valid(y, 0))
        return 0;
    // Comes after the validity test, so a macro whose templates are not built does not even equal
    // itself.
    if (a == b)
        return 1;
    // The comparisons below read as many bytes from both sides as the first record's counts give,
    // so unequal counts have to be ruled out first.
    if (x->input_count != y->input_count || x->result_count != y->result_count || x->text_length != y->text_length)
        return 0;
    return std::memcmp(x->text, y->text, static_cast<size_t>(x->text_length)) == 0 &&
                   std::memcmp(x->input_indexes, y->input_indexes, sizeof(int32_t) * x->input_count) == 0 &&
                   std::memcmp(x->result_indexes, y->result_indexes, sizeof(int32_t) * x->result_count) == 0
               ? 1
               : 0;
}

// Returns the first match in list order and passes over the macro itself, so it serves a macro
// that is already in the list as well as one that is not.
FigObject* macro_find_equal(ObjectList* list, FigObject* macro)
{
    if (!list || !obj_is_macro(macro))
        return nullptr;
    for (FigObject* obj = list->first; obj; obj = obj->next)
        if (obj != macro && obj_is_macro(obj) && macro_equal(obj, macro))
            return obj;
    return nullptr;
}

// The index counts from 0. The object returned belongs to the macro's private figure and lives
// only until the templates are next rebuilt or freed.
FigObject* macro_input_template(FigObject* macro, int32_t index)
{
    MacroData* d = obj_macro_data(macro);
    if (!d || !d->inputs || index < 0 || index >= d->input_count)
        return nullptr;
    return d->inputs[index];
}

FigObject* macro_result_template(FigObject* macro, int32_t index)
{
    MacroData* d = obj_macro_data(macro);
    if (!d || !d->results || index < 0 || index >= d->result_count)
        return nullptr;
    return d->results[index];
}

// Looks at the serials and not at the templates, so it can answer for a macro that is recorded but
// not yet built. When there is no count to give, the output is set to 0 as well as the return
// value.
int macro_input_count(FigObject* macro, int32_t* out)
{
    if (!out)
        return 0;
    MacroData* d = obj_macro_data(macro);
    *out = d && d->input_count >= 1 && d->input_indexes ? d->input_count : 0;
    return *out > 0 ? 1 : 0;
}

int macro_input_accepts(FigObject* macro, int32_t index, FigObject* candidate)
{
    FigObject* templ = macro_input_template(macro, index);
    return templ && candidate ? macro_template_accepts(templ, candidate) : 0;
}

int macro_set_description(FigObject* macro, const char* text)
{
    MacroData* d = obj_macro_data(macro);
    return d ? str_assign(&d->description, text) : 0;
}

// ---- Derivation ----------------------------------------------------------------------------

struct MacroMarks {
    PtrSet set;
};

MacroMarks* macro_marks_new(void)
{
    // The set needs its constructor run, which zeroed memory alone does not do, hence the
    // placement new. macro_marks_free mirrors this: destructor first, then mem_free.
    void* room = mem_alloc_zeroed(sizeof(MacroMarks));
    return room ? new (room) MacroMarks() : nullptr;
}

void macro_marks_free(MacroMarks* marks)
{
    if (!marks)
        return;
    marks->~MacroMarks();
    mem_free(marks);
}

// A null set or a null object counts as unmarked, which lets callers test a parent slot before
// they check it for null.
bool macro_marked(const MacroMarks* marks, const FigObject* obj)
{
    return marks && obj && marks->set.contains(obj);
}

namespace {

bool is_input(FigObject* obj, int32_t count, FigObject* const* inputs)
{
    for (int32_t i = 0; i < count; ++i)
        if (inputs[i] == obj)
            return true;
    return false;
}

// What an object without parents needs to count without the accept-free
// flag: a value of its own that no input gives it.
bool free_object_counts(FigObject* obj)
{
    return (obj_is_number(obj) && obj_number_value(obj)) || obj_is_expression(obj) || obj_is_macro(obj);
}

struct DerivationFrame {
    FigObject* obj;
    // Index of the parent being worked on. It stays put while that parent is on the stack and
    // moves on once the parent is found marked.
    int32_t next_parent;
};

}  // namespace

// Returns 1 if the object derives from the inputs, 0 if it does not and -1 on bad arguments or a
// failed allocation. Marks stay in the set, also after a 0, and later calls build on them. For a
// midpoint M of inputs A and B, the walk pushes M, then A, marks A, pushes and marks B, and marks
// M last. The explicit stack keeps a deep construction off the call stack.
int macro_mark_derivable(MacroMarks* marks, FigObject* obj, int32_t input_count, FigObject* const* inputs,
                         int accept_free)
{
    if (!marks || !obj || (input_count > 0 && !inputs))
        return -1;
    // Each frame walks its parents in order; an object is marked once all
    // of them are, and the first parent that does not derive ends the test.
    WorkStack<DerivationFrame> stack;
    if (!stack.push({obj, 0}))
        return -1;
    while (!stack.empty()) {
        DerivationFrame& frame = stack.top();
        FigObject* o = frame.obj;
        if (frame.next_parent == 0 && !macro_marked(marks, o)) {
            // Tested before the parents are looked at, so an input ends the walk even if it is
            // itself built on other objects.
            if (is_input(o, input_count, inputs)) {
                if (marks->set.insert(o) < 0)
                    return -1;
                stack.pop();
                continue;
            }
            if (o->parent_count == 0) {
                // A free object that is no input, such as a loose point, makes the result
                // underivable: a replay would have nothing to put in its place.
                if (!accept_free && !free_object_counts(o))
                    return 0;
                if (marks->set.insert(o) < 0)
                    return -1;
                stack.pop();
                continue;
            }
        }
        // An object can be pushed while already marked, as when a caller passes one that an
        // earlier call has marked; it is dropped without another walk.
        if (macro_marked(marks, o)) {
            stack.pop();
            continue;
        }
        // Passes over parents that are already marked. With parents {A, B} and A marked, the index
        // goes from 0 to 1 and B is pushed next.
        while (frame.next_parent < o->parent_count && macro_marked(marks, o->parents[frame.next_parent]))
            ++frame.next_parent;
        if (frame.next_parent < o->parent_count) {
            FigObject* parent = o->parents[frame.next_parent];
            if (!parent)
                return 0;
            if (!stack.push({parent, 0}))
                return -1;
            continue;
        }
        // Reached once the index equals parent_count, so each parent is marked before the object
        // built on it.
        if (marks->set.insert(o) < 0)
            return -1;
        stack.pop();
    }
    return 1;
}

// ---- Recording -----------------------------------------------------------------------------

namespace {

// Marks the inputs with what they are built on, then everything the
// results are built on: true when every input and result ended up marked.
bool mark_construction(MacroMarks* marks, int32_t input_count, FigObject* const* inputs, int32_t result_count,
                       FigObject* const* results)
{
    size_t size = static_cast<size_t>(input_count) * sizeof(FigObject*);
    FigObject** others = static_cast<FigObject**>(mem_alloc_zeroed(size));
    if (!others)
        return false;
    bool ok = true;
    // Each input is walked with the other inputs as stopping points and free objects allowed. For
    // a point P on a line L, both inputs, the walk from P ends at L. The input itself is left out
    // of the list, or the walk would stop on it at once and leave its parents unmarked.
    for (int32_t i = 0; i < input_count && ok; ++i) {
        int32_t n = 0;
        for (int32_t j = 0; j < input_count; ++j)
            if (j != i)
                others[n++] = inputs[j];
        ok = macro_mark_derivable(marks, inputs[i], n, others, 1) >= 0;
    }
    mem_free(others);
    // The marks of the first pass count here: if the input is a line through A and B, a result
    // built directly on A derives too, as A is already marked. A return of 0 does not end the
    // loop; the tests of the marks below decide.
    for (int32_t i = 0; i < result_count && ok; ++i)
        ok = macro_mark_derivable(marks, results[i], input_count, inputs, 0) >= 0;
    for (int32_t i = 0; i < input_count && ok; ++i)
        ok = macro_marked(marks, inputs[i]);
    for (int32_t i = 0; i < result_count && ok; ++i)
        ok = macro_marked(marks, results[i]);
    return ok;
}

// The counterpart of find_templates, which looks these numbers up among the objects read from the
// text. They must therefore be the numbers the text carries, so this runs after the text has been
// written.
bool serials_of(FigObject* const* objects, int32_t count, int32_t** out)
{
    *out = static_cast<int32_t*>(mem_alloc_zeroed(static_cast<size_t>(count) * sizeof(int32_t)));
    if (!*out)
        return false;
    for (int32_t i = 0; i < count; ++i) {
        (*out)[i] = objects[i]->details->text_number;
        if ((*out)[i] < 1)
            return false;
    }
    return true;
}

}  // namespace

// Fills an empty macro record from live objects. Inputs and results must be present, distinct and
// disjoint. It leaves text and serials only; templates come from macro_build_templates. On failure
// the record ends up empty.
int macro_init_from_objects(FigObject* macro, int32_t input_count, ObjectList* list, FigObject* const* inputs,
                            int32_t result_count, FigObject* const* results)
{
    MacroData* d = obj_macro_data(macro);
    if (!d)
        return 0;
    bool ok = !d->text && !d->input_indexes && !d->result_indexes && list && input_count >= 1 &&
              result_count >= 1 && obj_parents_present(inputs, input_count) &&
              obj_parents_present(results, result_count) && obj_parents_distinct(inputs, input_count) &&
              obj_parents_distinct(results, result_count) &&
              !shares_any(inputs, input_count, results, result_count);
    MacroMarks* marks = ok ? macro_marks_new() : nullptr;
    ok = ok && marks && mark_construction(marks, input_count, inputs, result_count, results);
    if (ok) {
        // The write is done with both fields at zero, and the list gets its own values back
        // whether or not the write succeeds, so recording leaves no trace in them.
        int32_t size = list->last_text_size;
        int32_t mode = list->write_mode;
        list->last_text_size = 0;
        list->write_mode = 0;
        ok = macro_text_services.write_marked(list, marks, &d->text, &d->text_length) == 1;
        list->last_text_size = size;
        list->write_mode = mode;
    }
    macro_marks_free(marks);
    d->input_count = input_count;
    d->result_count = result_count;
    ok = ok && serials_of(inputs, input_count, &d->input_indexes) &&
         serials_of(results, result_count, &d->result_indexes);
    // Also releases a text or an index array that was already stored before a later step failed,
    // and clears the counts set above.
    if (!ok)
        macro_data_free(d);
    return ok ? 1 : 0;
}

// ---- The family matcher ----------------------------------------------------------------------

namespace {

// One family of the matcher: whether an object belongs to it, the kind its
// instances take and the size of its record.
struct MatcherRow {
    // Rows are tried from the top and the first that accepts an object settles its family, so the
    // order of the rows is part of the rule.
    bool (*belongs)(FigObject* obj);
    int32_t kind;
    // Zero where the row names no record size: buttons, expressions, tables and macros.
    size_t size;
};

// Points and lines go by trait bits, not by a kind test, so any object that carries the trait
// belongs. The wrappers below give the table functions of one type.
bool has_point(FigObject* o) { return (obj_traits(o) & TRAIT_POINT) != 0; }
bool has_line(FigObject* o) { return (obj_traits(o) & TRAIT_LINE) != 0; }
bool is_vector(FigObject* o) { return obj_is_vector(o); }
bool is_sector(FigObject* o) { return obj_is_circle_sector(o); }
bool is_arc(FigObject* o) { return obj_is_arc(o); }
bool is_circle(FigObject* o) { return obj_is_circle(o); }
bool is_number(FigObject* o) { return obj_is_number(o); }
bool is_polygon(FigObject* o) { return obj_is_polygon(o); }
bool is_locus(FigObject* o) { return obj_is_locus(o); }
bool is_conic(FigObject* o) { return obj_is_conic(o); }
bool is_media(FigObject* o) { return obj_is_media(o); }
bool is_model(FigObject* o) { return obj_is_model3(o); }
bool is_trace(FigObject* o) { return obj_is_trace(o); }
bool is_net(FigObject* o) { return obj_is_net(o); }
bool is_facet(FigObject* o) { return obj_is_facet(o); }
bool is_button(FigObject* o) { return obj_is_button(o); }
bool is_text(FigObject* o) { return obj_is_text(o); }
bool is_expression(FigObject* o) { return obj_is_expression(o); }
bool is_table(FigObject* o) { return obj_is_cellarray(o); }
bool is_prism(FigObject* o) { return obj_is_prism(o); }
bool is_pyramid(FigObject* o) { return obj_is_pyramid(o); }
bool is_polyhedron(FigObject* o) { return obj_is_polyhedron(o); }
bool is_cylinder(FigObject* o) { return obj_is_cylinder(o); }
bool is_cone(FigObject* o) { return obj_is_cone(o); }
bool is_sphere(FigObject* o) { return obj_is_sphere(o); }
bool is_anglemark(FigObject* o) { return obj_is_anglemark(o); }
bool is_dataview(FigObject* o) { return obj_is_dataview(o); }
bool is_macro(FigObject* o) { return obj_is_macro(o); }

// In the order in which an object is given its family. A button belongs to
// no family (kind 0).
constexpr MatcherRow kMatcherRows[] = {
    {has_point, KIND_MACRO_POINT, sizeof(FreePointData)},
    {is_vector, KIND_MACRO_VECTOR, sizeof(VectorData)},
    {has_line, KIND_MACRO_LINE, sizeof(LineData)},
    {is_sector, KIND_MACRO_SECTOR, sizeof(CircleSectorData)},
    {is_arc, KIND_MACRO_ARC, sizeof(ArcData)},
    {is_circle, KIND_MACRO_CIRCLE, sizeof(CircleData)},
    {is_number, KIND_MACRO_NUMBER, sizeof(NumberValue)},
    {is_polygon, KIND_MACRO_POLYGON, sizeof(PolygonData)},
    {is_locus, KIND_MACRO_LOCUS, sizeof(LocusData)},
    {is_conic, KIND_MACRO_CONIC, sizeof(ConicData)},
    {is_media, KIND_MACRO_MEDIA, sizeof(MediaData)},
    {is_model, KIND_MACRO_MODEL3D, sizeof(Model3Data)},
    {is_trace, KIND_MACRO_TRACE, sizeof(TraceData)},
    {is_button, 0, 0},
    {is_text, KIND_MACRO_TEXT, sizeof(TextData)},
    {is_expression, KIND_EXPRESSION, 0},
    {is_table, KIND_CELL_ARRAY, 0},
    {is_prism, KIND_MACRO_PRISM, sizeof(PrismData)},
    {is_pyramid, KIND_MACRO_PYRAMID, sizeof(PyramidData)},
    {is_polyhedron, KIND_MACRO_POLYHEDRON, sizeof(PolyhedronData)},
    {is_cylinder, KIND_MACRO_CYLINDER, sizeof(CylinderData)},
    {is_cone, KIND_MACRO_CONE, sizeof(ConeData)},
    {is_sphere, KIND_MACRO_SPHERE, sizeof(SphereData)},
    {is_net, KIND_MACRO_NET, sizeof(NetData)},
    {is_facet, KIND_MACRO_FACET, sizeof(FacetData)},
    {is_anglemark, KIND_MACRO_ANGLE_MARK, sizeof(AngleMarkData)},
    {is_dataview, KIND_MACRO_DATA_VIEW, sizeof(DataviewData)},
    {is_macro, KIND_MACRO, 0},
};

// The first argument picks the row and the second must fit that same row, so the two are not
// interchangeable. A line as object accepts a vector that has line data, but a vector as object is
// caught by the earlier vector row and needs another vector.
int match(FigObject* object, FigObject* other, int32_t* out_kind, size_t* out_size)
{
    for (const MatcherRow& row : kMatcherRows) {
        if (!row.belongs(object))
            continue;
        // The line family takes vectors too: anything with line data.
        bool fits = row.belongs == has_line ? has_line(other) : row.belongs(other);
        // No later row is tried once the family is settled, so a button ends here without a match
        // even if another row would take it.
        if (!fits || row.kind == 0)
            return 0;
        *out_kind = row.kind;
        *out_size = row.size;
        return 1;
    }
    return 0;
}

}  // namespace

// Tells whether the second object fits the family of the first, and which instance kind and record
// size go with it. Either output may be null; without a match they are set to 0.
int obj_instance_kind_for(FigObject* object, FigObject* other, int32_t* out_kind, size_t* out_size)
{
    int32_t kind = 0;
    size_t size = 0;
    int found = 0;
    if (object && other) {
        // The kind tests read values that must not be recomputed meanwhile.
        int32_t held_object = 0, held_other = 0;
        obj_list_get_hold(&held_object, object->list);
        obj_list_get_hold(&held_other, other->list);
        obj_list_set_hold(object->list, 1);
        obj_list_set_hold(other->list, 1);
        found = match(object, other, &kind, &size);
        // Both holds were read before either was set. If the objects share a list, the two saved
        // values are equal, and restoring twice still ends at the original value.
        obj_list_set_hold(other->list, held_other);
        obj_list_set_hold(object->list, held_object);
    }
    if (!found) {
        kind = 0;
        size = 0;
    }
    if (out_kind)
        *out_kind = kind;
    if (out_size)
        *out_size = size;
    return found;
}

// The candidate goes first and so picks the family: a vector offered for a template that is a
// plain line is refused, while a line offered for a vector template with line data is accepted.
int macro_template_accepts(FigObject* templ, FigObject* candidate)
{
    return obj_instance_kind_for(candidate, templ, nullptr, nullptr);
}

// ---- Instances -----------------------------------------------------------------------------

int32_t obj_macro_instance_index(FigObject* obj)
{
    if (!obj || !obj_is_macro_instance(obj))
        return -1;
    // The cast holds only if the record of each instance kind begins with a MacroInstanceHead; a
    // new instance kind has to keep to that.
    return static_cast<MacroInstanceHead*>(obj_kind_data(obj))->result_index;
}

// The index counts from 0 and is checked against the macro in the first parent, so the parents
// must be in place before it is set. With 2 results, 0 and 1 are accepted.
int obj_set_macro_result_index(FigObject* obj, int32_t index)
{
    if (!obj || !obj_is_macro_instance(obj) || obj->parent_count < 1)
        return 0;
    MacroData* d = obj_macro_data(obj->parents[0]);
    if (!d || index < 0 || index >= d->result_count)
        return 0;
    static_cast<MacroInstanceHead*>(obj_kind_data(obj))->result_index = index;
    return 1;
}

// An index out of range yields null through macro_result_template, so callers have one test to
// make.
FigObject* obj_macro_instance_template(FigObject* obj)
{
    if (!obj || !obj_is_macro_instance(obj) || obj->parent_count < 1)
        return nullptr;
    return macro_result_template(obj->parents[0], obj_macro_instance_index(obj));
}

// The macro comes first and the inputs follow in recorded order, so a macro of 2 inputs takes
// exactly 3 parents. The templates must already be built, since each input is matched against its
// own.
int obj_check_macro_instance_parents(FigObject* const* parents, int32_t count)
{
    if (count < 2 || !obj_parents_present(parents, count) || !obj_parents_distinct(parents, count))
        return 0;
    MacroData* d = obj_macro_data(parents[0]);
    if (!d || !d->inputs || d->input_count < 1 || d->input_count != count - 1)
        return 0;
    for (int32_t i = 0; i < d->input_count; ++i)
        if (!obj_instance_kind_for(parents[i + 1], d->inputs[i], nullptr, nullptr))
            return 0;
    return 1;
}

namespace {

// The input takes the template's place in the private figure: the template
// holds the input's value, and what is built on it follows.
bool place_input(FigObject* templ, FigObject* input)
{
    if (!obj_copy_data(templ, input, 1, 0, 1, 0))
        return false;
    obj_mark_changed(templ);
    // Set after obj_mark_changed, which concerns templ as well as what is built on it. The
    // template then counts as computed, so a recompute uses the placed value instead of deriving
    // one from the template's own parents.
    templ->up_to_date = 1;
    templ->defined = 1;
    return true;
}

// A traced result keeps its own samples: each replay adds what the
// template's traced object has become, as a trace records its object.
int record_traced(FigObject* obj, FigObject* templ)
{
    if (templ->parent_count < 1)
        return 0;
    // A trace has the traced object as its first parent and, optionally, a control object as its
    // second; both are brought up to date before a sample is taken.
    FigObject* traced = templ->parents[0];
    FigObject* control = templ->parent_count > 1 ? templ->parents[1] : nullptr;
    if (!obj_recompute(traced) || !traced->defined || (control && !obj_recompute(control)))
        return 0;
    return obj_trace_record_of(obj, traced, control);
}

}  // namespace

// Replays the macro for one instance. Obj needs the macro plus one parent for each input, and the
// chosen result template must fit its family. A missing template, an undefined input or an
// undefined result gives 0.
int obj_compute_macro_instance(FigObject* obj)
{
    if (!obj || !obj_is_macro_instance(obj) || obj->parent_count < 1)
        return 0;
    MacroData* d = obj_macro_data(obj->parents[0]);
    if (!d || !d->inputs || !d->results || obj->parent_count != d->input_count + 1)
        return 0;
    FigObject* templ = obj_macro_instance_template(obj);
    int32_t kind = 0;
    if (!templ || !obj_instance_kind_for(templ, obj, &kind, nullptr))
        return 0;
    for (int32_t j = 0; j < d->input_count; ++j) {
        FigObject* input = obj->parents[j + 1];
        if (!input->defined || !place_input(d->inputs[j], input))
            return 0;
    }
    // Traces leave before the final copy, which would replace the samples the instance has
    // gathered with the template's own.
    if (obj_is_trace(templ))
        return record_traced(obj, templ);
    // Marks the result itself as changed, even where it rests on no input: a free number or
    // expression may be a result, and placing inputs would not reach it.
    obj_mark_changed(templ);
    if (!obj_recompute(templ) || !templ->defined)
        return 0;
    return obj_copy_data(obj, templ, 0, 0, 1, 0);
}

// ---- The family's row ----------------------------------------------------------------------

namespace {

// A macro has no parents to compute from, so computing it means rebuilding its templates from the
// text. Template pointers taken before a recompute are stale afterwards.
int macro_compute(FigObject* obj)
{
    return macro_build_templates(obj_macro_data(obj));
}

int macro_parents_valid(FigObject* const*, int32_t count, int32_t, int32_t)
{
    return count == 0 ? 1 : 0;
}

int macro_copy_data(FigObject* dst, const FigObject* src)
{
    // The cast only serves obj_macro_data, which takes a plain pointer; macro_data_copy receives
    // the source as const.
    return macro_data_copy(obj_macro_data(dst), obj_macro_data(const_cast<FigObject*>(src)));
}

int macro_free_data(FigObject* obj)
{
    macro_data_free(obj_macro_data(obj));
    return 1;
}

bool listed(const ObjectDescriptor* d, const char* name)
{
    for (int32_t i = 0; i < d->media_name_count; ++i)
        if (std::strcmp(d->media_names[i], name) == 0)
            return true;
    return false;
}

// Null, empty and already listed names count as success, so false means that adding a new name
// failed.
bool add_name(ObjectDescriptor* d, const char* name)
{
    return !name || !*name || listed(d, name) || objdesc_add_media_name(d, name) == 1;
}

// The media that one object of the construction uses: its picture or icon,
// its model, or for a macro inside the construction, that macro's own list.
bool add_media_of(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    uint32_t mask = 0;
    if (obj_is_button(obj) || obj_is_media(obj))
        mask = DESC_IDENTITY | DESC_BUTTON_ICON | DESC_MEDIA;
    else if (obj_is_model3(obj))
        mask = DESC_IDENTITY | DESC_MODEL;
    else if (obj_is_macro(obj))
        mask = DESC_IDENTITY | DESC_MEDIA_NAMES;
    // Objects of other kinds use no media of interest here, which is success and not an error.
    if (!mask)
        return true;
    ObjectDescriptor inner;
    objdesc_init(&inner, mask);
    // The three names go through the same call whatever the object is, since add_name passes over
    // those that are null or empty.
    bool ok = fig_describe_object(fig, obj, &inner) == 1 && add_name(d, inner.media_file) &&
              add_name(d, inner.button_text) && add_name(d, inner.model_file);
    for (int32_t i = 0; ok && i < inner.media_name_count; ++i)
        ok = add_name(d, inner.media_names[i]);
    // Reached on success and failure alike; the names needed were handed to d before this point.
    objdesc_free(&inner);
    return ok;
}

// Adds the names to d only when the mask asks for them. A macro without a built figure adds
// nothing and still succeeds, while the first object that cannot be described ends the walk.
int macro_describe(Figure* fig, FigObject* obj, ObjectDescriptor* d)
{
    MacroData* m = obj_macro_data(obj);
    if (!(d->mask & DESC_MEDIA_NAMES) || !m || !m->figure)
        return 1;
    for (FigObject* o = m->figure->first; o; o = o->next)
        if (!add_media_of(fig, o, d))
            return 0;
    return 1;
}

}  // namespace

// Operations not assigned here keep what the empty initialiser gives them.
constexpr FamilyOps macro_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = macro_compute;
    ops.parents_valid = macro_parents_valid;
    ops.copy_data = macro_copy_data;
    ops.free_data = macro_free_data;
    ops.describe = macro_describe;
    return ops;
}();

// A constexpr object at namespace scope has internal linkage by default; this earlier extern
// declaration makes it visible to other translation units.
extern const MacroServices macro_services;
// The entries are matched by position, so their order must follow the members of MacroServices.
constexpr MacroServices macro_services = {
    obj_compute_macro_instance, obj_macro_instance_template, obj_check_macro_instance_parents,
    macro_find_equal,           macro_input_count,         macro_input_accepts,
    macro_set_description,
};
