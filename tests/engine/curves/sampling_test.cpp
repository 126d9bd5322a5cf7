// What sampling a locus leaves behind, and hostile loci that must finish.
#include <cmath>

#include "curves_fixture.h"
#include "kernel/composite_constructors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/locus_samples.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"

namespace {

class Sampling : public CurvesTest {};

TEST_F(Sampling, LeavesTheFigureAsItWas)
{
    FigObject* carrier = obj_create_line2pts(list, pt(-2, -1), pt(2, 1));
    ASSERT_EQ(obj_set_line_extended(carrier, 1), 1);
    FigObject* d = obj_create_pointon(list, carrier);
    ASSERT_EQ(obj_point_on_set_parameter(d, 0.25), 1);
    obj_mark_changed(d);
    FigObject* f = pt(1, 3);
    FigObject* m = obj_create_pt_mid2pts(list, f, d);
    FigObject* box = obj_create_freecontainer(list);
    ASSERT_EQ(obj_container_add(box, m), 1);
    obj_list_recompute_all(list, nullptr);
    const std::string before = text();
    const Vec2 m_before = at(m);
    const int32_t frozen_before = obj_line_geometry(carrier)->extent.frozen;

    FigObject* locus = obj_create_locus(list, m, d);
    ASSERT_EQ(obj_is_defined(locus), 1);
    ASSERT_GT(sample_count(locus), 10);

    double t = 0.0;
    ASSERT_EQ(obj_point_on_get_parameter(&t, d), 1);
    EXPECT_EQ(t, 0.25);
    EXPECT_EQ(obj_line_geometry(carrier)->extent.frozen, frozen_before);
    EXPECT_EQ(at(m).x, m_before.x);
    EXPECT_EQ(at(m).y, m_before.y);
    obj_delete(list, &locus, nullptr, nullptr);
    obj_list_recompute_all(list, nullptr);
    EXPECT_EQ(text(), before);
}

TEST_F(Sampling, LeavesAnActionOnTheChainWithItsPendingEvent)
{
    // The traced point's second coordinate is a condition on the first,
    // which the hyperbola x² − y² = 1 leaves undefined while |x| < 1.
    FigObject* seg = obj_create_segment(list, pt(-3, 0), pt(3, 0));
    FigObject* d = obj_create_pointon(list, seg);
    ASSERT_EQ(obj_point_on_set_parameter(d, 0.05), 1);
    obj_mark_changed(d);
    const double s = std::sqrt(2.0);
    FigObject* five[5] = {pt(1, 0), pt(-1, 0), pt(s, 1), pt(s, -1), pt(-s, 1)};
    FigObject* hyperbola = obj_create_conic5pts(list, five);
    FigObject* perp = obj_create_ln_perpen(list, seg, d);
    Vec2 near{-3, 3};
    FigObject* x = obj_create_pointinter(list, perp, hyperbola, &near);
    FigObject* nx = obj_create_nb_xcoord(list, x);
    FigObject* below = obj_create_nb_condition_result(list, nx, number(0), "lt");
    FigObject* traced = obj_create_pt_2numbers(list, nx, below);
    FigObject* action = obj_create_action(list, below);
    ASSERT_NE(action, nullptr);
    obj_list_recompute_all(list, nullptr);
    ASSERT_EQ(obj_is_defined(traced), 1);
    ActionTable* a = obj_action_data(action);
    const std::string pending = a->last_event ? a->last_event : "";

    FigObject* locus = obj_create_locus(list, traced, d);
    ASSERT_EQ(obj_is_defined(locus), 1);
    ASSERT_GE(invalid_count(locus), 1);
    EXPECT_EQ(a->last_event ? a->last_event : "", pending);
}

// A vertical through the driver meets the circle only while the driver is
// within `reach` of the origin, so the searches run where the driver's
// steps are far below the spacing of doubles.
FigObject* vertical_crossing(ObjectList* list, FigObject* d, double reach)
{
    FigObject* axis = obj_create_line2pts(list, obj_create_freepoint(list, 0, 0), obj_create_freepoint(list, 1, 0));
    FigObject* perp = obj_create_ln_perpen(list, axis, d);
    FigObject* c = obj_create_circle1pt(list, obj_create_freepoint(list, 0, 0));
    obj_set_circle_radius(c, 0, reach);
    Vec2 near{0, reach};
    return obj_create_pointinter(list, perp, c, &near);
}

TEST_F(Sampling, LineThroughPointsFarApartFinishes)
{
    FigObject* carrier = obj_create_line2pts(list, pt(0, 0), pt(1e13, 0));
    FigObject* d = obj_create_pointon(list, carrier);
    FigObject* x = vertical_crossing(list, d, 2e14);
    ASSERT_NE(x, nullptr);
    FigObject* locus = obj_create_locus(list, x, d);
    ASSERT_NE(locus, nullptr);
    // Undefined at both ends, where a step of 1e-15 no longer moves the
    // parameter: the search ends as at its bound and the locus fails.
    EXPECT_EQ(obj_is_defined(locus), 0);
    FigObject* m = obj_create_pt_mid2pts(list, pt(0, 1), d);
    FigObject* plain = obj_create_locus(list, m, d);
    EXPECT_EQ(obj_is_defined(plain), 1);
}

TEST_F(Sampling, CircleOfHugeRadiusFinishes)
{
    FigObject* carrier = circle(0, 0, 1e15);
    FigObject* d = obj_create_pointon(list, carrier);
    // A horizontal through the driver meets the circle of half the radius
    // only while |sin t| <= 1/2: the gaps are searched with steps of 5e-21.
    FigObject* axis = obj_create_line2pts(list, pt(0, 0), pt(0, 1));
    FigObject* perp = obj_create_ln_perpen(list, axis, d);
    FigObject* half = circle(0, 0, 5e14);
    Vec2 near{1e15, 0};
    FigObject* x = obj_create_pointinter(list, perp, half, &near);
    ASSERT_NE(x, nullptr);
    FigObject* locus = obj_create_locus(list, x, d);
    ASSERT_NE(locus, nullptr);
    EXPECT_EQ(obj_is_defined(locus), 1);
    EXPECT_GE(invalid_count(locus), 1);
}

}  // namespace

namespace {

// A copied chain keeps every sample's parameter, point and flags in order,
// and replaces what the list held before.
TEST(SampleCopy, KeepsEverySampleAndItsFlags)
{
    LocusSampleList from{}, to{};
    const Vec2 a{1.0, 2.0}, c{5.0, 6.0};
    LocusSample* s0 = locus_insert_sample(0.0, nullptr, &from, &a);
    LocusSample* s1 = locus_insert_sample(0.5, s0, &from, nullptr);
    LocusSample* s2 = locus_insert_sample(1.0, s1, &from, &c);
    ASSERT_TRUE(s0 && s1 && s2);
    s0->done = 1;
    s2->break_after = 1;
    const Vec2 old{9.0, 9.0};
    ASSERT_NE(nullptr, locus_insert_sample(7.0, nullptr, &to, &old));

    ASSERT_EQ(1, locus_copy_samples(from.head, &to));
    int n = 0;
    for (const LocusSample *u = to.head, *v = from.head; u || v; u = u->next, v = v->next, ++n) {
        ASSERT_TRUE(u && v);
        EXPECT_EQ(v->t, u->t);
        EXPECT_EQ(v->point.x, u->point.x);
        EXPECT_EQ(v->point.y, u->point.y);
        EXPECT_EQ(v->invalid, u->invalid);
        EXPECT_EQ(v->done, u->done);
        EXPECT_EQ(v->break_after, u->break_after);
    }
    EXPECT_EQ(3, n);
    EXPECT_EQ(0, locus_copy_samples(from.head, nullptr));
    for (LocusSampleList* l : {&from, &to}) {
        locus_free_samples(l->head);
        locus_free_samples(l->spare);
    }
}

}  // namespace
