// The built-in style of each sort of object and the default style that a
// new object gets from its document.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "document/doc_record.h"
#include "document/doc_styles.h"
#include "kernel/figure.h"
#include "kernel/kinds/point.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_classes.h"
#include "kernel/style_defaults.h"
#include "styles_fixture.h"
#include "tools/tool_activate.h"

namespace {

// Checks which style an object ends up with when it has none of its own. The first tests run in
// the fixture's bare figure, where only the built-in style can apply. The later ones create a
// document, mark its style slots with recognisable values and look for those values on new
// objects. An object goes from kind to style class to slot; a class without a slot falls back to
// the built-in style, and edges and facets copy a suitable parent first. The last test enters
// through the tool code, which has to leave an existing style alone.
struct Rgba {
    double r, g, b, a;
};
// The negative alpha is the marker: the check tests only fill.a < 0, so a real expected colour
// must keep its alpha at 0 or above. A fully transparent colour with alpha 0 still counts as a
// real one.
constexpr Rgba kKeep = {-1, -1, -1, -1};  // the fill colour of the start stays

// One row gives an object to make and the style it must have afterwards. The field what goes into
// the failure messages, since all rows run through the same loop.
struct BuiltinCase {
    const char* what;
    int32_t kind;
    int32_t subtype;  // built points only
    Rgba pen;
    Rgba fill;
    int32_t filled;
    int32_t pointshape;
    double pensize;
    int32_t alphavariant;
};

// Compares channel by channel, so a failure names the row, pen or fill, and the value that
// differs. EXPECT_DOUBLE_EQ allows a few units of rounding in the last place.
void expect_color(const double* have, Rgba want, const char* what, const char* which)
{
    EXPECT_DOUBLE_EQ(have[0], want.r) << what << " " << which;
    EXPECT_DOUBLE_EQ(have[1], want.g) << what << " " << which;
    EXPECT_DOUBLE_EQ(have[2], want.b) << what << " " << which;
    EXPECT_DOUBLE_EQ(have[3], want.a) << what << " " << which;
}

// Gives each object a style with unusual values first, then applies the built-in one, so that
// fields which are overwritten can be told from fields which are kept. The free point, for
// example, goes from pen size 9 to 2 and from filled 1 to 0, while its fill colour stays at 0.1,
// 0.2, 0.3, 0.4.
TEST_F(StyleObjects, BuiltinStyleOfEachSortOfObject)
{
    const Rgba black = {0, 0, 0, 1}, white = {1, 1, 1, 1}, red = {1, 0, 0, 1}, orange = {1, 0.5, 0, 1};
    const Rgba green = {0, 0.66, 0, 1}, bright_green = {0, 0.78, 0, 1}, dark_blue = {0, 0, 0.86, 1};
    const Rgba blue = {0, 0, 1, 1}, light_blue = {0.5, 0.5, 1, 1}, grey = {0.55, 0.55, 0.55, 1};
    const Rgba pale_grey = {0.96, 0.96, 0.96, 1}, pale_yellow = {1, 1, 0.5, 1};
    // Same colour with another alpha: alpha(pale_grey, 0.5) gives 0.96, 0.96, 0.96, 0.5.
    auto alpha = [](Rgba c, double a) { return Rgba{c.r, c.g, c.b, a}; };
    const BuiltinCase cases[] = {
        {"free point", 1, 0, red, kKeep, 0, 1, 2.0, 0},
        {"point on", 2, 0, orange, kKeep, 0, 1, 2.0, 0},
        {"point in", 3, 0, bright_green, kKeep, 0, 1, 2.0, 0},
        {"intersection", 4, 0, red, kKeep, 0, 8, 2.0, 0},
        {"vertex", 6, 0, light_blue, kKeep, 0, 1, 2.0, 0},
        {"measure transfer", 9, PT_MEASURE_TRANSFER, orange, kKeep, 0, 8, 2.0, 0},
        {"axial image", 9, PT_AXIAL_SYMMETRY, light_blue, kKeep, 0, 1, 2.0, 0},
        {"midpoint", 9, PT_MIDDLE_2P, red, kKeep, 0, 1, 2.0, 0},
        {"macro point", 90, 0, red, kKeep, 0, 1, 2.0, 0},
        {"line", 11, 0, green, kKeep, 0, 3, 2.0, 0},
        {"segment", 14, 0, bright_green, kKeep, 0, 3, 2.0, 0},
        {"edge", 15, 0, orange, kKeep, 0, 3, 2.0, 0},
        {"vector", 18, 0, bright_green, kKeep, 0, 3, 2.0, 0},
        {"circle", 21, 0, dark_blue, alpha(pale_grey, 0.5), 1, 3, 2.0, 0},
        {"arc", 24, 0, light_blue, kKeep, 0, 3, 2.0, 0},
        {"polygon", 27, 0, orange, alpha(pale_grey, 0.5), 1, 3, 2.0, 0},
        {"sector", 77, 0, orange, alpha(pale_yellow, 0.5), 1, 3, 2.0, 0},
        {"number", 30, 0, black, kKeep, 0, 3, 2.0, 0},
        {"locus", 35, 0, red, kKeep, 0, 3, 2.0, 0},
        {"conic", 39, 0, blue, kKeep, 0, 3, 2.0, 0},
        {"free text", 44, 0, black, alpha(white, 0.5), 0, 3, 2.0, 0},
        {"note", 45, 0, black, white, 1, 3, 2.0, 0},
        {"text zone", 46, 0, black, white, 1, 3, 2.0, 0},
        {"button", 52, 0, black, pale_grey, 1, 3, 2.0, 0},
        {"media", 60, 0, grey, pale_grey, 0, 3, 2.0, 0},
        {"trace", 65, 0, blue, pale_grey, 0, 1, 2.0, 1},
        {"group", 82, 0, alpha(green, 0), alpha(green, 0.25), 0, 3, 4.0, 0},
        {"facet", 73, 0, grey, light_blue, 1, 3, 2.0, 0},
        {"3D model", 63, 0, grey, pale_grey, 1, 3, 2.0, 0},
        {"prism", 67, 0, grey, pale_yellow, 1, 3, 2.0, 0},
        {"angle mark", 75, 0, dark_blue, kKeep, 0, 3, 2.0, 0},
        {"container", 80, 0, alpha(grey, 0.65), alpha(pale_yellow, 0.25), 1, 3, 2.0, 0},
        {"calculator", 84, 0, alpha(grey, 0.65), pale_grey, 1, 3, 2.0, 0},
        {"slider", 86, 0, pale_grey, alpha(pale_grey, 0.5), 0, 3, 2.0, 0},
        {"quiz", 87, 0, black, alpha(pale_grey, 0.5), 0, 3, 2.0, 0},
        {"data view", 56, 0, black, white, 1, 3, 2.0, 0},
        {"grid", 59, 0, grey, alpha(pale_grey, 0.2), 1, 3, 2.0, 0},
    };
    // Matches none of the fills in the table, so a fill that was kept cannot be mistaken for one
    // that was written.
    const Rgba start_fill = {0.1, 0.2, 0.3, 0.4};
    for (const BuiltinCase& c : cases) {
        FigObject* obj = add(c.kind);
        ASSERT_NE(obj, nullptr) << c.what;
        // Has to be set before the style is applied, because kind 9 alone does not settle the
        // look: a measure transfer becomes orange with point shape 8, a midpoint red with point
        // shape 1.
        if (c.kind == KIND_BUILT_POINT)
            static_cast<BuiltPointData*>(obj_family_data(obj))->subtype = c.subtype;
        ObjectStyle start;
        // Fills in the whole record first, so that the fields not set below hold defined values as
        // well.
        objstyle_init(&start);
        start.fillcolor[0] = start_fill.r;
        start.fillcolor[1] = start_fill.g;
        start.fillcolor[2] = start_fill.b;
        start.fillcolor[3] = start_fill.a;
        start.filled = 1;
        start.arrowshape = 2;
        start.alphavariant = 1;
        // The one flag set here that must survive; arrowshape, set to 2 above, must come back as 0
        // for all rows.
        start.hasgridlines = 1;
        start.pensize = 9.0;
        ASSERT_EQ(obj_set_style(obj, &start), 1);

        ASSERT_EQ(obj_apply_builtin_style(obj), 1) << c.what;
        // Read through the object after the call, so the checks see the record it holds now and
        // not the local start record.
        const ObjectStyle& s = *obj->details->style;
        expect_color(s.pencolor, c.pen, c.what, "pen");
        // Rows with kKeep expect the start colour again; the circle row, with alpha 0.5, expects
        // its own pale grey.
        expect_color(s.fillcolor, c.fill.a < 0 ? start_fill : c.fill, c.what, "fill");
        EXPECT_EQ(s.filled, c.filled) << c.what;
        EXPECT_EQ(s.pointshape, c.pointshape) << c.what;
        EXPECT_EQ(s.pensize, c.pensize) << c.what;
        EXPECT_EQ(s.alphavariant, c.alphavariant) << c.what;
        EXPECT_EQ(s.arrowshape, 0) << c.what;
        EXPECT_EQ(s.hasgridlines, 1) << c.what << ": the grid-line flag stays";
    }
    EXPECT_EQ(obj_apply_builtin_style(nullptr), 0);

    // No style was set on this segment, so the call has to create the record. A segment's built-in
    // style leaves the fill colour alone, which is why the opaque alpha of 1.0 from a fresh record
    // shows through.
    FigObject* bare = add(KIND_SEGMENT);
    ASSERT_EQ(obj_apply_builtin_style(bare), 1);
    ASSERT_NE(bare->details->style, nullptr) << "an object without a style gets one";
    EXPECT_EQ(bare->details->style->fillcolor[3], 1.0);
}

// The figure of the fixture belongs to no document, so there are no slots to read. The blue of
// 0.86 and the fill match the circle row of the table above. A null figure or a null object is
// refused with 0.
TEST_F(StyleObjects, WithoutADocumentNewObjectsTakeTheBuiltinStyle)
{
    FigObject* circle = add(KIND_CIRCLE_RADIUS);
    ASSERT_EQ(fig_apply_default_style(fig, circle), 1);
    EXPECT_EQ(circle->details->style->pencolor[2], 0.86);
    EXPECT_EQ(circle->details->style->filled, 1);
    EXPECT_EQ(fig_apply_default_style(nullptr, circle), 0);
    EXPECT_EQ(fig_apply_default_style(fig, nullptr), 0);
}

// Every slot distinct, so that a wrong slot shows.
void mark_slots(DocRecord* doc)
{
    // Slot 5, for example, gets point shape 6, arrow shape 1, pen size 15, pen red 0.05, filled 1
    // and fill green 0.1. Shapes and the filled flag repeat from slot to slot, so the pen size is
    // what identifies a slot. It starts at 10, above the built-in sizes of 2 and 4, and the tests
    // below rely on that gap.
    for (int32_t i = 0; i < DOC_STYLE_SLOT_COUNT; ++i) {
        DocStyleSlot& slot = doc->default_styles[i];
        slot.pointshape = 1 + i % 8;
        slot.arrowshape = i % 4;
        slot.pensize = 10 + i;
        slot.pencolor[0] = i / 100.0;
        slot.pencolor[3] = 1.0;
        slot.filled = i % 2;
        slot.fillcolor[1] = i / 50.0;
        slot.fillcolor[3] = 0.5;
    }
}

// Walks through all kinds and works out the expected slot with the same two table functions that
// styles_test.cpp checks against fixed numbers. What is tested here is that the slot's values
// reach the object. The objects have no parents, so edges and facets use their slots too.
TEST(StyleDefaults, NewObjectOfEachClassWithASlotTakesThatSlot)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    ASSERT_NE(doc, nullptr);
    Figure* fig = doc_get_figure(doc.get());
    mark_slots(doc.get());
    int32_t styled = 0;
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind) {
        FigObject* obj = raw_object(fig->objects, kind);
        ASSERT_NE(obj, nullptr);
        if (kind == KIND_BUILT_POINT)
            static_cast<BuiltPointData*>(obj_family_data(obj))->subtype = PT_MIDDLE_2P;
        ASSERT_EQ(fig_apply_default_style(fig, obj), 1) << "kind " << kind;
        ASSERT_NE(obj->details->style, nullptr);
        const ObjectStyle& s = *obj->details->style;
        // Two steps: kind 52 has class 50, class 50 has slot 12, so the object must come out with
        // pen size 22.
        int32_t slot = doc_style_slot_of_class(style_class_of_kind(kind));
        // Kind 30, for example, has class 37 and no slot. A pen size below 10 proves that no
        // marked slot was used.
        if (slot < 0) {
            EXPECT_LT(s.pensize, 10.0) << "kind " << kind << " has no slot: built-in style";
            continue;
        }
        ++styled;
        const DocStyleSlot& want = doc->default_styles[slot];
        // The cast gives both sides the type of the object's pen size.
        EXPECT_EQ(s.pensize, double(want.pensize)) << "kind " << kind;
        EXPECT_EQ(s.pencolor[0], want.pencolor[0]) << "kind " << kind;
        EXPECT_EQ(s.fillcolor[1], want.fillcolor[1]) << "kind " << kind;
        EXPECT_EQ(s.filled, want.filled) << "kind " << kind;
        EXPECT_EQ(s.pointshape, want.pointshape) << "kind " << kind;
        EXPECT_EQ(s.arrowshape, want.arrowshape) << "kind " << kind;
        // Neither flag is among the values marked in the slots; they depend on the slot number
        // alone. Kinds 66 and 101 reach slot 30 through class 77, and kind 59, the grid, reaches
        // slot 25 through class 94.
        EXPECT_EQ(s.alphavariant, slot == 30 ? 1 : 0) << "kind " << kind;
        EXPECT_EQ(s.hasgridlines, slot == 25 ? 1 : 0) << "kind " << kind;
    }
    // Pins how many kinds got past the slotless branch. Without it, a class that lost its slot
    // would just take the continue above and the test would still pass. A change to the kind or
    // slot tables that moves kinds in or out of a slot has to update this number.
    EXPECT_EQ(styled, 98) << "classes 4, 36 and the slotless rows keep the built-in style";
}

// The slots are marked although these kinds must not use them: a value taken from a slot by
// mistake would make the object differ from its twin, which gets the built-in style directly.
TEST(StyleDefaults, NumbersAndActionsTakeTheBuiltinStyle)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    mark_slots(doc.get());
    const int32_t kinds[] = {KIND_FREE_NUMBER, KIND_FRACTION_ZONE, KIND_EXPRESSION,   KIND_CALCULATOR,
                             KIND_ACTION,      KIND_MACRO,         KIND_SEQUENCE,     KIND_COORDSYS_1P,
                             KIND_MACRO_NUMBER, KIND_SECTOR_VERTEX, KIND_BUILT_CONIC};
    for (int32_t kind : kinds) {
        FigObject* obj = raw_object(fig->objects, kind);
        ASSERT_EQ(fig_apply_default_style(fig, obj), 1) << kind;
        FigObject* twin = raw_object(fig->objects, kind);
        ASSERT_EQ(obj_apply_builtin_style(twin), 1);
        // Compares the records byte by byte, so fields not named in the other tests count too, as
        // does any padding. Both records therefore have to be filled in the same way.
        EXPECT_EQ(std::memcmp(obj->details->style, twin->details->style, sizeof(ObjectStyle)), 0) << "kind " << kind;
    }
}

// A parent's style comes before the slot, but only if the parent is of a fitting kind. The parents
// carry pen sizes that no slot expected here has, so the pen size tells which source was used.
TEST(StyleDefaults, EdgesAndFacetsFollowTheirParents)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    mark_slots(doc.get());

    FigObject* polygon = raw_object(fig->objects, KIND_POLYGON);
    ObjectStyle look;
    objstyle_init(&look);
    look.pensize = 6.5;
    look.filled = 1;
    look.pencolor[1] = 0.25;
    ASSERT_EQ(obj_set_style(polygon, &look), 1);
    FigObject* edge = raw_object(fig->objects, KIND_EDGE, {polygon});
    ASSERT_EQ(fig_apply_default_style(fig, edge), 1);
    EXPECT_EQ(edge->details->style->pensize, 6.5);
    EXPECT_EQ(edge->details->style->pencolor[1], 0.25);
    // The edge copies pen size and pen colour but drops the fill flag, which is 1 on the polygon.
    // The next check makes sure that the flag was cleared in the copy and not in the polygon's own
    // style.
    EXPECT_EQ(edge->details->style->filled, 0) << "an edge is never filled";
    EXPECT_EQ(polygon->details->style->filled, 1);

    FigObject* loose_edge = raw_object(fig->objects, KIND_EDGE);
    ASSERT_EQ(fig_apply_default_style(fig, loose_edge), 1);
    EXPECT_EQ(loose_edge->details->style->pensize, 10.0 + 5) << "an edge without a polygon takes its class's slot";

    const int32_t solids[] = {KIND_PRISM, KIND_REGULAR_POLYHEDRON, KIND_NET};
    for (int32_t kind : solids) {
        FigObject* solid = raw_object(fig->objects, kind);
        // Differs from solid to solid, so a facet that took its style from another one would show.
        // The other fields of look stay as set for the polygon.
        look.pensize = 3.0 + kind;
        ASSERT_EQ(obj_set_style(solid, &look), 1);
        // Facets of a net are a kind of their own; the other two solids share the polyhedron
        // facet.
        FigObject* facet = raw_object(fig->objects, kind == KIND_NET ? KIND_NET_FACET : KIND_POLYHEDRON_FACET,
                                      {solid});
        ASSERT_EQ(fig_apply_default_style(fig, facet), 1);
        EXPECT_EQ(facet->details->style->pensize, 3.0 + kind) << "facet of kind " << kind;
        // Unlike an edge, a facet keeps the fill flag of its parent.
        EXPECT_EQ(facet->details->style->filled, 1);
    }
    // Having a parent is not enough: a sphere does not pass its style on, so the facet falls back
    // to slot 27 and pen size 37.
    FigObject* sphere = raw_object(fig->objects, KIND_SPHERE);
    FigObject* odd_facet = raw_object(fig->objects, KIND_POLYHEDRON_FACET, {sphere});
    ASSERT_EQ(fig_apply_default_style(fig, odd_facet), 1);
    EXPECT_EQ(odd_facet->details->style->pensize, 10.0 + 27) << "no solid with facets: the facet slot";
}

// The hook for a newly made object fills in a style only where there is none. The first circle
// gets slot 3 and pen size 13; the second already has a style with pen size 1.5 and must keep it,
// or a tool that sets its own style would lose it.
TEST(StyleDefaults, AnObjectAToolJustMadeGetsItsDefaultStyleOnce)
{
    DocPtr doc(doc_create(DOC_PROFILE_CREATOR));
    Figure* fig = doc_get_figure(doc.get());
    mark_slots(doc.get());
    FigObject* circle = raw_object(fig->objects, KIND_CIRCLE_RADIUS);
    fig_tool_object_held(circle, fig);
    ASSERT_NE(circle->details->style, nullptr);
    EXPECT_EQ(circle->details->style->pensize, 10.0 + 3) << "the circle slot";

    FigObject* styled = raw_object(fig->objects, KIND_CIRCLE_RADIUS);
    ObjectStyle own;
    objstyle_init(&own);
    own.pensize = 1.5;
    ASSERT_EQ(obj_set_style(styled, &own), 1);
    fig_tool_object_held(styled, fig);
    EXPECT_EQ(styled->details->style->pensize, 1.5) << "a style of its own stays";
}

} // namespace
