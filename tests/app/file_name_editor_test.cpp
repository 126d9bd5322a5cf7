// The file editor's browse button: paths relative to the document's
// folder, and a sound chosen outside it copied into its "data" folder with
// every question and failure answered through the prompter.
#include "action_table_fixture.h"

#include <memory>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>

#include "ui/panels/file_name_editor.h"
#include "ui/window/document.h"
#include "ui/window/prompter.h"

namespace {

// The values are bits, so a row can combine them: OldCopy | BackupIsAFolder is 1 | 4 = 5. Each one
// stands for something placed at or below doc/data before the button is pressed. Those that claim
// the same path, such as OldCopy and DanglingCopy with out.wav, cannot share a row.
enum Setup { Nothing = 0, OldCopy = 1, DataIsAFile = 2, BackupIsAFolder = 4, OldCopyIsAFolder = 8, DanglingCopy = 16 };

// A file that cannot be opened, such as a missing one or a link to nothing, reads as "(none)",
// which keeps it apart from an empty file.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

// Replaces the prompter's file dialog and question with callbacks that record what they are passed
// and answer from m_chosen and m_answers, so a test must fill those two before it presses the
// button.
class FileNameEditorTest : public ActionTableFixture {
protected:
    void SetUp() override
    {
        ActionTableFixture::SetUp();
        // Loading this document makes doc/ the folder that relative paths start from and that
        // holds "data".
        ASSERT_TRUE(m_document->loadFile(document(QStringLiteral("doc/lesson.vkd")), 0));
        write(QStringLiteral("doc/sounds/in.wav"), "inside");
        write(QStringLiteral("other/out.wav"), "new");
        prompter().openFile = [this](QWidget*, const QString& title, const QString& folder, const QString& filters) {
            m_opened << title + QLatin1Char('|') + folder + QLatin1Char('|') + filters;
            return m_chosen;
        };
        // Answers are used up in order, one for each question. A question beyond the scripted ones
        // gets Cancel, and the size of m_asked then gives it away.
        prompter().ask = [this](QWidget*, int, const QString& text, int buttons, int) {
            m_asked << text;
            EXPECT_EQ(buttons, int(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel));
            return m_answers.isEmpty() ? int(QMessageBox::Cancel) : m_answers.takeFirst();
        };
    }
    QString m_chosen;
    QList<int> m_answers;
    QStringList m_asked;
    QStringList m_opened;
};

TEST_F(FileNameEditorTest, ChosenFilesAreCopiedIntoDataOnlyAsAnswered)
{
    const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
    // The first answer settles whether to copy, the second whether to replace a copy already
    // there. With { yes, no } the field still changes to data/out.wav, but that file keeps the
    // contents "old"; with { no } alone the field gets ../other/out.wav and nothing is copied.
    const struct {
        const char* what;
        const char* chosen;  // below the fixture's folder; empty: the dialog is cancelled
        int setup;
        QList<int> answers;
        int questions;
        const char* shown;   // the field afterwards ("old" when unchanged)
        const char* copy;    // contents of doc/data/out.wav afterwards
        const char* error;   // a part of the message shown, or empty
    } cases[] = {
        { "inside", "doc/sounds/in.wav", Nothing, {}, 0, "sounds/in.wav", "(none)", "" },
        { "dialog cancelled", "", Nothing, {}, 0, "old", "(none)", "" },
        { "cancel the copy", "other/out.wav", Nothing, { cancel }, 1, "old", "(none)", "" },
        { "keep the path", "other/out.wav", Nothing, { no }, 1, "../other/out.wav", "(none)", "" },
        { "copy", "other/out.wav", Nothing, { yes }, 1, "data/out.wav", "new", "" },
        { "replace", "other/out.wav", OldCopy, { yes, yes }, 2, "data/out.wav", "new", "" },
        { "use the old copy", "other/out.wav", OldCopy, { yes, no }, 2, "data/out.wav", "old", "" },
        { "cancel the replace", "other/out.wav", OldCopy, { yes, cancel }, 2, "old", "old", "" },
        { "data is a file", "other/out.wav", DataIsAFile, { yes }, 1, "old", "(none)", "could not be created" },
        { "copy fails", "other/missing.wav", OldCopy, { yes, yes }, 2, "old", "old", "could not be copied" },
        { "backup blocked", "other/out.wav", OldCopy | BackupIsAFolder, { yes, yes }, 2, "old", "old",
            "\"out.wav\" cannot be renamed \"out.wav.bak\" in the folder" },
        // A copy that cannot be written (a link to nothing) is not replaced.
        { "copy not writable", "other/out.wav", DanglingCopy, { yes, yes }, 2, "old", "(none)", "is read-only" },
        // The old copy moved aside cannot be removed: said, and the new copy is used.
        { "backup stays", "other/out.wav", OldCopyIsAFolder, { yes, yes }, 2, "data/out.wav", "new",
            "could not be removed" },
    };
    for (const auto& c : cases) {
        // A row can leave doc/data as a folder or as a plain file. The first call removes only a
        // folder and the second only a file, so both are needed to start each row from nothing.
        QDir(path(QStringLiteral("doc/data"))).removeRecursively();
        QFile::remove(path(QStringLiteral("doc/data")));
        if (c.setup & DataIsAFile)
            write(QStringLiteral("doc/data"), "plain");
        if (c.setup & OldCopy)
            write(QStringLiteral("doc/data/out.wav"), "old");
        if (c.setup & BackupIsAFolder)
            write(QStringLiteral("doc/data/out.wav.bak/keep"), "x");
        if (c.setup & OldCopyIsAFolder)
            write(QStringLiteral("doc/data/out.wav/keep"), "x");
        if (c.setup & DanglingCopy) {
            // QFile::link does not create the folder that is to hold the link. The target
            // doc/nowhere.wav is not written by this test, yet the row expects the replace
            // question as well: a link to nothing still counts as an existing copy.
            QDir().mkpath(path(QStringLiteral("doc/data")));
            QFile::link(path(QStringLiteral("doc/nowhere.wav")), path(QStringLiteral("doc/data/out.wav")));
        }
        // "copy fails" names a file in the folder of "out.wav".
        QString chosen = *c.chosen ? path(QString::fromLatin1(c.chosen)) : QString();
        // The path becomes other/gone/out.wav, which does not exist but has the same file name as
        // the old copy. Under the name missing.wav there would be no clash in "data", and so no
        // second question.
        if (QByteArray(c.what) == "copy fails")
            chosen.replace(QStringLiteral("missing.wav"), QStringLiteral("gone/out.wav"));
        m_chosen = chosen;
        m_answers = c.answers;
        m_asked.clear();
        m_errors.clear();

        FileNameEditor editor(m_document.get(), QStringLiteral("*.wav *.mp3"), true, nullptr);
        editor.setCommand(ActionCommand(QStringLiteral("stop_sound")));
        // The placeholder text goes in before the spy is made, so only what the button changes is
        // counted.
        editor.findChild<QLineEdit*>()->setText(QStringLiteral("old"));
        QSignalSpy modified(&editor, &ActionItemEditor::dataModified);
        editor.onButtonClicked();

        EXPECT_EQ(m_asked.size(), c.questions) << c.what << ": " << qPrintable(m_asked.join(QLatin1Char('|')));
        EXPECT_EQ(editor.findChild<QLineEdit*>()->text(), QString::fromLatin1(c.shown)) << c.what;
        // "old" is the placeholder set above, so a field that still shows it must have sent no
        // signal, and a changed field exactly one.
        EXPECT_EQ(modified.count(), QByteArray(c.shown) == "old" ? 0 : 1) << c.what;
        if (!(c.setup & DataIsAFile)) {
            EXPECT_EQ(contents(path(QStringLiteral("doc/data/out.wav"))), QByteArray(c.copy)) << c.what;
        }
        // However the press ends, no out.wav.bak may stay behind. Two setups are exempt: in one
        // the test itself put a folder at that path, in the other the old copy moved there cannot
        // be removed.
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("doc/data/out.wav.bak")))
            && !(c.setup & (BackupIsAFolder | OldCopyIsAFolder))) << c.what;
        if (*c.error) {
            // This has to stop the test on a mismatch, because first() must not be called on an
            // empty list.
            ASSERT_EQ(m_errors.size(), 1) << c.what;
            EXPECT_TRUE(m_errors.first().contains(QString::fromUtf8(c.error))) << c.what << ": " << qPrintable(m_errors.first());
        } else {
            EXPECT_TRUE(m_errors.isEmpty()) << c.what << ": " << qPrintable(m_errors.join(QLatin1Char('|')));
        }
    }
}

TEST_F(FileNameEditorTest, TheQuestionsNameTheFileAndTheDialogStartsAtTheShownPath)
{
    m_chosen = path(QStringLiteral("other/out.wav"));
    write(QStringLiteral("doc/data/out.wav"), "old");
    // Yes leads on to the replace question, which appears because out.wav was written to "data"
    // above. Cancel then ends the press there.
    m_answers = { QMessageBox::Yes, QMessageBox::Cancel };
    FileNameEditor editor(m_document.get(), QStringLiteral("*.wav *.mp3"), true, nullptr);
    editor.setCommand(ActionCommand(QStringLiteral("stop_sound")));
    editor.findChild<QLineEdit*>()->setText(QStringLiteral("sounds/in.wav"));
    editor.onButtonClicked();
    const QString folder = QDir(path(QStringLiteral("doc"))).absolutePath();
    ASSERT_EQ(m_opened.size(), 1);
    // The callback joined title, start path and filters with "|", so one comparison covers all
    // three. The start path is the field's relative text resolved against the document's folder,
    // down to the file name.
    EXPECT_EQ(m_opened.first(), QStringLiteral("Open a document|") + folder + QStringLiteral("/sounds/in.wav|*.wav *.mp3"));
    ASSERT_EQ(m_asked.size(), 2);
    EXPECT_EQ(m_asked[0], QStringLiteral("The file \"out.wav\" is outside the document's folder. Copy it into \"%1/data\"?").arg(folder));
    EXPECT_EQ(m_asked[1], QStringLiteral("\"%1/data/out.wav\" already exists. Replace it?").arg(folder));

    // Without copy-to-local a file anywhere is only named, relative to the folder.
    FileNameEditor documents(m_document.get(), QStringLiteral("*.vkd *.vkdc"), false, nullptr);
    documents.setCommand(ActionCommand(QStringLiteral("open_document")));
    m_chosen = path(QStringLiteral("other/out.wav"));
    m_asked.clear();
    documents.onButtonClicked();
    EXPECT_TRUE(m_asked.isEmpty());
    // The command's parameter carries its own double quotes, whereas the text in the line edit is
    // expected without them.
    EXPECT_EQ(documents.command().parameters, QStringList { QStringLiteral("\"../other/out.wav\"") });
}

} // namespace
