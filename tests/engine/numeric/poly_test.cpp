// Polynomial roots against independently computed references, including
// repeated and ill-conditioned roots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kernel/geometry/num_poly.h"

namespace {

typedef long double ld;

// The relative error K·ε allowed on the terms of a polynomial.
const ld kRounding = 256.0L * 2.220446049250313e-16L;

struct RefRoot {
    ld x;
    int multiplicity;
};

typedef std::pair<ld, ld> Pair; // the complex roots re ± i·im

// Coefficients of the monic polynomial with the given real roots and
// complex pairs, (x − re)² + im² for each pair, in long double.
std::vector<ld> expand(const std::vector<ld>& roots, const std::vector<Pair>& pairs = {})
{
    std::vector<ld> c{1};
    auto times = [&c](const std::vector<ld>& f) {
        std::vector<ld> n(c.size() + f.size() - 1, 0);
        for (size_t i = 0; i < c.size(); ++i)
            for (size_t j = 0; j < f.size(); ++j)
                n[i + j] += c[i] * f[j];
        c = n;
    };
    for (ld r : roots)
        times({1, -r});
    for (const Pair& p : pairs)
        times({1, -2 * p.first, p.first * p.first + p.second * p.second});
    return c;
}

// P(x) and its k-th derivative over k!, in long double.
ld taylor(const std::vector<double>& c, ld x, int k)
{
    int degree = static_cast<int>(c.size()) - 1;
    ld value = 0;
    for (int i = 0; i <= degree - k; ++i) {
        ld term = c[i];
        int power = degree - i;
        for (int j = 0; j < k; ++j)
            term *= static_cast<ld>(power - j) / (j + 1);
        value = value * x + term;
    }
    return value;
}

ld magnitude_sum(const std::vector<double>& c, ld x)
{
    ld s = 0;
    for (double ci : c)
        s = s * std::fabs(x) + std::fabs(static_cast<ld>(ci));
    return s;
}

// How far a root of multiplicity m may move when the coefficients carry
// rounding errors: (K·ε·Σ|c_i x^i| / |P^(m)(x)/m!|)^(1/m), with K = 256: the
// roots are refined on the polynomial itself, so only a few roundings of
// its coefficients separate them from exact ones.
ld allowed_error(const std::vector<double>& c, const RefRoot& r)
{
    ld lead = std::fabs(taylor(c, r.x, r.multiplicity));
    ld bound = kRounding * magnitude_sum(c, r.x) / lead;
    return std::pow(bound, 1.0L / r.multiplicity) + 1e-15L * std::fmax(1, std::fabs(r.x));
}

// The real roots of the double coefficients polished by Newton's method in
// long double from a close start: the reference for simple roots whose
// coefficients were rounded.
ld newton_polish(const std::vector<double>& c, ld x)
{
    for (int i = 0; i < 100; ++i) {
        ld step = taylor(c, x, 0) / taylor(c, x, 1);
        x -= step;
        if (std::fabs(step) <= 1e-19L * std::fmax(1, std::fabs(x)))
            break;
    }
    return x;
}

int solve(const std::vector<double>& c, double* roots)
{
    switch (c.size()) {
    case 3:
        return math_solve_quadratic(c[0], c[1], c[2], roots);
    case 4:
        return math_solve_cubic(roots, c[0], c[1], c[2], c[3]);
    default:
        return math_solve_quartic(c[0], c[1], c[2], c[3], c[4], roots);
    }
}

struct Case {
    const char* what;
    std::vector<double> coef;
    std::vector<RefRoot> refs;
};

// The solver's roots and the references match both ways.
void check_case(const Case& k)
{
    SCOPED_TRACE(k.what);
    double roots[4] = {0, 0, 0, 0};
    int n = solve(k.coef, roots);
    ASSERT_LE(n, static_cast<int>(k.coef.size()) - 1);
    for (int i = 0; i < n; ++i) {
        bool matched = false;
        for (const RefRoot& r : k.refs)
            matched = matched || std::fabs(roots[i] - r.x) <= allowed_error(k.coef, r);
        EXPECT_TRUE(matched) << "root " << roots[i] << " matches no reference";
    }
    for (const RefRoot& r : k.refs) {
        bool found = false;
        for (int i = 0; i < n; ++i)
            found = found || std::fabs(roots[i] - r.x) <= allowed_error(k.coef, r);
        EXPECT_TRUE(found) << "reference " << static_cast<double>(r.x) << " (multiplicity "
                           << r.multiplicity << ") not found among " << n << " roots";
    }
}

// A case built from exact roots: the coefficients must come out exact.
Case exact(const char* what, const std::vector<ld>& roots, const std::vector<Pair>& pairs = {})
{
    std::vector<ld> c = expand(roots, pairs);
    Case k{what, {}, {}};
    for (ld ci : c) {
        k.coef.push_back(static_cast<double>(ci));
        EXPECT_EQ(ci, static_cast<ld>(k.coef.back())) << what << ": inexact coefficient";
    }
    for (ld r : roots) {
        bool merged = false;
        for (RefRoot& e : k.refs)
            if (e.x == r) {
                ++e.multiplicity;
                merged = true;
            }
        if (!merged)
            k.refs.push_back(RefRoot{r, 1});
    }
    return k;
}

// A case whose simple roots are near the given ones; the references are
// polished on the rounded coefficients.
Case polished(const char* what, const std::vector<double>& coef, const std::vector<ld>& near)
{
    Case k{what, coef, {}};
    for (ld x : near)
        k.refs.push_back(RefRoot{newton_polish(coef, x), 1});
    return k;
}

TEST(PolyRoots, EdgeCasesOfTheSolvers)
{
    double r[4];
    ASSERT_EQ(2, math_solve_quadratic(1, -3, 2, r));
    EXPECT_EQ(1.0, r[0]);
    EXPECT_EQ(2.0, r[1]);
    EXPECT_EQ(0, math_solve_quadratic(1, 0, 1, r));
    ASSERT_EQ(1, math_solve_quadratic(1, -2, 1, r));
    EXPECT_EQ(1.0, r[0]);
    ASSERT_EQ(1, math_solve_quadratic(0, 2, -4, r));
    EXPECT_EQ(2.0, r[0]);
    EXPECT_EQ(0, math_solve_quadratic(0, 0, 1, r));
    ASSERT_EQ(1, math_solve_quadratic(1e-101, 2, -4, r)); // leading coefficient counts as zero
    EXPECT_EQ(2.0, r[0]);
    ASSERT_EQ(2, math_solve_quadratic(1, -1e10, 1, r));
    EXPECT_DOUBLE_EQ(1e-10, std::fmin(r[0], r[1]));
    EXPECT_DOUBLE_EQ(1e10, std::fmax(r[0], r[1]));
    ASSERT_EQ(1, math_solve_quadratic(1, 0, 0, r));
    EXPECT_EQ(0.0, r[0]);
    EXPECT_EQ(0, math_solve_quadratic(1, 2, 3, nullptr));

    ASSERT_EQ(1, math_solve_cubic(r, 1, 0, 1, 1));
    EXPECT_NEAR(-0.6823278038280193, r[0], 1e-15);
    ASSERT_EQ(1, math_solve_cubic(r, 1, 0, 0, 0));
    EXPECT_EQ(0.0, r[0]);
    EXPECT_EQ(0, math_solve_cubic(nullptr, 1, 0, 0, 0));
    EXPECT_EQ(0, math_solve_quartic(1, 0, 0, 0, 1, r));
    EXPECT_EQ(0, math_solve_quartic(1, 0, 0, 0, 1, nullptr));

    EXPECT_EQ(2.0, math_cbrt(8.0));
    EXPECT_EQ(-3.0, math_cbrt(-27.0));
    EXPECT_EQ(0.0, math_cbrt(0.0));
}

TEST(PolyRoots, AgreeWithReferences)
{
    const Case cases[] = {
        // Quadratics.
        exact("two roots", {1, 2}),
        exact("double root", {3, 3}),
        exact("opposite roots (no linear term)", {-3, 3}),
        exact("root zero", {0, 2}),
        exact("no real root", {}, {{0, 1}}),
        polished("far apart", {1, -1e10, 1}, {1e-10, 1e10}),
        polished("far apart, small leading coefficient", {1e-3, 1, 1e-3}, {-1e-3, -999.999}),
        polished("close together", {1, -2, 1 - 1e-12}, {1 - 1e-6, 1 + 1e-6}),
        // Cubics.
        exact("three roots", {1, 2, 3}),
        exact("double root below", {1, 1, 2}),
        exact("double root above", {2, 2, 1}),
        exact("triple root", {1, 1, 1}),
        exact("triple root at zero", {0, 0, 0}),
        exact("double negative root", {-1, -1, 3}),
        exact("one real root", {1}, {{0, 1}}),
        exact("dyadic double root", {0.5, 0.5, -0.25}),
        polished("clustered roots", {1, -3.0003, 3.00060002, -1.00030002}, {1, 1.0001, 1.0002}),
        polished("one real root of x³ + x + 1", {1, 0, 1, 1}, {-0.6823278038280193}),
        // (x − 0.227)²(x − 2.368) with rounded coefficients: Newton's step
        // at the double root must not throw it away.
        {"double root, rounded coefficients", {1, -2.822, 1.126601, -0.122020672},
         {{0.227L, 2}, {2.368L, 1}}},
        // Quartics.
        exact("biquadratic", {-2, -1, 1, 2}),
        exact("four roots", {1, 2, 3, 4}),
        exact("two double roots", {1, 1, 2, 2}),
        exact("two double roots far apart", {-5, -5, 3, 3}),
        exact("quadruple root", {1, 1, 1, 1}),
        exact("triple and simple", {1, 1, 1, 2}),
        exact("triple negative and simple", {-5, 3, 3, 3}),
        exact("double and two simple", {0.5, 0.5, -3, 7}),
        exact("two simple and a pair", {1, -1}, {{0, 1}}),
        exact("double and a pair", {1, 1}, {{0, 2}}),
        exact("only pairs", {}, {{0, 1}, {0, 2}}),
        exact("roots at zero", {1, -1, 0, 0}),
        exact("x⁴ − 16", {2, -2}, {{0, 2}}),
        exact("spread over decades", {1, 10, 100, 1000}),
        polished("close pair", {1, -4.001, 5.003, -2.002, 0.0}, {0, 1, 1.001, 2}),
    };
    for (const Case& k : cases)
        check_case(k);

    // A quartic whose leading coefficient vanishes is the cubic below it.
    Case fallback{"quartic falling back to a cubic", {0, 1, -6, 11, -6}, {{1, 1}, {2, 1}, {3, 1}}};
    check_case(fallback);
}

// A deterministic stream of doubles in [0, 1) that does not depend on the
// standard library's distributions.
struct Draw {
    std::mt19937_64 gen{20261213};
    double unit() { return static_cast<double>(gen() >> 11) * 0x1.0p-53; }
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    int pick(int n) { return static_cast<int>(gen() % static_cast<uint64_t>(n)); }
    // A value of either sign whose magnitude is spread over decades.
    double spread(double decades) { return (pick(2) ? 1 : -1) * std::pow(10.0, range(-decades, decades)); }
};

// The distance a root may move when the coefficients carry rounding errors
// of K·ε·Σ|c_i x^i|: the smallest (noise / |P^(k)(x)/k!|)^(1/k), which is
// the simple-root bound for a separated root and the k-th-root bound for a
// cluster of k roots, whatever their spacing. Where a pair is about to merge
// the smallest term is up to half the true distance, hence the factor 2.
ld cluster_error(const std::vector<double>& c, ld x)
{
    const ld noise = kRounding * magnitude_sum(c, x);
    ld best = INFINITY;
    for (int k = 1; k <= 4; ++k) {
        ld t = std::fabs(taylor(c, x, k));
        if (t > 0)
            best = std::fmin(best, std::pow(noise / t, 1.0L / k));
    }
    return 2 * best + 1e-15L * std::fmax(1, std::fabs(x));
}

// a·∏(x − root)·∏((x − re)² + im²) rounded to double.
std::vector<double> build(double a, const std::vector<ld>& roots, const std::vector<Pair>& pairs)
{
    std::vector<double> c;
    for (ld ci : expand(roots, pairs))
        c.push_back(static_cast<double>(a * ci));
    return c;
}

// Every root the solver gives lies next to a real root, and every real root
// has a solver root next to it. Answers whether the case passed.
bool check_quartic(const std::vector<double>& c, const std::vector<ld>& real, const std::string& what)
{
    double roots[4] = {0, 0, 0, 0};
    int n = math_solve_quartic(c[0], c[1], c[2], c[3], c[4], roots);
    EXPECT_LE(n, 4) << what;
    if (n > 4)
        return false;
    bool passed = true;
    for (int i = 0; i < n; ++i) {
        // A root may also stand for a complex pair so close to the real axis
        // that the rounding of the coefficients cannot tell them apart.
        bool matched = std::fabs(taylor(c, roots[i], 0)) <= kRounding * magnitude_sum(c, roots[i]);
        for (ld r : real)
            matched = matched || std::fabs(roots[i] - r) <= cluster_error(c, r);
        EXPECT_TRUE(matched) << what << ": root " << roots[i] << " matches no real root";
        passed = passed && matched;
    }
    for (ld r : real) {
        bool found = false;
        for (int i = 0; i < n; ++i)
            found = found || std::fabs(roots[i] - r) <= cluster_error(c, r);
        EXPECT_TRUE(found) << what << ": real root " << static_cast<double>(r) << " missing among " << n;
        passed = passed && found;
    }
    return passed;
}

std::string describe(const std::vector<double>& c)
{
    std::ostringstream s;
    s.precision(17);
    for (double ci : c)
        s << ci << ' ';
    return s.str();
}

TEST(PolyRoots, BiquadraticsWithNegativeConstantTerm)
{
    // (y² − a²)(y² + b²) = y⁴ + (b² − a²)·y² − a²b²: with a negative constant
    // term the resolvent's only real root is the y² coefficient itself.
    // x⁴ − 45x² − 2916 and x⁴ + 77x² − 324 among them.
    const struct {
        double a, b;
    } bases[] = {{9, 6}, {2, 9}, {1, 1}, {1, 1e-3}, {1e-3, 1}, {5e3, 2e-2}};
    const double shifts[] = {0, 1, -0.1, 3.7, -250, 1e4};
    for (const auto& k : bases) {
        for (double s : shifts) {
            std::vector<double> c = build(1, {s + k.a, s - k.a}, {{s, k.b}});
            check_quartic(c, {s + k.a, s - k.a}, describe(c));
        }
    }
    const std::vector<double> literal[] = {{1, 0, -45, 0, -2916}, {1, 0, 77, 0, -324}};
    check_quartic(literal[0], {9, -9}, "x⁴ − 45x² − 2916");
    check_quartic(literal[1], {2, -2}, "x⁴ + 77x² − 324");
}

TEST(PolyRoots, RandomQuarticsFromKnownRoots)
{
    Draw d;
    int failed = 0;
    for (int i = 0; i < 4000 && failed < 10; ++i) {
        std::vector<ld> real;
        std::vector<Pair> pairs;
        double centre = d.pick(3) == 0 ? 0.0 : d.spread(3);
        double width = std::pow(10.0, d.range(-3, 3));
        int shape = d.pick(6);
        int nreal = shape == 0 ? 0 : shape == 1 ? 2 : 4;
        for (int k = 0; k < nreal; ++k) {
            double x;
            switch (d.pick(4)) {
            case 0: // a repeat of an earlier root
                x = k > 0 ? static_cast<double>(real[d.pick(k)]) : centre;
                break;
            case 1: // a root close to an earlier one
                x = k > 0 ? static_cast<double>(real[d.pick(k)]) * (1 + d.spread(1) * 1e-7) : centre;
                break;
            case 2: // wide magnitudes
                x = d.spread(4);
                break;
            default:
                x = centre + width * d.range(-1, 1);
            }
            real.push_back(x);
        }
        for (int k = nreal; k < 4; k += 2)
            pairs.push_back({centre + width * d.range(-1, 1), width * d.range(0.05, 1)});
        double lead = d.spread(3);
        if (shape == 5) {
            // An even quartic around the centre with a negative constant term.
            double a = width * d.range(0.1, 1);
            real = {centre + a, centre - a};
            pairs = {{centre, width * d.range(0.1, 1)}};
        }
        std::vector<double> c = build(lead, real, pairs);
        if (!check_quartic(c, real, "case " + std::to_string(i) + ": " + describe(c)))
            ++failed;
    }
}

} // namespace
