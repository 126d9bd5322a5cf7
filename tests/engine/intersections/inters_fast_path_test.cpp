// Intersection points, midpoints, circles (about a point and through three
// points), perpendiculars and parallels computed through the closed forms give, step by step, exactly what the
// general paths give: the same defined flags and the same coordinate bits,
// the same stretch of each line by the points on it and the same drawn ends,
// while a figure of lines, rays, segments, vectors, circles and arcs on a coarse grid
// (parallels, shared ends, degenerate segments, common points) is dragged
// at random.

#include <algorithm>
#include <cstring>

#include "kernel/geometry/geo_plane.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object.h"

#include "inters_fixture.h"

namespace {

class FastPath : public IntersTest {
protected:
    void TearDown() override
    {
        obj_use_fast_paths(1);
        IntersTest::TearDown();
    }

    // Coordinates on a grid of halves most of the time, so that points
    // meet, lines fall parallel and segments shrink to a point.
    static Vec2 grid_or_free()
    {
        if (random15_next() % 4 == 0)
            return rnd_point(3.0);
        return Vec2{(random15_next() % 13 - 6) * 0.5, (random15_next() % 13 - 6) * 0.5};
    }

    static uint64_t bits(double v)
    {
        uint64_t b = 0;
        std::memcpy(&b, &v, sizeof b);
        return b;
    }

    // A midpoint or an image of p (about q, in a line, by q to r, by a
    // number that is now and then 0, 1, a quarter turn or a half).
    static FigObject* built_point(ObjectList* l, FigObject* p, FigObject* q, FigObject* r, FigObject* along)
    {
        static const double numbers[] = {0.0, 1.0, 90.0, 0.5, -2.0, 37.0};
        auto number = [&] { return obj_create_freenumber(l, numbers[random15_next() % 6]); };
        switch (random15_next() % 7) {
        case 0: return obj_create_pt_mid2pts(l, p, q);
        case 1: return obj_create_pt_ctrsym(l, p, q);
        case 2: return along ? obj_create_pt_axisym(l, p, along) : nullptr;
        case 3: return obj_create_pt_transl_2p(l, p, q, r);
        case 4: return obj_create_pt_rotate(l, p, q, number());
        case 5: return obj_create_pt_dilate(l, p, q, number());
        default: return along ? obj_create_pt_midseg(l, along) : nullptr;
        }
    }

    // An image of a line, ray or segment (about p, in another line, by a
    // vector or from p to q, by a number that is now and then 0 or 1).
    static FigObject* line_image(ObjectList* l, FigObject* along, FigObject* p, FigObject* q, FigObject* r,
                                 FigObject* axis)
    {
        static const double numbers[] = {0.0, 1.0, 90.0, 0.5, -2.0, 37.0};
        auto number = [&] { return obj_create_freenumber(l, numbers[random15_next() % 6]); };
        switch (random15_next() % 6) {
        case 0: return obj_create_ln_ctrsym(l, along, p);
        case 1: return axis && axis != along ? obj_create_ln_axisym(l, along, axis) : nullptr;
        case 2: return obj_create_ln_transl_v(l, along, obj_create_vector2pts(l, q, r == q ? p : r));
        case 3: return obj_create_ln_transl_2p(l, along, p, q);
        case 4: return obj_create_ln_rotate(l, along, p, number());
        default: return obj_create_ln_dilate(l, along, p, number());
        }
    }

    // A bisector of two points, of a segment or of an angle, or an image
    // of a line, ray or segment; null now and then.
    static FigObject* built_line(ObjectList* l, FigObject* p, FigObject* q, FigObject* r, FigObject* along,
                                 FigObject* axis)
    {
        switch (random15_next() % 4) {
        case 0: return obj_create_ln_perpbis_2p(l, p, q);
        case 1: return along ? obj_create_ln_perpbis_sg(l, along) : nullptr;
        case 2: return r == p || r == q ? nullptr : obj_create_ln_anglebis(l, p, q, r);
        default: return along ? line_image(l, along, p, q, r, axis) : nullptr;
        }
    }

    struct Run {
        std::vector<int32_t> made;
        std::vector<std::vector<uint64_t>> steps;
    };

    static Run run(bool fast, uint32_t seed)
    {
        obj_use_fast_paths(fast ? 1 : 0);
        random15_seed(seed);
        ObjectList* l = obj_list_new();
        std::vector<FigObject*> free, curves, points;
        auto free_point = [&] {
            Vec2 p = grid_or_free();
            FigObject* f = obj_create_freepoint(l, p.x, p.y);
            free.push_back(f);
            return f;
        };
        auto any_point = [&]() -> FigObject* {
            int pick = random15_next() % 4;
            if (!points.empty() && pick == 0)
                return points[size_t(random15_next()) % points.size()];
            if (!free.empty() && pick == 1)
                return free[size_t(random15_next()) % free.size()];
            return free_point();
        };
        auto straight_curve = [&]() -> FigObject* {
            for (int tries = 0; tries < 4 && !curves.empty(); ++tries) {
                FigObject* c = curves[size_t(random15_next()) % curves.size()];
                if (obj_line_geometry(c))
                    return c;
            }
            return nullptr;
        };
        auto curve = [&]() -> FigObject* {
            FigObject *p = any_point(), *q = any_point();
            if (p == q)
                q = free_point();
            switch (random15_next() % 10) {
            case 0: return obj_create_line2pts(l, p, q);
            case 1: return obj_create_ray2pts(l, p, q);
            case 2: return obj_create_segment(l, p, q);
            case 3: return obj_create_circle2pts(l, p, q);
            case 4:
                if (FigObject* along = straight_curve())
                    return obj_create_ln_perpen(l, along, p);
                return nullptr;
            case 5:
                if (FigObject* along = straight_curve())
                    return obj_create_ln_parall(l, along, p);
                return nullptr;
            case 6: {
                FigObject* r = any_point();
                return r == p || r == q ? nullptr : obj_create_circle3pts(l, p, q, r);
            }
            // A vector's line data sits past its own fields.
            case 7: return obj_create_vector2pts(l, p, q);
            case 8: {
                FigObject* r = any_point();
                return r == p || r == q ? nullptr : obj_create_arccircle(l, p, q, r);
            }
            default: return obj_create_line2pts(l, q, p);
            }
        };
        Run out;
        for (int i = 0; i < 40; ++i) {
            if (FigObject* c = curve())
                curves.push_back(c);
            if (random15_next() % 3 == 0) {
                FigObject *p = any_point(), *q = any_point(), *r = any_point();
                if (FigObject* c = p == q ? nullptr : built_line(l, p, q, r, straight_curve(), straight_curve()))
                    curves.push_back(c);
            }
            if (random15_next() % 3 == 0) {
                FigObject *p = any_point(), *q = any_point();
                if (FigObject* m = p == q ? nullptr : built_point(l, p, q, any_point(), straight_curve()))
                    points.push_back(m);
            }
            obj_list_recompute_all(l, nullptr);
            if (curves.size() < 2)
                continue;
            FigObject* a = curves[size_t(random15_next()) % curves.size()];
            FigObject* b = curves[size_t(random15_next()) % curves.size()];
            FigObject* p = a == b ? nullptr : obj_create_pointinter(l, a, b, nullptr);
            obj_list_recompute_all(l, nullptr);
            out.made.push_back(p ? index_of(p) : -2);
            if (p)
                points.push_back(p);
        }
        for (int step = 0; step < 80; ++step) {
            FigObject* f = free[size_t(random15_next()) % free.size()];
            move(f, grid_or_free());
            obj_list_recompute_all(l, nullptr);
            std::vector<uint64_t> seen;
            for (FigObject* p : points) {
                Vec2 at{0.0, 0.0};
                bool defined = obj_get_point(p, &at) == 1;
                seen.insert(seen.end(), {defined ? 1u : 0u, defined ? bits(at.x) : 0u, defined ? bits(at.y) : 0u});
            }
            for (FigObject* c : curves) {
                Vec2 centre{0.0, 0.0};
                double radius = 0.0;
                const LineData* line = obj_line_geometry(c);
                if (line && obj_is_defined(c))
                    seen.insert(seen.end(), {bits(line->p0.x), bits(line->p0.y), bits(line->p1.x), bits(line->p1.y),
                                             uint64_t(line->mode)});
                else if (line)
                    seen.push_back(0u);
                // What the points on a line stretch its drawn piece by, and
                // the ends drawn (every other step, so that later steps also
                // start from extents left valid).
                double before = 0.0, beyond = 0.0;
                if (line && obj_line_overhang(c, &before, &beyond) == 1)
                    seen.insert(seen.end(), {bits(before), bits(beyond)});
                Vec2 end{0.0, 0.0};
                for (int which = 1; line && step % 2 == 0 && which <= 2; ++which)
                    seen.push_back(obj_line_extended_end(c, &end, which) == 1 ? bits(end.x) ^ (bits(end.y) << 1) : 1u);
                if (obj_get_circle_center_radius(c, &centre, &radius) == 1)
                    seen.insert(seen.end(),
                                {bits(centre.x), bits(centre.y), bits(radius), bits(obj_circle_ref_angle(c))});
            }
            out.steps.push_back(seen);
        }
        obj_list_free(&l);
        return out;
    }
};

TEST_F(FastPath, GivesTheGeneralPathsBitsStepByStep)
{
    for (uint32_t seed : {3u, 77u, 2024u, 31337u, 65000u}) {
        Run general = run(false, seed);
        Run fast = run(true, seed);
        ASSERT_FALSE(general.steps.empty()) << "seed " << seed;
        EXPECT_EQ(fast.made, general.made) << "seed " << seed;
        ASSERT_EQ(fast.steps.size(), general.steps.size());
        for (size_t s = 0; s < general.steps.size(); ++s)
            ASSERT_EQ(fast.steps[s], general.steps[s]) << "seed " << seed << ", step " << s;
    }
}

// The bisectors and the images of lines and points in the random figure
// above are closed forms too; the two tests below meet them where the
// random figure seldom goes.

// Built lines and images of lines computed on their own from positions at
// the edges of the doubles (a distance that overflows, squares that vanish,
// a direction lost beside a far middle, no number at all), by numbers that
// are 0, 1 or none, and from parents relinked out of their rule (one point
// twice, a line for a point, a line for a segment or for its own axis, one
// parent too many) are what the general path computes, bit for bit.
TEST_F(FastPath, BuiltLinesAtTheEdgesAreTheGeneralPaths)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    const Vec2 cases[][3] = {
        {{0, 0}, {2, 1}, {1, 3}},
        {{1, 1}, {1, 1}, {3, 2}},
        {{0, 0}, {2, 0}, {4, 0}},
        {{0, 0}, {2, 0}, {0, 0}},
        {{1e308, 0}, {-1e308, 0}, {0, 1}},
        {{1e-170, 0}, {0, 1e-170}, {0, 0}},
        {{1e-300, 0}, {0, 0}, {3e-300, 1e-300}},
        {{1e20, 1e20}, {1e20 + 65536, 1e20 - 65536}, {1e20, 0}},
        {{nan, 0}, {1, 1}, {2, 2}},
        {{0, inf}, {1, 1}, {2, 2}},
        {{1, 1}, {2, 2}, {-inf, 0}},
        {{-0.0, -0.0}, {1, 1}, {1, 1}},
        {{1e-20, -0.0}, {1, 1e-20}, {1, 1}},
    };
    // A turn or a ratio of 0, 1, a quarter, or none at all.
    const double numbers[] = {0.0, 1.0, 90.0, nan};
    enum Relink { AS_BUILT, ONE_POINT_TWICE, LINE_FOR_POINT, LINE_FOR_SEGMENT, ONE_TOO_MANY };
    for (int relink = AS_BUILT; relink <= ONE_TOO_MANY; ++relink) {
        for (size_t c = 0; c < sizeof cases / sizeof cases[0] * 4; ++c) {
            std::vector<uint64_t> seen[2];
            for (int fast = 0; fast <= 1; ++fast) {
                obj_use_fast_paths(fast);
                FigObject *a = pt(0, 0), *b = pt(1, 0), *o = pt(0, 1);
                FigObject* line = obj_create_line2pts(list, a, b);
                FigObject* segment = obj_create_segment(list, a, b);
                FigObject* vector = obj_create_vector2pts(list, b, o);
                FigObject* number = obj_create_freenumber(list, 0.5);
                FigObject* built[] = {
                    obj_create_ln_perpbis_2p(list, a, b),
                    obj_create_ln_perpbis_sg(list, segment),
                    obj_create_ln_anglebis(list, a, o, b),
                    obj_create_ln_perpen(list, line, o),
                    obj_create_ln_parall(list, line, o),
                    obj_create_ln_ctrsym(list, line, o),
                    obj_create_ln_axisym(list, segment, obj_create_line2pts(list, o, b)),
                    obj_create_ln_transl_v(list, line, vector),
                    obj_create_ln_transl_2p(list, segment, b, o),
                    obj_create_ln_rotate(list, segment, o, number),
                    obj_create_ln_dilate(list, line, o, number),
                };
                for (FigObject* x : built) {
                    ASSERT_NE(x, nullptr);
                }
                ASSERT_TRUE(obj_parents_distinct(built, 11)) << "no construction stands for another";
                obj_list_recompute_all(list, nullptr);
                // The angle's sides twice over the same point, and the
                // segment's bisector on a line.
                FigObject* relinked[][4] = {
                    {}, {a, a, a}, {line, b, o}, {line, line, o}, {a, b, o, segment},
                };
                FigObject* angle_twice[] = {a, o, a};
                for (FigObject* x : built) {
                    if (relink == AS_BUILT)
                        break;
                    const int32_t n = relink == ONE_TOO_MANY ? x->parent_count + 1 : x->parent_count;
                    FigObject* const* parents = relinked[relink];
                    if (relink == ONE_POINT_TWICE && x == built[2])
                        parents = angle_twice;
                    if (relink == LINE_FOR_SEGMENT && x == built[1])
                        parents = &relinked[relink][1];
                    ASSERT_EQ(obj_set_parents(x, parents, n), 1);
                }
                *obj_point_coords(a) = cases[c / 4][0];
                *obj_point_coords(b) = cases[c / 4][1];
                *obj_point_coords(o) = cases[c / 4][2];
                obj_number_value(number)->value = numbers[c % 4];
                for (FigObject* x : {line, segment, vector, built[6]->parents[1]})
                    obj_compute_by_kind(x);
                // A drawn extent left over, which an image that is a
                // segment gives up.
                for (FigObject* x : built)
                    obj_line_geometry(x)->extent.start_length = 2.5;
                // A relink forgets the cached coordinate systems: found
                // again, they open the closed forms to parents out of rule.
                for (int pass = 0; pass < 2; ++pass) {
                    for (FigObject* x : built)
                        if (pass == 1)
                            obj_get_first_coordsystem(x);
                    for (FigObject* x : built) {
                        const int defined = obj_compute_by_kind(x);
                        const LineData* d = obj_line_geometry(x);
                        seen[fast].insert(seen[fast].end(),
                                          {uint64_t(defined), bits(d->p0.x), bits(d->p0.y), bits(d->p1.x),
                                           bits(d->p1.y), uint64_t(d->mode), bits(d->extent.start_length)});
                    }
                }
                obj_list_free(&plain);
                plain = list = obj_list_new();
            }
            if (relink == AS_BUILT && c == 2) {
                EXPECT_EQ(seen[0][0] + seen[0][7] + seen[0][14], 3u) << "the ordinary case is defined";
            }
            EXPECT_EQ(seen[1], seen[0]) << "relink " << relink << ", case " << c / 4 << ", number " << c % 4;
        }
    }
}

// Lines, a ray and a bisector whose points lie at the edges of the doubles
// (so far apart that the square of their distance overflows, so close that
// it vanishes) carry points before and past their ends and the points where
// they meet: each stretches its drawn piece by them as the general path
// stretches it, bit for bit, while a point is dragged; far apart as long
// as the squares hold, the pieces still reach the far points.
TEST_F(FastPath, ExtentsStretchedAtTheEdgesAreTheGeneralPaths)
{
    for (double s : {1e152, 1e-152, 1e160, 1e-160, 1e300, 3e-300, 1.0}) {
        std::vector<uint64_t> seen[2];
        double longest = 0.0;
        for (int fast = 0; fast < 2; ++fast) {
            obj_use_fast_paths(fast);
            ObjectList* l = obj_list_new();
            FigObject* a = obj_create_freepoint(l, 0.0, 0.0);
            FigObject* b = obj_create_freepoint(l, 3.0 * s, 1.0 * s);
            FigObject* c = obj_create_freepoint(l, -1.0 * s, 2.0 * s);
            FigObject* lines[3] = {obj_create_line2pts(l, a, b), obj_create_ray2pts(l, c, b),
                                   obj_create_ln_perpbis_2p(l, a, c)};
            obj_list_recompute_all(l, nullptr);
            for (int i = 0; i < 3; ++i)
                obj_create_pointinter(l, lines[i], lines[(i + 1) % 3], nullptr);
            for (double t : {-1.5, 2.5})
                for (FigObject* line : lines)
                    obj_point_on_set_parameter(obj_create_pointon(l, line), t);
            obj_list_recompute_all(l, nullptr);
            for (int step = 0; step < 6; ++step) {
                Vec2 to{(step - 2.5) * s, (step % 3 - 1) * 0.5 * s};
                obj_set_free_point(&to, c, 0);
                obj_mark_changed(c);
                obj_list_recompute_all(l, nullptr);
                for (FigObject* line : lines) {
                    Vec2 end{0.0, 0.0};
                    for (int which = 1; which <= 2; ++which)
                        seen[fast].push_back(obj_line_extended_end(line, &end, which) == 1
                                                 ? bits(end.x) ^ (bits(end.y) << 1)
                                                 : 1u);
                    const LineData* data = obj_line_geometry(line);
                    seen[fast].insert(seen[fast].end(), {bits(data->extent.start_length),
                                                         bits(data->extent.end_length), uint64_t(obj_is_defined(line))});
                    longest = std::max({longest, data->extent.start_length, data->extent.end_length});
                }
            }
            obj_list_free(&l);
        }
        EXPECT_EQ(seen[1], seen[0]) << "scale " << s;
        if (s == 1e152 || s == 1.0) {
            EXPECT_GT(longest, s) << "scale " << s;
        }
    }
}

// Midpoints and images of points computed on their own, at the edges of
// the doubles (zeros of either sign moved by nothing, an axis of one point,
// sums that overflow, no number at all), by numbers that are 1, 0 or none,
// and from parents relinked out of their rule (one point for all, a line
// where a point, a vector or a number belongs, one parent too many), are
// what the general path computes, bit for bit.
TEST_F(FastPath, BuiltPointsAtTheEdgesAreTheGeneralPaths)
{
    const double nan = std::nan(""), inf = HUGE_VAL;
    const Vec2 cases[][3] = {
        {{0.5, -1}, {2, 1}, {1, 3}},
        {{-0.0, -0.0}, {1, 1}, {1, 1}},
        {{-0.0, 0.0}, {0, 0}, {-0.0, -0.0}},
        {{3, 4}, {1, 1}, {1, 1}},
        {{1e308, -1e308}, {-1e308, 1e308}, {1e308, 1e308}},
        {{1e-170, 0}, {0, 1e-170}, {2e-170, 1e-170}},
        {{nan, 0}, {1, 1}, {2, 2}},
        {{1, 1}, {inf, 0}, {2, 2}},
    };
    const double numbers[] = {0.7, 1.0, 0.0, -0.0, 90.0, nan};
    enum Relink { AS_BUILT, ONE_POINT_FOR_ALL, A_LINE_FOR_THE_SECOND, ONE_TOO_MANY };
    for (int relink = AS_BUILT; relink <= ONE_TOO_MANY; ++relink) {
        for (size_t c = 0; c < sizeof cases / sizeof cases[0]; ++c) {
            for (double value : numbers) {
                std::vector<uint64_t> seen[2];
                for (int fast = 0; fast <= 1; ++fast) {
                    obj_use_fast_paths(fast);
                    FigObject *a = pt(0, 0), *b = pt(1, 0), *o = pt(0, 1);
                    FigObject* number = obj_create_freenumber(list, 0.5);
                    FigObject* line = obj_create_line2pts(list, b, o);
                    FigObject* vector = obj_create_vector2pts(list, b, o);
                    // A segment's ends may meet, where a line's may not.
                    FigObject* segment = obj_create_segment(list, b, o);
                    FigObject* built[] = {
                        obj_create_pt_mid2pts(list, a, b),        obj_create_pt_midseg(list, segment),
                        obj_create_pt_ctrsym(list, a, b),         obj_create_pt_axisym(list, a, segment),
                        obj_create_pt_transl_v(list, a, vector),  obj_create_pt_transl_2p(list, a, b, o),
                        obj_create_pt_rotate(list, a, b, number), obj_create_pt_dilate(list, a, b, number),
                    };
                    for (FigObject* x : built) {
                        ASSERT_NE(x, nullptr);
                    }
                    ASSERT_TRUE(obj_parents_distinct(built, 8)) << "no construction stands for another";
                    obj_list_recompute_all(list, nullptr);
                    FigObject* relinked[][4] = {{}, {a, a, a}, {a, line, number}, {a, b, o, number}};
                    for (FigObject* x : built) {
                        if (relink == AS_BUILT)
                            break;
                        const int32_t n = relink == ONE_TOO_MANY ? x->parent_count + 1 : x->parent_count;
                        ASSERT_EQ(obj_set_parents(x, relinked[relink], n), 1);
                        obj_get_first_coordsystem(x);
                    }
                    *obj_point_coords(a) = cases[c][0];
                    *obj_point_coords(b) = cases[c][1];
                    *obj_point_coords(o) = cases[c][2];
                    obj_number_value(number)->value = value;
                    for (FigObject* x : {line, vector, segment})
                        obj_compute_by_kind(x);
                    for (FigObject* x : built) {
                        const int defined = obj_compute_by_kind(x);
                        const Vec2 at = *obj_point_coords(x);
                        seen[fast].insert(seen[fast].end(), {uint64_t(defined), bits(at.x), bits(at.y)});
                    }
                    obj_list_free(&plain);
                    plain = list = obj_list_new();
                }
                if (relink == AS_BUILT && c == 0) {
                    EXPECT_EQ(seen[0][0] + seen[0][3] + seen[0][6], 3u) << "the ordinary case is defined";
                }
                EXPECT_EQ(seen[1], seen[0]) << "relink " << relink << ", case " << c << ", number " << value;
            }
        }
    }
}

// The closed form for two straight objects is the solver's only solution,
// and misses where the solver finds none.
TEST_F(FastPath, StraightPairIsTheSolversSolution)
{
    random15_seed(11);
    for (int i = 0; i < 300; ++i) {
        FigObject* a = straight(random15_next() % 3, grid_or_free(), grid_or_free());
        FigObject* b = straight(random15_next() % 3, grid_or_free(), grid_or_free());
        obj_list_recompute_all(list, nullptr);
        std::vector<IntersectionSlot> slots = solve(a, b, 1);
        Vec2 at{7.0, 7.0};
        int met = obj_inters_straight_pair(a, b, &at);
        ASSERT_EQ(met, slots.empty() ? 0 : 1) << "case " << i;
        if (met) {
            EXPECT_EQ(bits(at.x), bits(slots[0].point.x)) << "case " << i;
            EXPECT_EQ(bits(at.y), bits(slots[0].point.y)) << "case " << i;
        } else {
            EXPECT_EQ(at.x, 7.0) << "a miss leaves the point as it was";
        }
        // The solver itself crosses two straight objects through the closed
        // form: the plane geometry's own crossing checks it.
        const LineData* la = obj_line_geometry(a);
        const LineData* lb = obj_line_geometry(b);
        if (la->p0.x == la->p1.x && la->p0.y == la->p1.y)
            continue;
        if (lb->p0.x == lb->p1.x && lb->p0.y == lb->p1.y)
            continue;
        Vec2 plane{0.0, 0.0};
        double t = 0.0, u = 0.0;
        const int crossed = geo_intersect_lines(&la->p0, &la->p1, la->mode, &lb->p0, &lb->p1, lb->mode, &plane, &t, &u);
        ASSERT_EQ(met, crossed == 1 ? 1 : 0) << "case " << i;
        if (met) {
            EXPECT_EQ(bits(at.x), bits(plane.x)) << "case " << i;
            EXPECT_EQ(bits(at.y), bits(plane.y)) << "case " << i;
        }
    }
    EXPECT_EQ(obj_inters_straight_pair(nullptr, nullptr, nullptr), 0);
}

// Two segments crossing at, near or past an end of either: the parameters
// land on both sides of 0 and 1 by a rounding, of the snap's tolerance or
// of more, where an end is given as it stands or the crossing is missed.
// The closed form gives the plane geometry's crossing, hit and bits.
TEST_F(FastPath, SegmentsMeetingAtOrNearTheirEndsAreThePlaneCrossing)
{
    const double targets[] = {0.0, 1.0, 0.5, 2.0 / 3.0, -1e-9, 1.0 + 1e-9, -1e-7, 1.0 + 1e-7, 1e-300, 1.0 - 1e-16};
    random15_seed(43);
    int ends = 0;
    for (int i = 0; i < 400; ++i) {
        const double t = targets[i % 10], u = targets[(i / 10) % 10];
        const Vec2 p0 = rnd_point(3.0), p1 = rnd_point(3.0), v = rnd_point(2.0);
        const Vec2 x{p0.x + t * (p1.x - p0.x), p0.y + t * (p1.y - p0.y)};
        const Vec2 q0{x.x - u * v.x, x.y - u * v.y};
        FigObject* a = straight(2, p0, p1);
        FigObject* b = straight(2, q0, Vec2{q0.x + v.x, q0.y + v.y});
        obj_list_recompute_all(list, nullptr);
        const LineData* la = obj_line_geometry(a);
        const LineData* lb = obj_line_geometry(b);
        Vec2 at{7.0, 7.0}, plane{0.0, 0.0};
        double pt = 0.0, pu = 0.0;
        const int met = obj_inters_straight_pair(a, b, &at);
        const int crossed = geo_intersect_lines(&la->p0, &la->p1, GEO_SEGMENT, &lb->p0, &lb->p1, GEO_SEGMENT, &plane,
                                                &pt, &pu);
        ASSERT_EQ(met, crossed == 1 ? 1 : 0) << "case " << i;
        if (met) {
            EXPECT_EQ(bits(at.x), bits(plane.x)) << "case " << i;
            EXPECT_EQ(bits(at.y), bits(plane.y)) << "case " << i;
            ends += pt == 0.0 || pt == 1.0;
        }
    }
    // Crossings given as an end occurred.
    EXPECT_GT(ends, 40);
}

// Each numbered solution of a straight object and a circle, or of two
// circles, is the slot of that index in the solver's table, tangents (one
// crossing standing for both indices) and crossings off a ray, a segment or
// an arc included.
TEST_F(FastPath, RoundPairSolutionIsTheSolversSlot)
{
    auto check = [&](FigObject* a, FigObject* b, const char* what) {
        obj_list_recompute_all(list, nullptr);
        std::vector<IntersectionSlot> slots = solve(a, b, 1);
        for (int32_t index = -1; index <= 2; ++index) {
            const IntersectionSlot* want = nullptr;
            for (const IntersectionSlot& slot : slots)
                if (slot.index == index)
                    want = &slot;
            Vec2 at{7.0, 7.0};
            int got = obj_line_geometry(a)   ? obj_inters_line_circle_solution(a, b, index, &at)
                      : obj_line_geometry(b) ? obj_inters_line_circle_solution(b, a, index, &at)
                                             : obj_inters_circles_solution(a, b, index, &at);
            ASSERT_EQ(got, want ? 1 : 0) << what << ", index " << index;
            if (want) {
                EXPECT_EQ(bits(at.x), bits(want->point.x)) << what << ", index " << index;
                EXPECT_EQ(bits(at.y), bits(want->point.y)) << what << ", index " << index;
            }
        }
    };
    check(straight(0, {-2, 1}, {2, 1}), round({0, 0}, {1, 0}), "tangent line");
    check(straight(2, {0, 1}, {2, 1}), round({0, 0}, {0, 1}), "tangent at a segment's end");
    check(straight(1, {0, 0}, {3, 0}), round({0, 0}, {2, 0}), "ray from the centre");
    check(round({0, 0}, {1, 0}), round({2, 0}, {3, 0}), "circles touching outside");
    check(round({0, 0}, {2, 0}), round({1, 0}, {2, 0}), "circles touching inside");
    check(arc3({1, 0}, {0, 1}, {-1, 0}), straight(0, {0.5, -2}, {0.5, 2}), "arc and a line across");
    check(straight(0, {0.5, -2}, {0.5, 2}), arc3({1, 0}, {0, 1}, {-1, 0}), "line across an arc");
    check(arc3({1, 0}, {0, 1}, {-1, 0}), round({0, 1}, {0, 0}), "arc and circle");
    // The square of the first radius vanishes beside the second's: the
    // crossing found lands exactly on the first centre, where it has no
    // angle, and the solver refuses it.
    check(round({1, 0}, {1, 1e-160}), round({0, 0}, {1, 0}), "a crossing on the first centre");
    random15_seed(5);
    for (int i = 0; i < 200; ++i) {
        FigObject* c = round(grid_or_free(), grid_or_free());
        if (i % 2)
            check(straight(random15_next() % 3, grid_or_free(), grid_or_free()), c, "random line");
        else
            check(c, round(grid_or_free(), grid_or_free()), "random circles");
    }
    // The first centre on the second circle, both circles small beside the
    // distance of the second from the origin: a crossing may then land
    // exactly on the first centre, one of the two alone, and refuse both.
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const double far = std::ldexp(1.0, int(random15_next() % 80) - 20);
        const Vec2 centre = rnd_point(far);
        const double size = std::ldexp(far, -int(random15_next() % 40));
        FigObject* second = round(centre, Vec2{centre.x + rnd(-size, size), centre.y + rnd(-size, size)});
        obj_list_recompute_all(list, nullptr);
        Vec2 c2{0.0, 0.0};
        double r2 = 0.0;
        ASSERT_EQ(obj_get_circle_center_radius(second, &c2, &r2), 1);
        const double turn = rnd(0.0, 2 * kPi);
        const Vec2 c1{c2.x + r2 * std::cos(turn), c2.y + r2 * std::sin(turn)};
        const double r1 = std::ldexp(r2, -int(random15_next() % 30));
        FigObject* first = round(c1, Vec2{c1.x + r1, c1.y});
        check(first, second, "first centre on the second circle");
        if (solve(first, second, 1).empty())
            ++refused;
    }
    EXPECT_GT(refused, 30) << "crossings on the first centre";
    Vec2 at{};
    EXPECT_EQ(obj_inters_line_circle_solution(nullptr, nullptr, 0, &at), 0);
    EXPECT_EQ(obj_inters_circles_solution(nullptr, nullptr, 0, &at), 0);
}

// The circle through three points outside every frame is the frame-aware
// construction's, bit for bit, for points on the grid (coincident and
// collinear ones among them) and anywhere, near and far apart.
TEST_F(FastPath, ThreePointCircleIsTheFrameAwareConstructions)
{
    random15_seed(19);
    FigObject* p[3] = {pt(0, 0), pt(1, 0), pt(0, 1)};
    FigObject* circle = obj_create_circle3pts(list, p[0], p[1], p[2]);
    ASSERT_NE(circle, nullptr);
    for (int i = 0; i < 600; ++i) {
        const double scale = i % 3 == 0 ? 1e-6 : i % 3 == 1 ? 1.0 : 1e6;
        for (FigObject* q : p) {
            const Vec2 at = grid_or_free();
            move(q, Vec2{at.x * scale, at.y * scale});
        }
        std::vector<uint64_t> seen[2];
        for (int fast = 0; fast <= 1; ++fast) {
            obj_use_fast_paths(fast);
            obj_mark_changed(circle);
            obj_list_recompute_all(list, nullptr);
            Vec2 centre{0.0, 0.0};
            double radius = 0.0;
            const bool defined = obj_get_circle_center_radius(circle, &centre, &radius) == 1;
            seen[fast] = {defined ? 1u : 0u, bits(centre.x), bits(centre.y), bits(radius),
                          bits(obj_circle_ref_angle(circle))};
        }
        ASSERT_EQ(seen[1], seen[0]) << "case " << i;
    }
}

// A circle through three points whose record names one point twice (a
// damaged file, a relink) is refused by either path, wherever the points
// lie: the closed form leaves the rule to its arithmetic.
TEST_F(FastPath, ThreePointCircleOfARepeatedParent)
{
    const double kInf = HUGE_VAL;
    const Vec2 places[] = {{0, 0}, {1, 0}, {0, 1}, {2.5, -3}, {1e300, 1}, {kInf, 0}, {std::nan(""), 1}};
    FigObject *p = pt(0, 0), *q = pt(1, 0);
    FigObject* const orders[][3] = {{p, p, q}, {p, q, p}, {q, p, p}, {p, p, p}};
    for (const auto& order : orders) {
        FigObject* circle =
            obj_new(obj_record_size(sizeof(CircleData), KIND_CIRCLE_3P), list, KIND_CIRCLE_3P, 3, order);
        ASSERT_NE(circle, nullptr);
        FigObject* systems[CS_LIST_CAPACITY];
        int32_t count = -1;
        ASSERT_EQ(1, obj_collect_coordsystems(circle, systems, &count, CS_LIST_CAPACITY));
        ASSERT_TRUE(obj_outside_every_frame(circle)) << "the closed form is reached";
        for (const Vec2& a : places) {
            for (const Vec2& b : places) {
                move(p, a);
                move(q, b);
                obj_list_recompute_all(list, nullptr);
                for (int fast = 0; fast <= 1; ++fast) {
                    obj_use_fast_paths(fast);
                    const CircleData before = *obj_circle_data(circle);
                    EXPECT_EQ(0, obj_compute_by_kind(circle)) << "fast " << fast;
                    EXPECT_EQ(0, std::memcmp(&before, obj_circle_data(circle), sizeof before)) << "fast " << fast;
                }
            }
        }
    }
}

// Circles about a point and through three points whose points lie near or
// past the ends of the double range (a point computed from far points can
// overflow; a damaged record can hold anything) are, defined or not, what
// the general paths make of them. Each path keeps its own figure, so that
// a circle of no radius keeps the reference its own path left it.
TEST_F(FastPath, CirclesOfPointsAtTheEndsOfTheRange)
{
    const double kInf = HUGE_VAL;
    const double values[] = {0.0, 1.0, -2.5, 1e-300, 1e154, -1e200, 1.7e308, -1.7e308, kInf, -kInf, std::nan("")};
    const int n = int(sizeof values / sizeof values[0]);
    FigObject* about[2] = {};
    FigObject* through[2] = {};
    FigObject* points[2][3] = {};
    for (int fast = 0; fast <= 1; ++fast) {
        FigObject** p = points[fast];
        for (int i = 0; i < 3; ++i)
            p[i] = pt(i, i * i);
        about[fast] = obj_create_circle2pts(list, p[0], p[1]);
        through[fast] = obj_create_circle3pts(list, p[0], p[1], p[2]);
        ASSERT_TRUE(about[fast] && through[fast]);
    }
    obj_list_recompute_all(list, nullptr);
    random15_seed(23);
    int defined_seen = 0, undefined_seen = 0;
    for (int i = 0; i < 4000; ++i) {
        // Mostly ordinary places, so that circles of no radius and defined
        // circles come between the others.
        double v[6];
        for (double& x : v)
            x = random15_next() % 3 == 0 ? values[random15_next() % n] : double(random15_next() % 5) - 2.0;
        std::vector<uint64_t> seen[2];
        for (int fast = 0; fast <= 1; ++fast) {
            obj_use_fast_paths(fast);
            for (int k = 0; k < 3; ++k) {
                *obj_point_coords(points[fast][k]) = Vec2{v[2 * k], v[2 * k + 1]};
                obj_mark_changed(points[fast][k]);
            }
            obj_list_recompute_all(list, nullptr);
            for (FigObject* circle : {about[fast], through[fast]}) {
                Vec2 centre{0.0, 0.0};
                double radius = 0.0;
                const bool defined = obj_get_circle_center_radius(circle, &centre, &radius) == 1;
                (defined ? defined_seen : undefined_seen) += fast;
                seen[fast].insert(seen[fast].end(), {defined ? 1u : 0u, bits(centre.x), bits(centre.y), bits(radius),
                                                     bits(obj_circle_ref_angle(circle))});
            }
        }
        ASSERT_EQ(seen[1], seen[0]) << "case " << i;
    }
    EXPECT_GT(defined_seen, 1000);
    EXPECT_GT(undefined_seen, 1000);
}

// An intersection point computed on its own, while a parent is undefined
// (a line's points met, a circle's three points fell on a line) or stale (a
// point moved since it was computed), is what the general path computes:
// nothing, or the crossing of the moved parent. For two lines, a line and a
// circle, and two circles.
TEST_F(FastPath, PairOfAnUndefinedOrStaleParent)
{
    enum Pair { LINES, LINE_CIRCLE, CIRCLES };
    for (Pair pair : {LINES, LINE_CIRCLE, CIRCLES}) {
        std::vector<uint64_t> seen[2];
        for (int fast = 0; fast <= 1; ++fast) {
            obj_use_fast_paths(fast);
            // The first parent goes undefined when q moves onto p.
            FigObject *p = pt(0, 0), *q = pt(2, 1);
            FigObject* first = pair == CIRCLES ? obj_create_circle3pts(list, p, q, pt(1, 3))
                                               : obj_create_line2pts(list, p, q);
            FigObject* second = pair == LINES ? obj_create_line2pts(list, pt(0, 2), pt(2, 0))
                                              : obj_create_circle2pts(list, pt(1, 1), pt(3, 1));
            FigObject* x = obj_create_pointinter(list, first, second, nullptr);
            ASSERT_NE(x, nullptr);
            obj_list_recompute_all(list, nullptr);
            move(q, pair == CIRCLES ? Vec2{2, 6} : Vec2{0, 0});
            obj_list_recompute_all(list, nullptr);
            ASSERT_FALSE(obj_is_defined(first)) << "pair " << pair;
            seen[fast].push_back(uint64_t(obj_compute_by_kind(x)));
            move(q, Vec2{3, 1});
            move(p, Vec2{-1, 0.5});
            const int stale = obj_compute_by_kind(x);
            Vec2 at = static_cast<const InterPointData*>(obj_family_data(x))->position;
            seen[fast].insert(seen[fast].end(), {uint64_t(stale), bits(at.x), bits(at.y)});
        }
        EXPECT_EQ(seen[0][0], 0u) << "an undefined parent meets nothing, pair " << pair;
        EXPECT_EQ(seen[0][1], 1u) << "the moved parent is met, pair " << pair;
        EXPECT_EQ(seen[1], seen[0]) << "pair " << pair;
    }
}

// A segment shrunk to a point has no direction: on the other line it is the
// crossing (within the tolerance), elsewhere there is none, on either path.
TEST_F(FastPath, SegmentShrunkToAPoint)
{
    std::vector<uint64_t> seen[2];
    for (int fast = 0; fast <= 1; ++fast) {
        obj_use_fast_paths(fast);
        FigObject *p = pt(1, 1), *q = pt(3, 2);
        FigObject* segment = obj_create_segment(list, p, q);
        FigObject* line = obj_create_line2pts(list, pt(0, 2), pt(2, 0));
        FigObject* x = obj_create_pointinter(list, segment, line, nullptr);
        ASSERT_NE(x, nullptr);
        obj_list_recompute_all(list, nullptr);
        for (Vec2 at : {Vec2{1, 1}, Vec2{1 + 1e-10, 1}, Vec2{0.5, 0.5}}) {
            move(p, at);
            move(q, at);
            obj_list_recompute_all(list, nullptr);
            Vec2 got{0.0, 0.0};
            const bool defined = obj_get_point(x, &got) == 1;
            seen[fast].insert(seen[fast].end(), {defined ? 1u : 0u, bits(got.x), bits(got.y)});
        }
    }
    EXPECT_EQ(seen[0][0], 1u) << "a point on the line is the crossing";
    EXPECT_EQ(seen[0][6], 0u) << "a point off the line crosses nothing";
    EXPECT_EQ(seen[1], seen[0]);
}

// Two lines relinked through a shared point have it in common: the point
// that was their crossing is then no longer theirs to give, on either path.
TEST_F(FastPath, ACommonPointMadeByARelinkStillCounts)
{
    for (int fast = 0; fast <= 1; ++fast) {
        obj_use_fast_paths(fast);
        FigObject* shared = pt(0, 0);
        FigObject* a = obj_create_line2pts(list, shared, pt(2, 1));
        FigObject* b = obj_create_line2pts(list, pt(0, 2), pt(2, 0));
        obj_list_recompute_all(list, nullptr);
        FigObject* x = obj_create_pointinter(list, a, b, nullptr);
        ASSERT_NE(x, nullptr);
        Vec2 at{};
        ASSERT_TRUE(where(x, &at));
        obj_list_recompute_all(list, nullptr);
        FigObject* through_shared[] = {shared, b->parents[1]};
        ASSERT_EQ(obj_set_parents(b, through_shared, 2), 1);
        obj_mark_changed(b);
        obj_list_recompute_all(list, nullptr);
        EXPECT_FALSE(where(x, &at)) << "fast " << fast;
    }
}

// A point kept in another list than its first parent, whose second parent
// is merged into a circle of the point's list: the point crosses the circle
// from then on, on either path.
TEST_F(FastPath, APointOutsideItsFirstParentsListFollowsAMergedParent)
{
    std::vector<uint64_t> seen[2];
    for (int fast = 0; fast <= 1; ++fast) {
        obj_use_fast_paths(fast);
        ObjectList* other = obj_list_new();
        FigObject* a = obj_create_line2pts(list, pt(-3, 0.5), pt(3, 0.5));
        FigObject* b = obj_create_line2pts(other, obj_create_freepoint(other, 0, -3), obj_create_freepoint(other, 0, 3));
        FigObject* c = obj_create_circle2pts(other, obj_create_freepoint(other, 1, 0), obj_create_freepoint(other, 3, 0));
        // The line of the other list comes first once the point's parents
        // are put in their order, as neither follows the other in a list.
        FigObject* x = obj_create_pointinter(other, b, a, nullptr);
        ASSERT_NE(x, nullptr);
        ASSERT_EQ(x->parents[0], a);
        obj_list_recompute_all(list, nullptr);
        obj_list_recompute_all(other, nullptr);
        // Twice, so that the point has classed its pair.
        Vec2 at{0.0, 0.0};
        for (int step = 0; step < 2; ++step) {
            obj_mark_changed(x);
            ASSERT_TRUE(where(x, &at));
        }
        ASSERT_EQ(obj_merge_into(c, b, nullptr, nullptr, nullptr, nullptr), 1);
        obj_list_recompute_all(other, nullptr);
        const bool defined = where(x, &at);
        seen[fast] = {defined ? 1u : 0u, bits(at.x), bits(at.y)};
        // A list frees only its own objects' links.
        ASSERT_EQ(obj_set_parents(x, nullptr, 0), 1);
        obj_list_free(&other);
    }
    EXPECT_EQ(seen[0][0], 1u) << "the line meets the circle";
    EXPECT_EQ(seen[1], seen[0]);
}

}  // namespace
