// A sequence recorded through the C interface, bound again as its player
// does: the first stage applies to the figure as it is, each point the
// real pointer handlers build again matches its recorded stage, and
// deleting what the replay built gives the figure back byte for byte.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_record.h"
#include "document/doc_tools.h"
#include "document/kmt_area.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "document/pages.h"
#include "document/seq_bind.h"
#include "document/seq_record.h"
#include "kernel/clock.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "support/blank_document.h"
#include "support/figure_text.h"
#include "tools/seq_capture.h"

namespace {

// Releases the document through doc_delete. The fixture's other pointers only borrow from it and
// are not freed.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

constexpr int32_t kPointTool = 38;

struct Recorded : ::testing::Test {
    // Time stands still for the whole test, so nothing that depends on the clock can make two
    // figure texts differ. TearDown removes the source again, because it is set outside the
    // fixture and would reach later tests.
    static int64_t fixed_clock() { return 1700000000; }
    void SetUp() override
    {
        clock_set_source(fixed_clock);
        // The page comes first, then the layer that is added to it, and only then are the page's
        // layers applied, so that the recording happens on a finished page.
        ASSERT_EQ(doc_append_page(d), 1);
        ASSERT_EQ(doc_add_layer(d, 0, 0), 1);
        ASSERT_TRUE(page_append_layer(d, doc_layer_at(d, 1), 0));
        ASSERT_EQ(doc_apply_page_layers(d, 1), 1);
    }
    void TearDown() override { clock_set_source(nullptr); }

    DocPtr doc{doc_create_blank(DOC_PROFILE_CREATOR)};
    DocRecord* d = doc.get();
    Figure* fig = doc->figure;

    // Looked up afresh on each call, because the overlay exists only while recording is switched
    // on.
    KmtArea* root() { return overlays_root_with_id(d->overlays, KMT_RECORD_ROOT); }
    void click(int32_t x, int32_t y)
    {
        doc_pointer_move(d, 0, 0, x, y);
        doc_pointer_press(d, 1, 0, x, y);
        doc_pointer_release(d, 1, 0, x, y);
    }
    void press_record()
    {
        // The button is found in the overlay and clicked at its centre: at x 100 with a width of
        // 20 the click lands at 110.
        KmtArea* button = area_find(root(), KMT_RECORD_BUTTON);
        ASSERT_NE(button, nullptr);
        click(button->x + button->width / 2, button->y + button->height / 2);
    }

    // Records two clicks of the point tool and makes the sequence with its
    // button; the two view positions clicked come back.
    FigObject* record(int32_t* x, int32_t* y)
    {
        // Switching recording on only shows the overlay. The first press of its button starts the
        // capture, the second ends it and selects tool 142, and a click then places the sequence.
        EXPECT_EQ(doc_toggle_sequence_recording(d), 1);
        press_record();
        EXPECT_EQ(d->record_state, 2);
        *x = root()->x + root()->width / 3;
        *y = root()->y + root()->height / 2;
        // Saved while the overlay is certain to be there; the last click needs the corner after
        // the second press.
        const int32_t left = root()->x, top = root()->y;
        EXPECT_EQ(doc_select_tool(d, kPointTool, 0, nullptr), 1);
        click(*x, *y);
        // The second point is 40 units to the right of the first, far enough to make a new point
        // and not pick the old one. The test repeats the same offset during replay.
        click(*x + 40, *y);
        press_record();
        EXPECT_EQ(fig->current_tool, 142);
        click(left + 5, top + 5);
        for (FigObject* o = fig->objects->first; o; o = o->next)
            if (obj_is_sequence(o))
                return o;
        return nullptr;
    }

    // What the player does before play: load the stages, make the
    // sequence the played one, bind and apply the first stage.
    void prepare(FigObject* sequence)
    {
        // The object keeps its text escaped, so it is unescaped before loading. Both buffers are
        // freed here, while the loaded stages live on in the figure's sequence state.
        char* stored = nullptr;
        ASSERT_EQ(obj_sequence_get_text(sequence, &stored), 1);
        char* xml = str_xml_unescape(stored);
        mem_free(stored);
        ASSERT_EQ(seq_hook_load_xml(fig, xml), 1);
        mem_free(xml);
        // Set before binding and applying, because the marks on brought-in objects carry the
        // number of the active sequence.
        fig->active_sequence = sequence;
        ASSERT_EQ(seq_reset_maps(fig, 1), 1);
        ASSERT_EQ(seq_bind_first_stage(fig), 1);
        ASSERT_EQ(seq_list_identifier_objects(fig), 1);
        ASSERT_EQ(seq_apply_stage_text(fig), 1);
    }

    // The text belongs to the sequence state and is only borrowed. Index 0 is the starting figure;
    // 1 and 2 are the states after the first and the second click.
    const char* stage_text(int32_t index) { return fig->sequence->stages[index].text; }
};

TEST_F(Recorded, ReplayedPointsMatchTheirStagesAndStopRestoresTheFigure)
{
    obj_create_freepoint(fig->objects, 100.0, 100.0);  // far outside the area
    doc_begin_modification(d, 0);
    doc_end_modification(d);
    int32_t x = 0, y = 0;
    FigObject* sequence = record(&x, &y);
    ASSERT_NE(sequence, nullptr);
    const int32_t number = obj_sequence_data(sequence)->number;
    // Taken after recording, so it includes the new sequence, and before prepare, so it can show
    // that loading and binding leave the figure as it was.
    const std::string before = figure_text(d);
    prepare(sequence);
    ASSERT_EQ(fig->sequence->stage_count, 3);
    EXPECT_EQ(figure_text(d), before) << "the area held nothing: the first stage brings nothing in";

    ASSERT_EQ(seq_parse_stage_text(fig, stage_text(1)), 1);
    ASSERT_EQ(seq_parsed_count(fig), 1);
    EXPECT_EQ(seq_match_stage(fig), 0) << "nothing built yet; the point outside the area never matches";

    // Recording ended on a different tool, so the point tool is selected again before its clicks
    // are repeated.
    ASSERT_EQ(doc_select_tool(d, kPointTool, 0, nullptr), 1);
    click(x, y);
    ASSERT_EQ(seq_match_stage(fig), 1);
    FigObject* first = seq_find_object(fig, 1, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->list, fig->objects);
    EXPECT_EQ(obj_sequence_mark(first), number) << "built by the replay";

    // Each stage holds everything built so far, so this one has two points. Both are plain free
    // points, and creation order gives number 1 to the first one again.
    ASSERT_EQ(seq_parse_stage_text(fig, stage_text(2)), 1);
    ASSERT_EQ(seq_parsed_count(fig), 2);
    click(x + 40, y);
    ASSERT_EQ(seq_match_stage(fig), 1);
    EXPECT_EQ(seq_find_object(fig, 1, nullptr), first) << "creation order";
    FigObject* second = seq_find_object(fig, 2, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->list, fig->objects);

    // The tool is reset first, so none is in use while the points it made are deleted.
    doc_reset_tool(d);
    // Two deletions because there are two kinds of marks: objects the replay built, and objects
    // the first stage brought in. The second has nothing to remove here and still succeeds.
    ASSERT_EQ(seq_delete_created(fig), 1);
    ASSERT_EQ(seq_delete_stage_objects(fig), 1);
    EXPECT_EQ(figure_text(d), before) << "what the replay built is gone, and nothing else";
}

}  // namespace
