// A ZIP reader written from the format for the package tests: it reads
// the archive through its end record and central directory, checks each
// local header against its directory record, inflates each entry and
// checks its CRC (failures are test failures).
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <vector>

#include <zlib.h>

// Walks a ZIP archive held in memory from its tail: readZip() finds the end record in the last 22
// bytes, follows its offset to the central directory and turns each record there into an Entry.
// read16() and read32() take little-endian numbers out of the bytes and expect offsets that lie
// inside the array; inflateRaw() unpacks the data of one entry.
inline quint32 read16(const QByteArray& b, int at)
{
    return quint32(uchar(b[at])) | quint32(uchar(b[at + 1])) << 8;
}

inline quint32 read32(const QByteArray& b, int at)
{
    return read16(b, at) | read16(b, at + 2) << 16;
}

struct Entry {
    QString name;
    QByteArray data;
    quint32 method = 0;
    quint32 attributes = 0;
};

inline QByteArray inflateRaw(const QByteArray& in, int size)
{
    QByteArray out(size, '\0');
    z_stream s{};
    // Negative window bits tell zlib that the data is bare deflate, without a zlib header or
    // checksum.
    if (inflateInit2(&s, -15) != Z_OK)
        return QByteArray();
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    s.avail_in = uInt(in.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    const int r = inflate(&s, Z_FINISH);
    inflateEnd(&s);
    // The marker text is there for the CRC check in readZip() to catch.
    return r == Z_STREAM_END && int(s.total_out) == size ? out : QByteArray("<inflate failed>");
}

inline std::vector<Entry> readZip(const QByteArray& zip, int* endCount)
{
    std::vector<Entry> entries;
    // 22 bytes is an end record without an archive comment, the form expected here.
    const int end = zip.size() - 22;
    EXPECT_GE(end, 0);
    if (end < 0)
        return entries;
    EXPECT_EQ(read32(zip, end), 0x06054b50u);
    *endCount = int(read16(zip, end + 10));
    EXPECT_EQ(read16(zip, end + 8), read16(zip, end + 10));
    const quint32 dirSize = read32(zip, end + 12);
    int at = int(read32(zip, end + 16));
    EXPECT_EQ(at + int(dirSize), end);
    while (at < end) {
        EXPECT_EQ(read32(zip, at), 0x02014b50u);
        Entry e;
        e.method = read16(zip, at + 10);
        const quint32 crc = read32(zip, at + 16);
        const int packed = int(read32(zip, at + 20));
        const int size = int(read32(zip, at + 24));
        const int nameLength = int(read16(zip, at + 28));
        e.attributes = read32(zip, at + 38);
        const int local = int(read32(zip, at + 42));
        e.name = QString::fromLatin1(zip.mid(at + 46, nameLength));
        EXPECT_EQ(read32(zip, local), 0x04034b50u);
        EXPECT_EQ(read32(zip, local + 14), crc);
        EXPECT_EQ(zip.mid(local + 30, nameLength), e.name.toLatin1());
        // The data is taken right behind the 30-byte header and the name, so a local extra field
        // has no place here.
        e.data = inflateRaw(zip.mid(local + 30 + nameLength, packed), size);
        EXPECT_EQ(quint32(crc32(0, reinterpret_cast<const Bytef*>(e.data.constData()), uInt(e.data.size()))), crc)
            << qPrintable(e.name);
        entries.push_back(e);
        // 46 fixed bytes and the name: a 5-letter name advances by 51.
        at += 46 + nameLength;
    }
    return entries;
}
