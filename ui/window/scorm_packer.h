// Writes a SCORM package: the template folder's files with their
// placeholders filled, the document as "course.vkd" and a preview of its
// page as "course_preview.png", in a ZIP archive of deflated entries
// written here (zlib gives the compression and the checksum only).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class Document;
class QIODevice;

class ScormPacker : public QObject {
    Q_OBJECT
public:
    // parent, when it is a main window with a view, renders the preview.
    ScormPacker(Document* document, QObject* parent);

    // The template folder: "scorm" in the resources folder unless a test
    // set another.
    static QString templateFolder();
    static void setTemplateFolderForTesting(const QString& folder);

    // The placeholders of a template text replaced (see the table in the
    // source).
    QString fillPlaceholders(QString text) const;

public Q_SLOTS:
    // Writes the whole package to path as one atomic replacement: false
    // (any old file left whole) without a document or template folder, for
    // a template entry that is not a plain file with a plain name, when the
    // document cannot be written, or when any write fails.
    bool savePackage(const QString& path);

private:
    bool writeEntry(QIODevice* zip, const QString& name, QByteArray data, QByteArray* directory, bool isTemplate);

    Document* m_document;
};
