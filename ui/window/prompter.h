// The questions the shell puts to the user. Tests replace the answers; the
// program asks through the toolkit's dialogs.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QWidget;

struct Prompter {
    // The chosen file, or empty when the dialog was cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filters)>
        openFile;
    // The name chosen in the save dialog (no overwrite question of its own,
    // symbolic links left as they are), or empty when it was cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& path, const QString& filters)>
        saveFile;
    // The button pressed (a QMessageBox::StandardButton) in a message box of
    // the icon's kind (a QMessageBox::Icon) offering buttons, with
    // defaultButton preselected (NoButton leaves the choice to the toolkit).
    std::function<int(QWidget* parent, int icon, const QString& text, int buttons, int defaultButton)> ask;
    // Shows an error with one OK button.
    std::function<void(QWidget* parent, const QString& text)> critical;
    // Shows a warning with one OK button.
    std::function<void(QWidget* parent, const QString& text)> warning;
    // Shows a notice with one OK button.
    std::function<void(QWidget* parent, const QString& text)> information;
    // The folder chosen, or empty when the chooser was cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder)> chooseFolder;
    // The files chosen in the open dialog (several allowed), selectedFilter
    // shown first; empty when the dialog was cancelled.
    std::function<QStringList(QWidget* parent, const QString& title, const QString& folder, const QString& filters,
        const QString& selectedFilter)>
        openFiles;
};

// The process-wide prompter; its answers start as the toolkit's dialogs.
Prompter& prompter();
// Puts the toolkit's dialogs back.
void resetPrompter();
