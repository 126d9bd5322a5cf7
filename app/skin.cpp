// Skins, images, cursors, fonts and the instrument models.
#include "app/application.h"

#include <QDomDocument>

void Application::readSkin() {}
void Application::loadResources() {}
void Application::loadIcons(const QString&) {}
void Application::loadFonts(const QString&) {}
void Application::loadCursors() {}
void Application::loadModels() {}

QList<QFileInfo> Application::skinFiles(const QString&, const QString&) const
{
    return {};
}

QMap<QString, QImage> Application::skinImages(const QString&, const QSize&, const QString&) const
{
    return {};
}

QImage Application::image(const QString&, const QSize&, const QString&) const
{
    return {};
}

QIcon Application::icon(const QString&, const QSize&, const QString&) const
{
    return {};
}

QDomDocument Application::xmlDocument(const QString&, const QString&) const
{
    return {};
}

QCursor Application::cursor(int, bool) const
{
    return QCursor(Qt::ArrowCursor);
}

QCursor Application::crystalBallCursor() const { return QCursor(Qt::ArrowCursor); }
QCursor Application::crystalBallHorizontalCursor() const { return QCursor(Qt::ArrowCursor); }
QCursor Application::crystalBallVerticalCursor() const { return QCursor(Qt::ArrowCursor); }
QCursor Application::eraserCursor() const { return QCursor(Qt::ArrowCursor); }
QCursor Application::showHideCursor() const { return QCursor(Qt::ArrowCursor); }
QCursor Application::brushCursor() const { return QCursor(Qt::ArrowCursor); }
QCursor Application::pipetteCursor() const { return QCursor(Qt::ArrowCursor); }
QStringList Application::fontFamilies() const { return m_fontFamilies; }
QString Application::fontSizes() const { return m_fontSizes; }
