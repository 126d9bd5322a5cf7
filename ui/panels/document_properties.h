// The document's descriptive properties (title, description, rubric, type,
// keywords) and its score: the object that gives it, picked with the
// score tool, and the maximum. Also shown before a SCORM export, which runs
// on `accepted`. Owned by its window: a score pick hides it, which ends the
// modal run, and it comes back modal when the pick is over.
#pragma once

#include <QDialog>

#include <functional>

#include "ui/window/document.h"

class LineEditWithPlaceholderText;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class DocumentProperties : public QDialog {
    Q_OBJECT
public:
    // doc is not owned.
    DocumentProperties(Document* doc, QWidget* parent);

public Q_SLOTS:
    void on_scoreButton_clicked();
    void onToolsChanged();
    // A title never holds a line break, also when one is pasted.
    void filterTitle(const QString& text);
    // Stays open with the focus on the maximum when a score source exists
    // and the maximum is empty; nothing is stored then.
    void accept() override;

private:
    void buildForm();
    void updateScoreValue();

    Document* m_doc;
    DocumentPropertiesData m_data;
    QLineEdit* m_title = nullptr;
    QPlainTextEdit* m_description = nullptr;
    LineEditWithPlaceholderText* m_rubric = nullptr;
    LineEditWithPlaceholderText* m_type = nullptr;
    LineEditWithPlaceholderText* m_keywords = nullptr;
    QPushButton* m_scoreButton = nullptr;
    QLabel* m_scoreValue = nullptr;
    QLineEdit* m_scoreMax = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// The properties command (and the step before a SCORM export): runs a new
// dialog modally with the window as parent. onAccepted, when set, runs each
// time the dialog is accepted, also after a score pick has ended the first
// modal run. The dialog is released once it is finished, never while a
// score pick hides it.
void documentPropertiesRun(Document* doc, QWidget* window, std::function<void()> onAccepted = {});
