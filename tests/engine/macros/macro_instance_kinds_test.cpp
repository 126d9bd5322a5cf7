// Macros whose results are media, models, traces, nets and facets: each
// result becomes an instance of its family's instance kind that stands
// where the same construction built directly stands, and follows its input.
#include "macro_fixture.h"

#include <algorithm>

#include "kernel/kinds/facet.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/trace.h"
#include "kernel/kinds/prism.h"
#include "kernel/polygon_constructors.h"

namespace {

// The tests share one method: build the construction directly on the new inputs, apply the macro
// to the same inputs, and compare the two. No expected coordinates have to be worked out by hand
// for media, models or facets.
class MacroInstanceKinds : public MacroTest {
protected:
    // The figure text reads back into the same text.
    void expect_round_trip()
    {
        // A failed ASSERT in this helper leaves only the helper, not the test that called it. The
        // second list starts empty, so the macro and its instances must come entirely from the
        // text.
        const std::string text = text_of(list);
        ObjectList* again = scratch_list();
        ASSERT_EQ(read_into(again, text), 1);
        EXPECT_EQ(text_of(again), text);
    }
    // Corners are compared index by index, so a quad with the right outline but a different
    // starting corner or direction fails.
    static void expect_same_quad(const Vec2* a, const Vec2* b, const char* what)
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a[i].x, b[i].x, 1e-9) << what << " corner " << i;
            EXPECT_NEAR(a[i].y, b[i].y, 1e-9) << what << " corner " << i;
        }
    }
};

TEST_F(MacroInstanceKinds, MediaAndModelsOnAPointFollowTheNewPoint)
{
    using Build = FigObject* (*)(ObjectList*, FigObject*);
    using Corners = void (*)(FigObject*, Vec2*);
    // The lambdas in the table capture nothing, which is why they convert to these plain function
    // pointers. build is used both for the object to be recorded and for the direct counterpart,
    // so size and file are the same in both.
    struct Case {
        const char* what;
        int32_t kind;
        Build build;
        Corners corners;
    };
    const Case cases[] = {
        {"picture", KIND_MACRO_MEDIA,
         [](ObjectList* l, FigObject* p) {
             FigObject* m = obj_create_attachedmedia(l, p);
             EXPECT_EQ(obj_set_media_size(m, 2.0, 1.0), 1);
             EXPECT_EQ(obj_set_media_file(m, "pic.png"), 1);
             obj_mark_changed(m);
             return m;
         },
         [](FigObject* m, Vec2* q) { EXPECT_EQ(obj_get_media_corners(m, q), 1); }},
        {"model", KIND_MACRO_MODEL3D,
         [](ObjectList* l, FigObject* p) {
             FigObject* m = obj_create_attachedmodel3(l, p);
             EXPECT_EQ(obj_set_model3_size(m, 2.0, 1.5), 1);
             EXPECT_EQ(obj_set_model3_depth(m, 0.5), 1);
             EXPECT_EQ(obj_set_model3_file(m, "box.3ds"), 1);
             obj_mark_changed(m);
             return m;
         },
         [](FigObject* m, Vec2* q) {
             // The getter also delivers a depth, which is taken here but not compared; the check
             // covers the four corners.
             double depth = 0;
             EXPECT_EQ(obj_get_model3_corners(m, q, &depth), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigObject* p = point(0, 0);
        // The size is set on the recorded object only, never on the instance, so the corners can
        // agree only if the instance takes it over from the template.
        FigObject* result = c.build(list, p);
        ASSERT_NE(result, nullptr);
        FigObject* macro = record({p}, {result});
        ASSERT_NE(macro, nullptr);
        FigObject* q = point(3, -2);
        Placed placed;
        ASSERT_EQ(apply_placed(macro, {q}, &placed), 1);
        ASSERT_EQ(placed.objects.size(), 1u);
        FigObject* inst = placed.objects[0];
        EXPECT_EQ(inst->kind, c.kind);
        // Both objects are recomputed by hand before their corners are read, here and again after
        // the move, so that up-to-date positions are compared.
        ASSERT_EQ(obj_recompute(inst), 1);
        ASSERT_TRUE(inst->defined);
        FigObject* direct = c.build(list, q);
        ASSERT_EQ(obj_recompute(direct), 1);
        Vec2 mine[4], theirs[4];
        c.corners(inst, mine);
        c.corners(direct, theirs);
        expect_same_quad(mine, theirs, "as built");
        // Instance and direct object both hang on q, so one move from (3, -2) to (5, 1) must carry
        // both by the same amount.
        move(q, 5, 1);
        obj_recompute(inst);
        obj_recompute(direct);
        c.corners(inst, mine);
        c.corners(direct, theirs);
        expect_same_quad(mine, theirs, "after a move");
    }
    // Called once after the loop, when the list holds the picture and the model together with
    // their macros, instances and direct counterparts.
    expect_round_trip();
}

// A traced result records what its own input does, from an empty ring of
// the template's capacity: one sample of the midpoint per move of the input.
TEST_F(MacroInstanceKinds, TracedResultRecordsItsOwnInput)
{
    FigObject* p = point(0, 0);
    FigObject* a = point(4, 0);
    FigObject* trace = obj_create_trace(list, obj_create_pt_mid2pts(list, p, a), nullptr);
    ASSERT_NE(trace, nullptr);
    ASSERT_EQ(obj_set_trace_capacity(trace, 3), 1);
    // These moves put samples into the trace before it is recorded. Otherwise the zero count
    // expected of the instance further down would hold trivially.
    for (double x : {1.0, 2.0}) {
        move(p, x, 1);
        obj_recompute(trace);
    }
    ASSERT_GT(obj_trace_sample_count(trace), 0);
    FigObject* macro = record({p, a}, {trace});
    ASSERT_NE(macro, nullptr);

    FigObject* q = point(-2, 2);
    FigObject* b = point(2, 2);
    Placed placed;
    ASSERT_EQ(apply_placed(macro, {q, b}, &placed), 1);
    FigObject* inst = placed.objects[0];
    EXPECT_EQ(inst->kind, KIND_MACRO_TRACE);
    int32_t capacity = 0;
    // The capacity is carried over from the recorded trace while its samples are not.
    ASSERT_EQ(obj_get_trace_capacity(inst, &capacity), 1);
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ(obj_trace_sample_count(inst), 0) << "nothing of the recorded trace's samples";
    obj_recompute(inst);
    // With b at (2, 2), moving q to (-2, y) puts the midpoint at (0, (y + 2) / 2), giving 2.5, 3,
    // 3.5 and 4. Only three fit the ring, so 2.5 is pushed out.
    for (double y : {3.0, 4.0, 5.0, 6.0}) {
        move(q, -2, y);
        obj_recompute(inst);
    }
    ASSERT_EQ(obj_trace_sample_count(inst), 3) << "the ring keeps the newest";
    // Age 0 is the oldest sample still kept, so the values rise with the age index.
    const double expected[] = {3.0, 3.5, 4.0};
    for (int32_t age = 0; age < 3; ++age) {
        // Loading puts the stored sample into the object that obj_trace_template returns, which
        // can then be read like an ordinary point. Each load replaces the previous one, so the
        // position is read before the next turn.
        ASSERT_EQ(obj_trace_load(inst, age), 1);
        const Vec2 sample = at(obj_trace_template(inst));
        EXPECT_NEAR(sample.x, 0.0, 1e-9) << age;
        EXPECT_NEAR(sample.y, expected[age], 1e-9) << age;
    }
    expect_round_trip();
}

// A face of a prism built on the inputs: the instance's face lies where
// the same face of the prism built directly lies.
TEST_F(MacroInstanceKinds, FacetOfASolidStandsWhereTheDirectFacetStands)
{
    // Builds the chain polygon, prism, face 0. Using one helper for the recorded and the direct
    // facet guarantees that both name the same face.
    auto facet_of = [this](FigObject* a, FigObject* b, FigObject* c, FigObject* n) {
        FigObject* corners[] = {a, b, c};
        return obj_create_facet_polyhedron(list, obj_create_prism_pg_nb(list, obj_create_polygon(list, 3, corners), n),
                                           0);
    };
    // The getter allocates the corner array for the caller, so it is copied into a vector before
    // being freed. The count is what bounds the copy.
    auto corners_of = [](FigObject* facet) {
        Vec3* corners = nullptr;
        Vec3 normal = {};
        int32_t count = 0, convex = 0;
        EXPECT_EQ(obj_get_facet_corners(facet, &corners, &normal, &count, &convex), 1);
        std::vector<Vec3> out(corners, corners + count);
        mem_free(corners);
        return out;
    };
    FigObject* a = point(0, 0);
    FigObject* b = point(3, 0);
    FigObject* c = point(0, 2);
    FigObject* n = number(2);
    FigObject* facet = facet_of(a, b, c, n);
    ASSERT_NE(facet, nullptr);
    // The polygon and the prism are not listed as inputs or results. They lie between the two and
    // are replayed as part of the construction.
    FigObject* macro = record({a, b, c, n}, {facet});
    ASSERT_NE(macro, nullptr);
    FigObject* a2 = point(1, 1);
    FigObject* b2 = point(5, 2);
    FigObject* c2 = point(2, 4);
    FigObject* n2 = number(1.5);
    Placed placed;
    ASSERT_EQ(apply_placed(macro, {a2, b2, c2, n2}, &placed), 1);
    FigObject* inst = placed.objects[0];
    EXPECT_EQ(inst->kind, KIND_MACRO_FACET);
    ASSERT_EQ(obj_recompute(inst), 1);
    FigObject* direct = facet_of(a2, b2, c2, n2);
    ASSERT_EQ(obj_recompute(direct), 1);
    const std::vector<Vec3> mine = corners_of(inst), theirs = corners_of(direct);
    // The sizes must agree before the loop indexes both vectors, and the minimum of three keeps
    // two empty facets from passing as equal.
    ASSERT_EQ(mine.size(), theirs.size());
    ASSERT_GE(mine.size(), 3u);
    for (size_t i = 0; i < mine.size(); ++i) {
        EXPECT_NEAR(mine[i].x, theirs[i].x, 1e-9) << i;
        EXPECT_NEAR(mine[i].y, theirs[i].y, 1e-9) << i;
        EXPECT_NEAR(mine[i].z, theirs[i].z, 1e-9) << i;
    }
    expect_round_trip();
}

// A net has no parents, so only a stored macro names one as its result;
// its instance is a net of the same faces.
TEST_F(MacroInstanceKinds, StoredMacroWithANetResultGivesANetInstance)
{
    // The construction is made in a list of its own and only its text crosses over, so the macro
    // is tested purely from the stored form.
    ObjectList* inner = scratch_list();
    // The point and the net have to be the first two objects made, because the index arrays below
    // name serials 1 and 2. The corners and the triangle follow them.
    obj_create_freepoint(inner, 0, 0);
    FigObject* net = obj_create_freenet(inner);
    FigObject* corners[] = {obj_create_freepoint(inner, 0, 0), obj_create_freepoint(inner, 2, 0),
                            obj_create_freepoint(inner, 0, 2)};
    FigObject* triangle = obj_create_polygon(inner, 3, corners);
    int32_t id = 0;
    ASSERT_EQ(obj_net_add_face(net, triangle, &id), 1);
    std::string text = text_of(inner);
    // Drops carriage returns so the stored text has bare newlines. std::remove only moves the kept
    // characters forward; erase then cuts off the leftover tail.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const int32_t in[] = {1}, out[] = {2};
    FigObject* macro = obj_create_macro(list, text.c_str(), 1, in, 1, out);
    ASSERT_NE(macro, nullptr) << text;
    Placed placed;
    // Nothing in the net is built on the input point, so placing it at (5, 5) leaves the net's
    // size as recorded.
    ASSERT_EQ(apply_placed(macro, {point(5, 5)}, &placed), 1);
    FigObject* inst = placed.objects[0];
    EXPECT_EQ(inst->kind, KIND_MACRO_NET);
    ASSERT_EQ(obj_recompute(inst), 1);
    int32_t faces = 0;
    ASSERT_EQ(obj_net_face_count(inst, &faces), 1);
    EXPECT_EQ(faces, 1);
    double area = 0;
    ASSERT_EQ(obj_net_area(inst, &area), 1);
    // The one face is the triangle (0, 0), (2, 0), (0, 2), with area 2 * 2 / 2 = 2.
    EXPECT_NEAR(area, 2.0, 1e-9);
    expect_round_trip();
}

}  // namespace
