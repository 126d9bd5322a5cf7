// What the application benchmarks share: the clock, the median of their
// timings, a wait for the window system, and what they set up before
// building an Application:
// the offscreen platform and, inside root, the resources folder (the
// installation settings, the English strings, the icons and the skins) and
// a private per-user store.
#pragma once

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

// Seconds on the monotonic clock.
inline double benchNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A program's argument list in the form QApplication takes; the texts live
// as long as the object.
struct BenchArguments {
    explicit BenchArguments(const QStringList& list)
    {
        for (const QString& item : list)
            bytes.push_back(item.toUtf8());
        for (QByteArray& item : bytes)
            pointers.push_back(item.data());
        pointers.push_back(nullptr);
        count = int(bytes.size());
    }
    std::vector<QByteArray> bytes;
    std::vector<char*> pointers;
    int count = 0;
};

// Handles events until `done` answers true or about five seconds pass;
// what `done` answers last.
inline bool benchWaitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// The median of the timings (the upper one of an even count).
inline double benchMedian(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The resources folder made inside root (without a trailing "/").
// Benchmarks that draw need a real display: false (and a note naming the
// benchmark) without one; with one, Qt is told to use it.
inline bool benchUseDisplay(const char* name)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "%s needs a display with OpenGL (xvfb-run -a)\n", name);
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

inline QString benchAppResources(const QTemporaryDir& root)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root.path()));
    QDir(root.path()).mkpath("res/languages");
    QFile::copy(VKD_SOURCE_DIR "/resources/settings/default_settings.ini", root.path() + "/res/default_settings.ini");
    QFile::copy(VKD_SOURCE_DIR "/resources/languages/strings_en_US.xml",
        root.path() + "/res/languages/strings_en_US.xml");
    QFile::copy(VKD_SOURCE_DIR "/resources/icons.xml", root.path() + "/res/icons.xml");
    const QString skins = VKD_SOURCE_DIR "/resources/skins";
    QDirIterator files(skins, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString target = root.path() + "/res/skins" + files.next().mid(skins.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(files.filePath(), target);
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.path() + "/config");
    return root.path() + "/res";
}
