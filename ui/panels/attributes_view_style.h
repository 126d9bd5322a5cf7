// The style of the style panels' colour buttons and group boxes. A tool
// button drawn by it is a colour swatch that reads its own palette:
//
//   Window  solid white: show the Button colour (alpha included) over a
//           checkerboard; anything else: the button stands for several
//           colours and shows their picture
//   Button  the colour shown
//   Dark    the outline
//
// Owners write these roles for every colour group. The title of a disabled
// group box is drawn in Dark, and button icons are 16 pixels. Everything
// else is drawn as the application's style draws it.
#pragma once

#include <QProxyStyle>

class AttributesViewStyle : public QProxyStyle {
    Q_OBJECT
public:
    // A style over a new "Fusion" style, which it owns: the look the
    // application's own style gives everything else.
    AttributesViewStyle();

    // Group boxes as the base style draws them (a disabled one's title in
    // Dark); tool buttons as swatches; any other complex control not at
    // all.
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
    // 16 for the button icon size; the base style's answer otherwise.
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;
};
