// Conics of the plane: the conic through five points, its classification
// and a rational parametrisation P(t) by one real parameter, the parameter
// of a point, the nearest point, crossings with lines, circles and other
// conics, the visible pieces inside a rectangle and the polyline that draws
// them, and the five-point constructions from foci.
//
// The parameter t is shared with the objects that sit on a conic (points
// store it, crossings of two conics are ordered by it), so the
// parametrisation below is part of the stored meaning and must not change.
//
// Plain functions on plain values; pointer arguments are checked first
// (negative codes) and outputs are zeroed on failure. A conic of type 0
// (empty or undefined) gives no crossing, no parameter and no visible piece
// rather than an error. Nothing allocates except conic_record_new and the
// drawing polyline.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

// Shape types.
enum ConicType {
    CONIC_NONE = 0,
    CONIC_ELLIPSE = 1,
    CONIC_HYPERBOLA = 2,
    CONIC_PARABOLA = 3,
    CONIC_ONE_LINE = 4,
    CONIC_TWO_LINES = 5
};

// A point (w ≠ 0) or direction (w = 0) in homogeneous coordinates.
struct ConicH {
    double x;
    double y;
    double w;
};

// The homogeneous form Q(x, y, w) = xx·x² + yy·y² + ww·w² + 2·xy·x·y +
// 2·yw·y·w + 2·xw·x·w (not normalised), with the first fitted point.
struct ConicEquation {
    double xx;
    double yy;
    double ww;
    double yw;
    double xw;
    double xy;
    ConicH ref;
};

// Classification and parametrisation.
// Types 1–3: P(t) = base + 2t·tangent + t²·far (homogeneous), P(0) = base.
// Type 4: base/base.w + t·tangent. Type 5: t > 0 on the first line
// (base, tangent), t ≤ 0 on the second (far, dir2), with the line parameter
// s = (t² − 1)/t.
struct ConicShape {
    int32_t type;
    ConicH base;
    ConicH tangent;
    ConicH far;
    double dir2[2];
    double spare;
    Vec2 center;
};

// One conic: the five points it was fitted through (zero after a failed
// fit), its equation and its shape.
struct ConicRecord {
    Vec2 points[5];
    ConicEquation equation;
    ConicShape shape;
};

// Where a point counts as at infinity: |W| below this.
constexpr double CONIC_INFINITY_W = 1e-20;
// The point reported for a parameter at infinity.
constexpr double CONIC_FAR_AWAY = 1e100;
// Drawing tolerance of the conic kind.
constexpr double CONIC_DRAW_TOLERANCE = 0.01;

// ---- Records and fitting -------------------------------------------------

// A zero-filled record (type 0), or null when out of memory. Free it with
// conic_record_free.
ConicRecord* conic_record_new(void);
// Frees a record from conic_record_new; null is allowed.
void conic_record_free(ConicRecord* record);
// Fits the conic through five points (w = 1) and classifies it. 1; -1
// missing points, -2 missing record, -3 the fit failed (fewer than five
// independent conditions), -4 the classification failed. On failure the
// record's points are zeroed and its type is 0.
int conic_through_five_points(const Vec2* points, ConicRecord* record);
// The equation through five homogeneous points, by elimination with complete
// pivoting; `ref` is the first point. 1; 0 (equation zeroed) when the points
// give fewer than five pivots or an argument is missing.
int conic_equation_from_points(const ConicH* points, ConicEquation* out);
// Classifies an equation and builds its parametrisation. 1, also when the
// type comes out 0 (empty, a single point or no equation at all); 0 when
// an argument is missing.
int conic_shape_from_equation(const ConicEquation* equation, ConicShape* out);
// The record's shape type (0–5); -1 without a record. out_circle (may be
// null) is 1 for an ellipse whose xy coefficient is at most 1e-10 in
// magnitude, else 0.
int conic_shape_type(int* out_circle, const ConicRecord* record);
// Copies the five fitted points. 1 when the record's type is not 0; -2 (out
// zeroed) for type 0; 0 without a record or destination.
int conic_copy_points(Vec2* out, const ConicRecord* record);

// ---- Points, tangents and parameters -------------------------------------

// The point at parameter t. 1 with the point; 0 when it lies at infinity
// (out is then (1e100, 1e100)); -1 no record, -2 no out point, -3 type
// outside 1–5.
int conic_point_at(const ConicRecord* record, Vec2* out, double t);
// The same through the homogeneous point: 1 with (X, Y, W); 0 with a zero
// point when |W| < 1e-20; -1, -2, -3 as conic_point_at.
int conic_point_at_h(const ConicRecord* record, ConicH* out, double t);
// The homogeneous point and tangent at t (either out may be null). Types
// 1–3: (X, Y, W) and (W·X′ − X·W′, W·Y′ − Y·W′, W²); types 4, 5: the point
// with w = 1 and the line's direction with w = 1. 1; -1 no shape, -2 both
// outs null, -3 type 0 or out of range.
int conic_point_tangent_h(double t, const ConicShape* shape, ConicH* out_point,
                          ConicH* out_tangent);
// The parameter of the conic point nearest to p among the candidates that
// solve P(t) = p coordinate by coordinate (lines: the projections). With
// `strict`, only when that point lies within 1e-4 of p. 1 with the
// parameter; 0 none (out 0); -1 missing argument.
int conic_parameter_of_point(const ConicShape* shape, const Vec2* p, int strict, double* out_t);
// The nearest conic point to p, its parameter and distance (each out may be
// null). 1; 0 for type 0 or when no candidate exists; -1 missing record, -2
// missing point.
int conic_project_point(const ConicRecord* record, const Vec2* p, Vec2* out_point, double* out_t,
                        double* out_distance);
// Pᵀ·M·Q of two homogeneous points (0 when an argument is missing).
double conic_bilinear(const ConicEquation* equation, const ConicH* p, const ConicH* q);
// ((M·P)y, −(M·P)x, (M·P)w): its first two components are a tangent
// direction at a conic point P. 1; 0 when an argument is missing.
int conic_polar(const ConicEquation* equation, const ConicH* p, ConicH* out);

// ---- Crossings -----------------------------------------------------------

// Crossings with the line P1P2 (mode 0) or the segment (mode 2): points and
// parameters along P1→P2 in the order of the roots (outs hold two entries,
// params may be null). 0–2; 0 for type 0; -1 missing argument, -2 other
// mode, -4 solver failure.
int conic_intersect_line(const ConicRecord* record, const Vec2* p1, const Vec2* p2, int mode,
                         Vec2* out_points, double* out_params);
// Crossings with the circle (centre, radius > 0): points and their angles in
// [0, 2π) on the circle (outs hold four entries, zeroed beyond the count;
// angles may be null). 0–4; -1 missing argument, -2 radius ≤ 0, -5 solver
// failure, -6 a point could not be placed.
int conic_intersect_circle(const Vec2* centre, Vec2* out_points, double* out_angles,
                           double radius, const ConicRecord* record);
// Crossings of two conics: points and their parameters on the second conic,
// in the order found (outs hold four entries; params may be null). 0–4; 0
// when either is type 0; -1 missing argument, -2 the same record twice.
int conic_intersect_conic(const ConicRecord* first, const ConicRecord* second, Vec2* out_points,
                          double* out_params);

// ---- Drawing -------------------------------------------------------------

// Whether some of the conic is visible in the rectangle with corners c1
// (minimum) and c2 (maximum). With `out`, the visible pieces as pairs of
// entries (point and parameter at each end; lines: the two clipped ends of
// each line). 1 visible; 0 not (out count 0); -1 missing argument, -2
// corners out of order, -3 a crossing could not be classified or paired.
int conic_visible_pieces(GeoCrossings* out, const Vec2* c1, const ConicRecord* record,
                         const Vec2* c2);
// The drawing of the visible pieces as segments: consecutive pairs of the
// point array are segments. The array is allocated (free it with
// conic_polyline_free); a piece that cannot be sampled is left out. 1 (also
// with no segment, array null); -1 missing argument, -2 tolerance ≤ 0, -3 out
// of memory.
int conic_polyline(const GeoCrossings* pieces, const ConicRecord* record, int32_t* out_count,
                   Vec2** out_points, double tolerance);
// Frees an array from conic_polyline; null is allowed.
void conic_polyline_free(Vec2* points);

// ---- Constructions from foci ---------------------------------------------

// 2a of the ellipse (|PF1| + |PF2|) or hyperbola (||PF1| − |PF2||) with foci
// F1, F2 through P; 0 when P and F1 coincide or an argument is missing.
double conic_focal_sum(const Vec2* f2, const Vec2* p, const Vec2* f1, int ellipse);
// Five points of the conic with foci F1, F2 and focal sum or difference 2a.
// 1; 0 when 2a ≤ 0 or no usable point exists; -1 missing argument.
int conic_points_from_foci(const Vec2* f2, double two_a, Vec2* out, const Vec2* f1);
// The ellipse with foci F1, F2 through P. 1; 0 (type 0) when it is not an
// ellipse; -1 missing argument.
int conic_ellipse_from_foci(const Vec2* p, const Vec2* f1, const Vec2* f2, ConicRecord* record);
// The hyperbola with foci F1, F2 through P. 1; 0 (type 0) when it is not a
// hyperbola; -1 missing argument.
int conic_hyperbola_from_foci(const Vec2* p, const Vec2* f1, const Vec2* f2, ConicRecord* record);
// The parabola with vertex V and focus F. 1; 0 (type 0) when V = F or the
// fit is not a parabola; -1 missing argument.
int conic_parabola_from_focus_vertex(const Vec2* v, const Vec2* f, ConicRecord* record);
