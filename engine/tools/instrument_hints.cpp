/*
 * Works out where a virtual compass, ruler, protractor or set square is to be drawn and which hint
 * text goes with it. fig_tool_instrument_hint picks the function by the figure's current tool;
 * that function checks the record's engine tool and then branches on how many inputs are picked,
 * reading the candidate, previews or pointer as the stage needs. Results leave through HintOut,
 * which blanks them first. A return of 1 covers both a filled hint and a stage with nothing to
 * draw, while 0 means that the tool does not apply or its state does not fit.
 */
#include "tools/instrument_hints.h"

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "tools/tool_family_table.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

// Engine tool numbers, compared with the record's engine_tool. The figure's current_tool is
// matched against the TOOL_CMD values instead.
enum : int32_t {
    COMPASS_TOOL = 85,
    RULER_TOOL = 86,
    PROTRACTOR_TOOL = 87,
    SET_SQUARE_TOOL = 88,
};

// Half a unit: how far apart a compass is shown before it has a radius.
constexpr double kClosedCompassSpread = 0.5;

// The outputs of one computation, cleared on entry.
struct HintOut {
    char** key;
    int32_t* count;
    Vec2* points;

    bool ready() const { return key && count && points; }
    // Runs before ready() is asked, so each output is tested for null by itself. The old key is
    // overwritten, not freed: a caller that reuses the variable must release its earlier key
    // first.
    void clear() const
    {
        if (key)
            *key = nullptr;
        if (count)
            *count = 0;
        // The caller's array must hold INSTR_MAX_POINTS entries, since all of them are zeroed
        // whatever the hint needs.
        for (int32_t i = 0; points && i < INSTR_MAX_POINTS; ++i)
            points[i] = Vec2{};
    }
    // 1 with the points and the key; a key that cannot be copied shows
    // nothing.
    int show(const char* text, std::initializer_list<Vec2> shown) const
    {
        *key = str_dup(text);
        if (!*key)
            return 1;
        // The list is not checked against INSTR_MAX_POINTS; the longest one passed here has three
        // points.
        int32_t n = 0;
        for (const Vec2& p : shown)
            points[n++] = p;
        *count = n;
        return 1;
    }
    // Counts as success with the outputs left blank, so it relies on clear() having run already.
    int nothing() const { return 1; }
    int fail() const
    {
        clear();
        return 0;
    }
};

// Succeeds only for a defined point, so callers can pass a null candidate or an input that has
// become undefined.
bool point_of(FigObject* obj, Vec2* out)
{
    return obj && obj_is_point(obj) && obj_is_defined(obj) && obj_get_point(obj, out);
}

Vec2 pointer_of(const ToolRecord* r)
{
    return Vec2{r->pointer_x, r->pointer_y};
}

Vec2 plus(Vec2 a, Vec2 b)
{
    return Vec2{a.x + b.x, a.y + b.y};
}

// The length a radius object carries: a number's value, a segment's
// length; false for anything else.
bool radius_length(FigObject* obj, double* length)
{
    // A number without a finite value is refused, as it would put the second compass point nowhere
    // drawable.
    if (obj_is_number(obj)) {
        NumberValue value = {};
        if (!obj_get_number_value(obj, &value) || !std::isfinite(value.value))
            return false;
        *length = value.value;
        return true;
    }
    Vec2 a = {}, b = {};
    if (!obj_is_segment_shaped(obj) || !obj_get_line_points(obj, &a, &b))
        return false;
    *length = std::hypot(b.x - a.x, b.y - a.y);
    return true;
}

FigObject* first_defined_circle(const ToolRecord* r)
{
    for (int32_t i = 0; i < r->previews.count; ++i) {
        FigObject* obj = r->previews.items[i];
        if (obj_is_circle(obj) && obj_is_defined(obj))
            return obj;
    }
    return nullptr;
}

// One input is picked. If it is a point, the compass spans from it to the candidate, or stays
// closed on it without one. If it is a radius object, the span is horizontal from the candidate or
// pointer: length 3 at (1, 2) gives (1, 2) and (4, 2).
int compass_opening(const HintOut& out, ToolRecord* r)
{
    Vec2 first = {}, c = {};
    FigObject* input = r->inputs.items[0];
    const bool has_candidate = point_of(r->candidate, &c);
    if (obj_is_point(input)) {
        if (!point_of(input, &first))
            return out.nothing();
        return out.show("virtual_compass_pick_circle", {first, has_candidate ? c : first});
    }
    double length = 0.0;
    if (!radius_length(input, &length))
        return out.nothing();
    const Vec2 at = has_candidate ? c : pointer_of(r);
    return out.show("virtual_compass_pick_circle", {at, plus(at, {length, 0.0})});
}

// The circle comes from the previews, so they must be built before the hint is asked for. Without
// a candidate nothing is drawn; with a candidate but no defined circle the hint fails.
int compass_sweeping(const HintOut& out, ToolRecord* r)
{
    if (!r->candidate)
        return out.nothing();
    FigObject* circle = first_defined_circle(r);
    Vec2 centre = {};
    double radius = 0.0;
    if (!circle || !obj_get_circle_center_radius(circle, &centre, &radius))
        return out.fail();
    // With spacing on and exactly two inputs the aim is the centre itself, so the pointer does not
    // swing the compass.
    const Vec2 toward = r->compass.spacing && r->inputs.count == 2 ? centre : pointer_of(r);
    Vec2 on = {};
    double angle = 0.0;
    // When the projection gives no point, the second point is put straight to the right: centre
    // (2, 1) and radius 3 give (5, 1).
    if (geo_project_point_on_circle(&centre, &toward, &on, &angle, nullptr, radius) != 1)
        on = Vec2{centre.x + radius, centre.y};
    return out.show("virtual_compass_pick_circle", {centre, on});
}

// The line's first point and unit direction.
bool line_frame(FigObject* line, Vec2* p, Vec2* d)
{
    return line && obj_has_line(line) && obj_get_line_point_and_direction(line, p, d);
}

// Gives the foot of the perpendicular from the given position and a second point one direction
// vector further, which shows how the square is turned. For the x axis with direction (1, 0) and
// the position (3, 4) these are (3, 0) and (4, 0).
int set_square_at(const HintOut& out, FigObject* line, Vec2 from, const char* key)
{
    Vec2 p = {}, d = {}, foot = {};
    if (!line_frame(line, &p, &d))
        return out.nothing();
    const Vec2 b = plus(p, d);
    if (!instr_perpendicular_foot(&p, &b, &from, &foot))
        return out.fail();
    return out.show(key, {foot, plus(foot, d)});
}

}  // namespace

int instr_compass_hint(ToolRecord* record, char** key, int32_t* count, Vec2* points)
{
    const HintOut out{key, count, points};
    out.clear();
    if (!record || !out.ready() || record->engine_tool != COMPASS_TOOL)
        return 0;
    const int32_t picked = record->inputs.count;
    if (picked == 1)
        return compass_opening(out, record);
    // Two to four inputs show the compass on its circle; beyond four there is nothing to draw.
    if (picked >= 2)
        return picked > 4 ? out.nothing() : compass_sweeping(out, record);
    FigObject* c = record->candidate;
    Vec2 at = {};
    if (obj_is_point(c))
        return point_of(c, &at) ? out.show("virtual_compass_pick_center", {at}) : out.nothing();
    // A number or segment that is only hovered shows a fixed small opening at the pointer; its
    // real length is used once it is picked.
    if (obj_is_number(c) || obj_is_segment_shaped(c)) {
        const Vec2 pointer = pointer_of(record);
        return out.show("virtual_compass_pick_circle", {pointer, plus(pointer, {kClosedCompassSpread, 0.0})});
    }
    return out.nothing();
}

// Takes the points first, unlike the other three hints, so the table in fig_tool_instrument_hint
// has to reorder the arguments.
int instr_ruler_hint(Vec2* points, ToolRecord* record, char** key, int32_t* count)
{
    const HintOut out{key, count, points};
    out.clear();
    if (!record || !out.ready() || record->engine_tool != RULER_TOOL)
        return 0;
    const int32_t picked = record->inputs.count;
    Vec2 start = {}, end = {}, way = {};
    if (picked == 0)
        return point_of(record->candidate, &start) ? out.show("virtual_ruler_pick_startpoint", {start})
                                                   : out.nothing();
    if (picked > 1)
        return out.fail();
    if (!point_of(record->inputs.items[0], &start))
        return out.nothing();
    // A candidate settles the matter: if it is not a defined point nothing is drawn, and the
    // direction preview below is not tried.
    if (record->candidate)
        return point_of(record->candidate, &end) ? out.show("virtual_ruler_pick_endpoint", {start, end})
                                                 : out.nothing();
    if (record->previews.count == 0)
        return out.nothing();
    FigObject* first = record->previews.items[0];
    // With no candidate the ruler follows the first preview, which must be a line by direction or
    // an axis; another kind of object there is a failure, not an empty hint.
    if (!tool_is(first, TT_LINE_BY_DIRECTION | TT_AXIS) || !obj_get_line_direction(first, &way))
        return out.fail();
    return out.show("virtual_ruler_pick_direction", {start, plus(start, way)});
}

int instr_protractor_hint(ToolRecord* record, char** key, int32_t* count, Vec2* points)
{
    const HintOut out{key, count, points};
    out.clear();
    if (!record || !out.ready() || record->engine_tool != PROTRACTOR_TOOL)
        return 0;
    const int32_t picked = record->inputs.count;
    if (picked > 2)
        return out.fail();
    Vec2 c = {}, x = {}, a = {}, along = {};
    // The candidate is the next point in every stage, so this test comes before the split by input
    // count.
    if (!point_of(record->candidate, &c))
        return out.nothing();
    if (picked == 0) {
        FigObject* support = record->candidate->parent_count > 0 ? record->candidate->parents[0] : nullptr;
        // A point on a line or polygon also yields a second point along its carrier, so the
        // protractor can be turned to it. The direction is read last, once the support is known to
        // suit; if any test fails, the point is shown alone.
        const bool directed = tool_is(record->candidate, TT_ON_CARRIER) &&
                              (obj_has_line(support) || obj_is_polygon(support)) &&
                              obj_get_point_on_direction(record->candidate, &along);
        if (directed)
            return out.show("virtual_protractor_pick_X_point", {c, plus(c, along)});
        return out.show("virtual_protractor_pick_X_point", {c});
    }
    if (!point_of(record->inputs.items[0], &x))
        return out.nothing();
    if (picked == 1)
        return out.show("virtual_protractor_pick_A_point", {x, c});
    if (!point_of(record->inputs.items[1], &a))
        return out.nothing();
    // The order is that of picking, with the candidate last.
    return out.show("virtual_protractor_pick_B_point", {x, a, c});
}

int instr_set_square_hint(ToolRecord* record, char** key, int32_t* count, Vec2* points)
{
    const HintOut out{key, count, points};
    out.clear();
    if (!record || !out.ready() || record->engine_tool != SET_SQUARE_TOOL)
        return 0;
    const int32_t picked = record->inputs.count;
    if (picked > 1)
        return out.fail();
    // Once the line is picked the square slides along it to the foot of the candidate point, and
    // the pointer is not used.
    if (picked == 1) {
        Vec2 q = {};
        if (!point_of(record->candidate, &q))
            return out.nothing();
        return set_square_at(out, record->inputs.items[0], q, "virtual_triangle_draft_pick_point");
    }
    // Before a pick everything hangs on the pointer, so without a valid one there is nothing to
    // draw.
    if (!record->pointer_valid)
        return out.nothing();
    const Vec2 pointer = pointer_of(record);
    // With no line to lie on, the square sits level at the pointer.
    if (!record->candidate)
        return out.show("virtual_triangle_draft_no_line", {pointer, plus(pointer, {1.0, 0.0})});
    return set_square_at(out, record->candidate, pointer, "virtual_triangle_draft_pick_line");
}

// Projects c on the endless line through a and b. For a = (0, 0), b = (4, 0), c = (1, 3) the
// squared length is 16, t is 4 / 16 = 0.25 and the foot is (1, 0). As t is not clamped, the foot
// may lie outside a and b.
int instr_perpendicular_foot(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* foot)
{
    if (!a || !b || !c || !foot)
        return 0;
    Vec2 fa = *a, fb = *b, fc = *c;
    // With a frame active the projection is done in frame coordinates and only the result is
    // converted back; mixing the two would give a wrong foot.
    const bool framed = geo_frame_active() != 0;
    if (framed && (geo_to_frame(a, &fa) != 1 || geo_to_frame(b, &fb) != 1 || geo_to_frame(c, &fc) != 1))
        return 0;
    const Vec2 ab = {fb.x - fa.x, fb.y - fa.y};
    const double squared = ab.x * ab.x + ab.y * ab.y;
    // Written as a negated test so that NaN is refused along with coinciding a and b, before the
    // division.
    if (!(squared > 0.0))
        return 0;
    const double t = (ab.x * (fc.x - fa.x) + ab.y * (fc.y - fa.y)) / squared;
    const Vec2 f = {fa.x + t * ab.x, fa.y + t * ab.y};
    if (!framed) {
        *foot = f;
        return 1;
    }
    return geo_from_frame(&f, foot) == 1 ? 1 : 0;
}

int fig_tool_instrument_hint(Figure* fig, char** key, int32_t* count, Vec2* points)
{
    typedef int (*Hint)(ToolRecord*, char**, int32_t*, Vec2*);
    static const struct {
        int32_t command;
        Hint hint;
    } kInstruments[] = {
        {TOOL_CMD_VIRTUAL_COMPASS, instr_compass_hint},
        {TOOL_CMD_VIRTUAL_RULER, [](ToolRecord* r, char** k, int32_t* n, Vec2* p) { return instr_ruler_hint(p, r, k, n); }},
        {TOOL_CMD_VIRTUAL_PROTRACTOR, instr_protractor_hint},
        {TOOL_CMD_VIRTUAL_SET_SQUARE, instr_set_square_hint},
    };
    // Blanked here as well, because no hint function runs when the figure is null or the current
    // tool is not an instrument.
    const HintOut out{key, count, points};
    out.clear();
    if (!fig)
        return 0;
    // The hint checks the record again, so a null record, or one belonging to another engine tool,
    // still ends in 0.
    for (const auto& row : kInstruments)
        if (row.command == fig->current_tool)
            return row.hint(fig->tool, key, count, points);
    return 0;
}
