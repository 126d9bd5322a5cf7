/*
 * Offers the targets of a goto_page command as one list whose row order carries the meaning: three
 * leading keywords, one row per page, then two closing keywords. setCommand turns the first
 * parameter into a row and command turns the row back into a parameter, so both count rows the
 * same way as the constructor adds them. A choice by the user goes out as dataModified.
 */
#include "ui/panels/goto_page_editor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSpacerItem>

#include "document/vkd_doc.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

// The keywords of the rows before the page numbers, in row order.
const char* const kLeadingWords[] = { "previous", "next", "first" };
const char* const kLeadingKeys[] = { "page_previous", "page_next", "page_first" };
// Must match the length of both arrays above, which run in parallel: one gives the parameter, the
// other the text shown.
const int kLeadingRows = 3;

} // namespace

GotoPageEditor::GotoPageEditor(Document* document, QWidget* parent)
    : ActionItemEditor(parent)
    , m_pages(new QComboBox(this))
{
    m_pages->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (const char* key : kLeadingKeys)
        m_pages->addItem(WindowShell::text(key));
    const int pages = doc_page_count(document->record());
    for (int page = 1; page <= pages; ++page)
        m_pages->addItem(QString::number(page));
    m_pages->addItem(WindowShell::text("page_last"));
    m_pages->addItem(WindowShell::text("page_latest_displayed"));
    m_layout->addWidget(m_pages);
    m_layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // textActivated fires on a user's choice, not on setCurrentIndex, so setCommand can select a
    // row without reporting an edit.
    connect(m_pages, &QComboBox::textActivated, this, &ActionItemEditor::dataModified);
}

void GotoPageEditor::setCommand(ActionCommand command)
{
    if (command.parameters.isEmpty())
        return;
    const QString target = command.parameters.first();
    const int rows = m_pages->count();
    for (int row = 0; row < kLeadingRows; ++row)
        if (target == QLatin1String(kLeadingWords[row])) {
            m_pages->setCurrentIndex(row);
            return;
        }
    if (target == QLatin1String("last")) {
        m_pages->setCurrentIndex(rows - 2);
        return;
    }
    if (target == QLatin1String("latest_displayed")) {
        m_pages->setCurrentIndex(rows - 1);
        return;
    }
    bool number = false;
    const int page = target.toInt(&number, 10);
    const int pages = rows - kLeadingRows - 2;
    // Page 1 sits on row 3. With 5 pages there are 10 rows: page 4 gives row 6, while page 6 fails
    // the range test and clears the selection instead of landing on "last".
    m_pages->setCurrentIndex(number && page >= 1 && page <= pages ? page + kLeadingRows - 1 : -1);
}

ActionCommand GotoPageEditor::command()
{
    const int row = m_pages->currentIndex();
    const int rows = m_pages->count();
    QString target;
    if (row >= 0 && row < kLeadingRows)
        target = QString::fromLatin1(kLeadingWords[row]);
    else if (row == rows - 2)
        target = QStringLiteral("last");
    else if (row == rows - 1)
        target = QStringLiteral("latest_displayed");
    else
        target = m_pages->currentText();
    ActionCommand edited;
    edited.name = QStringLiteral("goto_page");
    edited.parameters = QStringList { target };
    return edited;
}
