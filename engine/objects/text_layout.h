// The cached tree of a text object and its layout: the markup parsed once
// and kept until it changes, sized through the figure's text host, and the
// font, style words, colours and reading direction of a whole text.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;
struct TextTree;
struct DrawStyle;

// How the host is to present a text: filled afresh for every drawing or
// measuring, one block without pointers (the tree frees it with mem_free).
struct TextLayout {
    uint8_t right_to_left;
    uint8_t glue_on_free_number;
    uint8_t fraction_member, fraction_numerator, fraction_denominator;
    uint8_t glue_on_expression;
    uint8_t glue_on_other;
    uint8_t label_of_number;
    uint8_t text_zone, note;
    uint8_t fixed_box;
    uint8_t cell, mcq_answer;
    uint8_t fraction_edit;
    uint8_t axis_text;
    uint8_t view_mark;
    uint8_t zone_has_links, zone_is_number;
    double screen_box[4];
    uint8_t mcq_show_check, mcq_check_active;
    double mcq_anchor[2];
    double pen_color[4];
    double fill_color[4];
    int32_t filled;
    double click_offset[2];
    uint8_t new_text;
    int32_t new_text_values[2];
};

// The text's box on the screen in pixels: x, y of its top-left corner,
// width, height. 1, or 0 for a missing argument or a non-text.
int txt_screen_box(Figure* fig, FigObject* obj, double* box);
// The characters (not bytes) of the tree's text; 0 for null.
int32_t txt_char_count(const TextTree* tree);
// A copy of the tree's text and runs for another text object (its layout
// block is not copied: it is filled afresh for each drawing); null for a
// null tree or no memory.
TextTree* txt_tree_clone(const TextTree* tree);
// The text's tree, parsed from its markup when it has none (a markup that
// does not parse gives an empty tree). Null for a non-text or no memory.
TextTree* txt_get_tree(Figure* fig, FigObject* obj);
// Drops the cached tree so that the next txt_get_tree reads the markup
// again. Nothing for a non-text.
void txt_mark_tree_stale(FigObject* obj);
// Fills a fresh layout block in the tree from the object and the style
// (null: the object's own colours stay at their defaults): 1, or 0 for a
// missing argument or no memory.
int txt_fill_layout(FigObject* obj, TextTree* tree, Figure* fig, const DrawStyle* style);
// Frees the tree's layout block; nothing for null.
void txt_free_layout(TextTree* tree);

// The tree measured by the host within the width limit (pixels, 0: none):
// 1 and the size in pixels, or 100 × 50 when the figure has no measuring
// host (answer 0 then). 0 with 0 × 0 for a missing argument.
int txt_host_measure(Figure* fig, const TextTree* tree, double width_limit, double* out_w, double* out_h);
// Sizes a text whose box is not fixed from its measured tree, keeping its
// top edge, and its right edge when it reads right to left; a label that
// is no fraction term keeps its bottom edge; a new text with a width is
// reflowed at that width first and keeps its first line where it was
// placed. 1, or 0 for a missing argument or a non-text.
int txt_autosize(FigObject* obj, Figure* fig);
// Lays the text out when it is not laid out yet (or has no height):
// txt_autosize, and a cell text gets 0 × 0. 1, or 0 as txt_autosize.
int txt_layout(FigObject* obj, Figure* fig);
// Lays the text out when the figure has a text host, as new when clear
// is set (txt_layout after clearing its laid-out flag). 1 when laid out or
// when there is no host; 0 for a missing argument or a non-text.
int txt_update_layout(FigObject* obj, Figure* fig, int clear);
// Marks the text for a new layout: its tree is read again, and a text with
// parents is laid out at its next txt_layout, any other at once. 1, or 0
// for a missing argument or a non-text.
int txt_mark_dirty(Figure* fig, FigObject* obj);
// Lays the text out again in a box of the given size (figure units): the
// host's reflowed size is stored, keeping the top edge and, right to left,
// the right edge. 1 when the size was stored; 0 for a missing argument, a
// non-text or a size that is not finite.
int txt_reflow(Figure* fig, FigObject* obj, double width, double height);

// The size of a text in the font, figure units (an empty text measures as
// "1" with width 0). 1, or 0 with 0 × 0 for a missing figure or output.
int txt_measure(Figure* fig, const char* text, const char* face, const char* style, double size, double* out_w,
                double* out_h);

// Replaces every FONT run's face and size (defaults for null and 0), the
// style words' runs (bold, italic, underline, exponent, righttoleft,
// alignment_...) with those the style names; an empty text keeps only its
// font. 1, or 0 for a missing argument, a non-text or no memory.
int txt_set_font_style(FigObject* obj, Figure* fig, const char* face, const char* style, double size);
// The colour of the newest FC run starting at 0, components 0 to 1: 1, or
// 0 (output untouched) when there is none.
int txt_get_text_color(FigObject* obj, double* out);
// Replaces the text's FC and BC runs by one over the whole text from each
// colour given (the back colour only with the back flag); components are
// stored as value × 255, truncated. 1, or 0 for a missing argument, a
// non-text or no memory.
int txt_set_colors(Figure* fig, FigObject* obj, const double* text_color, int back, const double* back_color);
// 1 when the text carries an RTL run.
int txt_is_right_to_left(Figure* fig, FigObject* obj);
// Turns right to left on or off; on for a text of ASCII characters only
// changes nothing unless forced. 1, or 0 for a missing argument or a
// non-text.
int txt_set_right_to_left(Figure* fig, FigObject* obj, int on, int force);
// True for null and for a text without a lead byte of a multi-byte UTF-8
// sequence.
bool txt_is_plain_ascii(const char* text);
// Writes the tree back as the text's markup and marks it dirty: 1, or 0 for
// a missing argument or no memory.
int txt_store_tree(Figure* fig, FigObject* obj, const TextTree* tree);
