// A seeded random drag over circles that many lines, circles and points
// share, with intersection points made along the way: step by step, every
// intersection point has the coordinates and the solution index that the
// figure gave before its common points were found through the kept
// candidates of each curve (tests/data/dragcost, recorded from the plain
// walk over every dependent; VKD_RECORD_FIXTURE=1 writes it anew).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/object_list.h"
#include "support/test_lcg.h"

namespace {

const char* const kFixture = VKD_TEST_DATA_DIR "/dragcost/shared_circles_drag.txt";

struct Scene {
    ObjectList* list = obj_list_new();
    std::vector<FigObject*> free_points;
    std::vector<FigObject*> curves;
    std::vector<FigObject*> on_shared[2];
    Lcg lcg{20261215};

    ~Scene() { obj_list_free(&list); }

    double uniform(double lo, double hi) { return lo + (hi - lo) * (lcg.next() % 100000) / 100000.0; }
    FigObject* point(double x, double y)
    {
        FigObject* p = obj_create_freepoint(list, x, y);
        free_points.push_back(p);
        return p;
    }
    FigObject* settle(FigObject* obj)
    {
        obj_list_recompute_all(list, nullptr);
        return obj;
    }
};

// Two shared circles, each met by thirty lines at two points; a few of
// those points carry midpoints, circles and lines, which makes them common
// points of further pairs; points on the circles; circles and lines through
// intersection points met by the shared circles again.
void build(Scene& s)
{
    FigObject* shared[2] = {
        obj_create_circle2pts(s.list, s.point(0, 0), s.point(3, 0)),
        obj_create_circle2pts(s.list, s.point(2, 1), s.point(2, 4)),
    };
    s.curves.assign(shared, shared + 2);
    std::vector<FigObject*>* on_shared = s.on_shared;
    for (int c = 0; c < 2; ++c) {
        for (int i = 0; i < 30; ++i) {
            double y = s.uniform(-2.5, 2.5);
            FigObject* line = obj_create_line2pts(s.list, s.point(-6, y), s.point(6, y + s.uniform(-1, 1)));
            s.curves.push_back(line);
            s.settle(line);
            for (int k = 0; k < 2; ++k)
                if (FigObject* p = obj_create_pointinter(s.list, shared[c], line, nullptr))
                    on_shared[c].push_back(s.settle(p));
        }
        obj_create_pointon(s.list, shared[c]);
    }
    for (int c = 0; c < 2; ++c) {
        std::vector<FigObject*>& on = on_shared[c];
        ASSERT_GE(on.size(), 20u);
        obj_create_pt_mid2pts(s.list, on[0], on[5]);
        for (int k = 0; k < 3; ++k) {
            FigObject* through = obj_create_circle2pts(s.list, s.point(s.uniform(-4, 4), s.uniform(-4, 4)), on[3 * k + 1]);
            s.curves.push_back(through);
            s.settle(through);
            obj_create_pointinter(s.list, through, shared[c], nullptr);
            obj_create_pointinter(s.list, through, shared[1 - c], nullptr);
        }
        FigObject* chord = obj_create_line2pts(s.list, on[10], on[14]);
        s.curves.push_back(chord);
        s.settle(chord);
        obj_create_pointinter(s.list, chord, shared[1 - c], nullptr);
        obj_create_pointinter(s.list, chord, shared[c], nullptr);
    }
    s.settle(nullptr);
}

// One line per intersection point: its place in the list, defined, x, y,
// index.
std::string state_of(Scene& s)
{
    std::string out;
    int place = 0;
    for (FigObject* o = s.list->first; o; o = o->next, ++place) {
        if (o->kind != KIND_POINT_INTER)
            continue;
        Vec2 v{0, 0};
        int defined = obj_get_point(o, &v) ? 1 : 0;
        char line[160];
        std::snprintf(line, sizeof line, "%d %d %.17g %.17g %d\n", place, defined, defined ? v.x : 0.0,
                      defined ? v.y : 0.0, obj_point_construction_index(o));
        out += line;
    }
    return out;
}

std::string place_of(Scene& s, FigObject* obj)
{
    if (!obj)
        return "none";
    int place = 0;
    for (FigObject* o = s.list->first; o; o = o->next, ++place)
        if (o == obj)
            return std::to_string(place) + " index " + std::to_string(obj_point_construction_index(o));
    return "lost";
}

void run_drag(Scene& s, std::string& out)
{
    out = "built\n" + state_of(s);
    for (int step = 1; step <= 60; ++step) {
        FigObject* dragged = s.free_points[s.lcg.below(static_cast<int32_t>(s.free_points.size()))];
        Vec2 at{0, 0};
        obj_get_point(dragged, &at);
        Vec2 to{at.x + s.uniform(-0.4, 0.4), at.y + s.uniform(-0.4, 0.4)};
        obj_set_free_point(&to, dragged, 0);
        obj_mark_changed(dragged);
        obj_list_recompute_all(s.list, nullptr);
        out += "step " + std::to_string(step) + "\n";
        if (step % 6 == 0) {
            // A new intersection point, at the free slot or near a place.
            FigObject* a = s.curves[s.lcg.below(static_cast<int32_t>(s.curves.size()))];
            FigObject* b = s.curves[s.lcg.below(2)];
            Vec2 near{s.uniform(-4, 4), s.uniform(-4, 4)};
            bool placed = s.lcg.below(2) == 1;
            FigObject* made = a == b ? nullptr : obj_create_pointinter(s.list, a, b, placed ? &near : nullptr);
            obj_list_recompute_all(s.list, nullptr);
            out += "made " + place_of(s, made) + "\n";
        }
        if (step % 12 == 0) {
            // A circle through a point of a shared circle that had nothing
            // built on it: the point becomes a common point of the pair.
            // Another point of that circle (with nothing on it) goes
            // first, so that the circle ends with as many dependents as it
            // had.
            int c = s.lcg.below(2);
            std::vector<FigObject*>& points = s.on_shared[c];
            int32_t gone = s.lcg.below(static_cast<int32_t>(points.size()));
            while (points[gone]->dependent_count > 0)
                gone = (gone + 1) % static_cast<int32_t>(points.size());
            FigObject* deleted = points[gone];
            points.erase(points.begin() + gone);
            ASSERT_TRUE(obj_delete(s.list, &deleted, nullptr, nullptr));
            FigObject* centre = s.free_points[2 * c];
            Vec2 at{0, 0};
            obj_get_point(centre, &at);
            Vec2 nudged{at.x + 0.01, at.y};
            obj_set_free_point(&nudged, centre, 0);
            obj_mark_changed(centre);
            obj_list_recompute_all(s.list, nullptr);
            FigObject* on = points[s.lcg.below(static_cast<int32_t>(points.size()))];
            FigObject* through = obj_create_circle2pts(s.list, s.point(s.uniform(-4, 4), s.uniform(-4, 4)), on);
            s.curves.push_back(s.settle(through));
            FigObject* made = obj_create_pointinter(s.list, through, s.curves[c], nullptr);
            obj_list_recompute_all(s.list, nullptr);
            out += "through " + place_of(s, made) + "\n";
        }
        out += state_of(s);
    }
}

// Coordinates may differ in their last bits between builds; places,
// definedness and indices may not.
void expect_same_states(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected), a(actual);
    std::string el, al;
    int line = 0;
    while (std::getline(e, el)) {
        ++line;
        ASSERT_TRUE(std::getline(a, al)) << "the drag ends early at line " << line;
        int ep = 0, ed = 0, ei = 0, ap = 0, ad = 0, ai = 0;
        double ex = 0, ey = 0, ax = 0, ay = 0;
        if (std::sscanf(el.c_str(), "%d %d %lf %lf %d", &ep, &ed, &ex, &ey, &ei) == 5) {
            ASSERT_EQ(std::sscanf(al.c_str(), "%d %d %lf %lf %d", &ap, &ad, &ax, &ay, &ai), 5) << "line " << line;
            EXPECT_EQ(ep, ap) << "line " << line;
            EXPECT_EQ(ed, ad) << "line " << line;
            EXPECT_EQ(ei, ai) << "line " << line;
            EXPECT_NEAR(ex, ax, 1e-9 * (1 + std::fabs(ex))) << "line " << line;
            EXPECT_NEAR(ey, ay, 1e-9 * (1 + std::fabs(ey))) << "line " << line;
        } else {
            ASSERT_EQ(el, al) << "line " << line;
        }
    }
    EXPECT_FALSE(std::getline(a, al)) << "the drag goes on past the recorded one";
}

TEST(SharedCirclesDrag, GivesTheRecordedCoordinatesAndIndicesStepByStep)
{
    Scene s;
    build(s);
    std::string actual;
    run_drag(s, actual);
    if (std::getenv("VKD_RECORD_FIXTURE")) {
        std::ofstream(kFixture) << actual;
        GTEST_SKIP() << "recorded " << kFixture;
    }
    std::ifstream in(kFixture);
    ASSERT_TRUE(in) << kFixture;
    std::stringstream expected;
    expected << in.rdbuf();
    expect_same_states(expected.str(), actual);
}

}  // namespace
