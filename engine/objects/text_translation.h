// Texts handed to a translator and taken back: a text without its styling,
// references written as @N@; a translation put back in the text's old font,
// colours and alignment with its references live again.
#pragma once

#include <cstdint>

struct Figure;
struct FigObject;

// The object's text for a translator: its markup without FONT, B, I, U,
// SUP, FC, BC, ALIGN, WR and RTL elements, each reference written as "@",
// its slot and "@" (a reference without a slot is dropped). A new text
// (mem_free); null for a missing argument, an object without text or a
// markup that does not read.
char* txt_export_text(FigObject* obj, Figure* fig);

// Whether the text holds something to translate: not under two bytes, not
// only "&lt;"/"&gt;", not a unit abbreviation ("cm", "kg", "m²", "min"…) and
// not digits alone. False for null.
bool txt_is_translatable(const char* text);
// The words of the text worth translating: pieces between spaces and line
// feeds ("<br>", "<br/>", "<wr>", "<wr/>" count as spaces) for which
// txt_is_translatable holds. 0 for null.
int32_t txt_count_words(const char* text);
// True when the text holds a letter of a script written right to left
// (Hebrew, Arabic, Syriac, Thaana and their neighbours). False for null.
bool txt_has_right_to_left_script(const char* text);

// Makes the markup (entities, "<br/>", REF elements) the text's content in
// the font, style words, colours and alignment its old markup began with,
// reflowed at its old width. A text in a right-to-left script keeps its
// right and top edges and reads right to left, and drops italic. 1; 0 for
// a missing argument, a non-text or no memory (the text unchanged).
int txt_import_text(Figure* fig, FigObject* obj, const char* markup);
// Puts one translated item back: trailing line ends dropped, line feeds
// made "<br/>", "@N@" made references. A question takes it as its question
// (sub-index 0 when it has one) or answer; a text through txt_import_text.
// 1 when applied; 0 for a missing argument, a text of one byte or less, a
// sub-index the question does not have or another kind of object.
int txt_apply_translation(const char* text, Figure* fig, FigObject* obj, int32_t sub_index);
