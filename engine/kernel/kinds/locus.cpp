// Loci: schedule, adaptive sampling, images and the per-kind operations.
#include "kernel/kinds/locus.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/coordsys_access.h"
#include "kernel/family_services.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/geometry/geo_points.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/conic.h"
#include "kernel/kinds/image_points.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/polygon.h"
#include "kernel/constructors.h"
#include "kernel/object.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Refinement stops where the polyline lies this close to its midpoints.
constexpr double kChordTolerance = 0.005;

bool locus_kind(int32_t kind)
{
    return kind == KIND_LOCUS || kind == KIND_BUILT_LOCUS || kind == KIND_MACRO_LOCUS;
}

// ---- Schedule ----------------------------------------------------------------------------

void schedule_clear(LocusSchedule* s)
{
    std::free(s->values);
    std::memset(s, 0, sizeof *s);
}

bool schedule_set(LocusSchedule* s, const double* values, int32_t count, double step, int32_t closed)
{
    if (count > s->capacity) {
        void* grown = std::realloc(s->values, sizeof(double) * static_cast<size_t>(count));
        if (!grown)
            return false;
        s->values = static_cast<double*>(grown);
        s->capacity = count;
    }
    std::memcpy(s->values, values, sizeof(double) * static_cast<size_t>(count));
    s->count = count;
    s->step = step;
    s->fine_step = step * 0.01;
    s->closed = closed;
    return true;
}

// The step of a ray or line: 0.01 per length of its defining pair.
double line_step(const LineData* line)
{
    double d = 0.0;
    if (geo_distance(&line->p0, &d, &line->p1) != 1 || !(d > 0.0))
        return 0.01;
    return 0.01 / d;
}

bool schedule_for(FigObject* carrier, LocusSchedule* s)
{
    if (const ArcData* arc = obj_arc_data(carrier)) {
        const double v[] = {0.0, 1.0};
        return schedule_set(s, v, 2, arc->radius > 0.0 ? 0.1 / arc->radius : 0.1, 0);
    }
    if (const CircleData* circle = obj_circle_data(carrier)) {
        const double v[] = {0.0, kTwoPi};
        return schedule_set(s, v, 2, circle->radius > 0.0 ? 0.1 / circle->radius : 0.1, 1);
    }
    if (const LineData* line = obj_line_geometry(carrier)) {
        switch (line->mode) {
        case GEO_SEGMENT: {
            const double v[] = {0.0, 1.0};
            return schedule_set(s, v, 2, 0.01, 0);
        }
        case GEO_RAY: {
            const double v[] = {0.0, 50.0};
            return schedule_set(s, v, 2, line_step(line), 0);
        }
        case GEO_LINE: {
            const double v[] = {-50.0, 50.0};
            return schedule_set(s, v, 2, line_step(line), 0);
        }
        default: return false;
        }
    }
    if (const PolygonData* polygon = obj_polygon_data(carrier)) {
        if (!polygon->vertices || polygon->count < 3)
            return false;
        double* v = static_cast<double*>(std::malloc(sizeof(double) * static_cast<size_t>(polygon->count + 1)));
        if (!v)
            return false;
        for (int32_t i = 0; i <= polygon->count; ++i)
            v[i] = i;
        bool ok = schedule_set(s, v, polygon->count + 1, 0.001, 1);
        std::free(v);
        return ok;
    }
    if (obj_is_conic(carrier)) {
        const double v[] = {-100000.0, -50.0, 0.0, 50.0, 100000.0};
        return schedule_set(s, v, 5, 0.1, 1);
    }
    if (const LocusData* locus = obj_locus_data(carrier)) {
        const LocusSchedule* from = locus->schedule;
        return from && from->count >= 2 && schedule_set(s, from->values, from->count, from->step, from->closed);
    }
    return false;
}

// ---- Records -----------------------------------------------------------------------------

void drop_samples(LocusData* d)
{
    locus_free_samples(d->samples.head);
    locus_free_samples(d->samples.spare);
    d->samples.head = d->samples.spare = nullptr;
}

void drop_all(LocusData* d)
{
    drop_samples(d);
    if (d->schedule) {
        schedule_clear(d->schedule);
        std::free(d->schedule);
        d->schedule = nullptr;
    }
}

double squared(Vec2 a, Vec2 b)
{
    const double dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The distance from p to the chord a–b, clamped to its ends, in the active
// frame; a chord of zero length measures to its start.
double chord_distance(Vec2 p, Vec2 a, Vec2 b)
{
    double t = 0.0, d = 0.0;
    int r = geo_project_point_on_line(&a, &b, GEO_SEGMENT, &p, nullptr, &t, &d);
    if (r == -5 && geo_distance(&a, &d, &p) == 1)
        return d;
    return r >= 0 ? d : HUGE_VAL;
}

// ---- Sampling ----------------------------------------------------------------------------

// What one sampling holds: the chain, the driver and the traced point, and
// the schedule.
struct Sampler {
    LocusData* data;
    LocusSampleList* list;
    FigObject* traced;
    FigObject* driver;
    const LocusSchedule* schedule;
    LocusSample* tail;
    bool out_of_memory;
};

bool evaluate(Sampler* s, double t, Vec2* point)
{
    ++s->data->evaluations;
    return locus_evaluate(t, s->traced, s->driver, point) == 1;
}

LocusSample* insert(Sampler* s, double t, LocusSample* after, const Vec2* point)
{
    LocusSample* n = locus_insert_sample(t, after, s->list, point);
    if (!n)
        s->out_of_memory = true;
    return n;
}

bool append(Sampler* s, double t, const Vec2& point)
{
    LocusSample* n = insert(s, t, s->tail, &point);
    if (n)
        s->tail = n;
    return n != nullptr;
}

// Walks u from `from` by `first`, then by `later` for every further try,
// towards `bound` (exclusive), until the traced point is defined there: 1
// and the sample appended, 0 when the bound is reached, -1 when memory runs
// out. A step too small to
// move u at its magnitude ends the search as the bound would, or it would
// never end.
int search_end(Sampler* s, double from, double first, double later, double bound, int direction)
{
    double u = from;
    double increment = first;
    for (;;) {
        const double next = u + direction * increment;
        if (next == u)
            return 0;
        u = next;
        if (direction > 0 ? u >= bound : u <= bound)
            return 0;
        Vec2 p{};
        if (evaluate(s, u, &p))
            return append(s, u, p) ? 1 : -1;
        increment = later;
    }
}

// A sample at each breakpoint, searched for inward from an end where the
// traced point is undefined (an undefined inner breakpoint is skipped):
// false when the locus fails.
bool sample_breakpoints(Sampler* s)
{
    const LocusSchedule* sc = s->schedule;
    const int32_t last = sc->count - 1;
    for (int32_t k = 0; k <= last; ++k) {
        const double b = sc->values[k];
        if (k == last && sc->closed) {
            LocusSample* head = s->list->head;
            if (!head)
                return false;
            if (head->t == sc->values[0]) {
                if (!append(s, b, head->point))
                    return false;
                continue;
            }
            if (search_end(s, b, sc->fine_step, sc->step, sc->values[last - 1], -1) != 1)
                return false;
            continue;
        }
        Vec2 p{};
        if (evaluate(s, b, &p)) {
            if (!append(s, b, p))
                return false;
            continue;
        }
        if (k == 0) {
            if (search_end(s, b, sc->fine_step, sc->step, sc->values[1], 1) != 1)
                return false;
        } else if (k == last) {
            if (search_end(s, b, sc->fine_step, sc->step, sc->values[last - 1], -1) != 1)
                return false;
        }
    }
    return s->list->head != nullptr;
}

// Bisects between an undefined end `lo` and a defined `hi` towards the edge
// of the defined stretch: 1 and the last defined middle, 0 when none was
// defined. Ends when the interval is narrow enough or its middle no longer
// differs from its ends.
int bisect_edge(Sampler* s, double lo, double hi, double width, double* t, Vec2* point)
{
    int found = 0;
    while (std::fabs(hi - lo) > width) {
        const double m = 0.5 * (lo + hi);
        if (m == lo || m == hi)
            break;
        Vec2 p{};
        if (evaluate(s, m, &p)) {
            hi = m;
            *t = m;
            *point = p;
            found = 1;
        } else {
            lo = m;
        }
    }
    return found;
}

// The open ends: the edge of a defined stretch that begins or ends inside
// the range.
bool sample_open_ends(Sampler* s)
{
    const LocusSchedule* sc = s->schedule;
    const double b0 = sc->values[0], bl = sc->values[sc->count - 1];
    const double width = sc->fine_step * 0.0001;
    LocusSample* head = s->list->head;
    double t = 0.0;
    Vec2 p{};
    if (head->t > b0 && head->t < bl &&
        bisect_edge(s, std::fmax(b0, head->t - sc->step), head->t, width, &t, &p) &&
        !insert(s, t, nullptr, &p))
        return false;
    LocusSample* tail = s->tail;
    if (tail->t > b0 && tail->t < bl &&
        bisect_edge(s, std::fmin(bl, tail->t + sc->step), tail->t, width, &t, &p) && !append(s, t, p))
        return false;
    return true;
}

// Searches from m towards `bound` (exclusive) for a defined point: ten tries
// by the small increment, then by the larger one. 1 and the point, 0 when
// the bound is reached or the parameter no longer moves.
int search_defined(Sampler* s, double m, double bound, int direction, double* t, Vec2* point)
{
    const LocusSchedule* sc = s->schedule;
    const double small = sc->fine_step * 0.005, large = sc->step * 0.005;
    double u = m;
    for (int32_t tries = 0;; ++tries) {
        const double next = u + direction * (tries < 10 ? small : large);
        if (next == u)
            return 0;
        u = next;
        if (direction < 0 ? u <= bound : u >= bound)
            return 0;
        if (evaluate(s, u, point)) {
            *t = u;
            return 1;
        }
    }
}

// One pair of a refinement pass: the middle is added where the chord is
// long, bends or leaves the polyline more than the tolerance; an undefined
// middle becomes a gap with the nearest defined samples found on each side.
// True when something was inserted after u.
bool refine_pair(Sampler* s, LocusSample* u, int32_t pass)
{
    LocusSample* v = u->next;
    const LocusSchedule* sc = s->schedule;
    if (v->t <= u->t)
        u->done = 1;
    if (u->done)
        return false;
    const double m = 0.5 * (u->t + v->t);
    // A gap that no double divides any more is as closed as a narrow one.
    const bool closed_gap = !(m > u->t && m < v->t);
    if ((pass > 8 && v->t - u->t < sc->fine_step * 0.0001) || closed_gap) {
        if (squared(u->point, v->point) > 0.01 && !u->invalid && !v->invalid)
            u->break_after = 1;
        if (u->break_after || pass > 12 || closed_gap)
            u->done = 1;
    }
    if (u->done)
        return false;
    Vec2 mp{};
    if (evaluate(s, m, &mp)) {
        if (pass == 1)
            return insert(s, m, u, &mp) != nullptr;
        const double q = squared(mp, u->point), r = squared(mp, v->point);
        const double uv = squared(u->point, v->point);
        if (q <= 0.25 && r <= 0.25) {
            const double c = 0.36 * uv;
            if ((c < q || c < r) && pass < 9)
                return insert(s, m, u, &mp) != nullptr;
            if (u->point.x == v->point.x && u->point.y == v->point.y) {
                if (pass >= 3 && pass <= 8)
                    return insert(s, m, u, &mp) != nullptr;
                u->done = 1;
                return false;
            }
            if (chord_distance(mp, u->point, v->point) > kChordTolerance)
                return insert(s, m, u, &mp) != nullptr;
            u->done = 1;
            return false;
        }
        LocusSample* n = insert(s, m, u, &mp);
        if (!n)
            return false;
        if (pass > 9 && uv > 3.0 * q) {
            u->done = n->done = 1;
            if (uv > 6.0 * q && pass > 10)
                u->break_after = n->break_after = 1;
        }
        return true;
    }
    LocusSample* gap = insert(s, m, u, nullptr);
    if (!gap)
        return false;
    double t = 0.0;
    Vec2 p{};
    LocusSample* before = u;
    if (search_defined(s, m, u->t, -1, &t, &p)) {
        before = insert(s, t, u, &p);
        if (!before)
            return false;
    }
    if (search_defined(s, m, v->t, 1, &t, &p) && !insert(s, t, gap, &p))
        return false;
    before->done = 1;
    gap->done = 1;
    return true;
}

// The refinement passes, each from the first pair the previous pass split,
// until a pass adds nothing: false only when memory runs out.
bool refine(Sampler* s)
{
    LocusSample* start = s->list->head;
    for (int32_t pass = 1; start; ++pass) {
        LocusSample* first_insert = nullptr;
        for (LocusSample* u = start; u && u->next;) {
            LocusSample* v = u->next;
            if (refine_pair(s, u, pass) && !first_insert)
                first_insert = u;
            if (s->out_of_memory)
                return false;
            u = v;
        }
        start = first_insert;
    }
    return true;
}

// Raises (by +1) or lowers (by -1, never below 0) the frozen word of every
// enabled extent among the parents of the object, so that sampling does
// not stretch the lines it moves along.
void freeze_parent_extents(FigObject* obj, int delta)
{
    for (int32_t i = 0; i < obj->parent_count; ++i) {
        LineData* line = obj_line_geometry(obj->parents[i]);
        if (!line || !line->extent.enabled)
            continue;
        int32_t frozen = line->extent.frozen + delta;
        line->extent.frozen = frozen < 0 ? 0 : frozen;
    }
}

// What sampling changes around it, held and given back on every way out:
// the extents' frozen words, the steps that follow a recomputation, and the
// driver's parameter with the chain recomputed there.
struct SamplingScope {
    FigObject* traced;
    FigObject* driver;
    double parameter;

    SamplingScope(FigObject* traced_point, FigObject* driving_point) : traced(traced_point), driver(driving_point)
    {
        parameter = 0.0;
        obj_point_on_get_parameter(&parameter, driver);
        freeze_parent_extents(driver, 1);
        freeze_parent_extents(traced, 1);
        obj_hold_side_steps();
    }
    ~SamplingScope()
    {
        // The chain is recomputed at the driver's own place once the side
        // steps run again, so that traces along it record where the points
        // really are, never where sampling took them.
        obj_release_side_steps();
        obj_point_on_set_parameter(driver, parameter);
        obj_invalidate_path(driver, traced, 1);
        obj_recompute(traced);
        freeze_parent_extents(driver, -1);
        freeze_parent_extents(traced, -1);
    }
    SamplingScope(const SamplingScope&) = delete;
    SamplingScope& operator=(const SamplingScope&) = delete;
};

bool sample(LocusData* d, FigObject* traced, FigObject* driver)
{
    SamplingScope scope(traced, driver);
    d->evaluations = 0;
    Sampler s{d, &d->samples, traced, driver, d->schedule, nullptr, false};
    if (!sample_breakpoints(&s) || !sample_open_ends(&s))
        return false;
    return refine(&s);
}

bool locus_parents(FigObject* const* p, int32_t count)
{
    return count == 2 && p[0] && p[1] && p[0] != p[1] && obj_is_point(p[0]) && obj_is_point_on(p[1]) &&
           obj_depends_on(p[0], p[1]);
}

bool image_parents(FigObject* const* p, int32_t count, int32_t subtype)
{
    return obj_image_parents_fit(p, count, BLOCK_LOCUS, subtype) && obj_is_locus(p[0]);
}

}  // namespace

// ---- Records -------------------------------------------------------------------------------

LocusData* obj_locus_data(FigObject* obj)
{
    return obj && locus_kind(obj->kind) ? static_cast<LocusData*>(obj_family_data(obj)) : nullptr;
}

const LocusSample* obj_locus_samples(FigObject* obj)
{
    const LocusData* d = obj_locus_data(obj);
    return d ? d->samples.head : nullptr;
}

const LocusSchedule* obj_locus_schedule(FigObject* obj)
{
    const LocusData* d = obj_locus_data(obj);
    return d ? d->schedule : nullptr;
}

int32_t obj_locus_evaluations(FigObject* obj)
{
    const LocusData* d = obj_locus_data(obj);
    return d ? d->evaluations : 0;
}

int obj_check_locus_parents(FigObject* const* parents, int32_t count, int32_t kind, int32_t subtype)
{
    if (!obj_parents_present(parents, count))
        return 0;
    switch (kind) {
    case KIND_LOCUS: return locus_parents(parents, count) ? 1 : 0;
    case KIND_BUILT_LOCUS: return image_parents(parents, count, subtype) ? 1 : 0;
    case KIND_MACRO_LOCUS: return obj_macro_instance_parents_fit(parents, count);
    default: return 0;
    }
}

int obj_free_locus_data(FigObject* obj)
{
    LocusData* d = obj_locus_data(obj);
    if (!d)
        return 0;
    drop_all(d);
    return 1;
}

int obj_copy_locus_data(FigObject* dst, const FigObject* src)
{
    LocusData* to = obj_locus_data(dst);
    const LocusData* from = obj_locus_data(const_cast<FigObject*>(src));
    if (!to || !from)
        return 0;
    if (to == from)
        return 1;
    locus_free_samples(to->samples.spare);
    to->samples.spare = nullptr;
    if (!locus_copy_samples(from->samples.head, &to->samples)) {
        drop_all(to);
        return 0;
    }
    if (!from->schedule) {
        if (to->schedule) {
            schedule_clear(to->schedule);
            std::free(to->schedule);
            to->schedule = nullptr;
        }
        return 1;
    }
    if (!to->schedule && !(to->schedule = static_cast<LocusSchedule*>(std::calloc(1, sizeof(LocusSchedule))))) {
        drop_all(to);
        return 0;
    }
    const LocusSchedule* f = from->schedule;
    if (!schedule_set(to->schedule, f->values, f->count, f->step, f->closed)) {
        drop_all(to);
        return 0;
    }
    return 1;
}

// ---- Sampling --------------------------------------------------------------------------------

int locus_build_schedule(FigObject* driver, LocusSchedule* schedule)
{
    if (!schedule)
        return 0;
    FigObject* carrier = obj_is_point_on(driver) && driver->parent_count == 1 ? driver->parents[0] : nullptr;
    if (carrier && schedule_for(carrier, schedule) && schedule->count >= 2 && schedule->step > 0.0 &&
        std::isfinite(schedule->step) && schedule->values[schedule->count - 1] > schedule->values[0])
        return 1;
    schedule_clear(schedule);
    return 0;
}

int locus_evaluate(double t, FigObject* traced, FigObject* driver, Vec2* point)
{
    if (!traced || !driver || !point || !obj_point_on_set_parameter(driver, t))
        return 0;
    obj_invalidate_path(driver, traced, 1);
    if (!obj_recompute(traced) || !traced->defined)
        return 0;
    const Vec2* p = obj_point_coords(traced);
    if (!p || !std::isfinite(p->x) || !std::isfinite(p->y))
        return 0;
    *point = *p;
    return 1;
}

int obj_compute_locus(FigObject* obj)
{
    LocusData* d = obj && obj->kind == KIND_LOCUS ? obj_locus_data(obj) : nullptr;
    if (!d || obj->parent_count != 2)
        return 0;
    FigObject* traced = obj->parents[0];
    FigObject* driver = obj->parents[1];
    if (!obj_is_point(traced) || !obj_is_point_on(driver))
        return 0;
    if (!d->schedule) {
        d->schedule = static_cast<LocusSchedule*>(std::calloc(1, sizeof(LocusSchedule)));
        if (!d->schedule || !locus_build_schedule(driver, d->schedule)) {
            drop_all(d);
            return 0;
        }
    }
    locus_free_samples(d->samples.spare);
    d->samples.spare = nullptr;
    locus_recycle_samples(&d->samples);
    if (!sample(d, traced, driver)) {
        drop_all(d);
        return 0;
    }
    return 1;
}

int obj_compute_built_locus(FigObject* obj)
{
    if (!obj || obj->kind != KIND_BUILT_LOCUS || obj->parent_count < 2)
        return 0;
    BuiltLocusData* b = static_cast<BuiltLocusData*>(obj_family_data(obj));
    if (!image_parents(obj->parents, obj->parent_count, b->subtype))
        return 0;
    CoordFrameScope frame(obj);
    if (!obj_copy_locus_data(obj, obj->parents[0]))
        return 0;
    const TransformStep step = static_cast<TransformStep>(b->subtype - BLOCK_LOCUS);
    for (LocusSample* s = b->locus.samples.head; s; s = s->next) {
        if (s->invalid)
            continue;
        if (!obj_image_points(obj->parents, obj->parent_count, step, 1, &s->point, nullptr))
            return 0;
    }
    return 1;
}

// ---- Geometry -----------------------------------------------------------------------------------

int locus_point_at(double t, const LocusData* data, Vec2* direction, Vec2* point)
{
    return data ? locus_chain_point_at(data->samples.head, t, direction, point) : 0;
}

int locus_project_point(const LocusData* data, const Vec2* point, Vec2* foot, double* t, double* distance)
{
    return data ? locus_chain_project(data->samples.head, point, foot, t, distance) : 0;
}

int obj_locus_distance(FigObject* obj, Vec2 point, double* distance)
{
    if (!distance)
        return 0;
    CoordFrameScope frame(obj);
    return locus_project_point(obj_locus_data(obj), &point, nullptr, nullptr, distance);
}

int obj_locus_clip_to_rect(const WorldRect* rect, FigObject* obj, ObjGeometry* geom)
{
    const LocusData* d = obj_locus_data(obj);
    return d ? locus_chain_clip(d->samples.head, rect, geom) : 0;
}

int obj_locus_meets_quad(FigObject* obj, const Vec2* quad)
{
    const LocusData* d = obj_locus_data(obj);
    return d ? locus_chain_meets_quad(d->samples.head, quad) : 0;
}

// ---- The family row ---------------------------------------------------------------------------

namespace {

int locus_compute(FigObject* obj)
{
    return obj->kind == KIND_LOCUS ? obj_compute_locus(obj) : obj_compute_built_locus(obj);
}

int locus_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    geom->shape = GEO_SEGMENT;
    return obj_locus_clip_to_rect(rect, obj, geom);
}

int locus_meets_rect(FigObject* obj, const WorldRect* rect, int)
{
    return obj_locus_clip_to_rect(rect, obj, nullptr);
}

int locus_meets_quad(FigObject* obj, const Vec2* quad, int)
{
    return obj_locus_meets_quad(obj, quad);
}

int locus_copy_data(FigObject* dst, const FigObject* src)
{
    return obj_copy_locus_data(dst, src);
}

int32_t locus_build_subtype(FigObject* obj)
{
    return obj->kind == KIND_BUILT_LOCUS ? static_cast<BuiltLocusData*>(obj_family_data(obj))->subtype : 0;
}

}  // namespace

extern const FamilyOps locus_family_ops;
constexpr FamilyOps locus_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = locus_compute;
    ops.emit = locus_emit;
    ops.meets_rect = locus_meets_rect;
    ops.meets_quad = locus_meets_quad;
    ops.distance = obj_locus_distance;
    ops.parents_valid = obj_check_locus_parents;
    ops.copy_data = locus_copy_data;
    ops.free_data = obj_free_locus_data;
    ops.build_subtype = locus_build_subtype;
    return ops;
}();

namespace {

const LocusSample* locus_sample_chain(FigObject* obj)
{
    return obj_locus_samples(obj);
}

}  // namespace

extern const SampledCurveServices locus_sampled_curve;
constexpr SampledCurveServices locus_sampled_curve = {locus_sample_chain, nullptr, nullptr};

// ---- Constructors ---------------------------------------------------------------------------------

FigObject* obj_create_locus(ObjectList* list, FigObject* traced, FigObject* driver)
{
    FigObject* parents[] = {traced, driver};
    return obj_find_or_new(list, 1, obj_check_locus_parents, KIND_LOCUS, sizeof(LocusData), 2, parents, 0, nullptr);
}
