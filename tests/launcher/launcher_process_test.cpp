// Real launchers started as a user would: the built one with its shipped
// settings in front of the real vkd, and copies of a launcher that asks the
// update service, each beside a stub vkd that logs its arguments.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <csignal>

#include "http_stub.h"

namespace {

const int kWaitMs = 60000;

// Runs the event loop (the stub server answers from it) until the
// condition holds; false when time runs out first.
bool waitUntil(const std::function<bool()>& condition, int ms = kWaitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

QStringList lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

class LauncherProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        for (const char* folder : { "config", "run", "sockets" })
            QDir(m_root.path()).mkpath(folder);
        QFile::setPermissions(path("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert("XDG_CONFIG_HOME", path("config"));
        m_env.insert("XDG_RUNTIME_DIR", path("run"));
        m_env.insert("VKD_SOCKET_DIR", path("sockets"));
        m_env.insert("HOME", m_root.path());
        m_env.insert("VKD_LAUNCHER_UPDATE_ROOT", m_server.root());
        m_env.insert("LSAN_OPTIONS", "fast_unwind_on_malloc=0:suppressions=" VKD_LSAN_SUPPRESSIONS);
    }

    QString path(const QString& relative) const { return m_root.path() + "/" + relative; }

    // An installation folder holding a copy of the asking launcher and a
    // stub vkd that logs its arguments to log.
    QString install(const QString& folder)
    {
        QDir().mkpath(path(folder));
        const QString launcher = path(folder + "/launcher");
        EXPECT_TRUE(QFile::copy(LAUNCHER_PROBE, launcher));
        QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile stub(path(folder + "/vkd"));
        EXPECT_TRUE(stub.open(QIODevice::WriteOnly));
        stub.write("#!/bin/sh\necho \"$*\" >> \"" + path(folder + "/log").toUtf8() + "\"\n");
        stub.close();
        stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return launcher;
    }

    QProcess* start(const QString& program, const QStringList& arguments = QStringList())
    {
        auto* process = new QProcess;
        m_processes << process;
        QProcessEnvironment env = m_env;
        env.insert("QT_QPA_PLATFORM", "offscreen");
        process->setProcessEnvironment(env);
        process->start(program, arguments);
        EXPECT_TRUE(process->waitForStarted(kWaitMs));
        return process;
    }

    bool ended(QProcess* process, int* code)
    {
        const bool done = waitUntil([process] { return process->state() == QProcess::NotRunning; });
        *code = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        const QByteArray errors = process->readAllStandardError();
        EXPECT_FALSE(errors.contains("Sanitizer")) << errors.constData();
        return done;
    }

    void TearDown() override
    {
        for (QProcess* process : m_processes) {
            process->kill();
            process->waitForFinished(kWaitMs);
            delete process;
        }
    }

    HttpStub m_server;
    QTemporaryDir m_root;
    QProcessEnvironment m_env;
    QList<QProcess*> m_processes;
};

} // namespace

TEST_F(LauncherProcess, TheBuiltLauncherStartsTheRealVkdWithItsRelativePathAndAsksNothing)
{
    // vkd outlives the launcher and writes its trace to the launcher's
    // standard output, which it inherits: a file, read as it grows.
    auto* launcher = new QProcess;
    m_processes << launcher;
    QProcessEnvironment env = m_env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("LIBGL_ALWAYS_SOFTWARE", "1");
    env.insert("GALLIUM_DRIVER", "softpipe");
    const QString mark = m_root.path();
    env.insert("VKD_TEST_MARK", mark);
    launcher->setProcessEnvironment(env);
    launcher->setStandardOutputFile(path("trace"));
    launcher->start(LAUNCHER_PROGRAM, { "?trace" });
    int code = -1;
    ASSERT_TRUE(ended(launcher, &code));
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(waitUntil([this] {
        for (const QString& line : lines(path("trace")))
            if (line.startsWith("shown "))
                return true;
        return false;
    })) << qPrintable(lines(path("trace")).join('\n'));
    EXPECT_TRUE(lines(path("trace")).contains("launcher launcher")) << qPrintable(lines(path("trace")).join('\n'));
    EXPECT_TRUE(m_server.log.isEmpty()); // the shipped settings name no service locale

    // vkd is no child of the test: found by the mark in its environment.
    bool stopped = false;
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs)) {
        QFile environ("/proc/" + pid + "/environ");
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().contains("VKD_TEST_MARK=" + mark.toUtf8()))
            continue;
        ::kill(pid.toInt(), SIGTERM);
        stopped = waitUntil([pid] { return !QFile::exists("/proc/" + pid + "/environ"); });
    }
    EXPECT_TRUE(stopped);
}

TEST_F(LauncherProcess, TwoLaunchersOfOneInstallationStartTheProgramOnceAndOtherInstallationsAreNotBlocked)
{
    m_server.behaviour.kind = HttpStub::Delay;
    m_server.behaviour.delayMs = 3000;
    m_server.behaviour.body = "new_version=2.3\nurl=https://example.org/get\n";
    const QString first = install("one");
    const QString other = install("two");
    QProcess* a = start(first, { "a.vkd" });
    ASSERT_TRUE(waitUntil([this] { return m_server.log.size() == 1; }));
    QProcess* b = start(first, { "b.vkd" }); // the first still waits for the service
    QProcess* c = start(other, { "c.vkd" });
    int code = -1;
    ASSERT_TRUE(ended(b, &code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(ended(a, &code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(ended(c, &code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(waitUntil([this] { return lines(path("one/log")).size() >= 1 && lines(path("two/log")).size() >= 1; }));
    QThread::msleep(200);
    EXPECT_EQ(lines(path("one/log")), QStringList { "?launcher=launcher a.vkd" });
    EXPECT_EQ(lines(path("two/log")), QStringList { "?launcher=launcher c.vkd" });
    EXPECT_EQ(m_server.log.size(), 2);
}

TEST_F(LauncherProcess, AKilledLauncherDoesNotBlockTheNextAndItsOfferIsNotAskedAgain)
{
    m_server.behaviour.body = "new_version=2.3\nurl=https://example.org/get\n";
    const QString launcher = install("inst");
    QProcess* asking = start(launcher, { "a.vkd" });
    // It remembers the offer, then shows the question and waits for the
    // user; a loaded machine may take a while to get there.
    ASSERT_TRUE(waitUntil([this] { return m_server.log.size() == 1; }));
    ASSERT_TRUE(waitUntil([this] {
        QFile remembered(path("config/Lumetrix/Update.conf"));
        return remembered.open(QIODevice::ReadOnly) && remembered.readAll().contains("2.3");
    }));
    QThread::msleep(200);
    ASSERT_EQ(asking->state(), QProcess::Running);
    ::kill(asking->processId(), SIGKILL);
    int code = 0;
    ASSERT_TRUE(ended(asking, &code));

    QProcess* next = start(launcher, { "b.vkd" });
    ASSERT_TRUE(ended(next, &code));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(waitUntil([this] { return !lines(path("inst/log")).isEmpty(); }));
    EXPECT_EQ(lines(path("inst/log")), QStringList { "?launcher=launcher b.vkd" });
    EXPECT_EQ(m_server.log.size(), 2);
}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
