// Sound players: one WAV or MP3 file played a given number of times in a
// row on the system's default sound output, or a generated tone on the same
// output. Players are made and destroyed on the main thread; each playing
// player runs one thread of its own that decodes and writes the sound.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

#include <QString>

class XAudio {
public:
    explicit XAudio(const QString& path);
    virtual ~XAudio();
    XAudio(const XAudio&) = delete;
    XAudio& operator=(const XAudio&) = delete;

    // True when the path ends in ".mp3" or ".wav" (any case), after
    // stopping any current playback; false for other names, touching
    // nothing. Implementations start the sound on top of this.
    virtual bool play();
    // Ends the playback and rewinds, so the next play() starts at the
    // beginning. True.
    virtual bool stop() = 0;
    // True when not playing.
    virtual bool isStopped() = 0;

    QString path() const { return m_path; }
    // The players alive in the process (a document that forgets one shows).
    static int liveCount();

    // Set by the caller before play(): how many times the file plays in a
    // row (values below 1 count as 1), and the volume 0..100, kept for the
    // caller (playback uses the system's own volume).
    int repeatCount = 1;
    int volume = 100;

private:
    QString m_path;
};

// The player of this platform: decodes with libsndfile and writes 16-bit
// frames to ALSA's "default" device.
//
// Two threads reach a player: the main thread (play, stop, isStopped,
// destruction) and the player's own thread, which writes the frames and,
// at the end of each pass over the file, decides whether to play it again.
// The sound lock serialises the play state between them. The player's
// thread only ever tries the lock and skips its step when the lock is
// taken, so it never blocks the main thread and the main thread may join it
// at any time; it looks at the cancel flag between blocks of at most a
// few tens of milliseconds, so stop() and destruction never wait for the
// sound to end.
class XAudioAlsa : public XAudio {
public:
    explicit XAudioAlsa(const QString& path);
    ~XAudioAlsa() override;

    // False when the name is refused, the file does not decode or the
    // sound device cannot be opened for its format.
    bool play() override;
    bool stop() override;
    bool isStopped() override;

    // A player of a sine tone (frequency in hertz, duration in
    // milliseconds, 44,100 frames a second, one channel) in place of a
    // file; its play() takes no name.
    static std::unique_ptr<XAudioAlsa> tone(double hertz, int milliseconds);

    struct Stream;  // the decoder and the device of one playback

private:
    XAudioAlsa(double hertz, int milliseconds);
    bool start();
    void run();
    // The player's thread at the end of a pass: true when the pass is to be
    // repeated, false when the playback has ended. Only tries the lock.
    bool finishPass(bool* decided);
    void joinThread();

    double m_toneHertz = 0.0;
    int m_toneMilliseconds = 0;

    std::mutex m_lock;         // the sound lock
    bool m_playing = false;    // under m_lock
    int m_played = 0;          // completed passes of the current run, under m_lock
    int m_repeat = 1;          // passes wanted by the current run, under m_lock
    bool m_closing = false;    // set as destruction starts
    std::atomic<bool> m_cancel{ false };
    std::unique_ptr<Stream> m_stream;  // used by the thread while it runs
    std::thread m_thread;
};

// A new player for the sound file (the caller owns it).
XAudio* createSoundPlayer(const QString& path);
