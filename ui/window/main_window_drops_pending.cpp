// Until the media panel imports files itself, a drop records the files it
// hands over and reports each as added, so that the window opens the
// media tab as it will then.
#include "ui/window/main_window_drops.h"

#include <QFileInfo>

int dropMediaFileKind(const QString& path)
{
    static const char* const pictures[] = {"png", "jpg", "jpeg", "gif", "tif", "tiff", "bmp"};
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* picture : pictures)
        if (suffix == QLatin1String(picture))
            return 1;
    return suffix == QLatin1String("3ds") ? 2 : 0;
}

QStringList& droppedMediaRequests()
{
    static QStringList requests;
    return requests;
}

int addDroppedMedia(QWidget* mediaPanel, const QStringList& files)
{
    if (!mediaPanel)
        return 0;
    droppedMediaRequests() << files;
    return int(files.size());
}
