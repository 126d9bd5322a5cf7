/*
 * Checks the kernel's dispatch by kind code: the table that maps each kind to a family, the
 * operations and traits found through it, and the answers given when a family has no row. The
 * fixture tests build objects in a figure's list and call the dispatchers on them, while the plain
 * table tests need a kind code or a bare record at most. Geometry output is observed through a
 * callback that records its phases. The row for host kinds is registered at run time and shared
 * between tests, so a test that depends on it registers or removes it first. The last tests cover
 * the geometry buffers that families fill and hand back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "kernel/figure_state.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/line.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/kinds/point.h"
#include "kernel/object_roles.h"
#include "kernel/number_value.h"
#include "support/kernel_fixture.h"
#include "kernel/figure.h"
#include "kernel/util.h"

namespace {

using Dispatch = KernelTest;

// Passed as user_data to log_phase. accept_begin is the answer given to GEOM_BEGIN, and first_x
// stays at -1 until a geometry with points is emitted.
struct PhaseLog {
    std::vector<int32_t> phases;
    int accept_begin = 1;
    double first_x = -1;
};

int log_phase(FigObject*, int32_t phase, const ObjGeometry* geom, void* user_data)
{
    PhaseLog* log = static_cast<PhaseLog*>(user_data);
    log->phases.push_back(phase);
    // Only the emit phase is read for points, and the geometry is checked first because a phase
    // may come without one.
    if (phase == GEOM_EMIT && geom && geom->point_count > 0)
        log->first_x = geom->points[0];
    return phase == GEOM_BEGIN ? log->accept_begin : 1;
}

const WorldRect kRect = {-10, -10, 10, 10};

TEST_F(Dispatch, GeometryProtocolPhases)
{
    FigObject* a = make();
    // The offset shows up as the first coordinate emitted, which proves that the geometry belongs
    // to this object.
    counting_data(a)->offset = 2.0;
    FigObject* number = obj_new(OBJ_HEADER_SIZE + sizeof(FreeNumberData), list, KIND_FREE_NUMBER, 0, nullptr);
    FigObject* undefined = make({}, KIND_COUNTING_FAILING);

    PhaseLog drawn;
    EXPECT_EQ(obj_emit_geometry(a, &kRect, log_phase, &drawn), 1);
    EXPECT_EQ(drawn.phases, (std::vector<int32_t>{GEOM_BEGIN, GEOM_EMIT, GEOM_END}));
    EXPECT_EQ(drawn.first_x, 2.0);

    PhaseLog no_form;
    EXPECT_EQ(obj_emit_geometry(number, &kRect, log_phase, &no_form), 1);
    EXPECT_EQ(no_form.phases, (std::vector<int32_t>{GEOM_BEGIN, GEOM_NONE, GEOM_END}));

    PhaseLog refused;
    // Refusing at GEOM_BEGIN skips the geometry but not GEOM_END, so a receiver can release in END
    // whatever it set up in BEGIN. The call still returns 1.
    refused.accept_begin = 0;
    EXPECT_EQ(obj_emit_geometry(a, &kRect, log_phase, &refused), 1);
    EXPECT_EQ(refused.phases, (std::vector<int32_t>{GEOM_BEGIN, GEOM_END}));

    PhaseLog none;
    // A rectangle of width 0 counts as empty although its height is 5.
    const WorldRect empty = {0, 0, 0, 5};
    EXPECT_EQ(obj_emit_geometry(undefined, &kRect, log_phase, &none), 0);
    EXPECT_EQ(obj_emit_geometry(a, &empty, log_phase, &none), 0);
    // Both refused calls write to the same log, so a phase sent by either would show here. Unlike
    // a refusal by the callback, these return 0 and send no GEOM_END.
    EXPECT_TRUE(none.phases.empty());
}

TEST(KindTests, FamiliesByKindCode)
{
    struct Case {
        int32_t kind;
        bool (*test)(const FigObject*);
        bool expected;
    };
    // Some families nest and the table pins down the direction: an arc is also a circle but a
    // circle is no arc, and a free 3D model is 3D without being a polyhedron.
    const Case cases[] = {
        {KIND_FREE_POINT, obj_is_point, true},      {KIND_MACRO_POINT, obj_is_point, true},
        {KIND_VECTOR_2P, obj_has_line, true},       {KIND_AXIS, obj_has_line, true},
        {KIND_CIRCLE_3P, obj_has_line, false},      {KIND_ARC_3P, obj_is_arc, true},
        {KIND_CIRCLE_3P, obj_is_arc, false},        {KIND_MACRO_ARC, obj_is_circle, true},
        {KIND_MACRO_POLYGON, obj_is_polygon, true}, {KIND_MACRO_TEXT, obj_is_text, true},
        {KIND_FRACTION_ZONE, obj_is_composite, true}, {KIND_MCQ_GROUP, obj_is_composite, true},
        {KIND_PRISM, obj_is_polyhedron, true},      {KIND_MACRO_POLYHEDRON, obj_is_polyhedron, true},
        {KIND_FREE_MODEL3D, obj_is_polyhedron, false}, {KIND_FREE_MODEL3D, obj_is_3d, true},
        {KIND_NET_FACET, obj_is_facet, true},       {KIND_MACRO_DATA_VIEW, obj_is_dataview, true},
        {KIND_BUILT_TRACE, obj_is_trace, true},     {KIND_MACRO_SECTOR, obj_is_circle_sector, true},
        {KIND_SEQUENCE, obj_is_sequence, true},     {KIND_MACRO, obj_is_macro_instance, false},
    };
    for (const Case& c : cases) {
        // Everything but the kind is zero, so a family test that looked at parents or data would
        // fail here.
        FigObject obj = {};
        obj.kind = c.kind;
        EXPECT_EQ(c.test(&obj), c.expected) << "kind " << c.kind;
    }
    EXPECT_FALSE(obj_is_point(nullptr));
}

TEST_F(Dispatch, HitPartAndDistanceClearTheirOutputs)
{
    FigObject* a = make();
    // Starts from non-zero values, so that a call which leaves the output alone on a miss is
    // noticed.
    HitPart hit = {5, 6, 7};
    EXPECT_EQ(obj_hit_part(&kRect, a, &hit), 0);
    EXPECT_EQ(hit.part, 0);
    EXPECT_EQ(hit.index1, 0);
    double distance = 9;
    EXPECT_EQ(obj_distance(a, Vec2{1, 1}, &distance), 0);
    EXPECT_EQ(distance, 0.0);
}

TEST_F(Dispatch, ParentsValidUsesTheFamilyRule)
{
    FigObject* a = make();
    FigObject* b = make({a});
    EXPECT_EQ(obj_parents_valid_by_kind(b), 1);
    EXPECT_EQ(obj_parents_valid_by_kind(nullptr), -1);
}

TEST_F(Dispatch, CleanupForgetsTheObjectEverywhere)
{
    FigObject* a = make();
    FigObject* b = make({a});
    a->state = STATE_SELECTED | STATE_MASKED;
    // The state bits were set directly on the object, so the figure's counters are raised by hand
    // to match; deletion is expected to bring them back to 0.
    fig->count_selected = 1;
    fig->count_hidden = 1;
    fig->hover_object = b;
    fig->tool_target = a;
    fig->draw_order.order_valid = 1;
    fig_add_animated_object(b, fig);
    fig_add_animated_object(b, fig);
    EXPECT_EQ(fig->animated_count, 1) << "listed once";
    // Asserted, not just expected, because the next line goes through details and view_state.
    ASSERT_EQ(fig_init_object_state(a, fig), 1);
    a->details->view_state->animation = static_cast<AnimationRecord*>(calloc(1, sizeof(AnimationRecord)));

    // Deleting the parent takes its child b along. That is why the list ends up empty and why the
    // hover object and the animated entry, which both refer to b, are cleared as well. The
    // caller's own pointer is set to null.
    EXPECT_EQ(fig_delete_object(&a, fig), 1);
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(list->count, 0);
    EXPECT_EQ(fig->count_selected, 0);
    EXPECT_EQ(fig->count_hidden, 0);
    EXPECT_EQ(fig->hover_object, nullptr);
    EXPECT_EQ(fig->tool_target, nullptr);
    EXPECT_EQ(fig->animated_count, 0);
    EXPECT_EQ(fig->animated_objects, nullptr);
    EXPECT_EQ(fig->draw_order.order_valid, 0);
}

TEST_F(Dispatch, FeedbackSegmentsGrowByTen)
{
    FeedbackSegment segment = {{0, 0}, {1, 1}, 1, 1};
    // The eleventh segment is the first beyond a capacity of ten, so it forces the step to 20.
    for (int i = 0; i < 11; ++i)
        ASSERT_EQ(fig_add_feedback_segment(&segment, fig), 1);
    EXPECT_EQ(fig->feedback_count, 11);
    EXPECT_EQ(fig->feedback_capacity, 20);
    EXPECT_EQ(fig_add_feedback_segment(nullptr, fig), 0);
}

TEST(DeletesFreeParents, Table)
{
    struct Case {
        int32_t kind;
        int32_t subtype;
        bool expected;
    };
    // For built kinds the subtype decides, not the kind alone: the midpoint of two points leaves
    // its parents in place, while the midpoint of a segment takes them along.
    const Case cases[] = {
        {KIND_BUILT_NUMBER, SUB_X_COORDINATE, false}, {KIND_BUILT_NUMBER, SUB_INSIDE_COUNTER, false},
        {KIND_BUILT_NUMBER, 94, true},                 {KIND_CELL_TEXT, 0, false},
        {KIND_ANGLE_MARK, 0, false},                   {KIND_TRACE, 0, false},
        {KIND_SEGMENT, 0, true},                       {KIND_BUILT_POINT, PT_MIDDLE_2P, false},
        {KIND_BUILT_POINT, PT_MIDDLE_SEGMENT, true},
    };
    for (const Case& c : cases) {
        // A zeroed, aligned buffer stands in for an object, with room for the header and the
        // largest data written below. It belongs to no list, so nothing has to be freed.
        alignas(16) unsigned char record[OBJ_HEADER_SIZE + sizeof(BuiltNumberData)] = {};
        FigObject* obj = reinterpret_cast<FigObject*>(record);
        obj->kind = c.kind;
        if (c.kind == KIND_BUILT_NUMBER)
            static_cast<BuiltNumberData*>(obj_kind_data(obj))->subtype = c.subtype;
        // A built point keeps its subtype right behind its coordinates, and it is written there by
        // offset. If that layout changes, this line has to follow.
        if (c.kind == KIND_BUILT_POINT)
            reinterpret_cast<int32_t*>(static_cast<char*>(obj_kind_data(obj)) + sizeof(Vec2))[0] = c.subtype;
        EXPECT_EQ(obj_delete_takes_parents(obj), c.expected) << "kind " << c.kind << " subtype " << c.subtype;
    }
}

}  // namespace

namespace {

TEST(KindTable, RangesAreSortedAndCoverEveryKindOnce)
{
    // The first kind that no range has covered so far. Each range must start exactly there and
    // moves it to its last kind plus one, so a gap, an overlap or a wrong order all fail the same
    // comparison.
    int32_t next = KIND_FIRST;
    for (const KindRange& r : kKindRanges) {
        EXPECT_EQ(r.first, next) << "gap or overlap before kind " << r.first;
        EXPECT_LE(r.first, r.last);
        next = r.last + 1;
    }
    EXPECT_EQ(next, KIND_LAST + 1);

    struct Row {
        int32_t kind;
        KindFamily family;
    };
    // The codes just outside the table, 0 and KIND_LAST + 1, must give FAM_NONE and not the
    // nearest family.
    const Row rows[] = {
        {KIND_FREE_POINT, FAM_POINT},  {KIND_AXIS, FAM_LINE},          {KIND_BUILT_VECTOR, FAM_VECTOR},
        {KIND_BUILT_ARC, FAM_CIRCLE},  {KIND_GRID, FAM_GRID},          {KIND_COORDSYS_3P, FAM_COORDSYS},
        {KIND_MACRO_ARC, FAM_CIRCLE},  {KIND_MACRO_NUMBER, FAM_NUMBER}, {KIND_SEQUENCE, FAM_SEQUENCE},
        {0, FAM_NONE},                 {KIND_LAST + 1, FAM_NONE},      {KIND_HOST_FIRST, FAM_HOST},
    };
    for (const Row& row : rows)
        EXPECT_EQ(kind_family(row.kind), row.family) << "kind " << row.kind;
}

TEST(KindTable, EachKindFindsItsFamilysRowOrNone)
{
    // Pointers are compared, so equality means that the two kinds share one row, not that their
    // rows merely have the same content.
    EXPECT_EQ(kind_ops(KIND_FREE_POINT), kind_ops(KIND_MACRO_POINT));
    EXPECT_EQ(kind_ops(KIND_SEGMENT), kind_ops(KIND_MACRO_LINE));
    EXPECT_NE(kind_ops(KIND_SEGMENT), kind_ops(KIND_VECTOR_2P));
    EXPECT_NE(kind_ops(KIND_GRID), kind_ops(KIND_COORDSYS_1P));
    EXPECT_NE(kind_ops(KIND_FREE_POINT), nullptr);
    EXPECT_NE(kind_ops(KIND_FREE_MEDIA), nullptr);
    EXPECT_EQ(kind_ops(KIND_FREE_MEDIA), kind_ops(KIND_MACRO_MEDIA));
    EXPECT_EQ(kind_ops(0), nullptr);
    EXPECT_EQ(kind_ops(-5), nullptr);
    EXPECT_EQ(kind_ops(KIND_LAST + 1), nullptr);
}

// A few rows of the per-kind traits: what a kind is told apart by when the
// kernel asks through the table instead of naming the kind.
TEST(KindTable, TraitsOfAFewKinds)
{
    // Bits named in neither column are left unchecked, so a kind can gain an unrelated trait
    // without breaking its row.
    struct Row {
        int32_t kind;
        uint32_t has;
        uint32_t lacks;
    };
    const Row rows[] = {
        {KIND_ACTION, TRAIT_DRIVEN | TRAIT_COPY_NOTHING, TRAIT_WIDGET | TRAIT_NUMBER_COPY},
        {KIND_BUILT_POINT, TRAIT_POINT | TRAIT_BUILT | TRAIT_STRETCHER | TRAIT_GEOMETRIC, TRAIT_NEVER_MERGED},
        {KIND_POINT_ON, TRAIT_POINT | TRAIT_STRETCHER | TRAIT_NEVER_MERGED, TRAIT_BUILT},
        {KIND_FREE_NUMBER, TRAIT_NO_COMPUTE | TRAIT_NUMBER_COPY, TRAIT_WIDGET | TRAIT_BUILT},
        {KIND_SLIDER, TRAIT_WIDGET | TRAIT_GEOMETRIC | TRAIT_NUMBER_COPY, TRAIT_NO_COMPUTE},
        {KIND_CELL_TEXT, TRAIT_TEXT | TRAIT_WIDGET | TRAIT_CELL | TRAIT_NOT_REUSED, TRAIT_GLUED},
        {KIND_LABEL, TRAIT_TEXT | TRAIT_GLUED, TRAIT_CELL | TRAIT_NOT_REUSED},
        {KIND_FREE_MEDIA, TRAIT_KEPT_IN_PAGE, TRAIT_WIDGET | TRAIT_ON_POINT},
        {KIND_MODEL3D_ON_POINT, TRAIT_ON_POINT, TRAIT_KEPT_IN_PAGE},
        {KIND_LOCUS, TRAIT_DRIVER_MAY_FAIL | TRAIT_GEOMETRIC, TRAIT_BUILT},
        {KIND_CONTAINER, TRAIT_COMPUTE_DEFINES | TRAIT_GEOMETRIC, TRAIT_COPY_NOTHING},
    };
    for (const Row& row : rows) {
        // Masking and comparing with the whole mask demands every listed bit; a plain non-zero
        // test would accept any one of them.
        EXPECT_EQ(obj_kind_traits(row.kind) & row.has, row.has) << "kind " << row.kind;
        EXPECT_EQ(obj_kind_traits(row.kind) & row.lacks, 0u) << "kind " << row.kind;
    }
}

// The entries that the kernel reaches above itself: graphs keep a sample
// chain and refine their crossings, loci keep a chain and their rough
// crossings.
TEST(KindTable, FamilyServicesReachTheFamiliesAboveTheKernel)
{
    ASSERT_NE(kFamilyServices.expression, nullptr);
    const SampledCurveServices* graph = kFamilyServices.sampled_curve[KIND_GRAPH];
    ASSERT_NE(graph, nullptr);
    EXPECT_NE(graph->refine_line_crossing, nullptr);
    EXPECT_NE(graph->refine_pair_crossing, nullptr);
    const SampledCurveServices* locus = kFamilyServices.sampled_curve[KIND_LOCUS];
    ASSERT_NE(locus, nullptr);
    EXPECT_NE(locus->sample_chain, nullptr);
    // A locus has a service entry but no refinement, so code using the table must check each
    // function pointer as well as the entry.
    EXPECT_EQ(locus->refine_line_crossing, nullptr);
    EXPECT_EQ(kFamilyServices.sampled_curve[KIND_MACRO_LOCUS], locus);
    EXPECT_EQ(kFamilyServices.sampled_curve[KIND_SEGMENT], nullptr);
    EXPECT_EQ(obj_sampled_curve(nullptr), nullptr);
}

// Counts calls of the stub below, to tell a computed answer from a default one. The test resets it
// before use.
int g_host_computed = 0;

int host_compute_defined(FigObject*)
{
    ++g_host_computed;
    return 1;
}

// A host kind is computed through the registered row's operation, as the
// row itself would compute it, and not once the row is gone or has none.
TEST_F(Dispatch, HostKindsComputeAsTheirRowDoes)
{
    FamilyOps ops = {};
    ops.compute = host_compute_defined;
    kind_register_host_family(&ops);
    FigObject* note = obj_new(OBJ_HEADER_SIZE + 64, list, KIND_HOST_FIRST, 0, nullptr);
    g_host_computed = 0;
    EXPECT_EQ(obj_compute_by_kind(note), 1);
    EXPECT_EQ(obj_compute_by_kind_row(note), 1);
    // One call came through each of the two routes, so both really reached the registered
    // operation.
    EXPECT_EQ(g_host_computed, 2);

    ops.compute = nullptr;
    kind_register_host_family(&ops);
    EXPECT_EQ(obj_compute_by_kind(note), 0) << "a row without a compute";
    // Also withdraws the registration, so the local row is not left in place when the test
    // returns.
    kind_register_host_family(nullptr);
    EXPECT_EQ(obj_compute_by_kind(note), 0) << "no row";
    // Still 2: the answers 0 above came without calling the stub.
    EXPECT_EQ(g_host_computed, 2);
}

// The kind table reaches the commonest computes past their kind test: each
// answers as its family's row does, defined or not, with the same bits;
// the computes called by name still refuse a missing object and one of
// another kind, which they leave untouched.
TEST_F(Dispatch, KindEntriesAnswerAsTheRowsComputes)
{
    FigObject* a = obj_create_freepoint(list, 0.0, 0.0);
    FigObject* b = obj_create_freepoint(list, 4.0, 1.0);
    FigObject* c = obj_create_freepoint(list, 1.0, 3.0);
    FigObject* side = obj_create_segment(list, a, b);
    FigObject* other = obj_create_segment(list, b, c);
    struct Case {
        const char* what;
        FigObject* obj;
        // The family's compute as called directly, which must agree with both dispatch routes.
        int (*by_name)(FigObject*);
    };
    const Case cases[] = {
        {"segment", side, obj_compute_line_by_points},
        {"line", obj_create_line2pts(list, a, c), obj_compute_line_by_points},
        {"ray", obj_create_ray2pts(list, c, b), obj_compute_line_by_points},
        {"bisector", obj_create_ln_perpbis_2p(list, a, b), obj_compute_built_line},
        {"midpoint", obj_create_pt_mid2pts(list, a, b), obj_compute_built_point},
        {"circle about a point", obj_create_circle2pts(list, a, b), obj_compute_circle_center_point},
        {"circle through three points", obj_create_circle3pts(list, a, b, c), obj_compute_circle_3pts},
        {"intersection point", obj_create_pointinter(list, side, other, nullptr), obj_compute_pointinter},
    };
    obj_list_recompute_all(list, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_NE(k.obj, nullptr);
        // Everything behind the header is compared byte by byte, so even a difference in the last
        // bit of a coordinate shows.
        const size_t size = k.obj->data_size - OBJ_HEADER_SIZE;
        std::vector<unsigned char> row(size), table(size);
        // Once with the points apart, once with b on a, where most are undefined.
        for (const Vec2 at : {Vec2{4.0, 1.0}, Vec2{0.0, 0.0}, Vec2{4.0, 1.0}}) {
            // The third position repeats the first, so an object that became undefined while b lay
            // on a must also agree on all routes after b has moved back.
            obj_set_free_point(&at, b, 0);
            obj_mark_changed(b);
            obj_list_recompute_all(list, nullptr);
            const int by_row = obj_compute_by_kind_row(k.obj);
            // Copied straight away, because the next compute writes its result into the same
            // storage.
            std::memcpy(row.data(), obj_kind_data(k.obj), size);
            const int by_table = obj_compute_by_kind(k.obj);
            std::memcpy(table.data(), obj_kind_data(k.obj), size);
            EXPECT_EQ(by_row, by_table);
            EXPECT_EQ(row, table);
            EXPECT_EQ(by_row, k.by_name(k.obj));
            // From the parents' coordinates, where the kind has that form:
            // the same answer and bits, or none for another count of parents.
            if (auto compute_at = kKindCompute.compute_at[k.obj->kind]) {
                // Unused entries stay null; a circle through three points fills all three.
                const Vec2* coords[3] = {};
                for (int32_t i = 0; i < k.obj->parent_count; ++i)
                    coords[i] = obj_point_coords(k.obj->parents[i]);
                // Overwrites the coordinates left by the earlier computes, so a compute_at that
                // wrote nothing could not pass on their result.
                std::memset(obj_kind_data(k.obj), 0x5a, sizeof(Vec2));
                EXPECT_EQ(compute_at(k.obj, coords, k.obj->parent_count), by_row);
                std::vector<unsigned char> direct(size);
                std::memcpy(direct.data(), obj_kind_data(k.obj), size);
                // The bytes are compared only for a defined result. When the object is undefined
                // the filler may still be there, and just the return value has to agree.
                if (by_row == 1) {
                    EXPECT_EQ(direct, row);
                }
                // Any other count than the kind's own is refused: a two-parent kind is offered 3
                // and a three-parent kind 2.
                EXPECT_EQ(compute_at(k.obj, coords, k.obj->parent_count == 2 ? 3 : 2), -1);
            }
        }
        EXPECT_EQ(0, k.by_name(nullptr));
        // c is a free point, a kind that none of the functions in the table computes, so each has
        // to refuse it and leave its data as it was.
        FigObject* wrong = c;
        std::vector<unsigned char> before(wrong->data_size - OBJ_HEADER_SIZE);
        std::memcpy(before.data(), obj_kind_data(wrong), before.size());
        EXPECT_EQ(0, k.by_name(wrong)) << "an object of another kind";
        EXPECT_EQ(0, std::memcmp(before.data(), obj_kind_data(wrong), before.size()));
    }
}

// A kind whose family has no row gets each dispatcher's absent answer.
TEST_F(Dispatch, AFamilyWithoutARowGivesTheAbsentAnswers)
{
    // The host's kinds without the host's row stand for a family not built.
    kind_register_host_family(nullptr);
    FigObject* note = obj_new(OBJ_HEADER_SIZE + 64, list, KIND_HOST_FIRST, 0, nullptr);
    FigObject* zone = obj_new(OBJ_HEADER_SIZE + 64, list, KIND_HOST_FIRST + 1, 0, nullptr);
    FigObject* polygon = obj_new(OBJ_HEADER_SIZE + 256, list, KIND_POLYGON, 0, nullptr);
    EXPECT_EQ(obj_compute_by_kind(note), 0) << "nothing computes it";
    EXPECT_EQ(obj_compute_by_kind(polygon), 0);
    // Defined as its family would leave it, so that the dispatchers ask
    // for the row.
    note->up_to_date = 1;
    note->defined = 1;

    PhaseLog log;
    // Without a row the object is treated as one that has no drawable form: the phases are still
    // bracketed by BEGIN and END and the call succeeds.
    EXPECT_EQ(obj_emit_geometry(note, &kRect, log_phase, &log), 1);
    EXPECT_EQ(log.phases, (std::vector<int32_t>{GEOM_BEGIN, GEOM_NONE, GEOM_END}));
    EXPECT_EQ(obj_parents_valid_by_kind(note), -1);
    EXPECT_EQ(obj_copy_data_by_kind(zone, note), 0);
    // Success, unlike the copy above: with no row there is nothing to free, so deleting such an
    // object can go on.
    EXPECT_EQ(obj_free_kind_data(note), 1);
    EXPECT_EQ(obj_meets_rect(note, &kRect, 0), 0);
    HitPart hit = {1, 2, 3};
    EXPECT_EQ(obj_hit_part(&kRect, note, &hit), 0);
    EXPECT_EQ(hit.part, 0);
    // Preset to 7 so that the clearing of the output on failure can be seen.
    int32_t first = 7, second = 7;
    EXPECT_EQ(obj_cell_location(zone, &first, &second), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(obj_handle_key(polygon, 14, nullptr), 0);
    EXPECT_FALSE(obj_label_is_released(note));
}

}  // namespace

namespace {

// Appending a segment keeps the pairs already held and grows past any
// capacity it is given, whatever the count it starts from.
TEST(GeometryAppend, KeepsPointsAndGrowsPastTheCapacity)
{
    struct Case {
        int32_t held;     // pairs already in the geometry
        bool doubling;    // a capacity is passed, starting at the count held
        int32_t appends;
    };
    const Case cases[] = {{0, false, 3}, {0, true, 20}, {1, true, 5}, {3, true, 40}, {1, false, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.held);
        ObjGeometry geom{};
        // Room for at least one pair even when none is held, so that the request is never for zero
        // bytes.
        geom.points = static_cast<double*>(mem_realloc(sizeof(double) * 2 * (c.held ? c.held : 1), nullptr));
        ASSERT_NE(nullptr, geom.points);
        // Negative values, which no appended segment uses, mark the pairs held before; they must
        // survive every reallocation.
        for (int32_t i = 0; i < c.held; ++i)
            geom.points[2 * i] = geom.points[2 * i + 1] = -1.0 - i;
        geom.point_count = c.held;
        // Starts equal to the pairs held, with no room to spare, so the first append already has
        // to grow the block. The cases without doubling pass null instead and keep no capacity
        // between calls.
        int32_t capacity = c.held;
        for (int32_t i = 0; i < c.appends; ++i) {
            const Vec2 a{double(i), 0.5}, b{double(i), 1.5};
            ASSERT_EQ(1, obj_geometry_append_segment(&geom, a, b, c.doubling ? &capacity : nullptr));
        }
        // Each append adds two points and one segment: 3 held pairs and 40 appends make 83 points.
        EXPECT_EQ(c.held + 2 * c.appends, geom.point_count);
        EXPECT_EQ(c.appends, geom.segment_count);
        for (int32_t i = 0; i < c.held; ++i)
            EXPECT_EQ(-1.0 - i, geom.points[2 * i + 1]);
        // Points at the last segment's four doubles: entry 0 is the x of its first end, entry 3
        // the y of its second.
        const double* last = geom.points + 2 * (geom.point_count - 2);
        EXPECT_EQ(double(c.appends - 1), last[0]);
        EXPECT_EQ(1.5, last[3]);
        mem_free(geom.points);
    }
    EXPECT_EQ(0, obj_geometry_append_segment(nullptr, Vec2{}, Vec2{}, nullptr));
}

// A geometry handed to a family a second time starts from no results: the
// points of the first filling are freed, not appended to.
TEST(QueryClear, EmptiesTheResultsAndKeepsTheHeader)
{
    // The shape and the unbounded flag describe the request and must survive; crossings, points,
    // counts and values are results and must go back to zero.
    ObjGeometry geom = {};
    geom.shape = 3;
    geom.unbounded = 1;
    geom.crossings.count = 2;
    geom.crossings.points[1] = {4.0, 5.0};
    geom.crossings.params[1] = 0.5;
    // Taken from the kernel's allocator because the clear frees it, so the test must not free it
    // again.
    geom.points = static_cast<double*>(mem_alloc_zeroed(4 * sizeof(double)));
    geom.point_count = 2;
    geom.segment_count = 1;
    geom.values[7] = 9.0;
    // The same pointer comes back, so the call can stand directly in an argument list; null passes
    // through as null.
    ASSERT_EQ(obj_query_clear(&geom), &geom);
    EXPECT_EQ(geom.shape, 3);
    EXPECT_EQ(geom.unbounded, 1);
    EXPECT_EQ(geom.crossings.count, 0);
    EXPECT_EQ(geom.crossings.points[1].x, 0.0);
    EXPECT_EQ(geom.crossings.params[1], 0.0);
    EXPECT_EQ(geom.points, nullptr);
    EXPECT_EQ(geom.point_count, 0);
    EXPECT_EQ(geom.segment_count, 0);
    EXPECT_EQ(geom.values[7], 0.0);
    EXPECT_EQ(obj_query_clear(nullptr), nullptr);
}

}  // namespace
