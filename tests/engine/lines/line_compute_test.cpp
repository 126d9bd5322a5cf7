// Computation of every line kind and built-line subtype, parent rules, and
// the frames of coordinate systems.

#include "line_fixture.h"

namespace {

// The x and y of a unit vector at 45 degrees, 1/√2. Diagonal directions of length 1 are expected
// to end this far from their start.
constexpr double kHalfRoot2 = 0.7071067811865476;

// One row of a table for check(): a label for failure messages, a line that is already built, and
// the two points and mode it must have once computed. Mode 0 is a full line, 1 a ray and 2 a
// segment.
struct Expected {
    const char* name;
    FigObject* line;
    Vec2 p0;
    Vec2 p1;
    int32_t mode;
};

class LineComputeTest : public LineTest {
protected:
    // Asks for each line's value and compares both defining points and the mode. The order of the
    // points matters, since p0 to p1 gives the direction: a line lying in the right place but
    // running the other way fails.
    void check(const std::vector<Expected>& cases)
    {
        for (const Expected& c : cases) {
            SCOPED_TRACE(c.name);
            // A fatal assertion leaves only check(), so the remaining rows are skipped while the
            // calling test goes on. Reading the points of an undefined line would compare
            // meaningless numbers.
            ASSERT_TRUE(defined(c.line));
            const LineData& d = L(c.line);
            EXPECT_TRUE(near_point(c.p0.x, c.p0.y, d.p0, 1e-12));
            EXPECT_TRUE(near_point(c.p1.x, c.p1.y, d.p1, 1e-12));
            EXPECT_EQ(d.mode, c.mode);
        }
    }
};

TEST_F(LineComputeTest, EveryKindFromItsParents)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(2, 1);
    FigObject* p = pt(1, 2);
    // Neither axis vector has length 1. An axis line that ended at the tip of its vector would
    // give (3, 1) or (1, 4) and fail against the table.
    FigObject* cs = system({1, 1}, {2, 0}, {0, 3});
    // The kinds built from a direction keep only its sense: (0, 3) from (1, 2) ends one unit up at
    // (1, 3), and (-4, 0) ends at (0, 2). The kinds built from two points take those points as
    // they are, in parent order, which is why the ray from b to a starts at (2, 1).
    check({
        {"10 line by point and direction", line(KIND_LINE_POINT_DIR, {p}, {0, 3}), {1, 2}, {1, 3}, 0},
        {"12 ray by point and direction", line(KIND_RAY_POINT_DIR, {p}, {-4, 0}), {1, 2}, {0, 2}, 1},
        {"11 line by two points", line(KIND_LINE_2P, {a, b}), {0, 0}, {2, 1}, 0},
        {"13 ray by two points", line(KIND_RAY_2P, {b, a}), {2, 1}, {0, 0}, 1},
        {"14 segment", line(KIND_SEGMENT, {a, b}), {0, 0}, {2, 1}, 2},
        // An axis runs from the origin one world unit along its axis vector.
        {"17 first axis", axis(cs, 0), {1, 1}, {2, 1}, 0},
        {"17 second axis", axis(cs, 1), {1, 1}, {1, 2}, 0},
    });
}

TEST_F(LineComputeTest, EveryBuiltSubtype)
{
    FigObject* o = pt(0, 0);
    FigObject* x = pt(2, 0);
    FigObject* y = pt(0, 2);
    FigObject* c = pt(1, 1);
    FigObject* x_axis = line(KIND_LINE_2P, {o, x});
    FigObject* seg = line(KIND_SEGMENT, {o, x});
    // The vector from (0, 0) to (1, 1), so the translation by it and the one by the points o and c
    // must shift by the same amount.
    FigObject* v = vector({o, c});
    // The same quarter turn in two units. The value type decides how the number is read, and both
    // rotations must carry (2, 0) to (0, 2).
    FigObject* quarter = number(90, NUMBER_DEGREES);
    FigObject* quarter_rad = number(1.5707963267948966, NUMBER_RADIANS);
    // Perpendiculars turn the source direction a quarter turn counterclockwise: (1, 0) becomes (0,
    // 1), so the one through (1, 1) ends at (1, 2). Bisectors start at the midpoint, here (1, 0),
    // or at the vertex, which is the second parent of the angle. The transformations map both
    // points of the source: dilating (2, 0) by 2 about (1, 1) gives (1 + 2·1, 1 + 2·(-1)) = (3,
    // -1). That is why these images keep the source's spacing or scale it, instead of having
    // points one unit apart.
    check({
        {"12 perpendicular", built_line(LN_PERPENDICULAR, {x_axis, c}), {1, 1}, {1, 2}, 0},
        {"13 parallel", built_line(LN_PARALLEL, {x_axis, c}), {1, 1}, {2, 1}, 0},
        {"14 perpendicular bisector of two points", built_line(LN_PERP_BISECTOR_2P, {o, x}), {1, 0}, {1, 1}, 0},
        {"15 perpendicular bisector of a segment", built_line(LN_PERP_BISECTOR_SEGMENT, {seg}), {1, 0}, {1, 1}, 0},
        {"16 angle bisector", built_line(LN_ANGLE_BISECTOR, {x, o, y}), {0, 0}, {kHalfRoot2, kHalfRoot2}, 0},
        {"17 central symmetry keeps the segment", built_line(LN_CENTRAL_SYMMETRY, {seg, c}), {2, 2}, {0, 2}, 2},
        {"18 axial symmetry", built_line(LN_AXIAL_SYMMETRY, {built_line(LN_PARALLEL, {x_axis, c}), x_axis}), {1, -1}, {2, -1}, 0},
        {"19 translation by a vector", built_line(LN_TRANSLATE_VECTOR, {seg, v}), {1, 1}, {3, 1}, 2},
        {"20 translation by two points", built_line(LN_TRANSLATE_2P, {x_axis, o, c}), {1, 1}, {3, 1}, 0},
        {"21 rotation in degrees", built_line(LN_ROTATE, {seg, o, quarter}), {0, 0}, {0, 2}, 2},
        {"21 rotation in radians", built_line(LN_ROTATE, {seg, o, quarter_rad}), {0, 0}, {0, 2}, 2},
        {"22 dilation", built_line(LN_DILATE, {x_axis, c, number(2)}), {-1, -1}, {3, -1}, 0},
    });
}

TEST_F(LineComputeTest, BuiltLineModes)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(2, 0);
    FigObject* seg = line(KIND_SEGMENT, {a, b});
    FigObject* ray = line(KIND_RAY_2P, {a, b});
    // A perpendicular through a point of a segment is a full line; the image
    // of a segment or ray keeps its mode.
    EXPECT_EQ(L(built_line(LN_PERPENDICULAR, {seg, a})).mode, GEO_LINE);
    // The angle does not matter here, only that the image takes its mode from the first parent.
    EXPECT_EQ(L(built_line(LN_ROTATE, {seg, a, number(30)})).mode, GEO_SEGMENT);
    EXPECT_EQ(L(built_line(LN_DILATE, {ray, a, number(3)})).mode, GEO_RAY);

    // obj_built_line_init_mode without parents, or for another kind.
    FigObject* bare = object(KIND_BUILT_LINE, sizeof(LineData));
    // Subtype 21 is the rotation, whose mode comes from a parent. With no parent to ask, the
    // result must be 0.
    obj_line_geometry(bare)->subtype = 21;
    EXPECT_EQ(obj_built_line_init_mode(bare), 0);
    // A segment has mode 2 itself, yet the function answers 0 because the object is not a built
    // line.
    EXPECT_EQ(obj_built_line_init_mode(seg), 0);
    EXPECT_EQ(obj_built_line_init_mode(nullptr), 0);
}

TEST_F(LineComputeTest, UndefinedLines)
{
    FigObject* a = pt(1, 1);
    // A second object at the position of a. The two count as different parents, so what fails
    // below is the computation on equal positions and not the parent check.
    FigObject* a2 = pt(1, 1);
    FigObject* b = pt(3, 1);
    FigObject* seg = line(KIND_SEGMENT, {a, b});
    // A segment of length 0 is defined but has no direction, which makes it the parent for the
    // cases that need a direction from their source.
    FigObject* flat = line(KIND_SEGMENT, {a, a2});
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1});
    // A system has the axes 0 and 1, so index 2 names none.
    FigObject* third_axis = axis(cs, 2);
    // Each row differs from a working construction in one respect. For the two rotations by a
    // number this is the status: the stored values 0 and 1 are ordinary, and the line must still
    // be undefined.
    struct Case {
        const char* name;
        FigObject* line;
        bool defined;
    } cases[] = {
        {"segment through one position", flat, true},
        {"line through one position", line(KIND_LINE_2P, {a, a2}), false},
        {"ray through one position", line(KIND_RAY_2P, {a, a2}), false},
        {"direction of length 0", line(KIND_LINE_POINT_DIR, {a}, {0, 0}), false},
        {"axis index out of range", third_axis, false},
        {"perpendicular to a segment of length 0", built_line(LN_PERPENDICULAR, {flat, b}), false},
        {"perpendicular bisector of one position", built_line(LN_PERP_BISECTOR_2P, {a, a2}), false},
        {"perpendicular bisector of a segment of length 0", built_line(LN_PERP_BISECTOR_SEGMENT, {flat}), false},
        {"angle with a side of length 0", built_line(LN_ANGLE_BISECTOR, {a, a2, b}), false},
        {"rotation by an undefined number", built_line(LN_ROTATE, {seg, a, number(0, NUMBER_PLAIN, NUMBER_UNDEFINED)}),
         false},
        {"rotation by an infinite number", built_line(LN_ROTATE, {seg, a, number(1, NUMBER_PLAIN, NUMBER_INFINITE)}), false},
        {"reflection across a segment of length 0", built_line(LN_AXIAL_SYMMETRY, {seg, flat}), false},
        // A dilation by 0 collapses a line to one position: no line any more,
        // while a segment of length 0 is still a segment.
        {"line dilated by 0", built_line(LN_DILATE, {line(KIND_LINE_2P, {a, b}), b, number(0)}), false},
        {"segment dilated by 0", built_line(LN_DILATE, {seg, b, number(0)}), true},
    };
    // These checks are not fatal, so one wrong row does not hide the others.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(defined(c.line), c.defined);
    }
}

TEST_F(LineComputeTest, EdgesWaitForPolygonData)
{
    // A bare polygon record to which the test gives no vertices, so there is no side the edge
    // could take its points from.
    FigObject* polygon = object(KIND_POLYGON, 256);
    FigObject* edge = object(KIND_EDGE, sizeof(LineData), {polygon});
    // The edge is made without the line() builder, so its mode and index are written by hand.
    obj_line_geometry(edge)->mode = GEO_SEGMENT;
    obj_line_geometry(edge)->edge_index = 1;
    EXPECT_EQ(obj_compute_edge(edge), 0);
    int32_t index = 0;
    // The index is a stored field and can be read even though the edge could not be computed.
    EXPECT_EQ(obj_edge_index(&index, edge), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(obj_line_edge_index(edge), 1);
    // For an object that is no edge the output is overwritten with -1, so the 1 from the call
    // before does not survive.
    EXPECT_EQ(obj_edge_index(&index, polygon), 0);
    EXPECT_EQ(index, -1);
}

TEST_F(LineComputeTest, ParentRules)
{
    // The rules look at the number, kind, order and identity of the parents, so nothing here has
    // to be computed.
    FigObject* a = pt(0, 0);
    FigObject* b = pt(1, 0);
    FigObject* c = pt(0, 1);
    FigObject* l = line(KIND_LINE_2P, {a, b});
    FigObject* seg = line(KIND_SEGMENT, {a, b});
    FigObject* v = vector({a, b});
    FigObject* n = number(1);
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1});
    FigObject* polygon = object(KIND_POLYGON, 256);
    FigObject* macro = object(KIND_MACRO, 256);
    // Rows come mostly as an accepted list next to a near miss: one parent too many, the wrong
    // order, the same object twice, or a related kind. A vector may stand in for a line, for
    // example, but a segment may not stand in for a vector, and a dilation wants a number as third
    // parent where the row gives a point.
    struct Case {
        int32_t kind;
        int32_t subtype;
        std::vector<FigObject*> parents;
        int expected;
    } cases[] = {
        {KIND_LINE_POINT_DIR, 0, {a}, 1},
        {KIND_LINE_POINT_DIR, 0, {a, b}, 0},
        {KIND_RAY_POINT_DIR, 0, {l}, 0},
        {KIND_LINE_2P, 0, {a, b}, 1},
        {KIND_LINE_2P, 0, {a, a}, 0},  // distinct means different objects
        {KIND_RAY_2P, 0, {a, l}, 0},
        {KIND_SEGMENT, 0, {a, b}, 1},
        {KIND_EDGE, 0, {polygon}, 1},
        {KIND_EDGE, 0, {l}, 0},
        {KIND_AXIS, 0, {cs}, 1},
        {KIND_AXIS, 0, {a}, 0},
        {KIND_BUILT_LINE, LN_PERPENDICULAR, {l, c}, 1},
        {KIND_BUILT_LINE, LN_PERPENDICULAR, {v, c}, 1},  // a vector is line-like
        {KIND_BUILT_LINE, LN_PERPENDICULAR, {c, l}, 0},
        {KIND_BUILT_LINE, LN_PARALLEL, {l, c}, 1},
        {KIND_BUILT_LINE, LN_PERP_BISECTOR_2P, {a, b}, 1},
        {KIND_BUILT_LINE, LN_PERP_BISECTOR_2P, {a, a}, 0},
        {KIND_BUILT_LINE, LN_PERP_BISECTOR_SEGMENT, {seg}, 1},
        {KIND_BUILT_LINE, LN_PERP_BISECTOR_SEGMENT, {l}, 0},
        {KIND_BUILT_LINE, LN_ANGLE_BISECTOR, {a, b, c}, 1},
        {KIND_BUILT_LINE, LN_ANGLE_BISECTOR, {a, b, a}, 0},
        {KIND_BUILT_LINE, LN_CENTRAL_SYMMETRY, {seg, c}, 1},
        {KIND_BUILT_LINE, LN_AXIAL_SYMMETRY, {seg, l}, 1},
        {KIND_BUILT_LINE, LN_AXIAL_SYMMETRY, {l, l}, 0},
        {KIND_BUILT_LINE, LN_TRANSLATE_VECTOR, {l, v}, 1},
        {KIND_BUILT_LINE, LN_TRANSLATE_VECTOR, {l, seg}, 0},
        {KIND_BUILT_LINE, LN_TRANSLATE_2P, {l, a, b}, 1},
        {KIND_BUILT_LINE, LN_ROTATE, {l, a, n}, 1},
        {KIND_BUILT_LINE, LN_DILATE, {l, a, b}, 0},
        {KIND_BUILT_LINE, 23, {l, a}, 0},
        // A macro without a recorded construction takes no instance.
        {KIND_MACRO_LINE, 0, {macro, a, b}, 0},
        {KIND_MACRO_LINE, 0, {a, b}, 0},
        {KIND_MACRO_LINE, 0, {macro, a, a}, 0},
        {KIND_MACRO_LINE, 0, {macro}, 0},
    };
    for (const Case& c : cases) {
        // The rows have no names, so kind and subtype identify a failing one.
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " subtype " << c.subtype);
        EXPECT_EQ(obj_check_line_parents(c.parents.data(), static_cast<int32_t>(c.parents.size()), c.kind,
                                         c.subtype),
                  c.expected);
    }
    // A null entry is refused even when the count is right, and so is an empty list for a kind
    // that needs a parent.
    FigObject* with_null[2] = {a, nullptr};
    EXPECT_EQ(obj_check_line_parents(with_null, 2, KIND_LINE_2P, 0), 0);
    EXPECT_EQ(obj_check_line_parents(nullptr, 0, KIND_LINE_POINT_DIR, 0), 0);
}

// ---- Coordinate systems -----------------------------------------------------------------

TEST_F(LineComputeTest, DirectionIsReadInTheSystemsCoordinates)
{
    // Axes (2, 0) and (0, 1): the stored direction (1, 1) has the unit
    // (0.7071, 0.7071) in components, (1.4142, 0.7071) in the world.
    FigObject* cs = system({0, 0}, {2, 0}, {0, 1});
    // Coordinates (0.5, 1) are 0.5·(2, 0) + 1·(0, 1) = (1, 1) in the world, the same place as the
    // free point used further down. Only the system differs between the two lines.
    FigObject* p = point_in(cs, 0.5, 1);
    FigObject* l = line(KIND_LINE_POINT_DIR, {p}, {1, 1});
    ASSERT_TRUE(defined(l));
    EXPECT_AT(1, 1, L(l).p0);
    EXPECT_TRUE(near_point(1 + 2 * kHalfRoot2, 1 + kHalfRoot2, L(l).p1, 1e-12));

    // Outside any system the unit is a world unit.
    FigObject* q = line(KIND_LINE_POINT_DIR, {pt(1, 1)}, {1, 1});
    EXPECT_TRUE(near_point(1 + kHalfRoot2, 1 + kHalfRoot2, L(q).p1, 1e-12));
}

TEST_F(LineComputeTest, PerpendicularInAnObliqueSystem)
{
    // Axes (1, 0) and (1, 1): the perpendicular to the first axis (y = 0)
    // through (1, 1) is perpendicular in the system's coordinates, so it
    // runs along the second axis vector, not straight up.
    FigObject* cs = system({0, 0}, {1, 0}, {1, 1});
    FigObject* x_axis = axis(cs, 0);
    FigObject* y_axis = axis(cs, 1);
    // Coordinates (0, 1) are the tip of the second axis vector, world (1, 1).
    FigObject* p = point_in(cs, 0, 1);
    FigObject* perp = built_line(LN_PERPENDICULAR, {x_axis, p});
    ASSERT_TRUE(defined(perp));
    EXPECT_AT(1, 1, L(perp).p0);
    // In coordinates the direction (1, 0) turns into (0, 1), which is (1, 1) in the world. The
    // second point is therefore √2 away from the first, not one world unit.
    EXPECT_AT(2, 2, L(perp).p1);

    // A parallel has no metric: the axis's own direction.
    FigObject* par = built_line(LN_PARALLEL, {y_axis, p});
    ASSERT_TRUE(defined(par));
    EXPECT_AT(1, 1, L(par).p0);
    // The axis line's own points are one world unit apart, so the parallel's are too, unlike those
    // of the perpendicular above.
    EXPECT_TRUE(near_point(1 + kHalfRoot2, 1 + kHalfRoot2, L(par).p1, 1e-12));

    // The perpendicular bisector of (0, 0) and (2, 0) in that system.
    FigObject* bis = built_line(LN_PERP_BISECTOR_2P, {point_in(cs, 0, 0), point_in(cs, 2, 0)});
    ASSERT_TRUE(defined(bis));
    // The midpoint has coordinates (1, 0). Adding the turned unit (0, 1) gives (1, 1), which is
    // 1·(1, 0) + 1·(1, 1) = (2, 1) in the world.
    EXPECT_AT(1, 0, L(bis).p0);
    EXPECT_AT(2, 1, L(bis).p1);
    // Computing in a system's coordinates must leave no frame behind, or later computations would
    // be read in the wrong system.
    EXPECT_EQ(frame_stack_top, nullptr);
}

TEST_F(LineComputeTest, AxisFollowsItsSystem)
{
    FigObject* cs = system({0, 0}, {3, 0}, {0, 2});
    FigObject* x_axis = axis(cs, 0);
    Vec2 a{};
    // The axis vector keeps the system's unit, 3 here, while the axis line always ends one world
    // unit from the origin.
    ASSERT_EQ(obj_axis_vector(x_axis, &a), 1);
    EXPECT_AT(3, 0, a);
    EXPECT_AT(1, 0, L(x_axis).p1);

    // Turning the axis keeps the length of its unit and leaves the other axis.
    Vec2 up{0, 5};
    // Only the direction of (0, 5) counts: the unit stays 3, so the vector becomes (0, 3).
    ASSERT_EQ(obj_set_axis_direction(&up, x_axis), 1);
    ASSERT_EQ(obj_axis_vector(x_axis, &a), 1);
    EXPECT_AT(0, 3, a);
    EXPECT_AT(0, 1, L(x_axis).p1);
    Vec2 u{}, v{};
    obj_coordsystem_axes_data(cs, &u, &v);
    EXPECT_AT(0, 2, v);

    Vec2 zero{0, 0};
    // A zero vector has no direction to turn to and is refused.
    EXPECT_EQ(obj_set_axis_direction(&zero, x_axis), 0);
    // On an object that is no axis the call fails and clears the output, which still held (0, 3).
    EXPECT_EQ(obj_axis_vector(pt(0, 0), &a), 0);
    EXPECT_AT(0, 0, a);
}

// ---- Data access --------------------------------------------------------------------------

TEST_F(LineComputeTest, DataAccessAndCopies)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(4, 0);
    FigObject* l = line(KIND_LINE_2P, {a, b});
    FigObject* dir = line(KIND_LINE_POINT_DIR, {a}, {1, 0});
    FigObject* built = built_line(LN_PARALLEL, {l, a});
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1});
    FigObject* y_axis = axis(cs, 1);
    FigObject* v = vector({a, b});

    EXPECT_EQ(obj_line_geometry(a), nullptr);
    EXPECT_EQ(obj_line_geometry(static_cast<FigObject*>(nullptr)), nullptr);
    // A vector carries its line data inside its own record, and the accessor must return that very
    // member, not a copy.
    EXPECT_EQ(obj_line_geometry(v), &obj_vector_data(v)->line_data);

    int32_t index = -1;
    // The index means something else for each kind: the subtype of a built line, the number of an
    // axis, and 0 for a line that has neither.
    EXPECT_EQ(obj_line_get_index(&index, built), 1);
    EXPECT_EQ(index, LN_PARALLEL);
    EXPECT_EQ(obj_line_get_index(&index, y_axis), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(obj_line_get_index(&index, dir), 1);  // a direction is no index
    EXPECT_EQ(index, 0);
    EXPECT_EQ(obj_line_get_index(nullptr, built), 0);
    EXPECT_EQ(obj_line_get_index(&index, a), 0);
    EXPECT_EQ(obj_line_build_subtype(built), LN_PARALLEL);
    EXPECT_EQ(obj_get_build_subtype(built), LN_PARALLEL);

    // obj_set_line_data copies points, mode and extent, not the kind's own field.
    ASSERT_TRUE(defined(l));
    // The value 7 differs from the default minimum of 0.5, so it shows where the extent was
    // copied.
    obj_line_geometry(l)->extent.min_end = 7;
    // The source comes first here and in line_extent_copy, while obj_copy_data_by_kind below takes
    // the destination first.
    ASSERT_EQ(obj_set_line_data(l, built), 1);
    EXPECT_AT(4, 0, obj_line_geometry(built)->p1);
    EXPECT_EQ(obj_line_geometry(built)->extent.min_end, 7);
    EXPECT_EQ(obj_line_geometry(built)->subtype, LN_PARALLEL);
    EXPECT_EQ(obj_set_line_data(a, built), 0);

    // The family copy leaves the extent to the content option.
    obj_line_geometry(dir)->extent.min_end = 3;
    // After this dir holds the points of l but still its own direction (1, 0), which the next
    // computation would use again.
    ASSERT_EQ(obj_copy_data_by_kind(dir, l), 1);
    EXPECT_EQ(obj_line_geometry(dir)->extent.min_end, 3);
    EXPECT_AT(4, 0, obj_line_geometry(dir)->p1);
    EXPECT_AT(1, 0, obj_line_geometry(dir)->direction);
    ASSERT_EQ(line_extent_copy(l, dir), 1);
    EXPECT_EQ(obj_line_geometry(dir)->extent.min_end, 7);

    EXPECT_EQ(obj_line_mode(v), GEO_SEGMENT);
    EXPECT_EQ(obj_line_mode(a), -1);
    EXPECT_TRUE(obj_is_segment(v));
    EXPECT_TRUE(obj_line_extent_enabled(l));
    EXPECT_FALSE(obj_line_extent_enabled(v));
}

}  // namespace
