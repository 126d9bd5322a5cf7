// The sequence overlays of the document: the on-page controls of sequence
// recording and playback, drawn on top of the figure after the render
// passes. An overlay is a tree of rectangular areas laid out relative to
// their parents. Each class of area has one constant operations row; an
// area is always freed through its own row (area_free), never as a record
// of another class, since the classes differ in size.
#pragma once

#include <cstdint>

struct KmtArea;
struct PtrArray;

// Where an area draws: a table of drawing slots in view pixels (y grows
// downwards) with a user word. The view fills it with OpenGL
// (kmt_gl_canvas); tests record the calls. A missing slot draws nothing.
struct KmtCanvas {
    void* user;
    void (*lighting_off)(void* user);
    void (*fill_rect)(void* user, double x, double y, double w, double h, const double* rgba);
    void (*outline_rect)(void* user, double x, double y, double w, double h, double width, const double* rgba);
    void (*fill_triangle)(void* user, const double* rgba, const double* xy6);
    void (*fill_quad)(void* user, const double* rgba, const double* xy8);
    void (*fill_disc)(void* user, const double* rgba, double x, double y, double radius);
};

// The operations row of one class of area. set_pressed, animate and draw
// are null for a plain (non-graphic) area; destroy is never null.
struct KmtAreaClass {
    const char* name;
    uint8_t graphic;  // the record is a KmtGraphicArea
    void (*set_enabled)(KmtArea* area, int on);
    void (*set_state)(KmtArea* area, int32_t state);
    void (*set_pressed)(KmtArea* area, int pressed);
    int (*animate)(KmtArea* area, double now);
    void (*draw)(KmtArea* area, const KmtCanvas* canvas);
    // Frees the children (each through its own row), detaches the area and
    // frees its record as the class's own type.
    void (*destroy)(KmtArea* area);
};

// Area roles (KmtArea::id).
enum KmtAreaId : int32_t {
    KMT_DECORATION = 0,
    KMT_PLAY_ROOT = 1,
    KMT_RECORD_ROOT = 2,
    KMT_RECORD_BAR = 3,
    KMT_PLAY_BAR = 4,
    KMT_RESIZE_HANDLE = 5,
    KMT_CLOSE_BUTTON = 6,
    KMT_RECORD_BUTTON = 7,
    KMT_RECORDING_LIGHT = 8,
    KMT_PLAY_PAUSE_BUTTON = 9,
    KMT_BIG_PLAY_BUTTON = 10,
    KMT_PROGRESS_FILL = 11,
};

// Anchor bits; without a vertical (horizontal) bit the area is centred
// vertically (horizontally) in its parent.
enum KmtAnchor : int32_t { KMT_TOP = 1, KMT_BOTTOM = 2, KMT_LEFT = 4, KMT_RIGHT = 8 };

// Icons drawn in the largest centred square of a graphic area.
enum KmtIcon : int32_t {
    KMT_ICON_NONE = 0,
    KMT_ICON_SAME = 1,  // as hover icon: the same as the icon
    KMT_ICON_PLAY = 2,
    KMT_ICON_SQUARE = 3,
    KMT_ICON_DISC = 4,
    KMT_ICON_CROSS = 5,
    KMT_ICON_PAUSE = 6,
    KMT_ICON_BACK = 7,
};

struct KmtArea {
    const KmtAreaClass* cls;   // never null for an area made here
    uint8_t enabled;           // the area answers hit tests
    KmtArea* parent;           // null for a root
    PtrArray* children;        // owned areas, drawn and hit in order; null when none
    int32_t x, y, width, height;  // view pixels
    // For a root: the sequence number of a play overlay, 0 otherwise.
    int32_t kind;
    int32_t id;                // KmtAreaId
    // For roots: 0 passes pointer input on, 1 takes it inside the rectangle,
    // 2 outside it, 3 takes all input.
    int32_t input_mode;
    int32_t anchor;            // KmtAnchor bits
    int32_t offset_x, offset_y;
    // When positive, the size is this fraction of the parent's (rounded)
    // plus the extra.
    double relative_width, relative_height;
    int32_t width_extra, height_extra;
    int32_t state;             // last state given to area_set_state
};

struct KmtGraphicArea {
    KmtArea base;
    uint8_t visible;
    uint8_t draggable;         // pressing and moving drags (bar) or resizes (handles) the overlay
    uint8_t pressed;
    uint8_t hovered;
    uint8_t hover_follows_parent;
    uint8_t show_only_hovered;
    uint8_t child_pressed;
    int32_t icon_square[3];    // size, x, y of the largest centred square (set when drawing)
    double fade_last_time;     // ms; 0 before the first animate
    double fade_duration;      // ms for a full fade
    double fade;               // 0 hidden .. 1 shown
    uint8_t fade_target;       // 1 in, 0 out
    uint8_t remove_when_faded;
    int32_t outline_width;     // pixels; 0 none
    uint8_t filled;
    double outline_color[4];
    double fill_color[4];
    double icon_color[4];
    double hover_icon_color[4];
    int32_t icon;              // KmtIcon
    int32_t hover_icon;        // KmtIcon; KMT_ICON_SAME uses icon
    // Cursor code while the area is active: 1 move, 2 moving, 3 and 4 the
    // diagonals, 5 horizontal, 6 vertical resizing.
    int32_t cursor;
};

// ---- Constructors: each answers a new area of its class, or null when
// memory runs out. Rectangles are given as left, top, right, bottom.

// A plain area (no drawing): kind and id as given, not enabled.
KmtArea* kmt_area_new(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t kind, int32_t id);
// A graphic area with the defaults (visible, filled faintly, outline 1).
KmtArea* kmt_graphic_area_new(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t kind, int32_t id);
// The recording area root (id 2): red outline, not filled.
KmtArea* kmt_record_area_new(int32_t left, int32_t top, int32_t right, int32_t bottom);
// The play area root (id 1) of the sequence with that number.
KmtArea* kmt_play_area_new(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t number);
// The record bar (id 3, draggable) and the play bar (id 4, not enabled),
// 20 pixels high and as wide as their parent.
KmtArea* kmt_top_bar_new(void);
KmtArea* kmt_bottom_bar_new(void);
// A 10 × 10 resize handle (id 5) showing the cursor code while active.
KmtArea* kmt_resize_area_new(int32_t cursor);
// A square button of the record overlay (grey icon).
KmtArea* kmt_recording_button_new(int32_t size, int32_t id);
// The 14 × 14 recording light (id 8), in state 1.
KmtArea* kmt_recording_led_new(void);
// A square button of the play overlay (white icon).
KmtArea* kmt_playing_button_new(int32_t size, int32_t id);
// The 20 × 20 play/pause button (id 9) and the 40 × 40 big play button (id 10).
KmtArea* kmt_play_pause_new(void);
KmtArea* kmt_big_play_new(void);

// ---- The operations of the rows; nothing for a null area ----------------

void area_set_enabled(KmtArea* area, int on);
// Stores the state, passes it to every child in order, then applies the
// class's own reaction.
void area_set_state(KmtArea* area, int32_t state);
// Stores pressed and sets the child-pressed flag of every graphic ancestor
// to the same value. Nothing for a plain area.
void area_set_pressed(KmtArea* area, int pressed);
// Advances the fade of the area and its subtree to the time (ms): 1 when a
// fade changed, else 0 (also for a plain area).
int area_animate(KmtArea* area, double now);
// Draws the area and its subtree on the canvas; nothing for a plain area,
// a hidden or fully faded one, or a null canvas.
void area_draw(KmtArea* area, const KmtCanvas* canvas);
// Frees the area and its subtree through their rows and detaches it from
// its parent; clears *holder. Nothing for null.
void area_free(KmtArea** holder);

// ---- Tree operations ----------------------------------------------------

// The graphic record of the area; null for a plain area or null.
KmtGraphicArea* kmt_graphic(KmtArea* area);
// Moves the child under the parent (last), stores anchor and offsets and
// lays it out: 1, or 0 for a null argument, a child that is the parent or
// one of its ancestors, or no memory (the child then stays where it was).
int area_attach(KmtArea* child, KmtArea* parent, int32_t anchor, int32_t offset_x, int32_t offset_y);
// Lays the area out in its parent (a root keeps its rectangle), then its
// children.
void area_layout(KmtArea* area);
// The top of the parent chain; null for null.
KmtArea* area_root(KmtArea* area);
// The deepest enabled area under (x, y), children before their parent,
// first hit wins (edges included); null when none.
KmtArea* area_hit(KmtArea* area, int32_t x, int32_t y);
// The first area with the id, the area itself first, then depth first;
// null when none.
KmtArea* area_find(KmtArea* area, int32_t id);
// Sets the hover marks of the subtree for the pointer at (x, y); with
// only_pressed an area neither pressed nor holding a pressed child is not
// hovered.
void area_update_hover(KmtArea* area, int32_t x, int32_t y, int only_pressed);
// The number of children; 0 for null.
int32_t area_child_count(const KmtArea* area);
KmtArea* area_child(const KmtArea* area, int32_t index);

// ---- The document's overlay list (roots, owned) --------------------------

void overlays_update_hover(PtrArray* list, int32_t x, int32_t y, int only_pressed);
// Animates every root; a root marked to be removed when faded whose fade
// target is 0 and whose fade changed is taken out and freed after the loop
// (the last such root). *removed (may be null) receives that root's address
// (not to be dereferenced). 1 when anything changed, else 0.
int overlays_tick(PtrArray* list, double now, KmtArea** removed);
// area_find in the first root only; null when the list is empty.
KmtArea* overlays_find(PtrArray* list, int32_t id);
// The first root whose kind (id) matches; null when none.
KmtArea* overlays_root_of_kind(PtrArray* list, int32_t kind);
KmtArea* overlays_root_with_id(PtrArray* list, int32_t id);
// Takes every entry holding the root out of the list; the root is not freed.
void overlay_list_remove(PtrArray* list, KmtArea* root);
// True when a root takes the input at (x, y): input mode 3, 1 with the
// point inside, 2 with it outside; roots in order, the first deciding root
// wins. False for an empty or null list.
bool overlays_take_input(PtrArray* list, int32_t x, int32_t y);
// Frees every root through its row and empties the list (the list itself
// stays). Nothing for null.
void overlays_free_all(PtrArray* list);

// The canvas that draws with OpenGL 1.x in the current state of the view.
const KmtCanvas* kmt_gl_canvas(void);
