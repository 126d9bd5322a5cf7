// The hint texts beside the pointer: the key's sentence with the words for
// the hinted object and the variable name, from the document's catalogue;
// and an English text for every key the tools set and every object word.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "document/app_context.h"
#include "formats/res_catalog.h"
#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/hint_format.h"
#include "kernel/figure.h"

namespace {

// Each text test starts from a fresh document, loads a catalogue into its resources, fills a
// HoverHint by hand and compares what hint_format returns with the expected sentence. The word
// table is checked apart from that, without a document, for its order and for sample lookups. The
// last test loads the shipped English strings and looks up the listed hint keys and object words,
// then formats one hint through the whole chain. The fixture holds the document in a unique_ptr,
// and this deleter hands it back through doc_delete.
struct DocDeleter {
    void operator()(DocRecord* d) const { doc_delete(d); }
};

class HintFormat : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may use doc without
    // checking it. The new document also keeps one test's strings out of the next.
    void SetUp() override
    {
        doc.reset(doc_create(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
    }
    // The assertion leaves only this helper, not the calling test: after a failed load the body
    // goes on, and its own checks fail too. It may be called again on the same document, as the
    // buffer test does.
    void load(const std::string& xml)
    {
        ASSERT_TRUE(res_load(doc->resources, xml.c_str(), int32_t(xml.size()), RES_KIND_STRING));
    }
    // A hint with every role cleared, as the hover pass leaves it.
    static HoverHint plain(const char* key, int32_t object_class, int32_t value)
    {
        // Zeroing comes first, since it leaves the text pointers null and the polygon numbers 0.
        // The roles then need -1, because 0 is a real role: the number case sets numberRole to 0
        // to get its word.
        HoverHint hint{};
        hint.key = const_cast<char*>(key);
        hint.objectClass = object_class;
        hint.value = value;
        hint.numberRole = hint.pointRole = hint.lineShape = hint.conicKind = -1;
        hint.polyhedronFaces = hint.axisTextKind = hint.equationKind = -1;
        return hint;
    }
    // Building a std::string from null is undefined, so a missing text becomes a marker that the
    // expected column can name.
    static std::string text(const char* formatted) { return formatted ? formatted : "(none)"; }

    std::unique_ptr<DocRecord, DocDeleter> doc;
};

TEST_F(HintFormat, SentencesTakeTheirObjectWords)
{
    // Only this_segment has a :short form, so the same sentence shows both the suffixed word and
    // the fall back to the plain one. The open sentence lacks its closing brace on purpose.
    load("<r>"
         "<string><id>seg</id><value>Segment from ${0} on</value></string>"
         "<string><id>with</id><value>Cut ${0:short} here</value></string>"
         "<string><id>bare</id><value>No object ${varname}</value></string>"
         "<string><id>open</id><value>Open ${0:x</value></string>"
         "<string><id>twice</id><value>${0} and ${0}</value></string>"
         "<string><id>this_point</id><value>this point</value></string>"
         "<string><id>a_new_point</id><value>a new point</value></string>"
         "<string><id>this_segment</id><value>this segment</value></string>"
         "<string><id>this_segment:short</id><value>it</value></string>"
         "<string><id>this_circle</id><value>this circle</value></string>"
         "<string><id>this_hexagon</id><value>this hexagon</value></string>"
         "<string><id>this_regular_polygon</id><value>this regular polygon</value></string>"
         "<string><id>this_polygon</id><value>this polygon</value></string>"
         "<string><id>this_number</id><value>this number</value></string>"
         "</r>");
    struct Case {
        const char* name;
        HoverHint hint;
        const char* suffix_free;  // expected text
    };
    // The last argument chooses the wording: 1 takes the a_new_ word and 0 the this_ word.
    HoverHint new_point = plain("seg", 1, 1);
    HoverHint segment = plain("seg", 14, 0);
    segment.lineShape = 2;
    HoverHint short_word = plain("with", 14, 0);
    short_word.lineShape = 2;
    HoverHint fallback = plain("with", 20, 0);
    HoverHint hexagon_5 = plain("seg", 27, 0);
    // The last entry is the step. Going 5 on in a ring of 6 is the same as going 1 back, so the
    // outline is still the plain hexagon and keeps that word.
    const int32_t hex5[] = {6, 1, 1, 6, 5};
    std::memcpy(hexagon_5.polygonInfo, hex5, sizeof hex5);
    HoverHint hexagon_2 = hexagon_5;
    // A step of 2 in a ring of 6 meets corners 0, 2 and 4 and is back at 0, so the hexagon word no
    // longer fits and the general regular polygon word is expected.
    hexagon_2.polygonInfo[4] = 2;
    HoverHint pentagon = plain("seg", 26, 0);
    const int32_t five[] = {5, 0, 0, 0, 0};
    std::memcpy(pentagon.polygonInfo, five, sizeof five);
    HoverHint class0 = plain("seg", 0, 0);
    HoverHint number = plain("seg", 37, 0);
    number.numberRole = 0;
    // Class 0 has no word, yet this hint still gets a text, because its sentence has no ${0} to
    // fill. The class0 hint above needs one and gets null.
    HoverHint varname = plain("bare", 0, 0);
    varname.extraText = const_cast<char*>("x1");
    HoverHint no_extra = plain("bare", 0, 0);
    const Case cases[] = {
        {"a new point", new_point, "Segment from a new point on"},
        {"an existing segment by its line shape", segment, "Segment from this segment on"},
        {"the suffixed word", short_word, "Cut it here"},
        {"the suffix falls back to the plain word", fallback, "Cut this circle here"},
        {"a hexagon of step 5", hexagon_5, "Segment from this hexagon on"},
        {"a hexagon of step 2", hexagon_2, "Segment from this regular polygon on"},
        {"a non-convex pentagon takes its class word", pentagon, "Segment from this polygon on"},
        {"class 0 has no words", class0, "(none)"},
        {"a number role", number, "Segment from this number on"},
        {"${varname} takes the extra text", varname, "No object x1"},
        {"without extra text ${varname} stays", no_extra, "No object ${varname}"},
        {"a placeholder without its brace", plain("open", 1, 0), "(none)"},
        {"only the first placeholder", plain("twice", 1, 0), "this point and ${0}"},
        {"a key the catalogue lacks", plain("absent", 1, 0), "(none)"},
    };
    // Each result is copied into a string before the next call, so the loop does not depend on how
    // long the returned text lives.
    for (const Case& c : cases)
        EXPECT_EQ(text(hint_format(&c.hint, doc.get())), c.suffix_free) << c.name;
    // A null hint, a hint without a key and a null document each give null instead of a text.
    EXPECT_EQ(hint_format(nullptr, doc.get()), nullptr);
    HoverHint keyless = plain(nullptr, 1, 0);
    EXPECT_EQ(hint_format(&keyless, doc.get()), nullptr);
    HoverHint fine = plain("seg", 1, 0);
    EXPECT_EQ(hint_format(&fine, nullptr), nullptr);
}

TEST_F(HintFormat, AnOverLongResultIsShortenedWithinItsBuffer)
{
    // The word alone is three times the buffer, so the cut falls inside its run of one-byte
    // letters, far before the two-byte character at its end.
    const std::string word(3 * kHintTextCapacity, 'w');
    load("<r><string><id>long</id><value>Before ${0} after ${varname}</value></string>"
         "<string><id>this_point</id><value>" + word + "\xc3\xa9</value></string></r>");
    HoverHint hint = plain("long", 1, 0);
    hint.extraText = const_cast<char*>("extra");
    const char* formatted = hint_format(&hint, doc.get());
    ASSERT_NE(formatted, nullptr);
    const size_t length = std::strlen(formatted);
    // One byte is kept for the terminator, and with one-byte letters at the cut the rest of the
    // buffer is filled completely.
    EXPECT_EQ(length, size_t(kHintTextCapacity - 1));
    EXPECT_EQ(std::string(formatted, 7), "Before ");
    // The text is one byte too long, and the cut falls inside its last character. With a capacity
    // of 8 it would be six letters and a two-byte character, 8 bytes where 7 fit; the whole
    // character goes and 6 remain.
    load("<r><string><id>utf</id><value>" + std::string(kHintTextCapacity - 2, 'a') + "\xc3\xa9</value></string></r>");
    HoverHint utf = plain("utf", 1, 0);
    formatted = hint_format(&utf, doc.get());
    ASSERT_NE(formatted, nullptr);
    EXPECT_EQ(std::strlen(formatted), size_t(kHintTextCapacity - 2)) << "a character is never split";
}

TEST(HintWords, TheTableIsSortedAndGivesEachClassItsWords)
{
    int32_t count = 0;
    const HintWordRow* rows = hint_word_table(&count);
    // The exact size is pinned, so adding or removing a row means changing this number too.
    ASSERT_EQ(count, 190);
    // Comparing neighbours is enough for the whole order, and the strict sign also rules out two
    // rows that compare equal.
    for (int32_t i = 1; i < count; ++i)
        EXPECT_LT(hint_word_compare(&rows[i - 1], &rows[i]), 0) << i;
    // The null keys stand for classes without a word: 0, the negative -1, and 96, just past the 95
    // that still has one.
    const struct {
        int32_t class_code;
        int a_new;
        const char* key;
    } samples[] = {
        {1, 0, "this_point"},        {9, 1, "a_new_point"},         {14, 0, "this_segment"},
        {15, 0, "this_edge"},         {23, 1, "a_new_arc_of_circle"}, {38, 0, "this_timer"},
        {46, 0, "this_label"},        {72, 1, "a_new_sequence"},     {82, 0, "this_circle_sector"},
        {95, 1, "a_new_axis"},        {0, 0, nullptr},               {96, 0, nullptr},
        {-1, 1, nullptr},
    };
    for (const auto& s : samples) {
        const char* key = hint_word_lookup(s.class_code, s.a_new);
        if (s.key)
            EXPECT_STREQ(key, s.key) << s.class_code;
        else
            EXPECT_EQ(key, nullptr) << s.class_code;
    }
}

// Every key the point and line tools and the pointer's hover pass set, and
// every object word, reads in English.
TEST_F(HintFormat, EveryHintKeyAndObjectWordHasAnEnglishText)
{
    // The macro is a string literal that the compiler joins to the path, so the strings are read
    // from the resources folder relative to the test data.
    std::ifstream file(VKD_TEST_DATA_DIR "/../../resources/languages/strings_en_US.xml");
    ASSERT_TRUE(file.good());
    std::stringstream xml;
    xml << file.rdbuf();
    load(xml.str());
    // This list is kept by hand: a key newly set by a tool is checked only once it is added here.
    // The check proves that an entry exists, not that its wording is right.
    const char* const keys[] = {
        "point_x", "points_intersection_intersect_x", "points_intersection_with_x",
        "points_intersection_intersect_these_two_objects", "midpoint_midpoint_of_x", "midpoint_and_x",
        "measurement_transfer_transfer_of_x", "measurement_transfer_transfer_onto_x", "measurement_transfer_onto_x",
        "measurement_transfer_of_x", "measurement_transfer_ex_of_x", "measurement_transfer_ex_from_x",
        "measurement_transfer_ex_onto_line_support_of_x", "measurement_transfer_ex_onto_circle_support_of_x",
        "measurement_transfer_ex_onto_x", "measurement_transfer_ex_transfer_of_x",
        "measurement_transfer_ex_transfer_onto_line_support_of_x",
        "measurement_transfer_ex_transfer_onto_circle_support_of_x", "measurement_transfer_ex_transfer_onto_x",
        "line_line_by_x", "line_ray_by_x", "line_segment_by_x", "vector_vector_by_x", "line_and_x", "vector_and_x",
        "line_and_direction", "vector_sum_sum_with_origin_x", "vector_sum_sum_of_x", "vector_sum_with_origin_x",
        "vector_sum_of_x", "vector_sum_and_x", "perpendicular_line_perpendicular_by_x",
        "perpendicular_line_perpendicular_to_x", "perpendicular_line_by_x", "perpendicular_line_of_x",
        "parallel_line_parallel_by_x", "parallel_line_parallel_of_x", "parallel_line_by_x", "parallel_line_of_x",
        "perpendicular_bisector_bisector_of_x", "perpendicular_bisector_and_x", "angle_bisector_bisector_by_x",
        "angle_bisector_in_x", "angle_bisector_and_x", "this_x", "this_extremity", "this_grid_origin",
        "this_graduation_on_axis", "this_fraction", "edit_x", "edit_include_x", "object_valuate_to_x",
        "calculator_dragdrop_ready", "calculator_close", "calculator_precision_minus", "calculator_precision_plus",
        "calculator_select_display_algebraic", "calculator_select_display_numerical",
    };
    for (const char* key : keys)
        EXPECT_NE(res_get_string(doc->resources, key), nullptr) << key;
    int32_t count = 0;
    const HintWordRow* rows = hint_word_table(&count);
    for (int32_t i = 0; i < count; ++i)
        EXPECT_NE(res_get_string(doc->resources, rows[i].key), nullptr) << rows[i].key;
    // Each word is looked up under both prefixes, so cube needs this_cube and a_new_cube.
    const char* const typed[] = {
        "number", "timer", "boolean", "fraction", "numerator", "denominator", "mcq_answer", "calc_number",
        "coordinate", "eq_parameter", "eq_coefficient", "point", "coordsystem_origin", "line", "ray", "segment",
        "equilateral_triangle", "square", "pentagon", "pentagram", "hexagon", "octagon", "regular_polygon",
        "triangle", "quadrilateral", "convex_polygon", "ellipse", "hyperbola", "parabola", "conic_one_line",
        "conic_two_lines", "circle", "regular_tetrahedron", "cube", "regular_octahedron", "regular_dodecahedron",
        "regular_icosahedron", "axis_xy", "axis_graduation", "axis_scale", "coordinates", "line_equation",
        "circle_equation",
    };
    for (const char* word : typed)
        for (const char* prefix : {"this_", "a_new_"})
            EXPECT_NE(res_get_string(doc->resources, (std::string(prefix) + word).c_str()), nullptr)
                << prefix << word;
    // Class 1 with value 1 gives a_new_point, so the key's sentence and the object word must both
    // come from the shipped strings.
    HoverHint segment = plain("line_segment_by_x", 1, 1);
    EXPECT_EQ(text(hint_format(&segment, doc.get())), "Segment from a new point");
}

}  // namespace
