// Macros whose results are media, models, traces, nets and facets: each
// result becomes an instance of its family's instance kind that stands
// where the same construction built directly stands, and follows its input.
#include "macro_fixture.h"

#include "kernel/kinds/facet.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/trace.h"
#include "kernel/polygon_constructors.h"

namespace {

class MacroInstanceKinds : public MacroTest {
protected:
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
             double depth = 0;
             EXPECT_EQ(obj_get_model3_corners(m, q, &depth), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FigObject* p = point(0, 0);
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
        ASSERT_EQ(obj_recompute(inst), 1);
        ASSERT_TRUE(inst->defined);
        FigObject* direct = c.build(list, q);
        ASSERT_EQ(obj_recompute(direct), 1);
        Vec2 mine[4], theirs[4];
        c.corners(inst, mine);
        c.corners(direct, theirs);
        expect_same_quad(mine, theirs, "as built");
        move(q, 5, 1);
        obj_recompute(inst);
        obj_recompute(direct);
        c.corners(inst, mine);
        c.corners(direct, theirs);
        expect_same_quad(mine, theirs, "after a move");
    }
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
    ASSERT_EQ(obj_get_trace_capacity(inst, &capacity), 1);
    EXPECT_EQ(capacity, 3);
    EXPECT_EQ(obj_trace_sample_count(inst), 0) << "nothing of the recorded trace's samples";
    obj_recompute(inst);
    for (double y : {3.0, 4.0, 5.0, 6.0}) {
        move(q, -2, y);
        obj_recompute(inst);
    }
    ASSERT_EQ(obj_trace_sample_count(inst), 3) << "the ring keeps the newest";
    const double expected[] = {3.0, 3.5, 4.0};
    for (int32_t age = 0; age < 3; ++age) {
        ASSERT_EQ(obj_trace_load(inst, age), 1);
        const Vec2 sample = at(obj_trace_template(inst));
        EXPECT_NEAR(sample.x, 0.0, 1e-9) << age;
        EXPECT_NEAR(sample.y, expected[age], 1e-9) << age;
    }
}

}  // namespace
