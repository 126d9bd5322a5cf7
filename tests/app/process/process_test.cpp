// Real vkd processes in real windows: each test has its own socket folder,
// per-user store and virtual X display (the runner starts one for it), so
// CTest may run them side by side. Mesa's software renderer serves the
// window's OpenGL view.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <functional>
#include <memory>

#include <csignal>
#include <cstring>

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "single_instance.h"

namespace {

// Generous: every vkd started here draws its page with the software
// renderer under the sanitizers, and CTest runs many such tests at once.
const int kWaitMs = 60000;

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        QDir(m_root.path()).mkpath("config");
        QDir(m_root.path()).mkpath("sockets");
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("XDG_CONFIG_HOME", path("config"));
        m_env.insert("VKD_SOCKET_DIR", path("sockets"));
        m_env.insert("QT_QPA_PLATFORM", "xcb");
        m_env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
        // llvmpipe's JIT and the leak checker's full-stack unwinding can
        // deadlock; the plain software rasteriser draws the same frames.
        m_env.insert("GALLIUM_DRIVER", "softpipe");
        m_env.insert("HOME", m_root.path());
        m_env.insert("LSAN_OPTIONS", "fast_unwind_on_malloc=0:suppressions=" VKD_LSAN_SUPPRESSIONS);
    }

    QString path(const QString& relative) const { return m_root.path() + "/" + relative; }

    QString write(const QString& relative, const QByteArray& bytes = QByteArray())
    {
        QDir().mkpath(QFileInfo(path(relative)).absolutePath());
        QFile file(path(relative));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // A blank document: the plain text, or for a .vkd name the container
    // without scrambling (flag 0), which opens with any key.
    QString document(const QString& relative)
    {
        QFile blank(VKD_SOURCE_DIR "/tests/data/app/blank.vkdc");
        EXPECT_TRUE(blank.open(QIODevice::ReadOnly));
        QByteArray bytes = blank.readAll();
        if (relative.endsWith(".vkd", Qt::CaseInsensitive))
            bytes = QByteArray(1, '\0') + qCompress(bytes);
        return write(relative, bytes);
    }

    std::unique_ptr<QProcess> launch(const QStringList& arguments)
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_env);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(VKD_PROGRAM, QStringList { "?trace" } + arguments);
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    // Reads trace lines until one matches; that line, or a null text when
    // the process ends or time runs out first.
    QString waitForMatch(QProcess& process, const std::function<bool(const QString&)>& matches)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            while (process.canReadLine()) {
                const QString read = QString::fromLocal8Bit(process.readLine()).trimmed();
                m_lines << read;
                if (matches(read))
                    return read;
            }
            if (process.state() == QProcess::NotRunning)
                return QString();
            process.waitForReadyRead(100);
        }
        return QString();
    }

    // Reads trace lines until one equals line; false when the process ends
    // or time runs out first.
    bool waitForLine(QProcess& process, const QString& line)
    {
        return !waitForMatch(process, [&](const QString& read) { return read == line; }).isNull();
    }

    // Reads trace lines until one starts with prefix; the rest of that line,
    // or a null text when the process ends or time runs out first.
    QString waitForPrefix(QProcess& process, const QString& prefix)
    {
        const QString read = waitForMatch(process, [&](const QString& read) { return read.startsWith(prefix); });
        return read.isNull() ? QString() : read.mid(prefix.size());
    }

    // Asks a serving instance to close its windows, as a session end does.
    int terminate(QProcess& process)
    {
        process.terminate();
        EXPECT_TRUE(process.waitForFinished(kWaitMs));
        const QByteArray errors = process.readAllStandardError();
        m_errors = QString::fromLocal8Bit(errors);
        EXPECT_FALSE(errors.contains("Sanitizer")) << errors.constData();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // A second start runs to its end: its exit code and trace.
    int runToEnd(QProcess& process, QString* output)
    {
        EXPECT_TRUE(process.waitForFinished(kWaitMs));
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QByteArray errors = process.readAllStandardError();
        EXPECT_FALSE(errors.contains("Sanitizer")) << errors.constData();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    QTemporaryDir m_root;
    QProcessEnvironment m_env;
    QStringList m_lines;
    QString m_errors; // standard error of the last terminated process
};

TEST_F(ProcessTest, StartWithoutDocumentsShowsAnUntitledOneAndSavesOnClose)
{
    const QString kept = write("kept.vkdc");
    {
        QSettings store(path("config/Lumetrix/Vezna.conf"), QSettings::IniFormat);
        store.setValue("recentFiles/number", 1);
        store.setValue("recentFiles/file_00", kept);
    }
    auto first = launch({});
    ASSERT_TRUE(waitForLine(*first, "serving"));
    ASSERT_TRUE(waitForLine(*first, "new Untitled 1"));
    // The X server itself says the window is on screen, with its title.
    const QString window = waitForPrefix(*first, "shown ");
    ASSERT_FALSE(window.isEmpty());
    QProcess query;
    query.start("xwininfo", { "-id", window });
    ASSERT_TRUE(query.waitForFinished(kWaitMs));
    const QString info = QString::fromLocal8Bit(query.readAllStandardOutput());
    EXPECT_TRUE(info.contains("Map State: IsViewable")) << qPrintable(info);
    EXPECT_TRUE(info.contains("Untitled 1")) << qPrintable(info);
    EXPECT_EQ(terminate(*first), 0);
    QSettings store(path("config/Lumetrix/Vezna.conf"), QSettings::IniFormat);
    EXPECT_FALSE(store.value("currentDir").toString().isEmpty());
    EXPECT_EQ(store.value("recentFiles/file_00").toString(), kept);
}

TEST_F(ProcessTest, SecondStartHandsItsDocumentsToTheFirst)
{
    const QString a = document("a.vkdc");
    const QString b = document("b.vkd");
    auto first = launch({});
    ASSERT_TRUE(waitForLine(*first, "new Untitled 1"));
    auto second = launch({ a, b });
    QString output;
    EXPECT_EQ(runToEnd(*second, &output), 0);
    EXPECT_EQ(output, "forwarded\n"); // no window of its own
    EXPECT_TRUE(waitForLine(*first, "open " + a));
    EXPECT_TRUE(waitForLine(*first, "open " + b));
    EXPECT_TRUE(m_lines.contains("message " + a + ";" + b));
    EXPECT_EQ(terminate(*first), 0);
    QSettings store(path("config/Lumetrix/Vezna.conf"), QSettings::IniFormat);
    EXPECT_EQ(store.value("recentFiles/file_00").toString(), a); // b is no creator's file
}

TEST_F(ProcessTest, SecondStartWithoutDocumentsSendsTheEmptyMessage)
{
    auto first = launch({});
    ASSERT_TRUE(waitForLine(*first, "new Untitled 1"));
    auto second = launch({});
    QString output;
    EXPECT_EQ(runToEnd(*second, &output), 0);
    EXPECT_EQ(output, "forwarded\n");
    EXPECT_TRUE(waitForLine(*first, "message"));
    EXPECT_TRUE(waitForLine(*first, "new Untitled 2"));
    EXPECT_EQ(terminate(*first), 0);
}

TEST_F(ProcessTest, StaleSocketOfAKilledInstanceDoesNotBlockTheNext)
{
    auto first = launch({});
    ASSERT_TRUE(waitForLine(*first, "serving"));
    first->kill();
    first->waitForFinished(kWaitMs);
    EXPECT_FALSE(QDir(path("sockets")).entryList({ "vkd-*" }, QDir::System).isEmpty());
    auto next = launch({});
    EXPECT_TRUE(waitForLine(*next, "serving"));
    EXPECT_EQ(terminate(*next), 0);
}

TEST_F(ProcessTest, TwoStartsAtOnceLeaveExactlyOneServing)
{
    auto one = launch({});
    auto two = launch({});
    QProcess* ended = nullptr;
    QProcess* serving = nullptr;
    QElapsedTimer clock;
    clock.start();
    while (!ended && clock.elapsed() < kWaitMs) {
        if (one->waitForFinished(50))
            ended = one.get();
        else if (two->waitForFinished(50))
            ended = two.get();
    }
    ASSERT_NE(ended, nullptr);
    serving = ended == one.get() ? two.get() : one.get();
    EXPECT_EQ(ended->exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(ended->readAllStandardOutput()), "forwarded\n");
    EXPECT_TRUE(waitForLine(*serving, "serving"));
    EXPECT_TRUE(waitForLine(*serving, "new Untitled 2")); // the other's empty message
    EXPECT_EQ(serving->state(), QProcess::Running);
    EXPECT_EQ(terminate(*serving), 0);
}

// Damaged settings give the defaults and a warning naming the file; vkd
// starts, shows its window and ends normally.
TEST_F(ProcessTest, BadSettingsNeverStopVkd)
{
    const QString installation = write("res/default_settings.ini", QByteArray("\x7f" "ELF\0\1", 6));
    const QString store = write("config/Lumetrix/Vezna.conf", "<xml>not ini</xml>\n");
    QDir().mkpath(path("res/languages"));
    QFile::copy(VKD_SOURCE_DIR "/resources/languages/strings_en_US.xml", path("res/languages/strings_en_US.xml"));
    auto first = launch({ "?resources=" + path("res") });
    ASSERT_TRUE(waitForLine(*first, "new Untitled 1"));
    EXPECT_EQ(terminate(*first), 0);
    EXPECT_TRUE(m_errors.contains(installation)) << qPrintable(m_errors);
    EXPECT_TRUE(m_errors.contains(store)) << qPrintable(m_errors);

    const QString file = write("afile");
    write("res/default_settings.ini", "working_directory=" + file.toUtf8() + "\n");
    QFile::remove(store);
    QDir(path("config")).rmdir("Lumetrix");
    write("config/Lumetrix", "a file where the folder goes");
    auto second = launch({ "?resources=" + path("res") });
    ASSERT_TRUE(waitForLine(*second, "new Untitled 1"));
    EXPECT_EQ(terminate(*second), 0);
    EXPECT_TRUE(m_errors.contains(file)) << qPrintable(m_errors);
    EXPECT_TRUE(m_errors.contains(store)) << qPrintable(m_errors);
}

// Sends message to the socket as user nobody from a child process; true
// when the child could deliver it.
bool sendAsNobody(const QString& socketPath, const QByteArray& message)
{
    const QByteArray socketName = QFile::encodeName(socketPath);
    const pid_t child = fork();
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0)
            _exit(1);
        const uint32_t size = htonl(uint32_t(message.size()));
        if (write(fd, &size, sizeof(size)) != ssize_t(sizeof(size))
            || write(fd, message.constData(), size_t(message.size())) != ssize_t(message.size()))
            _exit(1);
        char ack = 0;
        _exit(read(fd, &ack, 1) == 1 ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Other accounts must not make vkd open files, even where the socket folder
// is shared.
TEST_F(ProcessTest, AnotherUserCannotSendMessages)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QFile::setPermissions(m_root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ExeOther | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ReadGroup);
    QFile::setPermissions(path("sockets"), QFileDevice::Permissions(0x7777));
    const QString doc = document("a.vkdc");
    auto first = launch({});
    ASSERT_TRUE(waitForLine(*first, "serving"));
    QString socketPath;
    for (const QString& name : QDir(path("sockets")).entryList({ "vkd-*" }, QDir::System))
        if (!name.endsWith(".lock"))
            socketPath = path("sockets/" + name);
    ASSERT_FALSE(socketPath.isEmpty());
    EXPECT_FALSE(sendAsNobody(socketPath, doc.toUtf8()));
    // The instance still serves its own user.
    auto second = launch({ doc });
    QString output;
    EXPECT_EQ(runToEnd(*second, &output), 0);
    EXPECT_TRUE(waitForLine(*first, "open " + doc));
    EXPECT_EQ(m_lines.filter("message").size(), 1);
    EXPECT_EQ(terminate(*first), 0);
}

// A server put at a socket path by user nobody from a child process, as
// another account could where the socket folder is shared: it answers
// every message as a vkd would. The child takes `connections` connections
// and reports how many message bytes reached it.
class ForeignServer {
public:
    ForeignServer(const QString& socketPath, int connections)
    {
        const QByteArray socketName = QFile::encodeName(socketPath);
        if (pipe(m_ready) != 0 || pipe(m_result) != 0)
            return;
        m_child = fork();
        if (m_child == 0)
            serve(socketName, connections);
        close(m_ready[1]);
        close(m_result[1]);
    }
    ~ForeignServer()
    {
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
    }

    // True once the child listens.
    bool listening() const
    {
        char ready = 0;
        return m_child > 0 && read(m_ready[0], &ready, 1) == 1;
    }
    // The message bytes the child read, once it took its connections; -1
    // when it failed.
    int bytesReceived() const
    {
        int total = -1;
        return read(m_result[0], &total, sizeof(total)) == ssize_t(sizeof(total)) ? total : -1;
    }

private:
    [[noreturn]] void serve(const QByteArray& socketName, int connections)
    {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketName.constData(), size_t(socketName.size()));
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0)
            _exit(1);
        if (write(m_ready[1], "r", 1) != 1)
            _exit(1);
        int total = 0;
        for (int i = 0; i < connections; ++i) {
            pollfd waiting { fd, POLLIN, 0 };
            if (poll(&waiting, 1, 10000) <= 0)
                break;
            const int connection = accept(fd, nullptr, nullptr);
            pollfd reading { connection, POLLIN, 0 };
            char bytes[256];
            ssize_t got = 0;
            while (connection >= 0 && poll(&reading, 1, 2000) > 0
                && (got = read(connection, bytes, sizeof(bytes))) > 0) {
                total += int(got);
                if (write(connection, "k", 1) != 1)
                    break;
            }
            if (connection >= 0)
                close(connection);
        }
        _exit(write(m_result[1], &total, sizeof(total)) == ssize_t(sizeof(total)) ? 0 : 1);
    }

    pid_t m_child = -1;
    int m_ready[2] = { -1, -1 };
    int m_result[2] = { -1, -1 };
};

// Where the socket folder is shared, another account may serve at the
// path first: a start counts it as no running instance and hands it no
// document paths.
TEST_F(ProcessTest, ASocketOfAnotherUserIsNoRunningInstance)
{
    if (getuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    QFile::setPermissions(m_root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ExeOther | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ReadGroup);
    QFile::setPermissions(path("sockets"), QFileDevice::Permissions(0x7777));
    qputenv("VKD_SOCKET_DIR", QFile::encodeName(path("sockets")));
    const QString identifier = QStringLiteral("shared folder");
    ForeignServer foreign(SingleInstance::socketPathFor(identifier), 2);
    ASSERT_TRUE(foreign.listening());

    SingleInstance sender(identifier);
    EXPECT_FALSE(sender.sendMessage(document("a.vkdc"), 5000));
    SingleInstance second(identifier);
    EXPECT_FALSE(second.isRunning());
    EXPECT_EQ(foreign.bytesReceived(), 0);
    qunsetenv("VKD_SOCKET_DIR");
}

} // namespace
