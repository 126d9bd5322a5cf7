// The trace, regular polyhedron, solid and net tools run on the engine
// directly over named objects: what each pick chooses, which previews it
// builds, the hint it sets and the step it reaches.
#include "engine_scene.h"

#include "kernel/accessors.h"
#include "kernel/figure_context.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/facet.h"
#include "kernel/kinds/net.h"
#include "kernel/kinds/prism.h"
#include "kernel/kinds/roundsolid.h"
#include "kernel/kinds/trace.h"
#include "kernel/number_value.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "tools/tool_family_table.h"
#include "tools/tool_roles.h"

namespace {

// The fixed int32_t type lets these names stand in the brace lists of the rows below, and in calls
// to tool_set_engine_tool, without a narrowing conversion.
enum : int32_t {
    TRACE = 64,
    POLYHEDRON = 65,
    PRISM = 66,
    PYRAMID = 67,
    CYLINDER = 68,
    CONE = 69,
    SPHERE = 70,
    NET = 71,
    NET_ONE_CLICK = 72,
};

// A pick: 'c' click, 'h' hover, at a place over the named objects.
struct Pick {
    // Only 'c' is tested for: run() hovers for each pick and commits after a 'c', so any other
    // letter acts as a hover.
    char type;
    double x, y;
    // Names as objects() takes them, separated by spaces; "" leaves nothing under the pointer.
    const char* under;
};

struct SolidRow {
    const char* name;
    int32_t engine;
    // Ending on a hover leaves the candidate, previews, hint and step as that hover set them, with
    // no commit in between, and those are what the test reads.
    std::vector<Pick> picks;  // the last one is a hover
    const char* candidate;    // a scene name, "new" or "none"
    const char* first;        // the first preview: a scene name, "new" or "none"
    // Called only when there is a first preview, so rows that expect "none" carry any as a filler.
    bool (*first_is)(const FigObject*);
    int32_t previews;         // without the implied facets
    // A hint that is given must also have a text in the document's resources.
    const char* hint;         // null for none
    int32_t step;
};

bool any(const FigObject*) { return true; }
bool trace(const FigObject* obj) { return obj_is_trace(obj); }
bool net(const FigObject* obj) { return obj_is_net(obj); }

// Adds polygons, an arc and a prism to the base scene, then drives one tool through hover() and
// commit(). The members polyhedron_type and net_faces stand for the user's settings: hover()
// copies them into each input, so a test sets them before it hovers.
class SolidToolsTable : public EngineScene {
protected:
    // The base scene comes first, because the prism made at the end stands on its T2 and the new
    // objects go into its list.
    void SetUp() override
    {
        EngineScene::SetUp();
        // Two triangles side by side along the diagonal of a square, and a
        // third apart from them.
        FigObject* a = put("n0", obj_create_freepoint(list, 40, 0));
        FigObject* b = put("n1", obj_create_freepoint(list, 42, 0));
        FigObject* c = put("n2", obj_create_freepoint(list, 40, 2));
        FigObject* d = put("n3", obj_create_freepoint(list, 42, 2));
        // Both polygons use the very same point objects b and c, which makes that edge common to
        // them. The diagonal runs from (42,0) to (40,2), so the picks at (40.5,0.5) and (41.5,1.5)
        // fall on either side of it, inside N1 and N2.
        FigObject* lower[] = {a, b, c};
        FigObject* upper[] = {b, d, c};
        put("N1", obj_create_polygon(list, 3, lower));
        put("N2", obj_create_polygon(list, 3, upper));
        put("N3", triangle(50, 0));
        // The three points lie on the circle of radius 2 round (-8,0), and q at (-8,2) is where
        // the cylinder row hovers over the arc.
        FigObject* p = put("p", obj_create_freepoint(list, -10, 0));
        FigObject* q = put("q", obj_create_freepoint(list, -8, 2));
        put("arc", obj_create_arccircle(list, p, q, put("r", obj_create_freepoint(list, -6, 0))));
        // Differs from the 3.0 that hover() passes as the solid height, so a test can tell this
        // prism's own number from a newly made one.
        put("H", obj_create_freenumber(list, 1.5));
        // On a layer, as every object the user made, so that tools find it.
        fig_adopt_new_object(fig, put("prismT2", obj_create_prism_pg_nb(list, named["T2"], named["H"])));
    }
    // Runs one engine step with the named objects as the candidates under the pointer. The
    // position does not look anything up here: the names decide what can be picked, and the
    // coordinates only tell the tool where the pointer is.
    int32_t hover(double x, double y, const char* names)
    {
        std::vector<FigObject*> under = objects(names);
        PointerInput input = {};
        input.position = {x, y};
        input.box_point = input.position;
        input.candidate_count = int32_t(under.size());
        // An empty vector's data() need not be null, so the empty case is spelled out.
        input.candidates = under.empty() ? nullptr : under.data();
        input.trace_capacity = 50;
        input.solid_height = 3.0;
        input.polyhedron_type = polyhedron_type;
        input.net_faces = net_faces.data();
        input.net_face_count = int32_t(net_faces.size());
        return tool_engine_step(list, tool, &input, 4);
    }
    // Accepts what the last hover chose and passes on the answer of tool_commit, which the tests
    // expect to be 1 when the object is finished. The finished object is dropped here; tests that
    // need it take it from the previews beforehand.
    int commit()
    {
        FigObject* out = nullptr;
        return tool_commit(&out, list, tool);
    }
    // Neither resets the tool before nor after, so successive calls continue the same
    // construction.
    void run(const std::vector<Pick>& picks)
    {
        for (const Pick& p : picks) {
            // A click needs its hover first, because commit() takes no position and acts on what
            // this step left in the tool.
            hover(p.x, p.y, p.under);
            if (p.type == 'c')
                commit();
        }
    }
    // Counts the previews that are not facets. With a cube shown the list holds the cube and its 6
    // facets, 7 items, and the answer is 1.
    int32_t own_previews()
    {
        int32_t n = 0;
        for (int32_t i = 0; i < tool->previews.count; ++i)
            n += obj_is_facet(tool->previews.items[i]) ? 0 : 1;
        return n;
    }
    // Uses EXPECT because ASSERT returns without a value and cannot stand in a function that
    // returns a double.
    double number_value(FigObject* number)
    {
        NumberValue v{};
        EXPECT_EQ(obj_get_number_value(number, &v), 1);
        return v.value;
    }

    // 4 is the cube, which the cube rows of the table rely on; 3 to 7 cover the five regular
    // polyhedra.
    int32_t polyhedron_type = 4;
    // The polygons prepared for the one click net. While it is empty, that tool finds no candidate
    // even over a polygon.
    std::vector<FigObject*> net_faces;
};

// Each row picks a tool, replays its picks and compares the state after the last hover, then
// resets the tool and checks that the list is as long as before.
TEST_F(SolidToolsTable, PicksPreviewsHintsAndSteps)
{
    // Step 2 marks a hover whose commit would finish the object, step 1 one that still needs
    // picks. The sphere shows both ways to a height: over an empty page it previews itself and a
    // new number, so 2 previews, while after a click on "num" it uses that number and previews
    // only itself. A net stays at step 1 while polygons are added and reaches 2 on returning to
    // the first.
    const SolidRow rows[] = {
        {"trace: a number first", TRACE, {{'h', 0, 0, "num"}}, "num", "none", any, 0,
         "trace_of_object_trace_controlled_by_x", 1},
        {"trace: a point", TRACE, {{'h', 0, 0, "A"}}, "A", "new", trace, 1, "trace_of_object_trace_of_x", 2},
        {"trace: a point under the number", TRACE, {{'c', 0, 0, "num"}, {'h', 0, 0, "A"}}, "A", "new", trace, 1,
         "trace_of_object_of_x", 2},
        {"trace: a line", TRACE, {{'h', 2, 3, "CD"}}, "CD", "new", trace, 1, "trace_of_object_trace_of_x", 2},
        {"trace: a circle gives a point in it", TRACE, {{'h', 12, 0, "circle"}}, "new", "new", trace, 1,
         "trace_of_object_trace_of_x", 2},
        {"trace: never its own number", TRACE, {{'c', 0, 0, "num"}, {'h', 0, 0, "num"}}, "none", "none", any, 0,
         nullptr, 1},
        {"cube: centre", POLYHEDRON, {{'h', 0, 0, "A"}}, "A", "none", any, 0,
         "polyhedron_regular_cube_centered_at_x", 1},
        {"cube: vertex", POLYHEDRON, {{'c', 0, 0, "A"}, {'h', 4, 0, "B"}}, "B", "new", obj_is_polyhedron, 1,
         "polyhedron_regular_by_x", 2},
        {"cube: not on its centre", POLYHEDRON, {{'c', 0, 0, "A"}, {'h', 0, 0, "A"}}, "none", "none", any, 0,
         nullptr, 1},
        {"prism: a polygon gives a prism of the settings' height", PRISM, {{'h', 20.5, 0.5, "T1"}}, "T1", "new",
         obj_is_prism, 2, "z3d_prism_prism_with_base_x", 2},
        {"prism: a polygon carrying a prism shows that prism", PRISM, {{'h', 30.5, 0.5, "T2"}}, "T2", "prismT2",
         any, 1, "z3d_prism_prism_with_base_x", 2},
        {"prism: a number first", PRISM, {{'h', 0, 0, "num"}}, "num", "none", any, 0,
         "z3d_prism_prism_with_height_defined_by_x", 1},
        {"prism: number then polygon", PRISM, {{'c', 0, 0, "num"}, {'h', 20.5, 0.5, "T1"}}, "T1", "new",
         obj_is_prism, 1, "z3d_prism_with_base_x", 2},
        {"pyramid: a polygon", PYRAMID, {{'h', 20.5, 0.5, "T1"}}, "T1", "new", obj_is_pyramid, 2,
         "z3d_pyramid_pyramid_with_base_x", 2},
        {"cylinder: a circle", CYLINDER, {{'h', 12, 0, "circle"}}, "circle", "new", obj_is_cylinder, 2,
         "z3d_cylinder_cylinder_with_base_x", 2},
        {"cylinder: never on an arc", CYLINDER, {{'h', -8, 2, "arc"}}, "none", "none", any, 0, nullptr, 1},
        {"cone: number then circle", CONE, {{'c', 0, 0, "num"}, {'h', 12, 0, "circle"}}, "circle", "new",
         obj_is_cone, 1, "z3d_cone_with_base_x", 2},
        {"sphere: empty page gives a new centre", SPHERE, {{'h', -3, -3, ""}}, "new", "new", obj_is_sphere, 2,
         "z3d_sphere_sphere_with_base_x", 2},
        {"sphere: a number first", SPHERE, {{'h', 0, 0, "num"}}, "num", "none", any, 0,
         "z3d_sphere_sphere_with_height_defined_by_x", 1},
        {"sphere: number then point", SPHERE, {{'c', 0, 0, "num"}, {'h', 0, 3, "C"}}, "C", "new", obj_is_sphere,
         1, "z3d_sphere_with_base_x", 2},
        {"net: first polygon", NET, {{'h', 40.5, 0.5, "N1"}}, "N1", "new", net, 1, "net_add_x", 1},
        {"net: a neighbour", NET, {{'c', 40.5, 0.5, "N1"}, {'h', 41.5, 1.5, "N2"}}, "N2", "new", net, 1,
         "net_and_x", 1},
        {"net: a polygon apart", NET, {{'c', 40.5, 0.5, "N1"}, {'h', 50.5, 0.5, "N3"}}, "none", "new", net, 1,
         nullptr, 1},
        {"net: back on the first polygon ends it", NET,
         {{'c', 40.5, 0.5, "N1"}, {'c', 41.5, 1.5, "N2"}, {'h', 40.5, 0.5, "N1"}}, "none", "new", net, 1,
         "net_end_x", 2},
        {"net: one polygon is no net yet", NET, {{'c', 40.5, 0.5, "N1"}, {'h', 40.5, 0.5, "N1"}}, "none", "new",
         net, 1, nullptr, 1},
    };
    for (const SolidRow& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(tool_set_engine_tool(row.engine, tool), 1);
        // Taken once the tool is set and before the first pick, as the baseline for the leak check
        // at the end of the row.
        const int32_t count = list->count;
        run(row.picks);
        EXPECT_EQ(tool->step, row.step);
        EXPECT_EQ(name_of(tool->candidate), row.candidate);
        // Null when nothing is previewed, which the rows write as "none".
        FigObject* first = tool->previews.count ? tool->previews.items[0] : nullptr;
        EXPECT_EQ(name_of(first), row.first);
        if (first) {
            EXPECT_TRUE(row.first_is(first));
        }
        EXPECT_EQ(own_previews(), row.previews);
        if (row.hint) {
            EXPECT_STREQ(tool->hint_key, row.hint);
            EXPECT_NE(res_get_string(doc->resources, row.hint), nullptr) << "an English text";
        } else {
            EXPECT_EQ(tool->hint_key, nullptr);
        }
        // Must come before the two checks below: until then the previews and a new candidate, such
        // as the sphere's centre, are still held.
        tool_reset(tool);
        EXPECT_EQ(held(), 0);
        EXPECT_EQ(list->count, count) << "nothing left behind";
    }
}

// The height from the settings becomes a real number object, the solid's second parent, and not
// just a value inside the solid.
TEST_F(SolidToolsTable, ANewSolidStandsOnANewNumberOfTheSettingsHeight)
{
    ASSERT_EQ(tool_set_engine_tool(SPHERE, tool), 1);
    hover(-3, -3, "");
    // Stops the test here if the count is wrong, since both items are read next.
    ASSERT_EQ(tool->previews.count, 2);
    FigObject* sphere = tool->previews.items[0];
    FigObject* number = tool->previews.items[1];
    // The centre is the new point that the hover itself made as its candidate, as nothing was
    // under the pointer.
    EXPECT_EQ(sphere->parents[0], tool->candidate);
    EXPECT_EQ(sphere->parents[1], number);
    EXPECT_TRUE(tool_object_is_held(number));
    EXPECT_DOUBLE_EQ(number_value(number), 3.0);
    Vec2 centre{};
    double radius = 0.0, height = 0.0;
    ASSERT_EQ(obj_get_round_solid(sphere, &centre, &radius, &height), 1);
    EXPECT_DOUBLE_EQ(centre.x, -3.0);
    EXPECT_DOUBLE_EQ(centre.y, -3.0);
    EXPECT_DOUBLE_EQ(height, 3.0);
    // Compares pointers, so a sphere rebuilt with equal values would fail.
    hover(-3, -3, "");
    ASSERT_EQ(tool->previews.count, 2) << "the same place shows the same sphere again";
    EXPECT_EQ(tool->previews.items[0], sphere);
    EXPECT_EQ(tool->previews.items[1], number);

    // The prism already on T2 keeps its own number; nothing new is made.
    ASSERT_EQ(tool_set_engine_tool(PRISM, tool), 1);
    // Counted after the change of tool, so whatever the switch does with the sphere's previews
    // does not enter the comparison.
    const int32_t count = list->count;
    hover(30.5, 0.5, "T2");
    EXPECT_EQ(tool->previews.items[0], named["prismT2"]);
    EXPECT_EQ(list->count, count);
    // Still 1.5 although the hover passed a height of 3.0.
    EXPECT_DOUBLE_EQ(number_value(named["H"]), 1.5);
}

// Clicks the number first and the point second, then looks at the parents and the capacity of the
// trace before and after it is committed.
TEST_F(SolidToolsTable, ATraceFollowsItsControlAndTakesTheSettingsCapacity)
{
    ASSERT_EQ(tool_set_engine_tool(TRACE, tool), 1);
    hover(0, 0, "num");
    commit();
    hover(0, 0, "A");
    ASSERT_EQ(tool->step, 2);
    FigObject* made = tool->previews.items[0];
    ASSERT_EQ(made->parent_count, 2);
    // The traced object comes first and its control second, whatever the order of the picks; here
    // the number was clicked first.
    EXPECT_EQ(made->parents[0], named["A"]);
    EXPECT_EQ(made->parents[1], named["num"]);
    int32_t capacity = 0;
    ASSERT_EQ(obj_get_trace_capacity(made, &capacity), 1);
    // The 50 that hover() puts in every input.
    EXPECT_EQ(capacity, 50);
    EXPECT_EQ(commit(), 1);
    // The commit releases the preview itself as the finished object, so the same pointer can be
    // checked.
    EXPECT_FALSE(tool_object_is_held(made));
}

TEST_F(SolidToolsTable, TheFiveRegularPolyhedraNameThemselves)
{
    // In the order of the types, from 3 on: type 4 reads entry 1, the cube, which has 6 faces in
    // the array below.
    const char* hints[] = {"polyhedron_regular_tetrahedron_centered_at_x", "polyhedron_regular_cube_centered_at_x",
                           "polyhedron_regular_octahedron_centered_at_x",
                           "polyhedron_regular_dodecahedron_centered_at_x",
                           "polyhedron_regular_icosahedron_centered_at_x"};
    const int32_t faces[] = {4, 6, 8, 12, 20};
    ASSERT_EQ(tool_set_engine_tool(POLYHEDRON, tool), 1);
    for (int32_t type = 3; type <= 7; ++type) {
        SCOPED_TRACE(type);
        polyhedron_type = type;
        hover(0, 0, "A");
        // Read before the commit, while the tool still asks for the centre; the vertex pick has
        // another hint.
        EXPECT_STREQ(tool->hint_key, hints[type - 3]);
        EXPECT_NE(res_get_string(doc->resources, hints[type - 3]), nullptr);
        commit();
        hover(4, 0, "B");
        ASSERT_EQ(tool->step, 2);
        EXPECT_EQ(tool->previews.count - own_previews(), faces[type - 3]) << "one facet per face";
        // Drops the centre and the preview so that the next type starts again from its centre
        // pick.
        tool_reset(tool);
    }
    polyhedron_type = 8;
    hover(0, 0, "A");
    EXPECT_EQ(tool->hint_key, nullptr) << "no hint for a type that names no polyhedron";
}

// Gives N1 a look of its own, closes a net over N1 and N2, and then follows the net's dependents
// to the facet made from N1.
TEST_F(SolidToolsTable, AFinishedNetKeepsItsFacesAndTheirPolygonsLook)
{
    // Read first and then changed in three places, so the other fields of the style go back as
    // they were.
    ObjectStyle look{};
    ASSERT_EQ(obj_get_style(named["N1"], &look), 1);
    look.fillcolor[0] = 0.25;
    look.fillcolor[3] = 0.3;
    // Unfilled and nearly transparent on purpose: the facet must take the colour but still come
    // out filled and opaque.
    look.filled = 0;
    ASSERT_EQ(obj_set_style(named["N1"], &look), 1);
    ASSERT_EQ(tool_set_engine_tool(NET, tool), 1);
    // The last hover returns to the first polygon, which closes the net instead of adding a third
    // face.
    run({{'c', 40.5, 0.5, "N1"}, {'c', 41.5, 1.5, "N2"}, {'h', 40.5, 0.5, "N1"}});
    ASSERT_EQ(tool->step, 2);
    FigObject* made = tool->previews.items[0];
    EXPECT_EQ(commit(), 1);
    EXPECT_FALSE(tool_object_is_held(made));
    int32_t faces = 0;
    ASSERT_EQ(obj_net_face_count(made, &faces), 1);
    EXPECT_EQ(faces, 2);
    int32_t facets = 0;
    for (int32_t i = 0; i < made->dependent_count; ++i) {
        FigObject* facet = made->dependents[i];
        if (!obj_is_facet(facet))
            continue;
        ++facets;
        EXPECT_FALSE(tool_object_is_held(facet));
        // Only N1 was given a special look, so the facet of N2 is counted but its style is not
        // compared.
        if (obj_net_face_source(made, obj_facet_index(facet)) != named["N1"])
            continue;
        ObjectStyle got{};
        ASSERT_EQ(obj_get_style(facet, &got), 1);
        EXPECT_EQ(got.filled, 1);
        EXPECT_DOUBLE_EQ(got.fillcolor[0], 0.25);
        EXPECT_DOUBLE_EQ(got.fillcolor[3], 1.0) << "opaque";
    }
    EXPECT_EQ(facets, 2);
}

// The second click on N1 adds no input, and the later return to N1 closes the net without giving
// it a second face there.
TEST_F(SolidToolsTable, APolygonOfTheNetIsNotPickedTwice)
{
    ASSERT_EQ(tool_set_engine_tool(NET, tool), 1);
    run({{'c', 40.5, 0.5, "N1"}, {'c', 40.5, 0.5, "N1"}});
    EXPECT_EQ(tool->inputs.count, 1);
    // Carries on from the state above, with N1 as the only input, so N2 is the second face.
    run({{'c', 41.5, 1.5, "N2"}, {'h', 40.5, 0.5, "N1"}});
    ASSERT_EQ(tool->step, 2);
    int32_t faces = 0;
    ASSERT_EQ(obj_net_face_count(tool->previews.items[0], &faces), 1);
    EXPECT_EQ(faces, 2) << "one face per polygon";
}

TEST_F(SolidToolsTable, TheOneClickNetJoinsTheConnectedPolygons)
{
    // N3 and T1 share no edge with the others, and N2 is not first in the list, so the root can
    // only come from the pointer.
    net_faces = objects("N3 N1 N2 T1");
    ASSERT_EQ(tool_set_engine_tool(NET_ONE_CLICK, tool), 1);
    hover(41.5, 1.5, "N2");
    ASSERT_EQ(tool->step, 2);
    EXPECT_EQ(tool->candidate, named["N2"]);
    FigObject* made = tool->previews.items[0];
    ASSERT_TRUE(obj_is_net(made));
    int32_t faces = 0, root = 0;
    ASSERT_EQ(obj_net_face_count(made, &faces), 1);
    EXPECT_EQ(faces, 2) << "the polygons apart stay out";
    ASSERT_EQ(obj_net_root_id(made, &root), 1);
    // The root id is itself a face index, so it can be asked for its source polygon.
    EXPECT_EQ(obj_net_face_source(made, root), named["N2"]) << "the polygon under the pointer is the root";
    EXPECT_STREQ(tool->hint_key, "net_oneclic_x");
    EXPECT_NE(res_get_string(doc->resources, "net_oneclic_x"), nullptr);
    // The hint speaks of the net and not of the polygon under the pointer.
    EXPECT_EQ(tool->hint_object, made);
    EXPECT_EQ(tool->hint_object_is_new, 0);

    // The length the list should have once the next hover has dropped the net and its other
    // previews.
    const int32_t count = list->count - tool->previews.count;
    hover(50.5, 0.5, "N3");
    EXPECT_EQ(tool->step, 1) << "a polygon alone makes no net";
    EXPECT_EQ(tool->candidate, nullptr);
    EXPECT_EQ(tool->previews.count, 0);
    EXPECT_EQ(list->count, count);
    hover(0, 0, "A");
    EXPECT_EQ(tool->candidate, nullptr);
    // The same hover over N2 succeeded above, so only the emptied list can make it fail now.
    net_faces.clear();
    hover(41.5, 1.5, "N2");
    EXPECT_EQ(tool->candidate, nullptr) << "only the prepared polygons";
}

}  // namespace
