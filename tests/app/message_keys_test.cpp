// Every message key that the program looks up has an English text: a key
// without one would show on screen as it stands. The keys are collected
// from the sources, at the calls that hand a key to the string lookup.
#include "app_fixture.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "document/app_context.h"

namespace {

// The functions of the window and the application whose key argument goes
// to the lookup (Application::text and the helpers that call it with a
// key they were given).
const char* const kLookupCalls[] = {
    "text", "textWith", "showErrorDetails", "fail", "addAction", "addPageAction", "newDock",
};

// A string literal that is a key: lowercase words joined by underscores,
// not wrapped in one of the toolkit's literal types (those are object
// names, settings and file names).
const QRegularExpression kKeyLiteral(
    QStringLiteral(R"re((?<!QStringLiteral\()(?<!QLatin1String\()(?<!fromLatin1\()"([a-z][a-z0-9]*(?:_[a-z0-9]+)+)")re"));

QString readSource(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    // Comments name keys in prose; only code counts.
    text.remove(QRegularExpression(QStringLiteral(R"(//[^\n]*)")));
    return text;
}

// The text between the parenthesis at open and its partner.
QString argumentsAt(const QString& text, int open)
{
    int depth = 0;
    for (int i = open; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('('))
            ++depth;
        else if (text.at(i) == QLatin1Char(')') && --depth == 0)
            return text.mid(open + 1, i - open - 1);
    }
    return QString();
}

void addKeys(const QString& text, const QString& file, QMap<QString, QString>* keys)
{
    QRegularExpressionMatchIterator literals = kKeyLiteral.globalMatch(text);
    while (literals.hasNext())
        keys->insert(literals.next().captured(1), file);
}

// The keys passed to the lookup calls, and the error keys that the
// document readers hand back to be shown, with the file of each.
QMap<QString, QString> keysInSources(const QStringList& folders)
{
    QStringList names;
    for (const char* call : kLookupCalls)
        names << QString::fromLatin1(call);
    const QRegularExpression call(QStringLiteral(R"(\b(?:%1)\s*\()").arg(names.join(QLatin1Char('|'))));
    const QRegularExpression errorOut(QStringLiteral(R"((?:\berror|\*errorKey|\*error_key)\s*=([^;]*);)"));
    QMap<QString, QString> keys;
    for (const QString& folder : folders) {
        QDirIterator files(QStringLiteral(VKD_SOURCE_DIR "/") + folder, { "*.cpp", "*.h" }, QDir::Files,
            QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString file = path.mid(int(sizeof VKD_SOURCE_DIR));
            const QString text = readSource(path);
            QRegularExpressionMatchIterator calls = call.globalMatch(text);
            while (calls.hasNext()) {
                const QRegularExpressionMatch found = calls.next();
                addKeys(argumentsAt(text, found.capturedEnd() - 1), file, &keys);
            }
            QRegularExpressionMatchIterator errors = errorOut.globalMatch(text);
            while (errors.hasNext())
                addKeys(errors.next().captured(1), file, &keys);
        }
    }
    return keys;
}

class MessageKeysTest : public AppFixture {};

TEST_F(MessageKeysTest, EveryKeyTheProgramLooksUpHasAnEnglishText)
{
    start();
    const QMap<QString, QString> keys = keysInSources({ "app", "ui", "engine/document" });
    // The scan sees the lookups of each kind: direct, through a helper,
    // through a menu action's name, and an error key from the reader.
    for (const char* known : { "read_only", "confirm_file_overwrite", "file_read_error", "file_menu",
             "edit_undo_menu", "page_insert", "panel_media", "objects_parse_error" })
        EXPECT_TRUE(keys.contains(QString::fromLatin1(known))) << known;
    ResourceCatalog* strings = ctx_get_strings(ctx_get());
    for (auto key = keys.constBegin(); key != keys.constEnd(); ++key) {
        const char* text = res_get_string(strings, key.key().toUtf8().constData());
        EXPECT_TRUE(text && *text) << qPrintable(key.key()) << " (" << qPrintable(key.value()) << ") has no English text";
    }
}

} // namespace
