/*
 * Builds, places, animates, draws and hit-tests trees of rectangular screen areas. An area points
 * to a constant class row of function pointers; the area_ dispatchers call through it, and the
 * class reactions run the shared behaviour first and then adjust their own fields. Parents own
 * their children: attaching places a child relative to its parent, and freeing an area frees its
 * subtree. Hover, press and state changes set flags and a fade target, animation moves the fade
 * towards it, and drawing sends shapes to a canvas of callbacks. Roots stand in a caller's list,
 * which the overlay functions walk.
 */
#include "document/kmt_area.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "kernel/ptr_array.h"
#include "render/gl_solid.h"
#include "render/gl_style.h"

namespace {

void set_rgba(double* out, double r, double g, double b, double a)
{
    out[0] = r;
    out[1] = g;
    out[2] = b;
    out[3] = a;
}

// Both far edges count as inside, so a width of 10 starting at x 5 takes x from 5 to 15. The sums
// are made in 64 bits because x plus width may pass the int32_t range.
bool inside(const KmtArea* a, int32_t x, int32_t y)
{
    return int64_t(x) >= a->x && int64_t(x) <= int64_t(a->x) + a->width && int64_t(y) >= a->y &&
           int64_t(y) <= int64_t(a->y) + a->height;
}

// Turns corners into position and size: left 10 and right 50 give x 10 and width 40. With right
// below left, inside matches no point.
void init_base(KmtArea* a, const KmtAreaClass* cls, int32_t left, int32_t top, int32_t right, int32_t bottom,
               int32_t kind, int32_t id)
{
    a->cls = cls;
    a->x = left;
    a->y = top;
    a->width = int32_t(int64_t(right) - left);
    a->height = int32_t(int64_t(bottom) - top);
    a->kind = kind;
    a->id = id;
}

// ---- Base behaviour shared by the rows --------------------------------------------------------

void base_set_enabled(KmtArea* a, int on)
{
    a->enabled = on ? 1 : 0;
}

// The area takes the state before its children do, and each child goes through its own class row,
// so a state set on a root reaches the whole subtree with each class's own reaction.
void base_set_state(KmtArea* a, int32_t state)
{
    a->state = state;
    for (int32_t i = 0; i < area_child_count(a); ++i)
        area_set_state(area_child(a, i), state);
}

// Marks child_pressed on the graphic ancestors as well, which lets area_update_hover keep them
// hovered while a child is held. Plain ancestors have no such field and are stepped over.
void graphic_set_pressed(KmtArea* a, int pressed)
{
    KmtGraphicArea* g = kmt_graphic(a);
    g->pressed = pressed ? 1 : 0;
    for (KmtArea* up = a->parent; up; up = up->parent)
        if (KmtGraphicArea* ancestor = kmt_graphic(up))
            ancestor->child_pressed = g->pressed;
}

// Gives 0 for a hidden area and for one shown only under the pointer while it is not hovered,
// otherwise 1.
uint8_t wanted_fade(const KmtGraphicArea* g)
{
    return g->visible && !(g->show_only_hovered && !g->hovered) ? 1 : 0;
}

// Moves fade towards its target by the share of fade_duration that has passed since the previous
// call, then animates the children. Returns 1 if a fade in this subtree was under way.
int graphic_animate(KmtArea* a, double now)
{
    KmtGraphicArea* g = kmt_graphic(a);
    int changed = 0;
    if ((g->fade_target && g->fade < 1.0) || (!g->fade_target && g->fade > 0.0)) {
        // A zero last time means no earlier call, so the first step is 0 rather than a jump. With
        // a duration of 300, calls at 1000 and 1150 add 150 / 300 = 0.5.
        double step = g->fade_last_time != 0.0 && g->fade_duration > 0.0
                          ? (now - g->fade_last_time) / g->fade_duration
                          : 0.0;
        g->fade = std::clamp(g->fade + (g->fade_target ? step : -step), 0.0, 1.0);
        changed = 1;
    }
    // Stored even when no fade runs; otherwise a fade starting after a long rest would count the
    // rest as elapsed time and finish in one step.
    g->fade_last_time = now;
    if (g->fade == 0.0 && g->remove_when_faded)
        return changed;
    for (int32_t i = 0; i < area_child_count(a); ++i)
        changed |= area_animate(area_child(a, i), now);
    return changed;
}

// ---- Drawing ------------------------------------------------------------------------------

void draw_icon(const KmtCanvas* c, int32_t icon, const int32_t* square, const double* rgba)
{
    // The square holds side, left and top, and the shapes are given as fractions of it: for a side
    // of 20 at (100, 50) the play triangle's tip at (0.875, 0.5) lands on (117.5, 60).
    const double s = square[0], X = square[1], Y = square[2];
    auto px = [&](double fx) { return X + fx * s; };
    auto py = [&](double fy) { return Y + fy * s; };
    switch (icon) {
    case KMT_ICON_PLAY: {
        const double xy[6] = {px(0.275), py(0.2), px(0.275), py(0.8), px(0.875), py(0.5)};
        if (c->fill_triangle)
            c->fill_triangle(c->user, rgba, xy);
        break;
    }
    case KMT_ICON_SQUARE:
        if (c->fill_rect)
            c->fill_rect(c->user, X, Y, s, s, rgba);
        break;
    case KMT_ICON_DISC:
        if (c->fill_disc)
            c->fill_disc(c->user, rgba, X + square[0] / 2, Y + square[0] / 2, square[0] / 2);
        break;
    case KMT_ICON_CROSS: {
        // One full diagonal bar and the two halves of the other, which end at the first bar's
        // edges. The pieces meet without overlapping, so a translucent colour is not blended twice
        // at the centre.
        const double quads[3][8] = {
            {px(0.3), py(0.1), px(0.9), py(0.7), px(0.7), py(0.9), px(0.1), py(0.3)},
            {px(0.5), py(0.3), px(0.7), py(0.1), px(0.9), py(0.3), px(0.7), py(0.5)},
            {px(0.1), py(0.7), px(0.3), py(0.5), px(0.5), py(0.7), px(0.3), py(0.9)},
        };
        for (const auto& q : quads)
            if (c->fill_quad)
                c->fill_quad(c->user, rgba, q);
        break;
    }
    case KMT_ICON_PAUSE:
        if (c->fill_rect) {
            c->fill_rect(c->user, px(0.2), py(0.2), 0.25 * s, 0.6 * s, rgba);
            c->fill_rect(c->user, px(0.55), py(0.2), 0.25 * s, 0.6 * s, rgba);
        }
        break;
    case KMT_ICON_BACK: {
        if (c->fill_rect)
            c->fill_rect(c->user, px(0.2), py(0.2), 0.25 * s, 0.6 * s, rgba);
        const double xy[6] = {px(0.45), py(0.5), px(0.8), py(0.2), px(0.8), py(0.8)};
        if (c->fill_triangle)
            c->fill_triangle(c->user, rgba, xy);
        break;
    }
    default: break;
    }
}

// Draws the area before its children, so they lie on top. The target is worked out again here, and
// a target of 0 hides the area and its whole subtree at once, whatever fade still holds.
void graphic_draw(KmtArea* a, const KmtCanvas* c)
{
    KmtGraphicArea* g = kmt_graphic(a);
    g->fade_target = wanted_fade(g);
    if (!g->fade_target || g->fade < 0.001)
        return;
    if (c->lighting_off)
        c->lighting_off(c->user);
    if (g->filled && c->fill_rect)
        c->fill_rect(c->user, a->x, a->y, a->width, a->height, g->fill_color);
    if (g->outline_width > 0 && c->outline_rect)
        c->outline_rect(c->user, a->x, a->y, a->width, a->height, g->outline_width, g->outline_color);
    double rgba[4];
    std::copy(g->hovered ? g->hover_icon_color : g->icon_color, (g->hovered ? g->hover_icon_color : g->icon_color) + 4,
              rgba);
    rgba[3] *= g->fade;
    // The icon gets the largest centred square: an area 40 wide and 20 high at x 100 gives side 20
    // and left 100 + (40 - 20) / 2 = 110.
    const int32_t size = std::min(a->width, a->height);
    g->icon_square[0] = size;
    g->icon_square[1] = a->x + (a->width - size) / 2;
    g->icon_square[2] = a->y + (a->height - size) / 2;
    const int32_t icon = g->hovered && g->hover_icon != KMT_ICON_SAME ? g->hover_icon : g->icon;
    draw_icon(c, icon, g->icon_square, rgba);
    for (int32_t i = 0; i < area_child_count(a); ++i)
        area_draw(area_child(a, i), c);
}

// ---- Freeing ------------------------------------------------------------------------------

void free_children_and_detach(KmtArea* a)
{
    if (a->children) {
        // Each child detaches itself from this list on its way out.
        while (a->children->count > 0) {
            // The last child is taken because its removal shifts no others. Only that removal
            // lowers count, so a destroy function must detach its area for the loop to end.
            KmtArea* child = static_cast<KmtArea*>(a->children->items[a->children->count - 1]);
            area_free(&child);
        }
        ptr_array_free(a->children);
        a->children = nullptr;
    }
    if (a->parent && a->parent->children) {
        PtrArray* siblings = a->parent->children;
        for (int32_t i = siblings->count - 1; i >= 0; --i)
            if (siblings->items[i] == a)
                ptr_array_remove_at(i, siblings);
    }
    a->parent = nullptr;
}

void destroy_plain(KmtArea* a)
{
    free_children_and_detach(a);
    delete a;
}

void destroy_graphic(KmtArea* a)
{
    free_children_and_detach(a);
    // The delete must name the type that new_graphic allocated. The cast needs base to stand at
    // the start of KmtGraphicArea, as kmt_graphic also assumes.
    delete reinterpret_cast<KmtGraphicArea*>(a);
}

// ---- Class reactions to setState and setPressed -----------------------------------------------

void record_root_set_state(KmtArea* a, int32_t state)
{
    base_set_state(a, state);
    if (state == 1)
        kmt_graphic(a)->outline_width = 0;
    else if (state == 2)
        kmt_graphic(a)->outline_width = 1;
}

void play_root_set_state(KmtArea* a, int32_t state)
{
    base_set_state(a, state);
    // Mode 3 makes overlays_take_input claim every point, inside the area or not.
    if (state == 4)
        a->input_mode = 3;
}

// The record bar and the resize handles answer only while the recording is
// armed: during capture the area stays where the stages were taken.
void handle_set_state(KmtArea* a, int32_t state)
{
    base_set_state(a, state);
    a->enabled = state == 1 ? 1 : 0;
}

void top_bar_set_pressed(KmtArea* a, int pressed)
{
    graphic_set_pressed(a, pressed);
    kmt_graphic(a)->cursor = pressed ? 2 : 1;
}

void bottom_bar_set_state(KmtArea* a, int32_t state)
{
    base_set_state(a, state);
    KmtGraphicArea* g = kmt_graphic(a);
    // In state 4 the bar shows only under the pointer. The target is refreshed at once so that the
    // change does not wait for the next hover update.
    g->show_only_hovered = state == 4 ? 1 : 0;
    g->fade_target = wanted_fade(g);
}

void led_set_state(KmtArea* a, int32_t state)
{
    base_set_state(a, state);
    if (state == 1) {
        KmtGraphicArea* g = kmt_graphic(a);
        g->hover_icon = KMT_ICON_SAME;
        set_rgba(g->icon_color, 0.6, 0, 0, 1);
        set_rgba(g->hover_icon_color, 1, 0, 0, 1);
    }
}

int led_animate(KmtArea* a, double now)
{
    if (a->state == 2) {
        // Changes colour every 500 units of now: 1200 gives floor 2, even and bright; 1700 gives
        // floor 3, odd and dim.
        const bool even = std::fmod(std::floor(now / 500.0), 2.0) == 0.0;
        set_rgba(kmt_graphic(a)->icon_color, even ? 1.0 : 0.6, 0, 0, 1);
    }
    return graphic_animate(a, now);
}

void play_pause_set_state(KmtArea* a, int32_t state)
{
    base_set_state(a, state);
    kmt_graphic(a)->icon = state == 4 ? KMT_ICON_PAUSE : KMT_ICON_PLAY;
}

void big_play_set_state(KmtArea* a, int32_t state)
{
    base_set_state(a, state);
    // Both flags are needed: visible stops the drawing, while area_hit looks only at enabled and
    // would still return a hidden button.
    if (state == 4) {
        a->enabled = 0;
        kmt_graphic(a)->visible = 0;
    }
}

// ---- The rows -----------------------------------------------------------------------------

constexpr KmtAreaClass kPlainClass = {"KmtArea", 0, base_set_enabled, base_set_state, nullptr, nullptr, nullptr,
                                      destroy_plain};
// The 1 marks rows whose areas are allocated as KmtGraphicArea; kmt_graphic casts on that mark, so
// such a row belongs with new_graphic and destroy_graphic. The plain row leaves animation and
// drawing null, so neither reaches the children of a plain area.
constexpr KmtAreaClass kGraphicClass = {"KmtGraphicArea", 1, base_set_enabled, base_set_state, graphic_set_pressed,
                                        graphic_animate, graphic_draw, destroy_graphic};
constexpr KmtAreaClass kRecordClass = {"KmtSequenceRecordArea", 1, base_set_enabled, record_root_set_state,
                                       graphic_set_pressed, graphic_animate, graphic_draw, destroy_graphic};
constexpr KmtAreaClass kPlayClass = {"KmtSequencePlayArea", 1, base_set_enabled, play_root_set_state,
                                     graphic_set_pressed, graphic_animate, graphic_draw, destroy_graphic};
constexpr KmtAreaClass kTopBarClass = {"KmtSequenceTopBarArea", 1, base_set_enabled, handle_set_state,
                                       top_bar_set_pressed, graphic_animate, graphic_draw, destroy_graphic};
constexpr KmtAreaClass kBottomBarClass = {"KmtSequenceBottomBarArea", 1, base_set_enabled, bottom_bar_set_state,
                                          graphic_set_pressed, graphic_animate, graphic_draw, destroy_graphic};
constexpr KmtAreaClass kResizeClass = {"KmtSequenceResizeArea", 1, base_set_enabled, handle_set_state,
                                       graphic_set_pressed, graphic_animate, graphic_draw, destroy_graphic};
constexpr KmtAreaClass kRecordingButtonClass = {"KmtSequenceRecordingButtonArea", 1, base_set_enabled,
                                                base_set_state, graphic_set_pressed, graphic_animate,
                                                graphic_draw, destroy_graphic};
constexpr KmtAreaClass kLedClass = {"KmtSequenceRecordingLedArea", 1, base_set_enabled, led_set_state,
                                    graphic_set_pressed, led_animate, graphic_draw, destroy_graphic};
constexpr KmtAreaClass kPlayingButtonClass = {"KmtSequencePlayingButtonArea", 1, base_set_enabled, base_set_state,
                                              graphic_set_pressed, graphic_animate, graphic_draw, destroy_graphic};
constexpr KmtAreaClass kPlayPauseClass = {"KmtSequencePlayPauseButtonArea", 1, base_set_enabled,
                                          play_pause_set_state, graphic_set_pressed, graphic_animate, graphic_draw,
                                          destroy_graphic};
constexpr KmtAreaClass kBigPlayClass = {"KmtSequenceBigPlayArea", 1, base_set_enabled, big_play_set_state,
                                        graphic_set_pressed, graphic_animate, graphic_draw, destroy_graphic};

// Sets defaults that the constructors then override, among them a fade of 300 units of the
// animation clock. Other fields keep what value initialisation gives them. Returns null when
// memory runs out.
KmtGraphicArea* new_graphic(const KmtAreaClass* cls, int32_t left, int32_t top, int32_t right, int32_t bottom,
                            int32_t kind, int32_t id)
{
    KmtGraphicArea* g = new (std::nothrow) KmtGraphicArea();
    if (!g)
        return nullptr;
    init_base(&g->base, cls, left, top, right, bottom, kind, id);
    g->visible = 1;
    g->fade_duration = 300.0;
    g->fade_target = 1;
    g->outline_width = 1;
    g->filled = 1;
    set_rgba(g->outline_color, 0, 0, 0, 1);
    set_rgba(g->fill_color, 0, 0, 0, 0.03);
    set_rgba(g->icon_color, 0, 0, 0, 0.3);
    set_rgba(g->hover_icon_color, 0, 0, 0, 0.6);
    g->hover_icon = KMT_ICON_SAME;
    g->cursor = 1;
    return g;
}

// The bar is 20 high and has no width until it is attached: relative_width 1.0 takes the parent's
// full width, and area_layout moves nothing while there is no parent.
KmtGraphicArea* new_bar(const KmtAreaClass* cls, int32_t id)
{
    KmtGraphicArea* g = new_graphic(cls, 0, 0, 0, 20, 0, id);
    if (g) {
        g->base.relative_width = 1.0;
        area_layout(&g->base);
    }
    return g;
}

constexpr double kRecordIcon[4] = {0.3, 0.3, 0.3, 0.7};
constexpr double kRecordHover[4] = {0.3, 0.3, 0.3, 1.0};
constexpr double kPlayIcon[4] = {239 / 255.0, 239 / 255.0, 239 / 255.0, 1.0};
constexpr double kPlayHover[4] = {1, 1, 1, 1};

KmtGraphicArea* new_button(const KmtAreaClass* cls, int32_t size, int32_t id, const double* icon,
                           const double* hover)
{
    KmtGraphicArea* g = new_graphic(cls, 0, 0, size, size, 0, id);
    if (!g)
        return nullptr;
    g->base.enabled = 1;
    g->filled = 0;
    g->outline_width = 0;
    std::copy(icon, icon + 4, g->icon_color);
    std::copy(hover, hover + 4, g->hover_icon_color);
    return g;
}

// Lets area_attach refuse a parent that lies inside the child, which would close the tree into a
// ring and make the recursive walks endless.
bool is_ancestor_or_self(const KmtArea* candidate, const KmtArea* of)
{
    for (const KmtArea* a = of; a; a = a->parent)
        if (a == candidate)
            return true;
    return false;
}

// ---- The OpenGL canvas --------------------------------------------------------------------

void gl_lighting_off(void*)
{
    // With lighting on, fixed-function OpenGL takes colours from materials and lights rather than
    // directly from glColor.
    glDisable(GL_LIGHTING);
}

void gl_rect(void*, double x, double y, double w, double h, const double* rgba)
{
    gl_fill_rect(x, y, w, h, rgba);
}

void gl_outline(void*, double x, double y, double w, double h, double width, const double* rgba)
{
    glColor4d(rgba[0], rgba[1], rgba[2], rgba[3]);
    glLineWidth(float(width));
    glBegin(GL_LINE_LOOP);
    glVertex2d(x, y);
    glVertex2d(x + w, y);
    glVertex2d(x + w, y + h);
    glVertex2d(x, y + h);
    glEnd();
}

void gl_triangle(void*, const double* rgba, const double* xy)
{
    gl_fill_triangle(rgba, xy);
}

void gl_quad(void*, const double* rgba, const double* xy)
{
    gl_fill_quad(rgba, xy);
}

void gl_disc_slot(void*, const double* rgba, double x, double y, double r)
{
    gl_fill_disc(rgba, x, y, r);
}

const KmtCanvas kGlCanvas = {nullptr, gl_lighting_off, gl_rect, gl_outline, gl_triangle, gl_quad, gl_disc_slot};

}  // namespace

// ---- Constructors -------------------------------------------------------------------------

KmtArea* kmt_area_new(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t kind, int32_t id)
{
    KmtArea* a = new (std::nothrow) KmtArea();
    if (a)
        init_base(a, &kPlainClass, left, top, right, bottom, kind, id);
    return a;
}

KmtArea* kmt_graphic_area_new(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t kind, int32_t id)
{
    KmtGraphicArea* g = new_graphic(&kGraphicClass, left, top, right, bottom, kind, id);
    return g ? &g->base : nullptr;
}

KmtArea* kmt_record_area_new(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    KmtGraphicArea* g = new_graphic(&kRecordClass, left, top, right, bottom, 0, KMT_RECORD_ROOT);
    if (!g)
        return nullptr;
    g->filled = 0;
    set_rgba(g->outline_color, 1, 0, 0, 1);
    return &g->base;
}

// The number is kept as the area's kind, which is what overlays_root_of_kind compares, so one play
// area can be found among several.
KmtArea* kmt_play_area_new(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t number)
{
    KmtGraphicArea* g = new_graphic(&kPlayClass, left, top, right, bottom, number, KMT_PLAY_ROOT);
    if (!g)
        return nullptr;
    g->filled = 0;
    set_rgba(g->outline_color, 0.4, 0.4, 0.4, 1);
    return &g->base;
}

KmtArea* kmt_top_bar_new(void)
{
    KmtGraphicArea* g = new_bar(&kTopBarClass, KMT_RECORD_BAR);
    if (!g)
        return nullptr;
    set_rgba(g->fill_color, 0.4, 0.4, 0.4, 0.4);
    set_rgba(g->outline_color, 0.4, 0.4, 0.4, 0.4);
    g->outline_width = 0;
    g->draggable = 1;
    return &g->base;
}

KmtArea* kmt_bottom_bar_new(void)
{
    KmtGraphicArea* g = new_bar(&kBottomBarClass, KMT_PLAY_BAR);
    if (!g)
        return nullptr;
    set_rgba(g->fill_color, 0.4, 0.4, 0.4, 1.0);
    set_rgba(g->outline_color, 0.4, 0.4, 0.4, 1.0);
    g->base.enabled = 0;
    return &g->base;
}

KmtArea* kmt_resize_area_new(int32_t cursor)
{
    KmtGraphicArea* g = new_graphic(&kResizeClass, 0, 0, 10, 10, 0, KMT_RESIZE_HANDLE);
    if (!g)
        return nullptr;
    g->outline_width = 0;
    g->filled = 0;
    g->base.enabled = 1;
    g->draggable = 1;
    g->cursor = cursor;
    return &g->base;
}

KmtArea* kmt_recording_button_new(int32_t size, int32_t id)
{
    KmtGraphicArea* g = new_button(&kRecordingButtonClass, size, id, kRecordIcon, kRecordHover);
    return g ? &g->base : nullptr;
}

KmtArea* kmt_recording_led_new(void)
{
    KmtGraphicArea* g = new_graphic(&kLedClass, 0, 0, 14, 14, 0, KMT_RECORDING_LIGHT);
    if (!g)
        return nullptr;
    g->outline_width = 0;
    g->filled = 0;
    g->icon = KMT_ICON_DISC;
    // The light takes its hover from the parent, so it brightens over the whole parent and not
    // just over its own 14 by 14 square.
    g->hover_follows_parent = 1;
    area_set_state(&g->base, 1);
    return &g->base;
}

KmtArea* kmt_playing_button_new(int32_t size, int32_t id)
{
    KmtGraphicArea* g = new_button(&kPlayingButtonClass, size, id, kPlayIcon, kPlayHover);
    return g ? &g->base : nullptr;
}

KmtArea* kmt_play_pause_new(void)
{
    KmtGraphicArea* g = new_button(&kPlayPauseClass, 20, KMT_PLAY_PAUSE_BUTTON, kPlayIcon, kPlayHover);
    return g ? &g->base : nullptr;
}

KmtArea* kmt_big_play_new(void)
{
    constexpr double kDark[4] = {0, 0, 0, 0.6};
    KmtGraphicArea* g = new_button(&kBigPlayClass, 40, KMT_BIG_PLAY_BUTTON, kDark, kDark);
    if (!g)
        return nullptr;
    g->icon = KMT_ICON_DISC;
    return &g->base;
}

// ---- Dispatch -----------------------------------------------------------------------------

void area_set_enabled(KmtArea* area, int on)
{
    if (area && area->cls && area->cls->set_enabled)
        area->cls->set_enabled(area, on);
}

void area_set_state(KmtArea* area, int32_t state)
{
    if (area && area->cls && area->cls->set_state)
        area->cls->set_state(area, state);
}

void area_set_pressed(KmtArea* area, int pressed)
{
    if (area && area->cls && area->cls->set_pressed)
        area->cls->set_pressed(area, pressed);
}

int area_animate(KmtArea* area, double now)
{
    return area && area->cls && area->cls->animate ? area->cls->animate(area, now) : 0;
}

void area_draw(KmtArea* area, const KmtCanvas* canvas)
{
    if (area && canvas && area->cls && area->cls->draw)
        area->cls->draw(area, canvas);
}

void area_free(KmtArea** holder)
{
    if (!holder || !*holder)
        return;
    // The caller's pointer is cleared before the destruction, so it does not outlive the area. The
    // entry in a parent's child list is removed by the destroy function.
    KmtArea* area = *holder;
    *holder = nullptr;
    if (area->cls)
        area->cls->destroy(area);
}

// ---- Tree ---------------------------------------------------------------------------------

KmtGraphicArea* kmt_graphic(KmtArea* area)
{
    return area && area->cls && area->cls->graphic ? reinterpret_cast<KmtGraphicArea*>(area) : nullptr;
}

int32_t area_child_count(const KmtArea* area)
{
    return area ? ptr_array_count(area->children) : 0;
}

KmtArea* area_child(const KmtArea* area, int32_t index)
{
    if (index < 0 || index >= area_child_count(area))
        return nullptr;
    return static_cast<KmtArea*>(area->children->items[index]);
}

// Moves child under parent and places it there; 1 on success. The child is pushed to the new list
// before it leaves the old one, so a failed allocation leaves it where it was.
int area_attach(KmtArea* child, KmtArea* parent, int32_t anchor, int32_t offset_x, int32_t offset_y)
{
    if (!child || !parent || is_ancestor_or_self(child, parent))
        return 0;
    if (!parent->children && !(parent->children = ptr_array_new(4)))
        return 0;
    if (ptr_array_push(parent->children, child) != 0)
        return 0;
    // When the old and new parent are the same, the entry just pushed is the last one and must
    // stay: attaching A again in {A, B} gives {A, B, A}, then {B, A}.
    if (child->parent && child->parent->children) {
        PtrArray* old = child->parent->children;
        for (int32_t i = old->count - 1; i >= 0; --i)
            if (old->items[i] == child && !(old == parent->children && i == old->count - 1))
                ptr_array_remove_at(i, old);
    }
    child->parent = parent;
    child->anchor = anchor;
    child->offset_x = offset_x;
    child->offset_y = offset_y;
    area_layout(child);
    return 1;
}

// Places an area from its parent's rectangle and then its children, in that order because each
// child reads the size just set. A root keeps its own rectangle and passes the layout down.
void area_layout(KmtArea* area)
{
    if (!area)
        return;
    if (const KmtArea* p = area->parent) {
        // Rounded to the nearest unit before the extra is added: 0.5 of 201 is 100.5, giving 101,
        // and an extra of -10 leaves 91. A factor of 0 keeps the fixed width.
        if (area->relative_width > 0)
            area->width = int32_t(std::lround(area->relative_width * p->width)) + area->width_extra;
        if (area->relative_height > 0)
            area->height = int32_t(std::lround(area->relative_height * p->height)) + area->height_extra;
        // For a parent at x 100 with width 200 and a child 20 wide with offset -5, left gives 95,
        // right 275 and centre 185. Left wins if both bits are set.
        if (area->anchor & KMT_LEFT)
            area->x = p->x + area->offset_x;
        else if (area->anchor & KMT_RIGHT)
            area->x = p->x + p->width + area->offset_x - area->width;
        else
            area->x = p->x + area->offset_x + (p->width - area->width) / 2;
        if (area->anchor & KMT_TOP)
            area->y = p->y + area->offset_y;
        else if (area->anchor & KMT_BOTTOM)
            area->y = p->y + p->height + area->offset_y - area->height;
        else
            area->y = p->y + area->offset_y + (p->height - area->height) / 2;
    }
    for (int32_t i = 0; i < area_child_count(area); ++i)
        area_layout(area_child(area, i));
}

KmtArea* area_root(KmtArea* area)
{
    while (area && area->parent)
        area = area->parent;
    return area;
}

// Children are asked before the area itself, so a button wins over the bar it sits on. They are
// asked even when the area is disabled or the point lies outside it. The first child with a hit
// wins.
KmtArea* area_hit(KmtArea* area, int32_t x, int32_t y)
{
    if (!area)
        return nullptr;
    for (int32_t i = 0; i < area_child_count(area); ++i)
        if (KmtArea* hit = area_hit(area_child(area, i), x, y))
            return hit;
    return area->enabled && inside(area, x, y) ? area : nullptr;
}

// Searches depth first in list order, so with duplicate ids the first one met is returned.
KmtArea* area_find(KmtArea* area, int32_t id)
{
    if (!area)
        return nullptr;
    if (area->id == id)
        return area;
    for (int32_t i = 0; i < area_child_count(area); ++i)
        if (KmtArea* found = area_find(area_child(area, i), id))
            return found;
    return nullptr;
}

// Sets the hover flags from the top down because a child with hover_follows_parent reads its
// parent's flag. With only_pressed, other areas outside the pressed chain lose their hover even
// under the pointer, so a drag highlights nothing it passes over.
void area_update_hover(KmtArea* area, int32_t x, int32_t y, int only_pressed)
{
    if (!area)
        return;
    if (KmtGraphicArea* g = kmt_graphic(area)) {
        KmtGraphicArea* parent = kmt_graphic(area->parent);
        if (!g->visible)
            g->hovered = 0;
        else if (g->hover_follows_parent)
            g->hovered = parent ? parent->hovered : 0;
        else if (only_pressed && !g->pressed && !g->child_pressed)
            g->hovered = 0;
        else
            g->hovered = inside(area, x, y) ? 1 : 0;
    }
    for (int32_t i = 0; i < area_child_count(area); ++i)
        area_update_hover(area_child(area, i), x, y, only_pressed);
    if (KmtGraphicArea* g = kmt_graphic(area))
        g->fade_target = wanted_fade(g);
}

// ---- Overlay list -------------------------------------------------------------------------

void overlays_update_hover(PtrArray* list, int32_t x, int32_t y, int only_pressed)
{
    for (int32_t i = 0; i < ptr_array_count(list); ++i)
        area_update_hover(static_cast<KmtArea*>(list->items[i]), x, y, only_pressed);
}

// Advances the roots and frees at most one that is marked for removal, the last one found in the
// list. The pointer stored in removed belongs to an area freed before the return: a caller may
// compare it with its own pointers but must not read through it.
int overlays_tick(PtrArray* list, double now, KmtArea** removed)
{
    if (removed)
        *removed = nullptr;
    int changed = 0;
    KmtArea* finished = nullptr;
    for (int32_t i = 0; i < ptr_array_count(list); ++i) {
        KmtArea* root = static_cast<KmtArea*>(list->items[i]);
        const int moved = area_animate(root, now);
        changed |= moved;
        KmtGraphicArea* g = kmt_graphic(root);
        if (moved && g && g->remove_when_faded && !g->fade_target)
            finished = root;
    }
    // Done after the loop so that the removal does not shift the entries being walked. The list
    // entry is removed explicitly because area_free knows nothing of this list.
    if (finished) {
        overlay_list_remove(list, finished);
        if (removed)
            *removed = finished;
        area_free(&finished);
    }
    return changed;
}

// Looks only in the tree of the first root; later roots are not searched.
KmtArea* overlays_find(PtrArray* list, int32_t id)
{
    return ptr_array_count(list) > 0 ? area_find(static_cast<KmtArea*>(list->items[0]), id) : nullptr;
}

KmtArea* overlays_root_of_kind(PtrArray* list, int32_t kind)
{
    for (int32_t i = 0; i < ptr_array_count(list); ++i) {
        KmtArea* root = static_cast<KmtArea*>(list->items[i]);
        if (root && root->kind == kind)
            return root;
    }
    return nullptr;
}

KmtArea* overlays_root_with_id(PtrArray* list, int32_t id)
{
    for (int32_t i = 0; i < ptr_array_count(list); ++i) {
        KmtArea* root = static_cast<KmtArea*>(list->items[i]);
        if (root && root->id == id)
            return root;
    }
    return nullptr;
}

void overlay_list_remove(PtrArray* list, KmtArea* root)
{
    for (int32_t i = ptr_array_count(list) - 1; i >= 0; --i)
        if (list->items[i] == root)
            ptr_array_remove_at(i, list);
}

// Whether a root claims the point. Mode 3 claims every point, mode 1 the points inside the root
// and mode 2 the points outside it; other modes leave the point to the next root.
bool overlays_take_input(PtrArray* list, int32_t x, int32_t y)
{
    for (int32_t i = 0; i < ptr_array_count(list); ++i) {
        const KmtArea* root = static_cast<const KmtArea*>(list->items[i]);
        if (!root)
            continue;
        switch (root->input_mode) {
        case 3: return true;
        case 1:
            if (inside(root, x, y))
                return true;
            break;
        case 2:
            if (!inside(root, x, y))
                return true;
            break;
        default: break;
        }
    }
    return false;
}

void overlays_free_all(PtrArray* list)
{
    while (ptr_array_count(list) > 0) {
        // Popped before it is freed, so the list never holds a freed root. The emptied list itself
        // stays with the caller.
        KmtArea* root = static_cast<KmtArea*>(ptr_array_pop(list));
        area_free(&root);
    }
}

const KmtCanvas* kmt_gl_canvas(void)
{
    return &kGlCanvas;
}
