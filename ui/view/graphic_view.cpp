// The page view's own work: construction, the standard textures, the
// frame (page, figure, border), the player's page-turn animation, the
// cursor and the document's signals.
#include "ui/view/graphic_view.h"

#include <QCoreApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QImage>
#include <QMouseEvent>

#include <algorithm>
#include <climits>
#include <cmath>

#include "document/vkd_doc.h"
#include "render/gl_batch.h"
#include "render/gl_camera.h"
#include "render/gl_page.h"
#include "render/gl_style.h"
#include "ui/view/figure_text_edit.h"
#include "ui/view/text_edit_host.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

// How long one page turn takes.
constexpr int PageTurnMilliseconds = 800;

// Alpha images are uploaded as GL_ALPHA and may also be copied into the mark atlas; Rgba images go
// up as GL_RGBA, and atlasFit turns them away.
enum TextureFormat { Alpha, Rgba };

// A standard texture: a bundled image, or a skin image (a name without a
// colon) rendered at 32 x 32.
struct StandardTexture {
    // The slot in m_textures and in the atlas arrays. makeStandardTextures writes to it without a
    // range check, so a new entry must stay below StandardTextureCount.
    int index;
    const char* source;
    TextureFormat format;
    // Passed on to makeTexture, and read again by atlasFit: an image that repeats in t or wants
    // mipmaps keeps a texture of its own and stays out of the atlas.
    bool repeatS, repeatT, mipmaps;
};

// Entry 51 has no image and stays 0; 62 and 63 are the same image.
const StandardTexture kStandardTextures[] = {
    { 0, ":/resources/bitmaps/points/point_vcl1.png", Alpha, false, false, false },
    { 1, ":/resources/bitmaps/points/point_vcl2.png", Alpha, false, false, false },
    { 2, ":/resources/bitmaps/points/point_vcl3.png", Alpha, false, false, false },
    { 3, ":/resources/bitmaps/points/point_vct1.png", Alpha, false, false, false },
    { 4, ":/resources/bitmaps/points/point_vct2.png", Alpha, false, false, false },
    { 5, ":/resources/bitmaps/points/point_vct3.png", Alpha, false, false, false },
    { 6, ":/resources/bitmaps/points/point_dcl1.png", Alpha, false, false, false },
    { 7, ":/resources/bitmaps/points/point_dcl2.png", Alpha, false, false, false },
    { 8, ":/resources/bitmaps/points/point_dcl3.png", Alpha, false, false, false },
    { 9, ":/resources/bitmaps/points/point_dct1.png", Alpha, false, false, false },
    { 10, ":/resources/bitmaps/points/point_dct2.png", Alpha, false, false, false },
    { 11, ":/resources/bitmaps/points/point_dct3.png", Alpha, false, false, false },
    { 12, ":/resources/bitmaps/points/point_dil1.png", Alpha, false, false, false },
    { 13, ":/resources/bitmaps/points/point_dil2.png", Alpha, false, false, false },
    { 14, ":/resources/bitmaps/points/point_dil3.png", Alpha, false, false, false },
    { 15, ":/resources/bitmaps/points/point_dit1.png", Alpha, false, false, false },
    { 16, ":/resources/bitmaps/points/point_dit2.png", Alpha, false, false, false },
    { 17, ":/resources/bitmaps/points/point_dit3.png", Alpha, false, false, false },
    { 18, ":/resources/bitmaps/points/point_sql1.png", Alpha, false, false, false },
    { 19, ":/resources/bitmaps/points/point_sql2.png", Alpha, false, false, false },
    { 20, ":/resources/bitmaps/points/point_sql3.png", Alpha, false, false, false },
    { 21, ":/resources/bitmaps/points/point_sqt1.png", Alpha, false, false, false },
    { 22, ":/resources/bitmaps/points/point_sqt2.png", Alpha, false, false, false },
    { 23, ":/resources/bitmaps/points/point_sqt3.png", Alpha, false, false, false },
    { 24, ":/resources/bitmaps/lines/line_full.png", Alpha, true, false, false },
    { 25, ":/resources/bitmaps/lines/line_crapo.png", Alpha, true, false, false },
    { 26, ":/resources/bitmaps/lines/line_background_outline.png", Alpha, true, false, false },
    { 27, ":/resources/bitmaps/arrows/arrow.png", Alpha, true, false, false },
    { 28, ":/resources/bitmaps/arrows/arrow_blurred.png", Alpha, true, false, false },
    { 29, ":/resources/bitmaps/arrows/arrow_concave_circular.png", Alpha, true, false, false },
    { 30, ":/resources/bitmaps/arrows/arrow_concave_straight.png", Alpha, true, false, false },
    { 31, ":/resources/bitmaps/arrows/arrow_crapo.png", Alpha, true, false, false },
    { 32, ":/resources/bitmaps/calculator/key_red_up.png", Rgba, false, false, true },
    { 33, ":/resources/bitmaps/calculator/key_green_up.png", Rgba, false, false, true },
    { 34, ":/resources/bitmaps/calculator/key_blue_up.png", Rgba, false, false, true },
    { 35, ":/resources/bitmaps/calculator/key_orange_up.png", Rgba, false, false, true },
    { 36, ":/resources/bitmaps/calculator/key_brown_up.png", Rgba, false, false, true },
    { 37, ":/resources/bitmaps/calculator/key_grey_up.png", Rgba, false, false, true },
    { 38, ":/resources/bitmaps/calculator/key_red_down.png", Rgba, false, false, true },
    { 39, ":/resources/bitmaps/calculator/key_green_down.png", Rgba, false, false, true },
    { 40, ":/resources/bitmaps/calculator/key_blue_down.png", Rgba, false, false, true },
    { 41, ":/resources/bitmaps/calculator/key_orange_down.png", Rgba, false, false, true },
    { 42, ":/resources/bitmaps/calculator/key_brown_down.png", Rgba, false, false, true },
    { 43, ":/resources/bitmaps/calculator/key_grey_down.png", Rgba, false, false, true },
    { 44, ":/resources/bitmaps/calculator/body.png", Rgba, false, false, true },
    { 45, ":/resources/bitmaps/calculator/body_2nd.png", Rgba, false, false, true },
    { 46, ":/resources/bitmaps/calculator/form1.png", Rgba, false, false, true },
    { 47, ":/resources/bitmaps/calculator/form2.png", Rgba, false, false, true },
    { 48, ":/resources/bitmaps/calculator/form1_2nd.png", Rgba, false, false, true },
    { 49, ":/resources/bitmaps/calculator/form2_2nd.png", Rgba, false, false, true },
    { 50, ":/resources/bitmaps/calculator/close.png", Rgba, false, false, true },
    { 52, ":/resources/bitmaps/calculator/adjust_precision.png", Rgba, false, false, true },
    { 53, ":/resources/bitmaps/calculator/adjust_precision_down.png", Rgba, false, false, true },
    { 54, ":/resources/bitmaps/slider/thumb_v.png", Rgba, false, false, true },
    { 55, ":/resources/bitmaps/slider/thumb_h.png", Rgba, false, false, true },
    { 56, ":/resources/bitmaps/slider/thumb_hilited_v.png", Rgba, false, false, true },
    { 57, ":/resources/bitmaps/slider/thumb_hilited_h.png", Rgba, false, false, true },
    { 58, ":/resources/bitmaps/slider/bar_left.png", Rgba, true, true, true },
    { 59, ":/resources/bitmaps/slider/bar_top.png", Rgba, true, true, true },
    { 60, "objects/mcq_box_checked", Rgba, false, false, true },
    { 61, "objects/mcq_box", Rgba, false, false, true },
    { 62, "objects/mcq_radio_checked", Rgba, false, false, true },
    { 63, "objects/mcq_radio_checked", Rgba, false, false, true },
    { 64, "objects/mcq_radio", Rgba, false, false, true },
    { 65, ":/resources/bitmaps/hints/object_rotation_axis.png", Rgba, false, false, true },
    { 66, ":/resources/bitmaps/notebook/spiral.png", Rgba, false, true, true },
    { 67, ":/resources/bitmaps/notebook/shadow_n.png", Rgba, true, false, true },
    { 68, ":/resources/bitmaps/notebook/shadow_s.png", Rgba, true, false, true },
    { 69, ":/resources/bitmaps/notebook/shadow_e.png", Rgba, false, true, true },
    { 70, ":/resources/bitmaps/notebook/shadow_ne.png", Rgba, false, false, true },
    { 71, ":/resources/bitmaps/notebook/shadow_nw.png", Rgba, false, false, true },
    { 72, ":/resources/bitmaps/notebook/shadow_se.png", Rgba, false, false, true },
    { 73, ":/resources/bitmaps/notebook/shadow_sw.png", Rgba, false, false, true },
    { 74, ":/resources/bitmaps/noise.png", Rgba, false, false, true },
};

// A whole number toward zero, kept inside the int range (a NaN gives 0).
int truncated(double value)
{
    // NaN is the one value that differs from itself. It has to be caught before the cast, because
    // converting a NaN to int is undefined in C++.
    if (!(value == value))
        return 0;
    // The clamp comes before the cast for the same reason: 3e9 becomes 2147483647 instead of an
    // undefined value, while -2.7 simply becomes -2.
    return static_cast<int>(std::max(double(INT_MIN), std::min(double(INT_MAX), std::trunc(value))));
}

// The colon decides where the image comes from: with one, QImage reads the bundled file; without
// one, the window shell renders the skin image. With no shell the result is a null image, which
// atlasFit later rejects.
QImage standardTextureImage(const StandardTexture& texture)
{
    const QString source = QString::fromLatin1(texture.source);
    if (source.contains(QLatin1Char(':')))
        return QImage(source);
    const WindowShell* app = WindowShell::instance();
    return app ? app->image(source, QSize(32, 32)) : QImage();
}

// The image in *slot, read on the first call: a skin image by its name, or
// a bitmap of the program's resources when the name starts with ":/". A
// missing image is an empty one, read only once too.
const QImage& imageOnce(QImage** slot, const char* name)
{
    // The test is on the pointer, not on the image, so an empty image also counts as read. The
    // first call should therefore come once the window shell exists. The view owns the image and
    // deletes it in its destructor.
    if (!*slot) {
        const QString source = QString::fromLatin1(name);
        const WindowShell* app = WindowShell::instance();
        *slot = new QImage(source.startsWith(QLatin1String(":/")) ? QImage(source)
                : app ? app->image(source) : QImage());
    }
    return **slot;
}

// The 16 digest bytes of a media name that is 32 hexadecimal digits; false
// for any other name.
bool mediaNameDigest(const QString& name, unsigned char* out)
{
    // The length check fixes the output at 16 bytes, two digits to a byte, so the caller's buffer
    // must hold at least 16.
    if (name.size() != 32)
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        // QByteArray::fromHex skips characters that are not hexadecimal digits. Without this check
        // a name with one stray character would pass and yield fewer than 16 bytes, leaving the
        // end of the digest unset.
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    const QByteArray bytes = QByteArray::fromHex(name.toLatin1());
    std::copy(bytes.constBegin(), bytes.constEnd(), out);
    return true;
}

void setAppearanceColour(PageAppearance* block, const PageAppearanceData& look)
{
    // An invalid colour leaves these values in place, so a look without a colour comes out as
    // opaque white.
    double rgba[4] = { 1, 1, 1, 1 };
    if (look.colour.isValid())
        look.colour.getRgbF(&rgba[0], &rgba[1], &rgba[2], &rgba[3]);
    std::copy(rgba, rgba + 4, block->colour);
}

// A texture of the given size holding no image yet, with linear filters and
// clamped edges, as the page-turn snapshots use.
GLuint newSnapshotTexture(int tw, int th)
{
    // The new texture is still bound on return. capturePageSnapshot relies on this, as its copy
    // writes to whatever texture is bound.
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // The default minifying filter of OpenGL expects mipmaps. These textures have none, and
    // without a plain filter they would count as incomplete and not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // A null pointer reserves the storage without filling it; the pixels come later from the frame
    // buffer.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, tw, th, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    return name;
}

// How the atlas can hold a standard texture's image: whole when it is an
// alpha image drawn clamped without mipmaps, by two of its columns when its
// rows are each of one value and only s repeats, with its edge columns
// wrapped when only s repeats otherwise (a line's in a run of copies);
// otherwise not at all.
uint8_t atlasFit(const StandardTexture& texture, const QImage& image)
{
    // The depth test also guards the pixel access below, which takes one byte per pixel.
    // makeStandardTextures has already converted the alpha images to that depth, and a slot it
    // left empty is caught by isNull.
    if (texture.format != Alpha || texture.mipmaps || texture.repeatT || image.isNull() || image.depth() != 8)
        return GL_ATLAS_NONE;
    // Arrow heads are drawn within one repeat, lines along whole ribbons.
    const int32_t repeatS = !texture.repeatS ? 0 : texture.index < GLTEX_ARROW ? 2 : 1;
    // The row stride is passed beside the width because QImage pads its rows to four bytes: an
    // 8-bit image 5 pixels wide has rows of 8 bytes.
    return gl_atlas_fit(image.constBits(), int(image.bytesPerLine()), image.width(), image.height(), repeatS);
}

// Resetting the whole entry matters as much as freeing the texture: a nonzero texture is what
// tells armPageTurn and paintGL that a page turn is under way. The view's context must be current.
void deleteSnapshot(TextureCacheEntry* snapshot)
{
    if (snapshot->texture) {
        const GLuint name = GLuint(snapshot->texture);
        glDeleteTextures(1, &name);
    }
    *snapshot = TextureCacheEntry();
}

// The cursor is re-chosen after every pointer move; setting the same one
// again would still cost a round of the window system each time.
void showCursor(QWidget* view, const QCursor& cursor)
{
    // A widget without a cursor of its own reports its parent's. Comparing alone could then find
    // the two equal and leave the view without its own, so the attribute is tested first.
    if (!view->testAttribute(Qt::WA_SetCursor) || view->cursor() != cursor)
        view->setCursor(cursor);
}

}  // namespace

// Sets up all that needs no OpenGL context: flags, drawing callbacks, text host and signals. The
// textures themselves wait for initializeGL. The document may be null, in which case record()
// gives null and no document signal is connected.
GraphicView::GraphicView(Document* document, const QGLFormat& format, QWidget* parent)
    : QGLWidget(format, parent)
    , m_document(document)
{
    setObjectName(QStringLiteral("graphicView"));
    setAutoFillBackground(false);
    // QGLWidget swaps the buffers itself once paintGL returns. The page-turn loop runs inside
    // paintGL, so it has to swap by hand for its frames to appear.
    setAutoBufferSwap(true);
    // Without tracking, move events would arrive only while a button is held, and the cursor could
    // not follow what lies under the pointer.
    setMouseTracking(true);
    setAcceptDrops(true);
    // The context menu opens from the mouse release, not from a menu event.
    setFocusPolicy(Qt::StrongFocus);
    const int profile = doc_get_profile(record());
    // onProfileChanged repeats these assignments when the profile changes later, so a change to
    // the rule has to be made in both places.
    m_editable = profile != DOC_PROFILE_PLAYER;
    m_creatorEdit = m_creatorMenus = profile == DOC_PROFILE_CREATOR;

    m_drawCallbacks = draw_callbacks_new();
    draw_callbacks_set_document(m_drawCallbacks, record());
    draw_callbacks_set_scale(m_drawCallbacks, 37.8, 37.8);
    installHostTable();
    createContextActions();
    m_viewTextHost = createTextEditHost(document, this);
    // This points into the host made just above and owns nothing. It must not be used after
    // freeTextEditHost, which is why the destructor clears it.
    m_textHost = &m_viewTextHost->slots;
    draw_callbacks_set_text_host(m_drawCallbacks, m_textHost);
    if (const WindowShell* app = WindowShell::instance())
        m_showSpirals = app->settings().showSpirals;

    // The parentheses zero the array. Zero stands for "no texture", and the first initializeGL
    // calls deleteStandardTextures before anything is made, so garbage here would be passed on as
    // texture names.
    m_textures = new uint32_t[StandardTextureCount]();
    m_markAtlas = new GlAtlas();

    if (m_document) {
        connect(m_document, &Document::documentCreated, this, &GraphicView::onDocumentCreated);
        connect(m_document, &Document::documentLoaded, this, &GraphicView::onDocumentLoaded);
        connect(m_document, &Document::documentChanged, this, &GraphicView::updateView);
        connect(m_document, &Document::documentPagesChanged, this, &GraphicView::updatePageSize);
        connect(m_document, &Document::cursorChanged, this, &GraphicView::updateCursor);
        connect(m_document, &Document::documentNextPage, this, &GraphicView::turnToNextPage);
        connect(m_document, &Document::documentPreviousPage, this, &GraphicView::turnToPreviousPage);
        // By name: a typed connection needs the printer's full type, which
        // the printing code alone includes.
        connect(m_document, SIGNAL(printRequest(QPrinter*)), this, SLOT(onPrintRequest(QPrinter*)));
        connect(m_document, &Document::toolsChanged, this, &GraphicView::onToolChanged);
        connect(m_document, &Document::emptyTextCache, this, &GraphicView::onEmptyTextCache);
        connect(m_document, &Document::viewPaintRequest, this, &GraphicView::paintView);
        connect(m_document, &Document::profileChanged, this, &GraphicView::onProfileChanged);
    }
    if (WindowShell* app = WindowShell::instance()) {
        connect(app->notifier(), &ShellNotifier::languageChanged, this, &GraphicView::onLanguageChanged);
        connect(this, &GraphicView::stopEdition, app->notifier(), &ShellNotifier::stopEdition);
    }
    // paintGL takes its start and end times from this clock, so it has to run before the first
    // paint.
    m_frameClock.start();
}

GraphicView::~GraphicView()
{
    // Textures belong to the view's context: they go while it is current.
    makeCurrent();
    // The cache, the snapshots, the standard textures and the atlas all hold texture names, so
    // their clean-up has to stay between makeCurrent and doneCurrent.
    m_textureCache.removeAllEntries();
    deleteSnapshot(&m_nextPageSnapshot);
    deleteSnapshot(&m_previousPageSnapshot);
    delete m_buttonPushedImage;
    delete m_buttonImage;
    destroyContextActions();
    delete m_tooltipBlurImage;
    delete m_dispenserHintImage;
    deleteStandardTextures();
    delete[] m_textures;
    m_textures = nullptr;
    delete m_markAtlas;
    m_markAtlas = nullptr;
    doneCurrent();
    // The callbacks hold a pointer to the text host. They are detached and freed first, and the
    // host after them, so that they never point at a freed host.
    draw_callbacks_set_text_host(m_drawCallbacks, nullptr);
    draw_callbacks_free(m_drawCallbacks);
    m_drawCallbacks = nullptr;
    freeTextEditHost(m_viewTextHost);
    m_viewTextHost = nullptr;
    m_textHost = nullptr;
    m_contextTimer.stop();
    m_viewTimer1.stop();
    m_viewTimer2.stop();
    m_viewTimer3.stop();
}

// Null when the view has no document. The result is fetched anew at each use instead of being
// stored, so it follows the document's current record.
DocRecord* GraphicView::record() const
{
    return m_document ? m_document->record() : nullptr;
}

void GraphicView::setTemplate3d(bool on)
{
    m_template3d = on;
}

bool GraphicView::template3d() const
{
    return m_template3d;
}

QWidget* GraphicView::textEditWidget() const
{
    FigureTextEdit* editor = m_viewTextHost ? m_viewTextHost->editor : nullptr;
    // An editor that is merely measuring text does not count: callers get a widget only while the
    // user is really editing, and null otherwise.
    return editor && editor->editing && !editor->measuring ? editor : nullptr;
}

void GraphicView::invalidateImage(const QString& mediaName)
{
    makeCurrent();
    m_textureCache.invalidateImage(mediaName);
    doneCurrent();
}

// Nothing is resized here. The flag makes the next paintGL emit resizeRequested after its frame
// and then paint once more.
void GraphicView::requestResize()
{
    m_resizePending = true;
    update();
}

// Returns the former state so that nested callers can put it back: keep the result of
// suspendPainting(true) and pass it in afterwards, and an outer suspension survives the inner one.
// Resuming asks for a repaint, as paintGL drew nothing in the meantime.
bool GraphicView::suspendPainting(bool suspend)
{
    const bool was = m_paintingSuspended;
    m_paintingSuspended = suspend;
    if (!suspend)
        update();
    return was;
}

QSize GraphicView::measureLabel(const QString&, double) const
{
    return QSize();
}

// ---- Standard textures ---------------------------------------------------------------------------

const QImage& GraphicView::buttonPushedImage() { return imageOnce(&m_buttonPushedImage, "objects/button_pushed"); }
const QImage& GraphicView::buttonImage() { return imageOnce(&m_buttonImage, "objects/button"); }
const QImage& GraphicView::dispenserHintImage() { return imageOnce(&m_dispenserHintImage, "objects/dispenser_hint"); }
const QImage& GraphicView::tooltipBlurImage()
{
    return imageOnce(&m_tooltipBlurImage, ":/resources/bitmaps/tooltip_blur.png");
}

// Gives each table entry a texture of its own and keeps the alpha images in memory just long
// enough to build the atlas from them. It expects empty slots, since it overwrites names without
// deleting them; initializeGL clears them first.
void GraphicView::makeStandardTextures()
{
    QImage images[StandardTextureCount];
    for (const StandardTexture& texture : kStandardTextures) {
        const QImage image = standardTextureImage(texture);
        m_textures[texture.index] = makeTexture(image, texture.format == Alpha ? GL_ALPHA : GL_RGBA,
            texture.repeatS, texture.repeatT, texture.mipmaps);
        // The atlas code works on one byte per pixel, so an image of another depth is turned into
        // greyscale. Rgba entries keep a null image here, which leaves them out.
        if (texture.format == Alpha && !image.isNull())
            images[texture.index] = image.depth() == 8 ? image : image.convertToFormat(QImage::Format_Grayscale8);
    }
    makeMarkAtlas(images, StandardTextureCount);
}

// Works in four steps: collect how each image fits and its size, let gl_atlas_layout place them,
// copy the pixels into one greyscale image, and upload that. If it stops early, the marks still
// have their separate textures in m_textures.
void GraphicView::makeMarkAtlas(const QImage* images, int count)
{
    uint8_t fits[GLTEX_COUNT] = {};
    int32_t widths[GLTEX_COUNT] = {}, heights[GLTEX_COUNT] = {};
    for (const StandardTexture& texture : kStandardTextures) {
        // A slot whose own texture could not be made is left out of the atlas too.
        if (texture.index >= count || !m_textures[texture.index])
            continue;
        const QImage& image = images[texture.index];
        fits[texture.index] = atlasFit(texture, image);
        widths[texture.index] = image.width();
        heights[texture.index] = image.height();
    }
    // The driver's limit on texture size bounds the layout. If the images cannot be placed, no
    // atlas texture is made.
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    if (!gl_atlas_layout(fits, widths, heights, int(maxSize), m_markAtlas))
        return;
    // Transparent around every image, like the border a clamped texture
    // of its own reads beyond its edges.
    QImage atlas(m_markAtlas->width, m_markAtlas->height, QImage::Format_Grayscale8);
    // QImage does not clear the memory it allocates, so without this the gaps between images would
    // hold random values.
    atlas.fill(0);
    for (int i = 0; i < GLTEX_COUNT; ++i) {
        const GlAtlasEntry& e = m_markAtlas->entries[i];
        // This also keeps images[i] from being read for slots that hold no usable image.
        if (e.fit == GL_ATLAS_NONE)
            continue;
        gl_atlas_set_ink(m_markAtlas, i, images[i].constBits(), int(images[i].bytesPerLine()));
        gl_atlas_copy_image(m_markAtlas, i, images[i].constBits(), int(images[i].bytesPerLine()), atlas.bits(),
            int(atlas.bytesPerLine()));
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    // With no texture name the finished layout is thrown away as well, so that nothing goes on
    // referring to an atlas that has no texture.
    if (!name) {
        *m_markAtlas = GlAtlas {};
        return;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLint alignment = 4;
    // QImage rows start on four-byte borders, so the upload must use the same alignment: an atlas
    // 10 pixels wide has rows of 12 bytes, and an alignment of 1 would skew the picture. The
    // former setting is put back for other uploads.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, atlas.width(), atlas.height(), 0, GL_ALPHA, GL_UNSIGNED_BYTE,
        atlas.constBits());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    m_markAtlas->texture = name;
}

// Frees the textures but keeps the array and the atlas object, so the textures can be made again.
// Names are set to zero once deleted, which makes a second call harmless. The context must be
// current.
void GraphicView::deleteStandardTextures()
{
    if (m_markAtlas && m_markAtlas->texture) {
        const GLuint name = m_markAtlas->texture;
        glDeleteTextures(1, &name);
    }
    if (m_markAtlas)
        *m_markAtlas = GlAtlas {};
    if (!m_textures)
        return;
    for (int i = 0; i < StandardTextureCount; ++i) {
        if (m_textures[i]) {
            const GLuint name = m_textures[i];
            glDeleteTextures(1, &name);
        }
        m_textures[i] = 0;
    }
}

void GraphicView::initializeGL()
{
    m_npotTextures = false;
    if (!m_textures)
        return;
    // A context may be initialised again (off-screen rendering): the
    // textures made for it before would otherwise stay behind.
    deleteStandardTextures();
    makeStandardTextures();
}

// ---- Painting ---------------------------------------------------------------------------------

void GraphicView::fillAppearance(PageAppearance* block, const PageAppearanceData& look)
{
    *block = PageAppearance {};
    // Stands for "no image". It is set before the early returns below, so a look without an image,
    // with a name that is no digest, or with an image that cannot be cached is drawn in its colour
    // alone.
    block->texture = -1;
    block->tiled = look.tiled ? 1 : 0;
    // An alleviation of 0.3 gives an opacity of 0.7.
    block->image_opacity = 1.0 - look.alleviation;
    setAppearanceColour(block, look);
    TextureCacheEntry key(10);
    if (look.image.isEmpty() || !mediaNameDigest(look.image, key.digest))
        return;
    // The cache is asked first, so the document has to supply the media image only when it has no
    // entry yet.
    TextureCacheEntry* entry = m_textureCache.findCacheEntry(key);
    if (!entry && m_document)
        entry = m_textureCache.addCacheEntry(m_document->mediaImage(look.image), key, true, false);
    if (!entry)
        return;
    // The block takes copies of the entry's values, not a pointer to it, as the entry stays in the
    // hands of the cache.
    block->texture = entry->texture;
    block->s_extent = entry->sExtent;
    block->t_extent = entry->tExtent;
    block->image_width = entry->width;
    block->image_height = entry->height;
}

void GraphicView::fillPageFrame(PageFrame* frame, double pulse)
{
    *frame = PageFrame {};
    frame->pulse_phase = float(pulse);
    frame->shadow = m_template3d ? 1 : 0;
    frame->page_width = m_geometry.pageWidth;
    frame->page_height = m_geometry.pageHeight;
    // Without a document both looks fall back to a default PageAppearanceData.
    fillAppearance(&frame->foreground, m_document ? m_document->pageForeground() : PageAppearanceData());
    fillAppearance(&frame->background, m_document ? m_document->pageBackground() : PageAppearanceData());
}

void GraphicView::paintGL()
{
    // Cleared before the suspension check: a paint that draws nothing must not leave updateView
    // believing that the window is up to date.
    m_frameStillShown = false;
    if (m_paintingSuspended)
        return;
    DocRecord* core = record();
    // A triangle wave between 0 and 1 with a period of one second.
    const double seconds = doc_get_tick_time(core) / 1000.0;
    // At a tick time of 1750 ms the fraction is 0.75, which folds back to 0.25; doubled below it
    // gives a pulse of 0.5. The pulse rises for half a second and falls for the next.
    double phase = seconds - std::floor(seconds);
    if (phase > 0.5)
        phase = 1.0 - phase;
    m_previousPaintStart = m_paintStart;
    m_paintStart = int(m_frameClock.elapsed());
    setupProjection(false);

    const int pw = m_geometry.pageWidth, ph = m_geometry.pageHeight;
    const double zoom = m_geometry.zoom;
    // Both rectangles are in page units and ordered top, left, bottom, right, so the page's height
    // comes before its width.
    const int32_t pageRect[4] = { 0, 0, ph, pw };
    const double vw = m_geometry.widgetWidth / zoom, vh = m_geometry.widgetHeight / zoom;
    // The page is centred in the window. A widget 800 wide at zoom 2 shows 400 units; on a page
    // 600 wide that is 100 to 500. At zoom 1 a widget 1000 wide starts at -200, which leaves a
    // margin around the page.
    const int left = truncated(pw / 2.0 - vw / 2.0), top = truncated(ph / 2.0 - vh / 2.0);
    const int32_t visibleRect[4] = { top, left, truncated(top + vh), truncated(left + vw) };

    PageFrame frame;
    fillPageFrame(&frame, 2.0 * phase);
    gl_begin_frame(&frame);
    const bool pageShown = !(m_document && m_document->canTurnPage());
    gl_draw_backdrop(&frame, m_textures, pageShown ? 1 : 0);
    const bool player = doc_get_profile(core) == DOC_PROFILE_PLAYER;
    if (player) {
        // Keeps the player's figure off the page's border. With zoom 1, a page 600 wide and left
        // at -200, the box starts at 201 and is 599 wide. OpenGL counts y from the bottom; the top
        // margin serves there because the page is centred. The backdrop is drawn before the clip
        // and the shadow after it, so both may reach outside.
        glScissor(truncated(std::floor(0.5 - left * zoom) + 1.5 * zoom),
            truncated(std::floor(0.5 - top * zoom) + 1.5 * zoom),
            truncated(std::floor(zoom * pw + 0.5) - 3 * zoom + 2),
            truncated(std::floor(zoom * ph + 0.5) - 3 * zoom + 2));
        glEnable(GL_SCISSOR_TEST);
    }
    if (pageShown) {
        gl_draw_page_sheet(&frame, m_textures);
        gl_draw_page_foreground(&frame);
    }
    // The slots that set this flag run without a current context, so the removal waits until here,
    // where one is current and the figure has not yet been drawn.
    if (m_purgeTextures) {
        m_purgeTextures = false;
        m_textureCache.removeTexturedEntries();
    }
    // The figure's points and strokes reach the driver in as few draws as
    // their order allows.
    if (m_markBatching)
        gl_batch_begin(m_markAtlas, m_textures);
    draw_callbacks_render(m_drawCallbacks, pageRect, visibleRect, m_textures, this);
    // Runs even when no batch was begun, and before the scissor test is switched off, so that
    // marks still waiting in the batch are clipped like the rest.
    gl_batch_end();
    if (player)
        glDisable(GL_SCISSOR_TEST);
    if (pageShown)
        gl_draw_page_shadow(m_textures, 1.5);
    m_textureCache.ageCacheEntries();
    // This has to follow the drawing of the page, because the turn reads the finished new page
    // from the back buffer.
    if (m_nextPageSnapshot.texture || m_previousPageSnapshot.texture)
        drawPageTurn(frame, pageShown);

    // A frame that nothing moves in stays right on the window until the
    // figure changes; the pulse of a highlight and a page turn move with
    // the time alone.
    m_frameStillShown = !gl_frame_follows_pulse_phase() && !m_nextPageSnapshot.texture
        && !m_previousPageSnapshot.texture;

    m_paintEnd = int(m_frameClock.elapsed());
    const int sinceLast = m_paintStart - m_previousPaintStart, took = m_paintEnd - m_paintStart;
    // The first figure is the rate of paints, the second the rate that painting time alone would
    // allow: starts 40 ms apart give 25, and 10 ms of work gives 100. A time of zero gives -1
    // instead of a division by zero.
    Q_EMIT fpsComputed(sinceLast ? 1000 / sinceLast : -1, took ? 1000 / took : -1);
    if (m_resizePending) {
        Q_EMIT resizeRequested();
        // Must be cleared before the nested call, which would otherwise find the flag still set
        // and call itself without end.
        m_resizePending = false;
        paintGL();
    }
}

// ---- Page turns -------------------------------------------------------------------------------

bool GraphicView::pageTurnAvailable()
{
    DocRecord* core = record();
    if (doc_get_profile(core) != DOC_PROFILE_PLAYER || doc_get_turnpage_enabled(core) != 1
        || doc_get_turnpage_active(core) != 1)
        return false;
    // Two trial textures of the real size show whether the driver can keep both pages in texture
    // memory at once. If it cannot, the turn is skipped and the new page simply appears.
    int tw = 0, th = 0;
    textureSize(width(), height(), &tw, &th);
    GLuint names[2] = { newSnapshotTexture(tw, th), newSnapshotTexture(tw, th) };
    // Residency is only known once the textures have been used.
    glBegin(GL_POINTS);
    glEnd();
    GLboolean resident[2] = { GL_FALSE, GL_FALSE };
    // A missing name ends the test early. Otherwise glAreTexturesResident gives true only if both
    // textures are resident.
    const bool available = names[0] && names[1] && glAreTexturesResident(2, names, resident);
    glDeleteTextures(2, names);
    return available;
}

// Copies the window's picture from the current read buffer into a fresh texture. The caller
// chooses the buffer: the front one for the old page, the back one for the new. The snapshot must
// hold no texture yet, as the entry is overwritten.
void GraphicView::capturePageSnapshot(TextureCacheEntry* snapshot)
{
    int tw = 0, th = 0;
    textureSize(width(), height(), &tw, &th);
    *snapshot = TextureCacheEntry();
    // The share of the texture that the window fills. A window 800 by 600 in a texture of 1024 by
    // 1024 gives 0.78125 and about 0.586; drawing past these would show unfilled pixels.
    snapshot->sExtent = std::min(1.0, double(width()) / tw);
    snapshot->tExtent = std::min(1.0, double(height()) / th);
    snapshot->texture = int(newSnapshotTexture(tw, th));
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, std::min(width(), tw), std::min(height(), th));
}

// Starts a turn by saving the old page, so it has to run before the new page is painted. The
// animation itself begins at the end of the next paintGL, which finds the snapshot filled.
void GraphicView::armPageTurn(TextureCacheEntry* snapshot)
{
    // One turn at a time: while either snapshot is filled a further request is ignored, which also
    // keeps its texture from being overwritten.
    if (m_nextPageSnapshot.texture || m_previousPageSnapshot.texture || !context()->isValid())
        return;
    makeCurrent();
    if (pageTurnAvailable()) {
        // The page on the screen is the one last swapped to the front.
        if (doubleBuffer())
            glReadBuffer(GL_FRONT);
        capturePageSnapshot(snapshot);
        if (doubleBuffer())
            glReadBuffer(GL_BACK);
    }
    doneCurrent();
}

// The choice of snapshot is all that records the direction; drawPageTurn reads it back from which
// of the two is empty.
void GraphicView::turnToNextPage()
{
    armPageTurn(&m_nextPageSnapshot);
}

void GraphicView::turnToPreviousPage()
{
    armPageTurn(&m_previousPageSnapshot);
}

void GraphicView::drawPageTurn(const PageFrame& frame, bool pageShown)
{
    // The new page fills the empty snapshot; a next-page turn holds the old
    // page in the next snapshot and curls it away.
    const bool backwards = !m_nextPageSnapshot.texture;
    // The read buffer is the back one again since armPageTurn, and it holds the page that paintGL
    // has just drawn but not yet swapped.
    capturePageSnapshot(backwards ? &m_nextPageSnapshot : &m_previousPageSnapshot);
    const bool rtl = doc_get_rtl_orientation(record()) == 1;
    QElapsedTimer clock;
    clock.start();
    // Progress follows the clock, not a frame count, so a slow machine shows fewer frames in the
    // same time. The loop handles no events, and the view does not respond until the turn is over.
    for (qint64 elapsed = clock.elapsed(); elapsed < PageTurnMilliseconds; elapsed = clock.elapsed()) {
        const double progress = double(elapsed) / PageTurnMilliseconds;
        // Turning back plays the same curl in reverse, from 1 down to 0. Squaring shapes the
        // speed: halfway through, 0.5 becomes 0.25, so a forward turn starts slowly and a backward
        // one ends slowly.
        const double f = backwards ? 1.0 - progress : progress;
        drawPageTurnFrame(frame, pageShown, f * f, rtl);
        swapBuffers();
    }
    // Emptying both snapshots marks the turn as finished and lets armPageTurn accept the next one.
    deleteSnapshot(&m_nextPageSnapshot);
    deleteSnapshot(&m_previousPageSnapshot);
    // The buffers now hold the turn's last frame: the page itself is drawn
    // again at the next paint.
    update();
}

// Draws one frame of the turn: the lower page flat across the window, then the curled page over
// it. Here q runs from 0, where the upper page lies flat, to 1, where it is curled furthest.
void GraphicView::drawPageTurnFrame(const PageFrame& frame, bool pageShown, double q, bool rtl)
{
    glDisable(GL_CULL_FACE);
    setupProjection(true);
    gl_begin_frame(&frame);
    gl_draw_backdrop(&frame, m_textures, pageShown ? 1 : 0);
    if (pageShown) {
        gl_draw_page_sheet(&frame, m_textures);
        gl_draw_page_foreground(&frame);
    }
    glColor4d(1, 1, 1, 1);
    // Both snapshots are whole window frames: they are drawn in window
    // pixels, y up, as they were read.
    const double w = width(), h = height();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The curl rises towards the viewer by at most one window width, as the page's length is 1 in
    // units of that width. The depth range of twice the width on either side keeps it from being
    // cut off.
    glOrtho(0, w, 0, h, -2 * w - 1, 2 * w + 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    // At the start of the curl both pages lie at depth 0. Accepting equal depths lets the upper
    // page, drawn second, cover the lower one.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    // The texture is multiplied by the lit colour, so the bend in the page shows as shading.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);

    // Holds the lower page in both directions: the new page when turning forward, the old one when
    // turning back.
    const TextureCacheEntry& under = m_previousPageSnapshot;
    glBindTexture(GL_TEXTURE_2D, GLuint(under.texture));
    glBegin(GL_QUADS);
    glNormal3d(0, 0, 1);
    glTexCoord2d(under.sOrigin, under.tOrigin);
    glVertex3d(0, 0, 0);
    glTexCoord2d(under.sExtent, under.tOrigin);
    glVertex3d(w, 0, 0);
    glTexCoord2d(under.sExtent, under.tExtent);
    glVertex3d(w, h, 0);
    glTexCoord2d(under.sOrigin, under.tExtent);
    glVertex3d(0, h, 0);
    glEnd();

    PageCurl curl;
    pageCurlColumns(q, rtl, &curl);
    const TextureCacheEntry& page = m_nextPageSnapshot;
    glBindTexture(GL_TEXTURE_2D, GLuint(page.texture));
    glEnable(GL_CULL_FACE);
    for (int side = 0; side < 2; ++side) {
        // The front face carries the page, the back is plain white.
        if (side == 0)
            glEnable(GL_TEXTURE_2D);
        else
            glDisable(GL_TEXTURE_2D);
        // Reversing which winding counts as the front makes the culling drop the other side, so
        // the same vertices serve for both passes.
        glFrontFace(side == 0 ? GL_CCW : GL_CW);
        glBegin(GL_QUADS);
        for (int i = 0; i + 1 < PageCurl::Columns; ++i) {
            const int a = i, b = i + 1;
            // Texture positions are spaced by column number, not by x. Neighbouring columns lie
            // equally far apart along the bent page, so the picture curls without being stretched.
            const double sa = page.sExtent * a / (PageCurl::Columns - 1);
            const double sb = page.sExtent * b / (PageCurl::Columns - 1);
            // A normal stays in force until the next one is set. The corners run a, b, b, a, so
            // three calls are enough for four vertices.
            glNormal3dv(curl.normal[a]);
            glTexCoord2d(sa, 0);
            glVertex3d(w * curl.x[a], 0, w * curl.z[a]);
            glNormal3dv(curl.normal[b]);
            glTexCoord2d(sb, 0);
            glVertex3d(w * curl.x[b], 0, w * curl.z[b]);
            glTexCoord2d(sb, page.tExtent);
            glVertex3d(w * curl.x[b], h, w * curl.z[b]);
            glNormal3dv(curl.normal[a]);
            glTexCoord2d(sa, page.tExtent);
            glVertex3d(w * curl.x[a], h, w * curl.z[a]);
        }
        glEnd();
    }
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_2D);
}

// Lays the page out as a chain that starts at its fixed edge, the left one or the right one for
// rtl. Each link has length 1 / (Columns - 1) and points at a target that moves from column to
// column, so the page bends but keeps its length of 1. The caller scales by the window's width.
void pageCurlColumns(double q, bool rtl, PageCurl* out)
{
    if (!out)
        return;
    const double a = 0.4 * q;
    // With q at 0 the step is zero and the target stays at 2.5 straight ahead, so the page is
    // flat. With q at 1, left to right, the target starts at x 1.2 and z 1.3 and shifts by -0.4
    // and 0.12 per column: it is back at x 0 after three columns and then passes beyond the fixed
    // edge, which folds the page over.
    const double step[3] = { rtl ? a : -a, 0, 0.3 * a };
    double at[3] = { rtl ? 1.0 : 0.0, 0, 0 };
    double toward[3] = { (rtl ? -1 : 1) * (2.5 - 1.3 * q), 0, 1.3 * q };
    for (int i = 0; i < PageCurl::Columns; ++i) {
        for (int k = 0; k < 3; ++k)
            toward[k] += step[k];
        double along[3] = { toward[0] - at[0], toward[1] - at[1], toward[2] - at[2] };
        const double length = std::sqrt(along[0] * along[0] + along[1] * along[1] + along[2] * along[2]);
        // Brings the direction to the length of one link. If the target coincides with the current
        // point there is no direction, and the column stays where it is instead of dividing by
        // zero.
        for (double& c : along)
            c = length > 0 ? c / length / (PageCurl::Columns - 1) : 0;
        // along x (0, 1, 0), facing the viewer.
        double normal[3] = { -along[2], 0, along[0] };
        // Where the page has folded over, the normal would point away from the viewer. Turning it
        // round keeps that part lit.
        if (normal[2] < 0)
            normal[0] = -normal[0], normal[2] = -normal[2];
        const double n = std::sqrt(normal[0] * normal[0] + normal[2] * normal[2]);
        // The right-to-left chain begins at the right edge, so it is stored from the last column
        // down. The columns then run from left to right in both cases and match the texture
        // positions.
        const int column = rtl ? PageCurl::Columns - 1 - i : i;
        out->x[column] = at[0];
        out->z[column] = at[2];
        out->normal[column][0] = n > 0 ? normal[0] / n : 0;
        out->normal[column][1] = 0;
        out->normal[column][2] = n > 0 ? normal[2] / n : 1;
        // Moved on after storing, so that the first column stays exactly on the fixed edge.
        for (int k = 0; k < 3; ++k)
            at[k] += along[k];
    }
}

// ---- Cursor and slots -------------------------------------------------------------------------

void GraphicView::updateCursor()
{
    const WindowShell* app = WindowShell::instance();
    DocRecord* core = record();
    if (!app || !core)
        return;
    if (m_rotating) {
        // Outside the player, an unlocked document shows the free rotation cursor whatever the
        // page's own axis locks say. In the player or a locked document those locks decide.
        int32_t locked = 0;
        doc_is_locked(core, &locked);
        if (doc_get_profile(core) != DOC_PROFILE_PLAYER && !locked) {
            showCursor(this, app->crystalBallCursor());
            return;
        }
        int32_t elevationLocked = 0, azimuthLocked = 0;
        page_get_elevation_locked(core, &elevationLocked);
        page_get_azimuth_locked(core, &azimuthLocked);
        // With both axes locked nothing can turn, and the cursor is left as it was.
        if (elevationLocked && azimuthLocked)
            return;
        // A locked elevation leaves sideways turning, hence the horizontal cursor; a locked
        // azimuth leaves the vertical one.
        showCursor(this, elevationLocked ? app->crystalBallHorizontalCursor()
                : azimuthLocked   ? app->crystalBallVerticalCursor()
                                  : app->crystalBallCursor());
        return;
    }
    int shape = doc_get_cursor_shape(core);
    const int tool = doc_get_tool(core, nullptr);
    // The eraser and brush cursors return at once, so they win over the page-turn shape set
    // further down.
    if (shape == 6 && tool == TOOL_CMD_DELETE_UNLOCKED) {
        showCursor(this, app->eraserCursor());
        return;
    }
    if (shape == 6 && (tool == TOOL_CMD_SET_FILL_COLOR || tool == TOOL_CMD_SET_PEN_FILL_COLOR)) {
        showCursor(this, app->brushCursor());
        return;
    }
    if (shape == 1 && tool == TOOL_CMD_SELECT_SCORE)
        shape = 2;
    // Checked last, so it replaces whatever shape the document or the tool asked for.
    if (m_document->canTurnPage())
        shape = 21;
    showCursor(this, app->cursor(shape, false));
}

// Sets flags only, as no context is current here; the next paintGL drops the textures. It does not
// ask for that paint itself.
void GraphicView::onEmptyTextCache()
{
    m_purgeTextures = true;
    m_noSkinTextFrame[0] = m_noSkinTextFrame[1] = false;
}

void GraphicView::onLanguageChanged()
{
    m_purgeTextures = true;
    retranslateContextActions();
}

void GraphicView::onProfileChanged()
{
    const int profile = doc_get_profile(record());
    m_editable = profile != DOC_PROFILE_PLAYER;
    m_creatorEdit = m_creatorMenus = profile == DOC_PROFILE_CREATOR;
}

void GraphicView::onSequenceStateChanged()
{
    // onProfileChanged writes the same flag, so whichever of the two ran last decides.
    m_editable = doc_get_sequence_record_state(record()) != 2;
}

void GraphicView::onDocumentCreated()
{
    // The callbacks keep the record they were given in the constructor, so they must be handed the
    // document's present one before the next paint.
    draw_callbacks_set_document(m_drawCallbacks, record());
    draw_callbacks_set_text_host(m_drawCallbacks, m_textHost);
}

void GraphicView::onDocumentLoaded()
{
    update();
}

void GraphicView::updateView()
{
    // The tick's idle pace alone does not walk the figure again: the window
    // still shows its last frame, which is what a new one would draw.
    if (m_frameStillShown && m_document && m_document->idleRedrawOnly())
        return;
    update();
}

void GraphicView::updatePageSize()
{
    // The widget has kept its size but the page has not, so the resize work is run again with the
    // same width and height.
    resizeGL(width(), height());
}

void GraphicView::paintView()
{
    // Unlike update(), which queues a paint, this paints before it returns, so the sender can
    // count on the window being redrawn.
    repaint();
}

// A new tool may call for another cursor although the pointer has not moved. A made-up move at the
// present position runs the usual pointer handling. The event may live on the stack because
// sendEvent delivers it before returning.
void GraphicView::onToolChanged()
{
    const QPoint global = QCursor::pos();
    QMouseEvent move(QEvent::MouseMove, mapFromGlobal(global), global, Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(this, &move);
}
