// The tools that put objects on the page, through the document's C
// interface (the button tool, armed only in the host's button editing, runs
// on the engine directly): pictures given a new file while the pointer is
// over them, pictures attached to what they hang on, sliders with their
// value label, questions of four texts, containers free or attached, and
// text zones, notes, cell arrays and charts dragged corner to corner. Every
// finished object is one undo step given back byte for byte, and Escape at
// any pick leaves nothing.
#include "construction_fixture.h"

#include "english_strings.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/media.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/slider_kind.h"
#include "objects/table_kind.h"
#include "support/sample_figure.h"
#include "tools/tool_roles.h"

namespace {

constexpr Vec2 kRest = {-9.0, -6.5};  // empty page, where the pointer waits
constexpr double kPixel = 0.03;       // a view pixel in figure units, with room

// A document with one point, one segment, one container and one table, set apart so that each can
// be met alone under the pointer. The tests drive it with moves, clicks and keys, and compare the
// figure's text before and after.
class PageObjectInterface : public ConstructionDocTest {
protected:
    void SetUp() override
    {
        // The base creates the document and the figure, which all that follows relies on.
        ConstructionDocTest::SetUp();
        // Needed by expect_english_hint, which looks each hint up in the document's resources.
        load_english_strings(doc.get());
        list = fig->objects;
        p = point(-4, 3);
        // It runs along y = -2 from x = -6 to x = -2. Its ends are points too, so the tests pick
        // it at x = -3, one unit from the nearer end, to meet the segment itself.
        segment = place(obj_create_segment(list, point(-6, -2), point(-2, -2)));
        box = place(obj_create_freecontainer(list));
        // The position is the upper left corner: with a size of 3 by 2, the pick at (4, -2.5)
        // falls inside, 1 to the right and 0.5 down.
        const Vec2 box_at = {3, -2};
        obj_set_container_position(box, &box_at);
        obj_set_container_size(box, 3, 2);
        table = place(obj_create_freecellarray(list));
        // The tests pick the table at (5.1, 4.9), just inside this corner.
        const Vec2 table_at = {5, 5};
        obj_set_cellarray_position(table, &table_at);
        settle();
    }
    // Makes the present figure the starting point of a test: values are computed and the undo
    // history is empty, so undo_depth counts only what the test does afterwards.
    void settle()
    {
        obj_list_recompute_all(list, nullptr);
        doc_begin_modification(doc.get(), 0);
        doc_end_modification(doc.get());
        // Comes last, so that whatever the modification above recorded is dropped as well.
        doc_clear_history(doc.get());
    }
    // A null object is reported with EXPECT, since ASSERT cannot be used in a function that
    // returns a value.
    FigObject* place(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        return sample_figure_place(doc.get(), obj, sample_style(2, 0, 0, 0, 1, 1));
    }
    FigObject* point(double x, double y) { return place(obj_create_freepoint(list, x, y)); }
    FigObject* first_preview() { return fig->tool->previews.count ? fig->tool->previews.items[0] : nullptr; }
    // Finds the newest object of a kind by walking the whole list and keeping the last match.
    // Provisional objects of the tool are passed over, so a preview is not mistaken for a finished
    // object. The result is null when nothing matches, and it may be an object of the fixture when
    // the tool made none.
    FigObject* last(bool (*of_kind)(const FigObject*))
    {
        FigObject* found = nullptr;
        for (FigObject* obj = list->first; obj; obj = obj->next)
            if (of_kind(obj) && !tool_object_is_provisional(obj))
                found = obj;
        return found;
    }
    // The getter hands over a string that the caller must free, so it is copied and released here.
    // An object without a name gives an empty string.
    std::string name_of(FigObject* obj)
    {
        char* name = nullptr;
        obj_get_name(obj, &name);
        std::string out = name ? name : "";
        mem_free(name);
        return out;
    }
    std::string file_of(FigObject* media)
    {
        char* file = nullptr;
        obj_get_media_file(media, &file);
        std::string out = file ? file : "";
        mem_free(file);
        return out;
    }
    // Checks both that the tool shows this key and that the key has a text to show. A missing hint
    // ends only this helper, and the calling test goes on.
    void expect_english_hint(const char* key)
    {
        ASSERT_NE(fig->tool->hint_key, nullptr);
        EXPECT_STREQ(fig->tool->hint_key, key);
        EXPECT_NE(res_get_string(doc->resources, key), nullptr) << key << " has an English text";
    }

    ObjectList* list = nullptr;
    FigObject* p = nullptr;
    FigObject* segment = nullptr;
    FigObject* box = nullptr;
    FigObject* table = nullptr;
};

struct Placement {
    const char* tool;
    // Every click of the construction in order. The last one finishes it, so a tool with a single
    // pick finishes at once.
    std::vector<Vec2> picks;
    const char* hint;  // shown before the last pick
};

// The container appears twice because its first pick decides its form: (-1, 1) is empty page and
// leaves it free, (-4, 3) is the point p and attaches it. The chart needs three picks, the table
// and then two corners.
const Placement kPlacements[] = {
    {"media_tool", {{0, 0}}, "media_x"},
    {"model3_tool", {{0, 0}}, "model3_x"},
    {"slider_tool", {{0, 0}}, "free_slider_x"},
    {"qcm_tool", {{-1, 1}}, "free_mcq_x"},
    {"container_tool", {{-1, 1}, {1, -1}}, "container_x"},
    {"container_tool", {{-4, 3}, {-2, 1}}, "container_attached_to_x"},
    {"text_zone_tool", {{-1, 1}, {1, -1}}, "freetext_zone_x"},
    {"text_note_tool", {{-1, 1}, {1, -1}}, "freetext_note_x"},
    {"cellarray_tool", {{-1, 1}, {1, -1}}, "freecellarray_x"},
    {"dataview_tool", {{5.1, 4.9}, {-1, 1}, {1, -1}}, "dataview_x"},
};

TEST_F(PageObjectInterface, EachPlacementIsOneUndoStepGivenBackByteForByte)
{
    for (const Placement& k : kPlacements) {
        SCOPED_TRACE(k.tool);
        use(k.tool);
        // Taken once the tool is armed and before the first pick, so that only the construction
        // can make a difference.
        const std::string before = figure_text(doc.get());
        // Clicks all but the last pick. Adding 1 to i avoids subtracting from an unsigned size,
        // and with a single pick the loop does not run.
        for (size_t i = 0; i + 1 < k.picks.size(); ++i)
            click(k.picks[i].x, k.picks[i].y);
        EXPECT_EQ(undo_depth(), 0) << "picks are no undo step";
        // The pointer only hovers over the last pick at first, because the hint has to be read
        // before the click ends the construction.
        move(k.picks.back().x, k.picks.back().y);
        expect_english_hint(k.hint);
        click(k.picks.back().x, k.picks.back().y);
        // Exactly one step, however many picks the tool took.
        ASSERT_EQ(undo_depth(), 1);
        const std::string after = figure_text(doc.get());
        EXPECT_NE(after, before);
        EXPECT_EQ(after.find("ghost"), std::string::npos) << "the ghost corners are gone";
        ASSERT_EQ(doc_undo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), before);
        ASSERT_EQ(doc_redo(doc.get()), 1);
        EXPECT_EQ(figure_text(doc.get()), after);
        // Undone once more after the redo, so that the next placement meets the same figure;
        // clearing the history brings the undo depth back to 0.
        ASSERT_EQ(doc_undo(doc.get()), 1);
        doc_clear_history(doc.get());
    }
}

TEST_F(PageObjectInterface, EscapeAtEveryPickLeavesNothing)
{
    for (const Placement& k : kPlacements) {
        SCOPED_TRACE(k.tool);
        const std::string text = figure_text(doc.get());
        const int32_t count = list->count;
        // Breaks off after each number of picks short of the last: once for two picks, twice for
        // the chart's three. Tools with a single pick have no such moment, and the loop skips
        // them.
        for (size_t picks = 1; picks < k.picks.size(); ++picks) {
            SCOPED_TRACE(picks);
            use(k.tool);
            for (size_t i = 0; i < picks; ++i)
                click(k.picks[i].x, k.picks[i].y);
            // Makes sure the clicks were taken as picks; otherwise Escape would have nothing to
            // drop and the checks below would prove little.
            ASSERT_EQ(fig->tool->inputs.count, int32_t(picks));
            key(ENGINE_KEY_ESCAPE);
            // Escape drops all the picks at once, not just the latest.
            EXPECT_EQ(fig->tool->inputs.count, 0);
            // The text was taken before the tool was armed, so the tool is put away before the
            // comparison.
            use("pointer_tool");
            EXPECT_EQ(figure_text(doc.get()), text);
            EXPECT_EQ(list->count, count);
            EXPECT_EQ(undo_depth(), 0);
        }
    }
}

TEST_F(PageObjectInterface, AContainerIsFreeOverEmptyPageAndAttachedOverAPoint)
{
    use("container_tool");
    move(-1, 1);
    // The corner proposed over empty page is a provisional point, and this is its name.
    EXPECT_EQ(name_of(fig->tool->candidate), "ghost");
    ASSERT_NE(first_preview(), nullptr);
    EXPECT_TRUE(obj_is_free_container(first_preview()));
    move(-4, 3);
    EXPECT_EQ(fig->tool->candidate, p);
    ASSERT_NE(first_preview(), nullptr);
    EXPECT_FALSE(obj_is_free_container(first_preview()));
    EXPECT_EQ(first_preview()->parents[0], p);
}

// An anchor the tool made (a point on a segment) is what the container
// rests on: the click keeps both.
TEST_F(PageObjectInterface, AContainerOnANewPointKeepsItsPoint)
{
    use("container_tool");
    // This spot is on the segment between its ends, so the tool makes a new point there for the
    // container to hang on.
    click(-3, -2);
    // Two to the right and two down from the anchor, hence the size of 2 by 2 below.
    click(-1, -4);
    ASSERT_EQ(undo_depth(), 1);
    FigObject* made = last([](const FigObject* obj) { return obj_is_container(obj); });
    ASSERT_NE(made, nullptr);
    // Without a new container the search would return the fixture's own box.
    ASSERT_NE(made, box) << "the new container is there";
    ASSERT_EQ(made->parent_count, 1);
    // The first parent is the point the tool made, and that point's own parent is the segment.
    EXPECT_EQ(made->parents[0]->parents[0], segment) << "attached to a point on the segment";
    double w = 0.0, h = 0.0;
    ASSERT_EQ(obj_get_container_size(made, &w, &h), 1);
    EXPECT_NEAR(w, 2.0, kPixel);
    EXPECT_NEAR(h, 2.0, kPixel);
}

TEST_F(PageObjectInterface, BoxesDraggedCornerToCornerTakeTheRectangleAtLeastEmpty)
{
    const struct {
        const char* tool;
        bool (*of_kind)(const FigObject*);
        int (*size)(FigObject*, double*, double*);
        double within;  // a table lays its size out in whole cells of at least 0.15
    } tools[] = {
        {"text_zone_tool", [](const FigObject* o) { return obj_is_text_zone(o); }, obj_get_text_size, kPixel},
        {"text_note_tool", [](const FigObject* o) { return obj_is_text_note(o); }, obj_get_text_size, kPixel},
        {"cellarray_tool", [](const FigObject* o) { return obj_is_cellarray(o); }, obj_get_cellarray_size, 0.15},
    };
    const struct {
        const char* name;
        Vec2 from, to;
        // The size to expect, or zeros where the test only asks that the size is not negative.
        // From (-2, 2) to (1, 0.5) gives 3 by 1.5; the reverse drag would come to -3 by -1.5 and
        // must not go below zero.
        double w, h;
    } drags[] = {
        {"down to the right", {-2, 2}, {1, 0.5}, 3, 1.5},
        {"up to the left", {1, 0.5}, {-2, 2}, 0, 0},
    };
    for (const auto& t : tools)
        for (const auto& d : drags) {
            SCOPED_TRACE(std::string(t.tool) + " " + d.name);
            use(t.tool);
            click(d.from.x, d.from.y);
            click(d.to.x, d.to.y);
            FigObject* made = last(t.of_kind);
            ASSERT_NE(made, nullptr);
            // Starts below zero, so a size that was never written fails the checks that follow.
            double w = -1.0, h = -1.0;
            ASSERT_EQ(t.size(made, &w, &h), 1);
            EXPECT_GE(w, 0.0);
            EXPECT_GE(h, 0.0);
            if (d.w > 0) {
                EXPECT_NEAR(w, d.w, t.within);
                EXPECT_NEAR(h, d.h, t.within);
            }
            // Takes the box away again, so that the next drag starts from the same figure.
            ASSERT_EQ(doc_undo(doc.get()), 1);
        }
}

TEST_F(PageObjectInterface, AChartIsOfTheTablePicked)
{
    use("dataview_tool");
    move(5.1, 4.9);
    EXPECT_EQ(fig->tool->candidate, table);
    expect_english_hint("dataview_attached_to_x");
    // The table is the first pick; the two clicks after it are the corners, 5 apart across and 4
    // apart down.
    click(5.1, 4.9);
    click(-2, 2);
    click(3, -2);
    FigObject* chart = last([](const FigObject* o) { return obj_is_dataview(o); });
    ASSERT_NE(chart, nullptr);
    // At least one parent is asked for and not exactly one; only the first has to be the table.
    ASSERT_GE(chart->parent_count, 1);
    EXPECT_EQ(chart->parents[0], table);
    double w = 0.0, h = 0.0;
    ASSERT_EQ(obj_get_dataview_size(chart, &w, &h), 1);
    EXPECT_NEAR(w, 5.0, kPixel);
    EXPECT_NEAR(h, 4.0, kPixel);
}

TEST_F(PageObjectInterface, ASlidersValueLabelSitsAboveIt)
{
    use("slider_tool");
    click(-1, 1);
    // One click leaves both a slider and its label in the figure, and each is looked up by kind.
    FigObject* label = last([](const FigObject* o) { return obj_is_label(o); });
    ASSERT_NE(label, nullptr);
    FigObject* slider = last([](const FigObject* o) { return obj_is_slider(o); });
    ASSERT_NE(slider, nullptr);
    Vec2 slider_at = {}, label_at = {};
    ASSERT_EQ(obj_get_slider_position(slider, &slider_at), 1);
    ASSERT_EQ(obj_get_text_position(label, &label_at), 1);
    EXPECT_NEAR(label_at.x, slider_at.x, 1e-9);
    EXPECT_NEAR(label_at.y, slider_at.y + 0.4, 1e-9);
}

TEST_F(PageObjectInterface, AQuestionsFourTextsStandAtTheirOffsets)
{
    use("qcm_tool");
    move(-1, 1);
    // The group comes first and its four texts follow, at indexes 1 to 4.
    ASSERT_EQ(fig->tool->previews.count, 5);
    EXPECT_TRUE(obj_is_mcq_group(first_preview()));
    char* face = nullptr;
    char* style = nullptr;
    double size = 0.0, w = 0.0, h = 0.0;
    ASSERT_EQ(fig_cb_default_font(list, &face, &style, &size), 1);
    // The offsets scale with the height of a "1" in the default font, so the test measures that
    // instead of relying on a fixed size.
    ASSERT_EQ(fig_cb_measure_text(list, "1", face, style, size, &w, &h), 1);
    mem_free(face);
    mem_free(style);
    Vec2 first = {};
    ASSERT_EQ(obj_get_text_position(fig->tool->previews.items[1], &first), 1);
    // Texts two to four against the first. All three stand 0.826 h to its right, and each is 1.064
    // h below the one before: for k = 2 the drop is 2.128 h.
    for (int32_t k = 1; k < 4; ++k) {
        SCOPED_TRACE(k);
        Vec2 at = {};
        ASSERT_EQ(obj_get_text_position(fig->tool->previews.items[1 + k], &at), 1);
        EXPECT_NEAR(at.x, first.x + 0.826 * h, 1e-9);
        EXPECT_NEAR(at.y, first.y - 1.064 * h * k, 1e-9);
    }
}

TEST_F(PageObjectInterface, APictureHangsOnAPointASegmentOrAContainer)
{
    // Built inside the test because the anchors exist only after SetUp has run.
    const struct {
        const char* name;
        Vec2 at;
        FigObject* anchor;
    } cases[] = {
        {"point", {-4, 3}, p},
        {"segment", {-3, -2}, segment},
        {"container", {4, -2.5}, box},
    };
    use("media_tool");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        move(k.at.x, k.at.y);
        expect_english_hint("media_media_attached_to_x");
        EXPECT_EQ(fig->tool->candidate, k.anchor);
        ASSERT_NE(first_preview(), nullptr);
        EXPECT_TRUE(obj_is_media(first_preview()));
        ASSERT_EQ(first_preview()->parent_count, 1);
        EXPECT_EQ(first_preview()->parents[0], k.anchor);
        // Back to empty page, so that each anchor is met afresh and not straight from the one
        // before.
        move(kRest.x, kRest.y);
    }
}

TEST_F(PageObjectInterface, AnExistingPictureShowsTheNewFileOnlyWhileThePointerIsOverIt)
{
    FigObject* image = place(obj_create_freemedia(list));
    const Vec2 at = {-6, 0};
    obj_set_media_position(image, &at, 0);
    obj_set_media_file(image, "old.png");
    // Placing the picture thus becomes part of the starting figure, and the single undo below
    // reaches only the change of file.
    settle();
    use("media_tool");
    FigToolSettings& t = fig->tool_settings;
    // The settings own this string, so the old one is freed and the new one is a copy of its own.
    mem_free(t.media_name);
    t.media_name = str_dup("new.png");
    t.media_flag = 1;
    const std::string before = figure_text(doc.get());
    move(at.x, at.y);
    // The hover changes the picture itself and not a copy, which is why the picture is also the
    // first preview further down.
    EXPECT_EQ(file_of(image), "new.png");
    expect_english_hint("media_x");
    EXPECT_EQ(first_preview(), image);
    move(kRest.x, kRest.y);
    EXPECT_EQ(file_of(image), "old.png") << "the old file is given back";
    EXPECT_EQ(figure_text(doc.get()), before);
    move(at.x, at.y);
    click(at.x, at.y);
    // The pointer leaves once more, because only then can a kept file be told from one merely
    // shown during the hover.
    move(kRest.x, kRest.y);
    EXPECT_EQ(file_of(image), "new.png") << "the click keeps the new file";
    ASSERT_EQ(doc_undo(doc.get()), 1);
    // The undo goes back to "old.png", not to the file shown while hovering.
    EXPECT_EQ(figure_text(doc.get()), before);
}

// The button tool is armed by the host's button editing: it runs on the
// engine here, with the settings a host would hand it.
TEST_F(PageObjectInterface, AButtonGetsACaptionUnlessItOnlyClicks)
{
    const struct {
        const char* script;
        // 1 is the button alone, 2 the button with its caption. A script made only of press
        // handlers gets none, while the plain call goto_page(2) does.
        int32_t previews;
    } cases[] = {
        {"onClick();", 1},
        {"onDown();onUp();", 1},
        {"goto_page(2);", 2},
    };
    ASSERT_EQ(tool_set_engine_tool(59, fig->tool), 1);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.script);
        PointerInput input = {};
        input.position = input.box_point = {1, 1};
        input.button_style = 1;
        input.button_flag = 1;
        input.button_icon = "icon.png";
        input.button_script = k.script;
        input.button_text = "Go";
        // No candidates are given, so the step sees empty page. It returns 2 because a single pick
        // is enough for a button.
        ASSERT_EQ(tool_engine_step(list, fig->tool, &input, 4), 2);
        EXPECT_TRUE(obj_is_button(first_preview()));
        EXPECT_EQ(fig->tool->previews.count, k.previews);
        expect_english_hint("button_icon_x");
        // Drops the previews, so that the next script is counted from nothing.
        tool_reset(fig->tool);
    }
}

}  // namespace
