// The about box: the product's name, version and edition beside the
// application picture.
#pragma once

#include <QDialog>
#include <QStringList>

class QTextBrowser;

// What the about text is made of.
struct AboutFacts {
    QString toolkitName;      // the application name set at start-up
    QString toolkitVersion;   // the application version set at start-up
    QString productName;      // the installation's own product, empty for none
    QString productVersion;
    QStringList documentKeys; // the edition ids the installation accepts
    QString baseEdition;      // the id that never gets an edition line
    QString editionName;      // display name of the one accepted edition
};

// The about box's HTML for facts.
QString aboutHtml(const AboutFacts& facts);

class AboutDialog : public QDialog {
    Q_OBJECT
public:
    // title: the window title; facts: the text's values.
    AboutDialog(const QString& title, const AboutFacts& facts, QWidget* parent = nullptr);

    QTextBrowser* browser() const;

private:
    QTextBrowser* m_browser;
};
