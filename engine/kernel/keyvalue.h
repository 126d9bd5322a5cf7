// Property lists: an object's parameter text of the form
// name="value",name="value" parsed into name/value items. Values are comma
// lists kept in a normal form (pieces trimmed, empty pieces dropped).
#pragma once

#include <cstdint>

struct KeyValueItem {
    char* name;  // owned
    char* value; // owned
};

struct KeyValueList {
    char* text;          // owned: the parameter text in its normal form
    int32_t count;
    KeyValueItem* items; // owned array of count items
};

// A new empty list, or null when memory runs out.
KeyValueList* kv_new();
// Clears and frees the held list and clears the holder.
void kv_free(KeyValueList** holder);
// Frees every item and the text; the list becomes empty. 0 for a null list.
int kv_clear(KeyValueList* list);
// Clears the list, stores a copy of text and parses it; a null text leaves the
// list empty. 0 and an empty list when that fails.
int kv_set_text(KeyValueList* list, const char* text);
// Replaces the held list by one parsed from text: an empty or null text
// frees it (1); otherwise the list is made when there is none and set. 0
// for a null holder, or with the holder freed when memory runs out or the
// text does not parse.
int kv_replace_text(KeyValueList** holder, const char* text);
// A new copy of the list's text in *out (null when there is none); 0 for a
// missing argument or no memory.
int kv_get_text(const KeyValueList* list, char** out);
// A new copy of the value of the first item named name (byte equality) in
// *out; 1 with *out null when no item has that name. 0 for a missing list,
// name or out, an empty name or no memory.
int kv_get(const KeyValueList* list, const char* name, char** out);
// A new copy of the name of item index in *out; 0 (and null) out of range.
int kv_item_name(int32_t index, const KeyValueList* list, char** out);
// Parses the list's text into items and rewrites the text in normal form
// (null when no item was found). 1, or 0 for a null list or no memory.
int kv_parse(KeyValueList* list);
// A new text name="value" per item, joined by ","; null without items.
char* kv_to_text(const KeyValueList* list);

// A new copy of piece number index (from 0) of a comma-separated text in *out;
// 0 and null when the text has fewer pieces or is null.
int str_list_item(int32_t index, const char* text, char** out);
