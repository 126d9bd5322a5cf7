// The built-in table of tools and actions the user can pick: name (the key
// used by tool bars, the tool editor and action scripts), command id, style
// class and the two flags. Rows are sorted by name (byte order) so lookups by
// name bisect; names and command ids are both unique.
#pragma once

#include <cstdint>

struct ToolTableRow {
    const char* name;
    int32_t command_id;  // negative for the actions (button presets and commands)
    int32_t style_class; // default style slot of the objects it creates; -1 none
    int32_t offered;     // 1 when the tool-parameter editor offers its option
    int32_t one_shot;    // default of the return-to-pointer flag
};

extern const ToolTableRow kToolTable[];
extern const int32_t kToolTableCount;

// The command id of a tool or action name; 0 for null, "-" and unknown names.
int32_t tool_id_from_name(const char* name);
