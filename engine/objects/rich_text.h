// Rich texts of the text objects: the markup string (UTF-8 text with FONT,
// B, I, U, SUP, FC, BC, REF, ALIGN, RTL, wr, br and tab elements and the
// entities &lt; &gt; &amp; &nl;) read into a tree of plain text and styled
// runs, edited run by run and written back. Positions count characters
// (UTF-8 sequences), never bytes.
#pragma once

#include <cstdint>

#include "objects/value_text.h"

struct TextLayout;

// Canonical tag names; runs point at these. The first eleven are run tags,
// the last four the keywords of ALIGN.
enum RtfTag { RTF_FONT, RTF_B, RTF_I, RTF_U, RTF_SUP, RTF_FC, RTF_BC, RTF_WR, RTF_REF, RTF_RTL, RTF_ALIGN,
              RTF_LEFT, RTF_RIGHT, RTF_CENTER, RTF_JUSTIFY, RTF_TAG_COUNT };
extern const char* const rtf_tags[RTF_TAG_COUNT];

struct RunData {
    int32_t size; // bytes of data
    void* data;   // owned by the run, null for tags without data
};

struct TextRun {
    const char* tag; // one of rtf_tags
    int32_t start;
    int32_t length;  // -1 while a run read from markup is still open
    RunData attribute;
    TextRun* next;   // older run
};

struct TextTree {
    char* text;         // plain text, null when empty
    TextRun* runs;      // newest first
    TextLayout* layout; // layout block while drawn or edited, may be null
};

struct RunList {
    int32_t capacity;
    int32_t count;
    TextRun** items; // not owned runs
};

struct RtfFont {
    double size; // points
    char* face;  // owned
};

struct RtfColor {
    int32_t rgba[4];
};

// Data of a REF run. The shown value stays undefined (VALUE_TEXT_UNDEFINED) until the
// references of the text are refreshed.
struct RtfReference {
    int32_t slot;
    int32_t detached;
    ValueText value;       // what the reference shows now; undefined until refreshed
    uint8_t hovered;
    uint8_t highlighted;
};

// A new empty tree, or null when memory runs out.
TextTree* rtf_new();
// Frees text and runs, and the layout block too when free_layout is not 0.
// 0 for a null tree, else 1.
int rtf_clear(TextTree* tree, int free_layout);
// Frees the tree with everything it owns; 0 for a null tree, else 1.
int rtf_free(TextTree* tree);
// A deep copy (text and runs with copies of their data; the run list comes
// out reversed). The layout block is not copied. Null for a null tree or
// when memory runs out.
TextTree* rtf_clone(const TextTree* tree);
// Replaces the plain text by a copy (null empties it); runs stay. 1 when
// done, 0 for a null tree or no memory (the old text then stays).
int rtf_set_text(TextTree* tree, const char* text);
// Replaces the whole content of the tree by the markup. 1 when read (a null
// or empty markup gives an empty tree); 0 for a null tree or a malformed
// markup, which leaves the tree empty.
int rtf_parse(TextTree* tree, const char* markup);
// Stores in *out a new markup string of the tree (freed with mem_free); null
// for a null tree. 1 when written, 0 for a null tree or out or no memory.
int rtf_write(const TextTree* tree, char** out);

// Writes into digest the MD5 of the text and of every run in list order
// (tag, data: a font's size and face, other records byte for byte, start
// and length): the key of a cache of drawn texts, which changes with the
// text, a face, size, colour, alignment or slot. 1 when written; 0 for a
// null tree or digest.
int rtf_fingerprint(const TextTree* tree, uint8_t digest[16]);

// Each pushes one run at the head and answers it; null for a null tree or
// no memory.
TextRun* rtf_add_font(TextTree* tree, int32_t start, int32_t length, const char* face, double size);
TextRun* rtf_add_bold(TextTree* tree, int32_t start, int32_t length);
TextRun* rtf_add_italic(TextTree* tree, int32_t start, int32_t length);
TextRun* rtf_add_underline(TextTree* tree, int32_t start, int32_t length);
TextRun* rtf_add_superscript(TextTree* tree, int32_t start, int32_t length);
TextRun* rtf_add_color_run(TextTree* tree, const int32_t color[4], const char* tag, int32_t start, int32_t length);
TextRun* rtf_add_text_color(TextTree* tree, int32_t start, int32_t length, const int32_t color[4]);
TextRun* rtf_add_back_color(TextTree* tree, int32_t start, int32_t length, const int32_t color[4]);
// REF run of length 1 at the position, showing the undefined value.
TextRun* rtf_add_reference(TextTree* tree, int32_t position, int32_t slot);
TextRun* rtf_add_word_break(TextTree* tree, int32_t position);
// RTL run at 0; an existing one is not looked for.
TextRun* rtf_set_right_to_left(TextTree* tree);
// ALIGN run at 0 (code outside 0-3 stored as 0); readers take the newest.
TextRun* rtf_set_alignment(TextTree* tree, int32_t code);

// Every FONT run gets the face (or the size). 1 when done, 0 for a null
// tree or no memory (runs already changed keep the new face).
int rtf_set_font_face(TextTree* tree, const char* face);
int rtf_set_font_size(TextTree* tree, double size);
// Removes every run with the tag (that starts at start); the others keep
// their order. The number of runs removed; 0 for a null tree or tag.
int rtf_remove_runs(TextTree* tree, const char* tag);
int rtf_remove_runs_at(TextTree* tree, const char* tag, int32_t start);
int rtf_remove_reference_at(TextTree* tree, int32_t position);

// The newest run with the tag (starting at 0), or null.
TextRun* rtf_find_run(const TextTree* tree, const char* tag);
TextRun* rtf_find_leading_run(const TextTree* tree, const char* tag);
// A new list of the runs with the tag in list order; null when there is
// none, for a null tree or tag, or no memory.
RunList* rtf_find_runs(const TextTree* tree, const char* tag);
// Sorts the list in opening order (closing order when closing is not 0),
// keeping runs of equal start and tag in their order. 0 for a null list.
int rtf_sort_runs(RunList* list, int closing);
// The run's data record, or null.
void* rtf_run_data(const TextRun* run);
// Item i of the list, or null when i is out of range or the list is null.
TextRun* rtf_run_list_at(const RunList* list, int32_t i);
// Frees the list (not the runs); null is allowed.
void rtf_free_run_list(RunList* list);

// Replaces count characters at position by text (null inserts nothing) and
// moves the runs: text inserted belongs to the runs that covered the end of
// the replaced range. The number of characters inserted; when position +
// count passes the end, nothing changes and the text's length is answered;
// 0 with no change for a null tree, negative arguments, an invalid UTF-8
// lead byte in either text, or no memory.
int32_t rtf_replace_range(TextTree* tree, int32_t position, int32_t count, const char* text);
// rtf_replace_range with no text.
int32_t rtf_delete_range(TextTree* tree, int32_t position, int32_t count);
// How many of the first n characters are direction marks (U+202D, U+202C);
// 0 for a null tree or a text with an invalid lead byte.
int32_t rtf_count_marks(const TextTree* tree, int32_t n);

// Wraps every reference of the text in the direction marks U+202D ... U+202C
// (on), so that a value reading left to right stays whole inside a
// right-to-left text, or takes every such mark away (off). The references
// keep their records (value text and flags, matched by slot) and the tree
// its layout block. 1 when done or when there was nothing to do (on: the
// text already holds a U+202D; off: it holds no mark); 0 for a null tree,
// no memory, or (on) a reference without its closing element, all of which
// leave the tree unchanged.
int rtf_mark_references(TextTree* tree, int on);

// Appends to *out the opening markup of a face, style words and size:
// nothing when face is null. 1 when done, 0 for a null out or no memory.
int rtf_open_markup(const char* face, const char* style, char** out, double size);
// Appends the closing markup of the style words and "</FONT>". 1 when done,
// 0 for a null out or no memory.
int rtf_close_markup(const char* style, char** out);
// New string: opening markup, the text unchanged, closing markup when face
// is not null. Null when memory runs out.
char* rtf_make_markup(const char* face, const char* style, double size, const char* text);
// New string holding a reference to slot 1 in the face and style; null when
// memory runs out.
char* rtf_make_reference_markup(const char* face, const char* style, double size);
