// What the host's change dispatch asks of the document beyond its dirty
// word: the navigation part of a queued action request, the sequence
// recording state, and a selection made by a click of the host.
#pragma once

#include <cstdint>

struct ActionTable;
struct DocRecord;

// Carries out the script's page navigation ("goto_page" with next,
// previous, first, last or a page number; "latest_displayed" is the
// host's) and tool selection ("select_tool" with a tool name) in entry
// order. 0 when at least one of them was carried out; -2 when none was,
// also for a null script or document.
int32_t act_script_run_navigation(ActionTable* script, DocRecord* doc);
// Selects the object under the view point (pixels) and raises 0x201. Mode
// 0 replaces the selection; any other mode adds to it. 1 when the point
// was examined (also over an empty spot, which selects nothing new); 0
// for a missing document or figure, when picking fails or memory runs out.
int doc_select_at(DocRecord* doc, double x, double y, int32_t mode);
