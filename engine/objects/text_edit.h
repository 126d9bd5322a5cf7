// In-place editing of a text: one text at a time is opened in the host's
// editor over its place on the page, its content read back on demand, and
// closing decides whether it stays, gets its old content back, or goes
// with the numbers only it showed.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;

// The option bit by which an emptied text gets its old content back
// instead of going.
constexpr int32_t TEXT_OPTION_RESTORE_EMPTIED = 0x10;

// Ends any edit, then opens the text in the host's editor (point: where
// the click fell, or null). 1 when the editor opened; 0 for a missing
// figure, a non-text, an edit-locked text or a figure whose host opens no
// editor (nothing is being edited then).
int txt_begin_edit(Figure* fig, FigObject* obj, const Vec2* point);
