// Buttons in the figure text: the creation record (centre, scale, icon) and
// the attributes of their script, firing style and icon background, read
// and written again.
#include "figtext_fixture.h"

#include <string>

#include "kernel/figure.h"
#include "kernel/util.h"
#include "objects/button_kind.h"

namespace {

const std::string kOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
const std::string kClose = "</rn_figure>";

struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

std::string script_of(FigObject* b)
{
    char* text = nullptr;
    obj_get_button_script(b, &text);
    std::string out = text ? text : "(none)";
    mem_free(text);
    return out;
}

TEST(ButtonRecords, ReadAndWrittenAgain)
{
    const std::string records =
        "k39(1,0.5,-1,1.5,\"next_icon\");"
        "kat(1,a08a=\"onClick(goto_page(next);select_tool(point_tool))\",a19=\"toggle_button|pushed\",a20=\"1\");"
        "k39(2,1,1,2,3,\"old_box\");kat(2,a19=\"auto_up_toggle_button\");";
    FigureHolder h;
    ASSERT_EQ(read_into(h.fig, kOpen + records + kClose), 1);
    ASSERT_EQ(object_count(h.fig), 2);
    FigObject* first = h.fig->objects->first;
    FigObject* second = first->next;
    const ButtonData* a = obj_button_data(first);
    const ButtonData* b = obj_button_data(second);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->x, 0.5);
    EXPECT_EQ(a->y, -1.0);
    EXPECT_EQ(a->scale, 1.5);
    EXPECT_STREQ(a->icon, "next_icon");
    EXPECT_EQ(a->style, BUTTON_TOGGLE);
    EXPECT_EQ(a->pressed, BUTTON_PRESSED);
    EXPECT_EQ(obj_get_button_option(first), 1);
    EXPECT_EQ(script_of(first), "onClick(goto_page(next);select_tool(point_tool))");
    // The older form gives the box by its corner and size: the centre is
    // the box's, the size stays the default one.
    EXPECT_EQ(b->x, 2.0);
    EXPECT_EQ(b->y, 2.5);
    EXPECT_EQ(b->scale, 1.0);
    EXPECT_EQ(b->style, BUTTON_PUSH);
    EXPECT_EQ(b->pressed, BUTTON_RELEASED);

    // Written and read again, the buttons come back the same.
    std::string written = figure_text(h.fig, 1);
    FigureHolder again;
    ASSERT_EQ(read_into(again.fig, written), 1);
    EXPECT_EQ(figure_text(again.fig, 1), written);
    const ButtonData* c = obj_button_data(again.fig->objects->first);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->style, BUTTON_TOGGLE);
    EXPECT_EQ(c->pressed, BUTTON_PRESSED);
    EXPECT_EQ(script_of(again.fig->objects->first), "onClick(goto_page(next);select_tool(point_tool))");
}

TEST(ButtonRecords, MacroButtonsNeedTheirMacro)
{
    FigureHolder h;
    EXPECT_NE(read_into(h.fig, kOpen + "k00(1,0,0);k39b(2,1,0,0,1,\"m\");" + kClose), 1)
        << "a point is no macro";
}

}  // namespace
