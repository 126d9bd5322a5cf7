// The tools row of media: a free image moves on its own and is kept on the
// page, and its corner handles resize it about its centre.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/media.h"
#include "kernel/setters.h"
#include "tools/arrange_rows.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kMediaMinSize = 0.25;  // an image is never resized to this or less

uint64_t media_traits(const FigObject* obj)
{
    const uint64_t shape = obj->kind == KIND_MEDIA_ON_POINT ? TT_TEMPLATE_SHAPE | TT_HAS_HANDLES : TT_HAS_HANDLES;
    return obj->kind == KIND_FREE_MEDIA || obj->composite ? shape | TT_MOVES_WITH_GROUP : shape;
}

int get_media(FigObject* obj, Vec2* out)
{
    return obj_get_media_position(obj, out);
}

int set_media(FigObject* obj, const Vec2* position)
{
    return obj_set_media_position(obj, position, 0);
}

// The image keeps its centre; without Control it keeps the aspect it had
// at the first move.
bool resize_image(MoveStep& s, FigObject* image)
{
    DragHandles& h = s.drag->handles;
    Vec2 quad[4];
    if (!obj_get_media_corners(image, quad))
        return false;
    const WorldRect r = drag_quad_bounds(quad);
    const Vec2 centre{(r.x_min + r.x_max) / 2, (r.y_min + r.y_max) / 2};
    if (!h.imageAspectKnown) {
        double width = r.x_max - r.x_min;
        h.imageAspect = width == 0.0 ? 1.0 : (r.y_max - r.y_min) / width;
        h.imageAspectKnown = 1;
    }
    Vec2 target = drag_target_of(s, image);
    double width = 2.0 * std::fabs(target.x - centre.x);
    double height = s.control ? 2.0 * std::fabs(target.y - centre.y) : h.imageAspect * width;
    bool sized = width > kMediaMinSize && height > kMediaMinSize && obj_set_media_size(image, width, height);
    fig_set_object_highlight(image, s.fig, 1);
    return sized;
}

bool drag_media(MoveStep& s, FigObject* obj)
{
    if (obj->kind != KIND_FREE_MEDIA)
        return false;
    DragHandles& h = s.drag->handles;
    if (h.imageResize)
        return resize_image(s, obj);
    return drag_grab_move(s, obj, &h.image, s.counts.images, get_media, set_media, true);
}

void count_media(MoveCounts* counts, const FigObject* obj)
{
    if (obj->kind == KIND_FREE_MEDIA)
        ++counts->images;
}

int media_page_position(FigObject* obj, Vec2* out)
{
    return obj->kind == KIND_FREE_MEDIA ? obj_get_media_position(obj, out) : 0;
}

// The first and third corner handles of a free image being resized.
bool media_alt_cursor(FigObject* obj, const DragState* d)
{
    return obj->kind == KIND_FREE_MEDIA && d && d->handles.imageResize &&
           (d->handles.imageHandle == 0 || d->handles.imageHandle == 2);
}

int media_arrange_box(FigObject* obj, int, WorldRect* out)
{
    Vec2 p{};
    double w = 0.0, h = 0.0;
    return obj_get_media_position(obj, &p) && obj_get_media_size(obj, &w, &h) ? arrange_box_centred(p, w, h, out) : 0;
}

int media_arrange_move(FigObject* obj, Vec2 v)
{
    Vec2 p{};
    return obj_get_media_position(obj, &p) && arrange_shift(&p, v) && obj_set_media_position(obj, &p, 0) ? 1 : 0;
}

}  // namespace

extern const ToolFamilyOps media_tool_ops;
constexpr ToolFamilyOps media_tool_ops = [] {
    ToolFamilyOps ops = {};
    ops.traits = media_traits;
    ops.count_moved = count_media;
    ops.drag_step = drag_media;
    ops.page_position = media_page_position;
    ops.alt_cursor = media_alt_cursor;
    ops.arrange_box = media_arrange_box;
    ops.arrange_move = media_arrange_move;
    return ops;
}();
