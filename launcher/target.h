// The program the launcher starts and what it passes on to it, from the
// group "target" of the launcher's settings.
#pragma once

#include <QFileInfo>
#include <QObject>
#include <QStringList>

class QSettings;

class Target : public QObject {
public:
    // Reads the group "target". launcherFile is the launcher's own file
    // (the application's file when empty); the program lies beside it.
    explicit Target(QSettings& settings, QObject* parent = nullptr, const QString& launcherFile = QString());

    // The program to start: name inside the launcher's folder (an absolute
    // name stands for itself).
    QFileInfo programFile() const;
    // The arguments the program gets: "?launcher=" with the launcher's path
    // relative to the program's folder, then the extra arguments.
    QStringList arguments() const;
    // Starts the program detached. An empty name starts nothing on purpose
    // and is true. False, after telling the user which program, when it is
    // missing or does not start.
    bool launch();

    QString name;
    QString productName;
    QString product;
    QString version;
    QString variant;
    QString locale;
    QStringList extraArguments;
    QString updateRoot;

private:
    QString m_launcherFile;
};

// The launcher's whole run after the application object exists: the
// single-instance guard, the options, the translator, the update step and
// the start of the program. The exit code: 0, or 1 when the program could
// not be started.
int runLauncher(const QStringList& arguments, const QString& settingsFile);
