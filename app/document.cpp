/*
 * Holds a document's lifetime, its clock and the read access to its state. The constructor creates
 * the main core record, the accessors answer from that record or from member fields, and the
 * destructor releases what the document owns. Undo goes through the core: createUndoPoint opens a
 * modification, registerUndoPoint ends it, and canUndo and canRedo ask the core what can be
 * stepped through.
 */
#include "document.h"

#include <QElapsedTimer>
#include <QTimerEvent>
#include <QWidget>

#include "app/application.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_properties.h"

namespace {

// A function-local static is built on first use, so a source can be installed during start-up
// without depending on the order of static initialisers.
Document::TimeSource& time_source()
{
    static Document::TimeSource source;
    return source;
}

}  // namespace

void Document::setTimeSource(TimeSource source)
{
    time_source() = std::move(source);
}

double Document::now()
{
    // An installed source replaces the clock entirely; its value is returned unscaled, so it must
    // already be in milliseconds.
    if (time_source())
        return time_source()();
    // The clock starts at the first call that finds no source, so times count from then. Dividing
    // nanoseconds by 1e6 keeps the fraction: 1,500,000 ns gives 1.5.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

Document::Document(int windowOptions, QWidget* parentWindow)
    : QObject(parentWindow)
    , m_parentWindow(parentWindow)
    , m_windowOptions(windowOptions)
{
    // Without an Application instance the record is created with profile 0.
    Application* app = Application::instance();
    m_core = doc_create(app ? app->profile() : 0);
}

Document::~Document()
{
    // The records and the parent documents die here, so pointers obtained from the accessors must
    // not outlive the document.
    doc_delete(m_core);
    doc_delete(m_spareCore);
    doc_delete(m_creatorCore);
    qDeleteAll(m_parentDocuments);
}

void Document::setProfile(int) {}
int Document::profile() const
{
    return m_core ? doc_get_profile(m_core) : 0;
}
void Document::animationTick() {}
int Document::tickInterval() const
{
    // A zero timer id means that no timer runs, whatever interval is still stored.
    return m_timerId ? m_timerInterval : 0;
}
void Document::applyCoreSettings(bool, bool) {}
void Document::applyLanguageSettings() {}
void Document::setActive(bool active)
{
    m_active = active;
}
bool Document::isActive() const
{
    return m_active;
}
void Document::dispatchChanges() {}
void Document::selectTool(const QString&, bool) {}
void Document::stopSounds(bool) {}
int Document::hostCallback(DocRecord*, const char*, double, double)
{
    return 0;
}
bool Document::imagePixelOpaque(const QString&, double, double)
{
    return false;
}
QImage Document::mediaImage(const QString&)
{
    return QImage();
}
void Document::timerEvent(QTimerEvent*) {}
void Document::restartTimer(int) {}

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
void Document::createUndoPoint()
{
    doc_begin_modification(m_core, 1);
}
void Document::registerUndoPoint()
{
    doc_end_modification(m_core);
}
bool Document::close()
{
    return false;
}
void Document::setPointerTool() {}
