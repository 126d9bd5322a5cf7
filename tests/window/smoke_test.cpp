// A window on the virtual display: the application starts, shows its first
// window and closes it.
#include <gtest/gtest.h>

#include "../app/app_fixture.h"
#include "ui/window/main_window.h"

namespace {

class WindowSmokeTest : public AppFixture {};

TEST_F(WindowSmokeTest, FirstWindowShowsAndCloses)
{
    Application& app = start();
    ASSERT_TRUE(app.createMainWindow(app.windowOptions(), document("a.vkdc")));
    ASSERT_EQ(app.windows().size(), 1);
    MainWindow* window = app.windows().first();
    window->show();
    app.processEvents();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->close());
}

} // namespace
