// The pictures of the colour picker and the style panels, drawn for
// draw_resources. The picker reads its choices from the two masks, so
// their rules matter more than their looks: every cell of the hexagon
// mask is one flat colour at full alpha and lies at least two pixels
// inside the border (the highlight looks two pixels around a cell), and
// the spectrum mask is flat wherever it is opaque.
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "png_image.h"

namespace style_bitmaps {

using png_image::Image;

struct Rgb {
    int r, g, b;
};

// HSL with full saturation; hue in degrees, lightness 0 to 1.
inline Rgb hsl(double hue, double lightness)
{
    const double c = (1 - std::fabs(2 * lightness - 1));
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) { r = c; g = x; }
    else if (h < 2) { r = x; g = c; }
    else if (h < 3) { g = c; b = x; }
    else if (h < 4) { g = x; b = c; }
    else if (h < 5) { r = x; b = c; }
    else { r = c; b = x; }
    const double m = lightness - c / 2;
    const auto byte = [m](double v) { return static_cast<int>(std::lround((v + m) * 255.0)); };
    return {byte(r), byte(g), byte(b)};
}

// ---- The hexagon picture ------------------------------------------------------------------

constexpr int kPictureWidth = 208;
constexpr int kPictureHeight = 136;
constexpr int kColumns = 8;
constexpr int kRows = 6;
constexpr double kHexRadius = 13.0;  // grid pitch
constexpr double kCellRadius = 12.2; // drawn: a gap of clear pixels between cells

// The 48 cell colours, row by row: greys, then eight hues at five
// lightnesses from dark to pale.
inline std::vector<Rgb> cell_colours()
{
    std::vector<Rgb> out;
    for (int i = 0; i < kColumns; ++i) {
        const int v = static_cast<int>(std::lround(255.0 * (kColumns - 1 - i) / (kColumns - 1)));
        out.push_back({v, v, v});
    }
    const double hues[kColumns] = {0, 30, 60, 120, 180, 220, 270, 310};
    const double lightness[kRows - 1] = {0.25, 0.375, 0.5, 0.7, 0.85};
    for (double l : lightness)
        for (double h : hues)
            out.push_back(hsl(h, l));
    return out;
}

struct Cell {
    double cx, cy;
    Rgb colour;
};

inline std::vector<Cell> cells()
{
    const double pitch = std::sqrt(3.0) * kHexRadius;
    const double spanX = (kColumns - 1) * pitch + pitch / 2 + pitch;
    const double spanY = (kRows - 1) * 1.5 * kHexRadius + 2 * kHexRadius;
    const double x0 = (kPictureWidth - spanX) / 2 + pitch / 2;
    const double y0 = (kPictureHeight - spanY) / 2 + kHexRadius;
    const std::vector<Rgb> colours = cell_colours();
    std::vector<Cell> out;
    for (int j = 0; j < kRows; ++j)
        for (int i = 0; i < kColumns; ++i)
            out.push_back({x0 + i * pitch + (j % 2 ? pitch / 2 : 0), y0 + j * 1.5 * kHexRadius,
                colours[static_cast<size_t>(j * kColumns + i)]});
    return out;
}

// A pointy-top hexagon of circumradius r.
inline bool in_hexagon(double x, double y, double cx, double cy, double r)
{
    const double dx = std::fabs(x - cx), dy = std::fabs(y - cy);
    return dx <= std::sqrt(3.0) / 2 * r && dy <= r - dx / std::sqrt(3.0);
}

// Each cell in its flat colour where the pixel's centre lies inside it.
inline Image picture_mask()
{
    const std::vector<Cell> all = cells();
    return png_image::rgba("palette_mask", kPictureWidth, kPictureHeight, [&](int x, int y, double* c) {
        for (const Cell& cell : all)
            if (in_hexagon(x + 0.5, y + 0.5, cell.cx, cell.cy, kCellRadius)) {
                c[0] = cell.colour.r / 255.0;
                c[1] = cell.colour.g / 255.0;
                c[2] = cell.colour.b / 255.0;
                c[3] = 1;
                return;
            }
    });
}

// The cells shaded light at the top to dark at the bottom, with a darker
// rim and smooth edges.
inline Image picture()
{
    const std::vector<Cell> all = cells();
    return png_image::rgba("palette", kPictureWidth, kPictureHeight, [&](int x, int y, double* c) {
        for (const Cell& cell : all) {
            if (std::fabs(x + 0.5 - cell.cx) > kHexRadius || std::fabs(y + 0.5 - cell.cy) > kHexRadius)
                continue;
            const png_image::Shape inside = [&cell](double px, double py) {
                return in_hexagon(px, py, cell.cx, cell.cy, kCellRadius);
            };
            const double cover = png_image::coverage(inside, x, y);
            if (cover <= 0)
                continue;
            const bool rim = !in_hexagon(x + 0.5, y + 0.5, cell.cx, cell.cy, kCellRadius - 1.2);
            const double t = (cell.cy - (y + 0.5)) / kCellRadius * 0.18 - (rim ? 0.2 : 0.0);
            const double base[3] = {cell.colour.r / 255.0, cell.colour.g / 255.0, cell.colour.b / 255.0};
            for (int k = 0; k < 3; ++k)
                c[k] = t >= 0 ? base[k] + (1 - base[k]) * t : base[k] * (1 + t);
            c[3] = cover;
            return;
        }
    });
}

// ---- The spectrum -------------------------------------------------------------------------

constexpr int kSpectrumWidth = 208;
constexpr int kSpectrumHeight = 112;
constexpr int kHueRows = 100;     // rows 0-99: hues from top to bottom
constexpr int kGreyTop = 102;     // rows 102-110: the grey strip
constexpr int kGreyBottom = 110;

inline bool spectrum_colour(int x, int y, double* c)
{
    if (y < kHueRows) {
        const Rgb v = hsl(360.0 * y / kHueRows, 0.05 + 0.95 * x / (kSpectrumWidth - 1));
        c[0] = v.r / 255.0;
        c[1] = v.g / 255.0;
        c[2] = v.b / 255.0;
    } else if (y >= kGreyTop && y <= kGreyBottom) {
        const int v = static_cast<int>(std::lround(255.0 * x / (kSpectrumWidth - 1)));
        c[0] = c[1] = c[2] = v / 255.0;
    } else {
        return false;
    }
    c[3] = 1;
    return true;
}

// The spectrum is flat already, so the picture and its mask hold the same
// colours.
inline Image spectrum(const std::string& name)
{
    return png_image::rgba(name, kSpectrumWidth, kSpectrumHeight,
        [](int x, int y, double* c) { spectrum_colour(x, y, c); });
}

// ---- Small pictures -----------------------------------------------------------------------

inline void over(double* c, const double* src, double a)
{
    if (a <= 0)
        return;
    const double out = a + c[3] * (1 - a);
    for (int k = 0; k < 3; ++k)
        c[k] = (src[k] * a + c[k] * c[3] * (1 - a)) / out;
    c[3] = out;
}

// The spectrum marker: a black cross over a white rim, 13 × 13.
inline Image cross()
{
    const png_image::Shape rim = [](double x, double y) {
        return (std::fabs(x - 6.5) <= 1.5 && y >= 0 && y <= 13) || (std::fabs(y - 6.5) <= 1.5 && x >= 0 && x <= 13);
    };
    const png_image::Shape bar = [](double x, double y) {
        return (std::fabs(x - 6.5) <= 0.5 && y >= 1 && y <= 12) || (std::fabs(y - 6.5) <= 0.5 && x >= 1 && x <= 12);
    };
    return png_image::rgba("cross", 13, 13, [&](int x, int y, double* c) {
        const double white[3] = {1, 1, 1}, black[3] = {0, 0, 0};
        over(c, white, png_image::coverage(rim, x, y));
        over(c, black, png_image::coverage(bar, x, y));
    });
}

inline double dist_to_segment(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// The pipette, 40 × 40: a glass tube with a rubber bulb; greyed for the
// pick in progress.
inline Image pipette(const std::string& name, bool greyed)
{
    const png_image::Shape tube = [](double x, double y) { return dist_to_segment(x, y, 9, 31, 26, 14) <= 3.2; };
    const png_image::Shape glass = [](double x, double y) { return dist_to_segment(x, y, 10, 30, 25, 15) <= 1.8; };
    const png_image::Shape tip = [](double x, double y) { return dist_to_segment(x, y, 4, 36, 9, 31) <= 1.3; };
    const png_image::Shape bulb = [](double x, double y) { return std::hypot(x - 30, y - 10) <= 6; };
    return png_image::rgba(name, 40, 40, [&](int x, int y, double* c) {
        const double outline[3] = {0.15, 0.15, 0.15};
        const double liquid[3] = {greyed ? 0.75 : 0.35, greyed ? 0.75 : 0.6, greyed ? 0.75 : 0.95};
        const double rubber[3] = {greyed ? 0.6 : 0.8, greyed ? 0.6 : 0.15, greyed ? 0.6 : 0.15};
        over(c, outline, png_image::coverage(tube, x, y) * (greyed ? 0.5 : 1));
        over(c, outline, png_image::coverage(tip, x, y) * (greyed ? 0.5 : 1));
        over(c, liquid, png_image::coverage(glass, x, y));
        over(c, rubber, png_image::coverage(bulb, x, y));
    });
}

// What a colour swatch shows for several colours: four coloured quarters.
inline Image heterogeneous_colors()
{
    return png_image::rgba("heterogeneous_colors", 16, 16, [](int x, int y, double* c) {
        static const Rgb quarters[4] = {{230, 40, 40}, {40, 170, 60}, {40, 90, 220}, {250, 200, 30}};
        const Rgb q = quarters[(y < 8 ? 0 : 2) + (x < 8 ? 0 : 1)];
        c[0] = q.r / 255.0;
        c[1] = q.g / 255.0;
        c[2] = q.b / 255.0;
        c[3] = 1;
    });
}

inline void add_picker_bitmaps(std::vector<Image>& out)
{
    out.push_back(picture());
    out.push_back(picture_mask());
    out.push_back(spectrum("palette2"));
    out.push_back(spectrum("palette2_mask"));
    out.push_back(cross());
    out.push_back(pipette("pipette", false));
    out.push_back(pipette("pipette_grayed", true));
    out.push_back(heterogeneous_colors());
}

}  // namespace style_bitmaps
