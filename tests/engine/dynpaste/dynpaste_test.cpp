// Dynamic copy and paste of number displays: what a copy notes, and what a
// dynamic paste builds from the notes.
#include <gtest/gtest.h>

#include <string>

#include "../objcommands/commands_fixture.h"
#include "document/doc_codes.h"
#include "document/layer_ops.h"
#include "formats/io_dynpaste.h"
#include "formats/io_figure.h"
#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/dynpaste_list.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "objects/table_kind.h"
#include "objects/text_kind.h"
#include "support/figure_text.h"

namespace {

// Checks the round trip of a dynamic copy: the document is written out as text, dynpaste_collect
// turns the number displays it finds into notes in fig->snapshots, and dynpaste_apply builds new
// objects from those notes. A test sees what a paste made by counting the object list beforehand
// and taking the entries added after. The notes stay in the figure between calls, so later steps
// of a test depend on what earlier ones left there.
class DynPasteTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        doc->profile = DOC_PROFILE_EDITOR;
        ASSERT_TRUE(page_set_layer_flags(doc.get(), 1, 0, 0));
    }

    // A text showing the number under slot 1, with the markup around it.
    FigObject* showing(FigObject* text, FigObject* number, const std::string& before, const std::string& after)
    {
        // The slot asked for must be 1, because the markup set below names the number as ref 1.
        int32_t slot = 1;
        EXPECT_EQ(obj_add_reference(number, text, &slot), REF_ADDED);
        EXPECT_EQ(obj_set_text_content(text, (before + "<REF ref=\"1\">-</REF>" + after).c_str()), 1);
        return text;
    }

    int copy_all()
    {
        // The text is written afresh for each copy, since one kept from before a change of objects
        // or selection would no longer match the figure.
        const std::string text = figure_text(doc.get());
        return dynpaste_collect(text.c_str(), fig, int32_t(text.size()));
    }

    static std::string content(FigObject* text)
    {
        // The getter hands over an allocated string that must go back through mem_free. A pointer
        // left null becomes an empty string.
        char* markup = nullptr;
        obj_get_text_content(text, &markup);
        std::string s = markup ? markup : "";
        mem_free(markup);
        return s;
    }

    // The objects made since the list held `before` objects.
    std::vector<FigObject*> made_since(int32_t before)
    {
        std::vector<FigObject*> out;
        // New objects are appended to the list, so skipping the old entries leaves the new ones in
        // creation order. With 3 objects before and 5 now, entries 3 and 4 are returned.
        int32_t i = 0;
        for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
            if (i++ >= before)
                out.push_back(obj);
        return out;
    }
};

TEST_F(DynPasteTest, AZoneShowingANumberPastesAsALiveCopyInTheZonesLook)
{
    struct Case {
        const char* before;
        const char* after;
        const char* pasted;
    };
    // The pasted label keeps the font, bold and italic tags around the number but drops the
    // literal text before it. A zone without a FONT tag gets Arial 18, and its underline is not
    // carried over.
    const Case cases[] = {
        {"<FONT face=\"Times New Roman\" size=\"24\" color=\"#FF0000\"><B>x = <I>", "</I></B></FONT>",
         "<FONT face=\"Times New Roman\" size=\"24\" color=\"#FF0000\"><B><I><REF ref=\"1\">-</REF></I></B></FONT>"},
        {"<U>", "</U>", "<FONT face=\"Arial\" size=\"18\"><REF ref=\"1\">-</REF></FONT>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        FigObject* number = placed(obj_create_freenumber(fig->objects, 2.5));
        FigObject* zone = placed(showing(obj_create_freetext_zone(fig->objects), number, c.before, c.after));
        const Vec2 corner = {-4, 2};
        ASSERT_EQ(obj_set_text_position(zone, &corner), 1);
        ASSERT_EQ(copy_all(), 1);
        ASSERT_EQ(fig_snapshot_count(fig), 1);
        // A zone's note names the zone itself, whereas the note of a glued label names the number
        // it shows.
        EXPECT_EQ(fig->snapshots->items[0].object_id, zone->id);
        EXPECT_EQ(fig->snapshots->items[0].slot, 1);

        const int32_t before = fig->objects->count;
        FigureReadOptions options = {};
        options.offset_present = 1;
        options.offset_x = 1;
        options.offset_y = 0.5;
        ASSERT_EQ(dynpaste_apply(fig, &options), 1);
        std::vector<FigObject*> made = made_since(before);
        ASSERT_EQ(made.size(), 2u);
        FigObject* copy = made[0];
        FigObject* label = made[1];
        EXPECT_EQ(obj_get_build_subtype(copy), SUB_NUMBER_COPY);
        ASSERT_EQ(copy->parent_count, 1);
        EXPECT_EQ(copy->parents[0], zone) << "a live copy of what the zone shows";
        EXPECT_EQ(content(label), c.pasted);
        EXPECT_EQ(obj_reference_by_slot(label, 1), copy);
        Vec2 at{};
        ASSERT_EQ(obj_get_text_position(label, &at), 1);
        // The offset is added to the zone's corner: -4 + 1 = -3 across. The vertical part means
        // upwards, so 2 becomes 2.5, or 1.5 in a figure whose y axis points down.
        EXPECT_DOUBLE_EQ(at.x, -3);
        EXPECT_DOUBLE_EQ(at.y, fig->y_down ? 1.5 : 2.5);
        EXPECT_TRUE(obj_is_selected(fig, copy) && obj_is_selected(fig, label));
        EXPECT_FALSE(obj_is_selected(fig, zone));
        // The records stay for another paste.
        EXPECT_EQ(fig_snapshot_count(fig), 1);
        // Without this clean-up the next case's copy would note this zone too, and the expected
        // count of 1 would fail.
        ASSERT_EQ(fig_delete_object(&zone, fig), 1);
        ASSERT_EQ(fig_delete_object(&number, fig), 1);
        ASSERT_EQ(fig->objects->count, 0) << "the copy and its label went with the zone";
    }
}

TEST_F(DynPasteTest, SelectedLabelsAreNotedAndCoordinateLabelsAreNot)
{
    FigObject* number = placed(obj_create_freenumber(fig->objects, 7));
    FigObject* label = placed(showing(obj_create_gluetext(fig->objects, 1, &number), number,
                                      "<FONT face=\"Arial\" size=\"12\">n = ", "</FONT>"));
    FigObject* point = placed(obj_create_freepoint(fig->objects, 1, 2));
    FigObject* coordinates[] = {placed(obj_create_nb_xcoord(fig->objects, point)),
                                placed(obj_create_nb_ycoord(fig->objects, point))};
    // This label shows the two coordinates of the point it is glued to. It stays selected for the
    // rest of the test, so the single note found later comes from the other label.
    FigObject* coordinate_label = placed(obj_create_gluetext(fig->objects, 1, &point));
    for (FigObject* n : coordinates) {
        int32_t slot = 0;
        ASSERT_EQ(obj_add_reference(n, coordinate_label, &slot), REF_ADDED);
    }
    fig_select_object(fig, coordinate_label, 1);

    // Not selected: nothing noted.
    ASSERT_EQ(copy_all(), 1);
    // The copy returned 1 although the list is empty, so its result does not tell whether
    // something was noted.
    EXPECT_EQ(fig_snapshot_count(fig), 0);

    fig_select_object(fig, label, 1);
    ASSERT_EQ(copy_all(), 1);
    ASSERT_EQ(fig_snapshot_count(fig), 1);
    EXPECT_EQ(fig->snapshots->items[0].object_id, number->id);
    const std::string markup = content(label);
    const int32_t before = fig->objects->count;
    ASSERT_EQ(dynpaste_apply(fig, nullptr), 1);
    std::vector<FigObject*> made = made_since(before);
    ASSERT_EQ(made.size(), 2u);
    // Unlike a text zone, a glued label is pasted with its markup unchanged, so the words before
    // the number survive.
    EXPECT_EQ(content(made[1]), markup);
    EXPECT_EQ(obj_reference_by_slot(made[1], 1), made[0]);
}

TEST_F(DynPasteTest, WithATableSelectedTheFirstSelectedCellShowsTheNumberItself)
{
    FigObject* number = placed(obj_create_freenumber(fig->objects, 4));
    placed(showing(obj_create_freetext_zone(fig->objects), number, "<FONT face=\"Arial\" size=\"18\">", "</FONT>"));
    ASSERT_EQ(copy_all(), 1);
    FigObject* table = placed(obj_create_freecellarray(fig->objects));
    // The selection runs from cell 2, 3 to cell 4, 5. After the paste its bounds read 2 to 2 and 3
    // to 3, so it has shrunk to its first cell.
    ASSERT_EQ(table_set_selection(table, 2, 3, 4, 5), 1);
    fig_select_all(fig, 0, 0);
    fig_select_object(fig, table, 1);

    const int32_t before = fig->objects->count;
    ASSERT_EQ(dynpaste_apply(fig, nullptr), 1);
    std::vector<FigObject*> made = made_since(before);
    ASSERT_EQ(made.size(), 1u) << "a cell text, no number copy";
    FigObject* cell = made[0];
    EXPECT_TRUE(obj_is_cell_text(cell));
    // Slot 1 of the cell holds the very object the note names, with no intermediate object built
    // on it.
    EXPECT_EQ(obj_reference_by_slot(cell, 1), obj_list_find_by_id(fig->objects, fig->snapshots->items[0].object_id));
    int32_t range[4] = {};
    ASSERT_EQ(table_get_selection(table, range), 1);
    EXPECT_EQ(range[0], 2);
    EXPECT_EQ(range[1], 2);
    EXPECT_EQ(range[2], 3);
    EXPECT_EQ(range[3], 3);
}

TEST_F(DynPasteTest, ARecordWhoseNumberIsGoneStopsThePasteThere)
{
    FigObject* gone = placed(obj_create_freenumber(fig->objects, 2));
    FigObject* kept = placed(obj_create_freenumber(fig->objects, 1));
    FigObject* zone = placed(showing(obj_create_freetext_zone(fig->objects), gone, "", ""));
    placed(showing(obj_create_freetext_zone(fig->objects), kept, "", ""));
    ASSERT_EQ(copy_all(), 1);
    ASSERT_EQ(fig_snapshot_count(fig), 2);
    ASSERT_EQ(fig_delete_object(&zone, fig), 1);
    ASSERT_EQ(fig_snapshot_count(fig), 1) << "a deleted object's note goes with it";
    int32_t before = fig->objects->count;
    EXPECT_EQ(dynpaste_apply(fig, nullptr), 1);
    EXPECT_EQ(made_since(before).size(), 2u);

    // A note naming nothing (a list restored from elsewhere) stops the
    // paste at once and empties the list.
    ObjectSnapshot stale = fig->snapshots->items[0];
    stale.object_id = 9999;
    // The struct assignment shares its text pointer with the note in the list. It is set to null
    // so that the stale note does not refer to text released with that list.
    stale.text = nullptr;
    ObjectSnapshot* live = &fig->snapshots->items[0];
    // live points into the list that is freed below, so the good note has to be copied out first.
    ObjectSnapshot kept_note = {};
    ASSERT_EQ(dynpaste_record_copy(&kept_note, live), 1);
    fig_snapshots_free(&fig->snapshots);
    ASSERT_TRUE(fig_snapshots_add(fig, &stale));
    // The good note comes second, so the paste stops at the stale one before reaching it and makes
    // nothing.
    ASSERT_TRUE(fig_snapshots_add(fig, &kept_note));
    dynpaste_record_clear(&kept_note);
    before = fig->objects->count;
    EXPECT_EQ(dynpaste_apply(fig, nullptr), 0);
    EXPECT_EQ(made_since(before).size(), 0u);
    EXPECT_EQ(fig_snapshot_count(fig), 0);
    EXPECT_EQ(dynpaste_apply(fig, nullptr), 0) << "nothing left to paste";
    // Text that is no figure still gives 1, while a null text gives 0. The 17 is the string's
    // length without its terminator.
    EXPECT_EQ(dynpaste_collect("not a figure text", fig, 17), 1);
    EXPECT_EQ(dynpaste_collect(nullptr, fig, 0), 0);
}

TEST_F(DynPasteTest, RecordsAreCopiedAndForgotten)
{
    ObjectSnapshot a;
    dynpaste_record_init(&a);
    a.object_id = 5;
    // The record owns this text until dynpaste_record_clear releases it and nulls the pointer. The
    // notes added in between carry their own copies, which is why items[2] is still readable
    // afterwards.
    a.text = str_dup("<B>x</B>");
    a.slot = 2;
    for (int32_t id : {5, 6, 7}) {
        a.object_id = id;
        ASSERT_TRUE(fig_snapshots_add(fig, &a));
    }
    dynpaste_record_clear(&a);
    EXPECT_EQ(a.text, nullptr);
    ASSERT_EQ(fig_snapshot_count(fig), 3);
    EXPECT_STREQ(fig->snapshots->items[2].text, "<B>x</B>");
    // Removing the middle note closes the gap and keeps the order 5, 7. Forgetting an id that is
    // no longer listed changes nothing.
    fig_snapshots_forget(fig, 6);
    ASSERT_EQ(fig_snapshot_count(fig), 2);
    EXPECT_EQ(fig->snapshots->items[0].object_id, 5);
    EXPECT_EQ(fig->snapshots->items[1].object_id, 7);
    fig_snapshots_forget(fig, 6);
    EXPECT_EQ(fig_snapshot_count(fig), 2);
}

} // namespace
