// The launcher's start: from starting it to the first line of the program
// it starts (a stub that writes one line), beside starting the same stub
// directly with QProcess::startDetached, alternating which goes first. With
// the shipped settings the launcher asks the update service nothing, so
// this is its own cost: the application object, the lock, the translator
// and the detached start. Goal: within 3× of the direct start.
//
// A plain program: each round starts real processes. The launcher runs on
// the offscreen platform.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRounds = 30;
const double kGoalRatio = 3.0;

double now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Seconds until the stub has written its line to log (removed first).
double timeToFirstLine(const QString& log, const std::function<void()>& start)
{
    QFile::remove(log);
    const double begin = now();
    start();
    while (!QFile::exists(log) || QFile(log).size() == 0)
        QThread::usleep(200);
    return now() - begin;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir root;
    const QString folder = root.path();
    QDir(folder).mkpath("run");
    QFile::setPermissions(folder + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", (folder + "/run").toUtf8());
    qputenv("XDG_CONFIG_HOME", (folder + "/config").toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");

    const QString launcher = folder + "/launcher";
    QFile::copy(LAUNCHER_PROGRAM, launcher);
    QFile::setPermissions(launcher, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString log = folder + "/log";
    QFile stub(folder + "/vkd");
    stub.open(QIODevice::WriteOnly);
    stub.write("#!/bin/sh\necho \"$*\" > \"" + log.toUtf8() + "\"\n");
    stub.close();
    stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    std::vector<double> launched;
    std::vector<double> direct;
    for (int round = 0; round < kRounds; ++round) {
        auto viaLauncher = [&] { QProcess::startDetached(launcher, {}); };
        auto stubAlone = [&] { QProcess::startDetached(folder + "/vkd", { "?launcher=launcher" }); };
        if (round % 2 == 0) {
            launched.push_back(timeToFirstLine(log, viaLauncher));
            direct.push_back(timeToFirstLine(log, stubAlone));
        } else {
            direct.push_back(timeToFirstLine(log, stubAlone));
            launched.push_back(timeToFirstLine(log, viaLauncher));
        }
        // Let the launcher end before the next round takes its lock.
        QThread::msleep(50);
    }
    const double a = median(launched);
    const double b = median(direct);
    std::printf("launcher start to the program's first line: %.2f ms; direct start: %.2f ms; ratio %.2f "
                "(goal within %.1fx)\n",
                a * 1e3, b * 1e3, a / b, kGoalRatio);
    return 0;
}
