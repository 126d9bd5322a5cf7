// Files dragged onto a real main window, through the drag-enter and drop
// events the window system sends: which drags the window takes, and what
// the drop opens, imports or hands to the media panel.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "../app/app_fixture.h"
#include "ui/window/main_window.h"
#include "ui/window/main_window_drops.h"

namespace {

class FileDropTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        setDropDocumentOpenerForTesting([this](const QString& path) {
            m_opened << QFileInfo(path).fileName();
            return true;
        });
        droppedMediaRequests().clear();
    }

    void TearDown() override
    {
        setDropDocumentOpenerForTesting({});
        droppedMediaRequests().clear();
        m_windows.clear();
        AppFixture::TearDown();
    }

    MainWindow* openWindow(int options = 0)
    {
        m_windows.push_back(std::make_unique<MainWindow>(options));
        MainWindow* window = m_windows.back().get();
        window->resize(900, 700);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        return window;
    }

    // A file of that name in the test's folder (a folder when the name ends
    // with "/"); its URL.
    QUrl file(const QString& name, bool create = true)
    {
        const QString path = m_dir.filePath(name);
        if (create && name.endsWith('/')) {
            QDir().mkpath(path);
        } else if (create && QStringList({ "png", "gif", "jpg" }).contains(QFileInfo(name).suffix().toLower())) {
            // Pictures are real ones: the media panel imports what it is given.
            QImage picture(4, 4, QImage::Format_ARGB32);
            picture.fill(Qt::red);
            EXPECT_TRUE(picture.save(path, "PNG")); // read by its content whatever its name
        } else if (create) {
            QFile f(path);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        return QUrl::fromLocalFile(path);
    }

    // Sends a drag enter with the URLs; when taken, the drop too. Whether
    // the window took the drag.
    static bool drag(MainWindow* window, const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at(window->width() / 2, window->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        enter.setAccepted(false);
        QApplication::sendEvent(window, &enter);
        if (!enter.isAccepted())
            return false;
        EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
        EXPECT_TRUE(drop.isAccepted());
        return true;
    }

    QTemporaryDir m_dir;
    QStringList m_opened;
    std::vector<std::unique_ptr<MainWindow>> m_windows;
};

TEST_F(FileDropTest, DragsAreTakenOnlyForFilesTheWindowCanUse)
{
    start({});
    MainWindow* window = openWindow();
    struct Case {
        const char* name;
        QList<QUrl> urls;
        bool taken;
        QStringList opened;
    };
    const std::vector<Case> cases = {
        {"a folder", {file("lesson.vkd/")}, false, {}},
        {"a missing file", {file("gone.vkd", false)}, false, {}},
        {"a figure while import is off", {file("old.fig")}, false, {}},
        {"a text file", {file("notes.txt")}, false, {}},
        {"a document in capitals", {file("LESSON.VKD")}, true, {"LESSON.VKD"}},
        {"two documents", {file("first.vkdc"), file("second.vkd")}, true, {"first.vkdc"}},
        {"a folder, then a document", {file("dir/"), file("third.vkd")}, true, {"third.vkd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_opened.clear();
        EXPECT_EQ(drag(window, c.urls), c.taken);
        EXPECT_EQ(m_opened, c.opened);
    }
    EXPECT_TRUE(droppedMediaRequests().isEmpty());
}

TEST_F(FileDropTest, ImagesJoinTheMediaAndBringTheMediaTabForward)
{
    start({});
    MainWindow* window = openWindow();
    // The side panels are still to be built: the drop builds and opens them.
    ASSERT_EQ(window->findChild<QDockWidget*>(QStringLiteral("mediaDock")), nullptr);
    const QUrl png = file("picture.PNG"), model = file("house.3ds");
    EXPECT_TRUE(drag(window, {file("notes.txt"), png, model}));
    EXPECT_EQ(droppedMediaRequests(), (QStringList{png.toLocalFile(), model.toLocalFile()}));
    QDockWidget* media = window->findChild<QDockWidget*>(QStringLiteral("mediaDock"));
    ASSERT_NE(media, nullptr);
    EXPECT_FALSE(media->isHidden());

    // Closed again, the panels open once more for the next images.
    window->toggleAttributesView();
    ASSERT_TRUE(media->isHidden());
    EXPECT_TRUE(drag(window, {file("c.gif")}));
    EXPECT_FALSE(media->isHidden());

    // A document among them opens alone: the media gathered before it go.
    droppedMediaRequests().clear();
    EXPECT_TRUE(drag(window, {file("a.png"), file("b.vkd")}));
    EXPECT_TRUE(droppedMediaRequests().isEmpty());
    EXPECT_EQ(m_opened, QStringList{"b.vkd"});
}

TEST_F(FileDropTest, WindowsRefusingDropsTakeNothing)
{
    start({});
    MainWindow* window = openWindow(0x20);
    EXPECT_FALSE(drag(window, {file("lesson.vkd")}));
    EXPECT_FALSE(drag(window, {file("picture.png")}));
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST_F(FileDropTest, ThePlayerRefusesImages)
{
    start({QStringLiteral("?mode=player")});
    MainWindow* window = openWindow();
    EXPECT_FALSE(drag(window, {file("picture.png")}));
    EXPECT_TRUE(drag(window, {file("lesson.vkd")}));
    EXPECT_TRUE(droppedMediaRequests().isEmpty());
}

TEST_F(FileDropTest, TheTranslatorRefusesImages)
{
    start({QStringLiteral("?mode=translator")});
    MainWindow* window = openWindow();
    EXPECT_FALSE(drag(window, {file("picture.png")}));
    EXPECT_TRUE(drag(window, {file("lesson.vkd")}));
    EXPECT_TRUE(droppedMediaRequests().isEmpty());
}

TEST(DropKindTest, KindsFollowTheNameAndTheSettings)
{
    EXPECT_EQ(dropKind("/a/b.VkDc", false, false), DropKind::Document);
    EXPECT_EQ(dropKind("/a/b.fig", false, true), DropKind::None);
    EXPECT_EQ(dropKind("/a/b.FIG", true, false), DropKind::Figure);
    EXPECT_EQ(dropKind("/a/b.jpeg", true, false), DropKind::None);
    EXPECT_EQ(dropKind("/a/b.jpeg", false, true), DropKind::Media);
    EXPECT_EQ(dropKind("/a/b.tiff.txt", false, true), DropKind::None);
}

}  // namespace
