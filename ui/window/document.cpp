/*
 * Keeps one document's engine record alive and current: creates it, gives it its profile's rules,
 * ticks it, answers its clicks on images and swaps it when the profile changes. The current record
 * sits in m_core, while records left for a preview wait in the spare and creator slots; the three
 * are never the same record, so each is freed once. A profile change writes the current record to
 * text, keeps it, and builds another from that text. Work on the engine is generally followed by
 * dispatchChanges, which turns what changed into signals.
 */
#include "document.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QTimerEvent>
#include <QUuid>
#include <QWidget>

#include "document/vkd_doc.h"
#include "ui/window/main_window.h"
#include "ui/window/window_shell.h"

namespace {

// The tick's pace while something moves, and otherwise.
constexpr int kFastTick = 16;
constexpr int kIdleTick = 33;

// A static inside the function is built at first use, so a source can be set before any document
// exists. All documents share it.
Document::TimeSource& time_source()
{
    static Document::TimeSource source;
    return source;
}

const char*& preview_fault()
{
    static const char* key = nullptr;
    return key;
}

// A light frame crossed in red: whatever the image was, the reader sees
// that it is missing, and clicks on it always hit.
QImage drawMissingImage()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(232, 232, 232));
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    // drawRect outlines one pixel beyond the size it is given, so 31 reaches the last column and
    // row of the 32.
    painter.drawRect(0, 0, 31, 31);
    painter.setPen(QPen(QColor(200, 0, 0), 2));
    painter.drawLine(8, 8, 23, 23);
    painter.drawLine(23, 8, 8, 23);
    return image;
}

}  // namespace

void Document::setTimeSource(TimeSource source)
{
    time_source() = std::move(source);
}

double Document::now()
{
    if (time_source())
        return time_source()();
    static QElapsedTimer clock;
    // The clock starts at the first reading, so times count from there and not from program start.
    if (!clock.isValid())
        clock.start();
    // Nanoseconds are divided as a double to keep fractions: 16,700,000 ns gives 16.7 ms, where
    // whole milliseconds would give 16.
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void Document::failPreviewsForTesting(const char* errorKey)
{
    // Only the pointer is stored, so the text must stay alive until another key or null replaces
    // it.
    preview_fault() = errorKey;
}

Document::Document(int windowOptions, QWidget* parentWindow)
    : QObject(parentWindow)
    , m_parentWindow(parentWindow)
    , m_windowOptions(windowOptions)
{
    WindowShell* app = WindowShell::instance();
    m_core = doc_create(app ? app->profile() : 0);
    // Without a shell the document is writable and, as above, in profile 0.
    m_readOnly = app && app->mode() != ModeCreator;
    if (app)
        connect(this, &Document::stopEdition, app->notifier(), &ShellNotifier::stopEdition);
    applyCoreSettings(false, false);
    setFileName(QString());
    // A new document starts without properties, whatever the core's default.
    char empty[] = "";
    DocProperties properties {};
    properties.title = properties.description = properties.rubric = properties.type = properties.keywords = empty;
    properties.rubric_list = properties.type_list = empty;
    properties.rubric_generation_list = properties.type_generation_list = empty;
    doc_set_properties(m_core, &properties);
    applyLanguageSettings();
    // Cleared after the properties and the language are written, so a new document offers no undo
    // step from its own setup.
    doc_clear_history(m_core);
    m_lastTick = now();
    restartTimer(kIdleTick);
}

Document::~Document()
{
    if (m_timerId)
        killTimer(m_timerId);
    releaseAllSounds();
    doc_delete(m_core);
    doc_delete(m_spareCore);
    doc_delete(m_creatorCore);
    delete m_missingImage;
    delete m_printer;
    qDeleteAll(m_parentDocuments);
}

// ---- Profiles ---------------------------------------------------------------------------------

void Document::setProfile(int p)
{
    const int old = doc_get_profile(m_core);
    if (p == old)
        return;
    stopSounds(false);
    m_editButtonsMode = false;
    // The kept name must be used before it is cleared below; an empty one selects the pointer
    // tool.
    selectTool(m_toolToRestore, true);
    Q_EMIT toolbarChanged();
    setPointerTool();
    m_toolToRestore.clear();
    Q_EMIT updateWindowContextRequest();
    const bool leavingPlayer = old == 3 && (p == 1 || p == 2);
    if (leavingPlayer)
        m_playerStart = false;
    if (p == 0 && m_creatorCore) {
        doc_delete(m_core);
        m_core = m_creatorCore;
        m_creatorCore = nullptr;
        doc_delete(m_spareCore);
        m_spareCore = nullptr;
    } else if (leavingPlayer && m_spareCore) {
        doc_delete(m_core);
        m_core = m_spareCore;
        m_spareCore = nullptr;
        // The kept record has the profile the player was entered from; the
        // one asked for now may be the other of editor and translator.
        const int kept = doc_get_profile(m_core);
        if (kept != p)
            previewProfile(kept, p);
    } else {
        // Without a kept record to return to, the profile is built afresh.
        previewProfile(old, p);
    }
    // These go out after the swap, even when a build failed. A pointer taken earlier from record()
    // may be freed by now, so listeners must fetch it again.
    Q_EMIT documentCreated();
    Q_EMIT documentLoaded();
    Q_EMIT profileChanged();
    Q_EMIT documentChanged();
}

int Document::profile() const
{
    return m_core ? doc_get_profile(m_core) : 0;
}

// Every record has one owner at every step: the current core moves into its
// kept slot before the builds, so a build neither frees it nor hands it back
// as current.
void Document::previewProfile(int old, int p)
{
    WindowShell::setWaitCursor();
    QByteArray bytes;
    const bool control = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    // No record has moved yet, so when the text cannot be written the current record simply stays
    // in place.
    if (serialize(m_core, &bytes, true, false, false, true, control, true, false, nullptr)) {
        DocRecord*& kept = old == 0 ? m_creatorCore : m_spareCore;
        doc_delete(kept);
        kept = m_core;
        m_core = nullptr;
        const char* errorKey = nullptr;
        bool built = true;
        if (old == 0 && p == 3) {
            // The editor record a return from the player finds.
            built = buildPreview(bytes, 1, &errorKey);
            if (built) {
                doc_delete(m_spareCore);
                m_spareCore = m_core;
                // The slot is emptied again so that the second build does not free the editor
                // record just kept.
                m_core = nullptr;
            }
        }
        if (built)
            built = buildPreview(bytes, p, &errorKey);
        if (!built) {
            showErrorDetails("file_preview_error", errorKey ? errorKey : "");
            if (m_core && doc_get_profile(m_core) != p) {
                doc_delete(m_core);
                m_core = nullptr;
            }
            // A failed build leaves no current record, so an empty one of the asked profile fills
            // the slot. After a failed switch from 0 to 3, the document itself is still in
            // m_creatorCore and setProfile(0) brings it back.
            if (!m_core) {
                m_core = doc_create(p);
                applyCoreSettings(false, false);
            }
        }
    }
    WindowShell::restoreCursor();
}

bool Document::buildPreview(const QByteArray& bytes, int profile, const char** errorKey)
{
    if (preview_fault()) {
        *errorKey = preview_fault();
        return false;
    }
    return parseIntoNewCore(bytes, ParseKeepUntitled, profile, errorKey);
}

void Document::setCreatorProfile()
{
    setProfile(0);
}

void Document::setEditorProfile()
{
    setProfile(1);
}

void Document::setTraductorProfile()
{
    setProfile(2);
}

void Document::setPlayerProfile()
{
    setProfile(3);
}

// ---- Core settings and language -------------------------------------------------------------

void Document::applyCoreSettings(bool loaded, bool firstPage)
{
    DocRecord* core = m_core;
    const int profile = doc_get_profile(core);
    // hostCallback finds its document through this pointer, so each record that becomes current
    // needs it.
    doc_set_host(core, this);
    // Every applied core is a new place for the engine, even for the same file.
    doc_set_location(core, QUuid::createUuid().toString().toLatin1().constData());
    doc_set_host_callback(core, &Document::hostCallback);
    doc_set_uncheck_mcq_on_click(core, profile != DOC_PROFILE_PLAYER);
    doc_start_edit_clock(core, profile == DOC_PROFILE_PLAYER);
    // A loaded creator record is the one case that keeps the lock it came with; otherwise the
    // player is locked and the rest unlocked.
    if (profile != DOC_PROFILE_CREATOR || !loaded)
        doc_set_locked(core, profile == DOC_PROFILE_PLAYER);
    const WindowShell* app = WindowShell::instance();
    // Without global lock access, or without a shell, a creator record loses even the lock it was
    // loaded with.
    if (profile == DOC_PROFILE_CREATOR && !(app && app->settings().globalLockAccess))
        doc_set_locked(core, 0);
    doc_set_authoring_display(core, profile != DOC_PROFILE_PLAYER);
    if (profile == DOC_PROFILE_PLAYER)
        doc_set_animated(core, 1);
    else if (profile == DOC_PROFILE_EDITOR)
        doc_set_animated(core, 0);
    doc_set_displaytooltip_mode(core, profile == DOC_PROFILE_PLAYER ? doc_get_tooltips_enabled(core) == 1 : 1);
    // The lock is read back rather than assumed, because a loaded creator record may still carry
    // its own.
    int32_t locked = 0;
    doc_is_locked(core, &locked);
    doc_set_edittext_oneclick(core, profile == DOC_PROFILE_PLAYER || locked);
    if (profile == DOC_PROFILE_TRANSLATOR) {
        doc_set_revealed(core, 1);
        doc_set_locked(core, 0);
        doc_set_animated(core, 0);
    }
    doc_update_figure_size(core);
    if (firstPage)
        doc_goto_page(core, 1, 0);
    if (loaded && profile == DOC_PROFILE_CREATOR)
        repairLoadedLayers();
    doc_apply_page_layers(core, 1);
    // Must stay last, so that neither these settings nor a layer repair can be undone by the user.
    doc_clear_history(core);
}

// Layers a creator would otherwise never see again land on a recovery page,
// which is then the page shown.
void Document::repairLoadedLayers()
{
    const int32_t recreated = doc_recover_missing_layers(m_core);
    if (recreated > 0)
        doc_goto_page(m_core, doc_page_count(m_core), 0);
    // Orphans are collected whether or not layers were recreated; only the page jump below is
    // skipped when the first one was made.
    const int32_t orphans = doc_collect_orphan_layers(m_core, 0);
    if (recreated == 0 && orphans > 0)
        doc_goto_page(m_core, doc_page_count(m_core), 0);
}

void Document::applyLanguageSettings()
{
    QString language = WindowShell::userSetting(QStringLiteral("language")).toString();
    doc_set_arrows_on_lines(m_core, language == QLatin1String("en_US"));
    Q_EMIT emptyTextCache();
    dispatchChanges();
    // The arrows test above needs the whole code, so the country part is cut only now: five
    // letters such as "en_US" become "en". A text of three letters or fewer becomes empty and
    // counts as left to right.
    language.chop(3);
    doc_set_rtl_orientation(m_core, language == QLatin1String("ar"));
    Q_EMIT emptyTextCache();
    dispatchChanges();
}

// ---- The tick ---------------------------------------------------------------------------------

void Document::animationTick()
{
    if (!m_active)
        return;
    // The core measures its intervals from the readings themselves, so no
    // rounding of a span can add up over many ticks.
    m_lastTick = now();
    int32_t fast = 0;
    // When the engine answers 0 the timer is not re-armed, but it repeats by itself at its present
    // interval, so ticking goes on.
    if (!doc_tick(m_core, m_lastTick, &fast))
        return;
    dispatchChanges();
    // Re-arming after the dispatch counts the next interval from the end of this tick's work.
    restartTimer(fast ? kFastTick : kIdleTick);
}

int Document::tickInterval() const
{
    return m_timerId ? m_timerInterval : 0;
}

void Document::timerEvent(QTimerEvent* event)
{
    // The identifier changes with each restartTimer, so it is compared with the current one; other
    // timers go to the base class.
    if (event->timerId() == m_timerId)
        animationTick();
    else
        QObject::timerEvent(event);
}

void Document::restartTimer(int interval)
{
    if (m_timerId)
        killTimer(m_timerId);
    m_timerId = startTimer(interval);
    // startTimer answers 0 when it fails, and tickInterval then reports 0 too.
    m_timerInterval = m_timerId ? interval : 0;
}

bool Document::setActive(bool active)
{
    const bool wasActive = m_active;
    // Both branches need a real change of state, so a repeated setActive(false) leaves the pause
    // flag standing until the document is active again.
    if (!active && wasActive && doc_is_animated(m_core)) {
        m_animationsPaused = true;
        doc_set_animation_running(m_core, 0);
    } else if (active && !wasActive && m_animationsPaused) {
        // A record that replaced the paused one while away may not animate.
        if (doc_is_animated(m_core))
            doc_set_animation_running(m_core, 1);
        m_animationsPaused = false;
    }
    m_active = active;
    return wasActive;
}

bool Document::isActive() const
{
    return m_active;
}

// ---- Images -----------------------------------------------------------------------------------

int Document::hostCallback(DocRecord* core, const char* mediaName, double u, double v)
{
    Document* document = static_cast<Document*>(doc_get_host(core));
    return document && document->imagePixelOpaque(QString::fromLatin1(mediaName), u, v) ? 1 : 0;
}

bool Document::imagePixelOpaque(const QString& mediaName, double u, double v)
{
    QImage image = mediaImage(mediaName);
    if (image.isNull())
        image = *missingImage();
    // Also refuses coordinates that are not numbers.
    if (!(u >= 0.0 && u <= 1.0 && v >= 0.0 && v <= 1.0))
        return false;
    // u runs from the left and v from the bottom, while image rows count from the top, hence 1 -
    // v. In a 32 by 32 image, u = 0.5 and v = 1 give x = 15 and y = 0, the top row.
    const int x = static_cast<int>((image.width() - 1) * u);
    const int y = static_cast<int>((image.height() - 1) * (1.0 - v));
    // Alpha runs from 0 to 255; below 16 a pixel is so faint that the click passes through it.
    return image.valid(x, y) && qAlpha(image.pixel(x, y)) >= 16;
}

QImage Document::mediaImage(const QString& mediaName)
{
    // The key is the name alone and the cache is asked before the record, so an entry must be
    // removed when the media behind its name changes.
    const auto cached = m_imageCache.constFind(mediaName);
    if (cached != m_imageCache.constEnd())
        return cached.value();
    int32_t length = 0;
    const unsigned char* bytes = nullptr;
    if (!media_get_data(m_core, mediaName.toLatin1().constData(), &length, &bytes) || !bytes || length <= 0)
        return QImage();
    const QImage image = QImage::fromData(bytes, length);
    // Failures are not cached, so a media added later under this name is found at the next call.
    if (!image.isNull())
        m_imageCache.insert(mediaName, image);
    return image;
}

QImage* Document::missingImage()
{
    if (!m_missingImage)
        m_missingImage = new QImage(drawMissingImage());
    return m_missingImage;
}

// ---- Parent documents and the window ----------------------------------------------------------

void Document::pushParentDocument(const QString& path, int page)
{
    m_parentDocuments.append(new ParentDocument { path, page });
}

bool Document::windowContext(int profile, QString* out) const
{
    const MainWindow* window = qobject_cast<const MainWindow*>(m_parentWindow);
    if (!window || !window->windowContexts().contains(profile))
        return false;
    // out may be null when only the presence of a context matters; it is left untouched when the
    // answer is false.
    if (out)
        *out = window->windowContexts().value(profile);
    return true;
}

// With parent documents on the stack this goes back to the latest one instead of closing the
// window.
bool Document::close()
{
    if (m_parentDocuments.isEmpty()) {
        if (!m_parentWindow)
            return false;
        m_parentWindow->close();
        return true;
    }
    ParentDocument* parent = m_parentDocuments.takeLast();
    WindowShell* app = WindowShell::instance();
    if (!app || !app->openDocument(parent->path, 0x81, qobject_cast<MainWindow*>(m_parentWindow))) {
        // The entry returns to the end it was taken from, so a failed opening leaves the stack in
        // its old order and close() can be tried again.
        m_parentDocuments.append(parent);
        return false;
    }
    if (parent->page != doc_current_page(m_core)) {
        // Selection and in-place editing belong to the page being left, so both end before the
        // page turns.
        doc_deselect_all(m_core);
        dispatchChanges();
        Q_EMIT stopEdition();
        if (doc_goto_page(m_core, parent->page, 1))
            dispatchChanges();
    }
    delete parent;
    return true;
}

// ---- State ------------------------------------------------------------------------------------

QString Document::fileName() const
{
    return m_fileName;
}

bool Document::isUntitled() const
{
    return m_untitled;
}

bool Document::isReadOnly() const
{
    return m_readOnly;
}

QString Document::fileKey() const
{
    return m_fileKey;
}

bool Document::canUndo() const
{
    return m_core && doc_can_undo(m_core);
}

bool Document::canRedo() const
{
    return m_core && doc_can_redo(m_core);
}

// The caller borrows this pointer; a profile change or a load can replace and free the record
// behind it.
DocRecord* Document::record() const
{
    return m_core;
}

DocRecord* Document::creatorRecord() const
{
    return m_creatorCore;
}

DocRecord* Document::spareRecord() const
{
    return m_spareCore;
}

const QList<ParentDocument*>& Document::parentDocuments() const
{
    return m_parentDocuments;
}

bool Document::isPlayerStart() const
{
    return m_playerStart;
}

bool Document::isPlayerStateKept() const
{
    return m_playerStateKept;
}

// Opens a modification that registerUndoPoint closes. Both must reach the same record, so the
// profile must not change between them.
void Document::createUndoPoint()
{
    doc_begin_modification(m_core, 1);
}

void Document::registerUndoPoint()
{
    doc_end_modification(m_core);
}
