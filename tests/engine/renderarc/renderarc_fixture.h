// A bare figure with a recording host, the way back from view pixels to
// figure units, a seeded source of doubles and a deadline for calls that
// must finish.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "kernel/figure.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/style.h"
#include "render/draw_slots.h"
#include "support/recording_host.h"

constexpr double kPiD = 3.141592653589793;

// Doubles from a fixed seed, the same on every platform (the standard
// distributions are not).
struct Doubles01 {
    explicit Doubles01(uint64_t seed) : engine(seed) {}
    double next() { return static_cast<double>(engine() >> 11) * 0x1p-53; }
    double in(double lo, double hi) { return lo + (hi - lo) * next(); }
    std::mt19937_64 engine;
};

// Runs the call on its own thread and fails the program when it has not
// come back within the limit: a call that never ends must fail the test
// run, not hang it.
inline void finish_within(double seconds, const std::function<void()>& call)
{
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread worker([&] {
        call();
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_one();
    });
    std::unique_lock<std::mutex> lock(m);
    if (!cv.wait_for(lock, std::chrono::duration<double>(seconds), [&] { return done; })) {
        std::fprintf(stderr, "call still running after %.1f s\n", seconds);
        std::fflush(stderr);
        std::_Exit(EXIT_FAILURE);
    }
    lock.unlock();
    worker.join();
}

class RenderArcTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        host.attach(fig, 1ull << DRAW_CIRCLE);
        set_view(1.0, 37.8, 0, 0, 1);
        drawstyle_init(&style);
        style.pencolor[3] = 1.0;
        style.pensize = 1.0;
    }
    void TearDown() override
    {
        while (geo_pop_frame()) {
        }
        fig_free(&fig);
    }

    void set_view(double zoom, double px_per_unit, int32_t ox, int32_t oy, uint8_t y_down)
    {
        fig->zoom = zoom;
        fig->px_per_unit_x = px_per_unit;
        fig->px_per_unit_y = px_per_unit;
        fig->screen_origin_x = ox;
        fig->screen_origin_y = oy;
        fig->y_down = y_down;
    }

    // Half a view pixel in figure units.
    double half_pixel() const { return 0.5 / (fig->zoom * fig->px_per_unit_x); }

    Vec2 to_figure(double vx, double vy) const
    {
        const double y = (vy - fig->screen_origin_y) / (fig->zoom * fig->px_per_unit_y);
        return Vec2{(vx - fig->screen_origin_x) / (fig->zoom * fig->px_per_unit_x), fig->y_down ? -y : y};
    }

    // The points of one recorded polyline, in figure units.
    std::vector<Vec2> polyline_points(const RecordedCall& call) const
    {
        std::vector<Vec2> out;
        for (size_t i = 0; i + 1 < call.values.size(); i += 2)
            out.push_back(to_figure(call.values[i], call.values[i + 1]));
        return out;
    }

    Figure* fig = nullptr;
    RecordingHost host;
    DrawStyle style{};
};
