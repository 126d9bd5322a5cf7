// Style records, the kind -> class -> slot tables, the slot keywords and
// the attribute masks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "document/doc_record.h"
#include "document/doc_styles.h"
#include "kernel/geometry/geo_types.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/style_classes.h"
#include "styles_fixture.h"

namespace {

// Pins the tables and small functions that the default styles rest on, mostly against fixed
// numbers. A kind leads to a class and a class to a slot in the document; keywords name the slots,
// and a family number has its own way to a slot. Further tests cover the start values and copying
// of style records, and the attribute masks, which depend on the kind or, for traces and groups,
// on other objects. Null arguments and numbers outside the tables are tested along with the normal
// cases.
TEST(StyleClasses, EveryKindRangeFindsItsClass)
{
    // Each pair is a kind and its class. Several kinds can share a class, as 52, 53 and 54 share
    // 50. Numbers outside the table, such as -1, 115 and 1000, give class 0, which in turn has no
    // slot.
    const int32_t rows[][2] = {
        {0, 0},    {1, 1},    {2, 6},    {4, 8},    {6, 5},    {9, 9},    {10, 10},  {16, 16},  {17, 95},
        {18, 17},  {29, 28},  {30, 37},  {34, 41},  {35, 29},  {42, 36},  {43, 70},  {44, 43},  {50, 49},
        {51, 42},  {52, 50},  {53, 50},  {54, 50},  {55, 91},  {56, 92},  {57, 93},  {58, 93},  {59, 94},
        {60, 73},  {62, 75},  {63, 83},  {64, 84},  {65, 76},  {66, 77},  {67, 52},  {72, 62},  {73, 67},
        {74, 68},  {75, 78},  {79, 82},  {80, 86},  {81, 86},  {82, 64},  {83, 65},  {84, 87},  {85, 88},
        {86, 51},  {87, 89},  {88, 90},  {89, 71},  {90, 9},   {91, 16},  {92, 19},  {95, 39},  {99, 46},
        {100, 75}, {101, 77}, {102, 53}, {108, 66}, {109, 69}, {112, 85}, {113, 92}, {114, 72}, {115, 0},
        {-1, 0},   {1000, 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(style_class_of_kind(row[0]), row[1]) << "kind " << row[0];
}

TEST(StyleSlots, ClassesFindTheirSlots)
{
    // Each pair is a class and its slot, with -1 for none. Classes share slots as well: 1, 3, 5
    // and 9 all use slot 0.
    const int32_t rows[][2] = {
        {0, -1},  {1, 0},   {3, 0},   {4, -1},  {5, 0},   {9, 0},   {10, 1},  {14, 1},  {15, 5},  {16, 1},
        {17, 2},  {20, 3},  {23, 4},  {24, 3},  {25, 4},  {28, 5},  {29, 6},  {31, 7},  {35, 8},  {36, -1},
        {37, -1}, {41, -1}, {42, 9},  {44, 11}, {45, 10}, {49, 9},  {50, 12}, {51, 21}, {53, 13}, {55, 14},
        {57, 15}, {59, 17}, {61, 18}, {63, 19}, {64, 29}, {66, 16}, {69, 27}, {70, -1}, {72, -1}, {73, 28},
        {77, 30}, {78, 3},  {82, 3},  {85, 20}, {86, 31}, {87, -1}, {88, -1}, {90, 22}, {91, 23}, {92, 24},
        {93, -1}, {94, 25}, {95, 26}, {96, -1}, {-5, -1},
    };
    for (const auto& row : rows)
        EXPECT_EQ(doc_style_slot_of_class(row[0]), row[1]) << "class " << row[0];

    // Families are numbered separately and must not be mixed up with classes: family 4 has slot 0,
    // while class 4 has none.
    const int32_t families[][2] = {{1, 4},   {2, 1},   {4, 0},   {6, 3},   {7, -1}, {15, -1},
                                   {16, 7},  {18, 9},  {21, 12}, {22, -1}, {0, -1}, {-1, -1}};
    for (const auto& row : families)
        EXPECT_EQ(doc_style_slot_of_family(row[0]), row[1]) << "family " << row[0];
}

TEST(StyleSlots, KeywordsNameTheSlotsBothWays)
{
    EXPECT_STREQ(doc_style_slot_keyword(0), "point");
    EXPECT_STREQ(doc_style_slot_keyword(15), "regularpolyhedron");
    EXPECT_STREQ(doc_style_slot_keyword(20), "model3");
    EXPECT_STREQ(doc_style_slot_keyword(22), "qcm");
    EXPECT_STREQ(doc_style_slot_keyword(31), "container");
    // The round trip also proves that no two slots share a keyword, since the second of them would
    // come back as the first.
    for (int32_t slot = 0; slot < DOC_STYLE_SLOT_COUNT; ++slot)
        EXPECT_EQ(doc_style_slot_of_keyword(doc_style_slot_keyword(slot)), slot);
    EXPECT_EQ(doc_style_slot_keyword(-1), nullptr);
    EXPECT_EQ(doc_style_slot_keyword(32), nullptr);
    // The match is exact: case, a plural or a space is enough to miss. The empty word and null
    // give -1 as well.
    const char* unknown[] = {"Point", "points", "", "text zone", nullptr};
    // The message swaps null for a word, because a null char pointer must not be streamed.
    for (const char* word : unknown)
        EXPECT_EQ(doc_style_slot_of_keyword(word), -1) << (word ? word : "null");
}

// A slot number outside the table is not an error here: the call still returns 1 and hands out
// slot 1.
TEST(StyleSlots, KindStyleOutsideTheSlotsCopiesTheLineSlot)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    for (int32_t i = 0; i < DOC_STYLE_SLOT_COUNT; ++i)
        doc->default_styles[i].pensize = 100 + i;
    struct Case {
        int32_t slot;
        int32_t pensize;
    };
    // With pen size 100 plus the slot number, 101 means the fallback to slot 1. Both sides of the
    // range are tried: 31 is still a slot of its own, 32 is not.
    const Case cases[] = {{-1, 101}, {40, 101}, {32, 101}, {0, 100}, {5, 105}, {31, 131}};
    for (const Case& c : cases) {
        DocStyleSlot out = {};
        ASSERT_EQ(doc_get_kind_style(&out, doc.get(), c.slot), 1) << c.slot;
        EXPECT_EQ(out.pensize, c.pensize) << c.slot;
    }
    DocStyleSlot out = {};
    ASSERT_EQ(doc_get_kind_style(&out, doc.get(), 3), 1);
    EXPECT_EQ(out.filled, doc->default_styles[3].filled);
    EXPECT_EQ(out.fillcolor[3], doc->default_styles[3].fillcolor[3]);
    EXPECT_EQ(out.pencolor[1], doc->default_styles[3].pencolor[1]);
    // A value to recognise: both refused calls below must return 0 and leave it in place.
    out.pensize = 7;
    EXPECT_EQ(doc_get_kind_style(&out, nullptr, 1), 0);
    EXPECT_EQ(doc_get_kind_style(nullptr, doc.get(), 1), 0);
    EXPECT_EQ(out.pensize, 7);
}

// The two sorts of record start differently: a fresh draw style is all zero in the fields checked,
// so it is transparent, while a fresh object style is opaque with pen size 1 and point shape 3.
TEST(StyleRecords, FreshRecordsAndCopies)
{
    DrawStyle draw;
    // Fills the record with junk, so that a field the init function forgets does not pass as zero
    // by chance.
    std::memset(&draw, 0x5a, sizeof draw);
    drawstyle_init(&draw);
    EXPECT_EQ(draw.pointshape, 0) << "only filling makes a draw style visible";
    EXPECT_EQ(draw.pencolor[3], 0.0);
    EXPECT_EQ(draw.fillcolor[3], 0.0);
    EXPECT_EQ(draw.pensize, 0.0);
    EXPECT_EQ(draw.flags, 0u);
    EXPECT_EQ(draw.frame_yaxis[1], 0.0);

    ObjectStyle style;
    std::memset(&style, 0x5a, sizeof style);
    EXPECT_EQ(objstyle_reset(&style), 0);
    EXPECT_EQ(style.pointshape, 3);
    EXPECT_EQ(style.arrowshape, 0);
    EXPECT_EQ(style.pensize, 1.0);
    EXPECT_EQ(style.pencolor[3], 1.0);
    EXPECT_EQ(style.fillcolor[3], 1.0);
    EXPECT_EQ(style.filled, 0);
    EXPECT_EQ(style.alphavariant, 0);
    EXPECT_EQ(style.hasgridlines, 0);

    ObjectStyle copy;
    style.pensize = 3.5;
    EXPECT_EQ(objstyle_copy(&copy, &style), &copy);
    EXPECT_EQ(copy.pensize, 3.5);
    // Copying a record onto itself is allowed and returns it; a null source gives null.
    EXPECT_EQ(objstyle_copy(&copy, &copy), &copy);
    EXPECT_EQ(objstyle_copy(&copy, nullptr), nullptr);

    const double red[4] = {1, 0, 0, 0.5};
    double color[4] = {};
    EXPECT_EQ(color_copy(red, color), 1);
    EXPECT_EQ(color[0], 1.0);
    EXPECT_EQ(color[3], 0.5);
    EXPECT_EQ(color_copy(nullptr, color), 0);
    EXPECT_EQ(color_copy(red, nullptr), 0);
}

// The return value is 1 only if a side differs from what was stored, so repeating the same call
// gives 0. The sides are not sorted: x_min 5 with x_max 1 is kept as it is.
TEST(StyleRecords, RectAssignTellsWhetherAnythingChanged)
{
    WorldRect rect = {0, 0, 1, 1};
    EXPECT_EQ(rect_assign(&rect, 0, 0, 1, 1), 0);
    EXPECT_EQ(rect_assign(&rect, 0, 0, 1, 2), 1);
    EXPECT_EQ(rect.y_max, 2.0);
    EXPECT_EQ(rect_assign(&rect, 5, 0, 1, 2), 1) << "stored as given, not reordered";
    EXPECT_EQ(rect.x_min, 5.0);
    EXPECT_EQ(rect.x_max, 1.0);
    EXPECT_EQ(rect_assign(&rect, 5, 0, 1, 2), 0);
    EXPECT_EQ(rect_assign(nullptr, 0, 0, 0, 0), 0);
}

// The kinds of each mask, one row per mask; kinds in no row have none.
struct MaskRow {
    uint32_t mask;
    std::initializer_list<int32_t> kinds;
};

// Goes through the kinds from 0 to 115, so a kind missing from the rows is checked too and must
// have mask 0, as kind 30 does.
TEST_F(StyleObjects, AttributeMaskOfEveryPlainKind)
{
    const MaskRow rows[] = {
        {0x09, {1, 2, 3, 4, 5, 6, 7, 8, 9, 90}},
        {0x0E, {10, 11, 12, 13, 17, 18, 19, 20, 92}},
        {0x3C, {21, 22, 23, 25, 27, 28, 29, 77, 78, 79, 80, 81, 93, 96, 111}},
        {0x38, {44, 45, 46, 47, 49, 50, 51, 55, 56, 86, 87, 88, 99, 113}},
        {0x30, {52, 53, 54, 60, 61, 62, 100}},
        {0xBC, {59}},
        {0x20, {63, 64, 70, 71, 72, 105, 106, 107, 112}},
        {0x2C, {73, 74, 109}},
        {0x0C, {14, 15, 16, 24, 26, 35, 36, 37, 38, 39, 40, 41, 42, 75, 76, 91, 94, 97, 98, 110}},
    };
    for (int32_t kind = 0; kind <= 115; ++kind) {
        // The masks of these kinds depend on a parent or on group members; the next test covers
        // them.
        if (kind == KIND_TRACE || kind == KIND_BUILT_TRACE || kind == KIND_MACRO_TRACE || kind == KIND_GROUP)
            continue;
        uint32_t want = 0;
        for (const MaskRow& row : rows)
            for (int32_t k : row.kinds)
                if (k == kind)
                    want = row.mask;
        FigObject* obj = add(kind);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj_style_attribute_mask(obj), want) << "kind " << kind;
    }
    EXPECT_EQ(obj_style_attribute_mask(nullptr), 0u);
}

// A trace starts from the mask of the object it traces, a group from those of its members.
TEST_F(StyleObjects, TracesAndGroupsTakeTheirMasksFromOthers)
{
    FigObject* polygon = add(KIND_POLYGON);
    FigObject* point = add(KIND_FREE_POINT);
    FigObject* circle = add(KIND_CIRCLE_RADIUS);
    FigObject* number = add(KIND_FREE_NUMBER);
    FigObject* polygon_trace = add(KIND_TRACE, {polygon});
    FigObject* point_trace = add(KIND_TRACE, {point});
    FigObject* number_trace = add(KIND_BUILT_TRACE, {number});
    // The polygon's 0x3C gains 0x40 and becomes 0x7C; the point's 0x09 becomes 0x49. The two masks
    // have the bit 0x08 in common. The number has mask 0 without that bit, so its trace gains
    // nothing.
    EXPECT_EQ(obj_style_attribute_mask(polygon_trace), 0x7Cu);
    EXPECT_EQ(obj_style_attribute_mask(point_trace), 0x49u) << "the pen colour bit brings the alpha variant";
    EXPECT_EQ(obj_style_attribute_mask(number_trace), 0u);

    FigObject* group = add(KIND_GROUP);
    FigObject* empty = add(KIND_GROUP);
    // Membership is just this pointer from the member to its group; the group is not told.
    point->composite = group;
    circle->composite = group;
    // An empty group has 0x0C, and the circle's 0x3C adds 0x30. The point's bit 0x01 does not get
    // through, so the result is not simply all member masks joined.
    EXPECT_EQ(obj_style_attribute_mask(group), 0x3Cu);
    EXPECT_EQ(obj_style_attribute_mask(empty), 0x0Cu);
    // The mask is worked out anew on each call, so taking the circle out of the group is enough to
    // lose the fill bits.
    circle->composite = nullptr;
    EXPECT_EQ(obj_style_attribute_mask(group), 0x0Cu) << "a point brings no fill";
}

TEST_F(StyleObjects, FilledComesFromTheStyleOrTheDefaults)
{
    FigObject* obj = add(KIND_POLYGON);
    // Neither 0 nor 1, so the check below proves that the call wrote the default of 0 for an
    // object without a style.
    int32_t filled = 7;
    EXPECT_EQ(obj_style_filled(obj, &filled), 1);
    EXPECT_EQ(filled, 0);
    ObjectStyle style;
    objstyle_init(&style);
    style.filled = 1;
    ASSERT_EQ(obj_set_style(obj, &style), 1);
    EXPECT_EQ(obj_style_filled(obj, &filled), 1);
    EXPECT_EQ(filled, 1);
    // The variable still holds 1 from the call before. A null object returns 0 but also resets the
    // output to 0, so a caller never reads a stale value.
    EXPECT_EQ(obj_style_filled(nullptr, &filled), 0);
    EXPECT_EQ(filled, 0);
    EXPECT_EQ(obj_style_filled(obj, nullptr), 0);
}

} // namespace
