// The tab-shaped button: its size and shape follow the picture of its
// state, and every button release over it counts as one press.
#include <gtest/gtest.h>

#include <QBitmap>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include "../app/app_fixture.h"
#include "ui/actions/tab_button.h"

namespace {

// A picture of that size whose left half alone is opaque.
QPixmap halfOpaque(const QSize& size)
{
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return picture;
}

class TabButtonTest : public AppFixture {};

TEST_F(TabButtonTest, SizeAndShapeFollowTheStatesPicture)
{
    start();
    QIcon icon;
    icon.addPixmap(halfOpaque(QSize(12, 40)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(halfOpaque(QSize(20, 60)), QIcon::Normal, QIcon::On);
    TabButton tab(nullptr, icon);
    EXPECT_FALSE(tab.isActive());
    EXPECT_EQ(tab.sizeHint(), QSize(12, 40));
    EXPECT_EQ(tab.minimumSize(), QSize(12, 40));
    EXPECT_EQ(tab.maximumSize(), QSize(12, 40));
    EXPECT_EQ(tab.mask().boundingRect(), QRect(0, 0, 6, 40));

    tab.setActive(true);
    EXPECT_TRUE(tab.isActive());
    EXPECT_EQ(tab.sizeHint(), QSize(20, 60));
    EXPECT_EQ(tab.maximumSize(), QSize(20, 60));
    EXPECT_EQ(tab.mask().boundingRect(), QRect(0, 0, 10, 60));

    // Without pictures the tab has no size at all.
    TabButton empty(nullptr, QIcon());
    EXPECT_EQ(empty.sizeHint(), QSize(0, 0));
    EXPECT_EQ(empty.maximumSize(), QSize(0, 0));
}

TEST_F(TabButtonTest, EveryButtonReleaseIsOnePress)
{
    start();
    QIcon icon;
    icon.addPixmap(halfOpaque(QSize(12, 40)), QIcon::Normal, QIcon::Off);
    TabButton tab(nullptr, icon);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    QSignalSpy pressed(&tab, &TabButton::buttonPressed);
    for (Qt::MouseButton button : { Qt::LeftButton, Qt::RightButton, Qt::MiddleButton }) {
        QTest::mousePress(&tab, button, Qt::NoModifier, QPoint(2, 20));
        EXPECT_TRUE(pressed.isEmpty());
        QTest::mouseRelease(&tab, button, Qt::NoModifier, QPoint(2, 20));
        EXPECT_EQ(pressed.size(), 1) << button;
        pressed.clear();
    }
}

} // namespace
