// Hovering labels under the pointer tool: the hint says which axis text or
// which equation label lies under the pointer.

#include <initializer_list>

#include "engine/labels/label_fixture.h"
#include "kernel/constructors.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/grid.h"
#include "kernel/number_constructors.h"

namespace {

// Builds one figure with three labels that show numbers of a point, a line and a circle, and with
// two texts of an axis, then moves the pointer to the centre of each and compares both kinds in
// the figure's hint. value_label() makes the label first and then binds the numbers to its slots.
// The figure is settled once, after the texts have their content and size, because hover() finds
// its target from the text's current position and the fixed box size.
class LabelHover : public LabelDocument {
protected:
    // A label of the object that references the numbers, slot by slot.
    FigObject* value_label(FigObject* on, std::initializer_list<FigObject*> numbers, Vec2 corner)
    {
        FigObject* text = label({on}, corner);
        int32_t slot = 1;
        for (FigObject* n : numbers) {
            int32_t s = slot++;
            // Slots count from 1 in the order of the list. The call takes a pointer to the slot,
            // so it gets the copy s and the counter stays out of its reach. The numbers arrive as
            // bare results of their constructors and are placed here.
            EXPECT_EQ(obj_add_reference(place(n), text, &s), REF_ADDED);
        }
        return text;
    }
    HoverHint hover(FigObject* text)
    {
        const Pixel at = pixel_of(centre_of(text));
        doc_pointer_move(doc.get(), 0, 0, at.x, at.y);
        // With no hint the answer is an empty one. Every case below expects -1 in one of its two
        // fields, so a zeroed hint cannot pass for a right answer.
        return fig->hint ? *fig->hint : HoverHint{};
    }
};

TEST_F(LabelHover, TheHintNamesEquationLabelsAndAxisTexts)
{
    FigObject* a = point(-6, -5);
    FigObject* b = point(-4, -4);
    FigObject* line = place(obj_create_line2pts(fig->objects, a, b));
    FigObject* centre = point(6, -5);
    FigObject* circle = place(obj_create_circle2pts(fig->objects, centre, point(7, -5)));
    // The elements of a braced list are evaluated from left to right, so x is created first and
    // goes to slot 1, y to slot 2.
    FigObject* coordinates = value_label(
        a, {obj_create_nb_xcoord(fig->objects, a), obj_create_nb_ycoord(fig->objects, a)}, Vec2{-6.5, -5.8});
    FigObject* equation = value_label(
        line, {obj_create_nb_aparam_line(fig->objects, line), obj_create_nb_bparam_line(fig->objects, line)},
        Vec2{-3.5, -3.2});
    FigObject* circle_equation = value_label(circle,
                                             {obj_create_nb_aparam_circle(fig->objects, circle),
                                              obj_create_nb_bparam_circle(fig->objects, circle),
                                              obj_create_nb_cparam_circle(fig->objects, circle)},
                                             Vec2{7.2, -4.6});
    FigObject* cs = place(obj_create_coordsystem_1pt(fig->objects, point(0, 0)));
    FigObject* grid = place(obj_create_grid(fig->objects, cs));
    const Vec2 corner{-3, 3};
    ASSERT_EQ(obj_set_grid_position(grid, &corner), 1);
    ASSERT_EQ(obj_set_grid_size(grid, 6, 5, 0), 1);
    FigObject* axis = place(obj_create_axis(fig->objects, cs, 0));
    FigObject* scale = place(obj_create_axistext(fig->objects, axis, grid, 10));
    FigObject* name = place(obj_create_axistext(fig->objects, axis, grid, 1));
    for (FigObject* t : {scale, name}) {
        ASSERT_EQ(obj_set_text_content(t, "x"), 1);
        ASSERT_EQ(obj_set_text_size(t, kWidth, kHeight), 1);
    }
    settle();

    // A value of -1 means the hint is not of that sort. The axis kinds are not the role numbers
    // given to the constructor: role 10 is expected as 2 and role 1 as 0.
    struct Case {
        const char* name;
        FigObject* text;
        int32_t axis_text, equation;
    } const cases[] = {
        {"coordinates", coordinates, -1, 0}, {"line equation", equation, -1, 1},
        {"circle equation", circle_equation, -1, 2}, {"scale", scale, 2, -1},
        {"axis name", name, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HoverHint hint = hover(c.text);
        EXPECT_EQ(hint.axisTextKind, c.axis_text);
        EXPECT_EQ(hint.equationKind, c.equation);
    }
}

}  // namespace
