// The sample figures of the figure-text tests.
#include "figtext_fixture.h"

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "objects/expression_kind.h"

namespace {

// EXPECT is used because gtest's ASSERT needs a function returning void. A failed creation is
// recorded and the null pointer still goes back to the caller.
FigObject* point(Figure* fig, double x, double y)
{
    FigObject* p = obj_create_freepoint(fig->objects, x, y);
    EXPECT_NE(p, nullptr);
    return p;
}

// The value goes in twice: the free number is made from it, then a full record replaces what the
// creation set. The record starts zeroed, so it must repeat the value, and fields not named here,
// such as the time exponent, are zero.
FigObject* number(Figure* fig, double value, int32_t value_type = NUMBER_PLAIN, int32_t dimension = 0)
{
    FigObject* n = obj_create_freenumber(fig->objects, value);
    EXPECT_NE(n, nullptr);
    NumberValue record = {};
    record.value = value;
    record.value_type = value_type;
    record.dimension = dimension;
    record.decimals = 2;
    EXPECT_EQ(obj_set_number_record(n, &record), 1);
    return n;
}

// Hands the pointer through unchanged, so a creation can be checked and used in one expression. A
// null marks the test as failed but does not stop the build.
template <typename T>
T* made(T* obj)
{
    EXPECT_NE(obj, nullptr);
    return obj;
}

}  // namespace

// The first object has to stay a free point: the test of long names and short codes expects the
// text to open with that record. a, b and c are not on one line, which gives the angle bisector a
// real angle.
void build_points_and_lines(Figure* fig)
{
    ObjectList* l = fig->objects;
    FigObject* a = point(fig, 0, 0);
    FigObject* b = point(fig, 3, 1);
    FigObject* c = point(fig, 1.1, 4.25);
    FigObject* ab = made(obj_create_segment(l, a, b));
    FigObject* bc = made(obj_create_line2pts(l, b, c));
    made(obj_create_ray2pts(l, c, a));
    FigObject* on = made(obj_create_pointon(l, ab));
    // The parameter runs from the first end to the second: 0.3 on the segment from (0,0) to (3,1)
    // is the point (0.9,0.3).
    obj_point_on_set_parameter(on, 0.3);
    made(obj_create_pt_mid2pts(l, a, c));
    made(obj_create_pt_midseg(l, ab));
    FigObject* d = made(obj_create_line1pt(l, c));
    Vec2 direction = {1, 2};
    obj_set_line_direction(d, &direction, 0);
    FigObject* r = made(obj_create_ray1pt(l, a));
    Vec2 down = {0.5, -3};
    obj_set_line_direction(r, &down, 0);
    made(obj_create_ln_perpen(l, ab, c));
    made(obj_create_ln_parall(l, bc, a));
    made(obj_create_ln_perpbis_2p(l, a, b));
    made(obj_create_ln_anglebis(l, a, b, c));
    made(obj_create_ln_axisym(l, ab, bc));
    made(obj_create_vertex_line(l, ab, 1));
    FigObject* angle = number(fig, 30, NUMBER_DEGREES);
    made(obj_create_pt_rotate(l, c, a, angle));
    // A negative ratio puts the image on the far side of the centre, and its sign has to survive
    // in the text.
    FigObject* ratio = number(fig, -1.5);
    made(obj_create_pt_dilate(l, c, b, ratio));
}

void build_circles_and_vectors(Figure* fig)
{
    ObjectList* l = fig->objects;
    FigObject* a = point(fig, -2, 0.5);
    FigObject* b = point(fig, 3, 1);
    FigObject* c = point(fig, 0, 4);
    FigObject* v = made(obj_create_vector2pts(l, a, b));
    FigObject* w = made(obj_create_vector2pts(l, b, c));
    made(obj_create_vector_sum(l, c, v, w));
    made(obj_create_pt_transl_v(l, c, v));
    // The nested call makes the angle before the rotated vector, so the parent stands ahead of its
    // child in the list. Degrees here and radians for the arc below cover both angle types.
    made(obj_create_vt_rotate(l, v, c, number(fig, 45, NUMBER_DEGREES)));
    FigObject* k = made(obj_create_circle1pt(l, a));
    obj_set_circle_radius(k, 0, 2.5);
    FigObject* k2 = made(obj_create_circle2pts(l, b, c));
    made(obj_create_circle3pts(l, a, b, c));
    FigObject* arc = made(obj_create_arccircle(l, a, c, b));
    made(obj_create_cc_compass_2p(l, a, b, c));
    made(obj_create_cc_transl_v(l, k2, v));
    made(obj_create_ac_rotate(l, arc, b, number(fig, 1, NUMBER_RADIANS)));
    FigObject* in = made(obj_create_pointin(l, k));
    obj_point_in_set_parameters(in, 0.5, 1.25);
    made(obj_create_vertex_circle(l, arc, 1));
}

void build_numbers_and_expressions(Figure* fig)
{
    ObjectList* l = fig->objects;
    FigObject* a = point(fig, 1, 2);
    FigObject* b = point(fig, 4, 6);
    FigObject* ab = made(obj_create_segment(l, a, b));
    number(fig, 2.5, NUMBER_PLAIN, 2);
    // One third has no finite decimal form, so the round trip holds only if the digits written
    // read back to a value that is written with the same digits.
    number(fig, 1.0 / 3.0);
    made(obj_create_freesymbolicnumber(l, "timer"));
    made(obj_create_nb_xcoord(l, a));
    made(obj_create_nb_distance(l, a, b));
    made(obj_create_nb_length(l, ab));
    made(obj_create_nb_slope(l, ab));
    made(obj_create_nb_angle_3pts(l, a, b, point(fig, 0, 5)));
    FigObject* k = made(obj_create_circle2pts(l, a, b));
    made(obj_create_nb_area(l, k));
    FigObject* expression = made(obj_create_expression(l, "a*x^2+b/2"));
    FigObject* n1 = number(fig, 2);
    FigObject* n2 = number(fig, -7.25);
    FigObject* numbers[] = {n1, n2};
    // The count must match the length of the array, here 2.
    made(obj_create_nb_expression_result(l, expression, 2, numbers));
    made(obj_create_pt_2numbers(l, n1, n2));
    // The text mixes quotes, parentheses, a backslash and a tab, which the writer has to store so
    // that the reader neither ends the string early nor changes it.
    made(obj_create_expression(l, "\"quoted\" (text)\\ with\ttab"));
}

void build_decorated(Figure* fig)
{
    ObjectList* l = fig->objects;
    FigObject* a = point(fig, 0, 0);
    FigObject* b = point(fig, 1, 1);
    FigObject* s = made(obj_create_segment(l, a, b));
    obj_set_name(a, "A \"first\"");
    // The line break belongs to the name and must come back as it was, unlike the breaks between
    // records in the long form.
    obj_set_name(s, "side\nnew line");
    obj_add_layer(a, 2);
    obj_add_layer(s, 3);
    ObjectStyle style;
    // Fills in the style before three fields are changed; without it the remaining fields would
    // hold whatever was on the stack.
    objstyle_init(&style);
    style.pencolor[0] = 0.25;
    style.pensize = 2.5;
    style.pointshape = 5;
    obj_set_style(a, &style);
    obj_set_script_text(s, "onClick(hide_objects($12);show_objects(\"(a)\"););");
}
