// The bodies of the engine tools and what they share: each chooses its
// candidate, builds its previews and sets its hint, and answers the step.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct ObjectList;
struct PointerInput;
struct ToolRecord;
enum TransformStep : int32_t;

struct ToolStep {
    ObjectList* list;
    ToolRecord* record;
    PointerInput* input;
    int32_t move_mode;
};

typedef int32_t (*ToolBody)(ToolStep& s);

// ---- Shared steps ----------------------------------------------------------------------------

// The point the filter bits allow (tool_pick_point with the move mode).
FigObject* body_pick_point(ToolStep& s, int32_t bits, int* is_new);
// The point the filter bits allow, or null when it is already an input
// (deleted when the filter made it).
FigObject* body_pick_new_input(ToolStep& s, int32_t bits, int* is_new);
// The candidate of the midpoint-like tools: with nothing picked a point
// that needs nothing new, else a segment or polygon edge (*segment set),
// else any point; with one point picked any point; never an input.
FigObject* body_point_or_segment(ToolStep& s, int* is_new, FigObject** segment);
// A midpoint-like tool: previews what the segment (nothing picked yet) or
// the first point and the candidate make, with the hint of the step.
// Answers the step.
int32_t body_segment_or_two_points(ToolStep& s, FigObject* (*of_segment)(ObjectList*, FigObject*),
                                   FigObject* (*of_points)(ObjectList*, FigObject*, FigObject*),
                                   const char* first_hint, const char* second_hint);
// Deletes a point a filter created and the body does not take.
void body_drop_new(ToolStep& s, FigObject* obj, int is_new);
// The number of inputs and the input at index i (null outside).
int32_t body_input_count(const ToolStep& s);
FigObject* body_input(const ToolStep& s, int32_t i);
bool body_is_input(const ToolStep& s, FigObject* obj);
// Adds the constructor's result to the previews, new when the list grew
// past before; a new result that is not defined is deleted instead. Step 2
// and true when a preview was added.
bool body_add_result(ToolStep& s, FigObject* result, int32_t before);
// The hint on the object; a null object leaves the hint empty.
void body_hint(ToolStep& s, const char* key, FigObject* obj);
// A hint that names no object.
void body_hint_key(ToolStep& s, const char* key);
// The first candidate under the pointer that the tool does not hold and
// that fits; inputs are skipped unless allowed.
FigObject* body_first_candidate(ToolStep& s, bool (*fits)(FigObject*), bool inputs_allowed);

// A new free point at the position, not held yet (the caller adds it to a
// role or deletes it); null when memory runs out.
FigObject* body_free_point_at(ToolStep& s, Vec2 at);
// The ghost look of a preview the tool shows as a helper (set ghost on),
// through the host's callback when it has one.
void body_show_ghost(ToolStep& s, FigObject* obj);
// Radius mode of the circle tools: the circle about the centre point whose
// radius is the pointer's distance, at least 0.1 (snapped with the move
// mode), added to the previews. True when a preview was added; false for a
// centre that is not a point or a circle that cannot be built.
bool body_circle_by_radius(ToolStep& s, FigObject* centre);

// ---- Bodies ----------------------------------------------------------------------------------

int32_t body_points(ToolStep& s);
int32_t body_crossings(ToolStep& s);
int32_t body_midpoint(ToolStep& s);
int32_t body_transfer(ToolStep& s);
int32_t body_transfer_from_point(ToolStep& s);
int32_t body_two_points(ToolStep& s);
int32_t body_vector_sum(ToolStep& s);
int32_t body_perpendicular_parallel(ToolStep& s);
int32_t body_perpendicular_bisector(ToolStep& s);
int32_t body_angle_bisector(ToolStep& s);

// ---- Circles and polygons ----------------------------------------------------------------------

int32_t body_circle_3p(ToolStep& s);
int32_t body_circle_compass(ToolStep& s);
int32_t body_compass(ToolStep& s);
int32_t body_sector(ToolStep& s);
int32_t body_polygon(ToolStep& s);
int32_t body_regular_polygon(ToolStep& s);
// ---- Transformations -------------------------------------------------------------------------

// The image of the object under the transformation with its parameters
// (the centre, axis or vector; the start and end points; the centre and the
// number), by the constructor of the object's family, families asked in
// the order point, vector, line-like, sector, arc, circle, polygon, locus,
// conic, media, trace, angle mark. Null for a missing list or parameter, an
// object of no such family, a family without images, or a failed
// constructor.
FigObject* transform_image(ObjectList* list, TransformStep step, FigObject* source, FigObject* first,
                           FigObject* second);

int32_t body_symmetry(ToolStep& s);
int32_t body_translation_2p(ToolStep& s);
int32_t body_translation_vector(ToolStep& s);
int32_t body_translation(ToolStep& s);
int32_t body_rotation_dilation(ToolStep& s);
// Curves: loci, graphs and conics.
int32_t body_locus(ToolStep& s);
int32_t body_graph(ToolStep& s);
int32_t body_conic_5p(ToolStep& s);
int32_t body_conic(ToolStep& s);
// ---- Measures and numbers --------------------------------------------------------------------

int32_t body_coordinates(ToolStep& s);
int32_t body_angle(ToolStep& s);
int32_t body_distance(ToolStep& s);
// The measures of one pick: slope, length, area, volume, cardinal,
// question result and slider value, by the engine tool.
int32_t body_single_measure(ToolStep& s);
int32_t body_inside_counter(ToolStep& s);
int32_t body_expression(ToolStep& s);
int32_t body_boolean(ToolStep& s);
int32_t body_boolean_not(ToolStep& s);
int32_t body_number_copy(ToolStep& s);
int32_t body_container_property(ToolStep& s);
int32_t body_change_counter(ToolStep& s);
// ---- Solids, nets and traces -----------------------------------------------------------------

int32_t body_trace(ToolStep& s);
int32_t body_polyhedron(ToolStep& s);
// Prisms, pyramids, cylinders, cones and spheres, by the engine tool.
int32_t body_solid(ToolStep& s);
// The free net, polygon by polygon (71) or in one click (72).
int32_t body_net_tools(ToolStep& s);
// A facet the tool makes for a face of a net looks like the polygon the
// face was taken from, filled and opaque. Nothing for a face read back
// from a text.
void tool_style_net_facet(FigObject* net, int32_t id, FigObject* facet);
// The one-click net replaces its polygons: each polygon a new facet of the
// previews stands for is hidden with its points and its composite, through
// the host's callback.
void tool_hide_net_sources(ToolRecord* record);

// ---- Page objects, grids and axes --------------------------------------------------------------

// Whether the constructor's result is the tool's own (the list grew past
// before, or the tool holds it from its last step), so the tool gives it
// its place and size; false for an object of the figure, and for null.
bool body_made_here(const ToolStep& s, FigObject* obj, int32_t before);
// A point named "ghost": the helper a tool put where the page was empty.
// False for null.
bool body_is_ghost(FigObject* obj);
// A corner of a rectangle or grid: a grid point or a new free point, never
// an input; a new one is shown as a ghost and, when asked, named "ghost".
FigObject* body_pick_corner(ToolStep& s, int* is_new, bool named);

// Pictures and sounds (57) and 3D models (58): free, attached to an anchor,
// or, with the tool's option, an existing one shown with the new file.
int32_t body_media(ToolStep& s);
int32_t body_button(ToolStep& s);
int32_t body_slider(ToolStep& s);
int32_t body_free_question(ToolStep& s);
// A question of four texts: the question and three answers.
int32_t body_question(ToolStep& s);
int32_t body_container(ToolStep& s);
// Text zones, notes and cell arrays dragged corner to corner, and data
// views of a cell array, by the engine tool.
int32_t body_text_box(ToolStep& s);
int32_t body_grid_axis(ToolStep& s);

// What a completed construction does before its previews become objects:
// the helpers it held (anchors, ghost corners) are let go or kept.
typedef void (*ToolFinish)(ToolRecord* record);
void finish_container(ToolRecord* record);
void finish_text_box(ToolRecord* record);
void finish_grid_axis(ToolRecord* record);

// ---- Virtual instruments ---------------------------------------------------------------------

// The compass, ruler, protractor and set square, by the engine tool (85-88).
int32_t body_instrument(ToolStep& s);

// ---- Redefinition, macros and sequences ------------------------------------------------------

// Redefinition (80), the macro input and output lists (81, 82), macro
// creation (83) and application (84) and sequence creation (89), by the
// engine tool.
int32_t body_construction_edit(ToolStep& s);
// Gives the object the redefinition tool picked first back its own place
// or value, which the hover may have drawn elsewhere, and lets it follow
// nothing again. 1 when there was such an object; 0 for another tool, no
// pick yet or null.
int tool_restore_redefined(ToolRecord* record);
// The clicks that these tools commit their own way: the redefinition that
// merges its pick into the candidate, and the macro lists that toggle the
// candidate. The commit's answer, or -1 when the common commit goes on
// (after saving what the redefinition tool's first pick was, or emptying
// the macro lists of a macro that is made).
int tool_commit_construction_edit(ToolRecord* record, FigObject** out);
