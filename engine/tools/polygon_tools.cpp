// The engine tools that build polygons: triangles, quadrilaterals and
// polygons from their vertices, and regular polygons and stars from a
// centre and a first vertex.

#include <vector>

#include "kernel/accessors.h"
#include "kernel/constructors.h"
#include "kernel/kind_table.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/polygon_constructors.h"
#include "tools/tool_bodies.h"
#include "tools/tool_engine.h"
#include "tools/tool_filters.h"
#include "tools/tool_record.h"
#include "tools/tool_roles.h"

namespace {

enum : int32_t {
    TRIANGLE_TOOL = 24,
    QUADRILATERAL_TOOL = 25,
    POLYGON_TOOL = 26,
    FILTER_ANY_POINT = 63,
};

// The polygon tool closes on its first or last vertex once it has three.
bool may_close(const ToolStep& s)
{
    return s.record->engine_tool == POLYGON_TOOL && body_input_count(s) >= 3;
}

bool is_end_input(const ToolStep& s, FigObject* obj)
{
    return obj && (obj == body_input(s, 0) || obj == body_input(s, body_input_count(s) - 1));
}

FigObject* closing_object(const ToolStep& s)
{
    for (int32_t i = 0; i < s.input->candidate_count; ++i)
        if (is_end_input(s, s.input->candidates[i]))
            return s.input->candidates[i];
    return nullptr;
}

FigObject* polygon_candidate(ToolStep& s, bool* closing, int* is_new)
{
    *closing = false;
    *is_new = 0;
    if (may_close(s)) {
        if (FigObject* end = closing_object(s)) {
            *closing = true;
            *is_new = tool_object_is_held(end) ? 1 : 0;
            return end;
        }
    }
    FigObject* c = body_pick_point(s, FILTER_ANY_POINT, is_new);
    if (c && may_close(s) && is_end_input(s, c)) {
        *closing = true;
    } else if (c && body_is_input(s, c)) {
        body_drop_new(s, c, *is_new);
        c = nullptr;
        *is_new = 0;
    }
    return c;
}

// The vertices the release would make final: three for the triangle, four
// for the quadrilateral, the closing for the polygon.
bool is_final(const ToolStep& s, int32_t vertices, bool closing)
{
    switch (s.record->engine_tool) {
    case TRIANGLE_TOOL: return vertices == 3;
    case QUADRILATERAL_TOOL: return vertices == 4;
    default: return closing;
    }
}

bool build_polygon(ToolStep& s, const std::vector<FigObject*>& vertices)
{
    const int32_t before = s.list->count;
    return body_add_result(s, obj_create_polygon(s.list, int32_t(vertices.size()), vertices.data()), before);
}

// The first side shown as a flat triangle whose third corner is a ghost
// point on the second one.
void flat_triangle(ToolStep& s, FigObject* first, FigObject* second)
{
    Vec2 at = {};
    if (!obj_get_point(second, &at))
        return;
    const int32_t before = s.list->count;
    FigObject* ghost = body_free_point_at(s, at);
    if (!ghost)
        return;
    FigObject* corners[] = {first, second, ghost};
    FigObject* triangle = obj_create_polygon(s.list, 3, corners);
    if (triangle && body_add_result(s, triangle, before) && tool_add_preview(ghost, s.record, 1))
        body_show_ghost(s, ghost);
    else
        tool_delete_unheld(s.record, ghost);
}

void early_preview(ToolStep& s, FigObject* candidate)
{
    const int32_t picked = body_input_count(s);
    if (picked == 1 && candidate)
        flat_triangle(s, body_input(s, 0), candidate);
    else if (picked == 2 && !candidate)
        flat_triangle(s, body_input(s, 0), body_input(s, 1));
    else if (picked == 3 && !candidate && s.record->engine_tool == QUADRILATERAL_TOOL)
        build_polygon(s, {body_input(s, 0), body_input(s, 1), body_input(s, 2)});
}

const char* polygon_hint(const ToolStep& s, bool closing)
{
    const int32_t picked = body_input_count(s);
    switch (s.record->engine_tool) {
    case TRIANGLE_TOOL:
        return picked == 0   ? "polygon_triangle_triangle_by_x"
               : picked == 1 ? "polygon_triangle_x"
                             : "polygon_triangle_and_x";
    case QUADRILATERAL_TOOL:
        return picked == 0   ? "polygon_quadrilateral_quadrilateral_by_x"
               : picked < 3  ? "polygon_quadrilateral_x"
                             : "polygon_quadrilateral_and_x";
    default:
        return picked == 0 ? "polygon_n_points_polygon_by_x"
               : closing   ? "polygon_n_points_ended_by_x"
                           : "polygon_n_points_x";
    }
}

// The hint of the first pick of a regular polygon, by vertex count and
// step; a step and its complement draw the same figure.
const char* regular_first_hint(int32_t n, int32_t k)
{
    struct Row {
        int32_t n, k;
        const char* key;
    };
    static const Row kRows[] = {
        {3, 1, "polygon_regular_triangle_with_center_x"},  {4, 1, "polygon_regular_square_with_center_x"},
        {5, 1, "polygon_regular_pentagon_with_center_x"},  {5, 2, "polygon_regular_pentagram_with_center_x"},
        {6, 1, "polygon_regular_hexagon_with_center_x"},   {8, 1, "polygon_regular_octagon_with_center_x"},
    };
    for (const Row& row : kRows)
        if (n == row.n && (k == row.k || k == n - row.k))
            return row.key;
    return "polygon_regular_polygon_with_center_x";
}

}  // namespace

int32_t body_polygon(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    bool closing = false;
    int is_new = 0;
    FigObject* candidate = polygon_candidate(s, &closing, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    bool built = false;
    if (picked >= 2 && candidate) {
        std::vector<FigObject*> vertices(s.record->inputs.items, s.record->inputs.items + picked);
        if (!closing)
            vertices.push_back(candidate);
        built = build_polygon(s, vertices);
        if (built && !is_final(s, int32_t(vertices.size()), closing))
            s.record->step = 1;
    }
    if (!built && s.record->previews.count == 0) {
        early_preview(s, candidate);
        // Shown, not final: a release takes the next vertex.
        s.record->step = 1;
    }
    body_hint(s, polygon_hint(s, closing), candidate);
    if (closing) {
        s.record->hint_object_is_new = 0;
        // The commit must not add the closing vertex a second time.
        tool_set_candidate(s.record, nullptr, 0);
    }
    return s.record->step;
}

int32_t body_regular_polygon(ToolStep& s)
{
    const int32_t picked = body_input_count(s);
    int is_new = 0;
    FigObject* candidate = body_pick_new_input(s, FILTER_ANY_POINT, &is_new);
    tool_set_candidate(s.record, candidate, is_new);
    const int32_t n = s.input->regular_vertices;
    const int32_t k = s.input->regular_step;
    if (picked == 1 && candidate) {
        const int32_t before = s.list->count;
        body_add_result(s, obj_create_regular_polygon(s.list, body_input(s, 0), candidate, n, k), before);
    }
    body_hint(s, picked == 0 ? regular_first_hint(n, k) : "polygon_regular_and_x", candidate);
    return s.record->step;
}
