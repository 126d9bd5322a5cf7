// Points on loci: their parameter through moves of the construction, the
// pointer's drag and the animation; curves crossing a locus; the
// constructors' rules and the images of loci.
#include <cmath>
#include <memory>

#include "curves_fixture.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "engine/drag/drag_fixture.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/point.h"
#include "kernel/object_state.h"
#include "kernel/polygon_constructors.h"
#include "tools/animated_objects.h"
#include "support/blank_document.h"

namespace {

// The distance from the point to the drawn polyline of the locus.
double off_locus(FigObject* locus, Vec2 p)
{
    // The answer comes back through the out parameter, and the return code says whether there was
    // one. The starting -1 lies below the callers' upper bounds, so it is the expectation on the
    // code that reports a failed query.
    double d = -1.0;
    EXPECT_EQ(obj_distance(locus, p, &d), 1);
    return d;
}

// Shared by the tests that need a ready locus, and extended by the crossing cases. The objects
// stay in fields so that a test can move the centre or add further points to the circle after
// build().
class PointOnLocus : public CurvesTest {
protected:
    // The midpoint of (4, 0) and a point on the circle of radius 2 about
    // the origin: the circle of radius 1 about (2, 0).
    void build()
    {
        // The centre is kept because moving it alone reshapes everything: the circle still passes
        // through (2, 0), so both its position and its radius change, and the locus follows.
        centre = pt(0, 0);
        c = obj_create_circle2pts(list, centre, pt(2, 0));
        d = obj_create_pointon(list, c);
        // With d at (2 cos t, 2 sin t) the midpoint is (2 + cos t, sin t), which gives the circle
        // of radius 1 that the tests use as closed form.
        m = obj_create_pt_mid2pts(list, pt(4, 0), d);
        // The traced point comes first and the driver second; the driver must be a point on an
        // object and the traced point must depend on it.
        locus = obj_create_locus(list, m, d);
        // ASSERT_EQ returns from the enclosing function, so build() has to be void, and a failure
        // here leaves build() but not the test that called it.
        ASSERT_EQ(obj_is_defined(locus), 1);
    }
    FigObject *centre = nullptr, *c = nullptr, *d = nullptr, *m = nullptr, *locus = nullptr;
};

TEST_F(PointOnLocus, KeepsItsParameterWhileTheConstructionMoves)
{
    build();
    FigObject* p = obj_create_pointon(list, locus);
    // Setting the parameter is followed by obj_mark_changed here and in the other tests, before
    // the position is read.
    ASSERT_EQ(obj_point_on_set_parameter(p, 1.0), 1);
    obj_mark_changed(p);
    // Independently: the midpoint of (4, 0) and the circle's point at the
    // same parameter.
    FigObject* twin = obj_create_pointon(list, c);
    ASSERT_EQ(obj_point_on_set_parameter(twin, 1.0), 1);
    obj_mark_changed(twin);
    // The first position is the starting one and gives a baseline. The other two also change the
    // radius: with the centre at (1, 1) the circle has radius √2, so the expected point is taken
    // from the twin and not from a fixed formula.
    for (Vec2 moved : {Vec2{0, 0}, Vec2{1, 1}, Vec2{-0.5, 2}}) {
        obj_move_point_to(centre, moved.x, moved.y);
        ASSERT_EQ(obj_is_defined(p), 1);
        double t = 0.0;
        ASSERT_EQ(obj_point_on_get_parameter(&t, p), 1);
        // Compared exactly, since the parameter must be kept as it is and not be recovered from
        // the moved position, which would bring rounding.
        EXPECT_EQ(t, 1.0);
        const Vec2 expected{(4 + at(twin).x) / 2, at(twin).y / 2};
        // The point lies on a polyline that approximates the curve, hence 0.01 against the true
        // midpoint, while the distance to the polyline itself is held to 1e-9.
        EXPECT_NEAR(at(p).x, expected.x, 0.01);
        EXPECT_NEAR(at(p).y, expected.y, 0.01);
        EXPECT_LT(off_locus(locus, at(p)), 1e-9);
    }
}

TEST_F(PointOnLocus, FromAPositionProjectsOnTheLocus)
{
    build();
    FigObject* p = obj_create_pointon(list, locus);
    // The target is straight above the centre (2, 0), so the nearest point of the circle is its
    // top, (2, 1). Near the top a small slip along the curve shifts x far more than y, which is
    // why x gets the wider tolerance.
    Vec2 target{2.0, 2.0};
    ASSERT_EQ(obj_point_on_from_position(p, &target, 0), 1);
    obj_mark_changed(p);
    Vec2 q = at(p);
    EXPECT_NEAR(q.x, 2.0, 0.02);
    EXPECT_NEAR(q.y, 1.0, 0.01);
}

// Curves crossing a locus: each solution on both objects, for a line, a
// circle, a polygon, a conic and another locus.
struct CrossingCase {
    const char* name;
    // Builds the second object in the given list, using the running fixture for its points and
    // circles.
    FigObject* (*other)(CurvesTest* t, ObjectList* list);
    // Is zero where p lies on the second object and grows as p leaves it; it need not be a true
    // distance.
    double (*off)(Vec2 p);
};

class LocusCrossings : public PointOnLocus, public ::testing::WithParamInterface<CrossingCase> {
public:
    // The lambdas in the table are not members of the fixture, so they reach its pt and circle
    // through these public forwarders.
    FigObject* make_pt(double x, double y) { return pt(x, y); }
    FigObject* make_circle(double x, double y, double r) { return circle(x, y, r); }
};

// The lambdas capture nothing, which lets them convert to the plain function pointers of
// CrossingCase. Each object is placed so that it really cuts the circle of radius 1 about (2, 0).
const CrossingCase kCrossings[] = {
    {"line",
     [](CurvesTest* t, ObjectList* l) {
         // The downcast holds because the one test that calls these functions passes its own
         // LocusCrossings object. The line x = 2.2 cuts the circle at y = ±√(1 − 0.04), about
         // ±0.98.
         auto* s = static_cast<LocusCrossings*>(t);
         return obj_create_line2pts(l, s->make_pt(2.2, -3), s->make_pt(2.2, 3));
     },
     [](Vec2 p) { return std::fabs(p.x - 2.2); }},
    {"circle", [](CurvesTest* t, ObjectList*) { return static_cast<LocusCrossings*>(t)->make_circle(3, 0, 1); },
     [](Vec2 p) { return std::fabs(std::hypot(p.x - 3, p.y) - 1); }},
    {"polygon",
     [](CurvesTest* t, ObjectList* l) {
         auto* s = static_cast<LocusCrossings*>(t);
         // Only the vertical sides can meet the locus, at y of about ±0.87, because the horizontal
         // ones lie at y = ±2, outside the circle. The check therefore measures the distance to x
         // = 1.5 and x = 2.5 alone.
         FigObject* v[4] = {s->make_pt(1.5, -2), s->make_pt(2.5, -2), s->make_pt(2.5, 2), s->make_pt(1.5, 2)};
         return obj_create_polygon(l, 4, v);
     },
     [](Vec2 p) { return std::fmin(std::fabs(p.x - 1.5), std::fabs(p.x - 2.5)); }},
    {"conic",
     [](CurvesTest* t, ObjectList* l) {
         auto* s = static_cast<LocusCrossings*>(t);
         // The ellipse (x − 2)²/4 + y²/0.25 = 1.
         FigObject* p[5] = {s->make_pt(4, 0), s->make_pt(2, 0.5), s->make_pt(0, 0), s->make_pt(2, -0.5),
                            s->make_pt(2 + std::sqrt(2.0), std::sqrt(0.125))};
         // The fifth point satisfies the equation as 2/4 + 0.125/0.25 = 1. The crossings lie at
         // about (2 ± 0.89, ±0.45), where the equation's gradient is about 3.6, so dividing the
         // residual by 4 makes it roughly a distance.
         return obj_create_conic5pts(l, p);
     },
     [](Vec2 p) { return std::fabs((p.x - 2) * (p.x - 2) / 4 + p.y * p.y / 0.25 - 1) / 4; }},
    {"locus",
     [](CurvesTest* t, ObjectList* l) {
         auto* s = static_cast<LocusCrossings*>(t);
         // A separate circle and driver make the second locus independent of the first. Its
         // midpoints with (5, 0) form the circle of radius 1 about (2.5, 0), which crosses the
         // first at x = 2.25.
         FigObject* d2 = obj_create_pointon(l, s->make_circle(0, 0, 2));
         return obj_create_locus(l, obj_create_pt_mid2pts(l, s->make_pt(5, 0), d2), d2);
     },
     [](Vec2 p) { return std::fabs(std::hypot(p.x - 2.5, p.y) - 1); }},
};

TEST_P(LocusCrossings, EachSolutionLiesOnBothObjects)
{
    build();
    FigObject* other = GetParam().other(this, list);
    ASSERT_NE(other, nullptr);
    int found = 0;
    // One set of hints serves all cases, so a hint may be far from a given case's crossings. A
    // null or undefined result is skipped, not failed.
    for (Vec2 near : {Vec2{2.2, 1}, Vec2{2.2, -1}, Vec2{2.5, 0.9}, Vec2{2.5, -0.9}, Vec2{1.5, 0.5}}) {
        FigObject* x = obj_create_pointinter(list, locus, other, &near);
        if (!x || !obj_is_defined(x))
            continue;
        ++found;
        const Vec2 q = at(x);
        EXPECT_LT(off_locus(locus, q), 1e-9) << q.x << "," << q.y;
        EXPECT_NEAR(std::hypot(q.x - 2, q.y), 1.0, 0.01) << q.x << "," << q.y;
        EXPECT_LT(GetParam().off(q), 0.01) << q.x << "," << q.y;
    }
    // Without this a case in which no hint gave a solution would pass with nothing checked. It
    // counts successful hints, not distinct crossings.
    EXPECT_GE(found, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LocusCrossings, ::testing::ValuesIn(kCrossings),
                         [](const ::testing::TestParamInfo<CrossingCase>& info) { return info.param.name; });

TEST(LocusConstructors, RefuseUnrelatedPointsAndFindTheSameLocus)
{
    // There is no fixture here, so the test creates its own list and frees it at the end.
    ObjectList* list = obj_list_new();
    FigObject* c = obj_create_circle2pts(list, obj_create_freepoint(list, 0, 0), obj_create_freepoint(list, 2, 0));
    FigObject* d = obj_create_pointon(list, c);
    FigObject* m = obj_create_pt_mid2pts(list, obj_create_freepoint(list, 4, 0), d);
    FigObject* free = obj_create_freepoint(list, 7, 7);
    FigObject* locus = obj_create_locus(list, m, d);
    ASSERT_NE(locus, nullptr);
    // Asking again with the same arguments must return the existing object, not a second one; the
    // dilated image below is held to the same rule.
    EXPECT_EQ(obj_create_locus(list, m, d), locus);
    EXPECT_EQ(obj_create_locus(list, free, d), nullptr) << "the traced point must depend on the driver";
    EXPECT_EQ(obj_create_locus(list, m, free), nullptr) << "the driver must be a point on an object";
    // A driver cannot be its own traced point.
    EXPECT_EQ(obj_create_locus(list, d, d), nullptr);
    // A missing angle makes the constructor return null.
    EXPECT_EQ(obj_create_lc_rotate(list, locus, free, nullptr), nullptr);
    FigObject* half = obj_create_freenumber(list, 0.5);
    FigObject* image = obj_create_lc_dilate(list, locus, free, half);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(obj_create_lc_dilate(list, locus, free, half), image);
    obj_list_free(&list);
}

TEST_F(PointOnLocus, NeutralImagesEqualTheSourceAndTheOthersMoveIt)
{
    build();
    FigObject* o = pt(0, 0);
    // Angle 0, factor 1, two coincident points and a zero vector: each leaves the curve in place.
    FigObject* images[] = {obj_create_lc_rotate(list, locus, o, number(0)),
                           obj_create_lc_dilate(list, locus, o, number(1)),
                           obj_create_lc_transl_2p(list, locus, o, o == nullptr ? nullptr : pt(0, 0)),
                           obj_create_lc_transl_v(list, locus, obj_create_vector2pts(list, o, pt(0, 0)))};
    for (FigObject* image : images) {
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(obj_is_defined(image), 1);
        const LocusSample* a = obj_locus_samples(locus);
        const LocusSample* b = obj_locus_samples(image);
        // Both chains are walked in step and compared exactly, since a neutral transformation must
        // not even round the samples.
        for (; a && b; a = a->next, b = b->next) {
            EXPECT_EQ(a->t, b->t);
            EXPECT_EQ(a->point.x, b->point.x);
            EXPECT_EQ(a->point.y, b->point.y);
        }
        // The loop stops at the shorter chain, so both must have ended together for the images to
        // have the same number of samples.
        EXPECT_TRUE(!a && !b);
    }
    // Each transformation against its closed form on the circle of radius 1
    // about (2, 0).
    struct Moved {
        // The expected centre is the image of (2, 0): half a turn about (1, 1) gives (0, 2), and
        // 90, taken in degrees, also gives (0, 2). The factor -2 sends it to (-4, 0) and doubles
        // the radius, which stays positive.
        FigObject* image;
        Vec2 centre;
        double radius;
    } moved[] = {
        {obj_create_lc_ctrsym(list, locus, pt(1, 1)), {0, 2}, 1},
        {obj_create_lc_axisym(list, locus, obj_create_line2pts(list, pt(0, 0), pt(0, 1))), {-2, 0}, 1},
        {obj_create_lc_transl_2p(list, locus, pt(0, 0), pt(1, 2)), {3, 2}, 1},
        {obj_create_lc_rotate(list, locus, pt(0, 0), number(90)), {0, 2}, 1},
        {obj_create_lc_dilate(list, locus, pt(0, 0), number(-2)), {-4, 0}, 2},
    };
    for (const Moved& x : moved) {
        ASSERT_NE(x.image, nullptr);
        ASSERT_EQ(obj_is_defined(x.image), 1);
        // The tolerance is relative, so the dilated image is allowed 0.04 and the others 0.02. The
        // returned count is checked afterwards so that an image with hardly anything to draw
        // cannot pass.
        int pairs = for_each_drawable_point(x.image, [&](Vec2 p, double) {
            EXPECT_NEAR(std::hypot(p.x - x.centre.x, p.y - x.centre.y), x.radius, 0.02 * x.radius);
        });
        EXPECT_GT(pairs, 8);
    }
}

// ---- Through the document: the pointer's drag and the animation ------------------------------

class LocusInDocument : public DragDocument {};

TEST_F(LocusInDocument, DraggedPointStaysOnTheLocus)
{
    FigObject* c = place(obj_create_circle2pts(fig->objects, point(0, 0), point(2, 0)));
    FigObject* d = place(obj_create_pointon(fig->objects, c));
    FigObject* m = place(obj_create_pt_mid2pts(fig->objects, point(4, 0), d));
    FigObject* locus = place(obj_create_locus(fig->objects, m, d));
    FigObject* p = place(obj_create_pointon(fig->objects, locus));
    ASSERT_EQ(obj_point_on_set_parameter(p, 0.5), 1);
    obj_mark_changed(p);
    settle();
    const Vec2 start = position(p);
    // Neither target lies on the locus. The circle's nearest point to the last one is about (1.45,
    // 0.83), some 1.5 from the start near (2.88, 0.48), so a move of 0.5 is easily exceeded.
    drag({pixel_of(p), pixel_of(Vec2{2.5, 1.5}), pixel_of(Vec2{1.0, 1.5})});
    const Vec2 end = position(p);
    EXPECT_GT(std::hypot(end.x - start.x, end.y - start.y), 0.5);
    EXPECT_LT(off_locus(locus, end), 1e-9);
    EXPECT_NEAR(std::hypot(end.x - 2, end.y), 1.0, 0.01);
}

struct DocDeleter {
    // Lets unique_ptr release the document also when a failed ASSERT leaves the test early.
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};

TEST(LocusAnimation, TickMovesTheAnimatedPointAlongTheLocus)
{
    std::unique_ptr<DocRecord, DocDeleter> doc(doc_create_blank(DOC_PROFILE_CREATOR));
    ASSERT_NE(doc, nullptr);
    // The page and the layer must exist before they can be joined, and the page's layers are
    // applied before the figure's active layer is read for placing objects.
    ASSERT_EQ(doc_append_page(doc.get()), 1);
    ASSERT_EQ(doc_add_layer(doc.get(), 0, 0), 1);
    ASSERT_TRUE(page_append_layer(doc.get(), doc_layer_at(doc.get(), 1), 0x7));
    ASSERT_EQ(page_set_current_layer(doc.get(), 1), 1);
    ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
    Figure* fig = doc->figure;
    int32_t layer = 0;
    ASSERT_EQ(fig_get_active_layer(fig, &layer), 1);
    // Gives an object the active layer and registers it with the figure. Nested calls place the
    // parents before the object built on them.
    auto placed = [&](FigObject* obj) {
        obj_add_layer(obj, layer);
        fig_register_object(obj, fig);
        return obj;
    };
    ObjectList* list = fig->objects;
    FigObject* c = placed(obj_create_circle2pts(list, placed(obj_create_freepoint(list, 0, 0)),
                                                placed(obj_create_freepoint(list, 2, 0))));
    FigObject* d = placed(obj_create_pointon(list, c));
    FigObject* m = placed(obj_create_pt_mid2pts(list, placed(obj_create_freepoint(list, 4, 0)), d));
    FigObject* locus = placed(obj_create_locus(list, m, d));
    FigObject* p = placed(obj_create_pointon(list, locus));
    ASSERT_EQ(obj_point_on_set_parameter(p, 0.5), 1);
    obj_mark_changed(p);
    AnimationRecord r = {2.0, 0, 0.0, 0, 0};
    ASSERT_EQ(fig_set_object_animation(fig, &r, p), 1);
    ASSERT_EQ(fig_set_object_animated(fig, p, 1), 1);
    fig->animation_state = ANIMATION_STARTING;
    int32_t fast = 0;
    double t0 = 0.0, t1 = 0.0;
    ASSERT_EQ(obj_point_on_get_parameter(&t0, p), 1);
    // The parameter is compared only after both ticks, so the test does not depend on which of
    // them first moves the point.
    doc_tick(doc.get(), 1000.0, &fast);
    doc_tick(doc.get(), 1500.0, &fast);
    ASSERT_EQ(obj_point_on_get_parameter(&t1, p), 1);
    // Only a change is required, not its size or direction; the checks below make sure the point
    // is still on the curve.
    EXPECT_NE(t1, t0);
    Vec2 q{};
    ASSERT_EQ(obj_get_point(p, &q), 1);
    EXPECT_LT(off_locus(locus, q), 1e-9);
    EXPECT_NEAR(std::hypot(q.x - 2, q.y), 1.0, 0.01);
}

}  // namespace

namespace {

// Shaking a point on a conic or a locus moves it along the curve.
TEST_F(PointOnLocus, ShakenPointsOnConicsAndLociStayOnThem)
{
    build();
    FigObject* five[5] = {pt(2, 0), pt(0, 1), pt(-2, 0), pt(0, -1), pt(std::sqrt(2.0), std::sqrt(0.5))};
    FigObject* ellipse = obj_create_conic5pts(list, five);
    FigObject* on_conic = obj_create_pointon(list, ellipse);
    FigObject* on_locus = obj_create_pointon(list, locus);
    ASSERT_EQ(obj_point_on_set_parameter(on_locus, 2.0), 1);
    obj_mark_changed(on_locus);
    for (FigObject* p : {on_conic, on_locus}) {
        ASSERT_EQ(obj_is_defined(p), 1);
        // Copied before the call, because the jitter moves the point itself.
        const Vec2 before = at(p);
        JitterRequest request{0.2, 0, 0};
        ASSERT_EQ(obj_jitter_point(p, &request), 1);
        EXPECT_EQ(request.changed, 1);
        const Vec2 after = at(p);
        // The distance is measured straight, not along the curve. On a circle of radius 1 an arc
        // of 0.2 has a chord of about 0.1997, so the difference is far within 0.05.
        EXPECT_NEAR(std::hypot(after.x - before.x, after.y - before.y), 0.2, 0.05);
        // The conic has an exact equation, here x²/4 + y² = 1, while the locus is checked against
        // its drawn polyline.
        if (p == on_conic)
            EXPECT_NEAR(after.x * after.x / 4 + after.y * after.y, 1.0, 1e-6);
        else
            EXPECT_LT(off_locus(locus, after), 1e-9);
    }
}

}  // namespace
