// Feeds arbitrary bytes to the resource catalogue reader: loading, looking
// every read name up again along a chain, and the single-string search.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "formats/res_catalog.h"
#include "kernel/util.h"

namespace {

// A name read from the text must be found again, with its own kind and name.
void check_lookups(ResourceCatalog* first)
{
    const PtrArray* entries = first->next->entries;
    for (int32_t i = 0; i < entries->count; ++i) {
        const ResourceEntry* entry = static_cast<const ResourceEntry*>(entries->items[i]);
        const ResourceEntry* found = res_lookup(first, entry->name, entry->kind);
        if (!found || found->kind != entry->kind || std::strcmp(found->name, entry->name) != 0)
            __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const char* text = reinterpret_cast<const char*>(data);
    int32_t length = int32_t(size);
    ResourceCatalog* fallback = res_new(nullptr, 4);
    ResourceCatalog* first = res_new(fallback, 4);
    if (fallback && first) {
        res_load(fallback, text, length, RES_KIND_BITMAP | RES_KIND_STRING | RES_KIND_INT);
        fallback->kinds = RES_KIND_BITMAP | RES_KIND_STRING | RES_KIND_INT;
        res_load(first, text, length, RES_KIND_STRING);
        check_lookups(first);
        res_lookup(first, "ok", RES_KIND_STRING | RES_KIND_BITMAP);
    }
    mem_free(res_find_string("ok", text, length));
    res_free(&first);
    res_free(&fallback);
    return 0;
}
