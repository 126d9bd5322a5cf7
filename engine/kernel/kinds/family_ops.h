// Operations of each kind family, reached through the kernel's dispatchers.
// Families answer only for objects of their own kinds.
#pragma once

#include <cstdint>

#include "kernel/dispatch.h"

// Points (kinds 1-9, 90).
int obj_point_compute(FigObject* obj);
// The caller supplies both rect and geom: the rectangle is read only, and the shape goes out
// through geom. obj is not const in this signature, so a call may update the object and should not
// be treated as a pure read.
int obj_point_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_point_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
// The type carries no length, so the caller must pass four corners, quad[0] to quad[3]. A
// rectangle carried onto a tilted view is no longer upright, which makes this a separate test from
// the WorldRect one.
int obj_point_meets_quad(FigObject* obj, const Vec2* quad, int flag);
// The distance leaves through the pointer, not the return value, so a distance of 0 cannot be
// mistaken for a result of 0.
int obj_point_distance(FigObject* obj, Vec2 point, double* distance);
// Kind and subtype come as plain numbers and no child object is passed, so parents can be checked
// before anything is built. The const protects the pointers in the array, not the parent objects
// they lead to.
int obj_point_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Point data can be carried over in three ways: this family copy, obj_point_copy_coords for the
// position alone, and obj_copy_data_options for the extras. A new field has to be placed with the
// right one of them.
int obj_point_copy_data(FigObject* dst, const FigObject* src);
int obj_point_free_data(FigObject* obj);
// Returns a subtype number as int32_t, unlike the int results above, so a caller should not read
// it as a yes or no.
int32_t obj_point_build_subtype(FigObject* obj);

// Lines, rays, segments, edges and axes (kinds 10-17, 91).
int obj_line_compute(FigObject* obj);
// A line (mode 0) and a ray (mode 1) are unbounded, so the part that can be drawn depends on the
// rectangle. A segment (mode 2) is finite by itself.
int obj_line_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_line_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_line_meets_quad(FigObject* obj, const Vec2* quad, int flag);
// The rectangle test answers whether the object is touched; this one also reports which part,
// through hit.
int obj_line_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_line_distance(FigObject* obj, Vec2 point, double* distance);
// The edge index of a polygon edge (15) is not among the arguments, so this check can accept the
// parents but cannot judge whether the index fits them.
int obj_line_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// A line's cached drawn extent follows its own dependents. An extent taken over from src would
// describe the dependents of src, so dst needs line_extent_invalidate or line_extent_update
// instead.
int obj_line_copy_data(FigObject* dst, const FigObject* src);
// obj_line_mode answers -1 for an object without line data, so code that may run after this call
// has to expect that value besides 0, 1 and 2.
int obj_line_free_data(FigObject* obj);
int32_t obj_line_build_subtype(FigObject* obj);

// Vectors (kinds 18-20, 92).
int obj_vector_compute(FigObject* obj);
// Kind 92 is also a macro instance: its data comes from obj_macroinst_compute, yet it uses the
// vector geometry. Code here must not rely on obj_vector_compute having run. The same holds for
// the kinds from 90 up in the other families.
int obj_vector_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_vector_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_vector_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_vector_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_vector_distance(FigObject* obj, Vec2 point, double* distance);
int obj_vector_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_vector_copy_data(FigObject* dst, const FigObject* src);
int obj_vector_free_data(FigObject* obj);
int32_t obj_vector_build_subtype(FigObject* obj);

// Circles and arcs (kinds 21-26, 93, 94).
int obj_circle_compute(FigObject* obj);
int obj_circle_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_circle_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_circle_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_circle_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_circle_distance(FigObject* obj, Vec2 point, double* distance);
// The family's kinds are not one range: 21-26 and then 93 and 94. A single test from 21 to 94
// would wrongly take in 27, which is a polygon.
int obj_circle_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_circle_copy_data(FigObject* dst, const FigObject* src);
int obj_circle_free_data(FigObject* obj);
int32_t obj_circle_build_subtype(FigObject* obj);

// Polygons (kinds 27-29, 96).
int obj_polygon_compute(FigObject* obj);
int obj_polygon_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_polygon_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_polygon_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_polygon_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_polygon_distance(FigObject* obj, Vec2 point, double* distance);
int obj_polygon_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// The construction key of a regular polygon (28) depends on both vertex count and step. Five
// vertices with step 1 and five with step 2 share a count but not a key, so a copy has to keep
// both values to keep the key.
int obj_polygon_copy_data(FigObject* dst, const FigObject* src);
int obj_polygon_free_data(FigObject* obj);
int32_t obj_polygon_build_subtype(FigObject* obj);

// Fractions and fraction zones (kinds 33, 34).
int obj_fraction_compute(FigObject* obj);
int obj_fraction_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
// The number of a fraction zone is copied through obj_copy_data_options with its number_mode; this
// family has no data copy of its own.
int obj_fraction_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_fraction_free_data(FigObject* obj);

// Groups (kind 82).
int obj_group_compute(FigObject* obj);
int obj_group_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_group_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_group_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// To take out one member while the group lives on, use obj_unlink_member, which edits the
// composite's member list; this call is for the whole object's data.
int obj_group_free_data(FigObject* obj);

// Loci (kinds 35, 36, 97).
int obj_locus_compute(FigObject* obj);
int obj_locus_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_locus_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_locus_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_locus_distance(FigObject* obj, Vec2 point, double* distance);
int obj_locus_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_locus_copy_data(FigObject* dst, const FigObject* src);
int obj_locus_free_data(FigObject* obj);
int32_t obj_locus_build_subtype(FigObject* obj);

// Function graphs (kind 37).
int obj_graph_compute(FigObject* obj);
int obj_graph_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_graph_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_graph_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_graph_distance(FigObject* obj, Vec2 point, double* distance);
// Kind 37 has no partner among the instance kinds 90-113, so a macro instance is never a function
// graph.
int obj_graph_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_graph_copy_data(FigObject* dst, const FigObject* src);
int obj_graph_free_data(FigObject* obj);

// Expressions (kind 43).
int obj_expression_compute(FigObject* obj);
// Expressions are checked, computed, copied and freed, but have no geometry, hit or distance
// operation, so dispatchers must handle kind 43 without them.
int obj_expression_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_expression_copy_data(FigObject* dst, const FigObject* src);
int obj_expression_free_data(FigObject* obj);

// Conics (kinds 38-42, 98).
int obj_conic_compute(FigObject* obj);
int obj_conic_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
// Conics have a rectangle test but no quad test, so a selection on a tilted view needs another
// answer for these kinds.
int obj_conic_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_conic_distance(FigObject* obj, Vec2 point, double* distance);
int obj_conic_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_conic_copy_data(FigObject* dst, const FigObject* src);
int obj_conic_free_data(FigObject* obj);
int32_t obj_conic_build_subtype(FigObject* obj);

// Texts (kinds 44-51, 99).
int obj_text_compute(FigObject* obj);
int obj_text_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_text_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_text_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_text_distance(FigObject* obj, Vec2 point, double* distance);
// A glued label (47) follows its object only until its released flag is set, so valid parents do
// not by themselves mean that the label still moves with them.
int obj_text_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// Copying a text together with its content is the work of obj_copy_data_options with with_content
// set; this is the family's own copy.
int obj_text_copy_data(FigObject* dst, const FigObject* src);
int obj_text_free_data(FigObject* obj);

// Buttons (kinds 52-54).
int obj_button_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
// Buttons have no compute operation, so a recomputation pass has to treat kinds 52-54 as a case of
// their own.
int obj_button_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_button_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_button_distance(FigObject* obj, Vec2 point, double* distance);
int obj_button_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_button_copy_data(FigObject* dst, const FigObject* src);
int obj_button_free_data(FigObject* obj);

// Tables (kind 55).
int obj_cellarray_compute(FigObject* obj);
int obj_cellarray_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_cellarray_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_cellarray_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_cellarray_distance(FigObject* obj, Vec2 point, double* distance);
// Tables have no parent check in this family, so code that validates parents by kind must not
// expect one for 55.
int obj_cellarray_copy_data(FigObject* dst, const FigObject* src);
int obj_cellarray_free_data(FigObject* obj);

// Charts (kinds 56, 113).
int obj_dataview_compute(FigObject* obj);
int obj_dataview_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_dataview_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_dataview_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_dataview_distance(FigObject* obj, Vec2 point, double* distance);
int obj_dataview_copy_data(FigObject* dst, const FigObject* src);
int obj_dataview_free_data(FigObject* obj);

// Coordinate systems (kinds 57, 58).
int obj_coordsys_compute(FigObject* obj);
// Coordinate systems are computed, copied and freed only; what is drawn and hit for a grid belongs
// to the separate kind 59.
int obj_coordsys_copy_data(FigObject* dst, const FigObject* src);
int obj_coordsys_free_data(FigObject* obj);

// Grids (kind 59).
int obj_grid_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_grid_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_grid_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_grid_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_grid_distance(FigObject* obj, Vec2 point, double* distance);
// The extras of a grid are added by obj_copy_data_options on top of this copy.
int obj_grid_copy_data(FigObject* dst, const FigObject* src);
int obj_grid_free_data(FigObject* obj);

// Media (kinds 60-62, 100).
int obj_media_compute(FigObject* obj);
int obj_media_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_media_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_media_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_media_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_media_distance(FigObject* obj, Vec2 point, double* distance);
int obj_media_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// For free media the extras travel separately, through obj_copy_data_options with with_extras.
int obj_media_copy_data(FigObject* dst, const FigObject* src);
int obj_media_free_data(FigObject* obj);
int32_t obj_media_build_subtype(FigObject* obj);

// 3D models (kinds 63, 64, 112).
int obj_model3d_compute(FigObject* obj);
int obj_model3d_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_model3d_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
// Picks with a ray in space, given as a start point and a direction, not as two points. The part,
// the distance and the point in space leave through three separate pointers. Of the families
// picked by ray, this is the one that also has a rectangle test.
int obj_model3d_pick_solid(FigObject* obj, const Vec3* ray_point, const Vec3* ray_dir, HitPart* hit, double* distance, Vec3* point);
int obj_model3d_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_model3d_copy_data(FigObject* dst, const FigObject* src);
int obj_model3d_free_data(FigObject* obj);

// Traces (kinds 65, 66, 101).
int obj_trace_compute(FigObject* obj);
int obj_trace_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_trace_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_trace_meets_quad(FigObject* obj, const Vec2* quad, int flag);
// Traces have rectangle and quad tests but no distance operation, so a nearest-object search
// cannot rank them by distance.
int obj_trace_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_trace_copy_data(FigObject* dst, const FigObject* src);
int obj_trace_free_data(FigObject* obj);
int32_t obj_trace_build_subtype(FigObject* obj);

// Prisms and pyramids (kinds 67, 68, 102, 103).
int obj_prism_compute(FigObject* obj);
// A facet of kind 73 stores a position in the solid's face list. If the order of the faces
// changes, existing facets silently stand for other faces: index 2 always means whatever face is
// then at position 2.
int obj_prism_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_prism_pick_solid(FigObject* obj, const Vec3* ray_point, const Vec3* ray_dir, HitPart* hit, double* distance, Vec3* point);
int obj_prism_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_prism_copy_data(FigObject* dst, const FigObject* src);
int obj_prism_free_data(FigObject* obj);

// Regular polyhedra (kinds 69, 104).
int obj_polyhedron_compute(FigObject* obj);
int obj_polyhedron_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_polyhedron_pick_solid(FigObject* obj, const Vec3* ray_point, const Vec3* ray_dir, HitPart* hit, double* distance, Vec3* point);
// This checks the parents of the polyhedron itself. When the polyhedron is the parent of a facet,
// obj_check_facet_parents decides.
int obj_polyhedron_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_polyhedron_copy_data(FigObject* dst, const FigObject* src);
int obj_polyhedron_free_data(FigObject* obj);

// Cylinders, cones and spheres (kinds 70-72, 105-107).
int obj_roundsolid_compute(FigObject* obj);
int obj_roundsolid_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_roundsolid_pick_solid(FigObject* obj, const Vec3* ray_point, const Vec3* ray_dir, HitPart* hit, double* distance, Vec3* point);
// Cylinders, cones and spheres have no flat face list to index, and they are not accepted as the
// parent of a facet of kind 73.
int obj_roundsolid_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_roundsolid_copy_data(FigObject* dst, const FigObject* src);
int obj_roundsolid_free_data(FigObject* obj);

// Facets (kinds 73, 74, 109).
int obj_facet_compute(FigObject* obj);
// While the face is defined it has at least 3 corners. The triangles are made on demand and match
// the corners only while tessellated is 1, so code that reads them must go through
// obj_facet_tessellate first.
int obj_facet_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
// obj_pick_facet takes two points instead of a direction. A start p and direction d correspond to
// a = p and b = p + d, and its t is then a fraction of d, not a length: with d = (0, 0, 2), a hit
// 1 unit away has t = 0.5. The parts are 31 within 0.2 of the outline and 32 further inside.
int obj_facet_pick_solid(FigObject* obj, const Vec3* ray_point, const Vec3* ray_dir, HitPart* hit, double* distance, Vec3* point);
// Exactly one parent fits. The face index is not an argument, so an index beyond the solid's faces
// cannot be noticed here.
int obj_facet_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// The face owns its corner and triangle arrays. Copying the record field by field would leave two
// facets owning the same memory and freeing it twice; facet_data_copy makes new corners and leaves
// the copy untessellated.
int obj_facet_copy_data(FigObject* dst, const FigObject* src);
// Both owned arrays have to go, corners and triangles; facet_data_free does this and zeroes the
// face, so no stale pointer or count stays behind.
int obj_facet_free_data(FigObject* obj);

// Angle marks (kinds 75, 76, 110).
int obj_anglemark_compute(FigObject* obj);
int obj_anglemark_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_anglemark_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_anglemark_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_anglemark_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_anglemark_copy_data(FigObject* dst, const FigObject* src);
int obj_anglemark_free_data(FigObject* obj);
int32_t obj_anglemark_build_subtype(FigObject* obj);

// Circle sectors (kinds 77-79, 111).
int obj_sector_compute(FigObject* obj);
int obj_sector_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_sector_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_sector_meets_quad(FigObject* obj, const Vec2* quad, int flag);
// Sectors are ordinary plane objects here, with rectangle, quad, part and distance tests, while
// solids are picked by ray.
int obj_sector_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_sector_distance(FigObject* obj, Vec2 point, double* distance);
int obj_sector_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_sector_copy_data(FigObject* dst, const FigObject* src);
int obj_sector_free_data(FigObject* obj);
int32_t obj_sector_build_subtype(FigObject* obj);

// Containers (kinds 80, 81).
int obj_container_compute(FigObject* obj);
int obj_container_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_container_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_container_meets_quad(FigObject* obj, const Vec2* quad, int flag);
int obj_container_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_container_distance(FigObject* obj, Vec2 point, double* distance);
int obj_container_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// A single token leaves a container through obj_container_remove; this call ends the container's
// own data.
int obj_container_free_data(FigObject* obj);

// Nets (kinds 83, 108).
int obj_net_compute(FigObject* obj);
int obj_net_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_net_pick_solid(FigObject* obj, const Vec3* ray_point, const Vec3* ray_dir, HitPart* hit, double* distance, Vec3* point);
// A net can itself be the parent of facets of kind 74, which name their face by id and not by
// position as facets of solids do.
int obj_net_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_net_copy_data(FigObject* dst, const FigObject* src);
int obj_net_free_data(FigObject* obj);

// Calculators (kind 84).
int obj_calculator_compute(FigObject* obj);
int obj_calculator_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_calculator_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_calculator_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_calculator_distance(FigObject* obj, Vec2 point, double* distance);
int obj_calculator_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_calculator_free_data(FigObject* obj);

// Actions (kind 85).
int obj_action_compute(FigObject* obj);
int obj_action_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_action_free_data(FigObject* obj);

// Sliders (kind 86).
int obj_slider_compute(FigObject* obj);
int obj_slider_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_slider_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_slider_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_slider_distance(FigObject* obj, Vec2 point, double* distance);
int obj_slider_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
// A slider's extras are not part of this copy; obj_copy_data_options adds them.
int obj_slider_copy_data(FigObject* dst, const FigObject* src);
int obj_slider_free_data(FigObject* obj);

// Multiple-choice questions (kind 87).
int obj_mcq_compute(FigObject* obj);
int obj_mcq_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_mcq_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_mcq_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
int obj_mcq_distance(FigObject* obj, Vec2 point, double* distance);
int obj_mcq_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_mcq_free_data(FigObject* obj);

// Multiple-choice groups (kind 88).
int obj_mcqgroup_compute(FigObject* obj);
int obj_mcqgroup_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom);
int obj_mcqgroup_meets_rect(FigObject* obj, const WorldRect* rect, int flag);
int obj_mcqgroup_hit_part(FigObject* obj, const WorldRect* rect, HitPart* hit);
// Groups (88) and single questions (87) have separate checks, so the kind passed in has to match
// the family called.
int obj_mcqgroup_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_mcqgroup_copy_data(FigObject* dst, const FigObject* src);
int obj_mcqgroup_free_data(FigObject* obj);

// Macros (kind 89).
int obj_macro_compute(FigObject* obj);
int obj_macro_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_macro_copy_data(FigObject* dst, const FigObject* src);
// Macro instances are computed from their macro, so its data must stay in place for as long as an
// instance may still be recomputed.
int obj_macro_free_data(FigObject* obj);

// Macro instances (kinds 90-113): computation from their macro.
int obj_macroinst_compute(FigObject* obj);
// Numbers (kinds 30-32, 95).
int obj_number_compute(FigObject* obj);
// Kind 95 is the macro instance among the numbers; 30-32 are the kinds that obj_number_compute
// evaluates directly.
int obj_number_parents_valid(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype);
int obj_number_free_data(FigObject* obj);
