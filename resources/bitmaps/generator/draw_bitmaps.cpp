// Draws the renderer's own bitmaps: the point sprites with their white
// under-layers and halos, the cross-sections of lines, the arrow heads, the
// rotation hint, the notebook spiral, the page shadows, the calculator's
// body, keys and switches, the slider's thumbs and bars, and the display's
// noise. Every image is computed from a few shapes with coverage sampled on
// a fixed grid or from distances to rounded rectangles, so the same program
// always writes the same bytes; the PNG files are written with stored
// (uncompressed) deflate blocks for the same reason.
//
//   draw_bitmaps <folder>          writes every image into the folder
//   draw_bitmaps --check <folder>  answers 0 when the folder holds exactly
//                                  what the program draws, 1 otherwise
//
// Calculator images go to the subfolder calculator/, slider images to
// slider/; both subfolders hold nothing else, so a stray image there fails
// the check too. Point, line and arrow images are 8-bit grey (the renderer
// uploads them as alpha); all the others are RGBA.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "png_image.h"

namespace {

using namespace png_image;

// The eight point shapes on a 32-pixel sprite centred at (16, 16), grown by
// `grow` pixels on every side: crosses upright (vc) and diagonal (dc), discs
// (di) and squares (sq), thick or large (l) and thin or small (t).
Shape point_shape(const std::string& kind, double grow)
{
    const bool large = kind[2] == 'l';
    if (kind.compare(0, 2, "vc") == 0 || kind.compare(0, 2, "dc") == 0) {
        const bool diagonal = kind[0] == 'd';
        const double arm = 9.0 + grow, half = (large ? 2.2 : 1.2) + grow;
        return [=](double x, double y) {
            double u = x - 16, v = y - 16;
            if (diagonal) {
                const double r = 0.7071067811865476;
                const double a = r * (u + v), b = r * (v - u);
                u = a;
                v = b;
            }
            return (std::fabs(u) <= arm && std::fabs(v) <= half) || (std::fabs(v) <= arm && std::fabs(u) <= half);
        };
    }
    if (kind.compare(0, 2, "di") == 0) {
        const double radius = (large ? 7.0 : 4.5) + grow;
        return [=](double x, double y) { return std::hypot(x - 16, y - 16) <= radius; };
    }
    const double half = (large ? 6.0 : 4.0) + grow;
    return [=](double x, double y) { return std::fabs(x - 16) <= half && std::fabs(y - 16) <= half; };
}

// A soft glow: the shape grown by `grow`, its coverage blurred over a disc
// of `radius` pixels.
double glow(const Shape& shape, int px, int py, double radius)
{
    double sum = 0, weight = 0;
    const int r = static_cast<int>(std::ceil(radius));
    for (int dy = -r; dy <= r; ++dy)
        for (int dx = -r; dx <= r; ++dx) {
            const double d = std::hypot(dx, dy);
            if (d > radius)
                continue;
            const double w = 1.0 - d / (radius + 1.0);
            const double cx = px + dx + 0.5, cy = py + dy + 0.5;
            sum += w * (shape(cx, cy) ? 1.0 : 0.0);
            weight += w;
        }
    return std::min(1.0, 1.6 * sum / weight);
}

void add_points(std::vector<Image>& out)
{
    for (const char* kind : {"vcl", "vct", "dcl", "dct", "dil", "dit", "sql", "sqt"}) {
        const std::string base = std::string("point_") + kind;
        const Shape sprite = point_shape(kind, 0.0);
        const Shape under = point_shape(kind, 1.5);
        const Shape halo = point_shape(kind, 2.5);
        out.push_back(grey(base + "1", 32, 32, [&](int x, int y) { return coverage(sprite, x, y); }));
        out.push_back(grey(base + "2", 32, 32, [&](int x, int y) { return coverage(under, x, y); }));
        out.push_back(grey(base + "3", 32, 32, [&](int x, int y) { return glow(halo, x, y, 3.0); }));
    }
}

// Cross-sections run across the line along t (rows), and repeat along s.
double full_profile(double t)
{
    // An opaque core over the inner 60% of the ribbon and a linear fade over
    // the rest: the fade is what smooths the line's edges once the ribbon
    // is scaled to the pen, so it must not be thin.
    const double d = std::fabs(t - 0.5) * 2.0;  // 0 centre, 1 edge
    return std::clamp((1.0 - d) * 2.5, 0.0, 1.0);
}

double soft_profile(double t)
{
    const double d = std::fabs(t - 0.5) * 2.0;
    const double v = 1.0 - d;
    return v <= 0 ? 0.0 : v * v * (3.0 - 2.0 * v);
}

// The halo: solid out to half the ribbon's width, then a smooth fall, so the
// blue beside a stroke reads as a colour rather than a shadow.
double halo_profile(double t)
{
    const double d = std::fabs(t - 0.5) * 2.0;
    if (d <= 0.5)
        return 1.0;
    const double v = std::clamp((1.0 - d) * 2.0, 0.0, 1.0);
    return v * v * (3.0 - 2.0 * v);
}

// A fixed pseudo-random grain for the crayon texture: the same every run.
double grain(int x, int y)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xffff) / 65535.0;
}

void add_lines(std::vector<Image>& out)
{
    auto t_of = [](int y) { return (y + 0.5) / 64.0; };
    out.push_back(grey("line_full", 4, 64, [&](int, int y) { return full_profile(t_of(y)); }));
    out.push_back(grey("line_crapo", 64, 64, [&](int x, int y) {
        return halo_profile(t_of(y)) * (0.85 + 0.15 * grain(x, y));
    }));
    out.push_back(grey("line_background_outline", 4, 64, [&](int, int y) {
        const double d = std::fabs(t_of(y) - 0.5) * 2.0;
        return d < 0.6 ? 0.0 : soft_profile(0.5 + (d - 0.6) * 1.25 * 0.5) + (d < 0.8 ? 0.6 : 0.0) * (d - 0.6) * 5.0;
    }));
}

// Arrow heads: s (columns) runs to the tip at the right edge, t (rows)
// across. The plain head is a triangle from the base (left) to the tip.
void add_arrows(std::vector<Image>& out)
{
    const auto triangle = [](double x, double y) {
        const double s = x / 64.0, t = y / 64.0;
        return std::fabs(t - 0.5) <= 0.5 * (1.0 - s) && s >= 0.0;
    };
    const auto concave_circle = [&](double x, double y) {
        return triangle(x, y) && std::hypot(x / 64.0 + 0.15, y / 64.0 - 0.5) > 0.45;
    };
    const auto concave_straight = [&](double x, double y) {
        const double s = x / 64.0, t = y / 64.0;
        return triangle(x, y) && s >= 0.3 * (1.0 - std::fabs(t - 0.5) * 2.0);
    };
    out.push_back(grey("arrow", 64, 64, [&](int x, int y) { return coverage(triangle, x, y); }));
    out.push_back(grey("arrow_blurred", 64, 64, [&](int x, int y) { return glow(triangle, x, y, 4.0); }));
    out.push_back(grey("arrow_concave_circular", 64, 64, [&](int x, int y) { return coverage(concave_circle, x, y); }));
    out.push_back(grey("arrow_concave_straight", 64, 64, [&](int x, int y) { return coverage(concave_straight, x, y); }));
    out.push_back(grey("arrow_crapo", 64, 64, [&](int x, int y) {
        return coverage(triangle, x, y) * (0.8 + 0.2 * grain(x, y));
    }));
}

// The rotation hint: a ring with an arrow head, in highlight blue.
void add_hint(std::vector<Image>& out)
{
    const auto ring = [](double x, double y) {
        const double d = std::hypot(x - 32, y - 32);
        const double a = std::atan2(y - 32, x - 32);
        return d >= 20 && d <= 25 && a > -2.4;
    };
    const auto head = [](double x, double y) {
        // A triangle at the ring's open end pointing along the turn.
        const double u = x - 14.5, v = y - 13.0;
        return v >= -1 && v <= 11 && std::fabs(u) <= (11 - v) * 0.7;
    };
    out.push_back(rgba("object_rotation_axis", 64, 64, [&](int x, int y, double* c) {
        const double a = std::max(coverage(ring, x, y), coverage(head, x, y));
        c[0] = 81 / 255.0;
        c[1] = 163 / 255.0;
        c[2] = 230 / 255.0;
        c[3] = a;
    }));
}

// The spiral binding: one metal ring per repeat, across the strip.
void add_spiral(std::vector<Image>& out)
{
    out.push_back(rgba("spiral", 64, 64, [&](int x, int y, double* c) {
        const auto wire = [](double px, double py) {
            const double u = (px - 32) / 26.0, v = (py - 32) / 9.0;
            const double d = u * u + v * v;
            return d <= 1.0 && d >= 0.55 && py <= 34;
        };
        const auto hole = [](double px, double py) { return std::hypot(px - 50, py - 34) <= 4.0; };
        const double w = coverage(wire, x, y), h = coverage(hole, x, y);
        const double shade = 0.35 + 0.5 * (1.0 - y / 64.0);
        c[0] = c[1] = c[2] = w > 0 ? shade : 0.15;
        c[3] = std::max(w, 0.8 * h);
    }));
}

// Page shadows in the margins: alpha grows towards the page edge.
void add_shadows(std::vector<Image>& out)
{
    const double peak = 0.35;
    auto fade = [peak](double d) { return peak * std::pow(std::clamp(1.0 - d, 0.0, 1.0), 2.0); };
    auto strip = [&](const char* name, int axis, bool towards_high) {
        out.push_back(rgba(name, 32, 32, [&](int x, int y, double* c) {
            const double p = ((axis == 0 ? x : y) + 0.5) / 32.0;
            c[3] = fade(towards_high ? 1.0 - p : p);
        }));
    };
    // The top strip lies above the page (edge at the bottom row), the bottom
    // strip below it, the right strip beside it (edge at the left column).
    strip("shadow_n", 1, true);
    strip("shadow_s", 1, false);
    strip("shadow_e", 0, false);
    auto corner = [&](const char* name, double cx, double cy) {
        out.push_back(rgba(name, 32, 32, [&](int x, int y, double* c) {
            c[3] = fade(std::hypot((x + 0.5) / 32.0 - cx, (y + 0.5) / 32.0 - cy));
        }));
    };
    // Each corner fades from the page's corner.
    corner("shadow_ne", 0.0, 1.0);
    corner("shadow_nw", 1.0, 1.0);
    corner("shadow_se", 0.0, 0.0);
    corner("shadow_sw", 1.0, 0.0);
}

// ---- Widget faces -------------------------------------------------------------------------

struct Colour {
    double r, g, b;
};

Colour mix(const Colour& a, const Colour& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Colour scaled(const Colour& a, double k)
{
    return {a.r * k, a.g * k, a.b * k};
}

const Colour kWhite{1, 1, 1};

// Lightens towards white for a positive amount and darkens for a negative one.
Colour shaded(const Colour& a, double amount)
{
    return amount >= 0 ? mix(a, kWhite, amount) : scaled(a, 1.0 + amount);
}

void put(double* c, const Colour& colour, double alpha)
{
    c[0] = colour.r;
    c[1] = colour.g;
    c[2] = colour.b;
    c[3] = alpha;
}

struct Box {
    double left, top, right, bottom, radius;
};

// Signed distance from the outline of a rounded rectangle, negative inside.
// Only square roots are used, so every platform computes the same bytes.
double box_distance(const Box& box, double x, double y)
{
    const double qx = std::fabs(x - (box.left + box.right) / 2) - ((box.right - box.left) / 2 - box.radius);
    const double qy = std::fabs(y - (box.top + box.bottom) / 2) - ((box.bottom - box.top) / 2 - box.radius);
    const double ox = std::max(qx, 0.0), oy = std::max(qy, 0.0);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - box.radius;
}

// The box one pixel inside the image: the outermost pixels stay clear, so
// filtering at the quad's border fades the face instead of cutting it.
Box inner_box(int w, int h, double radius)
{
    return {1, 1, w - 1.0, h - 1.0, radius};
}

// A raised face: a gradient lit from above, a bevel that is light along the
// top and dark along the bottom, and a dark rim. Pressed, the light comes
// from below and the face is darker, as if pushed into the body. Pixels
// outside the box keep the rim's colour with alpha 0, so linear filtering
// of the unpremultiplied texture shows no pale fringe.
struct Face {
    Box box;
    Colour colour;
    bool pressed;
    double bevel;  // pixels
};

Colour face_colour(const Face& face, double x, double y)
{
    const double depth = -box_distance(face.box, x, y);
    const double v = std::clamp((y - face.box.top) / (face.box.bottom - face.box.top), 0.0, 1.0);
    const double light = 1.0 - 2.0 * v;  // 1 at the top edge, -1 at the bottom
    Colour c = face.pressed ? shaded(face.colour, -0.25 + 0.12 * v) : shaded(face.colour, 0.22 * (1.0 - v) - 0.15 * v);
    if (!face.pressed && v < 0.45)
        c = mix(c, kWhite, 0.12);  // the gloss over the upper half
    const double ring = std::clamp(face.bevel + 0.5 - depth, 0.0, 1.0);
    c = mix(c, shaded(c, (face.pressed ? -0.3 : 0.45) * light), ring);
    const double rim = std::clamp(1.5 - depth, 0.0, 1.0);
    return mix(c, scaled(face.colour, 0.45), rim);
}

void paint_face(const Face& face, int x, int y, double* c)
{
    const double cx = x + 0.5, cy = y + 0.5;
    put(c, face_colour(face, cx, cy), std::clamp(0.5 - box_distance(face.box, cx, cy), 0.0, 1.0));
}

// The calculator's keys: 0.9 × 0.6 units on the page, stretched over the
// key's area, so the face keeps that 3:2 shape. Labels are drawn in white
// over the coloured keys.
void add_keys(std::vector<Image>& out)
{
    struct Key {
        const char* name;
        Colour colour;
    };
    const Key keys[] = {{"red", {0.78, 0.18, 0.15}},    {"green", {0.20, 0.54, 0.26}},
                        {"blue", {0.18, 0.38, 0.74}},   {"orange", {0.90, 0.47, 0.10}},
                        {"brown", {0.52, 0.33, 0.19}},  {"grey", {0.42, 0.45, 0.49}}};
    for (const char* state : {"up", "down"})
        for (const Key& key : keys) {
            const Face face{inner_box(72, 48, 8), key.colour, state[0] == 'd', 2.5};
            out.push_back(rgba(std::string("calculator/key_") + key.name + "_" + state, 72, 48,
                               [&](int x, int y, double* c) { paint_face(face, x, y, c); }));
        }
}

// The body under the keys, stretched over the whole calculator. A title band
// as deep as the title bar's share of the default height (0.7 of 5.83 units)
// carries the close box, the switch and the precision buttons; the keyboard
// area below stays light, so the grey precision figure and the display,
// tinted over it, read well.
Image body_image(const std::string& name, const Colour& colour, const Colour& band)
{
    const int size = 192;
    const Box box = inner_box(size, size, 12);
    const double band_bottom = size * 0.7 / 5.83;
    return rgba(name, size, size, [&](int x, int y, double* c) {
        const double cx = x + 0.5, cy = y + 0.5;
        const double depth = -box_distance(box, cx, cy);
        const double v = cy / size;
        Colour face = cy < band_bottom ? shaded(band, 0.1 * (1.0 - cy / band_bottom)) : shaded(colour, 0.08 - 0.16 * v);
        if (std::fabs(cy - band_bottom - 0.5) < 0.5)
            face = scaled(band, 0.75);  // the band's lower edge, and a light line under it
        else if (std::fabs(cy - band_bottom - 1.5) < 0.5)
            face = mix(colour, kWhite, 0.5);
        const double ring = std::clamp(2.5 - depth, 0.0, 1.0);
        face = mix(face, shaded(face, 0.4 * (1.0 - 2.0 * v)), ring);
        face = mix(face, scaled(colour, 0.4), std::clamp(1.5 - depth, 0.0, 1.0));
        put(c, face, std::clamp(0.5 - box_distance(box, cx, cy), 0.0, 1.0));
    });
}

// The display-mode switch, 0.815 × 0.5 units: a sunken track with a raised
// knob over 13 of its 30.8 page pixels. Its label is drawn beside the knob:
// form1 (switch on) has the knob at the right, form2 at the left.
Image switch_image(const std::string& name, const Colour& track, bool knob_right)
{
    const int w = 80, h = 49;
    const Face groove{inner_box(w, h, (h - 2) / 2.0), track, true, 2.0};
    const double knob_width = (w - 2) * 13.0 / 30.8;
    const double left = knob_right ? w - 2.5 - knob_width : 2.5;
    const double radius = std::min(knob_width, h - 5.0) / 2.0;
    const Face knob{{left, 2.5, left + knob_width, h - 2.5, radius}, {0.93, 0.94, 0.95}, false, 2.0};
    return rgba(name, w, h, [&](int x, int y, double* c) {
        paint_face(groove, x, y, c);
        const double cx = x + 0.5, cy = y + 0.5;
        const double a = std::clamp(0.5 - box_distance(knob.box, cx, cy), 0.0, 1.0);
        const Colour k = face_colour(knob, cx, cy);
        c[0] += (k.r - c[0]) * a;
        c[1] += (k.g - c[1]) * a;
        c[2] += (k.b - c[2]) * a;
    });
}

void add_calculator(std::vector<Image>& out)
{
    add_keys(out);
    // The second set repeats the body and switch in a warmer scheme.
    const Colour silver{0.88, 0.90, 0.93}, silver_band{0.70, 0.75, 0.82};
    const Colour sand{0.92, 0.89, 0.82}, sand_band{0.78, 0.70, 0.58};
    out.push_back(body_image("calculator/body", silver, silver_band));
    out.push_back(body_image("calculator/body_2nd", sand, sand_band));
    out.push_back(switch_image("calculator/form1", {0.62, 0.68, 0.76}, true));
    out.push_back(switch_image("calculator/form2", {0.62, 0.68, 0.76}, false));
    out.push_back(switch_image("calculator/form1_2nd", {0.74, 0.66, 0.54}, true));
    out.push_back(switch_image("calculator/form2_2nd", {0.74, 0.66, 0.54}, false));
    // The close box (0.4 units square) is a red disc under a white cross;
    // it has no pressed form.
    const Face close{inner_box(32, 32, 15), {0.76, 0.16, 0.13}, false, 2.0};
    out.push_back(rgba("calculator/close", 32, 32, [&](int x, int y, double* c) { paint_face(close, x, y, c); }));
    // The precision buttons (0.4 units square) carry dark grey signs, so
    // their faces are light.
    for (const bool pressed : {false, true}) {
        const Face face{inner_box(32, 32, 6), {0.86, 0.87, 0.89}, pressed, 2.0};
        out.push_back(rgba(pressed ? "calculator/adjust_precision_down" : "calculator/adjust_precision", 32, 32,
                           [&](int x, int y, double* c) { paint_face(face, x, y, c); }));
    }
}

// A slider's thumb: 0.3 units along the bar and 0.35 across, so thumb_v
// (drawn on horizontal sliders) stands upright and thumb_h (vertical
// sliders) lies flat. Three grooves across the bar mark the grip.
Image thumb_image(const std::string& name, bool upright, const Colour& colour)
{
    const int w = upright ? 36 : 42, h = upright ? 42 : 36;
    const Face face{inner_box(w, h, 6), colour, false, 2.0};
    return rgba(name, w, h, [&](int x, int y, double* c) {
        paint_face(face, x, y, c);
        // Distance along the bar from the centre, and across it.
        const double along = upright ? x + 0.5 - w / 2.0 : y + 0.5 - h / 2.0;
        const double across = upright ? y + 0.5 - h / 2.0 : x + 0.5 - w / 2.0;
        const double reach = (upright ? h : w) * 0.25;
        if (std::fabs(across) > reach)
            return;
        for (const double groove : {-7.0, 0.0, 7.0}) {
            const double d = along - groove;
            const double k = d >= -1.0 && d < 0.0 ? -0.35 : (d >= 0.0 && d < 1.0 ? 0.45 : 0.0);
            const Colour g = shaded({c[0], c[1], c[2]}, k);
            c[0] = g.r;
            c[1] = g.g;
            c[2] = g.b;
        }
    });
}

// The bar under the thumb, tinted by the pen colour, so it is grey. It is
// drawn with repeat on in both directions over texture coordinates 0 to 1:
// every column is the same, and the cross-section is symmetric, so the
// first and last rows are equal too and filtering across the wrap adds no
// seam. bar_left runs along s (horizontal sliders), bar_top along t.
double bar_profile(double t)
{
    const double d = std::fabs(t - 0.5) * 2.0;  // 0 on the centre line, 1 at the edge
    return 0.55 + 0.45 * (1.0 - d * d);
}

void add_slider(std::vector<Image>& out)
{
    const Colour steel{0.80, 0.82, 0.85}, lit{0.60, 0.78, 0.98};
    out.push_back(thumb_image("slider/thumb_v", true, steel));
    out.push_back(thumb_image("slider/thumb_h", false, steel));
    out.push_back(thumb_image("slider/thumb_hilited_v", true, lit));
    out.push_back(thumb_image("slider/thumb_hilited_h", false, lit));
    const int length = 64, thickness = 16;
    auto bar = [&](int across, double* c) {
        const double v = bar_profile((across + 0.5) / thickness);
        put(c, {v, v, v}, across == 0 || across == thickness - 1 ? 0.75 : 1.0);
    };
    out.push_back(rgba("slider/bar_left", length, thickness, [&](int, int y, double* c) { bar(y, c); }));
    out.push_back(rgba("slider/bar_top", thickness, length, [&](int x, int, double* c) { bar(x, c); }));
}

// The calculator's display: tinted pale yellow and half transparent by the
// renderer, over the expression and result lines. A fine grain and a
// slight shade under the top edge make it read as a screen set into the body.
void add_noise(std::vector<Image>& out)
{
    const int w = 128, h = 40;
    const Box box = inner_box(w, h, 4);
    out.push_back(rgba("noise", w, h, [&](int x, int y, double* c) {
        const double cx = x + 0.5, cy = y + 0.5;
        const double shade = std::clamp((6.0 - cy) / 5.0, 0.0, 1.0) * 0.12;
        const double v = 0.92 + 0.08 * grain(x + 977, y + 131) - shade;
        put(c, {v, v, v}, std::clamp(0.5 - box_distance(box, cx, cy), 0.0, 1.0));
    }));
}

std::vector<Image> all_images()
{
    std::vector<Image> images;
    add_points(images);
    add_lines(images);
    add_arrows(images);
    add_hint(images);
    add_spiral(images);
    add_shadows(images);
    add_calculator(images);
    add_slider(images);
    add_noise(images);
    return images;
}

// The subfolders that hold nothing but this program's images.
const char* const kOwnFolders[] = {"calculator", "slider"};

// Counts the images in the program's own subfolders that it does not draw,
// such as one left behind by a rename.
int count_strays(const std::string& folder, const std::vector<Image>& images)
{
    namespace fs = std::filesystem;
    int strays = 0;
    for (const char* sub : kOwnFolders) {
        std::error_code error;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(folder) / sub, error)) {
            const std::string name = std::string(sub) + "/" + entry.path().stem().string();
            const bool drawn = std::any_of(images.begin(), images.end(),
                                           [&](const Image& image) { return image.name == name; });
            if (drawn && entry.path().extension() == ".png")
                continue;
            std::fprintf(stderr, "%s is not drawn by the generator\n", entry.path().string().c_str());
            ++strays;
        }
    }
    return strays;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 || check)) {
        std::fprintf(stderr, "usage: draw_bitmaps [--check] <folder>\n");
        return 2;
    }
    const std::string folder = argv[argc - 1];
    const std::vector<Image> images = all_images();
    int differing = 0;
    for (const Image& image : images) {
        const std::string path = folder + "/" + image.name + ".png";
        const std::string png = encode_png(image);
        if (check) {
            if (read_all(path) != png) {
                std::fprintf(stderr, "%s differs from what the generator draws\n", path.c_str());
                ++differing;
            }
            continue;
        }
        std::error_code error;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
        std::ofstream out(path, std::ios::binary);
        out << png;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    if (check)
        differing += count_strays(folder, images);
    return differing ? 1 : 0;
}
