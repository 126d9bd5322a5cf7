// Creation records of containers, free or attached to a point: position
// and size, then the serials of their tokens.
#include "formats/io_family_table.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/container_access.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

bool container_shape(int32_t kind, int32_t, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_CONTAINER: *out = {0, -1}; return true;
    case KIND_ATTACHED_CONTAINER: *out = {1, -1}; return true;
    default: return false;
    }
}

FigObject* container_construct(const CreationInput* in, RecordFields* f)
{
    if (in->kind != KIND_CONTAINER && in->kind != KIND_ATTACHED_CONTAINER)
        return nullptr;
    bool free_container = in->kind == KIND_CONTAINER;
    Vec2 position = {0, 0};
    double width, height;
    if ((free_container && (!io_field_number(f, &position.x) || !io_field_number(f, &position.y))) ||
        !io_field_number(f, &width) || !io_field_number(f, &height))
        return nullptr;
    ObjectList* list = in->list;
    int32_t before = list->count;
    FigObject* obj = free_container ? obj_create_freecontainer(list) : obj_create_container_1pt(list, in->parents[0]);
    if (obj && ((free_container && !obj_set_container_position(obj, &position)) ||
                !obj_set_container_size(obj, width, height)))
        return io_refuse_new(list, obj, before);
    return obj;
}

bool container_link_tokens(FigureReadContext* context, FigObject* obj, RecordFields* f)
{
    return io_field_link_serials(context, obj, f, obj_container_add);
}

bool container_write_values(TextBuf* record, FigObject* obj)
{
    Vec2 position = {0, 0};
    double width = 0, height = 0;
    if (!obj_get_container_position(obj, &position) || !obj_get_container_size(obj, &width, &height))
        return false;
    if (obj->kind == KIND_CONTAINER && !io_put_numbers(record, {position.x, position.y}))
        return false;
    FigObject** tokens = nullptr;
    int32_t count = 0;
    if (!io_put_numbers(record, {width, height}) || !obj_get_container_contents(obj, &tokens, &count))
        return false;
    bool ok = io_put_serials(record, tokens, count);
    mem_free(tokens);
    return ok;
}

// A container's layout depends on its point: without it, it stands alone.
uint32_t container_write_rules(const FigObject*)
{
    return IO_WRITE_FREE | IO_WRITE_FREE_WITHOUT_PARENT;
}

}  // namespace

extern const FormatFamilyOps container_format_ops = {
    container_shape, container_construct, container_link_tokens, container_write_values, nullptr,
    container_write_rules, nullptr, nullptr, nullptr, IO_FINISH_CONTAINER,
};
