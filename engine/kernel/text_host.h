// The text-editing host: the window's rich-text measurer and in-place
// editor, which the figure reaches through its text_host pointer. Sizes
// and places are screen pixels; a box is x, y (top-left), width, height.
// Every slot may be null: the kernel then takes the default its caller
// states (a text measures 100 × 50, reflow keeps the asked size, no editor
// opens).
#pragma once

#include <cstdint>

struct TextTree;

// What the editor is told about the box it edits, and what it frees when
// it closes.
struct TextEditResize {
    double box[4];
    int32_t fixed_box;
    void* user_data;
    void (*free_fn)(TextEditResize* resize);
    // Called by the editor when its content needs another size (pixels):
    // the edited text's box follows while it may be resized.
    void (*resized)(TextEditResize* resize, double width, double height);
};

struct TextEditHost {
    void* user;
    // 0: draws a text (the view's own use).
    void (*draw)(void* user, const TextTree* tree, const double* box);
    // 1: out = width, height of the tree laid out within the width limit
    // (0: none) at the scale; 1 when measured.
    int (*measure)(double* out, void* user, const TextTree* tree, double width_limit, double scale);
    // 2: the character index under the point (relative to the box).
    int32_t (*index_at)(void* user, const double* box, const TextTree* tree, const double* point);
    // 3: out = x, y (down from the top), width, height of the character,
    // relative to the box; 1 when found.
    int (*char_rect)(double* out, void* user, const double* box, const TextTree* tree, int32_t index);
    // 4: opens the editor over the box on a copy of the tree: 1 when open.
    int (*open_editor)(void* user, const TextTree* tree, const double* box, TextEditResize* resize);
    // 5: puts the tree's content at the cursor, replacing the selection.
    void (*insert)(void* user, const TextTree* tree);
    // 6: told before a value goes into a fraction term.
    void (*prepare_value)(void* user);
    // 7: hides and resets the editor.
    void (*close_editor)(void* user, int keep);
    // 8: fills the cleared tree with the editor's content.
    void (*commit)(void* user, TextTree* tree);
    // 9: anchor and cursor positions in the editor; extra non-zero when
    // no space is wanted after the cursor.
    void (*selection)(void* user, int32_t* anchor, int32_t* cursor, int32_t* extra);
    // 10: out = width, height of the tree reflowed in the box; 1 when done.
    int (*reflow)(double* out, void* user, const TextTree* tree, double width, double height);
};
