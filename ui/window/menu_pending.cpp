/*
 * Collects requested dialog names in one process-wide list, built on first use, which keeps
 * duplicates and grows until it is cleared.
 */
#include "ui/window/menu_pending.h"

namespace {

QStringList& requestedDialogs()
{
    static QStringList names;
    return names;
}

} // namespace

void menuRequestDialog(const char* name)
{
    requestedDialogs().append(QString::fromLatin1(name));
}

QStringList menuRequestedDialogs()
{
    return requestedDialogs();
}

void menuClearRequestedDialogs()
{
    requestedDialogs().clear();
}

int32_t menuSnapshotCountClass(DocRecord*)
{
    return 0;
}
