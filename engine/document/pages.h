// The records of a document's structure: its pages, its layers and the
// entry of a layer on a page, with the settings of the current page that the
// host reads and writes (appearances, view angles and their locks, the
// calculator placement, the move-on-page constraint, the style palette and
// the page's action script). Every entry point takes the document first and
// answers 0, false or null for a missing one or when there is no current
// page, unless it says otherwise.
#pragma once

#include <cstdint>

#include "document/doc_record.h"

struct PtrArray;

// How a page's image is laid out.
enum PageImagePosition : int32_t {
    PAGE_IMAGE_STRETCH = 0,
    PAGE_IMAGE_TILE = 1,
    PAGE_IMAGE_CENTER = 2,
};

// A page's sheet or background.
struct PageAppearanceRecord {
    double color[4];     // red, green, blue, alpha in 0..1
    char* image;         // owned media name; null or empty for none
    double alleviation;
    int32_t position;    // PageImagePosition
};
typedef PageAppearanceRecord PageSurface;

// One layer of the document, shared by every page that shows it.
struct LayerEntry {
    int32_t id;          // 1 or more, unique within the document
    char* name;          // owned; null until a default name is made
    uint8_t on_screen;   // its objects keep their place on the screen
    uint8_t shared;      // marked as shared between pages
};

// Flags of a layer on one page.
enum PageLayerFlags : uint32_t {
    PAGE_LAYER_DISPLAYED_ONLY = 0x1,  // shown, not pickable
    PAGE_LAYER_LOCKED = 0x2,
    PAGE_LAYER_MASKED = 0x4,          // not drawn
};

struct PageLayer {
    LayerEntry* layer;   // not owned: the document's layer list owns it
    uint32_t flags;      // PageLayerFlags
};

struct PageRecord {
    char* name;                        // owned; null when unnamed
    PageAppearanceRecord sheet;
    PageAppearanceRecord background;
    int32_t azimuth_locked;
    double azimuth;
    double opening_azimuth;
    int32_t elevation_locked;
    double elevation;
    double opening_elevation;
    int32_t move_on_page;
    int32_t style_palette;
    CalculatorPlacement calculator;
    int32_t current_layer;             // layer id; 0 none
    int32_t layer_count;
    int32_t layer_capacity;
    PageLayer* layers;                 // owned storage, position 1 first
    char* action_script;               // owned; null when none
    uint32_t history_key;              // names the page in undo snapshots, unique in its document; 0 until one
};

// ---- Records ----------------------------------------------------------------------------------

// Zeroes the colour, alleviation and position and empties the image (old
// contents are not freed). Nothing for null.
void appearance_construct(PageAppearanceRecord* appearance);
// Frees the image and empties it. Nothing for null.
void appearance_destroy(PageAppearanceRecord* appearance);
// Writes the default sheet (white) and background (0.98 grey), without
// image, alleviation 0 and stretched, into whichever is given (an old image
// is freed). 1.
int page_default_appearances(PageAppearanceRecord* sheet, PageAppearanceRecord* background);
// Makes the record empty (no names, no layers; old contents are not freed),
// then page_init. 1, or 0 for null or when the calculator placement cannot
// be measured (the page is still whole, with the calculator at 0, 0).
int page_construct(PageRecord* page);
// Gives every setting its default: no name nor action script (freed), no
// current layer, both view locks set, azimuths 0, elevations 90, no
// move-on-page constraint nor palette, the default appearances and a new
// figure's calculator placement. The layer list stays. 1, or 0 for null or
// when the calculator placement cannot be measured (placed at 0, 0).
int page_init(PageRecord* page);
// Constructs page as a copy of source sharing its layers: every setting,
// the current layer and the layer list. 1, or 0 for a missing argument or
// when memory runs out (page then holds what was copied so far, for
// page_destroy).
int page_copy_construct(PageRecord* page, const PageRecord* source);
// Copies every setting of source but its layers into an existing page (name
// and action script copied, old ones freed) and empties its layer list and
// current layer. 1, or 0 for a missing argument or when memory runs out (the
// settings copied so far stay; the page stays whole).
int page_copy_settings(PageRecord* page, const PageRecord* source);
// page_copy_settings, then the current layer and one entry per layer of
// source whose layer is a fresh LayerEntry copied from source's (id, name,
// bytes), with the same flags; the page then owns those entries and
// releases them with page_free_detached_layers. 1, or 0 for a missing
// argument or when memory runs out (every detached layer made so far stays
// listed, so page_free_detached_layers releases it).
int page_copy_detached(const PageRecord* source, PageRecord* page);
// Frees the LayerEntry records of a page made by page_copy_detached and
// empties its layer list. Nothing for null.
void page_free_detached_layers(PageRecord* page);
// Frees the name, the action script, the layer list storage and both
// images; the LayerEntry records stay. Nothing for null.
void page_destroy(PageRecord* page);
// A new record made by page_construct; null when memory runs out.
PageRecord* page_new(void);
// page_destroy, then frees the record. Nothing for null.
void page_free(PageRecord* page);

// Frees every LayerEntry of a list (a PtrArray of LayerEntry) with its name
// and empties the list. Nothing for null.
void layer_free_all(PtrArray* layers);
// The smallest id of 1 or more that no entry of the list has; 1 for a null
// or empty list; 0 when every id up to the largest 32-bit value is taken.
int32_t layer_next_free_id(const PtrArray* layers);
// Puts the item at the 0-based index of a layer or page list (a PtrArray),
// later items moving up. True, or false for a null list, an index out of
// 0..count or when memory runs out (the list unchanged).
bool page_list_insert_at(PtrArray* list, int32_t index, void* item);
// Appends a new entry with the id, no name and both bytes clear, and
// answers it; null for a null list or when memory runs out (nothing added).
LayerEntry* layer_append_new(PtrArray* layers, int32_t id);
// Inserts such an entry before the 0-based index (the count appends) and
// answers it; null for a null list, an index out of 0..count or when memory
// runs out (nothing inserted).
LayerEntry* layer_insert_new(PtrArray* layers, int32_t id, int32_t index);
// A new page layer whose layer is a fresh copy of the given one's (id, name,
// bytes) with the same flags; free it with page_layer_free_detached. Null
// for a missing argument or layer, or when memory runs out.
PageLayer* page_layer_copy_detached(const PageLayer* source);
// Frees a page layer made by page_layer_copy_detached with its layer.
// Nothing for null.
void page_layer_free_detached(PageLayer* entry);
// Appends an entry for the layer with the flags to the page's list. 1, or 0
// for a missing argument or when memory runs out (the list unchanged).
int page_push_layer(PageRecord* page, LayerEntry* layer, uint32_t flags);
// Inserts such an entry before the 0-based index. 1, or 0 for a missing
// argument, an index out of 0..count or when memory runs out.
int page_insert_layer_at(PageRecord* page, int32_t index, LayerEntry* layer, uint32_t flags);
// Removes the entry at the 0-based index. 1, or 0 for null or a bad index.
int page_remove_layer_at(PageRecord* page, int32_t index);

// ---- Settings of the current page -----------------------------------------------------------

// The current page record, or null when the current page number is 0 or
// past the page count.
PageRecord* doc_current_page_record(DocRecord* doc);
// The same lookup under the name the document reader uses.
PageRecord* doc_get_current_page_record(DocRecord* doc);
// Copies the current page's appearances into whichever is given (images as
// fresh copies; release with appearance_destroy). The outputs are emptied
// first (old images not freed). 1, or 0 without a current page or when
// memory runs out.
int page_get_appearances(DocRecord* doc, PageAppearanceRecord* sheet_out, PageAppearanceRecord* background_out);
// Gives the current page (every page when all_pages is 1) this sheet and
// background, as one modification; the document is marked modified only
// when some page changed. Page images no page names any more are purged.
// 1, or 0 for a missing argument, without a current page or when an image
// name cannot be copied (that appearance keeps its old image).
int doc_set_page_appearance(DocRecord* doc, const PageAppearanceRecord* sheet,
                            const PageAppearanceRecord* background, int32_t all_pages);
// Releases the page-background use (0x4) of every media entry whose name
// no page's sheet or background names; an entry left with no use goes. 1;
// 0 for null.
int doc_purge_page_images(DocRecord* doc);

// Store the current angle, nothing else. 1, or 0 without a current page.
int page_set_azimuth(DocRecord* doc, double value);
int page_set_elevation(DocRecord* doc, double value);
// The current angle or the opening angle in *out (0 first). 1, or 0
// without a current page or out.
int page_get_azimuth(DocRecord* doc, double* out);
int page_get_elevation(DocRecord* doc, double* out);
int page_get_opening_azimuth(DocRecord* doc, double* out);
int page_get_opening_elevation(DocRecord* doc, double* out);
// Sets both angles at once with a zero duration; otherwise starts the view
// animation towards them from the last tick's time. True when set or
// started; false without a current page or when an animation would not
// move (both angles already there).
bool doc_set_page_view_angles(DocRecord* doc, double azimuth, double elevation, double duration_ms);
// Stops the view animation where it is; true when it was running.
bool doc_stop_view_animation(DocRecord* doc);
// True while the view animation runs.
bool doc_view_animation_running(DocRecord* doc);
// Store a lock as one modification marking the document modified; 1 also
// when the value is already there (nothing changes then); 0 without a
// current page.
int page_set_azimuth_locked(DocRecord* doc, int32_t value);
int page_set_elevation_locked(DocRecord* doc, int32_t value);
// The lock in *out (0 first). 1, or 0 without a current page or out.
int page_get_azimuth_locked(DocRecord* doc, int32_t* out);
int page_get_elevation_locked(DocRecord* doc, int32_t* out);
// *out = 1 when every page has both locks set (also with no pages), else 0.
// 1, or 0 for a missing argument.
int doc_all_view_angles_locked(DocRecord* doc, int32_t* out);
// Makes every page's current angles its opening angles, so a saved
// document opens as it was last seen. 1, or 0 for null.
int doc_reset_opening_angles(DocRecord* doc);
// The style-palette flag; 0 without a current page.
int32_t page_get_style_palette(DocRecord* doc);
// Stores the flag as one modification, marks modified and raises 0x10; 1
// also when it is already there (nothing changes); 0 without a current page.
int page_set_style_palette(DocRecord* doc, int32_t value);
// The calculator mode (0 algebraic, other numeric); 0 without a current page.
int32_t page_get_calculator_mode(DocRecord* doc);
// Stores the mode as one modification, hands the placement to the figure,
// marks modified and raises 0x11; 1 also when it is already there (nothing
// changes); 0 without a current page.
int page_set_calculator_mode(DocRecord* doc, int32_t value);
// 1 when the user may change the mode (settable mode 1); 0 otherwise and
// without a current page.
int32_t page_get_calculator_settable(DocRecord* doc);
// As page_set_calculator_mode, for the settable mode.
int page_set_calculator_settable(DocRecord* doc, int32_t value);
// Take the figure's numeric-mode flag, precision or calculator position
// into the current page; true when the page changed, false without a
// current page or figure.
bool page_sync_calculator_mode(DocRecord* doc);
bool page_sync_calculator_precision(DocRecord* doc);
bool page_sync_calculator_position(DocRecord* doc);
// Hands the current page's calculator placement to the figure (settable,
// numeric, precision, then the position). 1, or 0 without a current page
// or figure.
int page_apply_calculator(DocRecord* doc);
// The move-on-page flag; 0 without a current page.
int32_t page_get_move_on_page(DocRecord* doc);
// Stores the flag as one modification (also when unchanged), copies it into
// the figure, marks modified and raises 0x10. 1, or 0 without a current
// page.
int page_set_move_on_page(DocRecord* doc, int32_t value);
// True when the current page has an action script.
bool page_has_action_script(DocRecord* doc);
// The current page's action script (borrowed), or null.
const char* page_get_action_script(DocRecord* doc);
// Replaces the script with a copy (null removes it) as one modification,
// marking the document modified only when the text differs. 1 when the
// page now has a script, 0 otherwise and without a current page; when the
// copy fails the old script stays.
int page_set_action_script(DocRecord* doc, const char* text);
// Keeps the current page's angles and calculator placement (not its settable
// mode) as the view a sequence starts from; without a current page the
// defaults (azimuth 0, elevation 90, a new calculator placement) are kept.
// 1 with a current page, 0 otherwise.
int doc_save_sequence_view(DocRecord* doc);
// Turns the current page back to the kept view, over 1500 ms when animate is
// set, puts the kept calculator mode, precision and position back into it
// and hands them to the figure, raising 0x11. 1, or 0 for null.
int doc_restore_sequence_view(DocRecord* doc, int32_t animate);
