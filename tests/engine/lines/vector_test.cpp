// Vectors: computation of every kind and subtype, parent rules, drawing,
// picking and distance.

#include "line_fixture.h"

namespace {

using VectorTest = LineTest;

// Each row's tail and head are worked out by hand. In the sum, the tail is the given point (1, 1)
// and the head adds (2, 0) and (0, 1), giving (3, 2). Translation by across uses only its
// difference (0, 1), not its place. Symmetry about (1, 1) and dilation there by -1 are the same
// map, so both rows expect (2, 2) and (1, 1).
TEST_F(VectorTest, EveryKindAndSubtype)
{
    FigObject* o = pt(0, 0);
    FigObject* c = pt(1, 1);
    FigObject* x = pt(2, 0);
    FigObject* diag = vector({o, c});                              // (0,0) -> (1,1)
    FigObject* across = vector({x, pt(2, 1)});                      // (2,0) -> (2,1)
    FigObject* x_axis = line(KIND_LINE_2P, {o, x});
    struct Case {
        const char* name;
        FigObject* vector;
        Vec2 tail;
        Vec2 head;
    } cases[] = {
        {"18 by two points", diag, {0, 0}, {1, 1}},
        {"19 sum from (1,1) of (0,0)->(2,0) and (5,5)->(5,6)",
         vector({c, vector({o, x}), vector({pt(5, 5), pt(5, 6)})}, KIND_VECTOR_POINT_2V), {1, 1}, {3, 2}},
        {"23 central symmetry", vector({diag, c}, KIND_BUILT_VECTOR, VT_CENTRAL_SYMMETRY), {2, 2}, {1, 1}},
        {"24 axial symmetry across the x axis", vector({diag, x_axis}, KIND_BUILT_VECTOR, VT_AXIAL_SYMMETRY), {0, 0}, {1, -1}},
        {"25 translation by a vector", vector({diag, across}, KIND_BUILT_VECTOR, VT_TRANSLATE_VECTOR), {0, 1}, {1, 2}},
        {"26 translation by two points", vector({diag, o, x}, KIND_BUILT_VECTOR, VT_TRANSLATE_2P), {2, 0}, {3, 1}},
        {"27 rotation", vector({diag, o, number(90)}, KIND_BUILT_VECTOR, VT_ROTATE), {0, 0}, {-1, 1}},
        {"28 dilation", vector({diag, c, number(-1)}, KIND_BUILT_VECTOR, VT_DILATE), {2, 2}, {1, 1}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        ASSERT_TRUE(defined(t.vector));
        const VectorData* v = obj_vector_data(t.vector);
        // The ends may be off by rounding, for instance from the quarter turn, but the line data
        // below has to repeat them exactly.
        EXPECT_TRUE(near_point(t.tail.x, t.tail.y, v->tail, 1e-12));
        EXPECT_TRUE(near_point(t.head.x, t.head.y, v->head, 1e-12));
        // The line data runs from tail to head as a segment.
        EXPECT_EQ(v->line_data.p0.x, v->tail.x);
        EXPECT_EQ(v->line_data.p0.y, v->tail.y);
        EXPECT_EQ(v->line_data.p1.x, v->head.x);
        EXPECT_EQ(v->line_data.p1.y, v->head.y);
        EXPECT_EQ(v->line_data.mode, GEO_SEGMENT);
    }
    // Index 3 is the axial symmetry row, so a row inserted above it shifts this check to another
    // vector.
    EXPECT_EQ(obj_get_build_subtype(cases[3].vector), VT_AXIAL_SYMMETRY);
}

TEST_F(VectorTest, UndefinedAndZeroVectors)
{
    FigObject* a = pt(1, 1);
    FigObject* v = vector({a, pt(2, 1)});
    // A zero vector is defined.
    EXPECT_TRUE(defined(vector({a, pt(1, 1)})));
    // The angle has a value but is marked undefined, and that mark alone has to leave the turned
    // vector undefined.
    EXPECT_FALSE(defined(vector({v, a, number(1, NUMBER_PLAIN, NUMBER_UNDEFINED)}, KIND_BUILT_VECTOR, VT_ROTATE)));
    // A segment of length 0 gives no direction to reflect across.
    EXPECT_FALSE(defined(vector({v, line(KIND_SEGMENT, {a, pt(1, 1)})}, KIND_BUILT_VECTOR, VT_AXIAL_SYMMETRY)));
    // The row names above number the subtypes 23 to 28, so 29 lies just past the last one.
    EXPECT_FALSE(defined(vector({v, a}, KIND_BUILT_VECTOR, 29)));
}

TEST_F(VectorTest, RotationInASystemTurnsInItsCoordinates)
{
    // Axes (2, 0) and (0, 1): a quarter turn of the vector (0,0) -> (2,0),
    // which is (1, 0) in the system, gives (0, 1) in the system.
    FigObject* cs = system({0, 0}, {2, 0}, {0, 1});
    FigObject* o = point_in(cs, 0, 0);
    // The point (1, 0) of the system lies at (2, 0) in the plane.
    FigObject* v = vector({o, point_in(cs, 1, 0)});
    FigObject* turned = vector({v, o, number(90)}, KIND_BUILT_VECTOR, VT_ROTATE);
    ASSERT_TRUE(defined(turned));
    // A plain quarter turn in the plane would put the head at (0, 2) instead of (0, 1).
    EXPECT_TRUE(near_point(0, 1, obj_vector_data(turned)->head, 1e-12));
    // The computation must leave no frame on the stack, since a frame left there changes how later
    // distances are measured.
    EXPECT_EQ(frame_stack_top, nullptr);
}

TEST_F(VectorTest, ParentRules)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(1, 0);
    FigObject* v = vector({a, b});
    FigObject* w = vector({b, a});
    FigObject* l = line(KIND_LINE_2P, {a, b});
    FigObject* n = number(2);
    FigObject* macro = object(KIND_MACRO, 256);
    // Only the parent list is judged here; no vector is built. The same point twice is refused,
    // although two separate points at one place make a valid zero vector. A vector can be the axis
    // of a symmetry, but not of its own. Subtype 22 is refused even with parents that would suit a
    // rotation.
    struct Case {
        int32_t kind;
        int32_t subtype;
        std::vector<FigObject*> parents;
        int expected;
    } cases[] = {
        {KIND_VECTOR_2P, 0, {a, b}, 1},
        {KIND_VECTOR_2P, 0, {a, a}, 0},
        {KIND_VECTOR_2P, 0, {a}, 0},
        {KIND_VECTOR_POINT_2V, 0, {a, v, w}, 1},
        {KIND_VECTOR_POINT_2V, 0, {a, v, l}, 0},
        {KIND_BUILT_VECTOR, VT_CENTRAL_SYMMETRY, {v, a}, 1},
        {KIND_BUILT_VECTOR, VT_CENTRAL_SYMMETRY, {l, a}, 0},
        {KIND_BUILT_VECTOR, VT_AXIAL_SYMMETRY, {v, l}, 1},
        {KIND_BUILT_VECTOR, VT_AXIAL_SYMMETRY, {v, w}, 1},
        {KIND_BUILT_VECTOR, VT_AXIAL_SYMMETRY, {v, v}, 0},
        {KIND_BUILT_VECTOR, VT_TRANSLATE_VECTOR, {v, w}, 1},
        {KIND_BUILT_VECTOR, VT_TRANSLATE_VECTOR, {v, l}, 0},
        {KIND_BUILT_VECTOR, VT_TRANSLATE_2P, {v, a, b}, 1},
        {KIND_BUILT_VECTOR, VT_ROTATE, {v, a, n}, 1},
        {KIND_BUILT_VECTOR, VT_DILATE, {v, a, b}, 0},
        {KIND_BUILT_VECTOR, 22, {v, a, n}, 0},
        // A macro without a recorded construction takes no instance.
        {KIND_MACRO_VECTOR, 0, {macro, a}, 0},
        {KIND_MACRO_VECTOR, 0, {a, macro}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " subtype " << c.subtype);
        EXPECT_EQ(obj_check_vector_parents(c.parents.data(), static_cast<int32_t>(c.parents.size()), c.kind,
                                           c.subtype),
                  c.expected);
    }
}

TEST_F(VectorTest, DrawingPickingAndDistance)
{
    FigObject* o = pt(0, 0);
    FigObject* v = vector({o, pt(2, 0)});
    ASSERT_TRUE(defined(v));

    // Distance to the segment tail-head: the head is nearest to (3, 4).
    double d = -1;
    ASSERT_EQ(obj_distance(v, Vec2{3, 4}, &d), 1);
    EXPECT_NEAR(d, std::sqrt(17.0), 1e-12);
    // The foot of (1, 4) falls inside the vector, so the distance is 4. For (-3, -4) the foot
    // falls before the tail, and the distance to the tail is 5.
    ASSERT_EQ(obj_distance(v, Vec2{1, 4}, &d), 1);
    EXPECT_NEAR(d, 4, 1e-12);
    ASSERT_EQ(obj_distance(v, Vec2{-3, -4}, &d), 1);
    EXPECT_NEAR(d, 5, 1e-12);

    // Picked like a segment.
    EXPECT_EQ(hit(v, box(0, 0)), (HitPart{1, 0, 0}));
    EXPECT_EQ(hit(v, box(2, 0)), (HitPart{1, 1, 0}));
    EXPECT_EQ(hit(v, box(1, 0)), (HitPart{2, 0, 0}));
    EXPECT_EQ(hit(v, box(3, 0)), (HitPart{0, 0, 0}));

    // The rectangle starts halfway along the vector and ends beyond its head, so the clipped piece
    // runs from the border at x = 1 to the head at x = 2, not to x = 5.
    WorldRect r = rect(1, -1, 5, 1);
    GeoCrossings c{};
    ASSERT_EQ(obj_vector_clip(v, &r, &c), 1);
    ASSERT_EQ(c.count, 2);
    EXPECT_AT(1, 0, c.points[0]);
    EXPECT_AT(2, 0, c.points[1]);
    EXPECT_EQ(obj_meets_rect(v, &r, 0), 1);
    // A thin strip across the middle holds neither end of the vector, so only the crossing itself
    // can make them meet.
    const Vec2 quad[4] = {{1.5, -1}, {1.6, -1}, {1.6, 1}, {1.5, 1}};
    EXPECT_EQ(obj_meets_quad(v, quad, 0), 1);

    // A zero vector inside the rectangle is drawn as one point.
    FigObject* zero = vector({o, pt(0, 0)});
    ASSERT_TRUE(defined(zero));
    WorldRect around = rect(-1, -1, 1, 1);
    ASSERT_EQ(obj_vector_clip(zero, &around, &c), 1);
    EXPECT_EQ(c.count, 1);
    EXPECT_AT(0, 0, c.points[0]);
    ASSERT_EQ(obj_distance(zero, Vec2{3, 4}, &d), 1);
    EXPECT_NEAR(d, 5, 1e-12);
    // This rectangle starts at x = 1 and misses the origin. The count is still 1 from the clip
    // before, so 0 shows that a failed clip resets it.
    EXPECT_EQ(obj_vector_clip(zero, &r, &c), 0);
    EXPECT_EQ(c.count, 0);
    EXPECT_EQ(obj_vector_clip(o, &r, &c), 0);
}

TEST_F(VectorTest, DistanceInTheActiveFrame)
{
    // With a frame of axes (2, 0) and (0, 1), (0, 3) lies 3 system units from
    // the vector (0,0) -> (2,0), and (4, 0) lies 1 unit past its head.
    FigObject* v = vector({pt(0, 0), pt(2, 0)});
    ASSERT_TRUE(defined(v));
    // In this frame (4, 0) reads as (2, 0) and the head as (1, 0), which gives 1 where the plane
    // distance is 2.
    Vec2 u{2, 0}, w{0, 1}, origin{0, 0};
    ASSERT_EQ(geo_push_frame(&u, &w, &origin), 1);
    double d = -1;
    EXPECT_EQ(obj_vector_distance(v, Vec2{0, 3}, &d), 1);
    EXPECT_NEAR(d, 3, 1e-12);
    EXPECT_EQ(obj_vector_distance(v, Vec2{4, 0}, &d), 1);
    EXPECT_NEAR(d, 1, 1e-12);
    // The checks since the push are EXPECT, not ASSERT, so a wrong distance still reaches this pop
    // and the frame does not leak into later tests.
    geo_pop_frame();
}

TEST_F(VectorTest, VectorsServeAsLines)
{
    FigObject* o = pt(0, 0);
    FigObject* v = vector({o, pt(0, 2)});
    FigObject* p = pt(3, 1);
    // A perpendicular to a vector, and a line translated by it.
    FigObject* perp = built_line(LN_PERPENDICULAR, {v, p});
    ASSERT_TRUE(defined(perp));
    // The second point is one unit left of (3, 1), although the vector is 2 long.
    EXPECT_AT(2, 1, L(perp).p1);
    FigObject* moved = built_line(LN_TRANSLATE_VECTOR, {line(KIND_SEGMENT, {o, pt(1, 0)}), v});
    ASSERT_TRUE(defined(moved));
    EXPECT_AT(0, 2, L(moved).p0);
    EXPECT_AT(1, 2, L(moved).p1);
    // Vectors keep no extent and copy whole.
    EXPECT_EQ(line_extent_reset(v), 1);
    // The reset reports success on a vector without switching an extent on.
    EXPECT_FALSE(obj_line_extent_enabled(v));
    // The copy starts as (3, 1) to (4, 4), so a head at (0, 2) can only have come from v.
    FigObject* copy = vector({p, pt(4, 4)});
    ASSERT_EQ(obj_copy_data_by_kind(copy, v), 1);
    EXPECT_AT(0, 2, obj_vector_data(copy)->head);
    EXPECT_AT(0, 2, obj_line_geometry(copy)->p1);
    // A line's data is refused, even though vectors stand in for lines elsewhere.
    EXPECT_EQ(obj_copy_data_by_kind(copy, perp), 0);
}

}  // namespace
