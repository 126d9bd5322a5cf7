// Also writes the sound files the players read.
// Points ALSA's "default" device of this process at a file written over the
// "null" device, so that tests hear nothing and read back every frame
// played. Each capture has its own configuration and output file, which
// ALSA notices as a change of configuration.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVector>

#include <sndfile.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

class AlsaCapture {
public:
    AlsaCapture()
    {
        const QString config = m_dir.filePath(QStringLiteral("asound.conf"));
        QFile file(config);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \"");
            file.write(QFile::encodeName(output()));
            file.write("\"\n  format \"raw\"\n}\n");
        }
        file.close();
        setenv("ALSA_CONFIG_PATH", QFile::encodeName(config).constData(), 1);
    }
    ~AlsaCapture() { unsetenv("ALSA_CONFIG_PATH"); }

    QString output() const { return m_dir.filePath(QStringLiteral("played.raw")); }
    // The 16-bit samples written so far (all channels interleaved).
    QVector<short> samples() const
    {
        QFile file(output());
        QVector<short> out;
        if (!file.open(QIODevice::ReadOnly))
            return out;
        const QByteArray bytes = file.readAll();
        out.resize(bytes.size() / int(sizeof(short)));
        memcpy(out.data(), bytes.constData(), size_t(out.size()) * sizeof(short));
        return out;
    }
    void clear() const { QFile::remove(output()); }

private:
    QTemporaryDir m_dir;
};

// Writes a sound file of `frames` frames (44.1 kHz) in the libsndfile
// format, whose samples tell position and channel apart: true when written.
inline bool writeTestSound(const QString& path, int format, int frames, int channels = 1)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = channels;
    info.format = format;
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_WRITE, &info);
    if (!file)
        return false;
    std::vector<short> samples(size_t(frames) * size_t(channels));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = short(8000.0 * std::sin(double(i) * 0.05) + double(i % 97));
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    sf_close(file);
    return written;
}
