// The widgets the view draws itself, seen as a new user sees them in a real
// window: one page of buttons (plain, pushed and frameless), a horizontal
// and a vertical slider, an image and a model whose media are missing, and
// the calculator and a chart compared with a reference image, with pixel
// checks where the skin's metrics put a button's face; leaving a widget out
// changes the page beyond the comparison's tolerance. An off-screen render
// leaves the screen's pending size request in place.
#include <gtest/gtest.h>

#include <QDir>
#include <QCursor>
#include <QFile>
#include <QMap>
#include <QImage>
#include <QSignalSpy>

#include <functional>

#include <cstring>

#include "main_window_fixture.h"
#include "document/doc_record.h"
#include "document/vkd_doc.h"
#include "document/seq_record.h"
#include "formats/res_catalog.h"
#include "kernel/object_list.h"
#include "objects/button_kind.h"
#include "objects/calculator_kind.h"
#include "objects/slider_kind.h"
#include "objects/chart_kind.h"
#include "objects/table_kind.h"
#include "kernel/accessors.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "objects/slider_kind.h"
#include "objects/chart_kind.h"
#include "objects/table_kind.h"
#include "kernel/accessors.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "render/instrument_models.h"
#include "render/model_scene.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "ui/view/widget_drawing.h"

namespace {

const QString kReference = QStringLiteral(VKD_SOURCE_DIR "/tests/window/data/widgets_page.png");

// The share (0 to 1) of pixels whose colours differ by more than 24 in a
// channel; 1 for images of different sizes.
double differingShare(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    if (x.size() != y.size() || x.isNull())
        return 1;
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24
                || std::abs(qBlue(p) - qBlue(q)) > 24)
                ++differing;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

// Tight enough that one widget, or one widget's state, is more than this.
constexpr double Tolerance = 0.0005;

class WidgetsWindowTest : public MainWindowFixture {
protected:
    FigObject* button(Vec2 centre, const char* icon, bool pushed)
    {
        FigObject* b = enter(obj_create_button_icon(figure()->objects));
        btn_set_size(2.0, 1.0, b);
        btn_set_position(b, &centre);
        btn_icon_set(b, icon);
        if (pushed) {
            btn_set_style(b, 2);
            btn_set_pressed(b, 1);
        }
        return b;
    }

    // A stacked chart of a small table's two columns, to the right; the
    // table itself lies below the page's visible part.
    void placeChart()
    {
        FigObject* table = enter(obj_create_freecellarray(figure()->objects));
        const Vec2 corner { -5, -12 };
        obj_set_cellarray_position(table, &corner);
        obj_set_cellarray_size(table, 8, 4);
        const char* cells[2][2] = { { "3", "2" }, { "5", "-1" } };
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column)
                obj_set_cellarray_cell(table, row + 1, column + 1, cells[row][column]);
        for (int row = 1; row <= 2; ++row)
            for (int column = 1; column <= 2; ++column)
                EXPECT_NE(fig_create_cell(row, column, figure(), table), nullptr);
        FigObject* chart = m_chart = enter(obj_create_dataview_cellarray(figure()->objects, table));
        DataviewData* data = obj_dataview_data(chart);
        ASSERT_NE(data, nullptr);
        const Vec2 chartCorner { 6, 2 };
        dataview_set_position(data, &chartCorner);
        dataview_set_range(data, -2, 8);
        obj_list_recompute_all(figure()->objects, nullptr);
        EXPECT_EQ(data->series_count, 2);
    }

    // The page of widgets, leaving the pushed button out when asked.
    QImage widgetsPage(bool withPushed)
    {
        openWindow();
        m_window->document()->selectTool(QStringLiteral("virtual_calculator_tool"), false);
        m_plain = button({ -6, 4 }, "next_page_action", false);
        if (withPushed)
            button({ -3, 4 }, "previous_page_action", true);
        button({ 0, 4 }, "next_page_action", false);
        {
            FigObject* slider = enter(obj_create_freeslider(figure()->objects));
            const Vec2 corner = { -7, -3 };
            obj_set_slider_position(slider, &corner);
            Vec2 f[4] = {};
            int32_t n = 0;
            fprintf(stderr, "layout %d parts %p\n", obj_get_slider_layout(slider, f), (void*)obj_get_slider_parts(slider, &n));
            fprintf(stderr, "f %g %g %g %g n %d\n", f[0].x, f[0].y, f[2].x, f[2].y, n);
        }
        obj_set_button_option(button({ 3, 4 }, "previous_page_action", false), 1);
        FigObject* slider = enter(obj_create_freeslider(figure()->objects));
        const Vec2 corner = { -7, -3 };
        obj_set_slider_position(slider, &corner);
        FigObject* upright = enter(obj_create_freeslider(figure()->objects));
        const Vec2 side = { -8, 1 };
        obj_set_slider_position(upright, &side);
        obj_set_slider_size(upright, 0.5, 4);
        // A picture and a model whose media the document lacks.
        FigObject* image = enter(obj_create_freemedia(figure()->objects));
        const Vec2 imageCentre { -4, 0 };
        obj_set_media_position(image, &imageCentre, 0);
        obj_set_media_size(image, 2, 2);
        obj_set_media_file(image, "no such picture");
        FigObject* model = enter(obj_create_freemodel3(figure()->objects));
        const Vec2 modelCentre { -1, 0 };
        obj_set_model3_file(model, "no such model");
        obj_set_model3_size(model, 2, 2);
        obj_set_model3_depth(model, 2);
        obj_set_model3_position(model, &modelCentre, 0);
        placeChart();
        figure()->draw_order.order_valid = 0;
        obj_list_recompute_all(figure()->objects, nullptr);
        m_window->document()->dispatchChanges();
        QApplication::processEvents();
        m_window->view()->updateGL();
        // The pointer rests on the blank page: a button under it would
        // pulse with the clock.
        move(widgetPixel({ 6, -6 }));
        QApplication::processEvents();
        m_window->view()->updateGL();
        return m_window->view()->grabFrameBuffer();
    }

    FigObject* m_plain = nullptr;
    FigObject* m_chart = nullptr;
};

TEST_F(WidgetsWindowTest, APageOfWidgetsLooksAsItsReference)
{
    const QImage frame = widgetsPage(true);
    ASSERT_FALSE(frame.isNull());
    if (qEnvironmentVariableIsSet("VKD_SAVE_REFERENCE"))
        frame.save(kReference);
    const QImage reference(kReference);
    ASSERT_FALSE(reference.isNull()) << "no reference image: run once with VKD_SAVE_REFERENCE set";
    EXPECT_LE(differingShare(frame, reference), Tolerance);

    // The face covers the rectangle the skin's metrics give around the icon,
    // drawn apart from the page's white.
    Vec2 corners[4] = {};
    ASSERT_EQ(btn_corners(corners, m_plain), 1);
    const QPoint a = widgetPixel(corners[0]), c = widgetPixel(corners[2]);
    const QRectF icon = QRectF(QPointF(std::min(a.x(), c.x()), std::min(a.y(), c.y())),
        QPointF(std::max(a.x(), c.x()), std::max(a.y(), c.y())));
    const QRectF face = buttonScreenRect(icon, currentButtonMetrics(), false);
    const QRgb centre = frame.pixel(face.center().toPoint());
    EXPECT_NE(centre & 0xFFFFFF, 0xFFFFFFu) << "the face is drawn";
    EXPECT_EQ(frame.pixel(QPoint(int(face.center().x()), int(face.bottom()) + 20)) & 0xFFFFFF, 0xFFFFFFu)
        << "nothing beyond the face";

    // The chart's columns stack its two series in their palette colours
    // inside its frame.
    Vec2 quad[4] = {};
    ASSERT_EQ(obj_get_dataview_frame(m_chart, quad), 1);
    const QPoint p = widgetPixel(quad[0]), q = widgetPixel(quad[2]);
    int first = 0, second = 0;
    for (int y = std::min(p.y(), q.y()); y <= std::max(p.y(), q.y()); ++y) {
        for (int x = std::min(p.x(), q.x()); x <= std::max(p.x(), q.x()); ++x) {
            const QRgb c = frame.pixel(x, y);
            first += std::abs(qRed(c) - 153) + std::abs(qGreen(c) - 153) + std::abs(qBlue(c) - 255) < 12 ? 1 : 0;
            second += std::abs(qRed(c) - 153) + std::abs(qGreen(c) - 51) + std::abs(qBlue(c) - 102) < 12 ? 1 : 0;
        }
    }
    EXPECT_GT(first, 200);
    EXPECT_GT(second, 200);
}

TEST_F(WidgetsWindowTest, LeavingOutOneWidgetFailsTheComparison)
{
    const QImage frame = widgetsPage(false);
    const QImage reference(kReference);
    ASSERT_FALSE(reference.isNull());
    EXPECT_GT(differingShare(frame, reference), Tolerance);
}

// The kinds of the view's cache entries, with their count.
QMap<int, int> cacheKinds(GraphicView* view)
{
    QMap<int, int> kinds;
    for (const TextureCacheEntry* entry : view->textureCache().entries())
        ++kinds[entry->kind];
    return kinds;
}

TEST_F(WidgetsWindowTest, TexturesAreSharedKeptAndMadeAgainAfterARelease)
{
    widgetsPage(true);
    GraphicView* view = m_window->view();
    // A second picture missing too shares the placeholder's texture.
    FigObject* image = enter(obj_create_freemedia(figure()->objects));
    const Vec2 centre { 3, -7 };
    obj_set_media_position(image, &centre, 0);
    obj_set_media_size(image, 1, 1);
    obj_set_media_file(image, "another missing picture");
    figure()->draw_order.order_valid = 0;
    obj_list_recompute_all(figure()->objects, nullptr);
    view->updateGL();
    int placeholders = 0, modelTextures = 0;
    for (const TextureCacheEntry* entry : view->textureCache().entries()) {
        placeholders += entry->kind == CacheKindNamedImage && std::memcmp(entry->digest, kNotFoundImageKey, 16) == 0;
        modelTextures += entry->kind == CacheKindModelTexture;
    }
    EXPECT_EQ(placeholders, 1);
    const ModelScene* missing = instruments_scene(INSTRUMENT_MODEL_NOT_FOUND);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(modelTextures, int(missing->texture_count)) << "one entry a texture of the model";

    // A still page keeps its entries frame after frame.
    const QMap<int, int> kinds = cacheKinds(view);
    const int entries = view->textureCache().entries().size();
    view->updateGL();
    EXPECT_EQ(view->textureCache().entries().size(), entries);

    view->makeCurrent();
    view->releaseTextures();
    EXPECT_TRUE(view->textureCache().entries().isEmpty());
    EXPECT_EQ(view->standardTextures()[0], 0u);
    ASSERT_FALSE(view->renderPagePixmap(view->width(), view->height()).isNull());
    view->updateGL();
    // Entries missed since an earlier zoom may still wait for a purge, so
    // the kinds are compared, not their counts.
    EXPECT_EQ(cacheKinds(view).keys(), kinds.keys());
}

// The part of the frame a button covers.
QImage buttonRegion(const QImage& frame, MainWindowFixture* fixture, FigObject* button,
    const std::function<QPoint(Vec2)>& pixel)
{
    Vec2 corners[4] = {};
    EXPECT_EQ(btn_corners(corners, button), 1);
    (void)fixture;
    // A pixel inside the edges, so that rounding at either side cannot
    // change the size.
    return frame.copy(QRect(pixel(corners[0]), pixel(corners[2])).normalized().adjusted(1, 1, -1, -1));
}

// differingShare over the size both regions have: a mapped rectangle may
// round one pixel apart.
double regionShare(const QImage& a, const QImage& b)
{
    const QSize common = a.size().boundedTo(b.size());
    return differingShare(a.copy(QRect(QPoint(), common)), b.copy(QRect(QPoint(), common)));
}

TEST_F(WidgetsWindowTest, ButtonsFollowTheDocumentsDirectionAndTheRecordingState)
{
    openWindow();
    FigObject* next = button({ -4, 3 }, "next_page_action", false);
    FigObject* previous = button({ 0, 3 }, "previous_page_action", false);
    FigObject* recording = button({ 4, 3 }, "sequence_recording_action", false);
    obj_list_recompute_all(figure()->objects, nullptr);
    m_window->document()->dispatchChanges();
    move(widgetPixel({ 6, -6 }));
    GraphicView* view = m_window->view();
    const auto pixel = [this](Vec2 p) { return widgetPixel(p); };
    view->updateGL();
    QImage frame = view->grabFrameBuffer();
    const QImage nextBefore = buttonRegion(frame, this, next, pixel);
    const QImage previousBefore = buttonRegion(frame, this, previous, pixel);
    const QImage recordingOff = buttonRegion(frame, this, recording, pixel);
    ASSERT_GT(regionShare(nextBefore, previousBefore), 0.05) << "the two icons differ";

    ASSERT_EQ(doc_set_rtl_orientation(core(), 1), 1);
    ASSERT_EQ(doc_toggle_sequence_recording(core()), 1);
    ASSERT_NE(doc_get_sequence_record_state(core()), 0u);
    m_window->document()->dispatchChanges();
    view->updateGL();
    frame = view->grabFrameBuffer();
    // Mapped one pixel apart at most, each is nearer the other's icon than
    // its own.
    const QImage nextAfter = buttonRegion(frame, this, next, pixel);
    const QImage previousAfter = buttonRegion(frame, this, previous, pixel);
    EXPECT_LT(2 * regionShare(nextAfter, previousBefore), regionShare(nextAfter, nextBefore))
        << "right to left, the next page button shows the previous page's icon";
    EXPECT_LT(2 * regionShare(previousAfter, nextBefore), regionShare(previousAfter, previousBefore));
    EXPECT_GT(regionShare(buttonRegion(frame, this, recording, pixel), recordingOff), 0.05)
        << "the recording button shows its recording state";
}

// Pixels of the glow: dark and opaque enough to stand out on the page.
int darkPixels(const QImage& frame, const QRect& area)
{
    int dark = 0;
    const QRect inside = area.intersected(frame.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            dark += qGray(frame.pixel(x, y)) < 128;
    return dark;
}

TEST_F(WidgetsWindowTest, TheTooltipGlowsBesideThePointerAndStaysInTheView)
{
    openWindow();
    GraphicView* view = m_window->view();
    ASSERT_EQ(doc_set_displaytooltip_mode(core(), 1), 1);
    const char strings[] = "<r><string><id>widget_tip</id><value>Drag the thumb</value></string></r>";
    ASSERT_TRUE(res_load(core()->resources, strings, int32_t(sizeof strings - 1), RES_KIND_STRING));
    m_window->document()->dispatchChanges();
    const auto tooltipAt = [&](QPoint at) {
        QCursor::setPos(view->mapToGlobal(at));
        move(at);
        QApplication::processEvents();
        EXPECT_EQ(fig_set_hint(figure(), "widget_tip", nullptr), 1);
        const QPointF page = view->viewToPage(at.x(), at.y());
        figure()->pointer.x = page.x();
        figure()->pointer.y = page.y();
        view->updateGL();
        return view->grabFrameBuffer();
    };
    const QPoint middle(view->width() / 3, view->height() / 2);
    QImage frame = tooltipAt(middle);
    EXPECT_GT(darkPixels(frame, QRect(middle + QPoint(12, 12), QSize(120, 30))), 20) << "beside the pointer";
    EXPECT_EQ(darkPixels(frame, QRect(middle - QPoint(130, 40), QSize(120, 30))), 0) << "not before it";

    const QPoint edge(view->width() - 4, view->height() / 2);
    frame = tooltipAt(edge);
    EXPECT_GT(darkPixels(frame, QRect(edge.x() - 100, edge.y() + 12, 96, 30)), 20)
        << "moved left so that it stays whole";
}

TEST_F(WidgetsWindowTest, ADraggedColourDrawsFacesWithoutKeepingThem)
{
    openWindow();
    GraphicView* view = m_window->view();
    FigObject* face = button({ -2, 2 }, "next_page_action", false);
    obj_list_recompute_all(figure()->objects, nullptr);
    const auto faces = [view] {
        int n = 0;
        for (const TextureCacheEntry* entry : view->textureCache().entries())
            n += entry->kind == CacheKindButton;
        return n;
    };
    m_window->document()->onColorChangedStarted();
    m_window->document()->dispatchChanges();
    view->updateGL();
    EXPECT_EQ(faces(), 0);
    Vec2 corners[4] = {};
    ASSERT_EQ(btn_corners(corners, face), 1);
    const QPoint centre = widgetPixel({ (corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2 });
    EXPECT_NE(view->grabFrameBuffer().pixel(centre) & 0xFFFFFF, 0xFFFFFFu) << "the face is drawn all the same";
    m_window->document()->onColorChangedStopped();
    m_window->document()->dispatchChanges();
    view->updateGL();
    EXPECT_EQ(faces(), 1);
}

// The ruler's translucent, lit blue over the white page: faint, but bluer
// than the page.
bool rulerBlue(QRgb c)
{
    return qBlue(c) > qRed(c) && qBlue(c) > qGreen(c);
}

TEST_F(WidgetsWindowTest, TheRulerHintFollowsThePickedPoints)
{
    openWindow();
    GraphicView* view = m_window->view();
    FigObject* a = enter(obj_create_freepoint(figure()->objects, -4, 0));
    FigObject* b = enter(obj_create_freepoint(figure()->objects, 2, 0));
    ASSERT_NE(b, nullptr);
    (void)a;
    obj_list_recompute_all(figure()->objects, nullptr);
    m_window->document()->selectTool(QStringLiteral("virtual_ruler_tool"), false);
    m_window->document()->dispatchChanges();
    const QPoint start = widgetPixel({ -4, 0 }), end = widgetPixel({ 2, 0 });

    move(start);
    view->updateGL();
    QImage frame = view->grabFrameBuffer();
    EXPECT_TRUE(rulerBlue(frame.pixel(start + QPoint(15, 40)))) << "a short body at the first point";
    EXPECT_FALSE(rulerBlue(frame.pixel(start + QPoint(60, 40)))) << "only 41 pixels long";

    click(start);
    move(end);
    view->updateGL();
    frame = view->grabFrameBuffer();
    const QPoint middle((start.x() + end.x()) / 2, start.y() + 40);
    EXPECT_TRUE(rulerBlue(frame.pixel(middle))) << "the body reaches the second point";
    EXPECT_FALSE(rulerBlue(frame.pixel(middle - QPoint(0, 100)))) << "on one side of the points only";
    // The graduations: a centimetre's mark one centimetre along.
    const QPoint mark = widgetPixel({ -3, 0 }) + QPoint(0, 6);
    EXPECT_LT(qGray(frame.pixel(mark)), 235) << std::hex << frame.pixel(mark);
}

TEST_F(WidgetsWindowTest, TheProtractorHintGraduatesItsHalfCircleFromThePoint)
{
    openWindow();
    GraphicView* view = m_window->view();
    enter(obj_create_freepoint(figure()->objects, -2, 2));
    obj_list_recompute_all(figure()->objects, nullptr);
    ASSERT_EQ(doc_set_displaytooltip_mode(core(), 0), 1);
    m_window->document()->selectTool(QStringLiteral("virtual_protractor_tool"), false);
    m_window->document()->dispatchChanges();
    const QPoint vertex = widgetPixel({ -2, 2 });
    view->updateGL();
    const QImage before = view->grabFrameBuffer();
    move(vertex);
    view->updateGL();
    const QImage after = view->grabFrameBuffer();
    // The 0 and 180 degree marks lie 250 page pixels either side of the
    // vertex, at its height.
    const double scale = view->zoom();
    int marked = 0;
    for (const int side : { -1, 1 }) {
        const QPoint rim = vertex + QPoint(int(side * 245 * scale), 0);
        for (int dy = -3; dy <= 3; ++dy)
            marked += qGray(after.pixel(rim + QPoint(0, dy))) < qGray(before.pixel(rim + QPoint(0, dy))) - 30;
    }
    EXPECT_GT(marked, 1);
}

TEST_F(WidgetsWindowTest, AnOffScreenRenderLeavesThePendingResizeRequest)
{
    openWindow();
    GraphicView* view = m_window->view();
    view->updateGL();
    QSignalSpy resized(view, &GraphicView::resizeRequested);
    view->requestResize();
    ASSERT_FALSE(view->renderPagePixmap(120, 90).isNull());
    EXPECT_EQ(resized.count(), 0) << "the off-screen paint does not answer the screen's request";
    view->updateGL();
    EXPECT_EQ(resized.count(), 1);
}


// A skin of its own ("clean"): a filled button's face takes its fill colour,
// and the slider's bar is the skin's SVG coloured by the pen, with the
// skin's thumb, another one under the pointer.
class CleanSkinWindowTest : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        const QString source = QStringLiteral(VKD_SOURCE_DIR "/tests/window/data/clean_skin/");
        for (const char* file : { "skin.ini", "objects/button.svg", "objects/button_pushed.svg", "objects/slider_bar.svg",
                 "objects/slider_cursor.svg", "objects/slider_cursor_hovered.svg" }) {
            QFile in(source + QLatin1String(file));
            ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file;
            write(QStringLiteral("res/skins/clean/") + QLatin1String(file), in.readAll());
        }
        QFile settings(resources() + QStringLiteral("default_settings.ini"));
        ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
        QByteArray text = settings.readAll();
        settings.close();
        text.replace("skin=standard", "skin=clean");
        write(QStringLiteral("res/default_settings.ini"), text);
    }
};

bool near(QRgb c, int r, int g, int b, int tolerance)
{
    return std::abs(qRed(c) - r) <= tolerance && std::abs(qGreen(c) - g) <= tolerance
        && std::abs(qBlue(c) - b) <= tolerance;
}

TEST_F(CleanSkinWindowTest, FacesTakeTheFillAndSlidersTheSkinsBarAndThumb)
{
    openWindow();
    FigObject* b = enter(obj_create_button_icon(figure()->objects));
    btn_set_size(2.0, 1.0, b);
    const Vec2 centre { -4, 3 };
    btn_set_position(b, &centre);
    ObjectStyle style = {};
    ASSERT_EQ(obj_get_style(b, &style), 1);
    style.filled = 1;
    const double red[4] = { 1, 0, 0, 0.5 };
    std::copy(red, red + 4, style.fillcolor);
    ASSERT_EQ(obj_set_style(b, &style), 1);
    FigObject* slider = enter(obj_create_freeslider(figure()->objects));
    const Vec2 corner = { -7, -3 };
    obj_set_slider_position(slider, &corner);
    ASSERT_EQ(obj_get_style(slider, &style), 1);
    const double blue[4] = { 0, 0, 1, 1 };
    std::copy(blue, blue + 4, style.pencolor);
    ASSERT_EQ(obj_set_style(slider, &style), 1);
    obj_list_recompute_all(figure()->objects, nullptr);
    m_window->document()->dispatchChanges();
    move(widgetPixel({ 6, -6 }));
    m_window->view()->updateGL();
    QImage frame = m_window->view()->grabFrameBuffer();
    if (qEnvironmentVariableIsSet("VKD_SAVE_FRAMES"))
        frame.save(QStringLiteral("/tmp/clean_skin_frame.png"));

    // Inside the face's margin: the face at half opacity over the white page.
    Vec2 corners[4] = {};
    ASSERT_EQ(btn_corners(corners, b), 1);
    const QPoint a = widgetPixel(corners[0]), c = widgetPixel(corners[2]);
    const QRect icon = QRect(a, c).normalized();
    EXPECT_TRUE(near(frame.pixel(icon.left() + 3, icon.center().y()), 255, 128, 128, 24))
        << std::hex << frame.pixel(icon.left() + 3, icon.center().y());

    Vec2 thumb[4] = {};
    ASSERT_EQ(slider_thumb_rect(slider, thumb), 1);
    const QPoint thumbCentre = widgetPixel({ (thumb[0].x + thumb[2].x) / 2, (thumb[0].y + thumb[2].y) / 2 });
    EXPECT_TRUE(near(frame.pixel(thumbCentre), 0, 255, 0, 8)) << std::hex << frame.pixel(thumbCentre);
    // The bar is filled in the pen's colour up to the thumb, and white after.
    const QRgb filled = frame.pixel(thumbCentre - QPoint(30, 0)), empty = frame.pixel(thumbCentre + QPoint(30, 0));
    EXPECT_GT(qBlue(filled) - qRed(filled), 60) << std::hex << filled;
    EXPECT_TRUE(near(empty, 255, 255, 255, 8)) << std::hex << empty;
    // The thumb as the player's pointer leaves it hovered.
    figure()->hover_widget = slider;
    figure()->hover_widget_part = SLIDER_PART_THUMB;
    m_window->view()->updateGL();
    frame = m_window->view()->grabFrameBuffer();
    EXPECT_TRUE(near(frame.pixel(thumbCentre), 255, 0, 255, 8)) << std::hex << frame.pixel(thumbCentre);
}

} // namespace
