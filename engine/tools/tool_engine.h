// The construction engine: one step per pointer event runs the current
// engine tool over what lies under the pointer, choosing the candidate,
// building what a click would create as previews and setting the hint.
// Nothing it builds is permanent until a release commits it.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct ObjectList;
struct ToolRecord;

// The pointer event and the new-object settings in force; the caller
// zeroes it before filling it. The engine reorders and shortens the
// candidate array in place.
struct PointerInput {
    Vec2 position;               // figure units
    Vec2 box_point;              // where page-anchored objects are placed
    int32_t candidate_count;
    FigObject** candidates;      // pick order; borrowed
    int32_t control;
    int32_t area_selection;
    int32_t regular_vertices;
    int32_t regular_step;
    int32_t media_option;
    int32_t shift;
    double media_width, media_height;
    const char* media_file;
    int32_t model_option;
    double model_width, model_height, model_depth;
    const char* model_file;
    int32_t button_style;
    int32_t button_flag;
    const char* button_icon;
    const char* button_script;
    const char* button_text;
    int32_t trace_capacity;
    int32_t polyhedron_type;
    double solid_height;
    void* net_faces;
    int32_t net_face_count;
    uint8_t ruler_option;
    uint8_t played_sequence_option;
    const char* comparison;
    double slider_length, slider_thickness, slider_minimum, slider_maximum, slider_value;
    int32_t slider_flag, slider_steps;
    const char* question_text;
    const char* text_content;
    double text_width, text_height;
    const char* symbolic_source;
    FigObject* macro;
    const char* sequence_name;
    double sequence_area[4];
    const char* recorded_sequence;  // the figure's recorded sequence text; null when none
};

// Answers of tool_engine_step and tool_commit besides the step.
enum ToolEngineCode : int32_t {
    TOOL_ENGINE_BAD_ARGUMENT = -1,
    TOOL_ENGINE_OTHER_LIST = -2,
    TOOL_ENGINE_BAD_CANDIDATES = -3,
    TOOL_ENGINE_NO_TOOL = -98,
    TOOL_ENGINE_UNKNOWN_TOOL = -99,
};

// Move mode bit that snaps new free points to multiples of 0.5 (and the
// direction of a line to multiples of 15 degrees).
enum : int32_t { TOOL_MOVE_SNAP = 1 };

// Runs one step of the record's engine tool. The record keeps the pointer
// position (also for -2 and -3). Answers the step after the event (1
// while picking, 2 when previews were built), or -1 for a missing argument,
// -2 when list is not the record's list, -3 for a negative candidate count
// or a count and array that disagree (the previews are kept), -98 for
// engine tool 0 and -99 for an engine tool outside 1-89 (both after the
// previews were released and the hint cleared).
int32_t tool_engine_step(ObjectList* list, ToolRecord* record, PointerInput* input, int32_t move_mode);

// True for the engine tools that build solids and nets on what lies on the
// page (polygons, circles, points): under a solid the pointer may mean the
// base beneath it, which such a tool chooses for itself. False for others
// and for ids outside 1-89.
bool tool_engine_chooses_in_space(int32_t engine_tool);

// The click of a release. At step 2 every preview becomes permanent (the
// object-finalised callback sees each; the tool's finishing rule first lets
// go of the helpers it no longer needs, such as ghost corners), the lists
// empty, step becomes 0,
// *out is the first preview and the answer is 1. Before that the candidate,
// when any, becomes the next input (still provisional when new), *out is it
// and the answer is 0; without one *out is null and the answer 0. out may
// be null when the caller wants nothing handed out. -1 for a missing list
// or record, -2 for another list, -3 for engine tool 0, -99 for one
// outside 1-89. The hint is cleared in every case but -1.
int tool_commit(FigObject** out, ObjectList* list, ToolRecord* record);

// Drops the previews and the candidate once the pointer left them: 1; 0
// when there was no candidate (nothing changes); -1 for a missing argument,
// -2 for another list. Step becomes 1 while inputs remain, else 0.
int tool_cancel_hover(ObjectList* list, ToolRecord* record);
// Drops what the last step showed, with or without a candidate: media
// given back, previews and candidate released, hint cleared; step 1 while
// inputs remain, else 0. 1; 0 for null.
int tool_drop_hover(ToolRecord* record);

// Adds to the previews the parts that new previews imply: the drawn ends
// of built segments, rays and vectors, the ends of arcs, the vertices of
// regular and built polygons and of sectors. -1 for a missing record or a
// record without list, 0 without previews, 1 otherwise.
int tool_add_implied_parts(ToolRecord* record);
