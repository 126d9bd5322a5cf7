// Reading and editing object properties through a descriptor: the record
// itself, each group on the kinds it concerns, the change notifications and
// the recomputation that a write sets off.

#include <gtest/gtest.h>

#include <string>

#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/figure.h"
#include "kernel/figure_state.h"
#include "kernel/frame_constructors.h"
#include "kernel/graph.h"
#include "kernel/kinds/line.h"
#include "kernel/number_constructors.h"
#include "kernel/object_list.h"
#include "kernel/object_descriptor.h"
#include "kernel/params.h"
#include "kernel/setters.h"
#include "kernel/style_access.h"
#include "kernel/style_classes.h"
#include "kernel/util.h"
#include "objects/action_kind.h"
#include "objects/action_script.h"
#include "objects/expression_kind.h"
#include "objects/object_describe.h"
#include "support/layered_figure.h"

namespace {

// Checks the round trip in which fig_describe_object fills an ObjectDescriptor for the groups
// named in its mask and fig_apply_description writes those groups back to an object. Most tests
// describe an object, edit fields of the fixture's one shared descriptor, apply it and then look
// at the object or describe it again. Two counters raised by the figure's hooks separate a real
// change from a write that succeeded without effect. The record test and the class table at the
// top need no figure.
int g_changed = 0;
int g_added = 0;
// The hook receives just the figure, so the count sits at namespace scope rather than in the
// fixture.
void count_changed(Figure*) { ++g_changed; }
void count_added(Figure*) { ++g_added; }

// Building a std::string from a null pointer is undefined, so an unset text becomes a marker that
// fails the comparison in the ordinary way.
std::string str(const char* text)
{
    return text ? text : "(null)";
}

class DescriptorTest : public LayeredFigureTest {
protected:
    void SetUp() override
    {
        // The base setup comes first because fig is used right after it. The counters outlive a
        // single test, so they are zeroed last and each test counts from 0.
        LayeredFigureTest::SetUp();
        fig->event_hooks.changed = count_changed;
        fig->event_hooks.objects_changed_after_build = count_added;
        g_changed = g_added = 0;
    }
    void TearDown() override
    {
        objdesc_free(&desc);
        // A count of -1 switches simulated allocation failure off, so a test that ends with it
        // still armed does not pass it on to the teardown below.
        mem_fail_after(-1);
        LayeredFigureTest::TearDown();
    }

    // The checks are EXPECT because the ASSERT forms return without a value and so cannot stand in
    // a function that returns one. Labels, texts and containers made directly with obj_new in the
    // tests below do not pass through here and stay unregistered.
    FigObject* reg(FigObject* obj)
    {
        EXPECT_NE(obj, nullptr);
        placed(obj);
        EXPECT_EQ(fig_register_object(obj, fig), 1);
        return obj;
    }
    FigObject* pt(double x, double y) { return reg(obj_create_freepoint(list, x, y)); }

    // Reads the groups of the mask into the fixture's descriptor.
    void describe(FigObject* obj, uint32_t mask)
    {
        // The reset has to come before the mask is set, because with 0 as its second argument it
        // clears the mask too. It also drops texts left from the previous read, so edits that were
        // not applied are lost.
        objdesc_reset(&desc, 0);
        desc.mask = mask;
        // A failure here leaves just this helper, not the test that called it; the caller goes on
        // with the record as the failed read left it.
        ASSERT_EQ(fig_describe_object(fig, obj, &desc), 1);
    }

    ObjectDescriptor desc = {};
};

TEST(ObjectDescriptorRecord, InitClearsAndResetFreesTextsKeepingTheMaskOnRequest)
{
    ObjectDescriptor d;
    // The record has no initialiser at its declaration, so the zeros and null pointers expected
    // next rest on this call.
    objdesc_init(&d, DESC_NAME | DESC_SCRIPT);
    EXPECT_EQ(d.mask, DESC_NAME | DESC_SCRIPT);
    EXPECT_EQ(d.style.pointshape, 0);
    EXPECT_EQ(d.style.pencolor[3], 0.0);
    EXPECT_EQ(d.name, nullptr);
    EXPECT_EQ(d.media_name_count, 0);

    d.name = str_dup("A");
    d.script = str_dup("onClick(a(1));");
    d.class_code = 7;
    ASSERT_EQ(objdesc_add_media_name(&d, "abc"), 1);
    // With 1 the texts and values go but the mask stays, so the same record can be used to read
    // the same groups from another object.
    objdesc_reset(&d, 1);
    EXPECT_EQ(d.mask, DESC_NAME | DESC_SCRIPT);
    EXPECT_EQ(d.name, nullptr);
    EXPECT_EQ(d.class_code, 0);
    EXPECT_EQ(d.media_names, nullptr);

    d.relation_key = str_dup("k");
    objdesc_reset(&d, 0);
    EXPECT_EQ(d.mask, 0u);
    EXPECT_EQ(d.relation_key, nullptr);

    objdesc_init_empty(&d);
    EXPECT_EQ(d.mask, 0u);
    // Freeing must cope with a record that owns no texts and, on the next line, with no record at
    // all.
    objdesc_free(&d);
    objdesc_free(nullptr);
}

TEST(StyleClasses, KindsMapToTheirClasses)
{
    // The mapping is not one to one: kinds 53 and 54 share class 50, and 57 and 58 share 93. Class
    // 0 is the answer for a kind without a class, which covers 0, 115 and the negative -1, while
    // 114 still gives 72.
    const struct {
        int32_t kind;
        int32_t code;
    } cases[] = {{0, 0},   {1, 1},   {2, 6},    {9, 9},   {13, 13}, {17, 95}, {18, 17}, {29, 28},
                 {30, 37}, {34, 41}, {35, 29},  {43, 70}, {51, 42}, {53, 50}, {54, 50}, {57, 93},
                 {58, 93}, {59, 94}, {75, 78},  {79, 82}, {85, 88}, {99, 46}, {114, 72}, {115, 0}, {-1, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(style_class_of_kind(c.kind), c.code) << "kind " << c.kind;
}

TEST_F(DescriptorTest, IdentityGivesClassShapeAndStyleAttributesOfEachBuiltKind)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(3, 1);
    FigObject* cs = reg(obj_create_coordsystem_1pt(list, a));
    FigObject* number = reg(obj_create_freenumber(list, 2.5));
    // The shape separates line, ray and segment as 0, 1 and 2, but a vector also reports 0, so it
    // takes the class code, 17 against 11, to tell it from a line. A segment's attributes 0x0C
    // lack the bit 0x02 that the line, ray and vector have in 0x0E.
    const struct {
        FigObject* obj;
        int32_t code;
        int32_t shape;
        int32_t attributes;
    } cases[] = {
        {a, 1, 0, 0x09},
        {reg(obj_create_line2pts(list, a, b)), 11, 0, 0x0E},
        {reg(obj_create_ray2pts(list, a, b)), 13, 1, 0x0E},
        {reg(obj_create_segment(list, a, b)), 14, 2, 0x0C},
        {reg(obj_create_vector2pts(list, a, b)), 17, 0, 0x0E},
        {reg(obj_create_circle2pts(list, a, b)), 21, 0, 0x3C},
        {number, 37, 0, 0},
        {reg(obj_create_expression(list, "x+1")), 70, 0, 0},
        {cs, 93, 0, 0},
        {reg(obj_create_grid(list, cs)), 94, 0, 0xBC},
        {reg(obj_create_action(list, number)), 88, 0, 0},
    };
    for (const auto& c : cases) {
        describe(c.obj, DESC_IDENTITY);
        EXPECT_EQ(desc.class_code, c.code) << "kind " << c.obj->kind;
        EXPECT_EQ(desc.line_shape, c.shape) << "kind " << c.obj->kind;
        EXPECT_EQ(desc.style_attributes, c.attributes) << "kind " << c.obj->kind;
        EXPECT_EQ(desc.edit_locked, 0);
        EXPECT_EQ(desc.transient, 0);
    }

    // An edit lock in force hides the style attributes; a construction mark
    // shows as transient.
    fig->editlock_mode = 1;
    ASSERT_EQ(fig_set_object_editlock(fig, a, 1), 1);
    ASSERT_EQ(fig_set_object_flags(fig, a, 1, STATE_TRANSIENT), 1);
    describe(a, DESC_IDENTITY);
    EXPECT_EQ(desc.edit_locked, 1);
    // The same point gave 0x09 in the table above, so a zero here does not mean that the kind has
    // no attributes.
    EXPECT_EQ(desc.style_attributes, 0);
    EXPECT_EQ(desc.transient, 1);
}

TEST_F(DescriptorTest, IdentityOfALabelTellsWhatItShows)
{
    FigObject* p = pt(0, 0);
    FigObject* timer = reg(obj_create_freesymbolicnumber(list, "timer"));
    FigObject* number = reg(obj_create_freenumber(list, 3));
    FigObject* expression = reg(obj_create_expression(list, "2*x"));
    // The role follows the parent and not just its kind of content: a plain number gives 2, while
    // the symbolic number "timer" gives 6.
    const struct {
        FigObject* parent;
        int32_t role;
    } cases[] = {{p, 0}, {expression, 1}, {number, 2}, {timer, 6}};
    for (const auto& c : cases) {
        FigObject* parent = c.parent;
        FigObject* label = obj_new(obj_record_size(1024, KIND_LABEL), list, KIND_LABEL, 1, &parent);
        ASSERT_NE(label, nullptr);
        describe(label, DESC_IDENTITY);
        EXPECT_EQ(desc.class_code, 46);
        EXPECT_EQ(desc.label_kind, c.role) << "parent kind " << parent->kind;
    }
    // An object that is no label reads 0, the same as a label on a point, so label_kind has a
    // meaning only together with class code 46.
    describe(p, DESC_IDENTITY);
    EXPECT_EQ(desc.label_kind, 0);
}

TEST_F(DescriptorTest, StyleIsReadAndWrittenAndAnEqualStyleChangesNothing)
{
    FigObject* p = pt(1, 1);
    describe(p, DESC_STYLE);
    EXPECT_EQ(desc.style.pointshape, 3);
    EXPECT_EQ(desc.style.pencolor[3], 1.0);

    desc.style.pencolor[0] = 1.0;
    desc.style.pointshape = 5;
    // Colour and shape both differ from the stored style, yet one apply raises the hook once, not
    // once per field.
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(g_changed, 1);
    describe(p, DESC_STYLE);
    EXPECT_EQ(desc.style.pencolor[0], 1.0);
    EXPECT_EQ(desc.style.pointshape, 5);

    // The record was just read back, so it equals the object. The call still returns 1: the result
    // reports success, and only the hook tells whether something changed.
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(g_changed, 1);
}

TEST_F(DescriptorTest, PointParametersOfAFreePointReachItsDependents)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(2, 0);
    FigObject* line = reg(obj_create_line2pts(list, a, b));
    FigObject* circle = reg(obj_create_circle1pt(list, a));
    ASSERT_EQ(obj_set_params("color=\"red\"", a), 1);

    // A circle by its centre shows the parameters of that point.
    describe(circle, DESC_POINT_PARAMS);
    EXPECT_EQ(desc.props_present, 1);
    EXPECT_EQ(desc.props_writable, 1);
    EXPECT_NE(str(desc.properties).find("red"), std::string::npos);
    // A point placed on a line is a point too, but it has no point parameters to show.
    describe(reg(obj_create_pointon(list, line)), DESC_POINT_PARAMS);
    EXPECT_EQ(desc.props_present, 0);

    // The line is brought up to date first; otherwise the 0 expected after the write could be left
    // over from its creation and would prove nothing.
    ASSERT_EQ(obj_recompute(line), 1);
    ASSERT_EQ(line->up_to_date, 1);
    describe(a, DESC_POINT_PARAMS);
    str_assign(&desc.properties, "color=\"blue\"");
    ASSERT_EQ(fig_apply_description(fig, &desc, a), 1);
    EXPECT_EQ(line->up_to_date, 0);
    EXPECT_EQ(g_changed, 1);
    char* text = nullptr;
    ASSERT_EQ(obj_get_params_text(a, &text), 1);
    EXPECT_NE(str(text).find("blue"), std::string::npos);
    // The text handed out by obj_get_params_text belongs to the caller and is released with
    // mem_free.
    mem_free(text);

    // An edit-locked point keeps its parameters.
    fig->editlock_mode = 1;
    ASSERT_EQ(fig_set_object_editlock(fig, a, 1), 1);
    describe(a, DESC_POINT_PARAMS);
    EXPECT_EQ(desc.props_writable, 0);
    // An empty text asks for the parameters to be removed. The apply returns 1 all the same and
    // leaves them in place, so a caller has to look at props_writable to learn whether the group
    // can take effect.
    str_assign(&desc.properties, "");
    ASSERT_EQ(fig_apply_description(fig, &desc, a), 1);
    ASSERT_EQ(obj_get_params_text(a, &text), 1);
    EXPECT_NE(text, nullptr);
    mem_free(text);
}

TEST_F(DescriptorTest, LineClippingAppliesToLinesAndRaysAndRecomputesDependents)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(2, 1);
    FigObject* line = reg(obj_create_line2pts(list, a, b));
    FigObject* ray = reg(obj_create_ray2pts(list, a, b));
    FigObject* segment = reg(obj_create_segment(list, a, b));
    FigObject* vector = reg(obj_create_vector2pts(list, a, b));
    FigObject* on = reg(obj_create_pointon(list, line));

    for (FigObject* o : {line, ray}) {
        describe(o, DESC_LINE_CLIP);
        EXPECT_EQ(desc.smartline_present, 1) << "kind " << o->kind;
        EXPECT_EQ(desc.smartline, obj_line_extent_is_enabled(o) ? 1 : 0);
    }
    // Segments and vectors report the flag as not present, so smartline should not be read for
    // them.
    for (FigObject* o : {segment, vector}) {
        describe(o, DESC_LINE_CLIP);
        EXPECT_EQ(desc.smartline_present, 0) << "kind " << o->kind;
    }

    ASSERT_EQ(obj_recompute(on), 1);
    describe(line, DESC_LINE_CLIP);
    // The flag is inverted from whatever it was, so the test holds for either default and the
    // write is a real change.
    int32_t wanted = !desc.smartline;
    desc.smartline = wanted;
    ASSERT_EQ(fig_apply_description(fig, &desc, line), 1);
    EXPECT_EQ(obj_line_extent_is_enabled(line) ? 1 : 0, wanted);
    EXPECT_EQ(on->up_to_date, 0);
    EXPECT_EQ(g_changed, 1);
    describe(line, DESC_LINE_CLIP);
    EXPECT_EQ(desc.smartline, wanted);

    // The same flag again changes nothing.
    ASSERT_EQ(obj_recompute(on), 1);
    // The dependent point was recomputed just before, so an up_to_date still at 1 afterwards shows
    // that an equal flag invalidates nothing.
    ASSERT_EQ(fig_apply_description(fig, &desc, line), 1);
    EXPECT_EQ(on->up_to_date, 1);
    EXPECT_EQ(g_changed, 1);
}

TEST_F(DescriptorTest, ScriptOnAFreeNumberCreatesItsActionAndAnEmptyOneDeletesIt)
{
    FigObject* number = reg(obj_create_freenumber(list, 1));
    // The number is moved to layer 7 alone, so the action's layer below can show that it was not
    // copied from its parent.
    obj_clear_layers(number);
    obj_add_layer(number, 7);
    describe(number, DESC_SCRIPT);
    // has_script says that the object can carry a script, not that it has one; the text is still
    // null here.
    EXPECT_EQ(desc.has_script, 1);
    EXPECT_EQ(desc.script, nullptr);

    const char* script = "onTrue(show_objects($3););";
    str_assign(&desc.script, script);
    ASSERT_EQ(fig_apply_description(fig, &desc, number), 1);
    // The script is not kept on the number itself but in an action object built on it, which is
    // why the number gains a dependent. Creating that object raises the added hook once and the
    // changed hook once.
    ASSERT_EQ(number->dependent_count, 1);
    FigObject* action = number->dependents[0];
    ASSERT_EQ(action->kind, KIND_ACTION);
    EXPECT_NE(action->details->view_state, nullptr);
    EXPECT_EQ(obj_in_layer(action, 1), 1);  // the active layer, not the number's
    EXPECT_EQ(obj_in_layer(action, 7), 0);
    EXPECT_EQ(g_added, 1);
    EXPECT_EQ(g_changed, 1);

    // A second script goes to the same action object.
    const char* other = "onFalse(hide_objects($3););";
    str_assign(&desc.script, other);
    ASSERT_EQ(fig_apply_description(fig, &desc, number), 1);
    EXPECT_EQ(number->dependent_count, 1);
    EXPECT_EQ(g_added, 1);
    // Reading the script through the number or through its action gives the same text, since both
    // lead to the one action object.
    describe(number, DESC_SCRIPT);
    EXPECT_EQ(str(desc.script), other);
    describe(action, DESC_SCRIPT);
    EXPECT_EQ(str(desc.script), other);

    // The record was last read from the action, but the target is the object passed to the apply
    // call, so the empty text acts on the number and deletes the action.
    str_assign(&desc.script, "");
    g_changed = 0;
    ASSERT_EQ(fig_apply_description(fig, &desc, number), 1);
    EXPECT_EQ(number->dependent_count, 0);
    EXPECT_EQ(g_changed, 2);  // the deletion, then the property change
    int32_t actions = 0;
    // The whole object list is searched because an empty dependents array alone would not show
    // that the action had left the figure.
    for (FigObject* o = list->first; o; o = o->next)
        actions += o->kind == KIND_ACTION;
    EXPECT_EQ(actions, 0);
}

TEST_F(DescriptorTest, ScriptOfAPlainObjectIsItsOwn)
{
    FigObject* p = pt(0, 0);
    describe(p, DESC_SCRIPT);
    EXPECT_EQ(desc.has_script, 1);
    str_assign(&desc.script, "onClick(a(1););");
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(str(obj_action_script(p)), "onClick(a(1););");
    // Unlike a free number, a point stores the script itself, so no action object appears among
    // its dependents.
    EXPECT_EQ(p->dependent_count, 0);
    str_assign(&desc.script, "");
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(obj_action_script(p), nullptr);
}

TEST_F(DescriptorTest, NumberGroupTellsWhatTheNumberIsAndFreezesTimers)
{
    FigObject* p = pt(2, 3);
    FigObject* free_number = reg(obj_create_freenumber(list, 2.5));
    FigObject* timer = reg(obj_create_freesymbolicnumber(list, "timer"));
    FigObject* x = reg(obj_create_nb_xcoord(list, p));

    describe(free_number, DESC_NUMBER);
    EXPECT_EQ(desc.number_present, 1);
    EXPECT_EQ(desc.number_free, 1);
    EXPECT_EQ(desc.number_symbolic, 0);
    EXPECT_EQ(desc.number_value_valid, 1);
    EXPECT_EQ(desc.number_value, 2.5);

    describe(x, DESC_NUMBER);
    EXPECT_EQ(desc.number_free, 0);
    EXPECT_EQ(desc.number_coordinate, 1);
    // The value is the x coordinate of the point made at (2, 3), and being derived it is reported
    // as not free.
    EXPECT_EQ(desc.number_value, 2.0);

    describe(p, DESC_NUMBER);
    EXPECT_EQ(desc.number_present, 0);

    // A number whose first referrer is a text is shown by it.
    FigObject* text = obj_new(obj_record_size(1024, KIND_FREE_TEXT), list, KIND_FREE_TEXT, 0, nullptr);
    ASSERT_NE(text, nullptr);
    int32_t slot = 0;
    ASSERT_EQ(obj_add_reference(free_number, text, &slot), REF_ADDED);
    describe(free_number, DESC_NUMBER);
    EXPECT_EQ(desc.number_shown_by_text, 1);
    describe(x, DESC_NUMBER);
    EXPECT_EQ(desc.number_shown_by_text, 0);

    describe(timer, DESC_NUMBER);
    EXPECT_EQ(desc.number_symbolic, 1);
    EXPECT_EQ(desc.number_timer, 1);
    EXPECT_EQ(desc.number_timer_frozen, 0);
    // Freezing is the one part of the number group written back in this test; the value fields are
    // left as they were read.
    desc.number_timer_frozen = 1;
    ASSERT_EQ(fig_apply_description(fig, &desc, timer), 1);
    EXPECT_TRUE(obj_is_timer_frozen(fig, timer));
    EXPECT_EQ(g_changed, 1);

    // Without the timer flag the frozen state is left alone.
    desc.number_timer = 0;
    desc.number_timer_frozen = 0;
    ASSERT_EQ(fig_apply_description(fig, &desc, timer), 1);
    EXPECT_TRUE(obj_is_timer_frozen(fig, timer));
}

TEST_F(DescriptorTest, NameIsReadWrittenAndCleared)
{
    FigObject* p = pt(0, 0);
    describe(p, DESC_NAME);
    // has_name with a null name means that the object may be named but has no name yet. Writing an
    // empty text later brings it back to null rather than storing an empty string.
    EXPECT_EQ(desc.has_name, 1);
    EXPECT_EQ(desc.name, nullptr);
    str_assign(&desc.name, "A");
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(str(p->details->name), "A");
    EXPECT_EQ(g_changed, 1);
    str_assign(&desc.name, "");
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(p->details->name, nullptr);
}

TEST_F(DescriptorTest, StatesEqualToTheObjectsChangeNothingAndNotifyNoOne)
{
    FigObject* p = pt(0, 0);
    ASSERT_EQ(fig_select_object(fig, p, 1), 1);
    describe(p, DESC_STATES);
    EXPECT_EQ(desc.selected.is, 1);
    uint32_t before = p->state;
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(p->state, before);
    // The earlier selection through fig_select_object did not raise the hook either, so the count
    // is still 0.
    EXPECT_EQ(g_changed, 0);

    desc.selected.is = 0;
    desc.masked.is = 1;
    desc.move_locked.is = 1;
    desc.designated.is = 1;
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_FALSE(obj_is_selected(fig, p));
    EXPECT_TRUE(obj_is_masked(fig, p));
    EXPECT_TRUE(obj_is_movelocked(fig, p));
    EXPECT_TRUE(obj_is_designated(fig, p));
    // The figure keeps totals beside the bits in each object, and a write has to keep both in
    // step: selected falls from 1 to 0 and hidden rises from 0 to 1. Four states change here for a
    // single notification.
    EXPECT_EQ(fig->count_selected, 0);
    EXPECT_EQ(fig->count_hidden, 1);
    EXPECT_EQ(g_changed, 1);
}

TEST_F(DescriptorTest, StatesApplyOnlyWhereTheObjectMayTakeThem)
{
    FigObject* a = pt(0, 0);
    FigObject* b = pt(1, 0);
    FigObject* segment = reg(obj_create_segment(list, a, b));
    FigObject* number = reg(obj_create_freenumber(list, 4));

    describe(segment, DESC_STATES);
    EXPECT_EQ(desc.score.can, 0);
    EXPECT_EQ(desc.animated_state.can, 0);
    // Each state pairs "is", the wanted value, with "can", whether the object may take it. Where
    // "can" is 0 the request is passed over without an error.
    desc.score.is = 1;
    desc.animated_state.is = 1;
    ASSERT_EQ(fig_apply_description(fig, &desc, segment), 1);
    EXPECT_FALSE(obj_is_score(fig, segment));
    EXPECT_FALSE(obj_is_animated(fig, segment));

    describe(number, DESC_STATES);
    EXPECT_EQ(desc.score.can, 1);
    desc.score.is = 1;
    ASSERT_EQ(fig_apply_description(fig, &desc, number), 1);
    EXPECT_TRUE(obj_is_score(fig, number));

    // Objects on a locked layer keep their locks.
    fig->layers[0].flags |= LAYER_LOCKED;
    // The point is described again after its layer was locked, because "can" reflects the moment
    // of the read.
    describe(a, DESC_STATES);
    EXPECT_EQ(desc.move_locked.can, 0);
    desc.move_locked.is = 1;
    ASSERT_EQ(fig_apply_description(fig, &desc, a), 1);
    EXPECT_FALSE(obj_is_movelocked(fig, a));
}

TEST_F(DescriptorTest, AnimationOfAFreePointStoresTheSpeedAndStartsIt)
{
    FigObject* p = pt(0, 0);
    FigObject* q = pt(1, 0);
    FigObject* line = reg(obj_create_line2pts(list, p, q));
    describe(line, DESC_ANIMATION);
    EXPECT_EQ(desc.animated, 0);

    describe(p, DESC_ANIMATION);
    // animated tells whether the object can be animated and animation_running whether it is moving
    // now; the line above cannot, even though its points can.
    EXPECT_EQ(desc.animated, 1);
    EXPECT_EQ(desc.animation_running, 0);
    desc.animation_value = 0.75;
    desc.animation_running = 1;
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_TRUE(obj_is_animated(fig, p));
    describe(p, DESC_ANIMATION);
    EXPECT_EQ(desc.animation_value, 0.75);
    EXPECT_EQ(desc.animation_running, 1);

    // A move lock on what is built on the point holds it as well.
    fig_set_object_movelock(fig, line, 1);
    // The lock was put on the line and not on the point, yet both the animation group and the
    // states group now refuse animation for the point.
    describe(p, DESC_ANIMATION);
    EXPECT_EQ(desc.animated, 0);
    describe(p, DESC_STATES);
    EXPECT_EQ(desc.animated_state.can, 0);
}

TEST_F(DescriptorTest, IdentifiersAreAssignedAndANumberNamesItsText)
{
    FigObject* number = reg(obj_create_freenumber(list, 1));
    FigObject* p = pt(0, 0);
    FigObject* label = obj_new(obj_record_size(1024, KIND_LABEL), list, KIND_LABEL, 1, &number);
    ASSERT_NE(label, nullptr);
    // Reading this group can write to the object: with the identifier put back to 0, describing
    // the number has to give it a new one and store it there.
    number->id = 0;
    describe(number, DESC_IDENTIFIERS);
    EXPECT_NE(desc.object_id, 0);
    EXPECT_EQ(desc.object_id, number->id);
    EXPECT_NE(desc.related_id, 0);
    EXPECT_EQ(desc.related_id, label->id);

    describe(p, DESC_IDENTIFIERS);
    EXPECT_EQ(desc.related_id, 0);
}

TEST_F(DescriptorTest, GridsAreEditableUnlessEditLocked)
{
    FigObject* cs = reg(obj_create_coordsystem_1pt(list, pt(0, 0)));
    FigObject* grid = reg(obj_create_grid(list, cs));
    describe(grid, DESC_GRID_AXIS);
    EXPECT_EQ(desc.axis_editable, 1);
    // The permission belongs to the grid and not to the coordinate system it is built on.
    describe(cs, DESC_GRID_AXIS);
    EXPECT_EQ(desc.axis_editable, 0);
    fig->editlock_mode = 1;
    ASSERT_EQ(fig_set_object_editlock(fig, grid, 1), 1);
    describe(grid, DESC_GRID_AXIS);
    EXPECT_EQ(desc.axis_editable, 0);
}

TEST_F(DescriptorTest, ContainerParametersChangeOnlyWhileTheContainerIsEmpty)
{
    FigObject* container = obj_new(obj_record_size(1024, KIND_CONTAINER), list, KIND_CONTAINER, 0, nullptr);
    ASSERT_NE(container, nullptr);
    describe(container, DESC_CONTAINER_PARAMS);
    EXPECT_EQ(desc.container_present, 1);
    EXPECT_EQ(desc.container_empty, 1);
    str_assign(&desc.container_params, "limit=\"2\"");
    ASSERT_EQ(fig_apply_description(fig, &desc, container), 1);
    describe(container, DESC_CONTAINER_PARAMS);
    EXPECT_NE(str(desc.container_params).find("limit"), std::string::npos);

    FigObject* token = pt(0, 0);
    obj_set_token_container(token, container);
    describe(container, DESC_CONTAINER_PARAMS);
    EXPECT_EQ(desc.container_empty, 0);
    // The empty text would clear the limit set above. While a token is inside, the apply returns
    // 1, keeps the parameters and raises no notification.
    str_assign(&desc.container_params, "");
    g_changed = 0;
    ASSERT_EQ(fig_apply_description(fig, &desc, container), 1);
    EXPECT_NE(obj_properties(container), nullptr);
    EXPECT_EQ(g_changed, 0);
    obj_set_token_container(token, nullptr);
}

TEST_F(DescriptorTest, AFailedReadClearsEverythingButTheMask)
{
    FigObject* p = pt(0, 0);
    ASSERT_EQ(obj_set_name(p, "A"), 1);
    objdesc_init(&desc, DESC_IDENTITY | DESC_NAME);
    // The script group is not in the mask, so this text shows that a failed read clears the whole
    // record and not just the groups asked for.
    desc.script = str_dup("left over");
    // With 0 the very next allocation fails; the later test passes 1 to let one succeed first.
    mem_fail_after(0);
    EXPECT_EQ(fig_describe_object(fig, p, &desc), 0);
    mem_fail_after(-1);
    EXPECT_EQ(desc.mask, DESC_IDENTITY | DESC_NAME);
    EXPECT_EQ(desc.class_code, 0);
    EXPECT_EQ(desc.has_name, 0);
    EXPECT_EQ(desc.name, nullptr);
    EXPECT_EQ(desc.script, nullptr);

    // The mask survived the failure, so the same record can be read again without being set up
    // anew.
    EXPECT_EQ(fig_describe_object(fig, p, &desc), 1);
    EXPECT_EQ(desc.class_code, 1);
    EXPECT_EQ(str(desc.name), "A");
}

TEST_F(DescriptorTest, AFailedWriteKeepsTheEarlierGroupsAndNotifiesNoOne)
{
    FigObject* p = pt(0, 0);
    describe(p, DESC_STYLE | DESC_NAME);
    desc.style.pointshape = 7;
    str_assign(&desc.name, "B");
    mem_fail_after(1);  // the style record is made, the name copy fails
    EXPECT_EQ(fig_apply_description(fig, &desc, p), 0);
    mem_fail_after(-1);
    ObjectStyle style;
    ASSERT_EQ(obj_get_style(p, &style), 1);
    // Groups are written one after another and not rolled back: the style is stored before the
    // name fails. A result of 0 therefore does not mean that the object is unchanged, and the hook
    // stays silent even though its style is new.
    EXPECT_EQ(style.pointshape, 7);
    EXPECT_EQ(p->details->name, nullptr);
    EXPECT_EQ(g_changed, 0);
}

TEST_F(DescriptorTest, TheDataViewGroupAlwaysNotifies)
{
    FigObject* p = pt(0, 0);
    // Nothing is edited after the read, so name and style alone would notify no one; the single
    // notification comes from the data view bit. Once that bit leaves the mask, the same apply
    // leaves the count at 1.
    describe(p, DESC_DATA_VIEW | DESC_NAME | DESC_STYLE);
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(g_changed, 1);
    desc.mask = DESC_NAME | DESC_STYLE;
    ASSERT_EQ(fig_apply_description(fig, &desc, p), 1);
    EXPECT_EQ(g_changed, 1);
}

TEST_F(DescriptorTest, MissingArgumentsFail)
{
    FigObject* p = pt(0, 0);
    objdesc_init(&desc, DESC_NAME);
    EXPECT_EQ(fig_describe_object(nullptr, p, &desc), 0);
    EXPECT_EQ(fig_describe_object(fig, nullptr, &desc), 0);
    EXPECT_EQ(fig_describe_object(fig, p, nullptr), 0);
    EXPECT_EQ(fig_apply_description(nullptr, &desc, p), 0);
    EXPECT_EQ(fig_apply_description(fig, nullptr, p), 0);
    EXPECT_EQ(fig_apply_description(fig, &desc, nullptr), 0);
}

}  // namespace
