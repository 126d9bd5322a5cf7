// The in-place name editor of a layer tab. It holds the mouse grab for its
// whole life, so that a press anywhere else ends the rename: a left press
// outside it validates (returnPressed), Escape cancels. It deletes itself
// when closed.
#pragma once

#include <QLineEdit>

class LayerNameEdit : public QLineEdit {
    Q_OBJECT
public:
    LayerNameEdit(const QString& text, QWidget* parent);
    ~LayerNameEdit() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
