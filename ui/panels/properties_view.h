// The properties panel of a graphic view: a small tool window that shows
// how the selected object is built (the object, then the objects it is
// built from; a double click walks into one of those and ".." comes back),
// four of its states (hidden, animated, locked against editing, locked
// against moving) and its comment. It follows the selection only while it
// is shown, and hides when another tool than the pointer is chosen or on
// Escape.
#pragma once

#include <QStack>
#include <QVector>
#include <QWidget>

class Document;
class QCheckBox;
class QGroupBox;
class QTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class PropertiesView : public QWidget {
    Q_OBJECT
public:
    // A hidden tool window of parent (the graphic view) for document (not
    // owned).
    PropertiesView(Document* document, QWidget* parent);

public Q_SLOTS:
    // Rebuilds the panel from the selection: false, doing nothing, while
    // the panel is filling itself (its own selection changes); true otherwise.
    bool updateFromSelection();
    void onLanguageChanged();
    void onToolsChanged();
    // The states, then the comment, of the current tree item's object.
    void updateValues();

private Q_SLOTS:
    void on_textEdit_textChanged();
    void on_treeWidget_currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    void onItemDoubleClicked(QTreeWidgetItem* item, int column);
    void on_animatedState_clicked(bool checked);
    void on_hiddenState_clicked(bool checked);
    void on_lockedEditState_clicked(bool checked);
    void on_lockedMoveState_clicked(bool checked);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void retranslate();
    void buildTree(int position);
    void updateStates();
    void updateComment();
    void applyStates(uint mask, uint values);
    // Indexes the objects of ids; the index position of the last one when
    // it finds exactly one object, -1 otherwise.
    int indexLast(const QVector<int>& ids);
    void markObjects(const QVector<int>& ids, bool on);

    QGroupBox* m_constructionGroupBox = nullptr;
    QTreeWidget* m_treeWidget = nullptr;
    QGroupBox* m_statesGroupBox = nullptr;
    QCheckBox* m_hiddenState = nullptr;
    QCheckBox* m_lockedMoveState = nullptr;
    QCheckBox* m_animatedState = nullptr;
    QCheckBox* m_lockedEditState = nullptr;
    QGroupBox* m_commentGroupBox = nullptr;
    QTextEdit* m_textEdit = nullptr;
    Document* m_document = nullptr;
    bool m_updating = false;
    QVector<int> m_currentIds;
    QStack<int> m_history;
};
