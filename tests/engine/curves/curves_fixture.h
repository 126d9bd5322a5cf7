// Pieces shared by the tests of loci, angle marks and sectors: a figure
// with constructors at hand and independent measures of the curves the
// tests expect.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "formats/io_figure_text.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/graph.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/sector.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

class CurvesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        list = fig->objects;
    }
    void TearDown() override
    {
        while (geo_pop_frame()) {
        }
        fig_free(&fig);
    }

    FigObject* pt(double x, double y) { return obj_create_freepoint(list, x, y); }
    FigObject* number(double v) { return obj_create_freenumber(list, v); }
    FigObject* circle(double x, double y, double r)
    {
        FigObject* c = obj_create_circle1pt(list, pt(x, y));
        EXPECT_EQ(obj_set_circle_radius(c, 0, r), 1);
        return c;
    }
    static Vec2 at(FigObject* point)
    {
        Vec2 p{};
        EXPECT_EQ(obj_get_point(point, &p), 1);
        return p;
    }
    static void move(FigObject* point, double x, double y) { obj_move_point_to(point, x, y); }

    // The text of the figure as it stands, short codes.
    std::string text()
    {
        FigureWriteOptions options = {};
        options.short_codes = 1;
        options.write_settings = 1;
        int32_t length = 0;
        char* out = nullptr;
        if (!io_write_figure(nullptr, &options, fig, &length, &out))
            return "<not written>";
        std::string s(out, static_cast<size_t>(length));
        mem_free(out);
        return s;
    }

    Figure* fig = nullptr;
    ObjectList* list = nullptr;
};

// Every drawable pair of the locus, with its two ends and the middle of its
// chord, passed to check(point, parameter); the number of pairs.
inline int for_each_drawable_point(FigObject* locus, const std::function<void(Vec2, double)>& check)
{
    int pairs = 0;
    for (const LocusSample* s = obj_locus_samples(locus); s; s = s->next) {
        if (!locus_pair_drawable(s))
            continue;
        ++pairs;
        const Vec2 a = s->point, b = s->next->point;
        check(a, s->t);
        check(Vec2{0.5 * (a.x + b.x), 0.5 * (a.y + b.y)}, 0.5 * (s->t + s->next->t));
        check(b, s->next->t);
    }
    return pairs;
}

inline int32_t sample_count(FigObject* locus)
{
    int32_t n = 0;
    for (const LocusSample* s = obj_locus_samples(locus); s; s = s->next)
        ++n;
    return n;
}

inline int32_t invalid_count(FigObject* locus)
{
    int32_t n = 0;
    for (const LocusSample* s = obj_locus_samples(locus); s; s = s->next)
        n += s->invalid;
    return n;
}
