// Dragging tangram and block-pattern pieces through the document's pointer
// entry points: rigid moves, snapping onto pieces of the same family,
// detaching with Shift, and the group a block-pattern drop makes.
#include "drag_fixture.h"

#include <vector>

#include "document/doc_modify.h"
#include "kernel/composite_constructors.h"
#include "kernel/figure_settings.h"
#include "kernel/kinds/composite.h"
#include "kernel/object_kinds.h"
#include "kernel/polygon_constructors.h"
#include "tools/pointer_handlers.h"

namespace {

class PieceDrag : public DragDocument {
protected:
    // A filled polygon on new free points, carrying the family bit.
    FigObject* piece(std::initializer_list<Vec2> corners, uint32_t family)
    {
        std::vector<FigObject*> points;
        for (Vec2 c : corners)
            points.push_back(point(c.x, c.y));
        FigObject* p = sample_figure_place(doc.get(),
                                           obj_create_polygon(fig->objects, static_cast<int32_t>(points.size()),
                                                              points.data()),
                                           sample_style(1, 0.2, 0.6, 0.2, 1, 1, 1));
        EXPECT_NE(p, nullptr);
        p->state |= family;
        obj_list_recompute_all(fig->objects, nullptr);
        return p;
    }
    void clear()
    {
        while (fig->objects->first) {
            FigObject* obj = fig->objects->first;
            ASSERT_EQ(fig_delete_object(&obj, fig), 1);
        }
    }
    static Vec2 vertex(FigObject* piece, int32_t i) { return position(piece->parents[i]); }
    Vec2 centroid(FigObject* p)
    {
        Vec2 c{};
        for (int32_t i = 0; i < p->parent_count; ++i) {
            c.x += vertex(p, i).x / p->parent_count;
            c.y += vertex(p, i).y / p->parent_count;
        }
        return c;
    }
    // The translation a drag between two pixels asks for.
    Vec2 shift_of(Pixel from, Pixel to)
    {
        Vec2 a = world_of(from), b = world_of(to);
        return Vec2{b.x - a.x, b.y - a.y};
    }
    // Drags the piece by its centre from its place by whole pixels.
    void drag_piece(FigObject* p, Pixel by, int32_t modifiers = 0)
    {
        Pixel from = pixel_of(centroid(p));
        Pixel mid{from.x + by.x / 2, from.y + by.y / 2};
        drag({from, mid, {from.x + by.x, from.y + by.y}}, modifiers);
    }
    Pixel to_of(FigObject* p, Pixel by)
    {
        Pixel from = pixel_of(centroid(p));
        return {from.x + by.x, from.y + by.y};
    }
};

// A moved corner's expected place: where the drag alone takes it.
Vec2 plus(Vec2 a, Vec2 b)
{
    return Vec2{a.x + b.x, a.y + b.y};
}

TEST_F(PieceDrag, APieceMovesRigidlyAsOneUndoStep)
{
    FigObject* a = piece({{0, 0}, {2, 0}, {0, 2}}, STATE_TANGRAM);
    settle();
    const Vec2 before[] = {vertex(a, 0), vertex(a, 1), vertex(a, 2)};
    const Pixel by{60, -25};
    const Vec2 t = shift_of(pixel_of(centroid(a)), to_of(a, by));
    drag_piece(a, by);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(vertex(a, i).x, before[i].x + t.x, 1e-9);
        EXPECT_NEAR(vertex(a, i).y, before[i].y + t.y, 1e-9);
    }
    EXPECT_TRUE(drag_lists_empty());
    ASSERT_EQ(doc_undo(doc.get()), 1);
    obj_list_recompute_all(fig->objects, nullptr);
    EXPECT_EQ(doc_can_undo(doc.get()), 0);
}

// The other piece stands with a vertex at `gap` to the right of where the
// drag takes the dragged piece's corner (2, 0); its edges run away from the
// dragged piece's so that no alignment turns it.
TEST_F(PieceDrag, SnapsWithinTheReachByFamilyAndMagnetism)
{
    struct Case {
        const char* name;
        uint32_t mine, theirs;
        double gap;
        int32_t magnetism;
        bool snaps;
        uint32_t theirExtra = 0;  // more state bits of the other piece
        int32_t revealed = 0;
    } cases[] = {
        {"tangram at 0.25 snaps", STATE_TANGRAM, STATE_TANGRAM, 0.25, 1, true},
        {"tangram at 0.26 stays", STATE_TANGRAM, STATE_TANGRAM, 0.26, 1, false},
        {"block at 0.25 snaps", STATE_BLOCK_PATTERN, STATE_BLOCK_PATTERN, 0.25, 1, true},
        {"block never onto tangram", STATE_BLOCK_PATTERN, STATE_TANGRAM, 0.1, 1, false},
        {"tangram never onto block", STATE_TANGRAM, STATE_BLOCK_PATTERN, 0.1, 1, false},
        {"no magnetism, no snap", STATE_TANGRAM, STATE_TANGRAM, 0.1, 0, false},
        {"never onto a ghost", STATE_TANGRAM, STATE_TANGRAM, 0.1, 1, false, STATE_GHOST},
        {"never onto a template", STATE_TANGRAM, STATE_TANGRAM, 0.1, 1, false, STATE_TEMPLATE},
        {"never onto a masked piece", STATE_TANGRAM, STATE_TANGRAM, 0.1, 1, false, STATE_MASKED},
        {"onto a masked piece the figure reveals", STATE_TANGRAM, STATE_TANGRAM, 0.1, 1, true, STATE_MASKED, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        fig_set_block_magnetization_mode(fig, k.magnetism);
        FigObject* a = piece({{0, 0}, {2, 0}, {0, 2}}, k.mine);
        const Pixel by{40, 0};
        const Vec2 t = shift_of(pixel_of(centroid(a)), to_of(a, by));
        const Vec2 corner = plus(vertex(a, 1), t);
        const Vec2 v{corner.x + k.gap, corner.y};
        FigObject* b = piece({v, {v.x + 1.5, v.y - 1.0}, {v.x + 1.5, v.y - 2.5}}, k.theirs | k.theirExtra);
        fig->revealed = k.revealed;
        settle();
        drag_piece(a, by);
        const Vec2 got = vertex(a, 1);
        if (k.snaps) {
            EXPECT_NEAR(got.x, v.x, 1e-9);
            EXPECT_NEAR(got.y, v.y, 1e-9);
        } else {
            EXPECT_NEAR(got.x, corner.x, 1e-9);
            EXPECT_NEAR(got.y, corner.y, 1e-9);
        }
        EXPECT_NEAR(vertex(b, 0).x, v.x, 0.0);
    }
}

// A tangram corner comes within reach of the middle of an edge only.
TEST_F(PieceDrag, TangramSnapsPointToEdgeAndBlockPatternsDoNot)
{
    for (uint32_t family : {STATE_TANGRAM, STATE_BLOCK_PATTERN}) {
        SCOPED_TRACE(family == STATE_TANGRAM ? "tangram" : "block");
        clear();
        FigObject* a = piece({{0, 0}, {2, 0}, {0, 2}}, family);
        const Pixel by{40, 0};
        const Vec2 t = shift_of(pixel_of(centroid(a)), to_of(a, by));
        const Vec2 corner = plus(vertex(a, 1), t);
        // A vertical edge 0.2 to the right, running 2 above and 2 below.
        piece({{corner.x + 0.2, corner.y - 2}, {corner.x + 0.2, corner.y + 2}, {corner.x + 3, corner.y}}, family);
        settle();
        drag_piece(a, by);
        EXPECT_NEAR(vertex(a, 1).x, family == STATE_TANGRAM ? corner.x + 0.2 : corner.x, 1e-9);
        EXPECT_NEAR(vertex(a, 1).y, corner.y, 1e-9);
    }
}

// The dragged square's bottom edge leaves its corner (2, 0) leftwards; an
// edge of the other piece leaves the matched vertex 5 degrees lower, so the
// square turns onto it when the lengths allow.
TEST_F(PieceDrag, EdgesAlignByFamilyLengthRules)
{
    struct Case {
        const char* name;
        uint32_t family;
        double theirLength;
        bool turns;
    } cases[] = {
        {"block edges 1.0 and 1.0 align", STATE_BLOCK_PATTERN, 1.0, true},
        {"block edges 1.0 and 0.98 do not", STATE_BLOCK_PATTERN, 0.98, false},
        {"tangram edges of any lengths align", STATE_TANGRAM, 0.6, true},
    };
    const double tilt = 5.0 * M_PI / 180.0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        clear();
        FigObject* a = piece({{1, 0}, {2, 0}, {2, 1}, {1, 1}}, k.family);
        const Pixel by{80, 0};
        const Vec2 t = shift_of(pixel_of(centroid(a)), to_of(a, by));
        const Vec2 corner = plus(vertex(a, 1), t);
        const Vec2 v{corner.x + 0.1, corner.y};
        const double L = k.theirLength;
        const Vec2 e{std::cos(M_PI + tilt), std::sin(M_PI + tilt)};  // leftwards, 5 degrees below
        FigObject* b = piece({v, {v.x + e.x * L, v.y + e.y * L}, {v.x + 0.3, v.y - 1.2}}, k.family);
        ASSERT_NE(b, nullptr);
        settle();
        drag_piece(a, by);
        EXPECT_NEAR(vertex(a, 1).x, v.x, 1e-9);
        EXPECT_NEAR(vertex(a, 1).y, v.y, 1e-9);
        const Vec2 edge{vertex(a, 0).x - vertex(a, 1).x, vertex(a, 0).y - vertex(a, 1).y};
        const double angle = std::atan2(edge.y, edge.x);
        EXPECT_NEAR(std::fabs(angle), k.turns ? M_PI - tilt : M_PI, 1e-9);
    }
}

TEST_F(PieceDrag, ShiftAtTheFirstMoveDetachesAndAGroupOfOneGoes)
{
    FigObject* a = piece({{0, 0}, {2, 0}, {0, 2}}, STATE_TANGRAM);
    FigObject* b = piece({{3, 0}, {5, 0}, {3, 2}}, STATE_TANGRAM);
    FigObject* group = place(obj_create_group(fig->objects));
    ASSERT_EQ(obj_link_member(group, a), 1);
    ASSERT_EQ(obj_link_member(group, b), 1);
    fig_set_block_magnetization_mode(fig, 0);
    settle();

    // Without Shift the group moves as one.
    const Vec2 b0 = vertex(b, 0);
    drag_piece(a, {30, 0});
    EXPECT_GT(vertex(b, 0).x, b0.x + 0.1);
    EXPECT_EQ(obj_get_outermost_owner(a), group);

    const Vec2 b1 = vertex(b, 0);
    const Vec2 a1 = vertex(a, 0);
    drag_piece(a, {30, 0}, POINTER_SHIFT);
    EXPECT_GT(vertex(a, 0).x, a1.x + 0.1);
    EXPECT_DOUBLE_EQ(vertex(b, 0).x, b1.x);
    EXPECT_EQ(obj_get_outermost_owner(a), nullptr);
    EXPECT_EQ(obj_get_outermost_owner(b), nullptr);
    int32_t groups = 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        groups += obj_get_composite_data(obj) ? 1 : 0;
    EXPECT_EQ(groups, 0);
}

// Two block squares side by side: dragging one onto the other's edge
// groups them; a second drag of a grouped piece joins the third into that
// group; undo takes the drop back with the move.
TEST_F(PieceDrag, AlignedBlockPiecesAreGroupedOnRelease)
{
    FigObject* a = piece({{-3, 0}, {-2, 0}, {-2, 1}, {-3, 1}}, STATE_BLOCK_PATTERN);
    const Pixel by{40, 0};
    const Vec2 t = shift_of(pixel_of(centroid(a)), to_of(a, by));
    const Vec2 right = plus(vertex(a, 1), t);
    FigObject* b = piece({{right.x + 0.1, right.y}, {right.x + 1.1, right.y}, {right.x + 1.1, right.y + 1},
                          {right.x + 0.1, right.y + 1}},
                         STATE_BLOCK_PATTERN);
    settle();
    drag_piece(a, by);
    FigObject* group = obj_get_outermost_owner(a);
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(obj_get_outermost_owner(b), group);
    EXPECT_EQ(doc_undo(doc.get()), 1);
    obj_list_recompute_all(fig->objects, nullptr);
    int32_t groups = 0;
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next)
        groups += obj_get_composite_data(obj) ? 1 : 0;
    EXPECT_EQ(groups, 0);
    EXPECT_EQ(doc_can_undo(doc.get()), 0);
}

// Near but not edge to edge (only a vertex meets): the pieces stay apart.
TEST_F(PieceDrag, AVertexSnapAloneGroupsNothing)
{
    FigObject* a = piece({{-3, 0}, {-2, 0}, {-2, 1}, {-3, 1}}, STATE_BLOCK_PATTERN);
    const Pixel by{40, 0};
    const Vec2 t = shift_of(pixel_of(centroid(a)), to_of(a, by));
    const Vec2 right = plus(vertex(a, 1), t);
    // Edges at 45 degrees off.
    piece({{right.x + 0.1, right.y}, {right.x + 0.8, right.y - 0.7}, {right.x + 1.5, right.y}}, STATE_BLOCK_PATTERN);
    settle();
    drag_piece(a, by);
    EXPECT_NEAR(vertex(a, 1).x, right.x + 0.1, 1e-9);
    EXPECT_EQ(obj_get_outermost_owner(a), nullptr);
}

// A turn with Control in the middle of a piece drag holds: the moves after
// it carry the turned piece on instead of the shape from the press.
TEST_F(PieceDrag, ATurnInMidDragIsKept)
{
    FigObject* a = piece({{0, 0}, {3, 0}, {0, 1}}, STATE_TANGRAM);
    fig_set_block_magnetization_mode(fig, 0);
    settle();
    const Pixel press = pixel_of(Vec2{0.8, 0.3});
    doc_pointer_press(doc.get(), 1, 0, press.x, press.y);
    doc_pointer_move(doc.get(), 1, 0, press.x + 10, press.y);
    // A quarter turn of the pointer about the piece's centre.
    const Pixel c = pixel_of(centroid(a));
    const Pixel p1{press.x + 10, press.y};
    const Pixel turned{c.x - (p1.y - c.y), c.y + (p1.x - c.x)};
    doc_pointer_move(doc.get(), 1, POINTER_CONTROL, turned.x, turned.y);
    const Vec2 edge_turned{vertex(a, 1).x - vertex(a, 0).x, vertex(a, 1).y - vertex(a, 0).y};
    ASSERT_GT(std::fabs(edge_turned.y), 2.0);
    doc_pointer_move(doc.get(), 1, 0, turned.x + 20, turned.y);
    doc_pointer_release(doc.get(), 1, 0, turned.x + 20, turned.y);
    const Vec2 edge{vertex(a, 1).x - vertex(a, 0).x, vertex(a, 1).y - vertex(a, 0).y};
    EXPECT_NEAR(edge.x, edge_turned.x, 1e-9);
    EXPECT_NEAR(edge.y, edge_turned.y, 1e-9);
}

}  // namespace
