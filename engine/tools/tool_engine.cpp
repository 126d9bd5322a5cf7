/*
 * Runs the current construction tool. On a pointer move tool_engine_step sets the last previews
 * aside, lets the tool's body choose a candidate and build previews, adds the parts those imply
 * and releases what was not found again. On a click tool_commit works on what that step left in
 * the ToolRecord: it finalises the previews when the step is 2, and otherwise takes the candidate
 * as the next input. tool_drop_hover throws away the hover but keeps the inputs. Step and commit
 * refuse a list other than the record's own.
 */
#include "tools/tool_engine.h"

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "tools/tool_bodies.h"
#include "tools/tool_family_table.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// Highest valid index into kBodyOfTool, which has one entry more for tool 0. Whoever indexes that
// table must check against this first.
constexpr int32_t kLastEngineTool = 89;
constexpr int32_t NET_ONE_CLICK_TOOL = 72;

// Bodies by number; tools that share a body share its number. A body not
// built yet has no entry and its tools build nothing.
enum BodyId : uint8_t {
    // B_NONE is 0 and has no row in kBodyRows, so its slot in BodyTable stays null; B_COUNT must
    // stay last because it sizes that table.
    B_NONE, B_POINTS, B_CROSSINGS, B_MIDPOINT, B_TWO_POINTS, B_VECTOR_SUM, B_PERPENDICULAR_PARALLEL,
    B_PERPENDICULAR_BISECTOR, B_ANGLE_BISECTOR, B_CIRCLE_3P, B_CIRCLE_COMPASS, B_COMPASS, B_TRANSFER,
    B_TRANSFER_FROM_POINT, B_ARC, B_SECTOR, B_POLYGON, B_REGULAR_POLYGON, B_SYMMETRY, B_TRANSLATION_2P,
    B_TRANSLATION_VECTOR, B_TRANSLATION, B_ROTATION, B_DILATION, B_LOCUS, B_GRAPH, B_CONIC_5P, B_CONIC,
    B_COORDINATES, B_ANGLE, B_DISTANCE, B_SLOPE, B_LENGTH, B_AREA, B_VOLUME, B_INSIDE_COUNTER,
    B_EXPRESSION, B_BOOLEAN, B_BOOLEAN_NOT, B_CARDINAL, B_QUESTION_RESULT, B_SLIDER_VALUE, B_NUMBER_COPY,
    B_CONTAINER_PROPERTY, B_MEDIA, B_MODEL, B_BUTTON, B_SLIDER, B_FREE_QUESTION, B_QUESTION,
    B_CHANGE_COUNTER, B_TRACE, B_POLYHEDRON, B_PRISM_PYRAMID, B_CYLINDER_CONE, B_SPHERE, B_NET,
    B_CONTAINER, B_TEXT_BOX, B_GRID_AXIS, B_MACRO, B_INSTRUMENT, B_COUNT
};

// Engine tool id to body.
const uint8_t kBodyOfTool[kLastEngineTool + 1] = {
    B_NONE,
    B_POINTS, B_POINTS, B_POINTS, B_POINTS, B_CROSSINGS, B_MIDPOINT,                          // 1-6
    B_TWO_POINTS, B_TWO_POINTS, B_TWO_POINTS, B_TWO_POINTS, B_VECTOR_SUM,                     // 7-11
    B_PERPENDICULAR_PARALLEL, B_PERPENDICULAR_PARALLEL, B_PERPENDICULAR_BISECTOR,             // 12-14
    B_ANGLE_BISECTOR, B_TWO_POINTS, B_CIRCLE_3P, B_CIRCLE_COMPASS, B_COMPASS,                 // 15-19
    B_TRANSFER, B_TRANSFER_FROM_POINT, B_ARC, B_SECTOR, B_POLYGON, B_POLYGON, B_POLYGON,      // 20-26
    B_REGULAR_POLYGON, B_SYMMETRY, B_SYMMETRY, B_TRANSLATION_2P, B_TRANSLATION_VECTOR,        // 27-31
    B_TRANSLATION, B_ROTATION, B_DILATION, B_LOCUS, B_GRAPH, B_CONIC_5P, B_CONIC, B_CONIC,    // 32-39
    B_CONIC, B_COORDINATES, B_ANGLE, B_DISTANCE, B_SLOPE, B_LENGTH, B_AREA, B_VOLUME,         // 40-47
    B_INSIDE_COUNTER, B_EXPRESSION, B_BOOLEAN, B_BOOLEAN_NOT, B_CARDINAL, B_QUESTION_RESULT,  // 48-53
    B_SLIDER_VALUE, B_NUMBER_COPY, B_CONTAINER_PROPERTY, B_MEDIA, B_MODEL, B_BUTTON,          // 54-59
    B_SLIDER, B_FREE_QUESTION, B_QUESTION, B_CHANGE_COUNTER, B_TRACE, B_POLYHEDRON,           // 60-65
    B_PRISM_PYRAMID, B_PRISM_PYRAMID, B_CYLINDER_CONE, B_CYLINDER_CONE, B_SPHERE, B_NET,      // 66-71
    B_NET, B_CONTAINER, B_TEXT_BOX, B_TEXT_BOX, B_TEXT_BOX, B_TEXT_BOX, B_GRID_AXIS,          // 72-78
    B_GRID_AXIS, B_MACRO, B_MACRO, B_MACRO, B_MACRO, B_MACRO, B_INSTRUMENT, B_INSTRUMENT,     // 79-86
    B_INSTRUMENT, B_INSTRUMENT, B_MACRO,                                                      // 87-89
};

// Several ids may name one function, as B_ARC and B_CIRCLE_3P both name body_circle_3p, and still
// be told apart by id elsewhere.
struct BodyRow {
    BodyId id;
    ToolBody body;
};

// One row per built body, in any order.
const BodyRow kBodyRows[] = {
    {B_POINTS, body_points},
    {B_CROSSINGS, body_crossings},
    {B_MIDPOINT, body_midpoint},
    {B_TWO_POINTS, body_two_points},
    {B_VECTOR_SUM, body_vector_sum},
    {B_PERPENDICULAR_PARALLEL, body_perpendicular_parallel},
    {B_PERPENDICULAR_BISECTOR, body_perpendicular_bisector},
    {B_ANGLE_BISECTOR, body_angle_bisector},
    {B_TRANSFER, body_transfer},
    {B_TRANSFER_FROM_POINT, body_transfer_from_point},
    {B_CIRCLE_3P, body_circle_3p},
    {B_ARC, body_circle_3p},
    {B_CIRCLE_COMPASS, body_circle_compass},
    {B_COMPASS, body_compass},
    {B_SECTOR, body_sector},
    {B_POLYGON, body_polygon},
    {B_REGULAR_POLYGON, body_regular_polygon},
    {B_SYMMETRY, body_symmetry},
    {B_TRANSLATION_2P, body_translation_2p},
    {B_TRANSLATION_VECTOR, body_translation_vector},
    {B_TRANSLATION, body_translation},
    {B_ROTATION, body_rotation_dilation},
    {B_DILATION, body_rotation_dilation},
    {B_LOCUS, body_locus},
    {B_GRAPH, body_graph},
    {B_CONIC_5P, body_conic_5p},
    {B_CONIC, body_conic},
    {B_COORDINATES, body_coordinates},
    {B_ANGLE, body_angle},
    {B_DISTANCE, body_distance},
    {B_SLOPE, body_single_measure},
    {B_LENGTH, body_single_measure},
    {B_AREA, body_single_measure},
    {B_VOLUME, body_single_measure},
    {B_INSIDE_COUNTER, body_inside_counter},
    {B_EXPRESSION, body_expression},
    {B_BOOLEAN, body_boolean},
    {B_BOOLEAN_NOT, body_boolean_not},
    {B_CARDINAL, body_single_measure},
    {B_QUESTION_RESULT, body_single_measure},
    {B_SLIDER_VALUE, body_single_measure},
    {B_NUMBER_COPY, body_number_copy},
    {B_CONTAINER_PROPERTY, body_container_property},
    {B_CHANGE_COUNTER, body_change_counter},
    {B_TRACE, body_trace},
    {B_POLYHEDRON, body_polyhedron},
    {B_PRISM_PYRAMID, body_solid},
    {B_CYLINDER_CONE, body_solid},
    {B_SPHERE, body_solid},
    {B_NET, body_net_tools},
    {B_MEDIA, body_media},
    {B_MODEL, body_media},
    {B_BUTTON, body_button},
    {B_SLIDER, body_slider},
    {B_FREE_QUESTION, body_free_question},
    {B_QUESTION, body_question},
    {B_CONTAINER, body_container},
    {B_TEXT_BOX, body_text_box},
    {B_GRID_AXIS, body_grid_axis},
    {B_INSTRUMENT, body_instrument},
    {B_MACRO, body_construction_edit},
};

struct FinishRow {
    BodyId id;
    ToolFinish finish;
};

// The bodies whose completed construction lets go of or keeps its helpers
// before the previews become objects.
const FinishRow kFinishRows[] = {
    {B_CONTAINER, finish_container},
    {B_TEXT_BOX, finish_text_box},
    {B_GRID_AXIS, finish_grid_axis},
};

// Turns the rows into an array indexed by BodyId, which is why their order does not matter; an id
// without a row keeps a null body.
struct BodyTable {
    ToolBody bodies[B_COUNT] = {};
    BodyTable()
    {
        for (const BodyRow& row : kBodyRows)
            bodies[row.id] = row.body;
    }
};

// Two lookups: tool 22 gives B_ARC, which gives body_circle_3p. The id is not checked here, so the
// caller must have kept it within 0 to kLastEngineTool.
ToolBody body_of(int32_t engine_tool)
{
    static const BodyTable table;
    return table.bodies[kBodyOfTool[engine_tool]];
}

// Null means the tool has nothing to settle at the end. The id must be in range here too.
ToolFinish finish_of(int32_t engine_tool)
{
    for (const FinishRow& row : kFinishRows)
        if (row.id == kBodyOfTool[engine_tool])
            return row.finish;
    return nullptr;
}

bool candidates_agree(const PointerInput* input)
{
    // Accepts a positive count with an array or a zero count with null. Three candidates without
    // an array are refused, and so is an array with a count of zero.
    if (input->candidate_count < 0)
        return false;
    return (input->candidate_count > 0) == (input->candidates != nullptr);
}

// The tool never picks its own previews or companions.
void drop_own_objects(ToolRecord* record, PointerInput* input)
{
    // Compacts the caller's array in place and keeps its order: A, own preview, B becomes A, B
    // with a count of 2. Picked inputs are left in, so a body that must not take one again has to
    // test for it.
    int32_t kept = 0;
    for (int32_t i = 0; i < input->candidate_count; ++i) {
        FigObject* c = input->candidates[i];
        bool own = tool_object_is_held(c) && (tool_role_contains(record, TOOL_ROLE_PREVIEWS, c) ||
                                              tool_role_contains(record, TOOL_ROLE_COMPANIONS, c));
        if (!own)
            input->candidates[kept++] = c;
    }
    input->candidate_count = kept;
}

// Polygon edges are taken only when nothing else fits.
bool is_edge(const FigObject* obj)
{
    return tool_is(obj, TT_POLYGON_EDGE);
}

// The previews of the last step are released once this step has built its
// own: a construction that stays the same finds its previews again instead
// of building them anew on every move.
void release_previews(ToolRecord* record)
{
    tool_restore_media(record);
    // Only set aside, not yet deleted, so every way out of the step from here on must call
    // tool_release_previews_aside.
    tool_set_previews_aside(record);
    // The step a body answers when it adds no preview; body_add_result raises it to 2.
    record->step = 1;
    tool_clear_hint(record);
}

void implied(ToolRecord* record, FigObject* made)
{
    // An existing part may already be a preview, so it is looked up first to keep it from being
    // listed twice.
    if (made && !tool_role_contains(record, TOOL_ROLE_PREVIEWS, made))
        tool_add_preview(made, record, 0);
}

// The part when it is new, else null.
template <typename Make>
FigObject* implied_new(ToolRecord* record, Make make)
{
    // The count is read before make runs, because growth of the list is the only sign that the
    // part was created rather than found.
    ObjectList* list = record->objects;
    const int32_t before = list->count;
    FigObject* made = make();
    if (!made)
        return nullptr;
    if (list->count > before)
        return tool_add_preview(made, record, 1) ? made : nullptr;
    // A part that already existed is shown as well, but the null answer tells the caller not to
    // restyle it.
    implied(record, made);
    return nullptr;
}

// The first family that fits decides, and the other branches are not tried. Each part goes through
// implied_new, so a vertex or facet already in the figure is reused.
void implied_parts_of(ToolRecord* record, FigObject* obj)
{
    ObjectList* list = record->objects;
    const bool built = obj_kind_has(obj, TRAIT_BUILT);
    int32_t shape = 0;
    // Shape 0 gets no end points, shape 1 gets only end 0, and other shapes get both ends.
    if (built && (obj_is_line(obj) || obj_is_vector(obj)) && obj_get_line_shape(obj, &shape) && shape != 0) {
        for (int32_t end = 0; end < 2; ++end)
            if (!(shape == 1 && end == 1))
                implied_new(record, [&] { return obj_create_vertex_line(list, obj, end); });
    } else if (obj_is_arc(obj)) {
        for (int32_t end = 0; end < 2; ++end)
            implied_new(record, [&] { return obj_create_vertex_circle(list, obj, end); });
    } else if (obj_is_polygon(obj) && (built || tool_is(obj, TT_REGULAR_POLYGON))) {
        // Stays 0 if the query does not fill it in, and then no vertex is made. With 5 vertices, a
        // built polygon gets 0 to 4 and a regular polygon that is not built gets 1 to 4.
        int32_t count = 0;
        obj_get_polygon_info(obj, &count, nullptr, nullptr, nullptr, nullptr);
        for (int32_t i = built ? 0 : 1; i < count; ++i)
            implied_new(record, [&] { return obj_create_vertex_polygon(list, obj, i); });
    } else if (obj_is_circle_sector(obj)) {
        for (int32_t which = 0; which < 3; ++which)
            implied_new(record, [&] { return obj_create_vertex_circlesector(list, obj, which); });
    } else if (obj_number_build_subtype(obj) == SUB_ANGLE_3P && obj->parent_count == 3) {
        // The mark is made from the same three points, in the same order, as the angle's number.
        FigObject* const* p = obj->parents;
        implied_new(record, [&] { return obj_create_anglemark_3pts(list, p[0], p[1], p[2]); });
    } else if (obj_is_polyhedron(obj)) {
        // Solids and nets are drawn and picked through their facets.
        int32_t faces = 0;
        obj_solid_face_count(obj, &faces);
        for (int32_t i = 0; i < faces; ++i)
            implied_new(record, [&] { return obj_create_facet_polyhedron(list, obj, i); });
    } else if (obj_is_net(obj)) {
        // Net facets are made by face id, not by index, so each index is translated first. Only a
        // facet created just now is styled; one found in the figure keeps its look.
        int32_t faces = 0, id = 0;
        obj_net_face_count(obj, &faces);
        for (int32_t i = 0; i < faces; ++i)
            if (obj_net_face_id_at(obj, i, &id))
                if (FigObject* facet = implied_new(record, [&] { return obj_create_facet_net(list, obj, id); }))
                    tool_style_net_facet(obj, id, facet);
    }
}

// The tools that put their number down at a place: the place was only
// where to put it.
bool drops_place(int32_t engine)
{
    // By kBodyOfTool these are the expression, the two boolean tools, the number copy and the
    // change counter.
    return (engine >= 49 && engine <= 51) || engine == 55 || engine == 63;
}

}  // namespace

bool tool_engine_chooses_in_space(int32_t engine_tool)
{
    // The range test must come before the table lookup. In that table the tools answering true are
    // 65 to 72.
    if (engine_tool < 1 || engine_tool > kLastEngineTool)
        return false;
    switch (kBodyOfTool[engine_tool]) {
    case B_POLYHEDRON: case B_PRISM_PYRAMID: case B_CYLINDER_CONE: case B_SPHERE: case B_NET:
        return true;
    default:
        return false;
    }
}

int32_t tool_engine_step(ObjectList* list, ToolRecord* record, PointerInput* input, int32_t move_mode)
{
    if (!list || !record || !input)
        return TOOL_ENGINE_BAD_ARGUMENT;
    // Stored before the list is checked, so the record follows the pointer even when the step is
    // then refused.
    record->pointer_x = input->position.x;
    record->pointer_y = input->position.y;
    record->pointer_valid = 1;
    if (list != record->objects)
        return TOOL_ENGINE_OTHER_LIST;
    if (!candidates_agree(input))
        return TOOL_ENGINE_BAD_CANDIDATES;
    if (record->previews.count > 0 || record->companions.count > 0)
        drop_own_objects(record, input);
    // Done after the tool's own objects are gone, on the shortened count. Bodies that take the
    // first fitting candidate then reach a polygon edge only after the others.
    tool_candidates_last(input->candidate_count, input->candidates, is_edge);
    release_previews(record);
    const int32_t engine = record->engine_tool;
    if (engine <= 0 || engine > kLastEngineTool) {
        // The previews were already set aside above, so they have to be released even though no
        // body runs.
        tool_release_previews_aside(record);
        return engine == 0 ? TOOL_ENGINE_NO_TOOL : TOOL_ENGINE_UNKNOWN_TOOL;
    }
    ToolStep s = {list, record, input, move_mode};
    // A tool without a body leaves the step at 1 and shows no preview.
    if (ToolBody body = body_of(engine))
        record->step = body(s);
    // Must come before the release: the implied vertices and facets of the last step are still in
    // the list then and can be found again instead of being rebuilt.
    tool_add_implied_parts(record);
    tool_release_previews_aside(record);
    return record->step;
}

int tool_commit(FigObject** out, ObjectList* list, ToolRecord* record)
{
    // Stands in when the caller passes no out, so the writes below need no null test.
    FigObject* handed = nullptr;
    if (!out)
        out = &handed;
    *out = nullptr;
    if (!list || !record)
        return TOOL_ENGINE_BAD_ARGUMENT;
    tool_clear_hint(record);
    if (list != record->objects)
        return TOOL_ENGINE_OTHER_LIST;
    const int32_t engine = record->engine_tool;
    // Unlike in the step, 0 passes this test and gets its own answer below.
    if (engine < 0 || engine > kLastEngineTool)
        return TOOL_ENGINE_UNKNOWN_TOOL;
    if (engine == 0)
        return -3;
    // These tools may settle the click themselves; only a negative answer lets the common commit
    // go on.
    const int edited = tool_commit_construction_edit(record, out);
    if (edited >= 0)
        return edited;
    // Two points with a midpoint tool: the first click finds step 1 and stores the point as an
    // input, answering 0. The next hover builds the midpoint and sets step 2, and the second click
    // finalises it, answering 1.
    if (record->step == 2 && record->previews.count > 0) {
        *out = record->previews.items[0];
        // Implied parts are appended behind the body's own previews and are finalised with them,
        // while *out is the first preview.
        for (int32_t i = 0; i < record->previews.count; ++i)
            if (record->object_finalised)
                record->object_finalised(record->previews.items[i], record->user_data);
        // Needs the previews still in their role, so it comes before the roles are cleared.
        if (engine == NET_ONE_CLICK_TOOL)
            tool_hide_net_sources(record);
        if (drops_place(engine))
            tool_pop_role(record, TOOL_ROLE_CANDIDATE, 1);
        // Also before the clearing, since the helpers it settles are reached through the record.
        if (ToolFinish finish = finish_of(engine))
            finish(record);
        // The last argument is 0 here, against 1 in tool_drop_hover, because the objects just
        // finalised, *out among them, must outlive their roles.
        for (int32_t role : {TOOL_ROLE_PREVIEWS, TOOL_ROLE_INPUTS, TOOL_ROLE_CANDIDATE, TOOL_ROLE_COMPANIONS})
            tool_clear_role(role, record, 0);
        record->step = 0;
        return 1;
    }
    // Both remaining outcomes answer 0; the caller tells them apart by *out, which is null when
    // nothing was picked.
    if (!record->candidate)
        return 0;
    *out = record->candidate;
    tool_accept_candidate(record, TOOL_ROLE_INPUTS);
    return 0;
}

int tool_cancel_hover(ObjectList* list, ToolRecord* record)
{
    if (!list || !record)
        return TOOL_ENGINE_BAD_ARGUMENT;
    if (list != record->objects)
        return TOOL_ENGINE_OTHER_LIST;
    // Without a candidate nothing is dropped, not even previews.
    if (!record->candidate)
        return 0;
    return tool_drop_hover(record);
}

int tool_drop_hover(ToolRecord* record)
{
    if (!record)
        return 0;
    tool_restore_media(record);
    // Runs while the inputs are still in place, since the object to restore is the tool's first
    // pick.
    tool_restore_redefined(record);
    tool_clear_role(TOOL_ROLE_PREVIEWS, record, 1);
    tool_clear_role(TOOL_ROLE_CANDIDATE, record, 1);
    // The inputs survive, so a construction with one point picked goes back to step 1 and waits
    // for the next; with none it is back at 0.
    record->step = record->inputs.count > 0 ? 1 : 0;
    tool_clear_hint(record);
    return 1;
}

int tool_add_implied_parts(ToolRecord* record)
{
    if (!record || !record->objects)
        return -1;
    if (record->previews.count == 0)
        return 0;
    // Parts appended here are previews too, but imply nothing further.
    const int32_t count = record->previews.count;
    // The count is fixed before the loop: one segment preview that gains two end points makes
    // three previews, yet only the first is examined. The second bound covers a list that gets
    // shorter meanwhile.
    for (int32_t i = 0; i < count && i < record->previews.count; ++i)
        if (tool_object_is_held(record->previews.items[i]))
            implied_parts_of(record, record->previews.items[i]);
    return 1;
}
