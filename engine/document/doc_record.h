// The engine's record of one open document. The host never sees inside it:
// it holds a DocRecord pointer and calls the C interface (document/vkd_doc.h).
// The engine's own document code includes this header.
#pragma once

#include <cstdint>
#include <vector>

#include "document/doc_codes.h"
#include "kernel/style.h"

struct Figure;
struct History;
struct HistoryNode;
struct PtrArray;
struct ResourceCatalog;
struct StyleApplier;
struct KmtArea;
struct DocRecord;
struct ToolLayout;
struct RecordedStep;

// One of the document's 32 default styles.
struct DocStyleSlot {
    int32_t pointshape;
    int32_t arrowshape;
    int32_t pensize;
    double pencolor[4];
    int32_t filled;
    double fillcolor[4];
};
enum { DOC_STYLE_SLOT_COUNT = 32 };

// The document's descriptive properties; texts owned, null when absent.
struct DocProperties {
    char* title;
    char* description;
    char* rubric;
    char* type;
    char* keywords;
    int32_t rubric_generation;
    int32_t type_generation;
    char* rubric_list;
    char* type_list;
    char* rubric_generation_list;
    char* type_generation_list;
    int32_t score;            // -1: none
    int64_t elapsed_seconds;
    int64_t clock_start;      // seconds; 0 while the clock is stopped
};

// Where a calculator is placed when a sequence starts.
struct CalculatorPlacement {
    int32_t mode;
    int32_t settable_mode;
    int32_t precision;
    double x, y;
};

// The twelve document settings, in their stored order.
struct DocSettings {
    int32_t realistic;
    int32_t level;
    int32_t tooltips;
    int32_t undoredo;
    int32_t undo_active;
    int32_t pagesbrowser;
    int32_t autosave;
    int32_t turnpage_enabled;
    int32_t turnpage_active;
    int32_t rtl;
    int32_t arrows;
    int32_t animated;
};

// The text growing for the host's pending message.
struct DocMessage {
    int32_t capacity;
    int32_t length;
    char* data;
};

// Answers whether the pointer hits an image at (u, v) of its extent.
typedef int (*DocHostCallback)(DocRecord* doc, const char* media_name, double u, double v);

struct DocRecord {
    void* host;
    Figure* figure;                    // owned
    char* location;                    // owned
    char* window_context;              // owned
    DocStyleSlot default_styles[DOC_STYLE_SLOT_COUNT];
    char* default_font_face;           // owned
    int32_t default_font_size;
    char* default_text_markup;         // owned
    PtrArray* media_names;             // owned texts
    DocProperties properties;
    PtrArray* action_requests;         // owned EventScript records
    int32_t profile;                   // DocProfile
    int32_t record_state;              // 0 off, 1 armed, 2 capturing
    int32_t play_state;                // 0 stopped ... 4 finished
    std::vector<RecordedStep>* steps;  // owned stages of the sequence being recorded or played
    History* capture_history;          // owned
    double start_azimuth;
    double start_elevation;
    CalculatorPlacement start_calculator;
    // View animation of the current page's angles.
    uint8_t view_animating;
    double view_anim_start, view_anim_duration;
    double view_anim_azimuth, view_anim_elevation;
    double view_anim_azimuth_span, view_anim_elevation_span;
    ResourceCatalog* resources;        // owned; chained in front of the process catalogues
    History* undo_history;             // owned
    int32_t modified;
    int32_t forced_modified;
    int32_t untouched;
    uint32_t dirty;                    // DirtyFlags
    // Counts the takes that cleared at least one bit (wraps): with no bit
    // pending, an unchanged count means nothing changed since a reader
    // last looked, so the menus may keep what they derived.
    uint32_t dirty_takes;
    DocMessage message;
    // Tick clock, milliseconds.
    double last_tick;
    double idle_redraw_interval;
    double animation_redraw_interval;
    double last_drawing;
    // Set by the tick when the drawing it raised is only the idle pace's:
    // nothing moved and nothing else asked for a drawing since the bits
    // were last taken (doc_take_idle_redraw).
    uint8_t idle_redraw_only;
    uint32_t current_page;             // 1-based; 0 none
    double page_width, page_height;    // centimetres
    PtrArray* layers;                  // owned LayerEntry records
    PtrArray* pages;                   // owned PageRecord records
    uint32_t last_page_key;            // the history key given last (PageRecord::history_key)
    StyleApplier* style_applier;       // owned
    PtrArray* media;                   // owned MediaEntry records
    DocSettings settings;
    int32_t key_depth;
    int32_t key_bracket;
    PtrArray* overlays;                // owned KmtArea records
    KmtArea* active_overlay;
    int32_t pointer_x, pointer_y;
    int32_t overlay_anchor_x, overlay_anchor_y;
    double record_overlay[4];          // x, y, width, height in figure units
    DocHostCallback host_callback;
    PtrArray* stored_copy;             // owned base64 lines
    uint8_t copy_differs;
    ToolLayout* toolbar;               // owned; null when the document has no toolbar of its own
    uint8_t open_brackets;             // bit 0 undo history, bit 1 capture history
    HistoryNode* inner_brackets[2];    // owned: per history (0 undo, 1 capture), the snapshots of the
                                       // brackets begun inside its open one, innermost first, chained
                                       // by next; empty while no bracket is open there
    uint8_t saved_mark_held;           // the saved mark named an undo step when set
    char* read_version;                // owned; the program version the file was written by, null when none
    char* read_platform;               // owned; the platform the file was written on, null when none
};
