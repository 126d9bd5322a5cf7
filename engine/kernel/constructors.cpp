/*
 * Builds points, lines, vectors, circles and arcs in an object list and hands back an existing
 * object where reuse applies. A constructor typically checks the list and parents, searches the
 * dependents of the first parent, may accept a natural result such as a point that already stands
 * there, and only then allocates a record and fills its data. The entries for built objects are
 * thin: they pass the parents, in a fixed order, and a subtype to a family worker. A null result
 * means a refused argument or a step that failed.
 */
#include "kernel/constructors.h"

#include <cmath>
#include <initializer_list>

#include "kernel/construct_match.h"
#include "kernel/coordsys_access.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/intersection.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

// ---- The search for an equal object ---------------------------------------------------------

// Whether a candidate carries the distinguishing value that the request
// asks for. A value that cannot be read does not match.
static bool distinguishing_value_matches(FigObject* d, int32_t kind, int32_t subtype, const BuildParams* p)
{
    // Instances over the same parents are told apart by result_index alone, so the family readers
    // below are not asked about them.
    if (obj_kind_is_macro_instance(kind))
        return static_cast<MacroInstanceHead*>(obj_kind_data(d))->result_index == p->macro_result_index;
    // Their readers come with their own families.
    if (obj_kind_traits(kind) & TRAIT_NOT_REUSED)
        return false;
    // The braced list is built before the loop starts, so all four readers run on each candidate
    // and must answer -1 for kinds of other families. The first 0 or 1 decides. Four times -1
    // means that the kind has no value to compare, which counts as a match.
    for (int answer : {point_params_match(d, kind, p), line_params_match(d, kind, p),
                       number_params_match(d, kind, subtype, p), polygon_params_match(d, kind, p)})
        if (answer >= 0)
            return answer == 1;
    return true;
}

// The layer test: an equal object lying on no drawable layer is not reused.
static bool passes_layer_test(FigObject* d)
{
    int drawable = 0;
    // A candidate outside a list is accepted too, since there is no figure to ask about it.
    if (!d->list || !fig_cb_object_drawable(d->list, d, &drawable))
        return true;  // no answer from the figure: accept
    return drawable != 0;
}

// Searches the dependents of parents[0] only, relying on an object being listed as a dependent of
// each of its parents; a match with swapped parents is therefore found as well. Returns 1 with the
// first match in *out, 0 when nothing matches, -1 for a missing array or a count of 0 or less, and
// -2 for a null parent. *out stays null for every result but 1.
int obj_find_equal(int32_t count, FigObject* const* parents, int32_t kind, int32_t subtype,
                   const BuildParams* params, FigObject** out)
{
    if (out)
        *out = nullptr;
    if (!parents || count <= 0)
        return -1;
    for (int32_t i = 0; i < count; ++i)
        if (!parents[i])
            return -2;
    // Only conditions have an operator that affects how parents are compared; for other subtypes
    // the text is left out.
    const char* op = params && subtype == SUB_CONDITION ? params->operator_text : nullptr;
    int ordered = obj_build_parents_ordered(op, kind, subtype);
    FigObject* first = parents[0];
    for (int32_t i = 0; i < first->dependent_count; ++i) {
        FigObject* d = first->dependents[i];
        if (d->kind != kind || obj_get_build_subtype(d) != subtype)
            continue;
        // Without params no index, reversal or operator is compared. A caller whose kind carries
        // such a value must pass params, or an object with a different value could be returned as
        // equal.
        if (params && !distinguishing_value_matches(d, kind, subtype, params))
            continue;
        if (!d->parents || d->parent_count != count || !obj_parents_match(ordered, count, d->parents, parents))
            continue;
        // The figure is asked last, once kind, subtype, value and parents agree. A candidate that
        // fails here does not end the search, so a later equal object on a drawable layer can
        // still be found.
        if (!(params && params->skip_layer_test) && !passes_layer_test(d))
            continue;
        if (out)
            *out = d;
        return 1;
    }
    return 0;
}

// ---- Common steps ----------------------------------------------------------------------------

static bool reuse_on(const ObjectList* list)
{
    return obj_list_reuse_allowed(list);
}

// Turns the search codes into a pointer: 0, -1 and -2 all become null, so a caller cannot tell bad
// parents from an absent object and has to check the parents itself. With reuse off nothing is
// searched.
FigObject* obj_find_reusable(ObjectList* list, int32_t count, FigObject* const* parents, int32_t kind,
                             int32_t subtype, const BuildParams* params)
{
    if (!reuse_on(list))
        return nullptr;
    FigObject* found = nullptr;
    return obj_find_equal(count, parents, kind, subtype, params, &found) == 1 ? found : nullptr;
}

// The parents are checked even when an equal object might exist. *created is true only for a fresh
// object, whose kind data the caller still has to fill; a reused one already has its data. The
// search passes no params, so a distinguishing value is not compared here.
FigObject* obj_find_or_new(ObjectList* list, int search, ParentsCheck check, int32_t kind, size_t family_size,
                           int32_t count, FigObject* const* parents, int32_t subtype, bool* created)
{
    if (created)
        *created = false;
    if (!list || !check || !check(parents, count, kind, subtype))
        return nullptr;
    if (search)
        if (FigObject* found = obj_find_reusable(list, count, parents, kind, subtype, nullptr))
            return found;
    FigObject* obj = obj_new(obj_record_size(family_size, kind), list, kind, count, parents);
    if (obj && created)
        *created = true;
    return obj;
}

// Reuse needs both the caller's search flag and the list's own setting; with either one off the
// result is null and the caller goes on to allocate.
static FigObject* find_equal(ObjectList* list, bool search, int32_t count, FigObject* const* parents,
                             int32_t kind, int32_t subtype, const BuildParams* params)
{
    return search ? obj_find_reusable(list, count, parents, kind, subtype, params) : nullptr;
}

static FigObject* new_object(ObjectList* list, int32_t kind, size_t family_size, int32_t count,
                             FigObject* const* parents)
{
    return obj_new(obj_record_size(family_size, kind), list, kind, count, parents);
}

static FigObject* new_point(ObjectList* list, int32_t kind, int32_t count, FigObject* const* parents)
{
    return new_object(list, kind, point_record_size(kind), count, parents);
}

// Callers pass mode 0 for lines and axes, 1 for rays and 2 for segments and edges. Vectors are
// allocated elsewhere but also get mode 2.
static FigObject* new_line(ObjectList* list, int32_t kind, int32_t mode, int32_t count, FigObject* const* parents)
{
    FigObject* line = new_object(list, kind, sizeof(LineData), count, parents);
    if (line)
        obj_line_geometry(line)->mode = mode;
    return line;
}

// Lines and rays get their default extent; a line that cannot is removed.
static FigObject* reset_extent_or_delete(ObjectList* list, FigObject* line)
{
    // Null passes straight through, so this can wrap an allocation without a check in between.
    if (line && !line_extent_reset(line))
        obj_delete(list, &line, nullptr, nullptr);
    return line;
}

static bool all_present(std::initializer_list<FigObject*> objects)
{
    for (FigObject* o : objects)
        if (!o)
            return false;
    return true;
}

// Vectors pass as well, because they carry line geometry too.
static bool is_line_like(FigObject* obj)
{
    return obj_line_geometry(obj) != nullptr;
}

// ---- Points ----------------------------------------------------------------------------------

FigObject* obj_create_freepoint(ObjectList* list, double x, double y)
{
    // Refuses NaN and infinities before anything is allocated, so they never become the
    // coordinates of a free point.
    if (!list || !std::isfinite(x) || !std::isfinite(y))
        return nullptr;
    // No search is made: two free points at the same place are still two objects that can move
    // apart.
    FigObject* point = new_point(list, KIND_FREE_POINT, 0, nullptr);
    if (point)
        *obj_point_coords(point) = Vec2{x, y};
    return point;
}

FigObject* obj_create_pointon(ObjectList* list, FigObject* carrier)
{
    if (!list || !carrier || !obj_check_point_parents(KIND_POINT_ON, 1, &carrier, 0))
        return nullptr;
    FigObject* point = new_point(list, KIND_POINT_ON, 1, &carrier);
    if (point)
        line_extent_invalidate(point);
    return point;
}

FigObject* obj_create_pointin(ObjectList* list, FigObject* region)
{
    if (!list || !region)
        return nullptr;
    // An object that stands for a coordinate system is replaced by its first parent. This has to
    // happen before the check and the allocation, so that the system itself is checked and becomes
    // the parent of the point.
    if (obj_kind_has(region, TRAIT_STANDS_FOR_SYSTEM)) {
        FigObject* cs = region->parent_count > 0 ? region->parents[0] : nullptr;
        if (!obj_is_coordsystem(cs))
            return nullptr;
        region = cs;
    }
    if (!obj_check_point_parents(KIND_POINT_IN, 1, &region, 0))
        return nullptr;
    return new_point(list, KIND_POINT_IN, 1, &region);
}

// Makes a provisional point first, because the choice of the intersection works on a point already
// attached to both objects. That choice may fail, which removes the point, or may name an existing
// point, which then takes its place. There is no separate search among the dependents.
FigObject* obj_create_pointinter(ObjectList* list, FigObject* a, FigObject* b, const Vec2* position)
{
    if (!list || !a || !b || !obj_inters_pair_valid(a, b))
        return nullptr;
    FigObject* parents[] = {a, b};
    FigObject* point = new_point(list, KIND_POINT_INTER, 2, parents);
    if (!point)
        return nullptr;
    // Both parents are brought up to date before an intersection is chosen, so the choice does not
    // rest on stale geometry.
    obj_recompute(a);
    obj_recompute(b);
    FigObject* existing = nullptr;
    if (!obj_inters_choose_index(point, position, &existing)) {
        obj_delete(list, &point, nullptr, nullptr);
        return nullptr;
    }
    if (existing) {
        // The provisional point must go before the variable is redirected; in the other order the
        // delete would strike the existing object that is about to be returned.
        obj_delete_and_clear(list, nullptr, nullptr, &point);
        point = existing;
    }
    line_extent_invalidate(point);
    return point;
}

// The vertex constructors search by hand: same kind, same index, the one
// given parent, and the layer test.
static FigObject* find_vertex(FigObject* parent, int32_t kind, int32_t index)
{
    BuildParams params = {};
    // The same index goes into all four vertex fields, so one helper serves lines, arcs, sectors
    // and polygons; the kind settles which objects are compared.
    params.line_vertex_index = params.polygon_vertex_index = index;
    params.arc_vertex_index = params.sector_vertex_index = index;
    FigObject* found = nullptr;
    // The return code can be ignored, since found stays null unless the search succeeds.
    obj_find_equal(1, &parent, kind, 0, &params, &found);
    return found;
}

static FigObject* point_parent(FigObject* obj, int32_t index)
{
    FigObject* p = obj_parent_at(obj, index);
    return obj_is_point(p) ? p : nullptr;
}

static FigObject* new_vertex(ObjectList* list, FigObject* parent, int32_t kind, int32_t index)
{
    FigObject* vertex = new_point(list, kind, 1, &parent);
    if (!vertex)
        return nullptr;
    // The index is what tells vertices of one parent apart: without it, a later search could
    // return the wrong end of a line or the wrong corner of a polygon.
    static_cast<VertexPointData*>(obj_kind_data(vertex))->index = index;
    // The vertex starts on the same layers as the object it belongs to.
    obj_copy_layers(vertex, parent);
    return vertex;
}

FigObject* obj_create_vertex_line(ObjectList* list, FigObject* line, int32_t index)
{
    if (!list || !is_line_like(line) || index < 0 || index > 1)
        return nullptr;
    if (reuse_on(list)) {
        if (FigObject* found = find_vertex(line, KIND_LINE_VERTEX, index))
            return found;
        // A line built on points needs no extra vertex object. For a segment from A to B, index 1
        // returns B itself, provided no separate vertex for that end was found first.
        if (FigObject* natural = line_end_point_parent(line, index))
            return natural;
    }
    return new_vertex(list, line, KIND_LINE_VERTEX, index);
}

FigObject* obj_create_vertex_circle(ObjectList* list, FigObject* arc, int32_t index)
{
    if (!list || !obj_is_arc(arc) || index < 0 || index > 1)
        return nullptr;
    if (reuse_on(list)) {
        if (FigObject* found = find_vertex(arc, KIND_ARC_VERTEX, index))
            return found;
        // This shortcut covers arcs through three points; an end of any other arc gets a vertex
        // object of its own.
        if (FigObject* natural = arc_end_point_parent(arc, index))
            return natural;
    }
    return new_vertex(list, arc, KIND_ARC_VERTEX, index);
}

// The value of which selects a corner: 1 is the centre, while 0 and 2 are the two ends of the arc.
// Any other value is refused.
FigObject* obj_create_vertex_circlesector(ObjectList* list, FigObject* sector, int32_t which)
{
    if (!list || !obj_is_circle_sector(sector) || which < 0 || which > 2)
        return nullptr;
    if (reuse_on(list)) {
        if (FigObject* found = find_vertex(sector, KIND_SECTOR_VERTEX, which))
            return found;
        FigObject* circle = sector->parent_count > 0 ? sector->parents[0] : nullptr;
        // Built sectors and macro instances are left out, because their parents need not be a
        // circle followed by two points.
        bool own = !(obj_traits(sector) & TRAIT_BUILT) && !obj_is_macro_instance(sector);
        if (own && obj_is_circle(circle)) {
            if (which == 1) {
                if (FigObject* centre = obj_circle_center_object(circle))
                    return centre;
            } else {
                // Parent 0 is the circle, so corner 0 maps to parent 1 and corner 2 to parent 2.
                // The point is returned only if it lies on the circle; otherwise it is not the
                // corner, and a vertex object is made.
                FigObject* p = point_parent(sector, which == 0 ? 1 : 2);
                if (p && obj_point_lies_on(p, circle))
                    return p;
            }
        }
    }
    return new_vertex(list, sector, KIND_SECTOR_VERTEX, which);
}

FigObject* obj_create_vertex_polygon(ObjectList* list, FigObject* polygon, int32_t index)
{
    if (!list || !obj_is_polygon(polygon) || index < 0)
        return nullptr;
    int32_t n = polygon_vertex_count(polygon);
    // A count of 0 means that the number of vertices is not known yet, and then any index from 0
    // up is accepted. With 5 vertices, 0 to 4 pass and 5 is refused.
    if (n > 0 && index >= n)
        return nullptr;
    if (reuse_on(list)) {
        if (FigObject* found = find_vertex(polygon, KIND_POLYGON_VERTEX, index))
            return found;
        if (FigObject* natural = polygon_vertex_point_parent(polygon, index))
            return natural;
    }
    return new_vertex(list, polygon, KIND_POLYGON_VERTEX, index);
}

// ---- Lines and vectors -------------------------------------------------------------------------

static FigObject* create_line(ObjectList* list, int32_t kind, int32_t mode, int32_t count, FigObject* const* parents,
                              bool search)
{
    // The parent check runs before the search, so a request with unfit parents is refused whatever
    // the dependents hold.
    if (!list || !obj_check_line_parents(parents, count, kind, 0))
        return nullptr;
    if (FigObject* found = find_equal(list, search, count, parents, kind, 0, nullptr))
        return found;
    FigObject* line = new_line(list, kind, mode, count, parents);
    // Segments are bounded by their ends and skip the extent step. Lines and rays need it, and the
    // result is null when it fails.
    return mode == 2 ? line : reset_extent_or_delete(list, line);
}

// Lines, rays and segments through two distinct points, reused when an
// equal one exists.
static FigObject* line_through(ObjectList* list, int32_t kind, int32_t mode, FigObject* a, FigObject* b)
{
    // The same object given twice fixes no direction, so it is refused before the family check.
    if (!all_present({a, b}) || a == b)
        return nullptr;
    FigObject* parents[] = {a, b};
    return create_line(list, kind, mode, 2, parents, true);
}

FigObject* obj_create_line1pt(ObjectList* list, FigObject* p)
{
    // The direction is not among the parents, so two lines through one point can differ while
    // their parents agree. The search is therefore off; rays from one point are handled alike.
    return p ? create_line(list, KIND_LINE_POINT_DIR, 0, 1, &p, false) : nullptr;
}

FigObject* obj_create_line2pts(ObjectList* list, FigObject* a, FigObject* b)
{
    return line_through(list, KIND_LINE_2P, 0, a, b);
}

FigObject* obj_create_ray1pt(ObjectList* list, FigObject* p)
{
    return p ? create_line(list, KIND_RAY_POINT_DIR, 1, 1, &p, false) : nullptr;
}

FigObject* obj_create_ray2pts(ObjectList* list, FigObject* a, FigObject* b)
{
    return line_through(list, KIND_RAY_2P, 1, a, b);
}

FigObject* obj_create_segment(ObjectList* list, FigObject* a, FigObject* b)
{
    return line_through(list, KIND_SEGMENT, 2, a, b);
}

// An existing plain segment joining the two points, in either orientation,
// searched among the dependents of the first.
static FigObject* find_joining_segment(FigObject* a, FigObject* b)
{
    // Looking through the dependents of a is enough, since a segment that joins both points
    // depends on both. Both orders are compared explicitly, so a segment made from b to a is found
    // as well.
    for (int32_t i = 0; i < a->dependent_count; ++i) {
        FigObject* d = a->dependents[i];
        if (!line_is_plain_segment(d) || d->parent_count != 2)
            continue;
        bool joins = (d->parents[0] == a && d->parents[1] == b) || (d->parents[0] == b && d->parents[1] == a);
        if (joins && passes_layer_test(d))
            return d;
    }
    return nullptr;
}

FigObject* obj_create_edge_polygon(ObjectList* list, FigObject* polygon, int32_t index)
{
    if (!list || !obj_is_polygon(polygon) || index < 0)
        return nullptr;
    int32_t n = polygon_vertex_count(polygon);
    if (n > 0 && index >= n)
        return nullptr;
    // Two objects can serve in place of a new edge: an edge of the same index already made on this
    // polygon, or else a plain segment between the two end points. For an edge from A to B, a
    // segment drawn earlier from B to A will do.
    if (reuse_on(list)) {
        BuildParams params = {};
        params.edge_index = index;
        FigObject* found = nullptr;
        if (obj_find_equal(1, &polygon, KIND_EDGE, 0, &params, &found) == 1)
            return found;
        FigObject* a = nullptr;
        FigObject* b = nullptr;
        if (polygon_edge_end_points(polygon, index, &a, &b))
            if (FigObject* segment = find_joining_segment(a, b))
                return segment;
    }
    FigObject* edge = new_line(list, KIND_EDGE, 2, 1, &polygon);
    // The index is stored at once, because it is the only thing that separates this edge from the
    // other edges of the polygon in a later search.
    if (edge)
        obj_line_geometry(edge)->edge_index = index;
    return edge;
}

FigObject* obj_create_axis(ObjectList* list, FigObject* coordsystem, int32_t which)
{
    if (!list || !obj_is_coordsystem(coordsystem) || which < 0 || which > 1)
        return nullptr;
    // Axes are searched even while duplicates are kept, and without the
    // layer test: a system has one axis of each index.
    BuildParams params = {};
    params.axis_index = which;
    params.skip_layer_test = 1;
    FigObject* found = nullptr;
    if (obj_find_equal(1, &coordsystem, KIND_AXIS, 0, &params, &found) == 1)
        return found;
    // The extent is set up before the index is written, and a failure there deletes the axis, so
    // the null check has to precede any use of the line data.
    FigObject* axis = reset_extent_or_delete(list, new_line(list, KIND_AXIS, 0, 1, &coordsystem));
    if (!axis)
        return nullptr;
    // When the system already has a grid, the axis starts with its extent switched off. This
    // follows the reset above, so the reset cannot undo it.
    if (obj_find_grid(coordsystem))
        obj_line_geometry(axis)->extent.enabled = 0;
    obj_line_geometry(axis)->axis_index = which;
    return axis;
}

// Search is requested for every vector made here, although the list's reuse setting can still turn
// it off. Like segments, vectors get mode 2 and no extent reset.
static FigObject* create_vector(ObjectList* list, int32_t kind, int32_t count, FigObject* const* parents)
{
    if (!list || !obj_check_vector_parents(parents, count, kind, 0))
        return nullptr;
    if (FigObject* found = find_equal(list, true, count, parents, kind, 0, nullptr))
        return found;
    FigObject* vector = new_object(list, kind, sizeof(VectorData), count, parents);
    if (vector)
        obj_line_geometry(vector)->mode = 2;
    return vector;
}

FigObject* obj_create_vector2pts(ObjectList* list, FigObject* a, FigObject* b)
{
    if (!all_present({a, b}) || a == b)
        return nullptr;
    FigObject* parents[] = {a, b};
    return create_vector(list, KIND_VECTOR_2P, 2, parents);
}

FigObject* obj_create_vector_sum(ObjectList* list, FigObject* p, FigObject* u, FigObject* v)
{
    // Only presence is tested, not difference: u and v may be the same vector, which asks for the
    // sum u + u at p.
    if (!all_present({p, u, v}))
        return nullptr;
    FigObject* parents[] = {p, u, v};
    return create_vector(list, KIND_VECTOR_POINT_2V, 3, parents);
}

// ---- Circles and arcs ------------------------------------------------------------------------

static FigObject* create_circle(ObjectList* list, int32_t kind, int32_t count, FigObject* const* parents,
                                bool search)
{
    // This check takes the kind before the count, unlike the ones for lines and vectors. Both are
    // integers, so swapping them would compile without complaint.
    if (!list || !obj_check_circle_parents(parents, kind, count, 0))
        return nullptr;
    if (FigObject* found = find_equal(list, search, count, parents, kind, 0, nullptr))
        return found;
    // The record size depends on the kind, since circles and arcs share this path but not one
    // record.
    return new_object(list, kind, circle_record_size(kind), count, parents);
}

FigObject* obj_create_circle1pt(ObjectList* list, FigObject* centre)
{
    // The radius is not among the parents, so circles with the same centre may differ and no
    // search is made.
    return centre ? create_circle(list, KIND_CIRCLE_RADIUS, 1, &centre, false) : nullptr;
}

FigObject* obj_create_circle2pts(ObjectList* list, FigObject* centre, FigObject* p)
{
    // A circle through its own centre would have radius 0, so the same object given twice is
    // refused.
    if (!all_present({centre, p}) || centre == p)
        return nullptr;
    FigObject* parents[] = {centre, p};
    return create_circle(list, KIND_CIRCLE_POINT, 2, parents, true);
}

static bool pairwise_different(FigObject* a, FigObject* b, FigObject* c)
{
    // Compares objects, not positions: three different points that happen to coincide still pass.
    return a != b && b != c && a != c;
}

FigObject* obj_create_circle3pts(ObjectList* list, FigObject* a, FigObject* b, FigObject* c)
{
    if (!all_present({a, b, c}) || !pairwise_different(a, b, c))
        return nullptr;
    FigObject* parents[] = {a, b, c};
    return create_circle(list, KIND_CIRCLE_3P, 3, parents, true);
}

FigObject* obj_create_arccircle(ObjectList* list, FigObject* a, FigObject* b, FigObject* c)
{
    if (!all_present({a, b, c}) || !pairwise_different(a, b, c))
        return nullptr;
    FigObject* parents[] = {a, b, c};
    return create_circle(list, KIND_ARC_3P, 3, parents, true);
}

// ---- Family workers ----------------------------------------------------------------------------

// The natural results of built points (only while reuse is on). Sets
// *refuse when the construction can give nothing at all.
static FigObject* natural_built_point(FigObject* const* parents, int32_t subtype, bool* refuse)
{
    switch (subtype) {
    // A point on the axis is its own mirror image, so the point itself is returned.
    case PT_AXIAL_SYMMETRY:
        return obj_point_lies_on(parents[0], parents[1]) ? parents[0] : nullptr;
    case PT_TRANSLATE_VECTOR: {
        FigObject* vector = parents[1];
        if (!vector_joins_points(vector))
            return nullptr;
        // Refusing differs from finding nothing: with *refuse set the caller returns null, whereas
        // a plain null lets it go on to create a point.
        if (vector->parent_count != 2) {
            *refuse = true;
            return nullptr;
        }
        // Moving A by the vector from A to B ends at B, so B is returned. With any other starting
        // point there is no ready-made result.
        return vector->parents[0] == parents[0] ? vector->parents[1] : nullptr;
    }
    case PT_TRANSLATE_2P:
        // The parents are the point, the start and the end. When the point is the start, its image
        // is the end.
        return parents[0] == parents[1] ? parents[2] : nullptr;
    default:
        return nullptr;
    }
}

// With search on, the order is an equal built point, then a natural result, then a new object.
// With search off both shortcuts are skipped, so even a point on the axis gets a separate image.
FigObject* obj_create_built_point(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                  int32_t subtype, int32_t reverse)
{
    if (!list || !parents || !obj_check_point_parents(KIND_BUILT_POINT, count, parents, subtype))
        return nullptr;
    if (search) {
        BuildParams params = {};
        // The reversal takes part in the comparison, so two constructions that differ only in it
        // are kept as separate points.
        params.point_reverse = reverse;
        if (FigObject* found = find_equal(list, true, count, parents, KIND_BUILT_POINT, subtype, &params))
            return found;
        bool refuse = false;
        FigObject* natural = natural_built_point(parents, subtype, &refuse);
        if (refuse)
            return nullptr;
        if (natural)
            return natural;
    }
    FigObject* point = new_point(list, KIND_BUILT_POINT, count, parents);
    if (!point)
        return nullptr;
    BuiltPointData* data = static_cast<BuiltPointData*>(obj_kind_data(point));
    // Subtype and reversal go into the record because later searches compare them; the parents
    // alone do not say which construction this is.
    data->subtype = subtype;
    data->reverse = reverse;
    return point;
}

FigObject* obj_create_built_line(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                 int32_t subtype)
{
    if (!list || !parents || !obj_check_line_parents(parents, count, KIND_BUILT_LINE, subtype))
        return nullptr;
    if (search) {
        if (FigObject* found = find_equal(list, true, count, parents, KIND_BUILT_LINE, subtype, nullptr))
            return found;
        // The parents are the line and then the point. A parallel through a point already on the
        // line is that line, so it is returned instead of a copy.
        if (subtype == LN_PARALLEL && obj_point_lies_on(parents[1], parents[0]))
            return parents[0];
    }
    FigObject* line = new_line(list, KIND_BUILT_LINE, 0, count, parents);
    if (!line)
        return nullptr;
    // The subtype comes first, because the steps after it receive only the line and must find the
    // construction recorded there. The extent is reset last, after the line has been recomputed,
    // and a failure removes the line.
    obj_line_geometry(line)->subtype = subtype;
    obj_built_line_init_mode(line);
    obj_recompute(line);
    return reset_extent_or_delete(list, line);
}

FigObject* obj_create_built_vector(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                   int32_t subtype)
{
    if (!list || !parents || !obj_check_vector_parents(parents, count, KIND_BUILT_VECTOR, subtype))
        return nullptr;
    // Vectors have no natural results, so an equal object is the only alternative to a new one.
    if (FigObject* found = find_equal(list, search, count, parents, KIND_BUILT_VECTOR, subtype, nullptr))
        return found;
    FigObject* vector = new_object(list, KIND_BUILT_VECTOR, sizeof(VectorData), count, parents);
    if (!vector)
        return nullptr;
    obj_vector_data(vector)->subtype = subtype;
    obj_line_geometry(vector)->mode = 2;
    return vector;
}

// Built circles and arcs share their checks and their reuse; only the
// record differs.
template <class Data>
static FigObject* create_built_round(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                     int32_t kind, int32_t subtype)
{
    // Data must be the record that belongs to kind: its size sets the allocation, and the subtype
    // is written through a cast that nothing checks.
    if (!list || !parents || !obj_check_circle_parents(parents, kind, count, subtype))
        return nullptr;
    if (FigObject* found = find_equal(list, search, count, parents, kind, subtype, nullptr))
        return found;
    FigObject* built = new_object(list, kind, sizeof(Data), count, parents);
    if (built)
        static_cast<Data*>(obj_family_data(built))->subtype = subtype;
    return built;
}

FigObject* obj_create_built_circle(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                   int32_t subtype)
{
    return create_built_round<CircleData>(list, search, count, parents, KIND_BUILT_CIRCLE, subtype);
}

FigObject* obj_create_built_arc(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                                int32_t subtype)
{
    return create_built_round<ArcData>(list, search, count, parents, KIND_BUILT_ARC, subtype);
}

// ---- Thin entries --------------------------------------------------------------------------------

typedef FigObject* (*BuiltWorker)(ObjectList*, int, int32_t, FigObject* const*, int32_t);

// Adapts the point constructor to the shared worker signature, which has no room for a reversal;
// points made this way use 0.
static FigObject* point_worker(ObjectList* list, int search, int32_t count, FigObject* const* parents,
                               int32_t subtype)
{
    return obj_create_built_point(list, search, count, parents, subtype, 0);
}

// Checks the list and the parents, builds the parent array in table order
// and hands the construction to its family worker.
static FigObject* entry(BuiltWorker worker, ObjectList* list, std::initializer_list<FigObject*> parents,
                        int32_t subtype)
{
    if (!list || !all_present(parents))
        return nullptr;
    // The array behind the initializer list lasts only as long as the call, so a worker may read
    // the parents but must not keep the pointer. Search follows the list's reuse setting.
    return worker(list, reuse_on(list) ? 1 : 0, static_cast<int32_t>(parents.size()), parents.begin(), subtype);
}

// A family's six transformations use six consecutive subtypes from `first`.
enum TransformPosition { CTRSYM, AXISYM, TRANSL_V, TRANSL_2P, ROTATE, DILATE };

static FigObject* transform(BuiltWorker worker, int32_t first, TransformPosition position, ObjectList* list,
                            std::initializer_list<FigObject*> parents)
{
    // The subtype is plain addition, so the order of TransformPosition is part of the numbering.
    // For lines, which start at 17, ROTATE is position 4 and gives subtype 21.
    return entry(worker, list, parents, first + position);
}

FigObject* obj_create_pt_mid2pts(ObjectList* list, FigObject* a, FigObject* b)
{
    return entry(point_worker, list, {a, b}, PT_MIDDLE_2P);
}
FigObject* obj_create_pt_midseg(ObjectList* list, FigObject* segment)
{
    return entry(point_worker, list, {segment}, PT_MIDDLE_SEGMENT);
}
FigObject* obj_create_pt_2numbers(ObjectList* list, FigObject* x, FigObject* y)
{
    return entry(point_worker, list, {x, y}, PT_TWO_NUMBERS);
}
FigObject* obj_create_pt_meastransf(ObjectList* list, FigObject* number, FigObject* carrier)
{
    return entry(point_worker, list, {number, carrier}, PT_MEASURE_TRANSFER);
}
FigObject* obj_create_pt_meastransf_ex(ObjectList* list, FigObject* number, FigObject* carrier, FigObject* start,
                                       int32_t reverse)
{
    // Repeats the checks of entry and calls the point constructor directly, because the reversal
    // cannot pass through a worker.
    if (!list || !all_present({number, carrier, start}))
        return nullptr;
    FigObject* parents[] = {number, carrier, start};
    return obj_create_built_point(list, reuse_on(list) ? 1 : 0, 3, parents, PT_MEASURE_TRANSFER_EX, reverse);
}

// Points: the point and the centre of a central symmetry, rotation or
// dilation must be different objects.
static FigObject* point_about_centre(TransformPosition position, ObjectList* list, FigObject* x, FigObject* centre,
                                     FigObject* number)
{
    // Refused since the centre is its own image under each of these three transformations.
    if (x == centre)
        return nullptr;
    // A central symmetry has two parents. Its null number must stay out of the list, because entry
    // refuses a construction with any parent missing.
    if (position == CTRSYM)
        return transform(point_worker, PT_CENTRAL_SYMMETRY, position, list, {x, centre});
    return transform(point_worker, PT_CENTRAL_SYMMETRY, position, list, {x, centre, number});
}

FigObject* obj_create_pt_ctrsym(ObjectList* list, FigObject* x, FigObject* centre)
{
    return point_about_centre(CTRSYM, list, x, centre, nullptr);
}
FigObject* obj_create_pt_axisym(ObjectList* list, FigObject* x, FigObject* axis)
{
    return transform(point_worker, PT_CENTRAL_SYMMETRY, AXISYM, list, {x, axis});
}
FigObject* obj_create_pt_transl_v(ObjectList* list, FigObject* x, FigObject* vector)
{
    return transform(point_worker, PT_CENTRAL_SYMMETRY, TRANSL_V, list, {x, vector});
}
FigObject* obj_create_pt_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end)
{
    return transform(point_worker, PT_CENTRAL_SYMMETRY, TRANSL_2P, list, {x, start, end});
}
FigObject* obj_create_pt_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle)
{
    return angle ? point_about_centre(ROTATE, list, x, centre, angle) : nullptr;
}
FigObject* obj_create_pt_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio)
{
    return ratio ? point_about_centre(DILATE, list, x, centre, ratio) : nullptr;
}

FigObject* obj_create_ln_perpen(ObjectList* list, FigObject* line, FigObject* p)
{
    return entry(obj_create_built_line, list, {line, p}, LN_PERPENDICULAR);
}
FigObject* obj_create_ln_parall(ObjectList* list, FigObject* line, FigObject* p)
{
    // The line has to come first: the shortcut in obj_create_built_line reads parents[0] as the
    // line and parents[1] as the point.
    return entry(obj_create_built_line, list, {line, p}, LN_PARALLEL);
}
FigObject* obj_create_ln_perpbis_2p(ObjectList* list, FigObject* a, FigObject* b)
{
    return entry(obj_create_built_line, list, {a, b}, LN_PERP_BISECTOR_2P);
}
FigObject* obj_create_ln_perpbis_sg(ObjectList* list, FigObject* segment)
{
    return entry(obj_create_built_line, list, {segment}, LN_PERP_BISECTOR_SEGMENT);
}
FigObject* obj_create_ln_anglebis(ObjectList* list, FigObject* a, FigObject* vertex, FigObject* c)
{
    return entry(obj_create_built_line, list, {a, vertex, c}, LN_ANGLE_BISECTOR);
}

// The transformation entries of lines, vectors, circles and arcs.
enum : int32_t {
    // Each family takes six subtypes from its first one: 17 to 22, 23 to 28, 33 to 38 and 39 to
    // 44. The ranges must not overlap, or two transformations would share a subtype.
    FIRST_LINE_TRANSFORM = 17,
    FIRST_VECTOR_TRANSFORM = 23,
    FIRST_CIRCLE_TRANSFORM = 33,
    FIRST_ARC_TRANSFORM = 39,
};

// Defines the six transformation entries of one family. The worker and the first subtype have to
// belong together, since the sum of first and position is passed on unchecked. The parent order is
// fixed here too: the object x, then what moves it, with an angle or ratio last.
#define VKD_TRANSFORM_ENTRIES(prefix, worker, first)                                                          \
    FigObject* obj_create_##prefix##_ctrsym(ObjectList* list, FigObject* x, FigObject* centre)               \
    {                                                                                                         \
        return transform(worker, first, CTRSYM, list, {x, centre});                                           \
    }                                                                                                         \
    FigObject* obj_create_##prefix##_axisym(ObjectList* list, FigObject* x, FigObject* axis)                 \
    {                                                                                                         \
        return transform(worker, first, AXISYM, list, {x, axis});                                            \
    }                                                                                                         \
    FigObject* obj_create_##prefix##_transl_v(ObjectList* list, FigObject* x, FigObject* vector)             \
    {                                                                                                         \
        return transform(worker, first, TRANSL_V, list, {x, vector});                                         \
    }                                                                                                         \
    FigObject* obj_create_##prefix##_transl_2p(ObjectList* list, FigObject* x, FigObject* start, FigObject* end) \
    {                                                                                                         \
        return transform(worker, first, TRANSL_2P, list, {x, start, end});                                    \
    }                                                                                                         \
    FigObject* obj_create_##prefix##_rotate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* angle) \
    {                                                                                                         \
        return transform(worker, first, ROTATE, list, {x, centre, angle});                                    \
    }                                                                                                         \
    FigObject* obj_create_##prefix##_dilate(ObjectList* list, FigObject* x, FigObject* centre, FigObject* ratio) \
    {                                                                                                         \
        return transform(worker, first, DILATE, list, {x, centre, ratio});                                    \
    }

// With the prefix ln and first 17, for example, the dilation entry becomes obj_create_ln_dilate
// and asks for subtype 22.
VKD_TRANSFORM_ENTRIES(ln, obj_create_built_line, FIRST_LINE_TRANSFORM)
VKD_TRANSFORM_ENTRIES(vt, obj_create_built_vector, FIRST_VECTOR_TRANSFORM)
VKD_TRANSFORM_ENTRIES(cc, obj_create_built_circle, FIRST_CIRCLE_TRANSFORM)
VKD_TRANSFORM_ENTRIES(ac, obj_create_built_arc, FIRST_ARC_TRANSFORM)

#undef VKD_TRANSFORM_ENTRIES

FigObject* obj_create_cc_compass_2p(ObjectList* list, FigObject* a, FigObject* b, FigObject* centre)
{
    // The same point twice spans no distance to take as a radius.
    if (a == b)
        return nullptr;
    // The compass entries put the source of the radius first and the centre last. Parents of
    // SUB_COMPASS_2P are compared in order, so a request with a and b swapped does not find this
    // circle again.
    return entry(obj_create_built_circle, list, {a, b, centre}, SUB_COMPASS_2P);
}
FigObject* obj_create_cc_compass_seg(ObjectList* list, FigObject* segment, FigObject* centre)
{
    return entry(obj_create_built_circle, list, {segment, centre}, SUB_COMPASS_SEGMENT);
}
FigObject* obj_create_cc_compass_cc(ObjectList* list, FigObject* circle, FigObject* centre)
{
    return entry(obj_create_built_circle, list, {circle, centre}, SUB_COMPASS_CIRCLE);
}
FigObject* obj_create_cc_compass_nb(ObjectList* list, FigObject* number, FigObject* centre)
{
    return entry(obj_create_built_circle, list, {number, centre}, SUB_COMPASS_NUMBER);
}
