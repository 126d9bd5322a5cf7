#include "kernel/construct_match.h"

#include "kernel/object.h"
#include "kernel/util.h"

int obj_build_parents_ordered(const char* operator_text, int32_t kind, int32_t subtype)
{
    switch (kind) {
    case KIND_RAY_2P:
    case KIND_VECTOR_2P:
    case KIND_CIRCLE_POINT:
    case KIND_CIRCLE_3P:
    case KIND_ARC_3P:
    case KIND_POLYGON:
    case KIND_REGULAR_POLYGON:
    case KIND_LOCUS:
    case KIND_GRAPH:
    case KIND_CONIC_5P:
    case KIND_ELLIPSE:
    case KIND_HYPERBOLA:
    case KIND_PARABOLA:
    case KIND_COORDSYS_3P:
    case KIND_REGULAR_POLYHEDRON:
    case KIND_ANGLE_MARK:
    case KIND_SECTOR_2P:
        return 1;
    default:
        break;
    }
    if (obj_kind_is_macro_instance(kind))
        return 1;
    switch (subtype) {
    // Dilation of a point and every translation by two points: the start
    // and the end of a translation cannot be swapped, nor the centre and the
    // factor of a dilation.
    case 3: case 6: case 9: case 10: case 11: case 16: case 18: case 20: case 24: case 25: case 26:
    case 29: case 36: case 42: case 48: case 54: case 60: case 66: case 72: case 78: case 84:
    case 99: case 104: case 105:
        return 1;
    case 106:
        return operator_text && !obj_condition_operator_is_symmetric(operator_text) ? 1 : 0;
    default:
        return 0;
    }
}

bool obj_condition_operator_is_symmetric(const char* operator_text)
{
    static const char* const symmetric[] = {"eq", "neq", "and", "or", "xor"};
    for (const char* word : symmetric)
        if (str_equal(word, operator_text))
            return true;
    return false;
}

int obj_parents_match(int ordered, int32_t count, FigObject* const* candidate, FigObject* const* requested)
{
    if (!candidate || !requested || count <= 0)
        return 0;
    if (ordered) {
        for (int32_t i = 0; i < count; ++i)
            if (candidate[i] != requested[i])
                return 0;
        return 1;
    }
    // As multisets: every candidate parent pairs off with a distinct
    // requested one, so (P, u, u) does not match (P, u, v).
    const int32_t small = 16;
    bool used_small[small] = {};
    bool* used = count <= small ? used_small : static_cast<bool*>(mem_alloc_zeroed(sizeof(bool) * count));
    if (!used)
        return 0;
    int match = 1;
    for (int32_t i = 0; i < count && match; ++i) {
        match = 0;
        for (int32_t j = 0; j < count; ++j) {
            if (!used[j] && requested[j] == candidate[i]) {
                used[j] = true;
                match = 1;
                break;
            }
        }
    }
    if (used != used_small)
        mem_free(used);
    return match;
}
