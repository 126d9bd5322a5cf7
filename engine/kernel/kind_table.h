// The kind table: which family owns each kind code and what the kernel
// needs to know of the kind in one lookup. The kind tests read it inline, so
// asking what an object is costs a load and a compare.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kernel/object.h"

// The families of kinds. Macro instances (90-113) belong to the family they
// stand for; the host's own kinds (KIND_HOST_FIRST and up) to FAM_HOST.
enum KindFamily : uint8_t {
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
    FAM_COUNT,
};

// What the recomputation and the kind tests need to know of a kind.
enum KindTraits : uint64_t {
    TRAIT_POINT = 0x1,
    TRAIT_LINE = 0x2,          // line data (lines and vectors)
    TRAIT_TRACE = 0x4,
    TRAIT_TEXT = 0x8,
    TRAIT_GEOMETRIC = 0x10,    // geometric data whose hidden dependents follow at once
    TRAIT_ORTHONORMAL = 0x20,  // drawn in the metric of its system, which must be orthonormal
    TRAIT_NO_COMPUTE = 0x40,   // nothing to compute: always defined
    TRAIT_COMPUTE_DEFINES = 0x80,  // defined whatever its computation answers (containers lay out)
    TRAIT_BUILT = 0x100,       // a built kind, which carries a build subtype
    TRAIT_WIDGET = 0x200,      // drawn on the screen layer as a widget (media only when put there)
    TRAIT_DRIVEN = 0x400,      // follows its first parent's value (an action)
    TRAIT_GLUED = 0x800,       // a label glued to the object it shows
    TRAIT_STRETCHER = 0x1000,  // lies on a line whose drawn extent it may stretch
    TRAIT_CELL = 0x2000,       // a table cell's text, placed and sized by its table
    TRAIT_NUMBER_COPY = 0x4000,  // a copy takes over its number value, keeping its own decimals
    TRAIT_COPY_NOTHING = 0x8000,  // a copy has no data of the kind to take over
    TRAIT_DRIVER_MAY_FAIL = 0x10000,  // stays computable while its first parent is undefined
    TRAIT_NEVER_MERGED = 0x20000,  // two of the kind on the same parents are still two objects
    TRAIT_ON_POINT = 0x40000,  // a picture or model that a point carries
    TRAIT_KEPT_IN_PAGE = 0x80000,  // a confined drag keeps it inside the page
    TRAIT_NOT_REUSED = 0x100000,  // constructors never find an equal one to reuse
    TRAIT_BOXED_VALUE = 0x200000,  // a value shown in a box, and so is a label glued to it
    TRAIT_ORDERED_PARENTS = 0x400000,  // its parents play different parts: their order matters
    TRAIT_PIECE = 0x800000,       // a piece of its first parent (vertex, facet): it goes, the parent goes
    TRAIT_TEXT_BOX = 0x1000000,    // a text placed by its own box, not following an object
    TRAIT_FRAME_TEXT = 0x2000000,  // a text drawn in a frame, which stays when emptied
    TRAIT_KEPT_PARENT = 0x4000000,  // a free parent that outlives the dependents it serves
    TRAIT_KEEPS_PARENTS = 0x8000000,  // deleting it leaves the free parents that only it used
    TRAIT_DRAGGED = 0x10000000,    // the pointer drags it by itself, so it shows the drag hint
    TRAIT_OWN_SCRIPT = 0x20000000,  // a plane figure, which carries a script of its own
    TRAIT_PICK_HANDLES = 0x40000000,  // the pointer takes its parts as handles
    TRAIT_OWN_VALUE_WIDGET = 0x80000000,  // a number set and shown through its own widget, never by a label
    TRAIT_VALUE_IN_PLACE = 0x100000000,   // a value typed or set where it shows: a text naming it does not own it
    TRAIT_SCRIPT_ELSEWHERE = 0x200000000,  // its scripts are kept by what it drives or stands for
    TRAIT_LOCKED = 0x400000000,           // locked against moves and edits until the creator frees it
    TRAIT_AREA = 0x800000000,             // covers a region of the plane
    TRAIT_STANDS_FOR_SYSTEM = 0x1000000000,  // drawn for its coordinate system, which it stands for when picked
    TRAIT_BACKGROUND = 0x2000000000,      // drawn behind the figure
    TRAIT_HIDES_LINES = 0x4000000000,     // hiding it switches its lines off in its style; it stays in place
    TRAIT_HOLDER = 0x8000000000,          // holds tokens, which follow its state and its layout
    TRAIT_SHOWN_BY_PIECES = 0x10000000000,  // drawn through its facets or cells, which flash, pulse and fade with it
    TRAIT_FREELY_PLACED = 0x20000000000,  // positioned by the user alone, never by what it is built on
    // Grouping takes it in by itself (a free point, a free text, a free
    // picture), or as a shape resting on free points only.
    TRAIT_GROUPS_ALONE = 0x100000000000000,
    TRAIT_GROUPS_ON_FREE_POINTS = 0x200000000000000,
};

// One row of the kind table: the kinds first..last (inclusive) of a family.
struct KindRange {
    int32_t first;
    int32_t last;
    KindFamily family;
};

// Sorted by kind code; every kind from KIND_FIRST to KIND_LAST appears once.
inline constexpr KindRange kKindRanges[] = {
    {1, 9, FAM_POINT},          {10, 17, FAM_LINE},        {18, 20, FAM_VECTOR},
    {21, 26, FAM_CIRCLE},       {27, 29, FAM_POLYGON},     {30, 32, FAM_NUMBER},
    {33, 34, FAM_FRACTION},     {35, 36, FAM_LOCUS},       {37, 37, FAM_GRAPH},
    {38, 42, FAM_CONIC},        {43, 43, FAM_EXPRESSION},  {44, 51, FAM_TEXT},
    {52, 54, FAM_BUTTON},       {55, 55, FAM_CELLARRAY},   {56, 56, FAM_DATAVIEW},
    {57, 58, FAM_COORDSYS},     {59, 59, FAM_GRID},        {60, 62, FAM_MEDIA},
    {63, 64, FAM_MODEL3D},      {65, 66, FAM_TRACE},       {67, 68, FAM_PRISM},
    {69, 69, FAM_POLYHEDRON},   {70, 72, FAM_ROUNDSOLID},  {73, 74, FAM_FACET},
    {75, 76, FAM_ANGLEMARK},    {77, 79, FAM_SECTOR},      {80, 81, FAM_CONTAINER},
    {82, 82, FAM_GROUP},        {83, 83, FAM_NET},         {84, 84, FAM_CALCULATOR},
    {85, 85, FAM_ACTION},       {86, 86, FAM_SLIDER},      {87, 87, FAM_MCQ},
    {88, 88, FAM_MCQGROUP},     {89, 89, FAM_MACRO},       {90, 90, FAM_POINT},
    {91, 91, FAM_LINE},         {92, 92, FAM_VECTOR},      {93, 94, FAM_CIRCLE},
    {95, 95, FAM_NUMBER},       {96, 96, FAM_POLYGON},     {97, 97, FAM_LOCUS},
    {98, 98, FAM_CONIC},        {99, 99, FAM_TEXT},        {100, 100, FAM_MEDIA},
    {101, 101, FAM_TRACE},      {102, 103, FAM_PRISM},     {104, 104, FAM_POLYHEDRON},
    {105, 107, FAM_ROUNDSOLID}, {108, 108, FAM_NET},       {109, 109, FAM_FACET},
    {110, 110, FAM_ANGLEMARK},  {111, 111, FAM_SECTOR},    {112, 112, FAM_MODEL3D},
    {113, 113, FAM_DATAVIEW},   {114, 114, FAM_SEQUENCE},
};

struct KindTable {
    KindFamily family[KIND_LAST + 1];
    uint64_t traits[KIND_LAST + 1];
};

constexpr uint64_t kind_family_traits(KindFamily f)
{
    switch (f) {
    case FAM_POINT: return TRAIT_POINT | TRAIT_GEOMETRIC;
    case FAM_LINE:
    case FAM_VECTOR: return TRAIT_LINE | TRAIT_GEOMETRIC;
    case FAM_TRACE: return TRAIT_TRACE;
    case FAM_TEXT: return TRAIT_TEXT | TRAIT_WIDGET;
    case FAM_FRACTION: case FAM_BUTTON: case FAM_MCQ: case FAM_MCQGROUP: case FAM_CELLARRAY:
    case FAM_CALCULATOR:
        return TRAIT_WIDGET;
    case FAM_DATAVIEW: case FAM_SLIDER: return TRAIT_GEOMETRIC | TRAIT_WIDGET;
    case FAM_SECTOR: return TRAIT_GEOMETRIC | TRAIT_ORTHONORMAL;
    case FAM_CIRCLE: case FAM_CONIC: case FAM_ANGLEMARK: case FAM_LOCUS: case FAM_POLYGON:
    case FAM_CONTAINER:
        return TRAIT_GEOMETRIC;
    default: return 0;
    }
}

constexpr bool kind_in(int32_t kind, std::initializer_list<int32_t> kinds)
{
    for (int32_t k : kinds)
        if (k == kind)
            return true;
    return false;
}

constexpr uint64_t kind_trait_if(bool on, uint64_t trait)
{
    return on ? trait : 0;
}

constexpr uint64_t kind_compute_traits(int32_t kind)
{
    return kind_trait_if(kind_in(kind, {KIND_ELLIPSE, KIND_HYPERBOLA, KIND_PARABOLA}), TRAIT_ORTHONORMAL) |
           kind_trait_if(kind_in(kind, {KIND_FREE_POINT, KIND_FREE_NUMBER, KIND_SYMBOLIC_NUMBER, KIND_FREE_TEXT,
                                        KIND_TEXT_NOTE, KIND_ANSWER_TEXT, KIND_FRACTION_TEXT, KIND_BUTTON_ICON,
                                        KIND_BUTTON_MACRO, KIND_BUTTON_SEQUENCE, KIND_GRID}),
                         TRAIT_NO_COMPUTE) |
           kind_trait_if(kind == KIND_CONTAINER, TRAIT_COMPUTE_DEFINES) |
           kind_trait_if(kind_in(kind, {KIND_BUILT_POINT, KIND_BUILT_LINE, KIND_BUILT_VECTOR, KIND_BUILT_CIRCLE,
                                        KIND_BUILT_ARC, KIND_BUILT_POLYGON, KIND_BUILT_NUMBER, KIND_BUILT_LOCUS,
                                        KIND_BUILT_CONIC, KIND_BUILT_MEDIA, KIND_BUILT_TRACE,
                                        KIND_BUILT_ANGLE_MARK, KIND_BUILT_SECTOR}),
                         TRAIT_BUILT) |
           kind_trait_if(kind == KIND_ACTION, TRAIT_DRIVEN) |
           kind_trait_if(kind == KIND_LABEL, TRAIT_GLUED) |
           kind_trait_if(kind_in(kind, {KIND_POINT_ON, KIND_POINT_INTER, KIND_BUILT_POINT, KIND_BUILT_LINE}),
                         TRAIT_STRETCHER) |
           kind_trait_if(kind == KIND_CELL_TEXT, TRAIT_CELL) |
           kind_trait_if(kind_in(kind, {KIND_FREE_NUMBER, KIND_SYMBOLIC_NUMBER, KIND_BUILT_NUMBER,
                                        KIND_FRACTION_TEXT, KIND_SLIDER, KIND_MACRO_NUMBER}),
                         TRAIT_NUMBER_COPY) |
           kind_trait_if(kind_in(kind, {KIND_FRACTION, KIND_FRACTION_ZONE, KIND_GROUP, KIND_ACTION}),
                         TRAIT_COPY_NOTHING) |
           kind_trait_if(kind == KIND_LOCUS, TRAIT_DRIVER_MAY_FAIL) |
           kind_trait_if(kind_in(kind, {KIND_POINT_ON, KIND_POINT_IN, KIND_BUTTON_MACRO, KIND_BUTTON_SEQUENCE}),
                         TRAIT_NEVER_MERGED) |
           kind_trait_if(kind_in(kind, {KIND_MEDIA_ON_POINT, KIND_MODEL3D_ON_POINT}), TRAIT_ON_POINT) |
           kind_trait_if(kind_in(kind, {KIND_FREE_MEDIA, KIND_FREE_MODEL3D, KIND_NET}), TRAIT_KEPT_IN_PAGE) |
           kind_trait_if(kind_in(kind, {KIND_REGULAR_POLYHEDRON, KIND_POLYHEDRON_FACET, KIND_NET_FACET,
                                        KIND_CELL_TEXT, KIND_AXIS_TEXT}),
                         TRAIT_NOT_REUSED) |
           kind_trait_if(kind_in(kind, {KIND_FREE_NUMBER, KIND_SYMBOLIC_NUMBER, KIND_FRACTION, KIND_FRACTION_ZONE,
                                        KIND_EXPRESSION, KIND_CELL_ARRAY, KIND_DATA_VIEW, KIND_SLIDER, KIND_MCQ}),
                         TRAIT_BOXED_VALUE) |
           kind_trait_if(kind_in(kind, {KIND_RAY_2P, KIND_VECTOR_2P, KIND_CIRCLE_POINT, KIND_CIRCLE_3P, KIND_ARC_3P,
                                        KIND_POLYGON, KIND_REGULAR_POLYGON, KIND_LOCUS, KIND_GRAPH, KIND_CONIC_5P,
                                        KIND_ELLIPSE, KIND_HYPERBOLA, KIND_PARABOLA, KIND_COORDSYS_3P,
                                        KIND_REGULAR_POLYHEDRON, KIND_ANGLE_MARK, KIND_SECTOR_2P}),
                         TRAIT_ORDERED_PARENTS);
}

// What deleting an object of the kind does to the objects around it.
constexpr uint64_t kind_deletion_traits(int32_t kind)
{
    switch (kind) {
    case KIND_LINE_VERTEX: case KIND_POLYGON_VERTEX: case KIND_ARC_VERTEX: case KIND_SECTOR_VERTEX:
    case KIND_POLYHEDRON_FACET: case KIND_NET_FACET:
        return TRAIT_PIECE;
    case KIND_TEXT_NOTE: case KIND_TEXT_ZONE: case KIND_CONTAINER: case KIND_ATTACHED_CONTAINER: case KIND_SLIDER:
        return TRAIT_KEPT_PARENT;
    case KIND_CELL_TEXT: case KIND_DATA_VIEW: case KIND_ANGLE_MARK: case KIND_BUILT_ANGLE_MARK: case KIND_MACRO_TEXT:
    case KIND_TRACE: case KIND_BUILT_TRACE: case KIND_MACRO_TRACE:
        return TRAIT_KEEPS_PARENTS;
    default: return 0;
    }
}

constexpr uint64_t kind_text_traits(int32_t kind)
{
    switch (kind) {
    case KIND_FREE_TEXT: case KIND_ANSWER_TEXT: case KIND_FRACTION_TEXT:
        return TRAIT_TEXT_BOX;
    case KIND_TEXT_NOTE: case KIND_TEXT_ZONE:
        return TRAIT_TEXT_BOX | TRAIT_FRAME_TEXT;
    default: return 0;
    }
}

constexpr uint64_t kind_pointer_traits(int32_t kind)
{
    switch (kind) {
    case KIND_FREE_POINT: case KIND_POINT_ON: case KIND_POINT_IN: case KIND_LINE_POINT_DIR:
    case KIND_RAY_POINT_DIR: case KIND_CIRCLE_RADIUS: case KIND_FREE_TEXT: case KIND_TEXT_NOTE: case KIND_TEXT_ZONE:
    case KIND_LABEL: case KIND_ANSWER_TEXT: case KIND_AXIS_TEXT: case KIND_FRACTION_TEXT: case KIND_CELL_ARRAY:
    case KIND_DATA_VIEW: case KIND_GRID: case KIND_FREE_MEDIA: case KIND_FREE_MODEL3D: case KIND_NET_FACET:
    case KIND_NET: case KIND_SLIDER: case KIND_MCQ:
        return TRAIT_DRAGGED;
    default: return 0;
    }
}

constexpr uint64_t kind_placement_traits(int32_t kind)
{
    switch (kind) {
    case KIND_FREE_POINT: case KIND_POINT_ON: case KIND_POINT_IN: case KIND_FREE_TEXT: case KIND_TEXT_NOTE:
    case KIND_TEXT_ZONE: case KIND_LABEL: case KIND_FRACTION_TEXT: case KIND_BUTTON_ICON: case KIND_BUTTON_MACRO:
    case KIND_BUTTON_SEQUENCE: case KIND_CELL_ARRAY: case KIND_DATA_VIEW: case KIND_GRID: case KIND_FREE_MEDIA:
    case KIND_FREE_MODEL3D: case KIND_NET_FACET: case KIND_CONTAINER: case KIND_NET: case KIND_SLIDER: case KIND_MCQ:
        return TRAIT_FREELY_PLACED;
    default: return 0;
    }
}

constexpr uint64_t kind_pick_traits(int32_t kind)
{
    switch (kind) {
    case KIND_GRID: case KIND_CONTAINER: case KIND_ATTACHED_CONTAINER: case KIND_MCQ_GROUP:
        return TRAIT_PICK_HANDLES;
    default: return 0;
    }
}

constexpr uint64_t kind_group_traits(int32_t kind)
{
    if (kind_in(kind, {KIND_FREE_POINT, KIND_FREE_TEXT, KIND_TEXT_NOTE, KIND_TEXT_ZONE, KIND_LABEL,
                       KIND_ANSWER_TEXT, KIND_FRACTION_TEXT, KIND_FREE_MEDIA}))
        return TRAIT_GROUPS_ALONE;
    bool shape = (kind >= KIND_LINE_POINT_DIR && kind <= KIND_BUILT_LINE) ||
                 (kind >= KIND_VECTOR_2P && kind <= KIND_REGULAR_POLYGON) ||
                 (kind >= KIND_CONIC_5P && kind <= KIND_BUILT_CONIC);
    return kind_trait_if(shape, TRAIT_GROUPS_ON_FREE_POINTS);
}

constexpr uint64_t kind_own_traits(int32_t kind)
{
    return kind_compute_traits(kind) | kind_deletion_traits(kind) | kind_text_traits(kind) |
           kind_pointer_traits(kind) | kind_placement_traits(kind) | kind_pick_traits(kind) |
           kind_group_traits(kind);
}

constexpr uint64_t kind_family_script_traits(KindFamily f)
{
    switch (f) {
    case FAM_POINT: case FAM_LINE: case FAM_VECTOR: case FAM_CIRCLE: case FAM_POLYGON: case FAM_LOCUS:
    case FAM_GRAPH: case FAM_CONIC: case FAM_ANGLEMARK: case FAM_SECTOR:
        return TRAIT_OWN_SCRIPT;
    default: return 0;
    }
}

// What a family is to the figure around it: how it is locked, where it is
// drawn, what it stands for.
constexpr uint64_t kind_family_role_traits(KindFamily f)
{
    return kind_trait_if(f == FAM_MCQ || f == FAM_SLIDER || f == FAM_BUTTON || f == FAM_CELLARRAY ||
                             f == FAM_DATAVIEW || f == FAM_GRID || f == FAM_CONTAINER || f == FAM_GRAPH,
                         TRAIT_LOCKED) |
           kind_trait_if(f == FAM_CIRCLE || f == FAM_POLYGON || f == FAM_SECTOR || f == FAM_GRID, TRAIT_AREA) |
           kind_trait_if(f == FAM_TRACE || f == FAM_GRID || f == FAM_GRAPH, TRAIT_BACKGROUND) |
           kind_trait_if(f == FAM_GRID, TRAIT_STANDS_FOR_SYSTEM | TRAIT_HIDES_LINES) |
           kind_trait_if(f == FAM_CONTAINER, TRAIT_HOLDER) |
           kind_trait_if(f == FAM_NET || f == FAM_PRISM || f == FAM_POLYHEDRON || f == FAM_CELLARRAY,
                         TRAIT_SHOWN_BY_PIECES);
}

constexpr uint64_t kind_value_traits(int32_t kind)
{
    return kind_trait_if(kind == KIND_SLIDER, TRAIT_OWN_VALUE_WIDGET) |
           kind_trait_if(kind_in(kind, {KIND_SLIDER, KIND_TEXT_ZONE}), TRAIT_VALUE_IN_PLACE) |
           kind_trait_if(kind_in(kind, {KIND_CELL_TEXT, KIND_BUTTON_ICON, KIND_BUTTON_MACRO, KIND_BUTTON_SEQUENCE,
                                        KIND_MCQ, KIND_SLIDER, KIND_CALCULATOR, KIND_MACRO, KIND_SEQUENCE,
                                        KIND_ACTION}),
                         TRAIT_SCRIPT_ELSEWHERE);
}

constexpr KindTable kind_table_build()
{
    KindTable t = {};
    for (const KindRange& r : kKindRanges) {
        for (int32_t k = r.first; k <= r.last; ++k) {
            t.family[k] = r.family;
            t.traits[k] = kind_family_traits(r.family) | kind_family_script_traits(r.family) |
                          kind_family_role_traits(r.family) | kind_own_traits(k) | kind_value_traits(k);
        }
    }
    return t;
}

inline constexpr KindTable kKindTable = kind_table_build();

// The family of a kind code: FAM_HOST from KIND_HOST_FIRST up, FAM_NONE for
// codes that name no kind.
inline KindFamily kind_family(int32_t kind)
{
    if (static_cast<uint32_t>(kind) <= static_cast<uint32_t>(KIND_LAST))
        return kKindTable.family[kind];
    return kind >= KIND_HOST_FIRST ? FAM_HOST : FAM_NONE;
}

// The traits of a kind code; 0 for codes outside the engine's kinds.
inline uint64_t obj_kind_traits(int32_t kind)
{
    return static_cast<uint32_t>(kind) <= static_cast<uint32_t>(KIND_LAST) ? kKindTable.traits[kind] : 0;
}

// The traits of an object's kind; 0 for a missing object.
inline uint64_t obj_traits(const FigObject* obj)
{
    return obj ? obj_kind_traits(obj->kind) : 0;
}

// The family of an object; FAM_NONE for a missing object.
inline KindFamily obj_family(const FigObject* obj)
{
    return obj ? kind_family(obj->kind) : FAM_NONE;
}

// ---- Kind tests: each answers false for a missing object -------------------------

// The object is of kind a or of kind b.

inline bool obj_kind_either(const FigObject* obj, int32_t a, int32_t b)
{
    return obj && (obj->kind == a || obj->kind == b);
}

inline bool obj_is_point(const FigObject* obj) { return obj_family(obj) == FAM_POINT; }
inline bool obj_has_line(const FigObject* obj) { return obj && (obj_kind_traits(obj->kind) & TRAIT_LINE); }
inline bool obj_is_vector(const FigObject* obj) { return obj_family(obj) == FAM_VECTOR; }
inline bool obj_is_circle(const FigObject* obj) { return obj_family(obj) == FAM_CIRCLE; }
inline bool obj_is_arc(const FigObject* obj)
{
    return obj_kind_either(obj, KIND_ARC_3P, KIND_BUILT_ARC) || (obj && obj->kind == KIND_MACRO_ARC);
}
inline bool obj_is_polygon(const FigObject* obj) { return obj_family(obj) == FAM_POLYGON; }
inline bool obj_is_built_number(const FigObject* obj) { return obj && obj->kind == KIND_BUILT_NUMBER; }
inline bool obj_is_macro(const FigObject* obj) { return obj && obj->kind == KIND_MACRO; }
inline bool obj_is_macro_instance(const FigObject* obj) { return obj && obj_kind_is_macro_instance(obj->kind); }
inline bool obj_is_sequence(const FigObject* obj) { return obj && obj->kind == KIND_SEQUENCE; }
inline bool obj_is_expression(const FigObject* obj) { return obj && obj->kind == KIND_EXPRESSION; }
inline bool obj_is_action(const FigObject* obj) { return obj && obj->kind == KIND_ACTION; }
inline bool obj_is_locus(const FigObject* obj) { return obj_family(obj) == FAM_LOCUS; }
inline bool obj_is_graph(const FigObject* obj) { return obj && obj->kind == KIND_GRAPH; }
inline bool obj_is_conic(const FigObject* obj) { return obj_family(obj) == FAM_CONIC; }
inline bool obj_is_text(const FigObject* obj) { return obj_family(obj) == FAM_TEXT; }
inline bool obj_is_text_zone(const FigObject* obj) { return obj && obj->kind == KIND_TEXT_ZONE; }
inline bool obj_is_label(const FigObject* obj) { return obj && obj->kind == KIND_LABEL; }
inline bool obj_is_cell_text(const FigObject* obj) { return obj && obj->kind == KIND_CELL_TEXT; }
inline bool obj_is_axis_text(const FigObject* obj) { return obj && obj->kind == KIND_AXIS_TEXT; }
inline bool obj_is_button(const FigObject* obj) { return obj_family(obj) == FAM_BUTTON; }
inline bool obj_is_fraction(const FigObject* obj) { return obj_family(obj) == FAM_FRACTION; }
inline bool obj_is_composite(const FigObject* obj)
{
    KindFamily f = obj_family(obj);
    return f == FAM_FRACTION || f == FAM_GROUP || f == FAM_MCQGROUP;
}
inline bool obj_is_net(const FigObject* obj) { return obj_family(obj) == FAM_NET; }
inline bool obj_is_facet(const FigObject* obj) { return obj_family(obj) == FAM_FACET; }
inline bool obj_is_prism(const FigObject* obj) { return obj_kind_either(obj, KIND_PRISM, KIND_MACRO_PRISM); }
inline bool obj_is_pyramid(const FigObject* obj) { return obj_kind_either(obj, KIND_PYRAMID, KIND_MACRO_PYRAMID); }
inline bool obj_is_polyhedron(const FigObject* obj)
{
    KindFamily f = obj_family(obj);
    return f == FAM_PRISM || f == FAM_POLYHEDRON;
}
inline bool obj_is_cylinder(const FigObject* obj) { return obj_kind_either(obj, KIND_CYLINDER, KIND_MACRO_CYLINDER); }
inline bool obj_is_cone(const FigObject* obj) { return obj_kind_either(obj, KIND_CONE, KIND_MACRO_CONE); }
inline bool obj_is_sphere(const FigObject* obj) { return obj_kind_either(obj, KIND_SPHERE, KIND_MACRO_SPHERE); }
inline bool obj_is_3d(const FigObject* obj)
{
    switch (obj_family(obj)) {
    case FAM_PRISM: case FAM_POLYHEDRON: case FAM_NET: case FAM_FACET: case FAM_ROUNDSOLID: case FAM_MODEL3D:
        return true;
    default:
        return false;
    }
}
inline bool obj_is_media(const FigObject* obj) { return obj_family(obj) == FAM_MEDIA; }
inline bool obj_is_model3(const FigObject* obj) { return obj_family(obj) == FAM_MODEL3D; }
inline bool obj_is_container(const FigObject* obj) { return obj_family(obj) == FAM_CONTAINER; }
inline bool obj_is_free_container(const FigObject* obj) { return obj && obj->kind == KIND_CONTAINER; }
inline bool obj_is_coordsystem(const FigObject* obj) { return obj_family(obj) == FAM_COORDSYS; }
inline bool obj_is_grid(const FigObject* obj) { return obj && obj->kind == KIND_GRID; }
inline bool obj_is_axis(const FigObject* obj) { return obj && obj->kind == KIND_AXIS; }
inline bool obj_is_calculator(const FigObject* obj) { return obj && obj->kind == KIND_CALCULATOR; }
inline bool obj_is_slider(const FigObject* obj) { return obj && obj->kind == KIND_SLIDER; }
inline bool obj_is_mcq(const FigObject* obj) { return obj && obj->kind == KIND_MCQ; }
inline bool obj_is_mcq_group(const FigObject* obj) { return obj && obj->kind == KIND_MCQ_GROUP; }
inline bool obj_is_cellarray(const FigObject* obj) { return obj && obj->kind == KIND_CELL_ARRAY; }
inline bool obj_is_dataview(const FigObject* obj) { return obj_family(obj) == FAM_DATAVIEW; }
inline bool obj_is_trace(const FigObject* obj) { return obj_family(obj) == FAM_TRACE; }
inline bool obj_is_group(const FigObject* obj) { return obj_family(obj) == FAM_GROUP; }
inline bool obj_is_line(const FigObject* obj) { return obj_family(obj) == FAM_LINE; }
inline bool obj_is_anglemark(const FigObject* obj) { return obj_family(obj) == FAM_ANGLEMARK; }
inline bool obj_is_circle_sector(const FigObject* obj) { return obj_family(obj) == FAM_SECTOR; }

// Single kinds whose rules differ from the rest of their family.
inline bool obj_kind_is(const FigObject* obj, int32_t kind) { return obj && obj->kind == kind; }
inline bool obj_is_free_point(const FigObject* obj) { return obj_kind_is(obj, KIND_FREE_POINT); }
inline bool obj_is_edge(const FigObject* obj) { return obj_kind_is(obj, KIND_EDGE); }
inline bool obj_is_symbolic_number(const FigObject* obj) { return obj_kind_is(obj, KIND_SYMBOLIC_NUMBER); }
inline bool obj_is_fraction_zone(const FigObject* obj) { return obj_kind_is(obj, KIND_FRACTION_ZONE); }
inline bool obj_is_answer_text(const FigObject* obj) { return obj_kind_is(obj, KIND_ANSWER_TEXT); }
inline bool obj_is_text_note(const FigObject* obj) { return obj_kind_is(obj, KIND_TEXT_NOTE); }
inline bool obj_is_fraction_bar_text(const FigObject* obj) { return obj_kind_is(obj, KIND_FRACTION_TEXT); }
inline bool obj_is_macro_text(const FigObject* obj) { return obj_kind_is(obj, KIND_MACRO_TEXT); }
inline bool obj_is_macro_button(const FigObject* obj) { return obj_kind_is(obj, KIND_BUTTON_MACRO); }
inline bool obj_is_sequence_button(const FigObject* obj) { return obj_kind_is(obj, KIND_BUTTON_SEQUENCE); }
inline bool obj_is_free_media(const FigObject* obj) { return obj_kind_is(obj, KIND_FREE_MEDIA); }
inline bool obj_is_free_dataview(const FigObject* obj) { return obj_kind_is(obj, KIND_DATA_VIEW); }
inline bool obj_is_point_on(const FigObject* obj) { return obj_kind_is(obj, KIND_POINT_ON); }
inline bool obj_is_point_in(const FigObject* obj) { return obj_kind_is(obj, KIND_POINT_IN); }
inline bool obj_is_macro_number(const FigObject* obj) { return obj_kind_is(obj, KIND_MACRO_NUMBER); }
inline bool obj_is_free_text(const FigObject* obj) { return obj_kind_is(obj, KIND_FREE_TEXT); }
inline bool obj_is_polygon_vertex(const FigObject* obj) { return obj_kind_is(obj, KIND_POLYGON_VERTEX); }

// The kind of the object has the trait.
inline bool obj_kind_has(const FigObject* obj, uint64_t trait) { return obj && (obj_kind_traits(obj->kind) & trait); }
// Positioned by the user alone: free points and points on or in an object,
// texts that are placed by their own box or glued offset, buttons, tables,
// charts, grids, free media and models, net facets, free containers, nets,
// sliders and questions; never table cells.
inline bool obj_is_freely_placed(const FigObject* obj) { return obj_kind_has(obj, TRAIT_FREELY_PLACED); }
