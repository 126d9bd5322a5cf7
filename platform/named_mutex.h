// The stand-in for the program's named mutex: a marker file in the socket
// folder that every start of the same product holds open while it runs.
// Outside programs may look for it; nothing in vkd waits on it.
#pragma once

#include <QByteArray>
#include <QString>

// The reserved edition identifier whose mutex name carries no product prefix.
extern const char kBaseEditionId[]; // "vkd"

// The mutex name: the target product as 8-bit text and "-" in front of
// "VeznaTech.app", nothing in front when the product is empty or the base
// edition; cut to 1023 bytes.
QByteArray namedMutexName(const QString& targetProduct);

class NamedMutex {
public:
    NamedMutex() = default;
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Opens (creating when needed) the marker of that name in the folder and
    // holds it; true when held. A held marker is released first.
    bool create(const QString& folder, const QByteArray& name);
    // Lets the marker go; the last holder removes the file. Nothing when
    // none is held.
    void release();
    // True while a marker is held.
    bool isHeld() const;
    // The marker's path (empty before create).
    QString path() const;

private:
    int m_fd = -1;
    QString m_path;
};
