/*
 * Decides whether a point may be animated and turns a tangram or block-pattern piece over on a
 * double click. The double click checks every vertex and takes their mean in one pass. Only then
 * does it move them one by one, so a locked vertex is found before anything has moved.
 */
#include "kernel/figure_gestures.h"

#include "kernel/accessors.h"
#include "kernel/figure_state.h"
#include "kernel/figure_traverse.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/setters.h"

namespace {

bool is_piece(const FigObject* obj)
{
    // The vertices must start at parent 0, since the code below treats every parent of a piece as
    // a vertex.
    return obj_polygon_first_vertex_parent(obj) == 0 && (obj->state & (STATE_TANGRAM | STATE_BLOCK_PATTERN));
}

// The vertices may all move when each is a free point the locks leave alone.
bool vertices_free(Figure* fig, FigObject* piece, Vec2* out_mean)
{
    if (piece->parent_count == 0)
        return false;
    Vec2 sum = {0.0, 0.0};
    for (int32_t i = 0; i < piece->parent_count; ++i) {
        FigObject* vertex = piece->parents[i];
        Vec2 p = {};
        if (!obj_is_free_point(vertex) || fig_is_move_locked(fig, vertex) || !obj_get_point(vertex, &p))
            return false;
        sum.x += p.x;
        sum.y += p.y;
    }
    *out_mean = Vec2{sum.x / piece->parent_count, sum.y / piece->parent_count};
    return true;
}

}  // namespace

bool obj_is_animatable(FigObject* obj, Figure* fig)
{
    return obj && fig && obj_is_point(obj) && obj_point_jitter(nullptr, obj) == 1 && !obj_is_movelocked(fig, obj);
}

bool fig_object_can_animate(FigObject* obj, Figure* fig)
{
    FigObject* uniform = nullptr;
    return obj_is_animatable(obj, fig) && !fig_find_uniform_descendant(obj, fig, &uniform) &&
           fig_walk_finds_move_lock(fig, obj) == 0;
}

int fig_double_click(Figure* fig, FigObject* obj, int variant)
{
    Vec2 centre = {};
    if (!fig || !obj || !is_piece(obj) || !vertices_free(fig, obj, &centre))
        return 0;
    int moved = 0;
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        Vec2 p = {};
        obj_get_point(obj->parents[i], &p);
        // The mean dates from before the first move, so all vertices turn about one line: with
        // centre.y 2, y 5 becomes 2 * 2 - 5 = -1.
        Vec2 mirrored = variant == 0 ? Vec2{p.x, 2.0 * centre.y - p.y} : Vec2{2.0 * centre.x - p.x, p.y};
        // A vertex on the line is its own mirror image and does not count as moved.
        if (mirrored.x == p.x && mirrored.y == p.y)
            continue;
        if (!obj_move_point(obj->parents[i], &mirrored, 0))
            return moved;
        moved = 1;
    }
    return moved;
}
