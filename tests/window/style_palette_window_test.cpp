// The style palette on a player's page that offers it: the pointer on the
// status bar's palette frame brings it, a colour recolours the selection or
// arms the colouring tool, and leaving hands the bottom back.
#include <QStatusBar>
#include <QToolButton>

#include <cstring>

#include "document/vkd_doc.h"
#include "kernel/constructors.h"
#include "kernel/history.h"
#include "kernel/polygon_constructors.h"
#include "kernel/style_access.h"
#include "main_window_fixture.h"
#include "ui/panels/style_palette.h"

namespace {

class StylePaletteWindowTest : public MainWindowFixture {
protected:
    // A player's window on a page that offers the palette, the palette
    // brought up by the pointer entering its frame.
    StylePalette* openPalette()
    {
        MainWindow* window = openWindow();
        EXPECT_EQ(page_set_style_palette(core(), 1), 1);
        window->document()->setProfile(3);
        QCoreApplication::processEvents();
        QWidget* frame = window->findChild<QWidget*>(QStringLiteral("stylePaletteFrame"));
        EXPECT_TRUE(frame && frame->isVisible());
        if (frame) {
            QEvent enter(QEvent::Enter);
            QCoreApplication::sendEvent(frame, &enter);
        }
        auto* palette = window->findChild<StylePalette*>();
        EXPECT_TRUE(palette && palette->isVisible());
        EXPECT_TRUE(window->statusBar()->isHidden());
        return palette;
    }

    QToolButton* button(const char* name) const
    {
        auto* b = m_window->findChild<StylePalette*>()->findChild<QToolButton*>(QLatin1String(name));
        EXPECT_NE(b, nullptr) << name;
        return b;
    }

    void select(std::initializer_list<FigObject*> objects)
    {
        fig_select_all(figure(), 0, 0);
        for (FigObject* obj : objects)
            fig_select_object(figure(), obj, 1);
    }

    int undoDepth() const
    {
        int depth = 0;
        for (const HistoryNode* node = core()->undo_history->undo; node; node = node->next)
            ++depth;
        return depth;
    }
};

TEST_F(StylePaletteWindowTest, OneClickRecoloursTheSelectionAndLeavingHandsTheBottomBack)
{
    StylePalette* palette = openPalette();
    ASSERT_NE(palette, nullptr);
    FigObject* corners[3] = {enter(obj_create_freepoint(figure()->objects, 0, 0)),
        enter(obj_create_freepoint(figure()->objects, 3, 0)), enter(obj_create_freepoint(figure()->objects, 0, 3))};
    FigObject* polygon = enter(obj_create_polygon(figure()->objects, 3, corners));
    select({polygon, corners[0]});
    QTest::mouseClick(button("colorButton01"), Qt::LeftButton);
    ObjectStyle style = {};
    obj_get_style(polygon, &style);
    EXPECT_EQ(style.filled, 1);
    EXPECT_DOUBLE_EQ(style.fillcolor[0], 1.0);
    EXPECT_DOUBLE_EQ(style.fillcolor[1], 0.0);
    EXPECT_DOUBLE_EQ(style.fillcolor[3], 1.0);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(palette, &leave);
    EXPECT_FALSE(palette->isVisible());
    EXPECT_TRUE(m_window->statusBar()->isVisible());
}

// Nothing selected: a colour arms the colouring tool and shows its button
// checked; a tool colour outside the twelve checks none.
TEST_F(StylePaletteWindowTest, WithNothingSelectedAColourArmsTheColouringTool)
{
    StylePalette* palette = openPalette();
    ASSERT_NE(palette, nullptr);
    select({});
    QTest::mouseClick(button("colorButton04"), Qt::LeftButton);
    ToolSettings settings;
    std::memset(&settings, 0, sizeof settings);
    EXPECT_EQ(doc_get_tool(core(), &settings), 36);
    EXPECT_DOUBLE_EQ(settings.color[2], 1.0);
    EXPECT_TRUE(button("colorButton04")->isChecked());
    for (const char* other : {"colorButton00", "colorButton05", "pointerButton", "eraseButton", "hideButton"})
        EXPECT_FALSE(button(other)->isChecked()) << other;

    std::memset(&settings, 0, sizeof settings);
    settings.color[0] = 0.5;
    settings.color[3] = 1.0;
    settings.color_flags[0] = settings.color_flags[1] = 1;
    doc_select_tool(core(), 36, -1, &settings);
    palette->updateButtons();
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(button(QStringLiteral("colorButton%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1().constData())
                         ->isChecked());

    QTest::mouseClick(button("eraseButton"), Qt::LeftButton);
    EXPECT_EQ(doc_get_tool(core(), nullptr), 4);
    EXPECT_TRUE(button("eraseButton")->isChecked());
    QTest::mouseClick(button("pointerButton"), Qt::LeftButton);
    EXPECT_EQ(doc_get_tool(core(), nullptr), 1);
    EXPECT_FALSE(button("eraseButton")->isChecked());
    EXPECT_TRUE(button("pointerButton")->isChecked());
}

// Points and lines have no fill colour: one empty bracket, no step; a
// polygon among them takes the colour in one step (in the creator's
// profile, where every change is an undo step).
TEST_F(StylePaletteWindowTest, ASelectionWithoutFillColoursRecordsNoStep)
{
    openWindow();
    StylePalette palette(m_window->document(), m_window.get());
    FigObject* a = enter(obj_create_freepoint(figure()->objects, 0, 0));
    FigObject* b = enter(obj_create_freepoint(figure()->objects, 2, 2));
    FigObject* c = enter(obj_create_freepoint(figure()->objects, 0, 2));
    FigObject* line = enter(obj_create_segment(figure()->objects, a, b));
    select({a, b, line});
    const int before = undoDepth();
    palette.color02clicked();
    EXPECT_EQ(undoDepth(), before);
    EXPECT_EQ(doc_modification_open(core()), 0);

    FigObject* corners[3] = {a, b, c};
    FigObject* polygon = enter(obj_create_polygon(figure()->objects, 3, corners));
    select({a, line, polygon});
    palette.color02clicked();
    EXPECT_EQ(undoDepth(), before + 1);
    ObjectStyle style = {};
    obj_get_style(polygon, &style);
    EXPECT_DOUBLE_EQ(style.fillcolor[0], 244 / 255.0);
}

} // namespace
