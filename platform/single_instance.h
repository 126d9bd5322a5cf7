// One running vkd per user and program file. The first start serves a
// local socket; a later start of the same program by the same user hands
// its message to it and ends. The socket lives in the user's own runtime
// folder, carries the user id in its name, is readable and writable by its
// owner only, and a connection from a process of another user is dropped
// unread, so that no other account can make vkd open files. A start hands
// its message only to a server of its own user: where the folder is
// shared, a socket that another account put in its place counts as no
// running instance.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // Nothing is opened or checked until isRunning.
    explicit SingleInstance(const QString& identifier, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when another process of this user serves the identifier (a
    // server of another user does not count). When
    // none does, this one starts serving before answering false (a stale
    // socket left by a killed process is replaced); the check and the start
    // run under a lock, so of two starts at once exactly one serves. Also
    // false when serving failed (then the process simply runs alone).
    bool isRunning();
    // True while this object serves the socket.
    bool isServing() const;
    // Sends the message to the serving process and waits up to timeoutMs
    // for it to be taken; true when it was, false when no server of this
    // user answered in time (nothing is sent to another user's) or the
    // message is longer than the protocol allows.
    bool sendMessage(const QString& message, int timeoutMs);
    // The socket's path for this identifier and user.
    QString socketPath() const;

    // The folder of the per-user sockets: VKD_SOCKET_DIR when set, else the
    // user's runtime folder, else the temporary folder.
    static QString socketFolder();
    // The socket path for an identifier: the folder, then "vkd-", the user
    // id, "-" and a digest of the identifier.
    static QString socketPathFor(const QString& identifier);

Q_SIGNALS:
    // A message from a second start of the same user.
    void messageReceived(const QString& message);

private:
    void onNewConnection();
    bool startServing();

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};
