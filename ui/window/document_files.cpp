/*
 * Loads, saves, reverts and closes a document, in plain XML or in the compressed and scrambled
 * .vkd form, and keeps its file name, read-only state and stack of parent documents in step. A
 * load reads the file, tries the known keys on a .vkd, may rebuild the text from its stored copy,
 * and parses it into a fresh core that replaces m_core only if the parse works. A save turns the
 * saved record into bytes, scrambles them when a key applies, and swaps the finished file in as a
 * whole. The save and close dialogs all end in writeFile, and their boolean answers tell the
 * caller whether to go on. The file name must be set before the read-only state is worked out,
 * since the latter is derived from it.
 */
#include "document.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>
#include <QVarLengthArray>
#include <QWidget>

#include "document/vkd_doc.h"
#include "ui/window/document_format.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

// Without a shell the mode falls back to ModeCreator, so callers need no null check of their own.
int appMode()
{
    WindowShell* app = WindowShell::instance();
    return app ? app->mode() : ModeCreator;
}

// An empty answer, which is also what a missing shell gives, means there is no key: scramble()
// then writes the bytes unkeyed and unscramble() leaves them as they are.
QString editionKey(const QString& id)
{
    WindowShell* app = WindowShell::instance();
    return app ? app->editionKey(id) : QString();
}

// The addend lives in the program's compiled-in edition file: read it once
// the program runs.
int scramblerAddend()
{
    // -1 stands for not read yet. Calls made before the shell exists return 0 without storing it,
    // so a later call still picks up the real addend.
    static int addend = -1;
    if (addend < 0)
        if (const WindowShell* shell = WindowShell::instance())
            addend = shell->scramblerAddend();
    return addend < 0 ? 0 : addend;
}

// XORs each byte with its key byte plus the position plus the addend, cut to 8 bits. XOR undoes
// itself, so the same call scrambles and unscrambles, provided key and addend are the same both
// times. The key must not be empty, since keyBytes[0] is read for the first byte; both callers
// check this.
void combineWithKey(char* bytes, int length, const QString& key)
{
    const int addend = scramblerAddend();
    const int keyLength = key.size();
    // The key's bytes once, and its place stepped along: the loop runs over
    // every byte of the file.
    QVarLengthArray<int, 64> keyBytes(keyLength);
    for (int j = 0; j < keyLength; ++j)
        keyBytes[j] = static_cast<uchar>(key.at(j).toLatin1());
    for (int i = 0, at = 0; i < length; ++i) {
        // With addend 0 and the key "AB", byte 0 is XORed with 65, byte 1 with 66 + 1 = 67, and
        // byte 2 with 65 + 2 = 67, as the key has started again but the position has not. Sums
        // above 255 wrap in the cast.
        bytes[i] = char(static_cast<uchar>(bytes[i]) ^ static_cast<uchar>(keyBytes[at] + i + addend));
        if (++at == keyLength)
            at = 0;
    }
}

// A translation with its "%1" filled (texts without one stay whole).
QString textWith(const char* key, const QString& argument)
{
    const QString text = WindowShell::text(key);
    return text.contains(QLatin1String("%1")) ? text.arg(argument) : text;
}

// The arrow cursor covers any wait cursor while the user has to click, and restoreCursor() must
// follow on the same path to bring the earlier one back. The answer is the chosen button's value,
// to be compared with the QMessageBox constants.
int ask(QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    WindowShell::setArrowCursor();
    const int answer = prompter().ask(parent, icon, text, int(buttons), int(defaultButton));
    WindowShell::restoreCursor();
    return answer;
}

// QSaveFile writes to a temporary file and renames it over the target in commit(), so a failure at
// any step leaves the existing file as it was.
bool writeWhole(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write can hide in the file's buffer until the commit, which
    // would then put the cut copy in place: the flush must show it first.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

// Puts one marker byte in front: 0 when no key was found and the bytes stay as they are, 1 when
// they were combined with the key. The marker goes on after the combining, so positions count from
// the first payload byte, as they do in unscramble().
void Document::scramble(QByteArray* bytes, const QString& keyId)
{
    if (!bytes)
        return;
    const QString key = editionKey(keyId);
    if (key.isEmpty()) {
        bytes->prepend('\0');
        return;
    }
    combineWithKey(bytes->data(), bytes->size(), key);
    bytes->prepend('\1');
}

// Works on a copy without the marker byte, so one input can be tried with several keys. A marked
// payload whose key is not found comes back still combined; decode_scrambled() then relies on the
// inflating to reject it.
QByteArray Document::unscramble(const QByteArray& bytes, const QString& keyId)
{
    if (bytes.isEmpty())
        return QByteArray();
    QByteArray payload = bytes.mid(1);
    const QString key = editionKey(keyId);
    if (bytes.at(0) != 0 && !key.isEmpty())
        combineWithKey(payload.data(), payload.size(), key);
    return payload;
}

// The key trial: the first identifier whose text answers the version
// look-up wins. The look-ups of that text come back too, so that the stored
// copy's mark needs no second pass over the document.
static bool decode_scrambled(const QByteArray& bytes, const QStringList& keyIds, QString* keyId, QByteArray* text,
                             VkdFileLookups* lookups)
{
    for (const QString& id : keyIds) {
        QByteArray inflated;
        if (!vkdFileInflate(Document::unscramble(bytes, id), &inflated) || inflated.isEmpty())
            continue;
        // Inflating alone does not settle the trial: the text must also be well-formed XML with at
        // most one version match. A text with no version at all still counts as answered. The
        // copy's text is not gathered here, as it can be as long as the document.
        VkdFileLookups found = vkdFileLookUp(inflated, false);
        if (found.versionAnswered) {
            if (keyId)
                *keyId = id;
            if (text)
                *text = inflated;
            if (lookups)
                *lookups = found;
            return true;
        }
    }
    // On failure the key and text are emptied so that no caller goes on with old values, while
    // lookups is left untouched.
    if (keyId)
        keyId->clear();
    if (text)
        text->clear();
    return false;
}

bool Document::decodeScrambled(const QByteArray& bytes, const QStringList& keyIds, QString* keyId, QByteArray* text)
{
    return decode_scrambled(bytes, keyIds, keyId, text, nullptr);
}

bool Document::loadFile(const QString& path, int flags)
{
    WindowShell* app = WindowShell::instance();
    const int mode = appMode();
    // In editor mode, a reload that keeps the view while the player profile is showing loads as
    // profile 1 and goes back to the preview at the end.
    const bool restorePreview = (flags & LoadKeepView) && mode == ModeEditor && profile() == DOC_PROFILE_PLAYER;
    const int loadProfile = restorePreview ? 1 : profile();
    if (m_parentWindow && m_parentWindow->isHidden())
        m_parentWindow->show();
    const auto fail = [&](const char* key, const char* detail) {
        showErrorDetails(key, detail, path);
        return false;
    };
    if (!QFileInfo::exists(path))
        return fail("file_open_error", nullptr);
    if ((flags & LoadSetCurrentFolder) && !(app && app->settings().workingFolderFixed))
        QDir::setCurrent(QFileInfo(path).absolutePath());
    // Going back to a parent cuts the stack there, once the load has worked.
    int parentIndex = -1;
    // A file that is already on the parent stack counts as a step back, not as a new level. The
    // caller's flags are then replaced altogether, and parentIndex alone decides what happens to
    // the stack.
    if (flags & LoadFromDocument) {
        for (int i = 0; i < m_parentDocuments.size() && parentIndex < 0; ++i)
            if (m_parentDocuments.at(i)->path == path)
                parentIndex = i;
        if (parentIndex >= 0)
            flags = 0x81;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail("file_open_error", nullptr);
    QByteArray text = file.readAll();
    file.close();
    if (text.isEmpty())
        return fail("file_read_error", "empty_file_error");

    QString key;
    bool differentKept = false;
    bool resetDone = false;
    // The name alone decides the form. For a plain file key stays empty, and m_fileKey is later
    // cleared with it.
    if (vkdFileIsScrambled(path)) {
        QByteArray decoded;
        VkdFileLookups copy;
        if (!decode_scrambled(text, app ? app->documentKeys() : QStringList(), &key, &decoded, &copy))
            return fail("file_read_error", "format_error");
        text = decoded;
        // Outside editor mode the stored copy's mark is looked at only on request; otherwise the
        // document loads as it stands and differentKept stays false.
        if ((flags & LoadCheckStoredCopy) || mode == ModeEditor) {
            if (copy.differentAnswered && copy.different == QLatin1String("true")) {
                // Editor mode keeps the changed document without asking. In the other modes the
                // user chooses, and any answer but Yes keeps it too.
                if (mode == ModeEditor
                    || ask(m_parentWindow, QMessageBox::Question, WindowShell::text("file_reset"),
                           QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
                        != QMessageBox::Yes) {
                    differentKept = true;
                } else {
                    WindowShell::setWaitCursor();
                    // A second pass is needed because the key trial left out the copy's text. It
                    // runs only once the user has agreed to the reset.
                    const VkdFileLookups stored = vkdFileLookUp(text, true);
                    const QByteArray base64 = stored.copyText.toUtf8();
                    int32_t length = 0;
                    char* reset = nullptr;
                    const bool built = stored.copyAnswered && !base64.isEmpty()
                        && io_build_reset_document(base64.constData(), &length, &reset);
                    // This QByteArray constructor copies the bytes, so text stays valid after the
                    // buffer is freed below.
                    if (built)
                        text = QByteArray(reset, length);
                    mem_free(reset);
                    WindowShell::restoreCursor();
                    if (!built)
                        return fail("file_reset_error", nullptr);
                    resetDone = true;
                }
            }
        }
    }

    // Taken before the new core replaces the old one, because the parent record must hold the page
    // the user is leaving.
    const int page = m_core ? doc_current_page(m_core) : 1;
    int parseFlags = differentKept && (loadProfile == DOC_PROFILE_CREATOR || loadProfile == DOC_PROFILE_EDITOR) ? ParseDifferentKept : 0;
    if (flags & LoadKeepContext)
        parseFlags |= ParseKeepContext;
    m_loading = true;
    const char* errorKey = nullptr;
    if (!parseIntoNewCore(text, parseFlags, loadProfile, &errorKey)) {
        // m_loading has to be dropped on this early way out as well, or the document would go on
        // counting as loading.
        m_loading = false;
        return fail(resetDone ? "file_reset_error" : "file_read_error", errorKey);
    }
    // Only now that the new core is in place do the records of the old
    // file go: a failed load must leave a preview able to return.
    doc_delete(m_spareCore);
    m_spareCore = nullptr;
    m_fileKey = key;
    if (parentIndex >= 0) {
        // The file gone back to leaves the stack too, since it becomes the current one. With
        // parents A, B, C and a return to B, parentIndex is 1: C and B are removed and A stays.
        while (m_parentDocuments.size() > parentIndex)
            delete m_parentDocuments.takeLast();
    } else if (flags & LoadFromDocument) {
        // m_fileName still names the file being left here, which is why setFileName() comes only
        // after the stack is settled.
        m_parentDocuments.append(new ParentDocument { m_fileName, page });
    } else if (flags & LoadClearParents) {
        qDeleteAll(m_parentDocuments);
        m_parentDocuments.clear();
    }
    Q_EMIT parentDocumentsChanged();
    setFileName(path);
    updateReadOnly();
    updateSoundsCache();
    m_loading = false;
    if ((flags & LoadAddRecent) && app)
        app->addRecentFile(path);

    // Editor mode opens a document in the preview, unless it differs from its stored copy and was
    // kept so, or the caller wanted the current view and that view was not the preview.
    if (mode == ModeEditor && !differentKept && (!(flags & LoadKeepView) || restorePreview)) {
        m_playerStart = true;
        m_playerStateKept = false;
        setProfile(3);
    } else {
        m_playerStart = mode == ModePlayer;
        m_playerStateKept = mode == ModeEditor && differentKept;
        const int appProfile = app ? app->profile() : loadProfile;
        if (loadProfile == appProfile) {
            Q_EMIT profileChanged();
        } else {
            doc_set_profile(m_core, appProfile);
            setProfile(loadProfile);
        }
    }
    return true;
}

// Returns true when the new core has taken over. On failure m_core is the old record again, which
// may be null, and errorKey names the reason.
bool Document::parseIntoNewCore(const QByteArray& bytes, int flags, int profile, const char** errorKey)
{
    WindowShell::setWaitCursor();
    stopSounds(false);
    const char* error = nullptr;
    bool parsed = false;
    DocRecord* fresh = doc_create(profile);
    DocRecord* old = m_core;
    if (!fresh) {
        error = "memory_error";
    } else {
        // parseDocument() fills m_core, so the fresh record goes in first while the old one is
        // held aside. The old one is deleted only after a good parse.
        m_core = fresh;
        Q_EMIT documentCreated();
        parsed = parseDocument(bytes, flags, profile, &error);
        if (parsed) {
            // The stored copy must be moved across before the old record that holds it is deleted.
            if ((flags & ParseTakeStoredCopy) && old)
                io_move_stored_copy(m_core, old);
            doc_delete(old);
            if (!(flags & ParseKeepUntitled))
                m_untitled = false;
            if (!(flags & ParseKeepContext))
                doc_clear_window_context(m_core);
            Q_EMIT documentLoaded();
            Q_EMIT toolbarChanged();
        } else {
            doc_delete(fresh);
            m_core = old;
        }
    }
    // m_core has changed back, so those who took the fresh record from the first signal must be
    // told again. If no record could be created, this is the only signal.
    if (!parsed)
        Q_EMIT documentCreated();
    // The profile parameter hides the method of that name, hence this->. What counts here is the
    // profile on show, which can differ from the one used for parsing.
    const int shown = this->profile();
    if (m_core && (shown == 3 || shown == 1) && page_set_current_layer(m_core, 1))
        dispatchChanges();
    WindowShell::restoreCursor();
    if (errorKey)
        *errorKey = error;
    return parsed;
}

bool Document::parseDocument(const QByteArray& bytes, int flags, int profile, const char** errorKey)
{
    if (m_parentWindow && m_parentWindow->isHidden())
        m_parentWindow->show();
    if (profile == DOC_PROFILE_PLAYER)
        doc_set_pagesbrowser_enabled(m_core, 1);
    const char* error = nullptr;
    if (!io_read_document(m_core, bytes.size(), bytes.constData(), &error)) {
        if (errorKey)
            *errorKey = error ? error : "document_parse_error";
        return false;
    }
    // Settings go on after the read, to a core that already holds its document.
    applyCoreSettings(true, flags & ParseDifferentKept);
    if (errorKey)
        *errorKey = nullptr;
    return true;
}

// Turns core into the bytes of a file. A null keyId gives plain XML; any other pointer, even to an
// empty string, gives the compressed and scrambled form. *out is written only on success.
bool Document::serialize(DocRecord* core, QByteArray* out, bool newCopy, bool scrambled, bool keepSequences,
    bool option4, bool option5, bool option6, bool windowContext, const QString* keyId)
{
    if (!core || !out)
        return false;
    // The window's layout for the program's profile travels with the file.
    QString context;
    WindowShell* app = WindowShell::instance();
    if (!windowContext) {
        doc_clear_window_context(m_core);
    } else if (this->windowContext(app ? app->profile() : profile(), &context)) {
        if (context.isEmpty())
            doc_clear_window_context(m_core);
        else
            doc_set_window_context(core, context.toLatin1().constData());
    }
    int32_t length = 0;
    char* text = nullptr;
    if (!io_write_document(core, &length, &text, newCopy, scrambled, keepSequences, option4, option5, option6))
        return false;
    QByteArray bytes;
    if (keyId) {
        // qCompress() puts the length in four big-endian bytes before the zlib stream, the layout
        // vkdFileInflate() expects: a 300-byte text starts with 0, 0, 1, 44. Compression comes
        // first because scrambled bytes would hardly shrink.
        bytes = qCompress(reinterpret_cast<const uchar*>(text), length);
        if (!bytes.isEmpty())
            scramble(&bytes, *keyId);
    } else {
        bytes = QByteArray(text, length);
    }
    mem_free(text);
    if (bytes.isEmpty())
        return false;
    *out = bytes;
    return true;
}

// An empty path means the current file. With a keyId this is an export under that key: it is
// allowed on a read-only document and does not mark it saved.
bool Document::writeFile(const QString& path, const QString* keyId)
{
    if (!keyId && m_readOnly)
        return false;
    WindowShell* app = WindowShell::instance();
    WindowShell::setWaitCursor();
    const QString target = path.isEmpty() ? m_fileName : path;
    const bool v = vkdFileIsScrambled(target);
    const int m = appMode();
    const bool s = m_playerStart;
    const bool k = m_playerStateKept;
    const int p = profile();
    const bool windowContext = m == ModeEditor || (m == ModeCreator && !v);
    QString key;
    if (keyId)
        key = *keyId;
    else if (v)
        key = !m_fileKey.isEmpty() ? m_fileKey : (app ? app->targetProduct() : QString());
    DocRecord* core = savedRecord();
    // Asks for a fresh window context before serialize() reads it.
    if (windowContext && core == m_core)
        Q_EMIT updateWindowContextRequest();
    QByteArray bytes;
    // The key goes along when the caller gave one or the target is a .vkd; a null pointer makes
    // serialize() give plain XML. writeWhole() runs only if serialize() succeeded, so a failure
    // there leaves the target file alone.
    const bool written = serialize(core, &bytes, v && m != ModePlayer && !s && !k, v, false, keyId != nullptr,
                             v && (m == ModePlayer || s), p == 0 || (p == 1 && !s && !k), windowContext,
                             keyId || v ? &key : nullptr)
        && writeWhole(target, bytes);
    if (written) {
        if (p == 0 || p == 1)
            doc_reset_page_views(core);
        if (!keyId) {
            doc_mark_saved(core);
            m_untitled = false;
        }
        if (app)
            app->addRecentFile(target);
    }
    WindowShell::restoreCursor();
    return written;
}

// Returns true only once the document is on disk. An untitled document has no path yet and goes to
// the dialog; after a failed write the user may pick another place.
bool Document::saveFile()
{
    if (m_untitled)
        return saveasFile(false);
    if (writeFile(QString(), nullptr))
        return true;
    return askSaveFailed(false) == QMessageBox::Yes && saveasFile(false);
}

// Yes means try another name. The default button is the one that starts no new save.
int Document::askSaveFailed(bool withCancel)
{
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (withCancel)
        buttons |= QMessageBox::Cancel;
    return ask(m_parentWindow, QMessageBox::Critical, WindowShell::text("file_not_recorded_error"), buttons,
        withCancel ? QMessageBox::Cancel : QMessageBox::No);
}

namespace {

// The name typed in the save dialog, ending in the extension.
QString withExtension(QString name, const QString& extension)
{
    if (name.endsWith(extension, Qt::CaseInsensitive)) {
        name.chop(extension.size());
        return name + extension;
    }
    // Swaps the source extension rather than adding to it: "plan.vkdc" becomes "plan.vkd", not
    // "plan.vkdc.vkd". "plan.VKD" was handled above and ends as "plan.vkd".
    if (extension == QLatin1String(".vkd") && name.endsWith(QLatin1String(".vkdc"), Qt::CaseInsensitive))
        name.chop(5);
    return name + extension;
}

} // namespace

bool Document::saveasFile(bool asCopy)
{
    WindowShell* app = WindowShell::instance();
    const int mode = appMode();
    const bool wasActive = isActive();
    // The document is inactive while the dialogs are up; every way out of the loop reaches the
    // setActive() that restores the earlier state.
    setActive(false);
    const bool sources = mode == ModeTranslator || mode == ModeCreator;
    const QString extension = QLatin1String(sources ? ".vkdc" : ".vkd");
    const QString filter = textWith(sources ? "vkdc_file_filter" : "vkd_file_filter", QLatin1Char('*') + extension);
    QString suggested;
    if (m_untitled) {
        // An untitled document's m_fileName is a bare name, so folder and extension are added
        // here.
        suggested = QDir::currentPath() + QLatin1Char('/') + m_fileName + extension;
    } else if (!asCopy) {
        suggested = m_fileName;
        // A .vkd is offered under a copy name, so that accepting the suggestion does not overwrite
        // the open file. For "/d/a.vkd" the translation is filled with "/d/a".
        if (extension == QLatin1String(".vkd") && vkdFileIsScrambled(suggested))
            suggested = textWith("copy_file_name", suggested.left(suggested.size() - extension.size()));
    } else {
        suggested = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QLatin1Char('/')
            + textWith("player_copy_file_name", QFileInfo(m_fileName).baseName());
    }
    bool saved = false;
    // Runs until a save works or the user gives up. A refused overwrite or a retry after a failed
    // write opens the dialog again with the last name typed.
    for (;;) {
        Q_EMIT fileDialogOpened(true);
        QString chosen = prompter().saveFile(m_parentWindow, WindowShell::text("file_saveas_title"), suggested, filter);
        Q_EMIT fileDialogOpened(false);
        if (chosen.isEmpty())
            break;
        chosen = withExtension(chosen, extension);
        suggested = chosen;
        // Asked here because withExtension() may have changed the name after the dialog closed, so
        // this can be a different file from the one picked there.
        if (QFileInfo::exists(chosen)
            && ask(m_parentWindow, QMessageBox::Question,
                   textWith("confirm_file_overwrite", QFileInfo(chosen).fileName()),
                   QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton)
                != QMessageBox::Yes)
            continue;
        if (!asCopy && !(app && app->settings().workingFolderFixed))
            QDir::setCurrent(QFileInfo(chosen).absolutePath());
        const bool readOnly = m_readOnly;
        // writeFile() refuses a read-only document, but that state belongs to the current file. It
        // is lifted for another target and put back right after, whatever the outcome.
        if (!m_untitled && chosen != m_fileName)
            m_readOnly = false;
        saved = writeFile(chosen, nullptr);
        m_readOnly = readOnly;
        if (saved) {
            if (!asCopy) {
                // Only a real "save as" moves the document to the new file; after a copy it keeps
                // its name and read-only state.
                setFileName(chosen);
                updateReadOnly();
            }
            break;
        }
        if (askSaveFailed(false) != QMessageBox::Yes)
            break;
    }
    setActive(wasActive);
    return saved;
}

bool Document::saveasFile()
{
    return saveasFile(false);
}

// True means the window may close. A cancelled dialog, or a save that failed or was given up,
// gives false and keeps it open.
bool Document::confirmClose()
{
    const bool player = appMode() == ModeEditor && m_playerStart;
    DocRecord* core = savedRecord();
    if (!doc_is_modified(core) || m_readOnly || (m_windowOptions & 0x40))
        return true;
    // With option 0x02 a titled document closes without a question: it is written silently if
    // autosave is on, and otherwise closes unsaved.
    if ((m_windowOptions & 0x02) && !m_untitled) {
        if (doc_get_autosave_enabled(core) != 1 || writeFile(QString(), nullptr))
            return true;
        // The silent write failed: closing now would lose the edits.
        const int answer = askSaveFailed(true);
        if (answer == QMessageBox::Yes)
            return saveasFile(false);
        // No closes without the edits; Cancel keeps the window open.
        return answer == QMessageBox::No;
    }
    if (player && doc_get_autosave_enabled(core) != 1)
        return true;
    const int answer = ask(m_parentWindow, QMessageBox::Warning,
        WindowShell::text(player ? "confirm_on_close_player" : "confirm_on_close"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Cancel);
    // A preview is saved as a separate copy, so the file being edited is not written over with the
    // player's state.
    if (answer == QMessageBox::Save)
        return player ? saveasFile(true) : saveFile();
    return answer == QMessageBox::Discard;
}

// Reloads the file from disk after a confirmation. It returns false without asking when there is
// no file, when option 0x02 and autosave are both on, or when nothing differs from the copy.
bool Document::revertFile(int flags)
{
    if (m_untitled)
        return false;
    if (m_parentWindow && m_parentWindow->isHidden())
        m_parentWindow->show();
    if ((m_windowOptions & 0x02) && autosaveEnabled())
        return false;
    if (!doc_differs_from_copy(m_core))
        return false;
    if (ask(m_parentWindow, QMessageBox::Warning, textWith("file_revert_text", QFileInfo(m_fileName).fileName()),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return false;
    return loadFile(m_fileName, flags);
}

bool Document::revertFile()
{
    return revertFile(5);
}

void Document::showErrorDetails(const char* key, const char* detail, const QString& path)
{
    // A null path means the text has no file to name; an empty but non-null one still fills the
    // "%1".
    QString text = path.isNull() ? WindowShell::text(key) : textWith(key, path);
    if (detail && *detail)
        text += QStringLiteral("\n\n") + WindowShell::text(detail);
    WindowShell::setArrowCursor();
    prompter().critical(m_parentWindow, text);
    WindowShell::restoreCursor();
}

void Document::updateReadOnly()
{
    if (m_untitled)
        return;
    const int mode = appMode();
    bool readOnly = false;
    // Player and editor modes treat every plain file as read-only, whatever its permissions.
    // Otherwise the disk decides, and a file that does not exist yet counts as writable.
    if ((mode == ModePlayer || mode == ModeEditor) && !vkdFileIsScrambled(m_fileName)) {
        readOnly = true;
    } else {
        const QFileInfo info(m_fileName);
        readOnly = info.exists() && !info.isWritable();
    }
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    Q_EMIT documentNameChanged();
}

void Document::setFileName(const QString& path)
{
    m_fileName = path;
    // With no current file there is nothing to go back from, so the parent records, which the
    // document owns, are deleted.
    if (path.isEmpty()) {
        qDeleteAll(m_parentDocuments);
        m_parentDocuments.clear();
    }
    Q_EMIT documentNameChanged();
}
