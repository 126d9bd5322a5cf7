// Cylinders, cones and spheres handed to the recording host's slots 24-26
// in view pixels, also when zoomed in so far that no outline is left.
#include "engine/renderkind/renderkind_fixture.h"

#include "kernel/kinds/roundsolid.h"
#include "kernel/number_constructors.h"

namespace {

// Draws round solids through the RenderKindTest fixture and checks which host slot receives them
// and with what numbers. The helpers build the parents, a circle of given radius or a number, in
// the fixture's list, and each test then draws one solid at a time and counts the calls.
class SolidRenderTest : public RenderKindTest {
protected:
    FigObject* circle_at(double x, double y, double r)
    {
        FigObject* c = obj_create_circle1pt(list, pt(x, y));
        obj_set_circle_radius(c, 0, r);
        return c;
    }
    FigObject* number(double v) { return obj_create_freenumber(list, v); }
};

}  // namespace

TEST_F(SolidRenderTest, RoundSolidsGoToTheirSlotsInViewPixels)
{
    FigObject* cylinder = obj_create_cylinder_cc_nb(list, circle_at(1, 2, 1.5), number(3));
    FigObject* cone = obj_create_cone_cc_nb(list, circle_at(1, 2, 1.5), number(-2));
    FigObject* sphere = obj_create_sphere_pt_nb(list, pt(-1, 1), number(4));
    draw(cylinder);
    ASSERT_EQ(1u, count(DRAW_CYLINDER));
    // The view maps x to 100 + 10x and y to 100 - 10y, so centre (1, 2) gives (110, 80), radius
    // 1.5 gives 15 and height 3 gives 30. The cone's negative height keeps its sign.
    EXPECT_VALUES(host.of_slot(DRAW_CYLINDER)[0], 110, 80, 15, 30);
    draw(cone);
    ASSERT_EQ(1u, count(DRAW_CONE));
    EXPECT_VALUES(host.of_slot(DRAW_CONE)[0], 110, 80, 15, -20);
    draw(sphere);
    ASSERT_EQ(1u, count(DRAW_SPHERE));
    // The number 4 is the sphere's diameter, hence a radius of 20 pixels.
    EXPECT_VALUES(host.of_slot(DRAW_SPHERE)[0], 90, 90, 20);
    // The count covers the latest draw only; the cylinder drawn first no longer shows.
    EXPECT_EQ(0u, count(DRAW_CYLINDER));
}

TEST_F(SolidRenderTest, ZoomedInsideASolidStillDrawsIt)
{
    FigObject* cylinder = obj_create_cylinder_cc_nb(list, circle_at(0, 0, 2), number(1));
    FigObject* sphere = obj_create_sphere_pt_nb(list, pt(10, 0), number(4));
    // Both radii are 2. The sphere is drawn 0.9 from its centre but not at 1.5, although that is
    // still inside its outline.
    const struct {
        const char* what;
        FigObject* solid;
        double x, y;
        int32_t slot;
        size_t calls;
    } cases[] = {
        {"over the cylinder's base", cylinder, 1.2, 0.5, DRAW_CYLINDER, 1},
        {"beside the cylinder", cylinder, 2.5, 0.0, DRAW_CYLINDER, 0},
        {"within half the sphere's radius", sphere, 10.9, 0.0, DRAW_SPHERE, 1},
        {"farther out on the sphere", sphere, 11.5, 0.0, DRAW_SPHERE, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The window is 0.1 wide, too small to contain any outline, and must be set before
        // drawing.
        set_area(c.x - 0.05, c.y - 0.05, c.x + 0.05, c.y + 0.05);
        draw(c.solid);
        EXPECT_EQ(c.calls, count(c.slot));
    }
}
