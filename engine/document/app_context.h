// The process-wide context: the catalogues of named strings, images and
// integers that every document and the user interface look texts up in, the
// clipboard shared by all open documents and the program's version numbers.
#pragma once

#include <cstdint>

struct DocRecord;
struct PageRecord;
struct PageLayer;
struct PtrArray;
struct ResourceCatalog;

// The clipboard shared by every open document. Empty: no text, no media,
// no source location, source layer -1, no page or layer, no paste.
struct DocClipboard {
    int32_t text_length;
    char* text;                 // owned figure text of the copied objects
    PtrArray* media;            // owned media copies
    char* source_location;      // owned
    int32_t source_layer;       // -1 for none
    PageRecord* page;           // owned copied page
    PageLayer* layer;           // owned copied layer
    int32_t paste_count;
    const DocRecord* source_document;   // not owned; tells apart documents without location
    const DocRecord* copied_from;       // not owned; the document whose selection was copied, whose
                                        // figure holds the notes a dynamic paste re-creates
};

struct AppContext {
    ResourceCatalog* image_catalog;     // images and integers; end of the chain
    ResourceCatalog* fallback_catalog;  // strings of the first string file
    ResourceCatalog* string_catalog;    // strings of the second file; lookups start here
    DocClipboard* clipboard;            // owned
};

// A new context with its three catalogues chained (strings, fallback
// strings, images) and an empty clipboard; null when the record cannot be
// allocated (a catalogue that cannot be allocated stays null).
AppContext* ctx_create(void);
// Registers the process-wide context (null unregisters it).
void ctx_set(AppContext* ctx);
// The registered context, or null.
AppContext* ctx_get(void);
// Frees the catalogues, the clipboard with everything it holds and the
// record. 1, or 0 for null.
int ctx_destroy(AppContext* ctx);

// Empties the image catalogue and loads catalogue XML into it, keeping
// images and integers. 1 when the text loaded; 0 for a null context or
// text, a negative length or a text that does not load.
int ctx_load_images(AppContext* ctx, const char* text, int32_t length);
// Loads the strings of catalogue XML into the fallback catalogue (fallback
// non-zero) or the string catalogue, emptying it first when clear_first is
// non-zero; then hands the eight number-format texts found from the string
// catalogue to the number formatter, whatever the load gave. 1 when the text
// loaded; 0 for a null context or otherwise.
int ctx_load_strings(AppContext* ctx, const char* text, int32_t length, int fallback, int clear_first);
// A new copy of the string stored under key in catalogue XML, or null when
// an argument is missing, the key is absent or memory runs out.
char* ctx_read_catalog_string(AppContext* ctx, const char* key, int32_t length, const char* text);
// The string catalogue, where lookups start; null for null.
ResourceCatalog* ctx_get_strings(AppContext* ctx);

// Stores the program's four version numbers.
void ctx_set_version(int32_t major, int32_t minor, int32_t third, int32_t fourth);
// The four version numbers (0 until set); null outputs are skipped.
void ctx_get_version(int32_t* major, int32_t* minor, int32_t* third, int32_t* fourth);

// Clipboard queries of the edit menu; false for a null context.
// Objects: a figure text without page and layer.
bool ctx_clipboard_has_objects(AppContext* ctx);
// A page: a figure text and a page.
bool ctx_clipboard_has_page(AppContext* ctx);
// A layer: a figure text and a layer without page.
bool ctx_clipboard_has_layer(AppContext* ctx);
// The copied layer's name (borrowed; null when it has none), while a layer
// without a page is held; null otherwise and for a null context.
const char* ctx_clipboard_layer_name(AppContext* ctx);
// The copied layer's on-screen byte under the same condition; 0 otherwise.
int32_t ctx_clipboard_layer_on_screen(AppContext* ctx);

// Lookups on a catalogue chain (the catalogue, then those it falls back to).
// True when an image is stored under the name; false for null arguments.
bool res_has_image(ResourceCatalog* catalog, const char* name);
// The image bytes stored under the name (borrowed) with their size in
// *info; null with *info 0 when absent or an argument is null.
const void* res_get_image(ResourceCatalog* catalog, const char* name, int32_t* info);
// The string stored under the name (borrowed), or null.
const char* res_get_string(ResourceCatalog* catalog, const char* name);
// The leading decimal number of the integer stored under the name ("12ab"
// gives 12); 0 when absent, empty, not starting with a digit or a minus sign, or past
// the 32-bit range.
int32_t res_get_int(ResourceCatalog* catalog, const char* name);
