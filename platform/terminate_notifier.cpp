/*
 * The signal handler writes one byte into a process-wide socket pair; the event loop sees the
 * other end readable, and the notifier's slot reads the byte and emits the Qt signal outside
 * signal context.
 */
#include "terminate_notifier.h"

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int g_pipe[2] = { -1, -1 };

void onSignal(int)
{
    const char byte = 1;
    // Only a write is safe here; a full pipe already holds a pending wake-up.
    [[maybe_unused]] ssize_t written = ::write(g_pipe[0], &byte, 1);
}

void setHandler(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminateNotifier::TerminateNotifier(QObject* parent)
    : QObject(parent)
{
    // The pair is made once and reused by later notifiers; on failure m_notifier stays null, so
    // neither constructor nor destructor touches the signal handlers.
    if (g_pipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminateNotifier::onReadable);
    setHandler(SIGTERM, onSignal);
    setHandler(SIGINT, onSignal);
}

TerminateNotifier::~TerminateNotifier()
{
    if (!m_notifier)
        return;
    setHandler(SIGTERM, SIG_DFL);
    setHandler(SIGINT, SIG_DFL);
}

void TerminateNotifier::onReadable()
{
    char byte = 0;
    // Takes one byte per activation: after two quick signals the second byte keeps the socket
    // readable, so the slot runs again.
    if (::read(g_pipe[1], &byte, 1) == 1)
        Q_EMIT terminateRequested();
}
