// The output that a figure text is written into, the byte source it is read
// from, and the lookup of objects by their serial during a read.
#include <cstring>

#include "formats/io_figure.h"
#include "kernel/object.h"
#include "kernel/object_list.h"
#include "kernel/util.h"

// Room beyond the need when the output grows: small texts grow in small
// steps, large ones by 4096 bytes at a time on top of the doubling below.
static int32_t io_out_spare(int32_t needed)
{
    if (needed < 1024)
        return 512;
    if (needed < 2048)
        return 1024;
    if (needed < 4096)
        return 2048;
    return 4096;
}

int io_out_append(const char* text, void* output)
{
    FigureOutput* out = static_cast<FigureOutput*>(output);
    if (!text || !*text || !out)
        return 0;
    size_t chunk = strlen(text);
    size_t extra = out->line_breaks ? 2 : 0;
    size_t needed = static_cast<size_t>(out->length) + chunk + extra;
    if (needed > 0x7FFFFFF0u)
        return 0;
    if (!out->data || needed > static_cast<size_t>(out->capacity)) {
        // Growing by a fixed step alone would make writing a large figure
        // quadratic: never grow by less than the text so far.
        size_t capacity = needed + static_cast<size_t>(io_out_spare(static_cast<int32_t>(needed)));
        if (capacity < static_cast<size_t>(out->capacity) * 2)
            capacity = static_cast<size_t>(out->capacity) * 2;
        if (capacity > 0x7FFFFFF0u)
            capacity = needed;
        char* grown = static_cast<char*>(mem_realloc(capacity, out->data));
        if (!grown)
            return 0;
        out->data = grown;
        out->capacity = static_cast<int32_t>(capacity);
    }
    memcpy(out->data + out->length, text, chunk);
    out->length += static_cast<int32_t>(chunk);
    if (extra) {
        out->data[out->length++] = '\r';
        out->data[out->length++] = '\n';
    }
    return 1;
}

int io_char_source_next(unsigned char* out, void* source)
{
    CharSource* src = static_cast<CharSource*>(source);
    if (!out || !src || !src->data || src->position >= src->length || src->position < 0)
        return 0;
    *out = static_cast<unsigned char>(src->data[src->position++]);
    return 1;
}

FigObject* obj_list_find_by_serial(ObjectList* list, int32_t serial)
{
    if (!list || serial < 1)
        return nullptr;
    for (FigObject* obj = list->first; obj; obj = obj->next)
        if (obj->details->text_number == serial)
            return obj;
    return nullptr;
}

FigObject* io_resolve_serial(SerialCache* cache, ObjectList* list, int32_t serial)
{
    if (!list || serial < 1)
        return nullptr;
    if (cache && cache->index && serial < cache->index_count) {
        FigObject* indexed = cache->index[serial];
        if (indexed && indexed->details->text_number == serial && indexed->list == list)
            return indexed;
    }
    if (cache) {
        int32_t last = (cache->next + IO_SERIAL_CACHE_SIZE - 1) % IO_SERIAL_CACHE_SIZE;
        for (int32_t i = 0; i < cache->count; ++i) {
            FigObject* entry = cache->entries[(last - i + IO_SERIAL_CACHE_SIZE) % IO_SERIAL_CACHE_SIZE];
            if (entry && entry->details->text_number == serial && entry->list == list)
                return entry;
        }
    }
    FigObject* found = obj_list_find_by_serial(list, serial);
    if (found && cache) {
        cache->entries[cache->next] = found;
        cache->next = (cache->next + 1) % IO_SERIAL_CACHE_SIZE;
        if (cache->count < IO_SERIAL_CACHE_SIZE)
            ++cache->count;
    }
    return found;
}
