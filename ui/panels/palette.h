// The colour chooser that style panels open from a tool button: a swatch
// of the current colour, a screen pipette with a magnifier, eight custom
// colours shared by every palette of the process and kept in the per-user
// settings ("customColors"), a picture of hexagonal cells, a spectrum and
// alpha, red, green and blue rows.
//
// The palette changes nothing itself: it reports each choice through
// colorChanged and brackets runs of choices with colorChangeStarted and
// colorChangeFinished. These nest: a show starts, each slider drag starts
// and finishes, the hide finishes.
//
// Owners host it in a menu: a QWidgetAction whose default widget is the
// palette (made with the menu as parent), setMenu with that menu, and
// setColor or setMixedColor before the menu opens.
#pragma once

#include <QColor>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QToolButton>
#include <QWidget>

class QBoxLayout;
class QPushButton;
class QSlider;
class QSpinBox;
class QStyle;

// A clickable colour picture: a press or a left-button drag on a pixel of
// the mask that is fully opaque emits that pixel's flat colour.
class PaletteLabel : public QLabel {
    Q_OBJECT
public:
    // Image and mask (not owned) outlive the label.
    PaletteLabel(const QImage* image, const QImage* mask, QWidget* parent);
    const QImage* image() const { return m_image; }
    const QImage* mask() const { return m_mask; }
    // Where the last drag chose, (-1, -1) after a press or when none.
    QPoint lastPick() const { return m_lastPick; }
    void setLastPick(const QPoint& at) { m_lastPick = at; }

Q_SIGNALS:
    void colorSelected(QRgb rgb);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    const QImage* m_image;
    const QImage* m_mask;
    QPoint m_lastPick{-1, -1};
};

// One channel row: its name, a slider and a spin box, both 0 to 255.
class PaletteValue : public QObject {
    Q_OBJECT
public:
    PaletteValue(const QString& name, QWidget* palette, QBoxLayout* layout);
    QSpinBox* spinBox() const { return m_spinBox; }
    QSlider* slider() const { return m_slider; }

public Q_SLOTS:
    // The slider, then the spin box.
    void setValue(int value);

Q_SIGNALS:
    void valueChanged(int value);
    void sliderPressed();
    void sliderReleased();

private:
    QSpinBox* m_spinBox;
    QSlider* m_slider;
};

// The magnifier of a screen pick: the 7 × 7 screen pixels around the
// pointer, with the centre one framed. It takes no input, so the palette
// keeps the pointer while it shows.
class MagnifyingGlass : public QDialog {
    Q_OBJECT
public:
    explicit MagnifyingGlass(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_sampleWidth = 7;
    int m_sampleHeight = 7;
};

// The swatch of the current colour: presses pass through to the palette.
class PaletteButton : public QToolButton {
    Q_OBJECT
public:
    explicit PaletteButton(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class Palette : public QWidget {
    Q_OBJECT
public:
    // A palette with an invalid current colour; parent is the hosting menu.
    explicit Palette(QWidget* parent);

    // The menu that hosts the palette (not owned): the pointer leaving the
    // palette for 400 ms closes it.
    void setMenu(QMenu* menu);
    // The swatch style of the current colour and the custom colours.
    void setButtonStyle(QStyle* style);
    // The colour shown when the palette next opens; no signal.
    void setColor(const QColor& color);
    // The same for a colour that stands for several: no highlight, no
    // marker, the swatch shows the several-colours picture, and the add
    // button adds nothing until the user chooses.
    void setMixedColor(const QColor& color);
    QColor color() const { return m_color; }
    bool isMixed() const { return m_mixed; }

    // The custom colours of the process, most recent first.
    static QList<QColor> customColors();

Q_SIGNALS:
    void colorChanged(const QColor& color);
    void colorChangeStarted();
    void colorChangeFinished();

public Q_SLOTS:
    void onRgbChanged(QRgb rgb);
    void onAlphaChanged(int value);
    void onRedChanged(int value);
    void onGreenChanged(int value);
    void onBlueChanged(int value);
    void addToCustomColor();
    void onCustomColorClicked();

protected:
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateControls(bool notify);
    void updateCustomButtons();
    void updatePictureHighlight();
    void updateSpectrumMarker();
    void setChannel(int channel, int value);
    void stopCloseTimer();
    void pickAt(const QPoint& globalPos);

    QMenu* m_menu = nullptr;
    PaletteLabel* m_pictureLabel = nullptr;
    PaletteLabel* m_spectrumLabel = nullptr;
    PaletteValue* m_alphaValue = nullptr;
    PaletteValue* m_redValue = nullptr;
    PaletteValue* m_greenValue = nullptr;
    PaletteValue* m_blueValue = nullptr;
    MagnifyingGlass* m_magnifier = nullptr;
    QPushButton* m_addButton = nullptr;
    QColor m_color;
    int m_closeTimer = 0;
    bool m_picking = false;
    bool m_pickEnded = false;
    bool m_updating = false;
    PaletteButton* m_swatch = nullptr;
    QToolButton* m_customButtons[8] = {};
    QLabel* m_pipetteLabel = nullptr;
    bool m_mixed = false;
};

// The menu in which the text tool bar hosts its colour pickers.
class MyColorMenu : public QMenu {
    Q_OBJECT
public:
    using QMenu::QMenu;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};
