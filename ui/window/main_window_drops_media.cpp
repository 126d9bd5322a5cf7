// The media side of a drop: the kinds a name announces, and the media
// panel's own import.
#include "ui/window/main_window_drops.h"

#include <QFileInfo>

#include "ui/panels/media_view.h"

// By the name alone: a drop is judged before anything is read.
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
    auto* media = qobject_cast<MediaView*>(mediaPanel);
    if (!media)
        return 0;
    droppedMediaRequests() << files;
    return media->addMediaFiles(files);
}
