// Arranging the selection: depth order within a draw class, moves to
// layers with what belongs to the objects, groups, and the active layer's
// change ending what the old layer had going.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/arrange.h"
#include "document/doc_arrange.h"
#include "document/doc_lifecycle.h"
#include "document/doc_modify.h"
#include "document/doc_record.h"
#include "document/doc_zorder.h"
#include "document/figure_services.h"
#include "document/object_index.h"
#include "document/page_layers.h"
#include "document/page_lists.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/drag_record.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_state.h"
#include "kernel/history.h"
#include "kernel/kinds/composite.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/calculator_kind.h"
#include "objects/mcqgroup_kind.h"
#include "objects/text_edit.h"
#include "objects/text_kind.h"
#include "support/fixed_text_host.h"
#include "support/figure_text.h"
#include "tools/active_layer.h"
#include "tools/drag.h"
#include "tools/tool_activate.h"
#include "tools/zorder.h"

namespace {

// Lets the fixture's unique_ptr own the document, so that doc_delete still runs when a failed
// ASSERT leaves a test early.
struct DocDeleter {
    void operator()(DocRecord* d) const { doc_delete(d); }
};

// A creator document whose figure has layers 1 (active) and 2, both drawn
// and pickable, and texts measured by the fixed-metric host.
class Arrange : public ::testing::Test {
protected:
    // Builds the common starting point: l1 active, l2 present, nothing drawn yet. The checks are
    // ASSERTs because a fatal failure here keeps the test body from running on a half-built
    // figure.
    void SetUp() override
    {
        doc.reset(doc_create(DOC_PROFILE_CREATOR));
        ASSERT_NE(doc, nullptr);
        fig = doc->figure;
        fixed_text_host_init(&host);
        // The figure borrows the host, which is a member of the fixture, so the document has to go
        // first.
        fig->text_host = &host.host;
        list = fig->objects;
        fig->movelock_mode = 0;
        fig->editlock_mode = 0;
        // Two layers of the page, so that undo, which rebuilds the figure's
        // table from the page, keeps both.
        ASSERT_EQ(fig_get_active_layer(fig, &l1), 1);
        // The new layer goes in after the last position. With one layer at first, the count
        // becomes 2 and doc_layer_at at 2 gives the new layer's id for l2.
        ASSERT_EQ(doc_add_layer(doc.get(), doc_layer_count(doc.get()), 0), 1);
        l2 = doc_layer_at(doc.get(), doc_layer_count(doc.get()));
        ASSERT_TRUE(page_append_layer(doc.get(), l2, 0));
        ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
        // Tests expect adopted objects on l1, so a table rebuilt with another active layer has to
        // stop them here.
        int32_t active = 0;
        ASSERT_EQ(fig_get_active_layer(fig, &active), 1);
        ASSERT_EQ(active, l1);
        ASSERT_NE(l2, l1);
    }
    void TearDown() override
    {
        // Deletes the document while the host still lives. Members are destroyed in reverse order
        // of declaration, so left to the destructor the host would go before the document that
        // points to it.
        doc.reset();
    }

    // Completes a freshly created object. Afterwards it is on the active layer, whereas one that
    // was merely created is on no layer. The checks are EXPECTs because ASSERT cannot be used in a
    // function that returns a value.
    FigObject* adopt(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        EXPECT_EQ(fig_adopt_new_object(fig, obj), 1);
        return obj;
    }
    FigObject* point(double x, double y) { return adopt(obj_create_freepoint(list, x, y)); }
    FigObject* text() { return adopt(obj_create_freetext(list)); }
    // Replaces the selection instead of adding to it: whatever the list holds is deselected first,
    // including objects that were never adopted.
    void select(std::initializer_list<FigObject*> objs)
    {
        for (FigObject* o = list->first; o; o = o->next)
            fig_select_object(fig, o, 0);
        for (FigObject* o : objs)
            fig_select_object(fig, o, 1);
    }
    // Returns the list from back to front: an object brought to the front ends up last.
    std::vector<FigObject*> order()
    {
        std::vector<FigObject*> all;
        for (FigObject* o = list->first; o; o = o->next)
            all.push_back(o);
        return all;
    }
    // Asks about a move without carrying it out, which takes a 1 in the request's first field. A
    // return of 1 means the question was accepted; whether the move is possible comes back in the
    // request, so "no" is still a successful call.
    bool can(int32_t direction)
    {
        ZOrderRequest request = {0, 0};
        EXPECT_EQ(fig_change_z_order(fig, direction, &request), 1);
        return request.possible == 1;
    }
    // The count is tested first, so the layer array is not read for an object that is on no layer.
    bool only_on(FigObject* obj, int32_t layer)
    {
        return obj->details->layer_count == 1 && obj->details->layers[0] == layer;
    }

    // The one owner here; fig and list point into this document and are not freed separately.
    std::unique_ptr<DocRecord, DocDeleter> doc;
    FixedTextHost host;
    Figure* fig = nullptr;
    ObjectList* list = nullptr;
    int32_t l1 = 0;  // active
    int32_t l2 = 0;
};

// ---- Z-order -----------------------------------------------------------------------------------

TEST_F(Arrange, ASegmentComesToTheFrontWithItsEndPointsAndLabel)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* s = adopt(obj_create_segment(list, a, b));
    FigObject* label = adopt(obj_create_gluetext(list, 1, &s));
    FigObject* c = point(2, 2);
    FigObject* d = point(3, 3);
    FigObject* e = adopt(obj_create_segment(list, c, d));
    select({s});
    EXPECT_TRUE(can(ZORDER_FRONT));
    // The segment's block a, b, s, label was created first and already lies behind the rest.
    EXPECT_FALSE(can(ZORDER_BACK));
    ZOrderRequest apply = {1, 0};
    ASSERT_EQ(fig_change_z_order(fig, ZORDER_FRONT, &apply), 1);
    // Selecting s alone carries a, b and label along. Both blocks keep their inner order: a, b, s,
    // label, c, d, e turns into c, d, e, a, b, s, label.
    EXPECT_EQ(order(), (std::vector<FigObject*>{c, d, e, a, b, s, label}));
    // Now at the front, it can only go back, and going back restores the
    // block in front of everything else.
    EXPECT_FALSE(can(ZORDER_FRONT));
    EXPECT_TRUE(can(ZORDER_BACK));
    // The call writes its answer into the request, so the next move starts from a fresh one.
    apply = {1, 0};
    ASSERT_EQ(fig_change_z_order(fig, ZORDER_BACK, &apply), 1);
    EXPECT_EQ(order(), (std::vector<FigObject*>{a, b, s, label, c, d, e}));
}

TEST_F(Arrange, ATextCannotPassACalculator)
{
    FigObject* first = text();
    FigObject* second = text();
    // The calculator is created last, so it is the one object in front of the second text.
    adopt(obj_create_calculator(list));
    struct Case {
        FigObject* selected;
        bool front;
    } cases[] = {{first, true}, {second, false}};
    // The first text can still pass the second. The second has just the calculator ahead of it,
    // which does not count as something to pass.
    for (const Case& c : cases) {
        select({c.selected});
        EXPECT_EQ(can(ZORDER_FRONT), c.front) << (c.selected == first ? "first" : "second");
    }
    std::vector<FigObject*> before = order();
    select({second});
    ZOrderRequest apply = {1, 0};
    ASSERT_EQ(fig_change_z_order(fig, ZORDER_FRONT, &apply), 1);
    EXPECT_FALSE(can(ZORDER_FRONT));
}

TEST_F(Arrange, AQuestionGroupMovesWithItsMembers)
{
    FigObject* p = point(0, 0);
    FigObject* group = adopt(obj_create_dynamic_mcq(list));
    FigObject* first = text();
    FigObject* second = text();
    FigObject* q = point(1, 1);
    for (FigObject* member : {first, second})
        ASSERT_EQ(obj_link_member(group, member), 1);
    select({group});
    ZOrderRequest apply = {1, 0};
    ASSERT_EQ(fig_change_z_order(fig, ZORDER_BACK, &apply), 1);
    // The group is the sole selected object, yet its members travel with it while p and q keep
    // their order. Inside the block the order differs between the two moves, with the group
    // between its members here and after them at the front, so the whole list is compared.
    EXPECT_EQ(order(), (std::vector<FigObject*>{first, group, second, p, q}));
    apply = {1, 0};
    ASSERT_EQ(fig_change_z_order(fig, ZORDER_FRONT, &apply), 1);
    EXPECT_EQ(order(), (std::vector<FigObject*>{p, q, first, second, group}));
    ASSERT_EQ(doc_move_selection_to_layer(doc.get(), l2), 1);
    for (FigObject* moved : {group, first, second})
        EXPECT_TRUE(only_on(moved, l2));
    EXPECT_TRUE(only_on(p, l1));
}

TEST_F(Arrange, AZOrderChangeIsOneUndoStep)
{
    FigObject* a = point(0, 0);
    // A second point gives the first one something to pass.
    point(1, 1);
    select({a});
    // An empty modification takes a snapshot first, so identifiers handed out later cannot make
    // the texts differ. Clearing the history then leaves the z-order change as the one step to
    // count.
    doc_begin_modification(doc.get(), 0);
    doc_end_modification(doc.get());
    doc_clear_history(doc.get());
    std::string before = figure_text(doc.get());
    ASSERT_TRUE(doc_can_change_z_order(doc.get(), ZORDER_FRONT));
    ASSERT_EQ(doc_change_z_order(doc.get(), ZORDER_FRONT), 1);
    EXPECT_EQ(list->last, a);
    EXPECT_NE(figure_text(doc.get()), before);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    // A single undo has emptied the history, so the change was recorded as one step.
    EXPECT_EQ(doc->undo_history->undo, nullptr);
}

TEST_F(Arrange, ZOrderRefusesOtherDirectionsAndMissingArguments)
{
    ZOrderRequest request = {0, 1};
    // A bad direction or a null argument makes the call itself return 0, unlike a move that is
    // merely impossible. The document's test has no such distinction and answers no.
    EXPECT_EQ(fig_change_z_order(fig, 3, &request), 0);
    EXPECT_EQ(fig_change_z_order(nullptr, 1, &request), 0);
    EXPECT_EQ(fig_change_z_order(fig, 1, nullptr), 0);
    EXPECT_FALSE(doc_can_change_z_order(doc.get(), 0));
}

// ---- Layers ------------------------------------------------------------------------------------

TEST_F(Arrange, SettingFlagsKeepsTheOneActiveLayer)
{
    // The flags passed leave out the active one, yet l1 must stay active, since the figure would
    // otherwise have no active layer.
    ASSERT_EQ(fig_set_layer_flags(l1, fig, LAYER_DRAWABLE), 1);
    int32_t active = 0;
    ASSERT_EQ(fig_get_active_layer(fig, &active), 1);
    EXPECT_EQ(active, l1);
    ASSERT_EQ(fig_set_layer_flags(l2, fig, LAYER_ACTIVE | LAYER_DRAWABLE), 1);
    ASSERT_EQ(fig_get_active_layer(fig, &active), 1);
    EXPECT_EQ(active, l2);
    // The table is searched by layer id, and the index found is what addresses the entry.
    int32_t index = -1;
    ASSERT_EQ(layer_table_find(fig->layer_count, fig->layers, l1, &index), 1);
    EXPECT_EQ(fig->layers[index].flags, uint32_t(LAYER_DRAWABLE)) << "the active flag went to the other layer";
    // Starts at a value the call never reports, so that the 0 written on failure can be told from
    // an untouched variable.
    int32_t changed = 7;
    EXPECT_EQ(fig_mark_active_layer(fig, 999, &changed), 0);
    EXPECT_EQ(changed, 0);
    // Marking the layer that is already active succeeds but reports no change; marking l1
    // afterwards reports one.
    EXPECT_EQ(fig_mark_active_layer(fig, l2, &changed), 1);
    EXPECT_EQ(changed, 0);
    EXPECT_EQ(fig_mark_active_layer(fig, l1, &changed), 1);
    EXPECT_EQ(changed, 1);
}

TEST_F(Arrange, ASelectionMovedToItsOwnLayerIsUnchanged)
{
    FigObject* a = point(0, 0);
    // Created but deliberately not adopted, so it is on no layer.
    FigObject* loose = obj_create_freepoint(list, 1, 1);
    ASSERT_NE(loose, nullptr);
    select({a, loose});
    // An undo snapshot gives the objects their identifiers.
    doc_begin_modification(doc.get(), 0);
    doc_end_modification(doc.get());
    doc_clear_history(doc.get());
    std::string before = figure_text(doc.get());
    // Moving to the layer the selection is already on counts as success, yet leaves neither a
    // difference in the text nor an undo step.
    EXPECT_EQ(doc_move_selection_to_layer(doc.get(), l1), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    EXPECT_EQ(doc->undo_history->undo, nullptr);
    EXPECT_EQ(loose->details->layer_count, 0) << "an object on no layer moves only along with another";
    // Now a really changes layer, and the loose point joins it on l2.
    EXPECT_EQ(doc_move_selection_to_layer(doc.get(), l2), 1);
    EXPECT_TRUE(only_on(a, l2));
    EXPECT_TRUE(only_on(loose, l2));
}

TEST_F(Arrange, AnIndexedObjectsLayersComeAsACopy)
{
    FigObject* a = point(0, 0);
    ASSERT_EQ(obj_add_layer(a, l2), 1);
    select({a});
    // The lookup below goes by position in this index, where the one selected point is at 0.
    ASSERT_GT(fig_index_selection(fig), 0);
    int32_t count = 0;
    int32_t* ids = nullptr;
    ASSERT_EQ(fig_indexed_object_layers(&count, fig, 0, &ids), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(ids[0], l1);
    EXPECT_EQ(ids[1], l2);
    EXPECT_NE(ids, a->details->layers);
    // The caller owns the copy and frees it; the object's own array is untouched.
    mem_free(ids);
    // Position 5 is past the single indexed object. The failing call resets both outputs, so ids
    // no longer holds the pointer just freed.
    EXPECT_EQ(fig_indexed_object_layers(&count, fig, 5, &ids), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids, nullptr);
}

TEST_F(Arrange, AFractionsBarMovesTheWholeFraction)
{
    FigObject* fraction = adopt(obj_create_fraction(list));
    FigObject* numerator = text();
    FigObject* bar = adopt(obj_create_fractionbar(list));
    FigObject* denominator = text();
    for (FigObject* member : {numerator, bar, denominator})
        ASSERT_EQ(obj_link_member(fraction, member), 1);
    FigObject* other = point(0, 0);
    // Selecting the bar stands for the fraction: the owner and both texts must follow, while the
    // unrelated point stays behind.
    select({bar});
    EXPECT_TRUE(doc_selection_on_layer(doc.get(), l1));
    EXPECT_FALSE(doc_selection_on_layer(doc.get(), l2));
    ASSERT_EQ(doc_move_selection_to_layer(doc.get(), l2), 1);
    for (FigObject* moved : {fraction, numerator, bar, denominator})
        EXPECT_TRUE(only_on(moved, l2));
    EXPECT_TRUE(only_on(other, l1));
}

TEST_F(Arrange, AFailedLayerMoveClosesItsUndoStep)
{
    FigObject* a = point(0, 0);
    select({a});
    doc_clear_history(doc.get());
    // None of these is a layer of the document. The bracket count must return to 0 after each
    // refusal, or the step would stay open for whatever is changed next.
    for (int32_t layer : {0, -1, 999}) {
        EXPECT_EQ(doc_move_selection_to_layer(doc.get(), layer), 0) << layer;
        EXPECT_EQ(doc->open_brackets, 0) << layer;
    }
    figure_text(doc.get());
    std::string before = figure_text(doc.get());
    ASSERT_EQ(doc_move_selection_to_layer(doc.get(), l2), 1);
    EXPECT_EQ(doc->open_brackets, 0);
    ASSERT_EQ(doc_undo(doc.get()), 1);
    EXPECT_EQ(figure_text(doc.get()), before);
    EXPECT_TRUE(only_on(a, l1));
}

TEST_F(Arrange, AnotherActiveLayerEndsATextEdit)
{
    FigObject* t = text();
    ASSERT_EQ(doc_install_figure_services(fig), 1);
    ASSERT_EQ(txt_begin_edit(fig, t, nullptr), 1);
    ASSERT_EQ(fig_set_active_layer(fig, l1), 1);
    EXPECT_TRUE(fig_text_is_editing(fig)) << "the same layer again changes nothing";
    ASSERT_EQ(fig_set_active_layer(fig, l2), 1);
    EXPECT_FALSE(fig_text_is_editing(fig));
    EXPECT_EQ(fig_set_active_layer(fig, 999), 0);
}

TEST_F(Arrange, AnotherActiveLayerClearsThePendingMediaWord)
{
    // Any nonzero value would do; it has to survive the first call and be cleared by the second.
    fig->pending_media = 7;
    ASSERT_EQ(fig_set_active_layer(fig, l1), 1);
    EXPECT_EQ(fig->pending_media, 7) << "the same layer again changes nothing";
    ASSERT_EQ(fig_set_active_layer(fig, l2), 1);
    EXPECT_EQ(fig->pending_media, 0);
}

// While a sequence is captured the arrangement tests answer no, so that the
// menus offer nothing the capture would record as a step of its own.
TEST_F(Arrange, TheInteractionLockRefusesTheZOrderAndAlignTests)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 1);
    select({a, b});
    // Both tests say yes beforehand, so the refusals below come from the recording flag alone.
    ASSERT_TRUE(doc_can_change_z_order(doc.get(), ZORDER_BACK));
    ASSERT_EQ(arrange_can_align(fig, ARRANGE_LEFT), 1);
    fig->sequence_recording = 1;
    EXPECT_FALSE(doc_can_change_z_order(doc.get(), ZORDER_BACK));
    EXPECT_EQ(arrange_can_align(fig, ARRANGE_LEFT), 0);
    EXPECT_EQ(doc_can_align(doc.get(), ARRANGE_LEFT), 0);
    fig->sequence_recording = 0;
    EXPECT_TRUE(doc_can_change_z_order(doc.get(), ZORDER_BACK));
}

TEST_F(Arrange, ThePagesOtherCurrentLayerEndsATextEdit)
{
    FigObject* t = text();
    ASSERT_EQ(doc_install_figure_services(fig), 1);
    ASSERT_EQ(txt_begin_edit(fig, t, nullptr), 1);
    // Rebuilds the figure's table while the page's current layer is still l1.
    ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
    EXPECT_TRUE(fig_text_is_editing(fig)) << "a rebuilt table is no change of layer";
    // Finds where l2 sits on the page, since the current layer is set by position, counted from 1,
    // and not by id.
    int32_t position = page_layer_at(doc.get(), 1) == l2 ? 1 : 2;
    page_set_current_layer(doc.get(), position);
    // The page's choice reaches the figure when its layers are applied, and that is when the edit
    // ends.
    ASSERT_EQ(doc_apply_page_layers(doc.get(), 1), 1);
    int32_t active = 0;
    ASSERT_EQ(fig_get_active_layer(fig, &active), 1);
    ASSERT_EQ(active, l2);
    EXPECT_FALSE(fig_text_is_editing(fig));
}

TEST_F(Arrange, AnotherActiveLayerEndsADrag)
{
    FigObject* a = point(0, 0);
    // The drag starts exactly on the point, so it has something to move without a prior selection.
    Vec2 at = {0, 0};
    ASSERT_EQ(fig_drag_start(fig, &at), 1);
    ASSERT_GT(fig->drag->moved.count, 0);
    ASSERT_EQ(fig_set_active_layer(fig, l2), 1);
    // The drag lets go of what it was moving, and the point itself stays on its old layer.
    EXPECT_EQ(fig->drag->moved.count, 0);
    EXPECT_TRUE(only_on(a, l1));
}

TEST_F(Arrange, AnotherActiveLayerReturnsToThePointerTool)
{
    // Each case pairs the tool in use with the one expected after the layer change: two tools are
    // kept, the other two give way to the pointer.
    struct Case {
        int32_t tool;
        int32_t after;
    } cases[] = {{TOOL_CMD_MASK, TOOL_CMD_POINTER},
                 {TOOL_CMD_SELECT_SCORE, TOOL_CMD_SELECT_SCORE},
                 {TOOL_CMD_NUMBER_COPY, TOOL_CMD_NUMBER_COPY},
                 {TOOL_CMD_TEXT, TOOL_CMD_POINTER}};
    int32_t layer = l1;
    for (const Case& c : cases) {
        ASSERT_EQ(fig_activate_tool(nullptr, fig, c.tool), 1);
        // Alternates l2, l1, l2, l1, because setting the layer that is already active would change
        // nothing and leave the tool alone.
        layer = layer == l1 ? l2 : l1;
        ASSERT_EQ(fig_set_active_layer(fig, layer), 1);
        EXPECT_EQ(fig->current_tool, c.after) << c.tool;
    }
}

// ---- Groups ------------------------------------------------------------------------------------

TEST_F(Arrange, GroupingAGroupWithTwoPoints)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    select({a, b});
    ASSERT_TRUE(fig_can_group(fig));
    ASSERT_EQ(fig_group_selection(fig), 1);
    FigObject* inner = obj_get_composite(a);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(obj_get_composite(b), inner);
    select({inner});
    EXPECT_FALSE(fig_can_group(fig)) << "a single group is one unit";
    EXPECT_TRUE(fig_can_ungroup(fig));

    FigObject* c = point(2, 0);
    FigObject* d = point(3, 0);
    // Selecting a, a member of the inner group, brings in that whole group: the new group gets
    // three members, inner, c and d, and not the loose point a.
    select({a, c, d});
    ASSERT_TRUE(fig_can_group(fig));
    doc_group(doc.get());
    FigObject* outer = obj_get_outermost_owner(a);
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(outer, inner);
    int32_t count = 0;
    FigObject** members = obj_get_members(outer, &count);
    ASSERT_EQ(count, 3);
    EXPECT_EQ(members[0], inner);
    EXPECT_EQ(members[1], c);
    EXPECT_EQ(members[2], d);
    // A new group is put on the active layer like an adopted object.
    EXPECT_TRUE(only_on(outer, l1));

    select({outer});
    doc_ungroup(doc.get());
    EXPECT_EQ(obj_get_composite(c), nullptr);
    EXPECT_EQ(obj_get_composite(a), inner) << "ungrouping dissolves only the outermost group";
}

TEST_F(Arrange, OnlyShapesOnFreeMovablePointsJoinAGroupLoose)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* line = adopt(obj_create_line2pts(list, a, b));
    FigObject* on = adopt(obj_create_pointon(list, line));
    FigObject* c = point(2, 2);
    FigObject* on_line = adopt(obj_create_segment(list, on, c));
    FigObject* template_point = point(3, 3);
    template_point->state |= STATE_TEMPLATE;
    FigObject* on_template = adopt(obj_create_segment(list, template_point, c));
    FigObject* other = point(5, 5);
    struct Case {
        const char* what;
        FigObject* shape;
        bool groups;
    } cases[] = {
        {"a line on free points", line, true},
        {"a segment from a point on a line", on_line, false},
        {"a segment from a template point", on_template, false},
        {"a template point", template_point, false},
    };
    // The partner is a plain free point, which can be grouped, so the answer depends on the shape
    // alone.
    for (const Case& k : cases) {
        select({k.shape, other});
        EXPECT_EQ(fig_can_group(fig), k.groups) << k.what;
    }
}

TEST_F(Arrange, NoUngroupingWithAFractionSelected)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    select({a, b});
    ASSERT_EQ(fig_group_selection(fig), 1);
    FigObject* fraction = adopt(obj_create_fraction(list));
    FigObject* numerator = text();
    ASSERT_EQ(obj_link_member(fraction, numerator), 1);
    // The group around a could be dissolved by itself, but the numerator's fraction blocks both
    // commands for the whole selection.
    select({a, numerator});
    EXPECT_FALSE(fig_can_ungroup(fig));
    EXPECT_FALSE(fig_can_group(fig));
    select({a});
    EXPECT_TRUE(fig_can_ungroup(fig));
    ASSERT_EQ(fig_activate_tool(nullptr, fig, TOOL_CMD_SELECT_SCORE), 1);
    EXPECT_FALSE(fig_can_ungroup(fig)) << "the pointer tool only";
    // The command refuses under the same condition as the test for it, so calling it without
    // asking first changes nothing.
    EXPECT_EQ(fig_ungroup_selection(fig), 0);
}

TEST_F(Arrange, GroupsNestedDeepAreWalkedWithoutRecursion)
{
    // Deep enough that one stack frame per level would be likely to exhaust the stack.
    const int32_t depth = 100000;
    FigObject* leaf = obj_create_freepoint(list, 0, 0);
    FigObject* inner = leaf;
    FigObject* top = nullptr;
    // Builds the chain from the inside out: each pass wraps the previous group in a new one, so
    // top ends as the outermost.
    for (int32_t i = 0; i < depth; ++i) {
        top = obj_create_group(list);
        ASSERT_NE(top, nullptr);
        ASSERT_EQ(obj_link_member(top, inner), 1);
        inner = top;
    }
    EXPECT_EQ(obj_get_outermost_owner(leaf), top);
    FigObject** leaves = nullptr;
    int32_t count = 0;
    ASSERT_EQ(obj_collect_group_leaves(top, &leaves, &count, fig), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(leaves[0], leaf);
    mem_free(leaves);
    leaves = nullptr;
    // A point that is no group yields itself as the single leaf, in an array the caller frees just
    // the same.
    ASSERT_EQ(fig_group_leaves_or_self(&leaves, &count, leaf, fig), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(leaves[0], leaf);
    mem_free(leaves);
}

}  // namespace
