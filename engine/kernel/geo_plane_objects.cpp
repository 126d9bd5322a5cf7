#include "kernel/geo_plane_objects.h"

#include <cmath>

#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_polygon.h"
#include "kernel/object.h"
#include "kernel/figure.h"

namespace {

// What the hit test needs of a question group: its frame and its cells. The
// group's record belongs to the question module, which lays the frame and
// cells out when it computes the group; until it hands them out no group
// has a frame to hit.
struct QuestionFrameView {
    Vec2 corners[4];
    const QuestionCellBox* cells;
    int32_t cell_count;
};

int question_group_frame(FigObject* /*group*/, QuestionFrameView* /*out*/)
{
    return 0;
}

// The box of the object's text (corner and opposite corner). The text
// module answers it for every kind that shows a text; until it does, no
// object has one.
int object_text_box(FigObject* /*obj*/, Vec2* /*corner*/, Vec2* /*opposite*/)
{
    return 0;
}

void set_hit(HitPart* out, int32_t part, int32_t index1, int32_t index2)
{
    out->part = part;
    out->index1 = index1;
    out->index2 = index2;
}

} // namespace

int geo_hit_question_frame(const Vec2* corners, const QuestionCellBox* cells, int32_t cell_count,
                           double x0, double y0, double x1, double y1, HitPart* out)
{
    if (!out)
        return 0;
    set_hit(out, 0, 0, 0);
    if (!corners || (cell_count > 0 && !cells))
        return 0;
    const Vec2 lo{std::fmin(x0, x1), std::fmin(y0, y1)}, hi{std::fmax(x0, x1), std::fmax(y0, y1)};
    const Vec2 centre{(x0 + x1) / 2.0, (y0 + y1) / 2.0};
    for (int32_t i = 0; i < cell_count; ++i) {
        const QuestionCellBox& c = cells[i];
        const Vec2 cmin{std::fmin(c.x0, c.x1), std::fmin(c.y0, c.y1)};
        const Vec2 cmax{std::fmax(c.x0, c.x1), std::fmax(c.y0, c.y1)};
        if (geo_point_in_box(&centre, &cmin, &cmax) == 1) {
            set_hit(out, QUESTION_HIT_CELL, c.type, c.index);
            return 1;
        }
    }
    for (int32_t i = 0; i < 4; ++i)
        if (geo_point_in_box(&corners[i], &lo, &hi) == 1) {
            set_hit(out, QUESTION_HIT_CORNER, i, -1);
            return 1;
        }
    for (int32_t i = 0; i < 4; ++i)
        if (geo_clip_line_to_rect(GEO_SEGMENT, &corners[i], &lo, &corners[(i + 1) % 4], &hi, nullptr) == 1) {
            set_hit(out, QUESTION_HIT_EDGE, i, -1);
            return 1;
        }
    int inside = 0;
    if (geo_point_in_polygon(&centre, corners, 4, 0, &inside) == 1 && inside) {
        set_hit(out, QUESTION_HIT_INSIDE, 0, -1);
        return 1;
    }
    return 0;
}

int obj_hit_mcq_group(FigObject* group, double x0, double y0, double x1, double y1, HitPart* out)
{
    if (!out)
        return 0;
    set_hit(out, 0, 0, 0);
    QuestionFrameView view;
    if (!obj_is_mcq_group(group) || question_group_frame(group, &view) != 1)
        return 0;
    return geo_hit_question_frame(view.corners, view.cells, view.cell_count, x0, y0, x1, y1, out);
}

int fig_add_text_box_connector(Figure* fig, const Vec2* corner, const Vec2* opposite, const Vec2* p)
{
    if (!fig || !corner || !opposite || !p)
        return 0;
    const Vec2 lo{std::fmin(corner->x, opposite->x), std::fmin(corner->y, opposite->y)};
    const Vec2 hi{std::fmax(corner->x, opposite->x), std::fmax(corner->y, opposite->y)};
    const Vec2 centre{(lo.x + hi.x) / 2.0, (lo.y + hi.y) / 2.0};
    GeoCrossings clip;
    if (geo_clip_line_to_rect(GEO_SEGMENT, &centre, &lo, p, &hi, &clip) != 1 || clip.count != 2)
        return 0;
    const FeedbackSegment segment{*p, clip.points[1], 1, 1};
    if (fig_add_feedback_segment(&segment, fig) != 1)
        return 0;
    fig->feedback_style.pensize = 2.0;
    fig->feedback_style.pencolor[0] = 0.8;
    fig->feedback_style.arrowshape = 1;
    return 1;
}

int fig_add_text_connector_hint(Figure* fig, const Vec2* p)
{
    if (!fig || !p || !fig->tool_target)
        return 0;
    Vec2 corner{}, opposite{};
    int has_box = object_text_box(fig->tool_target, &corner, &opposite);
    if (has_box == 1)
        fig_add_text_box_connector(fig, &corner, &opposite, p);
    return has_box;
}
