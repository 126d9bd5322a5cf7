// Sound players writing to a captured ALSA device: the frames that reach
// the device, the repeats, the rewind and the end of a player.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <sndfile.h>

#include <memory>

#include "support/alsa_capture.h"
#include "xaudio.h"

namespace {

// A sound file of the test's folder; its path.
QString writeSound(const QTemporaryDir& dir, const QString& name, int format, int frames, int channels = 1)
{
    const QString path = dir.filePath(name);
    // A fatal assertion cannot be used in a function that returns a value, so the path is returned
    // even after a failed write. With no open file to ask, sf_strerror(nullptr) gives the
    // library's last general error.
    EXPECT_TRUE(writeTestSound(path, format, frames, channels)) << sf_strerror(nullptr);
    return path;
}

// What libsndfile decodes of the file, as 16-bit samples.
QVector<short> decode(const QString& path)
{
    // libsndfile wants the format field zero when opening for reading, hence the cleared
    // structure.
    SF_INFO info = {};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    QVector<short> out;
    if (!file)
        return out;
    out.resize(int(info.frames * info.channels));
    // The first size comes from the header; this one cuts it to what was really decoded. The call
    // returns frames, so it is multiplied by the channels to give samples.
    out.resize(int(sf_readf_short(file, out.data(), info.frames) * info.channels));
    sf_close(file);
    return out;
}

bool waitStopped(XAudio* player, int milliseconds = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!player->isStopped()) {
        // The limit turns a player that never ends into a failed test instead of a hung run.
        if (clock.elapsed() > milliseconds)
            return false;
        QThread::msleep(5);
    }
    return true;
}

int threadCount()
{
    // Linux keeps one folder here for each thread of the process, the main thread included.
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
// These cases need a libsndfile built with MPEG support, for writing the file as well as for
// decoding it.
constexpr int kMp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;

class XAudioTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    // It is built before each test's body, so the ALSA configuration is in place before a player
    // can open the device.
    AlsaCapture m_capture;
};

TEST_F(XAudioTest, WavAndMp3WriteTheirDecodedFramesOncePerRepeat)
{
    const struct {
        const char* name;
        int format;
        int channels;
        int repeat;
    } cases[] = {
        { "tone.wav", kWav, 1, 1 },
        { "stereo.wav", kWav, 2, 1 },
        { "tone.mp3", kMp3, 1, 1 },
        { "thrice.wav", kWav, 1, 3 },
        { "thrice.mp3", kMp3, 2, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeSound(m_dir, c.name, c.format, 30000, c.channels);
        // MP3 is lossy, so the device's samples are compared with what libsndfile decodes from the
        // file and not with the samples that were generated.
        const QVector<short> decoded = decode(path);
        ASSERT_FALSE(decoded.isEmpty());
        m_capture.clear();
        XAudioAlsa player(path);
        player.repeatCount = c.repeat;
        ASSERT_TRUE(player.play());
        ASSERT_TRUE(waitStopped(&player));
        QVector<short> expected;
        // For "thrice.wav" this gives 3 x 30,000 = 90,000 samples, with nothing allowed between
        // the repeats.
        for (int i = 0; i < c.repeat; ++i)
            expected += decoded;
        EXPECT_EQ(m_capture.samples(), expected);
    }
}

TEST_F(XAudioTest, NamesAreJudgedBeforeAnythingOpens)
{
    const QString wav = writeSound(m_dir, "x.wav", kWav, 1000);
    ASSERT_TRUE(QFile::copy(wav, m_dir.filePath("bell.Wav")));
    ASSERT_TRUE(QFile::copy(writeSound(m_dir, "x.mp3", kMp3, 5000), m_dir.filePath("song.MP3")));
    // The content is a valid WAV, so a refusal can only come from the name.
    ASSERT_TRUE(QFile::copy(wav, m_dir.filePath("clip.ogg")));
    for (const char* name : { "song.MP3", "bell.Wav" }) {
        m_capture.clear();
        XAudioAlsa player(m_dir.filePath(name));
        EXPECT_TRUE(player.play()) << name;
        EXPECT_TRUE(waitStopped(&player)) << name;
        EXPECT_FALSE(m_capture.samples().isEmpty()) << name;
    }
    // The loop above has left an output file behind; it must go, or the last check would find it
    // although the refused player opened nothing.
    m_capture.clear();
    XAudioAlsa ogg(m_dir.filePath("clip.ogg"));
    EXPECT_FALSE(ogg.play());
    EXPECT_TRUE(ogg.isStopped());
    EXPECT_FALSE(QFile::exists(m_capture.output()));
}

TEST_F(XAudioTest, DamagedOrMissingFilesAreRefused)
{
    QFile text(m_dir.filePath("notes.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not a sound at all, only words\n");
    text.close();
    QFile half(m_dir.filePath("half.mp3"));
    ASSERT_TRUE(half.open(QIODevice::WriteOnly));
    // The length is given because the literal contains zero bytes, at which a plain C string would
    // end. The file is a tag header with no sound behind it.
    half.write(QByteArray("ID3\x04\x00\x00\x7f\x7f\x7f\x7f", 10));
    half.close();
    for (const char* name : { "notes.wav", "half.mp3", "missing.wav" }) {
        XAudioAlsa player(m_dir.filePath(name));
        EXPECT_FALSE(player.play()) << name;
        EXPECT_TRUE(player.isStopped()) << name;
    }
}

TEST_F(XAudioTest, StopRewindsSoTheNextPlayStartsAtTheTop)
{
    const QString path = writeSound(m_dir, "loop.wav", kWav, 2000);
    const QVector<short> decoded = decode(path);
    XAudioAlsa player(path);
    player.repeatCount = 1000000;  // plays for many seconds
    ASSERT_TRUE(player.play());
    QThread::msleep(30);
    EXPECT_FALSE(player.isStopped());
    EXPECT_TRUE(player.stop());
    EXPECT_TRUE(player.isStopped());
    // Clearing comes after stop(), so that frames of the interrupted play are not counted with the
    // second one. A player that resumed midway would then miss the start of the file.
    m_capture.clear();
    player.repeatCount = 1;
    ASSERT_TRUE(player.play());
    ASSERT_TRUE(waitStopped(&player));
    EXPECT_EQ(m_capture.samples(), decoded);
}

TEST_F(XAudioTest, DestroyingAPlayingPlayerReturnsAtOnceAndLeavesNoThread)
{
    const QString path = writeSound(m_dir, "long.wav", kWav, 2000);
    const int before = threadCount();
    auto player = std::make_unique<XAudioAlsa>(path);
    player->repeatCount = 1000000;
    ASSERT_TRUE(player->play());
    QThread::msleep(20);
    // The player must still be running here, or the timing below would measure only the
    // destruction of an idle one.
    ASSERT_FALSE(player->isStopped());
    EXPECT_EQ(threadCount(), before + 1);
    QElapsedTimer clock;
    clock.start();
    player.reset();
    // A million repeats of 2,000 frames would last over twelve hours at 44,100 frames a second, so
    // a quick return means that the destructor interrupts the playing rather than waiting for it.
    EXPECT_LT(clock.elapsed(), 500);
    EXPECT_EQ(threadCount(), before);
}

TEST_F(XAudioTest, ToneWritesItsDurationAtItsFrequency)
{
    auto beep = XAudioAlsa::tone(800.0, 200);
    ASSERT_TRUE(beep->play());
    ASSERT_TRUE(waitStopped(beep.get()));
    const QVector<short> samples = m_capture.samples();
    ASSERT_EQ(samples.size(), 8820);  // 0.2 s at 44,100 frames a second
    int crossings = 0;
    // The loop starts at 1 because each sample is compared with the one before. Zero counts as
    // positive, so a wave passing through an exact zero is counted once.
    for (int i = 1; i < samples.size(); ++i)
        if ((samples[i - 1] < 0) != (samples[i] < 0))
            ++crossings;
    EXPECT_NEAR(crossings, 320, 2);  // two a cycle, 160 cycles
}

}  // namespace
