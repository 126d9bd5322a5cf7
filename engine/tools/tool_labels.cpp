#include "tools/tool_labels.h"

// Labels are texts, and the page has no text objects yet: every label
// operation reports that it made nothing, so measures preview without
// their label and new axes stay unlabelled.

FigObject* tool_new_label(ObjectList*, int32_t, FigObject* const*, const Vec2*, int* is_new)
{
    if (is_new)
        *is_new = 0;
    return nullptr;
}

int tool_label_measure(FigObject*, const char*, ToolRecord*, ObjectList*)
{
    return -1;
}

int tool_label_axes(ToolRecord*, ObjectList*, FigObject*, FigObject*, FigObject*)
{
    return -1;
}
