// What labels and texts are to the user.
#include "kernel/object_roles.h"
#include "state_fixture.h"

namespace {

using RolesTest = StateTest;

// Each label is put to six role tests, which may overlap: a slider label also has a last number,
// and a button label is also a target.
TEST_F(RolesTest, LabelTests)
{
    FigObject* point = add(KIND_FREE_POINT);
    FigObject* number = add(KIND_FREE_NUMBER);
    FigObject* built = add(KIND_BUILT_NUMBER);
    FigObject* expression = add(KIND_EXPRESSION);
    FigObject* slider = add(KIND_SLIDER);
    FigObject* button = add(KIND_BUTTON_ICON);

    // The order must match both the function table and the columns of expected, since one index
    // runs through all three. TESTS stays last because it gives their size.
    enum { NUMBER, LAST_NUMBER, EXPRESSION, TARGET, SLIDER, BUTTON, TESTS };
    bool (*const tests[TESTS])(FigObject*, FigObject**) = {
        obj_label_number, obj_label_last_number, obj_label_expression,
        obj_label_target, obj_label_slider,      obj_label_button,
    };
    struct Case {
        const char* name;
        FigObject* obj;
        // One column per test, holding the object it must hand back. A null entry also means that
        // the test must return false.
        FigObject* expected[TESTS];
    } cases[] = {
        {"naming a point", add(KIND_LABEL, {point}), {nullptr, nullptr, nullptr, point, nullptr, nullptr}},
        {"of a free number", add(KIND_LABEL, {number}), {number, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"of a built number", add(KIND_LABEL, {built}), {nullptr, built, nullptr, nullptr, nullptr, nullptr}},
        {"point and its measure", add(KIND_LABEL, {point, built}), {nullptr, built, nullptr, nullptr, nullptr, nullptr}},
        {"of an expression", add(KIND_LABEL, {expression}), {nullptr, nullptr, expression, nullptr, nullptr, nullptr}},
        {"of a slider", add(KIND_LABEL, {slider, number}), {nullptr, number, nullptr, nullptr, slider, nullptr}},
        {"slider alone counts as no number", add(KIND_LABEL, {slider}), {nullptr, nullptr, nullptr, slider, nullptr, nullptr}},
        {"of a button", add(KIND_LABEL, {button}), {nullptr, nullptr, nullptr, button, nullptr, button}},
        {"not a label", add(KIND_FREE_TEXT, {point}), {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
        {"no object", nullptr, {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Take "point and its measure": only LAST_NUMBER succeeds and returns built. The point in
        // front of it does not make the label a target.
        for (int t = 0; t < TESTS; ++t) {
            FigObject* out = point;  // must be cleared when the test fails
            EXPECT_EQ(tests[t](c.obj, &out), c.expected[t] != nullptr) << "test " << t;
            EXPECT_EQ(out, c.expected[t]) << "test " << t;
        }
    }
}

// The text must refer to exactly one object, and that object must be a macro number. No reference
// at all is refused as well.
TEST_F(RolesTest, MacroTextShowsItsOneMacroNumber)
{
    FigObject* macro_number = add(KIND_MACRO_NUMBER);
    FigObject* other = add(KIND_FREE_NUMBER);
    FigObject* text = add(KIND_MACRO_TEXT);
    FigObject* out = nullptr;
    EXPECT_FALSE(obj_macro_text_number(text, &out));
    refer(text, macro_number);
    EXPECT_TRUE(obj_macro_text_number(text, &out));
    EXPECT_EQ(out, macro_number);
    // The second reference is enough to make the test fail. The out pointer still holds
    // macro_number from the call before, so it must be reset to null.
    refer(text, other);
    EXPECT_FALSE(obj_macro_text_number(text, &out));
    EXPECT_EQ(out, nullptr);
}

// Showing text means having words beyond bare references to values. Static is narrower: no row is
// static without also showing text, but a text zone or an answer shows text and is not static.
TEST_F(RolesTest, ShowsTextAndStaticText)
{
    FigObject* point = add(KIND_FREE_POINT);
    FigObject* number = add(KIND_FREE_NUMBER);
    FigObject* built = add(KIND_BUILT_NUMBER);
    FigObject* expression = add(KIND_EXPRESSION);
    // This label has the same parents as a point with its measure. The reference added next leaves
    // it with no words of its own, so it fails both tests.
    FigObject* value_label = add(KIND_LABEL, {point, built});
    refer(value_label, built);  // a text of references only
    FigObject* table = add(KIND_CELL_ARRAY);
    FigObject* value_cell = add(KIND_CELL_TEXT, {table});
    refer(value_cell, number);
    // A table is judged by its cells. Without cells, or with value cells alone, it shows no text,
    // and a single text cell changes that.
    FigObject* empty_table = add(KIND_CELL_ARRAY);
    FigObject* table_with_text = add(KIND_CELL_ARRAY);
    add(KIND_CELL_TEXT, {table_with_text});
    struct Case {
        const char* name;
        FigObject* obj;
        bool shows_text;
        bool is_static;
    } cases[] = {
        {"label naming a point", add(KIND_LABEL, {point}), true, true},
        {"label of an expression", add(KIND_LABEL, {expression}), true, false},
        {"label of references only", value_label, false, false},
        {"label of a free number", add(KIND_LABEL, {number}), false, false},
        {"free text", add(KIND_FREE_TEXT), true, true},
        {"note", add(KIND_TEXT_NOTE), true, true},
        {"text zone", add(KIND_TEXT_ZONE), true, false},
        {"answer", add(KIND_ANSWER_TEXT), true, false},
        {"axis text", add(KIND_AXIS_TEXT), true, false},
        {"question", add(KIND_MCQ), true, false},
        {"cell of references only", value_cell, false, false},
        {"table of value cells", table, false, false},
        {"table without cells", empty_table, false, false},
        {"table with a text cell", table_with_text, true, false},
        {"circle", add(KIND_CIRCLE_RADIUS, {point}), false, false},
        {"no object", nullptr, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only this test takes the figure. Both must return false for a null object, as the last
        // row checks.
        EXPECT_EQ(obj_shows_text(fig, c.obj), c.shows_text);
        EXPECT_EQ(obj_is_static_text(c.obj), c.is_static);
    }
}

}  // namespace
