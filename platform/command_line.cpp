/*
 * Sorts the arguments into launcher path, documents and options, and packs a document list into
 * one text and back. commandLineOption searches the options splitCommandLine has kept. A list
 * survives joining and splitting unchanged only when no document is empty or holds ";".
 */
#include "command_line.h"

#include <QFileInfo>

namespace {

const QChar kOptionMark('?');
const QChar kMessageSeparator(';');

} // namespace

CommandLine splitCommandLine(const QStringList& arguments)
{
    CommandLine line;
    for (const QString& argument : arguments) {
        if (!argument.startsWith(kOptionMark)) {
            line.documents.append(argument);
            continue;
        }
        // QString::split keeps empty parts, so "?launcher==x" is three parts.
        const QStringList parts = argument.split(QLatin1Char('='));
        // "?launcher=" also has two parts, the second empty, so it clears a path set earlier.
        if (argument.startsWith(QLatin1String("?launcher")) && parts.size() == 2)
            line.launcherPath = parts.at(1);
        else
            line.options.append(argument);
    }
    return line;
}

QString commandLineOption(const CommandLine& line, const QString& name)
{
    // With "=" in the prefix, "log" does not match "?logfile=x", while "?log=a=b" gives "a=b".
    const QString prefix = kOptionMark + name + QLatin1Char('=');
    for (const QString& option : line.options)
        if (option.startsWith(prefix))
            return option.mid(prefix.size());
    return QString();
}

QString joinInstanceMessage(const QStringList& documents)
{
    return documents.join(kMessageSeparator);
}

QStringList splitInstanceMessage(const QString& message)
{
    return message.split(kMessageSeparator, Qt::SkipEmptyParts);
}

QString resolveDocumentArgument(const QString& argument, const QString& programFolder)
{
    QFileInfo info(argument);
    // "docs/a.txt" differs from its file name "a.txt" and gets the folder in front; "a.txt" equals
    // it and stays.
    if (info.isRelative() && info.fileName() != argument)
        return programFolder + QLatin1Char('/') + argument;
    return argument;
}
