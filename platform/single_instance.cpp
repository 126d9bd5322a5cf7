#include "single_instance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Longer messages are refused: a start never names that many documents.
const quint32 kMaxMessageBytes = 1u << 20;
const int kProbeTimeoutMs = 500;
const int kReadTimeoutMs = 2000;
const char kAck = 'k';

// Serialises the probe-and-listen of concurrent starts; flock is released
// by the kernel when a holder dies, so a killed start never blocks others.
class StartLock {
public:
    explicit StartLock(const QString& path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (m_fd >= 0)
            ::flock(m_fd, LOCK_EX);
    }
    ~StartLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StartLock(const StartLock&) = delete;
    StartLock& operator=(const StartLock&) = delete;

private:
    int m_fd = -1;
};

// True when the process at the other end of a connected socket runs as
// this user; answers for both ends, since the kernel records the
// credentials of the connecting process and of the listening one.
bool peerIsSameUser(QLocalSocket* socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::getuid();
}

// Connects to the server of this user at the path. In a shared folder
// another account may have put its own server there first: it is no
// running vkd of ours, and must not be handed any document paths.
bool connectToOwnServer(QLocalSocket* socket, const QString& path, int timeoutMs)
{
    socket->connectToServer(path);
    if (!socket->waitForConnected(timeoutMs))
        return false;
    if (peerIsSameUser(socket))
        return true;
    socket->abort();
    return false;
}

bool waitForBytes(QLocalSocket* socket, qint64 count, const QElapsedTimer& clock, int timeoutMs)
{
    while (socket->bytesAvailable() < count) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket->waitForReadyRead(int(left)))
            return false;
    }
    return true;
}

bool flushAll(QLocalSocket* socket, const QElapsedTimer& clock, int timeoutMs)
{
    while (socket->bytesToWrite() > 0) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || !socket->waitForBytesWritten(int(left)))
            return false;
    }
    return true;
}

} // namespace

SingleInstance::SingleInstance(const QString& identifier, QObject* parent)
    : QObject(parent)
    , m_socketPath(socketPathFor(identifier))
{
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketFolder()
{
    QString folder = qEnvironmentVariable("VKD_SOCKET_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

QString SingleInstance::socketPathFor(const QString& identifier)
{
    const QByteArray digest = QCryptographicHash::hash(identifier.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return socketFolder() + QStringLiteral("/vkd-") + QString::number(::getuid()) + QLatin1Char('-')
        + QString::fromLatin1(digest);
}

QString SingleInstance::socketPath() const
{
    return m_socketPath;
}

bool SingleInstance::isServing() const
{
    return m_server && m_server->isListening();
}

bool SingleInstance::isRunning()
{
    if (isServing())
        return false;
    StartLock lock(m_socketPath + QStringLiteral(".lock"));
    QLocalSocket probe;
    if (connectToOwnServer(&probe, m_socketPath, kProbeTimeoutMs)) {
        probe.abort();
        return true;
    }
    startServing();
    return false;
}

bool SingleInstance::startServing()
{
    // Nobody answered under the lock, so a socket file left here is stale.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    if (m_server->listen(m_socketPath))
        return true;
    qWarning("vkd: cannot serve the single-instance socket %s: %s", qPrintable(m_socketPath),
        qPrintable(m_server->errorString()));
    delete m_server;
    m_server = nullptr;
    return false;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        QString message;
        bool taken = false;
        if (peerIsSameUser(socket)) {
            QElapsedTimer clock;
            clock.start();
            QDataStream stream(socket);
            quint32 size = 0;
            if (waitForBytes(socket, sizeof(size), clock, kReadTimeoutMs)) {
                stream >> size;
                if (size <= kMaxMessageBytes && waitForBytes(socket, size, clock, kReadTimeoutMs)) {
                    message = QString::fromUtf8(socket->read(size));
                    taken = true;
                    socket->write(&kAck, 1);
                    flushAll(socket, clock, kReadTimeoutMs);
                }
            }
        }
        socket->disconnectFromServer();
        socket->deleteLater();
        if (taken)
            Q_EMIT messageReceived(message);
    }
}

bool SingleInstance::sendMessage(const QString& message, int timeoutMs)
{
    const QByteArray bytes = message.toUtf8();
    if (quint32(bytes.size()) > kMaxMessageBytes)
        return false;
    QElapsedTimer clock;
    clock.start();
    QLocalSocket socket;
    if (!connectToOwnServer(&socket, m_socketPath, timeoutMs))
        return false;
    QDataStream stream(&socket);
    stream << quint32(bytes.size());
    socket.write(bytes);
    if (!flushAll(&socket, clock, timeoutMs))
        return false;
    if (!waitForBytes(&socket, 1, clock, timeoutMs))
        return false;
    char ack = 0;
    return socket.read(&ack, 1) == 1 && ack == kAck;
}
