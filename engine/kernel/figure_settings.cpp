/*
 * Checks and stores a figure's display and interaction settings, so that callers hand over raw
 * values and the fields keep a known form. On/off modes go through store_mode, which reduces them
 * to 0 or 1; zoom and colour are clamped, while an unsuitable pick mode, level or speed is refused
 * and the old value stays. Two setters reach beyond their own fields: a new origin makes the
 * stored pointer follow the view, and new calculator settings are handed on to the figure's
 * calculator object.
 */
#include "kernel/figure_settings.h"

#include <cmath>

#include "kernel/draw_order.h"
#include "kernel/family_services.h"
#include "kernel/figure.h"
#include "kernel/figure_view.h"
#include "kernel/util.h"

namespace {

// The field comes in as a pointer to member, so one body serves the on/off modes. Any non-zero
// value is stored as 1: both 5 and -1 end up as 1.
int store_mode(Figure* fig, int32_t Figure::*field, int32_t value)
{
    if (!fig)
        return 0;
    fig->*field = value != 0;
    return 1;
}

// A colour channel kept in 0..1, so that a stored colour always draws and
// writes back as a colour; a NaN reads as full intensity.
double clamp_channel(double value)
{
    // NaN has to be caught first: both comparisons below are false for it, and it would pass
    // through unclamped.
    if (std::isnan(value))
        return 1.0;
    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}

}  // namespace

int fig_set_scale(Figure* fig, double zoom)
{
    if (!fig)
        return 0;
    // A zero or negative zoom would collapse the view and divide by zero
    // when the pointer is mapped back to figure units.
    fig->zoom = zoom >= 0.001 ? zoom : 0.001;
    return 1;
}

int fig_set_origin(Figure* fig, int32_t x, int32_t y)
{
    if (!fig)
        return 0;
    fig->screen_origin_x = x;
    fig->screen_origin_y = y;
    // Must run after both origin fields are stored, because the pointer is matched to the new view
    // and not to the old one.
    fig_pointer_follow_view(fig);
    return 1;
}

int fig_set_back_color(double red, double green, double blue, double alpha, Figure* fig)
{
    if (!fig)
        return 0;
    const double channels[4] = {red, green, blue, alpha};
    // Channels are kept in the order red, green, blue, alpha. Input 1.5, -0.2, 0.5, NaN is stored
    // as 1, 0, 0.5, 1.
    for (int i = 0; i < 4; ++i)
        fig->back_color[i] = clamp_channel(channels[i]);
    return 1;
}

int fig_set_animation_mode(Figure* fig, int32_t value)
{
    // The mode 2 that fig_set_object_animated tests for cannot be set through here, since
    // store_mode turns a 2 into 1.
    return store_mode(fig, &Figure::animation_mode, value);
}

int fig_set_timer_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::timer_mode, value);
}

int fig_set_pick_interior_mode(Figure* fig, int32_t value)
{
    // store_mode would not do here, as it would turn 2 into 1. Values outside 0 to 2 are refused,
    // not clamped.
    if (!fig || value < 0 || value > 2)
        return 0;
    fig->pick_interior_mode = value;
    return 1;
}

int fig_set_pick_hollow_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::pick_hollow_mode, value);
}

int fig_set_free_rotation_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::free_rotation_mode, value);
}

int fig_set_block_magnetization_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::block_magnetization_mode, value);
}

int fig_set_tooltip_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::tooltip_mode, value);
}

int fig_set_display_tooltip_mode(Figure* fig, int32_t value)
{
    return fig_set_tooltip_mode(fig, value);
}

int fig_set_selection_rect_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::selection_rect_mode, value);
}

int fig_set_drag_figure_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::drag_figure_mode, value);
}

int fig_set_edit_text_one_click_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::edit_text_one_click, value);
}

int fig_set_edittext_oneclick_mode(Figure* fig, int32_t value)
{
    return fig_set_edit_text_one_click_mode(fig, value);
}

int fig_set_uncheck_mcq_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::uncheck_mcq_button_mode, value);
}

int fig_set_uncheck_mcq_button_mode(Figure* fig, int32_t value)
{
    return fig_set_uncheck_mcq_mode(fig, value);
}

int fig_set_move_lock_active_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::movelock_mode, value);
}

int fig_set_edit_lock_active_mode(Figure* fig, int32_t value)
{
    return store_mode(fig, &Figure::editlock_mode, value);
}

int fig_set_animation_speed(Figure* fig, double speed)
{
    // Zero and negative speeds pass this test and are stored as given.
    if (!fig || !std::isfinite(speed))
        return 0;
    fig->animation_speed = speed;
    return 1;
}

double fig_get_animation_speed(const Figure* fig)
{
    return fig ? fig->animation_speed : 0.0;
}

int fig_set_level(Figure* fig, int32_t level)
{
    if (!fig || (level != 0 && level != 1))
        return 0;
    fig->level = level;
    return 1;
}

int fig_get_calc_settings(FigCalcSettings* out, Figure* fig)
{
    if (!out || !fig)
        return 0;
    // The names cross over: mode_button pairs with calculator_settable_mode and value_display with
    // calculator_mode. fig_set_calc_settings must keep the same pairing, or a saved setting would
    // come back swapped.
    out->mode_button = fig->calculator_settable_mode;
    out->value_display = fig->calculator_mode;
    out->precision = fig->calculator_precision;
    return 1;
}

int fig_set_calc_settings(const FigCalcSettings* settings, Figure* fig)
{
    if (!settings || !fig)
        return 0;
    fig->calculator_mode = settings->value_display;
    fig->calculator_settable_mode = settings->mode_button;
    fig->calculator_precision = settings->precision;
    // The fields are already stored at this point, so the settings hold even in a figure without a
    // calculator or when the service entry is null; the answer is 1 in those cases too.
    const CalculatorServices* calculator = kFamilyServices.calculator;
    if (fig->calculator_object && calculator)
        calculator->apply_settings(fig->calculator_object, settings->mode_button, settings->value_display,
                                   settings->precision);
    return 1;
}
