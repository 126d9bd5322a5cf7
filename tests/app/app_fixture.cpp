/*
 * Runs an application inside a folder of the test's own, with its resources copied in, its
 * settings redirected there, and its messages and prompts caught instead of shown. SetUp prepares
 * all this and must come before start, which builds the argument list and creates the application;
 * TearDown stops it and puts the global hooks back. The remaining helpers build paths, write files
 * and blank documents into the folder, and hand over the collected warnings.
 */
#include "app_fixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>

#include "ui/window/prompter.h"
#include "document/doc_lifecycle.h"
#include "document/doc_xml_write.h"
#include "kernel/util.h"

namespace {

// Global because a Qt message handler is a plain function and cannot carry the fixture with it.
QStringList g_warnings;

// Copies the files below from into to, making the folders on the way.
void copyTree(const QString& from, const QString& to)
{
    QDirIterator files(from, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        // The rest keeps its leading slash: with from ending in "/skins", the file
        // "/skins/a/b.png" adds "/a/b.png" to the target.
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtWarningMsg)
        g_warnings.append(message);
}

} // namespace

void AppFixture::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    QDir(m_root.path()).mkpath(QStringLiteral("res/languages"));
    QDir(m_root.path()).mkpath(QStringLiteral("config"));
    QFile::copy(QStringLiteral(VKD_SOURCE_DIR "/resources/settings/default_settings.ini"),
        resources() + QStringLiteral("default_settings.ini"));
    QFile::copy(QStringLiteral(VKD_SOURCE_DIR "/resources/languages/strings_en_US.xml"),
        resources() + QStringLiteral("languages/strings_en_US.xml"));
    QFile::copy(QStringLiteral(VKD_SOURCE_DIR "/resources/icons.xml"), resources() + QStringLiteral("icons.xml"));
    copyTree(QStringLiteral(VKD_SOURCE_DIR "/resources/skins"), resources() + QStringLiteral("skins"));
    // Both formats are redirected before an application exists, so that settings it opens in user
    // scope land in the test's folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, path(QStringLiteral("config")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path(QStringLiteral("config")));
    g_warnings.clear();
    qInstallMessageHandler(keepWarning);
    prompter().critical = [this](QWidget*, const QString& text) { m_errors << text; };
    prompter().warning = [this](QWidget*, const QString& text) { m_errors << text; };
    // A question no test expected fails the test but still returns Cancel, so the run goes on
    // instead of waiting for a user.
    prompter().ask = [](QWidget*, int, const QString& text, int, int) {
        ADD_FAILURE() << "unexpected question: " << qPrintable(text);
        return int(QMessageBox::Cancel);
    };
    prompter().saveFile = [](QWidget*, const QString&, const QString&, const QString&) {
        ADD_FAILURE() << "unexpected save dialog";
        return QString();
    };
    prompter().information = [this](QWidget*, const QString& text) { m_notices << text; };
    prompter().chooseFolder = [](QWidget*, const QString&, const QString&) {
        ADD_FAILURE() << "unexpected folder chooser";
        return QString();
    };
}

void AppFixture::TearDown()
{
    // Stopped first, while the handler and the prompts are still caught, so that what the
    // application reports on its way out is collected too.
    stop();
    qInstallMessageHandler(nullptr);
    resetPrompter();
    // A test may have moved the current directory into its own folder; the next test must not
    // inherit that.
    QDir::setCurrent(QDir::tempPath());
}

Application& AppFixture::start(const QStringList& arguments)
{
    // The old application has to go first: its argv points into the bytes cleared below.
    stop();
    QStringList all { QStringLiteral("vkd"), QStringLiteral("?resources=") + path(QStringLiteral("res")) };
    all += arguments;
    m_argBytes.clear();
    for (const QString& argument : all)
        m_argBytes.push_back(argument.toUtf8());
    m_argv.clear();
    for (QByteArray& bytes : m_argBytes)
        m_argv.push_back(bytes.data());
    // The closing null is not counted: start() without arguments gives an m_argc of 2 and three
    // entries in m_argv.
    m_argv.push_back(nullptr);
    m_argc = int(m_argBytes.size());
    m_app = std::make_unique<Application>(QStringLiteral("test"), m_argc, m_argv.data(), &m_documents);
    return *m_app;
}

void AppFixture::stop()
{
    m_app.reset();
}

QString AppFixture::write(const QString& relative, const QByteArray& bytes)
{
    const QString file = path(relative);
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << qPrintable(file);
    out.write(bytes);
    return file;
}

QByteArray AppFixture::documentText(DocRecord* doc)
{
    int32_t length = 0;
    char* text = nullptr;
    if (!io_write_document(doc, &length, &text, 0, 0, 0, 0, 1, 0))
        return QByteArray();
    // Copied by length before the writer's buffer is freed, so the result does not depend on it.
    QByteArray bytes(text, length);
    mem_free(text);
    return bytes;
}

QString AppFixture::document(const QString& relative)
{
    DocRecord* blank = doc_create(0);
    QByteArray bytes = documentText(blank);
    doc_delete(blank);
    EXPECT_FALSE(bytes.isEmpty());
    // A .vkd file is a zero byte followed by the compressed text; other names get the plain text.
    if (relative.endsWith(QLatin1String(".vkd"), Qt::CaseInsensitive))
        bytes = QByteArray(1, '\0') + qCompress(bytes);
    return write(relative, bytes);
}

QString AppFixture::path(const QString& relative) const
{
    return m_root.path() + QLatin1Char('/') + relative;
}

QString AppFixture::resources() const
{
    return path(QStringLiteral("res/"));
}

QString AppFixture::storePath() const
{
    return path(QStringLiteral("config/Lumetrix/Vezna.conf"));
}

QStringList AppFixture::takeWarnings()
{
    QStringList taken = g_warnings;
    g_warnings.clear();
    return taken;
}
