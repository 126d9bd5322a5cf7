// The collection commands beside their own loading, in the same run:
//   - exporting the texts of 50 documents beside loading the same 50
//     documents alone (goal within 2.5x: the export loads each twice and
//     renders each once);
//   - summary pages over 50 documents beside loading and snapshotting the
//     same documents alone;
//   - opening the rubric editor on 200 documents beside loading the same
//     200 files once each (goal within 1.3x: each is read once).
// The halves alternate which runs first and each is timed on its own; the
// ratio is printed. One application object on a display with OpenGL (the
// snapshots render off screen).
#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>

#include <cstdio>

#include "app/application.h"
#include "bench_app.h"
#include "bench_halves.h"
#include "document/vkd_doc.h"
#include "support/lesson_document.h"
#include "ui/window/document.h"
#include "ui/window/folder_utils.h"
#include "ui/panels/classification_editor.h"
#include "ui/window/prompter.h"

namespace {

const int kDocuments = 50;
Application* g_app = nullptr;
QString g_course;

QStringList lessons()
{
    QStringList files;
    for (int i = 0; i < kDocuments; ++i)
        files << g_course + QString("/lesson%1.vkdc").arg(i);
    return files;
}

void BM_ExportTextsBesideLoading(benchmark::State& state)
{
    prompter().chooseFolder = [](QWidget*, const QString&, const QString&) { return g_course; };
    bool ok = true;
    const HalfTotals totals = run_halves(
        state, [] {}, [&] { ok = g_app->exportCollectionTexts() && ok; },
        [&] {
            for (const QString& file : lessons()) {
                Document doc(0, nullptr);
                ok = doc.loadFile(file, 0) && ok;
            }
        });
    if (!ok) {
        state.SkipWithError("an export or a load failed");
        return;
    }
    report_halves(state, totals);
}

void BM_SummaryBesideLoadingAndSnapshots(benchmark::State& state)
{
    const QString summaryFile = g_course + "/summary.vkdc";
    bool ok = true;
    Document* summary = nullptr;
    const HalfTotals totals = run_halves(
        state,
        [&] {
            delete summary;
            summary = new Document(0, nullptr);
            ok = summary->loadFile(summaryFile, 0) && ok;
        },
        [&] { ok = summary->buildSummary(3, 4, true, true) && ok; },
        [&] {
            for (const QString& file : lessons()) {
                Document doc(0, nullptr);
                ok = doc.loadFile(file, 0) && !doc.pageSnapshot(50, "smooth", 10).isNull() && ok;
            }
        });
    delete summary;
    if (!ok) {
        state.SkipWithError("a summary, load or snapshot failed");
        return;
    }
    report_halves(state, totals);
}

void BM_RubricEditorBesideLoading(benchmark::State& state)
{
    const QString folder = g_course + "/../rubrics";
    Document summary(0, nullptr);
    bool ok = summary.loadFile(folder + "/summary.vkdc", 0);
    const QList<QFileInfo> files = findDocumentFiles(folder);
    int columns = 0;
    const HalfTotals totals = run_halves(
        state, [] {},
        [&] {
            RubricDialog editor(&summary, nullptr);
            columns = editor.view()->columns().size();
        },
        [&] {
            for (const QFileInfo& file : files) {
                Document doc(0, nullptr);
                ok = doc.loadFile(file.absoluteFilePath(), 0) && ok;
            }
        });
    if (!ok || columns != 5) {
        state.SkipWithError("a load failed or the columns are not the collection's");
        return;
    }
    report_halves(state, totals);
}

BENCHMARK(BM_ExportTextsBesideLoading)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SummaryBesideLoadingAndSnapshots)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RubricEditorBesideLoading)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    if (!benchUseDisplay("bench_collection"))
        return 1;
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + resources });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    g_app = &app;
    // No box may wait for a hand during a benchmark: messages go to the log.
    prompter().critical = [](QWidget*, const QString& text) { std::fprintf(stderr, "%s\n", qPrintable(text)); };
    prompter().warning = prompter().critical;
    prompter().information = [](QWidget*, const QString&) {};
    prompter().ask = [](QWidget*, int, const QString& text, int, int) {
        std::fprintf(stderr, "asked: %s\n", qPrintable(text));
        return int(QMessageBox::No);
    };
    g_course = root.path() + "/course";
    QDir().mkpath(g_course + "/summary");
    for (int i = 0; i < kDocuments; ++i)
        writeLessonDocument(g_course + QString("/summary/lesson%1.vkdc").arg(i),
            { QString("Lesson %1, the first text about triangles").arg(i), "A second text", "A third text",
                "A fourth text", "A fifth text" },
            QString("Lesson %1").arg(i), QString("Rubric %1").arg(i % 3));
    g_course += "/summary";
    Document(0, nullptr).writeFile(g_course + "/summary.vkdc", nullptr);
    // 200 documents in four rubrics and none, for the rubric editor.
    const QString rubrics = root.path() + "/course/rubrics";
    for (int i = 0; i < 200; ++i)
        writeLessonDocument(rubrics + QString("/r%1/doc%2.vkdc").arg(i % 7).arg(i), { "A text" },
            QString("Document %1").arg(i), i % 5 ? QString("Rubric %1").arg(i % 4) : QString());
    Document(0, nullptr).writeFile(rubrics + "/summary.vkdc", nullptr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_app = nullptr;
    return 0;
}
