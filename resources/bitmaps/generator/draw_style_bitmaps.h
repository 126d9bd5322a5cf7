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

// Computes a set of small pictures in memory from formulas and coordinates. Colour fields are
// worked out pixel by pixel, while line art is composed from inside tests and painted back to
// front with over(). Both routes end in png_image::rgba, which hands its callback a clear pixel,
// so a pixel that nothing writes stays transparent. The hexagon picture and its mask take their
// layout and colours from cells(), which keeps them aligned. The two functions at the end append
// finished images to the caller's list, and no changing state is kept between calls.
struct Rgb {
    int r, g, b;
};

// HSL with full saturation; hue in degrees, lightness 0 to 1.
inline Rgb hsl(double hue, double lightness)
{
    // The spread between the strongest and weakest channel. It falls to zero at lightness 0 and 1,
    // where every hue collapses to black or white.
    const double c = (1 - std::fabs(2 * lightness - 1));
    // The hue becomes a position in six sectors of 60 degrees. It must not be negative, since fmod
    // keeps the sign and such a value would fall into the first branch below.
    const double h = std::fmod(hue, 360.0) / 60.0;
    const double x = c * (1 - std::fabs(std::fmod(h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    if (h < 1) { r = c; g = x; }
    else if (h < 2) { r = x; g = c; }
    else if (h < 3) { g = c; b = x; }
    else if (h < 4) { g = x; b = c; }
    else if (h < 5) { r = x; b = c; }
    else { r = c; b = x; }
    // Lifts the three channels so that their midpoint equals the lightness. Hue 30 at lightness
    // 0.5 gives c = 1, x = 0.5 and m = 0, hence 255, 128, 0; hue 0 at 0.7 gives c = 0.6 and m =
    // 0.4, hence 255, 102, 102.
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
    // The order matters: cells() finds a colour at row * kColumns + column, so this list must hold
    // kRows * kColumns entries, row after row.
    std::vector<Rgb> out;
    for (int i = 0; i < kColumns; ++i) {
        // Runs from white on the left to black on the right: i = 0 gives 255, i = 1 gives 219 and
        // i = 7 gives 0.
        const int v = static_cast<int>(std::lround(255.0 * (kColumns - 1 - i) / (kColumns - 1)));
        out.push_back({v, v, v});
    }
    // Both tables are sized by the grid constants. Raising kColumns or kRows without adding values
    // still compiles and fills the rest with zeros, which means repeated red columns or black
    // rows.
    const double hues[kColumns] = {0, 30, 60, 120, 180, 220, 270, 310};
    const double lightness[kRows - 1] = {0.25, 0.375, 0.5, 0.7, 0.85};
    for (double l : lightness)
        for (double h : hues)
            out.push_back(hsl(h, l));
    return out;
}

// Centre in picture pixels, with y growing downwards, and the flat colour that the mask shows.
struct Cell {
    double cx, cy;
    Rgb colour;
};

// Lays the grid out centred in the picture. Rows lie 1.5 radii apart and odd rows shift right by
// half a pitch, so the hexagons interlock.
inline std::vector<Cell> cells()
{
    const double pitch = std::sqrt(3.0) * kHexRadius;
    // The width includes the half pitch of the shifted rows. With a pitch of about 22.52 it comes
    // to 191.4, and the height to 123.5, so the first centre lies near (19.56, 19.25). The drawn
    // cells then keep about 9 clear pixels at the sides and 7 at top and bottom.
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
    // Folding the point into one quadrant leaves two edges to test: the vertical side, and the
    // slanted one that drops from r at the centre line to r / 2 at the side. Points on an edge
    // count as inside.
    const double dx = std::fabs(x - cx), dy = std::fabs(y - cy);
    return dx <= std::sqrt(3.0) / 2 * r && dy <= r - dx / std::sqrt(3.0);
}

// Each cell in its flat colour where the pixel's centre lies inside it.
inline Image picture_mask()
{
    const std::vector<Cell> all = cells();
    return png_image::rgba("palette_mask", kPictureWidth, kPictureHeight, [&](int x, int y, double* c) {
        // Cells are drawn smaller than the grid pitch, so at most one can contain a pixel's centre
        // and the search may stop at the first hit. The test is all or nothing: smoothing here
        // would put partial alpha on the edges and break the full alpha rule.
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
            // A cheap box test before the 64 samples. Samples lie less than half a pixel from the
            // centre and the cell reaches 12.2, so a limit of 13 drops no pixel that the cell
            // touches.
            if (std::fabs(x + 0.5 - cell.cx) > kHexRadius || std::fabs(y + 0.5 - cell.cy) > kHexRadius)
                continue;
            const png_image::Shape inside = [&cell](double px, double py) {
                return in_hexagon(px, py, cell.cx, cell.cy, kCellRadius);
            };
            const double cover = png_image::coverage(inside, x, y);
            if (cover <= 0)
                continue;
            // The rim is a band 1.2 pixels wide, judged at the pixel's centre, while the outer
            // edge is smoothed by the coverage.
            const bool rim = !in_hexagon(x + 0.5, y + 0.5, cell.cx, cell.cy, kCellRadius - 1.2);
            // Positive values blend towards white and negative ones scale towards black. Near the
            // top of a cell t is about 0.18, near the bottom about -0.18; the rim takes off 0.2
            // more, so the bottom rim keeps about 62 percent of the base colour.
            const double t = (cell.cy - (y + 0.5)) / kCellRadius * 0.18 - (rim ? 0.2 : 0.0);
            const double base[3] = {cell.colour.r / 255.0, cell.colour.g / 255.0, cell.colour.b / 255.0};
            for (int k = 0; k < 3; ++k)
                c[k] = t >= 0 ? base[k] + (1 - base[k]) * t : base[k] * (1 + t);
            c[3] = cover;
            // The gap between cells is about 1.4 pixels, more than one pixel's samples span across
            // it, so a second cell cannot add to this pixel.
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

// Writes an opaque colour and returns true, or returns false and leaves c untouched in the
// separating rows 100, 101 and 111.
inline bool spectrum_colour(int x, int y, double* c)
{
    if (y < kHueRows) {
        // Each row steps the hue by 3.6 degrees, so row 99 ends at 356.4 and red is not repeated.
        // Lightness goes from 0.05 at the left to 1 at the right, so the last column is white in
        // all hue rows.
        const Rgb v = hsl(360.0 * y / kHueRows, 0.05 + 0.95 * x / (kSpectrumWidth - 1));
        c[0] = v.r / 255.0;
        c[1] = v.g / 255.0;
        c[2] = v.b / 255.0;
    } else if (y >= kGreyTop && y <= kGreyBottom) {
        // The last column reaches exactly 255. With 208 columns for 256 levels, neighbouring
        // columns differ by one or two levels.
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
    // The returned flag can be ignored because rgba clears the pixel first, so rows without a
    // colour come out transparent.
    return png_image::rgba(name, kSpectrumWidth, kSpectrumHeight,
        [](int x, int y, double* c) { spectrum_colour(x, y, c); });
}

// ---- Small pictures -----------------------------------------------------------------------

inline void over(double* c, const double* src, double a)
{
    // Leaving early also avoids dividing zero by zero when both the pixel and the source are
    // clear.
    if (a <= 0)
        return;
    // Source-over blending with colours that are not multiplied by alpha. The division restores
    // the plain colour: half coverage on a clear pixel gives alpha 0.5 and the full source colour,
    // not a darkened one.
    const double out = a + c[3] * (1 - a);
    for (int k = 0; k < 3; ++k)
        c[k] = (src[k] * a + c[k] * c[3] * (1 - a)) / out;
    // Must come after the loop, which still needs the old alpha.
    c[3] = out;
}

// The spectrum marker: a black cross over a white rim, 13 × 13.
inline Image cross()
{
    // The centre 6.5 is the middle of pixel 6, so the rim covers pixels 5 to 7 and the bar pixel 6
    // alone. The edges fall on pixel borders, which keeps the cross sharp, and the shorter bar
    // leaves one white pixel at the ends of the arms.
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

// Distance to the nearest point of the segment. The two ends must differ, or the division below is
// zero by zero.
inline double dist_to_segment(double x, double y, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay;
    double t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy);
    // Clamping holds the nearest point between the ends, which gives strokes round caps. For the
    // point (0, 4) and the segment (3, 0) to (7, 0), t is -0.75, becomes 0, and the distance is 5.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// The pipette, 40 × 40: a glass tube with a rubber bulb; greyed for the
// pick in progress.
inline Image pipette(const std::string& name, bool greyed)
{
    // The glass is painted over the wider tube, so 3.2 - 1.8 = 1.4 pixels of the outline colour
    // remain visible around it.
    const png_image::Shape tube = [](double x, double y) { return dist_to_segment(x, y, 9, 31, 26, 14) <= 3.2; };
    const png_image::Shape glass = [](double x, double y) { return dist_to_segment(x, y, 10, 30, 25, 15) <= 1.8; };
    const png_image::Shape tip = [](double x, double y) { return dist_to_segment(x, y, 4, 36, 9, 31) <= 1.3; };
    const png_image::Shape bulb = [](double x, double y) { return std::hypot(x - 30, y - 10) <= 6; };
    return png_image::rgba(name, 40, 40, [&](int x, int y, double* c) {
        const double outline[3] = {0.15, 0.15, 0.15};
        const double liquid[3] = {greyed ? 0.75 : 0.35, greyed ? 0.75 : 0.6, greyed ? 0.75 : 0.95};
        const double rubber[3] = {greyed ? 0.6 : 0.8, greyed ? 0.6 : 0.15, greyed ? 0.6 : 0.15};
        // Greying halves the alpha of the outline; the liquid and the bulb stay opaque and change
        // to neutral greys instead.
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
        // The row half picks 0 or 2 and the column half adds 0 or 1: the pixel (10, 3) gives index
        // 1, the green quarter at the top right.
        const Rgb q = quarters[(y < 8 ? 0 : 2) + (x < 8 ? 0 : 1)];
        c[0] = q.r / 255.0;
        c[1] = q.g / 255.0;
        c[2] = q.b / 255.0;
        c[3] = 1;
    });
}

// ---- The panels' icons --------------------------------------------------------------------

using png_image::Shape;

inline Shape disc(double cx, double cy, double r)
{
    // The numbers are captured by value because the returned test outlives this call; the other
    // shape makers do likewise.
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}

inline Shape rect(double x0, double y0, double x1, double y1)
{
    return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

inline Shape stroke(double ax, double ay, double bx, double by, double half)
{
    return [=](double x, double y) { return dist_to_segment(x, y, ax, ay, bx, by) <= half; };
}

// Even-odd test for a closed polygon, which also handles notched outlines. The points may run in
// either direction, and the last one joins the first.
inline Shape poly(std::vector<std::pair<double, double>> pts)
{
    return [pts](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            const auto& a = pts[i];
            const auto& b = pts[j];
            // Counts the edges that a ray to the right of the point crosses. Horizontal edges fail
            // the first condition, so the division is never by zero. For (12, 11) in the triangle
            // (19, 11), (10, 6), (10, 16), one edge is crossed at x = 19 and the upright edge at x
            // = 10 lies behind, so the point is inside.
            if ((a.second > y) != (b.second > y)
                && x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
                inside = !inside;
        }
        return inside;
    };
}

// Union of shapes; an empty list contains no point. The parts are sampled as one shape, so an edge
// where they overlap is not blended twice as it would be with separate inks.
inline Shape any(std::vector<Shape> shapes)
{
    return [shapes](double x, double y) {
        for (const Shape& s : shapes)
            if (s(x, y))
                return true;
        return false;
    };
}

// The first shape with the second cut away. A disc less a smaller disc at the same centre makes a
// ring.
inline Shape but(Shape a, Shape b)
{
    return [a, b](double x, double y) { return a(x, y) && !b(x, y); };
}

// One opaque layer of paint; softness comes from the coverage at the shape's edges.
struct Ink {
    Shape shape;
    Rgb colour;
};

// Paints the inks in list order, so later ones cover earlier ones and reordering a list changes
// the picture.
inline Image draw(const std::string& name, int w, int h, const std::vector<Ink>& inks)
{
    return png_image::rgba(name, w, h, [&](int x, int y, double* c) {
        for (const Ink& ink : inks) {
            const double src[3] = {ink.colour.r / 255.0, ink.colour.g / 255.0, ink.colour.b / 255.0};
            over(c, src, png_image::coverage(ink.shape, x, y));
        }
    });
}

const Rgb kInk{40, 40, 40};
const Rgb kBlue{40, 100, 200};
const Rgb kWhite{255, 255, 255};

// Point shapes, strokes and arrow ends of the attributes panel, 20 × 20.
inline void add_style_buttons(std::vector<Image>& out)
{
    // Here r is the reach of the arms from the centre (10, 10) and w is half their thickness. In
    // the diagonal version r is measured along both axes, so the arms are longer by a factor of
    // about 1.41, plus the round caps.
    const auto upright = [](double r, double w) { return any({rect(10 - r, 10 - w, 10 + r, 10 + w), rect(10 - w, 10 - r, 10 + w, 10 + r)}); };
    const auto diagonal = [](double r, double w) { return any({stroke(10 - r, 10 - r, 10 + r, 10 + r, w), stroke(10 - r, 10 + r, 10 + r, 10 - r, w)}); };
    out.push_back(draw("point_dit", 20, 20, {{disc(10, 10, 2.6), kInk}}));
    out.push_back(draw("point_dil", 20, 20, {{disc(10, 10, 5), kInk}}));
    out.push_back(draw("point_vct", 20, 20, {{upright(3.5, 0.8), kInk}}));
    out.push_back(draw("point_vcl", 20, 20, {{upright(6.5, 1.1), kInk}}));
    out.push_back(draw("point_dct", 20, 20, {{diagonal(3, 0.8), kInk}}));
    out.push_back(draw("point_dcl", 20, 20, {{diagonal(5.5, 1.1), kInk}}));
    out.push_back(draw("point_sqt", 20, 20, {{rect(7.5, 7.5, 12.5, 12.5), kInk}}));
    out.push_back(draw("point_sql", 20, 20, {{rect(5, 5, 15, 15), kInk}}));
    out.push_back(draw("stroke_1", 20, 20, {{stroke(3, 10, 17, 10, 0.6), kInk}}));
    out.push_back(draw("stroke_2", 20, 20, {{stroke(3, 10, 17, 10, 1.3), kInk}}));
    out.push_back(draw("stroke_3", 20, 20, {{stroke(3, 10, 17, 10, 2.2), kInk}}));
    // Ends at x = 12, behind the arrow tips at x = 19 but far enough in to meet the heads with
    // hollow backs, whose notches reach x = 10.5 and x = 11 on the axis.
    const Shape shaft = stroke(2, 11, 12, 11, 0.9);
    out.push_back(draw("panel_arrow_undef", 20, 20, {{stroke(2, 11, 18, 11, 0.9), kInk}}));
    out.push_back(draw("panel_arrow_triangular", 20, 20, {{shaft, kInk}, {poly({{19, 11}, {10, 6}, {10, 16}}), kInk}}));
    out.push_back(draw("panel_arrow_concave_circular", 20, 20,
        {{shaft, kInk}, {but(poly({{19, 11}, {8, 5}, {8, 17}}), disc(5, 11, 5.5)), kInk}}));
    out.push_back(draw("panel_arrow_concave_straight", 20, 20,
        {{shaft, kInk}, {poly({{19, 11}, {8, 5}, {11, 11}, {8, 17}}), kInk}}));
}

// The text buttons: B, I and U drawn with strokes, alignments as lines.
inline void add_text_icons(std::vector<Image>& out)
{
    // The bowls are rings with their left part cut off by a rectangle as tall as the icon, so just
    // the right-hand arcs join the stem and bars.
    const Shape b = any({stroke(6, 4, 6, 16, 1.4), stroke(6, 4, 11, 4, 1.4), stroke(6, 10, 12, 10, 1.4), stroke(6, 16, 12, 16, 1.4),
        but(disc(11, 7, 3.6), any({disc(11, 7, 1.8), rect(0, 0, 10.5, 20)})),
        but(disc(12, 13, 3.6), any({disc(12, 13, 1.8), rect(0, 0, 11.5, 20)}))});
    out.push_back(draw("icon_bold", 20, 20, {{b, kInk}}));
    out.push_back(draw("icon_italic", 20, 20, {{any({stroke(11, 4, 8, 16, 0.9), stroke(9, 4, 14, 4, 0.7), stroke(6, 16, 11, 16, 0.7)}), kInk}}));
    // The curve is a thick stroke less a thinner one. The rectangle down to y = 8 removes the
    // upper part with its round cap, and the two thin strokes supply the uprights.
    out.push_back(draw("icon_underlined", 20, 20,
        {{any({but(stroke(10, 4, 10, 12, 4.5), any({stroke(10, 2, 10, 12, 2.8), rect(0, 0, 20, 8)})), stroke(5.5, 4, 5.5, 10, 0.8),
              stroke(14.5, 4, 14.5, 10, 0.8), stroke(4, 17, 16, 17, 0.7)}),
            kInk}}));
    // The first pair of ends serves the lines at y = 5 and 13, the second those at y = 9 and 17,
    // so an alignment shows in how the shorter pair sits against the longer.
    const auto lines = [](double l1, double r1, double l2, double r2) {
        return any({stroke(l1, 5, r1, 5, 0.7), stroke(l2, 9, r2, 9, 0.7), stroke(l1, 13, r1, 13, 0.7), stroke(l2, 17, r2, 17, 0.7)});
    };
    out.push_back(draw("icon_align_left", 20, 20, {{lines(3, 17, 3, 12), kInk}}));
    out.push_back(draw("icon_align_center", 20, 20, {{lines(3, 17, 6, 14), kInk}}));
    out.push_back(draw("icon_align_right", 20, 20, {{lines(3, 17, 8, 17), kInk}}));
    out.push_back(draw("icon_align_justify", 20, 20, {{lines(3, 17, 3, 17), kInk}}));
    out.push_back(draw("icon_rtl", 20, 20,
        {{any({stroke(6, 5, 17, 5, 0.7), stroke(9, 10, 17, 10, 0.7), stroke(4, 15, 15, 15, 0.7), poly({{2, 15}, {6, 12}, {6, 18}})}), kInk}}));
}

// The pictures beside the panel's rows.
inline void add_attribute_pictures(std::vector<Image>& out)
{
    out.push_back(draw("attr_pen_color", 20, 20,
        {{stroke(5, 15, 15, 5, 2.2), kBlue}, {poly({{2, 18}, {3.5, 13.5}, {6.5, 16.5}}), kInk}}));
    // The dark outline is the same diamond less one whose corners lie 1.5 pixels further in,
    // painted over the blue fill; it is about 1.06 pixels thick.
    out.push_back(draw("attr_fill_color", 20, 20,
        {{poly({{4, 9}, {10, 3}, {16, 9}, {10, 15}}), kBlue}, {but(poly({{4, 9}, {10, 3}, {16, 9}, {10, 15}}), poly({{5.5, 9}, {10, 4.5}, {14.5, 9}, {10, 13.5}})), kInk},
            {disc(16.5, 15, 2), kBlue}}));
    // The blue dot's centre is 5.3 pixels from the ring's centre on both axes, about 7.5 away,
    // which puts it on the ring's outer edge.
    out.push_back(draw("attr_animation_point", 20, 20,
        {{but(disc(10, 10, 7.5), disc(10, 10, 6.5)), {150, 150, 150}}, {disc(15.3, 4.7, 2.6), kBlue}}));
    out.push_back(draw("attr_animation_timer", 20, 20,
        {{but(disc(10, 11, 7.5), disc(10, 11, 6.3)), kInk}, {stroke(10, 11, 10, 6, 0.8), kInk}, {stroke(10, 11, 13, 13, 0.8), kInk},
            {rect(8.5, 1.5, 11.5, 3), kInk}}));
    out.push_back(draw("attr_slider_minmax", 20, 20,
        {{stroke(3, 10, 17, 10, 0.8), kInk}, {rect(2, 6, 4, 14), kBlue}, {rect(16, 6, 18, 14), kBlue}}));
    out.push_back(draw("attr_slider_ticks", 20, 20,
        {{stroke(3, 8, 17, 8, 0.8), kInk}, {any({rect(2.5, 12, 3.5, 16), rect(6, 12, 7, 16), rect(9.5, 12, 10.5, 16), rect(13, 12, 14, 16), rect(16.5, 12, 17.5, 16)}), kInk}}));
    out.push_back(draw("attr_data_minmax", 20, 20,
        {{any({rect(3, 12, 6, 17), rect(8.5, 7, 11.5, 17), rect(14, 3, 17, 17)}), kBlue}, {stroke(2, 17.5, 18, 17.5, 0.6), kInk}}));
    out.push_back(draw("back", 16, 16, {{any({stroke(4, 8, 13, 8, 1.1), poly({{1.5, 8}, {6.5, 3}, {6.5, 13}})}), kBlue}}));
}

// The style palette: twelve colour swatches with their checked faces, the
// tray they sit in and the three tool buttons, each button 40 × 40.
inline const Rgb* style_palette_colours()
{
    static const Rgb colours[12] = {{255, 255, 255}, {255, 0, 0}, {244, 255, 0}, {39, 255, 0}, {0, 255, 255}, {255, 20, 226},
        {0, 0, 0}, {139, 52, 0}, {255, 108, 0}, {0, 147, 33}, {62, 0, 255}, {146, 0, 61}};
    return colours;
}

inline void add_style_palette(std::vector<Image>& out)
{
    const Rgb* colours = style_palette_colours();
    for (int i = 0; i < 12; ++i) {
        // Pads the number to two digits: 3 becomes "03" and 11 stays "11". These suffixes are part
        // of the image names.
        const std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        const Shape blob = disc(20, 20, 15);
        out.push_back(draw("style_palette_color" + n, 40, 40, {{disc(20, 20, 16), {90, 90, 90}}, {blob, colours[i]}}));
        // Discs of shrinking radius leave rings visible: 2.5 pixels of blue, 1.5 of white and 1 of
        // grey around the colour. The grey ring keeps the white swatch distinct from the white
        // one.
        out.push_back(draw("style_palette_color_checked" + n, 40, 40,
            {{disc(20, 20, 19.5), {40, 100, 200}}, {disc(20, 20, 17), kWhite}, {disc(20, 20, 15.5), {90, 90, 90}}, {disc(20, 20, 14.5), colours[i]}}));
    }
    // The tray's border is the full rectangle less one set in by 2 pixels. The wells are appended
    // afterwards so that they lie on top.
    std::vector<Ink> tray = {{rect(8, 10, 292, 101), {200, 190, 170}}, {but(rect(8, 10, 292, 101), rect(10, 12, 290, 99)), {120, 110, 90}}};
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i)
            tray.push_back({disc(48 + row * 2 + 45 * i, 30 + 50 * row, 18), {170, 160, 140}});
    out.push_back(draw("style_palette_color_palette", 300, 111, tray));
    out.push_back(draw("style_palette_pointer_pc", 40, 40,
        {{poly({{12, 6}, {12, 32}, {18, 26}, {23, 35}, {27, 33}, {22, 24}, {30, 24}}), kInk},
            {poly({{14, 11}, {14, 27}, {18.5, 22.5}, {23.5, 31.5}, {24.5, 31}, {19.5, 22}, {25, 22}}), kWhite}}));
    // The pink part uses the midpoints of the two long sides, so it covers the lower left half of
    // the blue body.
    out.push_back(draw("style_palette_eraser", 40, 40,
        {{poly({{6, 26}, {22, 10}, {34, 22}, {18, 38}}), {70, 110, 190}}, {poly({{6, 26}, {14, 18}, {26, 30}, {18, 38}}), {245, 160, 180}}}));
    // The eye's outline is the overlap of two discs of radius 20 centred 28 pixels apart, a lens
    // 12 pixels high and about 28.6 wide.
    out.push_back(draw("style_palette_show_hide", 40, 40,
        {{[](double x, double y) { return std::hypot(x - 20, y - 6) <= 20 && std::hypot(x - 20, y - 34) <= 20; }, kInk},
            {disc(20, 20, 6.5), kWhite}, {disc(20, 20, 3.5), kInk}}));
}

inline void add_panel_bitmaps(std::vector<Image>& out)
{
    add_style_buttons(out);
    add_text_icons(out);
    add_attribute_pictures(out);
    add_style_palette(out);
}

// Appends the pictures together with their masks. Since a mask is drawn at the same size and from
// the same geometry as its picture, a position in one is the same position in the other.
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
