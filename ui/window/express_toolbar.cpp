/*
 * Builds the main toolbar of a document window and keeps its buttons in step with the document.
 * The constructor decides once, from the window options, the program mode and the settings, which
 * buttons exist; those left out stay null and are tested before use. Clicks go to the document,
 * the menu handler or the shell, and the document's signals come back to refresh visibility,
 * enabling, icons and texts. Switches keep the state they last showed in their action's data,
 * which both the refresh and the toggles read. The program mode and the document's current profile
 * are separate: the first fixes the buttons, the second shows or hides them.
 */
#include "ui/window/express_toolbar.h"

#include <QAction>
#include <QActionGroup>
#include <QMouseEvent>
#include <QPixmap>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/menu_handler.h"
#include "ui/window/tool_menu_bar.h"
#include "ui/window/window_shell.h"

namespace {

// Window options that leave a button out.
enum : int {
    // Bits to be combined: options of 0x18 leave out both the new and the open button. They are
    // tested when the toolbar is built, so changing the options later neither adds nor removes a
    // button.
    kNoNewButton = 0x8,
    kNoOpenButton = 0x10,
    kNoSaveButton = 0x40,
    kNoCopyButton = 0x80,
    kNoInfoButton = 0x100,
};

// Read from the Qt resources, unlike the other pictures, which come from the shell through
// skinIcon.
const char kRtlOn[] = ":/resources/bitmaps/icons/rtl_on.png";
const char kRtlOff[] = ":/resources/bitmaps/icons/rtl_off.png";

// Gives an empty icon when there is no shell or the shell has no such image. Each call asks the
// shell again, so icons that turn often are better kept in a member.
QIcon skinIcon(const char* name)
{
    WindowShell* shell = WindowShell::instance();
    const QImage image = shell ? shell->image(QString::fromLatin1(name)) : QImage();
    return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
}

// The text direction attribute of the selection, as the core gathered it.
constexpr int32_t kDirectionAttribute = 22;

// The code tells the document which attribute to fill in. When that fails the state is cleared, so
// callers testing its bits find the direction neither changeable nor common.
StyleAttribute rtlAttribute(const Document& document)
{
    StyleAttribute attribute{};
    attribute.code = kDirectionAttribute;
    if (!document.textAttributes(&attribute))
        attribute.state = 0;
    return attribute;
}


} // namespace

TitleWidget::TitleWidget(Document* document, QWidget* parent)
    : QWidget(parent)
    , m_document(document)
{
    // Takes up the free width, pushing the buttons added after it to the far end of the toolbar.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// A click on the empty part of the toolbar drops the current tool.
void TitleWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (m_document)
        m_document->cancelCurrentTool();
}

// Buttons appear in the order in which they are added here. The signals are connected after the
// buttons exist, and the refresh calls come last because they use the undo, reset, reveal, switch
// and close buttons without testing them.
ExpressToolbar::ExpressToolbar(Document* document, MenuHandler* menus, QWidget* parent)
    : QToolBar(parent)
    , m_document(document)
    , m_menus(menus)
{
    setObjectName(QStringLiteral("expressToolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    // Both pictures of these switches are loaded once, since the refresh after a document change
    // may swap them.
    m_scatterOn = skinIcon("express-toolbar/explode_on");
    m_scatterOff = skinIcon("express-toolbar/explode_off");
    m_animateOn = skinIcon("express-toolbar/animate_on");
    m_animateOff = skinIcon("express-toolbar/animate_off");
    m_lockOn = skinIcon("express-toolbar/lock_on");
    m_lockOff = skinIcon("express-toolbar/lock_off");
    m_fullScreenOn = skinIcon("express-toolbar/fullscreen_on");
    m_fullScreenOff = skinIcon("express-toolbar/fullscreen_off");

    const int options = m_document ? m_document->windowOptions() : 0;
    const int appMode = mode();
    const bool player = appMode == ModePlayer;
    if (!(options & kNoNewButton)) {
        m_new = addButton("new", "express-toolbar/file_new");
        connect(m_new, &QAction::triggered, this, [] {
            if (WindowShell* shell = WindowShell::instance())
                shell->createNewDocument();
        });
    }
    if (!(options & kNoOpenButton)) {
        m_open = addButton("open", "express-toolbar/file_open");
        connect(m_open, &QAction::triggered, m_menus, &MenuHandler::openFile);
    }
    // One member serves two buttons. When the options leave out saving, the player may get a copy
    // button in its place, which saves under another name and starts disabled until
    // onDocumentNameChanged finds a suitable file.
    if (!(options & kNoSaveButton)) {
        m_save = addButton("save", "express-toolbar/file_save");
        connect(m_save, &QAction::triggered, m_document, [this] { m_document->saveFile(); });
    } else if (player && !(options & kNoCopyButton)) {
        m_save = addButton("save", "express-toolbar/file_copy");
        m_save->setEnabled(false);
        connect(m_save, &QAction::triggered, m_document, [this] { m_document->saveasFile(); });
    }
    m_undoGroup = new QActionGroup(this);
    // This group and those of the scatter button and the switches serve only to show, hide or
    // enable their actions together; exclusive, they would act as radio buttons.
    m_undoGroup->setExclusive(false);
    m_undo = addButton("undo", "express-toolbar/edit_undo", m_undoGroup);
    connect(m_undo, &QAction::triggered, m_menus, &MenuHandler::undo);
    m_redo = addButton("redo", "express-toolbar/edit_redo", m_undoGroup);
    connect(m_redo, &QAction::triggered, m_menus, &MenuHandler::redo);
    m_resetView = addButton("reset_view", "express-toolbar/reset_view");
    // Checkable so that it can stay pressed while the view turns back; onDocumentChanged sets the
    // check from the running animation.
    m_resetView->setCheckable(true);
    m_resetView->setShortcut(QKeySequence(Qt::Key_Home));
    connect(m_resetView, &QAction::triggered, m_document, &Document::resetOrientation);
    if (!player) {
        m_scatterGroup = new QActionGroup(this);
        m_scatterGroup->setExclusive(false);
        m_scatter = addButton("scatter", nullptr, m_scatterGroup);
        m_scatter->setIcon(m_scatterOn);
        m_scatter->setText(WindowShell::text("explode_on"));
        connect(m_scatter, &QAction::triggered, m_document, &Document::scatter);
        m_scatterSeparator = addSeparator();
    }
    // May leave the tools group null, and has to run before the connections below that depend on
    // it.
    addToolButtons();
    m_reveal = addButton("reveal", "express-toolbar/reveal_off");
    // The data holds the state last shown. The toggle asks for its opposite, and the refresh
    // compares against it to skip needless work.
    m_reveal->setData(false);
    if (appMode == ModeEditor)
        m_reveal->setEnabled(false);
    connect(m_reveal, &QAction::triggered, this, &ExpressToolbar::toggleRevealedState);
    m_switchesGroup = new QActionGroup(this);
    m_switchesGroup->setExclusive(false);
    m_rtl = addButton("rtl", nullptr, m_switchesGroup);
    m_rtl->setIcon(QIcon(QString::fromLatin1(kRtlOff)));
    m_rtl->setData(false);
    connect(m_rtl, &QAction::triggered, this, &ExpressToolbar::toggleRtL);
    WindowShell* shell = WindowShell::instance();
    // Without this setting the lock button is never made, so code using m_lock has to test it.
    if (shell && shell->settings().globalLockAccess) {
        m_lock = addButton("lock", nullptr, m_switchesGroup);
        m_lock->setIcon(m_lockOff);
        m_lock->setData(false);
        connect(m_lock, &QAction::triggered, this, &ExpressToolbar::toggleLockedState);
    }
    m_animation = addButton("animation", nullptr, m_switchesGroup);
    m_animation->setIcon(m_animateOff);
    m_animation->setData(false);
    connect(m_animation, &QAction::triggered, this, &ExpressToolbar::toggleAnimatedState);
    addWidget(new TitleWidget(m_document, this));
    if (player && !(options & kNoInfoButton)) {
        m_info = addButton("info", "express-toolbar/info");
        connect(m_info, &QAction::triggered, m_menus, &MenuHandler::showAbout);
    }
    QActionGroup* profiles = new QActionGroup(this);
    // Exclusive, so that checking the button of one profile releases the button of the previous
    // one.
    profiles->setExclusive(true);
    const auto profileButton = [&](const char* name, const char* image, void (Document::*set)()) {
        QAction* button = addButton(name, image, profiles);
        button->setCheckable(true);
        connect(button, &QAction::triggered, m_document, set);
        return button;
    };
    // The player gets no profile button. The editor gets player and editor, the translator player
    // and translator, the creator player, editor and creator.
    if (!player)
        m_profilePlayer = profileButton("profile_player", "express-toolbar/profile_player", &Document::setPlayerProfile);
    if (appMode == ModeEditor || appMode == ModeCreator)
        m_profileEditor = profileButton("profile_editor", "express-toolbar/profile_editor", &Document::setEditorProfile);
    if (appMode == ModeTranslator)
        m_profileTranslator
            = profileButton("profile_traductor", "express-toolbar/profile_traductor", &Document::setTraductorProfile);
    if (appMode == ModeCreator)
        m_profileCreator
            = profileButton("profile_creator", "express-toolbar/profile_creator", &Document::setCreatorProfile);
    addSeparator();
    m_fullScreenButton = addButton("full_screen", nullptr);
    connect(m_fullScreenButton, &QAction::triggered, m_menus, &MenuHandler::toggleFullScreen);
    m_close = addButton("close", "express-toolbar/close");
    connect(m_close, &QAction::triggered, m_document, [this] { m_document->close(); });

    m_fullScreen = WindowShell::userSetting(QStringLiteral("fullScreen"), true).toBool();
    // The icon shows what a click would do, so full screen mode carries the "off" picture.
    m_fullScreenButton->setIcon(m_fullScreen ? m_fullScreenOff : m_fullScreenOn);
    connect(m_document, &Document::documentLoaded, this, &ExpressToolbar::onDocumentLoaded);
    connect(m_document, &Document::parentDocumentsChanged, this, &ExpressToolbar::updateCloseAction);
    // onDocumentChanged has two overloads; the signal needs the one without argument, which
    // refreshes without force.
    connect(m_document, &Document::documentChanged, this, qOverload<>(&ExpressToolbar::onDocumentChanged));
    connect(m_document, &Document::recordingStateChanged, this, &ExpressToolbar::onRecordingStateChanged);
    connect(m_document, &Document::profileChanged, this, &ExpressToolbar::onProfileChanged);
    // onToolsChanged and onSequenceStateChanged use the group without testing it, so they are
    // connected only when it exists.
    if (m_toolsGroup) {
        connect(m_document, &Document::toolsChanged, this, &ExpressToolbar::onToolsChanged);
        connect(m_document, &Document::recordingStateChanged, this, &ExpressToolbar::onSequenceStateChanged);
        connect(m_document, &Document::playingStateChanged, this, &ExpressToolbar::onSequenceStateChanged);
    }
    if (player)
        connect(m_document, &Document::documentNameChanged, this, &ExpressToolbar::onDocumentNameChanged);
    if (shell)
        connect(shell->notifier(), &ShellNotifier::languageChanged, this, &ExpressToolbar::onLanguageChanged);
    // Brings the new buttons up to date: first visibility by profile, then the switches, then the
    // texts, which addButton leaves empty. Force is needed because the stored state may already
    // equal the document's while the text is still missing.
    onDocumentLoaded();
    onDocumentChanged(true);
    onLanguageChanged();
}

// An action created with a group as parent joins that group, and the groups are children of the
// toolbar, so either way the toolbar ends up owning it. The name is what button() searches for.
// Without an image the caller sets the icon.
QAction* ExpressToolbar::addButton(const char* name, const char* image, QActionGroup* group)
{
    QAction* button = group ? new QAction(group) : new QAction(this);
    button->setObjectName(QString::fromLatin1(name));
    if (image)
        button->setIcon(skinIcon(image));
    addAction(button);
    return button;
}

// One checkable button per tool of the Editor tools list, in its order, and
// a separator of the group's own, so that hiding the group hides it too.
void ExpressToolbar::addToolButtons()
{
    WindowShell* shell = WindowShell::instance();
    const ToolLayout* layout = shell ? shell->settings().editorTools : nullptr;
    // With no layout the group stays null, and the toolbar has no tool buttons at all.
    if (!layout)
        return;
    m_toolsGroup = new QActionGroup(this);
    m_toolsGroup->setExclusive(true);
    for (int32_t i = 0; i < tool_layout_group_count(layout); ++i)
        for (int32_t j = 0; j < tool_layout_entry_count(layout, i); ++j) {
            const QString name = QString::fromLatin1(tool_layout_entry_name(layout, i, j));
            // Separators of the layout are dropped; only the one closing the group, added below,
            // is shown.
            if (name.isEmpty() || name == QLatin1String(kToolLayoutSeparator))
                continue;
            QAction* tool = new QAction(m_toolsGroup);
            tool->setObjectName(name);
            tool->setCheckable(true);
            // Two keys for one tool: onToolsChanged finds the button by this id, while
            // onToolSelected passes the object name to the document.
            tool->setData(tool_layout_entry_tool(layout, i, j));
            tool->setIcon(QIcon(documentToolPixmap(m_document, name)));
            addAction(tool);
            connect(tool, &QAction::triggered, this, &ExpressToolbar::onToolSelected);
        }
    QAction* separator = new QAction(m_toolsGroup);
    separator->setSeparator(true);
    addAction(separator);
    // Off until onDocumentLoaded finds a document in the editor profile or a change of the
    // sequence state enables it.
    m_toolsGroup->setEnabled(false);
}

// Goes through the actions in toolbar order and returns the first with this object name, or null,
// which callers have to expect because many buttons are optional.
QAction* ExpressToolbar::button(const QString& name) const
{
    for (QAction* candidate : actions())
        if (candidate->objectName() == name)
            return candidate;
    return nullptr;
}

// The mode of the program, not the profile of the document. Without a shell it counts as the
// creator.
int ExpressToolbar::mode() const
{
    WindowShell* shell = WindowShell::instance();
    return shell ? shell->mode() : ModeCreator;
}

bool ExpressToolbar::fullScreenShown() const
{
    return m_fullScreen;
}

// Changes only what the button shows, not the window itself. m_fullScreen has to be set before
// updateCloseAction, which reads it to decide whether the close button is visible.
void ExpressToolbar::updateFullScreenButton(bool on)
{
    m_fullScreenButton->setText(WindowShell::text(on ? "stop_full_screen" : "start_full_screen"));
    m_fullScreenButton->setIcon(on ? m_fullScreenOff : m_fullScreenOn);
    m_fullScreen = on;
    updateCloseAction();
}

// The button is there when the document has parents to return to, or when full screen is on. A
// document without parents in a normal window has it hidden.
void ExpressToolbar::updateCloseAction()
{
    const bool parents = !m_document->parentDocuments().isEmpty();
    m_close->setVisible(parents || m_fullScreen);
    m_close->setText(WindowShell::text(parents ? "close_document" : "file_close_menu"));
}

// Sets every text again, testing the buttons that the mode or the options may have left out.
void ExpressToolbar::onLanguageChanged()
{
    if (m_new)
        m_new->setText(WindowShell::text("file_new_menu"));
    if (m_open)
        m_open->setText(WindowShell::text("file_open_title"));
    if (m_save)
        m_save->setText(WindowShell::text(mode() == ModePlayer ? "file_copy" : "file_save_menu"));
    m_undo->setText(WindowShell::text("edit_undo_menu"));
    m_redo->setText(WindowShell::text("edit_redo_menu"));
    m_resetView->setText(WindowShell::text("reset_view"));
    // The program's name takes the place of the marker in the translated text.
    if (m_info)
        m_info->setText(WindowShell::text("help_about_menu").arg(WindowShell::name()));
    m_close->setText(WindowShell::text("file_close_menu"));
    m_fullScreenButton->setText(WindowShell::text(m_fullScreen ? "stop_full_screen" : "start_full_screen"));
    const struct {
        QAction* button;
        const char* key;
    } profiles[] = { { m_profilePlayer, "profile_player" }, { m_profileEditor, "profile_editor" },
        { m_profileTranslator, "profile_traductor" }, { m_profileCreator, "profile_creator" } };
    for (const auto& profile : profiles)
        if (profile.button)
            profile.button->setText(WindowShell::text(profile.key));
    // Has the last word on the close text, which depends on whether the document has parents.
    updateCloseAction();
    // Forced: a switch whose state stayed would keep its old language's text.
    onDocumentChanged(true);
}

// Repainting is held back until all buttons are set, so the changes appear at once. An early
// return added here would have to turn updates on again.
void ExpressToolbar::onProfileChanged()
{
    setUpdatesEnabled(false);
    const int p = m_document->profile();
    // Indexed by the profile number, so the order of the entries matters. The range is tested
    // first, and a profile without a button in this mode is passed over. setChecked does not emit
    // triggered, so the document's profile setter is not called back.
    QAction* byProfile[] = { m_profileCreator, m_profileEditor, m_profileTranslator, m_profilePlayer };
    if (p >= 0 && p <= 3 && byProfile[p])
        byProfile[p]->setChecked(true);
    const int appMode = mode();
    if (m_new)
        m_new->setVisible(p == DOC_PROFILE_CREATOR);
    if (m_open)
        m_open->setVisible(true);
    if (m_save) {
        // Another profile than the program's own is only a preview: it is
        // not saved from there.
        const bool preview = (appMode == ModeCreator && p != DOC_PROFILE_CREATOR)
            || (appMode == ModeEditor && p != DOC_PROFILE_EDITOR)
            || (appMode == ModeTranslator && p != DOC_PROFILE_TRANSLATOR);
        m_save->setVisible(!preview);
    }
    m_resetView->setVisible(p == DOC_PROFILE_CREATOR || p == DOC_PROFILE_EDITOR);
    if (m_scatterGroup)
        m_scatterGroup->setVisible(p == DOC_PROFILE_CREATOR);
    if (m_toolsGroup)
        m_toolsGroup->setVisible(p == DOC_PROFILE_EDITOR);
    m_switchesGroup->setVisible(p == DOC_PROFILE_CREATOR);
    m_reveal->setVisible(p != DOC_PROFILE_PLAYER);
    if (m_profilePlayer) {
        // In the editor the player's view needs a document that has a file and does not keep its
        // player state. The first test keeps the button usable while that view is already shown.
        const bool enabled = p == DOC_PROFILE_PLAYER || appMode == ModeCreator || appMode == ModeTranslator
            || (appMode == ModeEditor && !m_document->isUntitled() && !m_document->isPlayerStateKept());
        m_profilePlayer->setEnabled(enabled);
    }
    setUpdatesEnabled(true);
}

// Runs at each load and once from the constructor. The undo and redo buttons are shown only if the
// core reports undo as active for this document.
void ExpressToolbar::onDocumentLoaded()
{
    m_undoGroup->setVisible(doc_undo_active(m_document->record()) == 1);
    // Not waiting for the window's activation: a document loaded before its
    // window first shows would keep these off until the next load.
    if (m_document->profile() == DOC_PROFILE_EDITOR) {
        if (m_toolsGroup)
            m_toolsGroup->setEnabled(true);
        m_reveal->setEnabled(true);
    }
    // The player is left out because its button depends on the file name, which
    // onDocumentNameChanged looks at.
    if (m_save && mode() != ModePlayer)
        m_save->setEnabled(!m_document->isReadOnly());
    onProfileChanged();
    updateCloseAction();
}

void ExpressToolbar::onDocumentNameChanged()
{
    if (!m_save || (m_document->windowOptions() & kNoCopyButton))
        return;
    // Copying needs a file already on disk under the expected extension in any case: "a.VKD"
    // enables the button, "a.txt" or an untitled document disables it.
    m_save->setEnabled(!m_document->isUntitled()
        && m_document->fileName().endsWith(QLatin1String(".vkd"), Qt::CaseInsensitive));
}

// Does nothing and returns false if the button is missing or already shows the state. Otherwise it
// stores the state, reads icon and text anew and returns true, so a forced call counts as a change
// even when the state stayed.
bool ExpressToolbar::updateSwitch(QAction* button, bool state, bool force, const char* iconOn, const char* iconOff,
    const char* textOn, const char* textOff)
{
    if (!button || (!force && button->data().toBool() == state))
        return false;
    button->setData(state);
    button->setIcon(skinIcon(state ? iconOn : iconOff));
    button->setText(WindowShell::text(state ? textOn : textOff));
    return true;
}

// The result tells only whether the button appeared or vanished, since that alone changes the
// toolbar's layout here; a turned state is not reported.
bool ExpressToolbar::updateRtl(bool force)
{
    DocRecord* core = m_document->record();
    const bool setting = doc_get_rtl_orientation(core) == 1;
    // Taken before setVisible, for the comparison at the end.
    const bool wasVisible = m_rtl->isVisible();
    m_rtl->setVisible(m_document->profile() != DOC_PROFILE_PLAYER && setting);
    bool enabled = false;
    bool state = false;
    // When any of these conditions fails, the button is left disabled and off.
    if (setting && !m_document->isChooseToolActive() && m_document->applyTextAttribute(1)) {
        StyleAttribute direction = rtlAttribute(*m_document);
        // CHANGEABLE alone enables the button. It shows "on" only if COMMON is set as well and the
        // value is not 0, so with COMMON clear it reads as off whatever the value.
        enabled = (direction.state & STYLE_STATE_CHANGEABLE) != 0;
        state = enabled && (direction.state & STYLE_STATE_COMMON) && direction.integer != 0;
    }
    m_rtl->setEnabled(enabled);
    m_rtl->setChecked(state);
    // The picture and the text are read again only when the state turns
    // (or, for the text, the language changes): every dispatch comes here.
    const bool turned = m_rtl->data().toBool() != state;
    if (turned)
        m_rtl->setIcon(QIcon(QString::fromLatin1(state ? kRtlOn : kRtlOff)));
    if (turned || force)
        m_rtl->setText(WindowShell::text(state ? "left2right_off" : "left2right_on"));
    m_rtl->setData(state);
    return wasVisible != m_rtl->isVisible();
}

// Offers to scatter when the core allows it, otherwise to undo a scattering in place, otherwise
// nothing. If the first two both hold, scattering wins. The result tells whether the button's
// enabling changed.
bool ExpressToolbar::updateScatter(bool force)
{
    if (!m_scatter)
        return false;
    DocRecord* core = m_document->record();
    const bool wasEnabled = m_scatter->isEnabled();
    if (doc_can_scatter(core)) {
        m_scatter->setEnabled(true);
        m_scatter->setIcon(m_scatterOn);
        m_scatter->setText(WindowShell::text("explode_on"));
    } else if (doc_is_scattered(core)) {
        m_scatter->setEnabled(true);
        m_scatter->setIcon(m_scatterOff);
        m_scatter->setText(WindowShell::text("explode_off"));
    } else if (wasEnabled || force) {
        m_scatter->setEnabled(false);
        m_scatter->setIcon(m_scatterOn);
        m_scatter->setText(WindowShell::text("explode_on"));
    }
    return wasEnabled != m_scatter->isEnabled();
}

// Brings all switches in line with the document and lays the toolbar out again only if something
// changed. Force rewrites icons and texts even where the state is the same, as after a change of
// language.
void ExpressToolbar::onDocumentChanged(bool force)
{
    DocRecord* core = m_document->record();
    bool changed = false;
    // Hidden only in the player profile with locked page views.
    const bool resetShown = !(m_document->profile() == DOC_PROFILE_PLAYER && m_document->arePageViewsLocked());
    changed |= m_resetView->isVisible() != resetShown;
    m_resetView->setVisible(resetShown);
    if (m_scatterSeparator)
        m_scatterSeparator->setVisible(m_resetView->isVisible() || m_undo->isVisible() || m_redo->isVisible());
    // The |= form matters: unlike ||, it runs each update even when an earlier one has already
    // reported a change.
    changed |= updateRtl(force);
    changed |= updateScatter(force);
    changed |= updateSwitch(m_reveal, m_document->isRevealed(), force, "express-toolbar/reveal_on",
        "express-toolbar/reveal_off", "stop_revealing", "start_revealing");
    // Revealing is unavailable while a sequence is being recorded or played.
    m_reveal->setEnabled(doc_get_sequence_record_state(core) == 0 && doc_get_sequence_play_state(core) == 0);
    if (m_lock) {
        const bool locked = m_document->isLocked();
        if (force || m_lock->data().toBool() != locked) {
            m_lock->setData(locked);
            m_lock->setIcon(locked ? m_lockOn : m_lockOff);
            m_lock->setText(WindowShell::text(locked ? "stop_locking" : "start_locking"));
            changed = true;
        }
    }
    const bool animated = m_document->isAnimated();
    if (force || m_animation->data().toBool() != animated) {
        m_animation->setData(animated);
        m_animation->setIcon(animated ? m_animateOn : m_animateOff);
        m_animation->setText(WindowShell::text(animated ? "stop_animation" : "start_animation"));
        changed = true;
    }
    onRecordingStateChanged();
    const bool running = doc_view_animation_running(core);
    // Runs before the button may be disabled below. When an animation ends on an unrotated view,
    // the button is first released and then disabled; the other way round, this test would skip it
    // and leave it pressed.
    if (m_resetView->isEnabled())
        m_resetView->setChecked(running);
    // While the animation runs the enabling is left alone; afterwards only a rotated view has
    // something to reset.
    if (!running) {
        const bool rotated = m_document->isPageViewRotated();
        if (force || m_resetView->isEnabled() != rotated)
            m_resetView->setEnabled(rotated);
    }
    if (changed)
        updateGeometry();
}

void ExpressToolbar::onDocumentChanged()
{
    onDocumentChanged(false);
}

// The menu handler decides, so toolbar and menus agree. onDocumentChanged calls this too, as
// ordinary edits also change what can be undone.
void ExpressToolbar::onRecordingStateChanged()
{
    m_undo->setEnabled(m_menus->canUndo());
    m_redo->setEnabled(m_menus->canRedo());
}

void ExpressToolbar::onSequenceStateChanged()
{
    DocRecord* core = m_document->record();
    // Looser than the test for revealing: only record state 2 blocks the tools, while any state
    // but 0 blocks revealing.
    m_toolsGroup->setEnabled(doc_get_sequence_record_state(core) != 2 && doc_get_sequence_play_state(core) == 0);
}

void ExpressToolbar::onToolsChanged()
{
    // Released first because the current tool may have no button here, and the old one would then
    // stay pressed.
    if (QAction* checked = m_toolsGroup->checkedAction())
        checked->setChecked(false);
    const int32_t tool = doc_get_tool(m_document->record(), nullptr);
    for (QAction* button : m_toolsGroup->actions())
        if (!button->isSeparator() && button->data().toInt() == tool)
            button->setChecked(true);
}

void ExpressToolbar::onToolSelected()
{
    // sender() is the clicked action, so this works only as a slot. Passing false lets the
    // edit-buttons mode arm a button with the tool instead of selecting it.
    if (QAction* button = qobject_cast<QAction*>(sender()))
        m_document->selectTool(button->objectName(), false);
}

// Starts from the attribute as read, which carries the right code, then replaces the state and the
// value: a button shown as on sends 0, one shown as off sends 1.
void ExpressToolbar::toggleRtL()
{
    StyleAttribute direction = rtlAttribute(*m_document);
    direction.state = STYLE_STATE_COMMON;
    direction.integer = m_rtl->data().toBool() ? 0 : 1;
    direction.text = nullptr;
    m_document->applyStyleChange(direction, true);
}

void ExpressToolbar::toggleRevealedState()
{
    // Like the other toggles, this only asks the document for the opposite of what is shown. Icon
    // and data follow when the refresh reads the document's state.
    m_document->setRevealed(!m_reveal->data().toBool());
}

void ExpressToolbar::toggleLockedState()
{
    if (m_lock)
        m_document->setLocked(!m_lock->data().toBool());
}

void ExpressToolbar::toggleAnimatedState()
{
    m_document->setAnimated(!m_animation->data().toBool());
}
