// The pick against a brute-force filter: random figures of points,
// segments, lines, rays, circles and arcs, random zooms, pointers and
// rectangles; what the pick answers is exactly what meets the search
// square by the test's own formulas, frontmost first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/line.h"
#include "kernel/dispatch.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/random15.h"
#include "kernel/util.h"
#include "support/layered_figure.h"

namespace {

// The order and number matter: build turns a random value from 0 to 5 into a shape by a cast.
enum class Shape { Point, Segment, Line, Ray, Circle, Arc };

struct Drawn {
    Shape shape;
    Vec2 a, b, c;  // defining points (arc: start, through, end; circle: centre, on)
};

// The corners must be ordered, x0 <= x1 and y0 <= y1; the formulas below rely on it and do not
// sort them.
struct Box {
    double x0, y0, x1, y1;
};

// The edges belong to the box, so a point exactly on the border counts as inside.
bool point_in(const Vec2& p, const Box& r)
{
    return p.x >= r.x0 && p.x <= r.x1 && p.y >= r.y0 && p.y <= r.y1;
}

// The part of a + t (b - a) with t in [t0, t1] that lies in the box is not
// empty (Liang-Barsky).
bool line_piece_meets(const Vec2& a, const Vec2& b, double t0, double t1, const Box& r)
{
    double d[2] = {b.x - a.x, b.y - a.y};
    double p0[2] = {a.x, a.y};
    double lo[2] = {r.x0, r.y0}, hi[2] = {r.x1, r.y1};
    // Each axis narrows the range of t. For a = (0,0), b = (4,0) and a box from (1,-1) to (2,1),
    // the x axis gives t from 0.25 to 0.5, the y axis sets no limit, and the piece meets the box.
    for (int k = 0; k < 2; ++k) {
        // The line runs parallel to this pair of sides, so a division is impossible: it either
        // lies outside for every t or is not limited by this axis.
        if (d[k] == 0.0) {
            if (p0[k] < lo[k] || p0[k] > hi[k])
                return false;
            continue;
        }
        double ta = (lo[k] - p0[k]) / d[k], tb = (hi[k] - p0[k]) / d[k];
        // When the direction is negative the far side is reached first, so the two values are put
        // in order.
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
    }
    // A range that has shrunk to a single t still counts, which covers a line that just touches a
    // corner.
    return t0 <= t1;
}

// The outline meets the box when the radius lies between the distances to the nearest and the
// farthest point of the box. With centre (0,0), radius 5 and a box from (1,1) to (2,2), the
// farthest corner is about 2.83 away, so the box lies inside the circle and is not met.
bool circle_meets(const Vec2& c, double radius, const Box& r)
{
    double nx = std::clamp(c.x, r.x0, r.x1) - c.x, ny = std::clamp(c.y, r.y0, r.y1) - c.y;
    double far_x = std::max(std::fabs(c.x - r.x0), std::fabs(c.x - r.x1));
    double far_y = std::max(std::fabs(c.y - r.y0), std::fabs(c.y - r.y1));
    return std::hypot(nx, ny) <= radius && radius <= std::hypot(far_x, far_y);
}

// Moves the negative half of the atan2 range up by a full turn, so that the sweeps start from
// angles between 0 and 2π.
double angle_of(const Vec2& c, const Vec2& p)
{
    double a = std::atan2(p.y - c.y, p.x - c.x);
    return a < 0 ? a + 2 * M_PI : a;
}

// Counterclockwise sweep from angle `from` to `to`, in [0, 2π).
double ccw(double from, double to)
{
    double s = to - from;
    while (s < 0)
        s += 2 * M_PI;
    while (s >= 2 * M_PI)
        s -= 2 * M_PI;
    return s;
}

bool arc_meets(const Drawn& d, const Box& r)
{
    const Vec2 &a = d.a, &b = d.b, &c = d.c;
    // Finds the centre of the circle through the three points. The divisor is zero when they lie
    // on one line, so the arc needs three points that do not. For (1,0), (0,1) and (-1,0) it is 4
    // and the centre is (0,0).
    double den = 2 * (a.x * (b.y - c.y) + b.x * (c.y - a.y) + c.x * (a.y - b.y));
    double a2 = a.x * a.x + a.y * a.y, b2 = b.x * b.x + b.y * b.y, c2 = c.x * c.x + c.y * c.y;
    Vec2 o = {(a2 * (b.y - c.y) + b2 * (c.y - a.y) + c2 * (a.y - b.y)) / den,
              (a2 * (c.x - b.x) + b2 * (a.x - c.x) + c2 * (b.x - a.x)) / den};
    double radius = std::hypot(a.x - o.x, a.y - o.y);
    // With an end in the box the answer is known. Otherwise the arc can only reach the box by
    // crossing one of its sides, which is what the loop looks for.
    if (point_in(a, r) || point_in(c, r))
        return true;
    double start = angle_of(o, a), through = ccw(start, angle_of(o, b)), end = ccw(start, angle_of(o, c));
    // The middle point decides the direction. With sweeps of 90 degrees to it and 180 to the end,
    // the arc runs counterclockwise; with 270 to the middle point it runs clockwise and covers the
    // sweeps from 180 up to the full turn, plus the start itself.
    bool counterclockwise = through < end;
    auto on_arc = [&](const Vec2& p) {
        double s = ccw(start, angle_of(o, p));
        return counterclockwise ? s <= end : (s == 0.0 || s >= end);
    };
    // Crossings of the circle with each side of the box.
    for (int side = 0; side < 4; ++side) {
        bool vertical = side < 2;
        double fixed = side == 0 ? r.x0 : side == 1 ? r.x1 : side == 2 ? r.y0 : r.y1;
        double dist = vertical ? fixed - o.x : fixed - o.y;
        // The circle does not reach the line of this side. Leaving here also keeps the square root
        // below from a negative argument.
        if (std::fabs(dist) > radius)
            continue;
        double h = std::sqrt(radius * radius - dist * dist);
        for (double sign : {-1.0, 1.0}) {
            Vec2 p = vertical ? Vec2{fixed, o.y + sign * h} : Vec2{o.x + sign * h, fixed};
            // The crossing lies on the endless line through the side, so it must also fall between
            // the side's two corners.
            bool within = vertical ? (p.y >= r.y0 && p.y <= r.y1) : (p.x >= r.x0 && p.x <= r.x1);
            if (within && on_arc(p))
                return true;
        }
    }
    return false;
}

bool meets(const Drawn& d, const Box& r)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Segment, ray and line share one formula and differ in the range of t: 0 to 1, 0 to infinity,
    // and unbounded both ways.
    switch (d.shape) {
    case Shape::Point: return point_in(d.a, r);
    case Shape::Segment: return line_piece_meets(d.a, d.b, 0, 1, r);
    case Shape::Ray: return line_piece_meets(d.a, d.b, 0, inf, r);
    case Shape::Line: return line_piece_meets(d.a, d.b, -inf, inf, r);
    case Shape::Circle: return circle_meets(d.a, std::hypot(d.b.x - d.a.x, d.b.y - d.a.y), r);
    case Shape::Arc: return arc_meets(d, r);
    }
    return false;
}

// Scales a 15-bit random value: 0 gives lo and 32767 gives hi, so both ends can occur.
double uniform(double lo, double hi)
{
    return lo + (hi - lo) * random15_next() / 32767.0;
}

class PickRandomTest : public LayeredFigureTest {
protected:
    FigObject* add_point(Vec2 p)
    {
        FigObject* obj = point(p.x, p.y);
        fig_register_object(obj, fig);
        drawn[obj] = {Shape::Point, p, p, p};
        return obj;
    }
    void add(Shape shape, FigObject* obj, Vec2 a, Vec2 b, Vec2 c = {})
    {
        ASSERT_NE(obj, nullptr);
        placed(obj);
        fig_register_object(obj, fig);
        drawn[obj] = {shape, a, b, c};
        // Half the lines and rays are drawn whole, the others as the piece
        // that their extent gives.
        if ((shape == Shape::Line || shape == Shape::Ray) && random15_next() % 2) {
            ASSERT_EQ(line_extent_enable(obj, 0), 1);
        }
    }
    // What the test measures against: a line or ray whose extent is on is
    // drawn as a piece up to its drawn end.
    Drawn as_drawn(FigObject* obj)
    {
        // Works on a copy, so the defining points in the map stay as they were built.
        Drawn d = drawn[obj];
        if ((d.shape == Shape::Line || d.shape == Shape::Ray) && obj_line_extent_enabled(obj)) {
            // A ray starts at its own point.
            if (d.shape == Shape::Line) {
                // A line is cut at both ends, so its first point is replaced as well as its
                // second.
                EXPECT_EQ(obj_get_line_drawn_end(obj, 1, &d.a), 1);
            }
            EXPECT_EQ(obj_get_line_drawn_end(obj, 2, &d.b), 1);
            d.shape = Shape::Segment;
        }
        return d;
    }
    Vec2 random_point() { return {uniform(-10, 10), uniform(-10, 10)}; }

    void build(int count)
    {
        for (int i = 0; i < count; ++i) {
            Vec2 a = random_point(), b = random_point(), c = random_point();
            Shape shape = static_cast<Shape>(random15_next() % 6);
            if (shape == Shape::Point) {
                add_point(a);
                continue;
            }
            // The defining points are objects of their own and can be picked along with the shape
            // they carry.
            FigObject* pa = add_point(a);
            FigObject* pb = add_point(b);
            switch (shape) {
            case Shape::Segment: add(shape, obj_create_segment(list, pa, pb), a, b); break;
            case Shape::Line: add(shape, obj_create_line2pts(list, pa, pb), a, b); break;
            case Shape::Ray: add(shape, obj_create_ray2pts(list, pa, pb), a, b); break;
            case Shape::Circle: add(shape, obj_create_circle2pts(list, pa, pb), a, b); break;
            default: add(Shape::Arc, obj_create_arccircle(list, pa, pb, add_point(c)), a, b, c); break;
            }
        }
        // Objects were added behind the draw order's back, so it is marked stale and the next pick
        // has to rebuild it.
        fig->draw_order.order_valid = 0;
    }

    std::vector<FigObject*> pick(PickQuery& query)
    {
        // Starting at -1 shows whether the count was written; the clamp below keeps the vector
        // valid if it was not. The returned array is freed here.
        int32_t count = -1;
        FigObject** objects = nullptr;
        EXPECT_EQ(fig_pick_objects(fig, &query, &count, &objects, 0), 1);
        std::vector<FigObject*> result(objects, objects + std::max(count, 0));
        mem_free(objects);
        return result;
    }

    std::vector<FigObject*> brute_force(const Box& box)
    {
        std::vector<FigObject*> out;
        const DrawOrder& order = fig->draw_order;
        // Goes from the last layer and the last object downwards to get the frontmost first. An
        // object present on several layers is listed once, at its foremost place.
        for (int32_t layer = order.order_layer_count - 1; layer >= 0; --layer)
            for (int32_t i = order.order_counts[layer] - 1; i >= 0; --i) {
                FigObject* obj = order.order_objects[layer][i];
                if (drawn.count(obj) && meets(as_drawn(obj), box) &&
                    std::find(out.begin(), out.end(), obj) == out.end())
                    out.push_back(obj);
            }
        return out;
    }

    std::map<FigObject*, Drawn> drawn;
};

TEST_F(PickRandomTest, PointAndRectanglePicksMatchTheBruteForceFilter)
{
    const double zooms[] = {0.25, 1.0, 2.5, 8.0};
    for (uint32_t seed : {1u, 7u, 20u}) {
        random15_seed(seed);
        // A fresh figure for each seed.
        TearDown();
        SetUp();
        // The map holds pointers into the figure just torn down, and SetUp does not clear it.
        drawn.clear();
        build(40);
        std::vector<FigObject*> objects;
        for (auto& entry : drawn)
            objects.push_back(entry.first);
        int nonempty = 0;
        for (int q = 0; q < 300; ++q) {
            fig->zoom = zooms[random15_next() % 4];
            // Half the side of the search square, 5 pixels turned into figure units. With 40
            // pixels per unit and zoom 2.5 it is 5 / 100 = 0.05. It must agree with the tolerance
            // of the pick, or hits near the border would differ.
            double t = 5.0 / (fig->px_per_unit_x * fig->zoom);
            PickQuery query = {};
            // In this mode a circle counts by its curve and not by its interior, which is what
            // circle_meets measures.
            query.mode = PICK_OUTLINES;
            Box box = {};
            Vec2 at = {};
            double rect[4] = {};
            if (q % 3 != 2) {
                // Near a defining point of some object, so that hits are common.
                const Drawn& d = drawn[objects[random15_next() % objects.size()]];
                // The offset reaches three times the half side, so the square lands both on and
                // beside the chosen point.
                at = Vec2{d.b.x + uniform(-3 * t, 3 * t), d.b.y + uniform(-3 * t, 3 * t)};
                query.point = &at;
                box = Box{at.x - t, at.y - t, at.x + t, at.y + t};
            } else {
                // The second corner may lie on either side of the first. The pick gets the corners
                // unsorted, while the box is sorted: x values 3 and 1 become 1 to 3.
                rect[0] = uniform(-12, 12);
                rect[1] = uniform(-12, 12);
                rect[2] = rect[0] + uniform(-4, 4);
                rect[3] = rect[1] + uniform(-4, 4);
                query.rect = rect;
                box = Box{std::min(rect[0], rect[2]), std::min(rect[1], rect[3]), std::max(rect[0], rect[2]),
                          std::max(rect[1], rect[3])};
            }
            std::vector<FigObject*> got = pick(query);
            // Runs after the pick because it reads the draw order as it stands and does not
            // rebuild it.
            std::vector<FigObject*> expected = brute_force(box);
            nonempty += expected.empty() ? 0 : 1;
            ASSERT_EQ(got, expected) << "seed " << seed << " query " << q << " zoom " << fig->zoom;
        }
        // Makes sure the comparison had substance: more than 100 of the 300 queries must have
        // expected at least one object.
        EXPECT_GT(nonempty, 100) << "seed " << seed;
    }
}

}  // namespace
