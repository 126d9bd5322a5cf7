/*
 * Turns a plain string into a temporary markup tree, colours all of its characters, measures the
 * string and hands tree and box to the figure's text slot. One ok flag carries a failure through
 * the steps, so the later ones are skipped and the tree is freed at a single exit.
 */
#include "render/text_draw.h"

#include <cmath>

#include "kernel/figure.h"
#include "kernel/style.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_layout.h"
#include "render/draw_slots.h"

namespace {

constexpr const char* kFace = "Arial";

void colour_of(const double* rgba, int32_t* out)
{
    // The cast drops the fraction: 0.5 gives 127, and only 1.0 gives 255.
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<int32_t>(rgba[i] * 255.0);
}

}  // namespace

int txt_draw_markup_at(const char* text, double size, const DrawStyle* style, double x, double y, Figure* fig)
{
    if (!text || !style || !fig || !(size > 0) || !fig_has_draw_slot(fig, DRAW_TEXT))
        return 0;
    char* markup = rtf_make_markup(kFace, "", size, text);
    TextTree* tree = markup ? rtf_new() : nullptr;
    bool ok = tree && rtf_parse(tree, markup);
    mem_free(markup);
    const int32_t length = ok ? txt_char_count(tree) : 0;
    int32_t rgba[4];
    colour_of(style->pencolor, rgba);
    ok = ok && rtf_add_text_color(tree, 0, length, rgba);
    if (ok && style->filled) {
        colour_of(style->fillcolor, rgba);
        ok = rtf_add_back_color(tree, 0, length, rgba) != nullptr;
    }
    double w = 0, h = 0;
    ok = ok && txt_measure(fig, text, kFace, "", size, &w, &h);
    if (ok) {
        // Subtracting the height turns the bottom edge into the top one: a bottom at 200 with
        // height 30 starts the box at 170.
        const double height = fig_view_length(fig, h);
        ok = fig_draw_text(fig, tree, fig_view_x(fig, x), fig_view_y(fig, y) - height, fig_view_length(fig, w), height,
                           style);
    }
    rtf_free(tree);
    return ok ? 1 : 0;
}
