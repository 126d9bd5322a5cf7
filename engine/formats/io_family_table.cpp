// The table of the formats layer's family rows: one row per built family
// with creation records, sorted by family. kFormatOps gives each kind code
// its family's row. A new family adds its file and one row.
#include "formats/io_family_table.h"

#include "kernel/family_rows.h"
#include "kernel/kind_table.h"

// Binds each family's hooks, defined in that family's own file, to the family code, and spreads
// them into an array indexed by kind. The rows and the array are constant expressions holding only
// addresses, so lookups need no start-up code and no search. Readers and writers reach the result
// through io_family_ops, whose callers test for a null row and for a null hook.
extern const FormatFamilyOps point_format_ops, line_format_ops, vector_format_ops, circle_format_ops,
    polygon_format_ops, number_format_ops, fraction_format_ops, graph_format_ops, conic_format_ops,
    expression_format_ops, coordsys_format_ops, grid_format_ops, container_format_ops, group_format_ops,
    action_format_ops, sequence_format_ops, locus_format_ops, anglemark_format_ops, sector_format_ops,
    button_format_ops, text_format_ops, slider_format_ops, cellarray_format_ops, dataview_format_ops,
    mcq_format_ops, mcqgroup_format_ops, calculator_format_ops, macro_format_ops, prism_format_ops,
    polyhedron_format_ops, roundsolid_format_ops, media_format_ops, model3_format_ops, facet_format_ops,
    net_format_ops, trace_format_ops;

namespace {

using FormatRow = FamilyRowOf<FormatFamilyOps>;

// The order follows the values of the FAM_ codes, not the order of the declarations above, so a
// new row goes where its code falls. The macro row serves the macro family's own kinds; for macro
// instances io_creation_ops takes macro_format_ops directly, without this table.
constexpr FormatRow kFormatRows[] = {
    {FAM_POINT, &point_format_ops},
    {FAM_LINE, &line_format_ops},
    {FAM_VECTOR, &vector_format_ops},
    {FAM_CIRCLE, &circle_format_ops},
    {FAM_POLYGON, &polygon_format_ops},
    {FAM_NUMBER, &number_format_ops},
    {FAM_FRACTION, &fraction_format_ops},
    {FAM_LOCUS, &locus_format_ops},
    {FAM_GRAPH, &graph_format_ops},
    {FAM_CONIC, &conic_format_ops},
    {FAM_EXPRESSION, &expression_format_ops},
    {FAM_TEXT, &text_format_ops},
    {FAM_BUTTON, &button_format_ops},
    {FAM_CELLARRAY, &cellarray_format_ops},
    {FAM_DATAVIEW, &dataview_format_ops},
    {FAM_COORDSYS, &coordsys_format_ops},
    {FAM_GRID, &grid_format_ops},
    {FAM_MEDIA, &media_format_ops},
    {FAM_MODEL3D, &model3_format_ops},
    {FAM_TRACE, &trace_format_ops},
    {FAM_PRISM, &prism_format_ops},
    {FAM_POLYHEDRON, &polyhedron_format_ops},
    {FAM_ROUNDSOLID, &roundsolid_format_ops},
    {FAM_FACET, &facet_format_ops},
    {FAM_ANGLEMARK, &anglemark_format_ops},
    {FAM_SECTOR, &sector_format_ops},
    {FAM_CONTAINER, &container_format_ops},
    {FAM_GROUP, &group_format_ops},
    {FAM_NET, &net_format_ops},
    {FAM_CALCULATOR, &calculator_format_ops},
    {FAM_ACTION, &action_format_ops},
    {FAM_SLIDER, &slider_format_ops},
    {FAM_MCQ, &mcq_format_ops},
    {FAM_MCQGROUP, &mcqgroup_format_ops},
    {FAM_MACRO, &macro_format_ops},
    {FAM_SEQUENCE, &sequence_format_ops},
};

// A row put in the wrong place stops the build here.
static_assert(family_rows_sorted(kFormatRows), "one row per family, sorted by family");

}  // namespace

// The extern declaration in the header gives this constexpr object external linkage; without it
// the name would be local to this source.
constexpr FormatOpsTable kFormatOps = family_ops_by_kind<FormatOpsTable>(kFormatRows);
