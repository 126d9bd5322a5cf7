// The growable pointer array, and the small containers built on it: palette
// layouts (groups of tool or action names) and the stack of resource entries
// filled while a resource catalogue is read.
#pragma once

#include <cstdint>

// The array does not own its items. Slots past count are null.
struct PtrArray {
    int32_t capacity; // at least 1
    int32_t count;
    int32_t sorted;   // set by ptr_array_sort, cleared by every push
    void** items;     // owned array of capacity slots
};

// A new empty array (a capacity below 1 becomes 1); null when memory runs out.
PtrArray* ptr_array_new(int32_t capacity);
// Frees the slots and the record, not the items.
void ptr_array_free(PtrArray* array);
// Doubles the capacity, zero-filling the new slots; 1, or 0 for a null or
// broken array, a capacity past the 32-bit range or no memory.
int ptr_array_grow(PtrArray* array);
// The count; 0 for null.
int32_t ptr_array_count(const PtrArray* array);
// Appends item, doubling the capacity when full, and clears sorted; 0, or -1
// when the array is null or cannot grow.
int ptr_array_push(PtrArray* array, void* item);
// Removes item index; later items move down and the freed last slot is
// cleared. 0, or -1 for a null array or a bad index.
int ptr_array_remove_at(int32_t index, PtrArray* array);
// The last item, removed; null when empty.
void* ptr_array_pop(PtrArray* array);
// The first item, removed (the others move down); null when empty.
void* ptr_array_shift(PtrArray* array);
// Sorts the items as ResourceEntry records (res_entry_compare; equal entries
// keep their order) and sets sorted; 1, or 0 for a null array.
int ptr_array_sort(PtrArray* array);

// ---- Palette layouts -----------------------------------------------------

struct ToolLayoutEntry {
    char* name; // owned
};

struct ToolLayoutGroup {
    PtrArray* entries; // of ToolLayoutEntry, owned
};

struct ToolLayout {
    PtrArray* groups; // of ToolLayoutGroup, owned
};

// The name that separates entries inside a group, and the one that starts a
// new group in a name table.
extern const char kToolLayoutSeparator[];  // "-"
extern const char kToolLayoutGroupBreak[]; // "--"

// An entry holding a copy of name; null for a missing or empty name.
ToolLayoutEntry* tool_layout_new_entry(const char* name);
// An empty group (capacity 8); null when memory runs out.
ToolLayoutGroup* tool_layout_new_group();
// Appends a new empty group; 1, or 0 for a null layout or no memory.
int tool_layout_add_group(ToolLayout* layout);
// Appends an entry named name to the last group; 1, or 0 for a null layout, a
// layout without group, a missing or empty name or no memory.
int tool_layout_add_to_last_group(ToolLayout* layout, const char* name);
// A layout built from count names: it starts with one empty group; "--"
// starts a new group and every other name (including "-") becomes an entry of
// the last group. Missing or empty names are skipped. Null for a null table
// with count > 0, a negative count or no memory.
ToolLayout* tool_layout_build(const char* const* names, int32_t count);
// Number of groups; 0 for null.
int32_t tool_layout_group_count(const ToolLayout* layout);
// Number of entries of a group; 0 for a bad group.
int32_t tool_layout_entry_count(const ToolLayout* layout, int32_t group);
// The name of an entry (borrowed), or null out of range.
const char* tool_layout_entry_name(const ToolLayout* layout, int32_t group, int32_t entry);
// The tool command id of an entry's name (tool_id_from_name); 0 for "-", for
// names that are no tool and out of range.
int32_t tool_layout_entry_tool(const ToolLayout* layout, int32_t group, int32_t entry);
// Free the held group or layout with everything it owns, and clear the holder.
void tool_layout_free_group(ToolLayoutGroup** holder);
void tool_layout_free(ToolLayout** holder);
// Byte comparison of an entry's name with name: -1, 0 or 1; 1 when the entry,
// its name or name is missing.
int tool_name_compare(const ToolLayoutEntry* entry, const char* name);
// The built-in layouts of the tool palette and of the action palette, built
// on first use and kept for the life of the program (null only when memory
// ran out).
const ToolLayout* tool_layout_tools();
const ToolLayout* tool_layout_actions();

// ---- Resource entries ----------------------------------------------------

struct ResourceEntry {
    int32_t kind;
    char* name;  // owned
    void* value; // owned
    int32_t size;
};

// Appends a new entry to a stack (a PtrArray of ResourceEntry) that takes
// ownership of name and value; 1, or 0 when the stack or the name is missing
// or memory runs out, and the caller then keeps both.
int res_push_entry(char* name, PtrArray* stack, int32_t kind, void* value, int32_t size);
// Frees every entry with its name and value, clears the slots, sets the count
// to 0 and clears sorted; 1, or 0 for a null stack.
int res_clear_entry_stack(PtrArray* stack);
// Orders by kind, then by the bytes of the name; a missing entry or name
// sorts first. -1, 0 or 1.
int res_entry_compare(const ResourceEntry* a, const ResourceEntry* b);
