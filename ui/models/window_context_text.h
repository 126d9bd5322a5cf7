// The text form of a window's layout (the window-context string): XML-style
// attributes, each one blank, name, "=" and the value in double quotes, so
// that the string sits unchanged inside the document's XML. Reading takes
// each attribute's first occurrence wherever it stands; writing gives the
// fixed order zoom_adjust, zoom_visible, zoom_value, zoom_sliders_hv,
// window_geometry, dock_view. Numbers never follow the locale.
#pragma once

#include <QByteArray>
#include <QString>

// What a string says. Attributes it lacks keep these defaults.
struct WindowContextValues {
    bool zoomFound = false;       // any of the four zoom attributes
    bool fitPage = true;          // zoom_adjust is "true"
    bool fitContents = false;     // zoom_visible is "true"
    double zoom = 0.0;            // zoom_value, a positive finite percentage; 0 when unreadable
    double fractions[2] = { 0.5, 0.5 };  // zoom_sliders_hv, finite; a part that is no number reads 0
    bool geometryFound = false;
    QByteArray geometry;          // window_geometry decoded from base64
    bool dockFound = false;
    bool panelsShown = false;     // dock_view's first part is "true"
    bool grown = false;           // its second part is "true"
};

// Reads the string; the zoom attributes only when zoom is set.
WindowContextValues readWindowContext(const QString& context, bool zoom);
// The four zoom attributes, the geometry and the dock attribute, each with
// its leading blank.
QString windowContextZoomText(bool fitPage, bool fitContents, double zoom, const double fractions[2]);
QString windowContextGeometryText(const QByteArray& geometry);
QString windowContextDockText(bool panelsShown, bool grown);
