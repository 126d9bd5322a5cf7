// The summary chain on a real folder of documents: the summary dialog, the
// rubric and type editors with their columns, drags between them and the
// classification written back into exactly the documents that change.
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QToolButton>

#include "main_window_fixture.h"
#include "document/vkd_doc.h"
#include "support/lesson_document.h"
#include "ui/panels/classification_editor.h"
#include "ui/panels/summary_dialog.h"
#include "ui/window/prompter.h"

namespace {

// Drives the chain of summary, rubric and type dialogs over a small folder of documents written
// afresh for the test. Control starts in collection(), which opens the window, writes the files
// and loads the summary document; the dialogs made afterwards need both. Editor state is compared
// as text through columnsOf, while stamp and propertiesOf look at the files on disk to tell what
// was written. Dialogs reached through forward, back or rubrics buttons are picked up as the
// active modal widget after the pending events have run, and are cancelled before the test ends.
class SummaryChainTest : public MainWindowFixture {
protected:
    // The drag runner is shared by all lists and keeps a pointer to the target column of the last
    // drag, so it is cleared before the fixture's own teardown and cannot reach into the next
    // test.
    void TearDown() override
    {
        ClassificationFiles::setDragRunnerForTesting({});
        MainWindowFixture::TearDown();
    }
    // The collection: repeated rubrics and types, an empty title, two
    // documents of one title, an unreadable file and the summary document.
    Document* collection(const QString& rubricList = QString())
    {
        // The window comes first because m_window is dereferenced below for its document.
        openWindow();
        writeLessonDocument(path("c/alpha.vkdc"), { "a" }, "Alpha", "Shapes", "Lesson");
        writeLessonDocument(path("c/sub/same1.vkdc"), { "b" }, "Same", "Shapes", "Exercise");
        writeLessonDocument(path("c/sub/same2.vkdc"), { "c" }, "Same", "Numbers", "Lesson");
        writeLessonDocument(path("c/untitled.vkdc"), { "d" });
        // Plain text in place of a document: the column checks expect no entry for it, neither
        // under its name nor in the unnamed column.
        write("c/broken.vkdc", "this is no document");
        writeLessonDocument(path("c/summary.vkdc"), {});
        Document* doc = m_window->document();
        EXPECT_TRUE(doc->loadFile(path("c/summary.vkdc"), 0));
        // With an empty argument the summary document keeps its own properties, so the editor has
        // to derive its columns from the files. Otherwise the properties are read, changed in one
        // field and set back as a whole, which leaves the other fields as loaded.
        if (!rubricList.isEmpty()) {
            DocumentPropertiesData p = doc->properties();
            p.rubricList = rubricList;
            doc->setProperties(p);
        }
        return doc;
    }
    // Writes each column as its name, a colon and its sorted labels, with "-" after an entry that
    // is not ticked: Shapes holding a ticked Alpha and an unticked Same reads
    // "Shapes:Alpha,Same-". An empty column ends at the colon and the unnamed one starts with it.
    // Sorting makes the row order irrelevant, while the order of the columns still counts.
    static QStringList columnsOf(ClassificationDialog* dialog)
    {
        QStringList out;
        for (ClassificationWidget* column : dialog->view()->columns()) {
            QStringList labels;
            for (int i = 0; i < column->fileList()->count(); ++i)
                labels << column->fileList()->item(i)->text()
                        + (column->fileList()->item(i)->checkState() == Qt::Checked ? "" : "-");
            labels.sort();
            out << column->name() + ":" + labels.join(",");
        }
        return out;
    }
    // Content and modification time together: a file written again with the same bytes differs in
    // its time, so equality stands for "not rewritten" as far as the file system's clock resolves.
    struct Stamp {
        QByteArray bytes;
        QDateTime modified;
        bool operator==(const Stamp& o) const { return bytes == o.bytes && modified == o.modified; }
    };
    Stamp stamp(const QString& relative)
    {
        QFile f(path(relative));
        f.open(QIODevice::ReadOnly);
        return { f.readAll(), QFileInfo(path(relative)).lastModified() };
    }
    // Loads the file into a new document without a window, so the result is what is stored on disk
    // and not what an editor or the main window holds in memory.
    static DocumentPropertiesData propertiesOf(const QString& file)
    {
        Document d(0, nullptr);
        EXPECT_TRUE(d.loadFile(file, 0));
        return d.properties();
    }
    // A drag from one column's list to another's, the way the toolkit
    // delivers it: the source's leave, then the target's enter, move and drop.
    void dragBetween(ClassificationWidget* from, int row, ClassificationWidget* to)
    {
        // Stands in for the toolkit's drag loop, which would wait for a real pointer. The list
        // that starts the drag passes itself and its data; the target is captured here, so the
        // runner fits this one drag only.
        ClassificationFiles::setDragRunnerForTesting([to](ClassificationFiles* source, QMimeData* data) {
            // The drag starts over its own list, which the toolkit makes
            // the target of the leave.
            const QPoint at(10, 10);
            QDragEnterEvent over(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(source->viewport(), &over);
            QDragLeaveEvent leave;
            QApplication::sendEvent(source->viewport(), &leave);
            QDragEnterEvent enter(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(to->fileList()->viewport(), &enter);
            QDragMoveEvent move(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(to->fileList()->viewport(), &move);
            QDropEvent drop(at, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(to->fileList()->viewport(), &drop);
        });
        ClassificationFiles* list = from->fileList();
        list->setCurrentRow(row);
        // The item's rectangle is in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the list itself.
        const QPoint item = list->visualItemRect(list->item(row)).center();
        QMouseEvent press(QEvent::MouseButtonPress, item, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &press);
        // A move names no button of its own but carries the left one as held. The offset of 3 and
        // 3 is a Manhattan length of 6 pixels, which has to be enough for the list to start its
        // drag.
        QMouseEvent moved(QEvent::MouseMove, item + QPoint(3, 3), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &moved);
        QMouseEvent release(QEvent::MouseButtonRelease, item, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &release);
    }
};

} // namespace

TEST_F(SummaryChainTest, TheRubricEditorOpensWithTheCollectionInItsColumns)
{
    Document* doc = collection();
    auto* editor = new RubricDialog(doc, m_window.get());
    // Alpha and same1 share Shapes, same2 is alone in Numbers, and the document without title or
    // rubric lands in the unnamed last column under its file name.
    EXPECT_EQ(columnsOf(editor), QStringList({ "Shapes:Alpha,Same", "Numbers:Same", ":untitled" }));
    EXPECT_EQ(editor->forwardButton()->text(), "Types >");
    EXPECT_EQ(editor->backButton()->text(), "< Summary");
    editor->close();

    // A stored list keeps its order and its unused names; a rubric it
    // lacks gets its own column.
    DocumentPropertiesData p = doc->properties();
    p.rubricList = "Numbers|Unused";
    doc->setProperties(p);
    auto* fixed = new RubricDialog(doc, m_window.get());
    // Numbers and Unused come first as stored, Shapes follows because the list lacks it, and the
    // unnamed column still closes the row.
    EXPECT_EQ(columnsOf(fixed), QStringList({ "Numbers:Same", "Unused:", "Shapes:Alpha,Same", ":untitled" }));
    fixed->close();

    auto* types = new TypeDialog(doc, m_window.get());
    // The same files grouped by type: alpha and same2 are lessons, same1 is the exercise.
    EXPECT_EQ(columnsOf(types), QStringList({ "Lesson:Alpha,Same", "Exercise:Same", ":untitled" }));
    types->close();
}

TEST_F(SummaryChainTest, DraggingMovesExactlyTheDraggedDocumentEvenUnderAnAwkwardPath)
{
    Document* doc = collection();
    // Two documents of one title in one column, and paths no URL text survives as is.
    writeLessonDocument(path("c/odd #1 %41 é/x.vkdc"), { "e" }, "Same", "Shapes");
    auto* editor = new RubricDialog(doc, m_window.get());
    // Shown and exposed first, because the drag takes its start point from the laid-out rectangle
    // of a row.
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    ClassificationWidget* shapes = editor->view()->columns().at(0);
    ClassificationWidget* unnamed = editor->view()->columns().last();
    ASSERT_EQ(shapes->files().size(), 3);
    // Two rows are labelled Same, so the row is found by its tooltip, which holds the path. The
    // "%41" there would turn into "A" if the path were decoded once too often.
    int odd = -1;
    for (int i = 0; i < shapes->fileList()->count(); ++i)
        if (shapes->fileList()->item(i)->toolTip().contains("%41"))
            odd = i;
    ASSERT_GE(odd, 0);
    dragBetween(shapes, odd, unnamed);
    // This text would be the same had the wrong Same moved, so the file lists are compared as
    // well.
    EXPECT_EQ(columnsOf(editor).first(), "Shapes:Alpha,Same");
    EXPECT_EQ(shapes->files().size(), 2);
    EXPECT_TRUE(unnamed->files().contains(QFileInfo(path("c/odd #1 %41 é/x.vkdc"))));
    EXPECT_EQ(columnsOf(editor).last(), ":Same,untitled");

    // Forward writes the move into that file alone.
    const Stamp alpha = stamp("c/alpha.vkdc");
    // The other document titled Same is the one a lookup by title would confuse with the dragged
    // one, so its stamp is taken before going forward too.
    const Stamp same1 = stamp("c/sub/same1.vkdc");
    editor->forwardButton()->click();
    EXPECT_EQ(propertiesOf(path("c/odd #1 %41 é/x.vkdc")).rubric, QString());
    EXPECT_EQ(propertiesOf(path("c/sub/same1.vkdc")).rubric, "Shapes");
    EXPECT_TRUE(stamp("c/alpha.vkdc") == alpha);
    EXPECT_TRUE(stamp("c/sub/same1.vkdc") == same1);
    // The unnamed column is left out of the stored names, and the second list runs in step with
    // the first: two names, two entries.
    EXPECT_EQ(doc->properties().rubricList, "Shapes|Numbers");
    EXPECT_EQ(doc->properties().rubricGenList, "1|1");
    QCoreApplication::processEvents();
    // The next editor is found as the active modal widget, after the events that bring it up have
    // been processed.
    auto* types = qobject_cast<TypeDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(types, nullptr);
    types->cancelButton()->click();
}

TEST_F(SummaryChainTest, ColumnsAreRemovedRenamedAndMerged)
{
    Document* doc = collection();
    auto* editor = new RubricDialog(doc, m_window.get());
    ClassificationView* view = editor->view();
    // The last unnamed column stays.
    view->columns().last()->removeButton()->click();
    // Still Shapes, Numbers and the unnamed column.
    EXPECT_EQ(view->columns().size(), 3);
    // A removed named column gives its documents to the unnamed one, ticked as stored.
    view->columns().at(1)->removeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(columnsOf(editor), QStringList({ "Shapes:Alpha,Same", ":Same,untitled" }));
    // A new column named as an existing one merges into it.
    editor->addButton()->click();
    // The added column is the last one, even behind the unnamed one. Renaming it to Shapes brings
    // three columns back to two.
    ClassificationWidget* fresh = view->columns().last();
    fresh->nameEditor()->setText("Shapes");
    QCoreApplication::processEvents();
    EXPECT_EQ(view->columns().size(), 2);
    // Clearing a name merges the column into the unnamed one.
    view->columns().first()->nameEditor()->clear();
    QCoreApplication::processEvents();
    // Both documents titled Same survive the merge: entries are kept per file, not per title.
    EXPECT_EQ(columnsOf(editor), QStringList({ ":Alpha,Same,Same,untitled" }));
    editor->cancelButton()->click();
}

TEST_F(SummaryChainTest, TheRemoveAllButtonGathersEverythingInTheUnnamedColumn)
{
    Document* doc = collection();
    auto* editor = new RubricDialog(doc, m_window.get());
    // This is the dialog's own remove button, not the one each column carries.
    editor->removeButton()->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(columnsOf(editor), QStringList({ ":Alpha,Same,Same,untitled" }));
    editor->cancelButton()->click();
}

TEST_F(SummaryChainTest, GoingForwardWithoutEditsRewritesNothingAndBackOrCancelWriteNothing)
{
    // The stored list already matches the columns the editor shows, so going forward has no new
    // names to put into the summary document, whose stamp is compared as well.
    Document* doc = collection("Shapes|Numbers");
    const QStringList files = { "c/alpha.vkdc", "c/sub/same1.vkdc", "c/sub/same2.vkdc", "c/untitled.vkdc",
        "c/summary.vkdc" };
    std::vector<Stamp> before;
    for (const QString& f : files)
        before.push_back(stamp(f));
    auto* editor = new RubricDialog(doc, m_window.get());
    editor->forwardButton()->click();
    QCoreApplication::processEvents();
    auto* types = qobject_cast<TypeDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(types, nullptr);
    // Unticking a column, then going back, loses that change.
    types->view()->columns().first()->enableBox()->setChecked(false);
    types->backButton()->click();
    QCoreApplication::processEvents();
    auto* again = qobject_cast<RubricDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(again, nullptr);
    again->cancelButton()->click();
    QCoreApplication::processEvents();
    for (int i = 0; i < files.size(); ++i)
        EXPECT_TRUE(stamp(files.at(i)) == before.at(size_t(i))) << qPrintable(files.at(i));
    // The type editor was left by its back button, so its column names never reached the document.
    EXPECT_TRUE(doc->properties().typeList.isEmpty());
}

TEST_F(SummaryChainTest, TheTypeEditorsOkBuildsTheSummaryWithTheRememberedSettings)
{
    Document* doc = collection();
    // Set before the editor opens, as no summary dialog runs in this test to store them.
    QSettings().setValue("summary/nRows", 2);
    QSettings().setValue("summary/nCols", 5);
    auto* types = new TypeDialog(doc, m_window.get());
    // Row 0 of the Lesson column may be Alpha or the Same of same2; the count at the end therefore
    // looks at both files and wants exactly one.
    types->view()->columns().first()->fileList()->item(0)->setCheckState(Qt::Unchecked);
    const int pages = doc_page_count(core());
    types->forwardButton()->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(documentText(core()).contains("open_document"));
    EXPECT_GE(doc_page_count(core()), pages);
    EXPECT_EQ(doc->properties().typeList, "Lesson|Exercise");
    // The unticked entry is left out of the type summary, in its file.
    int leftOut = 0;
    // A non-zero typeGeneration counts as left out here, not as included.
    for (const char* f : { "c/alpha.vkdc", "c/sub/same2.vkdc" })
        leftOut += propertiesOf(path(f)).typeGeneration ? 1 : 0;
    EXPECT_EQ(leftOut, 1);
}

TEST_F(SummaryChainTest, DocumentsThatCannotBeSavedAreNamedBeforeGoingOn)
{
    Document* doc = collection();
    auto* editor = new RubricDialog(doc, m_window.get());
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    // A file that cannot be read, dropped into a column, still gets an entry.
    QMimeData data;
    data.setUrls({ QUrl::fromLocalFile(path("c/broken.vkdc")) });
    QWidget* target = editor->view()->columns().first()->fileList()->viewport();
    // No list is the source of this drop: the data holds only a file URL, as if it came from
    // outside the editor.
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The label falls back to the file name, and the case-sensitive sort puts it behind the
    // capitalised titles.
    EXPECT_EQ(columnsOf(editor).first(), "Shapes:Alpha,Same,broken");
    QStringList warnings;
    // Collects the text in place of a message box, which would wait for an answer.
    prompter().warning = [&](QWidget*, const QString& text) { warnings << text; };
    editor->forwardButton()->click();
    // One warning for the whole step; the assertion also guards the call to first() below, which
    // needs a non-empty list.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains("broken.vkdc")) << qPrintable(warnings.first());
    QCoreApplication::processEvents();
    // Whether the type editor follows is not checked; it is only closed if it did.
    if (auto* types = qobject_cast<TypeDialog*>(QApplication::activeModalWidget()))
        types->cancelButton()->click();
}

TEST_F(SummaryChainTest, TheSummaryDialogRemembersItsChoices)
{
    Document* doc = collection();
    {
        auto* dialog = new SummaryDialog(doc, m_window.get());
        // With nothing stored yet these are the defaults: 3 rows, 4 columns, browsing on and
        // titles off.
        EXPECT_EQ(dialog->rowsBox()->currentText(), "3");
        EXPECT_EQ(dialog->columnsBox()->currentText(), "4");
        EXPECT_TRUE(dialog->browseBox()->isChecked());
        EXPECT_FALSE(dialog->titleBox()->isChecked());
        dialog->cancelButton()->click();
        // Cancelling stores nothing, not even the defaults just shown.
        EXPECT_FALSE(QSettings().contains("summary/nRows"));
    }
    // Stored values are brought into the range 1 to 10: 0 rises to 1, 25 drops to 10, and "abc"
    // converts to the number 0 and so shows 1 as well.
    const struct {
        QVariant stored;
        const char* shown;
    } cases[] = { { 0, "1" }, { 25, "10" }, { "abc", "1" } };
    for (const auto& c : cases) {
        QSettings().setValue("summary/nRows", c.stored);
        auto* dialog = new SummaryDialog(doc, m_window.get());
        EXPECT_EQ(dialog->rowsBox()->currentText(), c.shown);
        dialog->cancelButton()->click();
    }
    auto* dialog = new SummaryDialog(doc, m_window.get());
    dialog->show();
    // Indexes count from 0 and the entries from 1, so index 1 is 2 rows and index 4 is 5 columns.
    // Both are set because the loop left "abc" stored for the rows.
    dialog->rowsBox()->setCurrentIndex(1);
    dialog->columnsBox()->setCurrentIndex(4);
    QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    EXPECT_EQ(QSettings().value("summary/nRows").toInt(), 2);
    EXPECT_EQ(QSettings().value("summary/nCols").toInt(), 5);
    EXPECT_TRUE(documentText(core()).contains("open_document"));

    // The rubrics button stores first and goes on to the rubric editor.
    auto* second = new SummaryDialog(doc, m_window.get());
    second->rowsBox()->setCurrentIndex(6);
    second->rubricsButton()->click();
    // Index 6 is 7 rows, stored although OK was never pressed.
    EXPECT_EQ(QSettings().value("summary/nRows").toInt(), 7);
    QCoreApplication::processEvents();
    auto* editor = qobject_cast<RubricDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    editor->cancelButton()->click();

    // Without a document nothing is built or opened.
    auto* none = new SummaryDialog(nullptr, m_window.get());
    none->rubricsButton()->click();
    QCoreApplication::processEvents();
    // The rubric editor above was cancelled, so a modal widget here could only be one opened
    // without a document.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
