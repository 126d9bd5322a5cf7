// The coordinate-frame stack: conversions, degeneracy, suspension.
#include <gtest/gtest.h>

#include "kernel/geometry/geo_frame.h"
#include "geo_test_util.h"

namespace {

// Takes its cleanup from the fixture, so a test that fails halfway still hands an empty,
// unsuspended stack to the next.
class FrameStack : public FrameFixture {};

TEST_F(FrameStack, ConvertsBothWays)
{
    struct Case {
        const char* what;
        Vec2 u, v, origin, world, frame;
    };
    // Second case: ((5 - 1) / 2, (3 - 1) / 1) = (2, 2). Third case: 1 * (1, 0) + 2 * (1, 1) = (3,
    // 2), so the frame coordinates are (1, 2).
    const Case cases[] = {
        {"identity", {1, 0}, {0, 1}, {0, 0}, {3.5, -2}, {3.5, -2}},
        {"unequal units, moved origin", {2, 0}, {0, 1}, {1, 1}, {5, 3}, {2, 2}},
        {"oblique axes", {1, 0}, {1, 1}, {0, 0}, {3, 2}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        push(c.u, c.v, c.origin);
        EXPECT_EQ(1, geo_frame_active());
        EXPECT_EQ(0, geo_frame_is_degenerate());
        Vec2 f{}, w{};
        ASSERT_EQ(1, geo_to_frame(&c.world, &f));
        EXPECT_DOUBLE_EQ(c.frame.x, f.x);
        EXPECT_DOUBLE_EQ(c.frame.y, f.y);
        ASSERT_EQ(1, geo_from_frame(&c.frame, &w));
        EXPECT_DOUBLE_EQ(c.world.x, w.x);
        EXPECT_DOUBLE_EQ(c.world.y, w.y);
        Vec2 p = c.world;
        ASSERT_EQ(1, geo_to_frame_in_place(&p));
        ASSERT_EQ(1, geo_from_frame_in_place(&p));
        // A round trip rounds in both directions, hence a small tolerance in place of an exact
        // answer.
        EXPECT_NEAR(c.world.x, p.x, 1e-15);
        EXPECT_NEAR(c.world.y, p.y, 1e-15);
        // The fixture empties the stack only after the whole test, so each case has to remove its
        // own frame.
        geo_pop_frame();
    }
}

TEST_F(FrameStack, DegenerateFrameRefusesConversionToIt)
{
    // The axes have a determinant of 1e-9 at lengths of about 1, too close to parallel to be
    // inverted.
    push({1, 0}, {1, 1e-9}, {0, 0});
    EXPECT_EQ(1, geo_frame_is_degenerate());
    // Starts at 7 so that the zeros below prove that a refused conversion still writes its output.
    Vec2 p{1, 1}, out{7, 7};
    EXPECT_EQ(0, geo_to_frame(&p, &out));
    EXPECT_EQ(0.0, out.x);
    EXPECT_EQ(0.0, out.y);
    EXPECT_EQ(0, geo_vector_to_frame(&p, &out));
    // Going back still works: it needs no inverse.
    EXPECT_EQ(1, geo_from_frame(&p, &out));
}

TEST_F(FrameStack, DegeneracyDoesNotDependOnUnits)
{
    // The same shape scaled by 1e6: the determinant grows, the ratio not.
    push({1e6, 0}, {1e6, 1e-3}, {0, 0});
    // The determinant is 1e3, but the lengths multiply to about 1e12: the ratio is 1e-9, as small
    // as for axes of unit length.
    EXPECT_EQ(1, geo_frame_is_degenerate());
    geo_pop_frame();
    // Here the determinant is only 1e-12, yet so is the product of the lengths; the ratio is 1 and
    // the frame is usable.
    push({1e-6, 0}, {0, 1e-6}, {0, 0});
    EXPECT_EQ(0, geo_frame_is_degenerate());
}

TEST_F(FrameStack, SolveInBasisThreshold)
{
    const Vec2 u{1, 0}, o{0, 0}, p{1, 1};
    Vec2 out{};
    const Vec2 zero_axis{0, 0};
    EXPECT_EQ(0, geo_solve_in_basis(&u, &zero_axis, &p, &o, &out));
    // This value and the next bracket the limit: with axes of length about 1, a determinant of
    // 0.99e-8 is refused and 1.01e-8 accepted.
    const Vec2 nearly{1, 0.99e-8};
    EXPECT_EQ(0, geo_solve_in_basis(&u, &nearly, &p, &o, &out));
    const Vec2 enough{1, 1.01e-8};
    EXPECT_EQ(1, geo_solve_in_basis(&u, &enough, &p, &o, &out));
    EXPECT_EQ(0, geo_solve_in_basis(nullptr, &enough, &p, &o, &out));
}

TEST_F(FrameStack, FromBasisTakesVBeforeU)
{
    const Vec2 u{2, 0}, v{0, 3}, o{1, 1}, ab{1, 1};
    Vec2 out{};
    // The output comes first and the origin is added in: (1 + 2, 1 + 3) = (3, 4).
    ASSERT_EQ(1, geo_from_basis(&out, &v, &u, &o, &ab));
    EXPECT_EQ(3.0, out.x);
    EXPECT_EQ(4.0, out.y);
    EXPECT_EQ(0, geo_from_basis(&out, &v, &u, nullptr, &ab));
}

TEST_F(FrameStack, VectorFromFrameModes)
{
    push({2, 0}, {0, 3}, {5, 5});
    const Vec2 one{1, 1};
    Vec2 out{};
    // A vector has no position, so the origin (5, 5) stays out of the result; mode 0 applies the
    // full axes, giving (2, 3).
    ASSERT_EQ(1, geo_vector_from_frame(&one, &out, 0));
    EXPECT_EQ(2.0, out.x);
    EXPECT_EQ(3.0, out.y);
    // In mode 1 the axis lengths 2 and 3 drop out of the result.
    ASSERT_EQ(1, geo_vector_from_frame(&one, &out, 1));
    EXPECT_EQ(1.0, out.x);
    EXPECT_EQ(1.0, out.y);
    Vec2 back{};
    const Vec2 world{4, 6};
    ASSERT_EQ(1, geo_vector_to_frame(&world, &back));
    EXPECT_EQ(2.0, back.x);
    EXPECT_EQ(2.0, back.y);
}

TEST_F(FrameStack, SuspensionHidesTheFrameButNotTheConversions)
{
    push({2, 0}, {0, 1}, {1, 1});
    // Suspension changes what geo_frame_active reports, but the frame stays on the stack and
    // geo_to_frame goes on using it: (5 - 1) / 2 = 2.
    geo_frame_set_suspended(1);
    EXPECT_EQ(0, geo_frame_active());
    const Vec2 w{5, 3};
    Vec2 f{};
    EXPECT_EQ(1, geo_to_frame(&w, &f));
    EXPECT_EQ(2.0, f.x);
    EXPECT_EQ(0, geo_frame_is_degenerate());
}

TEST_F(FrameStack, PopClearsSuspensionAndNests)
{
    push({1, 0}, {0, 1}, {0, 0});
    push({2, 0}, {0, 2}, {0, 0});
    // The flag belongs to the stack as a whole and not to one frame, so popping the inner frame
    // must also end the suspension for the outer one.
    geo_frame_set_suspended(1);
    EXPECT_EQ(1, geo_pop_frame());
    EXPECT_EQ(0, frame_suspended);
    // An ASSERT, because the next lines dereference the pointer.
    ASSERT_NE(nullptr, frame_stack_top);
    EXPECT_EQ(1.0, frame_stack_top->axis_u.x);
    EXPECT_EQ(nullptr, frame_stack_top->previous);
    EXPECT_EQ(1, geo_pop_frame());
    // With the stack empty, the pop reports 0 but must still clear the flag, or the next frame
    // pushed would start out hidden.
    geo_frame_set_suspended(1);
    EXPECT_EQ(0, geo_pop_frame());
    EXPECT_EQ(0, frame_suspended);
    EXPECT_EQ(0, geo_frame_active());
}

TEST_F(FrameStack, SuspendResumeKeepsAnOuterSuspension)
{
    push({1, 0}, {0, 1}, {0, 0});
    // Each suspend returns the state it found: outer gets 0 and inner gets 1. Resuming puts that
    // value back, so the calls must be undone in reverse order; resuming inner leaves the
    // suspension on.
    uint8_t outer = geo_frame_suspend();
    uint8_t inner = geo_frame_suspend();
    geo_frame_resume(inner);
    EXPECT_EQ(1, frame_suspended);
    geo_frame_resume(outer);
    EXPECT_EQ(0, frame_suspended);
}

// The guard of a nested computation must neither end an outer suspension nor
// outlive its own scope, however that scope is left.
TEST_F(FrameStack, SuspensionGuardEndsWithItsScope)
{
    push({2, 0}, {0, 1}, {0, 0});
    // The return value is computed before the guard is destroyed, so both paths see no active
    // frame; the added 10 shows which path was taken.
    auto framed_inside = [](bool leave_early) {
        GeoFrameSuspension suspended;
        if (leave_early)
            return geo_frame_active();
        return geo_frame_active() + 10;
    };
    EXPECT_EQ(0, framed_inside(true));
    EXPECT_EQ(1, geo_frame_active());
    EXPECT_EQ(10, framed_inside(false));
    EXPECT_EQ(1, geo_frame_active());
    {
        GeoFrameSuspension outer;
        {
            GeoFrameSuspension inner;
        }
        EXPECT_EQ(1, frame_suspended);
    }
    EXPECT_EQ(0, frame_suspended);
}

// The byte the computes read in place of the stack, the suspension and the
// fast-path switch must say what those three say after every change of any
// of them, however a scope is left.
TEST_F(FrameStack, WorldStateFollowsEveryChange)
{
    // Captured by reference, so check always compares against the switch setting of the current
    // pass.
    int fast = 1;
    auto check = [&](const char* step) {
        SCOPED_TRACE(step);
        // World coordinates are in force when the stack is empty or its frame is suspended.
        const bool world = !(frame_stack_top && !frame_suspended);
        EXPECT_EQ(world ? 0 : 1, geo_frame_active());
        // The fast bit appears only together with FRAME_WORLD; while a frame is in force the byte
        // is 0 whatever the switch says.
        EXPECT_EQ(world ? FRAME_WORLD | (fast ? FRAME_WORLD_FAST : 0) : 0, frame_world_state);
    };
    // The fixture does not touch the fast-path switch, so this destructor turns it on again
    // however the test is left.
    struct AllowFastAgain {
        ~AllowFastAgain() { geo_frame_allow_fast(1); }
    } restore;
    for (fast = 1; fast >= 0; --fast) {
        geo_frame_allow_fast(fast);
        check("start");
        push({2, 0}, {0, 1}, {0, 0});
        check("pushed");
        push({1, 0}, {1, 1}, {3, 0});
        check("nested");
        {
            GeoFrameSuspension outer;
            check("suspended");
            {
                GeoFrameSuspension inner;
                check("suspended twice");
            }
            check("inner resumed");
            // Leaves a guarded scope once by an early return and once by its end; the outer guard
            // is still alive, so the state afterwards must be suspended.
            auto leave_early = [&](bool early) {
                GeoFrameSuspension again;
                if (early)
                    return;
                check("suspended in a call");
            };
            leave_early(true);
            leave_early(false);
            check("call left");
        }
        check("resumed");
        geo_frame_set_suspended(1);
        check("set suspended");
        EXPECT_EQ(1, geo_pop_frame());
        check("popped while suspended");
        // The pop cleared the flag, so it is set anew to cover suspension and resumption at the
        // last frame.
        geo_frame_set_suspended(1);
        check("suspended at the bottom frame");
        geo_frame_set_suspended(0);
        check("resumed at the bottom frame");
        EXPECT_EQ(1, geo_pop_frame());
        check("emptied");
        geo_frame_set_suspended(1);
        check("suspended without a frame");
        EXPECT_EQ(0, geo_pop_frame());
        check("popped an empty stack");
        // A refused push must leave the stack, and with it the byte, as it was.
        EXPECT_EQ(0, geo_push_frame(nullptr, nullptr, nullptr));
        check("refused push");
    }
    // The loop ends with fast at -1, so it is set to match the switch before the last check.
    fast = 1;
    geo_frame_allow_fast(1);
    check("fast paths back");
}

TEST_F(FrameStack, EmptyStackAndMissingArguments)
{
    const Vec2 p{1, 2};
    // The nines make a written zero visible when the conversion fails for lack of a frame.
    Vec2 out{9, 9};
    EXPECT_EQ(0, geo_to_frame(&p, &out));
    EXPECT_EQ(0.0, out.x);
    EXPECT_EQ(0, geo_from_frame(&p, &out));
    EXPECT_EQ(0, geo_vector_from_frame(&p, &out, 0));
    // No frame at all does not count as a degenerate one.
    EXPECT_EQ(0, geo_frame_is_degenerate());
    EXPECT_EQ(0, geo_push_frame(nullptr, &p, &p));
    EXPECT_EQ(nullptr, frame_stack_top);
}

} // namespace
