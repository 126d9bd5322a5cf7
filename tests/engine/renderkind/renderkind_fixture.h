// Small figures drawn object by object into a recording host. The view maps
// figure (x, y) to view pixels (100 + 10x, 100 − 10y). Objects go through
// the kernel's geometry emission with the render pass's callback, as a pass
// hands them over.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "render/draw_slots.h"
#include "render/render_emit.h"
#include "render/render_pass.h"
#include "support/geometry_fixture.h"
#include "support/recording_host.h"

class RenderKindTest : public GeometryTest {
protected:
    void SetUp() override
    {
        GeometryTest::SetUp();
        fig->zoom = 1.0;
        fig->px_per_unit_x = fig->px_per_unit_y = 10.0;
        fig->screen_origin_x = fig->screen_origin_y = 100;
        fig->y_down = 1;
        host.attach(fig);
        ctx = RenderContext{};
        ctx.figure = fig;
        set_area(-5, -5, 5, 5);
        ctx.period = 20;
        ctx.flags[RF_INNER] = 1;
    }
    void TearDown() override
    {
        fig->draw_table.user_data = nullptr;
        GeometryTest::TearDown();
    }

    void set_area(double x0, double y0, double x1, double y1)
    {
        ctx.area[0] = x0;
        ctx.area[1] = y0;
        ctx.area[2] = x1;
        ctx.area[3] = y1;
    }

    // Draws one object over the area through the per-kind drawing; the
    // calls it made are in the host.
    void draw(FigObject* obj)
    {
        host.clear();
        WorldRect area{};
        rect_assign(&area, ctx.area[0], ctx.area[1], ctx.area[2], ctx.area[3]);
        ASSERT_EQ(obj_emit_geometry(obj, &area, render_emit_object, &ctx), 1);
    }

    size_t count(int32_t slot) const { return host.of_slot(slot).size(); }

    static void fill(FigObject* obj)
    {
        ObjectStyle s;
        objstyle_init(&s);
        s.filled = 1;
        s.fillcolor[3] = 1.0;
        ASSERT_EQ(obj_set_style(obj, &s), 1);
    }

    FigObject* pt(double x, double y) { return obj_create_freepoint(list, x, y); }
    FigObject* polygon_at(std::initializer_list<Vec2> corners)
    {
        std::vector<FigObject*> points;
        for (const Vec2& c : corners)
            points.push_back(pt(c.x, c.y));
        return obj_create_polygon(list, static_cast<int32_t>(points.size()), points.data());
    }

    RecordingHost host;
    RenderContext ctx{};
};

#define EXPECT_VALUES(call, ...)                                              \
    do {                                                                      \
        const std::vector<double> expected_ = {__VA_ARGS__};                  \
        ASSERT_EQ((call)->values.size(), expected_.size());                   \
        for (size_t i_ = 0; i_ < expected_.size(); ++i_)                      \
            EXPECT_NEAR((call)->values[i_], expected_[i_], 1e-9) << "at " << i_; \
    } while (0)
