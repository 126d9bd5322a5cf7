/*
 * Answers the questions a figure asks of its document and takes in the events it reports.
 * Installation fills the figure's two tables with function pointers; a later call comes in with
 * the figure, whose back pointer leads to the document record holding the styles, font, pages and
 * host callback. The two ray and projection hooks also borrow the renderer's shared view state,
 * which a scoped object saves and restores around each conversion. Texts handed out are copies
 * that the receiver has to free.
 */
#include "document/doc_hooks.h"

#include <cstring>

#include "document/button_press.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/media_store.h"
#include "document/pages.h"
#include "document/seq_overlay.h"
#include "document/tool_table.h"
#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/screen.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "objects/event_script.h"
#include "render/gl_camera.h"
#include "render/model_scene.h"
#include "tools/seq_capture.h"

namespace {

// These are slot numbers as doc_style_slot_of_class returns them, not class codes.
const int32_t kTraceSlot = 30;
const int32_t kGridSlot = 25;

// Below this squared area (in view pixels) an image is too small to ask
// the host about.
const double kMinTestableArea2 = 100.0;

DocRecord* document_of(Figure* fig)
{
    return fig ? fig->document : nullptr;
}


double clamp_unit(double value)
{
    // Written as a negated comparison so that NaN also gives 0 rather than passing through.
    if (!(value >= 0.0))
        return 0.0;
    return value > 1.0 ? 1.0 : value;
}

// The last "select_tool" of the script's first event decides.
bool first_event_selects(const EventScript& script, const char* tool_name)
{
    if (!script.event || std::strcmp(script.event, "onClick") != 0)
        return false;
    // Walks backwards and returns at the first match. If the event selects tool A and later tool
    // B, only B is compared, and a last select_tool without an argument gives false even if an
    // earlier one fits.
    for (int32_t i = act_script_command_count(&script) - 1; i >= 0; --i) {
        const char* name = act_script_command_name(&script, i);
        if (name && std::strcmp(name, "select_tool") == 0) {
            const char* first = act_script_arg(&script, i, 0);
            return first && std::strcmp(first, tool_name) == 0;
        }
    }
    return false;
}

} // namespace

int doc_install_hooks(Figure* fig)
{
    if (!fig)
        return 0;
    // Works on the figure's own tables by reference, so installing again simply writes the same
    // pointers over the old ones.
    FigureDocumentHooks& hooks = fig->document_hooks;
    hooks.free_text = doc_hook_free;
    hooks.default_style = doc_hook_default_style;
    hooks.default_font = doc_hook_default_font;
    hooks.unused = nullptr;
    hooks.image_hit = doc_hook_media_hit;
    hooks.model_hit = doc_hook_model_hit;
    hooks.unproject_ray = doc_hook_unproject;
    hooks.project_point = doc_hook_project;
    hooks.view_params = doc_hook_view_angles;
    hooks.button_selects_tool = doc_hook_button_selects_tool;
    hooks.play_state = doc_hook_play_state;
    hooks.replayed_pointer = seq_hook_replayed_pointer;
    hooks.press_sequence_button = fig_press_sequence_button;
    FigureEventHooks& events = fig->event_hooks;
    // Four different change events share one function, as the document only records that something
    // changed.
    events.objects_changed_after_read = doc_hook_changed;
    events.objects_changed_after_build = doc_hook_changed;
    events.changed = doc_hook_changed;
    events.changed_other = doc_hook_changed;
    events.action = doc_hook_action;
    events.text_edit_began = doc_hook_text_edit_began;
    events.text_edit_ended = doc_hook_text_edit_ended;
    events.tool_activated = nullptr;
    return 1;
}

int32_t doc_hook_play_state(Figure* fig)
{
    DocRecord* doc = document_of(fig);
    return doc ? doc->play_state : 0;
}

void doc_hook_free(void* text)
{
    mem_free(text);
}

int doc_hook_default_style(Figure* fig, int32_t class_code, DrawStyle* out)
{
    DocRecord* doc = document_of(fig);
    // The slot is used as an array index below, so a negative one has to be refused first.
    int32_t slot = doc_style_slot_of_class(class_code);
    if (!doc || !out || slot < 0)
        return 0;
    const DocStyleSlot& style = doc->default_styles[slot];
    // Resetting first gives the fields that the slot does not supply a defined value; the copies
    // below then overwrite the rest.
    drawstyle_reset(out);
    std::memcpy(out->pencolor, style.pencolor, sizeof out->pencolor);
    std::memcpy(out->fillcolor, style.fillcolor, sizeof out->fillcolor);
    out->filled = style.filled;
    out->pensize = double(style.pensize);
    out->pointshape = style.pointshape >= 1 && style.pointshape <= 8 ? style.pointshape : 0;
    out->arrowshape = style.arrowshape;
    if (slot == kTraceSlot)
        out->alphavariant = 1;
    if (slot == kGridSlot)
        out->hasgridlines = 1;
    return 1;
}

int doc_hook_default_font(Figure* fig, char** face, char** style, double* size)
{
    // Each output is cleared on its own before the arguments are checked, so the ones that were
    // passed hold null or 0 even when another is missing.
    if (face)
        *face = nullptr;
    if (style)
        *style = nullptr;
    if (size)
        *size = 0.0;
    DocRecord* doc = document_of(fig);
    if (!doc || !face || !style || !size)
        return 0;
    // The figure's callers own what they receive, so the hook hands copies.
    *face = str_dup(doc->default_font_face ? doc->default_font_face : "");
    *style = str_dup(doc->default_text_markup ? doc->default_text_markup : "");
    // One failed copy discards both, so the caller gets either a full pair or nothing to free. The
    // size is still 0 at this point.
    if (!*face || !*style) {
        str_free(face);
        str_free(style);
        return 0;
    }
    *size = double(doc->default_font_size);
    return 1;
}

int doc_hook_media_hit(Figure* fig, const char* resource, const double* corners8, double px, double py)
{
    DocRecord* doc = document_of(fig);
    if (!doc)
        return 0;
    // Without a callback nobody can judge the image's pixels, so the whole parallelogram counts as
    // hit.
    if (!doc->host_callback)
        return 1;
    if (!corners8)
        return 0;
    // The edges run from p0 to p1 and from p0 to p3, and p2 is not read because a parallelogram is
    // fixed by the other three. Their cross product g is the signed area, negative when the
    // corners run the other way round.
    double e1x = corners8[2] - corners8[0], e1y = corners8[3] - corners8[1];
    double e3x = corners8[6] - corners8[0], e3y = corners8[7] - corners8[1];
    double g = e1x * e3y - e1y * e3x;
    // Comparing squares ignores the sign of g, so areas below 10 square pixels stop here. This
    // also keeps a zero area out of the divisions below.
    if (g * g < kMinTestableArea2)
        return 1;
    double dx = px - corners8[0], dy = py - corners8[1];
    // Solves the pointer's offset for its shares of the two edges. With p0 (0, 0), p1 (20, 0) and
    // p3 (0, 10), g is 200, and the pointer (5, 5) gives u = 50 / 200 = 0.25 and v = 100 / 200 =
    // 0.5.
    double u = clamp_unit((dx * e3y - dy * e3x) / g);
    double v = clamp_unit(-(dx * e1y - dy * e1x) / g);
    // Only an answer of exactly 1 from the host counts as a hit.
    return doc->host_callback(doc, resource, u, v) == 1 ? 1 : 0;
}

int doc_hook_model_hit(Figure* fig, const char* resource, const double* quad8, double depth, const Vec3* ray,
                       double* out_t)
{
    if (out_t)
        *out_t = 0.0;
    DocRecord* doc = document_of(fig);
    if (!doc || !quad8 || !ray || !out_t)
        return 0;
    ModelPlacement placement;
    for (int i = 0; i < 4; ++i) {
        placement.corners[i][0] = quad8[2 * i];
        placement.corners[i][1] = quad8[2 * i + 1];
    }
    // A model whose entry is missing is picked as the model-not-found scene
    // it is drawn as.
    return scene_pick(media_get_model(doc, resource), &ray[0], out_t, depth, &ray[1], &placement);
}

namespace {

// The camera of the figure's current page over the figure's own view, held
// in the renderer's view state for one conversion: the state the window
// stored for its frame comes back afterwards, so that asking between two
// frames changes nothing the window draws.
class PageCamera {
public:
    // The copy is taken before gl_camera_store can change the shared state, so the destructor has
    // the right state to restore even when the constructor returns early.
    explicit PageCamera(Figure* fig) : saved_(*gl_view())
    {
        DocRecord* doc = document_of(fig);
        double azimuth = 0.0, elevation = 90.0;
        // Without a document or a readable page angle the camera stays unstored, and the hooks
        // then answer 0.
        if (!doc || !page_get_azimuth(doc, &azimuth) || !page_get_elevation(doc, &elevation))
            return;
        const double w = fig->view_width, h = fig->view_height;
        stored_ = gl_camera_store(w, h, w, h, 0.0, 0.0, 0.0, 0.0, elevation, azimuth, 1.0, 1) == 1;
    }
    ~PageCamera() { *gl_view() = saved_; }
    // A view straight down on the page is the plain mapping of the figure's
    // screen, which the matrices would only blur by rounding (enough to move
    // a pointer across the pick threshold): the hooks answer it with the
    // figure's own mapping instead.
    bool stored() const { return stored_; }
    // Asks the shared view state, not a member, so the answer describes this camera only while the
    // object lives and nothing else has stored a view.
    bool tilted() const { return stored_ && !gl_view_is_flat(); }

private:
    GlView saved_;
    bool stored_ = false;
};

}  // namespace

int doc_hook_unproject(Figure* fig, double sx, double sy, Vec3* out_near, Vec3* out_far)
{
    if (!fig || !out_near || !out_far)
        return 0;
    PageCamera camera(fig);
    if (!camera.stored())
        return 0;
    if (!camera.tilted()) {
        // Straight down: the vertical through the page point under the pixel.
        double x = 0.0, y = 0.0;
        // Converts each axis through the figure's own mapping; the ray then runs from height 1
        // above that page point to 1 below it.
        if (!fig_screen_to_world(fig, &x, 'x', sx) || !fig_screen_to_world(fig, &y, 'y', sy))
            return 0;
        *out_near = Vec3{x, y, 1.0};
        *out_far = Vec3{x, y, -1.0};
        return 1;
    }
    // The renderer counts view rows up from the bottom.
    const double row = fig->y_down ? fig->view_height - sy : sy;
    // The far end goes in before the near end, the reverse of this hook's own parameters;
    // exchanging them would turn the ray round.
    return gl_pick_ray(sx, row, fig, out_far, out_near) == 1 ? 1 : 0;
}

int doc_hook_project(Figure* fig, double sx, double sy, double height, double* out_x, double* out_y)
{
    if (!fig || !out_x || !out_y)
        return 0;
    // Lives until the function returns, so the projection below still runs under the page's
    // camera.
    PageCamera camera(fig);
    if (!camera.stored())
        return 0;
    if (!camera.tilted()) {
        // Straight down, a lifted point is seen on its foot.
        *out_x = sx;
        *out_y = sy;
        return 1;
    }
    return gl_project_to_view(fig, out_x, out_y, sx, sy, height) == 1 ? 1 : 0;
}

int doc_hook_view_angles(Figure* fig, double* out2)
{
    PageRecord* page = doc_current_page_record(document_of(fig));
    if (!page || !out2)
        return 0;
    out2[0] = page->azimuth;
    out2[1] = page->elevation;
    return 1;
}

int doc_hook_button_selects_tool(Figure* fig, FigObject* button)
{
    if (!fig || !button)
        return 0;
    char* script = nullptr;
    if (!obj_get_button_script(button, &script))
        return 0;
    // The script text belongs to this function once it has been fetched, so it is freed after the
    // test whatever the result.
    int selects = doc_script_selects_tool(fig, script, fig->current_tool);
    mem_free(script);
    return selects;
}

int doc_script_selects_tool(Figure* fig, const char* script, int32_t tool_id)
{
    const char* tool_name = tool_name_from_id(tool_id);
    // The substring searches turn away most unsuitable scripts without the cost of parsing.
    // Passing them proves nothing yet, since the words may stand in another event or argument; the
    // parsed script decides.
    if (!document_of(fig) || !script || !tool_name || !std::strstr(script, "onClick") ||
        !std::strstr(script, "select_tool"))
        return 0;
    EventScript parsed = {};
    bool selects = act_script_set_text(&parsed, script) == 1 && first_event_selects(parsed, tool_name);
    // Runs after a failed read too, so whatever was read up to that point is released. The tool
    // comparison is finished by then and keeps no pointer into the script.
    act_script_clear(&parsed);
    return selects ? 1 : 0;
}

void doc_hook_changed(Figure* fig)
{
    // Sets only the modified flag and raises no dirty bit, so this alone does not make the host
    // redraw.
    if (DocRecord* doc = document_of(fig))
        doc->modified = 1;
}

int doc_hook_action(Figure* fig, const char* event, const char* command, const char* args)
{
    DocRecord* doc = document_of(fig);
    return doc ? doc_queue_action_request(command, doc, event, args) : 0;
}

void doc_hook_text_edit_began(Figure* fig)
{
    if (fig)
        seq_note_text_edit(fig, fig->edit_text);
}

void doc_hook_text_edit_ended(Figure* fig, int changed)
{
    DocRecord* doc = document_of(fig);
    // Ends a modification that was opened elsewhere, since the hook for the beginning of an edit
    // opens none. With changed at 0 it is not ended here.
    if (doc && changed)
        doc_end_modification(doc);
}
