/*
 * Keeps a sampled curve as a singly linked chain and answers geometric questions by walking it.
 * Insertion takes a record from the list's spare chain before calling malloc, and recycling puts
 * the whole head chain back on spare, so a list owns two chains and each must be given to
 * locus_free_samples to release it. The query functions need just a chain head: they skip the
 * pairs that locus_pair_drawable refuses and hand the others to the plane and line helpers as
 * segments.
 */
#include "kernel/locus_samples.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kinds/line.h"
#include "kernel/util.h"

LocusSample* locus_insert_sample(double t, LocusSample* after, LocusSampleList* list, const Vec2* point)
{
    if (!list)
        return nullptr;
    LocusSample* s = list->spare;
    if (s)
        list->spare = s->next;
    else if (!(s = static_cast<LocusSample*>(std::malloc(sizeof(LocusSample)))))
        return nullptr;
    // A reused record still carries its old link, flags and point, so it is cleared just like a
    // fresh one.
    std::memset(s, 0, sizeof *s);
    s->t = t;
    if (point)
        s->point = *point;
    else
        s->invalid = 1;
    // The link to rewrite is either the predecessor's next or the head itself, so inserting at the
    // front needs no separate case. The order of t is not checked here: the caller picks `after`
    // so that the chain stays increasing.
    LocusSample** link = after ? &after->next : &list->head;
    s->next = *link;
    *link = s;
    return s;
}

void locus_recycle_samples(LocusSampleList* list)
{
    if (!list || !list->head)
        return;
    LocusSample* last = list->head;
    while (last->next)
        last = last->next;
    // The old spare chain is hung behind the last sample before spare is overwritten; the other
    // way round its records would be lost.
    last->next = list->spare;
    list->spare = list->head;
    list->head = nullptr;
}

int locus_copy_samples(const LocusSample* head, LocusSampleList* list)
{
    if (!list)
        return 0;
    // This is why head must not be the list's own chain: its samples would go to spare and be
    // overwritten while still being read.
    locus_recycle_samples(list);
    LocusSample* tail = nullptr;
    for (const LocusSample* s = head; s; s = s->next) {
        LocusSample* copy = locus_insert_sample(s->t, tail, list, s->invalid ? nullptr : &s->point);
        if (!copy)
            return 0;
        copy->done = s->done;
        copy->break_after = s->break_after;
        tail = copy;
    }
    return 1;
}

void locus_free_samples(LocusSample* head)
{
    while (head) {
        LocusSample* next = head->next;
        std::free(head);
        head = next;
    }
}

int locus_pair_drawable(const LocusSample* s)
{
    return s && s->next && !s->invalid && !s->break_after && !s->next->invalid;
}

int locus_chain_point_at(const LocusSample* head, double t, Vec2* direction, Vec2* point)
{
    if (!point || !std::isfinite(t))
        return 0;
    for (const LocusSample* u = head; u; u = u->next) {
        if (!locus_pair_drawable(u))
            continue;
        const LocusSample* v = u->next;
        // A t on a sample shared by two drawable pairs belongs to the earlier one: with samples at
        // 0, 1 and 2, t = 1 gives f = 1 on the first pair and that pair's direction.
        if (!(u->t <= t && t <= v->t))
            continue;
        const double span = v->t - u->t;
        // Two samples at the same t would divide by zero; f = 0 picks the first of them.
        // Otherwise, t = 2.5 between 2 and 4 gives f = 0.25.
        const double f = span > 0.0 ? (t - u->t) / span : 0.0;
        if (f == 0.0)
            *point = u->point;
        else if (f == 1.0)
            *point = v->point;
        else
            *point = Vec2{u->point.x + f * (v->point.x - u->point.x), u->point.y + f * (v->point.y - u->point.y)};
        if (direction)
            *direction = Vec2{v->point.x - u->point.x, v->point.y - u->point.y};
        return 1;
    }
    return 0;
}

int locus_chain_project(const LocusSample* head, const Vec2* point, Vec2* foot, double* t, double* distance)
{
    if (!point)
        return 0;
    bool found = false;
    double best = 0.0;
    for (const LocusSample* u = head; u; u = u->next) {
        if (!locus_pair_drawable(u))
            continue;
        const LocusSample* v = u->next;
        Vec2 f = u->point;
        double along = 0.0, d = 0.0;
        int r = geo_project_point_on_line(&u->point, &v->point, GEO_SEGMENT, point, &f, &along, &d);
        // A pair of zero length has no line to project on, so the distance to its start is taken
        // instead. Any other negative result ends the whole search with 0, even after an earlier
        // pair has filled foot and t, so callers read the outputs on 1 alone.
        if (r == -5) {
            if (geo_distance(&u->point, &d, point) != 1)
                return 0;
            along = 0.0;
        } else if (r < 0) {
            return 0;
        }
        if (found && d >= best)
            continue;
        found = true;
        best = d;
        if (foot)
            *foot = f;
        // At or beyond an end the stored parameter is returned as it is, free of rounding; inside,
        // along = 0.25 between 2 and 4 gives 2.5.
        if (t)
            *t = along <= 0.0 ? u->t : (along >= 1.0 ? v->t : u->t + along * (v->t - u->t));
    }
    if (found && distance)
        *distance = best;
    return found ? 1 : 0;
}

int locus_chain_meets_quad(const LocusSample* head, const Vec2* quad)
{
    if (!quad)
        return 0;
    for (const LocusSample* u = head; u; u = u->next)
        if (locus_pair_drawable(u) &&
            geo_line_meets_quad(&u->point, &u->next->point, GEO_SEGMENT, &quad[0], &quad[1], &quad[2], &quad[3]))
            return 1;
    return 0;
}

int locus_chain_clip(const LocusSample* head, const WorldRect* rect, ObjGeometry* geom)
{
    if (!rect)
        return 0;
    int32_t capacity = geom ? geom->point_count : 0;
    bool met = false;
    for (const LocusSample* u = head; u; u = u->next) {
        if (!locus_pair_drawable(u))
            continue;
        GeoCrossings piece;
        if (line_clip_piece(GEO_SEGMENT, &u->point, &u->next->point, rect, &piece) != 1)
            continue;
        met = true;
        if (!geom)
            return 1;
        // A piece without two ends still counts as met but adds nothing, so the result can be 1
        // with no segment appended.
        if (piece.count == 2 && !obj_geometry_append_segment(geom, piece.points[0], piece.points[1], &capacity))
            return 0;
    }
    return met ? 1 : 0;
}
