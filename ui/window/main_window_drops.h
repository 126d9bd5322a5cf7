// What a file dropped on a main window becomes.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

enum class DropKind { None, Document, Figure, Media };

// The kind of a dropped file from its name, without regard to case: a
// document (".vkdc", ".vkd"), a figure of the older product (".fig", only
// with figureImport), a media file (only with mediaPanel), else None.
DropKind dropKind(const QString& path, bool figureImport, bool mediaPanel);

// Tests see the documents a drop would open instead of opening them; an
// empty function puts the application's opening back.
void setDropDocumentOpenerForTesting(std::function<bool(const QString&)> opener);

// 1 for a picture (png, jpg, jpeg, gif, tif, tiff, bmp), 2 for a 3D model
// (3ds), 0 for any other file name.
int dropMediaFileKind(const QString& path);
// Hands the files to the media panel; the number of files it added.
int addDroppedMedia(QWidget* mediaPanel, const QStringList& files);
// The files handed to the media panel so far, in order.
QStringList& droppedMediaRequests();
