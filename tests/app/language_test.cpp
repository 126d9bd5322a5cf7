// Languages: string files loaded into the catalogues, the language list,
// the start-up choice, the toolkit translator, switching at run time, the
// language dialog and the about box.
#include "app_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRegularExpression>

#include <functional>
#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include "app/about_dialog.h"
#include "app/language_dialog.h"
#include "app/languages.h"
#include "app/translator.h"
#include "ui/models/text_escapes.h"
#include "document/app_context.h"
#include "kernel/ui_defaults.h"
#include "ui/window/main_window.h"

namespace {

// Builds a string file in memory in the layout the catalogues read. Values are escaped, so "&Oui"
// is written as "&amp;Oui" and reads back with its mnemonic. Ids are written as they are and must
// therefore contain no markup characters.
QByteArray stringFile(const QList<QPair<QString, QString>>& entries)
{
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<strings>\n";
    for (const auto& entry : entries) {
        QString value = entry.second;
        out += "<string><id>" + entry.first.toUtf8() + "</id><value>" + value.toHtmlEscaped().toUtf8()
            + "</value></string>\n";
    }
    return out + "</strings>\n";
}

// Reads a key from the current context's catalogue. A null result becomes a null QString, which
// compares equal to an empty one, so a check against QString() cannot tell a missing key from an
// empty text.
QString lookup(const char* key)
{
    const char* value = res_get_string(ctx_get_strings(ctx_get()), key);
    return value ? QString::fromUtf8(value) : QString();
}

// Sets an environment variable for the life of the object.
class EnvScope {
public:
    // The initialisers record the old state before the body changes the variable. A null value
    // unsets the variable, while an empty but non-null one sets it to the empty string. Only the
    // name's pointer is kept, so the name must outlive the object; the callers pass literals.
    EnvScope(const char* name, const QByteArray& value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvScope()
    {
        // A variable that was set to an empty string is put back as empty, not removed, which is
        // why m_had is kept beside the old value. Nested scopes on one name must end in reverse
        // order, as block scope gives.
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// Gives each test an American English locale and a French string file. The French file holds just
// a few keys, so that a key such as "read_only" has to come from the English fallback.
class LanguageTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Set before the test body calls start(), because the system locale takes part in the
        // choice of language at start. A test that needs another locale puts its own EnvScope over
        // this one.
        m_lang = std::make_unique<EnvScope>("LC_ALL", QByteArray("en_US.UTF-8"));
        write("res/languages/strings_fr_FR.xml",
            stringFile({ { "language", "Français" }, { "file_menu", "Fichier" }, { "ok_btn", "D'accord" },
                { "cancel_btn", "Annuler" }, { "yes_btn", "&Oui" }, { "no_btn", "&Non" }, { "abort_btn", "Abandonner" },
                { "apply_btn", "Appliquer" }, { "restore_defaults_btn", "Valeurs par défaut" },
                { "panel_media", "Médias" }, { "panel_attributes", "Attributs" },
                { "qcm_default_question", "Question ?" }, { "qcm_default_answer", "Réponse %1" },
                { "locate_objects", "Situer les objets" }, { "key_delete", "Suppr" } }));
    }
    void TearDown() override
    {
        // The base fixture is taken down while LC_ALL still has the test's value; the old value
        // comes back afterwards.
        AppFixture::TearDown();
        m_lang.reset();
    }
    std::unique_ptr<EnvScope> m_lang;
};

TEST_F(LanguageTest, LoadingFillsTheCatalogueAndFallsBackToEnglish)
{
    Application& app = start();
    ASSERT_TRUE(app.loadLanguage("fr_FR", false));
    EXPECT_EQ(lookup("file_menu"), QString("Fichier"));
    // A key only in English shows in English.
    EXPECT_EQ(lookup("read_only"), QString("read-only"));

    // A dotted companion file merges into its locale.
    write("res/languages/strings_fr_FR.extra.xml", stringFile({ { "page_insert", "Insérer une page" } }));
    // French is already the current language here, so this passes only if loading the same code
    // again reads the folder afresh and picks up the new companion file.
    ASSERT_TRUE(app.loadLanguage("fr_FR", false));
    EXPECT_EQ(lookup("page_insert"), QString::fromUtf8("Insérer une page"));
    EXPECT_EQ(lookup("file_menu"), QString("Fichier"));

    // A missing file answers false and keeps the catalogue.
    EXPECT_FALSE(app.loadLanguage("it_IT", false));
    EXPECT_EQ(lookup("file_menu"), QString("Fichier"));
    EXPECT_EQ(app.currentLanguage(), QString("fr_FR"));

    // English as the current language empties it.
    ASSERT_TRUE(app.loadLanguage("en_US", false));
    EXPECT_NE(lookup("file_menu"), QString("Fichier"));
    EXPECT_EQ(app.currentLanguage(), QString("en_US"));
}

TEST_F(LanguageTest, AMissingFolderAnswersFalseAndKeepsTheCatalogue)
{
    Application& app = start();
    ASSERT_TRUE(app.loadLanguage("fr_FR", false));
    // The files vanish after French was loaded. Neither a new language nor a reload of the current
    // one may then succeed, and a failed load must leave the texts in memory alone.
    QDir(resources() + "languages").removeRecursively();
    EXPECT_FALSE(app.loadLanguage("en_US", true));
    EXPECT_FALSE(app.loadLanguage("fr_FR", false));
    EXPECT_EQ(lookup("file_menu"), QString("Fichier"));
    EXPECT_EQ(app.systemLanguage(), QString());
    // The "system" row does not depend on the folder, so the list still has one entry when no
    // string file is left.
    const QVector<LanguageEntry> list = app.languages(false);
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().code, QString("system"));
}

TEST_F(LanguageTest, DamagedOrHugeStringFilesNeitherCrashNorHang)
{
    Application& app = start();
    // One damaged or oversized file, with whether loadLanguage must accept it. Size alone is no
    // reason to refuse a file; broken markup or bad encoding is.
    struct Case {
        const char* name;
        QByteArray bytes;
        bool loads;
    };
    // Well-formed input with ids k0 to k99999, to show that the number of entries neither fails
    // nor stalls the load.
    QByteArray many = "<strings>";
    for (int i = 0; i < 100000; ++i)
        many += "<string><id>k" + QByteArray::number(i) + "</id><value>v</value></string>";
    many += "</strings>";
    const QByteArray big = "<strings><string><id>big_value</id><value>" + QByteArray(10 * 1024 * 1024, 'x')
        + "</value></string></strings>";
    const Case cases[] = {
        { "truncated", stringFile({ { "file_menu", "Fichier" } }).left(60), false },
        { "nested", QByteArray(100000, '<'), false },
        { "not utf-8", "<strings><string><id>file_menu</id><value>\xff\xfe</value></string></strings>", false },
        { "100,000 entries", many, true },
        { "10 MB value", big, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write("res/languages/strings_it_IT.xml", c.bytes);
        // Drops warnings left from earlier steps, so that the check below sees those of this load
        // alone.
        takeWarnings();
        EXPECT_EQ(app.loadLanguage("it_IT", false), c.loads);
        if (!c.loads) {
            EXPECT_FALSE(takeWarnings().isEmpty());
            // What shows comes from English.
            EXPECT_FALSE(lookup("read_only").isEmpty());
        }
    }
    // The 100,000 entries loaded one case before the big value. That their last key is gone shows
    // that a successful load replaces the earlier texts of the locale instead of adding to them.
    EXPECT_EQ(lookup("k99999"), QString());
    EXPECT_EQ(lookup("big_value").size(), 10 * 1024 * 1024);
}

TEST_F(LanguageTest, TheListStartsWithSystemAndNamesEachFile)
{
    Application& app = start();
    write("res/languages/strings_it_IT.xml", stringFile({ { "file_menu", "File" } }));
    QVector<LanguageEntry> list = app.languages(false);
    // The four are "system", the English file, the fixture's French file and the Italian one
    // written above.
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].code, QString("system"));
    EXPECT_TRUE(list[0].name.endsWith(" (en-US)")) << qPrintable(list[0].name);
    // Collected by code because the order of the entries after "system" is not part of what this
    // test checks.
    QMap<QString, QString> names;
    for (const LanguageEntry& entry : list.mid(1))
        names.insert(entry.code, entry.name);
    EXPECT_EQ(names.value("fr_FR"), QString::fromUtf8("Français"));
    EXPECT_EQ(names.value("it_IT"), QString("it_IT")); // no "language" entry
    EXPECT_EQ(names.value("en_US"), QString("English"));

    // The cache keeps a name only while its file is unchanged.
    const QString french = resources() + "languages/strings_fr_FR.xml";
    QFile file(french);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(stringFile({ { "language", "Francais (nouveau)" } }));
    file.close();
    // Taken once and used for both time changes below, so that the second rewrite can be given
    // exactly the time of the first.
    const QDateTime stamp = QFileInfo(french).lastModified();
    auto nameOf = [](const QVector<LanguageEntry>& entries, const QString& code) {
        for (const LanguageEntry& entry : entries)
            if (entry.code == code)
                return entry.name;
        return QString();
    };
    QFile touch(french);
    ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
    // Moves the time back by an hour explicitly. Two writes in quick succession could otherwise
    // carry the same time on a coarse file system, and the change would go unnoticed.
    ASSERT_TRUE(touch.setFileTime(stamp.addSecs(-3600), QFileDevice::FileModificationTime));
    touch.close();
    list = app.languages(false);
    EXPECT_EQ(nameOf(list, "fr_FR"), QString("Francais (nouveau)"));
    // Same time, new bytes: the cached name stays.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(stringFile({ { "language", "Autre" } }));
    file.close();
    // ReadWrite opens the file without truncating it, so the new bytes survive while the time is
    // set.
    ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
    ASSERT_TRUE(touch.setFileTime(stamp.addSecs(-3600), QFileDevice::FileModificationTime));
    touch.close();
    // The order of these two calls matters. With true the name remembered for this file time is
    // returned; with false the file is read again. The earlier call with false also renewed the
    // remembered name, so calling with false first here would replace the old name before it could
    // be seen.
    EXPECT_EQ(nameOf(app.languages(true), "fr_FR"), QString("Francais (nouveau)"));
    EXPECT_EQ(nameOf(app.languages(false), "fr_FR"), QString("Autre"));
}

TEST_F(LanguageTest, TheConfiguredLanguageFollowsModeStoreAndSystem)
{
    struct Case {
        const char* mode;
        const char* stored;       // per-user "language", null for unset
        const char* installation; // the installation's "language"
        const char* system;       // LC_ALL
        const char* expected;
    };
    // The rows show which setting counts in which mode. Creator and translator follow the per-user
    // value, while player and editor ignore it: the editor row with "en_US" stored and "fr_FR"
    // installed gives "fr_FR". A chosen language without a file falls to "system", as "it_IT" does
    // in the translator row.
    const Case cases[] = {
        { "creator", nullptr, "en_US", "fr_FR.UTF-8", "system" },
        { "creator", "fr_FR", "en_US", "en_US.UTF-8", "fr_FR" },
        { "translator", "it_IT", "en_US", "en_US.UTF-8", "system" }, // no file: "system" listed first
        { "player", "fr_FR", "en_US", "fr_FR.UTF-8", "en_US" },      // the installation's
        { "editor", "en_US", "fr_FR", "en_US.UTF-8", "fr_FR" },
        { "player", nullptr, "system", "pt_BR", "system" }, // mapped, no file needed
        { "editor", nullptr, "ko_KR", "C", "system" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + (c.stored ? c.stored : "-") + " " + c.installation + " " + c.system);
        QSettings store(storePath(), QSettings::IniFormat);
        // Removes the language of the previous row; a null stored value then really means that the
        // key is absent.
        store.clear();
        if (c.stored)
            store.setValue("language", c.stored);
        store.sync();
        QSettings install(resources() + "default_settings.ini", QSettings::IniFormat);
        install.setValue("language", c.installation);
        install.sync();
        // Covers the fixture's locale for this row and lasts until after stop(), since it is
        // destroyed at the end of the loop body.
        EnvScope env("LC_ALL", c.system);
        Application& app = start({ QString("?mode=") + c.mode });
        EXPECT_EQ(app.currentLanguage(), QString(c.expected));
        EXPECT_FALSE(app.quitAtStart());
        // Ends this Application before the next row rewrites the settings it was started from.
        stop();
    }
}

TEST_F(LanguageTest, ChoosingAmongTheListFollowsItsOrder)
{
    // Builds entries with a code and no name, as the choice is checked on codes alone.
    auto list = [](std::initializer_list<const char*> codes) {
        QVector<LanguageEntry> entries;
        for (const char* code : codes) {
            LanguageEntry entry;
            entry.code = code;
            entries.append(entry);
        }
        return entries;
    };
    // A listed wanted code wins even when "system" stands before it. Without it, "system" is taken
    // in the second case, and English in the third although "fr_FR", the third argument, is listed
    // earlier. The fourth takes that third argument, the fifth has no match and takes the first
    // entry, and an empty list gives "en_US".
    EXPECT_EQ(languageChoose(list({ "system", "fr_FR" }), "fr_FR", "en_US"), QString("fr_FR"));
    EXPECT_EQ(languageChoose(list({ "system", "fr_FR" }), "de_DE", "en_US"), QString("system"));
    EXPECT_EQ(languageChoose(list({ "it_IT", "fr_FR", "en_US" }), "de_DE", "fr_FR"), QString("en_US"));
    EXPECT_EQ(languageChoose(list({ "it_IT", "fr_FR" }), "de_DE", "fr_FR"), QString("fr_FR"));
    EXPECT_EQ(languageChoose(list({ "it_IT", "fr_FR" }), "de_DE", "ko_KR"), QString("it_IT"));
    EXPECT_EQ(languageChoose({}, "de_DE", "ko_KR"), QString("en_US"));
}

TEST_F(LanguageTest, TheTranslatorMapsToolkitTextsToKeys)
{
    start();
    struct Case {
        const char* context;
        const char* source;
        const char* key; // empty: kept as it is
    };
    // A row needs its context where it has one: "Save" becomes "yes_btn" for "QPlatformTheme" but
    // stays "Save" for "QDialogButtonBox". A mnemonic mark does not hinder a match, as "&OK"
    // shows. A text that no row covers comes back as its own key, which lets the program's own
    // keys pass through.
    const Case cases[] = {
        { "QPlatformTheme", "OK", "ok_btn" },
        { "Anything", "&OK", "ok_btn" },
        { nullptr, "Cancel", "cancel_btn" },
        { "QPlatformTheme", "Save", "yes_btn" },
        { "QPlatformTheme", "Discard", "no_btn" },
        { "QPlatformTheme", "Restore Defaults", "restore_defaults_btn" },
        { nullptr, "Save", "Save" }, // a row with a context never matches a call without one
        { "QDialogButtonBox", "Save", "Save" },
        { "QShortcut", "Del", "key_delete" },
        { "QWidget", "Del", "Del" },
        { "QShortcut", "Ctrl", "" },
        { "QShortcut", "F%1", "" },
        { "QLineEdit", "+", "" },
        { "QLineEdit", "2", "" },
        { "QMessageBox", "<h3>About Qt</h3><p>This program uses Qt", "" },
        { "Panel", "locate_objects_ex", "locate_objects" },
        { "Panel", "file_menu", "file_menu" },
        { "Panel", "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.context ? c.context : "(none)") + " / " + c.source);
        EXPECT_EQ(Translator::keyFor(c.context, c.source), QString(c.key));
    }
    Translator translator;
    EXPECT_FALSE(translator.set(nullptr));
    EXPECT_TRUE(translator.set(ctx_get_strings(ctx_get())));
    // Two ways of leaving a text alone: a text with an empty key is answered with itself, while an
    // unknown one gives an empty result. The last check compares with lookup() so that it holds
    // whatever the English wording is.
    EXPECT_EQ(translator.translate("QShortcut", "Ctrl"), QString("Ctrl"));
    EXPECT_EQ(translator.translate("QWidget", "A text nobody keyed"), QString());
    EXPECT_EQ(translator.translate("QWidget", "file_menu"), lookup("file_menu"));
}

TEST_F(LanguageTest, StandardButtonsOfTheToolkitReadTheLanguagesTexts)
{
    Application& app = start();
    app.setLanguage("fr_FR");
    const struct {
        QDialogButtonBox::StandardButton button;
        const char* text;
    } buttons[] = {
        { QDialogButtonBox::Ok, "D'accord" },
        { QDialogButtonBox::Cancel, "Annuler" },
        { QDialogButtonBox::Yes, "&Oui" },
        { QDialogButtonBox::No, "&Non" },
        { QDialogButtonBox::Save, "&Oui" },
        { QDialogButtonBox::Discard, "&Non" },
        { QDialogButtonBox::Apply, "Appliquer" },
        { QDialogButtonBox::Abort, "Abandonner" },
        { QDialogButtonBox::RestoreDefaults, "Valeurs par défaut" },
    };
    QDialogButtonBox box;
    QMessageBox message;
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.text);
        // Replaces the previous buttons, so the box holds just the one under test. Save and
        // Discard are expected to read like Yes and No because the translator maps them to the
        // same keys.
        box.setStandardButtons(b.button);
        ASSERT_TRUE(box.button(b.button));
        EXPECT_EQ(box.button(b.button)->text(), QString::fromUtf8(b.text));
        // The cast relies on QMessageBox and QDialogButtonBox giving the same numeric values to
        // their standard buttons.
        message.setStandardButtons(QMessageBox::StandardButtons(int(b.button)));
        QAbstractButton* shown = message.button(QMessageBox::StandardButton(int(b.button)));
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text(), QString::fromUtf8(b.text));
    }
}

TEST_F(LanguageTest, SwitchingRetitlesEveryWindowAndStoresTheChoice)
{
    Application& app = start();
    app.createNewDocument();
    app.createMainWindow(app.windowOptions(), QString());
    ASSERT_EQ(app.windows().size(), 2);
    // Copies the bytes, since the switch below may replace the text that the pointer refers to.
    const QByteArray before = QByteArray(ui_defaults()->choice_text ? ui_defaults()->choice_text : "");
    app.setLanguage("fr_FR");
    for (MainWindow* window : app.windows()) {
        QStringList menus;
        for (QAction* action : window->menuBar()->actions())
            menus << action->text();
        EXPECT_TRUE(menus.contains("Fichier")) << qPrintable(menus.join(", "));
    }
    EXPECT_EQ(QSettings(storePath(), QSettings::IniFormat).value("language").toString(), QString("fr_FR"));
    const QByteArray after = QByteArray(ui_defaults()->choice_text ? ui_defaults()->choice_text : "");
    EXPECT_NE(after, before);
    // The French answer pattern "Réponse %1" with 3 filled in contains "ponse 3". Searching from
    // after the accented letter keeps the check to plain ASCII.
    EXPECT_TRUE(after.contains("ponse 3")) << after.constData();
    EXPECT_TRUE(after.contains("Question ?")) << after.constData();
}

TEST_F(LanguageTest, PlayerModeSwitchesWithoutStoring)
{
    Application& app = start({ "?mode=player" });
    app.setLanguage("fr_FR");
    EXPECT_EQ(app.currentLanguage(), QString("fr_FR"));
    // Checks that the key is absent, not merely different, so a stored default would fail too.
    EXPECT_FALSE(QSettings(storePath(), QSettings::IniFormat).contains("language"));
}

TEST_F(LanguageTest, PlaceholdersAreTranslatedOnceAndOnlyInExactClasses)
{
    start();
    // Overwrites the fixture's French file; the new keys reach the catalogue with the load that
    // follows.
    write("res/languages/strings_fr_FR.xml",
        stringFile({ { "title-string", "Titre" }, { "check-string", "Coché" }, { "label-string", "Étiquette" } }));
    Application::instance()->loadLanguage("fr_FR", false);
    QWidget form;
    auto* group = new QGroupBox("title-string", &form);
    auto* check = new QCheckBox("check-string", group);
    auto* label = new QLabel("label-string", group);
    auto* plain = new QLabel("A plain sentence", &form);
    auto* own = new QCommandLinkButton("label-string", &form);
    // The check box and label sit inside the group box, so the walk must reach nested children.
    // The command link button carries a valid key yet must keep it, because it derives from
    // QPushButton.
    retranslateWidgets(&form);
    EXPECT_EQ(group->title(), QString("Titre"));
    EXPECT_EQ(check->text(), QString::fromUtf8("Coché"));
    EXPECT_EQ(label->text(), QString::fromUtf8("Étiquette"));
    EXPECT_EQ(plain->text(), QString("A plain sentence"));
    EXPECT_EQ(own->text(), QString("label-string")); // a subclass keeps its text
    // The title is now "Titre", which is no key. A second pass must leave it as it is.
    retranslateWidgets(&form);
    EXPECT_EQ(group->title(), QString("Titre"));
}

TEST_F(LanguageTest, TheLanguageDialogNeedsAChoice)
{
    Application& app = start();
    LanguageDialog dialog(&app);
    QStringList codes;
    for (int i = 0; i < dialog.list()->count(); ++i)
        codes << dialog.list()->item(i)->data(Qt::ToolTipRole).toString();
    EXPECT_FALSE(codes.contains("system"));
    EXPECT_TRUE(codes.contains("fr_FR"));
    EXPECT_FALSE(dialog.buttons()->isEnabled());
    // Shown before the row's rectangle is asked for, so that the list is laid out and the clicks
    // land on the item.
    dialog.show();
    QListWidgetItem* french = dialog.list()->item(codes.indexOf("fr_FR"));
    const QRect place = dialog.list()->visualItemRect(french);
    // visualItemRect answers in viewport coordinates, so the mouse events go to the viewport and
    // not to the list. One click selects and enables the buttons; the double click accepts and
    // stores the choice.
    QTest::mouseClick(dialog.list()->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_TRUE(dialog.buttons()->isEnabled());
    QTest::mouseDClick(dialog.list()->viewport(), Qt::LeftButton, {}, place.center());
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(QSettings(storePath(), QSettings::IniFormat).value("language").toString(), QString("fr_FR"));
}

TEST_F(LanguageTest, EscapeInTheStartsDialogEndsTheProgramBeforeAnyWindow)
{
    EnvScope env("LC_ALL", "de_DE.UTF-8"); // a language neither filed nor mapped
    // Queued before start(), which does not return while the modal dialog is open. The timer fires
    // inside the dialog's own event loop and sends the key from there.
    QTimer::singleShot(0, [] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    Application& app = start();
    EXPECT_TRUE(app.quitAtStart());
    EXPECT_TRUE(app.windows().isEmpty());
}

TEST_F(LanguageTest, TheStartsDialogChoiceBecomesTheLanguage)
{
    EnvScope env("LC_ALL", "de_DE.UTF-8");
    // As above, the answer has to be queued first because start() waits for the dialog.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<LanguageDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        for (int i = 0; i < dialog->list()->count(); ++i)
            if (dialog->list()->item(i)->data(Qt::ToolTipRole).toString() == "fr_FR")
                dialog->list()->setCurrentRow(i);
        // The row must be chosen beforehand: the buttons are disabled until then, and a disabled
        // button ignores the click.
        QTest::mouseClick(dialog->buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    Application& app = start();
    EXPECT_FALSE(app.quitAtStart());
    EXPECT_EQ(app.currentLanguage(), QString("fr_FR"));
    EXPECT_EQ(lookup("file_menu"), QString("Fichier"));
}

TEST_F(LanguageTest, TheAboutTextShowsNameVersionAndEdition)
{
    start();
    // The document's single key equals the base edition, so no edition may be named.
    AboutFacts plain;
    plain.toolkitName = "Vezna";
    plain.toolkitVersion = "2.0 beta";
    plain.documentKeys = QStringList { "kwo" };
    plain.baseEdition = "kwo";
    const QString base = aboutHtml(plain);
    EXPECT_TRUE(base.contains("<strong>Vezna</strong>"));
    EXPECT_TRUE(base.contains("version 2.0&nbsp;beta"));
    EXPECT_FALSE(base.contains("powered")); // no line naming what it is built on
    EXPECT_FALSE(base.contains("edition"));

    AboutFacts edition = plain;
    // A single key other than the base edition brings in the edition name; with two keys the name
    // is left out, even though editionName is still set.
    edition.documentKeys = QStringList { "school" };
    edition.editionName = "School";
    EXPECT_TRUE(aboutHtml(edition).contains("<strong>School"));
    edition.documentKeys = QStringList { "school", "home" };
    EXPECT_FALSE(aboutHtml(edition).contains("School"));

    // A product's own name and version come in addition to the toolkit's version, not in its
    // place. Spaces inside names and versions become non-breaking, as "Geo&nbsp;Lab" shows.
    AboutFacts product = plain;
    product.productName = "Geo Lab";
    product.productVersion = "1.1";
    const QString own = aboutHtml(product);
    EXPECT_TRUE(own.contains("Geo&nbsp;Lab"));
    EXPECT_TRUE(own.contains("version 1.1"));
    EXPECT_TRUE(own.contains("2.0&nbsp;beta"));

    QString text = "a<b & c>";
    EXPECT_EQ(escapeHtml(text), QString("a&lt;b &amp; c&gt;"));
}

TEST_F(LanguageTest, TheAboutBoxIsTitledAndShowsItsText)
{
    Application& app = start();
    app.showAbout();
    auto* dialog = qobject_cast<AboutDialog*>(QApplication::activeModalWidget());
    // The box need not be the active modal widget, so the top-level windows are searched when the
    // first attempt finds none.
    if (!dialog) {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* about = qobject_cast<AboutDialog*>(widget))
                dialog = about;
    }
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QString("About Vezna"));
    EXPECT_TRUE(dialog->browser()->toPlainText().contains("Vezna"));
    EXPECT_GE(dialog->width(), 480);
    dialog->close();
}

// Every text a window shows: widget texts, tooltips and titles, menu and
// action texts, dock titles and combo box items.
QStringList shownTexts(MainWindow* window)
{
    QStringList texts { window->windowTitle() };
    // A std::function, because the lambda calls itself for submenus and a plain auto variable
    // cannot be named in its own initialiser.
    std::function<void(const QList<QAction*>&)> addActions = [&](const QList<QAction*>& actions) {
        for (QAction* action : actions) {
            texts << action->text() << action->toolTip();
            if (action->menu())
                addActions(action->menu()->actions());
        }
    };
    addActions(window->menuBar()->actions());
    // An action can be reached through the menu bar, as a child and through a widget, so texts may
    // repeat. That does no harm, as each text is merely tested.
    addActions(window->findChildren<QAction*>());
    // findChildren goes through all levels and includes hidden widgets, so texts on closed panels
    // are collected as well.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        texts << widget->toolTip() << widget->windowTitle();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* box = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        if (auto* group = qobject_cast<QGroupBox*>(widget))
            texts << group->title();
        addActions(widget->actions());
    }
    return texts;
}

TEST_F(LanguageTest, NoWindowShowsARawKeyInAnyModeOrLanguage)
{
    // Matches lowercase words joined by underscores, such as "file_menu". "read-only" has no
    // underscore and "fr_FR" has capitals after it, so neither is taken for a key.
    const QRegularExpression key(QStringLiteral(R"(\b[a-z][a-z0-9]*(?:_[a-z0-9]+)+\b)"));
    for (const char* mode : { "creator", "editor", "player" }) {
        for (const char* language : { "en_US", "fr_FR" }) {
            SCOPED_TRACE(std::string(mode) + " " + language);
            Application& app = start({ QString("?mode=") + mode });
            app.setLanguage(language);
            // A document: without one the editor and the player ask for a file.
            app.createMainWindow(app.windowOptions(), document("walk.vkdc"));
            ASSERT_FALSE(app.windows().isEmpty());
            MainWindow* window = app.windows().last();
            // Changes the attributes view and then runs the language update on the open window, so
            // that texts set by either step are among those examined.
            window->toggleAttributesView();
            window->onLanguageChanged();
            for (const QString& text : shownTexts(window)) {
                const QRegularExpressionMatch found = key.match(text);
                EXPECT_FALSE(found.hasMatch()) << qPrintable(text);
            }
            stop();
        }
    }
}

} // namespace
