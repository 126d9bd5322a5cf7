// The plane pick. Candidates are filtered by their state and layer before
// any geometry is asked, since picking runs on every pointer move.

#include "kernel/figure_pick.h"

#include "kernel/kinds/facet.h"

#include <cmath>
#include <initializer_list>

#include "kernel/accessors.h"
#include "kernel/box_objects.h"
#include "kernel/coordsys_access.h"
#include "kernel/dispatch.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/figure_traverse.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_conic.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/model3.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/screen.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/style_access.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"

namespace {

// Permission bits that narrow what the pointer may take.
constexpr int32_t kPermitTextsOnly = 0x1;
constexpr int32_t kPermitRevealTextsOnly = 0x2;
constexpr int32_t kPermitNoAnswers = 0x20;
// The player keeps the boxes that lie off the page out of reach, as it
// does not draw them.
constexpr int32_t kPermitOnPageBoxesOnly = 0x40;

// pick_interior_mode "top": only the topmost inside is picked.
constexpr int32_t kPickInteriorTop = 2;

void clear_answers(PickQuery* query)
{
    query->part_code = 0;
    query->part_index = 0;
    query->part_object = nullptr;
    query->hit_point[0] = query->hit_point[1] = query->hit_point[2] = 0.0;
}

bool is_masking_tool(int32_t tool)
{
    return tool == TOOL_CMD_MASK || tool == TOOL_CMD_MASK_UNLOCKED;
}

// Buttons and calculators answer the pointer themselves.
bool is_interactive(const FigObject* obj)
{
    return obj_is_button(obj) || obj_is_calculator(obj);
}

// An interactive object drawn as a solid area hides what lies under it.
bool pick_opaque(FigObject* obj)
{
    if (!is_interactive(obj))
        return false;
    ObjectStyle style = {};
    return obj_get_style(obj, &style) && style.fillcolor[3] >= 0.95;
}

// Widgets placed as boxes on the page; labels, cells and axis texts follow
// what they belong to.
bool is_box_object(FigObject* obj)
{
    if (obj_is_label(obj) || obj_is_cell_text(obj) || obj_is_axis_text(obj))
        return false;
    return obj_is_widget(obj);
}

bool visible_or_offered(Figure* fig, FigObject* obj)
{
    bool hidden = (obj->state & STATE_MASKED) != 0;
    bool revealed = fig->revealed && (!(fig->permissions & kPermitRevealTextsOnly) || obj_shows_text(fig, obj));
    if (fig_object_is_drawable(fig, obj) && (!hidden || revealed))
        return true;
    return is_masking_tool(fig->current_tool);
}

bool answer_kept_out(Figure* fig, FigObject* obj)
{
    if (!obj_is_mcq_answer(obj))
        return false;
    if (fig->permissions & kPermitNoAnswers)
        return true;
    bool unlocked = !(obj->state & (STATE_EDIT_LOCK | STATE_MOVE_LOCK));
    return unlocked && (fig_edit_lock_active(fig) || fig_object_is_layer_locked(fig, obj));
}

// The search rectangle of the query, corners ordered.
bool search_rect(Figure* fig, const PickQuery* query, WorldRect* rect)
{
    if (query->point)
        return fig_pick_rect_around(rect, fig, query->point) == 1;
    if (!query->rect)
        return false;
    const double* r = query->rect;
    *rect = WorldRect{std::fmin(r[0], r[2]), std::fmin(r[1], r[3]), std::fmax(r[0], r[2]), std::fmax(r[1], r[3])};
    return true;
}

// An object of a clipped coordinate system is picked only inside the clip
// box: the point in it, or the rectangle overlapping it.
bool outside_clip_box(Figure* fig, FigObject* obj, const PickQuery* query)
{
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (!fig_coordsystem_clip_box(obj, fig, &x0, &y0, &x1, &y1))
        return false;
    if (query->point)
        return query->point->x < x0 || query->point->x > x1 || query->point->y < y0 || query->point->y > y1;
    if (!query->rect)
        return false;
    const double* r = query->rect;
    return std::fmax(r[0], r[2]) < x0 || std::fmin(r[0], r[2]) > x1 || std::fmax(r[1], r[3]) < y0 ||
           std::fmin(r[1], r[3]) > y1;
}

struct PickResult {
    FigObject** items;
    int32_t count;
    int32_t capacity;
};

bool contains(const PickResult* result, const FigObject* obj)
{
    for (int32_t i = 0; i < result->count; ++i)
        if (result->items[i] == obj)
            return true;
    return false;
}

// The result grows by 8 entries at a time. An object shown on two layers
// is listed once.
bool append(PickResult* result, FigObject* obj)
{
    if (contains(result, obj))
        return true;
    if (result->count == result->capacity) {
        int32_t grown = result->capacity + 8;
        void* larger = mem_realloc(sizeof(FigObject*) * static_cast<size_t>(grown), result->items);
        if (!larger)
            return false;
        result->items = static_cast<FigObject**>(larger);
        result->capacity = grown;
    }
    result->items[result->count++] = obj;
    return true;
}

void remove_at(PickResult* result, int32_t index)
{
    for (int32_t i = index + 1; i < result->count; ++i)
        result->items[i - 1] = result->items[i];
    --result->count;
}

// What a part hit means to the search.
struct PartVerdict {
    bool counts;
    bool stops;
};

bool any_answer_found(const PickResult* result)
{
    for (int32_t i = 0; i < result->count; ++i)
        if (obj_is_mcq_answer(result->items[i]))
            return true;
    return false;
}

// The host's test of the image's own pixels under the pointer: 1 on a
// pixel of the image, 0 on a transparent one, -1 when it cannot be asked
// (no host test, no corners, no pointer).
int media_pixel_hit(Figure* fig, FigObject* obj, const Vec2* pointer)
{
    Vec2 quad[4];
    if (!fig->document_hooks.image_hit || !pointer || !obj_get_media_corners(obj, quad))
        return -1;
    double corners[8];
    for (int i = 0; i < 4; ++i) {
        Vec2 s{};
        if (!fig_world_point_to_screen(quad[i].x, quad[i].y, fig, &s))
            return -1;
        corners[2 * i] = s.x;
        corners[2 * i + 1] = s.y;
    }
    Vec2 at{};
    char* name = nullptr;
    if (!fig_world_point_to_screen(pointer->x, pointer->y, fig, &at) || !obj_get_media_file(obj, &name))
        return -1;
    const int answer = fig->document_hooks.image_hit(fig, name, corners, at.x, at.y);
    str_free(&name);
    return answer == 1 ? 1 : 0;
}

// pixel: the medium's pixel test, as media_pixel_hit answers it; mode: the
// query's PickMode bits.
PartVerdict judge_part(Figure* fig, FigObject* obj, int32_t code, const PickResult* found, int pixel, int32_t mode)
{
    PartVerdict v = {false, false};
    switch (code) {
    case 6: case 8: case 13: case 33: case 34: case 35: case 38: case 41: case 42: case 43: case 44: case 46:
    case 50: case 52: case 54: case 58: case 67: case 68: case 69:
        v.counts = true;
        break;
    case 47: case 51: case 59: case 60: case 61:
        v = {true, true};
        break;
    case 16:
        v.counts = pixel == 1 || is_interactive(obj);
        v.stops = pixel == 1 && mode == PICK_INTERIORS;
        break;
    case 55:
        v.counts = true;
        v.stops = obj_is_mcq(obj) ||
                  (obj_is_mcq_group(obj) && (any_answer_found(found) || fig->current_tool == TOOL_CMD_RESETABLE_CHOOSE));
        break;
    default:
        break;
    }
    if (v.counts && obj_is_media(obj) && fig->current_tool == TOOL_CMD_TEMPLATE)
        v.stops = true;
    return v;
}

// A pick-blocked object keeps a handle only on these parts.
bool blocked_handle_part(const HitPart& part)
{
    switch (part.part) {
    case 33: case 34: case 35: case 41: case 42: case 43: case 44: case 47:
        return true;
    case 51:
        return part.index1 == 1;
    case 55:
        return part.index1 == 2 || part.index1 == 3;
    default:
        return false;
    }
}

struct PlanePass {
    Figure* fig;
    PickQuery* query;
    WorldRect rect;
    PickResult result;
    bool stop;
    bool widgets_only;  // a solid hit above the page hides the plane under it
    bool area_test;     // a rectangle query takes solids by what the view shows of them
    bool mapped;        // quad holds the rectangle carried onto a tilted view
    Vec2 quad[4];
};

int conic_chords_meet(Figure* fig, FigObject* conic, const Vec2* quad, const WorldRect* rect);

// The rectangle test of an object in a rectangle query with the area test:
// solids by their projected faces or outlines, a conic by its chords as the
// view shows them, everything else by the rectangle carried onto the tilted
// view when there is one. -1 for the plain rectangle test.
int area_hit(PlanePass* pass, FigObject* obj)
{
    if (obj_get_mesh(obj))
        return fig_mesh_meets_rect(pass->fig, obj, &pass->rect);
    Vec2 centre{};
    double radius = 0.0, height = 0.0;
    if (obj_is_3d(obj) && obj_get_round_solid(obj, &centre, &radius, &height))
        return fig_round_solid_meets_rect(pass->fig, obj, &pass->rect);
    if (pass->mapped && obj_conic_data(obj))
        return conic_chords_meet(pass->fig, obj, pass->quad, &pass->rect);
    return pass->mapped ? obj_meets_quad(obj, pass->quad, pass->query->segment_flag) : -1;
}

int outline_hit(PlanePass* pass, FigObject* obj)
{
    if (!pass->query->point && pass->area_test) {
        const int hit = area_hit(pass, obj);
        if (hit >= 0)
            return hit;
    }
    return obj_meets_rect(obj, &pass->rect, pass->query->segment_flag);
}

// Tries one object; false when memory runs out. Outlines are hit by the
// family's rectangle test; with the inside mode a part that counts is a
// hit too. A pick-blocked object stays only as a handle.
bool try_object(PlanePass* pass, FigObject* obj)
{
    Figure* fig = pass->fig;
    PickQuery* query = pass->query;
    bool point_query = query->point != nullptr;
    bool inside_mode = (query->mode & PICK_INTERIORS) != 0;
    bool hit = (query->mode & PICK_OUTLINES) && outline_hit(pass, obj) == 1;
    HitPart part = {};
    PartVerdict verdict = {false, false};
    // A medium is taken where the image shows, not where it is transparent.
    const int pixel = point_query && obj_is_media(obj) ? media_pixel_hit(fig, obj, query->point) : -1;
    if (point_query || inside_mode) {
        obj_hit_part(&pass->rect, obj, &part);
        verdict = judge_part(fig, obj, part.part, &pass->result, pixel, query->mode);
    }
    if (pixel == 0 && !is_interactive(obj))
        hit = false;
    // A cell is taken by its own box only.
    if (point_query && obj_is_cell_text(obj) && !part.part)
        hit = false;
    hit = hit || (inside_mode && verdict.counts);
    // A pick-blocked object whose click runs a script is taken for it.
    if (hit && fig_object_pick_blocked(obj, fig) && !obj_click_script_target(obj)) {
        bool handle = inside_mode && verdict.counts &&
                      (verdict.stops || is_interactive(obj) || obj_has_pick_handles(obj));
        hit = handle && blocked_handle_part(part);
    }
    if (!hit)
        return true;
    if (!query->keep_going && point_query && obj_is_widget(obj) && pick_opaque(obj))
        pass->stop = true;
    // Only a pointer stops at what it lands on: an area takes everything
    // under it, whatever lies on top.
    if (point_query && verdict.counts && (verdict.stops || pick_opaque(obj)))
        pass->stop = true;
    if (part.part && !query->part_code) {
        query->part_code = part.part;
        query->part_index = part.index1;
        query->part_object = obj;
    }
    if (!append(&pass->result, obj))
        return false;
    if (!point_query && !query->no_3d) {
        for (int32_t i = 0; i < obj->dependent_count; ++i)
            if (obj_is_3d(obj->dependents[i]) && !append(&pass->result, obj->dependents[i]))
                return false;
    }
    if (fig->pick_interior_mode == kPickInteriorTop && query->mode == PICK_INTERIORS)
        pass->stop = true;
    return true;
}

// False when the object cannot be hit whatever the candidate rules say:
// neither its outline nor any part of it lies under the query. Most objects
// of a figure are far from the pointer, and this answers them before the
// costlier candidate rules; a true answer is only a maybe (try_object
// decides).
bool may_hit(PlanePass* pass, FigObject* obj)
{
    const PickQuery* query = pass->query;
    if ((query->mode & PICK_OUTLINES) && outline_hit(pass, obj) == 1)
        return true;
    if (!(query->mode & PICK_INTERIORS))
        return false;
    HitPart part = {};
    obj_hit_part(&pass->rect, obj, &part);
    return part.part != 0;
}

// The net whose current facet has a corner under the query: the facet
// stands for its net, which it then brings to the result; null otherwise.
// A rectangle over a tilted view takes the corners that the view shows in
// it, on the page under the rectangle carried onto the view.
FigObject* net_by_current_facet(PlanePass* pass, FigObject* obj)
{
    FigObject* net = obj_is_facet(obj) && obj->parent_count == 1 ? obj->parents[0] : nullptr;
    if (!(pass->query->mode & PICK_OUTLINES) || !obj_is_net(net) || obj_find_net_facet(net) != obj)
        return nullptr;
    Vec2 corner{};
    const bool under = pass->area_test && pass->mapped ? obj_facet_vertex_in_quad(obj, pass->quad, &corner)
                                                       : obj_facet_vertex_in_rect(obj, &pass->rect, &corner);
    return under ? net : nullptr;
}

bool pick_layer(PlanePass* pass, int32_t layer)
{
    const DrawOrder& order = pass->fig->draw_order;
    for (int32_t i = order.order_counts[layer] - 1; i >= 0 && !pass->stop; --i) {
        FigObject* obj = order.order_objects[layer][i];
        if (pass->widgets_only && !obj_is_widget(obj) && !(obj_is_3d(obj) && !pass->query->no_3d))
            continue;
        if (FigObject* net = fig_is_pick_candidate(obj, pass->fig, pass->query) ? net_by_current_facet(pass, obj)
                                                                                : nullptr) {
            if (!contains(&pass->result, net) && !append(&pass->result, net))
                return false;
            continue;
        }
        if (may_hit(pass, obj) && fig_is_pick_candidate(obj, pass->fig, pass->query) && !try_object(pass, obj))
            return false;
    }
    return true;
}

// ---- The pass along the pointer's ray ----------------------------------------------------

// A hit farther along the ray than the nearest one by no more than this is
// not nearer.
constexpr double kNearer = 1e-8;
// Above this height a hit stands clear of the page.
constexpr double kAbovePage = 0.1;

struct SolidHit {
    FigObject* obj;
    HitPart part;
    double depth;
    Vec3 point;
};

// Only a tilted view has a ray of its own: looking straight down, the
// figure is its plane and the solids their outlines.
bool ray_pass_applies(Figure* fig, const PickQuery* query)
{
    double azimuth = 0.0, elevation = 0.0;
    if (!query->point || !fig->view_3d || query->no_3d || !(query->mode & PICK_OUTLINES) ||
        !fig_get_view_params(fig, &azimuth, &elevation) || (azimuth == 0.0 && elevation == 90.0))
        return false;
    const Vec3& n = fig->last_ray_near;
    const Vec3& f = fig->last_ray_far;
    return n.x != f.x || n.y != f.y || n.z != f.z;
}

// A model's box only bounds it: the document, when it installed a model
// hit test, says whether and where along the ray the model itself is met.
// False when it is not met; the hit then holds the model's own depth and
// point.
bool fig_model3_ray_hit(Figure* fig, FigObject* obj, SolidHit* hit)
{
    Model3Data* model = obj_model3_data(obj);
    const auto model_hit = fig->document_hooks.model_hit;
    if (!model || !model_hit)
        return true;
    double quad[8];
    for (int i = 0; i < 4; ++i) {
        quad[2 * i] = model->corners[i].x;
        quad[2 * i + 1] = model->corners[i].y;
    }
    const Vec3 ray[2] = {fig->last_ray_near, fig->last_ray_far};
    double s = 0.0;
    if (model_hit(fig, model->name, quad, model->computed_depth, ray, &s) != 1 || !(s >= 0.0 && s <= 1.0))
        return false;
    hit->depth = s;
    hit->point = Vec3{ray[0].x + s * (ray[1].x - ray[0].x), ray[0].y + s * (ray[1].y - ray[0].y),
                      ray[0].z + s * (ray[1].z - ray[0].z)};
    return true;
}

// The nearest solid of one layer along the figure's ray.
bool nearest_on_layer(Figure* fig, const PickQuery* query, int32_t layer, SolidHit* best)
{
    const DrawOrder& order = fig->draw_order;
    const Vec3 from = fig->last_ray_near;
    const Vec3 along{fig->last_ray_far.x - from.x, fig->last_ray_far.y - from.y, fig->last_ray_far.z - from.z};
    bool found = false;
    for (int32_t i = order.order_counts[layer] - 1; i >= 0; --i) {
        FigObject* obj = order.order_objects[layer][i];
        if (!obj_is_3d(obj) || !fig_is_pick_candidate(obj, fig, query))
            continue;
        SolidHit hit{obj, {}, 0.0, {}};
        if (obj_pick_solid(&hit.part, &from, obj, &along, &hit.depth, &hit.point) != 1 || hit.depth < 0.0 ||
            !fig_model3_ray_hit(fig, obj, &hit))
            continue;
        if (!found || hit.depth < best->depth - kNearer) {
            *best = hit;
            found = true;
        }
    }
    return found;
}

// A facet's outline is where its solid's handles are: a hit near it is
// tried again on the solid or net the facet belongs to, from a little
// before the hit, and the solid's answer stands when it has one.
void facet_rim_to_solid(Figure* fig, SolidHit* hit)
{
    constexpr int32_t kFacetRim = 31;
    constexpr double kStepBack = 0.1;
    FigObject* solid = obj_is_facet(hit->obj) && hit->part.part == kFacetRim && hit->obj->parent_count > 0
                           ? hit->obj->parents[0]
                           : nullptr;
    if (!obj_is_polyhedron(solid) && !obj_is_net(solid))
        return;
    const Vec3 along{fig->last_ray_far.x - fig->last_ray_near.x, fig->last_ray_far.y - fig->last_ray_near.y,
                     fig->last_ray_far.z - fig->last_ray_near.z};
    const double length = std::sqrt(along.x * along.x + along.y * along.y + along.z * along.z);
    if (!(length > 0.0))
        return;
    const double back = kStepBack / length;
    const Vec3 from{hit->point.x - back * along.x, hit->point.y - back * along.y, hit->point.z - back * along.z};
    SolidHit retry{solid, {}, 0.0, {}};
    if (obj_pick_solid(&retry.part, &from, solid, &along, &retry.depth, &retry.point) != 1)
        return;
    hit->obj = solid;
    hit->part = retry.part;
    hit->point = retry.point;
}

// An object the pointer holds is taken by its height handle, wherever the
// ray goes.
bool held_solid(Figure* fig, const PickQuery* query, SolidHit* hit)
{
    if (!query->held_list || fig->held_count <= 0 || !fig->held_objects || !fig->held_objects[0])
        return false;
    *hit = SolidHit{fig->held_objects[0], {}, 0.0, {}};
    solid_height_handle_part(hit->obj, &hit->part);
    return true;
}

// The nearest solid along the ray from the top layer down; the first layer
// with a hit ends the pass. The hit answers the query and, standing clear
// of the page or on a height handle, keeps the plane pass to widgets unless
// the tool chooses between a solid and the page beneath it itself.
bool pick_along_ray(PlanePass* pass)
{
    Figure* fig = pass->fig;
    PickQuery* query = pass->query;
    SolidHit hit{};
    bool found = held_solid(fig, query, &hit);
    for (int32_t layer = fig->draw_order.order_layer_count - 1; layer >= 0 && !found; --layer)
        found = nearest_on_layer(fig, query, layer, &hit);
    if (!found)
        return true;
    facet_rim_to_solid(fig, &hit);
    const bool taken = !fig_object_pick_blocked(hit.obj, fig) || obj_click_script_target(hit.obj);
    if (taken && !append(&pass->result, hit.obj))
        return false;
    query->part_code = hit.part.part;
    query->part_index = hit.part.index1;
    query->part_object = hit.obj;
    query->hit_point[0] = hit.point.x;
    query->hit_point[1] = hit.point.y;
    query->hit_point[2] = hit.point.z;
    constexpr int32_t kNetFace = 30;
    pass->widgets_only = !fig_tool_chooses_in_space(fig) &&
                         (hit.point.z > kAbovePage || hit.part.part == kNetFace ||
                          solid_is_height_handle(hit.obj, hit.part.part, hit.part.index1) == 1);
    return true;
}

// The figure's held objects stand for the pick.
bool take_held_list(Figure* fig, PickResult* result)
{
    FigObject* first = fig->held_objects[0];
    if (result->count == 0 && !obj_is_coordsystem(first) && !obj_is_media(first) && !obj_is_model3(first))
        return true;
    result->count = 0;
    for (int32_t i = 0; i < fig->held_count; ++i)
        if (!append(result, fig->held_objects[i]))
            return false;
    return true;
}

bool is_reorderable_widget(const FigObject* obj)
{
    return obj_kind_has(obj, TRAIT_WIDGET) && !obj_is_fraction(obj);
}

// Widgets drawn over a solid come before it.
void widgets_before_solid(PickResult* result)
{
    if (result->count < 2 || !obj_is_3d(result->items[0]))
        return;
    int32_t at = 0;
    for (int32_t i = 1; i < result->count && is_reorderable_widget(result->items[i]); ++i) {
        FigObject* widget = result->items[i];
        for (int32_t k = i; k > at; --k)
            result->items[k] = result->items[k - 1];
        result->items[at++] = widget;
    }
}

// With the pointer tool, a box locked in place lets the pointer reach what
// lies under it.
void drop_fixed_boxes(Figure* fig, PickResult* result)
{
    for (int32_t i = result->count - 2; i >= 0; --i) {
        FigObject* obj = result->items[i];
        bool fixed = is_box_object(obj) && fig_is_move_locked(fig, obj) && !pick_opaque(obj) &&
                     !obj_is_calculator(obj) && (!obj_is_text(obj) || fig_is_edit_locked(fig, obj)) &&
                     obj_reference_count(obj) == 0;
        if (fixed)
            remove_at(result, i);
    }
}

// A choose tool takes a fraction by its bar, not by the bar and one of its
// terms.
void drop_term_beside_bar(PickResult* result)
{
    for (int32_t i = 0; i < result->count; ++i) {
        FigObject* bar = result->items[i];
        if (!obj_is_fraction_bar(bar))
            continue;
        FigObject* fraction = obj_owning_fraction(bar);
        for (int32_t k : {i + 1, i - 1}) {
            if (k < 0 || k >= result->count)
                continue;
            FigObject* n = result->items[k];
            if (obj_owning_fraction(n) == fraction && (obj_is_fraction_numerator(n) || obj_is_fraction_denominator(n))) {
                remove_at(result, k);
                return;
            }
        }
        return;
    }
}

bool pick_suspended(Figure* fig)
{
    return fig->pick_suspended || fig->pointer.fastMove;
}

}  // namespace

int fig_pick_rect_around(WorldRect* rect, Figure* fig, const Vec2* point)
{
    if (!rect)
        return 0;
    *rect = WorldRect{};
    if (!fig || !point)
        return 0;
    double scale = fig->px_per_unit_x * fig->zoom;
    if (!(scale > 0.0) || !std::isfinite(scale))
        return 0;
    double t = 5.0 / scale;
    *rect = WorldRect{point->x - t, point->y - t, point->x + t, point->y + t};
    return 1;
}

bool obj_has_pick_handles(const FigObject* obj)
{
    return obj_kind_has(obj, TRAIT_PICK_HANDLES);
}

int fig_is_pick_candidate(FigObject* obj, Figure* fig, const PickQuery* query)
{
    if (!obj || !fig || !query)
        return 0;
    if ((obj->state & STATE_GHOST) || obj_is_edge(obj))
        return 0;
    if (query->point && (obj_is_polyhedron(obj) || obj_is_net(obj)))
        return 0;
    if (obj_is_composite(obj) && obj->composite && obj_is_composite(obj->composite))
        return 0;
    if (answer_kept_out(fig, obj))
        return 0;
    if ((query->no_media && obj_is_media(obj)) || !fig_object_is_pickable(fig, obj))
        return 0;
    if (query->ignore_provisional && fig_tool_holds_provisional(fig, obj))
        return 0;
    if (query->no_calculators && obj_is_calculator(obj))
        return 0;
    if (query->respect_visibility && !visible_or_offered(fig, obj))
        return 0;
    if ((fig->permissions & kPermitTextsOnly) && !obj_shows_text(fig, obj))
        return 0;
    if ((fig->permissions & kPermitOnPageBoxesOnly) && fig_text_outside_page(fig, obj))
        return 0;
    if (query->mode == PICK_INTERIORS && !fig->pick_hollow_mode && !obj_is_media(obj) && !obj_is_widget(obj))
        return 0;
    if (outside_clip_box(fig, obj, query))
        return 0;
    // The walk over the ancestors is spared in the many figures without a
    // container, since the candidate test runs on every pointer move.
    const ContainerRequest any = {1, 1, 1, 1};
    return fig->count_holders > 0 && fig_ancestor_in_flagged_container(fig, obj, &any) ? 0 : 1;
}

int fig_pick_objects(Figure* fig, PickQuery* query, int32_t* out_count, FigObject*** out_objects, int area_test)
{
    if (out_count)
        *out_count = 0;
    if (out_objects)
        *out_objects = nullptr;
    if (!fig || !query || !out_count || !out_objects)
        return 0;
    clear_answers(query);
    if (!fig->objects || !fig->objects->first)
        return 0;
    if (query->skip_check && pick_suspended(fig))
        return 1;
    if (query->mode == PICK_INTERIORS && !fig->pick_interior_mode)
        return 1;
    PlanePass pass = {fig, query, {}, {}, false, false, area_test != 0, false, {}};
    if (!search_rect(fig, query, &pass.rect))
        return 0;
    double azimuth = 0.0, elevation = 0.0;
    if (!query->point && fig_get_view_params(fig, &azimuth, &elevation) && !(azimuth == 0.0 && elevation == 90.0))
        pass.mapped = fig_pick_quad_in_view(fig, &pass.rect, pass.quad) == 1;
    if (!fig->draw_order.order_valid && !fig_build_draw_order(fig))
        return 0;
    PickResult& result = pass.result;
    bool ok = !ray_pass_applies(fig, query) || pick_along_ray(&pass);
    for (int32_t layer = fig->draw_order.order_layer_count - 1; ok && layer >= 0 && !pass.stop; --layer)
        ok = pick_layer(&pass, layer);
    if (ok && query->held_list && fig->held_count > 0 && fig->held_objects)
        ok = take_held_list(fig, &result);
    if (!ok) {
        mem_free(result.items);
        clear_answers(query);
        return 0;
    }
    widgets_before_solid(&result);
    if (fig->current_tool == TOOL_CMD_POINTER && query->mode == PICK_OUTLINES && query->point)
        drop_fixed_boxes(fig, &result);
    if (tool_is_choose_command(fig->current_tool) && result.count > 1)
        drop_term_beside_bar(&result);
    if (result.count == 0) {
        mem_free(result.items);
        clear_answers(query);
        return 1;
    }
    *out_count = result.count;
    *out_objects = result.items;
    return 1;
}

// ---- Solids as the view shows them -----------------------------------------------------------

namespace {

// Where the view shows the point of space, in figure units of the page.
bool seen(Figure* fig, const Vec3& p, Vec2* out)
{
    return fig_project_point3(p.x, p.y, p.z, out, fig) == 1;
}

bool chord_meets(const Vec2& a, const Vec2& b, const WorldRect* rect)
{
    const Vec2 lo{rect->x_min, rect->y_min}, hi{rect->x_max, rect->y_max};
    if (a.x == b.x && a.y == b.y)
        return a.x >= lo.x && a.x <= hi.x && a.y >= lo.y && a.y <= hi.y;
    return geo_clip_line_to_rect(GEO_SEGMENT, &a, &lo, &b, &hi, nullptr) == 1;
}

// Chords through the points seen in the view: 1 when one meets the
// rectangle, 0 when none does, -1 when a point is not seen.
int chords_meet(Figure* fig, const Vec3* points, int32_t count, bool closed, const WorldRect* rect)
{
    Vec2 first{}, last{};
    for (int32_t i = 0; i < count; ++i) {
        Vec2 at{};
        if (!seen(fig, points[i], &at))
            return -1;
        if (i == 0)
            first = at;
        else if (chord_meets(last, at, rect))
            return 1;
        last = at;
    }
    return closed && count > 1 && chord_meets(last, first, rect) ? 1 : 0;
}

// How far a chord of a conic may stray from the curve, in figure units.
constexpr double kConicChordTolerance = 0.01;

// A conic's chords on the part of the page under the mapped quadrangle,
// carried to the view: 1 when one meets the rectangle, 0 when none does
// or the conic cannot be sampled.
int conic_chords_meet(Figure* fig, FigObject* conic, const Vec2* quad, const WorldRect* rect)
{
    const ConicData* d = obj_is_defined(conic) ? obj_conic_data(conic) : nullptr;
    if (!d || !d->record)
        return 0;
    Vec2 lo = quad[0], hi = quad[0];
    for (int i = 1; i < 4; ++i) {
        lo = Vec2{std::fmin(lo.x, quad[i].x), std::fmin(lo.y, quad[i].y)};
        hi = Vec2{std::fmax(hi.x, quad[i].x), std::fmax(hi.y, quad[i].y)};
    }
    GeoCrossings pieces{};
    int32_t count = 0;
    Vec2* points = nullptr;
    if (conic_visible_pieces(&pieces, &lo, d->record, &hi) != 1 ||
        conic_polyline(&pieces, d->record, &count, &points, kConicChordTolerance) != 1)
        return 0;
    int hit = 0;
    for (int32_t i = 0; i + 1 < count && !hit; i += 2) {
        const Vec3 chord[2] = {{points[i].x, points[i].y, 0.0}, {points[i + 1].x, points[i + 1].y, 0.0}};
        hit = chords_meet(fig, chord, 2, false, rect) == 1;
    }
    conic_polyline_free(points);
    return hit;
}

constexpr int32_t kOutlineSteps = 32;

// A horizontal circle of space as kOutlineSteps points.
void circle_points(const Vec2& centre, double radius, double z, Vec3* out)
{
    for (int32_t i = 0; i < kOutlineSteps; ++i) {
        const double a = 6.283185307179586 * i / kOutlineSteps;
        out[i] = Vec3{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a), z};
    }
}

struct FaceClip {
    Figure* fig;
    const WorldRect* rect;
    int found;
    int failed;
};

int clip_face(const FaceView* face, void* user)
{
    FaceClip* c = static_cast<FaceClip*>(user);
    Vec2 local[32];
    Vec2* corners = face->count <= 32 ? local : static_cast<Vec2*>(mem_alloc_zeroed(sizeof(Vec2) * face->count));
    if (!corners) {
        c->failed = 1;
        return 0;
    }
    bool all_seen = true;
    for (int32_t i = 0; i < face->count && all_seen; ++i)
        all_seen = seen(c->fig, face->corners[i], &corners[i]);
    PolygonData polygon{};
    polygon.count = face->count;
    polygon.vertices = corners;
    polygon.convex = face->convex;
    c->found = all_seen && geo_polygon_clip_to_rect(c->rect, &polygon, nullptr) == 1;
    c->failed = !all_seen;
    if (corners != local)
        mem_free(corners);
    return c->found || c->failed ? 0 : 1;
}

}  // namespace

int fig_mesh_meets_rect(Figure* fig, FigObject* obj, const WorldRect* rect)
{
    const SolidMesh* holder = obj_get_mesh(obj);
    if (!fig || !rect || !holder || !holder->mesh || !obj_is_defined(obj))
        return 0;
    FaceClip clip{fig, rect, 0, 0};
    return mesh_for_each_face(holder->mesh, clip_face, &clip) == 1 && clip.found ? 1 : 0;
}

int fig_round_solid_meets_rect(Figure* fig, FigObject* obj, const WorldRect* rect)
{
    Vec2 c{};
    double r = 0.0, h = 0.0;
    if (!fig || !rect || !obj_get_round_solid(obj, &c, &r, &h))
        return 0;
    Vec3 ring[kOutlineSteps];
    const bool sphere = obj_sphere_data(obj) != nullptr;
    // The sphere's equator, the others' base circle.
    circle_points(c, r, sphere ? h / 2.0 : 0.0, ring);
    if (chords_meet(fig, ring, kOutlineSteps, true, rect) == 1)
        return 1;
    if (obj_cylinder_data(obj)) {
        circle_points(c, r, h, ring);
        if (chords_meet(fig, ring, kOutlineSteps, true, rect) == 1)
            return 1;
    }
    // Diagonals through the axis: to the apex, up the side, over the pole.
    const double d = sphere ? r * std::sqrt(0.5) : r;
    for (int32_t k = 0; k < 4; ++k) {
        const double a = 1.5707963267948966 * k + 0.7853981633974483;
        const Vec3 foot{c.x + d * std::cos(a), c.y + d * std::sin(a), sphere ? h / 2.0 - d : 0.0};
        Vec3 line[2] = {foot, Vec3{c.x, c.y, h}};
        if (obj_cylinder_data(obj))
            line[1] = Vec3{foot.x, foot.y, h};
        else if (sphere)
            line[1] = Vec3{c.x - d * std::cos(a), c.y - d * std::sin(a), h / 2.0 + d};
        if (chords_meet(fig, line, 2, false, rect) == 1)
            return 1;
    }
    return 0;
}

int fig_pick_quad_in_view(Figure* fig, const WorldRect* rect, Vec2* quad)
{
    if (quad)
        for (int i = 0; i < 4; ++i)
            quad[i] = Vec2{};
    if (!fig || !rect || !quad || !fig->document_hooks.project_point)
        return 0;
    // The highest screen row that the tilted page reaches: above it the
    // pointer rays pass over the page.
    double top = fig->view_height;
    const double corners[4][2] = {{0.0, 0.0}, {double(fig->view_width), 0.0},
                                  {double(fig->view_width), double(fig->view_height)},
                                  {0.0, double(fig->view_height)}};
    for (const auto& corner : corners) {
        double x = 0.0, y = 0.0;
        if (fig->document_hooks.project_point(fig, corner[0], corner[1], 0.0, &x, &y) != 1)
            return 0;
        top = std::fmin(top, y);
    }
    const Vec2 world[4] = {{rect->x_min, rect->y_min}, {rect->x_max, rect->y_min}, {rect->x_max, rect->y_max},
                           {rect->x_min, rect->y_max}};
    for (int i = 0; i < 4; ++i) {
        Vec2 screen{}, ground{};
        if (!fig_world_point_to_screen(world[i].x, world[i].y, fig, &screen))
            return 0;
        screen.y = std::fmax(screen.y, top);
        if (!fig_pointer_to_plane(&ground.x, screen.x, screen.y, 0, fig, &ground.y) ||
            !fig_screen_point_to_world(ground.x, ground.y, fig, &quad[i]))
            return 0;
    }
    return 1;
}
