// Values of objects as text and in boxes: storage and display texts, the
// scientific form, value boxes by kind, closed expressions, the rewriting of
// "$" and "@" references, and the time unit a number keeps.
#include <gtest/gtest.h>

#include <string>

#include "../figtext/figtext_fixture.h"
#include "formats/value_storage.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/kinds/fraction.h"
#include "kernel/figure.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/button_kind.h"
#include "objects/object_values.h"
#include "objects/slider_kind.h"
#include "objects/text_kind.h"
#include "objects/text_values.h"

namespace {

// Owns one figure for the length of a test. The destructor runs on every way out of the scope, so
// a failed ASSERT that returns early still frees the figure. Objects taken from list() must not be
// used after the Holder is gone.
struct Holder {
    Figure* fig = fig_new();
    ~Holder() { fig_free(&fig); }
    ObjectList* list() { return fig->objects; }
};

// Takes over a text handed out by the engine: the characters are copied first and the buffer is
// then released, so the caller must not use or free the pointer again. A null pointer becomes
// "(null)", which keeps it distinct from an empty text in a comparison.
std::string taken(char* text)
{
    std::string s = text ? text : "(null)";
    mem_free(text);
    return s;
}

// Expects success even for an object with no value: a free point answers 1 and leaves the text
// null, which the test below sees as "(null)".
std::string storage(FigObject* obj)
{
    char* text = nullptr;
    EXPECT_EQ(obj_value_storage_text(obj, &text), 1);
    return taken(text);
}

// Copies the number's whole record, changes only its value type and writes it back through the
// setter, so the other fields keep what the constructor gave them.
FigObject* number_of(ObjectList* list, double value, int32_t type)
{
    FigObject* n = obj_create_freenumber(list, value);
    NumberValue v = *obj_number_value(n);
    v.value_type = type;
    EXPECT_EQ(obj_set_number_record(n, &v), 1);
    return n;
}

// A fraction of two labelled numbers of the given kinds.
FigObject* fraction_of(ObjectList* list, double top, int32_t top_type, double bottom, int32_t bottom_type)
{
    FigObject* f = obj_create_fraction(list);
    FigObject* a = number_of(list, top, top_type);
    FigObject* b = number_of(list, bottom, bottom_type);
    // Each number is first wrapped in a label, with the address of the pointer serving as an array
    // of one parent. The members go in as top, bar, bottom, and the storage text "3/4" is read
    // from that layout.
    obj_add_member(f, obj_create_gluetext(list, 1, &a));
    obj_add_member(f, obj_create_fractionbar(list));
    obj_add_member(f, obj_create_gluetext(list, 1, &b));
    return f;
}

TEST(ObjectValues, StorageTextsCarryUnitsAndPiMarks)
{
    Holder h;
    ObjectList* l = h.list();
    EXPECT_EQ(storage(number_of(l, 2, NUMBER_PLAIN)), "2");
    EXPECT_EQ(storage(number_of(l, 90, NUMBER_DEGREES)), "90,deg");
    EXPECT_EQ(storage(number_of(l, 0.5, NUMBER_PI)), "0.5,PI");
    // Only the top is a multiple of pi here, so the text ends in PI_num alone. With pi on both
    // sides, as in the next fraction, PI_den follows it.
    FigObject* one_pi = fraction_of(l, 3, NUMBER_PI, 4, NUMBER_PLAIN);
    EXPECT_EQ(storage(one_pi), "3/4,PI_num");
    EXPECT_EQ(storage(fraction_of(l, 3, NUMBER_PI, 4, NUMBER_PI)), "3/4,PI_num,PI_den");
    EXPECT_EQ(storage(obj_get_fraction_text(one_pi)), "3/4,PI_num") << "the bar stands for its fraction";
    FigObject* point = obj_create_freepoint(l, 0, 0);
    EXPECT_EQ(storage(point), "(null)");
}

TEST(ObjectValues, ScientificFormHasASuperscriptExponent)
{
    // A factor of exactly 1 is left out: 2500000 gives 2.5 times a power of ten, while 1000000
    // gives the bare power. For -10000000000 the factor is -1 and only its sign remains.
    struct Row {
        double value;
        const char* text;
    } rows[] = {{2500000, "2.5 10<SUP>6</SUP>"},
                {1000000, "10<SUP>6</SUP>"},
                {0.0000001, "10<SUP>-7</SUP>"},
                {-10000000000.0, "-10<SUP>10</SUP>"}};
    for (const Row& r : rows) {
        NumberValue v{};
        v.value = r.value;
        char* text = nullptr;
        ASSERT_EQ(txt_format_value(1, &v, &text), 1);
        EXPECT_EQ(taken(text), r.text) << r.value;
    }
    NumberValue closed{};
    // An expression that refers to something by "$" is not closed, so it is refused. A plain
    // number is accepted and its value is stored in the record passed in.
    EXPECT_FALSE(expr_text_is_valid("$a+1", &closed));
    EXPECT_TRUE(expr_text_is_valid("2.5", &closed));
    EXPECT_EQ(closed.value, 2.5);
}

TEST(ObjectValues, ValueBoxesByKind)
{
    Holder h;
    ObjectList* l = h.list();
    FigObject* n = obj_create_freenumber(l, 3);
    FigObject* owner = nullptr;
    ValueBox box{};
    // A number has no place of its own on the page. Until a label shows it there is no box to
    // report, and the call answers 0.
    EXPECT_EQ(obj_value_box(n, &owner, &box), 0) << "no label yet";
    FigObject* label = obj_create_gluetext(l, 1, &n);
    const Vec2 at = {1, 2};
    ASSERT_EQ(obj_set_text_position(label, &at), 1);
    ASSERT_EQ(obj_set_text_size(label, 2, 0.5), 1);
    // Once labelled, the number borrows the label's box and the label is reported as the owner.
    // The text position is the lower left corner: (1, 2) with a size of 2 by 0.5 gives (3, 2.5) as
    // the opposite corner.
    ASSERT_EQ(obj_value_box(n, &owner, &box), 1);
    EXPECT_EQ(owner, label);
    EXPECT_EQ(box.x1, 1);
    EXPECT_EQ(box.y1, 2);
    EXPECT_EQ(box.x2, 3);
    EXPECT_EQ(box.y2, 2.5);
    FigObject* found = nullptr;
    EXPECT_TRUE(obj_number_label(n, &found));
    EXPECT_EQ(found, label);

    FigObject* slider = obj_create_freeslider(l);
    const Vec2 corner = {-1, 4};
    ASSERT_EQ(obj_set_slider_position(slider, &corner), 1);
    // A slider owns its box, and its position is the upper left corner, unlike that of a text.
    // From (-1, 4) the box runs right to x = 4 and down by 0.35, so y2 is the given 4 and y1 the
    // lower edge.
    ASSERT_EQ(obj_value_box(slider, &owner, &box), 1);
    EXPECT_EQ(owner, slider);
    EXPECT_EQ(box.x1, -1);
    EXPECT_EQ(box.y2, 4);
    EXPECT_EQ(box.x2, 4);
    EXPECT_DOUBLE_EQ(box.y1, 4 - 0.35);

    FigObject* point = obj_create_freepoint(l, 0, 0);
    EXPECT_EQ(obj_value_box(point, &owner, &box), 0);
    // The owner still held the slider from the call before, so this shows that a refused call
    // clears it.
    EXPECT_EQ(owner, nullptr);
}

// Whole values are written without a conversion to a 32-bit integer, so a
// slider reaching ten thousand million shows its value.
TEST(ObjectValues, SlidersShowTheirValue)
{
    Holder h;
    FigObject* slider = obj_create_freeslider(h.list());
    // The range has to contain the largest row, 1e10, before the values are set.
    ASSERT_EQ(obj_set_slider_range(slider, -1e11, 1e11), 1);
    ASSERT_EQ(obj_set_slider_constraint(slider, 0), 1);
    struct Row {
        double value;
        // A whole value is shown without decimals, while other values get two with the zeros kept:
        // 2.5 gives "2.50" and 2.567 rounds to "2.57".
        const char* text;
    } rows[] = {{4, "4"}, {2.567, "2.57"}, {2.5, "2.50"}, {-3, "-3"}, {1e10, "10000000000"}};
    for (const Row& r : rows) {
        ASSERT_EQ(obj_set_slider_value(slider, r.value), 1);
        char* text = nullptr;
        ASSERT_EQ(obj_value_display_text(h.list(), slider, &text), 1);
        EXPECT_EQ(taken(text), r.text) << r.value;
    }
}

// 12 becomes 40 in every kind of script; $123 names another object.
TEST(ObjectValues, ReplacedIdentifiersFollowInEveryScript)
{
    Holder h;
    ObjectList* l = h.list();
    FigObject* old_obj = obj_create_freepoint(l, 0, 0);
    FigObject* new_obj = obj_create_freepoint(l, 1, 1);
    // The identifiers are set by hand so that the scripts below can name them literally. 12 is
    // also the beginning of 123, which would expose a replacement that matched only a prefix.
    old_obj->id = 12;
    new_obj->id = 40;
    // The old object's script names the object itself. It must both move to the new object and
    // have its own reference rewritten to $40.
    ASSERT_EQ(obj_set_script_text(old_obj, "onClick:show($12)"), 1);
    FigObject* scripted = obj_create_freepoint(l, 2, 2);
    ASSERT_EQ(obj_set_script_text(scripted, "onClick:show($12);hide(@12);show($123)"), 1);
    FigObject* button = obj_create_button_icon(l);
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(obj_set_button_script(button, "onClick:hide($12)"), 1);
    FigObject* watched = obj_create_freenumber(l, 1);
    FigObject* action = obj_create_action(l, watched);
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(act_set_action_script(action, "onTrue(hide_objects(@12););"), 1);

    // The replacement comes first and the replaced object second. One call rewrites the scripts of
    // points, the button and the action.
    ASSERT_EQ(obj_replace_id_references(new_obj, old_obj), 1);
    char* text = nullptr;
    obj_get_script_text(new_obj, &text);
    EXPECT_EQ(taken(text), "onClick:show($40)");
    obj_get_script_text(old_obj, &text);
    EXPECT_TRUE(text == nullptr || *text == 0) << "the script moved";
    // This text was only looked at, not handed to taken(), so it has to be released here before
    // the pointer is reused.
    mem_free(text);
    obj_get_script_text(scripted, &text);
    EXPECT_EQ(taken(text), "onClick:show($40);hide(@40);show($123)");
    obj_get_button_script(button, &text);
    EXPECT_EQ(taken(text), "onClick:hide($40)");
    act_get_action_script(action, &text);
    EXPECT_EQ(taken(text), "onTrue(hide_objects(@40););");

    FigObject* unnamed = obj_create_freepoint(l, 3, 3);
    // The first argument was given no identifier here, and the call answers 0 instead of rewriting
    // references to 40.
    EXPECT_EQ(obj_replace_id_references(unnamed, new_obj), 0);
}

TEST(ObjectValues, SmallTests)
{
    Holder h;
    ObjectList* l = h.list();
    FigObject* n = obj_create_freenumber(l, 1);
    FigObject* point = obj_create_freepoint(l, 0, 0);
    EXPECT_FALSE(obj_parent_is_expression(point));
    EXPECT_FALSE(obj_parent_is_mcq(n));
    EXPECT_FALSE(obj_is_interactive(point));
    EXPECT_TRUE(obj_is_interactive(obj_create_button_icon(l)));
    EXPECT_FALSE(obj_axis_grid_shown(point));
    char* text = nullptr;
    // A token counts only when no further digit follows, so "$10" stays while the "$1" at the very
    // end of the text is replaced.
    EXPECT_EQ(txt_replace_token("a$1b$10$1", "$1", "$2", &text), 1);
    EXPECT_EQ(taken(text), "a$2b$10$2");
    // Without a match the answer is 0 and the output is set to null. That matters because the
    // pointer still held the buffer freed by taken() above.
    EXPECT_EQ(txt_replace_token("$10", "$1", "$2", &text), 0);
    EXPECT_EQ(text, nullptr);
}

// A free number keeps a time unit through the figure text.
TEST(ObjectValues, NumbersKeepTheirTimeUnit)
{
    Holder h;
    FigObject* n = obj_create_freenumber(h.fig->objects, 3);
    NumberValue v = *obj_number_value(n);
    v.dimension = 1;
    v.time_exponent = -2;
    ASSERT_EQ(obj_set_number_record(n, &v), 1);
    const std::string written = figure_text(h.fig, 0);
    // The time exponent is written in brackets after the unit. Reading it back into a second
    // figure shows that both the exponent and the dimension survive.
    EXPECT_NE(written.find("sec[-2]"), std::string::npos) << written;
    Holder again;
    ASSERT_EQ(read_into(again.fig, written), 1);
    const NumberValue* back = obj_number_value(again.fig->objects->first);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->time_exponent, -2);
    EXPECT_EQ(back->dimension, 1);
}

}  // namespace
