// 140 tool and action icons looked up by name in the skin, as the tool menu
// bars and the quick-access tool bar ask for them when a window is built,
// beside reading the same image files directly, in the same run. A look-up
// lists the skin folder, picks the plain image and its state variants and
// builds the icon; the direct half only decodes those files. The halves
// alternate which goes first and each is timed on its own; the ratio is
// reported (no target).
//
// A plain program: it needs an application object. Runs on the offscreen
// platform.
#include <QDir>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "bench_app.h"

namespace {

const int kIcons = 140;
const int kRounds = 15;

// A 32 x 32 icon that differs per index, so that no two files are alike.
QImage iconImage(int index, bool hovered)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor::fromHsv((index * 37) % 360, 160, hovered ? 255 : 200));
    painter.drawEllipse(QRectF(4 + index % 5, 4, 24 - index % 5, 24));
    return image;
}

} // namespace

int main()
{
    QTemporaryDir root;
    BenchArguments arguments({ "vkd", "?resources=" + benchAppResources(root) });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);

    // The icons live in the standard skin's "actions" folder, one in two
    // with a hovered state, as tool icons do.
    const QString folder = app.resourcesPath() + "skins/standard/actions/";
    QDir().mkpath(folder);
    QStringList names;
    QStringList files;
    for (int i = 0; i < kIcons; ++i) {
        const QString name = QString("tool_%1").arg(i, 3, 10, QChar('0'));
        names << "actions/" + name;
        iconImage(i, false).save(folder + name + ".png");
        files << folder + name + ".png";
        if (i % 2 == 0) {
            iconImage(i, true).save(folder + name + "_hovered.png");
            files << folder + name + "_hovered.png";
        }
    }

    const QSize size(32, 32);
    bool complete = true;
    const auto timeLookups = [&] {
        const double start = benchNow();
        int found = 0;
        for (const QString& name : names)
            found += app.icon(name, size).isNull() ? 0 : 1;
        const double spent = benchNow() - start;
        complete &= found == kIcons;
        return spent;
    };
    const auto timeDirect = [&] {
        const double start = benchNow();
        int read = 0;
        for (const QString& file : files)
            read += QImage(file).isNull() ? 0 : 1;
        const double spent = benchNow() - start;
        complete &= read == files.size();
        return spent;
    };
    std::vector<double> lookups;
    std::vector<double> direct;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            lookups.push_back(timeLookups());
            direct.push_back(timeDirect());
        } else {
            direct.push_back(timeDirect());
            lookups.push_back(timeLookups());
        }
    }
    if (!complete) {
        std::fprintf(stderr, "an icon or image did not load\n");
        return 1;
    }
    const double base = benchMedian(direct);
    std::printf("%d skin icon look-ups (%d image files), median of %d rounds each, offscreen\n", kIcons,
        int(files.size()), kRounds);
    std::printf("  reading the files directly %8.2f ms\n", 1e3 * base);
    std::printf("  icon look-ups by name      %8.2f ms  ratio %.2fx\n", 1e3 * benchMedian(lookups), benchMedian(lookups) / base);
    return 0;
}
