// Angle marks and circle sectors: the edge cases of their computation,
// random ones in a coordinate system against an independent computation,
// hit parts against a brute-force test, measures against closed forms,
// constructors and images.
#include <cmath>
#include <random>

#include "curves_fixture.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"

namespace {

// Checks the arcs, flags, hit parts and measures the kernel computes for angle marks and circle
// sectors. Edge cases use hand-worked numbers, while random figures are compared with a second
// computation built on in_frame and angle_of, which take world points into a coordinate system and
// turn them into angles. Picking is compared with brute_part, which samples the sector's outline.
// The sector fixture derives from the mark fixture, so both share the helpers for polar points and
// marks. Angles are radians in the kernel's arc data but degrees in the case tables and number
// objects.
constexpr double kPiM = 3.141592653589793;
constexpr double kDeg = kPiM / 180.0;

class Marks : public CurvesTest {
protected:
    FigObject* mark_at(Vec2 a, Vec2 o, Vec2 c) { return obj_create_anglemark_3pts(list, pt(a.x, a.y), pt(o.x, o.y), pt(c.x, c.y)); }
    static Vec2 polar(double r, double degrees) { return Vec2{r * std::cos(degrees * kDeg), r * std::sin(degrees * kDeg)}; }
    // Gives a reference to the kernel's own data, not a copy. An undefined mark is recorded as a
    // failure but the test goes on, so callers must rule out a null mark first.
    static const AngleMarkData& data(FigObject* mark)
    {
        EXPECT_EQ(obj_is_defined(mark), 1);
        return *obj_anglemark_data(mark);
    }
};

// One case with O at the origin, A at a_distance on the positive x axis and C at distance 2 in
// direction c_degrees. The last four fields but the flag `smaller` are what the computed arc must
// show.
struct MarkCase {
    const char* name;
    double a_distance, c_degrees;
    int32_t smaller;
    double radius, start_degrees, sweep_degrees;
    int32_t right;
};

// The radius is 0.4, cut to the shorter side but never below 0.15: a side of 0.1 gives 0.15. With
// the smaller angle asked for, 270 degrees becomes an arc of 360 - 270 = 90 that starts at C's
// direction. Exactly 180 degrees stays as it is.
const MarkCase kMarkCases[] = {
    {"near_side_gives_the_smallest_radius", 0.1, 60, 1, 0.15, 0, 60, 0},
    {"reflex_shows_its_other_side_as_a_right_angle", 1, 270, 1, 0.4, 270, 90, 1},
    {"reflex_kept_without_smaller_angle", 1, 270, 0, 0.4, 0, 270, 0},
    {"straight_angle_unchanged", 1, 180, 1, 0.4, 0, 180, 0},
    {"right_within_a_thousandth_of_a_degree", 1, 90.0005, 1, 0.4, 0, 90.0005, 1},
    {"not_right_beyond_it", 1, 90.002, 1, 0.4, 0, 90.002, 0},
};

class MarkCases : public Marks, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(MarkCases, ArcAndRightFlag)
{
    const MarkCase& k = GetParam();
    FigObject* mark = mark_at(polar(k.a_distance, 0), Vec2{0, 0}, polar(2, k.c_degrees));
    ASSERT_NE(mark, nullptr);
    // New marks have the smaller angle switched on, so the setting is made explicitly before the
    // data is read.
    ASSERT_EQ(obj_set_anglemark_smaller_angle(mark, k.smaller), 1);
    const AngleMarkData& d = data(mark);
    EXPECT_NEAR(d.arc.radius, k.radius, 1e-12);
    EXPECT_NEAR(d.arc.start_angle, k.start_degrees * kDeg, 1e-9);
    // The tolerance of 1e-9 radians is far finer than the 0.0005 degrees of the nearly right case,
    // so a sweep rounded to 90 would fail: the flag may be set, but the sweep must keep its true
    // value.
    EXPECT_NEAR(d.arc.sweep, k.sweep_degrees * kDeg, 1e-9);
    EXPECT_EQ(d.right, k.right);
}

INSTANTIATE_TEST_SUITE_P(Edges, MarkCases, ::testing::ValuesIn(kMarkCases),
                         [](const ::testing::TestParamInfo<MarkCase>& info) { return info.param.name; });

// A mirror image reverses the turning sense, so the image has to exchange its sides to keep a
// counterclockwise sweep of 50 degrees. The axis x = 3 takes the centre from 0 to 6, and the ratio
// -2 scales the radius by its absolute value, 0.4 to 0.8.
TEST_F(Marks, ImagesKeepTheTurningSenseAndDilationScalesTheRadius)
{
    FigObject* mark = mark_at(Vec2{1, 0}, Vec2{0, 0}, polar(1, 50));
    FigObject* axis = obj_create_line2pts(list, pt(3, -1), pt(3, 1));
    FigObject* mirrored = obj_create_am_axisym(list, mark, axis);
    ASSERT_NE(mirrored, nullptr);
    EXPECT_NEAR(data(mirrored).arc.sweep, 50 * kDeg, 1e-9);
    EXPECT_NEAR(data(mirrored).arc.center.x, 6.0, 1e-12);
    FigObject* dilated = obj_create_am_dilate(list, mark, pt(0, 0), number(-2));
    ASSERT_NE(dilated, nullptr);
    EXPECT_NEAR(data(dilated).radius, 0.8, 1e-12);
    EXPECT_NEAR(data(dilated).arc.sweep, 50 * kDeg, 1e-9);
    // Neutral images give the source's arc.
    FigObject* o = pt(0, 0);
    // The angles are compared exactly: a neutral image must not pick up rounding noise. The zero
    // translations use a second point on top of o, and the last entry applies the same central
    // symmetry twice.
    for (FigObject* same : {obj_create_am_rotate(list, mark, o, number(0)), obj_create_am_dilate(list, mark, o, number(1)),
                            obj_create_am_transl_2p(list, mark, o, pt(0, 0)),
                            obj_create_am_transl_v(list, mark, obj_create_vector2pts(list, o, pt(0, 0))),
                            obj_create_am_ctrsym(list, obj_create_am_ctrsym(list, mark, o), o)}) {
        ASSERT_NE(same, nullptr);
        EXPECT_EQ(data(same).arc.start_angle, data(mark).arc.start_angle);
        EXPECT_EQ(data(same).arc.sweep, data(mark).arc.sweep);
        EXPECT_NEAR(data(same).arc.center.x, data(mark).arc.center.x, 1e-15);
    }
    FigObject* turned = obj_create_am_rotate(list, mark, o, number(30));
    EXPECT_NEAR(data(turned).arc.start_angle, 30 * kDeg, 1e-9);
    FigObject* moved = obj_create_am_transl_2p(list, mark, o, pt(2, 3));
    EXPECT_NEAR(data(moved).arc.center.y, 3, 1e-12);
}

TEST_F(Marks, NonFiniteNumbersLeaveImagesUndefined)
{
    FigObject* mark = mark_at(Vec2{1, 0}, Vec2{0, 0}, polar(1, 50));
    FigObject* o = pt(0, 0);
    for (double bad : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
        FigObject* n = number(0);
        NumberValue* v = obj_number_value(n);
        // The value is written straight into the number object, so the object must then be marked
        // as changed by hand.
        v->value = bad;
        obj_mark_changed(n);
        FigObject* image = obj_create_am_rotate(list, mark, o, n);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(obj_is_defined(image), 0);
        // The image is still created, but it is undefined and its arc radius is zero instead of a
        // leftover or non-finite value.
        EXPECT_EQ(obj_anglemark_data(image)->arc.radius, 0.0);
    }
}

TEST_F(Marks, ConstructorFindsTheSameMarkInOrderOnly)
{
    // This list is separate from the fixture's figure, and TearDown frees only the figure, so the
    // test frees the list itself.
    ObjectList* plain = obj_list_new();
    FigObject* a = obj_create_freepoint(plain, 1, 0);
    FigObject* o = obj_create_freepoint(plain, 0, 0);
    FigObject* c = obj_create_freepoint(plain, 0, 1);
    FigObject* mark = obj_create_anglemark_3pts(plain, a, o, c);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(obj_create_anglemark_3pts(plain, a, o, c), mark);
    // Order counts because the angle is measured from the first side to the last: exchanging the
    // ends gives the other turn and therefore another object. Using one point for both ends is
    // refused.
    FigObject* reversed = obj_create_anglemark_3pts(plain, c, o, a);
    ASSERT_NE(reversed, nullptr);
    EXPECT_NE(reversed, mark);
    EXPECT_EQ(obj_create_anglemark_3pts(plain, a, o, a), nullptr);
    EXPECT_EQ(obj_anglemark_data(mark)->radius, 0.4);
    EXPECT_EQ(obj_anglemark_data(mark)->smaller_angle, 1);
    obj_list_free(&plain);
}

// The coordinates of p in the frame of unit axes u, v at origin.
Vec2 in_frame(Vec2 p, Vec2 origin, Vec2 u, Vec2 v)
{
    // Solves p - origin = s u + t v by Cramer's rule. The axes need not be perpendicular, but they
    // must not be parallel, or the determinant is zero.
    const double det = u.x * v.y - u.y * v.x;
    const double dx = p.x - origin.x, dy = p.y - origin.y;
    return Vec2{(dx * v.y - dy * v.x) / det, (u.x * dy - u.y * dx) / det};
}

double angle_of(Vec2 p)
{
    // Negative results of atan2 are raised by a full turn: (0, -1) gives -π/2 and so 3π/2.
    // Differences of two such angles therefore need at most one turn added to become non-negative.
    double a = std::atan2(p.y, p.x);
    return a < 0 ? a + 2 * kPiM : a;
}

// Lengths and angles are expected in the coordinates along the unit axes, treated as if those axes
// were perpendicular. Since they are oblique here, a right angle in that frame is generally not
// one in world coordinates, and a kernel measuring in the world would fail.
TEST_F(Marks, RandomMarksInAnObliqueSystemMatchTheUnitFrame)
{
    const Vec2 origin{1, -2}, e1{2, 0.5}, e2{0.7, 1.5};
    FigObject* cs = obj_create_coordsystem_3pts(list, pt(origin.x, origin.y), pt(origin.x + e1.x, origin.y + e1.y),
                                                pt(origin.x + e2.x, origin.y + e2.y));
    ASSERT_NE(cs, nullptr);
    const double l1 = std::hypot(e1.x, e1.y), l2 = std::hypot(e2.x, e2.y);
    // Only the directions of the axes matter to the expected values; their lengths are divided
    // out.
    const Vec2 u{e1.x / l1, e1.y / l1}, v{e2.x / l2, e2.y / l2};
    // The fixed seed makes the generator produce the same sequence in each run, and the index in
    // the failure messages leads back to the mark.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coord(-4, 4);
    int rights = 0;
    for (int i = 0; i < 60; ++i) {
        // A, O, C placed by their unit-frame coordinates; every fifth mark
        // a right angle there.
        const Vec2 of{coord(random), coord(random)};
        const double alpha = angle_of(Vec2{coord(random), coord(random)});
        const double turn = i % 5 == 0 ? kPiM / 2 : angle_of(Vec2{coord(random), coord(random)});
        // The 0.05 keeps A and C away from O, where a side would have no direction, yet still
        // allows sides shorter than the smallest radius 0.15.
        const double ra = 0.05 + std::fabs(coord(random)), rc = 0.05 + std::fabs(coord(random));
        auto world = [&](double fx, double fy) {
            return Vec2{origin.x + fx * u.x + fy * v.x, origin.y + fx * u.y + fy * v.y};
        };
        const Vec2 fa{of.x + ra * std::cos(alpha), of.y + ra * std::sin(alpha)};
        const Vec2 fc{of.x + rc * std::cos(alpha + turn), of.y + rc * std::sin(alpha + turn)};
        FigObject* points[3];
        const Vec2 frame_points[3] = {fa, of, fc};
        for (int j = 0; j < 3; ++j) {
            points[j] = obj_create_pointin(list, cs);
            const Vec2 w = world(frame_points[j].x, frame_points[j].y);
            // A point in the system takes its place from a world position, and is then marked as
            // changed before the mark is built on it.
            ASSERT_EQ(obj_point_in_from_position(points[j], &w, 0), 1);
            obj_mark_changed(points[j]);
        }
        FigObject* mark = obj_create_anglemark_3pts(list, points[0], points[1], points[2]);
        ASSERT_NE(mark, nullptr);
        const AngleMarkData& d = data(mark);
        // Independently, in the unit frame.
        const Vec2 a = in_frame(at(points[0]), origin, u, v), o = in_frame(at(points[1]), origin, u, v),
                   c = in_frame(at(points[2]), origin, u, v);
        // The upper limits come first and the floor last, so a side of 0.05 gives 0.15, longer
        // than the side itself.
        double r = std::fmin(0.4, std::fmin(std::hypot(a.x - o.x, a.y - o.y), std::hypot(c.x - o.x, c.y - o.y)));
        r = std::fmax(r, 0.15);
        double start = angle_of(Vec2{a.x - o.x, a.y - o.y}), end = angle_of(Vec2{c.x - o.x, c.y - o.y});
        // From 300 to 30 degrees the difference is -270, which becomes a sweep of 90.
        double sweep = end - start < 0 ? end - start + 2 * kPiM : end - start;
        // The margin of a thousandth of a degree leaves straight angles alone. Beyond it the arc
        // starts at C and takes the rest of the turn, and only then is the right angle judged, so
        // a turn of 270 degrees counts as right.
        if (sweep >= kPiM + 0.001 * kDeg) {
            start = end;
            sweep = 2 * kPiM - sweep;
        }
        const int right = std::fabs(sweep - kPiM / 2) < 0.001 * kDeg;
        rights += right;
        EXPECT_NEAR(d.arc.radius, r, 1e-9) << i;
        // The remainder compares directions modulo a full turn, so a start just above 0 agrees
        // with one just below 2π.
        EXPECT_NEAR(std::remainder(d.arc.start_angle - start, 2 * kPiM), 0.0, 1e-9) << i;
        EXPECT_NEAR(d.arc.sweep, sweep, 1e-9) << i;
        EXPECT_EQ(d.right, right) << i;
    }
    // Every fifth of the 60 marks is built with a right angle, twelve in all, so the flag is known
    // to have been tested in both states.
    EXPECT_GE(rights, 10);
}

// ---- Sectors -----------------------------------------------------------------------------------

class Sectors : public Marks {
protected:
    // Like data() for marks: a reference into the object, with undefinedness recorded as a failure
    // that does not stop the test.
    static const CircleSectorData& sector(FigObject* s)
    {
        EXPECT_EQ(obj_is_defined(s), 1);
        return *obj_circle_sector_data(s);
    }
};

TEST_F(Sectors, EdgeCases)
{
    FigObject* c = circle(1, 1, 2);
    FigObject* same_ray = obj_create_circlesector_cc2pts(list, c, pt(2, 1), pt(5, 1));
    // Two different points on one ray from the centre give an empty sweep, not a full turn.
    EXPECT_EQ(sector(same_ray).arc.sweep, 0.0);
    FigObject* clockwise = obj_create_circlesector_cc2pts(list, c, pt(3, 1), pt(1, -5));
    // From direction 0 to direction 270 the sector keeps the whole three quarters; unlike a mark
    // it does not switch to the smaller side.
    EXPECT_NEAR(sector(clockwise).arc.sweep, 1.5 * kPiM, 1e-12);
    FigObject* by_angle = obj_create_circlesector_ccptnb(list, c, pt(3, 1), number(90));
    EXPECT_NEAR(sector(by_angle).end.x, 1.0, 1e-12);
    EXPECT_NEAR(sector(by_angle).end.y, 3.0, 1e-12);
    FigObject* mirrored = obj_create_cs_axisym(list, by_angle, obj_create_line2pts(list, pt(-2, 0), pt(-2, 1)));
    EXPECT_NEAR(sector(mirrored).arc.sweep, kPiM / 2, 1e-12);
    // The axis x = -2 takes the source's end (1, 3) to (-5, 3), which becomes the image's start,
    // so that the image also turns counterclockwise.
    EXPECT_NEAR(sector(mirrored).start.x, -5.0, 1e-12);
    EXPECT_NEAR(sector(mirrored).start.y, 3.0, 1e-12);

    FigObject* quarter = obj_create_circlesector_cc2pts(list, circle(0, 0, 2), pt(2, 0), pt(0, 2));
    double distance = -1;
    ASSERT_EQ(obj_distance(quarter, polar(1, 45), &distance), 1);
    // The distance is taken to the arc: the point at radius 1 is 1 away from it, though only about
    // 0.71 from either side. At the centre the call reports no distance.
    EXPECT_NEAR(distance, 1.0, 1e-12);
    EXPECT_EQ(obj_distance(quarter, Vec2{0, 0}, &distance), 0);
    HitPart hit{};
    WorldRect box{-0.01, -0.01, 0.01, 0.01};
    ASSERT_EQ(obj_hit_part(&box, quarter, &hit), 1);
    EXPECT_EQ(hit.part, SECTOR_HIT_POINT);
    // The box also touches both sides, but a defining point wins over the outline; index 1 is the
    // centre.
    EXPECT_EQ(hit.index1, 1);
}

TEST_F(Sectors, ImagesUnderTheSixTransformations)
{
    // The quarter of the circle of radius 2 about (1, 0) from (3, 0) to (1, 2).
    FigObject* source = obj_create_circlesector_cc2pts(list, circle(1, 0, 2), pt(3, 0), pt(1, 2));
    FigObject* o = pt(0, 0);
    // Each row holds an image and its expected points, worked out by hand. Only the axial symmetry
    // exchanges the ends: (1, 2) goes to (-1, 2) and becomes the start.
    struct Row {
        const char* name;
        FigObject* image;
        Vec2 start, center, end;
    } rows[] = {
        {"central symmetry", obj_create_cs_ctrsym(list, source, o), {-3, 0}, {-1, 0}, {-1, -2}},
        {"axial symmetry", obj_create_cs_axisym(list, source, obj_create_line2pts(list, o, pt(0, 1))), {-1, 2}, {-1, 0}, {-3, 0}},
        {"translation by a vector", obj_create_cs_transl_v(list, source, obj_create_vector2pts(list, o, pt(1, 1))), {4, 1}, {2, 1}, {2, 3}},
        {"translation by two points", obj_create_cs_transl_2p(list, source, o, pt(0, -2)), {3, -2}, {1, -2}, {1, 0}},
        {"rotation", obj_create_cs_rotate(list, source, o, number(90)), {0, 3}, {0, 1}, {-2, 1}},
        {"dilation", obj_create_cs_dilate(list, source, o, number(2)), {6, 0}, {2, 0}, {2, 4}},
        {"rotation by 0", obj_create_cs_rotate(list, source, o, number(0)), {3, 0}, {1, 0}, {1, 2}},
        {"dilation by 1", obj_create_cs_dilate(list, source, o, number(1)), {3, 0}, {1, 0}, {1, 2}},
        {"zero translation", obj_create_cs_transl_2p(list, source, o, pt(0, 0)), {3, 0}, {1, 0}, {1, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.image, nullptr);
        const CircleSectorData& d = sector(row.image);
        EXPECT_NEAR(d.start.x, row.start.x, 1e-12);
        EXPECT_NEAR(d.start.y, row.start.y, 1e-12);
        EXPECT_NEAR(d.center.x, row.center.x, 1e-12);
        EXPECT_NEAR(d.center.y, row.center.y, 1e-12);
        EXPECT_NEAR(d.end.x, row.end.x, 1e-12);
        EXPECT_NEAR(d.end.y, row.end.y, 1e-12);
        // Every image still turns a quarter counterclockwise.
        EXPECT_NEAR(d.arc.sweep, kPiM / 2, 1e-12);
    }
    // Rows 6 to 8 are the neutral transformations, which must repeat the source's angle and radius
    // exactly. The loop goes by position, so rows added or moved above have to be reflected in
    // these bounds.
    for (int i = 6; i < 9; ++i) {
        EXPECT_EQ(sector(rows[i].image).arc.start_angle, sector(source).arc.start_angle);
        EXPECT_EQ(sector(rows[i].image).arc.radius, sector(source).arc.radius);
    }
}

// A bad number can enter as the sector's own angle or as the ratio of an image; in both places the
// object is created but stays undefined.
TEST_F(Sectors, NonFiniteNumbersLeaveSectorsUndefined)
{
    FigObject* c = circle(0, 0, 2);
    for (double bad : {std::nan(""), HUGE_VAL}) {
        FigObject* n = number(0);
        obj_number_value(n)->value = bad;
        obj_mark_changed(n);
        FigObject* s = obj_create_circlesector_ccptnb(list, c, pt(1, 1), n);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(obj_is_defined(s), 0);
        FigObject* image = obj_create_cs_dilate(list, obj_create_circlesector_cc2pts(list, c, pt(1, 0), pt(0, 1)),
                                                pt(0, 0), n);
        EXPECT_EQ(obj_is_defined(image), 0);
    }
}

TEST_F(Sectors, RandomSectorsInARotatedSystemMatchItsFrame)
{
    const double tilt = 0.4;
    // The axes are perpendicular unit vectors, so lengths agree with the world's and only
    // directions shift by the tilt. The expected start angle is therefore the one seen in the
    // system.
    const Vec2 origin{-1, 2}, u{std::cos(tilt), std::sin(tilt)}, v{-std::sin(tilt), std::cos(tilt)};
    FigObject* cs = obj_create_coordsystem_3pts(list, pt(origin.x, origin.y), pt(origin.x + u.x, origin.y + u.y),
                                                pt(origin.x + v.x, origin.y + v.y));
    std::mt19937 random(11);
    std::uniform_real_distribution<double> coord(-4, 4);
    auto in_cs = [&](Vec2 w) {
        FigObject* p = obj_create_pointin(list, cs);
        EXPECT_EQ(obj_point_in_from_position(p, &w, 0), 1);
        obj_mark_changed(p);
        return p;
    };
    for (int i = 0; i < 40; ++i) {
        FigObject* centre = in_cs(Vec2{coord(random), coord(random)});
        FigObject* on = in_cs(Vec2{coord(random), coord(random)});
        FigObject* c = obj_create_circle2pts(list, centre, on);
        FigObject* s = obj_create_circlesector_cc2pts(list, c, in_cs(Vec2{coord(random), coord(random)}),
                                                      in_cs(Vec2{coord(random), coord(random)}));
        ASSERT_NE(s, nullptr);
        const CircleSectorData& d = sector(s);
        const Vec2 o = in_frame(at(centre), origin, u, v);
        // Parents 1 and 2 are the two points passed after the circle; their positions are read
        // back from the sector itself.
        const Vec2 a = in_frame(at(s->parents[1]), origin, u, v), b = in_frame(at(s->parents[2]), origin, u, v);
        const Vec2 r = in_frame(at(on), origin, u, v);
        const double start = angle_of(Vec2{a.x - o.x, a.y - o.y}), end = angle_of(Vec2{b.x - o.x, b.y - o.y});
        const double sweep = end - start < 0 ? end - start + 2 * kPiM : end - start;
        EXPECT_NEAR(d.arc.radius, std::hypot(r.x - o.x, r.y - o.y), 1e-9) << i;
        EXPECT_NEAR(std::remainder(d.arc.start_angle - start, 2 * kPiM), 0.0, 1e-9) << i;
        // The sweep is compared modulo a full turn too, since rounding can turn a sweep near 0
        // into one near 2π.
        EXPECT_NEAR(std::remainder(d.arc.sweep - sweep, 2 * kPiM), 0.0, 1e-9) << i;
    }
}

// The brute-force pick: which of the sector's parts a box touches, by
// dense sampling of the arc, the sides and the box.
int32_t brute_part(const CircleSectorData& d, const WorldRect& box)
{
    auto inside = [&](Vec2 p) { return p.x >= box.x_min && p.x <= box.x_max && p.y >= box.y_min && p.y <= box.y_max; };
    // The order of the tests is the rule of precedence: points, then outline, then inside. A box
    // around the centre touches the sides as well and still counts as a point.
    if (inside(d.start) || inside(d.center) || inside(d.end))
        return SECTOR_HIT_POINT;
    const ArcData& a = d.arc;
    for (int i = 0; i <= 4000; ++i) {
        // One index runs along the arc and, as the fraction f, along both sides, from start to
        // centre and from centre to end.
        const double th = a.start_angle + a.sweep * i / 4000.0, f = i / 4000.0;
        const Vec2 on_arc{a.center.x + a.radius * std::cos(th), a.center.y + a.radius * std::sin(th)};
        const Vec2 s1{d.start.x + f * (d.center.x - d.start.x), d.start.y + f * (d.center.y - d.start.y)};
        const Vec2 s2{d.center.x + f * (d.end.x - d.center.x), d.center.y + f * (d.end.y - d.center.y)};
        if (inside(on_arc) || inside(s1) || inside(s2))
            return SECTOR_HIT_OUTLINE;
    }
    // A box that reaches this step does not touch the sampled outline, so one corner inside the
    // sector is enough to place it there.
    const Vec2 corners[4] = {{box.x_min, box.y_min}, {box.x_max, box.y_min}, {box.x_max, box.y_max}, {box.x_min, box.y_max}};
    for (const Vec2& k : corners) {
        const double dx = k.x - a.center.x, dy = k.y - a.center.y;
        // The corner's direction is measured from the start of the arc and raised by full turns
        // until non-negative: a start at 300 degrees and a corner at 10 give -290, so 70, which is
        // then held against the sweep.
        double rel = angle_of(Vec2{dx, dy}) - a.start_angle;
        while (rel < 0)
            rel += 2 * kPiM;
        if (dx * dx + dy * dy < a.radius * a.radius && rel <= a.sweep)
            return SECTOR_HIT_INSIDE;
    }
    return 0;
}

TEST_F(Sectors, HitPartsMatchABruteForcePick)
{
    FigObject* s = obj_create_circlesector_cc2pts(list, circle(0.5, -0.5, 2), pt(3, 0), pt(-1, 2));
    const CircleSectorData& d = sector(s);
    std::mt19937 random(3);
    std::uniform_real_distribution<double> coord(-3, 3), size(0.01, 0.3);
    // Counts results by part number, with 0 for a miss, so the array must be longer than the
    // largest part value.
    int seen[14] = {};
    for (int i = 0; i < 3000; ++i) {
        const double x = coord(random), y = coord(random), w = size(random);
        const WorldRect box{x, y, x + w, y + w};
        HitPart hit{};
        obj_hit_part(&box, s, &hit);
        const int32_t expected = brute_part(d, box);
        // The brute force samples the outline finely; a box that grazes
        // it within a sampling step may be judged either way.
        if (hit.part != expected) {
            // One 4000th of the full circle of radius 2, about 0.003. This is more than the
            // sampling step along the arc or the sides, so growing the box by it catches an
            // outline that passed between two samples.
            const double grazing = 2 * kPiM * 2 / 4000.0;
            const WorldRect grown{box.x_min - grazing, box.y_min - grazing, box.x_max + grazing, box.y_max + grazing};
            EXPECT_EQ(hit.part, brute_part(d, grown)) << x << "," << y << " " << w;
        }
        ++seen[hit.part];
    }
    // These counts show that every outcome really occurred. Small boxes seldom hold one of the
    // three points, hence the lower demand there.
    EXPECT_GT(seen[SECTOR_HIT_POINT], 0);
    EXPECT_GT(seen[SECTOR_HIT_OUTLINE], 50);
    EXPECT_GT(seen[SECTOR_HIT_INSIDE], 50);
    EXPECT_GT(seen[0], 50);
}

TEST_F(Sectors, MeasuresMatchClosedForms)
{
    const double r = 1.5;
    FigObject* c = circle(0, 0, r);
    FigObject* s = obj_create_circlesector_ccptnb(list, c, pt(2, 0), number(100));
    FigObject* mark = mark_at(Vec2{1, 0}, Vec2{0, 0}, polar(1, 135));
    const double theta = 100 * kDeg;
    // Angles are expected in degrees. The length is the whole outline, the arc plus two radii: 1.5
    // · 1.745 + 3 ≈ 5.618. The area is 2.25 · 1.745 / 2 ≈ 1.963.
    struct Row {
        FigObject* number;
        double expected;
    } rows[] = {
        {obj_create_nb_angle_circlesector(list, s), 100.0},
        {obj_create_nb_angle_anglemark(list, mark), 135.0},
        {obj_create_nb_length(list, s), r * theta + 2 * r},
        {obj_create_nb_area(list, s), r * r * theta / 2},
    };
    for (const Row& row : rows) {
        ASSERT_NE(row.number, nullptr);
        NumberValue value{};
        ASSERT_EQ(obj_get_number_value(row.number, &value), 1);
        EXPECT_EQ(value.status, 0);
        EXPECT_NEAR(value.value, row.expected, 1e-9);
    }
    // The vertices of the sector stand at its three points.
    for (int32_t i = 0; i < 3; ++i) {
        FigObject* vertex = obj_create_vertex_circlesector(list, s, i);
        ASSERT_NE(vertex, nullptr);
        Vec2 expected{};
        ASSERT_EQ(obj_get_circle_sector_point(s, i, &expected), 1);
        EXPECT_NEAR(at(vertex).x, expected.x, 1e-12);
        EXPECT_NEAR(at(vertex).y, expected.y, 1e-12);
    }
}

TEST_F(Sectors, ConstructorsRefuseArcsAndFindEqualSectors)
{
    ObjectList* plain = obj_list_new();
    FigObject* o = obj_create_freepoint(plain, 0, 0);
    FigObject* c = obj_create_circle2pts(plain, o, obj_create_freepoint(plain, 1, 0));
    FigObject* a = obj_create_freepoint(plain, 1, 1);
    FigObject* b = obj_create_freepoint(plain, -1, 1);
    FigObject* arc = obj_create_arccircle(plain, obj_create_freepoint(plain, 2, 0), obj_create_freepoint(plain, 0, 2),
                                          obj_create_freepoint(plain, -2, 0));
    FigObject* s = obj_create_circlesector_cc2pts(plain, c, a, b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(obj_create_circlesector_cc2pts(plain, c, a, b), s);
    // Exchanged points describe the other part of the disc, so they give a new sector.
    EXPECT_NE(obj_create_circlesector_cc2pts(plain, c, b, a), s);
    EXPECT_EQ(obj_create_circlesector_cc2pts(plain, arc, a, b), nullptr);
    // The same point object twice is refused, whereas two distinct points on one ray are accepted
    // and give a zero sweep.
    EXPECT_EQ(obj_create_circlesector_cc2pts(plain, c, a, a), nullptr);
    FigObject* n = obj_create_freenumber(plain, 30);
    FigObject* by_angle = obj_create_circlesector_ccptnb(plain, c, a, n);
    ASSERT_NE(by_angle, nullptr);
    EXPECT_EQ(obj_create_circlesector_ccptnb(plain, c, a, n), by_angle);
    obj_list_free(&plain);
}

}  // namespace
