// The text tools through the document's C interface, under a fixed clock,
// with the fixed-metric host as the window's editor: a click makes a text,
// what is typed ends up in it, and the whole of it is one undo step.
#include "engine/construction/construction_fixture.h"

#include "document/doc_modify.h"
#include "document/object_index.h"
#include "kernel/delete_selection.h"
#include "kernel/figure_state.h"
#include "kernel/object_descriptor.h"
#include "kernel/constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/fraction.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_roles.h"
#include "objects/figure_texts.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_layout.h"
#include "objects/text_reference.h"
#include "objects/text_services.h"
#include "render/fig_render.h"
#include "render/gl_pass.h"
#include "render/render_pass.h"
#include "support/fixed_text_host.h"
#include "support/recording_host.h"
#include "support/sample_figure.h"
#include "tools/tool_labels.h"

namespace {

// These tests go the way a user does: a tool is chosen by name, clicks, moves and drags are given
// in figure units, and the editor's text is set in host.typed. Choosing another tool or clicking
// elsewhere closes the editor, so host.typed has to be set before that. Objects can also be placed
// directly, and settle() then makes them the start of the undo history. Results are read from the
// objects, from undo_depth() and from the written figure, which is compared before and after undo
// and redo.
class TextInterface : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        // Goes first, because the host is hung on the fig that the base class provides.
        ConstructionDocTest::SetUp();
        fixed_text_host_init(&host);
        fig->text_host = &host.host;
    }
    // Takes a plain function pointer, so a lambda passed here must not capture anything.
    int32_t count_of(bool (*of_kind)(const FigObject*))
    {
        int32_t n = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            n += of_kind(obj) ? 1 : 0;
        return n;
    }
    // Gives the stored markup, with tags and REF placeholders as they are; shown() gives the
    // readable text. Missing data or content counts as empty.
    std::string content_of(FigObject* text)
    {
        const TextData* t = obj_text_data(text);
        return t && t->content ? t->content : "";
    }
    // Hands the object back, so a constructor call can be wrapped in it. The EXPECT only reports a
    // null and does not stop the call below.
    FigObject* place(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        return sample_figure_place(doc.get(), obj, sample_style(2, 0, 0, 0, 1, 1));
    }
    // What was placed is the figure the undo history starts from.
    void settle()
    {
        obj_list_recompute_all(fig->objects, nullptr);
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        // Clearing comes last, so that the begin and end pair above cannot count as a step.
        // undo_depth() then starts at 0, and undo cannot take away what was placed.
        doc_clear_history(doc.get());
    }
    void drag(Vec2 from, Vec2 to)
    {
        // Hovers over the start before the press, as a real pointer would.
        move(from.x, from.y);
        const Vec2 start = pixel(from.x, from.y), end = pixel(to.x, to.y);
        doc_pointer_press(doc.get(), 1, 0, int32_t(std::lround(start.x)), int32_t(std::lround(start.y)));
        // Moves in four equal steps, the last one exactly on the end. A drag from x = -3 to -5
        // passes -3.5, -4 and -4.5, each rounded to a pixel.
        for (int i = 1; i <= 4; ++i) {
            const double t = i / 4.0;
            doc_pointer_move(doc.get(), 1, 0, int32_t(std::lround(start.x + t * (end.x - start.x))),
                             int32_t(std::lround(start.y + t * (end.y - start.y))));
        }
        doc_pointer_release(doc.get(), 1, 0, int32_t(std::lround(end.x)), int32_t(std::lround(end.y)));
    }
    // The five passes as the renderer entry runs them.
    void render_all(RecordingHost& drawing)
    {
        const int32_t view[4] = {0, 0, 800, 600};
        for (int32_t pass = 0; pass < 5; ++pass) {
            gl_set_render_pass(pass);
            EXPECT_EQ(fig_render(view, view, render_pass_mask(pass, 0, 0), fig, &drawing), 1);
        }
        // The pass is set outside the figure and would carry over to later drawing, so it is put
        // back to the first.
        gl_set_render_pass(0);
    }
    // The text as it reads with its references resolved to their values.
    std::string shown(FigObject* text)
    {
        // Works on a resolved copy, so the text's own tree keeps its placeholders. The string is
        // copied out before the clone is freed.
        TextTree* resolved = rtf_clone_resolved(txt_get_tree(fig, text));
        std::string out = resolved && resolved->text ? resolved->text : "";
        rtf_free(resolved);
        return out;
    }

    FixedTextHost host;
};

TEST_F(TextInterface, TextToolClickOnEmptyPageMakesFreeTextTypedAsOneUndoStep)
{
    const std::string before = figure_text(doc.get());
    use("text_tool");
    click(1, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    EXPECT_EQ(host.opened, 1);
    FigObject* text = fig->edit_text;
    ASSERT_TRUE(obj_is_free_text(text));
    const TextData* t = obj_text_data(text);
    // The click (to the nearest pixel) falls at the start of the new line,
    // at its mid-height.
    EXPECT_NEAR(t->x, 1.0, 0.01);
    // With a height of 0 the mid-height check below would pass on y alone, so the empty text must
    // already have the height of a line.
    EXPECT_GT(t->height, 0.0);
    EXPECT_NEAR(t->y + t->height / 2, 1.0, 0.01);

    const char* typed = "<FONT face=\"Arial\" size=\"18\">Hello</FONT>";
    host.typed = typed;
    // Choosing another tool is what ends the edit and brings host.typed into the text; the test
    // makes no call to end it.
    use("pointer_tool");
    EXPECT_FALSE(fig_text_is_editing(fig));
    ASSERT_EQ(count_of(obj_is_free_text), 1);
    EXPECT_EQ(content_of(fig->objects->first), typed);
    EXPECT_EQ(fig->objects->first->state & STATE_TRANSIENT, 0u);
    EXPECT_EQ(undo_depth(), 1);

    // Undo and redo are checked on the written figure and not through the object pointers taken
    // earlier, since those objects may be replaced.
    const std::string after = figure_text(doc.get());
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), after);
}

TEST_F(TextInterface, NewTextLeftEmptyLeavesNothingAndNoStep)
{
    const std::string before = figure_text(doc.get());
    use("text_tool");
    click(1, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    use("pointer_tool");
    EXPECT_EQ(count_of(obj_is_free_text), 0);
    // Making the text and dropping it again cancel out, so there is nothing to undo.
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_EQ(figure_text(doc.get()), before);
}

TEST_F(TextInterface, FreeNumberToolMakesNumberWithItsLabelSetByTyping)
{
    use("free_number_tool");
    click(-2, 0);
    ASSERT_TRUE(fig_text_is_editing(fig));
    FigObject* label = fig->edit_text;
    FigObject* number = nullptr;
    ASSERT_TRUE(obj_label_number(label, &number));
    // The number has to be read from inside the font tags, giving 2.5.
    host.typed = "<FONT face=\"Arial\" size=\"18\">2.5</FONT>";
    use("pointer_tool");
    NumberValue v = {};
    ASSERT_EQ(obj_get_number_value(number, &v), 1);
    EXPECT_DOUBLE_EQ(v.value, 2.5);
    EXPECT_EQ(undo_depth(), 1);
}

TEST_F(TextInterface, FreeNumberLeftEmptyGoesWithItsLabel)
{
    const std::string before = figure_text(doc.get());
    use("free_number_tool");
    click(-2, 0);
    ASSERT_TRUE(fig_text_is_editing(fig));
    use("pointer_tool");
    // Counts every object and not just the labels, because a number left behind without its label
    // would be in the figure with nothing to show it.
    EXPECT_EQ(fig->objects->count, 0);
    EXPECT_EQ(figure_text(doc.get()), before);
}

TEST_F(TextInterface, FreeFractionToolMakesAFractionOfOneStepAroundTheTypedNumerator)
{
    const std::string before = figure_text(doc.get());
    use("free_fraction_tool");
    click(-2, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    FigObject* numerator = fig->edit_text;
    // The editor opens on the numerator, and the other parts are reached from there through the
    // fraction.
    FigObject* fraction = obj_get_fraction(numerator);
    ASSERT_TRUE(obj_is_fraction(fraction));
    ASSERT_TRUE(obj_is_fraction_numerator(numerator));
    FigObject* bar = obj_get_fraction_text(fraction);
    FigObject* denominator = obj_get_fraction_denominator(fraction);
    ASSERT_TRUE(obj_is_fraction_bar(bar));
    FigObject* below = nullptr;
    // The denominator is a label with a number of its own, which the tool made without anything
    // being typed.
    ASSERT_TRUE(obj_label_number(denominator, &below));

    host.typed = "<FONT face=\"Arial\" size=\"18\">3</FONT>";
    use("pointer_tool");
    RecordingHost drawing;
    drawing.attach(fig);
    // Draws the figure before the boxes are compared, so that they are the ones a user would see.
    render_all(drawing);
    // Anchors are bottom-left corners, y up: the numerator stands over the
    // bar, the bar over the denominator, and the boxes of the two terms do
    // not meet.
    const TextData* n = obj_text_data(numerator);
    const TextData* b = obj_text_data(bar);
    const TextData* d = obj_text_data(denominator);
    EXPECT_GT(n->y, b->y);
    EXPECT_GT(b->y, d->y);
    // The top of the denominator's box lies below the bottom of the numerator's.
    EXPECT_LT(d->y + d->height, n->y);
    EXPECT_LT(b->x, n->x) << "the bar reaches left of the numerator";
    // Both terms are a single character, so under fixed metrics their boxes begin at the same x.
    EXPECT_NEAR(d->x, n->x, 1e-9);
    EXPECT_EQ(shown(denominator), "1");
    NumberValue* value = obj_fraction_value(fraction);
    ASSERT_NE(value, nullptr);
    // 3 was typed over the denominator's own 1, and 3 / 1 is 3.
    EXPECT_DOUBLE_EQ(value->value, 3.0);
    // The value is allocated for the caller, who frees it.
    mem_free(value);

    // The fraction, its bar, both labels and their numbers share one step. If undo left any of
    // them behind, the written figure would differ from the one before.
    EXPECT_EQ(undo_depth(), 1);
    const std::string after = figure_text(doc.get());
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), after);
}

TEST_F(TextInterface, AFractionWhoseNumeratorIsLeftEmptyGoesWhole)
{
    const std::string before = figure_text(doc.get());
    use("free_fraction_tool");
    click(-2, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    use("pointer_tool");
    // The denominator had its 1 and was not empty, yet it goes too, along with the bar and both
    // numbers.
    EXPECT_EQ(fig->objects->count, 0);
    EXPECT_EQ(undo_depth(), 0);
    EXPECT_EQ(figure_text(doc.get()), before);
}

TEST_F(TextInterface, SecondClickOfTextToolOpensTheTextUnderIt)
{
    use("text_tool");
    click(1, 1);
    host.typed = "<FONT face=\"Arial\" size=\"18\">Hello</FONT>";
    // This click only closes the editor. It starts no second text, as the count of 1 below shows.
    click(-5, -5);  // elsewhere: the first text is done
    EXPECT_FALSE(fig_text_is_editing(fig));
    ASSERT_EQ(count_of(obj_is_free_text), 1);
    // A little to the right of the line's start at x = 1 and at its mid-height, so the click falls
    // inside the text.
    click(1.1, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    // The editor is given the readable text, without the font tags it was typed with.
    EXPECT_EQ(host.shown, "Hello");
    EXPECT_EQ(count_of(obj_is_free_text), 1);
}

TEST_F(TextInterface, TextToolOverAPointOffersANewLabelWithoutMakingOne)
{
    FigObject* point = place(obj_create_freepoint(fig->objects, 2, 2));
    settle();
    use("text_tool");
    // Taken after the tool is chosen and before the pointer moves, so a difference could only come
    // from the hover.
    const std::string before = figure_text(doc.get());
    const int32_t count = fig->objects->count;
    move(2, 2);
    ASSERT_NE(fig->hint, nullptr);
    ASSERT_NE(fig->hint->key, nullptr);
    EXPECT_STREQ(fig->hint->key, "edit_x");
    EXPECT_EQ(fig->hint->value, 1);
    // The hint is there, but hovering added no object and left the written figure as it was.
    EXPECT_EQ(fig->objects->count, count);
    EXPECT_EQ(figure_text(doc.get()), before);

    click(2, 2);
    ASSERT_TRUE(fig_text_is_editing(fig));
    FigObject* label = fig->edit_text;
    ASSERT_TRUE(obj_is_label(label));
    ASSERT_EQ(label->parent_count, 1);
    // The label hangs on the point itself, which is its only parent.
    EXPECT_EQ(label->parents[0], point);
    host.typed = "<FONT face=\"Arial\" size=\"18\">A</FONT>";
    use("pointer_tool");
    EXPECT_EQ(content_of(label), host.typed);
    EXPECT_EQ(undo_depth(), 1);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    // The point is still there after the undo because settle() put it into the starting figure;
    // only the label goes.
    EXPECT_EQ(figure_text(doc.get()), before);

    // A label that exists is offered for editing, not made again.
    ASSERT_EQ(doc_redo(doc.get()), 1);
    use("text_tool");
    // Counted with the label restored, so a second label made by the hover would show up as one
    // more.
    const int32_t labelled = fig->objects->count;
    move(2, 2);
    ASSERT_NE(fig->hint, nullptr);
    EXPECT_STREQ(fig->hint->key, "edit_x");
    EXPECT_EQ(fig->objects->count, labelled);
}

TEST_F(TextInterface, NumberDroppedIntoAZoneBecomesItsReferenceAndItsLabelGoes)
{
    FigObject* zone = place(obj_create_freetext_zone(fig->objects));
    const Vec2 corner = {-4, 2};
    ASSERT_EQ(txt_set_position(zone, &corner), 1);
    ASSERT_EQ(txt_set_markup(zone, "<FONT face=\"Arial\" size=\"18\">12</FONT>"), 1);
    FigObject* number = place(obj_create_freenumber(fig->objects, 3));
    const Vec2 at = {3, 3};
    int is_new = 0;
    FigObject* label = place(tool_new_label(fig->objects, 1, &number, &at, &is_new));
    // Confirms that the label was made here and is not one the number already had.
    ASSERT_EQ(is_new, 1);
    settle();

    ASSERT_EQ(fig_drop_number_into_text(fig, number, nullptr, zone), 1);
    EXPECT_FALSE(fig_text_is_editing(fig));
    ASSERT_EQ(obj_reference_count(zone), 1);
    EXPECT_EQ(obj_references(zone)[0].target, number);
    EXPECT_NE(content_of(zone).find("<REF ref=\""), std::string::npos);
    // The dropped number takes the place of the whole text 12 and is not added to it, so the zone
    // reads 3.
    EXPECT_EQ(content_of(zone).find("12"), std::string::npos);
    EXPECT_EQ(shown(zone), "3");
    bool label_alive = false;
    // Looks for the address in the list without reading through label, which may have been freed
    // by the drop.
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        label_alive = label_alive || obj == label;
    EXPECT_FALSE(label_alive);

    // Neither a label nor a number without value takes part.
    EXPECT_EQ(fig_drop_number_into_text(fig, number, nullptr, nullptr), 0);
    // A point carries no number. The zone is the one that accepted a number above, so the refusal
    // is due to the point.
    FigObject* point = place(obj_create_freepoint(fig->objects, 0, 0));
    EXPECT_EQ(fig_drop_number_into_text(fig, point, nullptr, zone), 0);
}

// The scripted editor's cursor and whether it wants no space after it, as
// the selection slot reports them.
int32_t g_cursor = 0;
int32_t g_no_space_after = 0;

TEST_F(TextInterface, ADroppedNumberStandsApartFromTheWordsOfAFreeText)
{
    // The lambda captures nothing, so each row's values reach it through the two globals. Anchor
    // and cursor are equal, which means an insertion point and no selected range.
    host.host.selection = [](void*, int32_t* anchor, int32_t* cursor, int32_t* extra) {
        *anchor = *cursor = g_cursor;
        *extra = g_no_space_after;
    };
    // The number lands behind the words in the first three rows, and the cursor only decides the
    // space in front: one at 2, none at 0. The flag drops the space behind it, and an empty text
    // gets neither.
    const struct {
        const char* what;
        const char* before;
        int32_t cursor;
        int32_t no_space_after;
        const char* shown;
    } rows[] = {
        {"after words", "ab", 2, 0, "ab 3 "},
        {"at the start", "ab", 0, 0, "ab3 "},
        {"no space wanted after", "ab", 2, 1, "ab 3"},
        {"into an empty text", "", 0, 0, "3"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        FigObject* text = place(obj_create_freetext(fig->objects));
        const std::string markup = std::string("<FONT face=\"Arial\" size=\"18\">") + r.before + "</FONT>";
        ASSERT_EQ(txt_set_markup(text, markup.c_str()), 1);
        FigObject* number = place(obj_create_freenumber(fig->objects, 3));
        settle();
        // Set before the drop, because the selection slot reads the globals while the drop runs.
        g_cursor = r.cursor;
        g_no_space_after = r.no_space_after;
        ASSERT_EQ(fig_drop_number_into_text(fig, number, nullptr, text), 1);
        EXPECT_EQ(shown(text), r.shown);
    }
}

TEST_F(TextInterface, AFractionDroppedIntoATextLeavesItsNumbersToTheText)
{
    struct Row {
        const char* what;
        // Lets the same steps run on either kind of text. Only the checks after the drop tell them
        // apart.
        FigObject* (*make)(ObjectList*);
        const char* shown;  // the text, or the zone's new fraction's terms
    } rows[] = {
        {"a free text shows the terms around a slash", obj_create_freetext, "3/1"},
        {"a text zone holds them as its own fraction", obj_create_freetext_zone, "3|1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        use("free_fraction_tool");
        click(-2, 1);
        ASSERT_TRUE(fig_text_is_editing(fig));
        FigObject* fraction = obj_get_fraction(fig->edit_text);
        host.typed = "<FONT face=\"Arial\" size=\"18\">3</FONT>";
        use("pointer_tool");
        FigObject* bar = obj_get_fraction_text(fraction);
        // The two numbers are fetched before the drop, since the fraction that leads to them is
        // gone afterwards.
        FigObject* numerator = obj_reference_at(0, obj_get_fraction_numerator(fraction));
        FigObject* denominator = obj_reference_at(0, obj_get_fraction_denominator(fraction));
        FigObject* text = place(r.make(fig->objects));
        const Vec2 corner = {3, -3};
        ASSERT_EQ(txt_set_position(text, &corner), 1);
        ASSERT_EQ(txt_set_markup(text, "<FONT face=\"Arial\" size=\"18\"></FONT>"), 1);
        settle();

        ASSERT_EQ(fig_drop_number_into_text(fig, bar, nullptr, text), 1);
        // A free text leaves no bar in the figure. A zone leaves one, which belongs to the new
        // fraction it holds.
        EXPECT_EQ(count_of([](const FigObject* o) { return obj_is_fraction_bar_text(o); }),
                  obj_is_text_zone(text) ? 1 : 0)
            << "the dropped fraction goes";
        if (obj_is_text_zone(text)) {
            FigObject* own = obj_get_fraction(text);
            ASSERT_NE(own, nullptr);
            EXPECT_EQ(obj_get_fraction_zone_text(own), text);
            // The numbers are the same objects as before, taken over and not copied.
            EXPECT_EQ(obj_reference_at(0, obj_get_fraction_numerator(own)), numerator);
            EXPECT_EQ(obj_reference_at(0, obj_get_fraction_denominator(own)), denominator);
            // The | is only this test's way of joining the two terms for the comparison.
            const std::string terms =
                shown(obj_get_fraction_numerator(own)) + "|" + shown(obj_get_fraction_denominator(own));
            EXPECT_EQ(terms, r.shown);
            // The terms are labels of their own, so the zone's own text stays empty.
            EXPECT_EQ(shown(text), "");
            const TextData* z = obj_text_data(text);
            const TextData* top = obj_text_data(obj_get_fraction_numerator(own));
            const TextData* low = obj_text_data(obj_get_fraction_denominator(own));
            EXPECT_LT(low->y + low->height, top->y) << "the denominator stands under the numerator";
            EXPECT_GE(low->y, z->y) << "inside the zone";
            EXPECT_LE(top->y + top->height, z->y + z->height);
        } else {
            EXPECT_EQ(shown(text), r.shown);
            // A free text has no fraction. It holds two references, numerator first, with the
            // slash as ordinary text between them.
            ASSERT_EQ(obj_reference_count(text), 2);
            EXPECT_EQ(obj_references(text)[0].target, numerator);
            EXPECT_EQ(obj_references(text)[1].target, denominator);
        }
    }
}

TEST_F(TextInterface, AFractionDraggedByItsBarOntoATextGoesIntoItAsOneUndoStep)
{
    use("free_fraction_tool");
    click(-2, 1);
    ASSERT_TRUE(fig_text_is_editing(fig));
    FigObject* fraction = obj_get_fraction(fig->edit_text);
    host.typed = "<FONT face=\"Arial\" size=\"18\">3</FONT>";
    use("pointer_tool");
    FigObject* numerator = obj_reference_at(0, obj_get_fraction_numerator(fraction));
    const TextData* bar = obj_text_data(obj_get_fraction_text(fraction));
    FigObject* text = place(obj_create_freetext(fig->objects));
    const Vec2 corner = {3, -3};
    ASSERT_EQ(txt_set_position(text, &corner), 1);
    ASSERT_EQ(txt_set_markup(text, "<FONT face=\"Arial\" size=\"18\">ab</FONT>"), 1);
    settle();
    const TextData* t = obj_text_data(text);
    // The centres are worked out before the drag, while the bar that is grabbed still exists.
    const Vec2 grab = {bar->x + bar->width / 2, bar->y + bar->height / 2};
    const Vec2 onto = {t->x + t->width / 2, t->y + t->height / 2};
    const std::string before = figure_text(doc.get());

    drag(grab, onto);
    // Searching backwards from position 0 can only match at the start, so this asks whether the
    // text still begins with ab.
    EXPECT_EQ(shown(text).rfind("ab", 0), 0u) << shown(text);
    // Only the terms are looked for, which leaves the spaces around them open.
    EXPECT_NE(shown(text).find("3/1"), std::string::npos) << shown(text);
    ASSERT_GE(obj_reference_count(text), 1);
    EXPECT_EQ(obj_references(text)[0].target, numerator);
    EXPECT_EQ(count_of([](const FigObject* o) { return obj_is_fraction_bar_text(o); }), 0);
    // The text's change and the fraction's removal come from one gesture, so a single undo brings
    // both back.
    EXPECT_EQ(undo_depth(), 1);
    const std::string after = figure_text(doc.get());
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    ASSERT_EQ(doc_redo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), after);
}

TEST_F(TextInterface, TextShowingAMeasureShowsItsNewValueAfterADrag)
{
    FigObject* a = place(obj_create_freepoint(fig->objects, -3, -2));
    place(obj_create_freepoint(fig->objects, 3, -2));
    settle();
    use("distance_tool");
    click(-3, -2);
    click(3, -2);
    FigObject* distance = nullptr;
    // Looks for the number that the tool built, as the clicks do not return it.
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_built_number(obj))
            distance = obj;
    ASSERT_NE(distance, nullptr);
    FigObject* text = place(obj_create_freetext(fig->objects));
    const Vec2 corner = {-6, 4};
    ASSERT_EQ(txt_set_position(text, &corner), 1);
    // Passed by address and then written into the markup, so the REF names the slot the text was
    // really given.
    int32_t slot = 0;
    ASSERT_EQ(obj_add_reference(distance, text, &slot), REF_ADDED);
    const std::string markup = "<FONT face=\"Arial\" size=\"18\">d=<REF ref=\"" + std::to_string(slot) + "\">-</REF></FONT>";
    ASSERT_EQ(txt_set_markup(text, markup.c_str()), 1);
    txt_mark_dirty(fig, text);
    EXPECT_EQ(shown(text), "d=6 cm");

    use("pointer_tool");
    drag({-3, -2}, {-5, -2});
    Vec2 at = {};
    ASSERT_EQ(obj_get_point(a, &at), 1);
    // The drag ends on a whole pixel, so x is only close to -5. The text still reads a round 8 cm,
    // the distance from -5 to 3.
    ASSERT_NEAR(at.x, -5, 0.05);
    RecordingHost drawing;
    drawing.attach(fig);
    // Runs the passes before the text is read, so that it has had the chance to follow the moved
    // point.
    render_all(drawing);
    EXPECT_EQ(shown(text), "d=8 cm");
}

TEST_F(TextInterface, TheDistanceToolsLabelShowsItsValueFromTheHoverOn)
{
    place(obj_create_freepoint(fig->objects, -3, -2));
    place(obj_create_freepoint(fig->objects, 3, -2));
    settle();
    use("distance_tool");
    click(-3, -2);
    // The second point is only hovered over, so the measure and its label are still provisional.
    move(3, -2);
    FigObject* label = nullptr;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_label(obj) && tool_object_is_provisional(obj))
            label = obj;
    ASSERT_NE(label, nullptr) << "the hover previews the label";
    RecordingHost drawing;
    drawing.attach(fig);
    render_all(drawing);
    // The preview already refers to the measure and does not hold a fixed copy of its value.
    EXPECT_NE(content_of(label).find("<REF ref="), std::string::npos) << content_of(label);
    EXPECT_EQ(shown(label), "6 cm");
    EXPECT_GT(obj_text_data(label)->width, 0.0);

    click(3, -2);
    ASSERT_EQ(undo_depth(), 1);
    // Searched for again, because the click may have put a new label in place of the preview,
    // whose pointer should not be reused.
    label = nullptr;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        if (obj_is_label(obj))
            label = obj;
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(tool_object_is_provisional(label));
    EXPECT_EQ(shown(label), "6 cm");
    EXPECT_NE(figure_text(doc.get()).find("REF"), std::string::npos) << "the label is written with its value";
}

TEST_F(TextInterface, TextsThatShowedADeletedNumberAreLaidOutAgainOrGo)
{
    FigObject* a = place(obj_create_freenumber(fig->objects, 2.5));
    FigObject* kept = place(obj_create_freetext(fig->objects));
    FigObject* only = place(obj_create_freetext(fig->objects));
    // One text has words of its own beside the number. The other consists of the number alone and
    // is empty once that goes.
    const struct {
        FigObject* text;
        const char* markup;
    } texts[] = {
        {kept, "<FONT face=\"Arial\" size=\"18\">x=<REF ref=\"1\">-</REF></FONT>"},
        {only, "<FONT face=\"Arial\" size=\"18\"><REF ref=\"1\">-</REF></FONT>"},
    };
    for (const auto& t : texts) {
        int32_t slot = 1;
        ASSERT_EQ(obj_add_reference(a, t.text, &slot), REF_ADDED);
        ASSERT_EQ(txt_set_markup(t.text, t.markup), 1);
        txt_mark_dirty(fig, t.text);
        // Laid out now, so that the width taken below is that of x=2.5.
        txt_layout(t.text, fig);
    }
    settle();
    const double wide = obj_text_data(kept)->width;
    fig_select_object(fig, a, 1);
    ASSERT_EQ(fig_delete_selection(fig), 1);
    bool only_alive = false, kept_alive = false;
    // Only addresses are compared, as the text behind only may no longer exist.
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        only_alive = only_alive || obj == only;
        kept_alive = kept_alive || obj == kept;
    }
    EXPECT_FALSE(only_alive) << "nothing was left in it";
    ASSERT_TRUE(kept_alive);
    EXPECT_EQ(content_of(kept), "<FONT face=\"Arial\" size=\"18\">x=</FONT>");
    // No layout or drawing is asked for after the deletion, so the narrower box must come from the
    // deletion itself.
    EXPECT_LT(obj_text_data(kept)->width, wide);
}

TEST_F(TextInterface, ATextWrittenThroughTheIndexIsLaidOutAtOnce)
{
    FigObject* text = place(obj_create_freetext(fig->objects));
    ASSERT_EQ(txt_set_markup(text, "<FONT face=\"Arial\" size=\"18\">ab</FONT>"), 1);
    txt_layout(text, fig);
    const double narrow = obj_text_data(text)->width;
    fig_select_object(fig, text, 1);
    // Indexing the selection comes first, because the calls below address the object by its place
    // in that index. The text is the only one selected, so it is number 0.
    ASSERT_EQ(fig_index_selection(fig), 1);
    ObjectDescriptor desc;
    objdesc_init(&desc, DESC_TEXT);
    ASSERT_EQ(fig_get_object_info(fig, 0, &desc), 1);
    // The descriptor owns its string: the old one is freed before it is replaced, and the new one
    // is a copy that objdesc_free releases.
    mem_free(desc.text);
    desc.text = str_dup("<FONT face=\"Arial\" size=\"18\">abcdef</FONT>");
    ASSERT_EQ(fig_set_object_info(fig, 0, &desc), 1);
    objdesc_free(&desc);
    // Six characters should be three times as wide as two, and 2.5 leaves some margin. There is no
    // layout call after the write, so the write must have done it.
    EXPECT_GT(obj_text_data(text)->width, narrow * 2.5) << "six characters where there were two";
}

TEST_F(TextInterface, AZoneWrittenThroughTheIndexGrowsDownwardToHoldItsText)
{
    FigObject* zone = place(obj_create_freetext_zone(fig->objects));
    const Vec2 corner = {-2, 1};
    ASSERT_EQ(txt_set_position(zone, &corner), 1);
    // The zone spans y from 1 to 2, so its top edge is at 2.
    ASSERT_EQ(txt_set_size(zone, 3, 1), 1);
    // 1.2 × 18 / 37.8 is about 0.571, so three lines need about 1.714 and do not fit into the
    // height of 1.
    const double line = 1.2 * 18 / 37.8;  // one line of the fixed host, in figure units
    // The rows run in this order on the same zone. The last one relies on the box that the second
    // has made taller.
    const struct {
        const char* what;
        const char* text;
        double height;
    } rows[] = {
        {"one line fits", "<FONT face=\"Arial\" size=\"18\">ab</FONT>", 1.0},
        {"three lines need more", "<FONT face=\"Arial\" size=\"18\">a\nb\nc</FONT>", 3 * line},
        {"a shorter text keeps the grown box", "<FONT face=\"Arial\" size=\"18\">a</FONT>", 3 * line},
    };
    fig_select_object(fig, zone, 1);
    ASSERT_EQ(fig_index_selection(fig), 1);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        ObjectDescriptor desc;
        objdesc_init(&desc, DESC_TEXT);
        ASSERT_EQ(fig_get_object_info(fig, 0, &desc), 1);
        mem_free(desc.text);
        desc.text = str_dup(r.text);
        ASSERT_EQ(fig_set_object_info(fig, 0, &desc), 1);
        objdesc_free(&desc);
        const TextData* t = obj_text_data(zone);
        EXPECT_NEAR(t->height, r.height, 1 / 37.8) << "to the pixel";
        EXPECT_NEAR(t->width, 3.0, 1e-9);
        // With the top held at 2, a height of about 1.714 puts the bottom near 0.286.
        EXPECT_NEAR(t->y + t->height, 2.0, 1e-9) << "the top edge stays";
        EXPECT_NEAR(t->x, -2.0, 1e-9);
    }
}

TEST_F(TextInterface, ANumberClickedWhileEditingGoesIntoTheText)
{
    FigObject* number = place(obj_create_freenumber(fig->objects, 4));
    const Vec2 at = {3, 3};
    int is_new = 0;
    FigObject* label = place(tool_new_label(fig->objects, 1, &number, &at, &is_new));
    ASSERT_EQ(txt_set_markup(label, "<FONT face=\"Arial\" size=\"18\"><REF ref=\"1\">-</REF></FONT>"), 1);
    txt_mark_dirty(fig, label);
    // Laid out here because the clicks below aim at the centre of the label's box.
    txt_layout(label, fig);
    settle();
    const TextData* box = obj_text_data(label);
    const Vec2 on_label = {box->x + box->width / 2, box->y + box->height / 2};

    use("text_tool");
    click(-3, 0);
    ASSERT_TRUE(fig_text_is_editing(fig));
    FigObject* text = fig->edit_text;
    host.typed = "<FONT face=\"Arial\" size=\"18\">n=</FONT>";
    move(on_label.x, on_label.y);
    ASSERT_NE(fig->hint, nullptr);
    EXPECT_STREQ(fig->hint->key, "edit_include_x");
    // A click elsewhere would end the edit. On a number's label it inserts the number at once and
    // the editor stays open.
    click(on_label.x, on_label.y);
    EXPECT_EQ(host.inserted, 1);
    ASSERT_EQ(fig->edit_text, text) << "the text stays open";
    use("pointer_tool");
    ASSERT_EQ(obj_reference_count(text), 1);
    // The reference goes to the number and not to the label that was clicked.
    EXPECT_EQ(obj_references(text)[0].target, number);
    EXPECT_EQ(shown(text), "n=4");
    // The new text, the typing and the inserted number make one step together.
    EXPECT_EQ(undo_depth(), 1);
}

}  // namespace
