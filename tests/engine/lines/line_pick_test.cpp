// Clipping, quadrilateral tests, hit parts and distances of lines, and the
// graduation of axes.

#include "line_fixture.h"

namespace {

using LinePickTest = LineTest;

TEST_F(LinePickTest, ClipByShape)
{
    FigObject* o = pt(0, 0);
    FigObject* x = pt(1, 0);
    FigObject* plain = line(KIND_LINE_2P, {pt(0, 0.5), pt(2, 0.5)});
    line_extent_enable(plain, 0);
    FigObject* seg = line(KIND_SEGMENT, {o, pt(2, 0)});
    FigObject* dot_in = line(KIND_SEGMENT, {pt(0.5, 0.5), pt(0.5, 0.5)});
    FigObject* dot_out = line(KIND_SEGMENT, {pt(5, 5), pt(5, 5)});
    struct Case {
        const char* name;
        FigObject* line;
        WorldRect rect;
        int answer;
        int32_t count;
        Vec2 first;
        Vec2 second;
    } cases[] = {
        {"line without extent", plain, rect(0, 0, 1, 1), 1, 2, {0, 0.5}, {1, 0.5}},
        {"line with its extent", line(KIND_LINE_2P, {o, x}), rect(-10, -10, 10, 10), 1, 2, {-0.5, 0}, {1.5, 0}},
        {"ray with its extent", line(KIND_RAY_2P, {o, x}), rect(-10, -10, 10, 10), 1, 2, {0, 0}, {1.5, 0}},
        {"segment", seg, rect(-1, -1, 1, 1), 1, 2, {0, 0}, {1, 0}},
        {"segment of length 0 inside", dot_in, rect(0, 0, 1, 1), 1, 1, {0.5, 0.5}, {0, 0}},
        {"segment of length 0 outside", dot_out, rect(0, 0, 1, 1), 0, 0, {0, 0}, {0, 0}},
        {"rectangle beside the line", seg, rect(0, 1, 1, 2), 0, 0, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(defined(c.line));
        GeoCrossings r;
        r.count = 99;
        EXPECT_EQ(obj_line_clip(&c.rect, c.line, 0, &r), c.answer);
        EXPECT_EQ(r.count, c.count);
        if (c.count > 0) {
            EXPECT_AT(c.first.x, c.first.y, r.points[0]);
        }
        if (c.count > 1) {
            EXPECT_AT(c.second.x, c.second.y, r.points[1]);
        }
        EXPECT_EQ(obj_meets_rect(c.line, &c.rect, 1), c.answer);
    }
    WorldRect r = rect(0, 0, 1, 1);
    EXPECT_EQ(obj_line_clip(&r, o, 0, nullptr), 0);
    EXPECT_EQ(obj_line_clip(nullptr, seg, 0, nullptr), 0);
}

class AxisGridTest : public LinePickTest {
protected:
    void SetUp() override
    {
        LinePickTest::SetUp();
        cs = system({0, 0}, {1, 0}, {0, 1});
        g = grid(cs, {-2, 2}, 5, 3);  // x from -2 to 3, y from -1 to 2
        x_axis = axis(cs, 0);
        ASSERT_TRUE(defined(x_axis));
    }
    GeoCrossings clip(int flag)
    {
        WorldRect r = rect(-10, -10, 10, 10);
        GeoCrossings c{};
        EXPECT_EQ(obj_line_clip(&r, x_axis, flag, &c), 1);
        return c;
    }
    FigObject* cs = nullptr;
    FigObject* g = nullptr;
    FigObject* x_axis = nullptr;
};

TEST_F(AxisGridTest, AxisSpansItsShownGrid)
{
    // Across the grid, reaching 0.25 past it with the flag.
    GeoCrossings c = clip(1);
    ASSERT_EQ(c.count, 2);
    EXPECT_TRUE(near_point(-2, 0, c.points[0], 1e-7));
    EXPECT_TRUE(near_point(3.25, 0, c.points[1], 1e-7));
    c = clip(0);
    EXPECT_TRUE(near_point(3, 0, c.points[1], 1e-7));

    // The quadrilateral test reaches past the grid with the axis margin (the
    // dispatcher's test when it is not asked to be exact).
    const Vec2 quad[4] = {{3.1, -0.1}, {3.2, -0.1}, {3.2, 0.1}, {3.1, 0.1}};
    EXPECT_EQ(obj_line_meets_quad(x_axis, quad, 1), 1);
    EXPECT_EQ(obj_line_meets_quad(x_axis, quad, 0), 0);
    EXPECT_EQ(obj_meets_quad(x_axis, quad, 0), 1);
    EXPECT_EQ(obj_meets_quad(x_axis, quad, 1), 0);

    // A hidden grid no longer bounds the axis (its extent is off, so it
    // crosses the whole rectangle).
    g->state |= STATE_MASKED;
    c = clip(1);
    EXPECT_AT(-10, 0, c.points[0]);
    EXPECT_AT(10, 0, c.points[1]);
    EXPECT_EQ(obj_line_meets_quad(x_axis, quad, 0), 1);
}

TEST_F(AxisGridTest, UnboundedGridCoversThePlane)
{
    // A grid of size 0 x 0 covers the whole plane, so its axis is drawn
    // across the whole rectangle (its corners all coincide).
    obj_set_grid_size_data(g, 0, 0, 0);
    obj_mark_changed(g);
    GeoCrossings c = clip(1);
    ASSERT_EQ(c.count, 2);
    EXPECT_AT(-10, 0, c.points[0]);
    EXPECT_AT(10, 0, c.points[1]);
    EXPECT_EQ(hit(x_axis, box(7.5, 0)).part, 2);
}

TEST_F(AxisGridTest, AxisTouchingItsGridIsVisibleOnlyThere)
{
    // A ray from the grid's left edge pointing away: clipped to the grid it
    // is one point, which lies in one rectangle and not in another.
    FigObject* cs2 = system({-2 - GEO_EPSILON, 0}, {-1, 0}, {0, 1});
    grid(cs2, {-2, 2}, 5, 3);
    FigObject* ray = axis(cs2, 0);
    ASSERT_TRUE(defined(ray));
    obj_line_geometry(ray)->mode = GEO_RAY;
    WorldRect far = rect(5, 5, 6, 6);
    GeoCrossings c{};
    c.count = 7;
    EXPECT_EQ(obj_line_clip(&far, ray, 1, &c), 0);
    EXPECT_EQ(c.count, 0);
    EXPECT_EQ(hit(ray, far).part, 0);
    WorldRect near = box(-2, 0);
    EXPECT_EQ(obj_line_clip(&near, ray, 1, &c), 1);
    EXPECT_EQ(c.count, 1);
    EXPECT_TRUE(near_point(-2, 0, c.points[0], 1e-7));
}

TEST_F(LinePickTest, HitParts)
{
    FigObject* o = pt(0, 0);
    FigObject* x = pt(1, 0);
    FigObject* l = line(KIND_LINE_2P, {o, x});
    FigObject* ray = line(KIND_RAY_2P, {o, x});
    FigObject* seg = line(KIND_SEGMENT, {o, x});
    struct Case {
        const char* name;
        FigObject* line;
        WorldRect box;
        HitPart expected;
    } cases[] = {
        {"line: first end of the extent", l, box(-0.5, 0), {3, 1, 0}},
        {"line: second end of the extent", l, box(1.5, 0), {3, 2, 0}},
        {"line: along it", l, box(0.5, 0), {2, 0, 0}},
        {"line: beside it", l, box(0.5, 1), {0, 0, 0}},
        {"ray: its origin", ray, box(0, 0), {1, 0, 0}},
        {"ray: end of the extent", ray, box(1.5, 0), {3, 2, 0}},
        {"segment: first point", seg, box(0, 0), {1, 0, 0}},
        {"segment: second point", seg, box(1, 0), {1, 1, 0}},
        {"segment: along it", seg, box(0.5, 0), {2, 0, 0}},
        {"segment: past its end", seg, box(1.5, 0), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(defined(c.line));
        EXPECT_EQ(hit(c.line, c.box), c.expected);
    }
    HitPart h{5, 5, 5};
    WorldRect b = box(0, 0);
    EXPECT_EQ(obj_line_hit_part(o, &b, &h), 0);
    EXPECT_EQ(h, (HitPart{0, 0, 0}));
}

class GraduationTest : public LinePickTest {
protected:
    void SetUp() override
    {
        LinePickTest::SetUp();
        // Axis vector (3, 0): graduation step 0.5; the page shows values
        // -3.2 to 7.9 along the axis.
        cs = system({0, 0}, {3, 0}, {0, 3});
        x_axis = axis(cs, 0);
        line_extent_enable(x_axis, 0);
        fig->page_rect[0] = -9.6;
        fig->page_rect[1] = -5;
        fig->page_rect[2] = 23.7;
        fig->page_rect[3] = 5;
        ASSERT_TRUE(defined(x_axis));
    }
    FigObject* cs = nullptr;
    FigObject* x_axis = nullptr;
};

TEST_F(GraduationTest, RangeOnThePage)
{
    double first = 0, last = 0;
    ASSERT_EQ(obj_axis_graduation_range(x_axis, &first, &last), 1);
    EXPECT_NEAR(first, -3, 1e-12);
    EXPECT_NEAR(last, 7.5, 1e-12);

    // Less than 0.1 of the axis on the page gives no range.
    fig->page_rect[2] = -9.55;
    EXPECT_EQ(obj_axis_graduation_range(x_axis, &first, &last), 0);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(obj_axis_graduation_range(pt(0, 0), &first, &last), 0);
}

TEST_F(GraduationTest, MarksAreHitByTheirIndex)
{
    struct Case {
        double value;
        HitPart expected;
    } cases[] = {
        {2, {69, 4, 0}},    // floor(2 / 0.5 + 0.5)
        {0.5, {69, 1, 0}},
        {-1.5, {69, -3, 0}},
        {7.5, {69, 15, 0}},
        {0, {2, 0, 0}},     // no mark at the origin: the axis itself
        {0.25, {2, 0, 0}},  // between two marks
        {8, {2, 0, 0}},     // past the last mark on the page
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(hit(x_axis, box(3 * c.value, 0)), c.expected);
    }
    // Axes of a system by three points carry no graduation marks here.
    FigObject* cs3 = object(KIND_COORDSYS_3P, sizeof(CoordSystemData), {pt(0, 0), pt(3, 0), pt(0, 3)});
    obj_init_coordsystem_data(cs3);
    FigObject* other = axis(cs3, 0);
    line_extent_enable(other, 0);
    ASSERT_TRUE(defined(other));
    EXPECT_EQ(hit(other, box(6, 0)), (HitPart{2, 0, 0}));
}

TEST_F(GraduationTest, HugePagesAndTinyUnits)
{
    // Only the marks near the pick box are looked at, however many the page holds.
    fig->page_rect[0] = -1e12;
    fig->page_rect[2] = 1e12;
    EXPECT_EQ(hit(x_axis, box(6, 0)), (HitPart{69, 4, 0}));

    // An axis unit too short to read the value from x alone still gives a
    // finite range.
    fig->page_rect[0] = -10;
    fig->page_rect[2] = 10;
    FigObject* tiny = axis(system({0, 0}, {1e-9, 0}, {0, 1}), 0);
    line_extent_enable(tiny, 0);
    ASSERT_TRUE(defined(tiny));
    double first = 0, last = 0;
    ASSERT_EQ(obj_axis_graduation_range(tiny, &first, &last), 1);
    EXPECT_TRUE(std::isfinite(first) && std::isfinite(last));
    EXPECT_LE(first, -9e9);
    EXPECT_GE(last, 9e9);
}

TEST_F(LinePickTest, Distances)
{
    FigObject* o = pt(0, 0);
    FigObject* x = pt(1, 0);
    FigObject* dot = pt(1, 1);
    struct Case {
        const char* name;
        FigObject* line;
        Vec2 from;
        double distance;
    } cases[] = {
        {"line", line(KIND_LINE_2P, {o, x}), {5, 3}, 3},
        {"ray, behind its origin", line(KIND_RAY_2P, {o, x}), {-3, 4}, 5},
        {"segment, past its end", line(KIND_SEGMENT, {o, x}), {4, 4}, 5},
        {"segment of length 0", line(KIND_SEGMENT, {dot, pt(1, 1)}), {4, 5}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double d = -1;
        ASSERT_EQ(obj_distance(c.line, c.from, &d), 1);
        EXPECT_NEAR(d, c.distance, 1e-12);
    }
    double d = -1;
    EXPECT_EQ(obj_line_distance(o, Vec2{0, 0}, &d), 0);
    EXPECT_EQ(d, 0);
}

TEST_F(LinePickTest, GeometryForTheRenderPass)
{
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1});
    struct Seen {
        int emitted = 0;
        ObjGeometry geom{};
    } seen;
    auto record = [](FigObject*, int32_t phase, const ObjGeometry* geom, void* user) {
        Seen* s = static_cast<Seen*>(user);
        if (phase == GEOM_EMIT) {
            ++s->emitted;
            s->geom = *geom;
        }
        return 1;
    };
    FigObject* ray = line(KIND_RAY_2P, {point_in(cs, 1, 1), point_in(cs, 2, 1)});
    WorldRect r = rect(-5, -5, 5, 5);
    ASSERT_EQ(obj_emit_geometry(ray, &r, record, &seen), 1);
    ASSERT_EQ(seen.emitted, 1);
    EXPECT_EQ(seen.geom.shape, GEO_RAY);
    ASSERT_EQ(seen.geom.crossings.count, 2);
    EXPECT_AT(1, 1, seen.geom.crossings.points[0]);
    EXPECT_AT(5, 1, seen.geom.crossings.points[1]);  // the system clips: no extent
    EXPECT_EQ(seen.geom.values[2], 2);
    EXPECT_EQ(seen.geom.values[4], 0);

    FigObject* y_axis = axis(cs, 1);
    seen.emitted = 0;
    ASSERT_EQ(obj_emit_geometry(y_axis, &r, record, &seen), 1);
    EXPECT_EQ(seen.geom.values[4], 1);
}

TEST_F(LinePickTest, PointAlong)
{
    Vec2 o{0, 0}, t{3, 4}, out{9, 9};
    EXPECT_EQ(geo_point_along(2, &t, &out, &o), 1);
    EXPECT_AT(1.2, 1.6, out);
    EXPECT_EQ(geo_point_along(-5, &t, &out, &o), 1);
    EXPECT_AT(-3, -4, out);
    EXPECT_EQ(geo_point_along(2, &o, &out, &o), 0);
    EXPECT_AT(0, 0, out);
    Vec2 p{1, 2};
    EXPECT_EQ(geo_point_along(2, &p, &out, &p), 0);
    EXPECT_AT(1, 2, out);
    EXPECT_EQ(geo_point_along(2, &t, &out, nullptr), 0);
    EXPECT_AT(0, 0, out);
    EXPECT_EQ(geo_point_along(2, &t, nullptr, &o), 0);
}

}  // namespace
