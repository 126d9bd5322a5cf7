// Reading a document from its XML text: the figure from the figure block,
// then an element walk (Expat) that fills pages, layers, properties,
// settings, default styles, the toolbar, the media and the stored copy. The
// same walk in restoring mode rebuilds pages and layers from a layout text.
#pragma once

#include <cstdint>

struct DocRecord;

// Fills a fresh document from the whole document text (length bytes, not
// necessarily terminated). 1 on success, the undo history cleared and the
// document unmodified. 0 with *error_key "objects_parse_error" when the
// figure text fails, "document_parse_error" when the XML fails (malformed,
// nested too deep, ...): the caller then discards the record. Dirty bits
// 0x800 and 0x1000 are cleared in every case.
int io_read_document(DocRecord* doc, int32_t length, const char* text, const char** error_key);
// The element walk alone; with restoring set only layers and pages are
// replaced and no page is entered. 1 when the parse succeeded.
int io_read_document_xml(DocRecord* doc, int32_t length, const char* text, int32_t restoring);
// A complete document text (freed with mem_free) built from the base64 text
// of a stored copy. 1 with it; 0 with both outputs cleared for a missing
// argument, text that does not decode or no memory.
int io_build_reset_document(const char* copy_text, int32_t* out_length, char** out_text);
// The decoded stored copy (freed with mem_free): the document element as
// first written. 1 with it; 0 with both outputs cleared when the document
// holds no copy or it does not decode.
int io_get_copy_document(DocRecord* doc, int32_t* out_length, char** out_bytes);
// Hands the stored-copy lines from source to target (the target's are
// freed; the source has none afterwards). 1; 0 when either is missing.
int io_move_stored_copy(DocRecord* target, DocRecord* source);
// Drops the random sequence of every computed number so random values are
// drawn afresh. 1 when the document has a figure; 0 otherwise.
int io_reset_random_sequences(DocRecord* doc);
