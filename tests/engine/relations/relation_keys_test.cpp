// The construction keys: by kind, by build subtype, the keys the kind data
// chooses, their English texts and the descriptor that carries them.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../objindex/objindex_fixture.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/polyhedron.h"
#include "kernel/number_constructors.h"
#include "kernel/object_descriptor.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "kernel/relation_keys.h"
#include "kernel/util.h"
#include "objects/mcqgroup_kind.h"
#include "objects/text_kind.h"

namespace {

// Copies the text before mem_free releases it, so the caller gives up the pointer and keeps an
// ordinary string. A null key becomes "(none)", the same word the tests put in place of a null
// table entry, so "has no key" can be compared like any other answer.
std::string take(char* key)
{
    std::string text = key ? key : "(none)";
    mem_free(key);
    return text;
}

// Asks by codes alone, without an object, so no kind data can take part. The default subtype 0
// lies outside the range that replaces the kind's key, which leaves the key of the kind itself.
std::string key_for(int32_t kind, int32_t subtype = 0)
{
    return take(relation_key_for(kind, subtype));
}

// Asks a built object, so the answer may depend on its subtype, its data and what it is linked to.
std::string key_of(FigObject* obj)
{
    return take(obj_relation_key(obj));
}

std::vector<std::string> all_keys()
{
    std::vector<std::string> keys;
    // The lambda captures nothing, so that it can be passed as a plain callback; the vector
    // reaches it through the user pointer. Each key is copied into a std::string during the call,
    // so the result does not depend on how long the listed pointers stay valid.
    relation_keys_each([](const char* key, void* user) { static_cast<std::vector<std::string>*>(user)->push_back(key); },
                       &keys);
    return keys;
}

// One expected answer. Keys are not unique per kind: 44, 49 and 50 all expect relation_text_free,
// so a key cannot be mapped back to a kind.
struct KindRow {
    int32_t kind;
    const char* key;  // null: none
};

// Every kind code, with the key it takes before its kind data has a say.
const KindRow kKinds[] = {
    {1, "relation_point_free"}, {2, "relation_point_on"}, {3, "relation_point_in"}, {4, "relation_point_inters"},
    {5, "relation_point_vertex_of_line"}, {6, "relation_point_vertex_of_polygon"},
    {7, "relation_point_vertex_of_circle"}, {8, "relation_point_vertex_of_circle_sector"},
    {9, "relation_point_built"}, {10, "relation_line_by_point_and_direction"}, {11, "relation_line_by_two_points"},
    {12, "relation_line_ray_by_point_and_direction"}, {13, "relation_line_ray_by_two_points"},
    {14, "relation_line_segment_by_two_points"}, {15, "relation_line_edge_of_polygon"},
    {16, "relation_line_built"}, {17, "relation_axis"}, {18, "relation_line_vector_by_two_points"},
    {19, "relation_line_vector_by_point_and_two_vectors"}, {20, "relation_line_vector_built"},
    {21, "relation_circle_by_center_and_radius"}, {22, "relation_circle_by_center_and_point"},
    {23, "relation_circle_by_three_points"}, {24, "relation_circle_arc_by_three_points"},
    {25, "relation_circle_built"}, {26, "relation_circle_arc_built"}, {27, "relation_polygon_by_n_points"},
    {28, "relation_polygon_regular_by_center_and_point"}, {29, "relation_polygon_built"},
    {30, "relation_number_free"}, {31, "relation_number_free_symbolic"}, {32, "relation_number_built"},
    {33, nullptr}, {34, nullptr}, {35, "relation_locus"}, {36, "relation_locus_built"}, {37, "relation_graph"},
    {38, "relation_conic_by_five_points"}, {39, "relation_conic_ellipsis_ffp"},
    {40, "relation_conic_hyperbola_ffp"}, {41, "relation_conic_parabola_fp"}, {42, "relation_conic_built"},
    {43, "relation_expression"}, {44, "relation_text_free"}, {45, "relation_text_free_text_note"},
    {46, "relation_text_free_text_zone"}, {47, "relation_text_glue"}, {48, "relation_text_cell"},
    {49, "relation_text_free"}, {50, "relation_text_free"}, {51, nullptr}, {52, "relation_button_icon"},
    {53, "relation_button_of_macro"}, {54, "relation_button_of_sequence"}, {55, "relation_cellarray"},
    {56, "relation_dataview"}, {57, nullptr}, {58, nullptr}, {59, "relation_grid"}, {60, "relation_media_free"},
    {61, "relation_media_attached"}, {62, "relation_media_built"}, {63, "relation_model3_free"},
    {64, "relation_model3_attached"}, {65, "relation_trace"}, {66, "relation_trace_built"},
    {67, "relation_polyhedron_prism_by_polygon_and_a_number"},
    {68, "relation_polyhedron_pyramid_by_polygon_and_a_number"},
    {69, "relation_polyhedron_regular_by_two_points"}, {70, "relation_cylinder_by_circle_and_a_number"},
    {71, "relation_cone_by_circle_and_a_number"}, {72, "relation_sphere_by_point_and_a_number"},
    {73, "relation_facet_of_polyhedron"}, {74, "relation_facet_of_net"},
    {75, "relation_anglemark_by_three_points"}, {76, "relation_anglemark_built"},
    {77, "relation_circlesector_by_a_circle_and_two_points"},
    {78, "relation_circlesector_by_a_circle_a_point_and_a_number"}, {79, "relation_circlesector_built"},
    {80, "relation_container"}, {81, "relation_container_attached"}, {82, "relation_group"},
    {83, "relation_net_free"}, {84, "relation_calculator"}, {85, "relation_action"}, {86, "relation_slider"},
    {87, "relation_mcq"}, {88, "relation_mcq_unique"}, {89, "relation_macro"},
    {90, "relation_macro_instance_point"}, {91, "relation_macro_instance_line"},
    {92, "relation_macro_instance_vector"}, {93, "relation_macro_instance_circle"},
    {94, "relation_macro_instance_circle_arc"}, {95, "relation_macro_instance_number"},
    {96, "relation_macro_instance_polygon"}, {97, "relation_macro_instance_locus"},
    {98, "relation_macro_instance_conic"}, {99, "relation_macro_instance_text"},
    {100, "relation_macro_instance_media"}, {101, "relation_macro_instance_trace"},
    {102, "relation_macro_instance_prism"}, {103, "relation_macro_instance_pyramid"},
    {104, "relation_macro_instance_polyhedron"}, {105, "relation_macro_instance_cylinder"},
    {106, "relation_macro_instance_cone"}, {107, "relation_macro_instance_sphere"},
    {108, "relation_macro_instance_net"}, {109, "relation_macro_instance_facet"},
    {110, "relation_macro_instance_angle_mark"}, {111, "relation_macro_instance_circle_sector"},
    {112, "relation_macro_instance_model3"}, {113, "relation_macro_instance_dataview"},
    {114, "relation_sequence"},
};

// Walks the table with subtype 0, then tries the codes just outside both ends of it.
TEST(RelationKeys, EveryKindHasItsKey)
{
    // One row for each code from 1 to 114. The count catches a row dropped or added by mistake,
    // which the loop alone would not notice.
    ASSERT_EQ(sizeof kKinds / sizeof kKinds[0], 114u);
    for (const KindRow& row : kKinds)
        EXPECT_EQ(key_for(row.kind), row.key ? row.key : "(none)") << "kind " << row.kind;
    // 0 and 115 are the neighbours of the first and last code; an unknown code must give a null
    // key rather than the key of a nearby kind.
    EXPECT_EQ(key_for(0), "(none)");
    EXPECT_EQ(key_for(115), "(none)");
}

// Six consecutive subtypes that share the start of their key; the rest is the name of the
// transformation.
struct BlockRow {
    // The subtype of the block's first image: 6 stands for 6 to 11, with "dilate" at 11.
    int32_t first;
    const char* prefix;
};

// The blocks do not cover the whole range. Subtypes 12 to 16 and 29 to 32 lie between them and 1
// to 5 before them; those are checked row by row in OtherSubtypesReplaceTheKindKey. From 33 on the
// blocks follow each other without a gap, up to 86.
const BlockRow kBlocks[] = {
    {6, "relation_point_built_"},        {17, "relation_line_built_"},     {23, "relation_vector_built_"},
    {33, "relation_circle_built_"},      {39, "relation_circle_arc_built_"}, {45, "relation_polygon_built_"},
    {51, "relation_locus_built_"},       {57, "relation_conic_built_"},    {63, "relation_media_built_"},
    {69, "relation_trace_built_"},       {75, "relation_anglemark_built_"},
    {81, "relation_circlesector_built_"},
};

// Every subtype is asked with the built point's kind, although the blocks name lines, circles and
// other things too. That shows the subtype alone decides here: first 33 with i = 4 is subtype 37,
// and the answer is relation_circle_built_rotate even for a point kind.
TEST(RelationKeys, EachTransformationBlockNamesItsSixImages)
{
    // The position of a word is its offset in the block, so the order here is part of the
    // expectation. The words are compared letter for letter with the end of the key.
    const char* words[] = {"central_symetry", "axial_symetry", "translate_by_vector", "translate_by_two_points",
                           "rotate", "dilate"};
    for (const BlockRow& block : kBlocks)
        for (int32_t i = 0; i < 6; ++i)
            EXPECT_EQ(key_for(KIND_BUILT_POINT, block.first + i), std::string(block.prefix) + words[i])
                << "subtype " << block.first + i;
    // The same block asked with a vector kind: 27 is 23 + 4, the fifth word, so the answer matches
    // what the loop expects for the point kind.
    EXPECT_EQ(key_for(KIND_BUILT_VECTOR, 27), "relation_vector_built_rotate");
}

// Covers the subtypes below 87 that belong to no transformation block. They too are asked with one
// kind, the built line, whether their key speaks of a point, a line or a circle.
TEST(RelationKeys, OtherSubtypesReplaceTheKindKey)
{
    // Subtypes 4 and 5 share one key, so the key does not tell these two constructions apart.
    const std::pair<int32_t, const char*> rows[] = {
        {1, "relation_point_built_middle_of_two_points"},
        {2, "relation_point_built_middle_of_segment"},
        {3, "relation_point_built_by_two_numbers"},
        {4, "relation_point_built_measurement_transfer"},
        {5, "relation_point_built_measurement_transfer"},
        {12, "relation_line_built_perpendicular_of_a_line_by_a_point"},
        {13, "relation_line_built_parallel_of_a_line_by_a_point"},
        {14, "relation_line_built_perpendicular_bisector_of_two_points"},
        {15, "relation_line_built_perpendicular_bisector_of_a_segment"},
        {16, "relation_line_built_angle_bisector"},
        {29, "relation_circle_built_compass_by_two_points"},
        {30, "relation_circle_built_compass_by_segment"},
        {31, "relation_circle_built_compass_by_circle"},
        {32, "relation_circle_built_compass_by_number"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(key_for(KIND_BUILT_LINE, row.first), row.second) << "subtype " << row.first;
    // Outside 1..112 the kind keeps its own key.
    EXPECT_EQ(key_for(KIND_BUILT_NUMBER, 113), "relation_number_built");
    // 0 lies just below the range and 113 just above it, since the last number subtype is 87 + 25
    // = 112.
    EXPECT_EQ(key_for(KIND_BUILT_NUMBER, 0), "relation_number_built");
}

// The number subtypes run without a gap from 87 to 112, one for each word below.
TEST(RelationKeys, NumberSubtypesNameTheirMeasure)
{
    // The index plus 87 is the subtype: "distance" has index 7 and so belongs to 94,
    // "condition_result" has index 19 and belongs to 106. A word inserted in the middle would
    // shift all that follow.
    const char* words[] = {
        "coordinate_x", "coordinate_y", "line_equation_a", "line_equation_b", "circle_equation_a",
        "circle_equation_b", "circle_equation_c", "distance", "length", "area", "volume", "slope",
        "angle_by_three_points", "angle_by_arccircle", "angle_by_anglemark", "angle_by_circlesector",
        "inside_counter", "expression_result", "calculator_result", "condition_result", "boolean_not",
        "cardinal", "container_property", "mcq_result", "slider_value", "copy_of_number",
    };
    // The 26 is written out and has to match the number of words; a smaller bound would silently
    // leave the last ones unchecked.
    for (int32_t i = 0; i < 26; ++i)
        EXPECT_EQ(key_for(KIND_BUILT_NUMBER, 87 + i), std::string("relation_number_built_") + words[i]);
}

// Gives each test a figure of its own, without a document, and short ways to put objects in its
// list.
class RelationObjects : public ::testing::Test {
protected:
    void TearDown() override { fig_free(&fig); }
    FigObject* point(double x, double y) { return obj_create_freepoint(list, x, y); }
    // Centre at the origin, vertex at (1 + n, step), so the two never coincide. The key depends on
    // both numbers: five sides give a pentagon with step 1 and a pentagram with step 2 or 3, while
    // eight sides give an octagon with step 1 but the general key with step 3.
    FigObject* regular(int32_t n, int32_t step)
    {
        return obj_create_regular_polygon(list, point(0, 0), point(1 + n, step), n, step);
    }
    // Has to stay declared before list: members are initialised in order of declaration, and list
    // reads fig->objects.
    Figure* fig = fig_new();
    ObjectList* list = fig->objects;
};

// The keys that the kind data chooses, and the objects without a key.
TEST_F(RelationObjects, KindDataChoosesTheKey)
{
    // The first four points are the corners of a 4 by 3 rectangle, taken in order around it; the
    // fifth lies outside and serves as the extra corner that takes a polygon past the named
    // triangle and quadrangle.
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* c = point(4, 3);
    FigObject* d = point(0, 3);
    FigObject* e = point(-1, 1);
    FigObject* three[] = {a, b, c};
    FigObject* four[] = {a, b, c, d};
    FigObject* five[] = {a, b, c, d, e};
    // The operands of the two condition results, whose keys end with the operator they were built
    // with, such as "lte".
    FigObject* number = obj_create_freenumber(list, 2);
    FigObject* other = obj_create_freenumber(list, 3);
    // A coordinate system has no key, but its way of construction shows in the grid built on it: a
    // grid on system1 reads relation_grid, one on system3 relation_grid_by_three_points.
    FigObject* system1 = obj_create_coordsystem_1pt(list, a);
    FigObject* system3 = obj_create_coordsystem_3pts(list, b, c, d);
    FigObject* fraction = obj_create_fraction(list);
    FigObject* zone = obj_create_fraction_zone(list);
    // Three bars from the same constructor. What sets them apart is the object they are linked to:
    // a fraction, a fraction zone, or nothing, in which case there is no key at all.
    FigObject* bar = obj_create_fractionbar(list);
    FigObject* zone_bar = obj_create_fractionbar(list);
    FigObject* loose_bar = obj_create_fractionbar(list);
    // The links have to exist before the rows ask for keys; an unlinked bar would answer like
    // loose_bar.
    ASSERT_EQ(obj_link_member(fraction, bar), 1);
    ASSERT_EQ(obj_link_member(zone, zone_bar), 1);
    FigObject* several = obj_create_dynamic_mcq(list);
    // The same with texts: linked to the group, a text can read as an answer, while the unlinked
    // one keeps the key of a free text. The question is linked first, and the key checked is that
    // of the second member.
    FigObject* question = obj_create_dynamicmcq_text(list);
    FigObject* answer = obj_create_dynamicmcq_text(list);
    FigObject* loose_answer = obj_create_dynamicmcq_text(list);
    ASSERT_EQ(obj_link_member(several, question), 1);
    ASSERT_EQ(obj_link_member(several, answer), 1);
    // Changes the group's key to relation_mcq_multiple. A group fresh from the same constructor
    // reads relation_mcq_unique, as a row below shows.
    ASSERT_EQ(mcq_group_set_type(several, MCQ_SEVERAL_ANSWERS), 1);
    FigObject* grid1 = obj_create_grid(list, system1);
    // Needed by the axis texts, whose last argument chooses the key: 1 and 2 give the axis name, 3
    // and 9 a graduation, 10 the scale, and 11 falls back to the free text.
    FigObject* axis = obj_create_axis(list, system1, 1);

    // Each object is built while the table is filled. Some rows are there for the fallback: the
    // symbolic number "speed" and the seven-sided polygon have no special key and keep the general
    // one. The last number of a regular polyhedron, 3 to 7, picks the solid, from tetrahedron to
    // icosahedron.
    const std::pair<FigObject*, const char*> rows[] = {
        {obj_create_polygon(list, 3, three), "relation_polygon_by_n_points_triangle"},
        {obj_create_polygon(list, 4, four), "relation_polygon_by_n_points_quadrangle"},
        {obj_create_polygon(list, 5, five), "relation_polygon_by_n_points"},
        {regular(3, 1), "relation_polygon_regular_by_center_and_point_triangle"},
        {regular(4, 1), "relation_polygon_regular_by_center_and_point_square"},
        {regular(5, 1), "relation_polygon_regular_by_center_and_point_pentagon"},
        {regular(5, 2), "relation_polygon_regular_by_center_and_point_pentagram"},
        {regular(5, 3), "relation_polygon_regular_by_center_and_point_pentagram"},
        {regular(6, 1), "relation_polygon_regular_by_center_and_point_hexagon"},
        {regular(8, 1), "relation_polygon_regular_by_center_and_point_octagon"},
        {regular(7, 1), "relation_polygon_regular_by_center_and_point"},
        {regular(8, 3), "relation_polygon_regular_by_center_and_point"},
        {obj_create_freesymbolicnumber(list, "timer"), "relation_number_free_symbolic_timer"},
        {obj_create_freesymbolicnumber(list, "object_user_change"), "relation_number_free_symbolic_user_change"},
        {obj_create_freesymbolicnumber(list, "speed"), "relation_number_free_symbolic"},
        {obj_create_nb_condition_result(list, number, other, "lte"), "relation_number_built_condition_result_lte"},
        {obj_create_nb_condition_result(list, number, other, "xor"), "relation_number_built_condition_result_xor"},
        {obj_create_nb_distance(list, a, b), "relation_number_built_distance"},
        {obj_create_pt_meastransf_ex(list, number, obj_create_segment(list, a, b), a, 1),
         "relation_point_built_measurement_transfer"},
        {obj_create_pt_mid2pts(list, a, c), "relation_point_built_middle_of_two_points"},
        {bar, "relation_fraction_free"},
        {zone_bar, "relation_fraction_zone_free"},
        {loose_bar, nullptr},
        {fraction, nullptr},
        {zone, nullptr},
        {system1, nullptr},
        {system3, nullptr},
        {grid1, "relation_grid"},
        {obj_create_grid(list, system3), "relation_grid_by_three_points"},
        {obj_create_axistext(list, axis, grid1, 1), "relation_text_axis_xy"},
        {obj_create_axistext(list, axis, grid1, 2), "relation_text_axis_xy"},
        {obj_create_axistext(list, axis, grid1, 3), "relation_text_axis_graduation"},
        {obj_create_axistext(list, axis, grid1, 9), "relation_text_axis_graduation"},
        {obj_create_axistext(list, axis, grid1, 10), "relation_text_axis_scale"},
        {obj_create_axistext(list, axis, grid1, 11), "relation_text_free"},
        {answer, "relation_mcq_answer"},
        {loose_answer, "relation_text_free"},
        {several, "relation_mcq_multiple"},
        {obj_create_dynamic_mcq(list), "relation_mcq_unique"},
        {obj_create_reg_polyhedron_2pts(list, a, b, 3), "relation_polyhedron_regular_by_two_points_regular_tetrahedron"},
        {obj_create_reg_polyhedron_2pts(list, a, b, 4), "relation_polyhedron_regular_by_two_points_cube"},
        {obj_create_reg_polyhedron_2pts(list, a, b, 5), "relation_polyhedron_regular_by_two_points_regular_octahedron"},
        {obj_create_reg_polyhedron_2pts(list, a, b, 6), "relation_polyhedron_regular_by_two_points_regular_dodecahedron"},
        {obj_create_reg_polyhedron_2pts(list, a, b, 7), "relation_polyhedron_regular_by_two_points_regular_icosahedron"},
    };
    // Taken once, before the loop, and put in a set because each row with a key looks itself up
    // there.
    const std::vector<std::string> keys = all_keys();
    const std::set<std::string> listed(keys.begin(), keys.end());
    int32_t row = 0;
    for (const auto& [obj, key] : rows) {
        // A null object also answers "(none)", as the last line of this test checks. Without this
        // assertion a failed constructor would pass unnoticed in the rows that expect no key.
        ASSERT_NE(obj, nullptr) << "row " << row;
        std::string got = key_of(obj);
        EXPECT_EQ(got, key ? key : "(none)") << "row " << row;
        // A key that an object can give but the listing leaves out would escape
        // EveryKeyReadsInEnglish, which goes through listed keys alone.
        if (key) {
            EXPECT_TRUE(listed.count(got)) << got << " is not listed";
        }
        ++row;
    }
    EXPECT_EQ(key_of(nullptr), "(none)");
}

// Reads the whole catalogue as raw text, without parsing it. If the file can't be opened the
// result is an empty string, which the caller has to check.
std::string english_catalogue()
{
    // The two strings are joined at compile time, so VKD_TEST_DATA_DIR must be defined as a string
    // literal.
    std::ifstream file(VKD_TEST_DATA_DIR "/../../resources/languages/strings_en_US.xml");
    std::stringstream xml;
    xml << file.rdbuf();
    return xml.str();
}

// Each key once, and each with a text in the shipped English catalogue.
TEST(RelationKeys, EveryKeyReadsInEnglish)
{
    const std::vector<std::string> keys = all_keys();
    // The set drops duplicates, so a key listed twice makes it smaller than the vector.
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    const std::string catalogue = english_catalogue();
    // Reports an unreadable file as such, instead of as a missing first key.
    ASSERT_FALSE(catalogue.empty());
    for (const std::string& key : keys) {
        // The closing tag is part of the search, so relation_polygon_by_n_points can't be
        // satisfied by the entry of its longer relative ending in _triangle. The id and the value
        // have to follow each other with no space or line break between them.
        std::string entry = "<id>" + key + "</id><value>";
        size_t at = catalogue.find(entry);
        // Stops at the first missing key, because the next check would otherwise index from npos.
        ASSERT_NE(at, std::string::npos) << key;
        // The character right after the opening value tag; a '<' there means the value is closed
        // at once.
        EXPECT_NE(catalogue[at + entry.size()], '<') << key << " has an empty text";
    }
}

// The descriptor and the indexed access give the key the object gives.
TEST_F(ObjIndexTest, DescriptorAndIndexGiveTheObjectsKey)
{
    // One object for each source of a key: the free point takes it from its kind, the midpoint
    // from its subtype, the five-sided polygon with step 2 from its data, and the coordinate
    // system has none.
    FigObject* a = point(0, 0);
    FigObject* b = point(3, 0);
    FigObject* objects[] = {a, add(obj_create_pt_mid2pts(list, a, b)),
                            add(obj_create_regular_polygon(list, a, b, 5, 2)),
                            add(obj_create_coordsystem_1pt(list, a))};
    int32_t ids[4] = {};
    for (int32_t i = 0; i < 4; ++i) {
        // The index is built from ids, so each object needs one first. The ids are passed in the
        // order of objects, which is why index i below means objects[i].
        ASSERT_EQ(obj_assign_id(list, objects[i]), 1);
        ids[i] = objects[i]->id;
    }
    ASSERT_EQ(doc_index_objects_by_ids(doc.get(), 4, ids), 4);
    for (int32_t i = 0; i < 4; ++i) {
        std::string direct = key_of(objects[i]);
        // A new descriptor for each object, asked for the relation key alone. Its text is read
        // before objdesc_free.
        ObjectDescriptor desc;
        objdesc_init(&desc, DESC_RELATION_KEY);
        ASSERT_EQ(fig_get_object_info(fig, i, &desc), 1);
        EXPECT_EQ(desc.relation_key ? desc.relation_key : "(none)", direct) << i;
        objdesc_free(&desc);
        // This call hands over an allocated key like the two wrapped above, so it also goes
        // through take.
        EXPECT_EQ(take(doc_get_indexed_relation_key(doc.get(), i)), direct) << i;
    }
    // Fixed answers, since the loop would also be satisfied if all three ways agreed on a wrong
    // key.
    EXPECT_EQ(take(doc_get_indexed_relation_key(doc.get(), 2)), "relation_polygon_regular_by_center_and_point_pentagram");
    EXPECT_EQ(take(doc_get_indexed_relation_key(doc.get(), 3)), "(none)");
    // With four objects indexed, 3 is the last valid index. Past it, or without a document, the
    // answer is null, so there is nothing to free.
    EXPECT_EQ(doc_get_indexed_relation_key(doc.get(), 4), nullptr);
    EXPECT_EQ(doc_get_indexed_relation_key(nullptr, 0), nullptr);
}

}  // namespace
