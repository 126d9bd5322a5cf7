// Kind tests, plain header access and the per-kind dispatchers: the rest of
// the engine asks here instead of switching on kind codes itself.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/object.h"

// Which part of an object a hit test found: a part code and two indexes whose
// meaning the kind gives. All zero when nothing was hit.
struct HitPart {
    int32_t part;
    int32_t index1;
    int32_t index2;
};

// The drawable geometry of one object for one world rectangle. Filled by the
// family's geometry operation, passed to the render pass; the dispatcher frees
// `points` after the callback.
struct ObjGeometry {
    int32_t shape;           // family-defined shape code
    GeoCrossings crossings;  // clipped pieces of curves and lines
    int32_t point_count;     // number of (x, y) pairs in `points`
    double* points;          // owned, malloc'd
    int32_t segment_count;
    double values[8];        // family-defined extra values (centre, radius, angles...)
};

enum GeometryPhase : int32_t {
    GEOM_BEGIN = 0,
    GEOM_EMIT = 1,
    GEOM_FAILED = 2,
    GEOM_NONE = 3,
    GEOM_END = 4,
};

typedef int (*GeometryFn)(FigObject* obj, int32_t phase, const ObjGeometry* geom, void* user_data);

// Kinds at KIND_HOST_FIRST and above belong to a family that the host
// defines for itself; the dispatchers reach it through this table. Empty
// entries answer like a family without that operation.
struct HostFamilyOps {
    int (*compute)(FigObject* obj);
    int (*geometry)(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
    int (*meets_rect)(FigObject* obj, const WorldRect* rect, int flag);
    int (*distance)(FigObject* obj, Vec2 point, double* distance);
    int (*parents_valid)(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
    int (*copy_data)(FigObject* dst, const FigObject* src);
    int (*free_data)(FigObject* obj);
};
void kind_register_host_family(const HostFamilyOps* ops);

// Kind tests (false for a missing object).
int32_t obj_get_kind(const FigObject* obj);
int32_t obj_get_id(const FigObject* obj);
int32_t obj_get_build_subtype(FigObject* obj);
bool obj_is_point(const FigObject* obj);
bool obj_has_line(const FigObject* obj);
bool obj_is_coordsystem_axis(const FigObject* obj);
bool obj_is_segment(FigObject* obj);
bool obj_line_extent_enabled(FigObject* obj);
bool obj_is_vector(const FigObject* obj);
bool obj_is_circle(const FigObject* obj);
bool obj_is_arc(const FigObject* obj);
bool obj_is_polygon(const FigObject* obj);
bool obj_is_number(FigObject* obj);
bool obj_is_boolean(FigObject* obj);
bool obj_is_macro(const FigObject* obj);
bool obj_is_macro_instance(const FigObject* obj);
bool obj_is_sequence(const FigObject* obj);
bool obj_is_expression(const FigObject* obj);
bool obj_is_action(const FigObject* obj);
bool obj_is_locus(const FigObject* obj);
bool obj_is_graph(const FigObject* obj);
bool obj_is_conic(const FigObject* obj);
bool obj_is_text(const FigObject* obj);
bool obj_is_text_zone(const FigObject* obj);
bool obj_is_button(const FigObject* obj);
bool obj_is_composite(const FigObject* obj);
bool obj_is_fraction(const FigObject* obj);
bool obj_is_fraction_term(FigObject* obj);
bool obj_is_fraction_member(FigObject* obj);
bool obj_is_net(const FigObject* obj);
bool obj_is_facet(const FigObject* obj);
bool obj_is_polyhedron(const FigObject* obj);
bool obj_is_prism(const FigObject* obj);
bool obj_is_pyramid(const FigObject* obj);
bool obj_is_cylinder(const FigObject* obj);
bool obj_is_cone(const FigObject* obj);
bool obj_is_sphere(const FigObject* obj);
bool obj_is_widget(FigObject* obj);
bool obj_is_3d(const FigObject* obj);
bool obj_is_media(const FigObject* obj);
bool obj_is_model3(const FigObject* obj);
bool obj_is_container(const FigObject* obj);
bool obj_is_coordsystem(const FigObject* obj);
bool obj_is_grid(const FigObject* obj);
bool obj_is_calculator(const FigObject* obj);
bool obj_is_slider(const FigObject* obj);
bool obj_is_mcq(const FigObject* obj);
bool obj_is_mcq_group(const FigObject* obj);
bool obj_is_cellarray(const FigObject* obj);
bool obj_is_dataview(const FigObject* obj);
bool obj_is_trace(const FigObject* obj);
bool obj_is_anglemark(const FigObject* obj);
bool obj_is_circle_sector(const FigObject* obj);

// What the recomputation needs to know of a kind, in one lookup.
enum KindTraits : uint32_t {
    TRAIT_POINT = 0x1,
    TRAIT_LINE = 0x2,       // line data (lines and vectors)
    TRAIT_TRACE = 0x4,
    TRAIT_TEXT = 0x8,
    TRAIT_GEOMETRIC = 0x10, // geometric data whose hidden dependents follow at once
    TRAIT_ORTHONORMAL = 0x20, // drawn in the metric of its system, which must be orthonormal
};
// One word of traits per kind code, from the kind table.
extern const uint32_t* const kKindTraits;
inline uint32_t obj_kind_traits(int32_t kind)
{
    return kind >= 0 && kind <= KIND_LAST ? kKindTraits[kind] : 0;
}

// Header access.
int obj_get_name(const FigObject* obj, char** out);
int obj_set_name(FigObject* obj, const char* name);
int obj_is_defined(FigObject* obj);
int32_t obj_get_parent_count(const FigObject* obj);
FigObject* obj_get_parent(const FigObject* obj, int32_t index);
int obj_copy_parents(const FigObject* obj, FigObject*** out, int32_t* out_count);
int32_t obj_get_dependent_count(const FigObject* obj);
FigObject* obj_get_dependent(const FigObject* obj, int32_t index);

// Dispatchers. Each first brings the object up to date and requires it to
// be defined, and a rectangle of positive width and height where one is given.
int obj_emit_geometry(FigObject* obj, const WorldRect* rect, GeometryFn callback, void* user_data);
int obj_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_hit_part(const WorldRect* rect, FigObject* obj, HitPart* out);
int obj_pick_solid(HitPart* out, const Vec3* ray_point, FigObject* obj, const Vec3* ray_dir,
                   double* out_distance, Vec3* out_point);
int obj_distance(FigObject* obj, Vec2 point, double* out_distance);
int obj_emit_trace_samples(FigObject* trace, const WorldRect* rect, GeometryFn callback, void* user_data);

// Family operations reached by the graph (compute, parent validity, copy).
int obj_compute_by_kind(FigObject* obj);
int obj_parents_valid_by_kind(FigObject* obj);
int obj_copy_data_by_kind(FigObject* dst, FigObject* src);
