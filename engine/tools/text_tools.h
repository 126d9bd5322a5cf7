// The text creation tools (text, free number, free fraction, free timer,
// expression): what a click of one of them opens, labels or makes, shared
// by the hover that tells it in advance and the release that does it.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct Figure;
struct FigObject;
struct ReleaseWork;

// The object "edit_x" names when the current text creation tool would open
// the text: the number or expression it labels (the text itself for a text
// tool on any other text); null when the tool does not open that text.
FigObject* text_tool_subject(Figure* fig, FigObject* text);
// The first of the picked objects (count of them) to which the text tool
// would glue a label: points first, then other objects; never edges, solids,
// widgets, texts, or objects the pointer may not take. Null for none.
FigObject* text_tool_label_target(Figure* fig, FigObject* const* items, int32_t count);
// The label the text tool gives the object: an existing label of it alone
// that is not edit-locked, or a new one (*is_new 1). Null when none can be
// made or the existing one is locked.
FigObject* text_tool_label_of(Figure* fig, FigObject* obj, int* is_new);
// The number that a click would put into the text being edited, when it
// takes numbers (fig_text_accepts_numbers) and the profile allows it: the
// first picked number, or number a picked text shows at the point; never a
// fraction bar into the label of a free number, nor a term of the edited
// term's own fraction. Null for none.
FigObject* text_tool_number_to_include(Figure* fig, const Vec2* point, FigObject* const* items, int32_t count);
// The hint key of that inclusion: a clone into the label of a free number
// (its numerator or denominator when it is a fraction term), an insertion
// otherwise.
const char* text_tool_include_key(Figure* fig);
// The release of a text creation tool (27 to 31): opens the text under the
// click that the tool edits, labels the object under it (text tool), or
// makes a new text (with its number or expression) at the click and opens
// it. 1 when the current tool is one of them, else 0.
int release_text_tools(ReleaseWork* work);
