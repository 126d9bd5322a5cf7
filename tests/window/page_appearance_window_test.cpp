// The page appearance dialog over the window's real document: what it
// shows, what OK, Cancel, Escape and Restore Defaults do to the pages and
// the media, and the image chooser's outcomes.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

#include "main_window_fixture.h"
#include "window_wait.h"
#include "document/page_lists.h"
#include "ui/panels/page_appearance_dialog.h"
#include "ui/window/prompter.h"

namespace {

// Drives the dialog mostly through its own buttons and boxes, then checks the outcome in the
// document, its image list or a grabbed frame. openThreePages comes first in every test and
// openDialog next, since button and chooseSheetImage dereference the dialog pointer. That pointer
// is guarded: it turns null when the dialog is destroyed, which is what closed waits for, and a
// test may then open another dialog on the same window. Appearances are read for the current page,
// so a test goes to a page before checking it.
class PageAppearanceWindowTest : public MainWindowFixture {
protected:
    // A window of three pages, each with a red sheet and a blue background.
    void openThreePages()
    {
        openWindow();
        Document* document = m_window->document();
        // The loop only adds pages, so it counts on the window opening with three or fewer; from
        // one page it inserts two.
        while (doc_page_count(core()) < 3)
            document->insertPage();
        // Only the colour departs from the defaults, so a colour check is enough to tell a
        // restored side from a kept one.
        PageAppearanceData sheet = Document::defaultPageForeground();
        sheet.colour = Qt::red;
        PageAppearanceData back = Document::defaultPageBackground();
        back.colour = Qt::blue;
        // A failed ASSERT leaves this helper alone: the calling test would run on, with gotoPage
        // skipped.
        ASSERT_TRUE(document->setPageAppearance(sheet, back, true));
        document->gotoPage(1);
    }
    PageAppearanceDialog* openDialog()
    {
        m_dialog = new PageAppearanceDialog(m_window->document(), m_window.get());
        m_dialog->show();
        // EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a value.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dialog));
        return m_dialog;
    }
    QAbstractButton* button(QDialogButtonBox::StandardButton which) const
    {
        return m_dialog->findChild<QDialogButtonBox*>("buttonBox")->button(which);
    }
    QString picture(const QString& name)
    {
        // QImage leaves its new pixels uninitialised, hence the fill before saving.
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::green);
        const QString file = path(name);
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    // The "..." of the foreground answered with file (empty: cancelled).
    void chooseSheetImage(const QString& file)
    {
        // The answer is set before the click, which asks for the file. The lambda keeps its own
        // copy of the path because it stays in the prompter after this call returns.
        prompter().openFile = [file](QWidget*, const QString&, const QString&, const QString&) { return file; };
        QTest::mouseClick(m_dialog->findChild<QToolButton*>("fgImageSelectButton"), Qt::LeftButton);
    }
    // Polled, since the dialog may be destroyed only once pending events are handled.
    bool closed() { return waitUntil([this] { return m_dialog.isNull(); }); }

    QPointer<PageAppearanceDialog> m_dialog;
};

TEST_F(PageAppearanceWindowTest, RestoreDefaultsChangesNoPageUntilOkAndOkReachesEveryPage)
{
    openThreePages();
    Document* document = m_window->document();
    openDialog();
    EXPECT_EQ(m_dialog->foreground().colour, QColor(Qt::red));
    button(QDialogButtonBox::RestoreDefaults)->click();
    EXPECT_TRUE(m_dialog->isVisible());
    // QColor compares 16-bit channels. 0.98 is stored as 64224, while an 8-bit 250 becomes 64250,
    // so the expected colours are built with fromRgbF too.
    EXPECT_EQ(m_dialog->foreground().colour, QColor::fromRgbF(1, 1, 1, 1));
    EXPECT_EQ(m_dialog->background().colour, QColor::fromRgbF(0.98, 0.98, 0.98, 1));
    EXPECT_TRUE(m_dialog->foreground().image.isEmpty());
    EXPECT_FALSE(m_dialog->background().tiled);
    EXPECT_EQ(m_dialog->findChild<QComboBox*>("bgPosition")->currentIndex(), 0);
    // The dialog already shows white while the page is still red: the edits stay in the dialog
    // until OK.
    EXPECT_EQ(document->pageForeground().colour, QColor(Qt::red));

    m_dialog->findChild<QCheckBox*>("applyAllCheckBox")->setChecked(true);
    // Fetched while the dialog lives; after OK there is no button left to ask.
    QPointer<QMenu> menu = m_dialog->findChild<QToolButton*>("fgColorButton")->menu();
    ASSERT_FALSE(menu.isNull());
    button(QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(closed());
    // The colour menus went with the dialog.
    EXPECT_TRUE(menu.isNull());
    // Page 1 was current at OK, so pages 3 and 2 are the ones that prove the check box reached the
    // others.
    for (int page = 3; page >= 1; --page) {
        document->gotoPage(page);
        EXPECT_EQ(document->pageForeground().colour, QColor::fromRgbF(1, 1, 1, 1)) << page;
        EXPECT_EQ(document->pageBackground().colour, QColor::fromRgbF(0.98, 0.98, 0.98, 1)) << page;
    }
}

// The sheet's colour as the view draws it at its centre.
QRgb sheetPixel(MainWindow* window)
{
    GraphicView* view = window->view();
    // updateGL paints at once, so the grab holds the document's present state and not an earlier
    // frame.
    view->updateGL();
    const QImage frame = view->grabFrameBuffer();
    return frame.pixel(frame.width() / 2, frame.height() / 2);
}

TEST_F(PageAppearanceWindowTest, TheNextFrameShowsTheNewSheetOnEveryPage)
{
    openThreePages();
    Document* document = m_window->document();
    document->gotoPage(3);
    // The view's first frames come when the display is ready.
    EXPECT_TRUE(waitUntil([this] { return sheetPixel(m_window.get()) == qRgb(255, 0, 0); }));
    openDialog();
    // The slot is called directly, which leaves the colour menu out of this test.
    m_dialog->onFgColorChanged(QColor(0, 255, 0));
    EXPECT_EQ(m_dialog->foreground().colour, QColor(0, 255, 0));
    m_dialog->findChild<QCheckBox*>("applyAllCheckBox")->setChecked(true);
    button(QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(closed());
    // Read without waiting, unlike the red frame above: the first frame after OK must already be
    // green.
    EXPECT_EQ(sheetPixel(m_window.get()), qRgb(0, 255, 0));
    document->gotoPage(1);
    EXPECT_EQ(sheetPixel(m_window.get()), qRgb(0, 255, 0));
}

TEST_F(PageAppearanceWindowTest, OkWithoutApplyAllWritesTheCurrentPageOnly)
{
    openThreePages();
    Document* document = m_window->document();
    document->gotoPage(2);
    openDialog();
    // Index 1 is the tiled position.
    m_dialog->findChild<QComboBox*>("fgPosition")->setCurrentIndex(1);
    EXPECT_TRUE(m_dialog->foreground().tiled);
    button(QDialogButtonBox::Ok)->click();
    ASSERT_TRUE(closed());
    EXPECT_TRUE(document->pageForeground().tiled);
    // Page 2 took the change; page 1 must still have the untiled sheet from openThreePages.
    document->gotoPage(1);
    EXPECT_FALSE(document->pageForeground().tiled);
}

TEST_F(PageAppearanceWindowTest, CancelPurgesAnUnusedImageAndEscapeDoesNot)
{
    openThreePages();
    Document* document = m_window->document();
    // The order matters. Cancel goes first and leaves no image behind, so the second round also
    // finds exactly one after choosing. With Escape first, its image would remain and the Cancel
    // round would count two.
    for (const bool escape : { false, true }) {
        SCOPED_TRACE(escape ? "escape" : "cancel");
        openDialog();
        chooseSheetImage(picture(escape ? "e.png" : "c.png"));
        ASSERT_EQ(document->appearanceImageNames().size(), 1);
        EXPECT_EQ(m_dialog->foreground().image, document->appearanceImageNames().value(0));
        QComboBox* images = m_dialog->findChild<QComboBox*>("fgImageComboBox");
        // Two items: the one for no image at index 0, and the new picture, already selected, at
        // index 1.
        EXPECT_EQ(images->count(), 2);
        EXPECT_EQ(images->currentIndex(), 1);
        if (escape)
            QTest::keyClick(m_dialog, Qt::Key_Escape);
        else
            button(QDialogButtonBox::Cancel)->click();
        ASSERT_TRUE(closed());
        EXPECT_EQ(document->appearanceImageNames().size(), escape ? 1 : 0);
        EXPECT_TRUE(document->pageForeground().image.isEmpty());
    }
}

TEST_F(PageAppearanceWindowTest, ImageChooserOutcomes)
{
    openThreePages();
    Document* document = m_window->document();
    openDialog();
    // One pointer serves the whole test: remaking the list replaces the items, not the box.
    QComboBox* images = m_dialog->findChild<QComboBox*>("fgImageComboBox");
    // Cancelled: the image stays, the lists are made again.
    chooseSheetImage(QString());
    EXPECT_TRUE(m_dialog->foreground().image.isEmpty());
    EXPECT_EQ(images->count(), 1);
    // Not a picture: nothing changes.
    chooseSheetImage(write("fake.png", "no picture here"));
    // Both places are checked, as a rejected file must neither reach the dialog's data nor leave a
    // name in the document.
    EXPECT_TRUE(m_dialog->foreground().image.isEmpty());
    EXPECT_TRUE(document->appearanceImageNames().isEmpty());
    // A picture, then item 0 clears the side's image again.
    chooseSheetImage(picture("p.png"));
    EXPECT_FALSE(m_dialog->foreground().image.isEmpty());
    EXPECT_EQ(images->itemText(1), QStringLiteral("p.png"));
    images->setCurrentIndex(0);
    EXPECT_TRUE(m_dialog->foreground().image.isEmpty());
    m_dialog->close();
    ASSERT_TRUE(closed());
}

} // namespace
