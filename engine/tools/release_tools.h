// The tool work of a pointer release: the state the steps of the release
// share, and the per-tool passes (toggle tools, style tools) that
// fig_pointer_release runs when no construction tool is active.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

struct ReleaseWork {
    Figure* fig;
    int32_t modifiers;      // at press
    Vec2 pressWorld;        // figure units
    Vec2 releaseWorld;
    bool rectangle;         // the press moved with the selection rectangle on
    bool moved;
    bool returnToPointer;   // a one-shot tool has done its work
    int32_t editTool;       // an editing tool chosen by a second click, 0 for none
    FigObject* editObject;
    bool changed;           // the host's change callback is due
    FigObject* macroButton; // released over itself: starts or ends its macro's instantiation
    bool taken;             // the press was the figure's and this release ends it
    FigObject* sequenceButton; // released over itself: plays its sequence, or stops the one playing
};

// The toggle tools (pointer, delete, choose, mask, lock, animate, block
// pattern, tangram, template, freeze timer, score) at the press point or
// over the rectangle. 1 when the current tool is one of them, else 0.
int release_toggle_tools(ReleaseWork* work);
// The style tools (32 to 36). 1 when the current tool is one of them.
int release_style_tools(ReleaseWork* work);
// The rectangle (x0, y0, x1, y1) from the press to the release point,
// widened by 1e-8 where it is flat and kept to the page in the profiles
// that confine the pointer to it. Nothing for a missing argument.
void release_rect(const ReleaseWork* work, double* rect);
// Runs the host's change callback of the figure when it has one.
void release_report_change(Figure* fig);
