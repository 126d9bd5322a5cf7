// One parameter edit in the action table: the author finishes typing a web
// address in the middle row of a table of 100 rows per event, beside the
// same edit in a table of 2 rows, in the same run. The edit reaches the
// script through the delegate and the model, and a change confined to one
// cell rebuilds no other editor, so the two should cost about the same. The
// halves alternate which goes first and each is timed on its own; the
// ratio is reported (goal: within 1.5x).
//
// A plain program: the editors need an application object and a document.
// Runs on the offscreen platform, with debug output off (the model's
// listing of the script is written only where it can be read).
#include <QLineEdit>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "ui/panels/action_model.h"
#include "ui/panels/action_view.h"
#include "ui/panels/my_table_view.h"
#include "ui/panels/string_editor.h"
#include "ui/window/document.h"

namespace {

const int kEdits = 2000;
const int kRounds = 15;

// A two-event script whose first event opens addresses and whose second
// beeps, rows commands each.
ActionScript script(int rows)
{
    ActionScript made(4);
    for (int row = 0; row < rows; ++row) {
        made.events[0].commands << ActionCommand(QStringLiteral("open_url"));
        made.events[1].commands << ActionCommand(QStringLiteral("play_beep"));
    }
    return made;
}

struct Table {
    Table(Document* document, int rows)
        : source(script(rows))
        , view(std::make_unique<ActionView>(document, &source, 1, true))
        , row(rows / 2)
    {
        view->resize(1000, 400);
        view->show();
        editor = view->table()->indexWidget(view->model()->index(row, 2))->findChild<QLineEdit*>();
    }
    // Edits the cell count times; the seconds taken.
    double edit(int count)
    {
        const double start = benchNow();
        for (int i = 0; i < count; ++i) {
            editor->setText(i % 2 ? QStringLiteral("http://a.example") : QStringLiteral("http://b.example"));
            Q_EMIT editor->editingFinished();
        }
        return benchNow() - start;
    }
    bool took() const
    {
        return view->script().events[0].commands[row].parameters.value(0) == QStringLiteral("\"http://a.example\"");
    }

    ActionScript source;
    std::unique_ptr<ActionView> view;
    int row = 0;
    QLineEdit* editor = nullptr;
};

} // namespace

int main()
{
    QTemporaryDir root;
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + benchAppResources(root) });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));

    Document document(0, nullptr);
    Table large(&document, 100);
    Table small(&document, 2);
    if (!large.editor || !small.editor) {
        std::fprintf(stderr, "the parameter cells have no text editor\n");
        return 1;
    }
    std::vector<double> larges;
    std::vector<double> smalls;
    for (int round = 0; round < kRounds; ++round) {
        if (round % 2 == 0) {
            larges.push_back(large.edit(kEdits));
            smalls.push_back(small.edit(kEdits));
        } else {
            smalls.push_back(small.edit(kEdits));
            larges.push_back(large.edit(kEdits));
        }
        QCoreApplication::processEvents();
    }
    if (!large.took() || !small.took()) {
        std::fprintf(stderr, "an edit did not reach the script\n");
        return 1;
    }
    const double base = benchMedian(smalls);
    std::printf("%d edits of one parameter cell, median of %d rounds each, offscreen\n", kEdits, kRounds);
    std::printf("  table of 2 rows per event    %8.3f ms\n", 1e3 * base);
    std::printf("  table of 100 rows per event  %8.3f ms  ratio %.2fx\n", 1e3 * benchMedian(larges),
        benchMedian(larges) / base);
    return 0;
}
