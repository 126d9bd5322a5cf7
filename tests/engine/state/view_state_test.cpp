// The view state the figure gives an object: made when the figure first
// shows it, beside the record, empty every time it is made, and freed with
// all it owns when the object goes (the sanitizers see a wrong free, a
// leak or a stale read).
#include <cstring>

#include "kernel/constructors.h"
#include "kernel/object_state.h"
#include "state_fixture.h"

namespace {

class ViewStateLife : public StateTest {};

// Something in each owned part of the state, and in its plain fields.
void fill(ObjectState* state)
{
    state->draw_value1 = 2.5;
    state->draw_value1_on = 1;
    state->anim_counters[2] = 7;
    state->saved_position = static_cast<Vec2*>(mem_alloc_zeroed(sizeof(Vec2)));
    ASSERT_NE(obj_state_drag_buffers(state), nullptr);
}

bool empty(const ObjectState* state)
{
    static const ObjectState zero = {};
    return std::memcmp(state, &zero, sizeof zero) == 0;
}

TEST_F(ViewStateLife, MadeEmptyOnFirstShowAndFreedWithTheObject)
{
    FigObject* bare = obj_create_freepoint(list, 0, 0);
    EXPECT_EQ(bare->details->view_state, nullptr) << "an object no figure shows has none";
    ASSERT_EQ(fig_register_object(bare, fig), 1);
    ASSERT_NE(bare->details->view_state, nullptr);
    EXPECT_TRUE(empty(bare->details->view_state));

    // States of objects that go are handed back and made again empty.
    for (int round = 0; round < 3; ++round) {
        FigObject* shown = obj_create_freepoint(list, round, 1);
        ASSERT_EQ(fig_register_object(shown, fig), 1);
        ASSERT_TRUE(empty(shown->details->view_state)) << round;
        fill(shown->details->view_state);
        ASSERT_EQ(fig_delete_object(&shown, fig), 1);
    }
    fill(bare->details->view_state);
    // The rest go with the figure.
}

}  // namespace
