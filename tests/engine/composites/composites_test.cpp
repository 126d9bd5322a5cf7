// Fractions, groups and containers: membership, values, token layout and
// carrying tokens along.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/group.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/params.h"
#include "kernel/polygon_constructors.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "support/geometry_fixture.h"

namespace {

class CompositeTest : public GeometryTest {
protected:
    // A text object of the given kind showing the value of `shown`.
    FigObject* term(FigObject* shown, int32_t kind = KIND_FREE_TEXT)
    {
        FigObject* t = fixed(object(kind, 256));
        if (shown) {
            int32_t slot = 0;
            EXPECT_EQ(obj_add_reference(shown, t, &slot), 1);
        }
        return t;
    }

    FigObject* fraction(FigObject* num, FigObject* den, int32_t kind = KIND_FRACTION, FigObject* unit = nullptr)
    {
        FigObject* f = kind == KIND_FRACTION ? obj_create_fraction(list) : obj_create_fraction_zone(list);
        EXPECT_NE(f, nullptr);
        EXPECT_EQ(obj_add_member(f, num), 1);
        EXPECT_EQ(obj_add_member(f, fixed(object(KIND_FRACTION_TEXT, 1024))), 1);
        EXPECT_EQ(obj_add_member(f, den), 1);
        if (unit) {
            EXPECT_EQ(obj_add_member(f, unit), 1);
        }
        return f;
    }

    static NumberValue value_of(FigObject* obj)
    {
        NumberValue* v = obj_fraction_value(obj);
        EXPECT_NE(v, nullptr);
        NumberValue copy = v ? *v : NumberValue{};
        mem_free(v);
        return copy;
    }

    static Vec2 at(FigObject* point)
    {
        EXPECT_EQ(obj_is_defined(point), 1);
        const Vec2* p = obj_point_coords(point);
        return p ? *p : Vec2{NAN, NAN};
    }
};

// The plain-text service of a host whose texts all show "x" except those
// with the id 4242, which show nothing.
int host_plain_text(ObjectList* /*list*/, FigObject* obj, char** out, void* /*ud*/)
{
    if (obj->id == 4242)
        return 0;
    *out = str_dup("x");
    return *out ? 1 : 0;
}

}  // namespace

// ---- Fractions ----------------------------------------------------------------------------

TEST_F(CompositeTest, FractionValueDividesTheTermsAndFailsOnZero)
{
    struct Case {
        const char* name;
        double num, den;
        int32_t den_status;
        int32_t status;
        double value;
    } cases[] = {
        {"three quarters", 3, 4, NUMBER_ORDINARY, NUMBER_ORDINARY, 0.75},
        {"negative", -1, 8, NUMBER_ORDINARY, NUMBER_ORDINARY, -0.125},
        {"zero denominator", 3, 0, NUMBER_ORDINARY, NUMBER_UNDEFINED, 0},
        {"undefined denominator", 3, 4, NUMBER_UNDEFINED, NUMBER_UNDEFINED, 0},
    };
    list->callbacks.plain_text = host_plain_text;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* n = term(number(c.num));
        FigObject* d = term(number(c.den, NUMBER_PLAIN, c.den_status));
        FigObject* f = fraction(n, d);
        for (FigObject* asked : {f, n, d, obj_get_fraction_text(f)}) {
            NumberValue v = value_of(asked);
            EXPECT_EQ(v.status, c.status);
            EXPECT_EQ(v.value_type, NUMBER_FRACTION);
            EXPECT_DOUBLE_EQ(v.value, c.value);
        }
    }
}

TEST_F(CompositeTest, ZoneWithAnEmptyDenominatorTextShowsTheNumerator)
{
    list->callbacks.plain_text = host_plain_text;
    FigObject* unit = fixed(object(KIND_TEXT_ZONE, 1024));
    FigObject* empty_den = term(number(0));
    empty_den->id = 4242;
    FigObject* zone = fraction(term(number(7, NUMBER_DEGREES)), empty_den, KIND_FRACTION_ZONE, unit);
    NumberValue v = value_of(unit);
    EXPECT_EQ(v.status, NUMBER_ORDINARY);
    EXPECT_DOUBLE_EQ(v.value, 7);
    EXPECT_EQ(v.value_type, NUMBER_DEGREES);

    // With text shown in the denominator, 0 is a zero denominator again;
    // and a plain fraction never reads it as missing.
    FigObject* shown_den = term(number(0));
    FigObject* zone2 = fraction(term(number(7)), shown_den, KIND_FRACTION_ZONE, fixed(object(KIND_TEXT_ZONE, 1024)));
    EXPECT_EQ(value_of(zone2).status, NUMBER_UNDEFINED);
    FigObject* plain_den = term(number(0));
    plain_den->id = 4242;
    EXPECT_EQ(value_of(fraction(term(number(7)), plain_den)).status, NUMBER_UNDEFINED);
    EXPECT_EQ(obj_is_fraction_unit_text(unit), 1);
    EXPECT_EQ(obj_get_fraction_zone_text(zone), unit);
}

TEST_F(CompositeTest, FractionRolesFollowPositionsAndKinds)
{
    FigObject* n = term(number(1));
    FigObject* d = term(number(2));
    FigObject* f = fraction(n, d);
    FigObject* bar = obj_get_fraction_text(f);
    EXPECT_EQ(obj_get_fraction_numerator(f), n);
    EXPECT_EQ(obj_get_fraction_denominator(f), d);
    EXPECT_EQ(obj_is_fraction_numerator(n), 1);
    EXPECT_EQ(obj_is_fraction_bar(bar), 1);
    EXPECT_EQ(obj_is_fraction_denominator(d), 1);
    EXPECT_TRUE(obj_is_fraction_term(n));
    EXPECT_FALSE(obj_is_fraction_term(bar));
    EXPECT_EQ(obj_get_fraction_zone_text(f), nullptr);

    // Two members: no role at all; a bar of another kind is no bar.
    FigObject* g = obj_create_fraction(list);
    FigObject* a = term(number(1));
    FigObject* other_bar = term(nullptr);
    obj_add_member(g, a);
    obj_add_member(g, other_bar);
    EXPECT_EQ(obj_get_fraction_numerator(g), nullptr);
    EXPECT_EQ(obj_is_fraction_numerator(a), 0);
    obj_add_member(g, term(number(3)));
    EXPECT_EQ(obj_get_fraction_text(g), other_bar);
    EXPECT_EQ(obj_is_fraction_bar(other_bar), 0);

    // Deleting the fraction leaves its texts in the list, in no composite.
    ASSERT_EQ(obj_delete(list, &f, nullptr, nullptr), 1);
    EXPECT_EQ(n->composite, nullptr);
    EXPECT_EQ(bar->composite, nullptr);
    EXPECT_EQ(n->list, list);
}

// ---- Membership -----------------------------------------------------------------------------

TEST_F(CompositeTest, LinkingMovesAnObjectBetweenGroups)
{
    FigObject* g1 = obj_create_group(list);
    FigObject* g2 = obj_create_group(list);
    FigObject* p = free_point(0, 0);
    ASSERT_EQ(obj_add_member(g1, p), 1);
    ASSERT_EQ(obj_add_member(g2, p), 1);
    EXPECT_EQ(obj_get_member_count(g1), 0);
    EXPECT_EQ(obj_get_composite(p), g2);
    EXPECT_EQ(obj_add_member(g2, p), 1);
    EXPECT_EQ(obj_get_member_count(g2), 1);
    EXPECT_EQ(obj_is_member_of(g2, p), 1);
    EXPECT_EQ(obj_remove_member(p, g2), 1);
    EXPECT_EQ(obj_get_composite(p), nullptr);
    EXPECT_EQ(obj_get_members(g2, nullptr), nullptr);
}

TEST_F(CompositeTest, MembershipThatWouldGoRoundIsRefused)
{
    FigObject* g1 = obj_create_group(list);
    FigObject* g2 = obj_create_group(list);
    FigObject* g3 = obj_create_group(list);
    FigObject* p = free_point(0, 0);
    ASSERT_EQ(obj_add_member(g1, p), 1);
    ASSERT_EQ(obj_add_member(g2, g1), 1);
    ASSERT_EQ(obj_add_member(g3, g2), 1);

    EXPECT_EQ(obj_add_member(g1, g1), 0);
    EXPECT_EQ(obj_add_member(g1, g2), 0);
    EXPECT_EQ(obj_add_member(g1, g3), 0);
    EXPECT_EQ(obj_get_composite(g3), nullptr);
    EXPECT_EQ(obj_get_composite(g2), g3);
    EXPECT_EQ(obj_get_member_count(g1), 1);

    // What the refusal protects: climbing and counting end.
    EXPECT_EQ(obj_get_outermost_owner(p), g3);
    EXPECT_EQ(obj_count_leaf_members(g3, 1), 1);
    EXPECT_EQ(obj_count_leaf_members(g3, 0), 1);
}

TEST_F(CompositeTest, ContainersThatWouldHoldThemselvesAreRefused)
{
    FigObject* a = obj_create_freecontainer(list);
    FigObject* b = obj_create_freecontainer(list);
    FigObject* c = obj_create_freecontainer(list);
    ASSERT_EQ(obj_container_add(b, a), 1);
    ASSERT_EQ(obj_container_add(c, b), 1);
    EXPECT_EQ(obj_container_add(a, a), 0);
    EXPECT_EQ(obj_container_add(a, b), 0);
    EXPECT_EQ(obj_container_add(a, c), 0);
    EXPECT_EQ(obj_get_holding_container(b), c);
    EXPECT_EQ(obj_get_holding_container(c), nullptr);
    EXPECT_EQ(obj_container_content_count(a), 0);

    FigObject* token = free_point(0, 0);
    ASSERT_EQ(obj_container_add(a, token), 1);
    EXPECT_EQ(obj_count_leaf_members(c, 1), 1);
    FigObject* count = obj_create_nb_cardinal(list, c);
    ASSERT_NE(count, nullptr);
    NumberValue v{};
    EXPECT_EQ(obj_get_number_value(count, &v), 1);
    EXPECT_EQ(v.value, 1);
    ASSERT_EQ(obj_set_params("w=\"2\"", token), 1);
    double sum = 0;
    EXPECT_EQ(container_sum_property(obj_container_data(c), "w", &sum), 1);
    EXPECT_EQ(sum, 2);
}

// ---- Containers: properties and sums ----------------------------------------------------------

TEST_F(CompositeTest, ContainerSumsPropertiesAndClassesOfNestedTokens)
{
    FigObject* outer = obj_create_freecontainer(list);
    FigObject* inner = obj_create_freecontainer(list);
    FigObject* t1 = free_point(0, 0);
    FigObject* t2 = free_point(1, 0);
    FigObject* t3 = free_point(2, 0);
    FigObject* t4 = free_point(3, 0);
    ASSERT_EQ(obj_set_params("mass=\"2,5\"", t1), 1);
    ASSERT_EQ(obj_set_params("class=\"fruit,mass\"", t2), 1);
    ASSERT_EQ(obj_set_params("class=\"fruit\"", t3), 1);
    ASSERT_EQ(obj_set_params("mass=\"1\"", t4), 1);
    for (FigObject* t : {t1, t2, t3})
        ASSERT_EQ(obj_container_add(outer, t), 1);
    ASSERT_EQ(obj_container_add(inner, t4), 1);
    ASSERT_EQ(obj_container_add(outer, inner), 1);

    double sum = 0;
    EXPECT_EQ(container_sum_property(obj_container_data(outer), "mass", &sum), 1);
    EXPECT_DOUBLE_EQ(sum, 4.5);
    EXPECT_EQ(container_sum_property(obj_container_data(outer), "fruit", &sum), 1);
    EXPECT_DOUBLE_EQ(sum, 2);
    EXPECT_EQ(obj_count_leaf_members(outer, 1), 4);
    EXPECT_EQ(obj_count_leaf_members(outer, 0), 4);
    EXPECT_EQ(obj_count_leaf_members(t1, 1), -1);

    int32_t cls = 0;
    EXPECT_EQ(obj_get_params_class(t2, &cls), 0);
    ASSERT_EQ(obj_set_params("class=\"3\"", t2), 1);
    EXPECT_EQ(obj_get_params_class(t2, &cls), 1);
    EXPECT_EQ(cls, 3);

    ASSERT_EQ(obj_set_container_params(outer, "limit=\"4\",accept=\"fruit\""), 1);
    EXPECT_EQ(obj_container_has_params(outer), 1);
    int32_t limit = 0;
    EXPECT_EQ(obj_get_container_param(outer, "limit", &limit), 1);
    EXPECT_EQ(limit, 4);
    EXPECT_EQ(obj_get_container_param(outer, "", &limit), 0);
    EXPECT_EQ(limit, 0);
}

TEST_F(CompositeTest, AddingATokenHeldElsewhereMovesIt)
{
    FigObject* a = obj_create_freecontainer(list);
    FigObject* b = obj_create_freecontainer(list);
    FigObject* t = free_point(0, 0);
    ASSERT_EQ(obj_container_add(a, t), 1);
    ASSERT_EQ(obj_is_defined(a), 1);
    ASSERT_EQ(obj_container_add(b, t), 1);
    EXPECT_EQ(obj_container_content_count(a), 0);
    EXPECT_EQ(obj_container_content_count(b), 1);
    EXPECT_EQ(a->up_to_date, 0);
    EXPECT_EQ(b->up_to_date, 0);
    EXPECT_EQ(obj_container_remove(t, a), 1);
    EXPECT_EQ(obj_get_holding_container(t), b);
    EXPECT_EQ(obj_container_remove(t, b), 1);
    EXPECT_EQ(obj_get_holding_container(t), nullptr);
}

// A token's link to its container lives in its rare fields: when memory
// runs out at any step of adding it, the token is either held and linked
// or neither, so that deleting it leaves nothing behind in the container.
TEST_F(CompositeTest, ATokenAddedWhenMemoryRunsOutIsHeldWhollyOrNotAtAll)
{
    for (int64_t successes = 0; successes < 8; ++successes) {
        SCOPED_TRACE(successes);
        FigObject* c = obj_create_freecontainer(list);
        FigObject* t = free_point(0, 0);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(t, nullptr);
        mem_fail_after(successes);
        const int added = obj_container_attach(c, t);
        mem_fail_after(-1);
        EXPECT_EQ(obj_container_content_count(c), added);
        EXPECT_EQ(obj_token_container(t), added ? c : nullptr);
    }
}

TEST_F(CompositeTest, ContainerSizeAndGridRules)
{
    FigObject* c = obj_create_freecontainer(list);
    ASSERT_EQ(obj_set_container_size(c, 0.5, 3), 1);
    double w = 0, h = 0;
    ASSERT_EQ(obj_get_container_size(c, &w, &h), 1);
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(h, 3.0);
    ASSERT_EQ(obj_set_container_state(c, 0, 1, 0), 1);
    EXPECT_EQ(obj_set_container_size(c, 5, 5), 0);
    ASSERT_EQ(obj_get_container_size(c, &w, &h), 1);
    EXPECT_EQ(w, 1.0);
    EXPECT_EQ(h, 1.0);
    ASSERT_EQ(obj_set_container_grid(c, 0, 3), 1);
    int32_t cols = -1, rows = -1;
    ASSERT_EQ(obj_get_container_grid(c, &cols, &rows), 1);
    EXPECT_EQ(cols, 0);
    EXPECT_EQ(rows, 0);
}

// ---- Layout -----------------------------------------------------------------------------------

namespace {

// The cells of a grid, numbered row by row from the top left, and the
// nearest-free-cell rule, written out independently.
std::vector<Vec2> cell_centres(Vec2 pos, double w, double h, int rows, int cols)
{
    std::vector<Vec2> c;
    for (int r = 0; r < rows; ++r)
        for (int k = 0; k < cols; ++k)
            c.push_back({pos.x + (k + 0.5) * w / cols, pos.y - (r + 0.5) * h / rows});
    return c;
}

std::vector<Vec2> expected_grid_places(const std::vector<Vec2>& tokens, const std::vector<Vec2>& cells)
{
    std::vector<bool> taken(cells.size(), false);
    std::vector<Vec2> out;
    for (const Vec2& t : tokens) {
        int best = -1;
        for (int pass = 0; pass < 2 && best < 0; ++pass)
            for (size_t i = 0; i < cells.size(); ++i) {
                if (pass == 0 && taken[i])
                    continue;
                double d = std::hypot(t.x - cells[i].x, t.y - cells[i].y);
                if (best < 0 || d < std::hypot(t.x - cells[best].x, t.y - cells[best].y))
                    best = static_cast<int>(i);
            }
        taken[best] = true;
        out.push_back(cells[best]);
    }
    return out;
}

}  // namespace

TEST_F(CompositeTest, GridLayoutFillsNearestFreeCellsThenSharesOne)
{
    const Vec2 tokens[] = {{0.4, 2.6}, {0.6, 2.4}, {2.9, 0.1}, {1.5, 1.5}, {-3, 9}, {5, -5}, {0.5, 2.5}};
    const Vec2 pos = {0, 3};
    std::vector<Vec2> cells = cell_centres(pos, 3, 2, 2, 3);
    for (int n : {4, 6, 7}) {
        SCOPED_TRACE(n);
        FigObject* c = obj_create_freecontainer(list);
        ASSERT_EQ(obj_set_container_position(c, &pos), 1);
        ASSERT_EQ(obj_set_container_size(c, 3, 2), 1);
        ASSERT_EQ(obj_set_container_grid(c, 3, 2), 1);
        std::vector<FigObject*> pts;
        std::vector<Vec2> starts(tokens, tokens + n);
        for (const Vec2& t : starts) {
            pts.push_back(free_point(t.x, t.y));
            ASSERT_EQ(obj_container_add(c, pts.back()), 1);
        }
        ASSERT_EQ(obj_is_defined(c), 1);
        ASSERT_EQ(obj_container_arrange(c, nullptr, nullptr), 1);
        std::vector<Vec2> want = expected_grid_places(starts, cells);
        for (int i = 0; i < n; ++i)
            EXPECT_AT(want[i].x, want[i].y, at(pts[i])) << "token " << i;
    }
}

TEST_F(CompositeTest, GridLayoutLeavesATokenOnItsCentreToItself)
{
    FigObject* c = obj_create_freecontainer(list);
    Vec2 pos = {0, 2};
    obj_set_container_position(c, &pos);
    obj_set_container_size(c, 2, 2);
    obj_set_container_grid(c, 2, 2);
    FigObject* near = free_point(0.5005, 1.5);
    FigObject* far = free_point(1.4, 0.4);
    obj_container_add(c, near);
    obj_container_add(c, far);
    std::vector<FigObject*> moved;
    auto record = [](FigObject* token, const Vec2*, void* ud) {
        static_cast<std::vector<FigObject*>*>(ud)->push_back(token);
        return 1;
    };
    ASSERT_EQ(obj_container_arrange(c, record, &moved), 1);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0], far);
    EXPECT_AT(1.4, 0.4, at(far));  // the callback moved nothing
}

// A token that the scatter command shakes goes back to its cell: the
// container it lies in arranges its tokens again.
TEST_F(CompositeTest, JitteringATokenArrangesItsContainerAgain)
{
    FigObject* c = obj_create_freecontainer(list);
    Vec2 pos = {0, 2};
    ASSERT_EQ(obj_set_container_position(c, &pos), 1);
    ASSERT_EQ(obj_set_container_size(c, 2, 2), 1);
    ASSERT_EQ(obj_set_container_grid(c, 2, 2), 1);
    FigObject* token = free_point(1.5, 0.5);
    FigObject* loose = free_point(1.5, 0.5);
    ASSERT_EQ(obj_container_add(c, token), 1);
    ASSERT_EQ(obj_recompute(c), 1);
    for (FigObject* p : {token, loose}) {
        JitterRequest request{0.3, 0, 0};
        ASSERT_EQ(obj_jitter_point(p, &request), 1);
        EXPECT_EQ(request.changed, 1);
    }
    EXPECT_AT(1.5, 0.5, at(token)) << "back on its cell's centre";
    Vec2 shaken = at(loose);
    EXPECT_NEAR(std::hypot(shaken.x - 1.5, shaken.y - 0.5), 0.3, 1e-12) << "a point in no container stays shaken";
}

TEST_F(CompositeTest, LayoutWithoutGridPullsOutsideTokensInwards)
{
    FigObject* c = obj_create_freecontainer(list);
    Vec2 pos = {0, 0};
    obj_set_container_position(c, &pos);
    obj_set_container_size(c, 4, 2);
    struct Case {
        Vec2 start;
    } cases[] = {{{3, -1.5}}, {{10, -1}}, {{2, 5}}, {{-6, -4}}, {{0.1, -0.1}}};
    std::vector<FigObject*> pts;
    for (const Case& k : cases) {
        pts.push_back(free_point(k.start.x, k.start.y));
        ASSERT_EQ(obj_container_add(c, pts.back()), 1);
    }
    ASSERT_EQ(obj_container_arrange(c, nullptr, nullptr), 1);
    const Vec2 centre = {2, -1};
    for (size_t i = 0; i < pts.size(); ++i) {
        Vec2 p = cases[i].start;
        bool inside = p.x > 0 && p.x < 4 && p.y < 0 && p.y > -2;
        bool on_button = p.x >= 0 && p.x <= 0.75 && p.y >= -0.25 && p.y <= 0;
        Vec2 want = p;
        if (!inside && !on_button) {
            // Where centre → p leaves the box [0, 4] × [−2, 0].
            double dx = p.x - centre.x, dy = p.y - centre.y;
            double t = 1e300;
            if (dx != 0)
                t = std::min(t, (dx > 0 ? 4 - centre.x : 0 - centre.x) / dx);
            if (dy != 0)
                t = std::min(t, (dy > 0 ? 0 - centre.y : -2 - centre.y) / dy);
            Vec2 x = {centre.x + t * dx, centre.y + t * dy};
            want = {centre.x + 0.75 * t * (x.x - centre.x), centre.y + 0.75 * t * (x.y - centre.y)};
        }
        EXPECT_TRUE(near_point(want.x, want.y, at(pts[i]), 1e-12)) << "token " << i;
    }
}

TEST_F(CompositeTest, AttachedContainerCarriesItsTokensWhenItsPointIsDragged)
{
    FigObject* anchor = free_point(1, 1);
    FigObject* c = obj_create_container_1pt(list, anchor);
    ASSERT_NE(c, nullptr);
    // Found again on a drawable layer.
    FigLayer layer = {1, LAYER_ACTIVE | LAYER_DRAWABLE | LAYER_PICKABLE};
    fig->layers = static_cast<FigLayer*>(mem_dup(&layer, sizeof(layer)));
    fig->layer_count = 1;
    obj_add_layer(c, 1);
    EXPECT_EQ(obj_create_container_1pt(list, anchor), c);
    ASSERT_EQ(obj_set_container_size(c, 4, 3), 1);
    FigObject* t1 = free_point(2, 0);
    FigObject* t2 = free_point(4.5, -1.5);
    FigObject* seg = line(GEO_SEGMENT, {0, 0}, {1, 1});
    ASSERT_EQ(obj_container_add(c, t1), 1);
    ASSERT_EQ(obj_container_add(c, t2), 1);
    ASSERT_EQ(obj_container_add(c, seg), 1);

    for (Vec2 drag : {Vec2{6, 4}, Vec2{-2.5, 0.25}}) {
        ASSERT_EQ(obj_move_point(anchor, &drag, 0), 1);
        ASSERT_EQ(obj_is_defined(c), 1);
        Vec2 pos;
        ASSERT_EQ(obj_get_container_position(c, &pos), 1);
        EXPECT_AT(drag.x, drag.y, pos);
        EXPECT_AT(drag.x + 1, drag.y - 1, at(t1));
        EXPECT_AT(drag.x + 3.5, drag.y - 2.5, at(t2));
    }
    // A token moved on its own keeps its new place relative to the container.
    Vec2 moved = {0, 0};
    ASSERT_EQ(obj_move_point(t1, &moved, 0), 1);
    at(t1);
    Vec2 drag = {0.5, 0.25};
    ASSERT_EQ(obj_move_point(anchor, &drag, 0), 1);
    ASSERT_EQ(obj_is_defined(c), 1);
    EXPECT_AT(3, 0, at(t1));
}

TEST_F(CompositeTest, ContainerHitPartsInOrder)
{
    FigObject* c = obj_create_freecontainer(list);
    Vec2 pos = {0, 0};
    obj_set_container_position(c, &pos);
    obj_set_container_size(c, 4, 2);
    ASSERT_EQ(obj_is_defined(c), 1);
    struct Case {
        Vec2 at;
        int32_t part, index;
    } cases[] = {
        {{0.1, -0.1}, 42, 0}, {{0.3, -0.2}, 43, 0}, {{0.6, -0.1}, 44, 0}, {{4, -2}, 39, 2},
        {{0, -1}, 40, 0},     {{2, -1}, 41, 0},     {{9, 9}, 0, 0},
    };
    for (const Case& k : cases) {
        WorldRect r = {k.at.x - 0.01, k.at.y - 0.01, k.at.x + 0.01, k.at.y + 0.01};
        HitPart hit;
        obj_container_hit_part(&r, c, &hit);
        EXPECT_EQ(hit.part, k.part) << k.at.x << "," << k.at.y;
        EXPECT_EQ(hit.index1, k.index);
    }
    WorldRect inside = {1, -1.5, 2, -0.5};
    EXPECT_EQ(obj_meets_rect(c, &inside, 0), 0);
    WorldRect across = {3, -1.5, 5, -0.5};
    EXPECT_EQ(obj_meets_rect(c, &across, 0), 1);
}

// ---- Group outlines -----------------------------------------------------------------------------

namespace {

// The length of segment a–b that lies strictly inside the convex polygon
// (counter-clockwise), by clipping the segment against each side.
double length_inside_convex(Vec2 a, Vec2 b, const std::vector<Vec2>& poly)
{
    double t0 = 0, t1 = 1;
    Vec2 d = {b.x - a.x, b.y - a.y};
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        // Inside: cross(q − p, x − p) > 0.
        double num = (q.x - p.x) * (a.y - p.y) - (q.y - p.y) * (a.x - p.x);
        double den = (q.x - p.x) * d.y - (q.y - p.y) * d.x;
        if (den == 0) {
            if (num <= 0)
                return 0;
            continue;
        }
        double t = -num / den;
        if (den > 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
    }
    return t1 > t0 ? (t1 - t0) * std::hypot(d.x, d.y) : 0;
}

// How far the point lies inside the convex polygon (counter-clockwise):
// its least distance to a side's line, negative outside.
double depth_inside_convex(Vec2 x, const std::vector<Vec2>& poly)
{
    double depth = 1e300;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 p = poly[i], q = poly[(i + 1) % poly.size()];
        double cross = (q.x - p.x) * (x.y - p.y) - (q.y - p.y) * (x.x - p.x);
        depth = std::min(depth, cross / std::hypot(q.x - p.x, q.y - p.y));
    }
    return depth;
}

std::vector<Vec2> square(Vec2 centre, double half, double angle)
{
    std::vector<Vec2> v;
    for (int k = 0; k < 4; ++k) {
        double a = angle + kPi / 4 + k * kPi / 2;
        v.push_back({centre.x + half * std::sqrt(2.0) * std::cos(a), centre.y + half * std::sqrt(2.0) * std::sin(a)});
    }
    return v;
}

// The union's perimeter: every edge less its part inside the other.
double union_perimeter(const std::vector<Vec2>& s, const std::vector<Vec2>& t)
{
    double total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<Vec2>& a = pass ? t : s;
        const std::vector<Vec2>& b = pass ? s : t;
        for (size_t i = 0; i < a.size(); ++i) {
            Vec2 p = a[i], q = a[(i + 1) % a.size()];
            total += std::hypot(q.x - p.x, q.y - p.y) - length_inside_convex(p, q, b);
        }
    }
    return total;
}

}  // namespace

TEST_F(CompositeTest, OutlineOfOverlappingSquaresIsTheUnionBoundary)
{
    struct Pair {
        std::vector<Vec2> a, b;
    };
    std::vector<Pair> pairs = {
        {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}},
        {{{0, 0}, {4, 0}, {4, 4}, {0, 4}}, {{1, 1}, {2, 1}, {2, 2}, {1, 2}}},  // one inside the other
        {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{5, 5}, {6, 5}, {6, 6}, {5, 6}}},  // apart
    };
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return ((seed >> 16) & 0x7fff) / 32767.0;
    };
    for (int i = 0; i < 20; ++i) {
        Vec2 c = {next() * 10, next() * 10};
        double h = 0.5 + next() * 2;
        Vec2 c2 = {c.x + (next() - 0.5) * 2 * h, c.y + (next() - 0.5) * 2 * h};
        pairs.push_back({square(c, h, next() * kPi), square(c2, 0.5 + next() * 2, next() * kPi)});
    }
    for (size_t k = 0; k < pairs.size(); ++k) {
        SCOPED_TRACE(k);
        PolygonData polys[2] = {};
        polys[0].count = polys[1].count = 4;
        polys[0].vertices = pairs[k].a.data();
        polys[1].vertices = pairs[k].b.data();
        CompositeSegment* outline = nullptr;
        int32_t n = 0;
        ASSERT_EQ(group_outline_of(2, polys, &outline, &n), 1);
        double length = 0;
        for (int32_t i = 0; i < n; ++i) {
            const CompositeSegment& s = outline[i];
            length += std::hypot(s.b.x - s.a.x, s.b.y - s.a.y);
            // No piece runs inside either square.
            Vec2 mid = {(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2};
            EXPECT_LT(depth_inside_convex(mid, pairs[k].a), 1e-7);
            EXPECT_LT(depth_inside_convex(mid, pairs[k].b), 1e-7);
        }
        EXPECT_NEAR(length, union_perimeter(pairs[k].a, pairs[k].b), 1e-6);
        mem_free(outline);
    }
    CompositeSegment* none = nullptr;
    int32_t n = -1;
    EXPECT_EQ(group_outline_of(0, nullptr, &none, &n), 0);
    EXPECT_EQ(n, 0);
}

TEST_F(CompositeTest, GroupWithoutPolygonsOrWithAnUndefinedMemberIsUndefined)
{
    FigObject* g = obj_create_group(list);
    EXPECT_EQ(obj_is_defined(g), 0);
    ASSERT_EQ(obj_add_member(g, free_point(0, 0)), 1);
    EXPECT_EQ(obj_is_defined(g), 0);
    int32_t n = -1;
    EXPECT_EQ(obj_get_composite_values(g, &n), nullptr);
    EXPECT_EQ(n, 0);
    FigObject* undefined = object(KIND_CIRCLE_RADIUS, sizeof(CircleData));
    ASSERT_EQ(obj_add_member(g, undefined), 1);
    EXPECT_EQ(obj_is_defined(g), 0);
}

TEST_F(CompositeTest, GroupOfPolygonsOutlinesTheirUnionAndNestedGroupsPassTheirsOn)
{
    auto polygon = [this](const std::vector<Vec2>& v) {
        std::vector<FigObject*> pts;
        for (const Vec2& p : v)
            pts.push_back(obj_create_freepoint(list, p.x, p.y));
        return obj_create_polygon(list, static_cast<int32_t>(pts.size()), pts.data());
    };
    std::vector<Vec2> a = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    std::vector<Vec2> b = square({2, 1.5}, 1, 0.3);
    FigObject* pa = polygon(a);
    FigObject* pb = polygon(b);
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    FigObject* inner = obj_create_group(list);
    FigObject* outer = obj_create_group(list);
    ASSERT_EQ(obj_add_member(inner, pa), 1);
    ASSERT_EQ(obj_add_member(outer, inner), 1);
    ASSERT_EQ(obj_add_member(outer, pb), 1);

    for (FigObject* g : {inner, outer}) {
        int32_t n = 0;
        const CompositeSegment* s = obj_get_composite_values(g, &n);
        ASSERT_NE(s, nullptr);
        double length = 0;
        for (int32_t i = 0; i < n; ++i)
            length += std::hypot(s[i].b.x - s[i].a.x, s[i].b.y - s[i].a.y);
        EXPECT_NEAR(length, g == inner ? 8.0 : union_perimeter(a, b), 1e-9);
    }
    EXPECT_EQ(obj_get_outermost_owner(pa), outer);

    // Moving a vertex of a member changes the outline.
    FigObject* corner = pa->parents[0];
    Vec2 to = {-1, 0};
    ASSERT_EQ(obj_move_point(corner, &to, 0), 1);
    int32_t n = 0;
    const CompositeSegment* s = obj_get_composite_values(inner, &n);
    double length = 0;
    for (int32_t i = 0; i < n; ++i)
        length += std::hypot(s[i].b.x - s[i].a.x, s[i].b.y - s[i].a.y);
    EXPECT_NEAR(length, 7 + std::sqrt(5.0), 1e-9);
}

TEST_F(CompositeTest, OutlinesAndFramesClipToTheRectangle)
{
    std::vector<FigObject*> pts;
    for (Vec2 p : {Vec2{0, 0}, Vec2{2, 0}, Vec2{2, 2}, Vec2{0, 2}})
        pts.push_back(obj_create_freepoint(list, p.x, p.y));
    FigObject* g = obj_create_group(list);
    ASSERT_EQ(obj_add_member(g, obj_create_polygon(list, 4, pts.data())), 1);
    ASSERT_EQ(obj_is_defined(g), 1);

    FigObject* f = obj_create_fraction(list);
    FractionFrame frame = {{{0, 2}, {0, 0}, {2, 0}, {2, 2}}};
    obj_fraction_data(f)->frame = frame;

    struct Case {
        const char* name;
        WorldRect rect;
        int meets;
        double clipped;  // length of the pieces inside
    } cases[] = {
        {"corner", {1, -1, 3, 1}, 1, 2},
        {"across", {-1, 0.5, 3, 1.5}, 1, 2},
        {"inside", {0.5, 0.5, 1.5, 1.5}, 0, 0},
        {"apart", {5, 5, 6, 6}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(obj_group_clip_to_rect(&c.rect, obj_get_composite_data(g), nullptr), c.meets);
        EXPECT_EQ(obj_fraction_clip_to_rect(&c.rect, nullptr, f), c.meets);
        for (int which = 0; which < 2; ++which) {
            SegmentList pieces{};
            int r = which ? obj_fraction_clip_to_rect(&c.rect, &pieces, f)
                          : obj_group_clip_to_rect(&c.rect, obj_get_composite_data(g), &pieces);
            EXPECT_EQ(r, c.meets);
            double length = 0;
            for (int32_t i = 0; i + 1 < pieces.count; i += 2)
                length += std::hypot(pieces.points[i + 1].x - pieces.points[i].x,
                                     pieces.points[i + 1].y - pieces.points[i].y);
            EXPECT_NEAR(length, c.clipped, 1e-12);
            geo_segment_list_free(&pieces);
        }
    }
    // A frame corner alone in the rectangle meets it.
    WorldRect at_corner = {1.9, 1.9, 2.1, 2.1};
    EXPECT_EQ(obj_fraction_clip_to_rect(&at_corner, nullptr, f), 1);
}
