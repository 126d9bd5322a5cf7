// The colour picker's pipette on a real display: it takes the colour of a
// known window under the pointer, and after the pick the menu stays open
// until the pointer has come back and left again.
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <QWidgetAction>

#include "../app/app_fixture.h"
#include "ui/panels/palette.h"

namespace {

using PalettePipetteTest = AppFixture;

void sendMouse(QWidget* to, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons)
{
    const QPointF local = to->mapFromGlobal(global);
    QMouseEvent event(type, local, local, global, type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
        Qt::NoModifier);
    QApplication::sendEvent(to, &event);
}

TEST_F(PalettePipetteTest, ThePipettePicksAKnownWindowsColourAndTheMenuWaitsForThePointer)
{
    start();
    const QColor known(12, 200, 34);
    QWidget target;
    target.setWindowFlags(Qt::FramelessWindowHint);
    QPalette p = target.palette();
    p.setColor(QPalette::Window, known);
    target.setPalette(p);
    target.setAutoFillBackground(true);
    target.setGeometry(600, 400, 120, 120);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    QTest::qWait(200);

    QMenu menu;
    auto* palette = new Palette(&menu);
    auto* action = new QWidgetAction(&menu);
    action->setDefaultWidget(palette);
    menu.addAction(action);
    palette->setMenu(&menu);
    palette->setColor(QColor(0, 0, 0, 90));
    menu.popup(QPoint(0, 0));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    QLabel* pipette = palette->findChild<QLabel*>(QStringLiteral("pipetteLabel"));
    ASSERT_NE(pipette, nullptr);
    const QPoint onPipette = palette->mapToGlobal(pipette->geometry().center());
    sendMouse(palette, QEvent::MouseButtonPress, onPipette, Qt::LeftButton);
    const QPoint onTarget = target.mapToGlobal(QPoint(60, 60));
    sendMouse(palette, QEvent::MouseMove, onTarget, Qt::LeftButton);
    EXPECT_EQ(palette->color().rgb(), known.rgb());
    EXPECT_EQ(palette->color().alpha(), 90) << "a pick keeps the alpha";
    sendMouse(palette, QEvent::MouseButtonRelease, onTarget, Qt::NoButton);

    // Left after the pick: the menu waits.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(palette, &leave);
    QTest::qWait(700);
    EXPECT_TRUE(menu.isVisible());

    // Back inside, then out again: it closes.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(palette, &enter);
    sendMouse(palette, QEvent::MouseMove, onPipette, Qt::NoButton);
    QApplication::sendEvent(palette, &leave);
    QTest::qWait(700);
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
