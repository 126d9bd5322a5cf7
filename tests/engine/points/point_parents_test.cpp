// Which parents fit which point kind and built subtype.

#include <vector>

#include "point_fixture.h"

namespace {

using PointParents = PointTest;

// Runs one table through the parent check, which judges a kind, a count, an array and a subtype
// together. The figures are built once and shared by the rows. Parent order matters: a number
// followed by a ray fits a measure transfer, and the reverse doesn't.
TEST_F(PointParents, ByKindAndSubtype)
{
    FigObject* a = free_point(0, 0);
    FigObject* b = free_point(1, 0);
    FigObject* c = free_point(2, 0);
    FigObject* n = number(1);
    FigObject* seg = line(GEO_SEGMENT, {0, 0}, {1, 0});
    FigObject* ln = line(GEO_LINE, {0, 0}, {1, 0});
    FigObject* ray = line(GEO_RAY, {0, 0}, {1, 0});
    FigObject* vec = vector({0, 0}, {1, 1});
    FigObject* circ = circle({0, 0}, 1);
    FigObject* ar = arc({0, 0}, 1, 0, 1);
    FigObject* cs = system({0, 0}, {1, 0}, {0, 1});
    FigObject* ax = axis(cs, 0);
    // The figures of 256 bytes get no contents from this test. The rows that use them rest on the
    // kind of the parent and not on its geometry.
    FigObject* poly = fixed(object(KIND_POLYGON, 256));
    FigObject* conic = fixed(object(KIND_CONIC_5P, 256));
    FigObject* locus = fixed(object(KIND_LOCUS, 256));
    FigObject* graph = fixed(object(KIND_GRAPH, 256));
    FigObject* sector = fixed(object(KIND_SECTOR_2P, 256));
    // The edge has the polygon as its parent, which the intersection rows need: an edge may not be
    // intersected with the polygon it belongs to.
    FigObject* edge = object(KIND_EDGE, sizeof(LineData), {poly});
    FigObject* macro = fixed(object(KIND_MACRO, 256));

    struct Row {
        int32_t kind;
        int32_t subtype;
        std::vector<FigObject*> parents;
        int fits;
    };
    // Some rules are easy to miss. An intersection needs two different objects and refuses a locus
    // with a graph, though a locus with a line is fine. A measure transfer without a start point
    // takes a ray, vector or circle, and a segment needs the form with a point. Midpoints, central
    // symmetries and rotations refuse the same point twice. Subtypes 0 and 12 are refused for
    // built points, and a kind that isn't a point is refused even with plausible parents.
    const Row rows[] = {
        {KIND_FREE_POINT, 0, {}, 1},
        {KIND_FREE_POINT, 0, {a}, 0},

        {KIND_POINT_ON, 0, {seg}, 1},
        {KIND_POINT_ON, 0, {vec}, 1},
        {KIND_POINT_ON, 0, {ax}, 1},
        {KIND_POINT_ON, 0, {ar}, 1},
        {KIND_POINT_ON, 0, {poly}, 1},
        {KIND_POINT_ON, 0, {conic}, 1},
        {KIND_POINT_ON, 0, {locus}, 1},
        {KIND_POINT_ON, 0, {graph}, 1},
        {KIND_POINT_ON, 0, {a}, 0},
        {KIND_POINT_ON, 0, {cs}, 0},
        {KIND_POINT_ON, 0, {seg, circ}, 0},
        {KIND_POINT_ON, 0, {}, 0},

        {KIND_POINT_IN, 0, {circ}, 1},
        {KIND_POINT_IN, 0, {poly}, 1},
        {KIND_POINT_IN, 0, {cs}, 1},
        {KIND_POINT_IN, 0, {ar}, 0},
        {KIND_POINT_IN, 0, {seg}, 0},

        {KIND_POINT_INTER, 0, {seg, circ}, 1},
        {KIND_POINT_INTER, 0, {locus, ln}, 1},
        {KIND_POINT_INTER, 0, {seg, seg}, 0},
        {KIND_POINT_INTER, 0, {locus, graph}, 0},
        {KIND_POINT_INTER, 0, {edge, poly}, 0},
        {KIND_POINT_INTER, 0, {a, seg}, 0},
        {KIND_POINT_INTER, 0, {seg}, 0},

        {KIND_LINE_VERTEX, 0, {seg}, 1},
        {KIND_LINE_VERTEX, 0, {vec}, 1},
        {KIND_LINE_VERTEX, 0, {circ}, 0},
        {KIND_POLYGON_VERTEX, 0, {poly}, 1},
        {KIND_POLYGON_VERTEX, 0, {seg}, 0},
        {KIND_ARC_VERTEX, 0, {ar}, 1},
        {KIND_ARC_VERTEX, 0, {circ}, 0},
        {KIND_SECTOR_VERTEX, 0, {sector}, 1},
        {KIND_SECTOR_VERTEX, 0, {ar}, 0},

        {KIND_BUILT_POINT, PT_MIDDLE_2P, {a, b}, 1},
        {KIND_BUILT_POINT, PT_MIDDLE_2P, {a, a}, 0},
        {KIND_BUILT_POINT, PT_MIDDLE_2P, {a, b, c}, 0},
        {KIND_BUILT_POINT, PT_MIDDLE_SEGMENT, {seg}, 1},
        {KIND_BUILT_POINT, PT_MIDDLE_SEGMENT, {ln}, 0},
        {KIND_BUILT_POINT, PT_TWO_NUMBERS, {n, n}, 1},
        {KIND_BUILT_POINT, PT_TWO_NUMBERS, {n, a}, 0},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER, {n, ray}, 1},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER, {n, vec}, 1},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER, {n, circ}, 1},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER, {n, seg}, 0},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER, {n, ln}, 0},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER, {ray, n}, 0},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER_EX, {n, seg, a}, 1},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER_EX, {n, circ, a}, 1},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER_EX, {n, poly, a}, 1},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER_EX, {n, seg}, 0},
        {KIND_BUILT_POINT, PT_MEASURE_TRANSFER_EX, {n, cs, a}, 0},
        {KIND_BUILT_POINT, PT_CENTRAL_SYMMETRY, {a, b}, 1},
        {KIND_BUILT_POINT, PT_CENTRAL_SYMMETRY, {b, b}, 0},
        {KIND_BUILT_POINT, PT_AXIAL_SYMMETRY, {a, ln}, 1},
        {KIND_BUILT_POINT, PT_AXIAL_SYMMETRY, {ln, a}, 0},
        {KIND_BUILT_POINT, PT_TRANSLATE_VECTOR, {a, vec}, 1},
        {KIND_BUILT_POINT, PT_TRANSLATE_VECTOR, {a, seg}, 0},
        {KIND_BUILT_POINT, PT_TRANSLATE_2P, {a, b, c}, 1},
        {KIND_BUILT_POINT, PT_TRANSLATE_2P, {a, b, n}, 0},
        {KIND_BUILT_POINT, PT_ROTATE, {a, b, n}, 1},
        {KIND_BUILT_POINT, PT_ROTATE, {a, a, n}, 0},
        {KIND_BUILT_POINT, PT_ROTATE, {a, b}, 0},
        {KIND_BUILT_POINT, PT_DILATE, {a, b, n}, 1},
        {KIND_BUILT_POINT, PT_DILATE, {a, b, c}, 0},
        {KIND_BUILT_POINT, 0, {a, b}, 0},
        {KIND_BUILT_POINT, 12, {a, b}, 0},

        // A macro without a recorded construction takes no instance.
        {KIND_MACRO_POINT, 0, {macro, a}, 0},
        {KIND_MACRO_POINT, 0, {macro, a, a}, 0},
        {KIND_MACRO_POINT, 0, {a, b}, 0},
        {KIND_MACRO_POINT, 0, {macro}, 0},

        {KIND_SEGMENT, 0, {a, b}, 0},
    };
    for (const Row& row : rows) {
        // An empty vector may still return a non-null data pointer, and the check refuses a free
        // point that comes with an array. The null has to be passed explicitly.
        FigObject* const* p = row.parents.empty() ? nullptr : row.parents.data();
        int32_t count = static_cast<int32_t>(row.parents.size());
        EXPECT_EQ(obj_check_point_parents(row.kind, count, p, row.subtype), row.fits)
            << "kind " << row.kind << " subtype " << row.subtype << " with " << count << " parents";
    }
}

// The array and the count must agree: a null entry, a null array with a count of 1, and an array
// with a count of 0 are each refused. The caller gets 0 in these cases, with no need to filter
// them beforehand.
TEST_F(PointParents, MissingEntriesAndCountsAreRefused)
{
    FigObject* a = free_point(0, 0);
    // The first entry is a valid point, so the refusal comes from the gap in second place.
    FigObject* with_gap[] = {a, nullptr};
    EXPECT_EQ(obj_check_point_parents(KIND_BUILT_POINT, 2, with_gap, PT_MIDDLE_2P), 0);
    EXPECT_EQ(obj_check_point_parents(KIND_POINT_ON, 1, nullptr, 0), 0);
    EXPECT_EQ(obj_check_point_parents(KIND_FREE_POINT, 0, with_gap, 0), 0) << "a free point takes no array";
}

// The general validity call takes the kind, parents and subtype from the object itself and must
// reach the same verdict as the direct check. A rule changed in one place should therefore show
// here too.
TEST_F(PointParents, KernelValidityUsesTheRules)
{
    FigObject* a = free_point(0, 0);
    FigObject* b = free_point(1, 0);
    FigObject* mid = built(PT_MIDDLE_2P, {a, b});
    EXPECT_EQ(obj_parents_valid_by_kind(mid), 1);
    // Building an object doesn't apply the parent rules, so a midpoint of a point with itself can
    // exist and be rejected afterwards.
    FigObject* same = built(PT_MIDDLE_2P, {a, a});
    EXPECT_EQ(obj_parents_valid_by_kind(same), 0);
    // A free point is valid with no parents at all, which guards against treating an empty list as
    // an error.
    EXPECT_EQ(obj_parents_valid_by_kind(free_point(2, 2)), 1);
}

}  // namespace
