// The engine tools that build points: a point anywhere, every crossing of
// two objects, midpoints and the transfer of a length onto a support.

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "tools/tool_bodies.h"
#include "tools/tool_family_table.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// The filters are bit sets: 47 is 63 without the 16 bit, and 68 is FILTER_CROSSING with 64 added.
// MAX_CROSSINGS is no filter but the bound of the loop in build_all_crossings.
enum : int32_t {
    POINT_TOOL = 1,
    POINT_ON_TOOL = 2,
    POINT_IN_TOOL = 3,
    FILTER_ANY_POINT = 63,
    FILTER_NO_FREE_POINT = 47,
    FILTER_ON_OBJECT = 8,
    FILTER_IN_REGION = 32,
    FILTER_CROSSING = 4,
    FILTER_CROSSING_AS_IS = 68,
    MAX_CROSSINGS = 64,
};

bool crossable(FigObject* obj)
{
    return obj_has_line(obj) || obj_is_circle(obj) || obj_is_arc(obj) || obj_is_conic(obj) ||
           obj_is_polygon(obj) || obj_is_locus(obj) || obj_is_graph(obj);
}

bool is_number(FigObject* obj)
{
    return obj_is_number(obj);
}

bool is_ray(FigObject* obj)
{
    int32_t shape = 0;
    return obj_has_line(obj) && obj_get_line_shape(obj, &shape) && shape == 1;
}

bool is_round(FigObject* obj)
{
    return obj_is_circle(obj) || obj_is_arc(obj);
}

// Narrower than transfer_support: among straight objects only vectors and lines of shape 1 pass,
// and polygons do not. body_transfer has no starting point to ask for, so the object has to supply
// it.
bool transfer_direction(FigObject* obj)
{
    return obj_is_vector(obj) || is_ray(obj) || is_round(obj);
}

bool transfer_support(FigObject* obj)
{
    return obj_has_line(obj) || is_round(obj) || obj_is_polygon(obj);
}

// Every crossing of the candidate with the input not built yet, one after
// the other, each new one a preview.
int32_t build_all_crossings(ToolStep& s, FigObject* a, FigObject* b)
{
    int32_t built = 0;
    const int32_t crossings = obj_inters_solution_count(a, b);
    for (int32_t n = 0; n < crossings && n < MAX_CROSSINGS; ++n) {
        const int32_t before = s.list->count;
        FigObject* p = obj_create_pointinter(s.list, a, b, nullptr);
        // The solution count is only an upper bound, since some crossings may exist already. A
        // call that returns null or does not lengthen the list has no new crossing to give, and
        // the loop ends there. For two circles with two crossings, one of them built before, the
        // result is 1.
        if (!p || s.list->count == before || !body_add_result(s, p, before))
            break;
        ++built;
    }
    return built;
}

// The crossings of the pair that exist already, shown without building.
int32_t show_existing_crossings(ToolStep& s, FigObject* input, FigObject* candidate)
{
    // Searches from the input's side: a crossing of the pair is a dependent of the input that also
    // has the candidate among its parents. Points already previewed are skipped, so none is added
    // or counted twice.
    int32_t shown = 0;
    for (int32_t i = 0; i < input->dependent_count; ++i) {
        FigObject* d = input->dependents[i];
        if (!tool_is(d, TT_INTERSECTION_POINT) || tool_role_contains(s.record, TOOL_ROLE_PREVIEWS, d))
            continue;
        for (int32_t k = 0; k < d->parent_count; ++k)
            if (d->parents[k] == candidate) {
                // These points belong to the figure, so they are added as not new. The step is set
                // by hand because body_add_result is not involved here.
                tool_add_preview(d, s.record, 0);
                s.record->step = 2;
                ++shown;
                break;
            }
    }
    return shown;
}

// With nothing picked, a crossing under the pointer picks both its objects
// at once.
bool pair_shortcut(ToolStep& s)
{
    // The pair is built afresh at each hover step. Everything from the last step is cleared first,
    // so a false return leaves no input, no candidate and a mode of 0.
    ToolRecord* r = s.record;
    r->pair_mode = 0;
    tool_clear_role(TOOL_ROLE_INPUTS, r, 1);
    tool_set_candidate(r, nullptr, 0);
    int is_new = 0;
    FigObject* p = body_pick_point(s, FILTER_CROSSING_AS_IS, &is_new);
    if (!p || p->parent_count != 2) {
        body_drop_new(s, p, is_new);
        return false;
    }
    // The parents are read before the point is dropped, because a new point may not outlive the
    // drop. It serves only to find the pair.
    FigObject* first = p->parents[0];
    FigObject* second = p->parents[1];
    body_drop_new(s, p, is_new);
    // The second parent becomes the input and the first the candidate. body_crossings passes the
    // candidate before the input, so the crossing is made with its parents in the order they had
    // here.
    tool_set_candidate(r, second, 0);
    tool_accept_candidate(r, TOOL_ROLE_INPUTS);
    tool_set_candidate(r, first, 0);
    r->pair_mode = 1;
    return true;
}

// One slot for each role and a count of how often it was filled. A later object of the same role
// replaces the pointer, while the count still tells that there were several.
struct TransferInputs {
    FigObject* number;
    FigObject* point;
    FigObject* support;
    int32_t numbers, points, supports;
};

// Whatever is neither a number nor a point counts as a support, without a test of its own. Callers
// must therefore pass only objects that their filters let through.
void classify(TransferInputs& t, FigObject* obj)
{
    if (is_number(obj)) {
        t.number = obj;
        ++t.numbers;
    } else if (obj_is_point(obj)) {
        t.point = obj;
        ++t.points;
    } else {
        t.support = obj;
        ++t.supports;
    }
}

TransferInputs classify_inputs(const ToolStep& s)
{
    TransferInputs t = {};
    for (int32_t i = 0; i < body_input_count(s); ++i)
        classify(t, body_input(s, i));
    return t;
}

const char* transfer_hint(FigObject* candidate, bool picked)
{
    // Once something is picked, the wording continues a sentence already begun; before that it
    // opens with the transfer itself.
    if (is_number(candidate))
        return picked ? "measurement_transfer_ex_of_x" : "measurement_transfer_ex_transfer_of_x";
    if (obj_is_point(candidate))
        return "measurement_transfer_ex_from_x";
    if (obj_is_segment_shaped(candidate))
        return picked ? "measurement_transfer_ex_onto_line_support_of_x"
                      : "measurement_transfer_ex_transfer_onto_line_support_of_x";
    if (obj_is_arc(candidate))
        return picked ? "measurement_transfer_ex_onto_circle_support_of_x"
                      : "measurement_transfer_ex_transfer_onto_circle_support_of_x";
    return picked ? "measurement_transfer_ex_onto_x" : "measurement_transfer_ex_transfer_onto_x";
}

}  // namespace

// A tool of one step: the point is set as candidate, then moved to the previews as the finished
// result. Returns 1 while nothing is found and 2 once the point is there.
int32_t body_points(ToolStep& s)
{
    const int32_t engine = s.record->engine_tool;
    const int32_t bits = engine == POINT_TOOL  ? (s.input->control ? FILTER_ANY_POINT : FILTER_NO_FREE_POINT)
                         : engine == POINT_ON_TOOL ? FILTER_ON_OBJECT
                         : engine == POINT_IN_TOOL ? FILTER_IN_REGION
                                                   : FILTER_CROSSING;
    int is_new = 0;
    FigObject* p = body_pick_point(s, bits, &is_new);
    // Without control the first pick leaves out free points, so an existing object near the
    // pointer wins. Only when it finds nothing may a free point be made.
    if (!p && engine == POINT_TOOL)
        p = body_pick_point(s, FILTER_ANY_POINT, &is_new);
    tool_set_candidate(s.record, p, is_new);
    if (!p)
        return 1;
    body_hint(s, "point_x", p);
    tool_accept_candidate(s.record, TOOL_ROLE_PREVIEWS);
    return 2;
}

// There are two ways to a result. With nothing clicked, hovering a crossing takes both its objects
// and builds that one point; otherwise an object is clicked first and every crossing with the
// hovered one is built.
int32_t body_crossings(ToolStep& s)
{
    ToolRecord* r = s.record;
    bool paired = false;
    // A pair was taken by hovering, not by clicks, so its input does not count as a choice and the
    // shortcut is tried again at each step.
    if (body_input_count(s) == 0 || r->pair_mode)
        paired = pair_shortcut(s);
    if (!paired)
        tool_set_candidate(r, body_first_candidate(s, crossable, false), 0);
    FigObject* candidate = r->candidate;
    FigObject* input = body_input(s, 0);
    int32_t built = 0;
    if (body_input_count(s) == 1 && candidate) {
        if (r->pair_mode) {
            // The pointer's place is passed so that one crossing is chosen out of those the pair
            // may have.
            const int32_t before = s.list->count;
            built = body_add_result(s, obj_create_pointinter(s.list, candidate, input, &s.input->position), before)
                        ? 1
                        : 0;
        } else {
            built = build_all_crossings(s, candidate, input);
        }
    }
    // Objects whose crossings are all built already give no new point, so the existing ones are
    // shown as the result instead.
    if (built == 0 && !r->pair_mode && input && candidate)
        built = show_existing_crossings(s, input, candidate);
    // A pair that gives no crossing is dropped whole; a single object stays
    // the candidate, so that a click picks it.
    if (built == 0 && r->pair_mode) {
        tool_clear_role(TOOL_ROLE_INPUTS, r, 1);
        r->pair_mode = 0;
        tool_set_candidate(r, nullptr, 0);
    }
    if (r->pair_mode)
        body_hint(s, "points_intersection_intersect_these_two_objects",
                  r->previews.count > 0 ? r->previews.items[0] : nullptr);
    else
        body_hint(s, body_input_count(s) == 0 ? "points_intersection_intersect_x" : "points_intersection_with_x",
                  r->candidate);
    return r->step;
}

int32_t body_midpoint(ToolStep& s)
{
    return body_segment_or_two_points(s, obj_create_pt_midseg, obj_create_pt_mid2pts, "midpoint_midpoint_of_x",
                                      "midpoint_and_x");
}

// Takes a number and a direction in either order. With nothing picked both are open and a number
// under the pointer goes first; after one is picked only the other kind is looked for.
int32_t body_transfer(ToolStep& s)
{
    const TransferInputs t = classify_inputs(s);
    FigObject* candidate = t.numbers == 0 ? body_first_candidate(s, is_number, false) : nullptr;
    if (!candidate && t.supports == 0)
        candidate = body_first_candidate(s, transfer_direction, false);
    tool_set_candidate(s.record, candidate, 0);
    if (body_input_count(s) == 1 && candidate) {
        FigObject* input = body_input(s, 0);
        // Sorts the two by kind rather than by click order. If a circle was clicked and a number
        // is hovered, the number is the candidate and the circle the support.
        FigObject* number = is_number(candidate) ? candidate : input;
        FigObject* support = number == candidate ? input : candidate;
        const int32_t before = s.list->count;
        body_add_result(s, obj_create_pt_meastransf(s.list, number, support), before);
    }
    const char* key = nullptr;
    if (body_input_count(s) == 0)
        key = is_number(candidate) ? "measurement_transfer_transfer_of_x" : "measurement_transfer_transfer_onto_x";
    else
        key = is_number(body_input(s, 0)) ? "measurement_transfer_onto_x" : "measurement_transfer_of_x";
    body_hint(s, key, candidate);
    return s.record->step;
}

// Needs a number, a support and a point on that support. The number may come at any stage, but a
// point is looked for only once the support is known, because it has to be tested against it.
int32_t body_transfer_from_point(ToolStep& s)
{
    ToolRecord* r = s.record;
    r->transfer_with_direction = s.input->control ? 1 : 0;
    const TransferInputs t = classify_inputs(s);
    int is_new = 0;
    FigObject* candidate = t.numbers == 0 ? body_first_candidate(s, is_number, false) : nullptr;
    if (!candidate && t.supports == 0) {
        candidate = body_first_candidate(s, transfer_support, false);
    } else if (!candidate && t.supports == 1 && t.points == 0) {
        candidate = body_pick_point(s, FILTER_ANY_POINT, &is_new);
        // A point that is already an input or lies off the support is refused. If it was made by
        // this pick it is dropped, and the flag is cleared along with the candidate.
        if (candidate && (body_is_input(s, candidate) || !obj_point_lies_on(candidate, t.support))) {
            body_drop_new(s, candidate, is_new);
            candidate = nullptr;
            is_new = 0;
        }
    }
    tool_set_candidate(r, candidate, is_new);
    if (body_input_count(s) == 2 && candidate) {
        // The candidate is sorted into a copy, so that t keeps describing the clicked inputs
        // alone. With number and support clicked and a point hovered, all three slots are filled
        // and the result is built.
        TransferInputs all = t;
        classify(all, candidate);
        if (all.number && all.point && all.support) {
            const int32_t before = s.list->count;
            body_add_result(s, obj_create_pt_meastransf_ex(s.list, all.number, all.support, all.point,
                                                           r->transfer_with_direction),
                            before);
        }
    }
    body_hint(s, transfer_hint(candidate, body_input_count(s) > 0), candidate);
    if (obj_is_point(candidate))
        r->hint_object_is_new = 0;
    return r->step;
}
