// What the kernel and the drawing ask of the running construction tool,
// through the services the tool layer installs in the figure. A figure
// without those services has no tool running, and every answer is false.
#pragma once

struct Figure;
struct FigObject;

// True while a construction tool's engine runs.
bool fig_tool_is_running(Figure* fig);
// True while a tool runs and the object is its candidate, one of its picked
// inputs (previews only with strict 0) or a parent of its candidate.
bool fig_tool_involves(Figure* fig, FigObject* obj, int strict);
// True when the tool holds the object as a provisional pick.
bool fig_tool_holds_provisional(Figure* fig, FigObject* obj);
// True while a tool runs and the object is the candidate point it is about
// to put in place of its input.
bool fig_tool_pending_candidate(Figure* fig, FigObject* obj);
// True while a tool runs that chooses for itself between a solid under the
// pointer and what lies on the page beneath it.
bool fig_tool_chooses_in_space(Figure* fig);
