/*
 * Builds a modal list of languages and stores the user's pick as a setting. The OK button and a
 * double click both end in onLanguageChoosed, which writes the setting before it accepts, so the
 * caller can read it as soon as the dialog returns. Dismissing the dialog goes through reject,
 * which asks the application to close everything.
 */
#include "app/language_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QSettings>
#include <QVBoxLayout>

#include "app/application.h"
#include "app/languages.h"

LanguageDialog::LanguageDialog(Application* app, QWidget* parent)
    : QDialog(parent)
    , m_app(app)
    , m_list(new QListWidget(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok, this))
{
    setObjectName(QStringLiteral("LanguageDialogClass"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(11, 11, 11, 11);
    auto* label = new QLabel(QCoreApplication::translate("LanguageDialogClass",
        "The language of your system is currently not supported by Vezna.\nPlease choose one of the languages below:"), this);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(m_buttons);
    setWindowTitle(QCoreApplication::translate("LanguageDialogClass", "System Language Choice"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/bitmaps/application.png")));
    resize(280, 220);
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    for (const LanguageEntry& entry : app->languages(false)) {
        // The dialog asks for a replacement for the system language, so that entry is no choice
        // here.
        if (entry.code == QLatin1String("system"))
            continue;
        // Passing the list as parent both adds the item and gives the list its ownership.
        auto* item = new QListWidgetItem(entry.name, m_list);
        // The code travels in the tooltip role: hovering shows it, and onLanguageChoosed reads it
        // back from there.
        item->setData(Qt::ToolTipRole, entry.code);
    }
    // Nothing is selected yet, so OK stays disabled until onLanguageSelected runs.
    m_buttons->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &LanguageDialog::onOkButtonClicked);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &LanguageDialog::onLanguageSelected);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &LanguageDialog::onLanguageChoosed);
}

QListWidget* LanguageDialog::list() const
{
    return m_list;
}

QDialogButtonBox* LanguageDialog::buttons() const
{
    return m_buttons;
}

void LanguageDialog::accept()
{
    QDialog::accept();
}

void LanguageDialog::reject()
{
    QDialog::reject();
    m_app->closeAllAndQuit();
}

void LanguageDialog::onOkButtonClicked()
{
    // The selection signal also fires when a selection is cleared, and the button stays enabled
    // then, so an empty selection must be handled here.
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (!chosen.isEmpty())
        onLanguageChoosed(chosen.first());
}

void LanguageDialog::onLanguageSelected()
{
    m_buttons->setEnabled(true);
}

void LanguageDialog::onLanguageChoosed(QListWidgetItem* item)
{
    if (!item)
        return;
    QSettings().setValue(QStringLiteral("language"), item->data(Qt::ToolTipRole).toString());
    accept();
}
