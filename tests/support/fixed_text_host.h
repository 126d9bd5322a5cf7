// A text host with fixed metrics, so that layouts are the same on every
// machine: a character is 0.6 × the font size wide, a line 1.2 × the size
// high (the size of the text's leading FONT run, else 18), lines break at
// "\n" and wrap at the width asked for.
#pragma once

#include "kernel/text_host.h"

struct FixedTextHost {
    TextEditHost host;
    int measured;   // calls of the measure slot
    int reflowed;   // calls of the reflow slot
};

// A host with the measure and reflow slots filled; its user pointer is the
// record itself.
void fixed_text_host_init(FixedTextHost* host);
// The size in pixels that the host gives the tree within the width limit
// (0: none).
void fixed_text_size(const TextTree* tree, double width_limit, double* out_w, double* out_h);
