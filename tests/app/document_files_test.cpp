// Documents on disk: the .vkd container read by a decoder of the test's
// own, the key trial, round trips, bad files, atomic saves, save as, the
// close and revert questions and the stored copy.
#include "app_fixture.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QXmlQuery>

#include <clocale>
#include <csignal>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include "ui/window/document.h"
#include "ui/window/document_format.h"
#include "ui/window/main_window.h"
#include "ui/window/prompter.h"
#include "vkd_container.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"
#include "document/doc_xml_write.h"
#include "document/media_store.h"
#include "document/page_lists.h"
#include "document/page_ops.h"
#include "kernel/util.h"

namespace {

// Builds a scrambled container without calling Document's own encoder, so an error shared by its
// writer and reader would still show. The layout is a flag byte, then the text's length in four
// bytes, high byte first, then the zlib stream. With a key the flag is 1 and everything after it
// is XORed; without one the flag is 0 and the payload stays as it is.
QByteArray testEncode(const QByteArray& text, const QString& key)
{
    // compress() reads size as the room available and overwrites it with the length it really
    // used, so the buffer is first made for the worst case and cut afterwards.
    uLongf size = compressBound(uLong(text.size()));
    QByteArray packed(int(size) + 4, '\0');
    auto* p = reinterpret_cast<uchar*>(packed.data());
    // A text of 600 bytes is 0x258, which is stored as 00 00 02 58. The casts to uchar keep just
    // the low eight bits of each shift.
    p[0] = uchar(text.size() >> 24);
    p[1] = uchar(text.size() >> 16);
    p[2] = uchar(text.size() >> 8);
    p[3] = uchar(text.size());
    compress(p + 4, &size, reinterpret_cast<const Bytef*>(text.constData()), uLong(text.size()));
    // Without this cut the unused zero bytes of the worst-case buffer would become part of the
    // payload.
    packed.resize(int(size) + 4);
    if (key.isEmpty())
        return QByteArray(1, '\0') + packed;
    // The flag is put in front after the XOR, so a reader can tell whether a key is needed before
    // it has one.
    return QByteArray(1, '\1') + xorWithKey(packed, key);
}

// An unreadable file and an empty one both give an empty array, so a test that compares two files
// has to assert first that they were written.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class DocumentFilesTest : public AppFixture {
protected:
    // The window goes before the base fixture is torn down, the same order open() keeps when it
    // drops the old window before starting an application again.
    void TearDown() override
    {
        m_window.reset();
        AppFixture::TearDown();
    }
    // The document of a new window (named "Untitled 1") after starting in
    // that mode.
    Document* open(const QStringList& arguments = {})
    {
        // Destroys the window of an earlier call, so a Document pointer from that call must not be
        // used any more. Tests that open twice go on with the new pointer alone.
        m_window.reset();
        Application& app = start(arguments);
        m_window = std::make_unique<MainWindow>(app.windowOptions());
        app.assignNewFileName(m_window.get());
        return m_window->document();
    }
    // A creator's document with several pages, layers and a media image.
    static QByteArray richText()
    {
        // A new creator's record has three pages; the two insertions make the five that the tests
        // below expect from this text.
        DocRecord* doc = doc_create(DOC_PROFILE_CREATOR);
        doc_insert_page(doc);
        doc_insert_page(doc);
        const QByteArray image(300, 'x');
        media_register(doc, 1, MEDIA_USE_IMAGES, nullptr, "picture.png", image.size(), image.constData(), nullptr);
        const QByteArray text = documentText(doc);
        doc_delete(doc);
        return text;
    }
    // Reads the key from the running application, so start() or open() has to come first.
    QString kwoKey() { return m_app->editionKey("kwo"); }
    // What the document would write now.
    // The document as it would be written, less the editing clock, which
    // counts wall-clock seconds and so moves on a slow machine between two
    // snapshots.
    QByteArray snapshot(Document* document)
    {
        // Two documents without a record compare as equal, both being an empty array.
        if (!document->record())
            return QByteArray();
        QByteArray text = documentText(document->record());
        const int tag = text.indexOf("<elapsed_time>");
        if (tag >= 0) {
            // Removes the whole line that holds the tag. With "a\n
            // <elapsed_time>7</elapsed_time>\nb" the tag is at 3 and the newline before it at 1,
            // so start is 2; the next newline is at 33, so 32 characters go and "a\nb" is left. If
            // no newline comes before the tag, lastIndexOf gives -1 and start becomes 0.
            const int start = text.lastIndexOf('\n', tag) + 1;
            text.remove(start, text.indexOf('\n', tag) + 1 - start);
        }
        return text;
    }

    // Holds the window whose document open() hands out; resetting it ends the use of that pointer.
    std::unique_ptr<MainWindow> m_window;
};

TEST(VkdFileInflate, StopsAtTheStoredLengthAndRefusesMismatches)
{
    // The text is 11 characters repeated 200 times, 2200 bytes. qCompress puts the same four-byte
    // big-endian length before the zlib stream as the container does, so its result can be used
    // directly as a payload.
    const QByteArray text = QByteArray("<vkd_data/>").repeated(200);
    const QByteArray good = qCompress(text);
    QByteArray out;
    ASSERT_TRUE(vkdFileInflate(good, &out));
    EXPECT_EQ(out, text);
    // Changes the stored length alone. The stream behind it stays valid, so a refusal of these
    // payloads comes from the length that was named, 2201 or 2199 instead of 2200 for instance.
    const auto withLength = [&](quint32 length) {
        QByteArray bytes = good;
        bytes[0] = char(length >> 24);
        bytes[1] = char(length >> 16);
        bytes[2] = char(length >> 8);
        bytes[3] = char(length);
        return bytes;
    };
    // Besides wrong lengths the table has streams that cannot be read to their end: one cut in
    // half, one too short even for the length field, and one with a plausible length of 20
    // followed by bytes that are no zlib data.
    const struct {
        const char* name;
        QByteArray payload;
    } bad[] = {
        { "longer length", withLength(quint32(text.size()) + 1) },
        { "shorter length", withLength(quint32(text.size()) - 1) },
        { "2 GB named by a wrong key", withLength(0x7ffffff0u) },
        { "4 GB", withLength(0xffffffffu) },
        { "truncated stream", good.left(good.size() / 2) },
        { "three bytes", good.left(3) },
        { "not zlib", withLength(20) .left(4) + QByteArray(40, 'z') },
    };
    for (const auto& c : bad) {
        // Filled before each call, so that an empty result proves the function cleared it on
        // failure and did not merely leave it untouched.
        out = "left over";
        EXPECT_FALSE(vkdFileInflate(c.payload, &out)) << c.name;
        EXPECT_TRUE(out.isEmpty()) << c.name;
    }
}

// The look-ups answer as the XQuery expressions of the format do.
TEST(VkdFileLookUp, AnswersAsTheXQueryLookUps)
{
    // The texts cover what separates a real query from a plain text search: a missing attribute,
    // another root, a deeper element, a namespace, entities, CDATA, comments and broken XML. In
    // XPath string() of nothing is an empty string, which is an answer, while string() of two
    // items is an error. Two version attributes therefore give no answer, but one attribute on two
    // elements still gives "a".
    const char* texts[] = {
        "<vkd_data><kmt_document version=\"2.2\"/></vkd_data>",
        "<vkd_data><kmt_document/></vkd_data>",
        "<other><kmt_document version=\"1\"/></other>",
        "<vkd_data><kmt_document version=\"a\"/><kmt_document version=\"b\"/></vkd_data>",
        "<vkd_data><kmt_document version=\"a\"/><kmt_document/></vkd_data>",
        "<vkd_data><x><kmt_document version=\"deep\"/></x></vkd_data>",
        "<vkd_data><kmt_document version=\"2.2\">",
        "not xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vkd_data><kmt_document version=\"2&amp;2\"/>"
        "<kmt_document_copy different=\"true\">QUJD\nREVG<x>z</x></kmt_document_copy></vkd_data>",
        "<vkd_data xmlns=\"urn:x\"><kmt_document version=\"2.2\"/></vkd_data>",
        "<!DOCTYPE vkd_data [<!ENTITY e \"v9\">]><vkd_data><kmt_document version=\"&e;\"/></vkd_data>",
        "<vkd_data><kmt_document_copy different=\"true\"/><kmt_document_copy different=\"true\"/></vkd_data>",
        "<vkd_data><kmt_document_copy different=\"true\"/><kmt_document_copy/></vkd_data>",
        "<vkd_data><kmt_document_copy different=\" true \"/></vkd_data>",
        "<vkd_data><kmt_document_copy different=\"true\"><![CDATA[AB]]>CD<!-- c -->EF<?p i?></kmt_document_copy></vkd_data>",
    };
    // Left open on purpose: the look-up's path and the closing parenthesis are added later, giving
    // for example string(doc($document)/vkd_data/kmt_document/@version).
    const QString prefix = QStringLiteral("declare variable $document external; string(doc($document)/vkd_data/");
    // The reference answer, worked out by Qt's XQuery engine. It returns whether the query could
    // be answered and puts the text in answer, which is cleared when it could not.
    const auto query = [&](const QByteArray& text, const char* path, QString* answer) {
        QByteArray bytes = text;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        QXmlQuery xquery;
        xquery.bindVariable("document", &buffer);
        xquery.setQuery(prefix + QLatin1String(path) + QLatin1Char(')'));
        QStringList list;
        // An empty answer and no answer must be kept apart by this flag, since QString treats a
        // null and an empty string as equal in a comparison.
        const bool answered = xquery.isValid() && xquery.evaluateTo(&list) && list.size() == 1;
        *answer = answered ? list.first() : QString();
        return answered;
    };
    for (const char* text : texts) {
        const VkdFileLookups ours = vkdFileLookUp(text, true);
        QString answer;
        // Each query fills answer for the comparison on the line after it, so the checks have to
        // stay in these pairs.
        EXPECT_EQ(ours.versionAnswered, query(text, "kmt_document/@version", &answer)) << text;
        EXPECT_EQ(ours.version, answer) << text;
        EXPECT_EQ(ours.differentAnswered, query(text, "kmt_document_copy/@different", &answer)) << text;
        EXPECT_EQ(ours.different, answer) << text;
        EXPECT_EQ(ours.copyAnswered, query(text, "kmt_document_copy", &answer)) << text;
        EXPECT_EQ(ours.copyText, answer) << text;
    }
}

TEST_F(DocumentFilesTest, VkdFilesAreScrambledAsTheFormatSaysAndReadBack)
{
    Document* d = open();
    const QString key = kwoKey();
    // With an empty key the file would be written with flag 0 and the test would no longer
    // exercise the scrambling.
    ASSERT_FALSE(key.isEmpty());
    // Written by vkd, read by the test's decoder; VKD in capitals too.
    for (const char* name : { "a.vkd", "b.VKD" }) {
        ASSERT_TRUE(d->writeFile(path(name), nullptr)) << name;
        const QByteArray file = readAll(path(name));
        EXPECT_EQ(file.at(0), 1) << name;
        // Decoding by the test's own reader shows that the bytes follow the format, which loading
        // the file back through Document alone would not.
        const QByteArray text = testDecode(file, key);
        EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << name;
        EXPECT_TRUE(text.contains("<kmt_document_copy")) << name;
    }
    // These two names get readable XML from the first byte, with neither flag nor compression.
    for (const char* name : { "c.vkdc", "d.xml" }) {
        ASSERT_TRUE(d->writeFile(path(name), nullptr)) << name;
        EXPECT_TRUE(readAll(path(name)).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << name;
    }
    // Written by the test, read by vkd: the winning key is kept.
    write("e.vkd", testEncode(richText(), key));
    // The load succeeds by trying keys; the identifier that worked must then be remembered as the
    // file's key, and the five pages show that the content arrived whole.
    ASSERT_TRUE(d->loadFile(path("e.vkd"), 0));
    EXPECT_EQ(d->fileKey(), "kwo");
    EXPECT_EQ(doc_page_count(d->record()), 5);
    EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join('|'));
    // A plain name is read as XML whatever it holds.
    write("f.xml", richText());
    // Loading a plain file has to clear the "kwo" left by the load before it.
    ASSERT_TRUE(d->loadFile(path("f.xml"), 0));
    EXPECT_EQ(d->fileKey(), "");
}

TEST_F(DocumentFilesTest, KeyTrialTakesTheFirstIdentifierThatGivesADocument)
{
    start();
    const QByteArray text = richText();
    const QByteArray kwo = testEncode(text, kwoKey());
    const QByteArray plain = testEncode(text, QString());
    // A wrong key is noticed because its result does not unpack to a document, and the trial goes
    // on to the next identifier. With flag 0 no key is applied, so the first identifier wins even
    // if nobody knows it. The last case unpacks correctly with the right key but holds badly
    // nested XML, which must count as a failure too.
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList ids;
        const char* winner; // null: none
    } cases[] = {
        { "the one key", kwo, { "kwo" }, "kwo" },
        { "after a wrong one", kwo, { "trial", "demo", "kwo" }, "kwo" },
        { "none fits", kwo, { "trial", "vkd" }, nullptr },
        { "empty key: the first", plain, { "trial", "kwo" }, "trial" },
        { "empty key: unknown id", plain, { "nobody" }, "nobody" },
        { "not a document", testEncode("<a><b></a>", kwoKey()), { "kwo" }, nullptr },
    };
    for (const auto& c : cases) {
        // Both outputs start with a value of their own, so a failed trial has to empty them to
        // pass.
        QString key = "old";
        QByteArray decoded = "old";
        EXPECT_EQ(Document::decodeScrambled(c.bytes, c.ids, &key, &decoded), c.winner != nullptr) << c.name;
        EXPECT_EQ(key, c.winner ? QString(c.winner) : QString()) << c.name;
        EXPECT_EQ(decoded, c.winner ? text : QByteArray()) << c.name;
    }
    // A key without text writes flag 0 over the unchanged payload.
    QByteArray bytes = "payload";
    Document::scramble(&bytes, "vkd");
    // The length is given because the literal starts with a zero byte, at which a plain conversion
    // from a C string would stop; one flag byte and seven letters make 8.
    EXPECT_EQ(bytes, QByteArray("\0payload", 8));
    // The identifier differs from the one used for writing and does no harm, as flag 0 means that
    // no key is applied.
    EXPECT_EQ(Document::unscramble(bytes, "kwo"), "payload");
}

// Opened and saved twice, both forms give the same bytes, also where the
// decimal mark is a comma.
TEST_F(DocumentFilesTest, RoundTripsAreByteIdenticalInBothForms)
{
    Document* d = open();
    write("source.vkd", testEncode(richText(), kwoKey()));
    // Holds the bytes from the "C" run, index 0 for .vkd and 1 for .vkdc. The French run compares
    // against them, so "C" has to stay first in the list.
    QByteArray firstRun[2];
    for (const char* locale : { "C", "fr_FR.UTF-8" }) {
        const bool french = locale != std::string("C");
        // setlocale answers null when the system lacks the locale and leaves the current one in
        // place; the test is then skipped with just the "C" half checked.
        if (french && !std::setlocale(LC_ALL, locale))
            GTEST_SKIP() << "no fr_FR.UTF-8 locale";
        int form = 0;
        for (const char* suffix : { ".vkd", ".vkdc" }) {
            ASSERT_TRUE(d->loadFile(path("source.vkd"), 0));
            // The flag is printed as 0 or 1, so the runs write once0.vkd and once1.vkd and do not
            // overwrite each other's files.
            const QString once = path(QString("once%1%2").arg(french).arg(suffix));
            const QString twice = path(QString("twice%1%2").arg(french).arg(suffix));
            ASSERT_TRUE(d->writeFile(once, nullptr));
            ASSERT_TRUE(d->loadFile(once, 0));
            ASSERT_TRUE(d->writeFile(twice, nullptr));
            ASSERT_TRUE(d->loadFile(twice, 0));
            // The second file is read and written once more over itself, so the comparison below
            // covers three generations: source to once, once to twice, twice to twice.
            ASSERT_TRUE(d->writeFile(twice, nullptr));
            EXPECT_EQ(readAll(once), readAll(twice)) << suffix << " " << locale;
            EXPECT_EQ(doc_page_count(d->record()), 5);
            if (french)
                EXPECT_EQ(readAll(twice), firstRun[form]) << suffix;
            else
                firstRun[form] = readAll(twice);
            ++form;
        }
    }
    // The locale belongs to the whole process and would otherwise stay French for the tests that
    // run later.
    std::setlocale(LC_ALL, "C");
    EXPECT_TRUE(m_errors.isEmpty()) << qPrintable(m_errors.join('|'));
}

TEST_F(DocumentFilesTest, BadFilesAreReportedAndLeaveTheDocumentAsItWas)
{
    Document* d = open();
    write("good.vkd", testEncode(richText(), kwoKey()));
    QByteArray good = testEncode(richText(), kwoKey());
    // The start of a PNG file. Read as .vkd its first byte, 0x89, is neither of the two flags;
    // read as .vkdc it is simply not XML. That is why the same bytes appear below with two
    // different details.
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000010000000108060000001f15c489");
    QByteArray badCopy = richText();
    // The surrounding XML stays well formed, so this file passes the parse and fails later, when
    // the stored copy is to be used for the reset.
    badCopy.replace("</vkd_data>", "<kmt_document_copy different=\"true\">@@@not base64@@@</kmt_document_copy>\n</vkd_data>");
    const struct {
        const char* name;
        QByteArray bytes; // null: no file
        const char* key;
        const char* detail;
    } cases[] = {
        { "missing.vkd", QByteArray(), "file_open_error", nullptr },
        { "zero.vkdc", QByteArray(""), "file_read_error", "empty_file_error" },
        { "one.vkd", QByteArray("\1"), "file_read_error", "format_error" },
        { "truncated.vkd", good.left(good.size() - 20), "file_read_error", "format_error" },
        { "wrongkey.vkd", testEncode(richText(), m_app->editionKey("trial")), "file_read_error", "format_error" },
        { "picture.vkd", png, "file_read_error", "format_error" },
        { "picture.vkdc", png, "file_read_error", "document_parse_error" },
        { "truncated.vkdc", richText().left(3000), "file_read_error", "document_parse_error" },
        { "badcopy.vkd", testEncode(badCopy, kwoKey()), "file_reset_error", nullptr },
    };
    ASSERT_TRUE(d->loadFile(path("good.vkd"), 0));
    // Gives the record an undo step and a change that is not on disk, so that a failed load which
    // replaced or reloaded the record would be noticed.
    doc_insert_page(d->record());
    d->setProfile(3); // a preview keeps records that a failed load must not drop
    // Yes is needed for the bad copy: the reset that has to fail is tried only after the question
    // is accepted.
    prompter().ask = [](QWidget*, int, const QString&, int, int) { return int(QMessageBox::Yes); };
    const QByteArray before = snapshot(d);
    // Kept as pointers, since the records themselves must survive and not just equal content in
    // new ones.
    DocRecord* spare = d->spareRecord();
    DocRecord* creator = d->creatorRecord();
    for (const auto& c : cases) {
        // A null array means that no file is made, while the empty but non-null QByteArray("") is
        // written as a file of zero bytes; the two lead to different messages.
        const QString file = c.bytes.isNull() ? path(c.name) : write(c.name, c.bytes);
        m_errors.clear();
        EXPECT_FALSE(d->loadFile(file, LoadCheckStoredCopy)) << c.name;
        // The message is the main text with the path filled in, followed where there is a detail
        // by a blank line and that detail. Comparing the whole list also proves that one failure
        // is reported once.
        QString expected = Application::text(c.key).arg(file);
        if (c.detail)
            expected += "\n\n" + Application::text(c.detail);
        EXPECT_EQ(m_errors, QStringList { expected }) << c.name;
        EXPECT_EQ(snapshot(d), before) << c.name;
        EXPECT_EQ(d->fileName(), path("good.vkd")) << c.name;
        EXPECT_EQ(d->fileKey(), "kwo") << c.name;
        EXPECT_EQ(d->spareRecord(), spare) << c.name;
        EXPECT_EQ(d->creatorRecord(), creator) << c.name;
        // During a preview the undo steps belong to the creator's record, so that one is asked
        // when it exists.
        EXPECT_TRUE(doc_can_undo(creator ? creator : d->record())) << c.name;
    }
    // The preview still returns to the editor's record it was made beside.
    ASSERT_NE(spare, nullptr);
    d->setProfile(1);
    EXPECT_EQ(d->record(), spare);
}

// The save runs in a child whose files may not grow past a limit; the write
// fails and the old file must survive whole. A document larger than the
// file's 16 kB write buffer fails while it is written, a smaller one only
// when the buffer is flushed.
TEST_F(DocumentFilesTest, SaveFailingMidWriteLeavesTheOldFileAndAsks)
{
    const struct {
        const char* name;
        rlim_t limit;
        int added_pages;
    } cases[] = {
        { "larger than the write buffer", 16384, 100 },
        { "within the write buffer", 2048, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What the save would write, unlimited.
        const QString probe = document("probe.vkdc");
        Document* sized = open();
        ASSERT_TRUE(sized->loadFile(probe, 0));
        for (int i = 0; i < c.added_pages; ++i)
            doc_insert_page(sized->record());
        // Saved without a limit just to learn the size the child will try to write.
        ASSERT_TRUE(sized->saveFile());
        const qint64 size = QFileInfo(probe).size();
        // Guards the test itself: a document that fitted under the limit would be saved without
        // error in the child. The next check makes sure that each case still falls on its intended
        // side of the 16384-byte buffer.
        EXPECT_GT(size, qint64(c.limit));
        EXPECT_EQ(size > 16384, c.added_pages > 0) << size << " bytes";
        QFile::remove(probe);

        const QString target = document("kept.vkdc");
        const QByteArray old = readAll(target);
        // The limit is set in a child because it applies to the whole process, and lowering the
        // hard limit as well cannot be undone by an ordinary user.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // By default this signal ends the process at the first write past the limit. Ignored,
            // it lets the write return an error, which is what the save has to handle.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { c.limit, c.limit };
            setrlimit(RLIMIT_FSIZE, &limit);
            Document* doc = open();
            QStringList asked;
            // No ends the save with a failure; the recorded text is compared afterwards.
            prompter().ask = [&](QWidget*, int, const QString& text, int, int) {
                asked << text;
                return int(QMessageBox::No);
            };
            bool ok = doc->loadFile(target, 0);
            for (int i = 0; i < c.added_pages; ++i)
                doc_insert_page(doc->record());
            // The child succeeds only if the load worked, the save answered false and exactly one
            // question was asked.
            ok = ok && !doc->saveFile() && asked == QStringList { Application::text("file_not_recorded_error") };
            // Leaves at once, without running destructors or returning into the test runner, which
            // would go through the remaining tests a second time. The parent sees nothing but the
            // exit code, so failed expectations in the child are folded into it.
            std::_Exit(ok && !HasFailure() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The exit code means something only if the child ended by itself, hence the test of
        // WIFEXITED before it.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(readAll(target), old);
        // Also shows that the failed save left no temporary file with that beginning beside the
        // old one.
        EXPECT_EQ(QDir(path("")).entryList({ "kept*" }, QDir::Files), QStringList { "kept.vkdc" });
    }
}

TEST_F(DocumentFilesTest, SaveAsNamesTheFileWithTheModesExtension)
{
    // A typed extension of the mode is recognised in any case and written in small letters. The
    // modes differ on the other's extension: the creator keeps it as part of the name, so name.vkd
    // becomes name.vkd.vkdc, while the editor replaces .vkdc and gives name.vkd.
    const struct {
        const char* mode;
        const char* typed;
        const char* stored;
    } cases[] = {
        { "?mode=creator", "name", "name.vkdc" },
        { "?mode=creator", "name.VKDC", "name.vkdc" },
        { "?mode=creator", "name.vkd", "name.vkd.vkdc" },
        { "?mode=editor", "name", "name.vkd" },
        { "?mode=editor", "name.vkdc", "name.vkd" },
        { "?mode=editor", "name.Vkd", "name.vkd" },
    };
    for (const auto& c : cases) {
        Document* d = open({ c.mode });
        ASSERT_TRUE(d->loadFile(document("start.vkd"), 0)) << c.mode;
        QString offered;
        prompter().saveFile = [&](QWidget*, const QString&, const QString& suggested, const QString&) {
            offered = suggested;
            return path(c.typed);
        };
        EXPECT_TRUE(d->saveasFile()) << c.typed;
        EXPECT_EQ(d->fileName(), path(c.stored)) << c.typed;
        EXPECT_TRUE(QFileInfo::exists(path(c.stored))) << c.typed;
        // A titled .vkd is offered as a copy of itself in the .vkd modes.
        EXPECT_EQ(offered, c.mode == std::string("?mode=editor") ? path("start - copy") : path("start.vkd"));
        // Several cases end in the same file name; one left behind would bring up the question
        // about replacing it.
        QFile::remove(path(c.stored));
    }
}

TEST_F(DocumentFilesTest, SaveAsAsksBeforeReplacingAndRetriesAfterAFailure)
{
    Document* d = open();
    EXPECT_TRUE(d->isUntitled());
    const QString existing = write("there.vkdc", "old");
    QStringList offered;
    // The first choice exists and its replacement is refused; the second lies in a folder that
    // does not exist, so the save fails and Yes asks for another name; the third is the existing
    // file again, now accepted. That makes three dialogs and three questions.
    QStringList answers { existing, path("gone/x.vkdc"), existing };
    prompter().saveFile = [&](QWidget*, const QString&, const QString& suggested, const QString&) {
        offered << suggested;
        return answers.takeFirst();
    };
    QList<int> replies { QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes };
    QStringList asked;
    prompter().ask = [&](QWidget*, int, const QString& text, int, int) {
        asked << text;
        return replies.takeFirst();
    };
    const QString folder = QDir::currentPath();
    EXPECT_TRUE(d->saveasFile());
    // An untitled document is first offered under its window name in the current folder; each
    // later dialog starts from the name chosen in the one before.
    EXPECT_EQ(offered, QStringList({ folder + "/Untitled 1.vkdc", existing, path("gone/x.vkdc") }));
    // The question names the file alone, without its folder.
    const QString replace = Application::text("confirm_file_overwrite").arg("there.vkdc");
    EXPECT_EQ(asked, QStringList({ replace, Application::text("file_not_recorded_error"), replace }));
    EXPECT_EQ(d->fileName(), existing);
    EXPECT_FALSE(d->isUntitled());
    EXPECT_TRUE(readAll(existing).startsWith("<?xml"));
    // A copy keeps the document's name and is offered in the documents folder.
    prompter().saveFile = [&](QWidget*, const QString&, const QString& suggested, const QString&) {
        offered << suggested;
        return path("copy.vkdc");
    };
    // The argument asks for a copy: the file is written, but the document goes on belonging to the
    // old one.
    EXPECT_TRUE(d->saveasFile(true));
    EXPECT_TRUE(offered.last().endsWith("/there - my work")) << qPrintable(offered.last());
    EXPECT_EQ(d->fileName(), existing);
    EXPECT_TRUE(QFileInfo::exists(path("copy.vkdc")));
    // Cancelling the dialog saves nothing.
    prompter().saveFile = [](QWidget*, const QString&, const QString&, const QString&) { return QString(); };
    EXPECT_FALSE(d->saveasFile());
}

// Leaving the player for the other of editor and translator gives the
// profile asked for, with the pages the kept record had.
TEST_F(DocumentFilesTest, LeavingThePlayerGivesTheProfileAskedFor)
{
    Document* d = open();
    ASSERT_TRUE(d->loadFile(document("a.vkdc"), 0));
    // The player is entered from profile 2 and left for 1, so going back to the profile it came
    // from would not pass. The asserts between the steps make sure that each change really took
    // place.
    d->setProfile(2);
    ASSERT_EQ(d->profile(), 2);
    const int pages = doc_page_count(d->record());
    d->setProfile(3);
    ASSERT_EQ(d->profile(), 3);
    d->setProfile(1);
    EXPECT_EQ(d->profile(), 1);
    EXPECT_EQ(doc_page_count(d->record()), pages);
}

// Saving while the creator previews the player writes the creator's
// record, never the preview.
TEST_F(DocumentFilesTest, SavingDuringAPreviewWritesTheCreatorsRecord)
{
    Document* d = open();
    ASSERT_TRUE(d->loadFile(document("a.vkdc"), 0));
    // The page makes four and is not on disk yet, so the file read back shows whether this record
    // was the one saved.
    doc_insert_page(d->record());
    d->setProfile(3);
    if (!d->creatorRecord())
        GTEST_SKIP() << "no preview is built";
    doc_set_score(d->record(), 42); // the student's state in the preview
    ASSERT_TRUE(d->saveFile());
    // Opens a new window and reads the file again, so the checks look at what was written and not
    // at records still in memory.
    Document* reread = open();
    ASSERT_TRUE(reread->loadFile(path("a.vkdc"), 0));
    EXPECT_EQ(doc_page_count(reread->record()), 4);
    EXPECT_NE(doc_get_score(reread->record()), 42);
}

// A file whose stored copy is marked different: the editor keeps the
// student's state silently; the creator is asked, and Yes starts over
// from the copy.
TEST_F(DocumentFilesTest, StoredCopyMarkedDifferentIsAskedOnlyInCreatorMode)
{
    Document* d = open();
    DocRecord* original = doc_create(DOC_PROFILE_CREATOR);
    int32_t length = 0;
    char* withCopy = nullptr;
    // Writes a three-page document together with its stored copy, from which just the copy's
    // element is cut out below. The buffer is handed to the caller, who frees it after taking the
    // bytes.
    ASSERT_TRUE(io_write_document(original, &length, &withCopy, 1, 0, 0, 0, 1, 0));
    QByteArray copy(withCopy, length);
    mem_free(withCopy);
    doc_delete(original);
    // Keeps the text from the copy's opening tag up to the closing root tag, then marks it as
    // different, the mark that leads to the question.
    copy = copy.mid(copy.indexOf("<kmt_document_copy"));
    copy = copy.left(copy.indexOf("</vkd_data>")).replace("different=\"false\"", "different=\"true\"");
    QByteArray worked = richText();
    // The file now holds five pages of work and a copy with three, so the page count alone tells
    // which of them was loaded.
    worked.replace("</vkd_data>", copy + "</vkd_data>");
    const QString file = write("worked.vkd", testEncode(worked, kwoKey()));

    for (int answer : { int(QMessageBox::No), int(QMessageBox::Yes) }) {
        QStringList asked;
        prompter().ask = [&](QWidget*, int, const QString& text, int, int) {
            asked << text;
            return answer;
        };
        ASSERT_TRUE(d->loadFile(file, LoadCheckStoredCopy));
        EXPECT_EQ(asked, QStringList { Application::text("file_reset") });
        // No keeps the five pages of work, Yes takes the three of the copy.
        EXPECT_EQ(doc_page_count(d->record()), answer == QMessageBox::Yes ? 3 : 5);
        // Without the flag the creator is not asked.
        asked.clear();
        ASSERT_TRUE(d->loadFile(file, 0));
        EXPECT_TRUE(asked.isEmpty());
    }

    Document* editor = open({ "?mode=editor" });
    ASSERT_TRUE(editor->loadFile(file, 0));
    EXPECT_EQ(doc_page_count(editor->record()), 5);
    EXPECT_TRUE(editor->isPlayerStateKept());
    EXPECT_FALSE(editor->isPlayerStart());
}

// Closing with autosave: a failed silent write asks before anything is
// lost: Yes saves as, No closes, Cancel keeps the document open.
TEST_F(DocumentFilesTest, FailedAutosaveOnCloseAsks)
{
    start();
    const QString folder = path("gone");
    // A changed document with autosave on, titled with a file in folder.
    const auto changed = [&] {
        // Each call loads the file anew, as every round below deletes its folder. EXPECT is used
        // because ASSERT returns without a value, which a lambda that gives back the document
        // cannot do.
        auto doc = std::make_unique<Document>(0x02, nullptr);
        EXPECT_TRUE(doc->loadFile(document("gone/doc.vkdc"), 0));
        doc_set_autosave_enabled(doc->record(), 1);
        doc_insert_page(doc->record());
        return doc;
    };
    const struct {
        int answer;
        bool closes;
    } cases[] = { { QMessageBox::Yes, true }, { QMessageBox::No, true }, { QMessageBox::Cancel, false } };
    for (const auto& c : cases) {
        auto doc = changed();
        // Removing the folder after the load leaves the document titled but makes its silent write
        // fail.
        QDir(folder).removeRecursively();
        QStringList asked;
        prompter().ask = [&](QWidget*, int, const QString& text, int, int) {
            asked << text;
            return c.answer;
        };
        // Reached by the answer Yes; the offered path lies in a folder that still exists, so this
        // second save works and the document may close.
        prompter().saveFile = [&](QWidget*, const QString&, const QString&, const QString&) {
            return path("rescued.vkdc");
        };
        EXPECT_EQ(doc->confirmClose(), c.closes) << c.answer;
        EXPECT_EQ(asked, QStringList { Application::text("file_not_recorded_error") }) << c.answer;
        EXPECT_EQ(QFileInfo::exists(path("rescued.vkdc")), c.answer == QMessageBox::Yes) << c.answer;
        // Removed so that the next answer is judged by what it writes itself.
        QFile::remove(path("rescued.vkdc"));
    }
    // A silent write that works closes without a question.
    auto doc = changed();
    // Here the folder is left in place, so the silent write succeeds and the document no longer
    // counts as modified.
    EXPECT_TRUE(doc->confirmClose());
    EXPECT_FALSE(doc_is_modified(doc->record()));
}

TEST_F(DocumentFilesTest, CloseAndRevertAskAboutChanges)
{
    Document* d = open();
    ASSERT_TRUE(d->loadFile(document("a.vkdc"), 0));
    EXPECT_TRUE(d->confirmClose()); // unchanged: no question
    // With nothing changed there is nothing to go back to: the answer is false and no question is
    // asked.
    EXPECT_FALSE(d->revertFile());
    doc_insert_page(d->record());
    // Used up in this order: closing is cancelled, then closed with the changes discarded, then
    // the revert is refused, then accepted.
    QList<int> replies { QMessageBox::Cancel, QMessageBox::Discard, QMessageBox::No, QMessageBox::Yes };
    QStringList asked;
    prompter().ask = [&](QWidget*, int, const QString& text, int, int) {
        asked << text;
        return replies.takeFirst();
    };
    EXPECT_FALSE(d->confirmClose());
    // Discard only allows the close; the record keeps its added page, which is why the revert
    // after it still has a change to ask about.
    EXPECT_TRUE(d->confirmClose());
    EXPECT_FALSE(d->revertFile());
    EXPECT_EQ(doc_page_count(d->record()), 4);
    // Yes reads the file again, so the page count falls from four to the three on disk.
    EXPECT_TRUE(d->revertFile());
    EXPECT_EQ(doc_page_count(d->record()), 3);
    EXPECT_EQ(asked, QStringList({ Application::text("confirm_on_close"), Application::text("confirm_on_close"),
                         Application::text("file_revert_text").arg("a.vkdc"),
                         Application::text("file_revert_text").arg("a.vkdc") }));
    // Save answers with the save's result.
    doc_insert_page(d->record());
    // The revert left the document unchanged, so a page was added first to bring the question up
    // again. Save then has to write the file and clear the modified state before the close is
    // allowed.
    prompter().ask = [](QWidget*, int, const QString&, int, int) { return int(QMessageBox::Save); };
    EXPECT_TRUE(d->confirmClose());
    EXPECT_FALSE(doc_is_modified(d->record()));
}

} // namespace
