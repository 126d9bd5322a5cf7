// The media side of a drop: the media panel's own kinds and import.
#include "ui/window/main_window_drops.h"

#include "ui/panels/media_view.h"

int dropMediaFileKind(const QString& path)
{
    int kind = 0;
    return mediaFileKind(path, &kind) ? kind : 0;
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
