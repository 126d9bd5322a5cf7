// What the host's change dispatch asks of the document beyond its dirty
// word: the navigation part of a queued action request, the sequence
// recording state, and a selection made by a click of the host.
#pragma once

#include <cstdint>

struct DocRecord;
struct EventScript;

// Carries out the script's page navigation ("goto_page" with one argument:
// next, previous, first, last or a page number, after clearing the
// selection; "latest_displayed" is the host's) and tool selection
// ("select_tool" with a tool name and an optional repeat flag; the tool
// already current gives way to the pointer tool; nothing while the
// button-placing tool is current) in command order. 0 when the last
// command it handled succeeded; -2 when it handled none or the last one
// failed, kept in the script so that later runs answer -2 at once; -1 for
// a script that did not parse; -2 for a null script or document.
int32_t act_script_run_navigation(EventScript* script, DocRecord* doc);
// Selects the object under the view point (pixels) and raises 0x201. Mode
// 0 replaces the selection; any other mode adds to it. 1 when the point
// was examined (also over an empty spot, which selects nothing new); 0
// for a missing document or figure, when picking fails or memory runs out.
int doc_select_at(DocRecord* doc, double x, double y, int32_t mode);
