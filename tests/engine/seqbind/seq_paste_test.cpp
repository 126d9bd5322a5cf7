// A sequence pasted into another document: the identifiers the paste
// renumbers reach its stage texts, a number already used there gives way
// to the smallest free one, and the replay marks of the pasted objects
// follow it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../pageops/pageops_fixture.h"
#include "document/app_context.h"
#include "document/clipboard.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "formats/io_sequence_fix.h"
#include "formats/seq_xml.h"
#include "kernel/constructors.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "objects/button_kind.h"

namespace {

// The unique_ptr frees the list through obj_list_free, which wants the address of a pointer; the
// parameter is a local copy that can serve as one.
struct ListDeleter {
    void operator()(ObjectList* list) const { obj_list_free(&list); }
};
using ListPtr = std::unique_ptr<ObjectList, ListDeleter>;

// The constructors only put an object in the list. Registering and then adopting it ties it to the
// figure, and returning it lets a constructor call be wrapped directly.
FigObject* adopt(Figure* fig, FigObject* obj)
{
    EXPECT_NE(obj, nullptr);
    fig_register_object(obj, fig);
    fig_adopt_new_object(fig, obj);
    return obj;
}

// The figure text of one free point with that identifier.
std::string point_text(Figure* fig, int32_t id)
{
    // Built on a list of its own, so the point never enters the figure. The identifier is set
    // before writing because the text has to name it.
    ListPtr list(obj_list_new());
    fig_install_callbacks(fig, list.get());
    obj_create_freepoint(list.get(), 1, 1)->id = id;
    FigureWriteOptions options = {};
    int32_t length = 0;
    char* block = nullptr;
    EXPECT_EQ(io_write_figure(list.get(), &options, fig, &length, &block), 1);
    std::string text(block ? block : "", static_cast<size_t>(length));
    mem_free(block);
    return text;
}

// A sequence object's text as the figure keeps it: the XML, escaped.
std::string stored_sequence(const std::string& first_stage)
{
    // Both stages hold the same text, so a renumbering that reached only the first stage would
    // show in the second.
    RecordedSequence stages(2);
    stages[0].figure = first_stage;
    stages[1].figure = first_stage;
    char* escaped = str_xml_escape(seq_write_xml(&stages).c_str());
    std::string text(escaped);
    mem_free(escaped);
    return text;
}

// The identifiers the sequence's stage texts name, stage by stage.
std::vector<int32_t> stage_ids(Figure* fig, FigObject* sequence)
{
    // Undoes stored_sequence step by step: unescape, read the XML, then read each stage's figure
    // text. The stored copy and the unescaped text belong to this function and are freed as soon
    // as they have been used.
    char* stored = nullptr;
    EXPECT_EQ(obj_sequence_get_text(sequence, &stored), 1);
    char* xml = str_xml_unescape(stored);
    mem_free(stored);
    RecordedSequence stages;
    EXPECT_EQ(seq_read_xml(&stages, xml), 1);
    mem_free(xml);
    std::vector<int32_t> ids;
    for (const RecordedStep& stage : stages) {
        // A fresh list for every stage keeps the stages apart and the figure untouched; its
        // objects are gone once their identifiers are noted.
        ListPtr list(obj_list_new());
        fig_install_callbacks(fig, list.get());
        EXPECT_EQ(io_read_figure_list(stage.figure.c_str(), int32_t(stage.figure.size()), list.get(), fig, 0), 1);
        for (FigObject* o = list->first; o; o = o->next)
            ids.push_back(o->id);
    }
    return ids;
}

struct Paste : ::testing::Test {
    AppContext* ctx = ctx_create();
    DocPtr from;
    DocPtr into;

    void SetUp() override
    {
        ASSERT_NE(ctx, nullptr);
        // The context is made current before the documents are created, and TearDown goes the
        // other way round: documents first, then the context.
        ctx_set(ctx);
        from = make_pages_doc(1);
        into = make_pages_doc(1);
    }

    void TearDown() override
    {
        from.reset();
        into.reset();
        ctx_set(nullptr);
        ctx_destroy(ctx);
    }

    // Keeps list order, so a sequence that was there before a paste comes ahead of the pasted one.
    std::vector<FigObject*> sequences(DocRecord* doc)
    {
        std::vector<FigObject*> found;
        for (FigObject* o = doc->figure->objects->first; o; o = o->next)
            if (obj_is_sequence(o))
                found.push_back(o);
        return found;
    }
};

TEST_F(Paste, SequenceFollowsRenumberedIdentifiersAndTakesTheSmallestFreeNumber)
{
    Figure* a = from->figure;
    FigObject* p = adopt(a, obj_create_freepoint(a->objects, 1, 1));
    // The point needs its identifier before the stage text is written, because that text is what
    // the paste has to renumber.
    obj_assign_id(a->objects, p);
    const int32_t id = p->id;
    const std::string stored = stored_sequence(point_text(a, id));
    FigObject* sequence = adopt(a, obj_create_sequence(a->objects, 1, stored.c_str(), 0, 0, 5, 5));
    FigObject* button = adopt(a, obj_create_button_of_sequence(a->objects, sequence));
    FigObject* built = adopt(a, obj_create_freepoint(a->objects, 2, 2));
    // Marks the point as built by sequence 1. When the paste gives the sequence another number,
    // this mark has to change with it.
    obj_set_sequence_mark(built, 1);

    // The other document uses the number 1 and the point's identifier.
    Figure* b = into->figure;
    adopt(b, obj_create_sequence(b->objects, 1, stored_sequence("").c_str(), 0, 0, 1, 1));
    FigObject* taken = adopt(b, obj_create_freepoint(b->objects, 9, 9));
    // Forces the clash: the pasted point cannot keep its identifier, so the stage texts have to be
    // rewritten.
    taken->id = id;

    fig_select_all(a, 0, 0);
    // The sequence itself is not selected here. It reaches the other document through its button,
    // which the count of two sequences below confirms.
    for (FigObject* o : {p, button, built})
        fig_select_object(a, o, 1);
    ASSERT_TRUE(doc_copy_selection(from.get()));
    // Remembered before the paste, which appends its objects, so everything after this one was
    // pasted.
    FigObject* last = b->objects->last;
    ASSERT_TRUE(doc_paste(into.get(), 0));

    std::vector<FigObject*> found = sequences(into.get());
    ASSERT_EQ(found.size(), 2u);
    FigObject* pasted = found[1];
    EXPECT_EQ(obj_sequence_data(found[0])->number, 1);
    EXPECT_EQ(obj_sequence_data(pasted)->number, 2) << "the smallest number the document does not use";
    FigObject* pasted_p = nullptr;
    FigObject* pasted_built = nullptr;
    // Two free points were pasted, and the replay mark tells them apart: the marked one is the
    // built point, the other is the one the stages name.
    for (FigObject* o = last->next; o; o = o->next)
        if (obj_is_free_point(o))
            (obj_sequence_mark(o) ? pasted_built : pasted_p) = o;
    ASSERT_NE(pasted_p, nullptr);
    ASSERT_NE(pasted_built, nullptr);
    EXPECT_EQ(obj_sequence_mark(pasted_built), 2) << "the replay mark follows its sequence";
    EXPECT_NE(pasted_p->id, id) << "the identifier was taken";
    // Two stages with one point each give two entries, and both must be the new identifier.
    EXPECT_EQ(stage_ids(b, pasted), (std::vector<int32_t>{pasted_p->id, pasted_p->id}))
        << "every stage names the pasted point";
    EXPECT_EQ(stage_ids(a, sequence), (std::vector<int32_t>{id, id})) << "the copied sequence is untouched";
}

// Two sequences share the number 1, so the number alone cannot say which one the marks mean. The
// text number does: 1 here stands for what was read together, 0 for what was there before.
TEST(SequenceRenumbering, MarksOfASequenceNotReadWithThemAreCleared)
{
    ListPtr list(obj_list_new());
    FigObject* kept = obj_create_sequence(list.get(), 1, "a", 0, 0, 1, 1);
    FigObject* read_seq = obj_create_sequence(list.get(), 1, "b", 0, 0, 1, 1);
    FigObject* other = obj_create_sequence(list.get(), 3, "c", 0, 0, 1, 1);
    FigObject* orphan = obj_create_freepoint(list.get(), 0, 0);
    FigObject* first = obj_create_freepoint(list.get(), 0, 0);
    FigObject* second = obj_create_freepoint(list.get(), 0, 0);
    for (FigObject* o : {read_seq, orphan, first, second})
        o->details->text_number = 1;
    kept->details->text_number = 0;
    other->details->text_number = 0;
    // A sequence with number 3 does exist, but its text number is 0, so it was not read with this
    // point. The mark must be cleared and not passed to that unrelated sequence.
    obj_set_sequence_mark(orphan, 3);
    obj_set_sequence_built(orphan, 3);
    obj_set_sequence_mark(first, 1);
    obj_set_sequence_mark(second, 1);
    FigObject* objects[] = {orphan, first, second};
    ASSERT_EQ(seq_renumber_after_read(objects, 3), 1);
    EXPECT_EQ(obj_sequence_mark(orphan), 0) << "its sequence was not read with it";
    EXPECT_EQ(obj_sequence_built(orphan), 0) << "nor does the written text bring it back";
    // Numbers 1 and 3 are taken, so the sequence that was read gets 2 and both of its points
    // follow. The one that was there before keeps 1.
    EXPECT_EQ(obj_sequence_data(read_seq)->number, 2) << "1 and 3 are used";
    EXPECT_EQ(obj_sequence_mark(first), 2);
    EXPECT_EQ(obj_sequence_mark(second), 2) << "one fresh number per sequence";
    EXPECT_EQ(obj_sequence_data(kept)->number, 1);
    // A missing array is refused only when the count says it should hold something; with a count
    // of 0 there is nothing to do, which is success.
    EXPECT_EQ(seq_renumber_after_read(nullptr, 1), 0);
    EXPECT_EQ(seq_renumber_after_read(nullptr, 0), 1);
}

TEST(SequenceRemap, UnreadableSequenceIsLeftAsItWas)
{
    DocPtr doc = make_pages_doc(1);
    Figure* fig = doc->figure;
    // The escaped XML stops in the middle of a tag, so it cannot be read back.
    FigObject* broken = obj_create_sequence(fig->objects, 1, "&lt;sequence&gt;&lt;step", 0, 0, 1, 1);
    IdRemap remap = {};
    // One entry is enough to make the remap non-empty, so the text has to be read and the failure
    // shows. Without a remap, the last call on this object succeeds although the text is
    // unreadable.
    IdRemapEntry entry = {5, 6};
    remap.count = 1;
    remap.capacity = 1;
    remap.entries = &entry;
    EXPECT_EQ(io_remap_sequence_object(fig, broken, &remap), 0);
    EXPECT_STREQ(obj_sequence_data(broken)->name, "&lt;sequence&gt;&lt;step");
    EXPECT_EQ(io_remap_sequence_object(fig, broken, nullptr), 1) << "nothing to carry";
    FigObject* point = obj_create_freepoint(fig->objects, 0, 0);
    EXPECT_EQ(io_remap_sequence_object(fig, point, &remap), 0);
}

}  // namespace
