/*
 * Gives a settings record its starting values: the whole record is cleared first, then the fields
 * whose default is not zero are filled in.
 */
#include "tools/tool_settings.h"

int tool_settings_defaults(ToolSettings* settings)
{
    if (!settings)
        return 0;
    *settings = ToolSettings{};
    settings->media_width = settings->media_height = 1.0;
    settings->model_width = settings->model_height = 1.0;
    settings->model_depth = 2.0;
    settings->trace_capacity = 100;
    settings->solid_height = 2.0;
    settings->color[0] = settings->color[1] = settings->color[2] = 0.5;
    settings->color[3] = 1.0;
    settings->color_flags[0] = settings->color_flags[1] = 1;
    settings->slider_length = 5.0;
    settings->slider_thickness = 0.55;
    settings->slider_min = 0.0;
    settings->slider_max = 10.0;
    // Midway between the slider's minimum 0 and maximum 10.
    settings->slider_value = 5.0;
    settings->slider_flag = 1;
    settings->slider_steps = 11;
    return 1;
}
