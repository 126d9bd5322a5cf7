// Random constructions recorded as macros and applied to other inputs: each
// instance must equal the same construction built directly on those inputs.
#include "macro_fixture.h"

#include <algorithm>
#include <functional>

#include "kernel/kinds/line.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/kinds/polygon.h"
#include "kernel/polygon_constructors.h"
#include "kernel/random15.h"

namespace {

// Segments stay out of the crossings: two that share an end cross only
// within the tolerance, which the comparison would test rather than the
// macros.
enum Pool { POINTS, LINES, SEGMENTS, CIRCLES, NUMBERS, POLYGONS };

// One construction step: what it makes from the objects of the pools.
struct Op {
    const char* name;
    Pool makes;
    // The order matters: entry i is the pool from which the argument a[i] of build is drawn.
    std::vector<Pool> takes;
    std::function<FigObject*(ObjectList*, const std::vector<FigObject*>&)> build;
};

// Random steps pick an operation by its position in this table, so adding, removing or reordering
// rows changes which constructions the seeds produce.
const std::vector<Op>& ops()
{
    static const std::vector<Op> table = {
        {"midpoint", POINTS, {POINTS, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_pt_mid2pts(l, a[0], a[1]); }},
        {"dilation", POINTS, {POINTS, POINTS, NUMBERS},
         [](ObjectList* l, auto& a) { return obj_create_pt_dilate(l, a[0], a[1], a[2]); }},
        {"rotation", POINTS, {POINTS, POINTS, NUMBERS},
         [](ObjectList* l, auto& a) { return obj_create_pt_rotate(l, a[0], a[1], a[2]); }},
        {"crossing", POINTS, {LINES, LINES},
         [](ObjectList* l, auto& a) { return obj_create_pointinter(l, a[0], a[1], nullptr); }},
        {"line", LINES, {POINTS, POINTS}, [](ObjectList* l, auto& a) { return obj_create_line2pts(l, a[0], a[1]); }},
        {"segment", SEGMENTS, {POINTS, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_segment(l, a[0], a[1]); }},
        {"perpendicular", LINES, {LINES, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_ln_perpen(l, a[0], a[1]); }},
        {"bisector", LINES, {POINTS, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_ln_perpbis_2p(l, a[0], a[1]); }},
        {"circle", CIRCLES, {POINTS, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_circle2pts(l, a[0], a[1]); }},
        {"circumcircle", CIRCLES, {POINTS, POINTS, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_circle3pts(l, a[0], a[1], a[2]); }},
        {"arc", CIRCLES, {POINTS, POINTS, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_arccircle(l, a[0], a[1], a[2]); }},
        {"distance", NUMBERS, {POINTS, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_nb_distance(l, a[0], a[1]); }},
        {"triangle", POLYGONS, {POINTS, POINTS, POINTS},
         [](ObjectList* l, auto& a) { return obj_create_polygon(l, 3, a.data()); }},
    };
    return table;
}

// A recipe: which op each step runs on which earlier objects (by index
// into the objects made so far, inputs first).
struct Step {
    // Position in the table of ops().
    size_t op;
    // Positions rather than pointers, so that the same step can be run again on other objects.
    std::vector<size_t> args;
};

// The two vectors run in parallel: pools[i] tells what objects[i] is, so they must grow together.
struct Built {
    std::vector<FigObject*> objects;
    std::vector<Pool> pools;
};

// Gives 0 to n - 1, and n must be above 0. The test's random choices go through here after
// seeding, so a seed number in a failure message is enough to repeat the case.
int32_t pick(int32_t n)
{
    return random15_next() % n;
}

// Objects of the pool, distinct among the arguments of one step.
bool choose(const Built& b, const std::vector<Pool>& takes, std::vector<size_t>* out)
{
    out->clear();
    // Earlier choices of this step are left out by index. With points at 0, 1, 2 and a number at
    // 3, a dilation may get {2, 0, 3} but not {2, 2, 3}. Distinct objects may still lie at the
    // same place.
    for (Pool p : takes) {
        std::vector<size_t> fits;
        for (size_t i = 0; i < b.objects.size(); ++i)
            if (b.pools[i] == p && std::find(out->begin(), out->end(), i) == out->end())
                fits.push_back(i);
        // For example, a crossing cannot be chosen until two lines exist. The list may be half
        // filled at this point, so the caller must drop the step.
        if (fits.empty())
            return false;
        out->push_back(fits[static_cast<size_t>(pick(static_cast<int32_t>(fits.size())))]);
    }
    return true;
}

// Replays a recipe on other starting objects. These must come in the same order and number as when
// the recipe was made, since the steps refer to objects by position.
Built run(ObjectList* list, const std::vector<FigObject*>& inputs, const std::vector<Pool>& input_pools,
          const std::vector<Step>& steps)
{
    Built b{inputs, input_pools};
    for (const Step& s : steps) {
        std::vector<FigObject*> args;
        for (size_t i : s.args)
            args.push_back(b.objects[i]);
        // The result is stored without a check, so that each step takes exactly one slot and later
        // indices keep their meaning.
        b.objects.push_back(ops()[s.op].build(list, args));
        b.pools.push_back(ops()[s.op].makes);
    }
    return b;
}

// The two objects read the same, within 1e-9.
void expect_same(FigObject* instance, FigObject* direct, const std::string& what)
{
    // A failed ASSERT leaves only this helper; the calling test goes on to its next result.
    ASSERT_TRUE(instance && direct) << what;
    ASSERT_TRUE(obj_is_macro_instance(instance)) << what;
    int defined = obj_is_defined(direct);
    // Both sides must agree on being defined. Two parallel lines, say, have no crossing, and then
    // the instance must be undefined too; with no geometry to compare, that counts as equal.
    ASSERT_EQ(obj_is_defined(instance), defined) << what;
    if (!defined)
        return;
    const double eps = 1e-9;
    if (obj_traits(direct) & TRAIT_POINT) {
        Vec2 a = point_at(instance), b = point_at(direct);
        EXPECT_NEAR(a.x, b.x, eps) << what;
        EXPECT_NEAR(a.y, b.y, eps) << what;
    } else if (obj_traits(direct) & TRAIT_LINE) {
        const LineData* a = obj_line_geometry(instance);
        const LineData* b = obj_line_geometry(direct);
        // Comparing the two defining points asks for more than the same line in the plane: an
        // instance running the other way would fail.
        EXPECT_NEAR(a->p0.x, b->p0.x, eps) << what;
        EXPECT_NEAR(a->p0.y, b->p0.y, eps) << what;
        EXPECT_NEAR(a->p1.x, b->p1.x, eps) << what;
        EXPECT_NEAR(a->p1.y, b->p1.y, eps) << what;
        EXPECT_EQ(a->mode, b->mode) << what;
    } else if (obj_is_circle(direct) || obj_is_arc(direct)) {
        Vec2 ca, cb;
        double ra = 0, rb = 0;
        ASSERT_EQ(obj_get_circle_center_radius(instance, &ca, &ra), 1) << what;
        ASSERT_EQ(obj_get_circle_center_radius(direct, &cb, &rb), 1) << what;
        EXPECT_NEAR(ca.x, cb.x, eps) << what;
        EXPECT_NEAR(ca.y, cb.y, eps) << what;
        EXPECT_NEAR(ra, rb, eps) << what;
        // Centre and radius are read the same way for both shapes, so this is what keeps an arc
        // from passing as a full circle.
        EXPECT_EQ(obj_is_arc(instance), obj_is_arc(direct)) << what;
    } else if (obj_is_number(direct)) {
        double a = 0, b = 0;
        ASSERT_EQ(obj_get_value(instance, &a), 1) << what;
        ASSERT_EQ(obj_get_value(direct, &b), 1) << what;
        EXPECT_NEAR(a, b, eps) << what;
    } else {
        // Of the kinds the table makes, only polygons are left here. Vertices are compared in
        // order, so the same triangle started at another corner would not match.
        const PolygonData* a = obj_polygon_data(instance);
        const PolygonData* b = obj_polygon_data(direct);
        ASSERT_TRUE(a && b) << what;
        ASSERT_EQ(a->count, b->count) << what;
        for (int32_t i = 0; i < a->count; ++i) {
            EXPECT_NEAR(a->vertices[i].x, b->vertices[i].x, eps) << what;
            EXPECT_NEAR(a->vertices[i].y, b->vertices[i].y, eps) << what;
        }
    }
}

class MacroDifferentialTest : public MacroTest {
protected:
    // Numbers run from 0.5 to 3.49 in steps of 0.01, so a dilation never gets the ratio 0.
    // Coordinates run from -10 to 9.99. Any pool other than NUMBERS gives a point, which suits the
    // starting pools used below.
    FigObject* random_input(Pool p)
    {
        if (p == NUMBERS)
            return number(0.5 + pick(300) / 100.0);
        return point(pick(2000) / 100.0 - 10, pick(2000) / 100.0 - 10);
    }
};

// Each seed grows a random construction, records it as a macro and applies that to two new sets of
// inputs. The first set also gets the construction built directly, as the reference. The instances
// are compared before and after an input moves, and a repeated application must then make nothing
// new.
TEST_F(MacroDifferentialTest, InstancesEqualTheConstructionBuiltDirectly)
{
    int checked = 0;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        random15_seed(seed);
        // Duplicates are kept while constructions are built directly. The setting is off while the
        // macro is recorded and applied, because the last check needs existing instances to be
        // found again.
        list->keep_duplicates = 1;
        // Three points and a number, of which a random choice are inputs;
        // the others stay free in the construction.
        std::vector<Pool> base_pools = {POINTS, POINTS, POINTS, NUMBERS};
        std::vector<FigObject*> base;
        for (Pool p : base_pools)
            base.push_back(random_input(p));
        // The three points are always inputs; the number at index 3 joins them in about half the
        // seeds.
        std::vector<size_t> input_at = {0, 1, 2};
        if (pick(2))
            input_at.push_back(3);
        // Steps that build on at least one input keep the results derived.
        Built b{base, base_pools};
        std::vector<Step> steps;
        for (int i = 0; i < 8; ++i) {
            size_t op = static_cast<size_t>(pick(static_cast<int32_t>(ops().size())));
            Step s{op, {}};
            // A step without fitting arguments is skipped, so a recipe may end up with fewer than
            // eight steps.
            if (!choose(b, ops()[op].takes, &s.args))
                continue;
            std::vector<FigObject*> args;
            for (size_t k : s.args)
                args.push_back(b.objects[k]);
            FigObject* made = ops()[op].build(list, args);
            if (!made)
                continue;
            // Step and object are stored together, so the object of steps[i] sits at base.size() +
            // i. Choosing the results and naming them in messages both rely on this.
            steps.push_back(s);
            b.objects.push_back(made);
            b.pools.push_back(ops()[op].makes);
        }
        if (steps.empty())
            continue;
        // Results: one to three of the objects the steps made.
        std::vector<size_t> result_at;
        int wanted = 1 + pick(3);
        for (int i = 0; i < wanted; ++i) {
            // With four starting objects and five steps this gives an index from 4 to 8, never a
            // starting object. A repeated pick is dropped, so there may be fewer results than
            // wanted.
            size_t k = base.size() + static_cast<size_t>(pick(static_cast<int32_t>(steps.size())));
            if (std::find(result_at.begin(), result_at.end(), k) == result_at.end())
                result_at.push_back(k);
        }
        std::vector<FigObject*> inputs, results;
        for (size_t k : input_at)
            inputs.push_back(b.objects[k]);
        for (size_t k : result_at)
            results.push_back(b.objects[k]);
        // A free number that is no input stays the construction's own.
        list->keep_duplicates = 0;
        FigObject* macro = record(inputs, results);
        ASSERT_NE(macro, nullptr) << "seed " << seed;
        list->keep_duplicates = 1;

        // Two other sets of inputs, and the construction built directly on the first.
        std::vector<FigObject*> base1, base2;
        // An object that is not an input is shared by both sets, because the macro keeps using the
        // recorded one. Replacing it would make the direct construction differ for a reason
        // unrelated to the macro.
        for (size_t k = 0; k < base.size(); ++k) {
            bool is_input = std::find(input_at.begin(), input_at.end(), k) != input_at.end();
            base1.push_back(is_input ? random_input(base_pools[k]) : base[k]);
            base2.push_back(is_input ? random_input(base_pools[k]) : base[k]);
        }
        std::vector<FigObject*> in1, in2;
        // Inputs are listed in the order in which they were recorded, since the macro matches them
        // by position.
        for (size_t k : input_at) {
            in1.push_back(base1[k]);
            in2.push_back(base2[k]);
        }
        Built direct = run(list, base1, base_pools, steps);
        list->keep_duplicates = 0;
        Placed placed1, placed2;
        ASSERT_EQ(apply_placed(macro, in1, &placed1), 1) << "seed " << seed;
        ASSERT_EQ(apply_placed(macro, in2, &placed2), 1) << "seed " << seed;
        ASSERT_EQ(placed1.objects.size(), results.size());
        EXPECT_EQ(placed1.fresh, std::vector<int>(results.size(), 1));
        // The direct run has the layout of the recorded construction, so the same index finds the
        // counterpart of each result.
        for (size_t r = 0; r < results.size(); ++r)
            expect_same(placed1.objects[r], direct.objects[result_at[r]],
                        "seed " + std::to_string(seed) + " result " + std::to_string(r) + " (" +
                            ops()[steps[result_at[r] - base.size()].op].name + ")");
        // Moving an input of the first set leaves the second set's instances alone.
        for (FigObject* inst : placed2.objects)
            obj_is_defined(inst);
        // This same point was used in the direct construction, so one move shifts both sides of
        // the comparison.
        FigObject* moved = in1[0];
        Vec2 p = at(moved);
        move(moved, p.x + 0.75, p.y - 0.25);
        // The flags have to be read before the next comparison, which computes the instances
        // again. No exception is made for a result whose steps never use the moved point.
        for (FigObject* inst : placed1.objects)
            EXPECT_EQ(inst->up_to_date, 0) << "seed " << seed;
        for (FigObject* inst : placed2.objects)
            EXPECT_EQ(inst->up_to_date, 1) << "seed " << seed;
        for (size_t r = 0; r < results.size(); ++r)
            expect_same(placed1.objects[r], direct.objects[result_at[r]],
                        "after the move, seed " + std::to_string(seed));
        // A second application finds every instance and makes nothing.
        int32_t count = list->count;
        Placed again;
        ASSERT_EQ(apply_placed(macro, in1, &again), 1);
        EXPECT_EQ(again.objects, placed1.objects);
        EXPECT_EQ(again.fresh, std::vector<int>(results.size(), 0));
        EXPECT_EQ(list->count, count);
        ++checked;
    }
    // Seeds that yield no step are skipped, so this keeps the test from passing with hardly
    // anything compared. Up to nine of the 40 may drop out.
    EXPECT_GT(checked, 30);
}

// Solids replayed through a macro have the volume of the same solid built
// directly, and follow their inputs.
TEST_F(MacroDifferentialTest, SolidInstancesMeasureAsTheSolidsBuiltDirectly)
{
    using Build = FigObject* (*)(ObjectList*, FigObject*, FigObject*, FigObject*, FigObject*);
    // Each builder takes the same four objects and ignores those it does not need; the sphere, for
    // instance, uses only the first point and the number. That lets one loop record and apply them
    // all.
    struct Case {
        const char* what;
        // Kind expected of the macro's instance, as opposed to that of the solid built directly.
        int32_t kind;
        Build build;
    };
    // The triangle or circle under a solid is made inside the builder and is neither input nor
    // result, so the macro has to replay this hidden step as well.
    const Case cases[] = {
        {"prism", KIND_MACRO_PRISM,
         [](ObjectList* l, FigObject* a, FigObject* b, FigObject* c, FigObject* n) {
             FigObject* corners[] = {a, b, c};
             return obj_create_prism_pg_nb(l, obj_create_polygon(l, 3, corners), n);
         }},
        {"pyramid", KIND_MACRO_PYRAMID,
         [](ObjectList* l, FigObject* a, FigObject* b, FigObject* c, FigObject* n) {
             FigObject* corners[] = {a, b, c};
             return obj_create_pyramid_pg_nb(l, obj_create_polygon(l, 3, corners), n);
         }},
        {"cylinder", KIND_MACRO_CYLINDER,
         [](ObjectList* l, FigObject* a, FigObject* b, FigObject*, FigObject* n) {
             return obj_create_cylinder_cc_nb(l, obj_create_circle2pts(l, a, b), n);
         }},
        {"cone", KIND_MACRO_CONE,
         [](ObjectList* l, FigObject* a, FigObject* b, FigObject*, FigObject* n) {
             return obj_create_cone_cc_nb(l, obj_create_circle2pts(l, a, b), n);
         }},
        {"cube", KIND_MACRO_POLYHEDRON,
         [](ObjectList* l, FigObject* a, FigObject* b, FigObject*, FigObject*) {
             return obj_create_reg_polyhedron_2pts(l, a, b, 4);
         }},
        {"sphere", KIND_MACRO_SPHERE,
         [](ObjectList* l, FigObject* a, FigObject*, FigObject*, FigObject* n) {
             return obj_create_sphere_pt_nb(l, a, n);
         }},
    };
    for (const Case& c : cases) {
        FigObject* a = point(0, 0);
        FigObject* b = point(3, 0);
        FigObject* p = point(0, 2);
        FigObject* n = number(2);
        FigObject* solid = c.build(list, a, b, p, n);
        ASSERT_NE(solid, nullptr) << c.what;
        FigObject* macro = record({a, b, p, n}, {solid});
        ASSERT_NE(macro, nullptr) << c.what;
        // The new inputs differ in size as well as place: the triangle's area goes from 3 to 5.5
        // and the number from 2 to 1.5. An instance that kept the recorded measures would show a
        // different volume.
        FigObject* a2 = point(1, 1);
        FigObject* b2 = point(5, 2);
        FigObject* p2 = point(2, 4);
        FigObject* n2 = number(1.5);
        Placed placed;
        ASSERT_EQ(apply_placed(macro, {a2, b2, p2, n2}, &placed), 1) << c.what;
        FigObject* inst = placed.objects[0];
        EXPECT_EQ(inst->kind, c.kind) << c.what;
        FigObject* direct = c.build(list, a2, b2, p2, n2);
        FigObject* v1 = obj_create_nb_volume(list, inst);
        FigObject* v2 = obj_create_nb_volume(list, direct);
        ASSERT_TRUE(v1 && v2) << c.what;
        double x = 0, y = 0;
        ASSERT_EQ(obj_get_value(v1, &x), 1) << c.what;
        ASSERT_EQ(obj_get_value(v2, &y), 1) << c.what;
        EXPECT_NEAR(x, y, 1e-9) << c.what;
        // Two volumes of 0 would also agree, so the reference must be a real solid.
        EXPECT_GT(y, 0) << c.what;
        // The volume objects are not rebuilt; they are read again, so the move has to travel
        // through the solid to its volume. The sphere does not use this point, and its two volumes
        // must simply stay equal.
        move(b2, 6, 1);
        ASSERT_EQ(obj_get_value(v1, &x), 1) << c.what;
        ASSERT_EQ(obj_get_value(v2, &y), 1) << c.what;
        EXPECT_NEAR(x, y, 1e-9) << c.what << " after a move";
    }
}

}  // namespace
