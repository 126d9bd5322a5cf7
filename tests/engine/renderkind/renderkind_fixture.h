// Small figures drawn object by object into a recording host. The view maps
// figure (x, y) to view pixels (100 + 10x, 100 − 10y). Objects go through
// the kernel's geometry emission; until the styles of objects are taken in
// the library, a test gives each object a plain style of its own (the
// object's style fields, no state bits) and the per-kind drawing runs with it.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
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

    // Phase 0 as the library answers it, phases 1 and 2 with the object's
    // plain style.
    static int styled(FigObject* obj, int32_t phase, const ObjGeometry* geom, void* user)
    {
        RenderContext* c = static_cast<RenderContext*>(user);
        if (phase == GEOM_BEGIN)
            return render_emit_object(obj, phase, geom, c);
        DrawStyle s{};
        if (obj->style)
            *drawstyle_object_style(&s) = *obj->style;
        render_emit_with_style(c, obj, phase, geom, &s);
        return 1;
    }

    // Draws one object over the area; the calls it made.
    void draw(FigObject* obj)
    {
        host.clear();
        WorldRect area{};
        rect_assign(&area, ctx.area[0], ctx.area[1], ctx.area[2], ctx.area[3]);
        ASSERT_EQ(obj_emit_geometry(obj, &area, &RenderKindTest::styled, &ctx), 1);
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
