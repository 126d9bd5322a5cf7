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

#include <cstdlib>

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
