// A layer's family table: constant rows of one family each, sorted by
// family, spread over the kind codes at compile time so that finding an
// object's row costs one load. The kernel, formats, render and tools tables
// are all built this way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/kind_table.h"

struct Vec2;

// One kind's own computation, for a family whose compute entry reaches its
// kinds through a switch: the kernel calls it directly for that kind, so a
// recomputation pays neither the row nor the switch.
struct KindCompute {
    int32_t kind;
    int (*compute)(FigObject* obj);
    // The same computation (by default the entry above), answering the
    // same, for an object with two parents that are both objects, which the
    // recomputation's common path knows from having read them: it spares
    // the tests of the count and of a missing parent.
    int (*compute_of_two)(FigObject* obj) = compute;
    // The same computation straight from the coordinates of its parents,
    // for an object whose `count` parents are all points, up to date and
    // defined, at[i] being where parent i keeps its coordinates (in its
    // record): it answers what the entries above answer then, or -1 where
    // it does not serve (another count, a subtype or a frame its form
    // leaves to them). Null: none.
    int (*compute_at)(FigObject* obj, const Vec2* const* at, int32_t count) = nullptr;
};

// The common row: a family and its operations in one layer.
template <class Ops>
struct FamilyRowOf {
    KindFamily family;
    const Ops* ops;
};

// True when each family has at most one row and the rows rise by family.
template <class Row, size_t N>
constexpr bool family_rows_sorted(const Row (&rows)[N])
{
    for (size_t i = 1; i < N; ++i)
        if (rows[i - 1].family >= rows[i].family)
            return false;
    return true;
}

// Calls put(kind, row) for every kind code, from KIND_FIRST to KIND_LAST,
// whose family has a row; kinds of families without one are left alone.
template <class Row, size_t N, class Put>
constexpr void family_rows_by_kind(const Row (&rows)[N], Put put)
{
    for (int32_t kind = KIND_FIRST; kind <= KIND_LAST; ++kind)
        for (const Row& row : rows)
            if (row.family == kKindTable.family[kind])
                put(kind, row);
}

// The usual table of a layer: each kind code's row of operations, null
// where its family has none.
template <class Table, class Ops, size_t N>
constexpr Table family_ops_by_kind(const FamilyRowOf<Ops> (&rows)[N])
{
    Table table = {};
    family_rows_by_kind(rows, [&table](int32_t kind, const FamilyRowOf<Ops>& row) { table.ops[kind] = row.ops; });
    return table;
}
