// The layout of texts measured with fixed metrics: which edge a growing
// text keeps, a new text reflowed at its width, and the font, style, colour
// and direction a text reports and stores.
#include "text_figure_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/text_kind.h"
#include "objects/figure_texts.h"
#include "objects/rich_text.h"
#include "objects/text_layout.h"
#include "objects/text_services.h"

namespace {

// The point x, y is the lower left corner and y grows upward, so y + h is the top edge and x + w
// the right one.
struct Box {
    double x, y, w, h;
};

class TextLayoutTest : public TextFigureTest {
protected:
    // Returns a copy of the stored numbers, so a box taken earlier does not change when the text
    // is laid out again.
    Box box(FigObject* text)
    {
        const TextData* t = obj_text_data(text);
        return {t->x, t->y, t->width, t->height};
    }
    // Places the text and lays it out with the markup, then with the next.
    Box grow(FigObject* text, const char* first, const char* then)
    {
        const Vec2 at{2, 5};
        obj_set_text_position(text, &at);
        obj_set_text_content(text, first);
        txt_autosize(text, fig);
        // Each call overwrites this member, so a test must compare it with the result before it
        // calls grow again.
        before = box(text);
        obj_set_text_content(text, then);
        txt_autosize(text, fig);
        return box(text);
    }
    // A text without content yields a null pointer, from which a std::string must not be built, so
    // it becomes an empty string.
    std::string markup(FigObject* text) { return obj_peek_text_content(text) ? obj_peek_text_content(text) : ""; }

    Box before{};
};

// The second markup has a second line and a longer first one, so the box can grow both ways and
// the edge that stays shows the rule. To keep the top, y must drop by as much as the height gains.
TEST_F(TextLayoutTest, AGrowingTextKeepsTheEdgeItsKindKeeps)
{
    const char* small = "<FONT face=\"Arial\" size=\"18\">ab</FONT>";
    const char* tall = "<FONT face=\"Arial\" size=\"18\">abcd&nl;ab</FONT>";
    const char* rtl_small = "<RTL/><FONT face=\"Arial\" size=\"18\">ab</FONT>";
    const char* rtl_tall = "<RTL/><FONT face=\"Arial\" size=\"18\">abcd&nl;ab</FONT>";

    Box after = grow(obj_create_freetext(list), small, tall);
    EXPECT_GT(after.h, before.h);
    EXPECT_DOUBLE_EQ(after.y + after.h, before.y + before.h) << "a free text keeps its top edge";
    EXPECT_EQ(after.x, before.x) << "and its left edge";

    after = grow(obj_create_freetext(list), rtl_small, rtl_tall);
    EXPECT_DOUBLE_EQ(after.x + after.w, before.x + before.w) << "right to left: the right edge";
    EXPECT_DOUBLE_EQ(after.y + after.h, before.y + before.h);

    FigObject* point = obj_create_freepoint(list, 0, 0);
    after = grow(obj_create_gluetext(list, 1, &point), small, tall);
    EXPECT_GT(after.h, before.h);
    EXPECT_EQ(after.y, before.y) << "a label keeps its bottom edge";

    FigObject* note = obj_create_freetext_note(list);
    // The size lies above the note's floors, so it is stored as given, and the 3 by 1 expected
    // below is exactly this one.
    obj_set_text_size(note, 3, 1);
    after = grow(note, small, tall);
    EXPECT_EQ(after.w, 3.0) << "a fixed box keeps its size";
    EXPECT_EQ(after.h, 1.0);
}

// The text is placed with a width of 2 and no height yet, so y = 4 stands for the bottom of its
// first line. Further lines go below it: three lines of height line_h would put y at 4 - 2 *
// line_h.
TEST_F(TextLayoutTest, ANewTextReflowedAtItsWidthKeepsItsFirstLine)
{
    FigObject* text = obj_create_freetext(list);
    const Vec2 at{1, 4};
    obj_set_text_position(text, &at);
    obj_set_text_size(text, 2, 0);
    obj_set_text_content(text, "<FONT face=\"Arial\" size=\"18\">a long text that wraps</FONT>");
    ASSERT_EQ(txt_autosize(text, fig), 1);
    EXPECT_EQ(host.reflowed, 1);
    const Box b = box(text);
    double line_w = 0, line_h = 0;
    // One character in the same font and size gives the height of a single line to compare with.
    ASSERT_EQ(txt_measure(fig, "1", "Arial", "", 18, &line_w, &line_h), 1);
    EXPECT_GT(b.h, line_h) << "the text wrapped";
    EXPECT_NEAR(b.y + b.h - line_h, 4.0, 1e-12) << "the first line stays where the text was placed";
}

// With no host to measure, the answer is a fixed box of about 2.646 by 1.323, and a null face, a
// null style and size 0 are accepted.
TEST_F(TextLayoutTest, WithoutAHostATextMeasuresTheDefaultSize)
{
    fig->text_host = nullptr;
    double w = 0, h = 0;
    ASSERT_EQ(txt_measure(fig, "abc", nullptr, nullptr, 0, &w, &h), 1);
    EXPECT_NEAR(w, 100 / 37.8, 1e-12);
    EXPECT_NEAR(h, 50 / 37.8, 1e-12);
}

TEST_F(TextLayoutTest, FontStyleColourAndDirection)
{
    FigObject* text = obj_create_freetext(list);
    obj_set_text_content(text, "plain");
    char *face = nullptr, *style = nullptr;
    double size = 0;
    // The face and style come back as strings the caller owns, hence the mem_free calls after the
    // checks.
    ASSERT_EQ(txt_get_font_style(text, fig, &face, &style, &size), 1);
    EXPECT_STREQ(face, "Arial") << "no FONT reads as the default face";
    EXPECT_EQ(size, 18.0);
    EXPECT_STREQ(style, "");
    mem_free(face);
    mem_free(style);

    FigObject* zone = obj_create_freetext_zone(list);
    obj_set_text_content(zone, "");
    // Null names and size 0 ask for no particular font, and the zone ends up with the default face
    // and size written around its empty text.
    ASSERT_EQ(txt_set_font_style(zone, fig, nullptr, nullptr, 0), 1);
    EXPECT_EQ(markup(zone), "<FONT face=\"Arial\" size=\"18\"></FONT>") << "an emptied zone keeps its font";

    const double half[4] = {0.5, 0.5, 0.5, 1};
    // Channels are stored as whole numbers from 0 to 255 and cut, not rounded: 0.5 * 255 = 127.5
    // becomes 127. Reading back therefore gives 127 / 255, about 0.498, and not 0.5.
    ASSERT_EQ(txt_set_colors(fig, text, half, 0, nullptr), 1);
    EXPECT_NE(markup(text).find("<FC color=\"127 127 127 255\">"), std::string::npos) << markup(text);
    double color[4] = {};
    ASSERT_EQ(txt_get_text_color(text, color), 1);
    EXPECT_EQ(color[0], 127 / 255.0);

    // The last argument forces the direction. Without it the call still answers 1 but leaves this
    // text as it was, so the result has to be read back; clearing needs no force.
    ASSERT_EQ(txt_set_right_to_left(fig, text, 1, 0), 1);
    EXPECT_EQ(txt_is_right_to_left(fig, text), 0) << "an ASCII text turns right to left only when forced";
    ASSERT_EQ(txt_set_right_to_left(fig, text, 1, 1), 1);
    EXPECT_EQ(txt_is_right_to_left(fig, text), 1);
    ASSERT_EQ(txt_set_right_to_left(fig, text, 0, 0), 1);
    EXPECT_EQ(txt_is_right_to_left(fig, text), 0);
}

// Only the words are replaced: the FONT and B runs around "old" must end up around "new".
TEST_F(TextLayoutTest, ThePlainTextKeepsTheFontAndStyle)
{
    FigObject* text = obj_create_freetext(list);
    obj_set_text_content(text, "<FONT face=\"Times New Roman\" size=\"24\"><B>old</B></FONT>");
    ASSERT_EQ(txt_set_plain_text(fig, "new", text), 1);
    char* plain = nullptr;
    ASSERT_EQ(txt_get_plain_text(text, &plain, fig), 1);
    EXPECT_STREQ(plain, "new");
    mem_free(plain);
    char *face = nullptr, *style = nullptr;
    double size = 0;
    ASSERT_EQ(txt_get_font_style(text, fig, &face, &style, &size), 1);
    EXPECT_STREQ(face, "Times New Roman");
    EXPECT_EQ(size, 24.0);
    // The style is a list in which the word is followed by a space, so a comparison with "bold"
    // alone would fail.
    EXPECT_STREQ(style, "bold ");
    mem_free(face);
    mem_free(style);
    EXPECT_EQ(txt_markup_is_empty("<FONT face=\"Arial\" size=\"18\"></FONT>"), 1);
    EXPECT_EQ(txt_markup_is_empty("x"), 0);
}

// The same pointer on a second request shows that the parsed tree is kept with the text.
TEST_F(TextLayoutTest, TheMarkupIsParsedOnlyWhenItChanges)
{
    FigObject* text = obj_create_freetext(list);
    obj_set_text_content(text, "abc");
    TextTree* tree = txt_get_tree(fig, text);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(txt_get_tree(fig, text), tree);
    obj_set_text_content(text, "abcd");
    TextTree* again = txt_get_tree(fig, text);
    ASSERT_NE(again, nullptr);
    // The new tree is judged by its text and not by its address, as an allocator may hand out the
    // same address again.
    EXPECT_STREQ(again->text, "abcd");
}

}  // namespace

// The figure-wide operations reach every text: right to left set twice is
// set once and cleared again, and a fresh layout reports a text whose box
// no longer fits its markup, then nothing more.
TEST_F(TextLayoutTest, EveryTextTurnsRightToLeftAndIsLaidOutAgain)
{
    FigObject* texts[] = {obj_create_freetext(list), obj_create_freetext_note(list)};
    for (FigObject* text : texts) {
        obj_set_text_content(text, "abc");
        // Laying out here makes each box fit its markup, so that the first relayout below has
        // nothing to report.
        txt_layout(text, fig);
    }
    ASSERT_EQ(fig_set_texts_rtl(fig, 1), 1);
    ASSERT_EQ(fig_set_texts_rtl(fig, 1), 1);
    for (FigObject* text : texts) {
        // The figure-wide call turns even the ASCII text "abc", which txt_set_right_to_left does
        // only when forced.
        EXPECT_EQ(txt_is_right_to_left(fig, text), 1);
        // First and last occurrence coincide only if the mark stands there once; a second run
        // would separate them.
        EXPECT_EQ(markup(text).find("RTL"), markup(text).rfind("RTL")) << "one run: " << markup(text);
    }
    ASSERT_EQ(fig_set_texts_rtl(fig, 0), 1);
    for (FigObject* text : texts)
        EXPECT_EQ(txt_is_right_to_left(fig, text), 0);

    // Starting at -1 shows that the 0 expected next was really written.
    int changed = -1;
    ASSERT_EQ(fig_relayout_texts(fig, &changed), 1);
    EXPECT_EQ(changed, 0);
    // Widening the stored box directly, without a setter or a layout, leaves it out of step with
    // its markup. The next relayout reports it and puts it right, so the one after reports 0.
    obj_text_data(texts[0])->width += 3;
    ASSERT_EQ(fig_relayout_texts(fig, &changed), 1);
    EXPECT_EQ(changed, 1);
    ASSERT_EQ(fig_relayout_texts(fig, &changed), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(fig_relayout_texts(nullptr, &changed), 0);
    EXPECT_EQ(fig_set_texts_rtl(nullptr, 1), 0);
}
