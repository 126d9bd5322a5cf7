// Draws the renderer's own bitmaps: the point sprites with their white
// under-layers and halos, the cross-sections of lines, the arrow heads, the
// rotation hint, the notebook spiral and the page shadows. Every image is
// computed from a few shapes with coverage sampled on a fixed grid, so the
// same program always writes the same bytes; the PNG files are written with
// stored (uncompressed) deflate blocks for the same reason.
//
//   draw_bitmaps <folder>          writes every image into the folder
//   draw_bitmaps --check <folder>  answers 0 when the folder holds exactly
//                                  what the program draws, 1 otherwise
//
// Point, line and arrow images are 8-bit grey (the renderer uploads them as
// alpha); the hint, spiral and shadows are RGBA.
#include <cstdio>
#include <cstring>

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

std::vector<Image> all_images()
{
    std::vector<Image> images;
    add_points(images);
    add_lines(images);
    add_arrows(images);
    add_hint(images);
    add_spiral(images);
    add_shadows(images);
    return images;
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
    int differing = 0;
    for (const Image& image : all_images()) {
        const std::string path = folder + "/" + image.name + ".png";
        const std::string png = encode_png(image);
        if (check) {
            if (read_all(path) != png) {
                std::fprintf(stderr, "%s differs from what the generator draws\n", path.c_str());
                ++differing;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary);
        out << png;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return differing ? 1 : 0;
}
