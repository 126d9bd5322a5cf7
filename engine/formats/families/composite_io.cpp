/*
 * Reads and writes the members of composite objects as serials: what composite_io_write_values
 * puts out, composite_io_link_members links again, while composite_io_write_rules marks objects
 * without parents and dependents as free.
 */
#include "formats/families/composite_io.h"

#include "kernel/dispatch.h"
#include "kernel/kinds/composite.h"

bool composite_io_link_members(FigureReadContext* context, FigObject* obj, RecordFields* f)
{
    return io_field_link_serials(context, obj, f, obj_link_member);
}

bool composite_io_write_values(TextBuf* record, FigObject* obj)
{
    int32_t count = 0;
    FigObject** members = obj_get_members(obj, &count);
    return io_put_serials(record, members, count);
}

uint32_t composite_io_write_rules(const FigObject* obj)
{
    return obj->parent_count == 0 && obj_get_dependent_count(obj) == 0 ? IO_WRITE_FREE : 0;
}
