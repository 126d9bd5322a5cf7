// References inside script arguments: every split must give back the text
// it came from, its sign must be "$" or "@" and its reference only digits.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kernel/text_buf.h"
#include "objects/action_script.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

std::string text_of(const TextBuf& buf)
{
    return buf.length > 0 ? std::string(buf.data, size_t(buf.length)) : std::string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.c_str();
    TextBuf before{}, reference{}, after{};
    int32_t n = 0;
    for (; n < 64 && act_split_at_reference(text.c_str(), n, &before, &reference, &after) == 1; ++n) {
        std::string b = text_of(before), r = text_of(reference), a = text_of(after);
        check(b + r + a == text);
        check(!b.empty() && (b.back() == '$' || b.back() == '@'));
        check(r.find_first_not_of("0123456789") == std::string::npos);
        check(a.empty() || a[0] < '0' || a[0] > '9');
    }
    check(n == 64 || act_split_at_reference(text.c_str(), n, &before, &reference, &after) == 0);
    buf_free(&before);
    buf_free(&reference);
    buf_free(&after);
    return 0;
}
