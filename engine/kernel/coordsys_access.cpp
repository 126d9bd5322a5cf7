// The coordinate systems of an object (looked up once, then cached in the
// object), the recomputing getters of coordinate systems, axes and grids,
// and the frame push around a computation in a coordinate system.

#include "kernel/coordsys_access.h"

#include "kernel/dispatch.h"
#include "kernel/geometry/geo_frame.h"
#include "kernel/graph.h"
#include "kernel/kinds/circle.h"
#include "kernel/kinds/coordsys.h"
#include "kernel/dispatch.h"
#include "kernel/kinds/line.h"
#include "kernel/kinds/point.h"
#include "kernel/kinds/vector.h"
#include "kernel/util.h"
#include "kernel/number_value.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/work_stack.h"

namespace {

// ---- Bringing a coordinate system up to date -------------------------------------
//
// A system can be asked for while it is itself being recomputed: an object
// that lies between a system and the points it is built on (the origin, or
// a point built from the origin that places an axis end) computes in the
// system's frame, and recomputing the system recomputes that object first.
// The systems being brought up to date are kept here, and a second request
// for one of them fails instead of recursing without end.

enum { CS_NESTING_LIMIT = 32 };
FigObject* g_cs_in_progress[CS_NESTING_LIMIT];
int32_t g_cs_in_progress_count = 0;

bool cs_in_progress(const FigObject* cs)
{
    for (int32_t i = 0; i < g_cs_in_progress_count; ++i)
        if (g_cs_in_progress[i] == cs)
            return true;
    return false;
}

// Up to date and defined.
bool cs_current(FigObject* cs)
{
    if (!cs)
        return false;
    if (!cs->up_to_date) {
        if (cs_in_progress(cs) || g_cs_in_progress_count == CS_NESTING_LIMIT)
            return false;
        g_cs_in_progress[g_cs_in_progress_count++] = cs;
        obj_recompute(cs);
        --g_cs_in_progress_count;
        if (!cs->up_to_date)
            return false;
    }
    return cs->defined != 0;
}

// The coordinate system of obj, up to date and defined; else null.
FigObject* current_coordsystem_of(FigObject* obj)
{
    FigObject* cs = obj_get_coordsystem(obj);
    return cs_current(cs) ? cs : nullptr;
}

// ---- The lookup -------------------------------------------------------------------

// Objects whose shape would be wrong in the frame of a system with a single
// axis (a number line): regions, and the built objects that need angles or
// lengths of both directions.
bool is_region_like(FigObject* obj)
{
    if (obj_kind_has(obj, TRAIT_AREA) || obj_is_widget(obj) || obj_is_3d(obj))
        return true;
    switch (obj_get_build_subtype(obj)) {
    case PT_ROTATE:
    case LN_PERPENDICULAR:
    case LN_PERP_BISECTOR_2P:
    case LN_PERP_BISECTOR_SEGMENT:
    case LN_ANGLE_BISECTOR:
    case LN_ROTATE:
    case VT_ROTATE:
    case SUB_ARC_ROTATE:
    case obj_transform_subtype(BLOCK_CONIC, TRANSFORM_ROTATE):
        return true;
    default:
        return false;
    }
}

struct CsList {
    int32_t count;
    FigObject* items[OBJ_CS_CACHE_SIZE];
};

bool list_contains(const CsList& list, const FigObject* cs)
{
    for (int32_t i = 0; i < list.count; ++i)
        if (list.items[i] == cs)
            return true;
    return false;
}

// One object whose list is being worked out.
struct CollectFrame {
    FigObject* obj;
    int32_t next_parent;
    int32_t have_list;
    int32_t region_like;
    FigObject* waiting_for;  // the parent whose own list is being worked out
    CsList list;
};

enum ParentStep { STEP_CONTINUE, STEP_EMPTY };

// Folds one parent's list into the frame's list.
ParentStep take_parent_list(CollectFrame& f, FigObject* parent, const CsList& own)
{
    CsList plist = {};
    if (obj_is_coordsystem(parent)) {
        // A system usually lies in itself (through its origin point), so its
        // own list repeats it.
        plist.items[plist.count++] = parent;
        for (int32_t i = 0; i < own.count && plist.count < OBJ_CS_CACHE_SIZE; ++i)
            if (!list_contains(plist, own.items[i]))
                plist.items[plist.count++] = own.items[i];
    } else {
        plist = own;
    }
    if (plist.count == 0)
        return STEP_EMPTY;
    if (f.region_like) {
        int32_t kept = 0;
        for (int32_t i = 0; i < plist.count; ++i)
            if (!obj_coordsystem_is_single_axis(plist.items[i]))
                plist.items[kept++] = plist.items[i];
        plist.count = kept;
        if (kept == 0)
            return STEP_EMPTY;
    }
    if (!f.have_list) {
        f.list = plist;
        f.have_list = 1;
        return STEP_CONTINUE;
    }
    int32_t kept = 0;
    for (int32_t i = 0; i < f.list.count; ++i)
        if (list_contains(plist, f.list.items[i]))
            f.list.items[kept++] = f.list.items[i];
    f.list.count = kept;
    return STEP_CONTINUE;
}

void store_in_cache(FigObject* obj, const CsList& list)
{
    int32_t count = list.count < OBJ_CS_CACHE_SIZE ? list.count : OBJ_CS_CACHE_SIZE;
    FigObject** rest = obj->rare ? obj->rare->cs_cache_rest : nullptr;
    if (count > 1 && !rest) {
        ObjectRare* rare = obj_rare_make(obj);
        if (rare)
            rest = rare->cs_cache_rest =
                static_cast<FigObject**>(mem_alloc_zeroed(sizeof(FigObject*) * (OBJ_CS_CACHE_SIZE - 1)));
        // Without room the list is worked out again when next asked.
        if (!rest) {
            obj->cs_cache_valid = 0;
            return;
        }
    }
    obj->cs_cache_count = list.count;
    obj->cs_cache_first = count > 0 ? list.items[0] : nullptr;
    for (int32_t i = 1; i < count; ++i)
        rest[i - 1] = list.items[i];
    obj->cs_cache_valid = 1;
}

void read_cache(const FigObject* obj, CsList* out)
{
    out->count = obj->cs_cache_count < 0 ? 0 : obj->cs_cache_count;
    if (out->count > OBJ_CS_CACHE_SIZE)
        out->count = OBJ_CS_CACHE_SIZE;
    FigObject* const* rest = obj->rare ? obj->rare->cs_cache_rest : nullptr;
    if (out->count > 1 && !rest)
        out->count = 1;
    for (int32_t i = 0; i < out->count; ++i)
        out->items[i] = i == 0 ? obj->cs_cache_first : rest[i - 1];
}

// Caches a finished list; a point also lies in the systems built on it.
void finish_list(CollectFrame& f)
{
    if (obj_is_point(f.obj)) {
        for (int32_t i = 0; i < f.obj->dependent_count && f.list.count < OBJ_CS_CACHE_SIZE; ++i) {
            FigObject* d = f.obj->dependents[i];
            if (obj_is_coordsystem(d) && !list_contains(f.list, d))
                f.list.items[f.list.count++] = d;
        }
    }
    store_in_cache(f.obj, f.list);
}

// Full lists (capacity 10) of obj and of every ancestor that needs one, each
// cached as it is finished; parents first, with an explicit stack so that
// long chains need no deep recursion. An empty answer caused by a parent
// outside every system is cached too: working it out again on every request
// would walk the whole ancestry of each object of a long chain, once per
// computation. Building a coordinate system on a point invalidates the
// caches below it (obj_new), so the cached answer cannot go stale. 0 when
// memory runs out or the parents loop back.
bool collect_full(FigObject* obj, CsList* out)
{
    *out = CsList{};
    if (obj->cs_cache_valid) {
        read_cache(obj, out);
        return true;
    }
    int32_t depth_limit = obj->list ? obj->list->count + 2 : 1 << 20;
    WorkStack<CollectFrame> stack;
    if (!stack.push({obj, 0, 0, is_region_like(obj) ? 1 : 0, nullptr, {}}))
        return false;
    CsList child = {};
    while (!stack.empty()) {
        CollectFrame& f = stack.top();
        bool empty = false;
        bool pushed = false;
        if (f.waiting_for) {
            FigObject* parent = f.waiting_for;
            f.waiting_for = nullptr;
            if (take_parent_list(f, parent, child) == STEP_EMPTY)
                empty = true;
        }
        while (!empty && f.next_parent < f.obj->parent_count) {
            FigObject* parent = f.obj->parents[f.next_parent++];
            if (!parent)
                continue;
            if (!obj_is_coordsystem(parent) && (obj_number_value(parent) || obj_is_expression(parent)))
                continue;
            if (parent->cs_cache_valid) {
                CsList own;
                read_cache(parent, &own);
                if (take_parent_list(f, parent, own) == STEP_EMPTY)
                    empty = true;
                continue;
            }
            if (stack.count > depth_limit)
                return false;
            f.waiting_for = parent;
            CollectFrame next = {parent, 0, 0, is_region_like(parent) ? 1 : 0, nullptr, {}};
            if (!stack.push(next))
                return false;
            pushed = true;
            break;
        }
        if (pushed)
            continue;
        CollectFrame done = stack.pop();
        child = CsList{};
        if (empty)
            store_in_cache(done.obj, child);
        else {
            finish_list(done);
            child = done.list;
        }
    }
    *out = child;
    return true;
}

}  // namespace

// ---- The coordinate systems an object depends on -----------------------------------

int obj_collect_coordsystems(FigObject* obj, FigObject** out_list, int32_t* out_count, int32_t capacity)
{
    if (out_count)
        *out_count = 0;
    if (!obj || !out_count || (capacity > 0 && !out_list))
        return 0;
    CsList list;
    if (!collect_full(obj, &list))
        return 0;
    if (capacity > OBJ_CS_CACHE_SIZE)
        capacity = OBJ_CS_CACHE_SIZE;
    int32_t n = list.count < capacity ? list.count : (capacity > 0 ? capacity : 0);
    for (int32_t i = 0; i < n; ++i)
        out_list[i] = list.items[i];
    *out_count = n;
    return 1;
}

FigObject* obj_get_first_coordsystem(FigObject* obj)
{
    // Every computation asks this through its frame; a cached list answers
    // at once.
    if (obj && obj->cs_cache_valid)
        return obj->cs_cache_count > 0 ? obj->cs_cache_first : nullptr;
    FigObject* list[CS_LIST_CAPACITY];
    int32_t count = 0;
    if (!obj_collect_coordsystems(obj, list, &count, CS_LIST_CAPACITY) || count == 0)
        return nullptr;
    return list[0];
}

FigObject* obj_find_coordsystem(FigObject* obj)
{
    return obj_get_first_coordsystem(obj);
}

FigObject* obj_find_common_coordsystem(FigObject* const* objects, int32_t count)
{
    if (!objects || count <= 0)
        return nullptr;
    FigObject* first[CS_LIST_CAPACITY];
    int32_t first_count = 0;
    if (!obj_collect_coordsystems(objects[0], first, &first_count, CS_LIST_CAPACITY) || first_count == 0)
        return nullptr;
    bool present[CS_LIST_CAPACITY];
    for (int32_t i = 0; i < first_count; ++i)
        present[i] = true;
    for (int32_t j = 1; j < count; ++j) {
        FigObject* other[CS_LIST_CAPACITY];
        int32_t other_count = 0;
        if (!obj_collect_coordsystems(objects[j], other, &other_count, CS_LIST_CAPACITY) || other_count == 0)
            return nullptr;
        for (int32_t i = 0; i < first_count; ++i) {
            bool found = false;
            for (int32_t k = 0; k < other_count && !found; ++k)
                found = other[k] == first[i];
            present[i] = present[i] && found;
        }
    }
    for (int32_t i = 0; i < first_count; ++i)
        if (present[i])
            return first[i];
    return nullptr;
}

int obj_push_coordsystem_frame(FigObject* obj)
{
    FigObject* cs = obj_get_first_coordsystem(obj);
    if (!cs_current(cs))
        return 0;
    Vec2 origin, u, v;
    if (!obj_coordsystem_origin_data(cs, &origin) || !obj_coordsystem_axes_data(cs, &u, &v))
        return 0;
    return geo_push_frame(&u, &v, &origin) == 1 ? 1 : 0;
}

// ---- Coordinate systems ----------------------------------------------------------------

FigObject* obj_get_coordsystem(FigObject* obj)
{
    if (!obj)
        return nullptr;
    if (obj_is_coordsystem(obj))
        return obj;
    if (obj->parent_count > 0 && obj_is_coordsystem(obj->parents[0]))
        return obj->parents[0];
    return nullptr;
}

int obj_get_coordsystem_origin(FigObject* obj, Vec2* out_origin)
{
    if (out_origin)
        *out_origin = Vec2{};
    if (!out_origin)
        return 0;
    return obj_coordsystem_origin_data(current_coordsystem_of(obj), out_origin);
}

int obj_get_coordsystem_axes(FigObject* obj, Vec2* out_axis1, Vec2* out_axis2)
{
    if (out_axis1)
        *out_axis1 = Vec2{};
    if (out_axis2)
        *out_axis2 = Vec2{};
    if (!out_axis1 || !out_axis2)
        return 0;
    return obj_coordsystem_axes_data(current_coordsystem_of(obj), out_axis1, out_axis2);
}

int obj_get_coordsystem_grad_steps(FigObject* obj, Vec2* out_steps)
{
    if (!out_steps)
        return 0;
    *out_steps = {1.0, 1.0};
    return obj_coordsystem_grad_steps(current_coordsystem_of(obj), out_steps);
}

int obj_get_coordsystem_clip(FigObject* obj)
{
    return obj_coordsystem_clip_data(current_coordsystem_of(obj)) ? 1 : 0;
}

int obj_coordsystem_is_degenerate(FigObject* obj)
{
    return obj_coordsystem_data_is_degenerate(current_coordsystem_of(obj));
}

int obj_coordsystem_is_square(FigObject* obj)
{
    return obj_coordsystem_data_is_square(current_coordsystem_of(obj));
}

bool obj_coordsystem_is_orthonormal(FigObject* obj)
{
    return obj_coordsystem_data_is_orthonormal(current_coordsystem_of(obj)) != 0;
}

int obj_coordsystem_has_both_axes(FigObject* obj)
{
    FigObject* cs = current_coordsystem_of(obj);
    if (!cs)
        return 0;
    FigObject* first = obj_find_axis(cs, 0, nullptr);
    FigObject* second = obj_find_axis(cs, 1, nullptr);
    return first && second ? 1 : 0;
}

int obj_coordsystem_is_single_axis(FigObject* obj)
{
    if (!obj)
        return 0;
    int32_t axes = 0;
    for (int32_t i = 0; i < obj->dependent_count; ++i)
        if (obj_is_coordsystem_axis(obj->dependents[i]))
            ++axes;
    return axes == 1 ? 1 : 0;
}

int obj_get_coords_in_coordsystem(FigObject* obj, const Vec2* point, Vec2* out_coords)
{
    if (!point || !out_coords)
        return 0;
    FigObject* cs = current_coordsystem_of(obj);
    Vec2 origin, u, v, coords;
    if (!obj_coordsystem_origin_data(cs, &origin) || !obj_coordsystem_axes_data(cs, &u, &v))
        return 0;
    if (geo_solve_in_basis(&u, &v, point, &origin, &coords) != 1)
        return 0;
    *out_coords = coords;
    return 1;
}

int obj_get_axis_texts(FigObject* obj, FigObject*** out_texts, int32_t* out_count)
{
    if (out_texts)
        *out_texts = nullptr;
    if (out_count)
        *out_count = 0;
    if (!out_texts || !out_count)
        return 0;
    return obj_coordsystem_axis_texts(current_coordsystem_of(obj), out_count, out_texts);
}

// ---- Axes and grids ----------------------------------------------------------------------

// An axis or a grid stands for its coordinate system here, as everywhere in
// these lookups.
static FigObject* system_or_self(FigObject* obj)
{
    FigObject* cs = obj_get_coordsystem(obj);
    return cs ? cs : obj;
}

FigObject* obj_find_axis(FigObject* obj, int32_t axis_index, int32_t* out_position)
{
    FigObject* holder = system_or_self(obj);
    if (out_position)
        *out_position = holder ? holder->dependent_count : 0;
    if (!holder)
        return nullptr;
    for (int32_t i = 0; i < holder->dependent_count; ++i) {
        FigObject* d = holder->dependents[i];
        if (obj_is_coordsystem_axis(d) && obj_get_axis_index(d) == axis_index) {
            if (out_position)
                *out_position = i;
            return d;
        }
    }
    return nullptr;
}

int32_t obj_get_axis_index(FigObject* axis)
{
    int32_t index = 0;
    if (!obj_is_coordsystem_axis(axis) || !obj_line_get_index(&index, axis))
        return 0;
    return index;
}

int obj_get_axis_vector(FigObject* axis, Vec2* out_vector)
{
    if (out_vector)
        *out_vector = Vec2{};
    if (!obj_is_coordsystem_axis(axis))
        return 0;
    Vec2 u, v;
    if (!obj_coordsystem_axes_data(current_coordsystem_of(axis), &u, &v))
        return 0;
    int32_t index = obj_get_axis_index(axis);
    if (index != 0 && index != 1)
        return 0;
    if (out_vector)
        *out_vector = index == 0 ? u : v;
    return 1;
}

