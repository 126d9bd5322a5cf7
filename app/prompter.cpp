/*
 * Supplies the default answers from Qt's dialogs and keeps one shared set of them. Callers change
 * an answer through the reference that prompter() returns.
 */
#include "prompter.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace {

Prompter dialogPrompter()
{
    Prompter answers;
    answers.openFile = [](QWidget* parent, const QString& title, const QString& folder, const QString& filters) {
        return QFileDialog::getOpenFileName(parent, title, folder, filters);
    };
    answers.confirmClose = [](QWidget* parent, const QString& text) {
        // Comparing with Yes turns every other outcome into a refusal.
        return QMessageBox::question(parent, QApplication::applicationName(), text,
                   QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    };
    answers.critical = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QApplication::applicationName(), text, QMessageBox::Ok);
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
    // Assigning into the shared object keeps references to it valid while replacing all its
    // answers.
    prompter() = dialogPrompter();
}
