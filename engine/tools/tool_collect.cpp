/*
 * Both collectors walk the object list once, join the non-empty names they find with commas and
 * hand out a copy that the caller owns. An empty result still counts as success, with *out left
 * null.
 */
#include "tools/tool_collect.h"

#include <string>

#include "kernel/keyvalue.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "tools/families/container_drop.h"

namespace {

// Hands out the joined text (null when nothing was gathered): 1, or 0 when
// the copy fails.
int hand_out(const std::string& joined, char** out)
{
    if (joined.empty())
        return 1;
    *out = str_dup(joined.c_str());
    return *out ? 1 : 0;
}

void join(std::string* joined, const char* piece)
{
    // Empty pieces are skipped before the comma is written, so "a", "" and "b" give "a,b".
    if (!piece || !*piece)
        return;
    if (!joined->empty())
        *joined += ',';
    *joined += piece;
}

}  // namespace

int fig_collect_token_classes(ObjectList* list, char** out)
{
    if (out)
        *out = nullptr;
    if (!list || !out)
        return 0;
    std::string joined;
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        if (!obj_is_token(obj, nullptr))
            continue;
        char* classes = nullptr;
        if (kv_get(obj_properties(obj), "class", &classes) && classes)
            join(&joined, classes);
        // Freed whether or not it was joined, since join copies the text.
        mem_free(classes);
    }
    return hand_out(joined, out);
}

int fig_collect_property_names(ObjectList* list, char** out)
{
    if (out)
        *out = nullptr;
    if (!list || !out)
        return 0;
    std::string joined;
    for (FigObject* obj = list->first; obj; obj = obj->next) {
        // The null test stands in the loop condition, so an object without properties adds
        // nothing.
        for (int32_t i = 0; obj_properties(obj) && i < obj_properties(obj)->count; ++i)
            join(&joined, obj_properties(obj)->items[i].name);
    }
    return hand_out(joined, out);
}
