// Whether a click on an object chooses a tool: such a click must be
// recorded even with the pointer tool, because the tool it chooses
// becomes current only after its release.
#pragma once

struct FigObject;

// True for a macro button, and for a button whose script's first event is
// "onClick" with a "select_tool" command naming a tool. False for null and
// anything else.
bool seq_click_chooses_tool(FigObject* obj);
