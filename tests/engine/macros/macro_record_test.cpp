// Recording macros, macro equality, instance parents and the application
// of a macro, all or nothing.
#include "macro_fixture.h"

#include <pthread.h>

#include "kernel/kinds/line.h"
#include "objects/expression_kind.h"

namespace {

using MacroRecordTest = MacroTest;

TEST_F(MacroRecordTest, RecordingAcceptsWhatDerivesFromTheInputsAndFreeValuesOnly)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* stray = point(9, 9);
    FigObject* ratio = number(2);
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    // stray is a free point outside the input lists below, so this midpoint cannot be derived from
    // the inputs. The dilation uses ratio, which is also free and no input, but a number and
    // therefore allowed.
    FigObject* off = obj_create_pt_mid2pts(list, a, stray);
    FigObject* scaled = obj_create_pt_dilate(list, b, a, ratio);
    ASSERT_TRUE(mid && off && scaled);
    struct Case {
        const char* what;
        std::vector<FigObject*> inputs, results;
        bool accepted;
    };
    const Case cases[] = {
        {"built from the inputs", {a, b}, {mid}, true},
        {"built on a free point that is no input", {a, b}, {off}, false},
        {"built on a free number", {a, b}, {scaled}, true},
        {"an object both input and result", {a, b}, {b, mid}, false},
        {"an input given twice", {a, a}, {mid}, false},
        {"a result given twice", {a, b}, {mid, mid}, false},
        {"a missing input", {a, nullptr}, {mid}, false},
        {"a missing result", {a, b}, {nullptr}, false},
    };
    for (const Case& c : cases) {
        // Taken anew in each round, because an accepted macro may lengthen the list for the cases
        // after it.
        int32_t before = list->count;
        FigObject* macro = record(c.inputs, c.results);
        EXPECT_EQ(macro != nullptr, c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_EQ(list->count, before) << c.what << ": a refused macro is not left behind";
        }
    }
}

TEST_F(MacroRecordTest, MacrosAreEqualExactlyWhenTextsAndIndexesAgree)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    FigObject* bisector = obj_create_ln_perpbis_2p(list, a, b);
    FigObject* first = record({a, b}, {mid});
    ASSERT_NE(first, nullptr);
    // Without duplicates kept the same recording is the first macro again.
    EXPECT_EQ(record({a, b}, {mid}), first);
    // From here an equal recording becomes an object of its own, which the comparison of two
    // separate but equal macros needs.
    list->keep_duplicates = 1;
    FigObject* second = record({a, b}, {mid});
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    FigObject* other = record({a, b}, {bisector});
    // The same midpoint with its inputs listed in the other order. The geometry would not differ,
    // but the index lists do, and that is enough to make the macros unequal.
    FigObject* swapped = record({b, a}, {mid});
    ASSERT_TRUE(other && swapped);
    EXPECT_EQ(macro_equal(first, first), 1);
    EXPECT_EQ(macro_equal(first, second), 1);
    EXPECT_EQ(macro_equal(first, other), 0) << "texts differ";
    EXPECT_EQ(macro_equal(first, swapped), 0) << "input lists differ";
    // An object that is no macro compares as unequal instead of causing an error.
    EXPECT_EQ(macro_equal(first, a), 0);
    // second equals itself as well, yet the search answers with first, the other macro that
    // matches it.
    EXPECT_EQ(macro_find_equal(list, second), first);
    // The copy has templates of its own.
    MacroData* d1 = obj_macro_data(first);
    MacroData* d2 = obj_macro_data(second);
    // Equal macros share neither input templates nor the figure that holds them, so working with
    // one does not disturb the other.
    EXPECT_NE(d1->inputs[0], d2->inputs[0]);
    EXPECT_NE(d1->figure, d2->figure);
}

TEST_F(MacroRecordTest, StoredFormRefusesBadCountsIndexesAndTexts)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    FigObject* macro = record({a, b}, {mid});
    ASSERT_NE(macro, nullptr);
    const MacroData* d = obj_macro_data(macro);
    std::string text = d->text;
    // The valid indexes are read from the recorded macro instead of being written out, so the test
    // does not depend on how recording numbers the objects.
    const int32_t good_in[] = {d->input_indexes[0], d->input_indexes[1]};
    // Serials start at 1, so 0 names no object. Only one entry is bad here, which shows that each
    // index is checked and not just the first.
    const int32_t zero_in[] = {d->input_indexes[0], 0};
    const int32_t good_out[] = {d->result_indexes[0]};
    const int32_t zero_out[] = {0};
    const int32_t far_out[] = {99};
    // ni and nf are the lengths of in and out. The cases with a count of 0 still pass a valid
    // array, so the count alone must cause the refusal.
    struct Case {
        const char* what;
        const char* text;
        int32_t ni;
        const int32_t* in;
        int32_t nf;
        const int32_t* out;
        bool made;
    };
    const Case cases[] = {
        {"the recorded form", text.c_str(), 2, good_in, 1, good_out, true},
        {"an input index 0", text.c_str(), 2, zero_in, 1, good_out, false},
        {"a result index 0", text.c_str(), 2, good_in, 1, zero_out, false},
        {"a serial outside the text", text.c_str(), 2, good_in, 1, far_out, false},
        {"no inputs", text.c_str(), 0, good_in, 1, good_out, false},
        {"no results", text.c_str(), 2, good_in, 0, good_out, false},
        {"an empty text", "", 2, good_in, 1, good_out, false},
        {"a missing text", nullptr, 2, good_in, 1, good_out, false},
        {"a text that does not read", "<rn_figure>create_pointonx(", 2, good_in, 1, good_out, false},
    };
    for (const Case& c : cases) {
        int32_t before = list->count;
        // Each case spoils one argument of an otherwise good call. The accepted case is judged by
        // equality with the recorded macro, and a refused one must leave the list at its old
        // length.
        FigObject* made = obj_create_macro(list, c.text, c.ni, c.in, c.nf, c.out);
        EXPECT_EQ(made != nullptr, c.made) << c.what;
        if (made) {
            EXPECT_EQ(macro_equal(made, macro), 1) << c.what;
        } else {
            EXPECT_EQ(list->count, before) << c.what;
        }
    }
}

TEST_F(MacroRecordTest, InstanceParentsFollowTheInputFamilies)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 0);
    FigObject* c = point(1, 3);
    FigObject* d = point(5, 5);
    FigObject* line = obj_create_line2pts(list, a, b);
    FigObject* vector = obj_create_vector2pts(list, c, d);
    FigObject* n = number(3);
    ASSERT_TRUE(line && vector && n);
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    // One macro per input family: points, a line, a vector and a number. Each recorded input
    // decides what may stand in its place when an instance is made.
    FigObject* by_points = record({a, b}, {mid});
    FigObject* by_line = record({line, c}, {obj_create_ln_perpen(list, line, c)});
    FigObject* by_vector = record({vector, a}, {obj_create_pt_transl_v(list, a, vector)});
    FigObject* by_number = record({a, b, n}, {obj_create_pt_dilate(list, b, a, n)});
    ASSERT_TRUE(by_points); ASSERT_TRUE(by_line); ASSERT_TRUE(by_vector); ASSERT_TRUE(by_number);
    FigObject* e = point(7, 1);
    FigObject* other_line = obj_create_line2pts(list, d, e);
    FigObject* other_vector = obj_create_vector2pts(list, e, a);
    struct Case {
        const char* what;
        std::vector<FigObject*> parents;
        bool fits;
    };
    // Lines and vectors are not interchangeable both ways: a macro recorded on a vector takes a
    // line, but one recorded on a line refuses a vector.
    const Case cases[] = {
        {"a two-input macro and two points", {by_points, c, d}, true},
        {"one parent too few", {by_points, c}, false},
        {"one parent too many", {by_points, c, d, e}, false},
        {"a number for a point", {by_points, c, n}, false},
        {"a parent twice", {by_points, c, c}, false},
        {"no macro first", {c, by_points, d}, false},
        {"a line for a line", {by_line, other_line, e}, true},
        {"a vector for a line", {by_line, other_vector, e}, false},
        {"a vector for a vector", {by_vector, other_vector, e}, true},
        {"a line for a vector", {by_vector, other_line, e}, true},
        {"a free number for a number", {by_number, c, d, number(5)}, true},
    };
    // The size counts the macro itself, so a two-input macro fits only with three parents.
    for (const Case& k : cases)
        EXPECT_EQ(obj_check_macro_instance_parents(k.parents.data(), static_cast<int32_t>(k.parents.size())),
                  k.fits ? 1 : 0)
            << k.what;
    EXPECT_NE(instance(by_points, {c, d}, 0), nullptr);
    // by_points has one result, which leaves 0 as its only valid index.
    EXPECT_EQ(instance(by_points, {c, d}, 1), nullptr) << "an index equal to the result count";
    EXPECT_EQ(instance(by_points, {c, d}, -1), nullptr);
    EXPECT_EQ(instance(by_points, {c}, 0), nullptr);
    int32_t count = 0;
    EXPECT_EQ(obj_get_macro_initial_count(by_number, &count), 1);
    EXPECT_EQ(count, 3);
    // count still holds 3 from the call before, so reading 0 afterwards shows that a refused call
    // resets it.
    EXPECT_EQ(obj_get_macro_initial_count(a, &count), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(obj_macro_initial_accepts(by_vector, 0, other_line), 1);
    EXPECT_EQ(obj_macro_initial_accepts(by_line, 0, other_vector), 0);
    // by_line has two inputs, at positions 0 and 1. Position 2 is out of range and is refused even
    // though the object offered is a line.
    EXPECT_EQ(obj_macro_initial_accepts(by_line, 2, other_line), 0);
}

TEST_F(MacroRecordTest, AnInstanceReplaysItsResultOnNewInputsAndFollowsThem)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 2);
    FigObject* macro = record({a, b}, {obj_create_pt_mid2pts(list, a, b)});
    ASSERT_NE(macro, nullptr);
    FigObject* c = point(10, 10);
    FigObject* d = point(20, 16);
    FigObject* inst = instance(macro, {c, d}, 0);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->kind, KIND_MACRO_POINT);
    EXPECT_EQ(obj_macro_instance_index(inst), 0);
    // The instance refers to the macro's own result object, the same pointer and not a copy of it.
    EXPECT_EQ(obj_macro_instance_template(inst), obj_macro_data(macro)->results[0]);
    // The midpoint of (10, 10) and (20, 16) is (15, 13). After d moves to (30, 30) it is (20, 20),
    // and the test needs no recompute call because reading the point brings it up to date.
    Vec2 m = at(inst);
    EXPECT_DOUBLE_EQ(m.x, 15);
    EXPECT_DOUBLE_EQ(m.y, 13);
    move(d, 30, 30);
    m = at(inst);
    EXPECT_DOUBLE_EQ(m.x, 20);
    EXPECT_DOUBLE_EQ(m.y, 20);
    // Same macro, same inputs and same index: with duplicates not kept, the existing instance is
    // returned.
    EXPECT_EQ(instance(macro, {c, d}, 0), inst) << "found again";
}

TEST_F(MacroRecordTest, ApplyingIsAllOrNothing)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 2);
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    FigObject* expr = obj_create_expression(list, "x+1");
    ASSERT_TRUE(mid && expr);
    // An expression is no result an instance can stand for.
    FigObject* macro = record({a, b}, {mid, expr});
    // Recording accepts the expression as a result, so the refusal can come only when the macro is
    // applied. The midpoint stands before it in the result list, which makes this a test that no
    // partial application is left behind.
    ASSERT_NE(macro, nullptr);
    FigObject* c = point(10, 10);
    FigObject* d = point(20, 16);
    // The count alone would miss an object exchanged for another, so the text is compared as well.
    std::string before = text_of(list);
    int32_t count = list->count;
    EXPECT_EQ(apply(macro, {c, d}), 0);
    EXPECT_EQ(list->count, count);
    EXPECT_EQ(text_of(list), before);
    // An instance that existed before stays.
    FigObject* kept = instance(macro, {c, d}, 0);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(apply(macro, {c, d}), 0);
    EXPECT_EQ(obj_macro_instance_index(kept), 0);
    EXPECT_EQ(list->last, kept);
}

TEST_F(MacroRecordTest, ASecondApplicationFindsEveryInstanceAndAddsNothing)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 2);
    FigObject* dist = obj_create_nb_distance(list, a, b);
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    ASSERT_TRUE(dist && mid);
    // The recorded number is given 5 decimals so that the 2 found on the instance cannot have come
    // from its template.
    ASSERT_EQ(obj_set_decimals(dist, 5), 1);
    FigObject* macro = record({a, b}, {mid, dist});
    ASSERT_NE(macro, nullptr);
    FigObject* c = point(1, 1);
    FigObject* d = point(4, 5);
    Placed first, second;
    ASSERT_EQ(apply_placed(macro, {c, d}, &first), 1);
    ASSERT_EQ(first.objects.size(), 2u);
    EXPECT_EQ(first.fresh, (std::vector<int>{1, 1}));
    FigObject* shown = first.objects[1];
    EXPECT_EQ(shown->kind, KIND_MACRO_NUMBER);
    double v = 0;
    ASSERT_EQ(obj_get_value(shown, &v), 1);
    // From (1, 1) to (4, 5) the distance is the square root of 9 + 16, which is 5.
    EXPECT_NEAR(v, 5.0, 1e-12);
    int32_t decimals = 0;
    EXPECT_EQ(obj_get_decimals(shown, &decimals), 1);
    EXPECT_EQ(decimals, 2);
    // The display is changed by hand before the text is taken, so that the second application has
    // something to reset.
    obj_set_decimals(shown, 4);
    std::string before = text_of(list);
    int32_t count = list->count;
    ASSERT_EQ(apply_placed(macro, {c, d}, &second), 1);
    EXPECT_EQ(second.objects, first.objects);
    EXPECT_EQ(second.fresh, (std::vector<int>{0, 0}));
    EXPECT_EQ(list->count, count);
    EXPECT_EQ(obj_get_decimals(shown, &decimals), 1);
    EXPECT_EQ(decimals, 2) << "a number shows 2 decimals after every application";
    // Puts back the one setting the application is known to change. If the texts then agree, it
    // changed nothing else.
    obj_set_decimals(shown, 4);
    EXPECT_EQ(text_of(list), before);
}

// A thread function receives a single pointer, so the arguments and the answer travel together.
// Nothing in it is owned, and the caller must keep it alive until the thread has been joined.
struct ChainWalk {
    MacroMarks* marks;
    FigObject* end;
    FigObject* const* inputs;
    int answer;
};

// Only stores the answer; the checks are made on the main thread after the join.
void* walk_chain(void* data)
{
    ChainWalk* w = static_cast<ChainWalk*>(data);
    w->answer = macro_mark_derivable(w->marks, w->end, 2, w->inputs, 0);
    return nullptr;
}

// The derivation runs on a thread with a small stack: a walk that needs
// stack in proportion to the chain overflows it.
TEST_F(MacroRecordTest, DerivationWalksChainsOfAnyLengthOnASmallStack)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(1, 0);
    FigObject* end = b;
    list->keep_duplicates = 1;
    // Each midpoint has the previous one as a parent, so the dependency chain is 100000 deep. The
    // positions 0.5, 0.25 and so on soon crowd onto a, which does not matter because the walk asks
    // about parents and not coordinates.
    for (int i = 0; i < 100000; ++i)
        end = obj_create_pt_mid2pts(list, a, end);
    ASSERT_NE(end, nullptr);
    FigObject* stray = point(5, 5);
    FigObject* off = obj_create_pt_mid2pts(list, end, stray);
    FigObject* inputs[] = {a, b};
    MacroMarks* marks = macro_marks_new();
    // The answer starts at -2, a value different from the 1, 0 and -1 expected in this test, so a
    // walk that never stored its answer would be noticed.
    ChainWalk walk = {marks, end, inputs, -2};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 256 KiB spread over 100000 levels is under 3 bytes each, so a walk that recurses once per
    // level cannot fit.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attr, walk_chain, &walk), 0);
    // The join has to come before the answer and the marks are read, since the thread writes both.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(walk.answer, 1);
    // A successful walk marks the object asked about and the inputs it reached, here at opposite
    // ends of the chain.
    EXPECT_TRUE(macro_marked(marks, end));
    EXPECT_TRUE(macro_marked(marks, b));
    // Reuses the marks of the first walk. off has one derivable parent, end, and one that is not,
    // stray; the refusal must leave neither off nor stray marked.
    EXPECT_EQ(macro_mark_derivable(marks, off, 2, inputs, 0), 0);
    EXPECT_FALSE(macro_marked(marks, off));
    EXPECT_FALSE(macro_marked(marks, stray));
    // The last argument decides about free objects that are no inputs. With 1, stray is accepted
    // and off becomes derivable.
    EXPECT_EQ(macro_mark_derivable(marks, off, 2, inputs, 1), 1) << "free objects accepted";
    // Missing marks give -1, which keeps a failed call apart from the 0 that means not derivable.
    EXPECT_EQ(macro_mark_derivable(nullptr, off, 2, inputs, 1), -1);
    macro_marks_free(marks);
}

}  // namespace
