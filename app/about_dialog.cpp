/*
 * Turns the installation's facts into a short HTML text and shows it beside the application
 * picture in a modal dialog. aboutHtml chooses between two layouts: an installation with its own
 * product gets that name and version plus a powered-by line, and any other gets the toolkit's name
 * and version with an optional second paragraph for edition and web site.
 */
#include "app/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "ui/window/window_shell.h"

namespace {

// A value never wraps inside itself.
QString unbroken(QString value)
{
    return value.replace(QLatin1Char(' '), QLatin1String("&nbsp;"));
}

} // namespace

QString aboutHtml(const AboutFacts& facts)
{
    const bool ownProduct = !facts.productName.isEmpty();
    const QString name = unbroken(ownProduct ? facts.productName : facts.toolkitName);
    const QString version = unbroken(ownProduct ? facts.productVersion : facts.toolkitVersion);

    QString first = QStringLiteral("<font size=\"+2\"><strong>") + name + QStringLiteral("</strong></font>");
    if (!version.isEmpty())
        first += QStringLiteral("<br/>") + QStringLiteral("version %1").arg(version);
    if (ownProduct) {
        // The two-argument arg fills %1 and %2 in one pass, so a percent sign and digit inside the
        // first text are not taken for a place to fill.
        first += QStringLiteral("<br/>%1 %2")
                     .arg(WindowShell::text("powered_by").arg(unbroken(facts.toolkitName)),
                         unbroken(facts.toolkitVersion));
    }
    QString html = QStringLiteral("<p>") + first + QStringLiteral("</p>");

    if (!ownProduct) {
        QString second;
        // The edition line needs exactly one accepted key that differs from the base edition: keys
        // {a} with base b give the line, {a, b} or {b} give none.
        if (facts.documentKeys.size() == 1 && facts.documentKeys.first() != facts.baseEdition) {
            QString edition = WindowShell::text("about_version_edition");
            // Without a %1 the arg call below would have nowhere to put the edition name and would
            // drop it.
            if (!edition.contains(QLatin1String("%1")))
                edition += QLatin1String(" %1");
            second = QStringLiteral("<strong>") + edition.arg(unbroken(facts.editionName)) + QStringLiteral("</strong>");
        }
        const QString site = WindowShell::text("connect_to_web_site");
        // A text that comes back equal to its own key is taken as having no entry.
        if (!site.isEmpty() && site != QLatin1String("connect_to_web_site")) {
            if (!second.isEmpty())
                second += QStringLiteral("<br/><br/>");
            second += site;
        }
        if (!second.isEmpty())
            html += QStringLiteral("<p>") + second + QStringLiteral("</p>");
    }
    return QStringLiteral("<table><tr><td align=\"center\" valign=\"top\">") + html
        + QStringLiteral("</td></tr></table>");
}

AboutDialog::AboutDialog(const QString& title, const AboutFacts& facts, QWidget* parent)
    : QDialog(parent)
    , m_browser(new QTextBrowser(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto* row = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* picture = new QLabel(this);
    picture->setFixedSize(128, 128);
    picture->setPixmap(QPixmap(QStringLiteral(":/resources/bitmaps/application.png"))
                           .scaledToWidth(128, Qt::SmoothTransformation));
    left->addWidget(picture);
    left->addStretch();
    row->addLayout(left);
    m_browser->setFrameShape(QFrame::NoFrame);
    m_browser->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette palette = m_browser->palette();
    // The base colour is made transparent in all three groups; one left out would paint the
    // browser's own background whenever the dialog enters that state.
    for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive, QPalette::Disabled })
        palette.setColor(group, QPalette::Base, QColor(0, 0, 0, 0));
    m_browser->setPalette(palette);
    m_browser->setHtml(aboutHtml(facts));
    row->addWidget(m_browser);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    setMinimumSize(480, 260);
    resize(480, 260);
    setModal(true);
    // Closing deletes the dialog, so it has to be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(title);
}

QTextBrowser* AboutDialog::browser() const
{
    return m_browser;
}
