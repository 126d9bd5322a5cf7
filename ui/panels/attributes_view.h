// The attributes panel of the side docks: the style of the selection
// (pointer tool) or the defaults of the current construction tool, in six
// groups: colours, point shape and stroke, animation, text, sliders and data
// views. The document decides which of the two a query or a change reaches.
//
// Every user action is one attribute change through Document::applyStyleChange,
// one undo step of its own, except inside a bracket: a drag of the speed
// slider and an open colour picker each make their many changes one step.
// A change makes the document signal at once, so the refresh runs inside
// the slot that sent it; `updating` keeps the refresh's own changes of the
// controls from being sent back.
#pragma once

#include <QPalette>
#include <QWidget>

class AttributesViewStyle;
class Document;
class MainWindow;
class Palette;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QSlider;
class QSpinBox;
class QToolButton;
struct StyleAttribute;

class AttributesView : public QWidget {
    Q_OBJECT
public:
    // The panel of document (not owned) inside parent, asking window for
    // its in-place text editor.
    AttributesView(QWidget* parent, Document* document, MainWindow* window);
    ~AttributesView() override;

public Q_SLOTS:
    // Refreshes every control from the document; sends nothing.
    void updateView();
    void onLanguageChanged();
    void onProfileChanged();

private Q_SLOTS:
    void on_sliderDiscreteCheckBox_clicked(bool checked);
    void on_sliderTicksSpinBox_editingFinished();
    void on_sliderMaxSpinBox_editingFinished();
    void on_sliderMinSpinBox_editingFinished();
    void on_dataviewFreeCheckBox_clicked(bool checked);
    void on_dataviewMinSpinBox_editingFinished();
    void on_dataviewMaxSpinBox_editingFinished();
    void on_filledCheckBox_clicked(bool checked);
    void on_animCheckBox_clicked(bool checked);
    void on_timerCheckBox_clicked(bool checked);
    void on_animSlider_valueChanged(int value);
    void on_pointDilButton_clicked();
    void on_pointDitButton_clicked();
    void on_pointSqlButton_clicked();
    void on_pointSqtButton_clicked();
    void on_pointDclButton_clicked();
    void on_pointDctButton_clicked();
    void on_pointVclButton_clicked();
    void on_pointVctButton_clicked();
    void on_stroke1Button_clicked();
    void on_stroke2Button_clicked();
    void on_stroke3Button_clicked();
    void on_arrowNonButton_clicked();
    void on_arrowTriButton_clicked();
    void on_arrowCirButton_clicked();
    void on_arrowStrButton_clicked();
    void onPenColorChanged(const QColor& color);
    void onFillColorChanged(const QColor& color);
    void onSelectedTextFontChanged(const QString& name);
    void onSelectedTextSizeChanged(const QString& size);
    void onToggleBold(bool on);
    void onToggleItalic(bool on);
    void onToggleUnderline(bool on);
    void onToggleRTL(bool on);
    void onSetAlignLeft(bool on);
    void onSetAlignRight(bool on);
    void onSetAlignCenter(bool on);
    void onSetAlignJustify(bool on);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Form;

    void buildForm();
    void retranslate();
    Palette* hostPicker(QToolButton* button, void (AttributesView::*changed)(const QColor&));
    // One attribute change with the undo flag; true when the document took it.
    bool send(StyleAttribute& attribute, bool undo);
    bool sendInteger(int code, int value, bool undo = true);
    void applySliderRange();
    void applyDataViewRange();
    void applyAlignment(int alignment);
    void reselectTextTool();
    void setAnimSpeed(int tenths);
    bool query(StyleAttribute* attribute) const;
    void resetControls();
    void showTextAttributes(bool textEditing);
    void showColor(int code, QToolButton* button, QFrame* frame, Palette* palette);
    void showFilled();
    void showStyleAttributes();
    void showAnimation();
    void showSliderAttributes();
    void showDataViewAttributes();

    Form* m_form;
    Document* m_document = nullptr;
    MainWindow* m_mainWindow = nullptr;
    Palette* m_penPalette = nullptr;
    Palette* m_fillPalette = nullptr;
    bool m_updating = true;
    QPalette m_normalPalette;
    QPalette m_greyPalette;
    AttributesViewStyle* m_style = nullptr;  // owned; outlives every widget using it
    QMenu* m_penMenu = nullptr;
    QMenu* m_fillMenu = nullptr;
};
