// The calculator's figure records: corner and "calculatorconfig" switches,
// written and read back byte for byte, one calculator per figure.
#include <gtest/gtest.h>

#include <string>

#include "../figtext/figtext_fixture.h"
#include "formats/io_figure_text.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "objects/calculator_kind.h"

namespace {

// Owns one figure for a scope and frees it through its address. Objects taken from the figure must
// not be used after the holder is gone.
struct Holder {
    Figure* fig = fig_new();
    ~Holder() { fig_free(&fig); }
};

// The data pointer must be the std::string that records_of passes. Chunks are appended, so the
// pieces join in the order they arrive.
int append_chunk(const char* chunk, void* data)
{
    static_cast<std::string*>(data)->append(chunk);
    return 1;
}

// Every object's records in short codes, the calculator included (a
// document's figure text leaves it to the page).
std::string records_of(Figure* fig)
{
    std::string text;
    fig->objects->write_mode = 1;
    // EXPECT is used because ASSERT returns without a value and cannot stand in a function that
    // returns a string.
    EXPECT_EQ(io_write_objects(nullptr, append_chunk, fig->objects, &text), 1);
    return text;
}

TEST(CalculatorRecords, WriteAndReadTheSameText)
{
    // Each config ends with the closing quote, so the listed switches must be the last in the
    // attribute: the first row would not match "kbd_cellphone|manual_eval".
    struct Row {
        CalcOptions options;
        const char* config;
    } rows[] = {
        {{0, 1, 1, 1, 1, 1, 0}, "kbd_cellphone\""},
        {{1, 0, 0, 0, 0, 1, 0}, "kbd_standard|manual_eval|symbols_dpy|no_expr_mode_button\""},
        {{0, 1, 1, 0, 1, 1, 0}, "kbd_cellphone|manual_eval\""},
    };
    for (const Row& r : rows) {
        Holder h;
        FigObject* calc = obj_create_calculator(h.fig->objects);
        const Vec2 corner = {-3.5, 2.25};
        ASSERT_EQ(obj_set_calculator_position(calc, &corner), 1);
        ASSERT_EQ(calc_set_options(&r.options, calc), 1);
        const std::string written = records_of(h.fig);
        EXPECT_NE(written.find(r.config), std::string::npos) << written;
        // A second, empty figure takes the text, so nothing left in the first can make the read
        // look right.
        Holder again;
        ASSERT_EQ(read_into(again.fig, written), 1) << written;
        FigObject* back = again.fig->objects->first;
        ASSERT_TRUE(obj_is_calculator(back));
        CalcOptions o{};
        ASSERT_EQ(calc_get_options(&o, back), 1);
        EXPECT_EQ(o.phone_order, r.options.phone_order);
        EXPECT_EQ(o.auto_evaluate, r.options.auto_evaluate);
        EXPECT_EQ(o.show_values, r.options.show_values);
        EXPECT_EQ(o.mode_toggle, r.options.mode_toggle);
        // The value -3.5 has an exact binary form, so plain equality holds after a trip through
        // text.
        EXPECT_EQ(calc_data(back)->x, -3.5);
        // Writing again covers the options that are not compared one by one above.
        EXPECT_EQ(records_of(again.fig), written);
    }
}

TEST(CalculatorRecords, AFigureHoldsOneCalculator)
{
    Holder h;
    const std::string text = "<rn_figure version=\"1.0.1.240\" format=\"1.0\">k55(1,1,2);k55(2,4,5);</rn_figure>";
    ASSERT_EQ(read_into(h.fig, text), 1);
    EXPECT_EQ(object_count(h.fig), 1);
    // With a calculator already in the list, creation returns that object instead of adding a
    // second one.
    EXPECT_EQ(obj_create_calculator(h.fig->objects), h.fig->objects->first);
    EXPECT_EQ(calc_data(h.fig->objects->first)->x, 4) << "the second record moves the one calculator";
}

TEST(CalculatorRecords, BadRecordsAreRefused)
{
    // The bodies hold a letter in place of a number, one argument too few and a string in place of
    // a number.
    for (const char* body : {"k55(1,x,2);", "k55(1,1);", "k55(1,1,\"a\");"}) {
        Holder h;
        const std::string text = std::string("<rn_figure version=\"1.0.1.240\" format=\"1.0\">") + body +
                                 "</rn_figure>";
        EXPECT_NE(read_into(h.fig, text), 1) << body;
        EXPECT_EQ(object_count(h.fig), 0) << body;
    }
}

}  // namespace
