/*
 * Builds the archive front to back in a QSaveFile, so the old file stays until commit().
 * savePackage checks the template names, collects the course bytes, then calls writeEntry for each
 * template, the course and the preview. writeEntry writes a local header, the name and the
 * deflated data, and appends a matching central record to a byte array the calls share. That array
 * and the end record go last, when their offsets and counts are known.
 */
#include "ui/window/scorm_packer.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QSaveFile>
#include <QSettings>

#include <zlib.h>

#include "ui/view/graphic_view.h"
#include "ui/window/document.h"
#include "ui/window/main_window.h"
#include "ui/window/window_shell.h"

namespace {

QString g_templateFolder;

QString escaped(QString text)
{
    // The ampersand goes first: replaced last, it would turn the "&lt;" made from "<" into
    // "&amp;lt;".
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
}

void put16(QByteArray* out, quint32 value)
{
    out->append(char(value & 0xff));
    out->append(char((value >> 8) & 0xff));
}

// Low half first, as ZIP stores its numbers: 0x04034b50 comes out as the bytes 50 4b 03 04.
void put32(QByteArray* out, quint32 value)
{
    put16(out, value & 0xffff);
    put16(out, value >> 16);
}

// A name another system unpacks as one file in the package's folder: no
// folder separators of either kind, no control characters, nothing that
// Latin-1 cannot carry, and neither "." nor "..".
bool plainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() > 0xff || c == QLatin1Char('\\') || c == QLatin1Char('/'))
            return false;
    }
    return true;
}

bool writeAll(QIODevice* device, const QByteArray& bytes)
{
    return device->write(bytes) == bytes.size();
}

} // namespace

ScormPacker::ScormPacker(Document* document, QObject* parent)
    : QObject(parent)
    , m_document(document)
{
}

QString ScormPacker::templateFolder()
{
    if (!g_templateFolder.isEmpty())
        return g_templateFolder;
    WindowShell* shell = WindowShell::instance();
    // The name is joined without a separator, so resourcesPath() has to end with one. Without a
    // shell the result is empty, which savePackage refuses.
    return shell ? shell->resourcesPath() + QStringLiteral("scorm") : QString();
}

void ScormPacker::setTemplateFolderForTesting(const QString& folder)
{
    // The folder holds for the whole process; an empty one brings back the resources folder.
    g_templateFolder = folder;
}

QString ScormPacker::fillPlaceholders(QString text) const
{
    const DocumentPropertiesData properties = m_document ? m_document->properties() : DocumentPropertiesData();
    QString language = WindowShell::userSetting(QStringLiteral("language"), QStringLiteral("en_US")).toString();
    // A setting that is stored but empty does not take the default above, so it is caught here.
    if (language.isEmpty())
        language = QStringLiteral("en_US");
    // "en_US" becomes "en-US", and its first two letters give the short form "en".
    language.replace(QLatin1Char('_'), QLatin1Char('-'));
    // The two file names must match the entry names savePackage writes, or the filled templates
    // would name files the package lacks.
    const struct {
        const char* placeholder;
        QString value;
    } table[] = {
        { "%%FILE%%", escaped(QStringLiteral("course.vkd")) },
        { "%%PREVIEW%%", escaped(QStringLiteral("course_preview.png")) },
        { "%%TITLE%%", escaped(properties.title) },
        { "%%DESCRIPTION%%", escaped(properties.description) },
        { "%%KEYWORDS%%", escaped(properties.keywords) },
        { "%%LANGUAGE%%", language },
        { "%%LANGUAGE_SHORT%%", language.left(2) },
        { "%%DOWNLOAD_STRING%%", escaped(WindowShell::text("scorm_download_string")) },
        { "%%EXPORT_STRING%%", escaped(WindowShell::text("scorm_export_string")) },
    };
    for (const auto& row : table)
        text.replace(QLatin1String(row.placeholder), row.value);
    return text;
}

bool ScormPacker::savePackage(const QString& path)
{
    if (!m_document || path.isEmpty())
        return false;
    const QString folder = templateFolder();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;

    // Every entry is checked before the target is touched: a package that
    // would carry a link or a name another system reads as a path is not
    // written at all.
    const QFileInfoList templates = QDir(folder).entryInfoList(QDir::Files | QDir::System,
        QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : templates) {
        if (file.isSymLink() || !plainName(file.fileName()))
            return false;
    }

    // The course is collected before the preview switches tooltips and animation off, so the
    // packed document keeps its own settings.
    QByteArray course;
    if (!m_document->packageBytes(&course))
        return false;

    QSaveFile zip(path);
    if (!zip.open(QIODevice::WriteOnly))
        return false;
    bool success = true;
    QByteArray directory;
    for (const QFileInfo& file : templates) {
        QFile in(file.absoluteFilePath());
        const QByteArray bytes = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
        // The &= still makes the call after an earlier failure; the combined result is judged
        // once, before commit().
        success &= writeEntry(&zip, file.fileName(), bytes, &directory, true);
    }
    success &= writeEntry(&zip, QStringLiteral("course.vkd"), course, &directory, false);

    QPixmap preview;
    auto* window = qobject_cast<MainWindow*>(parent());
    if (window && window->view()) {
        // Both settings are remembered because rendering needs them off for a still page without
        // tooltips, and the open document must come out as it went in.
        const bool tooltips = m_document->areTooltipsShown();
        const bool animated = m_document->isAnimated();
        m_document->setTooltipsShown(false);
        if (animated)
            m_document->setAnimated(false);
        const QSize size = m_document->pageSizePixels();
        preview = window->view()->renderPagePixmap(size.width(), size.height());
        m_document->setTooltipsShown(tooltips);
        if (animated)
            m_document->setAnimated(true);
    }
    QByteArray png;
    if (!preview.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        preview.save(&buffer, "PNG");
    }
    // A null preview still gives an entry, of zero bytes, which keeps the entry count below right.
    success &= writeEntry(&zip, QStringLiteral("course_preview.png"), png, &directory, false);

    // The directory starts where the last entry's data ended, so the position is read before the
    // directory itself is written.
    const quint32 directoryOffset = quint32(zip.pos());
    // The templates plus the course and the preview: five templates give 7.
    const int entries = templates.size() + 2;
    QByteArray end;
    put32(&end, 0x06054b50);
    put16(&end, 0);
    put16(&end, 0);
    put16(&end, entries);
    put16(&end, entries);
    put32(&end, quint32(directory.size()));
    put32(&end, directoryOffset);
    put16(&end, 0);
    success &= writeAll(&zip, directory) && writeAll(&zip, end);
    // The final position lies past each offset recorded, so this one test tells whether they fit
    // ZIP's 32-bit fields.
    if (!success || zip.pos() > 0xffffffffLL) {
        zip.cancelWriting();
        return false;
    }
    return zip.commit();
}

bool ScormPacker::writeEntry(QIODevice* zip, const QString& name, QByteArray data, QByteArray* directory,
                             bool isTemplate)
{
    if (!m_document)
        return false;
    // Templates are UTF-8 text; a file holding a NUL byte is binary and
    // goes in unchanged.
    if (isTemplate && !data.contains('\0'))
        data = fillPlaceholders(QString::fromUtf8(data)).toUtf8();

    const QDateTime now = QDateTime::currentDateTime();
    // DOS time counts seconds in pairs: 13:45:30 is 13 << 11 | 45 << 5 | 15, which is 28079. The
    // date packs the same way, with years counted from 1980.
    const quint32 dosTime = quint32(now.time().hour() << 11 | now.time().minute() << 5 | now.time().second() / 2);
    const quint32 dosDate = quint32((now.date().year() - 1980) << 9 | now.date().month() << 5 | now.date().day());
    // Taken after the placeholders are filled, since checksum and size must describe the bytes a
    // reader unpacks.
    const quint32 crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size())));

    bool ok = false;
    QByteArray compressed;
    z_stream stream{};
    // The negative window size asks zlib for a raw deflate stream; ZIP entries carry no zlib
    // header or trailer.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK) {
        // deflateBound gives the worst case, so a single Z_FINISH call has room for the whole
        // output, and a result other than Z_STREAM_END is a failure.
        compressed.resize(int(deflateBound(&stream, uLong(data.size()))));
        stream.next_in = reinterpret_cast<Bytef*>(data.data());
        stream.avail_in = uInt(data.size());
        stream.next_out = reinterpret_cast<Bytef*>(compressed.data());
        stream.avail_out = uInt(compressed.size());
        const int result = deflate(&stream, Z_FINISH);
        compressed.resize(int(stream.total_out));
        ok = result == Z_STREAM_END;
        // deflateEnd stands first so that it runs, and frees zlib's state, even when ok is already
        // false.
        ok = (deflateEnd(&stream) == Z_OK) && ok;
    } else {
        compressed.clear();
    }

    const QByteArray nameBytes = name.toLatin1();
    QByteArray central;
    put32(&central, 0x02014b50);
    put16(&central, 20);
    put16(&central, 20);
    put16(&central, 0);
    put16(&central, 8);
    put16(&central, dosTime);
    put16(&central, dosDate);
    put32(&central, crc);
    put32(&central, quint32(compressed.size()));
    put32(&central, quint32(data.size()));
    put16(&central, quint32(nameBytes.size()));
    put16(&central, 0);
    put16(&central, 0);
    put16(&central, 0);
    put16(&central, 0);
    put32(&central, 0x20);
    // This is where the local header is about to start. Read after the writes below, the position
    // would point past the entry.
    put32(&central, quint32(zip->pos()));
    directory->append(central);
    directory->append(nameBytes);

    QByteArray local;
    put32(&local, 0x04034b50);
    put16(&local, 20);
    put16(&local, 0);
    put16(&local, 8);
    put16(&local, dosTime);
    put16(&local, dosDate);
    put32(&local, crc);
    put32(&local, quint32(compressed.size()));
    put32(&local, quint32(data.size()));
    put16(&local, quint32(nameBytes.size()));
    put16(&local, 0);
    const bool written = writeAll(zip, local) && writeAll(zip, nameBytes) && writeAll(zip, compressed);
    return ok && written;
}
