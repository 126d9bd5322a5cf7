// Writing a document as its XML text: the document element (properties, the
// figure text, structure, settings, toolbar and media list) with an optional
// base64 copy of it, the layout-only text kept by the undo history, and the
// test of whether a document still matches the copy it was read from.
#pragma once

#include <cstdint>

struct DocRecord;

// The element name of an id of the document's element table ("value" for 1
// ... "md5" for 78); null for an id the table lacks (20, 22, 77 and any id
// outside 1..78).
const char* doc_tag_name(int32_t id);

// Writes the document as a new text (freed with mem_free) of *out_length
// bytes, terminated. The flags: new_copy appends a base64 copy of the
// document element just written; keep_copy (without new_copy) appends the
// stored copy read from the file; unless leave_sequences is set, a sequence
// being recorded or played is stopped first (seq_stop_all); only_used_media leaves out of the media
// list the images and object media that nothing in the document shows
// (media_is_unused); with_current_page writes the current page number on the page list;
// current_view_as_initial writes each page's current view angles as its
// initial ones. Before writing, a text being edited in place is ended (as
// a modification of its own) and the edit clock is flushed into the elapsed
// time. 1 with the text; 0 with both outputs cleared for a missing
// argument, when the figure text cannot be written or when memory runs out
// at any point of the write (never a shortened text).
int io_write_document(DocRecord* doc, int32_t* out_length, char** out_text, int32_t new_copy, int32_t keep_copy,
                      int32_t leave_sequences, int32_t only_used_media, int32_t with_current_page,
                      int32_t current_view_as_initial);

// Writes the layout-only text (declaration, the structure element without
// current page and with the stored initial angles) as a new text freed
// with mem_free. 1 with the text and its length; 0 with both outputs
// cleared for a missing argument or when memory runs out.
int io_write_document_layout(char** out_text, DocRecord* doc, int32_t* out_length);

// True when the document differs from the copy it was read from: the flag
// is already set, the document is modified, the current page is not page 1
// or some page's current angles differ from its initial ones; the flag is
// then set. False (flag unchanged) otherwise and for a null document.
bool doc_differs_from_copy(DocRecord* doc);
