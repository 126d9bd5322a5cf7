// Page numbers and layer ids written in action scripts. When pages move or
// a layer goes, the document rewrites the arguments of "goto_page" and of
// the "...layers" commands in every script it can reach, so each script
// keeps naming the same page and never a layer that no longer exists.
#pragma once

#include <cstdint>

struct DocRecord;

// Rewrites the first argument of every "goto_page" command of the script:
// the moved page becomes new_number, a page from low to high moves by shift,
// anything else (and next, previous, 0) stays. *text is replaced by a new
// text (the old one freed with mem_free) only when something changed. True
// when the text was rewritten; false for a null text, a script without
// "goto_page" or one with an event that does not parse (left untouched).
bool script_renumber_page_references(char** text, int32_t low, int32_t high, int32_t shift, int32_t moved_page,
                                     int32_t new_number);
// Applies script_renumber_page_references to every page's action script
// and every object's action script. Nothing for a null document.
void doc_renumber_page_references(DocRecord* doc, int32_t low, int32_t high, int32_t shift, int32_t moved_page,
                                  int32_t new_number);
// Replaces a first argument equal to the layer id (above 0) of every
// command whose name contains "layers" by "0"; otherwise as
// script_renumber_page_references.
bool script_clear_layer_reference(char** text, int32_t layer_id);
// Applies script_clear_layer_reference to the action scripts of the
// objects of every layer (page scripts are left alone). Nothing for a null
// document.
void doc_clear_layer_references(DocRecord* doc, int32_t layer_id);
