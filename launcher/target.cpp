/*
 * Carries a launcher run from reading the settings to starting the program. runLauncher fills a
 * Target from the settings, takes the instance lock, puts the command line's options into the
 * Target, installs the translator, makes the update step and calls launch last. The translator has
 * to be installed before launch, which takes its error text from it. The lock is a local object,
 * so it stays held until the run returns.
 */
#include "target.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>

#include <cstdio>

#include "check_update.h"
#include "instance_lock.h"
#include "translator.h"

namespace {

// A text the settings file holds as UTF-8 bytes, whatever the INI reader
// made of them; a leading byte-order mark is dropped.
QString utf8Value(const QSettings& settings, const QString& key)
{
    // Expects one character per byte: toLatin1 gives the bytes back, so the characters U+00C3
    // U+00A9 become C3 A9, which fromUtf8 reads as "é".
    QByteArray bytes = settings.value(key).toString().toLatin1();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
}

} // namespace

Target::Target(QSettings& settings, QObject* parent, const QString& launcherFile)
    : QObject(parent)
    , m_launcherFile(launcherFile.isEmpty() ? QCoreApplication::applicationFilePath() : launcherFile)
{
    settings.beginGroup(QStringLiteral("target"));
    // The default "app" stands in only for a missing key; a name present but empty stays empty,
    // and launch then starts nothing.
    name = settings.value(QStringLiteral("name"), QStringLiteral("app")).toString();
    productName = utf8Value(settings, QStringLiteral("product_name"));
    product = settings.value(QStringLiteral("product")).toString();
    version = settings.value(QStringLiteral("version")).toString();
    variant = settings.value(QStringLiteral("variant")).toString();
    locale = settings.value(QStringLiteral("locale")).toString();
    // The group has to end here: inside it "update/root" would be looked up as
    // "target/update/root".
    settings.endGroup();
    const QByteArray root = qgetenv("VKD_LAUNCHER_UPDATE_ROOT");
    updateRoot = root.isEmpty() ? settings.value(QStringLiteral("update/root")).toString() : QString::fromLocal8Bit(root);
}

QFileInfo Target::programFile() const
{
    return QFileInfo(QFileInfo(m_launcherFile).absoluteDir(), name);
}

QStringList Target::arguments() const
{
    // With the launcher at /opt/vkd/launcher and the name "bin/app" this gives "../launcher".
    const QString relative = programFile().absoluteDir().relativeFilePath(m_launcherFile);
    return QStringList { QStringLiteral("?launcher=%1").arg(relative) } + extraArguments;
}

bool Target::launch()
{
    if (name.isEmpty())
        return true;
    const QFileInfo program = programFile();
    if (program.isFile() && QProcess::startDetached(program.absoluteFilePath(), arguments()))
        return true;
    const QString message = QCoreApplication::translate("Target", "lic_start_error").arg(program.absoluteFilePath());
    std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
    QMessageBox::critical(nullptr, productName, message);
    return false;
}

int runLauncher(const QStringList& arguments, const QString& settingsFile)
{
    QSettings settings(settingsFile, QSettings::IniFormat);
    Target target(settings);
    const InstanceLock lock(QCoreApplication::applicationFilePath());
    if (!lock.held())
        return 0;

    QString locale;
    bool skipStart = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        if (argument == QLatin1String("-l")) {
            // As the last argument "-l" has no value: the locale stays empty and the translator
            // chooses one.
            if (i + 1 < arguments.size())
                locale = arguments.at(++i);
        } else if (argument == QLatin1String("-s")) {
            skipStart = true;
        } else {
            target.extraArguments << argument;
        }
    }
    // The empty name makes launch succeed without a start, so the update step still runs and the
    // exit code is 0.
    if (skipStart)
        target.name.clear();

    // A child of the application, which deletes it.
    QCoreApplication::installTranslator(new Translator(qApp, locale, settingsFile));

    if (!target.version.isEmpty()) {
        CheckUpdate checker(target.updateRoot);
        offerUpdate(&checker, target.locale, target.product, target.version, target.variant, target.productName);
    }
    return target.launch() ? 0 : 1;
}
