// A construction tool used as a new user would: chosen through the
// document by name, then moves and clicks on the view's own window build two
// points and a segment, with the tool's hint in English beside the pointer;
// the frame shows the segment and one undo takes the construction back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QTest>

#include "window_wait.h"
#include "main_window_fixture.h"
#include "document/app_context.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/hint_format.h"
#include "document/tool_table.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/screen.h"
#include "tools/tool_family_table.h"
#include "tools/tool_record.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

class ConstructionToolsWindowTest : public MainWindowFixture {
protected:
    // The objects no tool holds that answer the test.
    std::vector<FigObject*> permanent(bool (*fits)(const FigObject*))
    {
        std::vector<FigObject*> found;
        for (FigObject* obj = figure()->objects->first; obj; obj = obj->next)
            if (!tool_object_is_provisional(obj) && fits(obj))
                found.push_back(obj);
        return found;
    }
    std::string catalogue(const char* key)
    {
        const char* text = res_get_string(core()->resources, key);
        return text ? text : "";
    }
};

bool isFreePoint(const FigObject* obj)
{
    return obj_is_free_point(obj);
}

bool isSegment(const FigObject* obj)
{
    return tool_is(obj, TT_SEGMENT);
}

TEST_F(ConstructionToolsWindowTest, TheSegmentToolBuildsTwoPointsAndASegmentInOneUndoStep)
{
    MainWindow* window = openWindow();
    GraphicView* view = window->view();
    doc_clear_history(core());
    window->document()->selectTool(QStringLiteral("segment_tool"), false);
    ASSERT_EQ(doc_get_tool(core(), nullptr), tool_id_from_name("segment_tool"));

    const Vec2 from = {-3.0, -1.0}, to = {2.0, 1.5};
    move(widgetPixel({0.0, 2.0}));
    move(widgetPixel(from));
    ASSERT_NE(figure()->hint, nullptr) << "a hint beside the pointer over empty space";
    const char* shown = hint_format(figure()->hint, core());
    ASSERT_NE(shown, nullptr);
    std::string expected = catalogue("line_segment_by_x");
    const size_t mark = expected.find("${0}");
    ASSERT_NE(mark, std::string::npos);
    expected.replace(mark, 4, catalogue("a_new_point"));
    EXPECT_EQ(std::string(shown), expected);
    EXPECT_EQ(std::string(shown), "Segment from a new point");

    click(widgetPixel(from));
    EXPECT_TRUE(permanent(isSegment).empty()) << "one point picked, nothing built yet";
    click(widgetPixel(to));
    ASSERT_EQ(permanent(isFreePoint).size(), 2u);
    ASSERT_EQ(permanent(isSegment).size(), 1u);
    Vec2 a = {}, b = {};
    ASSERT_EQ(obj_get_line_points(permanent(isSegment)[0], &a, &b), 1);
    EXPECT_NEAR(a.x, from.x, 0.05);
    EXPECT_NEAR(a.y, from.y, 0.05);
    EXPECT_NEAR(b.x, to.x, 0.05);
    EXPECT_NEAR(b.y, to.y, 0.05);

    // Away from the segment, so that no preview covers it.
    move(widgetPixel({3.5, -2.5}));
    view->updateGL();
    const QImage frame = view->grabFrameBuffer();
    const QPoint page = widgetPixel({0.0, -2.0});
    if (qEnvironmentVariableIsSet("VKD_SAVE_FRAMES"))
        frame.save(QStringLiteral("/tmp/segment_frame.png"));
    // A line of one pixel lands within a pixel of where the page maps it.
    auto drawnNear = [&](QPoint at) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (frame.pixel(at + QPoint(dx, dy)) != frame.pixel(page))
                    return true;
        return false;
    };
    for (double t : {0.3, 0.5, 0.7}) {
        const QPoint on = widgetPixel({from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)});
        EXPECT_TRUE(drawnNear(on)) << "the segment drawn at " << t;
    }
    EXPECT_FALSE(drawnNear(widgetPixel({0.0, 1.0}))) << "and not beside it";

    ASSERT_EQ(doc_can_undo(core()), 1);
    ASSERT_EQ(doc_undo(core()), 1);
    EXPECT_TRUE(permanent(isSegment).empty());
    EXPECT_TRUE(permanent(isFreePoint).empty()) << "one undo takes back the whole construction";
    EXPECT_EQ(doc_can_undo(core()), 0);
}

}  // namespace
