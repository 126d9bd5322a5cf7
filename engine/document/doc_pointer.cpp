#include "document/doc_pointer.h"

#include <algorithm>

#include "document/doc_keys.h"
#include "document/doc_lifecycle.h"

#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/kmt_area.h"
#include "document/seq_play.h"
#include "document/seq_record.h"
#include "document/object_index.h"
#include "kernel/figure.h"
#include "kernel/ptr_array.h"
#include "kernel/object_descriptor.h"
#include "kernel/screen.h"
#include "kernel/tool_commands.h"
#include "tools/pointer_handlers.h"

namespace {

constexpr int32_t kPlaying = 2;

Figure* figure_of(DocRecord* doc)
{
    return doc ? doc->figure : nullptr;
}

// The refusal every pointer entry point shares.
bool refused(DocRecord* doc)
{
    return !doc || !doc->figure || doc->view_animating;
}

void mark_touched(DocRecord* doc, uint32_t bits)
{
    doc->dirty |= bits;
    doc->untouched = 0;
}

// The text tool a double click on a text opens: by the label kind of glue
// texts (class 46), the text tool for the other text classes.
int32_t text_tool_for(int32_t class_code, int32_t label_kind)
{
    if (class_code != 46)
        return TOOL_CMD_TEXT;
    switch (label_kind) {
    case 1: return TOOL_CMD_EXPRESSION;
    case 2: return TOOL_CMD_FREE_NUMBER;
    case 5: return TOOL_CMD_CALCULATOR;
    case 6: return TOOL_CMD_FREE_TIMER;
    default: return TOOL_CMD_TEXT;
    }
}

// Visits the indexed objects under the double click: a polygon takes the
// double-click operation, a free text opens its editing tool. True when a
// visit stopped.
bool double_click_visit(DocRecord* doc, Figure* fig, int32_t modifiers)
{
    int32_t count = 0;
    fig_index_count(fig, &count);
    for (int32_t i = 0; i < count; ++i) {
        ObjectDescriptor desc;
        objdesc_init(&desc, DESC_IDENTITY);
        int read = fig_get_object_info(fig, i, &desc);
        const int32_t class_code = desc.class_code;
        const int32_t locked = desc.edit_locked;
        const int32_t label_kind = desc.label_kind;
        const int32_t text_free = desc.text_free;
        objdesc_free(&desc);
        if (!read)
            continue;
        if (class_code == 26 || class_code == 27) {
            if (fig_index_double_click(fig, modifiers & POINTER_SHIFT))
                return true;
        } else if (class_code >= 42 && class_code <= 49 && text_free) {
            int32_t tool = text_tool_for(class_code, label_kind);
            if (locked || (tool == TOOL_CMD_CALCULATOR && (doc->record_state == 2 || doc->play_state == kPlaying)))
                continue;
            // The press that follows loads the result the label shows.
            if (tool == TOOL_CMD_CALCULATOR)
                fig->calculator_entry = 1;
            doc_select_tool(doc, tool, 1, nullptr);
            return true;
        }
    }
    return false;
}

// The view position on the page plane, recording the pointer's figure
// position. A view that gives no ray (no host view attached) shows the page
// flat, so the position stands as it is.
Vec2 mapped_pointer(Figure* fig, double x, double y)
{
    Vec2 at = {x, y};
    if (!fig_pointer_to_plane(&at.x, x, y, 1, fig, &at.y)) {
        at = Vec2{x, y};
        fig_screen_to_world(fig, &fig->last_pointer_x, 'x', x);
        fig_screen_to_world(fig, &fig->last_pointer_y, 'y', y);
    }
    return at;
}

// Opens the undo step of a press or a double click. Another press while
// one is down would replace the bracket of the press still down and leave
// its changes without their step, so it is refused (false). A text being
// edited, or a tool that brackets on its first move, keeps the step to
// itself. A bracket still open from an edit that ended without its release
// becomes its own step: the press's bracket would only nest inside it.
bool begin_press_step(DocRecord* doc)
{
    Figure* fig = doc->figure;
    if (fig->pointer.down)
        return false;
    if (!fig_text_is_editing(fig) && !doc_tool_brackets_on_move(doc)) {
        doc_end_key_step(doc);
        doc_close_modifications(doc);
        doc_begin_modification(doc, 0);
    }
    return true;
}

KmtArea* first_root(DocRecord* doc)
{
    return ptr_array_count(doc->overlays) > 0 ? static_cast<KmtArea*>(doc->overlays->items[0]) : nullptr;
}

// Drags the record overlay by its bar or resizes it by a handle, keeping
// its smallest size; the placement goes back to the document.
void drag_overlay(DocRecord* doc, KmtArea* active, int32_t x, int32_t y)
{
    KmtArea* root = area_root(active);
    if (active->id == KMT_RECORD_BAR) {
        const int32_t dx = x - doc->overlay_anchor_x, dy = y - doc->overlay_anchor_y;
        doc->overlay_anchor_x = x;
        doc->overlay_anchor_y = y;
        if (dx == 0 && dy == 0)
            return;
        root->x += dx;
        root->y += dy;
    } else if (active->id == KMT_RESIZE_HANDLE) {
        const int32_t right = root->x + root->width, bottom = root->y + root->height;
        if (active->anchor & KMT_RIGHT) {
            if (x - root->x > 199)
                root->width = x - root->x;
        } else if ((active->anchor & KMT_LEFT) && right - x > 199) {
            root->x = x;
            root->width = right - x;
        }
        if (active->anchor & KMT_BOTTOM) {
            if (y - root->y > 123)
                root->height = y - root->y;
        } else if (active->anchor & KMT_TOP) {
            const int32_t top = y + (active->parent ? active->parent->height : 0);
            if (bottom - top > 123) {
                root->y = top;
                root->height = bottom - top;
            }
        }
    } else {
        return;
    }
    area_layout(root);
    if (root->id == KMT_RECORD_ROOT)
        doc_store_record_overlay_placement(doc, root);
    doc->dirty |= DIRTY_CONTENT;
}

// The press and the release met on an overlay area: run its action.
void run_overlay_action(DocRecord* doc, KmtArea* area, int32_t x, int32_t y)
{
    KmtArea* root = area_root(area);
    switch (area->id) {
    case KMT_CLOSE_BUTTON:
        if (doc->record_state != 0)
            seq_stop_recording(doc, 0);
        // An overlay whose sequence is gone must still close.
        if (doc->play_state != 0 && !seq_control(doc->figure, SEQ_REQUEST_STOP, root->kind))
            seq_stop_playback(doc);
        break;
    case KMT_PLAY_PAUSE_BUTTON:
    case KMT_BIG_PLAY_BUTTON:
        // Ready, paused and finished all play on: the player prepares or
        // restores the figure first where it must.
        if (doc->play_state == kPlaying)
            seq_control(doc->figure, SEQ_REQUEST_PAUSE, root->kind);
        else if (doc->play_state != 0)
            seq_control(doc->figure, SEQ_REQUEST_PLAY, root->kind);
        break;
    case KMT_RECORD_BUTTON:
        if (doc->record_state == 1) {
            if (seq_start_capture(doc)) {
                area_set_state(area, 2);
                area_set_state(root, 2);
            }
            doc_set_active_overlay(nullptr, doc);
            doc->dirty |= DIRTY_CURSOR;
        } else if (doc->record_state == 2) {
            doc->active_overlay = nullptr;
            seq_stop_recording(doc, 1);
            fig_pointer_move_at(doc->figure, 0, x, y);
        }
        break;
    default: break;
    }
}

}  // namespace

int fig_pointer_press_at(Figure* fig, int32_t button, int32_t modifiers, double x, double y)
{
    if (!fig)
        return 0;
    Vec2 at = mapped_pointer(fig, x, y);
    return fig_pointer_press(button, modifiers, at.x, at.y, fig);
}

int fig_pointer_move_at(Figure* fig, int32_t modifiers, double x, double y)
{
    if (!fig)
        return 0;
    Vec2 at = mapped_pointer(fig, x, y);
    return fig_pointer_move(fig, modifiers, at.x, at.y);
}

int fig_pointer_release_at(Figure* fig, double x, double y)
{
    if (!fig)
        return 0;
    Vec2 at = mapped_pointer(fig, x, y);
    return fig_pointer_release(fig, at.x, at.y);
}

bool doc_tool_brackets_on_move(DocRecord* doc)
{
    Figure* fig = figure_of(doc);
    if (!fig)
        return false;
    switch (fig->current_tool) {
    case TOOL_CMD_MEDIA: return fig->tool_settings.media_flag != 0;
    case TOOL_CMD_MODEL: return fig->tool_settings.model_flag != 0;
    case TOOL_CMD_REDEFINITION: return true;
    default: return false;
    }
}

bool doc_pointer_press(DocRecord* doc, int32_t button, int32_t modifiers, int32_t x, int32_t y)
{
    if (refused(doc))
        return false;
    Figure* fig = doc->figure;
    KmtArea* hit = area_hit(first_root(doc), x, y);
    doc_set_active_overlay(button == 1 ? hit : nullptr, doc);
    if (KmtGraphicArea* g = kmt_graphic(doc->active_overlay); g && g->draggable) {
        doc->overlay_anchor_x = x;
        doc->overlay_anchor_y = y;
    }
    if (hit) {
        doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
        return true;
    }
    if (overlays_take_input(doc->overlays, x, y))
        return false;
    if (!begin_press_step(doc))
        return false;
    if (!fig_pointer_press_at(fig, button, modifiers, x, y))
        return false;
    mark_touched(doc, DIRTY_CONTENT | DIRTY_CURSOR);
    return true;
}

bool doc_pointer_move(DocRecord* doc, int32_t held, int32_t modifiers, int32_t x, int32_t y)
{
    if (doc) {
        doc->pointer_x = x;
        doc->pointer_y = y;
    }
    if (refused(doc))
        return false;
    Figure* fig = doc->figure;
    overlays_update_hover(doc->overlays, x, y, doc->active_overlay ? 1 : 0);
    if (doc->active_overlay || !held) {
        KmtGraphicArea* active = kmt_graphic(doc->active_overlay);
        if (active && active->draggable && held) {
            drag_overlay(doc, doc->active_overlay, x, y);
            return true;
        }
        KmtArea* under = area_hit(first_root(doc), x, y);
        if (under != doc->active_overlay) {
            if (held)
                under = nullptr;
            if (doc->record_state == 2 && doc->active_overlay && doc->active_overlay->id == KMT_RECORD_BUTTON) {
                under = nullptr;
                if (KmtGraphicArea* light = kmt_graphic(area_find(doc->active_overlay, KMT_RECORDING_LIGHT))) {
                    area_set_state(&light->base, 3);
                    const double on[4] = {1.0, 0, 0, 1.0}, off[4] = {0.6, 0, 0, 1.0};
                    std::copy(on, on + 4, light->icon_color);
                    std::copy(off, off + 4, light->hover_icon_color);
                }
            }
            doc_set_active_overlay(under, doc);
            doc->dirty |= DIRTY_CURSOR;
        }
        if (doc->active_overlay) {
            doc_clear_hover(doc);
            return true;
        }
    }
    if (overlays_take_input(doc->overlays, x, y)) {
        doc_clear_hover(doc);
        return false;
    }
    if (doc->play_state == kPlaying)
        return false;
    if (!fig_text_is_editing(fig) && doc_tool_brackets_on_move(doc) && !doc_modification_open(doc))
        doc_begin_modification(doc, 0);
    if (!fig_pointer_move_at(fig, modifiers, x, y))
        return false;
    doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
    return true;
}

bool doc_pointer_release(DocRecord* doc, int32_t button, int32_t modifiers, int32_t x, int32_t y)
{
    (void)button;
    if (!doc || !doc->figure)
        return false;
    Figure* fig = doc->figure;
    // The view animation holds input back, but not the end of a press it
    // found under way: the button would otherwise stay down.
    if (doc->view_animating && !fig->pointer.down)
        return false;
    if (KmtArea* active = doc->active_overlay) {
        if (ptr_array_count(doc->overlays) == 0 || area_hit(first_root(doc), x, y) != active)
            return true;
        run_overlay_action(doc, active, x, y);
        doc->dirty |= DIRTY_CONTENT | DIRTY_CURSOR;
        return true;
    }
    if (overlays_take_input(doc->overlays, x, y))
        return false;
    const int released = fig_pointer_release_at(fig, x, y);
    fig_pointer_move_at(fig, modifiers, x, y);
    if (released)
        mark_touched(doc, DIRTY_CONTENT | DIRTY_TOOL | DIRTY_CURSOR | DIRTY_SELECTION);
    if (!fig_text_is_editing(fig))
        doc_end_modification(doc);
    return released != 0;
}

bool doc_pointer_double_click(DocRecord* doc, int32_t button, int32_t modifiers, int32_t x, int32_t y)
{
    if (refused(doc) || area_hit(first_root(doc), x, y) || overlays_take_input(doc->overlays, x, y))
        return false;
    Figure* fig = doc->figure;
    // The step opens first, so that what the visit changes (a mirrored
    // piece) is part of it.
    if (!begin_press_step(doc))
        return false;
    const bool pointer_tool = fig->current_tool == TOOL_CMD_POINTER;
    if (pointer_tool && fig_index_at_view_point(fig, x, y, 0) && double_click_visit(doc, fig, modifiers))
        mark_touched(doc, DIRTY_CONTENT | DIRTY_TOOL | DIRTY_CURSOR);
    fig_pointer_press_at(fig, button, modifiers, x, y);
    return pointer_tool;
}
