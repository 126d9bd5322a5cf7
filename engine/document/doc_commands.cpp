/*
 * Carries out small document commands by checking the arguments, calling the figure, page, media
 * or text functions and raising the dirty bits the host needs. Commands that edit the figure's
 * objects wrap the work in one modification, which is closed again even when the work inside
 * fails. Queries with output arguments clear them before looking anything up, so a failed query
 * does not leave old values behind.
 */
#include "document/doc_commands.h"

#include <cmath>

#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_lifecycle.h"
#include "document/doc_view.h"
#include "document/media_store.h"
#include "document/doc_record.h"
#include "document/pages.h"
#include "document/script_timers.h"
#include "document/selection_props.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/media.h"
#include "kernel/kinds/model3.h"
#include "kernel/object_list.h"
#include "kernel/text_host.h"
#include "objects/rich_text.h"
#include "render/model_scene.h"

namespace {

// A change of the selection as one modification, then its redraw bit.
int selection_edit(DocRecord* doc, int (*change)(Figure*, int32_t), int32_t value)
{
    // Tested before the modification opens, so a refused call leaves neither an open modification
    // nor a dirty bit.
    if (!doc || !doc->figure)
        return 0;
    // Every path from here reaches doc_end_modification, whatever the change answers; its result
    // is only handed on to the caller.
    doc_begin_modification(doc, 1);
    const int done = change(doc->figure, value);
    doc_end_modification(doc);
    doc->dirty |= DIRTY_CONTENT;
    return done;
}

int set_numeric(Figure* fig, int32_t flag)
{
    // Turns the flag into 0 or 1, so that 5 and -1 both switch the numeric mode on.
    return fig_set_text_numeric(fig, flag != 0);
}

bool positive_size(double value)
{
    // NaN and infinity fail the first test, zero and negative sizes the second.
    return std::isfinite(value) && value > 0.0;
}

// A new free image or model of the name, size and place; null when a step
// fails (the object is deleted again).
FigObject* new_media_object(Figure* fig, int32_t kind, const char* name, double w, double h, Vec2 at)
{
    const bool image = kind == 1;
    // Any kind other than 1 makes a model here; the caller has already limited kind to 1 or 2.
    FigObject* obj = image ? obj_create_freemedia(fig->objects) : obj_create_freemodel3(fig->objects);
    bool ok = obj != nullptr;
    // The chain stops at the first setter that fails, and the object is then deleted below instead
    // of being adopted half set up.
    if (ok && image)
        ok = obj_set_media_file(obj, name) && obj_set_media_size(obj, w, h) && obj_set_media_position(obj, &at, 0);
    else if (ok)
        ok = obj_set_model3_file(obj, name) && obj_set_model3_size(obj, w, h) && obj_set_model3_depth(obj, w) &&
             obj_set_model3_position(obj, &at, 0);
    // The object is computed only after adoption has answered exactly 1.
    ok = ok && fig_adopt_new_object(fig, obj) == 1;
    if (ok)
        obj_compute_by_kind(obj);
    // A null obj means creation itself failed, so there is nothing to delete.
    if (!ok && obj)
        fig_delete_object(&obj, fig);
    return ok ? obj : nullptr;
}

} // namespace

int doc_set_text_numeric(DocRecord* doc, int32_t flag)
{
    return selection_edit(doc, set_numeric, flag);
}

int doc_is_text_numeric(DocRecord* doc)
{
    return doc ? fig_is_text_numeric(doc->figure) : 0;
}

int doc_set_mcq_correct_response(DocRecord* doc, int32_t answer)
{
    // Answers count from 1, so 0 and negatives are refused before a modification is opened.
    if (answer < 1)
        return 0;
    return selection_edit(doc, fig_set_mcq_correct_response, answer);
}

int doc_toggle_mcq_correct_response(DocRecord* doc, int32_t answer)
{
    if (answer < 1)
        return 0;
    return selection_edit(doc, fig_toggle_mcq_correct_response, answer);
}

int32_t doc_get_mcq_correct_response(DocRecord* doc, int32_t* out_count)
{
    if (!out_count)
        return 0;
    *out_count = 0;
    if (!doc || !doc->figure)
        return 0;
    return fig_get_mcq_correct_response(doc->figure, out_count);
}

int page_reset_view(DocRecord* doc)
{
    PageRecord* page = doc_current_page_record(doc);
    if (!page)
        return 0;
    // Stopped first, as a turn still running could move the angles away again after the reset.
    doc_stop_view_animation(doc);
    // The bits are raised only when an angle differs. A page already at its opening view still
    // answers 1, but causes no redraw.
    if (page->azimuth != page->opening_azimuth || page->elevation != page->opening_elevation) {
        page->azimuth = page->opening_azimuth;
        page->elevation = page->opening_elevation;
        doc->dirty |= DIRTY_CONTENT | DIRTY_PAGE_STATES;
    }
    return 1;
}

int fig_timers_can_reset(Figure* fig)
{
    return fig && timers_any_away_from(fig, 0.0) ? 1 : 0;
}

int fig_timers_reset(Figure* fig, double value)
{
    return fig ? timers_set_all(fig, value) : 0;
}

int doc_insert_media_object(DocRecord* doc, int32_t kind, const char* name, double width, double height,
                            int32_t select)
{
    if (!doc || !doc->figure || !name || (kind != 1 && kind != 2) || !positive_size(width) || !positive_size(height))
        return 0;
    int32_t pixels_w = 0, pixels_h = 0;
    Vec2 centre = {0.0, 0.0};
    // The centre is found before the modification opens, so a failure here can return directly.
    // The halves are whole pixels: a page 801 pixels wide gives 400.
    if (!doc_get_page_size_pixels(doc, &pixels_w, &pixels_h) ||
        !doc_view_to_figure(doc, pixels_w / 2, pixels_h / 2, &centre.x, &centre.y))
        return 0;
    doc_begin_modification(doc, 1);
    FigObject* obj = new_media_object(doc->figure, kind, name, width, height, centre);
    if (obj && select) {
        // Clearing the old selection first leaves the new object as the only one selected. A
        // failed insertion skips this and keeps the selection.
        doc_deselect_all(doc);
        fig_select_object(doc->figure, obj, 1);
    }
    // Closed before the failure test below, so that a failed insertion does not leave the
    // modification open.
    doc_end_modification(doc);
    if (!obj)
        return 0;
    doc->dirty |= DIRTY_CONTENT | DIRTY_PAGE_LAYERS | DIRTY_SELECTION;
    return 1;
}

int media_get_model_extents(DocRecord* doc, const char* name, double extents[3])
{
    if (!extents)
        return 0;
    extents[0] = extents[1] = extents[2] = 0.0;
    const ModelScene* scene = doc && name ? media_get_model(doc, name) : nullptr;
    if (!scene)
        return 0;
    scene_extent(scene, &extents[0], &extents[1], &extents[2]);
    // The negated comparison also catches NaN. An unusable extent becomes 0 on its own, so extents
    // of 2, NaN and 3 come back as 2, 0 and 3, still with the answer 1.
    for (int i = 0; i < 3; ++i)
        if (!(extents[i] > 0.0) || !std::isfinite(extents[i]))
            extents[i] = 0.0;
    return 1;
}

int media_get_model_preview(DocRecord* doc, const char* name, int32_t* out_length, const unsigned char** out_bytes)
{
    if (!out_length || !out_bytes)
        return 0;
    *out_length = 0;
    *out_bytes = nullptr;
    const ModelScene* scene = doc && name ? media_get_model(doc, name) : nullptr;
    // The caller gets a pointer into the scene rather than a copy, so it must not free the bytes.
    if (!scene || !scene->preview || scene->preview_size <= 0)
        return 0;
    *out_length = scene->preview_size;
    *out_bytes = scene->preview;
    return 1;
}

int doc_edit_text_insert_markup(DocRecord* doc, const char* markup, int32_t clear)
{
    Figure* fig = doc ? doc->figure : nullptr;
    const TextEditHost* host = fig ? fig->text_host : nullptr;
    // All conditions are tested before anything is allocated; an empty markup is refused like a
    // null one.
    if (clear || !markup || !*markup || !fig || !fig->edit_text || !host || !host->insert)
        return 0;
    TextTree* piece = rtf_new();
    const bool ok = piece && rtf_parse(piece, markup) == 1;
    if (ok)
        host->insert(host->user, piece);
    // The tree is freed here after a failed parse as well as after an insertion, so the host's
    // insert must not count on keeping the piece once it has returned.
    rtf_free(piece);
    return ok ? 1 : 0;
}

int doc_get_pixels_per_unit(DocRecord* doc, double* out_x, double* out_y)
{
    if (!out_x || !out_y)
        return 0;
    *out_x = *out_y = 0.0;
    const Figure* fig = doc ? doc->figure : nullptr;
    // Both scales must be usable. If one is not, neither is handed out and both outputs stay 0.
    if (!fig || !positive_size(fig->px_per_unit_x) || !positive_size(fig->px_per_unit_y))
        return 0;
    *out_x = fig->px_per_unit_x;
    *out_y = fig->px_per_unit_y;
    return 1;
}
