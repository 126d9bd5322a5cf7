/*
 * Binds each question of the shell to a modal Qt dialog and holds the set in one process-wide
 * object. Callers reach it through prompter() and call its members, which can be replaced one at a
 * time; resetPrompter() overwrites them all with a freshly built set.
 */
#include "ui/window/prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "ui/window/window_shell.h"

namespace {

Prompter dialogPrompter()
{
    Prompter answers;
    answers.openFile = [](QWidget* parent, const QString& title, const QString& folder, const QString& filters) {
        return QFileDialog::getOpenFileName(parent, title, folder, filters);
    };
    answers.saveFile = [](QWidget* parent, const QString& title, const QString& path, const QString& filters) {
        return QFileDialog::getSaveFileName(parent, title, path, filters, nullptr,
            QFileDialog::DontConfirmOverwrite | QFileDialog::DontResolveSymlinks);
    };
    answers.ask = [](QWidget* parent, int icon, const QString& text, int buttons, int defaultButton) {
        QMessageBox box(QMessageBox::Icon(icon), WindowShell::name(), text, QMessageBox::StandardButtons(buttons),
            parent);
        box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
        // exec() blocks until the box closes and returns the pressed standard button's value, so
        // callers can compare it with the flags they passed in buttons.
        return box.exec();
    };
    answers.critical = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
    };
    answers.warning = [](QWidget* parent, const QString& text) {
        QMessageBox::warning(parent, WindowShell::name(), text, QMessageBox::Ok);
    };
    answers.information = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, WindowShell::name(), text, QMessageBox::Ok);
    };
    answers.chooseFolder = [](QWidget* parent, const QString& title, const QString& folder) {
        return QFileDialog::getExistingDirectory(parent, title, folder,
            QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
    };
    answers.openFiles = [](QWidget* parent, const QString& title, const QString& folder, const QString& filters,
                            const QString& selectedFilter) {
        // Qt takes the preselected filter by pointer and writes the user's final choice back into
        // it, so it needs a writable copy; that choice is dropped on return.
        QString selected = selectedFilter;
        return QFileDialog::getOpenFileNames(parent, title, folder, filters, &selected);
    };
    return answers;
}

} // namespace

Prompter& prompter()
{
    static Prompter answers = dialogPrompter();
    return answers;
}

void resetPrompter()
{
    // Assigns into the existing object, so references obtained earlier from prompter() stay valid
    // and see the restored dialogs.
    prompter() = dialogPrompter();
}
