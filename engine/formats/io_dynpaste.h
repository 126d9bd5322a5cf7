// Dynamic copy and paste of number displays: a copy notes the numbers the
// copied texts show and how they show them; a dynamic paste gives each noted
// number a live copy with a label like the copied one, or shows the number
// itself in the selected cell of a table.
#pragma once

#include <cstdint>

struct Figure;
struct FigureReadOptions;

// Notes, from the copied figure text (length bytes), each number display
// the copy holds: a text zone by itself, a number through the label, cell
// or macro text of the figure that shows it (a label only when selected,
// never a coordinate or equation label). The figure's list is cleared first;
// 1 when the text was read and the displays noted; 0 with the list empty
// for a missing argument or a text that does not read.
int dynpaste_collect(const char* text, Figure* fig, int32_t length);
// Pastes every noted display: a number copy and a label showing it in the
// copied style, markup and place (offset as the options say; the new
// objects selected), or with one table selected, the number itself in the
// first selected cell. 1 when every record was pasted (the list kept); 0
// with the list cleared when there is no record, no active layer, or at
// the first record whose number is gone or that cannot be built (objects of
// earlier records stay).
int dynpaste_apply(Figure* fig, const FigureReadOptions* options);
