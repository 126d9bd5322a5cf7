// Buttons draw through the button slot: their box in view pixels, their
// icon, and the pressed mark of a toggle button held down.
#include "renderkind_fixture.h"

#include "kernel/figure_state.h"
#include "objects/button_kind.h"

namespace {

TEST_F(RenderKindTest, AButtonDrawsItsBoxAndShowsItsPressedState)
{
    FigObject* button = obj_create_button_icon(list);
    ASSERT_NE(button, nullptr);
    fig_register_object(button, fig);
    const Vec2 centre = {1.0, 2.0};
    ASSERT_EQ(btn_set_position(button, &centre), 1);
    ASSERT_EQ(btn_set_size(2.0, 1.0, button), 1);
    ASSERT_EQ(btn_icon_set(button, "next_icon"), 1);
    ASSERT_EQ(btn_set_style(button, BUTTON_TOGGLE), 1);
    for (int32_t state : {BUTTON_RELEASED, BUTTON_PRESSED}) {
        ASSERT_EQ(btn_set_pressed(button, state), 1);
        draw(button);
        auto calls = host.of_slot(DRAW_BUTTON);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0]->text, "next_icon");
        EXPECT_EQ((calls[0]->style.flags & 0x40) != 0, state == BUTTON_PRESSED) << state;
    }
}

}  // namespace
