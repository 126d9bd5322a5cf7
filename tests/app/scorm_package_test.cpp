// The SCORM package's bytes, read back with a reader written here from the
// ZIP format, and checked by unzip and Python's zipfile where present.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>

#include "app_fixture.h"
#include "ui/window/document.h"
#include "ui/window/scorm_packer.h"
#include "vkd_container.h"
#include "zip_reader.h"

namespace {

class ScormPackageTest : public AppFixture {
protected:
    // The template folder is set through a static function and would outlive the test, so it is
    // reset before the fixture is torn down.
    void TearDown() override
    {
        ScormPacker::setTemplateFolderForTesting(QString());
        AppFixture::TearDown();
    }
    // Creates the folder below the test's own path and points the packer at it; calling it again
    // later in a test makes the template valid once more.
    QString templates(const QString& name = "scorm")
    {
        const QString folder = path(name);
        QDir().mkpath(folder);
        ScormPacker::setTemplateFolderForTesting(folder);
        return folder;
    }
    // Returns whatever lies at the target afterwards, even when the export was expected to fail.
    // That is how a test sees that an older package survived; a target that cannot be opened gives
    // an empty array.
    QByteArray pack(Document& document, bool expected = true)
    {
        ScormPacker packer(&document, nullptr);
        const QString target = path("out/course.zip");
        QDir().mkpath(path("out"));
        EXPECT_EQ(packer.savePackage(target), expected);
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

} // namespace

TEST_F(ScormPackageTest, AnEmptyTemplateGivesTheCourseAndItsPreviewAndTheCourseDecodes)
{
    Application& app = start();
    templates();
    Document document(0, nullptr);
    int count = 0;
    const std::vector<Entry> entries = readZip(pack(document), &count);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(entries[0].name, "course.vkd");
    EXPECT_EQ(entries[1].name, "course_preview.png");
    for (const Entry& e : entries) {
        EXPECT_EQ(e.method, 8u);
        EXPECT_EQ(e.attributes, 0x20u);
    }
    // The course entry is stored encoded, so it has to be decoded with the key of the target
    // product before its text can be searched.
    const QByteArray text = testDecode(entries[0].data, app.editionKey(app.targetProduct()));
    EXPECT_TRUE(text.contains("<vkd_data>")) << text.left(200).constData();
}

TEST_F(ScormPackageTest, TemplatesAreFilledInNameOrderAndKeptByteForByte)
{
    start();
    const QString folder = templates();
    // A failed assertion in here leaves just the lambda, not the test. The file is closed at the
    // end of each call, so its bytes are on disk before packing.
    auto put = [&](const QString& name, const QByteArray& bytes) {
        QFile f(folder + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Single percent signs, an unknown placeholder and the CR LF pair must all come through
    // unchanged.
    const QByteArray ascii = "plain text, no placeholder\r\n% %% %%UNKNOWN%%\n";
    const QByteArray utf8 = "caf\xc3\xa9 \xe2\x80\x94 \xe6\x97\xa5\xe6\x9c\xac %%LANGUAGE_SHORT%%";
    const QByteArray binary("\x89PNG\0\x01%%TITLE%%\xff", 14);
    put("b.txt", ascii);
    put("A.html", "%%TITLE%%|%%DESCRIPTION%%|%%LANGUAGE%%|%%LANGUAGE_SHORT%%|%%FILE%%|%%PREVIEW%%|\"q\"");
    put("c.TXT", utf8);
    put("d.png", binary);
    // The hidden file and the subfolder are there to be left out: neither appears in the list of
    // names expected below.
    put(".hidden", "x");
    QDir().mkpath(folder + "/sub");
    put("sub/inner.txt", "x");

    Document document(0, nullptr);
    DocumentPropertiesData properties = document.properties();
    // The title holds characters that HTML reserves; the filled page must show them as entities,
    // while the quotes written in the template itself stay as they are.
    properties.title = "a & <b>";
    properties.description = "x>y";
    document.setProperties(properties);

    const struct {
        const char* language;
        const char* expected;
    } languages[] = {
        { nullptr, "a &amp; &lt;b&gt;|x&gt;y|en-US|en|course.vkd|course_preview.png|\"q\"" },
        { "pt_BR", "a &amp; &lt;b&gt;|x&gt;y|pt-BR|pt|course.vkd|course_preview.png|\"q\"" },
    };
    for (const auto& l : languages) {
        // The null case has to run first, since the setting stays once written. The same document
        // is packed twice, so the language must be looked up at each export: pt_BR becomes pt-BR
        // and, in short, pt.
        if (l.language)
            QSettings().setValue("language", l.language);
        int count = 0;
        const std::vector<Entry> entries = readZip(pack(document), &count);
        // Four template files come first, then the course and its preview.
        ASSERT_EQ(entries.size(), 6u);
        EXPECT_EQ(count, 6);
        QStringList names;
        for (const Entry& e : entries)
            names << e.name;
        EXPECT_EQ(names, QStringList({ "A.html", "b.txt", "c.TXT", "d.png", "course.vkd", "course_preview.png" }));
        EXPECT_EQ(entries[0].data, QByteArray(l.expected));
        EXPECT_EQ(entries[1].data, ascii);
        // The placeholder %%LANGUAGE_SHORT%% is 18 bytes long, so cutting that many off the end
        // leaves the UTF-8 text before it, to which the short language is added.
        EXPECT_EQ(entries[2].data, utf8.left(utf8.size() - 18) + QByteArray(l.language ? "pt" : "en"));
        EXPECT_EQ(entries[3].data, binary);
    }

    const QString zip = path("out/course.zip");
    if (!QStandardPaths::findExecutable("unzip").isEmpty())
        EXPECT_EQ(QProcess::execute("unzip", { "-tq", zip }), 0);
    // testzip() returns the name of the first damaged entry or None, which becomes exit code 1 or
    // 0.
    if (!QStandardPaths::findExecutable("python3").isEmpty())
        EXPECT_EQ(QProcess::execute("python3",
                      { "-c", "import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                              "sys.exit(1 if z.testzip() else 0)",
                          zip }),
            0);
}

TEST_F(ScormPackageTest, OnlyPlainNamesArePackedAndAFailedExportKeepsTheOldPackage)
{
    start();
    const QString folder = templates();
    Document document(0, nullptr);
    QDir().mkpath(path("out"));
    QFile old(path("out/course.zip"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old package");
    old.close();

    const struct {
        const char* name;
        bool link;
    } bad[] = { { "evil\\..\\x.html", false }, { "linked.html", true } };
    for (const auto& b : bad) {
        const QString file = folder + "/" + b.name;
        // The link's target is not created in this test; the link alone must make the export fail.
        if (b.link)
            ASSERT_TRUE(QFile::link(path("outside.html"), file));
        else
            write(QString("scorm/") + b.name, "x");
        EXPECT_EQ(pack(document, false), QByteArray("old package")) << b.name;
        // Removed so that the next case fails through its own file and not this one.
        QFile::remove(file);
    }

    // Without a template folder, or into a folder that cannot be written,
    // nothing is written.
    ScormPacker::setTemplateFolderForTesting(path("no-such-folder"));
    EXPECT_EQ(pack(document, false), QByteArray("old package"));
    // The folder is valid again, so the failures below come from the target path or the null
    // document.
    templates();
    ScormPacker packer(&document, nullptr);
    EXPECT_FALSE(packer.savePackage(path("missing/dir/course.zip")));
    EXPECT_FALSE(packer.savePackage(QString()));
    ScormPacker none(nullptr, nullptr);
    EXPECT_FALSE(none.savePackage(path("out/course.zip")));
}
