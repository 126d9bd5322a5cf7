/*
 * Starts the application, owns its settings and its list of open windows, and saves its state at
 * the end. The constructor works in a fixed order: identity and version, command line, settings,
 * language, recent files, then menus, each step using what the earlier ones stored. Documents from
 * the command line, the file dialog and other instances' messages all go through openDocument,
 * which picks a window or has createMainWindow make one. m_windows holds the open windows, and
 * m_activation is the one brought forward after a message and used as parent for boxes. The
 * destructor deletes the windows before the context they depend on.
 */
#include "app/application.h"

#include "app/about_dialog.h"
#include "app/translator.h"

#include <QDir>
#include <QMenuBar>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>

#include <sys/mman.h>

#include <cstdio>
#include <ctime>
#include <utility>

#include "app/app_style.h"
#include "app/process_constants.h"
#include "app/recent_files.h"
#include "app/store_scope.h"
#include "command_line.h"
#include "document/vkd_doc.h"
#include "kernel/random15.h"
#include "ui/window/menu_handler.h"
#include "render/instrument_models.h"
#include "single_instance.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/prompter.h"

namespace {

// Both paths name compiled-in files, which can be read only after initResources has run.
const char kVersionFile[] = ":/resources/settings/version.ini";
const char kEditionFile[] = ":/resources/settings/editions.ini";
const char kFallbackLanguage[] = "en_US";
// A new window first checks that this much memory is to be had.
const size_t kWindowMemoryProbe = 0x2000000;

// Traces "shown <native window id>" when the window is first exposed, that
// is once the window system has really put it on screen, so that scripts
// can find the window and tests can tell it was mapped.
class ExposureTrace : public QObject {
public:
    // The window is the parent, so the trace object goes with it if it is never exposed.
    ExposureTrace(QWidget* window, const Application* app)
        : QObject(window)
        , m_window(window)
        , m_app(app)
    {
        // Asking for the id creates the native window; before that windowHandle may be null and
        // there would be nothing to filter.
        m_window->winId();
        m_window->windowHandle()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWindow* handle = m_window->windowHandle();
        if (watched == handle && event->type() == QEvent::Expose && handle->isExposed()) {
            // Removed at the first exposure, so that a window covered and exposed again is not
            // traced twice.
            handle->removeEventFilter(this);
            m_app->trace(QStringLiteral("shown ") + QString::number(m_window->winId()));
            // The object is still inside its own event filter, so its deletion waits for the event
            // loop.
            deleteLater();
        }
        // The event is only watched; answering true would keep it from the window.
        return false;
    }

private:
    QWidget* m_window;
    const Application* m_app;
};

// Whether size bytes can be had now: the block is mapped and given back
// without a page being touched. A heap block of this size would have its
// first page written, which may clear a whole huge page for nothing, and
// the process would pay that at each new window.
bool memoryAvailable(size_t size)
{
    // For the window probe this asks for 0x2000000 bytes, which is 32 MiB.
    void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        return false;
    munmap(block, size);
    return true;
}

// The position in the table is the mode number, so its order must match the mode constants. The
// comparison is exact: "editor" gives 2, while "Editor", an unknown word or no option at all gives
// creator.
int modeFromOption(const QString& value)
{
    static const char* const kModes[] = { "player", "translator", "editor", "creator" };
    for (int mode = 0; mode < 4; ++mode)
        if (value == QLatin1String(kModes[mode]))
            return mode;
    return ModeCreator;
}

// Tells whether a document may be replaced without asking. A change that was undone still leaves
// something to redo, so such a document counts as touched.
bool documentIsUntouched(const Document* document)
{
    return document->isUntitled() && !document->canUndo() && !document->canRedo();
}

} // namespace


// The compiled-in files live in a static library: register them by hand.
static void initResources()
{
    // The macro declares a function of the global namespace, so it must be used outside the
    // unnamed one above.
    Q_INIT_RESOURCE(app);
}

Application::Application(const QString& id, int& argc, char** argv, QStringList* documents)
    : QApplication(argc, argv)
    , m_singleInstance(new SingleInstance(id, this))
{
    // Comes before readVersionInfo, which reads a compiled-in file.
    initResources();
    // The page view is a native OpenGL window; without this every sibling
    // of it and of its ancestors (tool bars, menu bar, status bar, docks)
    // would get a native window too, each costing a platform window and a
    // flush at start. None of them overlaps the view.
    setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    // Both names decide where a QSettings made without arguments keeps its file, so they are set
    // before the first store is created.
    setOrganizationName(QStringLiteral("Lumetrix"));
    setApplicationName(QStringLiteral("Vezna"));
    // The application takes ownership of the style.
    setStyle(new AppStyle);
    m_context = ctx_create();
    // Made current before readVersionInfo, whose call to ctx_set_version names no context.
    ctx_set(m_context);
    readVersionInfo();
    setQuitOnLastWindowClosed(true);
    setEffectEnabled(Qt::UI_FadeMenu, false);
    connect(this, &QApplication::lastWindowClosed, this, &QApplication::quit);
    connect(this, &QApplication::aboutToQuit, this, &Application::onAboutToQuit);
    connect(this, &Application::languageChanged, this, &Application::onLanguageChanged);
    // Direct connections run in the order they were made, so the application's own handler has
    // finished before the notifier passes the change on.
    connect(this, &Application::languageChanged, notifier(), &ShellNotifier::languageChanged);
    connect(notifier(), &ShellNotifier::stopEdition, this, &Application::stopEdition);

    // arguments() no longer holds the options that Qt itself recognised and took out.
    const CommandLine line = splitCommandLine(arguments());
    m_launcherPath = line.launcherPath;
    m_mode = modeFromOption(commandLineOption(line, QStringLiteral("mode")));
    const QString resources = commandLineOption(line, QStringLiteral("resources"));
    // The path ends in a slash in both cases, because its users append a name directly: "/opt/res"
    // becomes "/opt/res/" and then "/opt/res/default_settings.ini".
    m_resourcesPath = resources.isEmpty() ? applicationDirPath() + QStringLiteral("/resources/")
                                          : QDir::fromNativeSeparators(resources) + QLatin1Char('/');
    // Calls to trace before this point print nothing, so the launcher line comes after it.
    m_trace = line.options.contains(QStringLiteral("?trace"));
    if (!m_launcherPath.isEmpty())
        trace(QStringLiteral("launcher ") + m_launcherPath);
    if (documents)
        *documents = line.documents;

    // The store read here serves the first window as well, which a start
    // makes at once: a new store object looks for its four files again.
    m_store = new QSettings;
    m_startStoreKept = true;
    // Needs the mode and the resources path from above, and sets m_storeUsable, which
    // loadRecentFiles and saveStore depend on.
    readSettings();
    readSkin();
    loadResources();
    onLanguageChanged();
    // The player's options are added to those the Player group of the installation file may have
    // set.
    if (m_mode == ModePlayer)
        m_windowOptions |= WindowOptionsPlayer;
    loadRecentFiles();
    m_menuBar = new QMenuBar(nullptr);
    m_menuHandler = new MenuHandler(this, nullptr, nullptr);
    m_menuHandler->buildMenuBar(m_menuBar);
    random15_seed(uint32_t(std::time(nullptr)));
}

Application::~Application()
{
    // Documents look their texts up in the context: they go first, closed
    // windows still waiting for the event loop to delete them included.
    sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The loop runs over a copy with the member already emptied, and each window is disconnected
    // before it is deleted, so no closing window calls back into onMainWindowClosed during the
    // teardown.
    const QList<MainWindow*> open = m_windows;
    m_windows.clear();
    for (MainWindow* window : open) {
        disconnect(window, nullptr, this, nullptr);
        delete window;
    }
    delete m_menuHandler;
    delete m_menuBar;
    // The flag is still set only when no createMainWindow call has passed the store on to its
    // StoreScope.
    if (m_startStoreKept) {
        delete m_store;
        m_store = nullptr;
        m_startStoreKept = false;
    }
    // Runs after the windows are gone but while the recent files and settings are still held by
    // this object.
    saveStore();
    // The process's font list names the fonts this application loaded.
    ::fontFamilies().clear();
    // The context stops being the current one before it is destroyed, so no pointer to freed
    // memory stays current.
    ctx_set(nullptr);
    ctx_destroy(m_context);
    instruments_free();
}

Application* Application::instance()
{
    // Gives null when no application exists or when it is of another class.
    return qobject_cast<Application*>(QCoreApplication::instance());
}

int Application::mode() const
{
    return m_mode;
}

int Application::profileForMode(int mode)
{
    // Profiles count the other way round from modes: mode 0 gives 3 and mode 3 gives 0. A number
    // outside 0 to 3 gives 3, the same as player.
    return mode >= 0 && mode <= 3 ? 3 - mode : 3;
}

int Application::profile() const
{
    return profileForMode(m_mode);
}

int Application::windowOptions() const
{
    return m_windowOptions;
}

QString Application::launcherPath() const
{
    return m_launcherPath;
}

const AppSettings& Application::settings() const
{
    return m_settings;
}

QList<MainWindow*> Application::windows() const
{
    return m_windows;
}

MainWindow* Application::activationWindow() const
{
    return m_activation.data();
}

void Application::setActivationWindow(MainWindow* window)
{
    m_activation = window;
}

QString Application::resourcesPath() const
{
    return m_resourcesPath;
}

SingleInstance& Application::singleInstance()
{
    return *m_singleInstance;
}

QVariant Application::storedSetting(const QString& key, const QVariant& fallback)
{
    const StoreScope scope(this);
    return scope.store().value(key, fallback);
}

void Application::trace(const QString& line) const
{
    if (!m_trace)
        return;
    std::fputs(line.toLocal8Bit().constData(), stdout);
    std::fputc('\n', stdout);
    // Flushed at each line, so a script reading through a pipe sees it at once and not when the
    // buffer fills.
    std::fflush(stdout);
}

void Application::activate(MainWindow* window)
{
    m_activation = window;
    // Only a minimised window is restored: one shown full screen stays so.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

bool Application::isDocumentFile(const QString& path)
{
    const QFileInfo info(path);
    // Only the part after the last dot counts and its case does not: "intro.author.vkdc" and
    // "INTRO.VKD" both pass if they are files.
    const QString suffix = info.suffix().toLower();
    return info.isFile() && (suffix == QLatin1String("vkd") || suffix == QLatin1String("vkdc"));
}

// Opens path in the first window that fits: the one given, then in reuse mode the first open one,
// then the first untouched one, else a new one. An empty path skips the search for open files, so
// without a target it makes a new window, and with one it does nothing and answers false.
bool Application::openDocument(const QString& path, int flags, MainWindow* window)
{
    const bool reuse = (flags & OpenIntoWindow) || (m_windowOptions & WindowOptionReuse);
    MainWindow* target = window;
    if (!target && reuse && !m_windows.isEmpty())
        target = m_windows.first();
    QString file = path;
    if (!file.isEmpty()) {
        // The canonical path resolves links and "..", so one file reached by two names compares
        // equal below. A missing file has none and keeps the name it was given.
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (!canonical.isEmpty())
            file = canonical;
        for (MainWindow* open : qAsConst(m_windows)) {
            Document* document = open->document();
            // A file that is already open gets no second window: its window comes forward, its
            // document is reverted and the answer is false.
            if (document->fileName() == file) {
                activate(open);
                document->revertFile(7);
                return false;
            }
            if (!target && documentIsUntouched(document))
                target = open;
        }
    }
    // Paired with the restoreCursor at the end; a return added between the two would leave the
    // wait cursor on.
    setWaitCursor();
    bool result = false;
    if (!target) {
        result = createMainWindow(m_windowOptions, file);
    } else if (!file.isEmpty()) {
        Document* document = target->document();
        // Outside reuse mode a given window whose document has been touched is left alone, and the
        // file gets a window of its own.
        if (reuse || documentIsUntouched(document)) {
            // Only reuse can reach a document with changes, so only then is closing confirmed; a
            // refusal leaves the window as it was.
            result = !reuse || document->confirmClose();
            if (result) {
                if (document->loadFile(file, reuse ? flags : flags | 0x40))
                    trace(QStringLiteral("open ") + file);
                activate(target);
            }
        } else {
            result = createMainWindow(m_windowOptions, file);
        }
    }
    restoreCursor();
    return result;
}

// Makes a window, fills it and shows it. Answers false, with no window left behind, when the
// memory probe fails, the file does not load or the dialog brings no document.
bool Application::createMainWindow(int windowOptions, const QString& path)
{
    if (!memoryAvailable(kWindowMemoryProbe)) {
        // The callers have set the wait cursor, so the message box gets an arrow for as long as it
        // is open.
        setArrowCursor();
        prompter().critical(activationWindow(), QStringLiteral("%1\n%2").arg(text("memory_error"), text("memory_help")));
        restoreCursor();
        return false;
    }
    // The window's parts read the per-user store several times as they are
    // made; the first window's parts read the one the start read.
    const StoreScope scope(this, std::exchange(m_startStoreKept, false));
    MainWindow* window = new MainWindow(windowOptions);
    // The new window is not shown yet, so this is the one the user was in. With that at (30, 30)
    // the new one goes to (52, 52).
    QWidget* active = activeWindow();
    window->move(active ? active->pos() + QPoint(22, 22) : QPoint(30, 30));
    connect(window, &MainWindow::closed, this, &Application::onMainWindowClosed);
    // Listed before it is filled, because the naming and the dialog below work on the open
    // windows.
    m_windows.append(window);
    bool kept = true;
    if (path.isEmpty()) {
        window->applyFullScreenSetting();
        if (m_mode == ModeTranslator || m_mode == ModeCreator) {
            assignNewFileName(window);
        } else {
            // The dialog loads the chosen file into this still untouched window. It stays untitled
            // after a cancel, and also when the chosen file is already open in another window;
            // either way it is dropped below.
            openDocumentDialog(window);
            kept = !window->document()->isUntitled();
        }
    } else {
        kept = window->document()->loadFile(path, 0x66);
        if (kept) {
            window->applyFullScreenSetting();
            trace(QStringLiteral("open ") + path);
        }
    }
    // A window whose file did not load, or whose dialog was cancelled,
    // holds nothing worth showing.
    if (!kept) {
        // Deleting does not go through onMainWindowClosed, so the window is taken off the list by
        // hand.
        m_windows.removeAll(window);
        delete window;
        return false;
    }
    // Installed before the window is shown, or the first exposure could be missed.
    if (m_trace)
        new ExposureTrace(window, this);
    activate(window);
    return true;
}

void Application::openDocumentDialog(QWidget* parent)
{
    const QString vkd = QStringLiteral(".vkd");
    const QString vkdc = QStringLiteral(".vkdc");
    QString filters;
    if (m_mode == ModePlayer) {
        filters = text("vkd_file_filter").arg(QStringLiteral("*%1 *%2").arg(vkd, vkdc));
    } else {
        const QString sources = text("vkdc_file_filter").arg(QLatin1Char('*') + vkdc);
        const QString activities = text("vkd_file_filter").arg(QLatin1Char('*') + vkd);
        // The first filter is the one preselected: an editor starts with .vkd files, a creator or
        // translator with .vkdc files. A player gets a single filter covering both.
        filters = m_mode == ModeEditor ? activities + QStringLiteral(";;") + sources
                                       : sources + QStringLiteral(";;") + activities;
    }
    // Sent with true before the dialog and false after it, also when it is cancelled, so listeners
    // see matching pairs.
    Q_EMIT fileDialogOpened(true);
    const QString file = prompter().openFile(parent, text("file_open_title"), QDir::currentPath(), filters);
    Q_EMIT fileDialogOpened(false);
    if (file.isEmpty())
        return;
    // The next dialog then opens in the same folder, and saveStore keeps it for the next start; a
    // folder fixed by the installation does not move.
    if (!m_settings.workingFolderFixed)
        QDir::setCurrent(QFileInfo(file).absolutePath());
    // A parent that is no main window becomes null here, which leaves the choice of window to
    // openDocument.
    openDocument(file, OpenFromDialog, qobject_cast<MainWindow*>(parent));
}

void Application::assignNewFileName(MainWindow* window)
{
    if (!window)
        return;
    QString base = text("new_file_name");
    // Without a place for the number every round of the loop would try the same name.
    if (!base.contains(QLatin1String("%1")))
        base += QStringLiteral(" %1");
    // Takes the lowest free number: with "Doc 1" and "Doc 3" open the new name is "Doc 2". When
    // all 999 are taken the window keeps the name it has.
    for (int n = 1; n <= 999; ++n) {
        const QString name = base.arg(n);
        bool taken = false;
        // The last suffix is ignored, so an open "Doc 1.vkdc" also takes the name "Doc 1".
        for (MainWindow* other : qAsConst(m_windows))
            if (other != window && QFileInfo(other->document()->fileName()).completeBaseName() == name)
                taken = true;
        if (!taken) {
            window->document()->setFileName(name);
            trace(QStringLiteral("new ") + name);
            return;
        }
    }
}

void Application::openStartDocuments(const QStringList& documents)
{
    // The first entry is not a document, so a list of one means none was named and the default
    // file is opened, or an empty path if there is no default.
    if (documents.size() <= 1) {
        openDocument(m_settings.defaultFile, OpenDefault, nullptr);
        return;
    }
    const QString programFolder = applicationDirPath();
    for (int i = 1; i < documents.size(); ++i)
        if (!openDocument(resolveDocumentArgument(documents.at(i), programFolder), OpenFromCommandLine, nullptr))
            break;
}

// Finds the window through sender(), so it works only as a slot called by a window's signal. It
// takes the window off the list but does not delete it.
void Application::onMainWindowClosed()
{
    MainWindow* window = qobject_cast<MainWindow*>(sender());
    m_windows.removeAll(window);
    // If the closed window was the activation window, the newest one still open takes its place.
    if (window == m_activation.data() && !m_windows.isEmpty())
        m_activation = m_windows.last();
}

void Application::onAboutToQuit()
{
}

// The empty path makes the mode decide: translator and creator get a new named document, the other
// modes get the file dialog.
void Application::createNewDocument()
{
    setWaitCursor();
    createMainWindow(m_windowOptions, QString());
    restoreCursor();
}

void Application::closeAllAndQuit()
{
    closeAllWindows();
    // A window that refuses to close is still on the list, and the application then goes on
    // running.
    if (m_windows.isEmpty())
        quit();
}

void Application::showAbout()
{
    AboutFacts facts;
    facts.toolkitName = applicationName();
    facts.toolkitVersion = applicationVersion();
    facts.productName = m_version.productName;
    facts.productVersion = m_version.productVersion;
    facts.documentKeys = documentKeys();
    facts.baseEdition = targetProduct();
    // aboutHtml shows an edition name only for a single accepted key, so the table is not read for
    // any other number.
    if (facts.documentKeys.size() == 1)
        facts.editionName = editionName(facts.documentKeys.first());
    auto* dialog = new AboutDialog(text("help_about_title").arg(name()), facts, activationWindow());
    // open returns at once, and the dialog deletes itself when it is closed.
    dialog->open();
}

void Application::handleMessage(const QString& message)
{
    trace(QStringLiteral("message ") + message);
    const QStringList parts = splitInstanceMessage(message);
    // A message without parts names no document, which is handled as opening an empty path.
    if (parts.isEmpty())
        openDocument(QString(), OpenDefault, nullptr);
    // Any local process of this user may have written the message: only
    // documents are opened, never other files it names.
    for (const QString& part : parts) {
        if (!isDocumentFile(part)) {
            qWarning("vkd: not opening %s: no vkd document", qPrintable(part));
            continue;
        }
        if (!openDocument(part, OpenFromDialog, nullptr))
            break;
    }
    // Brings a window forward even when every named file was refused, so the second start has a
    // visible effect.
    if (m_activation)
        activate(m_activation.data());
}

// Accepting a ShortcutOverride sends the key to the focused widget as ordinary input instead of
// triggering a menu shortcut.
bool Application::eventFilter(QObject* object, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        QWidget* widget = qobject_cast<QWidget*>(object);
        if (widget && widget->hasFocus()) {
            const QKeyEvent* key = static_cast<QKeyEvent*>(event);
            // The modifiers must be exactly Ctrl: Ctrl+S still reaches the menu, while
            // Ctrl+Shift+S stays with the widget.
            const bool shortcut = key->modifiers() == Qt::ControlModifier
                && (key->key() == Qt::Key_Q || key->key() == Qt::Key_S);
            if (!shortcut) {
                event->accept();
                return true;
            }
        }
    }
    return QApplication::eventFilter(object, event);
}

void Application::loadStrings()
{
    // Only missing English strings are warned about; the result for the configured language is
    // ignored.
    if (!loadLanguage(QLatin1String(kFallbackLanguage), true))
        qWarning("vkd: no English strings in %s", qPrintable(languagesFolder()));
    loadLanguage(m_configuredLanguage, false);
    // Installed once: a language switch only reloads the catalogue.
    if (!m_translator) {
        m_translator = new Translator(this);
        m_translator->set(ctx_get_strings(m_context));
        installTranslator(m_translator);
    }
}

// The per-user store must be an INI file in a folder; anything else is
// left alone, read as empty and never overwritten.
bool Application::storeIsUsable(const QSettings& store)
{
    const QString path = store.fileName();
    const QFileInfo folder(QFileInfo(path).absolutePath());
    // A folder that does not exist yet is accepted; only a file standing in its place is refused.
    if (folder.exists() && !folder.isDir()) {
        qWarning("vkd: the folder of the settings file %s is a file; using the defaults", qPrintable(path));
        return false;
    }
    if (!settingsFileIsIni(path) || store.status() != QSettings::NoError) {
        qWarning("vkd: %s is not a settings file; using the defaults", qPrintable(path));
        return false;
    }
    return true;
}

void Application::readSettings()
{
    InstallationPaths paths;
    readInstallationSettings(m_resourcesPath + QStringLiteral("default_settings.ini"), &m_settings,
        &m_windowOptions, &paths);
    const StoreScope scope(this);
    const QSettings& store = scope.store();
    // Decided before any value is read, since each read from the store below depends on it.
    m_storeUsable = storeIsUsable(store);
    initLanguageMap();
    // Player and editor take the installation's language. Translator and creator take the user's
    // own choice, and "system" when none is stored or the store is damaged.
    QString requested = m_settings.installationLanguage;
    if (m_mode == ModeTranslator || m_mode == ModeCreator)
        requested = m_storeUsable ? store.value(QStringLiteral("language"), QStringLiteral("system")).toString()
                                  : QStringLiteral("system");
    m_configuredLanguage = configuredLanguage(requested);
    m_currentLanguage = m_configuredLanguage;

    const QString fixed = fixedWorkingFolder(paths.workingDirectory, applicationDirPath());
    // The working folder is the first of these that can be entered: the installation's, the one
    // saved last time, the user's documents folder, then the current one.
    m_settings.workingFolderFixed = !fixed.isEmpty() && QDir::setCurrent(fixed);
    if (!m_settings.workingFolderFixed) {
        const QString saved = m_storeUsable ? store.value(QStringLiteral("currentDir")).toString() : QString();
        if (saved.isEmpty() || !QDir::setCurrent(saved)) {
            const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            if (documents.isEmpty() || !QDir::setCurrent(documents))
                QDir::setCurrent(QStringLiteral("."));
        }
    }
    // Computed after the folder has been entered. With /srv/work fixed, the default file "intro"
    // in editor mode is looked for first as /srv/work/intro.teacher.vkd.
    const QString base = m_settings.workingFolderFixed ? QDir::currentPath() : applicationDirPath();
    m_settings.defaultFile = resolveDefaultFile(paths.defaultFile, base, m_mode);
    m_settings.scormAvailable = QFileInfo(m_resourcesPath + QStringLiteral("scorm")).isDir();
}

void Application::saveStore()
{
    if (!m_storeUsable) {
        qWarning("vkd: not saving the settings over the damaged store %s", qPrintable(QSettings().fileName()));
        return;
    }
    QSettings store;
    // A fixed folder is not the user's choice, so it does not replace the one saved earlier.
    if (!m_settings.workingFolderFixed)
        store.setValue(QStringLiteral("currentDir"), QDir::currentPath());
    recentFilesSave(store, m_recentFiles, m_mode);
    // Writes now, so that the status below covers the write itself; otherwise it would happen only
    // when the store is destroyed.
    store.sync();
    if (store.status() != QSettings::NoError)
        qWarning("vkd: cannot save the settings to %s", qPrintable(store.fileName()));
}

QVector<QString> Application::recentFiles() const
{
    return m_recentFiles;
}

void Application::setRecentFiles(const QVector<QString>& files)
{
    m_recentFiles = files;
}

void Application::clearRecentFiles()
{
    m_recentFiles.clear();
}

bool Application::addRecentFile(const QString& path)
{
    return recentFilesAdd(&m_recentFiles, path, m_mode);
}

bool Application::loadRecentFiles()
{
    // A damaged store counts as an empty list and is not read.
    if (!m_storeUsable) {
        m_recentFiles.clear();
        return m_mode != ModePlayer;
    }
    const StoreScope scope(this);
    return recentFilesLoad(scope.store(), &m_recentFiles, m_mode);
}

bool Application::saveRecentFiles()
{
    QSettings store;
    return recentFilesSave(store, m_recentFiles, m_mode);
}

void Application::readVersionInfo()
{
    // The leading colons pick the free function; without them the name would find this method.
    m_version = ::readVersionInfo(QLatin1String(kVersionFile));
    ctx_set_version(m_version.major, m_version.minor, m_version.revision, m_version.build);
    setApplicationVersion(m_version.text);
    // Makes the next call to editions read its table again.
    m_editionsRead = false;
}

const QVector<EditionRow>& Application::editions() const
{
    // Read at first use and then kept, so a start that never asks for an edition does not read the
    // table.
    if (!m_editionsRead) {
        m_editions = readEditionTable(QLatin1String(kEditionFile));
        m_editionsRead = true;
    }
    return m_editions;
}

const VersionInfo& Application::versionInfo() const
{
    return m_version;
}

QString Application::targetProduct() const
{
    return m_version.targetProduct;
}

QStringList Application::documentKeys() const
{
    return m_version.documentKeys;
}

QString Application::editionName(const QString& id) const
{
    return ::editionName(editions(), id);
}

QString Application::editionKey(const QString& id) const
{
    return ::editionKey(editions(), id);
}

int Application::scramblerAddend() const
{
    return readScramblerAddend(QLatin1String(kEditionFile));
}

QString Application::currentLanguage() const
{
    return m_currentLanguage;
}

QString Application::documentationPath() const
{
    const QString pattern = m_resourcesPath + QStringLiteral("docs/%1/Summary.vkdc");
    const QString path = pattern.arg(m_currentLanguage);
    // For "fr_FR" this looks for docs/fr_FR/Summary.vkdc and otherwise answers the en_US path
    // without checking it; hasDocumentation makes that check.
    return QFileInfo::exists(path) ? path : pattern.arg(QLatin1String(kFallbackLanguage));
}

bool Application::hasDocumentation() const
{
    if (m_mode == ModePlayer || m_mode == ModeTranslator)
        return false;
    return QFileInfo::exists(documentationPath());
}

void Application::showDocumentation()
{
    // Checked again here, so the call does nothing in player and translator mode or when no
    // summary exists.
    if (hasDocumentation())
        openDocument(documentationPath(), OpenDefault, nullptr);
}
