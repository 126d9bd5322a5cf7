#include "tools/tool_collect.h"

namespace {

int collect_nothing(ObjectList* list, char** out)
{
    if (out)
        *out = nullptr;
    return list && out ? 1 : 0;
}

} // namespace

int fig_collect_token_classes(ObjectList* list, char** out)
{
    return collect_nothing(list, out);
}

int fig_collect_property_names(ObjectList* list, char** out)
{
    return collect_nothing(list, out);
}
