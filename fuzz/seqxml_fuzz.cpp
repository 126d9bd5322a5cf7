// Sequence texts from outside: a text that reads writes a text that reads
// back to itself; a text that fails leaves no step.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/seq_xml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    RecordedSequence seq;
    if (!seq_read_xml(&seq, text.c_str())) {
        if (!seq.empty())
            std::abort();
        return 0;
    }
    std::string first = seq_write_xml(&seq);
    RecordedSequence back;
    if (!seq_read_xml(&back, first.c_str()) || back.size() != seq.size() || seq_write_xml(&back) != first)
        std::abort();
    return 0;
}
