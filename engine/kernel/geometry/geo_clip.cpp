// Clipping of circles and arcs to the visible part of the page.
#include <algorithm>
#include <cmath>

#include "kernel/geometry/geo_plane_util.h"
#include "kernel/geometry/geo_polygon.h"

using namespace geo_detail;
using namespace geo_vec;

namespace {

struct Crossing {
    Vec2 point;
    double angle;
    int code; // 1 enters, 2 leaves, 3 touches from inside, 4 from outside
};

// How the circle, run counterclockwise, passes the crossing p on a box edge:
// the sign of the tangent's component across the edge.
int crossing_code(int edge, const Vec2& p, const Vec2& c)
{
    switch (edge) {
    case 0: // bottom
        if (std::fabs(p.x - c.x) > GEO_EPSILON)
            return p.x >= c.x ? 1 : 2;
        return p.y < c.y ? 3 : 4;
    case 1: // right
        if (std::fabs(p.y - c.y) > GEO_EPSILON)
            return p.y >= c.y ? 1 : 2;
        return p.x > c.x ? 3 : 4;
    case 2: // top
        if (std::fabs(p.x - c.x) > GEO_EPSILON)
            return p.x >= c.x ? 2 : 1;
        return p.y > c.y ? 3 : 4;
    default: // left
        if (std::fabs(p.y - c.y) > GEO_EPSILON)
            return p.y >= c.y ? 2 : 1;
        return p.x < c.x ? 3 : 4;
    }
}

// Crossings of the circle with the segment a→b, in edge order, appended to
// list. The caller has suspended the frame.
void collect_edge_crossings(const Vec2& a, const Vec2& b, const Vec2& c, double r, int edge,
                            Crossing* list, int* n)
{
    Vec2 pts[2];
    double angles[2], ts[2];
    int found = geo_intersect_line_circle(&a, &b, GEO_SEGMENT, &c, r, &pts[0], &angles[0], &ts[0],
                                          &pts[1], &angles[1], &ts[1]);
    for (int i = 0; i < found; ++i) {
        list[*n] = Crossing{pts[i], angles[i], edge >= 0 ? crossing_code(edge, pts[i], c) : 0};
        ++*n;
    }
}

void append_entry(GeoCrossings* result, const Vec2& point, double angle)
{
    result->points[result->count] = point;
    result->params[result->count] = angle;
    ++result->count;
}

int clip_circle_to_box_world(const Vec2& c, GeoCrossings* result, double r, const Vec2& lo,
                             const Vec2& hi)
{
    if (c.x - r >= lo.x && c.x + r <= hi.x && c.y - r >= lo.y && c.y + r <= hi.y) {
        result->count = -1;
        return 1;
    }
    if (lo.x >= c.x + r || c.x - r >= hi.x || lo.y >= c.y + r || c.y - r >= hi.y)
        return 0;

    // Counterclockwise round the box: bottom, right, top, left.
    const Vec2 corners[5] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}, {lo.x, lo.y}};
    Crossing crossings[8];
    int n = 0;
    for (int edge = 0; edge < 4; ++edge)
        collect_edge_crossings(corners[edge], corners[edge + 1], c, r, edge, crossings, &n);

    // From the first entry, go once round the box taking an entry, then an
    // exit, and so on: each pair bounds one visible arc.
    int first = -1;
    for (int i = 0; i < n && first < 0; ++i)
        if (crossings[i].code == 1)
            first = i;
    int wanted = 1;
    for (int step = 0; first >= 0 && step < n; ++step) {
        const Crossing& x = crossings[(first + step) % n];
        if (x.code != wanted)
            continue;
        if (result->count >= 8) {
            result->count = 0;
            return -3;
        }
        append_entry(result, x.point, x.angle);
        wanted = wanted == 1 ? 2 : 1;
    }
    if (wanted == 2) {
        result->count = 0;
        return -4;
    }
    if (result->count > 0)
        return 1;
    for (int i = 0; i < n; ++i)
        if (crossings[i].code == 3) {
            result->count = -1;
            return 1;
        }
    return 0;
}

// The circle's bounding square and the corners of the box decide that no
// part of the circle can be visible.
bool circle_surely_misses_box(const Vec2& c, double r, const Vec2& lo, const Vec2& hi)
{
    if (c.x + r < lo.x || c.x - r > hi.x || c.y + r < lo.y || c.y - r > hi.y)
        return true;
    bool square_inside = c.x - r > lo.x && c.x + r < hi.x && c.y - r > lo.y && c.y + r < hi.y;
    bool spans_vertical_edge = c.y - r >= lo.y && c.y + r <= hi.y &&
                               ((lo.x >= c.x - r && lo.x <= c.x + r) ||
                                (hi.x >= c.x - r && hi.x <= c.x + r));
    bool spans_horizontal_edge = c.x - r >= lo.x && c.x + r <= hi.x &&
                                 ((lo.y >= c.y - r && lo.y <= c.y + r) ||
                                  (hi.y >= c.y - r && hi.y <= c.y + r));
    if (square_inside || spans_vertical_edge || spans_horizontal_edge)
        return false;
    const Vec2 corners[4] = {{lo.x, lo.y}, {hi.x, lo.y}, {hi.x, hi.y}, {lo.x, hi.y}};
    int negative = 0, positive = 0;
    for (const Vec2& corner : corners) {
        Vec2 d = sub(corner, c);
        double power = dot(d, d) - r * r;
        if (power == 0.0)
            return false;
        negative += power < 0.0;
        positive += power > 0.0;
    }
    if (negative == 4)
        return true; // the box lies inside the circle
    if (positive != 4)
        return false;
    int code = geo_quadrant_code(&c, &corners[0]);
    for (int i = 1; i < 4; ++i)
        if (geo_quadrant_code(&c, &corners[i]) != code)
            return false;
    return true;
}

// Above this axis length the frame coordinates of a page box are so small
// that the absolute tolerances of the crossings would swallow them.
const double kFrameConditioning = 1e7;

int clip_circle_in_frame(const Vec2& box_max, const Vec2& centre, const Vec2& box_min,
                         GeoCrossings* result, double radius)
{
    Vec2 quad[4] = {{box_min.x, box_max.y}, {box_min.x, box_min.y}, {box_max.x, box_min.y},
                    {box_max.x, box_max.y}};
    Vec2 c = centre;
    for (Vec2& v : quad)
        geo_to_frame_in_place(&v);
    geo_to_frame_in_place(&c);
    double lu = 0.0, lv = 0.0;
    geo_vector_length(&frame_stack_top->axis_u, &lu);
    geo_vector_length(&frame_stack_top->axis_v, &lv);
    double g = std::fmax(lu, lv);
    double k = g > kFrameConditioning ? g : 1.0;
    for (Vec2& v : quad)
        v = scale(v, k);
    c = scale(c, k);

    GeoCrossings local;
    local.count = 0;
    int r = 0;
    {
        GeoFrameSuspension suspended;
        r = geo_clip_circle_to_quad(quad, &c, &local, nullptr, radius * k);
    }
    // The scale was only for the computation: points go back to frame
    // coordinates before they return to the world.
    for (int i = 0; i < local.count; ++i) {
        local.points[i] = scale(local.points[i], 1.0 / k);
        geo_from_frame_in_place(&local.points[i]);
    }
    if (result)
        *result = local;
    return r;
}

} // namespace

int geo_clip_circle_to_box(const Vec2* centre, GeoCrossings* result, double radius,
                           const Vec2* box_min, const Vec2* box_max)
{
    if (result)
        result->count = 0;
    if (!centre || !result || !(radius > 0.0) || !box_min || !box_max)
        return -1;
    GeoFrameSuspension suspended;
    return clip_circle_to_box_world(*centre, result, radius, *box_min, *box_max);
}

int geo_clip_circle_to_rect(const Vec2* box_max, const Vec2* centre, const Vec2* box_min,
                            GeoCrossings* result, double radius)
{
    if (result)
        result->count = 0;
    if (!centre || !(radius > 0.0))
        return -1;
    if (!box_max || !box_min)
        return -2;
    if (geo_frame_active()) {
        if (geo_frame_is_degenerate())
            return -2;
        return clip_circle_in_frame(*box_max, *centre, *box_min, result, radius);
    }
    if (circle_surely_misses_box(*centre, radius, *box_min, *box_max))
        return 0;
    if (!result)
        return 1;
    if (geo_clip_circle_to_box(centre, result, radius, box_min, box_max) == 1)
        return 1;
    result->count = 0;
    return 0;
}

namespace {

int clip_circle_to_quad_into(const Vec2* quad, const Vec2& c, GeoCrossings* result,
                             int* inside_disc, double radius)
{
    int centre_inside = 0;
    if (radius == 0.0) {
        if (geo_point_in_polygon(&c, quad, 4, 0, &centre_inside) != 1)
            return -1;
        if (!centre_inside)
            return 0;
        result->count = -2;
        return 1;
    }
    int within = 0;
    for (int i = 0; i < 4; ++i) {
        double d = 0.0;
        geo_distance(&c, &d, &quad[i]);
        within += d <= radius;
    }
    if (inside_disc)
        *inside_disc = within == 4;
    if (within == 4)
        return 0;
    Crossing crossings[8];
    int n = 0;
    for (int i = 0; i < 4; ++i)
        collect_edge_crossings(quad[i], quad[(i + 1) % 4], c, radius, -1, crossings, &n);
    if (geo_point_in_polygon(&c, quad, 4, 0, &centre_inside) != 1)
        return -1;
    if (n == 0) {
        if (!centre_inside)
            return 0;
        result->count = -1;
        return 1;
    }
    std::stable_sort(crossings, crossings + n,
                     [](const Crossing& x, const Crossing& y) { return x.angle < y.angle; });
    for (int i = 0; i < n; ++i) {
        const Crossing& from = crossings[i];
        const Crossing& to = crossings[(i + 1) % n];
        double end = i + 1 < n ? to.angle : to.angle + GEO_TWO_PI;
        double middle = (from.angle + end) / 2.0;
        Vec2 probe{c.x + radius * std::cos(middle), c.y + radius * std::sin(middle)};
        int probe_inside = 0;
        if (geo_point_in_polygon(&probe, quad, 4, 0, &probe_inside) != 1 || !probe_inside)
            continue;
        // A self-crossing quadrilateral could yield more arcs than the record
        // holds.
        if (result->count + 2 > GEO_MAX_CROSSINGS) {
            result->count = 0;
            return -3;
        }
        append_entry(result, from.point, from.angle);
        append_entry(result, to.point, to.angle);
    }
    return 1;
}

} // namespace

int geo_clip_circle_to_quad(const Vec2* quad, const Vec2* centre, GeoCrossings* result,
                            int* inside_disc, double radius)
{
    if (result)
        result->count = 0;
    if (!quad || !centre || !(radius >= 0.0))
        return -1;
    GeoCrossings local;
    local.count = 0;
    int r = 0;
    {
        GeoFrameSuspension suspended;
        r = clip_circle_to_quad_into(quad, *centre, &local, inside_disc, radius);
    }
    if (result)
        *result = local;
    return r;
}

namespace {

struct ArcPiece {
    Vec2 from, to;
    double a, b;
};

// x moved by whole turns; x itself, bit for bit, for no turn.
double shifted(double x, int turns)
{
    return turns == 0 ? x : x + turns * GEO_TWO_PI;
}

} // namespace

int geo_clip_arc(const Vec2* start_point, const Vec2* end_point, GeoCrossings* result,
                 double start_angle, double sweep)
{
    if (!start_point || !end_point || !result)
        return -1;
    if (result->count == 0)
        return 1;
    if (geo_frame_active() && geo_frame_is_degenerate())
        return -1;
    if (result->count != -1 && result->count <= 0)
        return 1;

    // The arc as the counterclockwise interval [g, f] with g in [0, 2π). The
    // pieces only move points around, so no frame conversion is needed.
    double g = norm_angle(sweep >= 0.0 ? start_angle : start_angle + sweep);
    double f = g + std::fabs(sweep);
    const Vec2& at_g = sweep < 0.0 ? *end_point : *start_point;
    const Vec2& at_f = sweep < 0.0 ? *start_point : *end_point;

    if (result->count == -1) {
        result->count = 0;
        append_entry(result, at_g, norm_angle(g));
        append_entry(result, at_f, norm_angle(f));
        return 1;
    }

    ArcPiece pieces[GEO_MAX_CROSSINGS / 2];
    int n = 0;
    int pairs = std::min<int>(result->count, GEO_MAX_CROSSINGS) / 2;
    for (int i = 0; i < pairs; ++i) {
        const double a = result->params[2 * i];
        const double b = result->params[2 * i + 1] < a ? result->params[2 * i + 1] + GEO_TWO_PI
                                                        : result->params[2 * i + 1];
        // Whole turns that bring the piece's start to g or below; the piece
        // is then tried there and one turn later.
        int lowered = 0;
        while (shifted(a, -lowered) > g && lowered < 4)
            ++lowered;
        for (int turn = -lowered; turn <= 1 - lowered; ++turn) {
            double pa = shifted(a, turn), pb = shifted(b, turn);
            // Only the overlap of the piece with the arc is visible; a piece
            // that ends before the arc begins adds nothing.
            if (!(std::fmax(pa, g) < std::fmin(pb, f)))
                continue;
            if (n == GEO_MAX_CROSSINGS / 2)
                return -2;
            ArcPiece& piece = pieces[n++];
            piece.from = pa <= g ? at_g : result->points[2 * i];
            piece.a = pa <= g ? g : pa;
            piece.to = f < pb ? at_f : result->points[2 * i + 1];
            piece.b = f < pb ? f : pb;
        }
    }
    result->count = 0;
    for (int i = 0; i < n; ++i) {
        append_entry(result, pieces[i].from, norm_angle(pieces[i].a));
        append_entry(result, pieces[i].to, norm_angle(pieces[i].b));
    }
    return 1;
}

int geo_quad_outline_in_box(const Vec2* corners, const Vec2* box_min, const Vec2* box_max, int32_t* out_index)
{
    if (!corners || !box_min || !box_max || !out_index)
        return 0;
    for (int32_t i = 0; i < 4; ++i) {
        if (geo_point_in_box(&corners[i], box_min, box_max) == 1) {
            *out_index = i;
            return 1;
        }
    }
    // A side of zero length is its corner, already tested above.
    for (int32_t i = 0; i < 4; ++i) {
        if (geo_clip_line_to_rect(GEO_SEGMENT, &corners[i], box_min, &corners[(i + 1) % 4], box_max, nullptr) == 1) {
            *out_index = i;
            return 2;
        }
    }
    return 0;
}
