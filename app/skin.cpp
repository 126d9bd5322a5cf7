// Skins, images, cursors, fonts and the instrument models.
#include "app/application.h"

#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QFile>
#include <QFontDatabase>
#include <QSettings>

#include <algorithm>

#include "app/process_constants.h"
#include "document/vkd_doc.h"
#include "kernel/ui_defaults.h"
#include "render/instrument_models.h"
#include "ui/window/image_operations.h"
#include "ui/window/resource_store.h"

namespace {

const char kDefaultSkin[] = "standard";
// The skin whose disabled icons are drawn greyed; the others leave them to
// the style.
const char kGreyingSkin[] = "clean";

// The instrument models in the order the renderer takes them.
const char* const kModelFiles[] = {
    ":/resources/opengl/compasses.xml",
    ":/resources/opengl/model-not-found.xml",
    ":/resources/opengl/ruler.xml",
    ":/resources/opengl/draft.xml",
    ":/resources/opengl/protractor.xml",
    ":/resources/opengl/distributor.xml",
    ":/resources/opengl/lights.xml",
};

// Reads a metric of the skin: the number under key, or fallback when the
// key is absent or its text is no number (read without the C locale).
double skinNumber(const QSettings& file, const char* key, double fallback)
{
    const QVariant value = file.value(QLatin1String(key));
    if (!value.isValid())
        return fallback;
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok ? number : fallback;
}

// Where the state begins in the base name of one of name's files.
int stateOffset(const QString& name)
{
    return QFileInfo(name).fileName().size() + 1;
}

// A skin file's image, an SVG drawn at size.
QImage readSkinFileImage(const QFileInfo& file, const QSize& size)
{
    if (file.suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        return renderSvgImage(file.filePath(), std::max(0, size.width()), std::max(0, size.height()));
    return QImage(file.filePath());
}

} // namespace

void Application::readSkin()
{
    const QString skins = m_resourcesPath + QStringLiteral("skins/");
    const QString ini = skins + m_settings.skin + QStringLiteral("/skin.ini");
    if (!QFileInfo(skins).isDir() || !QFileInfo(ini).isFile())
        return;
    QSettings file(ini, QSettings::IniFormat);
    file.beginGroup(QStringLiteral("Button"));
    UiDefaults* defaults = ui_defaults();
    defaults->button_width = skinNumber(file, "width", 1.0);
    defaults->button_height = skinNumber(file, "height", 1.0);
    defaults->offset_x = skinNumber(file, "offset_x", 0.0);
    defaults->offset_y = skinNumber(file, "offset_y", 0.0);
    // One "space" sets the four sides and hides the single keys.
    if (file.contains(QStringLiteral("space"))) {
        const double space = skinNumber(file, "space", 0.0);
        defaults->space_top = defaults->space_bottom = defaults->space_left = defaults->space_right = space;
    } else {
        defaults->space_top = skinNumber(file, "space_top", 0.0);
        defaults->space_bottom = skinNumber(file, "space_bottom", 0.0);
        defaults->space_left = skinNumber(file, "space_left", 0.0);
        defaults->space_right = skinNumber(file, "space_right", 0.0);
    }
    defaults->margin = skinNumber(file, "margin", 0.1);
    file.endGroup();
}

void Application::loadResources()
{
    loadStrings();
    m_pendingIcons = m_resourcesPath + QStringLiteral("icons.xml");
    loadFonts(m_resourcesPath + m_settings.fontFolder);
    loadModels();
}

void Application::loadIcons(const QString& path)
{
    m_pendingIcons.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (!ctx_load_images(m_context, bytes.constData(), int32_t(bytes.size())))
        qWarning("vkd: cannot read the images of %s", qPrintable(path));
}

void Application::loadPendingIcons()
{
    if (m_pendingIcons.isEmpty())
        return;
    // A copy: loadIcons forgets the pending path before it reads the file.
    const QString path = m_pendingIcons;
    loadIcons(path);
}

void Application::loadFonts(const QString& folder)
{
    QStringList& families = ::fontFamilies();
    families = QStringList { QStringLiteral("Arial"), QStringLiteral("Times New Roman") };
    const QDir dir(folder);
    const QStringList patterns { QStringLiteral("*.ttf"), QStringLiteral("*.otf") };
    for (const QFileInfo& file : dir.entryInfoList(patterns, QDir::Files | QDir::Hidden, QDir::Name)) {
        const int id = QFontDatabase::addApplicationFont(file.filePath());
        if (id < 0)
            continue;
        for (const QString& family : QFontDatabase::applicationFontFamilies(id))
            if (!families.contains(family))
                families.append(family);
    }
    families.sort();
}

void Application::loadCursors()
{
    m_cursorsLoaded = false;
    ensureCursors();
}

void Application::ensureCursors() const
{
    if (m_cursorsLoaded)
        return;
    m_cursorsLoaded = true;
    const ResourceStore store;
    m_toolCursors = {
        store.cursor(QStringLiteral("cristal_ball_cursor")),
        store.cursor(QStringLiteral("cristal_ball_h_cursor"), QStringLiteral("cristal_ball_cursor")),
        store.cursor(QStringLiteral("cristal_ball_v_cursor"), QStringLiteral("cristal_ball_cursor")),
        store.cursor(QStringLiteral("eraser_cursor_24")),
        store.cursor(QStringLiteral("show_hide_cursor_24")),
        store.cursor(QStringLiteral("brush_cursor_24")),
        store.cursor(QStringLiteral("pipette_cursor_24")),
    };
    const QCursor arrow(Qt::ArrowCursor);
    const QCursor finger = store.cursor(QStringLiteral("finger_cursor_24"));
    const QCursor drag = store.cursor(QStringLiteral("drag_cursor_24"));
    const QCursor ibeam(Qt::IBeamCursor);
    m_plainCursors = { arrow, arrow, QCursor(Qt::WhatsThisCursor), arrow, store.cursor(QStringLiteral("panning_cursor")),
        store.cursor(QStringLiteral("pen_cursor_24")), finger, finger,
        store.cursor(QStringLiteral("finger_rotation_cursor_24"), QStringLiteral("finger_cursor_24")), drag, ibeam, ibeam,
        QCursor(Qt::OpenHandCursor), drag, QCursor(Qt::SplitVCursor), QCursor(Qt::SplitHCursor),
        QCursor(Qt::SizeFDiagCursor), QCursor(Qt::SizeBDiagCursor), QCursor(Qt::SizeHorCursor),
        QCursor(Qt::SizeVerCursor), QCursor(Qt::CrossCursor), QCursor(Qt::ForbiddenCursor) };
    // The skin table differs only where the skin draws its own arrow, I-beam
    // and open hand.
    m_skinCursors = m_plainCursors;
    m_skinCursors[0] = m_skinCursors[1] = m_skinCursors[3] = store.cursor(QStringLiteral("arrow_cursor"));
    m_skinCursors[10] = m_skinCursors[11] = store.cursor(QStringLiteral("ibeam_cursor"));
    m_skinCursors[12] = store.cursor(QStringLiteral("openhand_cursor"));
}

void Application::loadModels()
{
    constexpr int count = int(sizeof kModelFiles / sizeof kModelFiles[0]);
    QByteArray bytes[count];
    const char* texts[count];
    size_t lengths[count];
    for (int i = 0; i < count; ++i) {
        QFile file(QLatin1String(kModelFiles[i]));
        if (file.open(QIODevice::ReadOnly))
            bytes[i] = file.readAll();
        texts[i] = bytes[i].constData();
        lengths[i] = size_t(bytes[i].size());
    }
    static_assert(count == INSTRUMENT_SLOT_COUNT + 1, "one file a scene slot, then the lights");
    instruments_load(texts[0], lengths[0], texts[1], lengths[1], texts[2], lengths[2], texts[3], lengths[3],
                     texts[4], lengths[4], texts[5], lengths[5], texts[6], lengths[6]);
}

// The files of name's plain image and its state variants in one skin: the
// files matching "<file part>*.*", compared without regard to case, in
// name order. The folder is listed again once its stamp changed, so that a
// file added or removed is found as before.
QList<QFileInfo> Application::filesInSkin(const QString& skinsFolder, const QString& skin, const QString& name) const
{
    if (skin.isEmpty())
        return {};
    const QFileInfo info(name);
    const QString path = skinsFolder + skin + QLatin1Char('/') + info.path();
    const FileStamp stamp = fileStamp(path);
    if (!stamp.folder) {
        m_skinFolders.remove(path);
        return {};
    }
    auto listed = m_skinFolders.find(path);
    if (listed == m_skinFolders.end() || !listed->reading.holds(stamp)) {
        // One plain pass over the folder: a wildcard filter would build and
        // run a regular expression for every entry.
        const FileReading reading = fileReadingStarts(stamp);
        QStringList files;
        QDirIterator entries(path, QDir::Files);
        while (entries.hasNext()) {
            entries.next();
            files.append(entries.fileName());
        }
        std::sort(files.begin(), files.end());
        listed = m_skinFolders.insert(path, SkinFolder { reading, files });
    }
    const QString prefix = info.fileName();
    const QDir dir(path);
    QList<QFileInfo> found;
    for (const QString& file : listed->files)
        if (file.startsWith(prefix, Qt::CaseInsensitive) && file.indexOf(QLatin1Char('.'), prefix.size()) >= 0)
            found.append(QFileInfo(dir, file));
    return found;
}

// The image is read again when the file changed since.
QImage Application::skinFileImage(const QFileInfo& file, const QSize& size) const
{
    const FileStamp stamp = fileStamp(file.filePath());
    const QString key = file.filePath() + QLatin1Char('|') + QString::number(size.width()) + QLatin1Char('x')
        + QString::number(size.height());
    if (const SkinImage* kept = m_skinImages.object(key))
        if (kept->reading.holds(stamp))
            return kept->image;
    const FileReading reading = fileReadingStarts(stamp);
    const QImage image = readSkinFileImage(file, size);
    m_skinImages.insert(key, new SkinImage { reading, image },
        std::max(1, int(std::min<qint64>(image.sizeInBytes() / 1024, m_skinImages.maxCost()))));
    return image;
}

QList<QFileInfo> Application::skinFiles(const QString& name, const QString& skin) const
{
    // Without a skins folder no skin folder below it is found.
    const QString skins = m_resourcesPath + QStringLiteral("skins/");
    QList<QFileInfo> files = filesInSkin(skins, skin.isNull() ? m_settings.skin : skin, name);
    if (files.isEmpty() && skin.isNull())
        files = filesInSkin(skins, QLatin1String(kDefaultSkin), name);
    return files;
}

QMap<QString, QImage> Application::skinImages(const QString& name, const QSize& size, const QString& skin) const
{
    QMap<QString, QImage> images;
    const int skip = stateOffset(name);
    for (const QFileInfo& file : skinFiles(name, skin))
        images.insert(file.baseName().mid(skip), skinFileImage(file, size));
    return images;
}

QImage Application::image(const QString& name, const QSize& size, const QString& skin) const
{
    // The last file of the plain state is the one skinImages would keep;
    // the other states are not drawn, as rendering them costs as much as
    // the image asked for.
    const int skip = stateOffset(name);
    const QList<QFileInfo> files = skinFiles(name, skin);
    for (auto file = files.crbegin(); file != files.crend(); ++file)
        if (file->baseName().mid(skip).isEmpty())
            return skinFileImage(*file, size);
    return QImage();
}

QIcon Application::icon(const QString& name, const QSize& size, const QString& skin) const
{
    const QMap<QString, QImage> images = skinImages(name, size, skin);
    const QImage plain = images.value(QString());
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(plain), QIcon::Normal, QIcon::Off);
    const QString inUse = skin.isEmpty() ? m_settings.skin : skin;
    if (inUse == QLatin1String(kGreyingSkin) && !plain.isNull())
        icon.addPixmap(QPixmap::fromImage(grayedImage(plain)), QIcon::Disabled, QIcon::Off);
    if (images.contains(QStringLiteral("hovered")))
        icon.addPixmap(QPixmap::fromImage(images.value(QStringLiteral("hovered"))), QIcon::Active, QIcon::Off);
    return icon;
}

QDomDocument Application::xmlDocument(const QString& name, const QString& skin) const
{
    QDomDocument document;
    const QList<QFileInfo> files = skinFiles(name, skin);
    if (files.isEmpty())
        return document;
    QFile file(files.first().filePath());
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

QCursor Application::cursor(int index, bool skinned) const
{
    ensureCursors();
    const QVector<QCursor>& table = skinned ? m_skinCursors : m_plainCursors;
    if (index >= 1 && index < table.size())
        return table.at(index);
    if (skinned && table.size() > 1)
        return table.at(1);
    return QCursor(Qt::ArrowCursor);
}

QCursor Application::toolCursor(int index) const
{
    ensureCursors();
    return index < m_toolCursors.size() ? m_toolCursors.at(index) : QCursor(Qt::ArrowCursor);
}

QCursor Application::crystalBallCursor() const { return toolCursor(0); }
QCursor Application::crystalBallHorizontalCursor() const { return toolCursor(1); }
QCursor Application::crystalBallVerticalCursor() const { return toolCursor(2); }
QCursor Application::eraserCursor() const { return toolCursor(3); }
QCursor Application::showHideCursor() const { return toolCursor(4); }
QCursor Application::brushCursor() const { return toolCursor(5); }
QCursor Application::pipetteCursor() const { return toolCursor(6); }
QStringList Application::fontFamilies() const { return ::fontFamilies(); }
QString Application::fontSizes() const { return QLatin1String(kFontSizes); }
