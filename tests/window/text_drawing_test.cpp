// Texts drawn by the view as cached textures: a text larger than the
// largest texture is kept as pixels, a long calculator line keeps its end
// in view, and a change of one run's colour makes a new texture.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>

#include <vector>

#include "main_window_fixture.h"
#include "kernel/style.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "ui/view/graphic_view.h"
#include "ui/view/texture_cache.h"

namespace {

// Lets a unique_ptr free the tree through rtf_free, so it is released even when a failed ASSERT
// returns from the test early.
struct TreeDeleter {
    void operator()(TextTree* t) const { rtf_free(t); }
};

// Helpers that look into the view's texture cache. Its entries are told apart by a kind number:
// the tests find a text kept as pixels under 1, a text texture under 2, a skin frame under 3 and a
// rich text box under 5. Counts cover the whole cache, so a test that draws by hand expects to
// meet only its own entries of that kind.
class TextDrawingTest : public MainWindowFixture {
protected:
    GraphicView* view() { return m_window->view(); }

    int entriesOfKind(int kind)
    {
        int n = 0;
        for (const TextureCacheEntry* e : view()->textureCache().entries())
            n += e->kind == kind ? 1 : 0;
        return n;
    }

    // New entries are appended, so the last one belongs to the latest draw that missed the cache.
    // The list must not be empty here.
    const TextureCacheEntry* lastEntry() { return view()->textureCache().entries().last(); }

    // The texture's pixels (its full power-of-two size), red, green, blue,
    // alpha per pixel.
    static QImage texturePixels(const TextureCacheEntry* entry, int w, int h)
    {
        // The size must be that of the whole texture: glGetTexImage takes no size and writes the
        // full level, so a smaller image would be overrun. Format_RGBA8888 stores bytes in the
        // order GL_RGBA with GL_UNSIGNED_BYTE delivers them. The view's context must be current.
        QImage image(w, h, QImage::Format_RGBA8888);
        glBindTexture(GL_TEXTURE_2D, GLuint(entry->texture));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        return image;
    }

    // Zeroed, so a test copies it and sets just the field it is about, such as boxframe.
    DrawStyle m_style {};
};

TEST_F(TextDrawingTest, ATextLargerThanTheLargestTextureIsKeptAsPixels)
{
    openWindow();
    // The GL calls and the direct draws below need the view's context, which the test itself has
    // to make current outside a paint.
    view()->makeCurrent();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    std::unique_ptr<TextTree, TreeDeleter> tree(rtf_new());
    rtf_set_text(tree.get(), "wide");
    rtf_add_font(tree.get(), 0, 4, "Arial", 18);
    const double zoom = view()->zoom();
    // Sizes are divided by the zoom because the view multiplies by it. With a limit of 4096 the
    // text comes out 4106 pixels wide, ten too many for one texture.
    view()->drawText(tree.get(), 0, 0, (largest + 10) / zoom, 30 / zoom, &m_style);
    EXPECT_EQ(entriesOfKind(1), 1);
    ASSERT_FALSE(view()->textureCache().entries().isEmpty());
    EXPECT_NE(lastEntry()->image, nullptr) << "the image itself is kept";
    EXPECT_EQ(lastEntry()->texture, 0);

    view()->drawText(tree.get(), 0, 0, 200 / zoom, 30 / zoom, &m_style);
    EXPECT_EQ(entriesOfKind(2), 1) << "a text of usual size is a texture";
    EXPECT_NE(lastEntry()->texture, 0);
    view()->doneCurrent();
}

TEST_F(TextDrawingTest, ChangingOneRunsColourMakesANewTexture)
{
    openWindow();
    view()->makeCurrent();
    std::unique_ptr<TextTree, TreeDeleter> tree(rtf_new());
    rtf_set_text(tree.get(), "colour");
    rtf_add_font(tree.get(), 0, 6, "Arial", 18);
    const int32_t red[4] = { 255, 0, 0, 255 };
    TextRun* run = rtf_add_text_color(tree.get(), 2, 2, red);
    view()->drawText(tree.get(), 0, 0, 100, 30, &m_style);
    // An identical second draw has to find the first entry; a miss would make the count 2.
    view()->drawText(tree.get(), 0, 0, 100, 30, &m_style);
    EXPECT_EQ(entriesOfKind(2), 1) << "the same text draws from its texture";
    // The colour is written straight into the run's data, turning red (255, 0, 0) into magenta
    // (255, 0, 255). No setter runs and the tree pointer stays the same, so the second texture
    // shows that the lookup compares the run's colour itself.
    static_cast<RtfColor*>(rtf_run_data(run))->rgba[2] = 255;
    view()->drawText(tree.get(), 0, 0, 100, 30, &m_style);
    EXPECT_EQ(entriesOfKind(2), 2);
    view()->doneCurrent();
}

TEST_F(TextDrawingTest, ALongCalculatorLineShowsItsEnd)
{
    openWindow();
    view()->makeCurrent();
    const double zoom = view()->zoom();
    // Dots, then a solid block at the end: only the block is dark.
    const QString html = QString(40, QLatin1Char('.')) + QChar(0x2588) + QChar(0x2588);
    const double boxWidth = 60 / zoom;
    view()->drawRichTextBox(html, 0, 0, boxWidth, 30 / zoom, "Arial", 18, &m_style, 1, false);
    ASSERT_EQ(entriesOfKind(5), 1);
    const TextureCacheEntry* entry = lastEntry();
    int tw = 0, th = 0;
    // The entry's width and height cover the drawn part only; the pixels must be read at the
    // padded size of the texture.
    textureSize(entry->width, entry->height, &tw, &th);
    EXPECT_LE(entry->width, 61) << "cropped to the box";
    const QImage pixels = texturePixels(entry, tw, th);
    // Looks at the last 8 columns of the drawn part. At a height of 30 that is 240 pixels, so more
    // than 20 opaque ones leaves room for soft edges and for the space above and below the block.
    int dark = 0;
    for (int y = 0; y < entry->height; ++y)
        for (int x = entry->width - 8; x < entry->width; ++x)
            dark += qAlpha(pixels.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(dark, 20) << "the block at the line's end is in the kept part";

    // Zero box sizes and a null font name must still give an entry of its own.
    view()->drawRichTextBox(QStringLiteral("1+1"), 0, 0, 0, 0, nullptr, 18, &m_style, 1, true);
    EXPECT_EQ(entriesOfKind(5), 2);
    view()->doneCurrent();
}

// The skin setting of the installation, written before the window opens.
void useSkin(const QString& resources, const char* skin)
{
    // Has to run before openWindow. The path is joined without a separator, so resources must end
    // in one, and the replacement needs the file to hold exactly skin=standard.
    QFile file(resources + QStringLiteral("default_settings.ini"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    text.replace("skin=standard", QByteArray("skin=") + skin);
    // With "clean" the text is three bytes shorter than before, so the old end of the file must be
    // cut off.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// For frames, extra1 carries the boxframe value of the style. Width is not compared, so callers
// draw all their frames at one width.
const TextureCacheEntry* frameEntry(GraphicView* view, int frame, int height)
{
    for (const TextureCacheEntry* e : view->textureCache().entries())
        if (e->kind == 3 && e->extra1 == frame && e->height == height)
            return e;
    return nullptr;
}

// A skin without frames of its own takes the standard skin's documents:
// a note and a zone of one size get their own, and the shaded bands keep
// their height whatever the frame's.
TEST_F(TextDrawingTest, ANoteAndAZoneOfOneSizeGetTheirOwnSkinFrames)
{
    useSkin(resources(), "clean");
    openWindow();
    view()->makeCurrent();
    const double zoom = view()->zoom();
    DrawStyle note = m_style, zone = m_style;
    note.boxframe = 1;
    zone.boxframe = 2;
    const int fw = 120;
    // The frame is 8 units larger than the text before zooming. At zoom 2 the text is 120 / 2 - 8
    // = 52 wide, and (52 + 8) * 2 gives the 120 pixels checked below.
    const double w = fw / zoom - 8;
    for (int fh : { 40, 120 }) {
        const double h = fh / zoom - 8;
        view()->drawTextNote(100, 100, w, h, &note);
        view()->drawTextNote(100, 100, w, h, &zone);
    }
    ASSERT_EQ(entriesOfKind(3), 4);
    const TextureCacheEntry* noteFrame = frameEntry(view(), 1, 120);
    const TextureCacheEntry* zoneFrame = frameEntry(view(), 2, 120);
    ASSERT_TRUE(noteFrame && zoneFrame);
    EXPECT_EQ(noteFrame->width, fw);
    EXPECT_EQ(zoneFrame->width, fw);
    int tw = 0, th = 0;
    textureSize(fw, 120, &tw, &th);
    const QImage notePixels = texturePixels(noteFrame, tw, th);
    const QImage zonePixels = texturePixels(zoneFrame, tw, th);
    EXPECT_NE(notePixels.pixel(fw / 2, 60), zonePixels.pixel(fw / 2, 60)) << "each kind has its own frame";
    // Rows 1 and fh - 2 lie inside the bands, rows 9 and fh - 10 just beyond them. A band that
    // grew with the frame, from 6.4 pixels at height 40 to 19.2 at 120, would cover row 9 and fail
    // the check.
    for (int fh : { 40, 120 }) {
        SCOPED_TRACE(fh);
        const TextureCacheEntry* frame = frameEntry(view(), 2, fh);
        ASSERT_NE(frame, nullptr);
        textureSize(fw, fh, &tw, &th);
        const QImage pixels = texturePixels(frame, tw, th);
        const QRgb body = pixels.pixel(fw / 2, fh / 2);
        EXPECT_EQ(qAlpha(pixels.pixel(1, 1)), 255) << "the first rect fills the frame";
        EXPECT_EQ(qAlpha(pixels.pixel(fw - 2, fh - 2)), 255);
        EXPECT_NE(pixels.pixel(fw / 2, 1), body) << "a band at the top";
        EXPECT_NE(pixels.pixel(fw / 2, fh - 2), body) << "a band at the bottom";
        EXPECT_EQ(pixels.pixel(fw / 2, 9), body) << "the band stays 6.4 pixels high";
        EXPECT_EQ(pixels.pixel(fw / 2, fh - 10), body);
    }
    view()->doneCurrent();
}

// On the page: the view's frame of a zone and of a note come from the
// skin, one texture each.
TEST_F(TextDrawingTest, ZonesAndNotesOnThePageAreDrawnInTheSkinsFrames)
{
    useSkin(resources(), "clean");
    openWindow();
    const struct {
        FigObject* text;
        Vec2 at;
    } texts[] = {
        { enter(obj_create_freetext_zone(figure()->objects)), { -3, 2 } },
        { enter(obj_create_freetext_note(figure()->objects)), { 1, 2 } },
    };
    for (const auto& t : texts) {
        ASSERT_EQ(txt_set_markup(t.text, "<FONT face=\"Arial\" size=\"18\">framed</FONT>"), 1);
        txt_set_position(t.text, &t.at);
        txt_set_size(t.text, 3.0, 1.0);
    }
    settle();
    // Paints at once, so the cache holds the frames before the loop counts them.
    view()->updateGL();
    int zones = 0, notes = 0;
    for (const TextureCacheEntry* e : view()->textureCache().entries()) {
        zones += e->kind == 3 && e->extra1 == 2 ? 1 : 0;
        notes += e->kind == 3 && e->extra1 == 1 ? 1 : 0;
    }
    EXPECT_EQ(zones, 1);
    EXPECT_EQ(notes, 1);
}

TEST_F(TextDrawingTest, TheStandardSkinFramesTextsWithTheEnginesBevel)
{
    // No useSkin here: the installation's own setting, the standard skin, applies, and the note
    // must leave no frame entry in the cache.
    openWindow();
    view()->makeCurrent();
    DrawStyle note = m_style;
    note.boxframe = 1;
    view()->drawTextNote(100, 100, 50, 20, &note);
    EXPECT_EQ(entriesOfKind(3), 0);
    view()->doneCurrent();
}

}  // namespace
