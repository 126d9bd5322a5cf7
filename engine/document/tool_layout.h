// Palette layouts: the groups of tool or action names of the tool menus and
// palettes, and the two built-in layouts. An entry's tool comes from the tool
// table, which is why the layouts live beside it.
#pragma once

#include <cstdint>

#include "kernel/ptr_array.h"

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
// A layout without any group; null when memory runs out.
ToolLayout* tool_layout_new();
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
