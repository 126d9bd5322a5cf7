// The graph family (kind 37). Sampling follows the adaptive scheme of the
// sampled curves: breakpoints at the ends of the visible x range, then
// passes that split every gap whose middle leaves the chord, with a jittered
// middle and a second probe so that a periodic function cannot hide between
// regularly spaced samples. Values outside the page count as undefined,
// which cuts the graph at the page edge on both sides of a pole.

#include "objects/graph_kind.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/construct_match.h"
#include "kernel/coordsys_access.h"
#include "kernel/constructors.h"
#include "kernel/dispatch.h"
#include "kernel/family_services.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/geometry/geo_plane.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/kinds/line.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/random15.h"
#include "kernel/util.h"
#include "objects/expression_kind.h"

namespace {

constexpr double kChordTolerance = 0.005;
constexpr int32_t kPassLimit = 64;  // refinement converges long before; guards a hang

// What one sampling needs for every evaluation, read once from the parents.
struct GraphContext {
    // The expression is borrowed from the graph's parents and is not released with the context.
    FigObject* expression;
    Vec2 origin;
    Vec2 axis1;
    Vec2 axis2;
    double page[4];         // x min, y min, x max, y max
    char* names_text;       // owned copy, cut at the commas
    const char** names;     // owned array of pointers into names_text
    ExprValue* values;      // owned, one per name
    int32_t count;
    char* x_name;           // owned: the variable the x axis is labelled with
};

// Both ways of building a system are accepted, and a null object answers false, so callers need no
// test of their own.
bool is_system(FigObject* obj)
{
    return obj && (obj->kind == KIND_COORDSYS_1P || obj->kind == KIND_COORDSYS_3P);
}

// Clearing the record leaves no pointer to freed memory behind. It also means a context that was
// opened halfway can be released the same way as a complete one.
void context_free(GraphContext* c)
{
    std::free(c->names_text);
    std::free(c->names);
    std::free(c->values);
    mem_free(c->x_name);
    std::memset(c, 0, sizeof *c);
}

bool split_names(GraphContext* c, const char* list)
{
    c->names_text = str_dup(list ? list : "");
    if (!c->names_text)
        return false;
    // There is one name more than there are commas, except that an empty list has none: "x,a,b"
    // counts 3.
    int32_t count = *c->names_text ? 1 : 0;
    for (const char* p = c->names_text; *p; ++p)
        count += *p == ',';
    // The extra slot keeps the allocation from being empty when there are no names, so a null
    // result means that memory ran out. The zero fill is also what gives a variable without a
    // number parent its value 0.
    c->names = static_cast<const char**>(std::calloc(static_cast<size_t>(count) + 1, sizeof(char*)));
    c->values = static_cast<ExprValue*>(std::calloc(static_cast<size_t>(count) + 1, sizeof(ExprValue)));
    if (!c->names || !c->values)
        return false;
    // The names are cut in place and point into names_text, so that copy has to live as long as
    // the array. On failure the parts made so far stay in the context for the caller to free.
    char* p = c->names_text;
    for (int32_t i = 0; i < count; ++i) {
        c->names[i] = p;
        char* comma = std::strchr(p, ',');
        if (comma) {
            *comma = '\0';
            p = comma + 1;
        }
    }
    c->count = count;
    return true;
}

// Reads the parents; the values of the number parents are set here, the x
// value at each evaluation.
bool context_open(FigObject* graph, GraphContext* c)
{
    // The first three parents are the expression, the system and the grid, with numbers behind
    // them. After true the caller has to call context_free; after false everything is released
    // already.
    std::memset(c, 0, sizeof *c);
    GraphData* data = obj_graph_data(graph);
    if (!data || graph->parent_count < 3)
        return false;
    FigObject* system = graph->parents[1];
    c->expression = graph->parents[0];
    int32_t variables = 0;
    if (!obj_expression_variable_count(c->expression, &variables)
        || !obj_coordsystem_origin_data(system, &c->origin) || !obj_coordsystem_axes_data(system, &c->axis1, &c->axis2)
        || !fig_cb_page_rect(graph->list, c->page) || !split_names(c, data->variable_names)
        || !(c->x_name = str_dup("x"))) {
        context_free(c);
        return false;
    }
    // A system whose x axis is labelled with another name plots over that
    // variable.
    char* label = nullptr;
    // The label's text changes hands here: it either becomes x_name in place of the default or is
    // freed at once.
    if (obj_get_coordsystem_x_label(system, &label) && label && *label) {
        mem_free(c->x_name);
        c->x_name = label;
    } else {
        mem_free(label);
    }
    // Number parents are given either for every variable but one or not at all. For "x,a,b" that
    // allows 2 or 0 of them; a single one would leave it open which variable it sets, so the graph
    // is refused.
    int32_t extras = graph->parent_count - 3;
    if (c->count != variables || (extras > 0 && extras != variables - 1)) {
        context_free(c);
        return false;
    }
    int32_t next_extra = 0;
    for (int32_t i = 0; i < c->count; ++i) {
        if (std::strcmp(c->names[i], c->x_name) == 0)
            continue;
        // Without number parents the variables from the first other one on
        // keep 0; a variable with no parent left keeps 0 as well.
        if (extras == 0)
            break;
        if (next_extra < extras) {
            // The number is copied, so a context shows the parents as they were when it was
            // opened. A parent without a readable number marks its variable undefined instead of
            // letting it pass as 0.
            NumberValue* n = obj_number_value(graph->parents[3 + next_extra++]);
            if (n)
                c->values[i].number = *n;
            else
                c->values[i].number.status = NUMBER_UNDEFINED;
        }
    }
    return true;
}

int context_value(GraphContext* c, double x, ExprValue* out)
{
    // The slot is cleared as a whole before x goes in, so nothing from an earlier evaluation
    // remains. If no name matches, the values stay as they are and the expression gives the same
    // result at each x.
    for (int32_t i = 0; i < c->count; ++i) {
        if (std::strcmp(c->names[i], c->x_name) == 0) {
            std::memset(&c->values[i], 0, sizeof c->values[i]);
            c->values[i].number.value = x;
        }
    }
    if (!obj_evaluate_expression(c->expression, c->count, c->count ? c->names : nullptr,
                                 c->count ? c->values : nullptr, nullptr, out))
        return 0;
    // An evaluation that ran but gave no ordinary number also counts as failure, so callers handle
    // one kind of gap whatever caused it.
    return out->number.status == NUMBER_ORDINARY ? 1 : 0;
}

int context_point(GraphContext* c, double x, Vec2* point)
{
    ExprValue y;
    if (!context_value(c, x, &y))
        return 0;
    // geo_from_basis is given the second axis before the first, while geo_solve_in_basis gets them
    // the other way round. Exchanging them here would swap x and y on slanted or unequal axes.
    Vec2 coords = {x, y.number.value};
    if (!geo_from_basis(point, &c->axis2, &c->axis1, &c->origin, &coords))
        return 0;
    // Points on the page edge still count as inside. A coordinate that is not a number fails these
    // comparisons and so becomes undefined too. The point has been written by then even when the
    // answer is 0.
    return point->x >= c->page[0] && point->x <= c->page[2] && point->y >= c->page[1] && point->y <= c->page[3];
}

// No root is taken, so the limits this is compared with are squares as well: 0.25 stands for a
// distance of 0.5 and 0.01 for 0.1.
double squared(Vec2 a, Vec2 b)
{
    double dx = a.x - b.x;
    double dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// The distance from p to the chord a–b, clamped to its ends and measured in
// the active frame; a chord of zero length measures to its start.
double segment_distance(Vec2 p, Vec2 a, Vec2 b)
{
    double t = 0;
    double d = 0;
    int r = geo_project_point_on_line(&a, &b, GEO_SEGMENT, &p, nullptr, &t, &d);
    if (r == -5 && geo_distance(&a, &d, &p))
        return d;
    // A projection that fails counts as infinitely far, which makes chord_straight reject the
    // chord and leads to a split rather than to a wrongly accepted line.
    return r >= 0 ? d : HUGE_VAL;
}

// The three are borrowed for one run of obj_compute_graph. The list is the graph's own, so samples
// inserted here are in place at once.
struct Sampler {
    GraphContext* context;
    LocusSampleList* list;
    const GraphSchedule* schedule;
};

// The first defined sample walking from u by `direction` (fine step then
// retry step) while short of the limit: appended after `after`.
LocusSample* find_end(Sampler* s, double u, double direction, double limit, LocusSample* after)
{
    // The limit itself is not probed. Null means that no defined value was met or that the sample
    // could not be inserted, and place_breakpoints treats both as having no graph.
    Vec2 p;
    bool first = true;
    while (direction > 0 ? u < limit : u > limit) {
        if (context_point(s->context, u, &p))
            return locus_insert_sample(u, after, s->list, &p);
        u += direction * (first ? s->schedule->fine_step : s->schedule->retry_step);
        first = false;
    }
    return nullptr;
}

// Bisects between an undefined and a defined x towards the edge of the
// defined stretch; the last defined middle, or none.
bool bisect_edge(Sampler* s, double undefined_x, double defined_x, double* out, Vec2* point)
{
    bool found = false;
    // With a step of 1 the fine step is 0.01 and the search stops at a width of 0.000001, about
    // twenty halvings for a bracket one step wide.
    double width = s->schedule->fine_step * 0.0001;
    // Each middle replaces the end of its own sort, so the edge stays between the two. The outputs
    // are written at defined middles alone, which keeps the last one nearest to the edge.
    while (std::fabs(defined_x - undefined_x) > width) {
        double m = (undefined_x + defined_x) / 2;
        Vec2 p;
        if (context_point(s->context, m, &p)) {
            defined_x = m;
            *out = m;
            *point = p;
            found = true;
        } else {
            undefined_x = m;
        }
    }
    return found;
}

bool place_breakpoints(Sampler* s)
{
    const GraphSchedule* sch = s->schedule;
    double b0 = sch->values[0];
    double b1 = sch->values[1];
    // The walk from the left gives the first sample and the walk from the right the last.
    // Everything defined between them is left for the refinement to find.
    LocusSample* first = find_end(s, b0, 1, b1, nullptr);
    if (!first)
        return false;
    Vec2 p;
    LocusSample* last = nullptr;
    // The right end is tried by itself because find_end starts one fine step further in and would
    // miss a graph that reaches the border.
    if (context_point(s->context, b1, &p))
        last = locus_insert_sample(b1, first, s->list, &p);
    else
        last = find_end(s, b1 - sch->fine_step, -1, b0, first);
    // Both walks may end on the same single point, which gives no stretch to draw, so two samples
    // with increasing x are required.
    if (!last || last->t <= first->t)
        return false;
    double t;
    // The true edge lies between the first defined sample and the undefined ones before it. The
    // new sample goes in ahead of the list's head. Finding no better edge is no failure; a failed
    // insertion is.
    if (first->t > b0 && bisect_edge(s, std::fmax(b0, first->t - sch->step), first->t, &t, &p)
        && !locus_insert_sample(t, nullptr, s->list, &p))
        return false;
    if (last->t < b1 && bisect_edge(s, std::fmin(b1, last->t + sch->step), last->t, &t, &p)
        && !locus_insert_sample(t, last, s->list, &p))
        return false;
    return true;
}

// Around an undefined middle: the nearest defined samples on both sides.
bool split_undefined(Sampler* s, LocusSample* u, LocusSample* v, double m)
{
    // A sample without a point marks the hole, so the curve is not drawn across it.
    LocusSample* n = locus_insert_sample(m, u, s->list, nullptr);
    if (!n)
        return false;
    // The search starts close to the hole and then lengthens its stride: with a step of 1, ten
    // probes lie 0.00005 apart and later ones 0.005. A narrow gap is thus found finely without a
    // wide one costing too many evaluations.
    double small = s->schedule->fine_step * 0.005;
    double large = s->schedule->step * 0.005;
    LocusSample* before = nullptr;
    Vec2 p;
    int tries = 0;
    for (double x = m - small; x > u->t; x -= (++tries < 10 ? small : large)) {
        if (context_point(s->context, x, &p)) {
            if (!(before = locus_insert_sample(x, u, s->list, &p)))
                return false;
            break;
        }
    }
    tries = 0;
    // Inserting behind the hole keeps the order left end, near sample, hole, near sample, right
    // end, which the rest of the sampler relies on.
    for (double x = m + small; x < v->t; x += (++tries < 10 ? small : large)) {
        if (context_point(s->context, x, &p)) {
            if (!locus_insert_sample(x, n, s->list, &p))
                return false;
            break;
        }
    }
    (before ? before : u)->done = 1;
    // The pairs touching the hole are settled, as their edge has been searched already. The
    // defined stretches on either side stay open for later passes.
    n->done = 1;
    return true;
}

// Both the middle and a second probe lie on the chord.
bool chord_straight(Sampler* s, LocusSample* u, LocusSample* v, Vec2 middle)
{
    if (segment_distance(middle, u->point, v->point) > kChordTolerance)
        return false;
    Vec2 probe;
    // The second probe sits about 0.707 of the way along, so a wave that happens to cross the
    // chord at the middle is still caught. An undefined probe also denies straightness and so
    // forces a split.
    double t2 = u->t + (std::sqrt(2.0) / 2) * (v->t - u->t);
    return context_point(s->context, t2, &probe)
           && segment_distance(probe, u->point, v->point) <= kChordTolerance;
}

// One pair of a pass: 1 nothing inserted, 2 inserted, 0 no memory.
int refine_pair(Sampler* s, LocusSample* u, LocusSample* v, int32_t pass)
{
    // A pair without width cannot be split. A result of 1 always leaves the left sample marked
    // done, and refine builds on that when it skips the start of the list.
    if (v->t <= u->t)
        u->done = 1;
    if (u->done)
        return 1;
    double gap2 = squared(u->point, v->point);
    // After eight passes a pair this narrow in x whose points are still more than 0.1 apart is
    // taken as a jump and cut. One without a jump is left until pass 12 is over and then accepted
    // as it is.
    if (pass > 8 && v->t - u->t < s->schedule->fine_step * 0.0001) {
        if (gap2 > 0.01)
            u->break_after = 1;
        if (u->break_after || pass > 12) {
            u->done = 1;
            return 1;
        }
    }
    double r = random15_next() * (1.0 / 32768.0);
    // The middle is moved left by up to a tenth of the gap: between x 0 and 1 it falls between 0.4
    // and 0.5.
    double m = (u->t + v->t) / 2 - r * 0.1 * (v->t - u->t);
    Vec2 mp;
    if (!context_point(s->context, m, &mp))
        return split_undefined(s, u, v, m) ? 2 : 0;
    // In the first pass each open pair is split without any test, since two breakpoints say
    // nothing about the shape between them.
    if (pass >= 2) {
        double q = squared(mp, u->point);
        double rr = squared(mp, v->point);
        // The factor is 0.6 squared. A middle farther from one end than six tenths of the chord is
        // off the chord or badly uneven: for a chord of 0.5 the limit is 0.3. Such a pair is split
        // up to pass 8 without trying the chord test.
        double c = 0.36 * gap2;
        if (q <= 0.25 && rr <= 0.25) {
            bool insert;
            if ((c < q || c < rr) && pass < 9)
                insert = true;
            else if (gap2 == 0)
                insert = pass >= 3 && pass <= 8;
            else
                insert = !chord_straight(s, u, v, mp);
            if (!insert) {
                u->done = 1;
                return 1;
            }
        } else {
            // The middle is more than 0.5 from at least one end, so the sample is wanted whatever
            // the chord looks like; this keeps neighbouring samples close together.
            LocusSample* n = locus_insert_sample(m, u, s->list, &mp);
            if (!n)
                return 0;
            // Late in the work the new sample still lies near the left end while the right end is
            // far off, which points to a jump. With the ends 3 apart and the middle 1 from the
            // left, 9 exceeds 6 times 1, so from pass 11 on the curve is cut there.
            if (pass > 9 && gap2 > 3 * q) {
                u->done = n->done = 1;
                if (gap2 > 6 * q && pass > 10)
                    u->break_after = n->break_after = 1;
            }
            return 2;
        }
    }
    return locus_insert_sample(m, u, s->list, &mp) ? 2 : 0;
}

bool refine(Sampler* s)
{
    LocusSample* start = s->list->head;
    for (int32_t pass = 1; pass <= kPassLimit && start; ++pass) {
        LocusSample* next_start = nullptr;
        for (LocusSample* u = start; u && u->next;) {
            // The right neighbour is taken before the pair is split, so samples inserted in this
            // pass are left for the next one.
            LocusSample* v = u->next;
            int r = refine_pair(s, u, v, pass);
            if (r == 0)
                return false;
            // The pairs left of the first split are all settled, so the next pass can begin there.
            // A pass without a split leaves no start and ends the loop; reaching the pass limit
            // keeps the samples gathered so far.
            if (r == 2 && !next_start)
                next_start = u;
            u = v;
        }
        start = next_start;
    }
    return true;
}

// The spare samples are released together with the visible ones. Both pointers are cleared so that
// the list can be filled or dropped again.
void drop_samples(GraphData* data)
{
    locus_free_samples(data->samples.head);
    locus_free_samples(data->samples.spare);
    data->samples.head = nullptr;
    data->samples.spare = nullptr;
}

}  // namespace

// The kind is checked before the cast, because the record behind another kind has a different
// layout. The functions below rely on null for anything that is no graph.
GraphData* obj_graph_data(FigObject* obj)
{
    if (!obj || obj->kind != KIND_GRAPH)
        return nullptr;
    return static_cast<GraphData*>(obj_kind_data(obj));
}

int obj_check_graph_parents(FigObject* const* parents, int32_t count, int32_t /*kind*/, int32_t /*subtype*/)
{
    if (!parents || count < 3 || !obj_expression_data(parents[0]) || !is_system(parents[1]))
        return 0;
    FigObject* grid = parents[2];
    // The grid has to stand on the very system the graph is drawn in; one belonging to another
    // system is refused.
    if (!grid || grid->kind != KIND_GRID || grid->parent_count < 1 || grid->parents[0] != parents[1])
        return 0;
    for (int32_t i = 3; i < count; ++i) {
        if (!obj_number_value(parents[i]))
            return 0;
    }
    return 1;
}

int obj_graph_init_variables(FigObject* obj)
{
    GraphData* data = obj_graph_data(obj);
    if (!data || obj->parent_count < 1 || !obj_expression_data(obj->parents[0]))
        return 0;
    // The list handed out by the expression is ours to free, which is possible because the graph
    // keeps its own copy.
    char* list = obj_expression_variable_list(obj->parents[0]);
    int ok = obj_set_graph_variables(data, list);
    std::free(list);
    return ok;
}

static FigObject* find_or_create_graph(ObjectList* list, int32_t count, FigObject* const* parents)
{
    if (!obj_check_graph_parents(parents, count, KIND_GRAPH, 0))
        return nullptr;
    // A graph with the same parents is reused, so asking twice gives one object. The parents are
    // checked before the search.
    if (FigObject* found = obj_find_reusable(list, count, parents, KIND_GRAPH, 0, nullptr))
        return found;
    FigObject* graph = obj_new(obj_record_size(sizeof(GraphData), KIND_GRAPH), list, KIND_GRAPH, count, parents);
    // A graph without its variable names could not be evaluated, so the new object is taken out of
    // the list again and null is returned.
    if (graph && !obj_graph_init_variables(graph))
        obj_delete(list, &graph, nullptr, nullptr);
    return graph;
}

FigObject* obj_create_graph(ObjectList* list, FigObject* expression, FigObject* coordsystem, FigObject* grid,
                            int32_t count, FigObject* const* numbers)
{
    // The count and the array must agree: no numbers means a null array, and any other count needs
    // one.
    if (!list || (count == 0) != (numbers == nullptr))
        return nullptr;
    FigObject* heads[] = {expression, coordsystem, grid};
    FigObject** parents = obj_join_parents(3, heads, count, numbers);
    FigObject* graph = parents ? find_or_create_graph(list, count + 3, parents) : nullptr;
    mem_free(parents);
    return graph;
}

int obj_set_graph_variables(GraphData* data, const char* text)
{
    return data ? str_assign(&data->variable_names, text) : 0;
}

int graph_build_schedule(FigObject* system, GraphSchedule* schedule)
{
    if (!schedule)
        return 0;
    // The schedule is emptied first, so after a failure it holds no range from an earlier
    // computation.
    std::memset(schedule, 0, sizeof *schedule);
    Vec2 origin, u, v, steps;
    double page[4];
    if (!is_system(system) || !obj_coordsystem_origin_data(system, &origin) || !obj_coordsystem_axes_data(system, &u, &v)
        || !obj_coordsystem_grad_steps(system, &steps) || steps.x <= 0 || obj_coordsystem_data_is_degenerate(system)
        || !fig_cb_page_rect(system->list, page))
        return 0;
    // On slanted axes the smallest and largest x may fall on any corner, so all four are
    // converted. With the origin at (2, 1), unit axes and a page from x 0 to 10 the range is -2 to
    // 8.
    const Vec2 corners[4] = {{page[0], page[1]}, {page[2], page[1]}, {page[2], page[3]}, {page[0], page[3]}};
    double lo = HUGE_VAL;
    double hi = -HUGE_VAL;
    for (const Vec2& corner : corners) {
        Vec2 c;
        if (!geo_solve_in_basis(&u, &v, &corner, &origin, &c))
            return 0;
        lo = std::fmin(lo, c.x);
        hi = std::fmax(hi, c.x);
    }
    // The starting values are infinities in the wrong order, so corners that gave no usable number
    // fail this test as well as an empty range does.
    if (!(lo < hi))
        return 0;
    schedule->values[0] = lo;
    schedule->values[1] = hi;
    schedule->count = 2;
    schedule->step = steps.x;
    // Both walking steps are a hundredth of the axis graduation: with marks every 2 units the ends
    // are searched in steps of 0.02.
    schedule->fine_step = schedule->retry_step = steps.x * 0.01;
    return 1;
}

int graph_value_at(FigObject* graph, ExprValue* result, double x)
{
    if (!result)
        return 0;
    // The parents are read anew for the one value, so this works without any samples. The page
    // plays no part: a value beyond its edge is still returned.
    GraphContext c;
    if (!context_open(graph, &c)) {
        *result = expr_value_undefined();
        return 0;
    }
    int ok = context_value(&c, x, result);
    context_free(&c);
    return ok;
}

int graph_evaluate_point(FigObject* graph, Vec2* point, double x)
{
    GraphContext c;
    if (!point || !context_open(graph, &c))
        return 0;
    int ok = context_point(&c, x, point);
    context_free(&c);
    return ok;
}

int graph_point_at(Vec2* direction, FigObject* graph, Vec2* point, double x)
{
    GraphData* data = obj_graph_data(graph);
    if (!data || !point)
        return 0;
    for (LocusSample* s = data->samples.head; s; s = s->next) {
        // The samples decide whether x lies on a drawn piece, so holes and cuts give no point. The
        // pair test has to come first, as the last sample has no neighbour to read.
        if (!locus_pair_drawable(s) || x < s->t || x > s->next->t)
            continue;
        GraphContext c;
        if (!context_open(graph, &c))
            return 0;
        // The point itself is computed from the function and not taken from the chord, so it is
        // exact between samples. The direction is the chord's and has the chord's length, not
        // length 1.
        ExprValue y;
        int ok = context_value(&c, x, &y);
        Vec2 coords = {x, y.number.value};
        ok = ok && geo_from_basis(point, &c.axis2, &c.axis1, &c.origin, &coords);
        context_free(&c);
        if (ok && direction)
            *direction = {s->next->point.x - s->point.x, s->next->point.y - s->point.y};
        return ok;
    }
    return 0;
}

namespace {

constexpr double kRefineTolerance = 1e-15;
constexpr int kRefineSteps = 10;

// g(x) = f(x) - (slope·x + offset) on one graph, or fa(x) - fb(x) on two.
struct Difference {
    // The first function is evaluated in both uses; slope and offset are read when there is no
    // second one.
    GraphContext* a;
    GraphContext* b;  // null: the line
    double slope;
    double offset;
};

// An undefined value on either side gives no difference, and the root search then gives up instead
// of stepping over a gap.
bool difference_at(const Difference& d, double x, double* g)
{
    ExprValue fa;
    if (!context_value(d.a, x, &fa))
        return false;
    if (!d.b) {
        *g = fa.number.value - (d.slope * x + d.offset);
        return true;
    }
    ExprValue fb;
    if (!context_value(d.b, x, &fb))
        return false;
    *g = fa.number.value - fb.number.value;
    return true;
}

// Regula falsi between xa and xb: 1 and the root estimate in *x.
bool regula_falsi(const Difference& d, double xa, double xb, double* x)
{
    double ga;
    double gb;
    if (!difference_at(d, xa, &ga) || !difference_at(d, xb, &gb))
        return false;
    int steps = 0;
    // The two ends must have opposite signs. If one is already zero or the signs agree, no step is
    // made and the answer is false, even though an end may be a root.
    while (steps < kRefineSteps && ((ga < 0 && gb > 0) || (ga > 0 && gb < 0))
           && std::fabs(ga - gb) >= kRefineTolerance) {
        *x = xa - ga * (xa - xb) / (ga - gb);
        double g;
        if (!difference_at(d, *x, &g))
            return false;
        ++steps;
        if (g == 0)
            break;
        // The end with the same sign is replaced, so the root stays enclosed. For x squared
        // against the line y = 2 between 1 and 2 the differences are -1 and 2, the first estimate
        // is 1.333 and the difference there -0.222, so the left end moves up to it.
        if ((g < 0) == (ga < 0)) {
            xa = *x;
            ga = g;
        } else {
            xb = *x;
            gb = g;
        }
    }
    // Running out of steps is no failure: the last estimate is handed back once at least one step
    // was made.
    return steps > 0;
}

bool to_world(const GraphContext& c, double x, double y, Vec2* point)
{
    Vec2 coords = {x, y};
    return geo_from_basis(point, &c.axis2, &c.axis1, &c.origin, &coords) != 0;
}

bool to_system(const GraphContext& c, const Vec2* world, Vec2* out)
{
    return geo_solve_in_basis(&c.axis1, &c.axis2, world, &c.origin, out) != 0;
}

bool refine_line(GraphContext* c, Vec2* point, const LocusSample* end1, const LocusSample* end2, const Vec2* p1,
                 const Vec2* p2)
{
    Vec2 s1;
    Vec2 s2;
    Vec2 rough;
    ExprValue f;
    if (!to_system(*c, p1, &s1) || !to_system(*c, p2, &s2) || !to_system(*c, point, &rough))
        return false;
    // A line parallel to the y axis of the system has no slope to work with. Its x is known,
    // though, so one evaluation gives the point.
    if (std::fabs(s1.x - s2.x) < 1e-8)
        return context_value(c, s1.x, &f) && to_world(*c, s1.x, f.number.value, point);
    // The line is expressed in the system's own coordinates: through (1, 2) and (3, 6) it has
    // slope 2 and offset 0.
    Difference d = {c, nullptr, (s1.y - s2.y) / (s1.x - s2.x), 0};
    d.offset = s1.y - d.slope * s1.x;
    // The rough point is left untouched when it lies on both curves already. This also rescues an
    // intersection at a sample, where the root search finds no change of sign.
    if (context_value(c, rough.x, &f) && std::fabs(f.number.value - (d.slope * rough.x + d.offset)) < kRefineTolerance
        && std::fabs(f.number.value - rough.y) < kRefineTolerance)
        return true;
    double x = 0;
    return regula_falsi(d, end1->t, end2->t, &x) && to_world(*c, x, d.slope * x + d.offset, point);
}

bool refine_graphs(GraphContext* a, GraphContext* b, Vec2* point, const LocusSample* a1, const LocusSample* a2,
                   const LocusSample* b1, const LocusSample* b2)
{
    Vec2 rough;
    ExprValue fa;
    ExprValue fb;
    if (!to_system(*a, point, &rough))
        return false;
    if (context_value(a, rough.x, &fa) && context_value(b, rough.x, &fb)
        && std::fabs(fa.number.value - fb.number.value) < kRefineTolerance
        && std::fabs(fa.number.value - rough.y) < kRefineTolerance)
        return true;
    Difference d = {a, b, 0, 0};
    double x = 0;
    // The search is confined to the x range the two pieces share: pieces over 1 to 3 and 2 to 4
    // leave 2 to 3. The height is then read from the first function.
    return regula_falsi(d, std::fmax(a1->t, b1->t), std::fmin(a2->t, b2->t), &x) && context_value(a, x, &fa)
           && to_world(*a, x, fa.number.value, point);
}

}  // namespace

int graph_refine_line_intersection(FigObject* graph, Vec2* point, const LocusSample* end1, const LocusSample* end2,
                                   const Vec2* line_p1, const Vec2* line_p2)
{
    GraphContext c;
    // The context is opened last in the condition, so an early return has nothing to free.
    if (!point || !end1 || !end2 || !line_p1 || !line_p2 || !context_open(graph, &c))
        return 0;
    bool ok = refine_line(&c, point, end1, end2, line_p1, line_p2);
    context_free(&c);
    return ok ? 1 : 0;
}

int graph_refine_graph_intersection(FigObject* a, FigObject* b, Vec2* point, const LocusSample* a1,
                                    const LocusSample* a2, const LocusSample* b1, const LocusSample* b2)
{
    GraphContext ca;
    GraphContext cb;
    // The refinement compares both functions at one x, which means the same
    // thing to both only in a shared system.
    if (!point || !a1 || !a2 || !b1 || !b2 || !a || !b || a->parent_count < 2 || b->parent_count < 2 ||
        a->parents[1] != b->parents[1] || !context_open(a, &ca))
        return 0;
    // The first context is open by now and has to be released here as well.
    if (!context_open(b, &cb)) {
        context_free(&ca);
        return 0;
    }
    bool ok = refine_graphs(&ca, &cb, point, a1, a2, b1, b2);
    context_free(&ca);
    context_free(&cb);
    return ok ? 1 : 0;
}

int obj_compute_graph(FigObject* obj)
{
    GraphData* data = obj_graph_data(obj);
    if (!data)
        return 0;
    GraphContext c;
    // Opening the context comes last in the chain, so a failure at any link leaves none open. The
    // samples are then dropped, and no outdated curve is left for an undefined graph.
    bool ok = obj_check_graph_parents(obj->parents, obj->parent_count, KIND_GRAPH, 0)
              && graph_build_schedule(obj->parents[1], &data->schedule) && context_open(obj, &c);
    if (!ok) {
        drop_samples(data);
        return 0;
    }
    // The old samples are set aside for reuse before the new list is started, since a graph is
    // computed over and over while its parents move.
    locus_recycle_samples(&data->samples);
    Sampler s = {&c, &data->samples, &data->schedule};
    ok = place_breakpoints(&s) && refine(&s);
    context_free(&c);
    // Sampling may fail with part of the list built. That part is discarded, so the samples are
    // either complete or absent.
    if (!ok)
        drop_samples(data);
    return ok ? 1 : 0;
}

int obj_free_graph_data(FigObject* obj)
{
    GraphData* data = obj_graph_data(obj);
    if (!data)
        return 0;
    drop_samples(data);
    str_free(&data->variable_names);
    return 1;
}

int obj_copy_graph_data(FigObject* dst, const FigObject* src)
{
    // The cast is there because the accessor takes a plain pointer; the source is only read.
    GraphData* from = obj_graph_data(const_cast<FigObject*>(src));
    GraphData* to = obj_graph_data(dst);
    if (!from || !to || !obj_set_graph_variables(to, from->variable_names))
        return 0;
    // The samples are copied too, so the copy can be drawn and measured before its first
    // computation. If that fails the copy keeps its variable names but has no samples.
    if (!locus_copy_samples(from->samples.head, &to->samples)) {
        drop_samples(to);
        return 0;
    }
    to->schedule = from->schedule;
    return 1;
}

// The nearest point is sought on the chain of samples and not on the function, so the foot is as
// exact as the sampling.
int graph_project_point(const GraphData* data, const Vec2* point, Vec2* foot, double* t, double* distance)
{
    return data ? locus_chain_project(data->samples.head, point, foot, t, distance) : 0;
}

int obj_graph_distance(FigObject* obj, Vec2 point, double* distance)
{
    return distance ? graph_project_point(obj_graph_data(obj), &point, nullptr, nullptr, distance) : 0;
}

int obj_graph_meets_quad(FigObject* obj, const Vec2* quad, int /*axis_margin*/)
{
    GraphData* data = obj_graph_data(obj);
    return data ? locus_chain_meets_quad(data->samples.head, quad) : 0;
}

int obj_graph_clip_to_rect(const WorldRect* rect, FigObject* obj, ObjGeometry* geom)
{
    GraphData* data = obj_graph_data(obj);
    return data ? locus_chain_clip(data->samples.head, rect, geom) : 0;
}

int obj_graph_emit(FigObject* obj, const WorldRect* rect, ObjGeometry* geom)
{
    if (!geom)
        return 0;
    // The shape is set before clipping, so the geometry is marked as made of segments even when no
    // part of the graph is inside the rectangle.
    geom->shape = GEO_SEGMENT;
    return obj_graph_clip_to_rect(rect, obj, geom);
}

// The same clipping serves as a plain test here: null is passed in place of the geometry because
// just the answer is wanted.
static int graph_meets_rect(FigObject* obj, const WorldRect* rect, int /*axis_margin*/)
{
    return obj_graph_clip_to_rect(rect, obj, nullptr);
}

// The graph's samples as the solver walks them; null without samples.
static const LocusSample* graph_sample_chain(FigObject* obj)
{
    // The chain still belongs to the graph and is replaced at its next computation, so it must not
    // be kept beyond that.
    GraphData* data = obj_graph_data(obj);
    return data ? data->samples.head : nullptr;
}

// Starting from an empty record leaves the operations the graph does not supply at null.
constexpr FamilyOps graph_family_ops = [] {
    FamilyOps ops = {};
    ops.compute = obj_compute_graph;
    ops.parents_valid = obj_check_graph_parents;
    ops.copy_data = obj_copy_graph_data;
    ops.free_data = obj_free_graph_data;
    ops.distance = obj_graph_distance;
    ops.meets_quad = obj_graph_meets_quad;
    ops.emit = obj_graph_emit;
    ops.meets_rect = graph_meets_rect;
    return ops;
}();

// The entries are matched by position, so their order has to follow the declaration of the record.
// Through them labels and intersections work with a graph without knowing its kind.
constexpr SampledCurveServices graph_sampled_curve = {
    graph_sample_chain,
    graph_refine_line_intersection,
    graph_refine_graph_intersection,
};
