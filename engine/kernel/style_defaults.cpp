#include "kernel/style_defaults.h"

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

void set_pen(ObjectStyle* style, Rgba pen)
{
    set_color(style->pencolor, pen);
}

void set_pen_fill(ObjectStyle* style, Rgba pen, Rgba fill, int32_t filled)
{
    set_color(style->pencolor, pen);
    set_color(style->fillcolor, fill);
    style->filled = filled;
}

// The first kind of object that matches decides the colours; what no case
// names keeps the black pen of the start.
void apply_family_colors(FigObject* obj, ObjectStyle* style)
{
    if (obj_is_point(obj)) {
        set_pen(style, kRed);
        style->pointshape = 1;
        return;
    }
    if (obj_is_vector(obj))
        return set_pen(style, kBrightGreen);
    if (obj->kind == KIND_EDGE)
        return set_pen(style, kOrange);
    switch (obj_family(obj)) {
    case FAM_LINE: return set_pen(style, kGreen);
    case FAM_POLYGON: return set_pen_fill(style, kOrange, with_alpha(kPaleGrey, 0.5), 1);
    case FAM_SECTOR: return set_pen_fill(style, kOrange, with_alpha(kPaleYellow, 0.5), 1);
    default: break;
    }
    if (obj_is_arc(obj))
        return set_pen(style, kLightBlue);
    switch (obj_family(obj)) {
    case FAM_CIRCLE: return set_pen_fill(style, kDarkBlue, with_alpha(kPaleGrey, 0.5), 1);
    case FAM_LOCUS: return set_pen(style, kRed);
    case FAM_CONIC: return set_pen(style, kBlue);
    case FAM_BUTTON: return set_pen_fill(style, kBlack, kPaleGrey, 1);
    case FAM_TEXT:
        if (obj->kind == KIND_TEXT_ZONE || obj->kind == KIND_TEXT_NOTE)
            return set_pen_fill(style, kBlack, kWhite, 1);
        return set_pen_fill(style, kBlack, with_alpha(kWhite, 0.5), 0);
    case FAM_MEDIA: return set_pen_fill(style, kGrey, kPaleGrey, 0);
    case FAM_TRACE:
        set_pen_fill(style, kBlue, kPaleGrey, 0);
        style->pointshape = 1;
        style->alphavariant = 1;
        return;
    case FAM_FRACTION:
    case FAM_GROUP:
    case FAM_MCQGROUP:
        set_pen_fill(style, with_alpha(kGreen, 0), with_alpha(kGreen, 0.25), 0);
        style->pensize = 4.0;
        return;
    case FAM_FACET: return set_pen_fill(style, kGrey, kLightBlue, 1);
    case FAM_MODEL3D: return set_pen_fill(style, kGrey, kPaleGrey, 1);
    case FAM_PRISM:
    case FAM_POLYHEDRON:
    case FAM_ROUNDSOLID:
    case FAM_NET: return set_pen_fill(style, kGrey, kPaleYellow, 1);
    case FAM_ANGLEMARK: return set_pen(style, kDarkBlue);
    case FAM_CONTAINER: return set_pen_fill(style, with_alpha(kGrey, 0.65), with_alpha(kPaleYellow, 0.25), 1);
    case FAM_CALCULATOR: return set_pen_fill(style, with_alpha(kGrey, 0.65), kPaleGrey, 1);
    case FAM_SLIDER: return set_pen_fill(style, kPaleGrey, with_alpha(kPaleGrey, 0.5), 0);
    case FAM_MCQ: return set_pen_fill(style, kBlack, with_alpha(kPaleGrey, 0.5), 0);
    case FAM_CELLARRAY:
    case FAM_DATAVIEW: return set_pen_fill(style, kBlack, kWhite, 1);
    case FAM_GRID: return set_pen_fill(style, kGrey, with_alpha(kPaleGrey, 0.2), 1);
    default: return;
    }
}

// A few kinds stand out from their family.
void apply_kind_colors(FigObject* obj, ObjectStyle* style)
{
    switch (obj->kind) {
    case KIND_POINT_ON: return set_pen(style, kOrange);
    case KIND_POINT_IN:
    case KIND_SEGMENT: return set_pen(style, kBrightGreen);
    case KIND_POINT_INTER: style->pointshape = 8; return;
    case KIND_LINE_VERTEX:
    case KIND_POLYGON_VERTEX:
    case KIND_ARC_VERTEX:
    case KIND_SECTOR_VERTEX: return set_pen(style, kLightBlue);
    case KIND_BUILT_POINT:
        switch (obj_point_build_subtype(obj)) {
        case PT_MEASURE_TRANSFER:
        case PT_MEASURE_TRANSFER_EX:
            set_pen(style, kOrange);
            style->pointshape = 8;
            return;
        case PT_CENTRAL_SYMMETRY:
        case PT_AXIAL_SYMMETRY: return set_pen(style, kLightBlue);
        default: return;
        }
    default: return;
    }
}

// Copies the first parent's style when it is of the wanted sort; false
// when the object has no such parent.
bool take_parent_style(FigObject* obj, bool (*wanted)(const FigObject*), ObjectStyle* out)
{
    FigObject* parent = obj_parent_at(obj, 0);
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
    obj_get_style(obj, &style);
    set_color(style.pencolor, kBlack);
    style.pointshape = 3;
    style.arrowshape = 0;
    style.filled = 0;
    style.alphavariant = 0;
    style.pensize = 2.0;
    apply_family_colors(obj, &style);
    apply_kind_colors(obj, &style);
    return obj_set_style(obj, &style);
}

int fig_apply_default_style(Figure* fig, FigObject* obj)
{
    DrawStyle style;
    if (fig_get_object_style(&style, fig, obj) != 1)
        return 0;
    ObjectStyle* own = drawstyle_object_style(&style);
    if (obj->kind == KIND_EDGE && take_parent_style(obj, is_polygon, own)) {
        own->filled = 0;
        return fig_set_object_style(fig, &style, obj);
    }
    if (obj_is_facet(obj) && take_parent_style(obj, is_solid_with_facets, own)) {
        own->filled = 1;
        return fig_set_object_style(fig, &style, obj);
    }
    int32_t class_code = style_class_of_kind(obj->kind);
    if (class_code == 0 || !fig->document_hooks.default_style ||
        !fig->document_hooks.default_style(fig, class_code, &style))
        return obj_apply_builtin_style(obj);
    return fig_set_object_style(fig, &style, obj);
}
