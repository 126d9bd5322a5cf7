// The media panel in its dock with the sample library of the test data:
// files added, refused, chosen, placed, dragged and removed through the
// panel's lists, buttons and keys on the window's real document.
#include <gtest/gtest.h>

#include <QDir>
#include <QDockWidget>
#include <QListWidget>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <QUrl>

#include "main_window_fixture.h"
#include "window_wait.h"
#include "document/doc_modify.h"
#include "document/doc_tools.h"
#include "document/media_store.h"
#include "kernel/object_list.h"
#include "ui/panels/media_view.h"
#include "ui/window/prompter.h"

namespace {

// Runs the media panel inside a real window and checks each action twice: in the panel's lists and
// in the document's media count, tool or objects. Tests of the panel begin with openPanel, which
// fills the library folder before the panel is made, and then add files, click items or send drag
// events. Many leave the pointer tool first, because the tool in use decides what choosing a
// medium does. The file kind test needs no panel and works on plain paths.
constexpr int kPictureTool = 104;
// Both numbers are compared with what doc_get_tool returns after a picture or a model is chosen.
constexpr int kModelTool = 105;

// Calls itself for each subfolder, creating the target folder first because QFile::copy makes
// none. NoDotAndDotDot keeps the recursion from re-entering the same folder or climbing to its
// parent.
void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (entry.isDir())
            copyTree(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
        else
            QFile::copy(entry.filePath(), to + QLatin1Char('/') + entry.fileName());
    }
}

class MediaViewWindowTest : public MainWindowFixture {
protected:
    // The window with the sample library installed and the media panel
    // shown; extra files join the picture library first.
    MediaView* openPanel(const QMap<QString, QByteArray>& extraPictures = {})
    {
        // The panel is made, reading the library, when the side panels first show.
        openWindow();
        // The files must be in place before toggleAttributesView below, since the lists are filled
        // from what the folder holds when the panel is made.
        copyTree(QStringLiteral(VKD_SOURCE_DIR "/tests/window/data/library"), resources() + QStringLiteral("library"));
        for (auto file = extraPictures.begin(); file != extraPictures.end(); ++file)
            write(QStringLiteral("res/library/images/") + file.key(), file.value());
        m_window->toggleAttributesView();
        QDockWidget* dock = m_window->findChild<QDockWidget*>("mediaDock");
        dock->show();
        // A dock tabbed with others can be shown yet lie behind them; raising it brings the panel
        // to the front, so the wait for visibility can end.
        dock->raise();
        MediaView* view = panel();
        EXPECT_TRUE(waitUntil([view] { return view->isVisible(); }));
        return view;
    }
    MediaView* panel() const { return m_window->findChild<MediaView*>("mediaView"); }
    QListWidget* list(const char* name) const { return panel()->findChild<QListWidget*>(name); }
    QTabWidget* tabs() const { return panel()->findChild<QTabWidget*>("tabWidget"); }
    QString picture(const QString& name, const char* format = "PNG")
    {
        // Each file its own colour: equal pictures are one medium.
        QImage image(8, 6, QImage::Format_ARGB32);
        // The low three bytes of the name's hash become red, green and blue, so a name gives the
        // same colour each time.
        image.fill(QColor::fromRgb(qHash(name) | 0xff000000u));
        const QString file = path(name);
        // Names may carry a folder, as in/A.PNG does, and saving an image does not create it.
        QDir().mkpath(QFileInfo(file).absolutePath());
        EXPECT_TRUE(image.save(file, format)) << qPrintable(name);
        return file;
    }
    // Unlike picture, each call copies the same source file, so models made here differ by name
    // but not by content.
    QString model(const QString& name)
    {
        const QString file = path(name);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile::copy(QStringLiteral(VKD_SOURCE_DIR "/tests/window/data/library/objects/quad/quad.3ds"), file);
        return file;
    }
    void clickItem(QListWidget* widget, int row)
    {
        // The item's rectangle is in viewport coordinates, and the viewport is also the widget
        // that takes an item view's mouse events.
        const QRect box = widget->visualItemRect(widget->item(row));
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {}, box.center());
    }
    // Kind 1 counts pictures and 2 models; the default 0 counts both together.
    int mediaCount(int kind = 0) const { return media_count(core(), kind, 0); }
    // A tool other than the pointer: a medium chosen then arms its tool.
    void leavePointer() { m_window->document()->selectTool(QStringLiteral("point_tool"), true); }
};

TEST_F(MediaViewWindowTest, FileKindsFollowTheLastSuffixInAnyCase)
{
    start();
    const struct {
        QString file;
        int kind;
    } cases[] = {
        { write("A.PNG", "x"), 1 },
        { write("b.Tiff", "x"), 1 },
        { write("c.jpeg", "x"), 1 },
        { write("m.3DS", "x"), 2 },
        { write("x.png.txt", "x"), 0 },
        { write("noext", "x"), 0 },
        { path("missing.png"), 0 },
    };
    for (const auto& c : cases) {
        // Starting at -1 shows that both results are written for refused files too: a value left
        // alone would not equal the expected 0.
        int kind = -1, usage = -1;
        EXPECT_EQ(mediaFileKind(c.file, &kind, &usage), c.kind != 0) << qPrintable(c.file);
        EXPECT_EQ(kind, c.kind) << qPrintable(c.file);
        EXPECT_EQ(usage, c.kind) << qPrintable(c.file);
    }
    // A folder with a picture's suffix is refused, so the suffix alone does not decide.
    QDir().mkpath(path("folder.png"));
    EXPECT_FALSE(mediaFileKind(path("folder.png")));
}

TEST_F(MediaViewWindowTest, AddedFilesKeepTheTabAndSelectTheLastItems)
{
    MediaView* view = openPanel();
    // Three of the six can be added: two pictures and a model. The text file, the false picture
    // and the folder are passed over without stopping the rest.
    const QStringList files = { picture("in/A.PNG"), picture("in/b.Tiff", "TIFF"), model("in/m.3DS"),
        write("in/x.png.txt", "text"), write("in/notimage.png", "not a picture"), path("in") };
    // The model tab is put in front so that the mixed batch can be seen to leave it there.
    tabs()->setCurrentIndex(1);
    EXPECT_EQ(view->addMediaFiles(files), 3);
    EXPECT_EQ(mediaCount(1), 2);
    EXPECT_EQ(mediaCount(2), 1);
    EXPECT_EQ(tabs()->currentIndex(), 1);
    EXPECT_EQ(list("media2dView")->count(), 2);
    // Two pictures were added, so the last is row 1; the single model is row 0.
    EXPECT_EQ(list("media2dView")->currentRow(), 1);
    EXPECT_EQ(list("media3dView")->currentRow(), 0);
    EXPECT_EQ(list("media2dView")->item(0)->text(), QStringLiteral("A.PNG"));
    EXPECT_TRUE(doc_is_modified(core()));

    // Pictures alone show their tab; nothing to add changes nothing.
    EXPECT_EQ(view->addMediaFiles({ picture("in/c.png") }), 1);
    // The model tab was in front until now, so index 0 shows that a batch of pictures alone
    // switches tabs.
    EXPECT_EQ(tabs()->currentIndex(), 0);
    EXPECT_EQ(view->addMediaFiles({ path("in/x.png.txt") }), 0);
    EXPECT_EQ(view->addMediaFiles({}), 0);
    // Three from the first batch and one from the second; the refused file and the empty list add
    // none.
    EXPECT_EQ(mediaCount(), 4);
}

TEST_F(MediaViewWindowTest, DropsTakeMediaFilesOnly)
{
    MediaView* view = openPanel();
    // The caller owns the returned data. Drag events only point to it, so each use holds it in a
    // unique_ptr declared before the events.
    const auto dragged = [](const QStringList& files) {
        QMimeData* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& file : files)
            urls << QUrl::fromLocalFile(file);
        data->setUrls(urls);
        return data;
    };
    QDir().mkpath(path("a folder"));
    const struct {
        QStringList files;
        bool accepted;
    } cases[] = {
        { { path("a folder") }, false },
        { { write("notes.txt", "x") }, false },
        { { write("notes.txt", "x"), picture("p.png") }, true },
    };
    // One media file is enough for the whole drag to be accepted, even beside a text file, as the
    // third case shows.
    for (const auto& c : cases) {
        std::unique_ptr<QMimeData> data(dragged(c.files));
        QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDragMoveEvent move(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        EXPECT_EQ(move.isAccepted(), c.accepted) << qPrintable(c.files.join(','));
    }
    std::unique_ptr<QMimeData> data(dragged({ write("notes.txt", "x"), picture("p.png") }));
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    QDropEvent drop(QPoint(20, 20), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &drop);
    // Two files were dropped, but only the picture enters the list and the document.
    EXPECT_EQ(list("media2dView")->count(), 1);
    EXPECT_EQ(mediaCount(), 1);
}

TEST_F(MediaViewWindowTest, LibraryPictureTriedAndNotPlacedLeavesForTheNext)
{
    openPanel();
    QListWidget* library = list("media2dLibraryView");
    ASSERT_EQ(library->count(), 2);
    leavePointer();
    clickItem(library, 0);
    EXPECT_EQ(mediaCount(1), 1);
    // Copied before the next click, because this name is needed after its medium has left the
    // document.
    const QString first = library->item(0)->data(Qt::UserRole).toString();
    EXPECT_EQ(first.size(), 32);
    EXPECT_EQ(doc_get_tool(core(), nullptr), kPictureTool);
    clickItem(library, 1);
    // Two pictures were chosen but one medium remains: the first was never placed, so choosing the
    // second dropped it.
    ASSERT_EQ(mediaCount(1), 1);
    // Kind 0 means the document no longer knows the first name; the medium left at index 0 is the
    // second item's.
    EXPECT_EQ(media_get_kind(core(), first.toLatin1().constData()), 0);
    EXPECT_EQ(QString::fromLatin1(media_get(core(), 0, 0, 0)), library->item(1)->data(Qt::UserRole).toString());
}

TEST_F(MediaViewWindowTest, SmallPicturesShowAtHalfWidthInBothLists)
{
    openPanel();
    // The library's order is by name: flower.png, star_small.png (32 wide).
    QListWidget* library = list("media2dLibraryView");
    // value(0) gives an invalid size when the icon has none, so a missing icon fails the
    // comparison instead of reading past the list.
    EXPECT_EQ(library->item(0)->icon().availableSizes().value(0).width(), 64);
    // Half of the picture's 32 pixels is 16.
    EXPECT_EQ(library->item(1)->icon().availableSizes().value(0).width(), 16);
    // Learning the small picture's name left nothing in the document.
    EXPECT_EQ(mediaCount(), 0);
    leavePointer();
    clickItem(library, 1);
    ASSERT_EQ(list("media2dView")->count(), 1);
    EXPECT_EQ(list("media2dView")->item(0)->icon().availableSizes().value(0).width(), 16);
}

TEST_F(MediaViewWindowTest, RemovalEmitsAndClearsTheCurrentMedium)
{
    MediaView* view = openPanel();
    view->addMediaFiles({ picture("a.png"), model("m.3ds") });
    QToolButton* remove = view->findChild<QToolButton*>("removeButton");
    leavePointer();
    // The tab in front decides which list the remove button acts on.
    tabs()->setCurrentIndex(0);
    clickItem(list("media2dView"), 0);
    EXPECT_EQ(doc_get_tool(core(), nullptr), kPictureTool);
    ASSERT_TRUE(remove->isEnabled());
    const QString name = list("media2dView")->item(0)->data(Qt::UserRole).toString();
    QSignalSpy removed(view, &MediaView::media2dRemoved);
    QTest::mouseClick(remove, Qt::LeftButton);
    // Asserted, not just expected, because the next line reads the first recorded signal.
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), name);
    EXPECT_EQ(mediaCount(1), 0);
    EXPECT_EQ(list("media2dView")->count(), 0);
    // Removing the medium in use also gives up its tool, which is why the pointer has to be left
    // again before the model is chosen.
    EXPECT_TRUE(doc_is_pointer_tool(core()));
    EXPECT_FALSE(remove->isEnabled());

    // "-" on the model tab removes the chosen model.
    leavePointer();
    tabs()->setCurrentIndex(1);
    clickItem(list("media3dView"), 0);
    EXPECT_EQ(doc_get_tool(core(), nullptr), kModelTool);
    ASSERT_TRUE(remove->isEnabled());
    QTest::keyClick(view, Qt::Key_Minus);
    EXPECT_EQ(mediaCount(2), 0);
    // Still the one signal from the picture: removing a model does not emit media2dRemoved.
    EXPECT_EQ(removed.size(), 1);
}

TEST_F(MediaViewWindowTest, LibrariesShowInTheCreatorProfileOnly)
{
    openPanel();
    EXPECT_TRUE(list("media2dLibraryView")->isVisible());
    EXPECT_EQ(list("media3dLibraryView")->count(), 1);
    m_window->document()->setProfile(1);
    EXPECT_FALSE(list("media2dLibraryView")->isVisible());
    // isVisible is also false for a list on a tab at the back, so the list's own hidden flag is
    // read instead.
    EXPECT_TRUE(list("media3dLibraryView")->isHidden());
}

TEST_F(MediaViewWindowTest, MediumDraggedOntoTheViewIsPlaced)
{
    openPanel();
    leavePointer();
    clickItem(list("media2dLibraryView"), 0);
    ASSERT_EQ(doc_get_tool(core(), nullptr), kPictureTool);
    // Counted after the click, so objects made by choosing the medium are not taken for the
    // drop's.
    const int before = figure()->objects->count;
    std::unique_ptr<QMimeData> data(mediaDragData());
    EXPECT_TRUE(data->hasFormat(QStringLiteral("VKD_Internal_MimeData_DragMedia")));
    QWidget* target = m_window->view();
    const QPoint at = widgetPixel({ 0, 0 });
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_GT(figure()->objects->count, before);
}

TEST_F(MediaViewWindowTest, LibraryFileThatDoesNotImportPlacesNothing)
{
    // The name sorts ahead of flower.png, which puts the broken file at row 0 and brings the
    // library to 2 + 1 = 3 items.
    openPanel({ { QStringLiteral("a_broken.png"), QByteArray("not a picture") } });
    QListWidget* library = list("media2dLibraryView");
    ASSERT_EQ(library->count(), 3);
    const int before = figure()->objects->count;
    // The broken file has no picture to click on: its item is chosen alone.
    Q_EMIT library->itemClicked(library->item(0));
    // leavePointer is not called here, so the pointer is the tool throughout and must remain so
    // after the failed import.
    EXPECT_TRUE(doc_is_pointer_tool(core()));
    EXPECT_EQ(figure()->objects->count, before);
    EXPECT_EQ(mediaCount(), 0);
    // An item gets its 32-character name through a successful import; here it stays empty.
    EXPECT_TRUE(library->item(0)->data(Qt::UserRole).toString().isEmpty());
}

} // namespace
