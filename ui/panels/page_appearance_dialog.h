// The dialog that sets how the current page looks: the foreground (the
// sheet) and the background, each a colour, an optional image stretched
// or tiled, and an alleviation from 0 to 1. Only the two records inside
// the dialog change until OK, which writes them to the current page or to
// every page; images imported with "..." join the document's media at
// once, and Cancel takes back those no page uses. The dialog deletes
// itself when it closes; its colour menus go with it.
#pragma once

#include <QDialog>

#include "ui/window/document.h"

class AttributesViewStyle;
class Palette;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QGridLayout;
class QGroupBox;
class QSlider;
class QToolButton;

class PageAppearanceDialog : public QDialog {
    Q_OBJECT
public:
    // For document (not owned), over parent.
    PageAppearanceDialog(Document* document, QWidget* parent);
    ~PageAppearanceDialog() override;

    const PageAppearanceData& foreground() const { return m_foreground; }
    const PageAppearanceData& background() const { return m_background; }

public Q_SLOTS:
    void on_bgImageSelectButton_clicked();
    void on_fgImageSelectButton_clicked();
    void onFgColorChanged(const QColor& colour);
    void onBgColorChanged(const QColor& colour);
    void onFgImageChanged(int index);
    void onBgImageChanged(int index);
    void onFgPositionChanged(int index);
    void onBgPositionChanged(int index);
    void onFgAlleviationChanged(int value);
    void onBgAlleviationChanged(int value);
    void onButtonClicked(QAbstractButton* button);

private:
    // The widgets of one side's group box.
    struct Side {
        QGroupBox* group = nullptr;
        QToolButton* colorButton = nullptr;
        QComboBox* imageComboBox = nullptr;
        QToolButton* imageSelectButton = nullptr;
        QComboBox* position = nullptr;
        QSlider* alleviationSlider = nullptr;
        Palette* palette = nullptr;
    };

    void buildForm();
    Side buildSide(const char* group, const char* prefix, const char* labels[4], QWidget* parent);
    void hostPalette(Side& side, void (PageAppearanceDialog::*slot)(const QColor&));
    void updateControls();
    void updateSide(Side& side, const PageAppearanceData& look, const QPalette& swatch);
    QString selectImage();
    void setColour(PageAppearanceData& look, const QColor& colour);
    void setImage(PageAppearanceData& look, const Side& side, int index);
    void setPosition(PageAppearanceData& look, int index);
    void setAlleviation(PageAppearanceData& look, int value);

    Document* m_document = nullptr;
    Side m_fg;
    Side m_bg;
    PageAppearanceData m_foreground;
    PageAppearanceData m_background;
    bool m_updating = false;
    AttributesViewStyle* m_swatchStyle = nullptr; // owned
    QCheckBox* m_applyAllCheckBox = nullptr;
    QDialogButtonBox* m_buttonBox = nullptr;
};
