// The view's side of the drawing table, as the OpenGL view will give it: the
// host slots this renderer draws, forwarding to the engine's OpenGL drawers
// with the host's texture table (the slots that do not batch draw what waits
// in the batch first, as the view's do), and one paint of a page in the view's
// order (camera, frame, backdrop, sheet and foreground, the five passes,
// then the notebook frame or the drop shadow). Slots whose drawers come
// later (texts, the view's own widgets, the ruler and protractor) stay
// empty.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "render/draw_slots.h"
#include "render/gl_page.h"

class GlTestHost;
struct DocRecord;
struct DrawCallbacks;
struct ModelScene;

// What one paint shows: the camera, the page and its frame.
struct GlPageSetup {
    double page_width = 800;  // page units (pixels at zoom 1)
    double page_height = 600;
    double zoom = 1;
    double margin_left = 0, margin_top = 0, margin_right = 0, margin_bottom = 0;  // pixels
    double elevation = 90;  // degrees
    double azimuth = 0;
    int perspective = 0;
    float pulse_phase = 0;
    int shadow = 0;    // contact shadows under raised objects
    int paper = 1;     // 0: every layer of the page hides the sheet
    int player = 0;    // the player clips the paint to the page
    int notebook = 0;  // the notebook frame instead of the drop shadow
    int batch = 0;     // the figure's marks wait in the host's atlas, as the view's do
    int spiral = 0;
    int right_to_left = 0;
    PageAppearance foreground{-1, 0, 1, 1, 0, 0, 1, {1, 1, 1, 1}};
    PageAppearance background{-1, 0, 1, 1, 0, 0, 1, {1, 1, 1, 1}};
};

struct GlFigureHost {
    GlTestHost* view = nullptr;
    // Media images by name, for the image slot.
    std::map<std::string, uint32_t> media;
    // 3D models by name, for the model slot (not owned); a name not here
    // is a missing model.
    std::map<std::string, ModelScene*> models;
};

// Uploads every texture image of the scene that has no OpenGL name yet
// into the current context, as a host does before drawing a model. The
// textures uploaded; images that do not decode keep name 0.
int gl_figure_host_upload_textures(ModelScene* scene);

// The host's 40 functions in slot order, for draw_callbacks_init.
void gl_figure_host_slots(FigDrawEntry* out);
// A drawing table for the document with the host's slots and the pass hook
// that sets each pass's OpenGL state; null when memory runs out.
DrawCallbacks* gl_figure_host_table(DocRecord* doc);
// The figure's view size becomes the page's, so that the kernel's view
// pixels are page units: 1; 0 without a document with a figure.
int gl_figure_host_fit(DocRecord* doc, const GlPageSetup& setup);
// One paint into the current context, in the view's order. What the render
// answered (draw_callbacks_render).
int gl_figure_paint(GlFigureHost& host, DrawCallbacks* table, const GlPageSetup& setup);
