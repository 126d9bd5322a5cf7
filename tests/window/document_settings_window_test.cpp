// The document settings dialog on a real window's document: only what the
// user changed is written, a bad page size blocks OK and writes nothing, and
// the translator profile leaves only the level and the regional options.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>

#include "main_window_fixture.h"
#include "document/vkd_doc.h"
#include "ui/panels/document_settings.h"

namespace {

// Each test drives the dialog as a user would, then reads the outcome from the core's getters, the
// document's signals and the dialog itself. The window comes first, then what the test stores in
// the core, then the dialog, whose fields are checked against what the core held at that moment.
// Widgets are found by object name, so those names are part of what is tested.
class DocumentSettingsTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        // The default locale belongs to the whole process. One test sets German, so C is put back
        // here, where it happens even after a failed ASSERT; otherwise later dialogs could show
        // "20,5".
        QLocale::setDefault(QLocale::c());
        MainWindowFixture::TearDown();
    }
    DocumentSettings* openSettings()
    {
        openWindow();
        return showSettings();
    }
    DocumentSettings* showSettings()
    {
        auto* dialog = new DocumentSettings(m_window->document(), m_window.get());
        dialog->show();
        // Focus checks and typed keys need an active window, so the dialog is not returned before
        // it has become one.
        QApplication::setActiveWindow(dialog);
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        return dialog;
    }
    template <typename T> static T* child(QWidget* dialog, const char* name)
    {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        // ASSERT needs a function returning void, so EXPECT is used and the name in the message
        // tells which lookup failed.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void pressOk(QWidget* dialog)
    {
        // A click passes through the button's own handling, so a disabled OK would ignore it;
        // calling accept() would not show that.
        QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
    static void setField(QWidget* dialog, const char* name, const QString& text)
    {
        auto* edit = child<QLineEdit>(dialog, name);
        edit->setFocus();
        // With everything selected, the first typed key replaces the old text instead of adding to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    std::pair<double, double> pageSize() const
    {
        double w = 0, h = 0;
        doc_get_page_size(core(), &w, &h);
        return { w, h };
    }
};

} // namespace

TEST_F(DocumentSettingsTest, OkWithoutChangesRunsNoSetterAndLeavesTheDocumentUnmodified)
{
    openWindow();
    Document* doc = m_window->document();
    doc_set_page_size(core(), 20.5, 15.25);
    doc_set_level(core(), 1);
    // Comes after both setters, which would otherwise leave their own modified state for the last
    // checks to find.
    doc_mark_saved(core());
    ASSERT_FALSE(doc->isModified());
    QPointer<DocumentSettings> dialog = showSettings();
    // Levels count from 0 and buttons from 1: level 1 is levelRadioButton2.
    EXPECT_TRUE(child<QRadioButton>(dialog, "levelRadioButton2")->isChecked());
    EXPECT_EQ(child<QLineEdit>(dialog, "widthEdit")->text(), "20.5");
    EXPECT_EQ(child<QLineEdit>(dialog, "heightEdit")->text(), "15.25");
    // The spies start after the dialog is shown, so they count what OK emits and nothing from
    // opening.
    QSignalSpy cache(doc, &Document::emptyTextCache);
    QSignalSpy toolbar(doc, &Document::toolbarChanged);
    pressOk(dialog);
    // Deferred deletes wait for an event loop that the test body does not run, so they are
    // delivered by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "the dialog deletes itself when closed";
    EXPECT_FALSE(doc->isModified());
    EXPECT_EQ(cache.count(), 0);
    EXPECT_EQ(toolbar.count(), 0);
}

TEST_F(DocumentSettingsTest, BadSizesBlockOkWithTheFieldSelectedAndWriteNothing)
{
    openWindow();
    // Three decimals, zero, two well-formed numbers out of range, and no number at all.
    for (const char* bad : { "12.345", "0", "0.5", "51", "" }) {
        SCOPED_TRACE(bad);
        QPointer<DocumentSettings> dialog = showSettings();
        const auto before = pageSize();
        const int32_t tooltips = doc_get_tooltips_enabled(core());
        // A second pending change, to show that a bad size holds back the other settings too.
        child<QCheckBox>(dialog, "tooltipsCheckBox")->toggle();
        // The width is valid, so focus landing on the height shows that the check got past it, and
        // the unchanged page size that it was not written on the way.
        child<QLineEdit>(dialog, "widthEdit")->setText("30");
        child<QLineEdit>(dialog, "heightEdit")->setText(QString::fromLatin1(bad));
        pressOk(dialog);
        QCoreApplication::processEvents();
        ASSERT_FALSE(dialog.isNull());
        EXPECT_TRUE(dialog->isVisible());
        auto* height = child<QLineEdit>(dialog, "heightEdit");
        EXPECT_TRUE(height->hasFocus());
        // For the empty case both sides are empty strings, so only the focus check says anything
        // there.
        EXPECT_EQ(height->selectedText(), height->text());
        EXPECT_EQ(pageSize(), before);
        EXPECT_EQ(doc_get_tooltips_enabled(core()), tooltips);
        dialog->close();
    }
}

TEST_F(DocumentSettingsTest, AStoredSizeWithThreeDecimalsShowsAsItIsAndBlocksOk)
{
    openWindow();
    // 20.125 is exact in binary, so the three decimals come from the stored value and not from
    // rounding.
    doc_set_page_size(core(), 20.125, 15);
    QPointer<DocumentSettings> dialog = showSettings();
    EXPECT_EQ(child<QLineEdit>(dialog, "widthEdit")->text(), "20.125");
    pressOk(dialog);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(child<QLineEdit>(dialog, "widthEdit")->hasFocus());
    dialog->close();
}

TEST_F(DocumentSettingsTest, ADecimalCommaLocaleShowsAndAcceptsSizesWithAComma)
{
    openWindow();
    // Set before the dialog is built, so that both showing and reading the sizes use the comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    doc_set_page_size(core(), 20.5, 15);
    DocumentSettings* dialog = showSettings();
    EXPECT_EQ(child<QLineEdit>(dialog, "widthEdit")->text(), "20,5");
    setField(dialog, "heightEdit", "12,75");
    pressOk(dialog);
    // The width was not typed: its "20,5" still has to leave 20.5 in the core.
    EXPECT_EQ(pageSize(), std::make_pair(20.5, 12.75));
}

TEST_F(DocumentSettingsTest, ATypedPageSizeResizesThePageWithoutAnUndoStep)
{
    DocumentSettings* dialog = openSettings();
    const int undoBefore = doc_can_undo(core());
    const QSize shownBefore = m_window->view()->pageSizePixels();
    setField(dialog, "widthEdit", "12");
    setField(dialog, "heightEdit", "9.5");
    pressOk(dialog);
    EXPECT_EQ(pageSize(), std::make_pair(12.0, 9.5));
    QCoreApplication::processEvents();
    const QSize shown = m_window->view()->pageSizePixels();
    EXPECT_NE(shown, shownBefore);
    // The ratio is about 1.263; the tolerance absorbs rounding to whole pixels. A page 400 pixels
    // wide would be 317 high, giving 1.262.
    EXPECT_NEAR(double(shown.width()) / shown.height(), 12.0 / 9.5, 0.02) << "the view shows the new page";
    EXPECT_EQ(doc_can_undo(core()), undoBefore);
    EXPECT_TRUE(m_window->document()->isModified());
}

TEST_F(DocumentSettingsTest, TheTranslatorProfileLeavesOnlyTheLevelAndRegionalBoxes)
{
    openWindow();
    doc_set_profile(core(), DOC_PROFILE_TRANSLATOR);
    auto* dialog = new DocumentSettings(m_window->document(), m_window.get());
    dialog->show();
    // Looked up as plain QWidget, because the names cover line edits, check boxes and radio
    // buttons and only the enabled state matters.
    for (const char* name : { "widthEdit", "heightEdit", "tooltipsCheckBox", "bevelCheckBox", "undoRedoCheckBox",
             "pagesBrowserCheckBox", "autosaveCheckBox", "turnpageCheckBox" })
        EXPECT_FALSE(child<QWidget>(dialog, name)->isEnabled()) << name;
    for (const char* name : { "levelRadioButton1", "levelRadioButton2", "rtlCheckBox", "arrowsCheckBox" })
        EXPECT_TRUE(child<QWidget>(dialog, name)->isEnabled()) << name;
    dialog->close();
}

TEST_F(DocumentSettingsTest, ChangedFlagsAreWrittenAndRegionalOnesEmptyTheTextCache)
{
    DocumentSettings* dialog = openSettings();
    QSignalSpy cache(m_window->document(), &Document::emptyTextCache);
    const int32_t rtl = doc_get_rtl_orientation(core());
    const int32_t arrows = doc_get_arrows_on_lines(core());
    const int32_t autosave = doc_get_autosave_enabled(core());
    child<QCheckBox>(dialog, "rtlCheckBox")->toggle();
    child<QCheckBox>(dialog, "arrowsCheckBox")->toggle();
    child<QCheckBox>(dialog, "autosaveCheckBox")->toggle();
    pressOk(dialog);
    EXPECT_EQ(doc_get_rtl_orientation(core()), rtl ? 0 : 1);
    EXPECT_EQ(doc_get_arrows_on_lines(core()), arrows ? 0 : 1);
    EXPECT_EQ(doc_get_autosave_enabled(core()), autosave ? 0 : 1);
    // Three boxes changed but two signals: one each for rtl and arrows, none for autosave.
    EXPECT_EQ(cache.count(), 2);
}

TEST_F(DocumentSettingsTest, ALevelOtherThanZeroOrOneOpensWithNoButtonAndPassesMinusOne)
{
    openWindow();
    doc_set_level(core(), 3);
    auto* dialog = new DocumentSettings(m_window->document(), m_window.get());
    dialog->show();
    EXPECT_FALSE(child<QRadioButton>(dialog, "levelRadioButton1")->isChecked());
    EXPECT_FALSE(child<QRadioButton>(dialog, "levelRadioButton2")->isChecked());
    QSignalSpy toolbar(m_window->document(), &Document::toolbarChanged);
    pressOk(dialog);
    EXPECT_EQ(doc_get_level(core()), 3) << "a negative level leaves the stored one";
    // The level is still 3, yet the signal shows that the setter ran: no checked button gives -1,
    // which differs from 3. In the first test the button matches the stored level and the count
    // stays 0.
    EXPECT_EQ(toolbar.count(), 1);
}

TEST_F(DocumentSettingsTest, AModalRunTakesItsTitleFromTheStringFileAndHasNoHelpButton)
{
    openWindow();
    auto* dialog = new DocumentSettings(m_window->document(), m_window.get());
    EXPECT_EQ(dialog->windowTitle(), "Document settings");
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
    bool answered = false;
    // Queued before exec(), which blocks; the timer then fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&answered] {
        auto* active = qobject_cast<DocumentSettings*>(QApplication::activeModalWidget());
        ASSERT_NE(active, nullptr);
        setField(active, "widthEdit", "10");
        pressOk(active);
        answered = true;
    });
    EXPECT_EQ(dialog->exec(), QDialog::Accepted);
    EXPECT_TRUE(answered);
    EXPECT_EQ(pageSize().first, 10.0);
}
