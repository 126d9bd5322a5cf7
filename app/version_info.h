// The program's version and target edition (a compiled-in INI file), and
// the table of editions with their display names and document keys (a
// shipped INI file, so that keys never live in code).
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

struct VersionInfo {
    int major = 0;
    int minor = 0;
    int revision = 0;
    int build = 0;
    QString additional;
    QString text;             // "2.2.2 (274) r1"
    QString targetProduct;
    QStringList documentKeys; // the edition id, or the product when the id is empty
    QString productName;
    QString productVersion;
};

struct EditionRow {
    QString id;
    QString name; // HTML
    QString key;  // hexadecimal, empty for none
};

// Reads the version file (groups DEFAULT and target); missing keys read as
// 0 or empty, a missing file gives "0.0.0 (0)" and empty texts.
VersionInfo readVersionInfo(const QString& path);

// The rows of the edition file's "editions" array, in order; empty for a
// missing file. Rows without an identifier end the table.
QVector<EditionRow> readEditionTable(const QString& path);

// The scrambler's addend of the edition file ("scrambler/addend", taken
// modulo 256): both directions of the .vkd container use it. 0 for a
// missing file or key.
int readScramblerAddend(const QString& path);

// The first row whose identifier equals id exactly, or null.
const EditionRow* findEdition(const QVector<EditionRow>& table, const QString& id);

// The row's display name as plain text; empty without a row or name.
QString editionName(const QVector<EditionRow>& table, const QString& id);

// The row's key decoded from hexadecimal, cut at its first zero byte, as
// Latin-1 characters; empty without a row or key.
QString editionKey(const QVector<EditionRow>& table, const QString& id);

// The hexadecimal text decoded and cut at its first zero byte, as Latin-1
// characters (invalid digits are skipped as the toolkit's decoder does).
QString decodeEditionKey(const QString& hex);
