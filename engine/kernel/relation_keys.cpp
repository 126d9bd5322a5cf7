/*
 * Gives the text key that describes how an object was made, and lists the keys that can occur. For
 * an object, the answer comes from its family's own relation_key hook if that returns one, then
 * from the build subtype, and last from the kind. Kind keys sit in a table built at compile time,
 * while many subtype keys are joined from a prefix and a word, so results are handed out as new
 * copies. The listing walks the same sources and uses KeyVisit to pass over keys it has already
 * given.
 */
#include "kernel/relation_keys.h"

#include <cstring>

#include "kernel/dispatch.h"
#include "kernel/object.h"
#include "kernel/object_kinds.h"
#include "kernel/util.h"

namespace {

struct KindKey {
    int32_t kind;
    const char* key;
};

// Kinds that give no key (fractions, fraction zones, coordinate systems)
// have no row; the families choose among several keys for 27, 28, 31, 49,
// 50, 51, 59, 69 and 88, whose rows give the key they fall back to.
constexpr KindKey kKindKeys[] = {
    {KIND_FREE_POINT, "relation_point_free"},
    {KIND_POINT_ON, "relation_point_on"},
    {KIND_POINT_IN, "relation_point_in"},
    {KIND_POINT_INTER, "relation_point_inters"},
    {KIND_LINE_VERTEX, "relation_point_vertex_of_line"},
    {KIND_POLYGON_VERTEX, "relation_point_vertex_of_polygon"},
    {KIND_ARC_VERTEX, "relation_point_vertex_of_circle"},
    {KIND_SECTOR_VERTEX, "relation_point_vertex_of_circle_sector"},
    {KIND_BUILT_POINT, "relation_point_built"},
    {KIND_LINE_POINT_DIR, "relation_line_by_point_and_direction"},
    {KIND_LINE_2P, "relation_line_by_two_points"},
    {KIND_RAY_POINT_DIR, "relation_line_ray_by_point_and_direction"},
    {KIND_RAY_2P, "relation_line_ray_by_two_points"},
    {KIND_SEGMENT, "relation_line_segment_by_two_points"},
    {KIND_EDGE, "relation_line_edge_of_polygon"},
    {KIND_BUILT_LINE, "relation_line_built"},
    {KIND_AXIS, "relation_axis"},
    {KIND_VECTOR_2P, "relation_line_vector_by_two_points"},
    {KIND_VECTOR_POINT_2V, "relation_line_vector_by_point_and_two_vectors"},
    {KIND_BUILT_VECTOR, "relation_line_vector_built"},
    {KIND_CIRCLE_RADIUS, "relation_circle_by_center_and_radius"},
    {KIND_CIRCLE_POINT, "relation_circle_by_center_and_point"},
    {KIND_CIRCLE_3P, "relation_circle_by_three_points"},
    {KIND_ARC_3P, "relation_circle_arc_by_three_points"},
    {KIND_BUILT_CIRCLE, "relation_circle_built"},
    {KIND_BUILT_ARC, "relation_circle_arc_built"},
    {KIND_POLYGON, "relation_polygon_by_n_points"},
    {KIND_REGULAR_POLYGON, "relation_polygon_regular_by_center_and_point"},
    {KIND_BUILT_POLYGON, "relation_polygon_built"},
    {KIND_FREE_NUMBER, "relation_number_free"},
    {KIND_SYMBOLIC_NUMBER, "relation_number_free_symbolic"},
    {KIND_BUILT_NUMBER, "relation_number_built"},
    {KIND_LOCUS, "relation_locus"},
    {KIND_BUILT_LOCUS, "relation_locus_built"},
    {KIND_GRAPH, "relation_graph"},
    {KIND_CONIC_5P, "relation_conic_by_five_points"},
    {KIND_ELLIPSE, "relation_conic_ellipsis_ffp"},
    {KIND_HYPERBOLA, "relation_conic_hyperbola_ffp"},
    {KIND_PARABOLA, "relation_conic_parabola_fp"},
    {KIND_BUILT_CONIC, "relation_conic_built"},
    {KIND_EXPRESSION, "relation_expression"},
    {KIND_FREE_TEXT, "relation_text_free"},
    {KIND_TEXT_NOTE, "relation_text_free_text_note"},
    {KIND_TEXT_ZONE, "relation_text_free_text_zone"},
    {KIND_LABEL, "relation_text_glue"},
    {KIND_CELL_TEXT, "relation_text_cell"},
    {KIND_ANSWER_TEXT, "relation_text_free"},
    {KIND_AXIS_TEXT, "relation_text_free"},
    {KIND_BUTTON_ICON, "relation_button_icon"},
    {KIND_BUTTON_MACRO, "relation_button_of_macro"},
    {KIND_BUTTON_SEQUENCE, "relation_button_of_sequence"},
    {KIND_CELL_ARRAY, "relation_cellarray"},
    {KIND_DATA_VIEW, "relation_dataview"},
    {KIND_GRID, "relation_grid"},
    {KIND_FREE_MEDIA, "relation_media_free"},
    {KIND_MEDIA_ON_POINT, "relation_media_attached"},
    {KIND_BUILT_MEDIA, "relation_media_built"},
    {KIND_FREE_MODEL3D, "relation_model3_free"},
    {KIND_MODEL3D_ON_POINT, "relation_model3_attached"},
    {KIND_TRACE, "relation_trace"},
    {KIND_BUILT_TRACE, "relation_trace_built"},
    {KIND_PRISM, "relation_polyhedron_prism_by_polygon_and_a_number"},
    {KIND_PYRAMID, "relation_polyhedron_pyramid_by_polygon_and_a_number"},
    {KIND_REGULAR_POLYHEDRON, "relation_polyhedron_regular_by_two_points"},
    {KIND_CYLINDER, "relation_cylinder_by_circle_and_a_number"},
    {KIND_CONE, "relation_cone_by_circle_and_a_number"},
    {KIND_SPHERE, "relation_sphere_by_point_and_a_number"},
    {KIND_POLYHEDRON_FACET, "relation_facet_of_polyhedron"},
    {KIND_NET_FACET, "relation_facet_of_net"},
    {KIND_ANGLE_MARK, "relation_anglemark_by_three_points"},
    {KIND_BUILT_ANGLE_MARK, "relation_anglemark_built"},
    {KIND_SECTOR_2P, "relation_circlesector_by_a_circle_and_two_points"},
    {KIND_SECTOR_POINT_NUMBER, "relation_circlesector_by_a_circle_a_point_and_a_number"},
    {KIND_BUILT_SECTOR, "relation_circlesector_built"},
    {KIND_CONTAINER, "relation_container"},
    {KIND_ATTACHED_CONTAINER, "relation_container_attached"},
    {KIND_GROUP, "relation_group"},
    {KIND_NET, "relation_net_free"},
    {KIND_CALCULATOR, "relation_calculator"},
    {KIND_ACTION, "relation_action"},
    {KIND_SLIDER, "relation_slider"},
    {KIND_MCQ, "relation_mcq"},
    {KIND_MCQ_GROUP, "relation_mcq_unique"},
    {KIND_MACRO, "relation_macro"},
    {KIND_MACRO_POINT, "relation_macro_instance_point"},
    {KIND_MACRO_LINE, "relation_macro_instance_line"},
    {KIND_MACRO_VECTOR, "relation_macro_instance_vector"},
    {KIND_MACRO_CIRCLE, "relation_macro_instance_circle"},
    {KIND_MACRO_ARC, "relation_macro_instance_circle_arc"},
    {KIND_MACRO_NUMBER, "relation_macro_instance_number"},
    {KIND_MACRO_POLYGON, "relation_macro_instance_polygon"},
    {KIND_MACRO_LOCUS, "relation_macro_instance_locus"},
    {KIND_MACRO_CONIC, "relation_macro_instance_conic"},
    {KIND_MACRO_TEXT, "relation_macro_instance_text"},
    {KIND_MACRO_MEDIA, "relation_macro_instance_media"},
    {KIND_MACRO_TRACE, "relation_macro_instance_trace"},
    {KIND_MACRO_PRISM, "relation_macro_instance_prism"},
    {KIND_MACRO_PYRAMID, "relation_macro_instance_pyramid"},
    {KIND_MACRO_POLYHEDRON, "relation_macro_instance_polyhedron"},
    {KIND_MACRO_CYLINDER, "relation_macro_instance_cylinder"},
    {KIND_MACRO_CONE, "relation_macro_instance_cone"},
    {KIND_MACRO_SPHERE, "relation_macro_instance_sphere"},
    {KIND_MACRO_NET, "relation_macro_instance_net"},
    {KIND_MACRO_FACET, "relation_macro_instance_facet"},
    {KIND_MACRO_ANGLE_MARK, "relation_macro_instance_angle_mark"},
    {KIND_MACRO_SECTOR, "relation_macro_instance_circle_sector"},
    {KIND_MACRO_MODEL3D, "relation_macro_instance_model3"},
    {KIND_MACRO_DATA_VIEW, "relation_macro_instance_dataview"},
    {KIND_SEQUENCE, "relation_sequence"},
};

// Indexed directly by kind, with the + 1 making room for KIND_LAST itself. A null slot means that
// the kind has no key.
struct KindKeyTable {
    const char* key[KIND_LAST + 1];
};

// Spreads the rows over the table, so their order in kKindKeys does not matter; if a kind had two
// rows, the later one would win. Because the result initialises a constexpr object, a row whose
// kind lies outside the table stops the build instead of writing out of bounds.
constexpr KindKeyTable kind_keys_build()
{
    KindKeyTable table = {};
    for (const KindKey& row : kKindKeys)
        table.key[row.kind] = row.key;
    return table;
}

constexpr KindKeyTable kKindKeyTable = kind_keys_build();

// The image keys: each transformation block's prefix followed by the
// transformation's word.
struct BlockPrefix {
    // The block's subtypes run from here without gaps, one for each entry of kTransformWords.
    int32_t first;
    const char* prefix;
};

constexpr BlockPrefix kBlockPrefixes[] = {
    {BLOCK_POINT, "relation_point_built_"},
    {BLOCK_LINE, "relation_line_built_"},
    {BLOCK_VECTOR, "relation_vector_built_"},
    {BLOCK_CIRCLE, "relation_circle_built_"},
    {BLOCK_ARC, "relation_circle_arc_built_"},
    {BLOCK_POLYGON, "relation_polygon_built_"},
    {BLOCK_LOCUS, "relation_locus_built_"},
    {BLOCK_CONIC, "relation_conic_built_"},
    {BLOCK_MEDIA, "relation_media_built_"},
    {BLOCK_TRACE, "relation_trace_built_"},
    {BLOCK_ANGLE_MARK, "relation_anglemark_built_"},
    {BLOCK_SECTOR, "relation_circlesector_built_"},
};

// By TransformStep.
constexpr const char* kTransformWords[] = {
    "central_symetry", "axial_symetry", "translate_by_vector", "translate_by_two_points", "rotate", "dilate",
};
// Also the length of each block, now 6: adding a word makes every block one subtype longer, which
// must not run into the subtypes that follow it.
constexpr int32_t kTransformCount = sizeof kTransformWords / sizeof kTransformWords[0];

struct SubtypeKey {
    int32_t subtype;
    const char* key;
};

// Single subtypes that belong to no regular block, each with its full key. Two subtypes may share
// a key, as 4 and 5 do, so a key cannot be turned back into a subtype.
constexpr SubtypeKey kSubtypeKeys[] = {
    {1, "relation_point_built_middle_of_two_points"},
    {2, "relation_point_built_middle_of_segment"},
    {3, "relation_point_built_by_two_numbers"},
    {4, "relation_point_built_measurement_transfer"},
    {5, "relation_point_built_measurement_transfer"},
    {12, "relation_line_built_perpendicular_of_a_line_by_a_point"},
    {13, "relation_line_built_parallel_of_a_line_by_a_point"},
    {14, "relation_line_built_perpendicular_bisector_of_two_points"},
    {15, "relation_line_built_perpendicular_bisector_of_a_segment"},
    {16, "relation_line_built_angle_bisector"},
    {29, "relation_circle_built_compass_by_two_points"},
    {30, "relation_circle_built_compass_by_segment"},
    {31, "relation_circle_built_compass_by_circle"},
    {32, "relation_circle_built_compass_by_number"},
};

// The measures and values of built numbers, from the first number subtype
// on, each with this prefix.
constexpr int32_t kFirstNumberSubtype = 87;
constexpr const char* kNumberPrefix = "relation_number_built_";
// The position is the meaning: word i belongs to subtype kFirstNumberSubtype + i. New words go at
// the end, since one inserted earlier would shift the keys of the subtypes after it.
constexpr const char* kNumberWords[] = {
    "coordinate_x", "coordinate_y", "line_equation_a", "line_equation_b", "circle_equation_a",
    "circle_equation_b", "circle_equation_c", "distance", "length", "area", "volume", "slope",
    "angle_by_three_points", "angle_by_arccircle", "angle_by_anglemark", "angle_by_circlesector",
    "inside_counter", "expression_result", "calculator_result", "condition_result", "boolean_not", "cardinal",
    "container_property", "mcq_result", "slider_value", "copy_of_number",
};
constexpr int32_t kNumberWordCount = sizeof kNumberWords / sizeof kNumberWords[0];
// With 26 words this is 87 + 26 - 1 = 112. It is the upper bound for all subtypes here, not just
// numbers, so a subtype above it is not looked up by relation_key_for or relation_keys_each.
constexpr int32_t kLastSubtype = kFirstNumberSubtype + kNumberWordCount - 1;

// Returns a new string that the caller frees, or null without memory. The zeroed allocation has
// one byte more than the two parts, and that byte ends the string.
char* str_join(const char* prefix, const char* word)
{
    size_t a = std::strlen(prefix), b = std::strlen(word);
    char* text = static_cast<char*>(mem_alloc_zeroed(a + b + 1));
    if (!text)
        return nullptr;
    std::memcpy(text, prefix, a);
    std::memcpy(text + a, word, b);
    return text;
}

// A new copy of the subtype's key; null for a subtype without one.
char* subtype_key(int32_t subtype)
{
    // Subtype 94 takes word 94 - 87 = 7, "distance", and gives "relation_number_built_distance".
    if (subtype >= kFirstNumberSubtype && subtype <= kLastSubtype)
        return str_join(kNumberPrefix, kNumberWords[subtype - kFirstNumberSubtype]);
    // The offset within the block selects the word: the fifth subtype of the polygon block has
    // offset 4 and gives "relation_polygon_built_rotate".
    for (const BlockPrefix& block : kBlockPrefixes)
        if (subtype >= block.first && subtype < block.first + kTransformCount)
            return str_join(block.prefix, kTransformWords[subtype - block.first]);
    for (const SubtypeKey& row : kSubtypeKeys)
        if (row.subtype == subtype)
            return str_dup(row.key);
    return nullptr;
}

// The visitor of relation_keys_each with the keys already given.
struct KeyVisit {
    void (*visit)(const char* key, void* user);
    void* user;
    StrList seen;
};

// Calls the visitor unless the key has been given before. Comparison is by text, not by pointer,
// because equal keys come from different rows and from freshly joined strings:
// "relation_text_free" stands in three rows of kKindKeys but is given once.
void visit_once(KeyVisit& v, const char* key)
{
    if (!key)
        return;
    for (int32_t i = 0; i < v.seen.count; ++i)
        if (str_equal(v.seen.items[i], key))
            return;
    // A copy is remembered because the caller frees joined keys straight after this call. The list
    // grows by one slot, and seen.items is replaced only when that succeeds, so the earlier
    // entries survive a failure.
    char* copy = str_dup(key);
    void* grown = copy ? mem_realloc(sizeof(char*) * static_cast<size_t>(v.seen.count + 1), v.seen.items) : nullptr;
    if (grown) {
        v.seen.items = static_cast<char**>(grown);
        v.seen.items[v.seen.count++] = copy;
    } else {
        mem_free(copy);
    }
    // Reached even when the key could not be remembered: short memory may cause a key to be
    // repeated, but not to be left out.
    v.visit(key, v.user);
}

}  // namespace

char* relation_key_for(int32_t kind, int32_t subtype)
{
    // The subtype is tried first because it says more than the kind, and it is not checked against
    // the kind. Zero, negative and too large values go straight to the kind's key.
    if (subtype >= 1 && subtype <= kLastSubtype) {
        // Null means either that the subtype has no key or that memory ran out; both fall back to
        // the kind's general key.
        char* key = subtype_key(subtype);
        if (key)
            return key;
    }
    // The range test must come before the table is indexed, as kind may be any number the caller
    // passes.
    if (kind < KIND_FIRST || kind > KIND_LAST || !kKindKeyTable.key[kind])
        return nullptr;
    return str_dup(kKindKeyTable.key[kind]);
}

char* obj_relation_key(FigObject* obj)
{
    if (!obj)
        return nullptr;
    // The hook lets a family choose by looking at the object itself, which kind and subtype alone
    // cannot express. Both the family's table and the hook may be missing, and a null answer from
    // the hook means the general rule below applies.
    const FamilyOps* ops = kind_ops(obj->kind);
    const char* chosen = ops && ops->relation_key ? ops->relation_key(obj) : nullptr;
    // Copied so that the caller owns the result in the same way whichever path produced it.
    if (chosen)
        return str_dup(chosen);
    return relation_key_for(obj->kind, obj_get_build_subtype(obj));
}

// Gives each key to visit in a fixed order: kinds, then subtypes, then the extra keys that
// families declare. A joined key is freed once visit returns, so a visitor that wants to keep a
// key must copy it.
void relation_keys_each(void (*visit)(const char* key, void* user), void* user)
{
    if (!visit)
        return;
    KeyVisit v = {visit, user, {}};
    // Kinds without a row give null here, which visit_once skips.
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind)
        visit_once(v, kKindKeyTable.key[kind]);
    // Going through subtype_key rather than the tables keeps this list in step with what
    // relation_key_for can return. Subtypes without a key yield null and are skipped too.
    for (int32_t subtype = 1; subtype <= kLastSubtype; ++subtype) {
        char* key = subtype_key(subtype);
        visit_once(v, key);
        mem_free(key);
    }
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind) {
        const FamilyOps* ops = kind_ops(kind);
        // relation_keys is an array ended by a null pointer, and a family without one contributes
        // nothing. Several kinds may share a family and so offer the same array again; the seen
        // list absorbs the repeats.
        for (const char* const* key = ops ? ops->relation_keys : nullptr; key && *key; ++key)
            visit_once(v, *key);
    }
    // Cleared only after the last pass, since all three check against the same list.
    str_list_clear(&v.seen);
}
