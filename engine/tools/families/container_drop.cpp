#include "tools/families/container_drop.h"
#include "tools/tool_family_table.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/dispatch.h"
#include "kernel/keyvalue.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/util.h"

namespace {

// The value of a property, empty when missing.
std::string property(const KeyValueList* list, const char* name)
{
    char* value = nullptr;
    if (!list || !kv_get(list, name, &value) || !value)
        return std::string();
    std::string out(value);
    mem_free(value);
    return out;
}

// The pieces of a comma list as they stand (no trimming: names compare
// exactly); empty pieces are kept out.
std::vector<std::string> pieces(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        if (comma > start)
            out.push_back(text.substr(start, comma - start));
        start = comma + 1;
    }
    return out;
}

// An entry class[n]: false for one without both brackets or without a
// whole number between them that fits 32 bits, which is then ignored.
bool limit_entry(const std::string& entry, std::string* class_name, int32_t* limit)
{
    const size_t open = entry.find('[');
    const size_t close = entry.find(']', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || close == std::string::npos)
        return false;
    const std::string digits = entry.substr(open + 1, close - open - 1);
    if (digits.empty())
        return false;
    errno = 0;
    char* end = nullptr;
    const long long n = std::strtoll(digits.c_str(), &end, 10);
    // Read as the lists were always read (leading blanks, a sign, the number
    // and whatever follows it ignored), except that a number past the 32-bit
    // range makes the entry malformed instead of an undefined value.
    if (end == digits.c_str() || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return false;
    *class_name = entry.substr(0, open);
    *limit = static_cast<int32_t>(n);
    return true;
}

}  // namespace

bool obj_is_token(FigObject* obj, Figure* /*fig*/)
{
    return tool_is(obj, TT_FREE_POINT) && obj_properties(obj) && obj_properties(obj)->count > 0;
}

bool container_count_class_tokens(FigObject* container, const char* class_name, int32_t* out_count)
{
    if (out_count)
        *out_count = 0;
    if (!container || !class_name || !out_count || !obj_is_container(container))
        return false;
    FigObject** tokens = nullptr;
    int32_t count = 0;
    if (!obj_get_container_contents(container, &tokens, &count))
        return false;
    int32_t n = 0;
    for (int32_t i = 0; i < count; ++i)
        if (obj_class_lists(tokens[i], class_name))
            ++n;
    mem_free(tokens);
    *out_count = n;
    return true;
}

bool container_accepts_token(Figure* fig, FigObject* token, FigObject* container)
{
    if (!obj_is_token(token, fig) || !container || !obj_is_container(container) || token == container)
        return false;
    int32_t closed = 0, iconized = 0, opaque = 0;
    if (obj_is_defined(container) && obj_get_container_state(container, &closed, &iconized, &opaque) && closed != 0)
        return false;
    const ContainerData* data = obj_container_data(container);
    const std::vector<std::string> classes = pieces(property(obj_properties(token), "class"));
    const std::vector<std::string> accepted = pieces(property(data ? data->properties : nullptr, "accept"));
    if (classes.empty() || accepted.empty())
        return false;
    bool match = false;
    for (const std::string& c : classes)
        for (const std::string& a : accepted)
            match = match || a == "*" || a == c;
    if (!match)
        return false;
    bool total_limited = false;
    int32_t total_limit = 0;
    for (const std::string& entry : pieces(property(data->properties, "limit"))) {
        std::string name;
        int32_t limit = 0;
        if (!limit_entry(entry, &name, &limit))
            continue;
        if (name == "*") {
            total_limited = true;
            total_limit = limit;
            continue;
        }
        if (!obj_class_lists(token, name.c_str()))
            continue;
        int32_t held = 0;
        if (!container_count_class_tokens(container, name.c_str(), &held) || held >= limit)
            return false;
    }
    return !(total_limited && obj_container_content_count(container) >= total_limit);
}
