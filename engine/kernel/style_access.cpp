/*
 * Reads an object's style and works out which style attributes apply to it. Ordinary kinds get
 * their attribute bits from a table of kind ranges. Traces take theirs from the traced object and
 * groups partly from their members, so both call back into the same walk one level deeper. The
 * style getters fall back to the defaults when an object stores no style.
 */
#include "kernel/style_access.h"

#include <algorithm>

#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/style.h"

namespace {

struct KindMaskRange {
    int32_t first;
    int32_t last;
    uint32_t mask;
};

// Sorted by kind; traces and groups are worked out from other objects.
constexpr KindMaskRange kKindMasks[] = {
    {1, 9, 0x09},    {10, 13, 0x0E},  {14, 16, 0x0C},  {17, 20, 0x0E},   {21, 23, 0x3C},   {24, 24, 0x0C},
    {25, 25, 0x3C},  {26, 26, 0x0C},  {27, 29, 0x3C},  {35, 42, 0x0C},   {44, 47, 0x38},   {49, 51, 0x38},
    {52, 54, 0x30},  {55, 56, 0x38},  {59, 59, 0xBC},  {60, 62, 0x30},   {63, 64, 0x20},   {70, 72, 0x20},
    {73, 74, 0x2C},  {75, 76, 0x0C},  {77, 81, 0x3C},  {86, 88, 0x38},   {90, 90, 0x09},   {91, 91, 0x0C},
    {92, 92, 0x0E},  {93, 93, 0x3C},  {94, 94, 0x0C},  {96, 96, 0x3C},   {97, 98, 0x0C},   {99, 99, 0x38},
    {100, 100, 0x30}, {105, 107, 0x20}, {109, 109, 0x2C}, {110, 110, 0x0C}, {111, 111, 0x3C}, {112, 112, 0x20},
    {113, 113, 0x38},
};

uint32_t kind_mask(int32_t kind)
{
    const auto* end = kKindMasks + sizeof kKindMasks / sizeof kKindMasks[0];
    // Finds the first range whose last kind is not below the one sought, which needs sorted ranges
    // that do not overlap. Kind 12 lands on 10 to 13 and gets 0x0E; kind 30 lands on 35 to 42,
    // which starts too late, so the answer is 0.
    const auto* row = std::lower_bound(kKindMasks, end, kind, [](const auto& r, int32_t k) { return r.last < k; });
    return row != end && row->first <= kind ? row->mask : 0;
}

// Traces of traces and groups in groups nest; a damaged figure could make
// them loop, so the walk gives up deep down.
enum { MASK_DEPTH_LIMIT = 32 };

uint32_t mask_at_depth(const FigObject* obj, int depth);

uint32_t trace_mask(const FigObject* trace, int depth)
{
    const FigObject* traced = nullptr;
    // A macro instance is traced through its template object, other traces through their first
    // parent. With neither, traced stays null and the mask is 0.
    if (obj_kind_is_macro_instance(trace->kind))
        traced = obj_macro_template_object(const_cast<FigObject*>(trace));
    else if (trace->parent_count > 0)
        traced = trace->parents[0];
    uint32_t mask = mask_at_depth(traced, depth + 1);
    // Fainter older samples need a colour to fade, so the bit is added only when the traced object
    // has a pen or fill colour.
    if (mask & (STYLE_ATTR_PENCOLOR | STYLE_ATTR_FILLCOLOR))
        mask |= STYLE_ATTR_ALPHAVARIANT;
    return mask;
}

uint32_t group_mask(const FigObject* group, int depth)
{
    uint32_t members = 0;
    // Members are found by scanning the object list for items that point back to this group; the
    // group itself is left out, as it would recurse into itself.
    if (group->list)
        for (const FigObject* item = group->list->first; item; item = item->next)
            if (item->composite == group && item != group)
                members |= mask_at_depth(item, depth + 1);
    // Pen size and colour are offered even for an empty group, while the fill bits need at least
    // one member that has them.
    return (members & (STYLE_ATTR_FILLED | STYLE_ATTR_FILLCOLOR)) | STYLE_ATTR_PENSIZE | STYLE_ATTR_PENCOLOR;
}

uint32_t mask_at_depth(const FigObject* obj, int depth)
{
    if (!obj || depth > MASK_DEPTH_LIMIT)
        return 0;
    if (obj_is_trace(obj))
        return trace_mask(obj, depth);
    if (obj_is_group(obj))
        return group_mask(obj, depth);
    return kind_mask(obj->kind);
}

} // namespace

int obj_has_style(const FigObject* obj)
{
    return obj && obj->details->style ? 1 : 0;
}

int obj_get_style(const FigObject* obj, ObjectStyle* out)
{
    if (!obj || !out)
        return 0;
    if (obj->details->style)
        objstyle_copy(out, obj->details->style);
    else
        objstyle_init(out);
    // Also 1 when defaults were filled in; obj_has_style tells the two cases apart.
    return 1;
}

int obj_style_filled(const FigObject* obj, int32_t* out)
{
    if (!out)
        return 0;
    *out = 0;
    if (!obj)
        return 0;
    ObjectStyle style;
    // Going through the getter makes an object without a stored style answer with the default, not
    // filled.
    obj_get_style(obj, &style);
    *out = style.filled;
    return 1;
}

uint32_t obj_style_attribute_mask(const FigObject* obj)
{
    return mask_at_depth(obj, 0);
}
