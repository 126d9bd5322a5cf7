// The launcher's parts in process: the update check against a local server,
// the question once per version, the translator and the start of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <functional>

#include "check_update.h"
#include "http_stub.h"
#include "target.h"
#include "translator.h"
#include "url_catcher.h"

namespace {

// Runs the launcher's code inside the test process: the update check and its question against an
// HttpStub, Translator and Target on files in temporary folders, and runLauncher with a shell
// script as the program. Qt's messages are gathered in one global list while a MessageLog lives,
// and modal boxes are answered by a timer that has to be armed before the call that shows them.
// The tests share the QSettings stores named "Lumetrix", so fixtures that depend on them clear
// them first. main() moves those stores to a temporary folder before the application object
// exists.
QStringList g_messages;

// qInstallMessageHandler() takes a plain function pointer, which cannot carry an object, so the
// messages go to a global list. They are not passed on to the previous handler.
void collect(QtMsgType, const QMessageLogContext&, const QString& message)
{
    g_messages << message;
}

// Captures messages for as long as it lives, then puts the previous handler back. Use one at a
// time: a second one would empty the list the first is still filling.
struct MessageLog {
    MessageLog()
    {
        g_messages.clear();
        m_previous = qInstallMessageHandler(collect);
    }
    ~MessageLog() { qInstallMessageHandler(m_previous); }
    QString joined() const { return g_messages.join(QLatin1Char('\n')); }
    QtMessageHandler m_previous;
};

// The separator follows both lines, so a test can vary the line ends alone. With "\n" the body is
// 44 bytes long.
QByteArray offerBody(const char* separator)
{
    return QByteArray("new_version=2.3") + separator + "url=https://example.org/get" + separator;
}

// What a modal box showed, answered with one of its buttons.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QStringList buttons;
};

// Answers the next modal message box with the button of role `answer`.
void answerNextBox(SeenBox* seen, QMessageBox::StandardButton answer)
{
    // A modal box holds its caller in a nested event loop, and this timer fires inside that loop.
    // It therefore has to be started before the call under test. It polls until a box appears,
    // however many calls later, so `seen` must live at least that long.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, seen, answer] {
        // The cast gives null both when nothing is modal and when the modal widget is no message
        // box; either way the next tick tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        for (QAbstractButton* button : box->buttons())
            seen->buttons << button->text();
        // The click ends the box, so its texts are copied before it. The box must have this
        // standard button, since button() returns null for one it lacks.
        box->button(answer)->click();
        // The timer is still running this very slot, so it is deleted later, from the event loop.
        poll->deleteLater();
    });
    poll->start(20);
}

// Creates missing folders and replaces an existing file. The assertion leaves only this helper, so
// after a failed open the calling test records the failure and carries on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The entries are inserted as they are, so the caller escapes them: the id "&amp;Yes" is read back
// as "&Yes". A list instead of a map keeps their order and lets an id occur twice.
QByteArray stringFile(const QList<QPair<QByteArray, QByteArray>>& entries)
{
    QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kmt_objects>\n";
    for (const auto& entry : entries)
        text += "  <string><id>" + entry.first + "</id><value>" + entry.second + "</value></string>\n";
    return text + "</kmt_objects>\n";
}

} // namespace

// ---- Update check --------------------------------------------------------------

struct ReplyCase {
    const char* name;
    HttpStub::Kind kind;
    int status;
    QByteArray type;
    QByteArray body;
    // Goes into the reply head unchanged, so each header brings its own "\r\n".
    QByteArray extraHeaders;
    bool announceLength;
    const char* offeredVersion; // null: nothing offered
    const char* offeredUrl;
    const char* debug;          // a line holding this text is written; null: none needed
};

TEST(UpdateCheck, RepliesOfferOnlyAFinishedWellFormedNewVersionWithAWebAddress)
{
    // The installed version is 2.2 throughout, so 2.3 and 2.4 count as new and 2.2 does not. Many
    // refused cases carry the same body as the accepted "lf" case and differ in one property only,
    // such as the content type. In "stalls half-way" the 122 bytes that arrive already hold the
    // whole 44-byte offer, which must still not be used because the reply is unfinished.
    const ReplyCase cases[] = {
        {"crlf", HttpStub::Reply, 200, "text/plain", offerBody("\r\n"), "", true, "2.3", "https://example.org/get", nullptr},
        {"lf", HttpStub::Reply, 200, "text/plain", offerBody("\n"), "", true, "2.3", "https://example.org/get", nullptr},
        {"cr cr lf", HttpStub::Reply, 200, "text/plain", offerBody("\r\r\n"), "", true, "2.3", "https://example.org/get", nullptr},
        {"later lines win", HttpStub::Reply, 200, "text/html", "new_version=2.1\nnew_version=2.4\nurl=http://a.example/x\njunk line\n",
         "", true, "2.4", "http://a.example/x", nullptr},
        {"blank before =", HttpStub::Reply, 200, "text/plain", "new_version = 2.3\nurl=https://example.org/get\n", "", true,
         nullptr, nullptr, "offers no version"},
        {"same version", HttpStub::Reply, 200, "text/plain", "new_version=2.2\nurl=https://example.org/get\n", "", true,
         nullptr, nullptr, nullptr},
        {"no url", HttpStub::Reply, 200, "text/plain", "new_version=2.3\n", "", true, nullptr, nullptr, "no address"},
        {"empty url", HttpStub::Reply, 200, "text/plain", "new_version=2.3\nurl=\n", "", true, nullptr, nullptr, "no address"},
        {"url with query", HttpStub::Reply, 200, "text/plain", "new_version=2.3\nurl=https://example.org/get?a=b=c&d=1\n", "",
         true, "2.3", "https://example.org/get?a=b=c&d=1", nullptr},
        {"404", HttpStub::Reply, 404, "text/html", "gone", "", true, nullptr, nullptr, "CheckUpdate reply error"},
        {"500", HttpStub::Reply, 500, "text/html", "broken", "", true, nullptr, nullptr, "CheckUpdate reply error"},
        {"delayed past the wait", HttpStub::Delay, 200, "text/plain", offerBody("\n"), "", true, nullptr, nullptr,
         "no complete reply"},
        {"truncated", HttpStub::Truncated, 200, "text/plain", offerBody("\n"), "", true, nullptr, nullptr, "CheckUpdate"},
        {"stalls half-way", HttpStub::Stall, 200, "text/plain", offerBody("\n") + QByteArray(200, ' '), "", true, nullptr,
         nullptr, "no complete reply"},
        {"huge, announced", HttpStub::Huge, 200, "text/plain", "", "", true, nullptr, nullptr, "too large"},
        {"huge, unannounced", HttpStub::Huge, 200, "text/plain", "", "", false, nullptr, nullptr, "too large"},
        {"png", HttpStub::Reply, 200, "image/png", offerBody("\n"), "", true, nullptr, nullptr, "type refused"},
        {"octet stream", HttpStub::Reply, 200, "application/octet-stream", offerBody("\n"), "", true, nullptr, nullptr,
         "type refused"},
        {"nul bytes", HttpStub::Reply, 200, "text/plain", QByteArray(64, '\0') + offerBody("\n"), "", true, nullptr, nullptr,
         "offers no version"},
        {"redirect to another host", HttpStub::Reply, 302, "text/plain", "", "Location: http://other.example/sw/x\r\n", true,
         nullptr, nullptr, "redirect not followed"},
        {"redirect to https", HttpStub::Reply, 301, "text/plain", "", "Location: https://127.0.0.1:1/x\r\n", true, nullptr,
         nullptr, "redirect not followed"},
        {"redirect to a file", HttpStub::Reply, 302, "text/plain", "", "Location: file:///etc/passwd\r\n", true, nullptr,
         nullptr, "redirect not followed"},
        {"redirect loop", HttpStub::Reply, 302, "text/plain", "", "Location: /sw/fr/kwo/windows/info_2.2.php\r\n", true,
         nullptr, nullptr, "redirect not followed"},
        {"file address", HttpStub::Reply, 200, "text/plain", "new_version=2.3\nurl=file:///usr/bin/xterm\n", "", true,
         nullptr, nullptr, "address refused"},
        {"smb address", HttpStub::Reply, 200, "text/plain", "new_version=2.3\nurl=smb://host/share/setup.exe\n", "", true,
         nullptr, nullptr, "address refused"},
        {"javascript address", HttpStub::Reply, 200, "text/plain", "new_version=2.3\nurl=javascript:alert(1)\n", "", true,
         nullptr, nullptr, "address refused"},
        {"unknown scheme", HttpStub::Reply, 200, "text/plain", "new_version=2.3\nurl=vkdupdate://x/y\n", "", true, nullptr,
         nullptr, "address refused"},
    };
    HttpStub server;
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        server.log.clear();
        // Starts from the defaults, so nothing set for the previous case is left over.
        server.behaviour = HttpStub::Behaviour();
        server.behaviour.kind = c.kind;
        server.behaviour.status = c.status;
        server.behaviour.type = c.type;
        server.behaviour.body = c.body;
        server.behaviour.extraHeaders = c.extraHeaders;
        server.behaviour.announceLength = c.announceLength;
        // Read by the Delay case alone. It has to stay longer than the time check() waits, or that
        // case would receive its offer.
        server.behaviour.delayMs = 1500;
        // Made anew for each case, which empties the list, so a message from an earlier case
        // cannot satisfy this one.
        MessageLog messages;
        CheckUpdate checker(server.root());
        // The stub lives in this same thread, so it can answer only because check() runs the event
        // loop while it waits.
        const bool offered = checker.check("fr", "kwo", kPlatformWord, "2.2", QString());
        EXPECT_EQ(offered, c.offeredVersion != nullptr);
        if (c.offeredVersion) {
            EXPECT_EQ(checker.newVersion, QString::fromLatin1(c.offeredVersion));
            EXPECT_EQ(checker.url, QString::fromLatin1(c.offeredUrl));
        } else {
            // Both fields stay empty even when the reply held half an offer, as in "no url", where
            // a version was read but no address.
            EXPECT_TRUE(checker.newVersion.isEmpty());
            EXPECT_TRUE(checker.url.isEmpty());
        }
        if (c.debug) {
            EXPECT_TRUE(messages.joined().contains(QString::fromLatin1(c.debug))) << qPrintable(messages.joined());
        }
        // One request, to the path the service files its answers under,
        // and nothing fetched from where a redirect points.
        EXPECT_EQ(server.log, QStringList { "GET /sw/fr/kwo/windows/info_2.2.php HTTP/1.1" });
    }
}

TEST(UpdateCheck, RequestPathCarriesTheVariantAndAnEmptyProductAndNothingGoesOutWithoutALocale)
{
    HttpStub server;
    // The offer is a good one, so the false result for the empty locale below cannot come from the
    // reply.
    server.behaviour.body = offerBody("\n");
    CheckUpdate checker(server.root());
    EXPECT_TRUE(checker.check("fr", "", kPlatformWord, "2.2", "school"));
    EXPECT_FALSE(checker.check("", "kwo", kPlatformWord, "2.2", QString()));
    // One line for two calls: the call without a locale sent nothing. The empty product leaves its
    // place in the path, hence "fr//windows".
    EXPECT_EQ(server.log, QStringList { "GET /sw/fr//windows/info_2.2.php?variant=school HTTP/1.1" });

    // A refused connection is a network error like any other.
    const QString root = server.root();
    // The address was read beforehand, because a server that no longer listens reports port 0.
    server.close();
    MessageLog messages;
    CheckUpdate closed(root);
    EXPECT_FALSE(closed.check("fr", "kwo", kPlatformWord, "2.2", QString()));
    EXPECT_TRUE(messages.joined().contains("CheckUpdate reply error")) << qPrintable(messages.joined());
}

// Gives each test an empty memory of offered versions, French texts and a catcher in place of the
// browser.
class UpdateQuestion : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A version remembered by an earlier test would suppress the question here.
        QSettings(QStringLiteral("Lumetrix"), QStringLiteral("Update")).clear();
        m_translator = new Translator(qApp, QStringLiteral("fr_FR"), settingsFile());
        QCoreApplication::installTranslator(m_translator);
        // QDesktopServices now calls the catcher's open slot for these schemes, so no browser
        // starts and the test can read which address was opened.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &m_catcher, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), &m_catcher, "open");
    }
    void TearDown() override
    {
        // The handlers point at m_catcher, which dies with the fixture, so they are withdrawn
        // first.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        // The application keeps a pointer to the translator, so it is taken out before it is
        // deleted.
        QCoreApplication::removeTranslator(m_translator);
        delete m_translator;
    }
    QString settingsFile()
    {
        const QString path = m_dir.filePath("settings.ini");
        // The value reaches the disk at the latest when this object is destroyed on return, so the
        // caller gets the path of a finished file.
        QSettings settings(path, QSettings::IniFormat);
        settings.setValue("language/strings_dir", VKD_SOURCE_DIR "/resources/languages");
        return path;
    }

    QTemporaryDir m_dir;
    Translator* m_translator = nullptr;
    UrlCatcher m_catcher;
    HttpStub m_server;
};

TEST_F(UpdateQuestion, IsAskedOncePerVersionRememberedBeforeTheAnswerAndYesOpensTheOfferedPage)
{
    m_server.behaviour.body = "new_version=2.3\nurl=https://example.org/get?a=b=c\n";
    SeenBox first;
    answerNextBox(&first, QMessageBox::No);
    {
        // A new checker for each call stands for a new start of the launcher; what carries over is
        // the stored version.
        CheckUpdate checker(m_server.root());
        offerUpdate(&checker, "fr", "kwo", "2.2", QString(), QString::fromUtf8("Vezna Géométrie"));
    }
    ASSERT_TRUE(first.shown);
    EXPECT_EQ(first.title, QString::fromUtf8("Vezna Géométrie"));
    EXPECT_TRUE(first.text.startsWith("Une nouvelle version")) << qPrintable(first.text);
    EXPECT_TRUE(first.buttons.contains("&Oui")) << qPrintable(first.buttons.join(','));
    EXPECT_TRUE(first.buttons.contains("&Non")) << qPrintable(first.buttons.join(','));
    EXPECT_TRUE(m_catcher.opened.isEmpty());
    // The version is stored under locale and product although the answer was No, so declining also
    // ends the questions about 2.3.
    EXPECT_EQ(QSettings("Lumetrix", "Update").value("fr/kwo/version").toString(), "2.3");

    // The same version again: no question.
    SeenBox second;
    // This timer finds no box during the next call and stays armed. It then answers the box for
    // version 2.4 further down, which is why `second` is checked twice.
    answerNextBox(&second, QMessageBox::Yes);
    {
        CheckUpdate checker(m_server.root());
        offerUpdate(&checker, "fr", "kwo", "2.2", QString(), "Vezna");
    }
    EXPECT_FALSE(second.shown);

    // Another version is asked about; Yes opens exactly its page.
    m_server.behaviour.body = "new_version=2.4\nurl=https://example.org/get?a=b=c\n";
    {
        CheckUpdate checker(m_server.root());
        offerUpdate(&checker, "fr", "kwo", "2.2", QString(), "Vezna");
    }
    EXPECT_TRUE(second.shown);
    // Has to stop the test on failure, since first() on an empty list is not allowed.
    ASSERT_EQ(m_catcher.opened.size(), 1);
    // The offered address already has a query, so the platform is joined with "&" and the "="
    // inside the value of a is kept.
    EXPECT_EQ(m_catcher.opened.first(), "https://example.org/get?a=b=c&platform=windows");
    EXPECT_EQ(QSettings("Lumetrix", "Update").value("fr/kwo/version").toString(), "2.4");
}

// ---- Translator ----------------------------------------------------------------

class TranslatorTest : public ::testing::Test {
protected:
    // A strings folder below a name holding an apostrophe.
    QString strings() const { return m_dir.path() + "/l'équipe/strings"; }

    QString settings(const QString& stringsDir, const QString& defaultIni = QString())
    {
        const QString path = m_dir.filePath("settings.ini");
        // Each call writes the same file. Without the removal a default_ini from an earlier call
        // would survive into one that passes none.
        QFile::remove(path);
        QSettings file(path, QSettings::IniFormat);
        file.setValue("language/strings_dir", stringsDir);
        if (!defaultIni.isEmpty())
            file.setValue("language/default_ini", defaultIni);
        return path;
    }

    void SetUp() override
    {
        // The user's locale is kept under the application's name, and a "language" left there
        // would decide the locale of translators built without one.
        QSettings(QStringLiteral("Lumetrix"), QCoreApplication::applicationName()).clear();
        // The English table holds a key the French one lacks and the French one holds keys missing
        // here, so a result shows which table it came from.
        writeFile(strings() + "/strings_en_US.launcher.xml",
                  stringFile({ { "lic_a", "A en" }, { "lic_only_en", "English only" }, { "lic_yes_btn", "&amp;Yes" } }));
        // The order matters: lic_a comes twice and the later text is expected. The entry with the
        // id "&Yes" is a decoy, as button texts have to be found through lic_yes_btn.
        writeFile(strings() + "/strings_fr_FR.launcher.xml",
                  stringFile({ { "lic_a", "A fr" }, { "lic_eq", "a=b" }, { "x=y", "z" }, { "&amp;Yes", "wrong" },
                               { "lic_yes_btn", "&amp;Oui" }, { "lic_a", "A fr, later" } }));
    }

    QTemporaryDir m_dir;
};

TEST_F(TranslatorTest, KeysComeFromTheLocaleThenEnglishAndButtonsThroughTheirKeys)
{
    Translator translator(nullptr, "fr_FR", settings(strings()));
    const struct {
        const char* source;
        const char* expected;
    } cases[] = {
        {"lic_a", "A fr, later"},       // a later entry replaces an earlier one
        {"lic_only_en", "English only"}, // the fallback, key by key
        {"lic_eq", "a=b"},              // values keep their "="
        {"x", "y=z"},                   // an id is cut at its first "="
        {"&Yes", "&Oui"},               // never the entry named "&Yes"
        {"Cancel", ""},                 // a button key no file holds
        {"lic_missing", ""},
        {"", ""},
    };
    // An empty result means that no text was found. QString's == treats null and empty as equal,
    // so this check does not tell the two apart.
    for (const auto& c : cases)
        EXPECT_EQ(translator.translate("QPlatformTheme", c.source), QString::fromUtf8(c.expected)) << c.source;
}

TEST_F(TranslatorTest, TheLocaleComesFromTheCommandLineThenTheUserThenTheInstallation)
{
    // The settings name this file as "install/defaults.ini", relative to the folder passed to
    // Translator as its last argument.
    writeFile(m_dir.path() + "/install/defaults.ini", "language=fr_FR\n");
    QSettings user(QStringLiteral("Lumetrix"), QCoreApplication::applicationName());

    // Given on the command line, neither store is read.
    user.setValue("language", "de_DE");
    // Writes the change out before the next Translator reads the store.
    user.sync();
    // All three sources now hold different locales, en_US, de_DE and fr_FR, so the result shows
    // which one wins.
    EXPECT_EQ(Translator(nullptr, "en_US", settings(strings(), "install/defaults.ini"), m_dir.path()).locale(), "en_US");
    // Else the user's choice.
    EXPECT_EQ(Translator(nullptr, "", settings(strings(), "install/defaults.ini"), m_dir.path()).locale(), "de_DE");
    // Else the installation's default, from the launcher's folder.
    user.remove("language");
    user.sync();
    Translator installed(nullptr, "", settings(strings(), "install/defaults.ini"), m_dir.path());
    EXPECT_EQ(installed.locale(), "fr_FR");
    // The locale found in the default file also selects the table, not just the value that
    // locale() reports.
    EXPECT_EQ(installed.translate("", "lic_a"), "A fr, later");
    // A default file without the key gives en_US.
    writeFile(m_dir.path() + "/install/defaults.ini", "skin=standard\n");
    // The user's choice is still removed at this point, so no source names a locale.
    EXPECT_EQ(Translator(nullptr, "", settings(strings(), "install/defaults.ini"), m_dir.path()).locale(), "en_US");
}

TEST_F(TranslatorTest, RelativeFoldersStartAtTheLauncherAndDamagedOrMissingFilesGiveTheFallback)
{
    const QString before = QDir::currentPath();
    // The current folder is moved away while the translator is built, so the relative path can
    // only be resolved from the folder passed in. It is put back at once because the whole process
    // shares it.
    QDir::setCurrent(QDir::tempPath());
    Translator relative(nullptr, "fr_FR", settings("l'équipe/strings"), m_dir.path());
    QDir::setCurrent(before);
    EXPECT_EQ(relative.translate("", "lic_a"), "A fr, later");

    // A damaged file leaves its table empty; English remains.
    QByteArray truncated = stringFile({ { "lic_a", "A fr" } });
    // Cuts the closing tag down to "</kmt". The lic_a entry before it is still whole, so the
    // English result below shows that nothing read before the damage is kept.
    truncated.chop(10);
    writeFile(strings() + "/strings_fr_FR.launcher.xml", truncated);
    Translator damaged(nullptr, "fr_FR", settings(strings()));
    EXPECT_EQ(damaged.translate("", "lic_a"), "A en");

    // No files at all: every text is left to its source.
    Translator none(nullptr, "fr_FR", settings(m_dir.path() + "/nowhere"));
    EXPECT_EQ(none.translate("", "lic_a"), "");
}

// ---- Start of the program ------------------------------------------------------

TEST(TargetTest, ReadsItsSettingsAndPassesItsPathRelativeToTheProgram)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("settings.ini");
    // The bytes EF BB BF are a UTF-8 byte order mark, which must not end up in the name, and C3 A9
    // is "é". A \x escape takes in every hex digit that follows, so a letter from a to f directly
    // after one would change the byte.
    writeFile(path, "[target]\nproduct_name=\xEF\xBB\xBFVezna G\xC3\xA9om\xC3\xA9trie\nversion=2.2\n");
    QSettings settings(path, QSettings::IniFormat);
    Target target(settings, nullptr, "/opt/inst/launcher");
    // The file holds no name, so this is the default.
    EXPECT_EQ(target.name, "app");
    EXPECT_EQ(target.productName, QString::fromUtf8("Vezna Géométrie"));
    EXPECT_EQ(target.version, "2.2");
    EXPECT_TRUE(target.locale.isEmpty());

    // The launcher is /opt/inst/launcher, and its path is given relative to the program's folder.
    // From /opt/inst/bin that is one level up; from /usr/local it is two levels up and then down
    // through opt/inst. None of these files has to exist.
    const struct {
        const char* name;
        const char* program;
        const char* launcher;
    } cases[] = {
        {"vkd", "/opt/inst/vkd", "?launcher=launcher"},
        {"bin/vkd", "/opt/inst/bin/vkd", "?launcher=../launcher"},
        {"/usr/local/vkd", "/usr/local/vkd", "?launcher=../../opt/inst/launcher"},
    };
    target.extraArguments = QStringList { "a.vkd", "-x" };
    for (const auto& c : cases) {
        // The same Target is used for each row, so the program's path and the arguments must be
        // worked out from the current name at every call.
        target.name = c.name;
        EXPECT_EQ(target.programFile().absoluteFilePath(), c.program);
        EXPECT_EQ(target.arguments(), (QStringList { c.launcher, "a.vkd", "-x" }));
    }
}

class StartTest : public ::testing::Test {
protected:
    // A stub program that logs its arguments, one line per start.
    QString stub()
    {
        const QString path = m_dir.filePath("stub");
        // The script appends, so each start adds a line. "$*" joins the arguments with blanks, so
        // the log cannot show where one argument ends and the next begins.
        writeFile(path, "#!/bin/sh\necho \"$*\" >> \"" + m_dir.filePath("log").toUtf8() + "\"\n");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    QString settings(const QString& name)
    {
        const QString path = m_dir.filePath("settings.ini");
        // Drops the version and service locale that a test may have added to the file before.
        QFile::remove(path);
        QSettings file(path, QSettings::IniFormat);
        file.setValue("target/name", name);
        file.setValue("language/strings_dir", VKD_SOURCE_DIR "/resources/languages");
        return path;
    }
    QStringList log(int lines)
    {
        QFile file(m_dir.filePath("log"));
        // The program may still be starting when runLauncher() returns, and the log may not exist
        // yet. 200 tries 25 ms apart give it about 5 seconds.
        for (int i = 0; i < 200; ++i) {
            if (file.open(QIODevice::ReadOnly)) {
                const QStringList read = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
                file.close();
                // Returns everything read, not just the number asked for, so a surplus line makes
                // the caller's comparison fail.
                if (read.size() >= lines)
                    return read;
            }
            QThread::msleep(25);
        }
        return QStringList();
    }
    QTemporaryDir m_dir;
};

TEST_F(StartTest, OptionsAreTakenAndTheRestGoesToTheProgramInOrder)
{
    const QString program = stub();
    const QString self = QCoreApplication::applicationFilePath();
    // Worked out as Target does it, from the program's folder to the launcher, which here is the
    // test binary itself.
    const QString relative = QFileInfo(program).absoluteDir().relativeFilePath(self);
    // The last "-l" has no value after it: it is missing from the logged arguments, and the locale
    // given first stays in force.
    EXPECT_EQ(runLauncher({ self, "-l", "fr_FR", "a.vkd", "-x", "-l" }, settings(program)), 0);
    // The locale went to the translator it installed.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "&Yes"), "&Oui");
    EXPECT_EQ(runLauncher({ self, "b.vkd", "-s" }, settings(program)), 0); // starts nothing
    EXPECT_EQ(runLauncher({ self, "-l", "de_DE", "c d.vkd" }, settings(program)), 0);
    // The start with "-s" left no line, and neither "-l" nor its value was passed on.
    EXPECT_EQ(log(2), (QStringList { "?launcher=" + relative + " a.vkd -x", "?launcher=" + relative + " c d.vkd" }));
}

TEST_F(StartTest, TheServiceIsAskedOnlyWithAnInstalledVersionAndAServiceLocale)
{
    HttpStub server;
    // Sends the update check made inside runLauncher() to the stub.
    qputenv("VKD_LAUNCHER_UPDATE_ROOT", server.root().toUtf8());
    const QString program = stub();
    const struct {
        const char* version;
        const char* locale;
        int requests;
    } cases[] = { { "", "fr", 0 }, { "2.2", "", 0 }, { "2.2", "fr", 1 } };
    for (const auto& c : cases) {
        server.log.clear();
        const QString file = settings(program);
        {
            // The inner block destroys this object, so its values are written before runLauncher()
            // reads the file.
            QSettings edit(file, QSettings::IniFormat);
            edit.setValue("target/version", c.version);
            edit.setValue("target/locale", c.locale);
        }
        // "-s" keeps the program from starting but not the check. The stub's default reply has an
        // empty body, which offers no version, so no box opens that would block the test.
        EXPECT_EQ(runLauncher({ QCoreApplication::applicationFilePath(), "-s" }, file), 0);
        EXPECT_EQ(server.log.size(), c.requests) << c.version << " " << c.locale;
    }
    // The stub ends with this test, so later ones must not be sent to its port.
    qunsetenv("VKD_LAUNCHER_UPDATE_ROOT");
}

TEST_F(StartTest, AMissingProgramIsNamedToTheUserAndEndsWithAnError)
{
    const QString missing = m_dir.filePath("no-such-program");
    SeenBox seen;
    // runLauncher() does not return until the box is answered, so the answer is armed first.
    answerNextBox(&seen, QMessageBox::Ok);
    // Keeps the messages of the failed start out of the test's output.
    MessageLog messages;
    EXPECT_EQ(runLauncher({ QCoreApplication::applicationFilePath() }, settings(missing)), 1);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.text.contains(missing)) << qPrintable(seen.text);
    // English is expected, as no "-l" is given and the settings name no default_ini.
    EXPECT_TRUE(seen.text.startsWith("The program")) << qPrintable(seen.text);
    // "-s" still ends well.
    EXPECT_EQ(runLauncher({ QCoreApplication::applicationFilePath(), "-s" }, settings(missing)), 0);
}

int main(int argc, char** argv)
{
    // Qt reads this when the application object is built. The offscreen platform needs no display,
    // so boxes can open on any machine.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    // Redirects the QSettings stores that the tests clear and fill, so those of the user running
    // them are left alone. It has to come before the first use of QSettings.
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toUtf8());
    qputenv("XDG_RUNTIME_DIR", home.filePath("run").toUtf8());
    QDir().mkpath(home.filePath("run"));
    // The runtime folder must be open to its owner alone, mode 0700, which Qt checks.
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Built after the folder and so destroyed before it; the stores' folder exists for as long as
    // the application does.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
