// How a recorded modification becomes the inputs of its stage: a
// construction made with a tool is replayed as the clicks that tool needs
// on the objects the new object is built from.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

// Interprets the pending inputs of the modification whose area text is
// given: kept, filtered or replaced by the recipe of the object the tool
// made. 1 when the stage stands; 0 when nothing can be interpreted (the
// caller drops the inputs).
int seq_capture_construction(Figure* fig, const char* area_text);
// Whether the object is what the tool (command id) makes; false for null.
bool seq_tool_accepts(int32_t tool, FigObject* obj);
// Replaces the pending inputs by the inputs that rebuild the object with
// the tool: 1, or 0 when the recipe cannot be built (pending unchanged).
int seq_capture_object_inputs(Figure* fig, FigObject* obj, int32_t tool);
