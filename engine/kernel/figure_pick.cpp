// The plane pick. Candidates are filtered by their state and layer before
// any geometry is asked, since picking runs on every pointer move.

#include "kernel/figure_pick.h"

#include <cmath>

#include "kernel/dispatch.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/figure_tool_questions.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// The tools that offer hidden objects so that they can be shown again.
constexpr int32_t kMaskTool = 17;
constexpr int32_t kMaskUnlockedTool = 18;

void clear_answers(PickQuery* query)
{
    query->part_code = 0;
    query->part_index = 0;
    query->part_object = nullptr;
    query->hit_point[0] = query->hit_point[1] = query->hit_point[2] = 0.0;
}

bool visible_or_offered(Figure* fig, FigObject* obj)
{
    bool hidden = (obj->state & STATE_MASKED) != 0;
    if (fig_object_is_drawable(fig, obj) && (!hidden || fig->revealed))
        return true;
    return fig->current_tool == kMaskTool || fig->current_tool == kMaskUnlockedTool;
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

// Whether the object was hit, and the part that the hit found.
bool hits(FigObject* obj, const PickQuery* query, const WorldRect& rect, HitPart* part)
{
    *part = HitPart{};
    bool outline = (query->mode & PICK_OUTLINES) && obj_meets_rect(obj, &rect, query->segment_flag) == 1;
    bool inside = (query->mode & PICK_INTERIORS) && obj_hit_part(&rect, obj, part) == 1;
    if (outline && query->point && !part->part)
        obj_hit_part(&rect, obj, part);
    return outline || inside;
}

struct PickResult {
    FigObject** items;
    int32_t count;
    int32_t capacity;
};

// The result grows by 8 entries at a time. An object shown on two layers
// is listed once.
bool append(PickResult* result, FigObject* obj)
{
    for (int32_t i = 0; i < result->count; ++i)
        if (result->items[i] == obj)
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

bool pick_layer(Figure* fig, PickQuery* query, const WorldRect& rect, int32_t layer, PickResult* result)
{
    const DrawOrder& order = fig->draw_order;
    for (int32_t i = order.order_counts[layer] - 1; i >= 0; --i) {
        FigObject* obj = order.order_objects[layer][i];
        HitPart part = {};
        if (!fig_is_pick_candidate(obj, fig, query) || !hits(obj, query, rect, &part))
            continue;
        // An object the pointer may not take is no hit.
        if (fig_object_pick_blocked(obj, fig))
            continue;
        if (part.part && !query->part_code) {
            query->part_code = part.part;
            query->part_index = part.index1;
            query->part_object = obj;
        }
        if (!append(result, obj))
            return false;
    }
    return true;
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

int fig_is_pick_candidate(FigObject* obj, Figure* fig, const PickQuery* query)
{
    if (!obj || !fig || !query)
        return 0;
    if ((obj->state & STATE_GHOST) || obj->kind == KIND_EDGE)
        return 0;
    if (query->point && (obj_is_polyhedron(obj) || obj_is_net(obj)))
        return 0;
    if (obj_is_composite(obj) && obj->composite && obj_is_composite(obj->composite))
        return 0;
    if ((query->no_media && obj_is_media(obj)) || !fig_object_is_pickable(fig, obj))
        return 0;
    if (query->ignore_provisional && fig_tool_holds_provisional(fig, obj))
        return 0;
    if (query->no_calculators && obj_is_calculator(obj))
        return 0;
    if (query->respect_visibility && !visible_or_offered(fig, obj))
        return 0;
    if (query->mode == PICK_INTERIORS && !fig->pick_hollow_mode && !obj_is_media(obj) && !obj_is_widget(obj))
        return 0;
    return 1;
}

int fig_pick_objects(Figure* fig, PickQuery* query, int32_t* out_count, FigObject*** out_objects, int /*area_test*/)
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
    if (query->mode == PICK_INTERIORS && !fig->pick_interior_mode)
        return 1;
    WorldRect rect = {};
    if (!search_rect(fig, query, &rect))
        return 0;
    if (!fig->draw_order.order_valid && !fig_build_draw_order(fig))
        return 0;
    PickResult result = {};
    for (int32_t layer = fig->draw_order.order_layer_count - 1; layer >= 0; --layer) {
        if (!pick_layer(fig, query, rect, layer, &result)) {
            mem_free(result.items);
            clear_answers(query);
            return 0;
        }
    }
    if (result.count == 0) {
        mem_free(result.items);
        clear_answers(query);
        return 1;
    }
    *out_count = result.count;
    *out_objects = result.items;
    return 1;
}
