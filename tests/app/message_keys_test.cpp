// Every message key that the program looks up has an English text: a key
// without one would show on screen as it stands. The keys are collected
// from the sources, at the calls that hand a key to the string lookup, and
// from the tables the program walks at run time; every other shipped
// language has a text for each English key.
#include "app_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

#include "document/app_context.h"
#include "document/hint_format.h"
#include "document/tool_layout.h"
#include "document/tool_table.h"
#include "kernel/relation_keys.h"
#include "ui/models/button_presets.h"
#include "ui/panels/command_editor.h"

namespace {

// The functions of the window and the application whose key argument goes
// to the lookup (Application::text and the helpers that call it with a
// key they were given).
const char* const kLookupCalls[] = {
    "text", "textWith", "showErrorDetails", "fail", "addAction", "addPageAction", "newDock",
    "addCheckable", "addMenu", "tr",
    "res_get_string", "resource_string", "res_lookup", "dialogText",
};

// Literals of the tool folder that are no string keys: the rotation hint is
// drawn as an image, and the symbolic source names the counter's input.
const char* const kToolLiteralsNotKeys[] = {
    "hint_view_object_rotation_axis",
    "object_user_change",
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
    // A key named once and handed to the lookup through its constant.
    const QRegularExpression keyConstant(QStringLiteral(R"(\bchar\s+k\w*Key\[\]\s*=([^;]*);)"));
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
            for (const QRegularExpression* assigned : { &errorOut, &keyConstant }) {
                QRegularExpressionMatchIterator found = assigned->globalMatch(text);
                while (found.hasNext())
                    addKeys(found.next().captured(1), file, &keys);
            }
        }
    }
    return keys;
}

// Every key literal of the folder's files: the tools hand their hint keys
// over as plain literals, in tables and in returns.
QMap<QString, QString> keysInFolder(const QString& folder)
{
    QMap<QString, QString> keys;
    QDirIterator files(QStringLiteral(VKD_SOURCE_DIR "/") + folder, { "*.cpp", "*.h" }, QDir::Files,
        QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        addKeys(readSource(path), path.mid(int(sizeof VKD_SOURCE_DIR)), &keys);
    }
    for (const char* notKey : kToolLiteralsNotKeys)
        keys.remove(QString::fromLatin1(notKey));
    return keys;
}

// The keys of the translator's table, which maps the toolkit's own texts.
QMap<QString, QString> translatorKeys()
{
    const QString file = QStringLiteral("app/translator.cpp");
    const QString text = readSource(QStringLiteral(VKD_SOURCE_DIR "/") + file);
    const int start = text.indexOf(QLatin1String("kRows[] = {"));
    QMap<QString, QString> keys;
    if (start >= 0)
        addKeys(text.mid(start, text.indexOf(QLatin1String("};"), start) - start), file, &keys);
    return keys;
}

void addVisited(const char* key, void* user)
{
    static_cast<QMap<QString, QString>*>(user)->insert(QString::fromUtf8(key), QStringLiteral("(table)"));
}

// The keys the program builds or reads from its tables at run time: tool
// and action names (the whole tool table, the built-in palettes, the
// button presets), the hint's object words and the construction keys.
QMap<QString, QString> keysOfTables()
{
    QMap<QString, QString> keys;
    for (int32_t i = 0; i < kToolTableCount; ++i)
        keys.insert(QString::fromLatin1(kToolTable[i].name), QStringLiteral("tool table"));
    for (const ToolLayout* layout : { tool_layout_tools(), tool_layout_actions() })
        for (int32_t group = 0; group < tool_layout_group_count(layout); ++group)
            for (int32_t entry = 0; entry < tool_layout_entry_count(layout, group); ++entry) {
                const QString name = QString::fromLatin1(tool_layout_entry_name(layout, group, entry));
                if (name != QLatin1String(kToolLayoutSeparator))
                    keys.insert(name, QStringLiteral("palette"));
            }
    for (int i = 0; i < ButtonActionPresetCount; ++i)
        keys.insert(QString::fromLatin1(ButtonActionPresets[i].name), QStringLiteral("button presets"));
    for (int i = 0; i < kActionCommandChoiceCount; ++i)
        keys.insert(QString::fromLatin1(kActionCommandChoices[i].name), QStringLiteral("action commands"));
    hint_object_keys_each(addVisited, &keys);
    relation_keys_each(addVisited, &keys);
    return keys;
}

// The list on one line, for a readable failure.
std::string joined(const QStringList& list)
{
    return list.join(QLatin1Char(' ')).toStdString();
}

// Missing or empty English texts among keys, each with where it came from.
std::string withoutEnglishText(const QMap<QString, QString>& keys)
{
    ResourceCatalog* strings = ctx_get_strings(ctx_get());
    QStringList missing;
    for (auto key = keys.constBegin(); key != keys.constEnd(); ++key) {
        const char* text = res_get_string(strings, key.key().toUtf8().constData());
        if (!text || !*text)
            missing << key.key() + QStringLiteral(" (") + key.value() + QLatin1Char(')');
    }
    return joined(missing);
}

struct StringFile {
    QMap<QString, QString> texts;
    QString error;
};

StringFile readStringFile(const QString& path)
{
    StringFile result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("cannot be opened");
        return result;
    }
    QXmlStreamReader xml(&file);
    QString id;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("id"))
            id = xml.readElementText();
        else if (xml.name() == QLatin1String("value")) {
            if (result.texts.contains(id))
                result.error += QStringLiteral(" duplicate ") + id;
            result.texts.insert(id, xml.readElementText());
        }
    }
    if (xml.hasError())
        result.error += xml.errorString();
    return result;
}

// Whether the program's own reader takes the whole file and finds the
// name the language list shows.
bool loadsInTheProgram(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    AppContext* context = ctx_create();
    const bool loaded = ctx_load_strings(context, bytes.constData(), int32_t(bytes.size()), 0, 1) == 1;
    const char* name = res_get_string(ctx_get_strings(context), "language");
    const bool named = name && *name;
    ctx_destroy(context);
    return loaded && named;
}

// The placeholders a text carries ("%1", "${0}", "${varname}"), sorted: a
// translation that drops one loses what the program puts there.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression mark(QStringLiteral(R"(%\d|\$\{[A-Za-z0-9_]+\})"));
    QStringList found;
    QRegularExpressionMatchIterator marks = mark.globalMatch(text);
    while (marks.hasNext())
        found << marks.next().captured();
    found.sort();
    return found;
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

TEST_F(MessageKeysTest, EveryHintKeyOfTheToolsAndEveryTableKeyHasAnEnglishText)
{
    start();
    const QMap<QString, QString> hints = keysInFolder(QStringLiteral("engine/tools"));
    const QMap<QString, QString> tables = keysOfTables();
    const QMap<QString, QString> toolkit = translatorKeys();
    // Each source is really walked: a hint key, a tool only the tool table
    // names, an action of the palette, a preset, an object word of the type
    // fields and of the class table, a construction key, a toolkit button.
    for (const char* known : { "midpoint_midpoint_of_x", "virtual_compass_pick_center" })
        EXPECT_TRUE(hints.contains(QString::fromLatin1(known))) << known;
    for (const char* known : { "circle_tool", "timers_action", "reset_document_action", "a_new_pentagram",
             "this_eq_coefficient", "this_axis", "relation_point_free", "relation_line_built_rotate" })
        EXPECT_TRUE(tables.contains(QString::fromLatin1(known))) << known;
    for (const char* known : { "ok_btn", "restore_defaults_btn", "colordialog_hue", "filedialog_look_in" })
        EXPECT_TRUE(toolkit.contains(QString::fromLatin1(known))) << known;
    EXPECT_EQ(withoutEnglishText(hints), "");
    EXPECT_EQ(withoutEnglishText(tables), "");
    EXPECT_EQ(withoutEnglishText(toolkit), "");
}

// Every shipped language (the launcher's own files aside) reads whole and
// has a text for each English key, with the English text's placeholders.
TEST(ShippedLanguagesTest, EveryLanguageHasEveryEnglishKeyWithItsPlaceholders)
{
    const QString folder = QStringLiteral(VKD_SOURCE_DIR "/resources/languages/");
    const StringFile english = readStringFile(folder + QStringLiteral("strings_en_US.xml"));
    ASSERT_EQ(english.error.toStdString(), "");
    ASSERT_GT(english.texts.size(), 800);
    const QStringList files = QDir(folder).entryList({ QStringLiteral("strings_*.xml") }, QDir::Files);
    int checked = 0;
    for (const QString& name : files) {
        if (name == QLatin1String("strings_en_US.xml") || name.count(QLatin1Char('.')) > 1)
            continue;
        ++checked;
        const StringFile other = readStringFile(folder + name);
        EXPECT_EQ(other.error.toStdString(), "") << qPrintable(name);
        EXPECT_TRUE(loadsInTheProgram(folder + name)) << qPrintable(name);
        QStringList missing, mismatched;
        for (auto text = english.texts.constBegin(); text != english.texts.constEnd(); ++text) {
            const auto found = other.texts.constFind(text.key());
            if (found == other.texts.constEnd() || found->isEmpty())
                missing << text.key();
            else if (placeholders(*found) != placeholders(*text))
                mismatched << text.key();
        }
        EXPECT_EQ(joined(missing), "") << qPrintable(name);
        EXPECT_EQ(joined(mismatched), "") << qPrintable(name);
    }
    EXPECT_GE(checked, 1) << "no language besides English is shipped";
}

} // namespace
