// Grids: size rule, corners and getters, and the picking geometry (hit
// parts, rectangle and quadrilateral tests, distance, drawable geometry).

#include <cmath>
#include <vector>

#include "cs_fixture.h"
#include "kernel/kinds/grid.h"

namespace {

// A 4 × 4 grid with corners (0, 4), (0, 0), (4, 0), (4, 4).
class GridTest : public CoordSysTest {
protected:
    // The base fixture goes first, then origin, system and grid in order of dependence. The system
    // has unit axes at (0, 0), so grid coordinates equal world coordinates here. The position (0,
    // 4) is corner 0, and the height runs downwards from it.
    void SetUp() override
    {
        CoordSysTest::SetUp();
        origin = free_point(0, 0);
        cs = cs1(origin);
        g = grid(cs, {0, 4}, 4, 4);
    }

    // Gives the existing system new axes and marks it changed, so that the grid already built on
    // it is computed again from them. A failed assertion returns from this helper only, leaving
    // the system unmarked while the calling test goes on.
    void set_axes(Vec2 u, Vec2 v)
    {
        ASSERT_TRUE(obj_set_coordsystem_axes_data(cs, &u, &v));
        obj_mark_changed(cs);
    }

    static WorldRect box(double x0, double y0, double x1, double y1) { return {x0, y0, x1, y1}; }

    FigObject* origin = nullptr;
    FigObject* cs = nullptr;
    FigObject* g = nullptr;
};

TEST_F(GridTest, SizeRule)
{
    // With at_least_one set, each side below 1 is raised to 1 independently of the other: (0.4, 3)
    // becomes (1, 3) and (-2, -2) becomes (1, 1). Without it, 0.4 and even 0 are stored as given.
    struct Row {
        double w, h;
        int at_least_one;
        double want_w, want_h;
    } rows[] = {
        {0.4, 3, 1, 1, 3}, {0.4, 3, 0, 0.4, 3}, {-2, -2, 1, 1, 1}, {5, 6, 1, 5, 6}, {0, 0, 0, 0, 0},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(obj_set_grid_size_data(g, r.w, r.h, r.at_least_one), 1);
        double w, h;
        ASSERT_EQ(obj_grid_size_data(g, &w, &h), 1);
        EXPECT_EQ(w, r.want_w);
        EXPECT_EQ(h, r.want_h);
    }
    EXPECT_EQ(obj_set_grid_size_data(cs, 1, 1, 0), 0);
}

TEST_F(GridTest, CornersAndGetters)
{
    Vec2 c[4];
    ASSERT_EQ(obj_get_grid_corners(g, c), 1);
    // Side i starts at corner i and ends at the next one, wrapping round: side 0 is the left edge
    // going down, side 3 the top edge going back to corner 0. The hit and clipping tests rely on
    // this order.
    const Vec2 want[4] = {{0, 4}, {0, 0}, {4, 0}, {4, 4}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[i].x, want[i].x) << i;
        EXPECT_EQ(c[i].y, want[i].y) << i;
    }
    Vec2 position;
    double w, h;
    EXPECT_EQ(obj_get_grid_position(g, &position), 1);
    EXPECT_EQ(position.y, 4);
    EXPECT_EQ(obj_get_grid_size(g, &w, &h), 1);
    EXPECT_EQ(w, 4);

    EXPECT_EQ(obj_find_grid(cs), g);
    EXPECT_EQ(obj_find_grid(g), g);
    // The lookup accepts a system, a grid or an axis, and reaches the grid from the axis through
    // their shared system.
    EXPECT_EQ(obj_find_grid(axis(cs, 0)), g);
    // A second grid on the same system does not displace the first one as the answer.
    grid(cs);
    EXPECT_EQ(obj_find_grid(cs), g);
    EXPECT_EQ(obj_find_grid(cs1(free_point(0, 0))), nullptr);
    EXPECT_EQ(obj_find_grid(nullptr), nullptr);
}

TEST_F(GridTest, GettersFailOnAGridOfAnUndefinedSystem)
{
    FigObject* o = free_point(0, 0);
    FigObject* bad = cs3(o, o, free_point(0, 1));  // first axis of length 0
    FigObject* h = grid(bad, {1, 1}, 2, 2);
    // The nines make a failed getter visible: it has to overwrite its outputs with zeros, not
    // leave them as they were.
    Vec2 c[4] = {{9, 9}, {9, 9}, {9, 9}, {9, 9}};
    EXPECT_EQ(obj_get_grid_corners(h, c), 0);
    for (const Vec2& p : c)
        EXPECT_EQ(p.x, 0);
    Vec2 position = {9, 9};
    double w = 9, hh = 9;
    EXPECT_EQ(obj_get_grid_position(h, &position), 0);
    EXPECT_EQ(position.x, 0);
    EXPECT_EQ(obj_get_grid_size(h, &w, &hh), 0);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(obj_get_grid_corners(cs, c), 0);
    // The grid is valid here, yet one null output is enough to make the call fail.
    EXPECT_EQ(obj_get_grid_size(g, &w, nullptr), 0);
}

TEST_F(GridTest, HitParts)
{
    // A corner takes precedence over the sides that meet in it: the box around (4, 0) touches
    // sides 1 and 2 but gives part 65, index 2. Boxes at the middle of a side give 66 with the
    // side's index, and the one at the centre gives 67 with index 0.
    struct Row {
        WorldRect rect;
        int32_t part, index;
    } rows[] = {
        {box(3.9, -0.1, 4.1, 0.1), 65, 2}, {box(-0.1, 3.9, 0.1, 4.1), 65, 0}, {box(-0.1, 1.9, 0.1, 2.1), 66, 0},
        {box(1.9, -0.1, 2.1, 0.1), 66, 1}, {box(3.9, 1.9, 4.1, 2.1), 66, 2},  {box(1.9, 3.9, 2.1, 4.1), 66, 3},
        {box(1.9, 1.9, 2.1, 2.1), 67, 0},  {box(5, 5, 6, 6), 0, 0},
    };
    for (const Row& r : rows) {
        // A miss must also clear the record, so the last row expects zeros in place of these
        // nines.
        HitPart hit = {9, 9, 9};
        EXPECT_EQ(obj_hit_part(&r.rect, g, &hit), r.part ? 1 : 0) << r.rect.x_min << "," << r.rect.y_min;
        EXPECT_EQ(hit.part, r.part) << r.rect.x_min << "," << r.rect.y_min;
        EXPECT_EQ(hit.index1, r.index);
    }
}

// Axes (1, 0), (2, 0): the grid collapses to the segment (0, 0)-(2, 0);
// axes (1, 0), (−2, 0) point apart: the segment (1, 0)-(−2, 0).
TEST_F(GridTest, ADegenerateSystemIsHitOnlyAlongItsSegment)
{
    set_axes({1, 0}, {2, 0});
    ASSERT_EQ(obj_coordsystem_is_degenerate(g), 1);
    // The segment comes from the axes, not from the grid's size: corner 2 would map to (4, 0), yet
    // the box around (3, 0) misses. A hit gives part 67 even at the segment's end (0, 0), never a
    // corner or a side.
    struct Row {
        WorldRect rect;
        int hit;
    } rows[] = {
        {box(0.9, -0.1, 1.1, 0.1), 1},   {box(-0.1, -0.1, 0.1, 0.1), 1}, {box(2.9, -0.1, 3.1, 0.1), 0},
        {box(3.9, 3.9, 4.1, 4.1), 0},    {box(1.9, 1.9, 2.1, 2.1), 0},   {box(-1.1, -0.1, -0.9, 0.1), 0},
    };
    for (const Row& r : rows) {
        HitPart hit;
        EXPECT_EQ(obj_hit_part(&r.rect, g, &hit), r.hit) << r.rect.x_min;
        EXPECT_EQ(hit.part, r.hit ? 67 : 0);
        EXPECT_EQ(obj_grid_meets_rect_clip(g, &r.rect, nullptr), r.hit) << r.rect.x_min;
    }
    set_axes({1, 0}, {-2, 0});
    // The same box missed in the last row above; with opposite axes the segment extends to x = -2
    // and passes through it.
    WorldRect left = box(-1.1, -0.1, -0.9, 0.1);
    HitPart hit;
    EXPECT_EQ(obj_hit_part(&left, g, &hit), 1);
    EXPECT_EQ(hit.part, 67);
    GeoCrossings piece;
    EXPECT_EQ(obj_grid_meets_rect_clip(g, &left, &piece), 1);
    EXPECT_EQ(piece.count, 2);
    EXPECT_NEAR(piece.points[0].y, 0, 1e-12);
}

TEST_F(GridTest, MeetsRectangle)
{
    // Without a record only the outline counts, so a box wholly inside is not met; with one it is
    // met, with an empty piece. Each side met overwrites the piece. Around corner 3, side 2 would
    // leave a piece starting at (4, 3.5), but side 3 comes later and leaves (4, 4).
    struct Row {
        WorldRect rect;
        int without_record, with_record;
        int piece_count;
        Vec2 piece_start;
    } rows[] = {
        {box(-1, 1, 1, 2), 1, 1, 2, {0, 2}},       // crosses side 0 only
        {box(1, 1, 2, 2), 0, 1, 0, {0, 0}},        // wholly inside
        {box(-1, -1, 5, 5), 1, 1, 2, {4, 4}},      // holds the grid: the last side's piece stays
        {box(10, 10, 11, 11), 0, 0, 0, {0, 0}},
        {box(3.5, 3.5, 10, 10), 1, 1, 2, {4, 4}},  // around corner 3
    };
    for (const Row& r : rows) {
        EXPECT_EQ(obj_grid_meets_rect_clip(g, &r.rect, nullptr), r.without_record) << r.rect.x_min;
        EXPECT_EQ(obj_meets_rect(g, &r.rect, 0), r.without_record) << r.rect.x_min;
        GeoCrossings piece;
        EXPECT_EQ(obj_grid_meets_rect_clip(g, &r.rect, &piece), r.with_record) << r.rect.x_min;
        EXPECT_EQ(piece.count, r.piece_count) << r.rect.x_min;
        if (r.piece_count) {
            EXPECT_NEAR(piece.points[0].x, r.piece_start.x, 1e-12) << r.rect.x_min;
            EXPECT_NEAR(piece.points[0].y, r.piece_start.y, 1e-12) << r.rect.x_min;
        }
    }
}

TEST_F(GridTest, AnUnboundedGridMeetsEveryRectangle)
{
    // Width and height both zero mean a grid without bounds. It meets the far box but has no side
    // to clip, hence a count of 0.
    ASSERT_EQ(obj_set_grid_size_data(g, 0, 0, 0), 1);
    const WorldRect far = box(1000, 1000, 1001, 1001);
    EXPECT_EQ(obj_meets_rect(g, &far, 0), 1);
    GeoCrossings piece;
    EXPECT_EQ(obj_grid_meets_rect_clip(g, &far, &piece), 1);
    EXPECT_EQ(piece.count, 0);
}

// A grid of zero width is a vertical segment: its zero-length sides are
// points, not clipping errors.
TEST_F(GridTest, AGridOfZeroWidthMeetsAlongItsSegment)
{
    Vec2 position = {2, 4};
    obj_set_grid_position_data(g, &position);
    // Only the width is zero, so the grid stays bounded: it is the segment from (2, 4) to (2, 0).
    ASSERT_EQ(obj_set_grid_size_data(g, 0, 4, 0), 1);
    struct Row {
        WorldRect rect;
        int met;
    } rows[] = {
        {box(1, 1, 3, 2), 1},
        {box(1.5, -0.5, 2.5, 0.5), 1},
        {box(5, 5, 6, 6), 0},
        {box(2.5, 1, 3, 2), 0},
    };
    for (const Row& r : rows) {
        GeoCrossings piece;
        EXPECT_EQ(obj_grid_meets_rect_clip(g, &r.rect, &piece), r.met) << r.rect.x_min;
        EXPECT_EQ(obj_grid_meets_rect_clip(g, &r.rect, nullptr), r.met) << r.rect.x_min;
        EXPECT_EQ(piece.count, r.met ? 2 : 0);
    }
}

TEST_F(GridTest, MeetsQuadrilateral)
{
    struct Row {
        Vec2 quad[4];
        int met;
    } rows[] = {
        {{{4, -1}, {5, 0}, {4, 1}, {3, 0}}, 1},              // around corner 2
        {{{-1, 1.9}, {1, 1.9}, {1, 2.1}, {-1, 2.1}}, 1},     // across side 0, no corner inside
        {{{10, 10}, {11, 10}, {11, 11}, {10, 11}}, 0},
        {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}, 0},               // wholly inside: the outline is not met
        {{{-1, -1}, {5, -1}, {5, 5}, {-1, 5}}, 1},
    };
    // As with rectangles, a quadrilateral inside the grid is not met, while one that surrounds the
    // whole outline is.
    for (const Row& r : rows)
        EXPECT_EQ(obj_meets_quad(g, r.quad, 0), r.met) << r.quad[0].x << "," << r.quad[0].y;
}

TEST_F(GridTest, DistanceToTheOutline)
{
    // Distance is measured to the outline, so the centre (2, 2) is 2 away, not 0. From (5, -1) the
    // nearest place is corner 2, at (4, 0), which gives the square root of 2.
    struct Row {
        Vec2 point;
        double distance;
    } rows[] = {
        {{2, 5}, 1}, {{-3, 2}, 3}, {{2, 2}, 2}, {{5, -1}, std::sqrt(2.0)}, {{0, 0}, 0}, {{3, 1}, 1},
    };
    for (const Row& r : rows) {
        double d = -1;
        EXPECT_EQ(obj_distance(g, r.point, &d), 1);
        EXPECT_NEAR(d, r.distance, 1e-12) << r.point.x << "," << r.point.y;
    }
    EXPECT_EQ(obj_grid_distance(g, Vec2{0, 0}, nullptr), 0);
}

TEST_F(GridTest, DistanceIsInFrameUnitsWhileAFrameIsActive)
{
    const Vec2 u = {2, 0}, v = {0, 1}, o = {0, 0};
    double d = 0;
    ASSERT_EQ(obj_grid_distance(g, Vec2{8, 2}, &d), 1);
    EXPECT_NEAR(d, 4, 1e-12);
    // The point is still given in world coordinates. With a first axis of length 2, (8, 2) becomes
    // (4, 2) in the frame and the side at x = 4 lies at 2, so the distance of 4 becomes 2.
    ASSERT_EQ(geo_push_frame(&u, &v, &o), 1);
    ASSERT_EQ(obj_grid_distance(g, Vec2{8, 2}, &d), 1);
    geo_pop_frame();
    EXPECT_NEAR(d, 2, 1e-12);
}

struct Captured {
    std::vector<int32_t> phases;
    // Stays -1 if no shape is ever emitted.
    int32_t shape = -1;
    std::vector<double> points;
    double values[4] = {};
};

int capture(FigObject*, int32_t phase, const ObjGeometry* geom, void* user)
{
    Captured* c = static_cast<Captured*>(user);
    c->phases.push_back(phase);
    // The geometry is read in this phase only; the others are just logged. Points are x, y pairs,
    // so four corners fill eight doubles.
    if (phase == GEOM_EMIT) {
        c->shape = geom->shape;
        c->points.assign(geom->points, geom->points + 2 * geom->point_count);
        for (int i = 0; i < 4; ++i)
            c->values[i] = geom->values[i];
    }
    return 1;
}

TEST_F(GridTest, DrawableGeometry)
{
    const WorldRect view = box(-10, -10, 10, 10);
    Captured c;
    ASSERT_EQ(obj_emit_geometry(g, &view, capture, &c), 1);
    EXPECT_EQ(c.phases, (std::vector<int32_t>{GEOM_BEGIN, GEOM_EMIT, GEOM_END}));
    EXPECT_EQ(c.shape, 0);
    EXPECT_EQ(c.points, (std::vector<double>{0, 4, 0, 0, 4, 0, 4, 4}));
    EXPECT_EQ(c.values[1], 4);
    EXPECT_EQ(c.values[2], 4);

    // A grid without bounds is emitted as shape 1 instead of the shape 0 used for the four
    // corners.
    obj_set_grid_size_data(g, 0, 0, 0);
    Captured unbounded;
    ASSERT_EQ(obj_emit_geometry(g, &view, capture, &unbounded), 1);
    EXPECT_EQ(unbounded.shape, 1);

    // A system has nothing to draw, but the call still succeeds and sends GEOM_NONE between begin
    // and end, so a callback must not expect a GEOM_EMIT each time.
    Captured of_system;
    ASSERT_EQ(obj_emit_geometry(cs, &view, capture, &of_system), 1);
    EXPECT_EQ(of_system.phases, (std::vector<int32_t>{GEOM_BEGIN, GEOM_NONE, GEOM_END}));
}

TEST_F(GridTest, FreedGridIsZero)
{
    // Freeing clears the data in place: the record can still be read afterwards, and the 4s set up
    // for position and width have become 0.
    ASSERT_EQ(obj_grid_free_data(g), 1);
    GridData* d = obj_grid_data(g);
    EXPECT_EQ(d->position.y, 0);
    EXPECT_EQ(d->width, 0);
    // An object of another kind has no grid data: the accessor gives null and the initialiser
    // refuses it.
    EXPECT_EQ(obj_grid_data(cs), nullptr);
    EXPECT_EQ(obj_init_grid_data(cs), 0);
}

}  // namespace
