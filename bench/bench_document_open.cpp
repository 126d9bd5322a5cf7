// Opening a 5 MB document in a window's Document, from the file until every
// object is up to date, beside parsing the same XML with Expat alone, in the
// same run. The plain form (.vkdc) is held to 3x the Expat parse; the
// scrambled form (.vkd: inflating, the key trial's look-up, then the same
// load) is reported beside it. The halves alternate which goes first and
// each is timed on its own.
//
// A plain program rather than a Google Benchmark one: it needs an
// application object and a window. Runs on the offscreen platform.
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/application.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "bench_app.h"
#include "bench_document.h"
#include "document/doc_lifecycle.h"
#include "document/doc_xml_write.h"
#include "kernel/util.h"

namespace {

const int kRounds = 12;
const double kGoalRatio = 3.0;
const double kTargetBytes = 5e6;

QByteArray documentText(int32_t objects)
{
    DocRecord* doc = bench_document_build(objects);
    int32_t length = 0;
    char* text = nullptr;
    QByteArray bytes;
    if (doc && io_write_document(doc, &length, &text, 0, 0, 0, 0, 1, 0))
        bytes = QByteArray(text, length);
    mem_free(text);
    doc_delete(doc);
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main()
{
    QTemporaryDir root;
    BenchArguments arguments({ "vkd", "?resources=" + benchAppResources(root) });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    MainWindow window(app.windowOptions());
    Document* document = window.document();

    // Size the document from two samples (the images are a fixed part of
    // it) so that its text is about 5 MB.
    const int32_t small = 2000;
    const int32_t large = 4000;
    const double smallBytes = documentText(small).size();
    const double perObject = (documentText(large).size() - smallBytes) / (large - small);
    const int32_t objects = perObject > 0 ? int32_t(small + (kTargetBytes - smallBytes) / perObject) : 0;
    const QByteArray text = documentText(objects);
    const QString plain = root.path() + "/bench.vkdc";
    const QString scrambled = root.path() + "/bench.vkd";
    QByteArray packed = qCompress(text);
    Document::scramble(&packed, app.targetProduct());
    if (text.isEmpty() || !writeFile(plain, text) || !writeFile(scrambled, packed)) {
        std::fprintf(stderr, "the benchmark document could not be built\n");
        return 1;
    }

    bool opened = true;
    const auto timeOpen = [&](const QString& path) {
        const double start = benchNow();
        opened &= document->loadFile(path, 0);
        return benchNow() - start;
    };
    const auto timeExpat = [&] {
        const double start = benchNow();
        opened &= bench_expat_count_elements(text.constData(), text.size()) > 0;
        return benchNow() - start;
    };
    std::vector<double> vkdc;
    std::vector<double> vkd;
    std::vector<double> expat;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            expat.push_back(timeExpat());
            vkdc.push_back(timeOpen(plain));
            vkd.push_back(timeOpen(scrambled));
        } else {
            vkd.push_back(timeOpen(scrambled));
            vkdc.push_back(timeOpen(plain));
            expat.push_back(timeExpat());
        }
    }
    if (!opened) {
        std::fprintf(stderr, "a document did not open\n");
        return 1;
    }
    const double base = benchMedian(expat);
    std::printf("opening a %.1f MB document (%d objects), median of %d rounds each, offscreen\n",
        text.size() / 1e6, objects, kRounds);
    std::printf("  Expat parse alone        %8.2f ms\n", 1e3 * base);
    std::printf("  open .vkdc               %8.2f ms  ratio %.2fx (target <= %.1fx)%s\n", 1e3 * benchMedian(vkdc),
        benchMedian(vkdc) / base, kGoalRatio, benchMedian(vkdc) / base <= kGoalRatio ? "" : "  ABOVE TARGET");
    std::printf("  open .vkd (%5.1f MB file) %8.2f ms  ratio %.2fx\n", packed.size() / 1e6, 1e3 * benchMedian(vkd),
        benchMedian(vkd) / base);
    return 0;
}
