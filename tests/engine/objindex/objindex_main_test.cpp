// The main object of the index: the one that stands for all indexed
// objects, each rule of the choice in turn.

#include "objindex_fixture.h"

#include "kernel/number_constructors.h"
#include "objects/expression_kind.h"

namespace {

// Builds one set of objects that all cases share. The cases differ only in which of them are put
// into the index and in what order.
class MainPositionTest : public ObjIndexTest {
protected:
    void SetUp() override
    {
        ObjIndexTest::SetUp();
        pt = point(0, 0);
        pt2 = point(1, 0);
        n1 = add(obj_create_freenumber(list, 1.0));
        n2 = add(obj_create_freenumber(list, 2.0));
        expression = add(obj_create_expression(list, "1+2"));
        label1 = raw(KIND_LABEL, {n1});
        text = raw(KIND_FREE_TEXT);
        macro = raw(KIND_MACRO);
        macro_button = raw(KIND_BUTTON_MACRO, {macro});
        sequence = raw(KIND_SEQUENCE);
        sequence_button = raw(KIND_BUTTON_SEQUENCE, {sequence});
        // The parents are pt and then n2, so n2 is the number this label ends with. That lets the
        // cases tell the last number from an unrelated one.
        label_last = raw(KIND_LABEL, {pt, n2});
        prism = raw(KIND_PRISM);
        cells = raw(KIND_CELL_ARRAY);
        cell = raw(KIND_CELL_TEXT, {cells});
        // A fraction's members name it as their composite, in list order:
        // numerator, bar, denominator, and the zone text of a fraction zone.
        fraction = raw(KIND_FRACTION);
        // The numerator is built on n1 and the denominator on n2. The cases need that link to tell
        // a term's own number from the other term's.
        numerator = member(raw(KIND_LABEL, {n1}), fraction);
        bar = member(raw(KIND_FRACTION_TEXT), fraction);
        denominator = member(raw(KIND_LABEL, {n2}), fraction);
        zone = raw(KIND_FRACTION_ZONE);
        // Three labels come first so that the zone text is the fourth member, after the places of
        // numerator, bar and denominator.
        for (int i = 0; i < 3; ++i)
            member(raw(KIND_LABEL), zone);
        zone_text = member(raw(KIND_TEXT_ZONE), zone);
    }

    // The members leave their composites before the figure deletes them.
    void TearDown() override
    {
        // Every object in the list is visited, so no member is left pointing at a composite while
        // the objects are deleted one by one.
        for (FigObject* obj = list->first; obj; obj = obj->next)
            obj->composite = nullptr;
        ObjIndexTest::TearDown();
    }

    // Only the member's own link is set, and the object is returned so that the call can wrap a
    // constructor.
    FigObject* member(FigObject* obj, FigObject* composite)
    {
        obj->composite = composite;
        return obj;
    }

    FigObject *pt, *pt2, *n1, *n2, *expression, *label1, *text, *macro, *macro_button, *prism, *cells, *cell;
    FigObject *sequence, *sequence_button, *label_last;
    FigObject *fraction, *numerator, *bar, *denominator, *zone, *zone_text;
};

// The expected value is a position in the index, not an object, and -1 means that no object stands
// for the rest. For n2, numerator, fraction it is 1: the numerator shows n1, so n2 belongs to the
// other term. With n1 in its place the answer is -1.
TEST_F(MainPositionTest, EachRuleOfTheChoice)
{
    struct Case {
        const char* what;
        // Order is part of each case. An expression counts at position 0 or 1, while the prism is
        // tried only at the front. In the six parts of a fraction the bar is expected at position
        // 2, and in the seven parts of a zone the zone text at position 4.
        std::vector<FigObject*> objects;
        int32_t main;
    } cases[] = {
        {"empty", {}, -1},
        {"one object", {pt}, 0},
        {"a number first", {n1, pt}, 0},
        {"an expression first", {expression, label1}, 0},
        {"an expression second", {pt, expression}, 1},
        {"a label and its number", {label1, n1}, 1},
        {"a label and another number", {label1, n2}, -1},
        {"a label and its last number", {label_last, n2}, 1},
        {"a label and a number it does not end with", {label_last, n1}, -1},
        {"a text without a number", {text, n1}, 0},
        {"a point and a number", {pt, n1}, -1},
        {"a macro button and its macro", {macro_button, macro}, 0},
        {"a macro button and something else", {macro_button, pt}, -1},
        {"a sequence button and its sequence", {sequence_button, sequence}, 0},
        {"a macro button and a sequence", {macro_button, sequence}, -1},
        {"two points", {pt, pt2}, -1},
        {"a solid first of two", {prism, pt}, 0},
        {"a cell of its array", {cell, cells, n1}, 1},
        {"a cell and no number", {cell, cells, pt}, -1},
        {"the other term's number", {n2, numerator, fraction}, 1},
        {"a term's own number", {n1, numerator, fraction}, -1},
        {"the bar with a term", {bar, denominator, pt}, 0},
        {"the bar with no term", {bar, pt, pt2}, -1},
        {"three points", {pt, pt2, pt}, -1},
        {"a fraction's parts", {numerator, n1, bar, denominator, n2, fraction}, 2},
        {"a fraction without its bar", {numerator, n1, pt, denominator, n2, fraction}, -1},
        {"six without a fraction", {pt, pt, pt, pt, pt, pt2}, -1},
        {"a fraction zone's parts", {pt, pt, pt, pt, zone_text, pt2, zone}, 4},
        {"a fraction zone's parts, no zone text", {pt, pt, pt, pt, pt, pt2, zone}, -1},
        {"a solid first of four", {prism, pt, pt, pt}, 0},
        {"four points", {pt, pt, pt, pt}, -1},
    };
    for (const Case& c : cases) {
        // Each case replaces the whole index, so nothing carries over from the case before.
        set_index(c.objects);
        EXPECT_EQ(doc_index_main_position(doc.get()), c.main) << c.what;
    }
    // A missing document gives the same answer as an empty index.
    EXPECT_EQ(doc_index_main_position(nullptr), -1);
}

}  // namespace
