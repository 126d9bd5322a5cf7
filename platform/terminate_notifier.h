// Turns SIGTERM and SIGINT into a Qt signal on the main thread, so that a
// session ending or a service manager stopping vkd closes its windows and
// saves its settings instead of dying mid-write.
#pragma once

#include <QObject>

class QSocketNotifier;

class TerminateNotifier : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one notifier per process (a second one takes
    // the signals over from the first).
    explicit TerminateNotifier(QObject* parent = nullptr);
    // Restores the default handlers.
    ~TerminateNotifier() override;

Q_SIGNALS:
    // Emitted from the event loop once per signal received.
    void terminateRequested();

private:
    void onReadable();
    QSocketNotifier* m_notifier = nullptr;
};
