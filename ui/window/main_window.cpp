#include "main_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>

#include "app/application.h"
#include "ui/window/document.h"

MainWindow::MainWindow(int windowOptions, QWidget* parent)
    : QMainWindow(parent)
    , m_windowOptions(windowOptions)
{
    m_document = new Document(windowOptions, this);
    setAttribute(Qt::WA_DeleteOnClose);
    setCentralWidget(new QLabel(this));
    resize(640, 480);
    connect(m_document, &Document::documentNameChanged, this, [this] { showFileName(m_document->fileName()); });
    showFileName(m_document->fileName());
}

MainWindow::~MainWindow() = default;

Document* MainWindow::document() const
{
    return m_document;
}

int MainWindow::windowOptions() const
{
    return m_windowOptions;
}

void MainWindow::applyFullScreenSetting()
{
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (!m_document->confirmClose()) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT closed();
}

void MainWindow::showFileName(const QString& name)
{
    const QString shown = QFileInfo(name).fileName();
    setWindowTitle(shown.isEmpty() ? Application::name() : shown + QStringLiteral(" - ") + Application::name());
    static_cast<QLabel*>(centralWidget())->setText(shown);
}
