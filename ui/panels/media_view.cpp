/*
 * Fills four icon lists, the document's pictures and models and the installed library of each, and
 * turns clicks, drags and added files into calls on Document. An item's stored name says which
 * medium of the document it stands for; a path marks it as a library file, imported when it is
 * chosen. Clicks and drags meet in onMediaItemClicked(), which keeps the last chosen medium in the
 * m_current fields, and the lists find their selection again from that name. Signals of the
 * document refill its two lists and reset the selection.
 */
#include "ui/panels/media_view.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QSettings>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

// The same two values serve as kind and as usage: the panel passes them in pairs, a picture used
// as a picture and a model as a model.
constexpr int kPicture = 1;
constexpr int kModel = 2;
constexpr int kPictureTool = 104;
constexpr int kModelTool = 105;
// The two roles tell the items apart. Items of the document lists have a name and no path; library
// items have a path, and get a name once they are imported.
constexpr int kNameRole = Qt::UserRole;
constexpr int kPathRole = Qt::UserRole + 1;
// Lower case only, because lastSuffix() lowers the suffix before it is compared.
const char* const kPictureSuffixes[] = { "png", "jpg", "jpeg", "gif", "tif", "tiff", "bmp" };

// The dialog's patterns, each also in upper case: its matching follows
// the case of the names.
QString dialogPatterns(std::initializer_list<const char*> suffixes)
{
    QStringList patterns;
    for (const char* suffix : suffixes)
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix);
    for (const char* suffix : suffixes)
        patterns << QStringLiteral("*.") + QString::fromLatin1(suffix).toUpper();
    // For the single suffix "3ds" the result is "*.3ds *.3DS".
    return patterns.join(QLatin1Char(' '));
}

QString pictureFilter()
{
    return dialogPatterns({ "png", "jpg", "jpeg", "gif", "tif", "tiff", "bmp" });
}

// The suffix after the last point (QFileInfo's would take "tar.gz" whole).
QString lastSuffix(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // "scan.tar.GZ" gives "gz"; a name without a point gives an empty string, which matches no
    // known suffix.
    const int point = name.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? QString() : name.mid(point + 1).toLower();
}

// The height follows in proportion. The lower bound of 1 matters for an image one pixel wide,
// where 1 / 2 would ask for a width of 0; a null image is returned as it is.
QImage halfWidth(const QImage& image)
{
    return image.isNull() ? image : image.scaledToWidth(std::max(1, image.width() / 2), Qt::SmoothTransformation);
}

// The item has no list yet; the addItem() of the caller hands it to one, which then owns it.
QListWidgetItem* newItem(const QIcon& icon, const QString& text, const QString& name, const QString& path)
{
    QListWidgetItem* item = new QListWidgetItem(icon, text);
    item->setData(kNameRole, name);
    item->setData(kPathRole, path);
    return item;
}

QListWidget* newMediaList(const char* name, QWidget* parent)
{
    QListWidget* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setViewMode(QListView::IconMode);
    list->setMovement(QListView::Static);
    // The list's own dragging is off, since eventFilter() watches the viewport and starts the
    // panel's drags itself.
    list->setDragDropMode(QAbstractItemView::NoDragDrop);
    list->setFlow(QListView::LeftToRight);
    list->setResizeMode(QListView::Fixed);
    list->setLayoutMode(QListView::SinglePass);
    list->setSpacing(0);
    list->setSizePolicy(QSizePolicy::Expanding, list->sizePolicy().verticalPolicy());
    return list;
}

// Builds one tab page, the document list above the library list, and hands both lists back through
// the pointers. The page has no parent until addTab() takes it.
QWidget* newPage(const char* name, QListWidget** document, const char* documentName, QListWidget** library,
    const char* libraryName)
{
    QWidget* page = new QWidget;
    page->setObjectName(QString::fromLatin1(name));
    QVBoxLayout* column = new QVBoxLayout(page);
    column->setSpacing(6);
    column->setContentsMargins(0, 0, 0, 0);
    *document = newMediaList(documentName, page);
    *library = newMediaList(libraryName, page);
    column->addWidget(*document);
    column->addWidget(*library);
    return page;
}

QToolButton* newButton(const char* name, const char* icon, QWidget* parent)
{
    QToolButton* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    return button;
}

// One local file of a known kind is enough to accept a drag; the others are skipped later, when
// addMediaFiles() goes through the list.
bool carriesMediaFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && mediaFileKind(url.toLocalFile()))
            return true;
    return false;
}

} // namespace

bool mediaFileKind(const QString& path, int* kind, int* usage)
{
    const QString suffix = lastSuffix(path);
    int found = 0;
    for (const char* picture : kPictureSuffixes)
        if (suffix == QLatin1String(picture))
            found = kPicture;
    if (suffix == QLatin1String("3ds"))
        found = kModel;
    // The disk is asked only after the suffix has matched. A folder named "old.png" passes the
    // suffix test and is turned back into kind 0 here.
    if (found && !QFileInfo(path).isFile())
        found = 0;
    // Both outputs are written on failure too, so a caller never reads a value left from an
    // earlier file.
    if (kind)
        *kind = found;
    if (usage)
        *usage = found;
    return found != 0;
}

MediaView::MediaView(QDockWidget* dock, Document* document)
    : QWidget(dock)
    , m_document(document)
{
    // The widgets come first, as everything below fills or connects them. The libraries are filled
    // before updateAllMediaList(), because fillMediaList() looks names up in m_smallPictures, and
    // before the connections, so the trial imports of fillPictureLibrary() reach no slot of this
    // panel.
    buildForm();
    WindowShell* app = WindowShell::instance();
    const QString resources = app ? app->resourcesPath() : QString();
    fillPictureLibrary(resources + QStringLiteral("library/images/"));
    m_tabWidget->setCurrentIndex(1);
    fillModelLibrary(resources + QStringLiteral("library/objects/"));
    m_tabWidget->setCurrentIndex(0);
    setAcceptDrops(true);
    onLanguageChanged();
    if (app)
        connect(app->notifier(), &ShellNotifier::languageChanged, this, &MediaView::onLanguageChanged);
    connect(m_document, &Document::documentLoaded, this, &MediaView::updateAllMediaList);
    connect(m_document, &Document::mediaListChanged, this, &MediaView::updateAllMediaList);
    connect(m_document, &Document::toolsChanged, this, &MediaView::onToolsChanged);
    connect(m_document, &Document::profileChanged, this, &MediaView::onProfileChanged);
    connect(m_media2dView, &QListWidget::itemClicked, this, &MediaView::onMedia2dItemClicked);
    connect(m_media3dView, &QListWidget::itemClicked, this, &MediaView::onMedia3dItemClicked);
    connect(m_media2dLibraryView, &QListWidget::itemClicked, this, &MediaView::onMedia2dLibraryItemClicked);
    connect(m_media3dLibraryView, &QListWidget::itemClicked, this, &MediaView::onMedia3dLibraryItemClicked);
    // Mouse events of an item view arrive at its viewport, so the filter is installed there and
    // not on the list.
    for (QListWidget* list : { m_media2dView, m_media2dLibraryView, m_media3dView, m_media3dLibraryView })
        list->viewport()->installEventFilter(this);
    // The signals report only later changes; these two calls bring the panel to the document's
    // present state.
    updateAllMediaList();
    onProfileChanged();
}

void MediaView::buildForm()
{
    setObjectName(QStringLiteral("mediaView"));
    resize(221, 423);
    setContextMenuPolicy(Qt::PreventContextMenu);
    QVBoxLayout* column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("vboxLayout"));
    column->setSpacing(3);
    column->setContentsMargins(3, 3, 3, 3);
    m_tabWidget = new QTabWidget(this);
    m_tabWidget->setObjectName(QStringLiteral("tabWidget"));
    m_tab2d = newPage("tab2d", &m_media2dView, "media2dView", &m_media2dLibraryView, "media2dLibraryView");
    m_tab3d = newPage("tab3d", &m_media3dView, "media3dView", &m_media3dLibraryView, "media3dLibraryView");
    m_tabWidget->addTab(m_tab2d, QString());
    m_tabWidget->addTab(m_tab3d, QString());
    column->addWidget(m_tabWidget);
    QHBoxLayout* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("hboxLayout"));
    m_addButton = newButton("addButton", ":/resources/bitmaps/add.png", this);
    m_removeButton = newButton("removeButton", ":/resources/bitmaps/remove.png", this);
    // Disabled until selectToolMedia() finds the current medium in a list and the document reports
    // it unused.
    m_removeButton->setEnabled(false);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_removeButton);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    column->addLayout(buttons);
    // Connects the clicked signals of addButton and removeButton to the on_..._clicked slots by
    // object name. Renaming a button or a slot breaks the link without a compile error, and the
    // call must follow the creation of both buttons.
    QMetaObject::connectSlotsByName(this);
}

// Small pictures are shown at half width; the document stores them under
// their own name, learnt here by importing each once and taking it out.
void MediaView::fillPictureLibrary(const QString& folder)
{
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files) {
        const QString suffix = lastSuffix(file.fileName());
        if (suffix != QLatin1String("png") && suffix != QLatin1String("jpg"))
            continue;
        QIcon icon(file.filePath());
        if (file.fileName().contains(QLatin1String("_small"), Qt::CaseInsensitive)) {
            icon = QIcon(QPixmap::fromImage(halfWidth(QImage(file.filePath()))));
            char name[33] = {};
            // The import is made only to learn the stored name, which fillMediaList() later needs
            // to recognise the picture. If it fails, the item below is still added, but its
            // picture will not be halved in the document list.
            if (m_document && m_document->addMediaFile(file.filePath(), kPicture, kPicture, name, false)) {
                m_document->removeMedia(kPicture, kPicture, QString::fromLatin1(name));
                m_smallPictures.append(QString::fromLatin1(name));
            }
        }
        // The stored name stays empty even for the small pictures just tried; onMediaItemClicked()
        // fills it in when the item is first imported.
        m_media2dLibraryView->addItem(newItem(icon, QString(), QString(), file.filePath()));
    }
}

// Each subfolder holds one model or several: every .3ds file in it becomes an item, and all of
// them share the folder's preview.png. A folder without such a file adds nothing.
void MediaView::fillModelLibrary(const QString& folder)
{
    const QFileInfoList models = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& model : models) {
        const QDir dir(model.filePath());
        const QIcon preview(dir.filePath(QStringLiteral("preview.png")));
        for (const QFileInfo& file : dir.entryInfoList(QDir::Files, QDir::Name))
            if (file.absoluteFilePath().endsWith(QLatin1String(".3ds"), Qt::CaseInsensitive))
                m_media3dLibraryView->addItem(newItem(preview, QString(), QString(), file.filePath()));
    }
}

void MediaView::onLanguageChanged()
{
    setWindowTitle(WindowShell::text("panel_media"));
    m_tabWidget->setTabText(0, WindowShell::text("panel_media_2d"));
    m_tabWidget->setTabText(1, WindowShell::text("panel_media_3d"));
}

// ---- Lists ----------------------------------------------------------------------------------

void MediaView::updateAllMediaList()
{
    fillMediaList(kPicture, m_media2dView);
    fillMediaList(kModel, m_media3dView);
}

// Rebuilds one document list from the record. Clearing deletes the old items, and the selection
// with them, so the current medium is looked up again by name at the end.
void MediaView::fillMediaList(int usage, QListWidget* list)
{
    list->clear();
    DocRecord* core = m_document->record();
    const int count = media_count(core, 0, usage);
    for (int i = 0; i < count; ++i) {
        const char* stored = media_get(core, 0, usage, i);
        if (!stored)
            continue;
        const QString name = QString::fromLatin1(stored);
        // The picture is chosen by the medium's own kind, while usage only decides which list it
        // appears in.
        QImage image = media_get_kind(core, stored) == kPicture ? m_document->mediaImage(name)
                                                                 : m_document->modelPreviewImage(name);
        // Keeps a small library picture at half width here as well, as in the library list.
        if (m_smallPictures.contains(name))
            image = halfWidth(image);
        list->addItem(newItem(QIcon(QPixmap::fromImage(image)), m_document->mediaOriginalName(name), name, QString()));
    }
    if (QListWidgetItem* current = findMediaItem(list, m_currentName))
        list->setCurrentItem(current);
}

QListWidgetItem* MediaView::findMediaItem(QListWidget* list, const QString& name) const
{
    // Library items not imported yet all carry an empty name, so without this test an empty
    // m_currentName would select the first of them.
    if (name.isEmpty())
        return nullptr;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->data(kNameRole).toString() == name)
            return list->item(i);
    return nullptr;
}

// Selects the last chosen medium in list, if it is there, and sets the remove button by whether
// the document still uses it. Without a match neither is touched.
bool MediaView::selectToolMedia(QListWidget* list)
{
    QListWidgetItem* item = findMediaItem(list, m_currentName);
    if (!item)
        return false;
    list->setCurrentItem(item);
    m_removeButton->setEnabled(m_document->isMediaUnused(m_currentKind, 0, m_currentName));
    return true;
}

void MediaView::onToolsChanged()
{
    // Everything is cleared first, so a tool that places no medium leaves no selection and no
    // active remove button behind.
    m_removeButton->setEnabled(false);
    for (QListWidget* list : { m_media2dView, m_media2dLibraryView, m_media3dView, m_media3dLibraryView })
        list->setCurrentItem(nullptr);
    const int tool = doc_get_tool(m_document->record(), nullptr);
    if (tool == kPictureTool) {
        // Once imported, a library item has the same stored name as its entry in the document
        // list, so both lists can show the selection.
        selectToolMedia(m_media2dView);
        selectToolMedia(m_media2dLibraryView);
    } else if (tool == kModelTool) {
        selectToolMedia(m_media3dView);
        selectToolMedia(m_media3dLibraryView);
    }
    setEnabled(!m_document->isChooseToolActive());
}

void MediaView::onProfileChanged()
{
    // Profile 0 is the only one that sees the libraries; the document lists stay in the other
    // profiles.
    const bool creator = doc_get_profile(m_document->record()) == 0;
    m_media2dLibraryView->setVisible(creator);
    m_media3dLibraryView->setVisible(creator);
}

// ---- Choosing a medium ----------------------------------------------------------------------

void MediaView::onMedia2dItemClicked(QListWidgetItem* item)
{
    onMediaItemClicked(item, kPicture, kPicture);
}

void MediaView::onMedia3dItemClicked(QListWidgetItem* item)
{
    onMediaItemClicked(item, kModel, kModel);
}

void MediaView::onMedia2dLibraryItemClicked(QListWidgetItem* item)
{
    onMediaItemClicked(item, kPicture, kPicture);
}

void MediaView::onMedia3dLibraryItemClicked(QListWidgetItem* item)
{
    onMediaItemClicked(item, kModel, kModel);
}

// Common end of the four click slots and of a drag. It drops the library medium tried before,
// imports the new one if the document lacks it, remembers it and passes it on for placing.
void MediaView::onMediaItemClicked(QListWidgetItem* item, int kind, int usage)
{
    if (!item)
        return;
    QString name = item->data(kNameRole).toString();
    const QString path = item->data(kPathRole).toString();
    if (name.isEmpty() && path.isEmpty())
        return;
    // A non-empty m_currentPath means the last choice came from a library. It is dropped only if
    // another medium is chosen now and the document reports it unused. Choosing it again in the
    // document list empties the path, and from then on it stays.
    if (!m_currentName.isEmpty() && m_currentName != name && !m_currentPath.isEmpty() && m_currentKind != 0
        && m_document->isMediaUnused(m_currentKind, m_currentUsage, m_currentName))
        m_document->removeMedia(m_currentKind, m_currentUsage, m_currentName);
    // Runs on the first choice of a library item, and again when the document no longer holds the
    // name from an earlier import, for instance after the removal above.
    if (!path.isEmpty() && media_get_kind(m_document->record(), name.toLatin1().constData()) == 0) {
        WindowShell::setWaitCursor();
        char stored[33] = {};
        const bool imported = m_document->addMediaFile(path, kind, usage, stored, false);
        WindowShell::restoreCursor();
        name = imported ? QString::fromLatin1(stored) : QString();
        if (!name.isEmpty())
            item->setData(kNameRole, name);
    }
    // A library file that did not import has nothing to place.
    if (name.isEmpty())
        return;
    // Set before the insertion, because onToolsChanged() finds the item to select through
    // m_currentName.
    m_currentName = name;
    m_currentPath = path;
    m_currentKind = kind;
    m_currentUsage = usage;
    if (kind == kPicture)
        m_document->insertImage(name);
    else
        m_document->insertModel(name);
    QListWidget* list = item->listWidget();
    if (list && !list->hasFocus())
        list->setFocus();
}

// ---- Adding and removing --------------------------------------------------------------------

void MediaView::on_addButton_clicked()
{
    QString folder = WindowShell::userSetting(QStringLiteral("mediaDir")).toString();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    const QString pictures = WindowShell::text("media2d_file_filter").arg(pictureFilter());
    const QString models = WindowShell::text("media3d_file_filter").arg(dialogPatterns({ "3ds" }));
    // The dialog opens on the filter of the shown tab; the string has to equal one of the two
    // joined by ";;" below.
    const QString selected = m_tabWidget->currentIndex() == 1 ? models : pictures;
    const QStringList files = prompter().openFiles(nullptr, WindowShell::text("panel_media_add_title"), folder,
        pictures + QStringLiteral(";;") + models, selected);
    if (files.isEmpty())
        return;
    // Handles the events still waiting after the dialog, such as repaints, before the import keeps
    // the thread busy.
    QCoreApplication::processEvents();
    addMediaFiles(files);
}

// Imports file by file and counts by kind. Two pictures and a text file, if both pictures import,
// give pictures = 2 and models = 0: only the picture list is refilled, tab 0 is shown and 2 is
// returned. With both kinds the tab stays as it is.
int MediaView::addMediaFiles(const QStringList& files)
{
    if (!m_document || files.isEmpty())
        return 0;
    WindowShell::setWaitCursor();
    DocRecord* core = m_document->record();
    const int before = media_count(core, 0, 0);
    int pictures = 0, models = 0;
    for (const QString& file : files) {
        int kind = 0;
        if (!mediaFileKind(file, &kind) || !m_document->addMediaFile(file, kind, kind, nullptr, true))
            continue;
        ++(kind == kPicture ? pictures : models);
    }
    if (pictures)
        fillMediaList(kPicture, m_media2dView);
    if (models)
        fillMediaList(kModel, m_media3dView);
    if (pictures && !models)
        m_tabWidget->setCurrentIndex(0);
    else if (models && !pictures)
        m_tabWidget->setCurrentIndex(1);
    // A kind without imports puts a null pointer in the loop, so its list keeps its selection.
    for (QListWidget* list : { pictures ? m_media2dView : nullptr, models ? m_media3dView : nullptr })
        if (list && list->count())
            list->setCurrentRow(list->count() - 1);
    // The number of media decides, not the number of imports: an import that leaves the count as
    // it was does not mark the document modified.
    if (media_count(core, 0, 0) != before)
        doc_set_modified(core);
    WindowShell::restoreCursor();
    return pictures + models;
}

void MediaView::on_removeButton_clicked()
{
    // Only the page of the shown tab is visible, so this picks that tab's document list; when the
    // panel itself is hidden neither is visible and nothing is removed.
    QListWidget* list = m_media2dView->isVisible() ? m_media2dView : m_media3dView->isVisible() ? m_media3dView : nullptr;
    if (!list || !list->currentItem())
        return;
    const int kind = list == m_media2dView ? kPicture : kModel;
    // The name is read before setPointerTool(), since a change of tool runs onToolsChanged(),
    // which clears the selection of every list.
    const QString name = list->currentItem()->data(kNameRole).toString();
    DocRecord* core = m_document->record();
    const int before = media_count(core, 0, 0);
    m_document->setPointerTool();
    m_document->removeMedia(kind, kind, name);
    // Forgets the medium before the refill, so neither fillMediaList() nor the next click looks
    // for a name that was removed.
    m_currentName.clear();
    m_currentPath.clear();
    m_currentKind = 0;
    m_currentUsage = 0;
    fillMediaList(kind, list);
    if (kind == kPicture)
        Q_EMIT media2dRemoved(name);
    if (media_count(core, 0, 0) != before)
        doc_set_modified(core);
}

// The keys follow the state of the buttons. Plus, minus, backspace and delete are consumed even if
// their button is disabled; other keys are ignored and go on to the parent widget.
void MediaView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Plus:
        if (m_addButton->isEnabled())
            on_addButton_clicked();
        break;
    case Qt::Key_Minus:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        if (m_removeButton->isEnabled())
            on_removeButton_clicked();
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

void MediaView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // In Fixed resize mode a list does not lay its items out again when its size changes, so it is
    // done here. Each tab is made current in turn, because the page of a hidden tab gets its new
    // size only when it is shown, and the user's tab is put back at the end.
    const int shown = m_tabWidget->currentIndex();
    for (int tab : { 0, 1 }) {
        m_tabWidget->setCurrentIndex(tab);
        for (QListWidget* list : { m_media2dView, m_media2dLibraryView, m_media3dView, m_media3dLibraryView })
            list->doItemsLayout();
    }
    m_tabWidget->setCurrentIndex(shown);
}

// ---- Dragging -------------------------------------------------------------------------------

QListWidget* MediaView::listOfViewport(QObject* viewport) const
{
    for (QListWidget* list : { m_media2dView, m_media2dLibraryView, m_media3dView, m_media3dLibraryView })
        if (list->viewport() == viewport)
            return list;
    return nullptr;
}

// Watches the four viewports. A press is only noted and still reaches the list, which makes the
// item current; a later move may become a drag.
bool MediaView::eventFilter(QObject* watched, QEvent* event)
{
    QListWidget* list = listOfViewport(watched);
    if (!list)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        m_pressPosition = static_cast<QMouseEvent*>(event)->pos();
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->pos();
        // Lengths add up per axis: from (10, 10) to (16, 14) is 6 + 4 = 10, enough for a drag
        // distance of 10. The current item must also be the one under the press, so a drag begun
        // on empty space starts nothing.
        if ((at - m_pressPosition).manhattanLength() >= QApplication::startDragDistance()
            && list->currentItem() && list->currentItem() == list->itemAt(m_pressPosition))
            return startMediaDrag(list, at);
    }
    return false;
}

QMimeData* mediaDragData()
{
    QMimeData* data = new QMimeData;
    // The type alone marks the drag as the panel's own. Which medium is meant is not in the data:
    // startMediaDrag() has chosen it before the drag begins.
    data->setData(QStringLiteral("VKD_Internal_MimeData_DragMedia"), QByteArray());
    return data;
}

// Treats the dragged item as clicked, so that it is imported and handed over for placing before
// the drag starts, then runs the drag and resets the tool once it ends, whether or not anything
// was dropped.
bool MediaView::startMediaDrag(QListWidget* list, const QPoint&)
{
    QListWidgetItem* item = list->currentItem();
    QDrag* drag = new QDrag(this);
    drag->setMimeData(mediaDragData());
    m_document->deselectAll();
    const bool picture = list == m_media2dView || list == m_media2dLibraryView;
    onMediaItemClicked(item, picture ? kPicture : kModel, picture ? kPicture : kModel);
    QPixmap picture32(32, 32);
    picture32.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is handed to the drag. A 28 by 20 icon is
        // centred at (2, 6).
        QPainter painter(&picture32);
        painter.fillRect(QRect(0, 0, 31, 31), Qt::white);
        const QPixmap icon = item->icon().pixmap(28, 28);
        painter.drawPixmap((32 - icon.width()) / 2, (32 - icon.height()) / 2, icon);
        painter.drawRect(0, 0, 31, 31);
    }
    drag->setPixmap(picture32);
    // A negative hot spot lies outside the picture, which therefore hangs 13 pixels to the right
    // of the pointer and 19 below it, leaving the drop point in view.
    drag->setHotSpot(QPoint(-13, -19));
    // Returns only when the drag is over, so the line after it runs after the drop.
    drag->exec(Qt::CopyAction);
    m_document->resetTool();
    return true;
}

// ---- Files dropped on the panel ----------------------------------------------------------

void MediaView::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is let in here, as Qt sends move events only to a widget that accepted the entry;
    // dragMoveEvent() then decides by content.
    event->acceptProposedAction();
}

void MediaView::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesMediaFiles(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void MediaView::dropEvent(QDropEvent* event)
{
    WindowShell::setWaitCursor();
    QStringList files;
    // Only local files are collected; addMediaFiles() skips those of other kinds and does nothing
    // with an empty list.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    WindowShell::restoreCursor();
    addMediaFiles(files);
    event->acceptProposedAction();
}
