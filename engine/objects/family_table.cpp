// The table of built kind families: one row per family, sorted by family.
// The kernel finds an object's row through kKindOps, filled from this table
// for every kind code of each family, and the entries that kernel code
// reaches in families above it through kFamilyServices. A new family adds
// its file and one row.

#include <iterator>

#include "kernel/dispatch.h"
#include "kernel/family_rows.h"
#include "kernel/family_services.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"

extern const FamilyOps point_family_ops, line_family_ops, vector_family_ops, circle_family_ops, conic_family_ops,
    polygon_family_ops, number_family_ops, graph_family_ops, expression_family_ops, coordsys_family_ops,
    grid_family_ops, action_family_ops, sequence_family_ops, fraction_family_ops, container_family_ops,
    group_family_ops, locus_family_ops, anglemark_family_ops, sector_family_ops, button_family_ops,
    text_family_ops, slider_family_ops, table_family_ops, dataview_family_ops,
    mcq_family_ops, mcqgroup_family_ops, calculator_family_ops, macro_family_ops, prism_family_ops,
    polyhedron_family_ops, roundsolid_family_ops, media_family_ops, model3_family_ops, facet_family_ops,
    net_family_ops, trace_family_ops;
extern const ExpressionServices expression_services;
extern const ButtonServices button_services;
extern const OwnValueServices slider_value_services;
extern const CalculatorServices calculator_services;
extern const MacroServices macro_services;
extern const SampledCurveServices graph_sampled_curve, locus_sampled_curve;
extern const QuestionServices mcq_question_services, mcqgroup_question_services;

namespace {

struct FamilyRow {
    KindFamily family;
    const FamilyOps* ops;
    const SampledCurveServices* sampled_curve;
    // The family's computations by kind, or null when its row's compute
    // serves every kind alike.
    const KindCompute* computes = nullptr;
    size_t compute_count = 0;
};

constexpr FamilyRow kFamilyRows[] = {
    {FAM_POINT, &point_family_ops, nullptr, kPointKindComputes, std::size(kPointKindComputes)},
    {FAM_LINE, &line_family_ops, nullptr, kLineKindComputes, std::size(kLineKindComputes)},
    {FAM_VECTOR, &vector_family_ops, nullptr},
    {FAM_CIRCLE, &circle_family_ops, nullptr, kCircleKindComputes, std::size(kCircleKindComputes)},
    {FAM_POLYGON, &polygon_family_ops, nullptr},
    {FAM_NUMBER, &number_family_ops, nullptr},
    {FAM_FRACTION, &fraction_family_ops, nullptr},
    {FAM_LOCUS, &locus_family_ops, &locus_sampled_curve},
    {FAM_GRAPH, &graph_family_ops, &graph_sampled_curve},
    {FAM_CONIC, &conic_family_ops, nullptr},
    {FAM_EXPRESSION, &expression_family_ops, nullptr},
    {FAM_TEXT, &text_family_ops, nullptr},
    {FAM_BUTTON, &button_family_ops, nullptr},
    {FAM_CELLARRAY, &table_family_ops, nullptr},
    {FAM_DATAVIEW, &dataview_family_ops, nullptr},
    {FAM_COORDSYS, &coordsys_family_ops, nullptr},
    {FAM_GRID, &grid_family_ops, nullptr},
    {FAM_MEDIA, &media_family_ops, nullptr},
    {FAM_MODEL3D, &model3_family_ops, nullptr},
    {FAM_TRACE, &trace_family_ops, nullptr},
    {FAM_PRISM, &prism_family_ops, nullptr},
    {FAM_POLYHEDRON, &polyhedron_family_ops, nullptr},
    {FAM_ROUNDSOLID, &roundsolid_family_ops, nullptr},
    {FAM_FACET, &facet_family_ops, nullptr},
    {FAM_ANGLEMARK, &anglemark_family_ops, nullptr},
    {FAM_SECTOR, &sector_family_ops, nullptr},
    {FAM_CONTAINER, &container_family_ops, nullptr},
    {FAM_GROUP, &group_family_ops, nullptr},
    {FAM_NET, &net_family_ops, nullptr},
    {FAM_CALCULATOR, &calculator_family_ops, nullptr},
    {FAM_ACTION, &action_family_ops, nullptr},
    {FAM_SLIDER, &slider_family_ops, nullptr},
    {FAM_MCQ, &mcq_family_ops, nullptr},
    {FAM_MCQGROUP, &mcqgroup_family_ops, nullptr},
    {FAM_MACRO, &macro_family_ops, nullptr},
    {FAM_SEQUENCE, &sequence_family_ops, nullptr},
};

static_assert(family_rows_sorted(kFamilyRows), "one row per family, sorted by family");

// The families whose objects a result number scores.
struct QuestionRow {
    KindFamily family;
    const QuestionServices* services;
};

constexpr QuestionRow kQuestionRows[] = {
    {FAM_MCQ, &mcq_question_services},
    {FAM_MCQGROUP, &mcqgroup_question_services},
};

static_assert(family_rows_sorted(kQuestionRows), "one row per family, sorted by family");

constexpr FamilyServices family_services_build()
{
    FamilyServices services = {};
    services.expression = &expression_services;
    services.button = &button_services;
    services.own_value = &slider_value_services;
    services.calculator = &calculator_services;
    services.macro = &macro_services;
    family_rows_by_kind(kFamilyRows, [&services](int32_t kind, const FamilyRow& row) {
        services.sampled_curve[kind] = row.sampled_curve;
    });
    family_rows_by_kind(kQuestionRows, [&services](int32_t kind, const QuestionRow& row) {
        services.question[kind] = row.services;
    });
    return services;
}

constexpr KindOpsTable kind_ops_build()
{
    KindOpsTable table = {};
    family_rows_by_kind(kFamilyRows, [&table](int32_t kind, const FamilyRow& row) { table.ops[kind] = row.ops; });
    return table;
}

// A kind's own computation stands in for its row's only where the row path
// would call nothing else: not for containers (defined whatever they
// answer) nor macro instances.
constexpr KindComputeTable kind_compute_build()
{
    KindComputeTable table = {};
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind)
        if (kKindTable.traits[kind] & TRAIT_NO_COMPUTE) {
            table.compute[kind] = kind_compute_nothing;
            table.compute_of_two[kind] = kind_compute_nothing;
        }
    family_rows_by_kind(kFamilyRows, [&table](int32_t kind, const FamilyRow& row) {
        bool macro_instance = kind >= KIND_MACRO_POINT && kind <= KIND_MACRO_DATA_VIEW;
        if ((kKindTable.traits[kind] & (TRAIT_NO_COMPUTE | TRAIT_COMPUTE_DEFINES)) || macro_instance)
            return;
        for (size_t i = 0; i < row.compute_count; ++i)
            if (row.computes[i].kind == kind) {
                table.compute[kind] = row.computes[i].compute;
                table.compute_of_two[kind] = row.computes[i].compute_of_two;
                table.compute_at[kind] = row.computes[i].compute_at;
            }
    });
    return table;
}

// Every kind a row lists as its own belongs to the row's family and is
// computed through that entry, so that no listed compute is silently passed
// over.
template <size_t N>
constexpr bool kind_computes_fit(const FamilyRow (&rows)[N])
{
    for (const FamilyRow& row : rows)
        for (size_t i = 0; i < row.compute_count; ++i) {
            int32_t kind = row.computes[i].kind;
            if (kKindTable.family[kind] != row.family || kind_compute_build().compute[kind] != row.computes[i].compute ||
                kind_compute_build().compute_of_two[kind] != row.computes[i].compute_of_two ||
                kind_compute_build().compute_at[kind] != row.computes[i].compute_at)
                return false;
        }
    return true;
}

static_assert(kind_computes_fit(kFamilyRows), "each listed compute is its family's and is reached");

}  // namespace

constexpr KindOpsTable kKindOps = kind_ops_build();
constexpr KindComputeTable kKindCompute = kind_compute_build();

namespace {

// A kind with the line trait and a compute entry of its own keeps its line
// data right after the header, where the recomputation reads its extent
// (line_extent_needs_update_of_line_kind).
// The kinds with an entry are those with nothing to compute and those a
// row lists.
template <size_t N>
constexpr bool computed_lines_hold_line_data_first(const FamilyRow (&rows)[N])
{
    auto first = [](int32_t kind) {
        return !(kKindTable.traits[kind] & TRAIT_LINE) || kLineExtentKinds.at[kind] == OBJ_HEADER_SIZE;
    };
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind)
        if ((kKindTable.traits[kind] & TRAIT_NO_COMPUTE) && !first(kind))
            return false;
    for (const FamilyRow& row : rows)
        for (size_t i = 0; i < row.compute_count; ++i)
            if (!first(row.computes[i].kind))
                return false;
    return true;
}
static_assert(computed_lines_hold_line_data_first(kFamilyRows),
              "a computed line kind keeps its line data after the header");

}  // namespace
constexpr FamilyServices kFamilyServices = family_services_build();
