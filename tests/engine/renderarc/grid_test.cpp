// Grids: the lines of random grids against a brute-force enumeration, the
// restriction to the area being drawn and to lines a pixel apart, and the
// drawing of grid objects (icon, fill, line and frame styles, the spacing
// guard of one-point systems, degenerate systems).

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

#include "kernel/coordsys_access.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "render/families/grid_render.h"
#include "renderarc_fixture.h"

namespace {

// Checks which grid lines the renderer hands to the host and how whole grid objects are drawn. For
// bare lines, brute_grid_lines tries every line number in a wide range and brute_clip cuts the
// hits to the rectangle, a slow but simple model of what render_grid_lines should draw. Recorded
// segments are converted back to figure coordinates, and both lists pass through sort_segments,
// because neither the order of the lines nor their direction is part of the comparison. The object
// tests build coordinate systems and grids in the figure's object list and read fill, lines and
// frame from the recorded calls.
struct Segment {
    Vec2 a, b;
};

// Positive when b points counterclockwise from a. Divided by the length of b, its absolute value
// is the distance of point a from the line through the origin along b, which the spacing and gap
// computations below rely on.
double cross2(const Vec2& a, const Vec2& b)
{
    return a.x * b.y - a.y * b.x;
}

// Ends in a fixed order, so that segments compare whichever way they run.
Segment canonical(Segment s)
{
    // Compared in whole micro-units, because the two ends of a vertical line may differ in x by
    // rounding noise, which would otherwise decide their order instead of y.
    auto r = [](double v) { return std::llround(v * 1e6); };
    if (std::make_pair(r(s.b.x), r(s.b.y)) < std::make_pair(r(s.a.x), r(s.a.y)))
        std::swap(s.a, s.b);
    return s;
}

void sort_segments(std::vector<Segment>* list)
{
    for (Segment& s : *list)
        s = canonical(s);
    // Keys rounded to a micro-unit, so that ends equal up to rounding sort
    // by their other coordinates.
    auto key = [](const Segment& s) {
        auto r = [](double v) { return std::llround(v * 1e6); };
        return std::make_tuple(r(s.a.x), r(s.a.y), r(s.b.x), r(s.b.y));
    };
    std::sort(list->begin(), list->end(), [&](const Segment& l, const Segment& r) { return key(l) < key(r); });
}

// The piece of the line p + t·d inside the rectangle, from where the line
// meets the rectangle's four edge lines; false when it misses.
bool brute_clip(const Vec2& p, const Vec2& d, const double* r, Segment* out)
{
    std::vector<double> ts;
    // Lets a line through a corner count as a hit although rounding puts it slightly outside the
    // edge.
    const double eps = 1e-12;
    // The first pass takes the left and right edges, the second the bottom and top. For p = (1,
    // -5), d = (0, 2) and a square from 0 to 3, the first pass finds nothing, and the second finds
    // t = 2.5 and t = 4, so the piece runs from (1, 0) to (1, 3).
    for (int k = 0; k < 2; ++k) {
        const double pk = k ? p.y : p.x, dk = k ? d.y : d.x;
        const double po = k ? p.x : p.y, dout = k ? d.x : d.y;
        const double omin = k ? r[0] : r[1], omax = k ? r[2] : r[3];
        // A line parallel to this pair of edges never crosses them; its ends come from the other
        // pair.
        if (dk == 0)
            continue;
        for (double edge : {r[k], r[k + 2]}) {
            const double t = (edge - pk) / dk;
            const double o = po + t * dout;
            if (o >= omin - eps && o <= omax + eps)
                ts.push_back(t);
        }
    }
    if (ts.empty())
        return false;
    // A line through a corner is found on two edges at once, so there may be up to four values.
    // The smallest and largest still give the two ends, and a line that merely touches a corner
    // gives a piece of zero length.
    const double lo = *std::min_element(ts.begin(), ts.end()), hi = *std::max_element(ts.begin(), ts.end());
    out->a = {p.x + lo * d.x, p.y + lo * d.y};
    out->b = {p.x + hi * d.x, p.y + hi * d.y};
    return true;
}

// Every line O + k·a + t·d for k over a range far wider than the
// rectangle, kept when it passes through the clip rectangle, drawn across
// the whole rectangle.
std::vector<Segment> brute_grid_lines(const Vec2& o, const Vec2& a, const Vec2& d, const double* rect,
                                      const double* area)
{
    std::vector<Segment> out;
    double clip[4] = {rect[0], rect[1], rect[2], rect[3]};
    if (area) {
        // The clip rectangle is the overlap of the grid and the area. It decides which lines are
        // kept, not how long they are.
        clip[0] = std::max(clip[0], area[0]);
        clip[1] = std::max(clip[1], area[1]);
        clip[2] = std::min(clip[2], area[2]);
        clip[3] = std::min(clip[3], area[3]);
    }
    if (clip[0] > clip[2] || clip[1] > clip[3])
        return out;
    // The distance between neighbouring lines measured across them, which is less than the length
    // of the step when the step is oblique.
    const double spacing = std::fabs(cross2(a, d)) / std::hypot(d.x, d.y);
    double far = 0;
    for (double v : {rect[0], rect[1], rect[2], rect[3]})
        far = std::max(far, std::fabs(v));
    // No point of the rectangle is farther from the origin than √2·far, which 1.5·far covers.
    // Adding the distance of o bounds how far a line through the rectangle can lie from o, and the
    // division turns that into a line number, with three to spare.
    const long range = static_cast<long>((far * 1.5 + std::hypot(o.x, o.y)) / spacing) + 3;
    for (long k = -range; k <= range; ++k) {
        const Vec2 p{o.x + k * a.x, o.y + k * a.y};
        double lo = INFINITY, hi = -INFINITY;
        for (int c = 0; c < 4; ++c) {
            const Vec2 corner{clip[(c & 1) ? 2 : 0], clip[(c & 2) ? 3 : 1]};
            // The sign tells on which side of the line a corner lies. The line meets the clip
            // rectangle unless all four corners lie strictly on one side, so a line along an edge
            // or through a corner counts.
            const double side = cross2(Vec2{corner.x - p.x, corner.y - p.y}, d);
            lo = std::min(lo, side);
            hi = std::max(hi, side);
        }
        Segment s;
        if (lo <= 0 && hi >= 0 && brute_clip(p, d, rect, &s))
            out.push_back(s);
    }
    return out;
}

class GridLinesTest : public RenderArcTest {
protected:
    std::vector<Segment> drawn_segments() const
    {
        std::vector<Segment> out;
        for (const RecordedCall* c : host.of_slot(DRAW_SEGMENT))
            out.push_back({to_figure(c->values[0], c->values[1]), to_figure(c->values[2], c->values[3])});
        return out;
    }
};

Vec2 polar(double length, double angle)
{
    return Vec2{length * std::cos(angle), length * std::sin(angle)};
}

TEST_F(GridLinesTest, RandomGridsMatchABruteForceEnumeration)
{
    const double zooms[] = {0.05, 0.5, 1.0, 4.0};
    int drawn_total = 0;
    for (uint64_t seed = 1; seed <= 300; ++seed) {
        Doubles01 rnd(seed);
        set_view(zooms[seed % 4], 37.8, 50, 700, seed % 2 == 0);
        const Vec2 o{rnd.in(-10, 10), rnd.in(-10, 10)};
        const double angle = rnd.in(0, 2 * kPiD);
        Vec2 a = polar(rnd.in(0.2, 3), angle);
        // The two directions differ by at least 0.2 from being parallel, so the spacing is well
        // above zero until the special cases below replace one of them.
        Vec2 d = polar(rnd.in(0.2, 3), angle + rnd.in(0.2, kPiD - 0.2));
        // Axis-parallel families, in both senses, with exact zeros.
        if (seed % 7 == 0)
            d = Vec2{seed % 2 ? -1.5 : 0.5, 0};
        if (seed % 11 == 0)
            d = Vec2{0, seed % 2 ? -1.5 : 0.5};
        // Seeds 91, 182 and 273 also have a horizontal direction, which makes step and direction
        // parallel. The spacing is then zero and no line is expected.
        if (seed % 13 == 0)
            a = Vec2{rnd.in(0.2, 2), 0};
        const double x0 = rnd.in(-12, 6), y0 = rnd.in(-12, 6);
        const double rect[4] = {x0, y0, x0 + rnd.in(0.3, 15), y0 + rnd.in(0.3, 15)};
        const double ax0 = rnd.in(-14, 8), ay0 = rnd.in(-14, 8);
        const double area_rect[4] = {ax0, ay0, ax0 + rnd.in(0.1, 12), ay0 + rnd.in(0.1, 12)};
        const double* area = seed % 3 == 0 ? nullptr : area_rect;
        SCOPED_TRACE(::testing::Message() << "seed " << seed);

        std::vector<Segment> want;
        const double view_spacing = std::fabs(cross2(a, d)) / std::hypot(d.x, d.y) * fig->zoom * 37.8;
        // Below one pixel the whole family is left out, so the expected list stays empty.
        if (view_spacing >= 1)
            want = brute_grid_lines(o, a, d, rect, area);
        host.clear();
        const int32_t n = render_grid_lines(&o, &a, &d, rect, &style, fig, area);
        std::vector<Segment> got = drawn_segments();
        EXPECT_EQ(n, static_cast<int32_t>(got.size()));
        sort_segments(&want);
        sort_segments(&got);
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].a.x, want[i].a.x, 1e-9) << i;
            EXPECT_NEAR(got[i].a.y, want[i].a.y, 1e-9) << i;
            EXPECT_NEAR(got[i].b.x, want[i].b.x, 1e-9) << i;
            EXPECT_NEAR(got[i].b.y, want[i].b.y, 1e-9) << i;
        }
        drawn_total += n;
        if (HasFailure())
            return;
    }
    EXPECT_GT(drawn_total, 1000) << "the random cases should draw plenty of lines";
}

// A segment slot that only counts, so that a runaway enumeration costs no
// memory.
void count_segment(void* user, double, double, double, double, const DrawStyle*, int32_t)
{
    ++*static_cast<int64_t*>(user);
}

// A million-unit grid with lines a thousandth apart, drawn over a small
// area: only the lines through that area are handed over.
TEST_F(GridLinesTest, HugeGridOverASmallAreaDrawsOnlyItsLines)
{
    int64_t calls = 0;
    fig_set_draw_entry(fig, DRAW_SEGMENT, reinterpret_cast<FigDrawEntry>(&count_segment));
    // count_segment casts this pointer back to int64_t, so it has to point at a counter of exactly
    // that type.
    fig->draw_table.user_data = &calls;
    set_view(100.0, 37.8, 0, 0, 1);
    const Vec2 o{0, 0}, ux{1e-3, 0}, uy{0, 1e-3};
    // The rectangle spans about a billion lines in each direction, too many to walk through one by
    // one.
    const double rect[4] = {-5e5, -5e5, 5e5, 5e5};
    const double area[4] = {0.1005, 0.2005, 0.1505, 0.3005};
    int32_t vertical = -1, horizontal = -1;
    finish_within(20.0, [&] {
        vertical = render_grid_lines(&o, &ux, &uy, rect, &style, fig, area);
        horizontal = render_grid_lines(&o, &uy, &ux, rect, &style, fig, area);
    });
    // The vertical lines run from 0.101 to 0.150 and the horizontal ones from 0.201 to 0.300. The
    // area's edges lie halfway between lines, so rounding cannot add or drop one.
    EXPECT_EQ(vertical, 50);
    EXPECT_EQ(horizontal, 100);
    EXPECT_EQ(calls, 150);

    // Disjoint from the grid: nothing.
    const double away[4] = {6e5, 0, 6e5 + 1, 1};
    EXPECT_EQ(render_grid_lines(&o, &ux, &uy, rect, &style, fig, away), 0);
}

TEST_F(GridLinesTest, LinesLessThanAPixelApartAreLeftOut)
{
    set_view(1.0, 37.8, 0, 0, 1);
    const Vec2 o{0, 0};
    const double rect[4] = {0, 0, 10, 10};
    const struct {
        Vec2 step, direction;
        int32_t lines;
    } rows[] = {
        {{0.01, 0}, {0, 1}, 0},      // 0.378 px apart
        {{0, 1}, {0.01, 0}, 11},     // the other family of the same grid
        {{0.03, 0}, {0, 1}, 334},    // 1.13 px apart
        {{0.02, 0.02}, {0, 1}, 0},   // oblique step, 0.756 px across
        {{0.5, 0.4}, {0.5, 0.41}, 0} // nearly parallel axes
    };
    for (const auto& row : rows) {
        host.clear();
        EXPECT_EQ(render_grid_lines(&o, &row.step, &row.direction, rect, &style, fig, nullptr), row.lines)
            << row.step.x << ", " << row.step.y;
        EXPECT_EQ(static_cast<int32_t>(host.calls.size()), row.lines);
    }
}

TEST_F(GridLinesTest, NothingForBadInput)
{
    const Vec2 o{0, 0}, a{1, 0}, d{0, 1}, zero{0, 0}, nan{NAN, 0};
    const double rect[4] = {0, 0, 3, 3}, flipped[4] = {3, 0, 0, 3}, open[4] = {0, 0, INFINITY, 3};
    EXPECT_EQ(render_grid_lines(&o, &a, &zero, rect, &style, fig, nullptr), 0);
    EXPECT_EQ(render_grid_lines(&o, &a, &a, rect, &style, fig, nullptr), 0);
    EXPECT_EQ(render_grid_lines(&nan, &a, &d, rect, &style, fig, nullptr), 0);
    EXPECT_EQ(render_grid_lines(&o, &a, &d, flipped, &style, fig, nullptr), 0);
    EXPECT_EQ(render_grid_lines(&o, &a, &d, open, &style, fig, nullptr), 0);
    EXPECT_EQ(render_grid_lines(&o, &a, &d, nullptr, &style, fig, nullptr), 0);
    EXPECT_TRUE(host.calls.empty());
    // The same call with good arguments draws x = 0, 1, 2 and 3, both borders included, which
    // shows that the refusals above came from the one argument that was changed.
    EXPECT_EQ(render_grid_lines(&o, &a, &d, rect, &style, fig, nullptr), 4);
}

// Grid objects on coordinate systems built by their constructors.
class GridObjectTest : public RenderArcTest {
protected:
    void SetUp() override
    {
        // Has to come first, since the object list is taken from the figure that the base class
        // provides.
        RenderArcTest::SetUp();
        list = fig->objects;
    }

    FigObject* free_point(double x, double y)
    {
        // The record is made directly and its coordinates are written by hand, so the point has a
        // known position before a coordinate system is built on it.
        FigObject* p =
            obj_new(obj_record_size(sizeof(FreePointData), KIND_FREE_POINT), list, KIND_FREE_POINT, 0, nullptr);
        *obj_point_coords(p) = {x, y};
        return p;
    }

    // The position is the top left corner: a grid at (0, 4) of size 4 by 4 reaches right to x = 4
    // and down to y = 0.
    FigObject* grid_on(FigObject* cs, Vec2 position, double width, double height)
    {
        FigObject* g = obj_create_grid(list, cs);
        obj_set_grid_position_data(g, &position);
        obj_set_grid_size_data(g, width, height, 0);
        return g;
    }

    FigObject* one_point_system(Vec2 u, Vec2 v)
    {
        FigObject* cs = obj_create_coordsystem_1pt(list, free_point(0, 0));
        obj_set_coordsystem_axes_data(cs, &u, &v);
        return cs;
    }

    // The perpendicular gaps between neighbouring drawn lines parallel to
    // the direction.
    std::vector<double> gaps_along(const Vec2& direction) const
    {
        const double len = std::hypot(direction.x, direction.y);
        std::vector<double> offsets;
        for (const RecordedCall* c : host.of_slot(DRAW_SEGMENT)) {
            const Vec2 p = to_figure(c->values[0], c->values[1]);
            const Vec2 q = to_figure(c->values[2], c->values[3]);
            const Vec2 s{q.x - p.x, q.y - p.y};
            // Skips lines of the other family. The cross product is compared relative to both
            // lengths, so the limit is a sine of 1e-9 whatever the length of the segment.
            if (std::fabs(cross2(s, direction)) > 1e-9 * std::hypot(s.x, s.y) * len)
                continue;
            // The signed distance of the line from the origin. It is the same for every point of
            // the line, so one end is enough.
            offsets.push_back(cross2(p, direction) / len);
        }
        std::sort(offsets.begin(), offsets.end());
        std::vector<double> gaps;
        // Five lines give four gaps. With fewer than two lines the result is empty, so callers
        // check its size before relying on the gaps.
        for (size_t i = 1; i < offsets.size(); ++i)
            gaps.push_back(offsets[i] - offsets[i - 1]);
        return gaps;
    }

    ObjectList* list = nullptr;
};

TEST_F(GridObjectTest, GridOfSizeZeroShowsTheToolIcon)
{
    set_view(2.0, 37.8, 30, 600, 1);
    FigObject* g = grid_on(one_point_system({1, 0}, {0, 1}), {2, 3}, 0, 0);
    style.hasgridlines = 1;
    ASSERT_EQ(render_grid(fig, g, &style, nullptr), 1);
    ASSERT_EQ(host.calls.size(), 1u);
    const RecordedCall& call = host.calls[0];
    EXPECT_EQ(call.slot, BUTTON_IMAGE);
    EXPECT_EQ(call.text, "grid_tool");
    // The icon is 1.5 units wide, 1.5·75.6 = 113.4 pixels. Its place follows from the grid
    // position (2, 3): x = 30 + 151.2 - 5 = 176.2 and y = 600 - 226.8 + 56.7 - 3.5 = 426.4.
    const double side = 1.5 * 2.0 * 37.8;
    ASSERT_EQ(call.values.size(), 4u);
    EXPECT_DOUBLE_EQ(call.values[0], 30 + 2 * 2.0 * 37.8 - 5);
    EXPECT_DOUBLE_EQ(call.values[1], 600 - 3 * 2.0 * 37.8 + side / 2 - 3.5);
    EXPECT_DOUBLE_EQ(call.values[2], side);
    EXPECT_DOUBLE_EQ(call.values[3], side);
}

TEST_F(GridObjectTest, FillLinesAndFrameEachGetTheirOwnStyle)
{
    FigObject* g = grid_on(one_point_system({1, 0}, {0, 1}), {0, 4}, 4, 4);
    Vec2 steps;
    // The counts below rest on steps of exactly one unit, so a different default step is reported
    // here first.
    ASSERT_EQ(obj_get_coordsystem_grad_steps(g, &steps), 1);
    ASSERT_EQ(steps.x, 1);
    ASSERT_EQ(steps.y, 1);
    style.hasgridlines = 1;
    style.filled = 1;
    // With every bit set, each bit that a part of the grid clears in its own copy of the style
    // becomes visible.
    style.flags = 0xFFFFFFFFu;
    ASSERT_EQ(render_grid(fig, g, &style, nullptr), 1);

    // One fill, five lines in each of the two directions, and one frame, recorded in that order so
    // that the lines lie over the fill.
    ASSERT_EQ(host.calls.size(), 1u + 10u + 1u);
    const RecordedCall& fill = host.calls.front();
    ASSERT_EQ(fill.slot, DRAW_TRIANGLES);
    EXPECT_EQ(fill.style.flags, 0xFFFFFFFFu & ~(0x2u | 0x800000u));
    // Sixteen outline values are four edges and twelve triangle values are two triangles with six
    // edge flags. The zero in each group of three marks the edge from the last corner back to the
    // first, which is the shared diagonal.
    EXPECT_EQ(fill.ints, (std::vector<int32_t>{16, 12, 6, 1, 1, 0, 1, 1, 0}));
    // The diagonal from bottom-right to top-left is the shared inner edge.
    const std::vector<double> tris(fill.values.begin() + 16, fill.values.end());
    const Vec2 want[6] = {{0, 4}, {0, 0}, {4, 0}, {4, 0}, {4, 4}, {0, 4}};
    for (int k = 0; k < 6; ++k) {
        const Vec2 p = to_figure(tris[2 * k], tris[2 * k + 1]);
        EXPECT_NEAR(p.x, want[k].x, 1e-12) << k;
        EXPECT_NEAR(p.y, want[k].y, 1e-12) << k;
    }

    for (size_t i = 1; i <= 10; ++i) {
        ASSERT_EQ(host.calls[i].slot, DRAW_SEGMENT);
        EXPECT_EQ(host.calls[i].style.flags, 0xFFFFFFFFu & ~(0x1u | 0x8u | 0x200u | 0x4000u | 0x80000u));
        EXPECT_EQ(host.calls[i].style.pensize, 1.0);
    }
    for (const Vec2& dir : {Vec2{0, 1}, Vec2{1, 0}}) {
        const std::vector<double> gaps = gaps_along(dir);
        ASSERT_EQ(gaps.size(), 4u);
        for (double gap : gaps)
            EXPECT_NEAR(std::fabs(gap), 1.0, 1e-12);
    }

    const RecordedCall& frame = host.calls.back();
    ASSERT_EQ(frame.slot, DRAW_POLYLINE);
    EXPECT_EQ(frame.style.pencolor[3], 0.0);
    EXPECT_EQ(frame.style.pensize, 0.0);
    // The frame is not filled even though the grid is, and it keeps all the flags that the fill
    // and the lines clear in part.
    EXPECT_EQ(frame.style.filled, 0);
    EXPECT_EQ(frame.style.flags, 0xFFFFFFFFu);
    const std::vector<Vec2> outline = polyline_points(frame);
    const Vec2 corners[5] = {{0, 4}, {0, 0}, {4, 0}, {4, 4}, {0, 4}};
    ASSERT_EQ(outline.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(outline[i].x, corners[i].x, 1e-12) << i;
        EXPECT_NEAR(outline[i].y, corners[i].y, 1e-12) << i;
    }

    // Without grid lines or fill only the frame remains.
    host.clear();
    style.hasgridlines = 0;
    style.filled = 0;
    style.flags = 0;
    ASSERT_EQ(render_grid(fig, g, &style, nullptr), 1);
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].slot, DRAW_POLYLINE);
}

// Axes 0.1 rad apart: a one-point system widens its steps until the lines
// are at least 0.2 apart; a three-point system is drawn as it is.
TEST_F(GridObjectTest, OnePointSystemsNeverDrawLinesCloserThanAFifth)
{
    set_view(4.0, 37.8, 0, 0, 1);
    const Vec2 u{1, 0}, v{std::cos(0.1), std::sin(0.1)};
    // The lines are asked for in three ways: by hasgridlines, or by either of the two flag bits
    // with hasgridlines off. The minimum distance must hold for each of them.
    const double flag_cases[] = {0, 0x2, 0x800000};
    for (double bits : flag_cases) {
        host.clear();
        FigObject* g = grid_on(one_point_system(u, v), {-3, 3}, 6, 6);
        style.hasgridlines = bits == 0;
        style.flags = static_cast<uint32_t>(bits);
        ASSERT_EQ(render_grid(fig, g, &style, nullptr), 1);
        for (const Vec2& dir : {u, v}) {
            const std::vector<double> gaps = gaps_along(dir);
            // Without enough lines the loop below would have nothing to check and would pass by
            // default.
            ASSERT_GT(gaps.size(), 3u);
            for (double gap : gaps)
                EXPECT_GE(gap, 0.2 - 1e-9);
        }
    }

    host.clear();
    // The second and third points sit at the tips of u and v, so the axes equal those of the
    // one-point system. Unit steps put the lines sin 0.1, about 0.0998, apart, and here they stay
    // that close.
    FigObject* cs3 = obj_create_coordsystem_3pts(list, free_point(0, 0), free_point(u.x, u.y), free_point(v.x, v.y));
    FigObject* g3 = grid_on(cs3, {-3, 3}, 6, 6);
    style.hasgridlines = 1;
    style.flags = 0;
    ASSERT_EQ(render_grid(fig, g3, &style, nullptr), 1);
    const std::vector<double> gaps = gaps_along(v);
    ASSERT_FALSE(gaps.empty());
    EXPECT_LT(*std::min_element(gaps.begin(), gaps.end()), 0.2);
}

TEST_F(GridObjectTest, DegenerateSystemDrawsNothing)
{
    FigObject* g = grid_on(one_point_system({1, 0}, {2, 0}), {0, 4}, 4, 4);
    style.hasgridlines = 1;
    style.filled = 1;
    // The axes are parallel, so there is no grid to draw, yet the call still answers 1. An answer
    // of 0 is what a null grid or a null style gets.
    EXPECT_EQ(render_grid(fig, g, &style, nullptr), 1);
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(render_grid(fig, nullptr, &style, nullptr), 0);
    EXPECT_EQ(render_grid(fig, g, nullptr, nullptr), 0);
}

// The area handed down from the pass restricts the lines to those through
// it; the fill and frame stay whole.
TEST_F(GridObjectTest, LinesOnlyThroughTheAreaBeingDrawn)
{
    FigObject* g = grid_on(one_point_system({1, 0}, {0, 1}), {-5000, 5000}, 10000, 10000);
    style.hasgridlines = 1;
    const double area[4] = {0.5, 0.5, 3.5, 3.5};
    ASSERT_EQ(render_grid(fig, g, &style, area), 1);
    const std::vector<const RecordedCall*> segments = host.of_slot(DRAW_SEGMENT);
    // Of the 10,001 lines in each direction, those at 1, 2 and 3 pass through the area from 0.5 to
    // 3.5, which makes three vertical and three horizontal ones.
    EXPECT_EQ(segments.size(), 6u);
    EXPECT_EQ(host.of_slot(DRAW_POLYLINE).size(), 1u);
}

}  // namespace
