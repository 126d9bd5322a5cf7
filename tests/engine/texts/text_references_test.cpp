// Texts showing the values of other objects: the value each reference
// shows, texts resolved to their values, references whose object is gone,
// and a text that follows a changed value.
#include "text_figure_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"

namespace {

// The helpers tie markup to objects by number: the n-th target given to text_showing is what
// ref="n" in its markup shows.
class TextReferences : public TextFigureTest {
protected:
    FigObject* number(double value, int32_t decimals)
    {
        FigObject* n = obj_create_freenumber(list, value);
        obj_set_decimals(n, decimals);
        return n;
    }
    FigObject* text_showing(const char* markup, std::initializer_list<FigObject*> targets)
    {
        FigObject* text = obj_create_freetext(list);
        obj_set_text_content(text, markup);
        int32_t slot = 1;
        for (FigObject* t : targets) {
            // A copy goes to the call because it takes the slot by pointer; the running number
            // stays the loop's own, whatever the call writes.
            int32_t s = slot++;
            EXPECT_EQ(obj_add_reference(t, text, &s), REF_ADDED);
        }
        return text;
    }
    std::string shown(FigObject* text)
    {
        // The returned text belongs to the caller and is freed below. A missing text reads
        // "(null)", which keeps it apart from an empty one.
        char* out = nullptr;
        txt_get_text(fig, &out, text, 0);
        std::string s = out ? out : "(null)";
        mem_free(out);
        return s;
    }

};

TEST_F(TextReferences, ATextResolvesToTheValuesItShows)
{
    FigObject* a = number(2.5, 1);
    FigObject* text = text_showing("a=<REF ref=\"1\">-</REF>", {a});
    TextTree* tree = txt_get_tree(fig, text);
    // The values must be in the tree's references before the clone is made, since
    // rtf_clone_resolved is given nothing but the tree.
    ASSERT_EQ(txt_refresh_reference_values(text, tree), 1);
    TextTree* resolved = rtf_clone_resolved(tree);
    ASSERT_NE(resolved, nullptr);
    EXPECT_STREQ(resolved->text, "a=2.5");
    // The clone is the caller's to free, while the tree stays with the text as its cache.
    rtf_free(resolved);
    EXPECT_STREQ(tree->text, "a=-") << "the cached tree keeps its placeholder";
}

TEST_F(TextReferences, ATextFollowsTheValueItShows)
{
    // The decimals act as an upper limit: 2.5 is shown without a padding zero, and 10.25 keeps
    // both digits.
    FigObject* a = number(2.5, 2);
    FigObject* text = text_showing("a=<REF ref=\"1\">-</REF>", {a});
    ASSERT_EQ(txt_layout(text, fig), 1);
    // Copied out, because the next layout changes the width in the same text data. The text grows
    // from five characters to seven.
    const double narrow = obj_text_data(text)->width;
    EXPECT_EQ(shown(text), "a=2.5");
    ASSERT_EQ(obj_set_number_value(a, 10.25), 1);
    // The new value is read before any new layout; the width is compared only after laying out
    // again.
    EXPECT_EQ(shown(text), "a=10.25");
    ASSERT_EQ(txt_layout(text, fig), 1);
    EXPECT_GT(obj_text_data(text)->width, narrow) << "laid out again for the longer value";
}

TEST_F(TextReferences, ADeletedDenominatorLeavesOnePlaceholder)
{
    FigObject* a = number(3, 0);
    FigObject* b = number(4, 0);
    FigObject* text = text_showing("<REF ref=\"1\">-</REF>/<REF ref=\"2\">-</REF>", {a, b});
    ASSERT_EQ(obj_delete(list, &b, nullptr, nullptr), 1);
    // The layout brings tree and markup in line with the deletion. The slash goes together with
    // the lost denominator, so "-/-" becomes "-" and the text reads "3" instead of "3/4".
    ASSERT_EQ(txt_layout(text, fig), 1);
    EXPECT_STREQ(txt_get_tree(fig, text)->text, "-");
    EXPECT_EQ(std::string(obj_peek_text_content(text)), "<REF ref=\"1\">-</REF>") << "the markup follows";
    EXPECT_EQ(shown(text), "3");
}

TEST_F(TextReferences, EachKindShowsItsDecimals)
{
    FigObject* bar = obj_create_fractionbar(list);
    FigObject* zone = obj_create_freetext_zone(list);
    FigObject* a = number(1, 4);
    // The last case is the refusal: a free text has no decimals to tell, so the answer is 0.
    struct Case {
        FigObject* obj;
        int answer;
        int32_t decimals;
    } const cases[] = {{bar, 1, 0}, {zone, 1, 7}, {a, 1, 4}, {obj_create_freetext(list), 0, 0}};
    for (const Case& c : cases) {
        // Begins at -1, so the refused case shows that 0 is written and the variable is not just
        // left alone.
        int32_t d = -1;
        EXPECT_EQ(txt_reference_decimals(&d, c.obj), c.answer);
        EXPECT_EQ(d, c.decimals);
    }
}

TEST_F(TextReferences, ThePointerFindsTheReferenceRunUnderIt)
{
    // Figure (x, y) on the screen at (10 x, 200 - 10 y): a character of size
    // 18 is 1.08 units wide, a line 2.16 units high.
    fig->y_down = 1;
    fig->zoom = 1;
    fig->px_per_unit_x = fig->px_per_unit_y = 10;
    fig->screen_origin_x = 0;
    fig->screen_origin_y = 200;
    fig->current_tool = 1;
    FigObject* a = number(2.5, 1);
    FigObject* b = number(3, 0);
    FigObject* text =
        text_showing("<FONT face=\"Arial\" size=\"18\">a=<REF ref=\"1\">-</REF> b=<REF ref=\"2\">-</REF></FONT>", {a, b});
    ASSERT_EQ(txt_layout(text, fig), 1);
    const TextData* t = obj_text_data(text);
    const double middle = t->y + t->height / 2;
    // Half a character is added to aim at the middle: index 2 gives 2.5 × 1.08 = 2.7 units from
    // the left edge.
    auto at_char = [&](double index) { return Vec2{t->x + (index + 0.5) * 1.08, middle}; };
    // The plain text is "a=- b=-", so the placeholders are characters 2 and 6, and index 3 is the
    // blank right after the first one.
    const struct {
        double index;
        FigObject* shown;
    } rows[] = {{0, nullptr}, {2, a}, {3, nullptr}, {6, b}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.index);
        const Vec2 at = at_char(r.index);
        EXPECT_EQ(txt_reference_at_point(&at, fig, text), r.shown);
    }
    // The run under the pointer is marked for the drawing.
    bool hovered = false;
    // The last probe was over the second placeholder, and its mark must outlast the query. The tag
    // is compared before the cast because the data is read as a reference's.
    for (TextRun* run = txt_get_tree(fig, text)->runs; run; run = run->next)
        if (run->tag == rtf_tags[RTF_REF])
            hovered = hovered || static_cast<RtfReference*>(rtf_run_data(run))->hovered;
    EXPECT_TRUE(hovered);

    // A zone tells no run; a text without references none either.
    FigObject* zone = obj_create_freetext_zone(list);
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(a, zone, &slot), REF_ADDED);
    const Vec2 on_zone = {obj_text_data(zone)->x, obj_text_data(zone)->y};
    // Starts as a real object, so the null below must have been written by the call.
    FigObject* out = a;
    // Finding no run still counts as an answered question: the result is 1 with a null object.
    // Only the call without a position, at the end, gives 0.
    EXPECT_EQ(txt_reference_at(fig, zone, &on_zone, &out), 1);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(txt_reference_at(fig, obj_create_freetext(list), &on_zone, &out), 1);
    EXPECT_EQ(txt_reference_at(fig, text, nullptr, &out), 0);
}

}  // namespace
