// Binding a played sequence to the live figure: the sequence object's
// data, parsed stage texts, identifier and construction matching, the
// first stage applied to the figure, snapshots, and deleting what a
// sequence added.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/doc_lifecycle.h"
#include "document/doc_record.h"
#include "document/seq_bind.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/ptr_array.h"
#include "kernel/util.h"
#include "objects/text_kind.h"
#include "support/blank_document.h"
#include "tools/seq_capture.h"

namespace {

// Hands the document to doc_delete when the pointer goes out of scope, so it is released even when
// a failed ASSERT leaves the test early.
struct DocDeleter {
    void operator()(DocRecord* doc) const { doc_delete(doc); }
};
using DocPtr = std::unique_ptr<DocRecord, DocDeleter>;

// obj_list_free takes the address of a list pointer. The by-value parameter gives it a local to
// work on, so the pointer held by the unique_ptr is not touched.
struct ListDeleter {
    void operator()(ObjectList* list) const { obj_list_free(&list); }
};
using ListPtr = std::unique_ptr<ObjectList, ListDeleter>;

// ---- The sequence object's data ---------------------------------------------------------------

TEST(SequenceData, InitStoresNumberTextAndAreaOrRefuses)
{
    ListPtr list(obj_list_new());
    FigObject* seq = obj_create_sequence(list.get(), 1, "old", 0, 0, 0, 0);
    FigObject* point = obj_create_freepoint(list.get(), 1, 2);
    ASSERT_NE(seq, nullptr);
    // Each of these three calls spoils one argument and keeps the others usable, so every refusal
    // is tested alone: no object, no text, and the number 0.
    EXPECT_EQ(obj_sequence_init(nullptr, 0, 0, 1, 1, "t", 1), 0);
    EXPECT_EQ(obj_sequence_init(seq, 0, 0, 1, 1, nullptr, 1), 0);
    EXPECT_EQ(obj_sequence_init(seq, 0, 0, 1, 1, "t", 0), 0);
    EXPECT_STREQ(obj_sequence_data(seq)->name, "old") << "refused at once: the data is left as it was";
    EXPECT_EQ(obj_sequence_init(point, 0, 0, 1, 1, "t", 1), 0) << "another kind";

    // The four area values differ on purpose, so a swapped pair would show. The corners (1, 2) and
    // (3, 4) go in as 1, 2, 3, 4 and are stored as 1, 3, 2, 4.
    ASSERT_EQ(obj_sequence_init(seq, 1, 2, 3, 4, "<sequence/>", 7), 1);
    const SequenceData* d = obj_sequence_data(seq);
    EXPECT_EQ(d->number, 7);
    EXPECT_EQ(d->rect[0], 1);
    EXPECT_EQ(d->rect[1], 3) << "kept as x0, x1, y0, y1";
    EXPECT_EQ(d->rect[2], 2);
    EXPECT_EQ(d->rect[3], 4);
    // Setting the area takes corners again, and the getter undoes the stored x-x-y-y order: -1,
    // -2, 5, 6 comes back as it was given.
    ASSERT_EQ(obj_sequence_set_area(seq, -1, -2, 5, 6), 1);
    double area[4] = {};
    ASSERT_EQ(obj_get_sequence_rect(seq, area), 1);
    EXPECT_EQ(std::vector<double>(area, area + 4), (std::vector<double>{-1, -2, 5, 6})) << "read back as corners";
    EXPECT_EQ(obj_sequence_set_area(point, 0, 0, 1, 1), 0);

    char* text = nullptr;
    ASSERT_EQ(obj_sequence_get_text(seq, &text), 1);
    EXPECT_STREQ(text, "<sequence/>");
    EXPECT_NE(text, d->name) << "a copy";
    // The caller owns the text it was given and frees it here; the object's own text stays in
    // place for the checks that follow.
    mem_free(text);
    // The variable still holds the address just freed, so the null check below shows that a
    // refused call overwrites it instead of leaving the old pointer behind.
    EXPECT_EQ(obj_sequence_get_text(point, &text), 0);
    EXPECT_EQ(text, nullptr);
    // Only the contents go: the data record can still be reached afterwards, with its text pointer
    // cleared.
    ASSERT_EQ(obj_free_sequence_data(seq), 1);
    EXPECT_EQ(obj_sequence_data(seq)->name, nullptr);
    EXPECT_EQ(obj_free_sequence_data(point), 0);
}

// ---- Binding -------------------------------------------------------------------------------------

// A document whose figure has a sequence block, a played sequence (number
// 3) and a first stage whose text the test gives.
struct Bind : ::testing::Test {
    DocPtr doc{doc_create_blank(DOC_PROFILE_CREATOR)};
    Figure* fig = nullptr;
    FigObject* played = nullptr;
    // Declared after the document and so destroyed before it. That order matters because SetUp
    // installs the figure's callbacks on this list.
    ListPtr scratch{obj_list_new()};

    void SetUp() override
    {
        ASSERT_NE(doc, nullptr);
        fig = doc->figure;
        // Creates fig->sequence, which the stage and outside helpers below use without checking
        // it.
        ASSERT_EQ(seq_init_state(fig), 1);
        played = obj_create_sequence(fig->objects, 3, "played", -100, -100, 100, 100);
        ASSERT_NE(played, nullptr);
        // The played sequence supplies the number that marks carry, which is why the tests expect
        // 3 on whatever a replay built or brought in.
        fig->active_sequence = played;
        // The scratch list gets the figure's callbacks but is not fig->objects, so recorded
        // objects can be built on it without becoming live ones.
        fig_install_callbacks(fig, scratch.get());
    }

    ObjectList* live() { return fig->objects; }

    // The text of the scratch list, as a stage stores it.
    std::string scratch_text()
    {
        FigureWriteOptions options = {};
        int32_t length = 0;
        char* block = nullptr;
        EXPECT_EQ(io_write_figure(scratch.get(), &options, fig, &length, &block), 1);
        std::string text(block ? block : "", static_cast<size_t>(length));
        mem_free(block);
        return text;
    }

    void set_first_stage(const std::string& text)
    {
        // Replaces all stages by one. Each old record is freed before the array that holds it, and
        // the new text is duplicated because the state frees its stage records itself and the
        // caller's string may be a temporary.
        SequenceState* s = fig->sequence;
        for (int32_t i = 0; i < s->stage_count; ++i)
            seq_stage_record_free(&s->stages[i]);
        mem_free(s->stages);
        s->stages = static_cast<StageRecord*>(mem_alloc_zeroed(sizeof(StageRecord)));
        s->stages[0].text = str_dup(text.c_str());
        s->stage_count = 1;
    }

    // The live objects listed as outside the sequence.
    void set_outside(std::vector<FigObject*> objects)
    {
        // Only the count is reset, so the array is refilled in place. A live object left off this
        // list is a candidate for seq_match_stage, and gets marked when it is taken for something
        // the replay built.
        PtrArray* outside = fig->sequence->area_objects;
        outside->count = 0;
        for (FigObject* o : objects)
            ptr_array_push(outside, o);
    }

    Vec2 position(FigObject* point)
    {
        // Starts at the origin, so a failed lookup gives (0, 0) along with the reported failure
        // and not leftover memory.
        Vec2 p = {};
        EXPECT_EQ(obj_get_point(point, &p), 1);
        return p;
    }

    // Compares addresses and does not read through the argument, so it can be asked about an
    // object that has already been deleted.
    bool alive(FigObject* obj)
    {
        for (FigObject* o = live()->first; o; o = o->next)
            if (o == obj)
                return true;
        return false;
    }
};

// Capture numbers start at 1 and follow creation order: the two points are 1 and 2, the segment is
// 3.
TEST_F(Bind, ParsedStageIsIndexedByCaptureNumber)
{
    FigObject* a = obj_create_freepoint(scratch.get(), 1, 1);
    obj_create_freepoint(scratch.get(), 2, 2);
    obj_create_segment(scratch.get(), a, scratch->last);
    ASSERT_EQ(seq_parse_stage_text(fig, scratch_text().c_str()), 1);
    ASSERT_EQ(seq_parsed_count(fig), 3);
    int parsed = 0;
    FigObject* third = seq_find_object(fig, 3, &parsed);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(parsed, 1) << "nothing bound: the parsed object, flagged";
    EXPECT_EQ(third->kind, scratch->last->kind);
    EXPECT_NE(third->list, live()) << "parsed objects stay out of the figure";
    // Just outside the range 1 to 3 on both sides, plus a negative number. The flag was left at 1
    // by the lookup above, so the first pass also shows that a failed lookup clears it.
    for (int32_t n : {0, -1, 4}) {
        EXPECT_EQ(seq_find_object(fig, n, &parsed), nullptr) << n;
        EXPECT_EQ(parsed, 0);
    }
    FigObject* point = obj_create_freepoint(live(), 0, 0);
    // Once number 1 is bound, the lookup prefers the live point to the parsed one and clears the
    // flag. Binding to no parsed object is refused.
    EXPECT_EQ(seq_bind(fig, point, seq_parsed_object(fig, 1), 0), 1);
    EXPECT_EQ(seq_find_object(fig, 1, &parsed), point);
    EXPECT_EQ(parsed, 0);
    EXPECT_EQ(seq_bind(fig, point, nullptr, 0), 0);

    // Bindings and the parsed stage are kept apart. After the failed parse number 2, which was
    // never bound, has nothing to return, while number 1 still answers with its live point until
    // the maps are reset.
    EXPECT_EQ(seq_parse_stage_text(fig, "<rn_figure>point(("), 0) << "unreadable";
    EXPECT_EQ(seq_parsed_count(fig), 0);
    EXPECT_EQ(seq_find_object(fig, 2, &parsed), nullptr) << "the failed parse leaves no stage behind";
    EXPECT_EQ(seq_find_object(fig, 1, &parsed), point) << "the binding outlives the stage until it is reset";
    ASSERT_EQ(seq_reset_maps(fig, 0), 1);
    EXPECT_EQ(seq_find_object(fig, 1, &parsed), nullptr);
}

// Two candidates compete for one recorded point: the twin equals it in place and state, the other
// shares only the identifier 4242. The identifier decides before any comparison of state.
TEST_F(Bind, EqualIdentifierBindsWithoutTest)
{
    FigObject* recorded = obj_create_freepoint(scratch.get(), 1, 1);
    recorded->id = 4242;
    set_first_stage(scratch_text());
    FigObject* twin = obj_create_freepoint(live(), 1, 1);
    // Masked, so a strict test would take the twin instead.
    FigObject* same_id = obj_create_freepoint(live(), 9, 9);
    fig_set_object_flags(fig, same_id, 1, STATE_MASKED);
    same_id->id = 4242;

    ASSERT_EQ(seq_bind_first_stage(fig), 1);
    EXPECT_EQ(seq_find_object(fig, 1, nullptr), same_id);
    EXPECT_TRUE(seq_is_bound(same_id));
    EXPECT_FALSE(seq_is_bound(twin)) << "listed outside the sequence instead";

    // Emptying the outside list makes the twin a candidate again, so this match shows that the
    // identifier wins in seq_match_stage too and not just in the first binding.
    set_outside({});
    ASSERT_EQ(seq_match_stage(fig), 1);
    EXPECT_EQ(seq_find_object(fig, 1, nullptr), same_id);
    EXPECT_EQ(obj_sequence_mark(same_id), 0) << "found, not built by the replay";
}

// Matching runs in two passes: the strict one also compares state such as masking, the second
// gives what is left more freely. Coordinates play no part, since both recorded points lie at (0,
// 0) and the live ones at 5, 6 and 7.
TEST_F(Bind, IdenticalFreePointsBindInCreationOrderStrictFirst)
{
    obj_create_freepoint(scratch.get(), 0, 0);
    obj_create_freepoint(scratch.get(), 0, 0);
    ASSERT_EQ(seq_parse_stage_text(fig, scratch_text().c_str()), 1);
    FigObject* x = obj_create_freepoint(live(), 5, 5);
    FigObject* y = obj_create_freepoint(live(), 6, 6);
    FigObject* z = obj_create_freepoint(live(), 7, 7);
    set_outside({played});
    ASSERT_EQ(seq_match_stage(fig), 1);
    EXPECT_EQ(seq_find_object(fig, 1, nullptr), x);
    EXPECT_EQ(seq_find_object(fig, 2, nullptr), y);
    // The mark is the number of the played sequence, which SetUp made 3.
    EXPECT_EQ(obj_sequence_mark(x), 3) << "built by the replay: it goes when the sequence stops";
    EXPECT_EQ(obj_sequence_mark(z), 0) << "matched stages mark nothing else";

    // A masked recorded point takes the masked live one in the strict pass.
    seq_parsed_object(fig, 1)->state |= STATE_MASKED;
    fig_set_object_flags(fig, y, 1, STATE_MASKED);
    ASSERT_EQ(seq_match_stage(fig), 1);
    EXPECT_EQ(seq_find_object(fig, 1, nullptr), y);
    EXPECT_EQ(seq_find_object(fig, 2, nullptr), x);

    // Only z is left: the strict pass gives it to the unmasked number 2
    // before the second pass could give it to number 1.
    set_outside({played, x, y});
    // The match reports failure because one number stays open, yet it keeps the pair it did find.
    // For the open number the lookup falls back to the parsed object.
    EXPECT_EQ(seq_match_stage(fig), 0);
    EXPECT_EQ(seq_find_object(fig, 2, nullptr), z);
    EXPECT_EQ(seq_find_object(fig, 1, nullptr), seq_parsed_object(fig, 1)) << "nothing left for number 1";
}

// The recorded stage needs a point and a circle, but the figure has only points, so the match must
// fail. Objects not listed as outside are still marked with the played number, so that
// seq_delete_created finds them after a replay that went wrong.
TEST_F(Bind, UnmatchedStageMarksWhatTheReplayLeftForDeletion)
{
    FigObject* c = obj_create_freepoint(scratch.get(), 0, 0);
    obj_create_circle1pt(scratch.get(), c);
    ASSERT_EQ(seq_parse_stage_text(fig, scratch_text().c_str()), 1);
    FigObject* before = obj_create_freepoint(live(), 1, 1);
    FigObject* stray = obj_create_freepoint(live(), 2, 2);
    set_outside({played, before});
    EXPECT_EQ(seq_match_stage(fig), 0) << "no circle";
    EXPECT_EQ(obj_sequence_mark(stray), 3);
    EXPECT_EQ(obj_sequence_mark(before), 0) << "outside the area";
    EXPECT_EQ(obj_sequence_mark(played), 0);
}

// A text labels a point in both lists. The older live text sits on a template point, which cannot
// stand for the plain recorded one, so creation order alone would choose wrongly.
TEST_F(Bind, LinkedTextMatchesOnlyWhenTheObjectsItLabelsMatch)
{
    FigObject* a = obj_create_freepoint(scratch.get(), 0, 0);
    // The constructor takes an array of labelled objects; with a count of 1 the address of a
    // single pointer serves as that array.
    ASSERT_NE(obj_create_gluetext(scratch.get(), 1, &a), nullptr);
    ASSERT_EQ(seq_parse_stage_text(fig, scratch_text().c_str()), 1);
    FigObject* templ = obj_create_freepoint(live(), 1, 1);
    templ->state |= STATE_TEMPLATE;
    FigObject* plain = obj_create_freepoint(live(), 2, 2);
    FigObject* on_templ = obj_create_gluetext(live(), 1, &templ);
    FigObject* on_plain = obj_create_gluetext(live(), 1, &plain);
    ASSERT_NE(on_templ, nullptr);
    ASSERT_NE(on_plain, nullptr);
    EXPECT_FALSE(seq_objects_match(seq_parsed_object(fig, 2), on_templ, 0));
    EXPECT_TRUE(seq_objects_match(seq_parsed_object(fig, 2), on_plain, 1));
    set_outside({played});
    ASSERT_EQ(seq_match_stage(fig), 1);
    EXPECT_EQ(seq_find_object(fig, 1, nullptr), plain);
    EXPECT_EQ(seq_find_object(fig, 2, nullptr), on_plain) << "the earlier text labels another construction";
}

// The recorded identifiers are 11 and 12, and only 11 exists live. Number 1 therefore binds to the
// live point and number 2 has to be read from the stage text.
TEST_F(Bind, FirstStageBringsInWhatTheAreaMissesAndStopTakesItAway)
{
    FigObject* p = obj_create_freepoint(scratch.get(), 1, 1);
    p->id = 11;
    FigObject* q = obj_create_freepoint(scratch.get(), 4, 4);
    q->id = 12;
    set_first_stage(scratch_text());
    FigObject* live_p = obj_create_freepoint(live(), 1, 1);
    live_p->id = 11;
    FigObject* other = obj_create_freepoint(live(), 8, 8);
    const int32_t count = live()->count;

    // The order matters: binding settles which recorded objects already exist, and applying then
    // reads only those still unbound. Applied without the binding, the point with identifier 11
    // would have no live partner to stand for it.
    ASSERT_EQ(seq_bind_first_stage(fig), 1);
    ASSERT_EQ(seq_list_identifier_objects(fig), 1);
    ASSERT_EQ(seq_apply_stage_text(fig), 1);
    EXPECT_EQ(live()->count, count + 1) << "only the missing point is read";
    FigObject* brought = seq_find_object(fig, 2, nullptr);
    ASSERT_NE(brought, nullptr);
    EXPECT_EQ(brought->list, live());
    EXPECT_EQ(position(brought).x, 4);
    // Brought-in objects have their own mark, separate from the one for objects the replay built.
    // The deletion below goes by it, so the live point with 0 there survives.
    EXPECT_EQ(obj_sequence_brought(brought), 3);
    EXPECT_EQ(obj_sequence_brought(live_p), 0);
    EXPECT_EQ(seq_find_object(fig, 1, nullptr), live_p);

    ASSERT_EQ(seq_delete_stage_objects(fig), 1);
    EXPECT_EQ(live()->count, count);
    EXPECT_TRUE(alive(live_p));
    EXPECT_TRUE(alive(other));
    EXPECT_EQ(seq_find_object(fig, 2, nullptr), seq_parsed_object(fig, 2)) << "the map forgets it";
}

TEST_F(Bind, StopDeletesWhatTheReplayBuiltGroupMembersTooAndNothingElse)
{
    FigObject* kept = obj_create_freepoint(live(), 0, 0);
    FigObject* m1 = obj_create_freepoint(live(), 1, 0);
    FigObject* m2 = obj_create_freepoint(live(), 2, 0);
    FigObject* group = obj_create_group(live());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(obj_link_member(group, m1), 1);
    ASSERT_EQ(obj_link_member(group, m2), 1);
    // The segment is left out of the marking loop on purpose. It hangs on m1, so it has to go with
    // that point, while its other end stays.
    FigObject* built_on = obj_create_segment(live(), kept, m1);
    for (FigObject* o : {m1, m2, group})
        ASSERT_EQ(seq_mark_created(fig, o), 1);
    FigObject* other_sequence = obj_create_freepoint(live(), 5, 5);
    // Carries the number of another sequence, 4 instead of 3, and must survive the deletion.
    obj_set_sequence_mark(other_sequence, 4);

    FigObject* active = fig->active_sequence;
    // Without a played sequence there is no number to delete for, so the call is refused and the
    // group stays. The pointer is put back because the real deletion below needs it.
    fig->active_sequence = nullptr;
    EXPECT_EQ(seq_delete_created(fig), 0) << "nothing is played";
    EXPECT_TRUE(alive(group));
    fig->active_sequence = active;

    ASSERT_EQ(seq_delete_created(fig), 1);
    for (FigObject* gone : {m1, m2, group, built_on})
        EXPECT_FALSE(alive(gone));
    EXPECT_TRUE(alive(kept));
    EXPECT_TRUE(alive(other_sequence));
    EXPECT_TRUE(alive(played));
}

TEST_F(Bind, SnapshotRestoresDataStateAndReferences)
{
    FigObject* p = obj_create_freepoint(scratch.get(), 1, 2);
    p->id = 21;
    set_first_stage(scratch_text());
    FigObject* live_p = obj_create_freepoint(live(), 1, 2);
    live_p->id = 21;
    ASSERT_EQ(seq_bind_first_stage(fig), 1);
    // The snapshot is a list of its own that the caller must free, hence the owning pointer.
    ListPtr snapshot(seq_snapshot_objects(fig));
    ASSERT_NE(snapshot, nullptr);

    const Vec2 moved = {7, 8};
    ASSERT_EQ(obj_set_free_point(&moved, live_p, 0), 1);
    // Both flags are off when the snapshot is taken. Finding them off again after the restore
    // shows that the state is put back and not merged with the current one.
    fig_set_object_flags(fig, live_p, 1, STATE_MASKED | STATE_TEMPLATE);
    ASSERT_EQ(seq_restore_snapshot(fig, snapshot.get()), 1);
    EXPECT_EQ(position(live_p).x, 1);
    EXPECT_EQ(position(live_p).y, 2);
    EXPECT_EQ(live_p->state & (STATE_MASKED | STATE_TEMPLATE), 0u);

    // The same move as before, now with nothing played: the refused restore must leave x at 7 and
    // not bring back 1.
    fig->active_sequence = nullptr;
    ASSERT_EQ(obj_set_free_point(&moved, live_p, 0), 1);
    EXPECT_EQ(seq_restore_snapshot(fig, snapshot.get()), 0) << "only while a sequence is played";
    EXPECT_EQ(position(live_p).x, 7);
}

// A stored first stage whose object of an identifier has another kind than
// the live object of that identifier: copying one kind's data into the
// other would corrupt it, so the snapshot is refused.
TEST_F(Bind, SnapshotRefusesAStoredObjectOfAnotherKind)
{
    FigObject* stored = obj_create_freepoint(scratch.get(), 1, 2);
    stored->id = 31;
    set_first_stage(scratch_text());
    FigObject* a = obj_create_freepoint(live(), 0, 0);
    FigObject* b = obj_create_freepoint(live(), 4, 0);
    FigObject* carrier = obj_create_segment(live(), a, b);
    FigObject* on = obj_create_pointon(live(), carrier);
    ASSERT_NE(on, nullptr);
    on->id = 31;
    const Vec2 before = position(on);
    // Binding goes by identifier alone and accepts the pair although the kinds differ. The kind is
    // checked only when data is about to be copied, in the snapshot and in the restore of a single
    // object.
    ASSERT_EQ(seq_bind_first_stage(fig), 1);
    ASSERT_EQ(seq_find_object(fig, 1, nullptr), on);
    EXPECT_EQ(seq_snapshot_objects(fig), nullptr) << "a point on a segment is no free point";
    EXPECT_EQ(seq_restore_object(fig, on, seq_parsed_object(fig, 1)), 0);
    EXPECT_EQ(position(on).x, before.x) << "the live point stays on its segment";
    EXPECT_EQ(position(on).y, before.y);
}

}  // namespace
