// The view-state text: the commands one by one, the element around them,
// and writing a figure's states and settings then reading them back.
#include <gtest/gtest.h>

#include <string>

#include "formats/io_view.h"
#include "kernel/constructors.h"
#include "kernel/number_constructors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_settings.h"
#include "kernel/figure_state.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

// The objects of a small figure, numbered 1, 2, ... in list order as a
// figure text would number them.
struct Scene {
    FigObject* a;      // 1
    FigObject* b;      // 2
    FigObject* c;      // 3
    FigObject* d;      // 4
    // Built on b, so it shows how a state set on an owner reaches a dependent object.
    FigObject* label;  // 5, names b
    // Has no parent, and is itself the parent of both facets; states set on it pass on to them.
    FigObject* net;    // 6
    FigObject* face1;  // 7
    FigObject* face2;  // 8
    FigObject* timer;  // 9
};

// Makes a bare object of a kind directly through obj_new, without the kind's own constructor. With
// no parent both the count and the array are empty, so the two must be decided by the same test.
FigObject* generic(ObjectList* list, int32_t kind, FigObject* parent)
{
    FigObject* parents[1] = {parent};
    return obj_new(obj_record_size(512, kind), list, kind, parent ? 1 : 0, parent ? parents : nullptr);
}

// The order of creation decides the serial numbers that the commands in the tests use literally.
// An object inserted before the end would shift the numbers after it and make "mask(3);" hit
// something else.
Scene build_scene(Figure* fig)
{
    ObjectList* list = fig->objects;
    Scene s = {};
    s.a = obj_create_freepoint(list, 0, 0);
    s.b = obj_create_freepoint(list, 1, 0);
    s.c = obj_create_freepoint(list, 0, 1);
    s.d = obj_create_freepoint(list, 1, 1);
    s.label = generic(list, KIND_LABEL, s.b);
    s.net = generic(list, KIND_NET, nullptr);
    s.face1 = generic(list, KIND_NET_FACET, s.net);
    s.face2 = generic(list, KIND_NET_FACET, s.net);
    s.timer = obj_create_freesymbolicnumber(list, "timer");
    int32_t serial = 0;
    // Commands find an object by text_number. No figure text is read here, so the numbers have to
    // be assigned by hand.
    for (FigObject* o = list->first; o; o = o->next)
        o->details->text_number = ++serial;
    return s;
}

// Takes the text out of the output and releases the buffer. The length is used rather than a
// terminator, and null data gives an empty string. The output is reset afterwards so that it holds
// no pointer to freed memory.
std::string take(FigureOutput* out)
{
    std::string text(out->data ? out->data : "", static_cast<size_t>(out->length));
    mem_free(out->data);
    *out = FigureOutput{};
    return text;
}

// Long names are written with a line break after each command, short codes all on one line. The
// selection is included in both, so a selected object appears in the text.
std::string write_view(Figure* fig, int short_codes, int settings)
{
    FigureOutput out = {};
    out.line_breaks = short_codes ? 0 : 1;
    FigureWriteOptions options = {};
    options.short_codes = short_codes;
    options.write_selection = 1;
    options.write_settings = settings;
    EXPECT_EQ(io_write_view(&out, fig, &options, nullptr), 1);
    return take(&out);
}

// The source points into the given string without copying it, so the string must live until the
// read is done. The last field decides whether a masked-layer command leaves its mark on the
// object.
int read_view(Figure* fig, const std::string& text, uint8_t keep_layer_mark = 0)
{
    CharSource source = {0, static_cast<int32_t>(text.size()), text.data(), 0, keep_layer_mark};
    return io_read_view(fig, &source, nullptr);
}

// The modes that are written as 0 or 1, as pointers to members so that one loop can set them all.
// The interior picking mode is missing because it has three values and is set on its own.
int32_t Figure::*const kModeFields[] = {
    &Figure::animation_mode,     &Figure::timer_mode,          &Figure::pick_hollow_mode,
    &Figure::free_rotation_mode, &Figure::block_magnetization_mode, &Figure::tooltip_mode,
    &Figure::selection_rect_mode, &Figure::drag_figure_mode,  &Figure::edit_text_one_click,
    &Figure::uncheck_mcq_button_mode, &Figure::movelock_mode, &Figure::editlock_mode,
    &Figure::calculator_mode,    &Figure::calculator_settable_mode,
};

// Writes the fields directly instead of going through the setters, which brings all of them to one
// known value.
void set_modes(Figure* fig, int32_t value)
{
    for (int32_t Figure::*field : kModeFields)
        fig->*field = value;
}

class ViewTextTest : public ::testing::Test {
protected:
    // The scene is rebuilt for every test, so serial numbers and states start alike each time.
    void SetUp() override
    {
        fig = fig_new();
        ASSERT_NE(fig, nullptr);
        s = build_scene(fig);
        ASSERT_NE(s.timer, nullptr);
    }
    void TearDown() override { fig_free(&fig); }

    // Runs one command on the figure's own list, which is what the null first argument stands for.
    // The reading state is shared by all calls within a test, as it would be along one text.
    int run(const char* command, uint8_t hide = 0, uint8_t keep = 0)
    {
        return io_run_view_command(nullptr, command, fig, &state, hide, keep);
    }

    Figure* fig = nullptr;
    Scene s = {};
    // Remembers the object found last, from one command to the next; it starts empty in each test.
    ViewReadState state = {};
};

TEST_F(ViewTextTest, EachNameSetsItsStateOnTheNamedObject)
{
    struct Case {
        const char* command;
        uint32_t bit;
    };
    // Every state is tried under its long name, its short code and, where there is one, a second
    // name. All of them must set the same bit.
    const Case cases[] = {
        {"lock(3);", STATE_MOVE_LOCK},      {"movelock(3);", STATE_MOVE_LOCK}, {"s04a(3);", STATE_MOVE_LOCK},
        {"editlock(3);", STATE_EDIT_LOCK},  {"s04b(3);", STATE_EDIT_LOCK},     {"select(3);", STATE_SELECTED},
        {"s00(3);", STATE_SELECTED},        {"mask(3);", STATE_MASKED},        {"s01(3);", STATE_MASKED},
        {"ghost(3);", STATE_GHOST},         {"s02(3);", STATE_GHOST},          {"template(3);", STATE_TEMPLATE},
        {"s06(3);", STATE_TEMPLATE},        {"tangram(3);", STATE_TANGRAM},    {"s07(3);", STATE_TANGRAM},
        {"blockpattern(3);", STATE_BLOCK_PATTERN}, {"s08(3);", STATE_BLOCK_PATTERN},
        {"uniform(3);", STATE_UNIFORM},     {"shrink(3);", STATE_UNIFORM},     {"s05(3);", STATE_UNIFORM},
        {"score(3);", STATE_SCORE},         {"s12(3);", STATE_SCORE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Clears the low twenty bits, so that a bit left by the row before cannot make this one
        // pass.
        fig_set_object_flags(fig, s.c, 0, 0xFFFFFu);
        EXPECT_EQ(run(c.command), 1);
        EXPECT_EQ(s.c->state & c.bit, c.bit);
        // The neighbours b and d in the list must stay untouched.
        EXPECT_EQ(s.b->state & c.bit, 0u);
        EXPECT_EQ(s.d->state & c.bit, 0u);
    }
    // Only a timer number can be frozen.
    EXPECT_EQ(run("freeze_timer(3);"), 0);
    EXPECT_EQ(s.c->state & STATE_FREEZE_TIMER, 0u);
    EXPECT_EQ(run("s09(9);"), 1);
    EXPECT_EQ(s.timer->state & STATE_FREEZE_TIMER, uint32_t(STATE_FREEZE_TIMER));
}

TEST_F(ViewTextTest, UnmaskAndUnlockClearWhatTheOwnerPassedOn)
{
    // Each pair holds an unmask and an unlock command, split at the bar. The three pairs cover the
    // long names, the short codes and the plain "unlock".
    for (const char* pair : {"unmask(7);|moveunlock(7);", "s10(7);|s11(7);", "unmask(7);|unlock(7);"}) {
        SCOPED_TRACE(pair);
        std::string text(pair);
        std::string unmask = text.substr(0, text.find('|'));
        std::string unlock = text.substr(text.find('|') + 1);
        // Masking and locking the net reaches both facets. The commands that follow name only
        // facet 7, so facet 8 must keep both states.
        EXPECT_EQ(run("mask(6);"), 1);
        EXPECT_EQ(run("movelock(6);"), 1);
        ASSERT_EQ(s.face1->state & (STATE_MASKED | STATE_MOVE_LOCK), STATE_MASKED | STATE_MOVE_LOCK);
        EXPECT_EQ(run(unmask.c_str()), 1);
        EXPECT_EQ(run(unlock.c_str()), 1);
        EXPECT_EQ(s.face1->state & (STATE_MASKED | STATE_MOVE_LOCK), 0u);
        EXPECT_EQ(s.face2->state & (STATE_MASKED | STATE_MOVE_LOCK), STATE_MASKED | STATE_MOVE_LOCK);
        // Clears the net again so that the next pair starts from the same state.
        fig_set_object_flags(fig, s.net, 0, STATE_MASKED | STATE_MOVE_LOCK);
    }
}

TEST_F(ViewTextTest, MaskedLayerFollowsTheSourceBytes)
{
    struct Case {
        uint8_t hide, keep;
        uint32_t expect;
    };
    // The two bytes act independently: hide masks the object, keep stores the layer mark. With
    // neither, the command still succeeds and changes nothing.
    const Case cases[] = {
        {0, 0, 0},
        {1, 0, STATE_MASKED},
        {0, 1, STATE_MASKED_LAYER},
        {1, 1, STATE_MASKED | STATE_MASKED_LAYER},
    };
    for (const Case& c : cases) {
        // Gives each combination its own number: 1 for keep alone, 2 for hide alone, 3 for both.
        SCOPED_TRACE(c.hide * 2 + c.keep);
        fig_set_object_flags(fig, s.c, 0, STATE_MASKED | STATE_MASKED_LAYER);
        EXPECT_EQ(run("s01b(3);", c.hide, c.keep), 1);
        EXPECT_EQ(s.c->state & (STATE_MASKED | STATE_MASKED_LAYER), c.expect);
    }
}

TEST_F(ViewTextTest, AnimateStoresTheRecordAndTheFlag)
{
    struct Case {
        const char* command;
        int result;
        double speed;
        int32_t unit, setting;
        bool animated;
    };
    // Only the word rpm gives unit 1; cms and the unknown rpms both give 0. The last part switches
    // the animation on when it is missing, unreadable or 1, and off when it is 0 or 2.
    const Case cases[] = {
        {"animate(3,2.5,rpm,0);", 1, 2.5, 1, 0, true},
        {"animate(3,2.5,rpm,0,0);", 1, 2.5, 1, 0, false},
        {"s03(3,-1.25,cms,7,1);", 1, -1.25, 0, 7, true},
        {"animate(3,4,rpms,2,1);", 1, 4, 0, 2, true},
        {"animate(3,4,rpm,2,x);", 1, 4, 1, 2, true},
        {"animate(3,4,rpm,2,2);", 1, 4, 1, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Switched off before each row, so that a true result can only come from the command.
        fig_set_object_animated(fig, s.c, 0);
        EXPECT_EQ(run(c.command), c.result);
        AnimationRecord record;
        ASSERT_EQ(fig_get_object_animation(&record, s.c, fig), 1);
        EXPECT_EQ(record.value_a, c.speed);
        EXPECT_EQ(record.word_a, c.unit);
        EXPECT_EQ(record.word_b, c.setting);
        // The fields the command has no part for come out as zero.
        EXPECT_EQ(record.value_b, 0.0);
        EXPECT_EQ(record.word_c, 0);
        EXPECT_EQ(obj_is_animated(fig, s.c) != 0, c.animated);
    }
    // A part missing before the setting drops the whole command.
    for (const char* broken : {"animate(4,2.5,rpm);", "animate(4,x,rpm,1);", "animate(4);", "animate(4,2.5);"}) {
        SCOPED_TRACE(broken);
        EXPECT_EQ(run(broken), 0);
        // Object 4 was not used by the rows above, so a null view state shows that a refused
        // command does not even create a record.
        EXPECT_EQ(s.d->details->view_state, nullptr);
        EXPECT_EQ(obj_is_animated(fig, s.d), 0u);
    }
}

TEST_F(ViewTextTest, AddLayerTakesItsWordsAndTheActiveLayer)
{
    // The layers stay in the order in which they were added, not in the order of their ids: layer
    // 2 is at index 0.
    EXPECT_EQ(run("add_layer(2,none);"), 1);
    EXPECT_EQ(run("add_layer(1,active|pickable|drawable);"), 1);
    ASSERT_EQ(fig->layer_count, 2);
    EXPECT_EQ(fig->layers[0].id, 2);
    EXPECT_EQ(fig->layers[0].flags, 0u);
    EXPECT_EQ(fig->layers[1].id, 1);
    EXPECT_EQ(fig->layers[1].flags, uint32_t(LAYER_ACTIVE | LAYER_PICKABLE | LAYER_DRAWABLE));
    // A later layer made active takes the mark; a known id is updated.
    EXPECT_EQ(run("add_layer(2,screen|locked|active);"), 1);
    ASSERT_EQ(fig->layer_count, 2);
    // The words replace the flags of layer 2, and since only one layer can be active, layer 1
    // loses that flag and keeps its others.
    EXPECT_EQ(fig->layers[0].flags, uint32_t(LAYER_ACTIVE | LAYER_LOCKED | LAYER_SCREEN));
    EXPECT_EQ(fig->layers[1].flags, uint32_t(LAYER_PICKABLE | LAYER_DRAWABLE));
    // An id that is not a number is refused and adds no layer.
    EXPECT_EQ(run("add_layer(x,none);"), 0);
    EXPECT_EQ(fig->layer_count, 2);
}

TEST_F(ViewTextTest, SettingsCommandsReadTheirValues)
{
    // A scale of 0 is raised to the smallest one, 0.001.
    EXPECT_EQ(run("set_scale(0);"), 1);
    EXPECT_EQ(fig->zoom, 0.001);
    EXPECT_EQ(run("set_scale(2.5);"), 1);
    EXPECT_EQ(fig->zoom, 2.5);
    EXPECT_EQ(run("set_origin(12,-7);"), 1);
    EXPECT_EQ(fig->screen_origin_x, 12);
    EXPECT_EQ(fig->screen_origin_y, -7);
    // A command with a missing part is refused as a whole: the origin keeps 12 rather than taking
    // the 3.
    EXPECT_EQ(run("set_origin(3);"), 0);
    EXPECT_EQ(fig->screen_origin_x, 12);
    EXPECT_EQ(run("set_size(640,480);"), 1);
    EXPECT_EQ(fig->view_width, 640);
    EXPECT_EQ(fig->view_height, 480);
    // The opacity of 7 is limited to 1.
    EXPECT_EQ(run("set_backcolor(0.25,0.5,1,7);"), 1);
    EXPECT_EQ(fig->back_color[0], 0.25);
    EXPECT_EQ(fig->back_color[2], 1.0);
    EXPECT_EQ(fig->back_color[3], 1.0);
    // Three parts are too few, and the first of them must not have been stored already.
    EXPECT_EQ(run("set_backcolor(0.1,0.2,0.3);"), 0);
    EXPECT_EQ(fig->back_color[0], 0.25);

    struct Case {
        const char* command;
        const int32_t* field;
        int32_t expect;
    };
    // Several names are accepted with or without the underscore before "mode". Numbers follow the
    // C prefixes, so 0x10 is 16 and 010 is 8. The last row for a field leaves the value the next
    // checks see.
    const Case cases[] = {
        {"set_pickinterior_mode(top);", &fig->pick_interior_mode, 2},
        {"set_pickinteriormode(all);", &fig->pick_interior_mode, 1},
        {"set_pickinterior_mode(none);", &fig->pick_interior_mode, 0},
        {"set_pickinterior_mode(1);", &fig->pick_interior_mode, 1},
        {"set_animationmode(1);", &fig->animation_mode, 1},
        {"set_timer_mode(1);", &fig->timer_mode, 1},
        {"set_pickhollowmode(1);", &fig->pick_hollow_mode, 1},
        {"set_displaytooltip_mode(1);", &fig->tooltip_mode, 1},
        {"set_edit_lock_active_mode(1);", &fig->editlock_mode, 1},
        {"set_calc_exp_togglebtn_mode(1);", &fig->calculator_settable_mode, 1},
        {"set_calc_exp_dpyvalues_mode(1);", &fig->calculator_mode, 1},
        {"set_calc_precision(0x10);", &fig->calculator_precision, 16},
        {"set_calc_precision(010);", &fig->calculator_precision, 8},
        {"set_calc_precision(6);", &fig->calculator_precision, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(run(c.command), 1);
        EXPECT_EQ(*c.field, c.expect);
    }
    // One calculator setting changes alone.
    EXPECT_EQ(fig->calculator_mode, 1);
    EXPECT_EQ(fig->calculator_settable_mode, 1);
}

TEST_F(ViewTextTest, IgnoredAndUnknownCommandsChangeNothing)
{
    // The full text with settings serves as a snapshot; comparing it at the end finds a change in
    // any state or setting that is written.
    std::string before = write_view(fig, 0, 1);
    // This name is known, so it answers 1, but it has no effect. The commands below are refused
    // with 0.
    EXPECT_EQ(run("set_trackingmode(1);"), 1);
    // In order: an unknown name, a serial nobody has, an unreadable serial, missing brackets, a
    // missing semicolon, wrong case, a space before the bracket and an unreadable value.
    for (const char* dropped : {"frobnicate(3);", "mask(99);", "mask(x);", "mask 3;", "mask(3)", "MASK(3);",
                                "s01 (3);", "set_scale(big);"}) {
        SCOPED_TRACE(dropped);
        EXPECT_EQ(run(dropped), 0);
    }
    EXPECT_EQ(write_view(fig, 0, 1), before);
    // Inside an element they are dropped and the element still reads.
    EXPECT_EQ(read_view(fig, "<tz_view version=\"1.0.1\" format=\"1.0\">frobnicate(3);mask(2);</tz_view>"), 1);
    EXPECT_TRUE(obj_is_masked(fig, s.b));
}

TEST_F(ViewTextTest, SerialMapSkipsTheObjectsItHolds)
{
    // The map names object 2. While its mode is 1, commands for that object answer 1 as if they
    // had run but leave it alone; object 3 is not in the map and is masked as usual.
    SerialMapEntry entry = {2, s.b};
    fig->serial_map = static_cast<SerialMapEntry*>(mem_dup(&entry, sizeof entry));
    fig->serial_map_count = 1;
    fig->serial_map_mode = 1;
    EXPECT_EQ(run("mask(2);"), 1);
    EXPECT_EQ(run("animate(2,1,rpm,0);"), 1);
    EXPECT_EQ(run("mask(3);"), 1);
    EXPECT_FALSE(obj_is_masked(fig, s.b));
    // The animate command was skipped too, so no record was created.
    EXPECT_EQ(s.b->details->view_state, nullptr);
    EXPECT_TRUE(obj_is_masked(fig, s.c));
    // The entry is still in the map, but with the mode off it no longer holds commands back.
    fig->serial_map_mode = 0;
    EXPECT_EQ(run("mask(2);"), 1);
    EXPECT_TRUE(obj_is_masked(fig, s.b));
}

TEST_F(ViewTextTest, AnotherListIsMarkedAndSearchedFromItsStart)
{
    ObjectList* other = obj_list_new();
    ASSERT_NE(other, nullptr);
    FigObject* p = obj_create_freepoint(other, 0, 0);
    FigObject* q = obj_create_freepoint(other, 0, 0);
    // The same serials as in the figure's own list, so only the list passed in can tell q from b.
    p->details->text_number = 1;
    q->details->text_number = 2;
    // The last object found belongs to the figure's list. Serial 2 is found there, and serial 1,
    // which lies before it, is found as well, so the search does not only run forward.
    state.last_found = s.b;
    EXPECT_EQ(io_view_find_object(2, fig->objects, &state), s.b);
    EXPECT_EQ(io_view_find_object(1, fig->objects, &state), s.a);
    // The remembered b is in the wrong list now. The search has to start again at the head of the
    // other list, lock q and remember it.
    EXPECT_EQ(io_run_view_command(other, "movelock(2);", fig, &state, 1, 0), 1);
    EXPECT_TRUE(obj_is_movelocked(fig, q));
    EXPECT_FALSE(obj_is_movelocked(fig, s.b));
    EXPECT_EQ(state.last_found, q);
    // maskedlayer hides only objects of the figure's own list.
    EXPECT_EQ(io_run_view_command(other, "maskedlayer(1);", fig, &state, 1, 0), 1);
    EXPECT_FALSE(obj_is_masked(fig, p));
    // The mark set for the length of such a command must be gone when it returns.
    EXPECT_EQ(fig->reading_other_list, 0);
    // The figure must drop what it keeps about q while q still exists, so this comes before the
    // list is freed.
    fig_forget_object_flags(fig, q);
    obj_list_free(&other);
}

TEST_F(ViewTextTest, ElementScanAnswersAsDamaged)
{
    const std::string open = "<tz_view version=\"1.0.1\" format=\"1.0\">";
    // Pads the opening tag to 1037 bytes. The tag is well formed but too long, and the element
    // fails.
    std::string long_tag = "<tz_view version=\"1.0.1\"" + std::string(1000, ' ') + "format=\"1.0\">";
    struct Case {
        std::string text;
        int result;
    };
    // Text without any tag counts as success, and so does a view element after another tag; a
    // closing tag with a backslash is accepted. Once a "<" has been seen, a tag that is cut short,
    // never closed or closed by another name fails, as does a stray bracket after a command.
    const Case cases[] = {
        {"", 1},
        {"\r\n  no element here ", 1},
        {open + "mask(2);</tz_view>", 1},
        {"\r\n" + open + "\r\nmask(2);\r\n</tz_view>\r\n", 1},
        {"<other a=\"1\">" + open + "mask(2);</tz_view>", 1},
        {"<b>" + open + "mask(2);<\\tz_view>", 1},
        {open + "mask(2);", 0},
        {open + "mask(2);</tz_figure>", 0},
        {open + "mask(2);</tz_view", 0},
        {open + "mask(2));</tz_view>", 0},
        {"<", 0},
        {"<tz_vi", 0},
        {"<other>", 0},
        {long_tag + "</tz_view>", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_view(fig, c.text), c.result);
    }
}

TEST_F(ViewTextTest, CommandOf1024BytesFailsTheElement)
{
    const std::string open = "<tz_view version=\"1.0.1\" format=\"1.0\">";
    for (size_t length : {size_t(1023), size_t(1024)}) {
        SCOPED_TRACE(length);
        fig_set_object_flags(fig, s.b, 0, STATE_MASKED);
        // Eight characters surround the spaces, "mask(" and "2);", so the command has exactly the
        // wanted length. The longest one that still reads has 1023 bytes.
        std::string command = "mask(" + std::string(length - 8, ' ') + "2);";
        ASSERT_EQ(command.size(), length);
        EXPECT_EQ(read_view(fig, open + command + "</tz_view>"), length == 1023 ? 1 : 0);
        // At 1024 bytes the command must not have run either.
        EXPECT_EQ(obj_is_masked(fig, s.b) != 0, length == 1023);
    }
}

TEST_F(ViewTextTest, WritesTheElementInTableOrder)
{
    // The flags are named in another order than the one expected below: the writer goes object by
    // object in list order, and within each object by its own table.
    fig_set_object_flags(fig, s.c, 1, STATE_MOVE_LOCK | STATE_SCORE | STATE_GHOST);
    fig_select_object(fig, s.a, 1);
    // 2.5 is the speed, 1 the unit rpm and 3 the setting. The final 1 in the written command comes
    // from the animated flag set on the next line, not from the record.
    AnimationRecord record = {2.5, 1, 0, 3, 0};
    fig_set_object_animation(fig, &record, s.d);
    fig_set_object_animated(fig, s.d, 1);
    // b is masked before its label is shown again. The label then differs from its owner, which is
    // written as "unmask(5)".
    fig_set_object_masked(fig, s.b, 1);
    fig_set_object_masked(fig, s.label, 0);
    EXPECT_EQ(write_view(fig, 0, 0),
              "<tz_view version=\"1.0.1\" format=\"1.0\">\r\n"
              "select(1);\r\n"
              "mask(2);\r\n"
              "ghost(3);\r\nmovelock(3);\r\nscore(3);\r\n"
              "animate(4,2.5,rpm,3,1);\r\n"
              "unmask(5);\r\n"
              "</tz_view>\r\n");
    EXPECT_EQ(write_view(fig, 1, 0),
              "<tz_view version=\"1.0.1\" format=\"1.0\">s00(1);s01(2);s02(3);s04a(3);s12(3);s03(4,2.5,rpm,3,1);"
              "s10(5);</tz_view>");

    FigLayer layers[] = {{1, LAYER_ACTIVE | LAYER_PICKABLE | LAYER_DRAWABLE}, {4, 0}};
    fig->layers = static_cast<FigLayer*>(mem_dup(layers, sizeof layers));
    fig->layer_count = 2;
    set_modes(fig, 0);
    // The scale is written with enough digits to read back as the same double, hence
    // 1.1000000000000001. The colour parts are shortened, so 0.1234567 becomes 0.123457.
    fig_set_scale(fig, 1.1);
    fig_set_origin(fig, 10, -20);
    fig->view_width = 800;
    fig->view_height = 600;
    fig_set_back_color(1, 0.5, 0.1234567, 1, fig);
    fig->pick_interior_mode = 2;
    // A mode other than zero is written as 1.
    fig->animation_mode = 2;
    fig->calculator_precision = 12;
    fig->calculator_settable_mode = 1;  // the mode button shown, values not
    std::string text = write_view(fig, 1, 1);
    // Cuts off the object states, which were compared above, and leaves only the settings.
    std::string settings = text.substr(text.find("add_layer"));
    EXPECT_EQ(settings,
              "add_layer(1,active|pickable|drawable);add_layer(4,none);set_scale(1.1000000000000001);"
              "set_origin(10,-20);set_size(800,600);set_backcolor(1,0.5,0.123457,1);set_animation_mode(1);"
              "set_timer_mode(0);set_pickinterior_mode(top);set_pickhollow_mode(0);set_freerotation_mode(0);"
              "set_blockmagnetization_mode(0);set_displaytooltip_mode(0);set_selectionrect_mode(0);"
              "set_dragfigure_mode(0);set_calc_exp_togglebtn_mode(1);set_calc_exp_dpyvalues_mode(0);"
              "set_calc_precision(12);set_edittext_oneclick_mode(0);set_uncheck_qcmbutton_onclick_mode(0);"
              "set_move_lock_active_mode(0);set_edit_lock_active_mode(0);</tz_view>");
}

TEST_F(ViewTextTest, OffLayerObjectsAreMarkedWhenAsked)
{
    // Layer 1 can be drawn and layer 2 cannot. So a counts as visible, b lies on a hidden layer, c
    // carries the mark itself and d is on no layer.
    fig_set_layer_flags(1, fig, LAYER_DRAWABLE);
    fig_set_layer_flags(2, fig, LAYER_PICKABLE);
    obj_add_layer(s.a, 1);
    obj_add_layer(s.b, 2);
    fig_set_object_flags(fig, s.c, 1, STATE_MASKED_LAYER);
    // The request can come from the output or from the options; either one alone must be enough.
    for (int from_options : {0, 1}) {
        SCOPED_TRACE(from_options);
        FigureOutput out = {};
        out.mask_off_layer = from_options ? 0 : 1;
        FigureWriteOptions options = {};
        options.short_codes = 1;
        options.mask_off_layer = from_options ? 1 : 0;
        ASSERT_EQ(io_write_view(&out, fig, &options, nullptr), 1);
        std::string text = take(&out);
        EXPECT_EQ(text.find("s01b(1);"), std::string::npos);
        EXPECT_NE(text.find("s01b(2);s01b(3);s01b(4);"), std::string::npos) << text;
    }
    // Without the request only the mark stored on c is written, and b and d are left out.
    FigureOutput out = {};
    FigureWriteOptions options = {};
    ASSERT_EQ(io_write_view(&out, fig, &options, nullptr), 1);
    EXPECT_EQ(take(&out), "<tz_view version=\"1.0.1\" format=\"1.0\">maskedlayer(3);</tz_view>");
}

TEST_F(ViewTextTest, FacetExceptionsFollowTheirNet)
{
    // The net is set first because its states pass on to the facets; the exceptions are then taken
    // away from each facet.
    fig_set_object_flags(fig, s.net, 1, STATE_MASKED | STATE_MOVE_LOCK);
    fig_set_object_flags(fig, s.face1, 0, STATE_MASKED | STATE_MOVE_LOCK);
    fig_set_object_flags(fig, s.face2, 0, STATE_MOVE_LOCK);
    std::string text = write_view(fig, 1, 0);
    // Facet 7 differs in both states and gets s10 and s11. Facet 8 lost only its lock, so its mask
    // is written beside the s11. The "<" at the end shows that nothing follows for the timer.
    EXPECT_NE(text.find("s01(6);s04a(6);s10(7);s11(7);s01(8);s11(8);<"), std::string::npos) << text;
}

// Writes the scene's states and settings, reads them into a figure with
// the same objects and writes that one: the two texts are the same.
TEST_F(ViewTextTest, WrittenStatesAndSettingsReadBackTheSame)
{
    fig_select_object(fig, s.a, 1);
    fig_set_object_flags(fig, s.a, 1, STATE_TEMPLATE | STATE_EDIT_LOCK | STATE_SCORE);
    fig_set_object_masked(fig, s.b, 1);
    fig_set_object_masked(fig, s.label, 0);
    fig_set_object_flags(fig, s.c, 1, STATE_GHOST | STATE_MOVE_LOCK | STATE_TANGRAM | STATE_MASKED_LAYER);
    AnimationRecord record = {-0.75, 0, 0, 9, 0};
    fig_set_object_animation(fig, &record, s.d);
    fig_set_object_animated(fig, s.d, 1);
    // A record without the animated flag: it has to survive as a record and must not start the
    // animation when read.
    AnimationRecord still = {3, 1, 0, 0, 0};
    fig_set_object_animation(fig, &still, s.a);
    fig_set_object_flags(fig, s.net, 1, STATE_MASKED | STATE_MOVE_LOCK | STATE_BLOCK_PATTERN);
    // Each facet gets a different exception, so that a mixed pair of inherited and cleared states
    // goes through the text.
    fig_set_object_flags(fig, s.face1, 0, STATE_MASKED);
    fig_set_object_flags(fig, s.face2, 0, STATE_MOVE_LOCK);
    fig_set_object_freeze_timer(fig, s.timer, 1);
    // Added in the order 3, 1, 2, so that a reader sorting the layers by id would change the
    // second text.
    fig_set_layer_flags(3, fig, LAYER_LOCKED | LAYER_SCREEN);
    fig_set_layer_flags(1, fig, LAYER_ACTIVE | LAYER_DRAWABLE);
    fig_set_layer_flags(2, fig, 0);
    fig_set_scale(fig, 0.37);
    fig_set_origin(fig, -5, 321);
    fig->view_width = 1024;
    fig->view_height = 768;
    fig_set_back_color(0.9, 0.8, 0.7, 0.5, fig);
    fig_set_pick_interior_mode(fig, 2);
    set_modes(fig, 1);
    fig->calculator_precision = 3;

    for (int short_codes : {0, 1}) {
        SCOPED_TRACE(short_codes);
        std::string text = write_view(fig, short_codes, 1);
        Figure* copy = fig_new();
        ASSERT_NE(copy, nullptr);
        // The view text holds only serial numbers, so the copy needs the same objects in the same
        // order before it can be read.
        Scene t = build_scene(copy);
        // Read with the layer mark kept. Otherwise the masked-layer command for c would leave
        // nothing and the second text would lack it.
        EXPECT_EQ(read_view(copy, text, 1), 1);
        EXPECT_EQ(write_view(copy, short_codes, 1), text);
        // Walks both lists in step and compares the whole state words, which also finds a bit that
        // the text does not show.
        for (FigObject *o = fig->objects->first, *p = copy->objects->first; o && p; o = o->next, p = p->next)
            EXPECT_EQ(o->state, p->state) << "serial " << o->details->text_number;
        // The animation record is not part of the state word, so it is compared separately.
        AnimationRecord read;
        fig_get_object_animation(&read, t.d, copy);
        EXPECT_EQ(read.value_a, -0.75);
        EXPECT_EQ(read.word_b, 9);
        fig_free(&copy);
    }
}

}  // namespace
