/*
 * Computes one representative spot for a figure object, a rotation handle or a calculator key.
 * seq_object_anchor brings the object up to date and picks a rule by kind, while
 * seq_rotation_anchor finds the turned point and the centre and leaves the distance to
 * seq_rotation_handle_at. Whether the object is interactive changes where several of these spots
 * lie. Failures go through fail, which answers 0 and stores (0, 0).
 */
#include "objects/seq_anchors.h"

#include <cmath>

#include "kernel/figure_rotation.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "objects/calculator_kind.h"
#include "objects/object_values.h"

namespace {

// Accepts a null out, so callers can use it for that very failure.
int fail(Vec2* out)
{
    if (out)
        *out = Vec2{0, 0};
    return 0;
}

Vec2 middle(const Vec2& a, const Vec2& b)
{
    return Vec2{(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// Only the upper bound is checked; index must not be negative.
bool parent_point(FigObject* obj, int32_t index, Vec2* out)
{
    return index < obj->parent_count && obj_is_point(obj->parents[index]) && obj_get_point(obj->parents[index], out);
}

// A polygon by points turns its first vertex; segments and vectors their
// second point.
bool turned_point(FigObject* obj, Vec2* out)
{
    if (obj_is_polygon(obj))
        return parent_point(obj, 0, out);
    if (obj_is_vector(obj) || obj_is_line(obj))
        return parent_point(obj, 1, out);
    return false;
}

}  // namespace

// With centre (1, 1) and radius 4 the anchor is (3, 3) inside the disc when interactive, else (5,
// 1) on the circle. Radius 0 gives the centre; a negative or NaN radius is refused.
int seq_circle_anchor(const Vec2* centre, double radius, int interactive, Vec2* out)
{
    if (!centre || !out || !(radius >= 0))
        return fail(out);
    *out = interactive ? Vec2{centre->x + radius / 2, centre->y + radius / 2} : Vec2{centre->x + radius, centre->y};
    return 1;
}

// The handle lies on the line from the centre to the point, short of the point by 0.8 * b but at
// most a fifth of the distance. Interactive at distance 10: a is 0.04 and the handle is 9.6 from
// the centre; at distance 2, a is 0.2 and it is 1.6 away.
int seq_rotation_handle_at(const Vec2* centre, const Vec2* point, int interactive, Vec2* out)
{
    if (!centre || !point || !out)
        return fail(out);
    const double d = std::hypot(point->x - centre->x, point->y - centre->y);
    // A point on the centre gives no direction to place the handle in.
    if (!(d > 0))
        return fail(out);
    const double b = interactive ? 0.5 : 0.2;
    const double a = b < 0.2 * d ? 0.8 * b / d : 0.2;
    *out = Vec2{centre->x + (1 - a) * (point->x - centre->x), centre->y + (1 - a) * (point->y - centre->y)};
    return 1;
}

int seq_rotation_anchor(Figure* fig, FigObject* obj, int with_angle, double angle, Vec2* out)
{
    Vec2 c{}, p{};
    if (!fig || !obj || !turned_point(obj, &p) || !fig_rotation_center(obj, fig, &c))
        return fail(out);
    // The angle is absolute, in radians from the x axis, and replaces the point's own direction
    // while its distance stays: around (0, 0), the point (3, 4) at angle 0 becomes (5, 0).
    if (with_angle) {
        const double d = std::hypot(p.x - c.x, p.y - c.y);
        p = Vec2{c.x + d * std::cos(angle), c.y + d * std::sin(angle)};
    }
    return seq_rotation_handle_at(&c, &p, obj_is_interactive(obj), out);
}

int seq_object_anchor(Figure* fig, FigObject* obj, Vec2* out)
{
    if (!fig || !obj || !out || (!obj->up_to_date && !obj_recompute(obj)))
        return fail(out);
    if (obj_is_point(obj))
        return obj_get_point(obj, out) ? 1 : fail(out);
    // Arcs are kept out of the circle rule and go on to the tests below.
    if (obj_is_circle(obj) && !obj_is_arc(obj)) {
        const CircleData* c = obj_circle_data(obj);
        return c ? seq_circle_anchor(&c->center, c->radius, obj_is_interactive(obj), out) : fail(out);
    }
    Vec2 a{}, b{};
    if ((obj_is_vector(obj) || obj_is_line(obj)) && parent_point(obj, 0, &a) && parent_point(obj, 1, &b)) {
        *out = middle(a, b);
        return 1;
    }
    // When interactive, the spot is halfway from the first vertex to the centroid; otherwise, or
    // without a centroid, it is the middle of the first two vertices.
    if (obj_is_polygon(obj) && parent_point(obj, 0, &a)) {
        Vec2 centroid{};
        if (obj_is_interactive(obj) && obj_get_polygon_centroid(obj, &centroid)) {
            *out = middle(a, centroid);
            return 1;
        }
        if (parent_point(obj, 1, &b)) {
            *out = middle(a, b);
            return 1;
        }
    }
    return fail(out);
}

int seq_calc_key_anchor(const CalculatorData* calculator, int32_t code, Vec2* out)
{
    if (!calculator || calculator->area_count > 38)
        return fail(out);
    // The degree key, and any code without an area of its own, gets the middle of the expression
    // area.
    const CalcArea* area = code == CALC_KEY_DEGREE ? nullptr : calc_find_area(calculator, code);
    if (!area)
        area = calc_find_area(calculator, CALC_AREA_EXPRESSION);
    if (!area || !out)
        return fail(out);
    *out = Vec2{(area->left + area->right) / 2, (area->bottom + area->top) / 2};
    return 1;
}
