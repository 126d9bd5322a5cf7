// Creation records of containers, free or attached to a point: position
// and size, then the serials of their tokens.
#include <cstring>

#include "formats/io_family_table.h"
#include "kernel/accessors.h"
#include "kernel/composite_constructors.h"
#include "kernel/kinds/container_access.h"
#include "kernel/kinds/container.h"
#include "kernel/object_list.h"
#include "kernel/setters.h"
#include "kernel/util.h"

namespace {

// The value count is -1, left open, because a varying number of token serials follows the position
// and size.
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
    // The short-circuit order is the field order. A free container's 10,20,100,50 gives position
    // (10, 20) and size 100 by 50; an attached one has no position fields, so its record starts
    // with the width.
    if ((free_container && (!io_field_number(f, &position.x) || !io_field_number(f, &position.y))) ||
        !io_field_number(f, &width) || !io_field_number(f, &height))
        return nullptr;
    ObjectList* list = in->list;
    // The list's length before creation tells io_refuse_new where the list stood, should the
    // position or size be rejected further down.
    int32_t before = list->count;
    FigObject* obj = free_container ? obj_create_freecontainer(list) : obj_create_container_1pt(list, in->parents[0]);
    if (obj && ((free_container && !obj_set_container_position(obj, &position)) ||
                !obj_set_container_size(obj, width, height)))
        return io_refuse_new(list, obj, before);
    return obj;
}

// Continues where container_construct stopped: the fields left after the size are token serials,
// and obj_container_add is the function that puts a token into the container.
bool container_link_tokens(FigureReadContext* context, FigObject* obj, RecordFields* f)
{
    return io_field_link_serials(context, obj, f, obj_container_add);
}

// Must keep the order in which container_construct and container_link_tokens read: position for
// the free kind only, then size, then serials.
bool container_write_values(TextBuf* record, FigObject* obj)
{
    Vec2 position = {0, 0};
    double width = 0, height = 0;
    // The position is fetched for both kinds, so a failure to get it also fails an attached
    // container, whose position is not written.
    if (!obj_get_container_position(obj, &position) || !obj_get_container_size(obj, &width, &height))
        return false;
    if (obj->kind == KIND_CONTAINER && !io_put_numbers(record, {position.x, position.y}))
        return false;
    FigObject** tokens = nullptr;
    int32_t count = 0;
    if (!io_put_numbers(record, {width, height}) || !obj_get_container_contents(obj, &tokens, &count))
        return false;
    // The result is kept so that the token array, which this function has to release, is freed
    // whether or not the serials could be written.
    bool ok = io_put_serials(record, tokens, count);
    mem_free(tokens);
    return ok;
}

// A container's layout depends on its point: without it, it stands alone.
uint32_t container_write_rules(const FigObject*)
{
    return IO_WRITE_FREE | IO_WRITE_FREE_WITHOUT_PARENT;
}

void container_write_attributes(AttributeWriter& w, FigObject* obj)
{
    int32_t closed = 0, iconized = 0, opaque = 0;
    if (obj_get_container_state(obj, &closed, &iconized, &opaque)) {
        // The longest text, "closed|iconized|opaque", takes 22 characters and the terminator, so
        // 32 are enough. A further word needs this size checked again.
        char text[32] = "";
        const char* words[] = {closed ? "closed" : nullptr, iconized ? "iconized" : nullptr,
                               opaque ? "opaque" : nullptr};
        for (const char* word : words) {
            if (!word)
                continue;
            // The bar goes in only once there is text before it, so iconized and opaque give
            // "iconized|opaque".
            if (*text)
                std::strcat(text, "|");
            std::strcat(text, word);
        }
        // "default" contains none of the three state words, so reading it back turns all three
        // flags off.
        io_attr_put(w, ATTR_CONTAINERSTATE, *text ? text : "default");
    }
    int32_t columns = 0, rows = 0;
    if (obj_get_container_grid(obj, &columns, &rows)) {
        char text[32];
        // Rows come first in the text although the getter yields columns first: 2 rows and 3
        // columns give "2,3". Anything below 1 is written as 0.
        io_attr_int_text(rows < 1 ? 0 : rows, text);
        std::strcat(text, ",");
        io_attr_int_text(columns < 1 ? 0 : columns, text + std::strlen(text));
        io_attr_put(w, ATTR_CONTAINERGRID, text);
    }
}

// False for a grid larger than any container holds: the text is damaged.
bool read_grid(FigObject* obj, const char* value)
{
    int32_t rows = 0, columns = 0;
    // Text that doesn't parse is skipped with true and the grid stays as it was; false is kept for
    // a size that the setter rejects.
    if (!io_attr_scan_d(&value, &rows) || !io_attr_scan_comma(&value) || !io_attr_scan_d(&value, &columns))
        return true;
    // One side below 1 clears both, so "3,0" is set as 0 by 0.
    if (rows < 1 || columns < 1)
        rows = columns = 0;
    return obj_set_container_grid(obj, columns, rows) != 0;
}

bool container_read_attribute(AttributeReader& r, int32_t code, const char* value)
{
    // The words are searched for anywhere in the text, so their order doesn't matter, and a word
    // that is absent switches its flag off.
    if (code == ATTR_CONTAINERSTATE)
        obj_set_container_state(r.obj, std::strstr(value, "closed") != nullptr,
                                std::strstr(value, "iconized") != nullptr, std::strstr(value, "opaque") != nullptr);
    else if (code == ATTR_CONTAINERGRID)
        return read_grid(r.obj, value);
    return true;
}

// Items stand in front of their container in the list.
void container_finish_after_all(FigObject* container)
{
    for (int32_t j = 0; j < container->dependent_count; ++j) {
        FigObject* item = container->dependents[j];
        // Dependents may include empty slots and objects that are not tokens of this container;
        // those keep their place.
        if (item && obj_token_container(item) == container)
            obj_list_move_before(container, item, container->list);
    }
}

}  // namespace

extern constexpr FormatFamilyOps container_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = container_shape;
    ops.construct = container_construct;
    ops.link_members = container_link_tokens;
    ops.write_values = container_write_values;
    ops.write_rules = container_write_rules;
    ops.finish_after_all = container_finish_after_all;
    ops.write_attributes = container_write_attributes;
    ops.read_attribute = container_read_attribute;
    return ops;
}();
