// The shipped images the page view draws by itself: the standard skin's
// answer marks, button faces and dispenser mark, and the bundled glow
// kernel and model placeholder.
#include <QDomDocument>
#include <QPainter>
#include <QSvgRenderer>

#include "app_fixture.h"

namespace {

using SkinObjects = AppFixture;

// Each mark loads at the texture size the view asks for and at its natural
// size, and a checked mark is not its unchecked sibling.
TEST_F(SkinObjects, EveryObjectImageLoadsAtTheSizeAsked)
{
    Application& app = start();
    for (const char* name : { "objects/mcq_box_checked", "objects/mcq_box", "objects/mcq_radio_checked",
             "objects/mcq_radio", "objects/button", "objects/button_pushed", "objects/dispenser_hint" }) {
        SCOPED_TRACE(name);
        const QImage sized = app.image(QLatin1String(name), QSize(32, 32));
        ASSERT_FALSE(sized.isNull());
        EXPECT_EQ(sized.size(), QSize(32, 32));
        EXPECT_GT(qAlpha(sized.pixel(16, 16)), 0);
        EXPECT_FALSE(app.image(QLatin1String(name)).isNull());
    }
    EXPECT_NE(app.image(QStringLiteral("objects/mcq_box_checked"), QSize(32, 32)),
        app.image(QStringLiteral("objects/mcq_box"), QSize(32, 32)));
    EXPECT_NE(app.image(QStringLiteral("objects/mcq_radio_checked"), QSize(32, 32)),
        app.image(QStringLiteral("objects/mcq_radio"), QSize(32, 32)));
}

// A skin that tints the faces recolours the first rect and dims the second
// stop: the first rect must be the visible face, and the stops must exist.
TEST_F(SkinObjects, TheButtonFaceIsItsFirstRectAndHasTwoStops)
{
    Application& app = start();
    QDomDocument face = app.xmlDocument(QStringLiteral("objects/button"));
    ASSERT_FALSE(face.isNull());
    EXPECT_EQ(face.elementsByTagName(QStringLiteral("stop")).size(), 2);
    QDomElement rect = face.elementsByTagName(QStringLiteral("rect")).item(0).toElement();
    ASSERT_FALSE(rect.isNull());

    rect.setAttribute(QStringLiteral("fill"), QStringLiteral("#ff0000"));
    rect.setAttribute(QStringLiteral("opacity"), QStringLiteral("1"));
    QSvgRenderer renderer(face.toByteArray());
    ASSERT_TRUE(renderer.isValid());
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    const QRgb middle = image.pixel(32, 48);
    EXPECT_EQ(qAlpha(middle), 255);
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 60);
}

// The glow darkens by one minus the kernel's red channel: black in the
// middle, near white at the rim.
TEST_F(SkinObjects, TheGlowKernelIsDarkestInTheMiddle)
{
    start();
    const QImage kernel(QStringLiteral(":/resources/bitmaps/tooltip_blur.png"));
    ASSERT_EQ(kernel.size(), QSize(15, 15));
    QPoint darkest(0, 0);
    int ties = 0;
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 15; ++x) {
            const int red = qRed(kernel.pixel(x, y));
            ties = red == qRed(kernel.pixel(darkest)) ? ties + 1 : ties;
            if (red < qRed(kernel.pixel(darkest))) {
                darkest = QPoint(x, y);
                ties = 1;
            }
        }
    EXPECT_EQ(darkest, QPoint(7, 7));
    EXPECT_EQ(ties, 1);
    EXPECT_EQ(qRed(kernel.pixel(7, 7)), 0);
    EXPECT_GT(qRed(kernel.pixel(0, 0)), 240);
    EXPECT_FALSE(QImage(QStringLiteral(":/resources/bitmaps/3ds.png")).isNull());
}

} // namespace
