// Texts drawn through the host's text slot: once, in their box whose
// anchor is its bottom-left corner, in the pen's colour when they set none,
// and not while they are being edited.
#include "renderkind_fixture.h"

#include <string>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "objects/text_kind.h"

namespace {

using TextDrawing = RenderKindTest;

// Anchors the text at (1, 2) with a size of 3 by 1 and returns the same pointer, so a creation
// call can be nested inside it. With the fixture's area of -5 to 5 the whole box lies within what
// is drawn.
FigObject* boxed(FigObject* text, const char* markup)
{
    const Vec2 at{1, 2};
    obj_set_text_position(text, &at);
    obj_set_text_size(text, 3, 1);
    obj_set_text_content(text, markup);
    return text;
}

TEST_F(TextDrawing, EachTextKindCallsTheTextSlotOnceWithItsBox)
{
    FigObject* point = pt(0, 0);
    struct Case {
        const char* what;
        FigObject* text;
    } const cases[] = {
        {"free text", boxed(obj_create_freetext(list), "free")},
        {"note", boxed(obj_create_freetext_note(list), "note")},
        {"zone", boxed(obj_create_freetext_zone(list), "zone")},
        {"label", boxed(obj_create_gluetext(list, 1, &point), "label")},
        {"fraction text", boxed(obj_create_fractionbar(list), "bar")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // draw() clears the host first, so the count of one below belongs to this kind alone.
        draw(c.text);
        const auto calls = host.of_slot(DRAW_TEXT);
        ASSERT_EQ(calls.size(), 1u);
        // (1, 2) to (4, 3) in figure units: x 110, top 70, 30 × 10 pixels.
        EXPECT_EQ(calls[0]->values, (std::vector<double>{110, 70, 30, 10}));
    }
}

TEST_F(TextDrawing, APenOtherThanBlackColoursATextWithoutColour)
{
    FigObject* text = boxed(obj_create_freetext(list), "abc");
    ObjectStyle s;
    objstyle_init(&s);
    // Only red is raised; the 1.0 comes back as 255 in the colour tag looked for below.
    s.pencolor[0] = 1.0;
    ASSERT_EQ(obj_set_style(text, &s), 1);
    draw(text);
    ASSERT_EQ(count(DRAW_TEXT), 1u);
    EXPECT_NE(host.of_slot(DRAW_TEXT)[0]->markup.find("<FC color=\"255 0 0 255\">"), std::string::npos)
        << host.of_slot(DRAW_TEXT)[0]->markup;
    EXPECT_EQ(std::string(obj_peek_text_content(text)), "abc") << "the stored markup stays";

    // The same red pen is set on a text whose markup names its own colour; the pen's colour must
    // then be absent from what the host receives.
    FigObject* red = boxed(obj_create_freetext(list), "<FC color=\"0 0 255 255\">own</FC>");
    ASSERT_EQ(obj_set_style(red, &s), 1);
    draw(red);
    ASSERT_EQ(count(DRAW_TEXT), 1u);
    EXPECT_EQ(host.of_slot(DRAW_TEXT)[0]->markup.find("255 0 0 255"), std::string::npos);
}

TEST_F(TextDrawing, TheTextBeingEditedIsNotDrawn)
{
    FigObject* text = boxed(obj_create_freetext(list), "edited");
    // The figure marks the edited text by pointer, so the draw call still runs and succeeds but
    // leaves the text slot uncalled.
    fig->edit_text = text;
    draw(text);
    EXPECT_EQ(count(DRAW_TEXT), 0u);
    fig->edit_text = nullptr;
}

}  // namespace
