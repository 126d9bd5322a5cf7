/*
 * Builds the playback controls as a tree of areas and keeps them, and the document around them, in
 * step with the player. The player reports through seq_play_state_hook, which updates the
 * progress, stores the new state and then acts on it. Ready builds a fresh tree and saves the
 * view, playing turns the page to the stage's angles, finished selects the pointer tool, and
 * stopped restores the view and removes the tree. Once pushed, the tree belongs to the document's
 * overlay list.
 */
#include "document/seq_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/kmt_area.h"
#include "document/pages.h"
#include "document/seq_play.h"
#include "document/seq_record.h"
#include "formats/res_catalog.h"
#include "formats/seq_xml.h"
#include "kernel/figure.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "tools/tool_hover.h"

namespace {

enum : int32_t { kStopped = 0, kReady = 1, kPlaying = 2, kPaused = 3, kFinished = 4 };
// The overlay's own states follow the player's, two further on (the record
// overlay uses 1 and 2): 3 ready, 4 playing, 5 paused, 6 finished.
constexpr int32_t kAreaStateOffset = 2;
constexpr int32_t kAreaReady = kReady + kAreaStateOffset;
constexpr double kTurnMs = 1500.0;
constexpr int32_t kTrackHeight = 6;
constexpr int32_t kTrackMargin = 10;

// Attaches the child or frees it; false when it is null or cannot go under
// the parent.
bool attach(KmtArea* child, KmtArea* parent, int32_t anchor, int32_t ox, int32_t oy)
{
    if (child && area_attach(child, parent, anchor, ox, oy))
        return true;
    // Freeing here lets callers pass a newly built area straight in without keeping a pointer for
    // cleanup.
    area_free(&child);
    return false;
}

KmtArea* flat_bar(int32_t width, int32_t id, double grey)
{
    // A bar too narrow for its buttons would give a negative width, which is held at 0.
    KmtArea* a = kmt_graphic_area_new(0, 0, std::max(width, 0), kTrackHeight, 0, id);
    if (KmtGraphicArea* g = kmt_graphic(a)) {
        g->outline_width = 0;
        g->filled = 1;
        const double rgba[4] = {grey, grey, grey, 1.0};
        std::copy(rgba, rgba + 4, g->fill_color);
    }
    return a;
}

// The play triangle drawn over the big play button's disc; it follows the
// button's hover and answers no hit itself.
KmtArea* play_triangle()
{
    KmtArea* a = kmt_playing_button_new(30, KMT_DECORATION);
    if (KmtGraphicArea* g = kmt_graphic(a)) {
        g->icon = KMT_ICON_PLAY;
        g->hover_follows_parent = 1;
        area_set_enabled(a, 0);
    }
    return a;
}

bool build_bar(KmtArea* root)
{
    KmtArea* bar = kmt_bottom_bar_new();
    if (!attach(bar, root, KMT_BOTTOM | KMT_LEFT, 0, 0))
        return false;
    KmtArea* play = kmt_play_pause_new();
    KmtArea* close = kmt_playing_button_new(20, KMT_CLOSE_BUTTON);
    if (KmtGraphicArea* g = kmt_graphic(close))
        g->icon = KMT_ICON_CROSS;
    // A button that could not be made counts as 0 wide here; attach then rejects it and the build
    // ends.
    const int32_t play_w = play ? play->width : 0, close_w = close ? close->width : 0;
    if (!attach(play, bar, KMT_BOTTOM | KMT_LEFT, 0, 0) || !attach(close, bar, KMT_BOTTOM | KMT_RIGHT, 0, 0))
        return false;
    // With a bar 400 wide and two buttons of 40, the track is 400 - 40 - 40 - 20 = 300 wide and
    // starts at 40 + 10 = 50.
    const int32_t track_w = bar->width - close_w - play_w - 2 * kTrackMargin;
    KmtArea* track = flat_bar(track_w, KMT_DECORATION, 0.5);
    if (!attach(track, bar, KMT_TOP | KMT_LEFT, play_w + kTrackMargin, (bar->height - kTrackHeight) / 2))
        return false;
    return attach(flat_bar(0, KMT_PROGRESS_FILL, 0.8), track, KMT_TOP | KMT_LEFT, 0, 0);
}

const RecordedStep* stage_at(const DocRecord* doc, int32_t index)
{
    if (!doc->steps || index < 0 || size_t(index) >= doc->steps->size())
        return nullptr;
    return &(*doc->steps)[size_t(index)];
}

void turn_to_stage(DocRecord* doc, int32_t index)
{
    const RecordedStep* stage = stage_at(doc, index);
    // A stage without usable angles leaves the page turned as it is.
    if (stage && stage->has_orientation && std::isfinite(stage->azimuth) && std::isfinite(stage->elevation))
        doc_set_page_view_angles(doc, stage->azimuth, stage->elevation, kTurnMs);
}

KmtArea* first_root(DocRecord* doc)
{
    return ptr_array_count(doc->overlays) > 0 ? static_cast<KmtArea*>(doc->overlays->items[0]) : nullptr;
}

void take_down(DocRecord* doc)
{
    // The root leaves the document's list before it is freed, so the list does not keep a dead
    // pointer.
    KmtArea* old = doc_take_overlay(KMT_PLAY_ROOT, doc);
    area_free(&old);
}

void calm_figure(DocRecord* doc)
{
    Figure* fig = doc->figure;
    fig->revealed = 0;
    tool_refresh_hover(fig, fig->pointer.modifiers);
    doc->dirty |= DIRTY_CONTENT | DIRTY_TEXT_CACHE;
}

void show_ready(DocRecord* doc, int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    take_down(doc);
    KmtArea* root = seq_build_play_overlay(number, left, top, right, bottom);
    // A tree that cannot be pushed is freed, and the document still gets ready, only without
    // controls.
    if (root && ptr_array_push(doc->overlays, root) != 0)
        area_free(&root);
    // The view is saved before the turn to the first stage, so that stopping brings back the view
    // from before playback.
    doc_save_sequence_view(doc);
    turn_to_stage(doc, 0);
    doc_select_tool(doc, TOOL_CMD_POINTER, -1, nullptr);
    doc->dirty |= DIRTY_TOOL;
    // Undo stays off while a sequence is up; the stopped report turns it on again.
    doc->settings.undo_active = 0;
    calm_figure(doc);
}

void show_finished(DocRecord* doc, KmtArea* root)
{
    area_set_state(root, kFinished + kAreaStateOffset);
    doc_select_tool(doc, TOOL_CMD_POINTER, -1, nullptr);
    // Sends the last pointer position again, so that the newly selected tool sees it without a
    // real movement.
    doc_pointer_move(doc, 0, doc->figure->pointer.modifiers, doc->pointer_x, doc->pointer_y);
}


}  // namespace

KmtArea* seq_build_play_overlay(int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    KmtArea* root = kmt_play_area_new(left, top, right, bottom, number);
    if (!root)
        return nullptr;
    KmtArea* big = kmt_big_play_new();
    if (!build_bar(root) || !attach(big, root, 0, 0, 0) || !attach(play_triangle(), big, 0, 0, 0)) {
        area_free(&root);
        return nullptr;
    }
    area_set_state(root, kAreaReady);
    return root;
}

int seq_overlay_set_progress(KmtArea* root, int32_t stage_index, int32_t stage_count)
{
    KmtArea* fill = area_find(root, KMT_PROGRESS_FILL);
    if (!fill || !fill->parent)
        return 0;
    if (stage_count <= 0) {
        fill->width = 0;
        return 1;
    }
    const int32_t index = std::clamp(stage_index, 0, stage_count);
    // For a track 300 wide, stage 2 of 8 gives 300 / 8 * 2 = 75.
    fill->width = int32_t(double(fill->parent->width) / stage_count * index);
    return 1;
}

int seq_play_state_hook(Figure* fig, int32_t number, int32_t play_state, int32_t stage_index, int32_t stage_count,
                        int32_t left, int32_t right, int32_t top, int32_t bottom, const char* message_key)
{
    DocRecord* doc = fig ? fig->document : nullptr;
    if (!doc || doc->figure != fig)
        return 0;
    // This tests the state stored before the report: the tree is only built by the ready report,
    // so there is no progress to show until a later state is stored.
    if (doc->play_state != kStopped && doc->play_state != kReady)
        seq_overlay_set_progress(first_root(doc), stage_index, stage_count);
    if (play_state != doc->play_state) {
        doc->play_state = play_state;
        doc->dirty |= DIRTY_PLAY_STATE;
    }
    // take_down frees this tree, so the stopped and ready cases must not use the pointer
    // afterwards.
    KmtArea* root = overlays_root_of_kind(doc->overlays, number);
    switch (play_state) {
    case kStopped:
        doc_restore_sequence_view(doc, 1);
        doc->settings.undo_active = 1;
        take_down(doc);
        break;
    case kReady: show_ready(doc, number, left, top, right, bottom); break;
    case kPlaying:
        turn_to_stage(doc, stage_index);
        area_set_state(root, kPlaying + kAreaStateOffset);
        break;
    case kPaused: area_set_state(root, kPaused + kAreaStateOffset); break;
    case kFinished: show_finished(doc, root); break;
    default: break;
    }
    if (message_key)
        doc_set_pending_message(doc, doc_catalog_string(doc, message_key));
    return 1;
}

int seq_hook_replayed_pointer(Figure* fig, double* out_xy)
{
    DocRecord* doc = fig ? fig->document : nullptr;
    // seq_pointer_position answers for any loaded sequence; the state test here limits it to
    // playing.
    if (!doc || !out_xy || doc->play_state != kPlaying)
        return 0;
    return seq_pointer_position(fig, &out_xy[0], &out_xy[1]);
}
