// Event scripts come from documents and from the commands scripts queue:
// reading any text must answer 0 or 1 and keep the read text a prefix of
// the input; once written back, a script reads into the same commands and
// writes the same text again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "objects/event_script.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

std::string commands_of(const EventScript* script)
{
    std::string out;
    for (int32_t i = 0; i < act_script_command_count(script); ++i) {
        out += std::string(act_script_command_name(script, i)) + '(';
        for (int32_t j = 0; j < act_script_arg_count(script, i); ++j)
            out += std::string(act_script_arg(script, i, j)) + '\x01';
        out += '\x02';
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    EventScript* script = act_script_new();
    int rc = act_script_set_text(script, text.c_str());
    check(rc == 0 || rc == 1);
    check(script->result == (rc == 1 ? 0 : -1));
    if (rc == 1) {
        check(std::strncmp(text.c_str(), act_script_text(script), std::strlen(act_script_text(script))) == 0);
        check(act_script_format(script) == 1);
        std::string written = act_script_text(script);
        check(act_script_set_text(script, written.c_str()) == 1);
        std::string commands = commands_of(script);
        check(act_script_format(script) == 1);
        check(written == act_script_text(script));
        check(act_script_set_text(script, written.c_str()) == 1 && commands_of(script) == commands);
    }
    act_script_free(script);
    return 0;
}
