#include "kernel/geometry/num_poly.h"

#include <cmath>
#include <utility>

namespace {

const double kZero = 1e-100;
const double kHuge = 1e100;
const double kThirdOfPi = 1.0471975511965976;
const double kEpsilon = 2.220446049250313e-16;

bool is_zero(double x)
{
    return std::fabs(x) < kZero;
}

int add_multiple_roots(const double* coef, int degree, double* roots, int n);

// A root formed as a fraction; a vanishing denominator gives a huge root.
double fraction(double numerator, double denominator)
{
    return is_zero(denominator) ? kHuge : numerator / denominator;
}

// The roots of a·x² + b·x + c with b and c non-zero.
int quadratic_general(double a, double b, double c, double* roots)
{
    if (b * b * 0.0863 > std::fabs(a * c)) {
        // Far-apart roots: the small root of t² + t + m by Newton's method
        // from t = −m, then both roots without subtracting close numbers.
        double m = a * c / (b * b);
        double t = -m;
        for (int i = 0; i < 3; ++i)
            t = (t * t - m) / (2.0 * t + 1.0);
        double u = b * t;
        roots[0] = fraction(c, u);
        roots[1] = fraction(u, a);
        return 2;
    }
    double v = -b / 2.0;
    double disc = b * b / 4.0 - a * c;
    if (disc < -kZero) {
        const double coef[3] = {a, b, c};
        return add_multiple_roots(coef, 2, roots, 0);
    }
    if (std::fabs(disc) < kZero) {
        roots[0] = fraction(v, a);
        return 1;
    }
    double s = std::sqrt(disc);
    double w = v + s;
    double w2 = v - s;
    roots[0] = std::fabs(w) > std::fabs(a) ? fraction(c, w) : fraction(w2, a);
    roots[1] = std::fabs(w2) > std::fabs(a) ? fraction(c, w2) : fraction(w, a);
    return 2;
}

// y³ + 3m·y + 2h at y, and its derivative over 3.
double depressed_value(double y, double m, double h)
{
    return y * y * y + 3.0 * m * y + 2.0 * h;
}

// Newton steps on y³ + 3m·y + 2h. A step is kept only when it lowers the
// residual: at a multiple root the value and the slope are both rounding
// noise, and their quotient would throw the root away.
double polish_depressed(double y, double m, double h)
{
    for (int i = 0; i < 2; ++i) {
        double slope = y * y + m;
        if (is_zero(slope))
            break;
        double next = 2.0 * (y * y * y - h) / (3.0 * slope);
        if (!(std::fabs(depressed_value(next, m, h)) < std::fabs(depressed_value(y, m, h))))
            break;
        y = next;
    }
    return y;
}

// P(x) of coef[0]·x^degree + … + coef[degree] by Horner's rule, with the sum
// of the magnitudes of its terms in *scale (the size of its rounding error).
double evaluate(const double* coef, int degree, double x, double* scale)
{
    double value = coef[0], sum = std::fabs(coef[0]);
    double ax = std::fabs(x);
    for (int i = 1; i <= degree; ++i) {
        value = value * x + coef[i];
        sum = sum * ax + std::fabs(coef[i]);
    }
    *scale = sum;
    return value;
}

// P'(x).
double slope_at(const double* coef, int degree, double x)
{
    double slope = coef[0] * degree;
    for (int k = 1; k < degree; ++k)
        slope = slope * x + coef[k] * (degree - k);
    return slope;
}

// Newton steps on P from x. A step is kept only when it lowers |P|, so a
// root that is already as good as rounding allows stays where it is; a step
// that overshoots (a start next to a stationary point between two close
// roots) is halved a few times first. Next to a multiple root or a tight
// cluster a step only halves the distance, hence the generous bound on
// their number.
double polish(const double* coef, int degree, double x)
{
    double scale = 0.0;
    double value = evaluate(coef, degree, x, &scale);
    for (int i = 0; i < 64 && value != 0.0; ++i) {
        double slope = slope_at(coef, degree, x);
        if (slope == 0.0)
            break;
        double step = value / slope;
        bool lowered = false;
        for (int half = 0; half < 8 && !lowered; ++half, step /= 2.0) {
            double next_value = evaluate(coef, degree, x - step, &scale);
            lowered = std::fabs(next_value) < std::fabs(value);
            if (lowered) {
                x -= step;
                value = next_value;
            }
        }
        if (!lowered)
            break;
    }
    return x;
}

// The stationary points of P (the roots of its derivative), in the order
// the solver below gives them, each polished on the derivative: the closed
// formulas leave them too rough to tell the sign of P next to a close pair
// or a multiple root.
int stationary_points(const double* coef, int degree, double* stationary)
{
    double slope[4];
    for (int i = 0; i < degree; ++i)
        slope[i] = coef[i] * (degree - i);
    int ns;
    if (degree == 2)
        ns = math_solve_quadratic(0.0, slope[0], slope[1], stationary);
    else if (degree == 3)
        ns = math_solve_quadratic(slope[0], slope[1], slope[2], stationary);
    else
        ns = math_solve_cubic(stationary, slope[0], slope[1], slope[2], slope[3]);
    for (int i = 0; i < ns; ++i)
        stationary[i] = polish(slope, degree - 1, stationary[i]);
    return ns;
}

// Multiple roots sit where the discriminants of the closed formulas are zero,
// and rounding then tips them to either side: a double root is often lost as
// a pair of complex ones. A stationary point of P where P vanishes within the
// rounding error of its coefficients is such a root; it is added unless a
// root already lies next to it.
int add_multiple_roots(const double* coef, int degree, double* roots, int n)
{
    const double noise = 64.0 * kEpsilon;
    double stationary[3];
    int ns = stationary_points(coef, degree, stationary);
    for (int i = 0; i < ns && n < degree; ++i) {
        double x = stationary[i];
        double scale = 0.0;
        double value = evaluate(coef, degree, x, &scale);
        if (!(std::fabs(value) <= noise * scale))
            continue;
        bool known = false;
        for (int j = 0; j < n && !known; ++j)
            known = std::fabs(roots[j] - x) <= 1e-6 * std::fmax(1.0, std::fabs(x));
        if (!known)
            roots[n++] = x;
    }
    return n;
}

// The root of P in [lo, hi], where P is monotone and changes sign (negative
// at lo when lo_negative), from x inside: Newton's method, bisecting
// whenever a step would leave the bracket or shrink it too slowly, down to
// adjacent doubles.
double bracketed_root(const double* coef, int degree, double lo, double hi, bool lo_negative, double x)
{
    double scale = 0.0;
    double last_step = hi - lo;
    for (int i = 0; i < 2200; ++i) {
        double value = evaluate(coef, degree, x, &scale);
        if (value == 0.0)
            return x;
        if ((value < 0.0) == lo_negative)
            lo = x;
        else
            hi = x;
        double slope = slope_at(coef, degree, x);
        double next = x - value / slope;
        bool newton = next > lo && next < hi && std::fabs(2.0 * (next - x)) <= last_step;
        if (!newton)
            next = lo + (hi - lo) / 2.0;
        if (!(next > lo && next < hi) || next == x)
            break;
        last_step = std::fabs(next - x);
        x = next;
    }
    return x;
}

// The pieces between neighbouring stationary points of P, where it is
// monotone, in ascending order; the outer ones end at the bound
// 1 + max|coef[i]/coef[0]| on the roots. Answers the number of ends (0 when
// the bound overflows).
int monotone_pieces(const double* coef, int degree, double* ends)
{
    double bound = 0.0;
    for (int i = 1; i <= degree; ++i)
        bound = std::fmax(bound, std::fabs(coef[i] / coef[0]));
    bound += 1.0;
    if (!std::isfinite(bound))
        return 0;
    int ns = stationary_points(coef, degree, ends + 1);
    ends[0] = -bound;
    ends[ns + 1] = bound;
    for (int i = 2; i <= ns; ++i)
        for (int j = i; j > 1 && ends[j] < ends[j - 1]; --j)
            std::swap(ends[j], ends[j - 1]);
    return ns + 2;
}

// The closed formulas are not backward stable: close roots can come out
// as a complex pair, two starts can polish onto one root, and a complex pair
// near the axis can leave a false root. A monotone piece of P whose ends
// differ in sign holds exactly one root, so each such piece is given its
// root, from the candidate inside it when there is one. Other candidates
// stay only when P vanishes there within the rounding of its coefficients
// (multiple roots at a stationary point), and only where room is left.
int settle_roots(const double* coef, int degree, double* roots, int n)
{
    double ends[5];
    int ne = monotone_pieces(coef, degree, ends);
    if (ne == 0)
        return n;
    double scale = 0.0;
    double value[5];
    for (int i = 1; i + 1 < ne; ++i)
        value[i] = evaluate(coef, degree, ends[i], &scale);
    // Beyond the bound P has the sign of its leading term (and its value
    // there may overflow).
    value[ne - 1] = coef[0];
    value[0] = degree % 2 == 0 ? coef[0] : -coef[0];
    auto crossing = [&](int i) {
        return ends[i] < ends[i + 1] &&
               ((value[i] < 0.0 && value[i + 1] > 0.0) || (value[i] > 0.0 && value[i + 1] < 0.0));
    };
    bool claimed[4] = {false, false, false, false};
    double loose[4];
    int kept = 0, nloose = 0;
    for (int k = 0; k < n; ++k) {
        double x = roots[k];
        int piece = -1;
        for (int i = 0; i + 1 < ne && piece < 0; ++i)
            if (crossing(i) && x > ends[i] && x < ends[i + 1])
                piece = i;
        if (piece < 0) {
            if (std::fabs(evaluate(coef, degree, x, &scale)) <= 64.0 * kEpsilon * scale)
                loose[nloose++] = x;
        } else if (!claimed[piece]) {
            roots[kept++] = bracketed_root(coef, degree, ends[piece], ends[piece + 1], value[piece] < 0.0, x);
            claimed[piece] = true;
        }
    }
    for (int i = 0; i + 1 < ne && kept < degree; ++i)
        if (crossing(i) && !claimed[i])
            roots[kept++] = bracketed_root(coef, degree, ends[i], ends[i + 1], value[i] < 0.0,
                                           ends[i] + (ends[i + 1] - ends[i]) / 2.0);
    // A root within rounding of zero comes last: next to a cluster it may
    // stand for roots the pieces already gave.
    for (int k = 0; k < nloose && kept < degree; ++k)
        roots[kept++] = loose[k];
    return kept;
}

// Roots of a monic quartic reduced to y⁴ + p·y² + r (no odd terms): the
// roots ±√z of z² + p·z + r.
int biquadratic(double p, double r, double* roots)
{
    double z[2];
    int nz = math_solve_quadratic(1.0, p, r, z);
    int n = 0;
    for (int i = 0; i < nz; ++i) {
        if (z[i] > 0.0) {
            double s = std::sqrt(z[i]);
            roots[n++] = s;
            roots[n++] = -s;
        } else if (z[i] == 0.0) {
            roots[n++] = 0.0;
        }
    }
    return n;
}

// Adds the root 0 unless it is there already.
int add_zero_root(double* roots, int n)
{
    for (int i = 0; i < n; ++i)
        if (roots[i] == 0.0)
            return n;
    roots[n++] = 0.0;
    return n;
}

// The roots y of y⁴ + p·y² + q·y + r with r not zero, by Ferrari's method.
int depressed_quartic(double p, double q, double r, double* roots)
{
    double resolvent[3];
    int nr = math_solve_cubic(resolvent, 1.0, -p, -4.0 * r, 4.0 * p * r - q * q);
    // √(C − p) needs C ≥ p, and the resolvent always has such a root: its
    // largest.
    double big_c = nr > 0 ? resolvent[0] : p;
    for (int i = 1; i < nr; ++i)
        big_c = std::fmax(big_c, resolvent[i]);
    double cp = big_c - p;
    // With no odd term the resolvent's root C is p itself (and the only real
    // one when r < 0); then C − p is rounding noise and √(C − p) and q/√(C − p)
    // are meaningless. The quartic is then even in y, as far as rounding
    // can tell, and solved as a quadratic in y².
    double rounding = 64.0 * kEpsilon * (std::fabs(p) + 2.0 * std::sqrt(std::fabs(r)));
    if (q == 0.0 || cp <= std::fmax(rounding, kZero))
        return biquadratic(p, r, roots);
    double dd = std::sqrt(cp);
    double first[2], second[2];
    int n1 = math_solve_quadratic(1.0, dd, (big_c - q / dd) / 2.0, first);
    int n2 = math_solve_quadratic(1.0, -dd, (big_c + q / dd) / 2.0, second);
    int n = 0;
    for (int i = 0; i < n1; ++i)
        roots[n++] = first[i];
    for (int i = 0; i < n2; ++i)
        roots[n++] = second[i];
    return n;
}

} // namespace

double math_cbrt(double x)
{
    const double third = 1.0 / 3.0;
    if (x > 0.0)
        return std::pow(x, third);
    if (x < 0.0)
        return -std::pow(-x, third);
    return 0.0;
}

int math_solve_quadratic(double a, double b, double c, double* roots)
{
    if (!roots)
        return 0;
    if (is_zero(a)) {
        if (is_zero(b))
            return 0;
        roots[0] = fraction(-c, b);
        return 1;
    }
    if (!is_zero(b) && !is_zero(c))
        return quadratic_general(a, b, c, roots);
    if (!is_zero(b)) {
        roots[0] = 0.0;
        roots[1] = fraction(-b, a);
        return 2;
    }
    if (is_zero(c)) {
        roots[0] = 0.0;
        return 1;
    }
    double q = -c / a;
    if (q < 0.0)
        return 0;
    roots[0] = std::sqrt(q);
    roots[1] = -roots[0];
    return 2;
}

int math_solve_cubic(double* roots, double a, double b, double c, double d)
{
    if (!roots)
        return 0;
    if (is_zero(a))
        return math_solve_quadratic(b, c, d, roots);
    if (is_zero(d))
        return add_zero_root(roots, math_solve_quadratic(a, b, c, roots));
    double f = b / a;
    double g = c / a;
    double m = (g - f * f / 3.0) / 3.0;
    double h = (2.0 * f * f * f / 27.0 - g * f / 3.0 + d / a) / 2.0;
    double t = m * m * m + h * h;
    double y[3];
    int n;
    if (is_zero(t)) {
        if (is_zero(h)) {
            y[0] = 0.0;
            n = 1;
        } else {
            double w = math_cbrt(-h);
            y[0] = 2.0 * w;
            y[1] = -w;
            n = 2;
        }
    } else if (t < 0.0) {
        double phi = std::acos(-h / std::sqrt(-m * m * m));
        double r = 2.0 * std::sqrt(-m);
        y[0] = r * std::cos(phi / 3.0);
        y[1] = -r * std::cos(phi / 3.0 + kThirdOfPi);
        y[2] = -r * std::cos(phi / 3.0 - kThirdOfPi);
        n = 3;
    } else {
        double s = std::sqrt(t);
        y[0] = math_cbrt(s - h) - math_cbrt(s + h);
        n = 1;
    }
    for (int i = 0; i < n; ++i)
        roots[i] = polish_depressed(y[i], m, h) - f / 3.0;
    const double coef[4] = {a, b, c, d};
    n = settle_roots(coef, 3, roots, n);
    return add_multiple_roots(coef, 3, roots, n);
}

int math_solve_quartic(double a, double b, double c, double d, double e, double* roots)
{
    if (!roots)
        return 0;
    if (is_zero(a))
        return math_solve_cubic(roots, b, c, d, e);
    int n = 0;
    if (is_zero(e)) {
        n = add_zero_root(roots, math_solve_cubic(roots, a, b, c, d));
    } else {
        double h = b / a;
        double l = h * h;
        double ca = c / a, da = d / a;
        double p = ca - 3.0 * l / 8.0;
        double q = da + h * l / 8.0 - h * ca / 2.0;
        double r = ca * l / 16.0 - 3.0 * l * l / 256.0 - h * da / 4.0 + e / a;
        // An odd term no larger than the rounding of the terms it is made of
        // is none: the quartic is even in y.
        double q_rounding = 16.0 * kEpsilon * (std::fabs(da) + std::fabs(h * l) / 8.0 + std::fabs(h * ca) / 2.0);
        if (is_zero(r)) {
            n = add_zero_root(roots, math_solve_cubic(roots, 1.0, 0.0, p, q));
        } else {
            n = depressed_quartic(p, std::fabs(q) <= q_rounding ? 0.0 : q, r, roots);
        }
        for (int i = 0; i < n; ++i)
            roots[i] -= h / 4.0;
    }
    // The shift and the resolvent lose digits that the coefficients still
    // hold; Newton's method on the quartic itself wins them back.
    const double coef[5] = {a, b, c, d, e};
    for (int i = 0; i < n; ++i)
        roots[i] = polish(coef, 4, roots[i]);
    n = settle_roots(coef, 4, roots, n);
    return add_multiple_roots(coef, 4, roots, n);
}
