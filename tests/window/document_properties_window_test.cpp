// The document properties dialog on a real window's document: the
// descriptive fields with their hints, a one-line title, the score shown
// and its maximum stored, and the score pick through the score tool.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include "main_window_fixture.h"
#include "ui/window/window_shell.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_tools.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_kinds.h"
#include "ui/panels/document_properties.h"
#include "ui/panels/document_settings.h"
#include "ui/panels/line_edit_with_placeholder_text.h"

namespace {

// Opens DocumentProperties on the fixture's window, works its widgets by object name and checks
// what OK stores in the document. A new dialog is opened wherever stored values have to be shown
// again. The score pick is a round trip: the score button hides the dialog and selects a tool, and
// selecting another tool brings the same dialog back. scoreSource() stands in for the pick by
// marking a number in the figure directly.
class DocumentPropertiesTest : public MainWindowFixture {
protected:
    DocumentProperties* openProperties()
    {
        // The window is opened only if the test has not done so, which lets a test prepare the
        // document first.
        if (!m_window)
            openWindow();
        // The main window is the parent, so it releases the dialog if nothing else has done so
        // before.
        auto* dialog = new DocumentProperties(m_window->document(), m_window.get());
        dialog->show();
        return dialog;
    }
    // Looks a widget up by type and object name; a missing one fails with its name in the message.
    template <typename T> static T* child(QWidget* dialog, const char* name)
    {
        T* w = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // A number of the page marked as the score, as the score tool leaves it.
    FigObject* scoreSource(double value)
    {
        FigObject* number = obj_create_freenumber(core()->figure->objects, value);
        EXPECT_NE(number, nullptr);
        // The state bit alone makes the number the score; no tool is involved.
        number->state |= STATE_SCORE;
        return number;
    }
    static void pressOk(QWidget* dialog)
    {
        QTest::mouseClick(child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok), Qt::LeftButton);
    }
};

} // namespace

TEST_F(DocumentPropertiesTest, AMaximumOfTenIsStoredAsMinusOneAndShownAsTen)
{
    DocumentProperties* dialog = openProperties();
    // The first dialog serves to open the window. The maximum is set behind it, and the second
    // dialog then shows the 7.
    doc_set_score(core(), 7);
    dialog->close();
    dialog = openProperties();
    auto* max = child<QLineEdit>(dialog, "scoreMaxEdit");
    EXPECT_EQ(max->text(), "7");
    max->setText("10");
    pressOk(dialog);
    // Ten is the special case: it is stored as -1 and read back as "10", while 25 below is stored
    // as it is.
    EXPECT_EQ(doc_get_score(core()), -1);
    dialog = openProperties();
    EXPECT_EQ(child<QLineEdit>(dialog, "scoreMaxEdit")->text(), "10");
    child<QLineEdit>(dialog, "scoreMaxEdit")->setText("25");
    pressOk(dialog);
    EXPECT_EQ(doc_get_score(core()), 25);
}

TEST_F(DocumentPropertiesTest, APastedTitleBecomesOneLineAndReachesTheWindowTitle)
{
    DocumentProperties* dialog = openProperties();
    auto* title = child<QLineEdit>(dialog, "titleEdit");
    title->setText(QStringLiteral("First\nsecond\r\nthird"));
    // Each line break character becomes one space, so "\n" gives one and "\r\n" gives two.
    EXPECT_EQ(title->text(), "First second  third");
    title->setText(QStringLiteral("My lesson"));
    pressOk(dialog);
    EXPECT_EQ(m_window->document()->properties().title, "My lesson");
    // Lets the window title follow the document before it is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_window->windowTitle().contains("My lesson")) << m_window->windowTitle().toStdString();
}

TEST_F(DocumentPropertiesTest, EmptyFieldsShowTheirHintsStoreEmptyTextsAndClearTheGenerationFlags)
{
    openWindow();
    DocumentPropertiesData data = m_window->document()->properties();
    data.rubric.clear();
    data.type.clear();
    data.keywords.clear();
    // The flags are set together with a list, so that the test can see the flags cleared while the
    // list "a|b" survives.
    data.rubricGeneration = true;
    data.typeGeneration = true;
    data.rubricList = "a|b";
    m_window->document()->setProperties(data);
    DocumentProperties* dialog = openProperties();
    auto* rubric = child<LineEditWithPlaceholderText>(dialog, "rubricEdit");
    // The base class text is what the field displays, here the hint. The derived text() leaves the
    // hint out, which keeps it from being stored as a rubric.
    EXPECT_EQ(rubric->QLineEdit::text(), "Examples: Geometry, Fractions");
    EXPECT_TRUE(rubric->text().isEmpty());
    pressOk(dialog);
    const DocumentPropertiesData stored = m_window->document()->properties();
    EXPECT_TRUE(stored.rubric.isEmpty());
    EXPECT_TRUE(stored.type.isEmpty());
    EXPECT_TRUE(stored.keywords.isEmpty());
    EXPECT_FALSE(stored.rubricGeneration);
    EXPECT_FALSE(stored.typeGeneration);
    EXPECT_EQ(stored.rubricList, "a|b");
}

TEST_F(DocumentPropertiesTest, WithoutAScoreSourceTheScoreShowsDashes)
{
    DocumentProperties* dialog = openProperties();
    EXPECT_EQ(child<QLabel>(dialog, "scoreValue")->text(), "--.--");
    EXPECT_FALSE(dialog->windowFlags() & Qt::WindowContextHelpButtonHint);
    dialog->close();
}

TEST_F(DocumentPropertiesTest, TheTranslatorProfileDisablesOnlyTheScoreControls)
{
    openWindow();
    // Set before the dialog is opened, so the controls are built under this profile.
    doc_set_profile(core(), DOC_PROFILE_TRANSLATOR);
    DocumentProperties* dialog = openProperties();
    for (const char* name : { "scoreButton", "scoreValue", "scoreMaxEdit" })
        EXPECT_FALSE(child<QWidget>(dialog, name)->isEnabled()) << name;
    for (const char* name : { "titleEdit", "descriptionEdit", "rubricEdit", "typeEdit", "keywordsEdit" })
        EXPECT_TRUE(child<QWidget>(dialog, name)->isEnabled()) << name;
    dialog->close();
}

// The dialog must survive the pick, so it is watched through a QPointer, and the spy tells hiding
// apart from accepting.
TEST_F(DocumentPropertiesTest, TheScorePickHidesTheDialogAndAnotherToolBringsItBack)
{
    QPointer<DocumentProperties> dialog = openProperties();
    QSignalSpy accepted(dialog.data(), &QDialog::accepted);
    QTest::mouseClick(child<QPushButton>(dialog, "scoreButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(doc_get_tool(core(), nullptr), 26);
    // Selecting another tool ends the pick. The dialog has to come back modal and still able to
    // accept.
    m_window->document()->selectTool(QString(), true);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    pressOk(dialog);
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(DocumentPropertiesTest, TheScoreShowsWithTwoDecimalsOrAsUndefined)
{
    openWindow();
    FigObject* number = scoreSource(7.5);
    DocumentProperties* dialog = openProperties();
    EXPECT_EQ(child<QLabel>(dialog, "scoreValue")->text(), "7.50");
    dialog->close();
    // The value is made undefined in place, without a recompute, and a new dialog is opened to
    // read it.
    obj_number_value(number)->status = NUMBER_UNDEFINED;
    dialog = openProperties();
    EXPECT_EQ(child<QLabel>(dialog, "scoreValue")->text(), WindowShell::text("number_value_indeterminate"));
    dialog->close();
}

TEST_F(DocumentPropertiesTest, WithAScoreSourceAnEmptyMaximumKeepsTheDialogOpenAndStoresNothing)
{
    openWindow();
    scoreSource(3);
    doc_set_score(core(), 20);
    DocumentProperties* dialog = openProperties();
    // hasFocus() is true only in the active window, so the dialog must be active before the focus
    // is checked.
    QApplication::setActiveWindow(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    child<QLineEdit>(dialog, "titleEdit")->setText("Not stored");
    child<QLineEdit>(dialog, "scoreMaxEdit")->clear();
    QSignalSpy accepted(dialog, &QDialog::accepted);
    pressOk(dialog);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(child<QLineEdit>(dialog, "scoreMaxEdit")->hasFocus());
    EXPECT_EQ(accepted.count(), 0);
    // The title was valid, yet it is not stored either: the maximum has to be checked before
    // anything is written.
    EXPECT_NE(m_window->document()->properties().title, "Not stored");
    EXPECT_EQ(doc_get_score(core()), 20);
    dialog->close();
}

TEST_F(DocumentPropertiesTest, AfterTheScorePickTheDialogShowsTheNewScore)
{
    QPointer<DocumentProperties> dialog = openProperties();
    EXPECT_EQ(child<QLabel>(dialog, "scoreValue")->text(), "--.--");
    QTest::mouseClick(child<QPushButton>(dialog, "scoreButton"), Qt::LeftButton);
    // The number is marked while the dialog is hidden, so "4.25" shows that the same dialog reads
    // the score again on its return.
    scoreSource(4.25);
    m_window->document()->selectTool(QString(), true);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_EQ(child<QLabel>(dialog, "scoreValue")->text(), "4.25");
    dialog->close();
}

TEST_F(DocumentPropertiesTest, TheExportPathStillRunsWhenOkFollowsAScorePick)
{
    openWindow();
    int exports = 0;
    // Queued before the blocking call below, so it fires inside the dialog's modal loop and
    // presses the score button there.
    QTimer::singleShot(0, [this] {
        auto* active = qobject_cast<DocumentProperties*>(QApplication::activeModalWidget());
        ASSERT_NE(active, nullptr);
        QTest::mouseClick(child<QPushButton>(active, "scoreButton"), Qt::LeftButton);
    });
    documentPropertiesRun(m_window->document(), m_window.get(), [&exports] { ++exports; });
    EXPECT_EQ(exports, 0) << "the pick ends the modal run without accepting";
    // The dialog outlives the modal run, hidden but still a child of the window.
    QPointer<DocumentProperties> dialog = m_window->findChild<DocumentProperties*>();
    ASSERT_FALSE(dialog.isNull());
    EXPECT_FALSE(dialog->isVisible());
    scoreSource(2);
    m_window->document()->selectTool(QString(), true);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(child<QLabel>(dialog, "scoreValue")->text(), "2.00");
    // This OK comes after the modal run has ended, and the callback handed to that run must still
    // be called, once.
    pressOk(dialog);
    EXPECT_EQ(exports, 1);
    // Deferred deletions are sent by hand, because the test does not return to an event loop that
    // would carry them out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "a finished dialog is released";
}

TEST_F(DocumentPropertiesTest, AMissingKeyGivesAnEmptyText)
{
    openWindow();
    EXPECT_TRUE(dialogText("no_such_key_in_any_string_file").isEmpty());
    // A known key shows that the texts are loaded, so the empty result above comes from the
    // missing key.
    EXPECT_EQ(dialogText("docproperties_dialog"), "Document properties");
}
