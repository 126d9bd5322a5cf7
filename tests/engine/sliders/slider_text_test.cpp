// A text that refers to a slider shows its value with 7 decimals, and
// follows the thumb.
#include <gtest/gtest.h>

#include <string>

#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/slider_kind.h"
#include "objects/text_kind.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"
#include "support/fixed_text_host.h"

namespace {

// Gives each test a figure wired to a fixed text host and renders a text object to a string. The
// test ties a slider to a text through a reference, checks the digits shown, then drags the thumb,
// marks the slider changed and reads the text again. The host is initialised before the figure
// points at it, and the figure is freed while the host still exists.
class SliderText : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixed_text_host_init(&host);
        fig = fig_new();
        fig->text_host = &host.host;
    }
    void TearDown() override { fig_free(&fig); }
    std::string shown(FigObject* text)
    {
        char* out = nullptr;
        txt_get_text(fig, &out, text, 0);
        std::string s = out ? out : "(null)";
        mem_free(out);
        return s;
    }

    FixedTextHost host;
    Figure* fig = nullptr;
};

TEST_F(SliderText, ATextShowsASlidersValueWithSevenDecimals)
{
    FigObject* slider = obj_create_freeslider(fig->objects);
    ASSERT_EQ(obj_set_slider_constraint(slider, 0), 1);
    ASSERT_EQ(obj_set_slider_value(slider, 1.0 / 3.0), 1);
    FigObject* text = obj_create_freetext(fig->objects);
    ASSERT_EQ(obj_set_text_content(text, "s=<REF ref=\"1\">-</REF>"), 1);
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(slider, text, &slot), REF_ADDED);
    int32_t decimals = -1;
    ASSERT_EQ(txt_reference_decimals(&decimals, slider), 1);
    EXPECT_EQ(decimals, 7);
    EXPECT_EQ(shown(text), "s=0.3333333");

    // Three quarters along the track, which starts at the origin.
    const Vec2 along = {5.0 * 0.75, -0.175};
    // 5.0 * 0.75 puts the pointer at x = 3.75; the 2.5 expected below is what a range from -5 to 5
    // gives, -5 + 0.75 * 10.
    ASSERT_EQ(slider_drag_to(slider, &along), 1);
    obj_mark_changed(slider);
    EXPECT_EQ(shown(text), "s=2.5") << "no trailing zeros";
}

}  // namespace
