// The tokens panel of the side docks: turns the selected free points into
// tokens (classes and numeric properties) and the selected containers into
// containers that accept classes, with limits and a grid. Every edit is
// written back at once as one undo step through the document's style
// attribute channel; the panel never touches objects itself. A shown
// panel follows the selection; a hidden one does no work.
//
// Token text:     class="a,b",speed="2.5",...   (class entry first)
// Container text: accept="a,*",limit="a[3],*[10]"
// Property values are kept exact: a rewrite writes each number in the
// shortest text that reads back to the same value.
#pragma once

#include <QWidget>

class AttributesViewStyle;
class Document;
class QCheckBox;
class QComboBox;
class QDockWidget;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class ContainerView : public QWidget {
    Q_OBJECT
public:
    // The panel of document (not owned) inside dock.
    ContainerView(QDockWidget* dock, Document* document);
    ~ContainerView() override;

public Q_SLOTS:
    void onLanguageChanged();
    void on_removePropertyButton_clicked();
    void on_addPropertyButton_clicked();
    void onDocumentLoaded();
    void on_removeAcceptButton_clicked();
    void on_addAcceptButton_clicked();
    void on_removeClassButton_clicked();
    void updateView();
    void on_addClassButton_clicked();
    void onTokenClassItemClicked(QListWidgetItem* item);
    void onPropertiesItemClicked(QTreeWidgetItem* item, int column);
    void onContainerAcceptItemClicked(QTreeWidgetItem* item, int column);
    void onGridCheckboxClicked();
    void on_gridWidthSpinBox_valueChanged(int value);
    void on_gridHeightSpinBox_valueChanged(int value);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    enum EditMode { Keep, Add, Remove };

    void buildForm();
    void retranslate();
    void addClassName(const QString& name);
    void addPropertyName(const QString& name);
    void setHeaderLabels();
    QString tokenClassText(EditMode mode, const QString& name = QString());
    QStringList tokenPropertyEntries(EditMode mode, const QString& name = QString(), const QString& value = QString());
    void applyTokenText(const QString& classEntry, const QStringList& properties);
    void applyAttributeText(int code, const QString& text);
    void applyGrid();
    void applyContainer(const QStringList& classes, const QStringList& limits);
    void readTokenPart();
    void readContainerPart();
    void readGridPart();

    Document* m_document = nullptr;
    bool m_updating = false;
    AttributesViewStyle* m_groupStyle = nullptr; // owned
    QGroupBox* m_classesGroupBox = nullptr;
    QLabel* m_classesLabel = nullptr;
    QComboBox* m_classesComboBox = nullptr;
    QToolButton* m_addClassButton = nullptr;
    QToolButton* m_removeClassButton = nullptr;
    QListWidget* m_classesListWidget = nullptr;
    QLabel* m_propertiesLabel = nullptr;
    QComboBox* m_propertiesComboBox = nullptr;
    QLineEdit* m_propertyValueEdit = nullptr;
    QToolButton* m_addPropertyButton = nullptr;
    QToolButton* m_removePropertyButton = nullptr;
    QTreeWidget* m_propertiesTreeWidget = nullptr;
    QGroupBox* m_acceptGroupBox = nullptr;
    QLabel* m_acceptLabel = nullptr;
    QComboBox* m_acceptComboBox = nullptr;
    QLineEdit* m_limitEdit = nullptr;
    QToolButton* m_addAcceptButton = nullptr;
    QToolButton* m_removeAcceptButton = nullptr;
    QTreeWidget* m_acceptTreeWidget = nullptr;
    QCheckBox* m_gridCheckbox = nullptr;
    QSpinBox* m_gridHeightSpinBox = nullptr;
    QSpinBox* m_gridWidthSpinBox = nullptr;
};
