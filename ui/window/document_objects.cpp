// The document's answers about its pages, objects and media: view locks and
// layers, the texts of an indexed object (comment, question, states), the
// media store in toolkit types and the export of its pictures.
#include "ui/window/document.h"
#include "ui/window/folder_utils.h"

#include <QBuffer>
#include <QPrintDialog>
#include <QPrinter>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

#include "document/vkd_doc.h"
#include "ui/models/text_escapes.h"
#include "ui/window/prompter.h"
#include "ui/window/window_shell.h"

namespace {

// The flag that the hide-layer actions set on a page's layer.
constexpr uint32_t kLayerHiddenByAction = 4;
// Object kinds whose first state (hidden) the states panel does not offer.
constexpr int32_t kKindsWithoutHiddenState[] = { 37, 38, 39, 70 };
// Usage bits of the media store: the library's pictures and the pages'
// appearance pictures are the ones exported.
constexpr int32_t kExportedUsage = 1 | 4;
constexpr int32_t kLibraryImageUsage = 1;
// The name buffer of a media entry: 32 hexadecimal digits and the zero.
constexpr int kMediaNameSize = 33;

QString takeText(char* text, bool utf8)
{
    const QString result = !text ? QString() : utf8 ? QString::fromUtf8(text) : QString::fromLocal8Bit(text);
    mem_free(text);
    return result;
}

// The last component of a stored source name, whichever separator it was
// written with; a name of dots alone has no component.
QString bareFileName(const QString& stored)
{
    QString name = stored;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        name.clear();
    return name;
}

// The file name an exported picture gets: its bare stored name (or
// "Library.png"), ending in ".png", numbered until no file of the folder
// has it.
QString exportName(const QDir& folder, const QString& stored)
{
    QString name = bareFileName(stored);
    if (name.isEmpty())
        name = QStringLiteral("Library.png");
    if (!name.endsWith(QLatin1String(".png"), Qt::CaseInsensitive))
        name += QLatin1String(".png");
    if (!folder.exists(name))
        return name;
    QString base = name;
    base.remove(QLatin1String(".png"), Qt::CaseInsensitive);
    for (int n = 1;; ++n) {
        const QString numbered = base + QStringLiteral("-%1.png").arg(n);
        if (!folder.exists(numbered))
            return numbered;
    }
}

}  // namespace

// ---- Files and pages ------------------------------------------------------------------------

QString Document::directoryPath() const
{
    return m_untitled ? QString() : QFileInfo(m_fileName).absolutePath();
}

QList<QFileInfo> Document::folderDocumentFiles() const
{
    return m_untitled ? QList<QFileInfo>() : findDocumentFiles(directoryPath());
}

void Document::setUnmodified()
{
    doc_clear_history(m_core);
}

QSize Document::pageSizePixels() const
{
    int32_t width = 0, height = 0;
    if (!doc_get_page_size_pixels(m_core, &width, &height))
        return QSize(0, 0);
    return QSize(width, height);
}

bool Document::setPageElevationLocked(bool locked)
{
    return page_set_elevation_locked(m_core, locked ? 1 : 0) == 1;
}

bool Document::setPageAzimuthLocked(bool locked)
{
    return page_set_azimuth_locked(m_core, locked ? 1 : 0) == 1;
}

bool Document::isPageViewRotated() const
{
    double azimuth = 0.0, resetAzimuth = 0.0, elevation = 0.0, resetElevation = 0.0;
    if (!page_get_azimuth(m_core, &azimuth) || !page_get_opening_azimuth(m_core, &resetAzimuth)
        || !page_get_elevation(m_core, &elevation) || !page_get_opening_elevation(m_core, &resetElevation))
        return false;
    return azimuth != resetAzimuth || elevation != resetElevation;
}

bool Document::arePageViewsLocked() const
{
    int32_t locked = 0;
    return m_core && doc_all_view_angles_locked(m_core, &locked) == 1 && locked == 1;
}

bool Document::isLayerHidden(int position) const
{
    return (page_get_layer_flags(m_core, position) & kLayerHiddenByAction) != 0;
}

void Document::setLayerHidden(int position, bool hidden)
{
    if (page_change_layer_flags(m_core, position, kLayerHiddenByAction, hidden ? 1 : 0, 1))
        dispatchChanges();
}

bool Document::isScoreToolActive() const
{
    return doc_get_tool(m_core, nullptr) == TOOL_CMD_SELECT_SCORE;
}

bool Document::canResetTimers() const
{
    return fig_timers_can_reset(doc_get_figure(m_core)) == 1;
}

void Document::resetTimers()
{
    if (fig_timers_reset(doc_get_figure(m_core), 0.0) != 1)
        return;
    doc_mark_view_dirty(m_core);
    dispatchChanges();
}

QByteArray Document::storedCopy() const
{
    int32_t length = 0;
    char* bytes = nullptr;
    if (!io_get_copy_document(m_core, &length, &bytes))
        return QByteArray();
    const QByteArray copy(bytes, length);
    mem_free(bytes);
    return copy;
}

// ---- Indexed objects ------------------------------------------------------------------------

QString Document::buttonContent(int index) const
{
    return takeText(doc_get_indexed_button_content(m_core, index), false);
}

QString Document::objectQcmText(int index) const
{
    return takeText(doc_get_indexed_mcq_config(m_core, index), true);
}

bool Document::setObjectQcmText(int index, const QString& text)
{
    return doc_set_indexed_mcq_config(m_core, index, text.toUtf8().constData()) == 1;
}

bool Document::objectComment(int index, bool* editable, QString* text) const
{
    if (text)
        text->clear();
    if (editable)
        *editable = false;
    int32_t hasName = 0;
    char* name = nullptr;
    if (doc_get_indexed_object_name(m_core, index, &hasName, &name) != 1)
        return false;
    QString comment = takeText(name, true);
    if (!comment.isEmpty())
        unescapeEntities(comment);
    // Every object found may be given a comment, one without a name too.
    if (editable)
        *editable = true;
    if (text)
        *text = comment;
    return true;
}

bool Document::setObjectComment(int index, const QString& text)
{
    QString escaped = text;
    escapeHtml(escaped);
    return doc_set_indexed_object_name(m_core, index, escaped.toUtf8().constData()) == 1;
}

bool Document::objectStates(int index, uint* mask, uint* values) const
{
    uint32_t applicable = 0, set = 0;
    if (doc_get_indexed_object_states(m_core, index, &applicable, &set) != 1)
        return false;
    const int32_t kind = doc_get_indexed_object_kind(m_core, index);
    for (int32_t without : kKindsWithoutHiddenState)
        if (kind == without)
            applicable &= ~1u;
    if (mask)
        *mask = applicable;
    if (values)
        *values = set;
    return true;
}

// ---- Media ----------------------------------------------------------------------------------

bool Document::isMediaUnused(int kind, int usage, const QString& name) const
{
    return media_is_unused(m_core, kind, usage, name.toLocal8Bit().constData()) == 1;
}

void Document::removeMedia(int kind, int usage, const QString& name)
{
    media_remove(m_core, kind, usage, name.toLocal8Bit().constData());
}

bool Document::addMediaFile(const QString& path, int kind, int usage, char* nameOut, bool keepName)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    bool added = false;
    if (kind == 1) {
        const QImage image(path);
        if (image.isNull())
            return false;
        added = addMediaImage(image, usage, nameOut, keepName ? info.fileName() : QString());
    } else if (kind == 2) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        const QByteArray model = file.readAll();
        QByteArray preview;
        QFile previewFile(info.absoluteDir().filePath(QStringLiteral("preview.png")));
        if (previewFile.open(QIODevice::ReadOnly))
            preview = previewFile.readAll();
        // The model reader finds the textures beside the model file.
        const QString previous = QDir::currentPath();
        QDir::setCurrent(info.absolutePath());
        const QByteArray sourceName = info.fileName().toUtf8();
        added = media_import_3ds(m_core, keepName ? sourceName.constData() : nullptr, usage, model.size(),
                    reinterpret_cast<const unsigned char*>(model.constData()), nameOut, preview.size(),
                    preview.isEmpty() ? nullptr : reinterpret_cast<const unsigned char*>(preview.constData()))
            == 1;
        QDir::setCurrent(previous);
    }
    if (added)
        QSettings().setValue(QStringLiteral("mediaDir"), info.absolutePath());
    return added;
}

// A picture of the library loses its white background: every pure white
// pixel becomes transparent, whatever its alpha was.
bool Document::addMediaImage(const QImage& image, int usage, char* nameOut, const QString& sourceName)
{
    QImage stored = image;
    if (usage == kLibraryImageUsage && !stored.isNull()) {
        stored = stored.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < stored.height(); ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(stored.scanLine(y));
            for (int x = 0; x < stored.width(); ++x)
                if ((line[x] & 0x00ffffffu) == 0x00ffffffu)
                    line[x] &= 0x00ffffffu;
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!stored.save(&buffer, "PNG"))
        return false;
    const QByteArray source = sourceName.toUtf8();
    char name[kMediaNameSize] = {};
    const bool added = media_register(m_core, 1, usage, nullptr, sourceName.isEmpty() ? nullptr : source.constData(),
                           png.size(), png.constData(), name)
        == 1;
    if (added && nameOut)
        qstrncpy(nameOut, name, kMediaNameSize);
    return added;
}

QString Document::mediaOriginalName(const QString& name) const
{
    const char* source = media_get_file_name(m_core, name.toLocal8Bit().constData());
    return source ? QString::fromUtf8(source) : QString();
}

QImage Document::modelPreviewImage(const QString& name) const
{
    int32_t length = 0;
    const unsigned char* bytes = nullptr;
    QImage preview;
    if (media_get_model_preview(m_core, name.toLocal8Bit().constData(), &length, &bytes))
        preview.loadFromData(bytes, length);
    if (preview.isNull())
        preview.load(QStringLiteral(":/resources/bitmaps/3ds.png"));
    return preview;
}

ModelScene* Document::model3d(const QString& name) const
{
    return media_get_model(m_core, name.toLocal8Bit().constData());
}

// The stored names come from the document: only their last component is
// used, so that a name holding folders or ".." cannot write outside the
// chosen folder. A file that cannot be written is reported by name.
bool Document::exportImages(const QString& chosen)
{
    QString folder = chosen;
    if (folder.isEmpty()) {
        QString start = WindowShell::userSetting(QStringLiteral("exportImagesDir")).toString();
        if (start.isEmpty())
            start = QDir::currentPath();
        folder = prompter().chooseFolder(m_parentWindow, WindowShell::text("file_export_images_title"), start);
        if (folder.isEmpty())
            return false;
        QSettings().setValue(QStringLiteral("exportImagesDir"), QDir(folder).absolutePath());
    }
    const QDir target(folder);
    WindowShell::setWaitCursor();
    QString failed;
    const int32_t count = media_count(m_core, 0, kExportedUsage);
    for (int32_t i = 0; i < count && failed.isEmpty(); ++i) {
        const char* name = media_get(m_core, 0, kExportedUsage, i);
        int32_t length = 0;
        const unsigned char* bytes = nullptr;
        if (!name || media_get_kind(m_core, name) != 1 || !media_get_data(m_core, name, &length, &bytes))
            continue;
        const char* source = media_get_file_name(m_core, name);
        const QString fileName = exportName(target, source ? QString::fromUtf8(source) : QString());
        QSaveFile file(target.filePath(fileName));
        if (!file.open(QIODevice::WriteOnly) || file.write(reinterpret_cast<const char*>(bytes), length) != length
            || !file.commit())
            failed = fileName;
    }
    WindowShell::restoreCursor();
    if (!failed.isEmpty())
        showErrorDetails("file_export_images_error", nullptr, target.filePath(failed));
    return failed.isEmpty();
}

void Document::showError(const char* key)
{
    showErrorDetails(key, nullptr);
}

// The printer keeps the user's choices from one print to the next.
void Document::print()
{
    if (!m_printer) {
        m_printer = new QPrinter(QPrinter::HighResolution);
        m_printer->setPageOrientation(QPageLayout::Landscape);
    }
    QPrintDialog dialog(m_printer, m_parentWindow);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_printer->setResolution(300);
    if (m_printer->isValid())
        Q_EMIT printRequest(m_printer);
    else
        showError("invalid_printer_error");
}
