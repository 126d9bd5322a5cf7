/*
 * Reads the program's version and its table of editions from INI files, and turns table rows into
 * display names and keys. Each reader opens its file anew and returns plain values, so nothing is
 * shared between calls. Callers load the table once with readEditionTable and pass it to
 * editionName or editionKey, which both search it through findEdition.
 */
#include "version_info.h"

#include <QSettings>
#include <QTextDocument>

VersionInfo readVersionInfo(const QString& path)
{
    VersionInfo info;
    QSettings file(path, QSettings::IniFormat);
    // The codec must be set before the first value is read, or non-ASCII texts would be decoded
    // wrongly.
    file.setIniCodec("UTF-8");
    // QSettings keeps keys of the group "General" at top level; DEFAULT is a
    // group like any other.
    file.beginGroup(QStringLiteral("DEFAULT"));
    info.major = file.value(QStringLiteral("major"), 0).toInt();
    info.minor = file.value(QStringLiteral("minor"), 0).toInt();
    info.revision = file.value(QStringLiteral("revision"), 0).toInt();
    info.build = file.value(QStringLiteral("build"), 0).toInt();
    info.additional = file.value(QStringLiteral("additional")).toString();
    file.endGroup();
    info.text = QStringLiteral("%1.%2.%3").arg(info.major).arg(info.minor).arg(info.revision)
        + QStringLiteral(" (%1)").arg(info.build);
    if (!info.additional.isEmpty())
        info.text += QStringLiteral(" %1").arg(info.additional);
    file.beginGroup(QStringLiteral("target"));
    const QString id = file.value(QStringLiteral("id")).toString();
    info.targetProduct = file.value(QStringLiteral("product")).toString();
    // The list gets exactly one entry, even when both texts are empty.
    info.documentKeys = QStringList { id.isEmpty() ? info.targetProduct : id };
    info.productName = file.value(QStringLiteral("product_name")).toString();
    info.productVersion = file.value(QStringLiteral("product_version")).toString();
    file.endGroup();
    return info;
}

QVector<EditionRow> readEditionTable(const QString& path)
{
    QVector<EditionRow> table;
    QSettings file(path, QSettings::IniFormat);
    file.setIniCodec("UTF-8");
    const int size = file.beginReadArray(QStringLiteral("editions"));
    for (int i = 0; i < size; ++i) {
        // Index 0 reads the entry stored as editions/1, since QSettings numbers array entries in
        // the file from 1.
        file.setArrayIndex(i);
        EditionRow row;
        row.id = file.value(QStringLiteral("id")).toString();
        if (row.id.isEmpty())
            break;
        row.name = file.value(QStringLiteral("name")).toString();
        row.key = file.value(QStringLiteral("key")).toString();
        table.append(row);
    }
    file.endArray();
    return table;
}

int readScramblerAddend(const QString& path)
{
    QSettings file(path, QSettings::IniFormat);
    // The mask keeps the result within 0 to 255: 300 gives 44 and -1 gives 255.
    return file.value(QStringLiteral("scrambler/addend")).toInt() & 0xff;
}

const EditionRow* findEdition(const QVector<EditionRow>& table, const QString& id)
{
    const QByteArray wanted = id.toLocal8Bit();
    // The loop must go by reference, as the address handed out points into the caller's table. It
    // holds only while that table lives and is not changed.
    for (const EditionRow& row : table)
        if (row.id.toLocal8Bit() == wanted)
            return &row;
    return nullptr;
}

QString editionName(const QVector<EditionRow>& table, const QString& id)
{
    const EditionRow* row = findEdition(table, id);
    if (!row || row->name.isEmpty())
        return QString();
    QTextDocument document;
    // Going through a document drops tags and resolves entities, so <b>A &amp; B</b> becomes A &
    // B.
    document.setHtml(row->name);
    return document.toPlainText();
}

QString editionKey(const QVector<EditionRow>& table, const QString& id)
{
    const EditionRow* row = findEdition(table, id);
    return row ? decodeEditionKey(row->key) : QString();
}

QString decodeEditionKey(const QString& hex)
{
    QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // For example, 41420043 decodes to the bytes 41 42 00 43; the zero is at 2, so the result is
    // AB.
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(bytes);
}
