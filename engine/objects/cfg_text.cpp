#include "objects/cfg_text.h"

#include <cstring>

#include "kernel/text_buf.h"
#include "kernel/util.h"

namespace {

// End of a section body that starts at body: the first ")" outside quotes.
// Null when the text ends first, also right after a backslash.
const char* section_end(const char* body)
{
    return txt_first_unquoted(body, [](char c) { return c == ')'; });
}

int set_span(TextBuf* out, const char* begin, const char* end)
{
    size_t n = static_cast<size_t>(end - begin);
    char* copy = static_cast<char*>(mem_alloc_zeroed(n + 1));
    if (!copy)
        return 0;
    std::memcpy(copy, begin, n);
    int done = buf_set(out, copy);
    mem_free(copy);
    return done;
}

} // namespace

const char* cfg_find_unquoted(const char* text, const char* name)
{
    if (!text || !*text)
        return nullptr;
    return txt_find_unquoted(text, text, name, false);
}

int cfg_get_section(const char* name, const char* text, TextBuf* out, int index)
{
    if (!out)
        return 0;
    buf_free(out);
    if (!name || !*name || !text || !*text || index < 0)
        return 0;
    size_t name_length = std::strlen(name);
    int seen = 0;
    const char* from = text;
    while (const char* at = txt_find_unquoted(text, from, name, false)) {
        const char* after = at + name_length;
        if (*after != '(') {
            from = after;
            continue;
        }
        const char* end = section_end(after + 1);
        if (!end)
            return 0;
        if (seen == index) {
            if (set_span(out, after + 1, end))
                return 1;
            buf_free(out);
            return 0;
        }
        ++seen;
        from = end;
    }
    return 1;
}

int cfg_get_attribute(const char* section, const char* name, TextBuf* out)
{
    return txt_get_attribute(section, name, false, out);
}
