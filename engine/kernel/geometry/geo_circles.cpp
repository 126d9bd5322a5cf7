// Circles and arcs: polar points, projections, crossings with lines and
// circles, the circle through three points, angles and arc parameters.
#include <cmath>
#include <optional>

#include "kernel/geometry/geo_plane_util.h"

using namespace geo_detail;
using namespace geo_vec;

// Keeps a cosine that rounding pushed just past the ends usable: 1.0000000000000002 gives 0
// instead of NaN. A NaN argument passes both comparisons and comes back as NaN.
double geo_acos_clamped(double x)
{
    if (x > 1.0)
        x = 1.0;
    else if (x < -1.0)
        x = -1.0;
    return std::acos(x);
}

int geo_point_at_polar(double radius, double angle, const Vec2* centre, Vec2* out)
{
    if (!centre || !out) {
        zero(out);
        return -1;
    }
    // A radius that is zero, negative or NaN counts as success and gives the centre itself,
    // without any trip through the frame.
    if (!(radius > 0.0)) {
        *out = *centre;
        return 1;
    }
    bool framed = geo_frame_active();
    Vec2 c = *centre;
    if (framed && !geo_to_frame_in_place(&c)) {
        zero(out);
        return -1;
    }
    // With a frame active, radius and angle are measured in frame coordinates; just the finished
    // point goes back to world coordinates.
    Vec2 p{c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
    if (framed)
        geo_from_frame_in_place(&p);
    *out = p;
    return 1;
}

int geo_project_point_on_circle(const Vec2* centre, const Vec2* point, Vec2* foot,
                                double* out_angle, double* out_distance, double radius)
{
    // The outputs are cleared before the checks, so a refused call leaves zeros rather than old
    // values.
    zero(foot);
    zero(out_angle);
    zero(out_distance);
    if (!centre || !(radius > 0.0))
        return -1;
    if (!point)
        return -2;
    if (!out_angle)
        return -3;
    bool framed = geo_frame_active();
    if (framed && geo_frame_is_degenerate())
        return -1;
    // Copies are converted to the frame, so the caller's points stay as they were.
    Vec2 c = *centre, p = *point;
    Vec2* points[2] = {&c, &p};
    if (framed && !to_frame_all(points, 2))
        return -1;
    Vec2 v = sub(p, c);
    // A point on the centre has no direction, hence no angle and no foot; 0 tells this apart from
    // the negative argument errors.
    if (is_zero(v))
        return 0;
    double angle = polar_angle(v);
    *out_angle = angle;
    // Callers in this file that need just the angle pass null for the other two and stop here.
    if (!foot && !out_distance)
        return 1;
    Vec2 f{c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)};
    // The distance is taken while both points are still in frame coordinates, so it has to precede
    // the conversion of the foot. With centre (0, 0), radius 5 and point (6, 8), the foot is (3,
    // 4) and the distance 5.
    if (out_distance)
        *out_distance = length(sub(p, f));
    if (framed)
        geo_from_frame_in_place(&f);
    if (foot)
        *foot = f;
    return 1;
}

// Gives the radius of the circle around the centre through the point, and the vector between them
// in place of an angle. The vector is not normalised, its length being the radius, and both are in
// frame coordinates when a frame is active.
int geo_circle_radius_direction(const Vec2* centre, const Vec2* point, double* radius, Vec2* direction)
{
    if (!centre || !point || !radius || !direction)
        return -1;
    bool framed = geo_frame_active();
    Vec2 c = *centre, p = *point;
    Vec2* points[2] = {&c, &p};
    if (framed && !to_frame_all(points, 2))
        return -1;
    Vec2 v = sub(p, c);
    double r = length(v);
    // Coinciding points give radius 0 and leave the direction unwritten, so it may be read only
    // after a result of 1.
    if (r == 0.0) {
        *radius = 0.0;
        return 0;
    }
    // The same refusals as projecting P on the circle of that radius.
    if (!(r > 0.0) || (framed && geo_frame_is_degenerate()))
        return -1;
    *radius = r;
    *direction = v;
    return 1;
}

double geo_polar_angle(Vec2 v)
{
    return polar_angle(v);
}

namespace {

// The polar angle of P around C into *angle when one is asked for. False
// where projecting P on the circle (of a positive radius, no frame active)
// fails, whether the angle is asked for or not.
bool angle_on_circle(const Vec2& c, const Vec2& p, double radius, double* angle)
{
    if (!angle)
        return !is_zero(sub(p, c));
    // The callers hand over points already in frame coordinates and suspend the frame first;
    // otherwise the projection would convert them a second time.
    return geo_project_point_on_circle(&c, &p, nullptr, angle, nullptr, radius) == 1;
}

// geo_intersect_circles once its arguments are checked; the angle outputs
// may be null, and are then not taken.
int crossings_of_circles(const Vec2* c1, double r1, const Vec2* c2, double r2, Vec2* p1, double* p1_angle1,
                         double* p1_angle2, Vec2* p2, double* p2_angle1, double* p2_angle2)
{
    bool framed = geo_frame_active();
    if (framed && geo_frame_is_degenerate())
        return -5;
    Vec2 a = *c1, b = *c2;
    Vec2* centres[2] = {&a, &b};
    if (framed && !to_frame_all(centres, 2))
        return -5;
    // Angles on circle 2, measured from the direction of C2 - C1.
    double angles[2];
    const int n = circle_crossing_angles(a, r1, b, r2, angles);
    // No crossing is an ordinary result; the outputs keep the zeros the public functions put
    // there.
    if (n == 0)
        return 0;
    Vec2* points[2] = {p1, p2};
    double* on1[2] = {p1_angle1, p2_angle1};
    double* on2[2] = {p1_angle2, p2_angle2};
    {
        // Outside a frame there is nothing to suspend.
        std::optional<GeoFrameSuspension> suspended;
        if (framed)
            suspended.emplace();
        for (int i = 0; i < n; ++i) {
            double angle = angles[i];
            // The angle goes in by address and is read again below, so the angle reported for
            // circle 2 is the one this call leaves behind.
            Vec2 p = circle_point_at(b, r2, &angle);
            if (!angle_on_circle(a, p, r1, on1[i])) {
                // A failure at the second crossing also wipes the first, already stored, so a
                // negative result never comes with half an answer. The code tells which crossing
                // failed: -5 the first, -6 the second.
                for (int j = 0; j < 2; ++j) {
                    zero(points[j]);
                    zero(on1[j]);
                    zero(on2[j]);
                }
                return i == 0 ? -5 : -6;
            }
            *points[i] = p;
            if (on2[i])
                *on2[i] = angle;
        }
    }
    // This runs after the block above has ended the suspension. Just the points go back to world
    // coordinates; the angles stay as measured in the frame.
    for (int i = 0; framed && i < n; ++i)
        geo_from_frame_in_place(points[i]);
    return n;
}

} // namespace

int geo_intersect_circles(const Vec2* c1, double r1, const Vec2* c2, double r2, Vec2* p1,
                          double* p1_angle1, double* p1_angle2, Vec2* p2, double* p2_angle1,
                          double* p2_angle2)
{
    zero(p1);
    zero(p1_angle1);
    zero(p1_angle2);
    zero(p2);
    zero(p2_angle1);
    zero(p2_angle2);
    // Argument failures leave frame_suspended as the caller had it: a caller
    // that suspended the frame around nested calls must find it still set.
    if (!c1 || !(r1 > 0.0))
        return -1;
    if (!c2 || !(r2 > 0.0))
        return -2;
    if (!p1 || !p1_angle1 || !p1_angle2)
        return -3;
    if (!p2 || !p2_angle1 || !p2_angle2)
        return -4;
    return crossings_of_circles(c1, r1, c2, r2, p1, p1_angle1, p1_angle2, p2, p2_angle1, p2_angle2);
}

// Passing null for the angles skips computing them, yet a crossing that coincides with the centre
// of circle 1 is still refused, so both variants return the same codes once the arguments are
// accepted.
int geo_intersect_circles_points(const Vec2* c1, double r1, const Vec2* c2, double r2, Vec2* p1, Vec2* p2)
{
    zero(p1);
    zero(p2);
    if (!c1 || !(r1 > 0.0))
        return -1;
    if (!c2 || !(r2 > 0.0))
        return -2;
    if (!p1)
        return -3;
    if (!p2)
        return -4;
    return crossings_of_circles(c1, r1, c2, r2, p1, nullptr, nullptr, p2, nullptr, nullptr);
}

namespace {

// geo_intersect_line_circle once its outputs are checked; the angle outputs
// may be null, and are then not taken.
int crossings_of_line_circle(const Vec2* p0, const Vec2* p1, int mode, const Vec2* centre, double radius,
                             Vec2* pt1, double* angle1, double* t1, Vec2* pt2, double* angle2, double* t2)
{
    Vec2* pts[2] = {pt1, pt2};
    double* angles[2] = {angle1, angle2};
    double* params[2] = {t1, t2};
    bool framed = geo_frame_active();
    // Two equal points define no line. They are compared as given, before any conversion to the
    // frame.
    if ((framed && geo_frame_is_degenerate()) || (p0->x == p1->x && p0->y == p1->y))
        return -5;
    Vec2 a = *p0, b = *p1, c = *centre;
    Vec2* points[3] = {&a, &b, &c};
    if (framed && !to_frame_all(points, 3))
        return -5;
    double ts[2];
    int found = line_circle_parameters(a, b, c, radius, ts);
    // Crossings outside the range of the line mode are dropped and the rest move up: if just the
    // second one counts, it is stored in the first set of outputs and the result is 1.
    int kept = 0;
    double keep[2];
    for (int i = 0; i < found; ++i)
        if (param_in_range(mode, ts[i]))
            keep[kept++] = ts[i];

    {
        std::optional<GeoFrameSuspension> suspended;
        if (framed)
            suspended.emplace();
        for (int i = 0; i < kept; ++i) {
            Vec2 p = point_at(a, b, keep[i]);
            if (!angle_on_circle(c, p, radius, angles[i])) {
                // As with two circles, a failure at either crossing clears both sets of outputs;
                // -6 stands for the first kept crossing and -7 for the second.
                for (int j = 0; j < 2; ++j) {
                    zero(pts[j]);
                    zero(angles[j]);
                    zero(params[j]);
                }
                return i == 0 ? -6 : -7;
            }
            *pts[i] = p;
            *params[i] = keep[i];
        }
    }
    for (int i = 0; framed && i < kept; ++i)
        geo_from_frame_in_place(pts[i]);
    return kept;
}

} // namespace

int geo_intersect_line_circle(const Vec2* p0, const Vec2* p1, int mode, const Vec2* centre,
                              double radius, Vec2* pt1, double* angle1, double* t1, Vec2* pt2,
                              double* angle2, double* t2)
{
    zero(pt1);
    zero(angle1);
    zero(t1);
    zero(pt2);
    zero(angle2);
    zero(t2);
    if (!centre || !(radius > 0.0))
        return -1;
    if (!p0 || !p1 || !geo_line_mode_valid(mode))
        return -2;
    if (!pt1 || !angle1 || !t1)
        return -3;
    if (!pt2 || !angle2 || !t2)
        return -4;
    return crossings_of_line_circle(p0, p1, mode, centre, radius, pt1, angle1, t1, pt2, angle2, t2);
}

int geo_intersect_line_circle_points(const Vec2* p0, const Vec2* p1, int mode, const Vec2* centre,
                                     double radius, Vec2* pt1, double* t1, Vec2* pt2, double* t2)
{
    zero(pt1);
    zero(t1);
    zero(pt2);
    zero(t2);
    if (!centre || !(radius > 0.0))
        return -1;
    if (!p0 || !p1 || !geo_line_mode_valid(mode))
        return -2;
    if (!pt1 || !t1)
        return -3;
    if (!pt2 || !t2)
        return -4;
    return crossings_of_line_circle(p0, p1, mode, centre, radius, pt1, nullptr, t1, pt2, nullptr, t2);
}

namespace {

// Finds the circle, then the angle of A on it and the signed sweep from A through B to C. The
// angles come from the projection function, which must run without an active frame here because
// the points are already converted. The codes -7, -8 and -9 name A, B or C as the point that could
// not be projected.
int circle_through_points_in_frame(const Vec2& a, const Vec2& b, const Vec2& c, Vec2* centre,
                                   double* radius, double* start_angle, double* sweep)
{
    int found = centre_through_points(a, b, c, centre, radius);
    if (found != 1 || (!start_angle && !sweep))
        return found;
    // Kept in a local because the sweep needs it even when the caller does not ask for the start
    // angle.
    double start = 0.0;
    if (geo_project_point_on_circle(centre, &a, nullptr, &start, nullptr, *radius) != 1)
        return -7;
    if (start_angle)
        *start_angle = start;
    if (!sweep)
        return 1;
    double angle_b = 0.0, angle_c = 0.0;
    if (geo_project_point_on_circle(centre, &b, nullptr, &angle_b, nullptr, *radius) != 1)
        return -8;
    if (geo_project_point_on_circle(centre, &c, nullptr, &angle_c, nullptr, *radius) != 1)
        return -9;
    // Both offsets are counted counterclockwise from A. With A at 0, B at π/2 and C at π, C comes
    // after B and the sweep is π; with B at 3π/2 instead, C comes first and the sweep is π - 2π =
    // -π.
    double to_b = angle_b - start, to_c = angle_c - start;
    while (to_b < 0.0)
        to_b += GEO_TWO_PI;
    while (to_c < 0.0)
        to_c += GEO_TWO_PI;
    // Counterclockwise from A to C passes B, or else the arc turns clockwise.
    *sweep = to_c >= to_b ? to_c : to_c - GEO_TWO_PI;
    return 1;
}

// The direction from the centre to A, refused where projecting A on the
// circle would be (circle_through_points_in_frame's -7).
int direction_through_points_in_frame(const Vec2& a, const Vec2& b, const Vec2& c, Vec2* centre,
                                      double* radius, Vec2* direction)
{
    int found = centre_through_points(a, b, c, centre, radius);
    if (found != 1)
        return found;
    Vec2 v = sub(a, *centre);
    if (!(*radius > 0.0) || is_zero(v))
        return -7;
    *direction = v;
    return 1;
}

// Runs `solve` on A, B and C in the active frame with the frame suspended,
// and brings the centre it finds back to world coordinates.
template <class Solve>
int through_points_in_frame(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* centre, Solve solve)
{
    bool framed = geo_frame_active();
    if (framed && geo_frame_is_degenerate())
        return -1;
    if (!framed)
        return solve(*a, *b, *c);
    Vec2 fa = *a, fb = *b, fc = *c;
    Vec2* points[3] = {&fa, &fb, &fc};
    if (!to_frame_all(points, 3))
        return -1;
    // The suspension has its own scope, so it is over before the centre is converted back. Radius,
    // angles and direction remain in frame coordinates.
    int r = 0;
    {
        GeoFrameSuspension suspended;
        r = solve(fa, fb, fc);
    }
    if (r == 1)
        geo_from_frame_in_place(centre);
    return r;
}

} // namespace

int geo_circle_through_points(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* centre,
                              double* radius, double* start_angle, double* sweep)
{
    zero(centre);
    zero(radius);
    zero(start_angle);
    zero(sweep);
    if (!a || !b || !c || !centre || !radius)
        return -1;
    int r = through_points_in_frame(a, b, c, centre, [&](const Vec2& fa, const Vec2& fb, const Vec2& fc) {
        return circle_through_points_in_frame(fa, fb, fc, centre, radius, start_angle, sweep);
    });
    // The solver writes straight into the caller's outputs and can fail late, for instance with -8
    // after centre, radius and start angle are set, so they are cleared again.
    if (r != 1) {
        zero(centre);
        zero(radius);
        zero(start_angle);
        zero(sweep);
    }
    return r;
}

// Does the work of the function above without angles. The start direction is written on success
// alone and, unlike centre and radius, is not cleared on failure.
int geo_circle_through_points_direction(const Vec2* a, const Vec2* b, const Vec2* c, Vec2* centre,
                                        double* radius, Vec2* start_direction)
{
    zero(centre);
    zero(radius);
    if (!a || !b || !c || !centre || !radius || !start_direction)
        return -1;
    int r = through_points_in_frame(a, b, c, centre, [&](const Vec2& fa, const Vec2& fb, const Vec2& fc) {
        return direction_through_points_in_frame(fa, fb, fc, centre, radius, start_direction);
    });
    if (r != 1) {
        zero(centre);
        zero(radius);
    }
    return r;
}

// The counterclockwise angle from OA to OB, in [0, 2π), taken directly from the given coordinates
// without the frame. It is 0 with result 0 when A or B lies closer to O than the tolerance, where
// the direction would mean nothing.
int geo_oriented_angle(const Vec2* a, double* out, const Vec2* o, const Vec2* b)
{
    zero(out);
    if (!a || !out || !o || !b)
        return -1;
    Vec2 u = sub(*a, *o), v = sub(*b, *o);
    if (length(u) < GEO_EPSILON || length(v) < GEO_EPSILON)
        return 0;
    // With O (0, 0), A (1, 0) and B (0, -1), the cross product is -1 and the dot product 0, so
    // atan2 gives -π/2 and the turn added below makes it 3π/2.
    double angle = std::atan2(cross(u, v), dot(u, v));
    if (angle < 0.0)
        angle += GEO_TWO_PI;
    // A tiny negative angle plus 2π can round to exactly 2π; folding it to 0 keeps the upper end
    // excluded.
    if (angle >= GEO_TWO_PI)
        angle = 0.0;
    *out = angle;
    return 1;
}

namespace {

// The arc's counterclockwise interval [g, h] with g shifted into [0, 2π).
void arc_interval(double start_angle, double sweep, double* g, double* h)
{
    // A clockwise arc is turned round to start at its far end: start π/2 with sweep -π has its low
    // end at -π/2, which gives g = 3π/2 and h = 5π/2.
    double low = sweep >= 0.0 ? start_angle : start_angle + sweep;
    *g = norm_angle(low);
    *h = *g + std::fabs(sweep);
}

} // namespace

// Turns an angle into the position along the arc, 0 at the start point and 1 at the end point,
// whichever way the sweep runs. The angle is read from the same argument that receives the
// parameter, so the caller must set it first and loses it.
int geo_arc_parameter(const Vec2* p, double* out_distance, double start_angle, double sweep,
                      const Vec2* start_point, Vec2* out_nearest, double* angle_in_param_out,
                      const Vec2* end_point)
{
    if (!p || !start_point || !end_point)
        return -1;
    if (!angle_in_param_out)
        return -2;
    double g, h;
    arc_interval(start_angle, sweep, &g, &h);
    double alpha = *angle_in_param_out;
    double inside = alpha;
    bool in_arc = alpha >= g && alpha <= h;
    // The interval can reach past 2π, so the angle is tried again one turn further on. In the
    // interval from 3π/2 to 5π/2, π/4 fails at first but 9π/4 lies inside.
    if (!in_arc) {
        inside = alpha + GEO_TWO_PI;
        in_arc = inside >= g && inside <= h;
    }
    if (in_arc) {
        // A negative sweep starts at h, so the fraction is counted back from there: for 9π/4 in
        // that interval it is (-π/4) / (-π) = 1/4. A sweep of 0 has its own branch, as it would
        // divide by zero.
        if (sweep > 0.0)
            *angle_in_param_out = (inside - g) / (h - g);
        else if (sweep < 0.0)
            *angle_in_param_out = (inside - h) / (g - h);
        else
            *angle_in_param_out = 0.0;
        // On the arc, the nearest point and the distance are left as the caller had them; they are
        // filled in below, for angles off the arc.
        return 1;
    }
    Vec2 to_start = sub(*p, *start_point), to_end = sub(*p, *end_point);
    // Squared distances are enough to compare, and a tie goes to the start point. The parameter
    // then snaps to that end, 0 or 1.
    bool nearer_start = dot(to_end, to_end) >= dot(to_start, to_start);
    const Vec2& end = nearer_start ? *start_point : *end_point;
    *angle_in_param_out = nearer_start ? 0.0 : 1.0;
    if (out_nearest)
        *out_nearest = end;
    if (out_distance)
        *out_distance = length(sub(*p, end));
    return 1;
}

int geo_angle_in_arc(double start_angle, double sweep, double angle)
{
    double g, h;
    arc_interval(start_angle, sweep, &g, &h);
    // Unlike the parameter function, this one normalises the angle itself, so the caller may pass
    // any number of turns. The second test covers arcs that run past 2π.
    double a = norm_angle(angle);
    return (a >= g && a <= h) || (a + GEO_TWO_PI >= g && a + GEO_TWO_PI <= h) ? 1 : 0;
}

// Gives one distinct bit per quadrant around the corner: 1 left and below, 2 left and above, 4
// right and below, 8 right and above. Points level with the corner count as left or below, so the
// corner itself gives 1; 0 is kept for a missing argument.
int geo_quadrant_code(const Vec2* point, const Vec2* corner)
{
    if (!point || !corner)
        return 0;
    bool left = point->x <= corner->x;
    bool below = point->y <= corner->y;
    if (left)
        return below ? 1 : 2;
    return below ? 4 : 8;
}
