/*
 * Loads the renderer's images into OpenGL textures, packs the grey ones into an atlas, paints
 * frames and keeps a copy of each for pixel queries. Once the context exists, initializeGL runs
 * load_textures, which hands the alpha images to make_atlas. After that, render paints through a
 * callback and fills the colour and stencil copies that pixel and stencil index. Those two need an
 * earlier render. show_and_settle runs the same path with a plain green frame to learn whether the
 * window has reached its full size.
 */
#include "support/gui/gl_host.h"

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include <QApplication>
#include <QGLFormat>
#include <QImage>
#include <QImageReader>
#include <QString>

#include <GL/gl.h>

namespace {

// The images of the texture entries the renderer draws with; other entries
// (widgets, noise) belong to later drawers.
const char* entry_image(int entry)
{
    static const char* const points[8] = {"vcl", "vct", "dcl", "dct", "dil", "dit", "sql", "sqt"};
    // The buffer is reused, so the name returned for a point entry lasts only until the next such
    // call on the same thread.
    static thread_local char name[32];
    if (entry < 24) {
        // Three consecutive entries share a shape and differ in the final digit: entry 7 gives 7 /
        // 3 = 2 and 7 % 3 + 1 = 2, hence "point_dcl2".
        std::snprintf(name, sizeof name, "point_%s%d", points[entry / 3], entry % 3 + 1);
        return name;
    }
    switch (entry) {
    case 24: return "line_full";
    case 25: return "line_crapo";
    case 26: return "line_background_outline";
    case 27: return "arrow";
    case 28: return "arrow_blurred";
    case 29: return "arrow_concave_circular";
    case 30: return "arrow_concave_straight";
    case 31: return "arrow_crapo";
    case 60: return "skins/standard/objects/mcq_box_checked";
    case 61: return "skins/standard/objects/mcq_box";
    case 62:
    case 63: return "skins/standard/objects/mcq_radio_checked";
    case 64: return "skins/standard/objects/mcq_radio";
    case 65: return "object_rotation_axis";
    case 66: return "spiral";
    case 67: return "shadow_n";
    case 68: return "shadow_s";
    case 69: return "shadow_e";
    case 70: return "shadow_ne";
    case 71: return "shadow_nw";
    case 72: return "shadow_se";
    case 73: return "shadow_sw";
    default: return nullptr;
    }
}

QGLFormat host_format()
{
    QGLFormat format;
    format.setProfile(QGLFormat::CompatibilityProfile);
    format.setDepth(true);
    format.setDepthBufferSize(24);
    format.setStencil(true);
    format.setStencilBufferSize(8);
    format.setSampleBuffers(false);
    // Frames are read from the back buffer, so there has to be one.
    format.setDoubleBuffer(true);
    return format;
}

}  // namespace

void gl_host_keep_driver_loaded()
{
    // Never unloaded: the driver's own allocations stay reachable.
    for (const char* library : {"libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(library, RTLD_NOW | RTLD_NODELETE);
}

GlTestHost::GlTestHost(int width, int height) : QGLWidget(host_format()), width_(width), height_(height)
{
    setFixedSize(width, height);
    // Without this Qt could swap after a paint, and the back buffer that render reads would no
    // longer surely hold the frame.
    setAutoBufferSwap(false);
}

GlTestHost::~GlTestHost()
{
    // Texture names belong to the context, so it must be current for the delete. Entries that
    // never loaded hold 0, which OpenGL ignores.
    if (isValid()) {
        makeCurrent();
        glDeleteTextures(GL_HOST_TEXTURES, textures_);
        if (atlas_.texture)
            glDeleteTextures(1, &atlas_.texture);
    }
}

void GlTestHost::initializeGL()
{
    load_textures();
}

void GlTestHost::load_textures()
{
    // The marks' alpha images as uploaded, for the atlas.
    std::vector<std::vector<uint8_t>> marks(GLTEX_ARROW_CRAPO + 1);
    for (int entry = 0; entry < GL_HOST_TEXTURES; ++entry) {
        const char* image_name = entry_image(entry);
        // Entries without an image, or whose file cannot be read, keep the name 0 and are not
        // counted by loaded_textures.
        if (!image_name)
            continue;
        // The skin's images are drawings, made at the size the view makes them.
        const bool drawing = std::strncmp(image_name, "skins/", 6) == 0;
        QImageReader reader(drawing ? QString(VKD_RESOURCE_DIR) + "/" + image_name + ".svg"
                                    : QString(VKD_RESOURCE_DIR) + "/bitmaps/" + image_name + ".png");
        if (drawing)
            reader.setScaledSize(QSize(32, 32));
        const QImage image = reader.read();
        if (image.isNull())
            continue;
        GLuint name = 0;
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // The alpha rows are packed without padding. With OpenGL's default alignment of 4, a row
        // 30 pixels wide would be read as 32 bytes and the image would shear.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        if (image.format() == QImage::Format_Grayscale8) {
            // Grey images are coverage: they become the texture's alpha.
            QImage rows = image.mirrored();
            // QImage pads its scan lines to four bytes, so the rows are copied one by one, taking
            // only the width. They were mirrored first because OpenGL expects the bottom row
            // first.
            std::vector<uint8_t> alpha(static_cast<size_t>(rows.width()) * rows.height());
            for (int y = 0; y < rows.height(); ++y)
                std::memcpy(alpha.data() + static_cast<size_t>(y) * rows.width(), rows.constScanLine(y),
                            static_cast<size_t>(rows.width()));
            glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, rows.width(), rows.height(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
                         alpha.data());
            // Only these entries go into the atlas, so only they record a size and keep their
            // alpha. Later grey images, such as the shadows, are uploaded with the default
            // wrapping.
            if (entry <= GLTEX_ARROW_CRAPO) {
                // As the view's: lines and arrow heads repeat along s only,
                // points repeat in neither direction.
                const bool repeat_s = entry >= GLTEX_LINE_FULL;
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat_s ? GL_REPEAT : GL_CLAMP);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
                marks[size_t(entry)] = alpha;
                widths_[entry] = rows.width();
                heights_[entry] = rows.height();
            }
        } else {
            // RGBA8888 fixes the byte order whatever the machine, which is what GL_RGBA with
            // unsigned bytes reads.
            QImage rows = image.convertToFormat(QImage::Format_RGBA8888).mirrored();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rows.width(), rows.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                         rows.constBits());
        }
        textures_[entry] = name;
    }
    make_atlas(marks);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void GlTestHost::make_atlas(const std::vector<std::vector<uint8_t>>& alpha)
{
    uint8_t fits[GLTEX_COUNT] = {};
    // The last argument depends on the entry's range: 0 for points, 2 for lines, 1 from the arrows
    // on. Entries without alpha are passed over.
    for (size_t entry = 0; entry < alpha.size(); ++entry)
        if (!alpha[entry].empty())
            fits[entry] = gl_atlas_fit(alpha[entry].data(), widths_[entry], widths_[entry], heights_[entry],
                                       entry < GLTEX_LINE_FULL ? 0 : entry < GLTEX_ARROW ? 2 : 1);
    GLint max_size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_size);
    GlAtlas atlas{};
    // On failure atlas_ keeps texture 0, so atlas() answers null while the separate textures stay
    // usable.
    if (!gl_atlas_layout(fits, widths_, heights_, max_size, &atlas))
        return;
    // Starts at zero so that whatever no image covers is fully transparent.
    std::vector<uint8_t> pixels(static_cast<size_t>(atlas.width) * atlas.height, 0);
    for (size_t entry = 0; entry < alpha.size(); ++entry)
        if (fits[entry] != GL_ATLAS_NONE) {
            gl_atlas_set_ink(&atlas, int32_t(entry), alpha[entry].data(), widths_[entry]);
            gl_atlas_copy_image(&atlas, int32_t(entry), alpha[entry].data(), widths_[entry], pixels.data(),
                                atlas.width);
        }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas.width, atlas.height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels.data());
    atlas.texture = name;
    // Stored only after the upload, so atlas() never shows a layout without its texture.
    atlas_ = atlas;
}

int GlTestHost::loaded_textures() const
{
    int n = 0;
    for (uint32_t name : textures_)
        n += name != 0;
    return n;
}

bool GlTestHost::show_and_settle()
{
    show();
    // 200 attempts with a 10 ms pause give about two seconds, plus the time spent painting.
    for (int attempt = 0; attempt < 200; ++attempt) {
        QApplication::processEvents();
        if (!isValid())
            return false;
        makeCurrent();
        swapBuffers();
        // A frame cleared to green must read back green in the far corners.
        const bool rendered = render([](GlTestHost&) {
            glClearColor(0, 1, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        });
        // A failed render may leave no pixels to read. The && chain below then stops before it
        // calls pixel.
        bool full = rendered && width() == width_ && height() == height_;
        for (const int x : {0, width_ - 1})
            for (const int y : {0, height_ - 1})
                full = full && pixel(x, y).g == 255 && pixel(x, y).r == 0;
        if (full)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

bool GlTestHost::render(const std::function<void(GlTestHost&)>& paint)
{
    if (!isValid())
        return false;
    makeCurrent();
    // Uses the fixed frame size rather than the widget's, so the viewport agrees with the buffers
    // read back below.
    glViewport(0, 0, width_, height_);
    paint(*this);
    glFinish();
    glReadBuffer(GL_BACK);
    // Stencil rows are one byte per pixel, so any other alignment could pad them past the end of
    // the vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    colour_.assign(static_cast<size_t>(width_) * height_ * 4, 0);
    stencil_.assign(static_cast<size_t>(width_) * height_, 0);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, colour_.data());
    glReadPixels(0, 0, width_, height_, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, stencil_.data());
    // An OpenGL error from the paint or the reads, or one still pending from before, also gives
    // false, though the copies have been filled by then.
    return glGetError() == GL_NO_ERROR;
}

GlPixel GlTestHost::pixel(int x, int y) const
{
    // The copy starts with the bottom row, so y is flipped: in an 800 × 600 frame, pixel(0, 0)
    // starts at 599 * 800 * 4 = 1916800. Nothing checks the range; x and y must lie inside the
    // frame.
    const size_t at = (static_cast<size_t>(height_ - 1 - y) * width_ + x) * 4;
    return GlPixel{colour_[at], colour_[at + 1], colour_[at + 2], colour_[at + 3]};
}

int GlTestHost::stencil(int x, int y) const
{
    // Same flip as in pixel, but with one byte per pixel.
    return stencil_[static_cast<size_t>(height_ - 1 - y) * width_ + x];
}
