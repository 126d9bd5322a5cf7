// What labels and texts are to the user: which labels show a value or are
// screen boxes, which texts a click may handle for editing, which box lies
// off the page, and which text a click reaches while another is edited.
#include "text_figure_fixture.h"

#include <string>

#include "kernel/box_objects.h"
#include "kernel/constructors.h"
#include "kernel/drag_queries.h"
#include "kernel/figure.h"
#include "kernel/figure_pick.h"
#include "kernel/figure_state.h"
#include "kernel/graph.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_roles.h"
#include "kernel/setters.h"
#include "kernel/text_pick.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/figure_texts.h"
#include "objects/text_kind.h"

namespace {

// The tests are mostly tables: one set of objects is asked several questions, and rows that differ
// in one respect show what decides the answer.
class TextRoles : public TextFigureTest {
protected:
    FigObject* label_of(std::initializer_list<FigObject*> parents)
    {
        // Copied because an initializer_list gives const access only, while the constructor is
        // handed a plain array of pointers.
        std::vector<FigObject*> p(parents);
        return obj_create_gluetext(list, int32_t(p.size()), p.data());
    }
    // Puts the text on a drawable, pickable layer, as the tools do.
    FigObject* placed(FigObject* text)
    {
        // The layer is made for the first text and shared by later ones. Its id 1 is the one
        // passed to obj_add_layer below, and its memory is a heap copy that the figure keeps.
        if (!fig->layers) {
            FigLayer layer = {1, LAYER_ACTIVE | LAYER_DRAWABLE | LAYER_PICKABLE};
            fig->layers = static_cast<FigLayer*>(mem_dup(&layer, sizeof(layer)));
            fig->layer_count = 1;
        }
        obj_add_layer(text, 1);
        fig_register_object(text, fig);
        return text;
    }
    // The point (x, y) is the box's lower left corner, so its centre lies at (x + w/2, y + h/2).
    FigObject* box_text(FigObject* text, double x, double y, double w, double h)
    {
        placed(text);
        const Vec2 at = {x, y};
        EXPECT_EQ(txt_set_position(text, &at), 1);
        EXPECT_EQ(txt_set_size(text, w, h), 1);
        return text;
    }
};

TEST_F(TextRoles, LabelsShowValuesAndAreBoxesByWhatTheyAreGluedTo)
{
    FigObject* point = obj_create_freepoint(list, 1, 1);
    FigObject* other = obj_create_freepoint(list, 4, 1);
    FigObject* number = obj_create_freenumber(list, 2);
    FigObject* distance = obj_create_nb_distance(list, point, other);
    ASSERT_NE(distance, nullptr);
    FigObject* copy = obj_create_nb_copy(list, number);
    ASSERT_NE(copy, nullptr);

    FigObject* name = label_of({point});
    FigObject* of_number = label_of({number});
    // Glued to two points and to the distance between them, this is a measure's label: it shows a
    // value but is no box while it stays attached.
    FigObject* measure = label_of({point, other, distance});
    FigObject* of_copy = label_of({distance});
    int32_t slot = 0;
    // The label is glued to the distance but refers to the copy, and it is the reference that
    // makes it a label showing a copy.
    ASSERT_EQ(obj_add_reference(copy, of_copy, &slot), REF_ADDED);

    const struct {
        const char* what;
        FigObject* label;
        bool is_static, shows_text, box, shows_value, number_copy;
    } rows[] = {
        {"a point's name", name, true, true, false, false, false},
        {"a free number's label", of_number, false, false, true, false, false},
        {"a measure's label", measure, false, true, false, true, false},
        {"a label showing a copy", of_copy, false, false, false, false, true},
        {"no label at all", point, false, false, false, false, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(obj_is_static_text(r.label), r.is_static);
        EXPECT_EQ(obj_shows_text(fig, r.label), r.shows_text);
        EXPECT_EQ(obj_is_box_object(r.label), r.box);
        EXPECT_EQ(obj_label_shows_value(r.label), r.shows_value);
        // Filled with an unrelated object, so the rows without a copy prove that the result is set
        // to null.
        FigObject* shown = point;
        EXPECT_EQ(obj_label_number_copy(r.label, &shown), r.number_copy);
        EXPECT_EQ(shown, r.number_copy ? copy : nullptr);
    }
    // Pulled away from its objects, a measure's label is a box of its own.
    obj_glue_data(measure)->detached = 1;
    EXPECT_TRUE(obj_is_box_object(measure));
    FigObject* shown = nullptr;
    EXPECT_TRUE(obj_label_number(of_number, &shown));
    EXPECT_EQ(shown, number);
    // A label that shows a copy is not a composite that has one, so the two questions differ for
    // the same object.
    EXPECT_FALSE(obj_composite_has_number_copy(of_copy));
    EXPECT_FALSE(obj_composite_has_number_copy(nullptr));
}

TEST_F(TextRoles, EditingHandlesFollowTheKindTheToolAndTheEditState)
{
    FigObject* free_text = obj_create_freetext(list);
    FigObject* note = obj_create_freetext_note(list);
    FigObject* zone = obj_create_freetext_zone(list);
    FigObject* bar = obj_create_fractionbar(list);
    FigObject* label = label_of({obj_create_freepoint(list, 0, 0)});
    // The state is 1 for a text being edited and 0 otherwise. The kinds react in opposite ways:
    // with the text tool a free text may be handled only while it is edited, whereas notes and
    // zones are refused exactly then.
    const struct {
        const char* what;
        FigObject* text;
        int32_t tool;
        int32_t state;
        bool allowed;
    } rows[] = {
        {"free text, pointer tool", free_text, TOOL_CMD_POINTER, 0, true},
        {"free text, text tool", free_text, TOOL_CMD_TEXT, 0, false},
        {"free text being edited", free_text, TOOL_CMD_TEXT, 1, true},
        {"note", note, TOOL_CMD_TEXT, 0, true},
        {"note being edited", note, TOOL_CMD_POINTER, 1, false},
        {"zone", zone, TOOL_CMD_POINTER, 0, true},
        {"zone being edited", zone, TOOL_CMD_POINTER, 1, false},
        {"fraction bar", bar, TOOL_CMD_POINTER, 0, false},
        {"label", label, TOOL_CMD_POINTER, 0, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        fig->current_tool = r.tool;
        EXPECT_EQ(obj_text_edit_allowed(r.state, r.text, fig), r.allowed);
    }
    // Asked of the figure: the note it edits may not be handled.
    fig->current_tool = TOOL_CMD_POINTER;
    fig->edit_text = note;
    // A state of -1 leaves the question to the figure's edit_text. That is the note, so the note
    // is refused and the zone still allowed.
    EXPECT_FALSE(obj_text_edit_allowed(-1, note, fig));
    EXPECT_TRUE(obj_text_edit_allowed(-1, zone, fig));
    fig->edit_text = nullptr;
    EXPECT_FALSE(obj_text_edit_allowed(-1, nullptr, fig));
}

TEST_F(TextRoles, ABoxIsOffThePageOnlyWhenItsCentreIsBeyondTheMargin)
{
    // The order is left, bottom, right, top.
    const double page[4] = {-10, -5, 10, 5};
    for (int i = 0; i < 4; ++i)
        fig->page_rect[i] = page[i];
    // Each box is 2 by 1, so subtracting 1 from x or 0.5 from y puts its centre where the row
    // says: x = 9.2 gives a centre at 10.2, beyond the edge at 10. The margin lies between the
    // 0.05 that is tolerated and the 0.2 that is not.
    const struct {
        const char* what;
        double x, y;
        bool outside;
    } rows[] = {
        {"inside", 0, 0, false},
        {"0.05 right of the page", 10.05 - 1, 0, false},
        {"0.2 right of the page", 10.2 - 1, 0, true},
        {"0.2 below the page", 0, -5.2 - 0.5, true},
        {"0.05 above the page", 0, 5.05 - 0.5, false},
        {"0.2 left of the page", -10.2 - 1, 0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        FigObject* text = box_text(obj_create_freetext(list), r.x, r.y, 2, 1);
        EXPECT_EQ(fig_text_outside_page(fig, text), r.outside);
    }
    // A point's name follows the point and is no box.
    FigObject* name = label_of({obj_create_freepoint(list, 30, 30)});
    // Placed far beyond the page with a real size, so the answer comes from the label being no box
    // and not from its position.
    box_text(name, 30, 30, 1, 1);
    EXPECT_FALSE(fig_text_outside_page(fig, name));
    EXPECT_FALSE(fig_text_outside_page(nullptr, name));
}

TEST_F(TextRoles, WhileEditingAClickReachesTheFirstEditableTextUnderIt)
{
    fig->zoom = 1;
    // The edited zone covers x from -6 to -4, away from the three points clicked below, so it
    // cannot be what they reach.
    FigObject* edited = box_text(obj_create_freetext_zone(list), -6, 0, 2, 1);
    FigObject* zone = box_text(obj_create_freetext_zone(list), 0, 0, 2, 1);
    FigObject* name = label_of({obj_create_freepoint(list, 4, 4)});
    box_text(name, 4, 0, 2, 1);
    const Vec2 on_zone = {1, 0.5}, on_label = {5, 0.5}, nowhere = {0, -3};
    // Starts as the zone to show that a failed pick clears the result.
    FigObject* found = zone;

    EXPECT_EQ(fig_pick_text_at(&found, &on_zone, fig), 0) << "nothing is being edited";
    EXPECT_EQ(found, nullptr);
    fig->edit_text = edited;
    ASSERT_EQ(fig_pick_text_at(&found, &on_zone, fig), 1);
    EXPECT_EQ(found, zone);
    EXPECT_EQ(fig_pick_text_at(&found, &on_label, fig), 0) << "a label is not reached";
    EXPECT_EQ(fig_pick_text_at(&found, &nowhere, fig), 0);
    zone->state |= STATE_GHOST;
    EXPECT_EQ(fig_pick_text_at(&found, &on_zone, fig), 0) << "nor a ghost";
    // Put back because the checks that follow need the zone to be reachable again.
    zone->state &= ~STATE_GHOST;
    // Without a place for the result the answer is 0, even over a zone that could be picked.
    EXPECT_EQ(fig_pick_text_at(nullptr, &on_zone, fig), 0);

    // The sequence player lets a click reach a text only when stopped or
    // paused.
    static int32_t play_state = 0;
    fig->document_hooks.play_state = [](Figure*) { return play_state; };
    for (int32_t state : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(state);
        play_state = state;
        // The comparison binds tighter than the conditional: states 0 and 2 expect 1, and 1, 3 and
        // 4 expect 0.
        EXPECT_EQ(fig_pick_text_at(&found, &on_zone, fig), state == 0 || state == 2 ? 1 : 0);
    }
    fig->edit_text = nullptr;
}

TEST_F(TextRoles, ThePlayerReachesNoBoxItDoesNotDraw)
{
    fig->zoom = 1;
    const double page[4] = {-10, -5, 10, 5};
    for (int i = 0; i < 4; ++i)
        fig->page_rect[i] = page[i];
    FigObject* on_page = box_text(obj_create_freetext(list), 0, 0, 2, 1);
    // The centre is at x = 10.2, the distance already shown above to count as outside the page.
    FigObject* off_page = box_text(obj_create_freetext(list), 10.2 - 1, 0, 2, 1);
    PickQuery query = {};
    query.mode = PICK_OUTLINES;
    // The same two texts are asked under both permissions. The creator can reach both, so the
    // player's refusal is due to the page and not to a text that could not be picked anyway.
    for (int32_t permissions : {int32_t(PERMISSIONS_CREATOR), int32_t(PERMISSIONS_PLAYER)}) {
        SCOPED_TRACE(permissions);
        fig->permissions = permissions;
        EXPECT_EQ(fig_is_pick_candidate(on_page, fig, &query), 1);
        EXPECT_EQ(fig_is_pick_candidate(off_page, fig, &query), permissions == PERMISSIONS_PLAYER ? 0 : 1);
    }
}

}  // namespace
