// Releasing the parts of objects' view states that a gesture or an
// animation leaves behind.
#pragma once

#include <cstdint>

struct FigObject;

// For every object of the array that has a view state, frees the drag
// start geometry (vertex copy, parent positions, segment list) with the
// record that holds it and their counts; objects without one and null
// entries are passed over. 1, or 0 for a missing array or a count below 1.
int objstate_free_drag_buffers(int32_t count, FigObject* const* objects);
// For every object of the array that has a view state, frees its saved
// point position and clears the field. 1, or 0 for a missing array or a
// count below 1.
int objstate_free_snapshot(int32_t count, FigObject* const* objects);
// Clears the whole animation record (flag, value, visibility and active
// words) of the held object's view state to 0, as an animation starts or
// restarts. 1 when there was a record to clear, 0 for a missing holder or
// object, or an object without view state or animation record.
int objstate_clear_animation(FigObject* const* holder);
