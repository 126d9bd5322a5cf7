// After thousands of random state operations on a figure of a few hundred
// related objects, every per-figure count equals a recount of the bits and
// the animated-object list holds exactly the animated objects.
#include <vector>

#include "kernel/kinds/line.h"
#include "kernel/number_value.h"
#include "state_fixture.h"

namespace {

// The test's own generator, values 0 to 32767.
struct TestRandom {
    // Holds the generator's whole state, so the seed alone fixes the run of values that next()
    // returns.
    uint32_t state;
    int32_t next()
    {
        // Unsigned arithmetic wraps modulo 2^32 by definition; with a signed state the
        // multiplication would overflow, which is undefined.
        state = state * 1103515245u + 12345u;
        // Takes bits 16 to 30. The low bits of such a generator repeat after short periods, the
        // lowest one simply alternating, so below(2) on them would give 0, 1, 0, 1.
        return static_cast<int32_t>((state >> 16) & 0x7FFF);
    }
    // For n of 0 or less the answer is 0, with no division by zero and no step of the state.
    // pick() depends on this when the list is empty.
    int32_t below(int32_t n) { return n > 0 ? next() % n : 0; }
};

class CountPropertyTest : public StateTest {
protected:
    // Parents are made before the objects built on them. The points for a polygon, segment or
    // circle are drawn independently, so one point can be parent to the same object twice.
    void build_figure(TestRandom& rng)
    {
        set_layers({{1, LAYER_DRAWABLE}, {2, 0}, {3, LAYER_DRAWABLE | LAYER_LOCKED}});
        std::vector<FigObject*> points;
        for (int i = 0; i < 60; ++i)
            points.push_back(add(KIND_FREE_POINT));
        // Adds eight objects a round: the polygon, three edges, three vertices and a label.
        for (int i = 0; i < 12; ++i) {
            FigObject* a = points[rng.below(60)];
            FigObject* b = points[rng.below(60)];
            FigObject* c = points[rng.below(60)];
            FigObject* poly = add(KIND_POLYGON, {a, b, c});
            for (int e = 0; e < 3; ++e) {
                add(KIND_EDGE, {poly});
                add(KIND_POLYGON_VERTEX, {poly});
            }
            add(KIND_LABEL, {poly});
        }
        for (int i = 0; i < 20; ++i) {
            FigObject* a = points[rng.below(60)];
            FigObject* b = points[rng.below(60)];
            FigObject* segment = add(KIND_SEGMENT, {a, b});
            obj_line_geometry(segment)->mode = 2;
            add(KIND_POINT_ON, {segment});
            add(KIND_LABEL, {a});
        }
        // The number n is reached in two ways, as a parent and through refer(): the label uses
        // both, while the free text has no parent and merely refers to the built number.
        for (int i = 0; i < 15; ++i) {
            FigObject* n = add(KIND_FREE_NUMBER);
            FigObject* label = add(KIND_LABEL, {n});
            refer(label, n);
            FigObject* built = add(KIND_BUILT_NUMBER, {n, points[rng.below(60)]});
            add(KIND_ACTION, {built});
            FigObject* text = add(KIND_FREE_TEXT);
            refer(text, built);
            add(KIND_CIRCLE_RADIUS, {points[rng.below(60)], built});
        }
        for (int i = 0; i < 3; ++i) {
            FigObject* table = add(KIND_CELL_ARRAY);
            for (int c = 0; c < 4; ++c)
                add(KIND_CELL_TEXT, {table});
            add(KIND_DATA_VIEW, {table});
        }
        for (int i = 0; i < 4; ++i) {
            FigObject* group = add(KIND_MCQ_GROUP);
            FigObject* question = add(KIND_FREE_TEXT);
            FigObject* a1 = add(KIND_ANSWER_TEXT);
            FigObject* a2 = add(KIND_ANSWER_TEXT);
            join(group, {question, a1, a2});
        }
        for (int i = 0; i < 2; ++i) {
            FigObject* macro = add(KIND_MACRO);
            add(KIND_BUTTON_MACRO, {macro});
            FigObject* sequence = add(KIND_SEQUENCE);
            add(KIND_BUTTON_SEQUENCE, {sequence});
            FigObject* prism = add(KIND_PRISM, {points[rng.below(60)]});
            add(KIND_POLYHEDRON_FACET, {prism});
            add(KIND_POLYHEDRON_FACET, {prism});
            add(KIND_CONTAINER);
            add(KIND_TEXT_NOTE);
            add(KIND_TEXT_ZONE);
            add(KIND_BUTTON_ICON);
        }
        // A draw of 0 leaves the object as add() made it; 1 to 3 put it on that layer, which may
        // be the undrawable layer 2 or the locked layer 3.
        for (FigObject* o = list->first; o; o = o->next)
            if (int32_t layer = rng.below(4))
                obj_add_layer(o, layer);
    }

    // Walks the linked list to a random position. An empty list gives null, and the test on o
    // stops the walk should the list be shorter than its count.
    FigObject* pick(TestRandom& rng) const
    {
        int32_t index = rng.below(list->count);
        FigObject* o = list->first;
        while (index-- > 0 && o)
            o = o->next;
        return o;
    }

    void random_operation(TestRandom& rng)
    {
        // The table has 18 entries, the number that below(18) in cases 0 and 20 must match. The
        // last three entries change several bits in one call.
        static const uint32_t masks[] = {STATE_SELECTED,  STATE_MASKED,     STATE_GHOST,       STATE_ANIMATED,
                                         STATE_MOVE_LOCK, STATE_EDIT_LOCK,  STATE_HIGHLIGHT,   STATE_TEMPLATE,
                                         STATE_UNIFORM,   STATE_TANGRAM,    STATE_BLOCK_PATTERN, STATE_VALUED,
                                         STATE_TRANSIENT, STATE_DESIGNATED, STATE_SCORE,       0x36, 0x4001, 0xFFFF};
        static const int32_t permissions[] = {0, PERMISSIONS_TRANSLATOR, PERMISSIONS_PLAYER, PERMISSIONS_EDITOR};
        static const int32_t tools[] = {1, 3, 12, 27};
        FigObject* obj = pick(rng);
        // Sets in two draws out of three, so states pile up on the figure instead of being cleared
        // as often as they are set.
        int set = rng.below(3) != 0;
        int drawable = rng.below(2);
        switch (rng.below(22)) {
        case 0: fig_set_object_flags(fig, obj, set, masks[rng.below(18)]); break;
        // next() ends at 0x7FFF, so these masks mix bits 0 to 14 freely; bit 15 comes in through
        // the table's 0xFFFF.
        case 1: fig_set_object_flags(fig, obj, set, static_cast<uint32_t>(rng.next())); break;
        case 2: fig_select_object(fig, obj, set); break;
        case 3: fig_set_object_masked(fig, obj, set); break;
        case 4: fig_set_object_animated(fig, obj, set); break;
        case 5: fig_set_object_movelock(fig, obj, set); break;
        case 6: fig_set_object_editlock(fig, obj, set); break;
        case 7: fig_set_object_highlight(obj, fig, set); break;
        case 8: fig_set_object_score(fig, obj, set); break;
        case 9: fig_set_object_tangram(fig, obj, set); break;
        case 10: fig_select_all(fig, set, drawable); break;
        case 11: fig_set_masked_all(fig, set, drawable); break;
        case 12: fig_set_hot_all(set, fig); break;
        case 13: fig_set_designation_all(set, fig); break;
        case 14: fig_select_layer(set, fig, rng.below(4), rng.below(2)); break;
        case 15: fig_copy_object_flags(pick(rng), fig, obj); break;
        case 16: fig_forget_object_flags(fig, obj); break;
        case 17: fig_apply_default_locks(obj, fig); break;
        // Permissions and tool are assigned directly, with no call that could adjust the counts,
        // and the recount after the step must still agree.
        case 18: fig->permissions = permissions[rng.below(4)]; break;
        case 19: fig->current_tool = tools[rng.below(4)]; break;
        case 20:
            // Suspended for this one call and restored at once, unlike locks_suspended in the next
            // case, which stays as drawn for the following steps.
            fig->propagation_suspended = 1;
            fig_set_object_flags(fig, obj, set, masks[rng.below(18)]);
            fig->propagation_suspended = 0;
            break;
        // Deletion is kept rare: one step in 22 comes here and one in 8 of those deletes, about 17
        // in 3000 steps, so the figure is not soon used up.
        case 21:
            // Question groups keep plain member links here; they stay.
            if (!obj_is_mcq_group(obj) && rng.below(8) == 0)
                fig_delete_object(&obj, fig);
            else
                fig->locks_suspended = static_cast<uint8_t>(rng.below(2));
            break;
        }
    }
};

// The recount follows each single operation, so a failure names the seed and the step that broke a
// count.
TEST_F(CountPropertyTest, CountsMatchARecountAfterRandomOperations)
{
    // The seeds share one figure, emptied at the end of each round. Permissions, tool and
    // suspended locks carry over from the seed before.
    for (uint32_t seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE(seed);
        TestRandom rng{seed};
        build_figure(rng);
        fig->default_locks = 1;
        // build_figure() calls add() 362 times: 60 points, 96 for polygons, 60 for segments, 90
        // for numbers, 18 for tables, 16 for question groups and 22 for the rest.
        ASSERT_GT(list->count, 300);
        // A mismatch here comes from building the figure, not from the random operations.
        ASSERT_EQ(count_mismatches(), "");
        for (int step = 0; step < 3000; ++step) {
            random_operation(rng);
            std::string mismatch = count_mismatches();
            ASSERT_EQ(mismatch, "") << "after step " << step;
        }
        fig_select_all(fig, 0, 0);
        EXPECT_EQ(fig->count_selected, 0);
        EXPECT_EQ(fig_selected_count(fig), 0);
        // Random deletion spares question groups because of their plain member links. Those links
        // are cut here, before the whole list goes, groups included.
        for (FigObject* o = list->first; o; o = o->next)
            o->composite = nullptr;
        obj_list_delete_all(fig_forget_object, list, fig);
        EXPECT_EQ(count_mismatches(), "");
        // Compared with a literal 0 as well, so the check does not rest on the recount alone.
        EXPECT_EQ(fig->count_hidden, 0);
        EXPECT_EQ(fig->count_macros, 0);
    }
}

}  // namespace
