// The common points of a pair found through a curve's points grouped by
// partner give, step by step, what the walk over the curve's dependents
// gives: the same slots for new points and the same coordinates while
// the figure is dragged at random. A pair once found without common
// points is searched again after a link changes.

#include "inters_fixture.h"
#include "kernel/polygon_constructors.h"

namespace {

class PartnerIndex : public IntersTest {
protected:
    void TearDown() override
    {
        inters_use_partner_index(1);
        IntersTest::TearDown();
    }

    // What a run shows: each intersection point's index after it is made,
    // then per drag step each point's defined flag and coordinates.
    struct Run {
        std::vector<int32_t> made;
        std::vector<std::vector<double>> steps;
    };

    // Two shared circles carrying many intersection points, with lines,
    // segments, a polygon, a circle and a compass circle built on those
    // points, and intersection points of the circles with each of them and
    // with the polygon's edges (whose slots the common points decide),
    // dragged at random.
    static Run run(bool partner_index, uint32_t seed)
    {
        inters_use_partner_index(partner_index ? 1 : 0);
        random15_seed(seed);
        ObjectList* l = obj_list_new();
        std::vector<FigObject*> free, points, on_circle;
        auto free_point = [&] {
            Vec2 p = rnd_point(4.0);
            FigObject* f = obj_create_freepoint(l, p.x, p.y);
            free.push_back(f);
            points.push_back(f);
            return f;
        };
        Run out;
        auto meet = [&](FigObject* a, FigObject* b) {
            FigObject* p = obj_create_pointinter(l, a, b, nullptr);
            obj_list_recompute_all(l, nullptr);
            out.made.push_back(p ? index_of(p) : -2);
            if (p)
                points.push_back(p);
            return p;
        };
        FigObject* c1 = obj_create_circle2pts(l, free_point(), free_point());
        FigObject* c2 = obj_create_circle2pts(l, free_point(), free_point());
        obj_list_recompute_all(l, nullptr);
        for (int i = 0; i < 14; ++i) {
            FigObject* line = obj_create_line2pts(l, free_point(), free_point());
            obj_list_recompute_all(l, nullptr);
            for (int k = 0; k < 2; ++k) {
                if (FigObject* p = meet(c1, line))
                    on_circle.push_back(p);
                meet(c2, line);
            }
        }
        meet(c1, c2);
        meet(c1, c2);
        EXPECT_GE(on_circle.size(), 12u) << "seed " << seed;
        if (on_circle.size() < 12)
            return out;
        for (size_t i = 0; i + 1 < on_circle.size(); i += 3) {
            FigObject* through_both = obj_create_line2pts(l, on_circle[i], on_circle[i + 1]);
            meet(c1, through_both);
            FigObject* through_one = obj_create_line2pts(l, on_circle[i], free_point());
            meet(c1, through_one);
            meet(c1, through_one);
            obj_create_segment(l, on_circle[i + 1], free_point());
        }
        FigObject* corners[] = {on_circle[0], on_circle[4], on_circle[8]};
        FigObject* triangle = obj_create_polygon(l, 3, corners);
        FigObject* edges[3] = {};
        for (int32_t e = 0; e < 3; ++e) {
            FigObject* edge = edges[e] = obj_create_edge_polygon(l, triangle, e);
            meet(c1, edge);
            meet(c1, edge);
            // The edge is a chord of c1, so those are its corners; points of
            // its own lie on it through c2 and a glider.
            meet(c2, edge);
            meet(c2, edge);
            if (FigObject* glider = obj_create_pointon(l, edge))
                points.push_back(glider);
        }
        // The polygon itself, met by lines made after it: more dependents
        // than the walk serves, so that its edges and the points on them are
        // found through the index too. Every other line meets an edge first,
        // putting a point on both the edge and the line.
        for (int i = 0; i < 14; ++i) {
            FigObject* line = obj_create_line2pts(l, free_point(), free_point());
            obj_list_recompute_all(l, nullptr);
            if (i % 2 == 1)
                meet(edges[(i / 2) % 3], line);
            meet(triangle, line);
            meet(triangle, line);
        }
        FigObject* round = obj_create_circle3pts(l, on_circle[1], on_circle[5], free_point());
        meet(c1, round);
        meet(c1, round);
        FigObject* compass = obj_create_cc_compass_2p(l, on_circle[2], on_circle[3], on_circle[2]);
        meet(c1, compass);
        meet(c1, compass);
        FigObject* glider = obj_create_pointon(l, c1);
        points.push_back(glider);
        FigObject* via = obj_create_line2pts(l, glider, free_point());
        meet(c1, via);
        meet(c1, via);
        obj_list_recompute_all(l, nullptr);

        for (int step = 0; step < 60; ++step) {
            move(free[size_t(random15_next()) % free.size()], rnd_point(4.0));
            obj_list_recompute_all(l, nullptr);
            std::vector<double> seen;
            for (FigObject* p : points) {
                Vec2 at{0.0, 0.0};
                bool defined = obj_get_point(p, &at) == 1;
                seen.insert(seen.end(), {defined ? 1.0 : 0.0, defined ? at.x : 0.0, defined ? at.y : 0.0});
            }
            out.steps.push_back(seen);
        }
        obj_list_free(&l);
        return out;
    }
};

TEST_F(PartnerIndex, GivesTheWalksSlotsAndCoordinatesStepByStep)
{
    for (uint32_t seed : {7u, 1234u, 90210u}) {
        Run walked = run(false, seed);
        Run indexed = run(true, seed);
        ASSERT_FALSE(walked.steps.empty()) << "seed " << seed;
        EXPECT_EQ(indexed.made, walked.made) << "seed " << seed;
        ASSERT_EQ(indexed.steps.size(), walked.steps.size());
        for (size_t s = 0; s < walked.steps.size(); ++s)
            ASSERT_EQ(indexed.steps[s], walked.steps[s]) << "seed " << seed << ", step " << s;
    }
}

}  // namespace

namespace {

// A pair found without common points is looked at again once a link
// changes: the line relinked through a point of the circle makes that
// point common, and the intersection point that sat there moves to the
// other crossing.
TEST_F(PartnerIndex, ACommonPointMadeByARelinkIsSeen)
{
    FigObject* centre = obj_create_freepoint(list, 0, 0);
    FigObject* circle = obj_create_circle2pts(list, centre, obj_create_freepoint(list, 1, 0));
    FigObject* across = obj_create_line2pts(list, obj_create_freepoint(list, -2, 0), obj_create_freepoint(list, 2, 0));
    obj_list_recompute_all(list, nullptr);
    const Vec2 east{1, 0};
    FigObject* p = obj_create_pointinter(list, circle, across, &east);
    FigObject* a = obj_create_freepoint(list, 0, -1);
    FigObject* line = obj_create_line2pts(list, a, obj_create_freepoint(list, 2, 1));
    obj_list_recompute_all(list, nullptr);
    FigObject* x = obj_create_pointinter(list, circle, line, &east);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(x, nullptr);
    Vec2 at{};
    ASSERT_TRUE(where(x, &at));
    EXPECT_NEAR(at.x, 1.0, 1e-9);
    EXPECT_NEAR(at.y, 0.0, 1e-9);

    FigObject* through_p[] = {a, p};
    ASSERT_EQ(obj_set_parents(line, through_p, 2), 1);
    obj_mark_changed(line);
    obj_list_recompute_all(list, nullptr);
    ASSERT_TRUE(where(x, &at));
    EXPECT_NEAR(at.x, 0.0, 1e-9) << "p is common to the pair now";
    EXPECT_NEAR(at.y, -1.0, 1e-9);
}

}  // namespace
