// The questions the shell puts to the user. Tests replace the answers; the
// program asks through the toolkit's dialogs.
#pragma once

#include <functional>

#include <QString>

class QWidget;

struct Prompter {
    // The chosen file, or empty when the dialog was cancelled.
    std::function<QString(QWidget* parent, const QString& title, const QString& folder, const QString& filters)>
        openFile;
    // True when the user agrees to close a changed document.
    std::function<bool(QWidget* parent, const QString& text)> confirmClose;
    // Shows an error with one OK button.
    std::function<void(QWidget* parent, const QString& text)> critical;
};

// The process-wide prompter; its answers start as the toolkit's dialogs.
Prompter& prompter();
// Puts the toolkit's dialogs back.
void resetPrompter();
