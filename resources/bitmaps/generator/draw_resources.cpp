// Draws the window's own resources: the bitmaps compiled into the program
// (window icon, page and edit-buttons icons, style palette, the view's
// tooltip glow kernel and model placeholder), the cursors
// and tool icons of the resource catalogue "icons.xml" with their hot
// spots, the scenes of the virtual instruments and the standard skin's
// icons of the construction tools and button actions. Like draw_bitmaps,
// every image comes from a few shapes with coverage sampled on a fixed
// grid and every number is written from integers or fixed texts, so the
// same program always writes the same bytes.
//
//   draw_resources <resources>          writes bitmaps/*.png, icons.xml,
//                                       opengl/*.xml (scenes and lights) and
//                                       skins/standard/actions/*.png below
//                                       the folder
//   draw_resources --check <resources>  answers 0 when those files hold
//                                       exactly what the program draws
//
// Cursors are black with a white rim (tool cursors add a little colour):
// they read on light and dark pages alike.
#include <cstdio>
#include <cstring>
#include <utility>

#include "kernel/strbuf.h"
#include "kernel/util.h"
#include "draw_style_bitmaps.h"
#include "png_image.h"
#include "render/model_scene.h"

namespace {

using namespace png_image;

// ---- Shapes -------------------------------------------------------------------------------

Shape circle(double cx, double cy, double r)
{
    // A point exactly on the edge counts as inside, here as in box and capsule. A negative radius
    // gives an empty shape, since no distance is below it.
    return [=](double x, double y) { return std::hypot(x - cx, y - cy) <= r; };
}

// The corners must come in order, x0 <= x1 and y0 <= y1. With a swapped pair no point passes all
// four tests and the box vanishes without an error. Both borders belong to the box, so boxes that
// share an edge join without a seam.
Shape box(double x0, double y0, double x1, double y1)
{
    return [=](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; };
}

// A stroke of half-width r from a to b with round ends.
Shape capsule(double ax, double ay, double bx, double by, double r)
{
    // The six numbers are captured by value, so the returned shape can outlive this call. The
    // layer tables depend on that, because they keep shapes long after the helper that built them
    // has returned.
    return [=](double x, double y) {
        const double dx = bx - ax, dy = by - ay;
        // t is the place along the segment nearest to the point, 0 at a and 1 at b, and the clamp
        // makes the round ends. With a = (0, 0), b = (10, 0) and r = 2, the point (12, 1) gives
        // 120 / 100, clamped to 1, and lies 2.24 from b, so it is outside. The two ends must
        // differ, since the squared length is the divisor.
        const double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - ax - t * dx, y - ay - t * dy) <= r;
    };
}

// The last point is joined back to the first, so callers list each corner once. The test is
// even-odd: the order of the corners, clockwise or not, makes no difference here, unlike for the
// mesh outlines further down.
Shape polygon(std::vector<std::pair<double, double>> points)
{
    return [points](double x, double y) {
        bool inside = false;
        // j trails i by one and starts at the last corner, which supplies the closing edge. For an
        // empty list j wraps round to a huge number, but the loop body does not run and the shape
        // is empty.
        for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
            const auto& a = points[i];
            const auto& b = points[j];
            // An edge counts when exactly one of its ends lies beyond y and it crosses that row to
            // the right of x. Horizontal edges fail the first test, so the division cannot be by
            // zero. For the corners (0, 0), (10, 0), (0, 10) and the point (2, 3), the slanted
            // edge crosses at x = 7 and flips the flag once, while the upright edge at x = 0 lies
            // to the left: inside.
            if ((a.second > y) != (b.second > y)
                && x < (b.first - a.first) * (y - a.second) / (b.second - a.second) + a.first)
                inside = !inside;
        }
        return inside;
    };
}

// The list is copied into the returned shape. Testing stops at the first part that holds the
// point, and an empty list gives an empty shape. The parts merge into one area, so a rim grown
// around the union shows no lines where the parts meet.
Shape unite(std::vector<Shape> shapes)
{
    return [shapes](double x, double y) {
        for (const Shape& s : shapes)
            if (s(x, y))
                return true;
        return false;
    };
}

// Border points of b are removed too, because the shapes include their own edges. Rings, frames
// and half discs below are made this way, by cutting a smaller figure or a box out of a larger
// one.
Shape minus(Shape a, Shape b)
{
    return [a, b](double x, double y) { return a(x, y) && !b(x, y); };
}

// The shape widened by d on every side (tested in sixteen directions).
Shape grown(Shape s, double d)
{
    // Up to 33 probes of s are made for one point, so growing an already grown shape multiplies
    // the work.
    return [s, d](double x, double y) {
        if (s(x, y))
            return true;
        // The probes at half the distance catch parts thinner than the step. With d = 1.5 and a
        // bar 0.5 wide that starts 0.6 away, the full step lands behind the bar, but the half step
        // of 0.75 lands in it.
        for (int k = 0; k < 16; ++k) {
            // Sixteen steps of pi / 8, that is 22.5 degrees, go once round the circle.
            const double a = k * 3.141592653589793 / 8.0;
            if (s(x + d * std::cos(a), y + d * std::sin(a)) || s(x + 0.5 * d * std::cos(a), y + 0.5 * d * std::sin(a)))
                return true;
        }
        return false;
    };
}

// One coloured shape of a picture. The colour parts and the opacity a run from 0 to 1, and the
// colour is not multiplied by the opacity; paint does that while it composes.
struct Layer {
    Shape shape;
    double r, g, b, a;
};

// The layers composed over each other, the first at the bottom.
Image paint(const std::string& name, int w, int h, const std::vector<Layer>& layers)
{
    // The function reads c[3] before it first writes it, so it relies on each pixel arriving as
    // fully transparent, with c all zero.
    return rgba(name, w, h, [&](int x, int y, double* c) {
        for (const Layer& layer : layers) {
            // Coverage is the share of the pixel that lies inside the shape, which turns
            // hard-edged shapes into smooth borders. Multiplied by the layer's own opacity it is
            // the weight of this layer in the pixel.
            const double a = coverage(layer.shape, x, y) * layer.a;
            // Besides saving work, this keeps the division below valid: on a still transparent
            // pixel a weight of 0 would make out 0 as well.
            if (a <= 0)
                continue;
            // The usual "over" rule for colours stored without their opacity. A half covered white
            // layer on an empty pixel gives opacity 0.5 and colour 1. A half covered black one on
            // top gives 0.5 + 0.5 * 0.5 = 0.75, and the colour 1 * 0.5 * 0.5 / 0.75 = 0.33.
            const double out = a + c[3] * (1 - a);
            const double src[3] = {layer.r, layer.g, layer.b};
            for (int k = 0; k < 3; ++k)
                c[k] = (src[k] * a + c[k] * c[3] * (1 - a)) / out;
            // The opacity is stored after the three colours, because their formula still needs the
            // opacity from before this layer.
            c[3] = out;
        }
    });
}

Layer white(Shape s) { return {std::move(s), 1, 1, 1, 1}; }
Layer black(Shape s) { return {std::move(s), 0, 0, 0, 1}; }
// Takes the parts as 0 to 255 and makes an opaque layer. Callers that need half tones get them
// from the coverage at the borders, not from the opacity.
Layer colour(Shape s, int r, int g, int b) { return {std::move(s), r / 255.0, g / 255.0, b / 255.0, 1}; }

// The empty shape. It lets ball_layers draw a ball without arrows: both layers of its rim then
// cover no pixel and paint skips them.
bool nothing(double, double) { return false; }

// A cursor: the shape in black over a white rim.
std::vector<Layer> rimmed(const Shape& s)
{
    // White goes first because the layers are painted from the bottom up. The black shape then
    // hides all of the grown one but a border about 1.5 pixels wide.
    return {white(grown(s, 1.5)), black(s)};
}

// A head of an arrow pointing from (x, y) along (dx, dy), size s.
Shape head(double x, double y, double dx, double dy, double s)
{
    // (x, y) is the middle of the base, not the tip, and (dx, dy) should have length 1. The head
    // is s long and 2s wide at its base. head(16, 6, 0, -1, 5) has its tip at (16, 1) and its base
    // from (11, 6) to (21, 6).
    const double px = -dy, py = dx;
    return polygon({{x + dx * s, y + dy * s}, {x + px * s, y + py * s}, {x - px * s, y - py * s}});
}

// ---- Cursors and tool icons of icons.xml --------------------------------------------------

struct Cursor {
    // The picture's name serves as the id in icons.xml, and as the stem of the two hot spot ids.
    Image image;
    // Pixels of the 32 x 32 picture. icons_xml tests hot_x alone for the missing hot spot, so both
    // values must be given or both be -1.
    int hot_x, hot_y;  // -1: the cursor takes another cursor's hot spot
};

// The tip is the first corner, (2, 2), which is also arrow_cursor's hot spot. Several tool and
// command icons reuse the shape through placed, so moving a corner changes those pictures too.
Shape arrow_shape()
{
    return polygon({{2, 2}, {2, 24}, {7, 19}, {11, 28}, {14, 27}, {10, 18}, {17, 18}});
}

// The pointing finger is the first capsule. Its round end reaches up to y = 0.6, which is why
// finger_cursor_24 has its hot spot at (12, 1). The remaining parts are the palm, the shorter
// fingers and the thumb.
Shape finger_shape()
{
    return unite({capsule(12, 3, 12, 16, 2.4), box(9.5, 14, 23.5, 27), capsule(15.5, 11, 15.5, 16, 2.2),
        capsule(19, 12, 19, 16, 2.2), capsule(22, 13.5, 22, 17, 1.8), capsule(6, 17, 10, 22, 2.0)});
}

// Centred on the 32 x 32 cursor picture, so a change of radius keeps the hot spot (16, 16) in the
// middle.
Shape ball(double r)
{
    return circle(16, 16, r);
}

std::vector<Layer> ball_layers(double r, const Shape& arrows)
{
    // The arrows are laid down first and the ball covers their inner part, so they may run
    // straight through the centre and still look as if they came out from behind it.
    std::vector<Layer> layers = rimmed(arrows);
    layers.push_back(white(grown(ball(r), 1.5)));
    layers.push_back(colour(ball(r), 70, 130, 200));
    // The light spot sits up and to the left by a third of the radius. For r = 9 it is a circle of
    // radius 3 about (13, 13).
    layers.push_back(colour(circle(16 - r / 3, 16 - r / 3, r / 3), 220, 235, 255));
    // The dark outline, 1.2 wide and inside the ball's radius, comes last so that the blue cannot
    // cover it.
    layers.push_back(black(minus(ball(r), ball(r - 1.2))));
    return layers;
}

// Makes the cursors in the order in which icons_xml writes them. The names are the ids of the
// catalogue, so renaming or reordering an entry changes the file that --check compares.
std::vector<Cursor> cursors()
{
    std::vector<Cursor> out;
    // Paints at once, at the fixed size of 32 x 32, and keeps the hot spot beside the picture. A
    // hot spot has to be moved by hand when the shape it points to moves.
    const auto add = [&out](const char* name, std::vector<Layer> layers, int x, int y) {
        out.push_back({paint(name, 32, 32, layers), x, y});
    };
    add("arrow_cursor", rimmed(arrow_shape()), 2, 2);
    add("panning_cursor",
        rimmed(unite({box(14.5, 6, 17.5, 26), box(6, 14.5, 26, 17.5), head(16, 6, 0, -1, 5), head(16, 26, 0, 1, 5),
            head(6, 16, -1, 0, 5), head(26, 16, 1, 0, 5)})),
        16, 16);
    // The pen's point is the first corner of the polygon, (3, 29), and is repeated as the hot
    // spot.
    add("pen_cursor_24",
        rimmed(unite({capsule(10, 22, 26, 6, 3.2), polygon({{3, 29}, {6.5, 19.5}, {12.5, 25.5}})})), 3, 29);
    add("finger_cursor_24", rimmed(finger_shape()), 12, 1);
    {
        // The turning arrow is added as complete layers on top of the finger, with a white rim of
        // its own. United with the finger in one shape, the two would run together in black.
        std::vector<Layer> layers = rimmed(finger_shape());
        // A ring between the radii 3.5 and 5.5 about (25, 8) loses its lower left quarter to the
        // box. The arrow head sits at the left end of the cut and points down.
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
    // The plain ball is larger, 9 against 7, because the two variants below need room for their
    // arrows. Those two also pass -1 and so write no hot spot.
    add("cristal_ball_cursor", ball_layers(9, nothing), 16, 16);
    add("cristal_ball_h_cursor", ball_layers(7, unite({box(3, 15, 29, 17), head(3, 16, -1, 0, 3.5), head(29, 16, 1, 0, 3.5)})),
        -1, -1);
    add("cristal_ball_v_cursor", ball_layers(7, unite({box(15, 3, 17, 29), head(16, 3, 0, -1, 3.5), head(16, 29, 0, 1, 3.5)})),
        -1, -1);
    {
        // The sleeve is the upper right part of the body and shares its corners (17, 10) and (26,
        // 19). Both polygons must move together.
        const Shape body = polygon({{3, 24}, {17, 10}, {26, 19}, {12, 33}});
        const Shape sleeve = polygon({{10, 17}, {17, 10}, {26, 19}, {19, 26}});
        // The outline is the body less a slightly smaller polygon. It is painted last because the
        // sleeve reaches to the body's edge and would hide it.
        add("eraser_cursor_24",
            {white(grown(body, 1.5)), colour(body, 245, 160, 180), colour(sleeve, 70, 110, 190),
                black(minus(body, polygon({{5.5, 24}, {17, 12.5}, {23.5, 19}, {12, 30.5}})))},
            4, 25);
    }
    {
        // Two discs of radius 16 about (16, 4) and (16, 28) overlap in a lens from y = 12 to y =
        // 20 and about 21 wide. The white disc painted over it has radius 5.5, so it ends at 10.5
        // and 21.5, level with the white rim that is 1.5 outside the lens.
        const Shape eye = [](double x, double y) {
            return std::hypot(x - 16, y - 4) <= 16 && std::hypot(x - 16, y - 28) <= 16;
        };
        add("show_hide_cursor_24",
            {white(grown(eye, 1.5)), black(eye), white(circle(16, 16, 5.5)), black(circle(16, 16, 3))}, 16, 16);
    }
    {
        // The rim is grown from the union of the three parts and painted below them all. Three
        // separate rims would draw white lines across the joints.
        const Shape handle = capsule(15, 17, 28, 4, 2.2);
        const Shape ferrule = capsule(11.5, 20.5, 15, 17, 2.8);
        const Shape bristles = polygon({{2, 30}, {4, 21}, {9, 18}, {14, 23}, {11, 28}});
        add("brush_cursor_24",
            {white(grown(unite({handle, ferrule, bristles}), 1.5)), colour(handle, 150, 90, 40),
                colour(ferrule, 160, 160, 170), colour(bristles, 40, 40, 40)},
            2, 30);
    }
    {
        // The light capsule is 1.2 in half width on a tube of 2.2, which leaves a dark wall one
        // pixel wide. The hot spot (2, 30) is the outer end of the tip's centre line.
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
        // A question mark: the ring without its lower left quarter is the hook, the box the stem
        // and the small circle the dot.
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
    // The top right corner is cut off over 4 pixels and the third layer fills the fold. For
    // page_layers(2, 1, 12, 15) the cut runs from (8, 1) to (12, 5), and the fold's third corner
    // is (8, 5). The white area is the same outline drawn one pixel further in.
    const Shape sheet = polygon({{x0, y0}, {x1 - 4, y0}, {x1, y0 + 4}, {x1, y1}, {x0, y1}});
    const Shape inner = polygon({{x0 + 1, y0 + 1}, {x1 - 4.5, y0 + 1}, {x1 - 1, y0 + 4.5}, {x1 - 1, y1 - 1}, {x0 + 1, y1 - 1}});
    return {colour(sheet, 90, 100, 120), white(inner), colour(polygon({{x1 - 4, y0}, {x1 - 4, y0 + 4}, {x1, y0 + 4}}), 150, 160, 180)};
}

// Appends the pictures to the list that all_files encodes. Each name becomes the file name below
// bitmaps/.
void add_window_bitmaps(std::vector<Image>& out)
{
    {
        // A rounded square: two crossing boxes leave the corners open by 2 pixels, and circles of
        // radius 2 fill them with an arc. The tiles of the tool icons are built the same way.
        const Shape tile = unite({box(4, 2, 28, 30), box(2, 4, 30, 28), circle(4, 4, 2), circle(28, 4, 2), circle(4, 28, 2),
            circle(28, 28, 2)});
        // The frame is a triangle with a smaller one cut out, so the blue tile and the white ring
        // stay visible through it.
        const Shape triangle = minus(polygon({{16, 6}, {27, 25}, {5, 25}}), polygon({{16, 10.5}, {23.5, 23}, {8.5, 23}}));
        out.push_back(paint("application", 32, 32,
            {colour(tile, 40, 90, 170), white(minus(circle(16, 18, 8.5), circle(16, 18, 6.5))), colour(triangle, 255, 200, 60),
                colour(circle(16, 6, 2.2), 255, 255, 255)}));
    }
    {
        // Two boxes shifted by one pixel against each other give a rectangle with its four corner
        // pixels left off.
        const Shape button = unite({box(3, 9, 25, 27), box(2, 10, 26, 26)});
        // The pen is painted as a white halo, then the orange shaft, then the black point. The
        // halo parts the pen from the button it crosses.
        out.push_back(paint("editbuttons", 32, 32,
            {colour(button, 80, 90, 110), colour(box(4, 11, 24, 25), 210, 220, 235), black(box(8, 17, 19, 19)),
                white(grown(capsule(17, 21, 28, 4, 2.2), 1.2)), colour(capsule(19, 18, 28, 4, 2.2), 230, 150, 40),
                black(polygon({{15, 25}, {16, 19.5}, {20, 22}}))}));
    }
    // For pictures that are the standard page with something on it. The marks come after the
    // page's three layers and so lie on top of them.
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
        // The page behind is painted first and the front page second. The front page is opaque and
        // hides what it overlaps, which makes the pair look stacked.
        std::vector<Layer> layers = page_layers(5, 0, 15, 12);
        for (Layer& l : page_layers(1, 4, 11, 16))
            layers.push_back(std::move(l));
        out.push_back(paint("page_duplicate", 16, 16, layers));
    }
    // The moving page steps aside for its arrow.
    const auto moved = [&out](const char* name, double pageLeft, const Shape& arrow) {
        // The page is 10 wide in either case. For the left move it spans 5.5 to 15.5 and the
        // arrow's tip is at x = 1; for the right move it spans 0.5 to 10.5 and the tip is at x =
        // 15. The white halo keeps the arrow readable where it crosses the page's border.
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
        // The remainder of i by 2 is the column and the whole quotient the row. The fields are 4
        // wide and repeat every 6.5, so field 3 spans 9 to 13 both ways, and field 1 is the red
        // one's right neighbour.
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
    // The side of 15 is odd so that pixel 7 is the exact centre, with seven pixels on either side.
    return grey("tooltip_blur", 15, 15, [](int x, int y) {
        const double d2 = (x - 7) * (x - 7) + (y - 7) * (y - 7);
        // 12.5 is twice the square of the deviation 2.5. The centre gives 1 - exp(0) = 0. At the
        // middle of a side, 49 / 12.5 = 3.92 gives 0.98, and in a corner 98 / 12.5 = 7.84 gives
        // nearly 1, so the square border of the kernel does not show.
        return 1.0 - std::exp(-d2 / 12.5);
    });
}

// The stand-in picture of a 3D model without a preview: a cube seen from
// above a corner, its three visible faces lit from the upper left.
Image model_preview()
{
    // The near corner of the cube lies at (32, 32). The upright edges are 26 long: low is mid + 26
    // and bottom is 32 + 26. A change to one of these numbers has to keep both sums, or the faces
    // no longer meet.
    const double cx = 32, top = 6, mid = 19, low = 45, bottom = 58, half = 23;
    const Shape up = polygon({{cx, top}, {cx + half, mid}, {cx, 32}, {cx - half, mid}});
    const Shape left = polygon({{cx - half, mid}, {cx, 32}, {cx, bottom}, {cx - half, low}});
    const Shape right = polygon({{cx, 32}, {cx + half, mid}, {cx + half, low}, {cx, bottom}});
    const Shape cube = unite({up, left, right});
    const Shape edges = unite({capsule(cx, 32, cx, bottom, 0.8), capsule(cx - half, mid, cx, 32, 0.8),
        capsule(cx, 32, cx + half, mid, 0.8)});
    // The grown cube lies at the bottom and shows as the dark contour. The three inner edges come
    // last, because the faces touch and would cover half of each line.
    return paint("3ds", 64, 64,
        {colour(grown(cube, 1.5), 40, 50, 70), colour(up, 170, 200, 240), colour(left, 90, 130, 200),
            colour(right, 50, 85, 150), colour(edges, 40, 50, 70)});
}

// ---- Text -------------------------------------------------------------------------------

std::string base64_lines(const std::string& bytes, const std::string& indent)
{
    // The digits of standard base64, in the order of their values from 0 to 63.
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string text, line;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to an unsigned byte matters: where char is signed, a byte of 128 or more would
        // otherwise be widened with its sign and spoil the higher bits.
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        // n is the number of bytes left for this group, from 1 to 3. Only the last group can have
        // fewer than 3.
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        if (n > 1)
            v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        if (n > 2)
            v |= static_cast<uint8_t>(bytes[i + 2]);
        // n bytes fill n + 1 digits and the rest of the four is padding. The single byte 77 gives
        // v = 0x4D0000, the values 19 and 16, and so "TQ==".
        for (size_t k = 0; k < 4; ++k)
            line.push_back(k <= n ? digits[(v >> (18 - 6 * k)) & 63] : '=');
        // A line grows by four characters at a time and 76 is a multiple of four, so a full line
        // is exactly 76 characters long and holds 57 bytes.
        if (line.size() >= 76) {
            text += indent + line + "\n";
            line.clear();
        }
    }
    // The remainder that did not fill a line. For empty input both this and the loop add nothing,
    // and the result is an empty string.
    if (!line.empty())
        text += indent + line + "\n";
    return text;
}

// The pictures of the action commands, drawn further down with the tool
// icons' shapes.
std::vector<Image> command_icons();

// Writes one bitmap entry for each cursor, followed by its hot spot, and then the command icons.
// The names go into the XML unescaped, so they must stay free of characters such as < and &.
std::string icons_xml()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n";
    for (const Cursor& cursor : cursors()) {
        text += "  <bitmap><id>" + cursor.image.name + "</id><value encoding=\"base64\">\n";
        text += base64_lines(encode_png(cursor.image), "    ");
        text += "  </value></bitmap>\n";
        // The picture itself has been written by now; only its two hot spot numbers are left out.
        if (cursor.hot_x < 0)
            continue;
        text += "  <int><id>" + cursor.image.name + "_hotspot_x</id><value>" + std::to_string(cursor.hot_x) + "</value></int>\n";
        text += "  <int><id>" + cursor.image.name + "_hotspot_y</id><value>" + std::to_string(cursor.hot_y) + "</value></int>\n";
    }
    // The command pictures are plain icons and have no hot spot entries.
    for (const Image& icon : command_icons()) {
        text += "  <bitmap><id>" + icon.name + "</id><value encoding=\"base64\">\n";
        text += base64_lines(encode_png(icon), "    ");
        text += "  </value></bitmap>\n";
    }
    return text + "</resources>\n";
}

// ---- Instrument scenes ------------------------------------------------------------------
//
// Each scene is built as the engine's own records and written by the
// engine's scene writer, so that what ships is exactly what the program
// writes and reads. Faces wind counter-clockwise seen from outside, each
// vertex with its outward normal.

struct Mesh {
    // The coordinates of vertex i start at 3 * i. normals runs in step with this array, since
    // add_vertex fills both together.
    std::vector<double> vertices;  // three a vertex
    std::vector<double> normals;   // three a vertex
    // A mesh has to give texture coordinates for all of its vertices or for none. add_box is the
    // one builder here that adds them.
    std::vector<double> uvs;       // two a vertex, or none
    // Three vertex indices a triangle, counted within this mesh.
    std::vector<int32_t> triangles;
};

int32_t add_vertex(Mesh& m, double x, double y, double z, double nx, double ny, double nz)
{
    // Callers may pass a normal of any length except 0. It is brought to length 1 here, so the
    // builders can use raw edge differences.
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    m.vertices.insert(m.vertices.end(), {x, y, z});
    m.normals.insert(m.normals.end(), {nx / length, ny / length, nz / length});
    // The index of the vertex just added: after the insertion there are size / 3 vertices, and the
    // last one has that number less one.
    return static_cast<int32_t>(m.vertices.size() / 3 - 1);
}

void add_quad(Mesh& m, int32_t a, int32_t b, int32_t c, int32_t d)
{
    // The corners go round the face, and the quad is split along the diagonal from a to c. Both
    // triangles keep the direction of the corners, so a quad given counter-clockwise yields two
    // counter-clockwise triangles.
    m.triangles.insert(m.triangles.end(), {a, b, c, a, c, d});
}

// A flat cap of the convex outline (counter-clockwise seen from +z) at
// height z, facing up or down.
void add_cap(Mesh& m, const std::vector<std::pair<double, double>>& outline, double z, bool up)
{
    // The cap gets vertices of its own even where a side wall has some in the same place. Their
    // normals point straight up or down, and sharing them would round the edge off in the shading.
    std::vector<int32_t> ring;
    for (const auto& p : outline)
        ring.push_back(add_vertex(m, p.first, p.second, z, 0, 0, up ? 1 : -1));
    // A fan from the first corner: n corners give n - 2 triangles, and fewer than three give none.
    // The fan fills the outline correctly for convex ones, which is why the outline must be
    // convex.
    for (size_t k = 1; k + 1 < ring.size(); ++k) {
        // The cap that faces down swaps the last two corners, so that it too winds
        // counter-clockwise when looked at from below.
        if (up)
            m.triangles.insert(m.triangles.end(), {ring[0], ring[k], ring[k + 1]});
        else
            m.triangles.insert(m.triangles.end(), {ring[0], ring[k + 1], ring[k]});
    }
}

// A straight prism over the convex outline from z0 to z1, with flat sides.
void add_prism(Mesh& m, const std::vector<std::pair<double, double>>& outline, double z0, double z1)
{
    // Each side has four vertices of its own, because neighbouring sides have different normals.
    // The remainder in the index of b closes the outline with the edge from the last corner to the
    // first.
    for (size_t k = 0; k < outline.size(); ++k) {
        const auto& a = outline[k];
        const auto& b = outline[(k + 1) % outline.size()];
        // The edge turned a quarter to the right, which points outwards for a counter-clockwise
        // outline. The edge from (0, 0) to (1, 0) gives (0, -1), away from an area above it. A
        // clockwise outline would turn all the walls inside out.
        const double nx = b.second - a.second, ny = a.first - b.first;
        add_quad(m, add_vertex(m, a.first, a.second, z0, nx, ny, 0), add_vertex(m, b.first, b.second, z0, nx, ny, 0),
                 add_vertex(m, b.first, b.second, z1, nx, ny, 0), add_vertex(m, a.first, a.second, z1, nx, ny, 0));
    }
    add_cap(m, outline, z0, false);
    add_cap(m, outline, z1, true);
}

std::vector<std::pair<double, double>> circle_outline(int sides, double r, double from = 0, double to = 2 * M_PI)
{
    // A full turn is recognised with a small tolerance, because the difference of the two angles
    // may be rounded.
    const bool closed = to - from >= 2 * M_PI - 1e-9;
    std::vector<std::pair<double, double>> p;
    // A closed circle has as many points as sides, as the first point also ends the last side. An
    // arc needs one more to include both ends: the protractor's 32 sides give 33 points from (1,
    // 0) to (-1, 0), and add_prism closes them with the straight edge.
    const int points = closed ? sides : sides + 1;
    for (int k = 0; k < points; ++k) {
        const double a = from + (to - from) * k / sides;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// A smooth round rod along z from radius r0 at z0 to r1 at z1 (0 gives a
// point), with flat ends where the radius is not 0.
void add_rod(Mesh& m, int sides, double r0, double r1, double z0, double z1)
{
    // The part of the normal along z, for a wall whose radius shrinks or grows. The needle, 0 to
    // 0.8 over a length of 12, gives -0.067: its wall faces slightly down, towards the point. A
    // cylinder gives 0. z1 must differ from z0.
    const double lean = (r0 - r1) / (z1 - z0);
    std::vector<int32_t> bottom, top;
    // The loop makes one pair of vertices more than there are sides, so the seam has a pair at its
    // start and another at its end. The remainder in the angle gives both exactly the same
    // position, which the cosine and sine of a full turn would miss by rounding.
    for (int k = 0; k <= sides; ++k) {
        const double a = 2 * M_PI * (k % sides) / sides;
        const double c = std::cos(a), s = std::sin(a);
        bottom.push_back(add_vertex(m, r0 * c, r0 * s, z0, c, s, lean));
        top.push_back(add_vertex(m, r1 * c, r1 * s, z1, c, s, lean));
    }
    // Neighbouring quads share their vertices and normals, which is what makes the rod look round.
    // At a point with radius 0 the vertices coincide but keep their different normals, and one
    // triangle of each quad has no area.
    for (int k = 0; k < sides; ++k)
        add_quad(m, bottom[k], bottom[k + 1], top[k + 1], top[k]);
    // The test skips the cap at a pointed end, where it would consist of triangles without area.
    // The caps have their own vertices, so the rim stays sharp.
    if (r0 > 0)
        add_cap(m, circle_outline(sides, r0), z0, false);
    if (r1 > 0)
        add_cap(m, circle_outline(sides, r1), z1, true);
}

// A box with its texture spread once over every face.
void add_box(Mesh& m, double x0, double y0, double z0, double x1, double y1, double z1, bool textured)
{
    struct Face {
        double n[3];
        double c[4][3];
    };
    // The corners of each face are listed counter-clockwise as seen from outside, which holds as
    // long as x0 < x1, y0 < y1 and z0 < z1. For the face at x1 the corners go first along y and
    // then along z, and y turned to z points along +x.
    const Face faces[6] = {
        {{0, 0, 1}, {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},
        {{0, 0, -1}, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}},
        {{1, 0, 0}, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}},
        {{-1, 0, 0}, {{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},
        {{0, 1, 0}, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}},
        {{0, -1, 0}, {{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},
    };
    for (const Face& f : faces) {
        int32_t corner[4];
        for (int k = 0; k < 4; ++k) {
            corner[k] = add_vertex(m, f.c[k][0], f.c[k][1], f.c[k][2], f.n[0], f.n[1], f.n[2]);
            // Corners 0 to 3 get (0, 0), (1, 0), (1, 1) and (0, 1), so the whole picture covers
            // each face once. That needs four vertices a face, 24 in all, as a shared corner would
            // need several coordinates.
            if (textured)
                m.uvs.insert(m.uvs.end(), {k == 1 || k == 2 ? 1.0 : 0.0, k >= 2 ? 1.0 : 0.0});
        }
        add_quad(m, corner[0], corner[1], corner[2], corner[3]);
    }
}

// Colours from 0 to 1. scene_text writes the first triple to both the ambient and the diffuse
// colour of the scene's material.
struct Material {
    double ambient[3];  // also the diffuse colour
    double specular[3];
};

// Moves a list into a block from the kernel's allocator, which the scene then holds until
// scene_free. Meant for plain numbers, as the elements are assigned into zeroed memory without
// being constructed.
template <class T>
T* copied(const std::vector<T>& items)
{
    // An empty list becomes a null pointer beside a count of 0. This is the case for the texture
    // coordinates of untextured meshes.
    if (items.empty())
        return nullptr;
    T* block = static_cast<T*>(mem_alloc_zeroed(items.size() * sizeof(T)));
    std::copy(items.begin(), items.end(), block);
    return block;
}

// The scene of the meshes, mesh i with material i (or 0 when there is one
// material), the texture on material 0 when given; written as scene XML.
std::string scene_text(const std::vector<Material>& materials, const std::vector<Mesh>& meshes,
                       const std::string* texture)
{
    // The zeroed block matters: fields that are not set below, such as the texture of a material
    // without one, stay null or 0.
    ModelScene* scene = static_cast<ModelScene*>(mem_alloc_zeroed(sizeof(ModelScene)));
    if (texture) {
        scene->texture_count = 1;
        scene->textures = static_cast<ModelTexture*>(mem_alloc_zeroed(sizeof(ModelTexture)));
        scene->textures[0].size = static_cast<int32_t>(texture->size());
        // The scene gets its own copy of the picture's bytes, so the caller's string stays
        // untouched when the scene is freed.
        scene->textures[0].bytes = static_cast<unsigned char*>(mem_dup(texture->data(), texture->size()));
    }
    scene->material_count = static_cast<uint32_t>(materials.size());
    scene->materials = static_cast<ModelMaterial*>(mem_alloc_zeroed(materials.size() * sizeof(ModelMaterial)));
    for (size_t i = 0; i < materials.size(); ++i) {
        ModelMaterial& m = scene->materials[i];
        for (int k = 0; k < 3; ++k) {
            m.ambient[k] = m.diffuse[k] = materials[i].ambient[k];
            m.specular[k] = materials[i].specular[k];
        }
    }
    // Textures and materials are allocated once at their final size, so pointers into these arrays
    // stay valid. A texture therefore needs at least one material.
    if (texture)
        scene->materials[0].texture = &scene->textures[0];
    scene->object_count = static_cast<uint32_t>(meshes.size());
    scene->objects = static_cast<ModelObject*>(mem_alloc_zeroed(meshes.size() * sizeof(ModelObject)));
    for (size_t i = 0; i < meshes.size(); ++i) {
        const Mesh& mesh = meshes[i];
        ModelObject& o = scene->objects[i];
        // One count serves vertices and normals, which relies on add_vertex having filled both
        // lists alike. The division by 3 turns numbers into vertices.
        o.vertex_count = o.normal_count = static_cast<uint32_t>(mesh.vertices.size() / 3);
        o.vertices = copied(mesh.vertices);
        o.normals = copied(mesh.normals);
        o.uv_count = static_cast<uint32_t>(mesh.uvs.size() / 2);
        o.uvs = copied(mesh.uvs);
        o.triangle_count = static_cast<uint32_t>(mesh.triangles.size() / 3);
        o.triangles = copied(mesh.triangles);
        // With a single material all meshes share it. Otherwise there must be at least as many
        // materials as meshes, because mesh i takes material i without a check.
        o.material = &scene->materials[materials.size() == 1 ? 0 : i];
    }
    // Runs once all the objects have their vertices and before the scene is written.
    scene_compute_bounds(scene);
    StrBuf buffer{};
    scene_write(&buffer, scene);
    // The text is copied out of the buffer by its length before the buffer is freed. From here on
    // neither the buffer nor the scene is needed.
    std::string text(buffer.data, static_cast<size_t>(buffer.used));
    buf_free(&buffer);
    scene_free(scene);
    return text;
}

// The compass's parts in the frames the pose places them in, in units of
// the page divided by the 0.7 at which every part is drawn: the needle leg
// (meshes 4, 7, 12, 9) and the pencil's foot (3, 6, 8, 11, 1) rise along z
// from the page, the pencil leg's upper part (5) from the knee, the head (2,
// 10) spans x between the two legs' tops, and the extension (0) is one unit
// long, stretched by the pose.
std::vector<Mesh> compass_meshes()
{
    // The divisions undo the 0.7 at which the parts are drawn. The upper part and the foot, 78.05
    // + 105.581, add up to the needle leg's 183.631, so both legs are equally long. A change to
    // one length has to keep this sum.
    const double scale = 0.7;
    const double needle_leg = 183.631 / scale, upper = 78.05 / scale, foot = 105.581 / scale;
    const double head = 12.6 / scale;
    // The position in this list is the part's number. It has to agree with the rows of
    // kCompassMaterials, since scene_text pairs the two by index.
    std::vector<Mesh> m(13);
    add_rod(m[0], 8, 0.5, 0.5, 0, 1);                        // extension
    add_rod(m[1], 12, 3.4, 4.2, 70, foot);                   // foot of the pencil leg
    add_box(m[2], -head / 2 - 5, -6, -6, head / 2 + 5, 6, 8, false); // hinge block
    // The pencil's parts continue one another: the lead ends at height 4 with radius 0.9, where
    // the wood begins with the same radius. The wood ends at 14 with 3.2, where the pencil begins,
    // and the pencil ends at 70 under the foot. The clamp from 52 to 74 covers that last joint.
    add_rod(m[3], 12, 0, 0.9, 0, 4);                         // lead
    add_rod(m[4], 8, 0, 0.8, 0, 12);                         // needle
    add_rod(m[5], 12, 4.2, 4.6, 0, upper);                   // pencil leg, upper part
    add_rod(m[6], 12, 0.9, 3.2, 4, 14);                      // sharpened wood
    add_rod(m[7], 12, 2.6, 2.6, 10, 22);                     // needle collar
    add_rod(m[8], 6, 3.2, 3.2, 14, 70);                      // pencil
    // Six sides give the pencil its edges on purpose coarse, although the normals are still shared
    // between neighbouring sides.
    add_rod(m[9], 12, 5.4, 5.4, needle_leg - 12, needle_leg); // needle leg's top joint
    add_rod(m[10], 12, 2.4, 2.4, 8, 40);                     // handle
    add_rod(m[11], 12, 4.6, 4.6, 52, 74);                    // pencil clamp
    add_rod(m[12], 12, 3.0, 4.4, 22, needle_leg - 12);       // needle leg
    return m;
}

// One row for each mesh of compass_meshes, in the same order, three to a line. Lead and wood, rows
// 3 and 6, have no specular colour and look dull, while the metal parts have full white.
const Material kCompassMaterials[13] = {
    {{0.75, 0.75, 0.8}, {1, 1, 1}},  {{0.55, 0.57, 0.62}, {1, 1, 1}}, {{0.25, 0.26, 0.3}, {1, 1, 1}},
    {{0.12, 0.12, 0.12}, {0, 0, 0}}, {{0.85, 0.86, 0.9}, {1, 1, 1}},  {{0.55, 0.57, 0.62}, {1, 1, 1}},
    {{0.87, 0.72, 0.5}, {0, 0, 0}},  {{0.35, 0.36, 0.4}, {1, 1, 1}},  {{0.95, 0.78, 0.15}, {0.3, 0.3, 0.3}},
    {{0.3, 0.31, 0.35}, {1, 1, 1}},  {{0.2, 0.2, 0.22}, {0.5, 0.5, 0.5}}, {{0.35, 0.36, 0.4}, {1, 1, 1}},
    {{0.55, 0.57, 0.62}, {1, 1, 1}},
};

// The stand-in texture of a missing model: a grey and white checkerboard.
Image missing_texture()
{
    // The whole quotients number the squares of 32 pixels, eight each way. Where the sum of column
    // and row is odd the square is grey, so the top left one is white.
    return grey("model-not-found", 256, 256, [](int x, int y) { return ((x / 32 + y / 32) % 2) ? 0.6 : 1.0; });
}

// One output file held in memory. Despite the name of the second field it also carries the bytes
// of PNG pictures, which may contain zeros, so its length must be taken from the string.
struct TextFile {
    std::string path;  // below the resources folder
    std::string text;
};

// The instruments' hints stretch their scenes over axes that the host
// gives: the ruler and the set square fill the unit box from the origin
// (the set square's right angle at the origin), the protractor is a half
// disc of radius 1 about it, and the contact shadow a flat square from −1
// to 1 under its centre.
std::vector<TextFile> scenes()
{
    // Shared by the ruler, the set square and the protractor.
    const Material blue{{0, 0.564998, 1}, {1, 1, 1}};
    std::vector<TextFile> out;
    out.push_back({"opengl/compasses.xml",
                   scene_text(std::vector<Material>(kCompassMaterials, kCompassMaterials + 13), compass_meshes(),
                              nullptr)});
    {
        // The picture is encoded as a PNG first and those bytes are embedded in the scene, so the
        // model needs no separate texture file.
        const std::string png = encode_png(missing_texture());
        Mesh box;
        add_box(box, -50, -50, -50, 50, 50, 50, true);
        out.push_back({"opengl/model-not-found.xml", scene_text({{{1, 1, 1}, {0, 0, 0}}}, {box}, &png)});
    }
    // The set square's outline goes from the right angle along x and then to y, counter-clockwise
    // as add_prism needs it. The shadow is a single cap facing up, without sides or an underside.
    Mesh ruler, draft, protractor, shadow;
    add_box(ruler, 0, 0, 0, 1, 1, 1, false);
    add_prism(draft, {{0, 0}, {1, 0}, {0, 1}}, 0, 1);
    add_prism(protractor, circle_outline(32, 1, 0, M_PI), 0, 1);
    add_cap(shadow, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}, 0, true);
    out.push_back({"opengl/ruler.xml", scene_text({blue}, {ruler}, nullptr)});
    out.push_back({"opengl/draft.xml", scene_text({blue}, {draft}, nullptr)});
    out.push_back({"opengl/protractor.xml", scene_text({blue}, {protractor}, nullptr)});
    out.push_back({"opengl/distributor.xml", scene_text({{{0.8, 0.8, 0.8}, {1, 1, 1}}}, {shadow}, nullptr)});
    return out;
}

// ---- Light description ------------------------------------------------------------------

struct LightRow {
    // All fields are texts, copied into the file as they stand. No number is formatted, so the
    // written digits cannot depend on the C library.
    const char* on;
    const char* type;
    const char* pos_type;
    const char* direction;
    const char* attenuations;
    const char* position;
    const char* ambiant;
    const char* diffuse;
    const char* specular;
};

// Direction and position of a directed light belong together: in the third row the position is the
// direction times -10000 without its fraction, 0.788808 giving -7888. A change to one should be
// carried over to the other.
const LightRow kLights[] = {
    {"1", "1", "1", "0 0 0", "1 0 0", "0 0 0", "37 37 37", "176 176 176", "0 0 0"},
    {"1", "1", "0", "0 0 -1", "1 0 0", "0 0 100000", "0 0 0", "147 147 147", "0 0 0"},
    {"1", "1", "0", "0.788808 0.573107 0.222105", "1 0 0", "-7888 -5731 -2221", "0 0 0", "60 60 60", "0 0 0"},
};

std::string lights_xml()
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lighting>\n"
                       "\t<material_specular>255 255 255</material_specular>\n\t<shininess>56</shininess>\n";
    // The count and the loop both come from the size of the table, so a new row needs no other
    // change. The ids start at 0.
    text += "\t<lights count=\"" + std::to_string(sizeof kLights / sizeof kLights[0]) + "\">\n";
    for (size_t i = 0; i < sizeof kLights / sizeof kLights[0]; ++i) {
        const LightRow& l = kLights[i];
        // The first member is the element's name in the file and the order here is the order in
        // the file. The names are written exactly as spelled here.
        const std::pair<const char*, const char*> fields[] = {
            {"on", l.on}, {"type", l.type}, {"pos_type", l.pos_type}, {"direction", l.direction},
            {"attenuations", l.attenuations}, {"position", l.position}, {"ambiant", l.ambiant},
            {"diffuse", l.diffuse}, {"specular", l.specular}};
        text += "\t\t<light id=\"" + std::to_string(i) + "\">\n";
        for (const auto& f : fields)
            text += std::string("\t\t\t<") + f.first + ">" + f.second + "</" + f.first + ">\n";
        text += "\t\t</light>\n";
    }
    return text + "\t</lights>\n</lighting>\n";
}

// ---- Tool icons of the standard skin ------------------------------------------------------

// The icons of the construction tools and button actions, 40 × 40, drawn
// into skins/standard/actions: a tile tinted by the tool's family under a
// figure of what the tool builds, with the points it asks for in blue and
// what it adds in red.

const double kIcon = 40;

// w is half the thickness, so a plain stroke is 2.2 units wide. Its round ends reach w beyond both
// end points.
Shape stroke(double ax, double ay, double bx, double by, double w = 1.1)
{
    return capsule(ax, ay, bx, by, w);
}

// The line through a and b, across the whole icon.
Shape through(double ax, double ay, double bx, double by, double w = 1.1)
{
    // Adds eight times the distance from a to b at either end, and the picture's border cuts the
    // rest off. Points some 7 units or more apart are enough to cross the icon's diagonal of 56.6
    // from anywhere in it.
    const double dx = bx - ax, dy = by - ay;
    return capsule(ax - 8 * dx, ay - 8 * dy, bx + 8 * dx, by + 8 * dy, w);
}

Shape ring(double cx, double cy, double r, double w = 1.1)
{
    // r is the middle of the band, which runs from r - w to r + w. If w is larger than r, the
    // inner circle is empty and the result is a full disc.
    return minus(circle(cx, cy, r + w), circle(cx, cy, r - w));
}

// The stroke of the curve f = 0, its width taken along the gradient.
Shape curve(std::function<double(double, double)> f, double w = 1.1)
{
    // The value of f divided by the length of its gradient approximates the distance to the curve,
    // so the line keeps an even width although f has no natural scale. For the ellipse with half
    // axes 14 and 8, the point 15 to the right of the centre gives 0.148 / 0.153 = 0.97, against a
    // true distance of 1.
    return [f, w](double x, double y) {
        const double h = 1e-3;
        const double gx = (f(x + h, y) - f(x - h, y)) / (2 * h);
        const double gy = (f(x, y + h) - f(x, y - h)) / (2 * h);
        const double g = std::hypot(gx, gy);
        // Where the gradient is 0, as at the centre of an ellipse, there is no direction to
        // measure along. The test on g avoids the division and counts the point as outside.
        return g > 0 && std::fabs(f(x, y)) / g <= w;
    };
}

Shape clipped(Shape s, double x0, double y0, double x1, double y1)
{
    // The limits are tested first, which spares the costlier shape outside them. Cutting a ring
    // with such a window is how the arcs of the icons are made.
    return [s, x0, y0, x1, y1](double x, double y) { return x >= x0 && x <= x1 && y >= y0 && y <= y1 && s(x, y); };
}

// The closed outline through the points.
Shape outline(const std::vector<std::pair<double, double>>& p, double w = 1.1)
{
    // The remainder closes the figure, and the round ends of the strokes fill the corners. Given
    // two points, it draws the same line there and back; the end marks of slider_tool are drawn
    // that way.
    std::vector<Shape> sides;
    for (size_t i = 0; i < p.size(); ++i) {
        const auto& a = p[i];
        const auto& b = p[(i + 1) % p.size()];
        sides.push_back(stroke(a.first, a.second, b.first, b.second, w));
    }
    return unite(sides);
}

// Without a turn the first corner is at the top: for k = 0 the angle is -pi / 2, and y grows
// downwards. A square then stands on its corner, so rp_square_tool turns it by pi / 4, and the
// octagon by pi / 8, to lay a side flat.
std::vector<std::pair<double, double>> regular(int n, double cx, double cy, double r, double turn = 0)
{
    std::vector<std::pair<double, double>> p;
    for (int k = 0; k < n; ++k) {
        const double a = turn + (2 * k - 0.5 * n) * 3.141592653589793 / n;
        p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return p;
}

// Dashes and gaps are equally long, and a dash stands at both ends, which makes 2 * count - 1
// parts. For count = 3 the dashes cover 0 to 0.2, 0.4 to 0.6 and 0.8 to 1. Their round ends
// lengthen each by 0.9 at either side and narrow the gaps.
Shape dashes(double ax, double ay, double bx, double by, int count)
{
    std::vector<Shape> parts;
    for (int k = 0; k < count; ++k) {
        const double t0 = (2.0 * k) / (2 * count - 1), t1 = (2.0 * k + 1) / (2 * count - 1);
        parts.push_back(stroke(ax + t0 * (bx - ax), ay + t0 * (by - ay), ax + t1 * (bx - ax), ay + t1 * (by - ay), 0.9));
    }
    return unite(parts);
}

// A digit of seven segments in the box (x, y, w, h).
Shape digit(int d, double x, double y, double w, double h)
{
    // The lit segments of the digits 0 to 9: a is the top, b and c the right side from above, d
    // the bottom, e and f the left side from below, g the middle. So 2 is "abdeg". d indexes the
    // table directly and must be from 0 to 9.
    static const char* const lit[10] = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    std::vector<Shape> parts;
    const double m = y + h / 2, r = y + h;
    for (const char* c = lit[d]; *c; ++c)
        switch (*c) {
        case 'a': parts.push_back(stroke(x, y, x + w, y)); break;
        case 'b': parts.push_back(stroke(x + w, y, x + w, m)); break;
        case 'c': parts.push_back(stroke(x + w, m, x + w, r)); break;
        case 'd': parts.push_back(stroke(x, r, x + w, r)); break;
        case 'e': parts.push_back(stroke(x, m, x, r)); break;
        case 'f': parts.push_back(stroke(x, y, x, m)); break;
        case 'g': parts.push_back(stroke(x, m, x + w, m)); break;
        }
    return unite(parts);
}

Shape arrow_to(double ax, double ay, double bx, double by)
{
    // The two points must differ, as the direction is divided by their distance.
    const double len = std::hypot(bx - ax, by - ay);
    const double ux = (bx - ax) / len, uy = (by - ay) / len;
    // The head's base is 4 before b and the head is 4 long, so the tip lies exactly on b. The
    // shaft stops 3 before b, one unit inside the head: no gap opens between them, and its round
    // end stays hidden there.
    return unite({stroke(ax, ay, bx - 3 * ux, by - 3 * uy), head(bx - 4 * ux, by - 4 * uy, ux, uy, 4)});
}

Shape padlock(double x, double y)
{
    // The body is 12 wide and 10 high. The shackle is the upper half of a ring about the middle of
    // the body's top edge, with the outer radius 5, so the whole figure spans y + 1 to y + 16.
    return unite({box(x, y + 6, x + 12, y + 16), minus(minus(circle(x + 6, y + 6, 5), circle(x + 6, y + 6, 3)), box(x, y + 6, x + 12, y + 12))});
}

Shape eye(double cx, double cy, double s)
{
    // The overlap of two discs of radius 1.6 s, whose centres lie s above and below. It is 0.6 s
    // high and 1.25 s wide on either side of the centre.
    const Shape lens = [=](double x, double y) {
        return std::hypot(x - cx, y - cy + s) <= 1.6 * s && std::hypot(x - cx, y - cy - s) <= 1.6 * s;
    };
    // The hole of 0.9 s is larger than the lens is high, so only the two corners of the eye
    // remain, with the pupil between them. What lies below shows through the hole. For s = 9 the
    // corners reach 11.2 to each side and the pupil has radius 4.05.
    return unite({minus(lens, circle(cx, cy, 0.9 * s)), circle(cx, cy, 0.45 * s)});
}

// A figure shape placed by scaling about the origin and moving.
Shape placed(Shape s, double dx, double dy, double k)
{
    // The point is mapped back into the figure's own coordinates instead of moving the figure. A
    // figure point p therefore lands at k * p + d: arrow_shape's tip (2, 2) placed with (8, 5) and
    // 1 is at (10, 7). Line widths scale too, and k must not be 0.
    return [s, dx, dy, k](double x, double y) { return s((x - dx) / k, (y - dy) / k); };
}

// One row of the icon table. The name becomes the file name, and the marks are painted over the
// tile in their order.
struct ToolIcon {
    const char* name;
    int tint;  // index into the family tints
    std::vector<Layer> marks;
};

// The colours with a fixed meaning in the figures: ink for neutral lines, given for what the user
// supplies, made for what the tool adds, and light for filled areas.
Layer ink(Shape s) { return colour(std::move(s), 35, 35, 45); }
Layer given(Shape s) { return colour(std::move(s), 30, 90, 200); }
Layer made(Shape s) { return colour(std::move(s), 210, 50, 40); }
Layer light(Shape s) { return colour(std::move(s), 200, 215, 240); }

// A point the tool asks for: blue with a dark rim.
std::vector<Layer> pt(double x, double y)
{
    return {ink(circle(x, y, 3.0)), given(circle(x, y, 2.0))};
}
// Like pt, but red, for a point that the tool itself creates.
std::vector<Layer> newpt(double x, double y)
{
    return {ink(circle(x, y, 3.0)), made(circle(x, y, 2.0))};
}

// Joins two figures, with b painted over a. Since a bare list in braces cannot be an operand, the
// table writes std::vector<Layer>{...} wherever a list stands in a sum.
std::vector<Layer> operator+(std::vector<Layer> a, const std::vector<Layer>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<ToolIcon> tool_icons()
{
    using P = std::vector<std::pair<double, double>>;
    const Shape arrow = placed(arrow_shape(), 8, 5, 1.0);
    const P tri = {{8, 31}, {32, 31}, {17, 9}};
    // A triangle 10 k wide and 8 k high whose box has its top left corner at (dx, dy). It returns
    // the corners rather than a shape, so that it can be passed to outline.
    const auto small_tri = [](double dx, double dy, double k) {
        return P{{dx, dy + 8 * k}, {dx + 10 * k, dy + 8 * k}, {dx + 3 * k, dy}};
    };
    // A wire cube: the front square of side s starts at (x, y + d), the rear one is shifted right
    // and up by d, and four strokes join them. cube(6, 6, 20, 8) spans 6 to 34. volume_tool fills
    // exactly this silhouette with a polygon, so its corners must follow if the cube changes.
    const auto cube = [](double x, double y, double s, double d) {
        return unite({outline({{x, y + d}, {x + s, y + d}, {x + s, y + d + s}, {x, y + d + s}}),
            outline({{x + d, y}, {x + d + s, y}, {x + d + s, y + s}, {x + d, y + s}}), stroke(x, y + d, x + d, y),
            stroke(x + s, y + d, x + d + s, y), stroke(x + s, y + d + s, x + d + s, y + s), stroke(x, y + d + s, x + d, y + s)});
    };
    // The tool icons' larger page: a dark sheet with its corner cut by 5 and a white one 1.5
    // inside it. It returns two layers, and the page actions add their arrow or digit on top.
    const auto page = [](double x0, double y0, double x1, double y1) {
        return std::vector<Layer>{ink(polygon({{x0, y0}, {x1 - 5, y0}, {x1, y0 + 5}, {x1, y1}, {x0, y1}})),
            white(polygon({{x0 + 1.5, y0 + 1.5}, {x1 - 5.5, y0 + 1.5}, {x1 - 1.5, y0 + 5.5}, {x1 - 1.5, y1 - 1.5}, {x0 + 1.5, y1 - 1.5}}))};
    };
    // Half axes 14 and 8 about (20, 20), so it touches x = 6 and 34 and y = 12 and 28.
    // conic_by_5_points_tool places its points on this curve by hand.
    const Shape ellipse = curve([](double x, double y) { return (x - 20) * (x - 20) / 196 + (y - 20) * (y - 20) / 64 - 1; });
    // Each row has the name, the family's tint from 0 to 11 and the marks from the bottom up.
    // Derived points are worked out by hand: the middle of (7, 30) and (33, 10) is written as (20,
    // 20). Points come after the lines they lie on, so that their dark rims stay whole.
    std::vector<ToolIcon> out = {
        // Pointer, manipulation, masks and locks, patterns.
        {"pointer_tool", 0, {ink(grown(arrow, 1.2)), white(arrow)}},
        {"animanipulation_tool", 0, {ink(grown(arrow, 1.2)), white(arrow), made(clipped(ring(26, 26, 9), 26, 17, 40, 40)), made(head(26, 35, -1, 0, 3.5))}},
        {"mask_tool", 0, {ink(eye(20, 20, 9)), made(stroke(7, 33, 33, 7, 1.6))}},
        {"lock_move_tool", 0, {ink(padlock(5, 12)), made(unite({arrow_to(28, 20, 37, 20), arrow_to(28, 20, 28, 8), arrow_to(28, 20, 28, 32), arrow_to(28, 20, 19, 20)}))}},
        {"lock_edit_tool", 0, {ink(padlock(5, 12)), made(capsule(22, 32, 34, 10, 2.4)), ink(polygon({{20, 37}, {20.5, 31}, {24.5, 33}}))}},
        {"redefinition_tool", 0, pt(10, 28) + std::vector<Layer>{made(arrow_to(13, 25, 27, 12))} + newpt(30, 10)},
        {"block_pattern_tool", 0, {given(box(7, 7, 18, 18)), made(box(22, 7, 33, 18)), made(box(7, 22, 18, 33)), given(box(22, 22, 33, 33))}},
        {"tangram_block_tool", 0, {given(polygon({{6, 6}, {34, 6}, {20, 20}})), made(polygon({{6, 6}, {20, 20}, {6, 34}})), colour(polygon({{34, 6}, {34, 34}, {20, 20}}), 240, 190, 40), light(polygon({{6, 34}, {34, 34}, {20, 20}})), ink(outline({{6, 6}, {34, 6}, {34, 34}, {6, 34}}, 0.8))}},
        {"template_tool", 0, {ink(dashes(6, 6, 34, 6, 5)), ink(dashes(34, 6, 34, 34, 5)), ink(dashes(34, 34, 6, 34, 5)), ink(dashes(6, 34, 6, 6, 5)), given(outline(small_tri(12, 13, 1.6)))}},
        // Points and lines.
        {"point_tool", 1, {ink(circle(20, 20, 5)), made(circle(20, 20, 3.6))}},
        {"point_s_inter_tool", 1, std::vector<Layer>{ink(through(6, 30, 34, 12)), ink(through(8, 8, 32, 32))} + newpt(20.7, 20.7)},
        {"point_middle_tool", 1, std::vector<Layer>{ink(stroke(7, 30, 33, 10))} + pt(7, 30) + pt(33, 10) + newpt(20, 20)},
        {"measurement_transfer_tool", 1, std::vector<Layer>{ink(stroke(6, 33, 20, 33)), made(clipped(ring(24, 14, 12), 0, 0, 40, 14)), ink(dashes(6, 33, 24, 14, 3))} + pt(24, 14) + newpt(36, 14)},
        {"line_tool", 1, std::vector<Layer>{made(through(10, 28, 30, 12))} + pt(10, 28) + pt(30, 12)},
        {"segment_tool", 1, std::vector<Layer>{made(stroke(8, 31, 32, 9, 1.3))} + pt(8, 31) + pt(32, 9)},
        {"ray_tool", 1, std::vector<Layer>{made(stroke(8, 31, 40, 2.4, 1.3))} + pt(8, 31) + pt(22, 18)},
        {"vector_tool", 1, std::vector<Layer>{made(arrow_to(8, 31, 34, 8))} + pt(8, 31)},
        {"perpendicular_line_tool", 1, {ink(through(4, 28, 36, 28)), made(through(18, 4, 18, 36)), ink(outline({{18, 28}, {24, 28}, {24, 22}, {18, 22}}, 0.7))}},
        {"parallel_line_tool", 1, {ink(through(4, 26, 30, 6)), made(through(10, 36, 36, 16))}},
        {"perpendicular_bisector_tool", 1, std::vector<Layer>{ink(stroke(6, 26, 34, 26)), made(through(20, 4, 20, 36))} + pt(6, 26) + pt(34, 26)},
        {"angle_bisector_tool", 1, std::vector<Layer>{ink(stroke(6, 32, 36, 32)), ink(stroke(6, 32, 30, 6)), made(stroke(6, 32, 38, 18))} + pt(6, 32)},
        // Circles, polygons and conics.
        {"circle_and_compass_tool", 2, std::vector<Layer>{made(ring(20, 20, 13)), ink(stroke(20, 20, 33, 20, 0.8))} + pt(20, 20)},
        {"arc_of_circle_tool", 2, std::vector<Layer>{made(clipped(ring(20, 24, 13), 0, 0, 40, 24))} + pt(7, 24) + pt(20, 11) + pt(33, 24)},
        {"circle_sector_tool", 2, {light(minus(circle(14, 28, 20), unite({box(-10, 28, 50, 50), [](double x, double y) { return y - 28 < -(x - 14) * 1.9 && x < 14; }}))), made(minus(ring(14, 28, 20), unite({box(-10, 29, 50, 50), box(-10, -10, 14, 50)}))), ink(stroke(14, 28, 34, 28)), ink(stroke(14, 28, 14, 8))}},
        {"triangle_tool", 2, std::vector<Layer>{light(polygon(tri)), made(outline(tri))} + pt(8, 31) + pt(32, 31) + pt(17, 9)},
        {"quadrilateral_tool", 2, std::vector<Layer>{light(polygon({{7, 30}, {31, 33}, {34, 10}, {13, 7}})), made(outline({{7, 30}, {31, 33}, {34, 10}, {13, 7}}))} + pt(7, 30) + pt(31, 33) + pt(34, 10) + pt(13, 7)},
        {"polygon_tool", 2, {light(polygon({{6, 26}, {15, 34}, {33, 30}, {34, 12}, {20, 16}, {12, 6}})), made(outline({{6, 26}, {15, 34}, {33, 30}, {34, 12}, {20, 16}, {12, 6}}))}},
        {"rp_triangle_tool", 2, {light(polygon(regular(3, 20, 22, 15))), made(outline(regular(3, 20, 22, 15)))}},
        {"rp_square_tool", 2, {light(polygon(regular(4, 20, 20, 15, 3.141592653589793 / 4))), made(outline(regular(4, 20, 20, 15, 3.141592653589793 / 4)))}},
        {"rp_pentagon_tool", 2, {light(polygon(regular(5, 20, 21, 15))), made(outline(regular(5, 20, 21, 15)))}},
        {"rp_hexagon_tool", 2, {light(polygon(regular(6, 20, 20, 15))), made(outline(regular(6, 20, 20, 15)))}},
        {"rp_octogon_tool", 2, {light(polygon(regular(8, 20, 20, 15, 3.141592653589793 / 8))), made(outline(regular(8, 20, 20, 15, 3.141592653589793 / 8)))}},
        {"conic_ellipse_tool", 2, std::vector<Layer>{made(ellipse)} + pt(13, 20) + pt(27, 20)},
        {"conic_parabola_tool", 2, std::vector<Layer>{made(curve([](double x, double y) { return y - 8 - (x - 20) * (x - 20) / 12; })), ink(through(4, 35, 36, 35))} + pt(20, 14)},
        {"conic_hyperbola_tool", 2, std::vector<Layer>{made(curve([](double x, double y) { return (x - 20) * (x - 20) / 36 - (y - 20) * (y - 20) / 49 - 1; }))} + pt(11, 20) + pt(29, 20)},
        {"conic_by_5_points_tool", 2, std::vector<Layer>{made(ellipse)} + pt(6, 20) + pt(34, 20) + pt(20, 12) + pt(12, 26.6) + pt(29, 26)},
        // Solids.
        {"prism_by_polygon_and_number_tool", 3, {made(unite({outline({{6, 14}, {22, 14}, {30, 8}}), outline({{6, 33}, {22, 33}, {30, 27}}), stroke(6, 14, 6, 33), stroke(22, 14, 22, 33), stroke(30, 8, 30, 27)}))}},
        {"pyramid_by_polygon_and_number_tool", 3, {made(unite({outline({{6, 32}, {24, 34}, {34, 27}}), stroke(6, 32, 19, 5), stroke(24, 34, 19, 5), stroke(34, 27, 19, 5)}))}},
        {"cylinder_by_circle_and_number_tool", 3, {made(unite({curve([](double x, double y) { return (x - 20) * (x - 20) / 169 + (y - 9) * (y - 9) / 16 - 1; }), clipped(curve([](double x, double y) { return (x - 20) * (x - 20) / 169 + (y - 31) * (y - 31) / 16 - 1; }), 0, 31, 40, 40), stroke(7, 9, 7, 31), stroke(33, 9, 33, 31)}))}},
        {"cone_by_circle_and_number_tool", 3, {made(unite({curve([](double x, double y) { return (x - 20) * (x - 20) / 169 + (y - 31) * (y - 31) / 16 - 1; }), stroke(7, 31, 20, 4), stroke(33, 31, 20, 4)}))}},
        {"sphere_by_point_and_number_tool", 3, std::vector<Layer>{made(ring(20, 20, 14)), ink(clipped(curve([](double x, double y) { return (x - 20) * (x - 20) / 196 + (y - 20) * (y - 20) / 20 - 1; }), 0, 20, 40, 40))} + pt(20, 20)},
        {"rp_tetrahedron_tool", 3, {made(unite({outline({{5, 31}, {35, 31}, {20, 5}}), stroke(5, 31, 23, 24), stroke(35, 31, 23, 24), stroke(20, 5, 23, 24)}))}},
        {"rp_cube_tool", 3, {made(cube(6, 6, 20, 8))}},
        {"rp_octahedron_tool", 3, {made(unite({outline({{20, 3}, {36, 20}, {20, 37}, {4, 20}}), outline({{4, 20}, {15, 24}, {36, 20}}), stroke(20, 3, 15, 24), stroke(20, 37, 15, 24)}))}},
        {"rp_dodecahedron_tool", 3, {made(unite({outline(regular(5, 20, 21, 16)), outline(regular(5, 20, 21, 8, 3.141592653589793 / 5))}))}},
        {"rp_icosahedron_tool", 3, {made(unite({outline(regular(6, 20, 20, 16)), outline(regular(3, 20, 20, 9, 3.141592653589793 / 6)), stroke(20, 4, 20, 11), stroke(6.1, 28, 12.2, 24.5), stroke(33.9, 28, 27.8, 24.5)}))}},
        {"free_net_oneclic_tool", 3, {light(unite({box(14, 3, 24, 37), box(4, 13, 34, 23)})), made(unite({outline({{14, 3}, {24, 3}, {24, 37}, {14, 37}}, 0.8), outline({{4, 13}, {34, 13}, {34, 23}, {4, 23}}, 0.8), stroke(14, 28, 24, 28, 0.8)}))}},
        // Texts and values.
        {"text_tool", 4, {ink(unite({box(8, 6, 32, 10), box(18, 6, 22, 34), box(14, 31, 26, 34)}))}},
        {"text_zone_tool", 4, {ink(outline({{4, 6}, {36, 6}, {36, 34}, {4, 34}}, 0.8)), made(unite({box(8, 11, 32, 13), box(8, 17, 30, 19), box(8, 23, 32, 25), box(8, 29, 22, 31)}))}},
        {"text_note_tool", 4, {colour(polygon({{6, 5}, {34, 5}, {34, 27}, {26, 35}, {6, 35}}), 250, 230, 120), ink(outline({{6, 5}, {34, 5}, {34, 27}, {26, 35}, {6, 35}}, 0.8)), ink(outline({{34, 27}, {26, 27}, {26, 35}}, 0.8)), ink(unite({box(10, 11, 30, 12.5), box(10, 17, 28, 18.5)}))}},
        {"qcm_tool", 4, {ink(outline({{5, 7}, {14, 7}, {14, 16}, {5, 16}}, 0.8)), made(unite({stroke(6.5, 11.5, 9.5, 14.5), stroke(9.5, 14.5, 15, 5)})), ink(outline({{5, 24}, {14, 24}, {14, 33}, {5, 33}}, 0.8)), ink(unite({box(18, 10.5, 35, 12.5), box(18, 27.5, 33, 29.5)}))}},
        {"free_number_tool", 4, {made(unite({digit(1, 6, 8, 10, 24), digit(2, 20, 8, 12, 24)}))}},
        {"free_fraction_tool", 4, {made(unite({digit(1, 14, 3, 10, 13), digit(2, 14, 24, 10, 13)})), ink(box(8, 19, 32, 21))}},
        {"slider_tool", 4, {ink(box(4, 19, 36, 21)), ink(outline({{4, 14}, {4, 26}}, 0.8)), ink(outline({{36, 14}, {36, 26}}, 0.8)), made(polygon({{20, 12}, {26, 12}, {26, 24}, {23, 28}, {20, 24}}))}},
        {"free_timer_tool", 4, {ink(ring(20, 22, 13)), ink(box(17, 4, 23, 7)), made(unite({stroke(20, 22, 20, 13), stroke(20, 22, 27, 25)}))}},
        {"expression_tool", 4, {ink(unite({stroke(10, 34, 12, 12), clipped(ring(17, 12, 5), 0, 0, 40, 12), stroke(7, 20, 17, 20)})), made(unite({stroke(21, 21, 33, 33), stroke(21, 33, 33, 21)}))}},
        // Grids, containers and tables.
        {"grid_tool", 5, {ink(unite({through(4, 5, 36, 5, 0.7), through(4, 15, 36, 15, 0.7), through(4, 25, 36, 25, 0.7), through(4, 35, 36, 35, 0.7), through(5, 4, 5, 36, 0.7), through(15, 4, 15, 36, 0.7), through(25, 4, 25, 36, 0.7), through(35, 4, 35, 36, 0.7)})), made(circle(15, 25, 2.5))}},
        {"axis_tool", 5, {ink(unite({arrow_to(3, 28, 37, 28), arrow_to(10, 37, 10, 3)})), made(unite({stroke(17, 26, 17, 30, 0.8), stroke(24, 26, 24, 30, 0.8), stroke(8, 21, 12, 21, 0.8), stroke(8, 14, 12, 14, 0.8)}))}},
        {"container_tool", 5, {ink(outline({{4, 8}, {36, 8}, {36, 34}, {4, 34}})), made(circle(12, 26, 3.5)), given(circle(21, 26, 3.5)), colour(circle(30, 26, 3.5), 240, 190, 40), made(circle(16, 17, 3.5))}},
        {"cellarray_tool", 5, {light(box(4, 6, 36, 13)), ink(unite({outline({{4, 6}, {36, 6}, {36, 34}, {4, 34}}, 0.8), box(4, 12.6, 36, 13.4), box(4, 19.6, 36, 20.4), box(4, 26.6, 36, 27.4), box(14.6, 6, 15.4, 34), box(25.6, 6, 26.4, 34)})), made(box(16, 21, 25, 26))}},
        {"dataview_tool", 5, {ink(unite({box(4, 34, 36, 35.5), box(4, 5, 5.5, 35)})), made(box(9, 20, 15, 34)), given(box(18, 10, 24, 34)), colour(box(27, 25, 33, 34), 240, 190, 40)}},
        // Transformations and traces.
        {"axial_symetry_tool", 6, {ink(dashes(20, 3, 20, 37, 6)), given(outline({{5, 30}, {15, 30}, {8, 12}})), made(outline({{35, 30}, {25, 30}, {32, 12}}))}},
        {"central_symetry_tool", 6, std::vector<Layer>{given(outline({{4, 16}, {16, 16}, {7, 6}})), made(outline({{36, 24}, {24, 24}, {33, 34}})), ink(dashes(7, 6, 33, 34, 5))} + pt(20, 20)},
        {"translation_tool", 6, {given(outline({{4, 34}, {14, 34}, {7, 24}})), made(outline({{24, 16}, {34, 16}, {27, 6}})), ink(arrow_to(12, 26, 28, 12))}},
        {"rotation_tool", 6, std::vector<Layer>{given(outline({{24, 30}, {34, 30}, {30, 21}})), made(outline({{10, 4}, {10, 14}, {19, 10}})), ink(clipped(ring(20, 20, 12), 20, 0, 40, 40)), ink(head(21, 8, -1, 0, 3.5))} + pt(20, 20)},
        {"dilation_tool", 6, std::vector<Layer>{given(outline({{12, 24}, {20, 24}, {15, 18}})), made(outline({{18, 36}, {36, 36}, {25, 22}})), ink(dashes(4, 8, 36, 36, 6))} + pt(4, 8)},
        {"trace_tool", 6, std::vector<Layer>{given(circle(6, 30, 1.5)), given(circle(10, 24, 1.7)), given(circle(15, 19, 1.9)), given(circle(21, 16, 2.1)), given(circle(27, 15, 2.3))} + newpt(33, 16)},
        {"locus_tool", 6, std::vector<Layer>{made(curve([](double x, double y) { return y - 20 - 9 * std::sin((x - 4) / 5.0); }))} + pt(20, 22.5)},
        {"graph_tool", 6, {ink(unite({arrow_to(3, 30, 37, 30), arrow_to(6, 37, 6, 3)})), made(curve([](double x, double y) { return y - 30 + (x - 6) * (x - 6) / 40; }))}},
        // Measures.
        {"length_tool", 7, std::vector<Layer>{ink(stroke(6, 30, 34, 30))} + pt(6, 30) + pt(34, 30) + std::vector<Layer>{made(unite({arrow_to(20, 18, 6, 18), arrow_to(20, 18, 34, 18), stroke(6, 14, 6, 22, 0.7), stroke(34, 14, 34, 22, 0.7)}))}},
        {"distance_tool", 7, std::vector<Layer>{ink(through(4, 32, 36, 32)), made(arrow_to(20, 12, 20, 31))} + pt(20, 10)},
        {"area_tool", 7, {made(polygon({{6, 30}, {32, 34}, {34, 10}, {14, 6}})), ink(outline({{6, 30}, {32, 34}, {34, 10}, {14, 6}}))}},
        {"volume_tool", 7, {made(polygon({{6, 14}, {14, 6}, {34, 6}, {34, 26}, {26, 34}, {6, 34}})), ink(cube(6, 6, 20, 8))}},
        {"angle_of_3_points_tool", 7, std::vector<Layer>{ink(stroke(6, 32, 36, 32)), ink(stroke(6, 32, 28, 8)), made(clipped(ring(6, 32, 14), 6, 0, 40, 32))} + pt(6, 32) + pt(34, 32) + pt(27, 9)},
        {"coordinates_equation_tool", 7, std::vector<Layer>{ink(unite({arrow_to(3, 32, 37, 32), arrow_to(6, 37, 6, 3)})), made(dashes(26, 12, 26, 32, 4)), made(dashes(26, 12, 6, 12, 4))} + pt(26, 12)},
        {"container_property_tool", 7, {ink(outline({{4, 12}, {26, 12}, {26, 34}, {4, 34}})), given(circle(12, 26, 3.5)), made(ring(27, 13, 7, 1.5)), made(stroke(32, 18, 37, 23, 2))}},
        {"inside_counter_tool", 7, {ink(outline({{4, 12}, {24, 12}, {24, 34}, {4, 34}})), given(circle(10, 27, 3)), given(circle(18, 20, 3)), made(digit(2, 28, 8, 8, 16))}},
        {"user_change_counter_tool", 7, {ink(grown(placed(arrow_shape(), 2, 4, 0.8), 1)), white(placed(arrow_shape(), 2, 4, 0.8)), made(digit(5, 27, 14, 8, 18))}},
        // Expressions and tests.
        {"expression_instantiation_tool", 8, {ink(unite({stroke(5, 30, 7, 10), clipped(ring(11, 10, 4), 0, 0, 40, 10), stroke(3, 17, 11, 17)})), made(arrow_to(14, 22, 27, 22)), given(circle(33, 22, 3.5))}},
        {"boolean_eq_tool", 8, {made(unite({box(8, 13, 32, 16), box(8, 24, 32, 27)}))}},
        {"boolean_neq_tool", 8, {made(unite({box(8, 13, 32, 16), box(8, 24, 32, 27)})), ink(stroke(14, 35, 26, 5, 1.5))}},
        {"boolean_lt_tool", 8, {made(unite({stroke(30, 8, 10, 20, 1.6), stroke(10, 20, 30, 32, 1.6)}))}},
        {"boolean_and_tool", 8, {made(unite({stroke(8, 32, 20, 8, 1.6), stroke(20, 8, 32, 32, 1.6)}))}},
        {"boolean_or_tool", 8, {made(unite({stroke(8, 8, 20, 32, 1.6), stroke(20, 32, 32, 8, 1.6)}))}},
        {"boolean_not_tool", 8, {made(unite({stroke(6, 16, 32, 16, 1.6), stroke(32, 16, 32, 27, 1.6)}))}},
        // Instruments.
        {"virtual_calculator_tool", 9, {ink(polygon({{8, 3}, {32, 3}, {32, 37}, {8, 37}})), colour(box(11, 6, 29, 13), 200, 230, 200), white(unite({box(11, 17, 15, 21), box(18, 17, 22, 21), box(25, 17, 29, 21), box(11, 24, 15, 28), box(18, 24, 22, 28), box(11, 31, 15, 35), box(18, 31, 22, 35)})), made(box(25, 24, 29, 35))}},
        {"virtual_compass_tool", 9, {ink(circle(20, 7, 3)), ink(unite({stroke(20, 8, 9, 35, 1.4), stroke(20, 8, 31, 35, 1.4)})), made(polygon({{29, 31}, {33, 31}, {31, 37}}))}},
        {"virtual_ruler_tool", 9, {colour(polygon({{3, 24}, {27, 3}, {37, 15}, {13, 36}}), 240, 215, 120), ink(outline({{3, 24}, {27, 3}, {37, 15}, {13, 36}}, 0.7)), ink(unite({stroke(8, 20, 11, 23.5, 0.6), stroke(13, 16, 15, 18.5, 0.6), stroke(17, 12, 20, 15.5, 0.6), stroke(22, 8, 24, 10.5, 0.6)}))}},
        {"virtual_triangle_draft_tool", 9, {colour(minus(polygon({{4, 36}, {4, 4}, {36, 36}}), polygon({{10, 30}, {10, 18}, {22, 30}})), 150, 200, 240), ink(outline({{4, 36}, {4, 4}, {36, 36}}, 0.7))}},
        {"virtual_protractor_tool", 9, {colour(minus(circle(20, 30, 17), unite({box(0, 30, 40, 40), circle(20, 30, 5)})), 150, 200, 240), ink(box(2, 30, 38, 31.5)), ink(unite({stroke(20, 13, 20, 17, 0.6), stroke(8, 18, 11, 21, 0.6), stroke(32, 18, 29, 21, 0.6)}))}},
        // Sequences and macros.
        {"sequence_recording_action", 10, {ink(ring(20, 20, 14, 1.2)), made(circle(20, 20, 8))}},
        {"sequence_recording_action_on", 10, {made(circle(20, 20, 14)), white(circle(20, 20, 7)), made(circle(20, 20, 5))}},
        {"sequence_recording_action_off", 10, {ink(ring(20, 20, 14, 1.2)), colour(circle(20, 20, 8), 120, 120, 130)}},
        {"macro_inputs_tool", 10, {ink(outline({{16, 8}, {36, 8}, {36, 32}, {16, 32}})), given(arrow_to(3, 20, 24, 20))}},
        {"macro_outputs_tool", 10, {ink(outline({{4, 8}, {24, 8}, {24, 32}, {4, 32}})), made(arrow_to(16, 20, 37, 20))}},
        {"macro_creation_tool", 10, {ink(outline({{4, 8}, {36, 8}, {36, 32}, {4, 32}})), given(circle(11, 20, 3)), made(unite({box(18, 18.5, 30, 21.5), box(22.5, 14, 25.5, 26)}))}},
        // The button actions of the edit-buttons palette.
        {"next_page_action", 11, page(4, 5, 24, 35) + std::vector<Layer>{made(arrow_to(18, 20, 37, 20))}},
        {"previous_page_action", 11, page(16, 5, 36, 35) + std::vector<Layer>{made(arrow_to(22, 20, 3, 20))}},
        {"goto_page_action", 11, page(10, 5, 30, 35) + std::vector<Layer>{made(digit(3, 15, 12, 10, 16))}},
        {"open_url_action", 11, {given(circle(20, 20, 15)), white(unite({ring(20, 20, 15, 0.7), curve([](double x, double y) { return (x - 20) * (x - 20) / 49 + (y - 20) * (y - 20) / 225 - 1; }, 0.7), box(5, 19.5, 35, 20.5), box(19.5, 5, 20.5, 35)}))}},
        {"open_document_action", 11, {colour(polygon({{3, 10}, {14, 10}, {17, 13}, {35, 13}, {35, 33}, {3, 33}}), 220, 170, 60), colour(polygon({{7, 18}, {38, 18}, {34, 33}, {3, 33}}), 245, 205, 100)}},
        {"print_page_action", 11, {ink(box(4, 15, 36, 30)), white(box(10, 5, 30, 15)), ink(outline({{10, 5}, {30, 5}, {30, 15}, {10, 15}}, 0.7)), white(box(10, 24, 30, 36)), ink(outline({{10, 24}, {30, 24}, {30, 36}, {10, 36}}, 0.7)), made(circle(32, 19, 1.5))}},
        {"hideshow_action", 11, {ink(eye(20, 20, 9)), made(circle(20, 20, 3))}},
        {"animation_action", 11, {ink(outline({{4, 8}, {36, 8}, {36, 32}, {4, 32}})), made(polygon({{15, 13}, {28, 20}, {15, 27}}))}},
        {"timers_action", 11, {ink(ring(20, 22, 13)), ink(box(17, 3, 23, 7)), ink(stroke(30, 9, 33, 6, 1.5)), made(polygon({{20, 22}, {20, 9}, {31, 15.5}}))}},
        {"generic_push_action", 11, {ink(polygon({{4, 11}, {36, 11}, {36, 31}, {4, 31}})), light(box(5.5, 12.5, 34.5, 29.5)), ink(box(12, 20, 28, 22))}},
        {"generic_toggle_action", 11, {ink(unite({circle(13, 20, 8), circle(27, 20, 8), box(13, 12, 27, 28)})), made(unite({circle(13, 20, 6.5), circle(27, 20, 6.5), box(13, 13.5, 27, 26.5)})), white(circle(27, 20, 5.5))}},
    };
    return out;
}

// The tile under a tool's figure, tinted by the tool's family.
std::vector<Layer> tile(int tint)
{
    // One colour a family, in the order of the groups in tool_icons. A thirteenth family needs a
    // new row and a larger bound here, as tint is used as an index without a check.
    static const int tints[12][3] = {{120, 130, 150}, {60, 110, 200}, {60, 160, 90}, {220, 140, 50}, {140, 90, 190},
        {40, 150, 160}, {200, 70, 70}, {150, 110, 70}, {130, 140, 50}, {90, 100, 120}, {190, 60, 150}, {210, 170, 40}};
    const int* t = tints[tint];
    const Shape outer = unite({box(3, 1, 37, 39), box(1, 3, 39, 37), circle(3, 3, 2), circle(37, 3, 2), circle(3, 37, 2), circle(37, 37, 2)});
    const Shape inner = unite({box(3, 2.2, 37, 37.8), box(2.2, 3, 37.8, 37)});
    // The outer tile shows as a border of the pure colour. The inner one keeps an eighth of the
    // colour's distance from white: 120 becomes 255 - 135 / 8 = 239 in whole numbers.
    return {colour(outer, t[0], t[1], t[2]), colour(inner, 255 - (255 - t[0]) / 8, 255 - (255 - t[1]) / 8, 255 - (255 - t[2]) / 8)};
}

void add_tool_icons(std::vector<TextFile>& files)
{
    for (const ToolIcon& icon : tool_icons()) {
        // The tile comes first and the figure after it, since paint puts later layers on top.
        std::vector<Layer> layers = tile(icon.tint);
        layers.insert(layers.end(), icon.marks.begin(), icon.marks.end());
        const int size = static_cast<int>(kIcon);
        files.push_back({std::string("skins/standard/actions/") + icon.name + ".png", encode_png(paint(icon.name, size, size, layers))});
    }
}

// The layer tabs' state pictures (drawn upright: the tabs turn them), the
// page appearance entry's picture and the pages browser's skin arrows.
void add_panel_pictures(std::vector<Image>& bitmaps, std::vector<TextFile>& files)
{
    // Eyes with the scale 12 about the exact centre of 45 x 45, about 30 wide. The open one has a
    // white rim; the closed one is grey under a red stroke.
    bitmaps.push_back(paint("eye_open", 45, 45, {white(grown(eye(22.5, 22.5, 12), 1.5)), ink(eye(22.5, 22.5, 12))}));
    bitmaps.push_back(paint("eye_closed", 45, 45,
        {colour(eye(22.5, 22.5, 12), 170, 170, 180), made(stroke(6, 38, 39, 7, 2.2))}));
    const Shape body = box(4, 15, 28, 30);
    // The upper half of a ring between the radii 6.5 and 10, centred on the body's top edge.
    const Shape shut = minus(minus(circle(16, 15, 10), circle(16, 15, 6.5)), box(0, 15, 32, 32));
    // Two short legs, exactly as wide as the ring's ends at x = 6 to 9.5 and 22.5 to 26, carry the
    // shackle one unit down into the body.
    const Shape shackle = unite({shut, box(6, 14, 9.5, 16), box(22.5, 14, 26, 16)});
    bitmaps.push_back(paint("lock_on", 32, 32, {ink(body), ink(shackle)}));
    // The open lock has its shackle without the foot of the right leg, and 5 higher. The cut is
    // made before the move, so its box is given in the closed lock's coordinates.
    bitmaps.push_back(paint("lock_off", 32, 32,
        {light(body), ink(outline({{4, 15}, {28, 15}, {28, 30}, {4, 30}}, 0.8)),
            ink(placed(minus(shackle, box(22, 12, 27, 17)), 0, -5, 1))}));
    {
        std::vector<Layer> layers = {colour(box(0.5, 0.5, 15.5, 15.5), 90, 90, 100), colour(box(1.5, 1.5, 14.5, 14.5), 120, 170, 230)};
        for (Layer& l : page_layers(4, 3, 12, 13))
            layers.push_back(std::move(l));
        bitmaps.push_back(paint("page_appearance", 16, 16, layers));
    }
    // The two arrows mirror each other about the middle of the 16 pixels: 3 to 14 becomes 13 to 2.
    // These go straight to the skin's folder and not into the list of bitmaps.
    const std::pair<const char*, Shape> arrows[2] = {
        {"page_next", arrow_to(3, 8, 14, 8)}, {"page_previous", arrow_to(13, 8, 2, 8)}};
    for (const auto& arrow : arrows)
        files.push_back({std::string("skins/standard/pages-browser/") + arrow.first + ".png",
            encode_png(paint(arrow.first, 16, 16, {white(grown(arrow.second, 1)), ink(arrow.second)}))});
}

// ---- Action editor pictures ------------------------------------------------------------
//
// Drawn on the tool icons' 40-unit grid and shrunk to 16 pixels, the size
// of a list's icon.

const double kSmall = 16.0 / 40.0;

std::vector<Layer> shrunk(const std::vector<Layer>& layers)
{
    std::vector<Layer> out;
    // Only the shape changes; colour and opacity are passed on. The figure is scaled before it is
    // sampled, so the small picture gets its own smooth edges instead of being reduced from a
    // larger one.
    for (const Layer& layer : layers)
        out.push_back({placed(layer.shape, 0, 0, kSmall), layer.r, layer.g, layer.b, layer.a});
    return out;
}

Image small_icon(const std::string& name, const std::vector<Layer>& layers)
{
    // Expects the layers in the 40-unit grid, not in pixels. The name is used as the picture's
    // name unchanged.
    return paint(name, 16, 16, shrunk(layers));
}

Shape cross_mark(double cx, double cy, double r)
{
    // r is the reach of the arms from the centre to their end points. The half-width of 2.6 comes
    // to about two full pixels of thickness after shrinking.
    return unite({stroke(cx - r, cy - r, cx + r, cy + r, 2.6), stroke(cx - r, cy + r, cx + r, cy - r, 2.6)});
}

std::vector<Layer> sheet()
{
    // The white area lies 2.5 units inside the sheet, which is one pixel in the finished icon.
    return {colour(polygon({{7, 2}, {27, 2}, {34, 9}, {34, 38}, {7, 38}}), 90, 100, 120),
        white(polygon({{9.5, 4.5}, {26, 4.5}, {31.5, 10}, {31.5, 35.5}, {9.5, 35.5}}))};
}

std::vector<Layer> speaker()
{
    // Ends at x = 22 so that the right side stays free for the sound waves or the cross.
    return {ink(polygon({{4, 14}, {12, 14}, {22, 5}, {22, 35}, {12, 26}, {4, 26}}))};
}

std::vector<Layer> clock_face()
{
    // The clock sits left of the middle, about (18, 22). The commands put their start or pause
    // sign into the lower right corner, over its edge.
    return {ink(ring(18, 22, 13, 2.4)), ink(box(14, 3, 22, 7)), ink(unite({stroke(18, 22, 18, 13, 2.2), stroke(18, 22, 25, 25, 2.2)}))};
}

std::vector<Layer> box_of_tokens()
{
    // An empty frame; the commands add tokens or a cross in it.
    return {ink(outline({{4, 10}, {36, 10}, {36, 36}, {4, 36}}, 2.2))};
}

Shape pencil()
{
    // The point is at (5, 35), and the wooden end is a polygon that overlaps the shaft.
    // edit_lock_objects_cmd covers the lower right part with a padlock.
    return unite({capsule(14, 26, 32, 8, 4), polygon({{5, 35}, {8, 25}, {15, 32}})});
}

std::vector<Image> command_icons()
{
    // Two discs of radius 24 overlap in a lens from y = 8 to y = 32 that spans the full width of
    // the grid. It is taller than the eye above in proportion, to stay readable at 16 pixels.
    const Shape lens = [](double x, double y) { return std::hypot(x - 20, y - 8) <= 24 && std::hypot(x - 20, y - 32) <= 24; };
    const std::vector<Layer> an_eye = {ink(lens), white(circle(20, 20, 7)), given(circle(20, 20, 4))};
    // A ring with a gap at its upper right: the two windows keep what lies below y = 12 and what
    // lies left of x = 20. The head stands on the ring's top at (20, 9) and points right, into the
    // gap, so the arrow turns clockwise.
    const Shape arrow_round = unite({clipped(ring(20, 21, 12, 2.6), 0, 12, 40, 40), clipped(ring(20, 21, 12, 2.6), 0, 0, 20, 40),
        head(20, 9, 1, 0, 7)});
    // The names are ids in icons.xml and the order is the order there. Commands that undo each
    // other share a base figure, for example an_eye or clock_face. Where a stroke crosses the eye,
    // a wider white one lies below it to set it off.
    return {
        small_icon("select_tool_cmd", {ink(grown(placed(arrow_shape(), 6, 2, 1.1), 1.5)), white(placed(arrow_shape(), 6, 2, 1.1))}),
        small_icon("goto_page_cmd", sheet() + std::vector<Layer>{made(digit(3, 15, 11, 11, 18))}),
        small_icon("open_url_cmd", {given(circle(20, 20, 17)), white(unite({ring(20, 20, 17, 1.4), curve([](double x, double y) { return (x - 20) * (x - 20) / 49 + (y - 20) * (y - 20) / 289 - 1; }, 1.4), box(3, 18.6, 37, 21.4), box(18.6, 3, 21.4, 37)}))}),
        small_icon("open_document_cmd", {colour(polygon({{2, 8}, {15, 8}, {18, 12}, {37, 12}, {37, 34}, {2, 34}}), 220, 170, 60), colour(polygon({{7, 18}, {39, 18}, {35, 34}, {2, 34}}), 245, 205, 100)}),
        small_icon("close_document_cmd", sheet() + std::vector<Layer>{made(cross_mark(20, 22, 8))}),
        small_icon("reset_document_cmd", sheet() + std::vector<Layer>{given(placed(arrow_round, 6, 7, 0.7))}),
        small_icon("play_sound_cmd", speaker() + std::vector<Layer>{given(unite({clipped(ring(22, 20, 8, 2), 26, 0, 40, 40), clipped(ring(22, 20, 15, 2), 28, 0, 40, 40)}))}),
        small_icon("stop_sound_cmd", speaker() + std::vector<Layer>{made(cross_mark(31, 20, 6))}),
        small_icon("play_beep_cmd", {colour(unite({polygon({{8, 30}, {12, 14}, {20, 6}, {28, 14}, {32, 30}}), box(5, 29, 35, 33)}), 230, 180, 40), ink(circle(20, 36, 3.5))}),
        small_icon("print_page_cmd", {ink(box(3, 15, 37, 31)), white(box(10, 4, 30, 15)), ink(outline({{10, 4}, {30, 4}, {30, 15}, {10, 15}}, 1.4)), white(box(10, 25, 30, 37)), ink(outline({{10, 25}, {30, 25}, {30, 37}, {10, 37}}, 1.4))}),
        small_icon("hide_objects_cmd", an_eye + std::vector<Layer>{white(stroke(5, 35, 35, 5, 4.4)), made(stroke(5, 35, 35, 5, 2.6))}),
        small_icon("show_objects_cmd", an_eye),
        small_icon("toggle_objects_visibility_cmd", an_eye + std::vector<Layer>{colour(clipped(lens, 20, 0, 40, 40), 150, 150, 160)}),
        small_icon("pulse_objects_cmd", {made(circle(20, 20, 5)), made(ring(20, 20, 11, 2)), colour(ring(20, 20, 17, 2), 240, 150, 140)}),
        small_icon("unpulse_objects_cmd", {ink(circle(20, 20, 5)), ink(ring(20, 20, 11, 2)), made(stroke(5, 35, 35, 5, 2.6))}),
        small_icon("move_lock_objects_cmd", {ink(placed(padlock(0, 0), 5, 2, 2.4))}),
        small_icon("move_unlock_objects_cmd", {ink(unite({box(5, 18, 29, 38), minus(ring(27, 14, 9, 2.5), box(10, 14, 40, 40))}))}),
        small_icon("edit_lock_objects_cmd", {given(pencil()), ink(placed(padlock(0, 0), 20, 14, 1.4))}),
        small_icon("edit_unlock_objects_cmd", {given(pencil())}),
        small_icon("locate_objects_cmd", {ink(ring(20, 20, 12, 2.2)), ink(unite({box(18.8, 2, 21.2, 12), box(18.8, 28, 21.2, 38), box(2, 18.8, 12, 21.2), box(28, 18.8, 38, 21.2)})), made(circle(20, 20, 3.5))}),
        small_icon("valuate_objects_cmd", {made(unite({box(6, 12, 34, 17), box(6, 23, 34, 28)}))}),
        small_icon("increment_objects_cmd", {given(unite({box(5, 17, 35, 23), box(17, 5, 23, 35)}))}),
        small_icon("decrement_objects_cmd", {made(box(5, 17, 35, 23))}),
        small_icon("reset_objects_cmd", {given(arrow_round)}),
        small_icon("animate_objects_cmd", {given(polygon({{9, 5}, {34, 20}, {9, 35}}))}),
        small_icon("deanimate_objects_cmd", {made(unite({box(9, 6, 17, 34), box(23, 6, 31, 34)}))}),
        small_icon("set_container_state_cmd", box_of_tokens() + std::vector<Layer>{made(circle(12, 28, 4)), given(circle(22, 28, 4)), colour(circle(30, 20, 4), 240, 190, 40)}),
        small_icon("delete_container_tokens_cmd", box_of_tokens() + std::vector<Layer>{made(cross_mark(20, 23, 7))}),
        small_icon("unfreeze_timers_cmd", clock_face() + std::vector<Layer>{given(polygon({{26, 24}, {39, 31}, {26, 38}}))}),
        small_icon("freeze_timers_cmd", clock_face() + std::vector<Layer>{made(unite({box(27, 25, 31, 38), box(34, 25, 38, 38)}))}),
        small_icon("trigger_object_action_cmd", {colour(polygon({{23, 2}, {8, 23}, {19, 23}, {15, 38}, {32, 15}, {21, 15}}), 240, 190, 40), ink(outline({{23, 2}, {8, 23}, {19, 23}, {15, 38}, {32, 15}, {21, 15}}, 1.2))}),
        small_icon("enable_turnpage_cmd", sheet() + std::vector<Layer>{colour(arrow_to(11, 22, 31, 22), 40, 150, 60)}),
        small_icon("disable_turnpage_cmd", sheet() + std::vector<Layer>{made(unite({ring(20, 22, 9, 2.2), stroke(14, 28, 26, 16, 2.2)}))}),
    };
}

// The buttons and lists of the action table, compiled into the program.
void add_action_bitmaps(std::vector<Image>& out)
{
    out.push_back(small_icon("add", {colour(unite({box(17, 6, 23, 34), box(6, 17, 34, 23)}), 40, 150, 60)}));
    out.push_back(small_icon("remove", {made(box(6, 17, 34, 23))}));
    // Each half is a ring with a bar that reaches to the middle, x = 20. United they form one
    // closed chain.
    const Shape left = unite({ring(13, 20, 7, 2.4), box(13, 17.6, 20, 22.4)});
    const Shape right = unite({ring(27, 20, 7, 2.4), box(20, 17.6, 27, 22.4)});
    out.push_back(small_icon("link_on", {given(unite({left, right}))}));
    // Both halves move 3 units outwards, and the box then cuts away everything from 15 to 25. The
    // cut ends the bars and leaves a gap of 10 units, 4 pixels, between the rings.
    out.push_back(small_icon("link_off", {colour(minus(unite({placed(left, -3, 0, 1), placed(right, 3, 0, 1)}), box(15, 0, 25, 40)), 150, 150, 160)}));
    out.push_back(small_icon("folder", {colour(polygon({{2, 8}, {15, 8}, {18, 12}, {37, 12}, {37, 34}, {2, 34}}), 220, 170, 60), colour(polygon({{7, 18}, {39, 18}, {35, 34}, {2, 34}}), 245, 205, 100)}));
    // The border of 2.5 units is one pixel when shrunk. The same function draws both orientations,
    // 36 x 24 and 24 x 36, with two grey lines placed relative to the sheet's corners.
    const auto paper = [](double x0, double y0, double x1, double y1) {
        return std::vector<Layer>{ink(box(x0, y0, x1, y1)), white(box(x0 + 2.5, y0 + 2.5, x1 - 2.5, y1 - 2.5)),
            colour(unite({box(x0 + 6, y0 + 8, x1 - 6, y0 + 10), box(x0 + 6, y0 + 14, x1 - 8, y0 + 16)}), 150, 160, 180)};
    };
    out.push_back(small_icon("orientation_landscape", paper(2, 8, 38, 32)));
    out.push_back(small_icon("orientation_portrait", paper(8, 2, 32, 38)));
    out.push_back(small_icon("ok", {colour(unite({stroke(7, 21, 16, 30, 4.4), stroke(16, 30, 33, 9, 4.4)}), 40, 150, 60)}));
    out.push_back(small_icon("cancel", {made(cross_mark(20, 20, 11))}));
    out.push_back(small_icon("choose_objects",
        {given(circle(11, 12, 5)), given(box(22, 6, 34, 18)), ink(placed(arrow_shape(), 14, 14, 0.6))}));
}

// The action dialog's reveal switch for the express tool bar: an open eye
// while hidden objects show, the same eye struck through otherwise.
void add_reveal_icons(std::vector<TextFile>& files)
{
    const int size = 20;
    // Halves the 40-unit grid to the 20 pixels of these pictures, as shrunk does for 16.
    const auto half = [](const std::vector<Layer>& layers) {
        std::vector<Layer> out;
        for (const Layer& layer : layers)
            out.push_back({placed(layer.shape, 0, 0, 0.5), layer.r, layer.g, layer.b, layer.a});
        return out;
    };
    // The white disc of radius 6 covers nearly all of the pupil that eye has drawn with 6.3, and
    // the blue disc goes on top of it.
    const std::vector<Layer> open = {ink(eye(20, 20, 14)), white(circle(20, 20, 6)), given(circle(20, 20, 4))};
    // Starting from a copy keeps the two pictures equal apart from the stroke, so the eye does not
    // jump when the switch changes. The white band below the red one separates it from the eye.
    std::vector<Layer> struck = open;
    struck.push_back(white(stroke(6, 34, 34, 6, 5)));
    struck.push_back(made(stroke(6, 34, 34, 6, 2.6)));
    files.push_back({"skins/standard/express-toolbar/reveal_on.png", encode_png(paint("reveal_on", size, size, half(open)))});
    files.push_back({"skins/standard/express-toolbar/reveal_off.png", encode_png(paint("reveal_off", size, size, half(struck)))});
}

// Builds all the files in memory and returns them, and main either writes or compares this one
// list. A picture added here is thus covered by both modes.
std::vector<TextFile> all_files()
{
    std::vector<TextFile> files;
    std::vector<Image> bitmaps;
    add_window_bitmaps(bitmaps);
    bitmaps.push_back(tooltip_blur());
    bitmaps.push_back(model_preview());
    // The skin's arrows are made together with the panel's bitmaps but kept aside, so that they
    // follow the tool icons in the list.
    std::vector<TextFile> skinned;
    add_panel_pictures(bitmaps, skinned);
    add_action_bitmaps(bitmaps);
    style_bitmaps::add_picker_bitmaps(bitmaps);
    style_bitmaps::add_panel_bitmaps(bitmaps);
    // Encoding waits until all the contributors have added their pictures. Two pictures of the
    // same name would give the same path, and the later one would overwrite the earlier.
    for (const Image& image : bitmaps)
        files.push_back({"bitmaps/" + image.name + ".png", encode_png(image)});
    files.push_back({"icons.xml", icons_xml()});
    for (TextFile& scene : scenes())
        files.push_back(std::move(scene));
    files.push_back({"opengl/lights.xml", lights_xml()});
    add_tool_icons(files);
    for (TextFile& file : skinned)
        files.push_back(std::move(file));
    add_reveal_icons(files);
    return files;
}

}  // namespace

int main(int argc, char** argv)
{
    // The option counts when it is the first of exactly two arguments. Any other number of
    // arguments than one or two, or another first word, leads to the usage text and the answer 2.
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
            // All files are compared even after a difference, so one run lists every path that
            // needs drawing again. The comparison covers the whole contents, byte for byte.
            if (read_all(path) != file.text) {
                std::fprintf(stderr, "%s differs from what the generator draws\n", path.c_str());
                ++differing;
            }
            // Keeps the check from writing: the code below is reached in drawing mode only.
            continue;
        }
        // Binary mode keeps line ends and picture bytes as they are on every platform. Opening
        // does not create folders, so the subfolders must exist already.
        std::ofstream out(path, std::ios::binary);
        out << file.text;
        // A file that could not be opened also leaves the stream in the failed state, so one test
        // reports both cases. The run ends here, and files written before stay in place.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
    }
    // In drawing mode differing is still 0, so a complete run answers 0. A check answers 1 as soon
    // as one file differs.
    return differing ? 1 : 0;
}
