// Configuration texts come from documents: every lookup must answer 0 or 1,
// point into the text it was given and leave that text unchanged. The first
// byte chooses how many of the next bytes form the name looked up.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "objects/cfg_text.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// The result is empty or a piece of the text it came from.
void check_piece(const TextBuf& out, int rc, const std::string& text)
{
    check(rc == 0 || rc == 1);
    check(out.length == 0 || (out.data && text.find(std::string(out.data, size_t(out.length))) != std::string::npos));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t name_length = std::min<size_t>(data[0] % 12, size - 1);
    std::string name(reinterpret_cast<const char*>(data) + 1, name_length);
    std::string text(reinterpret_cast<const char*>(data) + 1 + name_length, size - 1 - name_length);
    const std::string kept = text;

    const char* at = cfg_find_unquoted(text.c_str(), name.c_str());
    check(!at || (at >= text.c_str() && at < text.c_str() + text.size()));
    TextBuf section{}, value{};
    for (int index = 0; index < 3; ++index) {
        int rc = cfg_get_section(name.c_str(), text.c_str(), &section, index);
        check_piece(section, rc, text);
        rc = cfg_get_attribute(section.data, name.c_str(), &value);
        check_piece(value, rc, text);
    }
    check_piece(value, txt_get_text_attribute(text.c_str(), &value), text);
    check(text == kept);
    buf_free(&section);
    buf_free(&value);
    return 0;
}
