// The markup of coordinate and equation labels, exactly, and each markup
// read back by the rich-text parser.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/util.h"
#include "objects/equation_labels.h"
#include "objects/rich_text.h"
#include "objects/value_text.h"

namespace {

// Composes the labels of coordinates, lines and circles and compares them byte for byte with
// expected markup. The constants are the pieces the expected strings are built from; a Case holds
// the input, compose hands it to the builder its shape asks for, and expect_parses reads the
// result back through the rich-text parser. The number formats outlast a test, so the tests that
// depend on them set them before composing and the EquationMarkup fixture resets them.
// RebuiltLabels then works on a figure, where a label's form has to be found from the numbers it
// refers to.
const std::string kOpen = "<FONT face=\"Arial\" size=\"18\">";
const std::string kClose = "</FONT>";
// The small space closes the run of size 18, writes one space at size 11 and opens size 18 again,
// so it fits only inside an open font run.
const std::string S = "</FONT><FONT face=\"Arial\" size=\"11\"> </FONT><FONT face=\"Arial\" size=\"18\">";
const std::string X = "<I>x</I>";
const std::string Y = "<I>y</I>";
// These are the UTF-8 bytes of the almost-equal sign, U+2248; the next constant is the superscript
// two, U+00B2.
const std::string kApprox = "\xE2\x89\x88";
const std::string kSquared = "\xC2\xB2";

// The markup carries the slot of a number and not its value; the dash merely fills the element.
std::string ref(int slot)
{
    return "<REF ref=\"" + std::to_string(slot) + "\">-</REF>";
}

enum class Shape { Line, Circle, Coordinates };

// The lists run in parallel. A line has its slope and then its constant, a circle the coefficients
// of x and y and then its constant. Kind 0 marks a usable number; a slope of kind 1 makes the line
// vertical, and the other nonzero kinds in the table lead to a question mark. Coordinates take no
// kinds, so that list may stay empty.
struct Case {
    const char* name;
    Shape shape;
    std::vector<double> values;
    std::vector<int32_t> decimals;
    std::vector<int32_t> kinds;
    std::string body;  // between the font's opening and closing markup
};

std::string compose(const Case& c)
{
    const int32_t n = static_cast<int32_t>(c.values.size());
    std::vector<int32_t> slots;
    for (int32_t i = 1; i <= n; ++i)
        slots.push_back(i);
    char* out = nullptr;
    // The builders take the same arrays in different orders and get them as bare pointers with one
    // count, so decimals, and kinds for a line or circle, must be as long as values.
    switch (c.shape) {
    case Shape::Line:
        out = rtf_make_line_equation_markup(c.values.data(), "", n, slots.data(), c.decimals.data(), c.kinds.data(),
                                            "Arial", 18);
        break;
    case Shape::Circle:
        out = rtf_make_circle_equation_markup("Arial", "", n, slots.data(), c.values.data(), c.decimals.data(),
                                              c.kinds.data(), 18);
        break;
    case Shape::Coordinates:
        out = rtf_make_coordinates_markup(c.values.data(), c.decimals.data(), n, slots.data(), "Arial", "", 18);
        break;
    }
    // Copied before the buffer is freed. A null result becomes a visible word, so the comparison
    // fails and shows it.
    std::string text = out ? out : "<null>";
    mem_free(out);
    return text;
}

// Beyond the parser's own verdict, no opening angle bracket may be left in the plain text, since
// that would mean a tag was read as text.
void expect_parses(const std::string& markup)
{
    TextTree* tree = rtf_new();
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(rtf_parse(tree, markup.c_str()), 1) << markup;
    const std::string plain = tree->text ? tree->text : "";
    EXPECT_EQ(plain.find('<'), std::string::npos) << plain;
    rtf_free(tree);
}

class EquationMarkup : public ::testing::Test {
protected:
    void TearDown() override
    {
        // val_set_format_texts takes no figure, so what a test sets would reach the next one;
        // eight null entries take it back.
        const char* defaults[8] = {};
        val_set_format_texts(defaults);
    }
};

// The bound is a magnitude above ten million: -1e7 is still written, while 1e7 + 1 replaces the
// whole body by hashes. An undefined number replaces it by a question mark in the same way.
TEST_F(EquationMarkup, LabelsComposeTheirMarkupExactly)
{
    const double third = 1.0 / 3.0;
    // A coefficient written as 1 or -1 drops its reference: 1.0004 at two decimals becomes 1.00,
    // so x stands alone, and the sign is approximate because 1.00 is not 1.0004. A negative number
    // brings its minus through its reference, so no plus goes before it. Zero terms vanish, but a
    // line whose slope and constant are both 0 keeps the constant, or nothing would follow the
    // equals sign.
    const Case cases[] = {
        {"y = 2x + 3", Shape::Line, {2, 3}, {0, 0}, {0, 0},
         " " + Y + S + "=" + S + ref(1) + X + S + "+" + S + ref(2) + " "},
        {"a slope of 1 writes x alone", Shape::Line, {1, 3}, {0, 0}, {0, 0},
         " " + Y + S + "=" + S + X + S + "+" + S + ref(2) + " "},
        {"a slope of -1 writes -x", Shape::Line, {-1, 3}, {0, 0}, {0, 0},
         " " + Y + S + "=" + S + "-" + X + S + "+" + S + ref(2) + " "},
        {"a slope of 0 writes the constant alone", Shape::Line, {0, 3}, {0, 0}, {0, 0},
         " " + Y + S + "=" + S + ref(2) + " "},
        {"a slope of 1.0004 is 1 at two decimals", Shape::Line, {1.0004, 3}, {2, 0}, {0, 0},
         " " + Y + S + kApprox + S + X + S + "+" + S + ref(2) + " "},
        {"a constant of 0 is left out", Shape::Line, {2, 0}, {0, 0}, {0, 0}, " " + Y + S + "=" + S + ref(1) + X + " "},
        {"both 0 shows the constant", Shape::Line, {0, 0}, {0, 0}, {0, 0}, " " + Y + S + "=" + S + ref(2) + " "},
        {"a negative constant brings its own sign", Shape::Line, {2, -3}, {0, 0}, {0, 0},
         " " + Y + S + "=" + S + ref(1) + X + S + ref(2) + " "},
        {"a vertical line x = c", Shape::Line, {0, 4}, {0, 0}, {1, 0}, " " + X + S + "=" + S + ref(2) + " "},
        {"1/3 at 2 decimals gives an approximate sign", Shape::Line, {third, 3}, {2, 0}, {0, 0},
         " " + Y + S + kApprox + S + ref(1) + X + S + "+" + S + ref(2) + " "},
        {"an undefined constant", Shape::Line, {2, 3}, {0, 0}, {0, 2}, "?"},
        {"a constant beyond ten million", Shape::Line, {2, 1e7 + 1}, {0, 0}, {0, 0}, "###"},
        {"a slope of minus ten million is still written", Shape::Line, {-1e7, 1}, {0, 0}, {0, 0},
         " " + Y + S + "=" + S + ref(1) + X + S + "+" + S + ref(2) + " "},
        {"a circle whose x coefficient is -1", Shape::Circle, {-1, 2, -3}, {0, 0, 0}, {0, 0, 0},
         " " + X + kSquared + S + "+" + S + Y + kSquared + S + "-" + X + S + "+" + S + ref(2) + Y + S + ref(3) + S +
             "=" + S + "0 "},
        {"a circle about the origin", Shape::Circle, {0, 0, -4}, {0, 0, 0}, {0, 0, 0},
         " " + X + kSquared + S + "+" + S + Y + kSquared + S + ref(3) + S + "=" + S + "0 "},
        {"a circle with coefficients of 1", Shape::Circle, {1, 1, 0.5}, {0, 0, 1}, {0, 0, 0},
         " " + X + kSquared + S + "+" + S + Y + kSquared + S + "+" + S + X + S + "+" + S + Y + S + "+" + S + ref(3) +
             S + "=" + S + "0 "},
        {"a circle with a third", Shape::Circle, {2, 0, third}, {0, 0, 2}, {0, 0, 0},
         " " + X + kSquared + S + "+" + S + Y + kSquared + S + "+" + S + ref(1) + X + S + "+" + S + ref(3) + S +
             kApprox + S + "0 "},
        {"a circle with an undefined coefficient", Shape::Circle, {1, 2, 3}, {0, 0, 0}, {0, 1, 0}, "?"},
        {"a circle beyond ten million", Shape::Circle, {1, -2e7, 3}, {0, 0, 0}, {0, 0, 0}, "###"},
        {"coordinates", Shape::Coordinates, {1, 2}, {0, 0}, {}, "(" + ref(1) + "," + S + ref(2) + ")"},
        {"a coordinate not shown exactly", Shape::Coordinates, {third, 2}, {2, 0}, {},
         "(" + kApprox + ref(1) + "," + S + ref(2) + ")"},
        {"coordinates beyond ten million", Shape::Coordinates, {1, 1e8}, {0, 0}, {}, "###"},
        {"a single coordinate", Shape::Coordinates, {1}, {0}, {}, ""},
    };
    // Entry 0 is the decimal mark and entry 2 the list separator. The blank after the comma comes
    // out as a small space between coordinates.
    const char* formats[8] = {".", "", ", ", nullptr, nullptr, nullptr, nullptr, nullptr};
    ASSERT_EQ(val_set_format_texts(formats), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string markup = compose(c);
        // The font markup surrounds even a question mark, the hashes and the empty body of a
        // single coordinate.
        EXPECT_EQ(markup, kOpen + c.body + kClose);
        expect_parses(markup);
    }
}

TEST_F(EquationMarkup, ACommaListBesideACommaDecimalMarkWritesASemicolon)
{
    // With a comma in both roles, 1.5 and 2 would read 1,5,2, so the separator becomes a
    // semicolon; beside a decimal point the comma stays. Blanks in the separator survive as small
    // spaces on their own side of it.
    struct Row {
        const char* decimal;
        const char* list;
        std::string between;
    } const rows[] = {
        {",", ",", ";"},
        {",", ", ", ";" + S},
        {".", ",", ","},
        {",", " ; ", S + ";" + S},
    };
    // One decimal shows 1.5 exactly and none shows 2 exactly, so no approximate sign enters the
    // expected text.
    const Case c{"", Shape::Coordinates, {1.5, 2}, {1, 0}, {}, ""};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.decimal) + " and '" + r.list + "'");
        const char* formats[8] = {r.decimal, "", r.list, nullptr, nullptr, nullptr, nullptr, nullptr};
        ASSERT_EQ(val_set_format_texts(formats), 1);
        const std::string markup = compose(c);
        EXPECT_EQ(markup, kOpen + "(" + ref(1) + r.between + ref(2) + ")" + kClose);
        expect_parses(markup);
    }
}

TEST_F(EquationMarkup, WithoutAFaceThereAreNoFontElementsAndNoSmallSpaces)
{
    const double values[2] = {1, 2};
    const int32_t decimals[2] = {0, 0};
    // Slots 4 and 5 make sure a reference carries the slot it was given and not its place in the
    // list.
    const int32_t slots[2] = {4, 5};
    char* out = rtf_make_coordinates_markup(values, decimals, 2, slots, nullptr, "", 18);
    ASSERT_NE(out, nullptr);
    // The small space is itself made of font elements, so without a face it has to go along with
    // the outer pair.
    EXPECT_EQ(std::string(out), "(" + ref(4) + "," + ref(5) + ")");
    mem_free(out);
    out = rtf_make_references_markup(nullptr, 2, slots, "", 18);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(std::string(out), ref(4) + ref(5));
    mem_free(out);
}

}  // namespace

#include "engine/texts/text_figure_fixture.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/setters.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"

namespace {

class RebuiltLabels : public TextFigureTest {
protected:
    // Binds the numbers to slots 1, 2 and on in the order given, which decides later whether a
    // label reads as coordinates. The word old in the content tells a rebuilt label from one left
    // alone.
    FigObject* label_of(FigObject* on, std::initializer_list<FigObject*> numbers)
    {
        FigObject* label = obj_create_gluetext(list, 1, &on);
        int32_t slot = 1;
        for (FigObject* n : numbers) {
            // The slot is passed by address, so the call gets a copy and the counter keeps its own
            // value.
            int32_t s = slot++;
            EXPECT_EQ(obj_add_reference(n, label, &s), REF_ADDED);
        }
        obj_set_text_content(label, "<FONT face=\"Arial\" size=\"18\">old</FONT>");
        return label;
    }
};

TEST_F(RebuiltLabels, CoordinateAndEquationLabelsRebuildTheirMarkupWhenLaidOut)
{
    FigObject* a = obj_create_freepoint(list, 1, 2);
    FigObject* b = obj_create_freepoint(list, 3, 6);
    FigObject* c = obj_create_freepoint(list, 2, 7);
    // Through (2, 7) and (3, 6) the slope is (6 - 7) / (3 - 2) = -1 and the constant 7 + 2 = 9,
    // which brings up the form that writes -x without a reference to slot 1.
    FigObject* line = obj_create_line2pts(list, c, b);
    FigObject* coordinates = label_of(a, {obj_create_nb_xcoord(list, a), obj_create_nb_ycoord(list, a)});
    FigObject* equation = label_of(line, {obj_create_nb_aparam_line(list, line), obj_create_nb_bparam_line(list, line)});
    // The numbers of the coordinate label in reverse order: layout does not take them for a pair
    // and keeps the old content, until the explicit rebuild further down writes the bare
    // references.
    FigObject* plain = label_of(a, {obj_create_nb_ycoord(list, a), obj_create_nb_xcoord(list, a)});
    // The form of an equation depends on the values of its numbers, so they are computed before
    // the labels are laid out.
    obj_list_recompute_all(list, nullptr);
    for (FigObject* label : {coordinates, equation, plain})
        ASSERT_EQ(txt_layout(label, fig), 1);
    const std::string coordinates_markup = obj_peek_text_content(coordinates);
    EXPECT_EQ(coordinates_markup.find("old"), std::string::npos);
    EXPECT_EQ(coordinates_markup.substr(coordinates_markup.find('>') + 1, 1), "(") << coordinates_markup;
    const std::string equation_markup = obj_peek_text_content(equation);
    EXPECT_NE(equation_markup.find(Y), std::string::npos) << equation_markup;
    EXPECT_NE(equation_markup.find("-" + X + S + "+" + S + ref(2)), std::string::npos) << "y = -x + 9: " << equation_markup;
    EXPECT_NE(obj_peek_text_content(plain), nullptr);
    EXPECT_STREQ(obj_peek_text_content(plain), "<FONT face=\"Arial\" size=\"18\">old</FONT>")
        << "a y then x pair is laid out as it stands";
    ASSERT_EQ(txt_rebuild_references(fig, plain, 0), 1);
    const std::string plain_markup = obj_peek_text_content(plain);
    EXPECT_NE(plain_markup.find(ref(1) + ref(2)), std::string::npos) << "y then x is no coordinate pair";
    double w = 0, h = 0;
    ASSERT_EQ(obj_get_text_size(coordinates, &w, &h), 1);
    EXPECT_GT(w, 0.0) << "measured again after the rebuild";
    EXPECT_EQ(txt_rebuild_references(fig, obj_create_freetext(list), 0), 0) << "a text without references";
}

TEST_F(RebuiltLabels, ARebuildMarksItsNumbersChangedAndALayoutDoesNotComeBackForIt)
{
    FigObject* a = obj_create_freepoint(list, 1, 2);
    FigObject* x = obj_create_nb_xcoord(list, a);
    FigObject* y = obj_create_nb_ycoord(list, a);
    FigObject* label = label_of(a, {x, y});
    // Stands for an object built on one of the label's numbers, to see that the change spreads
    // past the numbers themselves.
    FigObject* twice = obj_create_nb_copy(list, x);
    obj_list_recompute_all(list, nullptr);
    ASSERT_TRUE(x->up_to_date && y->up_to_date && twice->up_to_date);

    ASSERT_EQ(txt_rebuild_references(fig, label, 0), 1);
    EXPECT_FALSE(x->up_to_date);
    EXPECT_FALSE(y->up_to_date);
    EXPECT_FALSE(twice->up_to_date) << "what is built on a number follows it";

    // Brings the copy up to date again, so that finding it stale after the next call can be put
    // down to the layout.
    obj_list_recompute_all(list, nullptr);
    ASSERT_EQ(txt_update_layout(label, fig, 1), 1);
    EXPECT_FALSE(twice->up_to_date) << "the layout rebuilds the coordinates";
    obj_list_recompute_all(list, nullptr);
    // Rebuilding marks the label's own numbers as changed. Were the label judged by that mark, one
    // layout would call for the next; it counts as current because the values it was made from are
    // still the same.
    int32_t current = 0;
    ASSERT_EQ(obj_get_refs_current(&current, label), 1);
    EXPECT_EQ(current, 1) << "the label was made from those values: no further layout for it";
}

}  // namespace
