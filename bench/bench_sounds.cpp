// The document's sounds, each beside a baseline measured in the same run,
// the halves alternating which goes first and each timed on its own:
//  - updateSoundsCache over a page of 2,000 scripted buttons, 200 of them
//    playing a sound, beside reading the same script text into the action
//    script model alone (the cache's own work is what it adds: the text
//    collected from the core, the players made);
//  - a 60 s MP3 played through a player into ALSA's null device, beside
//    decoding the file alone with libsndfile.
//
// A plain program on the offscreen platform (the document needs an
// application object); ALSA reads a configuration of this run's own.
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "app/application.h"
#include "bench_app.h"
#include "document/vkd_doc.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/button_kind.h"
#include "ui/models/action_script.h"
#include "ui/window/document.h"
#include "xaudio.h"

namespace {

// kSoundButtons must divide kButtons: addButtons gives a sound to each (kButtons /
// kSoundButtons)-th button. With 2000 and 200 the stride is 10, so buttons 0, 10, ..., 1990 make
// exactly 200. With 300 the stride would be 6, giving 334 sounds, and the count check in main
// would fail.
const int kButtons = 2000;
const int kSoundButtons = 200;
const int kCacheRounds = 21;
const int kSoundSeconds = 60;
const int kPlayRounds = 5;

// Stops with false at the first button that can't be made; those already made stay in the figure.
// Each script holds exactly one onClick, which is why main expects one event per button and parse.
bool addButtons(DocRecord* doc)
{
    Figure* figure = doc->figure;
    for (int i = 0; i < kButtons; ++i) {
        FigObject* button = obj_create_button_icon(figure->objects);
        if (!button)
            return false;
        // The button's index goes into the file name, so no two buttons name the same sound.
        const QByteArray script = i % (kButtons / kSoundButtons) == 0
            ? QStringLiteral("onClick(play_sound(\"sound%1.wav\",2);goto_page(next));").arg(i).toUtf8()
            : QByteArrayLiteral("onClick(goto_page(next);hide_layers(3,5));");
        btn_script_set(script.constData(), button);
        obj_add_layer(button, doc_current_layer(doc));
        fig_register_object(button, figure);
    }
    return true;
}

// Writes a steady tone of kSoundSeconds; false means libsndfile could not open the file for
// writing in this format.
bool writeMp3(const QString& path)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    // One second of interleaved stereo: 44,100 frames, 88,200 samples. In the loop i / 2 is the
    // frame, so both channels get the same value, and second * 44100 carries the phase across
    // blocks without a jump. At 0.06 radians per frame the tone is about 421 Hz.
    std::vector<short> block(2 * 44100);
    for (int second = 0; second < kSoundSeconds; ++second) {
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = short(9000.0 * std::sin(double(second * 44100 + int(i / 2)) * 0.06));
        // The length is in frames, not samples, hence 44100 for a block of 88,200 shorts.
        sf_writef_short(file, block.data(), 44100);
    }
    sf_close(file);
    return true;
}

// Returns the number of frames read, or 0 if the file can't be opened. Opening and closing the
// file are part of what timeDecode measures.
sf_count_t decodeAll(const QString& path)
{
    // Zeroed because libsndfile expects format to be 0 when reading; sf_open then fills in the
    // channel count that sizes the buffer below.
    SF_INFO info = {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (!file)
        return 0;
    std::vector<short> block(1024 * size_t(info.channels));
    sf_count_t total = 0;
    for (sf_count_t n; (n = sf_readf_short(file, block.data(), 1024)) > 0;)
        total += n;
    sf_close(file);
    return total;
}

} // namespace

int main()
{
    // Declared first and so destroyed last: the directory outlives the application, the document
    // and the players.
    QTemporaryDir root;
    const QString config = root.filePath(QStringLiteral("asound.conf"));
    {
        // The inner scope closes the file, so its text is on disk before ALSA looks for it.
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return 1;
        file.write("pcm.!default { type null }\n");
    }
    // Set before any player exists, because ALSA reads the path when it loads its configuration.
    setenv("ALSA_CONFIG_PATH", QFile::encodeName(config).constData(), 1);
    BenchArguments arguments({ "vkd", "?mode=creator", "?resources=" + benchAppResources(root) });
    Application app("bench", arguments.count, arguments.pointers.data(), nullptr);

    // ---- The cache -------------------------------------------------------------------------------
    Document document(0, nullptr);
    if (!addButtons(document.record())) {
        std::fprintf(stderr, "the buttons could not be made\n");
        return 1;
    }
    // Collected once, outside the timing, so timeParse measures only the building of the model. A
    // null result becomes an empty text, which the event check below rejects.
    char* collected = doc_collect_action_scripts(document.record());
    const QString text = QString::fromUtf8(collected ? collected : "");
    mem_free(collected);
    int parsedEvents = 0;
    const auto timeCache = [&] {
        const double start = benchNow();
        document.updateSoundsCache();
        return benchNow() - start;
    };
    const auto timeParse = [&] {
        const double start = benchNow();
        const ActionScript script(0, text);
        // Summing the events gives that check its number: 2,000 per parse over 21 rounds is
        // 42,000.
        parsedEvents += script.events.size();
        return benchNow() - start;
    };
    std::vector<double> caches;
    std::vector<double> parses;
    for (int round = 0; round < kCacheRounds; ++round) {
        if (round % 2 == 0) {
            caches.push_back(timeCache());
            parses.push_back(timeParse());
        } else {
            parses.push_back(timeParse());
            caches.push_back(timeCache());
        }
    }
    if (document.soundCache().size() != kSoundButtons || parsedEvents != kButtons * kCacheRounds) {
        std::fprintf(stderr, "the cache holds %d players, the parse read %d events\n",
            int(document.soundCache().size()), parsedEvents);
        return 1;
    }
    const double parse = benchMedian(parses);
    std::printf("sound cache of %d scripted buttons, %d with sounds, median of %d rounds each, offscreen\n",
        kButtons, kSoundButtons, kCacheRounds);
    std::printf("  reading the script text alone  %8.3f ms\n", 1e3 * parse);
    std::printf("  updateSoundsCache              %8.3f ms  ratio %.2fx (goal within 3x)\n",
        1e3 * benchMedian(caches), benchMedian(caches) / parse);

    // ---- Playing ---------------------------------------------------------------------------------
    const QString mp3 = root.filePath(QStringLiteral("long.mp3"));
    if (!writeMp3(mp3)) {
        std::fprintf(stderr, "the MP3 could not be written\n");
        return 1;
    }
    sf_count_t decoded = 0;
    bool ended = true;
    const auto timePlay = [&] {
        // The player is built before the clock starts and destroyed after the elapsed time is
        // taken, so neither counts.
        XAudioAlsa player(mp3);
        const double start = benchNow();
        if (!player.play())
            ended = false;
        // The end is found by polling, so a time can run over by roughly one 200 µs sleep.
        while (!player.isStopped())
            QThread::usleep(200);
        return benchNow() - start;
    };
    const auto timeDecode = [&] {
        const double start = benchNow();
        decoded = decodeAll(mp3);
        return benchNow() - start;
    };
    std::vector<double> plays;
    std::vector<double> decodes;
    for (int round = 0; round < kPlayRounds; ++round) {
        if (round % 2 == 0) {
            plays.push_back(timePlay());
            decodes.push_back(timeDecode());
        } else {
            decodes.push_back(timeDecode());
            plays.push_back(timePlay());
        }
    }
    // 60 s at 44,100 Hz is 2,646,000 frames. More is accepted, since MP3 coding can pad the ends.
    // decoded holds the last round's count, while ended covers every round.
    if (!ended || decoded < sf_count_t(kSoundSeconds) * 44100) {
        std::fprintf(stderr, "the sound did not play (%lld frames decoded)\n", static_cast<long long>(decoded));
        return 1;
    }
    const double decode = benchMedian(decodes);
    std::printf("a %d s stereo MP3 into the null device, median of %d rounds each\n", kSoundSeconds, kPlayRounds);
    std::printf("  decoding it alone              %8.3f ms\n", 1e3 * decode);
    std::printf("  playing it through a player    %8.3f ms  ratio %.2fx\n", 1e3 * benchMedian(plays),
        benchMedian(plays) / decode);
    return 0;
}
