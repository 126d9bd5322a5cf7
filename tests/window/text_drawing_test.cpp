// Texts drawn by the view as cached textures: a text larger than the
// largest texture is kept as pixels, a long calculator line keeps its end
// in view, and a change of one run's colour makes a new texture.
#include <gtest/gtest.h>

#include <QImage>

#include <vector>

#include "main_window_fixture.h"
#include "kernel/style.h"
#include "objects/rich_text.h"
#include "ui/view/graphic_view.h"
#include "ui/view/texture_cache.h"

namespace {

struct TreeDeleter {
    void operator()(TextTree* t) const { rtf_free(t); }
};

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

    const TextureCacheEntry* lastEntry() { return view()->textureCache().entries().last(); }

    // The texture's pixels (its full power-of-two size), red, green, blue,
    // alpha per pixel.
    static QImage texturePixels(const TextureCacheEntry* entry, int w, int h)
    {
        QImage image(w, h, QImage::Format_RGBA8888);
        glBindTexture(GL_TEXTURE_2D, GLuint(entry->texture));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
        return image;
    }

    DrawStyle m_style {};
};

TEST_F(TextDrawingTest, ATextLargerThanTheLargestTextureIsKeptAsPixels)
{
    openWindow();
    view()->makeCurrent();
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    ASSERT_GT(largest, 0);
    std::unique_ptr<TextTree, TreeDeleter> tree(rtf_new());
    rtf_set_text(tree.get(), "wide");
    rtf_add_font(tree.get(), 0, 4, "Arial", 18);
    const double zoom = view()->zoom();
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
    view()->drawText(tree.get(), 0, 0, 100, 30, &m_style);
    EXPECT_EQ(entriesOfKind(2), 1) << "the same text draws from its texture";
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
    textureSize(entry->width, entry->height, &tw, &th);
    EXPECT_LE(entry->width, 61) << "cropped to the box";
    const QImage pixels = texturePixels(entry, tw, th);
    int dark = 0;
    for (int y = 0; y < entry->height; ++y)
        for (int x = entry->width - 8; x < entry->width; ++x)
            dark += qAlpha(pixels.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(dark, 20) << "the block at the line's end is in the kept part";

    view()->drawRichTextBox(QStringLiteral("1+1"), 0, 0, 0, 0, nullptr, 18, &m_style, 1, true);
    EXPECT_EQ(entriesOfKind(5), 2);
    view()->doneCurrent();
}

}  // namespace
