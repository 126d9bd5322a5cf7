// The page view in a real main window on the virtual display: where the
// figure lands in the painted frame, the page's appearances and hidden
// layers, the standard textures, the player's page turn, and painting
// while suspended.
//
// The reference frame agrees when no more than 0.5% of the pixels differ by
// more than 24 in a channel (softpipe may round edges differently); a
// missing reference, or VKD_UPDATE_GOLDEN=1, writes it instead.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../app/app_fixture.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_view.h"
#include "document/layer_ops.h"
#include "document/media_store.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "document/pages.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"

namespace {

// The page-layer flag that the hide-layers actions set.
constexpr uint32_t kHiddenByAction = 4;

struct Rgb {
    int r, g, b;
};

// The fixture's objects, in figure units (centimetres from the page centre).
struct Placed {
    const char* what;
    double x, y;
    Rgb colour;
};

const Rgb kRed { 220, 20, 20 }, kBlue { 20, 40, 220 }, kGreen { 20, 160, 40 };

ObjectStyle styleOf(const Rgb& c, double pen)
{
    ObjectStyle s;
    objstyle_init(&s);
    s.pointshape = 3;
    s.pencolor[0] = c.r / 255.0;
    s.pencolor[1] = c.g / 255.0;
    s.pencolor[2] = c.b / 255.0;
    s.pencolor[3] = 1.0;
    s.pensize = pen;
    return s;
}

FigObject* place(DocRecord* doc, FigObject* obj, const ObjectStyle& style)
{
    obj_add_layer(obj, doc_current_layer(doc));
    obj_set_style(obj, &style);
    fig_register_object(obj, doc->figure);
    return obj;
}

// A thick blue segment between two points, a red point apart, a green
// circle about a red centre, and a second page; written by documentText.
DocRecord* figureDocument()
{
    DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    ObjectList* list = doc->figure->objects;
    FigObject* a = place(doc, obj_create_freepoint(list, -6, 3), styleOf(kRed, 3));
    FigObject* b = place(doc, obj_create_freepoint(list, 2, 3), styleOf(kRed, 3));
    place(doc, obj_create_segment(list, a, b), styleOf(kBlue, 4));
    place(doc, obj_create_freepoint(list, -2, 0), styleOf(kRed, 3));
    FigObject* centre = place(doc, obj_create_freepoint(list, 4, -3), styleOf(kRed, 3));
    FigObject* rim = obj_create_freepoint(list, 6, -3);
    place(doc, rim, styleOf(kRed, 3));
    fig_set_object_masked(doc->figure, rim, 1);
    place(doc, obj_create_circle2pts(list, centre, rim), styleOf(kGreen, 3));
    obj_list_recompute_all(list, nullptr);
    doc_insert_page(doc);
    doc_goto_page(doc, 1, 0);
    return doc;
}

// The pixel of the 3 x 3 around a position closest to a colour: thin
// strokes may fall a pixel aside on another renderer.
Rgb closestAround(const QImage& frame, const QPointF& at, const Rgb& wanted)
{
    Rgb best { -1000, -1000, -1000 };
    auto distance = [&](const Rgb& c) {
        return std::abs(c.r - wanted.r) + std::abs(c.g - wanted.g) + std::abs(c.b - wanted.b);
    };
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
            if (!frame.valid(p))
                continue;
            const QRgb q = frame.pixel(p);
            const Rgb c { qRed(q), qGreen(q), qBlue(q) };
            if (distance(c) < distance(best))
                best = c;
        }
    return best;
}

Rgb rgbAt(const QImage& frame, const QPointF& at)
{
    const QRgb p = frame.pixel(int(std::lround(at.x())), int(std::lround(at.y())));
    return Rgb { qRed(p), qGreen(p), qBlue(p) };
}

bool near(const Rgb& a, const Rgb& b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string describe(const Rgb& c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// Empty when the frame matches the reference file within the tolerance;
// a missing reference (or the update switch) is written and agrees.
std::string compareWithReference(const QImage& frame, const QString& name)
{
    const QString path = QStringLiteral(VKD_SOURCE_DIR "/tests/window/data/") + name;
    const QImage image = frame.convertToFormat(QImage::Format_RGB32);
    if (!QFile::exists(path) || qEnvironmentVariableIntValue("VKD_UPDATE_GOLDEN") == 1)
        return image.save(path, "PNG") ? std::string() : "cannot write " + path.toStdString();
    const QImage reference = QImage(path).convertToFormat(QImage::Format_RGB32);
    if (reference.size() != image.size())
        return "size " + std::to_string(image.width()) + "x" + std::to_string(image.height()) + ", reference "
            + std::to_string(reference.width()) + "x" + std::to_string(reference.height());
    long bad = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb a = image.pixel(x, y), b = reference.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) > 24 || std::abs(qGreen(a) - qGreen(b)) > 24
                || std::abs(qBlue(a) - qBlue(b)) > 24)
                ++bad;
        }
    const long allowed = long(0.005 * image.width() * image.height());
    return bad <= allowed ? std::string() : std::to_string(bad) + " pixels differ (" + std::to_string(allowed) + " allowed)";
}

// The texels of a texture of the view's context, level 0, as RGBA bytes.
std::vector<unsigned char> texels(GraphicView* view, uint32_t texture)
{
    view->makeCurrent();
    glBindTexture(GL_TEXTURE_2D, texture);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    std::vector<unsigned char> bytes(size_t(w) * size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes.data());
    return bytes;
}

// Gives the current page a foreground image by name, as the appearance
// dialog would.
void setForegroundImage(DocRecord* core, const QByteArray& name)
{
    PageAppearanceRecord sheet, background;
    appearance_construct(&sheet);
    appearance_construct(&background);
    ASSERT_EQ(page_get_appearances(core, &sheet, &background), 1);
    char* own = sheet.image;
    sheet.image = const_cast<char*>(name.constData());
    EXPECT_EQ(doc_set_page_appearance(core, &sheet, &background, 0), 1);
    sheet.image = own;
    appearance_destroy(&sheet);
    appearance_destroy(&background);
}

int namedImageEntries(GraphicView* view)
{
    int count = 0;
    for (const TextureCacheEntry* entry : view->textureCache().entries())
        count += entry->kind == 10 ? 1 : 0;
    return count;
}

class GraphicViewTest : public AppFixture {
protected:
    void TearDown() override
    {
        m_window.reset();
        AppFixture::TearDown();
    }

    // A creator's window on the fixture document, shown and painted once.
    GraphicView* openFigure()
    {
        start({ "?mode=creator" });
        DocRecord* doc = figureDocument();
        const QString file = write(QStringLiteral("figure.vkdc"), documentText(doc));
        doc_delete(doc);
        m_window = std::make_unique<MainWindow>(m_app->windowOptions());
        EXPECT_TRUE(m_window->document()->loadFile(file, 0));
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        QTest::qWait(50);
        return m_window->view();
    }

    // The frame of one paint, as the window shows it.
    QImage paintedFrame(GraphicView* view)
    {
        view->updateGL();
        return view->grabFrameBuffer();
    }

    DocRecord* core() const { return m_window->document()->record(); }

    // Where a figure point shows in the view.
    QPointF viewPosition(GraphicView* view, double x, double y)
    {
        int32_t px = 0, py = 0;
        EXPECT_EQ(doc_figure_to_view(core(), x, y, &px, &py), 1);
        return view->pageToView(px, py);
    }

    std::unique_ptr<MainWindow> m_window;
};

TEST_F(GraphicViewTest, FrameShowsEachObjectWherePageToViewPutsIt)
{
    GraphicView* view = openFigure();
    ASSERT_TRUE(view->isValid());
    const QImage frame = paintedFrame(view);
    ASSERT_EQ(frame.size(), view->size());
    const Placed probes[] = {
        { "point", -2, 0, kRed },
        { "segment", -4, 3, kBlue },
        { "segment", 0, 3, kBlue },
        { "centre", 4, -3, kRed },
        { "circle's top", 4, -1, kGreen },
        { "circle's left", 2, -3, kGreen },
        { "empty page", -6, -5, { 255, 255, 255 } },
        { "inside the circle", 5, -2, { 255, 255, 255 } },
    };
    for (const Placed& probe : probes) {
        const Rgb seen = closestAround(frame, viewPosition(view, probe.x, probe.y), probe.colour);
        EXPECT_TRUE(near(seen, probe.colour, 60))
            << probe.what << ": " << describe(seen) << ", expected " << describe(probe.colour);
    }
    // Outside the page the window's grey shows.
    const QPointF corner = view->pageToView(-5, -5);
    if (corner.x() >= 0 && corner.y() >= 0) {
        EXPECT_TRUE(near(rgbAt(frame, corner), { 247, 247, 247 }, 4)) << describe(rgbAt(frame, corner));
    }
    EXPECT_EQ(compareWithReference(frame, QStringLiteral("view_figure.png")), "");
}

// Points and plain segments wait to be drawn together; a mark drawn
// otherwise (a vector's arrow) draws them first, so that the later object
// still covers the earlier one where they cross.
TEST_F(GraphicViewTest, AMarkDrawnAloneStaysAboveTheBatchedMarksBeforeIt)
{
    GraphicView* view = openFigure();
    ASSERT_TRUE(view->isValid());
    DocRecord* doc = core();
    ObjectList* list = doc->figure->objects;
    const ObjectStyle point = styleOf(kRed, 3);
    FigObject* left = place(doc, obj_create_freepoint(list, -5, -3), point);
    FigObject* right = place(doc, obj_create_freepoint(list, -1, -3), point);
    place(doc, obj_create_segment(list, left, right), styleOf(kBlue, 6));
    FigObject* low = place(doc, obj_create_freepoint(list, -3, -5), point);
    FigObject* high = place(doc, obj_create_freepoint(list, -3, -1), point);
    place(doc, obj_create_vector2pts(list, low, high), styleOf(kGreen, 6));
    obj_list_recompute_all(list, nullptr);
    doc_begin_modification(doc, 0);
    doc_end_modification(doc);
    m_window->document()->dispatchChanges();

    const QImage frame = paintedFrame(view);
    const Rgb crossing = rgbAt(frame, viewPosition(view, -3, -3));
    EXPECT_TRUE(near(crossing, kGreen, 60)) << describe(crossing);
    const Rgb segment = rgbAt(frame, viewPosition(view, -4, -3));
    EXPECT_TRUE(near(segment, kBlue, 60)) << describe(segment);
}

// Pixels of two frames further apart than `tolerance` in some channel.
long differingPixels(const QImage& a, const QImage& b, int tolerance)
{
    long count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > tolerance || std::abs(qGreen(p) - qGreen(q)) > tolerance
                || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++count;
        }
    return count;
}

// Arrows of every line end, a selected one with its halo heads, the dashed
// axes of a coordinate system and points between them: drawn together from
// the atlas they give the frame they give drawn one by one with their own
// textures, arrow heads included up to their edges.
TEST_F(GraphicViewTest, BatchedMarksDrawTheFrameTheyDrawOneByOne)
{
    GraphicView* view = openFigure();
    ASSERT_TRUE(view->isValid());
    DocRecord* doc = core();
    ObjectList* list = doc->figure->objects;
    const ObjectStyle point = styleOf(kRed, 3);
    FigObject* selected = nullptr;
    for (int shape = 0; shape < 4; ++shape) {
        FigObject* from = place(doc, obj_create_freepoint(list, -7 + 2 * shape, -6), point);
        FigObject* to = place(doc, obj_create_freepoint(list, -6 + 2 * shape, -2), point);
        ObjectStyle arrow = styleOf(shape % 2 ? kGreen : kBlue, 2 + shape);
        arrow.arrowshape = shape;
        selected = place(doc, obj_create_vector2pts(list, from, to), arrow);
    }
    FigObject* origin = place(doc, obj_create_freepoint(list, 1, -4), point);
    FigObject* first = place(doc, obj_create_freepoint(list, 2.5, -4), point);
    FigObject* second = place(doc, obj_create_freepoint(list, 1, -2.5), point);
    FigObject* system = place(doc, obj_create_coordsystem_3pts(list, origin, first, second), styleOf(kBlue, 1));
    place(doc, obj_create_axis(list, system, 0), styleOf(kBlue, 2));
    place(doc, obj_create_axis(list, system, 1), styleOf(kGreen, 3));
    obj_list_recompute_all(list, nullptr);
    fig_select_object(doc->figure, selected, 1);
    doc_begin_modification(doc, 0);
    doc_end_modification(doc);
    m_window->document()->dispatchChanges();

    view->setMarkBatching(false);
    const QImage alone = paintedFrame(view).convertToFormat(QImage::Format_RGB32);
    view->setMarkBatching(true);
    const QImage batched = paintedFrame(view).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(alone.size(), batched.size());
    // Something was drawn: the last arrow's head and an axis show.
    EXPECT_TRUE(near(closestAround(batched, viewPosition(view, -0.1, -2.4), kGreen), kGreen, 60));
    EXPECT_GT(differingPixels(alone, QImage(alone.size(), QImage::Format_RGB32), 0), 0);
    EXPECT_EQ(differingPixels(alone, batched, 2), 0);
}

// The renderer's drawers index the table: every image is found, 51 has
// none, and the two checked-radio entries hold one image.
TEST_F(GraphicViewTest, StandardTexturesAreMadeForEveryEntryButFiftyOne)
{
    GraphicView* view = openFigure();
    const uint32_t* textures = view->standardTextures();
    for (int i = 0; i < StandardTextureCount; ++i)
        EXPECT_EQ(textures[i] != 0, i != 51) << "entry " << i;
    EXPECT_NE(textures[62], textures[63]);
    const std::vector<unsigned char> first = texels(view, textures[62]);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, texels(view, textures[63]));
    EXPECT_NE(first, texels(view, textures[64]));
}

TEST_F(GraphicViewTest, HiddenLayersShowOnlyTheWindowBackgroundWithTheTurnPageCursor)
{
    GraphicView* view = openFigure();
    for (int position = 1; position <= page_layer_count(core()); ++position)
        page_change_layer_flags(core(), position, kHiddenByAction, 1, 0);
    ASSERT_TRUE(m_window->document()->canTurnPage());
    view->updateCursor();
    EXPECT_EQ(view->cursor().shape(), Qt::ForbiddenCursor);
    const QImage frame = paintedFrame(view);
    int other = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            other += near(rgbAt(frame, QPointF(x, y)), { 247, 247, 247 }, 2) ? 0 : 1;
    EXPECT_EQ(other, 0) << "pixels other than the window's grey";

    page_change_layer_flags(core(), 1, kHiddenByAction, 0, 0);
    view->updateCursor();
    EXPECT_NE(view->cursor().shape(), Qt::ForbiddenCursor);
}

// Appearance images are cached under the digest their name spells; any
// other name is skipped even when a media entry of that name exists.
TEST_F(GraphicViewTest, AppearanceImagesAreTakenOnlyByTheirDigestName)
{
    GraphicView* view = openFigure();
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(QColor(200, 100, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&buffer, "PNG"));

    char digestName[36] = {};
    ASSERT_EQ(media_register(core(), 1, MEDIA_USE_IMAGES, nullptr, "orange.png", png.size(), png.constData(),
                  digestName),
        1);
    const struct {
        QByteArray name;
        int cached;
    } cases[] = {
        { QByteArray(digestName), 1 },
        { "picture", 0 },
        { QByteArray("zz") + QByteArray(digestName).mid(2), 0 },
        { QByteArray(digestName).left(31), 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.constData());
        if (c.cached == 0) {
            ASSERT_EQ(media_register(core(), 1, MEDIA_USE_IMAGES, c.name.constData(), "orange.png", png.size(),
                          png.constData(), nullptr),
                1);
        }
        setForegroundImage(core(), c.name);
        const PageAppearanceData look = m_window->document()->pageForeground();
        EXPECT_EQ(look.image, QString::fromLatin1(c.name));
        EXPECT_EQ(look.colour, QColor(Qt::white));
        EXPECT_FALSE(m_window->document()->mediaImage(look.image).isNull());
        view->makeCurrent();
        view->textureCache().removeAllEntries();
        const QImage frame = paintedFrame(view);
        EXPECT_EQ(namedImageEntries(view), c.cached);
        const Rgb page = rgbAt(frame, viewPosition(view, -6, -5));
        EXPECT_TRUE(near(page, c.cached ? Rgb { 200, 100, 0 } : Rgb { 255, 255, 255 }, 30)) << describe(page);
    }
    const PageAppearanceData background = m_window->document()->pageBackground();
    EXPECT_TRUE(background.image.isEmpty());
    EXPECT_NEAR(background.colour.redF(), 0.98, 0.002);
    EXPECT_FALSE(background.tiled);
}

TEST_F(GraphicViewTest, PlayerPageTurnRunsOnceAndIgnoresASecondRequest)
{
    GraphicView* view = openFigure();
    QSignalSpy rates(view, &GraphicView::fpsComputed);
    QSignalSpy resized(view, &GraphicView::resizeRequested);

    // Outside the player no snapshot is taken.
    view->turnToNextPage();
    EXPECT_EQ(view->nextPageSnapshot().texture, 0);

    m_window->document()->setProfile(3);
    ASSERT_EQ(doc_get_profile(core()), 3);
    doc_set_turnpage_enabled(core(), 1);
    // The player clips the paint to the page, not inside it.
    const QImage player = paintedFrame(view);
    EXPECT_TRUE(near(closestAround(player, viewPosition(view, -2, 0), kRed), kRed, 60));
    EXPECT_TRUE(near(closestAround(player, viewPosition(view, 4, -1), kGreen), kGreen, 60));
    view->turnToNextPage();
    const int armed = view->nextPageSnapshot().texture;
    EXPECT_NE(armed, 0);
    view->turnToPreviousPage();
    EXPECT_EQ(view->previousPageSnapshot().texture, 0) << "a turn is already armed";
    EXPECT_EQ(view->nextPageSnapshot().texture, armed);

    QElapsedTimer clock;
    clock.start();
    view->updateGL();
    EXPECT_GE(clock.elapsed(), 800);
    EXPECT_EQ(view->nextPageSnapshot().texture, 0);
    EXPECT_EQ(view->previousPageSnapshot().texture, 0);
    // The turn used up its snapshots, so the next paint draws the page
    // itself. (Timing that paint says nothing: one software frame under
    // a loaded machine can take longer than a whole turn.)
    view->updateGL();
    EXPECT_EQ(view->nextPageSnapshot().texture, 0) << "the turn was armed again";
    EXPECT_EQ(view->previousPageSnapshot().texture, 0) << "the turn was armed again";

    // A requested resize is announced after the next paint, which repeats.
    rates.clear();
    view->requestResize();
    view->updateGL();
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(rates.count(), 2);

    // Suspended, a paint leaves the buffer and the frame rates alone.
    rates.clear();
    EXPECT_FALSE(view->suspendPainting(true));
    view->makeCurrent();
    glClearColor(1, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    view->updateGL();
    const QImage frame = view->grabFrameBuffer();
    EXPECT_EQ(frame.pixel(frame.width() / 2, frame.height() / 2), qRgb(255, 0, 255));
    EXPECT_EQ(rates.count(), 0);
    EXPECT_TRUE(view->suspendPainting(false));
}

// A page turns about its spine: the left edge, or the right one in a
// right-to-left document; flat at the start, lifted towards the viewer
// as it goes.
TEST(PageCurl, TurnsAboutTheSpineOfTheReadingDirection)
{
    for (bool rtl : { false, true }) {
        SCOPED_TRACE(rtl ? "right to left" : "left to right");
        PageCurl flat;
        pageCurlColumns(0, rtl, &flat);
        for (int i = 0; i < PageCurl::Columns; ++i) {
            EXPECT_NEAR(flat.x[i], double(i) / (PageCurl::Columns - 1), 1e-9);
            EXPECT_NEAR(flat.z[i], 0, 1e-9);
        }
        PageCurl turning;
        pageCurlColumns(0.5, rtl, &turning);
        const int spine = rtl ? PageCurl::Columns - 1 : 0, edge = rtl ? 0 : PageCurl::Columns - 1;
        EXPECT_NEAR(turning.x[spine], rtl ? 1 : 0, 1e-9);
        EXPECT_NEAR(turning.z[spine], 0, 1e-9);
        EXPECT_GT(turning.z[edge], 0.05);
        for (int i = 0; i < PageCurl::Columns; ++i)
            EXPECT_GE(turning.normal[i][2], 0) << "column " << i;
    }
}

TEST(SetSquareHint, NeedsATagOfFourPointsAndStyleInThePagePass)
{
    const int32_t tag[4] = {};
    const double points[4] = { 10, 20, 10 + 37.8, 20 };
    DrawStyle style = {};
    const struct {
        const int32_t* tag;
        int32_t length;
        const double* points;
        const DrawStyle* style;
        int32_t pass;
        bool drawn;
    } cases[] = {
        { tag, 4, points, &style, 0, true },
        { tag, 3, points, &style, 0, false },
        { nullptr, 4, points, &style, 0, false },
        { tag, 4, nullptr, &style, 0, false },
        { tag, 4, points, nullptr, 0, false },
        { tag, 4, points, &style, 4, false },
    };
    for (const auto& c : cases) {
        SetSquareBox box {};
        EXPECT_EQ(setSquareHintBox(c.tag, c.length, c.points, c.style, c.pass, &box), c.drawn);
        if (!c.drawn)
            continue;
        EXPECT_DOUBLE_EQ(box.origin[0], 10);
        EXPECT_DOUBLE_EQ(box.u[0], 450);
        EXPECT_DOUBLE_EQ(box.v[1], 200);
        EXPECT_DOUBLE_EQ(box.w[2], 5);
    }
}

}  // namespace
