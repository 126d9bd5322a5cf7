// The action requests the core leaves to the window: addresses and linked
// documents open, the document closes, resets and prints, sounds play and
// stop, the last displayed page comes back, the automatic page turn
// switches, layers hide and show, and sequence recording starts or stops.
#include "ui/window/document.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPrinter>
#include <QRegExp>
#include <QTimer>
#include <QUrl>

#include "document/vkd_doc.h"
#include "ui/models/action_script.h"
#include "ui/window/main_window.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

// Open-document flags: into this window, the stored copy checked, the
// document left pushed onto the parent stack, the player preview kept; with
// Shift held the parent stack is cleared instead.
constexpr int kOpenLinked = 0x8d;
constexpr int kOpenLinkedClearingParents = 0x06;
constexpr int kPrinterDpi = 300;

enum LayerChange { HideLayers, ShowLayers, ToggleLayers };

std::function<void(QPrinter*)>& printerSetup()
{
    static std::function<void(QPrinter*)> setup;
    return setup;
}

// Argument n as written, quotes kept: named parameters are matched on it.
QString rawArgument(EventScript* script, int n)
{
    const char* text = act_script_arg(script, 0, n);
    return QString::fromUtf8(text ? text : "");
}

// True when argument n is the named parameter key="value".
bool namedParameterIs(EventScript* script, int n, const char* key, const char* value)
{
    if (n >= act_script_arg_count(script, 0))
        return false;
    QRegExp named = actionNamedParameterRegExp();
    return named.exactMatch(rawArgument(script, n)) && named.cap(1) == QLatin1String(key)
        && named.cap(2) == QLatin1String(value);
}

// Addresses of these schemes open at once; any other may start a program
// or open a local file, so the user is asked first.
bool opensWithoutAsking(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto");
}

}  // namespace

QString scriptArgument(EventScript* script, int n)
{
    const char* text = act_script_arg(script, 0, n);
    return unquoteParameter(QString::fromUtf8(text ? text : ""));
}

void Document::setPrinterSetupForTesting(std::function<void(QPrinter*)> setup)
{
    printerSetup() = std::move(setup);
}

void Document::runActionScript(EventScript* script)
{
    const char* name = act_script_command_name(script, 0);
    if (!name)
        return;
    const QLatin1String command(name);
    if (command == QLatin1String("open_url")) {
        openUrl(scriptArgument(script, 0));
    } else if (command == QLatin1String("open_document")) {
        openLinkedDocument(scriptArgument(script, 0));
    } else if (command == QLatin1String("close_document") || command == QLatin1String("open_parent_document")) {
        afterDispatch([this] { close(); });
    } else if (command == QLatin1String("reset_document")) {
        afterDispatch([this] { resetDocument(); });
    } else if (command == QLatin1String("print_page")) {
        printPage(script);
    } else if (command == QLatin1String("play_sound")) {
        playSoundCommand(script);
    } else if (command == QLatin1String("stop_sound")) {
        stopSound(soundPath(actionBaseFolder(), scriptArgument(script, 0)));
        stopSounds(true);
    } else if (command == QLatin1String("goto_page")) {
        if (scriptArgument(script, 0) == QLatin1String("latest_displayed"))
            gotoLatestDisplayed();
    } else if (command == QLatin1String("enable_turnpage") || command == QLatin1String("disable_turnpage")) {
        doc_set_turnpage_active(m_core, command == QLatin1String("enable_turnpage") ? 1 : 0);
    } else if (command == QLatin1String("play_beep")) {
        beep();
    } else if (command == QLatin1String("hide_layers")) {
        setLayersHidden(script, HideLayers);
    } else if (command == QLatin1String("show_layers")) {
        setLayersHidden(script, ShowLayers);
    } else if (command == QLatin1String("toggle_layers_visibility")) {
        setLayersHidden(script, ToggleLayers);
    } else if (command == QLatin1String("sequence_recording")) {
        if (doc_get_sequence_record_state(m_core) != 0)
            stopSequenceRecording();
        else
            startSequenceRecording();
    }
}

void Document::afterDispatch(std::function<void()> work)
{
    // Opening, closing or resetting replaces the core (or the window) that
    // the dispatch and the view's pointer handler that led here still use:
    // the work waits until they have returned. It is dropped with the
    // document.
    QTimer::singleShot(0, this, std::move(work));
}

void Document::openUrl(const QString& address)
{
    if (address.isEmpty() || address == QLatin1String("http://"))
        return;
    QUrl url;
    if (QRegExp(QStringLiteral("^\\w+:")).indexIn(address) < 0) {
        QString base = actionBaseFolder();
        if (!base.endsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        QString path = base + address;
        if (!path.startsWith(QLatin1Char('/')))
            path.prepend(QLatin1Char('/'));
        url = QUrl::fromLocalFile(path);
    } else {
        url = QUrl(address, QUrl::TolerantMode);
    }
    if (!url.isValid())
        return;
    if (!opensWithoutAsking(url)) {
        const QString question = WindowShell::text("open_address_question").replace(QLatin1String("%1"),
                                                                                     url.toDisplayString());
        if (prompter().ask(m_parentWindow, QMessageBox::Question, question, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::No)
            != QMessageBox::Yes)
            return;
    }
    QDesktopServices::openUrl(url);
}

void Document::openLinkedDocument(const QString& argument)
{
    if (argument.isEmpty())
        return;
    QString path = argument;
    if (!path.endsWith(QLatin1String(".vkd"), Qt::CaseInsensitive)) {
        if (path.endsWith(QLatin1String(".vkdc"), Qt::CaseInsensitive))
            path.chop(5);
        const QString suffix = QFileInfo(m_fileName).suffix();
        const QString lower = suffix.toLower();
        if (!m_untitled && (lower == QLatin1String("vkd") || lower == QLatin1String("vkdc")))
            path += QLatin1Char('.') + suffix;
    }
    if (QDir::isRelativePath(path))
        path = QDir(directoryPath()).absoluteFilePath(path);
    openDocumentPath(path);
}

void Document::openDocumentPath(const QString& path, std::function<void()> then)
{
    WindowShell* shell = WindowShell::instance();
    if (!shell)
        return;
    const bool shift = QGuiApplication::keyboardModifiers() & Qt::ShiftModifier;
    afterDispatch([this, shell, path, shift, then] {
        const QString from = m_fileName;
        const int page = doc_current_page(m_core);
        const bool opened = shell->openDocument(path, shift ? kOpenLinkedClearingParents : kOpenLinked,
                                                qobject_cast<MainWindow*>(m_parentWindow));
        if (opened && m_fileName != from) {
            m_lastDisplayedPath = from;
            m_lastDisplayedPage = page;
        }
        if (then)
            then();
    });
}

void Document::resetDocument()
{
    if (m_untitled || !doc_differs_from_copy(m_core))
        return;
    const QByteArray copy = storedCopy();
    if (copy.isEmpty()) {
        showError("file_reset_error");
        return;
    }
    const char* detail = nullptr;
    if (!parseIntoNewCore(copy, ParseTakeStoredCopy | ParseLinkedNumbers, profile(), &detail))
        showErrorDetails("file_reset_error", detail);
    else
        updateSoundsCache();
}

void Document::printPage(EventScript* script)
{
    QPrinter printer(QPrinter::HighResolution);
    if (printerSetup())
        printerSetup()(&printer);
    printer.setResolution(kPrinterDpi);
    const bool portrait = namedParameterIs(script, 0, "orientation", "portrait");
    printer.setPageOrientation(portrait ? QPageLayout::Portrait : QPageLayout::Landscape);
    // Without a printer the toolkit falls back to a PDF writer with no file
    // to write: that is no printer either.
    const bool valid = printer.isValid()
        && (printer.outputFormat() == QPrinter::NativeFormat || !printer.outputFileName().isEmpty());
    if (valid)
        Q_EMIT printRequest(&printer);
    else
        showError("invalid_default_printer_error");
}

void Document::playSoundCommand(EventScript* script)
{
    bool number = false;
    int repeat = scriptArgument(script, 1).toInt(&number, 10);
    if (!number || repeat < 1)
        repeat = 1;
    const bool exclusive = namedParameterIs(script, 2, "exclusive", "1");
    stopSounds(true);
    playSound(scriptArgument(script, 0), repeat, 100, exclusive, actionBaseFolder());
}

void Document::gotoLatestDisplayed()
{
    const QString path = m_lastDisplayedPath;
    const int page = m_lastDisplayedPage;
    if (page <= 0 || path.isEmpty())
        return;
    const auto turn = [this, page] {
        if (doc_current_page(m_core) == page)
            return;
        EventScript* script = act_script_new();
        const QByteArray text = QStringLiteral("onInternalReason(goto_page(%1));").arg(page).toUtf8();
        if (act_script_set_text(script, text.constData()) == 1 && act_script_run_navigation(script, m_core) == 0)
            dispatchChanges();
        act_script_free(script);
    };
    // The stored path goes to the opener as it stands: spliced into script
    // text, a name holding "," or ")" would open another file or none.
    if (path != m_fileName)
        openDocumentPath(path, turn);
    else
        turn();
}

void Document::setLayersHidden(EventScript* script, int how)
{
    const int count = act_script_arg_count(script, 0);
    for (int i = 0; i < count; ++i) {
        bool number = false;
        const int id = scriptArgument(script, i).toInt(&number, 10);
        const int position = number ? layerPosition(id) : 0;
        if (position > 0)
            setLayerHidden(position, how == HideLayers || (how == ToggleLayers && !isLayerHidden(position)));
    }
}

bool Document::startSequenceRecording()
{
    if (!seq_build_record_overlay(m_core, 1))
        return false;
    setPointerTool();
    dispatchChanges();
    return true;
}
