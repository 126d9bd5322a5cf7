// launcher: starts vkd once per installation, after offering an update the
// update service announces.
#include <QApplication>
#include <QFileInfo>

#include "target.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QFileInfo(QApplication::applicationFilePath()).baseName());
    return runLauncher(QApplication::arguments(), QStringLiteral(":/resources/settings/settings.ini"));
}
