// Solids read from figure texts: their constructors, measures, the
// recomputation after a base vertex moves or the height number changes
// status, records written again byte for byte, and damaged records.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "formats/io_figure_text.h"
#include "kernel/accessors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/graph.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/kinds/solid_mesh.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/polygon_constructors.h"
#include "kernel/constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

// Feeds short record texts through the figure reader and checks the solids that come out: their
// measures, their written form, and their state after a parent changes. FigureHolder wraps the
// records, owns the figure and finds an object by its position in the list. That position equals
// the serial in the text only while each record makes exactly one object, in order. The last test
// skips the reader and calls the constructors on a bare object list.
const std::string kOpen = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">";
const std::string kClose = "</rn_figure>";

// A square of side 2 (serial 5) on points 1-4, the number 3 (serial 6), and
// every solid on them, each with its area and volume.
const std::string kSolids =
    "k00(1,0,0);k00(2,2,0);k00(3,2,2);k00(4,0,2);k24(5,1,2,3,4);k26(6,3);"
    "kz0(7,5,6);kz1(8,5,6);kz2(9,1,2,\"cube\");k20(10,1,1);kz3(11,10,6);kz4(12,10,6);kz5(13,1,6);"
    "knb05(14,7);knb14(15,7);knb05(16,8);knb14(17,8);knb05(18,9);knb14(19,9);"
    "knb05(20,11);knb14(21,11);knb05(22,12);knb14(23,12);knb05(24,13);knb14(25,13);";

// The member initialiser creates the figure before the constructor body runs, so the layer flags
// are set on an existing figure. Each holder starts from an empty figure, which lets the texts
// count their serials from 1 again.
struct FigureHolder {
    Figure* fig = fig_new();
    FigureHolder() { fig_set_layer_flags(1, fig, LAYER_ACTIVE | LAYER_DRAWABLE); }
    ~FigureHolder() { fig_free(&fig); }

    // Returns the reader's own result and asserts nothing, because the damaged texts use it as
    // well as the good ones.
    int read(const std::string& records)
    {
        const std::string text = kOpen + records + kClose;
        // Zeroed so that name_out has a defined value at the mem_free below, even when the reader
        // stops before setting it.
        FigureReadOptions options = {};
        int ok = io_read_figure(fig, static_cast<int32_t>(text.size()), text.data(), &options);
        mem_free(options.name_out);
        return ok;
    }
    // Recomputes first, so the text reflects the current state of the parents. A failed write
    // gives an empty string, which the searches in the round-trip test would then report.
    std::string write()
    {
        obj_list_recompute_all(fig->objects, nullptr);
        FigureWriteOptions options = {};
        options.short_codes = 1;
        options.write_settings = 1;
        int32_t length = 0;
        char* text = nullptr;
        if (!io_write_figure(nullptr, &options, fig, &length, &text))
            return "";
        // The copy takes its size from length, not from a terminator, and must be made before the
        // writer's buffer is freed.
        std::string out(text, static_cast<size_t>(length));
        mem_free(text);
        return out;
    }
    // Counts list positions from 1 and does not compare a stored serial. A serial past the end
    // gives null.
    FigObject* at(int32_t serial)
    {
        int32_t i = 1;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next, ++i)
            if (i == serial)
                return obj;
        return nullptr;
    }
    // A failed lookup is reported with its serial but does not stop the test. The starting value
    // of -1 matches no area or volume expected here.
    double value(int32_t serial)
    {
        double v = -1;
        EXPECT_EQ(1, obj_get_value(at(serial), &v)) << serial;
        return v;
    }
};

const double kPi = 3.141592653589793;

}  // namespace

TEST(SolidRecords, SolidsMeasureTheirAreasAndVolumes)
{
    FigureHolder h;
    ASSERT_EQ(1, h.read(kSolids));
    // Twenty-five records must give 25 objects. If one were missing, later serials would point at
    // the wrong objects and the table below would mislead.
    ASSERT_EQ(25, h.fig->objects->count);
    // The slant is the height of a pyramid's side triangle: half the base side is 1 and the height
    // is 3, so it is √(1 + 9).
    const double s2 = std::sqrt(2.0), slant = std::sqrt(1.0 + 9.0);
    // Even serials are areas and odd ones volumes, in the order of the solids. For the cube, the
    // points lie 2 apart, so the edge is 2√2, the area 6 × 8 = 48 and the volume 16√2.
    const struct {
        int32_t serial;
        double want;
    } cases[] = {
        {14, 2 * 4 + 3 * 8},                                // prism: two bases, four sides
        {15, 12},
        {16, 4 + 4 * 0.5 * 2 * slant},                      // pyramid: apex over the centre
        {17, 4},
        {18, 6 * 2 * 2 * 2},                                // cube of edge 2√2 (corner 2 from the centre)
        {19, 16 * s2},
        {20, 2 * kPi * 3 + 2 * kPi},                        // cylinder r 1, h 3
        {21, 3 * kPi},
        {22, kPi * std::sqrt(10.0) + kPi},                  // cone r 1, h 3
        {23, kPi},
        {24, kPi * 9},                                      // sphere of diameter 3
        {25, 4.0 / 3.0 * kPi * 1.5 * 1.5 * 1.5},
    };
    // The tolerance grows with the expected value: an area of 48 may be off by 4.8e-8.
    for (const auto& c : cases)
        EXPECT_NEAR(c.want, h.value(c.serial), 1e-9 * c.want) << c.serial;
    int32_t type = 0;
    EXPECT_EQ(1, obj_get_solid_kind(h.at(9), &type));
    EXPECT_EQ(MESH_CUBE, type);
    EXPECT_EQ(1, obj_get_solid_kind(h.at(7), &type));
    EXPECT_EQ(MESH_PRISM, type);
    EXPECT_EQ(0, obj_get_solid_kind(h.at(11), &type));
    // Faces count from 0, so 5 is the cube's last face. Index 6 is refused, and the output is set
    // to 0 instead of keeping the 5 from the call before.
    int32_t index = -1;
    EXPECT_EQ(1, obj_solid_face_index(h.at(9), 5, &index));
    EXPECT_EQ(5, index);
    EXPECT_EQ(0, obj_solid_face_index(h.at(9), 6, &index));
    EXPECT_EQ(0, index);
}

TEST(SolidRecords, WrittenReadAndWrittenAgainByteForByte)
{
    FigureHolder first;
    ASSERT_EQ(1, first.read(kSolids + "kzA(26,5,6);kzB(27,10,6);kzC(28,10,6);kzD(29,1,6);"
                                      "kz2(30,1,3,\"regular_icosahedron\");kz2(31,2,1,\"regular_tetrahedron\");"
                                      "kz2(32,3,4,\"regular_octahedron\");kz2(33,4,1,\"regular_dodecahedron\");"));
    const std::string text = first.write();
    // Looked for explicitly, since the byte comparison at the end would also pass if both writes
    // dropped or changed the same record.
    EXPECT_NE(std::string::npos, text.find("kz2(9,1,2,\"cube\");")) << text;
    EXPECT_NE(std::string::npos, text.find("kz0(7,5,6);kz1(8,5,6);")) << text;
    FigureHolder second;
    // Cuts out what lies between the wrapper tags, because read() adds them again. This relies on
    // the written opening tag being as long as kOpen.
    ASSERT_EQ(1, second.read(text.substr(kOpen.size(), text.find(kClose) - kOpen.size())));
    EXPECT_EQ(text, second.write());
}

TEST(SolidRecords, DamagedRecordsFailCleanly)
{
    // A record whose parents are missing, equal or of the wrong kind leaves no solid. In the last
    // case the parents exist and only the height's value is bad, so all three spheres stay.
    const struct {
        const char* what;
        const char* records;
        int32_t solids;  // solids left in the figure
    } cases[] = {
        {"missing polygon", "k26(1,3);kz0(2,9,1);", 0},
        {"missing number", "k00(1,0,0);k00(2,1,0);k00(3,0,1);k24(4,1,2,3);kz1(5,4,8);", 0},
        {"one parent", "k00(1,0,0);k00(2,1,0);k00(3,0,1);k24(4,1,2,3);kz0(5,4);", 0},
        {"parents of the wrong kinds", "k00(1,0,0);k26(2,1);kz3(3,1,2);kz0(4,2,1);kz5(5,2,1);", 0},
        {"no name", "k00(1,0,0);k00(2,1,0);kz2(3,1,2,\"prism\");", 0},
        {"type 0 or 8 has no name", "k00(1,0,0);k00(2,1,0);kz2(3,1,2,\"0\");kz2(4,1,2,8);", 0},
        {"one point given twice", "k00(1,0,0);kz2(2,1,1,\"cube\");", 0},
        {"non-finite height", "k00(1,0,0);k26(2,nan);k26(3,inf);k26(4,1e999);kz5(5,1,2);kz5(6,1,3);kz5(7,1,4);", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FigureHolder h;
        // The result is deliberately not checked; what matters is how many solids remain and
        // whether they can be measured.
        h.read(c.records);
        int32_t solids = 0;
        for (FigObject* obj = h.fig->objects->first; obj; obj = obj->next)
            if (obj_is_3d(obj)) {
                ++solids;
                // A solid read from a damaged text is undefined or finite.
                double volume = 0;
                if (obj_is_defined(obj)) {
                    EXPECT_TRUE(solid_measure(obj, 1, &volume) && std::isfinite(volume));
                }
            }
        EXPECT_EQ(c.solids, solids);
        // The text is not looked at: this only makes recomputation and writing run over whatever
        // the damaged records left behind.
        h.write();
    }
}

TEST(SolidRecords, BaseAndHeightDriveTheSolidsAndNothingElse)
{
    FigureHolder h;
    // The extra segment hangs on two points of its own, so nothing done to the base or the height
    // should reach it.
    ASSERT_EQ(1, h.read(kSolids + "k00(26,7,7);k00(27,8,7);k14(28,26,27);"));
    // Brings the segment up to date before the drag; otherwise its flag would say nothing about
    // what the drag touched.
    obj_list_recompute_all(h.fig->objects, nullptr);
    FigObject* segment = h.at(28);
    ASSERT_TRUE(obj_is_defined(segment));

    // Drag vertex 3 from (2, 2) to (4, 2): the base grows to 6.
    FigObject* vertex = h.at(3);
    // The base becomes a trapezoid with parallel sides 2 and 4, a distance 2 apart: (2 + 4) / 2 ×
    // 2 = 6.
    const Vec2 to{4, 2};
    ASSERT_EQ(1, obj_move_point(vertex, &to, 0));
    EXPECT_EQ(1, segment->up_to_date);
    EXPECT_NEAR(18.0, h.value(15), 1e-9);  // prism volume 6 × 3
    EXPECT_NEAR(6.0, h.value(17), 1e-9);   // pyramid 6 × 3 / 3
    double height = 0;
    ASSERT_EQ(1, obj_get_solid_height(h.at(8), &height));
    EXPECT_DOUBLE_EQ(3.0, height);

    // An undefined height number leaves both undefined, and they come back.
    FigObject* number = h.at(6);
    // The whole record is fetched and only its status altered, so the value 3 survives the
    // undefined rounds.
    NumberValue v{};
    ASSERT_EQ(1, obj_get_number_value(number, &v));
    // The ordinary status must come last, both to show the recovery and to leave the figure
    // defined for the final volume check.
    for (int32_t status : {NUMBER_UNDEFINED, NUMBER_INFINITE, NUMBER_ORDINARY}) {
        v.status = status;
        ASSERT_EQ(1, obj_set_number_record(number, &v));
        const int defined = status == NUMBER_ORDINARY ? 1 : 0;
        // These are the solids that take number 6 as a parent. The cube, serial 9, rests on points
        // alone and is left out.
        for (int32_t serial : {7, 8, 11, 12, 13})
            EXPECT_EQ(defined, obj_is_defined(h.at(serial))) << status << " " << serial;
        for (int32_t serial : {15, 17}) {
            NumberValue measure{};
            // Reading the record still succeeds while the solid is undefined; the measure reports
            // it through its status, not through a failed call.
            ASSERT_EQ(1, obj_get_number_value(h.at(serial), &measure));
            EXPECT_EQ(defined, measure.status == NUMBER_ORDINARY) << status << " " << serial;
        }
        // The prism must hold no mesh while undefined and get one again once the height is back.
        EXPECT_EQ(defined, obj_get_mesh(h.at(7))->mesh != nullptr);
    }
    EXPECT_NEAR(18.0, h.value(15), 1e-9);
}

TEST(SolidConstructors, FindAgainRefuseAndLeaveUndefined)
{
    // A list without a figure: every equal object is reused.
    ObjectList* list = obj_list_new();
    FigObject* corners[] = {obj_create_freepoint(list, 0, 0), obj_create_freepoint(list, 2, 0),
                            obj_create_freepoint(list, 0, 2)};
    FigObject* polygon = obj_create_polygon(list, 3, corners);
    FigObject* number = obj_create_freenumber(list, 3);
    FigObject* circle = obj_create_circle1pt(list, corners[0]);
    ASSERT_TRUE(polygon && number && circle);
    FigObject* prism = obj_create_prism_pg_nb(list, polygon, number);
    FigObject* cube = obj_create_reg_polyhedron_2pts(list, corners[0], corners[1], MESH_CUBE);
    FigObject* cylinder = obj_create_cylinder_cc_nb(list, circle, number);
    FigObject* sphere = obj_create_sphere_pt_nb(list, corners[0], number);
    ASSERT_TRUE(prism && cube && cylinder && sphere);
    EXPECT_EQ(prism, obj_create_prism_pg_nb(list, polygon, number));
    // Same parents but another kind of solid: the search for an equal object must not stop at the
    // prism.
    EXPECT_NE(prism, obj_create_pyramid_pg_nb(list, polygon, number));
    EXPECT_EQ(cube, obj_create_reg_polyhedron_2pts(list, corners[0], corners[1], MESH_CUBE));
    EXPECT_EQ(cylinder, obj_create_cylinder_cc_nb(list, circle, number));
    EXPECT_EQ(sphere, obj_create_sphere_pt_nb(list, corners[0], number));
    // Another type or order is another solid.
    FigObject* reversed = obj_create_reg_polyhedron_2pts(list, corners[1], corners[0], MESH_CUBE);
    FigObject* octahedron = obj_create_reg_polyhedron_2pts(list, corners[0], corners[1], MESH_OCTAHEDRON);
    EXPECT_TRUE(reversed && octahedron && reversed != cube && octahedron != cube);

    // Taken after the accepted solids, so the comparison below shows that a refused call adds
    // nothing to the list.
    const int32_t count = list->count;
    EXPECT_EQ(nullptr, obj_create_reg_polyhedron_2pts(list, corners[0], corners[1], 8));
    EXPECT_EQ(nullptr, obj_create_reg_polyhedron_2pts(list, corners[0], corners[1], 2));
    // The refusal is about the same point object given twice. Two distinct points at equal
    // coordinates are accepted further down.
    EXPECT_EQ(nullptr, obj_create_reg_polyhedron_2pts(list, corners[0], corners[0], MESH_CUBE));
    EXPECT_EQ(nullptr, obj_create_prism_pg_nb(list, number, polygon));
    EXPECT_EQ(nullptr, obj_create_cone_cc_nb(list, polygon, number));
    EXPECT_EQ(count, list->count);

    // Two points at one place: a solid that stays undefined.
    FigObject* twin = obj_create_freepoint(list, 0, 0);
    FigObject* flat = obj_create_reg_polyhedron_2pts(list, corners[0], twin, MESH_TETRAHEDRON);
    ASSERT_NE(nullptr, flat);
    EXPECT_EQ(0, obj_is_defined(flat));
    // Starts at -1 so that the 0 checked below must have been written by the failing call.
    int32_t faces = -1;
    EXPECT_EQ(0, obj_solid_face_count(flat, &faces));
    EXPECT_EQ(0, faces);
    obj_list_free(&list);
}
