// Function graphs (kind 37): y = f(x) of an expression object in a
// coordinate system, for x over the part of the system's x axis that the
// page shows, sampled adaptively into a polyline with gaps. The other
// variables of the expression take the values of number parents.
#pragma once

#include <cstdint>

#include "kernel/locus_samples.h"
#include "objects/expr_value.h"

struct FigObject;
struct ObjectList;
struct ObjGeometry;
struct FamilyOps;
struct SampledCurveServices;

struct GraphSchedule {
    double values[2];   // the x range
    int32_t count;      // 2
    double step;        // the system's x graduation step
    double fine_step;   // step × 0.01
    double retry_step;  // step × 0.01
    int32_t closed;     // 0
};

struct GraphData {
    LocusSampleList samples;  // increasing x; t is x in the system
    GraphSchedule schedule;   // rebuilt at every computation
    char* variable_names;     // the expression's variables joined with ","
};

// The data of a graph, or null for any other object.
GraphData* obj_graph_data(FigObject* obj);
// The graph of the expression in the coordinate system, over the system's
// grid, with one number parent after them for each further variable (a null
// array exactly when the count is 0). The graph over the same parents in
// the same order is found again unless the list keeps duplicates. None for a
// missing list or parent, parents that obj_check_graph_parents refuses, or
// when the variable names cannot be stored (nothing is left in the list).
FigObject* obj_create_graph(ObjectList* list, FigObject* expression, FigObject* coordsystem, FigObject* grid,
                            int32_t count, FigObject* const* numbers);
// 1 when the parents are an expression, a coordinate system, a grid of that
// system and then only numbers; 0 otherwise.
int obj_check_graph_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// At creation: stores the expression parent's variable list as the graph's
// variable names. 1, or 0 for a non-graph, a missing expression parent or
// no memory.
int obj_graph_init_variables(FigObject* obj);
// Replaces the variable names (null clears): 1, or 0 for a missing data or
// no memory.
int obj_set_graph_variables(GraphData* data, const char* text);
// The x range of the page in the system, the system's x step and the finer
// steps: 1, or 0 for a non-system, a degenerate system, an x step <= 0 or an
// empty range (the schedule is then zeroed).
int graph_build_schedule(FigObject* system, GraphSchedule* schedule);
// The expression's value at x, the x variable being the one named "x" and
// the others taking the number parents in order: 1 and the value; 0 and an
// indeterminate value for a non-graph or an undefined value.
int graph_value_at(FigObject* graph, ExprValue* result, double x);
// The world point of the graph at x: 1 when defined and inside the page
// rectangle (borders included), 0 otherwise.
int graph_evaluate_point(FigObject* graph, Vec2* point, double x);
// The point exactly on the curve at x, from the drawable pair around x
// (whose chord gives the direction, when asked): 1, or 0 when no drawable
// pair holds x or the value there is undefined.
int graph_point_at(Vec2* direction, FigObject* graph, Vec2* point, double x);
// The point where the line through line_p1 and line_p2 (world points) meets
// the graph between the sample ends end1 and end2, refined from the rough
// *point by regula falsi in the graph's system (at most 10 steps; a
// vertical line meets at its own x; a rough point on both to 1e-15
// stands): 1 and *point, or 0 when no step could be taken or the value
// fails somewhere.
int graph_refine_line_intersection(FigObject* graph, Vec2* point, const LocusSample* end1,
                                   const LocusSample* end2, const Vec2* line_p1, const Vec2* line_p2);
// The point where graphs a and b (sharing their system) meet, refined from
// the rough *point by regula falsi on fa − fb over the overlap of the sample
// pairs (a1, a2) and (b1, b2); a rough point on both to 1e-15 stands. 1 and
// *point, or 0 as graph_refine_line_intersection, and 0 for graphs in two
// systems, whose x values are not comparable.
int graph_refine_graph_intersection(FigObject* a, FigObject* b, Vec2* point, const LocusSample* a1,
                                    const LocusSample* a2, const LocusSample* b1, const LocusSample* b2);
// The nearest point of the drawn polyline to point (the first on ties):
// 1 with the foot, its x and the distance (each output may be null); 0
// when there is no drawable pair or a conversion fails.
int graph_project_point(const GraphData* data, const Vec2* point, Vec2* foot, double* t, double* distance);
// Samples the graph: 1 defined; 0 (samples freed) for bad parents, a
// schedule that cannot be built, a curve undefined over the whole first or
// last stretch, or no memory.
int obj_compute_graph(FigObject* obj);

// ---- Family operations ------------------------------------------------------------------
extern const FamilyOps graph_family_ops;
extern const SampledCurveServices graph_sampled_curve;
// Frees the samples and the variable names: 1, or 0 for a non-graph.
int obj_free_graph_data(FigObject* obj);
// Copies samples, schedule and variable names of src onto dst: 1, or 0 for
// non-graphs or no memory (dst's samples are freed then).
int obj_copy_graph_data(FigObject* dst, const FigObject* src);
// The distance from the point to the nearest drawable segment: 1, or 0 when
// there is none.
int obj_graph_distance(FigObject* obj, Vec2 point, double* distance);
// The drawable pairs clipped to the rectangle: 1 when any of them meets it,
// else 0. With a geometry, every clipped piece with two ends is appended to
// its points (x, y pairs, two points a segment; 0 when memory runs out).
int obj_graph_clip_to_rect(const WorldRect* rect, FigObject* obj, ObjGeometry* geom);
// Fills the geometry with the clipped segments (shape: segments): 1, or 0
// when no part of the graph lies in the rectangle.
int obj_graph_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
// 1 when a drawn segment of the graph meets the quadrilateral; 0 otherwise.
int obj_graph_meets_quad(FigObject* obj, const Vec2* quad, int axis_margin);
