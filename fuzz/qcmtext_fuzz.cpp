// Multiple-choice texts come from documents: whatever the text, the reader
// must not crash or hang, and what the writer makes of the question must
// read back as the same question and write again the same text.
#include <cstdint>
#include <cstdlib>

#include <QString>

#include "ui/models/qcm_question.h"

namespace {

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const QCMQuestion question(text);
    check(question.type == 0 || question.type == 1);
    const QString written = question.toText();
    const QCMQuestion back(written);
    check(back == question);
    check(back.toText() == written);
    return 0;
}
