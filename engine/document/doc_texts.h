// A document's texts for translation, exported as an editable item list and
// imported back, and the list of text chunks in which the document reader
// gathers an element's character data.
#pragma once

#include <cstdint>

struct DocRecord;
struct PtrArray;

// The exported item list of the document's figure, as plain text: the
// figure's markup entities and line elements become characters. The page
// count, each page's current layer and the document's right-to-left setting
// go to the exporter. *out_ids gets a new copy of the identifier of each
// item number (*out_count of them, null for none; freed with mem_free),
// *out_report (when given) the exported word count. When the exporter gave
// objects new identifiers, *out_changed (when given) is 1, dirty bit 0x1 is
// raised and forced modified set. A new text, or null for a missing
// document, figure, ids or count output, or when memory runs out (the
// outputs then hold null, 0 and 0).
char* doc_export_texts(DocRecord* doc, int32_t** out_ids, int32_t* out_count, int32_t* out_report,
                       int32_t* out_changed);
// Puts the translations of an edited item list back into the figure, with
// the identifier list (count entries) that its export handed out; "&", "<"
// and ">" of the text are escaped first, as the figure's texts hold them.
// When anything changed, *out_changed (when given) is 1, dirty bit 0x1 is
// raised and forced modified set. The importer's report, a new text; null
// when there is nothing to report, for a missing document, figure or text,
// or when memory runs out.
char* doc_import_texts(DocRecord* doc, const char* text, const int32_t* ids, int32_t count, int32_t* out_changed);
// The plain form of an exported text, replacing in this order, each over the
// whole result of the one before: "&gt;", "&lt;", "&amp;" back into
// characters, then "&nl;", "<br>", "<br/>" into line feeds, "<tab>",
// "<tab/>" into tabs, and "<wr>", "<wr/>" removed. A new text; null for null
// or when memory runs out.
char* doc_plain_export_text(const char* text);

// Sets (rtl non-zero) or clears right-to-left on every text of the figure
// inside one document-wide modification, and raises dirty bit 0x1. The
// figure operation's answer; 0 for a missing document or figure.
int doc_set_all_texts_rtl(DocRecord* doc, int32_t rtl);
// Lays out every text of the figure again, as a change of language needs;
// sets forced modified when a text changed and raises dirty bit 0x1. 1, or
// 0 for a missing document or figure.
int doc_update_all_texts(DocRecord* doc);

// Frees every text of the list and empties it (slots cleared, count 0, not
// sorted). Nothing for null.
void strlist_clear(PtrArray* list);
// strlist_clear, then frees the list and clears the holder. Nothing for a
// missing holder or list.
void strlist_free(PtrArray** holder);
// The list's texts joined in order, a null entry counting as empty; the
// caller owns the result. An empty list gives null; a list of one entry
// hands that entry out and is left empty; a longer list stays as it was.
// *out_length (when given) gets the result's length, 0 for null. Null also
// for a missing list, when the length passes the 32-bit range or memory
// runs out.
char* strlist_join(PtrArray* list, int32_t* out_length);
