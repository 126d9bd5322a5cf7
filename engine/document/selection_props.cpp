#include "document/selection_props.h"

#include "document/object_index.h"
#include "kernel/accessors.h"
#include "kernel/coordsys_access.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/number_value.h"
#include "kernel/setters.h"
#include "objects/mcqgroup_kind.h"
#include "objects/text_layout.h"

namespace {

int32_t indexed_count(Figure* fig)
{
    int32_t count = 0;
    fig_index_count(fig, &count);
    return count;
}

// Grids and the axes built on a coordinate system alone carry its clipping.
bool carries_clipping(FigObject* obj)
{
    return obj_is_coordsystem_part(obj);
}

int32_t answer_count(FigObject* group)
{
    int32_t members = 0;
    obj_get_members(group, &members);
    return members > 0 ? members - 1 : 0;
}

bool is_single_answer(FigObject* obj)
{
    return obj_is_mcq_group(obj) && obj_get_mcq_mode(obj) == 0;
}

bool is_multiple_answer(FigObject* obj)
{
    int32_t mode = obj_get_mcq_mode(obj);
    return obj_is_mcq_group(obj) && mode != 0 && mode != -1;
}

// The first indexed object that passes the test; null when none does.
FigObject* first_indexed(Figure* fig, bool (*test)(FigObject*))
{
    for (int32_t i = 0, n = indexed_count(fig); i < n; ++i)
        if (FigObject* obj = fig_indexed_object(fig, i); test(obj))
            return obj;
    return nullptr;
}

bool has_number(FigObject* obj)
{
    return obj_number_value(obj) != nullptr;
}

}  // namespace

int fig_set_number_decimals(Figure* fig, int32_t n)
{
    if (!fig || n < 0 || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i) {
        FigObject* obj = fig_indexed_object(fig, i);
        if (!has_number(obj))
            continue;
        obj_set_decimals(obj, n);
        if (obj_is_text_zone(obj) && obj_text_zone_is_number(obj))
            txt_mark_tree_stale(obj);
    }
    return 1;
}

int32_t fig_get_number_decimals(Figure* fig)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    FigObject* obj = first_indexed(fig, has_number);
    return obj ? obj_number_value(obj)->decimals : 0;
}

int fig_set_coordsystem_clipping(Figure* fig, int flag)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i)
        if (FigObject* obj = fig_indexed_object(fig, i); carries_clipping(obj))
            obj_set_coordsystem_clip(obj, flag != 0);
    return 1;
}

int fig_is_coordsystem_clipping(Figure* fig)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    FigObject* obj = first_indexed(fig, carries_clipping);
    return obj && obj_get_coordsystem_clip(obj) ? 1 : 0;
}

int fig_set_text_numeric(Figure* fig, int flag)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i) {
        FigObject* obj = fig_indexed_object(fig, i);
        if (!obj_is_text(obj))
            continue;
        if (obj_is_text_zone(obj))
            obj_set_text_zone_numeric(obj, flag != 0);
        obj_invalidate(obj);
    }
    return 1;
}

int fig_is_text_numeric(Figure* fig)
{
    if (!fig || !fig_index_selection(fig))
        return 0;
    FigObject* text = first_indexed(fig, [](FigObject* obj) { return obj_is_text(obj); });
    return obj_is_text_zone(text) && obj_text_zone_is_numeric(text) ? 1 : 0;
}

int fig_set_mcq_correct_response(Figure* fig, int32_t answer)
{
    if (!fig || answer < 1 || !fig_index_selection(fig))
        return 0;
    if (FigObject* group = first_indexed(fig, is_single_answer))
        obj_set_mcq_answer_correct(group, answer, 1);
    return 1;
}

int32_t fig_get_mcq_correct_response(Figure* fig, int32_t* out_count)
{
    if (out_count)
        *out_count = 0;
    if (!fig || !out_count || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i) {
        FigObject* group = fig_indexed_object(fig, i);
        if (!is_single_answer(group))
            continue;
        *out_count = answer_count(group);
        for (int32_t answer = 1; answer <= *out_count; ++answer)
            if (obj_mcq_answer_is_correct(group, answer))
                return answer;
    }
    return 0;
}

int fig_toggle_mcq_correct_response(Figure* fig, int32_t answer)
{
    if (!fig || answer < 1 || !fig_index_selection(fig))
        return 0;
    if (FigObject* group = first_indexed(fig, is_multiple_answer))
        obj_set_mcq_answer_correct(group, answer, !obj_mcq_answer_is_correct(group, answer));
    return 1;
}

int fig_get_mcq_correct_responses(Figure* fig, int32_t* out_count, int32_t* out_flags, int32_t capacity)
{
    if (out_count)
        *out_count = 0;
    if (!fig || !out_count || !out_flags || capacity < 0 || !fig_index_selection(fig))
        return 0;
    for (int32_t i = 0, count = indexed_count(fig); i < count; ++i) {
        FigObject* group = fig_indexed_object(fig, i);
        if (!is_multiple_answer(group))
            continue;
        int32_t answers = answer_count(group);
        // A question may have more answers than the caller's array holds.
        *out_count = answers > capacity ? capacity : answers;
        for (int32_t k = 0; k < capacity; ++k)
            out_flags[k] = 0;
        for (int32_t answer = 1; answer <= *out_count; ++answer)
            out_flags[answer - 1] = obj_mcq_answer_is_correct(group, answer) ? 1 : 0;
    }
    return 1;
}
