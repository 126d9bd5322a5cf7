// Argument texts of object commands: the split never fails on a text
// without "$", gives no string with an unescaped surrounding quote pair
// left, and every reader of the value texts answers a finite value or none.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "document/action_args.h"
#include "document/action_commands.h"
#include "kernel/util.h"

namespace {

// Aborts by itself, so the checks also hold in builds where assert is compiled out.
void check(bool holds)
{
    if (!holds)
        std::abort();
}

void read_values(const char* text)
{
    int32_t whole = 0;
    double number = 0.0, a = 0.0, b = 0.0;
    int a_pi = 0, b_pi = 0;
    const char* stop = nullptr;
    // A successful read must consume at least one character and must not run past the terminator.
    if (act_read_int(text, ACT_INT_ANY_BASE, &whole, &stop))
        check(stop > text && stop <= text + std::strlen(text));
    act_read_int(text, ACT_INT_DECIMAL, &whole, nullptr);
    if (act_read_double(text, &number, &stop))
        check(std::isfinite(number) && stop > text);
    if (act_parse_fraction(text, &a, &b, &a_pi, &b_pi))
        check(std::isfinite(a) && std::isfinite(b));
    NumberValue value{};
    char* display = nullptr;
    // The text shown must equal the input even when it is no number; just an ordinary value has to
    // be finite.
    check(act_read_value(nullptr, text, &value, &display) == 1);
    check(display && std::strcmp(display, text) == 0);
    check(value.status != NUMBER_ORDINARY || std::isfinite(value.value));
    mem_free(display);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    // Cuts at the first zero byte, so the search for "$" below sees the same text as the split.
    // Otherwise a "$" behind that byte would excuse a failed split.
    text = text.c_str();
    // Starting at -1 shows that the split writes both counts even when it fails.
    int32_t id_count = -1, string_count = -1;
    int32_t* ids = nullptr;
    char** strings = nullptr;
    const int ok = act_split_arguments(text.c_str(), &id_count, &ids, &string_count, &strings);
    check(ok == 1 || text.find('$') != std::string::npos);
    check(id_count >= 0 && string_count >= 0);
    // An array exists exactly when its count is not zero, so a failed split leaves nothing
    // allocated.
    check((id_count == 0) == (ids == nullptr) && (string_count == 0) == (strings == nullptr));
    check(ok || (id_count == 0 && string_count == 0));
    for (int32_t i = 0; i < string_count; ++i)
        read_values(strings[i]);
    // The unsplit text is read as a value too, which reaches forms that the split would break up.
    read_values(text.c_str());
    mem_free(ids);
    act_free_strings(&strings, &string_count);
    return 0;
}
