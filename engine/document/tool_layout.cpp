/*
 * Turns flat tables of names into nested layouts, in which a layout owns groups, a group owns
 * entries and an entry owns a copy of its name. The builder walks a table once, adding to the last
 * group, and frees the whole layout at the first failure, so callers get a complete layout or
 * null. Lookups by index pass through two bounds-checked helpers, so a bad index ends as null or
 * 0. The two built-in layouts are built on first request and then shared. Tool ids are not stored:
 * each request looks the entry's name up in the tool table.
 */
#include "document/tool_layout.h"

#include <cstring>

#include "document/tool_table.h"
#include "kernel/util.h"

// The palette tables below spell both marks as literals, so a changed constant must be changed
// there too. The builder tests only for the group break; a separator is stored as an ordinary
// entry.
const char kToolLayoutSeparator[] = "-";
const char kToolLayoutGroupBreak[] = "--";

namespace {

// A starting size, not a limit: the first group of the tool palette already holds 11 entries,
// separators included.
const int32_t kGroupCapacity = 8;

// The builder opens the first group itself, so a break at either end of the table would leave an
// empty group. The ten breaks here make 11 groups. A name must match the tool table's spelling
// exactly, or its entry gets tool id 0, just like a separator.
const char* const kToolPaletteNames[] = {
    "pointer_tool", "animanipulation_tool", "-", "mask_tool", "lock_move_tool", "lock_edit_tool",
    "-", "redefinition_tool", "block_pattern_tool", "tangram_block_tool", "template_tool", "--",
    "point_tool", "point_s_inter_tool", "point_middle_tool", "-", "measurement_transfer_tool", "-",
    "line_tool", "segment_tool", "ray_tool", "vector_tool", "-", "perpendicular_line_tool",
    "parallel_line_tool", "perpendicular_bisector_tool", "angle_bisector_tool", "--",
    "circle_and_compass_tool", "arc_of_circle_tool", "circle_sector_tool", "-", "triangle_tool",
    "quadrilateral_tool", "polygon_tool", "-", "rp_triangle_tool", "rp_square_tool",
    "rp_pentagon_tool", "rp_hexagon_tool", "rp_octogon_tool", "-", "conic_ellipse_tool",
    "conic_parabola_tool", "conic_hyperbola_tool", "conic_by_5_points_tool", "--",
    "prism_by_polygon_and_number_tool", "pyramid_by_polygon_and_number_tool",
    "cylinder_by_circle_and_number_tool", "cone_by_circle_and_number_tool",
    "sphere_by_point_and_number_tool", "-", "rp_tetrahedron_tool", "rp_cube_tool",
    "rp_octahedron_tool", "rp_dodecahedron_tool", "rp_icosahedron_tool", "-",
    "free_net_oneclic_tool", "--", "text_tool", "text_zone_tool", "text_note_tool", "qcm_tool", "-",
    "free_number_tool", "free_fraction_tool", "slider_tool", "free_timer_tool", "-",
    "expression_tool", "--", "grid_tool", "axis_tool", "-", "container_tool", "-", "cellarray_tool",
    "dataview_tool", "--", "axial_symetry_tool", "central_symetry_tool", "translation_tool",
    "rotation_tool", "dilation_tool", "-", "trace_tool", "locus_tool", "graph_tool", "--",
    "length_tool", "distance_tool", "area_tool", "volume_tool", "angle_of_3_points_tool", "-",
    "coordinates_equation_tool", "-", "container_property_tool", "inside_counter_tool",
    "user_change_counter_tool", "--", "expression_instantiation_tool", "-", "boolean_eq_tool",
    "boolean_neq_tool", "boolean_lt_tool", "-", "boolean_and_tool", "boolean_or_tool",
    "boolean_not_tool", "--", "virtual_calculator_tool", "-", "virtual_compass_tool",
    "virtual_ruler_tool", "virtual_triangle_draft_tool", "-", "virtual_protractor_tool", "--",
    "sequence_recording_action", "-", "macro_inputs_tool", "macro_outputs_tool",
    "macro_creation_tool",
};

// Two breaks make three groups of 8, 3 and 2 entries; the 8 are six actions and two separators.
const char* const kActionPaletteNames[] = {
    "next_page_action", "previous_page_action", "goto_page_action", "-", "open_url_action",
    "open_document_action", "-", "print_page_action", "--", "hideshow_action", "animation_action",
    "timers_action", "--", "generic_push_action", "generic_toggle_action",
};

const int32_t kToolPaletteCount = int32_t(sizeof(kToolPaletteNames) / sizeof(kToolPaletteNames[0]));
const int32_t kActionPaletteCount = int32_t(sizeof(kActionPaletteNames) / sizeof(kActionPaletteNames[0]));

// The const of the layout does not reach the groups behind its pointers, so this one helper serves
// the read-only lookups and also tool_layout_add_to_last_group, which pushes into the result.
ToolLayoutGroup* layout_group(const ToolLayout* layout, int32_t group)
{
    if (!layout || !layout->groups || group < 0 || group >= layout->groups->count)
        return nullptr;
    return static_cast<ToolLayoutGroup*>(layout->groups->items[group]);
}

const ToolLayoutEntry* layout_entry(const ToolLayout* layout, int32_t group, int32_t entry)
{
    const ToolLayoutGroup* g = layout_group(layout, group);
    if (!g || !g->entries || entry < 0 || entry >= g->entries->count)
        return nullptr;
    return static_cast<const ToolLayoutEntry*>(g->entries->items[entry]);
}

void free_entry(ToolLayoutEntry* entry)
{
    if (!entry)
        return;
    // The name is reachable only through the entry, so it has to go first.
    mem_free(entry->name);
    mem_free(entry);
}

} // namespace

ToolLayoutEntry* tool_layout_new_entry(const char* name)
{
    if (!name || !*name)
        return nullptr;
    ToolLayoutEntry* entry = static_cast<ToolLayoutEntry*>(mem_alloc_zeroed(sizeof(ToolLayoutEntry)));
    if (!entry)
        return nullptr;
    entry->name = str_dup(name);
    if (!entry->name) {
        mem_free(entry);
        return nullptr;
    }
    return entry;
}

ToolLayoutGroup* tool_layout_new_group()
{
    ToolLayoutGroup* group = static_cast<ToolLayoutGroup*>(mem_alloc_zeroed(sizeof(ToolLayoutGroup)));
    if (!group)
        return nullptr;
    group->entries = ptr_array_new(kGroupCapacity);
    if (!group->entries) {
        mem_free(group);
        return nullptr;
    }
    return group;
}

int tool_layout_add_group(ToolLayout* layout)
{
    if (!layout || !layout->groups)
        return 0;
    ToolLayoutGroup* group = tool_layout_new_group();
    if (!group)
        return 0;
    if (ptr_array_push(layout->groups, group) != 0) {
        // A group that was not pushed has no owner yet, so it would leak if it were not freed
        // here.
        tool_layout_free_group(&group);
        return 0;
    }
    return 1;
}

int tool_layout_add_to_last_group(ToolLayout* layout, const char* name)
{
    // In a layout without groups the index is 0 - 1 = -1, which layout_group refuses.
    ToolLayoutGroup* group = layout_group(layout, tool_layout_group_count(layout) - 1);
    if (!group || !group->entries)
        return 0;
    ToolLayoutEntry* entry = tool_layout_new_entry(name);
    if (!entry)
        return 0;
    if (ptr_array_push(group->entries, entry) != 0) {
        free_entry(entry);
        return 0;
    }
    return 1;
}

ToolLayout* tool_layout_new()
{
    ToolLayout* layout = static_cast<ToolLayout*>(mem_alloc_zeroed(sizeof(ToolLayout)));
    if (!layout)
        return nullptr;
    layout->groups = ptr_array_new(kGroupCapacity);
    // Freeing through the holder also nulls the local pointer, so the return below yields null.
    if (!layout->groups)
        tool_layout_free(&layout);
    return layout;
}

ToolLayout* tool_layout_build(const char* const* names, int32_t count)
{
    if (count < 0 || (count > 0 && !names))
        return nullptr;
    ToolLayout* layout = tool_layout_new();
    // From here on done also guards the loop: the first failed step stops it, and later names are
    // not tried.
    bool done = layout && tool_layout_add_group(layout);
    for (int32_t i = 0; done && i < count; ++i) {
        if (!names[i] || !*names[i])
            continue;
        // The whole name is compared, so "-" falls to the other branch. For example, "a", "-",
        // "b", "--", "c" becomes one group of a, -, b and a second one of c.
        if (std::strcmp(names[i], kToolLayoutGroupBreak) == 0)
            done = tool_layout_add_group(layout);
        else
            done = tool_layout_add_to_last_group(layout, names[i]);
    }
    if (!done)
        tool_layout_free(&layout);
    return layout;
}

int32_t tool_layout_group_count(const ToolLayout* layout)
{
    return layout ? ptr_array_count(layout->groups) : 0;
}

int32_t tool_layout_entry_count(const ToolLayout* layout, int32_t group)
{
    const ToolLayoutGroup* g = layout_group(layout, group);
    return g ? ptr_array_count(g->entries) : 0;
}

const char* tool_layout_entry_name(const ToolLayout* layout, int32_t group, int32_t entry)
{
    const ToolLayoutEntry* e = layout_entry(layout, group, entry);
    return e ? e->name : nullptr;
}

int32_t tool_layout_entry_tool(const ToolLayout* layout, int32_t group, int32_t entry)
{
    // Needs no check of its own, because a null name from a bad index gives id 0. Actions have
    // negative ids, so test the result against 0 and not for being positive.
    return tool_id_from_name(tool_layout_entry_name(layout, group, entry));
}

void tool_layout_free_group(ToolLayoutGroup** holder)
{
    if (!holder || !*holder)
        return;
    PtrArray* entries = (*holder)->entries;
    for (int32_t i = 0; i < ptr_array_count(entries); ++i)
        free_entry(static_cast<ToolLayoutEntry*>(entries->items[i]));
    ptr_array_free(entries);
    mem_free_and_null(holder);
}

void tool_layout_free(ToolLayout** holder)
{
    if (!holder || !*holder)
        return;
    PtrArray* groups = (*holder)->groups;
    for (int32_t i = 0; i < ptr_array_count(groups); ++i) {
        ToolLayoutGroup* group = static_cast<ToolLayoutGroup*>(groups->items[i]);
        // Only the local copy of the pointer is nulled; the array slot keeps its old value until
        // the array itself is freed after the loop.
        tool_layout_free_group(&group);
    }
    ptr_array_free(groups);
    mem_free_and_null(holder);
}

int tool_name_compare(const ToolLayoutEntry* entry, const char* name)
{
    if (!entry || !entry->name || !name)
        return 1;
    int order = std::strcmp(entry->name, name);
    // strcmp promises only the sign of its result, so it is reduced to -1, 0 or 1 here; an order
    // of -5 gives 0 - 1 = -1.
    return (order > 0) - (order < 0);
}

const ToolLayout* tool_layout_tools()
{
    static ToolLayout* layout = nullptr;
    // A failed build leaves the pointer null, so the next call tries again. Callers share the
    // result and must not free it.
    if (!layout)
        layout = tool_layout_build(kToolPaletteNames, kToolPaletteCount);
    return layout;
}

const ToolLayout* tool_layout_actions()
{
    static ToolLayout* layout = nullptr;
    if (!layout)
        layout = tool_layout_build(kActionPaletteNames, kActionPaletteCount);
    return layout;
}
