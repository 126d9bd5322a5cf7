// The OpenGL test host itself: the context it asks for, the texture table it
// loads, and what it reads back of colour and stencil.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "support/gui/gl_compare.h"
#include "support/gui/gl_host.h"

namespace {

// Checks the OpenGL test host on its own, before anything is drawn through it by other code. Each
// test gets a fresh fixture whose window is shown and whose context is made current in SetUp, so
// the bodies can call OpenGL at once. The drawing test sets a projection of one unit per pixel,
// draws a blended sprite and a stencil stamp in one render call, then reads single pixels back at
// the same coordinates.
class GlHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failure here is fatal, so googletest skips the test body and TearDown still runs.
        ASSERT_TRUE(host.show_and_settle()) << "no OpenGL context of the window's size on this display";
        host.makeCurrent();
    }

    // Page pixels: origin at the top-left, y down.
    static void pixel_projection(int width, int height)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // Bottom is given as height and top as 0, which turns OpenGL's upward y axis over.
        glOrtho(0, width, height, 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    static void quad(double x0, double y0, double x1, double y1)
    {
        glBegin(GL_QUADS);
        // Texture t is 1 along y0, the upper edge on the page, since t runs against the page's y.
        glTexCoord2d(0, 1);
        glVertex2d(x0, y0);
        glTexCoord2d(1, 1);
        glVertex2d(x1, y0);
        glTexCoord2d(1, 0);
        glVertex2d(x1, y1);
        glTexCoord2d(0, 0);
        glVertex2d(x0, y1);
        glEnd();
    }

    GlTestHost host{160, 120};
};

TEST_F(GlHostTest, ContextHasDepthAndStencilWithoutMultisampling)
{
    const QGLFormat format = host.format();
    EXPECT_GE(format.depthBufferSize(), 24);
    EXPECT_GE(format.stencilBufferSize(), 8);
    EXPECT_FALSE(format.sampleBuffers());
}

TEST_F(GlHostTest, TextureTableHoldsTheRenderersBitmaps)
{
    // Slots 0 to 31 and 60 to 73 would make 32 + 14 = 46; the probes below test the edges of both
    // runs.
    EXPECT_EQ(host.loaded_textures(), 46);
    for (int entry : {0, 23, 24, 31, 60, 64, 65, 73})
        EXPECT_NE(host.textures()[entry], 0u) << entry;
    for (int entry : {32, 59, 74})
        EXPECT_EQ(host.textures()[entry], 0u) << entry;
}

TEST_F(GlHostTest, ReadsBackColourAndStencil)
{
    ASSERT_TRUE(host.render([](GlTestHost& h) {
        pixel_projection(160, 120);
        // 0.97 × 255 = 247.35, read back as 247 wherever nothing covers the background.
        glClearColor(0.97f, 0.97f, 0.97f, 1.0f);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // A red point sprite: the upright cross is coverage in alpha.
        glEnable(GL_TEXTURE_2D);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBindTexture(GL_TEXTURE_2D, h.textures()[0]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4d(1, 0, 0, 1);
        quad(10, 10, 42, 42);
        glDisable(GL_TEXTURE_2D);
        // A rectangle stamped with stencil 2 and nothing drawn in colour.
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 2, 0xff);
        // The value is replaced only where the depth test passes or is off; otherwise the old
        // stencil stays.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        quad(100, 40, 140, 80);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glDisable(GL_STENCIL_TEST);
    }));
    const GlPixel background = host.pixel(5, 5);
    EXPECT_EQ(background.r, 247);
    EXPECT_EQ(background.g, 247);
    const GlPixel centre = host.pixel(26, 26);
    EXPECT_GT(centre.r, 240);
    EXPECT_LT(centre.g, 20) << "the cross covers the sprite's centre";
    const GlPixel beside_the_arm = host.pixel(13, 13);
    EXPECT_EQ(beside_the_arm.g, 247) << "the sprite's corner is transparent";
    EXPECT_EQ(host.stencil(120, 60), 2);
    EXPECT_EQ(host.stencil(60, 60), 0);
    EXPECT_EQ(host.pixel(120, 60).r, 247) << "the stamp leaves the colour alone";
    EXPECT_EQ(gl_compare_reference(host, "host_sprite_and_stamp.png"), "");
}

}  // namespace
