#include "xaudio.h"

#include <alsa/asoundlib.h>
#include <sndfile.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace {

// Frames written between two looks at the cancel flag: about 23 ms at
// 44.1 kHz, so neither stop() nor destruction waits longer than that.
constexpr snd_pcm_uframes_t kBlockFrames = 1024;
// The device's buffer: long enough to ride out a busy main thread, short
// enough that a stopped sound ends at once.
constexpr unsigned kLatencyMicroseconds = 100000;
// How long the player's thread waits for room in the device's buffer
// before it looks at the cancel flag again.
constexpr int kWaitMilliseconds = 20;
// How long the player's thread waits before trying a taken lock again.
constexpr auto kRetryDelay = std::chrono::milliseconds(10);
constexpr int kToneRate = 44100;
constexpr double kToneAmplitude = 0.3 * 32767.0;
// What a real sound file holds; anything else is damaged or hostile.
constexpr int kMaxChannels = 16;
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 384000;

// Waits, looking at the cancel flag, until the device has played what it
// holds.
void drainDevice(snd_pcm_t* pcm, const std::atomic<bool>& cancel)
{
    if (snd_pcm_drain(pcm) != -EAGAIN)
        return;
    while (snd_pcm_state(pcm) == SND_PCM_STATE_DRAINING && !cancel)
        std::this_thread::sleep_for(kRetryDelay);
}

std::atomic<int> livePlayers{ 0 };

bool hasSoundSuffix(const QString& path)
{
    return path.endsWith(QLatin1String(".mp3"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive);
}

}  // namespace

// The decoder (a file, or a tone generator) and the device of one playback.
struct XAudioAlsa::Stream {
    SNDFILE* file = nullptr;
    double toneStep = 0.0;          // radians per frame; tones only
    sf_count_t toneFrames = 0;      // frames of one pass; tones only
    sf_count_t tonePosition = 0;
    int channels = 1;
    int rate = kToneRate;
    snd_pcm_t* pcm = nullptr;

    ~Stream()
    {
        if (pcm) {
            snd_pcm_drop(pcm);
            snd_pcm_close(pcm);
        }
        if (file)
            sf_close(file);
    }

    bool openFile(const QString& path)
    {
        SF_INFO info = {};
        file = sf_open(path.toLocal8Bit().constData(), SFM_READ, &info);
        if (!file || info.channels < 1 || info.channels > kMaxChannels || info.samplerate < kMinRate
            || info.samplerate > kMaxRate)
            return false;
        // Floating-point files scale to the full 16-bit range without clipping.
        sf_command(file, SFC_SET_SCALE_FLOAT_INT_READ, nullptr, SF_TRUE);
        channels = info.channels;
        rate = info.samplerate;
        return true;
    }

    void openTone(double hertz, int milliseconds)
    {
        toneStep = 2.0 * M_PI * hertz / kToneRate;
        toneFrames = sf_count_t(std::llround(double(kToneRate) * milliseconds / 1000.0));
    }

    bool openDevice()
    {
        // Without blocking: a stalled device must not hold the player's
        // thread past a look at the cancel flag.
        if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
            pcm = nullptr;
            return false;
        }
        return snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, unsigned(channels),
                                  unsigned(rate), 1, kLatencyMicroseconds) >= 0;
    }

    // Up to `frames` frames of the pass into out; 0 at its end.
    sf_count_t read(short* out, sf_count_t frames)
    {
        if (file)
            return sf_readf_short(file, out, frames);
        const sf_count_t n = std::min(frames, toneFrames - tonePosition);
        for (sf_count_t i = 0; i < n; ++i)
            out[i] = short(std::lround(kToneAmplitude * std::sin(toneStep * double(tonePosition + i))));
        tonePosition += n;
        return n;
    }

    void rewind()
    {
        if (file)
            sf_seek(file, 0, SEEK_SET);
        tonePosition = 0;
    }
};

// ---- XAudio -----------------------------------------------------------------------------------

XAudio::XAudio(const QString& path)
    : m_path(path)
{
    ++livePlayers;
}

XAudio::~XAudio()
{
    --livePlayers;
}

int XAudio::liveCount()
{
    return livePlayers;
}

bool XAudio::play()
{
    if (!hasSoundSuffix(m_path))
        return false;
    stop();
    return true;
}

XAudio* createSoundPlayer(const QString& path)
{
    return new XAudioAlsa(path);
}

// ---- XAudioAlsa -------------------------------------------------------------------------------

XAudioAlsa::XAudioAlsa(const QString& path)
    : XAudio(path)
{
}

XAudioAlsa::XAudioAlsa(double hertz, int milliseconds)
    : XAudio(QString())
    , m_toneHertz(hertz)
    , m_toneMilliseconds(std::max(0, milliseconds))
{
}

std::unique_ptr<XAudioAlsa> XAudioAlsa::tone(double hertz, int milliseconds)
{
    return std::unique_ptr<XAudioAlsa>(new XAudioAlsa(hertz, milliseconds));
}

XAudioAlsa::~XAudioAlsa()
{
    m_closing = true;
    stop();
}

bool XAudioAlsa::play()
{
    if (m_toneMilliseconds > 0)
        stop();
    else if (!XAudio::play())
        return false;
    return start();
}

bool XAudioAlsa::start()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_closing)
        return false;
    auto stream = std::make_unique<Stream>();
    if (m_toneMilliseconds > 0)
        stream->openTone(m_toneHertz, m_toneMilliseconds);
    else if (!stream->openFile(path()))
        return false;
    if (!stream->openDevice())
        return false;
    m_stream = std::move(stream);
    m_repeat = std::max(1, repeatCount);
    m_played = 0;
    m_playing = true;
    m_cancel = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

bool XAudioAlsa::stop()
{
    m_cancel = true;
    joinThread();
    std::lock_guard<std::mutex> guard(m_lock);
    m_playing = false;
    m_played = 0;
    // A new stream opens at the next play: the sound starts from the top.
    m_stream.reset();
    m_cancel = false;
    return true;
}

bool XAudioAlsa::isStopped()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return !m_playing;
}

void XAudioAlsa::joinThread()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool XAudioAlsa::finishPass(bool* decided)
{
    std::unique_lock<std::mutex> guard(m_lock, std::try_to_lock);
    if (!guard.owns_lock()) {
        *decided = false;
        return false;
    }
    *decided = true;
    ++m_played;
    if (m_played < m_repeat)
        return true;
    m_playing = false;
    return false;
}

void XAudioAlsa::run()
{
    Stream& s = *m_stream;
    std::vector<short> block(kBlockFrames * size_t(s.channels));
    for (;;) {
        if (m_cancel)
            return;
        const sf_count_t frames = s.read(block.data(), sf_count_t(kBlockFrames));
        if (frames > 0) {
            const short* at = block.data();
            snd_pcm_sframes_t left = snd_pcm_sframes_t(frames);
            while (left > 0 && !m_cancel) {
                snd_pcm_sframes_t written = snd_pcm_writei(s.pcm, at, snd_pcm_uframes_t(left));
                if (written == -EAGAIN) {
                    if (snd_pcm_wait(s.pcm, kWaitMilliseconds) < 0)
                        std::this_thread::sleep_for(kRetryDelay);
                    continue;
                }
                if (written < 0 && snd_pcm_recover(s.pcm, int(written), 1) < 0)
                    return;
                if (written > 0) {
                    at += written * s.channels;
                    left -= written;
                }
            }
            continue;
        }
        // The last pass lets the device play out what it holds before the
        // player reports the end.
        if (m_played + 1 >= m_repeat)
            drainDevice(s.pcm, m_cancel);
        bool again = false;
        for (bool decided = false; !decided;) {
            if (m_cancel)
                return;
            again = finishPass(&decided);
            if (!decided)
                std::this_thread::sleep_for(kRetryDelay);
        }
        if (!again)
            return;
        s.rewind();
    }
}
