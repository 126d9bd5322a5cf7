/*
 * Shows a document's own settings in a modal dialog and writes back those that differ from what
 * was read. readSettings() fills both the widgets and a snapshot in the members; accept() first
 * checks the two size fields, then compares each widget with the snapshot and calls a setter only
 * on a difference. The snapshot is not refreshed after a write, so one dialog serves one OK.
 * dialogText() at the top is shared with the document properties dialog.
 */
#include "ui/panels/document_settings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleValidator>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>
#include <QVBoxLayout>

#include "document/vkd_doc.h"
#include "ui/window/document.h"

// Looks the key up in the current context's string table and copies the UTF-8 text, so the result
// does not depend on how long the table's own pointer lives.
QString dialogText(const char* key)
{
    const char* value = res_get_string(ctx_get_strings(ctx_get()), key);
    return value ? QString::fromUtf8(value) : QString();
}

namespace {

// The group and the widgets from the two helpers below have no parent at first; they get one when
// a layout installed on a parent widget takes them.
QGroupBox* settingsGroup(const char* name, const char* key)
{
    auto* group = new QGroupBox(dialogText(key));
    group->setObjectName(QLatin1String(name));
    return group;
}

QCheckBox* settingsCheckBox(const char* name, const char* key, bool on)
{
    auto* box = new QCheckBox(dialogText(key));
    box->setObjectName(QLatin1String(name));
    box->setChecked(on);
    return box;
}

QLabel* settingsLabel(const char* name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QLatin1String(name));
    return label;
}

// Reads in the user's locale first, as the field shows it, then in the C
// locale for a number typed with a point under a decimal-comma locale.
bool readSize(const QString& text, double* out)
{
    // Under a French locale "21,5" is read by the first attempt; "21.5" fails there and is read by
    // the second. When both fail, *out holds no usable size, so callers must test the result.
    bool ok = false;
    *out = QLocale().toDouble(text, &ok);
    if (!ok)
        *out = QLocale::c().toDouble(text, &ok);
    return ok;
}

} // namespace

DocumentSettings::DocumentSettings(Document* doc, QWidget* parent)
    : QDialog(parent)
    , m_doc(doc)
{
    setObjectName(QStringLiteral("DocumentSettingsClass"));
    // Closing releases the dialog, so a pointer to it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setWindowTitle(dialogText("docsettings_dialog"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/bitmaps/application.png")));
    resize(431, 471);
    buildForm();
    // Sizes run from 1 to 50 with at most two decimals, and standard notation keeps out exponents
    // such as "1e1". Each validator belongs to its field.
    for (QLineEdit* edit : { m_widthEdit, m_heightEdit }) {
        auto* validator = new QDoubleValidator(1.0, 50.0, 2, edit);
        validator->setNotation(QDoubleValidator::StandardNotation);
        edit->setValidator(validator);
    }
    // Needs the widgets from buildForm(). setText() is not held back by a validator, so a stored
    // size outside the range is still shown, and OK then refuses it.
    readSettings();
    connect(m_buttons, &QDialogButtonBox::accepted, this, &DocumentSettings::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &DocumentSettings::reject);
}

// The boxes are all created unchecked; their real states come from readSettings(). The object
// names play no part in the wiring here, as the constructor connects the buttons itself.
void DocumentSettings::buildForm()
{
    auto* vertical = new QVBoxLayout(this);

    QGroupBox* mode = settingsGroup("groupBoxMode", "docsettings_level_group");
    auto* modeLayout = new QHBoxLayout(mode);
    // Both radio buttons become children of the same group box, which makes them exclude each
    // other.
    m_level1 = new QRadioButton(dialogText("docsettings_level_1st"));
    m_level1->setObjectName(QStringLiteral("levelRadioButton1"));
    m_level2 = new QRadioButton(dialogText("docsettings_level_2nd"));
    m_level2->setObjectName(QStringLiteral("levelRadioButton2"));
    modeLayout->addWidget(m_level1);
    modeLayout->addWidget(m_level2);
    vertical->addWidget(mode);

    QGroupBox* layout = settingsGroup("layoutGroupBox", "docsettings_layout_group");
    auto* grid = new QGridLayout(layout);
    m_widthEdit = new QLineEdit;
    m_widthEdit->setObjectName(QStringLiteral("widthEdit"));
    m_heightEdit = new QLineEdit;
    m_heightEdit->setObjectName(QStringLiteral("heightEdit"));
    grid->addWidget(settingsLabel("widthLabel", dialogText("docsettings_width")), 0, 0);
    grid->addWidget(m_widthEdit, 0, 1);
    grid->addWidget(settingsLabel("label", dialogText("cm_unit")), 0, 2);
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 3);
    grid->addWidget(settingsLabel("heightLabel", dialogText("docsettings_height")), 1, 0);
    grid->addWidget(m_heightEdit, 1, 1);
    grid->addWidget(settingsLabel("label_2", dialogText("cm_unit")), 1, 2);
    vertical->addWidget(layout);

    QGroupBox* rendering = settingsGroup("groupBox_2", "docsettings_rendering_group");
    auto* renderingLayout = new QVBoxLayout(rendering);
    m_bevelBox = settingsCheckBox("bevelCheckBox", "docsettings_bevel_block_rendering", false);
    renderingLayout->addWidget(m_bevelBox);
    vertical->addWidget(rendering);

    QGroupBox* player = settingsGroup("groupBox", "docsettings_player_group");
    auto* playerLayout = new QVBoxLayout(player);
    m_tooltipsBox = settingsCheckBox("tooltipsCheckBox", "docsettings_tooltips_enabled", false);
    m_undoRedoBox = settingsCheckBox("undoRedoCheckBox", "docsettings_undoredo_enabled", false);
    m_autosaveBox = settingsCheckBox("autosaveCheckBox", "docsettings_autosave_enabled", false);
    m_pagesBrowserBox = settingsCheckBox("pagesBrowserCheckBox", "docsettings_pagesbrowser_enabled", false);
    m_turnpageBox = settingsCheckBox("turnpageCheckBox", "docsettings_turnpage_enabled", false);
    for (QCheckBox* box : { m_tooltipsBox, m_undoRedoBox, m_autosaveBox, m_pagesBrowserBox, m_turnpageBox })
        playerLayout->addWidget(box);
    vertical->addWidget(player);

    QGroupBox* regional = settingsGroup("groupBoxRegionalSettings", "docsettings_regional_group");
    auto* regionalLayout = new QVBoxLayout(regional);
    m_rtlBox = settingsCheckBox("rtlCheckBox", "docsettings_rtl", false);
    m_arrowsBox = settingsCheckBox("arrowsCheckBox", "docsettings_arrows", false);
    regionalLayout->addWidget(m_rtlBox);
    regionalLayout->addWidget(m_arrowsBox);
    vertical->addWidget(regional);

    vertical->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    vertical->addWidget(m_buttons);
}

void DocumentSettings::readSettings()
{
    DocRecord* core = m_doc->record();
    // A size that cannot be read becomes 0 by 0. The validators refuse 0, so OK is blocked until
    // sizes are typed.
    if (doc_get_page_size(core, &m_width, &m_height) != 1) {
        m_width = 0.0;
        m_height = 0.0;
    }
    m_level = doc_get_level(core);
    // Only a return of 1 counts as on. Any other result shows as off and is also off in the
    // snapshot, so it is not written back unless the user ticks the box.
    m_bevel = doc_get_blocks_realistic(core) == 1;
    m_tooltips = doc_get_tooltips_enabled(core) == 1;
    m_undoRedo = doc_get_undoredo_enabled(core) == 1;
    m_autosave = doc_get_autosave_enabled(core) == 1;
    m_pagesBrowser = doc_get_pagesbrowser_enabled(core) == 1;
    m_turnpage = doc_get_turnpage_enabled(core) == 1;
    m_rtl = doc_get_rtl_orientation(core) == 1;
    m_arrows = doc_get_arrows_on_lines(core) == 1;

    // A level other than 0 or 1 leaves both buttons off, which accept() reads as -1.
    m_level1->setChecked(m_level == 0);
    m_level2->setChecked(m_level == 1);
    m_widthEdit->setText(QLocale().toString(m_width, 'g', 6));
    m_heightEdit->setText(QLocale().toString(m_height, 'g', 6));
    m_bevelBox->setChecked(m_bevel);
    m_tooltipsBox->setChecked(m_tooltips);
    m_undoRedoBox->setChecked(m_undoRedo);
    m_autosaveBox->setChecked(m_autosave);
    m_pagesBrowserBox->setChecked(m_pagesBrowser);
    m_turnpageBox->setChecked(m_turnpage);
    m_rtlBox->setChecked(m_rtl);
    m_arrowsBox->setChecked(m_arrows);

    // The translator profile may still change the level, the text direction and the arrows. The
    // disabled widgets keep the state just read, so their flags compare equal on OK and are not
    // written. The list type is spelled out because the pointers have different classes.
    if (doc_get_profile(core) == DOC_PROFILE_TRANSLATOR) {
        for (QWidget* w : std::initializer_list<QWidget*> { m_widthEdit, m_heightEdit, m_tooltipsBox, m_bevelBox,
                 m_undoRedoBox, m_pagesBrowserBox, m_autosaveBox, m_turnpageBox })
            w->setEnabled(false);
    }
}

// Has a side effect: a refused field is selected and focused, ready for retyping.
bool DocumentSettings::sizeFieldAcceptable(QLineEdit* edit)
{
    if (edit->hasAcceptableInput())
        return true;
    edit->selectAll();
    edit->setFocus(Qt::OtherFocusReason);
    return false;
}

void DocumentSettings::writeSizeIfChanged()
{
    double width = 0.0;
    double height = 0.0;
    if (!readSize(m_widthEdit->text(), &width) || !readSize(m_heightEdit->text(), &height))
        return;
    // The fuzzy compare ignores rounding noise from the trip through text. It never matches 0 with
    // a nonzero number, so after a failed read an accepted size is always written.
    if (!qFuzzyCompare(width, m_width) || !qFuzzyCompare(height, m_height))
        m_doc->setLayoutSize(width, height);
}

// Some flags go through a Document setter and others straight to the core record. Each direct core
// write is followed at once by dispatchChanges(); a new flag written that way needs the same call.
void DocumentSettings::writeFlagsIfChanged()
{
    DocRecord* core = m_doc->record();
    if (m_tooltipsBox->isChecked() != m_tooltips)
        m_doc->setTooltipsEnabled(m_tooltipsBox->isChecked());
    if (m_bevelBox->isChecked() != m_bevel)
        m_doc->setBevelBlockRendering(m_bevelBox->isChecked());
    if (m_undoRedoBox->isChecked() != m_undoRedo) {
        doc_set_undoredo_enabled(core, m_undoRedoBox->isChecked() ? 1 : 0);
        m_doc->dispatchChanges();
    }
    if (m_pagesBrowserBox->isChecked() != m_pagesBrowser) {
        doc_set_pagesbrowser_enabled(core, m_pagesBrowserBox->isChecked() ? 1 : 0);
        m_doc->dispatchChanges();
    }
    if (m_autosaveBox->isChecked() != m_autosave) {
        doc_set_autosave_enabled(core, m_autosaveBox->isChecked() ? 1 : 0);
        m_doc->dispatchChanges();
    }
    if (m_turnpageBox->isChecked() != m_turnpage) {
        doc_set_turnpage_enabled(core, m_turnpageBox->isChecked() ? 1 : 0);
        m_doc->dispatchChanges();
    }
    if (m_rtlBox->isChecked() != m_rtl)
        m_doc->setRightToLeft(m_rtlBox->isChecked());
    if (m_arrowsBox->isChecked() != m_arrows)
        m_doc->setArrowsOnLines(m_arrowsBox->isChecked());
}

// The size checks come before every write, so a refused OK changes nothing. The second field is
// checked only when the first passes, which leaves the focus on the first bad one.
void DocumentSettings::accept()
{
    if (!sizeFieldAcceptable(m_widthEdit) || !sizeFieldAcceptable(m_heightEdit))
        return;
    writeSizeIfChanged();
    // -1 stands for no button checked, so a document whose level was read as -1 and left alone is
    // not written.
    const int level = m_level1->isChecked() ? 0 : m_level2->isChecked() ? 1 : -1;
    if (level != m_level)
        m_doc->setLevel(level);
    writeFlagsIfChanged();
    // Stays last, because closing the dialog can lead to its release.
    QDialog::accept();
}

// exec() puts off the delete-on-close until it has the result, so returning that value is fine,
// but the dialog is gone afterwards.
int documentSettingsRun(Document* doc, QWidget* window)
{
    return (new DocumentSettings(doc, window))->exec();
}
