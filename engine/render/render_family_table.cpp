// The table of the render layer's family rows: one row per family that
// draws, sorted by family. A new family adds its file and one row.
#include "render/render_family_table.h"

#include "kernel/family_rows.h"
#include <cstddef>

#include "kernel/kind_table.h"

// Namespace-scope constants have internal linkage by default, so extern is what lets these names
// reach rows defined in the families' own files. Their addresses are constant expressions, which
// is all the table below needs.
extern const RenderFamilyOps point_render_ops, line_render_ops, vector_render_ops, circle_render_ops,
    polygon_render_ops, fraction_render_ops, locus_render_ops, graph_render_ops, conic_render_ops, text_render_ops,
    button_render_ops, grid_render_ops, media_render_ops, model3d_render_ops, roundsolid_render_ops,
    facet_render_ops, anglemark_render_ops, sector_render_ops, container_render_ops, group_render_ops,
    calculator_render_ops, slider_render_ops, cellarray_render_ops, dataview_render_ops,
    mcq_render_ops, mcqgroup_render_ops;

namespace {

using RenderRow = FamilyRowOf<RenderFamilyOps>;

// Rows follow the order of the family codes, not that of the declarations above: FAM_CELLARRAY and
// FAM_DATAVIEW stand between FAM_BUTTON and FAM_GRID.
constexpr RenderRow kRenderRows[] = {
    {FAM_POINT, &point_render_ops},
    {FAM_LINE, &line_render_ops},
    {FAM_VECTOR, &vector_render_ops},
    {FAM_CIRCLE, &circle_render_ops},
    {FAM_POLYGON, &polygon_render_ops},
    {FAM_FRACTION, &fraction_render_ops},
    {FAM_LOCUS, &locus_render_ops},
    {FAM_GRAPH, &graph_render_ops},
    {FAM_CONIC, &conic_render_ops},
    {FAM_TEXT, &text_render_ops},
    {FAM_BUTTON, &button_render_ops},
    {FAM_CELLARRAY, &cellarray_render_ops},
    {FAM_DATAVIEW, &dataview_render_ops},
    {FAM_GRID, &grid_render_ops},
    {FAM_MEDIA, &media_render_ops},
    {FAM_MODEL3D, &model3d_render_ops},
    {FAM_ROUNDSOLID, &roundsolid_render_ops},
    {FAM_FACET, &facet_render_ops},
    {FAM_ANGLEMARK, &anglemark_render_ops},
    {FAM_SECTOR, &sector_render_ops},
    {FAM_CONTAINER, &container_render_ops},
    {FAM_GROUP, &group_render_ops},
    {FAM_CALCULATOR, &calculator_render_ops},
    {FAM_SLIDER, &slider_render_ops},
    {FAM_MCQ, &mcq_render_ops},
    {FAM_MCQGROUP, &mcqgroup_render_ops},
};

// A row added in the wrong place stops the build here instead of misdirecting a lookup at run
// time.
static_assert(family_rows_sorted(kRenderRows), "one row per family, sorted by family");

}  // namespace

// Expanded at compile time, so the lookup by kind depends on no start-up order. The extern
// declaration in the header keeps this constexpr object visible to other files.
constexpr RenderOpsTable kRenderOps = family_ops_by_kind<RenderOpsTable>(kRenderRows);
