// Command ids of the tools that the engine's own rules name (the full table
// of tools is the document's tool table).
#pragma once

#include <cstdint>

enum ToolCommand : int32_t {
    TOOL_CMD_POINTER = 1,
    TOOL_CMD_ANIMANIPULATION = 2,
    TOOL_CMD_DELETE = 3,
    TOOL_CMD_DELETE_UNLOCKED = 4,
    TOOL_CMD_CHOOSE_FIRST = 5,
    TOOL_CMD_VALUABLE_CHOOSE = 12,
    TOOL_CMD_RESETABLE_CHOOSE = 13,
    TOOL_CMD_CHOOSE_LAST = 16,
    TOOL_CMD_MASK = 17,
    TOOL_CMD_MASK_UNLOCKED = 18,
    TOOL_CMD_TEMPLATE = 24,
    TOOL_CMD_SELECT_SCORE = 26,
    TOOL_CMD_TEXT = 27,
    TOOL_CMD_FREE_VALUE_LAST = 31,
    TOOL_CMD_CALCULATOR = 37,
    TOOL_CMD_GRAPH = 75,
    TOOL_CMD_EXPRESSION_INSTANTIATION = 91,
    TOOL_CMD_MEDIA = 104,
    TOOL_CMD_MODEL = 105,
    TOOL_CMD_TEXT_ZONE = 127,
    TOOL_CMD_TEXT_NOTE = 128,
    TOOL_CMD_GRID = 131,
    TOOL_CMD_AXIS = 132,
    TOOL_CMD_REDEFINITION = 133,
    TOOL_CMD_MACRO_CREATION = 136,
    TOOL_CMD_VIRTUAL_COMPASS = 138,
};

// True for the choose tools (5 to 16), which pick objects for a script.
inline bool tool_is_choose_command(int32_t id)
{
    return id >= TOOL_CMD_CHOOSE_FIRST && id <= TOOL_CMD_CHOOSE_LAST;
}
