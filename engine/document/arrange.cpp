#include "document/arrange.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/accessors.h"
#include "kernel/figure.h"
#include "kernel/figure_layers.h"
#include "kernel/figure_queries.h"
#include "kernel/figure_state.h"
#include "kernel/figure_traverse.h"
#include "kernel/graph.h"
#include "kernel/kind_table.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/composite.h"
#include "kernel/kinds/container.h"
#include "kernel/kinds/grid.h"
#include "kernel/kinds/point.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"
#include "kernel/work_stack.h"
#include "objects/script_animations.h"
#include "objects/text_kind.h"
#include "tools/arrange_rows.h"
#include "tools/tool_family_table.h"

namespace {

constexpr double kMovesAtAll = 1e-8;  // squared length below which a vector moves nothing
constexpr double kTestStep = 0.1;

using Units = std::vector<FigObject*>;

// ---- What a unit is ---------------------------------------------------------------------------

bool is_token(const FigObject* obj)
{
    return obj_token_container(obj) != nullptr;
}

bool is_free_point(const FigObject* obj)
{
    return tool_is(obj, TT_FREE_POINT) && !is_token(obj);
}

bool parents_all_free_points(const FigObject* obj)
{
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (!tool_is(obj->parents[i], TT_FREE_POINT))
            return false;
    return true;
}

// Shapes that move through their parents: a polygon, line-like object,
// conic, circle (not an arc), a container on a point, a system.
bool moves_by_parents(const FigObject* obj)
{
    return obj_is_polygon(obj) || obj_has_line(obj) || obj_is_conic(obj) ||
           (obj_is_circle(obj) && !obj_is_arc(obj)) || obj_is_coordsystem(obj) ||
           ((obj_traits(obj) & TRAIT_HOLDER) && obj->parent_count > 0);
}

// Glued labels that follow their object: moved only by moving the object.
bool follows_glue(FigObject* obj)
{
    Vec2 offset;
    return (obj_traits(obj) & TRAIT_GLUED) && obj_get_glue_offset(obj, &offset) == 1;
}

// The box a family gives its own widgets (media, buttons, tables, ...).
bool family_box(FigObject* obj, ArrangeBox* out, int fixed_glue)
{
    WorldRect r{};
    if (!tool_arrange_box(obj, fixed_glue, &r))
        return false;
    *out = {r.x_min, r.y_min, r.x_max, r.y_max};
    return true;
}

void grow(ArrangeBox& box, bool& any, const ArrangeBox& b)
{
    if (!any) {
        box = b;
        any = true;
        return;
    }
    box.x_min = std::min(box.x_min, b.x_min);
    box.y_min = std::min(box.y_min, b.y_min);
    box.x_max = std::max(box.x_max, b.x_max);
    box.y_max = std::max(box.y_max, b.y_max);
}

bool composite_box(FigObject* composite, ArrangeBox* out, int fixed_glue)
{
    const CompositeData* data = obj_get_composite_data(composite);
    if (data && data->outline_count > 0 && data->outline) {
        bool any = false;
        for (int32_t i = 0; i < data->outline_count; ++i) {
            const CompositeSegment& s = data->outline[i];
            grow(*out, any, {std::min(s.a.x, s.b.x), std::min(s.a.y, s.b.y), std::max(s.a.x, s.b.x),
                             std::max(s.a.y, s.b.y)});
        }
        return true;
    }
    FigObject** leaves = nullptr;
    int32_t count = 0;
    if (!obj_collect_group_leaves(composite, &leaves, &count, nullptr))
        return false;
    const int found = arrange_units_box(count, leaves, out, fixed_glue);
    mem_free(leaves);
    return found != 0;
}

bool parents_box(FigObject* shape, ArrangeBox* out)
{
    bool any = false;
    Vec2 c{};
    double r = 0.0;
    if (obj_is_circle(shape) && obj_get_circle_center_radius(shape, &c, &r)) {
        *out = {c.x - r, c.y - r, c.x + r, c.y + r};
        return true;
    }
    for (int32_t i = 0; i < shape->parent_count; ++i) {
        Vec2 p{};
        if (obj_get_point(shape->parents[i], &p))
            grow(*out, any, {p.x, p.y, p.x, p.y});
    }
    return any;
}

bool shape_has_box(const FigObject* obj)
{
    if (obj_is_polygon(obj))
        return obj->parent_count >= 3 && parents_all_free_points(obj);
    return (obj_has_line(obj) || (obj_is_circle(obj) && !obj_is_arc(obj))) && parents_all_free_points(obj);
}

// ---- Building the units ------------------------------------------------------------------------

FigObject* unit_of(FigObject* obj)
{
    FigObject* owner = obj_get_outermost_owner(obj);
    FigObject* unit = owner ? owner : obj;
    if (is_token(unit))
        return nullptr;
    if ((obj_traits(unit) & TRAIT_ON_POINT) && unit->parent_count == 1 && tool_is(unit->parents[0], TT_FREE_POINT))
        return is_token(unit->parents[0]) ? nullptr : unit->parents[0];
    return unit;
}

bool listed_object(FigObject* obj)
{
    return !tool_is(obj, TT_POLYGON_EDGE | TT_ANSWER_TEXT) && !obj_is_action(obj);
}

// What a unit moves along with itself, so that it must not be a unit of
// its own too: a shape's parents (only what moves through its parents
// would move them twice; a label leaves its selected point to move by
// itself), a group's leaves. False when memory runs out.
bool mark_covered(PtrSet* covered, FigObject* unit)
{
    bool ok = true;
    auto mark = [covered, unit, &ok](FigObject* piece) {
        if (piece != unit && covered->insert(piece) < 0)
            ok = false;
    };
    if (moves_by_parents(unit))
        for (int32_t i = 0; i < unit->parent_count; ++i)
            mark(unit->parents[i]);
    if (!obj_is_composite(unit))
        return ok;
    FigObject** leaves = nullptr;
    int32_t count = 0;
    if (obj_collect_group_leaves(unit, &leaves, &count, nullptr))
        for (int32_t i = 0; i < count; ++i)
            mark(leaves[i]);
    mem_free(leaves);
    return ok;
}

// The selection as units in list order; empty when one is move-locked or
// memory runs out. A unit covered by an earlier one that stays is dropped,
// and one dropped covers nothing: the order of the list decides, as it
// always has. Sets keep the building linear in the selection.
Units make_units(Figure* fig)
{
    // Each object is met once, so a unit can come twice only when some
    // object stands for another (its group, its point); mostly none does
    // and the repeats need no set.
    Units units;
    if (!fig->counting_suspended && fig->count_selected > 0)
        units.reserve(size_t(fig->count_selected));
    bool any_stood_for = false;
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; obj; obj = obj->next) {
        if (!obj_is_selected(fig, obj) || !listed_object(obj))
            continue;
        FigObject* unit = unit_of(obj);
        if (!unit)
            continue;
        any_stood_for = any_stood_for || unit != obj;
        units.push_back(unit);
    }
    if (any_stood_for) {
        PtrSet listed;
        Units first_times;
        for (FigObject* unit : units) {
            const int added = listed.insert(unit);
            if (added < 0)
                return {};
            if (added)
                first_times.push_back(unit);
        }
        units.swap(first_times);
    }
    PtrSet covered;
    Units kept;
    for (FigObject* unit : units) {
        if (covered.contains(unit))
            continue;
        if (!mark_covered(&covered, unit))
            return {};
        kept.push_back(unit);
    }
    // A unit marked by a later one goes too.
    units.clear();
    for (FigObject* unit : kept)
        if (!covered.contains(unit))
            units.push_back(unit);
    for (FigObject* unit : units)
        if (fig_is_move_locked(fig, unit))
            return {};
    return units;
}

// The units' boxes, found once for every question the menu asks.
struct Survey {
    Units units;
    std::vector<ArrangeBox> boxes;
    std::vector<uint8_t> boxed;
    ArrangeBox all{};
    bool any = false;
};

void survey_selection(Figure* fig, Survey* s)
{
    s->units = make_units(fig);
    s->boxes.resize(s->units.size());
    s->boxed.resize(s->units.size());
    for (size_t i = 0; i < s->units.size(); ++i) {
        s->boxed[i] = arrange_unit_box(s->units[i], &s->boxes[i], 0) ? 1 : 0;
        if (s->boxed[i])
            grow(s->all, s->any, s->boxes[i]);
    }
}

// Which labels follow something else that moves: a label whose object is
// a unit, or whose object another unit is built on. Sets of the units and
// of the objects two units are built on answer it at once.
struct FollowSets {
    PtrSet units;
    PtrSet parent_once;
    PtrSet parent_twice;
};

bool build_follow_sets(const Units& units, FollowSets* f)
{
    for (FigObject* unit : units) {
        if (f->units.insert(unit) < 0)
            return false;
        for (int32_t i = 0; i < unit->parent_count; ++i) {
            FigObject* p = unit->parents[i];
            bool seen = false;
            for (int32_t j = 0; j < i && !seen; ++j)
                seen = unit->parents[j] == p;
            if (seen)
                continue;
            const int added = f->parent_once.insert(p);
            if (added < 0 || (added == 0 && f->parent_twice.insert(p) < 0))
                return false;
        }
    }
    return true;
}

// ---- Moving -------------------------------------------------------------------------------------

struct MoveRun {
    Figure* fig;
    Vec2 v;
    std::vector<FigObject*> done;  // pieces moved already, each once per operation
    std::vector<FigObject*> containers;
    bool moved = false;
};

bool first_time(MoveRun& run, FigObject* obj)
{
    if (std::find(run.done.begin(), run.done.end(), obj) != run.done.end())
        return false;
    run.done.push_back(obj);
    return true;
}

bool move_text(FigObject* text, Vec2 v)
{
    Vec2 p{};
    if (!obj_get_text_position(text, &p) || !arrange_shift(&p, v))
        return false;
    const bool glued = follows_glue(text);
    if (glued)
        obj_set_glue_text_flag(text, 0);
    const int done = txt_set_position(text, &p);
    if (glued)
        obj_set_glue_text_flag(text, 1);
    return done != 0;
}

void move_piece(MoveRun& run, FigObject* obj);

void move_container_tokens(MoveRun& run, FigObject* container)
{
    ContainerData* data = obj_container_data(container);
    if (!data)
        return;
    run.containers.push_back(container);
    for (int32_t i = 0; i < data->member_count; ++i) {
        FigObject* token = data->members[i];
        Vec2 p{};
        if (token && tool_is(token, TT_FREE_POINT) && first_time(run, token) && obj_get_point(token, &p) &&
            arrange_shift(&p, run.v) && obj_move_point(token, &p, 0))
            run.moved = true;
    }
}

// A uniform object keeps its shape: its other free points go along with
// the one moved.
void move_uniform_partners(MoveRun& run, FigObject* point)
{
    FigObject* uniform = nullptr;
    if (!fig_find_uniform_descendant(point, run.fig, &uniform) || !uniform || uniform == point)
        return;
    for (int32_t i = 0; i < uniform->parent_count; ++i)
        if (is_free_point(uniform->parents[i]))
            move_piece(run, uniform->parents[i]);
}

void move_piece(MoveRun& run, FigObject* obj)
{
    if (!obj || !first_time(run, obj))
        return;
    Vec2 p{};
    if (obj_is_composite(obj)) {
        FigObject** leaves = nullptr;
        int32_t count = 0;
        if (obj_collect_group_leaves(obj, &leaves, &count, nullptr))
            for (int32_t i = 0; i < count; ++i)
                move_piece(run, leaves[i]);
        mem_free(leaves);
        if (obj_get_mcq_position(obj, &p) && arrange_shift(&p, run.v) && obj_set_mcq_position(obj, &p))
            run.moved = true;
        return;
    }
    if (is_free_point(obj)) {
        if (obj_get_point(obj, &p) && arrange_shift(&p, run.v) && obj_move_point(obj, &p, 0))
            run.moved = true;
        move_uniform_partners(run, obj);
        return;
    }
    if (moves_by_parents(obj)) {
        for (int32_t i = 0; i < obj->parent_count; ++i)
            move_piece(run, obj->parents[i]);
        if (obj_traits(obj) & TRAIT_HOLDER)
            move_container_tokens(run, obj);
        return;
    }
    if (obj_traits(obj) & TRAIT_TEXT) {
        run.moved = move_text(obj, run.v) || run.moved;
        return;
    }
    if (tool_arrange_move(obj, run.v))
        run.moved = true;
    if (obj_get_grid_position(obj, &p) && obj->parent_count == 1)
        move_piece(run, obj->parents[0]);
    if (obj_traits(obj) & TRAIT_HOLDER)
        move_container_tokens(run, obj);
}

// Containers lay their tokens out on their grids again once all moved.
void rearrange_containers(MoveRun& run)
{
    for (FigObject* container : run.containers)
        obj_container_arrange(container, nullptr, nullptr);
}

bool squared_moves(Vec2 v)
{
    return v.x * v.x + v.y * v.y >= kMovesAtAll;
}

Vec2 centre(const ArrangeBox& b)
{
    return {(b.x_min + b.x_max) / 2.0, (b.y_min + b.y_max) / 2.0};
}

// ---- Alignment --------------------------------------------------------------------------------

Vec2 align_vector(int32_t mode, const ArrangeBox& b, const ArrangeBox& u)
{
    switch (mode) {
    case ARRANGE_TOP: return {0.0, u.y_max - b.y_max};
    case ARRANGE_BOTTOM: return {0.0, u.y_min - b.y_min};
    case ARRANGE_LEFT: return {u.x_min - b.x_min, 0.0};
    case ARRANGE_RIGHT: return {u.x_max - b.x_max, 0.0};
    case ARRANGE_CENTRE_X: return {(u.x_min + u.x_max - b.x_min - b.x_max) / 2.0, 0.0};
    default: return {0.0, (u.y_min + u.y_max - b.y_min - b.y_max) / 2.0};
    }
}

// Moves each unit by its vector, or in test form stops at the first that
// would move.
void apply_vectors(Figure* fig, const Units& units, const std::vector<Vec2>& vectors, ArrangeRequest* request)
{
    MoveRun run{fig, {0.0, 0.0}, {}, {}};
    for (size_t i = 0; i < units.size(); ++i) {
        if (!squared_moves(vectors[i]))
            continue;
        request->would_move = 1;
        if (!request->apply)
            return;
        run.v = vectors[i];
        move_piece(run, units[i]);
    }
    rearrange_containers(run);
}

void align_units(int32_t mode, Figure* fig, Units& units, ArrangeRequest* request)
{
    ArrangeBox u{};
    if (!arrange_units_box(int32_t(units.size()), units.data(), &u, 0))
        return;
    std::vector<Vec2> vectors;
    for (FigObject* unit : units) {
        ArrangeBox b{};
        vectors.push_back(arrange_unit_box(unit, &b, 0) ? align_vector(mode, b, u) : Vec2{0.0, 0.0});
    }
    apply_vectors(fig, units, vectors, request);
}

void distribute_units(int32_t mode, Figure* fig, Units& units, ArrangeRequest* request)
{
    std::vector<ArrangeBox> boxes;
    Units boxed;
    for (FigObject* unit : units) {
        ArrangeBox b{};
        if (arrange_unit_box(unit, &b, 0))
            boxed.push_back(unit);
    }
    if (boxed.size() < 3)
        return;
    const bool by_x = mode == ARRANGE_DISTRIBUTE_X;
    arrange_sort_units(int32_t(boxed.size()), boxed.data(), by_x);
    for (FigObject* unit : boxed) {
        ArrangeBox b{};
        arrange_unit_box(unit, &b, 0);
        boxes.push_back(b);
    }
    const Vec2 first = centre(boxes.front());
    const Vec2 last = centre(boxes.back());
    const double n1 = double(boxed.size() - 1);
    std::vector<Vec2> vectors;
    for (size_t k = 0; k < boxed.size(); ++k) {
        const Vec2 c = centre(boxes[k]);
        const double t = double(k) / n1;
        vectors.push_back(by_x ? Vec2{first.x + t * (last.x - first.x) - c.x, 0.0}
                               : Vec2{0.0, first.y + t * (last.y - first.y) - c.y});
    }
    apply_vectors(fig, boxed, vectors, request);
}

// ---- Nudging ------------------------------------------------------------------------------------

bool nudge_keeps(FigObject* unit)
{
    if (tool_is(unit, TT_FREE_NUMBER))
        return false;
    ArrangeBox b{};
    return arrange_unit_box(unit, &b, 0) || parents_all_free_points(unit);
}

// A label goes when its object, or something built on that object, moves
// too: it follows by itself. The label is one of the units the sets were
// built from, so another unit built on its object makes two.
bool label_moves_anyway(FigObject* label, const FollowSets& follow)
{
    if (!(obj_traits(label) & TRAIT_TEXT) || label->parent_count != 1)
        return false;
    FigObject* target = label->parents[0];
    return follow.units.contains(target) || follow.parent_twice.contains(target);
}

Vec2 nudge_vector(int32_t type, double step, const ArrangeBox* b)
{
    switch (type) {
    case ARRANGE_UP: return {0.0, step};
    case ARRANGE_DOWN: return {0.0, -step};
    case ARRANGE_LEFTWARDS: return {-step, 0.0};
    case ARRANGE_RIGHTWARDS: return {step, 0.0};
    case ARRANGE_MIRROR_X_AXIS: return b ? Vec2{0.0, -(b->y_min + b->y_max)} : Vec2{0.0, 0.0};
    default: return b ? Vec2{-(b->x_min + b->x_max), 0.0} : Vec2{0.0, 0.0};
    }
}

// ---- Answers from the survey -----------------------------------------------------------------
// Each stops at the first unit that would move.

// The sorted form: each key against its even place.
bool spacing_breaks_sorted(std::vector<double> keys)
{
    // Equal keys are equal numbers: no order among them shows.
    std::sort(keys.begin(), keys.end());
    const double first = keys.front(), last = keys.back();
    const double n1 = double(keys.size() - 1);
    for (size_t k = 0; k < keys.size(); ++k) {
        const double d = first + double(k) / n1 * (last - first) - keys[k];
        if (squared_moves({d, 0.0}))
            return true;
    }
    return false;
}

// Without sorting: were the keys evenly spaced within the tolerance, each
// would lie nearest its own place, the places a steady step apart; so two
// keys nearest one place mean a move, and otherwise a key's place is its
// rank and the sorted form's test applies to it as it stands. Steps too
// small to tell places apart, and keys that are no numbers, go the sorted
// way.
bool spacing_breaks(const std::vector<double>& keys)
{
    double low = keys.front(), high = keys.front();
    for (double key : keys) {
        if (!std::isfinite(key))
            return spacing_breaks_sorted(keys);
        low = std::min(low, key);
        high = std::max(high, key);
    }
    // Equal keys sit on their places exactly: nothing to sort.
    if (low == high)
        return false;
    const size_t n1 = keys.size() - 1;
    const double step = (high - low) / double(n1);
    if (!(step >= 1e-3) || !std::isfinite(step))
        return spacing_breaks_sorted(keys);
    std::vector<uint8_t> taken(keys.size(), 0);
    for (double key : keys) {
        const long long place = std::llround((key - low) / step);
        if (place < 0 || size_t(place) > n1)
            return spacing_breaks_sorted(keys);
        if (taken[size_t(place)]++)
            return true;
        const double d = low + double(place) / double(n1) * (high - low) - key;
        if (squared_moves({d, 0.0}))
            return true;
    }
    return false;
}

bool distribution_would_move(const Survey& s, int32_t mode)
{
    const bool by_x = mode == ARRANGE_DISTRIBUTE_X;
    std::vector<double> keys;
    for (size_t i = 0; i < s.units.size(); ++i)
        if (s.boxed[i])
            keys.push_back(by_x ? centre(s.boxes[i]).x : centre(s.boxes[i]).y);
    return keys.size() >= 3 && spacing_breaks(keys);
}

bool align_would_move(const Survey& s, int32_t mode)
{
    if (s.units.size() < 2 || !s.any)
        return false;
    if (mode >= ARRANGE_DISTRIBUTE_X)
        return distribution_would_move(s, mode);
    for (size_t i = 0; i < s.units.size(); ++i)
        if (s.boxed[i] && squared_moves(align_vector(mode, s.boxes[i], s.all)))
            return true;
    return false;
}

// The follow sets are built only when a unit that would move is a label.
bool nudge_would_move(const Survey& s, int32_t type, double step)
{
    FollowSets follow;
    bool built = false;
    for (size_t i = 0; i < s.units.size(); ++i) {
        FigObject* unit = s.units[i];
        if (tool_is(unit, TT_FREE_NUMBER) || (!s.boxed[i] && !parents_all_free_points(unit)))
            continue;
        if (!squared_moves(nudge_vector(type, step, s.boxed[i] ? &s.boxes[i] : nullptr)))
            continue;
        if ((obj_traits(unit) & TRAIT_TEXT) && unit->parent_count == 1) {
            if (!built && !build_follow_sets(s.units, &follow))
                return false;
            built = true;
            if (label_moves_anyway(unit, follow))
                continue;
        }
        return true;
    }
    return false;
}

// Nothing selected, known from the figure's counts without a walk.
bool nothing_selected(Figure* fig)
{
    return !fig->counting_suspended && fig->count_selected == 0;
}

// ---- Answers streamed from the selection --------------------------------------------------------
// Most selected objects are units by themselves, and a few of them answer
// most questions yes: two different tops already mean aligning the tops
// moves something. So the menu's answers walk the list taking such
// objects as witnesses and stop once every answer is yes. An answer still
// open at the end comes from the witnesses when every unit met was one
// (they are then the whole survey), else from the full survey.

// Whether make_units keeps a selected object as a unit of its own,
// whatever else is selected.
enum class Standing {
    None,     // it gives no unit (a token)
    Witness,  // a unit of its own: it stands for itself (no group, no
              // token, no point it sits on), and nothing that could be a
              // unit moves it through its parents
    Covered,  // no unit: a witness moves it through its parents
    Unknown,  // only the whole survey can tell
};

// A unit may be selected, a group, or a free point that something sits on.
bool may_move_through_parents(FigObject* obj)
{
    const bool may_be_unit =
        (obj->state & STATE_SELECTED) || obj_get_composite_data(obj) || tool_is(obj, TT_FREE_POINT);
    return may_be_unit && moves_by_parents(obj);
}

bool stands_for_itself(FigObject* obj)
{
    if (obj->composite || is_token(obj))
        return false;
    return !((obj_traits(obj) & TRAIT_ON_POINT) && obj->parent_count == 1 &&
             tool_is(obj->parents[0], TT_FREE_POINT));
}

bool unit_by_itself(FigObject* obj)
{
    if (!stands_for_itself(obj))
        return false;
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (may_move_through_parents(obj->dependents[i]))
            return false;
    return true;
}

Standing standing_of(Figure* fig, FigObject* obj)
{
    if (!stands_for_itself(obj))
        return unit_of(obj) ? Standing::Unknown : Standing::None;
    bool blocked = false;
    for (int32_t i = 0; i < obj->dependent_count; ++i) {
        FigObject* dep = obj->dependents[i];
        if (!may_move_through_parents(dep))
            continue;
        // A shape that is a unit of its own keeps its points from being units.
        if (obj_is_selected(fig, dep) && listed_object(dep) && unit_by_itself(dep))
            return Standing::Covered;
        blocked = true;
    }
    return blocked ? Standing::Unknown : Standing::Witness;
}

// Margins that keep a yes drawn from part of the units the answer the
// whole survey gives, rounding included: a move counts from 1e-4, so a
// centre must stand 4.4e-4 (two sums of edges apart) from another, and
// two even places at least the step less 2.2e-4 apart.
constexpr double kCentreSpread = 4.4e-4;
constexpr double kPlaceSlack = 2.2e-4;
constexpr double kRoundingShare = 1e-12;
// Sorts of the keys met so far, at 64, 256 and 1024 boxed witnesses.
constexpr int32_t kFirstSortedCheck = 64;
constexpr int32_t kLastSortedCheck = 1024;

struct AnswerStream {
    std::vector<ArrangeBox>* boxes;  // the boxed witnesses' boxes, in list order
    int32_t units = 0;               // witnesses, boxed or not
    bool only_witnesses = true;      // no other unit met so far
    bool finite = true;              // no witness box with a coordinate that is no number
    double per_place = 0.0;          // 1 / (the most units there can be − 1)
    ArrangeAnswers yes{};            // answers known to be 1
    bool label_would_mirror[2] = {false, false};  // only the follow sets can tell
    ArrangeBox all{};
    double top_low = 0, bottom_high = 0, left_high = 0, right_low = 0;
    double sum_low[2] = {0, 0}, sum_high[2] = {0, 0};  // x_min + x_max, y_min + y_max
    double key_low[2] = {0, 0}, key_high[2] = {0, 0}, last_key[2] = {0, 0};
    int32_t next_sorted_check = kFirstSortedCheck;
    int32_t boxed() const { return int32_t(boxes->size()); }
};

bool spread_moves_centre(double low, double high)
{
    const double size = std::max(std::fabs(low), std::fabs(high));
    return high - low >= kCentreSpread + kRoundingShare * size;
}

// Sorted evenly within the tolerance, two units of different places lie
// at least one step less twice the tolerance apart, and the step is at
// least the keys' spread shared among the most units there can be. Two
// keys closer than that mean the spacing breaks.
double closest_even_gap(const AnswerStream& st, int axis)
{
    const double spread = st.key_high[axis] - st.key_low[axis];
    const double size = std::max(std::fabs(st.key_low[axis]), std::fabs(st.key_high[axis]));
    return spread * st.per_place * (1.0 - kRoundingShare) - kPlaceSlack - kRoundingShare * size;
}

double key_of(const ArrangeBox& b, int axis)
{
    return axis == 0 ? centre(b).x : centre(b).y;
}

bool sorted_gap_breaks(const AnswerStream& st, int axis, double gap)
{
    std::vector<double> keys;
    keys.reserve(st.boxes->size());
    for (const ArrangeBox& b : *st.boxes)
        keys.push_back(key_of(b, axis));
    std::sort(keys.begin(), keys.end());
    for (size_t i = 1; i < keys.size(); ++i)
        if (keys[i] - keys[i - 1] < gap)
            return true;
    return false;
}

void note_distribution(AnswerStream& st, const ArrangeBox& b)
{
    const bool first = st.boxed() == 1;
    for (int axis = 0; axis < 2; ++axis) {
        const double key = key_of(b, axis);
        const double previous = st.last_key[axis];
        st.last_key[axis] = key;
        st.key_low[axis] = first ? key : std::min(st.key_low[axis], key);
        st.key_high[axis] = first ? key : std::max(st.key_high[axis], key);
        int32_t& answer = st.yes.align[ARRANGE_DISTRIBUTE_X - 1 + axis];
        if (answer || st.boxed() < 3)
            continue;
        // Neighbours in the list catch rows; a sort of the first few keys
        // catches scattered units (the closest of m random keys lie about
        // spread / m² apart, an even step spread / n).
        const double gap = closest_even_gap(st, axis);
        if (gap > 0.0 && (std::fabs(key - previous) < gap ||
                             (st.boxed() == st.next_sorted_check && sorted_gap_breaks(st, axis, gap))))
            answer = 1;
    }
    if (st.boxed() == st.next_sorted_check)
        st.next_sorted_check = st.next_sorted_check < kLastSortedCheck ? st.next_sorted_check * 4 : 0;
}

// The lowest top, highest bottom and so on: what moves furthest when the
// units align on an edge, since a difference of rounded numbers grows
// with them. The whole box reaches at least as far as the witnesses'.
void note_edges(AnswerStream& st, const ArrangeBox& b)
{
    const bool first = st.boxed() == 1;
    st.top_low = first ? b.y_max : std::min(st.top_low, b.y_max);
    st.bottom_high = first ? b.y_min : std::max(st.bottom_high, b.y_min);
    st.left_high = first ? b.x_min : std::max(st.left_high, b.x_min);
    st.right_low = first ? b.x_max : std::min(st.right_low, b.x_max);
    const double sums[2] = {b.x_min + b.x_max, b.y_min + b.y_max};
    for (int axis = 0; axis < 2; ++axis) {
        st.sum_low[axis] = first ? sums[axis] : std::min(st.sum_low[axis], sums[axis]);
        st.sum_high[axis] = first ? sums[axis] : std::max(st.sum_high[axis], sums[axis]);
    }
}

bool edge_moves(const AnswerStream& st, int32_t mode)
{
    const ArrangeBox& all = st.all;
    switch (mode) {
    case ARRANGE_TOP: return squared_moves({0.0, all.y_max - st.top_low});
    case ARRANGE_BOTTOM: return squared_moves({0.0, all.y_min - st.bottom_high});
    case ARRANGE_LEFT: return squared_moves({all.x_min - st.left_high, 0.0});
    default: return squared_moves({all.x_max - st.right_low, 0.0});
    }
}

void note_alignment(AnswerStream& st)
{
    if (st.units < 2)
        return;
    int32_t* a = st.yes.align;
    for (int32_t mode = ARRANGE_TOP; mode <= ARRANGE_RIGHT; ++mode)
        a[mode - 1] = a[mode - 1] || edge_moves(st, mode);
    a[ARRANGE_CENTRE_X - 1] = a[ARRANGE_CENTRE_X - 1] || spread_moves_centre(st.sum_low[0], st.sum_high[0]);
    a[ARRANGE_CENTRE_Y - 1] = a[ARRANGE_CENTRE_Y - 1] || spread_moves_centre(st.sum_low[1], st.sum_high[1]);
}

// A witness that mirrors away moves, unless it is a label that may follow
// its object anyway: that one is left to the follow sets.
void note_mirrors(AnswerStream& st, FigObject* unit, const ArrangeBox& b)
{
    if (tool_is(unit, TT_FREE_NUMBER))
        return;
    const bool label = (obj_traits(unit) & TRAIT_TEXT) && unit->parent_count == 1;
    for (int32_t type = ARRANGE_MIRROR_X_AXIS; type <= ARRANGE_MIRROR_Y_AXIS; ++type) {
        const int32_t i = type - ARRANGE_MIRROR_X_AXIS;
        if (st.yes.mirror[i] || !squared_moves(nudge_vector(type, kTestStep, &b)))
            continue;
        if (label)
            st.label_would_mirror[i] = true;
        else
            st.yes.mirror[i] = 1;
    }
}

void note_witness(AnswerStream& st, FigObject* unit)
{
    ++st.units;
    ArrangeBox b{};
    if (!arrange_unit_box(unit, &b, 0))
        return;
    st.finite = st.finite && std::isfinite(b.x_min) && std::isfinite(b.y_min) && std::isfinite(b.x_max) &&
                std::isfinite(b.y_max);
    bool any = !st.boxes->empty();
    grow(st.all, any, b);
    st.boxes->push_back(b);
    note_edges(st, b);
    note_alignment(st);
    note_distribution(st, b);
    note_mirrors(st, unit, b);
}

bool all_yes(const ArrangeAnswers& a)
{
    for (int32_t v : a.align)
        if (!v)
            return false;
    return a.mirror[0] && a.mirror[1];
}

// The boxes of the last long walk, kept so that the next one writes into
// pages it already has.
std::vector<ArrangeBox>& witness_boxes()
{
    static std::vector<ArrangeBox> boxes;
    boxes.clear();
    return boxes;
}

// Streams the selection into st until every answer is yes. False when it
// cannot stand for the survey: counts suspended, some object move-locked
// (a unit met late could turn every answer into no), or a witness's box
// that is no number (whose place in the whole box depends on the order).
bool stream_selection(Figure* fig, AnswerStream& st)
{
    if (fig->counting_suspended || fig->count_movelocked != 0 || fig->count_selected < 1)
        return false;
    st.per_place = fig->count_selected > 1 ? 1.0 / double(fig->count_selected - 1) : 0.0;
    for (FigObject* obj = fig->objects ? fig->objects->first : nullptr; obj && !all_yes(st.yes); obj = obj->next) {
        if (!obj_is_selected(fig, obj) || !listed_object(obj))
            continue;
        const Standing standing = standing_of(fig, obj);
        if (standing == Standing::Witness)
            note_witness(st, obj);
        else if (standing == Standing::Unknown)
            st.only_witnesses = false;
        // More units than selected objects: the counts are off.
        if (st.units > fig->count_selected)
            return false;
    }
    return st.finite;
}

// Every unit was a witness: the answers still open come from the
// witnesses alone, as align_would_move and nudge_would_move give them.
// False when a label's mirror is left open (only the full survey's
// follow sets can tell).
bool answer_from_witnesses(const AnswerStream& st, ArrangeAnswers* out)
{
    if (st.units >= 2 && !st.boxes->empty()) {
        for (int32_t mode = ARRANGE_TOP; mode <= ARRANGE_RIGHT; ++mode)
            out->align[mode - 1] = out->align[mode - 1] || edge_moves(st, mode);
        for (int32_t mode = ARRANGE_CENTRE_X; mode <= ARRANGE_CENTRE_Y; ++mode)
            for (size_t i = 0; i < st.boxes->size() && !out->align[mode - 1]; ++i)
                out->align[mode - 1] = squared_moves(align_vector(mode, (*st.boxes)[i], st.all));
        for (int axis = 0; axis < 2 && st.boxes->size() >= 3; ++axis) {
            int32_t& answer = out->align[ARRANGE_DISTRIBUTE_X - 1 + axis];
            if (answer)
                continue;
            std::vector<double> keys;
            keys.reserve(st.boxes->size());
            for (const ArrangeBox& b : *st.boxes)
                keys.push_back(key_of(b, axis));
            answer = spacing_breaks(keys);
        }
    }
    for (int32_t i = 0; i < 2; ++i)
        if (!out->mirror[i] && st.label_would_mirror[i])
            return false;
    return true;
}

void answer_from(const Survey& s, ArrangeAnswers* out)
{
    for (int32_t mode = ARRANGE_TOP; mode <= ARRANGE_DISTRIBUTE_Y; ++mode)
        out->align[mode - 1] = out->align[mode - 1] || align_would_move(s, mode);
    for (int32_t type = ARRANGE_MIRROR_X_AXIS; type <= ARRANGE_MIRROR_Y_AXIS; ++type) {
        int32_t& answer = out->mirror[type - ARRANGE_MIRROR_X_AXIS];
        answer = answer || nudge_would_move(s, type, kTestStep);
    }
}

// ---- Scattering ---------------------------------------------------------------------------------

// Text-like widgets, the only units a scatter moves.
bool scatters(FigObject* unit)
{
    if (tool_is(unit, TT_ANSWER_TEXT | TT_CELL_TEXT | TT_AXIS_TEXT | TT_FRACTION_BAR) || follows_glue(unit))
        return false;
    const uint64_t traits = obj_traits(unit);
    if (traits & TRAIT_HOLDER)
        return false;
    if (traits & TRAIT_TEXT)
        return true;
    ArrangeBox b{};
    return tool_is(unit, TT_SCATTERS) && arrange_unit_box(unit, &b, 0);
}

bool boxes_meet(const ArrangeBox& a, const ArrangeBox& b)
{
    return a.x_min <= b.x_max && b.x_min <= a.x_max && a.y_min <= b.y_max && b.y_min <= a.y_max;
}

Units overlapping_widgets(Figure* fig)
{
    Units all = make_units(fig);
    Units widgets;
    std::vector<ArrangeBox> boxes;
    for (FigObject* unit : all) {
        ArrangeBox b{};
        if (scatters(unit) && arrange_unit_box(unit, &b, 0)) {
            widgets.push_back(unit);
            boxes.push_back(b);
        }
    }
    Units kept;
    for (size_t i = 0; i < widgets.size(); ++i)
        for (size_t j = 0; j < widgets.size(); ++j)
            if (i != j && boxes_meet(boxes[i], boxes[j])) {
                kept.push_back(widgets[i]);
                break;
            }
    return kept;
}

double clamp_into(double low, double high, double value)
{
    return std::max(low, std::min(high, value));
}

bool page_rect(Figure* fig, ArrangeBox* out)
{
    double r[4] = {0.0, 0.0, 0.0, 0.0};
    if (!fig_get_page_rect(fig, r) || !(r[2] > r[0]) || !(r[3] > r[1]))
        return false;
    *out = {r[0], r[1], r[2], r[3]};
    return true;
}

bool remember_place(Figure* fig, FigObject* obj, Vec2 at)
{
    for (int32_t i = 0; i < fig->scattered_count; ++i)
        if (fig->scattered[i].object == obj) {
            fig->scattered[i].x = at.x;
            fig->scattered[i].y = at.y;
            return true;
        }
    void* grown = mem_realloc(sizeof(ScatterEntry) * size_t(fig->scattered_count + 1), fig->scattered);
    if (!grown)
        return false;
    fig->scattered = static_cast<ScatterEntry*>(grown);
    fig->scattered[fig->scattered_count++] = {obj, at.x, at.y};
    return true;
}

bool glide(Figure* fig, FigObject* obj, Vec2 to)
{
    AnimationEntry entry{};
    entry.kind = ANIM_MOVE;
    entry.object = obj;
    entry.target = to;
    entry.speed = 20.0;
    return act_start_animation(fig, &entry) != 0;
}

// Moves one scattered unit by v at once, or glides it there.
bool send(Figure* fig, FigObject* unit, Vec2 v, int animate)
{
    Vec2 at{};
    if (animate && anim_get_position(unit, &at))
        return glide(fig, unit, {at.x + v.x, at.y + v.y});
    act_stop_object_animations(fig, unit);
    int32_t moved = 0;
    arrange_move_units(fig, 1, &unit, v, &moved);
    return moved != 0;
}

// Back exactly where it stood: adding the difference back could miss the
// saved place by a rounding.
bool put_back(Figure* fig, const ScatterEntry& entry, Vec2 v, int animate)
{
    const Vec2 saved{entry.x, entry.y};
    if (animate)
        return glide(fig, entry.object, saved);
    act_stop_object_animations(fig, entry.object);
    return anim_set_position(entry.object, &saved) || send(fig, entry.object, v, 0);
}

bool animated(Figure* fig, FigObject* unit)
{
    return anim_object_is_animated(fig, unit) ||
           (unit->parent_count == 1 && anim_object_is_animated(fig, unit->parents[0]));
}

int scatter_units(Figure* fig, ScatterRequest* request)
{
    Units units = overlapping_widgets(fig);
    if (units.size() < 2)
        return 1;
    ArrangeBox u{};
    arrange_units_box(int32_t(units.size()), units.data(), &u, 0);
    Vec2 c = centre(u);
    const double radius = std::hypot(c.x - u.x_min, c.y - u.y_min);
    const double margin = radius + 2.0;
    ArrangeBox page{};
    const bool paged = page_rect(fig, &page);
    if (paged) {
        c.x = std::max(std::min(c.x, page.x_max - margin), page.x_min + margin);
        c.y = std::max(std::min(c.y, page.y_max - margin), page.y_min + margin);
    }
    Units placed;
    for (FigObject* unit : units) {
        ArrangeBox b{};
        Vec2 at{};
        if (arrange_unit_box(unit, &b, 0) && anim_get_position(unit, &at))
            placed.push_back(unit);
    }
    const double n = double(placed.size());
    for (size_t k = 0; k < placed.size(); ++k) {
        FigObject* unit = placed[k];
        if (!request->apply && animated(fig, unit)) {
            request->would_move = 0;
            return 1;
        }
        if (request->apply)
            obj_recompute(unit);
        ArrangeBox b{};
        Vec2 at{};
        if (!arrange_unit_box(unit, &b, 0) || !anim_get_position(unit, &at))
            continue;
        const double w = b.x_max - b.x_min, h = b.y_max - b.y_min;
        const double theta = double(k) / n * 2.0 * M_PI + 2.0 * M_PI / 3.0;
        double x = c.x + radius * std::cos(theta) - w / 2.0;
        double y = c.y + radius * std::sin(theta) - h / 2.0;
        if (paged) {
            x = clamp_into(page.x_min, std::max(page.x_min, page.x_max - w), x);
            y = clamp_into(page.y_min, std::max(page.y_min, page.y_max - h), y);
        }
        const Vec2 v{x - b.x_min, y - b.y_min};
        if (squared_moves(v))
            request->would_move = 1;
        if (!request->apply) {
            if (request->would_move)
                return 1;
            continue;
        }
        // Without its saved place an object could never go back: it stays.
        if (remember_place(fig, unit, at))
            send(fig, unit, v, request->animate);
    }
    return 1;
}

int unscatter_units(Figure* fig, ScatterRequest* request)
{
    for (int32_t i = 0; i < fig->scattered_count; ++i) {
        FigObject* obj = fig->scattered[i].object;
        Vec2 at{};
        if (!obj || !scatters(obj) || !anim_get_position(obj, &at))
            continue;
        const Vec2 v{fig->scattered[i].x - at.x, fig->scattered[i].y - at.y};
        if (!squared_moves(v))
            continue;
        request->would_move = 1;
        if (request->apply)
            put_back(fig, fig->scattered[i], v, request->animate);
    }
    if (request->apply) {
        mem_free_and_null(&fig->scattered);
        fig->scattered_count = 0;
    }
    return 1;
}

}  // namespace

// ---- Boxes -----------------------------------------------------------------------------------

int arrange_unit_box(FigObject* unit, ArrangeBox* out, int fixed_glue)
{
    if (!unit || !out)
        return 0;
    *out = {};
    Vec2 p{};
    double w = 0.0, h = 0.0;
    if (is_token(unit))
        return 0;
    if (obj_get_point(unit, &p)) {
        *out = {p.x, p.y, p.x, p.y};
        return 1;
    }
    if (obj_traits(unit) & TRAIT_TEXT) {
        if ((follows_glue(unit) && !fixed_glue) || !obj_get_text_position(unit, &p) ||
            !obj_get_text_size(unit, &w, &h))
            return 0;
        *out = {p.x, p.y, p.x + w, p.y + h};
        return 1;
    }
    if (obj_is_composite(unit))
        return composite_box(unit, out, fixed_glue) ? 1 : 0;
    if (family_box(unit, out, fixed_glue))
        return 1;
    return shape_has_box(unit) && parents_box(unit, out) ? 1 : 0;
}

int arrange_units_box(int32_t count, FigObject** units, ArrangeBox* out, int fixed_glue)
{
    if (!out)
        return 0;
    *out = {};
    bool any = false;
    for (int32_t i = 0; units && i < count; ++i) {
        ArrangeBox b{};
        if (arrange_unit_box(units[i], &b, fixed_glue))
            grow(*out, any, b);
    }
    return any ? 1 : 0;
}

void arrange_sort_units(int32_t count, FigObject** units, int by_x)
{
    if (!units || count < 2)
        return;
    auto key = [by_x](FigObject* unit, double* out) {
        ArrangeBox b{};
        if (!arrange_unit_box(unit, &b, 0))
            return false;
        const Vec2 c = centre(b);
        *out = by_x ? c.x : c.y;
        return true;
    };
    std::stable_sort(units, units + count, [&key](FigObject* a, FigObject* b) {
        double ka = 0.0, kb = 0.0;
        const bool ha = key(a, &ka), hb = key(b, &kb);
        if (ha != hb)
            return ha;
        return ha && ka < kb;
    });
}

// ---- Moving ----------------------------------------------------------------------------------

int arrange_move_units(Figure* fig, int32_t count, FigObject** units, Vec2 v, int32_t* moved)
{
    if (moved)
        *moved = 0;
    if (!fig || (count > 0 && !units))
        return 0;
    MoveRun run{fig, v, {}, {}};
    for (int32_t i = 0; i < count; ++i)
        move_piece(run, units[i]);
    rearrange_containers(run);
    if (moved)
        *moved = run.moved ? 1 : 0;
    return 1;
}

// ---- Alignment and nudging -------------------------------------------------------------------

int arrange_align(int32_t mode, Figure* fig, ArrangeRequest* request)
{
    if (!fig || !request || mode < ARRANGE_TOP || mode > ARRANGE_DISTRIBUTE_Y)
        return 0;
    request->would_move = 0;
    Units units = make_units(fig);
    if (units.size() < 2)
        return 1;
    if (mode >= ARRANGE_DISTRIBUTE_X)
        distribute_units(mode, fig, units, request);
    else
        align_units(mode, fig, units, request);
    return 1;
}

int arrange_can_align(Figure* fig, int32_t mode)
{
    if (!fig || fig_is_capturing(fig) || mode < ARRANGE_TOP || mode > ARRANGE_DISTRIBUTE_Y || nothing_selected(fig))
        return 0;
    Survey s;
    survey_selection(fig, &s);
    return align_would_move(s, mode) ? 1 : 0;
}

int arrange_nudge(Figure* fig, int32_t type, ArrangeRequest* request)
{
    if (!fig || !request || type < ARRANGE_UP || type > ARRANGE_MIRROR_Y_AXIS)
        return 0;
    const bool mirror = type >= ARRANGE_MIRROR_X_AXIS;
    if (!mirror && !(request->step > 0.0 && std::isfinite(request->step)))
        return 0;
    request->would_move = 0;
    Units listed = make_units(fig);
    FollowSets follow;
    if (!build_follow_sets(listed, &follow))
        return 1;
    Units units;
    for (FigObject* unit : listed)
        if (nudge_keeps(unit) && !label_moves_anyway(unit, follow))
            units.push_back(unit);
    std::vector<Vec2> vectors;
    for (FigObject* unit : units) {
        ArrangeBox b{};
        const bool boxed = arrange_unit_box(unit, &b, 0) != 0;
        vectors.push_back(nudge_vector(type, request->step, boxed ? &b : nullptr));
    }
    apply_vectors(fig, units, vectors, request);
    return 1;
}

int arrange_can_nudge(int32_t type, Figure* fig)
{
    if (!fig || type < ARRANGE_UP || type > ARRANGE_MIRROR_Y_AXIS || nothing_selected(fig))
        return 0;
    Survey s;
    survey_selection(fig, &s);
    return nudge_would_move(s, type, kTestStep) ? 1 : 0;
}

int arrange_answers(Figure* fig, ArrangeAnswers* out)
{
    if (!out)
        return 0;
    *out = {};
    if (!fig)
        return 0;
    if (fig_is_capturing(fig) || nothing_selected(fig))
        return 1;
    AnswerStream st{&witness_boxes()};
    const bool streamed = stream_selection(fig, st);
    // A refused stream's early answers may rest on a box that is no number:
    // the survey then answers alone.
    *out = streamed ? st.yes : ArrangeAnswers{};
    if (streamed && (all_yes(st.yes) || (st.only_witnesses && answer_from_witnesses(st, out))))
        return 1;
    Survey s;
    survey_selection(fig, &s);
    answer_from(s, out);
    return 1;
}

int arrange_nudge_by(Figure* fig, int32_t type, double step)
{
    ArrangeRequest request{1, 0, step};
    return arrange_nudge(fig, type, &request) && request.would_move ? 1 : 0;
}

int arrange_mirror(int32_t type, Figure* fig)
{
    if (type != ARRANGE_MIRROR_X_AXIS && type != ARRANGE_MIRROR_Y_AXIS)
        return 0;
    return arrange_nudge_by(fig, type, kTestStep);
}

// ---- Scattering ------------------------------------------------------------------------------

int arrange_scatter_run(Figure* fig, ScatterRequest* request)
{
    if (!fig || !request)
        return 0;
    request->would_move = 0;
    return request->unscatter ? unscatter_units(fig, request) : scatter_units(fig, request);
}

int arrange_can_scatter(Figure* fig)
{
    if (!fig || fig->scattered_count > 0 || nothing_selected(fig))
        return 0;
    ScatterRequest request{0, 0, 0, 0};
    return arrange_scatter_run(fig, &request) && request.would_move ? 1 : 0;
}

int arrange_scatter(Figure* fig, int animate)
{
    if (!fig)
        return 0;
    mem_free_and_null(&fig->scattered);
    fig->scattered_count = 0;
    ScatterRequest request{0, 1, 0, animate};
    return arrange_scatter_run(fig, &request) && request.would_move ? 1 : 0;
}

int arrange_unscatter(Figure* fig, int animate)
{
    if (!fig)
        return 0;
    ScatterRequest request{0, 1, 1, animate};
    return arrange_scatter_run(fig, &request) && request.would_move ? 1 : 0;
}
