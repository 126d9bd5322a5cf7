// The page view of a document window: the OpenGL widget on which the
// document's current page is drawn through the engine's renderer, with the
// standard textures the drawers index, the cache of textures made from
// images and texts, the player's page-turn animation, and the mapping of
// mouse, keyboard, timer and drop events to the document.
//
// Its work is spread over several files:
//   graphic_view.cpp           construction, painting, textures, page turns,
//                              cursor and the document's signals
//   graphic_view_host.cpp      the renderer's host drawing table
//   graphic_view_geometry.cpp  zoom, margins and page <-> widget mapping
//   graphic_view_input.cpp     mouse, keys, view timers, drag and drop
//   graphic_view_pixmap.cpp    off-screen page pixmaps and printing
#pragma once

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QGLWidget>
#include <QList>
#include <QPointF>
#include <QSize>

#include <cstdint>
#include <functional>

#include "ui/view/texture_cache.h"
#include "ui/view/view_geometry.h"

class ActionScript;
class Document;
class QAction;
class QFont;
class QActionGroup;
class QMenu;
class QPrinter;
class QWidget;
struct DocRecord;
struct DrawCallbacks;
struct DrawStyle;
struct GlAtlas;
struct PageAppearance;
struct PageAppearanceData;
struct PageFrame;
struct TextEditHost;
struct CalculatorDrawRecord;
struct ChartDrawRecord;
struct SliderDrawRecord;
struct HintLabel;
struct TextTree;
struct QuestionDrawRecord;
struct ViewTextHost;

// Number of entries of the standard texture table the renderer's drawers
// index (entry 51 stays 0).
enum { StandardTextureCount = 75 };

// Where the set-square hint stretches its model: the origin and the three
// axes, in view pixels.
struct SetSquareBox {
    double origin[3], u[3], v[3], w[3];
};
// The set-square hint's box from the first two hint points (x, y pairs):
// true with the box; false (out untouched) without a tag of at least 4
// entries, points, style or out, or outside render pass 0.
bool setSquareHintBox(const int32_t* tag, int32_t tagLength, const double* points, const DrawStyle* style,
    int32_t pass, SetSquareBox* out);

// The curling page of a page turn: 32 columns across the page in
// page-width units (x from the page's left edge, z towards the viewer),
// each with its normal, stored left to right.
struct PageCurl {
    enum { Columns = 32 };
    double x[Columns], z[Columns], normal[Columns][3];
};
// The columns at q (the square of the turn's progress, 0 flat to 1 turned);
// a right-to-left page turns about its right edge. Nothing for a null out.
void pageCurlColumns(double q, bool rtl, PageCurl* out);

class GraphicView : public QGLWidget {
    Q_OBJECT
public:
    // The context menu's properties entry: the view's properties panel,
    // made on first use, filled from the selection and shown.
    void showProperties();
    // A view of document (not owned) with an OpenGL context of format. The
    // view needs no screen: a view never shown still renders page pixmaps.
    GraphicView(Document* document, const QGLFormat& format, QWidget* parent = nullptr);
    ~GraphicView() override;

    Document* document() const { return m_document; }

    // Whether new documents start from the 3D template; handed to the
    // renderer with each frame.
    void setTemplate3d(bool on);
    bool template3d() const;
    // The in-place text editor's widget; null while no text is edited.
    QWidget* textEditWidget() const;
    // The view's text host (measuring, drawing and editing rich texts).
    ViewTextHost* textHost() const { return m_viewTextHost; }

    // ---- Texts drawn as cached textures (graphic_view_text.cpp) -------------------------------
    // An HTML text in a box (left, top, width, height in view pixels; a side
    // of 0 or less takes the text's own), in the font (null: "Arial") at
    // size points, with the style's flags and the opacity; right-aligned
    // when asked. A text too wide for its box shows its end.
    void drawRichTextBox(const QString& html, double x, double y, double w, double h, const char* fontName,
        double size, const DrawStyle* style, double opacity, bool rightAlign);
    // The engine's rich text in its box.
    void drawText(const TextTree* tree, double x, double y, double w, double h, const DrawStyle* style);
    // The skinned frame behind a note or a text zone; y is the box's lower edge.
    void drawTextNote(double x, double y, double w, double h, const DrawStyle* style);
    // A free question's frame and its question and answer texts.
    void drawMcqText(const QuestionDrawRecord* record, const DrawStyle* style);
    // Forgets the textures drawn from that media image.
    void invalidateImage(const QString& mediaName);
    // Once set, the view asks for its size again after its next paint
    // (resizeRequested) and paints once more.
    void requestResize();
    // Forgets a size request that no paint has answered yet.
    void cancelResizeRequest() { m_resizePending = false; }
    // Stops or resumes painting; answers the previous state. Resuming
    // schedules a repaint.
    bool suspendPainting(bool suspend);
    bool isPaintingSuspended() const { return m_paintingSuspended; }

    // The 75 OpenGL texture names of the standard table (0 until the first
    // initializeGL of a context, and for entry 51).
    const uint32_t* standardTextures() const { return m_textures; }
    TextureCache& textureCache() { return m_textureCache; }
    // Whether the figure's marks wait to be drawn together (on by default);
    // drawn one by one they must give the same frame, which tests and
    // benchmarks compare.
    void setMarkBatching(bool on) { m_markBatching = on; }

    // ---- Zoom and page geometry (graphic_view_geometry.cpp) ------------------------------------
    double zoom() const { return m_geometry.zoom; }
    // Clamps (unless unbounded) and stores the zoom, hands it to the core
    // and announces zoomChanged() even when the value did not change;
    // answers the stored zoom.
    double setZoom(double zoom);
    // The zoom that shows the whole page in w x h widget pixels, stored
    // through setZoom; the in-place editor follows.
    double zoomToFit(int w, int h);
    double minimumZoom() const;
    double maximumZoom() const;
    void setFitToWindow(bool on);
    bool isFitToWindow() const { return m_geometry.fitToWindow; }
    void setFitToContents(bool on);
    bool isFitToContents() const { return m_geometry.fitToContents; }
    bool isZoomUnbounded() const { return m_geometry.unboundedZoom; }
    double leftMargin() const;
    double rightMargin() const;
    double topMargin() const { return m_geometry.topMargin; }
    double bottomMargin() const { return m_geometry.bottomMargin; }
    // The current page's size in page pixels; 0 x 0 when unreadable.
    QSize pageSizePixels() const;
    // The bounds, in page pixels, of the current page's content on the
    // layers it shows, always holding the page's top-left corner; false
    // (outputs untouched) without a document or an output.
    bool pageContentBounds(double* x1, double* y1, double* x2, double* y2) const;
    // Widget pixels to page pixels and back.
    QPointF viewToPage(double x, double y) const;
    QPointF pageToView(double px, double py) const;
    // Hands the view geometry to the renderer: the page's own view angles,
    // or the flat top view.
    void setupProjection(bool flat);
    // The geometry as a plain value (tests and the scroll area read it).
    const ViewGeometry& geometry() const { return m_geometry; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // ---- Off-screen pages and printing (graphic_view_pixmap.cpp) -------------------------------
    // The current page rendered at w x h pixels, fitted to that size; the
    // view's zoom, margins and modes are as they were afterwards. A null
    // pixmap when a side is below 1 or no context can render.
    QPixmap renderPagePixmap(int w, int h);
    // Empties the texture cache and deletes the standard textures; needs
    // the view's context current.
    void releaseTextures();

    // The width and height of a plain text in "Arial" at 18 x size points.
    QSize measureLabel(const QString& text, double size) const;

    // A right-button drag is turning the page's view angles.
    bool isRotating() const { return m_rotating; }
    // The page-turn snapshots: a texture name other than 0 while a turn is
    // armed and until its animation has run.
    const TextureCacheEntry& nextPageSnapshot() const { return m_nextPageSnapshot; }
    const TextureCacheEntry& previousPageSnapshot() const { return m_previousPageSnapshot; }

    // ---- Object menu (graphic_view_menu.cpp) ----------------------------------------------------
    // Fills the menu with the entries for the indexed object (and, in the
    // creator's menus, the layers submenu); answers the number of entries
    // added. The menu opened by a right press shows exactly these.
    int fillContextMenu(QMenu* menu);
    // Cancelling the action dialog of a button just placed deletes the
    // button of that id; ids of 0 or below are ignored.
    void rejectNewButton(int objectId);

public Q_SLOTS:
    // Prints the current page at its real size, or shrunk with its aspect
    // to the printable area; an unusable printer shows "print_error".
    void onPrintRequest(QPrinter* printer);
    void onEmptyTextCache();
    void onLanguageChanged();
    void onProfileChanged();
    // A sequence started or ended capturing: recording turns editing off.
    void onSequenceStateChanged();
    void onDocumentCreated();
    void onDocumentLoaded();
    void updateView();
    void updateCursor();
    void updatePageSize();
    void paintView();
    void turnToNextPage();
    void turnToPreviousPage();
    // The tool changed: a synthetic move at the pointer lets hover and the
    // cursor follow.
    void onToolChanged();
    // The object menu's entries.
    void onExecuteAction();
    void onNewAction();
    void onEditAction();
    void onRemoveAction();
    void onChooseAction();
    void onPropertiesAction();
    void onEditQCM();
    void onDecimalsAction();
    void onMCQUniResponsesAction();
    void onMCQMulResponsesAction();
    void onLayersAction();
    void onCoordSysClipAction();
    void onNumericTZAction();
    // The action dialog closed: accepted stores its script on its object
    // when the object still exists; rejected stores nothing.
    void onAcceptedAction();
    void onRejectedAction();

Q_SIGNALS:
    // An in-place edition must end: a press went through to the document.
    void stopEdition();
    // Frame rates measured while painting: frames per second between two
    // paint starts, and what the last paint alone would allow (-1 when
    // unknown).
    void fpsComputed(int rate, int second);
    void zoomChanged();
    // The view painted after requestResize(): its scroll area may size it.
    void resizeRequested();

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // Input (graphic_view_input.cpp).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend struct GraphicViewHost;

    // Makes the 75 standard textures in the current context, and the atlas
    // of the mark images that the figure's points and strokes draw from.
    void makeStandardTextures();
    void makeMarkAtlas(const QImage* images, int count);
    void deleteStandardTextures();
    DocRecord* record() const;
    // Fills the frame record of the current page and its appearances.
    void fillPageFrame(PageFrame* frame, double pulse);
    void fillAppearance(PageAppearance* block, const PageAppearanceData& look);
    bool pageTurnAvailable();
    void capturePageSnapshot(TextureCacheEntry* snapshot);
    // Captures the page on the screen into the snapshot unless a turn is
    // already armed or pending.
    void armPageTurn(TextureCacheEntry* snapshot);
    void drawPageTurn(const PageFrame& frame, bool pageShown);
    void drawPageTurnFrame(const PageFrame& frame, bool pageShown, double q, bool rtl);
    // The renderer's host table (graphic_view_host.cpp).
    void installHostTable();
    void drawDashedSegment(double x1, double y1, double x2, double y2, double ax, double ay, double period,
        double gap, const DrawStyle* style, int32_t overlay);
    void drawInstrumentHint(const int32_t* tag, int32_t tagLength, const double* points, const DrawStyle* style);
    // The widgets the view draws itself, each rendered once into the
    // texture cache (draw_*.cpp).
    void drawButton(const char* name, double x, double y, double w, double h, const DrawStyle* style,
        int32_t frameless);
    void drawButtonImage(const char* name, double x, double y, double w, double h, const DrawStyle* style);
    void drawDispenserHint(double x, double y, double w, double h, const DrawStyle* style, int32_t noLift);
    void drawSlider(const SliderDrawRecord* record, const DrawStyle* style);
    void drawCalculator(const CalculatorDrawRecord* record, const DrawStyle* style);
    void drawChart(const ChartDrawRecord* record, const DrawStyle* style);
    void drawRulerHint(const int32_t* tag, int32_t tagLength, const double* points, const DrawStyle* style);
    void drawProtractorHint(const int32_t* tag, int32_t tagLength, const double* points, const DrawStyle* style);
    void drawImage(const char* media, int32_t count, const double* corners, const DrawStyle* style, int32_t flag);
    void drawModel3d(const char* media, int32_t count, const double* corners, double depth, const DrawStyle* style);
    void drawTooltip(const char* text, double x, double y);
    void drawCursor(double x, double y, const DrawStyle* style);
    // The entry of the key, made from make()'s image on a miss (null when
    // the image is null or no texture could be made); the entry's width and
    // height are the image's.
    const TextureCacheEntry* cachedImage(const TextureCacheEntry& key, const std::function<QImage()>& make,
        bool mipmaps);
    // The entry's texture as a quad at (x, y), its image size divided by
    // the zoom.
    void drawCachedImage(const TextureCacheEntry& entry, double x, double y, uint32_t flags, double alpha);
    // A rich-text label's texture: the text in font at its point size times
    // the zoom, in colour, with a dark shadow when shadowed.
    const TextureCacheEntry* labelTexture(int kind, const QString& html, const QFont& font, const double* colour,
        uint32_t flags, bool shadowed);
    // The tooltip's glowing text with its top-left corner near at (page
    // pixels), kept inside the view.
    void renderTooltip(const QString& text, const QPointF& at);
    // A hint's number along its direction (ruler and protractor).
    void drawAlignedLabel(const HintLabel& label);
    // The skin the program runs with ("standard" without a program).
    QString skinName() const;
    // Input helpers (graphic_view_input.cpp).
    void timerPrologue();
    // The common start of a press, release or double click: false when the
    // event goes no further (the editor refuses it, or the window is not
    // the active one); otherwise the position is kept and the projection set.
    bool beginPointerEvent(QMouseEvent* event, bool press);
    void stopViewTimers();
    void beginPageRotation();
    bool windowIsActive() const;
    QPoint pagePosition(const QPointF& widgetPosition) const;
    bool editorRefusesInput();
    void turnPageView(int x, int y, bool snap);
    // The object menu and the action dialog of a button (graphic_view_menu.cpp);
    // cancelling the dialog of a button just placed deletes the button.
    void showContextMenu(const QPoint& globalPosition);
    void showButtonActionDialog(int objectId, const QString& script, bool editable, bool newButton = false);
    // The object menu's actions, made once with the view.
    void createContextActions();
    void retranslateContextActions();
    void destroyContextActions();
    void addLayerEntries(QMenu* menu);
    void addDirectChangeEntries(QMenu* menu, int index);
    // Opens the action dialog on the script of the object of that id; a new
    // button's dialog deletes the button when cancelled.
    void openActionDialog(int objectId, const ActionScript& script, bool editable, bool newButton);
    // The properties view near the pointer; false when there is none to show.
    bool showPropertiesView(const QPoint& globalPosition);
    // The question editor on the question's text: true with the edited text
    // when the user confirmed it.
    bool editQuestionText(QString* text);
    // Reads the page size, direction and profile into the geometry.
    void refreshGeometry() const;
    // The in-place editor follows a new zoom.
    void rescaleTextEditor();

    Document* m_document = nullptr;
    bool m_editable = false;
    bool m_creatorEdit = false;
    bool m_creatorMenus = false;
    int m_lastX = 0, m_lastY = 0;
    bool m_rotating = false;
    int m_rotateX = 0, m_rotateY = 0;
    double m_rotateAzimuth = 0, m_rotateElevation = 90;
    QBasicTimer m_contextTimer, m_viewTimer1, m_viewTimer2, m_viewTimer3;
    TextureCache m_textureCache;
    bool m_purgeTextures = false;
    bool m_npotTextures = false;
    bool m_pressForcedCtrl = false, m_pressForcedMoved = false;
    bool m_dragHover = false;
    // The button faces, the dispenser hint and the tooltip glow are read
    // when a drawer first asks for them (skinImageOnce): most pages have
    // none of them, and a start should not pay for their renders.
    QImage* m_buttonPushedImage = nullptr;
    QImage* m_buttonImage = nullptr;
    QImage* m_tooltipBlurImage = nullptr;
    QImage* m_dispenserHintImage = nullptr;
    const QImage& buttonPushedImage();
    const QImage& buttonImage();
    const QImage& tooltipBlurImage();
    const QImage& dispenserHintImage();
    TextEditHost* m_textHost = nullptr;
    ViewTextHost* m_viewTextHost = nullptr;
    // The skin has no frame document for notes (0) or zones (1): the
    // engine's frame is drawn, without asking the skin again each frame.
    bool m_noSkinTextFrame[2] = { false, false };
    QElapsedTimer m_frameClock;
    int m_paintStart = 0, m_paintEnd = 0, m_previousPaintStart = 0;
    uint32_t* m_textures = nullptr;
    GlAtlas* m_markAtlas = nullptr;
    bool m_markBatching = true;
    bool m_paintingSuspended = false;
    // The last paint drew the whole frame, and it holds while the figure
    // stays as it is (nothing in it follows the clock).
    bool m_frameStillShown = false;
    // The page size, direction and profile are read from the document
    // before each use (refreshGeometry).
    mutable ViewGeometry m_geometry;
    bool m_showSpirals = false;
    bool m_resizePending = false;
    bool m_template3d = false;
    TextureCacheEntry m_previousPageSnapshot;
    TextureCacheEntry m_nextPageSnapshot;
    DrawCallbacks* m_drawCallbacks = nullptr;
    struct ContextActions* m_menu = nullptr;
};
