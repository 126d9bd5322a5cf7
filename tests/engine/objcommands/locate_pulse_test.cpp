// Commands on grids and tables: a located grid takes its coordinate
// system's points along; a pulsed table pulses its cells with it.
#include "commands_fixture.h"

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/grid.h"
#include "kernel/object_list.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "objects/script_animations.h"
#include "objects/text_kind.h"

namespace {

// Both tests check how far a command reaches beyond the object it names: to the parts that belong
// to it, and not to a bystander placed next to them.
class GridsAndTables : public CommandsTest {
protected:
    Vec2 at(FigObject* p)
    {
        Vec2 v{};
        obj_get_point(p, &v);
        return v;
    }
};

// The system is built on three free points and the grid on the system, so moving the grid means
// shifting those three points by the same amount.
TEST_F(GridsAndTables, ALocatedGridTakesItsSystemsPointsAlong)
{
    FigObject* origin = placed(obj_create_freepoint(fig->objects, 1, 1));
    FigObject* x = placed(obj_create_freepoint(fig->objects, 2, 1));
    FigObject* y = placed(obj_create_freepoint(fig->objects, 1, 2));
    FigObject* other = placed(obj_create_freepoint(fig->objects, 5, 5));
    FigObject* system = placed(obj_create_coordsystem_3pts(fig->objects, origin, x, y));
    FigObject* grid = placed(obj_create_grid(fig->objects, system));
    const Vec2 corner = {-1, 3};
    ASSERT_EQ(obj_set_grid_position(grid, &corner), 1);
    // Brings the system and the grid up to date with their points and the new corner before the
    // command works out its shift from them.
    obj_list_recompute_all(fig->objects, nullptr);

    // The quotes keep "2,1" together as one string, that is one position for one id; unquoted, it
    // would split into two strings.
    EXPECT_EQ(run("locate_objects", ref(grid) + ",\"2,1\""), 1);
    EXPECT_EQ(log, "moved;");
    Vec2 now{};
    ASSERT_EQ(obj_get_grid_position(grid, &now), 1);
    EXPECT_EQ(now.x, 2.0);
    EXPECT_EQ(now.y, 1.0);
    // Moved by (3, -2), as the grid was.
    EXPECT_EQ(at(origin).x, 4.0);
    EXPECT_EQ(at(origin).y, -1.0);
    // From (2, 1) and (1, 2) the same shift gives x = 5 and y = 0, so the axes keep their length
    // and direction.
    EXPECT_EQ(at(x).x, 5.0);
    EXPECT_EQ(at(y).y, 0.0);
    EXPECT_EQ(at(other).x, 5.0) << "a point outside the system stays";
    Vec2 shown{};
    // Asks the system itself, not the point, to show that dependent objects were recomputed after
    // the move.
    ASSERT_EQ(obj_get_coordsystem_origin(system, &shown), 1);
    EXPECT_EQ(shown.x, 4.0) << "the system follows its origin";
}

// Tables are not built yet: a bare record of the kind stands for one.
TEST_F(GridsAndTables, APulsedTablePulsesItsCells)
{
    FigObject* table =
        placed(obj_new(obj_record_size(512, KIND_CELL_ARRAY), fig->objects, KIND_CELL_ARRAY, 0, nullptr));
    // The two cells are built on the table and the free point is not, which is the difference the
    // pulse has to respect.
    FigObject* first = placed(obj_create_celltext(fig->objects, table, 0, 0));
    FigObject* second = placed(obj_create_celltext(fig->objects, table, 0, 1));
    FigObject* aside = placed(obj_create_freepoint(fig->objects, 0, 0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(run("pulse_objects", ref(table) + ",250,2"), 1);
    for (FigObject* obj : {table, first, second})
        EXPECT_TRUE(anim_object_is_animated(fig, obj));
    EXPECT_FALSE(anim_object_is_animated(fig, aside));
    // The first tick fixes the start of the pulse at 0. At 125 ms half of the 250 ms period is
    // over, hence a blink of 0.5; a cell started at another moment would show a different phase.
    anim_tick(fig, nullptr, 0);
    anim_tick(fig, nullptr, 125);
    EXPECT_DOUBLE_EQ(anim_phases(second).blink, 0.5) << "in step with the table";
    EXPECT_DOUBLE_EQ(anim_phases(table).blink, 0.5);

    // A move of a table moves the table alone: its cells follow their table.
    AnimationEntry move{};
    move.kind = ANIM_MOVE;
    move.object = table;
    move.speed = 1;
    // The pulse is still running on all three. Without these stops, the final check would find the
    // first cell animated by the old pulse and say nothing about the move.
    act_stop_object_animations(fig, table);
    act_stop_object_animations(fig, first);
    act_stop_object_animations(fig, second);
    ASSERT_EQ(act_start_animation(fig, &move), 1);
    EXPECT_FALSE(anim_object_is_animated(fig, first));
}

}  // namespace
