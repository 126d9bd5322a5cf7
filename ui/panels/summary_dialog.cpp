#include "ui/panels/summary_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "ui/panels/classification_editor.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

SummaryDialog::SummaryDialog(Document* summary, QWidget* parent)
    : QDialog(parent)
    , m_summary(summary)
{
    setObjectName(QStringLiteral("SummaryDialogClass"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(WindowShell::text("summary_dialog"));
    setFixedSize(331, 164);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);

    auto* vertical = new QVBoxLayout(this);
    vertical->setSpacing(6);
    vertical->setContentsMargins(9, 9, 9, 9);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->setSpacing(6);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QGroupBox(WindowShell::text("summary_dialog_group_layout"));
    frameLayout->addWidget(group);
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(6);
    m_rows = new QComboBox;
    m_rows->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_rows->setMaxVisibleItems(10);
    m_rows->setMaxCount(999);
    m_rows->setMinimumContentsLength(1);
    m_columns = new QComboBox;
    m_columns->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_columns->setMaxCount(999);
    m_columns->setMinimumContentsLength(1);
    grid->addWidget(new QLabel(WindowShell::text("summary_dialog_matrix_row")), 0, 0);
    grid->addWidget(m_rows, 0, 1);
    grid->addItem(new QSpacerItem(100, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2);
    grid->addWidget(new QLabel(WindowShell::text("summary_dialog_matrix_col")), 1, 0);
    grid->addWidget(m_columns, 1, 1);
    m_browse = new QCheckBox(WindowShell::text("summary_dialog_browse_button"));
    m_browse->setFocusPolicy(Qt::ClickFocus);
    m_title = new QCheckBox(WindowShell::text("summary_dialog_title_button"));
    grid->addWidget(m_browse, 3, 0, 1, 3);
    grid->addWidget(m_title, 4, 0);
    vertical->addWidget(frame);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_cancel = new QPushButton(WindowShell::text("cancel_btn"));
    m_ok = new QPushButton(WindowShell::text("ok_btn"));
    m_rubrics = new QPushButton(WindowShell::text("summary_dialog_rubrics") + QStringLiteral(" >"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_rubrics);
    vertical->addLayout(buttons);

    for (QComboBox* box : { m_rows, m_columns }) {
        box->clear();
        for (int i = 1; i <= 10; ++i)
            box->addItem(QString::number(i));
    }
    const SummarySettings settings = readSummarySettings(true);
    m_rows->setCurrentIndex(settings.rows - 1);
    m_columns->setCurrentIndex(settings.columns - 1);
    m_browse->setChecked(settings.browse);
    m_title->setChecked(settings.title);
    m_ok->setFocus();
    connect(m_ok, &QPushButton::clicked, this, &SummaryDialog::onOkButtonClicked);
    connect(m_cancel, &QPushButton::clicked, this, &SummaryDialog::onCancelButtonClicked);
    connect(m_rubrics, &QPushButton::clicked, this, &SummaryDialog::onRubricsButtonClicked);
}

void SummaryDialog::remember()
{
    QSettings store;
    store.setValue(QStringLiteral("summary/nRows"), m_rows->currentIndex() + 1);
    store.setValue(QStringLiteral("summary/nCols"), m_columns->currentIndex() + 1);
    store.setValue(QStringLiteral("summary/browseBtn"), m_browse->isChecked());
    store.setValue(QStringLiteral("summary/titleBtn"), m_title->isChecked());
}

void SummaryDialog::onOkButtonClicked()
{
    remember();
    const int rows = m_rows->currentIndex() + 1;
    const int columns = m_columns->currentIndex() + 1;
    const bool browse = m_browse->isChecked();
    const bool title = m_title->isChecked();
    Document* summary = m_summary;
    hide();
    if (summary)
        summary->buildSummary(rows, columns, browse, title);
    accept();
}

void SummaryDialog::onCancelButtonClicked()
{
    reject();
}

void SummaryDialog::onRubricsButtonClicked()
{
    remember();
    hide();
    if (m_summary) {
        WindowShell::setWaitCursor();
        auto* next = new RubricDialog(m_summary, parentWidget());
        WindowShell::restoreCursor();
        next->show();
    }
    accept();
}
