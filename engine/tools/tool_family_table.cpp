// The table of tools rows: one row per family that the tools know, sorted
// by family. kToolOps finds an object's row through its kind code. A new
// family adds its file under tools/families/ and one row here.

#include "tools/tool_family_table.h"

#include "kernel/family_rows.h"

extern const ToolFamilyOps point_tool_ops, line_tool_ops, vector_tool_ops, circle_tool_ops, polygon_tool_ops,
    number_tool_ops, fraction_tool_ops, locus_tool_ops, graph_tool_ops, text_tool_ops, button_tool_ops,
    cellarray_tool_ops, dataview_tool_ops, grid_tool_ops, media_tool_ops, model3d_tool_ops, trace_tool_ops,
    prism_tool_ops, roundsolid_tool_ops, sector_tool_ops, container_tool_ops, net_tool_ops, calculator_tool_ops,
    slider_tool_ops, mcq_tool_ops, mcqgroup_tool_ops;

namespace {

using ToolRow = FamilyRowOf<ToolFamilyOps>;

constexpr ToolRow kToolRows[] = {
    {FAM_POINT, &point_tool_ops},
    {FAM_LINE, &line_tool_ops},
    {FAM_VECTOR, &vector_tool_ops},
    {FAM_CIRCLE, &circle_tool_ops},
    {FAM_POLYGON, &polygon_tool_ops},
    {FAM_NUMBER, &number_tool_ops},
    {FAM_FRACTION, &fraction_tool_ops},
    {FAM_LOCUS, &locus_tool_ops},
    {FAM_GRAPH, &graph_tool_ops},
    {FAM_TEXT, &text_tool_ops},
    {FAM_BUTTON, &button_tool_ops},
    {FAM_CELLARRAY, &cellarray_tool_ops},
    {FAM_DATAVIEW, &dataview_tool_ops},
    {FAM_GRID, &grid_tool_ops},
    {FAM_MEDIA, &media_tool_ops},
    {FAM_MODEL3D, &model3d_tool_ops},
    {FAM_TRACE, &trace_tool_ops},
    {FAM_PRISM, &prism_tool_ops},
    {FAM_ROUNDSOLID, &roundsolid_tool_ops},
    {FAM_SECTOR, &sector_tool_ops},
    {FAM_CONTAINER, &container_tool_ops},
    {FAM_NET, &net_tool_ops},
    {FAM_CALCULATOR, &calculator_tool_ops},
    {FAM_SLIDER, &slider_tool_ops},
    {FAM_MCQ, &mcq_tool_ops},
    {FAM_MCQGROUP, &mcqgroup_tool_ops},
};

static_assert(family_rows_sorted(kToolRows), "one row per family, sorted by family");

}  // namespace

constexpr ToolOpsTable kToolOps = family_ops_by_kind<ToolOpsTable>(kToolRows);
