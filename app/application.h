// The one process-wide object of vkd: settings, mode, the open windows and
// the road of opening a document, recent files, version and editions, and
// the process context of the engine.
#pragma once

#include <QDate>
#include <QApplication>
#include <QCache>
#include <QCursor>
#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "app/app_settings.h"
#include "app/languages.h"
#include "app/version_info.h"
#include "file_stamp.h"
#include "ui/window/window_shell.h"

struct AppContext;
class MainWindow;
class MenuHandler;
class QMenuBar;
class QProgressDialog;
class QDomDocument;
class QSettings;
class SingleInstance;
class Translator;

// Load flags of Application::openDocument beside those of Document::loadFile.
enum : int {
    OpenIntoWindow = 0x01,      // replace the document of the given (or first) window
    OpenDefault = 0x06,         // start-up default document, empty message, documentation
    OpenFromDialog = 0x26,      // open dialog and single-instance message
    OpenFromCommandLine = 0x36, // command line
};

// Window options that the application itself reads or adds.
enum : int {
    WindowOptionReuse = 0x04,
    WindowOptionsPlayer = 0x4e,
};

class Application : public QApplication, public WindowShell {
    Q_OBJECT
public:
    // Builds the application for the single-instance identifier id; the
    // documents list receives the program path and the document arguments.
    // Options: "?launcher=<path>", "?mode=player|translator|editor|creator"
    // (creator when absent or unknown), "?resources=<folder>" (in place of
    // the folder beside the program) and "?trace" (one line on standard
    // output for each document opened or named, and "shown <native window
    // id>" once each new window is on screen, for scripts and tests).
    Application(const QString& id, int& argc, char** argv, QStringList* documents);
    // Saves the current folder and the recent files, then frees the context.
    ~Application() override;
    // The program's own menu bar and the handler that fills it (both
    // owned; they work without any window).
    QMenuBar* applicationMenuBar() const { return m_menuBar; }
    MenuHandler* applicationMenus() const { return m_menuHandler; }

    // The running application, or null when none (or another kind) runs.
    static Application* instance();
    // name(), text(), the override cursors and userSetting() are the
    // shell's (ui/window/window_shell.h).

    // The mode chosen at start (AppMode, 0–3).
    int mode() const override;
    // The kernel profile of new documents: 3 − mode for modes 0–3, else 3.
    int profile() const override;
    static int profileForMode(int mode);
    // The option bits every new window gets.
    int windowOptions() const;
    // The "?launcher=" path, or empty.
    QString launcherPath() const;
    // The values read at start-up.
    const AppSettings& settings() const override;
    // The open windows in creation order.
    QList<MainWindow*> windows() const;
    // The window raised for a second start's message (null when none).
    MainWindow* activationWindow() const;
    // The window an activation makes the one raised for that message.
    void setActivationWindow(MainWindow* window) override;
    // The program folder, then "/resources/" (or the "?resources=" folder
    // with a trailing "/").
    QString resourcesPath() const override;
    // The identifier's single-instance channel (owned; opens nothing until asked).
    SingleInstance& singleInstance();

    // Opens path, raising, reusing or creating a window; false when the
    // file is open already (its window is raised), for an empty path with a
    // target window, when a confirmation was refused or a new window could
    // not be made or load the file. See the flags above.
    bool openDocument(const QString& path, int flags, MainWindow* window) override;
    // A new window with path loaded (or, for an empty path, a new name in
    // translator and creator modes and the open dialog in the others); false
    // when memory is short, the load fails or the dialog is cancelled.
    bool createMainWindow(int windowOptions, const QString& path);
    // Asks for a file and opens it into parent's window; nothing on cancel.
    void openDocumentDialog(QWidget* parent) override;
    // Names the window's untitled document with the smallest free number
    // 1–999 of new_file_name; nothing for null or when all are taken.
    void assignNewFileName(MainWindow* window) override;
    // The documents of a first start (the program path first): the
    // default file when there is none, else each in order until one fails.
    void openStartDocuments(const QStringList& documents);
    // True for a path naming an existing file with suffix .vkd or .vkdc (any case).
    static bool isDocumentFile(const QString& path);

    // Reads the installation file and the per-user store, sets the current
    // folder and resolves the default file (once, from the constructor).
    void readSettings();
    // The recent files, oldest first; the setters replace or empty the list.
    QVector<QString> recentFiles() const override;
    void setRecentFiles(const QVector<QString>& files) override;
    void clearRecentFiles() override;
    // recentFilesAdd for the application's mode: true when the path joined.
    bool addRecentFile(const QString& path) override;
    // Reloads the list from the store: false in player mode, else true (an
    // unusable store gives an empty list).
    bool loadRecentFiles();
    // Writes the list to the store: false in player mode, else true.
    bool saveRecentFiles();

    // Reads the compiled-in version file, hands the numbers to the engine's
    // context and the version text to the toolkit; the edition file is read
    // again on the next edition look-up.
    void readVersionInfo();
    // What readVersionInfo read.
    const VersionInfo& versionInfo() const;
    // The target product ("kwo" in the shipped build).
    QString targetProduct() const override;
    // The edition ids whose keys open scrambled documents (one entry).
    QStringList documentKeys() const override;
    // The edition's plain display name and decoded key; empty for an
    // unknown id (the key also for the base edition).
    QString editionName(const QString& id) const override;
    QString editionKey(const QString& id) const override;
    // The edition file's scrambler addend.
    int scramblerAddend() const override;
    // The locale code last loaded, possibly "system".
    QString currentLanguage() const;

    // ---- Languages (languages.cpp) ---------------------------------------------------------------

    // Loads the string file of locale (and its dotted companions) into the
    // fallback catalogue or the current one; "en_US" as the current one
    // empties it, so that every text comes from the fallback. False when
    // the "languages" folder or the file is missing or empty (the catalogue
    // stays as it was), or when the file is damaged (its catalogue is then
    // empty).
    bool loadLanguage(const QString& locale, bool fallback);
    // Loads locale as the current language, stores it as the per-user
    // "language" (not in player mode) and tells every window.
    void setLanguage(const QString& locale) override;
    // The locale whose string file serves the system's language: its own
    // file, else the language map's locale for its first two letters;
    // empty when neither, or without a "languages" folder.
    QString systemLanguage() const override;
    // The language list anew: "system" first, then one entry per string
    // file; with useCache, a name read before for an unchanged file is
    // reused.
    QVector<LanguageEntry> languages(bool useCache);
    // The cached language list as the menus show it.
    QVector<ShellLanguage> shellLanguages() override;
    // The two-letter language to default locale map.
    void initLanguageMap();
    // True when the language dialog of the start was closed without a
    // choice: the program ends before any window opens.
    bool quitAtStart() const;
    // resourcesPath() + "docs/<current language>/Summary.vkdc", or the
    // "en_US" one when that file is missing.
    QString documentationPath() const;
    // False in player and translator modes, else whether that file exists.
    bool hasDocumentation() const override;
    // Opens the documentation when hasDocumentation; nothing otherwise.
    void showDocumentation() override;

    // ---- Skins, images, cursors and fonts (skin.cpp) -------------------------------------------

    // Reads the skin's button metrics into the engine's UI defaults.
    void readSkin();
    // The fallback and configured languages, the fonts and the built-in
    // instrument models, in that order; icons.xml is read into the image
    // catalogue on the first image look-up of a ResourceStore, and the
    // cursors are made from it when one is first asked for.
    void loadResources();
    // Empties the image catalogue and loads the icons file into it; a
    // missing file leaves the catalogue as it was. The icons file the start
    // left unread is then no longer read.
    void loadIcons(const QString& path);
    // Reads the icons file the start left unread; nothing once read or
    // replaced by loadIcons.
    void loadPendingIcons() override;
    // The font list: "Arial", "Times New Roman" and the families of the
    // folder's font files, sorted, without repeats.
    void loadFonts(const QString& folder);
    // Makes the cursor tables from the image catalogue now (again when
    // made before).
    void loadCursors();
    void loadModels();
    // The files of a skin image (the plain one and its state variants) in
    // skin, or in the configured skin and then "standard" when skin is null.
    QList<QFileInfo> skinFiles(const QString& name, const QString& skin = QString()) const;
    // The images of a skin image by state ("" plain, "hovered", ...), SVG
    // rendered at size.
    QMap<QString, QImage> skinImages(const QString& name, const QSize& size = QSize(),
        const QString& skin = QString()) const;
    // The plain state's image; null when there is none.
    QImage image(const QString& name, const QSize& size = QSize(), const QString& skin = QString()) const override;
    // An icon of the plain state, with the hovered state as its active
    // pixmap and, for the "clean" skin, a greyed disabled one.
    QIcon icon(const QString& name, const QSize& size = QSize(), const QString& skin = QString()) const;
    // The first file of the skin image read as XML; empty when none.
    QDomDocument xmlDocument(const QString& name, const QString& skin = QString()) const override;
    // The cursor of kernel cursor code index (0–21) from the skinned or
    // plain table; other indices give the skin table's entry 1 or the arrow.
    QCursor cursor(int index, bool skinned) const override;
    // The tool cursors.
    QCursor crystalBallCursor() const override;
    QCursor crystalBallHorizontalCursor() const override;
    QCursor crystalBallVerticalCursor() const override;
    QCursor eraserCursor() const override;
    QCursor showHideCursor() const;
    QCursor brushCursor() const override;
    QCursor pipetteCursor() const override;
    // The font families and the font-size text offered by text tools.
    QStringList fontFamilies() const override;
    QString fontSizes() const;

    // Writes line to standard output when started with "?trace".
    void trace(const QString& line) const;

    // Keys typed into a focused field go to the field, except Ctrl+Q and
    // Ctrl+S, which stay shortcuts.
    bool eventFilter(QObject* object, QEvent* event) override;

Q_SIGNALS:
    // Another language was loaded.
    void languageChanged();
    // An in-place edition must end.
    void stopEdition();
    // True just before and false just after the open dialog.
    void fileDialogOpened(bool open);

public Q_SLOTS:
    // Forgets the closing window; the last one left becomes the activation
    // window when the closing one was.
    void onMainWindowClosed();
    // Nothing to do yet before the event loop ends.
    void onAboutToQuit();
    // Rebuilds the default multiple-choice text in the current language.
    void onLanguageChanged();
    // A new window with an empty document.
    void createNewDocument() override;
    // Asks every window to close; quits when none refused.
    void closeAllAndQuit() override;
    // The about box over the activation window.
    void showAbout() override;
    // A second start's documents: each existing .vkd/.vkdc part opens in
    // order until one fails; an empty message opens as a start without
    // documents does.
    void handleMessage(const QString& message);

    // ---- Collection texts (collection_texts.cpp) ----
    // Writes the translatable texts of every document of a chosen
    // collection into the sibling folder "<name>-texts", one file per
    // document, with the identifier files, the word count and the dated
    // marker in the collection; false when cancelled, when nothing was
    // found or when a folder or file could not be written (the earlier
    // texts folder is then left as it was).
    bool exportCollectionTexts() override;
    // Copies the chosen collection to "<name>-imported" and puts the
    // translations of "<name>-texts" into the copy's documents, logging
    // every problem in its LOG.txt; false when cancelled or stopped.
    bool importCollectionTexts() override;
    // Walks a folder and collects the texts of its documents (the
    // recent-file list is left as it was); false when cancelled through
    // the progress dialog.
    bool collectDocuments(const QString& folder, int* count, int* words, QList<QFileInfo>* found,
                          QProgressDialog* progress);
    // Tests only: the date the export's marker file carries (a null date
    // puts the real one back).
    static void setExportDateForTesting(const QDate& date);

protected:
    // The per-user setting key as the store holds it now.
    QVariant storedSetting(const QString& key, const QVariant& fallback) override;

private:
    // The walk's step of collectDocuments: one document's texts collected.
    static bool collectDocument(const QFileInfo& file, const QString& destination, void* run);
    // The texts one export pass collected, in walk order.
    struct CollectedTexts {
        QString fileName;
        QByteArray text;
        QVector<int> ids;
    };
    QList<CollectedTexts> m_collectedTexts;

    void loadStrings();
    QString languagesFolder() const;
    // The start-up language for the requested code (asking through the
    // language dialog when the system's language has no file).
    QString configuredLanguage(const QString& requested);
    bool storeIsUsable(const QSettings& store);
    void saveStore();
    void activate(MainWindow* window);
    // The cursor tables, made on the first call.
    void ensureCursors() const;
    // The tool cursor at index in the order loadCursors makes them.
    QCursor toolCursor(int index) const;

    // The per-user store object that the reads of the constructor and of a
    // window being made share (null between later windows): each new
    // object looks for the store's four files anew.
    QSettings* m_store = nullptr;
    // Whether m_store is still the object the constructor made, kept for
    // the first window, which a start makes at once.
    bool m_startStoreKept = false;
    friend class StoreScope;

    int m_windowOptions = 0;
    int m_mode = ModeCreator;
    QString m_launcherPath;
    AppSettings m_settings;
    QList<MainWindow*> m_windows;
    QPointer<MainWindow> m_activation;
    VersionInfo m_version;
    // Only opening a scrambled document or naming an edition needs the
    // table, which the start would otherwise parse as a settings file.
    const QVector<EditionRow>& editions() const;
    mutable QVector<EditionRow> m_editions;
    mutable bool m_editionsRead = false;
    QVector<QString> m_recentFiles;
    QString m_currentLanguage;
    QString m_configuredLanguage;
    QHash<QString, QString> m_languageMap;
    QVector<LanguageEntry> m_languageList;
    bool m_quitAtStart = false;
    Translator* m_translator = nullptr; // child of the application
    QMenuBar* m_menuBar = nullptr;       // owned; the program's own bar, without window
    MenuHandler* m_menuHandler = nullptr; // owned; fills m_menuBar
    QString m_resourcesPath;
    bool m_trace = false;
    bool m_storeUsable = true;
    AppContext* m_context = nullptr;
    SingleInstance* m_singleInstance = nullptr;
    // Decoding the cursor bitmaps costs a good part of the start, and the
    // first cursor is needed only once the pointer moves over a view.
    mutable bool m_cursorsLoaded = false;
    // Most windows show no catalogue image, and parsing the icons file is a
    // good part of the start.
    QString m_pendingIcons;
    mutable QVector<QCursor> m_plainCursors;   // 22 entries once loaded
    mutable QVector<QCursor> m_skinCursors;    // 22 entries once loaded
    mutable QVector<QCursor> m_toolCursors;    // 7 entries once loaded
    // The file names of each skin folder looked in, in name order, with the
    // folder's stamp when they were listed: a document's tool bar asks for
    // some fifty images of one folder each time it is built, and listing the
    // folder for each cost as much as reading the document.
    struct SkinFolder {
        FileReading reading;
        QStringList files;
    };
    mutable QHash<QString, SkinFolder> m_skinFolders;
    QList<QFileInfo> filesInSkin(const QString& skinsFolder, const QString& skin, const QString& name) const;
    // The images read from skin files, by path and size, with the file's
    // stamp when read: decoding the tool bar's images again cost half as
    // much as listing their folder. Bounded by the images' bytes, since
    // pages ask for their buttons' faces at every zoom.
    struct SkinImage {
        FileReading reading;
        QImage image;
    };
    mutable QCache<QString, SkinImage> m_skinImages { 16 * 1024 };  // cost in KB
    QImage skinFileImage(const QFileInfo& file, const QSize& size) const;
};
