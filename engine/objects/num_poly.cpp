#include "objects/num_poly.h"

#include <cmath>

namespace {

const double kZero = 1e-100;
const double kHuge = 1e100;
const double kThirdOfPi = 1.0471975511965976;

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

// Multiple roots sit where the discriminants of the closed formulas are zero,
// and rounding then tips them to either side: a double root is often lost as
// a pair of complex ones. A stationary point of P where P vanishes within the
// rounding error of its coefficients is such a root; it is added unless a
// root already lies next to it.
int add_multiple_roots(const double* coef, int degree, double* roots, int n)
{
    const double noise = 64.0 * 2.220446049250313e-16;
    double slope[4], stationary[3];
    for (int i = 0; i < degree; ++i)
        slope[i] = coef[i] * (degree - i);
    int ns = 0;
    if (degree == 2)
        ns = math_solve_quadratic(0.0, slope[0], slope[1], stationary);
    else if (degree == 3)
        ns = math_solve_quadratic(slope[0], slope[1], slope[2], stationary);
    else
        ns = math_solve_cubic(stationary, slope[0], slope[1], slope[2], slope[3]);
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
    return add_multiple_roots(coef, 3, roots, n);
}

int math_solve_quartic(double a, double b, double c, double d, double e, double* roots)
{
    if (!roots)
        return 0;
    if (is_zero(a))
        return math_solve_cubic(roots, b, c, d, e);
    double h = b / a;
    double l = h * h;
    double ca = c / a, da = d / a;
    double p = ca - 3.0 * l / 8.0;
    double q = da + h * l / 8.0 - h * ca / 2.0;
    double r = ca * l / 16.0 - 3.0 * l * l / 256.0 - h * da / 4.0 + e / a;
    int n = 0;
    if (is_zero(r)) {
        n = math_solve_cubic(roots, 1.0, 0.0, p, q);
        roots[n++] = 0.0;
    } else {
        double resolvent[3];
        int nr = math_solve_cubic(resolvent, 1.0, -p, -4.0 * r, 4.0 * p * r - q * q);
        double big_c = nr > 0 ? resolvent[0] : p;
        double cp = big_c - p;
        double dd = cp >= kZero ? std::sqrt(cp) : 0.0;
        if (dd < kZero) {
            // No odd term is left (q vanishes with C − p): y⁴ + p·y² + r.
            n = biquadratic(p, r, roots);
        } else {
            double first[2], second[2];
            int n1 = math_solve_quadratic(1.0, dd, (big_c - q / dd) / 2.0, first);
            int n2 = math_solve_quadratic(1.0, -dd, (big_c + q / dd) / 2.0, second);
            for (int i = 0; i < n1; ++i)
                roots[n++] = first[i];
            for (int i = 0; i < n2; ++i)
                roots[n++] = second[i];
        }
    }
    for (int i = 0; i < n; ++i)
        roots[i] -= h / 4.0;
    const double coef[5] = {a, b, c, d, e};
    return add_multiple_roots(coef, 4, roots, n);
}
