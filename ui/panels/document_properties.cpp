/*
 * Edits a document's title, description, rubric, type, keywords and maximum score in a modal
 * dialog. The constructor builds the widgets, copies the document's properties into m_data and the
 * fields, and reads the score; the edits go back only in accept(). Picking the score object needs
 * the window behind the dialog, so the dialog hides, switches the document to the score tool and
 * waits on toolsChanged until another tool is current, then shows itself again with the typed text
 * intact. Because hiding ends exec(), work to be done after OK must hang on the dialog's signals,
 * not on exec() returning.
 */
#include "ui/panels/document_properties.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "document/vkd_doc.h"
#include "ui/panels/document_settings.h"
#include "ui/panels/line_edit_with_placeholder_text.h"

namespace {

// The score-picking tool's command id.
constexpr int32_t kScoreTool = 26;
// The maximum the core means by -1, never stored as itself.
constexpr int kDefaultScoreMax = 10;

QLabel* propertiesLabel(const char* name, const char* key)
{
    auto* label = new QLabel(dialogText(key));
    label->setObjectName(QLatin1String(name));
    return label;
}

} // namespace

// The member widgets are null until buildForm() has run, so it comes before the validator, the
// connections and the filling of the fields.
DocumentProperties::DocumentProperties(Document* doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("DocumentPropertiesClass"));
    setModal(true);
    setWindowTitle(dialogText("docproperties_dialog"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/bitmaps/application.png")));
    resize(431, 338);
    buildForm();
    m_scoreMax->setValidator(new QIntValidator(0, 9999, m_scoreMax));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &DocumentProperties::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &DocumentProperties::reject);

    // m_data starts as the full set read from the document. accept() overwrites the edited fields
    // and two flags in it, so whatever else it holds goes back as it was read.
    m_data = m_doc->properties();
    m_title->setText(m_data.title);
    connect(m_title, &QLineEdit::textChanged, this, &DocumentProperties::filterTitle);
    m_description->setPlainText(m_data.description);
    m_rubric->setText(m_data.rubric);
    m_rubric->setPlaceholderText(dialogText("docproperties_rubric_examples"));
    m_type->setText(m_data.type);
    m_type->setPlaceholderText(dialogText("docproperties_type_examples"));
    m_keywords->setText(m_data.keywords);
    m_keywords->setPlaceholderText(dialogText("docproperties_keywords_examples"));
    m_rubric->setMaxLength(24);
    m_type->setMaxLength(12);
    updateScoreValue();
    const int32_t max = doc_get_score(m_doc->record());
    // A stored -1 is shown as 10 and another maximum as it is, so 20 shows as 20. accept() turns
    // 10 back into -1.
    m_scoreMax->setText(QString::number(max == -1 ? kDefaultScoreMax : max));
    // The translator profile locks the score but leaves the texts editable. accept() still writes
    // the maximum; an untouched default shows as 10 and returns as -1.
    if (doc_get_profile(m_doc->record()) == DOC_PROFILE_TRANSLATOR) {
        m_scoreButton->setEnabled(false);
        m_scoreValue->setEnabled(false);
        m_scoreMax->setEnabled(false);
    }
}

void DocumentProperties::buildForm()
{
    auto* vertical = new QVBoxLayout(this);
    auto* description = new QGroupBox(dialogText("docproperties_description_group"));
    description->setObjectName(QStringLiteral("descriptionGroupBox"));
    auto* grid = new QGridLayout(description);
    m_title = new QLineEdit;
    m_title->setObjectName(QStringLiteral("titleEdit"));
    m_description = new QPlainTextEdit;
    m_description->setObjectName(QStringLiteral("descriptionEdit"));
    m_rubric = new LineEditWithPlaceholderText(description);
    m_rubric->setObjectName(QStringLiteral("rubricEdit"));
    m_type = new LineEditWithPlaceholderText(description);
    m_type->setObjectName(QStringLiteral("typeEdit"));
    m_keywords = new LineEditWithPlaceholderText(description);
    m_keywords->setObjectName(QStringLiteral("keywordsEdit"));
    QLabel* descriptionLabel = propertiesLabel("descriptionLabel", "docproperties_description");
    descriptionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(propertiesLabel("titleLabel", "docproperties_title"), 0, 0);
    grid->addWidget(m_title, 0, 1);
    grid->addWidget(descriptionLabel, 1, 0);
    grid->addWidget(m_description, 1, 1);
    grid->addWidget(propertiesLabel("rubricLabel", "docproperties_rubric"), 2, 0);
    grid->addWidget(m_rubric, 2, 1);
    grid->addWidget(propertiesLabel("typeLabel", "docproperties_type"), 3, 0);
    grid->addWidget(m_type, 3, 1);
    grid->addWidget(propertiesLabel("keywordsLabel", "docproperties_keywords"), 4, 0);
    grid->addWidget(m_keywords, 4, 1);
    vertical->addWidget(description);
    vertical->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));

    auto* note = new QGroupBox(dialogText("docproperties_score_group"));
    note->setObjectName(QStringLiteral("noteGroupBox"));
    auto* row = new QHBoxLayout(note);
    row->addWidget(propertiesLabel("label_6", "docproperties_score"));
    m_scoreButton = new QPushButton(QIcon(QStringLiteral(":/resources/bitmaps/choose_objects.png")),
        dialogText("action_select_objects"));
    m_scoreButton->setObjectName(QStringLiteral("scoreButton"));
    row->addWidget(m_scoreButton);
    m_scoreValue = new QLabel(QStringLiteral("--"));
    m_scoreValue->setObjectName(QStringLiteral("scoreValue"));
    row->addWidget(m_scoreValue);
    auto* slash = new QLabel(QStringLiteral("/"));
    slash->setObjectName(QStringLiteral("label_7"));
    row->addWidget(slash);
    m_scoreMax = new QLineEdit;
    m_scoreMax->setObjectName(QStringLiteral("scoreMaxEdit"));
    m_scoreMax->setMaximumWidth(40);
    row->addWidget(m_scoreMax);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vertical->addWidget(note);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    vertical->addWidget(m_buttons);
    // Connects on_scoreButton_clicked() to the child named "scoreButton", so that object name is
    // part of the wiring. It must come last, when the layouts have made the button a descendant of
    // this dialog.
    QMetaObject::connectSlotsByName(this);
}

void DocumentProperties::updateScoreValue()
{
    double value = 0.0;
    int32_t defined = 0;
    if (doc_get_score_source(m_doc->record(), &value, &defined) != 1)
        m_scoreValue->setText(QStringLiteral("--.--"));
    else if (defined)
        m_scoreValue->setText(QString::number(value, 'f', 2));
    else
        m_scoreValue->setText(dialogText("number_value_indeterminate"));
}

// Hiding comes first because a modal dialog would block the window in which the object has to be
// picked. It also makes the running exec() return.
void DocumentProperties::on_scoreButton_clicked()
{
    hide();
    m_doc->selectTool(QStringLiteral("select_score_tool"), true);
    // Connected after the tool is selected, so a signal sent during the selection does not reach
    // the slot. The unique connection keeps a second pick from doubling it.
    connect(m_doc, &Document::toolsChanged, this, &DocumentProperties::onToolsChanged, Qt::UniqueConnection);
}

// toolsChanged may arrive while the score tool is still current, and such calls are ignored. Any
// other current tool means the pick is over, whether or not an object was chosen.
void DocumentProperties::onToolsChanged()
{
    if (doc_get_tool(m_doc->record(), nullptr) == kScoreTool)
        return;
    // Without this, each later tool change would bring the dialog up again. show() is enough to
    // return as modal, since the constructor set the modal flag.
    disconnect(m_doc, &Document::toolsChanged, this, &DocumentProperties::onToolsChanged);
    updateScoreValue();
    show();
}

// setText() sends textChanged again and so re-enters this slot; the second pass finds no breaks
// and stops there. "a\r\nb" becomes "a", two spaces, "b".
void DocumentProperties::filterTitle(const QString& text)
{
    QString oneLine = text;
    oneLine.replace(QLatin1Char('\n'), QLatin1Char(' '));
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' '));
    if (oneLine != text)
        m_title->setText(oneLine);
}

void DocumentProperties::accept()
{
    double value = 0.0;
    int32_t defined = 0;
    // Checked before the first write, so a refused OK leaves the document untouched. An empty
    // maximum is fine without a score source and is then stored as -1.
    if (doc_get_score_source(m_doc->record(), &value, &defined) == 1 && m_scoreMax->text().isEmpty()) {
        m_scoreMax->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_data.title = m_title->text();
    m_data.description = m_description->toPlainText();
    m_data.rubric = m_rubric->text();
    m_data.type = m_type->text();
    m_data.keywords = m_keywords->text();
    // Both flags are cleared on every OK, even when rubric and type were not edited.
    m_data.rubricGeneration = false;
    m_data.typeGeneration = false;
    m_doc->setProperties(m_data);
    bool ok = false;
    // Text that is not a number, the empty one included, and the default 10 are both stored as -1;
    // 20 is stored as 20.
    int max = m_scoreMax->text().toInt(&ok, 10);
    if (!ok || max == kDefaultScoreMax)
        max = -1;
    doc_set_score(m_doc->record(), max);
    QDialog::accept();
}

// exec() may return because a pick hid the dialog, so its result is not used here. The dialog must
// stay alive after this function returns in that case.
void documentPropertiesRun(Document* doc, QWidget* window, std::function<void()> onAccepted)
{
    auto* dialog = new DocumentProperties(doc, window);
    if (onAccepted)
        QObject::connect(dialog, &QDialog::accepted, window, std::move(onAccepted));
    // Hiding alone does not send finished, so a pick does not release the dialog. deleteLater()
    // waits for the event loop, which lets the accepted handlers finish first.
    QObject::connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->exec();
}
