/*
 * Checks how recorded sequences are turned into XML text and read back. Small builders make an
 * input from its defaults, wrap it in a one-step sequence and cut its element out of the written
 * text, so that a table can compare exact forms. Other tests feed hand-written or damaged text to
 * the reader and look at its answer, its defaults and the number of steps left. The last test
 * writes random sequences, reads them and writes them again, under two numeric locales, and
 * expects the same text both times.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>

#include "formats/seq_xml.h"
#include "kernel/random15.h"

namespace {

SequenceStep input_of(int32_t type, int32_t id)
{
    SequenceStep s;
    // This must come before the two assignments: it sets the id to -1 and would overwrite the
    // caller's value.
    seq_step_init(&s);
    s.type = type;
    s.id = id;
    return s;
}

// The writer takes whole sequences only, so the input is put into a sequence with a single step.
std::string one_input_xml(const SequenceStep& s)
{
    RecordedSequence seq(1);
    seq[0].inputs.push_back(s);
    return seq_write_xml(&seq);
}

// The input element alone, from the whole text.
std::string input_element(const std::string& xml)
{
    // The space in the pattern keeps the search from stopping at the enclosing "<inputs>" element.
    size_t from = xml.find("<input ");
    size_t to = xml.find("/>", from);
    // If no input element is found, the whole text is returned, so a failed comparison shows what
    // was written. The 2 keeps the closing "/>" in the result.
    return from == std::string::npos || to == std::string::npos ? xml : xml.substr(from, to + 2 - from);
}

TEST(SequenceXml, AFreshInputAndTheTypeTable)
{
    SequenceStep s;
    seq_step_init(&s);
    EXPECT_EQ(-1, s.id);
    EXPECT_EQ(0, s.calc_var_count);
    EXPECT_EQ(0.0, s.number_value);
    EXPECT_TRUE(s.key.empty());
    EXPECT_STREQ("object_value", seq_step_type_name(SEQ_OBJECT_VALUE));
    EXPECT_STREQ("calc", seq_step_type_name(SEQ_CALC));
    // Numbers on either side of the table, 13 and -1, get a name instead of an out-of-range read.
    EXPECT_STREQ("none", seq_step_type_name(13));
    EXPECT_STREQ("none", seq_step_type_name(-1));
    int32_t type = 5;
    EXPECT_EQ(1, seq_step_type_from_name("mcq_check", &type));
    EXPECT_EQ(SEQ_MCQ_CHECK, type);
    // A lookup needs the whole name in its exact case. The two refused names must leave the
    // variable alone, which is why it is compared once more after them.
    EXPECT_EQ(0, seq_step_type_from_name("mcq", &type));
    EXPECT_EQ(0, seq_step_type_from_name("MOVE", &type));
    EXPECT_EQ(SEQ_MCQ_CHECK, type);
}

// Cases are often copied from one another, so a field left over from the earlier case also shows
// what the writer leaves out.
TEST(SequenceXml, WrittenFormsOfInputs)
{
    struct Case {
        const char* what;
        SequenceStep input;
        const char* element;
    };
    SequenceStep move = input_of(SEQ_MOVE, 7);
    move.x = 1.5;
    move.y = 2;
    // The copy still holds x 1.5 and y 2. A nonzero dx makes the writer give dx and dy in their
    // place, with dy written even though it is 0.
    SequenceStep move_by = move;
    move_by.dx = 3;
    SequenceStep turn = move;
    // A nonzero dangle likewise replaces the position, which is still set in the copy.
    turn.dangle = 12.5;
    // With id 0 the click is written by its position and without an id. With id 4, below, the id
    // is written and the x that was set is dropped.
    SequenceStep click_free = input_of(SEQ_CLICK, 0);
    click_free.x = -0.25;
    click_free.y = 4;
    SequenceStep click_on = input_of(SEQ_CLICK, 4);
    click_on.x = 1;
    SequenceStep value = input_of(SEQ_OBJECT_VALUE, 3);
    value.number_value = 0.1;
    SequenceStep fraction = value;
    // The flag brings in den_value and den_type. The case before it has no flag and writes
    // number_value alone.
    fraction.fraction = 1;
    fraction.den_value = 3;
    fraction.den_type = "int";
    SequenceStep check = input_of(SEQ_MCQ_CHECK, 9);
    check.index = 2;
    check.state = 1;
    SequenceStep resize = input_of(SEQ_RESIZE, 2);
    resize.w = 0.1;
    resize.h = 2.5;
    SequenceStep height = input_of(SEQ_OBJECT_HEIGHT, 2);
    // Heights keep six significant digits, so 12.3456789 is written as 12.3457, while number_value
    // above gets 16 decimals.
    height.z = 12.3456789;
    SequenceStep calc_drop = input_of(SEQ_DROP, 5);
    // The flag is written as a second "id" attribute after the object's own, giving id="5"
    // id="calc". Only the first calc_var_count entries of the array go into the comma-separated
    // list.
    calc_drop.calc = 1;
    calc_drop.id_drop = -1;
    calc_drop.calc_expr = "a+b";
    calc_drop.calc_var_count = 2;
    calc_drop.calc_vars[0] = 11;
    calc_drop.calc_vars[1] = -12;
    calc_drop.x = 1;
    calc_drop.y = 2;
    SequenceStep typed = input_of(SEQ_TEXT, 8);
    // Holds the less-than sign, ampersand and double quote, each of which must be escaped inside
    // an attribute value.
    typed.text_def = "a<b & \"c\"";
    typed.key = "Return";
    typed.modifiers = 2;
    const Case cases[] = {
        {"move", move, "<input type=\"move\" id=\"7\" x=\"1.5\" y=\"2\"/>"},
        {"move by", move_by, "<input type=\"move\" id=\"7\" dx=\"3\" dy=\"0\"/>"},
        {"turn", turn, "<input type=\"move\" id=\"7\" dangle=\"12.5\"/>"},
        {"click on nothing", click_free, "<input type=\"click\" x=\"-0.25\" y=\"4\"/>"},
        {"click on an object", click_on, "<input type=\"click\" id=\"4\"/>"},
        {"value", value, "<input type=\"object_value\" id=\"3\" number_value=\"0.1000000000000000\"/>"},
        {"fraction", fraction,
         "<input type=\"object_value\" id=\"3\" fraction=\"true\" number_value=\"0.1000000000000000\" "
         "den_value=\"3.0000000000000000\" den_type=\"int\"/>"},
        {"check", check, "<input type=\"mcq_check\" id=\"9\" index=\"2\" state=\"1\"/>"},
        {"resize", resize, "<input type=\"resize\" id=\"2\" w=\"0.1\" h=\"2.5\"/>"},
        {"height", height, "<input type=\"object_height\" id=\"2\" z=\"12.3457\"/>"},
        {"calculator drop", calc_drop,
         "<input type=\"drop\" id=\"5\" id=\"calc\" id_drop=\"-1\" id_calc_vars=\"11,-12\" calc_expr=\"a+b\" "
         "calc_prec=\"0\" x=\"1\" y=\"2\"/>"},
        {"text", typed,
         "<input type=\"text\" id=\"8\" text_def=\"a&lt;b &amp; &quot;c&quot;\" key=\"Return\" modifiers=\"2\"/>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.element, input_element(one_input_xml(c.input))) << c.what;
}

TEST(SequenceXml, StepsAndOrientation)
{
    RecordedSequence none;
    EXPECT_EQ("", seq_write_xml(&none));
    EXPECT_EQ("", seq_write_xml(nullptr));
    RecordedSequence seq(2);
    seq[0].has_orientation = 1;
    seq[0].azimuth = 12.3456789;
    seq[0].elevation = 45;
    // The line end is a carriage return and a line feed. XML readers commonly reduce that pair to
    // a single line feed, so the comparison after reading checks that both characters survive.
    seq[0].figure = "create_freepoint(1,2);\r\n<&>";
    EXPECT_EQ("<sequence><step><orientation azimuth=\"12.3457\" elevation=\"45\"/><figure>"
              "create_freepoint(1,2);\r\n&lt;&amp;&gt;</figure></step><step/></sequence>",
              seq_write_xml(&seq));
    RecordedSequence back;
    ASSERT_EQ(1, seq_read_xml(&back, seq_write_xml(&seq).c_str()));
    ASSERT_EQ(2u, back.size());
    EXPECT_EQ(seq[0].figure, back[0].figure);
    // Compared with the rounded number, since the text holds only 12.3457.
    EXPECT_DOUBLE_EQ(12.3457, back[0].azimuth);
    // The flag, not the angles, tells whether a step had an orientation: an empty step element
    // reads back with the flag at 0.
    EXPECT_EQ(0, back[1].has_orientation);
    EXPECT_TRUE(back[1].inputs.empty());
}

TEST(SequenceXml, ReadingDefaultsAndStoredForms)
{
    RecordedSequence seq;
    // Two attributes with one name are not well-formed XML, yet the writer produces them, so the
    // reader has to accept the third input here. That input also gives its text under two names,
    // and textDef wins over text_def.
    ASSERT_EQ(1, seq_read_xml(&seq,
                              "<sequence><step><orientation azimuth=\"30\"/><inputs>"
                              "<input type=\"mcq_check\" state=\"yes\"/>"
                              "<input type=\"mcq_check\" state=\"no\"/>"
                              "<input type=\"drop\" id=\"12\" id=\"calc\" textDef=\"new\" text_def=\"old\"/>"
                              "<input type=\"flip\" id=\"0x10\" calc_prec=\"3\"/>"
                              "<input/>"
                              "</inputs><figure><![CDATA[a<b]]></figure></step></sequence>"));
    ASSERT_EQ(1u, seq.size());
    EXPECT_EQ(1, seq[0].has_orientation);
    EXPECT_EQ(30.0, seq[0].azimuth);
    // The orientation element has no elevation, and the reader fills in 90 instead of 0.
    EXPECT_EQ(90.0, seq[0].elevation);
    EXPECT_EQ("a<b", seq[0].figure);
    const std::vector<SequenceStep>& in = seq[0].inputs;
    ASSERT_EQ(5u, in.size());
    EXPECT_EQ(1, in[0].state);
    EXPECT_EQ(0, in[1].state);
    // The calculator flag rides on a second "id": the object's id is kept.
    EXPECT_EQ(12, in[2].id);
    EXPECT_EQ(1, in[2].calc);
    EXPECT_EQ("new", in[2].text_def);
    EXPECT_EQ(SEQ_NONE, in[3].type);
    // Ids are read as decimal: "0x10" stops at the x and gives 0, not 16.
    EXPECT_EQ(0, in[3].id);
    EXPECT_EQ(3, in[3].calc_prec);
    // An input without attributes reads as id 0 and calc_prec -1, which differs from the id of -1
    // that seq_step_init gives.
    EXPECT_EQ(0, in[4].id);
    EXPECT_EQ(-1, in[4].calc_prec);
    EXPECT_EQ(0, in[4].calc);
}

TEST(SequenceXml, DamagedAndEmptyTexts)
{
    // Builds "1,2,...,33", one id more than the 32 that the calculator lists accept.
    std::string ids33 = "1";
    for (int i = 1; i < 33; ++i)
        ids33 += "," + std::to_string(i + 1);
    struct Case {
        std::string text;
        int answer;
        size_t steps;
    };
    const Case cases[] = {
        {"", 1, 0}, // what an empty sequence is written as
        {"<sequence><step>", 0, 0},
        {"not xml", 0, 0},
        {"<other><step/></other>", 1, 0},
        {"<sequence/>", 1, 0},
        {"<sequence><step/><step/></sequence>", 1, 2},
        {"<sequence><step><inputs><input id_calc_vars=\"" + ids33 + "\"/></inputs></step></sequence>", 0, 0},
        {"<sequence><step/><step><inputs><input id_calc_auxs=\"" + ids33 + "\"/></inputs></step></sequence>", 0, 0},
        {"<sequence><step><inputs><input id=\"99999999999\" x=\"1e999\"/></inputs></step></sequence>", 1, 1},
    };
    for (const Case& c : cases) {
        // Starts with three steps, so a count of 0 shows that old contents are removed, also when
        // reading fails. In the case where the second step has the long list, the good first step
        // must be gone as well.
        RecordedSequence seq(3);
        EXPECT_EQ(c.answer, seq_read_xml(&seq, c.text.c_str())) << c.text;
        EXPECT_EQ(c.steps, seq.size()) << c.text;
    }
    RecordedSequence seq;
    // Cutting at the last comma leaves 32 ids, the largest list that is accepted. The last slot,
    // index 31, then holds 32.
    ASSERT_EQ(1, seq_read_xml(&seq, ("<sequence><step><inputs><input id_calc_vars=\"" +
                                      ids33.substr(0, ids33.rfind(',')) + "\"/></inputs></step></sequence>")
                                         .c_str()));
    EXPECT_EQ(32, seq[0].inputs[0].calc_var_count);
    EXPECT_EQ(32, seq[0].inputs[0].calc_vars[31]);
    EXPECT_EQ(0, seq_read_xml(nullptr, "<sequence/>"));
}

double random_real()
{
    double sign = random15_next() % 2 ? -1 : 1;
    // The divisor runs from 1 to 1000, so it is never zero. About one number in four is scaled by
    // 1e-7 to reach very small values.
    return sign * random15_next() / double(1 + random15_next() % 1000) * (random15_next() % 4 ? 1 : 1e-7);
}

SequenceStep random_input()
{
    SequenceStep s;
    seq_step_init(&s);
    // Gives 0 to 13, and 13 is one past the last known type, so the "none" form is written too.
    s.type = int32_t(random15_next() % 14);
    s.id = random15_next() % 3 ? int32_t(random15_next() % 50) : 0;
    s.id_aux = random15_next() % 3 ? 0 : int32_t(random15_next());
    s.id_drop = random15_next() % 2 ? -1 : int32_t(random15_next() % 9);
    s.calc = random15_next() % 4 == 0;
    s.calc_var_count = int32_t(random15_next() % 4);
    for (int32_t i = 0; i < s.calc_var_count; ++i)
        s.calc_vars[i] = int32_t(random15_next()) - 100;
    // The added 1 lets the count reach SEQ_CALC_IDS itself, so completely full lists are tried.
    s.calc_aux_count = int32_t(random15_next() % (SEQ_CALC_IDS + 1));
    for (int32_t i = 0; i < s.calc_aux_count; ++i)
        s.calc_auxs[i] = int32_t(random15_next());
    s.fraction = random15_next() % 2;
    double* numbers[] = {&s.x, &s.y, &s.z, &s.dx, &s.dy, &s.dz, &s.angle, &s.dangle,
                         &s.w, &s.h, &s.t, &s.number_value, &s.den_value};
    // Leaving about a third of the numbers at 0 matters because the writer picks a form by which
    // fields are nonzero, as with dx and dangle.
    for (double* n : numbers)
        *n = random15_next() % 3 ? random_real() : 0;
    // The last literal is split because a hex escape takes in every hex digit after it, and the 2
    // would otherwise become part of the escape.
    const char* texts[] = {"", "int", "a<b", "x & y", "é\"'", "\xe2\x88\x9a" "2"};
    s.number_type = texts[random15_next() % 6];
    s.den_type = texts[random15_next() % 6];
    s.text_def = texts[random15_next() % 6];
    s.key = texts[random15_next() % 6];
    s.calc_expr = texts[random15_next() % 6];
    s.index = int32_t(random15_next() % 5);
    s.state = random15_next() % 2;
    s.calc_prec = int32_t(random15_next() % 12) - 1;
    s.modifiers = random15_next() % 2 ? 0 : int32_t(random15_next() % 8);
    return s;
}

// Each field the writer writes reads back: compared on the text of a second
// writing, which holds only what the writer keeps.
TEST(SequenceXml, RandomSequencesWriteReadAndWriteTheSameText)
{
    // French number formatting uses a decimal comma. Text written or read with the locale's own
    // separator would not match the attribute form, which needs a point.
    const char* locales[] = {"C", "fr_FR.UTF-8"};
    for (const char* locale : locales) {
        // Copied into a string before the next call, since later setlocale calls may overwrite the
        // buffer it returns.
        std::string saved = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, locale);
        // Seeding inside the locale loop gives both locales the same sequences.
        random15_seed(41);
        for (int round = 0; round < 200; ++round) {
            RecordedSequence seq(1 + random15_next() % 4);
            for (RecordedStep& step : seq) {
                step.has_orientation = random15_next() % 2;
                step.azimuth = step.has_orientation ? random_real() : 0;
                step.elevation = step.has_orientation ? random_real() : 0;
                step.figure = random15_next() % 2 ? "create_freepoint(1,2);\r\nlabel(\"<a>\")" : "";
                for (uint32_t i = random15_next() % 4; i > 0; --i)
                    step.inputs.push_back(random_input());
            }
            std::string first = seq_write_xml(&seq);
            RecordedSequence back;
            ASSERT_EQ(1, seq_read_xml(&back, first.c_str())) << first;
            ASSERT_EQ(seq.size(), back.size());
            // The numbers may be rounded in the first writing, so the texts are compared: reading
            // rounded numbers and writing them again must change nothing.
            EXPECT_EQ(first, seq_write_xml(&back)) << locale;
            for (size_t i = 0; i < seq.size(); ++i) {
                EXPECT_EQ(seq[i].figure, back[i].figure);
                ASSERT_EQ(seq[i].inputs.size(), back[i].inputs.size());
                for (size_t k = 0; k < seq[i].inputs.size(); ++k) {
                    const SequenceStep& a = seq[i].inputs[k];
                    const SequenceStep& b = back[i].inputs[k];
                    // Type 13 is written as "none" and comes back as 0.
                    EXPECT_EQ(a.type < 13 ? a.type : 0, b.type);
                    EXPECT_EQ(a.id, b.id);
                    EXPECT_EQ(a.calc, b.calc);
                    EXPECT_EQ(a.calc_aux_count, b.calc_aux_count);
                    EXPECT_EQ(a.text_def, b.text_def);
                    // Compared for all types and also when calc is 0, so the expression must not
                    // depend on the flag.
                    EXPECT_EQ(a.calc_expr, b.calc_expr);
                    EXPECT_EQ(a.modifiers, b.modifiers);
                    if (a.type == SEQ_OBJECT_VALUE) {
                        // 16 decimals
                        EXPECT_NEAR(a.number_value, b.number_value, 1e-16);
                    }
                    if (a.type == SEQ_RESIZE) {
                        // 16 significant digits
                        EXPECT_NEAR(a.w, b.w, 1e-15 * std::fabs(a.w));
                    }
                }
            }
        }
        // Puts the former locale back for the next round and for later tests in the same process.
        std::setlocale(LC_NUMERIC, saved.c_str());
    }
}

} // namespace
