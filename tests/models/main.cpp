/*
 * Collects Qt debug messages in the list that debugLog() shares and sends other messages to
 * stderr; the handler is installed before RUN_ALL_TESTS, so it covers every test.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include <cstdio>

#include "debug_log.h"

QStringList& debugLog()
{
    static QStringList lines;
    return lines;
}

namespace {

void keepDebugLine(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtDebugMsg)
        debugLog().append(message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(keepDebugLine);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
