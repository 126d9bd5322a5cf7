// The entry of vkd: one instance per user and program file. A second start
// hands its documents to the first and ends; the first opens its own
// documents, runs until its last window closes and saves its settings.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <clocale>

#include "app/application.h"
#include "command_line.h"
#include "named_mutex.h"
#include "single_instance.h"
#include "terminate_notifier.h"

namespace {

// How long a second start waits for the running program to take its
// message. That program answers from its event loop, which only runs once
// its own start (window, first paint) is over: on a loaded machine that can
// take several seconds.
const int kSendTimeoutMs = 20000;

// The identity two starts share: the program file.
QString instanceIdentifier(int argc, char** argv)
{
    QCoreApplication probe(argc, argv);
    return QCoreApplication::applicationFilePath();
}

// The running instance has its own current folder: the message carries
// the paths as this start reads them.
QString messageFor(const QStringList& documents, const QString& programFolder)
{
    QStringList paths;
    for (int i = 1; i < documents.size(); ++i)
        paths.append(QFileInfo(resolveDocumentArgument(documents.at(i), programFolder)).absoluteFilePath());
    return joinInstanceMessage(paths);
}

} // namespace

int main(int argc, char** argv)
{
    const QString id = instanceIdentifier(argc, argv);
    QStringList documents;
    Application app(id, argc, argv, &documents);
    // The language dialog of the start was closed without a choice.
    if (app.quitAtStart())
        return 0;
    // Number texts must not follow the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    NamedMutex mutex;
    mutex.create(SingleInstance::socketFolder(), namedMutexName(app.targetProduct()));

    int code = 0;
    SingleInstance& instance = app.singleInstance();
    if (instance.isRunning()) {
        const bool sent = instance.sendMessage(messageFor(documents, app.applicationDirPath()), kSendTimeoutMs);
        app.trace(sent ? QStringLiteral("forwarded") : QStringLiteral("not forwarded"));
    } else {
        QObject::connect(&instance, &SingleInstance::messageReceived, &app, &Application::handleMessage);
        TerminateNotifier terminate;
        QObject::connect(&terminate, &TerminateNotifier::terminateRequested, &app, &Application::closeAllAndQuit);
        app.trace(instance.isServing() ? QStringLiteral("serving") : QStringLiteral("alone"));
        app.openStartDocuments(documents);
        if (!app.windows().isEmpty())
            code = app.exec();
    }
    mutex.release();
    return code;
}
