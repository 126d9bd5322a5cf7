// Real roots of polynomials of degree two to four, for the geometry of
// conics, spheres and their intersections.
//
// Pure functions of their coefficients. Each solver falls back to the lower
// degree when its leading coefficient vanishes (|a| < 1e-100), writes the real
// roots into the caller's array (room for as many roots as the degree) and
// answers their number. Roots are not sorted; a multiple root may be given
// once. The cubic and the quartic check the closed formulas against the
// sign changes of the polynomial between its stationary points, so close
// roots are not lost, and the quartic's roots are refined on the quartic
// itself.
#pragma once

// The real cube root; 0 for 0.
double math_cbrt(double x);
// a·t² + b·t + c = 0: 0, 1 or 2 roots, each from the form that avoids
// cancellation; a root whose denominator vanishes is given as 1e100. 0 when
// roots is null.
int math_solve_quadratic(double a, double b, double c, double* roots);
// a·t³ + b·t² + c·t + d = 0: 0 to 3 roots. 0 when roots is null.
int math_solve_cubic(double* roots, double a, double b, double c, double d);
// a·t⁴ + b·t³ + c·t² + d·t + e = 0: 0 to 4 roots. 0 when roots is null.
int math_solve_quartic(double a, double b, double c, double d, double e, double* roots);
