// The invalidation asks line_extent_may_follow of every object it makes out
// of date and calls line_extent_invalidate only where it answers true: an
// object it turns away must be one whose extent walk would clear no extent
// and mark nothing changed, whatever the figure and whichever extents are
// valid at the time.

#include "kernel/kinds/line.h"

#include "inters_fixture.h"

namespace {

class ExtentGate : public IntersTest {
protected:
    // Every line's extent flag, in list order.
    std::vector<int32_t> valid_flags() const
    {
        std::vector<int32_t> flags;
        for (FigObject* o = list->first; o; o = o->next)
            if (const LineData* line = obj_line_geometry(o))
                flags.push_back(line->extent.valid);
        return flags;
    }

    // Lines, rays, segments, vectors, perpendiculars, parallels and circles,
    // with points on them, midpoints and intersection points among them.
    void build(uint32_t seed)
    {
        random15_seed(seed);
        std::vector<FigObject*> points, curves, straights;
        for (int i = 0; i < 4; ++i) {
            Vec2 p = rnd_point(3.0);
            points.push_back(obj_create_freepoint(list, p.x, p.y));
        }
        auto any = [&](const std::vector<FigObject*>& from) { return from[size_t(random15_next()) % from.size()]; };
        for (int i = 0; i < 30; ++i) {
            FigObject *p = any(points), *q = any(points);
            FigObject* made = nullptr;
            int pick = random15_next() % 10;
            if (p == q && pick < 5)
                pick = 5;
            switch (pick) {
            case 0: made = obj_create_line2pts(list, p, q); break;
            case 1: made = obj_create_ray2pts(list, p, q); break;
            case 2: made = obj_create_segment(list, p, q); break;
            case 3: made = obj_create_circle2pts(list, p, q); break;
            case 4: made = obj_create_pt_mid2pts(list, p, q); break;
            case 5: made = straights.empty() ? nullptr : obj_create_ln_perpen(list, any(straights), p); break;
            case 6: made = straights.empty() ? nullptr : obj_create_ln_parall(list, any(straights), p); break;
            case 7: made = curves.empty() ? nullptr : obj_create_pointon(list, any(curves)); break;
            case 8: made = p == q ? nullptr : obj_create_vector2pts(list, p, q); break;
            default:
                if (curves.size() >= 2) {
                    FigObject *a = any(curves), *b = any(curves);
                    made = a == b ? nullptr : obj_create_pointinter(list, a, b, nullptr);
                }
                break;
            }
            obj_list_recompute_all(list, nullptr);
            if (!made)
                continue;
            if (obj_is_point(made))
                points.push_back(made);
            else
                curves.push_back(made);
            if (obj_line_geometry(made))
                straights.push_back(made);
        }
    }
};

TEST_F(ExtentGate, TurnsAwayOnlyWhatTheWalkWouldLeaveAsItIs)
{
    int turned_away = 0, let_through = 0;
    for (uint32_t seed : {1u, 5u, 99u, 2024u, 40000u}) {
        obj_list_free(&plain);
        plain = obj_list_new();
        list = plain;
        build(seed);
        std::vector<FigObject*> all;
        for (FigObject* o = list->first; o; o = o->next)
            all.push_back(o);
        for (int round = 0; round < 3; ++round) {
            // Some extents drawn (valid), some left cleared, by round.
            Vec2 end{0.0, 0.0};
            for (size_t i = 0; i < all.size(); ++i)
                if (obj_line_geometry(all[i]) && (i + size_t(round)) % 3 != 0)
                    obj_line_extended_end(all[i], &end, 1);
            for (FigObject* o : all) {
                if (line_extent_may_follow(o)) {
                    ++let_through;
                    continue;
                }
                ++turned_away;
                std::vector<int32_t> before = valid_flags();
                line_extent_invalidate(o);
                ASSERT_EQ(valid_flags(), before) << "seed " << seed << ", round " << round << ", kind " << o->kind;
            }
        }
    }
    // Both answers occur, or the check proves nothing.
    EXPECT_GT(turned_away, 100);
    EXPECT_GT(let_through, 100);
}

}  // namespace
