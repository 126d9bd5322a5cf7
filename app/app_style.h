// The application's style: the built-in "Fusion" look, and the base class
// of the styles that panels and tool bars derive for their own drawing.
#pragma once

#include <QHash>
#include <QIcon>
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
    // The base style's icon, made the first time it is asked for with
    // that layout direction (the option's, else the application's) and
    // kept for later requests: the base style makes it from the two alone.
    // The tool bar extension icons are made when first drawn or measured.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option = nullptr,
        const QWidget* widget = nullptr) const override;

    // The base style's hint, except that the parts a main window lays out
    // (tool bars, docks, the central area; not the docks' tab bars) take
    // no animation time.
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
        QStyleHintReturn* returnData = nullptr) const override;

private:
    mutable QHash<int, QIcon> m_standardIcons;
};
