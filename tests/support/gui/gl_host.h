// A real OpenGL page view for tests: a QGLWidget with a compatibility
// context (depth 24, stencil 8, no multisampling), the renderer's texture
// table loaded from resources/bitmaps (the check boxes from the standard
// skin's drawings, at the view's 32 pixels) and wrapped as the view wraps
// it, the marks' atlas, and read-back of the colour and
// stencil buffers after a paint. Tests run under xvfb-run with Mesa's
// software renderer (LIBGL_ALWAYS_SOFTWARE=1).
#pragma once

#include <QGLWidget>

#include <cstdint>
#include <functional>
#include <vector>

#include "render/gl_batch.h"

// The renderer's 75 texture entries.
enum { GL_HOST_TEXTURES = 75 };

// Keeps the software driver loaded for the whole run, so that what it
// allocates stays reachable for the leak checker; call before the first
// context is made.
void gl_host_keep_driver_loaded();

struct GlPixel {
    uint8_t r, g, b, a;
};

class GlTestHost : public QGLWidget {
public:
    // A window of width × height pixels; `paint` draws one frame with the
    // context current.
    GlTestHost(int width, int height);
    ~GlTestHost() override;

    // Shows the window and waits until its drawable has the window's full
    // size: until the display has mapped the window and the driver has seen
    // its size (it looks again after a swap), frames are clipped to the size
    // the drawable was made with. False when that does not happen in about
    // two seconds or there is no valid context.
    bool show_and_settle();

    // Paints one frame into the back buffer with `paint` and reads it back.
    // False when the context is not valid.
    bool render(const std::function<void(GlTestHost&)>& paint);

    // The size of the frames, fixed at construction; the widget's own size
    // may lag behind it while the display catches up.
    int frame_width() const { return width_; }
    int frame_height() const { return height_; }

    // The frame read back by render(), bottom row first as OpenGL gives it;
    // pixel(x, y) takes y from the top.
    GlPixel pixel(int x, int y) const;
    int stencil(int x, int y) const;

    // The texture names by entry (0 where the resource has no image).
    const uint32_t* textures() const { return textures_; }
    // The marks' atlas, made as the view makes its own from the alpha
    // images of the table (render/gl_batch.h); null when it could not be.
    const GlAtlas* atlas() const { return atlas_.texture ? &atlas_ : nullptr; }
    // Entries loaded from images.
    int loaded_textures() const;

protected:
    void initializeGL() override;
    void paintGL() override {}

private:
    void load_textures();
    void make_atlas(const std::vector<std::vector<uint8_t>>& alpha);

    uint32_t textures_[GL_HOST_TEXTURES] = {};
    int32_t widths_[GLTEX_COUNT] = {};
    int32_t heights_[GLTEX_COUNT] = {};
    GlAtlas atlas_{};
    std::vector<uint8_t> colour_;
    std::vector<uint8_t> stencil_;
    int width_, height_;
};
