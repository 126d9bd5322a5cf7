// The figure record: the context in which one figure lives. Every layer of
// the engine works on a Figure; its functions live with the parts of the
// engine that own each group of fields.
#pragma once

#include <cstdint>

#include "kernel/geometry/geo_types.h"
#include "kernel/object_state.h"
#include "kernel/style.h"

struct DocRecord;
struct FigObject;
struct ObjectList;
struct ToolRecord;
struct ToolSettings;
struct DragState;
struct HoverHint;
struct SnapshotList;
struct SequenceState;
struct TextEditHost;
struct ToolWork;

// Layer flags of the figure's layer table.
enum LayerFlags : uint32_t {
    LAYER_ACTIVE = 0x1,
    LAYER_PICKABLE = 0x2,
    LAYER_DRAWABLE = 0x4,
    LAYER_LOCKED = 0x8,
    LAYER_SCREEN = 0x10,
};

struct FigLayer {
    int32_t id;
    uint32_t flags;
};

// Profile permission words.
enum FigurePermissions : int32_t {
    PERMISSIONS_CREATOR = 0,
    PERMISSIONS_EDITOR = 0x200,
    PERMISSIONS_TRANSLATOR = 0x9f,
    PERMISSIONS_PLAYER = 0x1e0,
};

// The pointer block that the press handler clears as a whole.
struct PointerState {
    double x, y;               // view pixels, y down
    int32_t inView;
    int32_t moved;
    int32_t dragConsumed;
    int32_t modifiers;
    int32_t down;
    double pressX, pressY;
    int32_t pressOriginX, pressOriginY;
    int32_t button;
    double previousEventTime;
    int32_t pressModifiers;
    uint8_t areaSelect;
    int32_t cursor;
    int32_t calculatorKey;
    uint8_t fromPress;
    uint8_t rotationHint;
    uint8_t refresh;
    uint8_t replayingStep;
    double eventTime;          // document clock in milliseconds
    // Steady-clock milliseconds (clock_millis) of the press and of its
    // release; the release time is 0 until the release comes.
    double pressTime, releaseTime;
    // Pointer-speed filter.
    double speedPrevX, speedPrevY;
    double speedSamplesX[4];
    double speedSamplesY[4];
    double speed;
    uint8_t fastMove;
    uint8_t speedReady;
    // The press already took the pick of a tool that places by a drag, so
    // its own release takes nothing unless the pointer was dragged.
    uint8_t pickedAtPress;
};

// A segment of pointer feedback drawn by the tools.
struct FeedbackSegment {
    Vec2 a;
    Vec2 b;
    int32_t end_a;
    int32_t end_b;
};

// The hint the pointer tools show beside the pointer: a translation key and
// what the hint text needs to name the hinted object. Strings are owned and
// null when absent; the role fields are -1 when they do not apply. The
// figure holds no record (null) while no hint is shown.
struct HoverHint {
    char* key;
    int32_t objectClass;       // class code of the hinted object's kind
    int32_t value;             // number passed with the key
    int32_t numberRole;
    int32_t pointRole;         // 1 for the origin of a coordinate system
    int32_t lineShape;
    int32_t conicKind;
    int32_t polygonInfo[5];
    int32_t polyhedronFaces;
    int32_t axisTextKind;
    int32_t equationKind;
    char* mediaFile;
    char* modelFile;
    char* extraText;
    char* params;
    char* containerParams;
    char* arguments;           // texts for the key's numbered placeholders
};

// Pointer feedback that the tools write during moves and drags and the
// render pass draws; positions in figure units. An entry with its overlay
// flag set belongs to the final flat pass, any other to the page plane.
enum { FEEDBACK_MAX_POINTS = 5, FEEDBACK_MAX_WAVY = 10, FEEDBACK_MAX_3D = 8, FEEDBACK_MAX_LABELS = 8 };

struct FeedbackPoint {
    double x, y;
    int32_t overlay;
};

struct FeedbackWavy {
    double x1, y1, x2, y2;
    int32_t overlay;
};

struct FeedbackLabel {
    char* text;          // owned plain text
    FigObject* anchor;   // the object whose text or slider position it follows
    double dx, dy;       // offset from that position, figure units
    double size;         // font size; 0 reads as 18
};

struct FigFeedback {
    int32_t point_count;
    FeedbackPoint points[FEEDBACK_MAX_POINTS];
    int32_t wavy_count;
    FeedbackWavy wavy[FEEDBACK_MAX_WAVY];
    // The quadrilateral over a container's current bar.
    int32_t quad_present;
    int32_t quad_filled;
    Vec2 quad[4];
    // A visual hint on a rectangle: key (owned), centre, width, height.
    char* hint_key;
    double hint_x, hint_y, hint_width, hint_height;
    // 3D feedback.
    int32_t point3_count;
    Vec3 points3[FEEDBACK_MAX_3D];
    int32_t segment3_count;
    Vec3 segments3[2 * FEEDBACK_MAX_3D];
    int32_t circle3_present;
    Vec3 circle3_centre;
    Vec3 circle3_normal;
    double circle3_radius;
    int32_t label_count;
    FeedbackLabel labels[FEEDBACK_MAX_LABELS];
    // The selection rubber band between two corners.
    int32_t band_on;
    Vec2 band_a, band_b;
};

// Settings of the current construction tool as the figure keeps them (texts
// owned; fig_free_tool_settings frees them).
struct FigToolSettings {
    int32_t one_shot;
    int32_t polygon_sides;
    int32_t polygon_step;
    int32_t polyhedron_code;
    double media_width, media_height;
    char* media_name;
    int32_t media_flag;
    double model_width, model_height, model_depth;
    char* model_name;
    int32_t model_flag;
    int32_t button_kind;
    char* button_texts[3];
    int32_t trace_length;
    double solid_count;
    double color[4];
    int32_t color_words[2];
    double pen_size;
    int32_t point_shape;
    int32_t animation_kind;
    char* comparison;
    double slider_length, slider_ratio, slider_min, slider_max, slider_value;
    int32_t slider_flag;
    int32_t slider_steps;
    char* question_text;
    char* zone_text;
    double zone_width, zone_height;
    char* sequence_text;
    double sequence_rect[4];
};

// An object that already exists standing for a serial of a figure text
// being read: records of the text may name it, and a record that would
// create it again is skipped.
struct SerialMapEntry {
    int32_t serial;
    FigObject* object;
};

// Host services that the document installs (document hook table).
struct FigureDocumentHooks {
    void (*free_text)(void* text);
    int (*default_style)(struct Figure* fig, int32_t style_class, DrawStyle* out);
    int (*default_font)(struct Figure* fig, char** face, char** style, double* size);
    void* unused;
    int (*image_hit)(struct Figure* fig, const char* resource, const double* corners8, double px, double py);
    int (*model_hit)(struct Figure* fig, const char* resource, const double* quad8, double depth,
                     const Vec3* ray, double* out_t);
    int (*unproject_ray)(struct Figure* fig, double sx, double sy, Vec3* out_near, Vec3* out_far);
    int (*project_point)(struct Figure* fig, double sx, double sy, double height, double* out_x, double* out_y);
    int (*view_params)(struct Figure* fig, double* out2);
    int (*button_selects_tool)(struct Figure* fig, FigObject* button);
    int (*load_sequence)(struct Figure* fig, const char* name);
    void (*play_state_changed)(struct Figure* fig);
    char* (*save_sequence)(const char* name, const char* const* steps, int32_t count);
    // Ties the objects that a figure text read with a sequence mark to
    // their sequences.
    void (*tie_sequence_marks)(struct Figure* fig, FigObject* const* objects, int32_t count);
    // The sequence player's state: 0 stopped, 1 playing, 2 paused, 3 and 4
    // as the document counts them.
    int32_t (*play_state)(struct Figure* fig);
    // Where the sequence player's virtual pointer stands (world units) while
    // a sequence plays: 1 with out_xy set, else 0.
    int (*replayed_pointer)(struct Figure* fig, double* out_xy);
    // A sequence button was clicked: its sequence plays, or the one playing
    // stops (1), or the press is refused (0).
    int (*press_sequence_button)(struct Figure* fig, FigObject* button);
};

// Event reports to the document (event hook table).
struct FigureEventHooks {
    void (*objects_changed_after_read)(struct Figure* fig);
    void (*objects_changed_after_build)(struct Figure* fig);
    void (*changed)(struct Figure* fig);
    void (*changed_other)(struct Figure* fig);
    int (*action)(struct Figure* fig, const char* event, const char* command, const char* args);
    void (*text_edit_began)(struct Figure* fig);
    void (*text_edit_ended)(struct Figure* fig, int changed);
    void (*tool_activated)(struct Figure* fig, int32_t tool_id);
};

struct NumberValue;

// Services of the engine's higher layers (the text module, the action
// commands, the tools) that the figure's installed callbacks reach. The layer
// that makes the figure part of a document installs them; a figure without
// them reads texts as empty, measures nothing and runs no command.
struct FigureServices {
    int (*get_text)(struct Figure* fig, char** out, FigObject* obj, int localized);
    int (*plain_text)(FigObject* obj, char** out, struct Figure* fig);
    int (*stored_text)(struct Figure* fig, FigObject* obj, char** out);
    int (*set_plain_text)(struct Figure* fig, const char* plain, FigObject* obj);
    int (*font_style)(FigObject* obj, struct Figure* fig, char** face, char** style, double* size);
    int (*measure_text)(struct Figure* fig, double* out_w, double* out_h, const char* sample, const char* face,
                        const char* style, double size);
    int (*make_markup)(struct Figure* fig, const char* plain, const char* face, const char* style, double size,
                       char** out);
    int (*markup_is_empty)(const char* markup);
    int (*shown_value)(struct Figure* fig, NumberValue* out, FigObject* obj);
    int (*end_text_edit)(struct Figure* fig);
    int (*apply_text_edit)(struct Figure* fig);
    int (*execute_command)(const char* args, const char* command, struct Figure* fig, const char* event,
                           int* handled);
    int (*activate_tool)(const ToolSettings* settings, struct Figure* fig, int32_t tool_id);
    // True when the current construction tool holds the object as a
    // provisional pick.
    bool (*object_is_provisional)(struct Figure* fig, FigObject* obj);
    // True while a construction tool's engine runs. Absent: no tool runs,
    // and the two questions below answer false.
    bool (*tool_running)(struct Figure* fig);
    // True when the object is the running tool's candidate, one of its
    // picked inputs (previews only with strict 0) or a parent of the
    // candidate.
    bool (*object_is_involved)(struct Figure* fig, FigObject* obj, int strict);
    // True when the object is the candidate point that the running tool is
    // about to replace (engine 80 at step 2 with one picked input).
    bool (*object_is_pending_candidate)(struct Figure* fig, FigObject* obj);
    // Frees the figure's tool record and clears the holder; fig_free calls
    // it while the objects the record holds still exist.
    int (*free_tool)(ToolRecord** holder);
    // Runs the pointer's hover again where the pointer stands, after the
    // objects under it changed.
    int (*refresh_hover)(struct Figure* fig);
    // The tools forget an object that leaves the figure.
    void (*forget_object)(struct Figure* fig, FigObject* obj);
    // The measurement transfer tool's direction: 1 with the arrow's start
    // and end in figure units while it has a start point on a support.
    // Absent: no arrow.
    int (*transfer_direction)(struct Figure* fig, Vec2* out_start, Vec2* out_end);
    // Where the current virtual instrument is shown: up to three points
    // and an owned key (freed with mem_free) of the pick it waits for; 1
    // when worked out (the count may be 0). Absent: no instrument shows.
    int (*instrument_hint)(struct Figure* fig, char** out_key, int32_t* out_count, Vec2* out_points);
    // Lays the text out again from its markup (with clear, as if it never
    // was), when the figure has a text host: 1, or 0 for a non-text.
    // Absent: nothing is laid out.
    int (*update_text_layout)(FigObject* obj, struct Figure* fig, int clear);
    // True while the construction tool builds on what lies on the page
    // under solids, and so chooses between a solid and its base itself.
    // Absent: no tool does.
    bool (*tool_chooses_in_space)(struct Figure* fig);
    // Dissolves the fraction whose term the part is, marking what goes
    // (and with delete_parts deleting it): 1, or 0 for a part that is no
    // fraction term. Absent: only the marks are set.
    int (*dissolve_fraction)(FigObject* part, struct Figure* fig, int delete_parts);
    // The sequence recorder notes a number about to be dropped into a
    // text; called again with null text and number when the drop failed,
    // so that no drop is recorded. Absent: nothing is recorded.
    void (*note_number_drop)(struct Figure* fig, FigObject* text, FigObject* number);
};

enum { FIGURE_DRAW_SLOTS = 40 };

// Any drawing entry; each is called through its own slot type
// (render/draw_slots.h), with the table's user data as first argument.
typedef void (*FigDrawEntry)(void);

struct FigureDrawTable {
    void* user_data;
    FigDrawEntry entries[FIGURE_DRAW_SLOTS];
};

// A scattered object and the position it had before it was scattered.
struct ScatterEntry {
    FigObject* object;
    double x;
    double y;
};

// One pending data block: the next of its list, its size and its bytes.
struct FigDataBlock {
    FigDataBlock* next;
    int32_t size;
    void* data;  // owned
};

struct Figure {
    // Object and tool.
    ObjectList* objects;
    int32_t current_tool;          // 1 pointer tool
    ToolRecord* tool;
    FigObject* tool_target;        // the object the current construction tool works on

    // Current tool settings.
    FigToolSettings tool_settings;

    // Object references.
    FigObject* work_ref1;
    FigObject* work_ref2;
    FigObject* calculator_object;
    // The number a click entered into the calculator last: clicking it, or
    // something built on it, again enters nothing.
    FigObject* calculator_last_number;
    // The number the calculator's result was last attached to.
    FigObject* calculator_result;
    // The calculator keys pressed since the recording of a sequence step
    // began or the calculator was last cleared, in order; each owned.
    int32_t recorded_calc_input_count;
    char** recorded_calc_inputs;
    // Set when a double click on a calculator result's label opens the
    // calculator: the next click loads that result rather than entering it.
    uint8_t calculator_entry;
    // The calculation a sequence replays, each list by variable letter ("a"
    // first): the variables the replayed input lists, and the replay's own.
    // An entry whose object is deleted becomes null.
    int32_t replay_input_variable_count;
    FigObject* replay_input_variables[26];
    int32_t replay_variable_count;
    FigObject* replay_variables[26];
    uint8_t calculator_position_set;
    double calculator_x, calculator_y;

    // Hooks.
    FigureDocumentHooks document_hooks;
    FigureEventHooks event_hooks;
    const FigureServices* services;  // not owned; null until installed

    // Rendering.
    uint8_t render_guard;
    int32_t text_emit_options;
    void* render_context;
    FigureDrawTable draw_table;
    double render_area[4];     // area to draw and visible area of the last
    double render_visible[4];  // rebuilding pass, figure units
    FigFeedback feedback;
    struct RenderCache* render_cache;  // open only while a repaint runs

    // Pointer.
    PointerState pointer;
    int32_t drag_hints;            // objects the pointer could drag are marked as drawn
    DragState* drag;
    FigObject* pressed_object;
    int32_t held_count;
    FigObject** held_objects;
    int32_t labels_in_progress_count;
    FigObject** labels_in_progress;
    FigObject* chosen_valuable;     // chosen by "valuable_choose_tool"
    FigObject* chosen_second;
    int32_t pending_media;

    // New-object style.
    DrawStyle new_object_style;
    double animation_speed;  // path units per second of a point the animate tool starts

    // Working fields of the tool engine and the pointer handlers.
    ToolWork* tool_work;
    FigObject* pending_object;
    FigObject* hover_object;
    FigObject* hover_widget;        // the slider whose part the pointer is over
    int32_t hover_widget_part;      // that part's id (a question's: the area kind)
    int32_t hover_widget_index;     // a question's: the answer index of the area
    FigObject* edit_target;
    FigObject* drag_target;
    FigObject* chosen_macro;
    int32_t feedback_count;
    int32_t feedback_capacity;
    FeedbackSegment* feedback_segments;
    DrawStyle feedback_style;

    // View transform.
    uint8_t y_down;
    int32_t screen_origin_x, screen_origin_y;  // view pixels of the figure origin
    double zoom;                               // never below 0.001
    double view_scale;
    double px_per_unit_x, px_per_unit_y;       // 37.8: one unit is a centimetre at zoom 1
    int32_t view_width, view_height;
    double back_color[4];
    double grid_step;
    int32_t snap_disabled;
    uint8_t snap_to_grid;
    uint8_t view_3d;
    double page_rect[4];                       // x min, y min, x max, y max; all 0 when not set
    Vec3 last_ray_near, last_ray_far;
    Vec2 box_point;
    double last_pointer_x, last_pointer_y;

    // Animated objects.
    int32_t animation_state;       // 0 stopped, 1 starting, 2 running, 3 paused
    int32_t animated_count;
    FigObject** animated_objects;

    // Object index.
    int32_t index_count;
    FigObject** index_objects;

    // Layer table.
    int32_t layer_count;
    FigLayer* layers;

    // Draw order cache.
    DrawOrder draw_order;

    // Text editing.
    FigObject* edit_text;
    FigObject* edit_text_target;
    char* edit_owned_text;
    TextEditHost* text_host;
    int32_t edit_flags;
    // Set when a fraction was just made and its denominator opened: the
    // next applied edit points the free texts that showed its number at
    // the fraction, then clears it.
    int32_t new_fraction;
    // Set while editing moves from one fraction term to another.
    int32_t part_switch;
    // Set by the keys that move an edit on from one text to the next (a
    // fraction's other term, a question's next member) while the next text
    // opens: the recorder keeps the edit in the stage the first text began.
    // txt_begin_edit clears it once the opening is reported.
    int32_t text_switch;

    // Hover hint.
    HoverHint* hint;

    // Settings.
    int32_t pick_interior_mode;
    int32_t pick_hollow_mode;
    int32_t free_rotation_mode;
    int32_t block_magnetization_mode;
    int32_t tooltip_mode;
    int32_t selection_rect_mode;
    int32_t drag_figure_mode;
    int32_t edit_text_one_click;
    int32_t uncheck_mcq_button_mode;
    int32_t blink_phase;
    int32_t movelock_mode;
    int32_t editlock_mode;
    int32_t page_confinement;
    int32_t authoring_display;
    int32_t revealed;
    int32_t permissions;           // profile mask
    int32_t level;
    int32_t default_locks;

    // Calculator modes.
    int32_t calculator_mode;           // 1 numeric (values shown), 0 algebraic
    int32_t calculator_settable_mode;  // 1 when the display-mode button lets the student switch
    int32_t calculator_precision;

    // Lock bytes; the third suspends the locks of objects and layers.
    uint8_t lock_byte0;
    uint8_t lock_byte1;
    uint8_t locks_suspended;
    uint8_t lock_byte3;

    // Events, picking and switches.
    char* event_filter;            // only events named in it fire; null lets all through
    int32_t tool_options;
    int32_t pick_flags;
    int32_t show_hidden;
    int32_t pointer_action;
    uint8_t pick_suspended;
    int32_t animation_mode;
    int32_t nonfree_report_requested;
    int32_t nonfree_report_value;

    // Script animations.
    int32_t script_animation_count;
    void* script_animations;

    // Timers.
    int32_t timer_mode;
    int32_t timer_count;
    void* timers;                 // owned flat array of the registrations
    int32_t timer_run_mode;       // the registry's own mode: stop, start, run
    uint8_t timers_built;         // the list was scanned for timers once
    int32_t timers_scanned_count; // the list's object count at that scan
    uint8_t timers_compact;       // a registration lost its object

    // Per-state-bit counters.
    int32_t count_selected;
    int32_t count_selected_edges;
    int32_t count_selected_cells;
    int32_t count_selected_fraction_parts;
    int32_t count_selected_answers;
    int32_t count_highlighted;
    int32_t count_valued;
    int32_t count_animated;
    int32_t count_hidden;
    int32_t count_movelocked;
    int32_t count_editlocked;
    int32_t count_template;
    int32_t count_transient;
    int32_t count_designated;
    int32_t count_holders;  // objects that hold tokens
    int32_t count_cellarrays;
    int32_t count_dataviews;
    int32_t count_macros;
    uint8_t counting_suspended;
    uint8_t propagation_suspended;

    // The label states noted by the last copy (what a dynamic paste
    // rebuilds); kept across a history restore.
    SnapshotList* snapshots;

    // Sequence block.
    SequenceState* sequence;
    uint8_t sequence_recording;
    int32_t recorded_id_count;
    int32_t* recorded_ids;
    FigObject* active_sequence;
    // The steps of the sequence that the host's sequence loader read last,
    // each its figure text (owned); fig_release_loaded_sequence empties it.
    int32_t loaded_step_count;
    char** loaded_steps;

    // Where each scattered object stood before the scatter, at most one
    // entry per object; empty when nothing is scattered.
    int32_t scattered_count;
    ScatterEntry* scattered;

    // Data blocks waiting to be handed on, in two lists, and the sum of
    // their sizes; fig_free_block_lists empties both.
    FigDataBlock* pending_blocks[2];
    int64_t pending_block_total;

    // Visited array of object walks, reused between walks.
    FigObject** visited;
    int32_t visited_capacity;

    // Figure text: the length of the last text written with long names,
    // with short codes and of the last selection (size hints of the next
    // write); the serial map of reads into an existing figure; the mark set
    // while view commands act on another list than the figure's own; the
    // records of the last copy's number displays.
    int32_t text_size_long;
    int32_t text_size_short;
    int32_t text_size_selection;
    uint8_t serial_map_mode;
    int32_t serial_map_count;
    SerialMapEntry* serial_map;    // owned
    uint8_t reading_other_list;

    // Owning document; null for a figure created alone.
    DocRecord* document;
};

// Empties the pointer feedback (points, wavy segments, quadrilateral, hint
// rectangle, 3D marks, labels, rubber band) and the feedback segments,
// freeing the texts it owns. 1; 0 for a missing figure.
int fig_clear_feedback(Figure* fig);
// Replaces the figure's hover hint by a record holding copies of key and
// arguments and no object (roles -1); a null key only removes it, freeing
// every string of the old record. 1; 0 for a missing figure or when memory
// runs out (the figure then has no hint).
int fig_set_hint(Figure* fig, const char* key, const char* arguments);

// Creates a figure with an empty object list that carries the figure's
// callbacks, the pointer tool current (by id: the tool record is made by the
// tools), zoom 1, 37.8 pixels per unit, a white background and the default
// interaction settings; null when memory runs out.
Figure* fig_new(void);
// Frees the figure with every object (each through fig_forget_object), its
// tool settings and lists, and clears the holder: 1, or 0 for a missing
// figure.
int fig_free(Figure** holder);
// Puts the interaction settings back to those of a new figure: y down, a
// white background, grid step 0.5, timers on, animations stopped, the pick,
// rotation, magnetization, tooltip, selection-rectangle and lock modes, no
// blink, not revealed, no event filter and calculator modes (1, 1, 2). The
// view's origin, zoom and pixels per unit stay. 1, or 0 for a missing figure.
int fig_reset_settings(Figure* fig);
// Returns the figure to an empty state before a document is read into it:
// ends text editing, resets the pointer, empties the index, draw order,
// layer table, animated and scattered lists, makes the pointer tool current,
// forgets the working and calculator references and deletes every object,
// keeping the object list itself and the settings. 1; 0 for a missing
// figure or when an object refuses its deletion (the objects before it are
// gone).
int fig_clear_contents(Figure* fig);
// Frees the texts of the current tool settings and zeroes the settings: 1,
// or 0 for a missing figure.
int fig_free_tool_settings(Figure* fig);

// The per-object clean-up handed to obj_delete (user data is the figure):
// forgets the object in every reference, list and count of the figure and
// frees its view state. Nothing for a missing figure or object.
void fig_forget_object(FigObject* obj, void* figure);
// Deletes the object with everything built on it and clears the holder: 1,
// or 0 for missing arguments or a refused deletion (the holder is cleared
// whenever an object was given).
int fig_delete_object(FigObject** holder, Figure* fig);

// Appends a segment to the feedback list, which grows by ten: 1, or 0 for
// missing arguments or when memory runs out.
int fig_add_feedback_segment(const FeedbackSegment* segment, Figure* fig);
// The animated objects, each listed once: 1 when listed (also when it was
// already), 0 for missing arguments or when memory runs out.
int fig_add_animated_object(FigObject* obj, Figure* fig);
// Takes the object off the animated list: 1, or 0 for missing arguments.
int fig_remove_animated_object(Figure* fig, FigObject* obj);

// Frees the steps of the loaded sequence and leaves the figure without
// them: 1, or 0 for a missing figure.
int fig_release_loaded_sequence(Figure* fig);

// True while a text of the figure is being edited.
bool fig_text_is_editing(Figure* fig);
// The document's default font, else "Arial" 18 without style: new copies of
// face and style; 1, or 0 for missing outputs or when memory runs out.
int fig_get_default_font(Figure* fig, char** face, char** style, double* size);
