#include "document_format.h"

#include <expat.h>
#include <zlib.h>

#include <cstring>

bool vkdFileIsScrambled(const QString& path)
{
    return path.endsWith(QLatin1String(".vkd"), Qt::CaseInsensitive);
}

bool vkdFileInflate(const QByteArray& payload, QByteArray* text)
{
    if (!text)
        return false;
    text->clear();
    if (payload.size() < 4)
        return false;
    const auto* head = reinterpret_cast<const uchar*>(payload.constData());
    const quint64 stored = (quint64(head[0]) << 24) | (quint64(head[1]) << 16) | (quint64(head[2]) << 8) | head[3];
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return false;
    stream.next_in = const_cast<Bytef*>(head + 4);
    stream.avail_in = uInt(payload.size() - 4);
    QByteArray out;
    // A wrong key names any length up to 4 GB: start from what the input
    // can plausibly hold and grow only with what the stream really gives.
    const quint64 guess = quint64(payload.size()) * 4 + 64;
    out.resize(int(qMin(stored, qMin(guess, quint64(1) << 24))));
    quint64 produced = 0;
    int status = Z_OK;
    while (status == Z_OK) {
        if (produced == quint64(out.size())) {
            if (produced == stored) {
                // Full: the stream must end without another byte.
                char probe = 0;
                stream.next_out = reinterpret_cast<Bytef*>(&probe);
                stream.avail_out = 1;
                status = inflate(&stream, Z_NO_FLUSH);
                if (stream.avail_out == 0)
                    status = Z_DATA_ERROR;
                break;
            }
            const quint64 grown = qMin(stored, qMax(produced * 2, produced + 4096));
            if (grown > quint64(INT_MAX)) {
                status = Z_MEM_ERROR;
                break;
            }
            out.resize(int(grown));
        }
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        stream.avail_out = uInt(quint64(out.size()) - produced);
        const uInt before = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        produced += before - stream.avail_out;
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the input ended before the stream did
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != stored)
        return false;
    out.resize(int(produced));
    *text = out;
    return true;
}

namespace {

// With namespaces on, Expat names an element or attribute in a namespace
// "uri" kSeparator "local"; a plain name holds no separator.
const char kSeparator = '\x01';

struct LookUpPass {
    int depth = 0;
    bool inData = false;
    int copyDepth = 0; // depth of the stored copy being read, 0 outside it
    int versions = 0;
    int differents = 0;
    int copies = 0;
    VkdFileLookups answers;
    QByteArray copyText;
};

const char* attributeValue(const char** attributes, const char* name)
{
    for (; attributes[0]; attributes += 2)
        if (std::strcmp(attributes[0], name) == 0)
            return attributes[1];
    return nullptr;
}

void XMLCALL lookUpStart(void* data, const char* name, const char** attributes)
{
    auto* pass = static_cast<LookUpPass*>(data);
    ++pass->depth;
    if (pass->depth == 1)
        pass->inData = std::strcmp(name, "vkd_data") == 0;
    if (pass->depth != 2 || !pass->inData)
        return;
    if (std::strcmp(name, "kmt_document") == 0) {
        if (const char* version = attributeValue(attributes, "version")) {
            ++pass->versions;
            pass->answers.version = QString::fromUtf8(version);
        }
    } else if (std::strcmp(name, "kmt_document_copy") == 0) {
        ++pass->copies;
        pass->copyDepth = pass->depth;
        if (const char* different = attributeValue(attributes, "different")) {
            ++pass->differents;
            pass->answers.different = QString::fromUtf8(different);
        }
    }
}

void XMLCALL lookUpEnd(void* data, const char*)
{
    auto* pass = static_cast<LookUpPass*>(data);
    if (pass->depth == pass->copyDepth)
        pass->copyDepth = 0;
    --pass->depth;
}

void XMLCALL lookUpText(void* data, const char* text, int length)
{
    auto* pass = static_cast<LookUpPass*>(data);
    if (pass->copyDepth)
        pass->copyText.append(text, length);
}

} // namespace

// Expat rather than the toolkit's stream reader: the pass runs over every
// scrambled document opened, before the engine's own Expat read of it, and
// a stream reader turns all its text into UTF-16 on the way.
VkdFileLookups vkdFileLookUp(const QByteArray& text, bool withCopyText)
{
    LookUpPass pass;
    XML_Parser parser = XML_ParserCreateNS(nullptr, kSeparator);
    if (!parser)
        return VkdFileLookups();
    XML_SetUserData(parser, &pass);
    XML_SetElementHandler(parser, lookUpStart, lookUpEnd);
    if (withCopyText)
        XML_SetCharacterDataHandler(parser, lookUpText);
    const bool wellFormed = XML_Parse(parser, text.constData(), text.size(), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    if (!wellFormed)
        return VkdFileLookups();
    VkdFileLookups answers = pass.answers;
    answers.versionAnswered = pass.versions <= 1;
    answers.differentAnswered = pass.differents <= 1;
    answers.copyAnswered = pass.copies <= 1;
    if (!answers.versionAnswered)
        answers.version.clear();
    if (!answers.differentAnswered)
        answers.different.clear();
    if (answers.copyAnswered && withCopyText)
        answers.copyText = QString::fromUtf8(pass.copyText);
    return answers;
}
