// Conic objects: construction, recomputation through the kernel, points on
// a conic and their drag, built conics, drawing and the type getter.
#include <vector>

#include "conic_reference.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/conic.h"
#include "kernel/setters.h"
#include "support/geometry_fixture.h"

namespace {

using conic_ref::off_curve;

// The checks rest on two separate routes: positions are read back through the kernel by where, and
// equation_through refits them independently, so a wrong record cannot confirm itself.
class ConicKind : public GeometryTest {
protected:
    FigObject* pt(double x, double y) { return obj_create_freepoint(list, x, y); }

    // Keeps the listed order, so p[0] is the first position given and record points can be matched
    // by index.
    std::vector<FigObject*> five(std::initializer_list<Vec2> at)
    {
        std::vector<FigObject*> out;
        for (const Vec2& v : at)
            out.push_back(pt(v.x, v.y));
        return out;
    }

    static Vec2 where(FigObject* point)
    {
        // Zeroed first because EXPECT_EQ records a failed read without stopping, and p is returned
        // either way.
        Vec2 p{};
        EXPECT_EQ(obj_get_point(point, &p), 1);
        return p;
    }

    // Gives the object's live record, not a copy: a write through this pointer changes the conic
    // itself.
    static ConicRecord* record(FigObject* conic) { return obj_conic_data(conic)->record; }

    // Reads the positions at the time of the call, so calling it again after a drag gives the
    // equation of the moved conic. The vector must hold at least five points.
    static conic_ref::Eq equation_through(const std::vector<FigObject*>& points)
    {
        Vec2 at[5];
        for (int i = 0; i < 5; ++i)
            at[i] = where(points[i]);
        return conic_ref::normalised(conic_ref::solve_independently(at));
    }
};

} // namespace

TEST_F(ConicKind, DraggingAPointRefitsTheConicAndMovesItsPointsOnly)
{
    // All five lie on x²/4 + y² = 1; for the last one, 1.6²/4 + 0.6² = 0.64 + 0.36 = 1.
    std::vector<FigObject*> p = five({{2, 0}, {0, 1}, {-2, 0}, {0, -1}, {1.6, 0.6}});
    FigObject* conic = obj_create_conic5pts(list, p.data());
    ASSERT_NE(conic, nullptr);
    ASSERT_EQ(obj_is_defined(conic), 1);
    int32_t type = -1;
    ASSERT_EQ(obj_get_conic_type(conic, &type), 1);
    EXPECT_EQ(type, CONIC_KIND_AXIS_ELLIPSE);

    FigObject* on = obj_create_pointon(list, conic);
    ASSERT_NE(on, nullptr);
    ASSERT_EQ(obj_point_on_set_parameter(on, 0.7), 1);
    // Marks the point stale after its parameter is set, so that the next query places it at 0.7.
    obj_invalidate(on);
    ASSERT_EQ(obj_is_defined(on), 1);
    EXPECT_LT(off_curve(equation_through(p), where(on)), 1e-12);

    // Something that depends on the other points only, and something that
    // depends on the point on the conic.
    FigObject* bystander = make({p[1], p[2]});
    FigObject* follower = make({on});
    ASSERT_EQ(obj_is_defined(bystander), 1);
    ASSERT_EQ(obj_is_defined(follower), 1);
    // Both counting objects have been evaluated once by now; resetting here leaves only the work
    // caused by the drag in the total.
    counting_reset_total();

    Vec2 to{2.5, 0.3};
    ASSERT_EQ(obj_move_point(p[0], &to, 0), 1);
    // These flags must be read before any query: the move only marks dependents stale, and asking
    // for a value would bring them up to date.
    EXPECT_EQ(conic->up_to_date, 0);
    EXPECT_EQ(on->up_to_date, 0);
    EXPECT_EQ(follower->up_to_date, 0);
    EXPECT_EQ(bystander->up_to_date, 1);
    for (FigObject* other : {p[1], p[2], p[3], p[4]})
        EXPECT_EQ(other->up_to_date, 1);

    // Asking for the last object in the chain pulls the conic and its point up to date first, then
    // the follower.
    ASSERT_EQ(obj_is_defined(follower), 1);
    EXPECT_EQ(counting_total(), 1) << "only the follower among the counting objects";
    double t = 0;
    ASSERT_EQ(obj_point_on_get_parameter(&t, on), 1);
    // Exact comparison holds because the parameter is kept through the refit; only the position is
    // derived again from it.
    EXPECT_EQ(t, 0.7);
    EXPECT_LT(off_curve(equation_through(p), where(on)), 1e-12);
    Vec2 expected;
    ASSERT_EQ(conic_point_at(record(conic), &expected, 0.7), 1);
    EXPECT_AT(expected.x, expected.y, where(on));

    // Dragging the point on the conic changes its parameter, and the point
    // lands on the conic nearest to where it was dropped.
    Vec2 drop{0.1, 1.4};
    ASSERT_EQ(obj_move_point(on, &drop, 0), 1);
    ASSERT_EQ(obj_is_defined(on), 1);
    Vec2 landed = where(on);
    EXPECT_LT(off_curve(equation_through(p), landed), 1e-12);
    double nearest = 0;
    // Only the distance is wanted, so the foot and its parameter are passed as null.
    ASSERT_EQ(conic_project_point(record(conic), &drop, nullptr, nullptr, &nearest), 1);
    // Comparing distances rather than positions also accepts either foot if two are equally near.
    EXPECT_NEAR(std::hypot(landed.x - drop.x, landed.y - drop.y), nearest, 1e-12);
}

TEST_F(ConicKind, ConstructionsAndTheirEdgeCases)
{
    // Two parents at one position: the fit fails.
    std::vector<FigObject*> twice = five({{0, 0}, {1, 2}, {1, 2}, {3, 1}, {-1, 4}});
    FigObject* c = obj_create_conic5pts(list, twice.data());
    // Distinct objects that coincide still give a conic object, merely an undefined one, since
    // moving a parent can separate them again.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(obj_is_defined(c), 0);
    // Repeating one object is different: no drag could ever part the two, and creation itself
    // returns null.
    std::vector<FigObject*> same = {twice[0], twice[1], twice[1], twice[3], twice[4]};
    EXPECT_EQ(obj_create_conic5pts(list, same.data()), nullptr) << "one object twice";

    FigObject* f1 = pt(0, 0);
    FigObject* f2 = pt(4, 0);
    // A separate object at the position of F1, so creation succeeds. The distances 0 and 4 add up
    // to the distance between the foci, which leaves no proper ellipse.
    FigObject* at_f1 = pt(0, 0);
    FigObject* e = obj_create_ellipse2fo1pt(list, f1, f2, at_f1);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(obj_is_defined(e), 0) << "P on F1 gives no focal sum";

    // The distances from (1, 0) to the foci are 1 and 3. Their difference 2 is below the focal
    // distance 4, as a hyperbola needs.
    FigObject* h = obj_create_hyperbola2fo1pt(list, f1, f2, pt(1, 0));
    ASSERT_NE(h, nullptr);
    ASSERT_EQ(obj_is_defined(h), 1);
    int32_t type = 0;
    ASSERT_EQ(obj_get_conic_type(h, &type), 1);
    EXPECT_EQ(type, CONIC_KIND_HYPERBOLA);

    // Focus and vertex one unit apart: V and the crossings at distances 2
    // and 4 from the focus along the axis.
    FigObject* par = obj_create_parabolafopt(list, pt(1, 0), pt(0, 0));
    ASSERT_NE(par, nullptr);
    ASSERT_EQ(obj_is_defined(par), 1);
    ASSERT_EQ(obj_get_conic_type(par, &type), 1);
    EXPECT_EQ(type, CONIC_KIND_PARABOLA);
    const ConicRecord* r = record(par);
    EXPECT_AT(0, 0, r->points[0]);
    // The focus is at x = 1, so distances 2 and 4 along the axis give x = 3 and 5, each listed
    // twice for the points on either side of the axis.
    const double xs[4] = {3, 3, 5, 5};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(r->points[1 + i].x, xs[i], 1e-12);
        // y² = 4x for focus (1, 0) and vertex (0, 0).
        EXPECT_NEAR(r->points[1 + i].y * r->points[1 + i].y, 4 * xs[i], 1e-9);
    }
    EXPECT_EQ(obj_create_parabolafopt(list, f1, f1), nullptr);
}

TEST_F(ConicKind, BuiltConicsRefitTransformedPoints)
{
    std::vector<FigObject*> p = five({{2, 0}, {0, 1}, {-2, 0}, {0, -1}, {1.6, 0.6}});
    FigObject* source = obj_create_conic5pts(list, p.data());
    FigObject* centre = pt(1, 1);
    FigObject* quarter = number(90);
    FigObject* rotated = obj_create_co_rotate(list, source, centre, quarter);
    ASSERT_NE(rotated, nullptr);
    ASSERT_EQ(obj_is_defined(rotated), 1);
    EXPECT_EQ(obj_get_build_subtype(rotated), SUB_CONIC_ROTATE);
    const ConicRecord* src = record(source);
    const ConicRecord* img = record(rotated);
    for (int i = 0; i < 5; ++i) {
        // A quarter turn about (1, 1): (x, y) → (2 − y, x).
        EXPECT_NEAR(img->points[i].x, 2 - src->points[i].y, 1e-12);
        EXPECT_NEAR(img->points[i].y, src->points[i].x, 1e-12);
    }
    int32_t type = 0;
    ASSERT_EQ(obj_get_conic_type(rotated, &type), 1);
    // A quarter turn swaps the two axis directions, so the image's axes are still parallel to the
    // coordinate axes and the kind is unchanged.
    EXPECT_EQ(type, CONIC_KIND_AXIS_ELLIPSE);

    FigObject* a = pt(0, 0);
    FigObject* b = pt(3, -1);
    FigObject* moved = obj_create_co_transl_2p(list, source, a, b);
    ASSERT_EQ(obj_is_defined(moved), 1);
    // The vector runs from a to b, (3, −1), so the fifth point (1.6, 0.6) lands at (4.6, −0.4).
    EXPECT_AT(src->points[4].x + 3, src->points[4].y - 1, record(moved)->points[4]);

    EXPECT_EQ(obj_create_co_ctrsym(list, source, quarter), nullptr) << "a number is no centre";
    EXPECT_EQ(obj_create_co_dilate(list, centre, centre, quarter), nullptr) << "no conic";

    // A copy held outside an object owns its own record.
    ConicData copy{};
    ASSERT_EQ(obj_copy_conic_data(&copy, obj_conic_data(rotated)), 1);
    // Were the record shared, releasing the copy below would take it away from the rotated object.
    ASSERT_NE(copy.record, img);
    EXPECT_EQ(copy.conic_type, CONIC_KIND_AXIS_ELLIPSE);
    EXPECT_EQ(copy.record->points[3].x, img->points[3].x);
    EXPECT_EQ(conic_data_release(&copy), 1);
    EXPECT_EQ(copy.record, nullptr);

    // A source that has no curve gives no image.
    FigObject* image = obj_create_co_ctrsym(list, source, centre);
    ASSERT_EQ(obj_is_defined(image), 1);
    // Writes into the live record to remove the curve without moving a parent. The source stays
    // marked up to date, so it is not refitted and the change lasts.
    record(source)->shape.type = CONIC_NONE;
    // The direct write bypasses invalidation, so the image has to be marked stale by hand.
    image->up_to_date = 0;
    EXPECT_EQ(obj_is_defined(image), 0);
}

TEST_F(ConicKind, DrawingAndDistance)
{
    std::vector<FigObject*> p = five({{2, 0}, {0, 1}, {-2, 0}, {0, -1}, {1.6, 0.6}});
    FigObject* conic = obj_create_conic5pts(list, p.data());
    WorldRect rect{-1, -3, 5, 3};
    struct Seen {
        int emits = 0;
        std::vector<Vec2> points;
    } seen;
    // The lambda captures nothing and gets its state through the user pointer. Phases other than
    // GEOM_EMIT are accepted without being recorded.
    auto callback = [](FigObject*, int32_t phase, const ObjGeometry* geom, void* user) {
        Seen* s = static_cast<Seen*>(user);
        if (phase == GEOM_EMIT) {
            ++s->emits;
            // Coordinates are interleaved and point_count counts points, not doubles: point i sits
            // at indices 2i and 2i + 1.
            for (int32_t i = 0; i < geom->point_count; ++i)
                s->points.push_back(Vec2{geom->points[2 * i], geom->points[2 * i + 1]});
        }
        return 1;
    };
    ASSERT_EQ(obj_emit_geometry(conic, &rect, callback, &seen), 1);
    EXPECT_EQ(seen.emits, 1);
    ASSERT_GT(seen.points.size(), 4u);
    conic_ref::Eq eq = equation_through(p);
    for (const Vec2& v : seen.points) {
        EXPECT_LT(off_curve(eq, v), 1e-9);
        // Only the left edge cuts the ellipse, which spans x from −2 to 2 and y from −1 to 1, so
        // it is the only clipping bound to check.
        EXPECT_GE(v.x, -1 - 1e-9);
    }
    EXPECT_EQ(obj_meets_rect(conic, &rect, 0), 1);
    // The corners give 0.5²/4 + 0.2² ≈ 0.10, well below 1, so the rectangle lies within the
    // ellipse. It must not count as a meeting, because the conic is its curve and not the region
    // inside.
    WorldRect inside{-0.5, -0.2, 0.5, 0.2};
    EXPECT_EQ(obj_meets_rect(conic, &inside, 0), 0);
    double d = 0;
    ASSERT_EQ(obj_distance(conic, Vec2{0, 3}, &d), 1);
    // The nearest point to (0, 3) is the top of the ellipse, (0, 1), at distance 2.
    EXPECT_NEAR(d, 2, 1e-12);
}
