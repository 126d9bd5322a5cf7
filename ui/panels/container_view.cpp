/*
 * Shows and edits the token text, container text and grid size of the document's selection in a
 * dock panel. While the panel is visible, document signals lead to updateView, which reads the
 * three attributes into lists, trees and spin boxes. The buttons go the other way: they rebuild
 * the whole attribute text from the rows with one change made and hand it to the document. The
 * rows are thus the source of each edit, and whatever has no row is not written back. m_updating
 * keeps the spin boxes from writing to the document while the panel itself fills them.
 */
#include "ui/panels/container_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDockWidget>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegExp>
#include <QRegExpValidator>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <charconv>

#include "document/vkd_doc.h"
#include "ui/panels/attributes_view_style.h"
#include "ui/window/document.h"
#include "ui/window/window_shell.h"

namespace {

// These three codes name the attribute both when it is read through textAttributes and when it is
// written through applyStyleChange.
constexpr int kTokenText = 13;
constexpr int kContainerText = 14;
constexpr int kContainerGrid = 15;
constexpr int kTokenAndContainerParts = 2;
// Shown as a single row when the selection has no common value. The list holding it is disabled,
// and the methods that rebuild the text for an added entry skip a disabled list, so this text is
// not taken for a name.
const char* const kMixed = "<xxxxx>";

// The first group is the entry's name, the second its value. In class="red,blue",size="2.5" the
// pattern matches twice: class with red,blue and size with 2.5.
const QString kTokenEntryPattern = QStringLiteral("([\\w ]+)=\"([\\w-+ .,]*)\"");
const QString kAcceptPattern = QStringLiteral("accept=\"([^\"]+)\"");
const QString kLimitPattern = QStringLiteral("limit=\"([^\"]+)\"");
// Splits one limit into class and number: red[3] gives red and 3.
const QString kLimitEntryPattern = QStringLiteral("([^[]+)\\[(\\d+)\\]");
const QString kNamePattern = QStringLiteral("\\w+");

QString entry(const QString& name, const QString& value)
{
    return name + QStringLiteral("=\"") + value + QLatin1Char('"');
}

// A property value as the user's locale or, failing that, the C locale
// reads it.
bool readNumber(const QString& text, double* value)
{
    // On failure the value is set to 0, so callers must go by the returned flag and not by the
    // number.
    bool ok = false;
    *value = QLocale().toDouble(text, &ok);
    if (!ok)
        *value = QLocale::c().toDouble(text, &ok);
    return ok;
}

// The shortest text that reads back to exactly the value, with a point:
// 1234567 stays 1234567 and 2.50 becomes 2.5.
QString exactNumberText(double value)
{
    // The longest shortest form of a double takes 24 characters, so 32 are enough and the error
    // code needs no check. to_chars writes no terminating null, hence the length taken from the
    // end pointer. The exponent form is used where it is shorter: 100000 becomes 1e+05.
    char text[32];
    const std::to_chars_result written = std::to_chars(text, text + sizeof text, value);
    return QString::fromLatin1(text, int(written.ptr - text));
}

// Only the decimal point is replaced and no group separators are added: 2.5 is shown as 2,5 where
// the locale has a decimal comma.
QString shownNumber(double value)
{
    return exactNumberText(value).replace(QLatin1Char('.'), QLocale().decimalPoint());
}

QString allText()
{
    return WindowShell::text("panel_tokens_all");
}

// "*" is shown as the translation of "panel_tokens_all" and written back.
QString classFromShown(const QString& shown)
{
    return shown == allText() ? QStringLiteral("*") : shown;
}

// The inverse of classFromShown. Names pass through here on their way into the accept tree and
// through classFromShown on their way out, so the translated word does not end up in the document.
QString shownClass(const QString& name)
{
    return name == QLatin1String("*") ? allText() : name;
}

// The object name is not decoration: connectSlotsByName uses it to find the button's click
// handler.
QToolButton* newSmallButton(const char* name, QWidget* parent)
{
    QToolButton* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setMinimumSize(20, 20);
    return button;
}

QComboBox* newNameBox(const char* name, QWidget* parent)
{
    QComboBox* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // The box must be editable before the validator is set, because a combo box without a line
    // edit ignores a validator. The pattern admits word characters only, which keeps commas,
    // quotes and brackets, the separators of the attribute text, out of typed names. An empty
    // field is still possible, so the button handlers test for it.
    box->setEditable(true);
    box->setValidator(new QRegExpValidator(QRegExp(kNamePattern), box));
    return box;
}

QTreeWidget* newTwoColumnTree(const char* name, QWidget* parent)
{
    QTreeWidget* tree = new QTreeWidget(parent);
    tree->setObjectName(QString::fromLatin1(name));
    tree->setColumnCount(2);
    tree->setRootIsDecorated(false);
    return tree;
}

// The new line belongs to the column's layout; it is returned only so that the caller can adjust
// it further.
QHBoxLayout* row(QVBoxLayout* column, std::initializer_list<QWidget*> widgets)
{
    QHBoxLayout* line = new QHBoxLayout;
    for (QWidget* widget : widgets)
        line->addWidget(widget);
    column->addLayout(line);
    return line;
}

} // namespace

ContainerView::ContainerView(QDockWidget* dock, Document* document)
    : QWidget(dock)
    , m_document(document)
{
    // Comes first, since everything below uses the widgets it creates.
    buildForm();
    m_gridHeightSpinBox->setAttribute(Qt::WA_MacMiniSize);
    m_gridWidthSpinBox->setAttribute(Qt::WA_MacMiniSize);
    // Held until the end of the constructor, so that a spin box change during the setup does not
    // reach the document.
    m_updating = true;
    m_propertyValueEdit->setValidator(new QDoubleValidator(m_propertyValueEdit));
    // An empty limit field means no limit, while 0 is a limit of its own and is written as one.
    m_limitEdit->setValidator(new QIntValidator(0, 9999, m_limitEdit));
    // This connection stays while the panel is hidden, unlike those made in showEvent, so the name
    // boxes follow a newly loaded document at once.
    connect(m_document, &Document::documentLoaded, this, &ContainerView::onDocumentLoaded);
    // setStyle does not take ownership, so one style can serve both group boxes and is freed in
    // the destructor.
    m_groupStyle = new AttributesViewStyle;
    m_classesGroupBox->setStyle(m_groupStyle);
    m_acceptGroupBox->setStyle(m_groupStyle);
    connect(m_classesListWidget, &QListWidget::itemClicked, this, &ContainerView::onTokenClassItemClicked);
    connect(m_propertiesTreeWidget, &QTreeWidget::itemClicked, this, &ContainerView::onPropertiesItemClicked);
    connect(m_acceptTreeWidget, &QTreeWidget::itemClicked, this, &ContainerView::onContainerAcceptItemClicked);
    // With a validator in place, returnPressed comes only for acceptable text. Return in an empty
    // limit field therefore adds nothing; adding a class without a limit takes the button.
    connect(m_limitEdit, &QLineEdit::returnPressed, this, &ContainerView::on_addAcceptButton_clicked);
    connect(m_propertyValueEdit, &QLineEdit::returnPressed, this, &ContainerView::on_addPropertyButton_clicked);
    // clicked is raised by the user and not by setChecked, so updateView can set the box without
    // writing a grid.
    connect(m_gridCheckbox, &QCheckBox::clicked, this, &ContainerView::onGridCheckboxClicked);
    // While a field has the focus, the program holds its keyboard
    // shortcuts back (all but quit and save).
    if (QObject* program = QCoreApplication::instance())
        for (QWidget* field : std::initializer_list<QWidget*> { m_classesComboBox, m_propertiesComboBox,
                 m_propertyValueEdit, m_acceptComboBox, m_limitEdit, m_gridHeightSpinBox, m_gridWidthSpinBox })
            field->installEventFilter(program);
    retranslate();
    setHeaderLabels();
    if (WindowShell* app = WindowShell::instance())
        connect(app->notifier(), &ShellNotifier::languageChanged, this, &ContainerView::onLanguageChanged);
    // Fills the name boxes only. The rows wait for showEvent, which calls updateView.
    onDocumentLoaded();
    m_updating = false;
}

ContainerView::~ContainerView()
{
    // The group boxes go with the panel's children, after this body: they
    // must not keep pointing at the style once it is freed.
    m_classesGroupBox->setStyle(nullptr);
    m_acceptGroupBox->setStyle(nullptr);
    delete m_groupStyle;
}

// Creates the widgets and layouts and gives object names to those whose slots are connected by
// name. Renaming such an object without its slot breaks the connection.
void ContainerView::buildForm()
{
    setObjectName(QStringLiteral("containerView"));
    resize(217, 542);
    setFocusPolicy(Qt::NoFocus);
    setContextMenuPolicy(Qt::PreventContextMenu);
    QVBoxLayout* column = new QVBoxLayout(this);

    m_classesGroupBox = new QGroupBox(this);
    m_classesGroupBox->setObjectName(QStringLiteral("classesGroupBox"));
    QVBoxLayout* token = new QVBoxLayout(m_classesGroupBox);
    m_classesLabel = new QLabel(m_classesGroupBox);
    m_classesLabel->setObjectName(QStringLiteral("label"));
    token->addWidget(m_classesLabel);
    m_classesComboBox = newNameBox("classesComboBox", m_classesGroupBox);
    m_addClassButton = newSmallButton("addClassButton", m_classesGroupBox);
    m_removeClassButton = newSmallButton("removeClassButton", m_classesGroupBox);
    row(token, { m_classesComboBox, m_addClassButton, m_removeClassButton });
    m_classesListWidget = new QListWidget(m_classesGroupBox);
    m_classesListWidget->setObjectName(QStringLiteral("classesListWidget"));
    m_classesListWidget->setMaximumHeight(132);
    token->addWidget(m_classesListWidget);
    m_propertiesLabel = new QLabel(m_classesGroupBox);
    m_propertiesLabel->setObjectName(QStringLiteral("label_2"));
    token->addWidget(m_propertiesLabel);
    m_propertiesComboBox = newNameBox("propertiesComboBox", m_classesGroupBox);
    m_propertyValueEdit = new QLineEdit(m_classesGroupBox);
    m_propertyValueEdit->setObjectName(QStringLiteral("propertyValueEdit"));
    m_addPropertyButton = newSmallButton("addPropertyButton", m_classesGroupBox);
    m_removePropertyButton = newSmallButton("removePropertyButton", m_classesGroupBox);
    row(token, { m_propertiesComboBox, m_propertyValueEdit, m_addPropertyButton, m_removePropertyButton });
    m_propertiesTreeWidget = newTwoColumnTree("propertiesTreeWidget", m_classesGroupBox);
    m_propertiesTreeWidget->setMaximumHeight(147);
    token->addWidget(m_propertiesTreeWidget);
    column->addWidget(m_classesGroupBox);

    m_acceptGroupBox = new QGroupBox(this);
    m_acceptGroupBox->setObjectName(QStringLiteral("acceptGroupBox"));
    QVBoxLayout* container = new QVBoxLayout(m_acceptGroupBox);
    m_acceptLabel = new QLabel(m_acceptGroupBox);
    m_acceptLabel->setObjectName(QStringLiteral("label_3"));
    container->addWidget(m_acceptLabel);
    m_acceptComboBox = newNameBox("acceptComboBox", m_acceptGroupBox);
    m_limitEdit = new QLineEdit(m_acceptGroupBox);
    m_limitEdit->setObjectName(QStringLiteral("limitEdit"));
    m_addAcceptButton = newSmallButton("addAcceptButton", m_acceptGroupBox);
    m_removeAcceptButton = newSmallButton("removeAcceptButton", m_acceptGroupBox);
    row(container, { m_acceptComboBox, m_limitEdit, m_addAcceptButton, m_removeAcceptButton });
    m_acceptTreeWidget = newTwoColumnTree("acceptTreeWidget", m_acceptGroupBox);
    container->addWidget(m_acceptTreeWidget);
    m_gridCheckbox = new QCheckBox(m_acceptGroupBox);
    m_gridCheckbox->setObjectName(QStringLiteral("gridCheckbox"));
    m_gridHeightSpinBox = new QSpinBox(m_acceptGroupBox);
    m_gridHeightSpinBox->setObjectName(QStringLiteral("gridHeightSpinBox"));
    // A grid size below 1 means that there is no grid, so the spin boxes cannot express it; only
    // clearing the check box does.
    m_gridHeightSpinBox->setMinimum(1);
    m_gridWidthSpinBox = new QSpinBox(m_acceptGroupBox);
    m_gridWidthSpinBox->setObjectName(QStringLiteral("gridWidthSpinBox"));
    m_gridWidthSpinBox->setMinimum(1);
    QHBoxLayout* grid = row(container, { m_gridCheckbox, m_gridHeightSpinBox, m_gridWidthSpinBox });
    grid->addStretch();
    grid->setContentsMargins(0, 6, 0, 6);
    column->addWidget(m_acceptGroupBox);
    column->addStretch();
    // Must come last: it connects slots such as on_addClassButton_clicked to children that already
    // exist under the matching name. It also means that the spin boxes, which jump from 0 to 1
    // when their minimum is set, do not call their slots during the build.
    QMetaObject::connectSlotsByName(this);
}

void ContainerView::retranslate()
{
    setWindowTitle(WindowShell::text("panel_tokens"));
    m_classesGroupBox->setTitle(WindowShell::text("panel_tokens_token"));
    m_classesLabel->setText(WindowShell::text("panel_tokens_classes"));
    m_propertiesLabel->setText(WindowShell::text("panel_tokens_properties"));
    m_acceptGroupBox->setTitle(WindowShell::text("panel_tokens_container"));
    m_acceptLabel->setText(WindowShell::text("panel_tokens_accept"));
    m_gridCheckbox->setText(WindowShell::text("panel_tokens_grid"));
    for (QToolButton* add : { m_addClassButton, m_addPropertyButton, m_addAcceptButton })
        add->setText(WindowShell::text("+"));
    for (QToolButton* remove : { m_removeClassButton, m_removePropertyButton, m_removeAcceptButton })
        remove->setText(WindowShell::text("-"));
}

void ContainerView::onLanguageChanged()
{
    retranslate();
    setHeaderLabels();
    // The rows are rebuilt because the accept tree holds the translated word for "*".
    updateView();
}

void ContainerView::setHeaderLabels()
{
    m_propertiesTreeWidget->setHeaderLabels(
        { WindowShell::text("panel_tokens_property"), WindowShell::text("panel_tokens_value") });
    m_acceptTreeWidget->setHeaderLabels({ WindowShell::text("panel_tokens_class"), WindowShell::text("panel_tokens_limit") });
}

// Follows the selection only while visible. A show event can arrive again without a hide event
// between, so the unique connections keep one signal from refreshing the panel twice; the closing
// updateView catches up on what changed while the panel was hidden.
void ContainerView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    connect(m_document, &Document::selectionChanged, this, &ContainerView::updateView, Qt::UniqueConnection);
    connect(m_document, &Document::toolsChanged, this, &ContainerView::updateView, Qt::UniqueConnection);
    connect(m_document, &Document::selectionValuesChanged, this, &ContainerView::updateView, Qt::UniqueConnection);
    updateView();
}

void ContainerView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    disconnect(m_document, &Document::selectionChanged, this, &ContainerView::updateView);
    disconnect(m_document, &Document::toolsChanged, this, &ContainerView::updateView);
    disconnect(m_document, &Document::selectionValuesChanged, this, &ContainerView::updateView);
}

// ---- Names ----------------------------------------------------------------------------------

void ContainerView::addClassName(const QString& name)
{
    // Both boxes offer the same class names. The comparison respects case, so Red and red are two
    // entries.
    for (QComboBox* box : { m_classesComboBox, m_acceptComboBox })
        if (box->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
            box->addItem(name);
}

void ContainerView::addPropertyName(const QString& name)
{
    // In the token text this name introduces the class list, so a property called class would be
    // read back as classes.
    if (name == QLatin1String("class"))
        return;
    if (m_propertiesComboBox->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        m_propertiesComboBox->addItem(name);
}

void ContainerView::onDocumentLoaded()
{
    // The old value is restored at the end because the constructor calls this with the guard
    // already set and needs it to stay set.
    const bool updating = m_updating;
    m_updating = true;
    m_classesComboBox->clear();
    m_acceptComboBox->clear();
    // Added directly, since addClassName would put the entry into the token's class box too.
    m_acceptComboBox->addItem(allText());
    for (const QString& name : m_document->tokenClassNames())
        addClassName(name);
    // Defaults appear only if the document names no class. The token's box is counted because the
    // accept box already holds its entry for all classes.
    if (m_classesComboBox->count() == 0)
        for (int n = 1; n <= 3; ++n)
            addClassName(WindowShell::text("panel_tokens_default_class").arg(n));
    for (const QString& name : m_document->tokenPropertyNames())
        addPropertyName(name);
    if (m_propertiesComboBox->count() == 0)
        for (const QString& name : WindowShell::text("panel_tokens_default_properties").split(QLatin1Char(';')))
            addPropertyName(name);
    m_updating = updating;
}

// ---- Token text -----------------------------------------------------------------------------

QString ContainerView::tokenClassText(EditMode mode, const QString& name)
{
    // Builds the class entry from the rows: Keep copies them, Add appends a name that has no row
    // yet, Remove leaves it out. With rows red and blue, adding green gives class="red,blue,green"
    // and removing red gives class="blue". No classes give an empty string rather than an entry
    // with an empty value. A disabled list counts as empty, so its mixed marker is not copied.
    QStringList classes;
    bool found = false;
    if (m_classesListWidget->isEnabled())
        for (int i = 0; i < m_classesListWidget->count(); ++i) {
            const QString text = m_classesListWidget->item(i)->text();
            if (mode != Keep && text == name) {
                found = true;
                if (mode == Add)
                    classes.append(text);
                continue;
            }
            classes.append(text);
        }
    if (mode == Add && !found) {
        classes.append(name);
        addClassName(name);
    }
    return classes.isEmpty() ? QString() : entry(QStringLiteral("class"), classes.join(QLatin1Char(',')));
}

// Builds one entry per property row, in row order. Add replaces the value in place if the property
// has a row and appends it otherwise; Remove skips the row. With size 2.5 and weight 3, adding
// weight 4 gives size="2.5" and weight="4", and removing size leaves weight="3". As with the
// classes, a disabled tree counts as empty.
QStringList ContainerView::tokenPropertyEntries(EditMode mode, const QString& name, const QString& value)
{
    QStringList entries;
    bool found = false;
    if (m_propertiesTreeWidget->isEnabled())
        for (int i = 0; i < m_propertiesTreeWidget->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = m_propertiesTreeWidget->topLevelItem(i);
            const QString property = item->text(0);
            if (property.isEmpty())
                continue;
            if (mode != Keep && property == name) {
                found = true;
                if (mode == Add)
                    entries.append(entry(property, value));
                continue;
            }
            // The row keeps the exact number it was read from; the shown
            // text is only how the user's locale writes it.
            const QVariant exact = item->data(1, Qt::UserRole);
            double number = 0;
            if (exact.isValid())
                entries.append(entry(property, exactNumberText(exact.toDouble())));
            else if (item->columnCount() > 1 && readNumber(item->text(1), &number))
                entries.append(entry(property, exactNumberText(number)));
        }
    if (mode == Add && !found && !value.isEmpty()) {
        entries.append(entry(name, value));
        addPropertyName(name);
    }
    return entries;
}

// Classes and properties share one attribute, with the classes first, as in
// class="red",size="2.5". If both are missing, an empty text is applied.
void ContainerView::applyTokenText(const QString& classEntry, const QStringList& properties)
{
    QStringList entries = properties;
    if (!classEntry.isEmpty())
        entries.prepend(classEntry);
    applyAttributeText(kTokenText, entries.join(QLatin1Char(',')));
}

void ContainerView::applyAttributeText(int code, const QString& text)
{
    // The attribute only points into this array, so the array must be a named variable that lives
    // until applyStyleChange returns; a temporary would leave the pointer dangling.
    const QByteArray bytes = text.toUtf8();
    StyleAttribute attribute = {};
    attribute.code = code;
    attribute.value_kind = STYLE_VALUE_TEXT;
    attribute.text = const_cast<char*>(bytes.constData());
    m_document->applyStyleChange(attribute, true);
}

// The properties are collected with Keep although only a class changes, because the attribute is
// replaced as a whole and they would otherwise be lost. Both halves are read before the change is
// applied, as a refresh would clear the rows they come from.
void ContainerView::on_addClassButton_clicked()
{
    const QString name = m_classesComboBox->currentText();
    if (name.isEmpty())
        return;
    const QStringList properties = tokenPropertyEntries(Keep);
    applyTokenText(tokenClassText(Add, name), properties);
}

// Removing the last class keeps the properties: red with size 2.5 becomes size="2.5".
void ContainerView::on_removeClassButton_clicked()
{
    const QString name = m_classesComboBox->currentText();
    if (name.isEmpty())
        return;
    const QStringList properties = tokenPropertyEntries(Keep);
    applyTokenText(tokenClassText(Remove, name), properties);
}

// Mirrors on_addClassButton_clicked with the roles swapped: the classes are kept and the
// properties change. Also runs on Return in the value field.
void ContainerView::on_addPropertyButton_clicked()
{
    const QString name = m_propertiesComboBox->currentText();
    const QString value = m_propertyValueEdit->text();
    if (name.isEmpty() || value.isEmpty())
        return;
    const QStringList properties = tokenPropertyEntries(Add, name, value);
    applyTokenText(tokenClassText(Keep), properties);
}

void ContainerView::on_removePropertyButton_clicked()
{
    const QString name = m_propertiesComboBox->currentText();
    if (name.isEmpty())
        return;
    const QStringList properties = tokenPropertyEntries(Remove, name);
    applyTokenText(tokenClassText(Keep), properties);
}

// ---- Container text and grid ----------------------------------------------------------------

void ContainerView::applyContainer(const QStringList& classes, const QStringList& limits)
{
    // Classes red and * with a limit of 3 for red give accept="red,*",limit="red[3]". The limit
    // entry is left out if no class has one. Without classes the text is accept="", which the
    // accept pattern does not match, so readContainerPart shows no rows for it.
    QString text = entry(QStringLiteral("accept"), classes.join(QLatin1Char(',')));
    if (!limits.isEmpty())
        text += QLatin1Char(',') + entry(QStringLiteral("limit"), limits.join(QLatin1Char(',')));
    applyAttributeText(kContainerText, text);
}

// Adds a class or changes the limit of one already accepted. The limit field replaces the limit of
// the matching row, and an empty field removes it; the other rows keep theirs. With red limited to
// 3, adding red with 5 gives red[5], and adding blue with an empty field gives
// accept="red,blue",limit="red[3]".
void ContainerView::on_addAcceptButton_clicked()
{
    const QString name = classFromShown(m_acceptComboBox->currentText());
    if (name.isEmpty())
        return;
    QStringList classes, limits;
    bool found = false;
    if (m_acceptTreeWidget->isEnabled())
        for (int i = 0; i < m_acceptTreeWidget->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = m_acceptTreeWidget->topLevelItem(i);
            // Rows with an empty first column show limits of classes that are not accepted. They
            // are skipped, so the new text no longer carries those limits.
            if (item->text(0).isEmpty())
                continue;
            // Compared in the stored form, as name has been converted too.
            const QString accepted = classFromShown(item->text(0));
            QString limit;
            if (accepted == name) {
                found = true;
                limit = m_limitEdit->text();
            } else if (item->columnCount() > 1) {
                limit = item->text(1);
            }
            classes.append(accepted);
            if (!limit.isEmpty())
                limits.append(accepted + QLatin1Char('[') + limit + QLatin1Char(']'));
        }
    if (!found) {
        classes.append(name);
        if (!m_limitEdit->text().isEmpty())
            limits.append(name + QLatin1Char('[') + m_limitEdit->text() + QLatin1Char(']'));
        addClassName(name);
    }
    applyContainer(classes, limits);
}

// Compares the texts as shown, since both the field and the rows use the translated word, and
// converts a name only when it is written. Nothing is applied unless a row matched, so an unknown
// name leaves the document untouched.
void ContainerView::on_removeAcceptButton_clicked()
{
    const QString name = m_acceptComboBox->currentText();
    if (name.isEmpty())
        return;
    QStringList classes, limits;
    bool found = false;
    for (int i = 0; i < m_acceptTreeWidget->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_acceptTreeWidget->topLevelItem(i);
        if (item->text(0).isEmpty())
            continue;
        if (item->text(0) == name) {
            found = true;
            continue;
        }
        const QString accepted = classFromShown(item->text(0));
        classes.append(accepted);
        if (item->columnCount() > 1 && !item->text(1).isEmpty())
            limits.append(accepted + QLatin1Char('[') + item->text(1) + QLatin1Char(']'));
    }
    if (found)
        applyContainer(classes, limits);
}

// Writes width first, then height. With the box cleared, both numbers keep the zeros of the
// initialiser, which readGridPart takes as no grid. isChecked also holds for a partially checked
// box, so changing a size on a mixed selection applies that size to all of it.
void ContainerView::applyGrid()
{
    StyleAttribute attribute = {};
    attribute.code = kContainerGrid;
    attribute.value_kind = STYLE_VALUE_INTEGERS;
    if (m_gridCheckbox->isChecked()) {
        attribute.integers[0] = m_gridWidthSpinBox->value();
        attribute.integers[1] = m_gridHeightSpinBox->value();
    }
    m_document->applyStyleChange(attribute, true);
}

void ContainerView::onGridCheckboxClicked()
{
    applyGrid();
}

void ContainerView::on_gridWidthSpinBox_valueChanged(int)
{
    // valueChanged also comes from setValue. Without the guard, readGridPart would set the new
    // width and at once write it back together with the old height.
    if (!m_updating)
        applyGrid();
}

void ContainerView::on_gridHeightSpinBox_valueChanged(int)
{
    if (!m_updating)
        applyGrid();
}

// ---- Rows into the fields -------------------------------------------------------------------

void ContainerView::onTokenClassItemClicked(QListWidgetItem* item)
{
    // Clicking a row copies it into the entry fields, so that the buttons next to them act on that
    // row. The document does not change.
    m_classesComboBox->setEditText(item->text());
}

void ContainerView::onPropertiesItemClicked(QTreeWidgetItem* item, int)
{
    if (item->text(0).isEmpty())
        return;
    m_propertiesComboBox->setEditText(item->text(0));
    m_propertyValueEdit->setText(item->columnCount() > 1 ? item->text(1) : QString());
}

void ContainerView::onContainerAcceptItemClicked(QTreeWidgetItem* item, int)
{
    // A row that only shows a limit has no class to copy.
    if (item->text(0).isEmpty())
        return;
    m_acceptComboBox->setEditText(item->text(0));
    m_limitEdit->setText(item->columnCount() > 1 ? item->text(1) : QString());
}

// ---- Refresh --------------------------------------------------------------------------------

void ContainerView::updateView()
{
    // Empties the rows first, because each read method may return early and must not leave rows of
    // the previous selection behind. Nothing is read while objects are being chosen, or if
    // applyTextAttribute returns false. The guard is cleared at the end and not restored as in
    // onDocumentLoaded, so a caller that holds it would lose it here.
    m_updating = true;
    m_classesGroupBox->setEnabled(false);
    m_classesListWidget->clear();
    m_propertiesTreeWidget->clear();
    m_acceptTreeWidget->clear();
    m_gridCheckbox->setChecked(false);
    m_gridCheckbox->setEnabled(false);
    if (!m_document->isChooseToolActive() && m_document->applyTextAttribute(kTokenAndContainerParts)) {
        readTokenPart();
        readContainerPart();
        readGridPart();
    }
    m_updating = false;
}

// Turns the token text into class and property rows. The group is enabled only if the attribute
// can be changed; the two lists only if the selection has a common text.
void ContainerView::readTokenPart()
{
    StyleAttribute attribute = {};
    attribute.code = kTokenText;
    if (!m_document->textAttributes(&attribute))
        return;
    QString text;
    if (attribute.state & STYLE_STATE_CHANGEABLE)
        m_classesGroupBox->setEnabled(true);
    const bool common = (attribute.state & STYLE_STATE_COMMON) != 0;
    if (common)
        text = QString::fromUtf8(attribute.text);
    m_classesListWidget->setEnabled(common);
    m_propertiesTreeWidget->setEnabled(common);
    // Without a common value the text stays empty, so the loop below finds nothing and the marker
    // rows stand alone.
    if (!common) {
        m_classesListWidget->addItem(QString::fromLatin1(kMixed));
        m_propertiesTreeWidget->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromLatin1(kMixed))));
    }
    QRegExp tokenEntry(kTokenEntryPattern);
    // Each search starts where the last match ended and passes over the comma between entries. A
    // match has at least four characters, as in a="", so the loop moves forward every time.
    for (int at = tokenEntry.indexIn(text); at >= 0; at = tokenEntry.indexIn(text, at + tokenEntry.matchedLength())) {
        const QString name = tokenEntry.cap(1);
        const QString value = tokenEntry.cap(2);
        if (name == QLatin1String("class")) {
            m_classesListWidget->addItems(value.split(QLatin1Char(',')));
            continue;
        }
        double number = 0;
        // Properties are numeric. A value that does not read as a number gets no row and is
        // therefore not part of the text the next edit writes.
        if (!readNumber(value, &number))
            continue;
        QTreeWidgetItem* item = new QTreeWidgetItem(QStringList { name, shownNumber(number) });
        // Keeps the number itself beside its localised text, for tokenPropertyEntries to write
        // back.
        item->setData(1, Qt::UserRole, number);
        m_propertiesTreeWidget->addTopLevelItem(item);
    }
}

// Turns the container text into rows of class and limit. For accept="red,*",limit="red[3],blue[4]"
// the tree shows red with 3, the word for all classes without a limit, and last a row with an
// empty first column and blue <= 4.
void ContainerView::readContainerPart()
{
    StyleAttribute attribute = {};
    attribute.code = kContainerText;
    if (!m_document->textAttributes(&attribute))
        return;
    const bool changeable = (attribute.state & STYLE_STATE_CHANGEABLE) != 0;
    m_acceptGroupBox->setEnabled(changeable);
    QString text;
    if (attribute.state & STYLE_STATE_COMMON) {
        text = QString::fromUtf8(attribute.text);
        // Has to be set again here, since an earlier mixed selection may have left the tree
        // disabled.
        m_acceptTreeWidget->setEnabled(changeable);
    } else if (attribute.state & STYLE_STATE_MIXED) {
        m_acceptTreeWidget->setEnabled(false);
        m_acceptTreeWidget->addTopLevelItem(new QTreeWidgetItem(QStringList(QString::fromLatin1(kMixed))));
    }
    QRegExp accept(kAcceptPattern);
    // Limits are shown only together with an accept entry. A mixed selection also ends here with
    // its marker row in place, because its text is empty.
    if (accept.indexIn(text) < 0)
        return;
    QList<QTreeWidgetItem*> classRows, limitRows;
    for (const QString& name : accept.cap(1).split(QLatin1Char(',')))
        classRows.append(new QTreeWidgetItem(QStringList(shownClass(name))));
    QRegExp limit(kLimitPattern);
    // The search skips the length of the accept entry, which applyContainer writes first. For
    // accept="red,blue" that is 17 characters, so it starts at the comma that follows.
    if (limit.indexIn(text, accept.matchedLength()) >= 0) {
        QRegExp limitEntry(kLimitEntryPattern);
        for (const QString& part : limit.cap(1).split(QLatin1Char(','))) {
            if (limitEntry.indexIn(part) < 0)
                continue;
            const QString name = shownClass(limitEntry.cap(1));
            bool placed = false;
            // The loop runs on after a hit, so a class listed twice gets the limit in both rows;
            // if a class has two limits, the later one stays.
            for (QTreeWidgetItem* classRow : classRows)
                if (classRow->text(0) == name) {
                    classRow->setText(1, limitEntry.cap(2));
                    placed = true;
                }
            if (!placed)
                limitRows.append(new QTreeWidgetItem(
                    QStringList { QString(), name + QStringLiteral(" <= ") + limitEntry.cap(2) }));
        }
    }
    // The rows have no owner until this call hands them to the tree, so a return placed between
    // their creation and this line would leak them.
    m_acceptTreeWidget->addTopLevelItems(classRows + limitRows);
}

// Shows the grid in one of three states: a common size, no grid, or a mixed selection. It relies
// on updateView having cleared and disabled the check box beforehand.
void ContainerView::readGridPart()
{
    StyleAttribute attribute = {};
    attribute.code = kContainerGrid;
    if (!m_document->textAttributes(&attribute))
        return;
    const bool changeable = (attribute.state & STYLE_STATE_CHANGEABLE) != 0;
    if (changeable)
        m_gridCheckbox->setEnabled(true);
    m_gridWidthSpinBox->setEnabled(changeable);
    m_gridHeightSpinBox->setEnabled(changeable);
    if (attribute.state & STYLE_STATE_COMMON) {
        // One number below 1 is enough to mean no grid. The sizes are then disabled until the
        // check box is ticked, which applies the values they still hold.
        if (attribute.integers[0] < 1 || attribute.integers[1] < 1) {
            m_gridWidthSpinBox->setEnabled(false);
            m_gridHeightSpinBox->setEnabled(false);
        } else {
            m_gridCheckbox->setChecked(true);
            m_gridWidthSpinBox->setValue(attribute.integers[0]);
            m_gridHeightSpinBox->setValue(attribute.integers[1]);
        }
    } else if (attribute.state & STYLE_STATE_MIXED) {
        // The spin boxes keep their earlier numbers here, as there is no common size to show.
        m_gridCheckbox->setCheckState(Qt::PartiallyChecked);
    }
}
