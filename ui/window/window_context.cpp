// The window's layout kept per document profile. No layout is recorded
// yet: the string stays empty, so every profile starts from its default
// zoom mode, until window contexts get their own work.
#include "ui/window/main_window.h"

QString MainWindow::windowContext() const
{
    return QString();
}

void MainWindow::applyWindowContext(const QString&, bool, bool)
{
}
