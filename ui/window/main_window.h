// The window of one document until the main-window work lands: it owns its
// document, shows its name and tells the application when it closes.
#pragma once

#include <QMainWindow>

class Document;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // A window with a new untitled document of the application's profile;
    // it deletes itself once closed.
    MainWindow(int windowOptions, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The window's document (never null).
    Document* document() const;
    // The option bits the window was made with.
    int windowOptions() const;
    // Applies the saved full-screen choice; nothing yet.
    void applyFullScreenSetting();

Q_SIGNALS:
    // The window accepted to close and is about to go.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showFileName(const QString& name);

    Document* m_document = nullptr;
    int m_windowOptions = 0;
};
