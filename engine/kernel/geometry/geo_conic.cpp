/*
 * Fits a conic through five points and answers queries on it: positions, projections, crossings,
 * visible pieces and a drawable polyline. Elimination turns the points into a symmetric equation,
 * and classification turns that into a shape with a type and a parameter t; a ConicRecord keeps
 * both. Side tests and line cuts read the equation while positions read the shape, so the two must
 * describe the same curve. A record has to be fitted before it is queried. For drawing,
 * conic_visible_pieces yields the parameter pairs that conic_polyline turns into segments, which
 * the caller releases with conic_polyline_free.
 */
#include "kernel/geometry/geo_conic.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_vec.h"
#include "objects/num_poly.h"

namespace {

// Absolute zero test for coefficients, determinants and discriminants. It relies on the equation
// having moderate size, which the fit provides by setting one coefficient to 1 and pivoting on the
// largest entries.
const double kEps = 1e-14;
// Coarser threshold, for pivots and row sizes in the fit, for parallel axes, and for parameter
// gaps and shoulder offsets while drawing.
const double kPivot = 1e-10;
// A point counts as on the conic within this squared distance.
const double kStrict = 1e-8;
// Component of the unit tangent across a rectangle side below which a crossing counts as a touch
// rather than an entry or exit.
const double kDeadBand = 1e-8;
const double kFarParam = -100.0;
// Recursion limit of sample_arc and, counted afresh, of subdivide_arc. The first gives up at the
// limit, the second draws the chord.
const int kMaxDepth = 15;
const int kGrowth = 64;

// A polynomial of degree ≤ 4 in t, lowest coefficient first.
struct Poly {
    double c[5];
};

// Use w = 1 for a position and w = 0 for a direction; a direction then ignores the linear and
// constant terms of the equation.
ConicH h_point(const Vec2& p, double w) { return ConicH{p.x, p.y, w}; }

// M·P for the symmetric matrix of the equation.
ConicH matrix_times(const ConicEquation& e, const ConicH& p)
{
    // The mixed entries xy, xw and yw hold half the coefficient of their term, because the
    // symmetric matrix contributes each of them twice.
    return ConicH{e.xx * p.x + e.xy * p.y + e.xw * p.w, e.xy * p.x + e.yy * p.y + e.yw * p.w,
                  e.xw * p.x + e.yw * p.y + e.ww * p.w};
}

// Symmetric in p and q. With p = q it is the value of the equation at p, and with a point and a
// direction it is half the linear coefficient along a line.
double bilinear(const ConicEquation& e, const ConicH& p, const ConicH& q)
{
    ConicH m = matrix_times(e, q);
    return p.x * m.x + p.y * m.y + p.w * m.w;
}

// The sign tells the two sides of the curve apart, but which sign is inside depends on the scale
// of the equation. Compare signs with a known point instead of testing for a positive value.
double q_at(const ConicEquation& e, const Vec2& p)
{
    ConicH h = h_point(p, 1.0);
    return bilinear(e, h, h);
}

// Product of two polynomials of degree ≤ 2.
Poly poly_mul(const double* a, const double* b)
{
    Poly r = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.c[i + j] += a[i] * b[j];
    return r;
}

void poly_add_scaled(Poly* acc, const Poly& p, double k)
{
    for (int i = 0; i < 5; ++i)
        acc->c[i] += k * p.c[i];
}

// Q(X(t), Y(t), W(t)) for coordinates that are polynomials of degree ≤ 2.
Poly equation_on_curve(const ConicEquation& e, const double* x, const double* y, const double* w)
{
    Poly r = {};
    poly_add_scaled(&r, poly_mul(x, x), e.xx);
    poly_add_scaled(&r, poly_mul(y, y), e.yy);
    poly_add_scaled(&r, poly_mul(w, w), e.ww);
    // The stored entry is half the coefficient, hence the factor 2 on the three mixed products.
    poly_add_scaled(&r, poly_mul(x, y), 2.0 * e.xy);
    poly_add_scaled(&r, poly_mul(y, w), 2.0 * e.yw);
    poly_add_scaled(&r, poly_mul(x, w), 2.0 * e.xw);
    return r;
}

// The coordinates of P(t) = base + 2t·tangent + t²·far as polynomials.
void shape_polys(const ConicShape& s, double* x, double* y, double* w)
{
    // P(0) is the base, and P tends to far as t grows without bound. The middle coefficient
    // carries the 2 of the 2t·tangent term.
    x[0] = s.base.x, x[1] = 2.0 * s.tangent.x, x[2] = s.far.x;
    y[0] = s.base.y, y[1] = 2.0 * s.tangent.y, y[2] = s.far.y;
    w[0] = s.base.w, w[1] = 2.0 * s.tangent.w, w[2] = s.far.w;
}

int solve_quartic(const Poly& p, double* roots)
{
    // Poly keeps the lowest coefficient first while the solver takes the highest first, so the
    // order is reversed here. The roots array needs room for four.
    return math_solve_quartic(p.c[4], p.c[3], p.c[2], p.c[1], p.c[0], roots);
}

// The line parameter s of a two-line conic at parameter t.
double two_line_s(double t)
{
    if (std::fabs(t) < CONIC_INFINITY_W)
        return t > 0.0 ? CONIC_FAR_AWAY : -CONIC_FAR_AWAY;
    // Maps each half of the t axis onto a full line: t > 0 belongs to the first line, t < 0 to the
    // second. For example t = 2 and t = -0.5 both give s = 1.5, on different lines.
    return (t * t - 1.0) / t;
}

// The t of a two-line conic whose line parameter is s: the positive root of
// t² − s·t − 1 on the first line, the negative one on the second.
double two_line_t(double s, bool first_line)
{
    // The two roots have product -1, so (s + r)/2 equals 2/(r - s), and the form that adds numbers
    // of like sign is chosen. For s = 1.5, r is 2.5: the first line gets t = 2 and the second t =
    // -2/4 = -0.5.
    double r = std::sqrt(s * s + 4.0);
    // Each root in the form that avoids cancellation.
    if (first_line)
        return s >= 0.0 ? (s + r) / 2.0 : 2.0 / (r - s);
    return s <= 0.0 ? (s - r) / 2.0 : -2.0 / (s + r);
}

// Depends on the numeric order of the type constants: the curve types must stay contiguous from
// ellipse to parabola. The range checks up to CONIC_TWO_LINES elsewhere depend on the same order.
bool is_curve(int type) { return type >= CONIC_ELLIPSE && type <= CONIC_PARABOLA; }

ConicH curve_point(const ConicShape& s, double t)
{
    // The classifier leaves tangent.w at 0 and far.w at 1, -1 or 0, so with base.w = 1 the weight
    // is 1 + t² on an ellipse, 1 - t² on a hyperbola and 1 on a parabola. A hyperbola therefore
    // reaches infinity at t = ±1, and callers must test w before dividing.
    return ConicH{s.base.x + t * (t * s.far.x + 2.0 * s.tangent.x),
                  s.base.y + t * (t * s.far.y + 2.0 * s.tangent.y),
                  s.base.w + t * (t * s.far.w + 2.0 * s.tangent.w)};
}

// Points of the one or two lines, dehomogenised.
Vec2 line_point(const ConicShape& s, double t, Vec2* direction)
{
    // For two lines the sign of t selects the line and its size is ignored, so callers pass 1.0 or
    // -1.0 just to pick one. The second line keeps its base in far and its direction in dir2.
    if (s.type == CONIC_TWO_LINES && t <= 0.0) {
        if (direction)
            *direction = Vec2{s.dir2[0], s.dir2[1]};
        return Vec2{s.far.x / s.far.w, s.far.y / s.far.w};
    }
    if (direction)
        *direction = Vec2{s.tangent.x, s.tangent.y};
    return Vec2{s.base.x / s.base.w, s.base.y / s.base.w};
}

// The point at t of any shape of type 1–5 in homogeneous form.
ConicH shape_point_h(const ConicShape& s, double t)
{
    if (is_curve(s.type))
        return curve_point(s, t);
    Vec2 d;
    Vec2 b = line_point(s, t, &d);
    // On a single line t is itself the multiple of the direction; on two lines it has to be
    // converted first.
    double u = s.type == CONIC_TWO_LINES ? two_line_s(t) : t;
    return ConicH{b.x + u * d.x, b.y + u * d.y, 1.0};
}

// The affine point at t; false at infinity.
bool shape_point(const ConicShape& s, double t, Vec2* out)
{
    // At infinity the output is left untouched, so a caller must check the answer or initialise
    // the point beforehand.
    ConicH h = shape_point_h(s, t);
    if (std::fabs(h.w) < CONIC_INFINITY_W)
        return false;
    *out = Vec2{h.x / h.w, h.y / h.w};
    return true;
}

double dist2(const Vec2& a, const Vec2& b)
{
    double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Keeps the candidate whose point lies nearest to p (the first on ties).
struct Nearest {
    // A value-initialised Nearest has found = false, so the first finite candidate is accepted
    // whatever its distance.
    bool found;
    double t;
    // Squared distance, comparable with kStrict without a root.
    double d2;
    Vec2 point;
};

void consider(const ConicShape& s, const Vec2& p, double t, Nearest* best)
{
    // A candidate at infinity is dropped silently, which can leave best with nothing found.
    Vec2 q;
    if (!shape_point(s, t, &q))
        return;
    double d2 = dist2(p, q);
    if (!best->found || d2 < best->d2)
        *best = Nearest{true, t, d2, q};
}

// The parameter of the foot of p on a line (parameters are affine, so the
// active frame does not change them).
double project_on_line(const Vec2& b, const Vec2& d, const Vec2& p)
{
    // The second point is b + d, so the parameter comes out in units of d, as line_point expects.
    // If the projection helper declines, the dot-product formula takes over, and a zero direction
    // gives 0.
    Vec2 b1{b.x + d.x, b.y + d.y};
    double t = 0.0;
    if (geo_project_point_on_line(&b, &b1, GEO_LINE, &p, nullptr, &t, nullptr) != 1) {
        double n = d.x * d.x + d.y * d.y;
        t = n > 0.0 ? ((p.x - b.x) * d.x + (p.y - b.y) * d.y) / n : 0.0;
    }
    return t;
}

void candidates_of_point(const ConicShape& s, const Vec2& p, Nearest* best)
{
    // On a curve, X(t) = p.x·W(t) and Y(t) = p.y·W(t) are each quadratic in t, and a point on the
    // curve satisfies both at the same root. On the unit circle based at (1, 0), the point (0, 1)
    // gives t = ±1 from x and t = -1 from y; the nearest candidate is t = -1. A point off the
    // curve may yield no roots.
    if (is_curve(s.type)) {
        const double pc[2] = {p.x, p.y};
        const double fc[2] = {s.far.x, s.far.y}, tc[2] = {s.tangent.x, s.tangent.y},
                     bc[2] = {s.base.x, s.base.y};
        for (int i = 0; i < 2; ++i) {
            double roots[2];
            int n = math_solve_quadratic(fc[i] - pc[i] * s.far.w, 2.0 * (tc[i] - pc[i] * s.tangent.w),
                                         bc[i] - pc[i] * s.base.w, roots);
            for (int k = 0; k < n; ++k)
                consider(s, p, roots[k], best);
        }
        return;
    }
    // For lines the candidate is the foot of the perpendicular. With two lines both feet are
    // offered, and on a tie the first line wins because it is considered first.
    Vec2 d;
    Vec2 b = line_point(s, 1.0, &d);
    double s1 = project_on_line(b, d, p);
    if (s.type == CONIC_ONE_LINE) {
        consider(s, p, s1, best);
        return;
    }
    consider(s, p, two_line_t(s1, true), best);
    b = line_point(s, -1.0, &d);
    consider(s, p, two_line_t(project_on_line(b, d, p), false), best);
}

// ---- Fitting ----------------------------------------------------------

// Normalised rows of the five conditions; answers their number.
int fit_rows(const ConicH* pts, double m[5][6])
{
    // Each row holds the six monomials of one point, in the order xx, yy, ww, xy, yw, xw that
    // conic_equation_from_points later unpacks. Its dot product with the unknown coefficients must
    // be zero.
    int rows = 0;
    for (int i = 0; i < 5; ++i) {
        const ConicH& p = pts[i];
        double row[6] = {p.x * p.x, p.y * p.y, p.w * p.w, 2.0 * p.x * p.y, 2.0 * p.y * p.w,
                         2.0 * p.x * p.w};
        // Dividing by the sum of magnitudes keeps distant points from dominating the pivot search.
        // The point (3, 4, 1) gives 9, 16, 1, 24, 8, 6 with sum 64.
        double sum = 0.0;
        for (double v : row)
            sum += std::fabs(v);
        // A row of almost nothing, such as an all-zero homogeneous point, states no condition.
        // Leaving it out makes the row count fall below five, and the fit then fails.
        if (sum < kPivot)
            continue;
        for (int j = 0; j < 6; ++j)
            m[rows][j] = row[j] / sum;
        ++rows;
    }
    return rows;
}

void swap_columns(double m[5][6], int rows, int* perm, int a, int b)
{
    // Rows already eliminated are swapped too, because back substitution reads them. perm[j] names
    // the coefficient that column j now stands for.
    for (int r = 0; r < rows; ++r) {
        double t = m[r][a];
        m[r][a] = m[r][b];
        m[r][b] = t;
    }
    int t = perm[a];
    perm[a] = perm[b];
    perm[b] = t;
}

// Elimination with complete pivoting; answers the number of pivots.
int eliminate(double m[5][6], int rows, int* perm)
{
    for (int k = 0; k < rows; ++k) {
        // Searches the whole remaining block, so the pivot is at least as large as every entry to
        // its right in its row. This is what bounds the coefficients in the back substitution.
        int pr = k, pc = k;
        double best = -1.0;
        for (int r = k; r < rows; ++r)
            for (int c = k; c < 6; ++c)
                if (std::fabs(m[r][c]) > best) {
                    best = std::fabs(m[r][c]);
                    pr = r, pc = c;
                }
        // What remains is zero within tolerance, so k is the rank. A repeated point ends up here,
        // since its row cancels against its twin.
        if (best < kPivot)
            return k;
        for (int c = 0; c < 6; ++c) {
            double t = m[k][c];
            m[k][c] = m[pr][c];
            m[pr][c] = t;
        }
        swap_columns(m, rows, perm, k, pc);
        for (int r = k + 1; r < rows; ++r) {
            double f = m[r][k] / m[k][k];
            for (int c = k; c < 6; ++c)
                m[r][c] -= f * m[k][c];
        }
    }
    return rows;
}

// ---- Classification ------------------------------------------------------

Vec2 unit(double x, double y)
{
    // A zero vector stays zero instead of becoming a division by zero; classify_degenerate tests
    // for that outcome.
    double n = std::sqrt(x * x + y * y);
    return n > 0.0 ? Vec2{x / n, y / n} : Vec2{0.0, 0.0};
}

// Lines are turned to point right, or up when vertical.
Vec2 turned_right(Vec2 d)
{
    // The equation may come out with either overall sign; fixing the direction keeps the line
    // parameter from flipping with it. For example (-1, 2) becomes (1, -2).
    if (d.x < 0.0 || (std::fabs(d.x) < kEps && d.y < 0.0))
        return Vec2{-d.x, -d.y};
    return d;
}

void classify_degenerate(const ConicEquation& e, ConicShape* s)
{
    const double a = e.xx, b = e.yy, h = e.xw, l = e.yw, g = e.xy;
    // Without quadratic terms the equation is 2h·x + 2l·y + f = 0, a line with normal (h, l). Its
    // direction is the normal turned by a quarter, and its base is the first fitted point.
    if (std::fabs(a) + std::fabs(b) + std::fabs(g) < kEps) {
        double n = std::sqrt(h * h + l * l);
        // No normal means no line. The type keeps the zero it was initialised with, here and at
        // the other bare return.
        if (n < kEps)
            return;
        s->type = CONIC_ONE_LINE;
        s->base = e.ref;
        Vec2 d = turned_right(Vec2{-l / n, h / n});
        s->tangent = ConicH{d.x, d.y, 0.0};
        return;
    }
    // Discriminant of the quadratic part: negative means no real directions, zero one direction,
    // positive two.
    double disc = g * g - a * b;
    if (disc < -kEps)
        return;
    if (std::fabs(disc) < kEps) {
        s->type = CONIC_ONE_LINE;
        s->base = e.ref;
        // With ab = g² both (-g, a) and (b, -g) run along the direction of the quadratic part. The
        // form with the larger square coefficient is used, because the other may be close to zero.
        Vec2 d = std::fabs(a) > std::fabs(b) ? unit(-g, a) : unit(b, -g);
        d = turned_right(d);
        s->tangent = ConicH{d.x, d.y, 0.0};
        return;
    }
    double r = std::sqrt(disc);
    // The crossing point is where both partial derivatives vanish: a·x + g·y + h = 0 and g·x + b·y
    // + l = 0. The divisor is -disc, which is non-zero here.
    double den = a * b - g * g;
    ConicH c{(g * l - b * h) / den, (g * h - a * l) / den, 1.0};
    Vec2 d1, d2;
    // Both branches solve a·dx² + 2g·dx·dy + b·dy² = 0 and assign the same line to d1, since a/(-g
    // - r) equals (r - g)/b. Swapping them in one branch would exchange the meaning of positive
    // and negative t.
    if (std::fabs(a) > std::fabs(b)) {
        d1 = unit(-g - r, a);
        d2 = unit(r - g, a);
    } else {
        d1 = unit(b, r - g);
        d2 = unit(b, -g - r);
    }
    if (geo_vec::is_zero(d1) || geo_vec::is_zero(d2)) {
        // Without square terms (2g·xy alone) one of those forms vanishes;
        // the lines are then parallel to the axes, in the order the forms
        // tend to as the square terms shrink.
        d1 = g > 0.0 ? Vec2{1.0, 0.0} : Vec2{0.0, 1.0};
        d2 = g > 0.0 ? Vec2{0.0, 1.0} : Vec2{1.0, 0.0};
    }
    d1 = turned_right(d1);
    d2 = turned_right(d2);
    s->type = CONIC_TWO_LINES;
    s->base = c;
    // Both lines start at their common point, so far repeats it as the base of the second line.
    s->far = c;
    s->tangent = ConicH{d1.x, d1.y, 0.0};
    s->dir2[0] = d2.x;
    s->dir2[1] = d2.y;
}

void classify_curve(const ConicEquation& e, ConicShape* s)
{
    const double a = e.xx, b = e.yy, h = e.xw, l = e.yw, g = e.xy;
    const double x0 = e.ref.x, y0 = e.ref.y, w0 = e.ref.w;
    // Determinant of the quadratic part. Values within kEps of zero count as a parabola, so the
    // divisions by big_e below happen only when it is clearly non-zero.
    double big_e = a * b - g * g;
    s->type = big_e > kEps ? CONIC_ELLIPSE : big_e < -kEps ? CONIC_HYPERBOLA : CONIC_PARABOLA;
    s->base = e.ref;
    // The gradient at the reference point turned by a quarter, hence along the curve. Its w is 0
    // because it is a direction.
    s->tangent = ConicH{b * y0 + g * x0 + l * w0, -(a * x0 + g * y0 + h * w0), 0.0};
    // These are 2·centre minus the reference point, multiplied through by big_e·w0, so that
    // nothing is divided before the parabola case is separated. On an ellipse or hyperbola far is
    // thus the point opposite the base.
    double fx = (g * l - b * h) * 2.0 * w0 - big_e * x0;
    double fy = (g * h - a * l) * 2.0 * w0 - big_e * y0;
    if (s->type != CONIC_PARABOLA) {
        s->far = ConicH{fx, fy, big_e * w0};
        s->center = Vec2{(g * l - b * h) / big_e, (g * h - a * l) / big_e};
        // Scaling the tangent by k and far by k² merely rescales t, so the curve is unchanged
        // while far.w becomes ±1. The two factors must stay in this relation. The reference point
        // needs a non-zero w.
        double k = 1.0 / std::sqrt(std::fabs(s->far.w));
        s->tangent.x *= k, s->tangent.y *= k;
        s->far.x *= k * k, s->far.y *= k * k;
        s->far.w = s->far.w < 0.0 ? -1.0 : 1.0;
        double dx = s->far.x / s->far.w - s->base.x, dy = s->far.y / s->far.w - s->base.y;
        // Turns the tangent so that the centre lies to its right. This fixes the direction of
        // increasing t regardless of the sign of the equation; a circle based at (1, 0) runs
        // clockwise, with y upwards.
        if (s->tangent.y * dx - s->tangent.x * dy < 0.0)
            s->tangent.x = -s->tangent.x, s->tangent.y = -s->tangent.y;
        return;
    }
    // For a parabola far is the axis direction with w = 0, scaled to unit length. The tangent
    // takes the square root of that factor to keep the same curve, and the axis is kept to its
    // right. The centre stays zero.
    double k = 1.0 / std::sqrt(fx * fx + fy * fy);
    double sk = std::sqrt(k);
    s->tangent.x *= sk, s->tangent.y *= sk;
    s->far = ConicH{fx * k, fy * k, 0.0};
    if (s->far.x * s->tangent.y - s->far.y * s->tangent.x < 0.0)
        s->tangent.x = -s->tangent.x, s->tangent.y = -s->tangent.y;
}

// ---- Crossings of two conics ---------------------------------------------

double cross3(const ConicH& a, const ConicH& b) { return a.x * b.y - a.y * b.x; }

// The roots in t of the first equation on the second conic's curve.
int curve_roots(const ConicRecord& first, const ConicShape& s2, double* ts)
{
    // Substituting the second curve's parametrisation into the first equation gives a quartic
    // whose roots are parameters on the second conic, not the first.
    const ConicShape& s1 = first.shape;
    double x[3], y[3], w[3];
    shape_polys(s2, x, y, w);
    Poly p = equation_on_curve(first.equation, x, y, w);
    bool p1 = s1.type == CONIC_PARABOLA, p2 = s2.type == CONIC_PARABOLA;
    // With parallel axes the second parabola's far direction is a null direction of the first
    // equation, so the t⁴ and t³ terms vanish. Rounding residue there would give the quartic
    // solver a false leading coefficient.
    if (p1 && p2 && std::fabs(cross3(s1.far, s2.far)) < kPivot)
        return math_solve_quadratic(p.c[2], p.c[1], p.c[0], ts);
    bool parabola_ellipse = (p1 && s2.type == CONIC_ELLIPSE) || (p2 && s1.type == CONIC_ELLIPSE);
    if (parabola_ellipse && std::fabs(cross3(s1.tangent, s2.tangent)) < kPivot) {
        // Symmetric about a shared axis the odd terms vanish; parallel
        // tangents alone do not make them vanish.
        double even = std::fabs(p.c[0]) + std::fabs(p.c[2]) + std::fabs(p.c[4]);
        double odd = std::fabs(p.c[1]) + std::fabs(p.c[3]);
        if (odd <= kPivot * even) {
            double u[2];
            // With even terms alone the unknown is u = t². For t⁴ - 5t² + 4 this gives u = 1 and
            // 4, hence t = ±1 and ±2; a zero u counts once and a negative u gives nothing.
            int nu = math_solve_quadratic(p.c[4], p.c[2], p.c[0], u);
            int n = 0;
            for (int i = 0; i < nu; ++i) {
                if (u[i] == 0.0) {
                    ts[n++] = 0.0;
                } else if (u[i] > 0.0) {
                    ts[n++] = std::sqrt(u[i]);
                    ts[n++] = -std::sqrt(u[i]);
                }
            }
            return n;
        }
    }
    return solve_quartic(p, ts);
}

// The roots in t of the first equation on the second conic's lines.
int line_roots(const ConicEquation& e, const ConicShape& s2, double* ts)
{
    // Puts b + s·d into the equation for each line, with d at weight 0 so that s appears as a
    // plain quadratic. Two lines with two roots each fill at most the four places in ts.
    int n = 0;
    int lines = s2.type == CONIC_TWO_LINES ? 2 : 1;
    for (int i = 0; i < lines; ++i) {
        Vec2 d;
        Vec2 b = line_point(s2, i == 0 ? 1.0 : -1.0, &d);
        ConicH bh = h_point(b, 1.0), dh = h_point(d, 0.0);
        double roots[2];
        int k = math_solve_quadratic(bilinear(e, dh, dh), 2.0 * bilinear(e, bh, dh),
                                     bilinear(e, bh, bh), roots);
        // The roots are line parameters; on two lines they are folded into t so that shape_point
        // finds the right line again.
        for (int j = 0; j < k; ++j)
            ts[n++] = s2.type == CONIC_TWO_LINES ? two_line_t(roots[j], i == 0) : roots[j];
    }
    return n;
}

// ---- Visible pieces --------------------------------------------------------

struct Crossing {
    Vec2 point;
    double t;
    // 0 bottom, 1 right, 2 top, 3 left, following the counterclockwise corner order set up in
    // conic_visible_pieces.
    int side;
    int kind; // 1 enters, 2 leaves, 3 touches an ellipse from inside, 4 touches
};

int classify_crossing(const Crossing& c, const Vec2& tan, const ConicShape& s)
{
    // Looks at the tangent component across the side: y for bottom and top, x for right and left.
    // Positive leads inwards at the bottom and left, so an upward tangent with y = 0.6 enters at
    // side 0 and leaves at side 2.
    double v = (c.side == 0 || c.side == 2) ? tan.y : tan.x;
    bool inward_positive = c.side == 0 || c.side == 3;
    if (v > kDeadBand)
        return inward_positive ? 1 : 2;
    if (v < -kDeadBand)
        return inward_positive ? 2 : 1;
    if (s.type != CONIC_ELLIPSE)
        return 4;
    // An ellipse touching a side from within has its centre on the inner side of the touch point,
    // for instance above a touch on the bottom. conic_visible_pieces uses kind 3 to recognise a
    // wholly visible ellipse.
    bool inner = false;
    switch (c.side) {
    case 0: inner = c.point.y < s.center.y; break;
    case 1: inner = c.point.x > s.center.x; break;
    case 2: inner = c.point.y > s.center.y; break;
    default: inner = c.point.x < s.center.x; break;
    }
    return inner ? 3 : 4;
}

// The crossings of the rectangle's sides sorted by t; -3 on failure.
int collect_crossings(const ConicRecord& r, const Vec2* corners, Crossing* list)
{
    // Each of the four sides contributes at most two crossings, so the list must hold eight.
    int n = 0;
    for (int side = 0; side < 4; ++side) {
        Vec2 pts[2];
        double ps[2];
        int k = conic_intersect_line(&r, &corners[side], &corners[(side + 1) % 4], GEO_SEGMENT,
                                     pts, ps);
        for (int i = 0; i < k; ++i) {
            Crossing c{pts[i], 0.0, side, 0};
            // The strict form is needed: a crossing with no matching parameter nearby cannot be
            // sorted, so the whole collection is given up.
            if (conic_parameter_of_point(&r.shape, &pts[i], 1, &c.t) != 1)
                return -3;
            ConicH th;
            conic_point_tangent_h(c.t, &r.shape, nullptr, &th);
            if (std::fabs(th.w) < CONIC_INFINITY_W)
                return -3;
            // The tangent's w is the square of the point's weight on a curve, so dividing by it
            // keeps the direction of increasing t, on which entry and exit depend.
            Vec2 tan = unit(th.x / th.w, th.y / th.w);
            c.kind = classify_crossing(c, tan, r.shape);
            // Inserts before the first larger t, so crossings with equal t stay in side order. A
            // curve through a corner can therefore appear once for each adjoining side.
            int at = n;
            for (int j = 0; j < n; ++j)
                if (list[j].t > c.t) {
                    at = j;
                    break;
                }
            for (int j = n; j > at; --j)
                list[j] = list[j - 1];
            list[at] = c;
            ++n;
        }
    }
    return n;
}

// Entering and leaving crossings alternately, wrapping once to close the
// last piece. Answers the entries written or -3.
int pair_crossings(const Crossing* list, int n, GeoCrossings* out)
{
    // Touches have kind 3 or 4 and never match want. For sorted kinds 2, 1 the entry is taken
    // first, the list is then restarted, and the leading exit closes the piece: its start
    // parameter is larger than its end, meaning it runs through infinity.
    int count = 0;
    int want = 1;
    bool wrapped = false;
    for (int i = 0;; ++i) {
        if (i == n) {
            if (want != 2)
                break;
            if (wrapped)
                return -3;
            wrapped = true;
            // The loop increment brings i back to 0. The restart is allowed once, so an entry
            // without an exit ends in -3 rather than an endless loop.
            i = -1;
            continue;
        }
        if (list[i].kind != want)
            continue;
        if (count >= GEO_MAX_CROSSINGS)
            return -3;
        out->points[count] = list[i].point;
        out->params[count] = list[i].t;
        ++count;
        want = want == 1 ? 2 : 1;
        if (wrapped && want == 1)
            break;
    }
    return count;
}

void whole_curve(const ConicShape& s, GeoCrossings* out)
{
    Vec2 far_point{}, base_point{};
    shape_point(s, kFarParam, &far_point);
    shape_point(s, 0.0, &base_point);
    // Two pieces make up the closed curve: from -100 to 0, and from 0 back to -100. The second has
    // its ends in descending order, which in_piece reads as passing through infinity.
    out->count = 4;
    out->points[0] = far_point, out->params[0] = kFarParam;
    out->points[1] = base_point, out->params[1] = 0.0;
    out->points[2] = base_point, out->params[2] = 0.0;
    out->points[3] = far_point, out->params[3] = kFarParam;
}

int visible_lines(const ConicShape& s, const Vec2& lo, const Vec2& hi, GeoCrossings* out)
{
    int lines = s.type == CONIC_TWO_LINES ? 2 : 1;
    int count = 0;
    for (int i = 0; i < lines; ++i) {
        Vec2 d;
        Vec2 b = line_point(s, i == 0 ? 1.0 : -1.0, &d);
        Vec2 b1{b.x + d.x, b.y + d.y};
        GeoCrossings clip{};
        // A line that misses the rectangle, or yields fewer than two ends, adds nothing. The count
        // still rises when out is null, so the answer does not depend on storing the result.
        if (geo_clip_line_to_rect(GEO_LINE, &b, &lo, &b1, &hi, &clip) != 1 || clip.count < 2)
            continue;
        if (out) {
            for (int j = 0; j < 2; ++j) {
                out->points[count + j] = clip.points[j];
                out->params[count + j] = clip.params[j];
            }
        }
        count += 2;
    }
    if (out)
        out->count = count;
    return count > 0 ? 1 : 0;
}

// Whether the rectangle lies on one side of the curve; then *visible says
// whether the curve is wholly inside it.
bool one_side(const ConicRecord& r, const Vec2* corners, bool* visible)
{
    // Only signs relative to the first corner matter. A corner exactly on the curve is not on one
    // side, which sends the caller to the full crossing search.
    double q[4];
    for (int i = 0; i < 4; ++i) {
        q[i] = q_at(r.equation, corners[i]);
        if (q[i] == 0.0 || (q[i] > 0.0) != (q[0] > 0.0))
            return false;
    }
    // Equal signs at the corners do not rule out a curve that bulges in and out through one side,
    // so each side is checked. A negative error code also differs from 0 and counts as not
    // one-sided.
    for (int side = 0; side < 4; ++side) {
        Vec2 pts[2];
        if (conic_intersect_line(&r, &corners[side], &corners[(side + 1) % 4], GEO_SEGMENT, pts,
                                 nullptr) != 0)
            return false;
    }
    *visible = false;
    if (r.shape.type == CONIC_ELLIPSE &&
        geo_point_in_box(&r.shape.center, &corners[0], &corners[2]) == 1) {
        // If the centre has the opposite sign to the corners, they lie outside the ellipse and it
        // is wholly within. If the signs agree, the rectangle lies inside the ellipse and nothing
        // shows.
        double qc = q_at(r.equation, r.shape.center);
        *visible = (qc > 0.0) != (q[0] > 0.0) && qc != 0.0;
    }
    return true;
}

// ---- Drawing ---------------------------------------------------------------

struct Polyline {
    // Grown with realloc and owned here until conic_polyline hands it over or frees it.
    Vec2* points;
    int32_t count;
    int32_t capacity;
    // Stays set after a failed allocation; later emits then do nothing, so the failure is checked
    // once at the end.
    bool failed;
};

void emit(Polyline* pl, const Vec2& a, const Vec2& b)
{
    // Stores separate segments of two points each, so a vertex shared by neighbouring segments
    // occurs twice and count stays even.
    if (pl->failed)
        return;
    if (pl->count + 2 > pl->capacity) {
        int32_t cap = pl->capacity + kGrowth;
        // The result goes to a temporary first: after a failed realloc the old block is still
        // valid and has to remain reachable for freeing.
        Vec2* grown = static_cast<Vec2*>(std::realloc(pl->points, sizeof(Vec2) * cap));
        if (!grown) {
            pl->failed = true;
            return;
        }
        pl->points = grown;
        pl->capacity = cap;
    }
    pl->points[pl->count++] = a;
    pl->points[pl->count++] = b;
}

bool line_cross(const Vec2& p, const Vec2& dp, const Vec2& q, const Vec2& dq, Vec2* out)
{
    // The cross product of the directions; near zero they are parallel and the division would be
    // meaningless, so out is left unset.
    double den = dp.x * dq.y - dp.y * dq.x;
    if (std::fabs(den) <= GEO_EPSILON)
        return false;
    double u = ((q.x - p.x) * dq.y - (q.y - p.y) * dq.x) / den;
    *out = Vec2{p.x + u * dp.x, p.y + u * dp.y};
    return true;
}

bool subdivide_arc(const Vec2& p0, const Vec2& c, const Vec2& p1, double k, int depth, double tol,
                   bool parabola, Polyline* pl)
{
    // Splits the arc p0–p1, whose end tangents meet at c. The stopping test compares twice the
    // area of the triangle p0, c, p1 with tol, so tol is an area, not a distance.
    Vec2 chord{p1.x - p0.x, p1.y - p0.y};
    if (depth == 0 || std::fabs(chord.x * (c.y - p0.y) - chord.y * (c.x - p0.x)) < tol) {
        emit(pl, p0, p1);
        return true;
    }
    Vec2 a{(p0.x + p1.x) / 2.0, (p0.y + p1.y) / 2.0};
    // The shoulder s lies at the fraction k + 0.5 from the chord's midpoint towards c. For k = 0,
    // a parabola, that is halfway; an ellipse has k below 0 and a hyperbola above.
    Vec2 s{a.x + (k + 0.5) * (c.x - a.x), a.y + (k + 0.5) * (c.y - a.y)};
    // The tangent at the shoulder is parallel to the chord; where it meets the two end tangents
    // are the control points of the halves.
    Vec2 c0, c1;
    if (!line_cross(s, chord, p0, Vec2{c.x - p0.x, c.y - p0.y}, &c0) ||
        !line_cross(s, chord, p1, Vec2{c.x - p1.x, c.y - p1.y}, &c1))
        return false;
    double k2 = 0.0;
    if (!parabola) {
        if (std::fabs(k) >= kPivot) {
            // Beyond k = 0.5 the shoulder would pass c and the root below would be imaginary.
            if (2.0 * k > 1.0)
                return false;
            // Shoulder offset of both halves. k = 0.375 gives (0.625 - 0.5)/0.75, about 0.167.
            // Near zero this form tends to 0/0, so its series k(k + 1)/4 is used instead.
            k2 = ((1.0 - k) - std::sqrt(1.0 - 2.0 * k)) / (2.0 * k);
        } else {
            k2 = k * (k + 1.0) / 4.0;
        }
    }
    // The half starting at p0 goes first, which keeps the segments in order along the arc. A
    // failure leaves segments already emitted, and conic_polyline rolls them back.
    return subdivide_arc(p0, c0, s, k2, depth - 1, tol, parabola, pl) &&
           subdivide_arc(s, c1, p1, k2, depth - 1, tol, parabola, pl);
}

Vec2 polar_direction(const ConicEquation& e, const Vec2& p)
{
    // For a point on the conic the polar is its tangent, and conic_polar puts that line's
    // direction into x and y.
    ConicH h = h_point(p, 1.0), d;
    conic_polar(&e, &h, &d);
    return unit(d.x, d.y);
}

bool in_piece(double t, double ta, double tb)
{
    // When ta is not below tb the piece runs from ta through infinity to tb. With ta = 3 and tb =
    // -2, both 5 and -7 belong to it and 0 does not.
    return ta < tb ? (ta < t && t < tb) : (t <= tb || t >= ta);
}

bool sample_arc(const ConicRecord& r, double ta, double tb, int depth, double tol, Polyline* pl)
{
    if (depth == 0 || std::fabs(ta - tb) < kPivot)
        return false;
    Vec2 pa, pb;
    if (!shape_point(r.shape, ta, &pa) || !shape_point(r.shape, tb, &pb))
        return false;
    Vec2 c;
    if (!line_cross(pa, polar_direction(r.equation, pa), pb, polar_direction(r.equation, pb), &c)) {
        // The end tangents are parallel, as at opposite points of an ellipse, so there is no
        // control point. Ends closer than 0.1 get a single segment; otherwise the piece is split.
        if (std::sqrt(dist2(pa, pb)) < 0.1) {
            emit(pl, pa, pb);
            return true;
        }
        // For a piece through infinity a weighted mean would fall outside it, so the split goes
        // 100 beyond ta, which is still inside. From ta = 0 the halves run to 100 and from 100
        // onwards.
        double tm = ta < tb ? ta + 0.45 * (tb - ta) : ta + 100.0;
        return sample_arc(r, ta, tm, depth - 1, tol, pl) &&
               sample_arc(r, tm, tb, depth - 1, tol, pl);
    }
    // The line from the chord's midpoint to c cuts the conic at the shoulder. In ss, 0 is the
    // midpoint and 1 is c.
    Vec2 m{(pa.x + pb.x) / 2.0, (pa.y + pb.y) / 2.0};
    Vec2 pts[2];
    double ss[2];
    int n = conic_intersect_line(&r, &m, &c, GEO_LINE, pts, ss);
    bool ellipse = r.shape.type == CONIC_ELLIPSE;
    int chosen = -1;
    double chosen_t = 0.0;
    // An ellipse is cut twice by that line, so the point whose parameter lies in the piece is
    // preferred. Failing that, and for the other curves, the cut between midpoint and c is taken.
    for (int i = 0; ellipse && i < n && chosen < 0; ++i) {
        double t;
        if (conic_parameter_of_point(&r.shape, &pts[i], 0, &t) == 1 && in_piece(t, ta, tb))
            chosen = i, chosen_t = t;
    }
    for (int i = 0; chosen < 0 && i < n; ++i)
        if (ss[i] > 0.0 && ss[i] < 1.0)
            chosen = i;
    if (chosen < 0)
        return false;
    // A shoulder outside 0 to 1 means more than half an ellipse, with c on the wrong side, so the
    // arc is split there. The fallback choice lies strictly within 0 to 1, so chosen_t has been
    // set whenever it is used.
    if (ellipse && (ss[chosen] < 0.0 || ss[chosen] > 1.0))
        return sample_arc(r, ta, chosen_t, depth - 1, tol, pl) &&
               sample_arc(r, chosen_t, tb, depth - 1, tol, pl);
    double mc = std::sqrt(dist2(m, c));
    // Converts the distance ratio into the offset subdivide_arc expects. For a quarter circle the
    // ratio is about 0.414, giving k of about -0.086.
    double k = mc < GEO_EPSILON ? 0.0 : std::sqrt(dist2(m, pts[chosen])) / mc - 0.5;
    return subdivide_arc(pa, c, pb, k, kMaxDepth, tol, r.shape.type == CONIC_PARABOLA, pl);
}

// ---- Foci ----------------------------------------------------------------

// Where the line F1Q meets the perpendicular bisector of F2Q.
bool point_from_direction(const Vec2& f1, const Vec2& f2, double two_a, double angle, Vec2* out)
{
    // Q lies at distance two_a from F1. A point X on the line F1Q with |XF2| = |XQ| then has focal
    // distances whose sum or difference is two_a, so one construction serves ellipses and
    // hyperbolas.
    Vec2 q{f1.x + two_a * std::cos(angle), f1.y + two_a * std::sin(angle)};
    Vec2 qf2{q.x - f2.x, q.y - f2.y};
    double len = std::sqrt(qf2.x * qf2.x + qf2.y * qf2.y);
    if (len == 0.0)
        return false;
    Vec2 qf1{q.x - f1.x, q.y - f1.y};
    double along = (qf1.x * qf2.x + qf1.y * qf2.y) / len;
    // F1Q is parallel to the bisector of QF2, so the two never meet: the direction of an
    // asymptote.
    if (std::fabs(along) <= GEO_EPSILON)
        return false;
    // X = Q − u·(Q − F1) with |X − F2| = |X − Q|: u·(Q−F1)·(Q−F2) = |Q−F2|²/2.
    double u = len * len / (2.0 * (qf1.x * qf2.x + qf1.y * qf2.y));
    *out = Vec2{q.x - u * qf1.x, q.y - u * qf1.y};
    return true;
}

int from_foci(const Vec2* p, const Vec2* f1, const Vec2* f2, ConicRecord* record, int ellipse)
{
    if (!p || !f1 || !f2 || !record)
        return -1;
    Vec2 pts[5];
    double two_a = conic_focal_sum(f2, p, f1, ellipse);
    int want = ellipse ? CONIC_ELLIPSE : CONIC_HYPERBOLA;
    // The type is checked after the fit because a point between the foci, for example, gives an
    // ellipse that has collapsed onto a line. On failure the type is cleared so that later queries
    // reject the record.
    if (conic_points_from_foci(f2, two_a, pts, f1) == 1 &&
        conic_through_five_points(pts, record) == 1 && record->shape.type == want)
        return 1;
    record->shape.type = CONIC_NONE;
    return 0;
}

} // namespace

// ---- Records and fitting -------------------------------------------------

ConicRecord* conic_record_new(void)
{
    return static_cast<ConicRecord*>(std::calloc(1, sizeof(ConicRecord)));
}

void conic_record_free(ConicRecord* record)
{
    std::free(record);
}

int conic_through_five_points(const Vec2* points, ConicRecord* record)
{
    if (!record)
        return -2;
    if (!points) {
        std::memset(record->points, 0, sizeof(record->points));
        record->shape.type = CONIC_NONE;
        return -1;
    }
    ConicH h[5];
    for (int i = 0; i < 5; ++i)
        h[i] = h_point(points[i], 1.0);
    int code = 1;
    // The shape is derived only from a successful equation. An answer of 1 can still come with no
    // usable type, for instance when the equation describes a single point.
    if (conic_equation_from_points(h, &record->equation) != 1)
        code = -3;
    else if (conic_shape_from_equation(&record->equation, &record->shape) != 1)
        code = -4;
    if (code != 1) {
        // Clears points and type together, so a record that failed to fit does not keep the points
        // of an earlier success.
        std::memset(record->points, 0, sizeof(record->points));
        record->shape.type = CONIC_NONE;
        return code;
    }
    for (int i = 0; i < 5; ++i)
        record->points[i] = points[i];
    return 1;
}

int conic_equation_from_points(const ConicH* points, ConicEquation* out)
{
    if (!out)
        return 0;
    *out = ConicEquation{};
    if (!points)
        return 0;
    double m[5][6] = {};
    int perm[6] = {0, 1, 2, 3, 4, 5};
    int rows = fit_rows(points, m);
    // Five independent conditions are needed to fix six coefficients up to scale. Repeated points,
    // or four points on one line, leave more than one conic possible and end here.
    if (eliminate(m, rows, perm) < 5)
        return 0;
    double x[6] = {};
    // The coefficient without a pivot is set to 1. Complete pivoting then bounds the others in
    // turn by 1, 2, 4, 8 and 16, apart from rounding, which keeps the absolute tolerances usable.
    x[5] = 1.0;
    for (int k = 4; k >= 0; --k) {
        double sum = 0.0;
        for (int j = k + 1; j < 6; ++j)
            sum += m[k][j] * x[j];
        x[k] = -sum / m[k][k];
    }
    double v[6];
    // Undoes the column swaps so that the coefficients return to the order used in fit_rows.
    for (int i = 0; i < 6; ++i)
        v[perm[i]] = x[i];
    out->xx = v[0], out->yy = v[1], out->ww = v[2];
    out->xy = v[3], out->yw = v[4], out->xw = v[5];
    // The first point becomes the base of a fitted curve, that is, its point at t = 0. Reordering
    // the input moves the parameter origin.
    out->ref = points[0];
    return 1;
}

int conic_shape_from_equation(const ConicEquation* equation, ConicShape* out)
{
    if (!out)
        return 0;
    *out = ConicShape{};
    if (!equation)
        return 0;
    const ConicEquation& e = *equation;
    const double a = e.xx, b = e.yy, f = e.ww, h = e.xw, l = e.yw, g = e.xy;
    if (std::fabs(a) + std::fabs(b) + std::fabs(f) + std::fabs(l) + std::fabs(h) + std::fabs(g) <
        kEps)
        return 1;
    // Determinant of the symmetric matrix. Within tolerance of zero the conic breaks up into lines
    // or a point; otherwise it goes to the curve classification.
    double det = a * b * f + 2.0 * g * h * l - a * l * l - b * h * h - f * g * g;
    if (std::fabs(det) < kEps)
        classify_degenerate(e, out);
    else
        classify_curve(e, out);
    return 1;
}

int conic_shape_type(int* out_circle, const ConicRecord* record)
{
    if (out_circle)
        *out_circle = 0;
    if (!record)
        return -1;
    if (out_circle && record->shape.type == CONIC_ELLIPSE &&
        std::fabs(record->equation.xy) <= kPivot)
        *out_circle = 1;
    return record->shape.type;
}

int conic_copy_points(Vec2* out, const ConicRecord* record)
{
    if (!out || !record)
        return 0;
    if (record->shape.type == CONIC_NONE) {
        std::memset(out, 0, sizeof(Vec2) * 5);
        return -2;
    }
    for (int i = 0; i < 5; ++i)
        out[i] = record->points[i];
    return 1;
}

// ---- Points, tangents and parameters -------------------------------------

int conic_point_at(const ConicRecord* record, Vec2* out, double t)
{
    if (!record)
        return -1;
    if (!out)
        return -2;
    *out = Vec2{0.0, 0.0};
    if (record->shape.type < CONIC_ELLIPSE || record->shape.type > CONIC_TWO_LINES)
        return -3;
    // At infinity the answer is 0 with both coordinates set to CONIC_FAR_AWAY, so the output is
    // not a point of the conic.
    if (!shape_point(record->shape, t, out)) {
        *out = Vec2{CONIC_FAR_AWAY, CONIC_FAR_AWAY};
        return 0;
    }
    return 1;
}

int conic_point_at_h(const ConicRecord* record, ConicH* out, double t)
{
    if (!record)
        return -1;
    if (!out)
        return -2;
    *out = ConicH{};
    if (record->shape.type < CONIC_ELLIPSE || record->shape.type > CONIC_TWO_LINES)
        return -3;
    ConicH h = shape_point_h(record->shape, t);
    if (std::fabs(h.w) < CONIC_INFINITY_W)
        return 0;
    *out = h;
    return 1;
}

int conic_point_tangent_h(double t, const ConicShape* shape, ConicH* out_point,
                          ConicH* out_tangent)
{
    if (out_point)
        *out_point = ConicH{};
    if (out_tangent)
        *out_tangent = ConicH{};
    if (!shape)
        return -1;
    if (!out_point && !out_tangent)
        return -2;
    const ConicShape& s = *shape;
    if (s.type < CONIC_ELLIPSE || s.type > CONIC_TWO_LINES)
        return -3;
    ConicH p = shape_point_h(s, t);
    ConicH tan;
    if (is_curve(s.type)) {
        // Quotient rule: the derivative of X/W is (X′W - XW′)/W². The numerators go into x and y
        // and W² into w, so no division happens even near infinity.
        ConicH d{2.0 * (s.tangent.x + t * s.far.x), 2.0 * (s.tangent.y + t * s.far.y),
                 2.0 * (s.tangent.w + t * s.far.w)};
        tan = ConicH{p.w * d.x - p.x * d.w, p.w * d.y - p.y * d.w, p.w * p.w};
    } else {
        Vec2 dir;
        line_point(s, t, &dir);
        // The bare direction of the line selected by t. On two lines s grows with t, since its
        // derivative is 1 + 1/t², so the direction still points along increasing t.
        tan = ConicH{dir.x, dir.y, 1.0};
    }
    if (out_point)
        *out_point = p;
    if (out_tangent)
        *out_tangent = tan;
    return 1;
}

int conic_parameter_of_point(const ConicShape* shape, const Vec2* p, int strict, double* out_t)
{
    if (out_t)
        *out_t = 0.0;
    if (!shape || !p || !out_t)
        return -1;
    if (shape->type < CONIC_ELLIPSE || shape->type > CONIC_TWO_LINES)
        return 0;
    Nearest best{};
    candidates_of_point(*shape, *p, &best);
    // Strict mode accepts a point within 1e-4 of the conic. Otherwise the nearest candidate is
    // returned however far away it is, and it need not be the true foot of the perpendicular.
    if (!best.found || (strict && best.d2 >= kStrict))
        return 0;
    *out_t = best.t;
    return 1;
}

int conic_project_point(const ConicRecord* record, const Vec2* p, Vec2* out_point, double* out_t,
                        double* out_distance)
{
    if (out_point)
        *out_point = Vec2{0.0, 0.0};
    if (out_t)
        *out_t = 0.0;
    if (out_distance)
        *out_distance = 0.0;
    if (!record)
        return -1;
    if (!p)
        return -2;
    const ConicShape& s = record->shape;
    if (s.type < CONIC_ELLIPSE || s.type > CONIC_TWO_LINES)
        return 0;
    Nearest best{};
    double t;
    // A point already on the conic within tolerance keeps its own parameter and skips the quartic.
    // The reported distance is then the small remaining gap.
    if (conic_parameter_of_point(&s, p, 1, &t) == 1) {
        consider(s, *p, t, &best);
    } else if (!is_curve(s.type)) {
        candidates_of_point(s, *p, &best);
    } else {
        // (X − px·W)(X′W − XW′) + (Y − py·W)(Y′W − YW′) = 0 at the
        // stationary points of the squared distance.
        double x[3], y[3], w[3];
        shape_polys(s, x, y, w);
        double ex[3], ey[3], tx[3], ty[3];
        for (int i = 0; i < 3; ++i) {
            ex[i] = x[i] - p->x * w[i];
            ey[i] = y[i] - p->y * w[i];
        }
        // X′W − XW′ of quadratics, whose t³ terms cancel.
        tx[0] = x[1] * w[0] - x[0] * w[1];
        tx[1] = 2.0 * (x[2] * w[0] - x[0] * w[2]);
        tx[2] = x[2] * w[1] - x[1] * w[2];
        ty[0] = y[1] * w[0] - y[0] * w[1];
        ty[1] = 2.0 * (y[2] * w[0] - y[0] * w[2]);
        ty[2] = y[2] * w[1] - y[1] * w[2];
        // Both factors are quadratics, so the condition is at most a quartic. Its roots include
        // farthest points as well, and consider picks the nearest.
        Poly q = poly_mul(ex, tx);
        poly_add_scaled(&q, poly_mul(ey, ty), 1.0);
        double roots[4];
        int n = solve_quartic(q, roots);
        for (int i = 0; i < n; ++i)
            consider(s, *p, roots[i], &best);
    }
    if (!best.found)
        return 0;
    if (out_point)
        *out_point = best.point;
    if (out_t)
        *out_t = best.t;
    if (out_distance)
        *out_distance = std::sqrt(best.d2);
    return 1;
}

double conic_bilinear(const ConicEquation* equation, const ConicH* p, const ConicH* q)
{
    if (!equation || !p || !q)
        return 0.0;
    return bilinear(*equation, *p, *q);
}

int conic_polar(const ConicEquation* equation, const ConicH* p, ConicH* out)
{
    if (!out)
        return 0;
    *out = ConicH{};
    if (!equation || !p)
        return 0;
    // The result stores the line's direction (m.y, -m.x) rather than its normal; polar_direction
    // depends on this layout.
    ConicH m = matrix_times(*equation, *p);
    *out = ConicH{m.y, -m.x, m.w};
    return 1;
}

// ---- Crossings -----------------------------------------------------------

int conic_intersect_line(const ConicRecord* record, const Vec2* p1, const Vec2* p2, int mode,
                         Vec2* out_points, double* out_params)
{
    if (out_points)
        out_points[0] = out_points[1] = Vec2{0.0, 0.0};
    if (out_params)
        out_params[0] = out_params[1] = 0.0;
    if (!record || !p1 || !p2 || !out_points)
        return -1;
    if (mode != GEO_LINE && mode != GEO_SEGMENT)
        return -2;
    if (record->shape.type == CONIC_NONE)
        return 0;
    const ConicEquation& e = record->equation;
    // Points on the line are a + s·d with s = 0 at p1 and 1 at p2, and the quadratic below is the
    // equation evaluated there.
    ConicH a = h_point(*p1, 1.0), d{p2->x - p1->x, p2->y - p1->y, 0.0};
    double roots[2];
    int n = math_solve_quadratic(bilinear(e, d, d), 2.0 * bilinear(e, a, d), bilinear(e, a, a),
                                 roots);
    if (n > 2)
        return -4;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        double s = roots[i];
        // A segment's parameter is snapped before geo_line_point_at decides whether to accept it.
        // Rejected roots are skipped, and accepted ones stay packed from index 0.
        if (mode == GEO_SEGMENT)
            geo_snap_line_parameter(mode, &s);
        Vec2 q;
        if (geo_line_point_at(s, mode, &q, p1, p2) != 1)
            continue;
        out_points[count] = q;
        if (out_params)
            out_params[count] = s;
        ++count;
    }
    return count;
}

int conic_intersect_circle(const Vec2* centre, Vec2* out_points, double* out_angles,
                           double radius, const ConicRecord* record)
{
    for (int i = 0; out_points && i < 4; ++i)
        out_points[i] = Vec2{0.0, 0.0};
    for (int i = 0; out_angles && i < 4; ++i)
        out_angles[i] = 0.0;
    if (!centre || !out_points || !record)
        return -1;
    if (!(radius > 0.0))
        return -2;
    if (record->shape.type == CONIC_NONE)
        return 0;
    const double cx = centre->x, cy = centre->y, r = radius;
    // (1 + u²)·(x, y, 1) with x, y on the circle at u = tan(angle / 2).
    double x[3] = {cx + r, 0.0, cx - r}, y[3] = {cy, 2.0 * r, cy}, w[3] = {1.0, 0.0, 1.0};
    double roots[4];
    // Substitutes the circle's half-angle form into the equation, so each root is tan(angle/2).
    int n = solve_quartic(equation_on_curve(record->equation, x, y, w), roots);
    if (n > 4)
        return -5;
    for (int i = 0; i < n; ++i) {
        // atan gives angles between -π and π; negative ones are raised by a full turn. A root of
        // -1 becomes -π/2 and then 3π/2.
        double angle = 2.0 * std::atan(roots[i]);
        if (angle < 0.0)
            angle += GEO_TWO_PI;
        if (geo_point_at_polar(r, angle, centre, &out_points[i]) != 1) {
            for (int j = 0; j < 4; ++j)
                out_points[j] = Vec2{0.0, 0.0};
            return -6;
        }
        if (out_angles)
            out_angles[i] = angle;
    }
    return n;
}

int conic_intersect_conic(const ConicRecord* first, const ConicRecord* second, Vec2* out_points,
                          double* out_params)
{
    for (int i = 0; out_points && i < 4; ++i)
        out_points[i] = Vec2{0.0, 0.0};
    for (int i = 0; out_params && i < 4; ++i)
        out_params[i] = 0.0;
    if (!first || !second || !out_points)
        return -1;
    // A conic shares all its points with itself, so there is no finite list to return.
    if (first == second)
        return -2;
    const ConicShape& s2 = second->shape;
    if (first->shape.type == CONIC_NONE || s2.type == CONIC_NONE)
        return 0;
    double ts[4];
    int n = is_curve(s2.type) ? curve_roots(*first, s2, ts) : line_roots(first->equation, s2, ts);
    int count = 0;
    for (int i = 0; i < n && count < 4; ++i) {
        Vec2 q;
        // Roots where the second conic runs to infinity are not crossings. The parameters stored
        // below refer to the second conic.
        if (!shape_point(s2, ts[i], &q))
            continue;
        out_points[count] = q;
        if (out_params)
            out_params[count] = ts[i];
        ++count;
    }
    return count;
}

// ---- Drawing -------------------------------------------------------------

int conic_visible_pieces(GeoCrossings* out, const Vec2* c1, const ConicRecord* record,
                         const Vec2* c2)
{
    if (out)
        *out = GeoCrossings{};
    if (!c1 || !c2 || !record)
        return -1;
    // c1 must be the lower left corner and c2 the upper right one; a swapped pair is rejected, not
    // reordered.
    if (c2->x < c1->x || c2->y < c1->y)
        return -2;
    const ConicShape& s = record->shape;
    if (s.type < CONIC_ELLIPSE || s.type > CONIC_TWO_LINES)
        return 0;
    if (!is_curve(s.type))
        return visible_lines(s, *c1, *c2, out);
    const Vec2 corners[4] = {*c1, Vec2{c2->x, c1->y}, *c2, Vec2{c1->x, c2->y}};
    bool whole = false;
    if (one_side(*record, corners, &whole)) {
        if (whole && out)
            whole_curve(s, out);
        return whole ? 1 : 0;
    }
    // The rectangle is not clear of the curve, and a caller without a result record gets 1
    // straight away, before touches are told apart from crossings.
    if (!out)
        return 1;
    Crossing list[8];
    int n = collect_crossings(*record, corners, list);
    if (n < 0)
        return -3;
    int count = pair_crossings(list, n, out);
    if (count < 0) {
        *out = GeoCrossings{};
        return -3;
    }
    out->count = count;
    if (count > 0)
        return 1;
    // No entry and no exit, yet the curve meets the sides. An ellipse that touches from inside is
    // wholly visible, while a touch from outside shows nothing.
    for (int i = 0; i < n; ++i)
        if (list[i].kind == 3) {
            whole_curve(s, out);
            return 1;
        }
    return 0;
}

int conic_polyline(const GeoCrossings* pieces, const ConicRecord* record, int32_t* out_count,
                   Vec2** out_points, double tolerance)
{
    if (out_count)
        *out_count = 0;
    if (out_points)
        *out_points = nullptr;
    if (!pieces || !record || !out_count || !out_points)
        return -1;
    if (!(tolerance > 0.0))
        return -2;
    Polyline pl{nullptr, 0, 0, false};
    bool curve = is_curve(record->shape.type);
    for (int i = 0; i + 1 < pieces->count && i + 1 < GEO_MAX_CROSSINGS; i += 2) {
        // Lines need just the two end points; their params are not read here.
        if (!curve) {
            emit(&pl, pieces->points[i], pieces->points[i + 1]);
            continue;
        }
        // If sampling a curve piece fails, the count returns to this mark: that piece is dropped
        // whole and the earlier ones stay.
        int32_t kept = pl.count;
        if (!sample_arc(*record, pieces->params[i], pieces->params[i + 1], kMaxDepth, tolerance,
                        &pl))
            pl.count = kept;
    }
    if (pl.failed) {
        std::free(pl.points);
        return -3;
    }
    // With no segments the answer is still 1, with a null array and a count of 0.
    if (pl.count == 0) {
        std::free(pl.points);
        pl.points = nullptr;
    }
    *out_points = pl.points;
    *out_count = pl.count;
    return 1;
}

void conic_polyline_free(Vec2* points)
{
    std::free(points);
}

// ---- Constructions from foci ---------------------------------------------

double conic_focal_sum(const Vec2* f2, const Vec2* p, const Vec2* f1, int ellipse)
{
    if (!f2 || !p || !f1)
        return 0.0;
    Vec2 u{p->x - f1->x, p->y - f1->y};
    double n = std::sqrt(u.x * u.x + u.y * u.y);
    if (n == 0.0)
        return 0.0;
    double d = std::sqrt(dist2(*p, *f2));
    // Extends F1P beyond P by |PF2|, or turns back by it for a hyperbola, so the distance from F1
    // is the sum or the absolute difference. For foci (±3, 0) and P = (0, 4) the ellipse gives 5 +
    // 5 = 10.
    double k = (ellipse ? d : -d) / n;
    Vec2 r{p->x + k * u.x, p->y + k * u.y};
    return std::sqrt(dist2(*f1, r));
}

int conic_points_from_foci(const Vec2* f2, double two_a, Vec2* out, const Vec2* f1)
{
    if (!f2 || !out || !f1)
        return -1;
    std::memset(out, 0, sizeof(Vec2) * 5);
    if (!(two_a > 0.0))
        return 0;
    double dx = f2->x - f1->x, dy = f2->y - f1->y;
    // Angles are measured from the axis F1F2; coincident foci have no axis and use 0.
    double phi = (dx == 0.0 && dy == 0.0) ? 0.0 : std::atan2(dy, dx);
    const double angles[5] = {0.0, GEO_PI / 6.0, GEO_PI / 3.0, GEO_PI, -GEO_PI / 4.0};
    // Where an asymptote runs along a direction that direction has no point;
    // a nearby one serves, and the first point (the parameter origin) keeps
    // its direction.
    const double detours[3] = {GEO_PI / 12.0, -GEO_PI / 12.0, GEO_PI / 8.0};
    for (int i = 0; i < 5; ++i) {
        bool found = point_from_direction(*f1, *f2, two_a, phi + angles[i], &out[i]);
        for (int j = 0; !found && i > 0 && j < 3; ++j)
            found = point_from_direction(*f1, *f2, two_a, phi + angles[i] + detours[j], &out[i]);
        // Five points or none: one direction without a point clears the whole array.
        if (!found) {
            std::memset(out, 0, sizeof(Vec2) * 5);
            return 0;
        }
    }
    return 1;
}

int conic_ellipse_from_foci(const Vec2* p, const Vec2* f1, const Vec2* f2, ConicRecord* record)
{
    return from_foci(p, f1, f2, record, 1);
}

int conic_hyperbola_from_foci(const Vec2* p, const Vec2* f1, const Vec2* f2, ConicRecord* record)
{
    return from_foci(p, f1, f2, record, 0);
}

int conic_parabola_from_focus_vertex(const Vec2* v, const Vec2* f, ConicRecord* record)
{
    if (!v || !f || !record)
        return -1;
    Vec2 axis{f->x - v->x, f->y - v->y};
    // p is the distance from vertex to focus, so the directrix lies 2p behind the focus.
    double p = std::sqrt(axis.x * axis.x + axis.y * axis.y);
    if (p == 0.0) {
        record->shape.type = CONIC_NONE;
        return 0;
    }
    Vec2 u{axis.x / p, axis.y / p};
    // The vertex comes first so that the fitted parabola has t = 0 there.
    Vec2 pts[5] = {*v};
    const double offsets[2] = {2.0, 4.0};
    for (int i = 0; i < 2; ++i) {
        double c = offsets[i];
        // The circle about F through the directrix foot's level meets the
        // perpendicular at F + c·u where |X − F| equals the distance to the
        // directrix, c + 2p.
        double r = c + 2.0 * p;
        // Half the chord across the axis at this level. For p = 1 and c = 2, r is 4 and h is √12,
        // about 3.46; the two points are mirror images in the axis.
        double h = std::sqrt(r * r - c * c);
        Vec2 m{f->x + c * u.x, f->y + c * u.y};
        pts[1 + 2 * i] = Vec2{m.x - h * u.y, m.y + h * u.x};
        pts[2 + 2 * i] = Vec2{m.x + h * u.y, m.y - h * u.x};
    }
    if (conic_through_five_points(pts, record) == 1 && record->shape.type == CONIC_PARABOLA)
        return 1;
    record->shape.type = CONIC_NONE;
    return 0;
}
