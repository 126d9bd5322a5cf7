#include "document/hint_text.h"

#include <cstring>

#include "document/app_context.h"
#include "document/doc_record.h"
#include "kernel/figure.h"
#include "kernel/strbuf.h"

namespace {

// One buffer for the process: the hint is drawn once per repaint and the
// host copies nothing it does not keep.
StrBuf g_hint_buffer = {};

// The bytes of line n of the texts (lines end at '\n'); false when the
// texts have fewer lines.
bool argument_line(const char* texts, long n, const char** start, int32_t* length)
{
    if (!texts)
        return false;
    const char* line = texts;
    for (long i = 0; i < n; ++i) {
        line = std::strchr(line, '\n');
        if (!line)
            return false;
        ++line;
    }
    const char* end = std::strchr(line, '\n');
    *start = line;
    *length = static_cast<int32_t>(end ? end - line : static_cast<long>(std::strlen(line)));
    return true;
}

// Reads a numbered placeholder at text (just after "${"): its number and
// the position past the first closing brace after it, whatever lies between
// (the ":word" that names a form of the word). False when no number follows
// "${" (the text stands as it is), and *broken when no brace closes it.
bool numbered_placeholder(const char* text, long* n, const char** after, bool* broken)
{
    *broken = false;
    const char* p = text;
    if (*p < '0' || *p > '9')
        return false;
    long value = 0;
    while (*p >= '0' && *p <= '9' && value < 1000)
        value = value * 10 + (*p++ - '0');
    const char* close = std::strchr(p, '}');
    if (!close) {
        *broken = true;
        return false;
    }
    *n = value;
    *after = close + 1;
    return true;
}

bool fill_placeholders(const char* text, const char* arguments, StrBuf* out)
{
    const char* p = text;
    while (const char* mark = std::strstr(p, "${")) {
        long n = 0;
        const char* after = nullptr;
        bool broken = false;
        bool numbered = numbered_placeholder(mark + 2, &n, &after, &broken);
        if (broken)
            return false;
        if (!buf_append_bytes(out, p, static_cast<int32_t>(mark - p)))
            return false;
        if (!numbered) {
            if (!buf_append_bytes(out, mark, 2))
                return false;
            p = mark + 2;
            continue;
        }
        const char* line = nullptr;
        int32_t length = 0;
        if (!argument_line(arguments, n, &line, &length) || !buf_append_bytes(out, line, length))
            return false;
        p = after;
    }
    return buf_append_str(out, p);
}

}  // namespace

const char* hint_text(const HoverHint* hint, DocRecord* doc)
{
    if (!hint || !hint->key || !doc)
        return nullptr;
    const char* text = res_get_string(doc->resources, hint->key);
    if (!text)
        return nullptr;
    g_hint_buffer.used = 0;
    if (g_hint_buffer.data)
        g_hint_buffer.data[0] = 0;
    if (!fill_placeholders(text, hint->arguments, &g_hint_buffer) || !buf_reserve(1, &g_hint_buffer))
        return nullptr;
    g_hint_buffer.data[g_hint_buffer.used] = 0;
    return g_hint_buffer.data;
}
