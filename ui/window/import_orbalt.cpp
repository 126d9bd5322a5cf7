/*
 * Converts Orbalt figures to document text by running a script over the file's contents in a
 * script engine. The conversion signals each kind of failure by its own exception type; the
 * single-file import turns these into a message for the user, while the folder callback turns them
 * into false and writes the text to a new file. Both paths share one time limit for the script.
 */
#include "ui/window/import_orbalt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QScriptEngine>
#include <QScriptValue>
#include <QTimer>
#include <QWidget>

#include "ui/window/document.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

constexpr int kDefaultTimeLimit = 30000;
int g_timeLimit = kDefaultTimeLimit;

QScriptValue ignorePrint(QScriptContext*, QScriptEngine* engine)
{
    return engine->undefinedValue();
}

// An unreadable file and an empty one both give an empty array, and callers treat either as an
// error.
QByteArray readWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

ImportOrbalt::ImportOrbalt(QObject* parent)
    : QObject(parent)
{
}

void ImportOrbalt::setTimeLimitForTesting(int milliseconds)
{
    g_timeLimit = milliseconds > 0 ? milliseconds : kDefaultTimeLimit;
}

// Canonical paths resolve ".." and links before the comparison, and the added "/" keeps a sibling
// such as "resources2" from matching "resources". A rejected or missing file gives an empty text,
// which convert reports as an error instead of falling back to the shipped script.
QString ImportOrbalt::scriptText() const
{
    QString path = QStringLiteral(":/resources/scripts/fig2vkd.es");
    WindowShell* shell = WindowShell::instance();
    if (shell && !shell->settings().figureImportScript.isEmpty()) {
        // Only a file inside the resources folder may replace the shipped
        // script: the setting names it, it does not point anywhere.
        const QString name = shell->settings().figureImportScript;
        const QString folder = QDir(shell->resourcesPath()).canonicalPath();
        const QString file = QFileInfo(QDir(shell->resourcesPath()).filePath(name)).canonicalFilePath();
        if (file.isEmpty() || folder.isEmpty() || !file.startsWith(folder + QLatin1Char('/')))
            return QString();
        path = file;
    }
    return QString::fromLatin1(readWhole(path));
}

// An empty path returns an empty text without an exception. The file's opening bytes are checked
// before the script is loaded, so a wrong file is reported as a format error even if the script is
// missing too.
QString ImportOrbalt::convert(const QString& path, bool createPage)
{
    if (path.isEmpty())
        return QString();
    const QByteArray bytes = readWhole(path);
    if (bytes.isEmpty())
        throw SourceFileError();
    if (!bytes.startsWith("Figure Orbalt"))
        throw FormatError();
    QString program = scriptText();
    if (program.isEmpty())
        throw ScriptFileError();
    // The script has to define fig2vkd. The leading line break keeps the call from being swallowed
    // by a comment on the script's last line.
    program += QStringLiteral("\nfig2vkd(buffer);\n");

    QScriptEngine engine;
    QScriptValue global = engine.globalObject();
    global.setProperty(QStringLiteral("print"), engine.newFunction(ignorePrint));
    // Latin-1 turns each byte into one character of the same value, so the script sees the file
    // byte for byte.
    global.setProperty(QStringLiteral("buffer"), QString::fromLatin1(bytes));
    if (createPage)
        global.setProperty(QStringLiteral("create_page"), true);

    // The engine hands control back now and then; a script that runs past
    // the limit is stopped there.
    bool timedOut = false;
    QElapsedTimer clock;
    clock.start();
    QTimer watchdog;
    watchdog.setInterval(20);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        if (!timedOut && clock.elapsed() > g_timeLimit) {
            timedOut = true;
            engine.abortEvaluation();
        }
    });
    // evaluate blocks this thread, so the watchdog can fire only because the engine processes
    // events while it runs; without this interval an endless script would never be stopped.
    engine.setProcessEventsInterval(20);
    watchdog.start();
    const QScriptValue result = engine.evaluate(program, QString(), 1);
    watchdog.stop();
    if (timedOut)
        throw ScriptError{ 0, QStringLiteral("time limit") };
    if (engine.hasUncaughtException())
        throw ScriptError{ engine.uncaughtExceptionLineNumber(), engine.uncaughtException().toString() };
    return result.toString();
}

// The conversion runs before a page is inserted, so a figure that cannot be converted leaves the
// document untouched.
void ImportOrbalt::importFile(Document* document, const QString& path)
{
    if (!document)
        return;
    const char* errorKey = nullptr;
    try {
        const QString text = convert(path, false);
        if (!document->currentLayerIsEmpty())
            document->insertPage();
        if (!document->mergeFigureText(text))
            throw ImportError();
    } catch (const SourceFileError&) {
        errorKey = "import_orbalt_source_file_error";
    } catch (const ScriptFileError&) {
        errorKey = "import_orbalt_script_file_error";
    } catch (const FormatError&) {
        errorKey = "import_orbalt_format_error";
    } catch (const ScriptError&) {
        errorKey = "import_orbalt_conversion_error";
    } catch (const ImportError&) {
        errorKey = "import_orbalt_parse_error";
    } catch (...) {
        errorKey = "import_orbalt_error";
    }
    if (!errorKey)
        return;
    WindowShell::setArrowCursor();
    prompter().critical(qobject_cast<QWidget*>(parent()), WindowShell::text(errorKey));
    WindowShell::restoreCursor();
}

// The parameters fit WalkCallback, so a false result stops the folder walk. A null importer, an
// exception and an empty conversion all end as empty text and write nothing. QSaveFile puts the
// target in place only on commit, so a failed write leaves no partial file.
bool ImportOrbalt::convertFile(const QFileInfo& file, const QString& destination, void* importer)
{
    auto* self = static_cast<ImportOrbalt*>(importer);
    QString text;
    try {
        text = self ? self->convert(file.absoluteFilePath(), true) : QString();
    } catch (...) {
        text.clear();
    }
    const QByteArray bytes = text.toUtf8();
    if (bytes.isEmpty())
        return false;
    QSaveFile out(QDir(destination).filePath(file.completeBaseName() + QStringLiteral(".vkdc")));
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.commit();
}
