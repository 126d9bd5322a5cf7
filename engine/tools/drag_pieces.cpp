// Dragging manipulatives: a tangram or block-pattern piece moves rigidly
// with its group, measured from the press so that snapping never drifts,
// and snaps onto a piece of its own family; on release two block-pattern
// pieces that met edge to edge join one group.

#include <cmath>

#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/draw_order.h"
#include "kernel/figure.h"
#include "kernel/figure_context.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_rotation.h"
#include "kernel/figure_state.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/object_roles.h"
#include "kernel/object_state.h"
#include "kernel/screen.h"
#include "kernel/util.h"
#include "tools/drag.h"
#include "tools/drag_move_step.h"
#include "tools/pointer_handlers.h"
#include "tools/tool_family_table.h"
#include "tools/zorder.h"

namespace {

// World distance up to which two pieces snap. It also decides whether a tangram piece goes on to
// try edges.
constexpr double kSnapReach = 0.25;
// Pointer and start positions pass through the view transform: a match
// meant to lie at the reach must not fail by a rounding.
constexpr double kReachSlack = 1e-9;
constexpr double kMinEdge = 0.1;
constexpr double kBlockLengthRatio = 0.99;
constexpr double kBlockLengthGap = 0.015;
constexpr double kAngleTie = 1e-8;
constexpr double kAlignDegrees = 10.0;
constexpr double kGuideOverhang = 0.25;
constexpr double kSamePoint = 1e-9;
constexpr int32_t kRevealTextsOnly = 0x2;  // profile mask: revealing shows only texts

// A matched point with the neighbours that bound the edges through it.
struct MatchSide {
    // The matched point is one end of each edge; only the first endCount entries of ends hold the
    // other ends.
    Vec2 at;
    Vec2 ends[2];
    int32_t endCount;
};

struct PieceSnap {
    FigObject* other;
    Vec2 offset;      // brings the dragged match onto the other's
    double distance;
    MatchSide mine;   // on the dragged outline, already translated
    MatchSide theirs; // on the other polygon
};

// Owns its block and frees it on destruction, so it is handed on by reference; a copy would free
// the same block again.
struct SnapList {
    PieceSnap* items = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    ~SnapList() { mem_free(items); }
    bool push(const PieceSnap& s)
    {
        if (count == capacity) {
            // Capacity runs 8, 16, 32 and so on. The fields change only once the larger block
            // exists, so a failed push leaves the count and capacity as they were.
            int32_t grown = capacity ? capacity * 2 : 8;
            void* larger = mem_realloc(sizeof(PieceSnap) * static_cast<size_t>(grown), items);
            if (!larger)
                return false;
            items = static_cast<PieceSnap*>(larger);
            capacity = grown;
        }
        items[count++] = s;
        return true;
    }
};

// The outline of the dragged piece, translated: two points a segment.
struct Outline {
    // Points 2i and 2i + 1 are the two ends of segment i.
    Vec2* ends = nullptr;
    int32_t count = 0;  // points, twice the segments
    ~Outline() { mem_free(ends); }
};

// The default value means a plain translation: no offset, no turn and no target.
struct Choice {
    Vec2 offset{};
    bool aligned = false;
    double angle = 0.0;
    Vec2 centre{};
    FigObject* target = nullptr;
};

double length_of(Vec2 v)
{
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool same_point(Vec2 a, Vec2 b)
{
    return std::fabs(a.x - b.x) <= kSamePoint && std::fabs(a.y - b.y) <= kSamePoint;
}

Vec2 project_on(Vec2 p, Vec2 a, Vec2 b)
{
    Vec2 ab = vec_sub(b, a);
    double len2 = ab.x * ab.x + ab.y * ab.y;
    if (len2 <= 0.0)
        return a;
    // The parameter is held to 0..1 so the result stays on the segment: (3, 1) against (0, 0)-(2,
    // 0) gives u = 1.5, cut to 1, and so the end (2, 0).
    double u = ((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2;
    u = std::fmin(std::fmax(u, 0.0), 1.0);
    return Vec2{a.x + u * ab.x, a.y + u * ab.y};
}

uint32_t family_bit(const FigObject* piece)
{
    // The tangram bit wins when both are set; anything without it is treated as a block pattern.
    return (piece->state & STATE_TANGRAM) ? STATE_TANGRAM : STATE_BLOCK_PATTERN;
}

// ---- Detaching ------------------------------------------------------------------------------

// The part of the outermost composite that holds the piece: the piece, or
// the sub-group it lies in.
FigObject* part_below(FigObject* outer, FigObject* piece)
{
    // Climbs until the next composite up is the outer one. A piece lying directly in the outer
    // group is returned itself.
    FigObject* part = piece;
    while (part && obj_get_composite(part) && obj_get_composite(part) != outer)
        part = obj_get_composite(part);
    return part;
}

void detach_piece(Figure* fig, DragState& d, FigObject* piece)
{
    // Cleared before the group test, so the request is used up even when the piece has no group to
    // leave.
    d.detachPiece = 0;
    FigObject* outer = obj_get_outermost_owner(piece);
    if (!outer || !obj_is_group(outer))
        return;
    FigObject* part = part_below(outer, piece);
    obj_unlink_member(part, outer);
    if (d.pieceLeaves.count > 0) {
        // Asked in mid-drag: what stays in the group stays where it is,
        // and the piece goes on from where it stands.
        fig_drag_release_piece_cache(fig);
        // The next snapshot is taken where the piece stands now, so the translation must restart
        // here too. Pressed at x = 2 and dragged to 5, a pointer at 6 must add 1, not 4.
        d.pieceBase = d.lastPoint;
    }
    // The old rotation set described the piece within its group. It is refilled from the detached
    // part's own parents, or stays empty when that part cannot rotate, which makes the centre
    // update after a move skip it.
    d.rotated.count = 0;
    d.rotationCentre = Vec2{};
    d.rotationMode = 0;
    Vec2 centre{};
    if (tool_object_rotatable(fig, part) && fig_rotation_center(part, fig, &centre) == 1) {
        for (int32_t i = 0; i < part->parent_count; ++i)
            drag_list_add(&d.rotated, part->parents[i]);
        d.rotationCentre = centre;
    }
    // A group with one member or none left is dissolved and the change hook runs; with two or more
    // it stays and the hook is not called here.
    if (obj_get_member_count(outer) <= 1) {
        fig_delete_object(&outer, fig);
        if (fig->event_hooks.objects_changed_after_build)
            fig->event_hooks.objects_changed_after_build(fig);
    }
}

// ---- Eligibility and the cache --------------------------------------------------------------

bool on_movable_free_points(Figure* fig, const FigObject* obj)
{
    if (obj->parent_count < 1)
        return false;
    // The piece moves through its parent points one by one, so a single point that could not
    // follow would distort the shape.
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (!tool_is(obj->parents[i], TT_FREE_POINT) || fig_is_move_locked(fig, obj->parents[i]))
            return false;
    return true;
}

bool eligible(Figure* fig, FigObject* piece, FigObject* const* leaves, int32_t count)
{
    if ((piece->state & STATE_TEMPLATE) || fig_is_move_locked(fig, piece) ||
        !(piece->state & (STATE_TANGRAM | STATE_BLOCK_PATTERN)) || !on_movable_free_points(fig, piece))
        return false;
    // Every leaf must be movable, not just the grabbed piece, since the group moves as one rigid
    // body.
    for (int32_t i = 0; i < count; ++i)
        if (!on_movable_free_points(fig, leaves[i]))
            return false;
    return true;
}

// Lists the group's leaves and keeps their start geometry once a press.
bool fill_cache(Figure* fig, DragState& d, FigObject* piece)
{
    // A non-empty leaf list is the mark that the start geometry has been taken.
    if (d.pieceLeaves.count > 0)
        return true;
    FigObject** leaves = nullptr;
    int32_t count = 0;
    if (!fig_group_leaves_or_self(&leaves, &count, piece, fig))
        return false;
    bool ok = eligible(fig, piece, leaves, count);
    for (int32_t i = 0; ok && i < count; ++i)
        ok = drag_list_add(&d.pieceLeaves, leaves[i]) == 1;
    ok = ok && fig_snapshot_shapes(fig, count, leaves) == 1;
    mem_free(leaves);
    // A partly filled list would pass for a complete snapshot at the next move, so failure empties
    // it.
    if (!ok)
        fig_drag_release_piece_cache(fig);
    return ok;
}

DragBuffers* cache_of(FigObject* obj)
{
    return obj && obj->details->view_state ? obj->details->view_state->drag : nullptr;
}

// ---- Candidates -----------------------------------------------------------------------------

bool counts_as_shown(Figure* fig, FigObject* obj)
{
    if (!(obj->state & STATE_MASKED))
        return true;
    // A masked object counts only while the figure is revealed, and under the texts-only
    // permission only if it shows text.
    return fig->revealed && (!(fig->permissions & kRevealTextsOnly) || obj_shows_text(fig, obj));
}

bool may_snap_onto(Figure* fig, const DragState& d, FigObject* obj, uint32_t family)
{
    // The leaf list covers all that moves with the drag, so a piece cannot snap onto a member of
    // its own group.
    return !(obj->state & (STATE_TEMPLATE | STATE_GHOST)) && (obj->state & family) &&
           !drag_list_contains(&d.pieceLeaves, obj) && fig_object_is_drawable(fig, obj) && counts_as_shown(fig, obj);
}

// The other ends of the outline segments that meet at the point.
MatchSide outline_side(const Outline& o, Vec2 at)
{
    MatchSide side{at, {}, 0};
    for (int32_t i = 0; i < o.count && side.endCount < 2; ++i) {
        if (!same_point(o.ends[i], at))
            continue;
        // Flipping the lowest bit gives the other end of the segment: 6 pairs with 7, and 7 with
        // 6. Zero-length segments and an end already recorded are skipped.
        Vec2 other = o.ends[i ^ 1];
        if (!same_point(other, at) && (side.endCount == 0 || !same_point(other, side.ends[0])))
            side.ends[side.endCount++] = other;
    }
    return side;
}

MatchSide vertex_side(const Vec2* v, int32_t n, int32_t k)
{
    // Neighbours wrap around the polygon: with n = 4 and k = 0 they are vertices 3 and 1.
    return MatchSide{v[k], {v[(k + n - 1) % n], v[(k + 1) % n]}, 2};
}

// Starts at an infinite distance, so a polygon that yields no match fails the reach test. On equal
// distances the match found first stays.
struct Best {
    double distance = HUGE_VAL;
    Vec2 offset{};
    MatchSide mine{}, theirs{};
    void take(double dist, Vec2 from, Vec2 to, const MatchSide& m, const MatchSide& t)
    {
        if (dist >= distance)
            return;
        distance = dist;
        offset = vec_sub(to, from);
        mine = m;
        theirs = t;
    }
};

void match_vertices(const Outline& o, const Vec2* v, int32_t n, Best& best)
{
    // Finds the closest pair first and works out the neighbouring edges for that pair alone, as
    // outline_side scans the outline again.
    int32_t bestEnd = -1, bestVertex = -1;
    double bestDistance = HUGE_VAL;
    for (int32_t i = 0; i < o.count; ++i)
        for (int32_t k = 0; k < n; ++k) {
            double dist = length_of(vec_sub(v[k], o.ends[i]));
            if (dist < bestDistance) {
                bestDistance = dist;
                bestEnd = i;
                bestVertex = k;
            }
        }
    if (bestEnd >= 0)
        best.take(bestDistance, o.ends[bestEnd], v[bestVertex], outline_side(o, o.ends[bestEnd]),
                  vertex_side(v, n, bestVertex));
}

void match_edges(const Outline& o, const Vec2* v, int32_t n, Best& best)
{
    // First the dragged outline's points against the other polygon's edges; the loop after this
    // one does the reverse. Both continue from the vertex distance in best, so an edge has to be
    // nearer to replace it.
    for (int32_t i = 0; i < o.count; ++i)
        for (int32_t k = 0; k < n; ++k) {
            Vec2 a = v[k], b = v[(k + 1) % n];
            Vec2 q = project_on(o.ends[i], a, b);
            double dist = length_of(vec_sub(q, o.ends[i]));
            if (dist < best.distance)
                best.take(dist, o.ends[i], q, outline_side(o, o.ends[i]), MatchSide{q, {a, b}, 2});
        }
    for (int32_t s = 0; s + 1 < o.count; s += 2)
        for (int32_t k = 0; k < n; ++k) {
            Vec2 a = o.ends[s], b = o.ends[s + 1];
            // Here the projected point lies on the dragged piece, so it is the start of the offset
            // and the other's vertex is the goal.
            Vec2 q = project_on(v[k], a, b);
            double dist = length_of(vec_sub(v[k], q));
            if (dist < best.distance)
                best.take(dist, q, v[k], MatchSide{q, {a, b}, 2}, vertex_side(v, n, k));
        }
}

bool collect_snaps(Figure* fig, const DragState& d, FigObject* piece, const Outline& o, SnapList& snaps)
{
    const uint32_t family = family_bit(piece);
    for (FigObject* obj = fig->objects->first; obj; obj = obj->next) {
        if (!may_snap_onto(fig, d, obj, family))
            continue;
        int32_t n = 0;
        const Vec2* v = obj_get_polygon_points(obj, &n);
        if (!v || n <= 0)
            continue;
        Best best;
        match_vertices(o, v, n, best);
        // Edges are tried only when no corner is within reach, so a corner match wins even over a
        // nearer edge. Block patterns match by corners alone.
        if (family == STATE_TANGRAM && best.distance > kSnapReach)
            match_edges(o, v, n, best);
        if (best.distance <= kSnapReach + kReachSlack &&
            !snaps.push(PieceSnap{obj, best.offset, best.distance, best.mine, best.theirs}))
            return false;
    }
    return true;
}

// ---- Choosing -------------------------------------------------------------------------------

struct EdgePair {
    bool found = false;
    // Below any real cosine, so the first pair of matching lengths is always taken.
    double cosine = -2.0;
    double angle = 0.0;
    double shorter = 0.0;
    const PieceSnap* snap = nullptr;
    Vec2 edgeEnd{};
};

bool lengths_match(double a, double b, bool block)
{
    if (a <= kMinEdge || b <= kMinEdge)
        return false;
    // Both tests must hold for blocks. Lengths 1 and 0.995 pass with ratio 0.995 and gap 0.005; 2
    // and 1.983 pass the ratio at 0.9915 but fail on the gap of 0.017.
    return !block || (std::fmin(a, b) / std::fmax(a, b) > kBlockLengthRatio && std::fabs(a - b) < kBlockLengthGap);
}

void consider_pair(EdgePair& best, const PieceSnap& s, Vec2 mineEnd, Vec2 theirEnd, bool block)
{
    Vec2 e1 = vec_sub(mineEnd, s.mine.at), e2 = vec_sub(theirEnd, s.theirs.at);
    double l1 = length_of(e1), l2 = length_of(e2);
    if (!lengths_match(l1, l2, block))
        return;
    // Signed turn in radians that brings the dragged edge onto the other's direction: from (1, 0)
    // to (0, 1) it is a quarter turn counterclockwise.
    double angle = std::atan2(e1.x * e2.y - e1.y * e2.x, e1.x * e2.x + e1.y * e2.y);
    double cosine = std::cos(angle);
    double shorter = std::fmin(l1, l2);
    // The smaller turn wins; when two turns are equal in size, the pair whose shorter edge is
    // longer wins. Two perfect fits over lengths 1 and 2 thus settle on 2.
    bool tie = best.found && std::fabs(std::fabs(angle) - std::fabs(best.angle)) <= kAngleTie;
    if (tie ? shorter <= best.shorter : cosine <= best.cosine)
        return;
    // Keeps a pointer into the snap list, which must not grow while the choice is being made.
    best = EdgePair{true, cosine, angle, shorter, &s, theirEnd};
}

void add_marker(Figure* fig, Vec2 at)
{
    FigFeedback& f = fig->feedback;
    // Markers beyond the feedback capacity are dropped without an error.
    if (f.point_count < FEEDBACK_MAX_POINTS)
        f.points[f.point_count++] = FeedbackPoint{at.x, at.y, 0};
}

void show_edge(Figure* fig, Vec2 a, Vec2 b)
{
    add_marker(fig, a);
    add_marker(fig, b);
    Vec2 ab = vec_sub(b, a);
    double len = length_of(ab);
    // Coinciding ends give no direction and so no overhang. An edge from (0, 0) to (2, 0) gets a
    // guide from x = -0.25 to 2.25.
    Vec2 u = len > 0.0 ? Vec2{ab.x / len, ab.y / len} : Vec2{};
    FeedbackSegment guide{Vec2{a.x - u.x * kGuideOverhang, a.y - u.y * kGuideOverhang},
                          Vec2{b.x + u.x * kGuideOverhang, b.y + u.y * kGuideOverhang}, 0, 0};
    fig_add_feedback_segment(&guide, fig);
}

Choice choose(Figure* fig, const SnapList& snaps, bool block)
{
    Choice c;
    EdgePair pair;
    for (int32_t i = 0; i < snaps.count; ++i) {
        const PieceSnap& s = snaps.items[i];
        for (int32_t a = 0; a < s.mine.endCount; ++a)
            for (int32_t b = 0; b < s.theirs.endCount; ++b)
                consider_pair(pair, s, s.mine.ends[a], s.theirs.ends[b], block);
    }
    // The best pair counts as aligned when it is less than 10 degrees off, a cosine above about
    // 0.985.
    if (pair.found && pair.cosine > std::cos(kAlignDegrees * M_PI / 180.0)) {
        c.offset = pair.snap->offset;
        c.aligned = true;
        c.angle = pair.angle;
        c.centre = pair.snap->theirs.at;
        c.target = pair.snap->other;
        show_edge(fig, pair.snap->theirs.at, pair.edgeEnd);
        return c;
    }
    // No edges line up, so the piece only shifts onto the nearest match. The target stays null,
    // and the drop then joins nothing.
    const PieceSnap* nearest = nullptr;
    for (int32_t i = 0; i < snaps.count; ++i)
        if (!nearest || snaps.items[i].distance < nearest->distance)
            nearest = &snaps.items[i];
    if (nearest) {
        c.offset = nearest->offset;
        add_marker(fig, nearest->theirs.at);
    }
    return c;
}

// ---- Moving ---------------------------------------------------------------------------------

bool translated_outline(FigObject* piece, Vec2 t, Outline& o)
{
    DragBuffers* cache = cache_of(piece);
    // A piece without cached segments leaves the outline empty and still returns true: the drag
    // goes on without snapping. False means memory ran out.
    if (!cache || !cache->drag_segments || cache->drag_segment_count <= 0)
        return true;
    o.count = cache->drag_segment_count * 2;
    o.ends = static_cast<Vec2*>(mem_alloc_zeroed(sizeof(Vec2) * static_cast<size_t>(o.count)));
    if (!o.ends)
        return false;
    for (int32_t i = 0; i < o.count; ++i)
        o.ends[i] = vec_add(cache->drag_segments[i], t);
    return true;
}

bool move_leaves(const DragState& d, Vec2 t, const Choice& c)
{
    bool moved = false;
    for (int32_t i = 0; i < d.pieceLeaves.count; ++i) {
        FigObject* leaf = d.pieceLeaves.items[i];
        DragBuffers* cache = cache_of(leaf);
        // The saved positions are matched to the parents by index, so a leaf whose parent count
        // has changed since the snapshot is passed over.
        if (!cache || !cache->drag_parent_positions || cache->drag_parent_count != leaf->parent_count)
            continue;
        for (int32_t k = 0; k < leaf->parent_count; ++k) {
            // Built from the saved start and not from the present position, so a point shared by
            // two leaves is not shifted twice.
            Vec2 at = vec_add(vec_add(cache->drag_parent_positions[k], t), c.offset);
            // The turn must follow the offset: its centre is the other piece's matched point,
            // where the dragged match lies only once it has been shifted.
            if (c.aligned)
                geo_rotate_points(&c.centre, 1, &at, c.angle);
            moved = obj_move_point(leaf->parents[k], &at, 0) == 1 || moved;
        }
    }
    return moved;
}

Vec2 pointer_in_page(Figure* fig, FigObject* piece, Vec2 p)
{
    double x0 = 0.0, x1 = 0.0, y0 = 0.0, y1 = 0.0;
    // It is the pointer that is held inside the page, not the outline, so parts of the piece may
    // still reach over the border.
    if (fig_keeps_in_page(fig, piece) && fig_get_page_rect(&x0, &x1, &y0, &y1, fig))
        p = Vec2{std::fmin(std::fmax(p.x, x0), x1), std::fmin(std::fmax(p.y, y0), y1)};
    return p;
}

void highlight(Figure* fig, FigObject* piece, FigObject* target)
{
    fig_set_object_highlight(piece, fig, 1);
    if (!target)
        return;
    fig_set_object_highlight(target, fig, 1);
    if (FigObject* group = obj_get_outermost_owner(target))
        fig_set_object_highlight(group, fig, 1);
}

}  // namespace

bool fig_drag_move_pieces(Figure* fig, int32_t modifiers, const Vec2* world)
{
    if (!fig || !world || !fig->objects || !fig->drag || fig->drag->pieces.count != 1)
        return false;
    DragState& d = *fig->drag;
    FigObject* piece = d.pieces.items[0];
    const Vec2 point = pointer_in_page(fig, piece, *world);
    const bool refresh = fig->pointer.refresh != 0;
    // A move that brings nothing new keeps the last snap for the drop.
    if (!refresh && !d.detachPiece && point.x == d.lastPoint.x && point.y == d.lastPoint.y)
        return false;
    // Cleared ahead of the early returns below, so a move that fails leaves no earlier snap for
    // the drop to act on.
    d.snapSource = d.snapTarget = nullptr;
    // Shift detaches only until the drag has moved something; the detachPiece request works at any
    // moment. Detaching comes before the cache is filled, so the leaves listed are those of the
    // detached part.
    if ((!d.dragMoved && (modifiers & POINTER_SHIFT)) || d.detachPiece)
        detach_piece(fig, d, piece);
    if (!fill_cache(fig, d, piece))
        return false;
    // The whole way from the base point, not the step since the last move; a snap in one move
    // therefore does not shift the next.
    const Vec2 t = vec_sub(point, d.pieceBase);
    SnapList snaps;
    // With magnetization off the list stays empty and choose answers with a plain translation.
    if (fig->block_magnetization_mode) {
        Outline outline;
        if (!translated_outline(piece, t, outline) || !collect_snaps(fig, d, piece, outline, snaps))
            return false;
    }
    const Choice c = choose(fig, snaps, family_bit(piece) == STATE_BLOCK_PATTERN);
    const bool moved = move_leaves(d, t, c);
    if (moved && d.rotated.count > 0) {
        Vec2 centre{};
        // A snap may have shifted and turned the piece, so the centre is worked out anew and the
        // rotation restarts from this pointer with angle 0.
        if (fig_rotation_center(piece, fig, &centre) == 1)
            d.rotationCentre = centre;
        d.rotationRef = point;
        d.rotationAngle = 0.0;
    }
    d.snapSource = piece;
    d.snapTarget = c.target;
    highlight(fig, piece, c.target);
    d.lastPoint = point;
    d.lastBoxPoint = fig->view_3d ? fig->box_point : point;
    return moved;
}

int fig_drag_drop_pieces(Figure* fig)
{
    if (!fig || !fig->objects || !fig->drag)
        return 0;
    FigObject* source = fig->drag->snapSource;
    FigObject* target = fig->drag->snapTarget;
    // Tangram pieces end here: they snap into place but are not grouped on release.
    if (!source || !target || source == target || !(source->state & STATE_BLOCK_PATTERN) ||
        !(target->state & STATE_BLOCK_PATTERN) || !group_is_loose_member(fig, source) ||
        !group_is_loose_member(fig, target))
        return 0;
    FigObject* sourceGroup = obj_get_outermost_owner(source);
    FigObject* targetGroup = obj_get_outermost_owner(target);
    if (sourceGroup && sourceGroup == targetGroup)
        return 0;
    // When just one side has a group, the loose piece joins it and no new level of grouping
    // appears.
    if (sourceGroup && !targetGroup) {
        if (obj_link_member(sourceGroup, target) != 1)
            return 0;
        obj_mark_changed(sourceGroup);
    } else if (targetGroup && !sourceGroup) {
        if (obj_link_member(targetGroup, source) != 1)
            return 0;
        obj_mark_changed(targetGroup);
    } else {
        // Reached when neither piece or both have a group. Two existing groups become members of
        // the new one, and this nesting is why a detach takes out a whole sub-group.
        FigObject* group = obj_create_group(fig->objects);
        if (!group)
            return 0;
        if (obj_link_member(group, sourceGroup ? sourceGroup : source) != 1 ||
            obj_link_member(group, targetGroup ? targetGroup : target) != 1 || !fig_adopt_new_object(fig, group)) {
            // Both units were outermost, so deleting the group leaves them as they were.
            fig_delete_object(&group, fig);
            return 0;
        }
    }
    fig_invalidate_draw_order(fig);
    if (fig->event_hooks.objects_changed_after_build)
        fig->event_hooks.objects_changed_after_build(fig);
    return 1;
}

void fig_drag_release_piece_cache(Figure* fig)
{
    if (!fig || !fig->drag)
        return;
    DragList& leaves = fig->drag->pieceLeaves;
    // The buffers go before the list is freed, since the list is what tells which objects hold
    // them. Emptying it also makes the next fill_cache take a new snapshot.
    for (int32_t i = 0; i < leaves.count; ++i)
        if (leaves.items[i] && leaves.items[i]->details->view_state)
            obj_state_free_drag_buffers(leaves.items[i]->details->view_state);
    drag_list_free(&leaves);
}
