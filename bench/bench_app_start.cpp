// Start-up of vkd to its first window: building the Application (version,
// editions, settings, strings, recent files, the engine's context) and
// showing a window with a new document, beside a bare QApplication showing
// a QMainWindow, in the same run. The two alternate which goes first, and
// each is timed on its own up to its first window (shutting down, where vkd
// saves its settings, is left out). Target: at most twice the bare start.
//
// A plain program rather than a Google Benchmark one: each round builds and
// destroys a whole application object. Runs on the offscreen platform.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "ui/window/main_window.h"
#include "bench_app.h"

namespace {

const int kRounds = 40;
const double kGoalRatio = 2.0;

double bareStart()
{
    BenchArguments arguments({ "bare" });
    const double start = benchNow();
    QApplication app(arguments.count, arguments.pointers.data());
    QMainWindow window;
    window.resize(640, 480);
    window.show();
    QApplication::processEvents();
    return benchNow() - start;
}

double vkdStart(const QString& resources)
{
    BenchArguments arguments({ "vkd", "?resources=" + resources });
    const double start = benchNow();
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    app.createNewDocument();
    QApplication::processEvents();
    return benchNow() - start;
}

} // namespace

int main()
{
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    const QString home = QDir::currentPath();

    std::vector<double> bare;
    std::vector<double> vkd;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            bare.push_back(bareStart());
            vkd.push_back(vkdStart(resources));
        } else {
            vkd.push_back(vkdStart(resources));
            bare.push_back(bareStart());
        }
        QDir::setCurrent(home);
    }
    const double bareMedian = benchMedian(bare);
    const double vkdMedian = benchMedian(vkd);
    std::printf("start to first window, median of %d rounds each, offscreen\n", kRounds);
    std::printf("  vkd Application + window   %8.2f ms\n", 1e3 * vkdMedian);
    std::printf("  bare QApplication + window %8.2f ms\n", 1e3 * bareMedian);
    const double ratio = vkdMedian / bareMedian;
    std::printf("  ratio %.2fx (target <= %.1fx)%s\n", ratio, kGoalRatio, ratio <= kGoalRatio ? "" : "  ABOVE TARGET");
    return 0;
}
