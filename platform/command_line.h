// The command line of vkd and the message a second start hands to the
// running instance. Arguments beginning with "?" are options, never
// documents; the launcher's path comes in as "?launcher=<path>".
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine {
    QString launcherPath;  // empty when no well-formed launcher option came
    QStringList documents; // the program path first, then the document arguments in order
    QStringList options;   // every other argument beginning with "?", in order
};

// Splits the toolkit's argument list (program path first). An argument
// beginning with "?launcher" (case-sensitive) that splits at "=" into
// exactly two parts sets the launcher path (a later one wins); any other
// argument beginning with "?" is kept among the options, a malformed
// launcher option included; everything else is a document. An empty list
// gives an empty record.
CommandLine splitCommandLine(const QStringList& arguments);

// The value of the option "?name=value" (the first that matches), or the
// empty text when the option is absent or has no "=".
QString commandLineOption(const CommandLine& line, const QString& name);

// The single-instance message: the documents joined by ";", without a
// leading or trailing separator; empty for an empty list.
QString joinInstanceMessage(const QStringList& documents);

// The parts of a single-instance message, empty parts dropped; an empty
// list for an empty message or one of separators only.
QStringList splitInstanceMessage(const QString& message);

// The path a document argument names: a relative argument with a folder
// part is taken from the program's folder (folder + "/" + argument); an
// absolute argument or a bare file name is answered unchanged (a bare name
// stays relative to the current folder).
QString resolveDocumentArgument(const QString& argument, const QString& programFolder);
