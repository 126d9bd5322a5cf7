// A document as the shell sees it until the document window lands: the
// core record, its file name, whether it is untitled and its undo state.
#pragma once

#include <QObject>
#include <QString>

struct DocRecord;

class Document : public QObject {
    Q_OBJECT
public:
    // A new untitled document of the kernel profile.
    explicit Document(int profile, QObject* parent = nullptr);
    ~Document() override;

    // Takes the file as this document's: true when it is an existing file,
    // which then names the document, clears its history and joins the
    // recent files; false leaves the document as it was. The flags are
    // accepted for the callers' sake.
    bool loadFile(const QString& path, int flags);
    // True when the document may close: at once when unchanged, else as
    // the user answers.
    bool confirmClose();
    // Offers to read the file again; nothing yet.
    void revertFile(int flags);

    // The file's path, the new name of an untitled document, or empty.
    QString fileName() const;
    // Names the document without loading anything; it stays untitled.
    void setFileName(const QString& name);
    // True until a file was loaded.
    bool isUntitled() const;
    // True when a change can be undone (or redone); false after a load.
    bool canUndo() const;
    bool canRedo() const;
    // Records a change, which the user can undo.
    void markChanged();
    // The core record (owned; null only when memory ran out).
    DocRecord* record() const;

signals:
    void fileNameChanged(const QString& name);

private:
    DocRecord* m_record = nullptr;
    QString m_fileName;
    bool m_untitled = true;
    bool m_canUndo = false;
    bool m_canRedo = false;
};
