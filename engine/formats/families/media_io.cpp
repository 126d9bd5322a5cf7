// Creation records of media: a free medium's centre, size and resource
// name; an attached medium's size and name behind its holder; the images of
// a medium by their parents alone.
#include "formats/io_family_table.h"
#include "kernel/kinds/media.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

namespace {

// A free medium's five values are centre x and y, width, height and name. One on a point drops the
// centre and names its holder as a parent instead, leaving three.
bool media_shape(int32_t kind, int32_t subkind, const char*, CreationShape* out)
{
    switch (kind) {
    case KIND_FREE_MEDIA: *out = {0, 5}; return true;
    case KIND_MEDIA_ON_POINT: *out = {1, 3}; return true;
    case KIND_BUILT_MEDIA:
        *out = {io_transform_parent_count(BLOCK_MEDIA, subkind), 0};
        // An image whose subtype has no known parent count is refused.
        return out->parents != 0;
    default: return false;
    }
}

// The size and name end the record; what the record made is taken away
// when a setter refuses them.
FigObject* media_finish(ObjectList* list, FigObject* obj, int32_t before, RecordFields* f)
{
    double w = 0, h = 0;
    char* name = nullptr;
    // The reads run left to right and so must follow the record's order. Both setters wait until
    // the size and name have been read. A null obj takes the same way out, so callers may pass a
    // failed creation straight in.
    if (!obj || !io_field_number(f, &w) || !io_field_number(f, &h) || !io_field_string(f, true, &name) ||
        !obj_set_media_size(obj, w, h) || !obj_set_media_file(obj, name))
        obj = io_refuse_new(list, obj, before);
    mem_free(name);
    return obj;
}

// The list's size is taken before anything is created, so a later refusal can be measured against
// it.
FigObject* media_construct(const CreationInput* in, RecordFields* f)
{
    ObjectList* list = in->list;
    const int32_t before = list->count;
    switch (in->kind) {
    case KIND_FREE_MEDIA: {
        Vec2 centre{};
        // The centre leads the record, so it has to be read before media_finish takes the rest.
        // Nothing exists yet, and a plain null is enough on failure.
        if (!io_field_number(f, &centre.x) || !io_field_number(f, &centre.y))
            return nullptr;
        FigObject* obj = obj_create_freemedia(list);
        if (obj && !obj_set_media_position(obj, &centre, 0))
            return io_refuse_new(list, obj, before);
        return media_finish(list, obj, before, f);
    }
    case KIND_MEDIA_ON_POINT:
        return media_finish(list, obj_create_attachedmedia(list, in->parents[0]), before, f);
    // Images have no size or name in their record, so they do not pass through media_finish.
    case KIND_BUILT_MEDIA:
        return obj_create_built_media(list, in->search, in->count, in->parents, in->subkind);
    default: return nullptr;
    }
}

bool media_write_values(TextBuf* record, FigObject* obj)
{
    const MediaData* d = obj_media_data(obj);
    if (obj->kind == KIND_FREE_MEDIA) {
        // The centre belongs to the data of free media alone; the cast is valid because the kind
        // was tested just above.
        const Vec2 centre = static_cast<const FreeMediaData*>(obj_family_data(obj))->position;
        if (!io_put_numbers(record, {centre.x, centre.y}))
            return false;
    }
    // An image is written by its parents alone, so it succeeds here without its media data being
    // looked at.
    if (obj->kind == KIND_BUILT_MEDIA)
        return true;
    // A medium without a name is written with an empty string, which keeps the number of values
    // that media_shape announces.
    return d && io_put_numbers(record, {d->width, d->height}) && io_put_string_value(record, d->name ? d->name : "", true);
}

// Only a free medium gets the free rule; the other kinds depend on parents.
uint32_t media_write_rules(const FigObject* obj)
{
    return obj->kind == KIND_FREE_MEDIA ? IO_WRITE_FREE : 0;
}

// Reads the centre, shifts it and sets it again. When no position can be had, the medium stays
// where it is.
void media_offset(FigObject* obj, double dx, double dy)
{
    Vec2 centre{};
    if (obj_get_media_position(obj, &centre)) {
        centre.x += dx;
        centre.y += dy;
        obj_set_media_position(obj, &centre, 0);
    }
}

}  // namespace

extern constexpr FormatFamilyOps media_format_ops = [] {
    FormatFamilyOps ops = {};
    ops.creation_shape = media_shape;
    ops.construct = media_construct;
    ops.write_values = media_write_values;
    ops.write_rules = media_write_rules;
    ops.offset = media_offset;
    return ops;
}();
