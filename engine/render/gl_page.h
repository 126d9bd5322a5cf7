// The page as the view paints it around the figure: the grey backdrop with
// the page's background, the sheet in the page plane (which also marks the
// page in the stencil buffer for pass 0), the foreground image, and after
// the passes either the notebook frame or a soft drop shadow.
// Every drawing is a layout (pure, numbers only) and a thin emitter that
// sends the layout to OpenGL.
#pragma once

#include <cstdint>

// An image and colour of the page. A texture of 0 or less is no image.
struct PageAppearance {
    int32_t texture;       // the host starts it at -1
    uint8_t tiled;
    double s_extent;       // part of the texture the image fills (below 1 when padded)
    double t_extent;
    double image_width;    // page units
    double image_height;
    double image_opacity;  // 1 − the appearance's alleviation
    double colour[4];      // RGBA 0–1; the alpha blends it with white
};

// What the host fills for every paint.
struct PageFrame {
    float pulse_phase;
    uint8_t shadow;        // contact shadows on
    double page_width;     // page units
    double page_height;
    PageAppearance foreground;
    PageAppearance background;
};

// The camera numbers the page drawings depend on: what the host handed to
// the camera (gl_page_view_of_camera reads them back from it).
struct PageView {
    double viewport_width;   // pixels
    double viewport_height;
    double page_width;       // page units
    double page_height;
    double zoom;             // page units to pixels
    double margin_left;      // pixels
    double margin_top;
    double margin_right;
    double margin_bottom;
    double elevation;        // degrees
    double azimuth;          // degrees
};

// One textured quad: (x0, y0) is the corner with texture (s0, t0) (the
// top-left of a tile), (x1, y1) the opposite one with (s1, t1).
struct PageQuad {
    double x0, y0, x1, y1;
    double s0, t0, s1, t1;
};

enum : int32_t {
    GL_PAGE_MAX_TILES = 4096,  // tiles of one image per paint; smaller tiles are dropped
    GL_PAGE_NOTEBOOK_PIECES = 8,
    GL_PAGE_NOTEBOOK_FILLS = 4,
};

// The backdrop: grey everywhere, the page rectangle in the background
// colour, the background image over it. Coordinates are normalised device
// coordinates (y up).
struct PageBackdropLayout {
    double grey;            // 0.97
    int32_t paper;          // 1 when the page rectangle is painted
    double rect[4];         // left, top, right, bottom
    double colour[4];       // the background colour made opaque
    int32_t image;          // 1 when the background image is drawn
    double image_alpha;
};

// The sheet in the page plane (page units).
struct PageSheetLayout {
    double corners[4][2];      // (0, H), (W, H), (W, 0), (0, 0)
    double colour[4];          // the foreground colour made opaque
    double border_colour[4];   // grey 0.8
    double border_half_width;  // 0 in the flat view
};

// One image of the notebook frame in window pixels (y down). A mirrored
// image runs its s coordinate from 1 to 0.
struct NotebookPiece {
    int32_t texture;  // index into the texture table
    int32_t mirrored;
    double x0, y0, x1, y1;
    double t1;        // t runs from 0 to t1
};

struct NotebookLayout {
    NotebookPiece pieces[GL_PAGE_NOTEBOOK_PIECES];
    double fills[GL_PAGE_NOTEBOOK_FILLS][4];  // x0, y0, x1, y1 outside the frame
    double fill_colour[4];                    // bytes (231, 237, 243)
};

// ---- Layouts ---------------------------------------------------------------------------------

// Writes the colour painted opaque over white: 1 − a + a·c per component,
// alpha 1; 1, or 0 when an argument is missing.
int gl_page_opaque_colour(const double* rgba, double* out);
// 1 when the appearance carries an image (a texture above 0); 0 otherwise
// or without an appearance.
int gl_page_has_image(const PageAppearance* look);
// The stored camera's numbers (render/gl_camera.h) into out; answers out,
// null for a null out.
PageView* gl_page_view_of_camera(PageView* out);
// 1 when the view looks straight down on an unturned page (elevation 90°,
// azimuth 0 or within 0.01 rad of 180°); 0 otherwise or without a view.
int gl_page_view_is_flat(const PageView* view);
// Fills the backdrop layout; 1, or 0 when an argument is missing or the
// viewport is empty.
int gl_page_backdrop_layout(const PageFrame* frame, const PageView* view, int32_t paper,
                            PageBackdropLayout* out);
// Lays tiles of tile_w × tile_h from the corner (left, top) across a
// rectangle of width × height, rows going down by y_sign (−1 in device
// coordinates, +1 in page units), texture (0, 0) at each tile's top-left and
// (s_extent, t_extent) at its far corner. With cut set the last column and
// row end at the rectangle with their texture cut in proportion; without it
// whole tiles are laid while their near edge lies inside. Answers the
// number of tiles written (at most max); 0 for missing output or sizes that
// are not positive and finite.
int32_t gl_page_tiles(double left, double top, double width, double height, double y_sign,
                      double tile_w, double tile_h, double s_extent, double t_extent, int32_t cut,
                      PageQuad* out, int32_t max);
// The background image's tiles (or its one stretched quad) over the
// backdrop rectangle; the count written, 0 without an image or argument.
int32_t gl_page_backdrop_tiles(const PageFrame* frame, const PageView* view, PageQuad* out,
                               int32_t max);
// Fills the sheet layout; 1, or 0 when an argument is missing.
int gl_page_sheet_layout(const PageFrame* frame, const PageView* view, PageSheetLayout* out);
// The foreground image's tiles (or its one quad) over the page in page
// units; the count written, 0 without an image or argument.
int32_t gl_page_foreground_tiles(const PageFrame* frame, PageQuad* out, int32_t max);
// Fills the notebook frame for the spiral and right-to-left options; 1, or
// 0 when an argument is missing.
int gl_page_notebook_layout(const PageView* view, int32_t spiral, int32_t right_to_left,
                            NotebookLayout* out);
// The page's screen rectangle in window pixels (left, top, right, bottom,
// y down) as the flat camera shows it; 1, or 0 when an argument is missing.
int gl_page_screen_rect(const PageView* view, double* rect);

// ---- Emitters (need a current context) --------------------------------------------------------
// Each lays the page out for the stored camera and does nothing when an
// argument is missing.

// The first drawing of a paint: grey, the page's background colour when
// paper is set, the background image.
void gl_draw_backdrop(const PageFrame* frame, const uint32_t* textures, int32_t paper);
// The sheet, stamping the stencil value 2 over the page, and its border.
void gl_draw_page_sheet(const PageFrame* frame, const uint32_t* textures);
// The foreground image on the sheet, cut to the page by the stencil.
void gl_draw_page_foreground(const PageFrame* frame);
// The notebook frame around the page.
void gl_draw_notebook_frame(const uint32_t* textures, int32_t spiral, int32_t right_to_left);
// The soft shadow along the bottom and right edges and the thin outline of
// the given half width.
void gl_draw_page_shadow(const uint32_t* textures, double half_width);
