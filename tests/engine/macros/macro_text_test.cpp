// Macros and instances in figure texts: written and read back unchanged,
// nested macros included, and damaged records refused cleanly.
#include "macro_fixture.h"

#include "objects/text_kind.h"

namespace {

using MacroTextTest = MacroTest;

// Two points, a midpoint macro and an instance of it, and a second macro
// whose construction holds that instance (so its text holds the first
// macro), applied in its turn.
void build_nested(ObjectList* list, FigObject** inner, FigObject** outer)
{
    // The midpoint of (0,0) and (4,2) is the whole construction of the inner macro, with a and b
    // as inputs and mid as its one result.
    FigObject* a = obj_create_freepoint(list, 0, 0);
    FigObject* b = obj_create_freepoint(list, 4, 2);
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    FigObject* in[] = {a, b};
    *inner = obj_create_macro_from_objects(list, 2, in, 1, &mid);
    ASSERT_NE(*inner, nullptr);
    FigObject* c = obj_create_freepoint(list, 1, 7);
    FigObject* d = obj_create_freepoint(list, -3, 5);
    // The macro itself leads the parents, followed by one object for each of its two inputs, so
    // the count passed is 3 and not 2.
    FigObject* parents[] = {*inner, c, d};
    FigObject* inst = obj_create_macroinst(list, 3, parents, 0, 0);
    ASSERT_NE(inst, nullptr);
    // Both results hang on inst, so recording them has to take the instance, and through it the
    // inner macro, into the outer construction.
    FigObject* circle = obj_create_circle2pts(list, inst, c);
    FigObject* dist = obj_create_nb_distance(list, inst, d);
    ASSERT_TRUE(circle && dist);
    FigObject* outs[] = {circle, dist};
    // Just c and d are named as inputs. The instance lies between them and the results, which is
    // what makes the outer macro a nested one.
    FigObject* ins[] = {c, d};
    *outer = obj_create_macro_from_objects(list, 2, ins, 2, outs);
    ASSERT_NE(*outer, nullptr);
    FigObject* e = obj_create_freepoint(list, 10, 10);
    FigObject* f = obj_create_freepoint(list, 12, 9);
    FigObject* ef[] = {e, f};
    // The fatal checks return from this helper alone, and googletest allows them in void
    // functions, which is why the macros go back through pointers instead of a return value.
    ASSERT_EQ(obj_apply_macro(list, *outer, 2, ef, nullptr), 1);
}

TEST_F(MacroTextTest, NestedMacrosAndInstancesReadBackToTheSameText)
{
    FigObject *inner = nullptr, *outer = nullptr;
    build_nested(list, &inner, &outer);
    // The outer construction carries the inner macro inside its own text.
    EXPECT_NE(std::string(obj_macro_data(outer)->text).find("create_macro("), std::string::npos);
    // This text is the yardstick: the list is written once, read into an empty list and written
    // again, and any field lost or changed on the way would show as a difference between the two
    // texts.
    std::string first = text_of(list);
    ObjectList* copy = obj_list_new();
    // The flag is set before reading starts, so it holds for each object the text creates.
    copy->keep_duplicates = 1;
    ASSERT_EQ(read_into(copy, first), 1);
    EXPECT_EQ(text_of(copy), first);
    // The instances read back compute as the originals do.
    FigObject* original = list->last;
    FigObject* read = copy->last;
    ASSERT_EQ(read->kind, original->kind);
    double a = 0, b = 0;
    ASSERT_EQ(obj_get_value(original, &a), 1);
    ASSERT_EQ(obj_get_value(read, &b), 1);
    EXPECT_NEAR(a, b, 1e-12);
    obj_list_free(&copy);
}

TEST_F(MacroTextTest, ACopiedMacroRebuildsTemplatesOfItsOwn)
{
    FigObject *inner = nullptr, *outer = nullptr;
    build_nested(list, &inner, &outer);
    list->keep_duplicates = 1;
    // The new object has the size of a macro record but no content yet; obj_copy_data below fills
    // it from outer.
    FigObject* copy = obj_new(obj_record_size(sizeof(MacroData), KIND_MACRO), list, KIND_MACRO, 0, nullptr);
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(obj_copy_data(copy, outer, 1, 0, 0, 0), 1);
    MacroData* from = obj_macro_data(outer);
    MacroData* to = obj_macro_data(copy);
    // The copy has to match by content and still share no pointer with its source: figure, inputs
    // and results must each be another object, or a change to one macro's templates would reach
    // the other.
    EXPECT_EQ(macro_equal(copy, outer), 1);
    ASSERT_TRUE(to->figure && to->inputs && to->results);
    EXPECT_NE(to->figure, from->figure);
    for (int32_t i = 0; i < to->input_count; ++i)
        EXPECT_NE(to->inputs[i], from->inputs[i]);
    for (int32_t i = 0; i < to->result_count; ++i) {
        EXPECT_NE(to->results[i], from->results[i]);
        EXPECT_EQ(to->results[i]->kind, from->results[i]->kind);
    }
    // The first copy was made from a macro without this description, so it is set here and copied
    // once more to show that it travels with the data.
    ASSERT_EQ(obj_set_macro_description(copy, "two points"), 1);
    FigObject* again = obj_new(obj_record_size(sizeof(MacroData), KIND_MACRO), list, KIND_MACRO, 0, nullptr);
    ASSERT_EQ(obj_copy_data(again, copy, 1, 0, 0, 0), 1);
    EXPECT_STREQ(obj_macro_data(again)->description, "two points");
    // An object of another kind is refused with 0 instead of having its data taken for a macro's.
    EXPECT_EQ(obj_set_macro_description(point(0, 0), "x"), 0) << "no macro";
}

TEST_F(MacroTextTest, DamagedMacroRecordsFailCleanly)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 2);
    // The midpoint serves just to record the macro. The macro keeps templates of its own, so it
    // outlives the deletion of mid further down.
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    FigObject* in[] = {a, b};
    FigObject* macro = obj_create_macro_from_objects(list, 2, in, 1, &mid);
    ASSERT_NE(macro, nullptr);
    FigObject* parents[] = {macro, point(1, 1), point(3, 3)};
    ASSERT_NE(obj_create_macroinst(list, 3, parents, 0, 0), nullptr);
    // Only the macro, its instance and the instance's inputs are written.
    obj_delete(list, &mid, nullptr, nullptr);
    std::string good = text_of(list);
    // The opening bracket belongs to the search: without it the name would also match the start of
    // "create_macroinst(".
    size_t at = good.find("create_macro(");
    ASSERT_NE(at, std::string::npos);
    size_t inst = good.find("create_macroinst(");
    ASSERT_NE(inst, std::string::npos);
    // The record ends before its line break, so that replacing it later leaves the line structure
    // of the text as it was.
    std::string record = good.substr(at, good.find("\r\n", at) - at);
    // create_macro(SERIAL,2,i1,i2,1,r1,"text")
    size_t quote = record.find('"');
    // The first quote splits the record into its numbers and the quoted construction with the
    // closing bracket, so a case can damage one half and reuse the other.
    std::string counts = record.substr(0, quote);
    std::string text_part = record.substr(quote);
    // The piece runs up to and including the first comma: a record starting "create_macro(7,2,"
    // gives "create_macro(7,".
    std::string serial = counts.substr(0, counts.find(',') + 1);
    // The indexes come from the macro's data, so each case below spoils one field while the others
    // keep valid values.
    const MacroData* d = obj_macro_data(macro);
    std::string i1 = std::to_string(d->input_indexes[0]), i2 = std::to_string(d->input_indexes[1]),
                r1 = std::to_string(d->result_indexes[0]);
    struct Case {
        const char* what;
        std::string record;
    };
    // A wrong count shifts all that follows. With 3 inputs the reader takes i1, i2 and the 1 as
    // inputs and r1 as the result count; with 2 results it meets the quoted text where the second
    // result is due.
    const Case cases[] = {
        {"an input count too large", serial + "3," + i1 + "," + i2 + ",1," + r1 + "," + text_part},
        {"a result count too large", serial + "2," + i1 + "," + i2 + ",2," + r1 + "," + text_part},
        {"an input count of 0", serial + "0," + i1 + "," + i2 + ",1," + r1 + "," + text_part},
        {"a serial outside the text", serial + "2," + i1 + ",999,1," + r1 + "," + text_part},
        {"a serial of 0", serial + "2,0," + i2 + ",1," + r1 + "," + text_part},
        {"a text that does not read", serial + "2," + i1 + "," + i2 + ",1," + r1 + ",\"<rn_figure>create_x(1);\");"},
        {"no text", serial + "2," + i1 + "," + i2 + ",1," + r1 + ");"},
        {"a count that is no number", serial + "two," + i1 + "," + i2 + ",1," + r1 + "," + text_part},
    };
    std::string inst_record = good.substr(inst, good.find("\r\n", inst) - inst);
    // The last argument is cut off so that each case can append its own index. The macro has one
    // result, so 0 is the single valid index and 1 is the first one past the end.
    std::string inst_head = inst_record.substr(0, inst_record.rfind(','));
    const Case instance_cases[] = {
        {"an index equal to the result count", inst_head + ",1);"},
        {"a negative index", inst_head + ",-1);"},
        {"no index", inst_head.substr(0, inst_head.rfind(',')) + ");"},
    };
    // The undamaged text must read first, or the refusals below would prove nothing about the
    // damage.
    ASSERT_EQ(read_into(scratch_list(), good), 1);
    for (const Case& c : cases) {
        // Each case starts from the good text and an empty list, so damages do not add up.
        std::string damaged = good;
        damaged.replace(at, record.size(), c.record);
        ObjectList* l = scratch_list();
        EXPECT_EQ(read_into(l, damaged), 0) << c.what;
        EXPECT_EQ(l->count, 0) << c.what << ": nothing of a failed text stays";
    }
    // The instance's record comes after the macro it names, so a count of 0 here shows that
    // objects standing before the damaged record are dropped as well.
    for (const Case& c : instance_cases) {
        std::string damaged = good;
        damaged.replace(inst, inst_record.size(), c.record);
        ObjectList* l = scratch_list();
        EXPECT_EQ(read_into(l, damaged), 0) << c.what;
        EXPECT_EQ(l->count, 0) << c.what;
    }
}

TEST_F(MacroTextTest, AnInstanceTextTakesItsTemplatesBoxAndContentAndKeepsThemInTheText)
{
    FigObject* a = point(0, 0);
    FigObject* b = point(4, 2);
    FigObject* mid = obj_create_pt_mid2pts(list, a, b);
    FigObject* label = obj_create_gluetext(list, 1, &mid);
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(obj_set_text_size(label, 3, 1.5), 1);
    // The quotes inside the content make the writer and reader carry a quote within a quoted
    // string.
    ASSERT_EQ(obj_set_text_content(label, "M \"mid\""), 1);
    // The order of the results matters: the label is second, so its instance is found at
    // objects[1] after the macro is applied.
    FigObject* macro = record({a, b}, {mid, label});
    ASSERT_NE(macro, nullptr);
    Placed placed;
    ASSERT_EQ(apply_placed(macro, {point(1, 1), point(5, 5)}, &placed), 1);
    FigObject* text = placed.objects[1];
    ASSERT_EQ(text->kind, KIND_MACRO_TEXT);
    double w = 0, h = 0;
    // Neither size nor content was set on the instance, so the values read here can come from
    // nowhere but the template.
    ASSERT_EQ(obj_get_text_size(text, &w, &h), 1);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 1.5);
    char* content = nullptr;
    ASSERT_EQ(obj_get_text_content(text, &content), 1);
    EXPECT_STREQ(content, "M \"mid\"");
    // The getter hands out an allocated string that belongs to the caller.
    mem_free(content);
    std::string first = text_of(list);
    EXPECT_NE(first.find("macrotextsize"), std::string::npos);
    EXPECT_NE(first.find("macrotextdefinition"), std::string::npos);
    ObjectList* copy = scratch_list();
    copy->keep_duplicates = 1;
    ASSERT_EQ(read_into(copy, first), 1);
    EXPECT_EQ(text_of(copy), first);
}

}  // namespace
