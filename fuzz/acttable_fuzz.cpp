// Object action scripts come from documents: reading any text must answer
// 0 or 1 and free everything, and a text that reads is written back to one
// that reads again into the same entries, grouped by event.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/util.h"
#include "objects/action_script.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

std::vector<std::string> entries_of(const ActionTable& table)
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < table.count; ++i)
        out.push_back(std::string(table.entries[i].event) + '\n' + table.entries[i].command + '\n' +
                      table.entries[i].arguments);
    return out;
}

// The entries as the writer orders them: grouped by event, the groups in
// order of first appearance, each in table order.
std::vector<std::string> grouped(const std::vector<std::string>& entries)
{
    std::vector<std::string> out;
    std::vector<bool> taken(entries.size(), false);
    for (size_t i = 0; i < entries.size(); ++i) {
        std::string event = entries[i].substr(0, entries[i].find('\n'));
        for (size_t j = i; j < entries.size(); ++j)
            if (!taken[j] && entries[j].substr(0, entries[j].find('\n')) == event) {
                taken[j] = true;
                out.push_back(entries[j]);
            }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string text(reinterpret_cast<const char*>(data), size);
    ActionTable table = {};
    table.text = str_dup(text.c_str());
    int rc = act_table_parse(&table);
    check(rc == 0 || rc == 1);
    if (rc == 1) {
        std::vector<std::string> read = entries_of(table);
        check(act_table_format(&table) == 1);
        check(act_table_parse(&table) == 1);
        check(entries_of(table) == grouped(read));
    }
    act_table_clear(&table);
    return 0;
}
