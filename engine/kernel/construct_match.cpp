/*
 * Compares the parents of two constructions and joins parent arrays for constructors. The reuse
 * search first asks obj_build_parents_ordered how to compare, then passes that answer to
 * obj_parents_match for each remaining candidate.
 */
#include "kernel/construct_match.h"

#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/vector.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/util.h"

int obj_build_parents_ordered(const char* operator_text, int32_t kind, int32_t subtype)
{
    // The kind decides first; the subtype counts only when the kind itself does not order its
    // parents.
    if ((obj_kind_traits(kind) & TRAIT_ORDERED_PARENTS) || obj_kind_is_macro_instance(kind))
        return 1;
    switch (subtype) {
    // Constructions whose parents play different parts: the start and the
    // end of a translation cannot be swapped, nor the centre and the factor
    // of a dilation.
    case PT_TWO_NUMBERS:
    case PT_CENTRAL_SYMMETRY:
    case PT_TRANSLATE_2P:
    case PT_ROTATE:
    case PT_DILATE:
    case LN_ANGLE_BISECTOR:
    case LN_AXIAL_SYMMETRY:
    case LN_TRANSLATE_2P:
    case VT_AXIAL_SYMMETRY:
    case VT_TRANSLATE_VECTOR:
    case VT_TRANSLATE_2P:
    case SUB_COMPASS_2P:
    case SUB_CIRCLE_TRANSLATE_2P:
    case SUB_ARC_TRANSLATE_2P:
    case obj_transform_subtype(BLOCK_POLYGON, TRANSFORM_TRANSLATE_2P):
    case obj_transform_subtype(BLOCK_LOCUS, TRANSFORM_TRANSLATE_2P):
    case obj_transform_subtype(BLOCK_CONIC, TRANSFORM_TRANSLATE_2P):
    case obj_transform_subtype(BLOCK_MEDIA, TRANSFORM_TRANSLATE_2P):
    case obj_transform_subtype(BLOCK_TRACE, TRANSFORM_TRANSLATE_2P):
    case obj_transform_subtype(BLOCK_ANGLE_MARK, TRANSFORM_TRANSLATE_2P):
    case obj_transform_subtype(BLOCK_SECTOR, TRANSFORM_TRANSLATE_2P):
    case SUB_ANGLE_3P:
    case SUB_EXPRESSION_RESULT:
    case SUB_CALCULATOR_RESULT:
        return 1;
    case SUB_CONDITION:
        // The operator decides: "eq" lets swapped operands match, while a word outside the
        // symmetric list keeps them in order. A missing text gives 0.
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
    // Marks requested slots already paired. For (P, u, u) against (P, u, v), the second u finds
    // slot 1 taken and v different, so the result is 0.
    bool used_small[small] = {};
    // Up to 16 parents need no allocation. When a larger array cannot be had, the answer is "no
    // match", which costs a reuse but never returns a wrong object.
    bool* used = count <= small ? used_small : static_cast<bool*>(mem_alloc_zeroed(sizeof(bool) * count));
    if (!used)
        return 0;
    int match = 1;
    // One direction is enough: both arrays hold count entries and each pairing uses up a slot, so
    // nothing requested can be left over.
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

FigObject** obj_join_parents(int32_t head_count, FigObject* const* heads, int32_t count, FigObject* const* rest)
{
    // The negative tests come before INT32_MAX - head_count, so neither that subtraction nor the
    // sum after it can overflow.
    if (head_count < 0 || (head_count > 0 && !heads) || count < 0 || (count > 0 && !rest) ||
        count > INT32_MAX - head_count || head_count + count == 0)
        return nullptr;
    // Only the heads are tested; null entries among the rest are copied through.
    for (int32_t i = 0; i < head_count; ++i)
        if (!heads[i])
            return nullptr;
    size_t total = static_cast<size_t>(head_count) + static_cast<size_t>(count);
    FigObject** all = static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * total));
    if (!all)
        return nullptr;
    for (int32_t i = 0; i < head_count; ++i)
        all[i] = heads[i];
    for (int32_t i = 0; i < count; ++i)
        all[head_count + i] = rest[i];
    return all;
}
