// One open document in one main window: the engine's record of the profile
// being shown (and the records kept while another profile is previewed),
// its file, its signals and its heartbeat.
//
// The object's duties are split over several sources: the object itself,
// its profiles and its tick (document.cpp), and the file container,
// loading and saving (document_files.cpp).
#pragma once

#include <functional>

#include <QByteArray>
#include <QColor>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

struct EventScript;
struct DocRecord;
struct ModelScene;
struct PageAppearanceRecord;
struct StyleAttribute;
class ActionCommand;
class ActionScript;
class QPrinter;
class QWidget;
class ResourceStore;
class XAudio;

// The document's descriptive properties, as the properties dialog and the
// summary pages see them. Texts are empty and flags false by default.
struct DocumentPropertiesData {
    QString title;
    QString description;
    QString rubric;
    QString type;
    QString keywords;
    bool rubricGeneration = false;
    bool typeGeneration = false;
    QString rubricList;  // entries separated by "|"
    QString typeList;    // entries separated by "|"
    QString rubricGenList;
    QString typeGenList;
};

// A document left for another by an "open_document" action: its file and
// the 1-based page that was shown.
struct ParentDocument {
    QString path;
    int page = 1;
};

// How a page's foreground (the sheet) or background looks, as the window's
// parts read it (the renderer's own PageAppearance is the per-frame record
// of the same page). A default value has an invalid colour and no image.
struct PageAppearanceData {
    QColor colour;
    QString image;  // the stored name of a picture media entry; empty for none
    double alleviation = 0.0;
    bool tiled = false;  // false: stretched
    QByteArray cachedImageData;  // carried along unchanged
};

// Load flags of Document::loadFile.
enum : int {
    LoadClearParents = 0x02,     // clear the parent-document stack on success
    LoadCheckStoredCopy = 0x04,  // ask about a stored copy marked different
    LoadFromDocument = 0x08,     // push the current document onto the parent stack
    LoadSetCurrentFolder = 0x10, // the document's folder becomes the current folder
    LoadAddRecent = 0x20,        // the file joins the recent files
    LoadKeepContext = 0x40,      // keep the window context stored in the file
    LoadKeepView = 0x80,         // keep the current profile view
};

// Flags of Document::parseIntoNewCore.
enum : int {
    ParseTakeStoredCopy = 0x01,
    ParseKeepContext = 0x02,
    ParseDifferentKept = 0x04,
    ParseLinkedNumbers = 0x08,
    ParseKeepUntitled = 0x10,
};

class Document : public QObject {
    Q_OBJECT
public:
    // The running time in milliseconds that ticks hand to the core; the
    // toolkit's monotonic clock unless a test sets another. An empty
    // function puts the clock back.
    using TimeSource = std::function<double()>;
    static void setTimeSource(TimeSource source);
    static double now();

    // A new untitled document in the application's profile; parentWindow
    // (not owned) parents every dialog the document opens.
    Document(int windowOptions, QWidget* parentWindow);
    ~Document() override;

    // ---- The object (document.cpp) ------------------------------------------------------------

    // Shows the document in profile p (0 creator, 1 editor, 2 translator,
    // 3 player), keeping the records a return needs.
    void setProfile(int p);
    int profile() const;
    // One heartbeat: nothing while inactive; otherwise hands the running
    // time to the core, dispatches its changes and re-arms the timer at
    // 16 ms while something moves, 33 ms otherwise.
    void animationTick();
    // The timer's interval now (16 or 33), 0 when it is not running.
    int tickInterval() const;
    // Pushes the profile's rules into the current core.
    void applyCoreSettings(bool loaded, bool firstPage);
    // Arrows on lines for "en_US", right to left for Arabic.
    void applyLanguageSettings();
    // Active documents tick; leaving activity pauses running animations,
    // and coming back resumes only what that pause stopped. The previous
    // active state.
    bool setActive(bool active);
    bool isActive() const;
    // Selects a tool or button preset by name (the pointer tool for an
    // empty name), closes the open text editors and dispatches. In the
    // edit-buttons mode a name chosen from a menu (direct false) arms a
    // button placing tool instead; "sequence_recording_action" starts or
    // stops the recording.
    void selectTool(const QString& name, bool direct);
    // Releases the players of the sounds started: every one, or with
    // finishedOnly those that ended by themselves. A released player is
    // stopped and leaves the playing table; it is destroyed unless the cache
    // holds that very player (document_sounds.cpp).
    void stopSounds(bool finishedOnly);
    // The core calls this for clicks on images: 1 when the image's pixel at
    // (u, v) is opaque.
    static int hostCallback(DocRecord* core, const char* mediaName, double u, double v);
    bool imagePixelOpaque(const QString& mediaName, double u, double v);
    // The media image of that name, decoded once from the current core; a
    // null image when the core has no such media or its bytes do not decode.
    QImage mediaImage(const QString& mediaName);

    // -- Page appearances (document_appearance.cpp) --
    // The current page's foreground or background as the core holds it; a
    // default value when there is no current page.
    PageAppearanceData pageForeground() const;
    PageAppearanceData pageBackground() const;

    // -- The object's half (document.cpp) --
    // The placeholder shown for a missing image, drawn on first use (owned).
    QImage* missingImage();
    // Puts a document left for another on the parent stack (taken back by close()).
    void pushParentDocument(const QString& path, int page);
    // The parent window's window-context string for the profile: false when
    // it keeps none for it (or the document has no main window).
    bool windowContext(int profile, QString* out) const;
    // Tests only: while errorKey is set, every preview build of setProfile
    // fails with it; null ends that.
    static void failPreviewsForTesting(const char* errorKey);

    // ---- Files (document_files.cpp) -----------------------------------------------------------

    // Reads the file into a new core: true on success; every failure is
    // reported and leaves the open document as it was.
    bool loadFile(const QString& path, int flags);
    // Builds a core of the profile from document text. On success the new
    // core becomes current and the core that was current is freed; a caller
    // that keeps that core takes it out first and sets the current core to
    // null, so nothing is freed. On failure the new core is freed and the
    // core that was current is current again (null stays null: the caller
    // then puts a core of its own in place); errorKey names the fault.
    bool parseIntoNewCore(const QByteArray& bytes, int flags, int profile, const char** errorKey);
    bool parseDocument(const QByteArray& bytes, int flags, int profile, const char** errorKey);
    // The document text of core (scrambled when a key identifier is given);
    // false when it cannot be written.
    bool serialize(DocRecord* core, QByteArray* out, bool newCopy, bool scrambled, bool keepSequences,
                   bool option4, bool option5, bool option6, bool windowContext, const QString* keyId);
    // The .vkd container: flag byte, then the scrambled compressed text.
    static void scramble(QByteArray* bytes, const QString& keyId);
    static QByteArray unscramble(const QByteArray& bytes, const QString& keyId);
    // Writes the document to path (its own file for an empty path) as one
    // atomic replacement; false leaves the old file whole.
    bool writeFile(const QString& path, const QString* keyId);
    // True when the document may close (asking, saving or autosaving).
    bool confirmClose();
    // Yes, No or Cancel (QMessageBox buttons) of the "file_not_recorded_error" question.
    int askSaveFailed(bool withCancel);
    // Shows the translation of key with the path, then of the detail key.
    void showErrorDetails(const char* key, const char* detail, const QString& path = QString());
    void updateReadOnly();
    // Files, key trial: the first of keyIds whose key turns the .vkd bytes
    // into a document (the version look-up answers); true with that
    // identifier and the text, false (outputs emptied) when none does.
    static bool decodeScrambled(const QByteArray& bytes, const QStringList& keyIds, QString* keyId, QByteArray* text);

    // ---- State --------------------------------------------------------------------------------

    QString fileName() const;
    void setFileName(const QString& path);
    bool isUntitled() const;
    bool isReadOnly() const;
    QString fileKey() const;
    bool canUndo() const;
    bool canRedo() const;
    // The record shown and edited (owned; null only when memory ran out).
    DocRecord* record() const;
    // The records kept while another profile is previewed (null when none).
    DocRecord* creatorRecord() const;
    DocRecord* spareRecord() const;
    const QList<ParentDocument*>& parentDocuments() const;
    bool isPlayerStart() const;
    bool isPlayerStateKept() const;
    // True while loadFile replaces the record.
    bool isLoading() const;

    // ---- Queries of the window (document_queries.cpp) -----------------------------------------

    // The file name without folder and last extension; empty when untitled.
    QString displayName() const;
    // Whether the record a save would write has edits not yet written: the
    // shown one for a player start, else the creator's record while one is
    // kept, else the spare record when present, else the shown one.
    bool isModified() const;
    // True when every layer of the current page carries the hidden-by-action
    // flag (true for a page without layers): the page may turn by itself.
    bool canTurnPage() const;
    // True while one of the object-choosing tools is current.
    bool isChooseToolActive() const;
    // True while the tool bar shows the button-action layout.
    bool isEditButtonsMode() const;
    // The properties block of the current record; empty without one.
    DocumentPropertiesData properties() const;
    // Writes the properties; true (and documentNameChanged) when any changed.
    bool setProperties(const DocumentPropertiesData& data);
    // A store over the current record's resource catalogue.
    ResourceStore resourceStore() const;
    // Forgets the cached image of a media name.
    void removeMediaImage(const QString& mediaName);
    // Lays every text object out again and dispatches the changes.
    void updateAllTexts();
    // Clears the selection of every object and dispatches the changes.
    void deselectAll();
    // True when the current record's text runs right to left.
    bool isRightToLeft() const;
    // The 1-based position of the layer with that identifier on the current
    // page; 0 when the page does not show it.
    int layerPosition(int layerId) const;
    // The name of the layer at that position of the current page (of that
    // 1-based number in the document's list for layerLabel); when marked and
    // the layer is on screen, the name is wrapped as "[name]". A layer
    // without a name gets its default one first; empty out of range.
    QString layerLabelAt(int position, bool marked) const;
    QString layerLabel(int number, bool marked) const;
    // Gives the layer at that position of the current page the name (as
    // UTF-8) as one undo step, then dispatches; false, changing nothing,
    // when the core refuses (no such position, no name).
    bool renameLayer(int position, const QString& name);
    // Rebuilds the core's summary of the selection's style: bit 0 gathers
    // the style, animation, slider, data-view and text attributes, bit 1 the
    // token and container ones. Changes no object; true when the core
    // answers 1.
    bool applyTextAttribute(int bits);
    // Fills the record (its code set, the rest zero) with the selection's
    // value of that attribute (pointer tool) or the current tool's default;
    // true when the core answers 1.
    bool textAttributes(StyleAttribute* attribute) const;
    // True when the current record saves by itself on closing.
    bool autosaveEnabled() const;
    // Store the option, then emit emptyTextCache (whether or not it
    // changed: laid-out texts depend on both) and dispatch the changes.
    void setRightToLeft(bool on);
    void setArrowsOnLines(bool on);
    // True while a colour is being dragged in a palette: the view then
    // draws button faces without keeping them.
    bool isColorChangeInProgress() const { return m_colorChangeDepth > 0; }
    // The option bits the window handed over (see Application's window
    // options); the window clears 0x2 once a close is confirmed.
    int windowOptions() const;
    void setWindowOptions(int options);

    // ---- Queries of the view's input (document_input_queries.cpp) -----------------------------

    // The action script text of the object at the index position (UTF-8
    // in the core); empty when it has none or the position is invalid.
    QString objectScript(int index) const;
    // The event family of the indexed object's script: 0x2, 0x4 or 0x8 for
    // push, toggle and radio buttons, 0x1 action objects, 0x20 numbers, 0x40
    // question answers, 0x100 coordinate systems, 0x200 text zones, 0x400
    // any other object with a script; 0 without a script or position.
    int objectEventKind(int index) const;
    // The indexed object's identifier followed by its related text's when
    // it has one; empty for an invalid position.
    QVector<int> objectIdVector(int index) const;
    // True while one of the two tools placing action buttons is current.
    bool isButtonToolActive() const;
    // The tool or preset name of the last button-placing selection; empty
    // before any.
    QString lastButtonTool() const;
    // The current page's view-angle locks: true when the core answers and
    // the lock is set, false otherwise.
    bool isPageElevationLocked() const;
    bool isPageAzimuthLocked() const;
    // True when both lock modes of the figure are set.
    bool isLocked() const;
    // Store the current page's view angle in degrees, with no undo step and
    // no dispatch: true when stored, false without a current page.
    bool setPageAzimuth(double degrees);
    bool setPageElevation(double degrees);
    // How far the button presets may be edited (0 not, 1 chosen, 2 freely).
    int presetMode() const;

    // ---- Change dispatch and input (document_dispatch.cpp) -------------------------------------

    // Drains the core's changes: shows its message, runs its queued action
    // requests, turns the page where the page asks for it (never inside a
    // dispatch that such a turn started) and raises the signals in their
    // fixed order. Raises nothing when the core changed nothing and the
    // page does not turn.
    void dispatchChanges();
    // While documentChanged is raised: whether the only reason is the
    // tick's idle pace (nothing drawn changed since the last drawing was
    // asked for).
    bool idleRedrawOnly() const { return m_idleRedraw; }
    // Pointer input in page pixels (modifiers 1 Shift, 2 Ctrl); each
    // dispatches the changes when the core reports one. The move passes
    // the held buttons, the others act as the left button.
    void pointerPress(int modifiers, int x, int y);
    void pointerDrag(int modifiers, int x, int y);
    void pointerMove(int buttons, int modifiers, int x, int y);
    void pointerRelease(int modifiers, int x, int y);
    void pointerDoubleClick(int modifiers, int x, int y);
    // A toolkit key handed to the core as its key code: true (after
    // dispatching) when the core consumed it, false otherwise.
    bool keyPress(int key, bool autoRepeat);
    bool keyRelease(int key, bool autoRepeat);
    // The number of objects under the point, which the core keeps indexed
    // for the calls by index; 0 over an empty spot.
    int hitTest(int x, int y);
    // Selects the indexed object: true (after dispatching) when it is
    // selected, false when the core refuses or the index is invalid.
    bool selectObject(int index);
    // Selects the object under the point (mode 0 replaces the selection,
    // another adds to it) and always dispatches.
    void selectObjectAt(int x, int y, int mode);
    // Gives the indexed object the states of values that mask selects:
    // true (after dispatching) when written, false otherwise.
    bool setObjectStates(int index, uint mask, uint values);
    // Runs the first command of a queued action request that the core's
    // navigation did not take (document_actions.cpp); unknown commands do
    // nothing.
    void runActionScript(EventScript* script);

    // ---- Sounds (document_sounds.cpp) ---------------------------------------------------------

    // Plays file (joined to base unless base is empty or file absolute)
    // repeat times (at least once) at volume 0..100; exclusive stops every
    // other sound first. Nothing while sounds are disabled; a sound that
    // cannot play is stopped again, silently.
    void playSound(const QString& file, int repeat, int volume, bool exclusive, const QString& base);
    // Stops the playing player of that path; it stays listed until released.
    void stopSound(const QString& path);
    // An 800 Hz tone of 200 ms on the sound output.
    void beep();
    // The players kept for the document's sounds and those started, by
    // absolute path (tests and the media panel read them; owned here).
    const QHash<QString, XAudio*>& soundCache() const { return m_soundCache; }
    const QHash<QString, XAudio*>& playingSounds() const { return m_playingSounds; }
    // The folder that relative sound, address and document names start
    // from: the document's folder, or the current folder while untitled.
    QString actionBaseFolder() const;
    // Starts recording a sequence with the pointer tool: false when the
    // core cannot build its recording overlay.
    bool startSequenceRecording();
    // Tests only: what every printer of "print_page" is given before it is
    // judged (a PDF output file, say); an empty function ends that.
    static void setPrinterSetupForTesting(std::function<void(QPrinter*)> setup);

    // ---- States printing switches (document_print_state.cpp) ----------------------------------

    // True while the page shows tooltips; false without a record.
    bool areTooltipsShown() const;
    // Shows or hides tooltips; no dispatch, no undo step.
    void setTooltipsShown(bool shown);
    // True while the document animates; false without a record.
    bool isAnimated() const;
    // Switches the document's animation and dispatches the changes.
    void setAnimated(bool on);

    // ---- Tools (document_tools.cpp) -------------------------------------------------------------

    // Turns the edit-buttons mode on (the current tool is kept to restore
    // and the pointer selected) or off (the kept tool comes back); the tool
    // bar is told in both cases. In that mode a tool chosen from a menu arms
    // a button that will select it instead of becoming current.
    void setEditButtonsMode(bool on);
    // Arms the choose tool that suits the command (the plain choose tool for
    // a command without its own), with the command's parameters preselected.
    void startChooseTool(const ActionCommand& command);
    // The choose tool of a command name ("choose_tool" for most).
    static QString chooseToolName(const QString& commandName);
    // The position (in the core's object index) of the object whose object
    // list a choice is to fill, -1 when none; updateChosenObjectsForObjectVector
    // acts only while one is pending.
    int pendingObject() const;
    void setPendingObject(int index);
    // Ends the sequence recording, placing its button; dispatches when one
    // was being recorded.
    void stopSequenceRecording();

    // ---- Commands (document_commands.cpp) ---------------------------------------------------------

    // Each forwards to the core and dispatches what changed; those answering
    // bool answer the core's success.
    void createUndoPoint(bool kind);
    // A colour drag opens one undo step; onColorChangedStopped closes it.
    void onColorChangedStarted();
    void onColorChangedStopped();
    void setNumberDecimals(int decimals);
    void setMCQCorrectResponse(int answer);
    void toggleMCQCorrectResponse(int answer);
    // The correct answer (from 1, 0 when none) of the selected one-answer
    // question, its answer count in *count.
    int getMCQCorrectResponse(int* count) const;
    // The correct flags of the selected several-answer question, one per
    // answer; false (flags emptied) when the core does not answer.
    bool getMCQCorrectResponses(QVector<int>* flags) const;
    // The question being edited in place: its answer mode (1 several
    // answers, 0 one) in *multiple, false for a null pointer; the mode set,
    // one answer more, the edited answer less, each true (and dispatched)
    // when the core changed the question.
    bool isMCQMultiple(int* multiple) const;
    bool setMCQMultiple(int multiple);
    bool addMCQResponse();
    bool removeMCQResponse();
    // Moves the selection to the document layer of that identifier.
    bool moveObjectsToLayer(int layerId);
    void setCoordSysClipping(bool on);
    bool isCoordSysClipping() const;
    void setTextNumeric(bool on);
    bool isTextNumeric() const;
    // Scatters the selection, or returns scattered objects to their places.
    void scatter();
    // Ungroups a selected group, or groups the selection.
    void group();
    void setCalculatorSettableMode(bool on);
    // Locking also makes texts edit on one click; either clears the
    // selection unless a choose tool is picking objects.
    void setLocked(bool on);
    void setRevealed(bool on);
    void setRevealedIfChanged(bool on);
    bool isRevealed() const;
    // Applies one style attribute to the selection or the current tool's
    // defaults (one undo step when undo is set): true when applied.
    bool applyStyleChange(const StyleAttribute& attribute, bool undo);
    // The page size in centimetres.
    void setLayoutSize(double width, double height);
    void setLevel(int level);
    void setTooltipsEnabled(bool on);
    void setBevelBlockRendering(bool on);
    // Sets every text object's direction (right to left when on).
    void setAllTextsRtl(bool on);
    // Turns the page's view to the angles in degrees over that many
    // milliseconds: true when the turn started.
    bool animateView(double azimuth, double elevation, double milliseconds);
    // Back to the page's reset angles, over one second when animated.
    void resetOrientation(bool animated);
    // The current page's action script; empty when none.
    QString pageScript() const;
    // Replaces the current page's script with the text (UTF-8), or removes
    // it for an empty text; true when the page has the script afterwards.
    bool setPageScript(const QString& script);
    // Gives the current page (every page when allPages) these appearances.
    bool setPageAppearance(const PageAppearanceData& foreground, const PageAppearanceData& background, bool allPages);
    // The appearances a new page gets.
    static PageAppearanceData defaultPageForeground();
    static PageAppearanceData defaultPageBackground();
    // The core's record of an appearance; its image points into *imageBytes,
    // which must outlive the record's use.
    static PageAppearanceRecord appearanceRecord(const PageAppearanceData& look, QByteArray* imageBytes);
    // Forgets the cached image of a media name (the media was deleted).
    void removeCachedImage(const QString& mediaName);
    // The text the editor of a text zone hands over for insertion.
    void setEditedText(const QString& text);
    QString editedText() const;
    // Inserts the edited text into the zone being edited (or clears the zone).
    bool insertEditedText(bool clear);
    bool isEditedTextExpression() const;
    bool editedTextOverflows() const;
    bool isEditedNumberRefused() const;
    // Applies and ends the in-place edit of a text, then dispatches: false
    // (nothing dispatched) when no text is being edited.
    bool stopTextEditing();
    bool editedTextHasOneItem() const;
    bool resetEditedTextZone();
    // Places the image or model of that media name at once while the
    // pointer tool is current, else arms the media or model tool with it.
    void insertImage(const QString& mediaName);
    void insertModel(const QString& mediaName);
    // The sizes the media tools place an image or a model at, in figure
    // units (a model's largest extent brought into 1 to 15; zero extents stay 0).
    QSizeF mediaPlacementSize(const QString& mediaName);
    void modelPlacementExtents(const QString& mediaName, double extents[3]);
    // Writes the script (and a button's content) into the indexed object as
    // one undo step: true when written.
    bool setObjectScript(int index, const ActionScript& script);
    // Where the last action dialog was moved to; the flag is false until
    // one was (and for a new document).
    bool hasActionDialogPosition() const { return m_actionDialogPositionSet; }
    QPoint actionDialogPosition() const { return m_actionDialogPosition; }
    void setActionDialogPosition(const QPoint& position)
    {
        m_actionDialogPosition = position;
        m_actionDialogPositionSet = true;
    }
    // The skin icon a button running the script shows; empty for none.
    QString buttonIconForScript(const ActionScript& script) const;
    // Lists of the core read into toolkit containers.
    QStringList tokenClassNames() const;
    QStringList tokenPropertyNames() const;
    QStringList appearanceImageNames() const;
    // Every ".vkdc" document under the document's folder, in walk order;
    // empty while untitled.
    QList<QFileInfo> folderDocumentFiles() const;

    // ---- Objects, media and pages (document_objects.cpp) ------------------------------------------

    // The document's folder (absolute); empty while untitled.
    QString directoryPath() const;
    void setUnmodified();
    // The page size in page pixels; (0, 0) when the core cannot tell.
    QSize pageSizePixels() const;
    bool setPageElevationLocked(bool locked);
    bool setPageAzimuthLocked(bool locked);
    // True when the page's view is turned away from its reset angles.
    bool isPageViewRotated() const;
    // True when every page has both view angles locked.
    bool arePageViewsLocked() const;
    bool isLayerHidden(int position) const;
    void setLayerHidden(int position, bool hidden);
    bool isScoreToolActive() const;
    bool canResetTimers() const;
    void resetTimers();
    // The content text of the indexed button (icon, macro or sequence name).
    QString buttonContent(int index) const;
    QString objectQcmText(int index) const;
    bool setObjectQcmText(int index, const QString& text);
    // The object's name used as a comment, unescaped (empty when it has
    // none), and whether it may be edited: true for every object found.
    // False, with an empty text and the flag cleared, when the core does
    // not answer.
    bool objectComment(int index, bool* editable, QString* text) const;
    bool setObjectComment(int index, const QString& text);
    // The states that apply to the indexed object and those it has.
    bool objectStates(int index, uint* mask, uint* values) const;
    // True when no object uses the media entry (always false for an entry
    // asked about only as a page appearance).
    bool isMediaUnused(int kind, int usage, const QString& name) const;
    void removeMedia(int kind, int usage, const QString& name);
    // Adds the file as an image (kind 1) or 3D model (kind 2) entry; the
    // entry's name (33 bytes) in nameOut when given.
    bool addMediaFile(const QString& path, int kind, int usage, char* nameOut, bool keepName);
    bool addMediaImage(const QImage& image, int usage, char* nameOut, const QString& sourceName);
    QString mediaOriginalName(const QString& name) const;
    QImage modelPreviewImage(const QString& name) const;
    ModelScene* model3d(const QString& name) const;
    // The document copy stored for "reset_document"; empty when none.
    QByteArray storedCopy() const;
    // Writes the pictures of the media library and the page appearances
    // into the folder (chosen by the user when empty), each under its bare
    // file name: false when cancelled or when a file could not be written
    // (the error names it).
    bool exportImages(const QString& folder);
    void showError(const char* key);

public Q_SLOTS:
    // Page navigation of the window: each forgets the last-displayed page,
    // ends text editing and dispatches when the page changed; gotoPage
    // first deselects everything. Nothing happens past either end.
    void gotoPreviousPage();
    void gotoNextPage();
    void gotoPage(int page);

public Q_SLOTS:
    // Builds the cache again from the document's play_sound commands:
    // players that play keep playing, owned by the playing table.
    void updateSoundsCache();

public Q_SLOTS:
    void setCreatorProfile();
    void setEditorProfile();
    void setTraductorProfile();
    void setPlayerProfile();
    void createUndoPoint();
    void registerUndoPoint();
    bool saveFile();
    bool saveasFile(bool asCopy);
    bool saveasFile();
    bool revertFile(int flags);
    bool revertFile();
    bool close();
    void setPointerTool();
    // The current tool forgets its picked objects (ending an edit in place),
    // then the changes are dispatched.
    void resetTool();
    // Leaves the tool in progress for the pointer (a click on the tool
    // bar's free space); while a sequence is recorded with the pointer tool,
    // or played, Escape goes to the core instead.
    void cancelCurrentTool();
    // Page commands of the page-management menu; each dispatches the
    // changes when the core made one (moving page 1 left does nothing).
    void insertPage();
    void duplicatePage();
    void movePageLeft();
    void movePageRight();
    void removePage();
    // The choice of the choose tool is confirmed: its identifiers go out
    // through chooseToolEnded, then the pointer tool comes back.
    void validChooseTool();
    // Writes the chosen identifiers into the pending object's script.
    void updateChosenObjectsForObjectVector(const QString& ids);
    void print();
    // Take back or do again the last step of the undo history, then
    // dispatch; nothing while a choose tool is current, without an undo
    // history or without a step to take.
    void undo();
    void redo();

public:
    // ---- Publishing (document_publish.cpp) ----------------------------------------------------

    // The current page rendered off screen, scaled to scale percent of the
    // page's pixel width (the full width for scale <= 0; smooth filtering
    // for the "smooth" method), with a drop shadow for a positive offset.
    // Tooltips, animation and sounds are as they were afterwards. A null
    // image when no view or page size is available.
    QImage pageSnapshot(int scale, const QString& method, int shadowOffset);
    // The texts of every page in the translation format, laid out first
    // through a discarded snapshot; the identifiers, report and changed
    // count of the core's export.
    QString collectTexts(QVector<int>* ids, int* report, int* changed);
    // The creator's state of the document as ".vkd" bytes, scrambled with
    // the target product's key, as a package carries it.
    bool packageBytes(QByteArray* out);
    // Puts the translations of a texts file back with the identifiers its
    // export handed out; the core's report (empty when it has none).
    QString importTexts(const QByteArray& text, const QVector<int>& ids);
    // Reads figure text into the current figure as one undo step: true when
    // read; false leaves the figure as it was.
    bool mergeFigureText(const QString& text);
    // True when no object lies on the current page's current layer.
    bool currentLayerIsEmpty() const;
    // Appends summary pages with one button per document of the folder
    // tree (rows × columns a page), each showing a snapshot of that
    // document and opening it. False for an untitled document, a grid below
    // 1 × 1, a cancel, or when no page could be built.
    bool buildSummary(int rows, int columns, bool browse, bool title);

public Q_SLOTS:
    // Writes a scrambled copy under the key identifier where the user
    // chooses, with its snapshot when the settings ask for one; the
    // document's own file and saved state do not change.
    bool publishFile(const QString& keyId);
    // Asks for a ".zip" path and writes the SCORM package there.
    bool exportScormFile();

Q_SIGNALS:
    void documentCreated();
    void documentLoaded();
    void documentChanged();
    void documentNameChanged();
    void parentDocumentsChanged();
    void recordingStateChanged();
    void playingStateChanged();
    void profileChanged();
    void updateWindowContextRequest();
    void selectionChanged();
    void selectionValuesChanged();
    void documentPagesChanged();
    void documentNextPage();
    void documentPreviousPage();
    void pageStatesChanged();
    void pageLayersChanged();
    void pageContentsChanged();
    void toolbarChanged();
    void toolsChanged();
    void mediaListChanged();
    void cursorChanged();
    void documentFormatChanged();
    void chooseToolEnded(const QString& name);
    void printRequest(QPrinter* printer);
    void viewPaintRequest();
    void emptyTextCache();
    void fileDialogOpened(bool open);
    // An in-place edition must end: the page is about to change.
    void stopEdition();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void restartTimer(int interval);
    // Whether an undo or redo may run now, available being the core's test
    // for a step on its side of the history.
    bool historyStepAllowed(int (*available)(DocRecord*)) const;
    // The record a save writes and a close tests: the shown one when the
    // player view is the document's own, else the record a preview was
    // made from (never null while the document has a record).
    DocRecord* savedRecord() const;
    // -- Tools (document_tools.cpp) --
    // Arms the button placing tool for a tool or preset name.
    void armButtonTool(const QString& name);
    // Stops the sequence being recorded, or starts recording one.
    void toggleSequenceRecording();
    // -- The object's half (document.cpp) --
    void previewProfile(int old, int p);
    bool buildPreview(const QByteArray& bytes, int profile, const char** errorKey);
    void repairLoadedLayers();
    // -- Sounds and actions (document_sounds.cpp, document_actions.cpp) --
    // Stops and destroys every player of both tables, each once.
    void releaseAllSounds();
    // The sound file's absolute path as the sound tables key it.
    QString soundPath(const QString& base, const QString& file) const;
    void openUrl(const QString& address);
    void openLinkedDocument(const QString& path);
    // Opens path as a linked document once the dispatch is over, then runs
    // then; the document left becomes the last displayed one.
    void openDocumentPath(const QString& path, std::function<void()> then = {});
    void afterDispatch(std::function<void()> work);
    void resetDocument();
    void printPage(EventScript* script);
    void playSoundCommand(EventScript* script);
    void gotoLatestDisplayed();
    void setLayersHidden(EventScript* script, int how);

    QWidget* m_parentWindow = nullptr;
    int m_timerId = 0;
    int m_timerInterval = 0;
    double m_lastTick = 0.0;
    bool m_animationsPaused = false;
    QHash<QString, QImage> m_imageCache;
    QList<ParentDocument*> m_parentDocuments;  // owned
    QString m_lastDisplayedPath;
    int m_lastDisplayedPage = 0;
    QString m_fileName;
    bool m_readOnly = false;
    QString m_fileKey;
    bool m_soundsEnabled = true;
    QHash<QString, XAudio*> m_soundCache;     // owns its players
    QHash<QString, XAudio*> m_playingSounds;  // owns those not in the cache
    XAudio* m_beepPlayer = nullptr;           // owned; made at the first beep
    QPrinter* m_printer = nullptr;             // owned
    QImage* m_missingImage = nullptr;          // owned
    QString m_editedText;
    int m_windowOptions = 0;
    DocRecord* m_core = nullptr;               // owned
    DocRecord* m_spareCore = nullptr;          // owned
    DocRecord* m_creatorCore = nullptr;        // owned
    bool m_playerStart = false;
    bool m_playerStateKept = false;
    bool m_untitled = true;
    bool m_active = false;
    bool m_editButtonsMode = false;
    QString m_toolToRestore;
    int m_pendingObject = -1;
    int m_presetMode = 0;
    int m_colorChangeDepth = 0;  // colour-change brackets open, nested
    bool m_loading = false;
    QString m_lastButtonTool;
    bool m_idleRedraw = false;
    bool m_turningPage = false;  // a dispatch's automatic page turn runs
    QPoint m_actionDialogPosition;
    bool m_actionDialogPositionSet = false;  // false until a dialog is moved
};

// Argument n of the first command of a parsed script, from UTF-8, with one
// pair of surrounding quotes and the escapes undone; empty when missing.
QString scriptArgument(EventScript* script, int n);

// The core's key code of a toolkit key (1 Escape, 2 Return or Enter, ...,
// 27 to 36 the digits); 0 for a key the core does not know.
int coreKeyCode(int qtKey);
