// Services on a whole figure: reset and reload keeping the settings and
// the tool, group leaves and drag snapshots, resource names of sequences,
// identifier remaps, script accessors and the figure text's number form.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "../objindex/objindex_fixture.h"
#include "document/figure_reload.h"
#include "formats/io_figure.h"
#include "formats/io_figure_text.h"
#include "formats/io_number.h"
#include "formats/io_values.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_state.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/sequence.h"
#include "kernel/number_constructors.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_state.h"
#include "kernel/polygon_constructors.h"
#include "kernel/text_buf.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/button_kind.h"
#include "objects/calculator_kind.h"
#include "objects/rich_text.h"
#include "objects/slider_kind.h"
#include "objects/text_kind.h"
#include "objects/text_services.h"
#include "tools/tool_activate.h"
#include "tools/tool_settings.h"

namespace {

// Owns one figure for a scope, so a test that stops early at a failed ASSERT still frees it.
// Objects created in the figure's list go with it.
struct FigureHolder {
    Figure* fig = fig_new();
    ~FigureHolder() { fig_free(&fig); }
};

// Writes the figure with zeroed options and hands back a copy, after freeing the buffer the writer
// allocated. The check is an EXPECT because ASSERT macros can't be used in a function that returns
// a value; a null text becomes an empty string.
std::string figure_text_of(Figure* fig)
{
    FigureWriteOptions options = {};
    int32_t length = 0;
    char* text = nullptr;
    EXPECT_EQ(io_write_figure(nullptr, &options, fig, &length, &text), 1);
    std::string result(text ? text : "", static_cast<size_t>(length));
    mem_free(text);
    return result;
}

// Copies the names and then clears the list, so a caller can pass the same StrList to the next
// collection.
std::vector<std::string> names_of(StrList* list)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->count; ++i)
        names.push_back(list->items[i]);
    str_list_clear(list);
    return names;
}

// ---- Reset and reload --------------------------------------------------------------------

TEST(FigureReset, KeepsTheSettingsAndTheToolButNotTheObjects)
{
    // One row per tool: the one active before the reset and the one expected after it. They differ
    // just for macro instantiation.
    struct Case {
        const char* name;
        int32_t tool;
        int32_t tool_after;
    };
    const Case cases[] = {
        {"a style tool keeps its pen size", 33, 33},
        {"the media tool keeps its file", TOOL_CMD_MEDIA, TOOL_CMD_MEDIA},
        {"the pointer tool", TOOL_CMD_POINTER, TOOL_CMD_POINTER},
        {"macro instantiation gives way to the pointer", TOOL_CMD_MACRO_INSTANTIATION, TOOL_CMD_POINTER},
    };
    for (const Case& c : cases) {
        // Each row gets a new figure, so nothing set for one tool can carry over to the next.
        FigureHolder h;
        Figure* fig = h.fig;
        obj_create_freepoint(fig->objects, 1, 2);
        fig->pick_interior_mode = 7;
        fig->calculator_precision = 5;
        fig->blink_phase = 1;
        ToolSettings settings = {};
        settings.pen_size = 4;
        settings.media_file = "photo.png";
        settings.media_width = 3;
        // If activation refuses the tool, it is written straight into the figure. The reset then
        // starts from the row's tool either way, which the ASSERT below confirms.
        if (!fig_activate_tool(&settings, fig, c.tool))
            fig->current_tool = c.tool;
        ASSERT_EQ(fig->current_tool, c.tool) << c.name;
        EXPECT_EQ(fig_reset_keeping_settings(fig), 1) << c.name;
        EXPECT_EQ(fig->objects->count, 0) << c.name;
        EXPECT_EQ(fig->current_tool, c.tool_after) << c.name;
        EXPECT_EQ(fig->pick_interior_mode, 7) << c.name;
        EXPECT_EQ(fig->calculator_precision, 5) << c.name;
        EXPECT_EQ(fig->blink_phase, 1) << c.name;
        if (c.tool == 33) {
            EXPECT_EQ(fig->tool_settings.pen_size, 4);
        }
        // The name is read from the figure's own settings, not from the local struct that was
        // passed to the activation.
        if (c.tool == TOOL_CMD_MEDIA) {
            EXPECT_STREQ(fig->tool_settings.media_name, "photo.png");
            EXPECT_EQ(fig->tool_settings.media_width, 3.0);
        }
    }
    EXPECT_EQ(fig_reset_keeping_settings(nullptr), 0);
}

TEST(FigureReset, ReloadGivesBackTheSameText)
{
    FigureHolder h;
    Figure* fig = h.fig;
    FigObject* a = obj_create_freepoint(fig->objects, 0.5, 1);
    FigObject* b = obj_create_freepoint(fig->objects, 3, -2.25);
    ASSERT_NE(obj_create_segment(fig->objects, a, b), nullptr);
    // Set before the text is taken, so the text and the figure agree on it when the reload is
    // checked.
    fig->tooltip_mode = 0;
    const std::string text = figure_text_of(fig);
    // Added after the text was taken, so it must be gone after the reload. The count of 3 is the
    // two points and the segment: a reload that added to the list would give 4 + 3 = 7.
    obj_create_freepoint(fig->objects, 9, 9);
    ASSERT_EQ(fig_reload_from_text(fig, text.c_str(), int32_t(text.size())), 1);
    EXPECT_EQ(fig->objects->count, 3);
    // Writing the reloaded figure again must give the same characters, so anything the text
    // records has to survive both reading and writing.
    EXPECT_EQ(figure_text_of(fig), text);
    EXPECT_EQ(fig->tooltip_mode, 0);
    // A null text and a negative length are both refused with 0.
    EXPECT_EQ(fig_reload_from_text(fig, nullptr, 0), 0);
    EXPECT_EQ(fig_reload_from_text(fig, text.c_str(), -1), 0);
}

// ---- Pointers, leaves and drag snapshots ------------------------------------------------

TEST(UniquePointers, AddEachPointerOnce)
{
    int a = 0, b = 0, c = 0;
    void** array = nullptr;
    int32_t count = 0;
    // Four entries go in and two stay: the second &a is a duplicate and the null is skipped. The
    // order of first appearance is kept.
    void* first[] = {&a, &b, &a, nullptr};
    EXPECT_EQ(mem_add_unique_ptrs(&count, 4, first, &array), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(array[0], &a);
    EXPECT_EQ(array[1], &b);
    void* again[] = {&b, nullptr};
    // The result has three values: 1 when at least one pointer was added, 0 when there was nothing
    // new, and -1 for a missing argument or a failed allocation.
    EXPECT_EQ(mem_add_unique_ptrs(&count, 2, again, &array), 0);
    void* nulls[] = {nullptr, nullptr};
    EXPECT_EQ(mem_add_unique_ptrs(&count, 2, nulls, &array), 0);
    void* more[] = {&c};
    EXPECT_EQ(mem_add_unique_ptrs(&count, 1, more, &array), 1);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(mem_add_unique_ptrs(nullptr, 1, more, &array), -1);
    EXPECT_EQ(mem_add_unique_ptrs(&count, 1, nullptr, &array), -1);
    // Makes the next allocation fail, so growing the array for &d gives -1. The count must then
    // still be 3. Passing -1 switches the failure off again, which has to happen before other code
    // allocates.
    mem_fail_after(0);
    int d = 0;
    void* fails[] = {&d};
    EXPECT_EQ(mem_add_unique_ptrs(&count, 1, fails, &array), -1);
    mem_fail_after(-1);
    EXPECT_EQ(count, 3);
    // The array belongs to the caller, while the pointers in it are only borrowed.
    mem_free(array);
}

// Two levels of groups: group holds nested and other, and nested holds inner. The polygon loose is
// in no group. Starting from inner therefore tests the climb through nested up to group.
class GroupedPolygons : public ::testing::Test {
protected:
    void SetUp() override
    {
        list = h.fig->objects;
        FigObject* p[] = {point(0, 0), point(2, 0), point(0, 2)};
        FigObject* q[] = {point(5, 5), point(7, 5), point(7, 7), point(5, 7)};
        inner = obj_create_polygon(list, 3, p);
        other = obj_create_polygon(list, 4, q);
        // Built on the same three points as inner, so a difference between their snapshots can
        // come only from the group.
        loose = obj_create_polygon(list, 3, p + 0);
        group = obj_create_group(list);
        nested = obj_create_group(list);
        ASSERT_EQ(obj_link_member(nested, inner), 1);
        // Nested is linked before other, and the leaves are expected in that order: inner, then
        // other.
        ASSERT_EQ(obj_link_member(group, nested), 1);
        ASSERT_EQ(obj_link_member(group, other), 1);
        // Registration comes last, when the groups are complete, and walks the whole list so that
        // points, polygons and groups are all included. Saving a position fails for a point that
        // was not registered, as a test below shows.
        for (FigObject* obj = list->first; obj; obj = obj->next)
            ASSERT_EQ(fig_register_object(obj, h.fig), 1);
    }
    FigObject* point(double x, double y) { return obj_create_freepoint(list, x, y); }

    FigureHolder h;
    // Borrowed from the figure in h, like the objects below. SetUp fills these pointers, and
    // nothing here frees them.
    ObjectList* list = nullptr;
    FigObject* inner = nullptr;
    FigObject* other = nullptr;
    FigObject* loose = nullptr;
    FigObject* group = nullptr;
    FigObject* nested = nullptr;
};

TEST_F(GroupedPolygons, LeavesOfTheOutermostGroupOrTheObjectAlone)
{
    FigObject** leaves = nullptr;
    int32_t count = 0;
    // The search goes up from inner through nested to group and then down to the leaves. That is
    // why other is returned although it was not asked for.
    ASSERT_EQ(fig_group_leaves_or_self(&leaves, &count, inner, h.fig), 1);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(leaves[0], inner);
    EXPECT_EQ(leaves[1], other);
    // Only the array is the caller's to free; the leaves remain objects of the list.
    mem_free(leaves);
    ASSERT_EQ(fig_group_leaves_or_self(&leaves, &count, loose, h.fig), 1);
    ASSERT_EQ(count, 1);
    EXPECT_EQ(leaves[0], loose);
    mem_free(leaves);
    FigObject* empty = obj_create_group(list);
    // An empty group is a success with no leaves, while a plain polygon is not a group and gives
    // 0.
    EXPECT_EQ(obj_collect_group_leaves(empty, &leaves, &count, h.fig), 1);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(obj_collect_group_leaves(inner, &leaves, &count, h.fig), 0);
}

TEST_F(GroupedPolygons, SnapshotOfAPolygonInAGroupTakesTheGroupsOutline)
{
    FigObject* objects[] = {inner, loose};
    // Both polygons are snapshotted in one call, yet each gets its own buffers in its view state.
    ASSERT_EQ(fig_snapshot_shapes(h.fig, 2, objects), 1);
    const DragBuffers* grouped = inner->details->view_state->drag;
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->drag_vertex_count, 3);
    EXPECT_EQ(grouped->drag_parent_count, 3);
    // Vertex 1 is the point (2, 0) and parent 2 is the point (0, 2), so these two checks also fix
    // the order of the entries.
    EXPECT_EQ(grouped->drag_vertices[1].x, 2.0);
    EXPECT_EQ(grouped->drag_parent_positions[2].y, 2.0);
    int32_t outline = 0;
    // The group's pieces serve as the reference. They are read from the group itself, which was
    // not among the objects passed to the snapshot.
    const CompositeSegment* pieces = obj_get_composite_values(group, &outline);
    ASSERT_GT(outline, 0);
    ASSERT_EQ(grouped->drag_segment_count, outline);
    // Each piece takes two entries in drag_segments, its start at 2i and its end at 2i + 1. Piece
    // 1, for example, is at entries 2 and 3.
    for (int32_t i = 0; i < outline; ++i) {
        EXPECT_EQ(grouped->drag_segments[2 * i].x, pieces[i].a.x);
        EXPECT_EQ(grouped->drag_segments[2 * i + 1].y, pieces[i].b.y);
    }
    // Outside groups: its own edges, the last back to the first.
    const DragBuffers* own = loose->details->view_state->drag;
    ASSERT_EQ(own->drag_segment_count, 3);
    // Three edges fill entries 0 to 5, so entry 5 is the end of the closing edge and lies on the
    // first vertex, (0, 0).
    EXPECT_EQ(own->drag_segments[5].x, 0.0);
    EXPECT_EQ(own->drag_segments[5].y, 0.0);

    // A snapshot stays until the gesture ends: a second call keeps it.
    const Vec2* kept = grouped->drag_vertices;
    ASSERT_EQ(fig_snapshot_shapes(h.fig, 1, objects), 1);
    // The comparison is of addresses, not coordinates: the buffer must be the same one, neither
    // refilled in a new allocation nor replaced.
    EXPECT_EQ(inner->details->view_state->drag->drag_vertices, kept);

    // The circle is registered like the polygons, so the 0 comes from its kind and not from a
    // missing registration.
    FigObject* circle = obj_create_circle2pts(list, inner->parents[0], inner->parents[1]);
    ASSERT_EQ(fig_register_object(circle, h.fig), 1);
    EXPECT_EQ(fig_snapshot_shapes(h.fig, 1, &circle), 0);
}

TEST_F(GroupedPolygons, PointPositionsAreSaved)
{
    // A point and a polygon in one call: the polygon is passed over without making the call fail,
    // and its saved position stays null.
    FigObject* objects[] = {inner->parents[1], inner};
    ASSERT_EQ(fig_save_point_positions(2, objects), 1);
    ASSERT_NE(objects[0]->details->view_state->saved_position, nullptr);
    EXPECT_EQ(objects[0]->details->view_state->saved_position->x, 2.0);
    EXPECT_EQ(inner->details->view_state->saved_position, nullptr);
    // This point was made after SetUp and never registered, so saving its position gives 0.
    FigObject* bare = obj_create_freepoint(list, 1, 1);
    EXPECT_EQ(fig_save_point_positions(1, &bare), 0);
}

// ---- Resource names of sequences ---------------------------------------------------------

// The host's sequences, by name: the figure text of each step.
std::map<std::string, std::vector<std::string>>* g_sequences = nullptr;
// The names the loader was asked for, in order. The loader finds its data through globals because
// the hook receives just the figure and a name.
std::vector<std::string>* g_loads = nullptr;

// Plays the host's loader. The request is recorded before the result of the lookup is tested, so a
// name that does not exist still shows up in the loads.
int load_sequence(Figure* fig, const char* name)
{
    auto found = g_sequences->find(name);
    g_loads->push_back(name);
    if (found == g_sequences->end())
        return 0;
    // The figure holds the steps of one sequence at a time. The old ones have to go before the
    // pointer is overwritten, and the step count has to be back at 0 because the loop below uses
    // it as its index.
    fig_release_loaded_sequence(fig);
    // Steps and array come from the kernel's allocators because the figure releases them later.
    fig->loaded_steps = static_cast<char**>(mem_alloc_zeroed(sizeof(char*) * found->second.size()));
    for (const std::string& step : found->second)
        fig->loaded_steps[fig->loaded_step_count++] = str_dup(step.c_str());
    return 1;
}

// The text of a step holding a button with the icon and a sequence object
// for each name.
std::string step_text(const char* icon, std::vector<const char*> sequences)
{
    // The step is built in a figure of its own, and only its text outlives this function.
    FigureHolder h;
    FigObject* button = obj_create_button_icon(h.fig->objects);
    EXPECT_EQ(obj_set_button_icon(button, icon), 1);
    int32_t number = 1;
    for (const char* name : sequences)
        EXPECT_NE(obj_create_sequence(h.fig->objects, number++, name, 0, 0, 1, 1), nullptr);
    return figure_text_of(h.fig);
}

// Gives each test a figure with the loader above installed. A test fills sequences with step
// texts, runs a collection or a remap, and can then read from loads what was requested.
class SequenceNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_sequences = &sequences;
        g_loads = &loads;
        h.fig->document_hooks.load_sequence = load_sequence;
    }
    void TearDown() override
    {
        // The globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        g_sequences = nullptr;
        g_loads = nullptr;
    }
    // Creates an object that refers to a sequence by name. This alone does not call the loader;
    // the steps are fetched when a collection or remap needs them.
    FigObject* sequence(const char* name) { return obj_create_sequence(h.fig->objects, 9, name, 0, 0, 1, 1); }

    FigureHolder h;
    std::map<std::string, std::vector<std::string>> sequences;
    std::vector<std::string> loads;
};

// A sequence whose step holds itself, or two that name each other, are
// each loaded once and give their names once.
TEST_F(SequenceNames, EachSequenceIsVisitedOncePerCollection)
{
    // This sequence has a second step with later.png, but the expected names below hold self.png
    // alone.
    sequences["self"] = {step_text("self.png", {"self"}), step_text("later.png", {})};
    sequences["ping"] = {step_text("ping.png", {"pong"})};
    sequences["pong"] = {step_text("pong.png", {"ping", "plain"})};
    sequences["plain"] = {step_text("plain.png", {})};
    struct Case {
        const char* name;
        std::vector<std::string> names;
        std::vector<std::string> loads;
    };
    // In the second row ping gives ping.png and leads to pong, which gives pong.png. Pong's
    // reference back to ping is skipped as already visited, and plain adds the last name. The
    // loads follow the same path.
    const Case cases[] = {
        {"self", {"self.png"}, {"self"}},
        {"ping", {"ping.png", "pong.png", "plain.png"}, {"ping", "pong", "plain"}},
        {"plain", {"plain.png"}, {"plain"}},
        {"unknown", {}, {"unknown"}},
    };
    for (const Case& c : cases) {
        loads.clear();
        StrList names = {};
        // Each round leaves its sequence object in the figure, but the collection looks only at
        // the one passed in. A name the loader does not know is no error: the result is still 1,
        // with no names.
        EXPECT_EQ(fig_collect_resource_names_of(h.fig, sequence(c.name), &names), 1);
        EXPECT_EQ(names_of(&names), c.names) << c.name;
        EXPECT_EQ(loads, c.loads) << c.name;
        // The collection must not leave the steps it loaded in the figure.
        EXPECT_EQ(h.fig->loaded_step_count, 0);
    }
}

TEST_F(SequenceNames, FigureNamesKeepDuplicatesInListOrder)
{
    sequences["tour"] = {step_text("tour.png", {})};
    FigObject* first = obj_create_button_icon(h.fig->objects);
    ASSERT_EQ(obj_set_button_icon(first, "same.png"), 1);
    // Placed between the two buttons, so that its name has to appear between theirs: the steps are
    // searched when the list walk reaches the sequence, not at the end.
    sequence("tour");
    FigObject* second = obj_create_button_icon(h.fig->objects);
    ASSERT_EQ(obj_set_button_icon(second, "same.png"), 1);
    obj_create_freepoint(h.fig->objects, 0, 0);
    StrList names = {};
    ASSERT_EQ(fig_collect_resource_names(h.fig, h.fig->objects, &names), 1);
    EXPECT_EQ(names_of(&names), (std::vector<std::string>{"same.png", "tour.png", "same.png"}));

    // Without a loader, or for another object, nothing is found.
    h.fig->document_hooks.load_sequence = nullptr;
    // The list was emptied by names_of, so a count of 0 shows that this call added nothing.
    EXPECT_EQ(fig_collect_resource_names_of(h.fig, sequence("tour"), &names), 1);
    EXPECT_EQ(names.count, 0);
    EXPECT_EQ(fig_collect_resource_names_of(h.fig, first, &names), 1);
    EXPECT_EQ(names.count, 0);
}

// ---- Identifier remaps -----------------------------------------------------------------

TEST(IdRemaps, EveryObjectIsFoundBeforeAnyChanges)
{
    FigureHolder h;
    ObjectList* list = h.fig->objects;
    FigObject* five = obj_create_freepoint(list, 0, 0);
    FigObject* seven = obj_create_freepoint(list, 1, 0);
    FigObject* other = obj_create_freepoint(list, 2, 0);
    five->id = 5;
    seven->id = 7;
    other->id = 11;
    // The first two pairs form a chain. If each were applied as soon as it was looked up, the
    // object with id 5 would become 7 and then 9. Pairs with a 0 on either side change nothing, so
    // id 11 stays, and 40 matches no object.
    IdRemapEntry pairs[] = {{5, 7}, {7, 9}, {0, 3}, {11, 0}, {40, 41}};
    IdRemap remap = {5, 5, pairs};
    ASSERT_EQ(fig_apply_id_remap(list, &remap), 1);
    EXPECT_EQ(five->id, 7);
    EXPECT_EQ(seven->id, 9);
    EXPECT_EQ(other->id, 11);
    // A null remap means there is nothing to change and succeeds, but a null list is an error.
    EXPECT_EQ(fig_apply_id_remap(list, nullptr), 1);
    EXPECT_EQ(fig_apply_id_remap(nullptr, &remap), 0);
}

std::vector<std::string>* g_saved = nullptr;

// Plays the host's saver: it keeps the step texts for the test and returns a newly allocated name.
// The sequence object is expected to carry that name afterwards.
char* save_sequence(const char* name, const char* const* steps, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        g_saved->push_back(steps[i]);
    return str_dup((std::string(name) + " renumbered").c_str());
}

TEST_F(SequenceNames, RemapRenumbersEveryStepAndRenamesTheSequence)
{
    FigureHolder source;
    FigObject* a = obj_create_freepoint(source.fig->objects, 1, 1);
    // The id is set before the text is written, so the step contains the number that the remap
    // looks for.
    a->id = 5;
    const std::string step = figure_text_of(source.fig);
    ASSERT_NE(step.find("5"), std::string::npos);
    // The same text serves as both steps, so a remap that stopped after the first would leave a 5
    // in the second.
    sequences["walk"] = {step, step};
    std::vector<std::string> saved;
    g_saved = &saved;
    FigObject* walk = sequence("walk");
    IdRemapEntry pairs[] = {{5, 8}};
    IdRemap remap = {1, 1, pairs};
    IdRemap empty = {};
    // An empty remap succeeds even though no saver is installed yet, and saves nothing. The next
    // call has a pair to apply and fails for want of a saver.
    EXPECT_EQ(fig_remap_sequence(h.fig, walk, &empty), 1);
    EXPECT_TRUE(saved.empty());
    EXPECT_EQ(fig_remap_sequence(h.fig, walk, &remap), 0);  // no saver
    h.fig->document_hooks.save_sequence = save_sequence;
    ASSERT_EQ(fig_remap_sequence(h.fig, walk, &remap), 1);
    ASSERT_EQ(saved.size(), 2u);
    for (const std::string& text : saved) {
        // Each saved text is read into a separate list, so the check is on the parsed id and not
        // on characters in the text. This list is not part of the figure, so it needs the
        // callbacks installed and its own free.
        ObjectList* read = obj_list_new();
        fig_install_callbacks(h.fig, read);
        ASSERT_EQ(io_read_figure_list(text.c_str(), int32_t(text.size()), read, h.fig, 0), 1);
        ASSERT_NE(read->first, nullptr);
        EXPECT_EQ(read->first->id, 8);
        obj_list_free(&read);
    }
    char* name = nullptr;
    ASSERT_EQ(obj_get_sequence_name(walk, &name), 1);
    EXPECT_STREQ(name, "walk renumbered");
    mem_free(name);
    EXPECT_EQ(h.fig->loaded_step_count, 0);
    // TearDown does not reset this global, which points at a local vector.
    g_saved = nullptr;
}

// ---- Scripts and texts ------------------------------------------------------------------

TEST(ActionScripts, EachObjectAnswersWithItsOwnScript)
{
    FigureHolder h;
    ObjectList* list = h.fig->objects;
    FigObject* number = obj_create_freenumber(list, 1);
    FigObject* action = obj_create_action(list, number);
    ASSERT_NE(action, nullptr);
    char* text = nullptr;
    // The number is what the action was created on, yet it has no script to read or set itself:
    // both calls give 0.
    EXPECT_EQ(obj_get_action_object_script(&text, number), 0);
    EXPECT_EQ(obj_set_action_object_script("onTrue: hide(1)", number), 0);
    // A new action answers with success and a null text, which means no script yet.
    EXPECT_EQ(obj_get_action_script(action, &text), 1);
    EXPECT_EQ(text, nullptr);
    FigObject* slider = obj_create_freeslider(list);
    text = str_dup("left over");
    // The getter overwrites the pointer with null on failure and does not free what it held, so a
    // second pointer is kept to release the string.
    char* kept = text;
    EXPECT_EQ(obj_get_action_script(slider, &text), 0);
    EXPECT_EQ(text, nullptr);
    mem_free(kept);
}

TEST(FigureNumbers, FormatRealWritesTheFigureTextsForm)
{
    FigureHolder h;
    // A plain fraction, a negative number, a very small one, a larger one with decimals, and 0.1,
    // which has no exact binary form.
    const double values[] = {0.5, -2.25, 1e-7, 123456.75, 0.1};
    for (double v : values)
        obj_create_freenumber(h.fig->objects, v);
    const std::string text = figure_text_of(h.fig);
    TextBuf buffer = {};
    // Old content in the buffer shows that formatting replaces the text and does not append to it.
    ASSERT_EQ(buf_set(&buffer, "left over"), 1);
    for (double v : values) {
        // Three results have to agree for each value: the number formatter, str_format_real
        // without a format, and what the writer put into the figure's text.
        char expected[IO_NUMBER_TEXT_SIZE];
        ASSERT_EQ(io_format_number(v, nullptr, expected), 1);
        ASSERT_EQ(str_format_real(v, &buffer, nullptr), 1);
        EXPECT_STREQ(buffer.data, expected);
        EXPECT_NE(text.find(buffer.data), std::string::npos) << buffer.data;
    }
    // A format of the caller's own replaces the figure's form; two decimals round 0.126 up to
    // 0.13.
    EXPECT_EQ(str_format_real(0.126, &buffer, "%.2lf"), 1);
    EXPECT_STREQ(buffer.data, "0.13");
    EXPECT_EQ(str_format_real(0.5, nullptr, nullptr), 0);
    buf_free(&buffer);
    char* escaped = nullptr;
    char* plain = nullptr;
    // A quote gets a backslash in front and the tab becomes a backslash and a t. Unescaping must
    // give back the input, and both strings are the caller's to free.
    ASSERT_EQ(str_escape_dup(&escaped, "a \"b\"\tc"), 1);
    EXPECT_STREQ(escaped, "a \\\"b\\\"\\tc");
    ASSERT_EQ(str_unescape_dup(&plain, escaped), 1);
    EXPECT_STREQ(plain, "a \"b\"\tc");
    mem_free(escaped);
    mem_free(plain);
}

TEST(FigureCalculator, ModesClearAndResultNumber)
{
    FigureHolder h;
    Figure* fig = h.fig;
    FigObject* calculator = obj_create_calculator(fig->objects);
    ASSERT_NE(calculator, nullptr);
    CalcOptions options = {};
    // The current options are read first, so that setting them back changes just the three fields
    // edited here.
    ASSERT_EQ(calc_get_options(&options, calculator), 1);
    options.show_values = 0;
    options.mode_toggle = 1;
    options.decimals = 4;
    ASSERT_EQ(calc_set_options(&options, calculator), 1);
    // Both modes start at the opposite of what the copy should write, so a copy that did nothing
    // would be noticed. From the options, show_values 0 gives mode 0, mode_toggle 1 gives settable
    // mode 1, and decimals 4 gives precision 4.
    fig->calculator_mode = 1;
    fig->calculator_settable_mode = 0;
    ASSERT_EQ(fig_copy_calculator_modes(calculator, fig), 1);
    EXPECT_EQ(fig->calculator_mode, 0);
    EXPECT_EQ(fig->calculator_settable_mode, 1);
    EXPECT_EQ(fig->calculator_precision, 4);
    // An object that is not a calculator is refused.
    EXPECT_EQ(fig_copy_calculator_modes(obj_create_freenumber(fig->objects, 1), fig), 0);

    ASSERT_EQ(calc_set_expression("1+2", calculator, 0, nullptr), 1);
    // Confirms there is something to clear; otherwise the blank check after the clear would prove
    // nothing.
    EXPECT_FALSE(calc_is_blank(calculator));
    ASSERT_EQ(fig_calculator_send_clear(fig, calculator), 1);
    EXPECT_TRUE(calc_is_blank(calculator));

    FigObject* result = obj_create_nb_calculator_result(fig->objects, 0, nullptr, "2*3");
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(fig_register_object(result, fig), 1);
    ASSERT_EQ(fig_set_object_flags(fig, result, 1, STATE_EDIT_LOCK), 1);
    EXPECT_EQ(fig_attach_calculator_result(calculator, result, fig), 0);
    ASSERT_EQ(fig_set_object_flags(fig, result, 0, STATE_EDIT_LOCK), 1);
    EXPECT_EQ(fig_attach_calculator_result(calculator, result, fig), 1);
    char* text = nullptr;
    ASSERT_EQ(calc_get_text(calculator, &text), 1);
    // Attaching also fills the calculator, and with the expression of the result rather than its
    // value 6.
    EXPECT_STREQ(text, "2*3");
    mem_free(text);
}

// ---- New objects in a document's figure ----------------------------------------------------

TEST_F(ObjIndexTest, AdoptedObjectsTakeTheActiveLayerAndAViewState)
{
    FigObject* p = obj_create_freepoint(list, 1, 1);
    // Adoption gives the point exactly one layer, the fixture's, and creates its view state.
    ASSERT_EQ(fig_adopt_new_object(fig, p), 1);
    ASSERT_EQ(p->details->layer_count, 1);
    EXPECT_EQ(p->details->layers[0], layer);
    EXPECT_NE(p->details->view_state, nullptr);
    // A figure straight from fig_new, without the fixture's setup, refuses the adoption.
    FigureHolder bare;
    FigObject* q = obj_create_freepoint(bare.fig->objects, 1, 1);
    EXPECT_EQ(fig_adopt_new_object(bare.fig, q), 0);
}

TEST_F(ObjIndexTest, NumberWithLabelShowsTheValue)
{
    NumberValue value = {};
    value.value = 2.5;
    value.decimals = 3;
    FigObject* number = nullptr;
    FigObject* label = nullptr;
    int32_t before = list->count;
    ASSERT_EQ(fig_create_number_with_label(fig, &number, &label, &value), 1);
    // Two objects are added in one call, the number and its label.
    EXPECT_EQ(list->count, before + 2);
    NumberValue kept = {};
    ASSERT_EQ(obj_get_number_value(number, &kept), 1);
    EXPECT_EQ(kept.value, 2.5);
    EXPECT_EQ(kept.decimals, 3);
    // The label is tied to the number twice: as its parent, and through a reference in its text,
    // which shows up as REF in the markup.
    ASSERT_EQ(label->parent_count, 1);
    EXPECT_EQ(label->parents[0], number);
    ASSERT_GT(obj_reference_count(label), 0);
    EXPECT_EQ(obj_references(label)[0].target, number);
    EXPECT_NE(std::string(obj_peek_text_content(label)).find("REF"), std::string::npos);
    EXPECT_EQ(label->details->layers[0], layer);
    // Without a value the call fails and sets the number pointer to null, so the caller is not
    // left with the one from the earlier call. That earlier number still belongs to the list.
    EXPECT_EQ(fig_create_number_with_label(fig, &number, &label, nullptr), 0);
    EXPECT_EQ(number, nullptr);
}

TEST_F(ObjIndexTest, AlignmentAndDirectionOfATextsMarkup)
{
    FigObject* text = add(obj_create_freetext(list));
    // The markup is produced by a text tree and not typed in, so the test does not depend on how
    // alignment is written.
    TextTree* tree = rtf_new();
    ASSERT_EQ(rtf_set_text(tree, "abc"), 1);
    ASSERT_NE(rtf_set_alignment(tree, 2), nullptr);
    char* markup = nullptr;
    ASSERT_EQ(rtf_write(tree, &markup), 1);
    rtf_free(tree);
    ASSERT_EQ(obj_set_text_content(text, markup), 1);
    mem_free(markup);
    // Starting at -1 shows that the call really writes both values, since 0 is a valid answer for
    // each.
    int32_t alignment = -1, rtl = -1;
    ASSERT_EQ(txt_get_alignment(text, fig, &alignment, &rtl), 1);
    EXPECT_EQ(alignment, 2);
    EXPECT_EQ(rtl, 0);
    // Text without any markup is still a text, and its alignment reads as 0. The point further
    // down is refused because it is not a text.
    ASSERT_EQ(obj_set_text_content(text, "plain"), 1);
    ASSERT_EQ(txt_get_alignment(text, fig, &alignment, &rtl), 1);
    EXPECT_EQ(alignment, 0);
    EXPECT_EQ(txt_get_alignment(point(0, 0), fig, &alignment, &rtl), 0);
    // The sizes start at 1, so the 0.0 shows that a failed measurement still resets the width.
    double w = 1, h = 1;
    EXPECT_EQ(fig_measure_text_zone(text, fig, &w, &h), 0);
    EXPECT_EQ(w, 0.0);
}

}  // namespace
