// Sample figures with coordinate systems, grids, graphs, action objects and
// sequences.
#include "figtext_fixture.h"

#include "kernel/constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_constructors.h"
#include "kernel/setters.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/expression_kind.h"
#include "objects/graph_kind.h"

// An ASSERT here ends just this function, since gtest's fatal checks return from the function they
// stand in. The calling test goes on with whatever was built so far.
void build_coordinate_systems(Figure* fig)
{
    ObjectList* l = fig->objects;
    FigObject* o = obj_create_freepoint(l, 1, -1);
    FigObject* cs = obj_create_coordsystem_1pt(l, o);
    ASSERT_NE(cs, nullptr);
    Vec2 u = {2, 0}, v = {0.5, 1.5};
    obj_set_coordsystem_axes(cs, &v, &u);
    // Objects created in between: the axes and the grid still follow their
    // system directly in the text.
    FigObject* p = obj_create_freepoint(l, 3, 3);
    FigObject* x_axis = obj_create_axis(l, cs, 0);
    FigObject* grid = obj_create_grid(l, cs);
    ASSERT_NE(grid, nullptr);
    Vec2 corner = {-4, 3};
    obj_set_grid_position(grid, &corner);
    obj_set_grid_size(grid, 8, 6, 0);
    obj_create_axis(l, cs, 1);
    FigObject* on_axis = obj_create_pointon(l, x_axis);
    ASSERT_NE(on_axis, nullptr);
    FigObject* expression = obj_create_expression(l, "x^2-k");
    FigObject* k = obj_create_freenumber(l, 0.5);
    // The count 1 and the address of k pass a one-element array, so the graph hangs on the
    // expression, the system, the grid and this number.
    ASSERT_NE(obj_create_graph(l, expression, cs, grid, 1, &k), nullptr);
    FigObject* q = obj_create_freepoint(l, 5, 0);
    FigObject* r = obj_create_freepoint(l, 4, 2);
    // The ends (3,3), (5,0) and (4,2) are not on one line, so they can span a system. p was made
    // between the first system and its axes.
    ASSERT_NE(obj_create_coordsystem_3pts(l, p, q, r), nullptr);
    // Clipping is turned off on the first system, not on the one just made.
    obj_set_coordsystem_clip(cs, 0);
}

void build_actions_and_sequences(Figure* fig)
{
    ObjectList* l = fig->objects;
    FigObject* a = obj_create_freenumber(l, 1);
    FigObject* b = obj_create_freenumber(l, 2);
    FigObject* less = obj_create_nb_condition_result(l, a, b, "lt");
    ASSERT_NE(less, nullptr);
    FigObject* action = obj_create_action(l, less);
    ASSERT_NE(action, nullptr);
    // The script carries quotes, nested parentheses and a ");" in its middle, so a record cut at
    // the first ");" would lose its tail.
    ASSERT_EQ(act_set_action_script(action, "onTrue(hide_objects($3);goto_page(\"(2)\"););"), 1);
    // A name with quotes and parentheses must not end the record early.
    ASSERT_NE(obj_create_sequence(l, 7, "Steps \"one\" (a);", 1, 2, 3, 4), nullptr);
    // The fractional 0.5 checks that the sequence's numbers are not written as whole ones.
    ASSERT_NE(obj_create_sequence(l, 9, "plain", 0.5, 0, 10, 20), nullptr);
}
