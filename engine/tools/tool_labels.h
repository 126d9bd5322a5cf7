// Labels the construction tools make: the value label of a measure, the
// grey caption of a measure or button, and the texts of new axes.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct ObjectList;
struct ToolRecord;

// A label (kind 47) of the parents, reusing an equal one; a new label is
// placed at the position (none keeps the kernel's placement) and refers to
// the parents. Null when no label can be made; *is_new tells whether the
// list grew.
FigObject* tool_new_label(ObjectList* list, int32_t count, FigObject* const* parents, const Vec2* position,
                          int* is_new);
// The grey label of a measure or button, appended as preview; 1 or -1.
int tool_label_measure(FigObject* obj, const char* text, ToolRecord* tool, ObjectList* list);
// The nine texts of a new coordinate system's axes; 1 or -1.
int tool_label_axes(ToolRecord* tool, ObjectList* list, FigObject* coordsys, FigObject* x_axis, FigObject* y_axis);
