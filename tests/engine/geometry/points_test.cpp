// Point-array transforms, the text buffer, the "text" attribute and the walk
// marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "kernel/figure.h"
#include "kernel/geometry/geo_frame.h"
#include "geo_test_util.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/text_buf.h"
#include "kernel/walk_marks.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/util.h"

namespace {

// Runs the kernel's point transforms, growable text buffer, attribute reader and walk marks on
// small hand-worked inputs, and compares results, return codes and leftover state. The transforms
// write in place, so a later check often starts from the output of an earlier one. The frame tests
// add a coordinate frame with push() before calling the same functions, which then work in that
// frame's coordinates. The buffer tests share one TextBuf that the fixture frees after each test,
// and the last test builds and releases its own figure.
const double kPi = 3.141592653589793;

class PointArrays : public FrameFixture {};

TEST_F(PointArrays, WorldTransforms)
{
    const Vec2 c{1, 0};
    Vec2 p[2] = {{2, 0}, {1, 3}};
    // A quarter turn about (1, 0): (2, 0) has offset (1, 0), which turns to (0, 1) and lands on
    // (1, 1); (1, 3) has offset (0, 3), which turns to (-3, 0) and lands on (-2, 0).
    ASSERT_EQ(1, geo_rotate_points(&c, 2, p, kPi / 2));
    EXPECT_VEC_NEAR(1, 1, p[0], 1e-15);
    EXPECT_VEC_NEAR(-2, 0, p[1], 1e-15);
    Vec2 q{2, 0};
    ASSERT_EQ(1, geo_rotate_points(&c, 1, &q, 0));
    // Compared with == and not with a tolerance: a zero angle has to return the coordinates
    // bit-exact.
    EXPECT_TRUE(q.x == 2 && q.y == 0);

    const Vec2 l0{0, 0}, l1{1, 0}, slanted{1, 1};
    Vec2 r{1, 1};
    ASSERT_EQ(1, geo_reflect_points(&l1, &l0, 1, &r));
    EXPECT_VEC_NEAR(1, -1, r, 1e-15);
    Vec2 s{3, 1};
    // The mirror line runs through both given points, here y = x, so the coordinates of (3, 1)
    // change places.
    ASSERT_EQ(1, geo_reflect_points(&slanted, &l0, 1, &s));
    EXPECT_VEC_NEAR(1, 3, s, 1e-15);
    // Two equal points define no line. This is reported as 0, unlike the -1 for a missing
    // argument.
    EXPECT_EQ(0, geo_reflect_points(&l0, &l0, 1, &s));

    Vec2 d{3, 0};
    // Factor -1 about (1, 0) is a half turn: x = 1 - (3 - 1) = -1. The central symmetry that
    // follows is the same map, so it must bring the point back to (3, 0).
    ASSERT_EQ(1, geo_dilate_points(-1, 1, &c, &d));
    EXPECT_VEC_NEAR(-1, 0, d, 0);
    ASSERT_EQ(1, geo_central_symmetry(&c, 1, &d));
    EXPECT_VEC_NEAR(3, 0, d, 0);

    Vec2 t[2] = {{0, 0}, {1, 1}};
    const Vec2 v{0.5, -2};
    ASSERT_EQ(1, geo_translate_points(t, 2, &v));
    EXPECT_VEC_NEAR(1.5, -1, t[1], 0);
    const Vec2 from{1, 1}, to{2, 3};
    // The destination point comes first and the start second, so the shift is (2, 3) - (1, 1) =
    // (1, 2). It acts on t as already moved by v: t[0] goes from (0.5, -2) to (1.5, 0).
    ASSERT_EQ(1, geo_translate_by_points(&to, &from, 2, t));
    EXPECT_VEC_NEAR(1.5, 0, t[0], 0);

    Vec2 w{1, 0};
    ASSERT_EQ(1, geo_rotate_vector(&w, kPi));
    EXPECT_VEC_NEAR(-1, 0, w, 1e-15);
    // The cached angle is reused only for the same angle.
    ASSERT_EQ(1, geo_rotate_vector(&w, kPi / 2));
    // Starting from (-1, 0), a quarter turn gives (0, -1); a stale half turn would have given (1,
    // 0) instead.
    EXPECT_VEC_NEAR(0, -1, w, 1e-15);
}

TEST_F(PointArrays, MissingArgumentsAndEmptyArrays)
{
    const Vec2 c{0, 0};
    Vec2 p{1, 1};
    EXPECT_EQ(-1, geo_translate_points(nullptr, 1, &c));
    EXPECT_EQ(-1, geo_translate_points(&p, 1, nullptr));
    // An empty array is a success with nothing to do, and so is the negative count further down;
    // only a null pointer yields -1.
    EXPECT_EQ(1, geo_translate_points(&p, 0, &c));
    EXPECT_EQ(-1, geo_translate_by_points(nullptr, &c, 1, &p));
    EXPECT_EQ(-1, geo_rotate_vector(nullptr, 1));
    EXPECT_EQ(-1, geo_rotate_points(&c, 1, nullptr, 1));
    EXPECT_EQ(-1, geo_dilate_points(2, 1, nullptr, &p));
    EXPECT_EQ(-1, geo_central_symmetry(&c, 1, nullptr));
    EXPECT_EQ(-1, geo_reflect_points(&c, nullptr, 1, &p));
    EXPECT_EQ(1, geo_rotate_points(&c, -3, &p, 1));
    EXPECT_TRUE(p.x == 1 && p.y == 1);
}

TEST_F(PointArrays, FrameTransformsUseTheFramesMetric)
{
    // Unit axes of different lengths: the frame's "circle" is an ellipse.
    push({2, 0}, {0, 1}, {0, 0});
    const Vec2 o{0, 0};
    Vec2 p{2, 0}; // frame (1, 0)
    // The rotation happens in frame coordinates: frame (1, 0) becomes (0, 1), which is world (0,
    // 1). A plain world rotation would have kept the length 2 and given (0, 2).
    ASSERT_EQ(1, geo_rotate_points(&o, 1, &p, kPi / 2));
    EXPECT_VEC_NEAR(0, 1, p, 1e-15); // frame (0, 1)
    // Reflection across the frame's diagonal swaps frame coordinates.
    const Vec2 diag{2, 1};
    Vec2 q{4, 0}; // frame (2, 0)
    // World (2, 1) is frame (1, 1), so the mirror is the frame's diagonal: frame (2, 0) becomes
    // (0, 2), which is world (0, 2).
    ASSERT_EQ(1, geo_reflect_points(&diag, &o, 1, &q));
    EXPECT_VEC_NEAR(0, 2, q, 1e-15);
    // The reflection has to leave the global suspension flag as it found it, here cleared.
    EXPECT_EQ(0, frame_suspended);
    // Translation by frame components.
    const Vec2 v{1, 1};
    Vec2 t{0, 0};
    // The vector is read as one step along each axis: 1·(2, 0) + 1·(0, 1) = (2, 1).
    ASSERT_EQ(1, geo_translate_points(&t, 1, &v));
    EXPECT_VEC_NEAR(2, 1, t, 1e-15);
    // A suspension set by the caller survives the reflection.
    geo_frame_set_suspended(1);
    Vec2 r{1, 1};
    const Vec2 x1{1, 0};
    ASSERT_EQ(1, geo_reflect_points(&x1, &o, 1, &r));
    EXPECT_VEC_NEAR(1, -1, r, 1e-15);
    EXPECT_EQ(1, frame_suspended);
}

TEST_F(PointArrays, DegenerateFrameChangesNothing)
{
    // The axes are almost parallel, with a determinant of only 1e-9, so world points have no
    // usable frame coordinates. Translation and rotation answer -1, reflection 0, and the points
    // must stay untouched in each case.
    push({1, 0}, {1, 1e-9}, {0, 0});
    const Vec2 o{0, 0}, x1{1, 0}, v{1, 1};
    Vec2 p[2] = {{1, 2}, {3, 4}};
    EXPECT_EQ(-1, geo_translate_points(p, 2, &v));
    EXPECT_EQ(-1, geo_rotate_points(&o, 2, p, 1));
    EXPECT_EQ(0, geo_reflect_points(&x1, &o, 2, p));
    EXPECT_TRUE(p[0].x == 1 && p[0].y == 2 && p[1].x == 3 && p[1].y == 4);
}

// ---- TextBuf ------------------------------------------------------------------

class TextBuffer : public ::testing::Test {
protected:
    // Starts zeroed, with no block. TearDown frees it even when an ASSERT leaves the test early.
    TextBuf b{};
    void TearDown() override { buf_free(&b); }
};

TEST_F(TextBuffer, GrowsPastTheNeed)
{
    ASSERT_EQ(1, buf_append("abcde", &b));
    // Five characters and the terminator need 6 bytes, and 64 spare ones are added: 70.
    EXPECT_EQ(70, b.capacity);
    EXPECT_EQ(5, b.length);
    EXPECT_STREQ("abcde", b.data);
    // Up to a need of 130: 130 + 128.
    std::string more(124, 'x');
    ASSERT_EQ(1, buf_append(more.c_str(), &b));
    EXPECT_EQ(258, b.capacity);
    EXPECT_EQ(129, b.length);
    struct Step {
        int add;
        int capacity;
    };
    // Needs of 300 and 600 grow by 256 and 512.
    const Step steps[] = {{171, 557}, {300, 1113}};
    for (const Step& s : steps) {
        ASSERT_EQ(1, buf_append(std::string(s.add, 'y').c_str(), &b));
        EXPECT_EQ(s.capacity, b.capacity);
    }
    EXPECT_EQ(static_cast<size_t>(b.length), std::strlen(b.data));
}

TEST_F(TextBuffer, AppendSetDetach)
{
    EXPECT_EQ(1, buf_append(nullptr, &b));
    EXPECT_EQ(1, buf_append("", &b));
    // Appending null or an empty string succeeds without allocating, so callers can meet a null
    // data pointer in a valid buffer.
    EXPECT_EQ(nullptr, b.data);
    EXPECT_EQ(0, buf_append("x", nullptr));
    ASSERT_EQ(1, buf_append_char('a', &b));
    // Appending a zero character succeeds but adds nothing; otherwise the 'b' that follows would
    // sit behind a terminator and be lost to string functions.
    ASSERT_EQ(1, buf_append_char('\0', &b));
    ASSERT_EQ(1, buf_append_char('b', &b));
    EXPECT_STREQ("ab", b.data);
    int32_t capacity = b.capacity;
    ASSERT_EQ(1, buf_set(&b, "xyz"));
    EXPECT_STREQ("xyz", b.data);
    EXPECT_EQ(3, b.length);
    // Setting a shorter text reuses the block, so the capacity doesn't shrink.
    EXPECT_EQ(capacity, b.capacity);
    // Detaching hands the block to the caller, who must release it with mem_free, and leaves the
    // buffer empty, so TearDown won't free the same block again.
    char* text = buf_detach(&b);
    EXPECT_STREQ("xyz", text);
    EXPECT_EQ(nullptr, b.data);
    EXPECT_EQ(0, b.capacity);
    EXPECT_EQ(0, b.length);
    mem_free(text);

    ASSERT_EQ(1, buf_init(16, &b));
    EXPECT_EQ(16, b.capacity);
    EXPECT_EQ(0, b.length);
    EXPECT_STREQ("", b.data);
    EXPECT_EQ(0, buf_init(16, nullptr));
}

TEST_F(TextBuffer, UncountedCharactersStayAndNeverOverflow)
{
    ASSERT_EQ(1, buf_init(8, &b));
    // Seven characters written without being counted fill the block.
    std::memcpy(b.data, "1234567", 8);
    ASSERT_EQ(1, buf_append("abcdefgh", &b));
    EXPECT_STREQ("1234567abcdefgh", b.data);
    // Only the appended characters are counted, although the text now has 15. With its terminator
    // it needs 16 bytes, so sizing the block by the count alone would have been too small.
    EXPECT_EQ(8, b.length);
    EXPECT_GE(b.capacity, 16);
}

TEST_F(TextBuffer, Trim)
{
    struct Case {
        const char* text;
        const char* trimmed;
    };
    // Only spaces are trimmed, at both ends; inner spaces, tabs and newlines stay. A text made of
    // spaces alone becomes empty.
    const Case cases[] = {{"  a b  ", "a b"}, {"    ", ""}, {"\ta ", "\ta"}, {"x", "x"}, {" \n", "\n"}};
    for (const Case& c : cases) {
        ASSERT_EQ(1, buf_set(&b, c.text));
        ASSERT_EQ(1, buf_trim(&b));
        EXPECT_STREQ(c.trimmed, b.data) << "'" << c.text << "'";
        EXPECT_EQ(static_cast<int32_t>(std::strlen(c.trimmed)), b.length);
    }
    TextBuf empty{};
    EXPECT_EQ(1, buf_trim(&empty));
    EXPECT_EQ(0, buf_trim(nullptr));
}

TEST_F(TextBuffer, TextAttribute)
{
    struct Case {
        const char* config;
        int rc;
        const char* value;
    };
    // A missing attribute or a value without an opening quote counts as success with empty text,
    // while an unclosed quote or an empty configuration gives 0. Escaped quotes don't end the
    // value and keep their backslashes. The name must match as a whole and outside quoted values,
    // so the "text=" inside the question value is passed over.
    const Case cases[] = {
        {"type=\"1\" text=\"Hello\"", 1, "Hello"},
        {"text=\"say \\\"hi\\\" now\" x=\"1\"", 1, "say \\\"hi\\\" now"},
        {"text= \"no\"", 1, ""},
        {"text=", 1, ""},
        {"text=\"open", 0, ""},
        {"question=\"text=\\\"inner\\\"\" text=\"outer\"", 1, "outer"},
        {"textual=\"a\" text=\"b\"", 1, "b"},
        {"texttext=\"a\" text=\"b\"", 1, "b"},
        {"context=\"a\" text=\"b\"", 1, "b"},
        {"font_size=\"12\"", 1, ""},
        {"text=\"\"", 1, ""},
        {"", 0, ""},
    };
    for (const Case& c : cases) {
        // Old content is put in before each case so that a call which fails to clear the buffer is
        // noticed.
        buf_set(&b, "old");
        EXPECT_EQ(c.rc, txt_get_text_attribute(c.config, &b)) << c.config;
        EXPECT_STREQ(c.value, b.data ? b.data : "") << c.config;
    }
    buf_set(&b, "old");
    EXPECT_EQ(0, txt_get_text_attribute(nullptr, &b));
    EXPECT_EQ(nullptr, b.data); // freed first
    EXPECT_EQ(0, txt_get_text_attribute("text=\"a\"", nullptr));
}

// ---- Walk marks ------------------------------------------------------------------

TEST(WalkMarks, SetAndClearedEverywhere)
{
    Figure* fig = fig_new();
    ASSERT_NE(nullptr, fig);
    FigObject* a = obj_new(OBJ_HEADER_SIZE + 1024, fig->objects, KIND_FREE_NUMBER, 0, nullptr);
    FigObject* b = obj_new(OBJ_HEADER_SIZE + 1024, fig->objects, KIND_FREE_NUMBER, 0, nullptr);
    ASSERT_TRUE(a && b);
    // An unrelated state bit is set beforehand: marking must add 0x1000000 to it, and clearing
    // must take only that bit away and leave 0x1.
    b->state = 0x1;
    ASSERT_EQ(1, obj_set_walk_mark(fig, a));
    ASSERT_EQ(1, obj_set_walk_mark(fig, b));
    EXPECT_EQ(0x1000000u, a->state);
    EXPECT_EQ(0x1000001u, b->state);
    ASSERT_EQ(1, fig_clear_walk_marks(fig));
    EXPECT_EQ(0u, a->state);
    EXPECT_EQ(0x1u, b->state);
    EXPECT_EQ(0, obj_set_walk_mark(fig, nullptr));
    EXPECT_EQ(0, obj_set_walk_mark(nullptr, a));
    EXPECT_EQ(0, fig_clear_walk_marks(nullptr));
    fig_free(&fig);
}

} // namespace
