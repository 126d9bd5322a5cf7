// The string files and the translator beside plain baselines in the same
// run:
//   - loading the English fallback, the current language (French, with its
//     dotted companion) and the list of eight string files, each beside
//     reading the same files and parsing their bytes with Expat (the goal is
//     within 2x: the load also fills the catalogue, the list also finds
//     each file's name);
//   - Translator::translate of 10,000 keys beside a QHash look-up of the
//     same keys in a table of the same texts.
// The halves alternate which runs first and each is timed on its own; the
// ratio is printed.
//
// A Google Benchmark program with its own main: the loads need one
// application object, built before the benchmarks run. Runs on the
// offscreen platform.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "app/application.h"
#include "app/translator.h"
#include "bench_app.h"
#include "bench_halves.h"
#include "document/app_context.h"

namespace {

Application* g_app = nullptr;
QString g_languages;

const int kLookups = 10000;

// The locales of the language map: the list benchmark gives each a file.
const char* const kLocales[] = { "ar_MA", "el_GR", "en_US", "es_CO", "fr_FR", "it_IT", "ko_KR", "pt_BR" };

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct ParseCount {
    long elements = 0;
    long characters = 0;
};

void XMLCALL onStart(void* user, const XML_Char*, const XML_Char**)
{
    ++static_cast<ParseCount*>(user)->elements;
}

void XMLCALL onEnd(void*, const XML_Char*) {}

void XMLCALL onText(void* user, const XML_Char*, int length)
{
    static_cast<ParseCount*>(user)->characters += length;
}

// The baseline: the files read and their bytes parsed by Expat with handlers
// that only count; the number of elements seen (0 when one failed).
long expatParse(const QStringList& paths)
{
    long elements = 0;
    for (const QString& path : paths) {
        const QByteArray bytes = readAll(path);
        XML_Parser parser = XML_ParserCreate("UTF-8");
        ParseCount count;
        XML_SetUserData(parser, &count);
        XML_SetElementHandler(parser, onStart, onEnd);
        XML_SetCharacterDataHandler(parser, onText);
        const bool parsed = XML_Parse(parser, bytes.constData(), int(bytes.size()), 1) == XML_STATUS_OK;
        XML_ParserFree(parser);
        if (!parsed)
            return 0;
        elements += count.elements;
    }
    return elements;
}

QString stringFile(const QString& name)
{
    return g_languages + QLatin1Char('/') + name;
}

void loadBeside(benchmark::State& state, const QString& locale, bool fallback, const QStringList& files)
{
    bool loaded = true;
    long elements = 0;
    const HalfTotals totals = run_halves(
        state, [] {}, [&] { loaded = g_app->loadLanguage(locale, fallback) && loaded; },
        [&] { elements = expatParse(files); });
    if (!loaded || elements == 0) {
        state.SkipWithError("a string file did not load or parse");
        return;
    }
    report_halves(state, totals);
}

void BM_LoadFallback(benchmark::State& state)
{
    loadBeside(state, QStringLiteral("en_US"), true, { stringFile(QStringLiteral("strings_en_US.xml")) });
}

void BM_LoadCurrentLanguage(benchmark::State& state)
{
    loadBeside(state, QStringLiteral("fr_FR"), false,
        { stringFile(QStringLiteral("strings_fr_FR.xml")), stringFile(QStringLiteral("strings_fr_FR.launcher.xml")) });
}

void BM_LanguageList(benchmark::State& state)
{
    QStringList files;
    for (const char* locale : kLocales)
        files << stringFile(QStringLiteral("strings_%1.xml").arg(QLatin1String(locale)));
    int listed = 0;
    long elements = 0;
    const HalfTotals totals = run_halves(
        state, [] {}, [&] { listed = g_app->languages(false).size(); }, [&] { elements = expatParse(files); });
    if (listed != 1 + int(sizeof kLocales / sizeof kLocales[0]) || elements == 0) {
        state.SkipWithError("the list did not hold every file");
        return;
    }
    report_halves(state, totals);
}

void BM_TranslateKeys(benchmark::State& state)
{
    g_app->loadLanguage(QStringLiteral("fr_FR"), false);
    ResourceCatalog* catalogue = ctx_get_strings(ctx_get());
    Translator translator;
    translator.set(catalogue);

    // Every key of the English file, drawn in a shuffled order until there
    // are 10,000; the baseline's table holds the same texts.
    QStringList keys;
    const QString english = QString::fromUtf8(readAll(stringFile(QStringLiteral("strings_en_US.xml"))));
    for (int at = 0; (at = english.indexOf(QLatin1String("<id>"), at)) >= 0; at += 4)
        keys << english.mid(at + 4, english.indexOf(QLatin1String("</id>"), at) - at - 4);
    QHash<QByteArray, QString> table;
    std::vector<QByteArray> lookups;
    for (const QString& key : keys) {
        // Under the key the translator reads for it (one key stands for
        // another, see Translator::keyFor).
        const QByteArray bytes = key.toUtf8();
        const QString readAs = Translator::keyFor("QObject", bytes.constData());
        const char* text = readAs.isNull() ? nullptr : res_get_string(catalogue, readAs.toUtf8().constData());
        table.insert(bytes, readAs.isNull() ? key : QString::fromUtf8(text ? text : ""));
    }
    std::mt19937 shuffle(7);
    while (int(lookups.size()) < kLookups) {
        std::vector<QByteArray> round;
        for (const QString& key : keys)
            round.push_back(key.toUtf8());
        std::shuffle(round.begin(), round.end(), shuffle);
        lookups.insert(lookups.end(), round.begin(), round.end());
    }
    lookups.resize(kLookups);

    long translatedLength = 0;
    long tableLength = 0;
    const HalfTotals totals = run_halves(
        state, [&] { translatedLength = tableLength = 0; },
        [&] {
            for (const QByteArray& key : lookups)
                translatedLength += translator.translate("QObject", key.constData()).size();
        },
        [&] {
            for (const QByteArray& key : lookups)
                tableLength += table.value(key).size();
        });
    if (translatedLength != tableLength || translatedLength == 0) {
        state.SkipWithError("the translator and the table disagree");
        return;
    }
    report_halves(state, totals);
}

} // namespace

BENCHMARK(BM_LoadFallback)->UseManualTime();
BENCHMARK(BM_LoadCurrentLanguage)->UseManualTime();
BENCHMARK(BM_LanguageList)->UseManualTime();
BENCHMARK(BM_TranslateKeys)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QTemporaryDir root;
    const QString resources = benchAppResources(root);
    g_languages = resources + QStringLiteral("/languages");
    // Every locale of the map gets a file (French texts under the others'
    // codes), so that the list reads eight; the English system language
    // keeps the start-up from asking for one.
    QFile::copy(VKD_SOURCE_DIR "/resources/languages/strings_fr_FR.launcher.xml",
        stringFile(QStringLiteral("strings_fr_FR.launcher.xml")));
    for (const char* locale : kLocales)
        QFile::copy(VKD_SOURCE_DIR "/resources/languages/strings_fr_FR.xml",
            stringFile(QStringLiteral("strings_%1.xml").arg(QLatin1String(locale))));
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "en_US.UTF-8");

    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + resources });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);
    g_app = &app;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_app = nullptr;
    return 0;
}
