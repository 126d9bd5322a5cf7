// Publishing a document, its SCORM package and the page snapshots both use.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGLFormat>
#include <QMessageBox>
#include <QSettings>

#include "document/vkd_doc.h"
#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/image_operations.h"
#include "ui/window/prompter.h"
#include "ui/window/scorm_packer.h"
#include "ui/window/window_shell.h"

namespace {

// Every "%1" in the translated text is replaced, not just the first.
QString translatedWith(const char* key, const QString& argument)
{
    QString text = WindowShell::text(key);
    text.replace(QStringLiteral("%1"), argument);
    return text;
}

QString withSlash(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

// Draws the page through a temporary view while sounds, tooltips and animation are off, then puts
// the three back. The result is a null image when there is no record or the rendering gives no
// pixmap, so callers test for that.
QImage Document::pageSnapshot(int scale, const QString& method, int shadowOffset)
{
    DocRecord* core = record();
    if (!core)
        return QImage();
    // playSound returns at once while this flag is false. From here to the restoring lines there
    // must be no early return, or the document would stay silent, without tooltips and not
    // animated.
    const bool sounds = m_soundsEnabled;
    m_soundsEnabled = false;
    const int tooltips = doc_get_displaytooltip_mode(core);
    const bool animated = doc_is_animated(core) == 1;
    doc_set_displaytooltip_mode(core, 0);
    if (animated) {
        doc_set_animated(core, 0);
        dispatchChanges();
    }

    QImage image;
    {
        // The inner block ends the view's life before tooltips and animation come back, so this
        // view never sees them restored.
        QGLFormat format;
        format.setProfile(QGLFormat::CompatibilityProfile);
        format.setDoubleBuffer(true);
        format.setStencil(true);
        format.setSampleBuffers(true);
        GraphicView view(this, format);
        int32_t width = 0;
        int32_t height = 0;
        if (doc_get_page_size_pixels(core, &width, &height) != 1)
            width = height = 0;
        const QPixmap pixmap = view.renderPagePixmap(width, height);
        if (!pixmap.isNull()) {
            // The scale is a percentage, and zero or less counts as 100: a page 801 pixels wide at
            // scale 25 gives 801 * 25 / 100 = 200, rounded down. The height follows in proportion,
            // and the width is kept to at least one pixel.
            const int target = width * (scale > 0 ? scale : 100) / 100;
            image = pixmap.toImage().scaledToWidth(qMax(1, target),
                method == QLatin1String("smooth") ? Qt::SmoothTransformation : Qt::FastTransformation);
            if (shadowOffset > 0)
                image = addDropShadow(image, shadowOffset);
        }
    }

    doc_set_displaytooltip_mode(core, tooltips);
    if (animated) {
        doc_set_animated(core, 1);
        dispatchChanges();
    }
    m_soundsEnabled = sounds;
    return image;
}

// Asks for a file until a copy is written or the user gives up, by cancelling the dialog or by not
// answering Yes after a failed write. Only a written copy returns true.
bool Document::publishFile(const QString& keyId)
{
    const QString filter = translatedWith("vkd_file_filter", QStringLiteral("*.vkd"));
    QString suggested;
    if (isUntitled()) {
        QString folder = QSettings().value(QStringLiteral("publishDir")).toString();
        if (folder.isEmpty())
            folder = QDir::currentPath();
        suggested = withSlash(folder) + fileName() + QStringLiteral(".vkd");
    } else {
        const QFileInfo info(fileName());
        // Only the last suffix is dropped, so "plan.v2.vkd" suggests "plan.v2.vkd" again, in the
        // source's own folder.
        suggested = withSlash(info.absolutePath()) + info.completeBaseName() + QStringLiteral(".vkd");
    }
    for (;;) {
        Q_EMIT fileDialogOpened(true);
        QString chosen = prompter().saveFile(m_parentWindow, WindowShell::text("file_publish_title"), suggested,
            filter);
        Q_EMIT fileDialogOpened(false);
        if (chosen.isEmpty())
            return false;
        if (!chosen.endsWith(QLatin1String(".vkd"), Qt::CaseInsensitive))
            chosen += QStringLiteral(".vkd");
        // After a failed write the next dialog opens on the name just tried.
        suggested = chosen;
        const bool readOnly = m_readOnly;
        m_readOnly = false; // a published copy is written whatever the source's state
        const bool written = writeFile(chosen, &keyId);
        // The flag is put back before the result is looked at, so both the retry and the return
        // leave the document as it was.
        m_readOnly = readOnly;
        if (written) {
            WindowShell* shell = WindowShell::instance();
            if (shell && shell->settings().publishSnapshot) {
                const AppSettings& settings = shell->settings();
                const QImage snapshot = pageSnapshot(settings.snapshotScale, settings.snapshotMethod,
                    settings.snapshotShadowOffset);
                // The four characters cut are the ".vkd" ensured above: "plan.vkd" gets
                // "plan.snapshot.png" beside it. A snapshot that is null or cannot be saved does
                // not make the publishing fail.
                if (!snapshot.isNull())
                    snapshot.save(chosen.left(chosen.size() - 4) + QStringLiteral(".snapshot.png"), "PNG");
            }
            QSettings().setValue(QStringLiteral("publishDir"), QFileInfo(chosen).absolutePath());
            return true;
        }
        if (askSaveFailed(false) != QMessageBox::Yes)
            return false;
    }
}

bool Document::exportScormFile()
{
    QString folder = QSettings().value(QStringLiteral("exportScormDir")).toString();
    if (folder.isEmpty())
        folder = QDir::currentPath();
    const QString base = isUntitled() ? QString() : QFileInfo(fileName()).completeBaseName();
    const QString suggested = withSlash(folder) + base + QStringLiteral(".zip");
    Q_EMIT fileDialogOpened(true);
    const QString chosen = prompter().saveFile(m_parentWindow, WindowShell::text("file_scorm_export_title"),
        suggested, translatedWith("scorm_file_filter", QStringLiteral("*.zip")));
    Q_EMIT fileDialogOpened(false);
    if (chosen.isEmpty())
        return false;
    // The folder is remembered as soon as it is chosen, even if the packaging then fails;
    // publishFile remembers its own only after a successful write.
    QSettings().setValue(QStringLiteral("exportScormDir"), QFileInfo(chosen).absolutePath());
    setPointerTool();
    // Lets pending events run for up to 200 ms before the packer starts; clicks and keys are held
    // back, so the user cannot change the document in between.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 200);
    WindowShell::setWaitCursor();
    ScormPacker packer(this, m_parentWindow);
    const bool ok = packer.savePackage(chosen);
    WindowShell::restoreCursor();
    if (!ok)
        showErrorDetails("scorm_export_error", nullptr);
    return ok;
}

QString Document::collectTexts(QVector<int>* ids, int* report, int* changed)
{
    // Rendering brings every text's layout up to date before it is read.
    pageSnapshot(25, QStringLiteral("fast"), 0);
    int32_t* idList = nullptr;
    int32_t count = 0;
    int32_t reportValue = 0;
    int32_t changedValue = 0;
    // The text and the id list are both released with mem_free below, once their contents are
    // copied into Qt types. The three output pointers of this method may each be null.
    char* text = doc_export_texts(record(), &idList, &count, &reportValue, &changedValue);
    if (ids) {
        ids->clear();
        for (int32_t i = 0; idList && i < count; ++i)
            ids->append(idList[i]);
    }
    if (report)
        *report = reportValue;
    if (changed)
        *changed = changedValue;
    const QString result = text ? QString::fromUtf8(text) : QString();
    mem_free(text);
    mem_free(idList);
    return result;
}

bool Document::packageBytes(QByteArray* out)
{
    // The creator record comes first, then the spare one, and the current record only when neither
    // exists.
    DocRecord* core = creatorRecord() ? creatorRecord() : (spareRecord() ? spareRecord() : record());
    WindowShell* shell = WindowShell::instance();
    const QString key = shell ? shell->targetProduct() : QString();
    return serialize(core, out, true, true, false, true, false, true, false, &key);
}

QString Document::importTexts(const QByteArray& text, const QVector<int>& ids)
{
    int32_t changed = 0;
    // An empty id list crosses as null with a count of 0. The changes are dispatched whatever the
    // report says.
    char* report = doc_import_texts(record(), text.constData(), ids.isEmpty() ? nullptr : ids.constData(),
        int32_t(ids.size()), &changed);
    const QString result = report ? QString::fromUtf8(report) : QString();
    mem_free(report);
    dispatchChanges();
    return result;
}

bool Document::mergeFigureText(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The length is in UTF-8 bytes, not characters: "é" counts as 2.
    const bool merged = doc_merge_figure_text(record(), bytes.constData(), int32_t(bytes.size())) == 1;
    dispatchChanges();
    return merged;
}

bool Document::currentLayerIsEmpty() const
{
    return doc_current_layer_is_empty(record());
}
