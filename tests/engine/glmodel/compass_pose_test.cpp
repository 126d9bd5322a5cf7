// The virtual compass's pose from its needle to its pencil: the cases of the
// pose as numbers, and the lengths of the legs that every pose keeps.
#include <gtest/gtest.h>

#include <cmath>

#include "render/gl_camera.h"
#include "render/gl_model.h"

namespace {

// Checks how a compass pose follows the spread from needle to pencil, in a plane whose x runs
// along the spread from the needle and whose y is the height above the page. The fixture stores a
// camera, gl_compass_pose then fills a pose, and gl_compass_parts turns that pose into placed
// parts. The lengths here are the yardstick: kL2 + kL3 = 78.05 + 105.581 = 183.631 = kL1, so both
// legs are equally long and the symmetric formulas hold. A final test checks the winding decision
// on matrices of its own.
const double kL1 = 183.631, kHead = 12.6, kL2 = 78.05, kL3 = 105.581;

double dist(const double* p, const double* q)
{
    return std::hypot(p[0] - q[0], p[1] - q[1]);
}

double length(const Vec3& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Non-fatal checks let a wrong vector report every bad coordinate at once; a NaN fails too,
// because no comparison with it holds.
void expect_vec(const Vec3& v, double x, double y, double z, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-9) << what;
    EXPECT_NEAR(v.y, y, 1e-9) << what;
    EXPECT_NEAR(v.z, z, 1e-9) << what;
}

class CompassPose : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no pose is judged
        // against a view that was not stored.
        ASSERT_EQ(gl_camera_store(400, 300, 400, 300, 0, 0, 0, 0, 90, 0, 1, 0), 1);
    }
};

TEST_F(CompassPose, NeedleOnThePencilStandsClosedWithVerticalLegs)
{
    GlCompassPose pose;
    ASSERT_EQ(gl_compass_pose(50, 60, 50, 60, &pose), 1);
    EXPECT_EQ(pose.step, 1);
    EXPECT_EQ(pose.spread, 0);
    const double* p = gl_view()->projection;
    // At zero spread no line from needle to pencil gives a direction, so the pose has to take it
    // from the stored view.
    expect_vec(pose.direction, p[0], p[4], p[8], "the projection's first column");
    EXPECT_DOUBLE_EQ(pose.hinge[0], 0);
    EXPECT_DOUBLE_EQ(pose.hinge[1], kL1);
    EXPECT_DOUBLE_EQ(pose.top[0], kHead);
    EXPECT_DOUBLE_EQ(pose.top[1], kL1);
    // The pencil leg hangs straight down from the top, a head's width beside the needle leg,
    // although the spread is 0.
    EXPECT_DOUBLE_EQ(pose.knee[0], kHead);
    EXPECT_DOUBLE_EQ(pose.knee[1], kL3);
    GlCompassPart parts[5];
    ASSERT_EQ(gl_compass_parts(&pose, parts), 4);
    expect_vec(parts[0].origin, 50, 60, 0, "needle leg stands on the needle");
    expect_vec(parts[0].axis_z, 0, 0, 1, "needle leg is vertical");
}

// Below the head's width the legs stay closed; from it on they open
// symmetrically: the hinge halfway out, the knee on the line to the top.
TEST_F(CompassPose, SpreadsUpToTheFootLeanOpenTheLegsSymmetrically)
{
    struct Case {
        double spread;
        // 12.599 and 12.6 pin the boundary: a spread equal to the head's width already counts as
        // open, with m = 0 and the legs still vertical. 269.6 lies just below the step 3 boundary.
        int32_t step;
    } cases[] = {{5, 1}, {12.599, 1}, {12.6, 2}, {100, 2}, {269.6, 2}};
    for (const Case& c : cases) {
        GlCompassPose pose;
        ASSERT_EQ(gl_compass_pose(0, 0, c.spread, 0, &pose), 1);
        EXPECT_EQ(pose.step, c.step) << c.spread;
        if (c.step != 2)
            continue;
        // The head stays level, so what the spread exceeds it by is shared equally by the legs.
        // For 100: m = (100 - 12.6) / 2 = 43.7 and h = sqrt(183.631² - 43.7²), about 178.36.
        const double m = (c.spread - kHead) / 2, h = std::sqrt(kL1 * kL1 - m * m);
        EXPECT_NEAR(pose.hinge[0], m, 1e-9) << c.spread;
        EXPECT_NEAR(pose.hinge[1], h, 1e-9) << c.spread;
        EXPECT_NEAR(pose.top[0], m + kHead, 1e-9) << c.spread;
        EXPECT_NEAR(pose.top[1], h, 1e-9) << c.spread;
        // The knee lies kL3 / kL1, about 0.575, of the way up from the pencil. For a spread of 100
        // that is x = 100 - 43.7 · 0.575, about 74.87.
        EXPECT_NEAR(pose.knee[0], c.spread - m * kL3 / kL1, 1e-9) << c.spread;
        EXPECT_NEAR(pose.knee[1], h * kL3 / kL1, 1e-9) << c.spread;
    }
}

// Whatever the pose, the needle leg, the head, the pencil leg's upper part
// and its foot keep their lengths; the step changes where the foot leans
// its most (knee) and where the legs no longer reach (stretched).
TEST_F(CompassPose, EveryPoseKeepsTheLengthsOfTheLegs)
{
    const double origin[2] = {0, 0};
    int32_t seen[5] = {};
    // Starts above 12.6, because a closed pose does not bring its foot to the pencil, and ends
    // below the full stretch of 2 · 183.631 + 12.6 = 379.862.
    for (double v = 13; v <= 379.8; v += 0.5) {
        GlCompassPose pose;
        // (0.6, 0.8) has length 1, so the spread equals v while the compass stands oblique to both
        // page axes.
        ASSERT_EQ(gl_compass_pose(10, 20, 10 + v * 0.6, 20 + v * 0.8, &pose), 1);
        const double pencil[2] = {pose.spread, 0};
        ++seen[pose.step];
        EXPECT_NEAR(dist(pose.hinge, origin), kL1, 1e-6) << v;
        EXPECT_NEAR(dist(pose.top, pose.hinge), kHead, 1e-6) << v;
        EXPECT_NEAR(dist(pose.top, pose.knee), kL2, 1e-6) << v;
        EXPECT_NEAR(dist(pose.knee, pencil), kL3, 1e-6) << v;
        EXPECT_GT(pose.knee[1], 0) << v;
        if (pose.step < 4) {
            // The limit is 0.7 · kL3 = 0.7 · 105.581 = 73.9067. The symmetric pose reaches it at m
            // = 73.9067 / 0.574963, about 128.54, hence at a spread of about 269.68, where step 3
            // takes over.
            EXPECT_LE(pose.spread - pose.knee[0], 73.9067 + 1e-9) << v << ": the foot leans no further";
        }
        EXPECT_EQ(pose.extension, 0) << v << ": the pencil never lies beyond the leg's reach";
    }
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_GT(seen[4], 0);
    GlCompassPose a, b;
    ASSERT_EQ(gl_compass_pose(0, 0, 269.68, 0, &a), 1);
    ASSERT_EQ(gl_compass_pose(0, 0, 269.70, 0, &b), 1);
    EXPECT_EQ(a.step, 2);
    EXPECT_EQ(b.step, 3);
    // The spreads differ by 0.02, so a hinge that moves continuously can shift only a little
    // between the two formulas.
    EXPECT_NEAR(dist(a.hinge, b.hinge), 0, 0.05) << "the knee bends without a jump";
    ASSERT_EQ(gl_compass_pose(0, 0, 337.62, 0, &a), 1);
    ASSERT_EQ(gl_compass_pose(0, 0, 337.64, 0, &b), 1);
    EXPECT_EQ(a.step, 3);
    EXPECT_EQ(b.step, 4);
    EXPECT_NEAR(dist(a.hinge, b.hinge), 0, 0.5) << "the legs stretch without a jump";
}

TEST_F(CompassPose, SpreadBeyondItsLargestIsDrawnAtItWithStraightLegs)
{
    GlCompassPose pose;
    // The pencil is 600 away along y, well beyond the reach, which also shows that the foot is
    // pulled back along the spread and not along x.
    ASSERT_EQ(gl_compass_pose(100, 100, 100, 700, &pose), 1);
    EXPECT_EQ(pose.step, 4);
    EXPECT_DOUBLE_EQ(pose.spread, GL_COMPASS_MAX_SPREAD);
    expect_vec(pose.pencil, 100, 100 + GL_COMPASS_MAX_SPREAD, 0, "the foot moves in along the spread");
    EXPECT_NEAR(pose.hinge[0], kL1, 1e-6);
    // Heights get a looser tolerance because a nearly straight leg magnifies errors: a hinge 1e-9
    // short in x rises by sqrt(2 · 183.631 · 1e-9), about 6e-4.
    EXPECT_NEAR(pose.hinge[1], 0, 1e-3);
    EXPECT_NEAR(pose.top[0], kL1 + kHead, 1e-6);
    EXPECT_NEAR(pose.knee[0], kL1 + kHead + kL2, 1e-6);
    EXPECT_NEAR(pose.knee[1], 0, 1e-3);
}

TEST_F(CompassPose, PartsStandOnTheirOriginsAlongTheirLegsInOrthonormalFrames)
{
    GlCompassPose pose;
    ASSERT_EQ(gl_compass_pose(30, 40, 230, 40, &pose), 1);
    GlCompassPart parts[5];
    ASSERT_EQ(gl_compass_parts(&pose, parts), 4);
    const Vec3 h = gl_compass_point(&pose, pose.hinge), t = gl_compass_point(&pose, pose.top),
               k = gl_compass_point(&pose, pose.knee);
    // The side is the spread's direction crossed with up: (1, 0, 0) × (0, 0, 1) = (0, -1, 0).
    expect_vec(pose.side, 0, -1, 0, "the side is horizontal across the spread");
    // Rows follow the order of the parts: needle leg, pencil foot, then the upper pencil leg,
    // which starts at the knee and points to the top. The last two numbers are the mesh count and
    // the first mesh index.
    struct Expect {
        Vec3 origin, towards;
        int32_t count;
        int32_t first;
    } expect[] = {{pose.needle, h, 4, 4}, {pose.pencil, k, 5, 3}, {k, t, 1, 5}};
    for (int i = 0; i < 3; ++i) {
        const GlCompassPart& p = parts[i];
        expect_vec(p.origin, expect[i].origin.x, expect[i].origin.y, expect[i].origin.z, "origin");
        const Vec3 d{expect[i].towards.x - p.origin.x, expect[i].towards.y - p.origin.y,
                     expect[i].towards.z - p.origin.z};
        // With a unit axis, which the next loop checks, the dot product equals the leg's full
        // length only if the axis points exactly along it; any tilt makes it smaller.
        EXPECT_NEAR(dot(p.axis_z, d), length(d), 1e-9) << "part " << i << " points along its leg";
        EXPECT_EQ(p.mesh_count, expect[i].count);
        EXPECT_EQ(p.meshes[0], expect[i].first);
    }
    for (int i = 0; i < 4; ++i) {
        const GlCompassPart& p = parts[i];
        EXPECT_NEAR(length(p.axis_x), 1, 1e-9) << i;
        EXPECT_NEAR(length(p.axis_y), 1, 1e-9) << i;
        EXPECT_NEAR(length(p.axis_z), 1, 1e-9) << i;
        EXPECT_NEAR(dot(p.axis_x, p.axis_y), 0, 1e-9) << i;
        EXPECT_NEAR(dot(p.axis_x, p.axis_z), 0, 1e-9) << i;
        EXPECT_DOUBLE_EQ(p.scale[0], 0.7);
        EXPECT_DOUBLE_EQ(p.scale[2], 0.7);
    }
    expect_vec(parts[3].origin, (h.x + t.x) / 2, (h.y + t.y) / 2, (h.z + t.z) / 2, "head between the leg tops");
    EXPECT_EQ(parts[3].mesh_count, 2);
}

TEST_F(CompassPose, ExtensionRunsFromTheKneeUpTheLeg)
{
    GlCompassPose pose;
    ASSERT_EQ(gl_compass_pose(0, 0, 300, 0, &pose), 1);
    // Set by hand, since gl_compass_pose leaves it 0 for spreads within reach; it adds a fifth
    // part to the usual four.
    pose.extension = 1;
    GlCompassPart parts[5];
    ASSERT_EQ(gl_compass_parts(&pose, parts), 5);
    const GlCompassPart& e = parts[4];
    EXPECT_EQ(e.mesh_count, 1);
    EXPECT_EQ(e.meshes[0], 0);
    expect_vec(e.origin, pose.knee[0], 0, 0, "on the page under the knee");
    EXPECT_NEAR(length(e.axis_y), 4, 1e-9);
    EXPECT_NEAR(length(e.axis_x), 4, 1e-9);
    // Unlike the other parts, this one carries its size in its axes and keeps scale 1. The foot's
    // lean limit puts the knee at 226.09 or farther, so 185.55 - knee is negative and fabs turns
    // it into a length of at least 40.54.
    EXPECT_NEAR(length(e.axis_z), std::fabs(300 - 78.05 - 36.4 - pose.knee[0]), 1e-9);
    EXPECT_DOUBLE_EQ(e.scale[2], 1);
}

TEST_F(CompassPose, RefusesMissingOutputAndValuesThatAreNotFinite)
{
    GlCompassPose pose;
    EXPECT_EQ(gl_compass_pose(0, 0, 1, 1, nullptr), 0);
    EXPECT_EQ(gl_compass_pose(NAN, 0, 1, 1, &pose), 0);
    EXPECT_EQ(gl_compass_pose(0, 0, INFINITY, 1, &pose), 0);
    EXPECT_EQ(gl_compass_parts(nullptr, nullptr), 0);
}

// In these cases the answer follows the sign of the two determinants multiplied: ortho with
// identity gives -1 and keeps the winding, while mirroring y or dropping the z flip gives +1 and
// does not.
TEST(ModelWinding, MirroredMappingsTurnTheFrontFace)
{
    // Column-major: an orthographic projection (z flipped) and identity.
    const double ortho[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double mirror_y[16] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(gl_model_keeps_winding(ortho, identity), 1);
    EXPECT_EQ(gl_model_keeps_winding(ortho, mirror_y), 0);
    EXPECT_EQ(gl_model_keeps_winding(identity, identity), 0);
}

}  // namespace
