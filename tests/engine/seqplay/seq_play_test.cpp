// Sequence playback: a recorded sequence replayed through the C interface
// with a fixed clock and a tick every 16 ms, its timing, its requests, and
// sequences that cannot be played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/app_context.h"
#include "document/button_press.h"
#include "document/clipboard.h"
#include "document/doc_lifecycle.h"
#include "document/doc_codes.h"
#include "document/doc_modify.h"
#include "document/doc_pointer.h"
#include "document/doc_properties.h"
#include "document/doc_record.h"
#include "document/doc_tick.h"
#include "document/doc_tools.h"
#include "document/doc_view.h"
#include "document/kmt_area.h"
#include "document/seq_bind.h"
#include "document/seq_play.h"
#include "document/seq_record.h"
#include "document/seq_replay.h"
#include "document/seq_shape_inputs.h"
#include "formats/seq_xml.h"
#include "kernel/accessors.h"
#include "kernel/clock.h"
#include "kernel/constructors.h"
#include "kernel/number_constructors.h"
#include "kernel/kinds/fraction.h"
#include "objects/calculator_kind.h"
#include "objects/fraction_build.h"
#include "objects/rich_text.h"
#include "objects/text_kind.h"
#include "objects/text_services.h"
#include "kernel/graph.h"
#include "kernel/setters.h"
#include "objects/mcq_kind.h"
#include "kernel/delete_selection.h"
#include "kernel/figure_state.h"
#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/prism.h"
#include "kernel/figure_context.h"
#include "kernel/number_value.h"
#include "kernel/kinds/line.h"
#include "kernel/frame_constructors.h"
#include "kernel/polygon_constructors.h"
#include "kernel/coordsys_access.h"
#include "kernel/kinds/sequence.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/tool_commands.h"
#include "kernel/util.h"
#include "objects/button_kind.h"
#include "support/figure_text.h"
#include "support/sample_figure.h"
#include "support/sequence_document.h"
#include "tools/seq_capture.h"

namespace {

// Plays sequences in a document whose clock moves only when a test moves it, and checks the play
// state, the phase of the input, the figure and the message flag. Most tests record or build a
// sequence with its button, press the button, tick once to reach the paused state, ask for play
// and tick until playing ends. Stopping must then give back the figure text taken just before
// loading. The player's progress lives in d->figure->sequence, which is null again after a stop.
// Tests that call a replay service directly create that state or set its stage by hand first.
constexpr double kTick = 16.0;

// Fixture for the playback tests. d, list and now are inherited, and one test points d and list at
// a second document halfway through, so the helpers read them afresh on each call and keep no
// copies of their own.
struct Player : SequenceDocument {
    // Null whenever no sequence is loaded, and null again after a stop. A pointer taken from here
    // must not be used past the call that stops playback.
    SequenceState* state() { return d->figure->sequence; }
    // The figure text of every object, each numbered: a stage text.
    std::string stage_text()
    {
        // A stage text needs a numbering state of its own, so the one in place is set aside and
        // put back afterwards. The field is cleared first because seq_free_state is given only the
        // figure: the state to keep must be out of the field by the time the temporary one is
        // freed. Writing the text also leaves each object's number in details->text_number, which
        // several tests read next.
        SequenceState* saved = d->figure->sequence;
        d->figure->sequence = nullptr;
        EXPECT_EQ(seq_init_state(d->figure), 1);
        char* text = seq_write_area_text(d->figure);
        seq_free_state(d->figure);
        d->figure->sequence = saved;
        // The text is copied before its buffer is freed, and a null result becomes an empty
        // string, which later comparisons can take without a crash.
        std::string out = text ? text : "";
        mem_free(text);
        return out;
    }
    // A sequence object with its button over the area (-7, -5)..(7, 5).
    FigObject* make_sequence(const RecordedSequence& stages, int32_t number = 1)
    {
        // The stage list becomes XML, and that XML is escaped once more before the sequence object
        // gets it. The corners run from (-7, 5) to (7, -5), so the area's centre is (0, 0), the
        // place from which the click timing test expects the pointer to start.
        const std::string xml = seq_write_xml(&stages);
        char* escaped = str_xml_escape(xml.c_str());
        FigObject* sequence = obj_create_sequence(list, number, escaped, -7, 5, 7, -5);
        mem_free(escaped);
        EXPECT_NE(sequence, nullptr);
        // The button has to exist before load, which starts playback by pressing what button_of
        // finds for the sequence.
        EXPECT_NE(obj_create_button_of_sequence(list, sequence), nullptr);
        obj_list_recompute_all(list, nullptr);
        return sequence;
    }
    void tick(int n = 1)
    {
        // The clock is advanced before the document sees it, so the first tick after an event
        // already lies 16 ms later. Elapsed time is exactly the number of ticks: tick(30) is 480
        // ms, tick(100) is 1600 ms, whatever the speed of the machine.
        for (int i = 0; i < n; ++i) {
            now += kTick;
            doc_tick(d, now, nullptr);
        }
    }
    // Presses the button and ticks to the paused state.
    void load(FigObject* sequence)
    {
        // The press alone only makes the sequence ready; the tick after it brings the paused
        // state, from which play can be asked for. A failed ASSERT in this helper returns from the
        // helper and not from the test.
        ASSERT_EQ(fig_press_sequence_button(d->figure, button_of(sequence)), 1);
        EXPECT_EQ(d->play_state, SEQ_PLAY_READY);
        tick();
        EXPECT_EQ(d->play_state, SEQ_PLAY_PAUSED);
    }
    void play(FigObject* sequence)
    {
        // The request names the sequence by its own number, so sequences made with other numbers
        // work as well. The same call starts from the paused state, resumes after a pause and
        // starts again from the finished state.
        ASSERT_EQ(seq_control(d->figure, SEQ_REQUEST_PLAY, obj_sequence_data(sequence)->number), 1);
        EXPECT_EQ(d->play_state, SEQ_PLAY_PLAYING);
    }
    // Ticks until the play state leaves 2; false after the limit.
    bool run_to_end(int limit = 2000)
    {
        // The default limit is 2000 ticks, or 32 seconds of the test's clock. A true result only
        // says that playback is no longer in the playing state: finished, stopped and paused all
        // count, so callers check the exact state themselves.
        for (int i = 0; i < limit && d->play_state == SEQ_PLAY_PLAYING; ++i)
            tick();
        return d->play_state != SEQ_PLAY_PLAYING;
    }
    void clear_message()
    {
        // Pointer, length and capacity are cleared together, so that nothing written later can
        // take the freed buffer for usable room.
        mem_free(d->message.data);
        d->message.data = nullptr;
        d->message.length = d->message.capacity = 0;
    }
    static SequenceStep input(int32_t type, int32_t id)
    {
        // seq_step_init comes first, so each field that a test does not set holds its initial
        // value. The id is an object's number in the stage text, counted from 1; 0 stands for
        // empty space.
        SequenceStep s;
        seq_step_init(&s);
        s.type = type;
        s.id = id;
        return s;
    }
    // Two stages over the figure as it stands: the first without inputs,
    // the second with the given inputs.
    RecordedSequence two_stages(const std::vector<SequenceStep>& inputs)
    {
        // Both stages carry the same text, even when the inputs will move or resize something; the
        // tests that do so still expect a finish without error. Call this before make_sequence,
        // since the text shows the objects present at that moment and the sequence should not be
        // among them.
        RecordedSequence stages(2);
        stages[0].figure = stage_text();
        stages[1].figure = stages[0].figure;
        stages[1].inputs = inputs;
        return stages;
    }
};

// ---- Record, then replay ---------------------------------------------------------------------

TEST_F(Player, RecordedDragReplaysAndStopRestores)
{
    FigObject* p = point(0, 0);
    begin_recording();
    drag(0, 0, 2, 1);
    FigObject* sequence = end_recording();
    ASSERT_NE(sequence, nullptr);
    const std::string before = figure_text(d);

    load(sequence);
    EXPECT_EQ(d->figure->active_sequence, sequence);
    play(sequence);
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(d->play_state, SEQ_PLAY_FINISHED);
    // The finished state is not enough to prove success, because a playback that breaks off with
    // an error ends in it too. Only the message flag tells the two apart, and stage_index equal to
    // stage_count adds that the last stage was passed as well.
    EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u) << "no sequence_play_error";
    ASSERT_NE(state(), nullptr);
    EXPECT_EQ(state()->stage_index, state()->stage_count) << "every stage matched and passed";
    const Vec2 at = *obj_point_coords(p);
    EXPECT_NEAR(at.x, 2.0, 0.05);
    EXPECT_NEAR(at.y, 1.0, 0.05);

    // The button again toggles playback off and puts the figure back.
    ASSERT_EQ(fig_press_sequence_button(d->figure, button_of(sequence)), 1);
    EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED);
    EXPECT_EQ(d->figure->sequence, nullptr);
    EXPECT_EQ(d->figure->active_sequence, nullptr);
    EXPECT_EQ(figure_text(d), before) << "restored byte for byte";
}

// A recorded sequence copied with its area into another document, where
// its point's identifier is taken, plays there: the paste renumbers the
// identifiers its stages name, and the replay moves the pasted point.
TEST_F(Player, ASequencePastedIntoAnotherDocumentPlaysThere)
{
    AppContext* ctx = ctx_create();
    ASSERT_NE(ctx, nullptr);
    // The context is made current before the copy and stays so through the paste into the second
    // document. It is unset before it is destroyed at the end, so no current context is left
    // pointing at freed memory.
    ctx_set(ctx);
    FigObject* p = point(0, 0);
    begin_recording();
    drag(0, 0, 2, 1);
    FigObject* sequence = end_recording();
    ASSERT_NE(sequence, nullptr);
    fig_select_all(d->figure, 0, 0);
    // The point travels with the sequence and its button because the recorded stages refer to it
    // by identifier; without it the pasted stages would have nothing to move.
    for (FigObject* o : {p, sequence, button_of(sequence)})
        fig_select_object(d->figure, o, 1);
    ASSERT_TRUE(doc_copy_selection(d));

    // The other document: same view, a point already holding the identifier.
    DocPtr other{doc_create(DOC_PROFILE_CREATOR)};
    ASSERT_NE(other, nullptr);
    DocRecord* first = d;
    // From here on the fixture's helpers work on the second document. SetUp runs again because its
    // first run prepared only the first one.
    d = other.get();
    list = d->figure->objects;
    SetUp();
    FigObject* taken = point(5, 5);
    // The clash is forced by hand: with this identifier taken, the pasted point must get a new
    // one, and the pasted stages must follow it. Otherwise the replay would move this point at (5,
    // 5) instead.
    taken->id = p->id;
    settle();
    // Remembered before the paste, so the walk from last->next meets only what the paste added and
    // cannot mistake the older point for the pasted one.
    FigObject* last = list->last;
    ASSERT_TRUE(doc_paste(d, 0));
    FigObject* pasted_point = nullptr;
    FigObject* pasted = nullptr;
    for (FigObject* o = last->next; o; o = o->next) {
        if (obj_is_free_point(o))
            pasted_point = o;
        if (obj_is_sequence(o))
            pasted = o;
    }
    ASSERT_NE(pasted_point, nullptr);
    ASSERT_NE(pasted, nullptr);
    EXPECT_NE(pasted_point->id, p->id) << "the identifier was taken";
    fig_select_all(d->figure, 0, 0);
    settle();
    const std::string before = figure_text(d);
    const Vec2 from = *obj_point_coords(pasted_point);

    load(pasted);
    play(pasted);
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(d->play_state, SEQ_PLAY_FINISHED);
    EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u) << "no sequence_play_error";
    ASSERT_NE(state(), nullptr);
    EXPECT_EQ(state()->stage_index, state()->stage_count);
    const Vec2 at = *obj_point_coords(pasted_point);
    // The distance travelled is compared, not the final place, because the paste decides where the
    // point starts. The recorded drag was by (2, 1), so the same difference must appear from any
    // start.
    EXPECT_NEAR(at.x - from.x, 2.0, 0.05);
    EXPECT_NEAR(at.y - from.y, 1.0, 0.05);
    const Vec2 still = *obj_point_coords(taken);
    EXPECT_EQ(still.x, 5.0) << "the point that kept the identifier is not the one played";
    ASSERT_EQ(fig_press_sequence_button(d->figure, button_of(pasted)), 1);
    EXPECT_EQ(figure_text(d), before) << "restored byte for byte";

    // The second document goes first, then d and list return to the first one. Leaving them as
    // they were would hand the rest of the fixture pointers into a destroyed document.
    other.reset();
    d = first;
    list = d->figure->objects;
    ctx_set(nullptr);
    ctx_destroy(ctx);
}

// The compass as the replay reads it: open between the centre and the
// pencil the tool shows, the pencil kept from its first reading in an
// input; a sweep turns from it by the input's dangle.
TEST_F(Player, TheCompassIsReadFromTheToolAndItsPencilKeptForTheInput)
{
    point(0, 0);
    point(4, 0);
    settle();
    // No sequence is played here, so the state in which the replay keeps its compass reading is
    // created by hand and freed at the end of the readings.
    ASSERT_EQ(seq_init_state(d->figure), 1);
    Vec2 centre{};
    double radius = 0.0, angle = 0.0;
    EXPECT_EQ(seq_compass_state(d->figure, &centre, &radius, &angle), 0) << "not the compass tool";
    ASSERT_EQ(doc_select_tool(d, TOOL_CMD_VIRTUAL_COMPASS, -1, nullptr), 1);
    EXPECT_EQ(seq_compass_state(d->figure, &centre, &radius, &angle), 0) << "the compass is not open yet";
    auto click = [&](double fx, double fy) {
        int32_t x = 0, y = 0;
        view_of(fx, fy, &x, &y);
        doc_pointer_move(d, 0, 0, x, y);
        doc_pointer_press(d, 1, 0, x, y);
        doc_pointer_release(d, 1, 0, x, y);
    };
    auto move = [&](double fx, double fy) {
        int32_t x = 0, y = 0;
        view_of(fx, fy, &x, &y);
        doc_pointer_move(d, 0, 0, x, y);
    };
    // The two clicks land on the points (0, 0) and (4, 0), which gives the centre and the radius
    // of 4. The move to (0, 5) afterwards only places the pencil and must not change the radius.
    click(0, 0);
    click(4, 0);
    move(0, 5);
    ASSERT_EQ(seq_compass_state(d->figure, &centre, &radius, &angle), 1);
    EXPECT_NEAR(centre.x, 0.0, 1e-9);
    EXPECT_NEAR(centre.y, 0.0, 1e-9);
    EXPECT_NEAR(radius, 4.0, 1e-6);
    const double first = angle;
    move(5, 0);
    ASSERT_EQ(seq_compass_state(d->figure, &centre, &radius, &angle), 1);
    EXPECT_EQ(angle, first) << "the pencil of the input's first reading";
    // Clearing compass_saved lets the next reading take the pencil's present place. The pointer
    // has gone from (0, 5) to (5, 0) in the meantime, so the angle must now differ from the one
    // kept so far.
    state()->compass_saved = 0;
    ASSERT_EQ(seq_compass_state(d->figure, &centre, &radius, &angle), 1);
    EXPECT_NE(angle, first) << "a new input reads the pencil again";
    seq_free_state(d->figure);

    // The end is the plain sum of pencil and dangle, not brought back into one turn: 0.5 - 1.0
    // stays -0.5 and 3.0 + 6.0 stays 9.0. Reducing it would lose the direction of the sweep or
    // part of its length.
    const struct {
        double pencil, dangle, start, end;
    } sweeps[] = {
        {0.5, 1.0, 0.5, 1.5},
        {0.5, -1.0, 0.5, -0.5},
        {3.0, 6.0, 3.0, 9.0},
    };
    for (const auto& row : sweeps) {
        double start = 0.0, end = 0.0;
        seq_compass_sweep(row.pencil, row.dangle, &start, &end);
        EXPECT_DOUBLE_EQ(start, row.start) << row.pencil << " " << row.dangle;
        EXPECT_DOUBLE_EQ(end, row.end) << row.pencil << " " << row.dangle;
    }
}

// A typed text and a calculator key are imposed without pointer travel of
// their own, and the stage they end matches.
TEST_F(Player, TextAndCalculatorKeyStagesReplay)
{
    FigObject* text = placed(obj_create_freetext(list));
    // The text is set to "world" only to fetch the content that such typing records, then put back
    // to "hello". The live text therefore differs from the input, and the replay has real work to
    // do.
    ASSERT_EQ(txt_set_plain_text(d->figure, "world", text), 1);
    char* typed = nullptr;
    ASSERT_EQ(obj_get_text_content(text, &typed), 1);
    ASSERT_EQ(txt_set_plain_text(d->figure, "hello", text), 1);
    settle();
    SequenceStep typing = input(SEQ_TEXT, 1);
    typing.text_def = typed;
    mem_free(typed);
    SequenceStep key = input(SEQ_CALC, 0);
    key.calc = 1;
    key.key = "5";
    FigObject* sequence = make_sequence(two_stages({typing, key}));
    settle();
    const std::string before = figure_text(d);
    load(sequence);
    // The calculator is open when play is pressed: the pointer tool, which
    // preparing the sequence and finishing it select, closes it.
    FigObject* calculator = placed(obj_create_calculator(list));
    d->figure->calculator_object = calculator;
    play(sequence);
    // Stops at the second input, index 1 of stage 1, as soon as it reaches phase 7, when the key
    // has been applied but the input has not ended. The calculator's text has to be read in this
    // gap, because the end of playback selects the pointer tool, which closes the calculator.
    for (int i = 0; i < 400 && !(state()->stage_index == 1 && state()->input_index == 1 && state()->phase == 7); ++i)
        tick();
    ASSERT_EQ(state()->phase, 7) << "the key was pressed";
    char* shown = nullptr;
    ASSERT_EQ(obj_get_calculator_text(calculator, &shown), 1);
    EXPECT_STREQ(shown, "5");
    mem_free(shown);
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u);
    char* plain = nullptr;
    ASSERT_EQ(txt_get_plain_text(text, &plain, d->figure), 1);
    EXPECT_STREQ(plain, "world");
    mem_free(plain);
    ASSERT_EQ(seq_control(d->figure, SEQ_REQUEST_STOP, 1), 1);
    EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED);
    EXPECT_EQ(figure_text(d), before);
    // The test set this pointer by hand, so it also clears it; the figure must not go on naming a
    // calculator that the stop has taken out of the restored text.
    d->figure->calculator_object = nullptr;
}

// A number and a free text that the recording made are made by the
// replayed value and text inputs, shaped after the stage text, and the
// stage then matches; stop takes them away again.
TEST_F(Player, ValuesAndTextsOfObjectsNotYetMadeAreCreated)
{
    point(0, 0);
    settle();
    // Taken while only the point exists, and used as the first stage in each round. The second
    // stage is written after the object is made, so the difference between the two is just what
    // the input has to create.
    const std::string empty_stage = stage_text();
    struct Case {
        const char* name;
        bool fraction;
    } cases[] = {{"number", false}, {"text", false}, {"fraction", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FigObject* made = nullptr;
        SequenceStep in = input(SEQ_OBJECT_VALUE, 0);
        if (std::string(c.name) == "text") {
            made = placed(obj_create_freetext(list));
            ASSERT_EQ(txt_set_plain_text(d->figure, "hello", made), 1);
            char* typed = nullptr;
            ASSERT_EQ(obj_get_text_content(made, &typed), 1);
            in = input(SEQ_TEXT, 0);
            in.text_def = typed;
            mem_free(typed);
        } else {
            NumberValue v{};
            v.value = 7;
            FigObject* label = nullptr;
            ASSERT_EQ(fig_create_number_with_label(d->figure, &made, &label, &v), 1);
            in.number_value = 7;
            if (c.fraction) {
                FigObject* den = obj_create_freenumber(list, 3);
                ASSERT_EQ(fig_adopt_new_object(d->figure, den), 1);
                // The fraction takes the place of the number in made, so the input is tied to the
                // fraction as a whole: 7 in number_value and 3 in den_value stand for 7/3.
                made = frac_make_from_numbers(d->figure, made, den);
                ASSERT_NE(made, nullptr);
                in.fraction = 1;
                in.den_value = 3;
            }
        }
        obj_list_recompute_all(list, nullptr);
        RecordedSequence stages(2);
        stages[0].figure = empty_stage;
        stages[1].figure = stage_text();
        // The number was assigned while stage_text wrote the second stage, so it must be read
        // after that call and before the object is deleted below.
        in.id = made->details->text_number;
        ASSERT_GT(in.id, 0);
        stages[1].inputs = {in};
        // What the recording made goes with the objects it was built on.
        std::vector<FigObject*> roots;
        // The objects are collected first and deleted afterwards, since deleting while walking
        // would pull the list from under the loop. The walk starts after the first object, which
        // stays in place, and takes only objects without parents because their dependents go with
        // them.
        for (FigObject* o = list->first->next; o; o = o->next)
            if (o->parent_count == 0)
                roots.push_back(o);
        for (FigObject* root : roots)
            ASSERT_EQ(fig_delete_object(&root, d->figure), 1);
        obj_list_recompute_all(list, nullptr);
        FigObject* sequence = make_sequence(stages);
        settle();
        const std::string before = figure_text(d);
        const int32_t count = list->count;
        // Drops a message flag left by an earlier round or by the building above, so the check
        // after playback speaks only of this playback.
        doc_take_dirty_flags(d, DIRTY_MESSAGE);
        load(sequence);
        play(sequence);
        ASSERT_TRUE(run_to_end());
        EXPECT_EQ(d->play_state, SEQ_PLAY_FINISHED);
        EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u) << "made, then matched";
        // Only growth is asked for, not a fixed number, because one input can bring several
        // objects, such as a number together with its label.
        EXPECT_GT(list->count, count);
        ASSERT_EQ(seq_control(d->figure, SEQ_REQUEST_STOP, obj_sequence_data(sequence)->number), 1);
        EXPECT_EQ(figure_text(d), before) << "restored";
        // Removing the sequence takes its button with it and leaves the figure as it was at the
        // start of the round, so the next stage texts hold nothing of this one.
        ASSERT_EQ(fig_delete_object(&sequence, d->figure), 1);
        obj_list_recompute_all(list, nullptr);
    }
}

// ---- Shapes ----------------------------------------------------------------------------------

// An axis scaled and a solid's height changed are replayed by a drag from
// where the recording pressed, and their recorded values are imposed.
TEST_F(Player, ResizeAndHeightInputsReplayAndImposeTheirValues)
{
    FigObject* origin = point(0, 0);
    FigObject* system = placed(obj_create_coordsystem_1pt(list, origin));
    FigObject* axis = placed(obj_create_axis(list, system, 0));
    FigObject* corners[3] = {point(-4, -4), point(-2, -4), point(-3, -2)};
    FigObject* base = placed(obj_create_polygon(list, 3, corners));
    FigObject* height = placed(obj_create_freenumber(list, 1));
    FigObject* prism = placed(obj_create_prism_pg_nb(list, base, height));
    ASSERT_TRUE(axis && prism);
    Vec2 unit{};
    ASSERT_EQ(obj_get_axis_vector(axis, &unit), 1);
    settle();
    struct Case {
        const char* name;
        FigObject* object;
        int32_t type;
        double w, t, z;
    } cases[] = {
        {"axis scaled to 2.5", axis, SEQ_RESIZE, 2.5, 1, 0},
        {"prism raised to 3", prism, SEQ_OBJECT_HEIGHT, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedSequence stages = two_stages({});
        // two_stages has just written the stage text, which gave the object its number; reading
        // text_number before that call would give no number or an old one.
        SequenceStep in = input(c.type, c.object->details->text_number);
        ASSERT_GT(in.id, 0);
        in.w = c.w;
        in.t = c.t;
        in.z = c.z;
        stages[1].inputs = {in};
        FigObject* sequence = make_sequence(stages);
        settle();
        const std::string before = figure_text(d);
        doc_take_dirty_flags(d, DIRTY_MESSAGE);
        load(sequence);
        play(sequence);
        ASSERT_TRUE(run_to_end());
        EXPECT_EQ(d->play_state, SEQ_PLAY_FINISHED);
        EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u) << "no sequence_play_error";
        if (c.type == SEQ_RESIZE) {
            ASSERT_EQ(obj_get_axis_vector(axis, &unit), 1);
            // The tolerance of 1e-9 is far finer than a drag in whole view pixels can reach.
            // Passing it shows that the recorded value was set at the end and not merely
            // approached by the pointer.
            EXPECT_NEAR(std::hypot(unit.x, unit.y), c.w, 1e-9);
        } else {
            double h = 0;
            ASSERT_EQ(seq_solid_height(prism, &h), 1);
            EXPECT_NEAR(h, c.z, 1e-9);
        }
        ASSERT_EQ(seq_control(d->figure, SEQ_REQUEST_STOP, obj_sequence_data(sequence)->number), 1);
        EXPECT_EQ(figure_text(d), before) << "restored";
        ASSERT_EQ(fig_delete_object(&sequence, d->figure), 1);
        obj_list_recompute_all(list, nullptr);
    }
}

// An axis scaled from a graduation that its grid does not show now is
// scaled without a press: the pointer holds, lets go and the value is
// imposed.
TEST_F(Player, AxisResizeOutsideItsGridIsImposedWithoutAPress)
{
    FigObject* system = placed(obj_create_coordsystem_1pt(list, point(0, 0)));
    FigObject* axis = placed(obj_create_axis(list, system, 0));
    FigObject* grid = placed(obj_create_grid(list, system));
    ASSERT_TRUE(axis && grid);
    settle();
    StepRecord far{};
    far.type = SEQ_RESIZE;
    far.object = axis;
    far.t = 1000;
    // Copied before far changes its type below, so near remains a resize and differs from far only
    // in the graduation: 0 is shown by the grid, 1000 is not.
    StepRecord near = far;
    near.t = 0;
    EXPECT_TRUE(seq_axis_outside_grid(d->figure, &far));
    EXPECT_FALSE(seq_axis_outside_grid(d->figure, &near));
    far.type = SEQ_MOVE;
    EXPECT_FALSE(seq_axis_outside_grid(d->figure, &far)) << "only a resize";

    RecordedSequence stages = two_stages({});
    SequenceStep in = input(SEQ_RESIZE, axis->details->text_number);
    in.w = 3;
    in.t = 1000;
    stages[1].inputs = {in};
    FigObject* sequence = make_sequence(stages);
    settle();
    doc_take_dirty_flags(d, DIRTY_MESSAGE);
    load(sequence);
    play(sequence);
    // First waits for stage 1, as the first stage has no inputs, then allows a few ticks for the
    // input to leave phase 0. The first phase seen after that must be 5; an ordinary press would
    // show earlier phases on the way.
    for (int i = 0; i < 400 && state()->stage_index < 1; ++i)
        tick();
    ASSERT_EQ(state()->stage_index, 1);
    for (int i = 0; i < 5 && state()->phase == 0; ++i)
        tick();
    EXPECT_EQ(state()->phase, 5) << "straight to the hold before the release";
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u);
    Vec2 unit{};
    ASSERT_EQ(obj_get_axis_vector(axis, &unit), 1);
    EXPECT_NEAR(std::hypot(unit.x, unit.y), 3.0, 1e-9);
}

// What each shape input imposes, and what it refuses.
TEST_F(Player, ShapeInputsImposeOnlyWhatTheirObjectTakes)
{
    FigObject* a = point(-2, 0);
    FigObject* line = placed(obj_create_line2pts(list, a, point(2, 0)));
    FigObject* built = placed(obj_create_pt_mid2pts(list, a, point(0, 4)));
    FigObject* corners[3] = {point(-4, -4), point(-2, -4), point(-3, -2)};
    FigObject* base = placed(obj_create_polygon(list, 3, corners));
    FigObject* prism = placed(obj_create_prism_pg_nb(list, base, placed(obj_create_freenumber(list, 1))));
    FigObject* fixed = placed(obj_create_prism_pg_nb(list, base, placed(obj_create_freesymbolicnumber(list, "2"))));
    ASSERT_TRUE(line && built && prism && fixed);
    const double inf = INFINITY;
    struct Case {
        const char* name;
        FigObject* object;
        int32_t type;
        double w, z, angle;
        int32_t end;
        int answer;
    } cases[] = {
        {"line end 2 to parameter 1.5", line, SEQ_RESIZE, 1.5, 0, 0, 2, 1},
        {"line end 3", line, SEQ_RESIZE, 1.5, 0, 0, 3, 0},
        {"line end, non-finite", line, SEQ_RESIZE, inf, 0, 0, 2, 0},
        {"resize of a point", built, SEQ_RESIZE, 2, 0, 0, 1, 0},
        {"height", prism, SEQ_OBJECT_HEIGHT, 0, 2.5, 0, 0, 1},
        {"height, non-finite", prism, SEQ_OBJECT_HEIGHT, 0, inf, 0, 0, 0},
        {"height held by a symbolic number", fixed, SEQ_OBJECT_HEIGHT, 0, 3, 0, 0, 0},
        {"height of a line", line, SEQ_OBJECT_HEIGHT, 0, 3, 0, 0, 0},
        {"facet angle of a line", line, SEQ_FACET_ANGLE, 0, 0, 1, 0, 0},
        {"a click is no shape", line, SEQ_CLICK, 0, 0, 0, 0, 0},
    };
    // Rows that must be refused follow accepted ones on the same line and prism. The final values
    // therefore also prove that a refused input changed nothing: the line keeps parameter 1.5 and
    // the prism keeps its height of 2.5.
    for (const Case& c : cases) {
        StepRecord r{};
        r.type = c.type;
        r.w = c.w;
        r.z = c.z;
        r.angle = c.angle;
        r.line_end = c.end;
        EXPECT_EQ(seq_apply_shape_input(d->figure, c.object, &r), c.answer) << c.name;
    }
    Vec2 end{};
    obj_list_recompute_all(list, nullptr);
    ASSERT_EQ(obj_get_line_drawn_end(line, 2, &end), 1);
    // The line runs from x = -2 to x = 2, so parameter 1.5 lies at -2 + 1.5 * 4 = 4. The drawn end
    // may go further, hence a lower bound and no equality.
    EXPECT_GE(end.x, 4.0 - 1e-9) << "the line reaches the point of parameter 1.5";
    double h = 0;
    ASSERT_EQ(seq_solid_height(prism, &h), 1);
    EXPECT_EQ(h, 2.5);
}

// ---- Timing ----------------------------------------------------------------------------------

// The phase of the input at each tick, from play on, until the stage ends.
struct Trace {
    std::vector<std::pair<double, int32_t>> phases;
    // Gives the time of the first tick at which the phase was seen, or -1 if it never was. Real
    // times start at 16, one tick after play, so -1 cannot be mistaken for one.
    double time_of(int32_t phase) const
    {
        for (const auto& [t, p] : phases)
            if (p == phase)
                return t;
        return -1;
    }
};

// Follows one click through its phases: 2 once the glide is over, 4 when the button is down, 7
// when it is up again. Phases are seen only at ticks, so each duration may come out up to three
// ticks, or 48 ms, longer than its constant. A target within 1e-8 of the pointer must skip the
// glide but keep the hold and the wait.
TEST_F(Player, AClickGlidesHoldsAndWaits)
{
    point(0, 0);
    settle();
    struct Case {
        const char* name;
        double x, y;  // where the click goes; the pointer starts at the area's centre (0, 0)
        bool glides;
    } cases[] = {{"far", 3, 2, true}, {"within 1e-8", 1e-9, 0, false}};
    // The sequence of the first round stays in the figure during the second, so each gets a number
    // of its own; a play request finds its sequence by that number.
    int32_t number = 1;
    for (const Case& c : cases) {
        SequenceStep click = input(SEQ_CLICK, 0);
        click.x = c.x;
        click.y = c.y;
        FigObject* sequence = make_sequence(two_stages({click}), number++);
        settle();
        load(sequence);
        play(sequence);
        const double start = now;
        Trace trace;
        // Only stage 1 is sampled, since stage 0 has no inputs. The loop leaves on the tick that
        // passes the last stage, and the check after it expects playback to be finished within
        // that same tick.
        for (int i = 0; i < 400 && d->play_state == SEQ_PLAY_PLAYING && state()->stage_index < 2; ++i) {
            tick();
            if (state()->stage_index == 1)
                trace.phases.push_back({now - start, state()->phase});
        }
        EXPECT_EQ(d->play_state, SEQ_PLAY_FINISHED) << c.name;
        EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u) << c.name;
        const double glide_end = trace.time_of(2), pressed = trace.time_of(4), released = trace.time_of(7);
        if (c.glides) {
            EXPECT_GE(glide_end, SEQ_GLIDE_MS) << c.name;
            EXPECT_LT(glide_end, SEQ_GLIDE_MS + 3 * kTick) << c.name;
        } else {
            EXPECT_LE(glide_end, 3 * kTick) << c.name << ": no glide";
        }
        EXPECT_GE(released - pressed, SEQ_HOLD_MS - kTick) << c.name;
        EXPECT_LT(released - pressed, SEQ_HOLD_MS + 3 * kTick) << c.name;
        const double last = trace.phases.back().first;
        EXPECT_GE(last - released, SEQ_WAIT_MS) << c.name;
        EXPECT_LT(last - released, SEQ_WAIT_MS + 3 * kTick) << c.name;
        fig_press_sequence_button(d->figure, button_of(sequence));
        EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED);
        EXPECT_EQ(d->message.length > 0 ? 1 : 0, 0);
    }
}

// A stage without inputs takes one tick, and one tick passes no more than one such stage: stage 1
// is just as empty, yet the index must be exactly 1.
TEST_F(Player, EmptyFirstStagePassesAtOnce)
{
    point(0, 0);
    settle();
    RecordedSequence stages = two_stages({});
    stages.push_back(stages[1]);
    FigObject* sequence = make_sequence(stages);
    settle();
    load(sequence);
    play(sequence);
    tick();
    EXPECT_EQ(state()->stage_index, 1) << "the first tick leaves the empty first stage";
}

TEST_F(Player, PauseHoldsAndPlayAfterTheEndRestoresThenReplays)
{
    FigObject* p = point(0, 0);
    settle();
    SequenceStep move = input(SEQ_MOVE, 1);
    move.x = 0, move.y = 0, move.dx = 2, move.dy = 1;
    FigObject* sequence = make_sequence(two_stages({move}));
    settle();
    const std::string before = figure_text(d);
    load(sequence);
    play(sequence);
    // 30 ticks are 480 ms, which leaves playback under way. During the pause the clock runs on for
    // 1600 ms, so an unchanged phase and pointer show that passing time alone moves nothing; after
    // resuming, the drag must still reach x = 2.
    tick(30);
    const int32_t phase = state()->phase;
    const double x = state()->pointer[0];
    ASSERT_EQ(seq_control(d->figure, SEQ_REQUEST_PAUSE, 1), 1);
    EXPECT_EQ(d->play_state, SEQ_PLAY_PAUSED);
    tick(100);
    EXPECT_EQ(state()->phase, phase) << "nothing moves while paused";
    EXPECT_EQ(state()->pointer[0], x);
    play(sequence);
    ASSERT_TRUE(run_to_end());
    EXPECT_EQ(doc_take_dirty_flags(d, DIRTY_MESSAGE), 0u);
    EXPECT_NEAR(obj_point_coords(p)->x, 2.0, 0.05);
    // Play in the finished state: back to the start, then the same replay.
    play(sequence);
    EXPECT_NEAR(obj_point_coords(p)->x, 0.0, 1e-9) << "restored before replaying";
    EXPECT_EQ(state()->stage_index, 0);
    ASSERT_TRUE(run_to_end());
    EXPECT_NEAR(obj_point_coords(p)->x, 2.0, 0.05);
    ASSERT_EQ(seq_control(d->figure, SEQ_REQUEST_STOP, 1), 1);
    EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED);
    EXPECT_EQ(figure_text(d), before);
}

// The last argument is what remains of the turn: 0.5 is halfway and 0 is arrival. From 350 to 10
// degrees the short way is 20 degrees across zero, so halfway is 0 and not 180; from 200 to 100 it
// goes back through 150.
TEST(TurningGlide, TakesTheShortWayRound)
{
    constexpr double deg = 3.14159265358979323846 / 180;
    struct Case {
        double from, to, half;  // degrees; half: the angle halfway (ease 0.5)
    } cases[] = {{350, 10, 0}, {10, 350, 0}, {10, 50, 30}, {200, 100, 150}};
    for (const Case& c : cases) {
        const double half = seq_turning_angle(c.from * deg, c.to * deg, 0.5);
        // The remainder by a full turn makes angles such as 0 and 360 degrees equal, so the
        // function is free to answer with either.
        EXPECT_NEAR(std::remainder(half - c.half * deg, 2 * 3.14159265358979323846), 0.0, 1e-9)
            << c.from << " to " << c.to;
        const double end = seq_turning_angle(c.from * deg, c.to * deg, 0.0);
        EXPECT_NEAR(std::remainder(end - c.to * deg, 2 * 3.14159265358979323846), 0.0, 1e-12) << "arrives";
    }
}

// ---- Requests --------------------------------------------------------------------------------

// Loading sets apart, by identifier, what only the inside of a filled
// shape brings into the area; an object that had no identifier gets one
// only for the playing, and stop takes it back.
TEST_F(Player, StopTakesBackTheIdentifiersThatLoadingLent)
{
    // Written before the circle exists, so no stage names it. Loading then has to find the circle
    // by itself, as something that reaches into the area.
    RecordedSequence stages = two_stages({});
    FigObject* centre = point(0, 40);
    // The centre is (0, 40) and the radius 60. The farthest corners of the area, (-7, -5) and (7,
    // -5), lie about 45.5 from the centre, so the whole area is inside the circle and its outline
    // stays outside.
    FigObject* circle = sample_figure_place(d, obj_create_circle2pts(list, centre, point(0, 100)),
                                            sample_style(1, 0, 0, 0, 1, 1, 1));
    ASSERT_NE(circle, nullptr);
    obj_list_recompute_all(list, nullptr);
    FigObject* sequence = make_sequence(stages);
    settle();
    // Cleared after settle and before the text is taken, so the text to be restored shows a circle
    // without an identifier. Whatever loading lends must be gone from it again after the stop.
    circle->id = 0;
    const std::string before = figure_text(d);

    load(sequence);
    ASSERT_NE(state(), nullptr);
    ASSERT_NE(circle->id, 0) << "the circle's inside alone lies in the area";
    const int32_t* ids = state()->area_identifiers;
    EXPECT_NE(std::find(ids, ids + state()->area_identifier_count, circle->id), ids + state()->area_identifier_count);
    play(sequence);
    ASSERT_TRUE(run_to_end());
    ASSERT_EQ(seq_control(d->figure, SEQ_REQUEST_STOP, 1), 1);
    EXPECT_EQ(circle->id, 0);
    EXPECT_EQ(figure_text(d), before) << "restored byte for byte";
}

TEST_F(Player, UndoAndStopAllEndPlaybackWithTheFigureRestored)
{
    FigObject* p = point(0, 0);
    settle();
    // Something to undo, so that undo reaches playback.
    const Vec2 half{0.5, 0.5}, origin{0, 0};
    // The point is moved to (0.5, 0.5) outside a modification and brought back to the origin
    // inside one. That leaves one step to undo while the point stands at (0, 0), where the
    // sequence expects it.
    obj_set_free_point(&half, p, 0);
    settle();
    doc_begin_modification(d, 0);
    obj_set_free_point(&origin, p, 0);
    obj_list_recompute_all(list, nullptr);
    doc_end_modification(d);
    SequenceStep move = input(SEQ_MOVE, 1);
    move.dx = 2, move.dy = 1;
    FigObject* sequence = make_sequence(two_stages({move}));
    settle();
    const std::string before = figure_text(d);
    for (int way = 0; way < 2; ++way) {
        load(sequence);
        play(sequence);
        // 2400 ms into playback, and the next line makes sure that it is still running. Both ways
        // of ending therefore interrupt a replay instead of meeting one that is already over.
        tick(150);
        ASSERT_EQ(d->play_state, SEQ_PLAY_PLAYING);
        if (way == 0) {
            seq_stop_all(d);
            EXPECT_EQ(figure_text(d), before) << "stop all";
        } else {
            ASSERT_EQ(doc_undo(d), 1);
        }
        EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED);
        EXPECT_EQ(overlays_root_with_id(d->overlays, KMT_PLAY_ROOT), nullptr);
        EXPECT_EQ(d->figure->sequence, nullptr);
    }
}

// Deleting the button of the sequence being played stops it, with the
// figure brought back, before the button goes.
TEST_F(Player, DeletingThePlayedButtonStopsPlayback)
{
    FigObject* p = point(0, 0);
    settle();
    SequenceStep move = input(SEQ_MOVE, 1);
    move.dx = 2, move.dy = 1;
    FigObject* sequence = make_sequence(two_stages({move}));
    settle();
    load(sequence);
    play(sequence);
    // Playback runs to its end first, so the point stands at (2, 1) and the return to x = 0 can be
    // seen. A finished playback still holds the figure's earlier state until it is stopped, so the
    // deletion has to stop it as well.
    ASSERT_TRUE(run_to_end());
    EXPECT_NEAR(obj_point_coords(p)->x, 2.0, 0.05);
    fig_select_all(d->figure, 0, 0);
    fig_select_object(d->figure, button_of(sequence), 1);
    ASSERT_EQ(fig_delete_selection(d->figure), 1);
    EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED);
    EXPECT_EQ(d->figure->sequence, nullptr);
    EXPECT_EQ(d->figure->active_sequence, nullptr);
    EXPECT_NEAR(obj_point_coords(p)->x, 0.0, 1e-9) << "restored";
    int32_t sequences = 0;
    for (FigObject* o = list->first; o; o = o->next)
        sequences += obj_is_sequence(o) || obj_is_sequence_button(o) ? 1 : 0;
    EXPECT_EQ(sequences, 0) << "the button and its sequence are gone";
}

// ---- Replay services --------------------------------------------------------------------------

TEST_F(Player, SatisfiedInputsAreSkipped)
{
    FigObject* number = placed(obj_create_freenumber(list, 3));
    FigObject* question = placed(obj_create_freemcq(list));
    ASSERT_EQ(seq_init_state(d->figure), 1);
    int32_t answers = 0;
    ASSERT_NE(obj_get_mcq_answers(question, &answers), nullptr);
    ASSERT_GT(answers, 0);
    // The live state is read instead of assumed, so one row repeats it and the next asks for its
    // opposite, whatever a new question starts with.
    const int32_t ticked = obj_get_mcq_answers(question, &answers)[0].checked;
    struct Case {
        const char* name;
        int32_t type;
        FigObject* object;
        double value;
        const char* value_type;
        int32_t index;
        uint8_t state;
        bool satisfied;
    } cases[] = {
        {"same value", SEQ_OBJECT_VALUE, number, 3, nullptr, 0, 0, true},
        {"other value", SEQ_OBJECT_VALUE, number, 4, nullptr, 0, 0, false},
        {"same value, other kind", SEQ_OBJECT_VALUE, number, 3, "pi", 0, 0, false},
        {"answer in its state", SEQ_MCQ_CHECK, question, 0, nullptr, 0, uint8_t(ticked), true},
        {"answer to change", SEQ_MCQ_CHECK, question, 0, nullptr, 0, uint8_t(!ticked), false},
        {"answer out of range", SEQ_MCQ_CHECK, question, 0, nullptr, answers, 1, true},
        {"negative answer", SEQ_MCQ_CHECK, question, 0, nullptr, -1, 1, true},
        {"none", SEQ_NONE, nullptr, 0, nullptr, 0, 0, true},
        {"click", SEQ_CLICK, number, 0, nullptr, 0, 0, false},
    };
    for (const Case& c : cases) {
        StepRecord r{};
        r.type = c.type;
        r.object = c.object;
        r.number_value = c.value;
        // The record only borrows the literal; the cast is there because the field is not const.
        // Nothing here frees the record, and nothing may write through the pointer.
        r.number_type = const_cast<char*>(c.value_type);
        r.index = c.index;
        r.state = c.state;
        EXPECT_EQ(seq_input_satisfied(d->figure, &r, nullptr, 1), c.satisfied) << c.name;
    }
}

// The keys are worked out from the difference between the text shown and the text recorded. Going
// from "2+" to "2+5" takes the key 5, from "2+5" to "2" two deletions, and equal texts need none.
// The state is new in each round, so the keys of one case cannot mix with those of the next.
TEST_F(Player, CalculatorDropDerivesTheKeysBetweenTheTexts)
{
    FigObject* calculator = obj_create_calculator(list);
    ASSERT_NE(calculator, nullptr);
    d->figure->calculator_object = calculator;
    struct Case {
        const char* shown;
        const char* recorded;
        std::vector<std::string> keys;
    } cases[] = {
        {"2+", "2+5", {"5"}},
        {"2+5", "2", {"DELETE", "DELETE"}},
        {"2", "2", {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(seq_init_state(d->figure), 1);
        ASSERT_EQ(calc_set_expression(c.shown, calculator, 0, nullptr), 1);
        StepRecord drop{};
        drop.type = SEQ_DROP;
        drop.calc = 1;
        drop.calc_prec = -1;
        drop.calc_expr = const_cast<char*>(c.recorded);
        ASSERT_EQ(seq_derive_inputs(d->figure, &drop), 1) << c.shown;
        SequenceState* s = state();
        std::vector<std::string> keys;
        for (int32_t i = 0; i < s->sub_count; ++i) {
            EXPECT_EQ(s->sub_inputs[i].type, SEQ_CALC);
            keys.push_back(s->sub_inputs[i].key ? s->sub_inputs[i].key : "");
        }
        EXPECT_EQ(keys, c.keys) << c.shown << " to " << c.recorded;
        seq_free_state(d->figure);
    }
    d->figure->calculator_object = nullptr;
}

// "VAR_1", "FRAC", "VAR_2" over the terms of one fraction enter the
// fraction whole.
TEST_F(Player, VariablesOverOneFractionDropItWhole)
{
    FigObject* a = placed(obj_create_freenumber(list, 3));
    FigObject* b = placed(obj_create_freenumber(list, 4));
    FigObject* label = placed(obj_create_gluetext(list, 1, &a));
    char* markup = rtf_make_reference_markup("Arial", "", 18);
    ASSERT_EQ(obj_set_text_content(label, markup), 1);
    mem_free(markup);
    int32_t slot = 1;
    ASSERT_EQ(obj_add_reference(a, label, &slot), REF_ADDED);
    FigObject* fraction = frac_make_from_numbers(d->figure, a, b);
    ASSERT_NE(fraction, nullptr);
    FigObject* c = placed(obj_create_freenumber(list, 5));
    obj_list_recompute_all(list, nullptr);
    settle();
    // The stage's objects bound to the live ones by identifier.
    const std::string text = stage_text();
    ASSERT_EQ(seq_init_state(d->figure), 1);
    // Stage 0 stays zeroed and stage 1 holds the recorded drop. The array is handed over with
    // seq_set_stages and is not freed here.
    StageRecord* stages = static_cast<StageRecord*>(mem_alloc_zeroed(2 * sizeof(StageRecord)));
    StepRecord drop{};
    drop.type = SEQ_DROP;
    drop.calc = 1;
    ASSERT_EQ(seq_append_input(&stages[1].inputs, &stages[1].count, &drop), 1);
    seq_set_stages(d->figure, stages, 2);
    ASSERT_EQ(seq_parse_stage_text(d->figure, text.c_str()), 1);
    // Numbers of parsed objects run from 1 up to and including the count. Each is bound to the
    // live object with the same identifier, which lets a number in the recorded drop lead to a
    // live object.
    for (int32_t n = 1; n <= seq_parsed_count(d->figure); ++n) {
        FigObject* parsed = seq_parsed_object(d->figure, n);
        for (FigObject* o = list->first; o; o = o->next) {
            if (o->id == parsed->id) {
                ASSERT_EQ(seq_bind(d->figure, o, parsed, 0), 1);
            }
        }
    }
    SequenceState* s = state();
    // Looks the other way, from a live object to its number in the stage. It gives 0 for an object
    // that is not bound, which is why the numbers are checked to be above 0 before they are used.
    auto serial = [&](FigObject* live) {
        for (int32_t n = 1; n <= seq_parsed_count(d->figure); ++n)
            if (seq_find_object(d->figure, n, nullptr) == live)
                return n;
        return 0;
    };
    // The variable list is filled in only now, because the numbers are not known until the binding
    // is done. VAR_1, VAR_2 and VAR_3 then mean the terms 3 and 4 of the fraction and the separate
    // number 5.
    StepRecord& recorded = s->stages[1].inputs[0];
    recorded.calc_var_count = 3;
    recorded.calc_vars[0] = serial(a);
    recorded.calc_vars[1] = serial(b);
    recorded.calc_vars[2] = serial(c);
    ASSERT_GT(recorded.calc_vars[0], 0);
    ASSERT_GT(recorded.calc_vars[1], 0);
    // Resolving a key reads the variable list of the recorded input at these two positions, so
    // they must point at the drop in stage 1.
    s->stage_index = 1;
    s->input_index = 0;
    struct Case {
        const char* second;
        FigObject* target;
        bool dropped;
    } cases[] = {{"VAR_2", obj_get_fraction_text(fraction), true}, {"VAR_3", a, false}};
    // With VAR_2 both terms belong to the same fraction: the target is the fraction's text, and
    // the two remaining keys become SEQ_NONE so that they are not entered a second time. With
    // VAR_3 the second number is outside the fraction, so VAR_1 stands for its number alone and
    // the other keys stay.
    for (const Case& k : cases) {
        for (const char* key : {"VAR_1", "FRAC", k.second}) {
            StepRecord r{};
            r.type = SEQ_CALC;
            r.key = const_cast<char*>(key);
            ASSERT_EQ(seq_append_input(&s->sub_inputs, &s->sub_count, &r), 1);
        }
        s->sub_index = 0;
        ASSERT_TRUE(seq_resolve_var_key(d->figure, "VAR_1")) << k.second;
        EXPECT_EQ(s->target_object, k.target) << k.second;
        EXPECT_EQ(s->sub_inputs[1].type, k.dropped ? SEQ_NONE : SEQ_CALC) << k.second;
        EXPECT_EQ(s->sub_inputs[2].type, k.dropped ? SEQ_NONE : SEQ_CALC) << k.second;
        // The state serves both cases, so the keys are freed and pointer and count reset by hand;
        // otherwise the second case would append behind the first one's keys.
        for (int32_t i = 0; i < s->sub_count; ++i)
            seq_step_record_free(&s->sub_inputs[i]);
        mem_free(s->sub_inputs);
        s->sub_inputs = nullptr;
        s->sub_count = 0;
    }
}

// A sequence whose XML cannot be read does not start, and leaves no
// player behind.
TEST_F(Player, UnreadableSequenceLeavesNoPlayer)
{
    point(0, 0);
    settle();
    // One text is cut off in its closing tag, one is a lone control character and one closes its
    // tags in the wrong order. The press is accepted for each of them, yet after one tick playback
    // must be stopped and the figure unchanged.
    for (const char* xml : {"<sequence><step><figure>x</figure></step></sequen", "\x01", "<a><b></a>"}) {
        char* escaped = str_xml_escape(xml);
        FigObject* sequence = obj_create_sequence(list, 7, escaped, -7, 5, 7, -5);
        mem_free(escaped);
        FigObject* button = obj_create_button_of_sequence(list, sequence);
        ASSERT_NE(button, nullptr);
        const std::string before = figure_text(d);
        EXPECT_EQ(fig_press_sequence_button(d->figure, button), 1) << xml;
        tick();
        EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED) << xml;
        EXPECT_EQ(d->figure->sequence, nullptr) << xml;
        EXPECT_EQ(d->figure->active_sequence, nullptr) << xml;
        EXPECT_EQ(figure_text(d), before) << xml;
        fig_delete_object(&button, d->figure);
        fig_delete_object(&sequence, d->figure);
    }
}

// ---- Mended faults ---------------------------------------------------------------------------

// A direct input that cannot be applied stays where it is and is tried
// again; it is not skipped.
TEST_F(Player, FailedDirectInputIsRetriedNotSkipped)
{
    point(0, 0);
    settle();
    SequenceStep text = input(SEQ_TEXT, 1);  // a point takes no text
    text.text_def = "<p>x</p>";
    FigObject* sequence = make_sequence(two_stages({text}));
    settle();
    load(sequence);
    play(sequence);
    // 300 ticks are 4800 ms, ample time for an input that would give up or be passed over. It must
    // still be the first input of stage 1, held in phase 3, the phase before the press.
    tick(300);
    EXPECT_EQ(d->play_state, SEQ_PLAY_PLAYING) << "no error: it waits";
    EXPECT_EQ(state()->stage_index, 1);
    EXPECT_EQ(state()->input_index, 0);
    EXPECT_EQ(state()->phase, 3);
}

// A release position that cannot be worked out never leaves the pointer
// pressed: the press waits for it.
TEST_F(Player, ReleasePositionComesBeforeThePress)
{
    point(0, 0);
    settle();
    SequenceStep drop = input(SEQ_DROP, 1);
    drop.id_drop = 40;  // no such object
    FigObject* sequence = make_sequence(two_stages({drop}));
    settle();
    load(sequence);
    play(sequence);
    int presses = 0;
    for (int i = 0; i < 300; ++i) {
        tick();
        // Looked at after every tick, not only at the end, so a press that was later let go would
        // be counted too.
        presses += d->figure->pointer.down ? 1 : 0;
    }
    EXPECT_EQ(presses, 0);
    EXPECT_EQ(d->play_state, SEQ_PLAY_PLAYING);
    EXPECT_EQ(state()->phase, 3);
}

// VAR_n names entry n - 1 of the input's list and is valid only for n from 1 to calc_var_count,
// here just VAR_1. The array behind the list is larger than the count, so the count and not the
// array's size has to be the limit.
TEST_F(Player, VariableKeysNameOnlyListedVariables)
{
    FigObject* a = point(0, 0);
    settle();
    SequenceStep calc = input(SEQ_CALC, 0);
    calc.calc = 1;
    calc.key = "VAR_1";
    calc.calc_var_count = 1;
    calc.calc_vars[0] = 1;
    FigObject* sequence = make_sequence(two_stages({calc}));
    settle();
    load(sequence);
    SequenceState* s = state();
    // Play is never asked for, so the stage is chosen and its text parsed by hand. Number 1 in
    // that text is the point a, which VAR_1 must find.
    s->stage_index = 1;
    ASSERT_EQ(seq_parse_stage_text(d->figure, s->stages[1].text), 1);
    // A stale entry past the count must stay unread.
    s->stages[1].inputs[0].calc_vars[1] = 1;
    s->stages[1].inputs[0].calc_vars[SEQ_STEP_IDS - 1] = 1;
    const struct {
        const char* key;
        bool resolved;
    } cases[] = {{"VAR_1", true}, {"VAR_0", false}, {"VAR_2", false}, {"VAR_32", false}, {"VAR_33", false},
                 {"FRAC", false}};
    for (const auto& c : cases) {
        // Cleared before each key, so a target left by VAR_1 cannot pass for the result of a key
        // that was refused.
        s->target_object = nullptr;
        EXPECT_EQ(seq_resolve_var_key(d->figure, c.key), c.resolved) << c.key;
        EXPECT_EQ(s->target_object, c.resolved ? a : nullptr) << c.key;
    }
}

// The first stage read with the live state copies only between objects
// of one kind.
TEST_F(Player, FirstStepReadRefusesAnotherKind)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* seg = placed(obj_create_segment(list, a, b));
    FigObject* on = placed(obj_create_pointon(list, seg));
    ASSERT_NE(on, nullptr);
    obj_point_on_set_parameter(on, 0.25);
    settle();
    FigObject* sequence = make_sequence(two_stages({}));
    settle();
    load(sequence);
    SequenceState* s = state();
    ASSERT_EQ(seq_parse_stage_text(d->figure, s->stages[0].text), 1);
    // The four are the two end points, the segment and the point on it, numbered in the order they
    // were made. The sequence and its button are not counted, as the stage text was written before
    // they existed.
    ASSERT_EQ(seq_parsed_count(d->figure), 4);
    // Same kinds: the live state comes in.
    ObjectList* read = seq_read_first_step(d->figure);
    ASSERT_NE(read, nullptr);
    obj_list_free(&read);
    // The point on the segment (number 4) bound to a free point.
    ASSERT_EQ(seq_bind(d->figure, a, seq_parsed_object(d->figure, 4), 0), 1);
    EXPECT_EQ(seq_read_first_step(d->figure), nullptr);
}

// ---- Hostile sequences -----------------------------------------------------------------------

TEST_F(Player, HostileSequencesEndOrWaitAndStopRestores)
{
    point(0, 0);
    point(1, 1);
    settle();
    const std::string base = stage_text();
    // Both stages show the two points, so the outcome depends on the one input under test. The
    // step is taken by value, which lets the loops below go on changing theirs.
    auto with = [&](SequenceStep in) {
        RecordedSequence stages(2);
        stages[0].figure = base;
        stages[1].figure = base;
        stages[1].inputs.push_back(in);
        return stages;
    };
    // How playback ends: with the error, still waiting on an input it
    // retries, finished without error, or never started.
    enum Outcome { kError, kWaits, kEnds, kStops };
    struct Case {
        std::string name;
        RecordedSequence stages;
        Outcome outcome;
    };
    std::vector<Case> cases;
    // The figure holds two points, so 3 is the first number past the end; the others cover empty
    // space, a negative number, one far off and the largest value.
    for (int32_t id : {0, -3, 3, 99, INT32_MAX}) {
        SequenceStep move = input(SEQ_MOVE, id);
        move.dx = 1;
        // Number 0 is empty space: a move there has nothing to do.
        cases.push_back({"move number " + std::to_string(id), with(move), id == 0 ? kEnds : kError});
        cases.push_back({"rotate number " + std::to_string(id), with(input(SEQ_ROTATE, id)), kError});
    }
    for (const char* key : {"VAR_0", "VAR_33", "VAR_", "VAR_99999999999", "VAR_2"}) {
        SequenceStep calc = input(SEQ_CALC, 0);
        calc.calc = 1;
        calc.key = key;
        calc.calc_var_count = 1;
        calc.calc_vars[0] = 1;
        cases.push_back({key, with(calc), kError});
    }
    // The three non-finite values must be refused, while 1e308 is finite and may be carried out as
    // a click or a move, however far outside the view it lies. A point can neither be turned nor
    // take a value, so there the outcome is the same for all four.
    for (double bad : {double(NAN), double(INFINITY), -double(INFINITY), 1e308}) {
        const bool finite = std::isfinite(bad);
        const std::string b = std::to_string(bad);
        SequenceStep click = input(SEQ_CLICK, 0);
        click.x = bad, click.y = bad;
        cases.push_back({"click at " + b, with(click), finite ? kEnds : kError});
        SequenceStep rotate = input(SEQ_ROTATE, 1);
        rotate.angle = bad;
        cases.push_back({"point turned to " + b, with(rotate), kError});
        SequenceStep value = input(SEQ_OBJECT_VALUE, 1);
        value.number_value = bad;
        cases.push_back({"value " + b + " on a point", with(value), kWaits});
        SequenceStep move = input(SEQ_MOVE, 1);
        move.dx = bad;
        cases.push_back({"move by " + b, with(move), finite ? kEnds : kWaits});
    }
    RecordedSequence unreadable = with(input(SEQ_CLICK, 1));
    unreadable[1].figure = "<figure><point(1,2,3";
    cases.push_back({"unreadable stage", unreadable, kWaits});  // parsed again every tick
    RecordedSequence garbage = with(input(SEQ_CLICK, 1));
    garbage[0].figure = "\x01\x02 not a figure";
    cases.push_back({"first stage without objects", garbage, kError});  // the live points lie outside it
    RecordedSequence never = with(input(SEQ_CLICK, 0));
    FigObject* extra = point(5, 5);
    // The extra point exists only while this text is written and is deleted right after. The last
    // stage therefore asks for three points where the replay has two, and no input can supply the
    // third.
    never[1].figure = stage_text();  // holds a third point the replay never makes
    fig_delete_object(&extra, d->figure);
    cases.push_back({"never matches", never, kError});
    cases.push_back({"no stages", RecordedSequence{}, kStops});

    int32_t number = 1;
    for (Case& c : cases) {
        FigObject* sequence = make_sequence(c.stages, number++);
        settle();
        const std::string before = figure_text(d);
        doc_take_all_dirty_flags(d);
        ASSERT_EQ(fig_press_sequence_button(d->figure, button_of(sequence)), 1) << c.name;
        tick();
        // A sequence that could not be loaded is not paused here, so play is asked for only where
        // there is something to play. After 400 ticks, or 6400 ms, one that is still playing is
        // counted as waiting.
        if (d->play_state == SEQ_PLAY_PAUSED) {
            play(sequence);
            for (int i = 0; i < 400 && d->play_state == SEQ_PLAY_PLAYING; ++i)
                tick();
        }
        const bool error = doc_take_dirty_flags(d, DIRTY_MESSAGE) != 0;
        // Finished covers both a clean end and an error, so the message flag decides between them.
        // Any other state, such as paused, becomes -1, which equals none of the expected outcomes
        // and fails the case.
        const Outcome got = d->play_state == SEQ_PLAY_PLAYING    ? kWaits
                            : d->play_state == SEQ_PLAY_STOPPED  ? kStops
                            : d->play_state == SEQ_PLAY_FINISHED ? (error ? kError : kEnds)
                                                                 : Outcome(-1);
        EXPECT_EQ(got, c.outcome) << c.name;
        // Called whatever the outcome was, even if playback has stopped already. The figure must
        // equal the text taken before the press in each case, so a broken sequence may not leave a
        // trace either.
        seq_stop_all(d);
        EXPECT_EQ(d->play_state, SEQ_PLAY_STOPPED) << c.name;
        EXPECT_EQ(d->figure->sequence, nullptr) << c.name;
        EXPECT_EQ(figure_text(d), before) << c.name;
        clear_message();
        // fig_delete_object takes the address of the pointer, so a separate variable is used and
        // sequence keeps its value for the second call. The button goes before the sequence it was
        // built on, and the next case finds the two points alone.
        FigObject* holder = button_of(sequence);
        fig_delete_object(&holder, d->figure);
        holder = sequence;
        fig_delete_object(&holder, d->figure);
    }
}

}  // namespace
