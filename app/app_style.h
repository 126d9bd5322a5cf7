// The application's style: the built-in "Fusion" look, and the base class
// of the styles that panels and tool bars derive for their own drawing.
#pragma once

#include <QProxyStyle>

class AppStyle : public QProxyStyle {
    Q_OBJECT
public:
    // A style over a new "Fusion" style, which it owns.
    AppStyle();

    // Draws exactly as the base style does; derived styles override it to
    // draw their own controls and hand everything else back here.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
        const QWidget* widget = nullptr) const override;
};
