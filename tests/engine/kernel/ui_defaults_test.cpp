// The process's button metrics and default choice text.

#include <gtest/gtest.h>

#include "kernel/ui_defaults.h"

namespace {

TEST(UiDefaults, HoldTheInitialValuesAndGoBackToThem)
{
    // Fetched once and read after every later call, so the setter and init must change this same
    // object in place.
    UiDefaults* d = ui_defaults();
    ASSERT_NE(d, nullptr);
    // These values differ from the initial 1.0 and 0.0, so a reset that skipped one would fail
    // below.
    d->button_width = 3.0;
    d->margin = 0.1;
    d->space_left = 4.0;
    ASSERT_EQ(ui_defaults_set_choice_text("Choice"), 1);
    EXPECT_STREQ(d->choice_text, "Choice");

    EXPECT_EQ(ui_defaults_init(), 1);
    EXPECT_EQ(d->button_width, 1.0);
    EXPECT_EQ(d->button_height, 1.0);
    for (double v : {d->offset_x, d->offset_y, d->space_top, d->space_bottom, d->space_left, d->space_right, d->margin})
        EXPECT_EQ(v, 0.0);
    EXPECT_EQ(d->choice_text, nullptr);

    // The text is a copy; null clears it.
    char text[] = "Mine";
    ASSERT_EQ(ui_defaults_set_choice_text(text), 1);
    // Had the setter kept the caller's pointer, choice_text would now read "Xine".
    text[0] = 'X';
    EXPECT_STREQ(d->choice_text, "Mine");
    EXPECT_EQ(ui_defaults_set_choice_text(nullptr), 1);
    EXPECT_EQ(d->choice_text, nullptr);
}

}  // namespace
