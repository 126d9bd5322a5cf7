// The engine tools that map an existing object by a plane transformation:
// central and axial symmetry, translation by a vector or by two points,
// rotation and dilation. The object and the transformation's parameters
// are picked in any order; what each pick is decides its part.

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/sector.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "tools/seq_capture.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// The tool numbers are compared with the record's engine_tool where one function serves several
// tools. The point filters are tried from the narrower ones to FILTER_ANY_POINT, with other
// objects tested in between.
enum : int32_t {
    AXIAL_SYMMETRY_TOOL = 29,
    TRANSLATION_TOOL = 32,
    ROTATION_TOOL = 33,
    FILTER_EXISTING = 1,
    FILTER_EXISTING_OR_ON = 15,
    FILTER_ANY_POINT = 63,
};

typedef FigObject* (*ImageByOne)(ObjectList* list, FigObject* source, FigObject* parameter);
typedef FigObject* (*ImageByTwo)(ObjectList* list, FigObject* source, FigObject* first, FigObject* second);

// The image constructors of one family: central symmetry, axial symmetry
// and translation by a vector take one parameter; translation by two
// points, rotation and dilation two.
struct ImageRow {
    // The first row whose test accepts the object decides its family; later rows are not asked.
    bool (*is)(const FigObject* obj);
    // Indexed by the step itself, so the columns must stay in the order of the TransformStep
    // values: central symmetry, axial symmetry, translation by a vector.
    ImageByOne by_one[3];
    // Indexed by the step's distance from TRANSFORM_TRANSLATE_2P: that step uses column 0, and
    // TRANSFORM_DILATE must come out as column 2.
    ImageByTwo by_two[3];
};

// Vectors are excluded even when they carry line data: they are then refused as the axis of a
// symmetry and reach their own row in the table.
bool is_line_like(const FigObject* obj)
{
    return obj_has_line(obj) && !obj_is_vector(obj);
}

// Families are asked in this order, so that an arc is not taken for a
// circle nor a vector for a line. Media and traces are transformable but
// have no images yet: they build nothing.
const ImageRow kImageRows[] = {
    {obj_is_point, {obj_create_pt_ctrsym, obj_create_pt_axisym, obj_create_pt_transl_v},
     {obj_create_pt_transl_2p, obj_create_pt_rotate, obj_create_pt_dilate}},
    {obj_is_vector, {obj_create_vt_ctrsym, obj_create_vt_axisym, obj_create_vt_transl_v},
     {obj_create_vt_transl_2p, obj_create_vt_rotate, obj_create_vt_dilate}},
    {is_line_like, {obj_create_ln_ctrsym, obj_create_ln_axisym, obj_create_ln_transl_v},
     {obj_create_ln_transl_2p, obj_create_ln_rotate, obj_create_ln_dilate}},
    {obj_is_circle_sector, {obj_create_cs_ctrsym, obj_create_cs_axisym, obj_create_cs_transl_v},
     {obj_create_cs_transl_2p, obj_create_cs_rotate, obj_create_cs_dilate}},
    {obj_is_arc, {obj_create_ac_ctrsym, obj_create_ac_axisym, obj_create_ac_transl_v},
     {obj_create_ac_transl_2p, obj_create_ac_rotate, obj_create_ac_dilate}},
    {obj_is_circle, {obj_create_cc_ctrsym, obj_create_cc_axisym, obj_create_cc_transl_v},
     {obj_create_cc_transl_2p, obj_create_cc_rotate, obj_create_cc_dilate}},
    {obj_is_polygon, {obj_create_pg_ctrsym, obj_create_pg_axisym, obj_create_pg_transl_v},
     {obj_create_pg_transl_2p, obj_create_pg_rotate, obj_create_pg_dilate}},
    {obj_is_locus, {obj_create_lc_ctrsym, obj_create_lc_axisym, obj_create_lc_transl_v},
     {obj_create_lc_transl_2p, obj_create_lc_rotate, obj_create_lc_dilate}},
    {obj_is_conic, {obj_create_co_ctrsym, obj_create_co_axisym, obj_create_co_transl_v},
     {obj_create_co_transl_2p, obj_create_co_rotate, obj_create_co_dilate}},
    {obj_is_media, {}, {}},
    {obj_is_trace, {}, {}},
    {obj_is_anglemark, {obj_create_am_ctrsym, obj_create_am_axisym, obj_create_am_transl_v},
     {obj_create_am_transl_2p, obj_create_am_rotate, obj_create_am_dilate}},
};

// Null means that no family accepts the object, so it cannot be transformed at all. A row with
// empty constructors is still returned, and the caller has to test the constructor it takes from
// it.
const ImageRow* image_row_of(const FigObject* obj)
{
    for (const ImageRow& row : kImageRows)
        if (row.is(obj))
            return &row;
    return nullptr;
}

// True for media and traces as well, because their rows exist: such an object can become the
// candidate, but transform_image then gives null and the preview step drops it.
bool transformable(FigObject* obj)
{
    return image_row_of(obj) != nullptr;
}

// Points are left out because the tools look for them separately through the point filters, which
// can also report a newly made point.
bool transformable_non_point(FigObject* obj)
{
    return !obj_is_point(obj) && transformable(obj);
}

bool line_like(FigObject* obj)
{
    return is_line_like(obj);
}

bool is_vector(FigObject* obj)
{
    return obj_is_vector(obj);
}

bool is_number(FigObject* obj)
{
    return obj_is_number(obj);
}

// A point the tool made and holds that is not a free point: the image then
// rests on a point that is not free, which sequence recording keeps.
bool provisional_bound_point(FigObject* obj)
{
    return obj && tool_object_is_held(obj) && !obj_is_free_point(obj);
}

// Tells a recording whether the object to transform came before the
// transformation's other inputs, which is the order its replay clicks in.
void report_pick_order(ToolStep& s, bool object_first)
{
    // The cast relies on the list's callbacks carrying the Figure as their user_data.
    seq_note_pick_order(static_cast<Figure*>(s.list->callbacks.user_data), object_first ? 1 : 0);
}

// One report covers both points, since || binds tighter than the conditional: 1 when either is a
// held point that is not free, otherwise 0. A null b counts as no such point.
void report_parameter_points(ToolStep& s, FigObject* a, FigObject* b = nullptr)
{
    fig_cb_report_nonfree_parent(s.list, provisional_bound_point(a) || provisional_bound_point(b) ? 1 : 0);
}

// Previews the image; an image that is missing, undefined, or the object or
// a parameter itself is not shown, and the candidate goes with it.
bool transform_preview(ToolStep& s, TransformStep step, FigObject* source, FigObject* first, FigObject* second)
{
    // Has to be read before the constructor runs, because making the image can lengthen the list
    // and body_add_result needs the earlier count.
    const int32_t before = s.list->count;
    FigObject* image = transform_image(s.list, step, source, first, second);
    const bool shown = image && image != source && image != first && image != second &&
                       body_add_result(s, image, before);
    // Releasing the candidate may be the end of a provisional object. After a failed preview the
    // callers must therefore not use their local candidate pointer again; they choose the hint key
    // beforehand and read record->candidate afterwards.
    if (!shown)
        tool_set_candidate(s.record, nullptr, 0);
    return shown;
}

// The first point the filter gives, else (when allowed) the first
// transformable object of the other kinds, else any point; never an input.
FigObject* point_object_or_point(ToolStep& s, bool objects_allowed, int* is_new)
{
    // Points win over other objects at the same place; holding control widens the first search
    // from FILTER_EXISTING to FILTER_EXISTING_OR_ON.
    FigObject* c = body_pick_new_input(s, s.input->control ? FILTER_EXISTING_OR_ON : FILTER_EXISTING, is_new);
    if (!c && objects_allowed) {
        *is_new = 0;
        // Objects found here are already in the figure, so the new flag is cleared first and
        // cannot keep a value from the failed point search.
        c = body_first_candidate(s, transformable_non_point, false);
    }
    return c ? c : body_pick_new_input(s, FILTER_ANY_POINT, is_new);
}

}  // namespace

// Looks up the family of the source and calls its constructor for the step. Null comes back for a
// missing list, source family or first parameter, for a step out of range, for a family without
// images, and for a two-parameter step without its second parameter. The one-parameter steps
// ignore second.
FigObject* transform_image(ObjectList* list, TransformStep step, FigObject* source, FigObject* first,
                           FigObject* second)
{
    const ImageRow* row = image_row_of(source);
    // The range test must come before the table is read, since step is used as an array index
    // below.
    if (!list || !row || !first || step < TRANSFORM_CENTRAL_SYMMETRY || step > TRANSFORM_DILATE)
        return nullptr;
    if (step < TRANSFORM_TRANSLATE_2P) {
        ImageByOne make = row->by_one[step];
        return make ? make(list, source, first) : nullptr;
    }
    ImageByTwo make = row->by_two[step - TRANSFORM_TRANSLATE_2P];
    return make && second ? make(list, source, first, second) : nullptr;
}

namespace {

// The first input fixes the parts: a point is the centre, anything else is the object. With point
// A picked first and point B under the pointer, B is reflected in A; with a segment picked first,
// objects other than points are no longer offered and the candidate has to be the centre.
int32_t central_symmetry(ToolStep& s)
{
    FigObject* input = body_input(s, 0);
    const bool point_seen = obj_is_point(input);
    const bool object_seen = body_input_count(s) > 1 || (input && !point_seen);
    int is_new = 0;
    FigObject* candidate = nullptr;
    if (!(point_seen && object_seen))
        candidate = point_object_or_point(s, !object_seen, &is_new);
    // The candidate is set before the preview is built, so that it has its hold by then and
    // transform_preview can release it through the record if no image can be shown.
    tool_set_candidate(s.record, candidate, is_new);
    const bool first_pick = body_input_count(s) == 0;
    // The first pick is worded by what the candidate is, the second by which part is still open.
    const char* key = first_pick ? (obj_is_point(candidate) ? "object_point_reflection_reflection_in_x"
                                                             : "object_point_reflection_reflection_of_x")
                                 : (point_seen ? "object_point_reflection_of_x" : "object_point_reflection_in_x");
    if (body_input_count(s) == 1 && candidate) {
        FigObject* centre = point_seen ? input : candidate;
        FigObject* object = centre == input ? candidate : input;
        // A centre that was the first input is not reported here; only one that is still the
        // candidate is.
        if (centre == candidate)
            report_parameter_points(s, centre);
        report_pick_order(s, object == input);
        transform_preview(s, TRANSFORM_CENTRAL_SYMMETRY, object, centre, nullptr);
    }
    body_hint(s, key, s.record->candidate);
    return s.record->step;
}

// A line picked first is the axis, even if a second line follows: with d then e, e is reflected in
// d. If the first input is not a line, the search is limited to an axis.
int32_t axial_symmetry(ToolStep& s)
{
    FigObject* input = body_input(s, 0);
    const bool line_seen = line_like(input);
    const bool object_seen = body_input_count(s) > 1 || (input && !line_seen);
    int is_new = 0;
    FigObject* candidate = nullptr;
    if (!line_seen) {
        candidate = body_first_candidate(s, line_like, false);
        // An axis can also come from tool_pick_segment when no line is under the pointer; is_new
        // then tells whether the segment needs a hold as a new object.
        if (!candidate)
            candidate = tool_pick_segment(s.list, s.input, PICK_SEGMENT_EDGE, &is_new);
    }
    // Reached without a candidate, either because the axis is already picked or because no axis
    // was found. Objects are searched only while none has been picked.
    if (!candidate && !object_seen) {
        candidate = body_pick_new_input(s, s.input->control ? FILTER_EXISTING_OR_ON : FILTER_EXISTING, &is_new);
        if (!candidate) {
            is_new = 0;
            // With the axis picked, transformable lets further lines through, which is how a line
            // gets reflected in another.
            candidate = body_first_candidate(s, transformable, false);
        }
        if (!candidate)
            candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
    }
    tool_set_candidate(s.record, candidate, is_new);
    const char* key = body_input_count(s) == 0 ? (line_like(candidate) ? "object_line_reflection_reflection_in_x"
                                                                       : "object_line_reflection_reflection_of_x")
                                               : (line_seen ? "object_line_reflection_of_x"
                                                            : "object_line_reflection_in_x");
    if (body_input_count(s) == 1 && candidate) {
        FigObject* axis = line_seen ? input : candidate;
        // The object came first exactly when the axis is the candidate and not the input.
        report_pick_order(s, axis != input);
        transform_preview(s, TRANSFORM_AXIAL_SYMMETRY, axis == input ? candidate : input, axis, nullptr);
    }
    body_hint(s, key, s.record->candidate);
    return s.record->step;
}

}  // namespace

int32_t body_symmetry(ToolStep& s)
{
    // Any tool number other than the axial one gets the central symmetry.
    return s.record->engine_tool == AXIAL_SYMMETRY_TOOL ? axial_symmetry(s) : central_symmetry(s);
}

// A vector picked first is the translation's, so with u then v, v is moved by u. Anything else
// picked first is the object, and from then on only a vector is looked for. While no object is
// picked, an existing point wins over a vector, and a vector over the other objects.
int32_t body_translation_vector(ToolStep& s)
{
    FigObject* input = body_input(s, 0);
    const bool vector_seen = obj_is_vector(input);
    const bool object_seen = body_input_count(s) > 1 || (input && !vector_seen);
    int is_new = 0;
    FigObject* candidate = nullptr;
    if (!object_seen)
        candidate = body_pick_new_input(s, s.input->control ? FILTER_EXISTING_OR_ON : FILTER_EXISTING, &is_new);
    if (!candidate && !vector_seen) {
        // The point search above may have failed after writing the flag, and a vector from under
        // the pointer is not new.
        is_new = 0;
        candidate = body_first_candidate(s, is_vector, false);
    }
    if (!candidate && !object_seen) {
        // Vectors pass this filter too. If one is still wanted as the parameter, the search above
        // has already had its chance, so here it serves as the object to move.
        candidate = body_first_candidate(s, transformable_non_point, false);
        if (!candidate)
            candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
    }
    tool_set_candidate(s.record, candidate, is_new);
    const char* key = body_input_count(s) == 0
                          ? (obj_is_vector(candidate) ? "object_translation_translation_by_x"
                                                      : "object_translation_translation_of_x")
                          : (vector_seen ? "object_translation_of_x" : "object_translation_by_x");
    if (body_input_count(s) == 1 && candidate) {
        FigObject* vector = vector_seen ? input : candidate;
        transform_preview(s, TRANSFORM_TRANSLATE_VECTOR, vector == input ? candidate : input, vector, nullptr);
    }
    body_hint(s, key, s.record->candidate);
    return s.record->step;
}

namespace {

// The two inputs and the candidate in pick order: the first point carried
// onto the second, and the first other object (or a third point) moved.
struct TwoPoints {
    FigObject* origin;
    FigObject* end;
    FigObject* object;
};

// Works by order alone: inputs A, segment, candidate B give origin A, end B and the segment as
// object, while A, B, C give C as the object. A null entry leaves the object slot open.
TwoPoints sort_two_points(ToolStep& s, FigObject* candidate)
{
    TwoPoints t = {};
    for (FigObject* obj : {body_input(s, 0), body_input(s, 1), candidate}) {
        if (obj_is_point(obj) && !t.origin)
            t.origin = obj;
        else if (obj_is_point(obj) && !t.end)
            t.end = obj;
        else if (!t.object)
            t.object = obj;
    }
    return t;
}

bool build_by_two_points(ToolStep& s, FigObject* candidate)
{
    const TwoPoints t = sort_two_points(s, candidate);
    // Two inputs and a candidate need not fill all three parts: without a second point nothing is
    // built, and the candidate stays.
    if (!t.origin || !t.end || !t.object)
        return false;
    // The points are reported only for the translation tool and only when its object was picked
    // first; the two-point tool comes through here as well and reports nothing.
    if (s.record->engine_tool == TRANSLATION_TOOL && !obj_is_point(body_input(s, 0)))
        report_parameter_points(s, t.origin, t.end);
    return transform_preview(s, TRANSFORM_TRANSLATE_2P, t.object, t.origin, t.end);
}

// Tells whether the object to move is settled. Points alone leave that open, because a third point
// may still become the object; no inputs give false.
bool any_non_point_input(const ToolStep& s)
{
    for (int32_t i = 0; i < body_input_count(s); ++i)
        if (!obj_is_point(body_input(s, i)))
            return true;
    return false;
}

// Names the part the candidate would play. After points A and B a third point is the object, so
// the text is the "of" one; after A and a segment a point is the second end. A null candidate
// counts as not being a point.
const char* two_point_hint(const ToolStep& s, FigObject* candidate)
{
    const bool point = obj_is_point(candidate);
    switch (body_input_count(s)) {
    case 0: return point ? "object_translation_translation_mapping_x" : "object_translation_translation_of_x";
    case 1:
        if (!point)
            return "object_translation_of_x";
        return obj_is_point(body_input(s, 0)) ? "object_translation_mapping_to_x" : "object_translation_mapping_x";
    default:
        if (!point || !any_non_point_input(s))
            return "object_translation_of_x";
        return "object_translation_mapping_to_x";
    }
}

}  // namespace

int32_t body_translation_2p(ToolStep& s)
{
    int is_new = 0;
    // Once an object other than a point is among the inputs, only points are offered, because both
    // remaining places are for the ends.
    FigObject* candidate = point_object_or_point(s, !any_non_point_input(s), &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    const char* key = two_point_hint(s, candidate);
    if (body_input_count(s) == 2 && candidate)
        build_by_two_points(s, candidate);
    body_hint(s, key, s.record->candidate);
    return s.record->step;
}

namespace {

// What the translation tool's inputs are so far, read in pick order: a
// vector picked first is the translation's, points before any vector are
// its two points, and everything else is the object to move.
struct TranslationPicks {
    // Runs from 0 to 2; a further point counts as the object.
    int32_t points;
    bool vector;
    bool object;
};

// Depends on the order: vector then point gives a vector and an object, point then vector gives
// one point and an object, and three points give two points and an object. At most one of points
// and vector is in use, since each blocks the other.
TranslationPicks classify_translation(const ToolStep& s)
{
    TranslationPicks t = {};
    for (int32_t i = 0; i < body_input_count(s); ++i) {
        FigObject* in = body_input(s, i);
        if (obj_is_point(in)) {
            if (t.points == 2 || t.vector)
                t.object = true;
            else
                ++t.points;
        } else if (obj_is_vector(in)) {
            if (t.vector || t.points > 0)
                t.object = true;
            else
                t.vector = true;
        } else {
            t.object = true;
        }
    }
    return t;
}

// The last vector under the pointer that the tool does not hold.
FigObject* last_vector(const ToolStep& s)
{
    // If several vectors lie under the pointer, the one latest in the candidate array wins,
    // whereas first_moved_object takes the earliest.
    for (int32_t i = s.input->candidate_count - 1; i >= 0; --i) {
        FigObject* c = s.input->candidates[i];
        if (obj_is_vector(c) && !tool_object_is_held(c))
            return c;
    }
    return nullptr;
}

// The first object under the pointer the translation may move: a straight
// object or another transformable one that is not a point, a vector only
// once the translation's vector is picked.
FigObject* first_moved_object(const ToolStep& s, bool vectors)
{
    for (int32_t i = 0; i < s.input->candidate_count; ++i) {
        FigObject* c = s.input->candidates[i];
        if (!tool_object_is_held(c) && transformable_non_point(c) && (vectors || !obj_is_vector(c)))
            return c;
    }
    return nullptr;
}

// Tries an existing point, then a vector, then another object to move, and finally any point.
// After a single point neither vectors nor objects are offered, because the second point has to
// follow at once.
FigObject* translation_candidate(ToolStep& s, const TranslationPicks& t, int* is_new)
{
    *is_new = 0;
    FigObject* c = body_pick_point(s, FILTER_EXISTING, is_new);
    if (c)
        return c;
    *is_new = 0;
    // Covers three cases: the first pick, the vector for an object already picked, and a vector to
    // be moved by two points already picked. Control skips it and leaves points only.
    if (!t.vector && t.points != 1 && !s.input->control && (c = last_vector(s)))
        return c;
    if (s.input->control || t.object)
        return body_pick_point(s, FILTER_ANY_POINT, is_new);
    // With the translation's vector already picked, other vectors are accepted here as objects to
    // move.
    if (t.points != 1 && (c = first_moved_object(s, t.vector)))
        return c;
    return body_pick_point(s, FILTER_ANY_POINT, is_new);
}

// Null means that no text fits, and body_translation then clears the hint: that is a first point
// followed by something other than a point, or a first object followed by neither a point nor a
// vector.
const char* translation_hint(const ToolStep& s, FigObject* candidate)
{
    FigObject* first = body_input(s, 0);
    const bool point = obj_is_point(candidate);
    switch (body_input_count(s)) {
    case 0:
        return point                      ? "object_translation_translation_mapping_x"
               : obj_is_vector(candidate) ? "object_translation_translation_by_x"
                                          : "object_translation_translation_of_x";
    case 1:
        if (obj_is_point(first))
            return point ? "object_translation_mapping_to_x" : nullptr;
        if (obj_is_vector(first))
            return "object_translation_of_x";
        return point ? "object_translation_mapping_x" : obj_is_vector(candidate) ? "object_translation_by_x" : nullptr;
    // With two inputs, a first point means that both ends are there and the object is missing;
    // otherwise the object came first and its second end is missing.
    default: return obj_is_point(first) ? "object_translation_of_x" : "object_translation_mapping_to_x";
    }
}

}  // namespace

// Classifies the inputs afresh on every call and keeps no state of its own. One input and a
// candidate can already make a translation by a vector; two inputs and a candidate can make one by
// two points.
int32_t body_translation(ToolStep& s)
{
    const TranslationPicks t = classify_translation(s);
    int is_new = 0;
    FigObject* candidate = translation_candidate(s, t, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    const char* key = translation_hint(s, candidate);
    FigObject* input = body_input(s, 0);
    if (body_input_count(s) == 1 && candidate) {
        // The input is asked first, so of two vectors the earlier one is the translation and the
        // later one is moved. Without a vector nothing is built yet, as with a first point
        // awaiting its second.
        FigObject* vector = obj_is_vector(input) ? input : obj_is_vector(candidate) ? candidate : nullptr;
        if (vector)
            transform_preview(s, TRANSFORM_TRANSLATE_VECTOR, vector == input ? candidate : input, vector,
                                   nullptr);
    } else if (body_input_count(s) == 2 && candidate) {
        build_by_two_points(s, candidate);
    }
    if (key)
        body_hint(s, key, s.record->candidate);
    else
        tool_clear_hint(s.record);
    return s.record->step;
}

namespace {

// The rotation's or dilation's picks in order: the first number is its
// angle or ratio, the first point its centre, the first other object (or a
// second point) the object.
struct CentreAndNumber {
    FigObject* number;
    FigObject* centre;
    FigObject* object;
    // Can be true only for an object that is not a point, since the first point becomes the
    // centre.
    bool object_before_centre;
};

// Points A, B and a number give centre A and object B; a segment, a number and A give the segment
// as object, picked before its centre. A second number is dropped and does not become the object.
CentreAndNumber sort_centre_and_number(const ToolStep& s, FigObject* candidate)
{
    CentreAndNumber c = {};
    for (FigObject* obj : {body_input(s, 0), body_input(s, 1), candidate}) {
        if (!obj)
            continue;
        if (is_number(obj) && !c.number) {
            c.number = obj;
        } else if (obj_is_point(obj) && !c.centre) {
            c.centre = obj;
        } else if (!is_number(obj) && !c.object) {
            c.object = obj;
            c.object_before_centre = !c.centre;
        }
    }
    return c;
}

FigObject* centre_or_object(ToolStep& s, int* is_new)
{
    const CentreAndNumber picked = sort_centre_and_number(s, nullptr);
    FigObject* c = nullptr;
    // While the number is missing, a number under the pointer wins over points and objects. This
    // branch leaves is_new alone, so the caller has to start it at 0.
    if (!picked.number)
        c = body_first_candidate(s, is_number, false);
    // With centre and object both picked, only a number can still be the candidate. Otherwise
    // points remain possible, and other objects while none has been picked.
    if (!c && !(picked.centre && picked.object))
        c = point_object_or_point(s, !picked.object, is_new);
    return c;
}

const char* centre_and_number_hint(const ToolStep& s, FigObject* candidate)
{
    const bool rotation = s.record->engine_tool == ROTATION_TOOL;
    const bool first_pick = body_input_count(s) == 0;
    if (is_number(candidate)) {
        if (rotation)
            return first_pick ? "object_rotation_rotation_by_x" : "object_rotation_by_x";
        return first_pick ? "object_dilation_dilation_by_x" : "object_dilation_by_x";
    }
    // Sorting without the candidate shows whether an input already is the centre. If so, a further
    // point is worded as the object, as is a null candidate.
    if (obj_is_point(candidate) && !sort_centre_and_number(s, nullptr).centre) {
        if (rotation)
            return first_pick ? "object_rotation_rotation_around_x" : "object_rotation_around_x";
        return first_pick ? "object_dilation_dilation_from_x" : "object_dilation_from_x";
    }
    if (rotation)
        return first_pick ? "object_rotation_rotation_of_x" : "object_rotation_of_x";
    return first_pick ? "object_dilation_dilation_of_x" : "object_dilation_of_x";
}

}  // namespace

int32_t body_rotation_dilation(ToolStep& s)
{
    int is_new = 0;
    FigObject* candidate = centre_or_object(s, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    const char* key = centre_and_number_hint(s, candidate);
    if (body_input_count(s) == 2 && candidate) {
        const CentreAndNumber c = sort_centre_and_number(s, candidate);
        // All three parts are required, since two inputs and a candidate may repeat a kind and
        // leave one part empty.
        if (c.number && c.centre && c.object) {
            // Only a centre picked after the object is reported.
            if (c.object_before_centre)
                report_parameter_points(s, c.centre);
            report_pick_order(s, c.object_before_centre);
            const TransformStep step = s.record->engine_tool == ROTATION_TOOL ? TRANSFORM_ROTATE : TRANSFORM_DILATE;
            // The centre goes before the number, the order in which the two-parameter constructors
            // receive them, whatever the order of the picks.
            transform_preview(s, step, c.object, c.centre, c.number);
        }
    }
    body_hint(s, key, s.record->candidate);
    return s.record->step;
}
