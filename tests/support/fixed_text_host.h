// A text host with fixed metrics, so that layouts are the same on every
// machine: a character is 0.6 × the font size wide, a line 1.2 × the size
// high (the size of the text's leading FONT run, else 18), lines break at
// "\n" and wrap at the width asked for.
#pragma once

#include <string>

#include "kernel/text_host.h"

// Its editor is scripted: it opens on any text, shows what it was given
// and holds its markup, appends what is inserted, and commits the markup
// the test has typed into it.
struct FixedTextHost {
    TextEditHost host;
    int measured = 0;     // calls of the measure slot
    int reflowed = 0;     // calls of the reflow slot
    int opened = 0;       // editors opened
    int closed = 0;       // editors closed
    int inserted = 0;     // pieces put in at the cursor
    std::string shown;    // the plain text the editor was opened on
    std::string typed;    // the markup the editor holds when committed
    TextEditResize* resize = nullptr;  // the open editor's resize record, freed when it closes

    FixedTextHost() = default;
    FixedTextHost(const FixedTextHost&) = delete;
    FixedTextHost& operator=(const FixedTextHost&) = delete;
    ~FixedTextHost();
};

// A host with the measuring slots (and the character under a point) and the scripted editor's slots filled;
// its user pointer is the record itself. edit_slots 0 leaves the editor
// out (a host that cannot edit).
void fixed_text_host_init(FixedTextHost* host, int edit_slots = 1);
// The open editor's content now needs width × height pixels, as typing
// tells a real editor: the resize record's callback hears it. 0 when no
// editor is open.
int fixed_text_host_resize(FixedTextHost* host, double width, double height);
// The size in pixels that the host gives the tree within the width limit
// (0: none).
void fixed_text_size(const TextTree* tree, double width_limit, double* out_w, double* out_h);
