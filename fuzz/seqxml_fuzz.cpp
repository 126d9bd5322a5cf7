// Sequence texts from outside: a text that reads writes a text that reads
// back to itself; a text that fails leaves no step. Through the document's
// hooks, a loaded text hands the player one stage per step, a refused one
// leaves the steps list empty, and replacing the stage texts keeps the
// number of stages.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/seq_record.h"
#include "formats/seq_xml.h"
#include "kernel/figure.h"
#include "tools/seq_capture.h"

namespace {

DocRecord* document()
{
    static DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
    return doc;
}

void through_the_hooks(const std::string& text)
{
    DocRecord* doc = document();
    if (!doc)
        std::abort();
    const int loaded = seq_hook_load_xml(doc->figure, text.c_str());
    const size_t steps = doc->steps ? doc->steps->size() : 0;
    if (!loaded && steps != 0)
        std::abort();
    if (loaded && steps > 0 && (!doc->figure->sequence || doc->figure->sequence->stage_count != int32_t(steps)))
        std::abort();
    std::vector<const char*> texts(steps, nullptr);
    if (!texts.empty())
        texts[0] = "<figure/>";
    std::string replaced;
    const int written =
        seq_hook_replace_texts(doc->figure, &replaced, text.c_str(), texts.data(), int32_t(texts.size()));
    if (!written) {
        if (!replaced.empty())
            std::abort();
        return;
    }
    RecordedSequence back;
    if (!seq_read_xml(&back, replaced.c_str()) || back.size() != steps ||
        (steps > 0 && back[0].figure != "<figure/>"))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    std::string text(reinterpret_cast<const char*>(data), size);
    RecordedSequence seq;
    if (!seq_read_xml(&seq, text.c_str())) {
        if (!seq.empty())
            std::abort();
        through_the_hooks(text);
        return 0;
    }
    std::string first = seq_write_xml(&seq);
    RecordedSequence back;
    if (!seq_read_xml(&back, first.c_str()) || back.size() != seq.size() || seq_write_xml(&back) != first)
        std::abort();
    through_the_hooks(text);
    return 0;
}
