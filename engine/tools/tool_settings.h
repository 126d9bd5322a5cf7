// The new-object settings that a caller hands to tool activation and reads
// back for the current tool. Texts are borrowed on the way in (activation
// copies what it keeps) and null on the way out.
#pragma once

#include <cstdint>

struct ToolSettings {
    int32_t one_shot;                 // return to the pointer tool when the work is done
    double media_width, media_height;
    const char* media_file;
    int32_t media_option;
    double model_width, model_height, model_depth;
    const char* model_file;
    int32_t model_option;
    int32_t button_option;            // 0-2
    const char* button_icon;
    const char* button_script;
    const char* button_text;
    const char* sequence_name;
    int32_t sequence_area[4];         // view pixels x0, y0, x1, y1
    int32_t trace_capacity;
    double solid_height;
    double color[4];                  // red, green, blue, alpha
    int32_t color_flags[2];
    int32_t pen_size;
    int32_t point_shape;
    int32_t animation_kind;
    int32_t choose_option;
    double slider_length, slider_thickness, slider_min, slider_max, slider_value;
    int32_t slider_flag;
    int32_t slider_steps;
    const char* question_text;
    const char* text_content;
};

// Fills the settings with the defaults a document gives a tool chosen
// without settings (no per-command texts): 1, or 0 for null.
int tool_settings_defaults(ToolSettings* settings);
