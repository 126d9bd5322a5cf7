// The document's tool entry points: choosing the current tool with its
// settings, Escape on the tool, and what the host reads back.
#pragma once

#include <cstdint>

#include "tools/tool_settings.h"

struct DocRecord;

// Activates the command with the settings (null: the defaults a document
// gives a tool, with the per-command texts). A negative one_shot takes the
// tool table's default, otherwise non-zero means 1; the flag is written into
// the settings the caller gives. While a sequence is captured, a tool that
// cannot be recorded sets the pending message (dirty bit 0x20000) and is
// activated all the same. Raises 0x7. 1 when the tool was activated; 0 for a
// null document or when activation refused the command.
int doc_select_tool(DocRecord* doc, int32_t command_id, int32_t one_shot, ToolSettings* settings);
// Activates the pointer tool without settings and raises 0x2 when that
// worked: 1, or 0 for a null document or figure.
int doc_select_pointer_tool(DocRecord* doc);
// Escape on the current tool; raises 0x7. 1 when it was handled; 0 for a
// null document or a figure without objects.
int doc_escape_tool(DocRecord* doc);
// The current tool forgets its picked objects and what it previews; raises
// 0x7. 1; 0 for a null document.
int doc_reset_tool(DocRecord* doc);
// The current command id, filling the settings (may be null) with what the
// tool keeps; 0 for a null document, 1 for a document without figure.
int32_t doc_get_tool(DocRecord* doc, ToolSettings* out);
// 1 when the current tool is the pointer tool; 0 otherwise or for null.
int doc_is_pointer_tool(DocRecord* doc);
// 1 when the current tool is one of the choose tools (5 to 16); 0 otherwise
// or for null.
int doc_is_choose_tool(DocRecord* doc);
// Activates the choose tool (5 to 16) for a command whose argument text is
// being edited, and marks the objects the text names with their values
// (act_mark_chosen_objects). 1; 0 for a null document, an id outside the
// choose tools, or when activation refused it (nothing is marked then).
int doc_select_choose_tool(DocRecord* doc, int32_t command_id, const char* arguments);
// The argument text of the objects chosen with the current choose tool
// (act_build_chosen_arguments): 1 with a heap text or null when none is
// chosen; 0 with null for a null document or output, another tool, or when
// the text cannot be made.
int doc_chosen_arguments(DocRecord* doc, char** out);
// Gives the document a toolbar of its own without any group (the old one
// is freed). 1, or 0 for null or when memory runs out (the old toolbar then
// stays).
int doc_reset_toolbar(DocRecord* doc);
