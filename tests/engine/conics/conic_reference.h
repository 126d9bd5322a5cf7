// Long-double reference computations for the conic tests: the conic
// through five points as the null vector of its 5 × 6 system, by signed
// minors, independent of the engine's elimination.
#pragma once

#include <cmath>
#include <utility>

#include "kernel/geometry/geo_conic.h"
#include "kernel/geometry/geo_types.h"

namespace conic_ref {

typedef long double ld;

// An equation as six coefficients in the order xx, yy, ww, xy, yw, xw.
struct Eq {
    ld c[6];
};

inline ld det5(ld m[5][5])
{
    ld d = 1;
    for (int k = 0; k < 5; ++k) {
        int p = k;
        for (int r = k + 1; r < 5; ++r)
            if (std::fabs(m[r][k]) > std::fabs(m[p][k]))
                p = r;
        if (m[p][k] == 0)
            return 0;
        if (p != k) {
            for (int c = 0; c < 5; ++c)
                std::swap(m[k][c], m[p][c]);
            d = -d;
        }
        d *= m[k][k];
        for (int r = k + 1; r < 5; ++r) {
            ld f = m[r][k] / m[k][k];
            for (int c = k; c < 5; ++c)
                m[r][c] -= f * m[k][c];
        }
    }
    return d;
}

// The conic through five points as the null vector of the 5 × 6 system,
// by signed minors.
inline Eq solve_independently(const Vec2* p)
{
    ld rows[5][6];
    for (int i = 0; i < 5; ++i) {
        ld x = p[i].x, y = p[i].y;
        ld r[6] = {x * x, y * y, 1, 2 * x * y, 2 * y, 2 * x};
        for (int j = 0; j < 6; ++j)
            rows[i][j] = r[j];
    }
    Eq e;
    for (int j = 0; j < 6; ++j) {
        ld m[5][5];
        for (int i = 0; i < 5; ++i)
            for (int c = 0, k = 0; c < 6; ++c)
                if (c != j)
                    m[i][k++] = rows[i][c];
        e.c[j] = ((j % 2) ? -1 : 1) * det5(m);
    }
    return e;
}

inline Eq from_record(const ConicEquation& q)
{
    return Eq{{q.xx, q.yy, q.ww, q.xy, q.yw, q.xw}};
}

// The equation scaled so that its largest coefficient is +1.
inline Eq normalised(Eq e)
{
    ld big = 0;
    for (ld v : e.c)
        if (std::fabs(v) > std::fabs(big))
            big = v;
    for (ld& v : e.c)
        v /= big;
    return e;
}

inline ld q_value(const Eq& e, ld x, ld y)
{
    return e.c[0] * x * x + e.c[1] * y * y + e.c[2] + 2 * e.c[3] * x * y + 2 * e.c[4] * y +
           2 * e.c[5] * x;
}

// |Q| / |∇Q|: to first order the distance of (x, y) from the curve.
inline ld off_curve(const Eq& e, const Vec2& p)
{
    ld x = p.x, y = p.y;
    ld gx = 2 * (e.c[0] * x + e.c[3] * y + e.c[5]);
    ld gy = 2 * (e.c[1] * y + e.c[3] * x + e.c[4]);
    ld g = std::sqrt(gx * gx + gy * gy);
    return std::fabs(q_value(e, x, y)) / (g > 0 ? g : 1);
}

inline ld dist(const Vec2& a, const Vec2& b)
{
    ld dx = (ld)a.x - b.x, dy = (ld)a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace conic_ref
