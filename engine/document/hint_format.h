// The text of the hint beside the pointer: the hint key's sentence from the
// document's string catalogue, its object placeholder "${0…}" replaced by
// the words for the hinted object (an existing one, "this …", or one a
// click would create, "a new …"), and "${varname}" by the hint's extra text.
#pragma once

#include <cstdint>

struct DocRecord;
struct HoverHint;

// The largest finished hint, terminator included; a longer one is cut at a
// character boundary.
constexpr int32_t kHintTextCapacity = 512;

// One row of the object word table: prefix "this" or "a_new", the key of
// the words, the class code of the object's kind.
struct HintWordRow {
    const char* prefix;
    const char* key;
    int32_t class_code;
};

// The finished hint in a buffer that every call reuses (valid until the
// next call). Null without a hint, key or document, for a key missing from
// the catalogue, an object placeholder without its "}" or whose object words
// are missing.
const char* hint_format(const HoverHint* hint, DocRecord* doc);
// The catalogue's words for the hinted object: by its number, point, line,
// polygon, conic, polyhedron, axis text or equation role, else by its class.
// With a suffix the key ":"-suffixed is asked first. Null when no word fits
// or the catalogue lacks the key, for a missing hint or document.
const char* hint_object_word(const char* suffix, const HoverHint* hint, DocRecord* doc);
// The key of the class's words with the prefix "this" (a_new 0) or "a_new";
// null for a class without rows.
const char* hint_word_lookup(int32_t class_code, int a_new);
// The table order: class code, then prefix by bytes. Negative, 0 or
// positive as for strcmp.
int hint_word_compare(const HintWordRow* a, const HintWordRow* b);
// The table itself, in its order, and its length.
const HintWordRow* hint_word_table(int32_t* out_count);
// Calls visit with every key hint_object_word may ask without a suffix: the
// class table's keys, then "this_" and "a_new_" joined to each word the type
// fields choose. A key may come more than once; the text handed over is
// valid during the call only. Nothing for a null visitor.
void hint_object_keys_each(void (*visit)(const char* key, void* user), void* user);
