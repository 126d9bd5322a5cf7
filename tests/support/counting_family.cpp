/*
 * Puts the test family's operations into the kernel's dispatch and keeps the counts and logs that
 * tests read back. A computation bumps the object's own counter and the shared total, then works
 * from the values its parents already hold, without recomputing them. The total, both logs, the
 * logging switch and the hook are process-wide and carry over from one test to the next until they
 * are reset.
 */
#include "support/counting_family.h"

#include <cstdlib>

#include "kernel/dispatch.h"

#include "kernel/graph.h"

static int64_t g_total = 0;
static std::vector<FigObject*> g_log;
static bool g_logging = false;
static void (*g_compute_hook)(FigObject* obj) = nullptr;

void counting_set_compute_hook(void (*hook)(FigObject* obj))
{
    g_compute_hook = hook;
}

void counting_set_logging(bool on)
{
    g_logging = on;
}

const std::vector<FigObject*>& counting_log(void)
{
    return g_log;
}

static std::vector<double> g_freed;

void counting_clear_log(void)
{
    g_log.clear();
    g_freed.clear();
}

const std::vector<double>& counting_freed(void)
{
    return g_freed;
}

static int counting_free(FigObject* obj)
{
    // The offset identifies the object here, since its pointer is of no use once the data is gone.
    if (g_logging)
        g_freed.push_back(counting_data(obj)->offset);
    return 1;
}

CountingData* counting_data(FigObject* obj)
{
    // Null for other kinds as well, which lets counting_compute skip parents outside the family.
    if (!obj || (obj->kind != KIND_COUNTING && obj->kind != KIND_COUNTING_FAILING))
        return nullptr;
    return static_cast<CountingData*>(obj_kind_data(obj));
}

int counting_compute(FigObject* obj)
{
    CountingData* data = counting_data(obj);
    if (!data)
        return 0;
    ++data->computations;
    ++g_total;
    if (g_logging)
        g_log.push_back(obj);
    if (data->marks_changed)
        obj_mark_changed(data->marks_changed);
    if (g_compute_hook)
        g_compute_hook(obj);
    // The failing kind leaves only after being counted, logged and shown to the hook; its stored
    // value stays as it was.
    if (obj->kind == KIND_COUNTING_FAILING)
        return 0;
    // With offset 2 and parents holding 3 and 4 the value becomes 9.
    double sum = data->offset;
    for (int32_t i = 0; i < obj->parent_count; ++i)
        if (CountingData* parent = counting_data(obj->parents[i]))
            sum += parent->value;
    data->value = sum;
    return 1;
}

static int counting_geometry(FigObject* obj, const WorldRect*, ObjGeometry* geom)
{
    geom->point_count = 1;
    // One point is two doubles; the array is handed over in geom and not freed here.
    geom->points = static_cast<double*>(std::malloc(2 * sizeof(double)));
    geom->points[0] = counting_data(obj)->value;
    geom->points[1] = 0.0;
    return 1;
}

static int counting_parents_valid(FigObject* const*, int32_t count, int32_t, int32_t)
{
    return count <= 3 ? 1 : 0;
}

static int counting_copy(FigObject* dst, const FigObject* src)
{
    // Only the offset is copied here, not the value or the computation count.
    counting_data(dst)->offset = counting_data(const_cast<FigObject*>(src))->offset;
    return 1;
}

void counting_family_install(void)
{
    FamilyOps ops = {};
    ops.compute = counting_compute;
    ops.emit = counting_geometry;
    ops.parents_valid = counting_parents_valid;
    ops.copy_data = counting_copy;
    ops.free_data = counting_free;
    kind_register_host_family(&ops);
}

FigObject* counting_new(ObjectList* list, int32_t parent_count, FigObject* const* parents, int32_t kind)
{
    return obj_new(obj_record_size(sizeof(CountingData), kind), list, kind, parent_count, parents);
}

int64_t counting_total(void)
{
    return g_total;
}

void counting_reset_total(void)
{
    g_total = 0;
}
