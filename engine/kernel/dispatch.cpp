#include "kernel/dispatch.h"

#include "document/sequence_object.h"
#include "kernel/graph.h"
#include "kernel/kinds/family_ops.h"
#include "kernel/kinds/family_services.h"
#include "kernel/number_value.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

enum Family {
    FAM_NONE,
    FAM_POINT,
    FAM_LINE,
    FAM_VECTOR,
    FAM_CIRCLE,
    FAM_POLYGON,
    FAM_NUMBER,
    FAM_FRACTION,
    FAM_LOCUS,
    FAM_GRAPH,
    FAM_CONIC,
    FAM_EXPRESSION,
    FAM_TEXT,
    FAM_BUTTON,
    FAM_CELLARRAY,
    FAM_DATAVIEW,
    FAM_COORDSYS,
    FAM_GRID,
    FAM_MEDIA,
    FAM_MODEL3D,
    FAM_TRACE,
    FAM_PRISM,
    FAM_POLYHEDRON,
    FAM_ROUNDSOLID,
    FAM_FACET,
    FAM_ANGLEMARK,
    FAM_SECTOR,
    FAM_CONTAINER,
    FAM_GROUP,
    FAM_NET,
    FAM_CALCULATOR,
    FAM_ACTION,
    FAM_SLIDER,
    FAM_MCQ,
    FAM_MCQGROUP,
    FAM_MACRO,
    FAM_SEQUENCE,
    FAM_HOST,
};

// The family of each kind; macro instances belong to the family they stand for.
constexpr Family kind_family_of(int32_t kind)
{
    if (kind >= 1 && kind <= 9)
        return FAM_POINT;
    if (kind >= 10 && kind <= 17)
        return FAM_LINE;
    if (kind >= 18 && kind <= 20)
        return FAM_VECTOR;
    if (kind >= 21 && kind <= 26)
        return FAM_CIRCLE;
    if (kind >= 27 && kind <= 29)
        return FAM_POLYGON;
    if (kind >= 30 && kind <= 32)
        return FAM_NUMBER;
    if (kind >= 38 && kind <= 42)
        return FAM_CONIC;
    if (kind >= 44 && kind <= 51)
        return FAM_TEXT;
    if (kind >= 52 && kind <= 54)
        return FAM_BUTTON;
    if (kind >= 60 && kind <= 62)
        return FAM_MEDIA;
    if (kind >= 70 && kind <= 72)
        return FAM_ROUNDSOLID;
    if (kind >= 75 && kind <= 76)
        return FAM_ANGLEMARK;
    if (kind >= 77 && kind <= 79)
        return FAM_SECTOR;
    switch (kind) {
    case 33: case 34: return FAM_FRACTION;
    case 35: case 36: return FAM_LOCUS;
    case 37: return FAM_GRAPH;
    case 43: return FAM_EXPRESSION;
    case 55: return FAM_CELLARRAY;
    case 56: return FAM_DATAVIEW;
    case 57: case 58: return FAM_COORDSYS;
    case 59: return FAM_GRID;
    case 63: case 64: return FAM_MODEL3D;
    case 65: case 66: return FAM_TRACE;
    case 67: case 68: return FAM_PRISM;
    case 69: return FAM_POLYHEDRON;
    case 73: case 74: return FAM_FACET;
    case 80: case 81: return FAM_CONTAINER;
    case 82: return FAM_GROUP;
    case 83: return FAM_NET;
    case 84: return FAM_CALCULATOR;
    case 85: return FAM_ACTION;
    case 86: return FAM_SLIDER;
    case 87: return FAM_MCQ;
    case 88: return FAM_MCQGROUP;
    case 89: return FAM_MACRO;
    case 90: return FAM_POINT;
    case 91: return FAM_LINE;
    case 92: return FAM_VECTOR;
    case 93: case 94: return FAM_CIRCLE;
    case 95: return FAM_NUMBER;
    case 96: return FAM_POLYGON;
    case 97: return FAM_LOCUS;
    case 98: return FAM_CONIC;
    case 99: return FAM_TEXT;
    case 100: return FAM_MEDIA;
    case 101: return FAM_TRACE;
    case 102: case 103: return FAM_PRISM;
    case 104: return FAM_POLYHEDRON;
    case 105: case 106: case 107: return FAM_ROUNDSOLID;
    case 108: return FAM_NET;
    case 109: return FAM_FACET;
    case 110: return FAM_ANGLEMARK;
    case 111: return FAM_SECTOR;
    case 112: return FAM_MODEL3D;
    case 113: return FAM_DATAVIEW;
    case 114: return FAM_SEQUENCE;
    default: return FAM_NONE;
    }
}

struct FamilyTable {
    Family family[KIND_LAST + 1];
    uint32_t traits[KIND_LAST + 1];
};

constexpr uint32_t traits_of(Family f)
{
    uint32_t traits = 0;
    if (f == FAM_POINT)
        traits |= TRAIT_POINT;
    if (f == FAM_LINE || f == FAM_VECTOR)
        traits |= TRAIT_LINE;
    if (f == FAM_TRACE)
        traits |= TRAIT_TRACE;
    if (f == FAM_TEXT)
        traits |= TRAIT_TEXT;
    switch (f) {
    case FAM_POINT: case FAM_LINE: case FAM_VECTOR: case FAM_CIRCLE: case FAM_SECTOR: case FAM_CONIC:
    case FAM_ANGLEMARK: case FAM_LOCUS: case FAM_POLYGON: case FAM_DATAVIEW: case FAM_SLIDER: case FAM_CONTAINER:
        traits |= TRAIT_GEOMETRIC;
        break;
    default:
        break;
    }
    return traits;
}

constexpr FamilyTable make_family_table()
{
    FamilyTable t = {};
    for (int32_t k = 0; k <= KIND_LAST; ++k) {
        t.family[k] = kind_family_of(k);
        t.traits[k] = traits_of(t.family[k]);
        if (t.family[k] == FAM_SECTOR || k == KIND_ELLIPSE || k == KIND_HYPERBOLA || k == KIND_PARABOLA)
            t.traits[k] |= TRAIT_ORTHONORMAL;
    }
    return t;
}

constexpr FamilyTable kFamilies = make_family_table();

inline Family kind_family(int32_t kind)
{
    if (kind >= 0 && kind <= KIND_LAST)
        return kFamilies.family[kind];
    return kind >= KIND_HOST_FIRST ? FAM_HOST : FAM_NONE;
}

HostFamilyOps g_host_ops = {};

inline Family family_of(const FigObject* obj)
{
    return obj ? kind_family(obj->kind) : FAM_NONE;
}

bool kind_in(const FigObject* obj, int32_t first, int32_t last)
{
    return obj && obj->kind >= first && obj->kind <= last;
}

}  // namespace

void kind_register_host_family(const HostFamilyOps* ops)
{
    g_host_ops = ops ? *ops : HostFamilyOps{};
}

// ---- Kind tests -------------------------------------------------------------------------

int32_t obj_get_kind(const FigObject* obj)
{
    return obj ? obj->kind : 0;
}

int32_t obj_get_id(const FigObject* obj)
{
    return obj ? obj->id : 0;
}

int32_t obj_get_build_subtype(FigObject* obj)
{
    if (!obj)
        return 0;
    switch (obj->kind) {
    case KIND_BUILT_POINT: return obj_point_build_subtype(obj);
    case KIND_BUILT_LINE: return obj_line_build_subtype(obj);
    case KIND_BUILT_VECTOR: return obj_vector_build_subtype(obj);
    case KIND_BUILT_CIRCLE:
    case KIND_BUILT_ARC: return obj_circle_build_subtype(obj);
    case KIND_BUILT_POLYGON: return obj_polygon_build_subtype(obj);
    case KIND_BUILT_NUMBER: return static_cast<BuiltNumberData*>(obj_kind_data(obj))->subtype;
    case KIND_BUILT_LOCUS: return obj_locus_build_subtype(obj);
    case KIND_BUILT_CONIC: return obj_conic_build_subtype(obj);
    case KIND_BUILT_MEDIA: return obj_media_build_subtype(obj);
    case KIND_BUILT_TRACE: return obj_trace_build_subtype(obj);
    case KIND_BUILT_ANGLE_MARK: return obj_anglemark_build_subtype(obj);
    case KIND_BUILT_SECTOR: return obj_sector_build_subtype(obj);
    default: return 0;
    }
}

bool obj_is_point(const FigObject* obj) { return family_of(obj) == FAM_POINT; }
bool obj_has_line(const FigObject* obj)
{
    Family f = family_of(obj);
    return f == FAM_LINE || f == FAM_VECTOR;
}
bool obj_is_coordsystem_axis(const FigObject* obj)
{
    return obj && obj->kind == KIND_AXIS && obj->parent_count == 1 && obj_is_coordsystem(obj->parents[0]);
}
bool obj_is_segment(FigObject* obj) { return obj_has_line(obj) && obj_line_mode(obj) == 2; }
bool obj_line_extent_enabled(FigObject* obj) { return obj_has_line(obj) && obj_line_extent_is_enabled(obj); }
bool obj_is_vector(const FigObject* obj) { return family_of(obj) == FAM_VECTOR; }
bool obj_is_circle(const FigObject* obj) { return family_of(obj) == FAM_CIRCLE; }
bool obj_is_arc(const FigObject* obj)
{
    return obj && (obj->kind == KIND_ARC_3P || obj->kind == KIND_BUILT_ARC || obj->kind == KIND_MACRO_ARC);
}
bool obj_is_polygon(const FigObject* obj) { return family_of(obj) == FAM_POLYGON; }
bool obj_is_number(FigObject* obj) { return obj_number_value(obj) != nullptr; }

bool obj_is_boolean(FigObject* obj)
{
    NumberValue* value = obj_number_value(obj);
    if (!value)
        return false;
    if (value->status == NUMBER_ORDINARY)
        return value->value_type == NUMBER_BOOLEAN;
    FigObject* shown = obj;
    if (obj_is_macro_instance(obj)) {
        shown = obj_macro_template_object(obj);
        if (!shown)
            return false;
    }
    if (shown->kind != KIND_BUILT_NUMBER)
        return false;
    int32_t subtype = obj_get_build_subtype(shown);
    return subtype == SUB_CONDITION || subtype == SUB_BOOLEAN_NOT;
}

bool obj_is_macro(const FigObject* obj) { return obj && obj->kind == KIND_MACRO; }
bool obj_is_macro_instance(const FigObject* obj) { return obj && obj_kind_is_macro_instance(obj->kind); }
bool obj_is_sequence(const FigObject* obj) { return obj && obj->kind == KIND_SEQUENCE; }
bool obj_is_expression(const FigObject* obj) { return obj && obj->kind == KIND_EXPRESSION; }
bool obj_is_action(const FigObject* obj) { return obj && obj->kind == KIND_ACTION; }
bool obj_is_locus(const FigObject* obj) { return family_of(obj) == FAM_LOCUS; }
bool obj_is_graph(const FigObject* obj) { return obj && obj->kind == KIND_GRAPH; }
bool obj_is_conic(const FigObject* obj) { return family_of(obj) == FAM_CONIC; }
bool obj_is_text(const FigObject* obj) { return family_of(obj) == FAM_TEXT; }
bool obj_is_text_zone(const FigObject* obj) { return obj && obj->kind == KIND_TEXT_ZONE; }
bool obj_is_button(const FigObject* obj) { return family_of(obj) == FAM_BUTTON; }
bool obj_is_composite(const FigObject* obj)
{
    return obj && (obj->kind == KIND_FRACTION || obj->kind == KIND_FRACTION_ZONE || obj->kind == KIND_GROUP ||
                   obj->kind == KIND_MCQ_GROUP);
}
bool obj_is_fraction(const FigObject* obj) { return family_of(obj) == FAM_FRACTION; }
bool obj_is_fraction_term(FigObject* obj) { return obj_fraction_member_role(obj) == 1; }
bool obj_is_fraction_member(FigObject* obj) { return obj_fraction_member_role(obj) != 0; }
bool obj_is_net(const FigObject* obj) { return family_of(obj) == FAM_NET; }
bool obj_is_facet(const FigObject* obj) { return family_of(obj) == FAM_FACET; }
bool obj_is_polyhedron(const FigObject* obj)
{
    Family f = family_of(obj);
    return f == FAM_PRISM || f == FAM_POLYHEDRON;
}
bool obj_is_prism(const FigObject* obj) { return obj && (obj->kind == KIND_PRISM || obj->kind == KIND_MACRO_PRISM); }
bool obj_is_pyramid(const FigObject* obj)
{
    return obj && (obj->kind == KIND_PYRAMID || obj->kind == KIND_MACRO_PYRAMID);
}
bool obj_is_cylinder(const FigObject* obj)
{
    return obj && (obj->kind == KIND_CYLINDER || obj->kind == KIND_MACRO_CYLINDER);
}
bool obj_is_cone(const FigObject* obj) { return obj && (obj->kind == KIND_CONE || obj->kind == KIND_MACRO_CONE); }
bool obj_is_sphere(const FigObject* obj)
{
    return obj && (obj->kind == KIND_SPHERE || obj->kind == KIND_MACRO_SPHERE);
}

bool obj_is_widget(FigObject* obj)
{
    switch (family_of(obj)) {
    case FAM_TEXT:
    case FAM_FRACTION:
    case FAM_BUTTON:
    case FAM_SLIDER:
    case FAM_MCQ:
    case FAM_MCQGROUP:
    case FAM_CELLARRAY:
    case FAM_DATAVIEW:
    case FAM_CALCULATOR:
        return true;
    case FAM_MEDIA: {
        int on_screen = 0;
        return fig_cb_object_on_screen_layer(obj->list, obj, &on_screen) && on_screen;
    }
    default:
        return false;
    }
}

bool obj_is_3d(const FigObject* obj)
{
    switch (family_of(obj)) {
    case FAM_PRISM:
    case FAM_POLYHEDRON:
    case FAM_NET:
    case FAM_FACET:
    case FAM_ROUNDSOLID:
    case FAM_MODEL3D:
        return true;
    default:
        return false;
    }
}

bool obj_is_media(const FigObject* obj) { return family_of(obj) == FAM_MEDIA; }
bool obj_is_model3(const FigObject* obj) { return family_of(obj) == FAM_MODEL3D; }
bool obj_is_container(const FigObject* obj) { return kind_in(obj, KIND_CONTAINER, KIND_ATTACHED_CONTAINER); }
bool obj_is_coordsystem(const FigObject* obj) { return kind_in(obj, KIND_COORDSYS_1P, KIND_COORDSYS_3P); }
bool obj_is_grid(const FigObject* obj) { return obj && obj->kind == KIND_GRID; }
bool obj_is_calculator(const FigObject* obj) { return obj && obj->kind == KIND_CALCULATOR; }
bool obj_is_slider(const FigObject* obj) { return obj && obj->kind == KIND_SLIDER; }
bool obj_is_mcq(const FigObject* obj) { return obj && obj->kind == KIND_MCQ; }
bool obj_is_mcq_group(const FigObject* obj) { return obj && obj->kind == KIND_MCQ_GROUP; }
bool obj_is_cellarray(const FigObject* obj) { return obj && obj->kind == KIND_CELL_ARRAY; }
bool obj_is_dataview(const FigObject* obj) { return family_of(obj) == FAM_DATAVIEW; }
bool obj_is_trace(const FigObject* obj) { return family_of(obj) == FAM_TRACE; }
bool obj_is_anglemark(const FigObject* obj) { return family_of(obj) == FAM_ANGLEMARK; }
bool obj_is_circle_sector(const FigObject* obj) { return family_of(obj) == FAM_SECTOR; }

const uint32_t* const kKindTraits = kFamilies.traits;

// ---- Header access ---------------------------------------------------------------------

int obj_get_name(const FigObject* obj, char** out)
{
    if (!obj || !out)
        return 0;
    return str_dup_to(obj->name, out);
}

int obj_set_name(FigObject* obj, const char* name)
{
    return obj ? str_assign(&obj->name, name) : 0;
}

int obj_is_defined(FigObject* obj)
{
    if (!obj_recompute(obj))
        return 0;
    return obj->defined;
}

int32_t obj_get_parent_count(const FigObject* obj)
{
    return obj ? obj->parent_count : 0;
}

FigObject* obj_get_parent(const FigObject* obj, int32_t index)
{
    if (!obj || index < 0 || index >= obj->parent_count)
        return nullptr;
    return obj->parents[index];
}

int obj_copy_parents(const FigObject* obj, FigObject*** out, int32_t* out_count)
{
    if (!obj || !out || !out_count)
        return 0;
    *out = nullptr;
    *out_count = 0;
    if (obj->parent_count == 0)
        return 1;
    *out = static_cast<FigObject**>(mem_dup(obj->parents, sizeof(FigObject*) * obj->parent_count));
    if (!*out)
        return 0;
    *out_count = obj->parent_count;
    return 1;
}

int32_t obj_get_dependent_count(const FigObject* obj)
{
    return obj ? obj->dependent_count : 0;
}

FigObject* obj_get_dependent(const FigObject* obj, int32_t index)
{
    if (!obj || index < 0 || index >= obj->dependent_count)
        return nullptr;
    return obj->dependents[index];
}

// ---- Family routing -----------------------------------------------------------------------

int obj_compute_by_kind(FigObject* obj)
{
    if (!obj)
        return 0;
    if (obj->kind >= KIND_HOST_FIRST)
        return g_host_ops.compute ? g_host_ops.compute(obj) : 0;
    switch (obj->kind) {
    case KIND_FREE_POINT:
    case KIND_FREE_NUMBER:
    case KIND_SYMBOLIC_NUMBER:
    case KIND_FREE_TEXT:
    case KIND_TEXT_NOTE:
    case KIND_ANSWER_TEXT:
    case KIND_FRACTION_TEXT:
    case KIND_BUTTON_ICON:
    case KIND_BUTTON_MACRO:
    case KIND_BUTTON_SEQUENCE:
    case KIND_GRID:
        return 1;
    case KIND_CONTAINER:
        obj_container_layout(obj);
        return 1;
    case KIND_SEQUENCE: {
        SequenceData* data = obj_sequence_data(obj);
        return data && data->name ? 1 : 0;
    }
    default:
        break;
    }
    if (obj_is_macro_instance(obj))
        return obj_macroinst_compute(obj);
    switch (family_of(obj)) {
    case FAM_POINT: return obj_point_compute(obj);
    case FAM_LINE: return obj_line_compute(obj);
    case FAM_VECTOR: return obj_vector_compute(obj);
    case FAM_CIRCLE: return obj_circle_compute(obj);
    case FAM_POLYGON: return obj_polygon_compute(obj);
    case FAM_NUMBER: return obj_number_compute(obj);
    case FAM_FRACTION: return obj_fraction_compute(obj);
    case FAM_LOCUS: return obj_locus_compute(obj);
    case FAM_GRAPH: return obj_graph_compute(obj);
    case FAM_CONIC: return obj_conic_compute(obj);
    case FAM_EXPRESSION: return obj_expression_compute(obj);
    case FAM_TEXT: return obj_text_compute(obj);
    case FAM_CELLARRAY: return obj_cellarray_compute(obj);
    case FAM_DATAVIEW: return obj_dataview_compute(obj);
    case FAM_COORDSYS: return obj_coordsys_compute(obj);
    case FAM_MEDIA: return obj_media_compute(obj);
    case FAM_MODEL3D: return obj_model3d_compute(obj);
    case FAM_TRACE: return obj_trace_compute(obj);
    case FAM_PRISM: return obj_prism_compute(obj);
    case FAM_POLYHEDRON: return obj_polyhedron_compute(obj);
    case FAM_ROUNDSOLID: return obj_roundsolid_compute(obj);
    case FAM_FACET: return obj_facet_compute(obj);
    case FAM_ANGLEMARK: return obj_anglemark_compute(obj);
    case FAM_SECTOR: return obj_sector_compute(obj);
    case FAM_CONTAINER: return obj_container_compute(obj);
    case FAM_GROUP: return obj_group_compute(obj);
    case FAM_NET: return obj_net_compute(obj);
    case FAM_CALCULATOR: return obj_calculator_compute(obj);
    case FAM_ACTION: return obj_action_compute(obj);
    case FAM_SLIDER: return obj_slider_compute(obj);
    case FAM_MCQ: return obj_mcq_compute(obj);
    case FAM_MCQGROUP: return obj_mcqgroup_compute(obj);
    case FAM_MACRO: return obj_macro_compute(obj);
    case FAM_HOST: return g_host_ops.compute ? g_host_ops.compute(obj) : 0;
    default: return 0;
    }
}

int obj_parents_valid_by_kind(FigObject* obj)
{
    if (!obj)
        return -1;
    FigObject* const* p = obj->parents;
    int32_t n = obj->parent_count;
    int32_t k = obj->kind;
    int32_t s = obj_get_build_subtype(obj);
    switch (family_of(obj)) {
    case FAM_POINT: return obj_point_parents_valid(p, n, k, s);
    case FAM_VECTOR: return obj_vector_parents_valid(p, n, k, s);
    case FAM_LINE: return obj_line_parents_valid(p, n, k, s);
    case FAM_CIRCLE: return obj_circle_parents_valid(p, n, k, s);
    case FAM_POLYGON: return obj_polygon_parents_valid(p, n, k, s);
    case FAM_CONIC: return obj_conic_parents_valid(p, n, k, s);
    case FAM_ANGLEMARK: return obj_anglemark_parents_valid(p, n, k, s);
    case FAM_SECTOR: return obj_sector_parents_valid(p, n, k, s);
    case FAM_LOCUS: return obj_locus_parents_valid(p, n, k, s);
    case FAM_TRACE: return obj_trace_parents_valid(p, n, k, s);
    case FAM_GRAPH: return obj_graph_parents_valid(p, n, k, s);
    case FAM_NUMBER: return obj_number_parents_valid(p, n, k, s);
    case FAM_EXPRESSION: return obj_expression_parents_valid(p, n, k, s);
    case FAM_ACTION: return obj_action_parents_valid(p, n, k, s);
    case FAM_MEDIA: return obj_media_parents_valid(p, n, k, s);
    case FAM_MODEL3D: return obj_model3d_parents_valid(p, n, k, s);
    case FAM_PRISM: return obj_prism_parents_valid(p, n, k, s);
    case FAM_ROUNDSOLID: return obj_roundsolid_parents_valid(p, n, k, s);
    case FAM_POLYHEDRON: return obj_polyhedron_parents_valid(p, n, k, s);
    case FAM_NET: return obj_net_parents_valid(p, n, k, s);
    case FAM_FACET: return obj_facet_parents_valid(p, n, k, s);
    case FAM_BUTTON: return obj_button_parents_valid(p, n, k, s);
    case FAM_TEXT: return obj_text_parents_valid(p, n, k, s);
    case FAM_SLIDER: return obj_slider_parents_valid(p, n, k, s);
    case FAM_MCQ: return obj_mcq_parents_valid(p, n, k, s);
    case FAM_CALCULATOR: return obj_calculator_parents_valid(p, n, k, s);
    case FAM_CONTAINER: return obj_container_parents_valid(p, n, k, s);
    case FAM_FRACTION: return obj_fraction_parents_valid(p, n, k, s);
    case FAM_GROUP: return obj_group_parents_valid(p, n, k, s);
    case FAM_MCQGROUP: return obj_mcqgroup_parents_valid(p, n, k, s);
    case FAM_MACRO: return obj_macro_parents_valid(p, n, k, s);
    case FAM_SEQUENCE: return obj_sequence_parents_valid(p, n, k, s);
    case FAM_HOST: return g_host_ops.parents_valid ? g_host_ops.parents_valid(p, n, k, s) : -1;
    default: return -1;
    }
}

int obj_copy_data_by_kind(FigObject* dst, FigObject* src)
{
    if (!dst || !src || family_of(dst) != family_of(src))
        return 0;
    switch (family_of(src)) {
    case FAM_POINT: return obj_point_copy_data(dst, src);
    case FAM_LINE: return obj_line_copy_data(dst, src);
    case FAM_VECTOR: return obj_vector_copy_data(dst, src);
    case FAM_CIRCLE: return obj_circle_copy_data(dst, src);
    case FAM_POLYGON: return obj_polygon_copy_data(dst, src);
    case FAM_LOCUS: return obj_locus_copy_data(dst, src);
    case FAM_GRAPH: return obj_graph_copy_data(dst, src);
    case FAM_CONIC: return obj_conic_copy_data(dst, src);
    case FAM_EXPRESSION: return obj_expression_copy_data(dst, src);
    case FAM_TEXT: return obj_text_copy_data(dst, src);
    case FAM_BUTTON: return obj_button_copy_data(dst, src);
    case FAM_CELLARRAY: return obj_cellarray_copy_data(dst, src);
    case FAM_DATAVIEW: return obj_dataview_copy_data(dst, src);
    case FAM_COORDSYS: return obj_coordsys_copy_data(dst, src);
    case FAM_GRID: return obj_grid_copy_data(dst, src);
    case FAM_MEDIA: return obj_media_copy_data(dst, src);
    case FAM_MODEL3D: return obj_model3d_copy_data(dst, src);
    case FAM_TRACE: return obj_trace_copy_data(dst, src);
    case FAM_PRISM: return obj_prism_copy_data(dst, src);
    case FAM_POLYHEDRON: return obj_polyhedron_copy_data(dst, src);
    case FAM_ROUNDSOLID: return obj_roundsolid_copy_data(dst, src);
    case FAM_FACET: return obj_facet_copy_data(dst, src);
    case FAM_ANGLEMARK: return obj_anglemark_copy_data(dst, src);
    case FAM_SECTOR: return obj_sector_copy_data(dst, src);
    case FAM_NET: return obj_net_copy_data(dst, src);
    case FAM_SLIDER: return obj_slider_copy_data(dst, src);
    case FAM_MCQGROUP: return obj_mcqgroup_copy_data(dst, src);
    case FAM_MACRO: return obj_macro_copy_data(dst, src);
    case FAM_SEQUENCE: return obj_sequence_copy_data(dst, src);
    case FAM_HOST: return g_host_ops.copy_data ? g_host_ops.copy_data(dst, src) : 0;
    default: return 0;
    }
}

int obj_free_kind_data(FigObject* obj)
{
    if (!obj)
        return 0;
    switch (family_of(obj)) {
    case FAM_POINT: return obj_point_free_data(obj);
    case FAM_LINE: return obj_line_free_data(obj);
    case FAM_VECTOR: return obj_vector_free_data(obj);
    case FAM_CIRCLE: return obj_circle_free_data(obj);
    case FAM_POLYGON: return obj_polygon_free_data(obj);
    case FAM_NUMBER: return obj_number_free_data(obj);
    case FAM_FRACTION: return obj_fraction_free_data(obj);
    case FAM_LOCUS: return obj_locus_free_data(obj);
    case FAM_GRAPH: return obj_graph_free_data(obj);
    case FAM_CONIC: return obj_conic_free_data(obj);
    case FAM_EXPRESSION: return obj_expression_free_data(obj);
    case FAM_TEXT: return obj_text_free_data(obj);
    case FAM_BUTTON: return obj_button_free_data(obj);
    case FAM_CELLARRAY: return obj_cellarray_free_data(obj);
    case FAM_DATAVIEW: return obj_dataview_free_data(obj);
    case FAM_COORDSYS: return obj_coordsys_free_data(obj);
    case FAM_GRID: return obj_grid_free_data(obj);
    case FAM_MEDIA: return obj_media_free_data(obj);
    case FAM_MODEL3D: return obj_model3d_free_data(obj);
    case FAM_TRACE: return obj_trace_free_data(obj);
    case FAM_PRISM: return obj_prism_free_data(obj);
    case FAM_POLYHEDRON: return obj_polyhedron_free_data(obj);
    case FAM_ROUNDSOLID: return obj_roundsolid_free_data(obj);
    case FAM_FACET: return obj_facet_free_data(obj);
    case FAM_ANGLEMARK: return obj_anglemark_free_data(obj);
    case FAM_SECTOR: return obj_sector_free_data(obj);
    case FAM_CONTAINER: return obj_container_free_data(obj);
    case FAM_GROUP: return obj_group_free_data(obj);
    case FAM_NET: return obj_net_free_data(obj);
    case FAM_CALCULATOR: return obj_calculator_free_data(obj);
    case FAM_ACTION: return obj_action_free_data(obj);
    case FAM_SLIDER: return obj_slider_free_data(obj);
    case FAM_MCQ: return obj_mcq_free_data(obj);
    case FAM_MCQGROUP: return obj_mcqgroup_free_data(obj);
    case FAM_MACRO: return obj_macro_free_data(obj);
    case FAM_SEQUENCE: return obj_sequence_free_data(obj);
    case FAM_HOST: return g_host_ops.free_data ? g_host_ops.free_data(obj) : 1;
    default: return 0;
    }
}

// ---- Dispatchers ---------------------------------------------------------------------------

static bool rect_ok(const WorldRect* rect)
{
    return rect && rect->x_max - rect->x_min > 0.0 && rect->y_max - rect->y_min > 0.0;
}

static int family_geometry(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    switch (family_of(obj)) {
    case FAM_POINT: return obj_point_geometry(obj, rect, geom);
    case FAM_LINE: return obj_line_geometry(obj, rect, geom);
    case FAM_VECTOR: return obj_vector_geometry(obj, rect, geom);
    case FAM_CIRCLE: return obj_circle_geometry(obj, rect, geom);
    case FAM_POLYGON: return obj_polygon_geometry(obj, rect, geom);
    case FAM_FRACTION: return obj_fraction_geometry(obj, rect, geom);
    case FAM_LOCUS: return obj_locus_geometry(obj, rect, geom);
    case FAM_GRAPH: return obj_graph_geometry(obj, rect, geom);
    case FAM_CONIC: return obj_conic_geometry(obj, rect, geom);
    case FAM_TEXT: return obj_text_geometry(obj, rect, geom);
    case FAM_BUTTON: return obj_button_geometry(obj, rect, geom);
    case FAM_CELLARRAY: return obj_cellarray_geometry(obj, rect, geom);
    case FAM_DATAVIEW: return obj_dataview_geometry(obj, rect, geom);
    case FAM_GRID: return obj_grid_geometry(obj, rect, geom);
    case FAM_MEDIA: return obj_media_geometry(obj, rect, geom);
    case FAM_MODEL3D: return obj_model3d_geometry(obj, rect, geom);
    case FAM_TRACE: return obj_trace_geometry(obj, rect, geom);
    case FAM_PRISM: return obj_prism_geometry(obj, rect, geom);
    case FAM_POLYHEDRON: return obj_polyhedron_geometry(obj, rect, geom);
    case FAM_ROUNDSOLID: return obj_roundsolid_geometry(obj, rect, geom);
    case FAM_FACET: return obj_facet_geometry(obj, rect, geom);
    case FAM_ANGLEMARK: return obj_anglemark_geometry(obj, rect, geom);
    case FAM_SECTOR: return obj_sector_geometry(obj, rect, geom);
    case FAM_CONTAINER: return obj_container_geometry(obj, rect, geom);
    case FAM_GROUP: return obj_group_geometry(obj, rect, geom);
    case FAM_NET: return obj_net_geometry(obj, rect, geom);
    case FAM_CALCULATOR: return obj_calculator_geometry(obj, rect, geom);
    case FAM_SLIDER: return obj_slider_geometry(obj, rect, geom);
    case FAM_MCQ: return obj_mcq_geometry(obj, rect, geom);
    case FAM_MCQGROUP: return obj_mcqgroup_geometry(obj, rect, geom);
    case FAM_HOST: return g_host_ops.geometry ? g_host_ops.geometry(obj, rect, geom) : -1;
    default: return -1;  // no drawable form
    }
}

int obj_emit_geometry(FigObject* obj, const WorldRect* rect, GeometryFn callback, void* user_data)
{
    if (!obj || !callback || !rect_ok(rect) || !obj_is_defined(obj))
        return 0;
    if (callback(obj, GEOM_BEGIN, nullptr, user_data) == 1) {
        ObjGeometry geom = {};
        int filled = family_geometry(obj, rect, &geom);
        if (filled < 0)
            callback(obj, GEOM_NONE, nullptr, user_data);
        else if (filled != 1)
            callback(obj, GEOM_FAILED, nullptr, user_data);
        else if (obj_is_trace(obj))
            obj_emit_trace_samples(obj, rect, callback, user_data);
        else
            callback(obj, GEOM_EMIT, &geom, user_data);
        mem_free(geom.points);
    }
    callback(obj, GEOM_END, nullptr, user_data);
    return 1;
}

int obj_meets_rect(FigObject* obj, const WorldRect* rect, int flag)
{
    if (!obj || !rect_ok(rect) || !obj_is_defined(obj))
        return 0;
    switch (family_of(obj)) {
    case FAM_POINT: return obj_point_meets_rect(obj, rect, flag);
    case FAM_LINE: return obj_line_meets_rect(obj, rect, !flag);
    case FAM_VECTOR: return obj_vector_meets_rect(obj, rect, !flag);
    case FAM_CIRCLE: return obj_circle_meets_rect(obj, rect, flag);
    case FAM_POLYGON: return obj_polygon_meets_rect(obj, rect, flag);
    case FAM_LOCUS: return obj_locus_meets_rect(obj, rect, flag);
    case FAM_GRAPH: return obj_graph_meets_rect(obj, rect, flag);
    case FAM_CONIC: return obj_conic_meets_rect(obj, rect, flag);
    case FAM_TEXT: return obj_text_meets_rect(obj, rect, flag);
    case FAM_BUTTON: return obj_button_meets_rect(obj, rect, flag);
    case FAM_CELLARRAY: return obj_cellarray_meets_rect(obj, rect, flag);
    case FAM_DATAVIEW: return obj_dataview_meets_rect(obj, rect, flag);
    case FAM_GRID: return obj_grid_meets_rect(obj, rect, flag);
    case FAM_MEDIA: return obj_media_meets_rect(obj, rect, flag);
    case FAM_MODEL3D: return obj_model3d_meets_rect(obj, rect, flag);
    case FAM_TRACE: return obj_trace_meets_rect(obj, rect, flag);
    case FAM_ANGLEMARK: return obj_anglemark_meets_rect(obj, rect, flag);
    case FAM_SECTOR: return obj_sector_meets_rect(obj, rect, flag);
    case FAM_CONTAINER: return obj_container_meets_rect(obj, rect, flag);
    case FAM_GROUP: return obj_group_meets_rect(obj, rect, flag);
    case FAM_CALCULATOR: return obj_calculator_meets_rect(obj, rect, flag);
    case FAM_SLIDER: return obj_slider_meets_rect(obj, rect, flag);
    case FAM_MCQ: return obj_mcq_meets_rect(obj, rect, flag);
    case FAM_MCQGROUP: return obj_mcqgroup_meets_rect(obj, rect, flag);
    case FAM_HOST: return g_host_ops.meets_rect ? g_host_ops.meets_rect(obj, rect, flag) : 0;
    default: return 0;
    }
}

int obj_meets_quad(FigObject* obj, const Vec2* quad, int flag)
{
    if (!obj || !quad || !obj_is_defined(obj))
        return 0;
    switch (family_of(obj)) {
    case FAM_POINT: return obj_point_meets_quad(obj, quad, flag);
    case FAM_LINE: return obj_line_meets_quad(obj, quad, flag);
    case FAM_VECTOR: return obj_vector_meets_quad(obj, quad, flag);
    case FAM_CIRCLE: return obj_circle_meets_quad(obj, quad, flag);
    case FAM_POLYGON: return obj_polygon_meets_quad(obj, quad, flag);
    case FAM_LOCUS: return obj_locus_meets_quad(obj, quad, flag);
    case FAM_GRAPH: return obj_graph_meets_quad(obj, quad, flag);
    case FAM_GRID: return obj_grid_meets_quad(obj, quad, flag);
    case FAM_MEDIA: return obj_media_meets_quad(obj, quad, flag);
    case FAM_TRACE: return obj_trace_meets_quad(obj, quad, flag);
    case FAM_ANGLEMARK: return obj_anglemark_meets_quad(obj, quad, flag);
    case FAM_SECTOR: return obj_sector_meets_quad(obj, quad, flag);
    case FAM_CONTAINER: return obj_container_meets_quad(obj, quad, flag);
    default: return 0;
    }
}

int obj_hit_part(const WorldRect* rect, FigObject* obj, HitPart* out)
{
    if (!out)
        return 0;
    *out = HitPart{};
    if (!obj || !rect_ok(rect) || !obj_is_defined(obj))
        return 0;
    int hit = 0;
    if (obj_has_line(obj))
        hit = obj_is_vector(obj) ? obj_vector_hit_part(obj, rect, out) : obj_line_hit_part(obj, rect, out);
    else if (obj_is_circle_sector(obj))
        hit = obj_sector_hit_part(obj, rect, out);
    else if (obj_is_circle(obj))
        hit = obj_circle_hit_part(obj, rect, out);
    else if (obj_is_polygon(obj))
        hit = obj_polygon_hit_part(obj, rect, out);
    else if (obj_is_media(obj))
        hit = obj_media_hit_part(obj, rect, out);
    else if (obj_is_container(obj))
        hit = obj_container_hit_part(obj, rect, out);
    else if (obj_is_calculator(obj))
        hit = obj_calculator_hit_part(obj, rect, out);
    else if (obj_is_slider(obj))
        hit = obj_slider_hit_part(obj, rect, out);
    else if (obj_is_mcq(obj))
        hit = obj_mcq_hit_part(obj, rect, out);
    else if (obj_is_mcq_group(obj))
        hit = obj_mcqgroup_hit_part(obj, rect, out);
    else if (obj_is_cellarray(obj))
        hit = obj_cellarray_hit_part(obj, rect, out);
    else if (obj_is_dataview(obj))
        hit = obj_dataview_hit_part(obj, rect, out);
    else if (obj_is_grid(obj))
        hit = obj_grid_hit_part(obj, rect, out);
    else if (obj_is_button(obj))
        hit = obj_button_hit_part(obj, rect, out);
    else if (obj_is_text(obj))
        hit = obj_text_hit_part(obj, rect, out);
    if (hit != 1) {
        *out = HitPart{};
        return 0;
    }
    return 1;
}

int obj_pick_solid(HitPart* out, const Vec3* ray_point, FigObject* obj, const Vec3* ray_dir,
                   double* out_distance, Vec3* out_point)
{
    if (out)
        *out = HitPart{};
    if (out_distance)
        *out_distance = 0.0;
    if (out_point)
        *out_point = Vec3{};
    if (!out || !ray_point || !obj || !ray_dir || !out_distance || !out_point || !obj_is_defined(obj))
        return 0;
    int hit = 0;
    switch (family_of(obj)) {
    case FAM_PRISM: hit = obj_prism_pick_solid(obj, ray_point, ray_dir, out, out_distance, out_point); break;
    case FAM_POLYHEDRON:
        hit = obj_polyhedron_pick_solid(obj, ray_point, ray_dir, out, out_distance, out_point);
        break;
    case FAM_ROUNDSOLID:
        hit = obj_roundsolid_pick_solid(obj, ray_point, ray_dir, out, out_distance, out_point);
        break;
    case FAM_NET: hit = obj_net_pick_solid(obj, ray_point, ray_dir, out, out_distance, out_point); break;
    case FAM_FACET: hit = obj_facet_pick_solid(obj, ray_point, ray_dir, out, out_distance, out_point); break;
    case FAM_MODEL3D:
        hit = obj_model3d_pick_solid(obj, ray_point, ray_dir, out, out_distance, out_point);
        break;
    default: break;
    }
    if (hit != 1) {
        *out = HitPart{};
        *out_distance = 0.0;
        *out_point = Vec3{};
        return 0;
    }
    return 1;
}

int obj_distance(FigObject* obj, Vec2 point, double* out_distance)
{
    if (!out_distance)
        return 0;
    *out_distance = 0.0;
    if (!obj || !obj_is_defined(obj))
        return 0;
    int ok = 0;
    switch (family_of(obj)) {
    case FAM_POINT: ok = obj_point_distance(obj, point, out_distance); break;
    case FAM_LINE: ok = obj_line_distance(obj, point, out_distance); break;
    case FAM_VECTOR: ok = obj_vector_distance(obj, point, out_distance); break;
    case FAM_CIRCLE: ok = obj_circle_distance(obj, point, out_distance); break;
    case FAM_POLYGON: ok = obj_polygon_distance(obj, point, out_distance); break;
    case FAM_LOCUS: ok = obj_locus_distance(obj, point, out_distance); break;
    case FAM_GRAPH: ok = obj_graph_distance(obj, point, out_distance); break;
    case FAM_CONIC: ok = obj_conic_distance(obj, point, out_distance); break;
    case FAM_TEXT: ok = obj_text_distance(obj, point, out_distance); break;
    case FAM_BUTTON: ok = obj_button_distance(obj, point, out_distance); break;
    case FAM_CELLARRAY: ok = obj_cellarray_distance(obj, point, out_distance); break;
    case FAM_DATAVIEW: ok = obj_dataview_distance(obj, point, out_distance); break;
    case FAM_GRID: ok = obj_grid_distance(obj, point, out_distance); break;
    case FAM_MEDIA: ok = obj_media_distance(obj, point, out_distance); break;
    case FAM_SECTOR: ok = obj_sector_distance(obj, point, out_distance); break;
    case FAM_CONTAINER: ok = obj_container_distance(obj, point, out_distance); break;
    case FAM_CALCULATOR: ok = obj_calculator_distance(obj, point, out_distance); break;
    case FAM_SLIDER: ok = obj_slider_distance(obj, point, out_distance); break;
    case FAM_MCQ: ok = obj_mcq_distance(obj, point, out_distance); break;
    case FAM_HOST: ok = g_host_ops.distance ? g_host_ops.distance(obj, point, out_distance) : 0; break;
    default: break;
    }
    if (ok != 1) {
        *out_distance = 0.0;
        return 0;
    }
    return 1;
}
