// Selection and hiding: what the one state setter carries over to the
// objects that belong with the changed one, and what it refuses.
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "state_fixture.h"

namespace {

using SelectionTest = StateTest;

TEST_F(SelectionTest, CellSelectsItsTableAndStaysUnselected)
{
    FigObject* table = add(KIND_CELL_ARRAY);
    FigObject* cell = add(KIND_CELL_TEXT, {table});
    EXPECT_EQ(fig_select_object(fig, cell, 1), 1);
    EXPECT_TRUE(obj_is_selected(fig, table));
    EXPECT_FALSE(obj_is_selected(fig, cell));
    EXPECT_EQ(fig->count_selected_cells, 0);
    EXPECT_EQ(fig->count_selected, 1);
    EXPECT_EQ(fig_selected_count(fig), 1);
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, CellWithoutTableIsSimplyNotSelected)
{
    FigObject* cell = add(KIND_CELL_TEXT);
    EXPECT_EQ(fig_select_object(fig, cell, 1), 1);
    EXPECT_FALSE(obj_is_selected(fig, cell));
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, PolygonSelectsItsEdgesAndCountsAsOne)
{
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    FigObject* c = add(KIND_FREE_POINT);
    FigObject* poly = add(KIND_POLYGON, {a, b, c});
    FigObject* e1 = add(KIND_EDGE, {poly});
    FigObject* e2 = add(KIND_EDGE, {poly});
    fig_select_object(fig, poly, 1);
    EXPECT_TRUE(obj_is_selected(fig, e1));
    EXPECT_TRUE(obj_is_selected(fig, e2));
    EXPECT_EQ(fig->count_selected, 3);
    EXPECT_EQ(fig->count_selected_edges, 2);
    EXPECT_EQ(fig_selected_count(fig), 1);
    fig_select_object(fig, poly, 0);
    EXPECT_FALSE(obj_is_selected(fig, e1));
    EXPECT_EQ(fig_selected_count(fig), 0);
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, AnswerSelectsItsGroupUnlessAnswersStandAlone)
{
    for (int32_t permissions : {0, 0x20}) {
        SCOPED_TRACE(permissions);
        fig->permissions = permissions;
        FigObject* group = add(KIND_MCQ_GROUP);
        FigObject* question = add(KIND_FREE_TEXT);
        FigObject* a1 = add(KIND_ANSWER_TEXT);
        FigObject* a2 = add(KIND_ANSWER_TEXT);
        join(group, {question, a1, a2});
        fig_select_object(fig, a1, 1);
        bool spread = permissions == 0;
        EXPECT_TRUE(obj_is_selected(fig, a1));
        EXPECT_EQ(obj_is_selected(fig, group) != 0, spread);
        EXPECT_EQ(obj_is_selected(fig, question) != 0, spread);
        EXPECT_EQ(obj_is_selected(fig, a2) != 0, spread);
        EXPECT_EQ(fig->count_selected_answers, spread ? 2 : 1);
        EXPECT_EQ(fig_selected_count(fig), spread ? 2 : 0);
        EXPECT_EQ(count_mismatches(), "");
        fig_select_all(fig, 0, 0);
    }
}

TEST_F(SelectionTest, LockedGroupKeepsItsAnswersApart)
{
    // The pointer may not select a locked group; its answers must not pass
    // the selection back and forth through it.
    FigObject* group = add(KIND_MCQ_GROUP);
    fig_set_object_flags(fig, group, 1, STATE_MOVE_LOCK);
    FigObject* question = add(KIND_FREE_TEXT);
    FigObject* a1 = add(KIND_ANSWER_TEXT);
    FigObject* a2 = add(KIND_ANSWER_TEXT);
    join(group, {question, a1, a2});
    EXPECT_EQ(fig_select_object(fig, a1, 1), 1);
    EXPECT_FALSE(obj_is_selected(fig, group));
    EXPECT_FALSE(obj_is_selected(fig, a2));
    EXPECT_FALSE(obj_is_selected(fig, question));
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, RefusedMacroIsNotSelectedAgainByItsButton)
{
    struct Case {
        const char* name;
        int32_t permissions;
        uint32_t bits;
        int set;
    } cases[] = {
        {"translator deselects the macro", PERMISSIONS_TRANSLATOR, STATE_SELECTED, 0},
        {"hiding the macro", 0, STATE_MASKED, 1},
        {"ghosting the macro", 0, STATE_GHOST, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fig->permissions = 0;
        FigObject* macro = add(KIND_MACRO);
        FigObject* button = add(KIND_BUTTON_MACRO, {macro});
        fig_select_object(fig, button, 1);
        ASSERT_TRUE(obj_is_selected(fig, macro));
        fig->permissions = c.permissions;
        EXPECT_EQ(fig_set_object_flags(fig, macro, c.set, c.bits), 1);
        EXPECT_FALSE(obj_is_selected(fig, macro));
        EXPECT_TRUE(obj_is_selected(fig, button));
        fig->permissions = 0;
        fig_select_all(fig, 0, 0);
    }
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, TranslatorKeepsOnlyTextsSelected)
{
    fig->permissions = PERMISSIONS_TRANSLATOR;
    FigObject* point = add(KIND_FREE_POINT);
    struct Case {
        const char* name;
        FigObject* obj;
        bool kept;
    } cases[] = {
        {"circle", add(KIND_CIRCLE_RADIUS, {point}), false},
        {"point", point, false},
        {"free text", add(KIND_FREE_TEXT), true},
        {"note", add(KIND_TEXT_NOTE), true},
        {"label naming a point", add(KIND_LABEL, {point}), true},
        {"question", add(KIND_MCQ), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fig_select_object(fig, c.obj, 1);
        EXPECT_EQ(obj_is_selected(fig, c.obj) != 0, c.kept);
    }
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, PlayerRefusesNotesZonesAndLockedGroups)
{
    fig->permissions = PERMISSIONS_PLAYER;  // has 0x20, not 0x1
    FigObject* locked_group = add(KIND_MCQ_GROUP);
    fig_set_object_flags(fig, locked_group, 1, STATE_MOVE_LOCK);
    struct Case {
        const char* name;
        FigObject* obj;
        bool kept;
    } cases[] = {
        {"note", add(KIND_TEXT_NOTE), false},
        {"text zone", add(KIND_TEXT_ZONE), false},
        {"move-locked question group", locked_group, false},
        {"question group", add(KIND_MCQ_GROUP), true},
        {"free text", add(KIND_FREE_TEXT), true},
        {"point", add(KIND_FREE_POINT), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fig_select_object(fig, c.obj, 1);
        EXPECT_EQ(obj_is_selected(fig, c.obj) != 0, c.kept);
    }
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, PointerCannotSelectWhatIsLockedBothWays)
{
    FigObject* p = add(KIND_FREE_POINT);
    fig_set_object_flags(fig, p, 1, STATE_MOVE_LOCK | STATE_EDIT_LOCK);
    struct Case {
        const char* name;
        int32_t tool;
        uint8_t suspended;
        bool kept;
    } cases[] = {
        {"pointer tool", 1, 0, false},
        {"locks suspended", 1, 1, true},
        {"delete tool", 3, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fig->current_tool = c.tool;
        fig->locks_suspended = c.suspended;
        fig_select_object(fig, p, 1);
        EXPECT_EQ(obj_is_selected(fig, p) != 0, c.kept);
        fig_select_object(fig, p, 0);
    }
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, ValueLabelCarriesSelectionToItsNumberAndActions)
{
    FigObject* n = add(KIND_FREE_NUMBER);
    FigObject* action = add(KIND_ACTION, {n});
    FigObject* label = add(KIND_LABEL, {n});
    refer(label, n);
    FigObject* point = add(KIND_FREE_POINT);
    FigObject* other = add(KIND_FREE_NUMBER);
    FigObject* naming = add(KIND_LABEL, {point});
    refer(naming, other);

    fig_select_object(fig, label, 1);
    EXPECT_TRUE(obj_is_selected(fig, n));
    EXPECT_TRUE(obj_is_selected(fig, action));
    fig_select_object(fig, label, 0);
    EXPECT_FALSE(obj_is_selected(fig, n));
    EXPECT_FALSE(obj_is_selected(fig, action));

    // A label that names an object leaves the values it shows alone.
    fig_select_object(fig, naming, 1);
    EXPECT_FALSE(obj_is_selected(fig, other));
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, MacroStaysSelectedWhileOneOfItsButtonsIs)
{
    struct Case {
        const char* name;
        int32_t owner_kind;
        int32_t button_kind;
    } cases[] = {
        {"macro", KIND_MACRO, KIND_BUTTON_MACRO},
        {"sequence", KIND_SEQUENCE, KIND_BUTTON_SEQUENCE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* owner = add(c.owner_kind);
        FigObject* button = add(c.button_kind, {owner});
        fig_select_object(fig, button, 1);
        EXPECT_TRUE(obj_is_selected(fig, owner));
        fig_select_object(fig, owner, 0);
        EXPECT_TRUE(obj_is_selected(fig, owner));
        fig_select_object(fig, button, 0);
        EXPECT_FALSE(obj_is_selected(fig, owner));
    }
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, HidingOrGhostingDeselects)
{
    for (uint32_t bit : {STATE_MASKED, STATE_GHOST}) {
        SCOPED_TRACE(bit);
        FigObject* p = add(KIND_FREE_POINT);
        fig_select_object(fig, p, 1);
        fig_set_object_flags(fig, p, 1, bit);
        EXPECT_FALSE(obj_is_selected(fig, p));
    }
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, SelectAllAndSelectLayerFollowTheLayers)
{
    set_layers({{1, LAYER_DRAWABLE}, {2, 0}});
    FigObject* shown = add(KIND_FREE_POINT);
    FigObject* hidden_layer = add(KIND_FREE_POINT);
    FigObject* nowhere = add(KIND_FREE_POINT);
    obj_add_layer(shown, 1);
    obj_add_layer(hidden_layer, 2);

    fig_select_all(fig, 1, 1);
    EXPECT_TRUE(obj_is_selected(fig, shown));
    EXPECT_FALSE(obj_is_selected(fig, hidden_layer));
    EXPECT_FALSE(obj_is_selected(fig, nowhere));

    fig_select_layer(1, fig, 2, 1);
    EXPECT_FALSE(obj_is_selected(fig, shown));
    EXPECT_TRUE(obj_is_selected(fig, hidden_layer));

    fig_select_all(fig, 1, 0);
    EXPECT_EQ(fig->count_selected, 3);
    fig_select_all(fig, 0, 0);
    EXPECT_EQ(fig->count_selected, 0);
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(SelectionTest, SingleSelectedTableSkipsEditLockedTables)
{
    FigObject* table = add(KIND_CELL_ARRAY);
    FigObject* chart = add(KIND_DATA_VIEW, {table});
    EXPECT_EQ(fig_single_selected_table(fig), nullptr);
    fig_select_object(fig, table, 1);
    EXPECT_EQ(fig_single_selected_table(fig), table);
    EXPECT_EQ(fig_single_selected_chart(fig), nullptr);
    fig_set_object_flags(fig, table, 1, STATE_EDIT_LOCK);
    EXPECT_EQ(fig_single_selected_table(fig), nullptr);
    fig->locks_suspended = 1;
    EXPECT_EQ(fig_single_selected_table(fig), table);
    fig_select_object(fig, chart, 1);
    EXPECT_EQ(fig_single_selected_table(fig), nullptr);  // two selected
    fig_select_object(fig, table, 0);
    EXPECT_EQ(fig_single_selected_chart(fig), chart);
}

TEST_F(SelectionTest, TableSelectionIsAdoptedOnlyFromAnUnselectedTable)
{
    FigObject* table = add(KIND_CELL_ARRAY);
    add(KIND_DATA_VIEW, {table});
    FigObject* point = add(KIND_FREE_POINT);
    int adopted = 7;
    EXPECT_EQ(fig_adopt_table_selection(point, fig, &adopted), 0);
    EXPECT_EQ(adopted, 0);
    EXPECT_EQ(fig_adopt_table_selection(table, fig, nullptr), 0);
    EXPECT_EQ(fig_adopt_table_selection(table, fig, &adopted), 1);  // nothing selected
    EXPECT_EQ(adopted, 0);
    fig_select_object(fig, table, 1);
    EXPECT_EQ(fig_adopt_table_selection(table, fig, &adopted), 1);
    EXPECT_EQ(adopted, 0);
}

using HidingTest = StateTest;

TEST_F(HidingTest, PolygonHidesItsEdgesAndNamingLabels)
{
    FigObject* a = add(KIND_FREE_POINT);
    FigObject* b = add(KIND_FREE_POINT);
    FigObject* c = add(KIND_FREE_POINT);
    FigObject* poly = add(KIND_POLYGON, {a, b, c});
    FigObject* edge = add(KIND_EDGE, {poly});
    FigObject* label = add(KIND_LABEL, {poly});
    FigObject* two_parent_label = add(KIND_LABEL, {poly, a});
    for (int set : {1, 0}) {
        SCOPED_TRACE(set);
        EXPECT_EQ(fig_set_object_masked(fig, poly, set), 1);
        EXPECT_EQ(fig_object_is_hidden(fig, poly) != 0, set != 0);
        EXPECT_EQ(fig_object_is_hidden(fig, edge) != 0, set != 0);
        EXPECT_EQ(fig_object_is_hidden(fig, label) != 0, set != 0);
        EXPECT_FALSE(fig_object_is_hidden(fig, two_parent_label));
        EXPECT_FALSE(fig_object_is_hidden(fig, a));
    }
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(HidingTest, ValueLabelDoesNotFollowItsNumber)
{
    FigObject* n = add(KIND_FREE_NUMBER);
    FigObject* label = add(KIND_LABEL, {n});
    fig_set_object_masked(fig, n, 1);
    EXPECT_FALSE(fig_object_is_hidden(fig, label));
}

TEST_F(HidingTest, AxisHidesItsAxisTexts)
{
    FigObject* origin = add(KIND_FREE_POINT);
    FigObject* cs = add(KIND_COORDSYS_1P, {origin});
    FigObject* axis = add(KIND_AXIS, {cs});
    FigObject* text = add(KIND_AXIS_TEXT, {axis});
    fig_set_object_masked(fig, axis, 1);
    EXPECT_TRUE(fig_object_is_hidden(fig, axis));
    EXPECT_TRUE(fig_object_is_hidden(fig, text));
    fig_set_object_masked(fig, axis, 0);
    EXPECT_FALSE(fig_object_is_hidden(fig, text));
}

TEST_F(HidingTest, GridHidesThroughItsStyleOnly)
{
    FigObject* origin = add(KIND_FREE_POINT);
    FigObject* cs = add(KIND_COORDSYS_1P, {origin});
    FigObject* grid = add(KIND_GRID, {cs});
    // Without a style there is nowhere to keep the grid's visibility.
    EXPECT_EQ(fig_set_object_masked(fig, grid, 0), 0);
    EXPECT_TRUE(fig_object_is_hidden(fig, grid));
    give_style(grid);
    grid->details->style->hasgridlines = 1;
    EXPECT_FALSE(fig_object_is_hidden(fig, grid));
    EXPECT_EQ(fig_set_object_masked(fig, grid, 1), 1);
    EXPECT_TRUE(fig_object_is_hidden(fig, grid));
    EXPECT_FALSE(obj_is_masked(fig, grid));
    EXPECT_EQ(fig->count_hidden, 0);
    fig_set_object_masked(fig, grid, 0);
    EXPECT_FALSE(fig_object_is_hidden(fig, grid));
}

TEST_F(HidingTest, HiddenGridKeepsItsAxesAcrossItsRectangle)
{
    FigObject* origin = add(KIND_FREE_POINT);
    *obj_point_coords(origin) = Vec2{0.0, 0.0};
    FigObject* cs = add(KIND_COORDSYS_1P, {origin});
    obj_init_coordsystem_data(cs);
    FigObject* axes[2] = {add(KIND_AXIS, {cs}), add(KIND_AXIS, {cs})};
    for (int32_t i = 0; i < 2; ++i)
        obj_line_geometry(axes[i])->axis_index = i;
    FigObject* grid = add(KIND_GRID, {cs});
    GridData* area = static_cast<GridData*>(obj_kind_data(grid));
    area->position = Vec2{-2.0, 3.0};
    area->width = 4.0;
    area->height = 6.0;
    give_style(grid);  // grid lines off: the grid reads as hidden

    fig_set_object_flags(fig, grid, 1, STATE_MASKED);
    const Vec2 expected_end[2][2] = {{{-2.0, 0.0}, {2.0, 0.0}}, {{0.0, -3.0}, {0.0, 3.0}}};
    for (int32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(obj_line_geometry(axes[i])->extent.enabled, 1);
        for (int32_t end = 1; end <= 2; ++end) {
            Vec2 at = {};
            ASSERT_EQ(obj_line_extended_end(axes[i], &at, end), 1);
            EXPECT_NEAR(at.x, expected_end[i][end - 1].x, 1e-9);
            EXPECT_NEAR(at.y, expected_end[i][end - 1].y, 1e-9);
        }
    }
    grid->details->style->hasgridlines = 1;
    fig_set_object_flags(fig, grid, 0, STATE_MASKED);
    EXPECT_EQ(obj_line_geometry(axes[0])->extent.enabled, 0);
    EXPECT_EQ(obj_line_geometry(axes[1])->extent.enabled, 0);
}

TEST_F(HidingTest, ShowingAGridRefreshesItsAxisTexts)
{
    FigObject* origin = add(KIND_FREE_POINT);
    FigObject* cs = add(KIND_COORDSYS_1P, {origin});
    FigObject* grid = add(KIND_GRID, {cs});
    FigObject* text = add(KIND_AXIS_TEXT, {grid});
    give_style(grid);
    grid->details->style->hasgridlines = 1;
    fig_set_object_flags(fig, grid, 1, STATE_MASKED);
    text->up_to_date = 1;
    fig_set_object_flags(fig, grid, 0, STATE_MASKED);
    EXPECT_EQ(text->up_to_date, 0);
}

TEST_F(HidingTest, MembersAndOwnersFollowEachOther)
{
    FigObject* table = add(KIND_CELL_ARRAY);
    FigObject* cell = add(KIND_CELL_TEXT, {table});
    FigObject* group = add(KIND_MCQ_GROUP);
    FigObject* question = add(KIND_FREE_TEXT);
    FigObject* a1 = add(KIND_ANSWER_TEXT);
    FigObject* a2 = add(KIND_ANSWER_TEXT);
    join(group, {question, a1, a2});
    FigObject* fraction = add(KIND_FRACTION);
    FigObject* top = add(KIND_FREE_TEXT);
    FigObject* bar = add(KIND_FRACTION_TEXT);
    FigObject* bottom = add(KIND_FREE_TEXT);
    join(fraction, {top, bar, bottom});

    struct Case {
        const char* name;
        FigObject* changed;
        uint32_t bit;
        std::initializer_list<FigObject*> follow;
    } cases[] = {
        {"table hides its cells", table, STATE_MASKED, {cell}},
        {"table locks its cells", table, STATE_MOVE_LOCK, {cell}},
        {"answer hides its group and the group its members", a1, STATE_MASKED, {group, question, a2}},
        {"question edit-locks its group", question, STATE_EDIT_LOCK, {group, a1, a2}},
        {"fraction bar hides its fraction and its members", bar, STATE_MASKED, {fraction, top, bottom}},
        {"fraction ghosts its members", fraction, STATE_GHOST, {top, bar, bottom}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int set : {1, 0}) {
            fig_set_object_flags(fig, c.changed, set, c.bit);
            for (FigObject* o : c.follow)
                EXPECT_EQ((o->state & c.bit) != 0, set != 0) << "kind " << o->kind << " set " << set;
        }
    }
    EXPECT_EQ(count_mismatches(), "");
}

TEST_F(HidingTest, ShowingForgetsTheRecordedIdentifier)
{
    FigObject* p = add(KIND_FREE_POINT);
    p->id = 42;
    fig->sequence_recording = 1;
    fig->recorded_id_count = 3;
    fig->recorded_ids = static_cast<int32_t*>(mem_alloc_zeroed(3 * sizeof(int32_t)));
    fig->recorded_ids[0] = 42;
    fig->recorded_ids[1] = 7;
    fig->recorded_ids[2] = 42;
    fig_set_object_masked(fig, p, 1);
    EXPECT_EQ(fig->recorded_id_count, 3);
    fig_set_object_masked(fig, p, 0);
    ASSERT_EQ(fig->recorded_id_count, 1);
    EXPECT_EQ(fig->recorded_ids[0], 7);
}

}  // namespace
