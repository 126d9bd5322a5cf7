// Values given to texts, zones and fractions by valuate_objects, and taken
// away by reset_objects: a zone shows and stands for its value, a fraction's
// members give their terms' numbers the two values, and a fraction whose
// terms show no numbers ends the command. A free text valued from another
// takes its references; a fraction zone's unit text valued plainly lets its
// terms go.
#include "commands_fixture.h"

#include <string>
#include <utility>

#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/text_kind.h"
#include "objects/text_services.h"
#include "support/figure_text.h"
#include "support/fixed_text_host.h"

namespace {

class TextTargets : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        fixed_text_host_init(&host);
        fig->text_host = &host.host;
    }

    std::string plain(FigObject* text)
    {
        char* out = nullptr;
        txt_get_plain_text(text, &out, fig);
        std::string s = out ? out : "";
        mem_free(out);
        return s;
    }
    FigObject* number(double value) { return placed(obj_create_freenumber(fig->objects, value)); }
    // A text that shows the number through a reference.
    FigObject* term(FigObject* shown)
    {
        FigObject* t = placed(obj_create_freetext(fig->objects));
        int32_t slot = 0;
        if (shown) {
            EXPECT_EQ(obj_add_reference(shown, t, &slot), REF_ADDED);
        }
        return t;
    }
    // A fraction of two texts showing the numbers (a text showing nothing
    // for a null number).
    FigObject* fraction(FigObject* numerator, FigObject* denominator)
    {
        FigObject* f = placed(obj_create_fraction(fig->objects));
        EXPECT_EQ(obj_add_member(f, term(numerator)), 1);
        EXPECT_EQ(obj_add_member(f, placed(obj_create_fractionbar(fig->objects))), 1);
        EXPECT_EQ(obj_add_member(f, term(denominator)), 1);
        return f;
    }
    static double value(FigObject* n) { return obj_number_value(n)->value; }
    static int32_t type(FigObject* n) { return obj_number_value(n)->value_type; }
    bool exists(FigObject* obj)
    {
        for (FigObject* o = fig->objects->first; o; o = o->next)
            if (o == obj)
                return true;
        return false;
    }

    FixedTextHost host;
};

TEST_F(TextTargets, AZoneShowsAndStandsForItsValue)
{
    FigObject* zone = placed(obj_create_freetext_zone(fig->objects));
    FigObject* source = number(4.25);
    struct Case {
        std::string value;
        std::string shown;
        bool stands;
        double stands_for;
        const char* log;
    } cases[] = {
        {"2.5", "2.5", true, 2.5, "changed;"},
        {"word", "word", false, 0, "changed;"},
        {"@" + std::to_string(source->id), "4.25", true, 4.25, "changed;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(run("valuate_objects", ref(zone) + ",\"" + c.value + "\""), 1);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(plain(zone), c.shown);
        obj_recompute(zone);
        const NumberValue* stands = obj_zone_number(zone);
        ASSERT_EQ(stands != nullptr, c.stands);
        if (stands) {
            EXPECT_EQ(stands->value, c.stands_for);
        }
    }
}

TEST_F(TextTargets, ResetEmptiesATextAndDropsTheNumbersOnlyItShowed)
{
    FigObject* zone = placed(obj_create_freetext_zone(fig->objects));
    FigObject* note = placed(obj_create_freetext_note(fig->objects));
    FigObject* alone = number(1);
    FigObject* shared = number(2);
    FigObject* used = number(3);
    for (auto [target, text] : {std::pair{alone, zone}, {shared, zone}, {shared, note}, {used, note}}) {
        int32_t slot = 0;
        ASSERT_EQ(obj_add_reference(target, text, &slot), REF_ADDED);
    }
    // A number something is built on stays with what is built on it.
    FigObject* built = placed(obj_create_pt_2numbers(fig->objects, used, used));
    ASSERT_NE(built, nullptr);
    ASSERT_EQ(txt_set_plain_text(fig, "x", zone), 1);

    EXPECT_EQ(run("reset_objects", ref(zone)), 1);
    EXPECT_EQ(log, "changed;");
    EXPECT_EQ(plain(zone), "");
    EXPECT_EQ(obj_reference_count(zone), 0);
    EXPECT_FALSE(exists(alone)) << "shown by the zone alone";
    EXPECT_TRUE(exists(shared)) << "the note still shows it";

    EXPECT_EQ(run("reset_objects", ref(note)), 1);
    EXPECT_FALSE(exists(shared));
    EXPECT_TRUE(exists(used)) << "something is built on it";
    EXPECT_TRUE(exists(built));
}

TEST_F(TextTargets, FractionMembersGiveTheirTermsNumbersTheValues)
{
    FigObject* a = number(1);
    FigObject* b = number(2);
    FigObject* f = fraction(a, b);
    FigObject* numerator = obj_get_fraction_numerator(f);
    FigObject* bar = obj_get_fraction_text(f);
    FigObject* source_a = number(5);
    FigObject* source_b = number(8);
    FigObject* source = fraction(source_a, source_b);
    struct Case {
        FigObject* target;
        std::string value;
        double a, b;
        int32_t a_type;
        const char* log;
    } cases[] = {
        {numerator, "3/4", 3, 4, NUMBER_PLAIN, "changed;"},
        {bar, "2/7 PI_num", 2, 7, NUMBER_PI, "changed;"},
        {bar, "6", 6, 7, NUMBER_PLAIN, "changed;"},           // a plain value goes to the numerator
        {numerator, "1/0", 6, 7, NUMBER_PLAIN, ""},          // over 0: nothing
        {bar, "@" + std::to_string(obj_get_fraction_text(source)->id), 5, 8, NUMBER_PLAIN, "changed;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(run("valuate_objects", ref(c.target) + ",\"" + c.value + "\""), 1);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(value(a), c.a);
        EXPECT_EQ(value(b), c.b);
        EXPECT_EQ(type(a), c.a_type);
    }

    EXPECT_EQ(run("reset_objects", ref(bar)), 1);
    EXPECT_EQ(log, "changed;");
    EXPECT_EQ(value(a), 0.0) << "the bar resets the numerator's number";
    EXPECT_EQ(value(b), 8.0);
}

// A fraction value makes a fraction of a text zone or a labelled free number
// in none: two labels of free numbers over a bar, in the figure text too.
TEST_F(TextTargets, AZoneOrALabelledNumberInNoFractionBecomesOne)
{
    FigObject* zone = placed(obj_create_freetext_zone(fig->objects));
    ASSERT_EQ(txt_set_plain_text(fig, "12", zone), 1);
    FigObject* labelled = nullptr;
    FigObject* label = nullptr;
    NumberValue nine{};
    nine.value = 9;
    ASSERT_EQ(fig_create_number_with_label(fig, &labelled, &label, &nine), 1);
    FigObject* bare = number(9);
    struct Case {
        const char* what;
        FigObject* target;
        const char* value;
        const char* made;  // the fraction's command in the figure text; null: none made
        double a, b;
    } cases[] = {
        {"a text zone holds the fraction", zone, "3/4", "create_fraction_zone(", 3, 4},
        {"a labelled number's label is its numerator", labelled, "2/5 PI_num", "create_fraction(", 2, 5},
        {"a number without a label stays", bare, "3/4", nullptr, 9, 0},
        {"over 0 nothing is made", zone, "1/0", nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t before = fig->objects->count;
        const std::string text_before = figure_text(doc.get());
        EXPECT_EQ(run("valuate_objects", ref(c.target) + ",\"" + c.value + "\""), 1);
        if (!c.made) {
            EXPECT_EQ(fig->objects->count, before) << "nothing is left behind";
            EXPECT_EQ(figure_text(doc.get()), text_before);
            continue;
        }
        EXPECT_EQ(log, "changed;");
        FigObject* fraction = obj_get_fraction(obj_is_text_zone(c.target) ? c.target : label);
        ASSERT_NE(fraction, nullptr);
        FigObject* a = obj_reference_at(0, obj_get_fraction_numerator(fraction));
        FigObject* b = obj_reference_at(0, obj_get_fraction_denominator(fraction));
        ASSERT_TRUE(obj_is_free_number(a) && obj_is_free_number(b));
        EXPECT_EQ(value(a), c.a);
        EXPECT_EQ(value(b), c.b);
        const std::string text = figure_text(doc.get());
        EXPECT_EQ(text_before.find(c.made), std::string::npos);
        EXPECT_NE(text.find(c.made), std::string::npos) << text;
        EXPECT_NE(text.find("create_fractionbar("), std::string::npos) << text;
    }
    EXPECT_EQ(obj_get_fraction_zone_text(obj_get_fraction(zone)), zone);
    EXPECT_EQ(plain(zone), "") << "the zone's own text made way";
    EXPECT_EQ(obj_get_fraction_numerator(obj_get_fraction(label)), label);
    EXPECT_EQ(type(labelled), NUMBER_PI);
}

// A fraction whose terms show no free numbers ends the command where it
// stands: what came before keeps its change, nothing after it runs, and
// no notification is sent.
TEST_F(TextTargets, AFractionWithoutNumbersEndsTheCommand)
{
    FigObject* before = number(1);
    FigObject* after = number(1);
    FigObject* empty = fraction(nullptr, nullptr);
    FigObject* bar = obj_get_fraction_text(empty);
    const std::string around = ref(before) + "," + ref(bar) + "," + ref(after);
    EXPECT_EQ(run("reset_objects", around), 0);
    EXPECT_EQ(log, "");
    EXPECT_EQ(value(before), 0.0);
    EXPECT_EQ(value(after), 1.0);

    EXPECT_EQ(run("valuate_objects", around + ",\"5\",\"2/3\",\"5\""), 0);
    EXPECT_EQ(value(before), 5.0);
    EXPECT_EQ(value(after), 1.0);
    EXPECT_EQ(run("valuate_objects", ref(bar) + ",\"4\""), 0) << "a plain value too";
    EXPECT_EQ(log, "");
}

}  // namespace

namespace {

class TextSources : public TextTargets {
protected:
    // A glue text labelling the number and showing it, as a fraction's
    // terms are built.
    FigObject* label(FigObject* number)
    {
        FigObject* t = placed(obj_create_gluetext(fig->objects, 1, &number));
        int32_t slot = 0;
        EXPECT_EQ(obj_add_reference(number, t, &slot), REF_ADDED);
        return t;
    }
    std::string markup(FigObject* text)
    {
        const char* content = obj_text_data(text)->content;
        return content ? content : "";
    }
};

// A free text valued from another free text shows that text with its live
// references, not a frozen copy of its digits, and lets its own go.
TEST_F(TextSources, AFreeTextTakesAnotherFreeTextsReferences)
{
    FigObject* shown = number(2.5);
    FigObject* other = number(7);
    FigObject* source = term(shown);
    FigObject* target = term(other);
    ASSERT_EQ(txt_set_markup(source, "x = <REF slot=\"0\">?</REF>"), 1);
    ASSERT_EQ(txt_set_markup(target, "<REF slot=\"0\">?</REF>"), 1);

    EXPECT_EQ(run("valuate_objects", ref(target) + ",\"@" + std::to_string(source->id) + "\""), 1);
    EXPECT_EQ(log, "changed;");
    EXPECT_EQ(markup(target), markup(source));
    ASSERT_EQ(obj_reference_count(target), 1);
    EXPECT_EQ(obj_reference_at(0, target), shown);
    EXPECT_EQ(obj_referrer_count(other), 0);
    EXPECT_TRUE(exists(other)) << "the old number is let go, not deleted";

    EXPECT_EQ(run("valuate_objects", ref(target) + ",\"@" + std::to_string(target->id) + "\""), 1);
    EXPECT_EQ(obj_reference_at(0, target), shown) << "valued from itself, it keeps what it shows";

    // Any other source still gives its text.
    FigObject* zone = placed(obj_create_freetext_zone(fig->objects));
    ASSERT_EQ(txt_set_plain_text(fig, "12", zone), 1);
    EXPECT_EQ(run("valuate_objects", ref(target) + ",\"@" + std::to_string(zone->id) + "\""), 1);
    EXPECT_EQ(plain(target), "12");
}

// The unit text of a fraction zone valued with a plain value shows that
// value alone: the terms' numbers, and with them the fraction, are gone.
TEST_F(TextSources, AFractionZonesUnitTextValuedPlainlyDropsTheTerms)
{
    FigObject* a = number(1);
    FigObject* b = number(2);
    FigObject* numerator = label(a);
    FigObject* denominator = label(b);
    FigObject* unit = placed(obj_create_freetext_zone(fig->objects));
    FigObject* f = placed(obj_create_fraction_zone(fig->objects));
    for (FigObject* member : {numerator, placed(obj_create_fractionbar(fig->objects)), denominator, unit})
        ASSERT_EQ(obj_add_member(f, member), 1);
    ASSERT_EQ(obj_is_fraction_unit_text(unit), 1);

    EXPECT_EQ(run("valuate_objects", ref(unit) + ",\"6\""), 1);
    EXPECT_EQ(log, "changed;");
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(b));
    EXPECT_FALSE(exists(numerator));
    ASSERT_TRUE(exists(unit));
    EXPECT_EQ(obj_is_fraction_unit_text(unit), 0);
    EXPECT_EQ(plain(unit), "6");
    obj_recompute(unit);
    const NumberValue* stands = obj_zone_number(unit);
    ASSERT_NE(stands, nullptr);
    EXPECT_EQ(stands->value, 6.0);
}

}  // namespace
