// Records, computations, parent rules and copies of circles and arcs.

#include <functional>
#include <vector>

#include "circle_fixture.h"
#include "kernel/accessors.h"

namespace {

// The builder is a function, so each object is made inside the loop and under its own trace. The
// centre, radius and angle (in radians) are compared only when defined is 1; in the other rows
// they are fillers.
struct CircleCase {
    const char* name;
    std::function<FigObject*()> build;
    int defined;
    Vec2 center;
    double radius;
    double ref_angle;
};

// The sweep is signed: positive runs counterclockwise from the start angle and negative runs
// clockwise. The end points are listed separately because the record stores them beside the
// angles.
struct ArcCase {
    const char* name;
    std::function<FigObject*()> build;
    int defined;
    Vec2 center;
    double radius;
    double start_angle;
    double sweep;
    Vec2 start_point;
    Vec2 end_point;
};

}  // namespace

// Checks where the records lie by comparing addresses, so a change to the layout of the object
// header or of the macro records shows up here first.
TEST_F(CircleTest, RecordsSitAfterTheHeaderAndOneMacroIndexFurtherOn)
{
    FigObject* p = point(0, 0);
    FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {p});
    FigObject* a = object(KIND_BUILT_ARC, sizeof(ArcData), {p});
    FigObject* mc = object(KIND_MACRO_CIRCLE, sizeof(CircleData));
    FigObject* ma = object(KIND_MACRO_ARC, sizeof(ArcData));
    FigObject* number_obj = number(1);

    EXPECT_EQ(static_cast<void*>(obj_circle_data(c)), obj_kind_data(c));
    // A full circle gives no arc record, while an arc below gives both, because the arc record
    // begins with the fields of a circle.
    EXPECT_EQ(obj_arc_data(c), nullptr);
    EXPECT_EQ(static_cast<void*>(obj_arc_data(a)), obj_kind_data(a));
    EXPECT_EQ(static_cast<void*>(obj_circle_data(a)), obj_kind_data(a));
    EXPECT_EQ(static_cast<void*>(obj_circle_data(mc)), obj_family_data(mc));
    // In a macro instance the record is not at the usual place after the header, so code that
    // reads the kind data directly would read the wrong bytes. The accessors find it for both
    // layouts.
    EXPECT_NE(obj_family_data(mc), obj_kind_data(mc));
    EXPECT_EQ(static_cast<void*>(obj_arc_data(ma)), obj_family_data(ma));
    EXPECT_EQ(obj_circle_data(p), nullptr);
    EXPECT_EQ(obj_circle_data(number_obj), nullptr);
    // Null is accepted and gives null, like an object of another family.
    EXPECT_EQ(obj_circle_data(static_cast<FigObject*>(nullptr)), nullptr);

    EXPECT_EQ(obj_has_circle_data(a), 1);
    EXPECT_EQ(obj_has_circle_data(mc), 1);
    EXPECT_EQ(obj_has_circle_data(p), 0);
    // The circle test includes arcs, so code that needs a full circle must also ask whether the
    // object is an arc.
    EXPECT_TRUE(obj_is_circle(a));
    EXPECT_TRUE(obj_is_arc(ma));
    EXPECT_FALSE(obj_is_arc(mc));

    // The arc's start angle reads as the circle head's reference angle.
    obj_arc_data(a)->start_angle = 1.25;
    obj_arc_data(a)->subtype = SUB_ARC_ROTATE;
    EXPECT_EQ(obj_get_build_subtype(a), SUB_ARC_ROTATE);
    FigObject* b = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(1), p});
    EXPECT_EQ(obj_get_build_subtype(b), SUB_COMPASS_NUMBER);
    // A circle kind that is not a built one has no subtype and reports 0.
    EXPECT_EQ(obj_get_build_subtype(c), 0);
}

TEST_F(CircleTest, EachCircleKindAndSubtypeOnSmallFigures)
{
    // Presets the angle in a finished object, so a case can tell whether the computation replaces
    // the old value or keeps it.
    auto with_ref = [](FigObject* obj, double ref) {
        obj_circle_data(obj)->ref_angle = ref;
        return obj;
    };
    // The transformations share this source, centre (1, 0), radius 2 and angle 0.7. In their rows
    // only the centre and the radius change.
    auto source = [&] { return circle({1, 0}, 2, 0.7); };
    const CircleCase cases[] = {
        {"21: centre, stored radius, reference 0",
         [&] {
             // The preset angle of 1 must be overwritten, since this kind always refers to the
             // direction 0.
             FigObject* c = with_ref(object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {point(1, 2)}), 1.0);
             obj_circle_data(c)->radius = 3;
             return c;
         },
         1, {1, 2}, 3, 0},
        {"21: a negative stored radius is undefined",
         [&] {
             FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {point(1, 2)});
             // The radius is stored after the object was made, and the question whether it is
             // defined has to see this value.
             obj_circle_data(c)->radius = -1;
             return c;
         },
         0, {}, 0, 0},
        {"22: centre and point",
         [&] { return object(KIND_CIRCLE_POINT, sizeof(CircleData), {point(1, 1), point(1, 3)}); }, 1, {1, 1}, 2,
         kPi / 2},
        {"22: point on the centre keeps the previous reference angle",
         [&] { return with_ref(object(KIND_CIRCLE_POINT, sizeof(CircleData), {point(1, 1), point(1, 1)}), 0.8); },
         1, {1, 1}, 0, 0.8},
        {"23: three points, reference at the first",
         [&] { return object(KIND_CIRCLE_3P, sizeof(CircleData), {point(1, 2), point(0, 1), point(2, 1)}); }, 1,
         {1, 1}, 1, kPi / 2},
        {"23: collinear points",
         [&] { return object(KIND_CIRCLE_3P, sizeof(CircleData), {point(0, 0), point(1, 1), point(2, 2)}); }, 0, {},
         0, 0},
        {"23: two points at one place",
         [&] { return object(KIND_CIRCLE_3P, sizeof(CircleData), {point(0, 0), point(0, 0), point(2, 2)}); }, 0, {},
         0, 0},
        {"29: radius AB about the third point",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {point(0, 0), point(0, 3), point(5, 5)}); }, 1,
         {5, 5}, 3, kPi / 2},
        {"29: A and B at one place keep the previous angle",
         [&] {
             // Two equal points give the radius 0, which is allowed, but no direction to take the
             // angle from, so the 0.4 set before stays.
             return with_ref(built(KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {point(2, 2), point(2, 2), point(5, 5)}), 0.4);
         },
         1, {5, 5}, 0, 0.4},
        {"30: length of a segment",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_COMPASS_SEGMENT, {line(GEO_SEGMENT, {1, 1}, {4, 5}), point(0, 0)}); },
         1, {0, 0}, 5, std::atan2(4.0, 3.0)},
        {"30: a line is not a segment",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_COMPASS_SEGMENT, {line(GEO_LINE, {1, 1}, {4, 5}), point(0, 0)}); },
         0, {}, 0, 0},
        {"31: radius of a circle",
         [&] { return with_ref(built(KIND_BUILT_CIRCLE, SUB_COMPASS_CIRCLE, {circle({9, 9}, 2.5, 1), point(1, -1)}), 2); },
         1, {1, -1}, 2.5, 0},
        {"31: an arc is not a circle",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_COMPASS_CIRCLE, {upper_arc(), point(1, -1)}); }, 0, {}, 0, 0},
        {"32: a number",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(2), point(3, 4)}); }, 1, {3, 4}, 2, 0},
        {"32: the number -1 is undefined",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(-1), point(3, 4)}); }, 0, {}, 0, 0},
        {"32: the number 0 is a point circle",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(0), point(3, 4)}); }, 1, {3, 4}, 0, 0},
        {"32: an indeterminate number",
         [&] {
             // The value 2 would be a good radius by itself; only the state of the number makes
             // the circle undefined.
             return built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(2, NUMBER_PLAIN, NUMBER_UNDEFINED), point(3, 4)});
         },
         0, {}, 0, 0},
        {"32: an infinite number",
         [&] {
             // The same value 2 with the infinite state, so the state has to be read before the
             // value.
             return built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(2, NUMBER_PLAIN, NUMBER_INFINITE), point(3, 4)});
         },
         0, {}, 0, 0},
        {"33: central symmetry",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_CENTRAL_SYMMETRY, {source(), point(0, 0)}); }, 1, {-1, 0}, 2,
         0.7},
        {"34: axial symmetry across y = x",
         [&] {
             // Reflection across y = x swaps the coordinates and takes the centre (1, 0) to (0,
             // 1). The angle is not reflected with it.
             return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_AXIAL_SYMMETRY, {source(), line(GEO_LINE, {0, 0}, {1, 1})});
         },
         1, {0, 1}, 2, 0.7},
        {"34: an axis whose two points coincide",
         [&] {
             // Both points of the axis are (1, 1), so it has no direction and there is nothing to
             // reflect across.
             return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_AXIAL_SYMMETRY, {source(), line(GEO_LINE, {1, 1}, {1, 1})});
         },
         0, {}, 0, 0},
        {"35: translation by a vector",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_TRANSLATE_VECTOR, {source(), vector({5, 5}, {6, 7})}); }, 1,
         {2, 2}, 2, 0.7},
        {"36: translation by two points",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_TRANSLATE_2P, {source(), point(1, 1), point(2, 3)}); }, 1,
         {2, 2}, 2, 0.7},
        {"37: rotation by 90 degrees",
         [&] {
             // The centre (1, 0) turns to (0, 1), while the angle remains 0.7 and does not become
             // 0.7 + pi/2.
             return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_ROTATE, {source(), point(0, 0), number(90, NUMBER_DEGREES)});
         },
         1, {0, 1}, 2, 0.7},
        {"37: a plain number is read in degrees",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_ROTATE, {source(), point(0, 0), number(90)}); }, 1, {0, 1},
         2, 0.7},
        {"37: rotation by pi/2 radians",
         [&] {
             // Gives the same image as the number 90 in degrees, so the unit of the number has to
             // be taken into account.
             return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_ROTATE,
                          {source(), point(0, 0), number(kPi / 2, NUMBER_RADIANS)});
         },
         1, {0, 1}, 2, 0.7},
        {"38: dilation by -1.5 gives radius 3",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_DILATE, {source(), point(0, 0), number(-1.5)}); }, 1,
         {-1.5, 0}, 3, 0.7},
        {"38: dilation by 0 gives a point circle",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_DILATE, {source(), point(0, 0), number(0)}); }, 1, {0, 0},
         0, 0.7},
        {"25: an arc subtype on a built circle",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_ARC_CENTRAL_SYMMETRY, {source(), point(0, 0)}); }, 0, {}, 0, 0},
    };
    // The rows share no objects through the table, so a failing row does not disturb the ones
    // after it unless an ASSERT ends the test.
    for (const CircleCase& k : cases) {
        SCOPED_TRACE(k.name);
        FigObject* c = k.build();
        ASSERT_NE(c, nullptr);
        // Stops on a mismatch, since the record of an undefined circle does not hold a result that
        // could be compared.
        ASSERT_EQ(obj_is_defined(c), k.defined);
        if (!k.defined)
            continue;
        const CircleData* d = obj_circle_data(c);
        EXPECT_AT(k.center.x, k.center.y, d->center);
        EXPECT_NEAR(k.radius, d->radius, kTol);
        EXPECT_NEAR(k.ref_angle, obj_circle_ref_angle(c), kTol);
    }
}

TEST_F(CircleTest, EachArcKindAndSubtypeOnSmallFigures)
{
    // Makes an image of the upper half of the unit circle, which runs from (1, 0) to (-1, 0). The
    // source arc goes first in the parent list and the rest follow, because the parents are read
    // by position.
    auto img = [&](int32_t subtype, std::initializer_list<FigObject*> rest) {
        std::vector<FigObject*> parents{upper_arc()};
        parents.insert(parents.end(), rest.begin(), rest.end());
        FigObject* obj = obj_new(obj_record_size(sizeof(ArcData), KIND_BUILT_ARC), list, KIND_BUILT_ARC,
                                 static_cast<int32_t>(parents.size()), parents.data());
        // The subtype is set after creation, so the object must not be computed for good before
        // this line.
        obj_arc_data(obj)->subtype = subtype;
        return obj;
    };
    // The middle point picks the side: through (0, 1) the sweep is pi, through (0, -1) it is -pi.
    // Dilation by 2 about (1, 0) leaves the start in place, moves the centre to (-1, 0) and the
    // end to 1 + 2 * (-2) = -3. A factor of 0 leaves no arc, whereas a full circle becomes a point
    // circle.
    const ArcCase cases[] = {
        {"24: counterclockwise half circle",
         [&] { return object(KIND_ARC_3P, sizeof(ArcData), {point(1, 0), point(0, 1), point(-1, 0)}); }, 1, {0, 0}, 1,
         0, kPi, {1, 0}, {-1, 0}},
        {"24: clockwise half circle",
         [&] { return object(KIND_ARC_3P, sizeof(ArcData), {point(1, 0), point(0, -1), point(-1, 0)}); }, 1, {0, 0}, 1,
         0, -kPi, {1, 0}, {-1, 0}},
        {"24: collinear points",
         [&] { return object(KIND_ARC_3P, sizeof(ArcData), {point(0, 0), point(1, 0), point(2, 0)}); }, 0, {}, 0, 0, 0,
         {}, {}},
        {"24: start and end at one place",
         [&] { return object(KIND_ARC_3P, sizeof(ArcData), {point(1, 0), point(0, 1), point(1, 0)}); }, 0, {}, 0, 0, 0,
         {}, {}},
        {"39: central symmetry", [&] { return img(SUB_ARC_CENTRAL_SYMMETRY, {point(0, 0)}); }, 1, {0, 0}, 1, kPi, kPi,
         {-1, 0}, {1, 0}},
        {"40: axial symmetry across the x axis reverses the sweep",
         [&] { return img(SUB_ARC_AXIAL_SYMMETRY, {line(GEO_LINE, {0, 0}, {1, 0})}); }, 1, {0, 0}, 1, 0, -kPi, {1, 0},
         {-1, 0}},
        {"41: translation by a vector", [&] { return img(SUB_ARC_TRANSLATE_VECTOR, {vector({0, 0}, {2, 0})}); }, 1,
         {2, 0}, 1, 0, kPi, {3, 0}, {1, 0}},
        {"42: translation by two points", [&] { return img(SUB_ARC_TRANSLATE_2P, {point(0, 0), point(0, 1)}); }, 1,
         {0, 1}, 1, 0, kPi, {1, 1}, {-1, 1}},
        {"43: rotation by 90 degrees", [&] { return img(SUB_ARC_ROTATE, {point(0, 0), number(90, NUMBER_DEGREES)}); },
         1, {0, 0}, 1, kPi / 2, kPi, {0, 1}, {0, -1}},
        {"44: dilation by 2 about (1, 0)", [&] { return img(SUB_ARC_DILATE, {point(1, 0), number(2)}); }, 1, {-1, 0},
         2, 0, kPi, {1, 0}, {-3, 0}},
        {"44: dilation by -1 is the central symmetry", [&] { return img(SUB_ARC_DILATE, {point(0, 0), number(-1)}); },
         1, {0, 0}, 1, kPi, kPi, {-1, 0}, {1, 0}},
        {"44: dilation by 0 leaves no arc", [&] { return img(SUB_ARC_DILATE, {point(0, 0), number(0)}); }, 0, {}, 0, 0,
         0, {}, {}},
        {"43: an indeterminate angle",
         [&] { return img(SUB_ARC_ROTATE, {point(0, 0), number(90, NUMBER_DEGREES, NUMBER_UNDEFINED)}); }, 0, {}, 0, 0,
         0, {}, {}},
    };
    for (const ArcCase& k : cases) {
        SCOPED_TRACE(k.name);
        FigObject* a = k.build();
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(obj_is_defined(a), k.defined);
        if (!k.defined)
            continue;
        const ArcData* d = obj_arc_data(a);
        EXPECT_AT(k.center.x, k.center.y, d->center);
        EXPECT_NEAR(k.radius, d->radius, kTol);
        // The angles are compared as they are, without reducing them by full turns, so pi and -pi
        // count as different results.
        EXPECT_NEAR(k.start_angle, d->start_angle, kTol);
        EXPECT_NEAR(k.sweep, d->sweep, kTol);
        EXPECT_AT(k.start_point.x, k.start_point.y, d->start_point);
        EXPECT_AT(k.end_point.x, k.end_point.y, d->end_point);
    }
}

// Ends worked out again from the centre, the radius and an angle could differ in the last bits.
// The record has to take the first and last point as given, so the comparison is exact.
TEST_F(CircleTest, ArcEndsAreTheGivenPointsBitForBit)
{
    FigObject* a = object(KIND_ARC_3P, sizeof(ArcData), {point(0.1, 0.7), point(-0.3, 0.9), point(-0.7, 0.1)});
    ASSERT_EQ(obj_is_defined(a), 1);
    EXPECT_EQ(obj_arc_data(a)->start_point.x, 0.1);
    EXPECT_EQ(obj_arc_data(a)->start_point.y, 0.7);
    EXPECT_EQ(obj_arc_data(a)->end_point.x, -0.7);
    EXPECT_EQ(obj_arc_data(a)->end_point.y, 0.1);
}

TEST_F(CircleTest, ImageCircleKeepsTheSourceReferenceAngle)
{
    // The point at parameter 0 of the image sits at the same polar angle
    // around the new centre as the source's around the old one.
    FigObject* src = circle({1, 0}, 2, 0.9);
    // The source has the angle 0.9 and turns by 90 degrees about the origin. Its centre moves, but
    // the angle its points are measured from does not turn.
    FigObject* img = built(KIND_BUILT_CIRCLE, SUB_CIRCLE_ROTATE, {src, point(0, 0), number(90, NUMBER_DEGREES)});
    ASSERT_EQ(obj_is_defined(img), 1);
    const CircleData* s = obj_circle_data(src);
    const CircleData* d = obj_circle_data(img);
    const double s_ref = obj_circle_ref_angle(src), d_ref = obj_circle_ref_angle(img);
    // Each point is placed from its own circle's angle and radius. Only the offsets from the two
    // centres are then compared, since the centres differ.
    Vec2 on_source{s->center.x + s->radius * std::cos(s_ref), s->center.y + s->radius * std::sin(s_ref)};
    Vec2 on_image{d->center.x + d->radius * std::cos(d_ref), d->center.y + d->radius * std::sin(d_ref)};
    EXPECT_NEAR(on_image.x - d->center.x, on_source.x - s->center.x, kTol);
    EXPECT_NEAR(on_image.y - d->center.y, on_source.y - s->center.y, kTol);
}

// A radius or centre that overflows leaves the circle undefined, as
// overflowing points and lines are, and keeps its last good record.
TEST_F(CircleTest, OverflowingCirclesAreUndefined)
{
    // Each coordinate is finite, but the distance from -1.5e308 to 1.5e308 is 3e308, beyond the
    // largest double of about 1.8e308.
    const double far = 1.5e308;
    // The dilations overflow in different places: 1e308 * 10 in the radius, while the circle of
    // radius 1 about (1, 0) gets a radius of only 4 and overflows in its centre.
    const struct {
        const char* name;
        std::function<FigObject*()> build;
    } cases[] = {
        {"22: centre and point across the range",
         [&] { return object(KIND_CIRCLE_POINT, sizeof(CircleData), {point(-far, 0), point(far, 0)}); }},
        {"23: three points across the range",
         [&] { return object(KIND_CIRCLE_3P, sizeof(CircleData), {point(-far, 0), point(0, far), point(far, 0)}); }},
        {"24: an arc through three points across the range",
         [&] { return object(KIND_ARC_3P, sizeof(ArcData), {point(-far, 0), point(0, far), point(far, 0)}); }},
        {"29: compass by two points across the range",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {point(-far, 0), point(far, 0), point(0, 0)}); }},
        {"38: a large circle dilated",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_DILATE, {circle({0, 0}, 1e308), point(0, 0), number(10)}); }},
        {"38: a large circle dilated about a far centre",
         [&] { return built(KIND_BUILT_CIRCLE, SUB_CIRCLE_DILATE, {circle({1, 0}, 1), point(-far, 0), number(4)}); }},
        {"44: an arc dilated",
         [&] { return built(KIND_BUILT_ARC, SUB_ARC_DILATE, {upper_arc(), point(0, 0), number(1e308)}); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FigObject* c = k.build();
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(obj_is_defined(c), 0);
        Vec2 centre{};
        double radius = 0;
        // The getter must refuse as well, so that a caller who does not ask first gets no infinite
        // values.
        EXPECT_EQ(obj_get_circle_center_radius(c, &centre, &radius), 0);
    }
}

TEST_F(CircleTest, FailedRecomputeKeepsTheLastGoodRecord)
{
    // The radius comes from this number object, so changing its value and recomputing is enough to
    // make the circle fail and recover.
    FigObject* r = number(2);
    FigObject* c = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {r, point(3, 4)});
    ASSERT_EQ(obj_is_defined(c), 1);
    // The value is written straight into the record, which does not update the circle; that takes
    // the recompute below.
    data<FreeNumberData>(r)->value.value = -1;
    EXPECT_EQ(recompute(c), 0);
    // The radius is still 2 and not -1, so the computation must not write to the record before it
    // knows that the result is good.
    EXPECT_EQ(obj_circle_data(c)->radius, 2);
    // A good value after a failed one brings the circle back, so the failure leaves no lasting
    // mark.
    data<FreeNumberData>(r)->value.value = 0.5;
    EXPECT_EQ(recompute(c), 1);
    EXPECT_EQ(obj_circle_data(c)->radius, 0.5);
}

// ---- Coordinate systems ----------------------------------------------------------------

TEST_F(CircleTest, CirclesInACoordinateSystemUseItsUnits)
{
    // Unequal units: one unit along x is two world units.
    FigObject* cs = system({0, 0}, {2, 0}, {0, 1});
    // The points are given in world coordinates: (4, 0) lies 4 / 2 = 2 units along x, so the
    // radius is 2.
    FigObject* c22 = object(KIND_CIRCLE_POINT, sizeof(CircleData), {point_in(cs, 0, 0), point_in(cs, 4, 0)});
    ASSERT_EQ(obj_is_defined(c22), 1);
    EXPECT_NEAR(obj_circle_data(c22)->radius, 2, kTol);
    EXPECT_NEAR(obj_circle_ref_angle(c22), 0, kTol);

    // The y unit is one world unit, so the same system gives 3 / 1 = 3 in this direction.
    FigObject* up = object(KIND_CIRCLE_POINT, sizeof(CircleData), {point_in(cs, 0, 0), point_in(cs, 0, 3)});
    ASSERT_EQ(obj_is_defined(up), 1);
    EXPECT_NEAR(obj_circle_data(up)->radius, 3, kTol);
    EXPECT_NEAR(obj_circle_ref_angle(up), kPi / 2, kTol);

    // The length from (0, 0) to (4, 0) is measured in units and gives 2, but the centre stays the
    // world position of the third point.
    FigObject* compass =
        built(KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {point_in(cs, 0, 0), point_in(cs, 4, 0), point_in(cs, 1, 1)});
    ASSERT_EQ(obj_is_defined(compass), 1);
    EXPECT_NEAR(obj_circle_data(compass)->radius, 2, kTol);
    EXPECT_AT(1, 1, obj_circle_data(compass)->center);
}

TEST_F(CircleTest, CircleThroughThreePointsInASystemHasItsCentreInWorld)
{
    // System coordinates (1, 0), (0, 1), (−1, 0): the unit circle about the
    // system's origin (1, 1).
    FigObject* cs = system({1, 1}, {2, 0}, {0, 2});
    // The world point (3, 1) becomes ((3 - 1) / 2, (1 - 1) / 2) = (1, 0), and the other two follow
    // in the same way.
    FigObject* c = object(KIND_CIRCLE_3P, sizeof(CircleData), {point_in(cs, 3, 1), point_in(cs, 1, 3), point_in(cs, -1, 1)});
    ASSERT_EQ(obj_is_defined(c), 1);
    EXPECT_AT(1, 1, obj_circle_data(c)->center);
    // The world distance from the centre is 2, so a radius of 1 shows that it is kept in units
    // while the centre is kept in world coordinates.
    EXPECT_NEAR(obj_circle_data(c)->radius, 1, kTol);
    EXPECT_NEAR(obj_circle_ref_angle(c), 0, kTol);

    // The arc takes the same path through the system. Its middle point (0, 1) lies above the
    // centre, so the sweep is +pi.
    FigObject* a = object(KIND_ARC_3P, sizeof(ArcData), {point_in(cs, 3, 1), point_in(cs, 1, 3), point_in(cs, -1, 1)});
    ASSERT_EQ(obj_is_defined(a), 1);
    EXPECT_NEAR(obj_arc_data(a)->radius, 1, kTol);
    EXPECT_NEAR(obj_arc_data(a)->sweep, kPi, kTol);
}

TEST_F(CircleTest, DegenerateSystemLeavesTheCircleUndefined)
{
    // Both axes lie along x, so world points cannot be turned into coordinates of this system,
    // although the points themselves are good.
    FigObject* cs = system({0, 0}, {1, 0}, {2, 0});
    FigObject* c = object(KIND_CIRCLE_3P, sizeof(CircleData), {point_in(cs, 1, 0), point_in(cs, 0, 1), point_in(cs, -1, 0)});
    EXPECT_EQ(obj_is_defined(c), 0);
}

// ---- Parents ----------------------------------------------------------------------------------

TEST_F(CircleTest, ParentRules)
{
    FigObject* P = point(0, 0);
    FigObject* Q = point(1, 0);
    FigObject* R = point(0, 1);
    // The segment and the line below share their end points, so a rule that accepts one and
    // refuses the other can only go by the kind of line.
    FigObject* S = line(GEO_SEGMENT, {0, 0}, {1, 1});
    FigObject* L = line(GEO_LINE, {0, 0}, {1, 1});
    FigObject* V = vector({0, 0}, {1, 1});
    FigObject* C = circle({0, 0}, 1);
    FigObject* A = upper_arc();
    FigObject* N = number(1);
    // The parents are listed in the order the rule expects them, and the same objects in another
    // order may be refused.
    struct Case {
        int32_t kind;
        int32_t subtype;
        std::vector<FigObject*> parents;
        int expected;
    };
    // Points that define a circle must differ, but the centre of a compass may be one of its two
    // radius points: P, Q, P is accepted and P, P, R is not. An axis may be a line or a vector,
    // while a translation needs a vector and not a segment. Circle and arc subtypes are not
    // interchangeable, and macro kinds are refused here whatever the parents.
    const Case cases[] = {
        {KIND_CIRCLE_RADIUS, 0, {P}, 1},
        {KIND_CIRCLE_RADIUS, 0, {L}, 0},
        {KIND_CIRCLE_RADIUS, 0, {P, Q}, 0},
        {KIND_CIRCLE_POINT, 0, {P, Q}, 1},
        {KIND_CIRCLE_POINT, 0, {P, P}, 0},
        {KIND_CIRCLE_POINT, 0, {P}, 0},
        {KIND_CIRCLE_3P, 0, {P, Q, R}, 1},
        {KIND_CIRCLE_3P, 0, {P, Q, P}, 0},
        {KIND_CIRCLE_3P, 0, {P, Q, L}, 0},
        {KIND_ARC_3P, 0, {P, Q, R}, 1},
        {KIND_ARC_3P, 0, {Q, Q, R}, 0},
        {KIND_ARC_3P, 0, {P, Q, R, P}, 0},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {P, Q, R}, 1},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {P, Q, P}, 1},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {P, P, R}, 0},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_SEGMENT, {S, P}, 1},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_SEGMENT, {L, P}, 0},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_CIRCLE, {C, P}, 1},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_CIRCLE, {A, P}, 0},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {N, P}, 1},
        {KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {P, N}, 0},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_CENTRAL_SYMMETRY, {C, P}, 1},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_CENTRAL_SYMMETRY, {A, P}, 0},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_AXIAL_SYMMETRY, {C, L}, 1},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_AXIAL_SYMMETRY, {C, V}, 1},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_AXIAL_SYMMETRY, {C, P}, 0},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_TRANSLATE_VECTOR, {C, V}, 1},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_TRANSLATE_VECTOR, {C, S}, 0},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_TRANSLATE_2P, {C, P, Q}, 1},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_TRANSLATE_2P, {C, P}, 0},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_ROTATE, {C, P, N}, 1},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_ROTATE, {C, N, P}, 0},
        {KIND_BUILT_CIRCLE, SUB_CIRCLE_DILATE, {C, P, N}, 1},
        {KIND_BUILT_CIRCLE, SUB_ARC_CENTRAL_SYMMETRY, {C, P}, 0},
        {KIND_BUILT_CIRCLE, 28, {C, P}, 0},
        {KIND_BUILT_ARC, SUB_ARC_CENTRAL_SYMMETRY, {A, P}, 1},
        {KIND_BUILT_ARC, SUB_ARC_CENTRAL_SYMMETRY, {C, P}, 0},
        {KIND_BUILT_ARC, SUB_ARC_AXIAL_SYMMETRY, {A, L}, 1},
        {KIND_BUILT_ARC, SUB_ARC_TRANSLATE_VECTOR, {A, V}, 1},
        {KIND_BUILT_ARC, SUB_ARC_TRANSLATE_2P, {A, P, Q}, 1},
        {KIND_BUILT_ARC, SUB_ARC_ROTATE, {A, P, N}, 1},
        {KIND_BUILT_ARC, SUB_ARC_DILATE, {A, P, N}, 1},
        {KIND_BUILT_ARC, SUB_ARC_DILATE, {A, P, P}, 0},
        {KIND_BUILT_ARC, SUB_CIRCLE_CENTRAL_SYMMETRY, {A, P}, 0},
        {KIND_BUILT_ARC, 45, {A, P}, 0},
        {KIND_MACRO_CIRCLE, 0, {P}, 0},
        {KIND_MACRO_ARC, 0, {P, Q, R}, 0},
        {KIND_POLYGON, 0, {P, Q, R}, 0},
        {KIND_CIRCLE_POINT, 0, {P, nullptr}, 0},
    };
    for (const Case& k : cases) {
        // Many rows share a kind, so the trace adds the subtype and the number of parents to tell
        // them apart.
        SCOPED_TRACE(::testing::Message() << "kind " << k.kind << " subtype " << k.subtype << " count "
                                          << k.parents.size());
        EXPECT_EQ(obj_check_circle_parents(k.parents.data(), k.kind, static_cast<int32_t>(k.parents.size()), k.subtype),
                  k.expected);
    }
    // The list is null here, so the count must not lead to a read, whether it is 1 or 0.
    EXPECT_EQ(obj_check_circle_parents(nullptr, KIND_CIRCLE_RADIUS, 1, 0), 0);
    EXPECT_EQ(obj_check_circle_parents(nullptr, KIND_CIRCLE_RADIUS, 0, 0), 0);
    // Two good parents with a count of -1, so only the count can be the reason for the refusal.
    FigObject* valid[] = {P, Q};
    EXPECT_EQ(obj_check_circle_parents(valid, KIND_CIRCLE_POINT, -1, 0), 0);

    // The kernel reaches the same rule through the family's validity test.
    FigObject* c = object(KIND_CIRCLE_POINT, sizeof(CircleData), {P, Q});
    EXPECT_EQ(obj_parents_valid(c), 1);
    // The object is created in spite of the wrong parent, a line where a segment is needed. The
    // validity test is what reports it.
    FigObject* wrong = built(KIND_BUILT_CIRCLE, SUB_COMPASS_SEGMENT, {L, P});
    EXPECT_EQ(obj_parents_valid(wrong), 0);
}

TEST_F(CircleTest, CentreObjectOfEachKind)
{
    // Where a case uses these points as parents, the expected result is one of these very objects,
    // compared by address and not by position.
    FigObject* P = point(0, 0);
    FigObject* Q = point(1, 0);
    FigObject* R = point(0, 1);
    struct Case {
        const char* name;
        FigObject* circle;
        FigObject* expected;
    };
    // With a radius or a point the centre is the first parent; the compass subtypes have it last.
    // Circles through three points and images have a computed centre, so there is no object to
    // return. A circle without parents must give null and not read an empty list.
    const Case cases[] = {
        {"21", object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {P}), P},
        {"22", object(KIND_CIRCLE_POINT, sizeof(CircleData), {Q, P}), Q},
        {"23", object(KIND_CIRCLE_3P, sizeof(CircleData), {P, Q, R}), nullptr},
        {"24", object(KIND_ARC_3P, sizeof(ArcData), {P, Q, R}), nullptr},
        {"29", built(KIND_BUILT_CIRCLE, SUB_COMPASS_2P, {P, Q, R}), R},
        {"30", built(KIND_BUILT_CIRCLE, SUB_COMPASS_SEGMENT, {line(GEO_SEGMENT, {0, 0}, {1, 0}), Q}), Q},
        {"31", built(KIND_BUILT_CIRCLE, SUB_COMPASS_CIRCLE, {circle({0, 0}, 1), R}), R},
        {"32", built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(1), P}), P},
        {"33", built(KIND_BUILT_CIRCLE, SUB_CIRCLE_CENTRAL_SYMMETRY, {circle({0, 0}, 1), P}), nullptr},
        {"no parents", object(KIND_CIRCLE_RADIUS, sizeof(CircleData)), nullptr},
        {"a point", P, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(obj_circle_center_object(k.circle), k.expected);
    }
    EXPECT_EQ(obj_circle_center_object(nullptr), nullptr);
}

// ---- Stored radius and copies -------------------------------------------------------------------

TEST_F(CircleTest, SnappedRadius)
{
    // Only this kind stores its radius, so it is the one whose radius can be set directly.
    FigObject* c = object(KIND_CIRCLE_RADIUS, sizeof(CircleData), {point(0, 0)});
    struct Case {
        int32_t flags;
        double radius;
        double stored;
    };
    // Flag 1 rounds to the nearest half and never goes below 0.5: 1.3 / 0.5 = 2.6 rounds to 3 and
    // gives 1.5, 1.24 gives 1.0, and 0.2 would give 0 but is raised to 0.5. The sign is dropped
    // with or without the flag.
    const Case cases[] = {
        {1, 0.2, 0.5}, {1, 1.3, 1.5}, {0, -2, 2}, {0, 1.3, 1.3}, {1, 0.0, 0.5}, {1, -1.3, 1.5}, {1, 1.24, 1.0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "flags " << k.flags << " radius " << k.radius);
        EXPECT_EQ(circle_set_radius_snapped(k.flags, k.radius, c), 1);
        EXPECT_EQ(obj_circle_data(c)->radius, k.stored);
    }
    // NaN and infinity are refused without touching the record. The 1.0 checked below is what the
    // last row of the table stored, so that row has to stay last.
    EXPECT_EQ(circle_set_radius_snapped(0, std::nan(""), c), 0);
    EXPECT_EQ(circle_set_radius_snapped(0, HUGE_VAL, c), 0);
    EXPECT_EQ(obj_circle_data(c)->radius, 1.0);
    // The radius of this kind follows from its second point, so a stored value is refused.
    FigObject* other = object(KIND_CIRCLE_POINT, sizeof(CircleData), {point(0, 0), point(1, 0)});
    EXPECT_EQ(circle_set_radius_snapped(0, 3, other), 0);
    EXPECT_EQ(circle_set_radius_snapped(0, 3, nullptr), 0);
}

TEST_F(CircleTest, CopiesBetweenCirclesAndArcs)
{
    FigObject* src_arc = upper_arc();
    // Destination and source are both arcs but of different kinds, and the copy has to work
    // between them.
    FigObject* dst_arc = built(KIND_BUILT_ARC, SUB_ARC_ROTATE, {upper_arc(), point(0, 0), number(1)});
    // The destination comes first here, unlike in the geometry copy further down, which takes the
    // source first.
    ASSERT_EQ(obj_copy_data_by_kind(dst_arc, src_arc), 1);
    const ArcData* d = obj_arc_data(dst_arc);
    // The subtype tells how the destination is built from its own parents. Copying it along would
    // make those parents wrong for it.
    EXPECT_EQ(d->subtype, SUB_ARC_ROTATE);
    EXPECT_EQ(d->sweep, obj_arc_data(src_arc)->sweep);
    EXPECT_AT(-1, 0, d->end_point);

    FigObject* src = circle({1, 2}, 3, 0.5);
    FigObject* dst = built(KIND_BUILT_CIRCLE, SUB_COMPASS_NUMBER, {number(1), point(0, 0)});
    // The circle now holds the source's values although its parents, the number 1 and the point
    // (0, 0), would give others. The copy does not recompute it.
    ASSERT_EQ(obj_copy_data_by_kind(dst, src), 1);
    EXPECT_AT(1, 2, obj_circle_data(dst)->center);
    EXPECT_EQ(obj_circle_data(dst)->radius, 3);
    EXPECT_EQ(obj_circle_data(dst)->ref_angle, 0.5);
    EXPECT_EQ(obj_circle_data(dst)->subtype, SUB_COMPASS_NUMBER);

    // A full circle cannot stand for an arc, nor an arc for a full circle.
    EXPECT_EQ(obj_copy_data_by_kind(dst_arc, src), 0);
    // Refused in this direction too, although an arc starts with the fields of a circle; only the
    // geometry copy below takes that part alone.
    EXPECT_EQ(obj_copy_data_by_kind(dst, src_arc), 0);

    // The geometry copy takes only the shared head; the arc's start angle is
    // the circle's reference angle.
    ASSERT_EQ(obj_copy_circle_geometry(src_arc, dst), 1);
    // The circle held centre (1, 2), radius 3 and angle 0.5 from the copy above, so each value
    // here shows a field that was really replaced.
    EXPECT_AT(0, 0, obj_circle_data(dst)->center);
    EXPECT_EQ(obj_circle_data(dst)->radius, 1);
    EXPECT_EQ(obj_circle_data(dst)->ref_angle, 0);
    // A point has no circle fields to copy from.
    EXPECT_EQ(obj_copy_circle_geometry(point(0, 0), dst), 0);
    // A full circle has no sweep or end points, so it cannot be the source for an arc record.
    EXPECT_EQ(obj_copy_arc_data(src, dst_arc), 0);

    // Macro instances carry the same records further on.
    FigObject* instance = object(KIND_MACRO_ARC, sizeof(ArcData));
    // The record lies at a different distance from the header in the two objects, so the copy has
    // to find each one by itself and not use one offset for both.
    ASSERT_EQ(obj_copy_data_by_kind(instance, src_arc), 1);
    EXPECT_EQ(obj_arc_data(instance)->sweep, obj_arc_data(src_arc)->sweep);
}
