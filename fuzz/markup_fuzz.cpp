// Markup from anywhere (documents, pasted texts) must read or fail, never
// crash; what the writer makes must read again, and for valid UTF-8 text
// writing is stable after one round. The first bytes also drive an edit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernel/util.h"
#include "objects/rich_text.h"

namespace {

std::string write(const TextTree* tree)
{
    char* out = nullptr;
    if (!rtf_write(tree, &out))
        std::abort();
    std::string s = out;
    mem_free(out);
    return s;
}

// Every lead byte valid, a sequence ending at the first byte that does not
// continue it (the writer drops invalid leads, which shifts the runs after
// them on the next reading).
bool valid_leads(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p;) {
        int n = *p < 0x80 ? 1 : (*p & 0xE0) == 0xC0 ? 2 : (*p & 0xF0) == 0xE0 ? 3 : (*p & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0)
            return false;
        ++p;
        for (int i = 1; i < n && (*p & 0xC0) == 0x80; ++i)
            ++p;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string markup(reinterpret_cast<const char*>(data), size);
    TextTree* tree = rtf_new();
    if (!tree)
        return 0;
    if (rtf_parse(tree, markup.c_str())) {
        std::string once = write(tree);
        TextTree* again = rtf_clone(tree);
        if (!again || !rtf_parse(again, once.c_str()))
            std::abort();
        if (valid_leads(tree->text) && write(again) != once)
            std::abort();
        rtf_count_marks(again, size > 0 ? data[0] : 0);
        int32_t position = size > 1 ? data[1] % 8 : 0;
        int32_t count = size > 2 ? data[2] % 4 : 0;
        rtf_replace_range(again, position, count, size > 3 && data[3] % 2 ? "\xD7\x90" : nullptr);
        rtf_mark_references(again, size > 4 ? data[4] % 2 : 1);
        write(again);
        rtf_free(again);
    }
    rtf_free(tree);
    return 0;
}
