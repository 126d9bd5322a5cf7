// A small HTTP server for the launcher's tests, run by the test's own event
// loop: each request is logged by its request line and answered by the
// behaviour the test sets.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>

// Listens on a loopback port and answers one request per connection. Bytes are gathered until the
// blank line that ends the request head, the request line goes to the log, and the behaviour set
// at that moment picks the way of answering. All of this hangs on Qt signals, so the stub answers
// only while its thread runs an event loop. Tests steer it through two public fields: behaviour
// has to be set before the request arrives, and log grows until the test clears it.
class HttpStub : public QObject {
public:
    enum Kind {
        Reply,         // status, headers and body, then close
        Delay,         // the reply after delayMs
        Truncated,     // a Content-Length beyond the body, then close
        Stall,         // half the body, then nothing more
        Huge,          // 100 MB in pieces, as long as the client reads
    };
    struct Behaviour {
        Kind kind = Reply;
        int status = 200;
        QByteArray type = "text/plain";
        QByteArray body;
        QByteArray extraHeaders; // each ending with "\r\n"
        int delayMs = 0;
        // When false, no Content-Length is sent, so the length gives the client no early warning
        // of a large body.
        bool announceLength = true;
    };

    HttpStub()
    {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString root() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    quint16 port() const { return m_server.serverPort(); }
    void close() { m_server.close(); }

    Behaviour behaviour;
    QStringList log; // request lines, in order

private:
    static QByteArray reason(int status)
    {
        switch (status) {
        case 200: return "OK";
        case 301: return "Moved Permanently";
        case 302: return "Found";
        case 404: return "Not Found";
        default: return "Status";
        }
    }

    QByteArray head(qint64 length) const
    {
        QByteArray text = "HTTP/1.1 " + QByteArray::number(behaviour.status) + " " + reason(behaviour.status) + "\r\n";
        if (!behaviour.type.isEmpty())
            text += "Content-Type: " + behaviour.type + "\r\n";
        if (behaviour.announceLength)
            text += "Content-Length: " + QByteArray::number(length) + "\r\n";
        return text + behaviour.extraHeaders + "Connection: close\r\n\r\n";
    }

    void serve(QTcpSocket* socket)
    {
        auto* request = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, request] {
            delete request;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            // Once the head is complete, later bytes are ignored, so a connection is logged and
            // answered once.
            if (request->contains("\r\n\r\n"))
                return;
            request->append(socket->readAll());
            if (!request->contains("\r\n\r\n"))
                return;
            log << QString::fromLatin1(request->left(request->indexOf("\r\n")));
            answer(socket);
        });
    }

    void answer(QTcpSocket* socket)
    {
        const Behaviour b = behaviour;
        switch (b.kind) {
        case Reply:
            socket->write(head(b.body.size()) + b.body);
            socket->disconnectFromHost();
            break;
        case Delay:
            // The socket is the timer's context: if the client leaves first and the socket is
            // deleted, the reply is dropped with it.
            QTimer::singleShot(b.delayMs, socket, [this, socket, b] {
                socket->write(head(b.body.size()) + b.body);
                socket->disconnectFromHost();
            });
            break;
        case Truncated:
            // A body of 44 bytes is announced as 1044, then the connection closes.
            socket->write(head(b.body.size() + 1000) + b.body);
            socket->disconnectFromHost();
            break;
        case Stall:
            // The connection stays open: of 244 announced bytes 122 are sent, and the client has
            // to give up by itself.
            socket->write(head(b.body.size()) + b.body.left(b.body.size() / 2));
            break;
        case Huge: {
            const qint64 total = 100LL * 1024 * 1024;
            socket->write(head(total));
            auto* sent = new qint64(0);
            auto more = [socket, sent, total] {
                // Pieces are 64 KB and none is added while more than 1 MB waits in the socket, so
                // a slow reader does not pull the whole 100 MB into memory.
                if (*sent >= total || socket->bytesToWrite() > (1 << 20))
                    return;
                const QByteArray piece(1 << 16, 'a');
                socket->write(piece);
                *sent += piece.size();
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            QObject::connect(socket, &QObject::destroyed, [sent] { delete sent; });
            // Sends the first piece; after that bytesWritten asks for the next.
            more();
            break;
        }
        }
    }

    QTcpServer m_server;
};
