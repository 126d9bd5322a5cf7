// The collection commands' costs beside plain baselines in the same run:
//   - packing a SCORM package of a document carrying 20 MB of media, beside
//     zlib's compress2 at level 9 over the same course bytes (goal within
//     1.2x); the package also writes the document itself, so the share
//     without that writing is printed too;
//   - a counting walk over 10,000 files in 100 folders, beside
//     std::filesystem::recursive_directory_iterator over the same tree
//     (goal within 2x).
// The halves alternate which runs first and each is timed on its own; the
// ratio is printed. One application object on the offscreen platform.
#include <QFile>
#include <QTemporaryDir>

#include <zlib.h>

#include <filesystem>
#include <random>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "bench_halves.h"
#include "document/media_store.h"
#include "ui/window/document.h"
#include "ui/window/folder_utils.h"
#include "ui/window/scorm_packer.h"

namespace {

QTemporaryDir* g_root = nullptr;

void BM_PackScormBesideCompress2(benchmark::State& state)
{
    Document document(0, nullptr);
    std::mt19937 random(7);
    std::vector<unsigned char> media(20 << 20);
    // Pictures are compressed already: mostly noise, with some runs. A
    // page-appearance image is kept by the writer whatever shows it.
    for (size_t i = 0; i < media.size(); ++i)
        media[i] = (i / 4096) % 4 == 0 ? 0 : static_cast<unsigned char>(random());
    media_register(document.record(), 1, 4, nullptr, "big.png", int32_t(media.size()), media.data(), nullptr);
    QByteArray course;
    if (!document.packageBytes(&course)) {
        state.SkipWithError("the document could not be written");
        return;
    }
    ScormPacker::setTemplateFolderForTesting(g_root->filePath("empty-template"));
    ScormPacker packer(&document, nullptr);
    const QString target = g_root->filePath("course.zip");
    std::vector<Bytef> out(compressBound(uLong(course.size())));
    bool ok = true;
    const HalfTotals totals = run_halves(
        state, [] {}, [&] { ok = packer.savePackage(target) && ok; },
        [&] {
            uLongf size = uLongf(out.size());
            ok = compress2(out.data(), &size, reinterpret_cast<const Bytef*>(course.constData()),
                     uLong(course.size()), 9)
                    == Z_OK
                && ok;
        });
    {
        const double t0 = benchNow();
        QByteArray again;
        document.packageBytes(&again);
        state.counters["serialize_us"] = (benchNow() - t0) * 1e6;
        state.counters["course_mb"] = double(course.size()) / (1 << 20);
        // The package's own share: what remains once the document's writing
        // (the same for saving it) is taken out.
        const double steps = double(state.iterations());
        state.counters["ratio_packing_only"] = totals.baseline > 0
            ? (totals.measured / steps - (benchNow() - t0)) / (totals.baseline / steps)
            : 0;
    }
    if (!ok) {
        state.SkipWithError("packing failed");
        return;
    }
    report_halves(state, totals);
}

void BM_CountingWalkBesideDirectoryIterator(benchmark::State& state)
{
    const QString tree = g_root->filePath("tree");
    int walked = 0;
    long iterated = 0;
    const HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            walked = 0;
            walkFolder(nullptr, tree, QStringLiteral(".vkdc"), QString(), QString(), true, &walked, nullptr,
                nullptr);
        },
        [&] {
            iterated = 0;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(tree.toStdString()))
                iterated += entry.is_regular_file() ? 1 : 0;
        });
    if (walked != iterated || walked != 10000) {
        state.SkipWithError("the walks disagree");
        return;
    }
    report_halves(state, totals);
}

BENCHMARK(BM_PackScormBesideCompress2)->UseManualTime()->Iterations(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountingWalkBesideDirectoryIterator)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir root;
    g_root = &root;
    const QString resources = benchAppResources(root);
    QDir(root.path()).mkpath(QStringLiteral("empty-template"));
    for (int folder = 0; folder < 100; ++folder) {
        const QString dir = root.filePath(QStringLiteral("tree/f%1").arg(folder));
        QDir().mkpath(dir);
        for (int file = 0; file < 100; ++file) {
            QFile f(dir + QStringLiteral("/d%1%2").arg(file).arg(file % 2 ? ".vkdc" : ".png"));
            f.open(QIODevice::WriteOnly);
        }
    }
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + resources });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_root = nullptr;
    return 0;
}
