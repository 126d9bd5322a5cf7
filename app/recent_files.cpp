/*
 * Keeps a bounded list of recently used paths and moves it between memory and the settings store,
 * under a group chosen by mode. Loading sends each stored path through recentFilesAdd, so stored
 * and new paths meet the same rules. Adding changes only the list in memory; recentFilesSave must
 * follow for the store to learn of it.
 */
#include "recent_files.h"

#include <QFileInfo>
#include <QSettings>

#include "app_settings.h"

const int kRecentFilesMax = 15;

namespace {

QString fileKey(const QString& group, int index)
{
    return group + QStringLiteral("/file_") + QStringLiteral("%1").arg(index, 2, 10, QLatin1Char('0'));
}

} // namespace

QString recentFilesGroup(int mode)
{
    switch (mode) {
    case ModeTranslator:
    case ModeCreator:
        return QStringLiteral("recentFiles");
    case ModeEditor:
        return QStringLiteral("recentFilesEditor");
    default:
        return QString();
    }
}

bool recentFilesAdd(QVector<QString>* list, const QString& path, int mode)
{
    if (!list || mode == ModePlayer || path.isEmpty())
        return false;
    if (mode == ModeCreator && !path.endsWith(QLatin1String(".vkdc"), Qt::CaseInsensitive))
        return false;
    if (mode == ModeEditor && !path.endsWith(QLatin1String(".vkd"), Qt::CaseInsensitive))
        return false;
    if (!QFileInfo::exists(path))
        return false;
    // Removing first makes a reused path the newest entry instead of a duplicate; the comparison
    // is exact, case included.
    list->removeAll(path);
    list->append(path);
    while (list->size() > kRecentFilesMax)
        list->removeFirst();
    return true;
}

bool recentFilesLoad(QSettings& store, QVector<QString>* list, int mode)
{
    if (!list)
        return false;
    list->clear();
    const QString group = recentFilesGroup(mode);
    if (group.isEmpty())
        return false;
    // A damaged count must not drive the loop: the group cannot hold more
    // files than it has keys.
    store.beginGroup(group);
    const int held = store.childKeys().size();
    store.endGroup();
    // held also counts the "number" key: with 3 files and a stored count of 900 the loop makes 4
    // turns, and the last reads an empty path, which recentFilesAdd refuses.
    const int count = qMin(store.value(group + QStringLiteral("/number"), 0).toInt(), held);
    for (int i = 0; i < count; ++i)
        recentFilesAdd(list, store.value(fileKey(group, i)).toString(), mode);
    return true;
}

bool recentFilesSave(QSettings& store, const QVector<QString>& list, int mode)
{
    const QString group = recentFilesGroup(mode);
    if (group.isEmpty())
        return false;
    // Without this, saving 2 paths over 5 would leave file_02 to file_04 behind.
    store.remove(group);
    if (list.isEmpty())
        return true;
    store.setValue(group + QStringLiteral("/number"), list.size());
    for (int i = 0; i < list.size(); ++i)
        store.setValue(fileKey(group, i), list.at(i));
    return true;
}
