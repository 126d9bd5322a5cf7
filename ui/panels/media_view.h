// The media panel of the side docks: the document's pictures and 3D models
// above the installation's libraries of each, with buttons to add media
// from files and to remove media no page uses. Clicking a medium places
// it (or arms its placing tool); dragging it onto the page places it
// there. A library medium that was tried and not placed leaves the
// document again when another is chosen.
#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

class Document;
class QDockWidget;
class QListWidget;
class QListWidgetItem;
class QMimeData;
class QTabWidget;
class QToolButton;

// True when path is an existing regular file whose suffix (any case) names
// a picture (kind 1: png, jpg, jpeg, gif, tif, tiff, bmp) or a 3D model
// (kind 2: 3ds); kind and usage (either may be null) receive the kind, 0
// for any other file.
bool mediaFileKind(const QString& path, int* kind = nullptr, int* usage = nullptr);
// The data a medium dragged from the panel carries: the type
// "VKD_Internal_MimeData_DragMedia" with no bytes (the caller owns it).
QMimeData* mediaDragData();

class MediaView : public QWidget {
    Q_OBJECT
public:
    // The panel of document (not owned) inside dock.
    MediaView(QDockWidget* dock, Document* document);

    // Imports the media files among files into the document (others are
    // skipped); shows the tab of what came and selects the last item of
    // each refilled list. The number of files imported; 0 without a
    // document or files.
    int addMediaFiles(const QStringList& files);

Q_SIGNALS:
    // An image was removed from the document's media: its stored name.
    void media2dRemoved(const QString& mediaName);

public Q_SLOTS:
    void onLanguageChanged();
    void updateAllMediaList();
    void on_addButton_clicked();
    void on_removeButton_clicked();
    void onToolsChanged();
    void onProfileChanged();
    void onMedia2dItemClicked(QListWidgetItem* item);
    void onMedia3dItemClicked(QListWidgetItem* item);
    void onMedia2dLibraryItemClicked(QListWidgetItem* item);
    void onMedia3dLibraryItemClicked(QListWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildForm();
    void fillPictureLibrary(const QString& folder);
    void fillModelLibrary(const QString& folder);
    void fillMediaList(int usage, QListWidget* list);
    QListWidgetItem* findMediaItem(QListWidget* list, const QString& name) const;
    bool selectToolMedia(QListWidget* list);
    void onMediaItemClicked(QListWidgetItem* item, int kind, int usage);
    QListWidget* listOfViewport(QObject* viewport) const;
    bool startMediaDrag(QListWidget* list, const QPoint& at);

    QPoint m_pressPosition;
    Document* m_document = nullptr;
    QString m_currentName;
    QString m_currentPath;
    int m_currentKind = 0;
    int m_currentUsage = 0;
    QStringList m_smallPictures;
    QTabWidget* m_tabWidget = nullptr;
    QWidget* m_tab2d = nullptr;
    QWidget* m_tab3d = nullptr;
    QListWidget* m_media2dView = nullptr;
    QListWidget* m_media2dLibraryView = nullptr;
    QListWidget* m_media3dView = nullptr;
    QListWidget* m_media3dLibraryView = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_removeButton = nullptr;
};
