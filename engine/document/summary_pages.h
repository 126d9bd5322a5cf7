// Summary pages: a collection of documents shown as a grid of clickable
// pictures, one per document, grouped by rubric, with the documents'
// titles and type labels, buttons that turn the summary's pages and
// buttons that show the documents of one type. The host gathers the
// collection and calls doc_append_summary; the pages, layers and objects
// it makes are ordinary parts of the document, saved and undone as any
// change. Building again replaces what an earlier summary made, and only
// that: texts carrying exactly a summary's names and pictures on points
// named "SummaryPoint" or "SummaryTypeButton".
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"

struct DocRecord;
struct Figure;
struct FigObject;
struct ObjectList;

// What the host asks for. Texts and arrays stay the caller's; the arrays
// indexed by document hold document_count items, the others the count
// named beside them. Only files and picture_names are required; a missing
// optional array reads as empty texts and zeros (a missing rubric_of as a
// single rubric).
struct SummaryRequest {
    int32_t rows, columns;             // the grid of one page; both above 0
    int32_t browse;                    // page-turning buttons visible
    int32_t titles;                    // a title under each picture
    int32_t right_to_left;             // columns, tabs and buttons from the right; texts right to left
    int32_t rubric_count, type_count, document_count;
    const char* const* picture_names;  // per document: the media name of its picture
    const char* const* files;          // per document: the file its picture opens
    const char* const* rubric_names;   // rubric_count
    const char* const* type_names;     // type_count
    const char* const* document_titles;
    const char* const* document_notes; // kept with the entry, not laid out
    const char* const* type_labels;
    const int32_t* document_numbers;   // kept with the entry, not laid out
    const int32_t* show_type;          // per document: show its type label
    const int32_t* rubric_sizes;       // per rubric: how many documents the host counted
    const int32_t* rubric_of;          // per document: its rubric, 0 .. rubric_count − 1
    const char* type_button_picture;   // the media name of the type buttons' picture
};

// One document of the summary and its place. Texts other than the script
// are borrowed from the request.
struct SummaryEntry {
    const char* picture_name;
    char* script;          // owned: "onClick(open_document(\"<file>\"));" with the file escaped
    const char* title;
    const char* note;
    const char* type_label;
    int32_t number;
    int32_t show_type;
    int32_t page;          // 0-based summary page
    int32_t layer;         // layer id of that page; 0 when the page could not be made
    int32_t row, column;   // the cell, column counted from the left
};

// What the builder lays out on the figure.
struct SummaryLayout {
    int32_t rows, columns;
    int32_t browse, titles, right_to_left;
    int32_t width_pixels, height_pixels;   // the page, above 0
    int32_t page_count;
    const int32_t* page_layers;            // per summary page: its layer id, 0 for none
    int32_t entry_count;
    const SummaryEntry* entries;
    int32_t rubric_count;                  // tabs are made for two or more
    const char* const* rubric_names;
    int32_t type_count;
    const char* const* type_names;
    const char* type_button_picture;
    int32_t shared_layer;                  // the layer of the tabs and type buttons
};

// A new script that opens the file when its picture is clicked:
// "onClick(open_document(\"" + the file with every double quote and
// backslash behind a backslash + "\"));". Read back by the action script
// reader, it is exactly one open_document command whose one argument is
// the file. Null for a missing or empty file, a file holding a control
// character (a script is one line of the figure text) or no memory.
char* summary_open_script(const char* file);

// Builds the summary of the request on the current page and the pages after
// it, appending the pages that are missing, as one modification of kind 0.
// Entries whose file cannot be written into a script are left out. Raises
// 0x1 and 0x8 and closes the modification in every case. 1 when the
// objects were built; 0 for a missing argument, a request without rows,
// columns, documents, files or pictures, a grid or page count past the
// 32-bit range, a figure without a usable screen transform or no memory.
int doc_append_summary(DocRecord* doc, const SummaryRequest* request);

// Lays the summary out on the figure: removes the tabs, type buttons, type
// texts and titles of an earlier summary, places every entry (replacing
// the pictures of the same script), adds the navigation buttons that the
// pages lack and sets the visibility of all of them, makes the rubric tabs
// and the type buttons, and removes the pictures of documents no longer
// listed. 1 when laid out (single objects that could not be made are
// skipped); 0 for a missing argument, a grid below 1 × 1, a page without
// pixels or a figure whose screen transform gives an empty page.
int summary_build(Figure* fig, const SummaryLayout* layout);

// Places one entry at the centre on the layer: its picture of width by
// height on a hidden point named "SummaryPoint", and its type text and
// title. *replaced is set to 1 when pictures of the same script on summary
// points were removed first, *done to 1 when the picture was placed (both
// optional, set to 0 first). 1 when placed; 0 for a missing argument, a
// size that is not positive and finite, an entry without picture name or
// script, a layer of 0, or an object that could not be made (what was made
// of the entry is removed again).
int summary_place_entry(const SummaryEntry* entry, Vec2 centre, Figure* fig, int32_t layer, int32_t titles,
                        int32_t right_to_left, int32_t rows, int* replaced, int* done, double width,
                        double height);

// The next medium after start (from the head of the list when start is
// null) whose script text equals the script; null when there is none or
// for a missing list or script.
FigObject* summary_find_media_by_script(FigObject* start, ObjectList* list, const char* script);
