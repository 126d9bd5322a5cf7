// The images the transformation tools build, against the plane formulas of
// each transformation over seeded random inputs: points, lines, circles,
// polygons and conics under both symmetries, both translations, rotation
// and dilation, each picked with the engine and committed.
#include "engine_scene.h"

#include <cmath>
#include <functional>

#include "kernel/accessors.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/polygon.h"
#include "support/test_lcg.h"

namespace {

// Each trial runs all eight entries of transformations(), so every kind of object gets 200 images.
constexpr int kTrials = 25;
constexpr double kPi = 3.14159265358979323846;

Vec2 minus(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 plus(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 times(double k, Vec2 a) { return {k * a.x, k * a.y}; }
double dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
// Zero when the two vectors are parallel, which is how the line test tells that a point is on the
// image.
double cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
double norm(Vec2 a) { return std::hypot(a.x, a.y); }

typedef std::function<Vec2(Vec2)> Map;

// One transformation: the picks of the engine tool around the object (a
// centre or the two points before it, so that a point object is never taken
// for them), and the same map written out.
struct Transformation {
    const char* name;
    int32_t engine;
    std::vector<FigObject*> before;  // picks before the object
    std::vector<FigObject*> after;   // picks after it
    Map map;
    // 1.0 for the isometries and the absolute value of the factor for a dilation, as a radius
    // stays positive when the factor is negative.
    double ratio;  // how lengths scale
};

// transformations() makes the parameter objects together with the matching formula, image() clicks
// the tool through its picks, and the tests compare the object that comes out with the formula
// applied to the same coordinates.
class TransformFormulas : public EngineScene {
protected:
    // Steps of a thousandth of half on each axis: with half 8, a draw of 500 gives -4 and a draw
    // of 2000 gives 8. The braces fix the order, x drawn before y.
    Vec2 random_position(double half = 8.0)
    {
        return {(rng.below(2001) / 1000.0 - 1.0) * half, (rng.below(2001) / 1000.0 - 1.0) * half};
    }
    // Every point is put under the same name, so callers keep the returned pointer.
    FigObject* free_point(Vec2 at) { return put("r", obj_create_freepoint(list, at.x, at.y)); }
    Vec2 at(FigObject* p)
    {
        Vec2 v = {};
        EXPECT_EQ(obj_get_point(p, &v), 1);
        return v;
    }
    // Clicks the picks in order and returns what the last click made. Only that click's answer is
    // checked: it must finish the object and leave nothing held.
    FigObject* build(int32_t engine, const std::vector<FigObject*>& picks)
    {
        EXPECT_EQ(tool_set_engine_tool(engine, tool), 1);
        FigObject* out = nullptr;
        int answer = 0;
        for (FigObject* obj : picks) {
            // Something that is not a point is clicked at the origin, wherever it lies, because
            // click_over is given the object directly.
            const Vec2 where = obj_is_point(obj) ? at(obj) : Vec2{0.0, 0.0};
            answer = click_over(where.x, where.y, {obj}, &out);
        }
        EXPECT_EQ(answer, 1) << "engine " << engine;
        EXPECT_EQ(held(), 0);
        return out;
    }
    FigObject* image(const Transformation& t, FigObject* object)
    {
        std::vector<FigObject*> picks = t.before;
        picks.push_back(object);
        picks.insert(picks.end(), t.after.begin(), t.after.end());
        return build(t.engine, picks);
    }
    // The transformations of this trial, each with fresh random parameters.
    std::vector<Transformation> transformations()
    {
        const Vec2 c = random_position();
        FigObject* centre = free_point(c);
        // b is at least 1 to the right of a, so the axis has a direction and the division by its
        // length below is never by zero.
        const Vec2 a = random_position(), b = plus(a, {1.0 + rng.below(500) / 100.0, rng.below(800) / 100.0 - 4.0});
        FigObject* axis = put("axis", obj_create_line2pts(list, free_point(a), free_point(b)));
        const Vec2 s = random_position(), e = random_position(4.0);
        FigObject* start = free_point(s);
        FigObject* end = free_point(e);
        FigObject* vector = put("vector", obj_create_vector2pts(list, start, end));
        // In tenths of a degree from -360: a draw of 4500 gives 90.
        const double degrees = rng.below(7201) / 10.0 - 360.0;
        FigObject* angle = put("angle", obj_create_freenumber(list, degrees));
        // The size is at least 0.2 with either sign, so a dilation never shrinks its object to a
        // point.
        const double k = (rng.below(2) ? 1.0 : -1.0) * (0.2 + rng.below(300) / 100.0);
        FigObject* ratio = put("ratio", obj_create_freenumber(list, k));
        const Vec2 along = times(1.0 / norm(minus(b, a)), minus(b, a));
        const double theta = degrees * kPi / 180.0;
        const Vec2 shift = minus(e, s);
        // The maps capture by value, since they are called after the locals here are gone. Engine
        // 32 appears twice because that tool takes either a vector or two points before the
        // object.
        return {
            {"central symmetry", 28, {centre}, {}, [=](Vec2 p) { return minus(times(2.0, c), p); }, 1.0},
            {"axial symmetry", 29, {axis}, {}, [=](Vec2 p) {
                 // The foot of the perpendicular from p to the axis, which is the midpoint of p
                 // and its image. With the axis along x through the origin, p = (3,2) has its foot
                 // at (3,0) and goes to (3,-2).
                 const Vec2 foot = plus(a, times(dot(minus(p, a), along), along));
                 return minus(times(2.0, foot), p);
             }, 1.0},
            {"translation by a vector", 31, {}, {vector}, [=](Vec2 p) { return plus(p, shift); }, 1.0},
            {"translation tool by a vector", 32, {vector}, {}, [=](Vec2 p) { return plus(p, shift); }, 1.0},
            {"translation by two points", 30, {start, end}, {}, [=](Vec2 p) { return plus(p, shift); }, 1.0},
            {"translation tool by two points", 32, {start, end}, {}, [=](Vec2 p) { return plus(p, shift); }, 1.0},
            {"rotation", 33, {centre}, {angle}, [=](Vec2 p) {
                 // A positive angle turns counterclockwise: round the origin, 90 degrees takes
                 // (1,0) to (0,1).
                 const Vec2 d = minus(p, c);
                 return plus(c, {d.x * std::cos(theta) - d.y * std::sin(theta),
                                 d.x * std::sin(theta) + d.y * std::cos(theta)});
             }, 1.0},
            {"dilation", 34, {centre}, {ratio}, [=](Vec2 p) { return plus(c, times(k, minus(p, c))); },
             std::fabs(k)},
        };
    }
    // The tolerance grows with the distance of the expected point from the origin, and the added 1
    // keeps it from vanishing there.
    void expect_near(Vec2 got, Vec2 want, const std::string& what)
    {
        EXPECT_NEAR(got.x, want.x, 1e-9 * (1.0 + norm(want))) << what;
        EXPECT_NEAR(got.y, want.y, 1e-9 * (1.0 + norm(want))) << what;
    }

    // The fixed seed repeats the same inputs in each run, and every test starts the sequence
    // afresh in its own fixture. An added or moved draw changes all the inputs after it.
    Lcg rng{20261215};
};

TEST_F(TransformFormulas, PointsLinesAndCirclesGoWhereTheFormulasSay)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        for (const Transformation& t : transformations()) {
            const std::string what = std::string(t.name) + " trial " + std::to_string(trial);
            const Vec2 p = random_position();
            FigObject* point = free_point(p);
            FigObject* point_image = image(t, point);
            ASSERT_TRUE(obj_is_point(point_image)) << what;
            expect_near(at(point_image), t.map(p), what + ": point");

            // The second point is 1 higher and at least 0.5 further right, so the two never
            // coincide.
            const Vec2 q0 = random_position(), q1 = plus(q0, {0.5 + rng.below(300) / 100.0, 1.0});
            FigObject* line = put("l", obj_create_line2pts(list, free_point(q0), free_point(q1)));
            FigObject* line_image = image(t, line);
            ASSERT_TRUE(obj_is_line(line_image)) << what;
            Vec2 origin = {}, direction = {};
            ASSERT_EQ(obj_get_line_point_and_direction(line_image, &origin, &direction), 1) << what;
            // The image may be described by any of its points and any length of direction, so no
            // coordinates are compared. Both mapped points must lie on it, which fixes position
            // and slope together.
            for (Vec2 q : {q0, q1})
                EXPECT_NEAR(cross(direction, minus(t.map(q), origin)), 0.0, 1e-8) << what << ": line";

            // The rim lies level with the centre, at least 0.3 to its right, so the radius is
            // never zero.
            const Vec2 o = random_position(), rim = plus(o, {0.3 + rng.below(300) / 100.0, 0.0});
            FigObject* circle = put("c", obj_create_circle2pts(list, free_point(o), free_point(rim)));
            FigObject* circle_image = image(t, circle);
            ASSERT_TRUE(obj_is_circle(circle_image)) << what;
            Vec2 centre = {};
            double radius = 0.0;
            ASSERT_EQ(obj_get_circle_center_radius(circle_image, &centre, &radius), 1) << what;
            expect_near(centre, t.map(o), what + ": centre");
            EXPECT_NEAR(radius, t.ratio * norm(minus(rim, o)), 1e-9 * (1.0 + radius)) << what << ": radius";
        }
    }
}

// Compares vertex i of the image with the image of corner i, so a polygon of the right shape that
// starts at another corner or runs the other way round fails.
TEST_F(TransformFormulas, PolygonsKeepTheirVerticesInOrder)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        for (const Transformation& t : transformations()) {
            const std::string what = std::string(t.name) + " trial " + std::to_string(trial);
            const int32_t n = 3 + rng.below(4);
            const Vec2 middle = random_position(5.0);
            std::vector<Vec2> corners;
            std::vector<FigObject*> points;
            for (int32_t i = 0; i < n; ++i) {
                // Each corner moves within the first half of its own sector, so the angles rise
                // and no two corners meet. With n = 4, i = 1 and a draw of 20 the angle is 1.2
                // quarter turns, 108 degrees.
                const double turn = 2.0 * kPi * (i + rng.below(50) / 100.0) / n;
                const double reach = 1.0 + rng.below(200) / 100.0;
                corners.push_back(plus(middle, {reach * std::cos(turn), reach * std::sin(turn)}));
                points.push_back(free_point(corners.back()));
            }
            FigObject* polygon = put("p", obj_create_polygon(list, n, points.data()));
            FigObject* polygon_image = image(t, polygon);
            ASSERT_TRUE(obj_is_polygon(polygon_image)) << what;
            int32_t count = 0;
            const Vec2* vertices = obj_get_polygon_points(polygon_image, &count);
            ASSERT_NE(vertices, nullptr) << what;
            // Ends the test before the loop could read past a shorter array.
            ASSERT_EQ(count, n) << what;
            for (int32_t i = 0; i < n; ++i)
                expect_near(vertices[i], t.map(corners[i]), what + ": vertex " + std::to_string(i));
        }
    }
}

// A conic's image passes through the images of the points it was fitted
// through, and of further points on it.
TEST_F(TransformFormulas, ConicsPassThroughTheImagesOfTheirPoints)
{
    for (int trial = 0; trial < kTrials; ++trial) {
        for (const Transformation& t : transformations()) {
            const std::string what = std::string(t.name) + " trial " + std::to_string(trial);
            const Vec2 middle = random_position(4.0);
            const double a = 1.0 + rng.below(300) / 100.0, b = 0.5 + rng.below(200) / 100.0;
            const double tilt = rng.below(628) / 100.0;
            std::vector<Vec2> on;
            FigObject* points[5] = {};
            for (int i = 0; i < 5; ++i) {
                // One parameter in each fifth of the turn gives five distinct points of an
                // ellipse, and these determine a single conic.
                const double u = 2.0 * kPi * (i + rng.below(40) / 100.0) / 5.0;
                // A point of the ellipse along its own axes, which the next step tilts and moves
                // to the middle.
                const Vec2 local = {a * std::cos(u), b * std::sin(u)};
                on.push_back(plus(middle, {local.x * std::cos(tilt) - local.y * std::sin(tilt),
                                           local.x * std::sin(tilt) + local.y * std::cos(tilt)}));
                points[i] = free_point(on.back());
            }
            FigObject* conic = put("k", obj_create_conic5pts(list, points));
            // These points come from the conic that was built, not from the ellipse formula. A
            // parameter that gives no point, or one 1000 or more from the origin, is left out.
            for (double u : {0.3, -0.7, 1.9}) {
                Vec2 p = {}, tangent = {};
                if (obj_conic_point_at(conic, u, &p, &tangent) == 1 && norm(p) < 1e3)
                    on.push_back(p);
            }
            FigObject* conic_image = image(t, conic);
            ASSERT_TRUE(obj_is_conic(conic_image)) << what;
            const ConicData* data = obj_conic_data(conic_image);
            ASSERT_TRUE(data && data->record) << what;
            const ConicEquation& q = data->record->equation;
            // An equation keeps its curve when multiplied by a constant, so its value is divided
            // by its largest coefficient among these four. For x² + y² - 4 and for its double, the
            // point (3,0) gives 5/4 and 10/8, the same 1.25.
            const double scale = std::fmax(std::fmax(std::fabs(q.xx), std::fabs(q.yy)),
                                           std::fmax(std::fabs(q.xy), std::fabs(q.ww)));
            ASSERT_GT(scale, 0.0) << what;
            for (const Vec2& p : on) {
                const Vec2 m = t.map(p);
                // The record holds half of each mixed and linear coefficient, hence the factors of
                // 2.
                const double value = q.xx * m.x * m.x + q.yy * m.y * m.y + q.ww + 2.0 * q.xy * m.x * m.y +
                                     2.0 * q.yw * m.y + 2.0 * q.xw * m.x;
                // The squared terms grow with the square of the distance from the origin, and the
                // tolerance grows with them.
                EXPECT_NEAR(value / scale, 0.0, 1e-7 * (1.0 + dot(m, m))) << what;
            }
        }
    }
}

}  // namespace
