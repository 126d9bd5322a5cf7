// The .vkd container's compressed payload and the look-ups that decide
// whether a decoded text is a document and what its stored copy says.
#pragma once

#include <QByteArray>
#include <QString>

// True for a name ending in ".vkd" in any case: the scrambled form. Every
// other name (".vkdc", ".xml", ...) is plain XML.
bool vkdFileIsScrambled(const QString& path);

// Undoes the toolkit's compression (a 4-byte big-endian length, then a
// zlib stream) without trusting the length: the output grows only as the
// stream produces bytes and never past the stored length. True with the
// text when the stream ends exactly at the stored length; false with an
// empty text for a short payload, a broken stream, or a stream that ends
// early, runs past the length or does not end.
bool vkdFileInflate(const QByteArray& payload, QByteArray* text);

// What the file's three look-ups answer, as the XQuery expressions
// string(doc(...)/vkd_data/kmt_document/@version),
// string(.../kmt_document_copy/@different) and string(.../kmt_document_copy)
// would: each gives one string (empty when nothing matches) or, for text
// that is not well-formed XML or a path matching more than once, nothing.
struct VkdFileLookups {
    bool versionAnswered = false;
    QString version;
    bool differentAnswered = false;
    QString different;
    bool copyAnswered = false;
    QString copyText; // only filled when asked for
};

// One pass over text; the stored copy's text is gathered only when
// withCopyText is set (it is as long as the document).
VkdFileLookups vkdFileLookUp(const QByteArray& text, bool withCopyText);
