/*
 * Reads the installation's INI file into the settings record and turns two of its values into a
 * working folder and a default document. readInstallationSettings first checks the text of the
 * file, then passes one QSettings object through a reader for each group. Each reader closes the
 * group it opens, because the next one starts from the top level. The raw folder and document
 * values go back to the caller, who gives them to fixedWorkingFolder and then resolveDefaultFile,
 * since the second may depend on the folder found by the first.
 */
#include "app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "document/vkd_doc.h"

namespace {

bool lineIsIni(const QByteArray& raw)
{
    // Trimming also removes the carriage return left by Windows line ends, so such files pass.
    const QByteArray line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
        return true;
    if (line.startsWith('['))
        return line.endsWith(']');
    // The equals sign may not come first: "a=" passes, while "=a" and "a" do not.
    return line.indexOf('=') > 0;
}

// Every listed tool is a group of its own; the engine refuses an empty
// name, so ",," leaves an empty group between its neighbours.
ToolLayout* editorToolLayout(const QString& list)
{
    // Splitting an empty text would give one empty name and so a layout with one empty group; null
    // is answered instead.
    if (list.isEmpty())
        return nullptr;
    ToolLayout* layout = tool_layout_new();
    if (!layout)
        return nullptr;
    for (const QString& name : list.split(QLatin1Char(','))) {
        tool_layout_add_group(layout);
        tool_layout_add_to_last_group(layout, name.toUtf8().constData());
    }
    return layout;
}

void readTopLevel(QSettings& file, AppSettings* settings)
{
    settings->installationLanguage = file.value(QStringLiteral("language"), QStringLiteral("en_US")).toString();
    settings->skin = file.value(QStringLiteral("skin"), QStringLiteral("standard")).toString();
    settings->showFrameRate = file.value(QStringLiteral("display_fps"), false).toBool();
    settings->showSpirals = file.value(QStringLiteral("display_spirals"), true).toBool();
    settings->template3d = file.value(QStringLiteral("template_3d"), false).toBool();
    const QString fontPath = file.value(QStringLiteral("font_path")).toString();
    // An empty path keeps the folder already in the record, unlike the keys above, which overwrite
    // theirs.
    if (!fontPath.isEmpty())
        settings->fontFolder = fontPath;
    const QString customName = file.value(QStringLiteral("custom_name")).toString().trimmed();
    if (!customName.isEmpty())
        settings->customName = customName;
}

void readCreator(QSettings& file, AppSettings* settings)
{
    file.beginGroup(QStringLiteral("Creator"));
    settings->textViewEnabled = file.value(QStringLiteral("enable_text_view"), false).toBool();
    settings->publishSnapshot = file.value(QStringLiteral("enable_publish_snapshot"), false).toBool();
    settings->snapshotScale = file.value(QStringLiteral("snapshot_scale"), 50).toInt();
    // Text that is no number reads as 0, so "abc", 0 and -5 all end as 50.
    if (settings->snapshotScale <= 0)
        settings->snapshotScale = 50;
    settings->snapshotMethod = file.value(QStringLiteral("snapshot_method"), QStringLiteral("smooth")).toString();
    settings->snapshotShadowOffset = file.value(QStringLiteral("snapshot_shadow_offset"), 10).toInt();
    settings->textsExportEnabled = file.value(QStringLiteral("enable_texts_export"), false).toBool();
    settings->figureImportEnabled = file.value(QStringLiteral("enable_orbalt_import"), false).toBool();
    settings->figureImportScript = file.value(QStringLiteral("orbalt_import_script")).toString();
    settings->globalLockAccess = file.value(QStringLiteral("enable_global_lock_access"), false).toBool();
    file.endGroup();
}

// Answers the options as a bit set: disable_open_file and disable_info together give 0x10 | 0x100
// = 0x110.
int playerWindowOptions(QSettings& file)
{
    int options = 0;
    file.beginGroup(QStringLiteral("Player"));
    if (file.value(QStringLiteral("disable_open_file"), false).toBool())
        options |= WindowOptionNoOpenFile;
    if (file.value(QStringLiteral("disable_copy_file"), false).toBool())
        options |= WindowOptionNoCopyFile;
    if (file.value(QStringLiteral("disable_info"), false).toBool())
        options |= WindowOptionNoInfo;
    file.endGroup();
    return options;
}

void readShortcuts(QSettings& file, AppSettings* settings)
{
    file.beginGroup(QStringLiteral("Shortcuts"));
    for (const QString& key : file.childKeys()) {
        const QString value = file.value(key).toString();
        // An empty value adds nothing, so an entry already in the record under that key stays.
        if (!value.isEmpty())
            settings->shortcuts.insert(key, QKeySequence(value));
    }
    file.endGroup();
}

// The tools list may hold commas, which QSettings would turn into a list.
QString textValue(const QVariant& value)
{
    if (value.type() == QVariant::StringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

} // namespace

bool settingsFileIsIni(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.contains('\0'))
        return false;
    // The piece after a final line break is empty and passes as a blank line.
    for (const QByteArray& line : bytes.split('\n'))
        if (!lineIsIni(line))
            return false;
    return true;
}

bool readInstallationSettings(const QString& iniPath, AppSettings* settings, int* windowOptions,
    InstallationPaths* paths)
{
    if (!settings)
        return false;
    const bool readable = settingsFileIsIni(iniPath);
    if (!readable)
        qWarning("vkd: %s is not a settings file; using the default settings", qPrintable(iniPath));
    // An empty path reads nothing, which gives every default.
    QSettings file(readable ? iniPath : QString(), QSettings::IniFormat);
    // The codec has to be set before the first value is read, or text beyond ASCII may be decoded
    // wrongly.
    file.setIniCodec("UTF-8");
    readTopLevel(file, settings);
    readCreator(file, settings);
    file.beginGroup(QStringLiteral("Editor"));
    // The old layout is released before its pointer is overwritten, so filling the same record
    // twice does not leak it.
    tool_layout_free(&settings->editorTools);
    settings->editorTools = editorToolLayout(textValue(file.value(QStringLiteral("tools"))));
    file.endGroup();
    // Bits the caller has already set are kept; the group can only add to them.
    if (windowOptions)
        *windowOptions |= playerWindowOptions(file);
    readShortcuts(file, settings);
    if (paths) {
        // Both keys stand outside any group, so the groups opened above must all be closed by now.
        paths->workingDirectory = file.value(QStringLiteral("working_directory")).toString();
        paths->defaultFile = file.value(QStringLiteral("default_file")).toString();
    }
    return readable;
}

QString fixedWorkingFolder(const QString& value, const QString& programFolder)
{
    if (value.isEmpty())
        return QString();
    QFileInfo info(value);
    // With the program in /opt/app, "work" becomes /opt/app/work, whatever the current folder is.
    if (info.isRelative())
        info.setFile(programFolder + QLatin1Char('/') + value);
    if (info.isDir())
        return info.absoluteFilePath();
    if (info.exists())
        qWarning("vkd: the working folder %s is a file; ignoring it", qPrintable(info.absoluteFilePath()));
    return QString();
}

QString resolveDefaultFile(const QString& value, const QString& baseFolder, int mode)
{
    if (value.isEmpty())
        return QString();
    const QDir base(baseFolder);
    QString name = value;
    if (!name.endsWith(QLatin1String(".vkd")) && !name.endsWith(QLatin1String(".vkdc"))) {
        // Indexed by mode, from 0 for player to 3 for creator. For "intro", mode 2 tries
        // "intro.teacher.vkd" here and "intro.vkd" below; a mode outside the table adds no suffix.
        static const char* const kSuffixes[] = { ".student.vkd", "", ".teacher.vkd", ".author.vkdc" };
        if (mode >= 0 && mode <= 3)
            name += QLatin1String(kSuffixes[mode]);
    }
    // An absolute name passes through unchanged, so the base folder matters to relative names
    // only.
    QFileInfo info(base.absoluteFilePath(name));
    if (info.isFile())
        return info.absoluteFilePath();
    info.setFile(base.absoluteFilePath(value + QLatin1String(mode == ModeCreator ? ".vkdc" : ".vkd")));
    if (info.isFile())
        return info.absoluteFilePath();
    return QString();
}
