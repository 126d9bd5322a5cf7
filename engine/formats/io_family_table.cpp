// The table of the formats layer's family rows: one row per built family
// with creation records, sorted by family. kFormatOps gives each kind code
// its family's row. A new family adds its file and one row.
#include "formats/io_family_table.h"

#include "kernel/kind_table.h"

extern const FormatFamilyOps point_format_ops, line_format_ops, vector_format_ops, circle_format_ops,
    polygon_format_ops, number_format_ops, fraction_format_ops, graph_format_ops, conic_format_ops,
    expression_format_ops, coordsys_format_ops, grid_format_ops, container_format_ops, group_format_ops,
    action_format_ops, sequence_format_ops;

namespace {

struct FormatRow {
    KindFamily family;
    const FormatFamilyOps* ops;
};

constexpr FormatRow kFormatRows[] = {
    {FAM_POINT, &point_format_ops},
    {FAM_LINE, &line_format_ops},
    {FAM_VECTOR, &vector_format_ops},
    {FAM_CIRCLE, &circle_format_ops},
    {FAM_POLYGON, &polygon_format_ops},
    {FAM_NUMBER, &number_format_ops},
    {FAM_FRACTION, &fraction_format_ops},
    {FAM_GRAPH, &graph_format_ops},
    {FAM_CONIC, &conic_format_ops},
    {FAM_EXPRESSION, &expression_format_ops},
    {FAM_COORDSYS, &coordsys_format_ops},
    {FAM_GRID, &grid_format_ops},
    {FAM_CONTAINER, &container_format_ops},
    {FAM_GROUP, &group_format_ops},
    {FAM_ACTION, &action_format_ops},
    {FAM_SEQUENCE, &sequence_format_ops},
};

constexpr bool rows_sorted()
{
    for (size_t i = 1; i < sizeof(kFormatRows) / sizeof(kFormatRows[0]); ++i)
        if (kFormatRows[i - 1].family >= kFormatRows[i].family)
            return false;
    return true;
}
static_assert(rows_sorted(), "one row per family, sorted by family");

constexpr FormatOpsTable format_ops_build()
{
    FormatOpsTable table = {};
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind)
        for (const FormatRow& row : kFormatRows)
            if (row.family == kKindTable.family[kind])
                table.ops[kind] = row.ops;
    return table;
}

}  // namespace

constexpr FormatOpsTable kFormatOps = format_ops_build();
