/*
 * Turns an object the author has just built into the list of inputs (clicks, drags, turns, typed
 * values) that would build it again with a given tool. The stage capture chooses the tool, checks
 * that the stage text can be read, and looks for an object the tool could have made. A recipe per
 * tool then either writes the input records directly or lists which parents to click. The recipes
 * read the author's pending inputs for choices the object does not show, such as modifiers or the
 * source of a number, so the pending list is replaced only after the recipe and the modifiers are
 * done.
 */
#include "document/seq_construction.h"

#include <cmath>
#include <vector>

#include "document/seq_bind.h"
#include "document/seq_replay.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/fraction.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/ptr_array.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/object_values.h"
#include "objects/slider_kind.h"
#include "tools/seq_capture.h"
#include "tools/tool_activation_table.h"
#include "tools/tool_family_table.h"

namespace {

constexpr int32_t kClick = 1;
constexpr int32_t kMove = 2;
constexpr int32_t kDestroy = 6;
constexpr int32_t kText = 10;
// The replay holds Control on the clicks a recipe places by a vector, so
// that the tool takes the position as it is rather than snapping it.
constexpr int32_t kPlacedModifier = 0x2;
constexpr double kTwoPi = 6.283185307179586;
// Tolerance of 6 degrees within which an arc's end counts as lying at the pencil.
constexpr double kNearTurn = 0.10471975511965977;  // pi / 30
// A turn that is barely not zero, for an arc whose two ends both lie at the pencil.
constexpr double kLeastTurn = 1e-8;

bool in(int32_t tool, int32_t first, int32_t last)
{
    return tool >= first && tool <= last;
}

// The object is recorded with its capture number, which names it in the stage text; a null object
// gives number 0.
StepRecord click_on(FigObject* obj)
{
    StepRecord r{};
    r.type = kClick;
    r.object = obj;
    r.id = obj ? obj->details->text_number : 0;
    return r;
}

StepRecord click_at(const Vec2& at)
{
    StepRecord r{};
    r.type = kClick;
    r.x = at.x;
    r.y = at.y;
    return r;
}

// The displacement is relative to the input before it, unlike click_at, which gives a position in
// the figure.
StepRecord displaced(double dx, double dy, int32_t modifiers = 0)
{
    StepRecord r{};
    r.type = kClick;
    r.dx = dx;
    r.dy = dy;
    r.modifiers = modifiers;
    return r;
}

StepRecord turn(int32_t type, double dangle)
{
    StepRecord r{};
    r.type = type;
    r.dangle = dangle;
    return r;
}

// Answers null for a null object or an index out of range, so calls can be nested without a test
// at each level.
FigObject* parent(FigObject* obj, int32_t index)
{
    return obj && index >= 0 && index < obj->parent_count ? obj->parents[index] : nullptr;
}

std::vector<int32_t> every_parent(FigObject* obj, int32_t from = 0)
{
    std::vector<int32_t> order;
    for (int32_t i = from; i < obj->parent_count; ++i)
        order.push_back(i);
    return order;
}

// Fewer than three parents is a refusal too, as neither a polygon nor a three-point system has so
// few.
bool all_points(FigObject* obj)
{
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (!obj_is_point(obj->parents[i]))
            return false;
    return obj->parent_count >= 3;
}

bool is_grid(FigObject* obj)
{
    double w = 0, h = 0;
    return obj_get_grid_size(obj, &w, &h) != 0;
}

bool is_container(FigObject* obj)
{
    return obj_kind_has(obj, TRAIT_HOLDER);
}

bool is_slider(FigObject* obj)
{
    Vec2 at{};
    return obj_get_slider_position(obj, &at) != 0;
}

bool is_segment(FigObject* obj)
{
    int32_t shape = -1;
    return obj_is_line(obj) && obj_get_line_shape(obj, &shape) && shape == 2;
}

// Prism and pyramid have tools of their own, so tools 116 to 120 must refuse them even though they
// may pass as polyhedra.
bool is_solid(int32_t tool, FigObject* obj)
{
    switch (tool) {
    case 114: return obj_is_prism(obj);
    case 115: return obj_is_pyramid(obj);
    case 121: return obj_is_cylinder(obj);
    case 122: return obj_is_cone(obj);
    case 123: return obj_is_sphere(obj);
    default:
        if (in(tool, 116, 120))
            return obj_is_polyhedron(obj) && !obj_is_prism(obj) && !obj_is_pyramid(obj);
        return in(tool, 124, 125) && obj_is_net(obj);
    }
}

// A result is shown by its label: the replay clicks where the label lies.
bool label_click(FigObject* result, StepRecord* out)
{
    // The output is written only on success, so a caller's record survives a failure.
    FigObject* label = nullptr;
    Vec2 at{};
    if (!obj_number_label(result, &label) || !obj_get_text_position(label, &at))
        return false;
    *out = click_at(at);
    return true;
}

// ---- Recipes that build their inputs directly -------------------------------------------------

// A text zone or note: its corner (raised by its height, as the tool is
// dragged from the top-left), then the drag by its size.
bool text_box_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    Vec2 at{};
    double w = 0, h = 0;
    if (!obj_get_text_position(obj, &at) || !obj_get_text_box_size(obj, &w, &h))
        return false;
    // The position is the lower left corner and y grows upwards. A box at (1, 2) of size 3 by 2
    // gives a click at (1, 4), then a drag of (3, -2) that ends at (4, 2).
    out->push_back(click_at(Vec2{at.x, at.y + h}));
    out->push_back(displaced(w, -h));
    return true;
}

// A container or table: its corner, then the drag by its size; a
// container attached to a shape is drawn from that shape.
bool frame_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    Vec2 at{};
    double w = 0, h = 0;
    const bool read = is_container(obj) ? obj_get_container_position(obj, &at) && obj_get_container_size(obj, &w, &h)
                                        : obj_get_cellarray_position(obj, &at) && obj_get_cellarray_size(obj, &w, &h);
    if (!read)
        return false;
    // Here the position is already the top left corner, so nothing is added to y. Only a container
    // can have a holder; a table starts from its corner.
    FigObject* holder = is_container(obj) ? parent(obj, 0) : nullptr;
    out->push_back(holder ? click_on(holder) : click_at(at));
    out->push_back(displaced(w, -h));
    return true;
}

bool question_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    Vec2 at{};
    double w = 0, h = 0;
    if (!obj_get_mcq_position(obj, &at) || !obj_get_mcq_size(obj, &w, &h))
        return false;
    // The click goes to the middle of the box, whose position is its top left corner: at (2, 5)
    // with size 4 by 2 it lands on (4, 4).
    out->push_back(click_at(Vec2{at.x + w / 2, at.y - h / 2}));
    return true;
}

// A number typed as a value: a fraction replays its numerator's number
// with the denominator's beside it.
bool value_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    StepRecord r{};
    if (!obj_is_fraction(obj)) {
        if (!seq_number_input(&r, obj))
            return false;
        r.id = obj->details->text_number;
        out->push_back(r);
        return true;
    }
    FigObject* top = nullptr;
    FigObject* bottom = nullptr;
    // Both parts must be labels of numbers; a fraction with anything else above or below has no
    // typed form and gives no recipe.
    if (!obj_label_number(obj_get_fraction_numerator(obj), &top) ||
        !obj_label_number(obj_get_fraction_denominator(obj), &bottom))
        return false;
    StepRecord den{};
    if (!seq_number_input(&r, top) || !seq_number_input(&den, bottom)) {
        seq_step_record_free(&r);
        return false;
    }
    // The fraction becomes one record: for 3 over 4 the number fields hold the 3 and the den
    // fields the 4. Object and id are set after the numerator was read so that the record names
    // the fraction, not its numerator.
    r.fraction = 1;
    r.object = obj;
    r.id = obj->details->text_number;
    r.den_value = den.number_value;
    r.den_type = den.number_type;
    out->push_back(r);
    return true;
}

// The counter of the author's changes: the object it counts, then where
// its label lies.
bool counter_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    const ReferenceEntry* refs = obj_references(obj);
    StepRecord label{};
    // The label is located before anything is added, as the second click depends on it.
    if (obj_reference_count(obj) < 1 || !refs[0].target || !label_click(obj, &label))
        return false;
    out->push_back(click_on(refs[0].target));
    out->push_back(label);
    return true;
}

bool line_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    Vec2 direction{};
    if (!parent(obj, 0) || !obj_get_line_direction(obj, &direction))
        return false;
    out->push_back(click_on(obj->parents[0]));
    // The drag is the direction vector itself, starting at the point just clicked; the modifier
    // stops the tool from snapping its end and so changing the direction.
    out->push_back(displaced(direction.x, direction.y, kPlacedModifier));
    return true;
}

bool radius_circle_inputs(FigObject* obj, std::vector<StepRecord>* out)
{
    Vec2 centre{};
    double radius = 0;
    if (!parent(obj, 0) || !obj_get_circle_center_radius(obj, &centre, &radius))
        return false;
    out->push_back(click_on(obj->parents[0]));
    // Any vector of the right length would give the circle, so the radius is laid along x: radius
    // 3 gives a drag of (3, 0).
    out->push_back(displaced(radius, 0, kPlacedModifier));
    return true;
}

// The pending click that picked an object of the system (an axis or a
// grid, as the test allows), or null.
FigObject* pending_pick_in_system(const SequenceState* s, FigObject* system, FigObject* made, bool axes_too)
{
    for (int32_t i = 0; system && i < s->pending_count; ++i) {
        FigObject* picked = s->pending[i].object;
        // An axis or grid counts as part of the system when the system is its first parent. The
        // object being captured is skipped, as it belongs to the same system and would otherwise
        // replay as a click on itself.
        if (s->pending[i].type != kClick || !picked || picked == made || parent(picked, 0) != system)
            continue;
        if (is_grid(picked) || (axes_too && obj_is_axis(picked)))
            return picked;
    }
    return nullptr;
}

bool grid_inputs(const SequenceState* s, FigObject* obj, std::vector<StepRecord>* out)
{
    FigObject* system = obj_get_coordsystem(parent(obj, 0));
    // Three ways in order of preference: a system defined by three points is replayed by clicking
    // them, an axis or grid the author picked is clicked again, and otherwise the grid is drawn as
    // a rectangle. Without a system the first two drop out.
    if (system && system->parent_count == 3 && all_points(system)) {
        for (int32_t i = 0; i < 3; ++i) {
            out->push_back(click_on(system->parents[i]));
            out->back().modifiers = kPlacedModifier;
        }
        return true;
    }
    if (FigObject* picked = pending_pick_in_system(s, system, obj, true)) {
        out->push_back(click_on(picked));
        return true;
    }
    Vec2 at{};
    double w = 0, h = 0;
    if (!obj_get_grid_position(obj, &at) || !obj_get_grid_size(obj, &w, &h))
        return false;
    out->push_back(click_at(at));
    out->push_back(displaced(w, -h));
    return true;
}

// Where the system's first axis, from its origin, leaves the box of its
// grid's corners (enlarged by the tolerance so that an end on the frame
// counts).
bool axis_exit(FigObject* system, const Vec2& origin, Vec2* out)
{
    FigObject* grid = obj_find_grid(system);
    Vec2 corners[4];
    Vec2 first{}, second{};
    if (!grid || !obj_get_grid_corners(grid, corners) || !obj_get_coordsystem_axes(system, &first, &second))
        return false;
    Vec2 low = corners[0], high = corners[0];
    for (const Vec2& c : corners) {
        low = Vec2{std::fmin(low.x, c.x), std::fmin(low.y, c.y)};
        high = Vec2{std::fmax(high.x, c.x), std::fmax(high.y, c.y)};
    }
    // Written as negated comparisons so that a coordinate that is not a number is refused along
    // with an empty box.
    if (!(high.x > low.x) || !(high.y > low.y))
        return false;
    low = Vec2{low.x - GEO_EPSILON, low.y - GEO_EPSILON};
    high = Vec2{high.x + GEO_EPSILON, high.y + GEO_EPSILON};
    const Vec2 ahead{origin.x + first.x, origin.y + first.y};
    GeoCrossings clip{};
    // The ray runs from the origin through the tip of the first axis, and its last crossing is
    // taken as the exit. In a box from (0, 0) to (10, 6), origin (2, 3) and axis (1, 0) give about
    // (10, 3).
    if (geo_clip_line_to_rect(GEO_RAY, &origin, &low, &ahead, &high, &clip) != 1 || clip.count < 1)
        return false;
    *out = clip.points[clip.count - 1];
    // An exit equal to the origin would make a drag of no length, which has no direction.
    return out->x != origin.x || out->y != origin.y;
}

bool axis_inputs(const SequenceState* s, FigObject* obj, std::vector<StepRecord>* out)
{
    FigObject* system = obj_get_coordsystem(parent(obj, 0));
    // Only a picked grid counts here, not another axis. Without one the axis is replayed as a drag
    // from the origin point to the edge of the grid, so the origin must be a point that can be
    // clicked.
    if (FigObject* picked = pending_pick_in_system(s, system, obj, false)) {
        out->push_back(click_on(picked));
        return true;
    }
    FigObject* origin_point = parent(system, 0);
    Vec2 origin{}, exit{};
    if (!obj_is_point(origin_point) || !obj_get_coordsystem_origin(system, &origin) ||
        !axis_exit(system, origin, &exit))
        return false;
    out->push_back(click_on(origin_point));
    out->push_back(displaced(exit.x - origin.x, exit.y - origin.y));
    return true;
}

// The number a radius or a parent comes from, clicked with the free number
// the author entered it through when a pending input says so.
void take_number_source(Figure* fig, FigObject* number, StepRecord* click)
{
    if (!obj_number_value(number))
        return;
    const int32_t at = seq_pending_index(fig, number);
    if (at < 0)
        return;
    StepRecord& pending = fig->sequence->pending[at];
    if (obj_is_free_number(pending.object))
        click->id_aux = pending.object->details->text_number;
    // The entry is used up: with its pointers cleared it names no object for the parents that
    // follow. Its type and modifiers stay, as take_modifiers still reads them.
    pending.object = nullptr;
    pending.companion = nullptr;
}

// The end of an arc's turn: the angles from the pencil to its two ends
// decide whether it turned one way, the other, or both.
void arc_turn(FigObject* circle, bool placed, double a1, double a2, std::vector<StepRecord>* out)
{
    // An end on the pencil itself measures 0 rather than a whole turn: it
    // is at the pencil from either side, never a turn of nearly 2 pi.
    if (a1 < kNearTurn)
        a1 += kTwoPi;
    if (a2 > kTwoPi - kNearTurn)
        a2 -= kTwoPi;
    // After the shifts above, a first end at the pencil measures about 2 pi and a second end there
    // about 0, so the two tests compare with different values.
    const bool first_at_pencil = std::fabs(a1 - kTwoPi) <= kNearTurn;
    const bool second_at_pencil = std::fabs(a2) <= kNearTurn;
    if (first_at_pencil && second_at_pencil) {
        if (placed)
            out->push_back(turn(kClick, kLeastTurn));
        else
            out->push_back(click_on(parent(circle, 1)));
    } else if (first_at_pencil) {
        // The arc starts at the pencil and turns forward. With a1 = 0 and a2 = pi/2 the single
        // turn is pi/2.
        out->push_back(turn(kClick, a2));
    } else if (second_at_pencil) {
        // The arc ends at the pencil, so the turn runs backwards. With a1 = 3pi/2 and a2 = 0 it is
        // -pi/2.
        out->push_back(turn(kClick, a1 - kTwoPi));
    } else {
        // The pencil lies inside the arc: turn to the nearer end without drawing it closed, then
        // sweep across to the other. With a1 = 3pi/2 and a2 = pi/4, back is -pi/2, so the move is
        // pi/4 and the click -3pi/4, the whole width of the arc.
        const double back = a1 - kTwoPi;
        const double first = std::fabs(a2) < std::fabs(back) ? a2 : back;
        const double second = first == a2 ? back : a2;
        out->push_back(turn(kMove, first));
        out->push_back(turn(kClick, second - first));
    }
}

// The virtual compass: the radius source, the needle on the centre, the
// pencil, then the turn that draws the circle or arc.
bool compass_inputs(Figure* fig, FigObject* obj, std::vector<StepRecord>* out)
{
    FigObject* arc = obj_is_arc(obj) ? obj : nullptr;
    // An arc hangs on three points: its two ends at 0 and 2 and the pencil at 1. The circle is
    // reached as the first parent of the first end.
    FigObject* circle = arc ? parent(parent(arc, 0), 0) : obj;
    if (!obj_is_circle(circle) || obj_is_arc(circle) || (arc && arc->parent_count < 3))
        return false;
    const int32_t subtype = obj_circle_build_subtype(circle);
    // A circle whose radius comes from a segment or number has that source as parent 0 and its
    // centre as parent 1; other circles have the centre as parent 0.
    const bool from_source = circle->parent_count >= 2 && (subtype == SUB_COMPASS_SEGMENT || subtype == SUB_COMPASS_NUMBER);
    // Placed means that the pencil is set by a distance rather than by clicking a point of the
    // circle.
    const bool placed = from_source || tool_is(circle, TT_RADIUS_CIRCLE);
    Vec2 centre{}, pencil{};
    double radius = 0;
    if (!obj_get_circle_center_radius(circle, &centre, &radius))
        return false;
    if (from_source) {
        out->push_back(click_on(circle->parents[0]));
        take_number_source(fig, circle->parents[0], &out->back());
    }
    FigObject* needle = parent(circle, from_source ? 1 : 0);
    if (!needle)
        return false;
    out->push_back(click_on(needle));
    if (placed && !arc)
        out->push_back(displaced(radius, 0));
    else if (placed && obj_get_point(arc->parents[1], &pencil))
        out->push_back(displaced(pencil.x - centre.x, pencil.y - centre.y));
    else if (!placed && parent(circle, 1))
        out->push_back(click_on(circle->parents[1]));
    else
        return false;
    if (!arc) {
        out->push_back(turn(kClick, kTwoPi));
        return true;
    }
    Vec2 from{}, to{};
    double a1 = 0, a2 = 0;
    // The pencil is read again because the branch above reads it only for a placed arc. Both
    // angles are measured at the centre from the pencil, and a negative answer means the angle
    // could not be found.
    if (!obj_get_point(arc->parents[1], &pencil) || !obj_get_point(arc->parents[0], &from) ||
        !obj_get_point(arc->parents[2], &to) || geo_oriented_angle(&pencil, &a1, &centre, &from) < 0 ||
        geo_oriented_angle(&pencil, &a2, &centre, &to) < 0)
        return false;
    arc_turn(circle, placed, a1, a2, out);
    return true;
}

// ---- Recipes that list the parents to click ---------------------------------------------------

enum RecipeShape { RECIPE_NONE, RECIPE_DIRECT, RECIPE_LISTED };

// In a list, an index of 0 or more names a parent and -1 names the object itself.
RecipeShape listed(std::vector<int32_t>* order, std::vector<int32_t> chosen)
{
    *order = std::move(chosen);
    return RECIPE_LISTED;
}

RecipeShape direct(bool built)
{
    // A recipe that fails may have added some records already; RECIPE_NONE makes the caller free
    // them.
    return built ? RECIPE_DIRECT : RECIPE_NONE;
}

// The intersection tools: a click that made the point where two objects
// cross, or a click on each of them.
RecipeShape intersection_order(Figure* fig, FigObject* obj, int32_t tool, std::vector<int32_t>* order)
{
    StepRecord match{};
    seq_find_pending_match(fig, &match, tool);
    // A pending match takes up one input that is not a click on the figure. Three pending inputs
    // with a match leave two clicks, so each parent is clicked; two leave one, so the point itself
    // is clicked.
    const int32_t clicks = fig->sequence->pending_count - (match.type != 0 ? 1 : 0);
    if (clicks == 1)
        return listed(order, {-1});
    if (clicks == 2)
        return listed(order, every_parent(obj));
    return RECIPE_NONE;
}

RecipeShape transform_order(bool picked_first, FigObject* obj, int32_t tool, std::vector<int32_t>* order)
{
    // The order follows how the author picked: parent 0 goes first when picked_first is set, and
    // otherwise after parent 1, or last of three for tool 71. With two parents tool 71 has one
    // fixed order.
    if (tool == 71) {
        if (obj->parent_count == 2)
            return listed(order, {1, 0});
        if (obj->parent_count == 3)
            return listed(order, picked_first ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{1, 2, 0});
        return RECIPE_NONE;
    }
    if (tool == 72 || tool == 73)
        return listed(order, picked_first ? std::vector<int32_t>{0, 1, 2} : std::vector<int32_t>{1, 0, 2});
    return listed(order, picked_first ? std::vector<int32_t>{0, 1} : std::vector<int32_t>{1, 0});
}

RecipeShape recipe_for(Figure* fig, FigObject* obj, int32_t tool, std::vector<StepRecord>* built,
                       std::vector<int32_t>* order)
{
    SequenceState* s = fig->sequence;
    switch (tool) {
    case TOOL_CMD_TEXT: {
        char* content = nullptr;
        // A label of an expression is the expression tool's, which replays none.
        FigObject* expression = nullptr;
        // The content goes into the record's text, which free_built releases once the inputs are
        // appended.
        if (obj_label_expression(obj, &expression) || !obj_get_text_content(obj, &content))
            return RECIPE_NONE;
        StepRecord typed = click_on(obj);
        typed.type = kText;
        typed.text_def = content;
        built->push_back(typed);
        return RECIPE_DIRECT;
    }
    case TOOL_CMD_FREE_NUMBER:
    case TOOL_CMD_FREE_FRACTION: return direct(value_inputs(obj, built));
    case 38: return listed(order, {-1});
    case 41:
    case 42: return intersection_order(fig, obj, tool, order);
    case 44:
    case 45:
        if (tool_is(obj, TT_LINE_BY_DIRECTION))
            return direct(line_inputs(obj, built));
        return listed(order, {0, 1});
    case 55:
        if (tool_is(obj, TT_RADIUS_CIRCLE))
            return direct(radius_circle_inputs(obj, built));
        return listed(order, {0, 1});
    case 62:
        if (!all_points(obj))
            return RECIPE_NONE;
        // The last vertex is clicked a second time after all of them: three points give 0, 1, 2,
        // 2.
        order->clear();
        *order = every_parent(obj);
        order->push_back(obj->parent_count - 1);
        return RECIPE_LISTED;
    case 69:
    case 70:
    case 71:
    case 72:
    case 73: return transform_order(s->pick_order != 0, obj, tool, order);
    case 75: {
        // Parent 1 is left out, and parent 2 is clicked before parent 0; the parents from 3 on
        // follow in order.
        std::vector<int32_t> graph = {2, 0};
        for (int32_t i = 3; i < obj->parent_count; ++i)
            graph.push_back(i);
        return listed(order, graph);
    }
    case 87: {
        // Parent 0 moves to the end: four parents give 1, 2, 3, 0.
        std::vector<int32_t> counter = every_parent(obj, 1);
        counter.push_back(0);
        return listed(order, counter);
    }
    case 103: return direct(counter_inputs(obj, built));
    case 112: return direct(question_inputs(obj, built));
    case 114:
    case 115:
    case 121:
    case 122:
    case 123: return listed(order, {0});
    case 126:
    case 129: return direct(frame_inputs(obj, built));
    case TOOL_CMD_TEXT_ZONE:
    case TOOL_CMD_TEXT_NOTE: return direct(text_box_inputs(obj, built));
    case TOOL_CMD_GRID: return direct(grid_inputs(s, obj, built));
    case TOOL_CMD_AXIS: return direct(axis_inputs(s, obj, built));
    // Parent 0 is not among the clicks; they start with parent 1.
    case TOOL_CMD_MACRO_INSTANTIATION: return listed(order, every_parent(obj, 1));
    case TOOL_CMD_VIRTUAL_COMPASS: return direct(compass_inputs(fig, obj, built));
    case TOOL_CMD_VIRTUAL_PROTRACTOR: return listed(order, {1, 0, 2});
    default: {
        // An object without parents is clicked itself. For tools 88 to 102 except 90 the added -1
        // keeps a place at the end, which seq_capture_object_inputs overwrites with the position
        // of the result's label.
        std::vector<int32_t> all = every_parent(obj);
        if (all.empty() || (in(tool, 88, 102) && tool != 90))
            all.push_back(-1);
        return listed(order, all);
    }
    }
}

// The listed parents as clicks; an index past the parents ends the list. A
// number clicked keeps the free number the author entered it through.
std::vector<StepRecord> parent_clicks(Figure* fig, FigObject* obj, const std::vector<int32_t>& order)
{
    std::vector<StepRecord> out;
    for (int32_t index : order) {
        // Stopping here lets one list serve objects with fewer parents: 0, 1, 2 gives two clicks
        // when there are two.
        if (index < -1 || index >= obj->parent_count)
            break;
        FigObject* target = index == -1 ? obj : obj->parents[index];
        out.push_back(click_on(target));
        if (index >= 0)
            take_number_source(fig, target, &out.back());
    }
    return out;
}

// Modifier bits carry over from the pending inputs the recipe replaces,
// position by position from the end; a listed click takes them only from a
// click.
void take_modifiers(const SequenceState* s, std::vector<StepRecord>* built, bool clicks_only)
{
    const int32_t n = int32_t(built->size());
    // Lists are aligned at their ends. With five pending inputs and two built ones, built 0 takes
    // from pending 3 and built 1 from pending 4. With fewer pending inputs than built ones the
    // positions do not correspond, so nothing is taken.
    if (s->pending_count < n)
        return;
    for (int32_t i = 0; i < n; ++i) {
        const StepRecord& old = s->pending[s->pending_count - n + i];
        // Bits are added, not replaced, so a modifier the recipe set itself stays.
        if (!clicks_only || old.type == kClick)
            (*built)[size_t(i)].modifiers |= old.modifiers;
    }
}

void free_built(std::vector<StepRecord>* built)
{
    for (StepRecord& r : *built)
        seq_step_record_free(&r);
    built->clear();
}

}  // namespace

// Tools with a test of their own are settled in the switch and the rest by number range; a tool in
// neither accepts nothing. A new tool therefore needs an entry here before its objects can be
// captured.
bool seq_tool_accepts(int32_t tool, FigObject* obj)
{
    if (!obj)
        return false;
    switch (tool) {
    case TOOL_CMD_TEXT: return obj_is_text(obj);
    case TOOL_CMD_FREE_NUMBER: return obj_is_fraction(obj) || obj_kind_has(obj, TRAIT_NUMBER_COPY);
    case TOOL_CMD_FREE_FRACTION: return obj_is_fraction(obj);
    case TOOL_CMD_FREE_TIMER: return obj_is_timer_number(obj);
    case 38: return obj_is_point(obj);
    case 39: return obj_is_point_on(obj);
    case 40: return obj_is_point_in(obj);
    case 41:
    case 42: return tool_is(obj, TT_INTERSECTION_POINT);
    case 43:
    // A free point is refused, as these tools make points that are built on other objects.
    case 57: return obj_is_point(obj) && obj_kind_has(obj, TRAIT_BUILT);
    case 46:
    case TOOL_CMD_VIRTUAL_RULER: return is_segment(obj);
    case 47:
    case 48: return obj_is_vector(obj);
    case 58: return obj_is_arc(obj);
    case 59: return obj_is_circle_sector(obj);
    case 74: return obj_is_locus(obj);
    case TOOL_CMD_GRAPH: return obj_is_graph(obj);
    case 81:
    case TOOL_CMD_VIRTUAL_PROTRACTOR: return obj_is_anglemark(obj);
    case 103: return obj_is_symbolic_number(obj);
    case 111: return is_slider(obj);
    case 112: return obj_is_mcq(obj) || obj_is_mcq_group(obj);
    case 113: return obj_is_trace(obj);
    case 126: return is_container(obj);
    case TOOL_CMD_TEXT_ZONE: return obj_is_text_zone(obj);
    case TOOL_CMD_TEXT_NOTE: return obj_is_text_note(obj);
    case 129: return obj_is_cellarray(obj);
    case 130: return obj_is_dataview(obj);
    case TOOL_CMD_GRID: return is_grid(obj);
    case TOOL_CMD_AXIS: return obj_is_axis(obj);
    case TOOL_CMD_MACRO_INSTANTIATION: return obj_is_macro_instance(obj);
    case TOOL_CMD_VIRTUAL_COMPASS: return obj_is_circle(obj) || is_container(obj);
    default: break;
    }
    if (in(tool, 44, 45) || in(tool, 49, 52) || tool == TOOL_CMD_VIRTUAL_SET_SQUARE)
        return obj_is_line(obj);
    if (in(tool, 53, 56))
        return obj_is_circle(obj);
    if (in(tool, 60, 68))
        return obj_is_polygon(obj);
    if (in(tool, 69, 73))
        return obj_kind_has(obj, TRAIT_BUILT);
    if (in(tool, 76, 79))
        return obj_is_conic(obj);
    if (tool == 80 || in(tool, 82, 102))
        return obj_is_built_number(obj);
    if (in(tool, 114, 125))
        return is_solid(tool, obj);
    return false;
}

int seq_capture_object_inputs(Figure* fig, FigObject* obj, int32_t tool)
{
    if (!fig || !fig->sequence || !obj)
        return 0;
    SequenceState* s = fig->sequence;
    std::vector<StepRecord> built;
    std::vector<int32_t> order;
    const RecipeShape shape = recipe_for(fig, obj, tool, &built, &order);
    if (shape == RECIPE_LISTED) {
        built = parent_clicks(fig, obj, order);
        // The last click is the place kept for the result. If its label cannot be located, the
        // whole recipe is given up rather than replayed without its final click.
        if (in(tool, 88, 102) && tool != 90 && !built.empty() && !label_click(obj, &built.back()))
            built.clear();
    }
    if (shape == RECIPE_NONE || built.empty()) {
        free_built(&built);
        return 0;
    }
    // Must come before the reset, which replaces the inputs the modifiers are read from.
    take_modifiers(s, &built, shape == RECIPE_LISTED);
    seq_reset_pending(fig, 1, tool, 0);
    int appended = 1;
    // After the first failed append the rest are skipped, so the list has no gap in the middle,
    // and the answer is 0.
    for (const StepRecord& r : built)
        appended = appended && seq_append_input(&s->pending, &s->pending_count, &r);
    // The texts a recipe wrote were its own copies.
    free_built(&built);
    return appended;
}

int seq_capture_construction(Figure* fig, const char* area_text)
{
    if (!fig || !fig->sequence || !area_text)
        return 0;
    SequenceState* s = fig->sequence;
    // An override wins over the release tool, and that over the current tool; 0 means not set.
    const int32_t tool = s->tool_override ? s->tool_override
                         : s->release_tool ? s->release_tool
                                           : fig->current_tool;
    // A stage the replay could not read back is no stage at all.
    if (!seq_parse_stage_text(fig, area_text))
        return 0;
    // These tools need no object: the pending inputs stand as they are.
    if (tool == TOOL_CMD_POINTER || in(tool, 17, 26))
        return 1;
    if (tool == TOOL_CMD_CALCULATOR) {
        // The variables a calculation took belong to the stage that took them.
        seq_clear_calc_points(fig);
        return 1;
    }
    if (in(tool, TOOL_CMD_TEXT, TOOL_CMD_EXPRESSION)) {
        FigObject* text = s->text_target ? s->text_target : s->text_object;
        int taken = 0;
        // A deletion wins over any text noted for the stage: the pending inputs give way to a
        // single destroy input with the deleted object's number.
        if (s->deleted_id > 0) {
            StepRecord gone{};
            gone.type = kDestroy;
            gone.id = s->deleted_id;
            seq_clear_pending(fig);
            taken = seq_append_input(&s->pending, &s->pending_count, &gone);
        } else if (text && seq_tool_accepts(tool, text)) {
            taken = seq_capture_object_inputs(fig, text, tool);
        }
        // Cleared whether or not the capture worked, so that the next stage does not pick up this
        // one's text or deletion.
        s->text_object = nullptr;
        s->text_target = nullptr;
        s->deleted_id = 0;
        return taken;
    }
    const ToolActivationRow* row = tool_activation_row(tool);
    if (row && row->engine_tool != 0) {
        // Nothing new was built, so no object can give a recipe; the pending inputs left after the
        // reset are the stage, and none left means no stage.
        if (ptr_array_count(s->new_objects) == 0) {
            seq_reset_pending(fig, 1, tool, 1);
            return s->pending_count > 0 ? 1 : 0;
        }
        int taken = 0;
        // Stops at the first new object that the tool accepts and whose recipe works. The list is
        // then emptied by its count, since its objects belong to this stage.
        for (int32_t i = 0; i < s->new_objects->count && !taken; ++i) {
            FigObject* obj = static_cast<FigObject*>(s->new_objects->items[i]);
            taken = seq_tool_accepts(tool, obj) && seq_capture_object_inputs(fig, obj, tool);
        }
        s->new_objects->count = 0;
        return taken;
    }
    // Tools without a construction engine: the object the area text
    // numbers last stands for the modification, as the replay will see it.
    std::vector<FigObject*> live(static_cast<size_t>(seq_parsed_count(fig)), nullptr);
    for (FigObject* o = fig->objects ? fig->objects->first : nullptr; o; o = o->next)
        if (o->details->text_number > 0 && static_cast<size_t>(o->details->text_number) <= live.size())
            live[static_cast<size_t>(o->details->text_number - 1)] = o;
    // Goes from the highest number down: with four objects it tries 4, then 3, and so on, until
    // one is accepted and captured. Numbers with no live object are passed over.
    for (int32_t n = static_cast<int32_t>(live.size()); n >= 1; --n) {
        FigObject* obj = live[static_cast<size_t>(n - 1)];
        if (obj && seq_tool_accepts(tool, obj) && seq_capture_object_inputs(fig, obj, tool))
            return 1;
    }
    return 0;
}
