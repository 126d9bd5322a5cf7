// Shared steps of the typed getters and setters: the "current" check, the
// clearing of outputs on failure and the finite-value tests.
#pragma once

#include <cmath>
#include <cstdint>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/graph.h"
#include "kernel/object.h"
#include "kernel/util.h"

// Up to date (recomputed on demand) and defined. Getters run many times
// per drawn frame, mostly on objects that are up to date already.
inline bool acc_current(FigObject* obj)
{
    if (!obj)
        return false;
    return (obj->up_to_date ? obj->defined : obj_is_defined(obj)) != 0;
}

template <class T>
inline void acc_clear(T* out)
{
    if (out)
        *out = T();
}

// Clears every supplied output and answers 0.
inline int acc_fail()
{
    return 0;
}
template <class T, class... Rest>
inline int acc_fail(T* out, Rest*... rest)
{
    acc_clear(out);
    return acc_fail(rest...);
}

inline int acc_fail_quad(Vec2* quad)
{
    if (quad)
        for (int i = 0; i < 4; ++i)
            quad[i] = Vec2();
    return 0;
}

// A copy of text in *out (null for a null text); on failure *out is null.
inline int acc_copy_text(const char* text, char** out)
{
    if (str_dup_to(text, out))
        return 1;
    return acc_fail(out);
}

inline bool acc_finite(const Vec2* v)
{
    return v && std::isfinite(v->x) && std::isfinite(v->y);
}

inline bool acc_size_ok(double width, double height)
{
    return std::isfinite(width) && std::isfinite(height) && width >= 0 && height >= 0;
}

// Marks the object changed after a setter stored its value: 1.
inline int acc_changed(FigObject* obj)
{
    obj_mark_changed(obj);
    return 1;
}
