// Media and 3D models in the kernel: where their corners lie for each way
// of placing them, which parts a small rectangle hits, and the model's box
// along a ray.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/test_lcg.h"

namespace {

using Quad = std::array<Vec2, 4>;

// Builds images and models in a fresh figure and compares what the kernel computes for them with
// figures worked out by hand or by separate geometry code. The helpers create objects in the
// figure's list, and later calls change a parent or a property to see whether dependent objects
// follow. The first tests settle corners, names, sizes and refusals; the random hit test then
// relies on the kernel's corners and judges only the hit result. The last tests send rays at the
// model's box and small rectangles at its outline.
class MediaKinds : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        list = fig->objects;
    }
    void TearDown() override { fig_free(&fig); }

    FigObject* point(double x, double y) { return obj_create_freepoint(list, x, y); }
    FigObject* free_media(double x, double y, double w, double h)
    {
        FigObject* m = obj_create_freemedia(list);
        const Vec2 at{x, y};
        EXPECT_EQ(obj_set_media_position(m, &at, 0), 1);
        EXPECT_EQ(obj_set_media_size(m, w, h), 1);
        return m;
    }
    FigObject* attached_media(FigObject* holder, double w, double h)
    {
        FigObject* m = obj_create_attachedmedia(list, holder);
        // A holder that does not fit gives null; the size is skipped then and the null goes back
        // to the caller to check.
        if (m) {
            EXPECT_EQ(obj_set_media_size(m, w, h), 1);
        }
        return m;
    }
    FigObject* number(double value, int32_t type)
    {
        FigObject* n = obj_create_freenumber(list, value);
        // The object is made with a plain value first, and the record then replaces it to set the
        // type as well. In the rotation cases type 2 makes 0.5 an angle in radians and type 0
        // makes 30 an angle in degrees.
        NumberValue v = {};
        v.value = value;
        v.value_type = type;
        EXPECT_EQ(obj_set_number_record(n, &v), 1);
        return n;
    }
    FigObject* container(double x, double y, double w, double h)
    {
        FigObject* c = obj_create_freecontainer(list);
        // The position is the upper left corner: a container at (1, 5) of size 4 by 3 covers x
        // from 1 to 5 and y from 2 to 5.
        const Vec2 at{x, y};
        EXPECT_EQ(obj_set_container_position(c, &at), 1);
        EXPECT_EQ(obj_set_container_size(c, w, h), 1);
        return c;
    }

    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};

// Corners are compared index by index, so the right quadrilateral with another starting corner or
// direction fails. A reflection, for instance, keeps corner 0 as the image of corner 0 and so runs
// clockwise.
void expect_corners(FigObject* m, const Quad& want, const std::string& name)
{
    Vec2 got[4];
    // A failed assertion leaves only this helper, and the calling test goes on with its next case.
    ASSERT_EQ(obj_get_media_corners(m, got), 1) << name;
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-12) << name << " corner " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-12) << name << " corner " << i;
    }
}

// Turns counterclockwise about c for a positive angle in radians. With c = (1, 2) and a quarter
// turn, (3, 2) has dx = 2 and dy = 0 and lands on (1, 4).
Quad rotated(const Quad& q, Vec2 c, double angle)
{
    Quad out;
    for (int i = 0; i < 4; ++i) {
        const double dx = q[i].x - c.x, dy = q[i].y - c.y;
        out[i] = {c.x + dx * std::cos(angle) - dy * std::sin(angle), c.y + dx * std::sin(angle) + dy * std::cos(angle)};
    }
    return out;
}

TEST_F(MediaKinds, EachWayOfPlacingGivesItsCorners)
{
    // A free 4 by 2 medium centred on (10, 5) spans 8 to 12 by 4 to 6. Its corners start at the
    // lower left and run counterclockwise, and the transformed cases below start from this same
    // rectangle.
    const Quad image = {{{8, 4}, {12, 4}, {12, 6}, {8, 6}}};
    struct Case {
        const char* name;
        // Objects are built only when the loop calls this, so each case adds its parents and its
        // medium just before they are checked.
        std::function<FigObject*()> build;
        Quad corners;
    };
    // On a segment the width is stretched to the segment's length and the height by the same
    // factor. A 4 by 2 medium on a length of 8 grows by 2, so its height is 4 and it reaches from
    // -2 to 2 across the segment. The upright segment has length 2 and the medium width 1, which
    // again doubles the height to 4; corner 0 to corner 1 runs from the segment's start towards
    // its end, displaced by 2 to the right.
    const Case cases[] = {
        {"free 4 x 2 at (10, 5)", [&] { return free_media(10, 5, 4, 2); }, image},
        {"on a point", [&] { return attached_media(point(10, 5), 4, 2); }, image},
        {"on a segment of length 8, 4 x 2",
         [&] { return attached_media(obj_create_segment(list, point(0, 0), point(8, 0)), 4, 2); },
         {{{0, -2}, {8, -2}, {8, 2}, {0, 2}}}},
        {"on an upright segment, the height across it",
         [&] { return attached_media(obj_create_segment(list, point(1, 1), point(1, 3)), 1, 2); },
         {{{3, 1}, {3, 3}, {-1, 3}, {-1, 1}}}},
        {"on a triangle: the parallelogram",
         [&] {
             // The three vertices become corners 0, 1 and 3, and corner 2 completes the
             // parallelogram: (3, 0) + (0, 2) - (0, 0) = (3, 2). The medium's own size of 1 by 1
             // has no influence.
             FigObject* v[] = {point(0, 0), point(3, 0), point(0, 2)};
             return attached_media(obj_create_polygon(list, 3, v), 1, 1);
         },
         {{{0, 0}, {3, 0}, {3, 2}, {0, 2}}}},
        {"on a quadrilateral: its vertices",
         [&] {
             // The four vertices are the corners in their own order, whatever size was set on the
             // medium.
             FigObject* v[] = {point(0, 0), point(4, 1), point(5, 5), point(-1, 3)};
             return attached_media(obj_create_polygon(list, 4, v), 1, 1);
         },
         {{{0, 0}, {4, 1}, {5, 5}, {-1, 3}}}},
        {"on a container: from its lower left",
         [&] { return attached_media(container(1, 5, 4, 3), 1, 1); },
         {{{1, 2}, {5, 2}, {5, 5}, {1, 5}}}},
        {"symmetric about a point",
         [&] { return obj_create_me_ctrsym(list, free_media(10, 5, 4, 2), point(0, 0)); },
         {{{-8, -4}, {-12, -4}, {-12, -6}, {-8, -6}}}},
        {"reflected in the x axis",
         [&] { return obj_create_me_axisym(list, free_media(10, 5, 4, 2), obj_create_line2pts(list, point(0, 0), point(1, 0))); },
         {{{8, -4}, {12, -4}, {12, -6}, {8, -6}}}},
        {"translated by a vector",
         [&] { return obj_create_me_transl_v(list, free_media(10, 5, 4, 2), obj_create_vector2pts(list, point(1, 1), point(2, -1))); },
         {{{9, 2}, {13, 2}, {13, 4}, {9, 4}}}},
        {"translated by two points",
         [&] { return obj_create_me_transl_2p(list, free_media(10, 5, 4, 2), point(0, 0), point(-10, -5)); },
         {{{-2, -1}, {2, -1}, {2, 1}, {-2, 1}}}},
        {"rotated by a number in radians",
         [&] { return obj_create_me_rotate(list, free_media(10, 5, 4, 2), point(1, 2), number(0.5, 2)); },
         rotated(image, {1, 2}, 0.5)},
        {"rotated by a number in degrees",
         [&] { return obj_create_me_rotate(list, free_media(10, 5, 4, 2), point(1, 2), number(30, 0)); },
         rotated(image, {1, 2}, 30 * 0.017453292519943295)},
        {"dilated by 0.5",
         [&] { return obj_create_me_dilate(list, free_media(10, 5, 4, 2), point(0, 0), number(0.5, 0)); },
         {{{4, 2}, {6, 2}, {6, 3}, {4, 3}}}},
        {"an image of an image",
         [&] {
             // The translation moves the centre from (10, 5) to the origin, so corner 0 is (-2,
             // -1). The symmetry about the origin then turns it into (2, 1), which shows that an
             // image can itself be a source.
             FigObject* first = obj_create_me_transl_2p(list, free_media(10, 5, 4, 2), point(0, 0), point(-10, -5));
             return obj_create_me_ctrsym(list, first, point(0, 0));
         },
         {{{2, 1}, {-2, 1}, {-2, -1}, {2, -1}}}},
    };
    for (const Case& c : cases) {
        FigObject* m = c.build();
        ASSERT_NE(m, nullptr) << c.name;
        expect_corners(m, c.corners, c.name);
    }
}

TEST_F(MediaKinds, AnImageTakesItsSourcesNameAndSizeAndFollowsIt)
{
    FigObject* source = free_media(10, 5, 4, 2);
    ASSERT_EQ(obj_set_media_file(source, "sun.png"), 1);
    FigObject* image = obj_create_me_transl_2p(list, source, point(0, 0), point(1, 1));
    ASSERT_NE(image, nullptr);
    char* name = nullptr;
    ASSERT_EQ(obj_get_media_file(image, &name), 1);
    EXPECT_STREQ(name, "sun.png");
    // The name is the caller's to free, and it must be freed before the same pointer receives the
    // second name below.
    mem_free(name);
    double w = 0, h = 0;
    ASSERT_EQ(obj_get_media_size(image, &w, &h), 1);
    EXPECT_EQ(w, 4);
    EXPECT_EQ(h, 2);
    // Only the source is changed from here on. The translated image has to report the new name and
    // position without being touched itself.
    ASSERT_EQ(obj_set_media_file(source, "moon.png"), 1);
    const Vec2 moved{0, 0};
    ASSERT_EQ(obj_set_media_position(source, &moved, 0), 1);
    // The source now spans -2 to 2 by -1 to 1, and the translation by (1, 1) puts the image at -1
    // to 3 by 0 to 2.
    expect_corners(image, {{{-1, 0}, {3, 0}, {3, 2}, {-1, 2}}}, "after the source moved");
    ASSERT_EQ(obj_get_media_file(image, &name), 1);
    EXPECT_STREQ(name, "moon.png");
    mem_free(name);
    EXPECT_EQ(obj_get_build_subtype(image), SUB_MEDIA_TRANSLATE_2P);
}

TEST_F(MediaKinds, HoldersAndValuesThatDoNotFitAreRefused)
{
    // Polygons with three or four vertices can hold a medium or a model; five is the first count
    // beyond them.
    FigObject* pentagon_points[] = {point(0, 0), point(2, 0), point(3, 1), point(1, 3), point(-1, 1)};
    EXPECT_EQ(obj_create_attachedmedia(list, obj_create_polygon(list, 5, pentagon_points)), nullptr);
    EXPECT_EQ(obj_create_attachedmodel3(list, obj_create_polygon(list, 5, pentagon_points)), nullptr);
    EXPECT_EQ(obj_create_attachedmedia(list, obj_create_line2pts(list, point(0, 0), point(1, 0))), nullptr)
        << "a line is no segment";
    EXPECT_EQ(obj_create_attachedmedia(list, obj_create_freenumber(list, 1)), nullptr);
    EXPECT_EQ(obj_create_attachedmedia(list, nullptr), nullptr);

    FigObject* triangle_points[] = {point(0, 0), point(3, 0), point(0, 2)};
    FigObject* on_triangle = obj_create_attachedmedia(list, obj_create_polygon(list, 3, triangle_points));
    ASSERT_NE(on_triangle, nullptr);
    {
        // Without the figure's layers every equal object is found again.
        ObjectList* bare = obj_list_new();
        // The points must come from the same bare list as the triangle and the media built on
        // them.
        FigObject* v[] = {obj_create_freepoint(bare, 0, 0), obj_create_freepoint(bare, 3, 0),
                          obj_create_freepoint(bare, 0, 2)};
        FigObject* triangle = obj_create_polygon(bare, 3, v);
        FigObject* first = obj_create_attachedmedia(bare, triangle);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(obj_create_attachedmedia(bare, triangle), first) << "asked again, the same medium";
        // The medium already on this triangle must not prevent a model from being made on it.
        EXPECT_NE(obj_create_attachedmodel3(bare, triangle), nullptr);
        EXPECT_NE(obj_create_freemedia(bare), obj_create_freemedia(bare)) << "free media are never found again";
        // This list is not the figure's, so TearDown would not reach it.
        obj_list_free(&bare);
    }

    // A width of 0 is accepted by the setter, but the stretch divides the length 8 by that width,
    // so the medium exists and is undefined. A negative width is refused outright further down.
    FigObject* on_segment = attached_media(obj_create_segment(list, point(0, 0), point(8, 0)), 0, 2);
    EXPECT_EQ(obj_is_defined(on_segment), 0) << "zero width on a segment";
    FigObject* a = point(1, 1);
    // The segment starts with a real length and loses it only when its first point is moved onto
    // the second. The medium must become undefined through that change, not at creation.
    FigObject* flat = attached_media(obj_create_segment(list, a, point(2, 2)), 4, 2);
    const Vec2 onto{2, 2};
    ASSERT_EQ(obj_move_point(a, &onto, 0), 1);
    EXPECT_EQ(obj_is_defined(flat), 0) << "zero-length segment";

    FigObject* angle = obj_create_freenumber(list, 30);
    FigObject* turned = obj_create_me_rotate(list, free_media(0, 0, 1, 1), point(0, 0), angle);
    // Being defined is checked before the angle changes, so the later undefined state can only
    // come from the new record.
    ASSERT_EQ(obj_is_defined(turned), 1);
    NumberValue infinite = {};
    infinite.status = 1;
    ASSERT_EQ(obj_set_number_record(angle, &infinite), 1);
    EXPECT_EQ(obj_is_defined(turned), 0) << "an angle that is not ordinary";
    EXPECT_EQ(obj_create_me_ctrsym(list, point(0, 0), point(1, 1)), nullptr) << "the source must be a medium";

    FigObject* m = free_media(0, 0, 1, 1);
    // A position with one coordinate that is not a number is refused as a whole, although y is an
    // ordinary 0.
    const Vec2 nowhere{NAN, 0};
    EXPECT_EQ(obj_set_media_position(m, &nowhere, 0), 0);
    EXPECT_EQ(obj_set_media_size(m, -1, 1), 0);
    // The medium on the triangle takes its place from its holder, so the same call that works on a
    // free medium must return 0.
    EXPECT_EQ(obj_set_media_position(on_triangle, &onto, 0), 0) << "only a free medium has a position";
    FigObject* model = obj_create_freemodel3(list);
    EXPECT_EQ(obj_set_model3_depth(model, -0.5), 0);
    EXPECT_EQ(obj_set_model3_depth(model, INFINITY), 0);
    EXPECT_EQ(obj_set_media_size(model, 1, 1), 0) << "a model is no medium";
}

TEST_F(MediaKinds, PositionsRoundToHalfUnitsWhenAsked)
{
    FigObject* m = obj_create_freemedia(list);
    FigObject* model = obj_create_freemodel3(list);
    // Rounding doubles, rounds and halves: 1.3 gives 2.6, then 3, then 1.5, and 2.74 gives 5.48,
    // then 5, then 2.5. One coordinate goes up and the other down, so plain truncation would fail.
    const Vec2 at{1.3, 2.74};
    ASSERT_EQ(obj_set_media_position(m, &at, MEDIA_POSITION_HALF_UNITS), 1);
    ASSERT_EQ(obj_set_model3_position(model, &at, MEDIA_POSITION_HALF_UNITS), 1);
    Vec2 got{};
    ASSERT_EQ(obj_get_media_position(m, &got), 1);
    EXPECT_EQ(got.x, 1.5);
    EXPECT_EQ(got.y, 2.5);
    ASSERT_EQ(obj_get_model3_position(model, &got), 1);
    EXPECT_EQ(got.x, 1.5);
    EXPECT_EQ(got.y, 2.5);
    // Without the flag the same position is stored as given, so the rounding belongs to the call
    // and not to the object.
    ASSERT_EQ(obj_set_media_position(m, &at, 0), 1);
    ASSERT_EQ(obj_get_media_position(m, &got), 1);
    EXPECT_EQ(got.x, 1.3);
}

TEST_F(MediaKinds, AModelsDepthStretchesWithTheSegmentItLiesOn)
{
    struct Case {
        const char* name;
        std::function<FigObject*()> holder;
        double depth;
        Quad corners;
    };
    // Each model is 4 by 2 with depth 1. The segment of length 8 stretches the width by 2, so the
    // depth becomes 2 as well; on a point or in a container it stays 1. In a container the corners
    // start at the upper left and go down first, unlike those of a medium, which start at the
    // lower left.
    const Case cases[] = {
        {"segment of length 8, 4 wide", [&] { return obj_create_segment(list, point(0, 0), point(8, 0)); }, 2,
         {{{0, -2}, {8, -2}, {8, 2}, {0, 2}}}},
        {"point", [&] { return point(10, 5); }, 1, {{{8, 4}, {12, 4}, {12, 6}, {8, 6}}}},
        {"container: from its upper left", [&] { return container(1, 5, 4, 3); }, 1,
         {{{1, 5}, {1, 2}, {5, 2}, {5, 5}}}},
    };
    for (const Case& c : cases) {
        FigObject* model = obj_create_attachedmodel3(list, c.holder());
        ASSERT_NE(model, nullptr) << c.name;
        ASSERT_EQ(obj_set_model3_size(model, 4, 2), 1);
        ASSERT_EQ(obj_set_model3_depth(model, 1), 1);
        Vec2 got[4];
        double depth = 0;
        ASSERT_EQ(obj_get_model3_corners(model, got, &depth), 1) << c.name;
        EXPECT_DOUBLE_EQ(depth, c.depth) << c.name;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(got[i].x, c.corners[i].x, 1e-12) << c.name << " corner " << i;
            EXPECT_NEAR(got[i].y, c.corners[i].y, 1e-12) << c.name << " corner " << i;
        }
        // The stretched depth comes out with the corners, while this getter must still return the
        // stored value. If the stretch were written back, repeated calculations would make it
        // grow.
        double set = 0;
        ASSERT_EQ(obj_get_model3_depth(model, &set), 1);
        EXPECT_EQ(set, 1) << "the depth the user set stays";
    }
}

// ---- Hit parts against an independent test --------------------------------------------------

bool in_rect(Vec2 p, const WorldRect& r)
{
    // All four sides belong to the rectangle, so a corner lying exactly on a side counts as hit.
    return p.x >= r.x_min && p.x <= r.x_max && p.y >= r.y_min && p.y <= r.y_max;
}

// Liang–Barsky: whether the segment a–b has a point in the closed rectangle.
bool segment_meets(Vec2 a, Vec2 b, const WorldRect& r)
{
    // t0 and t1 bound the part of the segment, from a at 0 to b at 1, that is still within the
    // sides handled so far. For (0, 0) to (8, 0) and a rectangle from x = 3 to 5 around y = 0, the
    // left side raises t0 to 3 / 8 and the right side lowers t1 to 5 / 8, so they meet.
    double t0 = 0, t1 = 1;
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x - r.x_min, r.x_max - a.x, a.y - r.y_min, r.y_max - a.y};
    for (int i = 0; i < 4; ++i) {
        // The segment runs parallel to this side, so a division would be by zero. It either lies
        // wholly beyond the side, which settles the matter, or this side puts no limit on it.
        if (p[i] == 0) {
            if (q[i] < 0)
                return false;
            continue;
        }
        const double t = q[i] / p[i];
        // A negative p means the segment enters across this side, which can only raise the start;
        // a positive one means it leaves, which can only lower the end.
        if (p[i] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    // Equality counts as meeting: the segment then touches the rectangle in a single point, such
    // as a corner.
    return t0 <= t1;
}

bool inside_convex(Vec2 p, const Vec2* q)
{
    // Holds the side of the edges on which p has been found so far, with 0 for not yet known. Only
    // a change of side rejects the point, so the corners may run in either direction, but the
    // quadrilateral must be convex.
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Vec2 a = q[i], b = q[(i + 1) % 4];
        const double cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        const int s = cross > 0 ? 1 : cross < 0 ? -1 : 0;
        // A point exactly on an edge line gives 0 and is skipped, so the outline itself counts as
        // inside.
        if (s && sign && s != sign)
            return false;
        if (s)
            sign = s;
    }
    return true;
}

HitPart expected_hit(const Vec2* q, const WorldRect& r)
{
    // Corners go before edges and edges before the inside, and within each group the lowest index
    // wins. A rectangle over a corner also meets two edges, so another order would report a
    // different part.
    for (int32_t i = 0; i < 4; ++i)
        if (in_rect(q[i], r))
            return {MEDIA_HIT_CORNER, i, 0};
    for (int32_t i = 0; i < 4; ++i)
        if (segment_meets(q[i], q[(i + 1) % 4], r))
            return {MEDIA_HIT_EDGE, i, 0};
    // Testing one point is enough here: no edge meets the rectangle, so it lies entirely inside or
    // entirely outside.
    const Vec2 centre{(r.x_min + r.x_max) / 2, (r.y_min + r.y_max) / 2};
    return inside_convex(centre, q) ? HitPart{MEDIA_HIT_INSIDE, 0, 0} : HitPart{};
}

double uniform(Lcg& rng, double lo, double hi)
{
    // The remainder runs from 0 to 1000000, so both ends of the range can occur. Between -5 and 5,
    // a remainder of 250000 gives -5 + 10 * 0.25 = -2.5.
    return lo + (hi - lo) * (rng.next() % 1000001) / 1000000.0;
}

TEST_F(MediaKinds, HitPartsOfRandomRotatedImagesMatchAnIndependentTest)
{
    // The fixed seed starts the same sequence on each run, so the image and probe numbers in a
    // failure message can be found again.
    Lcg rng{20261215};
    // Counts the corner, edge and inside hits, in that order.
    int seen[3] = {0, 0, 0};
    for (int image = 0; image < 40; ++image) {
        FigObject* source = free_media(uniform(rng, -5, 5), uniform(rng, -5, 5), uniform(rng, 0.5, 6),
                                       uniform(rng, 0.5, 6));
        // The rotation makes the edges slanted, so a hit test that used only the upright bounding
        // box would disagree with the expected result.
        FigObject* turned =
            obj_create_me_rotate(list, source, point(uniform(rng, -3, 3), uniform(rng, -3, 3)),
                                 number(uniform(rng, 0, 360), 0));
        ASSERT_NE(turned, nullptr);
        Vec2 q[4];
        ASSERT_EQ(obj_get_media_corners(turned, q), 1);
        for (int probe = 0; probe < 300; ++probe) {
            const double half = uniform(rng, 0.01, 0.4);
            const Vec2 c{uniform(rng, -12, 12), uniform(rng, -12, 12)};
            const WorldRect r{c.x - half, c.y - half, c.x + half, c.y + half};
            HitPart got{};
            const int hit = obj_hit_part(&r, turned, &got);
            const HitPart want = expected_hit(q, r);
            // The return value and the part must agree: 1 goes with a part other than 0, and a
            // miss leaves the part at 0.
            ASSERT_EQ(hit, want.part != 0 ? 1 : 0) << "image " << image << " probe " << probe;
            ASSERT_EQ(got.part, want.part) << "image " << image << " probe " << probe;
            ASSERT_EQ(got.index1, want.index1) << "image " << image << " probe " << probe;
            // The subtraction needs the corner, edge and inside constants to follow one another,
            // starting with the corner.
            if (want.part)
                ++seen[want.part - MEDIA_HIT_CORNER];
        }
    }
    // Without these checks the test could pass on misses alone, with some kind of hit never
    // compared.
    EXPECT_GT(seen[0], 0);
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
}

TEST_F(MediaKinds, TheDistanceIsToTheOutline)
{
    FigObject* m = free_media(0, 0, 4, 2);
    struct Case {
        Vec2 p;
        // The image spans -2 to 2 by -1 to 1. Its centre is 1 from the long edges, not 0, since
        // the inside does not count. From (5, 5) the nearest point is the corner (2, 1), at
        // offsets 3 and 4, so the distance is 5.
        double distance;
    } cases[] = {{{0, 0}, 1}, {{0, 3}, 2}, {{5, 0}, 3}, {{2, 1}, 0}, {{5, 5}, 5}};
    for (const Case& c : cases) {
        // A negative start value shows up a call that reports success without writing the
        // distance.
        double d = -1;
        ASSERT_EQ(obj_distance(m, c.p, &d), 1);
        EXPECT_NEAR(d, c.distance, 1e-12) << c.p.x << ", " << c.p.y;
    }
    const Vec2 inside[4] = {{-1, -0.5}, {1, -0.5}, {1, 0.5}, {-1, 0.5}};
    const Vec2 away[4] = {{10, 10}, {11, 10}, {11, 11}, {10, 11}};
    // This strip is 2 wide and 10 high. It contains no corner of the image and has none of its own
    // inside it, yet it crosses both long edges, so comparing corners alone would miss it.
    const Vec2 across[4] = {{-1, -5}, {1, -5}, {1, 5}, {-1, 5}};
    EXPECT_EQ(obj_meets_quad(m, inside, 0), 0) << "neither a corner nor an edge of the image meets it";
    EXPECT_EQ(obj_meets_quad(m, away, 0), 0);
    EXPECT_EQ(obj_meets_quad(m, across, 0), 1);
}

// ---- The model's box --------------------------------------------------------------------------

TEST_F(MediaKinds, TheModelsBoxIsPickedAlongARay)
{
    FigObject* model = obj_create_freemodel3(list);
    const Vec2 at{1, 1};
    ASSERT_EQ(obj_set_model3_position(model, &at, 0), 1);
    ASSERT_EQ(obj_set_model3_size(model, 4, 2), 1);
    ASSERT_EQ(obj_set_model3_depth(model, 3), 1);
    struct Case {
        const char* name;
        Vec3 from;
        Vec3 direction;
        bool hit;
        Vec3 point;
    } cases[] = {
        {"down onto the top", {1.5, 1.5, 10}, {0, 0, -20}, true, {1.5, 1.5, 3}},
        {"across into the left side", {-10, 1, 1}, {20, 0, 0}, true, {-1, 1, 1}},
        {"down beside it", {4, 1, 10}, {0, 0, -20}, false, {}},
        {"over the top", {-10, 1, 3.5}, {20, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        // The fields start at 7 so that the check below proves the call resets the part, on a miss
        // as well as on a hit.
        HitPart part{7, 7, 7};
        double t = -1;
        Vec3 p{};
        EXPECT_EQ(obj_pick_solid(&part, &c.from, model, &c.direction, &t, &p), c.hit ? 1 : 0) << c.name;
        EXPECT_EQ(part.part, 0) << c.name;
        // After a miss the point carries no expectation, so it is not compared.
        if (!c.hit)
            continue;
        EXPECT_NEAR(p.x, c.point.x, 1e-9) << c.name;
        EXPECT_NEAR(p.y, c.point.y, 1e-9) << c.name;
        EXPECT_NEAR(p.z, c.point.z, 1e-9) << c.name;
    }

    // The box follows the model: moved and raised, the old top is air.
    const Vec2 moved{1, 11};
    ASSERT_EQ(obj_set_model3_position(model, &moved, 0), 1);
    // The box now covers y from 10 to 12 and reaches z = 5. The ray at y = 1.5 that hit before
    // must miss, and the one at y = 11.5 must stop at the new top.
    ASSERT_EQ(obj_set_model3_depth(model, 5), 1);
    HitPart part{};
    double t = 0;
    Vec3 p{};
    const Vec3 down{0, 0, -20};
    const Vec3 old_top{1.5, 1.5, 10};
    EXPECT_EQ(obj_pick_solid(&part, &old_top, model, &down, &t, &p), 0);
    const Vec3 new_top{1.5, 11.5, 10};
    ASSERT_EQ(obj_pick_solid(&part, &new_top, model, &down, &t, &p), 1);
    EXPECT_NEAR(p.z, 5, 1e-9);

    // On a segment the box is as high as the stretched depth.
    FigObject* on_segment = obj_create_attachedmodel3(list, obj_create_segment(list, point(0, 0), point(8, 0)));
    ASSERT_EQ(obj_set_model3_size(on_segment, 4, 2), 1);
    ASSERT_EQ(obj_set_model3_depth(on_segment, 1), 1);
    // The ray comes down on the middle of the segment. Length 8 over width 4 doubles the depth of
    // 1, so it stops at z = 2.
    const Vec3 over{4, 0, 10};
    ASSERT_EQ(obj_pick_solid(&part, &over, on_segment, &down, &t, &p), 1);
    EXPECT_NEAR(p.z, 2, 1e-9);
}

TEST_F(MediaKinds, TheModelsOutlineIsPickedInThePlane)
{
    FigObject* model = obj_create_freemodel3(list);
    const Vec2 at{0, 0};
    ASSERT_EQ(obj_set_model3_position(model, &at, 0), 1);
    ASSERT_EQ(obj_set_model3_size(model, 4, 2), 1);
    // The right edge of the 4 by 2 model lies at x = 2, in the middle of this rectangle. The one
    // around the centre touches no edge and must give 0, because in the plane the model is picked
    // by its outline and not by its inside.
    const WorldRect on_edge{1.9, -0.1, 2.1, 0.1};
    const WorldRect inside{-0.1, -0.1, 0.1, 0.1};
    const WorldRect outside{2.5, 2.5, 2.7, 2.7};
    EXPECT_EQ(obj_meets_rect(model, &on_edge, 0), 1);
    EXPECT_EQ(obj_meets_rect(model, &inside, 0), 0);
    EXPECT_EQ(obj_meets_rect(model, &outside, 0), 0);
}

}  // namespace
