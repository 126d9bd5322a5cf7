// Vector and rectangle arithmetic of the renderer.

#include <gtest/gtest.h>

#include "render/render_util.h"

namespace {

// Checks the 2D and 3D vector helpers and the rectangle setter against results worked out by hand.
// Helpers such as vec3_sub write through their first pointer and return it, so the tests compare
// the returned pointer as well as the components. expect_vec3 compares up to a few units in the
// last place and labels a failure with the given text. In the arithmetic tests one variable is
// carried through runs of steps, so their order matters.
void expect_vec3(const Vec3& v, double x, double y, double z, const char* what)
{
    EXPECT_DOUBLE_EQ(v.x, x) << what;
    EXPECT_DOUBLE_EQ(v.y, y) << what;
    EXPECT_DOUBLE_EQ(v.z, z) << what;
}

TEST(RenderUtilTest, Vec3Operations)
{
    const Vec3 a{1, 2, 3};
    const Vec3 b{4, -5, 6};
    Vec3 v{};
    EXPECT_EQ(vec3_sub(&v, &a, &b), &v);
    expect_vec3(v, -3, 7, -3, "a - b");
    EXPECT_EQ(vec3_set(&v, 1, 2, 3), &v);
    EXPECT_EQ(vec3_add_scaled(&v, &b, 0.5), &v);
    expect_vec3(v, 3, -0.5, 6, "v + w/2");
    EXPECT_EQ(vec3_add(&v, &a), &v);
    expect_vec3(v, 4, 1.5, 9, "v + w");
    EXPECT_EQ(vec3_negate(&v), &v);
    expect_vec3(v, -4, -1.5, -9, "-v");
    EXPECT_EQ(vec3_scale(&v, -2), &v);
    expect_vec3(v, 8, 3, 18, "-2v");
    EXPECT_DOUBLE_EQ(vec3_length_squared(&a), 14);
    vec3_set(&v, 2, -3, 6);
    EXPECT_EQ(vec3_normalize(&v), &v);
    expect_vec3(v, 2 / 7.0, -3 / 7.0, 6 / 7.0, "normalized");
    // The difference is exactly zero, so dividing by its length would give NaN; the zeros have to
    // come back untouched.
    vec3_sub(&v, &a, &a);
    vec3_normalize(&v);
    expect_vec3(v, 0, 0, 0, "a zero vector stays");
}

TEST(RenderUtilTest, CrossProducts)
{
    struct Case {
        Vec3 a, b, out;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
        {{1, 2, 3}, {2, 4, 6}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Vec3 out{};
        EXPECT_EQ(vec3_cross(&out, &c.a, &c.b), &out);
        expect_vec3(out, c.out.x, c.out.y, c.out.z, "cross");
    }
    Vec3 a{1, 0, 0};
    Vec3 b{0, 1, 0};
    // A cross product that wrote its components one by one would spoil its own input here: once
    // a.x is overwritten with 0, z = a.x·b.y - a.y·b.x would come out as 0 instead of 1.
    vec3_cross(&a, &a, &b);
    expect_vec3(a, 0, 0, 1, "the output may be an input");
}

TEST(RenderUtilTest, Vec2Operations)
{
    const Vec2 a{1, 2};
    const Vec2 d{3, -4};
    Vec2 v{};
    EXPECT_DOUBLE_EQ(vec2_dot(&a, &d), -5);
    EXPECT_EQ(vec2_sub(&v, &a, &d), &v);
    EXPECT_EQ(v.x, -2);
    EXPECT_EQ(v.y, 6);
    EXPECT_EQ(vec2_add_scaled(&v, &a, &d, 2), &v);
    EXPECT_EQ(v.x, 7);
    EXPECT_EQ(v.y, -6);
    EXPECT_EQ(vec2_negate(&v), &v);
    EXPECT_EQ(v.x, -7);
    EXPECT_EQ(v.y, 6);
    EXPECT_EQ(vec2_sub_in_place(&v, &a), &v);
    EXPECT_EQ(v.x, -8);
    EXPECT_EQ(v.y, 4);
    EXPECT_EQ(vec2_set(&v, 3, 4), &v);
    EXPECT_DOUBLE_EQ(vec2_length_squared(&v), 25);
    EXPECT_EQ(vec2_normalize(&v), &v);
    EXPECT_DOUBLE_EQ(v.x, 0.6);
    EXPECT_DOUBLE_EQ(v.y, 0.8);
}

TEST(RenderUtilTest, CheckedNormalizationRefusesShortVectors)
{
    struct Case {
        Vec2 in;
        int answer;
        Vec2 out;
    };
    // The limit lies between 1e-8 and 2e-8, and a length of 1e-8 itself is still refused. A
    // refused vector keeps its old components, so the caller can go on using it after an answer of
    // 0.
    const Case cases[] = {
        {{3, 4}, 1, {0.6, 0.8}},
        {{1e-9, 0}, 0, {1e-9, 0}},
        {{1e-8, 0}, 0, {1e-8, 0}},
        {{0, 0}, 0, {0, 0}},
        {{0, -2e-8}, 1, {0, -1}},
    };
    for (const Case& c : cases) {
        Vec2 v = c.in;
        EXPECT_EQ(vec2_normalize_checked(&v), c.answer) << c.in.x << ", " << c.in.y;
        EXPECT_DOUBLE_EQ(v.x, c.out.x);
        EXPECT_DOUBLE_EQ(v.y, c.out.y);
    }
}

TEST(RenderUtilTest, MissingArgumentsChangeNothing)
{
    Vec3 v3{1, 2, 3};
    Vec2 v2{1, 2};
    // The output is a valid vector here, so the checks at the end can show that a null operand is
    // noticed before anything is written.
    EXPECT_EQ(vec3_sub(&v3, &v3, nullptr), nullptr);
    EXPECT_EQ(vec3_add(nullptr, &v3), nullptr);
    EXPECT_EQ(vec3_cross(&v3, nullptr, &v3), nullptr);
    EXPECT_EQ(vec3_length_squared(nullptr), 0);
    EXPECT_EQ(vec2_add_scaled(&v2, &v2, nullptr, 1), nullptr);
    EXPECT_EQ(vec2_normalize_checked(nullptr), 0);
    EXPECT_EQ(vec2_dot(&v2, nullptr), 0);
    EXPECT_EQ(draw_rect_set(nullptr, 1, 2, 3, 4), nullptr);
    EXPECT_EQ(v3.z, 3);
    EXPECT_EQ(v2.y, 2);
}

TEST(RenderUtilTest, RectangleKeepsTheCallersOrder)
{
    double rect[4] = {};
    // The last two values are smaller than the first two (5 < 10, -1 < 20), which would show up if
    // the corners were sorted.
    EXPECT_EQ(draw_rect_set(rect, 10, 20, 5, -1), rect);
    EXPECT_EQ(rect[0], 10);
    EXPECT_EQ(rect[1], 20);
    EXPECT_EQ(rect[2], 5);
    EXPECT_EQ(rect[3], -1);
}

}  // namespace
