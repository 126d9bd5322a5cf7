// Asks for a language when the system's has no string file. Closing it any
// other way than by a choice ends the program.
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class Application;

class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    LanguageDialog(Application* app, QWidget* parent = nullptr);

    QListWidget* list() const;
    QDialogButtonBox* buttons() const;

public Q_SLOTS:
    void accept() override;
    // Closes the dialog and asks the program to end.
    void reject() override;
    void onOkButtonClicked();
    void onLanguageSelected();
    // Stores the item's language as the per-user "language" and accepts.
    void onLanguageChoosed(QListWidgetItem* item);

private:
    Application* m_app;
    QListWidget* m_list;
    QDialogButtonBox* m_buttons;
};
