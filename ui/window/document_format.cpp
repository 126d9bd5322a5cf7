#include "document_format.h"

#include <QXmlStreamReader>

#include <zlib.h>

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

bool isPlainElement(const QXmlStreamReader& reader, const char* name)
{
    return reader.namespaceUri().isEmpty() && reader.name() == QLatin1String(name);
}

} // namespace

VkdFileLookups vkdFileLookUp(const QByteArray& text, bool withCopyText)
{
    VkdFileLookups answers;
    QXmlStreamReader reader(text);
    int depth = 0;
    bool inData = false;
    int copyDepth = 0; // depth of the stored copy being read, 0 outside it
    int versions = 0;
    int differents = 0;
    int copies = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1)
                inData = isPlainElement(reader, "vkd_data");
            if (depth != 2 || !inData)
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (isPlainElement(reader, "kmt_document") && attributes.hasAttribute(QLatin1String("version"))) {
                ++versions;
                answers.version = attributes.value(QLatin1String("version")).toString();
            } else if (isPlainElement(reader, "kmt_document_copy")) {
                ++copies;
                copyDepth = depth;
                if (attributes.hasAttribute(QLatin1String("different"))) {
                    ++differents;
                    answers.different = attributes.value(QLatin1String("different")).toString();
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == copyDepth)
                copyDepth = 0;
            --depth;
        } else if (token == QXmlStreamReader::Characters && copyDepth && withCopyText) {
            answers.copyText += reader.text();
        }
    }
    if (reader.hasError())
        return VkdFileLookups();
    answers.versionAnswered = versions <= 1;
    answers.differentAnswered = differents <= 1;
    answers.copyAnswered = copies <= 1;
    if (!answers.versionAnswered)
        answers.version.clear();
    if (!answers.differentAnswered)
        answers.different.clear();
    if (!answers.copyAnswered || !withCopyText)
        answers.copyText.clear();
    return answers;
}
