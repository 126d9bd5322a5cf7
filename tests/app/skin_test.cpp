// Skins, images, icons, cursors and fonts, and the check that every image
// and cursor the program asks for by a literal name is shipped.
#include <QBitmap>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFontDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QTest>
#include <QtEndian>

#include "app_fixture.h"
#include "ui/window/resource_store.h"
#include "document/app_context.h"
#include "formats/res_catalog.h"
#include "kernel/ui_defaults.h"
#include "ui/window/image_operations.h"
#include "render/gl_camera.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"

namespace {

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// An SVG drawing of the given natural size, one opaque red rectangle.
QByteArray svgOf(int width, int height)
{
    return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\">"
                          "<rect width=\"%1\" height=\"%2\" fill=\"#ff0000\"/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

class Skin : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ui_defaults_init();
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        ui_defaults_init();
    }
    // Writes an image file of a skin below the fixture's resources.
    void skinFile(const QString& skin, const QString& file, const QByteArray& bytes)
    {
        write(QStringLiteral("res/skins/") + skin + QLatin1Char('/') + file, bytes);
    }
    // Starts with the installation file choosing skin.
    Application& startWithSkin(const QString& skin)
    {
        write(QStringLiteral("res/default_settings.ini"), "skin=" + skin.toUtf8() + "\n");
        return start();
    }
};

// A name the chosen skin lacks comes from "standard", unless the caller
// named the skin; without a skins folder nothing is found.
TEST_F(Skin, ImagesFallBackToTheStandardSkinOnlyWhenNoSkinIsNamed)
{
    skinFile("standard", "objects/only_standard.png", pngOf(filled(3, 3, qRgb(0, 0, 255))));
    skinFile("standard", "objects/both.png", pngOf(filled(4, 4, qRgb(0, 0, 255))));
    skinFile("other", "objects/both.png", pngOf(filled(5, 5, qRgb(0, 255, 0))));
    Application& app = startWithSkin(QStringLiteral("other"));

    const struct {
        const char* name;
        const char* skin; // null: the configured one
        int size;         // 0: a null image
    } cases[] = {
        { "objects/only_standard", nullptr, 3 },
        { "objects/only_standard", "other", 0 },
        { "objects/only_standard", "standard", 3 },
        { "objects/both", nullptr, 5 },
        { "objects/both", "standard", 4 },
        { "objects/absent", nullptr, 0 },
        { "objects/both", "missing-skin", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " in " + (c.skin ? c.skin : "(configured)"));
        const QString skin = c.skin ? QString::fromLatin1(c.skin) : QString();
        const QImage image = app.image(QLatin1String(c.name), QSize(), skin);
        EXPECT_EQ(image.isNull(), c.size == 0);
        if (c.size) {
            EXPECT_EQ(image.width(), c.size);
        }
    }

    QDir(resources() + QStringLiteral("skins")).removeRecursively();
    EXPECT_TRUE(app.skinFiles(QStringLiteral("objects/both")).isEmpty());
}

// States come from the file names; an SVG is drawn at the size asked and,
// named after the bitmap of the same state, replaces it.
TEST_F(Skin, ImagesByStateRenderSvgAtTheSizeAsked)
{
    skinFile("standard", "btn.png", pngOf(filled(10, 10, qRgb(0, 0, 255))));
    skinFile("standard", "btn.svg", svgOf(100, 50));
    skinFile("standard", "btn_hovered.png", pngOf(filled(11, 11, qRgb(0, 255, 0))));
    Application& app = start();

    const QMap<QString, QImage> images = app.skinImages(QStringLiteral("btn"), QSize(40, 0));
    EXPECT_EQ(images.keys(), (QStringList { QString(), QStringLiteral("hovered") }));
    EXPECT_EQ(images.value(QString()).size(), QSize(40, 20));
    EXPECT_EQ(images.value(QStringLiteral("hovered")).size(), QSize(11, 11));
    EXPECT_EQ(app.image(QStringLiteral("btn")).size(), QSize(100, 50));
}

// What is read from a skin folder is kept between look-ups, yet a file
// added, rewritten or removed since is seen at the next one, whether it
// changed at once or after the system's clock for files moved on.
TEST_F(Skin, ImagesFollowTheirFilesChangingBetweenLookUps)
{
    skinFile("standard", "objects/face.png", pngOf(filled(3, 3, qRgb(0, 0, 255))));
    Application& app = start();
    const QString face = QStringLiteral("objects/face");
    for (bool wait : { false, true }) {
        SCOPED_TRACE(wait ? "after the clock moved" : "at once");
        const auto pause = [&] {
            if (wait)
                QTest::qWait(30);
        };
        skinFile("standard", "objects/face.png", pngOf(filled(3, 3, qRgb(0, 0, 255))));
        pause();
        ASSERT_EQ(app.image(face).width(), 3);
        EXPECT_EQ(app.skinImages(face).keys(), QStringList { QString() });
        pause();
        skinFile("standard", "objects/face_hovered.png", pngOf(filled(4, 4, qRgb(0, 255, 0))));
        EXPECT_EQ(app.skinImages(face).keys(), (QStringList { QString(), QStringLiteral("hovered") }));
        pause();
        skinFile("standard", "objects/face.png", pngOf(filled(6, 6, qRgb(0, 0, 255))));
        EXPECT_EQ(app.image(face).width(), 6);
        pause();
        ASSERT_TRUE(QFile::remove(resources() + QStringLiteral("skins/standard/objects/face_hovered.png")));
        ASSERT_TRUE(QFile::remove(resources() + QStringLiteral("skins/standard/objects/face.png")));
        EXPECT_TRUE(app.image(face).isNull());
        EXPECT_TRUE(app.skinImages(face).isEmpty());
    }
}

// A file rewritten with as many bytes while the system's clock for files
// still shows its time keeps the very stamp it had when it was read: such a
// reading is not trusted, and the next look-up shows the new picture. The
// file's time is set ahead of the clock here so that the case does not
// hang on the clock's step.
TEST_F(Skin, AFileRewrittenUnderTheSameStampIsReadAgain)
{
    const QByteArray blue = pngOf(filled(3, 3, qRgb(0, 0, 255)));
    const QByteArray red = pngOf(filled(3, 3, qRgb(255, 0, 0)));
    ASSERT_EQ(blue.size(), red.size());
    const QString face = QStringLiteral("objects/face");
    const QString path = resources() + QStringLiteral("skins/standard/objects/face.png");
    const QDateTime ahead = QDateTime::currentDateTimeUtc().addSecs(3600);
    const auto writeAhead = [&](const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.flush();
        ASSERT_TRUE(file.setFileTime(ahead, QFileDevice::FileModificationTime));
    };
    skinFile("standard", "objects/face.png", blue);
    writeAhead(blue);
    Application& app = start();
    EXPECT_EQ(app.image(face).pixel(1, 1), qRgb(0, 0, 255));
    writeAhead(red);
    EXPECT_EQ(app.image(face).pixel(1, 1), qRgb(255, 0, 0));
}

// The hovered state is the active pixmap; only the "clean" skin draws the
// disabled one greyed.
TEST_F(Skin, IconsTakeTheHoveredAndGreyedStates)
{
    const QRgb navy = qRgb(0, 0, 128); // value 128: greyed to 212
    for (const char* skin : { "standard", "clean" }) {
        skinFile(skin, "tool.png", pngOf(filled(8, 8, navy)));
        skinFile(skin, "tool_hovered.png", pngOf(filled(8, 8, qRgb(0, 200, 0))));
    }
    Application& app = start();

    const QSize size(8, 8);
    const QIcon clean = app.icon(QStringLiteral("tool"), QSize(), QStringLiteral("clean"));
    EXPECT_EQ(clean.pixmap(size, QIcon::Normal).toImage().pixel(4, 4), navy);
    EXPECT_EQ(clean.pixmap(size, QIcon::Active).toImage().pixel(4, 4), qRgb(0, 200, 0));
    EXPECT_EQ(clean.pixmap(size, QIcon::Disabled).toImage().pixel(4, 4), qRgb(212, 212, 212));

    const QIcon standard = app.icon(QStringLiteral("tool"), QSize(), QStringLiteral("standard"));
    EXPECT_EQ(standard.pixmap(size, QIcon::Active).toImage().pixel(4, 4), qRgb(0, 200, 0));
    EXPECT_NE(standard.pixmap(size, QIcon::Disabled).toImage().pixel(4, 4), qRgb(212, 212, 212));

    EXPECT_TRUE(app.icon(QStringLiteral("absent")).isNull());
}

TEST_F(Skin, XmlDocumentReadsTheFirstFile)
{
    skinFile("standard", "layouts/panel.xml", "<panel><row/></panel>");
    Application& app = start();
    EXPECT_EQ(app.xmlDocument(QStringLiteral("layouts/panel")).documentElement().tagName(), QStringLiteral("panel"));
    EXPECT_TRUE(app.xmlDocument(QStringLiteral("layouts/absent")).isNull());
}

// The button metrics: "space" wins over the single keys, the margin's key
// default is 0.1, and without skin.ini the initial values stay.
TEST_F(Skin, MetricsComeFromTheButtonGroup)
{
    const struct {
        const char* ini; // null: no skin.ini
        double width, top, bottom, left, right, margin;
    } cases[] = {
        { nullptr, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0 },
        { "[Button]\nspace=4\nspace_left=9\n", 1.0, 4.0, 4.0, 4.0, 4.0, 0.1 },
        { "[Button]\nspace_left=9\nspace_top=2.5\nmargin=0\nwidth=1.5\n", 1.5, 2.5, 0.0, 9.0, 0.0, 0.0 },
        { "[Other]\nmargin=3\n", 1.0, 0.0, 0.0, 0.0, 0.0, 0.1 },
        { "[Button]\nwidth=wide\n", 1.0, 0.0, 0.0, 0.0, 0.0, 0.1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "(no skin.ini)");
        ui_defaults_init();
        QFile::remove(resources() + QStringLiteral("skins/standard/skin.ini"));
        if (c.ini)
            skinFile("standard", "skin.ini", c.ini);
        start();
        const UiDefaults* d = ui_defaults();
        EXPECT_EQ(d->button_width, c.width);
        EXPECT_EQ(d->button_height, 1.0);
        EXPECT_EQ(d->space_top, c.top);
        EXPECT_EQ(d->space_bottom, c.bottom);
        EXPECT_EQ(d->space_left, c.left);
        EXPECT_EQ(d->space_right, c.right);
        EXPECT_EQ(d->margin, c.margin);
    }
}

bool sameCursor(const QCursor& a, const QCursor& b)
{
    if (a.shape() != b.shape() || a.hotSpot() != b.hotSpot())
        return false;
    return a.shape() != Qt::BitmapCursor || a.pixmap().toImage() == b.pixmap().toImage();
}

// Indices outside 1–21 give the toolkit arrow, or the skin's arrow of
// entry 1; the skin table has its own arrow, I-beam and open hand.
TEST_F(Skin, CursorTablesByIndex)
{
    Application& app = start();
    const QCursor skinArrow = app.cursor(1, true);
    ASSERT_EQ(skinArrow.shape(), Qt::BitmapCursor);
    EXPECT_EQ(skinArrow.hotSpot(), QPoint(2, 2));
    for (int index : { 0, 22, -1 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(app.cursor(index, false).shape(), Qt::ArrowCursor);
        EXPECT_TRUE(sameCursor(app.cursor(index, true), skinArrow));
    }
    const struct {
        int index;
        Qt::CursorShape plain, skinned;
    } shapes[] = {
        { 1, Qt::ArrowCursor, Qt::BitmapCursor },
        { 2, Qt::WhatsThisCursor, Qt::WhatsThisCursor },
        { 4, Qt::BitmapCursor, Qt::BitmapCursor },
        { 10, Qt::IBeamCursor, Qt::BitmapCursor },
        { 12, Qt::OpenHandCursor, Qt::BitmapCursor },
        { 13, Qt::BitmapCursor, Qt::BitmapCursor },
        { 14, Qt::SplitVCursor, Qt::SplitVCursor },
        { 17, Qt::SizeBDiagCursor, Qt::SizeBDiagCursor },
        { 21, Qt::ForbiddenCursor, Qt::ForbiddenCursor },
    };
    for (const auto& s : shapes) {
        SCOPED_TRACE(s.index);
        EXPECT_EQ(app.cursor(s.index, false).shape(), s.plain);
        EXPECT_EQ(app.cursor(s.index, true).shape(), s.skinned);
    }
    // Borrowed hot spots: the turning finger's and the crystal ball's variants.
    EXPECT_EQ(app.cursor(8, true).hotSpot(), app.cursor(6, true).hotSpot());
    EXPECT_NE(app.cursor(8, true).pixmap().toImage(), app.cursor(6, true).pixmap().toImage());
    EXPECT_EQ(app.crystalBallHorizontalCursor().hotSpot(), app.crystalBallCursor().hotSpot());
    EXPECT_EQ(app.crystalBallVerticalCursor().hotSpot(), QPoint(16, 16));
    EXPECT_EQ(app.pipetteCursor().shape(), Qt::BitmapCursor);
}

// Without icons.xml every cursor is a toolkit shape, and a missing file
// given later leaves the loaded catalogue as it was.
TEST_F(Skin, MissingIconsGiveToolkitCursors)
{
    QFile::remove(resources() + QStringLiteral("icons.xml"));
    Application& app = start();
    EXPECT_EQ(app.cursor(1, true).shape(), Qt::ArrowCursor);
    EXPECT_EQ(app.cursor(4, false).shape(), Qt::ArrowCursor);
    EXPECT_EQ(app.eraserCursor().shape(), Qt::ArrowCursor);

    app.loadIcons(QStringLiteral(VKD_SOURCE_DIR "/resources/icons.xml"));
    app.loadIcons(resources() + QStringLiteral("absent.xml"));
    EXPECT_TRUE(ResourceStore().hasImage(QStringLiteral("arrow_cursor")));
}

class OwnCatalog {
public:
    explicit OwnCatalog(const QByteArray& xml)
        : m_catalog(res_new(nullptr, 8))
    {
        res_load(m_catalog, xml.constData(), int32_t(xml.size()), RES_KIND_BITMAP | RES_KIND_INT);
    }
    ~OwnCatalog() { res_free(&m_catalog); }
    ResourceCatalog* get() const { return m_catalog; }

private:
    ResourceCatalog* m_catalog;
};

QByteArray bitmapEntry(const char* name, const QImage& image)
{
    return QByteArray("<bitmap><id>") + name + "</id><value encoding=\"base64\">" + pngOf(image).toBase64()
        + "</value></bitmap>";
}

QByteArray intEntry(const char* name, int value)
{
    return QByteArray("<int><id>") + name + "</id><value>" + QByteArray::number(value) + "</value></int>";
}

// A catalogue loaded before any image is asked for stays: the start's own
// icons file, left for the first look-up, does not replace it.
TEST_F(Skin, IconsLoadedBeforeTheFirstLookUpStay)
{
    Application& app = start();
    const QString own = write(QStringLiteral("own_icons.xml"),
        "<resources>" + bitmapEntry("own_image", filled(2, 2, qRgb(1, 2, 3))) + "</resources>");
    app.loadIcons(own);
    const ResourceStore store;
    EXPECT_TRUE(store.hasImage(QStringLiteral("own_image")));
    EXPECT_FALSE(store.hasImage(QStringLiteral("arrow_cursor")));
}

// A cursor takes its "_color" bitmap first and its hot spot from the
// named entries; a missing bitmap gives the arrow whatever the hot spots.
TEST_F(Skin, StoreCursorsByNameAndHotSpot)
{
    start();
    const OwnCatalog catalog("<r>" + bitmapEntry("plain", filled(8, 8, qRgb(0, 0, 0)))
        + bitmapEntry("both", filled(8, 8, qRgb(0, 0, 0))) + bitmapEntry("both_color", filled(12, 12, qRgb(255, 0, 0)))
        + intEntry("plain_hotspot_x", 3) + intEntry("plain_hotspot_y", 5) + intEntry("missing_hotspot_x", 4)
        + intEntry("missing_hotspot_y", 4) + intEntry("other_hotspot_x", 7) + "</r>");
    const ResourceStore store(catalog.get());
    const struct {
        const char* name; // null: the null text
        const char* hot;
        Qt::CursorShape shape;
        int width;
        QPoint hotSpot;
    } cases[] = {
        { nullptr, nullptr, Qt::ArrowCursor, 0, {} },
        { "missing", nullptr, Qt::ArrowCursor, 0, {} },
        { "missing", "plain", Qt::ArrowCursor, 0, {} },
        { "plain", nullptr, Qt::BitmapCursor, 8, { 3, 5 } },
        { "plain", "other", Qt::BitmapCursor, 8, { 7, 0 } },
        { "both", nullptr, Qt::BitmapCursor, 12, { 0, 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        const QCursor cursor = store.cursor(c.name ? QString::fromLatin1(c.name) : QString(),
            c.hot ? QString::fromLatin1(c.hot) : QString());
        EXPECT_EQ(cursor.shape(), c.shape);
        if (c.shape != Qt::BitmapCursor)
            continue;
        EXPECT_EQ(cursor.pixmap().width(), c.width);
        EXPECT_EQ(cursor.hotSpot(), c.hotSpot);
    }
}

// Black marks the bitmap, anything opaque the mask.
TEST_F(Skin, TwoColourCursorsMarkBlackAndOpaquePixels)
{
    start();
    QImage image(4, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 255));
    image.setPixel(1, 0, qRgba(255, 255, 255, 255));
    image.setPixel(2, 0, qRgba(0, 0, 0, 0));
    image.setPixel(3, 0, qRgba(40, 40, 40, 200));
    const QCursor cursor = twoColourCursor(image, 1, 0);
    ASSERT_EQ(cursor.shape(), Qt::BitmapCursor);
    EXPECT_EQ(cursor.hotSpot(), QPoint(1, 0));
    const QImage bits = cursor.bitmap(Qt::ReturnByValue).toImage();
    const QImage mask = cursor.mask(Qt::ReturnByValue).toImage();
    const bool black[] = { true, false, false, true };
    const bool opaque[] = { true, true, false, true };
    for (int x = 0; x < 4; ++x) {
        SCOPED_TRACE(x);
        EXPECT_EQ(qGray(bits.pixel(x, 0)) < 128, black[x]);
        EXPECT_EQ(qGray(mask.pixel(x, 0)) < 128, opaque[x]);
    }
    EXPECT_EQ(twoColourCursor(QImage(), 0, 0).shape(), Qt::ArrowCursor);
}

// A copy of a TrueType file whose family names (name ids 1 and 16) read
// family instead; empty when the file cannot be read.
QByteArray renamedFont(const QString& path, const QString& family)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QByteArray font = file.readAll();
    auto u16 = [&font](int at) { return int(qFromBigEndian<quint16>(font.constData() + at)); };
    auto u32 = [&font](int at) { return int(qFromBigEndian<quint32>(font.constData() + at)); };
    for (int t = 0; t < u16(4); ++t) {
        const int record = 12 + 16 * t;
        if (font.mid(record, 4) != "name")
            continue;
        const int table = u32(record + 8);
        const int strings = table + u16(table + 4);
        for (int n = 0; n < u16(table + 2); ++n) {
            const int entry = table + 6 + 12 * n;
            const int id = u16(entry + 6);
            if (id != 1 && id != 16)
                continue;
            const bool wide = u16(entry) != 1; // Unicode and Windows names are UTF-16
            QByteArray text;
            for (QChar c : family) {
                if (wide)
                    text.append(char(0));
                text.append(char(c.unicode()));
            }
            if (text.size() > u16(entry + 8))
                return QByteArray();
            font.replace(strings + u16(entry + 10), text.size(), text);
            qToBigEndian<quint16>(quint16(text.size()), font.data() + entry + 8);
        }
    }
    return font;
}

// "Arial" and "Times New Roman" first, then each new family of the
// folder's *.ttf and *.otf files (hidden ones too), sorted, without repeats.
TEST_F(Skin, FontsAreSortedWithoutRepeats)
{
    const QString liberation = QStringLiteral("/usr/share/fonts/truetype/liberation/");
    const QByteArray arial = renamedFont(liberation + QStringLiteral("LiberationSans-Regular.ttf"), QStringLiteral("Arial"));
    QFile mono(liberation + QStringLiteral("LiberationMono-Regular.ttf"));
    if (arial.isEmpty() || !mono.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "the Liberation fonts are not installed";
    const QByteArray monoBytes = mono.readAll();
    write(QStringLiteral("res/fonts/arial-again.ttf"), arial);
    write(QStringLiteral("res/fonts/.mono.TTF"), monoBytes);
    write(QStringLiteral("res/fonts/mono-copy.otf"), monoBytes);
    write(QStringLiteral("res/fonts/notes.txt"), monoBytes);
    Application& app = start();
    EXPECT_EQ(app.fontFamilies(),
        (QStringList { QStringLiteral("Arial"), QStringLiteral("Liberation Mono"), QStringLiteral("Times New Roman") }));

    app.loadFonts(resources() + QStringLiteral("no-such-folder"));
    EXPECT_EQ(app.fontFamilies(), (QStringList { QStringLiteral("Arial"), QStringLiteral("Times New Roman") }));
    EXPECT_EQ(app.fontSizes().split(QLatin1Char(',')).size(), 22);
}

TEST_F(Skin, TheApplicationStyleIsItsOwnOverFusion)
{
    start();
    QStyle* style = QApplication::style();
    EXPECT_STREQ(style->metaObject()->className(), "AppStyle");
    const QProxyStyle* proxy = qobject_cast<QProxyStyle*>(style);
    ASSERT_NE(proxy, nullptr);
    EXPECT_EQ(proxy->baseStyle()->objectName().toLower(), QStringLiteral("fusion"));
}

// The application's style, the style it stands over, and an option of
// each layout direction.
struct StyleDirections {
    StyleDirections()
        : style(QApplication::style())
        , base(qobject_cast<QProxyStyle*>(style)->baseStyle())
    {
        rightToLeft.direction = Qt::RightToLeft;
    }
    QStyle* style;
    const QStyle* base;
    QStyleOption leftToRight;
    QStyleOption rightToLeft;
};

// The style keeps the standard icons it makes, one for each layout
// direction: asked again, each direction still gets the base style's own.
TEST_F(Skin, StandardIconsAreKeptForEachDirection)
{
    start();
    const StyleDirections styles;
    const auto& [style, base, leftToRight, rightToLeft] = styles;
    const QSize size(16, 16);
    const auto picture = [&](const QStyle* from, const QStyleOption* option) {
        return from->standardIcon(QStyle::SP_ArrowBack, option).pixmap(size).toImage();
    };
    // The icon differs by direction, so a kept icon of the other one shows.
    ASSERT_NE(picture(base, &leftToRight), picture(base, &rightToLeft));
    for (int round = 0; round < 2; ++round)
        for (const QStyleOption* option : { &leftToRight, &rightToLeft })
            EXPECT_EQ(picture(style, option), picture(base, option)) << "round " << round;
}

// The tool bar extension icons are made only when first used: made then,
// they draw, measure and list their sizes as the base style's own, in
// each direction, and read as not null before that.
TEST_F(Skin, ToolBarExtensionIconsAnswerAsTheBaseStyles)
{
    start();
    const StyleDirections styles;
    const auto& [style, base, leftToRight, rightToLeft] = styles;
    const QSize size(16, 16);
    const auto drawn = [](const QIcon& icon, const QSize& size) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        icon.paint(&painter, QRect(QPoint(), size));
        return image;
    };
    for (const QStyle::StandardPixmap which :
        { QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton })
        for (const QStyleOption* option : { &leftToRight, &rightToLeft }) {
            SCOPED_TRACE(testing::Message() << "pixmap " << which << ", direction " << option->direction);
            const QIcon ours = style->standardIcon(which, option);
            const QIcon theirs = base->standardIcon(which, option);
            EXPECT_FALSE(ours.isNull());
            EXPECT_EQ(ours.availableSizes(), theirs.availableSizes());
            EXPECT_EQ(ours.actualSize(QSize(64, 64)), theirs.actualSize(QSize(64, 64)));
            EXPECT_EQ(ours.pixmap(size).toImage(), theirs.pixmap(size).toImage());
            EXPECT_EQ(drawn(ours, size), drawn(theirs, size));
        }
    // The horizontal icon points the other way right to left: a kept icon
    // of the other direction would show.
    EXPECT_NE(style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &leftToRight).pixmap(size).toImage(),
        style->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft).pixmap(size).toImage());
}

// ---- Image operations ---------------------------------------------------------------------------

TEST_F(Skin, SvgImagesTakeTheSizeAsked)
{
    start();
    const QString file = write(QStringLiteral("drawing.svg"), svgOf(100, 50));
    const struct {
        int width, height;
        QSize expected;
    } cases[] = {
        { 64, 0, { 64, 32 } },
        { 0, 25, { 50, 25 } },
        { 0, 0, { 100, 50 } },
        { 30, 70, { 30, 70 } },
        { 3, 0, { 3, 1 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const QImage image = renderSvgImage(file, c.width, c.height);
        EXPECT_EQ(image.size(), c.expected);
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), qRgb(255, 0, 0));
    }
    EXPECT_TRUE(renderSvgImage(path(QStringLiteral("absent.svg")), 0, 0).isNull());
    const QImage blank = renderSvgImage(path(QStringLiteral("absent.svg")), 4, 4);
    EXPECT_EQ(blank.size(), QSize(4, 4));
    EXPECT_EQ(blank.pixel(1, 1), qRgba(255, 255, 255, 0));
}

TEST_F(Skin, GreyedImagesDropWhiteAndLightenTheRest)
{
    start();
    const struct {
        QRgb in, out;
    } pixels[] = {
        { qRgba(0, 0, 0, 255), qRgba(170, 170, 170, 255) },
        { qRgba(255, 255, 255, 255), qRgba(255, 255, 255, 0) },
        { qRgba(0, 0, 128, 100), qRgba(212, 212, 212, 100) },
        { qRgba(10, 20, 30, 0), qRgba(10, 20, 30, 0) },
    };
    QImage image(4, 1, QImage::Format_ARGB32);
    for (int x = 0; x < 4; ++x)
        image.setPixel(x, 0, pixels[x].in);
    const QImage grey = grayedImage(image);
    ASSERT_EQ(grey.format(), QImage::Format_ARGB32);
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(grey.pixel(x, 0), pixels[x].out) << x;
    EXPECT_EQ(grayedImage(image.convertToFormat(QImage::Format_ARGB32_Premultiplied)).format(),
        QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(grayedImage(QImage()).isNull());
}

// ---- Shipped resources --------------------------------------------------------------------------

// The names the sources of app/ and ui/ ask for by a literal text, in
// these forms (the literal bare or in QStringLiteral, QLatin1String or
// QString):
//   image("x") icon("x") skinImages("x") xmlDocument("x")  a skin image, or
//       for image() also a bitmap of icons.xml (ResourceStore::image);
//   cursor("x") pixmap("x")                                a bitmap of icons.xml;
//   ":/resources/..."                                      a file of the bundle
//       (texts ending in "/" are folders that code completes, and are skipped).
struct AskedNames {
    QSet<QString> skinOrIcons;
    QSet<QString> icons;
    QSet<QString> bundle;
};

AskedNames scanSources()
{
    AskedNames names;
    const QRegularExpression call(QStringLiteral(
        R"(\b(image|icon|skinImages|xmlDocument|cursor|pixmap)\(\s*(?:(?:QStringLiteral|QLatin1String|QString)\(\s*)?"([^"]+)\")"));
    const QRegularExpression bundle(QStringLiteral(R"re("(:/resources/[^"]*)")re"));
    for (const char* folder : { "app", "ui" }) {
        QDirIterator files(QStringLiteral(VKD_SOURCE_DIR "/") + QLatin1String(folder),
            QStringList { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto m = call.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                const QString kind = match.captured(1);
                if (kind == QLatin1String("cursor") || kind == QLatin1String("pixmap"))
                    names.icons.insert(match.captured(2));
                else
                    names.skinOrIcons.insert(match.captured(2));
            }
            for (auto m = bundle.globalMatch(text); m.hasNext();) {
                const QString name = m.next().captured(1);
                if (!name.endsWith(QLatin1Char('/')))
                    names.bundle.insert(name);
            }
        }
    }
    return names;
}

bool inStandardSkin(const QString& name)
{
    const QFileInfo info(name);
    const QDir folder(QStringLiteral(VKD_SOURCE_DIR "/resources/skins/standard/") + info.path());
    return !folder.entryList(QStringList { info.fileName() + QStringLiteral("*.*") }, QDir::Files).isEmpty();
}

TEST_F(Skin, EveryNameTheCodeAsksForIsShipped)
{
    start(); // loads the shipped icons.xml into the process's catalogue
    const AskedNames names = scanSources();
    // The scanner sees the forms the start-up code itself uses.
    EXPECT_TRUE(names.icons.contains(QStringLiteral("arrow_cursor")));
    EXPECT_TRUE(names.bundle.contains(QStringLiteral(":/resources/opengl/compasses.xml")));

    const ResourceStore icons;
    for (const QString& name : names.icons)
        EXPECT_TRUE(icons.hasImage(name)) << "not in icons.xml: " << qPrintable(name);
    for (const QString& name : names.skinOrIcons)
        EXPECT_TRUE(inStandardSkin(name) || icons.hasImage(name)) << "not in the standard skin: " << qPrintable(name);
    for (const QString& name : names.bundle)
        EXPECT_TRUE(QFile::exists(name)) << "not in the bundle: " << qPrintable(name);
}

// Every shipped cursor decodes and has its hot spot inside its picture.
TEST_F(Skin, ShippedCursorsDecodeWithTheirHotSpotsInside)
{
    start();
    const ResourceStore store;
    for (const char* name : { "arrow_cursor", "panning_cursor", "pen_cursor_24", "finger_cursor_24", "drag_cursor_24",
             "ibeam_cursor", "openhand_cursor", "cristal_ball_cursor", "eraser_cursor_24", "show_hide_cursor_24",
             "brush_cursor_24", "pipette_cursor_24" }) {
        SCOPED_TRACE(name);
        const QImage image = store.image(QLatin1String(name));
        ASSERT_FALSE(image.isNull());
        const QPoint hot = store.cursor(QLatin1String(name)).hotSpot();
        EXPECT_TRUE(image.rect().contains(hot));
        EXPECT_GT(qAlpha(image.pixel(hot)) + qAlpha(image.pixel(image.width() / 2, image.height() / 2)), 0);
    }
    for (const char* name : { "finger_rotation_cursor_24", "cristal_ball_h_cursor", "cristal_ball_v_cursor", "undef_tool" })
        EXPECT_FALSE(store.image(QLatin1String(name)).isNull()) << name;
}

} // namespace

// Start-up reads the bundle's instrument scenes and lights, so that 3D
// surfaces are lit from the first frame; the end of the application frees
// the scenes.
TEST_F(Skin, StartUpLoadsTheInstrumentsAndLightsAndTheEndFreesThem)
{
    instruments_free();
    *gl_light_table() = GlLightTable {};
    start();
    for (int slot = 0; slot < INSTRUMENT_SLOT_COUNT; ++slot)
        EXPECT_NE(instruments_scene(slot), nullptr) << slot;
    EXPECT_EQ(instruments_scene(INSTRUMENT_COMPASSES)->object_count, 13u);
    const GlLightTable* lights = gl_light_table();
    EXPECT_EQ(lights->lights[0].enabled, 1);
    EXPECT_EQ(lights->lights[2].diffuse[0], 60);
    EXPECT_EQ(lights->lights[3].enabled, 0);
    stop();
    EXPECT_EQ(instruments_scene(INSTRUMENT_COMPASSES), nullptr);
}
