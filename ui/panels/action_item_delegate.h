// The action table's delegate: one editor per cell, chosen by the column
// and the cell's command, and each change of an editor written to the
// model at once.
#pragma once

#include <QItemDelegate>

class ActionItemEditor;

class ActionItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    explicit ActionItemDelegate(QObject* parent = nullptr);

    // The editor of the cell, a child of parent; none for a cell that needs
    // none (an add/remove cell that says nothing, a command without
    // parameters).
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // A white cell, except the link column, which shows the table's ground.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

public Q_SLOTS:
    // Commits the editor that sent the signal.
    void emitCommitData();

protected:
    // The editor widget itself sees only Escape, Return and Enter (which go
    // on to the dialog); its children receive their own events as usual.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ActionItemEditor* parameterEditor(const QString& name, QWidget* parent, const QModelIndex& index) const;
};
