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
// The name of the command id, or null when no row has it.
const char* tool_name_from_id(int32_t command_id);
// The style class of the command id; -1 when it has none or no row has it.
int32_t tool_style_class(int32_t command_id);
// The default of the one-shot flag: 0 or 1 (0 when no row has the id).
int32_t tool_one_shot_default(int32_t command_id);
// Whether the tool-parameter editor offers the tool's option: 0 or 1 (0
// when no row has the id).
int32_t tool_option_offered(int32_t command_id);

// Whether the tool may be chosen while a sequence is captured, indexed by
// command id - 2 (ids 2 to 136): 1 or 0; 0 outside that range.
int32_t seq_tool_recordable(int32_t id_minus_2);
