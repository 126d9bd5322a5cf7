// Catalogues of named strings, bitmaps and integers, read from the catalogue
// XML, each falling back to the next catalogue of its chain.
#pragma once

#include <cstdint>

#include "kernel/ptr_array.h"
#include "kernel/res_entry.h"

// Kind codes of the entries; they double as the bits of a kind mask.
enum : int32_t {
    RES_KIND_BITMAP = 1,
    RES_KIND_STRING = 2,
    RES_KIND_INT = 4,
};

struct ResourceCatalog {
    uint32_t kinds;           // mask of the kinds loaded so far
    PtrArray* entries;        // owned ResourceEntry records, sorted on first lookup
    ResourceCatalog* next;    // consulted when a name is not found here; not owned
};

// A new empty catalogue (no kinds loaded) whose entry array starts with the
// given capacity (below 1 counts as 1), falling back to next (may be null);
// null when memory runs out.
ResourceCatalog* res_new(ResourceCatalog* next, int32_t capacity);
// Frees the catalogue with every entry, its name and value, but not the
// catalogues after it, and clears *holder. Does nothing for a null holder or
// an empty one.
void res_free(ResourceCatalog** holder);
// The first entry named name whose kind is in kinds (a kind code, or several
// or-ed together, tried bitmap, string, integer), searching the catalogue and
// then those it falls back to; a catalogue is searched only for kinds it has
// loaded, and is sorted at its first search after loading. Null for a null
// catalogue or name, or when no catalogue of the chain holds the name.
const ResourceEntry* res_lookup(ResourceCatalog* catalog, const char* name, int32_t kinds);
// Reads length bytes of catalogue XML and adds every entry whose kind is in
// kinds to the catalogue; string and integer values keep their text (with a
// terminating zero past size), values marked base64 are decoded. True when the
// whole text parsed, and the kinds are then recorded as loaded. False for a
// missing catalogue or text, a negative length, malformed XML or no memory;
// entries read before the fault stay in the catalogue.
bool res_load(ResourceCatalog* catalog, const char* text, int32_t length, uint32_t kinds);
// A new zero-terminated copy of the value of the string entry named name in
// length bytes of catalogue XML, read without keeping a catalogue and stopping
// at that entry. Null for a missing name or text, a negative length, a name
// that is not there, XML malformed before the entry, or no memory.
char* res_find_string(const char* name, const char* text, int32_t length);
