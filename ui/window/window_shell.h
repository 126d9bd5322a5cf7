// What the windows ask of the program that runs them: its mode and
// installation settings, translated texts, skin images and cursors, the
// per-user settings, the edition keys, and the road of opening documents.
// The program is one WindowShell; the windows call it and listen to its
// notifier, never to the program's own class, so that the user interface
// does not depend on the layer above it. Where no shell runs (tests that
// build windows alone), instance() is null and the static helpers still
// answer.
#pragma once

#include <QDomDocument>
#include <QImage>
#include <QKeySequence>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVector>
#include <QStringList>
#include <QVariant>

class MainWindow;
class QCursor;
class QWidget;
struct ToolLayout;

// The role the program runs in.
enum AppMode { ModePlayer = 0, ModeTranslator = 1, ModeEditor = 2, ModeCreator = 3 };

// The installation settings ("default_settings.ini" beside the program) and
// the start-up choices made from them.
struct AppSettings {
    QString customName;
    QString installationLanguage;
    QString defaultSkin = QStringLiteral("standard");
    QString skin;
    bool showFrameRate = false;
    bool showSpirals = false;
    bool workingFolderFixed = false;
    QString defaultFile;
    QString fontFolder = QStringLiteral("fonts");
    bool textViewEnabled = false;
    bool publishSnapshot = false;
    int snapshotScale = 50;
    QString snapshotMethod = QStringLiteral("smooth");
    int snapshotShadowOffset = 10;
    bool template3d = false;
    bool textsExportEnabled = false;
    bool figureImportEnabled = false;
    QString figureImportScript;
    bool globalLockAccess = false;
    QMap<QString, QKeySequence> shortcuts;
    bool scormAvailable = false;
    ToolLayout* editorTools = nullptr; // owned; null when the Editor tools list is empty

    AppSettings() = default;
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;
};

// One entry of the languages menu: locale code or "system", display name,
// and whether it is the language in use.
struct ShellLanguage {
    QString code;
    QString name;
    bool current = false;
};

// The notices between the program and its windows.
class ShellNotifier : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Another language was loaded (the program tells the windows).
    void languageChanged();
    // An in-place edition must end (a document tells the program).
    void stopEdition();
};

class WindowShell {
public:
    // The running program's shell, or null when none (or a bare toolkit
    // application) runs.
    static WindowShell* instance();
    // "Vezna", the title of every message box and window.
    static QString name();
    // The translation of key in the current strings, the key itself when
    // there is none.
    static QString text(const char* key);
    static void setWaitCursor();
    static void setArrowCursor();
    // Pops one override cursor; nothing when none is pushed.
    static void restoreCursor();
    // The per-user setting key as the store holds it now, fallback when it
    // is unset (read from a new store object when no shell runs).
    static QVariant userSetting(const QString& key, const QVariant& fallback = QVariant());

    // The mode chosen at start (AppMode, 0–3).
    virtual int mode() const = 0;
    // The kernel profile of new documents.
    virtual int profile() const = 0;
    // The values read at start-up.
    virtual const AppSettings& settings() const = 0;
    // The plain state's image of a skin image; null when there is none.
    virtual QImage image(const QString& name, const QSize& size = QSize(), const QString& skin = QString()) const = 0;
    // The first file of a skin image read as XML (the SVG faces the view
    // recolours); an empty document when there is none.
    virtual QDomDocument xmlDocument(const QString& name, const QString& skin = QString()) const;
    // The cursor of kernel cursor code index (0–21) from the skinned or
    // plain table; other indices give the skin table's entry 1 or the arrow.
    virtual QCursor cursor(int index, bool skinned) const = 0;
    // The tool cursors.
    virtual QCursor crystalBallCursor() const = 0;
    virtual QCursor crystalBallHorizontalCursor() const = 0;
    virtual QCursor crystalBallVerticalCursor() const = 0;
    virtual QCursor eraserCursor() const = 0;
    virtual QCursor brushCursor() const = 0;
    // The colour picker's cursor; a cross unless the program has its own.
    virtual QCursor pipetteCursor() const;
    // The font families offered by text tools; the documents' two defaults
    // unless the program loaded more.
    virtual QStringList fontFamilies() const;
    // Reads the icons file the start left unread; nothing once read or
    // replaced.
    virtual void loadPendingIcons() = 0;
    // The target product, the edition ids whose keys open scrambled
    // documents, and an edition's decoded key (empty for an unknown id).
    virtual QString targetProduct() const = 0;
    // The resources folder with a trailing "/".
    virtual QString resourcesPath() const = 0;
    virtual QStringList documentKeys() const = 0;
    virtual QString editionKey(const QString& id) const = 0;
    // The scrambler's addend of the edition file (0–255).
    virtual int scramblerAddend() const = 0;
    // The recent files, oldest first, and their replacement.
    virtual QVector<QString> recentFiles() const = 0;
    virtual void setRecentFiles(const QVector<QString>& files) = 0;
    // Adds the path to the recent files: true when it joined.
    virtual bool addRecentFile(const QString& path) = 0;
    // Opens path, raising, reusing or creating a window: false when it
    // did not open there (see the program's flags).
    virtual bool openDocument(const QString& path, int flags, MainWindow* window) = 0;
    // Asks for a file and opens it into parent's window; nothing on cancel.
    virtual void openDocumentDialog(QWidget* parent) = 0;
    // A new window with an empty document.
    virtual void createNewDocument() = 0;
    // Asks every window to close; quits when none refused.
    virtual void closeAllAndQuit() = 0;
    // Names the window's untitled document with a free number.
    virtual void assignNewFileName(MainWindow* window) = 0;
    // The window an activation makes the one raised for a second start.
    virtual void setActivationWindow(MainWindow* window) = 0;
    // The menus' services of the program. Without a program's own answer:
    // the recent list is emptied through setRecentFiles, an edition shows
    // its id, there is no documentation, no language list and no system
    // language, and the other calls do nothing (the texts' runs answer
    // false: they did nothing).
    virtual void clearRecentFiles();
    virtual QString editionName(const QString& id) const;
    virtual bool hasDocumentation() const;
    virtual void showDocumentation();
    virtual void showAbout();
    virtual QVector<ShellLanguage> shellLanguages();
    virtual QString systemLanguage() const;
    virtual void setLanguage(const QString& locale);
    virtual bool exportCollectionTexts();
    virtual bool importCollectionTexts();

    // The notices between the program and its windows.
    ShellNotifier* notifier();

protected:
    WindowShell();
    virtual ~WindowShell();
    // The per-user setting as the program's store holds it now.
    virtual QVariant storedSetting(const QString& key, const QVariant& fallback) = 0;

private:
    ShellNotifier m_notifier;
};
