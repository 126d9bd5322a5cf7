// A figure that builds nets from square and polygon objects, and the
// chain and cross texts the net tests share.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "formats/families/net_io.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/accessors.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/graph.h"
#include "kernel/kinds/net.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/util.h"

struct NetFigure {
    Figure* fig = fig_new();
    NetFigure() { fig_set_layer_flags(1, fig, LAYER_ACTIVE | LAYER_DRAWABLE); }
    ~NetFigure() { fig_free(&fig); }
    NetFigure(const NetFigure&) = delete;
    NetFigure& operator=(const NetFigure&) = delete;

    ObjectList* list() { return fig->objects; }

    FigObject* polygon(std::initializer_list<Vec2> corners)
    {
        std::vector<FigObject*> points;
        for (const Vec2& c : corners)
            points.push_back(obj_create_freepoint(list(), c.x, c.y));
        return obj_create_polygon(list(), int32_t(points.size()), points.data());
    }
    // The unit square with its lower left corner at (x, y).
    FigObject* square(double x, double y) { return polygon({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}}); }

    FigObject* net() { return obj_create_freenet(list()); }

    // A net read from a text, computed: null when the text is refused.
    FigObject* read(const std::string& text)
    {
        FigObject* n = net();
        if (!net_read_text(obj_net_data(n), text.c_str()))
            return nullptr;
        obj_mark_changed(n);
        return n;
    }
};

inline std::string net_text(FigObject* net)
{
    char* text = nullptr;
    EXPECT_EQ(1, obj_net_write_text(net, &text));
    std::string out = text ? text : "";
    mem_free(text);
    return out;
}

// A chain of unit squares along x, face i on [i − 1, i] × [0, 1], each
// hanging from the one before at the given angle.
inline std::string chain_text(int32_t faces, double angle = 0.0)
{
    std::string text;
    const std::string a = std::to_string(angle);
    for (int32_t i = 1; i <= faces; ++i) {
        const std::string x0 = std::to_string(i - 1), x1 = std::to_string(i);
        text += "node(" + std::to_string(i) + ",4,(" + x0 + ",0),(" + x1 + ",0),(" + x1 + ",1),(" + x0 + ",1));";
        if (i > 1)
            text += "link(" + std::to_string(i) + "," + std::to_string(i - 1) + "," + a + ",(" + x0 + ",0),(" +
                    x0 + ",1));";
    }
    return text;
}

// A balanced binary tree of faces read from a text: face i hangs from face
// i / 2. The faces are unit squares spread along x, each hinge an edge of
// its own; only the tree's shape matters to the walks.
inline std::string tree_text(int32_t faces, double angle = 0.0)
{
    std::string text;
    const std::string a = std::to_string(angle);
    for (int32_t i = 1; i <= faces; ++i) {
        const std::string x0 = std::to_string(2 * i), x1 = std::to_string(2 * i + 1);
        text += "node(" + std::to_string(i) + ",4,(" + x0 + ",0),(" + x1 + ",0),(" + x1 + ",1),(" + x0 + ",1));";
        if (i > 1)
            text += "link(" + std::to_string(i) + "," + std::to_string(i / 2) + "," + a + ",(" + x0 + ",0),(" +
                    x0 + ",1));";
    }
    return text;
}

inline double distance3(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}
