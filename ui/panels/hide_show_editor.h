// The editor of the commands that show, hide or toggle objects or layers.
// An object command takes references and a period; a layer command takes
// one layer identifier. Until something is chosen, the target list
// switches between the two forms.
#pragma once

#include "ui/panels/object_list_editor.h"

class QComboBox;
class QLabel;
class QSpinBox;

class HideShowEditor : public ObjectListEditor {
    Q_OBJECT
public:
    HideShowEditor(Document* document, int page, QWidget* parent);

    // Layer form: selects the row of the layer (adding one red row, once,
    // for a layer only other pages show). Object form: keeps the references
    // and takes the period (300 when missing or not a number).
    void setCommand(ActionCommand command) override;
    // Layer form: the layers name and the selected layer (0 when none).
    // Object form: the objects name, the references and the period.
    ActionCommand command() override;

    QComboBox* targetList() const { return m_target; }
    QComboBox* layerList() const { return m_layers; }
    QLabel* targetLabel() const { return m_targetLabel; }

public Q_SLOTS:
    // 0 objects, 1 layers: the command takes that form, without objects or
    // layer.
    void targetSelected(int target);
    void layerSelected(int row);

private:
    bool isLayerForm() const;
    void selectLayer(int layer);

    QComboBox* m_target = nullptr;
    QLabel* m_targetLabel = nullptr;
    QLabel* m_periodLabel = nullptr;
    QSpinBox* m_period = nullptr;
    QComboBox* m_layers = nullptr;
    int m_pageLayers = 0;
};
