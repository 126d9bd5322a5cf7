// Which of the objects under the pointer a press drags, which of them are
// the same object drawn twice, and which may be turned by dragging.

#include <cmath>
#include <initializer_list>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/figure_traverse.h"
#include "kernel/kind_table.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "tools/drag.h"
#include "tools/tool_family_table.h"

namespace {

// Three separate queries share the small helpers here. Choosing sorts the candidates into classes
// in one pass, then picks by a fixed precedence from how many each class holds; merging compares
// geometry pairwise and compacts the caller's array in place. The rotation test reads flags first,
// then the parent points, and for a regular polygon ends with a trial move that is undone.
// Candidate order matters to the first two, since it settles ties within a class and which of two
// coincident objects survives.
constexpr double kPi = 3.14159265358979323846;
// Coincidence tolerance of line-like candidates: one degree.
const double kCosOneDegree = std::cos(kPi / 180.0);
const double kSinOneDegree = std::sin(kPi / 180.0);
constexpr double kCircleTolerance = 0.1;
// Below this radius on screen a circle is hard to catch except by its
// centre's neighbourhood, so it wins over points there.
constexpr double kSmallCirclePixels = 3.0;
// Absorbs rounding in the trial move of centre_stays, whose step is a whole unit, so a centre that
// really follows the vertex shifts far more than this.
constexpr double kCentreShiftTolerance = 1e-8;

// While the rotation-axis hint shows, a label that only names an object is
// no candidate: pressing it would drag the labelled object's parents.
bool text_counts(Figure* fig, FigObject* obj)
{
    if (!fig->pointer.rotationHint || !tool_is(obj, TT_LABEL) || obj->parent_count != 1)
        return true;
    FigObject* parent = obj->parents[0];
    return obj_is_label_number_like(parent) || obj_is_expression(parent);
}

// The first candidate of each class (the last for regular-polygon vertices)
// and how many there are.
struct ChoiceClass {
    int32_t count = 0;
    FigObject* pick = nullptr;

    void add(FigObject* obj, bool keep_last = false)
    {
        if (!pick || keep_last)
            pick = obj;
        ++count;
    }
};

struct ChoiceTally {
    ChoiceClass free_points, points_on, points_in, vertices, lines, circles;
    ChoiceClass buttons, texts, sliders, questions, tables, charts, calculators;
};

void tally(Figure* fig, FigObject* obj, ChoiceTally& t)
{
    // The order of the tests is part of the choice: an object with several traits counts only in
    // the first class that matches. A text refused by text_counts joins no class at all.
    const uint64_t traits = tool_traits(obj);
    if (traits & TT_FREE_POINT)
        t.free_points.add(obj);
    else if (traits & TT_ON_CARRIER)
        t.points_on.add(obj);
    else if (traits & TT_IN_REGION)
        t.points_in.add(obj);
    else if (traits & TT_REGULAR_VERTEX)
        t.vertices.add(obj, true);
    else if (traits & (TT_LINE_BY_DIRECTION | TT_AXIS))
        t.lines.add(obj);
    else if (traits & TT_RADIUS_CIRCLE)
        t.circles.add(obj);
    else if (obj_is_button(obj))
        t.buttons.add(obj);
    else if (obj_is_text(obj)) {
        if (text_counts(fig, obj))
            t.texts.add(obj);
    } else if (obj_kind_has(obj, TRAIT_OWN_VALUE_WIDGET))
        t.sliders.add(obj);
    else if (obj_is_mcq(obj) || obj_is_mcq_group(obj))
        t.questions.add(obj);
    else if (obj_is_cellarray(obj))
        t.tables.add(obj);
    else if (obj_is_dataview(obj))
        t.charts.add(obj);
    else if (obj_is_calculator(obj))
        t.calculators.add(obj);
}

bool circle_is_small(Figure* fig, FigObject* circle)
{
    Vec2 centre = {};
    double radius = 0.0;
    // The product is the radius in pixels: at 40 pixels per unit a radius of 0.05 gives 2 and is
    // small, while 0.1 gives 4 and is not. A null circle is never small.
    return circle && obj_get_circle_center_radius(circle, &centre, &radius) &&
           radius * fig->px_per_unit_x < kSmallCirclePixels;
}

FigObject* first_of(std::initializer_list<const ChoiceClass*> classes)
{
    for (const ChoiceClass* c : classes)
        if (c->pick)
            return c->pick;
    return nullptr;
}

bool lines_coincide(FigObject* a, FigObject* b)
{
    Vec2 pa = {}, da = {}, pb = {}, db = {};
    if (!obj_get_line_point_and_direction(a, &pa, &da) || !obj_get_line_point_and_direction(b, &pb, &db))
        return false;
    // The absolute value lets lines pointing opposite ways match. The dot product is the cosine of
    // their angle only because the directions are taken as unit vectors.
    if (std::fabs(da.x * db.x + da.y * db.y) < kCosOneDegree)
        return false;
    double dx = pb.x - pa.x, dy = pb.y - pa.y;
    double apart = std::hypot(dx, dy);
    // Parallel lines must also lie on each other: this is the sine of the angle between a's
    // direction and the join of the two base points. The allowed sideways offset so grows with
    // their distance, about 0.017 at 1 unit and 0.17 at 10. Equal base points are accepted first,
    // which avoids dividing by zero.
    return apart == 0.0 || std::fabs(da.x * dy - da.y * dx) / apart <= kSinOneDegree;
}

bool is_full_circle(const FigObject* obj)
{
    return obj_is_circle(obj) && !obj_is_arc(obj);
}

bool circles_coincide(FigObject* a, FigObject* b)
{
    Vec2 ca = {}, cb = {};
    double ra = 0.0, rb = 0.0;
    if (!obj_get_circle_center_radius(a, &ca, &ra) || !obj_get_circle_center_radius(b, &cb, &rb))
        return false;
    return std::fabs(ra - rb) <= kCircleTolerance && std::hypot(ca.x - cb.x, ca.y - cb.y) <= kCircleTolerance;
}

bool coincide(FigObject* a, FigObject* b)
{
    if (obj_has_line(a) && obj_has_line(b))
        return lines_coincide(a, b);
    // Arcs are left out, so an arc and the full circle it lies on both stay candidates.
    return is_full_circle(a) && is_full_circle(b) && circles_coincide(a, b);
}

bool has_uniform_dependent(Figure* fig, FigObject* point)
{
    FigObject* found = nullptr;
    for (int32_t i = 0; i < point->dependent_count; ++i)
        if (fig_find_uniform_descendant(point->dependents[i], fig, &found))
            return true;
    return false;
}

bool point_turns_freely(Figure* fig, FigObject* point, bool check_uniform)
{
    if (!tool_is(point, TT_FREE_POINT) || obj_token_container(point))
        return false;
    if (fig_is_move_locked(fig, point) || (point->state & STATE_TEMPLATE))
        return false;
    if (fig_object_move_blocked(fig, point))
        return false;
    return !check_uniform || !has_uniform_dependent(fig, point);
}

// A regular polygon turns about its centre; when the centre is built on the
// vertex point, turning the point would drag the centre along.
bool centre_stays(FigObject* polygon)
{
    FigObject* centre = obj_parent_at(polygon, 0);
    FigObject* vertex = obj_parent_at(polygon, 1);
    Vec2 before = {}, start = {}, after = {};
    if (!obj_get_point(centre, &before) || !obj_get_point(vertex, &start))
        return false;
    Vec2 shifted = {start.x + 1.0, start.y};
    if (!obj_move_point(vertex, &shifted, 0))
        return false;
    bool read = obj_get_point(centre, &after) != 0;
    // The vertex goes back before the result is judged, even when the centre could not be read; an
    // early return above this line would leave the polygon displaced.
    obj_move_point(vertex, &start, 0);
    return read && std::hypot(after.x - before.x, after.y - before.y) <= kCentreShiftTolerance;
}

}  // namespace

bool tool_object_rotatable(Figure* fig, FigObject* obj)
{
    if (!fig || !obj || !fig->free_rotation_mode)
        return false;
    if ((obj->state & STATE_TEMPLATE) || fig_is_move_locked(fig, obj))
        return false;
    const uint64_t traits = tool_traits(obj);
    const bool straight = (traits & (TT_SEGMENT | TT_TWO_POINT_VECTOR)) != 0;
    if (!straight && !(traits & TT_PIECE_SHAPE))
        return false;
    // A regular polygon turns about its centre and a vector about its tail:
    // those parents stay where they are.
    const int32_t first = traits & (TT_REGULAR_POLYGON | TT_TWO_POINT_VECTOR) ? 1 : 0;
    // Without a parent left to turn, the loop below would pass with nothing checked. For a regular
    // polygon this also guarantees the two parents centre_stays reads.
    if (obj->parent_count <= first)
        return false;
    for (int32_t i = first; i < obj->parent_count; ++i)
        if (!point_turns_freely(fig, obj->parents[i], straight))
            return false;
    // Comes last because it briefly moves the figure, which the cheaper refusals above avoid.
    return !(traits & TT_REGULAR_POLYGON) || centre_stays(obj);
}

FigObject* fig_drag_choose_object(Figure* fig, FigObject* const* candidates, int32_t count)
{
    if (!fig || !candidates || count <= 0)
        return nullptr;
    ChoiceTally t;
    for (int32_t i = 0; i < count; ++i)
        if (candidates[i] && !fig_is_move_locked(fig, candidates[i]))
            tally(fig, candidates[i], t);
    // Only the first circle among the candidates is measured; a small one behind a larger one gets
    // no precedence.
    FigObject* small_circle = circle_is_small(fig, t.circles.pick) ? t.circles.pick : nullptr;
    const bool points_or_lines = t.free_points.count > 0 || t.lines.count > 0;
    if (points_or_lines && small_circle)
        return small_circle;
    if (!points_or_lines) {
        if (!t.circles.pick)
            return first_of({&t.points_in, &t.points_on, &t.vertices, &t.calculators, &t.buttons, &t.texts,
                             &t.sliders, &t.questions, &t.charts, &t.tables});
        if (small_circle)
            return small_circle;
    }
    // What remains has a free point, a line or a circle that is not small. A lone free point
    // yields to a point in a region or on a carrier, but two or more free points win over both.
    if (t.points_on.count == 0) {
        if (t.free_points.count <= 1 && t.points_in.pick)
            return t.points_in.pick;
        if (t.free_points.count == 0)
            return first_of({&t.vertices, &t.lines, &t.circles});
    } else if (t.free_points.count <= 1) {
        return first_of({&t.points_in, &t.points_on});
    }
    // At least one free point exists on every path to here, so the result is not null.
    return t.free_points.pick;
}

int fig_drag_merge_coincident(FigObject** candidates, int32_t* count)
{
    if (!candidates || !count)
        return 0;
    for (int32_t i = 0; i < *count; ++i) {
        // Later entries that match entry i are squeezed out: A, B, A', C becomes A, B, C. Nulls
        // match nothing and stay. Matching is against the surviving entry only, so lines through
        // one point at 0, 0.8 and 1.6 degrees leave the first and third.
        int32_t kept = i + 1;
        for (int32_t j = i + 1; j < *count; ++j)
            if (!(candidates[i] && candidates[j] && coincide(candidates[i], candidates[j])))
                candidates[kept++] = candidates[j];
        *count = kept;
    }
    return 1;
}
