// References inside scripts follow objects that get new ids: after a read
// whose objects collide with objects already there, and through an id map.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "kernel/clock.h"
#include "kernel/constructors.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/object_list.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"

namespace {

// Fresh ids start at 1000.
int64_t ten_to_one_past_midnight()
{
    // The 20000 whole days drop out of the time of day and leave 1000 seconds, the number at which
    // the tests expect fresh ids to begin.
    return 20000LL * 86400 + 1000;
}

// Holds a list under a fixed clock, so that the ids given out during a test can be written down as
// constants. The helpers overwrite the id an object got at creation, which lets two objects share
// one id as they do after a colliding read.
class ScriptIds : public ::testing::Test {
protected:
    void SetUp() override
    {
        clock_set_source(ten_to_one_past_midnight);
        list = obj_list_new();
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override
    {
        obj_list_free(&list);
        // The clock source is not part of the list and would outlast the test, so it is taken off
        // again here.
        clock_set_source(nullptr);
    }

    // An object with the id and write serial (0: there before the read).
    FigObject* point(int32_t id, int32_t serial, const char* script = nullptr)
    {
        // The counter gives each point its own place: the first lies at (1.5, -2), the second at
        // (3, -4).
        ++made;
        FigObject* obj = obj_create_freepoint(list, 1.5 * made, -2.0 * made);
        // A fatal ASSERT can only be used in a function returning void, so the helpers that return
        // an object check with EXPECT.
        EXPECT_NE(obj, nullptr);
        obj->id = id;
        obj->details->text_number = serial;
        *obj_action_script_holder(obj) = script ? str_dup(script) : nullptr;
        return obj;
    }
    FigObject* action(int32_t id, int32_t serial, const char* script)
    {
        FigObject* obj = obj_new(obj_record_size(sizeof(ActionTable), KIND_ACTION), list, KIND_ACTION, 0, nullptr);
        EXPECT_NE(obj, nullptr);
        obj->id = id;
        obj->details->text_number = serial;
        // An action object keeps its script in its table's text, not in the holder that point()
        // fills, so the tests read it back through obj_action_data.
        obj_action_data(obj)->text = str_dup(script);
        return obj;
    }
    // The list's (old id, new id) pairs.
    std::vector<std::pair<int32_t, int32_t>> remap() const
    {
        std::vector<std::pair<int32_t, int32_t>> pairs;
        // The remap pointer may be null when nothing was renumbered, so it is tested before its
        // count is read; the result is then an empty vector.
        for (int32_t i = 0; list->id_remap && i < list->id_remap->count; ++i)
            pairs.emplace_back(list->id_remap->entries[i].old_id, list->id_remap->entries[i].new_id);
        return pairs;
    }

    ObjectList* list = nullptr;
    int made = 0;
};

// The read of a figure whose objects 5 and 6 collide with objects already
// in the list, while 7 collides with nothing.
struct ReadFixture {
    // Both old5 and new5 start with id 5, and old6 and new6 with id 6. The old ones carry serial 0
    // and are left out of the read array.
    FigObject *old5, *old6, *old8, *new5, *new6, *new7;
    FigObject* hider;     // names 5, 6 and 7: renumbers 5 and 6
    FigObject* follower;  // names 5 again after it moved
    FigObject* watcher;   // an action object naming 6 after it moved
    FigObject* broken;    // does not parse: left alone
    FigObject* untouched; // nothing to rewrite: its text is not rebuilt
    FigObject* button;    // its family cannot hand out its action text yet
    std::vector<FigObject*> read;
};

class ScriptRemap : public ScriptIds {
protected:
    ReadFixture build()
    {
        ReadFixture f;
        f.old5 = point(5, 0);
        f.old6 = point(6, 0);
        f.old8 = point(8, 0, "onClick(hide_objects($5))");
        // The last closing parenthesis is missing on purpose, which makes this script fail to
        // parse.
        f.broken = point(20, 1, "onClick(hide_objects($6)");
        f.new5 = point(5, 2);
        f.new6 = point(6, 3);
        f.new7 = point(7, 4);
        // Beside real references this holds three things that must survive untouched: "$5" inside
        // quotes, $0, and a $ without a number.
        f.hider = point(21, 5, "onClick(hide_objects($5,$6);show_objects($7,\"$5\",$0,$););");
        // The blanks show whether the text was rebuilt, since the written form has none. $8 names
        // an object outside the read and must stay.
        f.follower = point(22, 6, "onClick ( toggle_objects_visibility ( @5,$8,$5 ) )");
        f.watcher = action(23, 7, "onTrue(show_objects($6));");
        f.untouched = point(24, 8, "onClick(a($7))");
        f.button = obj_new(obj_record_size(1024, KIND_BUTTON_ICON), list, KIND_BUTTON_ICON, 0, nullptr);
        f.button->details->text_number = 9;
        *obj_action_script_holder(f.button) = str_dup("onClick(a($6))");
        // The hider stands before the follower and the watcher, so that 5 and 6 have already moved
        // when those two scripts are reached. The order is not that of the serials: the button has
        // 9 and comes second.
        f.read = {f.broken, f.button, f.new5, f.new6, f.new7, f.hider, f.follower, f.watcher, f.untouched};
        return f;
    }
};

TEST_F(ScriptRemap, CollidingReadObjectsGetFreshIdsAndScriptsFollowThem)
{
    ReadFixture f = build();
    ASSERT_EQ(act_remap_script_ids(f.read.data(), static_cast<int32_t>(f.read.size())), 1);

    // The fresh ids follow the order in which the hider names the objects, $5 first and $6 second.
    // The 7 has no double and keeps its id.
    EXPECT_EQ(f.new5->id, 1000);
    EXPECT_EQ(f.new6->id, 1001);
    EXPECT_EQ(f.new7->id, 7);
    EXPECT_EQ(f.old5->id, 5);
    EXPECT_EQ(f.old6->id, 6);
    EXPECT_EQ(remap(), (std::vector<std::pair<int32_t, int32_t>>{{5, 1000}, {6, 1001}}));

    EXPECT_STREQ(obj_action_script(f.hider), "onClick(hide_objects($1000,$1001);show_objects($7,\"$5\",$0,$););");
    // Written after the renumbering: 5 now names the old object only, and
    // the reference follows the read one.
    EXPECT_STREQ(obj_action_script(f.follower), "onClick(toggle_objects_visibility(@1000,$8,$1000););");
    EXPECT_STREQ(obj_action_data(f.watcher)->text, "onTrue(show_objects($1001););");
    EXPECT_STREQ(obj_action_script(f.untouched), "onClick(a($7))");
    EXPECT_STREQ(obj_action_script(f.broken), "onClick(hide_objects($6)");
    EXPECT_STREQ(obj_action_script(f.button), "onClick(a($6))");
    // This script belongs to an object that was there before the read, so its $5 still means old5
    // and must not become $1000.
    EXPECT_STREQ(obj_action_script(f.old8), "onClick(hide_objects($5))");
}

TEST_F(ScriptRemap, ObjectsOutsideAListAndEmptyArraysAreSkipped)
{
    // A zeroed object belongs to no list, so there is nothing to look its references up in. Its
    // script must stay as it is, and the pass still answers 1.
    FigObject loose = {};
    ObjectRare rare = {};
    loose.rare = &rare;
    rare.action_script = str_dup("onClick(a($5))");
    FigObject* objects[] = {nullptr, &loose};
    EXPECT_EQ(act_remap_script_ids(objects, 2), 1);
    EXPECT_STREQ(obj_action_script(&loose), "onClick(a($5))");
    // No list owns the stack object, so the copied script has to be released by hand.
    str_free(&rare.action_script);
    // Nothing to do counts as success, whether the array is null or the count is 0.
    EXPECT_EQ(act_remap_script_ids(nullptr, 3), 1);
    EXPECT_EQ(act_remap_script_ids(objects, 0), 1);
}

// Every allocation of the pass may fail: the answer is then 0, no script
// ever loses a command, and every renumbered object is in the remap.
TEST_F(ScriptRemap, MemoryShortageStopsThePassWithoutLosingCommands)
{
    // Past the allocations of the pass: the last runs meet no shortage.
    const int64_t enough = 150;
    int failures = 0;
    // Each run lets one more allocation succeed than the last, so the shortage moves step by step
    // through the whole pass.
    for (int64_t successes = 0; successes <= enough; ++successes) {
        SCOPED_TRACE(successes);
        // The run before may have renumbered objects and rewritten scripts, so each run starts
        // from a new list and fixture.
        obj_list_free(&list);
        list = obj_list_new();
        ReadFixture f = build();
        // The limit is set after the fixture is built and lifted before the checks, because both
        // allocate themselves and only the pass is meant to run short.
        mem_fail_after(successes);
        int result = act_remap_script_ids(f.read.data(), static_cast<int32_t>(f.read.size()));
        mem_fail_after(-1);
        failures += result == 0;
        // A script may hold its old or its new text after a shortage, but it must parse and keep
        // its commands: two for the hider, one for each of the others.
        for (FigObject* obj : {f.hider, f.follower, f.untouched}) {
            ActionTable table = {};
            table.text = str_dup(obj_action_script(obj));
            EXPECT_EQ(act_table_parse(&table), 1);
            EXPECT_EQ(table.count, obj == f.hider ? 2 : 1);
            act_table_clear(&table);
        }
        std::vector<std::pair<int32_t, int32_t>> pairs = remap();
        for (FigObject* obj : {f.new5, f.new6}) {
            // An object still at its first id was not reached before the shortage, so no pair is
            // required for it.
            if (obj->id == 5 || obj->id == 6)
                continue;
            auto names_obj = [obj](const std::pair<int32_t, int32_t>& e) { return e.second == obj->id; };
            EXPECT_NE(std::find_if(pairs.begin(), pairs.end(), names_obj), pairs.end());
        }
        if (successes == enough) {
            EXPECT_EQ(result, 1);
            EXPECT_STREQ(obj_action_data(f.watcher)->text, "onTrue(show_objects($1001););");
        }
    }
    // Without at least one failed run the limit would not have touched the pass, and the checks
    // above would prove nothing about shortage.
    EXPECT_GT(failures, 0);
}

IdRemap* map_of(std::vector<IdRemapEntry> pairs)
{
    // The map and its entries come from the kernel allocator because id_remap_free releases them.
    // The entries are copied, since the vector's storage ends with this function.
    IdRemap* map = static_cast<IdRemap*>(mem_alloc_zeroed(sizeof(IdRemap)));
    map->count = map->capacity = static_cast<int32_t>(pairs.size());
    map->entries = static_cast<IdRemapEntry*>(mem_dup(pairs.data(), sizeof(IdRemapEntry) * pairs.size()));
    return map;
}

TEST(ScriptIdMap, RewritesReferencesToTheFirstMatchingPair)
{
    struct Case {
        const char* text;
        const char* result; // the table's text afterwards
    };
    // In the first row $3 and @3 move, while $33 is a different id and the quoted and the escaped
    // $3 are plain text. Rebuilding also adds the semicolon after the last command.
    const Case cases[] = {
        {"onClick(a($3,@3,\"$3\",$33,\\$3);b($4))", "onClick(a($30,@30,\"$3\",$33,\\$3);b($4););"},
        {"onClick(a($33,$4))", "onClick(a($33,$4))"}, // nothing moved: not rebuilt
    };
    // Id 3 has two pairs and the first wins, giving 30 and not 31. A new id of 0 is not applied,
    // so $4 stays although the map lists it.
    IdRemap* map = map_of({{3, 30}, {3, 31}, {4, 0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ActionTable table = {};
        table.text = str_dup(c.text);
        ASSERT_EQ(act_table_parse(&table), 1);
        EXPECT_EQ(act_table_apply_id_map(map, &table), 1);
        EXPECT_STREQ(table.text, c.result);
        act_table_clear(&table);
    }
    ActionTable table = {};
    table.text = str_dup("onClick(a($3))");
    ASSERT_EQ(act_table_parse(&table), 1);
    // A null map means nothing to rewrite and succeeds, but a null table is refused.
    EXPECT_EQ(act_table_apply_id_map(nullptr, &table), 1);
    EXPECT_STREQ(table.entries[0].arguments, "$3");
    EXPECT_EQ(act_table_apply_id_map(map, nullptr), 0);
    act_table_clear(&table);
    id_remap_free(&map);
}

TEST_F(ScriptIds, IdMapRewritesObjectScriptsWhereverTheyLive)
{
    FigObject* plain = point(1, 0, "onClick(hide_objects($3,$4))");
    FigObject* quiet = point(2, 0, "onClick(hide_objects($9))");
    FigObject* broken = point(3, 0, "onClick(hide_objects($3)");
    FigObject* bare = point(4, 0);
    FigObject* watcher = action(5, 0, "onTrue(show_objects(@4))");
    IdRemap* map = map_of({{3, 30}, {4, 40}});

    EXPECT_EQ(act_apply_id_map_to_object(plain, map), 1);
    EXPECT_STREQ(obj_action_script(plain), "onClick(hide_objects($30,$40););");
    EXPECT_EQ(act_apply_id_map_to_object(quiet, map), 1);
    EXPECT_STREQ(obj_action_script(quiet), "onClick(hide_objects($9))");
    // The unreadable script is reported with 0 and its text is kept, whereas an object without a
    // script succeeds.
    EXPECT_EQ(act_apply_id_map_to_object(broken, map), 0);
    EXPECT_STREQ(obj_action_script(broken), "onClick(hide_objects($3)");
    EXPECT_EQ(act_apply_id_map_to_object(bare, map), 1);
    EXPECT_EQ(obj_action_script(bare), nullptr);
    EXPECT_EQ(act_apply_id_map_to_object(watcher, map), 1);
    EXPECT_STREQ(obj_action_data(watcher)->text, "onTrue(show_objects(@40););");

    IdRemap empty = {};
    // With no pairs in the map, even the script that does not parse gives 1, so the answer 0 above
    // depends on there being something to rewrite.
    EXPECT_EQ(act_apply_id_map_to_object(broken, &empty), 1);
    EXPECT_EQ(act_apply_id_map_to_object(nullptr, map), 0);
    id_remap_free(&map);
}

} // namespace
