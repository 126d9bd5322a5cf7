// Ribbon geometry of strokes (widths, sides, caps and joins), the layers a
// style gives a stroke or an arrow, arrow heads, dash layouts, the wavy coil
// and rectangle halos; no OpenGL context is needed.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "render/gl_stroke.h"
#include "render/gl_style.h"
#include "render/gl_textures.h"

namespace {

// Slack for coordinates that should lie on a straight edge; distances to a path are allowed the
// wider 1e-7.
const double kEps = 1e-9;

// Gives an opaque style, so alphas measured later come from the flags or from what a test changes
// afterwards, such as fillcolor[3].
DrawStyle pen_style(double pensize, uint32_t flags = 0)
{
    DrawStyle s;
    drawstyle_init(&s);
    s.pensize = pensize;
    s.flags = flags;
    for (int i = 0; i < 4; ++i) {
        s.pencolor[i] = 1.0;
        s.fillcolor[i] = 1.0;
    }
    return s;
}

// Distance from (x, y) to the segment a–b.
double segment_distance(double x, double y, const double* a, const double* b)
{
    double dx = b[0] - a[0], dy = b[1] - a[1];
    double len2 = dx * dx + dy * dy;
    // The position of the foot of the perpendicular, 0 at a and 1 at b. A segment of no length
    // takes u = 0 instead of dividing by zero, which leaves the distance to a.
    double u = len2 > 0 ? ((x - a[0]) * dx + (y - a[1]) * dy) / len2 : 0;
    // Beyond the ends the nearest point is the end itself, so points at distance h there form the
    // half circle of a round cap.
    u = std::fmax(0.0, std::fmin(1.0, u));
    return std::hypot(x - a[0] - u * dx, y - a[1] - u * dy);
}

// The path is flat x, y pairs, and neighbouring segments share a point. With fewer than two points
// there is no segment and the answer is infinity.
double path_distance(const std::vector<double>& path, double x, double y)
{
    double best = std::numeric_limits<double>::infinity();
    // Adding to i rather than subtracting from the unsigned size keeps the test right for short
    // paths, where size() - 3 would wrap around.
    for (size_t i = 0; i + 3 < path.size(); i += 2)
        best = std::fmin(best, segment_distance(x, y, &path[i], &path[i + 2]));
    return best;
}

// Ties the mesh's release to scope, so an ASSERT that returns early from a test still frees it.
// Building again reuses the same mesh.
struct Mesh {
    GlStrokeMesh m;
    Mesh() { gl_mesh_init(&m); }
    ~Mesh() { gl_mesh_free(&m); }
    // The count passed on is of doubles, not points: a two-point path passes 4.
    int build(const std::vector<double>& path, double h, double s0 = 0)
    {
        return gl_ribbon_build(static_cast<int32_t>(path.size()), path.data(), h, s0, &m);
    }
    // Looks only at the first m.count vertices, the ones the last build produced, and allows for
    // rounding in computed rim points.
    bool has_vertex(double x, double y) const
    {
        for (int32_t i = 0; i < m.count; ++i)
            if (std::hypot(m.vertices[i].x - x, m.vertices[i].y - y) < 1e-7)
                return true;
        return false;
    }
};

TEST(GlRibbon, StaysWithinHalfWidthAndKeepsCentreOnThePath)
{
    // A single segment in two directions, a right angle, a slight bend followed by sharp ones, a
    // closed rectangle and a turn back almost onto itself: between them they exercise caps, plain
    // joins and round joins.
    const std::vector<std::vector<double>> paths = {
        {0, 0, 10, 0},
        {3, 4, -7, 12},
        {0, 0, 30, 0, 30, 20},
        {0, 0, 30, 0, 35, 1, 60, -20, 0, -25},
        {0, 0, 40, 0, 40, 30, 0, 30, 0, 0},
        {0, 0, 40, 0, 2, 0.5},
    };
    for (double h : {0.7, 2.1, 5.0}) {
        for (const auto& path : paths) {
            Mesh mesh;
            ASSERT_EQ(mesh.build(path, h), 1);
            ASSERT_GT(mesh.m.count, 0);
            ASSERT_EQ(mesh.m.count % 3, 0);
            double widest = 0;
            for (int32_t i = 0; i < mesh.m.count; ++i) {
                const GlStrokeVertex& v = mesh.m.vertices[i];
                double d = path_distance(path, v.x, v.y);
                EXPECT_LE(d, h + 1e-7) << "h " << h << " vertex " << i;
                // t runs from 0 to 1 across the ribbon, so 0.5 is its middle and must lie on the
                // path itself.
                if (v.t == 0.5) {
                    EXPECT_LT(d, 1e-7);
                }
                widest = std::fmax(widest, d);
            }
            // The upper bound alone would pass for a ribbon that is too thin; the widest vertex
            // must also reach h.
            EXPECT_NEAR(widest, h, 1e-7);
        }
    }
}

TEST(GlRibbon, TwoPointPathHasRoundCapsAndEdgesOnTheirSides)
{
    const double h = 2;
    Mesh mesh;
    ASSERT_EQ(mesh.build({0, 0, 10, 0}, h, 3), 1);
    EXPECT_EQ(mesh.m.count, 10 * 3);  // two caps of four, one quad across
    EXPECT_TRUE(mesh.has_vertex(-h, 0));
    EXPECT_TRUE(mesh.has_vertex(10 + h, 0));
    // Four triangles span the half circle in steps of 45°, so with h = 2 the rim has a vertex at
    // about (-1.414, -1.414).
    EXPECT_TRUE(mesh.has_vertex(-h / std::sqrt(2.0), -h / std::sqrt(2.0)));
    for (int32_t i = 0; i < mesh.m.count; ++i) {
        const GlStrokeVertex& v = mesh.m.vertices[i];
        // Between the caps the t = 1 edge lies on the side (d.y, −d.x) =
        // (0, −1) and t = 0 opposite; the rims of the caps carry one value.
        bool body = i >= 12 && i < 18;
        // The first cap takes vertices 0 to 11 (four triangles), the quad the next six, and the
        // second cap starts at 18. A change in the order of building moves this range.
        if (body && v.t == 1.0) {
            EXPECT_LE(v.y, kEps);
        }
        if (body && v.t == 0.0) {
            EXPECT_GE(v.y, -kEps);
        }
        // The centre of the first cap carries the starting s that was passed in.
        if (v.x == 0 && v.y == 0) {
            EXPECT_DOUBLE_EQ(v.s, 3);
        }
        // s falls along the path: a length of 10 over a width of 4 is 2.5 repeats, so it goes from
        // 3 to 0.5.
        if (v.x == 10 && v.y == 0) {
            EXPECT_DOUBLE_EQ(v.s, 3 - 10 * 0.5 / h);  // one texture repeat per line width
        }
    }
}

TEST(GlRibbon, LongerOpenPathHasNoCaps)
{
    Mesh mesh;
    ASSERT_EQ(mesh.build({0, 0, 10, 0, 20, 0}, 1), 1);
    // Two quads of two triangles and nothing else: the middle point lies on a straight line and
    // needs no join.
    EXPECT_EQ(mesh.m.count, 4 * 3);
    for (int32_t i = 0; i < mesh.m.count; ++i) {
        // With h = 1 a cap would reach x = -1 or 21, so staying within 0 to 20 shows there is
        // none.
        EXPECT_GE(mesh.m.vertices[i].x, -kEps);
        EXPECT_LE(mesh.m.vertices[i].x, 20 + kEps);
    }
}

TEST(GlRibbon, ClosedRectangleHasFourRoundCornersOnce)
{
    const double h = 1.5;
    Mesh mesh;
    // The last point repeats the first, which makes the path closed: the start becomes a corner
    // like the others and gets no caps.
    ASSERT_EQ(mesh.build({0, 0, 40, 0, 40, 30, 0, 30, 0, 0}, h), 1);
    // Per corner: a fan of four triangles closing the side and an arc of four.
    EXPECT_EQ(mesh.m.count, 4 * 8 * 3);
    // The middle of a corner's arc lies at 45°, about 1.06 out along both axes for h = 1.5.
    const double q = h / std::sqrt(2.0);
    EXPECT_TRUE(mesh.has_vertex(-q, -q));
    EXPECT_TRUE(mesh.has_vertex(40 + q, -q));
    EXPECT_TRUE(mesh.has_vertex(40 + q, 30 + q));
    EXPECT_TRUE(mesh.has_vertex(-q, 30 + q));
}

TEST(GlRibbon, UTurnGetsARoundJoinBeyondTheTurn)
{
    Mesh mesh;
    ASSERT_EQ(mesh.build({0, 0, 10, 0, 2, 0}, 1), 1);
    // The path turns back at x = 10, so the round join's farthest point is at 10 + h.
    EXPECT_TRUE(mesh.has_vertex(11, 0));
    Mesh straight;
    // The second segment rises 0.5 over 10, a bend of about 3°, which is too slight to get a join.
    ASSERT_EQ(straight.build({0, 0, 10, 0, 20, 0.5}, 1), 1);
    EXPECT_EQ(straight.m.count, 4 * 3);  // nearly straight: plain quads
}

TEST(GlRibbon, DegenerateInputDrawsNothing)
{
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    // A result of 1 with an empty mesh means valid input that has nothing to draw; 0 means the
    // input was refused.
    struct Row {
        std::vector<double> path;
        double h;
        int result;
    };
    const Row rows[] = {
        {{5, 5, 5, 5, 5, 5}, 1, 1},  // one point after removing repeats
        {{5, 5}, 1, 1},
        {{0, 0, nan, 1}, 1, 0},
        {{0, 0, inf, 1}, 1, 0},
        {{0, 0, 1, 1}, 0, 0},
        {{0, 0, 1, 1}, -1, 0},
        {{0, 0, 1, 1}, nan, 0},
    };
    for (const Row& row : rows) {
        Mesh mesh;
        EXPECT_EQ(mesh.build(row.path, row.h), row.result);
        // The count is 0 either way, so a caller that ignores the result still draws no triangles.
        EXPECT_EQ(mesh.m.count, 0);
    }
    Mesh mesh;
    EXPECT_EQ(gl_ribbon_build(4, nullptr, 1, 0, &mesh.m), 0);
    // The temporary vector lives until the whole statement ends, so its data stays valid during
    // the call. The NaN here is the starting s, which is refused like a bad coordinate.
    EXPECT_EQ(gl_ribbon_build(4, std::vector<double>{0, 0, 1, 0}.data(), 1, nan, &mesh.m), 0);
    EXPECT_EQ(gl_ribbon_build(0, nullptr, 1, 0, nullptr), 0);
}

TEST(GlRibbon, RebuildingAMeshGivesWhatAFreshMeshGives)
{
    // Longer, shorter, degenerate and failing paths in turn through one
    // mesh, which keeps its vertices between builds.
    const double nan = std::nan("");
    // The order matters: a short path after a long one, a single point after that, and a good path
    // after a refused one would each expose vertices or a count left over from the build before.
    const std::vector<double> paths[] = {
        {0, 0, 10, 0},
        {0, 0, 40, 0, 40, 30, 0, 30, 0, 0},
        {0, 0, 10, 10, 20, 0, 30, 10, 40, 0, 50, 10, 60, 0},
        {3, 3, 3, 3},
        {0, 0, 5, 5},
        {0, 0, nan, 1},
        {1, 1, 20, 1, 20, 20, 1, 1},
    };
    // Declared outside the loop so that it carries its contents from path to path, while the fresh
    // mesh starts empty each time.
    Mesh reused;
    for (const std::vector<double>& path : paths) {
        Mesh fresh;
        EXPECT_EQ(reused.build(path, 1.5, 0.25), fresh.build(path, 1.5, 0.25));
        // Must stop the test on a mismatch, since the loop below indexes both meshes by the fresh
        // one's count.
        ASSERT_EQ(reused.m.count, fresh.m.count) << path.size();
        for (int32_t i = 0; i < fresh.m.count; ++i) {
            const GlStrokeVertex& a = reused.m.vertices[i];
            const GlStrokeVertex& b = fresh.m.vertices[i];
            // Exact equality is meant: the same input runs through the same arithmetic, so even a
            // rounding difference would point to leftover state.
            EXPECT_TRUE(a.x == b.x && a.y == b.y && a.s == b.s && a.t == b.t) << path.size() << " vertex " << i;
        }
    }
}

TEST(GlStrokeLayers, WidthsFollowThePenAndTheStateBits)
{
    struct Row {
        double pensize;
        uint32_t flags;
        int32_t filled;
        int32_t layers;
        double pen_half_width;
    };
    // The pen's half width is 0.7 times its size, so size 4 gives 2.8. The pulse adds its scale to
    // 1 rather than replacing it: 1.4 · (1 + 1.25) = 3.15.
    const Row rows[] = {
        {2, 0, 0, 1, 1.4},
        {4, 0x1, 0, 3, 2.8},
        {4, 0x8, 0, 3, 2.8},
        {4, 0x8 | 0x10, 0, 1, 2.8},  // provisional: no halo
        {2, 0x1000, 1, 0, 0},        // filled slab: drawn elsewhere
        {2, 0x1000, 0, 1, 1.4},
        {2, 0x200000, 0, 1, 1.4 * 2.25},  // pulse value 0.25: scale 1.25
    };
    for (const Row& row : rows) {
        DrawStyle s = pen_style(row.pensize, row.flags);
        s.filled = row.filled;
        s.pulse_value = 0.25;
        s.pencolor[3] = 0.5;
        GlStrokeLayer layers[3];
        ASSERT_EQ(gl_stroke_layers(&s, 0.0, layers), row.layers) << std::hex << row.flags;
        // Without a layer the index below would be -1.
        if (row.layers == 0)
            continue;
        const GlStrokeLayer& pen = layers[row.layers - 1];
        EXPECT_EQ(pen.texture, GLTEX_LINE_FULL);
        EXPECT_DOUBLE_EQ(pen.half_width, row.pen_half_width);
        double e = gl_emphasis_alpha_at(&s, 0.0);
        EXPECT_DOUBLE_EQ(pen.rgba[3], 0.5 * e);
        EXPECT_EQ(pen.head, -1);
        // Halo first, then white, then pen, each narrower than the one below it. For a pen of size
        // 4 the half widths are 5.95, 3.8 and 2.8. The white layer stays opaque even when emphasis
        // fades the other two.
        if (row.layers == 3) {
            EXPECT_EQ(layers[0].texture, GLTEX_LINE_CRAPO);
            EXPECT_DOUBLE_EQ(layers[0].half_width, 3.15 + row.pen_half_width);
            EXPECT_DOUBLE_EQ(layers[0].rgba[2], 230.0 / 255.0);
            EXPECT_DOUBLE_EQ(layers[0].rgba[3], 0.8 * e);
            EXPECT_EQ(layers[1].texture, GLTEX_LINE_FULL);
            EXPECT_DOUBLE_EQ(layers[1].half_width, row.pen_half_width + 1);
            EXPECT_DOUBLE_EQ(layers[1].rgba[3], 1.0);
        }
    }
    EXPECT_EQ(gl_stroke_layers(nullptr, 0, nullptr), 0);
}

TEST(GlArrow, LayersCarryTheHeadOfTheLineEnd)
{
    // Indexed by arrowshape. Shapes 0 and 4 have no head on the pen layer, yet the two layers
    // beneath still carry theirs.
    const int32_t heads[] = {-1, GLTEX_ARROW, GLTEX_ARROW_CONCAVE_CIRCULAR, GLTEX_ARROW_CONCAVE_STRAIGHT, -1};
    for (int32_t shape = 0; shape < 5; ++shape) {
        DrawStyle s = pen_style(2, 0x200001);  // the arrow ignores the pulse for its width
        s.arrowshape = shape;
        s.pulse_value = 0.25;
        GlStrokeLayer layers[3];
        ASSERT_EQ(gl_arrow_layers(&s, 0.75, layers), 3);
        EXPECT_EQ(layers[0].head, GLTEX_ARROW_BLURRED);
        EXPECT_EQ(layers[1].head, GLTEX_ARROW_CRAPO);
        EXPECT_EQ(layers[2].head, heads[shape]);
        // Still 0.7 · 2 despite the pulse flag; a plain stroke would be 2.25 times as wide here.
        EXPECT_DOUBLE_EQ(layers[2].half_width, 1.4);
        EXPECT_DOUBLE_EQ(layers[2].s0, 0.75);
    }
    DrawStyle slab = pen_style(2, 0x2000);
    GlStrokeLayer layers[3];
    EXPECT_EQ(gl_arrow_layers(&slab, 0, layers), 0);
}

TEST(GlArrow, HeadQuadEndsAtTheTip)
{
    struct Row {
        double x0, y0, x1, y1, h;
    };
    // The last segment is far shorter than its head, which still keeps its full length of 8h = 5.6
    // and so reaches back past the segment's start.
    const Row rows[] = {{0, 0, 10, 0, 1}, {5, 5, -3, 11, 2.5}, {0, 0, 0, -0.001, 0.7}};
    for (const Row& r : rows) {
        GlStrokeVertex q[4];
        ASSERT_EQ(gl_arrow_head_quad(r.x0, r.y0, r.x1, r.y1, r.h, q), 1);
        // The unit direction turns the dot products below into distances along the segment,
        // measured from the tip.
        double len = std::hypot(r.x1 - r.x0, r.y1 - r.y0);
        double dx = (r.x1 - r.x0) / len, dy = (r.y1 - r.y0) / len;
        // Tip corners: on the line through the tip across the segment, 4h either side.
        for (int i : {1, 2}) {
            EXPECT_EQ(q[i].s, 1.0);
            EXPECT_NEAR((q[i].x - r.x1) * dx + (q[i].y - r.y1) * dy, 0, 1e-9);
            EXPECT_NEAR(std::hypot(q[i].x - r.x1, q[i].y - r.y1), 4 * r.h, 1e-9);
        }
        // The back corners sit 8h behind the tip. For the first row the tip corners are at x = 10
        // and these at x = 2.
        for (int i : {0, 3}) {
            EXPECT_EQ(q[i].s, 0.0);
            EXPECT_NEAR((q[i].x - r.x1) * dx + (q[i].y - r.y1) * dy, -8 * r.h, 1e-9);
        }
        // t is constant along a side and differs between the sides, so the image is not skewed.
        EXPECT_EQ(q[0].t, q[1].t);
        EXPECT_NE(q[1].t, q[2].t);
    }
    GlStrokeVertex q[4];
    // Two equal points give no direction to point the head in.
    EXPECT_EQ(gl_arrow_head_quad(1, 1, 1, 1, 1, q), 0);
    EXPECT_EQ(gl_arrow_head_quad(0, 0, std::nan(""), 1, 1, q), 0);
    EXPECT_EQ(gl_arrow_head_quad(0, 0, 1, 1, 1, nullptr), 0);
}

// Calls the layout twice: without a buffer to learn the number of dashes, then with room for
// exactly that many. A dash takes four doubles, the x and y of its two ends.
std::vector<double> dashes_of(double x0, double y0, double x1, double y1, double ax, double ay, double m, double g)
{
    int32_t n = gl_dash_layout(x0, y0, x1, y1, ax, ay, m, g, nullptr, 0);
    std::vector<double> out(4 * static_cast<size_t>(n));
    EXPECT_EQ(gl_dash_layout(x0, y0, x1, y1, ax, ay, m, g, out.data(), n), n);
    return out;
}

TEST(GlDash, GapsAreCentredOnWholePeriodsFromTheAnchor)
{
    // m is the length of a period and g that of the gap within it, so a dash is m - g long.
    struct Row {
        double x0, y0, x1, y1, ax, ay, m, g;
    };
    // Anchors on the segment's line: at P0, inside, before P0, beyond P1.
    const Row rows[] = {
        {0, 0, 100, 0, 0, 0, 10, 4},     {0, 0, 100, 0, 37, 0, 10, 4},  {0, 0, 100, 0, -13, 0, 7, 3},
        {0, 0, 100, 0, 123.5, 0, 9, 2},  {10, 10, 40, 50, 7, 6, 6, 2},  {0, 0, 3, 0, 0, 0, 10, 4},
        {100, 0, 0, 0, 0, 0, 10, 4},     {0, 0, 55, 0, 0, 0, 10, 9.5},
    };
    // The expected pattern is worked out point by point from the distance to the anchor alone,
    // independently of how the layout steps through its dashes.
    for (const Row& r : rows) {
        std::vector<double> d = dashes_of(r.x0, r.y0, r.x1, r.y1, r.ax, r.ay, r.m, r.g);
        double len = std::hypot(r.x1 - r.x0, r.y1 - r.y0);
        // The parameter along P0–P1 of each dash's ends.
        auto param = [&](double x, double y) { return ((x - r.x0) * (r.x1 - r.x0) + (y - r.y0) * (r.y1 - r.y0)) / len; };
        for (int k = 0; k <= 400; ++k) {
            double u = len * k / 400.0;
            double px = r.x0 + (r.x1 - r.x0) * u / len, py = r.y0 + (r.y1 - r.y0) * u / len;
            double da = std::hypot(px - r.ax, py - r.ay);
            // The distance has no sign, so anchors before, inside and beyond the segment are
            // handled alike. With the anchor at 37 and period 10, the point at 50 is 13 away, 3
            // from the nearest mark, and so lies in a dash.
            double frac = std::fmod(da, r.m);
            double to_mark = std::fmin(frac, r.m - frac);
            bool covered = false;
            for (size_t i = 0; i < d.size(); i += 4) {
                double a = param(d[i], d[i + 1]), b = param(d[i + 2], d[i + 3]);
                // The ends of a dash may come in either order along the segment.
                covered = covered || (u >= std::fmin(a, b) - 1e-9 && u <= std::fmax(a, b) + 1e-9);
            }
            // Points right on a boundary are left out, as rounding could put them on either side.
            // They do occur: samples on a length of 100 are 0.25 apart, and the ninth falls on the
            // gap's edge at 2.
            if (to_mark < r.g / 2 - 1e-6) {
                EXPECT_FALSE(covered) << "gap at " << u << " anchor " << r.ax;
            }
            if (to_mark > r.g / 2 + 1e-6) {
                EXPECT_TRUE(covered) << "dash at " << u << " anchor " << r.ax;
            }
        }
    }
}

TEST(GlDash, AnchorAtTheStartLeavesHalfAGapThere)
{
    // Dashes run from 2 to 8, 12 to 18 and so on up to 92 to 98, which leaves half a gap at the
    // far end too.
    std::vector<double> d = dashes_of(0, 0, 100, 0, 0, 0, 10, 4);
    ASSERT_EQ(d.size(), 10u * 4);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_NEAR(d[4 * i], 10.0 * i + 2, 1e-12);
        EXPECT_NEAR(d[4 * i + 2], 10.0 * i + 8, 1e-12);
    }
}

TEST(GlDash, DegenerateInputHasNoDashes)
{
    double out[8];
    // A period of 0.99 is refused even though its gap is shorter than the period.
    EXPECT_EQ(gl_dash_layout(0, 0, 100, 0, 0, 0, 0.99, 0.5, out, 2), 0);
    EXPECT_EQ(gl_dash_layout(0, 0, 100, 0, 0, 0, std::nan(""), 0.5, out, 2), 0);
    EXPECT_EQ(gl_dash_layout(4, 4, 4, 4, 0, 0, 10, 2, out, 2), 0);
    EXPECT_EQ(gl_dash_layout(0, 0, std::nan(""), 0, 0, 0, 10, 2, out, 2), 0);
    // A short buffer gets what fits; the answer still counts every dash.
    EXPECT_EQ(gl_dash_layout(0, 0, 100, 0, 0, 0, 10, 4, out, 2), 10);
    // The second dash, the last that fits, starts at 12.
    EXPECT_EQ(out[4], 12);
}

TEST(GlWavy, CoilHasSixTurnsOfRadiusTenFlattenedAcrossLongSegments)
{
    for (double len : {30.0, 100.0, 10000.0}) {
        double p[2 * GL_WAVY_POINTS];
        // Along the direction (0.6, 0.8); across it (0.8, −0.6).
        const double dx = 0.6, dy = 0.8, x0 = 5, y0 = -2;
        ASSERT_EQ(gl_wavy_path(x0, y0, x0 + dx * len, y0 + dy * len, p), 1);
        // Point 0 is the start, points 1 to 80 are the coil and point 81 is the end; the exact
        // comparisons show that both ends are copied, not computed along the coil.
        EXPECT_EQ(p[0], x0);
        EXPECT_EQ(p[1], y0);
        EXPECT_EQ(p[162], x0 + dx * len);
        // The coil's flattening: 1 for a length of 30, just under 1 for 100, and about 0.1 for
        // 10000, where the radius across shrinks to about 1.
        double a = std::fmin(1.0, 10.0 / (std::sqrt(len) + 0.001));
        double max_along = 0, max_across = 0;
        for (int i = 0; i < 80; ++i) {
            double ox = p[2 + 2 * i] - x0, oy = p[3 + 2 * i] - y0;
            // Taking away the steady advance, 0.96 of the length spread over 80 steps, leaves only
            // the circling part.
            double along = ox * dx + oy * dy - i * len * 0.96 / 80;
            double across = ox * dy - oy * dx;
            max_along = std::fmax(max_along, std::fabs(along));
            max_across = std::fmax(max_across, std::fabs(across));
            if (i + 40 < 80) {  // 40 points are three turns
                double ox2 = p[2 + 2 * (i + 40)] - x0, oy2 = p[3 + 2 * (i + 40)] - y0;
                // Six turns in 80 points are 40 points for three, so the offset across repeats
                // while the position along has moved on by 0.48 of the length.
                EXPECT_NEAR(ox2 * dy - oy2 * dx, across, 1e-9);
                EXPECT_NEAR(ox2 * dx + oy2 * dy - ox * dx - oy * dy, 40 * len * 0.96 / 80, 1e-9);
            }
        }
        EXPECT_LE(max_along, 10 + 1e-9);
        // The points need not fall exactly on the extremes of a turn, so the lower bounds ask for
        // only 99 % of the radius.
        EXPECT_GT(max_along, 9.9);
        EXPECT_LE(max_across, 10 * a + 1e-9);
        EXPECT_GT(max_across, 9.9 * a);
    }
    double p[2 * GL_WAVY_POINTS];
    EXPECT_EQ(gl_wavy_path(1, 1, 1, 1, p), 0);
    EXPECT_EQ(gl_wavy_path(1, std::nan(""), 1, 1, p), 0);
    EXPECT_EQ(gl_wavy_path(0, 0, 1, 1, nullptr), 0);
}

TEST(GlRectHalo, LayersGrowAroundTheRectangle)
{
    struct Row {
        uint32_t flags;
        int32_t boxframe;
        double scale;
        int32_t layers;
        // As x, y, width and height. The margin is v / 2 = 1 on each side: 10 becomes 9 and 40
        // becomes 42. A box frame adds 2 more per side, giving 7 and 46.
        double white[4];
    };
    // Pen width 2: white half-layer v = 2, halo m = 1 + 3.15.
    const Row rows[] = {
        {0, 0, 1, 0, {}},
        {0x1, 0, 1, 2, {9, 19, 42, 22}},
        {0x2, 0, 1, 2, {9, 19, 42, 22}},
        {0x800000, 0, 1, 0, {}},
        {0x800001, 0, 1, 2, {9, 19, 42, 22}},
        {0x1, 1, 1, 2, {7, 17, 46, 26}},
        {0x1, 0, 0.5, 2, {9, 19, 22, 12}},
        {0x11, 0, 1, 0, {}},
    };
    for (const Row& r : rows) {
        DrawStyle s = pen_style(2, r.flags);
        s.boxframe = r.boxframe;
        GlRectLayer layers[2];
        // The scale applies to the rectangle's size but not to its origin or margin: at 0.5 the
        // width is 20 + 2 = 22 and the height 10 + 2 = 12.
        ASSERT_EQ(gl_rect_halo_layers(&s, 0.0, 10, 20, 40, 20, r.scale, layers), r.layers) << std::hex << r.flags;
        if (r.layers == 0)
            continue;
        EXPECT_EQ(layers[0].texture, GLTEX_LINE_CRAPO);
        EXPECT_DOUBLE_EQ(layers[0].half_width, (1 + 3.15) / 2);
        EXPECT_EQ(layers[1].texture, GLTEX_LINE_FULL);
        EXPECT_DOUBLE_EQ(layers[1].half_width, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_DOUBLE_EQ(layers[1].rect[i], r.white[i]);
    }
    double path[10];
    ASSERT_EQ(gl_rect_path(1, 2, 3, 4, path), 1);
    // The third point is the opposite corner, (1 + 3, 2 + 4), and the fifth repeats the first,
    // which is what makes the ribbon builder treat the path as closed.
    EXPECT_EQ(path[4], 4);
    EXPECT_EQ(path[5], 6);
    EXPECT_EQ(path[8], 1);
    EXPECT_EQ(path[9], 2);
}

TEST(GlStrokeFactors, StateBitsGiveAlphasAndWidths)
{
    DrawStyle s = pen_style(1, 0x200000);
    s.pulse_value = 0.25;
    EXPECT_DOUBLE_EQ(gl_pulse_scale(&s), 1.25);
    // The scale does not simply grow with the pulse value: 0.25 gives 1.25, but 0.5 gives 0.
    s.pulse_value = 0.5;
    EXPECT_DOUBLE_EQ(gl_pulse_scale(&s), 0);
    // Flags are replaced, not added, so the pulse value left from above no longer takes effect.
    s.flags = 0x400000;
    s.animation_value = 0.5;
    EXPECT_DOUBLE_EQ(gl_blink_alpha(&s), 0);
    s.flags = 0x800000 | 0x10 | 0x2;
    EXPECT_DOUBLE_EQ(gl_emphasis_alpha_at(&s, 1.0), 1.0);
    s.flags = 0x2;
    s.fillcolor[3] = 0.5;
    EXPECT_DOUBLE_EQ(gl_emphasis_alpha_at(&s, 0.5), 0.2);
    // At the same phi a lower fill alpha gives a higher result, 0.45 against 0.2.
    s.fillcolor[3] = 0.4;
    EXPECT_DOUBLE_EQ(gl_emphasis_alpha_at(&s, 0.5), 0.45);
    s.flags = 0x84001;  // wide-halo bits without a pulsing one
    EXPECT_DOUBLE_EQ(gl_halo_width_at(&s, 1.0), 3.15);
    s.flags = 0x20;
    // This is 3.15, so at phi 0 the pulsing halo is as wide as the plain one.
    EXPECT_DOUBLE_EQ(gl_halo_width_at(&s, 0.0), 5.25 * 0.6);
}

}  // namespace
