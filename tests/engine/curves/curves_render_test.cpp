// What loci, angle marks and sectors draw in the recording host.
#include <cmath>

#include "engine/renderkind/renderkind_fixture.h"
#include "kernel/graph.h"
#include "kernel/kinds/anglemark.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/locus.h"
#include "kernel/kinds/sector.h"
#include "kernel/number_constructors.h"

namespace {

// Draws a gapped locus, two angle marks and a filled sector into the recording host and checks the
// calls that arrive there. The tests build objects in the fixture's list, draw them, then judge
// the recorded calls by their number, by how many values they carry and, for the positions that
// matter, by the pixel values.
class CurvesRender : public RenderKindTest {};

TEST_F(CurvesRender, ALocusWithAGapIsTwoPolylines)
{
    FigObject* seg = obj_create_segment(list, pt(-3, 0), pt(3, 0));
    FigObject* d = obj_create_pointon(list, seg);
    // Parameter 0.05 puts the driver at x = -2.7, where the vertical does meet the hyperbola, so
    // there is a crossing near (-3, 3) to pick when the point is constructed.
    obj_point_on_set_parameter(d, 0.05);
    obj_mark_changed(d);
    const double s = std::sqrt(2.0);
    FigObject* five[5] = {pt(1, 0), pt(-1, 0), pt(s, 1), pt(s, -1), pt(-s, 1)};
    FigObject* perp = obj_create_ln_perpen(list, seg, d);
    Vec2 near{-3, 3};
    FigObject* x = obj_create_pointinter(list, perp, obj_create_conic5pts(list, five), &near);
    FigObject* locus = obj_create_locus(list, x, d);
    ASSERT_EQ(obj_is_defined(locus), 1);
    draw(locus);
    const auto lines = host.of_slot(DRAW_POLYLINE);
    // Values are x, y pairs, so the last x stands at size - 2. The branches end at x = -1 and x =
    // 1, pixels 90 and 110, with a tenth of a pixel allowed.
    ASSERT_EQ(lines.size(), 2u) << host.log();
    // One on each side of the gap, in view pixels x = 100 + 10x.
    EXPECT_LT(lines[0]->values[lines[0]->values.size() - 2], 100 - 9.9);
    EXPECT_GT(lines[1]->values[0], 100 + 9.9);
}

TEST_F(CurvesRender, ARightAngleMarkIsOnePolylineOfThreeCorners)
{
    FigObject* mark = obj_create_anglemark_3pts(list, pt(2, 0), pt(0, 0), pt(0, 3));
    ASSERT_EQ(obj_is_defined(mark), 1);
    draw(mark);
    const auto lines = host.of_slot(DRAW_POLYLINE);
    ASSERT_EQ(lines.size(), 1u) << host.log();
    // The radius 0.4 is 4 pixels and view y runs downward, so the corner (0.4, 0.4) lands on (104,
    // 96).
    EXPECT_VALUES(lines[0], 104, 100, 104, 96, 100, 96);
    // Not right: an arc.
    FigObject* arc = obj_create_anglemark_3pts(list, pt(2, 0), pt(0, 0), pt(-1, 3));
    draw(arc);
    EXPECT_GE(host.calls.size(), 1u);
    for (const RecordedCall& call : host.calls)
        EXPECT_NE(call.values.size(), 6u) << host.log();
}

TEST_F(CurvesRender, AFilledSectorGivesItsFillItsArcAndTwoSides)
{
    FigObject* c = obj_create_circle2pts(list, pt(0, 0), pt(2, 0));
    FigObject* sector = obj_create_circlesector_cc2pts(list, c, pt(2, 0), pt(0, 2));
    ASSERT_EQ(obj_is_defined(sector), 1);
    fill(sector);
    draw(sector);
    ASSERT_GE(host.calls.size(), 4u) << host.log();
    EXPECT_TRUE(host.calls[0].has_style && host.calls[0].style.filled) << host.log();
    size_t sides = 0;
    // Four values are two points, a single straight line.
    for (size_t i = 1; i < host.calls.size(); ++i)
        if (host.calls[i].values.size() == 4)
            ++sides;
    EXPECT_EQ(sides, 2u) << host.log();
    EXPECT_EQ(host.calls.size(), 4u) << host.log();
}

}  // namespace
