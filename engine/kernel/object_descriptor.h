// The property record through which the host reads or writes the properties
// of one object: a mask of property groups followed by one block of fields
// per group. Texts and the list of media names are owned by the record.
#pragma once

#include <cstdint>

#include "kernel/style.h"

// The property groups, one bit of the descriptor's mask each.
enum DescriptorGroup : uint32_t {
    DESC_IDENTITY = 0x1,
    DESC_STYLE = 0x2,
    DESC_TEXT = 0x4,
    DESC_BUTTON_ICON = 0x8,
    DESC_ANIMATION = 0x10,
    DESC_MEDIA = 0x20,
    DESC_MODEL = 0x40,
    DESC_TRACE = 0x80,
    DESC_POINT_PARAMS = 0x100,
    DESC_CONTAINER_PARAMS = 0x200,
    DESC_CONTAINER_STATE = 0x400,
    DESC_CONTAINER_GRID = 0x800,
    DESC_LINE_CLIP = 0x1000,
    DESC_SCRIPT = 0x2000,
    DESC_NUMBER = 0x4000,
    DESC_SLIDER = 0x8000,
    DESC_QUESTION_SETUP = 0x10000,
    DESC_QUESTION_TEXTS = 0x20000,
    DESC_NAME = 0x40000,
    DESC_STATES = 0x80000,
    DESC_BUTTON_TYPE = 0x100000,
    DESC_IDENTIFIERS = 0x200000,
    DESC_RELATION_KEY = 0x400000,
    DESC_MEDIA_NAMES = 0x800000,
    DESC_TABLE_FONT = 0x1000000,
    DESC_DATA_VIEW = 0x2000000,
    DESC_GRID_AXIS = 0x4000000,
};

// The states group: a (can, is) pair per state.
struct DescriptorStatePair {
    int32_t can;
    int32_t is;
};

struct ObjectDescriptor {
    uint32_t mask;

    // Identity.
    int32_t class_code;
    int32_t edit_locked;
    int32_t transient;
    int32_t style_attributes;
    int32_t line_shape;
    int32_t conic_code;
    int32_t polygon_count;
    int32_t label_kind;
    int32_t text_free;
    int32_t button_mode;

    // Style.
    DrawStyle style;

    // Text.
    int32_t text_editable;
    int32_t is_text_zone;
    char* text;

    // Button icon.
    int32_t button_editable;
    char* button_text;

    // Animation.
    int32_t animated;
    int32_t animation_running;
    double animation_value;

    // Media.
    char* media_file;
    double media_width;
    double media_height;
    int32_t media_resize;

    // 3D model.
    char* model_file;
    double model_x;
    double model_y;
    int32_t model_resize;
    double model_z;

    // Trace.
    int32_t trace_editable;
    int32_t trace_capacity;

    // Point parameters.
    int32_t props_present;
    int32_t props_writable;
    char* properties;

    // Container parameters, state and grid.
    int32_t container_present;
    int32_t container_empty;
    char* container_params;
    int32_t container_closed;
    int32_t container_iconized;
    int32_t container_opaque;
    int32_t container_token_count;
    int32_t container_grid_rows;
    int32_t container_grid_columns;

    // Line clipping.
    int32_t smartline_present;
    int32_t smartline;

    // Script.
    int32_t has_script;
    char* script;

    // Number.
    int32_t number_present;
    int32_t number_free;
    int32_t number_shown_by_text;
    int32_t number_fraction_bar;
    int32_t number_boolean;
    int32_t number_symbolic;
    int32_t number_timer;
    int32_t number_timer_frozen;
    int32_t number_slider_value;
    int32_t number_count_result;
    int32_t number_coordinate;
    int32_t number_equation_coefficient;
    int32_t number_value_valid;
    double number_value;

    // Slider.
    int32_t slider_editable;
    double slider_min;
    double slider_max;
    int32_t slider_constraint;
    int32_t slider_nticks;

    // Question setup and texts.
    int32_t quiz_editable;
    int32_t quiz_mode;
    char* quiz_config;
    int32_t question_editable;
    char* question_font;
    char* question_style;
    int32_t question_size;

    // Table font.
    int32_t cells_editable;
    char* cells_font;
    char* cells_style;
    int32_t cells_size;

    // Name.
    int32_t has_name;
    char* name;

    // States, in order: selected, highlighted, masked, animated, move lock,
    // edit lock, designated, score.
    DescriptorStatePair selected;
    DescriptorStatePair highlighted;
    DescriptorStatePair masked;
    DescriptorStatePair animated_state;
    DescriptorStatePair move_locked;
    DescriptorStatePair edit_locked_state;
    DescriptorStatePair designated;
    DescriptorStatePair score;

    // Button type.
    int32_t has_button_state;
    int32_t button_state;

    // Identifiers.
    int32_t object_id;
    int32_t related_id;

    // Construction key.
    char* relation_key;

    // Data view.
    int32_t dataview_writable;
    int32_t dataview_free;
    double dataview_min;
    double dataview_max;

    // Grid or axis.
    int32_t axis_editable;

    // Macro or sequence: the media names its objects use.
    int32_t media_name_count;
    char** media_names;
};

// Stores the mask and clears every other field: the style as a fresh
// DrawStyle, no texts, an empty list. Nothing for a missing descriptor.
void objdesc_init(ObjectDescriptor* desc, uint32_t mask);
// objdesc_init with mask 0.
void objdesc_init_empty(ObjectDescriptor* desc);
// Frees every text and the list and clears every field; the mask is cleared
// too unless keep_mask is 1. Nothing for a missing descriptor.
void objdesc_reset(ObjectDescriptor* desc, int keep_mask);
// Frees every text and the list, leaving the record cleared but for its
// mask. Nothing for a missing descriptor.
void objdesc_free(ObjectDescriptor* desc);
// Appends a copy of the name to the list of media names: 1, or 0 for a
// missing argument or when memory runs out (the list unchanged).
int objdesc_add_media_name(ObjectDescriptor* desc, const char* name);
