// A figure whose objects are made by kind and registered, with a stand-in
// for the construction tool's answers, for the tests of drawing styles and
// coordinate-system clipping.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_style.h"
#include "kernel/style.h"
#include "support/kernel_fixture.h"

// What the running tool says of objects; one object of each sort at most.
struct ToolStandIn {
    bool running = false;
    FigObject* involved = nullptr;
    FigObject* provisional = nullptr;
};

class ObjStyleTest : public KernelTest {
public:
    // A registered object of the kind with zeroed kind data.
    FigObject* add(int32_t kind, std::initializer_list<FigObject*> parents = {})
    {
        FigObject* o = object(kind, 512, parents);
        if (o) {
            EXPECT_EQ(fig_register_object(o, fig), 1);
        }
        return o;
    }

    Figure* figure() { return fig; }

    void install_tool()
    {
        stand_in = &tool;
        services = FigureServices{};
        services.tool_running = [](Figure*) { return stand_in->running; };
        services.object_is_involved = [](Figure*, FigObject* o, int) { return o == stand_in->involved; };
        services.object_is_provisional = [](Figure*, FigObject* o) { return o == stand_in->provisional; };
        fig->services = &services;
    }

    DrawStyle style_of(FigObject* obj)
    {
        DrawStyle s;
        drawstyle_init(&s);
        EXPECT_EQ(fig_get_object_style(&s, fig, obj), 1);
        return s;
    }

    uint32_t flags_of(FigObject* obj) { return style_of(obj).flags; }

    ToolStandIn tool;
    FigureServices services{};
    static inline ToolStandIn* stand_in = nullptr;
};
