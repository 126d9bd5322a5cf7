/*
 * Works out the style a new object starts with and stores it on the object. An edge or facet first
 * tries its parent's style; otherwise the document's hook is asked, and the built-in style is the
 * last resort. The built-in style is laid on in layers: fixed starting values, the base paint of
 * the kind, a touch for a few kinds, then the colours of certain built points. The paints are
 * gathered into one table while compiling, so at run time each is found by indexing with the kind.
 */
#include "kernel/style_defaults.h"

#include <cstddef>

#include "kernel/figure.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/point.h"
#include "kernel/object_style.h"
#include "kernel/object.h"
#include "kernel/setters.h"
#include "kernel/style.h"
#include "kernel/style_access.h"
#include "kernel/style_classes.h"

namespace {

struct Rgba {
    double r, g, b, a;
};

constexpr Rgba kBlack = {0, 0, 0, 1};
constexpr Rgba kWhite = {1, 1, 1, 1};
constexpr Rgba kRed = {1, 0, 0, 1};
constexpr Rgba kOrange = {1, 0.5, 0, 1};
constexpr Rgba kGreen = {0, 0.66, 0, 1};
constexpr Rgba kBrightGreen = {0, 0.78, 0, 1};
constexpr Rgba kDarkBlue = {0, 0, 0.86, 1};
constexpr Rgba kBlue = {0, 0, 1, 1};
constexpr Rgba kLightBlue = {0.5, 0.5, 1, 1};
constexpr Rgba kGrey = {0.55, 0.55, 0.55, 1};
constexpr Rgba kPaleGrey = {0.96, 0.96, 0.96, 1};
constexpr Rgba kPaleYellow = {1, 1, 0.5, 1};

constexpr Rgba with_alpha(Rgba c, double alpha)
{
    return Rgba{c.r, c.g, c.b, alpha};
}

void set_color(double* dst, Rgba c)
{
    dst[0] = c.r;
    dst[1] = c.g;
    dst[2] = c.b;
    dst[3] = c.a;
}

// What a paint sets of the style; the rest stays.
enum PaintParts : uint8_t {
    PAINT_PEN = 0x1,
    PAINT_FILL = 0x2,  // fill colour and filled switch
    PAINT_SHAPE = 0x4,
    PAINT_PENSIZE = 0x8,
    PAINT_ALPHA = 0x10,
};

// Only the fields whose bit is set in parts count. The others hold zeros as filler, so a paint
// made by pen() leaves the fill colour, the filled switch and the point shape of the style as they
// were.
struct Paint {
    uint8_t parts;
    Rgba pen;
    Rgba fill;
    int32_t filled;
    int32_t pointshape;
    double pensize;
};

constexpr Paint pen(Rgba c)
{
    return Paint{PAINT_PEN, c, {}, 0, 0, 0.0};
}

constexpr Paint pen_fill(Rgba c, Rgba fill, int32_t filled)
{
    return Paint{PAINT_PEN | PAINT_FILL, c, fill, filled, 0, 0.0};
}

constexpr Paint with_shape(Paint p, int32_t shape)
{
    p.parts |= PAINT_SHAPE;
    p.pointshape = shape;
    return p;
}

constexpr Paint shape_only(int32_t shape)
{
    return Paint{PAINT_SHAPE, {}, {}, 0, shape, 0.0};
}

// The colours of each family; what no row names keeps the black pen of the
// start. Sorted by family.
struct FamilyPaint {
    KindFamily family;
    Paint paint;
};

// Pen and fill share the green but not the alpha: the pen gets 0 and the fill 0.25, with the
// filled switch off. The width of 4 replaces the 2 set at the start.
constexpr Paint kCompositePaint = {PAINT_PEN | PAINT_FILL | PAINT_PENSIZE, with_alpha(kGreen, 0),
                                   with_alpha(kGreen, 0.25), 0, 0, 4.0};
constexpr Paint kSolidPaint = pen_fill(kGrey, kPaleYellow, 1);
constexpr Paint kTablePaint = pen_fill(kBlack, kWhite, 1);

constexpr FamilyPaint kFamilyPaints[] = {
    {FAM_POINT, with_shape(pen(kRed), 1)},
    {FAM_LINE, pen(kGreen)},
    {FAM_VECTOR, pen(kBrightGreen)},
    {FAM_CIRCLE, pen_fill(kDarkBlue, with_alpha(kPaleGrey, 0.5), 1)},
    {FAM_POLYGON, pen_fill(kOrange, with_alpha(kPaleGrey, 0.5), 1)},
    {FAM_FRACTION, kCompositePaint},
    {FAM_LOCUS, pen(kRed)},
    {FAM_CONIC, pen(kBlue)},
    {FAM_TEXT, pen_fill(kBlack, with_alpha(kWhite, 0.5), 0)},
    {FAM_BUTTON, pen_fill(kBlack, kPaleGrey, 1)},
    {FAM_CELLARRAY, kTablePaint},
    {FAM_DATAVIEW, kTablePaint},
    {FAM_GRID, pen_fill(kGrey, with_alpha(kPaleGrey, 0.2), 1)},
    {FAM_MEDIA, pen_fill(kGrey, kPaleGrey, 0)},
    {FAM_MODEL3D, pen_fill(kGrey, kPaleGrey, 1)},
    {FAM_TRACE, {PAINT_PEN | PAINT_FILL | PAINT_SHAPE | PAINT_ALPHA, kBlue, kPaleGrey, 0, 1, 0.0}},
    {FAM_PRISM, kSolidPaint},
    {FAM_POLYHEDRON, kSolidPaint},
    {FAM_ROUNDSOLID, kSolidPaint},
    {FAM_FACET, pen_fill(kGrey, kLightBlue, 1)},
    {FAM_ANGLEMARK, pen(kDarkBlue)},
    {FAM_SECTOR, pen_fill(kOrange, with_alpha(kPaleYellow, 0.5), 1)},
    {FAM_CONTAINER, pen_fill(with_alpha(kGrey, 0.65), with_alpha(kPaleYellow, 0.25), 1)},
    {FAM_GROUP, kCompositePaint},
    {FAM_NET, kSolidPaint},
    {FAM_CALCULATOR, pen_fill(with_alpha(kGrey, 0.65), kPaleGrey, 1)},
    {FAM_SLIDER, pen_fill(kPaleGrey, with_alpha(kPaleGrey, 0.5), 0)},
    {FAM_MCQ, pen_fill(kBlack, with_alpha(kPaleGrey, 0.5), 0)},
    {FAM_MCQGROUP, kCompositePaint},
};

// Kinds that stand apart from their family: each row takes the place of
// the family's colours.
struct KindPaint {
    int32_t kind;
    Paint paint;
};

constexpr KindPaint kKindPaints[] = {
    {KIND_EDGE, pen(kOrange)},
    {KIND_ARC_3P, pen(kLightBlue)},
    {KIND_BUILT_ARC, pen(kLightBlue)},
    {KIND_TEXT_NOTE, pen_fill(kBlack, kWhite, 1)},
    {KIND_TEXT_ZONE, pen_fill(kBlack, kWhite, 1)},
    {KIND_MACRO_ARC, pen(kLightBlue)},
};

// A few kinds change a part of their colours afterwards.
constexpr KindPaint kKindTouches[] = {
    {KIND_POINT_ON, pen(kOrange)},
    {KIND_POINT_IN, pen(kBrightGreen)},
    {KIND_POINT_INTER, shape_only(8)},
    {KIND_LINE_VERTEX, pen(kLightBlue)},
    {KIND_POLYGON_VERTEX, pen(kLightBlue)},
    {KIND_ARC_VERTEX, pen(kLightBlue)},
    {KIND_SECTOR_VERTEX, pen(kLightBlue)},
    {KIND_SEGMENT, pen(kBrightGreen)},
};

// Strict order also refuses two rows with the same key. Without that check a second row would
// silently win, since paint_table_build keeps the last assignment.
template <class Row, size_t N, class Key>
constexpr bool sorted_by(const Row (&rows)[N], Key key)
{
    for (size_t i = 1; i < N; ++i)
        if (key(rows[i - 1]) >= key(rows[i]))
            return false;
    return true;
}
static_assert(sorted_by(kFamilyPaints, [](const FamilyPaint& r) { return static_cast<int32_t>(r.family); }),
              "one row per family, sorted by family");
static_assert(sorted_by(kKindPaints, [](const KindPaint& r) { return r.kind; }), "sorted by kind");
static_assert(sorted_by(kKindTouches, [](const KindPaint& r) { return r.kind; }), "sorted by kind");

// Both arrays are indexed by kind, and touch is applied over base. A kind without a row has parts
// 0 in that slot, which apply_paint takes as nothing to change.
struct PaintTable {
    Paint base[KIND_LAST + 1];
    Paint touch[KIND_LAST + 1];
};

constexpr PaintTable paint_table_build()
{
    PaintTable t = {};
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind)
        for (const FamilyPaint& row : kFamilyPaints)
            if (row.family == kKindTable.family[kind])
                t.base[kind] = row.paint;
    // These rows must follow the family rows. Each assignment replaces the whole paint, parts
    // included, so a kind given a bare pen here no longer gets any fill or shape from its family.
    for (const KindPaint& row : kKindPaints)
        t.base[row.kind] = row.paint;
    // Touches stay in an array of their own so that they add to the base paint instead of
    // replacing it: shape_only(8) changes the point shape and keeps the pen colour of the base.
    for (const KindPaint& row : kKindTouches)
        t.touch[row.kind] = row.paint;
    return t;
}

constexpr PaintTable kPaints = paint_table_build();

void apply_paint(ObjectStyle* style, const Paint& paint)
{
    if (paint.parts & PAINT_PEN)
        set_color(style->pencolor, paint.pen);
    if (paint.parts & PAINT_FILL) {
        set_color(style->fillcolor, paint.fill);
        style->filled = paint.filled;
    }
    if (paint.parts & PAINT_SHAPE)
        style->pointshape = paint.pointshape;
    if (paint.parts & PAINT_PENSIZE)
        style->pensize = paint.pensize;
    // The paint holds no value for this field; the bit itself means 1. Without the bit the style
    // keeps the 0 that obj_apply_builtin_style has set.
    if (paint.parts & PAINT_ALPHA)
        style->alphavariant = 1;
}

// Images of a point under a measure transfer or a symmetry show what made
// them.
void apply_built_point_colors(FigObject* obj, ObjectStyle* style)
{
    switch (obj_point_build_subtype(obj)) {
    case PT_MEASURE_TRANSFER:
    case PT_MEASURE_TRANSFER_EX:
        set_color(style->pencolor, kOrange);
        style->pointshape = 8;
        return;
    case PT_CENTRAL_SYMMETRY:
    case PT_AXIAL_SYMMETRY: return set_color(style->pencolor, kLightBlue);
    default: return;
    }
}

void apply_kind_colors(FigObject* obj, ObjectStyle* style)
{
    // The unsigned cast lets one comparison guard both ends of the table: a kind of -1 becomes
    // 4294967295 and is turned away like one above KIND_LAST. The style then keeps its starting
    // values.
    if (static_cast<uint32_t>(obj->kind) > static_cast<uint32_t>(KIND_LAST))
        return;
    apply_paint(style, kPaints.base[obj->kind]);
    apply_paint(style, kPaints.touch[obj->kind]);
    // This comes last so that the colours of a built point win over both paints. The subtype is
    // asked for only once the object is known to be a built point.
    if (obj_is_point(obj) && obj_kind_has(obj, TRAIT_BUILT))
        apply_built_point_colors(obj, style);
}

// Copies the first parent's style when it is of the wanted sort; false
// when the object has no such parent.
bool take_parent_style(FigObject* obj, bool (*wanted)(const FigObject*), ObjectStyle* out)
{
    FigObject* parent = obj_parent_at(obj, 0);
    // The tests run from left to right, so out is written only when the parent exists and is of
    // the wanted sort. On false the caller's style is still what it was.
    return parent && wanted(parent) && obj_get_style(parent, out);
}

bool is_solid_with_facets(const FigObject* obj)
{
    return obj_is_polyhedron(obj) || obj_is_net(obj);
}

bool is_polygon(const FigObject* obj)
{
    return obj_is_polygon(obj);
}

} // namespace

int obj_apply_builtin_style(FigObject* obj)
{
    if (!obj)
        return 0;
    ObjectStyle style;
    // Neither argument can be null here, so the copy always fills the record. It matters for the
    // fields not set below: the grid-line flag is carried over, and so is the fill colour unless
    // the kind's paint has a fill part.
    obj_get_style(obj, &style);
    // These values must be in place before the paints, which change only some fields. A kind with
    // no paint at all ends with them: black pen, shape 3, width 2, unfilled.
    set_color(style.pencolor, kBlack);
    style.pointshape = 3;
    style.arrowshape = 0;
    style.filled = 0;
    style.alphavariant = 0;
    style.pensize = 2.0;
    apply_kind_colors(obj, &style);
    return obj_set_style(obj, &style);
}

int fig_apply_default_style(Figure* fig, FigObject* obj)
{
    if (!fig || !obj)
        return 0;
    DrawStyle style;
    // Only an edge or a facet starts from what it shows now; every other
    // object takes a whole style from the document or the built-in one, so
    // the tools that hold new objects at each move do not work the shown
    // style out for nothing.
    if (obj_is_edge(obj) || obj_is_facet(obj)) {
        // The whole shown style is read first because the parent supplies only the ObjectStyle
        // part; the rest of the record that is stored below comes from this call.
        if (fig_get_object_style(&style, fig, obj) != 1)
            return 0;
        ObjectStyle* own = drawstyle_object_style(&style);
        if (obj_is_edge(obj) && take_parent_style(obj, is_polygon, own)) {
            // The copy brings the polygon's own filled switch along, so it is set again after the
            // copy. A facet likewise gets 1 even when its solid is unfilled.
            own->filled = 0;
            return fig_set_object_style(fig, &style, obj);
        }
        if (obj_is_facet(obj) && take_parent_style(obj, is_solid_with_facets, own)) {
            own->filled = 1;
            return fig_set_object_style(fig, &style, obj);
        }
    }
    // The hook fills the whole record (doc_hook_default_style clears it
    // first), so it is not cleared here as well.
    int32_t class_code = style_class_of_kind(obj->kind);
    // An edge or facet without a suitable parent arrives here too, and a style from the hook then
    // takes the place of the one read above. The hook is called only with a class code other than
    // 0.
    if (class_code == 0 || !fig->document_hooks.default_style ||
        !fig->document_hooks.default_style(fig, class_code, &style))
        return obj_apply_builtin_style(obj);
    return fig_set_object_style(fig, &style, obj);
}
