// Find-or-create constructors of points, lines, vectors, circles and arcs.
// Each checks its parents, returns the equal object that exists (unless the
// list keeps duplicates) or a natural result of the construction, and only
// otherwise creates a new object. The list owns every result; none (null)
// means the parents do not fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct FigObject;
struct ObjectList;

// The distinguishing values of a requested construction; the caller zeroes
// it and sets the field of its kind.
struct BuildParams {
    int32_t macro_result_index;
    int32_t vertex_count;
    int32_t step;
    int32_t edge_index;
    int32_t line_vertex_index;
    int32_t arc_vertex_index;
    int32_t sector_vertex_index;
    int32_t polygon_vertex_index;
    int32_t axis_index;
    int32_t point_reverse;
    int32_t polyhedron_type;
    int32_t facet_index;
    const char* operator_text;  // borrowed
    int32_t cell_index_1;
    int32_t cell_index_2;
    int32_t axis_text_role;
    uint8_t skip_layer_test;
};

// 1 found (in *out), 0 not found, -1 without parents, -2 with a missing parent.
int obj_find_equal(int32_t count, FigObject* const* parents, int32_t kind, int32_t subtype,
                   const BuildParams* params, FigObject** out);
// What obj_find_equal finds, while the list lets constructors reuse objects
// (keep_duplicates clear); none when it does not, when nothing equal exists,
// and for a missing list or parent.
FigObject* obj_find_reusable(ObjectList* list, int32_t count, FigObject* const* parents, int32_t kind,
                             int32_t subtype, const BuildParams* params);

// A family's check of its parents, the parents_valid of its row: nonzero
// when they fit the kind and subtype.
typedef int (*ParentsCheck)(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// The constructor of a family without construction parameters: null for a
// missing list or check, or parents the check refuses; else, with search on,
// what obj_find_reusable finds; else a new object of the kind with a family
// record of family_size bytes, *created (may be null) set to true; null as
// well when memory runs out.
FigObject* obj_find_or_new(ObjectList* list, int search, ParentsCheck check, int32_t kind, size_t family_size,
                           int32_t count, FigObject* const* parents, int32_t subtype, bool* created);

// Points. A free point needs a finite position (as moving one does); null
// and nothing created otherwise.
FigObject* obj_create_freepoint(ObjectList* list, double x, double y);
FigObject* obj_create_pointon(ObjectList* list, FigObject* carrier);
FigObject* obj_create_pointin(ObjectList* list, FigObject* region);
// An intersection point (4) of a and b: the crossing nearest to the
// position, or, without a position, the first crossing that no intersection
// point of the pair stands for yet; an existing point that stands for the
// chosen crossing comes back instead of a new one. None when the pair cannot
// meet or no crossing can be chosen.
FigObject* obj_create_pointinter(ObjectList* list, FigObject* a, FigObject* b, const Vec2* position);
FigObject* obj_create_vertex_line(ObjectList* list, FigObject* line, int32_t index);
FigObject* obj_create_vertex_circle(ObjectList* list, FigObject* arc, int32_t index);
FigObject* obj_create_vertex_circlesector(ObjectList* list, FigObject* sector, int32_t which);
FigObject* obj_create_vertex_polygon(ObjectList* list, FigObject* polygon, int32_t index);

// Lines, vectors, circles and arcs.
FigObject* obj_create_line1pt(ObjectList* list, FigObject* p);
FigObject* obj_create_line2pts(ObjectList* list, FigObject* a, FigObject* b);
FigObject* obj_create_ray1pt(ObjectList* list, FigObject* p);
FigObject* obj_create_ray2pts(ObjectList* list, FigObject* a, FigObject* b);
FigObject* obj_create_segment(ObjectList* list, FigObject* a, FigObject* b);
FigObject* obj_create_edge_polygon(ObjectList* list, FigObject* polygon, int32_t index);
FigObject* obj_create_axis(ObjectList* list, FigObject* coordsystem, int32_t which);
FigObject* obj_create_vector2pts(ObjectList* list, FigObject* a, FigObject* b);
FigObject* obj_create_vector_sum(ObjectList* list, FigObject* p, FigObject* u, FigObject* v);
FigObject* obj_create_circle1pt(ObjectList* list, FigObject* centre);
FigObject* obj_create_circle2pts(ObjectList* list, FigObject* centre, FigObject* p);
FigObject* obj_create_circle3pts(ObjectList* list, FigObject* a, FigObject* b, FigObject* c);
FigObject* obj_create_arccircle(ObjectList* list, FigObject* a, FigObject* b, FigObject* c);

// Family workers: search is 0 when the list keeps duplicates.
FigObject* obj_create_built_point(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype, int32_t reverse);
FigObject* obj_create_built_line(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                 int32_t subtype);
FigObject* obj_create_built_vector(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                   int32_t subtype);
FigObject* obj_create_built_circle(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                   int32_t subtype);
FigObject* obj_create_built_arc(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                int32_t subtype);

// Built points.
FigObject* obj_create_pt_mid2pts(ObjectList* list, FigObject* a, FigObject* b);
FigObject* obj_create_pt_midseg(ObjectList* list, FigObject* segment);
FigObject* obj_create_pt_2numbers(ObjectList* list, FigObject* x, FigObject* y);
FigObject* obj_create_pt_meastransf(ObjectList* list, FigObject* number, FigObject* carrier);
FigObject* obj_create_pt_meastransf_ex(ObjectList* list, FigObject* number, FigObject* carrier, FigObject* start,
                                       int32_t reverse);
FigObject* obj_create_pt_ctrsym(ObjectList* list, FigObject* x, FigObject* centre);
FigObject* obj_create_pt_axisym(ObjectList* list, FigObject* x, FigObject* axis);
FigObject* obj_create_pt_transl_v(ObjectList* list, FigObject* x, FigObject* vector);
FigObject* obj_create_pt_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end);
FigObject* obj_create_pt_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle);
FigObject* obj_create_pt_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio);

// Built lines.
FigObject* obj_create_ln_perpen(ObjectList* list, FigObject* line, FigObject* p);
FigObject* obj_create_ln_parall(ObjectList* list, FigObject* line, FigObject* p);
FigObject* obj_create_ln_perpbis_2p(ObjectList* list, FigObject* a, FigObject* b);
FigObject* obj_create_ln_perpbis_sg(ObjectList* list, FigObject* segment);
FigObject* obj_create_ln_anglebis(ObjectList* list, FigObject* a, FigObject* vertex, FigObject* c);
FigObject* obj_create_ln_ctrsym(ObjectList* list, FigObject* x, FigObject* centre);
FigObject* obj_create_ln_axisym(ObjectList* list, FigObject* x, FigObject* axis);
FigObject* obj_create_ln_transl_v(ObjectList* list, FigObject* x, FigObject* vector);
FigObject* obj_create_ln_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end);
FigObject* obj_create_ln_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle);
FigObject* obj_create_ln_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio);

// Built vectors.
FigObject* obj_create_vt_ctrsym(ObjectList* list, FigObject* x, FigObject* centre);
FigObject* obj_create_vt_axisym(ObjectList* list, FigObject* x, FigObject* axis);
FigObject* obj_create_vt_transl_v(ObjectList* list, FigObject* x, FigObject* vector);
FigObject* obj_create_vt_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end);
FigObject* obj_create_vt_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle);
FigObject* obj_create_vt_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio);

// Built circles.
FigObject* obj_create_cc_compass_2p(ObjectList* list, FigObject* a, FigObject* b, FigObject* centre);
FigObject* obj_create_cc_compass_seg(ObjectList* list, FigObject* segment, FigObject* centre);
FigObject* obj_create_cc_compass_cc(ObjectList* list, FigObject* circle, FigObject* centre);
FigObject* obj_create_cc_compass_nb(ObjectList* list, FigObject* number, FigObject* centre);
FigObject* obj_create_cc_ctrsym(ObjectList* list, FigObject* x, FigObject* centre);
FigObject* obj_create_cc_axisym(ObjectList* list, FigObject* x, FigObject* axis);
FigObject* obj_create_cc_transl_v(ObjectList* list, FigObject* x, FigObject* vector);
FigObject* obj_create_cc_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end);
FigObject* obj_create_cc_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle);
FigObject* obj_create_cc_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio);

// Built arcs.
FigObject* obj_create_ac_ctrsym(ObjectList* list, FigObject* x, FigObject* centre);
FigObject* obj_create_ac_axisym(ObjectList* list, FigObject* x, FigObject* axis);
FigObject* obj_create_ac_transl_v(ObjectList* list, FigObject* x, FigObject* vector);
FigObject* obj_create_ac_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end);
FigObject* obj_create_ac_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle);
FigObject* obj_create_ac_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio);
