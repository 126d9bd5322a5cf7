// Polynomial roots against independently computed references, including
// repeated and ill-conditioned roots.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "objects/num_poly.h"

namespace {

typedef long double ld;

struct RefRoot {
    ld x;
    int multiplicity;
};

// Coefficients of the monic polynomial with the given real roots times any
// extra quadratic factors x² + s (s > 0, no real roots), in long double.
std::vector<ld> expand(const std::vector<ld>& roots, const std::vector<ld>& no_real_factors = {})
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
    for (ld s : no_real_factors)
        times({1, 0, s});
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
// rounding errors: (K·ε·Σ|c_i x^i| / |P^(m)(x)/m!|)^(1/m). The closed forms
// are not backward stable (the quartic is not polished), hence K = 10⁴.
ld allowed_error(const std::vector<double>& c, const RefRoot& r)
{
    const ld eps = 2.220446049250313e-16L;
    ld lead = std::fabs(taylor(c, r.x, r.multiplicity));
    ld bound = 1e4L * eps * magnitude_sum(c, r.x) / lead;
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
Case exact(const char* what, const std::vector<ld>& roots, const std::vector<ld>& complex_factors = {})
{
    std::vector<ld> c = expand(roots, complex_factors);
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
        exact("no real root", {}, {1}),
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
        exact("one real root", {1}, {1}),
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
        exact("two simple and a pair", {1, -1}, {1}),
        exact("double and a pair", {1, 1}, {4}),
        exact("only pairs", {}, {1, 4}),
        exact("roots at zero", {1, -1, 0, 0}),
        exact("x⁴ − 16", {2, -2}, {4}),
        exact("spread over decades", {1, 10, 100, 1000}),
        polished("close pair", {1, -4.001, 5.003, -2.002, 0.0}, {0, 1, 1.001, 2}),
    };
    for (const Case& k : cases)
        check_case(k);

    // A quartic whose leading coefficient vanishes is the cubic below it.
    Case fallback{"quartic falling back to a cubic", {0, 1, -6, 11, -6}, {{1, 1}, {2, 1}, {3, 1}}};
    check_case(fallback);
}

} // namespace
