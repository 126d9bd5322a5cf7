// The process-wide metrics of buttons and the default text of new
// multiple-choice questions. The shell fills them from the skin and the
// language; the kernel's buttons and questions read them.
#pragma once

struct UiDefaults {
    double button_width;
    double button_height;
    double offset_x;
    double offset_y;
    double space_top;
    double space_bottom;
    double space_left;
    double space_right;
    double margin;
    char* choice_text;  // owned; null for none
};

// The one record of the process. It holds the initial values (buttons 1.0
// wide and high, every other number 0.0, no text) before the program's
// entry runs, so a reader never sees it unset. Never null.
UiDefaults* ui_defaults(void);
// Puts the record back to its initial values, freeing its text. Always 1.
int ui_defaults_init(void);
// Replaces the default multiple-choice text by a copy of text (null
// clears it). 1, or 0 when the copy cannot be made (the old text stays).
int ui_defaults_set_choice_text(const char* text);
