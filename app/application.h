// The one process-wide object of vkd: settings, mode, the open windows and
// the road of opening a document, recent files, version and editions, and
// the process context of the engine.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include "app/app_settings.h"
#include "app/version_info.h"

struct AppContext;
class MainWindow;
class SingleInstance;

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

class Application : public QApplication {
    Q_OBJECT
public:
    // Builds the application for the single-instance identifier id; the
    // documents list receives the program path and the document arguments.
    // Options: "?launcher=<path>", "?mode=player|translator|editor|creator"
    // (creator when absent or unknown), "?resources=<folder>" (in place of
    // the folder beside the program) and "?trace" (one line on standard
    // output for each document opened or named, for scripts and tests).
    Application(const QString& id, int& argc, char** argv, QStringList* documents);
    // Saves the current folder and the recent files, then frees the context.
    ~Application() override;

    // The running application, or null when none (or another kind) runs.
    static Application* instance();
    // "Vezna", the title of every message box and window.
    static QString name();
    // The translation of key in the current strings, the key itself when
    // there is none.
    static QString text(const char* key);
    static void setWaitCursor();
    static void setArrowCursor();
    // Pops one override cursor; nothing when none is pushed.
    static void restoreCursor();

    int mode() const;
    // The kernel profile of new documents: 3 − mode for modes 0–3, else 3.
    int profile() const;
    static int profileForMode(int mode);
    int windowOptions() const;
    QString launcherPath() const;
    const AppSettings& settings() const;
    // The open windows in creation order.
    QList<MainWindow*> windows() const;
    // The window raised for a second start's message (null when none).
    MainWindow* activationWindow() const;
    // The program folder, then "/resources/" (or the "?resources=" folder
    // with a trailing "/").
    QString resourcesPath() const;
    // The identifier's single-instance channel (owned; opens nothing until asked).
    SingleInstance& singleInstance();

    // Opens path, raising, reusing or creating a window; false when the
    // file is open already (its window is raised), for an empty path with a
    // target window, when a confirmation was refused or a new window could
    // not be made or load the file. See the flags above.
    bool openDocument(const QString& path, int flags, MainWindow* window);
    // A new window with path loaded (or, for an empty path, a new name in
    // translator and creator modes and the open dialog in the others); false
    // when memory is short, the load fails or the dialog is cancelled.
    bool createMainWindow(int windowOptions, const QString& path);
    // Asks for a file and opens it into parent's window; nothing on cancel.
    void openDocumentDialog(QWidget* parent);
    // Names the window's untitled document with the smallest free number
    // 1–999 of new_file_name; nothing for null or when all are taken.
    void assignNewFileName(MainWindow* window);
    // The documents of a first start (the program path first): the
    // default file when there is none, else each in order until one fails.
    void openStartDocuments(const QStringList& documents);
    // True for a path naming an existing file with suffix .vkd or .vkdc (any case).
    static bool isDocumentFile(const QString& path);

    // Settings and recent files.
    void readSettings();
    QVector<QString> recentFiles() const;
    void setRecentFiles(const QVector<QString>& files);
    void clearRecentFiles();
    bool addRecentFile(const QString& path);
    bool loadRecentFiles();
    bool saveRecentFiles();

    // Version, editions and documentation.
    void readVersionInfo();
    const VersionInfo& versionInfo() const;
    QString targetProduct() const;
    QStringList documentKeys() const;
    QString editionName(const QString& id) const;
    QString editionKey(const QString& id) const;
    QString currentLanguage() const;
    // resourcesPath() + "docs/<current language>/Summary.vkdc", or the
    // "en_US" one when that file is missing.
    QString documentationPath() const;
    // False in player and translator modes, else whether that file exists.
    bool hasDocumentation() const;
    void showDocumentation();

    // Writes line to standard output when started with "?trace".
    void trace(const QString& line) const;

    // Keys typed into a focused field go to the field, except Ctrl+Q and
    // Ctrl+S, which stay shortcuts.
    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void languageChanged();
    void stopEdition();
    void fileDialogOpened(bool open);

public slots:
    void onMainWindowClosed();
    void onAboutToQuit();
    void onLanguageChanged();
    void createNewDocument();
    void closeAllAndQuit();
    void showAbout();
    // A second start's documents: each existing .vkd/.vkdc part opens in
    // order until one fails; an empty message opens as a start without
    // documents does.
    void handleMessage(const QString& message);

private:
    void loadStrings();
    bool storeIsUsable();
    void saveStore();
    void activate(MainWindow* window);

    int m_windowOptions = 0;
    int m_mode = ModeCreator;
    QString m_launcherPath;
    AppSettings m_settings;
    QList<MainWindow*> m_windows;
    QPointer<MainWindow> m_activation;
    VersionInfo m_version;
    QVector<EditionRow> m_editions;
    QVector<QString> m_recentFiles;
    QString m_currentLanguage;
    QString m_configuredLanguage;
    QString m_resourcesPath;
    bool m_trace = false;
    bool m_storeUsable = true;
    AppContext* m_context = nullptr;
    SingleInstance* m_singleInstance = nullptr;
};
