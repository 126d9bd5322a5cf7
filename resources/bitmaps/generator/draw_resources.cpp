// Draws the window's own resources: the bitmaps compiled into the program
// (window icon, page and edit-buttons icons, style palette, the view's
// tooltip glow kernel and model placeholder), the cursors
// and tool icons of the resource catalogue "icons.xml" with their hot
// spots, and the scenes of the virtual instruments. Like draw_bitmaps,
// every image comes from a few shapes with coverage sampled on a fixed
// grid and every number is written from integers or fixed texts, so the
// same program always writes the same bytes.
//
//   draw_resources <resources>          writes bitmaps/*.png, icons.xml and
//                                       opengl/*.xml below the folder
//   draw_resources --check <resources>  answers 0 when those files hold
//                                       exactly what the program draws
//
// Cursors are black with a white rim (tool cursors add a little colour):
// they read on light and dark pages alike.
#include <cstdio>
#include <cstring>
#include <utility>

#include "png_image.h"

namespace {

using namespace png_image;

// ---- Shapes -------------------------------------------------------------------------------

Shape circle(double cx, double cy, double r)
{
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}

Shape box(double x0, double y0, double x1, double y1)
{
    return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// A stroke of half-width r from a to b with round ends.
Shape capsule(double ax, double ay, double bx, double by, double r)
{
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay;
        const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - ax - t * dx, y - ay - t * dy) <= r;
    };
}

Shape polygon(std::vector<std::pair<double, double>> points)
{
    return [points](double x, double y) {
        bool inside = false;
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto& a = points[i];
            const auto& b = points[j];
            if ((a.second > y) != (b.second > y)
                && x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
                inside = !inside;
        }
        return inside;
    };
}

Shape unite(std::vector<Shape> shapes)
{
    return [shapes](double x, double y) {
        for (const Shape& s : shapes)
            if (s(x, y))
                return true;
        return false;
    };
}

Shape minus(Shape a, Shape b)
{
    return [a, b](double x, double y) { return a(x, y) && !b(x, y); };
}

// The shape widened by d on every side (tested in sixteen directions).
Shape grown(Shape s, double d)
{
    return [s, d](double x, double y) {
        if (s(x, y))
            return true;
        for (int k = 0; k < 16; ++k) {
            const double a = k * 3.141592653589793 / 8.0;
            if (s(x + d * std::cos(a), y + d * std::sin(a)) || s(x + 0.5 * d * std::cos(a), y + 0.5 * d * std::sin(a)))
                return true;
        }
        return false;
    };
}

struct Layer {
    Shape shape;
    double r, g, b, a;
};

// The layers composed over each other, the first at the bottom.
Image paint(const std::string& name, int w, int h, const std::vector<Layer>& layers)
{
    return rgba(name, w, h, [&](int x, int y, double* c) {
        for (const Layer& layer : layers) {
            const double a = coverage(layer.shape, x, y) * layer.a;
            if (a <= 0)
                continue;
            const double out = a + c[3] * (1 - a);
            const double src[3] = {layer.r, layer.g, layer.b};
            for (int k = 0; k < 3; ++k)
                c[k] = (src[k] * a + c[k] * c[3] * (1 - a)) / out;
            c[3] = out;
        }
    });
}

Layer white(Shape s) { return {std::move(s), 1, 1, 1, 1}; }
Layer black(Shape s) { return {std::move(s), 0, 0, 0, 1}; }
Layer colour(Shape s, int r, int g, int b) { return {std::move(s), r / 255.0, g / 255.0, b / 255.0, 1}; }

bool nothing(double, double) { return false; }

// A cursor: the shape in black over a white rim.
std::vector<Layer> rimmed(const Shape& s)
{
    return {white(grown(s, 1.5)), black(s)};
}

// A head of an arrow pointing from (x, y) along (dx, dy), size s.
Shape head(double x, double y, double dx, double dy, double s)
{
    const double px = -dy, py = dx;
    return polygon({{x + dx * s, y + dy * s}, {x + px * s, y + py * s}, {x - px * s, y - py * s}});
}

// ---- Cursors and tool icons of icons.xml --------------------------------------------------

struct Cursor {
    Image image;
    int hot_x, hot_y;  // -1: the cursor takes another cursor's hot spot
};

Shape arrow_shape()
{
    return polygon({{2, 2}, {2, 24}, {7, 19}, {11, 28}, {14, 27}, {10, 18}, {17, 18}});
}

Shape finger_shape()
{
    return unite({capsule(12, 3, 12, 16, 2.4), box(9.5, 14, 23.5, 27), capsule(15.5, 11, 15.5, 16, 2.2),
        capsule(19, 12, 19, 16, 2.2), capsule(22, 13.5, 22, 17, 1.8), capsule(6, 17, 10, 22, 2.0)});
}

Shape ball(double r)
{
    return circle(16, 16, r);
}

std::vector<Layer> ball_layers(double r, const Shape& arrows)
{
    std::vector<Layer> layers = rimmed(arrows);
    layers.push_back(white(grown(ball(r), 1.5)));
    layers.push_back(colour(ball(r), 70, 130, 200));
    layers.push_back(colour(circle(16 - r / 3, 16 - r / 3, r / 3), 220, 235, 255));
    layers.push_back(black(minus(ball(r), ball(r - 1.2))));
    return layers;
}

std::vector<Cursor> cursors()
{
    std::vector<Cursor> out;
    const auto add = [&out](const char* name, std::vector<Layer> layers, int x, int y) {
        out.push_back({paint(name, 32, 32, layers), x, y});
    };
    add("arrow_cursor", rimmed(arrow_shape()), 2, 2);
    add("panning_cursor",
        rimmed(unite({box(14.5, 6, 17.5, 26), box(6, 14.5, 26, 17.5), head(16, 6, 0, -1, 5), head(16, 26, 0, 1, 5),
            head(6, 16, -1, 0, 5), head(26, 16, 1, 0, 5)})),
        16, 16);
    add("pen_cursor_24",
        rimmed(unite({capsule(10, 22, 26, 6, 3.2), polygon({{3, 29}, {6.5, 19.5}, {12.5, 25.5}})})), 3, 29);
    add("finger_cursor_24", rimmed(finger_shape()), 12, 1);
    {
        std::vector<Layer> layers = rimmed(finger_shape());
        const Shape turn = unite({minus(minus(circle(25, 8, 5.5), circle(25, 8, 3.5)), box(19, 8, 25, 14)),
            head(21.5, 9, 0, 1, 3)});
        for (const Layer& layer : rimmed(turn))
            layers.push_back(layer);
        add("finger_rotation_cursor_24", layers, -1, -1);
    }
    add("drag_cursor_24",
        rimmed(unite({box(8, 12, 24, 26), capsule(10, 11, 22, 11, 2.5), capsule(6, 16, 9, 21, 2.2),
            head(16, 4, 0, -1, 3), capsule(16, 5, 16, 9, 1)})),
        16, 16);
    add("ibeam_cursor", rimmed(unite({box(15, 5, 17, 27), box(11, 4, 21, 6), box(11, 26, 21, 28)})), 16, 16);
    add("openhand_cursor",
        rimmed(unite({box(9.5, 15, 24, 27), capsule(11, 6, 11, 16, 1.5), capsule(15, 4, 15, 16, 1.5),
            capsule(19, 5, 19, 16, 1.5), capsule(22.5, 8, 22.5, 16, 1.4), capsule(4.5, 14, 9.5, 21, 1.6)})),
        16, 16);
    add("cristal_ball_cursor", ball_layers(9, nothing), 16, 16);
    add("cristal_ball_h_cursor", ball_layers(7, unite({box(3, 15, 29, 17), head(3, 16, -1, 0, 3.5), head(29, 16, 1, 0, 3.5)})),
        -1, -1);
    add("cristal_ball_v_cursor", ball_layers(7, unite({box(15, 3, 17, 29), head(16, 3, 0, -1, 3.5), head(16, 29, 0, 1, 3.5)})),
        -1, -1);
    {
        const Shape body = polygon({{3, 24}, {17, 10}, {26, 19}, {12, 33}});
        const Shape sleeve = polygon({{10, 17}, {17, 10}, {26, 19}, {19, 26}});
        add("eraser_cursor_24",
            {white(grown(body, 1.5)), colour(body, 245, 160, 180), colour(sleeve, 70, 110, 190),
                black(minus(body, polygon({{5.5, 24}, {17, 12.5}, {23.5, 19}, {12, 30.5}})))},
            4, 25);
    }
    {
        const Shape eye = [](double x, double y) {
            return std::hypot(x - 16, y - 4) <= 16 && std::hypot(x - 16, y - 28) <= 16;
        };
        add("show_hide_cursor_24",
            {white(grown(eye, 1.5)), black(eye), white(circle(16, 16, 5.5)), black(circle(16, 16, 3))}, 16, 16);
    }
    {
        const Shape handle = capsule(15, 17, 28, 4, 2.2);
        const Shape ferrule = capsule(11.5, 20.5, 15, 17, 2.8);
        const Shape bristles = polygon({{2, 30}, {4, 21}, {9, 18}, {14, 23}, {11, 28}});
        add("brush_cursor_24",
            {white(grown(unite({handle, ferrule, bristles}), 1.5)), colour(handle, 150, 90, 40),
                colour(ferrule, 160, 160, 170), colour(bristles, 40, 40, 40)},
            2, 30);
    }
    {
        const Shape tube = capsule(6, 26, 21, 11, 2.2);
        const Shape bulb = circle(25, 7, 4.2);
        const Shape tip = capsule(2, 30, 6, 26, 1);
        add("pipette_cursor_24",
            {white(grown(unite({tube, bulb, tip}), 1.5)), black(unite({tube, tip})), colour(capsule(7, 25, 20, 12, 1.2), 200, 230, 255),
                colour(bulb, 60, 60, 60)},
            2, 30);
    }
    // The icon of a tool that has none of its own.
    {
        const Shape mark = unite({minus(minus(circle(16, 12, 6.5), circle(16, 12, 3.5)), box(9, 12, 16, 19)),
            box(14.5, 16, 17.5, 21), circle(16, 25.5, 2)});
        add("undef_tool", {colour(box(3, 3, 29, 29), 120, 120, 130), colour(box(5, 5, 27, 27), 235, 235, 240), black(mark)},
            -1, -1);
    }
    return out;
}

// ---- Window bitmaps -----------------------------------------------------------------------

std::vector<Layer> page_layers(double x0, double y0, double x1, double y1)
{
    const Shape sheet = polygon({{x0, y0}, {x1 - 4, y0}, {x1, y0 + 4}, {x1, y1}, {x0, y1}});
    const Shape inner = polygon({{x0 + 1, y0 + 1}, {x1 - 4.5, y0 + 1}, {x1 - 1, y0 + 4.5}, {x1 - 1, y1 - 1}, {x0 + 1, y1 - 1}});
    return {colour(sheet, 90, 100, 120), white(inner), colour(polygon({{x1 - 4, y0}, {x1 - 4, y0 + 4}, {x1, y0 + 4}}), 150, 160, 180)};
}

void add_window_bitmaps(std::vector<Image>& out)
{
    {
        const Shape tile = unite({box(4, 2, 28, 30), box(2, 4, 30, 28), circle(4, 4, 2), circle(28, 4, 2), circle(4, 28, 2),
            circle(28, 28, 2)});
        const Shape triangle = minus(polygon({{16, 6}, {27, 25}, {5, 25}}), polygon({{16, 10.5}, {23.5, 23}, {8.5, 23}}));
        out.push_back(paint("application", 32, 32,
            {colour(tile, 40, 90, 170), white(minus(circle(16, 18, 8.5), circle(16, 18, 6.5))), colour(triangle, 255, 200, 60),
                colour(circle(16, 6, 2.2), 255, 255, 255)}));
    }
    {
        const Shape button = unite({box(3, 9, 25, 27), box(2, 10, 26, 26)});
        out.push_back(paint("editbuttons", 32, 32,
            {colour(button, 80, 90, 110), colour(box(4, 11, 24, 25), 210, 220, 235), black(box(8, 17, 19, 19)),
                white(grown(capsule(17, 21, 28, 4, 2.2), 1.2)), colour(capsule(19, 18, 28, 4, 2.2), 230, 150, 40),
                black(polygon({{15, 25}, {16, 19.5}, {20, 22}}))}));
    }
    const auto page_with = [&out](const char* name, std::vector<Layer> marks) {
        std::vector<Layer> layers = page_layers(2, 1, 12, 15);
        for (Layer& mark : marks)
            layers.push_back(std::move(mark));
        out.push_back(paint(name, 16, 16, layers));
    };
    page_with("page", {colour(box(4, 6, 9, 7), 150, 160, 180), colour(box(4, 9, 10, 10), 150, 160, 180),
        colour(box(4, 12, 10, 13), 150, 160, 180)});
    page_with("page_insert", {colour(unite({box(11, 6, 13, 16), box(7, 10, 17, 12)}), 40, 150, 60)});
    {
        std::vector<Layer> layers = page_layers(5, 0, 15, 12);
        for (Layer& l : page_layers(1, 4, 11, 16))
            layers.push_back(std::move(l));
        out.push_back(paint("page_duplicate", 16, 16, layers));
    }
    // The moving page steps aside for its arrow.
    const auto moved = [&out](const char* name, double pageLeft, const Shape& arrow) {
        std::vector<Layer> layers = page_layers(pageLeft, 1, pageLeft + 10, 15);
        layers.push_back(white(grown(arrow, 1)));
        layers.push_back(colour(arrow, 40, 100, 200));
        out.push_back(paint(name, 16, 16, layers));
    };
    moved("page_move_left", 5.5, unite({box(5, 7, 10, 9), head(5, 8, -1, 0, 4)}));
    moved("page_move_right", 0.5, unite({box(6, 7, 11, 9), head(11, 8, 1, 0, 4)}));
    page_with("page_remove", {colour(unite({capsule(8, 7, 15, 14, 1.2), capsule(8, 14, 15, 7, 1.2)}), 210, 40, 40)});
    {
        const int colours[4][3] = {{220, 50, 50}, {50, 160, 60}, {50, 90, 210}, {240, 200, 40}};
        std::vector<Layer> layers = {colour(box(0.5, 0.5, 15.5, 15.5), 90, 90, 100), white(box(1.5, 1.5, 14.5, 14.5))};
        for (int i = 0; i < 4; ++i)
            layers.push_back(colour(box(2.5 + (i % 2) * 6.5, 2.5 + (i / 2) * 6.5, 6.5 + (i % 2) * 6.5, 6.5 + (i / 2) * 6.5),
                colours[i][0], colours[i][1], colours[i][2]));
        out.push_back(paint("style_palette_icon", 16, 16, layers));
    }
}

// The tooltip's glow kernel: the view darkens around the text by one minus
// the red channel, so the kernel is black at its centre and fades to white
// seven pixels out (a Gaussian of deviation 2.5).
Image tooltip_blur()
{
    return grey("tooltip_blur", 15, 15, [](int x, int y) {
        const double d2 = (x - 7) * (x - 7) + (y - 7) * (y - 7);
        return 1.0 - std::exp(-d2 / 12.5);
    });
}

// The stand-in picture of a 3D model without a preview: a cube seen from
// above a corner, its three visible faces lit from the upper left.
Image model_preview()
{
    const double cx = 32, top = 6, mid = 19, low = 45, bottom = 58, half = 23;
    const Shape up = polygon({{cx, top}, {cx + half, mid}, {cx, 32}, {cx - half, mid}});
    const Shape left = polygon({{cx - half, mid}, {cx, 32}, {cx, bottom}, {cx - half, low}});
    const Shape right = polygon({{cx, 32}, {cx + half, mid}, {cx + half, low}, {cx, bottom}});
    const Shape cube = unite({up, left, right});
    const Shape edges = unite({capsule(cx, 32, cx, bottom, 0.8), capsule(cx - half, mid, cx, 32, 0.8),
        capsule(cx, 32, cx + half, mid, 0.8)});
    return paint("3ds", 64, 64,
        {colour(grown(cube, 1.5), 40, 50, 70), colour(up, 170, 200, 240), colour(left, 90, 130, 200),
            colour(right, 50, 85, 150), colour(edges, 40, 50, 70)});
}

// ---- Text -------------------------------------------------------------------------------

std::string base64_lines(const std::string& bytes, const std::string& indent)
{
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text, line;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        if (n > 1)
            v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (n > 2)
            v |= static_cast<uint8_t>(bytes[i + 2]);
        for (size_t k = 0; k < 4; ++k)
            line.push_back(k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=');
        if (line.size() >= 76) {
            text += indent + line + "\n";
            line.clear();
        }
    }
    if (!line.empty())
        text += indent + line + "\n";
    return text;
}

std::string icons_xml()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n";
    for (const Cursor& cursor : cursors()) {
        text += "  <bitmap><id>" + cursor.image.name + "</id><value encoding=\"base64\">\n";
        text += base64_lines(encode_png(cursor.image), "    ");
        text += "  </value></bitmap>\n";
        if (cursor.hot_x < 0)
            continue;
        text += "  <int><id>" + cursor.image.name + "_hotspot_x</id><value>" + std::to_string(cursor.hot_x) + "</value></int>\n";
        text += "  <int><id>" + cursor.image.name + "_hotspot_y</id><value>" + std::to_string(cursor.hot_y) + "</value></int>\n";
    }
    return text + "</resources>\n";
}

// ---- Instrument scenes ------------------------------------------------------------------

struct Material {
    const char* ambient;  // also the diffuse colour
    const char* specular;
    bool textured;
};

// A box of six flat faces, four corners each, in whole units.
struct Box {
    int x0, y0, z0, x1, y1, z1;
    int material;
};

std::string join_ints(std::initializer_list<int> values)
{
    std::string text;
    for (int v : values)
        text += std::to_string(v) + " ";
    return text;
}

std::string box_object(int id, const Box& b, bool textured)
{
    // Each face: its normal and its corners counter-clockwise seen from outside.
    struct Face {
        int n[3];
        int c[4][3];
    };
    const Face faces[6] = {
        {{0, 0, 1}, {{b.x0, b.y0, b.z1}, {b.x1, b.y0, b.z1}, {b.x1, b.y1, b.z1}, {b.x0, b.y1, b.z1}}},
        {{0, 0, -1}, {{b.x0, b.y0, b.z0}, {b.x0, b.y1, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y0, b.z0}}},
        {{1, 0, 0}, {{b.x1, b.y0, b.z0}, {b.x1, b.y1, b.z0}, {b.x1, b.y1, b.z1}, {b.x1, b.y0, b.z1}}},
        {{-1, 0, 0}, {{b.x0, b.y0, b.z0}, {b.x0, b.y0, b.z1}, {b.x0, b.y1, b.z1}, {b.x0, b.y1, b.z0}}},
        {{0, 1, 0}, {{b.x0, b.y1, b.z0}, {b.x0, b.y1, b.z1}, {b.x1, b.y1, b.z1}, {b.x1, b.y1, b.z0}}},
        {{0, -1, 0}, {{b.x0, b.y0, b.z0}, {b.x1, b.y0, b.z0}, {b.x1, b.y0, b.z1}, {b.x0, b.y0, b.z1}}},
    };
    std::string vertices, normals, uvs, triangles;
    for (int f = 0; f < 6; ++f) {
        const Face& face = faces[f];
        for (int k = 0; k < 4; ++k) {
            vertices += "\t\t\t\t\t\t" + join_ints({face.c[k][0], face.c[k][1], face.c[k][2]}) + "\n";
            normals += "\t\t\t\t\t\t" + join_ints({face.n[0], face.n[1], face.n[2]}) + "\n";
            uvs += "\t\t\t\t\t\t" + join_ints({k == 1 || k == 2 ? 1 : 0, k >= 2 ? 1 : 0}) + "\n";
        }
        triangles += "\t\t\t\t\t\t" + join_ints({4 * f, 4 * f + 1, 4 * f + 2, 4 * f, 4 * f + 2, 4 * f + 3}) + "\n";
    }
    std::string text = "\t\t\t\t<object id=\"" + std::to_string(id) + "\">\n";
    text += "\t\t\t\t\t<material_id>" + std::to_string(b.material) + "</material_id>\n";
    text += "\t\t\t\t\t<vertices count=\"24\">\n" + vertices + "\t\t\t\t\t</vertices>\n";
    text += "\t\t\t\t\t<normals count=\"24\">\n" + normals + "\t\t\t\t\t</normals>\n";
    if (textured)
        text += "\t\t\t\t\t<uvs count=\"24\">\n" + uvs + "\t\t\t\t\t</uvs>\n";
    text += "\t\t\t\t\t<triangles count=\"12\">\n" + triangles + "\t\t\t\t\t</triangles>\n";
    return text + "\t\t\t\t</object>\n";
}

std::string scene_xml(const std::vector<Material>& materials, const std::vector<Box>& boxes, const Image* texture)
{
    std::string text = "\t\t<scene>\n\t\t\t<version>1.0</version>\n";
    if (texture) {
        const std::string png = encode_png(*texture);
        text += "\t\t\t<textures count=\"1\">\n\t\t\t\t<texture id=\"0\" size=\"" + std::to_string(png.size()) + "\">\n";
        text += base64_lines(png, "\t\t\t\t\t") + "\t\t\t\t</texture>\n\t\t\t</textures>\n";
    }
    text += "\t\t\t<materials count=\"" + std::to_string(materials.size()) + "\">\n";
    for (size_t i = 0; i < materials.size(); ++i) {
        const Material& m = materials[i];
        text += "\t\t\t\t<material id=\"" + std::to_string(i) + "\">\n";
        if (m.textured)
            text += "\t\t\t\t\t<texture_id>0</texture_id>\n";
        text += std::string("\t\t\t\t\t<ambiant>") + m.ambient + "</ambiant>\n";
        text += std::string("\t\t\t\t\t<diffuse>") + m.ambient + "</diffuse>\n";
        text += std::string("\t\t\t\t\t<specular>") + m.specular + "</specular>\n";
        text += "\t\t\t\t\t<shininess>0</shininess>\n\t\t\t\t</material>\n";
    }
    text += "\t\t\t</materials>\n\t\t\t<objects count=\"" + std::to_string(boxes.size()) + "\">\n";
    for (size_t i = 0; i < boxes.size(); ++i)
        text += box_object(static_cast<int>(i), boxes[i], texture != nullptr);
    return text + "\t\t\t</objects>\n\t\t</scene>\n";
}

// The stand-in texture of a missing model: a grey and white checkerboard.
Image missing_texture()
{
    return grey("model-not-found", 256, 256, [](int x, int y) { return ((x / 32 + y / 32) % 2) ? 0.6 : 1.0; });
}

struct TextFile {
    std::string path;  // below the resources folder
    std::string text;
};

std::vector<TextFile> scenes()
{
    const char* blue = "0 0.564998 1";
    const char* shine = "1 1 1";
    std::vector<TextFile> out;
    // The compasses: thirteen parts (legs, hinge, head, needle, pencil and
    // their joints), each a box of its own material, stacked along the legs.
    {
        static const char* const colours[13] = {"0.7 0.7 0.75", "0.7 0.7 0.75", "0.3 0.3 0.35", "0.2 0.2 0.25",
            "0.85 0.85 0.9", "0.5 0.5 0.55", "0.5 0.5 0.55", "0.9 0.8 0.3", "0.1 0.1 0.1", "0.6 0.6 0.65",
            "0.6 0.6 0.65", "0.4 0.4 0.45", "0.8 0.2 0.2"};
        std::vector<Material> materials;
        std::vector<Box> boxes;
        for (int i = 0; i < 13; ++i) {
            materials.push_back({colours[i], shine, false});
            boxes.push_back({-2, 10 * i, -2, 2, 10 * i + 10, 2, i});
        }
        out.push_back({"opengl/compasses.xml", scene_xml(materials, boxes, nullptr)});
    }
    {
        const Image texture = missing_texture();
        out.push_back({"opengl/model-not-found.xml",
            scene_xml({{"1 1 1", "0 0 0", true}}, {{-50, -50, -50, 50, 50, 50, 0}}, &texture)});
    }
    out.push_back({"opengl/ruler.xml", scene_xml({{blue, shine, false}}, {{0, 0, 0, 300, 40, 2, 0}}, nullptr)});
    out.push_back({"opengl/draft.xml", scene_xml({{blue, shine, false}}, {{0, 0, 0, 200, 200, 2, 0}}, nullptr)});
    out.push_back({"opengl/protractor.xml", scene_xml({{blue, shine, false}}, {{-100, 0, 0, 100, 100, 2, 0}}, nullptr)});
    out.push_back({"opengl/distributor.xml", scene_xml({{"0.8 0.8 0.8", shine, false}}, {{-50, -50, 0, 50, 50, 1, 0}}, nullptr)});
    return out;
}

std::vector<TextFile> all_files()
{
    std::vector<TextFile> files;
    std::vector<Image> bitmaps;
    add_window_bitmaps(bitmaps);
    bitmaps.push_back(tooltip_blur());
    bitmaps.push_back(model_preview());
    for (const Image& image : bitmaps)
        files.push_back({"bitmaps/" + image.name + ".png", encode_png(image)});
    files.push_back({"icons.xml", icons_xml()});
    for (TextFile& scene : scenes())
        files.push_back(std::move(scene));
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 || check)) {
        std::fprintf(stderr, "usage: draw_resources [--check] <resources folder>\n");
        return 2;
    }
    const std::string folder = argv[argc - 1];
    int differing = 0;
    for (const TextFile& file : all_files()) {
        const std::string path = folder + "/" + file.path;
        if (check) {
            if (read_all(path) != file.text) {
                std::fprintf(stderr, "%s differs from what the generator draws\n", path.c_str());
                ++differing;
            }
            continue;
        }
        std::ofstream out(path, std::ios::binary);
        out << file.text;
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return differing ? 1 : 0;
}
