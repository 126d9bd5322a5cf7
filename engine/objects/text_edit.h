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

// The marks of a programmatic edit in the figure's edit flags: a value is
// being dropped into the text, and dropped without a place (which opens
// even an edit-locked text).
constexpr int32_t TEXT_EDIT_DROPPED = 0x1;
constexpr int32_t TEXT_EDIT_DROPPED_NO_POINT = 0x2;

// Ends any edit, then opens the text in the host's editor (point: where
// the click fell, or null). 1 when the editor opened; 0 for a missing
// figure, a non-text, an edit-locked text (unless dropped without a place) or a figure whose host opens no
// editor (nothing is being edited then).
int txt_begin_edit(Figure* fig, FigObject* obj, const Vec2* point);
// Makes the text being edited refer to the object (a number or an
// expression) and puts one placeholder of it at the editor's cursor. The
// edited text must be a free text, note, zone, cell text or answer, or a
// label of one object. 1 when inserted; 0 when nothing is edited, the host
// cannot insert, the text takes no reference or the reference is refused.
int txt_insert_reference(Figure* fig, FigObject* obj);
// Whether the figure is editing a text zone whose editor now holds
// exactly one reference run: the editor's content is read
// through the host into a fresh tree. False when nothing or no zone is
// edited, the host cannot hand its content, or memory runs out.
bool txt_edited_zone_is_single_reference(Figure* fig);
