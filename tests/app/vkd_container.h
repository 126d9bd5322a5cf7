// The ".vkd" container as the format defines it, read here without the
// program's code: flag byte, then (k + i + addend) XOR over a 4-byte
// big-endian length and a zlib stream.
#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <zlib.h>

inline int addend()
{
    QSettings file(QStringLiteral(VKD_SOURCE_DIR "/resources/settings/editions.ini"), QSettings::IniFormat);
    return file.value("scrambler/addend").toInt() & 0xff;
}

inline QByteArray xorWithKey(QByteArray bytes, const QString& key)
{
    const int c = addend();
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(uchar(bytes[i]) ^ uchar(uchar(key.at(i % key.size()).toLatin1()) + i + c));
    return bytes;
}

inline QByteArray testDecode(const QByteArray& file, const QString& key)
{
    if (file.isEmpty())
        return QByteArray();
    QByteArray payload = file.mid(1);
    if (file.at(0) != 0)
        payload = xorWithKey(payload, key);
    if (payload.size() < 4)
        return QByteArray();
    const auto* p = reinterpret_cast<const uchar*>(payload.constData());
    uLongf length = (uLongf(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
    QByteArray text(int(length), '\0');
    if (uncompress(reinterpret_cast<Bytef*>(text.data()), &length, p + 4, uLong(payload.size() - 4)) != Z_OK)
        return QByteArray();
    text.resize(int(length));
    return text;
}

