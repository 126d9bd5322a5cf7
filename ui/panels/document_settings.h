// The settings a document stores for itself and that shape how it plays:
// level, page size, rendering, tooltips, undo, autosave, pages browser, page
// turning and the regional options. Read once when built; OK writes back
// only what the user changed, so an unchanged document stays unmodified.
#pragma once

#include <QDialog>

class Document;
class QCheckBox;
class QDialogButtonBox;
class QLineEdit;
class QRadioButton;

class DocumentSettings : public QDialog {
    Q_OBJECT
public:
    // doc is not owned; the dialog deletes itself when closed.
    DocumentSettings(Document* doc, QWidget* parent);

public Q_SLOTS:
    // Stays open with the offending size field selected when a size is not
    // acceptable; nothing is written then, not even the valid settings.
    void accept() override;

private:
    void buildForm();
    void readSettings();
    bool sizeFieldAcceptable(QLineEdit* edit);
    void writeSizeIfChanged();
    void writeFlagsIfChanged();

    Document* m_doc;
    double m_width = -1.0;
    double m_height = -1.0;
    int m_level = -1;
    bool m_bevel = false;
    bool m_tooltips = false;
    bool m_undoRedo = false;
    bool m_autosave = false;
    bool m_pagesBrowser = false;
    bool m_turnpage = false;
    bool m_rtl = false;
    bool m_arrows = false;

    QRadioButton* m_level1 = nullptr;
    QRadioButton* m_level2 = nullptr;
    QLineEdit* m_widthEdit = nullptr;
    QLineEdit* m_heightEdit = nullptr;
    QCheckBox* m_bevelBox = nullptr;
    QCheckBox* m_tooltipsBox = nullptr;
    QCheckBox* m_undoRedoBox = nullptr;
    QCheckBox* m_autosaveBox = nullptr;
    QCheckBox* m_pagesBrowserBox = nullptr;
    QCheckBox* m_turnpageBox = nullptr;
    QCheckBox* m_rtlBox = nullptr;
    QCheckBox* m_arrowsBox = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

// The settings command: runs a new dialog modally with the window as
// parent; the dialog's result.
int documentSettingsRun(Document* doc, QWidget* window);

// The text of a string-file key; empty (never the key) when the file lacks
// it, so that a missing translation leaves a blank label rather than code.
QString dialogText(const char* key);
