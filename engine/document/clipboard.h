// The clipboard of one process, shared by every open document: the selected
// objects, a whole page or one layer of a page, as figure text with copies of
// the images and 3D models they use, pasted into the same or another
// document. Repeated pastes into the place the objects came from fan out.
#pragma once

#include <cstdint>

#include "document/media_store.h"

struct DocClipboard;
struct DocRecord;

// A copy of one media entry that the clipboard carries to another document.
struct ClipMedia {
    int32_t kind;                 // MediaKind
    int32_t usage;                // MediaUsage bits
    char name[MEDIA_NAME_SIZE];   // the entry's name, terminated
    char* file_name;              // owned; null when none
    int32_t length;
    unsigned char* bytes;         // owned copy of the entry's bytes
};

// Where a clipboard came from or was last pasted: a document's location and
// its figure's active layer. A document without location is told apart from
// another by its record alone.
struct ClipSource {
    char* location;               // owned; null for none
    int32_t layer;                // -1 for none
    const DocRecord* document;    // not owned; only compared
};

// ---- The record ------------------------------------------------------------------------------

// Empties every field without freeing anything (source layer -1). Nothing
// for null.
void clip_reset(DocClipboard* clipboard);
// Frees the text, every media copy, the source, the page with its detached
// layers and the layer, and empties the record. Nothing for null.
void clip_clear(DocClipboard* clipboard);
// Stores a copy of the bytes as the clipboard's text; a null text or a length
// of 0 or less empties it. 1; 0 for a null clipboard or when the copy fails
// (the field is then empty).
int clip_set_text(DocClipboard* clipboard, const char* text, int32_t length);
// Appends a media copy with copies of the file name and bytes, unless one of
// that name is held already (1, nothing appended). 0 (nothing appended) for a
// null clipboard, a name that is empty or longer than 35 characters, missing
// bytes or a length of 0 or less, or when memory runs out.
int clip_append_media(DocClipboard* clipboard, int32_t kind, int32_t usage, const char* name, const char* file_name,
                      int32_t length, const void* bytes);
// A copy of the document's media entry of that name, appended when none of
// that name is held: 1 also when the document has no such entry (nothing
// appended). 0 for missing arguments or when memory runs out.
int clip_add_media(DocClipboard* clipboard, DocRecord* doc, int32_t kind, int32_t usage, const char* name);
// Adds every media copy to the document (media_add). Every name is checked
// first: 0 and nothing added when one is empty, unterminated or too long.
// 1 when every copy was added; 0 for missing arguments or when an addition
// fails (the copies added before it stay).
int clip_paste_media(DocClipboard* clipboard, DocRecord* doc);

// ---- Sources -----------------------------------------------------------------------------------

// The source of the document: a copy of its location, its figure's active
// layer (-1 when none is active) and the record. 1; 0 without a figure or
// when the copy fails (the source then empty).
int clip_source_from_doc(ClipSource* source, DocRecord* doc);
// True when the layers are equal and the locations both null or equal; a
// null location matches only the same document.
bool clip_source_equal(const ClipSource* a, const ClipSource* b);
// Frees the location and empties the source. Nothing for null.
void clip_source_free(ClipSource* source);

// ---- Copying -----------------------------------------------------------------------------------

// Copies the selected objects with the media they show. 1; 0 with the
// clipboard empty for missing arguments, without a figure, when the figure
// writes no text (a construction tool current, a sequence being captured,
// nothing selected), an object cannot be read or memory runs out.
int clip_copy_selection(DocClipboard* clipboard, DocRecord* doc);
// Copies the current page: its settings, its layers detached from the
// document, the objects on them and the media they and the page's sheet and
// background show. The document's lock, revealed mode and modified state
// are as before. 1; 0 with the clipboard empty otherwise.
int clip_copy_page(DocRecord* doc, DocClipboard* clipboard);
// Copies the layer at the position of the current page with its objects and
// their media, as clip_copy_page does. 1; 0 with the clipboard empty for a
// position out of range and otherwise.
int clip_copy_layer(int32_t position, DocRecord* doc, DocClipboard* clipboard);

// ---- Pasting -----------------------------------------------------------------------------------

// True when the clipboard holds a figure text and a page.
bool clip_holds_page(const DocClipboard* clipboard);
// True when it holds a figure text and a layer but no page.
bool clip_holds_layer(const DocClipboard* clipboard);

// Pastes into the document, without a bracket of its own: a held page after
// the current one (a unique name, new layers with the copied names, page
// numbers in scripts after it moved up), a held layer before the layer at
// page position b (0: the current layer's) made current, then the objects,
// shifted by 0.4, 0.6, ... while pasted where they came from, and the media
// copies. With dynamic set the figure's dynamic paste (fig_paste_snapshots)
// runs instead of the text's merge and no media is added; it needs the
// document the selection was copied from, whose figure noted what to
// re-create. 1 when done; 0 for missing arguments,
// an empty clipboard or a step that failed: the document may then hold
// what was done before the failure, which the caller takes back
// (doc_paste does).
int clip_paste(DocClipboard* clipboard, DocRecord* doc, int32_t dynamic, int32_t b);

// ---- C interface -------------------------------------------------------------------------------

// Copy to the clipboard of the registered process context: the selection,
// the current page, the layer at the position of the current page. True on
// success; false without a context or a document, or when the copy fails
// (the clipboard then empty).
bool doc_copy_selection(DocRecord* doc);
bool doc_copy_page(DocRecord* doc);
bool doc_copy_layer(DocRecord* doc, int32_t position);
// Pastes the clipboard as one undo step (a held layer goes before the page
// position, 0 for the current layer's) and raises 0x281. True when done;
// false without a context, a document or anything to paste, or when the
// paste fails: the document is then exactly as it was, no bracket is left
// open and no step recorded.
bool doc_paste(DocRecord* doc, int32_t position);
// The same with the figure's dynamic paste, which keeps construction links
// and adds no media; its answer as doc_paste's, false as well in another
// document than the one the selection was copied from.
bool doc_paste_dynamic(DocRecord* doc);
