// The table of built kind families: one row per family, sorted by family.
// The kernel finds an object's row through kKindOps, filled from this table
// for every kind code of each family, and the entries that kernel code
// reaches in families above it through kFamilyServices. A new family adds
// its file and one row.

#include "kernel/dispatch.h"
#include "kernel/family_services.h"

extern const FamilyOps point_family_ops, line_family_ops, vector_family_ops, circle_family_ops, conic_family_ops,
    polygon_family_ops, number_family_ops, graph_family_ops, expression_family_ops, coordsys_family_ops,
    grid_family_ops, action_family_ops, sequence_family_ops, fraction_family_ops, container_family_ops,
    group_family_ops;
extern const ExpressionServices expression_services;
extern const SampledCurveServices graph_sampled_curve;

namespace {

struct FamilyRow {
    KindFamily family;
    const FamilyOps* ops;
    const SampledCurveServices* sampled_curve;
};

constexpr FamilyRow kFamilyRows[] = {
    {FAM_POINT, &point_family_ops, nullptr},
    {FAM_LINE, &line_family_ops, nullptr},
    {FAM_VECTOR, &vector_family_ops, nullptr},
    {FAM_CIRCLE, &circle_family_ops, nullptr},
    {FAM_POLYGON, &polygon_family_ops, nullptr},
    {FAM_NUMBER, &number_family_ops, nullptr},
    {FAM_FRACTION, &fraction_family_ops, nullptr},
    {FAM_GRAPH, &graph_family_ops, &graph_sampled_curve},
    {FAM_CONIC, &conic_family_ops, nullptr},
    {FAM_EXPRESSION, &expression_family_ops, nullptr},
    {FAM_COORDSYS, &coordsys_family_ops, nullptr},
    {FAM_GRID, &grid_family_ops, nullptr},
    {FAM_CONTAINER, &container_family_ops, nullptr},
    {FAM_GROUP, &group_family_ops, nullptr},
    {FAM_ACTION, &action_family_ops, nullptr},
    {FAM_SEQUENCE, &sequence_family_ops, nullptr},
};

constexpr bool rows_sorted()
{
    for (size_t i = 1; i < sizeof(kFamilyRows) / sizeof(kFamilyRows[0]); ++i)
        if (kFamilyRows[i - 1].family >= kFamilyRows[i].family)
            return false;
    return true;
}
static_assert(rows_sorted(), "one row per family, sorted by family");

constexpr FamilyServices family_services_build()
{
    FamilyServices services = {};
    services.expression = &expression_services;
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind)
        for (const FamilyRow& row : kFamilyRows)
            if (row.family == kKindTable.family[kind])
                services.sampled_curve[kind] = row.sampled_curve;
    return services;
}

constexpr KindOpsTable kind_ops_build()
{
    KindOpsTable table = {};
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind)
        for (const FamilyRow& row : kFamilyRows)
            if (row.family == kKindTable.family[kind])
                table.ops[kind] = row.ops;
    return table;
}

}  // namespace

constexpr KindOpsTable kKindOps = kind_ops_build();
constexpr FamilyServices kFamilyServices = family_services_build();
