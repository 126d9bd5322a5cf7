// A file parameter: the quoted path in a text field, and a browse button.
// A path is kept relative to the document's folder; with copy-to-local set,
// a file chosen outside that folder may be copied into its "data" folder,
// so that the document and its sounds travel together.
#pragma once

#include "ui/panels/string_editor.h"

class QDir;
class QToolButton;

class FileNameEditor : public StringEditor {
    Q_OBJECT
public:
    FileNameEditor(Document* document, const QString& filter, bool copyToLocal, QWidget* parent);

public Q_SLOTS:
    // Asks for a file and shows its path; nothing changes and nothing is
    // emitted when the author cancels anywhere or a copy fails.
    void onButtonClicked();

protected:
    // Copies chosen into the folder "data" of folder after asking; the path
    // to show (relative to folder), or null to stop.
    QString copyIntoData(const QString& chosen, const QString& result, const QDir& folder);

    Document* m_document = nullptr;
    QString m_filter;
    bool m_copyToLocal = false;
    QToolButton* m_browse = nullptr;
};
