// What the figure asks of its document (default style and font, image and
// model hits, the 3D view, whether a button selects the current tool) and
// the events it reports to it (changes, action commands, the end of a text
// edit). doc_install_hooks puts them into the figure's two hook tables.
// Every hook but doc_hook_free and doc_hook_project finds the document
// through the figure's back pointer and answers 0 without one.
#pragma once

#include <cstdint>

#include "document/doc_styles.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/style.h"

struct Figure;
struct FigObject;

// Fills the figure's document hooks and event hooks with the functions
// below. 1, or 0 for a missing figure.
int doc_install_hooks(Figure* fig);

// Frees a text another hook handed out; nothing for null.
void doc_hook_free(void* text);
// Clears out and copies the document's style slot of the class: 1; 0 for a
// class without a slot, a missing figure, document or output (out then
// untouched). Point shapes outside 1-8 become 0; the trace slot turns on
// the fainter older samples, the grid slot the grid lines.
int doc_hook_default_style(Figure* fig, int32_t class_code, DrawStyle* out);
// Zeroes the outputs it receives, then gives new copies of the document's
// default font face and text markup (the figure's callers free them; a
// missing markup gives "") and the default size: 1; 0 for a missing
// argument or document, or when memory runs out (outputs then null and 0).
int doc_hook_default_font(Figure* fig, char** face, char** style, double* size);
// Whether the pointer (px, py) hits the visible part of the image named
// resource whose view parallelogram has the corners p0..p3 (x, y pairs):
// 1 without a host callback or when the parallelogram is too small to
// test, else the host callback's answer for the pointer's position along
// the first and the last edge, each clamped to 0..1. 0 for a missing
// figure, document or corners.
int doc_hook_media_hit(Figure* fig, const char* resource, const double* corners8, double px, double py);
// Whether the segment ray[0] (parameter 0) to ray[1] (parameter 1) meets
// the 3D model whose media entry is named resource, placed over the corners
// quad8 (corners 0 to 3, x and y pairs, in the ray's units) and standing to
// depth: 1 with *out_t the parameter of the first hit, in (0, 1); 0 with
// *out_t 0 for no hit or a missing argument or document. A name without a
// model entry is picked as the model-not-found scene (no hit when that is
// not loaded); faces turned away from the ray are never hit.
int doc_hook_model_hit(Figure* fig, const char* resource, const double* quad8, double depth, const Vec3* ray,
                       double* out_t);
// The renderer's pick ray through a view point (the figure's screen
// pixels), at its near and far ends in figure units, under the camera of the
// current page over the figure's view; no OpenGL context is needed. 1; 0
// for a missing argument, without a current page or a view to look through.
// In a view straight down on the page both answer with the figure's own
// mapping of its screen, exactly: the vertical through the page point under
// the pixel, and a lifted point seen on its foot.
int doc_hook_unproject(Figure* fig, double sx, double sy, Vec3* out_near, Vec3* out_far);
// Where the view point lifted by height pixels appears under that camera, in
// the figure's screen pixels. 1; 0 as above, or for a point that does not
// project.
int doc_hook_project(Figure* fig, double sx, double sy, double height, double* out_x, double* out_y);
// The current page's azimuth and elevation in out2[0] and out2[1]: 1, or 0
// while the document has no current page or out2 is missing.
int doc_hook_view_angles(Figure* fig, double* out2);
// Whether the button's script selects the figure's current tool
// (doc_script_selects_tool); 0 for a missing figure or button.
int doc_hook_button_selects_tool(Figure* fig, FigObject* button);
// The document's sequence player state (DocRecord::play_state); 0 for a
// figure without a document.
int32_t doc_hook_play_state(Figure* fig);
// True only when the figure has a document and the script's first event is
// "onClick" and the last "select_tool" command of that event names exactly
// the tool of command id tool_id as its first argument; false otherwise,
// also for a script that does not read or a missing argument.
int doc_script_selects_tool(Figure* fig, const char* script, int32_t tool_id);
// Sets the document's modified flag; nothing without a document.
void doc_hook_changed(Figure* fig);
// Queues the command for the host (doc_queue_action_request): its answer,
// or 0 without a document.
int doc_hook_action(Figure* fig, const char* event, const char* command, const char* args);
// Closes the document's open modification when the edit changed the text;
// nothing without a document or when nothing changed.
// A text opened for editing in place: a recording notes it, so that the
// stage replays the typing rather than the clicks that opened it.
void doc_hook_text_edit_began(Figure* fig);
void doc_hook_text_edit_ended(Figure* fig, int changed);
