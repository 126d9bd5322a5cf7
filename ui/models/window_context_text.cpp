/*
 * Turns a window's layout into attribute text and back. Reading searches the whole string once per
 * attribute, so attributes may stand in any order or be missing, and a missing one leaves its
 * default in the result. The three writers each return a fragment that starts with a blank, so a
 * caller can join them without separators.
 */
#include "ui/models/window_context_text.h"

#include <QRegExp>
#include <QStringList>

#include <cmath>

namespace {

QString word(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Six significant digits are kept, so 33.3333333 is written as 33.3333; QString::number writes a
// point as the decimal sign in any locale.
QString number(double value)
{
    return QString::number(value, 'g', 6);
}

// The value of the first name="value" of the string; false when absent.
bool findAttribute(const QString& context, const char* name, QString* value)
{
    // The pattern wants at least one character between the quotes, so an attribute with an empty
    // value counts as absent.
    QRegExp pattern(QLatin1String(name) + QLatin1String("=\"([^\"]+)\""));
    if (pattern.indexIn(context) < 0)
        return false;
    *value = pattern.cap(1);
    return true;
}

// A finite number of the text; 0 for text that is none.
double readNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

}  // namespace

WindowContextValues readWindowContext(const QString& context, bool zoom)
{
    WindowContextValues values;
    QString value;
    if (zoom) {
        if (findAttribute(context, "zoom_adjust", &value)) {
            values.fitPage = value == QLatin1String("true");
            values.zoomFound = true;
        }
        if (findAttribute(context, "zoom_visible", &value)) {
            values.fitContents = value == QLatin1String("true");
            values.zoomFound = true;
        }
        if (findAttribute(context, "zoom_value", &value)) {
            // A zoom that is no positive number would leave nothing to see.
            const double percent = readNumber(value);
            values.zoom = percent > 0.0 ? percent : 0.0;
            values.zoomFound = true;
        }
        if (findAttribute(context, "zoom_sliders_hv", &value)) {
            const QStringList parts = value.split(QLatin1Char(','));
            // QStringList::value gives an empty string past the end, so "0.25" without a comma
            // reads as 0.25 and 0 instead of failing.
            values.fractions[0] = readNumber(parts.value(0));
            values.fractions[1] = readNumber(parts.value(1));
            values.zoomFound = true;
        }
    }
    if (findAttribute(context, "window_geometry", &value)) {
        values.geometryFound = true;
        values.geometry = QByteArray::fromBase64(value.toLatin1());
    }
    if (findAttribute(context, "dock_view", &value)) {
        const QStringList parts = value.split(QLatin1Char(','));
        values.dockFound = true;
        // Any word other than "true" reads as false, and so does a missing second part.
        values.panelsShown = parts.value(0) == QLatin1String("true");
        values.grown = parts.value(1) == QLatin1String("true");
    }
    return values;
}

QString windowContextZoomText(bool fitPage, bool fitContents, double zoom, const double fractions[2])
{
    // The multi-argument arg fills all markers in one pass, so inserted text is not searched for
    // markers again.
    return QStringLiteral(" zoom_adjust=\"%1\" zoom_visible=\"%2\" zoom_value=\"%3\" zoom_sliders_hv=\"%4,%5\"")
        .arg(word(fitPage), word(fitContents), number(zoom), number(fractions[0]), number(fractions[1]));
}

QString windowContextGeometryText(const QByteArray& geometry)
{
    return QStringLiteral(" window_geometry=\"%1\"").arg(QString::fromLatin1(geometry.toBase64()));
}

QString windowContextDockText(bool panelsShown, bool grown)
{
    return QStringLiteral(" dock_view=\"%1,%2\"").arg(word(panelsShown), word(grown));
}
