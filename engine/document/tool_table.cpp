/*
 * Maps tool and action names to command ids and back, and answers questions about a command from
 * its row in one constant table. Names are found by binary search, which depends on the order of
 * the rows, while ids are found by scanning from the top. An unknown name gives id 0, which no row
 * uses, so the result can be passed straight on to the lookups by id, and they answer it with
 * their fallback values. Whether a tool may be chosen during sequence capture is kept apart, in an
 * array indexed by id.
 */
#include "document/tool_table.h"

#include <cstring>

// Rows must stay in ascending strcmp order of their names, or tool_id_from_name will miss some of
// them. The order is by byte, so an underscore sorts before the lowercase letters: "point_tool"
// comes before "pointer_tool", and "animate_tool" before "animated_choose_tool". Ids must be
// unique and must not be 0: a lookup by id stops at the first match, and 0 means that no name was
// found. The actions use the ids -1 to -13 and the tools positive ones, with gaps, so an id is not
// a row index.
const ToolTableRow kToolTable[] = {
    { "angle_bisector_tool", 52, 1, 1, 0 },
    { "angle_of_3_points_tool", 81, 9, 1, 0 },
    { "animanipulation_tool", 2, -1, 1, 0 },
    { "animate_tool", 21, -1, 1, 0 },
    { "animated_choose_tool", 6, -1, 1, 0 },
    { "animation_action", -8, -1, 1, 1 },
    { "arc_of_circle_tool", 58, 4, 1, 0 },
    { "area_tool", 85, 9, 1, 0 },
    { "axial_symetry_tool", 70, -1, 1, 0 },
    { "axis_tool", 132, 26, 1, 0 },
    { "block_pattern_tool", 22, -1, 1, 0 },
    { "boolean_and_tool", 98, 9, 1, 0 },
    { "boolean_eq_tool", 92, 9, 1, 0 },
    { "boolean_lt_tool", 94, 9, 1, 0 },
    { "boolean_neq_tool", 93, 9, 1, 0 },
    { "boolean_not_tool", 101, 9, 1, 0 },
    { "boolean_or_tool", 99, 9, 1, 0 },
    { "boolean_xor_tool", 100, 9, 1, 0 },
    { "cellarray_tool", 129, 23, 1, 1 },
    { "central_symetry_tool", 69, -1, 1, 0 },
    { "choose_tool", 5, -1, 1, 0 },
    { "circle_and_compass_tool", 55, 3, 1, 0 },
    { "circle_by_3_points_tool", 54, 3, 1, 0 },
    { "circle_compass_tool", 56, 3, 1, 0 },
    { "circle_sector_tool", 59, 3, 1, 0 },
    { "circle_tool", 53, 3, 1, 0 },
    { "cone_by_circle_and_number_tool", 122, 18, 1, 0 },
    { "conic_by_5_points_tool", 76, 8, 1, 0 },
    { "conic_ellipse_tool", 77, 8, 1, 0 },
    { "conic_hyperbola_tool", 78, 8, 1, 0 },
    { "conic_parabola_tool", 79, 8, 1, 0 },
    { "container_choose_tool", 16, -1, 1, 0 },
    { "container_property_tool", 90, 9, 1, 0 },
    { "container_tool", 126, 31, 1, 0 },
    { "coordinates_equation_tool", 80, 9, 1, 0 },
    { "cylinder_by_circle_and_number_tool", 121, 17, 1, 0 },
    { "dataview_tool", 130, 24, 1, 1 },
    { "delete_tool", 3, -1, 1, 0 },
    { "delete_unlocked_tool", 4, -1, 1, 0 },
    { "dilation_tool", 73, -1, 1, 0 },
    { "distance_tool", 82, 9, 1, 0 },
    { "editlock_choose_tool", 9, -1, 1, 0 },
    { "expression_instantiation_tool", 91, 9, 1, 0 },
    { "expression_tool", 31, 9, 1, 0 },
    { "free_fraction_tool", 29, 9, 1, 0 },
    { "free_net_oneclic_tool", 125, 16, 1, 1 },
    { "free_net_tool", 124, 16, 1, 1 },
    { "free_number_tool", 28, 9, 1, 0 },
    { "free_timer_tool", 30, 9, 1, 0 },
    { "freezetimer_tool", 25, -1, 1, 0 },
    { "generic_push_action", -10, -1, 1, 1 },
    { "generic_toggle_action", -11, -1, 1, 1 },
    { "goto_page_action", -3, -1, 1, 1 },
    { "graph_tool", 75, 7, 1, 0 },
    { "grid_tool", 131, 25, 1, 0 },
    { "hideshow_action", -7, -1, 1, 1 },
    { "increment_choose_tool", 14, -1, 1, 0 },
    { "inside_counter_tool", 87, 9, 1, 0 },
    { "length_tool", 84, 9, 1, 0 },
    { "line_tool", 44, 1, 1, 0 },
    { "lock_edit_tool", 20, -1, 1, 0 },
    { "lock_move_tool", 19, -1, 1, 0 },
    { "locus_tool", 74, 6, 1, 0 },
    { "macro_creation_tool", 136, -1, 1, 0 },
    { "macro_inputs_tool", 134, -1, 0, 0 },
    { "macro_instantiation_tool", 137, -1, 1, 0 },
    { "macro_outputs_tool", 135, -1, 0, 0 },
    { "mask_tool", 17, -1, 1, 0 },
    { "mask_unlocked_tool", 18, -1, 1, 0 },
    { "measurement_transfer_tool", 57, 0, 1, 0 },
    { "media_tool", 104, 28, 1, 0 },
    { "model3_tool", 105, 20, 1, 0 },
    { "movable_choose_tool", 11, -1, 1, 0 },
    { "movelock_choose_tool", 10, -1, 1, 0 },
    { "next_page_action", -2, -1, 1, 1 },
    { "open_document_action", -5, -1, 1, 1 },
    { "open_url_action", -4, -1, 1, 1 },
    { "parallel_line_tool", 50, 1, 1, 0 },
    { "perpendicular_bisector_tool", 51, 1, 1, 0 },
    { "perpendicular_line_tool", 49, 1, 1, 0 },
    { "point_in_tool", 40, 0, 1, 0 },
    { "point_inter_tool", 41, 0, 1, 0 },
    { "point_middle_tool", 43, 0, 1, 0 },
    { "point_on_tool", 39, 0, 1, 0 },
    { "point_s_inter_tool", 42, 0, 1, 0 },
    { "point_tool", 38, 0, 1, 0 },
    { "pointer_tool", 1, -1, 0, 0 },
    { "polygon_tool", 62, 5, 1, 0 },
    { "previous_page_action", -1, -1, 1, 1 },
    { "print_page_action", -12, -1, 1, 1 },
    { "prism_by_polygon_and_number_tool", 114, 13, 1, 0 },
    { "pulse_choose_tool", 15, -1, 1, 0 },
    { "pyramid_by_polygon_and_number_tool", 115, 14, 1, 0 },
    { "qcm_tool", 112, 22, 1, 0 },
    { "quadrilateral_tool", 61, 5, 1, 0 },
    { "ray_tool", 45, 1, 1, 0 },
    { "redefinition_tool", 133, -1, 1, 0 },
    { "resetable_choose_tool", 13, -1, 1, 0 },
    { "rotation_tool", 72, -1, 1, 0 },
    { "rp_cube_tool", 117, 15, 1, 0 },
    { "rp_dodecahedron_tool", 119, 15, 1, 0 },
    { "rp_hexagon_tool", 66, 5, 1, 0 },
    { "rp_icosahedron_tool", 120, 15, 1, 0 },
    { "rp_octahedron_tool", 118, 15, 1, 0 },
    { "rp_octogon_tool", 67, 5, 1, 0 },
    { "rp_pentagon_tool", 65, 5, 1, 0 },
    { "rp_pentagram_tool", 68, 5, 1, 0 },
    { "rp_square_tool", 64, 5, 1, 0 },
    { "rp_tetrahedron_tool", 116, 15, 1, 0 },
    { "rp_triangle_tool", 63, 5, 1, 0 },
    { "segment_tool", 46, 1, 1, 0 },
    { "select_score_tool", 26, -1, 1, 1 },
    { "sequence_creation_tool", 142, -1, 1, 0 },
    { "sequence_recording_action", -13, -1, 1, 1 },
    { "set_fill_color_tool", 35, -1, 1, 0 },
    { "set_pen_color_tool", 34, -1, 1, 0 },
    { "set_pen_fill_color_tool", 36, -1, 1, 0 },
    { "set_pen_size_tool", 33, -1, 1, 0 },
    { "set_point_shape_tool", 32, -1, 1, 0 },
    { "slider_tool", 111, 21, 1, 0 },
    { "slope_tool", 83, 9, 1, 0 },
    { "sphere_by_point_and_number_tool", 123, 19, 1, 0 },
    { "tangram_block_tool", 23, -1, 1, 0 },
    { "template_tool", 24, -1, 1, 0 },
    { "text_note_tool", 128, 11, 1, 0 },
    { "text_tool", 27, 9, 1, 0 },
    { "text_zone_tool", 127, 10, 1, 0 },
    { "timer_choose_tool", 7, -1, 1, 0 },
    { "timers_action", -9, -1, 1, 1 },
    { "toggle_visibility_action", -6, -1, 1, 1 },
    { "trace_tool", 113, 30, 1, 0 },
    { "translation_tool", 71, -1, 1, 0 },
    { "triangle_tool", 60, 5, 1, 0 },
    { "triggeraction_choose_tool", 8, -1, 1, 0 },
    { "user_change_counter_tool", 103, 9, 1, 0 },
    { "valuable_choose_tool", 12, -1, 1, 0 },
    { "vector_sum_tool", 48, 2, 1, 0 },
    { "vector_tool", 47, 2, 1, 0 },
    { "virtual_calculator_tool", 37, -1, 0, 0 },
    { "virtual_compass_tool", 138, 4, 1, 0 },
    { "virtual_protractor_tool", 140, -1, 1, 0 },
    { "virtual_ruler_tool", 139, -1, 1, 0 },
    { "virtual_triangle_draft_tool", 141, -1, 1, 0 },
    { "volume_tool", 86, 9, 1, 0 },
};

// Taken from the table itself, so a row added or removed also moves the end of both searches.
const int32_t kToolTableCount = int32_t(sizeof(kToolTable) / sizeof(kToolTable[0]));

// Binary search by exact, case-sensitive name. With 144 rows, "dataview_tool" is first compared
// with row 72, "movable_choose_tool", which sorts after it, so high becomes 72; the next middle is
// row 36, which matches and gives 130. A palette separator "-" sorts before every row, so high
// shrinks to 0 and the result is 0.
int32_t tool_id_from_name(const char* name)
{
    if (!name)
        return 0;
    int32_t low = 0;
    // The range is half open: high is one past the last candidate, and the loop ends when the two
    // bounds meet.
    int32_t high = kToolTableCount;
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        int order = std::strcmp(kToolTable[middle].name, name);
        if (order == 0)
            return kToolTable[middle].command_id;
        // The middle row has been ruled out, so low must step past it. With one candidate left
        // middle equals low, and without the + 1 the loop would never end. High may be set to
        // middle itself because it is already outside the range.
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return 0;
}

// Scans the rows one by one, since they are sorted by name and not by id. Each of the four lookups
// below repeats the scan, so a caller that needs an answer often may want to keep it. The result
// points into the constant table and stays valid for the life of the program.
static const ToolTableRow* row_of_id(int32_t command_id)
{
    for (int32_t i = 0; i < kToolTableCount; ++i)
        if (kToolTable[i].command_id == command_id)
            return &kToolTable[i];
    return nullptr;
}

// The inverse of tool_id_from_name for the ids in the table: 130 gives "dataview_tool", and that
// name gives 130 again. The text belongs to the table, so it must not be freed.
const char* tool_name_from_id(int32_t command_id)
{
    const ToolTableRow* row = row_of_id(command_id);
    return row ? row->name : nullptr;
}

// An unknown id gives -1 here, while the two functions below fall back to 0, so a test for zero
// would not notice it.
int32_t tool_style_class(int32_t command_id)
{
    const ToolTableRow* row = row_of_id(command_id);
    return row ? row->style_class : -1;
}

// A 0 can come from the row or from an id that has no row; tool_name_from_id tells the two apart,
// as it gives null for the latter.
int32_t tool_one_shot_default(int32_t command_id)
{
    const ToolTableRow* row = row_of_id(command_id);
    return row ? row->one_shot : 0;
}

// As a separator's id is 0 and no row has that id, passing it here gives 0 without a special case
// in the caller.
int32_t tool_option_offered(int32_t command_id)
{
    const ToolTableRow* row = row_of_id(command_id);
    return row ? row->offered : 0;
}

// Whether each tool can be chosen while a sequence is captured, by command
// id - 2: not the object-dragging tool, the lock tools, the free timer, the
// container, counter, table and data view tools, the axis tool, the
// redefinition tool and the macro tools.
static const uint8_t kRecordable[135] = {
    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1,  // ids 2-21
    1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // ids 22-41
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // ids 42-61
    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // ids 62-81
    1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // ids 82-101
    1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,  // ids 102-121
    1, 1, 1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0, 0,  // ids 122-136
};

// Takes the command id already reduced by 2; a plain id would read the answer of the tool two ids
// further on. The free timer, id 30, is asked for as 28 and gives 0. The tool table is not
// consulted, so an id in one of its gaps, such as 95, still gives 1.
int32_t seq_tool_recordable(int32_t id_minus_2)
{
    // The entries are single bytes, so sizeof is also their number, 135, and the last valid index
    // is 134 for id 136. The pointer tool (1 - 2 = -1), the actions with their negative ids and
    // the tools from id 137 up fall outside and count as not recordable. A new tool with a higher
    // id stays so until the array is extended.
    if (id_minus_2 < 0 || id_minus_2 >= int32_t(sizeof(kRecordable)))
        return 0;
    return kRecordable[id_minus_2];
}
