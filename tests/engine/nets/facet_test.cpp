// Facets of solids and nets: they follow their faces, a pick along the
// pointer's ray takes a solid's face, and figures holding nets and facets
// are written and read back byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "document/doc_hooks.h"
#include "document/fig_text.h"
#include "document/pages.h"
#include "engine/construction/construction_fixture.h"
#include "formats/io_figure_text.h"
#include "kernel/accessors.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_pick.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/util.h"
#include "net_fixture.h"
#include "net_view_fixture.h"

namespace {

// Reads figures from short text records and checks the facets that sit on solids and nets: their
// corners, their measures, and that the text written from them reads back unchanged. A small
// holder wraps records in the figure tags, reads and writes them, and finds objects by their
// position in the list. The later tests go through a view: they turn a world point into a pixel,
// pick or drag there, and look at what was hit or moved. The drag rounds share one document, so
// each ends by undoing its step and clearing the history.
const std::string kOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
const std::string kClose = "</rn_figure>";

// A square of side 2 (5) on points 1-4, the number 3 (6), the prism over
// them (7) and its six facets (8-13); a cube on two points (16) with
// facets 5 and 6 (17, 18); a net of two squares (19) with both its facets
// (20, 21).
const std::string kRecords =
    "k00(1,0,0);k00(2,2,0);k00(3,2,2);k00(4,0,2);k24(5,1,2,3,4);k26(6,3);kz0(7,5,6);"
    "k48(8,7,0);k48(9,7,1);k48(10,7,2);k48(11,7,3);k48(12,7,4);k48(13,7,5);"
    "k00(14,10,0);k00(15,11,0);kz2(16,14,15,\"cube\");k48(17,16,5);k48(18,16,6);"
    "k44(19,\"node(1,4,(0,5),(1,5),(1,6),(0,6));node(2,4,(1,5),(2,5),(2,6),(1,6));"
    "link(2,1,0.5,(1,5),(1,6));\");k49(20,19,1);k49(21,19,2);";

// Owns a figure and frees it with the scope, also when an ASSERT returns early. The layer flags
// are set at construction, before any record is read.
struct RecordFigure {
    Figure* fig = fig_new();
    RecordFigure() { fig_set_layer_flags(1, fig, LAYER_ACTIVE | LAYER_DRAWABLE); }
    ~RecordFigure() { fig_free(&fig); }
    // Takes bare records and adds the opening and closing tags itself, so a complete figure text
    // must have its tags cut off before it is passed in.
    int read(const std::string& records)
    {
        const std::string text = kOpen + records + kClose;
        FigureReadOptions options = {};
        const int ok = io_read_figure(fig, int32_t(text.size()), text.data(), &options);
        // The field starts out null and is released whether or not the read succeeded.
        mem_free(options.name_out);
        return ok;
    }
    std::string write()
    {
        // The objects are recomputed before writing, so the text comes from their current state. A
        // failed write gives an empty string.
        obj_list_recompute_all(fig->objects, nullptr);
        FigureWriteOptions options = {};
        options.short_codes = 1;
        options.write_settings = 1;
        int32_t length = 0;
        char* text = nullptr;
        if (!io_write_figure(nullptr, &options, fig, &length, &text))
            return "";
        std::string out(text, size_t(length));
        mem_free(text);
        return out;
    }
    // Counts from 1 along the list, so the position equals the record number as long as records
    // are numbered 1, 2, 3 and so on without gaps. Past the end it returns null.
    FigObject* at(int32_t serial)
    {
        int32_t i = 1;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next, ++i)
            if (i == serial)
                return obj;
        return nullptr;
    }
};

// An empty result means that the facet has no vertices to give, so callers check the size before
// they index into it.
std::vector<Vec3> corners_of(FigObject* facet)
{
    Vec3* points = nullptr;
    int32_t count = 0;
    Vec3 normal{};
    std::vector<Vec3> out;
    if (obj_get_facet_vertices(facet, &points, &count, &normal, nullptr))
        out.assign(points, points + count);
    mem_free(points);
    return out;
}

}  // namespace

TEST(Facets, FollowTheFacesOfTheirSolidAndNet)
{
    RecordFigure h;
    ASSERT_EQ(1, h.read(kRecords));
    // The cube's face list has six faces: index 5 is the last, 6 none.
    FigObject* last = h.at(17);
    ASSERT_EQ(1, obj_is_defined(last));
    Vec3 normal{};
    int32_t count = 0, convex = 0;
    Vec3* face = nullptr;
    ASSERT_EQ(1, solid_get_face(obj_get_mesh(h.at(16)), 5, &normal, &count, &face, &convex));
    const std::vector<Vec3> facet = corners_of(last);
    ASSERT_EQ(size_t(count), facet.size());
    // The distance must be exactly 0: the facet has the very corners of the mesh face, in the same
    // order, not merely close ones.
    for (int32_t i = 0; i < count; ++i)
        EXPECT_EQ(0.0, distance3(face[i], facet[i]));
    std::free(face);
    EXPECT_EQ(0, obj_is_defined(h.at(18)));
    // An undefined facet still keeps the index it was read with. Starting from -1 shows that the
    // getter really stored the 6.
    int32_t index = -1;
    EXPECT_EQ(1, obj_get_facet_index(h.at(18), &index));
    EXPECT_EQ(6, index);

    // The prism's facets make up its surface.
    double area = 0, sum = 0;
    // By hand: the square of side 2 gives two ends of area 4 and the height 3 gives four sides of
    // area 6, so 8 + 24 = 32.
    ASSERT_EQ(1, solid_measure(h.at(7), 0, &area));
    for (int32_t serial = 8; serial <= 13; ++serial) {
        FacetTriangle* triangles = nullptr;
        ASSERT_EQ(1, obj_get_facet_triangles(h.at(serial), &triangles, &count)) << serial;
        for (int32_t t = 0; t < count; ++t) {
            const Vec3* c = triangles[t].corners;
            const Vec3 u{c[1].x - c[0].x, c[1].y - c[0].y, c[1].z - c[0].z};
            const Vec3 v{c[2].x - c[0].x, c[2].y - c[0].y, c[2].z - c[0].z};
            // Half the length of the cross product of two edges is the area of the triangle,
            // whichever way round its corners run.
            sum += 0.5 * std::sqrt(std::pow(u.y * v.z - u.z * v.y, 2) + std::pow(u.z * v.x - u.x * v.z, 2) +
                                   std::pow(u.x * v.y - u.y * v.x, 2));
        }
        mem_free(triangles);
    }
    EXPECT_NEAR(area, sum, 1e-9);

    // A net's facets follow a fold, and the net's current facet is the
    // one of its leaf face.
    FigObject* net = h.at(19);
    EXPECT_EQ(h.at(21), obj_find_net_facet(net));
    // The hinge between the two squares is the edge from (1, 5) to (1, 6). Turned a quarter about
    // it, the corner (2, 5, 0) of face 2 goes to (1, 5, 1), so each x becomes 1, and z runs from 0
    // to 1 with its centre at 0.5.
    ASSERT_EQ(1, obj_set_net_fold_angle(3.141592653589793 / 2, net, 2));
    const std::vector<Vec3> lifted = corners_of(h.at(21));
    ASSERT_EQ(4u, lifted.size());
    for (const Vec3& c : lifted) {
        EXPECT_NEAR(1.0, c.x, 1e-12);
        EXPECT_GE(c.z, -1e-12);
    }
    Vec3 centre{};
    ASSERT_EQ(1, obj_get_facet_center(h.at(21), &centre));
    EXPECT_NEAR(0.5, centre.z, 1e-12);
}

TEST(Facets, MeasuresOfFacetsAndNets)
{
    RecordFigure h;
    // The areas of the net, of a prism's side and of a cube's face, and
    // the outline of that side.
    ASSERT_EQ(1, h.read(kRecords + "knb05(22,19);knb05(23,17);knb04(24,17);"));
    // Net 19 is two unit squares, area 2. Objects 23 and 24 both measure facet 17, a face of the
    // cube: an edge of √2 gives the area 2 and the outline 4√2, about 5.657.
    const struct {
        int32_t serial;
        double want;
    } cases[] = {{22, 2.0}, {23, 2.0}, {24, 4.0 * std::sqrt(2.0)}};
    for (const auto& c : cases) {
        double v = -1;
        EXPECT_EQ(1, obj_get_value(h.at(c.serial), &v)) << c.serial;
        EXPECT_NEAR(c.want, v, 1e-9) << c.serial;
    }
}

TEST(Facets, FiguresWithNetsAndFacetsReadAndWriteByteForByte)
{
    RecordFigure first;
    ASSERT_EQ(1, first.read(kRecords));
    const std::string text = first.write();
    // Facet 17 keeps its solid and its index in the text. Facet 18, which is undefined, goes
    // through the same round trip.
    EXPECT_NE(std::string::npos, text.find("k48(17,16,5);")) << text;
    EXPECT_NE(std::string::npos, text.find("k44(19,\"node(1,4,(0,5),")) << text;
    RecordFigure second;
    // Cuts out what stands between the tags, since read() adds them again. This relies on the
    // written opening tag being as long as kOpen.
    ASSERT_EQ(1, second.read(text.substr(kOpen.size(), text.find(kClose) - kOpen.size())));
    EXPECT_EQ(text, second.write());
}

// One bad record refuses the whole text: the points and cubes in front of it must not stay behind
// in the figure either. Among the nets, one has faces 2 and 3 each linked to the other, and one
// claims 2147483647 corners but lists three.
TEST(Facets, DamagedRecordsAreRefusedWhole)
{
    const struct {
        const char* what;
        const char* records;
    } cases[] = {
        {"facet of a point", "k00(1,0,0);k48(2,1,0);"},
        {"facet of a net of a point", "k00(1,0,0);k49(2,1,0);"},
        {"facet without index", "k00(1,0,0);k00(2,1,0);kz2(3,1,2,\"cube\");k48(4,3);"},
        {"negative index", "k00(1,0,0);k00(2,1,0);kz2(3,1,2,\"cube\");k48(4,3,-1);"},
        {"net facet of a solid", "k00(1,0,0);k00(2,1,0);kz2(3,1,2,\"cube\");k49(4,3,0);"},
        {"net with a cycle", "k44(1,\"node(1,3,(0,0),(1,0),(0,1));node(2,3,(1,0),(1,1),(0,1));"
                             "node(3,3,(5,5),(6,5),(5,6));link(2,3,0,(1,0),(0,1));link(3,2,0,(1,0),(0,1));\");"},
        {"net with a huge count", "k44(1,\"node(1,2147483647,(0,0),(1,0),(0,1));\");k49(2,1,1);"},
        {"net with a non-finite corner", "k44(1,\"node(1,3,(0,0),(1,0),(0,nan));\");"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordFigure h;
        EXPECT_EQ(0, h.read(c.records));
        EXPECT_EQ(0, h.fig->objects->count);
    }
}

TEST_F(NetViewTest, ThePointerPicksAPrismsFaceAndItsRim)
{
    read(kRecords);
    // The middle of the top face: that face's facet.
    PickQuery query{};
    // The point is the centre of the square at the prism's height of 3. The best match comes first
    // in the result, so the checks look at entry 0.
    std::vector<FigObject*> picked = pick_at(seen(1.0, 1.0, 3.0), &query);
    ASSERT_FALSE(picked.empty());
    ASSERT_TRUE(obj_is_facet(picked[0]));
    EXPECT_EQ(at(7), picked[0]->parents[0]);
    EXPECT_EQ(FACET_HIT_FACE, query.part_code);
    // All corners at height 3 show that this is the top facet; the bottom one lies under the same
    // point at height 0.
    for (const Vec3& c : corners_of(picked[0]))
        EXPECT_NEAR(3.0, c.z, 1e-12);
    // Near the top rim the prism itself, by its rim.
    picked = pick_at(seen(1.95, 1.0, 3.0), &query);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(at(7), picked[0]);
    EXPECT_EQ(PRISM_HIT_RIM, query.part_code);
    // A face of the net is picked through its facet.
    picked = pick_at(seen(0.5, 5.5, 0.0), &query);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(at(20), picked[0]);
}

TEST_F(NetViewTest, APressInsideAFacetFoldsItsFaceInOneUndoStep)
{
    read("k00(1,9,9);k00(2,9,9);k00(3,9,9);" + kNet);
    use("pointer_tool");
    // The first step gives the objects read their identifiers and styles;
    // from then on the text is what undo must give back.
    int round = 0;
    // Two plain drags and then one with shift. The text after undo is compared from the second
    // round on, because the first one still fills in identifiers and styles.
    for (const int32_t modifiers : {0, 0, int32_t(POINTER_SHIFT)}) {
        SCOPED_TRACE(round);
        const std::string before = figure_text(doc.get());
        Vec3 centre{};
        ASSERT_EQ(1, obj_get_facet_center(at(7), &centre));
        // The facet's centre is projected to the screen and cut to whole pixels. Pressing there,
        // well inside the outline, turns the face; a press near the outline would move the net.
        const Vec2 p = seen(centre.x, centre.y, centre.z);
        const int32_t x = int32_t(p.x), y = int32_t(p.y);
        doc_pointer_move(doc.get(), 0, 0, x, y);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, modifiers, x, y));
        // Two moves between press and release, which together must still leave a single undo step.
        doc_pointer_move(doc.get(), 1, modifiers, x, y - 30);
        doc_pointer_move(doc.get(), 1, modifiers, x, y - 60);
        ASSERT_TRUE(doc_pointer_release(doc.get(), 1, modifiers, x, y - 60));
        double angle = 0;
        ASSERT_EQ(1, obj_get_net_fold_angle(at(4), &angle, 3));
        // The drag has to turn the face clearly away from an angle of 0.5. Undo puts the old angle
        // back, so the same bound holds in each round.
        EXPECT_GT(std::fabs(angle - 0.5), 0.05);
        if (modifiers) {
            // With shift the angle snaps to multiples of 15 degrees. An angle of 45 degrees, for
            // example, gives 3 steps, a whole number.
            const double steps = angle / (15.0 * 3.141592653589793 / 180.0);
            EXPECT_NEAR(std::round(steps), steps, 1e-9);
        }
        // Only face 3 turned; the net stayed where it was.
        ASSERT_EQ(1, obj_get_net_fold_angle(at(4), &angle, 2));
        EXPECT_EQ(0.0, angle);
        EXPECT_EQ(1, undo_depth());
        ASSERT_EQ(1, doc_undo(doc.get()));
        if (round++ > 0) {
            EXPECT_EQ(before, figure_text(doc.get()));
        }
        // The history is emptied so that the next round again finds exactly one step of its own.
        doc_clear_history(doc.get());
    }
}

TEST_F(NetViewTest, APressNearAFacetsOutlineMovesTheNetInOneUndoStep)
{
    read("k00(1,9,9);k00(2,9,9);k00(3,9,9);" + kNet);
    use("pointer_tool");
    // A point just 0.05 from the line y = 0, close enough to the outline to take hold of the net
    // and not of the face.
    const Vec2 p = seen(0.5, 0.05, 0.0);
    const int32_t x = int32_t(p.x), y = int32_t(p.y);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string before = figure_text(doc.get());
        doc_pointer_move(doc.get(), 0, 0, x, y);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, x, y));
        doc_pointer_move(doc.get(), 1, 0, x + 20, y);
        doc_pointer_move(doc.get(), 1, 0, x + 40, y);
        ASSERT_TRUE(doc_pointer_release(doc.get(), 1, 0, x + 40, y));
        const std::vector<Vec3> moved = corners_of(at(5));
        ASSERT_EQ(4u, moved.size());
        // The first corner must have shifted along x while its height stays exactly 0: the net
        // slides in its plane and does not fold.
        EXPECT_GT(moved[0].x, 0.1);
        EXPECT_EQ(0.0, moved[0].z);
        EXPECT_EQ(1, undo_depth());
        ASSERT_EQ(1, doc_undo(doc.get()));
        if (round > 0) {
            EXPECT_EQ(before, figure_text(doc.get()));
        }
        doc_clear_history(doc.get());
    }
}

TEST_F(ConstructionDocTest, InAPlaneViewTheCurrentFacetsCornersMoveTheNet)
{
    const std::string text = kOpen + "k00(1,9,9);k00(2,9,9);k00(3,9,9);" + kNet + kClose;
    FigureReadRequest request = {};
    request.put_on_active_layer = 1;
    ASSERT_EQ(1, fig_merge_text(&request, fig, int32_t(text.size()), text.data()));
    fig_read_request_free(&request);
    obj_list_recompute_all(fig->objects, nullptr);
    // Clears what the merge may have left in the history, so that the undo depth below counts the
    // drag alone.
    doc_clear_history(doc.get());
    // Undo reads the figure back: the net is found afresh each time.
    auto net_now = [this] { return fig->objects->first->next->next->next; };
    ASSERT_TRUE(obj_is_net(net_now()));
    use("pointer_tool");
    // The current facet is face 2's: its corner (2, 0) is a handle.
    Vec2 at{};
    ASSERT_EQ(1, fig_world_point_to_screen(2.0, 0.0, fig, &at));
    // Rounded to the nearest pixel so that the press lands as close to the corner as whole pixels
    // allow.
    const int32_t x = int32_t(std::lround(at.x)), y = int32_t(std::lround(at.y));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const std::string before = figure_text(doc.get());
        doc_pointer_move(doc.get(), 0, 0, x, y);
        ASSERT_TRUE(doc_pointer_press(doc.get(), 1, 0, x, y));
        doc_pointer_move(doc.get(), 1, 0, x + 20, y);
        doc_pointer_move(doc.get(), 1, 0, x + 40, y);
        ASSERT_TRUE(doc_pointer_release(doc.get(), 1, 0, x + 40, y));
        FigObject* net = net_now();
        ASSERT_EQ(1, obj_is_defined(net));
        // The handle belongs to face 2, but the corner checked is one of the first node in the
        // tree: dragging a single corner carries the whole net along.
        EXPECT_GT(obj_net_data(net)->tree->nodes[0].outline.vertices[0].x, 0.1);
        EXPECT_EQ(1, undo_depth());
        ASSERT_EQ(1, doc_undo(doc.get()));
        if (round > 0) {
            EXPECT_EQ(before, figure_text(doc.get()));
        }
        doc_clear_history(doc.get());
    }
}
